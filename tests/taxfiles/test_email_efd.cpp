// The EFD file sent to the accountant: one message per recipient with the file attached, through
// the installation's account, against a real SMTP server; a refused recipient reported by name
// while the others are delivered; the five checks; the offer after a finished file; and the
// grid view's sums, which take only a column of the set. Pictures of both windows at 1366x768.
#include "core/EmailConta.h"
#include "core/ger_uteis.h"
#include "platform/db/MemTable.h"
#include "platform/os/Drives.h"
#include "taxfiles/writers/PainelDadosEfd.h"
#include "taxfiles/writers/frmEFD_EnviarEmail.h"
#include "taxfiles/writers/rules/SomasDadosEfd.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Fiacao.h"
#include "tests/support/SmtpSink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

using vk::test::SmtpSink;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kConta = QStringLiteral("loja@teste.com.br");
const QString kSenha = QStringLiteral("s3nha:secreta");

void salvaNaTela(QWidget& w, const QString& nome)
{
    w.show();
    QCoreApplication::processEvents();
    EXPECT_LE(w.frameGeometry().width(), 1366);
    EXPECT_LE(w.frameGeometry().height(), 768 - 40);
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    QPixmap tela(1366, 768);
    tela.fill(QColor(0, 90, 130));
    QPainter p(&tela);
    p.drawPixmap((1366 - w.width()) / 2, (768 - w.height()) / 2, w.grab());
    p.end();
    EXPECT_TRUE(tela.save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png")));
    w.hide();
}

class EmailEfd : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        ger_uteis = &uteis;
    }
    void TearDown() override
    {
        ger_uteis = nullptr;
        DataModulesFixture::TearDown();
    }
    void conta(const QString& servidor, const QString& email, const QString& senha, const QString& porta)
    {
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), servidor);
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_email"), email);
        gravaSenhaEmail(senha);
        gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_Porta"), porta);
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    }
    QString arquivoEfd()
    {
        const QString caminho = folder() + QStringLiteral("/Efd_PC_Pva_11222333000181_01112026_30112026.txt");
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write("|0000|006|0|\r\n|9999|2|\r\n");
        return caminho;
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
};

} // namespace

TEST_F(EmailEfd, EachRecipientGetsTheFileAndARefusedOneIsNamed)
{
    SmtpSink sink(kConta, kSenha);
    ASSERT_TRUE(sink.ok()) << sink.error().toStdString();
    conta(QStringLiteral("127.0.0.1"), kConta, kSenha, QString::number(sink.port()));
    const QString efd = arquivoEfd();

    // The offer after a finished file fills the window and sends to both addresses.
    dialogs.expect(QStringLiteral("Enviar email do arquivo: Efd_PC_Pva_11222333000181_01112026_30112026.txt"))
        .expect(QString::fromUtf8("para endereço: a@x.com;b@x.com;"))
        .click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Envio de eMail")).click(QStringLiteral("btnEnviar"));
    dialogs.expect(QStringLiteral("Email enviado com sucesso para a@x.com; b@x.com")).click(QStringLiteral("Fechar"));
    vk::efd::Enviar_email_Ctb(ctx(), nullptr, QStringLiteral("a@x.com;b@x.com;"), QStringLiteral("Loja Teste"), efd,
                              QString::fromUtf8("Envio do arquivo do Sped Contribuições"));
    EXPECT_EQ(dialogs.pending(), 0);
    const QStringList msgs = sink.waitForMessages(2);
    ASSERT_EQ(msgs.size(), 2); // two messages, none for the empty address after the last ";"
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(msgs[i].contains(QStringLiteral("to=") + (i ? QStringLiteral("b@x.com") : QStringLiteral("a@x.com")) + QLatin1Char('\n')));
        EXPECT_TRUE(msgs[i].contains(QStringLiteral("header-from=Loja Teste <") + kConta + QLatin1Char('>')));
        EXPECT_TRUE(msgs[i].contains(QString::fromUtf8("subject=Envio do arquivo do Sped Contribuições")));
        EXPECT_TRUE(msgs[i].contains(QString::fromUtf8("body=Envio do arquivo do Sped Contribuições\nEnvio do arquivo: "
                                                       "Efd_PC_Pva_11222333000181_01112026_30112026.txt\n\nAtt\nLoja Teste\n\n"
                                                       "email de envio automatico\nNão responder esta mensagem.")))
            << msgs[i].toStdString();
        EXPECT_EQ(sink.attachment(i + 1, QStringLiteral("Efd_PC_Pva_11222333000181_01112026_30112026.txt")),
                  QByteArray("|0000|006|0|\r\n|9999|2|\r\n"));
    }

    // One recipient refused: named with the reason, the other delivered and named alone; the
    // window stays open for a correction.
    TfrmEFD_EnviarEmail janela(ctx(), QStringLiteral("Loja Teste"));
    janela.edtDestinatarios->setText(QStringLiteral("recusado@x.com; c@x.com"));
    janela.edtAssunto->setText(QStringLiteral("Arquivo"));
    janela.edtAnexos->clear(); // no attachment
    dialogs.expect(QString::fromUtf8("Não foi possível enviar o email para:\nrecusado@x.com: ")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Email enviado com sucesso para c@x.com")).click(QStringLiteral("Fechar"));
    janela.btnEnviarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(dialogs.shown().last().contains(QStringLiteral("recusado")));
    EXPECT_EQ(janela.result(), 0);
    const QStringList todas = sink.waitForMessages(3);
    ASSERT_EQ(todas.size(), 3);
    EXPECT_TRUE(todas[2].contains(QStringLiteral("to=c@x.com\n")));
    EXPECT_TRUE(sink.files().filter(QStringLiteral("0003-")).isEmpty()); // sent without attachment

    // The server down: every recipient reported, no success shown.
    sink.stop();
    janela.edtDestinatarios->setText(QStringLiteral("d@x.com"));
    dialogs.expect(QStringLiteral("d@x.com: ")).click(QStringLiteral("Fechar"));
    janela.btnEnviarClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(EmailEfd, TheFiveChecksComeFirstInOrder)
{
    struct {
        const char* servidor;
        const char* email;
        const char* senha;
        const char* destinos;
        const char* assunto;
        const char* mensagem;
    } casos[] = {
        {"smtp.x.com", "loja@x.com", "s", "", "A", "Informe os destinatarios da mensagem !"},
        {"smtp.x.com", "loja@x.com", "s", " ; ", "A", "Informe os destinatarios da mensagem !"},
        {"smtp.x.com", "loja@x.com", "s", "a@x.com", " ", "A mensagem não contém um assunto !"},
        {"smtp.x.com", "loja@x.com", "", "a@x.com", "A", "É necessário configurar a senha para autenticação !"},
    };
    for (const auto& c : casos) {
        TfrmEFD_EnviarEmail janela(ctx(), QStringLiteral("Loja Teste"));
        janela.leConta = [&] {
            ContaEmail k;
            k.servidor = QLatin1String(c.servidor);
            k.conta = QLatin1String(c.email);
            k.senha = QLatin1String(c.senha);
            k.porta = QStringLiteral("587");
            return k;
        };
        janela.edtDestinatarios->setText(QLatin1String(c.destinos));
        janela.edtAssunto->setText(QLatin1String(c.assunto));
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        janela.btnEnviarClick();
        EXPECT_EQ(dialogs.pending(), 0) << c.mensagem;
    }
    // The server and the account checks, on the account as read.
    TfrmEFD_EnviarEmail janela(ctx(), QStringLiteral("Loja Teste"));
    janela.leConta = [] { return ContaEmail{}; };
    janela.edtDestinatarios->setText(QStringLiteral("a@x.com"));
    janela.edtAssunto->setText(QStringLiteral("A"));
    dialogs.expect(QString::fromUtf8("É necessário configurar o servidor SMTP !")).click(QStringLiteral("Fechar"));
    janela.btnEnviarClick();
    janela.leConta = [] {
        ContaEmail k;
        k.servidor = QStringLiteral("smtp.x.com");
        return k;
    };
    dialogs.expect(QString::fromUtf8("É necessário configurar a conta para autenticação !")).click(QStringLiteral("Fechar"));
    janela.btnEnviarClick();
    EXPECT_EQ(dialogs.pending(), 0);

    // No address for the accountant: nothing is offered.
    vk::efd::Enviar_email_Ctb(ctx(), nullptr, QStringLiteral("  "), QStringLiteral("Loja"), QStringLiteral("/tmp/x.txt"), QStringLiteral("A"));
    // The window on the screen.
    janela.edtDestinatarios->setText(QStringLiteral("contador@escritorio.com.br"));
    janela.edtAssunto->setText(QString::fromUtf8("Envio do arquivo do Sped ICMS/IPI"));
    janela.edtAnexos->setText(QStringLiteral("C:\\Vorlen\\SPED\\Efd_Fiscal_Pva_11222333000181_01112026_30112026.txt"));
    janela.edtMensagem->setPlainText(vk::efd::corpoEmailCtb(janela.edtAssunto->text(), janela.edtAnexos->text(), QStringLiteral("Loja Teste")));
    salvaNaTela(janela, QStringLiteral("frmEFD_EnviarEmail"));
}

namespace {
struct Staged {
    vk::db::MemTable notas, itens, cupons, reducoes, totalizadores, participantes;
    Staged()
    {
        using vk::db::FieldType;
        notas.addField(QStringLiteral("num_doc"), FieldType::String, 9);
        notas.addField(QStringLiteral("vl_doc"), FieldType::Numeric, 15, 2);
        notas.CreateDataSet();
        notas.AppendRecord({QStringLiteral("1"), QStringLiteral("100.10")});
        notas.AppendRecord({QStringLiteral("2"), QStringLiteral("0.20")});
        itens.addField(QStringLiteral("cst_pis"), FieldType::Integer);
        itens.addField(QStringLiteral("vl_item"), FieldType::Numeric, 15, 2);
        itens.addField(QStringLiteral("vl_bc_pis"), FieldType::Numeric, 15, 2);
        itens.addField(QStringLiteral("cod_nat_rec"), FieldType::Integer);
        itens.CreateDataSet();
        itens.AppendRecord({1, QStringLiteral("50.00"), QStringLiteral("45.00"), 0});
        itens.AppendRecord({1, QStringLiteral("10.00"), QStringLiteral("9.00"), 0});
        itens.AppendRecord({4, QStringLiteral("30.00"), QStringLiteral("0"), 101});
        itens.AppendRecord({4, QStringLiteral("7.50"), QStringLiteral("0"), 102});
        cupons.addField(QStringLiteral("vl_doc"), FieldType::Numeric, 15, 2);
        cupons.CreateDataSet();
        cupons.AppendRecord({QStringLiteral("1234.5")});
        reducoes.addField(QStringLiteral("vl_brt"), FieldType::Numeric, 15, 2);
        reducoes.CreateDataSet();
        reducoes.AppendRecord({QStringLiteral("10")});
        totalizadores.addField(QStringLiteral("cod_tot_par"), FieldType::String, 10);
        totalizadores.addField(QStringLiteral("vlr_acum_tot"), FieldType::Numeric, 15, 2);
        totalizadores.CreateDataSet();
        totalizadores.AppendRecord({QStringLiteral("F1"), QStringLiteral("3.25")});
        totalizadores.AppendRecord({QStringLiteral("T18,00"), QStringLiteral("9")});
        totalizadores.AppendRecord({QStringLiteral("F1"), QStringLiteral("1")});
        participantes.addField(QStringLiteral("cod_part"), FieldType::String, 14);
        participantes.addField(QStringLiteral("nome"), FieldType::String, 60);
        participantes.CreateDataSet();
        participantes.AppendRecord({QStringLiteral("2"), QStringLiteral("Alfa")});
        participantes.AppendRecord({QStringLiteral("1"), QStringLiteral("Beta")});
    }
    PainelDadosEfd::Conjuntos conjuntos()
    {
        PainelDadosEfd::Conjuntos c;
        c.notas = &notas;
        c.itens = &itens;
        c.cupons = &cupons;
        c.reducoes = &reducoes;
        c.totalizadores = &totalizadores;
        c.participantes = &participantes;
        return c;
    }
};
} // namespace

TEST_F(EmailEfd, GridViewSumsOnlyAColumnOfTheSet)
{
    Staged s;
    PainelDadosEfd p(ctx(), s.conjuntos());
    EXPECT_EQ(p.pageVer->count(), 11);
    p.edtsomas2->setText(QStringLiteral(" VL_DOC "));
    p.btnSoma2Click();
    EXPECT_EQ(p.edtSoma->text(), QStringLiteral("100,30"));
    // A name that is no column of the set (or a filter trick) is refused by name.
    for (const char* campo : {"vl_xyz", "vl_doc) or (1=1", ""}) {
        p.edtsomas2->setText(QLatin1String(campo));
        dialogs.expect(*campo ? QString::fromUtf8("não existe nesta tabela") : QStringLiteral("Informe o nome do campo"))
            .click(QStringLiteral("Fechar"));
        p.btnSoma2Click();
    }
    p.edtsomas2->setText(QStringLiteral("num_doc"));
    dialogs.expect(QString::fromUtf8("não é numérico")).click(QStringLiteral("Fechar"));
    p.btnSoma2Click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(p.edtSoma->text(), QStringLiteral("100,30"));

    // Items: a named column; else by CST (base for 1, 2 and 50+, item value otherwise, by nature).
    struct {
        const char* campo;
        const char* cst;
        const char* nat;
        const char* esperado;
    } itens[] = {{"vl_item", "", "", "97,50"}, {"", "1", "", "54,00"}, {"", "4", "", "37,50"}, {"", "4", "102", "7,50"}, {"", "6", "", "0,00"}};
    for (const auto& c : itens) {
        p.edtCampoS->setText(QLatin1String(c.campo));
        p.edtPc->setText(QLatin1String(c.cst));
        p.edtNAt->setText(QLatin1String(c.nat));
        p.somaCstClick();
        EXPECT_EQ(p.edtSomaItens->text(), QLatin1String(c.esperado)) << c.campo << c.cst << c.nat;
    }
    p.edtCampo->setText(QStringLiteral("vl_doc"));
    p.btnSomaCFClick();
    EXPECT_EQ(p.lblSomaCupom->text(), QStringLiteral("Soma dos valores = 1.234,50"));
    p.rdTotRdz->setChecked(true);
    p.edtcmpordz->setText(QStringLiteral("vlr_acum_tot"));
    p.edtTot->setText(QStringLiteral("F1"));
    p.btnSomaRdzClick();
    EXPECT_EQ(p.lblSomaRdz->text(), QStringLiteral("Soma dos valores = 4,25"));
    p.RadioButton1Click();
    s.participantes.First();
    EXPECT_EQ(s.participantes.FieldByName(QStringLiteral("nome")).AsString(), QStringLiteral("Alfa"));
    p.RadioButton2Click();
    s.participantes.First();
    EXPECT_EQ(s.participantes.FieldByName(QStringLiteral("cod_part")).AsString(), QStringLiteral("1"));

    p.resize(1300, 700);
    p.pageVer->setCurrentIndex(3);
    salvaNaTela(p, QStringLiteral("PainelDadosEfd_itens"));
}
