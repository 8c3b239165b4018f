#pragma once
// The potential analysis window ("Análise de potencial"): the tab "Relatorio por clientes" (by
// customer or by city) and the tab "Relatório por produtos" (with the cost basis), each with its
// order and filters; "Imprimir" and "Excel" run the tab on top.
#include <reports/sales/JanelaVendasPeriodo.h>
#include <reports/sales/RelatoriosPotencial.h>

class QLabel;
class QListWidget;
class QRadioButton;
class QTabWidget;
class TdtmAplicativo;
class TdtmReceber;

class TmrgAnalisedepotencial : public JanelaVendasPeriodo {
    Q_OBJECT
public:
    TmrgAnalisedepotencial(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabClientes = nullptr;
    QWidget* TabProdutos = nullptr;
    // "Relatorio por clientes"
    QRadioButton *rdcliente = nullptr, *rdvalor = nullptr, *rdRelatorio2 = nullptr, *rdTotalizador2 = nullptr;
    QCheckBox* chkVendedor2 = nullptr;
    QComboBox* edtVendedor2 = nullptr;
    Processa processa2;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    // "Relatório por produtos"
    QRadioButton *rdproduto = nullptr, *rdvalorp = nullptr, *rdRelatorio = nullptr;
    Processa processa;
    QCheckBox* chkSetor2 = nullptr;
    QLabel* lblDep = nullptr;
    QCheckBox* chkNomePro2 = nullptr;
    QLineEdit* edtProduto2 = nullptr;
    QCheckBox* rdSubC = nullptr;
    QComboBox* edtSubc = nullptr;
    QListWidget* lstCompararCompra = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    QWidget* abaClientes();
    QWidget* abaProdutos();
    std::optional<vk::relatorios::vendas::OpcoesPotencial> leOpcoes(bool produtos);

    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
