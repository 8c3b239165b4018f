#pragma once
// "Movimento de notas de serviço": the service invoice (NFS-e) typed one at a time, opened by
// the invoice list's "Nota fiscal - Serviço". The header, the service items (one, more when
// `chkNfse_mais_de_1` allows), the closing step "Próximo: fechamento da nota" with the service
// taxes (vk::servico rules), the nature of taxation and the city of rendering, the observations
// and the payment page, and "Salvar nota de serviço", which stores the whole invoice in one
// operation (gravaNotaServico). A refused or failed save keeps the form and its data. Enter
// moves from field to field; the product fields search only when left with Enter.
#include <sales/invoices/GravacaoServico.h>

#include <data/Contexto.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TfrmVendasBDv40_v2;

class TfrmVendasDBv40_Dig_Nfse : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVendasDBv40_Dig_Nfse(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmVendasDBv40_Dig_Nfse() override;

    // The standard searches this form opens (customer, product, standard text, chart of
    // accounts, service orders): the answer as the search gives it ("" when nothing was chosen).
    // Unset, the window dress's standard search.
    std::function<QString(const QStringList& argumentos)> busca;

    // ---- tool bar ----
    void btnIncluirClick();     // "Incluir nota de serviço"
    void btnFechaNotaClick();   // "Próximo: fechamento da nota"
    void btnRetornaNotaClick(); // "Voltar: lançamento de itens"
    bool btnSalvarClick();      // "Salvar nota de serviço": true when stored
    void btnCancelarClick();    // "Cancelar nota de serviço"
    void btnVoltarClick();      // "Voltar"
    void btnLoadOsClick();      // "Consultar ordem de serviço"

    // ---- header ----
    void edtNatExit();
    void edtClienteExit();
    void btnLocalizarClienteClick();

    // ---- item line ----
    void ADDItem();                 // a new row, when none is being edited
    bool escolheProduto(int codigo); // fills the row being edited; false: refused or not found
    void edtCodBarrasExit();
    void edtReferenciaExit();
    void edtCodReduzidoExit();
    void btnPesquisaProdutoClick();
    void edtQtdEnter();
    bool edtQtdExit();
    bool edtVlrUniExit();
    void edtSubTotEnter();
    bool edtSubTotExit();
    bool edtISS_IExit(); // posts the row when complete, else cancels it
    void btnEliminarItemClick();
    void btnCancelarItemClick();
    bool itemEmEdicao() const { return m_linha.has_value(); }

    // ---- closing page ----
    void calculaImpostos(); // the tax computation, from the rates, discount and ISS box
    void btnHistoricoClick();
    void btnPlanoContasClick();
    void btnGerarParcelasClick();
    void btnCancelaParClick();
    void btnRecalcularClick();
    void btnMaisChequeClick();
    void btnMenosChequeClick();
    void escolheForma(vk::notas::FormaPagamento f);
    vk::notas::FormaPagamento formaEscolhida() const;
    // The invoice as the form holds it.
    vk::servico::NotaServico nota() const;
    const QList<vk::servico::ItemServico>& itens() const { return m_itens; }
    const vk::servico::ImpostosServico& impostos() const { return m_impostos; }

    int NroVenGravado = 0;     // the number the save gave (0: nothing stored)
    bool emDigitacao() const { return m_emDigitacao; }

    // ---- widgets ----
    QLabel* lblTitulo = nullptr;
    QPushButton *btnVoltar = nullptr, *btnIncluir = nullptr, *btnFechaNota = nullptr, *btnRetornaNota = nullptr, *btnSalvar = nullptr,
                *btnCancelar = nullptr, *btnLoadOs = nullptr;
    QFrame* pnlEntrada = nullptr;
    QComboBox *edtNat = nullptr, *edtCliente = nullptr, *edtVendedor = nullptr, *edtEmpresa = nullptr;
    QLabel *lblEmpresa = nullptr, *lblNomeProduto = nullptr;
    QLineEdit* EDTCFOP = nullptr;
    QDateEdit* edtDataEmi = nullptr;
    QToolButton *btnLocalizarCliente = nullptr, *btnPesquisaProduto = nullptr;
    QLineEdit *edtCodBarras = nullptr, *edtReferencia = nullptr, *edtCodReduzido = nullptr, *edtQtd = nullptr, *edtVlrUni = nullptr,
              *edtSubTot = nullptr, *edtISS_I = nullptr, *edtAdc1 = nullptr, *edtAdc2 = nullptr, *edtAdc3 = nullptr, *edtAdc4 = nullptr;
    QPushButton *btnIncluirItem = nullptr, *btnEliminarItem = nullptr, *btnCancelarItem = nullptr;
    QTableWidget* grdItens = nullptr;
    QTabWidget* PageFechamento = nullptr;
    QWidget *TabCalculo = nullptr, *TabCorpoo = nullptr, *tabDados = nullptr;
    // "Cálculo do imposto"
    QLineEdit *edtAliqPis = nullptr, *edtAliqCofins = nullptr, *edtAliqInss = nullptr, *edtAliqIr = nullptr, *edtAliqCsll = nullptr,
              *edtAliqIss = nullptr, *edtDesconto = nullptr;
    QLineEdit *edtVlrPis = nullptr, *edtVlrCofins = nullptr, *edtVlrInss = nullptr, *edtVlrIr = nullptr, *edtVlrCsll = nullptr,
              *edtVlrIss = nullptr, *edtVlrPro = nullptr, *edtVlrTot = nullptr;
    QCheckBox* chkIssRetido = nullptr;
    QGroupBox *rd_nat_trib = nullptr, *rd_cid_prest = nullptr;
    QList<QRadioButton*> naturezasTrib; // the offered natures, in the settings' order
    QRadioButton *rdCidadeEmpresa = nullptr, *rdCidadeCliente = nullptr;
    // "Observações / Dados adicionais"
    QPlainTextEdit* memoobs = nullptr;
    QToolButton* btnHistorico = nullptr;
    // "Fechamento da nota"
    QRadioButton *rdAVista = nullptr, *rdAPrazo = nullptr, *rdOutro = nullptr, *rdDeposito = nullptr, *rdCheque = nullptr,
                 *rdChequePre = nullptr, *rdCredito = nullptr, *rdDebito = nullptr;
    QFrame *pnlParcelas = nullptr, *pnlCheques = nullptr, *pnlDeposito = nullptr, *pnlPlano = nullptr;
    QLineEdit *edtParcelas = nullptr, *edtPeriodicidade = nullptr, *edtEntrada = nullptr, *edtTaxaJuro = nullptr, *edtDiasVencimento = nullptr;
    QPushButton *btnGerarParcelas = nullptr, *btnCancelaPar = nullptr, *btnRecalcular = nullptr, *btnMaisCheque = nullptr, *btnMenosCheque = nullptr;
    QTableWidget *grdParcelas = nullptr, *grdCheques = nullptr;
    QRadioButton *rbLancarCaixa = nullptr, *rbLancarReceber = nullptr;
    QDateEdit* edtDataDeposito = nullptr;
    QLineEdit *edtPlanoContas = nullptr, *edtContaBancaria = nullptr;
    QLabel* lblPlanoContas = nullptr;
    QToolButton* btnPlanoContas = nullptr;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;

private:
    void montaBarra(class QVBoxLayout* v);
    void montaEntrada(class QVBoxLayout* v);
    void montaCalculo();
    void montaObservacoes();
    void montaPagamento();
    void carregaListas();
    void botoes(bool entrando);
    void mostraPagina(bool mostra);
    void mostraItens();
    void mostraLinha();
    void mostraImpostos();
    void mostraParcelas();
    void limpaLinha();
    void cidadesPrestacao();
    bool saiDoCampo(QWidget* w);
    void proximoCampo(QWidget* w);
    std::optional<vk::Decimal> leValor(QLineEdit* e) const; // empty text: 0; nothing: not a number
    QString pesquisa(const QStringList& argumentos);
    bool liga(const char* chave) const;
    QString ajuste(const char* chave) const;
    QList<vk::frente::ChequeDigitado> cheques() const;
    void fecha(int resultado);

    Contexto m_ctx;
    vk::ui::NumberFormat m_formato;
    QList<vk::servico::ItemServico> m_itens;
    std::optional<vk::servico::ItemServico> m_linha; // the row being edited
    int m_linhaIndice = -1;                          // its position (-1: a new row)
    vk::servico::ImpostosServico m_impostos;
    vk::Decimal m_vlrPro;
    QList<vk::frente::Parcela> m_parcelas;
    QList<int> m_ordens; // the service orders the invoice bills
    vk::Decimal m_totalParcelado;
    QList<QWidget*> m_ordem; // the Enter order
    bool m_emDigitacao = false;
    bool m_gravadaOuCancelada = false;
    bool m_maisDeUm = false;
    bool m_movendo = false;
    bool m_fechando = false;
    enum class Tecla { Enter, Tab, Outra } m_ultimaTecla = Tecla::Outra;
};

// The invoice list's "Nota fiscal - Serviço": the form laid over the list with its size and
// place, shown modally, then the list reopened on the invoice stored (none: where it was).
void abreNotaServico(const Contexto& ctx, TfrmVendasBDv40_v2& lista);
