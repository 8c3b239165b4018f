// Commission by department: one coupon per case of the item rate cascade (an item of 100,00:
// the salesperson's product rate, the product's, the department's, the salesperson's), an item
// whose department is missing, a return lowering sales and commission, the customer group
// leaving an anonymous coupon out, invoices "OUTRAS OPERACOES" never counted; lines written by
// hand from the rule, the totals against SQL the test writes, a PDF read back.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaComissaoDepartamentos.h>

#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

// Report lines shown as text when a comparison fails.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;
using vk::Decimal;

namespace {

// The literals hold UTF-8 bytes, and accented text such as "Devolução" or "Comissão" has to reach
// the database parameters and the comparisons as the same characters, so literals with accents
// pass through here instead of QLatin1String.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// One date serves both the rows written and the lines expected. It is worked out once when the
// program starts, so a run that crosses midnight still compares like with like.
const QDate kDia = QDate::currentDate().addDays(-3);

// The seed is shaped so that each step of the rate cascade gives a different commission on the
// same 100,00, which lets a printed amount tell which rate was used. Changing a price, a rate or a
// department here moves the hand-written lines and totals of the tests below.
class ComissaoDepartamentosTest : public RelatoriosFixture {
protected:
    // Builds the whole scenario that the three tests share: salesperson 7 with his rates, two
    // departments, five products, customer 31 in category 1, and then the documents that sell
    // those products.
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        // A fatal assertion in the base SetUp() leaves that function alone, so without this check
        // the inserts below would run on a fixture that is half prepared.
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        // Emptied so that no other salesperson can add a block or an amount to the final total,
        // and so that department 99, used below, surely does not exist.
        sql(u("DELETE FROM VENDEDORES"));
        sql(u("DELETE FROM DEPARTAMENTOS"));
        // The 1.5 is the last resort of the cascade: product 104 reaches it because his own
        // product rate, the product's and the department's give nothing above zero.
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (7, 'ANA SOUZA', 1.5)"));
        // Department 1 has rate 0 so that its products go on to the salesperson's rate, while
        // department 2 below stops the cascade at 3.
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, COM_DEP) VALUES (1, 'GERAL', 0)"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, COM_DEP) VALUES (2, 'FERRAGENS', 3)"));
        // The fields are code, name, department and product rate. Product 105 points to department
        // 99 and still carries a rate of 9: if the missing department did not cancel the
        // commission, its coupon would print 9,00 instead of 0,00. The explicit std::tuple on the
        // first element gives the list its type, so the others can be plain braces.
        for (const auto& [c, nome, dep, com] : {std::tuple{101, "A COM TAXA DO VENDEDOR", 1, "2"}, {102, "B TAXA DO PRODUTO", 1, "2"},
                                                {103, "C TAXA DO DEPARTAMENTO", 2, "0"}, {104, "D TAXA DO VENDEDOR", 1, "0"},
                                                {105, "E SEM DEPARTAMENTO", 99, "9"}}) {
            produto(c, nome, "", "0", "0", "100", 0, dep);
            // The rate goes in by a separate update because produto() is not given one. The unit
            // is set along with it since the model with items prints "UN" on the item line.
            sql(u("UPDATE MERCADORIAS SET COMISSAO = :c, UNI_MER = 'UN' WHERE COD_RED = :p"), {{"c", QLatin1String(com)}, {"p", c}});
        }
        // The salesperson's own rates: 5 for 101, 0 (no block) for 102.
        sql(u("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN, COD_CLI) VALUES (7, 101, 5, 0)"));
        // A row holding 0 is not the same case as no row at all. Coupon 2 must go past it to the
        // product's 2 and earn 2,00.
        sql(u("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, COM_VEN, COD_CLI) VALUES (7, 102, 0, 0)"));
        rec(u("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
        // Category 1 is what the group filter of the later tests selects. Customer 31 is marked
        // inactive on purpose, to show that the report does not drop him or his name.
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, CATEGORIA, ATIVO) VALUES (31, 'MERCADO CENTRAL', 1, 'I')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        // Coupons 1 to 5, one item of 100,00 each; coupon 6 anonymous.
        for (int n = 1; n <= 6; ++n)
            cupom(n, n == 6 ? 0 : 31, n == 6 ? 104 : 100 + n);
        // An invoiced order, a return, invoices of sale and of other operations.
        pacote(80, "F", "Venda a vista", "100", 104, "100");
        // The return sells product 103, whose department pays 3, so 50,00 takes 1,50 off the
        // commission. The payment text "Devolução" is also what the SQL check in the first test
        // uses to subtract it.
        pacote(90, "D", "Devolução", "50", 103, "50");
        // It sells product 101 at 100,00, so if this invoice were counted the sales would grow by
        // 100,00 and the commission by 5,00.
        nota(1, "OUTRAS OPERACOES", 101);
        nota(2, "VENDA A VISTA", 101);
        grava();
    }
    // Header and item repeat the coupon number, the cash register and the date, so the three
    // values must agree in both inserts for the item to belong to its coupon. A customer code of 0
    // stands for an anonymous sale and switches the name to CONSUMIDOR.
    void cupom(int n, int cli, int produtoItem)
    {
        sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, COD_VEN, COD_CLI, NOM_CLI, FORMA_PAG, TIP_VEN, SUB_TOT, DATA_CUPOM) "
              "VALUES (:n, 1, 7, :c, :nome, 'Dinheiro', 'V', 100, :d)"),
            {{"n", n}, {"c", cli}, {"nome", cli ? u("MERCADO CENTRAL") : u("CONSUMIDOR")}, {"d", kDia}});
        sql(u("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB) VALUES (:n, 1, :d, :p, 1, 100, 100, 1)"),
            {{"n", n}, {"d", kDia}, {"p", produtoItem}});
    }
    // The header total and the item value are separate parameters, and both calls pass equal
    // amounts. Keep them equal: the expected value and the expected commission of a document are
    // written from one and the same figure.
    void pacote(int n, const char* tip, const char* forma, const char* total, int produtoItem, const char* sub)
    {
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, COD_VEN, COD_CLI, NOM_CLI, TIP_VEN, FORMA_PAG, SUB_TOT, DATA_PCTE) "
              "VALUES (:n, 7, 31, 'MERCADO CENTRAL', :t, :f, :s, :d)"),
            {{"n", n}, {"t", QLatin1String(tip)}, {"f", u(forma)}, {"s", QLatin1String(total)}, {"d", kDia}});
        // The quantity is 1, so one parameter serves as unit price and as subtotal. The item
        // carries no date and is tied to its package by the number alone.
        sql(u("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) VALUES (:n, :p, 1, :s, :s)"),
            {{"n", n}, {"p", produtoItem}, {"s", QLatin1String(sub)}});
    }
    // The same number fills NRO_VEN and NRO_NOTA, so these tests do not tell which of the two the
    // report prints. The title decides whether the invoice counts.
    void nota(int n, const char* titulo, int produtoItem)
    {
        sql(u("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, NRO_NOTA, COD_VEN, COD_CLI, NROTITULO, VLR_PRO, VLR_TOTAL, DATA_EMI) "
              "VALUES (:n, 1, :n, 7, 31, :t, 100, 100, :d)"),
            {{"n", n}, {"t", u(titulo)}, {"d", kDia}});
        sql(u("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) VALUES (:n, 1, :p, 1, 100, 100)"),
            {{"n", n}, {"p", produtoItem}});
    }
    // Runs the report straight from its options, without the window, and gives back the body lines
    // for comparison. The third test goes through the window instead.
    QStringList corpo(const OpcoesComissaoDepart& o)
    {
        conectaRelatorios();
        // The connection is taken down before it is brought up, so that a second call in the same
        // test does not carry on with what the first one left open.
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
        return corpoRelatorio(paginas([&] {
            Molde m(rdp, nullptr);
            imprimeComissaoDepartamentos(m, Base{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg},
                                         Base{receber->dtbReceberMrg, &receber->ibtReceberMrg}, o);
        }));
    }
    // Builds the expected line of one document from its printed columns. An empty payment text or
    // commission leaves that column out of the line: package 80 prints no kind, and the model with
    // items moves the commission to the item line.
    static QString documento(int n, const char* cliente, const char* forma, const char* v, const char* c)
    {
        Linha l;
        l.e(1, QString::number(n)).e(15, kDia.toString(u("dd/MM/yyyy"))).e(30, u(cliente));
        // This reads the first character, so an absent column is passed as "" and not as a null
        // pointer.
        if (*forma)
            l.e(80, u(forma));
        l.d(120, u(v));
        if (*c)
            l.d(135, u(c));
        return l.texto();
    }
    static QString total(const char* rotulo, const char* v, const char* c)
    {
        return Linha().d(100, u(rotulo)).d(120, u(v)).d(135, u(c)).texto();
    }
};

// Eight documents of 100,00 give 800,00, and 5 + 2 + 3 + 1,50 + 0 + 1,50 + 1,50 + 5 gives 19,50.
// The return takes off 50,00 and 1,50, which leaves 750,00 and 18,00.
TEST_F(ComissaoDepartamentosTest, EachItemTakesTheFirstRateAboveZeroAndReturnsLowerTheTotals)
{
    OpcoesComissaoDepart o;
    o.devolucoes = true;
    const QStringList l = corpo(o);
    // The printed text carries no accents.
    const QStringList esperado{
        Linha().e(5, u("Vendedor: 7 - ANA SOUZA")).texto(),
        Linha().e(5, QString(25, QLatin1Char('-'))).texto(),
        documento(1, "MERCADO CENTRAL", "Cupom fiscal  Dinheiro", "100,00", "5,00"), // the salesperson's rate for the product
        documento(2, "MERCADO CENTRAL", "Cupom fiscal  Dinheiro", "100,00", "2,00"), // his 0 falls to the product's 2
        documento(3, "MERCADO CENTRAL", "Cupom fiscal  Dinheiro", "100,00", "3,00"), // product 0: the department's 3
        documento(4, "MERCADO CENTRAL", "Cupom fiscal  Dinheiro", "100,00", "1,50"), // all 0: the salesperson's 1,5
        documento(5, "MERCADO CENTRAL", "Cupom fiscal  Dinheiro", "100,00", "0,00"), // no department: the value only
        documento(6, "CONSUMIDOR", "Cupom fiscal  Dinheiro", "100,00", "1,50"),
        documento(80, "MERCADO CENTRAL", "", "100,00", "1,50"),
        // The inactive customer's name is printed too; "OUTRAS OPERACOES" is absent.
        documento(2, "MERCADO CENTRAL", "Nota fiscal  VENDA A VISTA", "100,00", "5,00"),
        total("Total comissao vendedor:", "800,00", "19,50"),
        documento(90, "MERCADO CENTRAL", "Devolucao", "50,00", "1,50"),
        total("Total devolucoes:", "50,00", "1,50"),
        total("Total Final comissao do vendedor:", "750,00", "18,00"),
        QString(135, QLatin1Char('-')),
        total("Total final das comissoes:", "750,00", "18,00"),
    };
    // The whole list is compared, so order counts and an unexpected line fails the test. That is
    // what proves the absence of the other-operations invoice.
    EXPECT_EQ(l, esperado);
    // The sales total from the documents' own totals: coupons and packages SUB_TOT, invoices
    // VLR_PRO, other operations left out, returns subtracted.
    const Decimal vendas = Decimal::parse(valor(u("select (select sum(SUB_TOT) from CUPOM_FISCAL where COD_VEN = 7) + "
                                                  "(select sum(VLR_PRO) from NOTA_FISCAL where COD_VEN = 7 and NROTITULO <> 'OUTRAS OPERACOES') + "
                                                  "(select sum(case when FORMA_PAG = 'Devolução' then -SUB_TOT else SUB_TOT end) from PACOTEVENDA "
                                                  "where COD_VEN = 7) from RDB$DATABASE"))
                                                .toString());
    // The parts are 600,00 from six coupons, 100,00 from one invoice, and 100,00 less 50,00 from
    // the packages. The name is qualified because the plain valor() used above is a different
    // function, the one that runs the query.
    EXPECT_EQ(vk::relatorios::valor(vendas), u("750,00"));
}

// Two runs with opposite filters: the first keeps nothing but coupons and prints one line per
// salesperson, the second drops the coupons and lists the items.
TEST_F(ComissaoDepartamentosTest, GroupKindAndModelsFilterAndShapeTheRun)
{
    OpcoesComissaoDepart o;
    o.grupo = 1;
    o.notas = false;
    // With these two off and the invoices off as well, package 80 and invoice 2 are gone and
    // coupons 1 to 5 remain: 5 + 2 + 3 + 1,50 + 0 = 11,50.
    o.filtro.pedidosFaturados = o.filtro.condicionaisAbertos = false;
    o.modelo = ModeloComissaoDepart::Totalizador;
    // The anonymous coupon leaves: 500,00 and 11,50.
    EXPECT_EQ(corpo(o), (QStringList{Linha().e(5, u("Vendedor: 7 - ANA SOUZA")).d(120, u("500,00")).d(135, u("11,50")).texto(),
                                     QString(135, QLatin1Char('-')), total("Total final das comissoes:", "500,00", "11,50")}));

    // Starting from fresh options matters: the first run switched the invoices off, and the single
    // document expected next is an invoice.
    o = OpcoesComissaoDepart{};
    o.modelo = ModeloComissaoDepart::ComItens;
    o.cupons = false;
    o.filtro.tipo = TipoVenda::Vista;
    o.filtro.condicionaisAbertos = false;
    const QStringList l = corpo(o);
    // The document line has no commission in this model, hence the empty last argument. Product
    // 101 earns 5 % by the salesperson's own rate, not the product's 2.
    const QStringList esperado{
        Linha().e(5, u("Vendedor: 7 - ANA SOUZA")).texto(),
        Linha().e(5, QString(25, QLatin1Char('-'))).texto(),
        // Orders take "A Vista" from TIPO_PAG, which this one has not: only the invoice.
        documento(2, "MERCADO CENTRAL", "Nota fiscal  VENDA A VISTA", "100,00", ""),
        Linha().d(10, u("101")).e(25, u("A COM TAXA DO VENDEDOR")).d(85, u("1")).e(90, u("UN")).d(105, u("100,000")).d(120, u("100,00"))
            .d(135, u("5,00")).texto(),
        total("Total comissao vendedor:", "100,00", "5,00"),
        QString(135, QLatin1Char('-')),
        total("Total final das comissoes:", "100,00", "5,00"),
    };
    EXPECT_EQ(l, esperado);
}

// The same report driven by its window: first the filters it must refuse, then a valid run whose
// totals are read back from the saved PDF.
TEST_F(ComissaoDepartamentosTest, TheWindowRefusesBadFiltersAndItsReportReadsBackFromThePdf)
{
    conectaRelatorios();
    auto w = std::make_unique<TMrgComissaoDepart>(contexto(), rdp, *aplicativo, *receber);
    w->show();
    EXPECT_EQ(w->windowTitle(), u("Comissão por departamentos"));
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    EXPECT_TRUE(w->chkPC->isChecked() && w->chkPN->isChecked() && w->chkPc_Fat->isChecked() && w->chkPc_N_Fat->isChecked());
    EXPECT_TRUE(w->edtData1->text().isEmpty());
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgComissaoDepart.png")));
    // One bad filter: the box that turns it on, the step that spoils its value, and the text
    // expected in the refusal. The box belongs to the window and is just pointed to.
    struct Ruim {
        QCheckBox* caixa;
        std::function<void()> prepara;
        const char* mensagem;
    };
    // The cases cover a list with nothing chosen, a cash register that is not a number, one left
    // empty, and a date that the calendar does not have.
    for (const Ruim& r : {Ruim{w->chkVendedor, [&] { w->edtVendedor->setCurrentIndex(-1); }, "Vendedor"},
                          Ruim{w->chkGrupos, [&] { w->edtGrupos->setCurrentIndex(-1); }, "Grupo de clientes"},
                          Ruim{w->chkCx, [&] { w->edtCx->setText(u("1a")); }, "Número do caixa"},
                          Ruim{w->chkCx, [&] { w->edtCx->setText(u("")); }, "Número do caixa"},
                          Ruim{w->chkData, [&] { w->edtData1->setText(u("30/02/2026")); }, "Data de emissão"}}) {
        SCOPED_TRACE(r.mensagem);
        r.caixa->setChecked(true);
        r.prepara();
        // The answer is queued before the click because the message opens inside
        // btnImprimirClick(). The pending count of 0 afterwards proves that it really appeared.
        dialogs.expect(u(r.mensagem)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        // Turning the filter off again keeps the cases apart. The last bad date and the empty cash
        // register stay in their fields, and would stop the print below if their boxes were still
        // checked.
        r.caixa->setChecked(false);
    }
    w->chkGrupos->setChecked(true);
    // Looked up by the category's code, so the choice does not depend on its position in the list.
    w->edtGrupos->setCurrentIndex(w->edtGrupos->findData(1));
    w->chkDevol->setChecked(true);
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/comissao_departamentos.png")));
    const QString pdf = pastaImagens(u("relatorios")) + u("/comissao_departamentos.pdf");
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    const QString t = pdfText(pdf);
    // Without the anonymous coupon the sales are 700,00 and the commission 18,00. The return takes
    // off 50,00 and 1,50, giving 650,00 and 16,50. Unlike the printed text of the first test, the
    // PDF keeps the accents.
    for (const char* s : {"Vendedor: 7 - ANA SOUZA", "Total devoluções:", "Total Final comissão do vendedor:", "650,00", "16,50"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u("CONSUMIDOR")));
}

} // namespace
