// The transport documents with their emitters as processes of their own: the own emitter's
// stand-in answering the plain replies, the ACBrMonitor stand-in answering "sai.txt", and a
// program killed in the hand-over or right after it.
#include "ProcessoEmissor.h"
#include <tests/support/DadosDoTeste.h>
#include "EncenacaoTeste.h"
#include "EsquemaTransporteTeste.h"

#include "../support/ProcessoFilho.h"
#include "../support/ScriptedDialogs.h"

#include <fiscal/cte/ComandosTransporte.h>
#include <fiscal/cte/DespejoCte.h>

#include <QDir>

#include <csignal>

using namespace vk::test::cte;

namespace {

class TransporteProcessos : public EncenacaoFixture {
protected:
    void TearDown() override
    {
        vk::test::nfe::paraProcessoEmissor(processo, roteiro);
        paraAcbr();
        EncenacaoFixture::TearDown();
    }
    void iniciaEmissor()
    {
        roteiro = folder() + QStringLiteral("/roteiro.txt");
        vk::test::nfe::iniciaProcessoEmissor(processo, com, roteiro);
    }
    void iniciaAcbr()
    {
        roteiroAcbr = folder() + QStringLiteral("/roteiro_acbr.txt");
        QFile::remove(roteiroAcbr + QStringLiteral(".pronto"));
        acbr = std::make_unique<QProcess>();
        acbr->setProcessChannelMode(QProcess::ForwardedChannels);
        acbr->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        acbr->start(QCoreApplication::applicationDirPath() + QStringLiteral("/acbr_falso"), {com, roteiroAcbr});
        ASSERT_TRUE(acbr->waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(roteiroAcbr + QStringLiteral(".pronto")) && t.elapsed() < 20000) QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(roteiroAcbr + QStringLiteral(".pronto")));
    }
    void paraAcbr()
    {
        if (!acbr) return;
        QFile f(roteiroAcbr + QStringLiteral(".parar"));
        if (f.open(QIODevice::WriteOnly)) f.close();
        if (!acbr->waitForFinished(5000)) acbr->kill();
        acbr.reset();
    }
    // ACBrMonitor's command, written whole as a program would (the command layer writes it).
    void comandoAcbr(const QString& linha)
    {
        const QString tmp = com + QStringLiteral("ent.tmp");
        escreve(tmp, (linha + QStringLiteral("\r\n")).toLatin1());
        QFile::rename(tmp, com + QStringLiteral("ent.txt"));
    }
    // Polls a reply as the window's timers do, a second apart on the test's clock.
    template <typename F>
    int espera(F coleta)
    {
        for (int i = 0; i < 500; ++i) {
            const int r = coleta();
            if (r != vk::cte::SemResposta) return r;
            QThread::msleep(10);
        }
        return vk::cte::SemResposta;
    }

    std::unique_ptr<QProcess> processo, acbr;
    QString roteiro, roteiroAcbr;
};

TEST_F(TransporteProcessos, TheOwnEmittersRepliesMoveTheBatch)
{
    iniciaEmissor();
    vk::test::nfe::linhaDoRoteiro(roteiro, QStringLiteral("resultado.cte.12"), QStringLiteral("539"));
    vk::test::nfe::linhaDoRoteiro(roteiro, QStringLiteral("mensagem.cte.12"), QStringLiteral("Rejeicao: 539 Duplicidade"));
    emissor->tomaCarimbo();
    for (int n : {11, 12}) {
        documento(n, 1);
        emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, n);
        ASSERT_TRUE(emissor->entrega("NomedoArquivo=CTE\r\nNCT             = " + QByteArray::number(n) + "\r\n\r\nNomedoArquivo=FINAL9999\r\n"));
    }
    emissor->ativa();
    for (int i = 0; i < 500 && (linha(11).value(QStringLiteral("STATUS_CTE")).toInt() == 1 || !emissor->painelVisivel); ++i) {
        emissor->TimerNotaTimer();
        QThread::msleep(10);
    }
    EXPECT_EQ(linha(11).value(QStringLiteral("STATUS_CTE")).toInt(), 2);
    EXPECT_EQ(linha(11).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("CONFIRMADA"));
    EXPECT_EQ(linha(12).value(QStringLiteral("STATUS_CTE")).toInt(), 1);
    EXPECT_EQ(linha(12).value(QStringLiteral("RESULTADO")).toInt(), 539);
    EXPECT_TRUE(emissor->painelVisivel);
}

TEST_F(TransporteProcessos, AcbrMonitorAnswersTheCteAndTheMdfeInItsOutputFile)
{
    tipoEmissor("ACBR");
    iniciaAcbr();
    vk::test::nfe::linhaDoRoteiro(roteiroAcbr, QStringLiteral("cstat.criarenviarmdfe"), QStringLiteral("101"));
    documento(21, 1);
    emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 21);
    ASSERT_TRUE(emissor->entrega("[ide]\r\nnCT=21\r\n"));
    EXPECT_TRUE(QFile::exists(emissor->ArquivoIni));
    comandoAcbr(QStringLiteral("CTe.CriarEnviarCTe(\"") + emissor->ArquivoIni + QStringLiteral("\", 1, 0)"));
    EXPECT_EQ(espera([&] { return emissor->ColetaRetorno(QStringLiteral("Cte"), 21, 1, 57); }), vk::cte::Sucesso);
    EXPECT_EQ(linha(21).value(QStringLiteral("STATUS_CTE")).toInt(), 2);
    EXPECT_EQ(linha(21).value(QStringLiteral("CHAVE_CTE")).toString(), QStringLiteral("CHAVE21"));
    EXPECT_EQ(linha(21).value(QStringLiteral("NPROTOCOLO")).toString(), QStringLiteral("143000021"));

    // An MDF-e the authority says is cancelled: stored as a rejection, its state kept.
    emissor->TipoDocumento = QStringLiteral("MDFE");
    documento(22, 1, 58);
    emissor->Nome_dos_arquivos(QStringLiteral("mdfe"), QStringLiteral("-fil"), 1, 22);
    ASSERT_TRUE(emissor->entrega("[ide]\r\nnMDF=22\r\n"));
    comandoAcbr(QStringLiteral("MDFe.CriarEnviarMDFe(\"") + emissor->ArquivoIni + QStringLiteral("\", 1, 0)"));
    EXPECT_EQ(espera([&] { return emissor->ColetaRetorno_MDFe(QStringLiteral("Mdfe"), 22, 1, 58); }), vk::cte::Sucesso);
    EXPECT_EQ(linha(22, 58).value(QStringLiteral("STATUS_CTE")).toInt(), 1);
    EXPECT_EQ(linha(22, 58).value(QStringLiteral("MENSAGEM")).toString(), QStringLiteral("Rejeicao"));
    EXPECT_EQ(linha(22, 58).value(QStringLiteral("RESULTADO")).toInt(), 101);

    // A command naming an INI that is not there is answered with its error.
    comandoAcbr(QStringLiteral("CTe.CriarEnviarCTe(\"") + com + QStringLiteral("cte/-fil/nada.ini\")"));
    emissor->TipoDocumento = QStringLiteral("CTE");
    documento(23, 1);
    emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 23);
    EXPECT_EQ(espera([&] { return emissor->ColetaRetorno(QStringLiteral("Cte"), 23, 1, 57); }), vk::cte::Sucesso);
    EXPECT_EQ(linha(23).value(QStringLiteral("RESULTADO")).toInt(), 999);
    EXPECT_TRUE(linha(23).value(QStringLiteral("MENSAGEM_2")).toString().contains(QLatin1String("nada.ini")));
}

TEST_F(TransporteProcessos, AStagedCteIsSentConfirmedPrintedAndMailedByTheOwnEmitter)
{
    iniciaEmissor();
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("COD_UF_EMI = '43', COD_MUN_EMI = '4314902', MUN_EMI = 'PORTO ALEGRE', "
                                                                    "UF_EMI = 'RS', TIPO_EMI = 'J', PATH_PRINT_1 = 'HP1'"),
                        QStringLiteral("1 = 1"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->tblConfigNFE().Refresh();
    novoEmissor();
    vk::cte::ComandosTransporte cmd(*emissor);
    cmd.ligaComandos();
    (void)emissor->INSERTCTE(QStringLiteral("CTE"), {"ID_CTE", "31", "NCT", "31", "SERIE", "1", "MOD", "57", "DHEMI", "2024-03-05T10:20:30",
                                                     "XMUNINI", "PORTO ALEGRE", "UFINI", "RS", "XMUNFIM", "CANOAS", "UFFIM", "RS", "EMAIL_1",
                                                     "frete@cliente.com.br"});
    ASSERT_TRUE(emissor->INSERTCTE(QStringLiteral("COMMIT"), {}).gravou());
    registro.novaNota(31);
    registro.tblNotas.FieldByName(QStringLiteral("nro_not")).setValue(QStringLiteral("31"));
    registro.tblNotas.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
    registro.tblNotas.FieldByName(QStringLiteral("Modelo")).setValue(57);
    registro.tblNotas.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
    registro.tblNotas.Post();
    // As the window's activation: the batch, then its timers.
    emissor->ativa();
    cmd.CteEletronico();
    emissor->reabreGrades();
    for (int i = 0; i < 1000 && linha(31).value(QStringLiteral("STATUS_CTE")).toInt() != 5; ++i) {
        emissor->TimerNotaTimer();
        emissor->TimerDanfeTimer();
        QThread::msleep(10);
    }
    const QVariantMap l = linha(31);
    EXPECT_EQ(l.value(QStringLiteral("STATUS_CTE")).toInt(), 5);
    EXPECT_EQ(l.value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("DANFE IMPRESSO / XML / EMAIL"));
    // The key the emitter built, checked here: state, year and month, CNPJ, model, series,
    // number, emission kind, code and its modulus-11 digit.
    const QString chave = l.value(QStringLiteral("CHAVE_CTE")).toString();
    ASSERT_EQ(chave.size(), 44) << chave.toStdString();
    EXPECT_EQ(chave.left(43), QStringLiteral("43") + QStringLiteral("2403") + kCnpj + QStringLiteral("57") + QStringLiteral("001") +
                                  QStringLiteral("000000031") + QStringLiteral("1") + QStringLiteral("00000731"));
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += chave.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    EXPECT_EQ(chave.at(43).digitValue(), soma % 11 < 2 ? 0 : 11 - soma % 11);
    // And each part against its field of the public CT-e layout.
    EXPECT_EQ(confereChave(chave), QString());
    const QString recebidos = roteiro + QStringLiteral(".recebidos/");
    EXPECT_TRUE(QFile::exists(recebidos + QStringLiteral("dacte001000031#") + kCnpj + QStringLiteral(".txt")));
    QFile mail(recebidos + QStringLiteral("emailcte001000031#") + kCnpj + QStringLiteral(".txt"));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mail.readAll().startsWith("ChaveCTE        = " + chave.toLatin1() + "\r\ndestinatario    = frete@cliente.com.br\r\n"));
}

// A CT-e staged and sent through ACBrMonitor's stand-in, which answers with the access key it
// builds from the file: stored, every part of it fits its field of the public CT-e layout and its
// code is the file's cCT; the window's timers then print and mail it.
TEST_F(TransporteProcessos, AStagedCteGetsAcbrMonitorsKeyAndIsPrintedAndMailed)
{
    prepara(30, "ACBR", true);
    cmd->ligaComandos();
    iniciaAcbr();
    encenaCteRetido();
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CTE"), QStringLiteral("EMAIL_1 = 'frete@cliente.com.br'"), QStringLiteral("ID_CTE = 30"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    relogio.aoEsperar = [](int, int) { QThread::msleep(20); }; // the stand-in answers in its own time
    emissor->ativa();
    cmd->CteEletronico();
    emissor->reabreGrades();
    for (int i = 0; i < 500 && linha(30).value(QStringLiteral("STATUS_CTE")).toInt() != 5; ++i) {
        emissor->TimerNotaTimer();
        emissor->TimerDanfeTimer();
        QThread::msleep(10);
    }
    const QVariantMap l = linha(30);
    EXPECT_EQ(l.value(QStringLiteral("STATUS_CTE")).toInt(), 5);
    const QString chave = l.value(QStringLiteral("CHAVE_CTE")).toString();
    EXPECT_EQ(confereChave(chave), QString()) << chave.toStdString();
    EXPECT_EQ(chave.left(34), QStringLiteral("432403") + kCnpj + QStringLiteral("57001000000030"));
    const QByteArray ini = le(com + QStringLiteral("cte/-fil/cte001000030#") + kCnpj + QStringLiteral(".ini"));
    EXPECT_TRUE(ini.contains("    cCT             = " + chave.mid(35, 8).toLatin1() + "\r\n")) << chave.toStdString();
    const QByteArray log = le(roteiroAcbr + QStringLiteral(".log"));
    EXPECT_TRUE(log.contains("CTE.IMPRIMIRDACTE(\"" + chave.toLatin1())) << log.toStdString();
    // Mailed to the CT-e's address and the parties' ones after it.
    EXPECT_TRUE(log.contains("CTE.EnviarEmail(\"frete@cliente.com.br\",\"" + chave.toLatin1() + "\",\"1\",\"\",\"r@x.com\")"))
        << log.toStdString();
}

// Two CT-e in one batch through ACBrMonitor: the batch reads the first one's reply before it sends
// the second (a command deletes the reply file); the second's reply is not taken as the first's,
// and both go to print once no reply is awaited, the first too.
TEST_F(TransporteProcessos, BothCteOfAnAcbrMonitorBatchArePrinted)
{
    prepara(30, "ACBR", true);
    cmd->ligaComandos();
    iniciaAcbr();
    encenaCteRetido();
    encenaCteNormal();
    relogio.aoEsperar = [](int, int) { QThread::msleep(20); };
    emissor->ativa();
    cmd->CteEletronico();
    emissor->reabreGrades();
    const auto estado = [&](int n) { return linha(n).value(QStringLiteral("STATUS_CTE")).toInt(); };
    for (int i = 0; i < 500 && (estado(30) < 3 || estado(40) < 3); ++i) {
        emissor->TimerNotaTimer();
        QThread::msleep(10);
    }
    EXPECT_EQ(estado(30), 3);
    EXPECT_EQ(estado(40), 3);
    // Each keeps its own key.
    EXPECT_TRUE(linha(30).value(QStringLiteral("CHAVE_CTE")).toString().startsWith(QStringLiteral("432403") + kCnpj + QStringLiteral("57001000000030")));
    EXPECT_TRUE(linha(40).value(QStringLiteral("CHAVE_CTE")).toString().startsWith(QStringLiteral("432403") + kCnpj + QStringLiteral("57001000000040")));
}

// An MDF-e the same way: its key fits the public MDF-e layout and holds the file's cMDF; then it
// is closed (8) and cancelled (6).
TEST_F(TransporteProcessos, AStagedManifestGetsAcbrMonitorsKeyIsClosedAndCancelled)
{
    prepara(20, nullptr, false);
    iniciaAcbr();
    encenaMdfe();
    relogio.aoEsperar = [](int, int) { QThread::msleep(20); };
    emissor->ativa();
    cmd->CteEletronico();
    emissor->reabreGrades();
    for (int i = 0; i < 500 && linha(20, 58).value(QStringLiteral("STATUS_CTE")).toInt() == 1; ++i) {
        emissor->TimerNotaTimer();
        QThread::msleep(10);
    }
    const QString chave = linha(20, 58).value(QStringLiteral("CHAVE_CTE")).toString();
    EXPECT_EQ(confereChave(chave, true), QString()) << chave.toStdString();
    EXPECT_EQ(chave.left(34), QStringLiteral("432403") + kCnpj + QStringLiteral("58001000000020"));
    const QByteArray ini = le(com + QStringLiteral("mdfe/-fil/mdfe001000020#") + kCnpj + QStringLiteral(".ini"));
    EXPECT_TRUE(ini.contains("    cMDF            = " + chave.mid(35, 8).toLatin1() + "\r\n")) << chave.toStdString();
    vk::test::ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("MDFE: 20  Serie: 1\r\nMensagem = ")).accept();
    EXPECT_TRUE(cmd->EncerraMDFE(QStringLiteral("ENVIAR"), kCnpj, QStringLiteral("4205407"), {20, 1, 58}));
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("STATUS_CTE")).toInt(), 8);
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Viagem nao realizada")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("MDFE: 20  Serie: 1   Cancelado com Sucesso")).accept();
    EXPECT_TRUE(cmd->CancelarCTE(QStringLiteral("ENVIAR"), kCnpj, {20, 1, 58}));
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("STATUS_CTE")).toInt(), 6);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The programs of the next tests, run as children: one dies between the copy and the rename,
// the other right after the hand-over, before anything is written to DANFECTE.
class EntregaMorta : public vk::test::SoComoFilho<TransporteFixture> {};

class RelogioQueMorre : public vk::nfe::RelogioTeste {
public:
    void espera(int ms) override
    {
        if (ms == 250) std::raise(SIGKILL); // the hand-over's wait: the copy is made, the rename not
        RelogioTeste::espera(ms);
    }
};

TEST_F(EntregaMorta, DiesInTheHandOver)
{
    RelogioQueMorre morre;
    vk::cte::EmissorTransporte e(*nfe, registro, morre, folder() + QStringLiteral("/prog"));
    e.AjustaCnpj_do_Emitente(kCnpj);
    e.Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 31);
    (void)e.entrega("NomedoArquivo=FINAL9999\r\n");
    ADD_FAILURE() << "still alive";
}

TEST_F(EntregaMorta, DiesRightAfterTheHandOver)
{
    emissor->Nome_dos_arquivos(QStringLiteral("cte"), QStringLiteral("-fil"), 1, 32);
    if (emissor->entrega("NomedoArquivo=FINAL9999\r\n")) std::raise(SIGKILL);
    ADD_FAILURE() << "not handed over: " << emissor->erroEntrega.toStdString();
}

TEST_F(TransporteProcessos, AKilledHandOverLeavesNothingTakenAndALostRowIsAdoptedFromItsReply)
{
    iniciaEmissor();
    emissor.reset();
    fechaModulos();
    vk::test::FimDoFilho fim =
        vk::test::rodaTesteFilho(QStringLiteral("EntregaMorta.DiesInTheHandOver"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    EXPECT_TRUE(fim.morto) << fim.saida.toStdString();
    const QString nome = QStringLiteral("cte001000031#") + kCnpj + QStringLiteral(".txt");
    EXPECT_EQ(QDir(com + QStringLiteral("-fil")).entryList({nome + QStringLiteral(".*x")}, QDir::Files).size(), 1);
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(com + QStringLiteral("-resp/resp-") + nome)); // the emitter took nothing

    fim = vk::test::rodaTesteFilho(QStringLiteral("EntregaMorta.DiesRightAfterTheHandOver"),
                                   {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    EXPECT_TRUE(fim.morto) << fim.saida.toStdString();
    reabreModulos();
    nfe->dtmConectBanco(true);
    nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
    novoEmissor();
    // The emitter answered the document whose row was never written: the next batch adopts it.
    const QString resposta = com + QStringLiteral("-resp/resp-cte001000032#") + kCnpj + QStringLiteral(".txt");
    for (int i = 0; i < 500 && !QFile::exists(resposta); ++i) QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(resposta));
    emissor->ativa();
    emissor->EnvioProcessado = true;
    emissor->Verifica_CTE_Penduradas();
    EXPECT_EQ(linha(32).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENVIADA"));
    emissor->TimerNotaTimer();
    EXPECT_EQ(linha(32).value(QStringLiteral("STATUS_CTE")).toInt(), 2);
    EXPECT_TRUE(linha(31).isEmpty());
}

} // namespace
