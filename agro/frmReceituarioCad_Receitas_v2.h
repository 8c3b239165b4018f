#pragma once
// "Movimento de receituario agronômico": the prescriptions written, each with its lines; a new
// one written from an invoice ("Incluir", the entry wizard laid over the list), deleted with
// its lines in one operation, printed, and the invoice behind one emitted so that the
// prescription carries the invoice's final number.
#include <core/JanelaLista.h>

#include <functional>
#include <memory>

class QToolButton;

class TfrmReceituarioCad_Receitas_v2 : public JanelaLista {
    Q_OBJECT
public:
    explicit TfrmReceituarioCad_Receitas_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmReceituarioCad_Receitas_v2() override;

    // The printing of one prescription (its number, the two-diagnosis option), set by the
    // printing when it is installed; while unset "Imprimir" stays disabled and a save prints nothing.
    static inline std::function<void(const Contexto&, int nroRec, bool doisDiagnosticos)> imprimeReceita;
    // Runs the entry wizard over this list (tests answer it); unset: shown modally.
    std::function<int(QDialog&)> rodaDigitacao;
    // Runs the invoice list's print of the located invoice (tests answer it); unset: its button.
    std::function<void(QDialog&)> rodaEmissaoNota;

    void FormActivate();
    void btnIncluirClick();
    void btnEliminarClick();
    void btnImprimirClick();
    void btnImprimirNfeClick();
    // The list read again on a prescription (0: the current one).
    void reabre(int nroRec = 0);
    int nroRecAtual() const;

    QToolButton *btnVoltar, *btnIncluir, *btnEliminar, *btnImprimir, *btnImprimirNfe;
    vk::ui::DataGrid *gridReceitas, *gridItens;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void montaJanela();
    void mostraLinha() override;
    void imprime(int nroRec);
    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_receitas, m_itens;
    bool m_primeiraAtivacao = true;
    bool m_doisDiagnosticos = false;
    bool m_fechado = false;
};
