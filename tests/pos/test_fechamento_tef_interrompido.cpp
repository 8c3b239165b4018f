// A counter killed in the middle of a close whose document is an NFC-e or whose payment is a card
// (TEF): the child (the test program run again) sells and stops itself with SIGKILL at a point of
// the close; the counter then opens again on the same databases, emitter and TEF manager. An
// NFC-e the emitter authorised is a closed receipt, whether or not its answer reached the
// counter, and its sale is stored once; one it did not authorise leaves no sale and gives its
// number back; while the emitter does not say, the sale waits and nothing is decided. A card
// payment and its sale agree after the restart: the sale stored whole and the payment confirmed,
// or no sale and the payment undone.
#include "EmissorNfceTeste.h"
#include "FechamentoTefFixture.h"

#include <platform/db/Query.h>
#include <pos/cashdesk/EstornoVenda.h>
#include <platform/db/TwoPhase.h>
#include <devices/nfce/QrTemporario.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <platform/os/Drives.h>
#include <tests/support/ProcessoFilho.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

void morre(const QString& onde)
{
    std::printf("MORREU %s\n", qPrintable(onde));
    std::fflush(stdout);
    std::raise(SIGKILL);
}

// The stop of the child: "nfce_entregue" once the document was handed to the emitter and its
// answer is awaited, "commit" once the commit of the sale was decided, otherwise the progress
// mark ("4" once a card payment was approved; "8 / " begins storing).
struct ParadaNfce {
    const char* nome;
    const char* ponto;
    const char* roteiro;  // script lines of the emitter, ';' between them
    bool esperaResposta;  // the emitter answers after the child stopped: the restart waits for it
    int estado;           // the document's state after the restart: 2 authorised, 5 authorised as consulted, 1 not
};

// The counter on the NFC-e printer (or on the fiscal printer, model 1) with the emitter's
// stand-in and the TEF test support, wired as the program wires it: the counter's opening and
// each new receipt resolve the pending payments, which wait for a sale not resolved yet.
class FrenteInterrompida : public vk::test::ComEmissorNfce<vk::test::FechamentoTefFixture> {
protected:
    void SetUp() override
    {
        ComEmissorNfce::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        vk::tef::vendaEmRecuperacaoHook = &TfrmFrenteBD::vendaEmRecuperacao;
        // As the shell wires the counter: a cancelled NFC-e's reversal is finished at the opening.
        TfrmFrenteBD::concluiEstornosPendentes = [](const Contexto& ctx) {
            return vk::caixa::concluiEstornosDeNfceCancelada(ctx, *frmFuncoesAplicativo, frmPrintNotasQel);
        };
        TfrmFrenteBD::verificaTransacaoPendente = [this](const QString& tipo) {
            if (!seletor) return false;
            const bool discado = seletor->formTef() && seletor->formTef()->Verifica_Transacao_Pendente() == 1;
            return (seletor->formSitef() && seletor->formSitef()->Verifica_Transacao_Pendente(tipo) == 1) || discado;
        };
    }
    void TearDown() override
    {
        TfrmFrenteBD::verificaTransacaoPendente = nullptr;
        TfrmFrenteBD::concluiEstornosPendentes = nullptr;
        vk::tef::vendaEmRecuperacaoHook = nullptr;
        ComEmissorNfce::TearDown();
    }
    void aplicaRoteiro(const QString& linhas)
    {
        for (const QString& l : linhas.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            roteiro(l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1));
    }
    // Runs the child (on the NFC-e printer or model 1, paying in cash or by card; with `recibo`,
    // its TEF receipt failing: "1" every receipt, "2" the second) to its stop, then opens the
    // program again as a new start.
    void vendeNoFilhoAte(const QString& ponto, bool nfce = true, bool cartao = false, const QString& recibo = {})
    {
        soltaConsole();
        seletor.reset();
        frmTEFSelect = nullptr;
        fechaModulos();
        const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
            QStringLiteral("FrenteInterrompidaFilho.*"),
            {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_SIMULADOR_PAI"), sim->arquivo()},
             {QStringLiteral("VORLEN_TESTE_PONTO"), ponto}, {QStringLiteral("VORLEN_TESTE_NFCE"), nfce ? "1" : "0"},
             {QStringLiteral("VORLEN_TESTE_CARTAO"), cartao ? "1" : "0"}, {QStringLiteral("VORLEN_TESTE_RECIBO"), recibo},
             {QStringLiteral("VORLEN_TESTE_DIALOGOS"), dialogosDoFilho},
             // the child's TEF waits follow the manager on the test's clock
             {QStringLiteral("VORLEN_TEF_RELOGIO"), relogio}});
        ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
        ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + ponto)) << fim.saida.toStdString();
        reabreComoNovoInicio();
        criaConsole();
        if (cartao) ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    }
    void esperaRespostaDoEmissor()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && QDir(com + QStringLiteral("-resp")).entryList({QStringLiteral("resp-nota*")}, QDir::Files).isEmpty())
            QThread::msleep(10);
    }
    // The NFC-e of the interrupted sale: the one document handed over.
    int numeroNfce() { return nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("MODELO_NF = 65"), {}).value(QStringLiteral("NRO_NOTA")).toInt(); }
    bool numeroDevolvido(int numero)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO WHERE NRO_NF = %1 AND TIPO_NOTA = 'NFCE'").arg(numero)).toInt() == 1;
    }

    const vk::test::ContagemVenda gravada{1, 2, 1, 1}, nada{};
    QString dialogosDoFilho; // what the child's cashier is told and accepts, '|' between them
};

class NfceInterrompida : public FrenteInterrompida, public ::testing::WithParamInterface<ParadaNfce> {};

TEST_P(NfceInterrompida, AnAuthorisedNfceIsStoredOnceAndAnotherGivesItsNumberBack)
{
    const ParadaNfce& p = GetParam();
    ligaTresBancos();
    aplicaRoteiro(QLatin1String(p.roteiro));
    vendeNoFilhoAte(QLatin1String(p.ponto));
    if (HasFatalFailure()) return;
    if (p.esperaResposta) esperaRespostaDoEmissor();
    const int numero = numeroNfce();
    ASSERT_GT(numero, 0);
    // A consultation's answer an earlier opening left behind (it came after that opening
    // stopped waiting): stale once the NFC-e's own answer settles it.
    const QString consulta = com + QStringLiteral("-resp/resp-consulta001") + QString::number(numero).rightJustified(9, QLatin1Char('0')) +
                             QLatin1Char('#') + kCnpjEmitente + QStringLiteral(".txt");
    if (p.esperaResposta) {
        QFile f(consulta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RESULTADO=100\r\nMENSAGEM=Autorizado o uso da NF-e\r\n");
    }

    const bool autorizada = p.estado > 1;
    // An authorised NFC-e stored by the recovery was not printed: the cashier is told.
    const auto naoImpressa = [&] {
        if (p.estado == 2) dialogs.expect(QStringLiteral("não foi impressa")).accept();
    };
    if (autorizada) {
        dialogs.expect(QStringLiteral("Deseja gravar esta venda agora?")).click(QStringLiteral("Sim"));
        dialogs.expect(QStringLiteral("gravada.")).accept();
        naoImpressa();
    } else {
        dialogs.expect(QStringLiteral("não será gravada.")).accept();
    }
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), autorizada ? gravada : nada);
    EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), p.estado);
    if (autorizada) {
        EXPECT_EQ(valor(QStringLiteral("SELECT NRO_CUPOM FROM CUPOM_FISCAL")).toInt(), numero);
        EXPECT_FALSE(numeroDevolvido(numero));
    } else {
        // The number serves the next sale.
        EXPECT_TRUE(numeroDevolvido(numero));
        form->coleta_nro_nota_NFCe();
        EXPECT_EQ(form->NumeroNfce, numero);
    }
    EXPECT_FALSE(TfrmFrenteBD::vendaEmRecuperacao(QString::number(numero)));
    EXPECT_FALSE(QFile::exists(consulta));
    // Opening once more finds nothing left to recover.
    form.reset();
    naoImpressa();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), autorizada ? gravada : nada);
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, NfceInterrompida,
    ::testing::Values(
        // Authorised after the counter stopped waiting: its answer is read at the restart.
        ParadaNfce{"AutorizadaDepois", "nfce_entregue", "atraso.nfce=300", true, 2},
        // Authorised, its answer lost: the emitter is asked.
        ParadaNfce{"AutorizadaSemResposta", "nfce_entregue", "silencio.nfce=1", false, 5},
        // Refused after the counter stopped waiting.
        ParadaNfce{"Recusada", "nfce_entregue", "atraso.nfce=300;resultado.nfce=778;mensagem.nfce=Rejeicao: NCM inexistente", true, 1},
        // Never processed: the emitter does not know it.
        ParadaNfce{"Desconhecida", "nfce_entregue",
                   "silencio.nfce=1;resultado.consulta=217;mensagem.consulta=Rejeicao: NF-e nao consta na base de dados da SEFAZ", false, 1},
        // Authorised and logged, stopped while storing.
        ParadaNfce{"AutorizadaAoGravar", "8 / ", "", false, 2}),
    [](const ::testing::TestParamInfo<ParadaNfce>& i) { return std::string(i.param.nome); });

// The emitter does not answer the consultation either: the sale is neither stored nor dropped,
// its payment would wait, and the next opening asks again.
TEST_F(FrenteInterrompida, WhileTheEmitterDoesNotSayTheSaleWaitsForTheNextOpening)
{
    ligaTresBancos();
    aplicaRoteiro(QStringLiteral("silencio.nfce=1;silencio.consulta=1"));
    vendeNoFilhoAte(QStringLiteral("nfce_entregue"));
    if (HasFatalFailure()) return;
    const int numero = numeroNfce();
    ASSERT_GT(numero, 0);
    dialogs.expect(QStringLiteral("Arquivo de retorno não localizado")).accept();
    dialogs.expect(QStringLiteral("não teve resposta do emissor")).accept();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), nada);
    EXPECT_FALSE(numeroDevolvido(numero));
    EXPECT_TRUE(TfrmFrenteBD::vendaEmRecuperacao(QString::number(numero)));
    EXPECT_FALSE(TfrmFrenteBD::vendaEmRecuperacao(QString::number(numero + 1)));

    roteiro(QStringLiteral("silencio.consulta"), QStringLiteral("0"));
    form.reset();
    dialogs.expect(QStringLiteral("Deseja gravar esta venda agora?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("gravada.")).accept();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), gravada);
    EXPECT_FALSE(TfrmFrenteBD::vendaEmRecuperacao(QString::number(numero)));
}

// Killed while the NFC-e was handed over (its copy in the emitter's folder not yet under its
// name): the next opening takes the copy back from the emitter's folder, drops the sale and gives
// the number back; the emitter never sees it.
TEST_F(FrenteInterrompida, AHandOverStoppedHalfWayIsTakenBackWithTheSale)
{
    ligaTresBancos();
    vendeNoFilhoAte(QStringLiteral("nfce_copiando"));
    if (HasFatalFailure()) return;
    const QDir fil(com + QStringLiteral("-fil"));
    ASSERT_EQ(fil.entryList({QStringLiteral("nfce*")}, QDir::Files).size(), 1) << "the exchange file the child left";
    const int numero = valor(QStringLiteral("SELECT MAX(NRO_NF) FROM NUMERO_TOMADO WHERE TIPO_NOTA = 'NFCE'")).toInt();
    ASSERT_GT(numero, 0);
    dialogs.expect(QStringLiteral("não será gravada.")).accept();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), nada);
    EXPECT_TRUE(fil.entryList({QStringLiteral("nfce*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(recebido(numero).isEmpty()) << "the emitter never took it";
    EXPECT_TRUE(numeroDevolvido(numero)) << numero;
    form.reset();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), nada);
}

// What stopped programs of this workstation left in the emitter's folder and for its prints goes
// when the counter opens: a hand-over copy of a process that no longer runs, a file renamed away by a taken-back
// hand-over, a copy of the older naming over a minute old. A hand-over under way (this
// workstation's running process, or another workstation's) stays.
TEST_F(FrenteInterrompida, TheOpeningRemovesWhatAStoppedProgramLeftForTheEmitter)
{
    const QDir fil(com + QStringLiteral("-fil"));
    QProcess terminado;
    terminado.start(QStringLiteral("true"), {});
    ASSERT_TRUE(terminado.waitForStarted());
    const qint64 morto = terminado.processId();
    ASSERT_TRUE(terminado.waitForFinished());
    const QString doc = QStringLiteral("nfce0010000777-fil#") + kCnpjEmitente + QStringLiteral(".txt");
    const QString aqui = vk::nfe::copiaDeEntrega(fil.filePath(doc));
    const QString estacao = QFileInfo(aqui).fileName().section(QLatin1Char('.'), -1).section(QLatin1Char('-'), 0, 0);
    const QString parado = doc + QLatin1Char('.') + estacao + QLatin1Char('-') + QString::number(morto) + QLatin1Char('x');
    const QString outra = doc + QStringLiteral(".FFFF0000-") + QString::number(morto) + QLatin1Char('x');
    const QString antiga = QStringLiteral("nfce0010000778-fil#") + kCnpjEmitente + QStringLiteral(".txtx");
    const QString retirado = QStringLiteral("nfce0010000779-fil#") + kCnpjEmitente + QStringLiteral(".txt.retirado");
    for (const QString& n : {parado, outra, antiga, retirado, QFileInfo(aqui).fileName()}) {
        QFile f(fil.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
        f.write("[Identificacao]\r\n");
    }
    {
        QFile f(fil.filePath(antiga));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }
    // The QR pictures of prints: a stopped process's and one of the older naming go, a running one's stays.
    const QDir drive(vk::os::localPath(QStringLiteral("C:\\DriveVKQ")));
    const QString qrParado = QStringLiteral("qrCodevkq777-%1.bmp").arg(morto), qrAntigo = QStringLiteral("qrCodevkq776.bmp");
    const QString qrAqui = QFileInfo(vk::os::localPath(vk::nfce::arquivoQrTemporario(778))).fileName();
    QDir().mkpath(drive.path());
    for (const QString& n : {qrParado, qrAntigo, qrAqui}) {
        QFile f(drive.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
        f.write("BM");
    }
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(drive.entryList({QStringLiteral("qrCodevkq*")}, QDir::Files), QStringList{qrAqui});
    QFile::remove(drive.filePath(qrAqui));
    QStringList ficaram = fil.entryList(QDir::Files | QDir::Hidden);
    ficaram.sort();
    QStringList esperados{outra, QFileInfo(aqui).fileName()};
    esperados.sort();
    EXPECT_EQ(ficaram.join(QLatin1Char(' ')).toStdString(), esperados.join(QLatin1Char(' ')).toStdString());
}

// ---- the NFC-e number of a close that failed ----

// Killed after a failed close (the emitter refused the NFC-e, the card was declined) or while the
// TEF manager was being checked, the NFC-e number taken: the next opening gives it back, so the
// next sale takes it and no number is skipped; nothing of the sale stays, no file is left.
struct NumeroPerdido {
    const char* nome;
    const char* ponto;
    const char* roteiro;   // the emitter's script, ';' between lines
    const char* gerenciador; // the TEF manager's script ("" without a card)
    const char* dialogos;  // what the child's cashier accepts before the kill
};

class NfceNumeroDepoisDaFalha : public FrenteInterrompida, public ::testing::WithParamInterface<NumeroPerdido> {};

TEST_P(NfceNumeroDepoisDaFalha, TheNumberIsGivenBackAtTheNextOpening)
{
    const NumeroPerdido& p = GetParam();
    const bool cartao = *p.gerenciador != 0;
    ligaTresBancos();
    if (cartao) {
        ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
        iniciaGerenciador(QLatin1String(vk::tef::kSitef), QString::fromUtf8(p.gerenciador).replace(QLatin1Char(';'), QLatin1Char('\n')));
    }
    aplicaRoteiro(QLatin1String(p.roteiro));
    const int proximo = valor(QStringLiteral("SELECT COALESCE(MAX(NRO_NOTA), 0) FROM NUMERO_NF WHERE TIPO_NOTA = 'NFCE'")).toInt() + 1;
    dialogosDoFilho = QString::fromUtf8(p.dialogos);
    vendeNoFilhoAte(QLatin1String(p.ponto), true, cartao);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(numeroDevolvido(proximo)); // the child took it and died with it

    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), nada);
    EXPECT_TRUE(numeroDevolvido(proximo));
    // No draw is left open: the number went back and its record of being drawn with it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NUMERO_TOMADO WHERE TIPO_NOTA = 'NFCE' AND NRO_NF = :n"), {{QStringLiteral("n"), proximo}}).toInt(), 0);
    // The next sale takes it.
    form->coleta_nro_nota_NFCe();
    EXPECT_EQ(form->NumeroNfce, proximo);
    if (cartao) EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty()) << arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).join(' ').toStdString();
    EXPECT_TRUE(QDir(com + QStringLiteral("-fil")).entryList({QStringLiteral("*x"), QStringLiteral("*.retirado")}, QDir::Files).isEmpty());
    // Given back once: opening again gives nothing more back.
    form.reset(); // gives back the number it took, as a close of the counter does
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO WHERE TIPO_NOTA = 'NFCE'")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, NfceNumeroDepoisDaFalha,
    ::testing::Values(
        NumeroPerdido{"EmissorRecusou", "apos_falha", "resultado.nfce=778;mensagem.nfce=Rejeicao: NCM inexistente", "",
                      "Rejeicao: NCM inexistente"},
        NumeroPerdido{"CartaoRecusado", "apos_falha", "", "CRT recusa msg=TRANSACAO_NEGADA", "TRANSACAO NEGADA"},
        NumeroPerdido{"VerificandoOGerenciador", "atv", "", "ATV mudo", ""}),
    [](const ::testing::TestParamInfo<NumeroPerdido>& i) { return std::string(i.param.nome); });

// ---- card payments (TEF) ----

// A stop of the close of a card sale: on a fiscal printer (model 1) or on the NFC-e printer.
struct ParadaTef {
    const char* nome;
    bool nfce;
    const char* ponto;   // "4" once approved, "8 / " once closed (or authorised) and storing, "commit" once stored
    const char* roteiro; // script lines of the emitter, ';' between them
    bool gravada;        // the sale ends stored and its payment confirmed; else neither
};

class TefInterrompido : public FrenteInterrompida, public ::testing::WithParamInterface<ParadaTef> {};

TEST_P(TefInterrompido, AfterTheRestartThePaymentAndTheSaleAgree)
{
    const ParadaTef& p = GetParam();
    if (!p.nfce) estacao(1);
    ligaTresBancos();
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    aplicaRoteiro(QLatin1String(p.roteiro));

    vendeNoFilhoAte(QLatin1String(p.ponto), p.nfce, true);
    if (HasFatalFailure()) return;
    const QStringList antes = g.tipos();
    const int crt = antes.indexOf(QStringLiteral("CRT"));
    ASSERT_GE(crt, 0) << antes.join(' ').toStdString();
    const QString documento = g.pedidos().value(crt).value(QStringLiteral("002-000"));
    const int numero = documento.toInt();

    // The next opening: the sale first, then its payment.
    if (p.gravada) {
        if (QLatin1String(p.ponto) != QLatin1String("commit")) {
            dialogs.expect(QStringLiteral("Deseja gravar esta venda agora?")).click(QStringLiteral("Sim"));
            dialogs.expect(QStringLiteral("gravada.")).accept();
        }
        dialogs.expect(QStringLiteral("Última transação foi confirmada. Favor")).accept();
        if (p.nfce) dialogs.expect(QStringLiteral("não foi impressa")).accept();
    } else {
        if (p.nfce) dialogs.expect(QStringLiteral("não será gravada.")).accept();
        dialogs.expect(QStringLiteral("Transação não efetuada. Favor reter o cupom")).accept();
    }
    abre();
    EXPECT_EQ(dialogs.pending(), 0);

    const QStringList depois = g.tipos().mid(antes.size());
    EXPECT_EQ(depois.value(depois.size() - 1), p.gravada ? QStringLiteral("CNF") : QStringLiteral("NCN")) << depois.join(' ').toStdString();
    EXPECT_EQ(g.pedidos().last().value(QStringLiteral("002-000")), documento);
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty())
        << arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).join(' ').toStdString();
    EXPECT_EQ(contaVenda(), p.gravada ? gravada : nada);
    // The stock of the two items moved with the sale only.
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(QTD_EST) FROM MERCADORIAS WHERE COD_RED IN (1, 2)")).toDouble(), p.gravada ? 198.0 : 200.0);
    if (p.gravada) {
        EXPECT_EQ(valor(QStringLiteral("SELECT NRO_CUPOM FROM CUPOM_FISCAL")).toInt(), numero);
    }
    if (p.nfce) {
        const int estado = linha(numero).value(QStringLiteral("STATUS_NFE")).toInt();
        EXPECT_EQ(estado >= 2 && estado <= 5, p.gravada) << estado;
        EXPECT_EQ(numeroDevolvido(numero), !p.gravada);
    } else {
        // The coupon the payment was made for: closed and kept with its sale, cancelled without it.
        EXPECT_EQ(sim->papel().contains(QStringLiteral("CANCELADO")), !p.gravada) << sim->papel().toStdString();
        EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    }
    // Opening once more finds nothing left to resolve.
    form.reset();
    if (p.gravada && p.nfce) dialogs.expect(QStringLiteral("não foi impressa")).accept();
    const int pedidos = g.pedidos().size();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.pedidos().size(), pedidos);
    EXPECT_EQ(contaVenda(), p.gravada ? gravada : nada);
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, TefInterrompido,
    ::testing::Values(ParadaTef{"FiscalAprovado", false, "4", "", false}, ParadaTef{"FiscalCupomFechado", false, "8 / ", "", true},
                      ParadaTef{"FiscalGravada", false, "commit", "", true}, ParadaTef{"NfceAprovado", true, "4", "", false},
                      ParadaTef{"NfceSemResposta", true, "nfce_entregue",
                                "silencio.nfce=1;resultado.consulta=217;mensagem.consulta=Rejeicao: NF-e nao consta na base de dados", false},
                      ParadaTef{"NfceAutorizada", true, "8 / ", "", true}, ParadaTef{"NfceGravada", true, "commit", "", true}),
    [](const ::testing::TestParamInfo<ParadaTef>& i) { return std::string(i.param.nome); });

// The emitter says nothing of the NFC-e of a card sale: the sale and its payment both wait (no
// new receipt opens meanwhile), and the next opening that hears the emitter stores the sale and
// confirms the payment.
TEST_F(FrenteInterrompida, ACardPaymentWaitsWhileItsNfceIsNotKnown)
{
    ligaTresBancos();
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    aplicaRoteiro(QStringLiteral("silencio.nfce=1;silencio.consulta=1"));
    vendeNoFilhoAte(QStringLiteral("nfce_entregue"), true, true);
    if (HasFatalFailure()) return;
    const QStringList antes = g.tipos();
    dialogs.expect(QStringLiteral("Arquivo de retorno não localizado")).accept();
    dialogs.expect(QStringLiteral("não teve resposta do emissor")).accept();
    dialogs.expect(QStringLiteral("aguarda a venda interrompida")).accept();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos(), antes); // neither confirmed nor undone
    EXPECT_FALSE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
    EXPECT_EQ(contaVenda(), nada);
    dialogs.expect(QStringLiteral("aguarda a venda interrompida")).accept();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(form->CupomAberto);

    roteiro(QStringLiteral("silencio.consulta"), QStringLiteral("0"));
    form.reset();
    dialogs.expect(QStringLiteral("Deseja gravar esta venda agora?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("gravada.")).accept();
    dialogs.expect(QStringLiteral("Última transação foi confirmada. Favor")).accept();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.tipos().last(), QStringLiteral("CNF"));
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty());
    EXPECT_EQ(contaVenda(), gravada);
}

// The NFC-e was authorised, storing failed and the payment was undone, and the program stopped
// before the NFC-e was cancelled: the restart does not store the sale (its payment is gone) and
// cancels the NFC-e at the emitter.
TEST_F(FrenteInterrompida, AnAuthorisedNfceWhosePaymentWasUndoneIsCancelledNotStored)
{
    ligaTresBancos();
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));
    vendeNoFilhoAte(QStringLiteral("desfeito"), true, true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(g.tipos().last(), QStringLiteral("NCN"));
    const int numero = numeroNfce();
    ASSERT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), 2);
    const int pedidos = g.pedidos().size();

    dialogs.expect(QStringLiteral("teve o pagamento com cartão desfeito")).accept();
    dialogs.expect(QStringLiteral("Cancelada com Sucesso")).accept();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), nada);
    EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), 6);
    EXPECT_EQ(g.pedidos().size(), pedidos); // the payment was undone already
    form.reset();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(contaVenda(), nada);
}

// A stored card sale whose TEF receipt did not print (the cashier gave up): the sale is reversed
// (the NFC-e cancelled at the emitter or the coupon cancelled, the stock and the cash book put back)
// before its payment is undone. Stopped before the reversal, the restart keeps the sale and
// confirms its payment; stopped after it, the payment's undoing done or not, the restart finds
// no sale and the payment undone once, never confirmed.
struct ParadaSemRecibo {
    const char* nome;
    bool nfce;
    const char* ponto;  // "estorno": the cashier told the sale is cancelled; "nfce_cancelada": the
                        // emitter cancelled the NFC-e, the sale not reversed yet; else the TEF point
    const char* recibo; // "1" no receipt prints, "2" the customer's receipt printed, the second not
    bool gravada;       // the sale ends stored and its payment confirmed; else neither
};

class SemReciboInterrompido : public FrenteInterrompida, public ::testing::WithParamInterface<ParadaSemRecibo> {};

TEST_P(SemReciboInterrompido, TheSaleIsReversedBeforeItsPaymentIsUndone)
{
    const ParadaSemRecibo& p = GetParam();
    if (!p.nfce) estacao(1);
    ligaTresBancos();
    ajuste(QStringLiteral("pc_Est_Venda_Vista"), QStringLiteral("1.2.05"));
    ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    auto& g = iniciaGerenciador(QLatin1String(vk::tef::kSitef));

    vendeNoFilhoAte(QLatin1String(p.ponto), p.nfce, true, QLatin1String(p.recibo));
    if (HasFatalFailure()) return;
    const int crt = g.tipos().indexOf(QStringLiteral("CRT"));
    ASSERT_GE(crt, 0);
    const QString documento = g.pedidos().value(crt).value(QStringLiteral("002-000"));
    const int numero = documento.toInt();
    // The printer answers again.
    sim->define(p.nfce ? QStringLiteral("falha.desligada") : QStringLiteral("falha.Bematech_FI_RelatorioGerencial"),
                p.nfce ? QStringLiteral("0") : QString());

    // A stored NFC-e is told as not printed at each opening.
    const auto naoImpressa = [&] {
        if (p.gravada && p.nfce) dialogs.expect(QStringLiteral("não foi impressa")).accept();
    };
    // A cancelled NFC-e whose sale is still stored: the reversal is finished first.
    if (QLatin1String(p.ponto) == QLatin1String("nfce_cancelada"))
        dialogs.expect(QStringLiteral("foi cancelada no emissor e sua venda ainda estava gravada")).accept();
    if (p.gravada) dialogs.expect(QStringLiteral("Última transação foi confirmada. Favor")).accept();
    else if (QLatin1String(p.ponto) != QLatin1String("desfeito")) dialogs.expect(QStringLiteral("Transação não efetuada. Favor reter o cupom")).accept();
    naoImpressa();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);

    const QStringList tipos = g.tipos();
    EXPECT_EQ(tipos.count(QStringLiteral("NCN")), p.gravada ? 0 : 1) << tipos.join(' ').toStdString();
    EXPECT_EQ(tipos.count(QStringLiteral("CNF")), p.gravada ? 1 : 0) << tipos.join(' ').toStdString();
    EXPECT_EQ(g.pedidos().last().value(QStringLiteral("002-000")), documento);
    EXPECT_TRUE(arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).isEmpty())
        << arquivosDoPagamento(QLatin1String(vk::tef::kSitef)).join(' ').toStdString();
    // Reversed: no coupon nor items, the stock back and the cash book's posting reversed.
    const vk::test::ContagemVenda estornada{0, 0, 1, 2};
    EXPECT_EQ(contaVenda(), p.gravada ? gravada : estornada);
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(QTD_EST) FROM MERCADORIAS WHERE COD_RED IN (1, 2)")).toDouble(), p.gravada ? 198.0 : 200.0);
    if (p.nfce) {
        EXPECT_EQ(linha(numero).value(QStringLiteral("STATUS_NFE")).toInt(), p.gravada ? 2 : 6);
        EXPECT_FALSE(numeroDevolvido(numero));
    } else {
        EXPECT_EQ(sim->numero(QStringLiteral("cancelamentos")), p.gravada ? 0 : 1);
        EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("0"));
    }
    // Opening once more finds nothing left to resolve.
    form.reset();
    const int pedidos = g.pedidos().size();
    naoImpressa();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(g.pedidos().size(), pedidos);
    EXPECT_EQ(contaVenda(), p.gravada ? gravada : estornada);
}

INSTANTIATE_TEST_SUITE_P(
    Paradas, SemReciboInterrompido,
    ::testing::Values(ParadaSemRecibo{"AntesDoEstorno", true, "estorno", "1", true},
                      ParadaSemRecibo{"NfceCanceladaAntesDoEstorno", true, "nfce_cancelada", "1", false},
                      ParadaSemRecibo{"EstornadaADesfazer", true, "desfazendo", "1", false},
                      ParadaSemRecibo{"EstornadaEDesfeita", true, "desfeito", "1", false},
                      // The customer's receipt printed: the payment to be undone still reads "not printed".
                      ParadaSemRecibo{"SegundaViaADesfazer", true, "desfazendo", "2", false},
                      ParadaSemRecibo{"FiscalEstornadaEDesfeita", false, "desfeito", "1", false}),
    [](const ::testing::TestParamInfo<ParadaSemRecibo>& i) { return std::string(i.param.nome); });

// The child: runs only when started by the tests above, on their databases, emitter and manager.
class FrenteInterrompidaFilho : public vk::test::SoComoFilho<FrenteInterrompida> {};

TEST_F(FrenteInterrompidaFilho, SellsAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    const bool cartao = qEnvironmentVariable("VORLEN_TESTE_CARTAO") == QLatin1String("1");
    if (qEnvironmentVariable("VORLEN_TESTE_NFCE") != QLatin1String("1")) estacao(1);
    if (cartao) ligaTefNaFrente({QLatin1String(vk::tef::kSitef)});
    const QString recibo = qEnvironmentVariable("VORLEN_TESTE_RECIBO");
    if (!recibo.isEmpty()) {
        // The sale stored, its TEF receipt does not print (from the first receipt, or after the
        // customer's) and the cashier gives up; stopped at the point named.
        const bool nfce = qEnvironmentVariable("VORLEN_TESTE_NFCE") == QLatin1String("1");
        const auto falha = [this, nfce] {
            sim->define(nfce ? QStringLiteral("falha.desligada") : QStringLiteral("falha.Bematech_FI_RelatorioGerencial"),
                        nfce ? QStringLiteral("1") : QStringLiteral("0"));
        };
        if (recibo == QLatin1String("1")) {
            TfrmFrenteBD::aoMarcarProgresso = [falha](const QString& m) {
                if (m.trimmed() == QLatin1String("5")) falha();
            };
        }
        vk::tef::definePontoTef([=](const QString& p) {
            if (p == ponto) morre(ponto);
            if (p == QLatin1String("entre_vias") && recibo == QLatin1String("2")) falha();
        });
        for (int i = recibo == QLatin1String("2") ? 1 : 0; i < 2; ++i)
            dialogs.expect(QStringLiteral("Impressora não responde")).click(QStringLiteral("Não"));
        auto& cancela = dialogs.expect(QStringLiteral("O cupom fiscal será cancelado."));
        if (ponto == QLatin1String("estorno")) cancela.inspect([ponto](QDialog&) { morre(ponto); });
        cancela.click(QStringLiteral("OK"));
        if (nfce) {
            auto& cancelada = dialogs.expect(QStringLiteral("Cancelada com Sucesso"));
            if (ponto == QLatin1String("nfce_cancelada")) cancelada.inspect([ponto](QDialog&) { morre(ponto); });
            cancelada.accept();
        }
        dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
    } else if (ponto == QLatin1String("atv")) {
        // The manager check before the card request, the NFC-e number already taken.
        vk::tef::definePontoTef([ponto](const QString& p) {
            if (p == ponto) morre(ponto);
        });
    } else if (ponto == QLatin1String("apos_falha")) {
        // The close fails (the messages the cashier accepts), the counter waits with the payment
        // panel open, and the program dies there.
        for (const QString& d : qEnvironmentVariable("VORLEN_TESTE_DIALOGOS").split(QLatin1Char('|'), Qt::SkipEmptyParts))
            dialogs.expect(d).accept();
    } else if (ponto == QLatin1String("commit")) {
        vk::db::setTwoPhaseHook([](vk::db::TwoPhaseStep passo, std::size_t) {
            if (passo == vk::db::TwoPhaseStep::Committed) morre(QStringLiteral("commit"));
        });
    } else if (ponto == QLatin1String("desfeito")) {
        // Storing fails after the authorisation; stopped once the payment was undone, before
        // the NFC-e is cancelled.
        falhaNaMarca = QStringLiteral("8 / ");
        dialogs.expect(QStringLiteral("A venda não foi gravada")).accept();
        dialogs.expect(QStringLiteral("Transação não Efetuada")).click(QStringLiteral("Fechar"));
        dialogs.expect(QStringLiteral("O cupom fiscal será cancelado.")).inspect([ponto](QDialog&) { morre(ponto); });
    } else if (ponto == QLatin1String("nfce_copiando")) {
        // The hand-over's wait between its copy and its rename: the copy is in the emitter's
        // folder under a name it does not take.
        relogioNfe.aoEsperar = [this, ponto](int, int ms) {
            if (ms == 250 && !QDir(com + QStringLiteral("-fil")).entryList({QStringLiteral("nfce*x")}, QDir::Files).isEmpty())
                morre(ponto);
        };
    } else if (ponto == QLatin1String("nfce_entregue")) {
        // The first wait for the emitter's answer once the document is handed over.
        relogioNfe.aoEsperar = [this, ponto](int, int) {
            if (numeroNfce() > 0) morre(ponto);
        };
    } else {
        // A whole mark, or the start of one of storing ("8 / <coupon>").
        TfrmFrenteBD::aoMarcarProgresso = [ponto](const QString& m) {
            if (m.trimmed() == ponto.trimmed() || (ponto.contains(QLatin1Char(' ')) && m.trimmed().startsWith(ponto.trimmed()))) morre(ponto);
        };
    }
    vendeDoisItens();
    form->VistaPrazo1Click();
    clienteDigitado();
    if (cartao) {
        form->comboForma->setCurrentIndex(1); // "Cartao Credito"
        form->mostraValor(form->edtVlrPago1, vk::Decimal(20));
    }
    form->btnConfirmarClick();
    if (ponto == QLatin1String("apos_falha") && dialogs.pending() == 0 && form->PanelFec->isVisible()) morre(ponto);
    ADD_FAILURE() << "the sale closed without stopping at " << ponto.toStdString();
}

} // namespace
