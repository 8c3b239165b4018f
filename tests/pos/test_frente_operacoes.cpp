// The counter's own writes outside a sale are operations whose answer is used: the comanda
// counter taken when a receipt opens, refused by the database, is told and keeps nothing.
#include "FrenteFixture.h"

#include <data/ConfigGeral.h>
#include <tests/support/FalhaCommit.h>

namespace {

class FrenteOperacoes : public vk::test::FrenteFixture {};

TEST_F(FrenteOperacoes, ARefusedCommitOfTheComandaCounterIsToldAndKeepsNothing)
{
    ajuste(QStringLiteral("chkComanda"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkComandaAut"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtnroComanda"), QStringLiteral("41"));
    vk::test::preparaFalhaCommit(*aplicativo);
    abre();
    vk::test::recusaCommits(*aplicativo);
    dialogs.expect(QStringLiteral("Transação não efetuada, será revertida, favor tentar novamente.")).accept();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(dialogs.pending(), 0);
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_EQ(DataModulesFixture::config->Busca_Valor_Referencia(QStringLiteral("edtnroComanda")), QStringLiteral("41"));
}

} // namespace
