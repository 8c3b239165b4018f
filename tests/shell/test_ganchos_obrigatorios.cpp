#include <pos/counter/frmFrenteBD.h>
#include <shell/GanchosObrigatorios.h>

#include <gtest/gtest.h>

using vk::shell::ganchosFaltando;

// The start refuses to go on while a required hook is unset: the check names each unset one
// and stops naming it once it is set. (Every start of the program in the other tests passes
// the same check, so the wiring sets them all.)
TEST(ShellGanchosObrigatorios, AnUnsetRequiredHookIsNamedUntilItIsSet)
{
    const auto anterior = TfrmFrenteBD::testarCampoDosItens;
    struct Volta {
        decltype(TfrmFrenteBD::testarCampoDosItens) f;
        ~Volta() { TfrmFrenteBD::testarCampoDosItens = f; }
    } volta{anterior};

    TfrmFrenteBD::testarCampoDosItens = nullptr;
    EXPECT_TRUE(ganchosFaltando().contains(QStringLiteral("TfrmFrenteBD::testarCampoDosItens")));

    TfrmFrenteBD::testarCampoDosItens = [](const QString&, int, const QString&, const QString&, const QString&, const QString&, int,
                                           double, double, double) { return QString(); };
    EXPECT_FALSE(ganchosFaltando().contains(QStringLiteral("TfrmFrenteBD::testarCampoDosItens")));
}
