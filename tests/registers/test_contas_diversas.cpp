// The sundry payees: only "DIVERSAS" rows listed, the code spent by a cancelled insert, both
// payables guards in one message, and the fixed monthly value posted by the recurring job.
#include "registers/people/frmPagarContasDiversas_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmPagar.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace vk::test;

namespace {

// Tests store payees by SQL or through the window and compare the rows of CAD_CONTAS_PAGAR. The
// pagar module supplies the window's table and also runs the monthly posting, so a payee saved in
// the window can be followed to the title it creates.
class ContasDiversasTest : public RegistrosFixture<TfrmPagarContasDiversas_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Opened before any window, because abreContas passes this module's table on by reference.
        pagar->dtmPagarOpen({QStringLiteral("Cad_Contas_Pagar")});
    }
    TfrmPagarContasDiversas_V2& abreContas() { return abre(contexto(), *aplicativo, *pagar->tblCad_Contas_Pagar); }
    // The edit fields are named "edt" plus their column, so campo("VLR_LAN") finds edtVLR_LAN.
    // findChild gives null for a name that does not exist, and callers use the result unchecked.
    QLineEdit* campo(const char* coluna) { return form->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna)); }
    ScriptedDialogs dialogs;
};

TEST_F(ContasDiversasTest, OnlySundryPayeesAreListedAndACancelledInsertSpendsItsCode)
{
    // One payee of each origin: a supplier, a salesperson and a sundry one. Only the third may
    // appear in the list.
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, COD_CAD_FOR) VALUES (1, 'ACME', 'FORNECEDOR', 5)"));
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, COD_CAD_V) VALUES (2, 'PEDRO', 'VENDEDOR', 7)"));
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD) VALUES (3, 'ALUGUEL', 'DIVERSAS')"));
    // The rows above were given their codes by hand, which does not move the generator. Set to 3,
    // it hands out 4 next instead of a code already in use.
    sql(QStringLiteral("SET GENERATOR GERA_CODIGO_CAD_CONTAS_PAGAR TO 3"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreContas();
    ASSERT_EQ(linhasLista(), 1);
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("NOME_CAD")).toString(), QStringLiteral("ALUGUEL"));

    form->btnIncluirClick();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("edtCodigo"))->text(), QStringLiteral("4"));
    form->btnCancelarClick(); // nothing typed: nothing asked

    // Code 4 was drawn by the cancelled insert and is not handed out again, so this one gets 5.
    form->btnIncluirClick();
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("edtCodigo"))->text(), QStringLiteral("5"));
    dialogs.expect(QStringLiteral("Confirma conta?")).click(QStringLiteral("Confirma"));
    // The confirmation is asked before the name is checked, and the save is refused with the
    // window still open for typing. The same insert then goes on under code 5.
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8("Nome da contas não informado")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    form->edtnome->setText(QStringLiteral("energia"));
    campo("VLR_LAN")->setText(QStringLiteral("350,00"));
    campo("DIA_LAN")->setText(QStringLiteral("10"));
    form->findChild<QCheckBox*>(QStringLiteral("chkLancVlr"))->setChecked(true);
    dialogs.expect(QStringLiteral("Confirma conta?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    // The name is stored in upper case, and the origin DIVERSAS, the type J, the supplier code 0
    // and the active mark are filled in without being typed.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CAD, NOME_CAD, ORIG_CAD, TIPO_CAD, COD_CAD_FOR, DIA_LAN, VLR_LAN, LANC_VLR, ATIVO "
                                    "FROM CAD_CONTAS_PAGAR WHERE COD_CAD = 5")),
              QStringList{"5|ENERGIA|DIVERSAS|J|0|10|350|T|T"});
    EXPECT_EQ(linhasLista(), 2);

    // The month's first start posts the fixed value, due on its day.
    dialogs.expect(QStringLiteral("Mes = Maio Ano = 2025")).click(QStringLiteral("OK"));
    // Run as if on 2 May 2025. Day 10 of that month becomes the due date, and COD_FOR of the new
    // title holds the payee's code, 5.
    ASSERT_TRUE(pagar->LancarContasFixas_do_Pagar(QDate(2025, 5, 2)));
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_PAR, DATA_VEN FROM CONTASAPAGAR WHERE COD_FOR = 5")), QStringList{"350|10/05/2025"});
}

TEST_F(ContasDiversasTest, APayeeNamedByOpenAndPaidTitlesIsKeptWithBothMessages)
{
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD) VALUES (3, 'ALUGUEL', 'DIVERSAS')"));
    // One open and one paid title, both naming payee 3 through COD_FOR, so each of the two guards
    // has a reason to refuse.
    sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR) VALUES (3)"));
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR) VALUES (3)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreContas();
    vaiPara(3);
    dialogs.expect(QStringLiteral("Eliminar conta ?")).click(QStringLiteral("Confirma"));
    // The three texts are chained on one expectation: a single dialog must carry both reasons, not
    // stop at the first.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("conta vinculada a contas a pagar"))
        .expect(QStringLiteral("conta vinculada a contas pagas"))
        .click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CAD_CONTAS_PAGAR")).toInt(), 1);

    // With both titles gone the same payee, still selected, is deleted after the question alone.
    // This shows that it was the titles that held it back.
    sql(QStringLiteral("DELETE FROM CONTASAPAGAR"));
    sql(QStringLiteral("DELETE FROM CONTASPAGAS"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("Eliminar conta ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CAD_CONTAS_PAGAR")).toInt(), 0);
    EXPECT_EQ(linhasLista(), 0);
}

} // namespace
