// Replies left from an earlier run and processes that die halfway: a send killed between the
// copy and the rename, an emitter killed before answering, and the adoption of late replies.
#include "EmissorTeste.h"

#include "../support/Estacoes.h"
#include "../support/ProcessoFilho.h"

#include <QDir>

#include <csignal>

using namespace vk::test::nfe;
using vk::test::ScriptedDialogs;

namespace {

class PendentesEmissor : public EmissorFixture {
protected:
    QString outroEmitente() { return QStringLiteral("resp-nota001000000999#99999999000191.txt"); }
};

TEST_F(PendentesEmissor, ARepliedDocumentOfAnEarlierRunIsAdoptedAndAnotherEmittersReplyStays)
{
    iniciaEmissor();
    // Left by an earlier run: a reply of this emitter for number 77 (its key says its random
    // code), a stale e-mail reply, and a reply of another company.
    const QString chave77 = QStringLiteral("4326121122233300018155001000000077187654321");
    const QString chave = chave77 + QString::number(digitoCiclico(chave77));
    resposta(QStringLiteral("resp-nota") + nomeArquivo(QString(), 77),
             QStringLiteral("RESULTADO=100\r\nMENSAGEM=Autorizado\r\nCHAVENFE=") + chave + QStringLiteral("\r\n"));
    resposta(QStringLiteral("resp-email") + nomeArquivo(QString(), 70), QStringLiteral("RESULTADO=100\r\n"));
    resposta(outroEmitente(), QStringLiteral("RESULTADO=100\r\n"));
    roteiro(QStringLiteral("silencio.nota"), QStringLiteral("1")); // the new send stays unanswered
    documento(1, 78);
    emissor->ativa();
    const QVariantMap adotada = linha(77);
    EXPECT_EQ(adotada.value(QStringLiteral("STATUS_NFE")).toInt(), 1);
    EXPECT_EQ(adotada.value(QStringLiteral("DES_STATUS_NFE")).toString(), "ENVIADA");
    EXPECT_EQ(adotada.value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), 87654321); // its own, not the last written
    EXPECT_EQ(registro.tblNotas.RecordCount(), 2);
    EXPECT_TRUE(QFile::exists(com + QStringLiteral("-resp/") + outroEmitente()));
    EXPECT_FALSE(QFile::exists(com + QStringLiteral("-resp/resp-email") + nomeArquivo(QString(), 70)));
    // Read at the next tick like the others.
    emissor->TimerNotaTimer();
    EXPECT_EQ(status(77), 3); // authorised, and sent to print
    EXPECT_EQ(linha(77).value(QStringLiteral("CHAVE_NFE")).toString(), chave);
    EXPECT_EQ(status(78), 1);
    EXPECT_TRUE(QFile::exists(com + QStringLiteral("-resp/") + outroEmitente()));
}

// The sending program of the next test, run as a child: it dies between the copy and the rename.
class EnvioMorto : public vk::test::SoComoFilho<EmissorFixture> {};

class RelogioQueMorre : public vk::nfe::RelogioTeste {
public:
    void espera(int ms) override
    {
        if (ms == 250) std::raise(SIGKILL); // the hand-over's wait: the copy is made, the rename not
        RelogioTeste::espera(ms);
    }
};

TEST_F(EnvioMorto, DiesInTheHandOver)
{
    RelogioQueMorre morre;
    criaEmissor(morre);
    documento(1, 90);
    registro.tblNotas.First();
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    emissor->EnviarNotaEletronica(true);
    ADD_FAILURE() << "still alive";
}

// The hand-over copies of a document in the emitter's folder ("<name>.<workstation>-<pid>x").
QStringList copiasDe(const QString& pasta, const QString& nome)
{
    return QDir(pasta).entryList({nome + QStringLiteral(".*x")}, QDir::Files);
}

TEST_F(PendentesEmissor, ASendKilledInTheHandOverLeavesNothingTakenAndTheNextSendCompletesIt)
{
    iniciaEmissor();
    emissor.reset();
    fechaModulos();
    const vk::test::FimDoFilho fim =
        vk::test::rodaTesteFilho(QStringLiteral("EnvioMorto.DiesInTheHandOver"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    reabreModulos();
    EXPECT_TRUE(fim.morto) << fim.saida.toStdString();
    const QString nome = QStringLiteral("nota") + nomeArquivo(QString(), 90);
    EXPECT_EQ(copiasDe(com + QStringLiteral("-fil"), nome).size(), 1);
    EXPECT_FALSE(esperaRecebido(nome, 300));
    EXPECT_TRUE(linha(90).isEmpty());

    nfe->dtmConectBanco(true);
    nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
    criaEmissor(relogio);
    documento(1, 90);
    registro.tblNotas.First();
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    ASSERT_TRUE(emissor->EnviarNotaEletronica(true));
    EXPECT_TRUE(esperaRecebido(nome));
    EXPECT_TRUE(copiasDe(com + QStringLiteral("-fil"), nome).isEmpty());
    EXPECT_EQ(status(90), 1);
}

// The copy a killed hand-over left, of a document never sent again, goes with the next hand-over
// of any document (its process no longer runs), and so does a copy of the older naming a minute
// old; another workstation's copy (a hand-over under way) and an older-naming one just made stay.
TEST_F(PendentesEmissor, ACopyAKilledHandOverLeftIsSweptByALaterHandOver)
{
    iniciaEmissor();
    emissor.reset();
    fechaModulos();
    const vk::test::FimDoFilho fim =
        vk::test::rodaTesteFilho(QStringLiteral("EnvioMorto.DiesInTheHandOver"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    reabreModulos();
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    const QStringList copias = copiasDe(com + QStringLiteral("-fil"), QStringLiteral("nota") + nomeArquivo(QString(), 90));
    ASSERT_EQ(copias.size(), 1);
    const QString deixada = com + QStringLiteral("-fil/") + copias.front();
    const QString antiga = com + QStringLiteral("-fil/nota") + nomeArquivo(QString(), 93) + QLatin1Char('x');
    const QString emCurso = com + QStringLiteral("-fil/nota") + nomeArquivo(QString(), 92) + QStringLiteral(".FFFF0000-1x");
    const QString antigaEmCurso = com + QStringLiteral("-fil/nota") + nomeArquivo(QString(), 94) + QLatin1Char('x');
    for (const QString& n : {antiga, emCurso, antigaEmCurso}) {
        QFile f(n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[infNFe]\r\n");
    }
    {
        QFile f(antiga);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }

    nfe->dtmConectBanco(true);
    nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
    criaEmissor(relogio);
    documento(1, 91);
    registro.tblNotas.First();
    emissor->AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55"));
    ASSERT_TRUE(emissor->EnviarNotaEletronica(true));
    EXPECT_TRUE(esperaRecebido(QStringLiteral("nota") + nomeArquivo(QString(), 91)));
    EXPECT_FALSE(QFile::exists(deixada));
    EXPECT_FALSE(QFile::exists(antiga));
    EXPECT_TRUE(QFile::exists(emCurso));
    EXPECT_TRUE(QFile::exists(antigaEmCurso));
}

TEST_F(PendentesEmissor, AnEmitterKilledBeforeAnsweringGivesTwoAndItsLateReplyIsTakenByTheNextSend)
{
    roteiro(QStringLiteral("morre.nfce"), QStringLiteral("1"));
    iniciaEmissor();
    documento(1, 95, 65);
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Tempo de espera da NFCE esgotado.")).accept();
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 2);
    if (processo->state() != QProcess::NotRunning) processo->waitForFinished(5000);
    EXPECT_EQ(processo->exitCode(), 9);
    const int aleatorio = linha(95, 65).value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt();
    EXPECT_GT(aleatorio, 0);

    // Restarted, the emitter answers what it had taken; another company's reply lies beside it.
    QFile::remove(roteiroPath);
    roteiro(QStringLiteral("silencio.nfce"), QStringLiteral("1"));
    iniciaEmissor();
    resposta(QStringLiteral("resp-nota") + nomeArquivo(QString(), 95), QStringLiteral("RESULTADO=100\r\nMENSAGEM=Autorizado\r\n"));
    resposta(outroEmitente(), QStringLiteral("RESULTADO=100\r\n"));
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 1);
    EXPECT_EQ(status(95, 65), 2);
    EXPECT_EQ(linha(95, 65).value(QStringLiteral("NRO_ALEAT_ENVIO")).toInt(), aleatorio); // written again with its code
    EXPECT_TRUE(recebido(QStringLiteral("nfce") + nomeArquivo(QString(), 95))
                    .contains(QStringLiteral("cnf             = ") + QString::number(aleatorio).rightJustified(8, QLatin1Char('0'))));
    EXPECT_TRUE(QFile::exists(com + QStringLiteral("-resp/") + outroEmitente()));
}

} // namespace

namespace {

// The emitter's database served by the stand-in while this process uses it too: both under the
// engine's shared mode.
class FilaEmissor : public EmissorFixture {
protected:
    void SetUp() override
    {
        if (!vk::test::emMotorCompartilhado()) return; // the test runs itself again under it
        EmissorFixture::SetUp();
    }
    void TearDown() override
    {
        if (vk::test::emMotorCompartilhado()) EmissorFixture::TearDown();
    }
};

TEST_F(FilaEmissor, AnNfceGoesThroughTheQueueAndItsReplyComesBackThere)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    const QString banco = bancoEmissor();
    config(QStringLiteral("PATH_BD_EMISSOR_NFE"), banco);
    iniciaEmissor(banco);
    documento(1, 800, 65);
    EXPECT_EQ(emissor->NotaEletronica_NFC_E(), 1);
    EXPECT_EQ(status(800, 65), 2);
    EXPECT_TRUE(chaveValida(linha(800, 65).value(QStringLiteral("CHAVE_NFE")).toString()));
    // Both the status request and the document went through the queue, not the folder.
    EXPECT_TRUE(recebidos().contains(QStringLiteral("fila-status800.txt")));
    EXPECT_TRUE(recebidos().contains(QStringLiteral("fila-nfce800.txt")));
    EXPECT_FALSE(recebidos().contains(QStringLiteral("nfce") + nomeArquivo(QString(), 800)));
    EXPECT_TRUE(QFile::exists(emissor->pastaLocalMes + QStringLiteral("-Resp/resp-nota") + nomeArquivo(QString(), 800)));
}

} // namespace
