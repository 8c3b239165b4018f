#pragma once
// The counter item entry of the package documents (sales order, goods on approval): one
// keyboard-driven screen for both, their differences as parameters. The clerk picks the
// salesperson, reads products by bar code, scale label, reduced code, reference or name,
// adjusts quantity and unit price and watches the items on the receipt panel; F4 closes the
// document (the owner's), F3 customer, F5 cancel an item, F6 the print-only-the-complement flag,
// F7 price check, F8 quantity, F10 leave. Nothing is written while items are entered.
#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>
#include <platform/ui/DataGrid.h>

#include <data/Contexto.h>

#include <QDialog>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QAction;

class TEntradaItensPacote : public QDialog {
    Q_OBJECT
public:
    struct Parametros {
        bool pedido = true;            // order form; false: the approval form
        QString chaveQuantidade;       // chkQtd / chkLerQtd_Cond
        QString mensagemVendedor;      // "Vendedor não informado." / "Vendedor não informado"
        QString perguntaSair;          // "Pedido de venda aberto. Deseja cancelar ?" / ...
        bool sempreTestaEstoque = true; // the order form always checks stock
    };
    TEntradaItensPacote(const Contexto& ctx, const Parametros& p, QWidget* parent = nullptr);

    // ---- Part of every document ----
    void ZeraItens();                 // an empty document
    void ADDItem();
    void BuscaNomeBarras();
    void BuscaReferencia();
    void BuscaReduzido();
    bool MercadoriaBalanca(const QString& texto);
    void LoadDadosMercadoria();
    vk::Decimal PegaPreco(bool grade);
    void nao_entrou_nos_gets();
    bool edtQuantidadeExit();
    bool edtUnitarioExit();
    void ImprimeMercadoria();
    void Cancelaritem1Click();
    void AtivoDesativoF61Click();
    void Consultarprodutos1Click();
    void Multiplicarquantidade1Click();
    void Consultarcliente1Click();
    void btnDescontoClienteClick();
    void btnBuscaVendedorClick();
    bool edtVendedorExit();
    void NivelPreco(int nivel);       // the three price-level menu items
    void Sair2Click();
    virtual void Fecharpagamento1Click() {}
    // The quick-access side panel of the form key: its shortcut entries run the form's own
    // keys, its price levels choose the level, any other entry goes to the shared quick menu.
    QFrame* montaAcessoRapido(const QString& chave);
    void acessoRapido(int id);

    // The item rows confirmed (item number above 0), in order.
    int itensConfirmados() const;

    vk::db::MemTable tblItensPacote;
    vk::Decimal TotalProdutos, Quantidades, PercentualDesconto;
    int NumeroItens = 0, NroItem = 0;
    int CodCliente = 0;               // the customer chosen with F3 or the discount button
    bool ConsultaPreco = false;       // F7
    int UltimaTecla = 0;

    QComboBox* edtVendedor = nullptr;
    QPushButton* btnBuscaVendedor = nullptr;
    QPushButton* btnDescontoCliente = nullptr;
    QPushButton* btnAtalhos = nullptr;
    QPushButton* btnVoltar = nullptr;
    QLabel* lblpreco = nullptr;
    QLabel* lblDesconto = nullptr;
    QLabel* lblF6 = nullptr;
    QLineEdit* edtMercadorias = nullptr;
    QLineEdit* edtReferencia = nullptr;
    QLineEdit* edtReduzido = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QLineEdit* edtUnitario = nullptr;
    QLineEdit* edtSerial = nullptr;
    QLabel* lblSerial = nullptr;
    QWidget* panTexto = nullptr;      // the item panel
    QWidget* panPreco = nullptr;      // F7's price panel
    QLabel* lblPrecoMercadoria = nullptr;
    QLabel* lblPrecoValor = nullptr;
    QLabel* lblFoto = nullptr;
    vk::ui::DataGrid* gridItens = nullptr;
    QPlainTextEdit* memoPainel = nullptr; // the receipt panel
    QLabel* lblNumeroItens = nullptr;
    QLabel* lblQuantidades = nullptr;
    QLabel* memoTotal = nullptr;
    QMenu* menuAtalhos = nullptr;
    QAction* acaoNivel[3] = {};
    QFrame* pnlAcessoRapido = nullptr;  // the side panel, left of everything
    QHBoxLayout* layoutExterno = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    bool marcado(const char* chave) const;
    QString ajuste(const char* chave) const;
    QVariant valorProduto(const QString& coluna) const;
    bool pesquisa(const QString& coluna, const QString& valor);
    void focaMercadorias();
    void limpaCampos();
    void mostraQuantidade();
    void mostraTotais();
    void painel(const char* comando, const QString& texto);
    vk::Decimal valorDe(QLineEdit* e) const;
    QString textoValor(const vk::Decimal& v, int casas = 2) const;
    bool editando() const;
    vk::db::Field campo(const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); }
    QString nomeNivel(int nivel) const;

    Contexto m_ctx;
    Parametros m_p;
    vk::Decimal m_precoReferencia;
    int m_decimaisVenda = 2;
    bool m_sairConfirmado = false;
};
