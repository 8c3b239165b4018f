/*
 * Declares the form that gathers order, filters and period for the supplier-credit statement.
 * opcoes() hands the choices over as an optional set, and executa() and showEvent() override hooks
 * of the base window.
 */
#pragma once
// "Extrato de créditos contas a pagar": the form of the supplier-credit statement. The period is
// checked before anything runs.
#include "JanelaRelatorioPagar.h"
#include "RelatorioExtratoCreditos.h"

#include <optional>

// Forward declarations are enough here, since the class holds only pointers and references to
// these types.
class QCheckBox;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;

class TmrgExtratocreditos : public JanelaRelatorioPagar {
    Q_OBJECT
public:
    TmrgExtratocreditos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QRadioButton *OrdNome = nullptr, *OrdCodigo = nullptr;
    QCheckBox* ChkCodigo = nullptr;
    QLineEdit* EdtCodigo = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QCheckBox* ChkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QCheckBox* chkCadastro = nullptr;
    QRadioButton *rdVen = nullptr, *rdFun = nullptr, *rdTra = nullptr, *rdFor = nullptr, *rdGerais = nullptr;
    QLineEdit *EdtDataIn = nullptr, *EdtDataFim = nullptr;

    std::optional<vk::pagar::relatorio::OpcoesExtratoCreditos> opcoes();

protected:
    void executa(bool planilha) override;
    void showEvent(QShowEvent* e) override;

private:
    // Held by reference, so the object must outlive this window.
    TdtmAplicativo& m_aplicativo;
};
