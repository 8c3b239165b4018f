// Supplier credits: entered with their original value, written off in part (balance and
// original lowered) or in full (the credit deleted) with the kind-23 desk entry, the partial
// write-off's checks, new numbers under the GERADOR turn, and refused commits keeping nothing;
// the credits window and the reversal window driven as a clerk does, with tables of bad input.
#include "PagarFixture.h"

#include "tests/support/FalhaCommit.h"

#include <finance/payables/rules/EstornoCreditosPagar.h>
#include <finance/payables/frmCreditosFor.h>
#include <finance/payables/frmPagarEstornoPag.h>
#include <platform/ui/DataGrid.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace vk::test;
using namespace vk::pagar;
using vk::literals::operator""_dec;

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

// Replaces the text of the box as a clerk would, so its validators and edit handlers run. Plain
// ASCII goes in key by key, so each character can be dropped on its own: "1e9" ends as 19. Any
// other text goes in as one piece through insert(), because QTest::keyClicks maps characters to
// keys and has none for an emoji.
void digita(QLineEdit* e, const QString& texto)
{
    e->clear();
    bool ascii = true;
    // The test looks at UTF-16 units, so an emoji counts as two surrogates, both above 127, and
    // sends the whole text to insert().
    for (QChar c : texto) ascii = ascii && c.unicode() < 128;
    if (ascii) QTest::keyClicks(e, texto);
    else e->insert(texto);
    // QLineEdit emits editingFinished on Return or when focus leaves, and neither happens here.
    // Without this line a typed "500" would not be turned into the "500,00" that the tests read
    // straight afterwards.
    emit e->editingFinished();
}

// Works like digita, but on the line edit inside the combo box. The name is typed and not picked
// by index, so names that are not in the list can be tried too; an empty name leaves the box
// cleared and still ends the edit.
void escolhe(QComboBox* c, const QString& nome)
{
    c->lineEdit()->clear();
    bool ascii = true;
    for (QChar ch : nome) ascii = ascii && ch.unicode() < 128;
    if (ascii) QTest::keyClicks(c->lineEdit(), nome);
    else c->lineEdit()->insert(nome);
    emit c->lineEdit()->editingFinished();
}

class PagarCreditos : public PagarFixture {
protected:
    // One string per credit with the columns joined by "|". An empty note leaves the bar at the
    // end ("7|1|10|10|") and values lose their trailing zeros. The order by number makes last()
    // the highest-numbered credit.
    QStringList creditos() { return linhas(QStringLiteral("SELECT COD_CRE, COD_FOR, VLR_CRE, VLR_ORIGINAL, OBS_CRE FROM CREDITO_FORNECEDOR ORDER BY COD_CRE")); }
    // Sorting by text and then by value gives a fixed order when two write-offs share the same
    // text, as with 120 and 380 for one supplier.
    QStringList baixas() { return linhas(QStringLiteral("SELECT TIP_LAN, HIS_CAI, VLR_LAN FROM HISTORICOCAIXA WHERE TIP_LAN = 23 ORDER BY HIS_CAI, VLR_LAN")); }
    // Enters a credit for supplier 1 and returns the number it got. The leading 0 in the record
    // asks for a new number, while any other number changes that credit. A refusal is reported
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    int novo(const vk::Decimal& v)
    {
        int n = 0;
        const vk::Gravacao g = gravaCredito(contexto(), {0, 1, QDate(2026, 1, 5), v, QStringLiteral("DEVOLUCAO")}, &n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        return n;
    }
};

TEST_F(PagarCreditos, AnEnteredCreditKeepsItsOriginalValueAndTheNextNumber)
{
    // Number 7 is already stored, so the next credit must come out as 8 and not as 1.
    credito(7, QDate(2025, 1, 1), 10.00_dec);
    EXPECT_EQ(novo(500.00_dec), 8);
    EXPECT_EQ(creditos(), (QStringList{QStringLiteral("7|1|10|10|"), QStringLiteral("8|1|500|500|DEVOLUCAO")}));
    // A change keeps the number and sets the original to the new value.
    ASSERT_TRUE(gravaCredito(contexto(), {8, 2, QDate(2026, 1, 6), 450.00_dec, QStringLiteral("ACERTO")}));
    EXPECT_EQ(creditos().last(), QStringLiteral("8|2|450|450|ACERTO"));
    // The last argument is the balance the caller saw. It matches here (10,00), so credit 7 goes;
    // the next call says 500,00 while credit 8 holds 450,00, and it is refused.
    ASSERT_TRUE(excluiCredito(contexto(), 7, 10.00_dec));
    EXPECT_EQ(creditos(), QStringList{QStringLiteral("8|2|450|450|ACERTO")});
    EXPECT_EQ(excluiCredito(contexto(), 8, 500.00_dec).motivo(), kMsgCreditoMudou); // changed since it was shown
    // An empty motivo means the exact wording is not checked, only that the refusal carries no
    // database error text. That applies to the emoji and to the note of 51 characters.
    struct {
        CreditoFornecedor c;
        QString motivo;
    } recusas[] = {
        {{0, 0, QDate(2026, 1, 5), 10.00_dec, {}}, kMsgCadastroNaoInformado},
        {{0, 1, QDate(2026, 1, 5), 0_dec, {}}, kMsgValorNaoInformado},
        {{0, 1, QDate(2026, 1, 5), vk::Decimal::parse(QStringLiteral("-1")), {}}, kMsgValorNaoInformado},
        {{0, 1, QDate(2026, 1, 5), 10.00_dec, QStringLiteral("DEVOLUÇÃO \U0001F600")}, {}},
        {{0, 1, QDate(2026, 1, 5), 10.00_dec, QString(51, QLatin1Char('X'))}, {}},
    };
    // None of these records may reach the table; the count after the loop still finds credit 8
    // alone.
    for (const auto& r : recusas) {
        const vk::Gravacao g = gravaCredito(contexto(), r.c);
        EXPECT_FALSE(g) << r.c.obs.toStdString();
        if (!r.motivo.isEmpty()) EXPECT_EQ(g.motivo(), r.motivo);
        else EXPECT_FALSE(g.motivo().contains(QStringLiteral("SQL"))) << g.motivo().toStdString();
    }
    EXPECT_EQ(creditos().size(), 1);
}

TEST_F(PagarCreditos, WriteOffsInPartAndInFull)
{
    // Each case starts from a credit of 500. In the first, 500 - 120 leaves 380 in both the
    // balance and the original value. A partial write-off must stay below the balance, so 500 of
    // 500 is refused and only the full kind may empty the credit. In the full case valor is 0 and
    // plays no part: the entry shows the whole 500.
    struct Caso {
        const char* nome;
        bool total;
        vk::Decimal valor;
        QString motivo;      // empty: done
        QStringList depois;  // VLR_CRE|VLR_ORIGINAL of the credit
        QStringList entrada; // kind-23 entry
    } casos[] = {
        {"partial 120", false, 120.00_dec, {}, {"380|380"}, {"23|Baixa de crédito de ACME LTDA|120"}},
        {"partial equal to the balance", false, 500.00_dec, kMsgBaixaParcial, {"500|500"}, {}},
        {"partial above the balance", false, 600.00_dec, kMsgBaixaParcial, {"500|500"}, {}},
        {"partial of 0", false, 0_dec, kMsgValorNaoInformado, {"500|500"}, {}},
        {"full", true, 0_dec, {}, {}, {"23|Baixa de crédito de ACME LTDA|500"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows of the case before must go, history included, since baixas() lists every
        // kind-23 entry. The deletes are committed so that the operation under test starts from
        // them.
        sql(QStringLiteral("DELETE FROM CREDITO_FORNECEDOR"));
        sql(QStringLiteral("DELETE FROM HISTORICOCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        credito(1, QDate(2025, 1, 1), 500.00_dec);
        // The first 500,00 is the balance shown to the user, followed by the amount to write off
        // and the full or partial choice.
        const vk::Gravacao g = baixaCredito(contexto(), *funcoes, 1, 500.00_dec, c.valor, c.total);
        EXPECT_EQ(g.motivo(), c.motivo);
        EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_CRE, VLR_ORIGINAL FROM CREDITO_FORNECEDOR")), c.depois);
        EXPECT_EQ(baixas(), c.entrada);
    }
}

// Tries the five ways a credit can change (new, changed, deleted, partial and full write-off)
// while commits are refused. Each must report the failed transaction, and at the end the credit of
// 500 must stand as it was.
TEST_F(PagarCreditos, ARefusedCommitKeepsNothing)
{
    // The credit is stored and the refusal prepared before recusaCommits, because from then on
    // commits fail until aceitaCommits.
    credito(1, QDate(2025, 1, 1), 500.00_dec);
    preparaFalhaCommit(*aplicativo);
    recusaCommits(*aplicativo);
    const QString falha = QString::fromUtf8(kMsgTransacaoNaoEfetuada);
    EXPECT_EQ(gravaCredito(contexto(), {0, 1, QDate(2026, 1, 5), 10.00_dec, {}}).motivo(), falha);
    EXPECT_EQ(gravaCredito(contexto(), {1, 1, QDate(2026, 1, 5), 10.00_dec, {}}).motivo(), falha);
    EXPECT_EQ(excluiCredito(contexto(), 1, 500.00_dec).motivo(), falha);
    EXPECT_EQ(baixaCredito(contexto(), *funcoes, 1, 500.00_dec, 120.00_dec, false).motivo(), falha);
    EXPECT_EQ(baixaCredito(contexto(), *funcoes, 1, 500.00_dec, 0_dec, true).motivo(), falha);
    aceitaCommits(*aplicativo);
    // A change left pending by any of the five calls would show up here as a second credit,
    // another value or a missing row.
    EXPECT_EQ(creditos(), QStringList{QStringLiteral("1|1|500|500|")});
    EXPECT_TRUE(baixas().isEmpty());
}

// Two connections compete for the same number. The number belongs to an operation only while that
// operation is open, so once it is undone the number can be handed out again.
TEST_F(PagarCreditos, TwoWorkstationsNeverShareACreditNumber)
{
    criaEstacao2();
    Contexto c2 = contexto();
    // The copied context differs only in its database connection, which is what makes it a second
    // workstation.
    c2.aplicativo = aplicativo2.get();
    {
        // The second workstation has taken number 1 and not yet kept it: the first waits for
        // its turn and, while it is held, stores nothing.
        Operacao op2(c2);
        // Taking the number also takes the turn, which op2 holds until desfaz() below.
        EXPECT_EQ(proximoCredito(op2), 1);
        const vk::Gravacao g = gravaCredito(contexto(), {0, 1, QDate(2026, 1, 5), 10.00_dec, {}});
        EXPECT_EQ(g.motivo(), kMsgCreditoMudou);
        // Undoing gives back both the turn and the number, so the second workstation gets 1 again
        // below and the first one then gets 2, with no gap.
        op2.desfaz();
    }
    int n2 = 0;
    ASSERT_TRUE(gravaCredito(c2, {0, 2, QDate(2026, 1, 5), 20.00_dec, {}}, &n2));
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(novo(10.00_dec), 2);
}

// ---- windows ----

class CreditosJanela : public PagarCreditos {
protected:
    // The windows were built on contexto(), so they are destroyed while the fixture's databases
    // still stand. Left to the member destructors, they would outlive the base TearDown.
    void TearDown() override
    {
        janela.reset();
        estorno.reset();
        PagarCreditos::TearDown();
    }
    // Opens a new credits window in place of any earlier one. The reference holds until the next
    // call or TearDown.
    TfrmCreditosFor& abre()
    {
        janela = std::make_unique<TfrmCreditosFor>(contexto());
        janela->show();
        return *janela;
    }
    std::unique_ptr<TfrmCreditosFor> janela;
    std::unique_ptr<TfrmPagarEstornoPag> estorno;
};

// Follows one credit of 500 through both pages: entered, written off by 120 to 380, then written
// off in full. The window and the tables are checked after each step, so a label that is not
// refreshed fails as well.
TEST_F(CreditosJanela, EnteredThenWrittenOffOnTheSecondPage)
{
    TfrmCreditosFor& f = abre();
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_FALSE(f.btnSave->isEnabled());
    f.btnNew->click();
    EXPECT_TRUE(f.btnSave->isEnabled());
    escolhe(f.edtCadastro, QStringLiteral("ACME LTDA"));
    f.edtData->setDate(QDate(2026, 1, 5));
    digita(f.edtcRED, QStringLiteral("500,00"));
    digita(f.edtOBS, QStringLiteral("devolucao"));
    EXPECT_EQ(f.edtOBS->text(), QStringLiteral("DEVOLUCAO"));
    f.btnSave->click();
    EXPECT_EQ(creditos(), QStringList{QStringLiteral("1|1|500|500|DEVOLUCAO")});
    EXPECT_FALSE(f.editando());
    EXPECT_EQ(f.gridCadastro->dataSetModel().data(f.gridCadastro->dataSetModel().index(0, 2)).toString(), QStringLiteral("500,00"));

    f.PageControl1->setCurrentIndex(1);
    // The payee was chosen on the first page only; the second page must take it over together with
    // its balance.
    EXPECT_EQ(f.edtCadastro2->currentText(), QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.LBLSALDO->text(), QStringLiteral("SALDO CRÉDITOS: R$ 500,00"));
    // Entering the value shows the credit's balance.
    QApplication::setActiveWindow(&f);
    // Qt sends a focus-in event only to a widget of the active window, so the window is activated
    // first and the pending events are processed before the text is read.
    f.edtValor->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.edtValor->text(), QStringLiteral("500,00"));
    digita(f.edtValor, QStringLiteral("120"));
    // The answer is queued before the click, because the dialog opens and must be closed while
    // click() is still running.
    dialogs.expect(QStringLiteral("Confirma baixa de crédito ?")).click(QStringLiteral("Sim"));
    f.btnok->click();
    EXPECT_EQ(creditos(), QStringList{QStringLiteral("1|1|380|380|DEVOLUCAO")});
    EXPECT_EQ(f.LBLSALDO->text(), QStringLiteral("SALDO CRÉDITOS: R$ 380,00"));
    EXPECT_TRUE(f.edtValor->text().isEmpty());
    // "Baixar total" fills the value; "no" keeps the credit; yes deletes it.
    f.rdTotal->click();
    EXPECT_EQ(f.edtValor->text(), QStringLiteral("380,00"));
    dialogs.expect(QStringLiteral("Confirma baixa de crédito ?")).click(QStringLiteral("Não"));
    f.btnok->click();
    EXPECT_EQ(creditos().size(), 1);
    dialogs.expect(QStringLiteral("Confirma baixa de crédito ?")).click(QStringLiteral("Sim"));
    f.btnok->click();
    EXPECT_TRUE(creditos().isEmpty());
    // The two entries add up to the 500 entered (120 + 380). The write-off answered with "Não"
    // left no entry.
    EXPECT_EQ(baixas(), (QStringList{QStringLiteral("23|Baixa de crédito de ACME LTDA|120"), QStringLiteral("23|Baixa de crédito de ACME LTDA|380")}));
    EXPECT_EQ(f.LBLSALDO->text(), QStringLiteral("SALDO CRÉDITOS: R$ 0,00"));
}

// Each row breaks one field and names the message it must bring. The window has to stay in edit
// mode after the refusal, so Cancel is needed to bring it back for the next row.
TEST_F(CreditosJanela, EntryBadInput)
{
    struct Caso {
        const char* nome;
        QString cadastro, valor, obs;
        QString mensagem;
    } casos[] = {
        {"no payee", {}, QStringLiteral("10"), {}, kMsgCadastroNaoInformado},
        {"a payee not in the list", QStringLiteral("NINGUEM"), QStringLiteral("10"), {}, kMsgCadastroNaoInformado},
        {"letters for the value", QStringLiteral("ACME LTDA"), QStringLiteral("abc"), {}, kMsgValorNaoInformado},
        {"zero", QStringLiteral("ACME LTDA"), QStringLiteral("0,00"), {}, kMsgValorNaoInformado},
        {"beyond the column", QStringLiteral("ACME LTDA"), QStringLiteral("99999999999999999"), {}, kMsgValorNaoInformado},
    };
    TfrmCreditosFor& f = abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        f.btnNew->click();
        escolhe(f.edtCadastro, c.cadastro);
        digita(f.edtcRED, c.valor);
        digita(f.edtOBS, c.obs);
        dialogs.expect(c.mensagem).accept();
        f.btnSave->click();
        EXPECT_TRUE(f.editando()); // what was typed stays to be corrected
        EXPECT_TRUE(creditos().isEmpty());
        f.btnCancel->click();
    }
    // An emoji is refused as it is typed, naming the field, and taken out of the text.
    f.btnNew->click();
    // The question is expected before digita() because the refusal comes while the text is going
    // in, not on saving.
    dialogs.expect(QStringLiteral("O campo \"Observação\" não aceita o caractere \"\U0001F600\"")).accept();
    digita(f.edtOBS, QStringLiteral("OK \U0001F600"));
    EXPECT_EQ(f.edtOBS->text(), QStringLiteral("OK "));
    f.btnCancel->click();
    EXPECT_FALSE(dialogs.shown().join(QLatin1Char(' ')).contains(QStringLiteral("SQL")));
}

// Checks both what the box makes of the typed text and what the button then does. Text without a
// usable amount becomes 0,00 and is refused as a missing value, while 500 and 500,01 are real
// amounts but not below the balance of 500.
TEST_F(CreditosJanela, WriteOffBadInput)
{
    credito(1, QDate(2025, 1, 1), 500.00_dec);
    struct Caso {
        QString digitado, fica, mensagem; // fica: what the box shows; mensagem: the refusal, else the question
    } casos[] = {
        {QString(), QStringLiteral("0,00"), kMsgValorNaoInformado},
        {QStringLiteral("abc"), QStringLiteral("0,00"), kMsgValorNaoInformado},
        {QStringLiteral("0"), QStringLiteral("0,00"), kMsgValorNaoInformado},
        {QStringLiteral("500"), QStringLiteral("500,00"), kMsgBaixaParcial},
        {QStringLiteral("500,01"), QStringLiteral("500,01"), kMsgBaixaParcial},
        {QStringLiteral("99999999999999999"), QStringLiteral("0,00"), kMsgValorNaoInformado},
        {QStringLiteral("-10"), QStringLiteral("10,00"), {}},  // no sign is taken
        {QStringLiteral("1e9"), QStringLiteral("19,00"), {}},  // nor an exponent
    };
    TfrmCreditosFor& f = abre();
    f.PageControl1->setCurrentIndex(1);
    escolhe(f.edtCadastro2, QStringLiteral("ACME LTDA"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        digita(f.edtValor, c.digitado);
        EXPECT_EQ(f.edtValor->text(), c.fica);
        // An accepted amount, such as the 10,00 left from "-10", leads to the question. Answering
        // "Não" keeps the credit at 500, so every row meets the same balance.
        if (c.mensagem.isEmpty()) dialogs.expect(QStringLiteral("Confirma baixa de crédito ?")).click(QStringLiteral("Não"));
        else dialogs.expect(c.mensagem).accept();
        f.btnok->click();
    }
    EXPECT_EQ(creditos(), QStringList{QStringLiteral("1|1|500|500|")});
    EXPECT_TRUE(baixas().isEmpty());
}

TEST_F(CreditosJanela, TheReversalWindowReversesTheChosenPayment)
{
    // The dates are crossed on purpose: A is due on 10/01 and paid on 02/01, B is due on 05/01 and
    // paid on 03/01. Ordering by due date puts B first and ordering by payment date puts A first,
    // so an order that is not applied shows.
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("A"), 100.00_dec, 1, QDate(2026, 1, 10))));
    ASSERT_TRUE(grava(titulo(1, QStringLiteral("B"), 50.00_dec, 1, QDate(2026, 1, 5))));
    ASSERT_TRUE(paga(pagamento(codBarras(QStringLiteral("A"), 1), 30.00_dec, QDate(2026, 1, 2), 100.00_dec)));
    ASSERT_TRUE(paga(pagamento(codBarras(QStringLiteral("B"), 1), 50.00_dec, QDate(2026, 1, 3), 50.00_dec)));
    estorno = std::make_unique<TfrmPagarEstornoPag>(contexto());
    TfrmPagarEstornoPag& f = *estorno;
    f.show();
    // Bad payee input shows nothing to reverse.
    for (const QString& t : {QStringLiteral("NINGUEM"), QStringLiteral("'; DELETE FROM CONTASPAGAS --"), QStringLiteral("😀")}) {
        // Only the emoji is refused with a message; the other two texts are just names that match
        // no supplier.
        if (t == QStringLiteral("😀")) dialogs.expect(QStringLiteral("não aceita o caractere")).accept();
        escolhe(f.edtCliente, t);
        EXPECT_EQ(f.tblContasPagas.RecordCount(), 0);
        // The handler is called directly because click() does nothing on a disabled button. A
        // dialog here would be an unexpected one.
        f.btnConfirmaClick(); // nothing asked, nothing done
    }
    escolhe(f.edtCliente, QStringLiteral("ACME LTDA"));
    ASSERT_EQ(f.tblContasPagas.RecordCount(), 2);
    // Reads the first cell from the grid on each call, so it follows a change of order.
    auto primeiro = [&] { return f.gridPagas->dataSetModel().data(f.gridPagas->dataSetModel().index(0, 0)).toString(); };
    EXPECT_EQ(primeiro(), QStringLiteral("B")); // by due date
    f.rdOrdemPagamento->click();
    EXPECT_EQ(primeiro(), QStringLiteral("A")); // by payment date
    EXPECT_EQ(f.gridPagas->dataSetModel().data(f.gridPagas->dataSetModel().index(0, 6)).toString(), QStringLiteral("30,00"));
    dialogs.expect(QStringLiteral("Confirma estorno de pagamento ?")).click(QStringLiteral("Não"));
    f.btnConfirma->click();
    EXPECT_EQ(f.tblContasPagas.RecordCount(), 2);
    // The reversal acts on the current row, so the window is moved to the payment of A by title,
    // parcel and amount.
    ASSERT_TRUE(f.vaiParaPagamento(QStringLiteral("A"), 1, 30.00_dec));
    dialogs.expect(QStringLiteral("Confirma estorno de pagamento ?")).click(QStringLiteral("Sim"));
    f.btnConfirma->click();
    EXPECT_EQ(f.tblContasPagas.RecordCount(), 1);
    // Paying 30 had left 70 open on A; the reversal brings it back to 100 with its due date of
    // 10/01. B stays paid.
    EXPECT_EQ(abertas(QStringLiteral("NRO_TIT, VLR_SALDO, DATA_VEN")), QStringList{QStringLiteral("A|100|10/01/2026")});
}

} // namespace
