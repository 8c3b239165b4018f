#pragma once
// The report form every report window builds on: its tool bar (the classic one with "Fechar
// Janela" and "Imprimir Relatório" whose defaults are set at every activation, the dressed one
// with title bar, "Voltar", "Imprimir" and "Excel" dressed once, or the plain tool panel), the
// progress bar, Enter moving to the next control (not in a memo, nor in a combo box whose list
// is open), check boxes that enable their fields and focus the first, the department
// multi-selection with its label, the message of a refused option, and the run: "Imprimir" and
// "Excel" off while it goes on, Escape or "Voltar" stopping it at the next step with nothing
// printed and nothing written, the engine's text never shown.
#include <core/FileExcel.h>
#include <data/Contexto.h>

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QProgressBar;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class TfrmRdp;

namespace vk::relatorios {
class Molde;
}
namespace vk::db {
class Database;
}

class JanelaRelatorio : public QDialog {
    Q_OBJECT
public:
    enum class Vestido {
        Ferramentas, // the tool panel: "Imprimir", "Excel", "Sair" as text buttons
        Classico,    // btnSair and btnImprimir on a top panel; defaults at every activation
        Vestido,     // title bar and tool bar dressed by the window dress at the first activation
    };
    JanelaRelatorio(const Contexto& ctx, TfrmRdp& rdp, const QString& nomeForm, const QString& legenda, bool comExcel, QWidget* parent,
                    Vestido vestido = Vestido::Ferramentas, const QString& titulo = {});

    QToolButton* btnSair = nullptr;      // the close button: BtnSair, btnSair or btnVoltar by the dress
    QToolButton* btnImprimir = nullptr;
    QToolButton* btnExcel = nullptr;
    QProgressBar* porcento = nullptr;
    FileExcel excel;

    void btnImprimirClick() { roda(false); }
    void btnExcelClick() { roda(true); }
    bool rodando() const { return m_rodando; }
    // The department multi-selection: the search's conditions kept as whole codes.
    const QList<int>& departamentos() const { return m_departamentos; }

protected:
    // The report's run: the options read (a message and nothing printed when one is refused)
    // and printed through a frame handed `cancelamento()`.
    virtual void executa(bool planilha) = 0;
    // The defaults: at every activation of a classic window, once for the others.
    virtual void padroes() {}
    // The stop request a run's frame reads at each step.
    const bool* cancelamento() const { return &m_cancelar; }
    void preparaMolde(vk::relatorios::Molde& m);

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void avisa(const QString& texto);
    // A check box of the selection with the fields it enables (focusing the first one).
    QCheckBox* filtro(QWidget* pai, const char* nome, const QString& legenda, const QList<QWidget*>& campos, bool foca = true);
    // The department filter: ticking it opens the multi-selection; a choice shows its names in
    // `rotulo`, a cancelled search unticks the box, unticking clears both.
    QCheckBox* filtroDepartamentos(QWidget* pai, QLabel* rotulo);
    // The same for another kind of the multi-selection ("Fornecedor_MULTI"), its codes kept in
    // `codigos` (a member of the window).
    QCheckBox* filtroMultiplo(QWidget* pai, const char* nome, const QString& legenda, const QString& tipo, const QStringList& colunas,
                              QLabel* rotulo, QList<int>& codigos);
    QLineEdit* edita(QWidget* pai, const char* nome, int largura, int maximo = 0);
    // A search button ("ico-search.bmp" with its hint) opening the standard search of `tipo`;
    // a chosen code above 0 goes to `escolhido`.
    QToolButton* botaoBusca(QWidget* pai, const char* nome, const QString& dica, const QString& tipo,
                            std::function<void(int codigo)> escolhido);
    static QRadioButton* opcao(QWidget* pai, const char* nome, const QString& legenda);
    // Radio buttons in a box, the first one chosen.
    static QGroupBox* grupo(QWidget* pai, const QString& titulo, const QList<QRadioButton*>& opcoes);
    // The same box with its buttons side by side.
    static QGroupBox* grupoEmLinha(QWidget* pai, const QList<QRadioButton*>& opcoes);
    static QWidget* emLinha(QWidget* pai, const QList<QWidget*>& controles);
    // A name edit typed in upper case, as the names are stored.
    static void maiusculas(QLineEdit* e);
    // The (code, name) rows of a look-up list's statement (no parameters: the program's own text).
    static QList<QPair<QVariant, QString>> itens(vk::db::Database& db, const QString& sql);
    // Fills a look-up list again, keeping the item chosen when it is still there.
    static void recarrega(QComboBox* c, const QList<QPair<QVariant, QString>>& itens);
    // A look-up list of (code, name) rows, none chosen.
    QComboBox* lista(QWidget* pai, const char* nome, const QList<QPair<QVariant, QString>>& itens, int largura = 300);

    Contexto m_ctx;
    TfrmRdp& m_rdp;
    QVBoxLayout* corpo = nullptr;
    QFrame* pnlPrincipal = nullptr;
    QFrame* pnlTolBarTitulo = nullptr;
    QFrame* tolBar = nullptr;

private:
    void roda(bool planilha);
    void vesteNaPrimeiraAtivacao();
    Vestido m_vestido;
    QString m_nomeForm;
    QString m_titulo;
    bool m_primeiraAtivacao = true;
    bool m_rodando = false;
    bool m_cancelar = false;
    bool m_previa = false;
    QList<int> m_departamentos;
};
