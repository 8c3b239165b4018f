// The four items of Relatórios / Vendas built for the packages and the salespeople open their
// windows with the report connections; the coverage and the potential print from there on a
// new installation; the connections are let go on closing.
#include "tests/core/FuncoesFixture.h"

#include <core/frmRdp.h>
#include <reports/common/JanelaRelatorio.h>
#include <shell/MenuPrincipal.h>

#include <QAbstractButton>

#include <tuple>

using namespace vk::test;

namespace {

class VendasRelatoriosMenuTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        frmRdp = nullptr;
        FuncoesFixture::TearDown();
    }
    TfrmRdp rdp;
};

} // namespace

TEST_F(VendasRelatoriosMenuTest, TheFourItemsOpenTheirWindowsAndTheAnalysesPrint)
{
    const struct {
        const char* item;
        const char* legenda;
        bool imprime;
    } itens[] = {{"Condicional4", "Condicional", false},
                 {"otalizadordevendas1", "Totalizador de vendas  c/ lucro", false},
                 {"Positivaodevendedores1", "Positivação de Vendedores", true},
                 {"Anlisedepotencial1", "Análise de potencial", true}};
    for (const auto& i : itens) {
        SCOPED_TRACE(i.item);
        const AcaoMenu* acao = acaoMenu(QLatin1String(i.item));
        ASSERT_TRUE(acao);
        QString legenda;
        int paginas = -1;
        dialogs.inspect([&](QDialog& d) {
                   auto* janela = dynamic_cast<JanelaRelatorio*>(&d);
                   ASSERT_NE(janela, nullptr);
                   legenda = d.windowTitle();
                   EXPECT_TRUE(aplicativo->dtbAplicativoMrg.connected());
                   if (!i.imprime)
                       return;
                   dialogs.inspect([&](QDialog&) { paginas = rdp.documento().pageCount(); }).reject();
                   janela->btnImprimirClick();
               })
            .accept();
        EXPECT_NO_THROW((*acao)());
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(legenda, QString::fromUtf8(i.legenda));
        if (i.imprime)
            EXPECT_EQ(paginas, 1);
        EXPECT_FALSE(aplicativo->dtbAplicativoMrg.connected());
        EXPECT_FALSE(receber->dtbReceberMrg.connected());
    }
}

// "Comissão de vendas" and "Pedidos de venda (planilha de carga)" open over both report
// connections on a new installation, print from there (the load sheets' commission sheet reads
// its titles through the receivables' one) and let both go on closing.
TEST_F(VendasRelatoriosMenuTest, TheCommissionAndLoadSheetItemsReadBothReportConnections)
{
    for (const auto& [item, legenda, modelo] : {std::tuple{"MovimentaoGeral1", "Comissão de vendas", ""},
                                                {"PlanilhadeCarga1", "Relatório de planilhas de carga - pedidos", "rdComissaoVenda"}}) {
        SCOPED_TRACE(item);
        const AcaoMenu* acao = acaoMenu(QLatin1String(item));
        ASSERT_TRUE(acao);
        QString titulo;
        int paginas = -1;
        dialogs.inspect([&](QDialog& d) {
                   auto* janela = dynamic_cast<JanelaRelatorio*>(&d);
                   ASSERT_NE(janela, nullptr);
                   titulo = d.windowTitle();
                   EXPECT_TRUE(aplicativo->dtbAplicativoMrg.connected());
                   EXPECT_TRUE(receber->dtbReceberMrg.connected());
                   if (*modelo)
                       if (auto* r = d.findChild<QAbstractButton*>(QLatin1String(modelo)))
                           r->click();
                   dialogs.inspect([&](QDialog&) { paginas = rdp.documento().pageCount(); }).reject();
                   janela->btnImprimirClick();
               })
            .accept();
        EXPECT_NO_THROW((*acao)());
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(titulo, QString::fromUtf8(legenda));
        EXPECT_EQ(paginas, 1);
        EXPECT_FALSE(aplicativo->dtbAplicativoMrg.connected());
        EXPECT_FALSE(receber->dtbReceberMrg.connected());
    }
}
