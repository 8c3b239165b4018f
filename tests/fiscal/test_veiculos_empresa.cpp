// The company vehicles: a new one as the installation starts it, the required description and
// plate listed together, the plate refused unless it cleans to seven letters and digits, typed
// text in capitals, numbers that cannot be read refused with their field, and a vehicle a CT-e or
// MDF-e line names kept at the delete.
#include "fiscal/cte/PlacaVeiculo.h"
#include "fiscal/cte/frmVeiculosEmpresa_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmAplicativo.h>
#include <schema/AtualizacaoDados.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

using namespace vk::test;

namespace {

// Drives the vehicle form as a user would: fills its boxes, calls its button handlers and then
// reads the VEICULOS table back by SQL. SetUp opens the Veiculos table and hands it to the form,
// and salvaNovo is the short way to a saved record. Dialogs are answered from a script, so each
// expectation must be queued before the click that raises the dialog. Rows come back as text with
// their columns joined by a bar, which is how the expected strings are written.
class VeiculosEmpresaTest : public RegistrosFixture<TfrmVeiculosEmpresa_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this test the
        // lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // The table must be open before abre receives it.
        aplicativo->dtmAplicativoOpen({QStringLiteral("Veiculos")});
        abre(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("Veiculos")));
    }
    // Types a vehicle's description and plate into a new record and confirms the save.
    bool salvaNovo(const QString& descricao, const QString& placa)
    {
        form->btnIncluirClick();
        form->edtVeiculo->setText(descricao);
        form->edtPlaca->setText(placa);
        dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Confirma"));
        return form->btnSalvarClick();
    }
    QStringList veiculos() { return linhas(QStringLiteral("SELECT COD_VEI, COD_CLI, DESC_VEI, PLA_VEI FROM VEICULOS ORDER BY COD_VEI")); }
    ScriptedDialogs dialogs;
};

TEST_F(VeiculosEmpresaTest, ANewVehicleIsAnOwnTractionVehicleWithNoWheelSetChosen)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de veiculos"));
    form->btnIncluirClick();
    // Mode 2 is a record being edited; a successful save brings the form back to mode 1, and a
    // refused one leaves it at 2.
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(form->edtTpPropriedade->currentText(), QString::fromUtf8("P - Próprio"));
    EXPECT_EQ(form->edtTpVeic->currentText(), QString::fromUtf8("0 - Tração"));
    EXPECT_EQ(form->edtTpCAr->currentText(), QString::fromUtf8("0 - nao aplicável"));
    // Index -1 means that nothing is selected, unlike the other lists, which start on a value.
    EXPECT_EQ(form->edtTpRoda->currentIndex(), -1);
    EXPECT_EQ(form->edtTipodeProp->currentText(), QStringLiteral("0 - TAC agredado"));
    EXPECT_EQ(form->edttara->text(), QStringLiteral("0,000"));

    // Small letters on purpose: the row read back below has them in capitals, accented letters
    // included.
    form->edtVeiculo->setText(QStringLiteral("caminhão baú"));
    form->edtPlaca->setText(QStringLiteral("abc-1234"));
    form->edtNome->setText(QStringLiteral("joão"));
    form->edttara->setText(QStringLiteral("1.250,5"));
    // Picked by the code stored with the entry rather than by its caption; that code is what
    // reaches TP_RODA.
    form->edtTpRoda->setCurrentIndex(form->edtTpRoda->findData(QStringLiteral("3")));
    dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 1);
    // The plate is stored with its dash, so cleaning serves the check and does not change the
    // saved value. The typed 1.250,5 arrives as 1250.5, and COD_CLI 0 marks the company's own
    // vehicle.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, NOME_PROP, TARA, CAP_KG, TP_PRO_TER, TP_VEIC, TP_RODA, "
                                    "TP_CARROC, TP_PROP FROM VEICULOS")),
              QStringList{QString::fromUtf8("1|0|CAMINHÃO BAÚ|ABC-1234|JOÃO|1250.5|0|P|0|3|0|0")});
    EXPECT_EQ(linhasLista(), 1);

    // A vehicle whose wheel-set was never chosen keeps the 0 it started with.
    ASSERT_TRUE(salvaNovo(QStringLiteral("REBOQUE"), QStringLiteral("XYZ9A87")));
    EXPECT_EQ(valor(QStringLiteral("SELECT TP_RODA FROM VEICULOS WHERE COD_VEI = 2")).toInt(), 0);
}

TEST_F(VeiculosEmpresaTest, TheRequiredFieldsAreListedTogetherAndTheRecordKept)
{
    form->btnIncluirClick();
    form->edtNome->setText(QStringLiteral("DONO"));
    dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Confirma"));
    // The three texts are expected in one dialog, so a form that stopped at the first missing
    // field would fail here.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Descrição do veiculo não informada"))
        .expect(QString::fromUtf8("Placa do veiculo não informada"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(form->edtNome->text(), QStringLiteral("DONO"));
    EXPECT_TRUE(veiculos().isEmpty());

    // Cancela at the question keeps editing without a word.
    dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);
}

TEST_F(VeiculosEmpresaTest, BadInputOfEveryBoxIsRefusedWithItsField)
{
    struct Caso {
        const char* placa;
        const char* tara;
        const char* capKg;
        const char* recusa; // nullptr: saved
    };
    // A plate must have seven plain letters or digits once its separators are gone: AB-123 leaves
    // five, ABC-12345 leaves eight, and a space is not a separator. An accented letter is refused
    // although the length is right. Dashes alone clean to nothing but get the seven-character
    // message, not the one for a missing plate. The last case is all digits and is refused for its
    // size.
    const Caso casos[] = {
        {"ABC-1234", "0", "0", nullptr},
        {"abc1d23", "0", "0", nullptr}, // the new plate form, typed in small letters
        {"ABC.1234", "0", "0", nullptr},
        {"AB-123", "0", "0", "Placa do veiculo deve ter 7 letras e números"},
        {"ABC 1234", "0", "0", "Placa do veiculo deve ter 7 letras e números"},
        {"ABC-12345", "0", "0", "Placa do veiculo deve ter 7 letras e números"},
        {"ÁBC1234", "0", "0", "Placa do veiculo deve ter 7 letras e números"},
        {"----", "0", "0", "Placa do veiculo deve ter 7 letras e números"},
        {"ABC1234", "abc", "0", "TARA"},
        {"ABC1234", "1,2,3", "0", "TARA"},
        {"ABC1234", "0", "9999999999999999999", "CAP_KG"},
    };
    int salvos = 0;
    for (const Caso& c : casos) {
        // The std::string in the middle makes the plus signs join text; two bare character
        // pointers cannot be added.
        SCOPED_TRACE(c.placa + std::string(" ") + c.tara + " " + c.capKg);
        form->btnIncluirClick();
        form->edtVeiculo->setText(QStringLiteral("VEICULO"));
        form->edtPlaca->setText(QString::fromUtf8(c.placa));
        form->edttara->setText(QString::fromUtf8(c.tara));
        form->edtCapKg->setText(QString::fromUtf8(c.capKg));
        dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Confirma"));
        if (c.recusa) {
            dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(c.recusa)).click(QStringLiteral("Fechar"));
            EXPECT_FALSE(form->btnSalvarClick());
            EXPECT_EQ(form->modo(), 2);
            // The box still shows what was typed, not the cleaned or capital form.
            EXPECT_EQ(form->edtPlaca->text(), QString::fromUtf8(c.placa));
            // Cancelling asks for confirmation only when the record counts as altered. Scripting
            // the answer regardless would leave it pending and fail the check at the end of the
            // round.
            if (form->alterado())
                dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
            form->btnCancelarClick();
        } else {
            EXPECT_TRUE(form->btnSalvarClick());
            ++salvos;
        }
        // An unused answer would otherwise be taken by the next case, so each round must end with
        // an empty script.
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // Compared with the counted saves, so a refused case that still wrote a row would show up
    // here.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM VEICULOS")).toInt(), salvos);
}

TEST_F(VeiculosEmpresaTest, ThePlateCleansOfItsSeparators)
{
    // The second case runs through most separators at once: slash, backslash, equals, point,
    // colon, semicolon and bar all go, leaving ABC1234. The space stays, which is why ABC 1234 is
    // refused by the form.
    const std::pair<const char*, const char*> casos[] = {
        {"ABC-1234", "ABC1234"}, {"A/B\\C=1.2:3;4|", "ABC1234"}, {"ABC_1D23", "ABC1D23"}, {"ABC 1234", "ABC 1234"}, {"", ""}};
    for (const auto& [placa, limpa] : casos)
        EXPECT_EQ(vk::cte::placaLimpa(QString::fromUtf8(placa)), QString::fromUtf8(limpa)) << placa;
}

TEST_F(VeiculosEmpresaTest, AVehicleACteOrMdfeLineNamesIsKept)
{
    ASSERT_TRUE(salvaNovo(QStringLiteral("TRUCK"), QStringLiteral("AAA1111")));
    ASSERT_TRUE(salvaNovo(QStringLiteral("VAN"), QStringLiteral("BBB2222")));
    // The line refers to code 1, the first vehicle saved into the empty table; VAN, with code 2,
    // stays unused as the counterpart.
    sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_VEICULO) VALUES (7, 'VEICULO', 1, 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vaiPara(1);
    // The confirmation comes first and the refusal after it, so both answers are queued. The
    // second delete scripts the question alone because it goes through.
    dialogs.expect(QString::fromUtf8("Eliminar veículo?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Veículo informado em CT-e ou MDF-e, não pode ser eliminado")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    vaiPara(2);
    dialogs.expect(QString::fromUtf8("Eliminar veículo?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(veiculos(), QStringList{"1|0|TRUCK|AAA1111"});
    EXPECT_EQ(linhasLista(), 1);
}

TEST_F(VeiculosEmpresaTest, TheListHoldsOnlyTheCompanysVehicles)
{
    // COD_CLI 5 makes this a customer's vehicle, written straight to the table because the form
    // saves with COD_CLI 0.
    sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI) VALUES (90, 5, 'DE CLIENTE', 'CCC3333')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(salvaNovo(QStringLiteral("TRUCK"), QStringLiteral("AAA1111")));
    EXPECT_EQ(linhasLista(), 1);
    // The key is looked up by description, since code 90 is already taken and the test does not
    // rely on which number the new vehicle gets.
    EXPECT_EQ(form->chaveAtual(), valor(QStringLiteral("SELECT COD_VEI FROM VEICULOS WHERE DESC_VEI = 'TRUCK'")).toInt());
}

TEST_F(VeiculosEmpresaTest, EnterWalksThroughBothGroupsInOrder)
{
    form->activateWindow();
    form->btnIncluirClick();
    form->edtVeiculo->setFocus();
    // The array is the expected path of the focus; a box added to the form or moved in its tab
    // order must be placed here too.
    QWidget* const ordem[] = {form->edtVeiculo, form->edtPlaca, form->edtUfVei, form->edtRenavam, form->edttara, form->edtCapKg,
                              form->edtCapM3, form->edtTpPropriedade, form->edtTpVeic, form->edtTpRoda, form->edtTpCAr,
                              form->edtCpfcnpj, form->edtNome, form->edtRntrc, form->edtIe, form->edtUfprop, form->edtTipodeProp};
    for (QWidget* w : ordem) {
        EXPECT_EQ(form->focusWidget(), w) << w->objectName().toStdString();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(form->focusWidget(), &enter);
        // Lets queued events run, so that a focus change posted by the key handler is done before
        // the next box is compared.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(form->modo(), 2); // Enter never saves
}

TEST_F(VeiculosEmpresaTest, TheSavedOrdersOfTheInstallationSortTheList)
{
    // BETA is saved first but has the later plate, so the code order and the plate order put
    // different vehicles on top.
    ASSERT_TRUE(salvaNovo(QStringLiteral("BETA"), QStringLiteral("ZZZ1111")));
    ASSERT_TRUE(salvaNovo(QStringLiteral("ALFA"), QStringLiteral("YYY2222")));
    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); // as the data update writes them
    // The old form is destroyed and a new one opened after the orders are written, so the list of
    // orders is loaded with them present.
    form.reset();
    abre(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("Veiculos")));
    QStringList ordens;
    for (int i = 0; i < form->edtOrdem->count(); ++i)
        ordens << form->edtOrdem->itemText(i);
    EXPECT_EQ(ordens, (QStringList{QStringLiteral("Codigo"), QStringLiteral("Placa"), QStringLiteral("Renavan"), QString::fromUtf8("Veículo")}));
    const auto primeira = [&] { return form->grid->dataSetModel().value(0, QStringLiteral("DESC_VEI")).toString(); };
    form->edtOrdem->setCurrentText(QStringLiteral("Codigo"));
    // The handler is called directly after the choice, so the sorting does not depend on the box
    // emitting a signal.
    form->edtOrdemChange();
    EXPECT_EQ(primeira(), QStringLiteral("BETA"));
    form->edtOrdem->setCurrentText(QStringLiteral("Placa"));
    form->edtOrdemChange();
    EXPECT_EQ(primeira(), QStringLiteral("ALFA"));
}

} // namespace
