#pragma once
// "Imprimir carnês": the reprint filter. It selects open instalments by customer, title number,
// issue dates, company, customer code, credit state and active state (each condition on its
// check box), and hands them unmarked to the carnê window, shown over it.
#include <finance/slips/rules/Carnes.h>

#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmImprissaoboletos : public QDialog {
public:
    explicit TfrmImprissaoboletos(const Contexto& ctx, QWidget* parent = nullptr);

    // The filter as the boxes give it.
    vk::carne::FiltroReimpressao filtro() const;
    // Runs the filter and shows the carnê window with what it found; false when refused.
    bool btnImprimirClick();
    // What the last run handed to the carnê window.
    const QList<vk::carne::TituloCarne>& selecionados() const { return m_selecionados; }

    QCheckBox *chkNome, *chkTitulo, *chkData, *chkEmpresa, *chkCodigo, *chkCredito, *chkAtivo;
    QComboBox *edtCliente, *edtCredito;
    QLineEdit *edtTitulo, *edtEmpresa, *edtCodigo;
    QDateEdit *edtDataIni, *edtDataFim;
    QRadioButton *rdAtivo, *rdInativo;
    QPushButton *btnImprimir, *btnSair;

private:
    Contexto m_ctx;
    QList<vk::carne::TituloCarne> m_selecionados;
};
