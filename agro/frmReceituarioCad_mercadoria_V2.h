#pragma once
// "Receituário agronômico" (product data): the products marked as needing a prescription, each
// with its prescription data (RECEITUARIO) edited in a copy and stored in one operation; the
// copy from another product, the MAPA code search and the MAPA list's new codes. Opened with a
// product under the direct-access key acs_Receita_mercador it starts editing that product and
// closes after its save or cancel.
#include "agro/rules/ReceituarioProduto.h"

#include <core/JanelaLista.h>

#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

class TfrmReceituarioCad_mercadoria_V2 : public JanelaLista {
    Q_OBJECT
public:
    explicit TfrmReceituarioCad_mercadoria_V2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmReceituarioCad_mercadoria_V2() override;

    void FormActivate();
    void btnEditarClick();
    bool btnSalvarClick();
    void btnCancelarClick();
    void btnEliminarClick();
    void btnCopiaClick();
    void btnbuscaMapaClick();
    void btnAddCodMapaClick();
    // Copies the data of product `origem` into the copy being edited (the search's answer).
    void copiaDe(int origem);
    int modo() const { return m_modo; }
    int codigoAtual() const;
    const vk::agro::DadosReceituario& copia() const { return m_copia; }
    // Positions the list on a product; false when it is not listed.
    bool localiza(int codigo);

    QToolButton *btnVoltar, *btnEditar, *btnEliminar, *btnSalvar, *btnCancelar, *btnCopia, *btnAddCodMapa, *btnbuscaMapa;
    QWidget* tabRegistro;
    QFrame* pnlMapa;
    QLineEdit *edtCodMapaNovo, *edtDescMapaNovo, *edtBuscaMapa;
    QLabel* lblDiagComum;
    QCheckBox *chkImprime, *chkMultiVol;
    QPlainTextEdit *memoOrientacao, *memoObservacao;
    QHash<QString, QLineEdit*> edits;   // by column
    QHash<QString, QComboBox*> codigos; // COD_PRO_MAPA, COD_DIAG, COD_CULT, COD_UNI_A, COD_UNI_V, COD_UNI_E
    vk::ui::DataGrid* gridMercadorias;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void montaJanela();
    void mostraLinha() override {}
    void habilita(int modo);
    void mostraCopia();
    // The controls into the copy; the rejected fields (numbers that cannot be read).
    QStringList leCopia();
    void reabre();
    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_lista;
    vk::agro::DadosReceituario m_copia;
    int m_codigo = 0;
    int m_modo = 1;
    bool m_primeiraAtivacao = true;
    bool m_direto = false; // opened on one product: closes after its save or cancel
    bool m_painelMapa = false;
};
