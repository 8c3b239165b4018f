#pragma once
// "Contas a pagar": the form of the payables position report (by payee or by chart of accounts). Every option is checked before the report runs: a date, competence, amount or
// number that is not one is refused with a message and nothing is printed.
#include "JanelaRelatorioPagar.h"
#include "RelatorioContasAPagar.h"
#include "RelatorioProdutosPagar.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QTabWidget;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TfrmFuncoesAplicativo;

class TmrgPagarContasAPagar : public JanelaRelatorioPagar {
    Q_OBJECT
public:
    TmrgPagarContasAPagar(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TfrmFuncoesAplicativo& funcoes,
                          TdtmCaixaVKQ* caixa = nullptr, QWidget* parent = nullptr);

    QRadioButton *OrdNome = nullptr, *OrdCodigo = nullptr;
    QRadioButton *ModeloRelatorio = nullptr, *ModeloTotalizador = nullptr, *modeloPC = nullptr, *TotalPC = nullptr;
    QCheckBox* ChkCodigo = nullptr;
    QLineEdit* EdtCodigo = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QCheckBox* ChkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QCheckBox* chkCadastro = nullptr;
    QRadioButton *rdVen = nullptr, *rdFun = nullptr, *rdTra = nullptr, *rdFor = nullptr, *rdGerais = nullptr;
    QCheckBox* chkAtraso = nullptr;
    QLineEdit* edtDias = nullptr;
    QCheckBox* ChkValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QLineEdit* EdtData = nullptr;
    QCheckBox* chkBoleto = nullptr;
    QRadioButton *bolRec = nullptr, *bolNRec = nullptr;
    QCheckBox* chkCod2 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* rdHistorico = nullptr;
    QCheckBox* chkDataEmi2 = nullptr;
    QLineEdit *edtDataEIn = nullptr, *edtDataEFim = nullptr;
    QCheckBox* chkCompentencia = nullptr;
    QLineEdit* edtComp1 = nullptr;
    QRadioButton *JuroCapitalizado = nullptr, *JuroNaoCapitalizado = nullptr, *JuroNaoCalcular = nullptr;
    QLineEdit* EdtJD = nullptr;

    // The options as typed, or a message and nothing.
    std::optional<vk::pagar::relatorio::OpcoesContasAPagar> opcoes();

    // The second tab, "Relatório por produtos": the tool buttons run it when it is the page shown.
    QTabWidget* PageControl1 = nullptr;
    QRadioButton *rdnome = nullptr, *RadioButton2 = nullptr;
    QCheckBox* chkprod = nullptr;
    QLineEdit* edtProd = nullptr;
    QCheckBox* chkDataEmi = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* chkDataVen = nullptr;
    QLineEdit *edtDatav1 = nullptr, *edtdatav2 = nullptr;
    QCheckBox* chkFornecedor = nullptr;
    QComboBox* edtFornecedor = nullptr;
    QCheckBox* chkCompetencia2 = nullptr;
    QLineEdit* edtComp2 = nullptr;
    std::optional<vk::pagar::relatorio::OpcoesProdutosPagar> opcoesProdutos();

protected:
    void executa(bool planilha) override;
    void showEvent(QShowEvent* e) override;

private:
    TdtmAplicativo& m_aplicativo;
    TfrmFuncoesAplicativo& m_funcoes;
    TdtmCaixaVKQ* m_caixa;
};
