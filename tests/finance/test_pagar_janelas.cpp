// The payables windows driven as a clerk does: the title entry with its parcel list edited in
// place, the payment form in its two modes, the re-generation, and tables of bad input for
// every box a user types into.
#include "PagarFixture.h"

#include <finance/payables/frmPagarGerarTitulos.h>
#include <finance/payables/frmPagarGerarTitulosAlteracao.h>
#include <finance/payables/frmPagarReceberContas.h>
#include <platform/ui/ItemGrid.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolButton>

using namespace vk::test;
using namespace vk::pagar;
using vk::literals::operator""_dec;

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

// Replaces the content of a box as a user would: clears it, types, then ends the edit. No focus
// change happens here, so editingFinished is emitted by hand; without it the checks and formatting
// that run when a box is left would not take place. An empty text types nothing, so the call then
// just empties the box and leaves it.
void digita(QLineEdit* e, const QString& texto)
{
    e->clear();
    bool ascii = true;
    for (QChar c : texto) ascii = ascii && c.unicode() < 128;
    // Keys beyond ASCII are pasted, through the same length and character checks.
    if (ascii) QTest::keyClicks(e, texto);
    else e->insert(texto);
    emit e->editingFinished();
}

// Types a name into an editable combo box and ends the edit. The combo must be editable, since
// QComboBox::lineEdit() returns null otherwise.
void escolhe(QComboBox* c, const QString& nome)
{
    c->lineEdit()->clear();
    QTest::keyClicks(c->lineEdit(), nome);
    emit c->lineEdit()->editingFinished();
}

// Keeps the windows a test opens and drives them through their widgets and click handlers. The
// results are then read from the database through the base fixture's helpers, so a test compares
// what the screen shows with what was stored.
class PagarJanelas : public PagarFixture {
protected:
    // The windows were built on contexto() of the base fixture, so they are destroyed before the
    // base tears down. Calling the base first would leave them alive past the state they were
    // given.
    void TearDown() override
    {
        entrada.reset();
        pagamento.reset();
        PagarFixture::TearDown();
    }
    // Opens the entry already in its "new title" state. The reference lasts until the next call or
    // TearDown, since either one destroys the window it refers to.
    TfrmPagarGerarTitulos& abreEntrada()
    {
        entrada = std::make_unique<TfrmPagarGerarTitulos>(contexto());
        entrada->show();
        // The title panel is disabled again after each successful store, so a test calls this
        // handler itself before it types another title.
        entrada->btnIncluirClick();
        return *entrada;
    }
    // With manutencao false this is the "Pagar contas" form; with true it is the "Estorno de
    // Titulos / Parcelas" form, which shows the delete button and hides the confirm panel.
    TfrmPagarReceberContas& abrePagamento(bool manutencao)
    {
        pagamento = std::make_unique<TfrmPagarReceberContas>(contexto(), manutencao);
        pagamento->show();
        return *pagamento;
    }
    // The header of a title as typed.
    void cabecalho(TfrmPagarGerarTitulos& f, const QString& valor, const QString& parcelas, const QString& periodo)
    {
        escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
        // Typed in lower case on purpose: the box turns it into NF-9, and that is the number
        // stored.
        digita(f.edtTit, QStringLiteral("nf-9"));
        digita(f.edtVTit, valor);
        digita(f.edtPar, parcelas);
        digita(f.edtPeriod, periodo);
        // The first due date is fixed, so the parcel dates can be worked out: with a period of 15
        // days they are 10/01, 25/01 and 09/02/2026.
        f.edt1Venc->setDate(QDate(2026, 1, 10));
    }
    // Null until opened. The two kinds of window have a member each, so one of each can be open at
    // the same time.
    std::unique_ptr<TfrmPagarGerarTitulos> entrada;
    std::unique_ptr<TfrmPagarReceberContas> pagamento;
};

// Follows one title from typing to the database: the header, the generated parcels, a wrong
// correction in the grid, the store, and then a second title with the same payee and number.
TEST_F(PagarJanelas, EntryTypedGeneratedCorrectedAndStored)
{
    TfrmPagarGerarTitulos& f = abreEntrada();
    EXPECT_TRUE(f.pnlCaixaGeral->isVisible());
    // Enter moves on as Tab does.
    f.activateWindow();
    f.edtObs->setFocus();
    QTest::keyClick(f.edtObs, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.edtTit);
    // Key_Enter is the key of the numeric pad and Key_Return the main one; both have to move the
    // focus on.
    QTest::keyClick(f.edtTit, Qt::Key_Enter);
    EXPECT_EQ(f.focusWidget(), f.edtnroNota);
    cabecalho(f, QStringLiteral("100,00"), QStringLiteral("3"), QStringLiteral("15"));
    EXPECT_EQ(f.edtTit->text(), QStringLiteral("NF-9"));
    EXPECT_EQ(f.edtVTit->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f.edtPlanoContas->text(), QStringLiteral("02.001.001")); // the setting, the payee has none
    EXPECT_EQ(f.lblPlano->text(), QStringLiteral("FORNECEDORES"));
    EXPECT_EQ(f.lblOrigem->text(), QStringLiteral("FORNECEDOR   11.222.333/0001-81"));
    f.GeraParcelasClick();
    ASSERT_TRUE(f.PainelParcelas->isVisible());
    EXPECT_EQ(f.tblParcelas.RecordCount(), 3);
    // Rows and columns count from 0: row 2 is the third parcel, column 1 the value and column 2
    // the due date. 100,00 in three gives 33,33 twice, and the last parcel takes the odd cent as
    // 33,34.
    EXPECT_EQ(f.gridParcelas->dataSetModel().data(f.gridParcelas->dataSetModel().index(2, 1)).toString(), QStringLiteral("33,34"));
    EXPECT_EQ(f.gridParcelas->dataSetModel().data(f.gridParcelas->dataSetModel().index(1, 2)).toString(), QStringLiteral("25/01/2026"));

    // The last parcel typed as 33,35: the sum is 100,01, the last loses 0,01 and nothing is kept.
    f.gridParcelas->setCurrentIndex(f.gridParcelas->dataSetModel().index(2, 1));
    QTest::keyClicks(f.gridParcelas, QStringLiteral("33,35"));
    QTest::keyClick(f.gridParcelas, Qt::Key_Return);
    // The answer is queued before the click, because the dialog opens while the click handler is
    // still running.
    dialogs.expect(QStringLiteral("Soma das parcelas é diferente do valor do título.")).accept();
    // 33,33 + 33,33 + 33,35 is 100,01 against a title of 100,00, so this click only reports the
    // difference and puts the last parcel back to 33,34. It takes the second click below to store
    // the title.
    f.btnConfirmaClick();
    EXPECT_EQ(f.gridParcelas->dataSetModel().data(f.gridParcelas->dataSetModel().index(2, 1)).toString(), QStringLiteral("33,34"));
    EXPECT_TRUE(abertas().isEmpty());
    f.btnConfirmaClick();
    // The database side shows values with a point, while the grid shows them with a comma. The
    // third date is 25/01 plus 15 days.
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, NRO_PAR, VLR_PAR, DATA_VEN")),
              (QStringList{QStringLiteral("NF-9|1|33.33|10/01/2026"), QStringLiteral("NF-9|2|33.33|25/01/2026"), QStringLiteral("NF-9|3|33.34|09/02/2026")}));
    // A successful store empties and disables the title panel; the refused one below keeps the
    // typed number and the parcel, so the clerk can correct them.
    EXPECT_FALSE(f.PainelTitulo->isEnabled());
    EXPECT_TRUE(f.edtTit->text().isEmpty());

    // The same number again: refused, the form keeps what was typed.
    f.btnIncluirClick();
    cabecalho(f, QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("30"));
    // Generating does not look for an existing title; the duplicate is found only at the confirm
    // click, so the message is queued after this call.
    f.GeraParcelasClick();
    dialogs.expect(QStringLiteral("Este título já existe.")).accept();
    f.btnConfirmaClick();
    EXPECT_EQ(f.edtTit->text(), QStringLiteral("NF-9"));
    EXPECT_EQ(f.tblParcelas.RecordCount(), 1);
    // Still the three parcels of the first title: the refused one added no row.
    EXPECT_EQ(abertas().size(), 3);
}

// Each case spoils one box of an otherwise valid header, then checks what the box keeps and what
// generating says. Later parts cover a character that cannot be stored and a title without payee
// or number.
TEST_F(PagarJanelas, EntryBadInput)
{
    // Some input is mended on typing and some is refused on generating. A minus sign is dropped,
    // so -10 becomes 10,00 and passes; 1,2345 is rounded to 1,235. 999 parcels stay in the box,
    // yet generating refuses them with the same message as an empty count.
    struct Caso {
        // The object name of the box, looked up with findChild, so it must match the name the form
        // gives its widget.
        const char* campo;
        QString digitado;
        QString fica;        // what the box holds after typing
        QStringList mensagens; // what "Gerar parcelas" says
    } casos[] = {
        {"edtVTit", QStringLiteral("abc"), QStringLiteral("0,00"), {QStringLiteral("Valor do título não informado.")}},
        {"edtVTit", QStringLiteral("-10"), QStringLiteral("10,00"), {}},
        {"edtVTit", QStringLiteral("1.234,5"), QStringLiteral("1.234,50"), {}},
        {"edtVTit", QStringLiteral("99999999999999999"), QStringLiteral("0,00"), {QStringLiteral("Valor do título não informado.")}},
        {"edtPar", QStringLiteral("x"), QString(), {QStringLiteral("Número de parcelas não informado.")}},
        {"edtPar", QStringLiteral("999"), QStringLiteral("999"), {QStringLiteral("Número de parcelas não informado.")}},
        {"edtPar", QStringLiteral("-2"), QStringLiteral("2"), {}},
        {"edtPeriod", QStringLiteral("0"), QStringLiteral("0"), {QStringLiteral("Periodicidade de parcelas inválido.")}},
        {"edtPeriod", QStringLiteral("abc"), QString(), {QStringLiteral("Periodicidade de parcelas inválido.")}},
        {"edtJD", QStringLiteral("1,2345"), QStringLiteral("1,235"), {}},
        {"edtTit", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"), {}},
        {"edtObs", QString(60, QLatin1Char('x')), QString(50, QLatin1Char('x')), {}},
        {"edtCompMes", QStringLiteral("13"), QStringLiteral("13"), {}},
    };
    TfrmPagarGerarTitulos& f = abreEntrada();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado.toStdString());
        // One window serves all the cases, so the header is started and filled again each time;
        // otherwise the bad value of one case would spoil the next.
        f.btnIncluirClick();
        cabecalho(f, QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("30"));
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.campo));
        ASSERT_NE(e, nullptr);
        digita(e, c.digitado);
        EXPECT_EQ(e->text(), c.fica);
        // The messages are queued before generating, and pending() at 0 afterwards shows that each
        // expected one really came up. The parcel panel opens exactly in the cases that expect no
        // message.
        for (const QString& m : c.mensagens) dialogs.expect(m).accept();
        f.GeraParcelasClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(f.PainelParcelas->isVisible(), c.mensagens.isEmpty());
    }
    // A character the databases cannot hold is refused as it is typed, naming its field, and
    // taken out: the rest is what is stored.
    f.btnIncluirClick();
    cabecalho(f, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("30"));
    QString texto;
    // The lambda runs while the dialog is open and collects the text of its labels. It writes to
    // texto by reference, so texto must outlive the dialog.
    dialogs.inspect([&](QDialog& d) {
        for (QLabel* l : d.findChildren<QLabel*>()) texto += l->text();
    }).accept();
    digita(f.edtObs, QStringLiteral("pago 😀"));
    // Matching on "bserva" leaves out the first letter and the ending, so the check depends on
    // neither the capital nor the accents of the field's name. The next check makes sure the user
    // is not shown a raw SQL error.
    EXPECT_TRUE(texto.contains(QStringLiteral("bserva"), Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("SQL"))) << texto.toStdString();
    EXPECT_EQ(f.edtObs->text(), QStringLiteral("pago "));
    f.GeraParcelasClick();
    f.btnConfirmaClick();
    // Kept to compare with at the end: the refused title below must leave these rows as they are.
    // The space after "pago" is stored too, since only the refused character is taken out.
    const QStringList guardados = abertas(QStringLiteral("OBS_TIT"));
    EXPECT_EQ(guardados, QStringList{QStringLiteral("pago ")});
    // No payee, no number, an index ticked without one: all three said.
    f.btnIncluirClick();
    digita(f.edtVTit, QStringLiteral("10"));
    // Generating needs neither payee nor number and goes through here; their absence is reported
    // by the confirm click, which brings up all three messages in one go.
    f.GeraParcelasClick();
    f.chkIndClick();
    dialogs.expect(QStringLiteral("Cadastro de conta não informado.")).accept();
    dialogs.expect(QStringLiteral("Titulo não informado.")).accept();
    dialogs.expect(QStringLiteral("Indice não informado.")).accept();
    f.btnConfirmaClick();
    EXPECT_EQ(abertas(QStringLiteral("OBS_TIT")), guardados);
}

TEST_F(PagarJanelas, PaymentWithInterestAndADiscountCutBack)
{
    // The due date is counted from today, as the overdue interest depends on the current date. At
    // a rate of 1 per day, ten days on 100,00 give 10,00 of interest, hence the 110,00 checked
    // below.
    Titulo t = titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate::currentDate().addDays(-10));
    t.taxaDia = 1;
    ASSERT_TRUE(grava(t));
    TfrmPagarReceberContas& f = abrePagamento(false);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Pagar contas"));
    EXPECT_FALSE(f.btnDelParcela->isVisible());
    escolhe(f.edtCadastro, QStringLiteral("ACME"));
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    ASSERT_EQ(f.tblContasPagar.RecordCount(), 1);
    EXPECT_EQ(f.edtPago->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f.lblSaldo->text(), QStringLiteral("TOTAL DEVEDOR: R$ 100,00"));
    EXPECT_EQ(f.lblVencidoSJ->text(), QStringLiteral("Vencido: R$ 100,00"));
    EXPECT_EQ(f.lblVencidoCJ->text(), QStringLiteral("Vencido c/ juros: R$ 110,00"));
    // The paid box starts at the balance without interest; ticking this option raises it from
    // 100,00 to 110,00.
    f.jnCap->click();
    EXPECT_EQ(f.edtPago->text(), QStringLiteral("110,00"));
    EXPECT_EQ(f.jurosCalculado(), 10.00_dec);
    // A discount above what is due minus what is paid is cut back.
    digita(f.edtPago, QStringLiteral("100"));
    // 110,00 is due and 100,00 is paid, so at most 10,00 can be discounted. The typed 20 is cut to
    // 10,00 when the box is left, which is why the message is queued before the typing, and the
    // rest becomes 0,00.
    dialogs.expect(QStringLiteral("Desconto informado maior que o permitido.")).accept();
    digita(f.edtDesc, QStringLiteral("20"));
    EXPECT_EQ(f.edtDesc->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.edtRest->text(), QStringLiteral("0,00"));
    digita(f.edtHis, QStringLiteral("pago"));
    EXPECT_EQ(f.edtHis->text(), QStringLiteral("PAGO"));
    dialogs.expect(QStringLiteral("Confirma pagamento?")).click(QStringLiteral("Sim"));
    f.btnConfirmaClick();
    EXPECT_TRUE(abertas().isEmpty());
    // Paid 100 plus discount 10 covers the 110 due, so the parcel is closed and none stays open.
    EXPECT_EQ(pagas(QStringLiteral("VLR_PAG, VLR_DESC, VLR_JURO_CALC, OBS_PAG")), QStringList{QStringLiteral("100|10|10|PAGO")});
    EXPECT_EQ(f.lblSaldo->text(), QStringLiteral("TOTAL DEVEDOR: R$ 0,00"));
}

TEST_F(PagarJanelas, PaymentBadInputAndCreditsAsked)
{
    // Entered before the window opens, so the form finds 30,00 of credit when the payee is chosen.
    credito(1, QDate(2025, 1, 1), 30.00_dec);
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("T"), 100.00_dec, 1, QDate::currentDate())));
    TfrmPagarReceberContas& f = abrePagamento(false);
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.lblCreditos->text(), QStringLiteral("Créditos acumulados: R$ 30,00"));
    struct Caso {
        const char* campo;
        QString digitado, fica;
    } casos[] = {
        {"edtPago", QStringLiteral("abc"), QStringLiteral("0,00")},
        {"edtPago", QStringLiteral("-5"), QStringLiteral("5,00")},
        {"edtPago", QStringLiteral("1,999"), QStringLiteral("2,00")},
        {"edtDesc", QStringLiteral("-1"), QStringLiteral("1,00")},
        {"edtjuro", QStringLiteral("x"), QStringLiteral("0,0000")},
        {"edtHis", QString(70, QLatin1Char('a')), QString(50, QLatin1Char('A'))},
        {"edtTitulo", QString(30, QLatin1Char('9')), QString(20, QLatin1Char('9'))},
    };
    // The form is not reset between these cases, so values pile up in it; the paid value and the
    // discount are therefore typed again before the real payment. Values keep two decimals (1,999
    // becomes 2,00) and the interest box four.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.campo));
        ASSERT_NE(e, nullptr);
        // Leaving the title box starts a search, so this case alone brings up a message while
        // typing.
        if (QLatin1String(c.campo) == QLatin1String("edtTitulo")) dialogs.expect(QStringLiteral("Título não localizado.")).accept();
        digita(e, c.digitado);
        EXPECT_EQ(e->text(), c.fica);
    }
    // Text that is no number becomes 0,00, and confirming treats that as no value given: nothing
    // is stored.
    digita(f.edtPago, QStringLiteral("abc"));
    dialogs.expect(QStringLiteral("Valor pago não informado")).accept();
    f.btnConfirmaClick();
    EXPECT_EQ(pagas(QStringLiteral("VLR_PAG")).size(), 0);
    // With credits the question comes first; no keeps them.
    digita(f.edtPago, QStringLiteral("100"));
    digita(f.edtDesc, QString());
    // Two questions in a fixed order: first the use of the credits, then the payment itself.
    // Answering "Sim" to the first takes the 30,00 from the credits, so the payment counts as 100
    // while the cash book shows only 70 going out.
    dialogs.expect(QStringLiteral("Fornecedor com Créditos acumulados: R$ 30,00")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Confirma pagamento?")).click(QStringLiteral("Sim"));
    f.btnConfirmaClick();
    EXPECT_EQ(pagas(QStringLiteral("VLR_PAG, VLR_CRE_UTIL")), QStringList{QStringLiteral("100|30")});
    EXPECT_EQ(livro(), QStringList{QStringLiteral("Pag. T / 1 - ACME LTDA|70|7|0")});
}

// Works on one title of 150,00 in three parcels, each step starting from what the last one left:
// change one parcel, re-generate the title in two, delete one parcel, then delete the title.
TEST_F(PagarJanelas, MaintenanceChangesReGeneratesAndDeletes)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("M"), 150.00_dec, 3, QDate(2026, 2, 1))));
    TfrmPagarReceberContas& f = abrePagamento(true);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Estorno de Titulos / Parcelas"));
    EXPECT_FALSE(f.pnlConfirma->isVisible());
    EXPECT_TRUE(f.btnDelParcela->isVisible());
    // Quick search finds the payee and the title.
    digita(f.edtTitulo, QStringLiteral("M"));
    ASSERT_EQ(f.tblContasPagar.RecordCount(), 3);
    // The change and delete buttons act on the current row of the list, so the parcel must be
    // selected first.
    ASSERT_TRUE(f.vaiParaParcela(QStringLiteral("M"), 2));
    f.btnAlteraParcelaClick();
    ASSERT_TRUE(f.PanVencimento->isVisible());
    EXPECT_EQ(f.lblPar->text(), QStringLiteral("Alterar Parcela 2 do Título M"));
    // The quotes and the accent must come back from the database unchanged.
    digita(f.edtObs, QStringLiteral("ligar p/ José 'zé'"));
    // In this panel edtEmis sets the due date of the parcel: the check below finds the new date in
    // DATA_VEN.
    f.edtEmis->setDate(QDate(2026, 4, 15));
    f.btnConfirmaAlterarClick();
    EXPECT_EQ(abertas(QStringLiteral("NRO_PAR, DATA_VEN, OBS_TIT")).value(1), QStringLiteral("2|15/04/2026|ligar p/ José 'zé'"));

    // The whole title: re-generated in 2 from its emission.
    f.rdTodosDados->setChecked(true);
    // The dialog is modal to the click below, so all the work on it is done in this lambda, queued
    // beforehand. The cast is unchecked: the next dialog to open must be the re-generation one.
    // Its own confirm click ends it, so no answer is queued.
    dialogs.inspect([](QDialog& d) {
        auto& r = static_cast<TfrmPagarGerarTitulosAlteracao&>(d);
        EXPECT_EQ(r.edtVTit->text(), QStringLiteral("150,00"));
        EXPECT_EQ(r.tblParcelas.RecordCount(), 3);
        digita(r.edtPar, QStringLiteral("2"));
        r.GeraParcelasClick();
        r.btnConfirmaClick();
    });
    f.btnAlteraParcelaClick();
    // 150 in two gives 75 each. The second date is 01/02 plus 30 days, which is 03/03 as February
    // 2026 has 28 days. The date changed by hand above is gone, since the parcels were made anew.
    EXPECT_EQ(abertas(QStringLiteral("NRO_PAR, VLR_PAR, TOT_PAR, DATA_VEN")),
              (QStringList{QStringLiteral("1|75|2|01/02/2026"), QStringLiteral("2|75|2|03/03/2026")}));
    ASSERT_EQ(f.tblContasPagar.RecordCount(), 2);

    f.vaiParaParcela(QStringLiteral("M"), 2);
    dialogs.expect(QStringLiteral("Excluir parcela ?")).click(QStringLiteral("Sim"));
    f.btnDelParcelaClick();
    // Deleting a parcel also corrects the one that stays: the title value falls from 150 to 75 and
    // the parcel count from 2 to 1.
    EXPECT_EQ(abertas(QStringLiteral("NRO_PAR, VLR_TIT, TOT_PAR")), QStringList{QStringLiteral("1|75|1")});
    // Answering "Não" must leave the parcel in place; only the "Sim" that follows deletes the
    // title and empties the list.
    dialogs.expect(QStringLiteral("Estornar título?")).click(QStringLiteral("Não"));
    f.btnDelTituloClick();
    EXPECT_EQ(abertas().size(), 1);
    dialogs.expect(QStringLiteral("Estornar título?")).click(QStringLiteral("Sim"));
    f.btnDelTituloClick();
    EXPECT_TRUE(abertas().isEmpty());
    EXPECT_EQ(f.tblContasPagar.RecordCount(), 0);
}

} // namespace

namespace {

TEST_F(PagarJanelas, ReGenerationAndChangePanelBadInput)
{
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("R"), 100.00_dec, 2, QDate(2026, 2, 1))));
    // Built directly instead of through the maintenance form. As a local it is destroyed when the
    // test body ends, before TearDown runs.
    TfrmPagarGerarTitulosAlteracao r(contexto());
    ASSERT_TRUE(r.carregaTitulo(1, QStringLiteral("R")));
    r.show();
    struct Caso {
        const char* campo;
        QString digitado, fica;
        QStringList mensagens; // of "Gerar parcelas"
    } casos[] = {
        {"edtVTit", QStringLiteral("x"), QStringLiteral("0,00"), {QStringLiteral("Valor do título não informado.")}},
        {"edtPar", QStringLiteral("0"), QStringLiteral("0"), {QStringLiteral("Número de parcelas não informado.")}},
        {"edtPar", QStringLiteral("400"), QStringLiteral("400"), {QStringLiteral("Número de parcelas não informado.")}},
        {"edtPeriod", QStringLiteral("-1"), QStringLiteral("1"), {}},
        {"edtPeriod", QString(), QString(), {QStringLiteral("Periodicidade de parcelas invalido.")}},
        {"edtnroNota", QStringLiteral("12a"), QStringLiteral("12"), {}},
        {"edtCompAno", QStringLiteral("99999"), QStringLiteral("9999"), {}},
        {"edtTit", QString(25, QLatin1Char('z')), QString(20, QLatin1Char('Z')), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado.toStdString());
        // Loading the stored title again undoes what the previous case typed, so each case starts
        // from 100,00 in two parcels.
        ASSERT_TRUE(r.carregaTitulo(1, QStringLiteral("R")));
        auto* e = r.findChild<QLineEdit*>(QLatin1String(c.campo));
        ASSERT_NE(e, nullptr);
        digita(e, c.digitado);
        EXPECT_EQ(e->text(), c.fica);
        for (const QString& m : c.mensagens) dialogs.expect(m).accept();
        r.GeraParcelasClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // A character the database cannot hold is refused as it is typed and taken out.
    ASSERT_TRUE(r.carregaTitulo(1, QStringLiteral("R")));
    dialogs.expect(QStringLiteral("não aceita o caractere \"🧾\"")).accept();
    digita(r.edtObs, QStringLiteral("nota 🧾"));
    EXPECT_EQ(r.edtObs->text(), QStringLiteral("nota "));
    // The cases above generated parcels but never confirmed, so the stored title still has its two
    // parcels of 50.
    EXPECT_EQ(abertas(QStringLiteral("NRO_PAR, VLR_PAR")), (QStringList{QStringLiteral("1|50"), QStringLiteral("2|50")}));

    // The change panel: the observation cut at 50, a character outside the databases' set refused.
    TfrmPagarReceberContas& f = abrePagamento(true);
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    f.btnAlteraParcelaClick();
    digita(f.edtObs, QString(60, QLatin1Char('o')));
    EXPECT_EQ(f.edtObs->text().size(), 50);
    f.btnConfirmaAlterarClick();
    // The first row is the one changed, as no other parcel was selected after the payee was
    // chosen.
    EXPECT_EQ(abertas(QStringLiteral("OBS_TIT")).value(0), QString(50, QLatin1Char('o')));
    f.btnAlteraParcelaClick();
    QString texto;
    dialogs.inspect([&](QDialog& d) {
        for (QLabel* l : d.findChildren<QLabel*>()) texto += l->text();
    }).accept();
    digita(f.edtObs, QStringLiteral("ok ✓"));
    EXPECT_TRUE(texto.contains(QStringLiteral("bserva"), Qt::CaseInsensitive)) << texto.toStdString();
    EXPECT_EQ(f.edtObs->text(), QStringLiteral("ok "));
}

} // namespace

// The chart code box of the entry and of the payment shows the longest dotted code whole.
TEST_F(PagarJanelas, TheChartCodeBoxShowsTheWholeCode)
{
    const QString codigo = QStringLiteral("99.999.999.999.999.999");
    // Each call fills a different member, so both windows stay open and both pointers remain valid
    // through the loop.
    QLineEdit* caixas[] = {abreEntrada().edtPlanoContas, abrePagamento(false).edtPlanoContas};
    for (QLineEdit* e : caixas) {
        SCOPED_TRACE(e->window()->objectName().toStdString());
        e->setText(codigo);
        // Asks the style for the area left for text inside the frame, because the width of the box
        // alone includes the border and would let a code that is cut off pass.
        QStyleOptionFrame opcao;
        opcao.initFrom(e);
        opcao.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, e);
        const QRect texto = e->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, e);
        // The code is measured in the font of the box itself and must fit with 4 pixels to spare;
        // the width of the box is printed on failure to show how far off it is.
        EXPECT_LE(e->fontMetrics().horizontalAdvance(codigo), texto.width() - 4) << "box " << e->width();
    }
}
