#pragma once
// The instalment dialog of a service order's closing: the amount on credit split into a down
// payment and instalments with due dates and a daily interest rate. It writes nothing: the
// closing reads `parcelamento` after OK.
#include "service/rules/FechamentoOrdem.h"

#include <data/Contexto.h>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmGeraParcelas : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGeraParcelas(Contexto ctx, QWidget* parent = nullptr);

    // Before each showing: the amount on credit, the title number and the emission date.
    void prepara(const vk::Decimal& valorTitulo, const QString& titulo, const QDate& emissao);

    // "Gera parcela" (asks first when there are rows); false when a field holds bad input.
    bool btnGeraParClick();
    // "Ajustar valores de parcelas".
    void confParClick();
    // "Confirmar": closes with OK only when the rows close with the amount.
    void btnConfirmaAzulClick();

    vk::os::Parcelamento parcelamento;

    QLineEdit* edtValorTit = nullptr;
    QLineEdit* edtEntrada = nullptr;
    QLabel* Parcelado = nullptr;
    QLineEdit* edtVezes = nullptr;
    QLineEdit* edtPeriodo = nullptr;
    QLineEdit* edtTaxaJD = nullptr;
    QLineEdit* edtTitulo = nullptr;
    QLineEdit* edtDataEmissao = nullptr;
    QTableWidget* dbgParcelas = nullptr;
    QPushButton* btnGeraPar = nullptr;
    QPushButton* confPar = nullptr;
    QPushButton* btnConfirmaAzul = nullptr;
    QPushButton* btnCancelaAzul = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool leCampos();       // the fields into `parcelamento`; a bad one is told and focused
    bool leGrade();        // the rows as edited
    void mostraGrade();
    void avisa(const QString& texto, QWidget* foco);
    Contexto m_ctx;
    int m_ultimaTecla = 0;
};
