#pragma once
// "Recebimento de clientes": the received instalments of a payment range by date or by customer
// on its first tab (paper, spreadsheet or the receipt printer's roll), the received titles of
// the documents holding each product on its second. Dressed, laid over the main window; every
// typed value is read before anything runs and each run reads a fresh snapshot.
#include <reports/common/JanelaRelatorio.h>
#include <reports/finance/RelatoriosReceber.h>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TdtmAplicativo;
class TdtmReceber;

class TmrgRecebimentoClientes1 : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgRecebimentoClientes1(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QTabWidget* pgcRelatorios = nullptr;
    // "Relatorio de recebimentos"
    QRadioButton* rdData = nullptr;
    QRadioButton* grupoData = nullptr;
    QRadioButton* GrupoCliente = nullptr;
    QRadioButton* ModeloRelatorio = nullptr;
    QRadioButton* ModeloTotalizador = nullptr;
    QLineEdit* edtDataIn = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* edtNome = nullptr;
    QToolButton* btnCliente = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* chkVend = nullptr;
    QComboBox* edtVend = nullptr;
    QCheckBox* chkCaixa = nullptr;
    QRadioButton* chkOp1 = nullptr;
    QRadioButton* chkOp2 = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QCheckBox* ChkDataVenc = nullptr;
    QLineEdit* DateV1 = nullptr;
    QLineEdit* DateV2 = nullptr;
    QCheckBox* chkCod = nullptr;
    QLineEdit* edtCod = nullptr;
    QCheckBox* chkEstado = nullptr;
    QComboBox* edtEstado = nullptr;
    QCheckBox* chkBoletos = nullptr;
    QCheckBox* chkAtivoInativo = nullptr;
    QGroupBox* rdAtivoInativo = nullptr;
    QRadioButton* rdAtivo = nullptr;
    QRadioButton* rdInativo = nullptr;
    QCheckBox* chkDocFiscal = nullptr;
    QCheckBox* rdHistorico = nullptr;
    QCheckBox* chkCabcliExpandio = nullptr;
    QCheckBox* chkModeloBobina = nullptr;
    // "Relatórios por produtos"
    QLineEdit* edtData1 = nullptr;
    QLineEdit* edtData2 = nullptr;
    QCheckBox* chkCliente1 = nullptr;
    QComboBox* edtCliente1 = nullptr;
    QCheckBox* chkprod = nullptr;
    QLineEdit* edtProd = nullptr;
    QCheckBox* chkDataVen = nullptr;
    QLineEdit* edtDatav1 = nullptr;
    QLineEdit* edtdatav2 = nullptr;
    QCheckBox* chkDepartamento = nullptr;
    QComboBox* edtDepartamento = nullptr;
    QCheckBox* ChkVend2 = nullptr;
    QComboBox* edtVend2 = nullptr;
    QCheckBox* chkProEstoque = nullptr;
    QRadioButton* rMarcados = nullptr;
    QRadioButton* rDesmarcados = nullptr;

    // The roll model's printing: the receipt printer's document service unless a test sets it.
    std::function<bool(const std::function<void(const vk::relatorios::receber::EnvioRolo&)>&)> rolo;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    void executaProdutos(bool planilha);
    TdtmReceber& m_receber;
    TdtmAplicativo& m_aplicativo;
};
