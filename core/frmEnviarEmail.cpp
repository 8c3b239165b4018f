#include "core/frmEnviarEmail.h"

#include "core/DialogosArquivo.h"
#include "base/frmfuncvkq.h"
#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "platform/os/Drives.h"
#include "platform/ui/ModalDoor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmEnviarEmail* frmEnviarEmail = nullptr;

namespace {

// The job's rows go at once: the sender program reads them from the database.
void apagaInstrucao(const QString& chave)
{
    if (!dtmAplicativo)
        return;
    Operacao op({.aplicativo = dtmAplicativo});
    op.aplicativo();
    vk::core::apagaInstrucaoEmail(chave);
    Tger_uteis::gravou(op);
}

QString nomeEmpresa()
{
    if (!dtmGerencia || !dtmGerencia->tblEmpresa.Active() || dtmGerencia->tblEmpresa.IsEmpty())
        return QString();
    const vk::db::Field f = dtmGerencia->tblEmpresa.FindField(QStringLiteral("NOME"));
    return f.valid() ? f.AsString().trimmed() : QString();
}

// A name typed by the user becomes a file name, never a path of its own.
QString nomeDeArquivo(const QString& nome)
{
    QString n = nome;
    for (QChar c : QStringLiteral("/\\:*?\"<>|"))
        n.remove(c);
    return n.trimmed();
}

// The sender program of the program folder ("emailvorlen.exe", or without the extension).
QString programaEnviador()
{
    const QString pasta = vk::os::localPath(PastaDoPrograma());
    for (const char* nome : {"emailvorlen.exe", "emailvorlen"}) {
        const QFileInfo info(pasta + QLatin1String(nome));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

// Waits while letting events run, so the window stays painted and timers fire.
void aguarda(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(1, ms - t.elapsed())));
    }
}

} // namespace

TfrmEnviarEmail::TfrmEnviarEmail(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEnviarEmail"));
    setWindowTitle(QStringLiteral("Envio de eMail"));
    auto* layout = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnEmail = new QPushButton(QStringLiteral("Email"), this);
    btnEmail->setObjectName(QStringLiteral("btnEmail"));
    btnEmail->setToolTip(QStringLiteral("Enviar email"));
    barra->addWidget(btnVoltar);
    barra->addWidget(btnEmail);
    barra->addStretch();
    layout->addLayout(barra);
    lblTitulo = new QLabel(QStringLiteral("Envio de email"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    layout->addWidget(lblTitulo);

    auto* campos = new QGridLayout;
    edtDestinatarios = new QLineEdit(this);
    edtDestinatarios->setObjectName(QStringLiteral("edtDestinatarios"));
    edtAssunto = new QLineEdit(this);
    edtAssunto->setObjectName(QStringLiteral("edtAssunto"));
    edtMensagem = new QPlainTextEdit(this);
    edtMensagem->setObjectName(QStringLiteral("edtMensagem"));
    edtAnexos = new QLineEdit(this);
    edtAnexos->setObjectName(QStringLiteral("edtAnexos"));
    edtAnexos->setReadOnly(true);
    btnLocalizar = new QToolButton(this);
    btnLocalizar->setObjectName(QStringLiteral("btnLocalizar"));
    btnLocalizar->setText(QStringLiteral("..."));
    btnLocalizar->setToolTip(QStringLiteral("Inserir Anexos..."));
    campos->addWidget(new QLabel(QStringLiteral("Destinatários"), this), 0, 0);
    campos->addWidget(edtDestinatarios, 0, 1, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Assunto"), this), 1, 0);
    campos->addWidget(edtAssunto, 1, 1, 1, 2);
    campos->addWidget(new QLabel(QStringLiteral("Anexos"), this), 2, 0);
    campos->addWidget(edtAnexos, 2, 1);
    campos->addWidget(btnLocalizar, 2, 2);
    campos->addWidget(new QLabel(QStringLiteral("Mensagem"), this), 3, 0, Qt::AlignTop);
    campos->addWidget(edtMensagem, 3, 1, 1, 2);
    layout->addLayout(campos);
    if (ger_uteis) {
        const QFont fonte = ger_uteis->fonteTema();
        for (QWidget* w : {static_cast<QWidget*>(edtDestinatarios), static_cast<QWidget*>(edtAssunto),
                           static_cast<QWidget*>(edtAnexos), static_cast<QWidget*>(edtMensagem)})
            w->setFont(fonte);
    }
    resize(600, 420);

    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEmail, &QPushButton::clicked, this, &TfrmEnviarEmail::btnEmailClick);
    connect(btnLocalizar, &QToolButton::clicked, this, &TfrmEnviarEmail::btnLocalizarClick);
}

void TfrmEnviarEmail::mensagem(const QString& texto)
{
    if (ger_uteis)
        ger_uteis->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else
        vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

const ContaEmail& TfrmEnviarEmail::conta()
{
    if (!m_contaLida) {
        m_conta = leContaEmail();
        m_contaLida = true;
    }
    return m_conta;
}

int TfrmEnviarEmail::mostra()
{
    if (m_fechar)
        return QDialog::Rejected;
    return vk::ui::execModal(*this);
}

void TfrmEnviarEmail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_primeiraAtivacao) {
        m_primeiraAtivacao = false;
        FormActivate();
    }
}

void TfrmEnviarEmail::FormActivate()
{
    const ContaEmail& c = conta();
    // The PDF a printer left behind by an earlier report must not be taken for a new one.
    QFile::remove(vk::os::localPath(c.pastaTemporaria + QStringLiteral(".pdf")));
}

void TfrmEnviarEmail::btnLocalizarClick()
{
    const QStringList arquivos = vk::core::escolheArquivosAbrir(QStringLiteral("Inserir Anexos..."), QStringLiteral("c:\\"),
                                                                QStringLiteral("Todos os Arquivos (*.*)|*.*"), this);
    QString texto = edtAnexos->text();
    for (const QString& a : arquivos) {
        if (!texto.isEmpty())
            texto += QStringLiteral(", ");
        texto += a;
    }
    edtAnexos->setText(texto);
}

void TfrmEnviarEmail::btnEmailClick()
{
    m_enviados.clear();
    const ContaEmail& c = conta();
    const QString erro = validaEnvioEmail(c, edtDestinatarios->text(), edtAssunto->text());
    if (!erro.isEmpty()) {
        mensagem(erro);
        return;
    }
    vk::mail::Message m;
    m.fromAddress = c.conta;
    m.fromName = nomeEmpresa();
    m.subject = edtAssunto->text();
    m.body = edtMensagem->toPlainText();
    m.attachments = listaAnexos(edtAnexos->text());
    for (const QString& destinatario : listaDestinatarios(edtDestinatarios->text())) {
        if (ger_uteis)
            ger_uteis->Aguarde(QStringLiteral("CRIAR"), QStringLiteral("Enviando email para: ") + destinatario);
        m.to = destinatario;
        const vk::mail::SendResult r = vk::mail::send(c.smtp(), m);
        // Only a message the server accepted is reported as sent.
        if (r.ok) {
            m_enviados << destinatario;
            mensagem(QStringLiteral("email enviado com sucesso"));
        } else {
            // The cause and what to do follow the failure.
            mensagem(QStringLiteral("Erro ao enviar a mensagem para o email ") + destinatario + QStringLiteral("\r\n") + r.error);
        }
        if (ger_uteis)
            ger_uteis->Aguarde(QStringLiteral("FECHAR"));
    }
}

void TfrmEnviarEmail::enviarEmailQuikReport()
{
    aguarda(esperaMs);
    const QString pasta = conta().pastaTemporaria;
    QString nome;
    if (!pasta.isEmpty())
        nome = nomeDeArquivo(vk::core::pedeTexto(QStringLiteral("Relatório"), QStringLiteral("Nome do relatório PDF"),
                                                 QStringLiteral("relatório")));
    if (nome.isEmpty())
        nome = QStringLiteral("Relatorio");
    const QString origem = pasta + QStringLiteral(".pdf");
    for (int i = 0; i < tentativas; ++i) {
        if (QFileInfo(vk::os::localPath(origem)).isFile()) {
            const QString destino = QStringLiteral("C:\\drivevkq\\tmp\\") + nome + QStringLiteral(".pdf");
            QDir().mkpath(QFileInfo(vk::os::localPath(destino)).absolutePath());
            QFile::remove(vk::os::localPath(destino));
            if (CopiaArquivo(origem, destino)) {
                edtAnexos->setText(destino);
                return;
            }
        }
        aguarda(esperaMs);
    }
    mensagem(QStringLiteral("Arquivo para envio de email não Localizado."));
    m_fechar = true;
    reject();
}

bool TfrmEnviarEmail::temEnviador() { return !programaEnviador().isEmpty(); }

bool TfrmEnviarEmail::enviarEmail_PDF_ou_print(const QString& sql, const QString& mensagemTexto, const QString& operacao)
{
    m_chave = vk::core::chaveInstrucaoEmail();
    if (!dtmAplicativo)
        return false;
    {
        // Without the instruction the sender program has nothing to send.
        Operacao op({.aplicativo = dtmAplicativo});
        op.aplicativo();
        vk::core::apagaInstrucaoEmail(m_chave);
        if (!vk::core::gravaInstrucaoEmail(m_chave, sql, mensagemTexto) || !Tger_uteis::gravou(op))
            return false;
    }

    const QString programa = programaEnviador();
    if (programa.isEmpty()) {
        apagaInstrucao(m_chave);
        mensagem(QStringLiteral("Arquivo emailvorlen.exe não Localizado."));
        return false;
    }
    EncerraProcesso(QStringLiteral("emailvorlen.exe"));
    aguarda(esperaMs);
    // Started directly with its one argument: no shell reads the database names.
    QProcess::startDetached(programa, {vk::core::argumentoEnviador(m_chave, operacao)},
                            QFileInfo(programa).absolutePath());

    const QString op = operacao.toLower();
    if (op != QLatin1String("email") && op != QLatin1String("os_email") && op != QLatin1String("cond_email")) {
        aguarda(esperaImpressaoMs);
        apagaInstrucao(m_chave);
        return true;
    }
    bool achou = false;
    for (int i = 0; i < tentativas && !achou; ++i) {
        const QString caminho = vk::core::buscaRetornoEmail(m_chave, &achou);
        if (achou)
            edtAnexos->setText(caminho);
        else
            aguarda(esperaMs);
    }
    apagaInstrucao(m_chave);
    if (!achou) {
        mensagem(QStringLiteral("Arquivo para envio de email não Localizado."));
        m_fechar = true;
        reject();
    }
    return true;
}
