#pragma once
// The emitter window ("Nota Fiscal Eletronica - 3G"): shown modally for an NF-e send, it lists
// the documents of the send by state, polls the replies every second and closes itself a few
// seconds after everything is done. It is a view over `vk::nfe::EmissorNfe`, which holds every
// command; the console keeps one window for the run and reaches the commands through it.
#include "EmissorNfe.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QFrame;
class TabelasIbge;

namespace vk::ui {
class DataGrid;
}

class TfrmNFE_2G : public QDialog {
    Q_OBJECT
public:
    TfrmNFE_2G(TdtmNFE& nfe, vk::nfe::RegistroDocumento& registro, vk::nfe::RelogioNfe& relogio = vk::nfe::relogioReal(),
               TabelasIbge* ibge = nullptr, QWidget* parent = nullptr);
    ~TfrmNFE_2G() override;

    vk::nfe::EmissorNfe& emissor() { return *m_emissor; }
    // The current emitter's DANFENFE column of a document.
    QString Numero_do_Status(const QString& cnpj, const QString& coluna, QString& valor, int modelo, const QList<int>& documentos)
    {
        return m_emissor->Numero_do_Status(cnpj, coluna, valor, modelo, documentos);
    }

    void FormActivate();
    void TimerNotaTimer();
    void TimerDanfeTimer();
    void TimerEmailTimer();
    void TimerFechaTimer();
    void gridEnviadasDblClick() { m_emissor->alternaPainel(0); }
    void gridDanfeDblClick() { m_emissor->alternaPainel(1); }
    void gridImpressaDblClick() { m_emissor->alternaPainel(2); }
    void Panel2Click();
    void btnSairClick();
    void btnRestartEmissorClick() { m_emissor->Enviar_restart_txt(); }
    // Shows the controller's state: lists, message panel, completion label, timers.
    void sincroniza();

    QFrame* pnlTopo;
    QPushButton *btnSair, *btnRestartEmissor;
    QLabel* lblConcluido;
    vk::ui::DataGrid *gridEnviadas, *gridDanfe, *gridImpressa;
    QFrame* pnlErro;
    QPlainTextEdit* memoerro;
    QPushButton* Panel2;
    QTimer *TimerNota, *TimerDanfe, *TimerEmail, *TimerFecha;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void done(int r) override;

private:
    std::unique_ptr<vk::nfe::EmissorNfe> m_emissor;
    bool m_ativando = false;
};

extern TfrmNFE_2G* frmNFE_2G;
