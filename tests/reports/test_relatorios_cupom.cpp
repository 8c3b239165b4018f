// The coupon sales report on a small shop: two desks, three days across the turn of the year and
// one in December 2026, a dozen coupons of every kind. The filters are compared with queries the
// test writes with literal values; the conference, totals and cancelled-NFC-e pages with lines
// written by hand from their layouts; every total with a sum the test makes in SQL; the sheets
// read back cell by cell; the window's bad input refused naming its filter.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaVendasCupom.h>
#include <reports/sales/RelatoriosCupom.h>

#include <platform/db/Query.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Lines shown as text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;
using vk::Decimal;

namespace {

// The day handed to the reports that the tests call directly, so that nothing they print depends
// on the clock of the machine. It lies after the last coupon, dated 15/12/2026.
const QDate kHoje(2027, 1, 10);

// One row of CUPOM_FISCAL. The amounts are kept as text, so 5.5 or 7.25 is bound exactly as
// written and never goes through a double. The hour is parsed as HH:mm. A new coupon changes many
// expected sums below, since several tests run without any filter.
struct DadosCupom {
    int numero, caixa;
    QDate data;
    const char* hora;
    int cliente;
    const char* nome;
    const char* forma;
    const char* forma2;
    const char* pag2;
    const char* produtos;
    const char* total;
    const char* acrescimo;
    const char* desconto;
    const char* frete;
    const char* credito;
    const char* troco;
    const char* tipo;
    const char* modelo;
    const char* baixa;
    const char* pendente;
    const char* placa;
    int empresa;
};

// d1 to d3 are consecutive days across the turn of the year. d4 falls in the same month as d1 but
// a year later, so a report that closed months on the month number alone would be caught.
const QDate d1(2025, 12, 31), d2(2026, 1, 1), d3(2026, 1, 2), d4(2026, 12, 15);

// n, cx, date, hour, customer, name, form, form 2, amount 2, products, total, surcharge, discount, freight, credit, donated,
// kind, document, stock, delivery, plate, company
const DadosCupom kCupons[] = {
    {1, 1, d1, "09:15", 0, "", "DINHEIRO", "CHEQUE", "20", "50", "50", "0", "0", "0", "0", "0", "V", "MFD", "T", "", "", 1},
    {2, 1, d1, "09:50", 10, "MARIA SILVA", "Cartao Credito", "", "0", "100", "100", "0", "0", "0", "0", "0", "V", "NFC-E", "T", "", "ABC1234", 1},
    {3, 1, d1, "14:05", 11, "JOAO PEREIRA", "Cartao Debito", "", "0", "30", "32", "2", "1", "0", "0", "0", "P", "MFD", "T", "", "ABD9", 1},
    {4, 2, d2, "10:00", 10, "MARIA SILVA", "CARTAO", "", "0", "20", "25", "0", "0", "5", "0", "0", "OS", "MAT", "T", "", "", 1},
    {5, 2, d2, "11:30", 0, "", "DINHEIRO", "", "0", "40", "40", "0", "0", "0", "10", "0", "V", "NFC-E", "F", "", "", 1},
    {6, 1, d2, "11:45", 12, "ANA COSTA", "Vale", "", "0", "15", "15", "0", "0", "0", "0", "0.5", "P", "MFD", "T", "", "", 1},
    {7, 1, d3, "09:10", 11, "JOAO PEREIRA", "DINHEIRO", "", "0", "10", "10", "0", "0", "0", "0", "0", "V", "MFD", "T", "T", "", 1},
    {7, 2, d3, "09:20", 10, "MARIA SILVA", "CHEQUE", "", "0", "12", "12", "0", "0", "0", "0", "0", "V", "MFD", "T", "E", "", 1},
    {9, 2, d3, "16:00", 0, "", "PIX", "", "0", "78", "78", "0", "0", "0", "0", "0", "V", "NFC-E", "T", "", "", 1},
    {10, 1, d4, "10:00", 10, "MARIA SILVA", "dinheiro", "", "0", "60", "60", "0", "0", "0", "0", "0", "V", "MFD", "T", "", "O'X9", 1},
    {11, 1, d4, "10:30", 0, "", "Cheque Pre", "", "0", "5.5", "5.5", "0", "0", "0", "0", "0", "V", "MAT", "T", "", "10%A", 0},
    {12, 2, d4, "18:00", 12, "ANA COSTA", "Ticket", "", "0", "7.25", "7.25", "0", "0", "0", "0", "0", "V", "NFC-E", "T", "", "", 5},
};

// A text as the printer text carries it: accents and other marks dropped ("º" is "o").
QString asc(const QString& t)
{
    QString r;
    // The compatibility decomposition splits "ã" into "a" and a combining tilde, and the category
    // test then drops the tilde. What still lies above 0x7F after that becomes "?". Expected texts
    // can thus be written with their accents and passed through here before they are compared with
    // a printed line.
    for (QChar c : t.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.unicode() < 0x80 ? c : QLatin1Char('?');
    return r;
}

// The rule line of the printed page, as wide as the layout: 135 columns in the conference with
// items and in the totals, 160 in the cancelled NFC-e.
QString regua(int largura)
{
    return QString(largura, QLatin1Char('-'));
}

// Writes the shop into the databases and turns a report call into lines a test can compare. The
// direct reports read through the Mrg pair that retrato() connects, while chaves() reads through
// the plain pair. The rows therefore have to be written before a report is asked for, which is why
// the tests begin with loja().
class CupomTest : public RelatoriosFixture {
protected:
    void loja()
    {
        // Every coupon gets salesperson 3. That is the "/003" after the desk in the expected
        // lines, and it makes the "salesperson" filter case match the whole table.
        for (const DadosCupom& c : kCupons)
            sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, COD_VEN, NOM_CLI, FORMA_PAG, FORMA_PAG2, "
                               "VLR_PAG2, VLR_PRO, SUB_TOT, VLR_ACR, VLR_DES, VLR_FRETE, VLR_CRE_USADO, VLR_TROCO_AMIGO, TIP_VEN, MODELO_ECF, "
                               "BAIXA_ESTOQUE, ENTREGA_PENDENTE, PLA_VEI, COD_EMP) VALUES (:n, :cx, :d, :h, :cli, 3, :nome, :f, :f2, :p2, :pro, "
                               ":tot, :acr, :des, :fre, :cre, :tro, :tip, :mod, :bx, :pend, :placa, :emp)"),
                {{"n", c.numero},
                 {"cx", c.caixa},
                 {"d", c.data},
                 {"h", QTime::fromString(QLatin1String(c.hora), QStringLiteral("HH:mm"))},
                 {"cli", c.cliente},
                 {"nome", QLatin1String(c.nome)},
                 {"f", QLatin1String(c.forma)},
                 {"f2", QLatin1String(c.forma2)},
                 {"p2", QLatin1String(c.pag2)},
                 {"pro", QLatin1String(c.produtos)},
                 {"tot", QLatin1String(c.total)},
                 {"acr", QLatin1String(c.acrescimo)},
                 {"des", QLatin1String(c.desconto)},
                 {"fre", QLatin1String(c.frete)},
                 {"cre", QLatin1String(c.credito)},
                 {"tro", QLatin1String(c.troco)},
                 {"tip", QLatin1String(c.tipo)},
                 {"mod", QLatin1String(c.modelo)},
                 {"bx", QLatin1String(c.baixa)},
                 {"pend", QLatin1String(c.pendente)},
                 {"placa", QLatin1String(c.placa)},
                 {"emp", c.empresa}});
        // Two products are enough: 501 has a short description and 502 a long one, which together
        // with a long grid text forces the line break checked in the conference with items.
        produto(501, "ARROZ TIPO 1 5KG", "7891000100103");
        produto(502, "CAMISETA GOLA V ALGODAO PENTEADO", "7891000200207");
        // The reference is derived from the code, so product 501 prints REF-501.
        sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'UN', REF_MER = 'REF-' || COD_RED"));
        // Only coupon 1 and the two coupons numbered 7 have items. Their subtotals add up to the
        // coupons' product values: 35 + 15 = 50, then 10, then 12. The quantities 2 + 1 + 0.5 +
        // 0.6 give the 4,1 expected later. The last argument is the pending quantity, 0.5 on desk
        // 1.
        item(1, 1, d1, 501, "2", "17.5", "35", "");
        item(1, 1, d1, 502, "1", "15", "15", "AZUL MARINHO TAMANHO EXTRA GG");
        item(7, 1, d3, 501, "0.5", "20", "10", "", "0.5");
        item(7, 2, d3, 501, "0.6", "20", "12", "", "0");
        grava();
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
        rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'ATACADO')"));
        // Customers 10 and 12 are in category 1 and customer 11 in category 2. A test with
        // category 2 therefore keeps just coupon 3 and coupon 7 of desk 1. Customer 0, the coupon
        // without a customer, gets no row here.
        for (const auto& [codigo, nome, cat] : {std::tuple{10, "MARIA SILVA", 1}, {11, "JOAO PEREIRA", 2}, {12, "ANA COSTA", 1}})
            rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CATEGORIA) VALUES (:c, :n, :k)"),
                {{"c", codigo}, {"n", QLatin1String(nome)}, {"k", cat}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Adds one item to a coupon, which is identified by number, desk and date together, because a
    // number can repeat on another desk.
    void item(int cupom, int cx, const QDate& d, int codigo, const char* qtd, const char* uni, const char* sub, const char* grade,
              const char* pendente = "0")
    {
        // NRO_TAB is fixed at 1, which gives the "Tab: 1" at the end of the item lines. COMPL_ADC
        // always holds a text that no expected line shows, so printing it without being asked
        // would break the exact comparisons.
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, GRADE, QTD_PEND, NRO_TAB, "
                           "COMPL_ADC) VALUES (:n, :cx, :d, :c, :q, :u, :s, :g, :p, 1, 'EMBALAGEM PAPEL')"),
            {{"n", cupom}, {"cx", cx}, {"d", d}, {"c", codigo}, {"q", QLatin1String(qtd)}, {"u", QLatin1String(uni)},
             {"s", QLatin1String(sub)}, {"g", QLatin1String(grade)}, {"p", QLatin1String(pendente)}});
    }
    Base retrato()
    {
        // The connection is made before the pair is handed out, and again on each call, so a
        // caller never takes the Mrg pair unconnected.
        conectaRelatorios();
        return {aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
    }
    QList<QStringList> conferencia(Conferencia c, const OpcoesCupom& o, const TesteCategoria& t = {})
    {
        // The connection is made outside the captured call. The Molde lives inside the lambda, so
        // it is destroyed before paginas() gets control back.
        const Base b = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeConferencia(m, b, c, o, t, kHoje);
        });
    }
    QList<QStringList> totais(Totalizador t, const OpcoesCupom& o, QList<HoraValor>* tabela = nullptr)
    {
        const Base b = retrato();
        // The pages take up the return value, so the per-hour table comes out through the pointer,
        // and a null pointer drops it. The category test passed here is an empty one; a test that
        // needs a category has to call imprimeTotais() itself.
        return paginas([&] {
            Molde m(rdp, nullptr);
            const auto h = imprimeTotais(&m, b, t, o, {}, kHoje);
            if (tabela)
                *tabela = h;
        });
    }
    static QStringList corpo(const QList<QStringList>& paginas) { return corpoRelatorio(paginas); }
    static OpcoesCupom periodo(const QDate& de, const QDate& ate)
    {
        // The dates select the coupons, while the text is only what gets printed. Building both
        // from the same two dates keeps them in agreement: periodo(d1, d1) prints "Periodo de:
        // 31/12/2025 a 31/12/2025".
        OpcoesCupom o;
        o.filtro.datas = std::pair{de, ate};
        o.periodo = QStringLiteral("Periodo de: ") + data(de) + QStringLiteral(" a ") + data(ate);
        return o;
    }
    // The unqualified valor() here is the one that runs a query. The function of the same name
    // that formats an amount has to be written vk::relatorios::valor inside the tests. Parsing the
    // text into a Decimal keeps the comparison exact.
    Decimal somaSql(const QString& consulta) { return Decimal::parse(valor(consulta).toString()); }
    // The coupons a query lists, as "number/desk", in its order.
    QStringList chaves(const ConsultaRelatorio& c)
    {
        QStringList r;
        // Walks the coupons with the same ConsultaRelatorio the filter builds, but without
        // printing, so a wrong filter shows up apart from any layout problem. The desk is part of
        // the key because number 7 exists on both desks.
        percorreCupons(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo, c,
                       [&](const Cupom& x) { r << QStringLiteral("%1/%2").arg(x.numero).arg(x.caixa); });
        return r;
    }
};

} // namespace

// ---- the filters ----

TEST_F(CupomTest, EachFilterListsWhatAQueryWithItsLiteralValuesLists)
{
    loja();
    // Each case sets its filter in a lambda and states the same condition as literal SQL in
    // "onde"; the name only labels a failure. Codes are compared as numbers, so the literal 05
    // finds company 5, which is coupon 12, and company 0 finds coupon 11.
    const struct {
        const char* nome;
        std::function<void(FiltroCupons&)> filtro;
        const char* onde;
    } casos[] = {
        {"none", [](FiltroCupons&) {}, "1=1"},
        {"numbers", [](FiltroCupons& f) { f.numeros = std::pair{2, 7}; }, "NRO_CUPOM between 2 and 7"},
        {"desk", [](FiltroCupons& f) { f.caixa = 2; }, "NRO_CX = 2"},
        {"company empty is 0", [](FiltroCupons& f) { f.empresa = 0; }, "COD_EMP = 0"},
        {"company 05", [](FiltroCupons& f) { f.empresa = 5; }, "COD_EMP = 05"},
        {"customer", [](FiltroCupons& f) { f.cliente = 10; }, "COD_CLI = 10"},
        {"no customer", [](FiltroCupons& f) { f.semCliente = true; }, "COD_CLI = 0"},
        {"salesperson", [](FiltroCupons& f) { f.vendedor = 3; }, "COD_VEN = 3"},
        {"dates", [](FiltroCupons& f) { f.datas = std::pair{d1, d2}; }, "DATA_CUPOM between '2025-12-31' and '2026-01-01'"},
        {"hours", [](FiltroCupons& f) { f.horas = std::pair{QTime(9, 0), QTime(10, 0)}; }, "HORA between '09:00' and '10:00'"},
        {"cash", [](FiltroCupons& f) { f.tipoVenda = 0; }, "TIP_VEN = 'V'"},
        {"credit", [](FiltroCupons& f) { f.tipoVenda = 1; }, "TIP_VEN = 'P'"},
        {"service order", [](FiltroCupons& f) { f.tipoVenda = 2; }, "TIP_VEN = 'OS'"},
        {"NFC-e", [](FiltroCupons& f) { f.modelo = modeloDoTipoDocumento(QStringLiteral("NFC-e")); }, "MODELO_ECF = 'NFC-E'"},
        {"Vendas", [](FiltroCupons& f) { f.modelo = modeloDoTipoDocumento(QStringLiteral("Vendas")); }, "MODELO_ECF = 'MAT'"},
        {"not posted", [](FiltroCupons& f) { f.faturados = false; }, "BAIXA_ESTOQUE = 'F'"},
        {"posted", [](FiltroCupons& f) { f.faturados = true; }, "BAIXA_ESTOQUE = 'T'"},
        {"plate AB", [](FiltroCupons& f) { f.placa = QStringLiteral("AB"); }, "PLA_VEI like 'AB%'"},
        {"plate with a quote", [](FiltroCupons& f) { f.placa = QStringLiteral("O'X"); }, "PLA_VEI like 'O''X%'"},
        {"plate with a percent", [](FiltroCupons& f) { f.placa = QStringLiteral("10%"); }, "PLA_VEI like '10\\%%' escape '\\'"},
        {"with a plate", [](FiltroCupons& f) { f.comPlaca = true; }, "PLA_VEI <> ''"},
        {"Dinheiro", [](FiltroCupons& f) { f.forma = QStringLiteral("Dinheiro"); }, "upper(FORMA_PAG) = 'DINHEIRO'"},
        {"Cartao takes every card", [](FiltroCupons& f) { f.forma = QStringLiteral("Cartao"); }, "upper(FORMA_PAG) like '%CARTAO%'"},
        {"Cheque with the second form",
         [](FiltroCupons& f) {
             // With the second form on, coupon 1 joins the list, because it is cash with 20 in
             // CHEQUE; without it only coupon 7 of desk 2 is left. "Cheque Pre" on coupon 11
             // matches neither case, since the form is compared whole and not as a prefix.
             f.forma = QStringLiteral("Cheque");
             f.segundaForma = true;
         },
         "(upper(FORMA_PAG) = 'CHEQUE' or (upper(FORMA_PAG2) = 'CHEQUE' and VLR_PAG2 > 0))"},
        {"Cheque without it", [](FiltroCupons& f) { f.forma = QStringLiteral("Cheque"); }, "upper(FORMA_PAG) = 'CHEQUE'"},
    };
    for (const auto& c : casos) {
        // A fresh filter for each case, so that no condition is carried over from the one before.
        FiltroCupons f;
        c.filtro(f);
        f.ordem = OrdemCupons::Numero;
        // The condition NRO_CUPOM > 0 drops none of the coupons in kCupons, whose numbers are all
        // above zero; what narrows the list is the literal condition of the case.
        const QStringList esperado =
            linhas(QStringLiteral("select NRO_CUPOM || '/' || NRO_CX from CUPOM_FISCAL where NRO_CUPOM > 0 and ") + QLatin1String(c.onde));
        QStringList listado = chaves(consultaCupons(f));
        QStringList ordenado = esperado;
        // Both lists are sorted as text, so "10/1" comes before "2/1". Only which coupons are
        // listed is compared here; the order has a check of its own below.
        ordenado.sort();
        listado.sort();
        EXPECT_EQ(listado, ordenado) << c.nome;
        // Two empty lists would be equal, so a case whose literal condition matches no coupon has
        // to fail instead of passing unnoticed.
        EXPECT_FALSE(esperado.isEmpty()) << c.nome;
    }
    // The order "Nome do cliente" sorts by the name stored on the coupon.
    FiltroCupons f;
    // By number the answer would be 2/1 and then 3/1. JOAO PEREIRA on coupon 3 comes before MARIA
    // SILVA on coupon 2, so only the order by name gives this result.
    f.ordem = OrdemCupons::NomeCliente;
    f.numeros = std::pair{2, 3};
    EXPECT_EQ(chaves(consultaCupons(f)), (QStringList{"3/1", "2/1"}));
    // The category test reads its customers once: category 1 keeps 10 and 12, never a coupon without customer.
    const TesteCategoria t(receber->dtbReceber, &receber->ibtReceber, 1);
    EXPECT_TRUE(t.passa(10));
    EXPECT_TRUE(t.passa(12));
    EXPECT_FALSE(t.passa(11));
    EXPECT_FALSE(t.passa(0));
    // Category 0: a customer not in the register has category 0.
    const TesteCategoria zero(receber->dtbReceber, &receber->ibtReceber, 0);
    EXPECT_TRUE(zero.passa(99));
    EXPECT_FALSE(zero.passa(10));
    // Customer 0 is not in the register either, yet it fails where 99 passes: a coupon without a
    // customer belongs to no category, not even category 0.
    EXPECT_FALSE(zero.passa(0));
}

// ---- the conferences ----

TEST_F(CupomTest, TheConferenceListsEachCouponInItsColumnsAndTotalsThemAgainstTheSqlSum)
{
    loja();
    const auto p = conferencia(Conferencia::Cupons, periodo(d1, d1));
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].value(5), Linha().e(1, "Periodo de: 31/12/2025 a 31/12/2025").texto());
    // In a Linha, e() starts a text at its column and d() ends it there, so d(11, "01") and e(12,
    // "/003") join into "01/003". The column titles are at index 6 because the period takes index
    // 5; the donation report further down, run without a period, is read at index 5.
    EXPECT_EQ(p[0].value(6), Linha()
                                 .e(1, "Cupom")
                                 .e(10, "Cx/Ven")
                                 .e(19, asc(QString::fromUtf8("Emissão")))
                                 .e(33, "Cliente")
                                 .e(68, "Forma pagamento")
                                 .d(98, "Valor produtos")
                                 .e(100, "Placa")
                                 .d(123, asc(QString::fromUtf8("Acrés./desc.")))
                                 .d(135, "Valor total")
                                 .texto());
    const Decimal total = somaSql(QStringLiteral("select sum(SUB_TOT) from CUPOM_FISCAL where DATA_CUPOM = '2025-12-31'"));
    // Three coupons and the two closing lines, with nothing else allowed between them. Coupon 3
    // has a surcharge of 2 and a discount of 1, and the column shows "2,00 A". The average is
    // taken on the total and not on the products: 182 / 3 = 60,67.
    EXPECT_EQ(corpo(p), (QStringList{
                            Linha().e(1, "1").d(11, "01").e(12, "/003").e(19, "31/12/2025").d(34, "0").e(68, "DINHEIRO").d(98, "50,00").d(123, " ").d(135, "50,00"),
                            Linha().e(1, "2").d(11, "01").e(12, "/003").e(19, "31/12/2025").d(34, "10").e(36, "MARIA SILVA").e(68, "Cartao Credito")
                                .d(98, "100,00").e(100, "ABC1234").d(135, "100,00"),
                            Linha().e(1, "3").d(11, "01").e(12, "/003").e(19, "31/12/2025").d(34, "11").e(36, "JOAO PEREIRA").e(68, "Cartao Debito")
                                .d(98, "30,00").e(100, "ABD9").d(123, "2,00 A").d(135, "32,00"),
                            Linha().d(45, asc(QString::fromUtf8("Total de conferência:"))).d(98, "180,00").d(135, vk::relatorios::valor(total)),
                            Linha().d(45, asc(QString::fromUtf8("Ticket venda média:"))).d(98, asc(QString::fromUtf8("Nº de vendas: 3     /     Média: 60,67"))),
                        }));
    // The total line above was built from the SQL sum, so this pins the sum itself: 50 + 100 + 32.
    EXPECT_EQ(vk::relatorios::valor(total), QStringLiteral("182,00"));

    // 100.00 over three coupons: 33,33; an empty period prints zeros.
    const auto cem = conferencia(Conferencia::Cupons, periodo(d3, d3));
    EXPECT_TRUE(corpo(cem).contains(Linha().d(45, asc(QString::fromUtf8("Ticket venda média:"))).d(98, asc(QString::fromUtf8("Nº de vendas: 3     /     Média: 33,33"))).texto()));
    // No coupon is dated June 2026, so the average would have a count of 0 to divide by. Both
    // closing lines must still be printed.
    const auto vazio = conferencia(Conferencia::Cupons, periodo(QDate(2026, 6, 1), QDate(2026, 6, 30)));
    EXPECT_EQ(corpo(vazio), (QStringList{Linha().d(45, asc(QString::fromUtf8("Total de conferência:"))).d(98, "0,00").d(135, "0,00"),
                                          Linha().d(45, asc(QString::fromUtf8("Ticket venda média:"))).d(98, asc(QString::fromUtf8("Nº de vendas: 0     /     Média: 0,00")))}));
}

TEST_F(CupomTest, FreightDonationAndCreditConferencesListTheirCouponsAndTotals)
{
    loja();
    // Coupon 4 is the only one with freight, which leaves one coupon line and the two closing
    // lines. Default options set no period and no number range, so the whole table is searched.
    const auto frete = corpo(conferencia(Conferencia::Frete, {}));
    ASSERT_EQ(frete.size(), 3);
    EXPECT_EQ(frete[0], Linha().e(1, "4").d(11, "02").e(12, "/003").e(19, "01/01/2026").d(34, "10").e(36, "MARIA SILVA").e(68, "CARTAO")
                            .d(98, "20,00").d(110, "5,00").d(123, " ").d(135, "25,00").texto());
    EXPECT_EQ(frete[1], Linha().d(45, asc(QString::fromUtf8("Total de conferência:"))).d(98, "20,00").d(110, "5,00").d(135, "25,00").texto());

    OpcoesCupom o;
    // The title is configurable and has to appear in the heading of the donation column. This
    // model has no surcharge and discount column, which the second check on the same line
    // confirms.
    o.tituloTroco = QStringLiteral("Troco solidario");
    const auto troco = conferencia(Conferencia::TrocoAmigo, o);
    EXPECT_TRUE(troco[0].value(5).contains(QStringLiteral("Troco solidario")));
    EXPECT_FALSE(troco[0].value(5).contains(asc(QString::fromUtf8("Acrés./desc."))));
    const auto trocoLinhas = corpo(troco);
    ASSERT_EQ(trocoLinhas.size(), 3);
    EXPECT_EQ(trocoLinhas[0], Linha().e(1, "6").d(11, "01").e(12, "/003").e(19, "01/01/2026").d(34, "12").e(36, "ANA COSTA").e(68, "Vale")
                                  .d(98, "15,00").d(110, "0,50").d(135, "15,00").texto());

    const auto creditos = corpo(conferencia(Conferencia::Creditos, {}));
    const Decimal total = somaSql(QStringLiteral("select sum(SUB_TOT) from CUPOM_FISCAL"));
    const Decimal credito = somaSql(QStringLiteral("select sum(VLR_CRE_USADO) from CUPOM_FISCAL"));
    // Unlike the freight and donation models, this one lists all twelve coupons and not just
    // coupon 5, which used a credit. The other three lines are the two closing ones and the credit
    // sum.
    EXPECT_EQ(creditos.size(), 12 + 3);
    // The last amount is the total with the credits taken off: 434.75 - 10 = 424,75.
    EXPECT_EQ(creditos.last(), Linha().d(90, "Soma de credito e valor total descontado:").d(110, vk::relatorios::valor(credito)).d(135, vk::relatorios::valor(total - credito)).texto());
    EXPECT_EQ(vk::relatorios::valor(credito), QStringLiteral("10,00"));
}

TEST_F(CupomTest, TheConferenceWithItemsPrintsEachCouponOnceWithItsItemsAndTheQuantityLine)
{
    loja();
    OpcoesCupom o;
    // The range takes in coupons 1 to 7, including 2 to 6, which have no items. That is what lets
    // the test see that they are left out.
    o.filtro.numeros = std::pair{1, 7};
    const auto linhas = corpo(conferencia(Conferencia::Itens, o));
    // This model has its own columns: the payment form starts at 75 and the total ends at 133,
    // against 68 and 135 in the conference without items.
    const QString cab1 = Linha().e(1, "1").d(11, "01").e(12, "/003").e(19, "31/12/2025").d(34, "0").e(75, "DINHEIRO").d(98, " 50,00").d(118, " ").d(133, "50,00");
    // The three numbers are formatted differently: the quantity without trailing zeros, the unit
    // price with three decimals and the subtotal with two. Two units at 17.5 read "2", "17,500"
    // and "35,00".
    const QString arroz = Linha().d(10, "501").e(13, "7891000100103").e(30, "REF-501").e(48, "ARROZ TIPO 1 5KG").d(95, "2").e(97, "UN")
                              .d(113, "17,500").d(128, "35,00").e(130, "Tab: 1");
    // The grid text passes 55 characters: the quantities go to the next line.
    const QString camiseta = Linha().d(10, "502").e(13, "7891000200207").e(30, "REF-502")
                                 .e(48, "CAMISETA GOLA V ALGODAO PENTEADO /Grd: AZUL MARINHO TAMANHO EXTRA GG");
    // The description and the grid text have 68 characters together. Starting at column 48 they
    // would reach column 115 and run over the quantity that ends at 95, so these values are
    // printed on a line of their own.
    const QString camisetaQtd = Linha().d(95, "1").e(97, "UN").d(113, "15,000").d(128, "15,00").e(130, "Tab: 1");
    ASSERT_GE(linhas.size(), 8);
    EXPECT_EQ(linhas.mid(0, 4), (QStringList{cab1, arroz, camiseta, camisetaQtd}));
    // Coupon 7 on both desks: two headers, a rule between coupons.
    EXPECT_EQ(linhas[4], regua(135));
    EXPECT_TRUE(linhas[5].startsWith(Linha().e(1, "7").d(11, "01").e(12, "/003").texto()));
    EXPECT_EQ(linhas[7], regua(135));
    EXPECT_TRUE(linhas[8].startsWith(Linha().e(1, "7").d(11, "02").e(12, "/003").texto()));
    // The sum runs over the printed items of all three coupons: 2 + 1 + 0.5 + 0.6 = 4.1.
    EXPECT_TRUE(linhas.contains(Linha().d(63, "Soma Quantidade total de todos os itens:").d(95, "4,1").texto()));
    // The pending model: 'T' only, or 'E' with "Pedidos já entregue".
    OpcoesCupom pend;
    const auto pendentes = corpo(conferencia(Conferencia::Pendentes, pend));
    EXPECT_TRUE(pendentes[0].startsWith(Linha().e(1, "7").d(11, "01").e(12, "/003").texto()));
    // The item line of this model has one quantity more, ending at column 85, before the one at 95
    // that the other model also prints. On this item both are 0.5, as nothing of it has been
    // delivered.
    EXPECT_EQ(pendentes[1], Linha().d(10, "501").e(13, "7891000100103").e(30, "REF-501").e(48, "ARROZ TIPO 1 5KG").d(85, "0,5").d(95, "0,5")
                                .e(97, "UN").d(113, "20,000").d(128, "10,00").e(130, "Tab: 1").texto());
    pend.entregues = true;
    // The item on desk 2 has a pending quantity of 0 and is still listed, so the choice is made by
    // the delivery flag of the coupon and not by what its items have pending.
    EXPECT_TRUE(corpo(conferencia(Conferencia::Pendentes, pend))[0].startsWith(Linha().e(1, "7").d(11, "02").e(12, "/003").texto()));
    // No item printed: no quantity line; the category test drops coupon 1 (no customer).
    const auto semItens = corpo(conferencia(Conferencia::Itens, periodo(d2, d2)));
    // Coupons 4, 5 and 6 of this day have no items, which leaves just two lines in the body.
    EXPECT_EQ(semItens.size(), 2);
    const TesteCategoria t(receber->dtbReceber, &receber->ibtReceber, 2);
    // Both coupons numbered 7 are in the range and have items, but desk 2 sold to customer 10, who
    // is in category 1. Only the one of desk 1, sold to customer 11, can come first.
    const auto categoria = corpo(conferencia(Conferencia::Itens, o, t));
    EXPECT_TRUE(categoria[0].startsWith(Linha().e(1, "7").d(11, "01").e(12, "/003").texto()));
}

// ---- the totals ----

TEST_F(CupomTest, TheDateHourTotalsCloseEachHourAndDateAndAddEveryHourOverThePeriod)
{
    loja();
    QList<HoraValor> tabela;
    const auto linhas = corpo(totais(Totalizador::DataHora, periodo(d1, d2), &tabela));
    // The hour line of a date: every minute of an hour counts for it, so 09:15 and 09:50 both fall
    // in "09:00 as 09:59".
    auto hora = [](const char* h, const char* v) { return Linha().d(115, QString::fromLatin1(h) + ":00 as " + h + ":59").d(130, v).texto(); };
    // On 31/12/2025 the hour 09 adds 50 + 100 and the hour 14 has the 32 of coupon 3. The date
    // closes with products 180, discount 1 and total 182, and a rule separates it from the next
    // date.
    EXPECT_EQ(linhas.mid(0, 6), (QStringList{Linha().e(5, "Data: 31/12/2025"), hora("09", "150,00"), hora("14", "32,00"),
                                              Linha().e(10, "Total na Data: 31/12/2025").d(92, "180,00").d(115, "1,00").d(135, "182,00"), regua(135),
                                              Linha().e(5, "Data: 01/01/2026")}));
    const Decimal total = somaSql(QStringLiteral("select sum(SUB_TOT) from CUPOM_FISCAL where DATA_CUPOM between '2025-12-31' and '2026-01-01'"));
    // Six coupons over the two days: products 180 + 75 = 255, total 182 + 80 = 262, and an average
    // of 262 / 6 = 43,67.
    EXPECT_TRUE(linhas.contains(Linha().e(1, "Total datas:").d(77, asc(QString::fromUtf8("Nº de vendas: 6   /   Média: 43,67"))).d(95, "255,00").d(115, "1,00")
                                    .d(135, vk::relatorios::valor(total))
                                    .texto()))
        << linhas.join(QLatin1Char('\n')).toStdString();
    // "Total datas:" is longer than its column 10: the writer starts it at column 1 and moves
    // what the line held two columns on.
    const int i = int(linhas.indexOf(Linha().d(110, "Total por horas: ").texto()));
    // The check must stop the test here: with -1, the lines taken below would start at the top of
    // the report and the failure would mislead.
    ASSERT_GE(i, 0);
    // Here the hours are added over both dates and listed in rising order: 11 has 40 + 15 = 55
    // from coupons 5 and 6. The amounts end at column 135, while within a date they end at 130.
    EXPECT_EQ(linhas.mid(i + 1), (QStringList{Linha().d(110, "09:00 as 09:59").d(135, "150,00"), Linha().d(110, "10:00 as 10:59").d(135, "25,00"),
                                               Linha().d(110, "11:00 as 11:59").d(135, "55,00"), Linha().d(110, "14:00 as 14:59").d(135, "32,00")}));
    // The chart's sums are the same, without drawing.
    const auto somas = somasPorHora(tabela);
    // One entry per hour, in rising order, so index 2 is the hour 11 after 09 and 10.
    ASSERT_EQ(somas.size(), 4);
    EXPECT_EQ(somas[2].hora, QStringLiteral("11"));
    EXPECT_EQ(somas[2].valor, Decimal::parse(QStringLiteral("55")));
}

TEST_F(CupomTest, TheDateTotalsSplitPaymentsIntoTheBucketsAndCloseMonthsOnMonthAndYear)
{
    loja();
    OpcoesCupom o;
    // Names the bucket for other forms. Coupon 6 is paid with "Vale", and its 15,00 is counted
    // under this name in the month's second bucket line.
    o.nomeOutros = QStringLiteral("Vale");
    o.filtro.segundaForma = true;
    const auto linhas = corpo(totais(Totalizador::Data, o));
    // Looks for the month's title anywhere in the body; the amounts of the months are compared
    // further down, on the whole line.
    auto mes = [&](const char* nome) {
        return std::find_if(linhas.cbegin(), linhas.cend(), [&](const QString& l) { return l.contains(asc(QString::fromUtf8(nome))); }) != linhas.cend();
    };
    // December 2025, January 2026, and December 2026 after a year: three months.
    EXPECT_TRUE(mes("Total do mês: Dezembro/2025"));
    EXPECT_TRUE(mes("Total do mês: Janeiro/2026"));
    EXPECT_TRUE(mes("Total do mês: Dezembro/2026"));
    // December 2025 with the second form on: 30,00 cash and 20,00 cheque.
    const int dez = int(linhas.indexOf(Linha().e(10, asc(QString::fromUtf8("Total do mês: Dezembro/2025"))).d(92, "180,00").d(115, "1,00").d(135, "182,00").texto()));
    ASSERT_GE(dez, 0);
    // Coupon 1 totals 50 with 20 in cheque, so 50 - 20 = 30 is left as cash. Together with the
    // cards, the buckets give the month's total: 30 + 20 + 100 + 32 = 182.
    EXPECT_EQ(linhas[dez + 1], Linha().d(35, "Total dinheiro: 30,00").d(70, "Total a prazo: 0,00").d(105, "Total cheque: 20,00")
                                   .d(135, "Total cheq_pre: 0,00").texto());
    EXPECT_EQ(linhas[dez + 2], Linha().d(70, asc(QString::fromUtf8("Total cartão: 0,00 / a Credito: 100,00 / a Debito: 32,00"))).d(105, "Total ticket: 0,00")
                                   .d(135, "Total Vale: 0,00").texto());
    // January: "Vale" stored as typed lands in the other-forms bucket; "PIX" in totals only.
    const int jan = int(linhas.indexOf(Linha().e(10, asc(QString::fromUtf8("Total do mês: Janeiro/2026"))).d(92, "175,00").d(115, "0,00").d(135, "180,00").texto()));
    ASSERT_GE(jan, 0);
    EXPECT_TRUE(linhas[jan + 2].endsWith(QStringLiteral("Total Vale: 15,00")));
    // Cash is 40 + 10 from coupons 5 and 7, and the cheque is the 12 of desk 2. With 25 on card
    // and 15 in "Vale" the buckets reach 102; the missing 78 up to 180 are the PIX coupon, which
    // has no bucket.
    EXPECT_EQ(linhas[jan + 1], Linha().d(35, "Total dinheiro: 50,00").d(70, "Total a prazo: 0,00").d(105, "Total cheque: 12,00")
                                   .d(135, "Total cheq_pre: 0,00").texto());
    const Decimal total = somaSql(QStringLiteral("select sum(SUB_TOT) from CUPOM_FISCAL"));
    // The general total closes the report, so it has to be the very last line, with all twelve
    // coupons counted.
    EXPECT_TRUE(linhas.last().endsWith(vk::relatorios::valor(total)));
    EXPECT_TRUE(linhas.last().contains(asc(QString::fromUtf8("Nº de vendas: 12"))));
    // The setting off: the whole coupon 1 is cash.
    o.filtro.segundaForma = false;
    const auto sem = corpo(totais(Totalizador::Data, o));
    // January also has 50,00 in cash, but with 12,00 in cheques, so only the figures of December
    // 2025 can produce this line.
    EXPECT_TRUE(sem.contains(Linha().d(35, "Total dinheiro: 50,00").d(70, "Total a prazo: 0,00").d(105, "Total cheque: 0,00").d(135, "Total cheq_pre: 0,00").texto()));
    // "data/mês": no date lines on paper.
    const auto mensal = corpo(totais(Totalizador::DataMes, o));
    EXPECT_FALSE(std::any_of(mensal.cbegin(), mensal.cend(), [](const QString& l) { return l.contains(QStringLiteral("Total na Data")); }));
    // The category test: a date whose coupons all fail still gets its zero line.
    const Base b = retrato();
    const TesteCategoria t(receber->dtbReceber, &receber->ibtReceber, 2);
    const auto cat = corpo(paginas([&] {
        Molde m(rdp, nullptr);
        imprimeTotais(&m, b, Totalizador::Data, o, t, kHoje);
    }));
    // The coupons of 01/01/2026 belong to customers 10, 0 and 12, none of them in category 2.
    EXPECT_TRUE(cat.contains(Linha().e(10, "Total na Data: 01/01/2026").d(92, "0,00").d(115, "0,00").d(135, "0,00").texto()));
}

TEST_F(CupomTest, TheChartRunWritesNoReportAndNoSheet)
{
    loja();
    const Base b = retrato();
    // A null Molde asks for the figures alone: the coupons are still read and the table returned,
    // but there is nothing to print on. This is the way to feed the chart.
    const auto tabela = imprimeTotais(nullptr, b, Totalizador::DataHora, {}, {}, kHoje);
    EXPECT_FALSE(rdp.aberto());
    EXPECT_TRUE(rdp.documento().pages.empty());
    EXPECT_EQ(dialogs.pending(), 0);
    Decimal soma;
    for (const HoraValor& h : tabela)
        soma += h.valor;
    // With no filter the hours have to add up to the whole table, 434,75, so no coupon may be lost
    // or counted twice while it is grouped by hour.
    EXPECT_EQ(vk::relatorios::valor(soma), vk::relatorios::valor(somaSql(QStringLiteral("select sum(SUB_TOT) from CUPOM_FISCAL"))));
}

// ---- the cancelled NFC-e ----

TEST_F(CupomTest, TheCancelledConferenceListsModel65InStates1_6And7WithTheirCancellationRows)
{
    nfe->dtmConectBanco(true);
    // Three documents must stay out of March for different reasons: 23 has state 2, 24 is model 55
    // and 25 was sent in April. 21 is dated a day before 20, so the expected order by date differs
    // from the order of insertion.
    const struct {
        int numero, estado, modelo;
        QDate envio;
    } docs[] = {{20, 6, 65, QDate(2026, 3, 2)}, {21, 1, 65, QDate(2026, 3, 1)}, {22, 7, 65, QDate(2026, 3, 2)}, {23, 2, 65, QDate(2026, 3, 2)},
                {24, 6, 55, QDate(2026, 3, 2)}, {25, 6, 65, QDate(2026, 4, 9)}};
    for (const auto& d : docs) {
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, STATUS_NFE, MODELO_NF, CHAVE_NFE, DATA_ENVIO) VALUES (:n, '1', :s, :m, :k, :d)"),
                        {{"n", d.numero}, {"s", d.estado}, {"m", d.modelo}, {"k", QStringLiteral("3526031234567800019965001000000%1").arg(d.numero)}, {"d", d.envio}},
                        &nfe->ibtNFE);
        q.ExecSQL();
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // HIST3 holds the product value and the total in one text, separated by "^": '57.9^55.5'
    // prints as 57,90 and 55,50. HIST1 is the customer name, longer than its column on purpose.
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, HIST1, HIST3) VALUES "
                       "(20, 1, 10, 65, 'MARIA APARECIDA DA SILVA SANTOS OLIVEIRA', '57.9^55.5')"));
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, HIST1, HIST3) VALUES (25, 1, 0, 65, '', 'abc')"));
    // This row has the number of document 22 but 55 in COD_TRA. It must not be taken for the
    // NFC-e, so 22 is expected with no name and with zeros rather than 9,00.
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, HIST1, HIST3) VALUES (22, 1, 0, 55, 'OUTRA', '9^9')"));
    grava();
    auto imprime = [&](const std::optional<std::pair<QDate, QDate>>& periodo) {
        // The documents come from one database and their cancellation rows from another, so two
        // pairs are passed. Both are the plain connections, which is why retrato() is not used
        // here.
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeCanceladas(m, Base{nfe->dtbNFE, &nfe->ibtNFE}, Base{aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo}, canceladasNfce(),
                              periodo, kHoje);
        });
    };
    const auto p = imprime(std::pair{QDate(2026, 3, 1), QDate(2026, 3, 31)});
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].value(5), Linha().e(1, asc(QString::fromUtf8("Nota  série"))).e(20, "Status").e(37, "Data").e(50, "Chave NFC-E").e(100, "Cliente")
                                 .d(145, "Valor Produto").d(160, "Valor total").texto());
    auto chave = [](int n) { return QStringLiteral("3526031234567800019965001000000%1").arg(n); };
    // Ordered by date and, within 2 March, 20 before 22. A document without a cancellation row
    // still gets its line, with 0,00 in both amounts. The name is cut at 30 characters, which
    // drops the final S of SANTOS and the rest.
    EXPECT_EQ(corpo(p), (QStringList{
                            Linha().e(1, "21").e(7, "1").e(20, asc(QString::fromUtf8("21 Não Autorizada"))).e(37, "01/03/2026").e(50, chave(21)).d(145, "0,00").d(160, "0,00"),
                            Linha().e(1, "20").e(7, "1").e(20, "20 Cancelada").e(37, "02/03/2026").e(50, chave(20)).e(100, "MARIA APARECIDA DA SILVA SANTO")
                                .d(145, "57,90").d(160, "55,50"),
                            Linha().e(1, "22").e(7, "1").e(20, "22 Inutilizada").e(37, "02/03/2026").e(50, chave(22)).d(145, "0,00").d(160, "0,00"),
                            regua(160),
                            Linha().d(145, "57,90").d(160, "55,50"),
                        }));
    // Without a period: every such document; "abc" counts 0.
    const auto todos = corpo(imprime(std::nullopt));
    // Documents 20, 21, 22 and 25, then the rule and the total line. State 2 and model 55 stay out
    // even without a period.
    EXPECT_EQ(todos.size(), 4 + 2);
    EXPECT_TRUE(todos[3].startsWith(QStringLiteral("25    1")));
    EXPECT_TRUE(todos[3].endsWith(QStringLiteral("0,00")));
    // Each half of the text is read on its own: a text without "^" gives 0 for the product, and an
    // unreadable second half gives 0 for the total. Neither may stop the report.
    EXPECT_EQ(valoresCancelamento(QStringLiteral("abc")).first, Decimal());
    EXPECT_EQ(valoresCancelamento(QStringLiteral("57.9^x")).second, Decimal());
}

// ---- the window ----

namespace {

// A date as the sheet stores it: the days since 30/12/1899, so 31/12/2025 is 46022. The "#" marks
// a cell read back as a number, which tells "#30" from the text "30".
QString serial(const QDate& d)
{
    return QStringLiteral("#%1").arg(QDate(1899, 12, 30).daysTo(d));
}

// The same shop, seen through the real window: the tests set its controls, press its buttons and
// read what is printed, saved or asked of the database.
class JanelaCupomTest : public CupomTest {
protected:
    void SetUp() override
    {
        CupomTest::SetUp();
        // A fatal assertion in the base SetUp() returns only from that function, so without this
        // check the shop would be written on a setup that had already failed.
        if (HasFatalFailure())
            return;
        loja();
        // Comes after loja(), so the rows already exist when the report connection is made and the
        // window opens.
        conectaRelatorios();
    }
    std::unique_ptr<TMrgVendasCupomBD> abre()
    {
        auto w = std::make_unique<TMrgVendasCupomBD>(contexto(), rdp, *aplicativo);
        // Replaces the step that shows a saved sheet with one that does nothing, so a test run
        // opens no outside program.
        w->excel.mostraArquivo = [](const QString&) {};
        // isVisible() is false for any control of a window that is not shown, so the visibility
        // checks below depend on this.
        w->show();
        return w;
    }
    // Returns the SQL text of each read that the hook reports while f runs. Bound values are not
    // part of that text, and that is what lets a test tell a bound value from one written into the
    // query.
    template <class F>
    QStringList leituras(F&& f)
    {
        QStringList r;
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { r << sql; });
        f();
        // The hook holds a reference to the local list, so it has to be removed before the
        // function returns; a later read would otherwise write to a list that no longer exists.
        vk::db::setReadHook({});
        return r;
    }
    QList<QStringList> imprime(TMrgVendasCupomBD& w) { return imprimeJanela(dialogs, rdp, w); }
    QMap<QString, QString> planilha(TMrgVendasCupomBD& w, const QString& nome) { return planilhaJanela(dialogs, w, pasta.filePath(nome)); }
    // Holds the sheets and PDFs of one test and is deleted together with the fixture. Two files
    // saved in the same test need different names.
    QTemporaryDir pasta;
};

} // namespace

TEST_F(JanelaCupomTest, BadInputIsRefusedNamingItsFilterAndNothingIsRead)
{
    auto w = abre();
    // Each case ticks one filter and gives it a value that cannot be used; "filtro" is the name
    // the message has to show. In the date and hour cases only the first field is bad, so a good
    // second field must not hide it.
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* filtro;
    } casos[] = {
        {"number 12a", [&] { w->chkNumero->setChecked(true); w->edtNumero->setText(QStringLiteral("12a")); }, "Número do cupom"},
        {"desk empty", [&] { w->chkCx->setChecked(true); w->edtCx->clear(); }, "Número do caixa"},
        {"31/02/2026",
         [&] {
             w->chkDataEmi->setChecked(true);
             w->edtData1->setText(QStringLiteral("31/02/2026"));
             w->edtData2->setText(QStringLiteral("28/02/2026"));
         },
         "Data de emissão"},
        {"25:00",
         [&] {
             w->chkhora1->setChecked(true);
             w->edtHora11->setText(QStringLiteral("25:00"));
             w->edtHora12->setText(QStringLiteral("23:00"));
         },
         "Hora"},
        {"company x", [&] { w->chkCod1->setChecked(true); w->edtcod1->setText(QStringLiteral("x")); }, "Código da empresa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // All filters are switched off first, including the posted filter that the window opens
        // with, so the message can only come from the filter of the case.
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        c.prepara();
        // The answer has to be set up before the click, because the message opens and is closed
        // while btnImprimirClick() is still running.
        dialogs.expect(QString::fromUtf8(c.filtro)).click(QStringLiteral("Fechar"));
        const QStringList lidas = leituras([&] { w->btnImprimirClick(); });
        EXPECT_EQ(dialogs.pending(), 0);
        // The check of the input comes before any query: a refused filter may not cost a read, and
        // no page may be left behind.
        EXPECT_TRUE(lidas.isEmpty()) << lidas.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
    // An empty company is company 0; a plate with a quote or a percent is a prefix, bound.
    for (QCheckBox* k : w->findChildren<QCheckBox*>())
        k->setChecked(false);
    w->chkCod1->setChecked(true);
    w->edtcod1->clear();
    // Coupon 11 is the only one with company 0, so it has to be the first line.
    EXPECT_EQ(corpo(imprime(*w)).value(0), Linha().e(1, "11").d(11, "01").e(12, "/003").e(19, "15/12/2026").d(34, "0").e(68, "Cheque Pre")
                                                .d(98, "5,50").e(100, "10%A").d(123, " ").d(135, "5,50").texto());
    // The company filter has to go before the plates are tried: coupon 10 is of company 1 and
    // would not be found with company 0 still on.
    w->chkCod1->setChecked(false);
    for (const auto& [placa, cupom] : {std::pair{"O'X", "10"}, {"10%", "11"}}) {
        w->chkplaca->setChecked(true);
        w->edtPlaca->setText(QLatin1String(placa));
        QList<QStringList> p;
        const QStringList lidas = leituras([&] { p = imprime(*w); });
        const QStringList linhas = corpo(p);
        // One coupon and the two closing lines, so each plate prefix finds exactly one coupon.
        ASSERT_EQ(linhas.size(), 3) << placa;
        EXPECT_TRUE(linhas[0].startsWith(QLatin1String(cupom) + QLatin1Char(' '))) << placa;
        for (const QString& s : lidas)
            EXPECT_FALSE(s.contains(QLatin1String(placa))) << s.toStdString();
    }
}

TEST_F(JanelaCupomTest, TheSettingsDressTheModelsOnceAndASecondActivationKeepsEveryChoice)
{
    // The settings are written before abre(), because the window takes them up when it opens. The
    // empty donation title is a case of its own: the report falls back to "Troco amigo" both on
    // the button and in tituloTroco().
    ajuste(QStringLiteral("chkTrocoAmigo"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtTituloTroco"), QString());
    ajuste(QStringLiteral("chkFrete"), QStringLiteral("NAO"));
    ajuste(QStringLiteral("chkPendente"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtnomeForOutros"), QStringLiteral("Vale"));
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Relatório de vendas cupom fiscal"));
    EXPECT_EQ(w->rdTrocoAmigo->text(), QString::fromUtf8("Relatório Troco amigo"));
    EXPECT_EQ(w->tituloTroco(), QStringLiteral("Troco amigo"));
    EXPECT_FALSE(w->rdFrete->isVisible());
    EXPECT_TRUE(w->rdPendentes->isVisible());
    EXPECT_TRUE(w->chkjaentregue->isVisible());
    // No setting is written for this one, and without it the model stays hidden.
    EXPECT_FALSE(w->rdScantech->isVisible());
    // Nine fixed forms and the configured "Vale", which goes to the end, at index 9.
    EXPECT_EQ(w->edtForma->count(), 10);
    EXPECT_EQ(w->edtForma->itemText(9), QStringLiteral("Vale"));
    EXPECT_EQ(w->edtFaturado->currentRow(), 0);
    EXPECT_TRUE(w->chkFaturado->isChecked());
    // The chart works on the per-hour sums, so its button appears only once the totals by hour are
    // chosen, as checked a few lines below.
    EXPECT_FALSE(w->btnGrafico->isVisible());
    // Choices made, then the window activated again (a search dialog closed over it).
    w->rdTotalHora->setChecked(true);
    EXPECT_TRUE(w->btnGrafico->isVisible());
    w->chkCliente1->setChecked(true);
    w->edtCliente1->setCurrentIndex(w->edtCliente1->findText(QStringLiteral("JOAO PEREIRA")));
    w->edtFaturado->setCurrentRow(1);
    w->chkCatCli->setChecked(true);
    w->edtCatCli->setCurrentIndex(w->edtCatCli->findText(QStringLiteral("ATACADO")));
    // Hiding and showing again repeats the activation. Work that belongs to the first opening,
    // such as filling the lists or setting defaults, would wipe out these choices if it ran again.
    w->hide();
    w->show();
    EXPECT_TRUE(w->rdTotalHora->isChecked());
    EXPECT_EQ(w->edtCliente1->currentText(), QStringLiteral("JOAO PEREIRA"));
    EXPECT_EQ(w->edtFaturado->currentRow(), 1);
    EXPECT_EQ(w->edtCatCli->currentText(), QStringLiteral("ATACADO"));
    // Still ten: the configured form must not be added a second time.
    EXPECT_EQ(w->edtForma->count(), 10);
    // The item tab on top runs its own reports.
    w->PageCompras->setCurrentWidget(w->TabProd);
    EXPECT_TRUE(w->btnImprimir->isEnabled());
    EXPECT_TRUE(w->btnExcel->isEnabled());
    w->PageCompras->setCurrentWidget(w->TabNotas);
    EXPECT_TRUE(w->btnImprimir->isEnabled());
}

TEST_F(JanelaCupomTest, EnterMovesOnExceptInAnOpenLookUpListWhereItSelects)
{
    auto w = abre();
    w->activateWindow();
    w->chkCliente1->setChecked(true);
    w->edtCliente1->setFocus();
    w->edtCliente1->showPopup();
    // Without an open list the key below would test something else, so the test stops here.
    ASSERT_TRUE(w->edtCliente1->view()->isVisible());
    QAbstractItemView* v = w->edtCliente1->view();
    // This only highlights the row in the open list. The selection has to come from the Enter key.
    v->setCurrentIndex(v->model()->index(w->edtCliente1->findText(QStringLiteral("MARIA SILVA")), 0));
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(w->edtCliente1->currentText(), QStringLiteral("MARIA SILVA"));
    // The key stayed with the list: the focus did not move on.
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    // Having no focus at all, or focus outside the window, is accepted too, since that depends on
    // the platform the test runs on. What fails is the focus on another control of this window.
    EXPECT_TRUE(!foco || foco == w->edtCliente1 || foco == v || !w->isAncestorOf(foco))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("none"));
    // In a closed list Enter moves to the next control.
    w->edtCliente1->setFocus();
    QTest::keyClick(w->edtCliente1, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->edtCliente1);
}

TEST_F(JanelaCupomTest, ThePdfOfEachFamilyAndTheSheetsReadBackCellByCell)
{
    auto w = abre();
    // The window opens with the posted filter on, which would leave out coupon 5, the only one
    // with stock not posted.
    w->chkFaturado->setChecked(false);
    w->chkDataEmi->setChecked(true);
    w->edtData1->setText(QStringLiteral("31/12/2025"));
    w->edtData2->setText(QStringLiteral("02/01/2026"));
    // One PDF per family: the conference, the totals, the cancelled NFC-e.
    const struct {
        // The cancelled model is run with no NFC-e written by this test, so its title must be
        // printed even when there is nothing to list.
        QRadioButton* modelo;
        const char* texto;
    } familias[] = {{w->rdConfNotas, "Ticket venda media:"}, {w->rdTotalizadorData, "Total do mes: Janeiro/2026"},
                    {w->rdCancel, "Relatorio de conferencia de NFC-e canceladas/inutilizadas"}};
    for (const auto& f : familias) {
        f.modelo->setChecked(true);
        imprime(*w);
        const QString pdf = pasta.filePath(f.modelo->objectName() + QStringLiteral(".pdf"));
        ASSERT_TRUE(rdp.salvaPdf(pdf));
        const QString texto = pdfPages(pdf).value(0).join(QLatin1Char('\n'));
        // The accents are dropped from the PDF text as well, so the expected texts can be plain
        // and match with or without them.
        EXPECT_TRUE(asc(texto).contains(QLatin1String(f.texto))) << texto.toStdString();
    }
    // The conference's sheet: 11 cells, numbers as numbers and dates as dates.
    w->rdConfNotas->setChecked(true);
    const auto c = planilha(*w, QStringLiteral("conferencia.xlsx"));
    EXPECT_EQ(linhaPlanilha(c, 1, 11), (QStringList{"Cupom", "caixa", "Vendedor", QString::fromUtf8("Emissão"), "Cliente", "Nome", "Forma pagamento",
                                                    "Valor produtos", "Placa", QString::fromUtf8("Acrés./desc."), "Valor total"}));
    // Row 1 holds the titles, so row 4 is the third coupon. In this sheet the number, desk and
    // salesperson are texts, while the customer, the amounts and the date are numbers.
    EXPECT_EQ(linhaPlanilha(c, 4, 11), (QStringList{"3", "1", "3", serial(d1), "#11", "JOAO PEREIRA", "Cartao Debito", "#30", "ABD9", "#2", "#32"}));
    // "data/mês": no date lines on paper, one sheet row per date.
    w->rdTotalizadorDataMes->setChecked(true);
    const auto t = planilha(*w, QStringLiteral("mensal.xlsx"));
    EXPECT_EQ(linhaPlanilha(t, 1, 6), (QStringList{"Data", "Valor produtos", "Valor desconto", "Valor total", "Forma de Pagamento", "Total"}));
    // The first date adds up coupons 1 to 3: products 180, discount 1, total 182. The row is
    // compared up to the total; the last two titles belong to the payment forms.
    EXPECT_EQ(linhaPlanilha(t, 2, 4), (QStringList{serial(d1), "#180", "#1", "#182"}));
    // The sheet reads a fresh snapshot: a coupon written after the window opened is there.
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG, BAIXA_ESTOQUE) "
                       "VALUES (30, 3, '2025-12-31', '20:00', 0, 1, 1, 'DINHEIRO', 'T')"));
    grava();
    const auto novo = planilha(*w, QStringLiteral("mensal2.xlsx"));
    // The new coupon adds 1 to products and total of the same date, so 180 and 182 become 181 and
    // 183. With a snapshot kept from the opening of the window the row would not have changed.
    EXPECT_EQ(linhaPlanilha(novo, 2, 4), (QStringList{serial(d1), "#181", "#1", "#183"}));
    // The conference with items: 21 cells a row.
    w->rdConfNotaItens->setChecked(true);
    const auto i = planilha(*w, QStringLiteral("itens.xlsx"));
    // The first eleven cells repeat the coupon and the other ten describe the item, so each row
    // can be read without the one above it. Here the desk and the salesperson are numbers, unlike
    // in the sheet without items.
    EXPECT_EQ(linhaPlanilha(i, 2, 21), (QStringList{"1", "#1", "#3", serial(d1), "#0", "", "DINHEIRO", "#50", "", "#0", "#50", "501", "7891000100103",
                                                    "REF-501", "ARROZ TIPO 1 5KG", "", "#2", "UN", "#17.5", "#35", "1"}));
}

TEST_F(JanelaCupomTest, TheChartShowsThePerHourSumsAndPressingAgainRestoresTheWindow)
{
    auto w = abre();
    // With the posted filter on, coupon 5 would be missing and the sum below could not match the
    // whole table.
    w->chkFaturado->setChecked(false);
    w->rdTotalHora->setChecked(true);
    ASSERT_TRUE(w->btnGrafico->isVisible());
    w->btnGrafico->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(rdp.documento().pages.empty());
    EXPECT_TRUE(w->pnlGrafico->isVisible());
    EXPECT_FALSE(w->PageCompras->isVisible());
    const auto somas = w->grafico->somas();
    // The twelve coupons fall in six different hours: 09, 10, 11, 14, 16 and 18.
    ASSERT_EQ(somas.size(), 6);
    Decimal total;
    for (const HoraValor& h : somas)
        total += h.valor;
    EXPECT_EQ(total, somaSql(QStringLiteral("select sum(SUB_TOT) from CUPOM_FISCAL")));
    EXPECT_EQ(somas[0].hora, QStringLiteral("09"));
    // The hour 09 joins coupons of two dates and two desks: 50 + 100 + 10 + 12 = 172.
    EXPECT_EQ(somas[0].valor, somaSql(QStringLiteral("select sum(SUB_TOT) from CUPOM_FISCAL where extract(hour from HORA) = 9")));
    // The same button goes back: the chart gives its place to the filter pages again.
    w->btnGrafico->click();
    EXPECT_FALSE(w->pnlGrafico->isVisible());
    EXPECT_TRUE(w->PageCompras->isVisible());
}
