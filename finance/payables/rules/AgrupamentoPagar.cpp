/*
 * Merges several open parcels of one payee into a new title. ReservaAgrupamento keeps the payee's
 * rows locked in its own transaction while the user chooses, and writes nothing. agrupaParcelas
 * then works in a separate operation: it repeats the checks, locks and compares each marked parcel
 * with what the window showed, inserts the new parcels and deletes the old ones. Because the two
 * use different transactions, a reservation still holding the rows conflicts with the operation's
 * own locks.
 */
#include "AgrupamentoPagar.h"

#include "OperacaoPagar.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/dtmAplicativo.h>
#include <data/dtmPagar.h>
#include <platform/db/Database.h>

namespace vk::pagar {

using namespace interno;

ReservaAgrupamento::ReservaAgrupamento(RecordApi& aplicativo) : m_aplicativo(aplicativo) {}

ReservaAgrupamento::~ReservaAgrupamento() { libera(); }

// Can be called with nothing held, as toma and the destructor do. Rolling back loses no data,
// since the transaction only took locks.
void ReservaAgrupamento::libera()
{
    m_codFor = 0;
    if (!m_tx) return;
    try {
        m_tx->rollback();
    } catch (const vk::db::DbError&) {
        // A lost connection ends its locks by itself.
    }
    m_tx.reset();
}

bool ReservaAgrupamento::toma(int codFor)
{
    // The former payee is let go first, so at most one payee is held. A code of zero or less just
    // releases and counts as success.
    libera();
    if (codFor <= 0) return true;
    m_tx = std::make_unique<vk::db::Transaction>(m_aplicativo.mainDb);
    try {
        m_tx->start();
        vk::db::Query q(m_aplicativo.mainDb, &*m_tx);
        q.setSql(QStringLiteral("SELECT COD_BARRAS FROM CONTASAPAGAR WHERE COD_FOR = :f WITH LOCK"));
        q.setParam(QStringLiteral("f"), codFor);
        // WITH LOCK locks each row as it is fetched, so the empty loop has to run to the end to
        // hold them all.
        for (q.Open(); !q.Eof(); q.Next()) {
        }
        q.Close();
    } catch (const vk::db::DbError& e) {
        // Gives back the rows locked before the failure, so a refusal never leaves part of a payee
        // held.
        libera();
        if (e.isLockConflict()) return false;
        throw;
    }
    m_codFor = codFor;
    return true;
}

std::optional<Recusa> confereAgrupamento(RecordApi& a, const Agrupamento& g)
{
    if (g.valor == 0) return Recusa{QStringLiteral("Valor do título não informado"), QStringLiteral("EDTVLRTIT")};
    if (g.nParcelas <= 0) return Recusa{QStringLiteral("Parcelas não informada"), QStringLiteral("edtParcelas")};
    if (!g.emissao.isValid()) return Recusa{QStringLiteral("Data de emissao não informada"), QStringLiteral("edtDataEmi")};
    if (!g.vencimento.isValid()) return Recusa{QStringLiteral("Data de vencimento não informada"), QStringLiteral("edtDataVenc")};
    try {
        // A character the databases cannot hold is named before the number is looked for.
        vk::db::checkValues(a.mainDb, QStringLiteral("CONTASAPAGAR"), {{QStringLiteral("NRO_TIT"), g.numero.left(20)}});
    } catch (const vk::db::ValueRefused& e) {
        return Recusa{e.message(), QStringLiteral("edtTitulo")};
    }
    // The number is looked up cut to 20 characters, the same text that INSERTCONTA receives; a
    // longer number could otherwise pass and then collide.
    if (tituloExiste(a, g.codFor, g.numero.left(20))) return Recusa{kMsgTituloExiste, QStringLiteral("edtTitulo")};
    return std::nullopt;
}

// For example, 100.00 in 3 parcels gives 33.33, 33.33 and 33.34, the first due on g.vencimento.
QList<Parcela> parcelasDoAgrupamento(const Agrupamento& g)
{
    Geracao ger;
    ger.valorTitulo = g.valor;
    ger.parcelas = g.nParcelas;
    ger.periodo = 30;
    ger.taxaDia = g.taxaDia;
    ger.primeiroVencimento = g.vencimento;
    return geraParcelas(ger);
}

vk::Gravacao agrupaParcelas(const Contexto& ctx, TfrmFuncoesAplicativo& f, const Agrupamento& g)
{
    if (g.parcelas.isEmpty()) return vk::Gravacao::falha(QStringLiteral("Valor do título não informado"));
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& a = op.aplicativo();
        // Checked again inside the operation, because the title number may have been taken since
        // the window checked it.
        if (auto r = confereAgrupamento(a, g)) return r->mensagem;
        vk::Decimal valor;
        Linha modelo;
        for (const ParcelaAgrupada& pa : g.parcelas) {
            const QList<Linha> l = le(a, QStringLiteral("SELECT * FROM CONTASAPAGAR WHERE COD_BARRAS = :c WITH LOCK"), p({{"c", pa.codBarras}}));
            if (l.size() != 1 || dec(l.first(), "VLR_SALDO") != pa.saldoVisto || inteiro(l.first(), "COD_FOR") != g.codFor || pa.juros < 0)
                return kMsgParcelaMudou;
            // An index-linked parcel takes no interest here.
            if (inteiro(l.first(), "COD_IND") > 0 && pa.juros != 0) return kMsgParcelaMudou;
            // Adds up what the window should have shown. Balances of 100.00 and 50.00 without
            // index, with 2.50 interest on the first, give 152.50, and g.valor must equal that
            // exactly.
            valor += f.Pagar_ValorPorInd(inteiro(l.first(), "COD_IND"), pa.saldoVisto) + pa.juros;
            // The first parcel serves as the model until the chosen one turns up, so modelo is
            // filled even if g.modelo matches none.
            if (modelo.isEmpty() || pa.codBarras == g.modelo) modelo = l.first();
        }
        if (valor != g.valor) return kMsgParcelaMudou;
        const Beneficiario b = leBeneficiario(a, g.codFor);
        // The new title carries no index (the 0 after the payee), since the balances were already
        // converted in the sum.
        for (const Parcela& par : parcelasDoAgrupamento(g))
            op.contexto().modPagar().INSERTCONTA(op, g.codFor, 0, par.numero, g.nParcelas, 0, g.numero.left(20), QString(), b.nome, QString(),
                                                 b.tipoTitulo(), QStringLiteral("T"), QStringLiteral("F"), g.emissao, par.vencimento, par.valor,
                                                 g.valor, g.taxaDia, QString::number(inteiro(modelo, "COD_EMP")), texto(modelo, "TIPO_LIG_QEL"),
                                                 inteiro(modelo, "COD_LIG_QEL"), inteiro(modelo, "COMP_MES"), inteiro(modelo, "COMP_ANO"));
        for (const ParcelaAgrupada& pa : g.parcelas)
            executa(a, QStringLiteral("DELETE FROM CONTASAPAGAR WHERE COD_BARRAS = :c"), p({{"c", pa.codBarras}}));
        return {};
    });
}

} // namespace vk::pagar
