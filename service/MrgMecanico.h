#pragma once
// "Relatório" of the mechanics' commissions: order, model and the filters; "Imprimir Relatório"
// prints the chosen model on the report connection, "Gerar Arquivo Excel" writes it as a sheet.
#include "RelatorioComissao.h"

#include <core/FileExcel.h>
#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TfrmRdp;

class TMrgMecanico : public QDialog {
public:
    explicit TMrgMecanico(const Contexto& ctx, QWidget* parent = nullptr);

    // The filters as ticked; false (with the message shown and the field focused) when a ticked
    // filter's value is refused.
    bool FazFiltros(vk::os::FiltrosComissao& f);
    vk::os::ModeloComissao modelo() const;
    bool btnImprimirClick();
    bool btnExcelClick();

    TfrmRdp* rdp = nullptr; // the program's text report by default
    FileExcel excel;
    bool assistencia = false; // EdtModeloOS "ASSISTENCIA": technicians, no plate column

    QRadioButton *ordCodigo, *rdnome;
    QRadioButton *ModeloRelatorio, *ModeloMercadorias, *rdComissao, *rdComMao, *rdComissaoDep, *rdLucroMec;
    QCheckBox *chkData, *chkNro, *chkNMecanico, *chkProd, *chkStatus;
    QLineEdit *edtData1, *edtData2, *edtNro1, *edtNro2, *edtCod1, *edtCod2;
    QComboBox* edtMec1;
    QListWidget* edtStatus;
    QPushButton *btnSair, *btnImprimir, *btnExcel;
    QProgressBar* Porcento;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool roda(bool planilha);
    Contexto m_ctx;
};
