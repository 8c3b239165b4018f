#pragma once
// The maintenance toolbox "UpGrade de dados": one-off data repairs and conversions, one button
// each, run by hand. The jobs themselves live in the Manutencao* files; this window only reads
// its fields, starts them and shows their progress.
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

struct Contexto;
namespace vk::toolbox {
class ImportaXmlVendasAba;
}

class TfrmUpGrade : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpGrade(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmUpGrade() override;

    QPushButton* btnFechar;
    QPushButton* btnUpgradeReceber;
    QProgressBar* ProgressBar1;
    QTabWidget* PageControl1;

    // "Upgrade1"
    QPushButton* btnTiraAcento;
    QPushButton* btnAjustaNfeMecanica;
    QDateEdit* edtDataNfeMecanica;
    QLabel* lblCliente;

    // "Upgrade2"
    QPushButton* btnImportaCidades;
    QPushButton* btnVeiculosPadox;
    QPushButton* btnAjustaCompostos;
    QPushButton* btnReverterValorVenda;
    QPushButton* btnBuscaPrecoLog;
    QPushButton* btnEliminaInativos;
    QPushButton* btnAjustaDescontoCupom;
    QPushButton* btnAjustaCodigoCtb;
    QPushButton* btnCruzamentoEstoque;
    QPushButton* btnLogEstoqueInicial;
    QLineEdit* edtCodigoProduto;
    QPushButton* btnEstoqueProdutoLog;
    QPushButton* btnEstoquesPeloLog;
    QLineEdit* edtEmpresa;
    QPushButton* btnEstoqueMultiEmpresa;
    QPushButton* btnLogPelosEstoques;

    // "Upgrade 3"
    QPushButton* btnZeraGeradores;
    QPushButton* btnLotesCompra;
    QPushButton* btnNcm2016;
    QPushButton* btnNcmInvalido2017;
    QPushButton* btnNcm2017;
    QPushButton* btnCest2018;
    QPushButton* btnRound2Decimais;
    QPushButton* btnMarcaProduto;
    QDateEdit* edtItensCupomInicio;
    QDateEdit* edtItensCupomFim;
    QPushButton* btnProcessaItensCupom;

    // "Importacao de XML de vendas para dentro do sistema VKQ"
    QWidget* tabXmlVendas;
    vk::toolbox::ImportaXmlVendasAba* abaXml;

    // "upgrade 4"
    QPushButton* btnAbrirArquivos;
    QComboBox* cbxDepartamento;
    QComboBox* cbxAliquotas;
    QComboBox* cbxTributosPC;
    QComboBox* cbxTributosIcms;
    QPushButton* btnAjustaDepartamento;
    QPushButton* btnDeixaInativo;
    QPushButton* btnAjustaTribNfce;
    QPushButton* btnAjustaTribNfceCupom;
    QDateEdit* edtTribCupomInicio;
    QDateEdit* edtTribCupomFim;
    QLabel* lblProduto;

    // "Verifica Base de dados DALMER"
    QLineEdit* edtNumeroInicial;
    QLineEdit* edtNumeroFinal;
    QPushButton* btnLancaCupomCaixa;
    QPushButton* btnLancaRecebidasCaixa;

    // The department panel's choice lists filled from the product module's tables.
    void AbrirArquivos();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_tabelasAbertas = false;
};
