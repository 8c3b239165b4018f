// Numbers in the product register as a Brazilian user types and reads them: edits that refuse
// letters, a save refused with the field named, amounts with the comma and grouped thousands,
// the NCM's eight digits (leading zero included) through save, display and search, edits no
// longer than their column, and the log tab with its rows and its print.
#include "registers/products/rules/TributacaoProduto.h"
#include "registers/fiscal/frmBuscaNcm.h"

#include "core/frmRdp.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QToolButton>

namespace {

class ProdutoNumerosTest : public vk::test::ProdutoFixture {
protected:
    void SetUp() override
    {
        ProdutoFixture::SetUp();
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        ProdutoFixture::TearDown();
        frmRdp = nullptr;
    }
    QLineEdit* edt(const char* coluna) { return qobject_cast<QLineEdit*>(form->campo(QLatin1String(coluna))); }
    void preenche(const QString& nome)
    {
        edt("NOM_MER")->setText(nome);
        edt("APE_CUP")->setText(nome.left(30));
    }
    void mercadoria(int codigo, qint64 ncm, double venda)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, DEP_MER, ICM_PROG, UNI_MER, "
                           "COD_TRI_ICM, PRO_EST, PRO_SERVICO, QTD_EST, TEM_GRADE, VLR_VEN, COD_NCM) "
                           "VALUES (:c, '789', 'CAMISA POLO', 'CAMISA', 3, '01', 'UN', 5, 'T', 'F', 12, 'F', :v, :n)"),
            {{"c", codigo}, {"v", venda}, {"n", ncm}});
    }
    // The text a grid shows in a column (by field) of a row.
    static QString celula(vk::ui::DataGrid* g, int linha, const char* campo)
    {
        auto& m = g->dataSetModel();
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.column(c).fieldName.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return m.data(m.index(linha, c)).toString();
        return QStringLiteral("<sem coluna %1>").arg(QLatin1String(campo));
    }

    TfrmRdp rdp;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(ProdutoNumerosTest, BarcodeNcmAndStockRefuseLettersAndASaveNamesTheFieldItCannotTake)
{
    abre();
    form->btnIncluirClick();
    ASSERT_EQ(form->modo(), 2);
    struct Caso {
        const char* coluna;
        const char* digitado;
        const char* fica;
        const char* mensagem; // the balloon at the box after the last refused key
    };
    const Caso casos[] = {{"COD_BAR", "abc7891000", "7891000", "O campo \"Código de barras\" não aceita"},
                          {"COD_NCM", "abc01012100", "01012100", "O campo \"Código NCM\" não aceita"},
                          {"QTD_EST", "abc7318,15", "7318,15", "O campo \"Quantidade do Estoque\" aceita só números"},
                          {"VLR_VEN", "-17,5", "17,5", "O campo \"Valor de venda\" não aceita valores negativos"},
                          // The stock on the shelf is never below zero when typed.
                          {"QTD_EST", "-20", "20", "O campo \"Quantidade do Estoque\" não aceita valores negativos"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        edt(c.coluna)->clear();
        QToolTip::hideText();
        QTest::keyClicks(edt(c.coluna), QLatin1String(c.digitado));
        EXPECT_EQ(edt(c.coluna)->text(), QLatin1String(c.fica));
        // Said at the box, naming the field; typing goes on.
        EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8(c.mensagem))) << QToolTip::text().toStdString();
    }
    // What still cannot be read (a lone sign) is refused at save, the field named once.
    preenche(QStringLiteral("PARAFUSO"));
    edt("QTD_EST")->setText(QStringLiteral("-"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Quantidade do Estoque: '-' não é um valor numérico válido"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvaMerClick());
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mercadorias")).toInt(), 0);
    // Corrected, it saves with what was typed.
    edt("QTD_EST")->setText(QStringLiteral("1.234,5"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select qtd_est from mercadorias")).toDouble(), 1234.5);
    EXPECT_EQ(valor(QStringLiteral("select cod_bar from mercadorias")).toString(), QStringLiteral("7891000"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlr_ven from mercadorias")).toDouble(), 17.5);
}

TEST_F(ProdutoNumerosTest, PricesAndStockAreShownWithTheCommaAndGroupedThousands)
{
    aplicativo->CasasDecimaisVenda = 2;
    mercadoria(40, 0, 1234.5);
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN_2 = 17.5, QTD_EST = 1234.5, BASE_ICM_ST_RET = 17.5 WHERE COD_RED = 40"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    EXPECT_EQ(celula(form->grid, 0, "VLR_VEN"), QStringLiteral("1.234,50"));
    form->grid->setCurrentRecordRow(0);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    EXPECT_EQ(edt("VLR_VEN")->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(edt("VLR_VEN_2")->text(), QStringLiteral("17,50"));
    EXPECT_EQ(edt("BASE_ICM_ST_RET")->text(), QStringLiteral("17,50"));
    EXPECT_EQ(edt("QTD_EST")->text(), QStringLiteral("1.234,500"));
    form->pgcMercadorias->setCurrentWidget(form->tabValores);
    form->resize(1366, 768);
    QCoreApplication::processEvents();
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/produto_valores_1366.png"));
    // Opened and saved untouched, the prices keep what was stored.
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlr_ven from mercadorias where cod_red = 40")).toDouble(), 1234.5);
}

TEST_F(ProdutoNumerosTest, AnNcmKeepsItsLeadingZeroThroughSaveDisplayAndSearch)
{
    sql(QStringLiteral("INSERT INTO NCM_GEN (COD_GEN, NOM_GEN) VALUES (1, 'ANIMAIS VIVOS')"));
    sql(QStringLiteral("INSERT INTO NCM_GEN (COD_GEN, NOM_GEN) VALUES (2, 'CARNES')"));
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (1, 1012100, 'CAVALOS REPRODUTORES')"));
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (2, 2011000, 'CARCACAS DE BOVINO')"));
    sql(QStringLiteral("INSERT INTO NCM (COD_GEN, COD_NCM, NOM_NCM) VALUES (2, 20110000, 'OUTRO CAPITULO')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->btnIncluirClick();
    preenche(QStringLiteral("CAVALO"));
    QTest::keyClicks(edt("COD_NCM"), QStringLiteral("01012100"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(QStringLiteral("select cod_ncm from mercadorias")).toInt(), 1012100);
    // Shown with its eight digits in the list and in the record.
    EXPECT_EQ(celula(form->grid, 0, "COD_NCM"), QStringLiteral("01012100"));
    form->grid->setCurrentRecordRow(0);
    form->btnEditarClick();
    EXPECT_EQ(edt("COD_NCM")->text(), QStringLiteral("01012100"));

    // The NCM search: codes with their leading zero, found by their first digits.
    dialogs.inspect([&](QDialog& d) {
               auto& b = static_cast<TfrmBuscaNcm&>(d);
               EXPECT_EQ(celula(b.gridNcm, 0, "COD_NCM"), QStringLiteral("01012100"));
               b.chkTodosNcm->click();
               b.edtTextoNcm->setText(QStringLiteral("0201"));
               b.btnTextoNcm->click();
               ASSERT_EQ(b.qryNcm().RecordCount(), 1);
               EXPECT_EQ(celula(b.gridNcm, 0, "COD_NCM"), QStringLiteral("02011000"));
               b.gridNcm->setCurrentRecordRow(0);
           })
        .click(QStringLiteral("Confirmar NCM"));
    form->btnConsultaNcmClick();
    EXPECT_EQ(edt("COD_NCM")->text(), QStringLiteral("02011000"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(QStringLiteral("select cod_ncm from mercadorias")).toInt(), 2011000);
    EXPECT_EQ(vk::produto::textoNcm(valor(QStringLiteral("select cod_ncm from mercadorias")).toLongLong()),
              QStringLiteral("02011000"));
    EXPECT_EQ(vk::produto::textoNcm(QStringLiteral("0201.10.00")), QStringLiteral("02011000"));
    EXPECT_TRUE(vk::produto::textoNcm(0).isEmpty());
}

TEST_F(ProdutoNumerosTest, AnEditTakesWhatItsColumnHolds)
{
    abre();
    form->btnIncluirClick();
    struct Caso {
        const char* coluna;
        int tamanho;
    };
    const Caso casos[] = {{"NOM_MER", 50}, {"APE_CUP", 30}, {"COD_BAR", 30}, {"APLICACAO", 60},
                          {"UNI_MER", 5},  {"COD_CEST", 9}, {"COD_NCM", 8}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        EXPECT_EQ(edt(c.coluna)->maxLength(), c.tamanho);
    }
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

TEST_F(ProdutoNumerosTest, TheLogTabListsItsRowsAndPrints)
{
    aplicativo->CasasDecimaisVenda = 2;
    mercadoria(40, 0, 17.5);
    sql(QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, DATA_ALT, VLR_VELHO, VLR_NOVO, USUARIO, HORA_STR, QUAL_VALOR) "
                       "VALUES (40, '2026-01-02', 15, 17.5, 'ANA', '10:00:00', 'VENDA 1')"));
    sql(QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, DATA_ALT, VLR_VELHO, VLR_NOVO, USUARIO, HORA_STR, QUAL_VALOR) "
                       "VALUES (40, '2026-01-01', 1000, 1234.5, 'ANA', '09:00:00', 'VENDA 2')"));
    sql(QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, HORA_ALT, NRO_DOC, HIS_LOG, OPER, QTD_EST_LOG, USUARIO, HORA_STR) "
                       "VALUES (40, '2026-01-02', 100, 11, 'Compra', '+', 12, 'ANA', '10:00:00')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->resize(1366, 768);
    form->grid->setCurrentRecordRow(0);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    form->pgcMercadorias->setCurrentWidget(form->tabLog);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->gridLogPrecos->dataSetModel().rowCount(), 2);
    ASSERT_EQ(form->gridLogEstoque->dataSetModel().rowCount(), 1);
    EXPECT_EQ(celula(form->gridLogPrecos, 0, "VLR_NOVO"), QStringLiteral("17,50"));
    EXPECT_EQ(celula(form->gridLogPrecos, 1, "VLR_NOVO"), QStringLiteral("1.234,50"));
    EXPECT_EQ(celula(form->gridLogEstoque, 0, "HIS_LOG"), QStringLiteral("Compra"));
    EXPECT_EQ(celula(form->gridLogEstoque, 0, "NRO_DOC"), QStringLiteral("11"));
    EXPECT_EQ(celula(form->gridLogEstoque, 0, "QTD_EST_LOG"), QStringLiteral("12,000"));
    EXPECT_TRUE(form->lblEstoqueCadastro->text().endsWith(QStringLiteral("12,000"))) << form->lblEstoqueCadastro->text().toStdString();
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/produto_log_1366.png"));

    // The print button prints the stock log.
    dialogs.respond([](QDialog&) { return int(QDialog::Rejected); }); // the preview
    form->btnImprimeLog->click();
    const QString texto = QString::fromLatin1(rdp.textoImpressora(false));
    EXPECT_TRUE(texto.contains(QStringLiteral("Produto: 40 - CAMISA POLO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Compra")));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

} // namespace

// The coupon's nickname comes from the name at the save when none was typed: the nickname box's
// entering, which proposes it, never ran (Salvar pressed from the name box).
TEST_F(ProdutoNumerosTest, TheCouponNicknameIsTheNamesStartWhenNoneWasTyped)
{
    abre();
    form->btnIncluirClick();
    ASSERT_EQ(form->modo(), 2);
    preenche(QStringLiteral("ARRUELAS LISAS ZINCADAS M8 PACOTE 100"));
    edt("APE_CUP")->clear();
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(QStringLiteral("select ape_cup from mercadorias")).toString(), QStringLiteral("ARRUELAS LISAS ZINCADAS M8 PAC"));
}
