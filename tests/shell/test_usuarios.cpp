/*
 * Checks user accounts from the stored hash up to the screens: hashing on its own, then the user
 * store, the login dialog, the user screen and the rights of each level. The tests lean on two
 * accounts already present after the fixture's set-up, admin with chefe123 and caixa with
 * caixa123. Dialog steps and expected messages are queued on dialogs before the call that opens
 * the window, because execModal and btnSalvarClick return only when the script has played out. The
 * store is then read back to see what the screen really did.
 */
#include "ShellFixture.h"

#include <shell/frmLogin.h>
#include <shell/frmNivelMenu.h>
#include <shell/frmUsuarios.h>
#include <tests/support/FalhaCommit.h>

#include <QComboBox>
#include <QDialog>
#include <QSpinBox>

using namespace vk::test;

// A plain TEST, since hashing needs neither the fixture nor a database.
TEST(ShellSenhas, HashesAreSaltedAndOnlyMatchTheirPassword)
{
    // The same password hashed twice gives two texts, so stored hashes can't be compared with ==;
    // a check has to go through ConfereHashSenha, which accepts both.
    const QString a = HashSenha(QStringLiteral("segredo"));
    const QString b = HashSenha(QStringLiteral("segredo"));
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(a.startsWith(QLatin1String("$argon2id$")));
    EXPECT_FALSE(a.contains(QLatin1String("segredo")));
    EXPECT_TRUE(ConfereHashSenha(QStringLiteral("segredo"), a));
    EXPECT_TRUE(ConfereHashSenha(QStringLiteral("segredo"), b));
    EXPECT_FALSE(ConfereHashSenha(QStringLiteral("Segredo"), a));
    EXPECT_FALSE(ConfereHashSenha(QStringLiteral("segredo"), QStringLiteral("segredo"))); // a clear text never matches
    EXPECT_FALSE(ConfereHashSenha(QString(), QString()));
}

class ShellUsuarios : public ShellFixture {};

TEST_F(ShellUsuarios, StoresHashesNotPasswordsAndChecksThem)
{
    // The LIKE pattern finds the clear password anywhere in the column, so a hash with the
    // password appended would fail too.
    EXPECT_EQ(conta(gerencia->mainDb, QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE SENHA_USU LIKE '%chefe123%'")), 0);
    // The name is typed with blanks around it and in mixed case, yet it resolves to ADMIN: confere
    // normalises the name, while the password stays case-sensitive.
    auto u = usuarios->confere(QStringLiteral(" Admin "), QStringLiteral("chefe123"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->nome, QStringLiteral("ADMIN"));
    EXPECT_EQ(u->nivel, kNivelAdministrador);
    EXPECT_TRUE(u->gerente);
    // A password that is valid for another user does not open this account.
    EXPECT_FALSE(usuarios->confere(QStringLiteral("admin"), QStringLiteral("caixa123")));
    EXPECT_FALSE(usuarios->confere(QStringLiteral("ninguem"), QStringLiteral("chefe123")));
    EXPECT_FALSE(usuarios->busca(QStringLiteral("caixa"))->gerente);

    // The change goes by the user's code, which busca supplies; the old password must stop working
    // as soon as the new one is set.
    usuarios->alteraSenha(usuarios->busca(QStringLiteral("caixa"))->codigo, QStringLiteral("nova"));
    EXPECT_FALSE(usuarios->confere(QStringLiteral("caixa"), QStringLiteral("caixa123")));
    EXPECT_TRUE(usuarios->confere(QStringLiteral("caixa"), QStringLiteral("nova")));
    // CAIXA collides with the existing caixa because names are compared without regard to case. An
    // empty password is refused with the same exception type.
    EXPECT_THROW(usuarios->inclui(QStringLiteral("CAIXA"), QStringLiteral("x"), 2, false), std::invalid_argument);
    EXPECT_THROW(usuarios->inclui(QStringLiteral("outro"), QString(), 2, false), std::invalid_argument);
}

TEST_F(ShellUsuarios, TheLastAdministratorCannotBeRemovedOrDemoted)
{
    // admin is the only administrator at this point, so both removing it and moving it to level 2
    // throw, even though altera is passed true as its last argument.
    const int admin = usuarios->busca(QStringLiteral("admin"))->codigo;
    EXPECT_THROW(usuarios->exclui(admin), std::invalid_argument);
    EXPECT_THROW(usuarios->altera(admin, 2, true), std::invalid_argument);
    usuarios->exclui(usuarios->busca(QStringLiteral("caixa"))->codigo); // anyone else may go
    // The level alone makes this user count as an administrator; the false in the last argument
    // does not matter.
    usuarios->inclui(QStringLiteral("chefe2"), QStringLiteral("x"), kNivelAdministrador, false);
    usuarios->exclui(admin); // with a second administrator, the first may go
    EXPECT_FALSE(usuarios->busca(QStringLiteral("admin")));
}

TEST_F(ShellUsuarios, LoginAcceptsRightPasswordAfterWrongOnes)
{
    TfrmLogin form(*gerencia, kSistemaRetaguarda);
    // isVisibleTo tells whether the combo would show once the form does; isVisible would be false
    // for any child of a form not yet run.
    EXPECT_FALSE(form.cbxEmpresa->isVisibleTo(&form)); // one company: nothing to choose
    // One script covers three attempts in the same window. The name is typed once and kept, while
    // the password is refilled each time: errada and caixa fail, giving the two messages queued
    // below, and caixa123 succeeds on the last attempt allowed.
    dialogs.fill("edtUsuario", "caixa").fill("edtSenha", "errada").click("Confirma")
        .fill("edtSenha", "caixa").click("Confirma")
        .fill("edtSenha", "caixa123").click("Confirma");
    dialogs.expect(QString::fromUtf8(kMsgSenhaInvalida)).click("OK");
    dialogs.expect(QString::fromUtf8(kMsgSenhaInvalida)).click("OK");
    EXPECT_EQ(vk::ui::execModal(form), QDialog::Accepted);
    EXPECT_EQ(form.usuario().nome, QStringLiteral("CAIXA"));
    EXPECT_EQ(form.usuario().nivel, 2);
    EXPECT_FALSE(form.usuario().gerente);
    EXPECT_EQ(form.empresa(), 1);
}

TEST_F(ShellUsuarios, ThirdWrongPasswordEndsTheProgram)
{
    TfrmLogin form(*gerencia, kSistemaRetaguarda);
    // The reference lets the loop append to the same script: three passes queue three wrong
    // attempts. The first two get the ordinary message and the third gets kMsgTerceiraSenha
    // instead, after which the form closes by itself with ResultEncerrar.
    auto& a = dialogs.fill("edtUsuario", "admin");
    for (int i = 0; i < 3; ++i) a.fill("edtSenha", "errada").click("Confirma");
    dialogs.expect(QString::fromUtf8(kMsgSenhaInvalida)).click("OK");
    dialogs.expect(QString::fromUtf8(kMsgSenhaInvalida)).click("OK");
    dialogs.expect(QString::fromUtf8(kMsgTerceiraSenha)).click("OK");
    EXPECT_EQ(vk::ui::execModal(form), int(TfrmLogin::ResultEncerrar));
}

TEST_F(ShellUsuarios, LoginOffersTheCompanyWhenThereAreSeveral)
{
    vk::db::Query q(gerencia->mainDb);
    q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ, UF) VALUES (2, 'Filial Centro', '98.765.432/0001-10', 'SC')"));
    q.ExecSQL();
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());

    TfrmLogin form(*gerencia, kSistemaRetaguarda);
    // The list is filled and shown by the constructor, before the dialog runs, so the second
    // company has to be committed before the form is made.
    EXPECT_TRUE(form.cbxEmpresa->isVisibleTo(&form));
    EXPECT_EQ(form.cbxEmpresa->count(), 2);
    dialogs.fill("edtUsuario", "admin").fill("edtSenha", "chefe123").fill("cbxEmpresa", "Filial Centro").click("Confirma");
    ASSERT_EQ(vk::ui::execModal(form), QDialog::Accepted);
    EXPECT_EQ(form.empresa(), 2);
    gerencia->CarregaEmpresas(form.empresa());
    EXPECT_EQ(gerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Filial Centro"));
    EXPECT_EQ(gerencia->CodigoEmpresa(), 2);
}

TEST_F(ShellUsuarios, UserScreenAddsUsersOnlyWhenBothPasswordsMatch)
{
    TfrmUsuarios form(*gerencia);
    // The first Incluir fails, abc against abd, and leaves the window open with the name still
    // filled in. The second therefore types only the passwords and the level before adding the
    // user.
    dialogs.fill("edtNome", "estoque").fill("edtSenha", "abc").fill("edtConfirma", "abd").click("Incluir")
        .fill("edtSenha", "abc123").fill("edtConfirma", "abc123").fill("spnNivel", "3").click("Incluir")
        .click("Fechar");
    dialogs.expect("Senha não confere com a confirmação. Verifique!").click("OK");
    vk::ui::execModal(form);
    auto u = usuarios->confere(QStringLiteral("estoque"), QStringLiteral("abc123"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->nivel, 3);
}

// A save the database refuses is said as such, never as saved, and changes no right.
TEST_F(ShellUsuarios, LevelScreenSaysAFailedSaveAndKeepsTheRights)
{
    preparaFalhaCommit(*gerencia);
    TfrmNivelMenu form(*gerencia);
    form.spnNivel->setValue(2);
    form.marcaItem(QStringLiteral("Usuarios1"), true);
    // Commits are refused only around the save and accepted again before the rights are read back,
    // so the failure hits nothing but btnSalvarClick.
    recusaCommits(*gerencia);
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click("OK");
    form.btnSalvarClick();
    aceitaCommits(*gerencia);
    // Exactly one dialog: a success message following the failure would make this 2.
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(DireitosMenu::itensDoNivel(*gerencia, 2, QStringLiteral("20")).isEmpty());
}

TEST_F(ShellUsuarios, LevelScreenSavesTheTickedItemsAndTestaNivelUsuarioFollowsThem)
{
    entraComNivel(2);
    // With "F" as the last argument a refusal is silent, so no dialog is queued; the refusal
    // further down passes "T" and has to queue kMsgSemPermissao.
    EXPECT_FALSE(TfrmNivelMenu::TestaNivelUsuario(QStringLiteral("Usuarios1"), QStringLiteral("20"), QStringLiteral("F")));

    TfrmNivelMenu form(*gerencia);
    form.spnNivel->setValue(2);
    form.marcaItem(QStringLiteral("Usuarios1"), true);
    form.marcaItem(QStringLiteral("Produtos1"), true);
    dialogs.expect("Direitos do nível 2 gravados").click("OK");
    form.btnSalvarClick();
    // The items come back with Produtos1 first although Usuarios1 was ticked first, so the
    // expected list follows the order of itensDoNivel and not that of the ticks.
    EXPECT_EQ(DireitosMenu::itensDoNivel(*gerencia, 2, QStringLiteral("20")),
              (QStringList{QStringLiteral("Produtos1"), QStringLiteral("Usuarios1")}));

    // The logged-in level's rights take effect at once.
    EXPECT_TRUE(TfrmNivelMenu::TestaNivelUsuario(QStringLiteral("usuarios1"), QStringLiteral("20"), QStringLiteral("T")));
    // Rights are kept per code: the item granted under "20" stays refused under "30".
    EXPECT_FALSE(TfrmNivelMenu::TestaNivelUsuario(QStringLiteral("Usuarios1"), QStringLiteral("30"), QStringLiteral("F")));
    dialogs.expect(QString::fromUtf8(kMsgSemPermissao)).click("OK");
    EXPECT_FALSE(TfrmNivelMenu::TestaNivelUsuario(QStringLiteral("NiveisdeAcesso1"), QStringLiteral("20"), QStringLiteral("T")));

    // Administrators may use everything; nobody logged in may use nothing.
    entraComNivel(kNivelAdministrador);
    EXPECT_TRUE(TfrmNivelMenu::TestaNivelUsuario(QStringLiteral("NiveisdeAcesso1"), QStringLiteral("20"), QStringLiteral("T")));
    // The administrator entered above no longer counts once this global is null, and the check has
    // to answer false without following the pointer.
    direitosMenu = nullptr;
    EXPECT_FALSE(TfrmNivelMenu::TestaNivelUsuario(QStringLiteral("Usuarios1"), QStringLiteral("20"), QStringLiteral("F")));
}
