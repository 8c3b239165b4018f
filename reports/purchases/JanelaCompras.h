#pragma once
// The purchase report window "Compras": the dressed report form with the tabs "Relatórios por
// notas" (note conference, with or without items), "Relatório por produtos" (items by product
// or department, lots, the PIS/COFINS CST totaliser) and "Relatório por fornecedor" (supplier
// analysis, printed only). Runs read the report connection's snapshot of the window's opening;
// the look-up lists read the main connection. Its one write is the supplier's payee row that
// the instalment line asks the payables for.
#include <reports/common/JanelaRelatorio.h>
#include <reports/purchases/RelatoriosCompras.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TdtmAplicativo;

class TMrgComprasBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgComprasBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QTabWidget* PageCompras = nullptr;
    QWidget *TabNotas = nullptr, *TabProd = nullptr, *TabFor = nullptr;

    // ---- "Relatórios por notas" ----
    QRadioButton *rdData = nullptr, *rdDataEnt = nullptr, *rdNroNota = nullptr, *rdFornecedor = nullptr;
    QRadioButton *rdConfNotas = nullptr, *rdConfNotaItens = nullptr;
    QCheckBox *chksped = nullptr, *chkParcelas = nullptr;
    QCheckBox* chkFornecedor = nullptr;
    QComboBox* edtFornecedor = nullptr;
    QCheckBox* chkNumero = nullptr;
    QLineEdit *edtNumero = nullptr, *edtNumero2 = nullptr;
    QCheckBox* chkDataEmi = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* chkDataEnt = nullptr;
    QLineEdit *edtDataE1 = nullptr, *edtDataE2 = nullptr;
    QCheckBox* chkCod1 = nullptr;
    QLineEdit* edtcod1 = nullptr;
    QCheckBox* chkFat = nullptr;
    QComboBox* edtFat = nullptr;
    QCheckBox* chklog = nullptr;
    QLineEdit* edtlog1 = nullptr;
    QCheckBox* chktra = nullptr;
    QLineEdit* edtTra = nullptr;
    QCheckBox* chkGrupo = nullptr;
    QComboBox* edtGrupo = nullptr;
    QCheckBox* chkNatureza = nullptr;
    QComboBox* edtNatureza = nullptr;
    QCheckBox* chkTipoFJ1 = nullptr;
    QComboBox* edtTipoFJ1 = nullptr;

    // ---- "Relatório por produtos" ----
    QRadioButton *rdProduto = nullptr, *rdCodBar = nullptr, *rdCodRed = nullptr, *rdDatacompra = nullptr;
    QRadioButton *rdMovItens = nullptr, *rdTotalItens = nullptr, *rdLotes = nullptr, *rdTotalPC = nullptr;
    QRadioButton *rdMerc = nullptr, *rdSetor = nullptr;
    QLabel* lblDep = nullptr;
    QCheckBox* chkFornecedor2 = nullptr;
    QComboBox* edtFornecedor2 = nullptr;
    QCheckBox* chkSetor2 = nullptr;
    QCheckBox* chkDataEmi2 = nullptr;
    QLineEdit *edtDataEmi1 = nullptr, *edtDataEmi2 = nullptr;
    QCheckBox* chkDataEnt2 = nullptr;
    QLineEdit *edtDataEnt1 = nullptr, *edtDataEnt2 = nullptr;
    QCheckBox* chkNota2 = nullptr;
    QLineEdit *edtNota2 = nullptr, *edtNota22 = nullptr;
    QCheckBox* chkNomePro2 = nullptr;
    QLineEdit* edtProduto2 = nullptr;
    QCheckBox* chkCodBar2 = nullptr;
    QLineEdit* edtCodBar2 = nullptr;
    QCheckBox* chkCodRed2 = nullptr;
    QLineEdit *edtCodRed2 = nullptr, *edtcodRed22 = nullptr;
    QCheckBox* chkCod2 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* chkpedido = nullptr;
    QComboBox* edtPedido = nullptr;
    QCheckBox* chkPiscofinsFonte = nullptr;
    QCheckBox* chkLog2 = nullptr;
    QLineEdit* edtLog2 = nullptr;
    QCheckBox* chkLocaliz = nullptr;
    QLineEdit* edtLocaliz = nullptr;
    QCheckBox* chkTra2 = nullptr;
    QLineEdit* edtTra2 = nullptr;
    QCheckBox* rdSubC = nullptr;
    QComboBox* edtSubc = nullptr;
    QCheckBox* chkGrupo2 = nullptr;
    QComboBox* edtGrupo2 = nullptr;
    QCheckBox* chkTipoFJ2 = nullptr;
    QComboBox* edtTipoFJ2 = nullptr;
    QCheckBox* chksetor = nullptr;
    QComboBox* edtSetor = nullptr;

    // ---- "Relatório por fornecedor" ----
    QRadioButton *rdNomeFor = nullptr, *rdCodFor = nullptr, *rdForn = nullptr;
    QCheckBox* chkcodigo = nullptr;
    QLineEdit *edtFor1 = nullptr, *edtFor2 = nullptr;
    QCheckBox* chkNome = nullptr;
    QLineEdit* edtNome = nullptr;
    QCheckBox* chkFant = nullptr;
    QLineEdit* EdtFan = nullptr;
    QCheckBox* chkDataF = nullptr;
    QLineEdit *edtData11 = nullptr, *edtData22 = nullptr;
    QCheckBox* chkCod3 = nullptr;
    QLineEdit* edtcod3 = nullptr;
    QCheckBox* chkPedido2 = nullptr;
    QComboBox* edtPedido2 = nullptr;
    QCheckBox* chkLog3 = nullptr;
    QLineEdit* edtLog3 = nullptr;
    QCheckBox* chktra3 = nullptr;
    QLineEdit* edtTra3 = nullptr;
    QCheckBox* chkGrupo3 = nullptr;
    QComboBox* edtGrupo3 = nullptr;
    QCheckBox* chkDataEnt3 = nullptr;
    QLineEdit *edtDataEnt31 = nullptr, *edtDataEnt32 = nullptr;
    QCheckBox* chkTipoFJ3 = nullptr;
    QComboBox* edtTipoFJ3 = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    QWidget* montaAbaNotas();
    QWidget* montaAbaProdutos();
    QWidget* montaAbaFornecedores();
    // Each tab's filters read from the window; a value that does not read is refused with a
    // message naming its filter and nothing runs.
    std::optional<vk::relatorios::compras::FiltroNotas> leNotas();
    std::optional<vk::relatorios::compras::FiltroProdutos> leProdutos();
    std::optional<vk::relatorios::compras::FiltroFornecedores> leFornecedores();
    QList<vk::relatorios::compras::SituacaoPc> entradasPisCofins();
    // A ticked filter's value into `destino`; false (its message shown) when it does not read.
    bool lePeriodo(QCheckBox* filtro, QLineEdit* de, QLineEdit* ate, vk::relatorios::compras::Periodo& destino);
    bool leFaixa(QCheckBox* filtro, QLineEdit* de, QLineEdit* ate, vk::relatorios::compras::Faixa& destino);
    bool leInteiro(QCheckBox* filtro, QLineEdit* e, std::optional<int>& destino, const char* mensagem);
    bool leCodigo(QCheckBox* filtro, QComboBox* lista, std::optional<int>& destino, const char* mensagem);

    TdtmAplicativo& m_aplicativo;
};
