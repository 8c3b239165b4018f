#pragma once
// The NFS-e posting's form: created, used and freed by the caller, never shown itself. It holds
// the trace memo (each request with the token masked, and its reply) and shows the wait between
// the service's "still processing" answers with "Cancelar".
#include "integration/nfse/rules/EnvioNfse.h"

#include <data/Contexto.h>

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The window shown while the service is still processing the invoice.
class TfrmEsperaNfse : public QDialog {
public:
    explicit TfrmEsperaNfse(QWidget* parent = nullptr);
    QLabel* lblEspera = nullptr;
    QPushButton* btnCancelar = nullptr;
    bool cancelado = false;
};

class TfrmVendasPostUrl : public QDialog {
public:
    explicit TfrmVendasPostUrl(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmVendasPostUrl() override;

    bool Enviar_Pedido(const QString& modelo, int nroVen);
    bool Enviar_Pessoa(int codigo);
    int Enviar_Url(const QString& operacao, const QString& consulta);
    bool DownloadArquivo(const QString& url, const QString& arquivo);
    static QString ajustaFonePadrao(const QString& fone) { return vk::nfse::ajustaFonePadrao(fone); }

    const vk::nfse::Retorno& retorno() const { return m_envio->retorno; }
    QString pdfSalvo() const { return m_envio->pdfSalvo; }

    QPlainTextEdit* memoTrace = nullptr;
    TfrmEsperaNfse* espera = nullptr;

    // The clock of the waits (milliseconds); tests move it on instead of waiting.
    static inline std::function<qint64()> relogio;
    // Told when the wait window is up (tests look at it and may press "Cancelar").
    static inline std::function<void(TfrmEsperaNfse&)> aoEsperar;

private:
    bool aguarda(int segundos);
    Contexto m_ctx;
    std::unique_ptr<vk::nfse::EnvioNfse> m_envio;
};

namespace vk::nfse {
// Sets the invoice list's posting hook (start of the program) and takes it back.
void instalaEnvioNfse();
void removeEnvioNfse();
} // namespace vk::nfse
