#pragma once
// The menu "Comandos úteis" of the fiscal settings window: entering and leaving contingency,
// voiding ranges of numbers never issued, reprinting cancelled documents and exporting the XML
// of a period. Each command gathers its data in a panel of the settings window and drives a
// fresh emitter of its own (NF-e, or the transport documents' commands), freed when done.
#include "EmissorCte.h"
#include "EmissorNfe.h"

#include <QObject>

#include <functional>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TfrmConfiNFE;
class TfrmPrintNotasQel;
class TabelasIbge;

namespace vk::nfe {

class ComandosConfiNFE : public QObject {
    Q_OBJECT
public:
    // The console is asked for only when a reprint list is shown.
    ComandosConfiNFE(TfrmConfiNFE& janela, TdtmNFE& nfe, std::function<TfrmPrintNotasQel*()> console,
                     RelogioNfe& relogio = relogioReal(), TabelasIbge* ibge = nullptr);
    ~ComandosConfiNFE() override;

    void EntrarSairContingencia();
    void btnConfirmaContingenciaClick();
    void InutilizarNumero(const QString& tipo);
    void btnConfirmaInutilizacaoClick();
    void ReimprimirCanceladas(const QString& tipo);
    void ExportarXml(const QString& tipo);
    void btnConfirmaExportacaoClick();

    QString TipoDocumento = QStringLiteral("NFE");
    QFrame *pnlContingencia, *pnlInutiliza, *pnlExporta;
    QLineEdit *edtJustificativaCont, *edtFormInicial, *edtFormFinal;
    QLabel *lblNotaInicial, *lblNotaFinal;
    QLineEdit *edtJustificativaInut, *edtNotaInicial, *edtNotaFinal, *edtAnoInut, *edtSerieInut, *edtModeloInut;
    QLineEdit *edtEndereco, *edtExpInicial, *edtExpFinal;
    QDateEdit *dtExpInicial, *dtExpFinal;
    QCheckBox *chkSelecionarNotas, *chkEmpresaAtiva, *chkEnviarXml, *chkXmlProtocolo;
    QLabel *lblSelecionar, *lblExpInicial, *lblExpFinal, *lblTotal, *lblEnviadas, *lblProcessadas;
    QPushButton *btnConfirmaCont, *btnCancelaCont, *btnConfirmaInut, *btnCancelaInut, *btnConfirmaExp, *btnCancelaExp;

private:
    struct Emissor;
    std::unique_ptr<Emissor> novoEmissor();
    void preenche(QFrame* painel);

    TfrmConfiNFE& m_janela;
    TdtmNFE& m_nfe;
    std::function<TfrmPrintNotasQel*()> m_console;
    RelogioNfe& m_relogio;
    TabelasIbge* m_ibge;
};

} // namespace vk::nfe
