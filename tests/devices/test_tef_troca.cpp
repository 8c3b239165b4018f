// The TEF exchange files and the card-payment cycle against the fake TEF manager: identifiers,
// amounts, acknowledgements, answers of other requests, split payments, the web kinds' fields
// and time-out.
#include "TefTeste.h"

#include <QDir>
#include <QRadioButton>
#include <QSpinBox>

using namespace vk::tef;
using namespace vk::literals;

namespace {

// Adds raw access to the exchange files and a fixed moment for the payments, so tests can place an
// answer by hand or run a whole cycle against the scripted manager.
class TrocaTefTeste : public vk::test::TefTeste {
protected:
    // A file that cannot be opened reads as an empty string, so the caller cannot tell a missing
    // file from an empty one.
    QString le(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Creates the folder first and truncates, so each round of a table leaves only its own lines
    // in the answer file.
    void grava(const QString& caminho, const QString& texto)
    {
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto.toLatin1());
    }
    QDateTime agora() const { return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)); }
};

// The file rules on their own: identifiers, the request landing whole, what matches, counts.
TEST_F(TrocaTefTeste, IdentifiersMatchingAndCountsFollowTheFileRules)
{
    // Two requests in one second never share an identifier.
    EXPECT_EQ(TrocaTef::MontaIdentificador(), QStringLiteral("093000"));
    EXPECT_EQ(TrocaTef::MontaIdentificador(), QStringLiteral("093001"));

    TrocaTef t;
    // This exchange is used without ligaTef or a manager, which is why the test creates the
    // request and answer folders itself.
    t.pastas = PastasTef::doTipo(QLatin1String(kSitef));
    QDir().mkpath(vk::os::localPath(t.pastas.requisicao));
    QDir().mkpath(vk::os::localPath(t.pastas.resposta));
    ASSERT_TRUE(t.CriarArquivo(QStringLiteral("INTPOS.001"), QStringLiteral("000-000 = ATV\r\n001-000 = 093000\r\n999-999 = 0")));
    // Once the call returns, nothing may be left under that name in the root folder; the complete
    // request is expected at the path the manager reads.
    EXPECT_FALSE(QFile::exists(vk::os::localPath(t.pastas.raiz + QStringLiteral("INTPOS.001"))));
    // The text was passed without a final line break, and the file must have one after the 999-999
    // line.
    EXPECT_EQ(le(t.requisicao001()), QStringLiteral("000-000 = ATV\r\n001-000 = 093000\r\n999-999 = 0\r\n"));

    // Answers match by number; an identifier that is not a number, or none, never matches.
    const struct {
        const char* linha;
        bool casa;
    } respostas[] = {{"001-000 = 93000", true}, {"001-000 = 093000", true}, {"001-000 = 93001", false},
                     {"001-000 = 09300A", false}, {"002-000 = 093000", false}};
    for (const auto& c : respostas) {
        grava(t.resposta001(), QStringLiteral("000-000 = CRT\r\n") + QLatin1String(c.linha) + QStringLiteral("\r\n"));
        // The function returns false for a match, hence the negation. 93000 matches 093000 because
        // the leading zero has no numeric weight, while the last row has the right digits under
        // the wrong field.
        EXPECT_EQ(!t.IntPos_001_Igual_Enviado(QStringLiteral("093000")), c.casa) << c.linha;
    }
    // An acknowledgement must carry the identifier exactly as sent.
    grava(t.respostaSts(), QStringLiteral("001-000 = 93000\r\n"));
    // Here 1 means no match and 0 a match. The same 93000 that was accepted in an answer is
    // refused in an acknowledgement, because the text is compared and not the number.
    EXPECT_EQ(t.IntPos_STS_Igual_Enviado(QStringLiteral("093000")), 1);
    grava(t.respostaSts(), QStringLiteral("001-000 = 093000\r\n"));
    EXPECT_EQ(t.IntPos_STS_Igual_Enviado(QStringLiteral("093000")), 0);

    // A receipt count that is missing, zero or not a number means nothing to print.
    const struct {
        const char* linha;
        bool semCupom;
    } contagens[] = {{"", true}, {"028-000 = 0", true}, {"028-000 = 2x", true}, {"028-000 = 3", false}};
    for (const auto& c : contagens) {
        grava(t.resposta001(), QStringLiteral("001-000 = 1\r\n") + QLatin1String(c.linha) + QStringLiteral("\r\n"));
        // The count is asked from the collected data, so the rewritten file has to be collected
        // again in each round.
        t.Coletar_Todos_os_dados_do_INTPOS001();
        EXPECT_EQ(t.Tem_Cupom_para_Imprimir_28(), c.semCupom) << c.linha;
    }
    // The answer's clear copy INTPOS.TXT is not written.
    EXPECT_FALSE(QFile::exists(vk::os::localPath(t.pastas.trabalho + QStringLiteral("INTPOS.TXT"))));

    // Cents are written without padding, so 0.05 gives "5" and not "005". For 1.005 the product is
    // 100.5 and rounds up to 101; the decimal literal matters, since a binary double holds
    // slightly less than 1.005 and would lead to 100.
    EXPECT_EQ(centavos(12.34_dec), QStringLiteral("1234"));
    EXPECT_EQ(centavos(0.05_dec), QStringLiteral("5"));
    EXPECT_EQ(centavos(vk::Decimal()), QStringLiteral("0"));
    EXPECT_EQ(centavos(1.005_dec), QStringLiteral("101"));
    // The reverse direction takes a string of cents: the last two digits become the decimals and
    // the thousands get a point.
    EXPECT_EQ(valorEmReais(QStringLiteral("123456")), QStringLiteral("1.234,56"));
}

TEST_F(TrocaTefTeste, ACardSaleSendsWholeCentsAndSkipsAnAnswerOfAnotherRequest)
{
    ligaTef({QLatin1String(kSitef)});
    // Set with punctuation, but expected in field 565-008 as digits only, after "1=".
    sitef().CnpjLoja = QStringLiteral("12.345.678/0001-95");
    // One script line serves one CRT, in order. The second first delivers an answer with a foreign
    // identifier, so that payment succeeds only if the exchange passes over it and keeps waiting.
    auto& g = iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("CRT aprova linhas=0\n"
                                                                       "CRT aprova linhas=0 outro_id resposta=2000\n"
                                                                       "CRT aprova linhas=0\n"));
    // Each text is checked twice: in the answer collected after the payment, and later in the
    // request the manager recorded.
    const std::pair<vk::Decimal, const char*> valores[] = {{12.34_dec, "1234"}, {0.05_dec, "5"}, {vk::Decimal(), "0"}};
    for (const auto& [valor, enviado] : valores) {
        EXPECT_EQ(sitef().RealizaTransacaoCRT(QStringLiteral("123"), QStringLiteral("CRT"), agora(), QStringLiteral("EXTERNO"), {},
                                              valor, 0, 0, QStringLiteral("sitef"), QString()),
                  0);
        // The answer is the request's own, even after one of another identifier came first.
        EXPECT_EQ(sitef().Coleta_Valor_Da_Transacao(QStringLiteral("003"), QStringLiteral("000")), QLatin1String(enviado));
        // The request must be gone when the payment returns, or it would still lie there when the
        // next one is written.
        EXPECT_FALSE(QFile::exists(sitef().troca().requisicao001()));
    }
    const auto pedidos = g.pedidos();
    // Asserted because the loop below indexes three requests.
    ASSERT_EQ(pedidos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pedidos[i].value(QStringLiteral("003-000")), QLatin1String(valores[i].second));
        EXPECT_EQ(pedidos[i].value(QStringLiteral("002-000")), QStringLiteral("123"));
        EXPECT_EQ(pedidos[i].value(QStringLiteral("565-008")), QStringLiteral("1=12345678000195;2=11222333000181"));
        // The payment type field, which the Mercado Pago test expects, must be absent from these
        // requests.
        EXPECT_FALSE(pedidos[i].contains(QStringLiteral("800-001")));
    }
    // An approval leaves its copy and the receipt marker until it is confirmed or undone.
    EXPECT_EQ(arquivosDoPagamento(QLatin1String(kSitef)),
              (QStringList{QStringLiteral("INTPOS.001"), QStringLiteral("INTPOS.001"), QStringLiteral("TesteCupom.vkq")}));
    EXPECT_EQ(sitef().Coleta_Valores_TEF(QStringLiteral("BAND"), 1), QStringLiteral("02"));
    // Positions count from 1, and one without a value gives an empty string.
    EXPECT_EQ(sitef().Coleta_Valores_TEF(QStringLiteral("BAND"), 4), QString());
    EXPECT_EQ(sitef().Coleta_Valores_TEF(QStringLiteral("CNPJ"), 1), QStringLiteral("01027058000191"));

    // Without receipt lines the confirmation sends nothing and only removes the answer.
    EXPECT_EQ(sitef().ConfirmaTransacao(QLatin1String(kSitef)), 0);
    // The three payments had left exactly three requests, so the ATV belongs to the confirmation.
    // No CNF follows it, as the answers had linhas=0.
    EXPECT_EQ(g.tipos(), (QStringList{"CRT", "CRT", "CRT", "ATV"}));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(kSitef)).join(' ').toStdString();

    // A cheque consultation is not a request the managers take: refused, nothing handed over.
    dialogs.expect(QStringLiteral("Modalidade de TEF não atendida: CHQ")).accept();
    EXPECT_EQ(sitef().RealizaTransacaoCRT(QStringLiteral("123"), QStringLiteral("CHQ"), agora(), QStringLiteral("EXTERNO"), {},
                                          10, 0, 0, QLatin1String(kSitef), QString()),
              1);
    // Still the four requests counted before, so the refusal happened ahead of any contact with
    // the manager, not even an ATV.
    EXPECT_EQ(g.pedidos().size(), 4);
}

TEST_F(TrocaTefTeste, TheAcknowledgementIsAwaitedSevenTriesAndMustBeTheRequests)
{
    ligaTef({QLatin1String(kSitef)});
    iniciaGerenciador(QLatin1String(kSitef), QStringLiteral("ATV so_ack sts=4000\nATV so_ack sts=nunca sts_estranho\n"));
    // Emptied so the list compared below holds the pauses of this check alone.
    esperas.clear();
    // The acknowledgement is due after 4000 ms, which four pauses of 1000 just cover.
    EXPECT_EQ(sitef().VerificaGerenciadorPadrao(QLatin1String(kSitef)), 0);
    // Tries 1 to 4 find nothing; the fifth finds it and reads it after a further pause.
    EXPECT_EQ(esperas, (QList<int>{1000, 1000, 1000, 1000, 1500}));

    // Acknowledgements of another request are ignored until the seventh try.
    dialogs.expect(QString::fromUtf8(kMsgGerenciadorInativo)).accept();
    EXPECT_EQ(sitef().VerificaGerenciadorPadrao(QLatin1String(kSitef)), 1);
}

TEST_F(TrocaTefTeste, ThreeCardsWithTheThirdRefusedUndoTheFirstTwo)
{
    ligaTef({QLatin1String(kSitef)});
    // One line per card: two approvals with receipt lines, then a refusal. The underscore in msg
    // stands for a space, as the dialog text expected below shows.
    auto& g = iniciaGerenciador(QLatin1String(kSitef),
                                QStringLiteral("CRT aprova linhas=2\nCRT aprova linhas=2\nCRT recusa msg=CARTAO_RECUSADO\n"));
    dialogs.expect(QStringLiteral("CARTAO RECUSADO")).accept();
    // One notice per approved card, in the order paid: 10,00 first, then 20,00. The refused 30,00
    // gets none, having nothing to undo.
    dialogs.expect(QStringLiteral("Transação não Efetuada. Favor Reter o Cupom")).expect(QStringLiteral("Valor: 10,00")).accept();
    dialogs.expect(QStringLiteral("Transação não Efetuada. Favor Reter o Cupom")).expect(QStringLiteral("Valor: 20,00")).accept();
    // The types in the semicolon lists pair with the three amounts by position, so the first card
    // pays 10, the second 20 and the third 30. One refusal makes the whole call return 1.
    EXPECT_EQ(sitef().RealizaTransacaoCRT(QStringLiteral("77"), QStringLiteral("CRT;CRT;CRT"), agora(), QStringLiteral("EXTERNO"),
                                          {}, 10, 20, 30, QLatin1String(kSitef), QStringLiteral("CRE;CRE;CRE")),
              1);
    const auto p = g.pedidos();
    // Each NCN is preceded by its own ATV, which puts the undo requests at positions 4 and 6. No
    // CNF appears: the first two cards were still unconfirmed when the third was refused.
    ASSERT_EQ(g.tipos(), (QStringList{"CRT", "CRT", "CRT", "ATV", "NCN", "ATV", "NCN"}));
    EXPECT_EQ(p[0].value(QStringLiteral("003-000")), QStringLiteral("1000"));
    EXPECT_EQ(p[1].value(QStringLiteral("003-000")), QStringLiteral("2000"));
    EXPECT_EQ(p[2].value(QStringLiteral("003-000")), QStringLiteral("3000"));
    // Each card is undone under its own answer's identifier.
    EXPECT_EQ(p[4].value(QStringLiteral("001-000")), p[0].value(QStringLiteral("001-000")));
    EXPECT_EQ(p[6].value(QStringLiteral("001-000")), p[1].value(QStringLiteral("001-000")));
    // The undo repeats the document number of the sale as well as the identifier.
    EXPECT_EQ(p[4].value(QStringLiteral("002-000")), QStringLiteral("77"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(kSitef)).join(' ').toStdString();
}

TEST_F(TrocaTefTeste, MercadoPagoSendsThePaymentTypeAndTheInstalments)
{
    ligaTef({QLatin1String(kMercadoPago)});
    auto& g = iniciaGerenciador(QLatin1String(kMercadoPago), QStringLiteral("* aprova linhas=0\n* aprova linhas=0\n* aprova linhas=0\n"));
    // Amount and document stay the same, so the requests compared at the end can differ only
    // through the payment type and the instalment dialog.
    auto paga = [&](const char* tipo) {
        return sitef().RealizaTransacaoCRT(QStringLiteral("9"), QStringLiteral("CRT"), agora(), QStringLiteral("EXTERNO"), {}, 50, 0, 0,
                                           QLatin1String(kMercadoPago), QLatin1String(tipo));
    };
    EXPECT_EQ(paga("DEB"), 0);
    // Registered after the debit call, which is expected to ask for no instalments. Rejecting the
    // dialog does not cancel the payment: the call still returns 0.
    dialogs.expect(QStringLiteral("Número de parcelas")).reject();
    EXPECT_EQ(paga("CRE"), 0);
    dialogs.expect(QStringLiteral("Número de parcelas"))
        .inspect([](QDialog& d) {
            // The inspection fills the fields before btnOk is clicked, so these are the values the
            // dialog closes with.
            d.findChild<QSpinBox*>(QStringLiteral("edtParMP"))->setValue(3);
            d.findChild<QRadioButton*>(QStringLiteral("rdParComprador"))->setChecked(true);
        })
        .click(QStringLiteral("btnOk"));
    EXPECT_EQ(paga("CRE"), 0);
    const auto p = g.pedidos();
    ASSERT_EQ(p.size(), 3);
    // A debit leaves both instalment fields empty or absent, which value() does not distinguish.
    // The rejected dialog sends 0 with LOJA; three instalments with rdParComprador checked send 3
    // with ADM.
    const QStringList esperado[] = {{"DEB", "", ""}, {"CRE", "0", "LOJA"}, {"CRE", "3", "ADM"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((QStringList{p[i].value("800-001"), p[i].value("800-002"), p[i].value("800-003")}), esperado[i]) << i;
}

TEST_F(TrocaTefTeste, AWebPaymentThatTimedOutIsUndoneWhenItsApprovalComesLate)
{
    ligaTef({QLatin1String(kPos)});
    // The answer is due at 130000 ms, but a debit is polled 240 times at 500 ms, which is 120000
    // ms, so the payment gives up first.
    auto& g = iniciaGerenciador(QLatin1String(kPos), QStringLiteral("CRT aprova resposta=130000 linhas=2 valor=1234\n"));
    dialogs.expect(QString::fromUtf8(kMsgTempoEsgotado)).accept();
    esperas.clear();
    EXPECT_EQ(sitef().RealizaTransacaoCRT(QStringLiteral("55"), QStringLiteral("CRT"), agora(), QStringLiteral("EXTERNO"), {},
                                          12.34_dec, 0, 0, QLatin1String(kPos), QStringLiteral("DEB")),
              1);
    // 240 polls of half a second for a debit, then the card data of a time-out.
    EXPECT_EQ(esperas.count(500), 241);
    // After a time-out the card data is filled with "0" rather than left empty, unlike a position
    // that has no value.
    EXPECT_EQ(sitef().Coleta_Valores_TEF(QStringLiteral("CNPJ"), 1), QStringLiteral("0"));
    // INTPOS.ESG is the only trace of the timed-out payment, and it stays until the late approval
    // has been undone.
    EXPECT_EQ(arquivosDoPagamento(QLatin1String(kPos)), QStringList{QStringLiteral("INTPOS.ESG")});

    // The 120500 ms of polling left at most 9500 ms before the answer was due, so this wait
    // carries the manager past it while no payment is running.
    espera(20000); // the manager approves it after all
    ASSERT_TRUE(QFile::exists(sitef().troca().resposta001()));
    dialogs.expect(QStringLiteral("Transação não Efetuada. Favor Reter o Cupom")).expect(QStringLiteral("Valor: 12,34")).accept();
    // With no new sale, the pending check itself finds the approval, shows the notice with the
    // amount and sends the undo.
    EXPECT_EQ(sitef().Verifica_Transacao_Pendente(QStringLiteral("TODOS")), 0);
    const auto p = g.pedidos();
    // The undo goes out without an ATV before it, unlike the Sitef undo, where each NCN follows
    // one.
    ASSERT_EQ(g.tipos(), (QStringList{"CRT", "NCN"}));
    EXPECT_EQ(p[1].value(QStringLiteral("001-000")), p[0].value(QStringLiteral("001-000")));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kPos)).isEmpty()) << arquivosDoPagamento(QLatin1String(kPos)).join(' ').toStdString();
}

// A PIX payment waits longer; its late approval is undone by the next payment's exchange, which
// then goes on with its own answer.
TEST_F(TrocaTefTeste, ALateApprovalIsUndoneByTheNextExchange)
{
    ligaTef({QLatin1String(kMercadoPago)});
    // PIX polls 500 times at 500 ms, 250000 ms in all, and so misses an answer due at 255000. The
    // second answer takes 20000 ms, long enough for the late one to arrive while the second
    // payment is waiting.
    auto& g = iniciaGerenciador(QLatin1String(kMercadoPago),
                                QStringLiteral("CRT aprova resposta=255000 linhas=1\nCRT aprova resposta=20000 linhas=1\n"));
    dialogs.expect(QString::fromUtf8(kMsgTempoEsgotado)).accept();
    esperas.clear();
    EXPECT_EQ(sitef().RealizaTransacaoCRT(QStringLiteral("60"), QStringLiteral("CRT"), agora(), QStringLiteral("EXTERNO"), {}, 20,
                                          0, 0, QLatin1String(kMercadoPago), QStringLiteral("PIX")),
              1);
    // The 500 polls and one more pause of the same length, as in the debit time-out with its 241.
    EXPECT_EQ(esperas.count(500), 501);
    // The notice carries 20,00, the amount of the earlier payment, although the one in progress is
    // for 21.
    dialogs.expect(QStringLiteral("Transação não Efetuada. Favor Reter o Cupom")).expect(QStringLiteral("Valor: 20,00")).accept();
    EXPECT_EQ(sitef().RealizaTransacaoCRT(QStringLiteral("61"), QStringLiteral("CRT"), agora(), QStringLiteral("EXTERNO"), {}, 21,
                                          0, 0, QLatin1String(kMercadoPago), QStringLiteral("DEB")),
              0);
    const auto p = g.pedidos();
    // The NCN comes after the second CRT, so the undo took place inside the second exchange, which
    // nevertheless returned 0.
    ASSERT_EQ(g.tipos(), (QStringList{"CRT", "CRT", "NCN"}));
    EXPECT_EQ(p[2].value(QStringLiteral("001-000")), p[0].value(QStringLiteral("001-000")));
    // The answer kept at the end is that of document 61; the late approval of 60 must not have
    // replaced it.
    EXPECT_EQ(sitef().Coleta_Valor_Da_Transacao(QStringLiteral("002"), QStringLiteral("000")), QStringLiteral("61"));
    EXPECT_EQ(sitef().Coleta_Valor_Da_Transacao(QStringLiteral("001"), QStringLiteral("000")), p[1].value(QStringLiteral("001-000")));
    // The time-out record must be gone, or a later exchange would still take the first payment for
    // an open one.
    EXPECT_FALSE(QFile::exists(sitef().troca().esgotado()));
}

TEST_F(TrocaTefTeste, TheDialUpManagerSendsOneCardAndConfirmsWithANewIdentifier)
{
    ligaTef({QLatin1String(kPaygo)});
    auto& g = iniciaGerenciador(QLatin1String(kPaygo), QStringLiteral("CRT aprova linhas=3\nADM aprova linhas=0 msg=SEM_COMPROVANTE\n"));
    // This form takes the amount as text already in cents: "1990" reaches field 003-000 unchanged,
    // where the other form converts a decimal.
    EXPECT_EQ(discado().RealizaTransacaoCRT(QStringLiteral("31"), QStringLiteral("1990"), QStringLiteral("CRT"), agora()), 0);
    discado().ConfirmaTransacao();
    // Taken by the manager a moment after; a clerk's next request never comes within that moment.
    vk::test::esperaPedidoTomadoTef(g.raiz);
    // The message from the script is shown even though the ADM request succeeds and has no receipt
    // to print.
    dialogs.expect(QStringLiteral("SEM COMPROVANTE")).accept();
    EXPECT_EQ(discado().RealizaTransacaoCRT(QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("ADM"), agora()), 0);
    discado().ConfirmaTransacao(); // no receipt lines: nothing to confirm
    const auto p = g.pedidos();
    // The sale has receipt lines, so its confirmation sends ATV and then CNF. The ADM answer has
    // linhas=0, so the last ATV is followed by no CNF.
    ASSERT_EQ(g.tipos(), (QStringList{"CRT", "ATV", "CNF", "ADM", "ATV"}));
    EXPECT_EQ(p[0].value(QStringLiteral("003-000")), QStringLiteral("1990"));
    // The confirmation gets a fresh identifier, unlike an undo, which reuses that of the request;
    // the document number 31 is what ties it to the sale.
    EXPECT_NE(p[2].value(QStringLiteral("001-000")), p[0].value(QStringLiteral("001-000")));
    EXPECT_EQ(p[2].value(QStringLiteral("002-000")), QStringLiteral("31"));
    // The ADM call was given "0" as its document, and the field is left out instead of being sent
    // as zero.
    EXPECT_FALSE(p[3].contains(QStringLiteral("002-000")));
    // Both the confirmed sale and the ADM request without a receipt must leave no payment files
    // behind.
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(kPaygo)).isEmpty()) << arquivosDoPagamento(QLatin1String(kPaygo)).join(' ').toStdString();
}

} // namespace
