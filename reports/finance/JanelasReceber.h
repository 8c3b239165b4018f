#pragma once
// The receivables report windows: "Contas a receber" (the overdue receivables with interest,
// the open slips and the collection letters on its first tab, the receivables by product on
// its second) and "Extrato de clientes" (the statement and its models). Both dressed, laid over
// the main window; every typed value is read before anything runs.
#include <reports/common/JanelaRelatorio.h>
#include <reports/finance/RelatoriosReceber.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class TdtmAplicativo;
class TdtmReceber;

class QToolButton;

class TmrgClientesAtraso : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgClientesAtraso(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QTabWidget* pgcRelatorios = nullptr;
    // "Contas a Receber"
    QRadioButton* rdNome = nullptr;
    QRadioButton* rdCodigo = nullptr;
    QRadioButton* rdRelatorio = nullptr;
    QRadioButton* rdTotalizador = nullptr;
    QRadioButton* rdCartas = nullptr;
    QRadioButton* rdBoletos = nullptr;
    QRadioButton* rdCapitalizado = nullptr;
    QRadioButton* rdNaoCapitalizado = nullptr;
    QRadioButton* rdNaoCalcular = nullptr;
    QLineEdit* edtJuro = nullptr;
    QLineEdit* EdtData = nullptr;
    QLineEdit* edtDias = nullptr;
    QCheckBox* chkProdutosVenda = nullptr;
    QCheckBox* chkEndereco = nullptr;
    QCheckBox* chkHistorico = nullptr;
    QCheckBox* chkExpandido = nullptr;
    QCheckBox* chkCodigo = nullptr;
    QLineEdit* EdtCodigo = nullptr;
    QCheckBox* chkCategoria = nullptr;
    QComboBox* EdtCategoria = nullptr;
    QCheckBox* chkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QToolButton* btnCliente = nullptr;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QCheckBox* chkEstado = nullptr;
    QComboBox* edtEstado = nullptr;
    QCheckBox* chkCredito = nullptr;
    QListWidget* edtCredito = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QRadioButton* rdAtivo = nullptr;
    QRadioButton* rdInativo = nullptr;
    QCheckBox* chkAtraso = nullptr;
    QCheckBox* chkVendedores = nullptr;
    QComboBox* edtVen = nullptr;
    QCheckBox* chkEmissao = nullptr;
    QLineEdit* edtDataEm1 = nullptr;
    QLineEdit* edtDataEm2 = nullptr;
    QCheckBox* chkVencimento = nullptr;
    QLineEdit* edtDataVen1 = nullptr;
    QLineEdit* edtDataVen2 = nullptr;
    QCheckBox* chkBoletos = nullptr;
    QComboBox* edtBoletos = nullptr;
    QCheckBox* chkEmpresa = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* chkOperador = nullptr;
    QRadioButton* rd1Operador = nullptr;
    QRadioButton* rd2Operador = nullptr;
    QCheckBox* chkValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QCheckBox* chkTotal = nullptr;
    QLineEdit* edtTotal = nullptr;
    QRadioButton* rdM1 = nullptr;
    QRadioButton* rdM2 = nullptr;
    QRadioButton* rdM3 = nullptr;
    QWidget* panBoleto = nullptr;
    QCheckBox* chkBancos = nullptr;
    QComboBox* edtBancos = nullptr;
    // "Relatório por produtos"
    QCheckBox* chkProd = nullptr;
    QLineEdit* edtProd = nullptr;
    QCheckBox* chkDepartamento = nullptr;
    QComboBox* edtDepartamento = nullptr;
    QCheckBox* chkProdutos = nullptr;
    QRadioButton* rdProdutos = nullptr;
    QRadioButton* rdServicos = nullptr;
    QCheckBox* chkCliente = nullptr;
    QComboBox* edtCliente1 = nullptr;
    QCheckBox* chkData = nullptr;
    QLineEdit* edtData1 = nullptr;
    QLineEdit* edtData2 = nullptr;
    QCheckBox* chkVendedor = nullptr;
    QComboBox* edtVend2 = nullptr;
    QCheckBox* chkDataV = nullptr;
    QLineEdit* edtDatav1 = nullptr;
    QLineEdit* edtdatav2 = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    QString nomeDoCliente(int codigo) const;
    bool leClientes(vk::relatorios::receber::FiltroClientes& f);
    bool leTitulos(vk::relatorios::receber::FiltroTitulos& f, const QDate& limite);
    void executaProdutos(bool planilha);
    TdtmReceber& m_receber;
    TdtmAplicativo& m_aplicativo;
};

class TMrgExtratodeClientes : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgExtratodeClientes(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton* rdRelatorio = nullptr;
    QRadioButton* rdJuros = nullptr;
    QRadioButton* rdCreditos = nullptr;
    QRadioButton* rdReduzido = nullptr;
    QRadioButton* rdLimites = nullptr;
    QRadioButton* rdNome = nullptr;
    QRadioButton* rdCodigo = nullptr;
    QLineEdit* EdtDataIn = nullptr;
    QLineEdit* EdtDataFim = nullptr;
    QCheckBox* chkEmpresa = nullptr;
    QLineEdit* edtCod = nullptr;
    QCheckBox* chkCodigo = nullptr;
    QLineEdit* EdtCodigo = nullptr;
    QCheckBox* chkVendedores = nullptr;
    QComboBox* edtVen = nullptr;
    QCheckBox* chkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QToolButton* btncliente = nullptr;
    QToolButton* btnVendedor = nullptr;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidades = nullptr;
    QCheckBox* chkCredito = nullptr;
    QComboBox* edtCredito = nullptr;
    QCheckBox* chkAtivo = nullptr;
    QRadioButton* rdAtivo = nullptr;
    QRadioButton* rdInativo = nullptr;

    // Where "Relatório reduzido" sends its lines (the receipt printer's extra document by
    // default; tests put their own).
    std::function<bool(const std::function<void(const vk::relatorios::receber::EnvioRolo&)>&)> rolo;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    // The name of an active customer, empty when there is none of that code.
    QString nomeDoCliente(int codigo) const;
    TdtmReceber& m_receber;
};
