#pragma once
// "CTE - Conhecimento de transporte eletrônico", the CT-e report window: order, model, the
// instalments option and the filters, each box enabling its fields; "Imprimir" prints the chosen
// model through the text report, "Excel" writes the same run as a sheet (vk::cte::RelatorioCte).
#include "RelatorioCte.h"

#include <core/FileExcel.h>
#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TfrmRdp;

class TmrgCTE : public QDialog {
public:
    explicit TmrgCTE(const Contexto& ctx, QWidget* parent = nullptr);

    // The filters as ticked; false (with the message shown and the field focused) when a ticked
    // filter's value is refused.
    bool FazFiltros(vk::cte::FiltrosRelatorioCte& f);
    vk::cte::ModeloRelatorioCte modelo() const;
    bool btnImprimirClick();
    bool btnExcelClick();

    TfrmRdp* rdp = nullptr; // the program's text report by default
    FileExcel excel;

    QRadioButton *rdNroNota, *rdDataEmis;
    QRadioButton *rdConfNotas, *rdCancel, *rdComissao;
    QCheckBox* chkParcelas;
    QCheckBox *chkCliente1, *chkVendedor1, *chkMotorista, *chkVeiculo, *chkNumero, *chkCod1, *chkDataEmi, *chkCfop, *chkTipoServico, *chkTipoCte,
        *chkForma, *chkTomador, *chkQuem;
    QComboBox *edtCliente1, *edtVendedor1, *edtMotorista, *edtVeic1, *edtTipoServico, *edtTipoCte, *edtForma, *edtTomador, *edtquem;
    QLineEdit *edtNumero, *edtNumero2, *edtcod1, *edtData1, *edtData2, *edtCfop;
    QPushButton *btnSair, *btnImprimir, *btnExcel;
    QProgressBar* Porcento;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool MontaModelo1(bool planilha);
    Contexto m_ctx;
};
