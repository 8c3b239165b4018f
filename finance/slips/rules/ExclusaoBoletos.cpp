/*
 * Reads remittances (EXPORTACAO) and their slips (BOLETOS) into plain list rows, deletes a slip or
 * a whole remittance, and sends a remittance out again. Both deletions work inside one Operacao
 * and commit at the very end, so the slips, the instalment keys and the Sicredi counter change
 * together. A business refusal is thrown as Recusa and comes back in `recusa`, while a database
 * error comes back in `gravacao`, so a caller has to look at both. The resend opens no operation
 * here: it rebuilds the bank context from the stored row and hands over to ExportaRemessa.
 */
#include "ExclusaoBoletos.h"

#include "ConfigBoletos.h"
#include "ContextoBanco.h"

#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::boletos {

namespace {

const QString kFalhaGravacao = QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente.");

// A value that decimalOf cannot read, such as a null column, becomes a default Decimal instead of
// stopping the list.
vk::Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(vk::Decimal()); }

// Keys are looked up in upper case. A column absent from the map yields 0, an invalid date or an
// empty text, so a query that selects fewer columns still gives a row.
RemessaLista remessaDe(const QVariantMap& l)
{
    RemessaLista r;
    r.CHAVECONTACORRENTE = l.value(QStringLiteral("CHAVECONTACORRENTE")).toInt();
    r.DATAEXPORTACAO = l.value(QStringLiteral("DATAEXPORTACAO")).toDate();
    // Just the text "T" counts as open. Null or any other value reads as closed, and
    // EliminaRemessa then refuses the remittance while it has slips.
    r.ativa = l.value(QStringLiteral("REMESSA_ATIVA")).toString() == QLatin1String("T");
    r.NRO_BANCO = l.value(QStringLiteral("NRO_BANCO")).toInt();
    r.COD_CARTEIRA = l.value(QStringLiteral("COD_CARTEIRA")).toInt();
    r.NRO_REMESSA = l.value(QStringLiteral("NRO_REMESSA")).toInt();
    r.QTDBOLETOS = l.value(QStringLiteral("QTDBOLETOS")).toInt();
    r.VLR_REMESSA = dec(l.value(QStringLiteral("VLR_REMESSA")));
    r.NAMEARQDESTINO = l.value(QStringLiteral("NAMEARQDESTINO")).toString();
    r.PATHARQDESTINO = l.value(QStringLiteral("PATHARQDESTINO")).toString();
    return r;
}

// The Cressol slip had given the instalment its own number as key: the instalment gets its
// former key back.
void devolveChaveCressol(TdtmReceber& rec, int chaveBoleto, int codBarRec)
{
    // Zero or below means the slip kept no former key, so the instalment is left as it is.
    if (codBarRec <= 0) return;
    // The instalment is found by the slip's key, which it carries as COD_BARRAS. With slip 900 and
    // COD_BAR_REC 45, the row holding 900 goes back to 45; if no row holds 900, nothing changes.
    vk::db::Query volta(rec.mainDb, QStringLiteral("UPDATE CONTASARECEBER SET COD_BARRAS = :velho WHERE COD_BARRAS = :k"),
                        {{QStringLiteral("velho"), codBarRec}, {QStringLiteral("k"), chaveBoleto}});
    volta.ExecSQL();
}

// Thrown to leave a deletion before its commit, carrying the text the user will read.
struct Recusa {
    QString texto;
};

} // namespace

std::vector<RemessaLista> RemessasDaLista(TdtmReceber& receber)
{
    std::vector<RemessaLista> r;
    for (const QVariantMap& l :
         receber.linhas(QStringLiteral("EXPORTACAO"), QStringLiteral("CHAVECONTACORRENTE > 0"), {}, QStringLiteral("DATAEXPORTACAO, CHAVECONTACORRENTE")))
        r.push_back(remessaDe(l));
    return r;
}

// Takes a query the caller prepared, opening it only if it is closed. It rewinds first, so rows
// already scrolled past are read too, and leaves the cursor at the end.
std::vector<RemessaLista> RemessasDaConsulta(vk::db::Query& consulta)
{
    std::vector<RemessaLista> r;
    if (!consulta.Active()) consulta.Open();
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        QVariantMap l;
        for (int i = 0; i < consulta.FieldCount(); ++i) {
            const vk::db::Field f = consulta.Fields(i);
            // Map keys are case-sensitive and remessaDe asks for upper-case names, so a column
            // reported as "nro_banco" would otherwise read as 0.
            l.insert(f.name().toUpper(), f.value());
        }
        r.push_back(remessaDe(l));
    }
    return r;
}

// Ordered by payer name, then key, so slips of the same payer keep a fixed order. EliminaRemessa
// also calls it, with the operation's module, to learn which keys to give back.
std::vector<BoletoLista> BoletosDaRemessaLista(TdtmReceber& receber, int chaveRemessa)
{
    std::vector<BoletoLista> r;
    for (const QVariantMap& l : receber.linhas(QStringLiteral("BOLETOS"), QStringLiteral("CHAVEBOLETO > 0 AND CHAVECONTACORRENTE = :k"),
                                               {{QStringLiteral("k"), chaveRemessa}}, QStringLiteral("NOMESACADO, CHAVEBOLETO"))) {
        const auto s = [&](const char* c) { return l.value(QLatin1String(c)).toString(); };
        BoletoLista b;
        b.CHAVEBOLETO = l.value(QStringLiteral("CHAVEBOLETO")).toInt();
        b.COD_CLI = l.value(QStringLiteral("COD_CLI")).toInt();
        b.NRO_BANCO = l.value(QStringLiteral("NRO_BANCO")).toInt();
        b.COD_BAR_REC = l.value(QStringLiteral("COD_BAR_REC")).toInt();
        b.NOMESACADO = s("NOMESACADO");
        b.NRO_TIT = s("NRO_TIT");
        b.NRO_PAR = l.value(QStringLiteral("NRO_PAR")).toInt();
        b.DATAEMISSAO = l.value(QStringLiteral("DATAEMISSAO")).toDate();
        b.DATAVENCIMENTO = l.value(QStringLiteral("DATAVENCIMENTO")).toDate();
        b.VALORBOLETO = dec(l.value(QStringLiteral("VALORBOLETO")));
        b.NOSSONUMERO = s("NOSSONUMERO");
        b.LINHADIGITAVEL = s("LINHADIGITAVEL");
        b.BOLETOIMPRESSO = s("BOLETOIMPRESSO");
        r.push_back(std::move(b));
    }
    return r;
}

ResultadoAcao EliminaBoletoDaRemessa(TdtmReceber& receber, int chaveBoleto)
{
    ResultadoAcao r;
    Contexto modulos;
    modulos.receber = &receber;
    try {
        Operacao op(modulos);
        TdtmReceber& rec = op.receber();
        const QVariantMap b = rec.primeiraLinha(QStringLiteral("BOLETOS"), QStringLiteral("CHAVEBOLETO = :k AND CHAVEBOLETO > 0"),
                                                {{QStringLiteral("k"), chaveBoleto}});
        // Reached for a key of zero or below and for a slip already deleted, for instance from a
        // stale list.
        if (b.isEmpty()) throw Recusa{QStringLiteral("Selecione um boleto da remessa.")};
        const int chaveRemessa = b.value(QStringLiteral("CHAVECONTACORRENTE")).toInt();
        // A closed remittance holds the real count and sum, which lose the slip; an open one
        // holds none yet (its close writes them).
        vk::db::Query baixa(rec.mainDb,
                            QStringLiteral("UPDATE EXPORTACAO SET QTDBOLETOS = QTDBOLETOS - 1, VLR_REMESSA = VLR_REMESSA - :v "
                                           "WHERE CHAVECONTACORRENTE = :k AND REMESSA_ATIVA = 'F'"),
                            {{QStringLiteral("v"), dec(b.value(QStringLiteral("VALORBOLETO")))}, {QStringLiteral("k"), chaveRemessa}});
        // A closed remittance of 10 slips and 1500.00 that loses a slip of 200.00 is left with 9
        // and 1300.00. For an open one the update matches no row, which is not an error.
        baixa.ExecSQL();
        devolveChaveCressol(rec, chaveBoleto, b.value(QStringLiteral("COD_BAR_REC")).toInt());
        vk::db::Query apaga(rec.mainDb, QStringLiteral("DELETE FROM BOLETOS WHERE CHAVEBOLETO = :k"), {{QStringLiteral("k"), chaveBoleto}});
        apaga.ExecSQL();
        r.gravacao = op.commit();
    } catch (const Recusa& x) {
        r.recusa = x.texto;
    } catch (const vk::db::DbError&) {
        r.gravacao = vk::Gravacao::falha(kFalhaGravacao);
    }
    return r;
}

// An open remittance is deleted along with its slips; a closed one only once it has none left.
ResultadoAcao EliminaRemessa(TdtmReceber& receber, int chaveRemessa)
{
    ResultadoAcao r;
    Contexto modulos;
    modulos.receber = &receber;
    try {
        Operacao op(modulos);
        TdtmReceber& rec = op.receber();
        const QVariantMap l = rec.primeiraLinha(QStringLiteral("EXPORTACAO"), QStringLiteral("CHAVECONTACORRENTE = :k AND CHAVECONTACORRENTE > 0"),
                                                {{QStringLiteral("k"), chaveRemessa}});
        if (l.isEmpty()) throw Recusa{QStringLiteral("Selecione uma remessa.")};
        const RemessaLista remessa = remessaDe(l);
        // Read before anything is deleted: the list decides the refusal below and later supplies
        // the former instalment keys.
        const std::vector<BoletoLista> boletos = BoletosDaRemessaLista(rec, chaveRemessa);
        if (!remessa.ativa && !boletos.empty())
            throw Recusa{QStringLiteral("Esta remessa não pode ser eliminada porque seus boletos ja foram enviados.")};
        if (remessa.ativa && bancoNormalizado(remessa.NRO_BANCO) == Sicredi) {
            // The wallet's last number comes back only while it is this remittance's: a later
            // remittance keeps its number unique.
            TfrmConfigBoletos config(rec);
            const QString carteira = QString::number(remessa.COD_CARTEIRA);
            // With remittance 12 and a stored "12" the counter goes back to "11"; with a stored
            // "13" it stays.
            if (config.Busca_Valor_Referencia_Carteira(carteira, QStringLiteral("SC_UR")) == QString::number(remessa.NRO_REMESSA)) {
                const Veredicto v =
                    config.Grava_Valor_Referencia_Carteira(carteira, QStringLiteral("SC_UR"), QString::number(remessa.NRO_REMESSA - 1));
                // Refusing here ends the run before any row is deleted.
                if (!v.livre()) throw Recusa{v.texto};
            }
        }
        // The former keys come from the slip rows, so they must be read before the delete below
        // removes them. Slips then go before their remittance, so none is left pointing at a
        // missing one.
        for (const BoletoLista& b : boletos) devolveChaveCressol(rec, b.CHAVEBOLETO, b.COD_BAR_REC);
        vk::db::Query apagaBoletos(rec.mainDb, QStringLiteral("DELETE FROM BOLETOS WHERE CHAVECONTACORRENTE = :k"), {{QStringLiteral("k"), chaveRemessa}});
        apagaBoletos.ExecSQL();
        vk::db::Query apaga(rec.mainDb, QStringLiteral("DELETE FROM EXPORTACAO WHERE CHAVECONTACORRENTE = :k"), {{QStringLiteral("k"), chaveRemessa}});
        apaga.ExecSQL();
        r.gravacao = op.commit();
    } catch (const Recusa& x) {
        r.recusa = x.texto;
    } catch (const vk::db::DbError&) {
        r.gravacao = vk::Gravacao::falha(kFalhaGravacao);
    }
    return r;
}

ResultadoRemessa ReenviaRemessa(const Contexto& modulos, TdtmNFE* nfe, int chaveRemessa, const QDateTime& agora)
{
    ResultadoRemessa r;
    TdtmReceber& receber = modulos.modReceber();
    const QVariantMap l = receber.primeiraLinha(QStringLiteral("EXPORTACAO"), QStringLiteral("CHAVECONTACORRENTE = :k AND CHAVECONTACORRENTE > 0"),
                                                {{QStringLiteral("k"), chaveRemessa}});
    if (l.isEmpty()) {
        r.mensagem = QStringLiteral("Selecione uma remessa.");
        return r;
    }
    const RemessaLista remessa = remessaDe(l);
    TfrmConfigBoletos config(receber);
    // The bank's context without opening anything: resend mode.
    ContextoBanco ctx;
    // An empty text means the context was loaded; otherwise it is the message for the user, and
    // nothing is exported.
    const QString falha = carregaContextoBanco(ctx, config, remessa.NRO_BANCO, QString::number(remessa.COD_CARTEIRA));
    if (!falha.isEmpty()) {
        r.mensagem = falha;
        return r;
    }
    // Set after the load, so the stored remittance's key and file path replace whatever the load
    // left there.
    ctx.Chave_Remessa = remessa.CHAVECONTACORRENTE;
    ctx.Arquivo_Remessa = remessa.PATHARQDESTINO;
    // The remittance goes out under the number it already has; no new one is drawn here.
    return ExportaRemessa(modulos, ctx, remessa.NRO_REMESSA, false, agora, nfe);
}

} // namespace vk::boletos
