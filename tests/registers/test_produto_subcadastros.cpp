// The sub-register panels that store their own lists (tax-benefit codes, similar products),
// the commission percentages edited in the register's row, the purchase history and the
// choice of panel by name.
#include "registers/products/rules/SubCadastrosProduto.h"
#include "registers/products/frmMercadorias_Cadastros_Ajustes.h"
#include "registers/products/frmMercadorias_V2.h"

#include <core/frmBusca_Cadastros.h>
#include <tests/registers/ProdutoFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>

namespace {

class SubCadastrosTest : public vk::test::FuncoesFixture {
protected:
    void mercadoria(int cod, const char* nome, const char* barras = "", const char* ref = "")
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, REF_MER) VALUES (:c, :b, :n, :r)"),
            {{"c", cod}, {"b", barras}, {"n", nome}, {"r", ref}});
    }
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(SubCadastrosTest, PanelChosenByNameInAnyCaseWithItsSize)
{
    struct Caso {
        const char* nome;
        const char* painel;
        QSize tamanho;
    };
    const Caso casos[] = {{"Valores_De_Comissao", "pnlComissao", {450, 400}},
                          {"CBENEF", "pnlCbenef", {450, 480}},
                          {"Consulta_Compras", "pnlConsultaCompras", {990, 500}},
                          {"Similar", "pnlSimilar", {700, 570}},
                          {"EstoqueEmpresa", "pnlEstoqueEmpresa", {340, 400}},
                          {"qualquer", nullptr, {}}};
    for (const Caso& c : casos) {
        TFrmMercadorias_Cadastros_Ajustes f(contexto());
        f.AjustaPainel(QLatin1String(c.nome));
        QStringList visiveis;
        for (QFrame* p : {f.pnlComissao, f.pnlConsultaCompras, f.pnlCbenef, f.pnlSimilar, f.pnlEstoqueEmpresa, f.pnlSerial,
                          f.pnlGrade, f.pnlLotes})
            if (!p->isHidden())
                visiveis << p->objectName();
        EXPECT_EQ(visiveis, c.painel ? QStringList{QLatin1String(c.painel)} : QStringList{}) << c.nome;
        if (c.painel) {
            EXPECT_EQ(f.size(), c.tamanho) << c.nome;
        }
    }
}

TEST_F(SubCadastrosTest, TaxBenefitStoresOnlySituationsWithACodeAndARemovedOneLosesItsCodes)
{
    mercadoria(10, "ARROZ");
    sql(QStringLiteral("INSERT INTO MERCADORIA_X_CBENEF (COD_MER, COD_CST, CBENEF_NFE, CBENEF_NFCE) VALUES (10, 10, 'PR800001', NULL)"));
    sql(QStringLiteral("INSERT INTO MERCADORIA_X_CBENEF (COD_MER, COD_CST, CBENEF_NFE, CBENEF_NFCE) VALUES (10, 40, 'PR810000', 'PR810001')"));
    sql(QStringLiteral("INSERT INTO MERCADORIA_X_CBENEF (COD_MER, COD_CST, CBENEF_NFE, CBENEF_NFCE) VALUES (11, 40, 'PR810000', 'PR810000')"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("cBenef"));
    f.loadDados_cBenef(QStringLiteral("10"));
    vk::db::MemTable& t = f.tblCbenef;
    ASSERT_EQ(t.RecordCount(), 14);
    EXPECT_EQ(t.FieldByName(QStringLiteral("cst")).AsInteger(), 2); // "02" first, "00" not listed
    ASSERT_TRUE(t.Locate(QStringLiteral("cst"), {10}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("cBenef_nfe")).AsString(), QStringLiteral("PR800001"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("cBenef_nfce")).AsString(), QString());

    ASSERT_TRUE(t.Locate(QStringLiteral("cst"), {2}));
    f.edtCbenefNfce->setText(QStringLiteral("pr820002"));
    emit f.edtCbenefNfce->textEdited(QStringLiteral("pr820002"));
    ASSERT_TRUE(t.Locate(QStringLiteral("cst"), {40}));
    dialogs.expect(QStringLiteral("Eliminar CST 40")).click(QStringLiteral("Confirma"));
    f.btnEliminarClick();
    EXPECT_EQ(t.RecordCount(), 13);

    // Cancela keeps the dialog open and stores nothing.
    dialogs.expect(QString::fromUtf8("Confirma gravação do código de benefício fiscal?")).click(QStringLiteral("Cancela"));
    f.btnOkClick();
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mercadoria_x_cbenef where cod_mer = 10")).toInt(), 2);

    dialogs.expect(QString::fromUtf8("Confirma gravação do código de benefício fiscal?")).click(QStringLiteral("Confirma"));
    f.btnOkClick();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(linhas(QStringLiteral("select cod_cst, coalesce(cbenef_nfe, ''), coalesce(cbenef_nfce, '') from mercadoria_x_cbenef "
                                    "where cod_mer = 10 order by cod_cst")),
              (QStringList{"2||PR820002", "10|PR800001|"}));
    // Another product's codes are untouched.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mercadoria_x_cbenef where cod_mer = 11")).toInt(), 1);
}

TEST_F(SubCadastrosTest, LocalizarOffersTheStateCodesOfTheRowsSituation)
{
    mercadoria(12, "LEITE");
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The state's code sheet in a program folder of the test's own.
    const QString pasta = QDir(folder()).filePath(QStringLiteral("prog"));
    QDir().mkpath(pasta);
    vk::os::setProgramFolder(pasta + QLatin1Char('/'));
    struct Volta {
        ~Volta() { vk::os::setProgramFolder(QString()); }
    } volta;
    QFile csv(QDir(pasta).filePath(QStringLiteral("Tabela_cBenef_RS_2023.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("codigo;00;02;10;15;20;30;40;41;50;51;53;60;61;70;90;ini;fim;desc\r\n"
              "RS020001;;;;;SIM;;;;;;;;;;;01/01/2023;;Cesta basica\r\n"
              "RS040010;;;;;;;SIM;;;;;;;;;01/01/2023;;Hortifruti\r\n");
    csv.close();
    gerencia->tblEmpresa.CreateDataSet();
    gerencia->tblEmpresa.Append();
    gerencia->tblEmpresa.FieldByName(QStringLiteral("CODIGO")).setValue(1);
    gerencia->tblEmpresa.FieldByName(QStringLiteral("UF")).setValue(QStringLiteral("RS"));
    gerencia->tblEmpresa.Post();

    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("cbenef"));
    f.loadDados_cBenef(QStringLiteral("12"));
    ASSERT_TRUE(f.tblCbenef.Locate(QStringLiteral("cst"), {20}));
    // Only the codes of situation 20 are offered.
    dialogs.inspect([](QDialog& d) {
        vk::db::MemTable* t = static_cast<TfrmBusca_Cadastros&>(d).DadosEmMemoria;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->RecordCount(), 1);
        EXPECT_EQ(t->FieldByName(QStringLiteral("cBenef")).AsString(), QStringLiteral("RS020001"));
    }).click(QStringLiteral("btnOk"));
    f.localizaCbenef(true);
    EXPECT_EQ(f.tblCbenef.FieldByName(QStringLiteral("cBenef_nfce")).AsString(), QStringLiteral("RS020001"));
    EXPECT_EQ(f.edtCbenefNfce->text(), QStringLiteral("RS020001"));
    EXPECT_EQ(f.tblCbenef.FieldByName(QStringLiteral("cBenef_nfe")).AsString(), QString());
}

TEST_F(SubCadastrosTest, SimilarStoresChosenProductsAndTheLowerListShowsProductsNamingThisOne)
{
    mercadoria(1, "ARROZ", "7891", "R1");
    mercadoria(2, "FEIJAO");
    mercadoria(3, "MILHO");
    mercadoria(4, "SOJA", "7894", "R4");
    mercadoria(5, "AVEIA", "7895", "R5");
    sql(QStringLiteral("INSERT INTO SIMILARES (COD_PRO_ORI, COD_PRO_SIM, NOM_MER) VALUES (1, 3, 'MILHO')"));
    sql(QStringLiteral("INSERT INTO SIMILARES (COD_PRO_ORI, COD_PRO_SIM, NOM_MER) VALUES (4, 1, 'ARROZ')"));
    sql(QStringLiteral("INSERT INTO SIMILARES (COD_PRO_ORI, COD_PRO_SIM, NOM_MER) VALUES (5, 1, 'ARROZ')"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("similar"));
    f.LoadDados_Similar(QStringLiteral("1"));
    EXPECT_EQ(f.tblSimilar.RecordCount(), 1);
    // Products that name ARROZ as their similar, by name.
    ASSERT_EQ(f.tblSimilarInverso.RecordCount(), 2);
    EXPECT_EQ(f.tblSimilarInverso.FieldByName(QStringLiteral("NOM_MER")).AsString(), QStringLiteral("AVEIA"));
    EXPECT_EQ(f.tblSimilarInverso.FieldByName(QStringLiteral("COD_PRO_ORI")).AsInteger(), 5);
    EXPECT_EQ(f.tblSimilarInverso.FieldByName(QStringLiteral("COD_BAR")).AsString(), QStringLiteral("7895"));

    // A product chosen in the drop-down.
    f.btnIncluirClick();
    EXPECT_FALSE(f.btnOk->isEnabled()); // Confirmar waits while a row is in edit
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    f.cbProdutoSimilar->setCurrentIndex(f.cbProdutoSimilar->findData(2));
    f.btnSalvarClick();
    EXPECT_TRUE(f.btnOk->isEnabled());
    // A row saved without a product stays in the list but is not stored.
    f.btnIncluirClick();
    f.btnSalvarClick();
    // A row cancelled goes.
    f.btnIncluirClick();
    f.cbProdutoSimilar->setCurrentIndex(f.cbProdutoSimilar->findData(4));
    f.btnCancelarClick();
    EXPECT_EQ(f.tblSimilar.RecordCount(), 3);
    // MILHO removed.
    ASSERT_TRUE(f.tblSimilar.Locate(QStringLiteral("cod_mer"), {3}));
    dialogs.expect(QStringLiteral("Eliminar produto similar ?")).click(QStringLiteral("Confirma"));
    f.btnEliminarClick();

    dialogs.expect(QString::fromUtf8("Confirma gravação do produtos similares ?")).click(QStringLiteral("Confirma"));
    f.btnOkClick();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(linhas(QStringLiteral("select cod_pro_sim, nom_mer from similares where cod_pro_ori = 1")), QStringList{"2|FEIJAO"});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from similares where cod_pro_sim = 1")).toInt(), 2);
}

TEST_F(SubCadastrosTest, PurchaseCostPercentagesGiveZeroForAZeroDivisor)
{
    struct Caso {
        double unitario, frete, produtos, ipi, st, subtotal, seguro, outras;
        double pFrete, pSt, pOutros, total;
    };
    const Caso casos[] = {
        {10, 50, 1000, 10, 20, 200, 5, 15, 5, 10, 2, 12.7},   // 5 + 10 + 10 + 2 = 27 %
        {10, 50, 0, 10, 20, 200, 5, 15, 0, 10, 0, 12},        // note without a products total
        {10, 50, 1000, 0, 20, 0, 0, 0, 5, 0, 0, 10.5},        // item without a subtotal
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        const auto d = [](double v) { return vk::Decimal::fromDouble(v); };
        const vk::produto::CustoCompra r = vk::produto::custoCompra(d(c.unitario), d(c.frete), d(c.produtos), d(c.ipi), d(c.st),
                                                                    d(c.subtotal), d(c.seguro), d(c.outras));
        EXPECT_DOUBLE_EQ(r.frete.toDouble(), c.pFrete);
        EXPECT_DOUBLE_EQ(r.substituicao.toDouble(), c.pSt);
        EXPECT_DOUBLE_EQ(r.outros.toDouble(), c.pOutros);
        EXPECT_NEAR(r.total.toDouble(), c.total, 1e-9);
    }
}

TEST_F(SubCadastrosTest, PurchaseHistoryListsTheItemsNewestFirstWithTheirSupplier)
{
    mercadoria(7, "CAFE");
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ) VALUES (1, 'ATACADO SUL', '11.222.333/0001-44')"));
    const auto nota = [this](int nro, int forn, const char* data, double produtos, double frete) {
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, INTEGRADOR, DATA_EMI, VLR_PRO, VLR_FRE, VLR_SEG, VLR_OUT) "
                           "VALUES (:n, :f, 1, :d, :p, :fr, 0, 0)"),
            {{"n", nro}, {"f", forn}, {"d", QLatin1String(data)}, {"p", produtos}, {"fr", frete}});
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, INTEGRADOR, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, P_IPI, VLR_ICMS_ST) "
                           "VALUES (:n, :f, 1, 7, 3, 10, 30, 0, 0)"),
            {{"n", nro}, {"f", forn}});
    };
    nota(100, 1, "2024-01-10", 300, 30);
    nota(200, 9, "2024-03-05", 0, 30); // supplier unknown, no products total
    ASSERT_TRUE(aplicativo->dtmCommit());

    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("consulta_compras"));
    f.loadDados_consultaCompras(QStringLiteral("7"));
    vk::db::MemTable& t = f.tblConsultaCompras;
    ASSERT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("nro_not")).AsInteger(), 200);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fornecedor")).AsString(), QString());
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("p_frete")).AsFloat(), 0);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("total")).AsFloat(), 10);
    t.Next();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fornecedor")).AsString(), QStringLiteral("ATACADO SUL"));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("p_frete")).AsFloat(), 10);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("total")).AsFloat(), 11);
    // Confirmar of a read-only list closes with Cancel.
    f.btnOkClick();
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
}

// The commission panel works on the product register's row.
class ComissaoTest : public vk::test::ProdutoFixture {
protected:
    void SetUp() override
    {
        ProdutoFixture::SetUp();
        if (HasFatalFailure())
            return;
        abre();
        form->btnIncluirClick();
        for (const char* c : {"NOM_MER", "APE_CUP"})
            qobject_cast<QLineEdit*>(form->campo(QLatin1String(c)))->setText(QStringLiteral("ARROZ"));
        ASSERT_TRUE(form->btnSalvaMerClick());
        form->btnEditarClick();
        ASSERT_EQ(form->modo(), 2);
    }
    double registro(int i) { return form->tblMercadorias()->FieldByName(QStringLiteral("COM_VLR_V%1").arg(i)).AsFloat(); }
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(ComissaoTest, ReferenceValuesOfferedOnlyWhenAllAreZeroAndCancelarRestores)
{
    ajuste(QStringLiteral("edtComissao1"), QStringLiteral("2,5"));
    ajuste(QStringLiteral("edtComissao2"), QString());
    ajuste(QStringLiteral("edtComissao3"), QStringLiteral("1"));
    const QString codigo = form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsString();
    {
        TFrmMercadorias_Cadastros_Ajustes f(contexto());
        f.AjustaPainel(QStringLiteral("valores_de_comissao"));
        dialogs.expect(QString::fromUtf8("Gravar valores de Referência?")).click(QStringLiteral("Confirma"));
        f.LoadDados_valor_comissa(codigo);
        EXPECT_DOUBLE_EQ(registro(1), 2.5);
        EXPECT_DOUBLE_EQ(registro(2), 0);
        EXPECT_DOUBLE_EQ(f.edtComissao3->value(), 1);
        EXPECT_EQ(f.pnlComissao->findChild<QLabel*>(QStringLiteral("lblProdutoNome"))->text(), QStringLiteral("ARROZ"));
        f.edtComissao2->setValue(4);
        EXPECT_DOUBLE_EQ(registro(2), 4);
        f.btnCancelClick();
        EXPECT_EQ(f.result(), int(QDialog::Rejected));
        for (int i = 1; i <= 3; ++i)
            EXPECT_DOUBLE_EQ(registro(i), 0) << i;
    }
    // With one percentage set, no question; Confirmar keeps what was typed.
    form->tblMercadorias()->FieldByName(QStringLiteral("COM_VLR_V3")).setValue(1.5);
    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("valores_de_comissao"));
    f.LoadDados_valor_comissa(codigo);
    EXPECT_DOUBLE_EQ(f.edtComissao3->value(), 1.5);
    f.edtComissao1->setValue(3);
    f.btnOkClick();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_DOUBLE_EQ(registro(1), 3);
    EXPECT_DOUBLE_EQ(registro(3), 1.5);
}

} // namespace
