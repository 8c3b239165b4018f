// The service order report and the product report against lines written by hand from their
// column tables: counts per status and grand totals that take the orders the conclusive-report
// test keeps off the page, the order's lines, a product's lines in launch date order whatever
// order they were stored in, one line closed by a rule, the purchase comparison with an average
// cost of 0 (0,0 %), the department model; the filter lines with bound values, and the window's
// boxes refusing bad input.
#include "RelatorioFixture.h"

#include <core/frmRdp.h>
#include <service/MrgServicos.h>
#include <service/RelatorioOrdens.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using namespace vk::os;
using vk::test::Linha;
using vk::test::u;

// Seeds two orders that differ in what the filters look at: 200 (status 1, conclusive report
// filled) has a product, an extra and a service; 201 (status 4, no conclusive report) has two
// products. The pages, totals and step counts expected by the tests below are worked out from
// these rows, so changing a value here means recalculating them.
class RelatorioOrdens : public vk::test::RelatorioFixture {
protected:
    // The order rows go in before their lines, because item() copies the launch date from the
    // order row, and the commit comes last.
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        // A failed ASSERT inside the base SetUp only returns from that function, so without this
        // test the inserts would go on with a fixture that is not fully built.
        if (HasFatalFailure()) return;
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (10, 'FREIOS')"));
        sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (20, 'MOTOR')"));
        // Cost 20 is the base of the purchase comparison: product 1 moves 2 + 1 = 3 units, so its
        // cost in the totals report is 3 x 20 = 60. As an UPDATE it needs product 1 to exist
        // already; with no such row it would change nothing.
        sql(u("UPDATE MERCADORIAS SET NOM_MER = 'PASTILHA', DEP_MER = 10, VLR_CUS = 20 WHERE COD_RED = 1"));
        // A cost of 0 would be the divisor of the percentage, the case for which the totals report
        // is expected to print 0,0%.
        sql(u("UPDATE MERCADORIAS SET NOM_MER = 'FILTRO', DEP_MER = 20, VLR_CUS = 0 WHERE COD_RED = 2"));
        // The stored totals agree with the lines inserted below: 2 x 25 = 50 in products, 2 x 5 =
        // 10 in extras, 30 in services, and 50 + 10 + 30 - 5 = 85. The filled LAUDO_ORD lets this
        // order through the conclusive-report filter.
        sql(u("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, DES_ORD, NOM_CLI, PLA_VEI, STATUS_ORD, TOT_MER, TOT_DIV, TOT_SER, DESC_ACRE, "
              "TOT_ORD, LAUDO_ORD) VALUES (200, 7, '2026-12-01', 'REVISAO', 'JOAO DA SILVA', 'ABC1234', 1, 50, 10, 30, -5, 85, 'CONCLUIDO')"));
        // LAUDO_ORD is left out, which is what makes the conclusive-report filter drop this order.
        // Its 100 is 1 x 40 + 3 x 20 from its two lines.
        sql(u("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, DES_ORD, NOM_CLI, PLA_VEI, STATUS_ORD, TOT_MER, TOT_DIV, TOT_SER, DESC_ACRE, "
              "TOT_ORD) VALUES (201, 7, '2026-12-03', 'TROCA', 'MARIA ROSA', 'XYZ9876', 4, 100, 0, 0, 0, 100)"));
        // The later order's lines are stored first.
        item(201, 1, 1, 1, 40);
        item(201, 2, 2, 3, 20);
        // Product 1 now has a line in both orders, and this one, dated 01/12, is stored after the
        // one dated 03/12. A report that followed storage order would list them the wrong way
        // round.
        item(200, 3, 1, 2, 25);
        // TIP_SER 2 makes this an extra, printed under "Produtos diversos" with quantity, unit and
        // price. The TIP_SER 1 row below is a service and has none of the three.
        sql(u("INSERT INTO SERVICO_ORDEM (COD_ORD, CONTROL, TIP_SER, DES_SER, QTD_SER, UNI_SER, VLR_UNI, SUB_TOT, DATA_LAN) "
              "VALUES (200, 1, 2, 'PARAFUSO', 2, 'UN', 5, 10, '2026-12-01')"));
        sql(u("INSERT INTO SERVICO_ORDEM (COD_ORD, CONTROL, TIP_SER, DES_SER, SUB_TOT, DATA_LAN) VALUES (200, 2, 1, 'MAO DE OBRA', 30, '2026-12-01')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Stores one product line. The database works out SUB_TOTAL as quantity times unit price and
    // takes DATA_LAN from the order, so the order must be stored first or the date would come out
    // null.
    void item(int ordem, int control, int produto, int qtd, int unitario)
    {
        sql(u("INSERT INTO ITENS_ORDEM (COD_ORD, CONTROL, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, DATA_LAN) "
              "VALUES (:o, :c, :p, :q, :u, :q * :u, (SELECT DATA_ORD FROM ORDEM_SERVICO WHERE COD_ORD = :o))"),
            {{u("o"), ordem}, {u("c"), control}, {u("p"), produto}, {u("q"), qtd}, {u("u"), unitario}});
    }
    template <class F, class Filtros>
    QStringList pagina(F imprime, const Filtros& f)
    {
        dialogs.reject(); // the preview
        imprime(rdp, *aplicativo, f, true, QDate(2026, 12, 15), {}, {});
        // No answer left over means that the preview did open and used the one queued above.
        EXPECT_EQ(dialogs.pending(), 0);
        const QList<QStringList> p = paginas();
        return p.isEmpty() ? QStringList(66) : p[0];
    }
};

TEST_F(RelatorioOrdens, TheOrderReportWithCountsAndGrandTotals)
{
    // The order report is 160 columns wide; the product report below uses 135.
    const QString regua(160, QLatin1Char('-'));
    const QString titulos = Linha().e(1, u("Ordem")).e(23, u("Placa")).e(35, u("Cliente")).e(70, u("Data OS")).d(91, u("Itens")).d(101, u("Diversos"))
                                .d(111, u("Serviços")).d(121, u("Desc/acre")).d(135, u("Ordem")).e(140, u("Status"));
    // Kept in a variable because the same row must come out unchanged in three runs: plain, with
    // the conclusive-report filter, and with the order's lines.
    const QString o200 = Linha().e(1, u("200 - REVISAO")).e(23, u("ABC1234")).e(35, u("JOAO DA SILVA")).e(70, u("01/12/2026")).d(91, u("50,00"))
                             .d(101, u("10,00")).d(111, u("30,00")).d(121, u("-5,00")).d(135, u("85,00")).e(140, u("Orcamento"));
    FiltrosOrdens f;
    QStringList p = pagina(&imprimeOrdens, f);
    EXPECT_TRUE(p[0].contains(u("Relatorio de ordem de serviço"))) << p[0].toStdString();
    // The 6 is a line number counted from 1, so the titles are p[5] and the first order is p[7],
    // the index used further down. The totals add both orders: 50 + 100 = 150, 10 + 0, 30 + 0, -5
    // + 0, and 85 + 100 = 185.
    confere(p, 6, {
        titulos,
        regua,
        o200,
        Linha().e(1, u("201 - TROCA")).e(23, u("XYZ9876")).e(35, u("MARIA ROSA")).e(70, u("03/12/2026")).d(91, u("100,00")).d(101, u("0,00"))
            .d(111, u("0,00")).d(121, u("0,00")).d(135, u("100,00")).e(140, u("Faturada")),
        regua,
        Linha().d(60, u("Orcamento: 1")).d(110, u("Total do produto: ")).d(135, u("150,00")),
        Linha().d(80, u("Faturada: 1")).d(110, u("Total de diversos: ")).d(135, u("10,00")),
        Linha().d(110, u("Total de serviços: ")).d(135, u("30,00")),
        Linha().d(110, u("Acréscimo / desconto: ")).d(135, u("-5,00")),
        Linha().e(95, QString(40, QLatin1Char('-'))),
        Linha().d(80, u("Total de OS: 2")).d(110, u("Total: ")).d(135, u("185,00")),
        regua,
    });

    // The conclusive-report test keeps order 201 off the page, not out of the totals.
    f.laudo = true;
    p = pagina(&imprimeOrdens, f);
    // One order row and then the rule: 201 would have stood between them.
    EXPECT_EQ(p[7], o200);
    EXPECT_EQ(p[8], regua);
    // The status count covers the printed order alone, while the product total is still 150,00,
    // which includes the 100 of order 201.
    EXPECT_EQ(p[9], QString(Linha().d(60, u("Orcamento: 1")).d(110, u("Total do produto: ")).d(135, u("150,00"))));
    // The two rules meet on one line: the count is 1, the sum is still 85 + 100 = 185.
    EXPECT_EQ(p[14], QString(Linha().d(80, u("Total de OS: 1")).d(110, u("Total: ")).d(135, u("185,00"))));

    // With its lines.
    f = {};
    // Both ends of the range are included, so 200 to 200 selects exactly that order.
    f.numeros = std::pair{200, 200};
    f.comItens = true;
    p = pagina(&imprimeOrdens, f);
    EXPECT_TRUE(p[0].contains(u("Relatorio de ordem de serviço com itens")));
    // The lines come in three blocks: products, extras, services. The service row shows only its
    // name and subtotal, although a launch date is stored for it too.
    confere(p, 8, {
        o200,
        Linha().e(1, u("Produto")).e(72, u("Lancamento")).d(95, u("Quantidade")).d(115, u("Valor unitário")).d(135, u("Subtotal")),
        Linha().e(21, u("PASTILHA")).e(72, u("01/12/2026")).d(92, u("2")).d(112, u("25,00")).d(135, u("50,00")),
        Linha().e(10, u("Produtos diversos")),
        Linha().e(15, u("PARAFUSO")).e(72, u("01/12/2026")).d(92, u("2")).e(94, u("UN")).d(112, u("5,00")).d(135, u("10,00")),
        Linha().e(35, u("Descricao do serviço")),
        Linha().e(40, u("MAO DE OBRA")).d(135, u("30,00")),
        regua,
    });

    // The sheet: the title row, one row per order, the four total rows.
    QList<QStringList> linhas;
    f = {};
    // The sixth argument receives the sheet one row at a time; collecting the rows lets the test
    // count them: 1 title + 2 orders + 4 totals = 7.
    imprimeOrdens(rdp, *aplicativo, f, true, QDate(2026, 12, 15), [&](const QStringList& l) { linhas << l; });
    ASSERT_EQ(linhas.size(), 7);
    EXPECT_EQ(linhas[0].value(0), u("Ordem"));
    // Cells come in pairs, the value and then a letter for its kind: A on texts, D on the date, N
    // on the amount. Unlike the page, the sheet gives number and description a cell each and
    // writes the amount with a decimal point.
    EXPECT_EQ(linhas[1].mid(0, 12), (QStringList{u("200"), u("A"), u("REVISAO"), u("A"), u("ABC1234"), u("A"), u("JOAO DA SILVA"), u("A"),
                                                 u("01/12/2026"), u("D"), u("50.00"), u("N")}));
    // Eight pairs fill cells 0 to 15, so index 16 is the ninth pair; the label and the sum are the
    // last two pairs of the last row.
    EXPECT_EQ(linhas[6].mid(16), (QStringList{u("Total:"), u("A"), u("185.00"), u("N")}));
}

TEST_F(RelatorioOrdens, TheProductReportByProductAndByDepartment)
{
    const QString regua(135, QLatin1Char('-'));
    FiltrosProdutos f;
    QStringList p = pagina(&imprimeProdutos, f);
    EXPECT_TRUE(p[0].contains(u("Relatório de novimento por itens")));
    // Unit prices carry three decimals and subtotals two. Both rows are reused in the department
    // model, which must print them identically.
    const QString l200 = Linha().e(1, u("200 - REVISAO")).d(23, u("ABC1234")).e(35, u("JOAO DA SILVA")).e(73, u("01/12/2026")).d(88, u("2"))
                             .d(100, u("25,000")).d(122, u("50,00"));
    const QString l201 = Linha().e(1, u("201 - TROCA")).d(23, u("XYZ9876")).e(35, u("MARIA ROSA")).e(73, u("03/12/2026")).d(88, u("1"))
                             .d(100, u("40,000")).d(122, u("40,00"));
    // The expected groups are not in code order: FILTRO, code 2, comes before PASTILHA, code 1.
    // The amounts come from the order lines: 50 + 40 = 90 for product 1, and with the filter's 60
    // the final total is 150 for 3 + 3 = 6 units.
    confere(p, 6, {
        Linha().e(1, u("Código")).e(30, u("Produto")),
        Linha().e(1, u("Ordem")).e(20, u("Placa")).e(35, u("Cliente")).e(73, u("Data")).d(88, u("Qtd")).d(100, u("Unitário")).d(122, u("Subtotal"))
            .d(135, u("% Dif.")),
        regua,
        Linha().e(1, u("2")).e(30, u("FILTRO")),
        Linha().e(1, u("201 - TROCA")).d(23, u("XYZ9876")).e(35, u("MARIA ROSA")).e(73, u("03/12/2026")).d(88, u("3")).d(100, u("20,000"))
            .d(122, u("60,00")),
        regua, // one line: no total
        Linha().e(1, u("1")).e(30, u("PASTILHA")),
        l200, // launch date order, though stored after 201's
        l201,
        Linha().d(80, u("Total movimento p/ item:")).d(88, u("3")).d(122, u("90,00")),
        regua,
        Linha().d(80, u("Total final dos movimentos:")).d(105, u("Qtd: 6")).d(122, u("150,00")),
    });

    // Totals against the average cost: 0 for the filter (0,0 %).
    f.totalizador = true;
    // PASTILHA: average price 90 / 3 = 30, cost 3 x 20 = 60, difference (90 - 60) / 60 = 50%. The
    // final lines compare whole sums, 150 sold against 60 of cost, so 90 of difference is 150%;
    // the filter's 60 counts in the sale although its cost is 0.
    f.custo = FiltrosProdutos::Custo::Medio;
    p = pagina(&imprimeProdutos, f);
    EXPECT_TRUE(p[0].contains(u("Totalizador por itens")));
    confere(p, 6, {
        Linha().e(1, u("Código")).e(30, u("Produto")).d(80, u("Qtd")).d(100, u("Média unitário")).d(110, u("Custo")).d(122, u("Subtotal"))
            .d(135, u("% Dif.")),
        regua,
        Linha().e(1, u("2")).e(30, u("FILTRO")).d(80, u("3")).d(100, u("20,000")).d(110, u("0,00")).d(122, u("60,00")).d(135, u("0,0%")),
        Linha().e(1, u("1")).e(30, u("PASTILHA")).d(80, u("3")).d(100, u("30,000")).d(110, u("60,00")).d(122, u("90,00")).d(135, u("50,0%")),
        QString(),
        regua,
        Linha().d(80, u("Total final dos movimentos:")).d(105, u("Qtd: 6")).d(122, u("150,00")),
        Linha().d(110, u("60,00")).d(135, u("150,0%")),
        Linha().d(122, u("Diferença de valores: 90,00")),
    });

    // By department, the brakes only.
    f = {};
    f.porDepartamento = true;
    // With department 20 left out, the filter's line is missing from the final total too: 3 units
    // and 90,00 instead of 6 and 150,00.
    f.departamentos = QList<int>{10};
    p = pagina(&imprimeProdutos, f);
    confere(p, 9, {
        Linha().e(5, u("Departamento: 10 - FREIOS")),
        Linha().e(5, QString(27, QLatin1Char('-'))),
        Linha().e(1, u("1")).e(30, u("PASTILHA")),
        l200,
        l201,
        Linha().d(80, u("Total movimento p/ item:")).d(88, u("3")).d(122, u("90,00")),
        regua,
        Linha().d(100, u("Total do departamento: 10 - FREIOS")).d(122, u("90,00")),
        Linha().d(80, u("Total final dos movimentos:")).d(105, u("Qtd: 3")).d(122, u("90,00")),
    });
}

TEST_F(RelatorioOrdens, FiltersWriteTheirLinesWithBoundValues)
{
    FiltrosOrdens f;
    QVariantMap p;
    QStringList l = linhasRelatorioOrdens(f, p);
    // The query has a fixed number of lines and each filter owns one of them, left empty when the
    // filter is off. That is why the checks can address a filter by its index.
    ASSERT_EQ(l.size(), 23);
    EXPECT_EQ(l[1], u("where (cod_cli>0)"));
    for (int i = 2; i < 20; ++i) EXPECT_TRUE(l[i].isEmpty()) << i;
    EXPECT_EQ(l[20], u("order by DATA_ORD"));
    EXPECT_TRUE(p.isEmpty());
    f.placa = u("O'BRIEN%");
    f.status = QList<int>{1, 3};
    f.ficha = u("12");
    // Emptied first, so that the values checked below can only come from the next call.
    p.clear();
    l = linhasRelatorioOrdens(f, p);
    // Status codes are integers and are written into the text as an OR chain; plate and file card
    // are typed text and go in as parameters.
    EXPECT_EQ(l[6], u(" and ((Status_ord=1) or (Status_ord=3))"));
    EXPECT_EQ(l[7], u("and (Pla_Vei like :pla)"));
    // Quote and percent sign arrive unchanged as a value, outside the SQL text.
    EXPECT_EQ(p.value(u("pla")).toString(), u("O'BRIEN%"));
    EXPECT_EQ(l[11], u("and (Cod_ficha = :fic)"));

    // Typed text is a value: a quote finds nothing and breaks nothing; the wildcard matches.
    struct {
        const char* caso;
        FiltrosOrdens f;
        int impressas;
    } casos[] = {
        {"quote in the description", [] { FiltrosOrdens x; x.descricao = u("REVISAO' OR '1'='1"); return x; }(), 0},
        {"plate wildcard", [] { FiltrosOrdens x; x.placa = u("ABC%"); return x; }(), 1},
        {"exact plate", [] { FiltrosOrdens x; x.placa = u("ABC"); return x; }(), 0},
        {"status ticked with none", [] { FiltrosOrdens x; x.status = QList<int>{}; return x; }(), 2},
        {"billed", [] { FiltrosOrdens x; x.status = QList<int>{4}; return x; }(), 1},
    };
    // The case that finds nothing still needs a printed page, since "Total de OS: 0" is searched
    // on it. With two orders stored the count has one digit, so a substring search cannot mistake
    // 1 for 10.
    for (const auto& c : casos) {
        const QStringList pg = pagina(&imprimeOrdens, c.f);
        const QString esperado = u("Total de OS: %1").arg(c.impressas);
        bool achou = false;
        for (const QString& x : pg) achou = achou || x.contains(esperado);
        EXPECT_TRUE(achou) << c.caso;
    }

    FiltrosProdutos fp;
    fp.produtos = std::pair{1, 2};
    fp.lancamento = std::pair{QDate(2026, 12, 1), QDate(2026, 12, 31)};
    // Typed in lower case without a wildcard; the bound value checked below is PAS%, so the
    // builder raises the case and adds the percent sign.
    fp.nome = u("pas");
    fp.departamentos = QList<int>{10, 20};
    p.clear();
    l = linhasItensProduto(fp, 1, p);
    EXPECT_EQ(l[10], u("and (I.Cod_Mer >= :mer1) and (I.Cod_Mer <= :mer2)"));
    EXPECT_EQ(l[15], u("and (i.Data_lan >= :lan1) and (i.Data_lan <= :lan2)"));
    // This ordering puts a product's lines in launch date order, with the order number deciding
    // between equal dates.
    EXPECT_EQ(l[19], u("order by I.COD_MER, I.data_lan, I.COD_ORD"));
    p.clear();
    l = linhasProdutos(fp, 10, p);
    // One parameter name per entry of the list, numbered from 0, so the length of the IN list
    // follows the number of departments chosen.
    EXPECT_EQ(l[5], u(" and m.dep_mer in (:dep0, :dep1)"));
    EXPECT_EQ(l[6], u(" and m.Nom_Mer like :nome"));
    EXPECT_EQ(p.value(u("nome")).toString(), u("PAS%"));
    EXPECT_EQ(l[10], u(" and m.Dep_mer = :departamento"));
    EXPECT_EQ(l[20], u("and (I.Cod_Mer >= :mer1) and (I.Cod_Mer <= :mer2)"));
}

TEST_F(RelatorioOrdens, TheWindowRefusesBadInput)
{
    // The setting has to be stored before the window is built, since w.mecanica is checked right
    // after the first showing.
    ajuste(u("EdtModeloOS"), u("MECANICA"));
    sql(u("INSERT INTO VEICULOS_CLI (COD_VEI, COD_CLI, PLACA_VEI, DESC_VEI) VALUES (1, 7, 'ABC1234', 'GOL')"));
    // Same customer and same plate as vehicle 1, so that the grid has a duplicate to merge.
    sql(u("INSERT INTO VEICULOS_CLI (COD_VEI, COD_CLI, PLACA_VEI, DESC_VEI) VALUES (2, 7, 'ABC1234', 'GOL')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TMrgServicos w(ctx());
    w.show();
    ASSERT_TRUE(w.mecanica);
    struct {
        int aba;
        const char* chk;
        const char* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {0, "chkNumero", "edtNumero", "abc", "Valor inválido."},
        {0, "chkNumero", "edtNumero2", "-3", "Valor inválido."},
        {0, "chkCod1", "edtcod1", "1) or (1=1", "Valor inválido."},
        {0, "chkDataEmi", "edtData1", "31/02/2026", "Data inválida."},
        {0, "chkDataPrev", "edtDataPrev2", "", "Data inválida."},
        {0, "chkDataFat", "edtDtFat1", "12/13/2026", "Data inválida."},
        {0, "chkordem", "edtOrdem", "   ", "Valor inválido."},
        {0, "chkFicha1", "edtFicha1", "", "Valor inválido."},
        {1, "chkCodRed2", "edtcodRed22", "1.5", "Valor inválido."},
        {1, "chkNroOrd2", "edtNroOrd1", "+2", "Valor inválido."},
        {1, "chkdataLan", "edtDataL1", "00/00/0000", "Data inválida."},
        {1, "chkDataFat2", "edtDtFat2_", "30/02/2025", "Data inválida."},
        {1, "chkMercadoria", "edtMercadoria", "", "Valor inválido."},
    };
    // Each round ticks one box, gives each field a valid value and then spoils one, so the refusal
    // can only come from the field named in the case.
    for (const auto& c : casos) {
        w.abas->setCurrentIndex(c.aba);
        w.chk(c.chk)->setChecked(true);
        // A field with an input mask is taken for a date and gets one; the others get a number.
        // This must run before the bad text is set, as it would overwrite it.
        for (QLineEdit* e : w.findChildren<QLineEdit*>())
            e->setText(e->inputMask().isEmpty() ? u("1") : u("01/12/2026"));
        w.edt(c.campo)->setText(QLatin1String(c.texto));
        dialogs.expect(u(c.mensagem)).click(u("Fechar"));
        if (c.aba == 0) {
            FiltrosOrdens f;
            EXPECT_FALSE(w.FazFiltrosOrdens(f)) << c.campo;
        } else {
            FiltrosProdutos f;
            EXPECT_FALSE(w.FazFiltrosProdutos(f)) << c.campo;
        }
        // A refusal also moves the focus to the field at fault, so the user can correct it at
        // once.
        EXPECT_EQ(w.focusWidget(), w.edt(c.campo)) << c.campo;
        // Left ticked, this filter would stay active in the following rounds and in the checks
        // after the loop.
        w.chk(c.chk)->setChecked(false);
    }
    // A staff box ticked with nobody chosen.
    w.chk("chkQuemRec")->setChecked(true);
    dialogs.expect(u("Valor inválido.")).click(u("Fechar"));
    FiltrosOrdens f;
    EXPECT_FALSE(w.FazFiltrosOrdens(f));
    w.chk("chkQuemRec")->setChecked(false);

    // The customer's plates (one row per plate); a click ticks the plate filter.
    w.chk("chkCliente1")->setChecked(true);
    w.abas->setCurrentIndex(0);
    EXPECT_TRUE(w.GridPla->isVisible());
    QComboBox* cli = w.combo("edtCliente1");
    // The combo's items carry the customer code as data, so the selection does not depend on the
    // displayed name.
    cli->setCurrentIndex(cli->findData(7));
    w.GravaPlaca(1);
    ASSERT_EQ(w.GridPla->rowCount(), 1);
    // Emitting the grid's signal stands in for a mouse click on the first plate.
    emit w.GridPla->cellClicked(0, 0);
    EXPECT_TRUE(w.chk("chkPlaca")->isChecked());
    EXPECT_EQ(w.edt("edtPlaca")->text(), u("ABC1234"));
    ASSERT_TRUE(w.FazFiltrosOrdens(f));
    EXPECT_EQ(f.cliente, 7);
    EXPECT_EQ(f.placa, u("ABC1234"));

    // Printing from the window: the customer's order with that plate.
    w.abas->setCurrentIndex(0);
    dialogs.reject();
    ASSERT_TRUE(w.btnImprimirClick());
    const QList<QStringList> p = paginas();
    EXPECT_TRUE(p[0][7].startsWith(u("200 - REVISAO"))) << p[0][7].toStdString();
    EXPECT_TRUE(p[0][8].startsWith(QString(160, QLatin1Char('-'))));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The progress bar moves once per printed order and per line it prints (order report), once
// per department, per product and per counted line (product report), and starts again at 0
// after 500.
TEST_F(RelatorioOrdens, TheProgressStepsOfEachReport)
{
    int passos = 0;
    const Progresso conta = [&passos] { ++passos; };
    // Resets the counter before each run, so that the result belongs to that report alone.
    auto passosDe = [&](auto imprime, const auto& f) {
        passos = 0;
        dialogs.reject();
        imprime(rdp, *aplicativo, f, true, QDate(2026, 12, 15), {}, conta);
        return passos;
    };
    FiltrosOrdens fo;
    EXPECT_EQ(passosDe(&imprimeOrdens, fo), 2);
    fo.laudo = true;
    EXPECT_EQ(passosDe(&imprimeOrdens, fo), 1); // the order kept off the page does not count
    fo = {};
    fo.comItens = true;
    EXPECT_EQ(passosDe(&imprimeOrdens, fo), 2 + 2 + 3); // two orders, 201's two products, 200's product, extra and service
    FiltrosProdutos fp;
    EXPECT_EQ(passosDe(&imprimeProdutos, fp), 2 + 3); // two products, three lines
    fp.porDepartamento = true;
    // The two departments add one step each to the 2 + 3 of the plain report.
    EXPECT_EQ(passosDe(&imprimeProdutos, fp), 2 + 2 + 3);

    TMrgServicos w(ctx());
    w.show();
    w.abas->setCurrentIndex(0);
    w.radio("rdOrdemItens")->setChecked(true);
    dialogs.reject();
    ASSERT_TRUE(w.btnImprimirClick());
    EXPECT_EQ(w.Porcento->maximum(), 500);
    // The same 2 + 2 + 3 steps as counted above, now made through the window.
    EXPECT_EQ(w.Porcento->value(), 7);
    w.Porcento->setValue(498);
    w.P(u("C"));
    // The bar goes back to 0 on the step that would reach 500, so 499 is the highest value seen
    // here.
    EXPECT_EQ(w.Porcento->value(), 499);
    w.P(u("C"));
    EXPECT_EQ(w.Porcento->value(), 0);
    w.P(u("C"));
    // The C before it had moved the bar to 1; Z puts it back to 0.
    w.P(u("Z"));
    EXPECT_EQ(w.Porcento->value(), 0);
}

// The plate grids' column widths and order are kept per workstation when the window closes and
// come back at its next first showing; the quick menu stands beside the tabs.
TEST_F(RelatorioOrdens, ThePlateGridsKeepTheirLayoutAndTheWindowHasItsQuickMenu)
{
    {
        TMrgServicos w(ctx());
        w.show();
        EXPECT_NE(w.menuRapido, nullptr);
        // Makes sure that 150 is not the default width, otherwise the later check would pass
        // without anything being restored.
        EXPECT_NE(w.GridPla->columnWidth(0), 150);
        w.GridPla->setColumnWidth(0, 150);
        w.GridPla2->horizontalHeader()->moveSection(1, 0);
        w.btnSair->click();
    }
    // One stored row for each of the two plate grids.
    EXPECT_EQ(valor(u("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM STARTING WITH 'MrgServicos'")).toInt(), 2);
    TMrgServicos w(ctx());
    EXPECT_NE(w.GridPla->columnWidth(0), 150); // read at the first showing
    w.show();
    EXPECT_EQ(w.GridPla->columnWidth(0), 150);
    // moveSection changed the visual order, so visual position 0 now holds logical column 1. The
    // other grid keeps its own order, which shows that the two layouts are stored apart.
    EXPECT_EQ(w.GridPla2->horizontalHeader()->logicalIndex(0), 1);
    EXPECT_EQ(w.GridPla->horizontalHeader()->logicalIndex(0), 0);
}

} // namespace
