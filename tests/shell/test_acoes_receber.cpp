// The receivables' menu items give their windows the modules those windows read.
#include "tests/core/FuncoesFixture.h"

#include <data/dtmClientes.h>
#include <finance/receivables/windows/frmReceber_GerarTitulos.h>
#include <shell/MenuPrincipal.h>

#include <QComboBox>
#include <QLineEdit>

using namespace vk::test;

namespace {
class AcoesReceberTest : public FuncoesFixture {};
} // namespace

// "Lançar contas" weighs the value typed against the customer's credit, which the customer
// module reads: opened from the menu with no other window holding that module, the value of a
// chosen customer is weighed (it used to end the program with "Módulo de dados não criado").
TEST_F(AcoesReceberTest, TheTitleEntryFromTheMenuWeighsTheValueAgainstTheCustomersCredit)
{
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, LIMITE) VALUES (7, 'CLIENTE DE TESTE', 'A', '1', 1000)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    ASSERT_EQ(dtmClientes, nullptr);
    const AcaoMenu* acao = acaoMenu(QStringLiteral("LanarTtulos1"));
    ASSERT_TRUE(acao);
    bool pesado = false;
    dialogs.inspect([&](QDialog& d) {
               auto* f = dynamic_cast<TfrmReceber_GerarTitulos*>(&d);
               ASSERT_NE(f, nullptr);
               f->btnIncluirClick();
               f->edtCliente->setCurrentIndex(f->edtCliente->findData(7));
               ASSERT_GE(f->edtCliente->currentIndex(), 0);
               f->edtVTit->setText(QStringLiteral("50,00"));
               EXPECT_NE(dtmClientes, nullptr);
               pesado = f->edtVTitExit();
           })
        .accept();
    EXPECT_NO_THROW((*acao)());
    EXPECT_TRUE(pesado) << "a value within the customer's limit is accepted";
    EXPECT_EQ(dtmClientes, nullptr) << "the module lives as long as the window";
}
