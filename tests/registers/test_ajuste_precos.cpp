// The batch price and tax adjustment: the selection as a filter, the percentage, crossing and
// writing jobs with their price and stock logs, the stock password, the NF-C-e tax-code check,
// barcodes made from codes, and the single-product page.
#include "registers/products/rules/AjustePrecos.h"
#include "registers/products/frmMercadorias_AjustaPrecoBD_v2.h"

#include "platform/ui/ItemGrid.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace vk::test;
using vk::Decimal;

// Covers the batch adjustment at two levels: rule functions called directly with worked values,
// then the window's jobs run against a seeded database. A job test inserts its products, calls
// abre to commit them and open the window, makes a selection, without which no job starts, sets
// the job's fields, queues the dialog answers and calls the handler. The outcome is read from
// MERCADORIAS and from the price and stock logs, so a row that should stay as it was counts as
// much as one that changes.
TEST(AjustePrecosRegra, ArithmeticIsExactAndTypedTextStaysALiteral)
{
    // The last argument is the number of decimals kept: 9.99 plus 10 % is 10.989, which rounds to
    // 10.99.
    EXPECT_EQ(vk::ajuste::ajustePercentual(Decimal::parse("9.99"), Decimal(10), 2).toString(), QStringLiteral("10.99"));
    EXPECT_EQ(vk::ajuste::ajustePercentual(Decimal::parse("10"), Decimal(-100), 2).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(vk::ajuste::ajustePercentual(Decimal::parse("2.5"), Decimal::parse("3.3333"), 0).toString(), QStringLiteral("3"));
    // The factor is 1 + percentage / 100, held to four decimals: 1.1234567 becomes 1.1235.
    EXPECT_EQ(vk::ajuste::fatorCruzamento(Decimal::parse("12.34567")).toString(), QStringLiteral("1.1235"));
    EXPECT_EQ(vk::ajuste::margemSimples(Decimal(13), Decimal(10)).toString(), QStringLiteral("30.000"));
    EXPECT_TRUE(vk::ajuste::margemSimples(Decimal(13), Decimal()).isZero());
    // Codes are padded to six digits, but a longer one keeps its full length instead of being cut.
    EXPECT_EQ(vk::ajuste::barrasDoCodigo(42), QStringLiteral("000042"));
    EXPECT_EQ(vk::ajuste::barrasDoCodigo(123456), QStringLiteral("123456"));
    EXPECT_EQ(vk::ajuste::barrasDoCodigo(1234567), QStringLiteral("1234567"));

    vk::ajuste::Selecao s;
    s.nomeInicio = QStringLiteral("d'agua");
    s.nomePalavras = QStringLiteral("agua  mineral");
    s.ncm = QStringLiteral("2201') or (1=1");
    s.icmProg = QStringLiteral("03");
    s.cadastro = std::make_pair(QDate(2024, 3, 5), QDate(2024, 4, 30));
    s.ativos = 2;
    // Names are put in capitals and their quotes doubled, and each space between words becomes a
    // %, so two spaces give two. The NCM keeps its digits and nothing else: 2201 plus the 1 and 1
    // of the typed text make 220111. With ativos at 2 no condition on the active flag is added.
    EXPECT_EQ(vk::ajuste::filtroSelecao(s),
              QStringLiteral("(Cod_Red>0)  and Nom_Mer Like 'D''AGUA%' and Nom_Mer Like '%AGUA%%MINERAL%' and Icm_Prog='03'"
                             " and cod_ncm=220111 and Data_Cad>='05/03/2024' and  Data_Cad<='30/04/2024'"));

    // An empty recusa means that the pair is accepted. The messages leave out the code's first
    // digit and the CFOP's dot, so 060 is shown as 60 and 0201 as 201.
    const struct {
        const char* cst;
        const char* cfop;
        const char* recusa;
    } casos[] = {{"060", "5.102", "CST de ICMS 60 com CFOP 5102 não permitido."},
                 {"060", "5.405", ""},
                 {"0500", "5.405", ""},
                 {"000", "5.405", "CST de ICMS 00 com CFOP 5405 não permitido."},
                 {"0102", "5.102", ""},
                 {"010", "5.102", "CST de ICMS 10 não permitido para NFC-e"},
                 {"0201", "5.405", "CST de ICMS 201 não permitido para NFC-e"}};
    for (const auto& c : casos)
        EXPECT_EQ(vk::ajuste::recusaTributosNfce(QLatin1String(c.cst), QLatin1String(c.cfop)), QString::fromUtf8(c.recusa)) << c.cst;
}

namespace {

// SetUp does not open the window, so that a test can insert its own products first and then call
// abre.
class AjustePrecosTest : public RegistrosFixture<TfrmMercadorias_AjustaPrecoBD_v2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        gerencia->Usuario = QStringLiteral("TESTE");
    }
    // A product with its first price, cost and stock.
    void mercadoria(int codigo, const QString& nome, const char* venda, const char* custo, const char* estoque,
                    const QString& barras = QString())
    {
        // LUCRO starts at 7 so that a margin left alone can be told from a recalculated one. An
        // empty barras is stored as NULL, the state of a product that still has no barcode.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, VLR_VEN, VLR_CUS, QTD_EST, PRO_ATIVO, PRO_SERVICO, PRO_EST, COD_BAR, "
                           "LUCRO) VALUES (:c, :n, :v, :k, :q, 'T', 'F', 'T', :b, 7)"),
            {{"c", codigo}, {"n", nome}, {"v", Decimal::parse(QLatin1String(venda))}, {"k", Decimal::parse(QLatin1String(custo))},
             {"q", Decimal::parse(QLatin1String(estoque))}, {"b", barras.isEmpty() ? QVariant() : QVariant(barras)}});
    }
    // Hides the base class's template of the same name, so the seeded rows are committed before
    // the window is built. EXPECT is used because ASSERT needs a function that returns void.
    TfrmMercadorias_AjustaPrecoBD_v2& abre()
    {
        EXPECT_TRUE(aplicativo->dtmCommit());
        return RegistrosFixture::abre(contexto());
    }
    void seleciona()
    {
        form->btnSelecionarClick();
        ASSERT_TRUE(form->selecionado());
    }
    void confirma(const char* pergunta) { dialogs.expect(QString::fromUtf8(pergunta)).click(QStringLiteral("Confirma")); }
    void concluida() { dialogs.expect(QString::fromUtf8(vk::ajuste::kMsgConcluida)).click(QStringLiteral("Fechar")); }
    QStringList produtos(const char* colunas)
    {
        return linhas(QStringLiteral("SELECT COD_RED, ") + QLatin1String(colunas) + QStringLiteral(" FROM MERCADORIAS ORDER BY COD_RED"));
    }
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(AjustePrecosTest, APercentageOnTheFirstPriceIsExactAndLogsEachChangedPrice)
{
    mercadoria(1, QStringLiteral("ARROZ"), "9.99", "5", "1");
    mercadoria(2, QStringLiteral("FEIJAO"), "9.99", "0", "1");
    mercadoria(3, QStringLiteral("SAL"), "0", "2", "1");
    mercadoria(4, QStringLiteral("ACUCAR"), "9.99", "5", "1");
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'F' WHERE COD_RED = 4"));
    abre();
    // No job before a selection.
    dialogs.expect(QString::fromUtf8(vk::ajuste::kMsgSemSelecao)).click(QStringLiteral("Fechar"));
    // Without a selection the change of tab does not hold: the notice appears and the page goes
    // back to the selection tab.
    form->PageValor->setCurrentWidget(form->TabPorc);
    EXPECT_EQ(form->PageValor->currentWidget(), form->tabselecao);
    seleciona();
    EXPECT_EQ(form->PageValor->currentWidget(), form->tabGrade);
    form->PageValor->setCurrentWidget(form->TabPorc);
    form->edtPorcentagem->setText(QStringLiteral("10"));
    confirma("Processar ajuste de valores?");
    concluida();
    form->btnProcessar1Click();
    // 10.989 to two decimals; the margin from the pricing rule (cost 5), kept where it gives 0.
    EXPECT_EQ(produtos("VLR_VEN, LUCRO"), (QStringList{"1|10.99|119.8", "2|10.99|7", "3|0|7", "4|9.99|7"}));
    // Two rows for four products: the zero price does not change under a percentage, and the
    // inactive product is outside the selection.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, QUAL_VALOR, VLR_VELHO, VLR_NOVO, USUARIO FROM LOGPRECOS ORDER BY COD_MER")),
              (QStringList{"1|Venda|9.99|10.99|TESTE", "2|Venda|9.99|10.99|TESTE"}));

    // The cost lowered by 100 %: 0, margins left alone, no price log.
    form->edtCampoPorc->setCurrentIndex(3);
    form->edtPorcentagem->setText(QStringLiteral("-100"));
    confirma("Processar ajuste de valores?");
    concluida();
    form->btnProcessar1Click();
    EXPECT_EQ(produtos("VLR_CUS, LUCRO"), (QStringList{"1|0|119.8", "2|0|7", "3|0|7", "4|5|7"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGPRECOS")).toInt(), 2);
}

TEST_F(AjustePrecosTest, CrossingTheCostIntoThePriceWithAPercentageGivesThePriceAndItsMargin)
{
    mercadoria(1, QStringLiteral("ARROZ"), "0", "10", "1");
    abre();
    seleciona();
    // The lists are set by position. Here the cost is position 2 and the first price position 0,
    // while in edtCampoPorc the cost is position 3.
    form->edtDoCampo->setCurrentIndex(2);
    form->edtParaCampo->setCurrentIndex(0);
    form->chkPorcCruza->setChecked(true);
    form->edtPorcCruza->setText(QStringLiteral("30"));
    confirma("Processar cruzamento de valores ?");
    concluida();
    form->btnProcessar2Click();
    // 10 plus 30 % is 13, and the margin that follows, (13 - 10) / 10, replaces the 7 it was
    // inserted with.
    EXPECT_EQ(produtos("VLR_VEN, LUCRO"), QStringList{"1|13|30"});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_VELHO, VLR_NOVO FROM LOGPRECOS")), QStringList{"0|13"});
}

TEST_F(AjustePrecosTest, WritingZeroStockAsksThePasswordOnceAndLogsEachDecrease)
{
    ajuste(QStringLiteral("chkSenhaEstoque"), QStringLiteral("SIM"));
    // The setting holds what Trata_senha returns for the password, while the dialog further down
    // is filled with the plain text.
    ajuste(QStringLiteral("edtSenhaEstoque"), configGeral->Trata_senha(QStringLiteral("abc"), QStringLiteral("E")));
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    mercadoria(1, QStringLiteral("A"), "1", "1", "5");
    mercadoria(2, QStringLiteral("B"), "1", "1", "0");
    mercadoria(3, QStringLiteral("C"), "1", "1", "2.5");
    // Just product 1 has a company row. Product 3 gets one from the job, which records the
    // decrease against nothing: 0 - 2.5 = -2.5.
    sql(QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) VALUES (1, 1, 5)"));
    abre();
    seleciona();
    form->edtCampoGravar->setCurrentIndex(4);
    form->edtValorGravar->setText(QStringLiteral("0"));
    // Refused: no stock is touched.
    confirma("Processar gravação de valores ?");
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).click(QStringLiteral("Cancela"));
    form->btnProcesso3Click();
    EXPECT_EQ(produtos("QTD_EST"), (QStringList{"1|5", "2|0", "3|2.5"}));
    // Given once, it serves the whole job.
    confirma("Processar gravação de valores ?");
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).fill(QStringLiteral("edtSenha1"), QStringLiteral("abc")).click(QStringLiteral("Confirma"));
    concluida();
    form->btnProcesso3Click();
    EXPECT_EQ(produtos("QTD_EST"), (QStringList{"1|0", "2|0", "3|0"}));
    // Product 2 was already at zero, so it has no decrease to log. QTD_EST_LOG is the amount taken
    // out, with the sign kept apart in OPER.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, HIS_LOG, OPER, QTD_EST_LOG FROM LOGESTOQUE ORDER BY COD_MER")),
              (QStringList{"1|Ajuste de Estoque|-|5", "3|Ajuste de Estoque|-|2.5"}));
    // The company's stock row moved with the product's.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, QTD_EST FROM ESTOQUE_EMPRESA ORDER BY COD_MER")), (QStringList{"1|0", "3|-2.5"}));
}

TEST_F(AjustePrecosTest, TaxCodesForNfceAreCheckedAgainstTheCfopBeforeAnyProductChanges)
{
    mercadoria(1, QStringLiteral("A"), "1", "1", "1");
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, CST, DESC_TRIB) VALUES (7, 'NFCE', '060', 'ST')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, CST, DESC_TRIB) VALUES (8, 'NFE', '000', 'NORMAL')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, DESC_TRIB) VALUES (3, '01', '5.102', 'VENDA')"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, CFOP_ECF, DESC_TRIB) VALUES (4, '04', '5.405', 'ST')"));
    abre();
    seleciona();
    form->chkAtualizaNfe->setChecked(true);
    form->chkAtualizaNfce->setChecked(true);
    confirma("Processar gravação dosd valores de tributos ?");
    // One dialog carries the three missing choices together, so the chained expect calls refer to
    // the same window.
    dialogs.expect(QString::fromUtf8(vk::ajuste::kMsgTributoNfe))
        .expect(QString::fromUtf8(vk::ajuste::kMsgTributoNfce))
        .expect(QString::fromUtf8(vk::ajuste::kMsgTributoPc))
        .click(QStringLiteral("Fechar"));
    form->BtnProcesso4Click();
    // Chosen by the code stored with the entry, not by position; findData gives -1 for a code that
    // is not in the list, which would clear the choice.
    form->edtTribNfe->setCurrentIndex(form->edtTribNfe->findData(8));
    form->edtTribNfce->setCurrentIndex(form->edtTribNfce->findData(7));
    form->edtTribPc->setCurrentIndex(form->edtTribPc->findData(3));
    confirma("Processar gravação dosd valores de tributos ?");
    dialogs.expect(QString::fromUtf8("CST de ICMS 60 com CFOP 5102 não permitido.")).click(QStringLiteral("Fechar"));
    form->BtnProcesso4Click();
    // Not even the NF-e code is written, although the refusal is not about it: the check comes
    // before the first update. COALESCE shows an unset code as 0.
    EXPECT_EQ(produtos("COALESCE(COD_TRI_ICM, 0), COALESCE(COD_TRI_NFCE, 0), COALESCE(COD_TRI_PC, 0)"), QStringList{"1|0|0|0"});
    form->edtTribPc->setCurrentIndex(form->edtTribPc->findData(4));
    confirma("Processar gravação dosd valores de tributos ?");
    concluida();
    form->BtnProcesso4Click();
    EXPECT_EQ(produtos("COD_TRI_ICM, COD_TRI_NFCE, COD_TRI_PC"), QStringList{"1|8|7|4"});
}

TEST_F(AjustePrecosTest, BarcodesFromCodesKeepEveryDigitAndAreNeverGivenTwice)
{
    mercadoria(7, QStringLiteral("A"), "1", "1", "1");
    mercadoria(1234567, QStringLiteral("B"), "1", "1", "1");
    mercadoria(8, QStringLiteral("C"), "1", "1", "1");
    // Already holds the barcode that product 8 would be given, so product 8 has to be left without
    // one and be named in the notice.
    mercadoria(9, QStringLiteral("D"), "1", "1", "1", QStringLiteral("000008"));
    mercadoria(10, QStringLiteral("E"), "1", "1", "1", QStringLiteral("789"));
    abre();
    seleciona();
    confirma("Gerar códigos de barras para as mercadorias selecionadas na grade ?");
    dialogs.expect(QStringLiteral("000008")).expect(QStringLiteral("8 - C")).click(QStringLiteral("Fechar"));
    form->btnGeraCodigodebarrasClick();
    EXPECT_EQ(produtos("COALESCE(COD_BAR, '')"), (QStringList{"7|000007", "8|", "9|000008", "10|789", "1234567|1234567"}));
}

TEST_F(AjustePrecosTest, ANameWithAQuoteSelectsOnlyItsProducts)
{
    mercadoria(1, QString::fromUtf8("COPO D'AGUA"), "1", "1", "1");
    mercadoria(2, QStringLiteral("COPO PLASTICO"), "1", "1", "1");
    abre();
    form->chkNome->setChecked(true);
    form->edtNome->setText(QStringLiteral("copo d'a"));
    seleciona();
    EXPECT_EQ(form->tblMerca().RecordCount(), 1);
    form->chkNome->setChecked(false);
    form->chkNomePalavras->setChecked(true);
    // Taken as words to look for, this matches no name. If it ended the pattern and became SQL,
    // both products would be listed.
    form->edtNomePalavras->setText(QStringLiteral("COPO ') or (1=1"));
    seleciona();
    EXPECT_EQ(form->tblMerca().RecordCount(), 0);
    form->edtNomePalavras->setText(QStringLiteral("COPO PLAS"));
    seleciona();
    EXPECT_EQ(form->tblMerca().RecordCount(), 1);
}

TEST_F(AjustePrecosTest, TheSingleProductPageAdjustsTheProductFoundByItsBarcode)
{
    mercadoria(1, QStringLiteral("ARROZ"), "10", "8", "1", QStringLiteral("7891"));
    abre();
    form->PageAjuste->setCurrentWidget(form->TabBarras);
    form->edtBarras->setText(QStringLiteral("0000"));
    dialogs.expect(QString::fromUtf8("Produto não localizada")).click(QStringLiteral("Fechar"));
    form->localizaBarras();
    EXPECT_TRUE(form->pnlProduto->isHidden());
    form->edtBarras->setText(QStringLiteral("7891"));
    form->localizaBarras();
    ASSERT_FALSE(form->pnlProduto->isHidden());
    auto* venda = form->pnlProduto->findChild<QLineEdit*>(QStringLiteral("edtVenda1"));
    ASSERT_TRUE(venda);
    // Prices are shown with three decimals and a comma, even when the stored value is 10.
    EXPECT_EQ(venda->text(), QStringLiteral("10,000"));
    venda->setText(QStringLiteral("12"));
    form->btnSalvarAjusteClick();
    EXPECT_TRUE(form->pnlProduto->isHidden());
    EXPECT_TRUE(form->edtBarras->text().isEmpty());
    // The margin is worked out again from the cost of 8: (12 - 8) / 8 = 50 %.
    EXPECT_EQ(produtos("VLR_VEN, LUCRO"), QStringList{"1|12|50"});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_VELHO, VLR_NOVO FROM LOGPRECOS")), QStringList{"10|12"});
}

TEST_F(AjustePrecosTest, ARowTypedInTheGridPassesTheSameRowEvents)
{
    ajuste(QStringLiteral("chkSenhaEstoque"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaEstoque"), configGeral->Trata_senha(QStringLiteral("abc"), QStringLiteral("E")));
    mercadoria(1, QStringLiteral("ARROZ"), "10", "5", "4");
    abre();
    seleciona();
    vk::ui::ItemGrid* g = form->gridMerca;
    // Finds the cell by field name, so the test does not depend on the column order. An unknown
    // field gives an invalid index.
    auto coluna = [g](const char* campo) {
        auto& m = g->dataSetModel();
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.column(c).fieldName == QLatin1String(campo))
                return m.index(0, c);
        return QModelIndex();
    };
    g->setFocus();
    g->setCurrentIndex(coluna("VLR_VEN"));
    QTest::keyClicks(g, QStringLiteral("12"));
    ASSERT_TRUE(g->confirmCell());
    g->setCurrentIndex(coluna("QTD_EST"));
    // This cell is left unconfirmed; postRow has to take in the open text before it writes the
    // row.
    QTest::keyClicks(g, QStringLiteral("9"));
    // The stock asks its password; refused, the stock stays and the price still goes.
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).click(QStringLiteral("Cancela"));
    ASSERT_TRUE(g->postRow());
    // The row is written in part: the new price with its margin, (12 - 5) / 5 = 140 %, and the old
    // stock of 4.
    EXPECT_EQ(produtos("VLR_VEN, LUCRO, QTD_EST"), QStringList{"1|12|140|4"});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_VELHO, VLR_NOVO FROM LOGPRECOS")), QStringList{"10|12"});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt(), 0);
}
