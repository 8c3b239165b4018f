#pragma once
// The service order entry screen: header (customer, vehicle or customer product, dates,
// texts, status), the product, service and extra lines as ItemGrids over in-memory lists, the
// mechanics' labour, and the life of an order on screen (new, load, cancel, save, billing and
// its reversal, the invoice number). It writes only through `vk::os::GravaOrdem`,
// `FaturaOrdem`, `EstornaFaturamento` and `GravaNumeroNota`, each one operation.
#include "OrdemServico.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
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

    vk::os::Ordem ordem;     // the order on screen as the save takes it
    QString ModeloOS;
    QString memoFormastmp;   // payment lines of the loaded order

    QFrame* Panel1 = nullptr;
    QPushButton *btnSair, *btnLoad, *btnFatur, *btnExcluiFaturamento, *btnIncluir, *BtnSalvar, *btnCancelar, *btnSalvarNota;
    QLabel* lblStatus = nullptr;
    QTabWidget* Page = nullptr;
    QWidget *tabOrdem, *tabMercadorias, *TabServicos, *tabMecanico;
    QComboBox* edtCliente = nullptr;
    QLineEdit *edtDescricao, *edtVeiculo, *edtPlaca, *edtkm, *edtcor, *edtcombustivel, *edtano, *edtchassi, *edtmotor, *edtmodelov;
    QLineEdit *edtProduto, *edtMarca, *edtModelo, *edtSerie;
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
    bool telaParaOrdem(QString* erro);
    void ordemParaTela();
    void avisa(const QString& texto, QWidget* foco = nullptr);
    bool pergunta(const QString& texto);
    Contexto m_ctx;
    bool m_complemento = false, m_vlrUnitZero = false, m_soGerador = false;
};
