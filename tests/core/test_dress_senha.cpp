// The supervisor password prompt: when it asks, what passes, what refuses, the audit row; and
// the one-value prompt that shares its dialog.
#include "DressFixture.h"

#include "core/ger_Selecionar_Filtros.h"

#include <data/Auditoria.h>

#include <QDoubleSpinBox>
#include <QLineEdit>

namespace {

// Each test scripts the dialogs it expects in advance, then calls uteis->pede_senha or
// coletar_dados_digitados, which runs them and returns the verdict or value. Settings written to
// config decide whether a password prompt opens at all, so they must be in place before the call.
// Audit rows reach the audit list through the GravaLog_Geral_DB hook instead of a table.
class SenhaTest : public vk::test::DressFixture {
protected:
    void SetUp() override
    {
        DressFixture::SetUp();
        // The lambda captures this fixture, so TearDown has to clear the hook before the object
        // goes; otherwise a later log call would write into a destroyed list.
        GravaLog_Geral_DB = [this](const QString& op, const QString& log, const QString&, bool) { audit << op + "|" + log; };
    }
    void TearDown() override
    {
        GravaLog_Geral_DB = nullptr;
        DressFixture::TearDown();
    }
    // A purpose needs two settings under one suffix: "chk" switches the prompt on and "edt" holds
    // the enciphered password. For SenhaEstoque these are chkSenhaEstoque and edtSenhaEstoque.
    void guarda(const char* chave, const char* senhaClara)
    {
        config->Grava_Valor_Referencia(QStringLiteral("chk") + QLatin1String(chave), QStringLiteral("T"));
        config->Grava_Valor_Referencia(QStringLiteral("edt") + QLatin1String(chave),
                                       config->Trata_senha(QLatin1String(senhaClara), QStringLiteral("E")));
    }
    QStringList audit;
};

} // namespace

TEST_F(SenhaTest, TheRightPasswordPassesAndWritesAnAuditRowWithoutThePassword)
{
    guarda("SenhaEstoque", "Segredo 1");
    aplicativo->LogAtivo = true;
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque"))
        .fill(QStringLiteral("edtSenha1"), QStringLiteral("Segredo 1"))
        .click(QStringLiteral("Confirma"));
    EXPECT_TRUE(uteis->pede_senha(QString(), QString(), QStringLiteral("SenhaEstoque")));
    // The row has the operation before the bar and the purpose, in lower case, after it. The typed
    // password is in neither half.
    EXPECT_EQ(audit, QStringList{QStringLiteral("SNH_senhae|senhaestoque")});
    EXPECT_TRUE(ger_uteis->dialogoFiltros()->Senha_Esperada.isEmpty()); // not kept after the prompt

    // With the log off the same password still passes, here by the Return key, and the list stays
    // at one row.
    aplicativo->LogAtivo = false;
    dialogs.fill(QStringLiteral("edtSenha1"), QStringLiteral("Segredo 1")).press(Qt::Key_Return);
    EXPECT_TRUE(uteis->pede_senha(QString(), QString(), QStringLiteral("senhaestoque")));
    EXPECT_EQ(audit.size(), 1);
}

TEST_F(SenhaTest, AWrongAnswerKeepsTheDialogOpenAndACancelRefuses)
{
    guarda("SenhaDesconto", "abc");
    dialogs.expect(QStringLiteral("Senha para desconto"))
        .fill(QStringLiteral("edtSenha1"), QStringLiteral("ABC")) // case counts
        .click(QStringLiteral("Confirma"))
        .inspect([](QDialog& d) {
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("edtSenha1"))->text().isEmpty());
        })
        .click(QStringLiteral("Cancela"));
    // This warning opens on top of the password dialog after the wrong answer, so it is scripted
    // as a second dialog although it closes before the first.
    dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
    aplicativo->LogAtivo = true;
    EXPECT_FALSE(uteis->pede_senha(QString(), QString(), QStringLiteral("senhadesconto")));
    EXPECT_TRUE(audit.isEmpty());
}

TEST_F(SenhaTest, ThreeWrongAnswersRefuseTheOperation)
{
    guarda("SenhaPadrao", "1234");
    auto& a = dialogs.expect(QString::fromUtf8("Senha de liberação"));
    // No Cancela is scripted: the prompt has to close by itself once the tries are used up.
    for (int i = 0; i < Tger_uteis::kTentativasSenha; ++i)
        a.fill(QStringLiteral("edtSenha1"), QStringLiteral("0000")).click(QStringLiteral("Confirma"));
    for (int i = 0; i < Tger_uteis::kTentativasSenha; ++i)
        dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
    // The short purpose "padrao" is answered by the settings stored under SenhaPadrao.
    EXPECT_FALSE(uteis->pede_senha(QString(), QString(), QStringLiteral("padrao")));
}

// No dialog is scripted here, so each call has to return true without opening one. The cases are a
// stored password with its switch off, a switch with no password, an unknown purpose, and a
// caller's text with an empty password.
TEST_F(SenhaTest, NoPromptWhenTheSwitchIsOffThePurposeUnknownOrThePasswordEmpty)
{
    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaDesconto"), config->Trata_senha(QStringLiteral("x"), QStringLiteral("E")));
    config->Grava_Valor_Referencia(QStringLiteral("chkSenhaDesconto"), QStringLiteral("NAO"));
    EXPECT_TRUE(uteis->pede_senha(QString(), QString(), QStringLiteral("senhadesconto")));
    config->Grava_Valor_Referencia(QStringLiteral("chkSenhaCondicional"), QStringLiteral("SIM"));
    EXPECT_TRUE(uteis->pede_senha(QString(), QString(), QStringLiteral("senhacondicional")));
    EXPECT_TRUE(uteis->pede_senha(QString(), QString(), QStringLiteral("outra")));
    EXPECT_TRUE(uteis->pede_senha(QStringLiteral("Texto"), QString(), QStringLiteral("OQUE_ENTRA")));
}

TEST_F(SenhaTest, AStoredPasswordThatDoesNotDecipherNeverPasses)
{
    config->Grava_Valor_Referencia(QStringLiteral("chkSenhaEstoque"), QStringLiteral("T"));
    config->Grava_Valor_Referencia(QStringLiteral("edtSenhaEstoque"), QStringLiteral("~estragado"));
    auto& a = dialogs.expect(QStringLiteral("Senha"));
    // A failed decipher must not count as an empty password, which the blank answer would match,
    // nor be compared as stored, which the second answer would match.
    for (const char* tentativa : {"", "~estragado", "x"})
        a.fill(QStringLiteral("edtSenha1"), QLatin1String(tentativa)).click(QStringLiteral("Confirma"));
    for (int i = 0; i < 3; ++i)
        dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(uteis->pede_senha(QString(), QString(), QStringLiteral("senhaestoque")));
}

TEST_F(SenhaTest, TheGeneralPurposeUsesTheCallersPasswordAndText)
{
    // Blanks around the answer count: "  x " is refused and "x" passes on the second try in the
    // same dialog.
    dialogs.expect(QStringLiteral("Senha para eliminar cupom"))
        .fill(QStringLiteral("edtSenha1"), QStringLiteral("  x "))
        .click(QStringLiteral("Confirma"))
        .fill(QStringLiteral("edtSenha1"), QStringLiteral("x"))
        .click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(uteis->pede_senha(QStringLiteral("Senha para eliminar cupom"), QStringLiteral("x"), QStringLiteral("OQUE_ENTRA")));
}

TEST_F(SenhaTest, TheValuePromptReturnsTheNumberWithAPointOrZeroWhenCancelled)
{
    QString valor = QStringLiteral("inalterado");
    dialogs.expect(QString::fromUtf8("Digite: Número da Comanda")).inspect([](QDialog& d) {
        d.findChild<QDoubleSpinBox*>(QStringLiteral("edtValor1"))->setValue(12.5);
    }).click(QStringLiteral("Confirma"));
    uteis->coletar_dados_digitados(QStringLiteral("V_$$$"), QString::fromUtf8("Número da Comanda"), valor);
    // The text has a decimal point and no padding zero, 12.5 and not 12.50, although the field
    // shows two decimals for this type.
    EXPECT_EQ(valor, QStringLiteral("12.5"));

    // The type selects the decimals: V_Int gives none and V_$$$ two, in either letter case.
    // Cancelling still overwrites the caller's value, here 12.5 with 0.
    dialogs.inspect([](QDialog& d) {
        EXPECT_EQ(d.findChild<QDoubleSpinBox*>(QStringLiteral("edtValor1"))->decimals(), 0);
    }).click(QStringLiteral("Cancela"));
    uteis->coletar_dados_digitados(QStringLiteral("V_Int"), QStringLiteral("Mesa"), valor);
    EXPECT_EQ(valor, QStringLiteral("0"));

    dialogs.inspect([](QDialog& d) {
        EXPECT_EQ(d.findChild<QDoubleSpinBox*>(QStringLiteral("edtValor1"))->decimals(), 2);
    }).click(QStringLiteral("Cancela"));
    uteis->coletar_dados_digitados(QStringLiteral("v_$$$"), QStringLiteral("Valor"), valor);

    // An unknown type opens no dialog and leaves the caller's value as it was.
    valor = QStringLiteral("7");
    uteis->coletar_dados_digitados(QStringLiteral("X"), QStringLiteral("Valor"), valor);
    EXPECT_EQ(valor, QStringLiteral("7"));
}
