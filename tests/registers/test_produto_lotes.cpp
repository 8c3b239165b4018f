// Purchase lots and serial numbers of a product: entered in the sub-register dialog, checked,
// removed and stored; the stock per company listed one row per company.
#include "registers/products/rules/LotesProduto.h"
#include "registers/products/frmMercadorias_Cadastros_Ajustes.h"

#include <tests/core/FuncoesFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

class LotesProdutoTest : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER) VALUES (5, '555', 'DIPIRONA')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (9, 'DROGAS SA')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
};

TEST_F(LotesProdutoTest, LotEnteredCheckedRemovedAndStored)
{
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, COD_FOR, NRO_NOTA, NRO_LOTE, QTD_LOTE, QTD_DISP, TIPO_OPE, "
                       "INTEGRADORC, ID_COD, TP_PROD, DATA_COMPRA) VALUES (5, 9, 10, 'A1', 10, 8, 'C', 77, 1, '1', '2024-01-02')"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, COD_FOR, NRO_NOTA, NRO_LOTE, QTD_LOTE, QTD_DISP, TIPO_OPE, "
                       "INTEGRADORC, ID_COD, TP_PROD, DATA_COMPRA) VALUES (5, 9, 11, 'A2', 5, 5, 'C', 78, 2, '0', '2024-02-02')"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("Lotes"));
    f.LoadDados_Lotes(QStringLiteral("5"), false);
    ASSERT_EQ(f.tblEstoqueLote.RecordCount(), 2);
    f.tblEstoqueLote.First();
    EXPECT_EQ(f.tblEstoqueLote.FieldByName(QStringLiteral("tp_prod")).AsString(), QStringLiteral("1 = Generico"));
    EXPECT_EQ(f.tblEstoqueLote.FieldByName(QStringLiteral("nome_for")).AsString(), QStringLiteral("DROGAS SA"));

    // A new lot whose available quantity exceeds the lot and whose validity precedes its
    // manufacture is refused with both lines.
    f.btnIncluirClick();
    f.cbFornecedor->setCurrentIndex(f.cbFornecedor->findData(9));
    f.edtNota->setValue(12);
    f.edtNroLote->setText(QStringLiteral("B1"));
    f.edtQtdLote->setValue(3);
    f.edtQtdDisp->setValue(4);
    f.edtDataFab->setDate(QDate(2024, 5, 1));
    f.edtDataVal->setDate(QDate(2024, 4, 1));
    {
        vk::test::ScriptedDialogs d;
        d.expect(QStringLiteral("Campos rejeitados:"))
            .expect(QString::fromUtf8("Quantidade disponível não pode ser maior que a quantidade do lote"))
            .expect(QString::fromUtf8("Data de fabricação não pode ser maior que a data de validade"))
            .click(QStringLiteral("Fechar"));
        f.btnSalvarClick();
    }
    f.edtQtdDisp->setValue(3);
    f.edtDataVal->setDate(QDate(2026, 5, 1));
    f.cbTipoProduto->setCurrentIndex(1);
    f.btnSalvarClick();
    EXPECT_EQ(f.tblEstoqueLote.RecordCount(), 3);

    // Lot A2 removed.
    ASSERT_TRUE(f.tblEstoqueLote.Locate(QStringLiteral("nro_lote"), {QStringLiteral("A2")}));
    {
        vk::test::ScriptedDialogs d;
        d.expect(QStringLiteral("Eliminar lote ?")).click(QStringLiteral("Confirma"));
        f.btnEliminarClick();
    }
    ASSERT_EQ(f.memoDeleteLote.size(), 1);
    EXPECT_EQ(f.memoDeleteLote[0], QStringLiteral("     cod_mer=05 and tipo_ope='C' and integradorc=078 and id_cod=02"));
    {
        vk::test::ScriptedDialogs d;
        d.expect(QString::fromUtf8("Confirma gravação dos lotes?")).click(QStringLiteral("Confirma"));
        f.btnOkClick();
    }
    EXPECT_DOUBLE_EQ(f.totalQuantidade, 8 + 3);

    // A removal line that is not of the list's own form never runs.
    f.memoDeleteLote << QStringLiteral("1=1 or 1=1");
    vk::produto::gravaDadosVinculados(*aplicativo, 5, {nullptr, nullptr, &f, nullptr});
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOTES_COMPRA WHERE COD_MER = 5")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT TP_PROD FROM LOTES_COMPRA WHERE NRO_LOTE = 'A1'")).toString(), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TP_PROD || '/' || ID_COD || '/' || TIPO_OPE || '/' || NRO_ITEM FROM LOTES_COMPRA "
                                   "WHERE NRO_LOTE = 'B1'")).toString(),
              QStringLiteral("1/2/C/1")); // ids follow the maximum after the removal

}

TEST_F(LotesProdutoTest, SerialNumbersCheckedAndStored)
{
    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("Serial"));
    f.LoadDados_serial(QStringLiteral("5"));
    f.btnIncluirClick();
    {
        vk::test::ScriptedDialogs d;
        d.expect(QStringLiteral("Serial deve ser informado"))
            .expect(QString::fromUtf8("Valor de compra não informado"))
            .click(QStringLiteral("Fechar"));
        f.btnOkClick();
    }
    EXPECT_EQ(f.result(), 0);
    f.edtSerial->setText(QStringLiteral("SN-1"));
    emit f.edtSerial->textEdited(QStringLiteral("SN-1"));
    f.edtSerialVlCom->setValue(10);
    f.edtSerialVlVen->setValue(20);
    f.btnIncluirClick();
    f.edtSerial->setText(QStringLiteral("SN-2"));
    emit f.edtSerial->textEdited(QStringLiteral("SN-2"));
    f.edtSerialVlCom->setValue(11);
    f.edtSerialVlVen->setValue(21);
    f.btnOkClick();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    vk::produto::gravaDadosVinculados(*aplicativo, 5, {nullptr, nullptr, nullptr, &f});
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(SERIALNUMBER, ',') FROM (SELECT SERIALNUMBER FROM SERIALNUMBER "
                                   "WHERE COD_MER = 5 AND ATIVO = 'T' ORDER BY CONTROL)")).toString(),
              QStringLiteral("SN-1,SN-2"));
}

TEST_F(LotesProdutoTest, StockPerCompanyOneRowPerCompany)
{
    sql(QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) VALUES (5, 1, 7)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TFrmMercadorias_Cadastros_Ajustes f(contexto());
    f.AjustaPainel(QStringLiteral("EstoqueEmpresa"));
    f.LoadDados_Estoque_empresa(QStringLiteral("5"));
    ASSERT_GE(f.tblEstoqueEmpresa.RecordCount(), 1);
    f.tblEstoqueEmpresa.First();
    EXPECT_DOUBLE_EQ(f.tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat(), 7);
    EXPECT_EQ(f.tblEstoqueEmpresa.FieldByName(QStringLiteral("Apelido")).AsString(), QStringLiteral("..."));
    ASSERT_TRUE(f.alteraEstoqueEmpresa(9));
    f.btnOkClick();
    EXPECT_DOUBLE_EQ(f.totalQuantidade, 9);
    vk::produto::gravaDadosVinculados(*aplicativo, 5, {&f, nullptr, nullptr, nullptr});
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_EST FROM ESTOQUE_EMPRESA WHERE COD_MER = 5 AND COD_EMP = 1")).toDouble(), 9);
}

// The quantity typed into the stock field counts at Confirmar even before the field is left,
// through the caller-supplied password; a stored password that does not decipher lets nothing
// through.
TEST_F(LotesProdutoTest, StockPerCompanyTypedQuantityPassesThePasswordAtConfirmarAndAnUnreadablePasswordRefuses)
{
    sql(QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) VALUES (5, 1, 7)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    struct Caso {
        const char* nome;
        QString guardada;
        const char* digitada; // null: the prompt is cancelled (or not shown)
        bool passa;
    };
    const QString cifrada = configGeral->Trata_senha(QStringLiteral("abc"), QStringLiteral("E"));
    const Caso casos[] = {{"right password", cifrada, "abc", true},
                          {"prompt cancelled", cifrada, nullptr, false},
                          {"unreadable password", QStringLiteral("~naodecifra"), "abc", false},
                          {"no password", QString(), nullptr, true}};
    for (const Caso& c : casos) {
        ajuste(QStringLiteral("edtSenhaEstoque"), c.guardada);
        TFrmMercadorias_Cadastros_Ajustes f(contexto());
        f.AjustaPainel(QStringLiteral("EstoqueEmpresa"));
        f.LoadDados_Estoque_empresa(QStringLiteral("5"));
        f.senhaEstoque = true;
        ASSERT_TRUE(f.tblEstoqueEmpresa.Locate(QStringLiteral("Cod_emp"), {1}));
        f.edtEstoqueEmpresa->setValue(9); // typed; the field not left
        vk::test::ScriptedDialogs d;
        if (!c.guardada.isEmpty()) {
            auto& a = d.expect(QString::fromUtf8("Senha de liberação do crédito"));
            if (c.digitada)
                a.fill(QStringLiteral("edtSenha1"), QLatin1String(c.digitada)).click(QStringLiteral("Confirma"));
            if (!c.passa)
                a.click(QStringLiteral("Cancela"));
            if (c.digitada && !c.passa)
                d.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
        }
        f.btnOkClick();
        ASSERT_TRUE(f.tblEstoqueEmpresa.Locate(QStringLiteral("Cod_emp"), {1}));
        EXPECT_EQ(f.result(), c.passa ? int(QDialog::Accepted) : 0) << c.nome;
        EXPECT_DOUBLE_EQ(f.tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat(), c.passa ? 9 : 7) << c.nome;
        EXPECT_DOUBLE_EQ(f.edtEstoqueEmpresa->value(), c.passa ? 9 : 7) << c.nome;
        if (c.passa) {
            EXPECT_DOUBLE_EQ(f.totalQuantidade, 9) << c.nome;
        }
    }
}

} // namespace
