#pragma once
// The slip issue window: choose a bank (and wallet), select open instalments and make their
// slips ("Selecionar boletos"), then look after the slips of the open remittance (order,
// discount, deletion, Sicredi check) and write the remittance file ("Emitir remessa de
// boletos"). The work is the rules' (EmissaoBoletos, RemessaBoletos, RemessaCnab); the window
// asks and tells.
#include <finance/slips/rules/ContextoBanco.h>
#include <finance/slips/rules/EmissaoBoletos.h>
#include <finance/slips/rules/RemessaBoletos.h>

#include <data/Contexto.h>

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TfrmConfigBoletos;

class TfrmBoletosEmitir_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletosEmitir_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmBoletosEmitir_v2() override;

    // Panel 1 (the bank choice), 2 (instalments; `refaz` refills the list by the filters) or 3
    // (the slips of the open remittance).
    void Ativa_painel_de_acesso(int painel, bool refaz);
    // The choice of a bank (and wallet) of the bank list; false when it was refused (told).
    bool escolheBanco(int banco, const QString& carteira = {});

    void btnSelectClick();
    void btnIncluirClick();
    // The standard customer search: a code chosen ticks the customer filter and sets it.
    void btnBuscaClienteClick();
    // A click in the "Selecionar" column (or the space bar there) flips the row's mark.
    void gridParcelasCellClick(int linha, int coluna);
    void btnGeraBoletosClick();
    void Selecionar(bool marca);
    void btnGerarRemessaClick();
    void btnEliminaboletosClick();
    void btnValidSicredi_Click();
    void btnSaveDescClick();
    void edtOrdemClick();
    // The slips of the open remittance to printing: "todos", "novos" or "ja_impressos"; e-mail
    // (a PDF for the e-mail dialog) or a PDF that is opened.
    void print_email_boleto(const QString& tipo, bool email, bool pdf);
    // Handed to the printing window: where its PDFs go and how a PDF is opened (unset: its own).
    QString pastaPdf;
    std::function<void(const QString&)> abrePdf;

    bool Primeira_Ativacao = true;
    // Normal mode: a bank choice opens the bank's remittance.
    bool Remessa_Nova = true;
    int Numero_Remessa = 0;
    vk::boletos::ContextoBanco banco;

    QFrame *pnlPrincipal, *pnlTolBarTitulo;
    QFrame *barra1, *barra2, *barra3;
    QPushButton *btnVoltar1, *btnIncluir, *btnCancelar;
    QPushButton *btnVoltar2, *btnTodos, *btnNenhum;
    QPushButton *btnVoltar3, *btnEliminar, *btnImprimir, *btnPdf, *btnEmail, *btnGerarRemessa;
    QComboBox* edtOrdem;
    QLabel *lblTitulo = nullptr, *lblBancoSelecionado, *lblOrdem;
    QFrame* pnlBancos;
    QListWidget* lstBancos;
    QTabWidget* pnlBoletos;
    QWidget *tabSelect, *tabRemessa;
    QCheckBox *chkCliente, *chkPeriodo, *chkVenc;
    QLineEdit* edtCliente;
    QPushButton* btnBuscaCliente;
    QLabel* lblNomeCliente;
    QDateEdit *edtDatain, *edtDataFim, *edtDataV1, *edtDataV2;
    QPushButton *btnSelect, *btnGeraBoletos;
    QTableWidget* gridParcelas;
    QLabel *lblValor, *lblRemessa, *lblArquivo, *lblPath, *lblTitulos;
    QTabWidget* pgMemos;
    QPlainTextEdit *mmoDetalhes, *MemoMensagem;
    QPushButton *btnValidSicredi, *btnDesconto;
    QFrame* pnlDesconto;
    QComboBox* cmbTipoDesconto;
    QLineEdit* edtDesconto;
    QCheckBox* chkTodosDesconto;
    QPushButton *btnSaveDesc, *btnCancelDesc;
    QTableWidget* gridBoletos;

    std::vector<vk::boletos::TituloBoleto> titulos;
    std::vector<vk::boletos::BoletoLista> boletos;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraNomeCliente();
    void montaBancos();
    void mostraTitulos();
    void leMarcas();
    void abreBoletos();
    Contexto m_ctx;
    std::unique_ptr<TfrmConfigBoletos> m_config;
};
