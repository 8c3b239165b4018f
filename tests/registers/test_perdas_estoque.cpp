// Stock losses: "Saida" and "Entrada" entries with their stock moves and log texts, deletes that
// take them back, the values the next entry starts with and the required fields.
#include "registers/products/frmMercadorias_PERDAS.h"

#include "platform/ui/RadioGroup.h"
#include "tests/registers/RegistrosFixture.h"

#include <platform/db/Table.h>

#include <QLineEdit>

using namespace vk::test;
using namespace vk::literals;

namespace {

class PerdasTest : public RegistrosFixture<TfrmMercadorias_PERDAS> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, QTD_EST) VALUES (7, 'IOGURTE', '7897', 50)"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (3, 'LATICINIOS SUL')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        abre(contexto(), *aplicativo);
    }
    QLineEdit* edit(const char* nome) { return form->findChild<QLineEdit*>(QLatin1String(nome)); }
    bool lanca(const QString& quantidade, const QString& operacao, const QString& motivo)
    {
        form->btnIncluirClick();
        form->escolheProduto(7);
        edit("edtQTD_MER_DEV")->setText(quantidade);
        edit("edtNOM_MER_ENT")->setText(motivo);
        form->rdgOperacao->setValor(operacao);
        dialogs.expect(QString::fromUtf8("Confirma lançamento?")).click(QStringLiteral("Confirma"));
        return form->btnSalvarClick();
    }
    vk::Decimal estoque() { return valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 7")).value<vk::Decimal>(); }
    QStringList log() { return linhas(QStringLiteral("SELECT OPER, QTD_EST_LOG, HIS_LOG, NRO_DOC FROM LOGESTOQUE ORDER BY HORA_ALT, OPER")); }
};

} // namespace

TEST_F(PerdasTest, ASaidaLowersTheStockAndItsDeleteRaisesItBack)
{
    ASSERT_TRUE(lanca(QStringLiteral("3"), QStringLiteral("-"), QStringLiteral("VENCIDO")));
    EXPECT_EQ(estoque(), 47_dec);
    EXPECT_EQ(log(), QStringList{QStringLiteral("-|3|Perdas de Estoque IOGURTE|1")});
    vaiPara(1);
    dialogs.expect(QString::fromUtf8("Eliminar lançamento?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(estoque(), 50_dec);
    EXPECT_TRUE(log().contains(QStringLiteral("+|3|Elimina Perdas de Estoque IOGURTE|1")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TROCAMERCADORIAS")).toInt(), 0);
}

TEST_F(PerdasTest, AnEntradaRaisesTheStockAndTheNextEntryStartsWithTheRememberedValues)
{
    form->btnIncluirClick();
    form->escolheCliFor(3, QStringLiteral("F"));
    dialogs.expect(QStringLiteral("cancelando")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    EXPECT_TRUE(form->lembrados().nome.isEmpty()); // nothing saved: nothing remembered

    form->btnIncluirClick();
    form->escolheProduto(7);
    form->escolheCliFor(3, QStringLiteral("F"));
    EXPECT_EQ(form->edtNomCli->text(), QStringLiteral("LATICINIOS SUL"));
    edit("edtQTD_MER_DEV")->setText(QStringLiteral("2"));
    edit("edtNOM_MER_ENT")->setText(QStringLiteral("DEVOLVIDO AO FORNECEDOR"));
    form->rdgOperacao->setValor(QStringLiteral("+"));
    dialogs.expect(QString::fromUtf8("Confirma lançamento?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(estoque(), 52_dec);
    EXPECT_EQ(log(), QStringList{QStringLiteral("+|2|Elimina Perdas de Estoque IOGURTE|1")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT OPER_MS_MN, CLI_FOR, TIP_CLIFOR, NOM_CLI FROM TROCAMERCADORIAS")),
              QStringList{QStringLiteral("+|3|F|LATICINIOS SUL")});

    // The next entry starts with the operation, the supplier (code and kind too) and the reason.
    form->btnIncluirClick();
    vk::db::Table& t = *form->tabela();
    EXPECT_EQ(t.FieldByName(QStringLiteral("OPER_MS_MN")).AsString(), QStringLiteral("+"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CLI_FOR")).AsInteger(), 3);
    EXPECT_EQ(t.FieldByName(QStringLiteral("TIP_CLIFOR")).AsString(), QStringLiteral("F"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOM_CLI")).AsString(), QStringLiteral("LATICINIOS SUL"));
    EXPECT_EQ(edit("edtNOM_MER_ENT")->text(), QStringLiteral("DEVOLVIDO AO FORNECEDOR"));
}

TEST_F(PerdasTest, ProductQuantityAndReasonAreRequired)
{
    form->btnIncluirClick();
    dialogs.expect(QString::fromUtf8("Confirma lançamento?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Motivo não informado."))
        .expect(QString::fromUtf8("Produto não informado."))
        .expect(QString::fromUtf8("Quantidade não informada."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TROCAMERCADORIAS")).toInt(), 0);
    EXPECT_EQ(estoque(), 50_dec);
}
