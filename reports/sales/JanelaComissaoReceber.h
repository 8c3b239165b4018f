#pragma once
// Commission on receivables ("Comissao de vendedores p/ contas a receber"): per salesperson the
// titles with the commission each earns at its own rate, by payment or by issue, detailed or
// one line per salesperson; 135 columns, amounts "#0.00".
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ComissaoReceber.h>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::relatorios::vendas {

struct OpcoesComissaoReceber {
    FiltroComissaoReceber filtro;
    bool porCodigo = false;
    bool totalizador = false;
};

// `principal` reads the salespeople, `receber` the titles. False when the run did not open.
bool imprimeComissaoReceber(Molde& m, Base principal, Base receber, const OpcoesComissaoReceber& o,
                            const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas

class TmrgRecComissao_do_Receber : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgRecComissao_do_Receber(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton *rdNome = nullptr, *rdCodigo = nullptr;
    QRadioButton *rdPagamentos = nullptr, *rdEmissao = nullptr;
    QRadioButton *ModeloRelatorio = nullptr, *ModeloTotalizador = nullptr;
    QCheckBox* chkVend = nullptr;
    QComboBox* edtVend = nullptr;
    QCheckBox* chkDtPag = nullptr;
    QLineEdit *edtDataIn = nullptr, *edtDataFim = nullptr;
    QCheckBox* ChkDataVenc = nullptr;
    QLineEdit *DateV1 = nullptr, *DateV2 = nullptr;
    QCheckBox* chkDataemi = nullptr;
    QLineEdit *edtDataEmi1 = nullptr, *edtDataEmi2 = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* edtNome = nullptr;
    QToolButton* btnCliente = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* chkCod = nullptr;
    QLineEdit* edtCod = nullptr;
    QCheckBox* chkAtivoInativo = nullptr;
    QGroupBox* rdAtivoInativo = nullptr;
    QRadioButton *rdAtivo = nullptr, *rdInativo = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    std::optional<vk::relatorios::vendas::OpcoesComissaoReceber> leOpcoes();

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
