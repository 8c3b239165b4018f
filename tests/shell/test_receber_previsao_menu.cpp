// The receipts, ledger and forecast items of Relatórios / Contas a receber open their windows
// with the report connection, a run from there prints the customer's instalment, and the connection is
// let go on closing.
#include "tests/core/FuncoesFixture.h"

#include <core/frmRdp.h>
#include <reports/finance/JanelasPrevisao.h>
#include <shell/MenuPrincipal.h>

#include <QPlainTextEdit>

using namespace vk::test;

namespace {

// The fixture points the global frmRdp at its own rdp member, so whatever a report window prints
// lands in an object the test can read back as text.
class ReceberPrevisaoMenuTest : public FuncoesFixture {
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
        // Cleared before rdp is destroyed with the fixture, so the global never points at a dead
        // object.
        frmRdp = nullptr;
        FuncoesFixture::TearDown();
    }
    TfrmRdp rdp;
};

} // namespace

TEST_F(ReceberPrevisaoMenuTest, TheLedgerAndForecastItemsOpenTheirWindowsAndPrint)
{
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CREDITO) VALUES (7, 'CLIENTE DE TESTE', 'A', 'F', '1')"));
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, VLR_TIT, TOT_PAR) "
                       "VALUES (7, 'CLIENTE DE TESTE', 'T1', 1, CURRENT_DATE - 5, CURRENT_DATE + 10, 100, 100, 100, 1)"));
    rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_PAG, VLR_PAR, VLR_PAG, VLR_TIT, TOT_PAR) "
                       "VALUES (7, 'CLIENTE DE TESTE', 'T0', 1, CURRENT_DATE - 40, CURRENT_DATE - 2, 30, 30, 30, 1)"));
    // The rows are committed because the windows read through another connection, dtbReceberMrg.
    ASSERT_TRUE(receber->dtmReceberCommit());
    for (const char* item : {"Recebimentos2", "DirioAuxiliar1", "PrevisodeRecebimentos1", "Previsoderecebimentos21"}) {
        SCOPED_TRACE(item);
        const AcaoMenu* acao = acaoMenu(QLatin1String(item));
        ASSERT_TRUE(acao);
        QStringList paginas;
        // Queued before the action runs, since the handler works while the window is open. A
        // failed ASSERT in it leaves only the lambda, so the later check on paginas ends the test.
        dialogs.inspect([&](QDialog& d) {
                   auto* janela = dynamic_cast<JanelaRelatorio*>(&d);
                   ASSERT_NE(janela, nullptr);
                   EXPECT_TRUE(receber->dtbReceberMrg.connected());
                   // A window of another type gives a null cast and prints with the values it
                   // opened with.
                   if (auto* periodos = dynamic_cast<TmrgPrevisaoRecebimentos2*>(janela))
                       periodos->edtMemo1->setPlainText(QStringLiteral("30"));
                   // Queued before the click because printing opens a second dialog; its handler
                   // copies the text, then rejects it.
                   dialogs.inspect([&](QDialog&) { paginas << QString::fromLatin1(rdp.textoImpressora(false)); }).reject();
                   janela->btnImprimirClick();
               })
            .accept();
        EXPECT_NO_THROW((*acao)());
        // Zero pending means both the report window and the dialog over it appeared.
        EXPECT_EQ(dialogs.pending(), 0);
        ASSERT_EQ(paginas.size(), 1);
        EXPECT_TRUE(paginas[0].contains(QLatin1String("CLIENTE DE TESTE")));
        EXPECT_FALSE(receber->dtbReceberMrg.connected());
        EXPECT_FALSE(aplicativo->dtbAplicativoMrg.connected());
    }
}
