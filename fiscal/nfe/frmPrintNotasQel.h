#pragma once
// The fiscal-document console. It holds the document record and is the front door through which
// the rest of the program emits, checks, cancels or consults a fiscal document: the sales
// invoices and the point of sale fill the record and call PrintNota_4g or PrintNota_NFC_E (the
// sale goes on only on 1). Shown, it is the small window of the fiscal settings' reprint
// command that lists NF-e or CT-e by state and reprints, consults, cancels or corrects them.
#include "EmissorCte.h"
#include "EmissorNfe.h"
#include "RegistroDocumento.h"

#include <platform/db/Query.h>

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TabelasIbge;
class TdtmNFE;
class TfrmNFE_2G;

namespace vk::ui {
class DataGrid;
}

class TfrmPrintNotasQel : public QDialog {
    Q_OBJECT
public:
    TfrmPrintNotasQel(TdtmNFE& nfe, TabelasIbge* ibge = nullptr, vk::nfe::RelogioNfe& relogio = vk::nfe::relogioReal(),
                      QWidget* parent = nullptr);
    ~TfrmPrintNotasQel() override;

    // ---- The document record ----
    vk::nfe::RegistroDocumento registro;
    QString& TipoDocumento = registro.TipoDocumento;
    QString& SeparadorDecimal = registro.SeparadorDecimal;

    // ---- Published operations ----
    void Criar_Forms();
    void PrintNota_4g(bool opcaoEmail, bool opcaoTributos);
    int PrintNota_NFC_E();
    bool CancelarNFE(const QString& cnpj, const QList<int>& documentos, int modelo);
    bool ConsultarNFE(const QString& cnpj, const QList<int>& documentos, int modelo);
    bool Manifesto_destinatario_(const QString& chave, const QString& evento, const QString& justificativa);
    int Numero_do_Status(const QString& cnpj, const QList<int>& documentos, int modelo);
    QString Numero_da_Chave(const QString& cnpj, const QList<int>& documentos, int modelo);
    bool NFEValida(int numero, int serie, int modelo);
    int Consultar_Cancelar_NFCE(const QString& cnpj, int numero, int serie);

    TfrmNFE_2G* janelaNfe() { Criar_Forms(); return m_nfe2g.get(); }
    vk::nfe::EmissorNfe& emissor();
    vk::nfe::EmissorCte& emissorCte();

    // ---- The window ----
    void FormActivate();
    void chk1Click();
    void chkCt1Click();
    void btnPrintNotaCanceladaClick();
    void btnConsultaFEClick();
    void btnExcluirClick();
    void btnCartaClick();
    void btnReimprimeCTEClick();
    void btnConsultaCteClick();
    void btnEliminaCteClick();
    void btnSairClick();

    vk::db::Query qryCanceladas, qryCteCancelado;
    QFrame *pnlNota, *pnlCte;
    vk::ui::DataGrid *gridNota, *gridCte;
    QPushButton *btnSair, *btnPrintNotaCancelada, *btnConsultaFE, *btnExcluir, *btnCarta;
    QPushButton *btnSairCte, *btnReimprimeCTE, *btnConsultaCte, *btnEliminaCte;
    QLineEdit *edtNota, *edtSerie, *edtCte, *edtSCte;
    QRadioButton *chk1, *chk2, *chk3, *chkCt1, *chkCt2, *chkCt3;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The document a command acts on: the typed number, or the grid's row; empty when none.
    QVariantMap documentoEscolhido(bool cte);
    void reabre(bool cte);

    TdtmNFE& m_nfeModulo;
    TabelasIbge* m_ibge;
    vk::nfe::RelogioNfe& m_relogio;
    std::unique_ptr<TfrmNFE_2G> m_nfe2g;
    std::unique_ptr<vk::nfe::EmissorCte> m_cte;
    bool m_formsCriados = false;
};

extern TfrmPrintNotasQel* frmPrintNotasQel;
