#pragma once
// The salesperson report ("Relatório de vendedores"): the classic report window with the list
// and the cards of the register and, for shops that record flex amounts (setting
// "chkVlrFlex"), the flex balance of each salesperson, detailed or totalled, with its period.
// Every model prints at 135 columns.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ConsultaVendedores.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::relatorios::vendas {

enum class ModeloVendedores { Relatorio, Ficha, SaldoFlex, TotalFlex };

struct OpcoesVendedores {
    FiltroVendedores filtro;
    ModeloVendedores modelo = ModeloVendedores::Relatorio;
};

// `clientes` reads the customers' names of the flex models. False when the run did not open.
bool imprimeVendedores(Molde& m, Base principal, Base clientes, const OpcoesVendedores& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::vendas

class TMrgVendedores : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgVendedores(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton *rdNomeVen = nullptr, *rdCodVen = nullptr;
    QRadioButton *rdRelatorio = nullptr, *Ficha = nullptr, *rdFlex = nullptr, *rdTotal = nullptr;
    QCheckBox* chkNome = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QCheckBox* chkCodigo = nullptr;
    QLineEdit *edtCodVen1 = nullptr, *edtCodVen2 = nullptr;
    QCheckBox* chkCom = nullptr;
    QLineEdit* edtCom = nullptr;
    QCheckBox* chkData = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QLabel* lblA = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    std::optional<vk::relatorios::vendas::OpcoesVendedores> leOpcoes();

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
    bool m_flex = false;
};
