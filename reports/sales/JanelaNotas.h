#pragma once
// The invoice report window "Nota fiscal": the dressed report form with the tab "Relatórios por
// notas fiscais" (order, the five invoice models, the print options and thirteen filters) and the
// tab "Relatório por produtos" (the movement and the totaliser by product, department or
// supplier with the purchase comparison, the batches sold, shown with the batch setting, and the
// totals by NCM). Every run reads a fresh snapshot of the
// report connection. The SPED rates are read from the settings at the first activation.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosNotas.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class TdtmAplicativo;

class TMrgNotasBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgNotasBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QTabWidget* PageCompras = nullptr;
    QWidget* TabNotas = nullptr;
    QWidget* TabProd = nullptr;

    // ---- "Relatórios por notas fiscais" ----
    QRadioButton *rdNroNota = nullptr, *rdCliente = nullptr, *rdDataEmis = nullptr;
    QRadioButton *rdConfNotas = nullptr, *rdConfNotaItens = nullptr, *rdCancel = nullptr, *rdCFOP = nullptr, *rdvendedores = nullptr;
    QCheckBox *chkComple = nullptr, *chkParcelas = nullptr, *chksped = nullptr, *chkImpCidade = nullptr;
    QCheckBox* chkCliente1 = nullptr;
    QComboBox* edtCliente1 = nullptr;
    QToolButton* btnCliente1 = nullptr;
    QCheckBox* chkVendedor1 = nullptr;
    QComboBox* edtVendedor1 = nullptr;
    QToolButton* btnVendedor1 = nullptr;
    QCheckBox* chkNumero = nullptr;
    QLineEdit *edtNumero = nullptr, *edtNumero2 = nullptr;
    QCheckBox* chkDataEmi = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* chkforma = nullptr;
    QComboBox* edtNat1 = nullptr;
    QLabel* lblCfop1 = nullptr;
    QToolButton* btnNatureza1 = nullptr;
    QCheckBox* chkTipo = nullptr;
    QListWidget* edtTipo = nullptr;
    QCheckBox* chkCod1 = nullptr;
    QLineEdit* edtcod1 = nullptr;
    QCheckBox* chkTipope = nullptr;
    QListWidget* edttipope = nullptr;
    QCheckBox* chkTransp = nullptr;
    QComboBox* edtTransp = nullptr;
    QToolButton* BtnTransportador1 = nullptr;
    QCheckBox* chkAtoc1 = nullptr;
    QCheckBox* chkQual = nullptr;
    QListWidget* edtQual = nullptr;
    QCheckBox* chkEstoque1 = nullptr;
    QListWidget* edtEstoque1 = nullptr;
    QCheckBox* chkCidade = nullptr;
    QLineEdit* edtCidade = nullptr;
    QToolButton* btnCidade = nullptr;

    // ---- "Relatório por produtos" ----
    QRadioButton *rdProduto = nullptr, *rdCodBar = nullptr, *rdCodRed = nullptr;
    QRadioButton *rdMovItens = nullptr, *rdTotalItens = nullptr, *rdLotes = nullptr, *rdTotalNCM = nullptr;
    QRadioButton *rdSetor = nullptr, *rdMerc = nullptr, *rdFornecedor = nullptr;
    QCheckBox* chkComple2 = nullptr;
    QCheckBox* chkCompararCompra = nullptr;
    QListWidget* lstCompararCompra = nullptr;
    QCheckBox* chkCliente2 = nullptr;
    QComboBox* edtCliente2 = nullptr;
    QToolButton* btnCliente2 = nullptr;
    QCheckBox* chkVendedor2 = nullptr;
    QComboBox* edtVendedor2 = nullptr;
    QToolButton* btnVendedor2 = nullptr;
    QCheckBox* chkSetor2 = nullptr;
    QLabel* lblDep = nullptr;
    QCheckBox* chkNota2 = nullptr;
    QLineEdit *edtNota2 = nullptr, *edtNota22 = nullptr;
    QCheckBox* chkDataEmi2 = nullptr;
    QLineEdit *edtDataEmi1 = nullptr, *edtDataEmi2 = nullptr;
    QCheckBox* chkNat = nullptr;
    QComboBox* edtNat = nullptr;
    QToolButton* btnNatureza2 = nullptr;
    QCheckBox* chkNomePro2 = nullptr;
    QLineEdit* edtProduto2 = nullptr;
    QToolButton* btnProduto = nullptr;
    QCheckBox* chkCodBar2 = nullptr;
    QLineEdit* edtCodBar2 = nullptr;
    QCheckBox* chkCodRed2 = nullptr;
    QLineEdit *edtCodRed2 = nullptr, *edtcodRed22 = nullptr;
    QCheckBox* chkFornecedor = nullptr;
    QComboBox* edtFornecedor = nullptr;
    QToolButton* btnfornecedor2 = nullptr;
    QCheckBox* chkTrib = nullptr;
    QComboBox* edtTrib = nullptr;
    QCheckBox* chkCod2 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* chktipope2 = nullptr;
    QListWidget* edtTipope2 = nullptr;
    QCheckBox* chkTipo2 = nullptr;
    QListWidget* edtTipo2 = nullptr;
    QCheckBox* chkTransp2 = nullptr;
    QComboBox* EDTTransp2 = nullptr;
    QToolButton* btnTransportador2 = nullptr;
    QCheckBox* chkLocaliz = nullptr;
    QLineEdit* edtLocaliz = nullptr;
    QCheckBox* chkAto = nullptr;
    QCheckBox* chkQual2 = nullptr;
    QListWidget* edtQual2 = nullptr;
    QCheckBox* chkEstoque2 = nullptr;
    QListWidget* edtEstoque2 = nullptr;
    QCheckBox* chkReferencia = nullptr;
    QLineEdit* edtReferencia = nullptr;
    QCheckBox* chksetor = nullptr;
    QComboBox* edtSetor = nullptr;

    // The invoice tab's filters and options as read from the window; a value that does not read
    // is refused with a message naming its filter and nothing runs.
    std::optional<vk::relatorios::notas::OpcoesNotas> leOpcoes();
    // The product tab's, refused the same way.
    std::optional<vk::relatorios::notas::OpcoesProdutos> leOpcoesProdutos();

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    void executaProdutos(bool planilha);
    // A look-up filter that is on: its chosen code, or a message naming it and false.
    bool codigoEscolhido(QCheckBox* chk, QComboBox* c, const char* msg, std::optional<int>& destino);
    void buscaEm(QComboBox* destino, const QString& tipo, const QString& padrao, const QString& campo, const QString& tabela);
    QWidget* montaAbaNotas();
    QWidget* montaAbaProdutos();

    TdtmAplicativo& m_aplicativo;
    // The SPED rates as the settings hold them; a text that is no number is refused by name
    // when a run with the SPED values starts.
    QString m_aliqPis, m_aliqCofins;
};
