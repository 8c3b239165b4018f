// Opening a cash desk and the manual entries: the kind a user opens, one open desk of a kind
// (for a manager too, and for two workstations at once), the date questions, the entries'
// refusals, an entry with no open desk, and the receipt of an entry.
#include "CaixaFixture.h"

#include <pos/cashdesk/rules/CaixaRegras.h>
#include <pos/cashdesk/frmAberturaCx.h>
#include <pos/cashdesk/frmLancamentosCx.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <atomic>
#include <thread>

namespace {

using namespace vk::literals;

class AberturaTest : public vk::test::CaixaFixture {
protected:
    // Opens the window, types and saves; the refusal list or the confirmation is answered by the test.
    std::unique_ptr<TfrmAberturaCx> janela()
    {
        // The window is shown because isVisible() is true only for widgets on a shown window. A
        // dialog raised while showing must be queued in dialogs before this call.
        auto f = std::make_unique<TfrmAberturaCx>(contexto());
        f->show();
        return f;
    }
    // Queue the expected dialogs before calling this, since they come up inside the save. The
    // handler is called directly and not through the button, so it would run even with the button
    // disabled.
    void salva(TfrmAberturaCx& f, const QString& valor, const QString& operador, bool segundo = false)
    {
        f.edtValor->setText(valor);
        f.edtOperador->setText(operador);
        (segundo ? f.chkCaixa2 : f.chkCaixa1)->setChecked(true);
        f.btnSalvarClick();
    }
};

TEST_F(AberturaTest, TheKindOfEachUserAndOneOpenDeskOfAKind)
{
    // In each row either tipo or recusa is filled, never both: an opening names the kind it gives,
    // a refusal names its message.
    struct Caso {
        const char* nome;
        bool gerente;
        bool segundo;
        const char* aberto; // a desk already open, or ""
        const char* tipo;   // the kind opened, or "" when refused
        const char* recusa;
    } casos[] = {
        {"first operator", false, false, "", "A", ""},
        {"second A refused", false, false, "A", "", "Há um caixa do operador 1 aberto"},
        {"2 beside an open A", false, true, "A", "2", ""},
        {"manager on the first operator's choice", true, false, "", "G", ""},
        {"manager on the second operator's choice", true, true, "", "2", ""},
        // A manager is refused a second open desk too.
        {"manager and an open 2", true, true, "2", "", "Há um caixa do operador 2 aberto"},
    };
    // Raised before each use, so every desk opened in advance gets a number of its own.
    int nro = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts without desks; otherwise the one opened by the previous case would
        // cause a refusal here.
        sql(QStringLiteral("DELETE FROM MOVCAIXA"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        if (*c.aberto) caixa(++nro, QLatin1String(c.aberto), 10);
        gerente(c.gerente);
        auto f = janela();
        // A refusal shows the rejected-fields list and never reaches the confirmation, so exactly
        // one of the two dialogs is queued.
        if (*c.recusa) {
            dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(c.recusa)).click(QStringLiteral("Fechar"));
        } else {
            dialogs.expect(QStringLiteral("Confirma abertura do caixa ?")).click(QStringLiteral("Confirma"));
        }
        salva(*f, QStringLiteral("150,25"), QStringLiteral("joana"), c.segundo);
        if (*c.tipo) {
            EXPECT_EQ(abertos(QLatin1String(c.tipo)), 1);
            // Typed as "joana", stored in capitals. The amount typed with a decimal comma is
            // likewise checked as 150.25 below.
            EXPECT_EQ(valor(QStringLiteral("SELECT OPERADOR FROM MOVCAIXA WHERE TIPO_CAIXA = :t"), {{"t", QLatin1String(c.tipo)}}).toString(),
                      QStringLiteral("JOANA"));
            EXPECT_EQ(dec(valor(QStringLiteral("SELECT VLR_ABE FROM MOVCAIXA WHERE TIPO_CAIXA = :t"), {{"t", QLatin1String(c.tipo)}})),
                      QStringLiteral("150.25"));
            EXPECT_FALSE(f->btnSalvar->isEnabled()); // one showing opens one desk
        } else {
            // The one row left is the desk opened in advance, so the refused save added nothing.
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA")).toInt(), 1);
        }
    }
}

TEST_F(AberturaTest, AmountZeroOpensANegativeOneAndNoOperatorAreRefused)
{
    auto f = janela();
    // Both problems come in a single list, so one click on Fechar answers them. A negative amount
    // gets the same message as a missing one.
    dialogs.expect(QString::fromUtf8("Valor do caixa não informado")).expect(QString::fromUtf8("Operador do caixa não informado"))
        .click(QStringLiteral("Fechar"));
    salva(*f, QStringLiteral("-1"), QString());
    EXPECT_EQ(abertos(QStringLiteral("A")), 0);
    dialogs.expect(QStringLiteral("Confirma abertura")).click(QStringLiteral("Confirma"));
    // The same window is used again after the refusal. Zero is a valid opening amount, so only the
    // confirmation is asked.
    salva(*f, QStringLiteral("0"), QStringLiteral("ANA"));
    EXPECT_EQ(abertos(QStringLiteral("A")), 1);
    EXPECT_EQ(dec(desk(valor(QStringLiteral("SELECT MAX(NRO_CAI) FROM MOVCAIXA")).toInt(), "VLR_ABE")), QStringLiteral("0.00"));
}

TEST_F(AberturaTest, APerUserDeskAndAUserMissingFromTheList)
{
    // Set before the window is created, as what it shows on opening depends on this setting.
    ajuste(QStringLiteral("chk_ctrl_cx_p_Usu"), QStringLiteral("SIM"));
    // MARIA is not in the desk-per-user list: she works on desk "A".
    auto f = janela();
    EXPECT_TRUE(f->lblTipo->isVisible());
    EXPECT_EQ(f->lblTipo->text(), QStringLiteral("Tipo de Caixa= A"));
    // With a desk per user the kind comes from the user, so the choice between operators is hidden
    // and the label shows the kind instead.
    EXPECT_FALSE(f->chkCaixa1->isVisible());
    dialogs.expect(QStringLiteral("Confirma abertura")).click(QStringLiteral("Confirma"));
    salva(*f, QStringLiteral("10"), QStringLiteral("MARIA"));
    EXPECT_EQ(abertos(QStringLiteral("A")), 1);
    // With her desk open, the next showing says so and offers no Salvar.
    dialogs.expect(QString::fromUtf8("Há um caixa aberto. Você deve fechá-lo")).click(QStringLiteral("Fechar"));
    // The message is queued above because this time it appears while the window is being shown,
    // not on saving.
    auto g = janela();
    EXPECT_FALSE(g->btnSalvar->isEnabled());
}

TEST_F(AberturaTest, DatesOtherThanTodayAreAskedOneByOne)
{
    auto f = janela();
    const QDate ontem = QDate::currentDate().addDays(-1);
    f->edtData_Ab->setDate(ontem);
    f->edtData->setDate(ontem);
    // Confirming the first date and cancelling the second refuses the whole opening. The general
    // confirmation is not queued, because the refusal comes before it.
    dialogs.expect(QStringLiteral("Data de abertura diferente da data do dia, confirmar?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Data do caixa diferente da data do dia, confirmar?")).click(QStringLiteral("Cancela"));
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("Data do caixa diferente da data do dia")).click(QStringLiteral("Fechar"));
    salva(*f, QStringLiteral("10"), QStringLiteral("ANA"));
    EXPECT_EQ(abertos(QStringLiteral("A")), 0);
    // The earlier answer is not remembered: a new save asks about both dates again before the
    // general confirmation.
    dialogs.expect(QStringLiteral("Data de abertura diferente")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Data do caixa diferente")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Confirma abertura")).click(QStringLiteral("Confirma"));
    salva(*f, QStringLiteral("10"), QStringLiteral("ANA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_CAI FROM MOVCAIXA WHERE TIPO_CAIXA = 'A'")).toDate(), ontem);
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_AB FROM MOVCAIXA WHERE TIPO_CAIXA = 'A'")).toDate(), ontem);
    // Leaves a picture of the window beside the test program for viewing; nothing is compared with
    // it.
    f->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_abertura.png"));
}

TEST_F(AberturaTest, TwoWorkstationsOpeningTheSameKindAtOnceEndWithOneDesk)
{
    // The second workstation has a data module of its own, so the two openings compete in the
    // database and not inside one shared object.
    aplicativo2 = segundaEstacao();
    Contexto c1 = contexto();
    Contexto c2 = contexto();
    // The second context differs from the first just in this pointer.
    c2.aplicativo = aplicativo2.get();
    const vk::caixa::Abertura a{QDate::currentDate(), QDate::currentDate(), QStringLiteral("08:00"), QStringLiteral("ANA"), 10};
    // A starting gate: each thread adds one and spins until it reads 2, so both calls to abreCaixa
    // begin nearly together. Without it the first thread could finish before the second starts,
    // and the race would not be tried.
    std::atomic<int> prontas{0};
    vk::caixa::Resultado r1, r2;
    auto abre = [&](const Contexto& c, vk::caixa::Resultado& r) {
        ++prontas;
        while (prontas < 2) std::this_thread::yield();
        r = vk::caixa::abreCaixa(c, QStringLiteral("A"), a, QStringLiteral("aberto"));
    };
    std::thread t1(abre, std::cref(c1), std::ref(r1));
    std::thread t2(abre, std::cref(c2), std::ref(r2));
    // Both joins come before the results are read, since the threads write r1 and r2 by reference.
    t1.join();
    t2.join();
    // Different outcomes mean exactly one opening succeeded; two successes or two refusals both
    // fail here.
    EXPECT_NE(r1.ok(), r2.ok()) << r1.recusa.toStdString() << " / " << r2.recusa.toStdString();
    // The loser is refused with the very text passed as the last argument of abreCaixa.
    EXPECT_EQ((r1.ok() ? r2 : r1).recusa, QStringLiteral("aberto"));
    EXPECT_EQ(abertos(QStringLiteral("A")), 1);
}

// The entry window needs a desk row to work on, so each test creates one with caixa before calling
// janela.
class LancamentoTest : public vk::test::CaixaFixture {
protected:
    std::unique_ptr<TfrmLancamentosCx> janela()
    {
        auto f = std::make_unique<TfrmLancamentosCx>(contexto());
        f->show();
        return f;
    }
};

TEST_F(LancamentoTest, EntriesOfZeroOrWithoutHistoryAreRefusedAndAWithdrawalLowersTheBalance)
{
    caixa(1, QStringLiteral("A"), 100);
    auto f = janela();
    // Amount and history are both missing, and both are told in one list. The question to confirm
    // the entry is not reached.
    dialogs.expect(QString::fromUtf8("Valor não informado...")).expect(QString::fromUtf8("Histórico não informado...")).click(QStringLiteral("Fechar"));
    f->edtValor->setText(QStringLiteral("0"));
    f->btnSalvarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 0);

    f->edtValor->setText(QStringLiteral("30,50"));
    f->edtHistorico->setText(QStringLiteral("TROCO DO BANCO"));
    // Marks the entry as a withdrawal: the desk's 100 less 30.50 leaves the 69.50 checked below,
    // and the history row is stored as kind 2.
    f->edtSaida->setChecked(true);
    dialogs.expect(QString::fromUtf8("Confirma lançamento ?")).click(QStringLiteral("Confirma"));
    f->btnSalvarClick();
    EXPECT_EQ(dec(desk(1, "VLR_SAI")), QStringLiteral("30.50"));
    EXPECT_EQ(dec(desk(1, "VLR_FEC")), QStringLiteral("69.50"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TIP_LAN || '|' || HIS_CAI || '|' || COD_FOR FROM HISTORICOCAIXA")).toString(),
              QStringLiteral("2|TROCO DO BANCO|1"));
    EXPECT_TRUE(f->edtValor->text().isEmpty()); // ready for the next entry
    f->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_lancamentos.png"));
}

TEST_F(LancamentoTest, AnEntryWithNoOpenDeskIsRefusedAndStaysTyped)
{
    // A desk row exists, but its kind is "F", which does not count as open for an entry.
    caixa(1, QStringLiteral("F"), 100);
    auto f = janela();
    f->edtValor->setText(QStringLiteral("12"));
    f->edtHistorico->setText(QStringLiteral("SUPRIMENTO"));
    // The confirmation comes first and the refusal after it, so the missing desk is noticed when
    // the entry is being written.
    dialogs.expect(QString::fromUtf8("Confirma lançamento ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8(vk::caixa::kSemCaixaAberto)).click(QStringLiteral("Fechar"));
    f->btnSalvarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 0);
    // The typed values survive the refusal, so the user can open a desk and save again without
    // retyping.
    EXPECT_EQ(f->edtValor->text(), QStringLiteral("12"));
    EXPECT_EQ(f->edtHistorico->text(), QStringLiteral("SUPRIMENTO"));
}

TEST_F(LancamentoTest, TheUserPrefixAndTheDeskReceiptOfAnEntry)
{
    caixa(1, QStringLiteral("A"), 0);
    // The three settings work on different things: the first puts the user's name before the
    // stored history, the second brings the receipt question, the third picks the receipt's
    // layout.
    ajuste(QStringLiteral("chkUsuario_F2"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkPrintRecibo"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtMod_ReciboCaixa"), QStringLiteral("01 - Modelo A4"));
    auto f = janela();
    f->edtValor->setText(QStringLiteral("1234,5"));
    f->edtHistorico->setText(QStringLiteral("SUPRIMENTO DE TROCO"));
    dialogs.expect(QString::fromUtf8("Confirma lançamento ?")).click(QStringLiteral("Confirma"));
    // The receipt is asked about after the entry is confirmed, so the dialogs are queued in that
    // order.
    dialogs.expect(QStringLiteral("Imprimir recibo ?")).click(QStringLiteral("Confirma"));
    preview();
    f->btnSalvarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT HIS_CAI FROM HISTORICOCAIXA")).toString(), QStringLiteral("(MARIA) SUPRIMENTO DE TROCO"));
    const QString r = relatorio();
    EXPECT_TRUE(r.contains(QStringLiteral("R E C I B O  DE  C A I X A"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("R$ 1.234,50"))) << r.toStdString();
    // The amount in words breaks after 60 characters, even inside a word, so "Centavos" is split
    // and its last letter starts the next line. The expected text depends on that width and on the
    // four-space margin.
    EXPECT_TRUE(r.contains(QStringLiteral("    Um Mil Duzentos e Trinta e Quatro Reais, e Cinquenta Centavo\r\n    s * * *"))) << r.toStdString();
    // The receipt carries the typed history, without the user's name.
    EXPECT_TRUE(r.contains(QStringLiteral("\n    SUPRIMENTO DE TROCO\r"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("(MARIA)")));
    EXPECT_FALSE(r.contains(QStringLiteral("Recebi(emos)")));
}

} // namespace
