// The MDF-e list over ACBrMonitor's stand-in: a print that numbers, stages, sends and keeps the
// key the monitor built and "1-Ativo", with nothing left staged; the closing ("2-Encerrado") with
// the unloading town's code; the status that follows a consult; a closing or consult the engine
// refuses keeping the status; a first print closed unsent keeping its number; the PDF opened
// only inside the emitter's folders; the entry opened through its hook; the deletion after the
// cancellation, giving the number back only when the authority never had it.
#include "MdfeListaFixture.h"
#include <tests/support/DadosDoTeste.h>
#include "ProcessoEmissor.h"

#include <data/dtmAplicativo.h>
#include <fiscal/cte/frmCTE_2G.h>
#include <fiscal/cte/frmMDFe.h>
#include <platform/ui/DataGrid.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QToolButton>

#include <csignal>
#include <sys/prctl.h>

namespace {

using vk::test::kCnpjEmitente;

// An MDF-e key of number 1, series 1, December 2026, with its check digit.
QString chaveMdfe(int numero = 1)
{
    const QString base = QStringLiteral("432612") + kCnpjEmitente + QStringLiteral("58001") + QString::number(numero).rightJustified(9, QLatin1Char('0')) +
                         QStringLiteral("112345678");
    return base + QString::number(vk::test::nfe::digitoCiclico(base));
}

class ListaMdfe : public vk::test::MdfeListaFixture {
protected:
    void SetUp() override
    {
        MdfeListaFixture::SetUp();
        if (HasFatalFailure()) return;
        relogio.m_agora = QDateTime(QDate(2026, 12, 10), QTime(10, 20, 30));
        sql(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (7, 'REMETENTE LTDA')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        lista.reset();
        paraAcbr();
        MdfeListaFixture::TearDown();
    }
    // ACBrMonitor's stand-in on the communication folder, with its script.
    void iniciaAcbr()
    {
        roteiro = folder() + QStringLiteral("/roteiro_acbr.txt");
        QFile::remove(roteiro + QStringLiteral(".pronto"));
        acbr = std::make_unique<QProcess>();
        acbr->setProcessChannelMode(QProcess::ForwardedChannels);
        acbr->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        acbr->start(QCoreApplication::applicationDirPath() + QStringLiteral("/acbr_falso"), {com, roteiro});
        ASSERT_TRUE(acbr->waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(roteiro + QStringLiteral(".pronto")) && t.elapsed() < 20000) QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(roteiro + QStringLiteral(".pronto")));
        relogio.aoEsperar = [](int, int) { QThread::msleep(20); }; // the stand-in answers in its own time
    }
    void paraAcbr()
    {
        if (!acbr) return;
        QFile f(roteiro + QStringLiteral(".parar"));
        if (f.open(QIODevice::WriteOnly)) f.close();
        if (!acbr->waitForFinished(5000)) acbr->kill();
        acbr.reset();
    }
    QByteArray logAcbr()
    {
        QFile f(roteiro + QStringLiteral(".log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The list, shown, with the emitter window run as its activation and timers would run it.
    TfrmMDFe& abre()
    {
        lista = std::make_unique<TfrmMDFe>(contexto());
        lista->relogio = &relogio;
        lista->pastaPrograma = folder() + QStringLiteral("/prog");
        lista->abreArquivo = [this](const QString& a) {
            abertos << a;
            return true;
        };
        lista->rodaEmissor = [this](TfrmCTE_2G& janela) {
            vk::cte::EmissorTransporte& e = janela.emissor();
            e.ativa();
            janela.comandos().CteEletronico();
            e.reabreGrades();
            for (int i = 0; i < 500 && estado(numeroEnviado()) < 2; ++i) {
                e.TimerNotaTimer();
                QThread::msleep(10);
            }
        };
        lista->show();
        return *lista;
    }
    int numeroEnviado() { return lista->registro().tblNotas.FieldByName(QStringLiteral("nro_not")).AsString().toInt(); }
    int estado(int numero)
    {
        return nfe->primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = :n AND MODELO_CTE = 58"), {{QStringLiteral("n"), numero}})
            .value(QStringLiteral("STATUS_CTE"))
            .toInt();
    }
    void seleciona(int codigo)
    {
        lista->reabre(codigo);
        ASSERT_EQ(lista->codigoAtual(), codigo);
    }
    // A DANFECTE row of an MDF-e in a state, with its key.
    void danfe(int numero, int estadoMdfe, const QString& chave)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFECTE"), {"NRO_CTE", QString::number(numero), "SERIE_CTE", "1", "COD_FILIAL", "181", "MODELO_CTE", "58",
                                                         "STATUS_CTE", QString::number(estadoMdfe), "DES_STATUS_CTE", "CONFIRMADA", "CHAVE_CTE", chave,
                                                         "NPROTOCOLO", "143000"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }

    vk::nfe::RelogioTeste relogio;
    std::unique_ptr<TfrmMDFe> lista;
    std::unique_ptr<QProcess> acbr;
    QString roteiro;
    QStringList abertos;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(ListaMdfe, APrintSendsThroughAcbrMonitorTheClosingEndsItAndAConsultKeepsWhatTheStateDoesNotChange)
{
    iniciaAcbr();
    const int codigo = manifesto();
    TfrmMDFe& l = abre();
    seleciona(codigo);
    l.BtnImprimeClick();
    EXPECT_GE(estado(1), 2);
    const QString linha = mdfe(codigo);
    ASSERT_TRUE(linha.startsWith(QStringLiteral("1|T|1-Ativo|"))) << linha.toStdString();
    // The key ACBrMonitor built: state, year and month, CNPJ, model, series, number, and its
    // modulus-11 digit checked by the test's own routine.
    const QString chave = linha.mid(12);
    EXPECT_TRUE(vk::test::nfe::chaveValida(chave)) << chave.toStdString();
    EXPECT_EQ(chave.left(25), QStringLiteral("432612") + kCnpjEmitente + QStringLiteral("58001"));
    EXPECT_EQ(chave.mid(25, 9), QStringLiteral("000000001"));
    EXPECT_EQ(totalEncenado(), 0);
    EXPECT_EQ(l.registro().tblNotas.Active() ? l.registro().tblNotas.RecordCount() : 0, 0);
    EXPECT_TRUE(l.chkImpresso->isChecked());
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtSTATUS"))->text(), QStringLiteral("1-Ativo"));
    // The file the monitor took carries the staged manifest.
    QFile ini(com + QStringLiteral("mdfe/-fil/mdfe001000001#") + kCnpjEmitente + QStringLiteral(".ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray texto = ini.readAll();
    for (const char* trecho : {"    nMDF            = 1\r\n", "[perc001]\r\n    UFPer           = SC\r\n", "    cMunCarrega     = 4314902\r\n",
                               "[infContratante001]\r\n    cnpjcpf         = 33444555000166\r\n", "    Placa           = ABC1234\r\n",
                               "    Placa           = BBB2C22\r\n", "    cMunDescarga    = 4106902\r\n",
                               "[infLocalCarrega]\r\n    CEP             = 90010000\r\n", "[infLocalDescarrega]\r\n    CEP             = 80010000\r\n",
                               "    modal           = 1\r\n", "    qCarga          = 1250.5000\r\n", "    CNPJ            = 55666777000188\r\n"})
        EXPECT_TRUE(texto.contains(trecho)) << trecho << "\n" << texto.toStdString();
    QThread::msleep(300); // the print the timers asked for is answered

    // Closing: Cancela asks nothing; Confirma ends it with the unloading town's code.
    dialogs.expect(QStringLiteral("Encerrar MDFe ?")).click(QStringLiteral("Cancela"));
    l.btnEncerraMdfeClick();
    EXPECT_FALSE(logAcbr().contains("ENCERRARMDFE"));
    dialogs.expect(QStringLiteral("Encerrar MDFe ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("MDFE: 1  Serie: 1\r\nMensagem = ")).accept();
    l.btnEncerraMdfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(1), 8);
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|T|2-Encerrado|") + chave);
    EXPECT_TRUE(logAcbr().contains("MDFE.ENCERRARMDFE(\"" + chave.toLatin1() + "\",\"10/12/2026\",\"4106902\")")) << logAcbr().toStdString();

    // A consult the authority answers "cancelled" (state 6) leaves the status as it was: only 8
    // and 2 to 5 say what the manifest is.
    vk::test::nfe::linhaDoRoteiro(roteiro, QStringLiteral("cstat.consultarmdfe"), QStringLiteral("101"));
    dialogs.expect(QStringLiteral("MDFE: 1  Serie: 1\r\nMensagem = ")).accept();
    l.btnConsultarNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(1), 6);
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|T|2-Encerrado|") + chave);
    EXPECT_TRUE(logAcbr().contains("MDFE.CONSULTARMDFE(\"" + chave.toLatin1() + "\")"));
}

// A manifest the authority never confirmed: the engine refuses to close it and a consult
// unanswered changes nothing; its status stays "0-Aguardando" (never "1-Ativo").
TEST_F(ListaMdfe, AClosingOrConsultOfAManifestNeverAuthorisedKeepsItsStatus)
{
    const int codigo = manifesto();
    ASSERT_TRUE(numera(codigo));
    danfe(1, 1, chaveMdfe());
    TfrmMDFe& l = abre();
    seleciona(codigo);
    dialogs.expect(QStringLiteral("Encerrar MDFe ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("MDFE: 1  Serie: 1 não válido: ")).accept();
    l.btnEncerraMdfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|F|0-Aguardando|-"));
    EXPECT_EQ(estado(1), 1);
    // No answer in 100 rounds of 500 ms.
    const qint64 antes = relogio.msVirtuais;
    dialogs.expect(QString::fromUtf8("Arquivo de retorno não localizado")).accept();
    l.btnConsultarNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_GE(relogio.msVirtuais - antes, 50000);
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|F|0-Aguardando|-"));
    // A cancelled one consulted again: the engine says so, the status stays.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("DANFECTE"), QStringLiteral("STATUS_CTE = 6"), QStringLiteral("NRO_CTE = 1"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    sql(QStringLiteral("UPDATE CTE SET STATUS = '1-Ativo' WHERE NRO_CTE = %1").arg(codigo));
    ASSERT_TRUE(aplicativo->dtmCommit());
    l.reabre();
    dialogs.expect(QStringLiteral("ja Cancelada com Sucesso")).accept();
    l.btnConsultarNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|F|1-Ativo|-"));
    // Never numbered: nothing is asked of the emitter.
    QFile::remove(com + QStringLiteral("ent.txt"));
    const int novo = manifesto();
    seleciona(novo);
    l.btnConsultarNfeClick();
    dialogs.expect(QStringLiteral("Encerrar MDFe ?")).click(QStringLiteral("Confirma"));
    l.btnEncerraMdfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(mdfe(novo), QStringLiteral("0|F|0-Aguardando|-"));
    EXPECT_FALSE(QFile::exists(com + QStringLiteral("ent.txt")));
}

TEST_F(ListaMdfe, AFirstPrintClosedUnsentKeepsItsNumberAndARefusedStagingRunsNoEmitter)
{
    const int codigo = manifesto();
    TfrmMDFe& l = abre();
    bool rodou = false;
    l.rodaEmissor = [&](TfrmCTE_2G&) { rodou = true; }; // the emitter window closed without sending
    seleciona(codigo);
    l.BtnImprimeClick();
    EXPECT_TRUE(rodou);
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|F|0-Aguardando|-"));
    EXPECT_EQ(totalEncenado(), 0);
    l.BtnImprimeClick();
    EXPECT_EQ(mdfe(codigo), QStringLiteral("1|F|0-Aguardando|-"));
    // The contracting party made inactive: told, nothing staged, the emitter not run.
    rec(QStringLiteral("UPDATE CLIENTES SET ATIVO = 'I' WHERE CODIGO = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const int outro = manifesto();
    seleciona(outro);
    rodou = false;
    dialogs.expect(QString::fromUtf8("Cliente 7 (contratante) não localizado ou inativo: o documento não foi enviado.")).accept();
    l.BtnImprimeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(rodou);
    EXPECT_EQ(mdfe(outro), QStringLiteral("2|F|0-Aguardando|-"));
    EXPECT_EQ(totalEncenado(), 0);
    EXPECT_EQ(l.registro().tblNotas.Active() ? l.registro().tblNotas.RecordCount() : 0, 0);
}

TEST_F(ListaMdfe, ThePdfIsAskedOfAcbrMonitorAndOpenedOnlyInsideTheEmittersFolders)
{
    const int codigo = manifesto();
    TfrmMDFe& l = abre();
    seleciona(codigo);
    l.btnPdfClick(); // never printed: nothing asked
    EXPECT_TRUE(abertos.isEmpty());
    ASSERT_TRUE(numera(codigo));
    l.reabre();
    danfe(1, 2, chaveMdfe());
    const QString pastaPdf = folder() + QStringLiteral("/pdf/");
    QDir().mkpath(pastaPdf);
    QDir().mkpath(folder() + QStringLiteral("/fora"));
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_BD_PDF_NFE = :p"), QStringLiteral("1 = 1"), {{QStringLiteral("p"), pastaPdf}});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->tblConfigNFE().Refresh();
    struct Caso {
        const char* nome;
        QString caminho;
        bool aberto;
    };
    const Caso casos[] = {
        {"in the PDF folder", pastaPdf + QStringLiteral("mdfe1.pdf"), true},
        {"outside the folders", folder() + QStringLiteral("/fora/mdfe1.pdf"), false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        abertos.clear();
        QFile f(k.caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        f.close();
        // ACBrMonitor answers the command with the file it made.
        relogio.aoEsperar = [this, k](int, int) {
            if (!QFile::exists(com + QStringLiteral("ent.txt"))) return;
            QFile::remove(com + QStringLiteral("ent.txt"));
            QFile r(com + QStringLiteral("sai.txt"));
            if (r.open(QIODevice::WriteOnly)) r.write(("OK: Arquivo criado em: " + k.caminho + "\r\n").toUtf8());
        };
        if (!k.aberto) dialogs.expect(QString::fromUtf8("Arquivo não localizado")).accept();
        l.btnPdfClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(abertos, k.aberto ? QStringList{k.caminho} : QStringList());
    }
    QFile cmd(com + QStringLiteral("path_pdf_mdfe_ent.txt"));
    ASSERT_TRUE(cmd.open(QIODevice::ReadOnly));
    EXPECT_EQ(cmd.readAll(), "MDFE.IMPRIMIRDAMDFEPDF(\"" + chaveMdfe().toLatin1() + "\")\r\n");
}

TEST_F(ListaMdfe, TheListShowsTheManifestAndIncluirOpensTheEntryThroughItsHook)
{
    const int a = manifesto();
    {
        TfrmMDFe& semEntrada = abre();
        EXPECT_FALSE(semEntrada.btnIncluir->isVisible());
    }
    lista = std::make_unique<TfrmMDFe>(contexto());
    QList<int> pedidos;
    int b = 0;
    lista->abreDigitacao = [&](int codigo) {
        pedidos << codigo;
        b = manifesto(QStringLiteral("VLR_TOT = 17.5, COD_REMET = 0"));
        return b;
    };
    lista->show();
    TfrmMDFe& l = *lista;
    EXPECT_TRUE(l.btnIncluir->isVisible());
    seleciona(a);
    const auto& m = l.gridMDFe->dataSetModel();
    EXPECT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.value(0, QStringLiteral("CONTRATANTE")).toString(), QStringLiteral("REMETENTE LTDA"));
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtVLR_TOT"))->text(), QStringLiteral("15.000,50"));
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtVLR_PESO_VOL"))->text(), QStringLiteral("1.250,5000"));
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtTIPOPESO"))->text(), QStringLiteral("01 - Kilos"));
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtTIPOEMISSOR"))->text(), QString::fromUtf8("1 - Prestador de serviço de transporte"));
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtNOMEMOTORISTA"))->text(), QStringLiteral("JOAO MOTORISTA"));
    EXPECT_EQ(l.edtRota->toPlainText(), QStringLiteral("SC"));
    EXPECT_EQ(l.gridNotas->dataSetModel().rowCount(), 2);
    EXPECT_EQ(l.gridVeiculos->dataSetModel().rowCount(), 2);
    EXPECT_EQ(l.gridSeguro->dataSetModel().rowCount(), 1);
    EXPECT_EQ(l.gridSeguro->dataSetModel().value(0, QStringLiteral("CNPJEMP")).toString(), QStringLiteral("55666777000188"));
    // "Incluir": the entry for a new manifest; the list reopened on the one it stored.
    l.btnIncluir->click();
    EXPECT_EQ(pedidos, QList<int>{0});
    EXPECT_EQ(l.codigoAtual(), b);
    EXPECT_EQ(l.findChild<QLineEdit*>(QStringLiteral("edtVLR_TOT"))->text(), QStringLiteral("17,50"));
    EXPECT_TRUE(l.findChild<QLineEdit*>(QStringLiteral("edtCONTRATANTE"))->text().isEmpty());
    // Enter moves from box to box on the tabs.
    l.Page->setCurrentWidget(l.tabDados);
    auto* data = l.findChild<QLineEdit*>(QStringLiteral("edtDATA_EMI"));
    data->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(l.focusWidget(), &enter);
    EXPECT_EQ(l.focusWidget(), l.findChild<QLineEdit*>(QStringLiteral("edtHORA_EMI")));
}


// ---- deletion ----

TEST_F(ListaMdfe, ANeverAuthorisedManifestIsDeletedAndItsNumberGoesToTheNextOne)
{
    const int nunca = manifesto();
    TfrmMDFe& l = abre();
    l.rodaEmissor = [](TfrmCTE_2G&) {}; // the emitter window closed without sending
    seleciona(nunca);
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(nunca)).click(QStringLiteral("Cancela"));
    l.btnDeleteClick();
    EXPECT_EQ(linhasDoMdfe(nunca), 6);
    // Never numbered: nothing to ask the emitter, nothing given back.
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(nunca)).click(QStringLiteral("Confirma"));
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoMdfe(nunca), 0);
    EXPECT_TRUE(repostos().isEmpty());
    // Numbered and closed unsent: the emitter never had it, its number goes back.
    const int semEnvio = manifesto();
    seleciona(semEnvio);
    l.BtnImprimeClick();
    ASSERT_EQ(mdfe(semEnvio), QStringLiteral("1|F|0-Aguardando|-"));
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(semEnvio)).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("MDFE: não localizada no arquivo")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoMdfe(semEnvio), 0);
    EXPECT_EQ(repostos(), QStringList{QStringLiteral("1|1")});
    EXPECT_EQ(l.gridMDFe->dataSetModel().rowCount(), 0);
    // The next manifest printed takes it.
    const int proximo = manifesto();
    seleciona(proximo);
    l.BtnImprimeClick();
    EXPECT_EQ(mdfe(proximo), QStringLiteral("1|F|0-Aguardando|-"));
    EXPECT_TRUE(repostos().isEmpty());
}

TEST_F(ListaMdfe, AnAuthorisedManifestIsDeletedOnlyAfterItsCancellationAndKeepsItsNumber)
{
    iniciaAcbr();
    const int codigo = manifesto();
    ASSERT_TRUE(numera(codigo));
    danfe(1, 2, chaveMdfe());
    TfrmMDFe& l = abre();
    seleciona(codigo);
    // A justification too short: nothing cancelled, nothing deleted.
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(codigo)).click(QStringLiteral("Confirma"));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("curta demais")).click(QStringLiteral("OK"));
    dialogs.expect(QString::fromUtf8("Justificativa não informada, ou descrição inferior a 15 digitos")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoMdfe(codigo), 6);
    EXPECT_EQ(estado(1), 2);
    // Cancelled at the authority with its justification, then deleted; the number stays used.
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(codigo)).click(QStringLiteral("Confirma"));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Viagem nao realizada")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("MDFE: 1  Serie: 1   Cancelado com Sucesso")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(1), 6);
    EXPECT_EQ(linhasDoMdfe(codigo), 0);
    EXPECT_TRUE(repostos().isEmpty());
    EXPECT_TRUE(logAcbr().contains("MDFE.CANCELARMDFE(\"" + chaveMdfe().toLatin1() + "\",\"Viagem nao realizada\")")) << logAcbr().toStdString();
}

// A manifest sent and never confirmed is consulted before its cancellation. Still unconfirmed, it
// goes with its number given back; found authorised and cancelled, its number is the authority's
// and is not given back (read before the cancellation, it would have been).
TEST_F(ListaMdfe, ASentManifestKeepsItsNumberWhenTheConsultFindsItAuthorised)
{
    iniciaAcbr();
    const int a = manifesto(), b = manifesto();
    ASSERT_TRUE(numera(a));
    ASSERT_TRUE(numera(b));
    danfe(1, 1, chaveMdfe(1));
    danfe(2, 1, chaveMdfe(2));
    TfrmMDFe& l = abre();
    vk::test::nfe::linhaDoRoteiro(roteiro, QStringLiteral("cstat.consultarmdfe"), QStringLiteral("217"));
    seleciona(a);
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(a)).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("MDFE: 1  Serie: 1   não confirmado")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoMdfe(a), 0);
    EXPECT_EQ(repostos(), QStringList{QStringLiteral("1|1")});

    vk::test::nfe::linhaDoRoteiro(roteiro, QStringLiteral("cstat.consultarmdfe"), QStringLiteral("100"));
    seleciona(b);
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(b)).click(QStringLiteral("Confirma"));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Viagem nao realizada")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("MDFE: 2  Serie: 1   Cancelado com Sucesso")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(2), 6);
    EXPECT_EQ(linhasDoMdfe(b), 0);
    EXPECT_EQ(repostos(), QStringList{QStringLiteral("1|1")});
}

TEST_F(ListaMdfe, AnUnansweredConsultBeforeTheCancellationKeepsTheManifest)
{
    const int codigo = manifesto();
    ASSERT_TRUE(numera(codigo));
    danfe(1, 1, chaveMdfe());
    TfrmMDFe& l = abre();
    seleciona(codigo);
    dialogs.expect(QString::fromUtf8("Eliminar MDFE Nº %1 ?").arg(codigo)).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Arquivo de retorno não localizado")).accept();
    l.btnDeleteClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(linhasDoMdfe(codigo), 6);
    EXPECT_TRUE(repostos().isEmpty());
}

} // namespace
