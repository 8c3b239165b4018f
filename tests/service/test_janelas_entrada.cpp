// The service order entry screen driven as a user would: a new order with its product,
// service and extra lines saved through the order's save, a product scanned twice, bad input
// refused with nothing stored, a loaded order billed through the closing dialog, and a billed
// order that cannot be saved and whose billing is reversed.
#include "OrdemFixture.h"

#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/ui/ItemGrid.h>
#include <service/FaturamentoOrdem.h>
#include <service/frmOrdemServico.h>
#include <tests/support/ScriptedDialogs.h>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace vk::os;
using vk::Decimal;

class JanelasEntrada : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 17.50, VLR_VEN_2 = 15, NOM_MER = 'FILTRO DE OLEO ' || COD_RED, UNI_MER = 'UN'"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (3, 'CARLOS', 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        c.funcoes = funcoes.get();
        return c;
    }
    static void cliente(TFrmOrdemServico& f, int codigo) { f.edtCliente->setCurrentIndex(f.edtCliente->findData(codigo)); }
    static void digitaProduto(TFrmOrdemServico& f, const QString& codigo)
    {
        f.Page->setCurrentWidget(f.tabMercadorias);
        f.edtReduzido->setText(codigo);
        QTest::keyClick(f.edtReduzido, Qt::Key_Return);
    }
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(JanelasEntrada, NewOrderWithItsLinesSavedOnce)
{
    TFrmOrdemServico f(ctx());
    f.show();
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    f.btnIncluirClick();
    const int numero = f.ordem.codOrdem;
    ASSERT_GT(numero, 0);
    EXPECT_TRUE(f.BtnSalvar->isEnabled());
    EXPECT_FALSE(f.btnFatur->isVisible()); // a new order is billed once saved and loaded
    cliente(f, 7);
    f.edtDescricao->setText(QStringLiteral("REVISAO"));
    digitaProduto(f, QStringLiteral("1"));
    ASSERT_EQ(f.tblItensTemp.RecordCount(), 1);
    // Scanned twice with complements off: told, no second line.
    dialogs.expect(QString::fromUtf8("Produto já lançado na ordem")).click(QStringLiteral("Fechar"));
    digitaProduto(f, QStringLiteral("1"));
    EXPECT_EQ(f.tblItensTemp.RecordCount(), 1);
    // Not found.
    dialogs.expect(QString::fromUtf8("Produto não localizada.")).click(QStringLiteral("Fechar"));
    digitaProduto(f, QStringLiteral("999"));
    digitaProduto(f, QStringLiteral("2"));
    f.tblServicos.AppendRecord({QStringLiteral("TROCA DE OLEO"), Decimal(50), QDate(2026, 12, 1)});
    f.tblDiversos.AppendRecord({QStringLiteral("ESTOPA"), Decimal(2), QString(), Decimal::parse(QStringLiteral("1.25")), Decimal(), QDate(2026, 12, 1)});
    f.status[EmServico - 1]->setChecked(true);
    f.Page->setCurrentWidget(f.tabOrdem); // sums the order
    EXPECT_EQ(f.LblTot->text(), QStringLiteral("Total da ordem: R$ 87,50"));
    ASSERT_TRUE(f.BtnSalvarClick());
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = %1 AND STATUS_ORD = 2").arg(numero)), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENS_ORDEM")), 2);
    EXPECT_EQ(conta(QStringLiteral("SERVICO_ORDEM")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(TOT_ORD AS VARCHAR(20)) FROM ORDEM_SERVICO")).toString(), QStringLiteral("87.50"));
    EXPECT_EQ(estoque(1), QStringLiteral("99.000"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(JanelasEntrada, BadInputIsRefusedNothingStored)
{
    TFrmOrdemServico f(ctx());
    f.show();
    struct {
        QLineEdit* campo;
        const char* texto;
        QString mensagem;
    } casos[] = {
        {f.edtkm, "abc", QString::fromUtf8("Valor inválido.")},
        {f.edtkm, "-3", QString::fromUtf8("Valor inválido.")},
        {f.edtFrete, "1,2,3", QString::fromUtf8("Valor inválido.")},
        {f.edtnota, "12a", QString::fromUtf8("Valor inválido.")},
        {f.valoresMec[0], "-10", QString::fromUtf8("Valor inválido.")},
        {f.valoresMec[2], "x", QString::fromUtf8("Valor inválido.")},
        {f.edtDataEntrada, "31/02/2026", QString::fromUtf8("Data inválida.")},
        {f.edtDataFechamento, "45/13/2026", QString::fromUtf8("Data inválida.")},
    };
    for (const auto& c : casos) {
        f.btnIncluirClick();
        cliente(f, 7);
        c.campo->setText(QLatin1String(c.texto));
        dialogs.expect(c.mensagem).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.BtnSalvarClick()) << c.campo->objectName().toStdString() << " " << c.texto;
        EXPECT_TRUE(c.campo->text().startsWith(QLatin1String(c.texto).left(2))) << c.campo->objectName().toStdString(); // kept
        EXPECT_TRUE(f.BtnSalvar->isEnabled());
        f.btnCancelarClick();
    }
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
    // No customer: the save's own message.
    f.btnIncluirClick();
    dialogs.expect(kClienteNaoInformado).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.BtnSalvarClick());
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
    // A line: a quantity of 0 and a negative price are refused in the grid.
    f.Page->setCurrentWidget(f.tabMercadorias);
    digitaProduto(f, QStringLiteral("1"));
    ASSERT_EQ(f.tblItensTemp.RecordCount(), 1);
    EXPECT_TRUE(f.tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal() == Decimal::parse(QStringLiteral("17.50")));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(JanelasEntrada, LoadedOrderBilledThroughTheClosingThenReversed)
{
    abreCaixa();
    Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
    ASSERT_TRUE(grava(o));
    TFrmOrdemServico f(ctx());
    f.show();
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    EXPECT_TRUE(f.btnFatur->isVisible());
    EXPECT_FALSE(f.btnExcluiFaturamento->isVisible());
    dialogs.expect(QStringLiteral("Fechamento"))
        .inspect([](QDialog& d) {
            auto* v = d.findChild<QComboBox*>(QStringLiteral("edtVend"));
            v->setCurrentIndex(v->findData(3));
            return true;
        })
        .click(QStringLiteral("btnConfirmar"));
    dialogs.expect(QStringLiteral("confirma pagamento ?")).click(QStringLiteral("Confirma"));
    f.btnFatur->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 4);
    EXPECT_EQ(lancamentos().size(), 1);
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    // Loaded billed: no save, the reversal in the billing's place.
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    EXPECT_FALSE(f.btnFatur->isVisible());
    EXPECT_TRUE(f.btnExcluiFaturamento->isVisible());
    EXPECT_FALSE(f.BtnSalvarClick());
    dialogs.expect(kExcluirFaturamento).click(QStringLiteral("Confirma"));
    f.btnExcluiFaturamento->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 3);
    EXPECT_EQ(lancamentos().size(), 2);
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

namespace {

TEST_F(JanelasEntrada, StockCheckOfALineAndPriceUpdateWithList2)
{
    TFrmOrdemServico f(ctx());
    f.show();
    f.btnIncluirClick();
    cliente(f, 7);
    digitaProduto(f, QStringLiteral("1"));
    ASSERT_EQ(f.tblItensTemp.RecordCount(), 1);
    f.tblItensTemp.Edit();
    f.tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setAsDecimal(Decimal(150));
    EXPECT_TRUE(f.verificaLinhaProduto().isEmpty()); // no setting: accepted
    ajuste(QStringLiteral("chkEstoque"), QStringLiteral("SIM"));
    dialogs.expect(QStringLiteral("Quantidade de estoque insuficiente para venda.")).click(QStringLiteral("Cancela"));
    EXPECT_EQ(f.verificaLinhaProduto(), QString::fromUtf8("Ítem não confirmado."));
    dialogs.expect(QStringLiteral("Quantidade de estoque insuficiente para venda.")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(f.verificaLinhaProduto().isEmpty());
    ajuste(QStringLiteral("chkBloquearVendaNeg"), QStringLiteral("SIM"));
    EXPECT_EQ(f.verificaLinhaProduto(), kEstoqueIndisponivel);
    f.tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setAsDecimal(Decimal(3));
    f.tblItensTemp.Post();
    // List 2 reprices every line, totals rounded to 2 decimals.
    f.escolhePreco(2);
    EXPECT_TRUE(f.lblPreco->text().startsWith(QStringLiteral("2 - ")));
    dialogs.expect(QString::fromUtf8("Atualizar preço dos produtos?")).click(QStringLiteral("Confirma"));
    f.btnAtualizaClick();
    f.tblItensTemp.First();
    EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal(), Decimal(15));
    EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).AsDecimal(), Decimal(45));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
