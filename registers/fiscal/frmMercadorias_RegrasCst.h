#pragma once
// "Regras de CST / Icms": the resale tax rule of one product under its current ICMS situation
// and rate (vk::regrascst), opened by the product register for the product being edited.
// Confirmar stores it, Eliminar deletes it; both close with OK.
#include "registers/fiscal/rules/RegrasCstRevenda.h"

#include <data/Contexto.h>

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TdtmAplicativo;

class TFrmMercadorias_RegrasCst : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMercadorias_RegrasCst(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    // The product's code, its current situation and ICMS rate, and the company's tax regime
    // (3 the regime normal, anything else the Simples Nacional).
    void LoadDados(const QString& produto, const QString& cstAtual, int regime, double aliquotaAtual);

    void btnOkClick();
    void btnEliminarClick();
    bool temRegra() const { return m_temRegra; }
    const vk::regrascst::ChaveRegra& chave() const { return m_chave; }

    QFrame* tolBar;
    QToolButton *btnSair, *btnEliminar, *btnOk, *btnCancelar;
    QLabel *lblCstAtual, *lblIcmsAtual;
    QComboBox *edtCst, *edtCsosn;
    QLineEdit *edtIcmsRevenda, *edtMvaRevenda, *edtIcmsStRevenda;
    QComboBox *edtNaturezaEstado, *edtNaturezaFora;
    QLabel *lblNaturezaEstado, *lblNaturezaFora;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void montaJanela();
    void abreNaturezas();
    static void escolheNatureza(QComboBox* c, int codigo);
    Contexto contexto() const;
    bool simples() const { return m_regime != 3; }

    TdtmAplicativo& m_aplicativo;
    Contexto m_ctx; // the modules of the window that opened this one
    vk::regrascst::ChaveRegra m_chave;
    int m_regime = 0;
    bool m_temRegra = false;
    bool m_primeiraAtivacao = true;
};
