#pragma once
// The commission forecast ("Previsão de recebimentos de comissão"): the open instalments due in
// a required period, grouped by due date (a date whose balance is not above 0 joins the next),
// with the running balance and the commission each will earn; detailed or one line per date;
// 160 columns.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/PrevisaoComissao.h>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::relatorios::vendas {

struct OpcoesPrevisaoComissao {
    FiltroPrevisaoComissao filtro;
    QString de, ate; // the due dates as typed
    bool totalizador = false;
};

bool imprimePrevisaoComissao(Molde& m, Base receber, const OpcoesPrevisaoComissao& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas

class TMrgPrevisaodeRecebimentoComissao : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgPrevisaodeRecebimentoComissao(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton *rdData = nullptr, *rdTitulo = nullptr, *RadioButton1 = nullptr;
    QRadioButton *ModeloRelatorio = nullptr, *ModeloTotalizador = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* ChkDataEmi = nullptr;
    QLineEdit *edtDataIn = nullptr, *edtDataFim = nullptr;
    QCheckBox* chkVendedor = nullptr;
    QComboBox* edtVendedor = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QToolButton* btnCliente = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* chkCod = nullptr;
    QLineEdit* edtCod = nullptr;
    QCheckBox* chkAtivoInativo = nullptr;
    QGroupBox* rdAtivoInativo = nullptr;
    QRadioButton *rdAtivo = nullptr, *rdInativo = nullptr;
    QCheckBox* chkEstado = nullptr;
    QComboBox* edtEstado = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    std::optional<vk::relatorios::vendas::OpcoesPrevisaoComissao> leOpcoes();

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
