/*
 * Declares a form whose widgets are public pointers, null until the constructor creates them and
 * then owned by their Qt parents. The filters come as a checkbox followed by the fields it
 * governs, and a field counts only while its box is ticked. Input flows from these widgets through
 * opcoes() into executa(), which overrides the hook of the base form.
 */
#pragma once
// "Títulos de contas a pagar": the form of the payee statement (by payee or by chart account),
// printed only. Dates, amounts, numbers and the competence are checked before anything runs.
#include "JanelaRelatorioPagar.h"
#include "RelatorioTitulosContas.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TfrmFuncoesAplicativo;

class TMrgPagarTitulosdeContas : public JanelaRelatorioPagar {
    Q_OBJECT
public:
    TMrgPagarTitulosdeContas(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa,
                             TfrmFuncoesAplicativo& funcoes, QWidget* parent = nullptr);

    QRadioButton *OrdNome = nullptr, *OrdCodigo = nullptr, *ModeloRelatorio = nullptr, *modeloPC = nullptr;
    QCheckBox* ChkCodigo = nullptr;
    QLineEdit* EdtCodigo = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* edtnome = nullptr;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QCheckBox* chkCadastro = nullptr;
    QRadioButton *rdVen = nullptr, *rdFun = nullptr, *rdTra = nullptr, *rdFor = nullptr, *rdGerais = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* ChkDataEmi = nullptr;
    QLineEdit *EdtDataIn = nullptr, *EdtDataFim = nullptr;
    QCheckBox* ChkSituacao = nullptr;
    QRadioButton *TituloAtivo = nullptr, *TituloBaixado = nullptr;
    QCheckBox* chkBoleto = nullptr;
    QRadioButton *bolRec = nullptr, *bolNRec = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QCheckBox* chkCod2 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* chkDataVen = nullptr;
    QLineEdit *Ven1 = nullptr, *ven2 = nullptr;
    QCheckBox* chkCompentencia = nullptr;
    QLineEdit* edtComp1 = nullptr;

    // Empty when an input was refused; the user has been warned and the focus moved by then. It
    // reads the widgets afresh on each call and keeps nothing.
    std::optional<vk::pagar::relatorio::OpcoesTitulosContas> opcoes();

protected:
    void executa(bool planilha) override;

private:
    // Borrowed objects: the form does not delete them.
    TdtmAplicativo& m_aplicativo;
    TdtmCaixaVKQ* m_caixa;
    TfrmFuncoesAplicativo& m_funcoes;
};
