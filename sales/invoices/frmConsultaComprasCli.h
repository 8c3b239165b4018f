#pragma once
// "Consulta compras de cliente" (menu "Vendas a clientes"): one customer's invoices, counter
// sales and returns with their items, read-only, on four pages chosen by flat buttons. The
// customer is chosen on "Clientes" (ordered by code, name or surname, found by typing the name
// or the surname: the typed text only moves the grid, it never reaches SQL); every change to a
// document page reads that customer's documents again (DocumentosCliente.h). Returns are red.
#include <data/Contexto.h>
#include <platform/ui/NumberFormat.h>
#include <sales/invoices/DocumentosCliente.h>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QFrame;

class TfrmConsultaComprasCli : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaComprasCli(const Contexto& ctx, QWidget* parent = nullptr);

    enum Pagina { Clientes = 0, Documentos = 1, DocumentosComItens = 2, TodosItens = 3 };
    void mostraPagina(int pagina);
    void ordenaClientes(const QString& coluna); // "CODIGO", "NOME", "FANTASIA"
    void ordenaDocumentos(int modo);            // 0 date, 1 total, 2 number
    void ordenaItens(int modo);                 // 0 date, 1 amount
    void procuraNome(const QString& texto);
    void procuraFantasia(const QString& texto);
    int clienteAtual() const;
    void btnSairClick();

    // The red of a return's row.
    static inline const QColor kCorDevolucao{255, 70, 70};

    vk::notas::DocumentosCliente dados;
    int clienteDosDados = 0;

    QPushButton *btnClientes = nullptr, *btnDocumentos = nullptr, *btnDocumentosItens = nullptr, *btnItens = nullptr, *btnSair = nullptr;
    QStackedWidget* paginas = nullptr;
    QTableWidget *grdClientes = nullptr, *grdDocumentos = nullptr, *grdDocumentos2 = nullptr, *grdItensDocumento = nullptr,
                 *grdItens = nullptr;
    QLineEdit *edtNome = nullptr, *edtFantasia = nullptr;
    QRadioButton *rbCodigo = nullptr, *rbNome = nullptr, *rbFantasia = nullptr;
    QRadioButton *rbDocData = nullptr, *rbDocTotal = nullptr, *rbDocNumero = nullptr, *rbItemData = nullptr, *rbItemValor = nullptr;
    QLabel* lblCliente = nullptr;
    QFrame *pnlOrdemDocumentos = nullptr, *pnlOrdemItens = nullptr;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void carregaClientes(const QString& ordem);
    void carregaDocumentos();
    void mostraDocumentos(QTableWidget* t);
    void mostraItens(QTableWidget* t, const QList<vk::notas::ItemDocumentoCliente>& itens, bool comDocumento);
    void documentoAtualMudou();
    void procura(int coluna, const QString& texto);

    Contexto m_ctx;
    vk::ui::NumberFormat m_formato;
    int m_ordemDocumentos = 0, m_ordemItens = 0;
};
