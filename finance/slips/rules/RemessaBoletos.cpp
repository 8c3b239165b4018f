/*
 * Lists an account's slips that have not been exported yet, and works on the rows picked from that
 * list: adds them up, gives them a discount, deletes one, or checks their payers for Sicredi. The
 * later steps use the values copied into the list and do not read the slip again. Both writing
 * functions run their statements inside an `Operacao` and commit last, so a database error returns
 * before the commit. A rule broken by the input comes back in `recusa`, a failed write in
 * `gravacao`.
 */
#include "RemessaBoletos.h"

#include "ContextoBanco.h"
#include "EmissaoBoletos.h"

#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::boletos {

namespace {

// A null or unreadable column counts as zero, so a slip without a discount needs no special case.
vk::Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(vk::Decimal()); }

const QString kFalhaGravacao = QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente.");

} // namespace

// Matches the text of the choice letter by letter, accents included. A reworded item would
// silently sort by payer name, the fallback.
OrdemBoletos OrdemDaEscolha(const QString& item)
{
    if (item == QStringLiteral("Data de emissão")) return OrdemBoletos::Emissao;
    if (item == QLatin1String("Data de vencimento")) return OrdemBoletos::Vencimento;
    return OrdemBoletos::Nome;
}

// `chave` is the current account, and both it and the bank must match. CHAVEBOLETO closes each
// ordering, so slips with equal dates or names keep the same order from one reading to the next.
std::vector<BoletoLista> BoletosDaLista(TdtmReceber& receber, int banco, int chave, OrdemBoletos ordem)
{
    const QString porOrdem = ordem == OrdemBoletos::Emissao      ? QStringLiteral("DATAEMISSAO, CHAVEBOLETO")
                             : ordem == OrdemBoletos::Vencimento ? QStringLiteral("DATAVENCIMENTO, CHAVEBOLETO")
                                                                 : QStringLiteral("NOMESACADO, CHAVEBOLETO");
    // Cressol slips may be stored under either of two bank numbers, so both are searched: the list
    // becomes ":b0, :b1", against ":b0" for another bank. The values themselves go as parameters.
    const QList<int> bancos = bancoNormalizado(banco) == Cressol ? QList<int>{Cressol, CressolCompensacao} : QList<int>{banco};
    QString in;
    QVariantMap p{{QStringLiteral("k"), chave}};
    for (int i = 0; i < bancos.size(); ++i) {
        in += (i ? QStringLiteral(", :b") : QStringLiteral(":b")) + QString::number(i);
        p.insert(QStringLiteral("b") + QString::number(i), bancos[i]);
    }
    std::vector<BoletoLista> r;
    for (const QVariantMap& l : receber.linhas(QStringLiteral("BOLETOS"),
                                               QStringLiteral("TIT_EXPORTADO = 'F' AND CHAVECONTACORRENTE = :k AND NRO_BANCO IN (") + in +
                                                   QLatin1Char(')'),
                                               p, porOrdem)) {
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
        b.VALORDESCONTO = dec(l.value(QStringLiteral("VALORDESCONTO")));
        b.PERCENTUALDESCONTO = dec(l.value(QStringLiteral("PERCENTUALDESCONTO")));
        b.NOSSONUMERO = s("NOSSONUMERO");
        b.LINHADIGITAVEL = s("LINHADIGITAVEL");
        b.TIPO_DESC = s("TIPO_DESC");
        b.BOLETOIMPRESSO = s("BOLETOIMPRESSO");
        b.CNPJCPFSACADO = s("CNPJCPFSACADO");
        b.CEPSACADO = s("CEPSACADO");
        b.ENDERECOSACADO = s("ENDERECOSACADO");
        r.push_back(std::move(b));
    }
    return r;
}

QString ValorBR(const vk::Decimal& valor)
{
    // "1,234.50" in the program's own form, shown with the Brazilian separators.
    QString t = FormataValorBoleto(valor);
    // The "#" holds the place of the commas while the point changes: "1,234.50", "1#234.50",
    // "1#234,50", "1.234,50". Swapping directly would turn both separators into the same one.
    t.replace(QLatin1Char(','), QLatin1Char('#')).replace(QLatin1Char('.'), QLatin1Char(',')).replace(QLatin1Char('#'), QLatin1Char('.'));
    return t;
}

QString SomaBoletos(const std::vector<BoletoLista>& boletos)
{
    vk::Decimal soma;
    for (const BoletoLista& b : boletos) soma += b.VALORBOLETO;
    return QStringLiteral("R$ ") + ValorBR(soma) + QStringLiteral(" ( em ") + QString::number(boletos.size()) + QStringLiteral(" boletos )");
}

// Gives all the slips the same percentage or the same fixed amount. The discount is rounded to
// cents before it is checked, so the limits apply to the value that is stored. Zero is accepted,
// and so is a fixed discount equal to the slip's value.
ResultadoAcao Aplica_Desconto(TdtmReceber& receber, const std::vector<BoletoLista>& boletos, bool percentual, const vk::Decimal& desconto)
{
    ResultadoAcao r;
    const vk::Decimal d = ArredondaCasas(2, desconto);
    if (d < vk::Decimal(0) || (percentual && d > vk::Decimal(100))) {
        r.recusa = percentual ? QStringLiteral("O desconto deve ficar entre 0 e 100%.") : QStringLiteral("O desconto não pode ser negativo.");
        return r;
    }
    // Goes through the whole list before the first UPDATE, so one slip that is too small refuses
    // the request with nothing written.
    for (const BoletoLista& b : boletos)
        if (!percentual && d > b.VALORBOLETO) {
            r.recusa = QStringLiteral("O desconto é maior que o valor do boleto de %1 (título %2-%3). Nenhum desconto foi gravado.")
                           .arg(b.NOMESACADO.trimmed(), b.NRO_TIT)
                           .arg(b.NRO_PAR);
            return r;
        }
    Contexto modulos;
    modulos.receber = &receber;
    Operacao op(modulos);
    // The statements use the module handed out by the operation, not the `receber` received, so
    // that they belong to what `op.commit()` closes.
    TdtmReceber& rec = op.receber();
    try {
        for (const BoletoLista& b : boletos) {
            // VALORDESCONTO holds money in both modes, so a percentage is worked out per slip:
            // 7.5% of 333.33 is 24.99975, stored as 25.00. Six places in the division leave the
            // rounding to cents to the last step.
            const vk::Decimal valor = percentual ? ArredondaCasas(2, (b.VALORBOLETO * d).divide(vk::Decimal(100), 6)) : d;
            vk::db::Query q(rec.mainDb,
                            QStringLiteral("UPDATE BOLETOS SET TIPO_DESC = :t, VALORDESCONTO = :v, PERCENTUALDESCONTO = :p "
                                           "WHERE CHAVEBOLETO = :k"),
                            {{QStringLiteral("t"), percentual ? QStringLiteral("P") : QStringLiteral("V")},
                             {QStringLiteral("v"), valor},
                             {QStringLiteral("p"), percentual ? d : vk::Decimal(0)},
                             {QStringLiteral("k"), b.CHAVEBOLETO}});
            q.ExecSQL();
        }
    } catch (const vk::db::DbError&) {
        r.gravacao = vk::Gravacao::falha(kFalhaGravacao);
        return r;
    }
    r.gravacao = op.commit();
    return r;
}

// Deletes the slip and, where it had replaced a receivable's COD_BARRAS, puts the old value back.
// Both go in one operation, or the receivable could be left with the key of a slip that no longer
// exists.
ResultadoAcao EliminaBoleto(TdtmReceber& receber, const BoletoLista& boleto)
{
    ResultadoAcao r;
    Contexto modulos;
    modulos.receber = &receber;
    Operacao op(modulos);
    TdtmReceber& rec = op.receber();
    try {
        vk::db::Query apaga(rec.mainDb, QStringLiteral("DELETE FROM BOLETOS WHERE CHAVEBOLETO = :k"), {{QStringLiteral("k"), boleto.CHAVEBOLETO}});
        apaga.ExecSQL();
        // Zero, also what a null column reads as, means there is nothing to restore. With
        // COD_BAR_REC 812 and CHAVEBOLETO 5001, the receivable now at 5001 returns to 812.
        if (boleto.COD_BAR_REC > 0) {
            // The Cressol slip had given the instalment the range's number as its key.
            vk::db::Query volta(rec.mainDb, QStringLiteral("UPDATE CONTASARECEBER SET COD_BARRAS = :velho WHERE COD_BARRAS = :k"),
                                {{QStringLiteral("velho"), boleto.COD_BAR_REC}, {QStringLiteral("k"), boleto.CHAVEBOLETO}});
            volta.ExecSQL();
        }
    } catch (const vk::db::DbError&) {
        r.gravacao = vk::Gravacao::falha(kFalhaGravacao);
        return r;
    }
    r.gravacao = op.commit();
    return r;
}

// Answers the CEP in the table's form, from the most exact match to none: the full code, then its
// first five digits with "-000", then "00.000-000" for unknown. Callers compare with that last
// value.
QString CepValido(TdtmNFE& nfe, const QString& cep)
{
    // Short input is filled with zeros on the right and long input cut at eight digits: "12345"
    // becomes "12.345-000". Empty input becomes all zeros, so the slicing below has its eight
    // digits.
    const QString d = (SoNumeros(cep) + QStringLiteral("00000000")).left(8);
    const QString forma = d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('-') + d.mid(5, 3);
    if (!nfe.primeiraLinha(QStringLiteral("CEP"), QStringLiteral("CEP_10 = :c"), {{QStringLiteral("c"), forma}}, QStringLiteral("CEP_10")).isEmpty())
        return forma;
    if (!nfe.primeiraLinha(QStringLiteral("CEP"), QStringLiteral("CEP_6 = :c"), {{QStringLiteral("c"), forma.left(6)}}, QStringLiteral("CEP_6"))
             .isEmpty())
        return forma.left(6) + QStringLiteral("-000");
    return QStringLiteral("00.000-000");
}

// Each faulty slip gives one line per fault, and an empty list means every Sicredi slip passed.
// `documentosInvalidos` may be null; otherwise it also collects the rejected documents.
QStringList ValidaBoletosSicredi(TdtmNFE& nfe, const std::vector<BoletoLista>& boletos, QStringList* documentosInvalidos)
{
    QStringList faltas;
    for (const BoletoLista& b : boletos) {
        if (b.NRO_BANCO != Sicredi) continue;
        const QString digitos = SoNumeros(b.CNPJCPFSACADO);
        // Up to 11 digits is judged as a CPF and anything longer as a CNPJ, so a 12-digit number
        // is reported as a bad CNPJ. A missing document is reported as a CPF.
        const bool fisica = digitos.size() <= 11;
        const bool docOk = !digitos.isEmpty() && (fisica ? vk::ident::cpfValido(b.CNPJCPFSACADO) : vk::ident::cnpjValido(b.CNPJCPFSACADO));
        const bool cepOk = CepValido(nfe, b.CEPSACADO) != QLatin1String("00.000-000");
        const bool endOk = !b.ENDERECOSACADO.isEmpty();
        if (docOk && cepOk && endOk) continue;
        const QString quem = QString::number(b.COD_CLI) + QStringLiteral(" / ") + b.NOMESACADO;
        if (!docOk) {
            faltas << quem + (fisica ? QStringLiteral(" = CPF Invalido - ") : QStringLiteral(" = CNPJ Invalido - ")) + b.CNPJCPFSACADO;
            // A document without digits still gets its fault line but is left out here, as there
            // is no number to hand over.
            if (documentosInvalidos && !digitos.isEmpty()) *documentosInvalidos << b.CNPJCPFSACADO;
        }
        if (!cepOk) faltas << quem + QStringLiteral(" = CEP Invalido - ") + b.CEPSACADO;
        if (!endOk) faltas << quem + QStringLiteral(" = ENDERECO Invalido - ") + b.ENDERECOSACADO;
        // Closes the slip's entry once, after all its faults; good slips have already left the
        // loop.
        faltas << QStringLiteral("   ");
    }
    return faltas;
}

} // namespace vk::boletos
