// The fiscal console: its published operations for the rest of the program, its lists by state,
// the NFC-e recovery, the transport documents' commands, and the emitter window and the console
// as the user sees them (pictures beside the test program, not compared).
#include "EmissorTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <fiscal/cte/ComandosCte.h>

#include <fiscal/nfe/frmNFECartaCorrecao.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Field.h>
#include <platform/ui/DataGrid.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

using namespace vk::test::nfe;
using vk::test::ScriptedDialogs;

namespace {

void foto(QWidget& janela, const QString& nome)
{
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    janela.grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

class ConsoleNfe : public EmissorFixture {
protected:
    void SetUp() override
    {
        EmissorFixture::SetUp();
        vk::cte::instalaComandosCte(); // the transport documents' commands, as the shell installs them
        if (HasFatalFailure()) return;
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogio);
        console->Criar_Forms();
        console->emissor().escritorDocumento = escritorTeste;
    }
    void TearDown() override
    {
        console.reset();
        EmissorFixture::TearDown();
    }
    void linhaNfe(int numero, int modelo, int status, const QString& chave, const QString& des)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFENFE"),
                            {"NRO_NOTA", QString::number(numero), "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", QString::number(modelo),
                             "STATUS_NFE", QString::number(status), "DES_STATUS_NFE", des, "CHAVE_NFE", chave, "DATA_ENVIO", "12/10/2026"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    std::unique_ptr<TfrmPrintNotasQel> console;
};

TEST_F(ConsoleNfe, StateAndKeyOfADocumentForTheOtherScreens)
{
    linhaNfe(10, 55, 5, kChaveNfe, QStringLiteral("DANFE IMPRESSO"));
    linhaNfe(11, 55, 1, QStringLiteral("432401112223330001815500100000001111234"), QStringLiteral("ENVIADA")); // 39 characters
    EXPECT_EQ(console->Numero_do_Status(kCnpj, {10, 1}, 55), 5);
    EXPECT_EQ(console->Numero_do_Status(kCnpj, {12, 1}, 55), 0);
    EXPECT_EQ(console->Numero_da_Chave(kCnpj, {10, 1}, 55), kChaveNfe);
    EXPECT_EQ(console->Numero_da_Chave(kCnpj, {11, 1}, 55), QString());
    console->emissor().AjustaCnpj_do_Emitente(kCnpj, QStringLiteral("55")); // as after a send
    EXPECT_EQ(console->Numero_da_Chave(kCnpj, {12, 1}, 55), QString());
    EXPECT_TRUE(console->NFEValida(10, 1, 55));
    EXPECT_FALSE(console->NFEValida(11, 1, 55));
    EXPECT_FALSE(console->NFEValida(12, 1, 55));
    // An empty record: nothing sent, no file.
    EXPECT_EQ(console->PrintNota_NFC_E(), 0);
    console->PrintNota_4g(true, false);
    EXPECT_TRUE(QDir(com + QStringLiteral("-fil")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(folder() + QStringLiteral("/C/DriveVKQ/NFE/Dez2026/-Fil")).entryList(QDir::Files).isEmpty());
}

TEST_F(ConsoleNfe, ListsByStateAndRefusesALetterForADocumentNotAuthorised)
{
    linhaNfe(1, 55, 1, QString(), QStringLiteral("ENVIADA"));
    linhaNfe(2, 55, 3, kChaveNfe, QStringLiteral("ENVIADA P/ IMPRESSAO"));
    linhaNfe(3, 55, 6, kChaveFilial2, QStringLiteral("CANCELADA"));
    linhaNfe(4, 55, 7, QString(), QStringLiteral("INUTILIZADA"));
    console->show();
    QAbstractItemModelTester tester(&console->gridNota->dataSetModel());
    struct Caso {
        QRadioButton* botao;
        QStringList notas;
    };
    const Caso casos[] = {{console->chk1, {QStringLiteral("1")}},
                          {console->chk2, {QStringLiteral("2")}},
                          {console->chk3, {QStringLiteral("3"), QStringLiteral("4")}}};
    for (const Caso& c : casos) {
        c.botao->setChecked(true);
        console->chk1Click();
        QStringList notas;
        for (console->qryCanceladas.First(); !console->qryCanceladas.Eof(); console->qryCanceladas.Next())
            notas << console->qryCanceladas.FieldByName(QStringLiteral("NRO_NOTA")).AsString();
        notas.sort();
        EXPECT_EQ(notas, c.notas) << c.botao->text().toStdString();
    }
    EXPECT_EQ(console->windowTitle(), "Reimprimir NFE cancelada");
    EXPECT_EQ(console->edtNota->text(), "0");
    console->qryCanceladas.First();
    foto(*console, QStringLiteral("frmPrintNotasQel_NFE"));
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Esta NFE não esta autorizada para emitir carta de correção.")).accept();
    console->btnCartaClick(); // the grid's row: number 3, cancelled
    console->hide();

    console->TipoDocumento = QStringLiteral("CTE");
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("DANFECTE"), {"NRO_CTE", "321", "SERIE_CTE", "1", "STATUS_CTE", "6", "DES_STATUS_CTE", "CANCELADA",
                                                     "CHAVE_CTE", kChaveCte, "DATA_ENVIO", "12/10/2026"});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    console->show();
    console->chkCt1Click();
    EXPECT_EQ(console->windowTitle(), "Reimprimir CTE cancelado");
    EXPECT_TRUE(console->gridCte->isVisible());
    EXPECT_FALSE(console->gridNota->isVisible());
    EXPECT_EQ(console->qryCteCancelado.FieldByName(QStringLiteral("NRO_CTE")).AsInteger(), 321);
    foto(*console, QStringLiteral("frmPrintNotasQel_CTE"));
    console->hide();
}

TEST_F(ConsoleNfe, TheNfceRecoveryOnlyTellsWhenTheSaleWasNeverAuthorised)
{
    iniciaEmissor();
    roteiro(QStringLiteral("resultado.consulta"), QStringLiteral("217"));
    linhaNfe(50, 65, 1, QString(), QStringLiteral("ENVIADA"));
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("A NFCE de número: 50 foi enviada a SEFAZ,")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("A NFCE de número:50 não foi autorizada.")).click(QStringLiteral("OK"));
    EXPECT_EQ(console->Consultar_Cancelar_NFCE(kCnpj, 50, 1), 0);
    EXPECT_FALSE(recebidos().join(QLatin1Char(',')).contains(QStringLiteral("cancel")));

    // Authorised: the cashier is asked, and "no" cancels nothing.
    QFile::remove(roteiroPath);
    roteiro(QStringLiteral("resultado.consulta"), QStringLiteral("100"));
    dialogs.expect(QStringLiteral("A NFCE de número: 50 foi enviada a SEFAZ,")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("ja foi autorizada")).click(QStringLiteral("Não"));
    EXPECT_EQ(console->Consultar_Cancelar_NFCE(kCnpj, 50, 1), 0);
    EXPECT_EQ(status(50, 65), 5);
}

TEST_F(ConsoleNfe, TheTransportDocumentsCommandsActOnTheirOwnTable)
{
    iniciaEmissor();
    roteiro(QStringLiteral("resultado.cancelcte"), QStringLiteral("101"));
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->INSERTFILE(QStringLiteral("DANFECTE"), {"NRO_CTE", "321", "SERIE_CTE", "1", "COD_FILIAL", "181", "MODELO_CTE", "57", "STATUS_CTE",
                                                     "2", "DES_STATUS_CTE", "AUTORIZADO", "CHAVE_CTE", kChaveCte, "NPROTOCOLO", "143000"});
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    vk::nfe::EmissorCte& cte = console->emissorCte();
    ScriptedDialogs dialogs;
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("curta")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Justificativa não informada, ou descrição inferior a 15 digitos")).accept();
    EXPECT_FALSE(cte.CancelarCTE(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}));
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Frete lancado em duplicidade")).click(QStringLiteral("OK"));
    dialogs.expect(QStringLiteral("Cancelado com Sucesso")).accept();
    dialogs.expect(QString::fromUtf8("Imprimir cópia cancelada ?")).click(QString::fromUtf8("Não"));
    EXPECT_TRUE(cte.CancelarCTE(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}));
    const auto statusCte = [&](int n) {
        return nfe->primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = :n"), {{QStringLiteral("n"), n}})
            .value(QStringLiteral("STATUS_CTE"))
            .toInt();
    };
    EXPECT_EQ(statusCte(321), 6);
    // The transport emitter's own names: the number in nine digits.
    const QString doc321 = QStringLiteral("000000321#") + kCnpj + QStringLiteral(".txt");
    EXPECT_TRUE(recebido(QStringLiteral("cancelcte") + doc321).contains(QStringLiteral("ChaveCTE        = ") + kChaveCte));
    EXPECT_EQ(statusCte(0), 0);

    dialogs.expect(QStringLiteral("Envio concluido com sucesso")).accept();
    EXPECT_TRUE(cte.EnviarPrintDanfeCancelada(kChaveCte, 321, 1));
    EXPECT_FALSE(cte.EnviarPrintDanfeCancelada(QString(), 321, 1));
    cte.ExportXML(kChaveCte, QStringLiteral("C:\\Xml\\"), 321, 1);
    EXPECT_TRUE(recebido(QStringLiteral("emailcte") + doc321).contains(QStringLiteral("Exportacao XML Cte 321")));

    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    EXPECT_TRUE(cte.InutilizacaoCte(QStringLiteral("ENVIAR"), QStringLiteral("Numeracao pulada no sistema"), 400, 401, 1, 57,
                                    QStringLiteral("26")));
    EXPECT_EQ(statusCte(400), 7);
    EXPECT_EQ(statusCte(401), 7);
    // Contingency refuses the consult.
    config(QStringLiteral("CONTINGENCIA"), 2);
    dialogs.expect(QStringLiteral("Modo de operação em contingência não permitindo consulta...")).accept();
    EXPECT_FALSE(cte.ConsultarCte(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}));
}

TEST_F(ConsoleNfe, TheEmitterWindowSendsShowsAndClosesByItself)
{
    iniciaEmissor();
    roteiro(QStringLiteral("resultado.nota.702"), QStringLiteral("204"));
    roteiro(QStringLiteral("mensagem.nota.702"), QStringLiteral("Rejeicao: Duplicidade de NF-e"));
    registro.CloseFile_tbl();
    vk::nfe::RegistroDocumento& r = console->registro;
    r.OpenFile();
    const auto doc = [&](int nota, int numero) {
        r.novaNota(nota);
        vk::db::MemTable& n = r.tblNotas;
        for (const auto& [c, v] : std::initializer_list<std::pair<const char*, QString>>{
                 {"nro_not", QString::number(numero)}, {"serie_not", QStringLiteral("1")}, {"cnpj_emitente", kCnpj},
                 {"cfop_not", QStringLiteral("5102")}, {"nom_not", QStringLiteral("CLIENTE")}, {"cnpj_not", kCpf},
                 {"IE_not", QStringLiteral("ISENTO")}, {"end_not", QStringLiteral("RUA A")}, {"bai_not", QStringLiteral("CENTRO")},
                 {"mun_not", QStringLiteral("PORTO ALEGRE")}, {"uf_not", QStringLiteral("RS")}})
            n.FieldByName(QLatin1String(c)).setValue(v);
        n.Post();
    };
    doc(1, 701);
    doc(2, 702);
    TfrmNFE_2G* janela = console->janelaNfe();
    janela->resize(1300, 700);
    ScriptedDialogs dialogs;
    dialogs.respond([&](QDialog& d) {
        // The window runs its send once shown; its own timers poll the emitter.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000 && status(701) != 4) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        janela->sincroniza();
        // The rejection opened the message panel.
        EXPECT_TRUE(janela->pnlErro->isVisible());
        foto(d, QStringLiteral("frmNFE_2G_painel"));
        // Captions a clerk reads: Portuguese, no column names of the tables.
        EXPECT_EQ(janela->btnRestartEmissor->text(), QStringLiteral("Reiniciar emissor"));
        for (vk::ui::DataGrid* g : {janela->gridEnviadas, janela->gridDanfe, janela->gridImpressa})
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                const QString t = g->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_FALSE(t.contains(QLatin1Char('_')) || (t.size() > 2 && t == t.toUpper())) << t.toStdString();
            }
        janela->Panel2Click();
        EXPECT_FALSE(janela->pnlErro->isVisible());
        foto(d, QStringLiteral("frmNFE_2G_envio"));
        janela->gridEnviadasDblClick(); // the messages of the sent grid's row
        EXPECT_TRUE(janela->pnlErro->isVisible());
        EXPECT_TRUE(janela->memoerro->toPlainText().startsWith(QStringLiteral("Mensagem de Envio:\nRejeicao: Duplicidade de NF-e")))
            << janela->memoerro->toPlainText().toStdString();
        return QDialog::Accepted;
    });
    dialogs.expect(QStringLiteral("Existem notas na fila de validação")).click(QStringLiteral("Sim"));
    console->PrintNota_4g(true, false);
    EXPECT_EQ(status(701), 4);
    EXPECT_EQ(status(702), 1);
    EXPECT_EQ(janela->gridEnviadas->dataSetModel().rowCount(), 0); // closed: the lists are closed too
}

TEST_F(ConsoleNfe, TheCorrectionLetterFormListsTheCatalogue)
{
    TfrmNFECartaCorrecao carta(*nfe, console->emissor());
    carta.NroNota = 1234;
    carta.SerieNota = 1;
    carta.ChaveNfe = kChaveNfe;
    EXPECT_EQ(carta.tblRotulos.RecordCount(), 457);
    carta.chkFiltro->setChecked(true);
    carta.edtCampoPai->setText(QStringLiteral("ICMS"));
    carta.btnatualizaConsultaClick();
    QSet<QString> grupos;
    for (carta.tblRotulos.First(); !carta.tblRotulos.Eof(); carta.tblRotulos.Next())
        grupos.insert(carta.tblRotulos.FieldByName(QStringLiteral("Rot_pai")).AsString());
    EXPECT_EQ(grupos.size(), 18); // ICMS00 ... ICMS90, ICMSPart, ICMSST, ICMSSN101 ... ICMSSN900, ICMSTot
    EXPECT_TRUE(grupos.contains(QStringLiteral("ICMSTot")));
    EXPECT_FALSE(grupos.contains(QStringLiteral("IPI")));
    carta.chkFiltro->setChecked(false);
    carta.btnatualizaConsultaClick();
    EXPECT_EQ(carta.tblRotulos.RecordCount(), 457);
    carta.show();
    carta.resize(1300, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(carta.lblChave->text(), QStringLiteral("Chave da NFE: ") + kChaveNfe);
    foto(carta, QStringLiteral("frmNFECartaCorrecao"));
    carta.hide();
}

} // namespace
