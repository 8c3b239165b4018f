#pragma once
// The coupon sales report window: the dressed report form with the tab "Relatórios por cupom
// fiscal" (order, print model, filters; conferences, totals by date, hour and month, cancelled
// NFC-e) and the tab "Relatório por produtos" (movement and totals per item, department or
// supplier, date, tax code, NCM, PIS/COFINS code, CFOP/ICMS, deliveries and the club). Every run reads a fresh snapshot
// of the report connection. The chart view draws the per-hour sums of the date/hour totals.
#include <reports/common/JanelaRelatorio.h>
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/RelatoriosItensCupom.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class TdtmAplicativo;

namespace vk::relatorios::vendas {

// The bars of the per-hour sums.
class GraficoHoras : public QWidget {
    Q_OBJECT
public:
    explicit GraficoHoras(QWidget* parent = nullptr);
    void define(const QList<HoraValor>& somas);
    const QList<HoraValor>& somas() const { return m_somas; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<HoraValor> m_somas;
};

} // namespace vk::relatorios::vendas

class TMrgVendasCupomBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgVendasCupomBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QToolButton* btnGrafico = nullptr;
    QTabWidget* PageCompras = nullptr;
    QWidget* TabNotas = nullptr;
    QWidget* TabProd = nullptr;
    QWidget* pnlGrafico = nullptr;
    vk::relatorios::vendas::GraficoHoras* grafico = nullptr;

    // ---- "Relatórios por cupom fiscal" ----
    QRadioButton *rdData = nullptr, *rdNroNotas = nullptr, *rdCodCliente = nullptr, *rdNomeCli = nullptr;
    QRadioButton *rdConfNotaItens = nullptr, *rdConfNotas = nullptr, *rdTotalizadorData = nullptr, *rdFrete = nullptr,
                 *rdTotalHora = nullptr, *rdPendentes = nullptr, *rdTrocoAmigo = nullptr, *rdCreditos = nullptr,
                 *rdTotalizadorDataMes = nullptr, *rdCancel = nullptr;
    QCheckBox* chkComple = nullptr;
    QCheckBox* chkNumero = nullptr;
    QLineEdit *edtNumero = nullptr, *edtNumero2 = nullptr;
    QCheckBox* chkDataEmi = nullptr;
    QLineEdit *edtData1 = nullptr, *edtData2 = nullptr;
    QCheckBox* chkCliente1 = nullptr;
    QComboBox* edtCliente1 = nullptr;
    QToolButton* btnCliente1 = nullptr;
    QCheckBox* chkVendedor1 = nullptr;
    QComboBox* edtVendedor1 = nullptr;
    QToolButton* btnVendedor1 = nullptr;
    QCheckBox* chkNotaVen1 = nullptr;
    QCheckBox* chkCx = nullptr;
    QLineEdit* edtCx = nullptr;
    QCheckBox* chkforma = nullptr;
    QComboBox* edtForma = nullptr;
    QCheckBox* chkTipo = nullptr;
    QListWidget* edtTipo = nullptr;
    QCheckBox* chkCod1 = nullptr;
    QLineEdit* edtcod1 = nullptr;
    QCheckBox* chkhora1 = nullptr;
    QLineEdit *edtHora11 = nullptr, *edtHora12 = nullptr;
    QCheckBox* chkplaca = nullptr;
    QLineEdit* edtPlaca = nullptr;
    QCheckBox* chkplacainf = nullptr;
    QCheckBox* chkCatCli = nullptr;
    QComboBox* edtCatCli = nullptr;
    QCheckBox* chkAtoc1 = nullptr;
    QCheckBox* chkFaturado = nullptr;
    QListWidget* edtFaturado = nullptr;
    QCheckBox* chkTipoDoc = nullptr;
    QComboBox* edttipoDoc = nullptr;
    QCheckBox* chkjaentregue = nullptr;

    // ---- "Relatório por produtos" ----
    QRadioButton *rdProduto = nullptr, *rdCodBar = nullptr, *rdCodRed = nullptr;
    QRadioButton *rdMovItens = nullptr, *rdTotalItens = nullptr, *rdTotalizadorData2 = nullptr, *rdTotalNCM = nullptr, *rdTotalPC = nullptr,
                 *rdProdutosPendentes = nullptr, *rdEntregasdoproduto = nullptr, *rdCFOP = nullptr, *rdTotalDataTributos = nullptr,
                 *rdContribMarginal = nullptr, *rdTotalItem_m_Est = nullptr, *rdScantech = nullptr;
    QCheckBox* chkjaentregue2 = nullptr;
    QRadioButton *rdSetor = nullptr, *rdMerc = nullptr, *rdFornecedor = nullptr;
    QCheckBox *chkComple2 = nullptr, *chkPrintNcm = nullptr;
    QLabel* lblDep = nullptr;
    QCheckBox* chkNota2 = nullptr;
    QLineEdit *edtNota2 = nullptr, *edtNota22 = nullptr;
    QCheckBox* chkDataEmi2 = nullptr;
    QLineEdit *edtDataEmi1 = nullptr, *edtDataEmi2 = nullptr;
    QCheckBox* chkNomePro2 = nullptr;
    QLineEdit* edtProduto2 = nullptr;
    QToolButton* btnProduto = nullptr;
    QCheckBox* chkCodBar2 = nullptr;
    QLineEdit* edtCodBar2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit *edtCodBar = nullptr, *edtBar2 = nullptr;
    QCheckBox* chkCodRed2 = nullptr;
    QLineEdit *edtCodRed2 = nullptr, *edtcodRed22 = nullptr;
    QCheckBox* chkSetor2 = nullptr;
    QCheckBox* chksetor = nullptr;
    QComboBox* edtSetor = nullptr;
    QCheckBox* chkVendedor2 = nullptr;
    QComboBox* edtVendedor2 = nullptr;
    QToolButton* btnVendedor2 = nullptr;
    QCheckBox* chkCliente2 = nullptr;
    QComboBox* edtCliente2 = nullptr;
    QToolButton* btnCliente2 = nullptr;
    QCheckBox* chkCatCli2 = nullptr;
    QComboBox* edtCatCli2 = nullptr;
    QCheckBox* chkNotaVen2 = nullptr;
    QCheckBox* chkCx2 = nullptr;
    QLineEdit* edtcx2 = nullptr;
    QCheckBox* chkForma2 = nullptr;
    QComboBox* edtForma2 = nullptr;
    QCheckBox* chkTipo2 = nullptr;
    QListWidget* edtTipo2 = nullptr;
    QCheckBox* chkTrib = nullptr;
    QComboBox* edtTrib = nullptr;
    QCheckBox* chkTribPisCofins = nullptr;
    QComboBox* edtTribicmsNfce = nullptr;
    QCheckBox* chkPisCofins = nullptr;
    QComboBox* edtTributosPC = nullptr;
    QCheckBox* chkPiscofinsFonte = nullptr;
    QCheckBox* chkProEstoque = nullptr;
    QRadioButton *rMarcados = nullptr, *rDesmarcados = nullptr;
    QCheckBox* chkFornecedor = nullptr;
    QComboBox* edtFornecedor = nullptr;
    QToolButton* btnfornecedor2 = nullptr;
    QCheckBox* chkLocaliz = nullptr;
    QLineEdit* edtLocaliz = nullptr;
    QCheckBox* rdSubC = nullptr;
    QComboBox* edtSubc = nullptr;
    QCheckBox* chkTabela = nullptr;
    QComboBox* edtTabela = nullptr;
    QCheckBox* chkTipoDoc2 = nullptr;
    QComboBox* edtTipoDoc2 = nullptr;
    QCheckBox* chkCod2 = nullptr;
    QLineEdit* edtCod2 = nullptr;
    QCheckBox* chkHora2 = nullptr;
    QLineEdit *edthora21 = nullptr, *edthora22 = nullptr;
    QCheckBox* chkplaca2 = nullptr;
    QLineEdit* Edtplaca2 = nullptr;
    QCheckBox* chkplaca2inf = nullptr;
    QCheckBox* chkAtoc = nullptr;
    QCheckBox* chkFaturado2 = nullptr;
    QListWidget* edtFaturado2 = nullptr;
    QCheckBox* chkDataEntrega = nullptr;
    QLineEdit *dataE1 = nullptr, *DataE2 = nullptr;
    QLabel* lblDataEntrega = nullptr;
    QCheckBox* chkCompararCompra = nullptr;
    QListWidget* lstCompararCompra = nullptr;
    QCheckBox* chkCustoCadastro = nullptr;
    QCheckBox* chkClubeScantech = nullptr;
    QComboBox* edtClubeScantech = nullptr;
    QLabel *edtVig1 = nullptr, *edtAtuivo = nullptr, *edtVig2 = nullptr;

    void btnGraficoClick();
    // The donation title the models print ("Troco amigo" when the setting is empty).
    QString tituloTroco() const { return m_tituloTroco; }
    QString nomeOutros() const { return m_nomeOutros; }

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    // The coupon tab's filters read from the window; a value that does not read is refused with
    // a message naming its filter and nothing runs.
    std::optional<vk::relatorios::vendas::OpcoesCupom> leOpcoes();
    vk::relatorios::vendas::TesteCategoria testeCategoria(const vk::relatorios::vendas::OpcoesCupom& o);
    // The item tab's filters and options, refused as the coupon tab's.
    std::optional<vk::relatorios::vendas::OpcoesItens> leOpcoesItens();
    void executaItens(bool planilha);
    void escondeDataEntrega(bool esconde);
    void abaMudou();
    void modeloMudou();
    void buscaEm(QComboBox* destino, const QString& tipo, const QString& padrao, const QString& campo, const QString& tabela);
    QWidget* montaAbaCupons();
    QWidget* montaAbaProdutos();

    TdtmAplicativo& m_aplicativo;
    bool m_segundaForma = false;
    QString m_tituloTroco = QStringLiteral("Troco amigo");
    QString m_nomeOutros = QStringLiteral("Outros");
};
