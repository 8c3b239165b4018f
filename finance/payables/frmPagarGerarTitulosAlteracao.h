#pragma once
// "Alteração de títulos a pagar": the open parcels of one title without payments rewritten
// from a new header and parcel list (TitulosPagar::regeneraTitulo). Closes with OK only when
// the new parcels were kept.
#include "finance/payables/rules/TitulosPagar.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace vk::ui {
class ItemGrid;
}

class TfrmPagarGerarTitulosAlteracao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPagarGerarTitulosAlteracao(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmPagarGerarTitulosAlteracao() override;

    // Fills the form from the title's open parcels; false when it has none.
    bool carregaTitulo(int codFor, const QString& numero);
    void GeraParcelasClick();
    void btnConfirmaClick();
    void edtEmisExit();

    QString tituloAnterior() const { return m_tituloAnterior; }

    vk::db::MemTable tblParcelas;
    QComboBox* edtCadastro;
    QLabel* lblOrigem;
    QLineEdit *edtObs, *edtTit, *edtnroNota, *edtVTit, *edtCompMes, *edtCompAno, *edtPeriod, *edtPar, *edtJD;
    QDateEdit* edtEmis;
    QCheckBox* chkboleto;
    QPushButton *GeraParcelas, *btnConfirma, *btnCancela;
    QToolButton* btnSair;
    vk::ui::ItemGrid* gridParcelas;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Contexto m_ctx;
    vk::pagar::Beneficiario m_beneficiario;
    QString m_tituloAnterior;
};
