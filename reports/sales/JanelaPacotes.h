#pragma once
// The package report window ("Condicional"): the dressed report form, print only, with the tab
// "Relatórios por cupom condicional" (order, print model, filters; the package conference with
// or without items). Every run reads a fresh snapshot of the report connection.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosPacotes.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class TdtmAplicativo;

class TMrgCondicional : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgCondicional(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QTabWidget* PageCompras = nullptr;
    QWidget* TabNotas = nullptr;
    QWidget* TabProd = nullptr;

    QRadioButton *rdData = nullptr, *rdNroNota = nullptr, *rdRef1 = nullptr;
    QRadioButton *rdConfNotas = nullptr, *rdConfNotaItens = nullptr;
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
    QCheckBox* chkFat = nullptr;
    QListWidget* edtFat = nullptr;
    QCheckBox* chkOpe = nullptr;
    QListWidget* edtOpe = nullptr;
    QCheckBox* chkPedidos = nullptr;
    QCheckBox* chkValor = nullptr;
    QCheckBox* chkPrintObs = nullptr;
    QCheckBox* chkTransp1 = nullptr;
    QComboBox* edtTransp1 = nullptr;
    QToolButton* btnLoadTransp1 = nullptr;

    // ---- "Relatório por produtos" ----
    QRadioButton *rdProduto = nullptr, *rdCodBar = nullptr, *rdCodRed = nullptr, *rdRef2 = nullptr;
    QRadioButton *rdMerc = nullptr, *rdSetor = nullptr;
    QRadioButton *rdMovItens = nullptr, *rdTotalItens = nullptr;
    QRadioButton* rdMateriaPrima = nullptr;  // shown with the composite-product setting
    QCheckBox* chkCliente2 = nullptr;
    QComboBox* edtCliente2 = nullptr;
    QCheckBox* chkVendedor2 = nullptr;
    QComboBox* edtVendedor2 = nullptr;
    QCheckBox* chkSetor2 = nullptr;
    QLabel* lblDep = nullptr;
    QCheckBox* chkDataEmi2 = nullptr;
    QLineEdit *edtDataEmi1 = nullptr, *edtDataEmi2 = nullptr;
    QCheckBox* chkNota2 = nullptr;
    QLineEdit *edtNota2 = nullptr, *edtNota22 = nullptr;
    QCheckBox* chkNomePro2 = nullptr;
    QLineEdit* edtProduto2 = nullptr;
    QCheckBox* chkCodRed2 = nullptr;
    QLineEdit *edtCodRed2 = nullptr, *edtCodRed22 = nullptr;
    QCheckBox* chkCodBar2 = nullptr;
    QLineEdit* edtCodBar2 = nullptr;
    QCheckBox* chkLocaliz = nullptr;
    QLineEdit* edtLocaliz = nullptr;
    QCheckBox* chkFat2 = nullptr;
    QListWidget* edtFat2 = nullptr;
    QCheckBox* chkOpe2 = nullptr;
    QListWidget* edtOpe2 = nullptr;
    QCheckBox* chkCompararCompra = nullptr;
    QListWidget* lstCompararCompra = nullptr;
    QCheckBox* chkValor2 = nullptr;
    QCheckBox* chkTransp2 = nullptr;
    QComboBox* edtTransp2 = nullptr;
    QCheckBox* chksetor = nullptr;
    QComboBox* edtSetor = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    // The tab's filters read from the window; a value that does not read is refused with a
    // message naming its filter and nothing runs.
    std::optional<vk::relatorios::vendas::OpcoesPacotes> leOpcoes();
    void buscaEm(QComboBox* destino, const QString& tipo, const QString& padrao, const QString& campo, const QString& tabela);
    std::optional<vk::relatorios::vendas::OpcoesItensPacote> leOpcoesItens();
    QWidget* montaAbaPacotes();
    QWidget* montaAbaProdutos();

    TdtmAplicativo& m_aplicativo;
};
