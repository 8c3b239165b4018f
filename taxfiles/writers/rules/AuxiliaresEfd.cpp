/*
 * Turns numbers, dates and tax codes into the text the EFD registers take, and holds the rules
 * shared by the register writers. FtDc and casasSped meet in one rounding step. ConvCst_Icms
 * relies on situacaoIcms, and the three CFOP tests all end in cfopNaLista, which compares digits.
 * The freight state lives in a RateioNota that the caller keeps: "ACUMULA" loads a note's totals
 * before its items are shared out. Register lines pass through EscreveRegistro, so the block
 * counter that AbreBloco zeroes and FechaBloco reports stays in step with what was written.
 */
#include "AuxiliaresEfd.h"

#include <base/frmfuncvkq.h>
#include <platform/db/MemTable.h>

namespace vk::efd {

QString vlr_sped(const vk::Decimal& valor)
{
    return FloatParaTextoVirgula(valor);
}

// The digits are read as one whole number and the scale is put back afterwards. "0,075" with mask
// "00" has three characters after its last mark, so 75 at scale 3 is 0.075 and the result is
// "0,08". A lone point counts as a decimal mark too: "1.234" gives "1,23".
QString FtDc(const QString& texto, const QString& mascara)
{
    const QString t = texto.trimmed();
    const qsizetype marca = std::max(t.lastIndexOf(QLatin1Char(',')), t.lastIndexOf(QLatin1Char('.')));
    const int escala = marca < 0 ? 0 : int(t.size() - marca - 1);
    QString digitos = SoNumeros(t);
    // Leading zeros carry nothing and would only crowd out the digits the amount can hold.
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    // Text without a digit counts as zero instead of reaching the parser empty.
    const vk::Decimal inteiro = vk::Decimal::parse(digitos.isEmpty() ? QStringLiteral("0") : digitos);
    const vk::Decimal numero =
        escala > 0 ? vk::Decimal::fromUnits(inteiro.units(), std::min(escala, vk::Decimal::kMaxScale)) : inteiro;
    // Only the length of the mask matters, not its characters.
    return casasSped(numero, int(mascara.size()));
}

QString casasSped(const vk::Decimal& valor, int casas)
{
    return ArredondaCasas(casas, valor.abs()).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// Commas become points but no thousands mark is removed, so "1.234,5" would reach the parser as
// "1.234.5". Pass text as the registers write it.
vk::Decimal flt(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return vk::Decimal(0);
    return vk::Decimal::parse(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

QString Sp(const QString& chave, const QString& valor, const QString& trailer, int largura)
{
    const QString v = largura > 0 ? vk::sped::EscritorEfd::cp(valor, largura) : valor;
    return chave.toUpper() + QStringLiteral(" = ") + v + trailer;
}

QString ExtraiCodigoLinha(const QString& linha, int n, QChar separador)
{
    if (n <= 0)
        return QString();
    // Whatever stands before the first separator is dropped, which makes the register code field
    // 1. A line without a separator is itself field 1.
    const qsizetype primeiro = linha.indexOf(separador);
    QString resto = primeiro < 0 ? linha : linha.mid(primeiro + 1);
    QString campo;
    for (int i = 0; i < n; ++i) {
        // Tested before each step, so asking past the last field gives empty text and not the last
        // field again. An empty field in the middle still counts: in "|A||B|" field 3 is "B".
        if (resto.isEmpty())
            return QString();
        const qsizetype p = resto.indexOf(separador);
        campo = p < 0 ? resto : resto.left(p);
        resto = p < 0 ? QString() : resto.mid(p + 1);
    }
    return campo;
}

// "0500" gives "060" and "0400" gives "040", both keeping the origin digit, while "0101" gives
// "101" without it.
QString ConvCst_Icms(const QString& cst)
{
    if (cst.size() < 4)
        return cst;
    const int n = situacaoIcms(cst);
    const QString origem = cst.left(1);
    // A CSOSN is written as the Guia's Tabela B gives it (101 is taxed by the Simples Nacional,
    // never a full-rate 000 without a base).
    switch (n) {
    case 500:
        return origem + QStringLiteral("60");
    case 101:
    case 102:
    case 103:
    case 201:
    case 202:
    case 203:
    case 900:
        return QString::number(n);
    default:
        return origem + QStringLiteral("40");
    }
}

// Marks within the first five characters are ignored, so "0.101" also gives 101. Fewer than two
// digits leave no situation after the origin, and the result is 0.
int situacaoIcms(const QString& cst)
{
    // The situation is the number after the origin digit.
    const QString digitos = SoNumeros(cst.left(5));
    return digitos.size() > 1 ? digitos.mid(1).toInt() : 0;
}

bool cfopNaLista(const QString& cfop, const QStringList& lista)
{
    const QString d = SoNumeros(cfop);
    // Without this test an empty CFOP would match a memo line that holds no digits.
    if (d.isEmpty())
        return false;
    for (const QString& linha : lista)
        if (SoNumeros(linha) == d)
            return true;
    return false;
}

// Built once, on the first call, and shared from then on. The trailing blank in one entry does no
// harm because cfopNaLista compares digits only.
const QStringList& ListasCfop::memoCfopCreditoPC()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const char* c : {"1102", "1113", "1117", "1118", "1121", "1251", "1403", "1652", "2102", "2113", "2117", "2118",
                              "2121", "2251", "2403", "2652", "3102 ", "3251", "3652", "1101", "1111", "1116", "1120", "1122",
                              "1126", "1128", "1401", "1407", "1556", "1651", "1653", "2101", "2111", "2116", "2120", "2122",
                              "2126", "2128", "2401", "2407", "2556", "2651", "2653", "3101", "3126", "3128", "3556", "3651",
                              "3653", "1124", "1125", "1933", "2124", "2125", "2933", "1201", "1202", "1203", "1204", "1410",
                              "1411", "1660", "1661", "1662", "2201", "2202", "2410", "2411", "2660", "2661", "2662", "1922",
                              "2922"})
            l << QLatin1String(c);
        return l;
    }();
    return lista;
}

bool ListasCfop::cfop_da_direito_a_Credito(const QString& cfop) const
{
    return cfopNaLista(cfop, memoCfopCreditoPC()) || cfopNaLista(cfop, memoCfopExcecaoPC);
}

bool ListasCfop::cfop_com_exlusao_BC_C190(const QString& cfop) const
{
    return cfopNaLista(cfop, s_p_c_ExcluiBC_C190);
}

bool ListasCfop::cfop_Nao_gera_PC(const QString& cfop) const
{
    return cfopNaLista(cfop, s_p_c_Nao_gera_PC);
}

// A code outside 1 to 998 is refused unless it is -100. In that case the item code must be a whole
// number found in tblB_0200, and its own nature must lie in the same range.
bool testaNaturezaDeReceita(bool execucaoPC, int cst, const QString& codItem, int codNatRec,
                            vk::db::MemTable& tblB_0200)
{
    if (!execucaoPC || (cst != 4 && cst != 5))
        return true;
    if (codNatRec >= 1 && codNatRec <= 998)
        return true;
    if (codNatRec != -100)
        return false;
    bool ok = false;
    const qint64 codigo = codItem.trimmed().toLongLong(&ok);
    if (!ok || !tblB_0200.Locate(QStringLiteral("cod_item"), {codigo}))
        return false;
    const int proprio = tblB_0200.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger();
    return proprio > 0 && proprio < 999;
}

// Call "ACUMULA" once per note, set ItensRestantes afterwards if the count is known, then call a
// calculating mode once per item. "ACUMULA" does not touch ItensRestantes.
void Rateio_de_frete(RateioNota& r, const QString& modo, const vk::db::MemTable& c100,
                     const vk::db::MemTable& c170, bool icmsRateioDespesas)
{
    auto valor = [](const vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsDecimal(); };
    if (modo == QLatin1String("ACUMULA")) {
        r.VlMerc = valor(c100, "vl_merc");
        r.VlFrete = r.SaldoFrete = valor(c100, "vl_frt");
        r.VlSeguro = r.SaldoSeguro = valor(c100, "vl_seg");
        r.VlOutras = r.SaldoOutras = valor(c100, "vl_out_da");
        r.VlDesconto = r.SaldoDesconto = valor(c100, "vl_desc");
        return;
    }
    const bool calcula = modo == QLatin1String("CALCULA");
    if (!calcula && modo != QLatin1String("PC_CALCULA"))
        return;
    r.VlItem = valor(c170, "vl_item");
    r.Fator = DivisaoSegura(r.VlItem, r.VlMerc, 6);
    // Read before the counter steps down. The counter stops at 0, which also stands for an unknown
    // count, so no item is then treated as the last.
    const bool ultimo = r.ItensRestantes == 1;
    if (r.ItensRestantes > 0) --r.ItensRestantes;
    // Freight 10.00 over three items of 100.00 in a note of 300.00 has factor 0.333333. The first
    // two take 3.33 each, and the last, when the count was set to 3, takes the 3.34 left in the
    // balance.
    auto parte = [&](const vk::Decimal& total, vk::Decimal& saldo) {
        const vk::Decimal p = ultimo ? saldo : ArredondaCasas(2, total * r.Fator);
        saldo = ArredondaCasas(2, saldo - p);
        return p;
    };
    r.FreteItem = parte(r.VlFrete, r.SaldoFrete);
    r.SeguroItem = parte(r.VlSeguro, r.SaldoSeguro);
    r.OutrasItem = parte(r.VlOutras, r.SaldoOutras);
    r.DescontoItem = parte(r.VlDesconto, r.SaldoDesconto);
    // Cleared for each item, so a rate or base from the item before cannot stay in the state.
    r.AliqIcmsDespesas = r.BaseIcmsDespesas = r.IcmsDespesas = vk::Decimal(0);
    const vk::Decimal despesas = r.FreteItem + r.SeguroItem + r.OutrasItem;
    if (!calcula) {
        r.BaseIcmsDespesas = ArredondaCasas(2, despesas);
        return;
    }
    const vk::Decimal aliq = valor(c100, "aliq_icms_not");
    if (aliq > 0 && icmsRateioDespesas) {
        r.AliqIcmsDespesas = aliq;
        r.BaseIcmsDespesas = ArredondaCasas(2, despesas);
        r.IcmsDespesas = ArredondaCasas(2, PorCento(r.BaseIcmsDespesas, aliq));
        // A base of 0.02 at 18 % rounds to 0.00 of tax; rate and base are then cleared as well, so
        // the three values are either all filled or all zero.
        if (r.IcmsDespesas <= 0)
            r.AliqIcmsDespesas = r.BaseIcmsDespesas = r.IcmsDespesas = vk::Decimal(0);
    }
}

// Changes the index order of tblBombas and leaves its cursor on the row found, so a caller walking
// that set must keep its own position.
QString BuscaCodigoCombustivel(vk::db::MemTable& tblBombas, const QString& codItem)
{
    tblBombas.setIndexFieldNames(QStringLiteral("cod_item"));
    if (!tblBombas.Locate(QStringLiteral("cod_item"), {codItem}))
        return QString();
    return tblBombas.FieldByName(QStringLiteral("cod_comb")).AsString();
}

QString Busca_Cli_For_UF(vk::db::MemTable& tblB_0150, const QString& codPart)
{
    if (!tblB_0150.Locate(QStringLiteral("cod_part"), {codPart}))
        return QString();
    return tblB_0150.FieldByName(QStringLiteral("uf")).AsString();
}

namespace {
struct Vigencia {
    int ano, mes;
    const char* versao;
};
} // namespace

// The loop does not stop at the first match: the last row whose month has begun wins, so the rows
// must stay in ascending order. A period starting in June 2012 gives "005", one starting in July
// 2012 gives "006".
QString versaoFiscalVigente(const QDate& inicio)
{
    // The official table of layout versions, by the first month each applies to.
    static const Vigencia tabela[] = {
        {2009, 1, "002"}, {2010, 1, "003"}, {2011, 1, "004"}, {2012, 1, "005"}, {2012, 7, "006"},
        {2013, 1, "007"}, {2014, 1, "008"}, {2015, 1, "009"}, {2016, 1, "010"}, {2017, 1, "011"},
        {2018, 1, "012"}, {2019, 1, "013"}, {2020, 1, "014"}, {2021, 1, "015"}, {2022, 1, "016"},
        {2023, 1, "017"}, {2024, 1, "018"}, {2025, 1, "019"}, {2026, 1, "020"},
    };
    QString v;
    for (const Vigencia& t : tabela)
        if (inicio >= QDate(t.ano, t.mes, 1))
            v = QLatin1String(t.versao);
    return v;
}

QString versaoContribuicoesVigente(const QDate& inicio)
{
    // The Guia's table of layout versions, by the first month of the facts each applies to: 003
    // from July 2012, 005 (M210/M610 with the base adjustments) from 2019, 006 (C500 with the
    // electronic key) from 2020. Between 2012 and 2018 the table moved more than once; a period
    // there keeps the version stored in the settings (empty here).
    static const Vigencia tabela[] = {{2019, 1, "005"}, {2020, 1, "006"}};
    // Stays empty when the period starts before the first row, which tells the caller that the
    // table has no answer.
    QString v;
    for (const Vigencia& t : tabela)
        if (inicio >= QDate(t.ano, t.mes, 1))
            v = QLatin1String(t.versao);
    return v;
}

} // namespace vk::efd

namespace vk::efd {

// The counter steps once per call, so one call must stand for exactly one line. The separator
// after the joined fields closes the last one.
void EscreveRegistro(vk::sped::EscritorEfd& e, const QString& bloco, const QString& registro, const QStringList& campos)
{
    const QString s = e.Separador;
    e.EscreveLinha(e.ContaBloco(registro) + s + campos.join(s) + s);
    ++e.contador(bloco);
}

// Zeroes the counter first, so the opening line counts as 1 and anything counted earlier under
// this block is lost.
void AbreBloco(vk::sped::EscritorEfd& e, const QString& bloco, bool comDados)
{
    e.contador(bloco) = 0;
    EscreveRegistro(e, bloco, bloco + QStringLiteral("001"), {comDados ? QStringLiteral("0") : QStringLiteral("1")});
}

void FechaBloco(vk::sped::EscritorEfd& e, const QString& bloco)
{
    // The 1 added is this closing line, which is not counted until it has been written: after 9
    // lines the field says 10.
    EscreveRegistro(e, bloco, bloco + QStringLiteral("990"), {QString::number(e.contador(bloco) + 1)});
}

QString dataSped(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("ddMMyyyy")) : QString();
}

} // namespace vk::efd
