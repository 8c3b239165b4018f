#include "AlteracaoImportacao.h"

#include <sales/invoices/GravacaoImportacao.h>

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

#include <utility>
#include <vector>

namespace vk::importacao {

using vk::Decimal;

namespace {

Decimal dec(const QVariant& v)
{
    return vk::decimalOf(v).value_or(Decimal());
}

// The list text whose code (its digits before the " - ") is `codigo`; empty when none.
QString textoDoCodigo(const QStringList& lista, const QString& codigo)
{
    const int n = (QStringLiteral("0") + SoNumeros(codigo)).left(9).toInt();
    return n >= 1 && n <= lista.size() ? lista.at(n - 1) : QString();
}

// One UPDATE with bound values. Texts, and numbers by their text, are checked against their
// columns first, so a value a column cannot take is refused naming the field.
void atualiza(TdtmAplicativo& api, const QString& tabela, const QList<std::pair<const char*, QVariant>>& colunas, const QString& onde,
              QVariantMap params)
{
    std::vector<std::pair<QString, QVariant>> checar;
    QStringList sets;
    for (const auto& [coluna, valor] : colunas) {
        const QString p = QStringLiteral("c%1").arg(sets.size());
        sets << QLatin1String(coluna) + QStringLiteral(" = :") + p;
        params.insert(p, valor);
        if (valor.metaType() == QMetaType::fromType<Decimal>()) checar.emplace_back(QLatin1String(coluna), valor.value<Decimal>().toString());
        else if (valor.typeId() == QMetaType::QString) checar.emplace_back(QLatin1String(coluna), valor);
    }
    vk::db::checkValues(api.mainDb, tabela, checar);
    api.UPDATEFILE(tabela, sets.join(QStringLiteral(", ")), onde, params);
}

QVariant data(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant d(const Decimal& v)
{
    return QVariant::fromValue(v);
}

} // namespace

QString viaDoCodigo(const QString& nomeResp)
{
    return nomeResp.contains(QLatin1Char('^')) ? textoDoCodigo(viasTransporte(), TextoAntesDe(nomeResp, QLatin1Char('^'))) : QString();
}

QString intermediacaoDoCodigo(const QString& nomeResp)
{
    return nomeResp.contains(QLatin1Char('^')) ? textoDoCodigo(tiposIntermediacao(), TextoDepoisDe(nomeResp, QLatin1Char('^'))) : QString();
}

NotaAlteravel leNotaImportacao(RecordApi& api, int nroVen, int cliente, int integrador, bool* achou)
{
    NotaAlteravel n;
    const QVariantMap chave{{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), cliente}, {QStringLiteral("i"), integrador}};
    const QVariantMap h = api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND COD_CLI = :c AND INTEGRADOR = :i"), chave,
                                            QStringLiteral("COD_NAT, CFOP_NAT, DATA_EMI, DATA_SAI, HORA_SAI, VLR_PRO, VLR_TOTAL, VLR_ICMS, BASE_ICMS, "
                                                           "BASE_ICMS_S, VLR_ICMS_S, VLR_IPI, VLR_FRE, VLR_SEG, VLR_OUT, VLR_DES, VLR_II, VLR_COFINS, "
                                                           "VLR_PIS, VLR_AFRMM, NRO_DI, DATA_DI, DATA_DESEMB, LOCAL_DESEMB, UF_DESEMB, NOME_RESP, "
                                                           "NOTA_IMP_EXP"));
    if (achou) *achou = !h.isEmpty();
    if (h.isEmpty()) return n;
    const auto t = [&h](const char* k) { return h.value(QLatin1String(k)).toString().trimmed(); };
    const auto v = [&h](const char* k) { return dec(h.value(QLatin1String(k))); };
    n.nroVen = nroVen;
    n.cliente = cliente;
    n.integrador = integrador;
    n.natureza = h.value(QStringLiteral("COD_NAT")).toInt();
    n.cfopNat = t("CFOP_NAT");
    n.notaImpExp = t("NOTA_IMP_EXP");
    n.emissao = h.value(QStringLiteral("DATA_EMI")).toDate();
    n.saida = h.value(QStringLiteral("DATA_SAI")).toDate();
    n.horaSaida = t("HORA_SAI");
    Totais& s = n.totais;
    s.vlrPro = v("VLR_PRO");
    s.vlrTot = v("VLR_TOTAL");
    s.vlrIcms = v("VLR_ICMS");
    s.baseIcms = v("BASE_ICMS");
    s.baseIcmsSt = v("BASE_ICMS_S");
    s.vlrIcmsSt = v("VLR_ICMS_S");
    s.vlrIpi = v("VLR_IPI");
    s.vlrFre = v("VLR_FRE");
    s.vlrSeg = v("VLR_SEG");
    s.vlrOut = v("VLR_OUT");
    s.vlrDes = v("VLR_DES");
    s.vlrII = v("VLR_II");
    s.vlrCofins = v("VLR_COFINS");
    s.vlrPis = v("VLR_PIS");
    s.afrmm = v("VLR_AFRMM");
    n.nroDi = t("NRO_DI");
    n.dataDi = h.value(QStringLiteral("DATA_DI")).toDate();
    n.dataDesemb = h.value(QStringLiteral("DATA_DESEMB")).toDate();
    n.localDesemb = t("LOCAL_DESEMB");
    n.ufDesemb = t("UF_DESEMB");
    n.via = viaDoCodigo(t("NOME_RESP"));
    n.intermediacao = intermediacaoDoCodigo(t("NOME_RESP"));

    // The observation row carries the internal number in NRO_NOTA too.
    const QVariantMap o = api.primeiraLinha(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_VEN = :v AND COD_CLI = :c AND NRO_NOTA = :v"),
                                            {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), cliente}},
                                            QStringLiteral("OBS_GERAL, COD_TRA, NOM_TRA, END_TRA, UF_TRA, CNPJ_CPF_TRA, IE_TRA, PLA_VEI, UF_VEI, CID_TRA, "
                                                           "FRE_CTA, QUANTIDADE, ESPECIE, MARCA, NUMERO, PESO_LIQUIDO, PESO_BRUTO, NOM_CLI"));
    const auto ot = [&o](const char* k) { return o.value(QLatin1String(k)).toString().trimmed(); };
    const auto ov = [&o](const char* k) { return dec(o.value(QLatin1String(k))); };
    n.observacao = o.value(QStringLiteral("OBS_GERAL")).toString();
    n.transportador = o.value(QStringLiteral("COD_TRA")).toInt();
    n.nomTra = ot("NOM_TRA");
    n.endTra = ot("END_TRA");
    n.ufTra = ot("UF_TRA");
    n.cnpjTra = ot("CNPJ_CPF_TRA");
    n.ieTra = ot("IE_TRA");
    n.plaVei = ot("PLA_VEI");
    n.ufVei = ot("UF_VEI");
    n.cidTra = ot("CID_TRA");
    n.freCta = ot("FRE_CTA").isEmpty() ? QStringLiteral("1") : ot("FRE_CTA");
    n.quantidade = ov("QUANTIDADE");
    n.especie = ot("ESPECIE");
    n.marca = ot("MARCA");
    n.numero = ov("NUMERO");
    n.pesoLiquido = ov("PESO_LIQUIDO");
    n.pesoBruto = ov("PESO_BRUTO");
    n.nomCli = ot("NOM_CLI");

    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT i.*, m.NOM_MER, m.COD_BAR FROM ITENS_NOTA i LEFT JOIN MERCADORIAS m ON i.COD_MER = m.COD_RED "
                                   "WHERE i.NRO_VEN = :v AND i.COD_CLI = :c AND i.INTEGRADOR = :i ORDER BY i.CONTROL"),
                    chave);
    for (q.Open(); !q.Eof(); q.Next()) {
        const auto qt = [&q](const char* k) { return q.FieldByName(QLatin1String(k)).AsString().trimmed(); };
        const auto qv = [&q](const char* k) { return q.FieldByName(QLatin1String(k)).AsDecimal(); };
        ItemAlteravel i;
        i.control = q.FieldByName(QStringLiteral("CONTROL")).AsInteger();
        i.produto = q.FieldByName(QStringLiteral("COD_MER")).AsInteger();
        i.codBar = qt("COD_BAR");
        i.nome = qt("NOM_MER");
        i.adicao = q.FieldByName(QStringLiteral("NRO_ADICAO")).AsInteger();
        i.sequencia = q.FieldByName(QStringLiteral("NRO_SEQUENCIA")).AsInteger();
        i.quantidade = qv("QTD_MER");
        i.unitario = qv("VLR_UNI");
        i.subtotal = qv("SUB_TOT");
        i.cfop = qt("CFOP_ITEM");
        i.cst = qt("CST_ITEM");
        i.basePc = qv("BASE_PC");
        i.pCofins = qv("P_COFINS");
        i.vCofins = qv("VLR_COFINS");
        i.pPis = qv("P_PIS");
        i.vPis = qv("VLR_PIS");
        i.pII = qv("P_II");
        i.vII = qv("VLR_II");
        i.baseIpi = qv("BASE_IPI");
        i.pIpi = qv("P_IPI");
        i.vIpi = qv("VLR_IPI");
        i.baseIcms = qv("BASE_ICMS");
        i.pIcms = qv("P_ICMS");
        i.vIcms = qv("VLR_ICMS");
        i.despAdu = qv("VLR_DESP_ADU");
        i.frete = qv("VLR_FRETE");
        i.seguro = qv("VLR_SEGURO");
        n.itens << i;
    }
    return n;
}

Decimal somaTotalNota(const NotaAlteravel& n, const QString& formula)
{
    // The entry's formula over the edited sums; the ST totals are the stored ones.
    return somaValorTotal(n.totais, formula);
}

void recalcula(NotaAlteravel& n, const QString& formula)
{
    const auto soma = [](Decimal& total, const Decimal& v) { total = ArredondaCasas(2, total + v); };
    Decimal pro, base, icms, pis, cofins, frete, seguro, despesas, ipi, ii;
    for (const ItemAlteravel& i : n.itens) {
        soma(pro, i.subtotal);
        soma(base, i.baseIcms);
        soma(icms, i.vIcms);
        soma(pis, i.vPis);
        soma(cofins, i.vCofins);
        soma(frete, i.frete);
        soma(seguro, i.seguro);
        soma(despesas, i.despAdu);
        soma(ipi, i.vIpi);
        soma(ii, i.vII);
    }
    Totais& t = n.totais;
    t.vlrPro = pro;
    t.baseIcms = base;
    t.vlrIcms = icms;
    t.vlrFre = frete;
    t.vlrSeg = seguro;
    t.vlrIpi = ipi;
    t.vlrII = ii;
    t.vlrPis = pis;
    t.vlrCofins = cofins;
    t.vlrOut = despesas;
    t.vlrTot = somaTotalNota(n, formula);
}

vk::Gravacao gravaAlteracaoImportacao(const Contexto& ctx, const NotaAlteravel& n)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        const QVariantMap chave{{QStringLiteral("v"), n.nroVen}, {QStringLiteral("c"), n.cliente}, {QStringLiteral("i"), n.integrador}};
        const QString onde = QStringLiteral("NRO_VEN = :v AND COD_CLI = :c AND INTEGRADOR = :i");
        // What was not loaded is not saved over the invoice.
        if (n.nroVen <= 0 || api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), onde, chave, QStringLiteral("NRO_VEN")).isEmpty())
            return vk::Gravacao::falha(QString::fromUtf8("Nota fiscal não localizada"));
        const Totais& t = n.totais;
        atualiza(api, QStringLiteral("NOTA_FISCAL"),
                 {{"DATA_EMI", data(n.emissao)},
                  {"DATA_SAI", data(n.saida)},
                  {"HORA_SAI", n.horaSaida.trimmed().left(8)},
                  {"VLR_PRO", d(t.vlrPro)},
                  {"VLR_TOTAL", d(t.vlrTot)},
                  {"VLR_ICMS", d(t.vlrIcms)},
                  {"BASE_ICMS", d(t.baseIcms)},
                  {"VLR_IPI", d(t.vlrIpi)},
                  {"VLR_FRE", d(t.vlrFre)},
                  {"VLR_SEG", d(t.vlrSeg)},
                  {"VLR_SER", d(t.vlrSeg)}, // the insurance again, as the store writes it
                  {"VLR_OUT", d(t.vlrOut)},
                  {"VLR_DES", d(t.vlrDes)},
                  {"VLR_II", d(t.vlrII)},
                  {"VLR_COFINS", d(t.vlrCofins)},
                  {"VLR_PIS", d(t.vlrPis)},
                  {"NOME_RESP", codigoViaIntermediacao(n.via, n.intermediacao)},
                  {"COD_TRA", n.transportador},
                  {"NOM_TRA", n.nomTra.trimmed().left(50)},
                  {"NRO_DI", n.nroDi.trimmed()},
                  {"DATA_DI", data(n.dataDi)},
                  {"DATA_DESEMB", data(n.dataDesemb)},
                  {"LOCAL_DESEMB", n.localDesemb.trimmed()},
                  {"UF_DESEMB", n.ufDesemb.trimmed().toUpper()},
                  {"VLR_AFRMM", d(t.afrmm)}},
                 onde, chave);
        atualiza(api, QStringLiteral("OBSCORPONOTA"),
                 {{"OBS_GERAL", n.observacao},
                  {"COD_TRA", n.transportador},
                  {"NOM_TRA", n.nomTra.trimmed().left(50)},
                  {"END_TRA", n.endTra.trimmed().left(50)},
                  {"CID_TRA", n.cidTra.trimmed().left(40)},
                  {"UF_TRA", n.ufTra.trimmed().toUpper().left(2)},
                  {"FRE_CTA", n.freCta.trimmed().left(2)},
                  {"PLA_VEI", QString(n.plaVei).remove(QLatin1Char(' ')).toUpper().left(10)},
                  {"UF_VEI", n.ufVei.trimmed().toUpper().left(2)},
                  {"CNPJ_CPF_TRA", n.cnpjTra.trimmed().left(20)},
                  {"IE_TRA", n.ieTra.trimmed().left(20)},
                  {"MARCA", n.marca.trimmed().left(20)},
                  {"ESPECIE", n.especie.trimmed().left(20)},
                  {"QUANTIDADE", d(n.quantidade)},
                  {"NUMERO", d(n.numero)},
                  {"PESO_BRUTO", d(n.pesoBruto)},
                  {"PESO_LIQUIDO", d(n.pesoLiquido)}},
                 QStringLiteral("NRO_VEN = :v AND COD_CLI = :c"), {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("c"), n.cliente}});
        for (const ItemAlteravel& i : n.itens) {
            QVariantMap p = chave;
            p.insert(QStringLiteral("m"), i.produto);
            p.insert(QStringLiteral("k"), i.control);
            atualiza(api, QStringLiteral("ITENS_NOTA"),
                     {{"BASE_ICMS", d(i.baseIcms)},
                      {"VLR_ICMS", d(i.vIcms)},
                      {"P_ICMS", d(i.pIcms)},
                      {"BASE_IPI", d(i.baseIpi)},
                      {"P_IPI", d(i.pIpi)},
                      {"VLR_IPI", d(i.vIpi)},
                      {"P_II", d(i.pII)},
                      {"VLR_II", d(i.vII)},
                      {"VLR_UNI", d(i.unitario)},
                      {"SUB_TOT", d(i.subtotal)},
                      {"BASE_PC", d(i.basePc)},
                      {"P_COFINS", d(i.pCofins)},
                      {"VLR_COFINS", d(i.vCofins)},
                      {"P_PIS", d(i.pPis)},
                      {"VLR_PIS", d(i.vPis)},
                      {"VLR_DESP_ADU", d(i.despAdu)},
                      {"VLR_FRETE", d(i.frete)},
                      {"VLR_SEGURO", d(i.seguro)}},
                     onde + QStringLiteral(" AND COD_MER = :m AND CONTROL = :k"), p);
        }
        return op.commit();
    } catch (const vk::db::ValueRefused& e) {
        return vk::Gravacao::falha(e.message());
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
}

} // namespace vk::importacao
