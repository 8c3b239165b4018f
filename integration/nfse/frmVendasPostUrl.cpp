#include "integration/nfse/frmVendasPostUrl.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>
#include <sales/invoices/EmissaoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

TfrmEsperaNfse::TfrmEsperaNfse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEsperaNfse"));
    setWindowTitle(QStringLiteral("NFS-e"));
    auto* v = new QVBoxLayout(this);
    lblEspera = new QLabel(QString::fromUtf8("Aguardando a autorização da NFS-e pelo serviço..."), this);
    v->addWidget(lblEspera);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setDefault(true);
    h->addWidget(btnCancelar);
    v->addLayout(h);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { cancelado = true; });
    resize(420, 110);
}

TfrmVendasPostUrl::TfrmVendasPostUrl(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmVendasPostUrl"));
    memoTrace = new QPlainTextEdit(this);
    memoTrace->setObjectName(QStringLiteral("memoTrace"));
    memoTrace->setReadOnly(true);
    espera = new TfrmEsperaNfse(this);
    vk::nfse::Interacao i;
    i.mensagem = [](const QString& m) { vk::ui::ShowMessage(m); };
    i.limpaTrace = [this] { memoTrace->clear(); };
    i.trace = [this](const QString& l) { memoTrace->appendPlainText(l); };
    i.espera = [this](int s) { return aguarda(s); };
    i.cancelado = [this] { return espera->cancelado; };
    // Opened as the invoice list opens its PDFs.
    i.abre = [](const QString& arquivo) {
        if (TfrmVendasBDv40_v2::abreArquivo) TfrmVendasBDv40_v2::abreArquivo(arquivo);
        else QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
    };
    i.cnpjDaEmpresa = [this](int codEmp) {
        TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
        return f ? f->Load_CNPJ_Empresa(codEmp) : QString();
    };
    i.caminhoPdf = [](const QString& cnpj, int nroVen) { return vk::notas::caminhoPdfNfse(vk::os::programFolder(), cnpj, nroVen); };
    m_envio = std::make_unique<vk::nfse::EnvioNfse>(m_ctx, std::move(i));
}

TfrmVendasPostUrl::~TfrmVendasPostUrl() = default;

bool TfrmVendasPostUrl::aguarda(int segundos)
{
    const auto agora = [] { return relogio ? relogio() : QDateTime::currentMSecsSinceEpoch(); };
    espera->cancelado = false;
    espera->show();
    espera->raise();
    if (aoEsperar) aoEsperar(*espera);
    const qint64 fim = agora() + qint64(segundos) * 1000;
    while (!espera->cancelado && agora() < fim) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!relogio) QThread::msleep(20);
    }
    espera->hide();
    return !espera->cancelado;
}

bool TfrmVendasPostUrl::Enviar_Pedido(const QString& modelo, int nroVen) { return m_envio->Enviar_Pedido(modelo, nroVen); }
bool TfrmVendasPostUrl::Enviar_Pessoa(int codigo) { return m_envio->Enviar_Pessoa(codigo); }
int TfrmVendasPostUrl::Enviar_Url(const QString& operacao, const QString& consulta) { return m_envio->Enviar_Url(operacao, consulta); }
bool TfrmVendasPostUrl::DownloadArquivo(const QString& url, const QString& arquivo) { return m_envio->DownloadArquivo(url, arquivo); }

namespace vk::nfse {

void instalaEnvioNfse()
{
    TfrmVendasBDv40_v2::enviaNfse = [](const Contexto& ctx, const QString& modelo, int nroVen) -> std::optional<QString> {
        const Servico s = servicoConfigurado(ctx);
        if (s.token.isEmpty() || s.script.isEmpty()) {
            vk::ui::ShowMessage(QString::fromUtf8(kMsgNaoConfigurado));
            return std::nullopt;
        }
        TfrmVendasPostUrl f(ctx);
        if (!f.Enviar_Pedido(modelo, nroVen)) return std::nullopt;
        return f.retorno().numero;
    };
}

void removeEnvioNfse() { TfrmVendasBDv40_v2::enviaNfse = nullptr; }

} // namespace vk::nfse
