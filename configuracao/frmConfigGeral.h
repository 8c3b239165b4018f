#pragma once
// The general configuration form: one tab per area of the system, its controls built from the
// settings catalogue (data/ConfigCatalogo.h) and named by their keys. It edits the settings
// store it is given (the program's one store, `configGeral`, which it never replaces): reads,
// writes and the rebuilt lists go to that store. It keeps the printer lists per computer.
#include <data/ConfigCatalogo.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTabWidget;
class QWidget;
class QPlainTextEdit;

class QButtonGroup;

namespace vk::config {

// A radio group (items as radio buttons in a box); its objectName is the key.
class GrupoRadio : public QGroupBox {
    Q_OBJECT
public:
    GrupoRadio(const QString& titulo, const QStringList& itens, QWidget* parent = nullptr);
    int ItemIndex() const;           // -1 when no item is chosen
    void setItemIndex(int indice);   // clamped to the items; -1 clears the choice
    int count() const;
    QString itemText(int indice) const;
    QString currentText() const { return itemText(ItemIndex()); }

private:
    QButtonGroup* m_grupo;
};

} // namespace vk::config

class TfrmConfigGeral : public QDialog {
    Q_OBJECT
public:
    // The settings store is the context's; the areas reach the databases through it too.
    explicit TfrmConfigGeral(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmConfigGeral() override;

    // The store the form edits, and its operations the areas use.
    ConfigGeralStore& config() const { return m_config; }
    const Contexto& ctx() const { return m_ctx; }
    QString Busca_Valor_Referencia(const QString& name) { return m_config.Busca_Valor_Referencia(name); }
    void Grava_Valor_Referencia(const QString& name, const QString& value) { m_config.Grava_Valor_Referencia(name, value); }
    QString Busca_Valor_ReferenciaMemo(const QString& name) { return m_config.Busca_Valor_ReferenciaMemo(name); }
    void Grava_Valor_ReferenciaMemo(const QString& name, const QString& text) { m_config.Grava_Valor_ReferenciaMemo(name, text); }
    QString Trata_senha(const QString& text, const QString& mode) { return m_config.Trata_senha(text, mode); }
    void GravaTextoDuasChaves(const QString& key1, const QString& key2, const QString& text)
    {
        m_config.GravaTextoDuasChaves(key1, key2, text);
    }
    QString BuscaTextoDuasChaves(const QString& key1, const QString& key2) { return m_config.BuscaTextoDuasChaves(key1, key2); }
    void CriarJurosParcela() { m_config.CriarJurosParcela(); }
    void CriarApelodoEmpresa() { m_config.CriarApelodoEmpresa(); }

    // The page of a tab (and of a page within it), created on demand. Its layout is a
    // QVBoxLayout holding a QFormLayout of the catalogued controls; extras add below it.
    QWidget* pagina(const QString& aba, const QString& guia = {});

    // A control of the form by its name (the key of its setting), or nullptr.
    template <class T>
    T* controle(const QString& chave) const
    {
        return findChild<T*>(chave);
    }

    // One area routine: "LOAD" or "SAVE" over the area's catalogued keys, then its extras.
    void Load_save(const QString& area, const QString& modo);

    // Save everything (areas, the form's own keys, the generator, commits, rebuilt lists).
    bool SalvarTudo(); // false when a password does not fit or the commit failed
    // Load everything: start values, generator, walk, areas, direct reads.
    void CarregaTudo();

    // The form's life cycle: loads at the first showing after each close.
    void FormActivate();
    void FormClose();

    // Buttons of the tool bar; each asks first.
    void ConfirmarClick();
    void btnSaveClick();
    void btnVoltarClick();
    void btnSenhaLiberaVendasClick();

    // Whether something on the form differs from what was last loaded or saved (an open
    // printer panel counts as a change under way).
    bool temAlteracoes() const;
    // Escape and the window's X: with unsaved changes the form asks before it drops them.
    void reject() override;
    static inline const QString kPerguntaDescartar =
        QString::fromUtf8("Existem alterações não gravadas.\nDeseja sair sem gravar?");

    // The output of a document on this computer: port, "^", model code.
    QString Busca_Saida_Impressao_Documentos(const QString& chaveSaida, const QString& chaveLista);
    // Fills tblImpressorasPc from a list text.
    void Load_Config_Imp_Pcs(const QString& texto);
    // The condensed-print command of the non-fiscal printers (CR LF ESC M NUL, or empty).
    QByteArray compactacao_Especial_NF();

    // The printer panel: opens the editor on list 1..5, confirms or leaves it.
    void btnConfigImpPcClick(int lista);
    void btnOkImpClick();
    void btnVoltaImpClick();
    bool painelImpressorasVisivel() const;

    // The edited list of printers per computer (nome_pc, modelo_impressora, porta_impressora).
    vk::db::MemTable tblImpressorasPc;

    // Tab widget of the areas (for screenshots and tests).
    QTabWidget* pageControl() const { return m_paginas; }

    // Tab order of the form.
    static const QStringList& abas();

    // The sales-release password editor of the shell (typed twice, kept in CONFIG "SENHA").
    static inline std::function<void()> abreSenhaLiberaVendas;
    // Rebuilds the TEF kind selector once the TEF settings were loaded or saved, so a change
    // takes effect at once (set by the shell; the selector comes later in the build).
    static inline std::function<void()> tefAlterado;

    // The printer lists per computer: output setting, list memo and edit button of each document.
    struct ListaImpressoras {
        QString saida, lista, botao;
    };
    static const std::vector<ListaImpressoras>& listasImpressoras();
    // The list being edited (its memo's name), empty while the panel is hidden.
    QString listaEmEdicao() const { return m_listaEmEdicao; }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void montaControles();
    void valoresIniciais();
    void carregaChave(const vk::config::ChaveConfig& c, const QString& valor, bool existe);
    QString valorDoControle(const vk::config::ChaveConfig& c) const;
    void gravaChave(const vk::config::ChaveConfig& c);
    void walkTodasLinhas();
    void leiturasDiretas();
    void gravaChavesDoForm();
    bool senhasCabem();
    void montaBarras();
    void montaPainelImpressoras();
    void ligaEventos();
    QString leChave(const QString& chave, bool& existe, bool longo);
    QStringList estadoDosControles() const;

    QTabWidget* m_paginas = nullptr;
    QWidget* m_painelImp = nullptr;
    QWidget* m_barra = nullptr;
    QString m_listaEmEdicao;
    Contexto m_ctx;
    ConfigGeralStore& m_config;
    QHash<QString, QWidget*> m_paginasPorNome;
    bool m_vestir = true;
    bool m_recarregar = true;
    QStringList m_estadoGravado; // the controls as last loaded or saved
};

// The column a password is kept in enciphered: CAMPO_VALOR (50 characters: 20 bytes), and for
// the standard sales password, mirrored into CONFIG.MENS_CUPOM1, 40 characters (12 bytes).
inline int colunaSenha(const QString& chave)
{
    return chave == QLatin1String("edtSenhaPadrao") ? 40 : 50;
}
inline const char* const kMsgSenhaConfigLonga =
    "Senha longa demais para ser guardada (%1): use até %2 caracteres (acentos contam dobrado).";

// The form of the run while it exists.
extern TfrmConfigGeral* frmConfigGeral;
