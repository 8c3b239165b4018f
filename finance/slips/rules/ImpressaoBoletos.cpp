/*
 * Reads the slips to print, puts them in the chosen order, forms the texts that depend on the
 * bank, and marks the slips as printed. Both queries build a condition of fixed text with bound
 * values and hand it to leBoletos, which turns the BOLETOS rows into BoletoImpressao. The
 * functions for order, nosso número, bank code and bank name work only on what they are given and
 * never touch the database. MarcaImpressos is the one write: it sets the same BOLETOIMPRESSO that
 * the printed-state filters of both queries read.
 */
#include "ImpressaoBoletos.h"

#include <algorithm>

#include "CodigosBoleto.h"
#include "ContextoBanco.h"

#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::boletos {

namespace {

// `onde` is joined into the SQL as text, so callers put only fixed conditions there and pass the
// values in `p`. The key as second sort column keeps slips due on the same day in a steady order.
std::vector<BoletoImpressao> leBoletos(TdtmReceber& receber, const QString& onde, const QVariantMap& p)
{
    std::vector<BoletoImpressao> r;
    for (const QVariantMap& l : receber.linhas(QStringLiteral("BOLETOS"), onde, p, QStringLiteral("DATAVENCIMENTO, CHAVEBOLETO"))) {
        const auto s = [&](const char* c) { return l.value(QLatin1String(c)).toString(); };
        BoletoImpressao b;
        b.chaveBoleto = l.value(QStringLiteral("CHAVEBOLETO")).toInt();
        b.banco = l.value(QStringLiteral("NRO_BANCO")).toInt();
        b.CLIENTE = l.value(QStringLiteral("COD_CLI")).toInt();
        b.Titulo = s("NRO_TIT");
        b.NRO_PAR = l.value(QStringLiteral("NRO_PAR")).toInt();
        b.DATA_EMI = l.value(QStringLiteral("DATAEMISSAO")).toDate();
        b.DATA_VEN = l.value(QStringLiteral("DATAVENCIMENTO")).toDate();
        // An amount that decimalOf cannot give is printed as the default Decimal instead of
        // stopping the whole list.
        b.VLR_PAR = vk::decimalOf(l.value(QStringLiteral("VALORBOLETO"))).value_or(vk::Decimal());
        b.NOSSONUMERO = s("NOSSONUMERO");
        b.NOME_CLI = QString::number(b.CLIENTE) + QStringLiteral(" - ") + s("NOMESACADO");
        b.ENDERECO = s("ENDERECOSACADO") + QStringLiteral("   Bairro: ") + s("BAIRROSACADO");
        b.CIDADE = s("CIDADESACADO") + QStringLiteral("   UF: ") + s("ESTADOSACADO") + QStringLiteral("   Cep: ") + s("CEPSACADO");
        b.cnpj_cpf = s("CNPJCPFSACADO");
        b.CODBARRA = s("CODBARRAS");
        b.LINHADIGITAVEL = s("LINHADIGITAVEL");
        // The place in the list is what tells the lines apart, so an empty one is kept as an empty
        // string and the list has seven entries for every slip.
        b.L = {s("DESMONSTRATIVO"), s("INSTRUCOESCAIXA"), s("LIN_ADC1"), s("LIN_ADC2"), s("LIN_ADC3"), s("LIN_ADC4"), s("LIN_ADC5")};
        b.chaveRemessa = l.value(QStringLiteral("CHAVECONTACORRENTE")).toInt();
        b.nome_cli_ord = s("NOMESACADO");
        r.push_back(std::move(b));
    }
    return r;
}

} // namespace

std::vector<BoletoImpressao> BoletosParaImpressao(TdtmReceber& receber, int banco, int cod_cli, int chaveRemessa,
                                                  const QString& nro_tit, const QString& impresso)
{
    // Cressol slips may be stored under either of its two bank numbers, so both are asked for. For
    // another bank the list has one entry, first() and last() are the same number, and the two
    // parameters of the IN stay filled.
    const QList<int> bancos = bancoNormalizado(banco) == Cressol ? QList<int>{Cressol, CressolCompensacao} : QList<int>{banco};
    QString onde = QStringLiteral("CHAVEBOLETO > 0 AND NRO_BANCO IN (:b0, :b1)");
    QVariantMap p{{QStringLiteral("b0"), bancos.first()}, {QStringLiteral("b1"), bancos.last()}};
    // A customer takes precedence: the title is then read whole, and neither the remittance key
    // nor the printed state narrows it.
    if (cod_cli >= 1) {
        onde += QStringLiteral(" AND COD_CLI = :c AND NRO_TIT = :t");
        p.insert(QStringLiteral("c"), cod_cli);
        p.insert(QStringLiteral("t"), nro_tit);
    } else {
        onde += QStringLiteral(" AND CHAVECONTACORRENTE = :k");
        p.insert(QStringLiteral("k"), chaveRemessa);
        if (impresso != QLatin1String("A")) {
            onde += QStringLiteral(" AND BOLETOIMPRESSO = :i");
            p.insert(QStringLiteral("i"), impresso);
        }
    }
    return leBoletos(receber, onde, p);
}

// The filters add up here: customer, issue dates, remittance and printed state may all apply at
// once, while BoletosParaImpressao chooses between a title and a remittance.
std::vector<BoletoImpressao> BoletosDaSelecao(TdtmReceber& receber, int banco, const FiltroImpressao& f)
{
    const QList<int> bancos = bancoNormalizado(banco) == Cressol ? QList<int>{Cressol, CressolCompensacao} : QList<int>{banco};
    QString onde = QStringLiteral("CHAVEBOLETO > 0 AND NRO_BANCO IN (:b0, :b1)");
    QVariantMap p{{QStringLiteral("b0"), bancos.first()}, {QStringLiteral("b1"), bancos.last()}};
    // Only "F" and "T" narrow the list; any other value, "A" included, brings printed and
    // unprinted slips alike.
    if (f.impresso == QLatin1String("F") || f.impresso == QLatin1String("T")) {
        onde += QStringLiteral(" AND BOLETOIMPRESSO = :i");
        p.insert(QStringLiteral("i"), f.impresso);
    }
    if (f.cliente > 0) {
        onde += QStringLiteral(" AND COD_CLI = :c");
        p.insert(QStringLiteral("c"), f.cliente);
    }
    if (f.porEmissao) {
        onde += QStringLiteral(" AND DATAEMISSAO >= :d1 AND DATAEMISSAO <= :d2");
        p.insert(QStringLiteral("d1"), f.emissaoDe);
        p.insert(QStringLiteral("d2"), f.emissaoAte);
    }
    // The flag decides, not the key: with porRemessa set and key 0 the condition is still added
    // and finds the slips stored with key 0.
    if (f.porRemessa) {
        onde += QStringLiteral(" AND CHAVECONTACORRENTE = :k");
        p.insert(QStringLiteral("k"), f.chaveRemessa);
    }
    return leBoletos(receber, onde, p);
}

void OrdenaImpressao(std::vector<BoletoImpressao>& boletos, const QString& ordem)
{
    // `chave` picks the field to compare, so one sort serves every order. It must stay a stable
    // sort: slips with equal keys then keep the due date order they were read in.
    const auto por = [&](auto chave) {
        std::stable_sort(boletos.begin(), boletos.end(), [&](const BoletoImpressao& a, const BoletoImpressao& b) { return chave(a) < chave(b); });
    };
    // A text that matches none of the four leaves the list as it came. The nosso número is
    // compared as text, so "10" comes before "9" when lengths differ.
    if (ordem == QStringLiteral("Data de emissão")) por([](const BoletoImpressao& b) { return b.DATA_EMI; });
    else if (ordem == QLatin1String("Data de vencimento")) por([](const BoletoImpressao& b) { return b.DATA_VEN; });
    else if (ordem == QStringLiteral("Nosso número")) por([](const BoletoImpressao& b) { return b.NOSSONUMERO; });
    else if (ordem == QLatin1String("Cliente")) por([](const BoletoImpressao& b) { return b.nome_cli_ord; });
}

bool ImpressoPeloEnviador(int banco, const QString& modeloBanrisul)
{
    switch (banco) {
    case Bradesco:
    case Cressol:
    case CressolCompensacao:
    case Itau:
    case Sicredi:
    case Sicoob: return true;
    case Banrisul: {
        bool ok = false;
        // The leading "0" turns an empty setting into 0 instead of a failed conversion. Empty or
        // "0" gives true, "1" gives false, and a text that is no number, such as "A4", fails the
        // conversion and also gives true.
        const int modelo = (QStringLiteral("0") + modeloBanrisul.trimmed()).toInt(&ok);
        return !ok || modelo == 0;
    }
    default: return false;
    }
}

// Keys 5 and 7 of bank 748 give "((chaveboleto=5) or (chaveboleto=7)) and (chaveBoleto>0) and
// Nro_Banco=0748", with a line break before the "or". The bank number is used as passed, without
// bancoNormalizado.
QString SqlDoEnviador(int banco, const std::vector<int>& chaves)
{
    QStringList lista;
    for (const int k : chaves) lista << QStringLiteral("(chaveboleto=%1)").arg(k);
    const QString onde = lista.isEmpty() ? QStringLiteral("(1=2)") : QLatin1Char('(') + lista.join(QStringLiteral("\r\n or ")) + QLatin1Char(')');
    return QStringLiteral("Select * from Boletos where %1 and (chaveBoleto>0) and Nro_Banco=0%2 Order By DataVencimento").arg(onde).arg(banco);
}

QString MontaNossoNumero(int banco, const QString& nn, const QString& layoutCef, const QString& carteiraItau, const QString& carteiraBradesco)
{
    // Takes positions counted from 1, both ends included, as the bank layouts count them. A number
    // shorter than expected yields empty pieces, so the separators still appear and nothing fails.
    const auto c = [&](int de, int ate) { return nn.mid(de - 1, ate - de + 1); };
    switch (banco) {
    case Caixa:
        // The SICOB form already carries its check digit as the 11th character; in any other
        // layout the digit is worked out from the whole number and added.
        if (layoutCef.isEmpty() || layoutCef == QLatin1String("SICOB")) return c(1, 10) + QLatin1Char('-') + c(11, 11);
        return nn + QLatin1Char('-') + QString::number(Modulo11_CEF(nn));
    case Cressol:
    case CressolCompensacao: return QStringLiteral("09 / ") + c(1, 11) + QStringLiteral(" - ") + c(12, 12);
    case Bradesco: return carteiraBradesco + QStringLiteral(" / ") + c(1, 11) + QStringLiteral(" - ") + c(12, 12);
    case Itau: return carteiraItau + QLatin1Char('/') + c(1, 8) + QLatin1Char('-') + c(9, 9);
    case HSBC: return c(1, 2) + QLatin1Char(' ') + c(3, 5) + QLatin1Char(' ') + c(6, 8) + QLatin1Char(' ') + c(9, 10) + QLatin1Char(' ') + c(11, 11);
    // "241000019" becomes "24/100001-9".
    case Sicredi: return c(1, 2) + QLatin1Char('/') + c(3, 8) + QLatin1Char('-') + c(9, 9);
    default: return nn; // Banco do Brasil, Santander, Banrisul, Sicoob
    }
}

// The bank goes through bancoNormalizado first, so both Cressol numbers reach the same case. An
// unlisted bank gives an empty string.
QString CodigoBancoComDigito(int banco)
{
    switch (bancoNormalizado(banco)) {
    case BancoDoBrasil: return QStringLiteral("001-9");
    case Santander: return QStringLiteral("033-7");
    case Banrisul: return QStringLiteral("041-8");
    case Caixa: return QStringLiteral("104-0");
    case Bradesco: return QStringLiteral("237-2");
    case Itau: return QStringLiteral("341-7");
    case HSBC: return QStringLiteral("399-9");
    case Sicredi: return QStringLiteral("748-X");
    case Sicoob: return QStringLiteral("756-0");
    case Cressol: return QStringLiteral("133-3");
    }
    return {};
}

QString NomeDoBanco(int banco)
{
    switch (bancoNormalizado(banco)) {
    case BancoDoBrasil: return QStringLiteral("Banco do Brasil");
    case Santander: return QStringLiteral("Santander");
    case Banrisul: return QStringLiteral("Banrisul");
    case Caixa: return QStringLiteral("CAIXA");
    case Bradesco: return QStringLiteral("Bradesco");
    case Itau: return QStringLiteral("Itaú");
    case HSBC: return QStringLiteral("HSBC");
    case Sicredi: return QStringLiteral("Sicredi");
    case Sicoob: return QStringLiteral("Sicoob");
    case Cressol: return QStringLiteral("Cresol");
    }
    return {};
}

vk::Gravacao MarcaImpressos(TdtmReceber& receber, const std::vector<int>& chaves)
{
    Contexto modulos;
    modulos.receber = &receber;
    Operacao op(modulos);
    // The updates must go through the operation's own receivables, not the caller's `receber`, to
    // be part of the commit below. A database error on one slip returns before that commit, so
    // none of the list is committed as printed.
    TdtmReceber& rec = op.receber();
    try {
        for (const int k : chaves) {
            vk::db::Query q(rec.mainDb, QStringLiteral("UPDATE BOLETOS SET BOLETOIMPRESSO = 'T' WHERE CHAVEBOLETO = :k"), {{QStringLiteral("k"), k}});
            q.ExecSQL();
        }
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente."));
    }
    return op.commit();
}

} // namespace vk::boletos
