#pragma once
// "Configurar padrão para etiquetas A4": the differences that correct the page and label sizes
// of some sheets for a printer, and the bar-code kind of the 65-label sheets.
#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;
class ConfigGeralStore;
class TdtmAplicativo;

class TfrmConfiguraPadraoEtiquetaA4 : public QDialog {
    Q_OBJECT
public:
    TfrmConfiguraPadraoEtiquetaA4(TdtmAplicativo& aplicativo, ConfigGeralStore& config, QWidget* parent = nullptr);

    void FormActivate();
    void BitBtn1Click();

    QSpinBox *edtAltPag, *edtLarPag, *edtAltEti;
    QComboBox* edtModEti;
    QPushButton *BitBtn1, *BitBtn2;

private:
    TdtmAplicativo& m_api;
    ConfigGeralStore& m_config;
};
