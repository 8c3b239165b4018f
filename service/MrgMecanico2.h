#pragma once
// "Relatório funcionários": order, model (list or card) and the filters of the employee report;
// "Imprimir Relatório" reads the employees on the report connection and prints them.
#include "RelatorioFuncionarios.h"

#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TfrmRdp;

class TMrgMecanico2 : public QDialog {
public:
    explicit TMrgMecanico2(const Contexto& ctx, QWidget* parent = nullptr);

    // The filters as ticked; false (with the message shown and the field focused) when a ticked
    // filter's value is refused.
    bool FazFiltros(vk::os::FiltrosFuncionarios& f);
    bool btnImprimirClick();

    TfrmRdp* rdp = nullptr; // the program's text report by default

    QRadioButton *ordCodigo, *rdnome, *ModeloRelatorio, *ModeloFicha;
    QCheckBox *chkNro, *chkNMecanico;
    QLineEdit *edtNro1, *edtNro2;
    QComboBox* edtMec1;
    QCheckBox* chkDatas[5];
    QLineEdit* edtDatas[5][2];
    QPushButton *btnSair, *btnImprimir;
    QProgressBar* pbProgresso;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Contexto m_ctx;
};
