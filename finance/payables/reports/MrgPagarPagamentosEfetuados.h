#pragma once
// "Pagamentos efetuados": the form of the payments made. The payment period is always applied;
// a date, amount, number or competence that is not one is refused with a message and nothing
// is printed. The spreadsheet always takes the narrow layout (it clears the 160 columns).
#include "JanelaRelatorioPagar.h"
#include "RelatorioPagamentosEfetuados.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TfrmFuncoesAplicativo;

class TmrgPagarPagamentosEfetuados : public JanelaRelatorioPagar {
    Q_OBJECT
public:
    TmrgPagarPagamentosEfetuados(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmCaixaVKQ* caixa,
                                 TfrmFuncoesAplicativo& funcoes, QWidget* parent = nullptr);

    QLineEdit *edtDataIn = nullptr, *edtDataFim = nullptr;
    QRadioButton *ModeloRelatorio = nullptr, *ModeloTotalizador = nullptr;
    QRadioButton *grupoData = nullptr, *GrupoCliente = nullptr, *GrupoPc = nullptr;
    QRadioButton* rdData = nullptr;
    QCheckBox *rd160 = nullptr, *rdHistorico = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* chkCadastro = nullptr;
    QRadioButton *rdVen = nullptr, *rdFun = nullptr, *rdTra = nullptr, *rdFor = nullptr, *rdGerais = nullptr;
    QCheckBox* chkBoleto = nullptr;
    QRadioButton *bolRec = nullptr, *bolNRec = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QCheckBox* chkCod2 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* ChkDataEmi = nullptr;
    QLineEdit *edtDataEIn = nullptr, *edtDataEFim = nullptr;
    QCheckBox* chkCompentencia = nullptr;
    QLineEdit* edtComp1 = nullptr;

    std::optional<vk::pagar::relatorio::OpcoesPagamentos> opcoes();

protected:
    void executa(bool planilha) override;
    void showEvent(QShowEvent* e) override;

private:
    TdtmAplicativo& m_aplicativo;
    TdtmCaixaVKQ* m_caixa;
    TfrmFuncoesAplicativo& m_funcoes;
};
