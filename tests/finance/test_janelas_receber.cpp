// The receipt windows on the test's databases, driven as the cashier drives them: one instalment
// (partial payment, bar-code search, refusals, a card charged at the counter), the grouped
// receipt with the customer held against a second workstation, the title editing opened from
// the receipt window, and the reversal.
#include "finance/receivables/ReceberContasAgrupadas.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/windows/frmGerarTitulosAlteracao.h"
#include "finance/receivables/windows/frmReceberContas.h"
#include "finance/receivables/windows/frmReceberContasAgrupadas_V2.h"
#include "finance/receivables/windows/frmReceber_Estorno_Recebimento.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/devices/PortasTeste.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/frmPrintNFC_E.h>
#include <platform/report/ReportDocument.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QComboBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QToolButton>
#include <QLabel>
#include <QFrame>
#include <functional>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Prints a whole list of rows on one line in braces, so a failed comparison of table contents can
// be read at once. Like the overload above it stays in the global namespace, where lookup by
// argument type finds it.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

// Base of the receipt tests: customer 50, one MOVCAIXA row and a seller, all committed. A test
// adds instalments with parcela, opens a window on them, queues in dialogs the answers the window
// will ask for, calls the window's handlers and compares abertas and recebidas. Answers are queued
// before the handler that needs them, since the handler waits for its dialogs.
class JanelasReceber : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (50, 'JOSE DA SILVA')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'MARIA')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        // The hook is static and outlives the test. The card test stores a lambda in it that
        // refers to local variables, so it must be cleared before the next test.
        TfrmReceberContasAgrupadas::abreFrenteCaixa = nullptr;
        FuncoesFixture::TearDown();
    }
    int parcela(const QString& titulo, int nro, const vk::Decimal& valor, const QDate& venc, const QString& tipo = QStringLiteral("CF"))
    {
        {
            vk::test::DadosDoTeste dados{receber.get()};
            // The 200 is fixed, whatever the instalment's value; the title editing window shows it
            // as the title's total. The issue date lies 60 days back.
            receber->INSERTCONTA(50, 3, nro, 3, QStringLiteral("F"), titulo, QStringLiteral("obs"), QStringLiteral("JOSE DA SILVA"),
                                 QDate::currentDate().addDays(-60), venc, valor, 200_dec, 0_dec, 0_dec, tipo, QStringLiteral("7"),
                                 QStringLiteral("1"), QStringLiteral("1"), QString());
        }
        EXPECT_TRUE(receber->dtmReceberCommit());
        // Taken as the code of the row just added, which holds as long as bar codes grow with each
        // insert.
        return rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
    }
    QStringList abertas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_SALDO FROM CONTASARECEBER ORDER BY 1, 2")); }
    QStringList recebidas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_PAG, VLR_DESC, FORMA_PAG FROM CONTASRECEBIDAS ORDER BY ID_COD_REC")); }
    // The paid amount typed and confirmed; `depois` queues the answers to what follows.
    void confirma(TfrmReceberContas& f, const QString& pago, const std::function<void()>& depois = {})
    {
        f.edtPago->setText(pago);
        // setText moves no focus, so the exit handler is called by hand to work out the amounts
        // that follow from the one typed. depois runs after the confirmation is queued, so what it
        // adds is answered later.
        f.edtPagoExit();
        dialogs.expect(QStringLiteral("Confirma receber conta ?")).click(QStringLiteral("Confirma"));
        if (depois) depois();
        f.btnConfirmaClick();
    }
    ScriptedDialogs dialogs;
};

TEST_F(JanelasReceber, OneInstalmentPartlyPaidFoundByItsBarCodeAndTheRefusals)
{
    const QDate hoje = QDate::currentDate();
    parcela(QStringLiteral("T1"), 1, 110.00_dec, hoje.addDays(10));
    const int cb = parcela(QStringLiteral("T2"), 1, 80.00_dec, hoje.addDays(20));
    TfrmReceberContas f(contexto());
    f.show();
    ASSERT_EQ(f.parcelas().size(), 2);
    EXPECT_EQ(f.edtPago->text(), QStringLiteral("110,00"));
    // Nothing paid, or less than nothing: refused, nothing written.
    for (const char* pago : {"0,00", "-5,00"}) {
        f.edtPago->setText(QLatin1String(pago));
        dialogs.expect(QStringLiteral("Valor pago não informado")).accept();
        f.btnConfirmaClick();
    }
    EXPECT_TRUE(recebidas().isEmpty());
    // 60,00 of 110,00: 50,00 stays open and the debt declaration is offered.
    f.escolheParcela(0);
    confirma(f, QStringLiteral("60,00"), [&] { dialogs.expect(QString::fromUtf8("Imprimir declaração de dívida ?")).click(QStringLiteral("Cancela")); });
    EXPECT_EQ(f.edtRest->text(), QStringLiteral("0,00")); // reset for the next one
    EXPECT_EQ(abertas(), (QStringList{QStringLiteral("T1|1|50"), QStringLiteral("T2|1|80")}));
    // The slip's bar code finds the instalment; after the receipt the cursor waits for the next slip.
    f.edtBarras->setText(QString::number(cb));
    f.edtBarrasExit();
    EXPECT_EQ(f.parcelaAtual().value(QStringLiteral("COD_BARRAS")).toInt(), cb);
    EXPECT_EQ(f.edtPago->text(), QStringLiteral("80,00"));
    // A full payment leaves no debt, so no answer for a declaration is queued here.
    confirma(f, QStringLiteral("80,00"));
    EXPECT_EQ(recebidas(), (QStringList{QStringLiteral("T1|1|60|0|Dinheiro"), QStringLiteral("T2|1|80|0|Dinheiro")}));
    f.edtBarras->setText(QStringLiteral("999999"));
    dialogs.expect(QString::fromUtf8("Código não localizado...")).accept();
    f.edtBarrasExit();
}

TEST_F(JanelasReceber, ACardIsChargedAtTheCounterBeforeAnythingIsWritten)
{
    parcela(QStringLiteral("T1"), 1, 17.50_dec, QDate::currentDate().addDays(5));
    QString modo = QStringLiteral("DO_CONTAS"); // left with "Voltar"
    int cobrancas = 0;
    // Takes the place of the counter window. It reads modo by reference, so the test changes the
    // counter's answer by assigning modo, and cobrancas counts the charges tried.
    // OPERACAO_CONFIRMADA means charged; with DO_CONTAS the cashier has left and nothing may be
    // written.
    TfrmReceberContasAgrupadas::abreFrenteCaixa = [&](const vk::Decimal& valor, QWidget*) {
        ++cobrancas;
        EXPECT_EQ(valor, 17.50_dec);
        return modo;
    };
    TfrmReceberContas f(contexto());
    f.show();
    f.edtForma->setCurrentText(QStringLiteral("Cartao Credito"));
    // Charged through the counter (brand reading on, no TEF here): a charge left there writes nothing.
    ajuste(QStringLiteral("chkRecebe_Tef_Nfce"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("SIM"));
    confirma(f, QStringLiteral("17,50"));
    EXPECT_EQ(cobrancas, 1);
    EXPECT_TRUE(recebidas().isEmpty());
    // Charged, but another workstation holds the instalment: the cashier is told what was charged for what.
    modo = QStringLiteral("OPERACAO_CONFIRMADA");
    {
        auto outra = connect(receberPath);
        // The update is left uncommitted on a connection of its own, which holds the row against
        // the window under test. The charge has gone through by then, so the second message names
        // the amount and the instalment, and the instalment must stay open.
        vk::db::Transaction tr(*outra);
        vk::db::Query q(*outra, QStringLiteral("UPDATE CONTASARECEBER SET OBS_TIT = 'X'"), {}, &tr);
        q.ExecSQL();
        confirma(f, QStringLiteral("17,50"), [&] {
            dialogs.expect(QStringLiteral("Parcela em uso em outro terminal")).accept();
            dialogs.expect(QStringLiteral("R$ 17,50 foi cobrado no cartão, mas o recebimento de T1 / 1 não foi gravado")).accept();
        });
        // Frees the instalment; the next attempt charges again, for the third time, and is kept.
        tr.rollback();
    }
    EXPECT_TRUE(recebidas().isEmpty());
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("T1|1|17.5")});
    confirma(f, QStringLiteral("17,50"));
    EXPECT_EQ(cobrancas, 3);
    EXPECT_EQ(recebidas(), QStringList{QStringLiteral("T1|1|17.5|0|Cartao Credito")});
    // With the brand reading off and no TEF, a card is received at once.
    ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("NAO"));
    parcela(QStringLiteral("T2"), 1, 10.00_dec, QDate::currentDate().addDays(5));
    // T2 was added after the window opened, so the customer is picked again to load it.
    f.edtClienteClick();
    f.edtForma->setCurrentText(QStringLiteral("Cartao Debito"));
    confirma(f, QStringLiteral("10,00"));
    EXPECT_EQ(cobrancas, 3);
    EXPECT_EQ(recebidas().size(), 2);
}

TEST_F(JanelasReceber, TheGroupedReceiptHoldsTheCustomerAgainstASecondWorkstation)
{
    const QDate hoje = QDate::currentDate();
    // The due dates fix the row order: A, B, C, then the cheque, so rows 0 to 2 are the ordinary
    // titles.
    parcela(QStringLiteral("A"), 1, 100.00_dec, hoje.addDays(1));
    parcela(QStringLiteral("B"), 1, 50.00_dec, hoje.addDays(2));
    parcela(QStringLiteral("C"), 1, 50.00_dec, hoje.addDays(3));
    parcela(QStringLiteral("CHQ"), 1, 30.00_dec, hoje.addDays(4), QStringLiteral("CHEQUE"));
    // The second workstation is a data module of its own on the same database. ctx2 is a copy of
    // the context with that one member replaced; it holds a plain pointer, so receber2 must
    // outlive the windows opened with it.
    auto receber2 = std::make_unique<TdtmReceber>(*pathIB);
    Contexto ctx2 = contexto();
    ctx2.receber = receber2.get();
    {
        TfrmReceberContasAgrupadas_V2 a(contexto(), QStringLiteral("PAGAR"));
        a.show();
        ASSERT_TRUE(a.seguro());
        {
            dialogs.expect(QStringLiteral("Cliente selecionado em outro terminal")).accept();
            // The refusal comes while b is built or shown, so it is queued ahead. b still opens,
            // but without holding the customer, and marking a row meets the same refusal.
            TfrmReceberContasAgrupadas_V2 b(ctx2, QStringLiteral("AGRUPAR"));
            b.show();
            EXPECT_FALSE(b.seguro());
            dialogs.expect(QStringLiteral("Cliente selecionado em outro terminal")).accept();
            b.marca(0);
        }
        // Nothing marked: refused before any card is charged.
        a.edtPago->setText(QStringLiteral("10,00"));
        dialogs.expect(QStringLiteral("Nenhuma parcela marcada.")).accept();
        a.btnConfirmaReceberClick();
        for (int i = 0; i < 3; ++i) a.marca(i);
        EXPECT_EQ(a.edtPago->text(), QStringLiteral("200,00"));
        a.edtPago->setText(QStringLiteral("170,00"));
        a.edtPagoExit();
        EXPECT_EQ(a.edtDesconto->text(), QStringLiteral("30,00")); // what is not paid is a discount by default
        // With the discount taken back to zero, the same 30,00 turns into a remainder: 200 - 170 -
        // 0. That is also why the debt declaration is offered.
        a.edtDesconto->setText(QStringLiteral("0,00"));
        a.edtDescontoExit();
        EXPECT_EQ(a.edtRestante->text(), QStringLiteral("30,00"));
        dialogs.expect(QStringLiteral("Confirma recebimento de títulos ?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QStringLiteral("Imprimir recibo ?")).click(QStringLiteral("Cancela"));
        dialogs.expect(QString::fromUtf8("Imprimir declaração de dívida ?")).click(QStringLiteral("Cancela"));
        a.btnConfirmaReceberClick();
        // The 170 is spent in row order: 100 settles A, 50 settles B and the last 20 goes to C,
        // whose other 30 stays open. The unmarked cheque is not touched.
        EXPECT_EQ(abertas(), (QStringList{QStringLiteral("C|1|30"), QStringLiteral("CHQ|1|30")}));
        EXPECT_EQ(recebidas(), (QStringList{QStringLiteral("A|1|100|0|Dinheiro"), QStringLiteral("B|1|50|0|Dinheiro"),
                                            QStringLiteral("C|1|20|0|Dinheiro")}));
        EXPECT_TRUE(a.seguro()); // selected again after the receipt
    }
    // Moving to another customer lets the first one go at once.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (60, 'ANA')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    {
        TfrmReceberContasAgrupadas_V2 a(contexto(), QStringLiteral("PAGAR"));
        a.show();
        ASSERT_TRUE(vk::receber::selecionaCliente(a.edtCliente, 50));
        a.edtClienteClick();
        ASSERT_TRUE(a.seguro());
        ASSERT_TRUE(vk::receber::selecionaCliente(a.edtCliente, 60));
        a.edtClienteClick();
        // The first window is still open, now on customer 60, so taking customer 50 from the
        // second connection shows that the hold moved with the selection. It is released at once
        // to leave him free for the window below.
        receber2->dtmConectBanco(true);
        EXPECT_TRUE(vk::receber::seguraCliente(*receber2, 50));
        vk::receber::liberaCliente(*receber2);
    }
    // Closed: the second workstation takes the customer, and never groups a cheque.
    TfrmReceberContasAgrupadas_V2 b(ctx2, QStringLiteral("AGRUPAR"));
    b.show();
    ASSERT_TRUE(vk::receber::selecionaCliente(b.edtCliente, 50));
    b.edtClienteClick();
    EXPECT_TRUE(b.seguro());
    dialogs.expect(QString::fromUtf8("Cheques não podem ser agrupados.")).accept();
    // Row 1 is the cheque: A and B are settled, which leaves C and the cheque. Marking all passes
    // over it without a message, so the total is C's 30,00 alone.
    b.marca(1);
    b.btnMarcaTodosClick();
    EXPECT_EQ(b.EDTVLRTIT->text(), QStringLiteral("30,00"));
    b.edtParcelas->setText(QStringLiteral("3"));
    dialogs.expect(QStringLiteral("Os títulos agrupados serão eliminados")).accept();
    dialogs.expect(QStringLiteral("Confirma agrupamento de títulos ?")).click(QStringLiteral("Confirma"));
    b.btnconfirmaAgruparClick();
    // The new instalments, 30 / 3 = 10 each, carry no TIPO_OP, while parcela writes CF by default,
    // so the filter picks out the new ones and leaves the cheque aside.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, VLR_SALDO FROM CONTASARECEBER WHERE TIPO_OP IS NULL OR TIPO_OP = '' ORDER BY 1")),
              (QStringList{QStringLiteral("1|10"), QStringLiteral("2|10"), QStringLiteral("3|10")}));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE TIPO_OP = 'CHEQUE'")).toInt(), 1);
}

TEST_F(JanelasReceber, TheTitleIsEditedFromTheReceiptWindowAndAReceiptReversed)
{
    parcela(QStringLiteral("T1"), 1, 60.00_dec, QDate(2026, 2, 28));
    parcela(QStringLiteral("T1"), 2, 40.00_dec, QDate(2026, 3, 31));
    TfrmReceberContas f(contexto());
    f.show();
    // inspect runs while the dialog is open. The cast holds because the title editing window is
    // the next dialog to open. The confirmation is queued from inside, as it is raised by the
    // window's own button, and respond hands back the result already set on the dialog.
    dialogs.inspect([&](QDialog& d) {
        auto& t = static_cast<TfrmGerarTitulosAlteracao&>(d);
        EXPECT_EQ(t.edtVTit->text(), QStringLiteral("200,00"));
        t.edtVTit->setText(QStringLiteral("100,00"));
        // The months are counted from the issue date of 31 January: the first instalment falls on
        // 28 February, the last day of that month, and the second is back on 31 March. 100 / 2
        // gives 50 each.
        t.edtEmis->setDate(QDate(2026, 1, 31));
        t.edtPar->setText(QStringLiteral("2"));
        t.btnGeraParcelasClick();
        dialogs.expect(QString::fromUtf8("Confirma alteração títulos ?")).click(QStringLiteral("Confirma"));
        t.SpeedButton2Click();
    }).respond([](QDialog& d) { return d.result(); });
    f.btnAlteraParcela2Click();
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, VLR_SALDO, DATA_VEN FROM CONTASARECEBER ORDER BY 1")),
              (QStringList{QStringLiteral("1|50|28/02/2026"), QStringLiteral("2|50|31/03/2026")}));
    ASSERT_EQ(f.parcelas().size(), 2);
    f.escolheParcela(0);
    confirma(f, QStringLiteral("50,00"));
    // The due date and observation of one instalment, by its key.
    f.escolheParcela(0);
    dialogs.inspect([&](QDialog& d) {
        d.findChild<QDateEdit*>(QStringLiteral("edtEmis"))->setDate(QDate(2026, 4, 15));
        d.findChild<QLineEdit*>(QStringLiteral("edtObs"))->setText(QStringLiteral("combinado"));
    }).accept();
    f.btnAlteraParcela1Click();
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, DATA_VEN, OBS_TIT FROM CONTASARECEBER ORDER BY 1")),
              QStringList{QStringLiteral("2|15/04/2026|combinado")});
    // A title with a received instalment is not rewritten.
    dialogs.expect(QStringLiteral("Título com parcelas ja baixadas.")).accept();
    f.btnAlteraParcela2Click();

    TfrmReceber_Estorno_Recebimento e(contexto());
    e.show();
    ASSERT_EQ(e.recebidas().size(), 1);
    dialogs.expect(QStringLiteral("Confirma estorno de recebimento ?")).click(QStringLiteral("Cancela"));
    e.btnEstornoClick();
    EXPECT_EQ(recebidas().size(), 1);
    dialogs.expect(QStringLiteral("Confirma estorno de recebimento ?")).click(QStringLiteral("Confirma"));
    e.btnEstornoClick();
    EXPECT_TRUE(recebidas().isEmpty());
    EXPECT_TRUE(e.recebidas().isEmpty());
    EXPECT_EQ(abertas(), (QStringList{QStringLiteral("T1|1|50"), QStringLiteral("T1|2|50")}));
}

TEST_F(JanelasReceber, TheEarlyPaymentDiscountAndTheFinesOnMarking)
{
    const QDate hoje = QDate::currentDate();
    parcela(QStringLiteral("T1"), 1, 100.00_dec, hoje.addDays(10));
    parcela(QStringLiteral("T2"), 1, 100.00_dec, hoje.addDays(-1));
    TfrmReceberContas f(contexto());
    f.show();
    f.escolheParcela(0); // T2, one day late: no early discount
    dialogs.expect(QString::fromUtf8("Desconto não permitido")).accept();
    f.btnCalculoDescClick();
    f.escolheParcela(1);
    f.btnCalculoDescClick();
    ASSERT_TRUE(f.PanDesc->isVisible());
    f.edtDesconto->setText(QStringLiteral("0,5"));
    f.PanDesc->findChild<QToolButton*>(QStringLiteral("btnConfirmaDesc"))->click();
    EXPECT_EQ(f.edtDesc->text(), QStringLiteral("5,00")); // 0,5 % a day over the 10 days left
    EXPECT_EQ(f.edtPago->text(), QStringLiteral("95,00"));
    f.edtPagoExit(); // leaves the early discount alone
    EXPECT_EQ(f.edtDesc->text(), QStringLiteral("5,00"));
    // Not done through confirma, which would type the paid amount anew; here the 95,00 set by the
    // discount has to reach the receipt as it stands.
    dialogs.expect(QStringLiteral("Confirma receber conta ?")).click(QStringLiteral("Confirma"));
    f.btnConfirmaClick();
    EXPECT_EQ(recebidas(), QStringList{QStringLiteral("T1|1|95|5|Dinheiro")});
    // The next receipt starts without it: its amounts follow what is typed.
    f.edtPago->setText(QStringLiteral("60,00"));
    // T2 is the one left, at 100, so 60 paid leaves 40. This window puts the unpaid part in the
    // remainder, where the grouped one first takes it as a discount.
    f.edtPagoExit();
    EXPECT_EQ(f.edtRest->text(), QStringLiteral("40,00"));

    // A fine of 2 % on marking a late instalment, taken off again when it is unmarked.
    ajuste(QStringLiteral("chkMulta"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtMulta"), QStringLiteral("2"));
    // The 60,00 above was typed and not confirmed, so T2 is still open at 100,00 and is the sole
    // row: 100 + 2 % = 102,00.
    TfrmReceberContasAgrupadas_V2 g(contexto(), QStringLiteral("PAGAR"));
    g.show();
    g.marca(0);
    EXPECT_EQ(g.edtPago->text(), QStringLiteral("102,00"));
    EXPECT_TRUE(g.lblMulta->text().contains(QStringLiteral("R$ 2,00")));
    g.marca(0);
    EXPECT_EQ(g.edtPago->text(), QStringLiteral("0,00"));
    g.btnMarcaTodosClick();
    EXPECT_EQ(g.edtPago->text(), QStringLiteral("102,00"));
    g.btnDesmarcaTodosClick();
    EXPECT_TRUE(g.lblMulta->text().isEmpty());
}

TEST_F(JanelasReceber, TheStampReachesItsPortByteForByteAndSolicitarTakesAnLptNumberOnly)
{
    vk::test::TerminalImpressora terminal;
    ASSERT_TRUE(terminal.ok());
    const QString pasta = QDir(folder()).filePath(QStringLiteral("programa"));
    QDir().mkpath(pasta);
    // A terminal takes the place of the printer, and this configuration maps LPT3 to it. The file
    // is closed before the program folder is set, so its text is on disk when the port is looked
    // up.
    QFile conf(QDir(pasta).filePath(QStringLiteral("vorlen.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[portas]\nLPT3=" + terminal.escravo.toLocal8Bit() + "\n");
    conf.close();
    vk::os::setProgramFolder(pasta);
    ajuste(QStringLiteral("chkAutenticaCarne"), QStringLiteral("SIM"));
    // With SOLICITAR the port number is asked for instead of taken from the setting; the 3 entered
    // below leads to LPT3 and so to the terminal.
    ajuste(QStringLiteral("edtportaAut_Carne"), QStringLiteral("SOLICITAR"));
    QWidget janela;
    dialogs.expect(QStringLiteral("Autenticar documento ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("porta de saída = LPT")).inspect([](QDialog& d) { d.findChild<QSpinBox*>()->setValue(3); }).accept();
    dialogs.expect(QStringLiteral("Autenticar novamente ?")).click(QStringLiteral("Cancela"));
    vk::receber::autentica(contexto(), &janela, QStringLiteral("15/12/2026"), 1.5_dec, 101.5_dec);
    // The program folder is global to the process, so it is cleared before the check and before
    // other tests run.
    vk::os::setProgramFolder({});
    // The whole output is compared, control bytes included. Between them come 20 spaces and the
    // date, then the two amounts with a point and two decimals, 1.5 as 1.50, unlike the comma used
    // on screen.
    EXPECT_EQ(terminal.lido(), QByteArray("\x0f\x1b\x32") + QByteArray(20, ' ') + "15/12/2026  1.50  101.50\r\n" + QByteArray("\x12\x1b\x32"));
    // The number asked is 1 to 9: nothing else can name a port.
    QSpinBox* numero = nullptr;
    dialogs.expect(QStringLiteral("Autenticar documento ?")).click(QStringLiteral("Confirma"));
    dialogs.inspect([&](QDialog& d) {
        numero = d.findChild<QSpinBox*>();
        EXPECT_EQ(numero->minimum(), 1);
        EXPECT_EQ(numero->maximum(), 9);
    }).reject();
    vk::receber::autentica(contexto(), &janela, QStringLiteral("15/12/2026"), 0_dec, 1_dec);
}

// The grouped receipt's built-in receipt (layout 5 of the receivables settings), the list of the
// marked instalments on a page printer, the customer's credits and the grid kept per workstation.
TEST_F(JanelasReceber, TheBuiltInGroupedReceiptTheMarkedListTheCreditsAndTheGridOfEachWorkstation)
{
    const QDate hoje = QDate::currentDate();
    // B goes in first, but A is due first and also comes first by title, so neither the list nor
    // the receipt can pass by following the order of insertion.
    parcela(QStringLiteral("B"), 1, 50.00_dec, hoje.addDays(2));
    parcela(QStringLiteral("A"), 2, 1234.50_dec, hoje.addDays(1));
    rec(QStringLiteral("INSERT INTO CONFIG (TIPO_REC) VALUES ('5')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmRdp rdp;
    // frmRdp is a global pointer, aimed at a local object during this test so that the receipt's
    // text can be read from it. The former value is kept and put back at the end.
    TfrmRdp* rdpAntes = frmRdp;
    frmRdp = &rdp;
    TLibFiscal front(contexto(), QStringList{});
    front.CBImpressoras = {QStringLiteral("Balcao")};
    front.impressoraAtual = 0;
    front.arquivoImpressao = folder() + QStringLiteral("/lista.pdf");
    TfrmPrintNFC_E impressora(contexto(), front);
    {
        TfrmReceberContasAgrupadas_V2 a(contexto(), QStringLiteral("PAGAR"));
        a.show();
        ASSERT_TRUE(a.seguro());
        a.marca(0);
        a.marca(1);
        // The list of the marked instalments: balance and running sum, the customer's total.
        dialogs.expect(QString::fromUtf8("Imprimir relação de contas ?")).click(QStringLiteral("Confirma"));
        dialogs.accept(); // the print dialog
        a.btnPrintcontasClick();
        // Collects the text items in page order, leaving out other kinds of item, so that
        // neighbours on a printed row are neighbours in the list.
        QStringList textos;
        for (const auto& p : front.ultimoDocumento().pages)
            for (const auto& i : p.items)
                if (const auto* t = std::get_if<vk::report::TextItem>(&i)) textos << t->text;
        const QString venc1 = hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")), venc2 = hoje.addDays(2).toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(textos.mid(0, 1), QStringList{QStringLiteral("Lista de contas do cliente")});
        EXPECT_TRUE(textos.contains(QStringLiteral("Cliente: 50-JOSE DA SILVA")));
        // Each row is four texts: due date, title, balance and running sum. The sum begins at
        // 1.234,50 and reaches 1.284,50 with B's 50,00. The index is checked first because mid
        // needs a valid start.
        const qsizetype i = textos.indexOf(venc1);
        ASSERT_GE(i, 0) << textos.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(textos.mid(i, 8), (QStringList{venc1, QStringLiteral("A"), QStringLiteral("1.234,50"), QStringLiteral("1.234,50"), venc2,
                                                 QStringLiteral("B"), QStringLiteral("50,00"), QStringLiteral("1.284,50")}));
        EXPECT_TRUE(textos.contains(QStringLiteral("Total do Cliente: 50-JOSE DA SILVA")));
        EXPECT_TRUE(textos.contains(QStringLiteral("R$ 1.284,50")));

        // The customer's credits in the search window.
        QString busca;
        dialogs.inspect([&](QDialog& d) {
            busca = d.objectName();
            for (const QLabel* r : d.findChildren<QLabel*>()) busca += QLatin1Char('|') + r->text();
        }).reject();
        a.btnVerCreditoClick();
        EXPECT_TRUE(busca.contains(QString::fromUtf8("crédito de clientes"), Qt::CaseInsensitive)) << busca.toStdString();

        // The receipt of layout 5, lines worked out by hand (80 columns).
        a.edtPago->setText(QStringLiteral("1.284,50"));
        a.edtPagoExit();
        a.edtHis->setText(QStringLiteral("PAGO NO CAIXA"));
        dialogs.expect(QStringLiteral("Confirma recebimento de títulos ?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QStringLiteral("Imprimir recibo ?")).click(QStringLiteral("Confirma"));
        QStringList l;
        // The printer text is read while the receipt's dialog is open. Spaces at the line ends are
        // cut, so the expected lines below need no padding to the full width.
        dialogs.inspect([&](QDialog&) {
            for (QString s : QString::fromLatin1(rdp.textoImpressora(false)).split(QStringLiteral("\r\n"))) {
                while (s.endsWith(QLatin1Char(' '))) s.chop(1);
                l << s;
            }
        }).reject();
        a.btnConfirmaReceberClick();
        // l[25] is the last line read below, so a shorter text has to stop the test here.
        ASSERT_GT(l.size(), 25) << l.join(QLatin1Char('\n')).toStdString();
        // em starts a text at a column counted from 1: column 10 means nine spaces before it. ate
        // ends a text at a column: R$ 1.284,50 has 11 characters, so column 75 means 64 spaces
        // before it.
        const auto em = [](int coluna, const QString& t) { return QString(coluna - 1, QLatin1Char(' ')) + t; };
        const auto ate = [](int coluna, const QString& t) { return QString(coluna - t.size(), QLatin1Char(' ')) + t; };
        EXPECT_EQ(l[3], em(10, QStringLiteral(" Empresa:  Loja Teste")));
        EXPECT_EQ(l[6], em(10, QStringLiteral("   CNPJ:   12.345.678/0001-90")).leftJustified(44) + QStringLiteral("IE:"));
        EXPECT_EQ(l[8], QString(80, QLatin1Char('-')));
        EXPECT_EQ(l[9], em(36, QStringLiteral("R E C I B O")));
        EXPECT_EQ(l[10], em(38, QString(12, QLatin1Char('-'))));
        EXPECT_EQ(l[11], ate(75, QStringLiteral("R$ 1.284,50")));
        EXPECT_EQ(l[12], em(10, QStringLiteral("Recebi(emos) de JOSE DA SILVA")));
        EXPECT_TRUE(l[13].startsWith(em(5, QStringLiteral("a quantia de ")))) << l[13].toStdString();
        EXPECT_EQ(l[15], em(5, QStringLiteral("proveniente ao pagamento de, PAGO NO CAIXA")));
        // The parts before the amount fill 49 columns: 29 for the title, then 20 for number and
        // due date. ate(65 - 49) therefore makes the amount end at column 65, in the heading and
        // in the rows.
        EXPECT_EQ(l[17], em(10, QStringLiteral("Titulo")).leftJustified(29) + QStringLiteral("Parcela   Vencimento") + ate(65 - 49, QStringLiteral("Valor Pago")));
        EXPECT_EQ(l[18], em(10, QString(62, QLatin1Char('-'))));
        // By title: A before B, each with its balance.
        EXPECT_EQ(l[19], em(10, QStringLiteral("A")).leftJustified(29) + QStringLiteral("2").leftJustified(10) + venc1 + ate(65 - 49, QStringLiteral("R$ 1.234,50")));
        EXPECT_EQ(l[20], em(10, QStringLiteral("B")).leftJustified(29) + QStringLiteral("1").leftJustified(10) + venc2 + ate(65 - 49, QStringLiteral("R$ 50,00")));
        EXPECT_EQ(l[24], em(10, QString(60, QLatin1Char('-'))));
        EXPECT_EQ(l[25], em(10, QStringLiteral("Loja Teste")));
        EXPECT_TRUE(abertas().isEmpty());

        // This workstation's grid: a column moved and widened.
        a.GridParcelas->setColumnWidth(1, 222);
        // Column 1 now stands first on screen while its logical number stays 1. accept closes the
        // window, and the layout must be stored by then.
        a.GridParcelas->horizontalHeader()->moveSection(1, 0);
        a.accept();
    }
    // Opens a fresh window and reports the width of logical column 1 and the logical number of the
    // column shown first. After the move those are 222 and 1; in the default order the second is
    // 0.
    const auto abre = [&](int* largura, int* primeira) {
        TfrmReceberContasAgrupadas_V2 b(contexto(), QStringLiteral("PAGAR"));
        b.show();
        *largura = b.GridParcelas->columnWidth(1);
        *primeira = b.GridParcelas->horizontalHeader()->logicalIndex(0);
    };
    int largura = 0, primeira = -1;
    abre(&largura, &primeira);
    EXPECT_EQ(largura, 222);
    EXPECT_EQ(primeira, 1);
    // Another workstation keeps its own.
    const QByteArray serial = qgetenv("VORLEN_VOLUME_SERIAL");
    // The layout is kept per volume serial, so another serial in the environment plays a second
    // workstation, which must not see the moved and widened column.
    qputenv("VORLEN_VOLUME_SERIAL", "0BADCAFE");
    abre(&largura, &primeira);
    EXPECT_NE(largura, 222);
    EXPECT_EQ(primeira, 0);
    // qgetenv gives an empty value for an unset variable, so in that case the variable is removed
    // again. Later tests in the same process must find the serial as it was.
    if (serial.isEmpty()) qunsetenv("VORLEN_VOLUME_SERIAL");
    else qputenv("VORLEN_VOLUME_SERIAL", serial);
    frmRdp = rdpAntes;
}

// The credits grid over the instalments, and back.
TEST_F(JanelasReceber, TheCreditsGridTogglesOverTheInstalments)
{
    parcela(QStringLiteral("T1"), 1, 110.00_dec, QDate::currentDate().addDays(10));
    {
        vk::test::DadosDoTeste dados{receber.get()};
        // The later credit goes in first, so the rows below show that the grid is sorted by date:
        // 5 January before 1 February.
        receber->INSERT_CREDITOS(50, QStringLiteral("DEVOLUCAO"), 17.50_dec, QDate(2026, 2, 1));
        receber->INSERT_CREDITOS(50, QStringLiteral("TROCO"), 30.00_dec, QDate(2026, 1, 5));
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmReceberContas f(contexto());
    f.show();
    ASSERT_FALSE(f.gridCreditos->isVisible());
    f.btnVerCreditoClick();
    EXPECT_TRUE(f.gridCreditos->isVisible());
    EXPECT_FALSE(f.pnlConfirma->isVisible());
    EXPECT_EQ(f.gridCreditos->geometry(), f.gridParcelas->geometry());
    // Checked with ASSERT, as item gives a null pointer for a row that does not exist.
    ASSERT_EQ(f.gridCreditos->rowCount(), 2);
    QStringList linhas;
    for (int r = 0; r < 2; ++r) {
        QStringList c;
        for (int k = 0; k < 3; ++k) c << f.gridCreditos->item(r, k)->text();
        linhas << c.join(QLatin1Char('|'));
    }
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("05/01/2026|30,00|TROCO"), QStringLiteral("01/02/2026|17,50|DEVOLUCAO")}));
    f.btnVerCreditoClick();
    EXPECT_FALSE(f.gridCreditos->isVisible());
    EXPECT_TRUE(f.pnlConfirma->isVisible());
}

} // namespace
