#pragma once
// The service order entry screen: header (customer, vehicle or customer product, dates,
// texts, status), the product, service and extra lines as ItemGrids over in-memory lists, the
// mechanics' labour, and the life of an order on screen (new, load, cancel, save, billing and
// its reversal, the invoice number). It writes only through `vk::os::GravaOrdem`,
// `FaturaOrdem`, `EstornaFaturamento` and `GravaNumeroNota`, each one operation.
#include "service/rules/OrdemServico.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>
#include <platform/report/ReportDocument.h>

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QMenuBar;
class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TfrmReceberChequeDig_doCupom;
namespace vk::ui {
class ItemGrid;
}

class TFrmOrdemServico : public QDialog {
    Q_OBJECT
public:
    explicit TFrmOrdemServico(Contexto ctx, QWidget* parent = nullptr);
    ~TFrmOrdemServico() override;

    void btnIncluirClick();
    // Loads a chosen order (the list took its lock); `codOrdem` 0: the list is shown.
    void btnLoadClick();
    bool TrazTelaAtualizada(int codOrdem);
    bool BtnSalvarClick();
    void btnCancelarClick();
    void btnFaturClick();
    void btnExcluiFaturamentoClick();
    void btnSalvarNotaClick();
    void btnSomaClick();
    // A product typed into the code field (internal code, barcode or reference).
    bool adicionaProduto(const QString& texto);
    // The price list of the following lines (1, 2 or 3) and the repricing of every line by it.
    void escolhePreco(int lista);
    void btnAtualizaClick();
    // The stock check of the product line being posted: empty lets it be posted.
    QString verificaLinhaProduto();

    // Customer and its vehicle (workshop) or product (assistance).
    void edtClienteExit();
    void TestaPro();
    void btnVeiculosClick();
    bool ChamaVeiculo(int codCliente);
    void BuscaVeiculo(int codVeiculo);
    // Photo and documents of the order.
    void btnbuscafotoClick();
    void btnEliminaFotoClick();
    void BitBtn1Click();
    void btndocAuxiliarClick();
    // The bank slips of a billed order on credit.
    void btnBoletosClick();
    // "Veiculos da empresa": the company vehicles' register.
    void VeiculosClick();
    // The distinct analysis statuses of the stored orders, as the choices of edtStatusAnalise.
    void Add_status_analise();
    // The order printed through the print window ("OS").
    void Imprimir_a_os(const QString& tipo);

    // Where "Fotos/" lies (the program folder).
    QString pastaPrograma;
    // The outside program that opens a folder or a file (the system's own by default).
    std::function<void(const QString& caminho)> abreNoSistema;
    // The direct slip issue of a title of the order's customer (the slips' own by default).
    std::function<void(int cliente, const QString& titulo)> emiteBoletos;
    // Where the promissory note's page goes (unset: the print window's preview).
    std::function<void(const vk::report::Document& nota)> mostraNota;

    vk::os::Ordem ordem;     // the order on screen as the save takes it
    QString ModeloOS;
    QString memoFormastmp;   // payment lines of the loaded order

    QFrame* Panel1 = nullptr;
    QPushButton *btnSair, *btnLoad, *btnFatur, *btnBoletos, *btnExcluiFaturamento, *btnIncluir, *BtnSalvar, *btnCancelar, *btnSalvarNota;
    QMenuBar* MainMenu1_ = nullptr;
    QAction* Veiculos = nullptr;
    QLabel* lblStatus = nullptr;
    QTabWidget* Page = nullptr;
    QWidget *tabOrdem, *tabMercadorias, *TabServicos, *tabMecanico;
    QComboBox* edtCliente = nullptr;
    QLineEdit *edtDescricao, *edtVeiculo, *edtPlaca, *edtkm, *edtcor, *edtcombustivel, *edtano, *edtchassi, *edtmotor, *edtmodelov;
    QLineEdit *edtProduto, *edtMarca, *edtModelo, *edtSerie, *edtFrota, *edtKmSaida;
    QPushButton* btnVeiculos = nullptr;
    QFrame* panVeic = nullptr; // company vehicle (assistance with chkVerVeiculoEmp)
    QComboBox* edtVeicEmp = nullptr;
    QLineEdit *edtKMRod, *edtQuemRetirou;
    QComboBox* edtStatusAnalise = nullptr;
    QLabel* Imagem = nullptr;
    QPushButton *btnbuscafoto, *btnEliminaFoto, *BitBtn1, *btndocAuxiliar;
    QLineEdit *edtDataEntrada, *edtDataFechamento, *edtHoraAbe, *edtFrete, *edtObs, *edtnota;
    QFrame *pnlMecanica, *pnlAssistencia;
    QList<QRadioButton*> status; // "1 - Orçamento" .. "6 - Garantia pronta"
    QLabel *lblMer, *lblSer, *LblDiv, *LblTot, *lblVlrDA, *lblDataFatura;
    QPlainTextEdit *MemoServico, *MemoLaudo, *memoPgto;
    QLineEdit* edtReduzido = nullptr;
    QLabel* lblPreco = nullptr;
    vk::ui::ItemGrid *gridItem, *GradeServicos, *GradeDiversos;
    QList<QComboBox*> mecanicos;
    QList<QLineEdit*> valoresMec;
    vk::db::MemTable tblItensTemp, tblServicos, tblDiversos;
    // The pre-dated cheques of the order being billed (chkLancaChqPre), emptied at each new order and load.
    TfrmReceberChequeDig_doCupom* chequesPre = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AtualizaBotoes(const QString& estado);
    void ZeraCampos();
    void esvaziaLinhas();
    void voltaAoRepouso(); // idle, no order, fields and lines empty
    bool telaParaOrdem(QString* erro);
    void ordemParaTela();
    void avisa(const QString& texto, QWidget* foco = nullptr);
    bool pergunta(const QString& texto);
    Contexto m_ctx;
    bool m_complemento = false, m_vlrUnitZero = false, m_soGerador = false, m_veiculoEmpresa = false;
    int m_ultimaTecla = 0;        // Enter or Tab, for the field checks
    bool m_saindoComEnter = false;
    int m_clienteCarregado = 0;   // the loaded order's customer or the chosen vehicle's owner
    int m_clienteTestado = 0;     // the last customer whose credit was tested
    void mostraFoto(const QString& arquivo);
    // The mechanic of a line (MECANICO) and the commission a chosen one brings: his own for a
    // service, by edtComissaoOS for a product (his, the product's or its department's).
    bool mecanicoExiste(int codigo) const;
    vk::Decimal comissaoDoMecanico(int codigo) const;
    vk::Decimal comissaoDoProduto(int produto, int mecanico) const;
    QString m_origemComissao;         // edtComissaoOS
    bool m_comissaoBloqueada = false; // chkBlocComissao: the commission is not typed
};
