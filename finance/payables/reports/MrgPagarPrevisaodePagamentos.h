#pragma once
// "Previsão de pagamento": the form of the payment forecast. The due period is always applied;
// both bounds empty is "É preciso informar o período"; any other date, amount, number or
// competence that is not one is refused with a message and nothing is printed.
#include "JanelaRelatorioPagar.h"
#include "RelatorioPrevisaoPagamentos.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TfrmFuncoesAplicativo;

class TMrgPagarPrevisaodePagamentos : public JanelaRelatorioPagar {
    Q_OBJECT
public:
    TMrgPagarPrevisaodePagamentos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa,
                                  TfrmFuncoesAplicativo& funcoes, QWidget* parent = nullptr);

    QRadioButton *ModeloRelatorio = nullptr, *ModeloTotalizador = nullptr, *modeloPC = nullptr, *TotalPC = nullptr;
    QRadioButton *rdData = nullptr, *rdTitulo = nullptr, *RadioButton1 = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* ChkDataEmi = nullptr;
    QLineEdit *edtDataIn = nullptr, *edtDataFim = nullptr;
    QCheckBox* ChkValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QCheckBox* chkCadastro = nullptr;
    QRadioButton *rdVen = nullptr, *rdFun = nullptr, *rdTra = nullptr, *rdFor = nullptr, *rdGerais = nullptr;
    QCheckBox* chkBoleto = nullptr;
    QRadioButton *bolRec = nullptr, *bolNRec = nullptr;
    QCheckBox* chkCod2 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* chkCompentencia = nullptr;
    QLineEdit* edtComp1 = nullptr;

    std::optional<vk::pagar::relatorio::OpcoesPrevisao> opcoes();

protected:
    void executa(bool planilha) override;
    void showEvent(QShowEvent* e) override;

private:
    TdtmAplicativo& m_aplicativo;
    TdtmCaixaVKQ* m_caixa;
    TfrmFuncoesAplicativo& m_funcoes;
};
