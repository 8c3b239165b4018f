#pragma once
// The transport documents' emitter window ("Conhecimento de Transporte Eletrônico "): shown
// modally for a CT-e or MDF-e batch, it lists the batch's documents by state, polls the replies
// every second and closes itself about 4 s after nothing waits for a send or print reply. A view
// over `vk::cte::EmissorTransporte`, which holds the work.
#include "ComandosTransporte.h"
#include "EmissorTransporte.h"

#include <QDialog>

class QFrame;
class TfrmListPrint;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vk::ui {
class DataGrid;
}

class TfrmCTE_2G : public QDialog {
    Q_OBJECT
public:
    TfrmCTE_2G(TdtmNFE& nfe, vk::nfe::RegistroDocumento& registro, vk::nfe::RelogioNfe& relogio = vk::nfe::relogioReal(),
               const QString& pastaPrograma = QString(), QWidget* parent = nullptr);
    ~TfrmCTE_2G() override;

    // The printer list the batch shows when the settings choose printers from it (made once).
    TfrmListPrint* listaImpressoras() { return m_listaImpressoras.get(); }

    vk::cte::EmissorTransporte& emissor() { return *m_emissor; }
    vk::cte::ComandosTransporte& comandos() { return *m_comandos; }
    // Shows the batch when the record holds documents; with none answers the count (0).
    int PrintCte();
    int PrintMDFE() { return PrintCte(); }

    void FormActivate();
    void gridEnviadasDblClick() { m_emissor->alternaPainel(0); }
    void gridDanfeDblClick() { m_emissor->alternaPainel(1); }
    void gridImpressaDblClick() { m_emissor->alternaPainel(2); }
    void Panel2Click() { m_emissor->fechaPainel(); }
    void btnSairClick() { accept(); }
    // Shows the engine's state: lists, message panel, completion label, timers.
    void sincroniza();

    QFrame* pnlTopo;
    QPushButton* btnSair;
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
    std::unique_ptr<vk::cte::EmissorTransporte> m_emissor;
    std::unique_ptr<vk::cte::ComandosTransporte> m_comandos;
    std::unique_ptr<TfrmListPrint> m_listaImpressoras; // made at its first showing
    bool m_ativando = false;
};
