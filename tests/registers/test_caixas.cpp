// The desk register: a new desk's defaults, the columns the two desk programs' tabs share, the
// desk's printer tax codes made once, the connection test against real databases, and the copy
// of a desk's fiscal-document states into the fiscal database.
#include "registers/desks/frmMerCaixas_V2.h"
#include "registers/desks/frmMerTribCaixas_v2.h"

#include "platform/db/Query.h"
#include "tests/registers/RegistrosFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace vk::test;
using vk::schema::DbKind;

namespace {

class CaixasTest : public RegistrosFixture<TfrmMerCaixas_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        retaguarda->dtmRetaguardaOpen({QStringLiteral("Caixas"), QStringLiteral("Tributacao")});
    }
    // The hook is a static member and outlives the form. Left set, it would enable the payment
    // button in later tests and call a lambda whose captured local no longer exists.
    void TearDown() override
    {
        TfrmMerCaixas_V2::abreFormasDoCaixa = nullptr;
        RegistrosFixture::TearDown();
    }
    // The mode decides which buttons the form offers: "Caixa" hides both btnTributos and
    // btnFormas, while the other two modes used below show one of them each.
    TfrmMerCaixas_V2& abreCaixas(const QString& modo = QStringLiteral("Caixa"))
    {
        return abre(contexto(), *aplicativo, *retaguarda->tblCaixas, modo);
    }
    // CONTROL is the key vaiPara looks for and NRO_CAI is the desk's own number. The tests give
    // them different values, such as 1 and 3, so that a mix-up of the two shows.
    void caixa(int control, int numero, const QString& nome)
    {
        sql(QStringLiteral("INSERT INTO MER_CAIXAS (CONTROL, NRO_CAI, OPE_CAI) VALUES (:c, :n, :o)"),
            {{QStringLiteral("c"), control}, {QStringLiteral("n"), numero}, {QStringLiteral("o"), nome}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    bool salva()
    {
        dialogs.expect(QStringLiteral("Confirma caixa ?")).click(QStringLiteral("Confirma"));
        return form->btnSalvarClick();
    }
    // A desk database as the newer desk program keeps it, in the data folder (drive C:).
    QString bancoDoCaixa(const QString& nome) { return database(DbKind::Danfe, QStringLiteral("C/") + nome); }
    // Reads through the nfe module, since DANFENFE is checked in the fiscal database and not in
    // the one that holds MER_CAIXAS.
    QStringList danfe(const QString& query)
    {
        return linhasEm(*nfe, query);
    }
};

} // namespace

TEST_F(CaixasTest, ANewDeskGetsItsDefaultsAndTheNewerProgramsChoicesWriteTheSharedColumns)
{
    // The seller has to be there before the form opens, so that its list can offer MARIA further
    // down.
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (7, 'MARIA')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreCaixas();
    EXPECT_TRUE(form->btnTributos->isHidden());
    EXPECT_TRUE(form->btnFormas->isHidden());
    form->btnIncluirClick();
    EXPECT_EQ(form->cmbPorta->currentText(), QStringLiteral("COM1"));
    EXPECT_FALSE(form->chkSelectt->isChecked());
    // No seller is chosen on a new desk, and saving it so stores COD_VEN as 0, as the row checked
    // below shows.
    EXPECT_EQ(form->cmbVendedor->currentIndex(), -1);
    EXPECT_EQ(form->pgcCaixa->currentIndex(), 0);
    form->edtNroCai->setText(QStringLiteral("3"));
    form->edtOpeCai->setText(QStringLiteral("FRENTE LOJA"));
    form->edtDrive->setText(QStringLiteral("\\\\SERVIDOR\\CAIXA03\\"));
    // On the newer program's tab: the serial column becomes the "separate by CNPJ" flag and the
    // product folder column the desk's CNPJ.
    form->chkAliasServer->setChecked(true);
    // click() emits the clicked signal as a user's press does, while setChecked emits only
    // toggled. The expected text in edtNroSerie has to appear at once, before any save.
    form->chkSeparaCnpj->click();
    EXPECT_EQ(form->edtNroSerie->text(), QStringLiteral("SEPARA-CNPJ"));
    form->edtCnpjCaixa->setText(QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(form->edtDriveTxt->text(), QStringLiteral("12.345.678/0001-90"));
    ASSERT_TRUE(salva());
    // The row shows defaults and choices together: PORTA, SELECTT and PODEENVIAR were not touched,
    // and the ticked chkAliasServer is stored as the text HABIL-VORLENPDV, not as T.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONTROL, NRO_CAI, OPE_CAI, NRO_CUPOM, COD_VEN, PORTA, SELECTT, PODEENVIAR, NRO_SERIE, "
                                    "DRIVETXT, ALIAS_SERVER, DRIVE FROM MER_CAIXAS")),
              (QStringList{"1|3|FRENTE LOJA|0|0|COM1|F|T|SEPARA-CNPJ|12.345.678/0001-90|HABIL-VORLENPDV|\\\\SERVIDOR\\CAIXA03\\"}));

    // Unticked, the flag is stored "NAO"; a seller and a price-check terminal are kept.
    form->btnEditarClick();
    // On opening the record again, the newer tab's controls are filled back from the shared
    // columns, SEPARA-CNPJ giving a ticked box.
    EXPECT_TRUE(form->chkSeparaCnpj->isChecked());
    EXPECT_EQ(form->edtCnpjCaixa->text(), QStringLiteral("12.345.678/0001-90"));
    form->chkSeparaCnpj->click();
    form->cmbVendedor->setCurrentIndex(form->cmbVendedor->findText(QStringLiteral("MARIA")));
    form->chkSelectt->setChecked(true);
    form->cmbAliasBase->setCurrentText(QStringLiteral("0101 - Bematech MFD Termica"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_SERIE, COD_VEN, SELECTT, ALIAS_BASE FROM MER_CAIXAS")),
              (QStringList{"NAO|7|T|0101 - Bematech MFD Termica"}));
    form->btnEditarClick();
    EXPECT_EQ(form->cmbAliasBase->currentText(), QStringLiteral("0101 - Bematech MFD Termica"));
    EXPECT_EQ(form->cmbVendedor->currentText(), QStringLiteral("MARIA"));
    form->btnCancelarClick(); // nothing changed: nothing asked

    // Number 0 and no name: both refused together.
    form->btnIncluirClick();
    dialogs.expect(QStringLiteral("Confirma caixa ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Numero do caixa deve ser informado"))
        .expect(QStringLiteral("Nome do caixa deve ser informado"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    // Besides returning false, the refused save has to leave modo() at 2.
    EXPECT_EQ(form->modo(), 2);
}

TEST_F(CaixasTest, ADesksNineteenPrinterTaxCodesAreMadeTheFirstTimeTheyAreShownAndOnlyThen)
{
    // Two desks are needed to show that the codes belong to a desk and that their numbering runs
    // on across desks.
    caixa(1, 3, QStringLiteral("FRENTE"));
    caixa(2, 5, QStringLiteral("FUNDOS"));
    abreCaixas(QStringLiteral("Tributos"));
    EXPECT_TRUE(form->btnIncluir->isHidden());
    EXPECT_TRUE(form->btnSalvar->isHidden());
    EXPECT_FALSE(form->btnTributos->isHidden());
    EXPECT_TRUE(form->btnTributos->isEnabled());
    EXPECT_TRUE(form->btnFormas->isHidden());
    vaiPara(1);
    // The function runs while the dialog is open inside btnTributosClick, so it is queued before
    // that click; accept() then closes the dialog. The cast is to a reference, so a dialog of
    // another type throws instead of giving a null pointer.
    dialogs.inspect([&](QDialog& d) {
        auto& f = dynamic_cast<TfrmMerTribCaixas_v2&>(d);
        EXPECT_EQ(f.nroCaixa(), 3);
        // The rows are already there when the dialog is first looked at, without any button having
        // been pressed in it.
        EXPECT_EQ(f.grid->dataSetModel().rowCount(), 19);
        EXPECT_TRUE(f.btnIncluir->isHidden());
        EXPECT_TRUE(f.btnEliminar->isHidden());
        // A code's name and rate are edited; the code itself is the printer's.
        f.grid->setCurrentRecordRow(0);
        f.btnEditarClick();
        EXPECT_EQ(f.lblProIcm->text(), QStringLiteral("01"));
        f.edtNomTri->setText(QStringLiteral("tributado 18"));
        f.edtAliIcm->setText(QStringLiteral("18,00"));
        // Queued from inside the running inspection, because this confirmation opens on top of the
        // tax code dialog.
        dialogs.expect(QStringLiteral("Confirma tributo ?")).click(QStringLiteral("Confirma"));
        EXPECT_TRUE(f.btnSalvarClick());
    }).accept();
    form->btnTributosClick();
    const QStringList codigos = linhas(QStringLiteral("SELECT COD_TRI, PRO_ICM, NOM_TRI, ALI_ICM, HABIL, SUB_INV FROM MER_TRIBUTACAO "
                                                      "WHERE NRO_CAI = 3 ORDER BY PRO_ICM"));
    // The size is asserted, not just expected, because the lines below index up to element 14 and
    // would read past the end of a shorter list.
    ASSERT_EQ(codigos.size(), 19);
    // The edit made in the dialog has reached the table, with the name in capitals and "18,00"
    // read as 18.
    EXPECT_EQ(codigos[0], QStringLiteral("1|01|TRIBUTADO 18|18|F|0"));
    EXPECT_EQ(codigos[14], QStringLiteral("15|15||0|F|0"));
    // The last four codes are made with a name and HABIL set to T, while code 15 just above has no
    // name and F.
    EXPECT_EQ(codigos.mid(15), (QStringList{QString::fromUtf8("16|16|SUBSTITUIÇÃO TRIBUTÁRIA|0|T|0"),
                                            QString::fromUtf8("17|17|ISENÇÃO|0|T|0"),
                                            QString::fromUtf8("18|18|NÃO TRIBUTADAS|0|T|0"),
                                            QString::fromUtf8("19|19|ISS - SERVIÇOS|0|T|0")}));

    // Shown again (a double-click on the list runs the same button), nothing is made; another
    // desk gets its own nineteen, numbered on.
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(dynamic_cast<TfrmMerTribCaixas_v2&>(d).grid->dataSetModel().rowCount(), 19); })
        .accept();
    // In this mode btnEditarClick opens the tax codes too, which is how the inspection just queued
    // gets its dialog. The list is still on desk 3.
    form->btnEditarClick();
    vaiPara(2);
    dialogs.accept();
    form->btnTributosClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MER_TRIBUTACAO WHERE NRO_CAI = 3")).toInt(), 19);
    // COD_TRI counts across all desks: desk 3 took 1 to 19, so desk 5 runs from 20 to 38, nineteen
    // again.
    EXPECT_EQ(linhas(QStringLiteral("SELECT MIN(COD_TRI), MAX(COD_TRI), COUNT(*) FROM MER_TRIBUTACAO WHERE NRO_CAI = 5")),
              (QStringList{"20|38|19"}));
}

TEST_F(CaixasTest, ADesksPaymentFormsWaitForTheDeskExchange)
{
    caixa(1, 3, QStringLiteral("FRENTE"));
    abreCaixas(QStringLiteral("FormasPgto"));
    EXPECT_FALSE(form->btnFormas->isHidden());
    // With no hook set the button is shown but cannot be pressed.
    EXPECT_FALSE(form->btnFormas->isEnabled());
    EXPECT_TRUE(form->btnTributos->isHidden());
    // The first form is let go so that the next one is opened with the hook already in place.
    form.reset();

    QString aberto;
    // The lambda writes to a local by reference, so aberto must live until the click is over.
    TfrmMerCaixas_V2::abreFormasDoCaixa = [&](QWidget*, const QString& nro) { aberto = nro; };
    // The mode is written in small letters here to show that its case does not matter.
    abreCaixas(QStringLiteral("formaspgto"));
    EXPECT_TRUE(form->btnFormas->isEnabled());
    form->btnFormas->click();
    // The hook gets the desk's number as text, 3, and not the record's CONTROL, which is 1. A
    // press on a disabled button would do nothing and leave aberto empty.
    EXPECT_EQ(aberto, QStringLiteral("3"));
}

TEST_F(CaixasTest, TheConnectionTestReachesARealDeskDatabaseAndNamesTheOneItCannotReach)
{
    // Only this database exists. The form's path "C:\vorlenpdv.vkq" leads to it because drive C:
    // stands for the folder C in the data folder.
    bancoDoCaixa(QStringLiteral("vorlenpdv"));
    abreCaixas();
    form->btnIncluirClick();
    form->pgcCaixa->setCurrentIndex(1);
    // The locations as typed, not saved.
    form->edtPathBdV2->setText(QStringLiteral("C:\\vorlenpdv.vkq"));
    form->edtPathBdDanfeV2->setText(QStringLiteral("C:\\nao_existe.vkq"));
    // One press tests both locations, VORLENPDV first, and each gets its own message. The answers
    // must be queued in that order.
    dialogs.expect(QStringLiteral("Conexão OK... com banco de dados VORLENPDV")).click(QStringLiteral("OK"));
    dialogs.expect(QString::fromUtf8("Erro na conexão... com banco de dados DANFE_PDV")).click(QStringLiteral("OK"));
    form->btnTestaconexao->click();
    // Trying a location that does not exist must not create a database there.
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("C/nao_existe.vkq"))));

    // An empty location counts as a failed connection, and the failure of the first must not keep
    // the second from being tested. This also turns the two results round from the run above.
    form->edtPathBdV2->clear();
    form->edtPathBdDanfeV2->setText(QStringLiteral("C:\\vorlenpdv.vkq"));
    dialogs.expect(QString::fromUtf8("Erro na conexão... com banco de dados VORLENPDV")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Conexão OK... com banco de dados DANFE_PDV")).click(QStringLiteral("OK"));
    form->btnTestaconexao->click();
    // The record was never saved, so testing typed locations must not have written a desk.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MER_CAIXAS")).toInt(), 0);
}

TEST_F(CaixasTest, TheCopyOfADesksFiscalStatesWritesOverTheNotesTheFiscalDatabaseHasAndTakesQuotesAsTheyAre)
{
    const QString pdv = bancoDoCaixa(QStringLiteral("pdv_danfe"));
    {
        auto db = connect(pdv);
        vk::db::Query q(*db);
        // The apostrophe and the comma in the first message would spoil an SQL text or a
        // comma-separated list put together by hand. Note 11 lies on the last day of the period
        // and note 12 on the day after it.
        const char* linhasPdv[][5] = {{"10", "2024-03-05", "100", "Lote d'Agua, processado", "35240312345678000190650010000000101"},
                                      {"11", "2024-03-31", "100", "Autorizado", "35240312345678000190650010000000111"},
                                      {"12", "2024-04-01", "100", "Fora do periodo", "35240412345678000190650010000000121"}};
        for (const auto& l : linhasPdv) {
            q.setSql(QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, COD_FILIAL, DATA_ENVIO, STATUS_NFE, "
                                    "MENSAGEM, CHAVE_NFE, NPROTOCOLO) VALUES (:n, '1', 65, 1, :d, :s, :m, :c, '135240000001')"));
            q.setParam(QStringLiteral("n"), QString::fromLatin1(l[0]).toInt());
            q.setParam(QStringLiteral("d"), QDate::fromString(QLatin1String(l[1]), Qt::ISODate));
            q.setParam(QStringLiteral("s"), QString::fromLatin1(l[2]).toInt());
            q.setParam(QStringLiteral("m"), QLatin1String(l[3]));
            q.setParam(QStringLiteral("c"), QLatin1String(l[4]));
            q.ExecSQL();
        }
        // The form reads the desk's database over a connection of its own, which sees these rows
        // only once they are committed.
        ASSERT_TRUE(db->transaction().commit());
    }
    // The fiscal database already has note 10 as it stood before the desk sent it.
    nfe->dtmConectBanco(true);
    {
        vk::db::Query q(nfe->mainDb, &nfe->mainTx);
        // This row has the same number, series, model and COD_FILIAL as the desk's note 10, but
        // another status and message and no date, key or protocol. After the copy all five must be
        // the desk's.
        q.setSql(QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, COD_FILIAL, STATUS_NFE, MENSAGEM) "
                                "VALUES (10, '1', 65, 1, 999, 'Pendente')"));
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }

    abreCaixas();
    form->btnIncluirClick();
    form->pgcCaixa->setCurrentIndex(1);
    form->edtPathBdDanfeV2->setText(QStringLiteral("C:\\pdv_danfe.vkq"));
    // Both dates belong to the period: the note of 31/03 is copied and the one of 01/04 is not.
    form->edtDataInicial->setDate(QDate(2024, 3, 1));
    form->edtDataFinal->setDate(QDate(2024, 3, 31));
    for (int vez = 0; vez < 2; ++vez) {
        dialogs.expect(QStringLiteral("Copiar Registros de DANFE do caixa?")).click(QStringLiteral("Sim"));
        // The connection message is the only one a successful copy shows after the question.
        dialogs.expect(QStringLiteral("Conexão OK... com banco de dados DANFE_PDV")).click(QStringLiteral("OK"));
        form->btnCopiarDanfe->click();
        // A second run finds every note there and writes it over: nothing is doubled.
        EXPECT_EQ(danfe(QStringLiteral("SELECT NRO_NOTA, SERIE_NOTA, MODELO_NF, COD_FILIAL, STATUS_NFE, MENSAGEM, DATA_ENVIO, "
                                       "CHAVE_NFE, NPROTOCOLO FROM DANFENFE ORDER BY NRO_NOTA")),
                  (QStringList{"10|1|65|1|100|Lote d'Agua, processado|05/03/2024|35240312345678000190650010000000101|135240000001",
                               "11|1|65|1|100|Autorizado|31/03/2024|35240312345678000190650010000000111|135240000001"}))
            << "run " << vez + 1;
    }

    // Declined, nothing is read.
    dialogs.expect(QStringLiteral("Copiar Registros de DANFE do caixa?")).click(QString::fromUtf8("Não"));
    form->btnCopiarDanfe->click();
}

TEST_F(CaixasTest, ACopyThatFailsMidwayKeepsTheCommittedRowsSaysHowManyAndCanBeRunAgain)
{
    const QString pdv = bancoDoCaixa(QStringLiteral("pdv_danfe"));
    {
        auto db = connect(pdv);
        // One block inserts notes 1 to 600, all dated inside the period chosen below.
        db->executeImmediate(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 600) DO BEGIN "
            "INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, COD_FILIAL, DATA_ENVIO, STATUS_NFE) "
            "VALUES (:i, '1', 65, 1, '2024-03-10', 100); i = i + 1; END END"));
    }
    // The fiscal database refuses its 551st note while the switch is off.
    {
        auto db = connect(danfePath);
        db->executeImmediate(QStringLiteral("CREATE EXCEPTION E_DANFE_CHEIO 'sem espaco'"));
        db->executeImmediate(QStringLiteral("CREATE GENERATOR G_LIBERA_DANFE"));
        // GEN_ID with a step of 0 reads the generator without moving it. At 0, an insert that
        // finds 550 rows raises the exception; any other value lets it through. The trigger acts
        // on inserts only, so writing over a note already there is not stopped.
        db->executeImmediate(QStringLiteral("CREATE TRIGGER DANFENFE_LIMITE FOR DANFENFE BEFORE INSERT AS BEGIN "
                                            "IF (GEN_ID(G_LIBERA_DANFE, 0) = 0 AND (SELECT COUNT(*) FROM DANFENFE) >= 550) "
                                            "THEN EXCEPTION E_DANFE_CHEIO; END"));
    }
    abreCaixas();
    form->btnIncluirClick();
    form->edtPathBdDanfeV2->setText(QStringLiteral("C:\\pdv_danfe.vkq"));
    form->edtDataInicial->setDate(QDate(2024, 3, 1));
    form->edtDataFinal->setDate(QDate(2024, 3, 31));
    dialogs.expect(QStringLiteral("Copiar Registros de DANFE do caixa?")).click(QStringLiteral("Sim"));
    // The three texts belong to one message, which takes the place of the connection message seen
    // after a full copy. It counts committed rows only: 550 notes went in before the refusal, but
    // the fifty written since the last commit are undone.
    dialogs.expect(QStringLiteral("interrompida")).expect(QStringLiteral("sem espaco")).expect(QStringLiteral("Registros copiados: 500."))
        .click(QStringLiteral("OK"));
    form->btnCopiarDanfe->click();
    // The table must agree with the number the message gave, so no uncommitted row may be left
    // behind.
    EXPECT_EQ(danfe(QStringLiteral("SELECT COUNT(*) FROM DANFENFE")), (QStringList{"500"}));

    {
        auto db = connect(danfePath);
        // Generators stand outside transactions, so setting this one to 1 opens the trigger for
        // the form's connection at once, without dropping it.
        db->executeImmediate(QStringLiteral("SET GENERATOR G_LIBERA_DANFE TO 1"));
    }
    dialogs.expect(QStringLiteral("Copiar Registros de DANFE do caixa?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Conexão OK... com banco de dados DANFE_PDV")).click(QStringLiteral("OK"));
    form->btnCopiarDanfe->click();
    // The second run starts from the first note again, writes over the 500 already kept and adds
    // the missing 100. The distinct count equal to the total shows that no number is there twice.
    EXPECT_EQ(danfe(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NRO_NOTA) FROM DANFENFE")), (QStringList{"600|600"}));
}
