#pragma once
// The seller coverage window ("Positivação de Vendedores"): the tab "Relatorio por clientes"
// and the tab "Relatório por produtos", each with its order, print model and filters; the print
// button prints the tab on top. Print only.
#include <reports/sales/JanelaVendasPeriodo.h>
#include <reports/sales/RelatoriosPositivacao.h>

class QListWidget;
class QRadioButton;
class QTabWidget;
class TdtmAplicativo;
class TdtmReceber;

class TmrgPositivacaoVendedores : public JanelaVendasPeriodo {
    Q_OBJECT
public:
    TmrgPositivacaoVendedores(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabClientes = nullptr;
    QWidget* TabProdutos = nullptr;
    // "Relatorio por clientes"
    QRadioButton *rdCodVendedor = nullptr, *rdNomeVendedor = nullptr, *rdRelatorio2 = nullptr, *rdTotalizador2 = nullptr;
    QCheckBox* chkVendedor2 = nullptr;
    QComboBox* edtVendedor2 = nullptr;
    Processa processa2;
    QCheckBox* chkCliente2 = nullptr;
    QComboBox* edtCliente2 = nullptr;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QCheckBox* chktipo2 = nullptr;
    QListWidget* edtTipo2 = nullptr;
    // "Relatório por produtos"
    QRadioButton *rdCodigo = nullptr, *rdNome = nullptr, *rdRelatorio = nullptr, *rdTotalizador = nullptr;
    QCheckBox* chkVendedor = nullptr;
    QComboBox* edtVendedor = nullptr;
    Processa processa;
    QCheckBox* chkSetor2 = nullptr;
    QComboBox* edtSetor2 = nullptr;
    QCheckBox* chkNomePro2 = nullptr;
    QLineEdit* edtProduto2 = nullptr;
    QCheckBox* rdSubC = nullptr;
    QComboBox* edtSubc = nullptr;
    QCheckBox* chkTipo = nullptr;
    QListWidget* edtTipo = nullptr;
    QCheckBox* chkEComposto = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    QWidget* abaClientes();
    QWidget* abaProdutos();
    std::optional<vk::relatorios::vendas::OpcoesPositivacao> leOpcoes(bool produtos);

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
