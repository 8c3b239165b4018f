// The EFD-Contribuições driver through the writer window: the blocks of the file by the run's
// regime and switches, the grid view that writes nothing, a refused critique, a failing writer
// and a stop that leave an earlier file as it was, the closing message and the offer of the file
// to the accountant answered against a real SMTP server; pictures of the strip during a run and
// of the unit question.
#include "ArquivoEfdFixture.h"

#include <core/EmailConta.h>
#include <core/ger_uteis.h>
#include <platform/ui/NumberFormat.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <tests/support/Fiacao.h>
#include <tests/support/ScriptedDialogs.h>
#include <tests/support/SmtpSink.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>

using namespace vk::test;

namespace {

void salvaNaTela(QWidget& w, const QString& nome)
{
    QCoreApplication::processEvents();
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    QPixmap tela(1366, 768);
    tela.fill(QColor(0, 90, 130));
    QPainter p(&tela);
    p.drawPixmap((1366 - w.width()) / 2, (768 - w.height()) / 2, w.grab());
    p.end();
    EXPECT_TRUE(tela.save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png")));
}

class GeracaoPc : public ArquivoEfdFixture {
protected:
    void SetUp() override
    {
        ArquivoEfdFixture::SetUp();
        escritor->Close_File(); // the run is the window's
        ger_uteis = &uteis;
        janela = std::make_unique<TFrmEFD_PC_Txt>(ctx(), *sped);
        janela->Open_File();
        preenche(*janela);
    }
    void TearDown() override
    {
        janela.reset();
        ger_uteis = nullptr;
        ArquivoEfdFixture::TearDown();
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    // The driver as the generation window calls it: version 6, the test's folder.
    void gera(bool visualiza = false, bool gera0145 = false)
    {
        janela->GeraFile_PC_PVA(6, pasta(), visualiza, false, gera0145);
        dados = le(arquivo());
    }
    QStringList linhas() const { return linhasDe(dados); }
    void antigo()
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ARQUIVO ANTERIOR\r\n");
    }

    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    std::unique_ptr<TFrmEFD_PC_Txt> janela;
};

} // namespace

TEST_F(GeracaoPc, TheFileOfAPeriodWithoutDocumentsHasEveryBlockInOrder)
{
    gera();
    EXPECT_EQ(problemas().toStdString(), "");
    const QStringList l = linhas();
    QStringList aberturas;
    for (const QString& x : l)
        if (x.mid(2, 3) == QLatin1String("001") || x.mid(2, 3) == QLatin1String("990")) aberturas << x;
    // The establishment opens blocks A and C; no freight nor communication: D001 "1" and D990 "2"; no
    // F120 and no consolidated regime: F and 1 empty; without the 0145 switch no block P.
    EXPECT_EQ(aberturas.mid(2, 13), (QStringList{"|A001|0|", "|A990|3|", "|C001|0|", "|C990|3|", "|D001|1|", "|D990|2|", "|F001|1|",
                                             "|F990|2|", "|M001|0|", "|M990|4|", "|1001|1|", "|1990|2|", "|9001|0|"}));
    EXPECT_FALSE(dados.contains("|0145|"));
    EXPECT_FALSE(dados.contains("|9900|P"));
    EXPECT_EQ(janela->estado.cumulativoConsolidado, false);
    EXPECT_TRUE(janela->estado.execucaoPC);
    EXPECT_EQ(janela->parametros.Resultado,
              QStringLiteral("Arquivo gerado com sucesso... \n") + arquivo()
                  + QStringLiteral("\ncom : \nNotas de Venda = 0  R$ = 0,00\nNotas de Compra = 0  R$ = 0,00\n"
                                   "Itens de Cupom = 0  R$ = 0,00\nItens de NFC-e = 0  R$ = 0,00"));
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(GeracaoPc, The0145SwitchWritesBlockP)
{
    gera(false, true);
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_TRUE(janela->estado.gera0145);
    const QStringList l = linhas();
    EXPECT_EQ(l.value(5), QStringLiteral("|0145|1|0|0|0||"));
    const int p = int(l.indexOf(QStringLiteral("|P001|0|")));
    ASSERT_GT(p, 0);
    EXPECT_EQ(l.mid(p, 6), (QStringList{"|P001|0|", "|P010|11222333000181|", "|P100|01012025|31012025|0|99999999|0|0|0|0|0|||",
                                        "|P199||9|", "|P200|012025|0|0|0|0|299101|", "|P990|6|"}));
    EXPECT_EQ(l.value(p + 6), QStringLiteral("|1001|1|"));
}

TEST_F(GeracaoPc, TheGridViewWritesNothingAndOffersNothing)
{
    antigo();
    janela->parametros.EmailCtb = QStringLiteral("contador@exemplo.com.br");
    const QStringList antes = linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM EFDCTBLOCO"));
    ScriptedDialogs d;
    d.expect(QString()).inspect([](QDialog& w) {
        EXPECT_EQ(w.objectName(), QStringLiteral("FrmEFD_PC_Txt"));
        EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    }).reject();
    gera(true);
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM EFDCTBLOCO")), antes);
    EXPECT_TRUE(janela->parametros.Resultado.isEmpty());
    EXPECT_EQ(janela->registros.tblB_0200.IndexFieldNames(), QStringLiteral("desc_item"));
}

TEST_F(GeracaoPc, ARefusedCritiqueAFailingWriterOrAStopLeaveTheEarlierFile)
{
    // The critique finds problems: nothing is written.
    antigo();
    janela->critica = [] { return false; };
    gera();
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_TRUE(janela->parametros.Resultado.isEmpty());

    // A writer fails halfway: the user reads why; no file, no message of success, no offer.
    janela->critica = nullptr;
    janela->parametros.EmailCtb = QStringLiteral("contador@exemplo.com.br");
    janela->escritores.blocoA = [](vk::sped::EscritorEfd&) { throw std::runtime_error("Falha de leitura dos documentos de serviço."); };
    {
        ScriptedDialogs d;
        d.expect(QString::fromUtf8("O arquivo não foi gerado: Falha de leitura dos documentos de serviço.")).click(QStringLiteral("Fechar"));
        gera();
    }
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_TRUE(janela->parametros.Resultado.isEmpty());
    EXPECT_FALSE(janela->isVisible());

    // "Cancelar" during the file: the stop reaches the caller, the earlier file stays.
    janela->escritores = vk::efd::escritoresDocumentos();
    janela->Open_File();
    preenche(*janela);
    int passos = 0;
    janela->progresso = [&](QChar modo, int, int) {
        if (modo != QLatin1Char('C')) return true;
        if (++passos == 3) {
            EXPECT_TRUE(janela->isVisible());
            janela->faixa->lblLin->setText(QStringLiteral("Linhas processadas: 3"));
            salvaNaTela(*janela, QStringLiteral("FrmEFD_PC_Txt_faixa"));
        }
        return passos < 5;
    };
    EXPECT_THROW(gera(), vk::sped::ExecucaoCancelada);
    EXPECT_EQ(dados, QByteArray("ARQUIVO ANTERIOR\r\n"));
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QFileInfo(arquivo()).fileName()}); // no temporary left
}

TEST_F(GeracaoPc, TheUnitQuestionAndTheOfferToTheAccountantAnsweredAgainstAServer)
{
    const QString conta = QStringLiteral("loja@teste.com.br"), senha = QStringLiteral("s3nha:secreta");
    SmtpSink sink(conta, senha);
    ASSERT_TRUE(sink.ok()) << sink.error().toStdString();
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), QStringLiteral("127.0.0.1"));
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_email"), conta);
    gravaSenhaEmail(senha);
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_Porta"), QString::number(sink.port()));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    janela->parametros.EmailCtb = QStringLiteral("contador@exemplo.com.br");
    janela->registros.tblB_0190.AppendRecord({QStringLiteral("CX12"), QString()});

    ScriptedDialogs d;
    d.expect(QStringLiteral("Apelido: CX12")).inspect([](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Informe o nome da unidade de medida"));
        salvaNaTela(w, QStringLiteral("unidade_medida"));
    }).fill(QStringLiteral("edtTexto"), QStringLiteral("CAIXA COM 12")).click(QStringLiteral("OK"));
    d.expect(QStringLiteral("Enviar email do arquivo: Efd_PC_Pva_11222333000181_01012025_31012025.txt"))
        .expect(QString::fromUtf8("para endereço: contador@exemplo.com.br"))
        .click(QStringLiteral("Confirma"));
    d.expect(QStringLiteral("Envio de eMail")).click(QStringLiteral("btnEnviar"));
    d.expect(QStringLiteral("Email enviado com sucesso para contador@exemplo.com.br")).click(QStringLiteral("Fechar"));
    gera();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_TRUE(linhas().contains(QStringLiteral("|0190|CX12|CAIXA COM 12|")));
    const QStringList msgs = sink.waitForMessages(1);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].contains(QString::fromUtf8("subject=Envio do arquivo do Sped Contribuições"))) << msgs[0].toStdString();
    EXPECT_EQ(sink.attachment(1, QFileInfo(arquivo()).fileName()), dados);
}

TEST(GeracaoPcNomes, TheAdditionalTextNamesTheFileNeverAFolder)
{
    ParametrosEscrita p;
    p.CnpjEmpresa = QStringLiteral("11.222.333/0001-81");
    p.DataInicial = QDate(2025, 1, 1);
    p.DataFinal = QDate(2025, 1, 31);
    const struct {
        const char *texto, *nome;
    } casos[] = {
        {"", "Efd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"Loja 2_", "Loja 2_Efd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"../../tmp/x", "tmpxEfd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"C:\\Sped\\", "CSpedEfd_PC_Pva_11222333000181_01012025_31012025.txt"},
        {"a|b*?<>\"c", "abcEfd_PC_Pva_11222333000181_01012025_31012025.txt"},
    };
    for (const auto& c : casos) {
        p.TextoAdicional = QString::fromUtf8(c.texto);
        EXPECT_EQ(vk::efd::nomeArquivoContribuicoes(p), QLatin1String(c.nome)) << c.texto;
    }
}

TEST(GeracaoPcNomes, TheClosingMessageReadsAmountsAsMoneyIsRead)
{
    EstadoEscrita s;
    s.notasVenda.soma(vk::Decimal::parse(QStringLiteral("1234.56")));
    s.notasVenda.soma(vk::Decimal::parse(QStringLiteral("0.5")));
    s.itensNfce.soma(vk::Decimal(17));
    const vk::ui::NumberFormat br{QLatin1Char(','), QLatin1Char('.')};
    EXPECT_EQ(vk::efd::mensagemFinalContribuicoes(s, QStringLiteral("/x/a.txt"),
                                                  [&br](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, br); }),
              QStringLiteral("Arquivo gerado com sucesso... \n/x/a.txt\ncom : \nNotas de Venda = 2  R$ = 1.235,06\n"
                             "Notas de Compra = 0  R$ = 0,00\nItens de Cupom = 0  R$ = 0,00\nItens de NFC-e = 1  R$ = 17,00"));
}
