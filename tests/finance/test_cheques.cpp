// The cheque register on the test's databases: the CMC7 track, typed cheques with their mirror
// titles, deletion, the embedded entry of the sales' cheque lists, and the compensation and
// return runs with their lot, received titles, desk entries and head-office file.
#include "finance/receivables/frmReceberChequeDig_V2.h"
#include <tests/support/DadosDoTeste.h>

#include "tests/registers/ClientesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmRdp.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QToolButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

// Readable failures: texts and lists of texts as the user reads them.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Both printers sit outside the unnamed namespace on purpose: GoogleTest finds PrintTo through the
// namespace of the argument's type, and QString and QStringList live in the global one.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

// A plain TEST without the fixture, since the reader of the track is a free function that needs
// neither form nor database.
TEST(TrilhaCmc7, FixedPositionsWhateverTheDelimitersAndCheckDigits)
{
    // Counting from zero, the bank is at 1-3, the agency at 4-7, the cheque at 13-18 and the
    // account at 22-31. In the third row that gives 237, 4567, 012345 and 0000123456; the 8, 6 and
    // 7 beside them are left out. The second row has letters where the delimiters stand and still
    // reads the same, and the last one ends after the bank, so the other numbers become 0 and the
    // account empty.
    struct Caso {
        const char* trilha;
        int banco, agencia, cheque;
        const char* conta;
    } casos[] = {
        {"<00100013<0180000017>600000000012:", 1, 1, 1, "0000000001"},
        {"[0010001X9999000001YYY0000000001Z", 1, 1, 1, "0000000001"},
        {"<23745678<0180123456>600001234567:", 237, 4567, 12345, "0000123456"},
        {"<001", 1, 0, 0, ""},
    };
    for (const Caso& c : casos) {
        // Names the failing track in the message, as the expectations below are the same for every
        // row.
        SCOPED_TRACE(c.trilha);
        const auto t = vk::receber::lerTrilhaCmc7(QLatin1String(c.trilha));
        EXPECT_EQ(t.banco, c.banco);
        EXPECT_EQ(t.agencia, c.agencia);
        EXPECT_EQ(t.cheque, c.cheque);
        // The account is compared as text because its leading zeros belong to it, while those of
        // the bank, agency and cheque vanish in the conversion to int.
        EXPECT_EQ(t.conta, QLatin1String(c.conta));
    }
}

// Fixture of the register tests. It holds one form at a time and gives helpers to type cheques,
// settle them and read the tables back as lines with '|' between the columns, so each test can
// compare whole rows.
class ChequesTest : public ClientesFixture<TfrmReceberChequeDig_V2> {
protected:
    void SetUp() override
    {
        ClientesFixture::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone; without this check
        // the inserts below would run on a setup that did not finish.
        if (HasFatalFailure()) return;
        // The printing code reaches its form through this global pointer, so it has to be set
        // before a test prints a lot.
        frmRdp = &rdp;
        // The name matters beyond the lookup: it becomes the issuer when none is typed, and the
        // customer's name on the mirror title.
        cliente(50, QStringLiteral("JOSE DA SILVA"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'MARIA')"));
        // The open desk the desk entries go to.
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        // The form goes while the print form and the base's databases still exist, and the global
        // pointer is cleared before the member it points to is destroyed.
        form.reset();
        frmRdp = nullptr;
        ClientesFixture::TearDown();
    }
    // Operacao and ChamadoPorVenda are set before show(), because the form settles its mode when
    // it is shown. The reference returned holds until the next call or form.reset(); a second call
    // builds the new form before the old one is destroyed.
    TfrmReceberChequeDig_V2& abreCheques(const QString& operacao, int chamadoPorVenda = 0)
    {
        form = std::make_unique<TfrmReceberChequeDig_V2>(contexto());
        form->Operacao = operacao;
        form->ChamadoPorVenda = chamadoPorVenda;
        form->show();
        return *form;
    }
    // Fills the fields as a user would, amounts with a decimal comma, but does not save. The
    // issuer is left out, so a test that wants another one sets it after this call.
    void digita(TfrmReceberChequeDig_V2& f, int cheque, const QString& conta, const QString& valor)
    {
        f.edtCliente->setText(QStringLiteral("50"));
        // Setting the text from code does not move the focus, so the exit handler that looks up
        // the customer is called by hand.
        f.edtClienteExit();
        f.edtVend->setText(QStringLiteral("3"));
        f.edtBanco->setText(QStringLiteral("1"));
        f.edtAgencia->setText(QStringLiteral("1234"));
        f.edtchq->setText(QString::number(cheque));
        f.edtConta->setText(conta);
        f.edtValor->setText(valor);
        f.edtVencimento->setDate(QDate(2026, 12, 20));
    }
    // A cheque typed and saved on the register.
    void lanca(int cheque, const QString& conta, const QString& valor)
    {
        // Works on the form that is open, so abreCheques must have been called first.
        TfrmReceberChequeDig_V2& f = *form;
        f.btnIncluirClick();
        digita(f, cheque, conta, valor);
        // The answer is queued before the click: the question is modal and runs inside
        // btnSalvarClick, which would otherwise wait for a user.
        dialogs.expect(QStringLiteral("Confirma cheque?")).click(QStringLiteral("Confirma"));
        f.btnSalvarClick();
    }
    // The order by COD_CHEQUE gives the cheques in the order they were created, which the return
    // test relies on to tell the old cheques from the new ones.
    QStringList cheques(const QString& colunas = QStringLiteral("NRO_CHQ, NRO_CTA, VLR_CHQ, CHQ_COMP, CHQ_RETORNADO, OBSERV1"))
    {
        return linhasEm(*receber, QStringLiteral("SELECT %1 FROM CHEQUES ORDER BY COD_CHEQUE").arg(colunas));
    }
    // Reads the whole table of open titles without a filter, so an empty result means no title at
    // all is left. For a mirror title NUMERO_OP holds the cheque's code, hence the order follows
    // the cheques.
    QStringList espelhos()
    {
        return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, VLR_PAR, VLR_SALDO, TIPO_OP, NUMERO_OP, NUMERO_CX, NOM_CLI FROM CONTASARECEBER "
                                                 "ORDER BY NUMERO_OP"));
    }
    // Marks every cheque of the selection and runs the settlement with the panel as given.
    void liquida(TfrmReceberChequeDig_V2& f, const QString& repassado, bool exporta = false)
    {
        f.btnSelecionaChequeClick();
        f.btntodosGrupoClick();
        f.btnOkGrupoClick();
        // The fields below belong to the settlement panel, so the helper stops if it did not open.
        // ASSERT leaves this helper and not the test that called it.
        ASSERT_TRUE(f.liquidando());
        f.edtDataBx->setDate(QDate(2026, 12, 21));
        f.edtRepassado->setText(repassado);
        f.chkExporta->setChecked(exporta);
        // The question, any message and the preview open inside this call. The helper queues no
        // answers itself; the caller must do so beforehand, in the order in which they appear.
        f.btnSalvaBxClick();
    }

    TfrmRdp rdp;
    // Answers are used up in the order they were queued; several expect calls in one chain check
    // several texts of the same dialog.
    ScriptedDialogs dialogs;
};

TEST_F(ChequesTest, ACheckTypedIsStoredWithItsMirrorTitleAndADuplicateIsRefused)
{
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("INCLUIR"));
    // Twenty characters are typed for the account, but the register keeps fifteen:
    // ABC-0001234567890XYZ is stored as ABC-00012345678.
    lanca(123, QStringLiteral("ABC-0001234567890XYZ"), QStringLiteral("150,75"));
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(cheques(QStringLiteral("NRO_CHQ, NRO_CTA, VLR_CHQ, NOM_CHQ, CHQ_COMP, CHQ_RETORNADO, CHQ_COB_VEND, NRO_LOTE, COD_VEN")),
              QStringList{QStringLiteral("123|ABC-00012345678|150.75|JOSE DA SILVA|F|F|F|0|3")});
    // The code is generated by the save, so it is read back to check that the title points to this
    // cheque.
    const int codigo = rec(QStringLiteral("SELECT COD_CHEQUE FROM CHEQUES")).toInt();
    // The title's number is cut at 20 characters: "CHQ 123 - " takes ten and leaves ten for the
    // account, ABC-000123. The balance starts equal to the amount.
    EXPECT_EQ(espelhos(), QStringList{QStringLiteral("CHQ 123 - ABC-000123|150.75|150.75|CHEQUE|%1|0|JOSE DA SILVA").arg(codigo)});
    EXPECT_EQ(f.gridCheques->dataSetModel().rowCount(), 1);

    // The same customer, number and account (its first 15 characters) is refused; another account is not.
    f.btnIncluirClick();
    // The text differs from the first account from the sixteenth character on, so the duplicate
    // shows only if the comparison uses the shortened account.
    digita(f, 123, QStringLiteral("ABC-00012345678OTHER"), QStringLiteral("10,00"));
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("Cheque já lançado.")).click(QStringLiteral("Fechar"));
    f.btnSalvarClick();
    // A refusal leaves the entry open with its values, which is why changing the account alone is
    // enough for the second attempt.
    EXPECT_TRUE(f.editando());
    f.edtConta->setText(QStringLiteral("999"));
    dialogs.expect(QStringLiteral("Confirma cheque?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    EXPECT_EQ(cheques().size(), 2);
}

TEST_F(ChequesTest, MissingFieldsAreListedTogetherAndNothingIsWritten)
{
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("INCLUIR"));
    f.btnIncluirClick();
    // All the complaints come in one dialog, in this order, and the confirmation question is not
    // reached. The dates are not among them.
    dialogs.expect(QStringLiteral("Cliente não informado.\nVendedor não informado.\nEmitente não informado.\nNúmero da conta não informado.\n"
                                  "Banco não informado.\nAgência não informado.\nCheque não informado.\nValor do cheque não informado."))
        .click(QStringLiteral("Fechar"));
    f.btnSalvarClick();
    EXPECT_TRUE(cheques().isEmpty());
}

TEST_F(ChequesTest, AnEditUpdatesTheCheckAndItsTitleAndKeepsTheSaleItCameFrom)
{
    {
        vk::test::DadosDoTeste dados{receber.get()};
        // Inserted directly rather than typed, as this cheque must come from a sale: kind CF,
        // number 901. The edit below has to leave both as they are.
        receber->INSERTCHEQUE(50, 3, 1, 1234, 77, 901, QStringLiteral("555"), QStringLiteral("JOSE"), QString(), QStringLiteral("JOSE DA SILVA"),
                              QStringLiteral("CF"), QDate(2026, 12, 1), QDate(2026, 12, 10), 80.00_dec, true, 0);
    }
    // Committed before the form opens, so that its list finds the cheque.
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("INCLUIR"));
    // The edit works on the current row of the grid, so the row is chosen first.
    f.gridCheques->setCurrentRecordRow(0);
    f.btnEditarClick();
    EXPECT_EQ(f.edtValor->text(), QStringLiteral("80,00"));
    f.edtValor->setText(QStringLiteral("85,50"));
    dialogs.expect(QStringLiteral("Confirma cheque?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    // TIPO_OPE and NRO_OPE still name the sale after the save. Decimals are listed without
    // trailing zeros, so 85,50 reads 85.5.
    EXPECT_EQ(cheques(QStringLiteral("VLR_CHQ, TIPO_OPE, NRO_OPE")), QStringList{QStringLiteral("85.5|CF|901")});
    // Amount and balance of the title follow the cheque together; changing one alone would make
    // the title look partly paid.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VLR_PAR, VLR_SALDO FROM CONTASARECEBER")), QStringList{QStringLiteral("85.5|85.5")});
}

TEST_F(ChequesTest, ACompensatedCheckIsDeletedOnlyAfterTheSecondQuestion)
{
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("INCLUIR"));
    lanca(1, QStringLiteral("11"), QStringLiteral("20,00"));
    // Sets the flag directly in the table, without a compensation run, so there is no lot or
    // received title and the mirror title is still there to be deleted with the cheque.
    rec(QStringLiteral("UPDATE CHEQUES SET CHQ_COMP = 'T'"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    f.gridCheques->setCurrentRecordRow(0);
    dialogs.expect(QStringLiteral("Eliminar o cheque Nº 1")).click(QStringLiteral("Confirma"));
    // The first question is confirmed and the second cancelled: the cheque must survive although
    // one answer was yes.
    dialogs.expect(QStringLiteral("Cheque já compensado.")).expect(QStringLiteral("Deseja eliminar o cheque ?")).click(QStringLiteral("Cancela"));
    f.btnEliminarClick();
    EXPECT_EQ(cheques().size(), 1);
    dialogs.expect(QStringLiteral("Eliminar o cheque Nº 1")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Cheque já compensado.")).click(QStringLiteral("Confirma"));
    f.btnEliminarClick();
    EXPECT_TRUE(cheques().isEmpty());
    // The mirror title goes with its cheque; left behind, it would keep the customer owing for a
    // cheque that no longer exists.
    EXPECT_TRUE(espelhos().isEmpty());
}

TEST_F(ChequesTest, TheEmbeddedEntryChecksTheCheckAndWritesNothing)
{
    {
        // Operacao is passed empty: called by a sale, the form chooses INCLUIR itself and starts
        // with the entry open, without a click on the include button.
        TfrmReceberChequeDig_V2& f = abreCheques(QString(), 1);
        EXPECT_EQ(f.Operacao, QStringLiteral("INCLUIR"));
        EXPECT_TRUE(f.editando());
        // The customer is the sale's, so the user can neither type nor search another. The test
        // can still fill it, as read-only blocks typing and not setText.
        EXPECT_TRUE(f.edtCliente->isReadOnly());
        EXPECT_TRUE(f.btnCliente->isHidden());
        digita(f, 9, QStringLiteral("77"), QStringLiteral("12,34"));
        f.edtemitente->setText(QStringLiteral("ANA"));
        f.btnSalvarClick(); // no question: the sale stores the cheque
        EXPECT_EQ(f.result(), QDialog::Accepted);
        // The caller takes the cheque from here after Accepted, since no table holds it.
        EXPECT_EQ(f.chequeDigitado().valor, 12.34_dec);
    }
    {
        TfrmReceberChequeDig_V2& f = abreCheques(QString(), 1);
        f.btnCancelaClick();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    // Checked after both the accepted and the cancelled entry, so neither may leave a cheque or a
    // title.
    EXPECT_TRUE(cheques().isEmpty());
    EXPECT_TRUE(espelhos().isEmpty());
}

TEST_F(ChequesTest, CompensationReceivesTheTitlesAndReturnOwesTheChecksAgain)
{
    abreCheques(QStringLiteral("INCLUIR"));
    lanca(1, QStringLiteral("11"), QStringLiteral("100,00"));
    lanca(2, QStringLiteral("22"), QStringLiteral("50,25"));
    // Closes the entry form so that the settlement form loads the cheques from the tables.
    form.reset();

    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("BAIXA_CHQ"));
    EXPECT_EQ(f.gridCheques->dataSetModel().rowCount(), 2);
    // A run without a destination is refused and writes nothing.
    f.btnSelecionaChequeClick();
    f.btntodosGrupoClick();
    f.btnOkGrupoClick();
    // The total covers the marked cheques: 100,00 + 50,25.
    EXPECT_EQ(f.edtTotalBx->text(), QStringLiteral("150,25"));
    // The missing destination is reported after the confirmation, so both dialogs are needed, in
    // this order.
    dialogs.expect(QStringLiteral("Confirma baixa de cheques?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Repassado a... não informado.")).click(QStringLiteral("Fechar"));
    f.btnSalvaBxClick();
    EXPECT_EQ(cheques(QStringLiteral("CHQ_COMP")), (QStringList{QStringLiteral("F"), QStringLiteral("F")}));
    // Back to the list, because liquida starts again from the selection.
    f.btnVoltarGrupoClick();

    dialogs.expect(QStringLiteral("Confirma baixa de cheques?")).click(QStringLiteral("Confirma"));
    QString lote;
    // The printed text is read while the preview is open, then the preview is closed. The lot is
    // already settled by then, so rejecting it undoes nothing.
    dialogs.inspect([&](QDialog&) { lote = QString::fromLatin1(rdp.textoImpressora(false)); }).reject(); // the lot's preview
    liquida(f, QStringLiteral("BANCO DO BRASIL"));
    const int nro = f.ultimoLote();
    // The lot number is part of the rows expected below, so a run that gave none stops the test
    // here.
    ASSERT_GT(nro, 0);
    // Both cheques share one lot, and SELECAO stays marked after the run; the return further down
    // depends on that.
    EXPECT_EQ(cheques(QStringLiteral("CHQ_COMP, NRO_LOTE, REPASSADO_A, DATA_COMP, SELECAO")),
              (QStringList{QStringLiteral("T|%1|BANCO DO BRASIL|21/12/2026|T").arg(nro), QStringLiteral("T|%1|BANCO DO BRASIL|21/12/2026|T").arg(nro)}));
    EXPECT_TRUE(espelhos().isEmpty());
    // Ordered by amount, so the second cheque comes first. Each open title has become a received
    // one with the date of the panel, not the due date.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VLR_PAG, DATA_PAG, OBS_PAG, TIPO_OP FROM CONTASRECEBIDAS ORDER BY VLR_PAG")),
              (QStringList{QStringLiteral("50.25|21/12/2026|Baixado pelo Compensar Cheque|CHEQUE"),
                           QStringLiteral("100|21/12/2026|Baixado pelo Compensar Cheque|CHEQUE")}));
    // One row for the whole lot: COD_MER holds the number of cheques, 2, and QTD_REC their total,
    // 150.25. Without an export CULTURA is NAO and MODALIDADE, which would name the file, is
    // empty.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_REC, COD_MER, QTD_REC, CULTURA, MODALIDADE, NOM_MER FROM ITENSRECEITA")),
              QStringList{QStringLiteral("%1|2|150.25|NAO||BANCO DO BRASIL").arg(nro)});
    // The desk gets one entry for the run with the total, not one for each cheque.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI, COD_PLA FROM HISTORICOCAIXA")),
              QStringList{QStringLiteral("7|150.25|Compensação de Cheques|3")});
    EXPECT_TRUE(lote.contains(QStringLiteral("Relatorio de conferencia de cheques"))) << lote.toStdString();
    EXPECT_TRUE(lote.contains(QStringLiteral("150,25"))) << lote.toStdString();
    EXPECT_TRUE(lote.contains(QStringLiteral("BANCO DO BRASIL")));
    form.reset();

    // The return lists the compensated cheques, already marked by the compensation.
    TfrmReceberChequeDig_V2& r = abreCheques(QStringLiteral("RETORNA_CHQ"));
    EXPECT_TRUE(r.edtRepassado->isHidden());
    // No btntodosGrupoClick here: marking all again would hide a run that failed to keep the
    // marks.
    r.btnSelecionaChequeClick();
    r.btnOkGrupoClick();
    ASSERT_TRUE(r.liquidando());
    EXPECT_EQ(r.edtTotalBx->text(), QStringLiteral("150,25"));
    dialogs.expect(QStringLiteral("Confirma retorno de cheques ?")).click(QStringLiteral("Confirma"));
    r.btnSalvaBxClick();
    // A return does not reopen the old cheques. They stay compensated and gain the returned flag,
    // while a new open copy of each is added with the remark, which makes four rows out of two.
    EXPECT_EQ(cheques(QStringLiteral("NRO_CHQ, VLR_CHQ, CHQ_COMP, CHQ_RETORNADO, OBSERV1")),
              (QStringList{QStringLiteral("1|100|T|T|"), QStringLiteral("2|50.25|T|T|"), QStringLiteral("1|100|F|F|Cheque Devolvido"),
                           QStringLiteral("2|50.25|F|F|Cheque Devolvido")}));
    // The open titles are back with the same numbers and full balances, so the customer owes both
    // amounts again.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, VLR_SALDO FROM CONTASARECEBER ORDER BY VLR_SALDO")),
              (QStringList{QStringLiteral("CHQ 2 - 22|50.25"), QStringLiteral("CHQ 1 - 11|100")}));
    // The return adds an entry of kind 8 beside the earlier one of kind 7; the history of the desk
    // is not rewritten.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI FROM HISTORICOCAIXA ORDER BY TIP_LAN")),
              (QStringList{QStringLiteral("7|150.25|Compensação de Cheques"), QStringLiteral("8|150.25|Retorno de Cheques")}));
    EXPECT_FALSE(r.liquidando());
}

TEST_F(ChequesTest, WithTheSettingsOffNoMirrorTitleNoReceivedTitleAndNothingOnTheDesk)
{
    // Two separate settings with nearly the same name. Both are switched on before any form opens,
    // and the test checks their joint effect.
    ajuste(QStringLiteral("chkNaoLancaCheque"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkNaoLanCheque"), QStringLiteral("SIM"));
    abreCheques(QStringLiteral("INCLUIR"));
    lanca(5, QStringLiteral("55"), QStringLiteral("30,00"));
    EXPECT_EQ(cheques().size(), 1);
    EXPECT_TRUE(espelhos().isEmpty());
    form.reset();
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("BAIXA_CHQ"));
    dialogs.expect(QStringLiteral("Confirma baixa de cheques?")).click(QStringLiteral("Confirma"));
    dialogs.reject(); // the lot's preview
    liquida(f, QStringLiteral("FORNECEDOR"));
    // The cheque itself is still compensated, and the lot's preview still comes; what falls away
    // is the titles and the desk entry.
    EXPECT_EQ(cheques(QStringLiteral("CHQ_COMP")), QStringList{QStringLiteral("T")});
    EXPECT_TRUE(linhasEm(*receber, QStringLiteral("SELECT * FROM CONTASRECEBIDAS")).isEmpty());
    EXPECT_TRUE(linhas(QStringLiteral("SELECT * FROM HISTORICOCAIXA")).isEmpty());
}

TEST_F(ChequesTest, TheExportWritesTheLotForTheHeadOfficeAsWellFormedXml)
{
    // The folder is made of two settings joined as they stand, so the first one ends with the
    // backslash.
    ajuste(QStringLiteral("edtPathXML1"), QStringLiteral("C:\\DriveVKQ\\"));
    ajuste(QStringLiteral("edtPathXML2"), QStringLiteral("Cheques"));
    abreCheques(QStringLiteral("INCLUIR"));
    form->btnIncluirClick();
    // The thousands point must be understood on entry and be gone from the file, where the amount
    // is 1234.56.
    digita(*form, 7, QStringLiteral("70"), QStringLiteral("1.234,56"));
    // Chosen for the file: an ampersand and angle brackets that would break the XML if written
    // raw, and an accented letter.
    form->edtemitente->setText(QStringLiteral("SILVA & FILHOS <LTDA> JOÃO"));
    dialogs.expect(QStringLiteral("Confirma cheque?")).click(QStringLiteral("Confirma"));
    form->btnSalvarClick();
    form.reset();
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("BAIXA_CHQ"));
    dialogs.expect(QStringLiteral("Confirma baixa de cheques?")).click(QStringLiteral("Confirma"));
    // The message about the file comes before the preview, so the two answers are queued in that
    // order.
    dialogs.expect(QStringLiteral("Exportação concluída para o arquivo")).click(QStringLiteral("Fechar"));
    dialogs.reject(); // the lot's preview
    liquida(f, QStringLiteral("MATRIZ"), true);
    const QString arquivo = QStringLiteral("Chq%1.XML").arg(f.ultimoLote());
    // With the export, the lot's row says SIM and keeps the name of the file, which carries the
    // lot number.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CULTURA, MODALIDADE FROM ITENSRECEITA")), QStringList{QStringLiteral("SIM|") + arquivo});
    // The setting holds a Windows path; localPath turns it into the place where this machine keeps
    // the file.
    QFile xml(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\Cheques\\") + arquivo));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(xml.readAll());
    // Indentation and CRLF line ends are compared exactly, so a change of layout in the writer
    // fails here even if the XML stays valid.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("<root>\r\n  <elm>\r\n    <iCodigoAutoCheque>")));
    EXPECT_TRUE(texto.contains(QStringLiteral("    <crcValorCheque>1234.56</crcValorCheque>\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("    <dtpBomPara>20/12/2026</dtpBomPara>\r\n")));
    // The markup characters are escaped and the accent is dropped: JOÃO becomes JOAO.
    EXPECT_TRUE(texto.contains(QStringLiteral("<sNomeEmitente>SILVA &amp; FILHOS &lt;LTDA&gt; JOAO</sNomeEmitente>")));
    // A field without a value is still written, as an empty element, so the set of elements does
    // not depend on the data.
    EXPECT_TRUE(texto.contains(QStringLiteral("    <sLocalOndeFoiExportado/>\r\n")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("  </elm>\r\n</root>\r\n")));
}

TEST_F(ChequesTest, ARunWithNothingMarkedIsRefused)
{
    abreCheques(QStringLiteral("INCLUIR"));
    lanca(1, QStringLiteral("11"), QStringLiteral("10,00"));
    form.reset();
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("BAIXA_CHQ"));
    f.btnSelecionaChequeClick();
    dialogs.expect(QStringLiteral("Nenhum cheque foi selecionado")).click(QStringLiteral("Fechar"));
    f.btnOkGrupoClick();
    // The refusal keeps the form on the selection, where a cheque can still be marked.
    EXPECT_FALSE(f.liquidando());
    // One click on "Selecionar" marks the row, kept in the table at once.
    f.marcaLinha(0);
    EXPECT_EQ(cheques(QStringLiteral("SELECAO")), QStringList{QStringLiteral("T")});
    f.btnOkGrupoClick();
    EXPECT_TRUE(f.liquidando());
}

TEST_F(ChequesTest, AFailureMidRunKeepsNothingAndTheCheckCompensatedElsewhereIsPassedOver)
{
    abreCheques(QStringLiteral("INCLUIR"));
    lanca(1, QStringLiteral("11"), QStringLiteral("100,00"));
    lanca(2, QStringLiteral("22"), QStringLiteral("50,25"));
    form.reset();
    TfrmReceberChequeDig_V2& f = abreCheques(QStringLiteral("BAIXA_CHQ"));
    f.btnSelecionaChequeClick();
    f.btntodosGrupoClick();
    f.btnOkGrupoClick();
    f.edtRepassado->setText(QStringLiteral("BANCO"));
    {
        // Another workstation holds the second cheque: the run stops there, and the first
        // cheque's received title and compensation go back with it.
        auto outra = connect(receberPath);
        // The update is left uncommitted in a transaction of a second connection, so the row of
        // cheque 2 stays locked while the run tries to change it.
        vk::db::Transaction t(*outra);
        vk::db::Query q(*outra, QStringLiteral("UPDATE CHEQUES SET OBSERV1 = 'EM USO' WHERE NRO_CHQ = 2"), {}, &t);
        q.ExecSQL();
        dialogs.expect(QStringLiteral("Confirma baixa de cheques?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QStringLiteral("Transação não efetuada")).accept();
        f.btnSalvaBxClick();
        // Comes after the run, as the lock must last through it, and before the retry, which needs
        // the row free again.
        t.rollback();
    }
    // The panel stays open after the failure, so the user can repeat the run without marking the
    // cheques again.
    EXPECT_TRUE(f.liquidando());
    EXPECT_EQ(cheques(QStringLiteral("CHQ_COMP")), (QStringList{QStringLiteral("F"), QStringLiteral("F")}));
    EXPECT_TRUE(linhasEm(*receber, QStringLiteral("SELECT * FROM CONTASRECEBIDAS")).isEmpty());
    EXPECT_EQ(espelhos().size(), 2);
    // The lot's row and the desk entry are also absent: a failed run must leave nothing on either
    // side, not just among the receivables.
    EXPECT_TRUE(linhas(QStringLiteral("SELECT * FROM ITENSRECEITA")).isEmpty());
    EXPECT_TRUE(linhas(QStringLiteral("SELECT * FROM HISTORICOCAIXA")).isEmpty());

    // Meanwhile the second cheque was compensated on another workstation: this run takes the first only.
    rec(QStringLiteral("UPDATE CHEQUES SET CHQ_COMP = 'T' WHERE NRO_CHQ = 2"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    dialogs.expect(QStringLiteral("Confirma baixa de cheques?")).click(QStringLiteral("Confirma"));
    dialogs.reject(); // the lot's preview
    // The panel still holds both cheques from before the change, so the run itself has to notice
    // that the second is already compensated.
    f.btnSalvaBxClick();
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VLR_PAG FROM CONTASRECEBIDAS")), QStringList{QStringLiteral("100")});
    // Count and total are those of the cheques really taken, 1 and 100, not the two cheques and
    // 150,25 that were marked.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, QTD_REC FROM ITENSRECEITA")), QStringList{QStringLiteral("1|100")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_LAN FROM HISTORICOCAIXA")), QStringList{QStringLiteral("100")});
}

} // namespace
