#pragma once
// "Compras" (Movimento de notas de compra): the stored purchase notes, newest first, with the
// quick search and saved filters of the form key "frmCompras"; the current note's header, items
// and payables on their tabs. Incluir and Editar open the entry form over the list (an edit
// loads the stored note with its instalments, lots and serial numbers); Eliminar takes the note
// back in one operation (vk::compras::ExcluiCompra); the labels of a note's items go to the
// label queue.
#include <purchases/rules/NotaCompra.h>

#include <core/JanelaLista.h>

#include <QDialog>
#include <functional>
#include <memory>

class TFrmCompras_V2_Lancar_Xml_Ajustes;
class TfrmCompras_V2_Lancar;
class TfrmRdp;

class TfrmCompras_v2 : public JanelaLista {
    Q_OBJECT
public:
    explicit TfrmCompras_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmCompras_v2() override;

    // The report wrapper the entry form's price review prints with (the opener's).
    TfrmRdp* rdp = nullptr;
    // The recipient's manifestation handed to the emitter (the fiscal console's
    // Manifesto_destinatario_, set by the opener): true when the event was accepted.
    std::function<bool(const QString& chave, const QString& evento, const QString& justificativa)> manifesto;

    void FormActivate();
    void btnIncluirClick();
    void btnEditarClick();
    void btnEliminarClick();
    void btnEtiquetasClick();
    void btnSair_Click();
    // The manifestation: "AJUSTE" for the current note (its key of 44 digits), "NOVA" for a note
    // not stored yet, kept as a header of its own.
    void Ciencia_NFE(const QString& modo);
    static QString textoCiencia(int indice); // "1 - Ciência" ... "4 - Não realizada"
    // The list read again, the current note kept when it is still there.
    void reabre();
    // The note of the list's current row (codFor 0 when the list is empty).
    vk::compras::IdCompra notaAtual() const;
    // Prepares the entry form for an edit of the current note: state, header, items, lots,
    // serial numbers and instalments (open and paid; a paid one locks the instalment panel).
    void preparaAlteracao(TfrmCompras_V2_Lancar& form, const vk::compras::NotaCompra& nota);

    vk::db::Query& qryCompras() { return *m_compras; }
    vk::db::Query& qryItens() { return *m_itens; }
    vk::db::Query& qryContas() { return *m_contas; }

    // ---- controls (the frame's: panels, moves, order, search, filters, tabs) ----
    QToolButton *btnSair, *btnIncluir, *btnEditar, *btnEliminar, *btnEtiquetas, *btnCienciaNfe;
    QWidget *tabCabecalho, *tabItens, *tabFechamento;
    vk::ui::DataGrid *gridCompras, *dbgItensCompra, *gridParcelas;
    QFrame* pnlLotes_adc; // the carrier of the note

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void montaJanela();
    void criaCampos(QWidget* aba, const QList<QPair<QString, QString>>& campos, int colunas, QGridLayout* g, int linha0);
    void mostraLinha() override { mostraNota(); }
    void mostraNota();
    bool abreLancamento(const std::function<void(TfrmCompras_V2_Lancar&)>& prepara);
    void aviso(const QString& texto);

    std::unique_ptr<vk::db::Query> m_compras, m_itens, m_contas;
    bool m_primeiraVez = true;
    bool m_fechado = false;
};
