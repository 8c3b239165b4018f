#pragma once
// The layout editor ("Configuração do Relatório"): the fields of one report column layout,
// label line layout or the configured Argox label, with their titles, order, widths and print
// flags. The screen that owns the layout opens it with the layout code and its size code.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TdtmAplicativo;

namespace vk::ui {
class ItemGrid;
}

class TfrmFormatMrgIB : public QDialog {
    Q_OBJECT
public:
    TfrmFormatMrgIB(const Contexto& ctx, int codigo, int codigoTamanho, QWidget* parent = nullptr);

    void FormActivate();
    void btnConfirmaClick();

    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar, *pnlRelatorio, *pnlEtiqueta;
    QToolButton *btnSair, *btnConfirma;
    QGroupBox* grpTamanho; // "Tamanho do Relatório"
    QRadioButton *rd80, *rd95, *rd135, *rd160;
    QSpinBox *edtColunas, *edtLargura;
    vk::ui::ItemGrid *gridRelatorio, *gridEtiqueta;
    vk::db::MemTable tblFormat;

    // The print flag of the grid's current row turned over (a click on "Imprimir").
    void viraImprimir(int linha);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Contexto m_ctx;
    TdtmAplicativo& m_api;
    int m_codigo;
    int m_codigoTamanho;
    bool m_ativado = false;
};
