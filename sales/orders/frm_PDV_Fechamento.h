#pragma once
// The counter payment dialog of orders, goods on approval and returns: the product total handed
// in, a discount or an addition, freight, the payment spread over the payment forms, the
// customer (code, loyalty card, CPF/CNPJ, name, address, city), two notes, the salesperson with
// the commission, the carrier and the comanda. It stores nothing while open; the owner reads its
// controls after result 1, stores its document and has it write the payment rows inside the
// owner's operation (Grava_formas_pgto never commits).
#include <sales/orders/rules/RegrasPedido.h>

#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class RecordApi;

class Tfrm_PDV_Fechamento : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PDV_Fechamento(const Contexto& ctx, QWidget* parent = nullptr);

    // "Pacote_Venda", "Condicional" or "Devolucao", set before the first showing.
    QString TipoFechamento = QStringLiteral("Pacote_Venda");

    void ZeraComponentes();
    void Calcula_totais(bool completaFalta);
    void painelNfce_fechar(const QString& titulo, QPlainTextEdit* memo);
    // The payment rows of the document, written through the owner's module (no commit).
    void Grava_formas_pgto(RecordApi& api, int documento, const QString& serie, const vk::Decimal& valor, const QString& modelo,
                           bool apagaAntes);
    bool Selecionacliente(int codigo);
    // The customer code's exit (owners call it before showing when they know the customer).
    void edtCodigoClienteExit();
    void edtCartaoFidelidadeExit();
    void edtCpfCnpjExit();
    void edtComandaExit();
    void edtDescAcresChange();
    void edtPercentualExit();
    void edtValorExit();
    void btnLocalizarClienteClick();
    // The "Confirma pagamento" button: the required fields, the question, the closing checks.
    void btnConfirmaClick();
    // Result 1 through the closing checks; false (and the dialog stays) when they refuse.
    bool fechaConfirmado();
    QString Confere_fechamentos();

    vk::pedido::Ajuste ajuste() const;
    const vk::pedido::Totais& totais() const { return m_totais; }
    QList<vk::pedido::Forma>& formas() { return m_formas; }
    void defineValorForma(int linha, const vk::Decimal& valor); // as if typed in the grid

    // Controls the owner sets or reads.
    QLineEdit* edtTotalProdutos = nullptr;
    QComboBox* edtDescAcres = nullptr;
    QLabel* lblDescAcres = nullptr;
    QLineEdit* edt_p_D_A = nullptr;
    QLineEdit* edtVlr_D_A = nullptr;
    QLineEdit* edtFrete = nullptr;
    QLineEdit* edtSubtotal = nullptr;
    QLineEdit* edtSomaValorPago = nullptr;
    QTableWidget* gridPgto = nullptr;
    QLineEdit* edtTroco = nullptr;
    QLineEdit* edtComissao = nullptr;
    QLineEdit* edtComanda = nullptr;
    QLabel* lblComanda = nullptr;
    QLineEdit* edtCartaoFidelidade = nullptr;
    QLineEdit* edtCodigoCliente = nullptr;
    QLineEdit* edtCpfCnpj = nullptr;
    QLineEdit* edtCliente = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtObs1 = nullptr;
    QLineEdit* edtObs2 = nullptr;
    QComboBox* edtVendedor = nullptr;
    QComboBox* edtTransportador = nullptr;
    QCheckBox* chk_cond_Faturado = nullptr;
    QPushButton* btnVoltar = nullptr;
    QPushButton* btnConfirma = nullptr;
    QPushButton* btnCancela = nullptr;
    QPushButton* btnLocalizarCliente = nullptr;
    QPushButton* btnLocalizarVendedor = nullptr;
    QPushButton* btnLocalizarTransportador = nullptr;

    bool UsaFrete = false, UsaTransportador = false, UsaComanda = false, UsaCartaoFidelidade = false;
    bool TemFormaAPrazo = false;
    vk::Decimal ValorAPrazo;
    int ClienteLiberado = 0;
    bool ComandaLocalizada = false;
    int NroPacoteComanda = 0;
    int UltimaTecla = 0;
    bool CamposLiberados = true;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString modo() const { return TipoFechamento.toLower(); }
    bool modoAprovacao() const { return modo() == QLatin1String("condicional") || modo() == QLatin1String("devolucao"); }
    void Ajustar_Linhas_do_form();
    void mostraTotais();
    void leGrade();
    void camposCliente(bool editaveis, bool limpa);
    vk::Decimal valor(QLineEdit* e) const;
    void poeValor(QLineEdit* e, const vk::Decimal& v) const;
    void proximo(QWidget* atual);
    void escolheVendedor(int codigo);

    Contexto m_ctx;
    QList<vk::pedido::Forma> m_formas;
    vk::pedido::Totais m_totais;
    bool m_primeira = true;
    bool m_preenchendo = false;
    QList<QWidget*> m_ordem;                        // the Enter order
    QList<QPair<QWidget*, QWidget*>> m_linhas;      // each optional row's label and control
};
