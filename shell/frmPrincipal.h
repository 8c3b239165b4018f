#pragma once
// The main window: the menus and tool bar built from the menu catalogue, filtered by the
// logged-in user's level; the first-activation sequence (version, long-lived modules and
// library forms behind a progress bar, the level, the day's jobs); the memory and support
// timers; ChamaMenu, the entry other parts use to open a register by its code. Each item runs
// the action its feature registered; the main window itself holds no business code.
#include "TarefasDoDia.h"

#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QProgressBar;
class QTimer;
class QToolBar;
class TdtmConfig;
class TfrmAvisoAbertura;

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    QToolBar* tolPrincipal;
    QLabel* lblUsuario;
    QLabel* lblEmpresa;
    QLabel* lblSuporte;
    QLabel* lblFormulario;
    QProgressBar* pgbFormularios;
    QTimer* tmrMemoria;
    QTimer* tmrSuporte;

    // The menu item's action (objectName = the item's name), or null.
    QAction* acao(const QString& nome) const;

    // Runs once, at the first activation.
    void FormActivate();
    bool ativado() const { return m_ativado; }
    const ResultadoTarefas& tarefasDoDia() const { return m_tarefas; }

    // Shows what the user's level allows: level 10 the compact tool-bar window, other levels
    // the items their menu rights grant; items whose feature is not installed stay disabled.
    void AplicaNivelUsuario();
    bool barraCompacta() const { return m_compacta; }

    // The handler of every menu item and tool-bar button: the user's right, then the action.
    void executaItem(const QString& nome);
    // Opens a main-menu function by code (or by key); "Opção não localizada." for none.
    void ChamaMenu(int codigo, const QString& nome);

    // Places a feature's form over the main window's client area and shows it modally.
    int MostraFormFilho(QDialog& form);

    // The messages of CONFIG_GERAL (CAMPO_VALOR "MENSAGEM", CAMPO_INTEGER > 0) the user has not
    // acknowledged yet, one after the other; each acknowledgement becomes an ATUALIZACAO_ITEM
    // row with NRO_AT 0, ID_AT the message's number and NOME_AT the user.
    void Mostrar_About_de_novo_layout(const QString& modo);

    void tmrMemoriaTimer();
    void tmrSuporteTimer();
    // The support status by office hours (Monday to Friday, 8:00 to 18:00).
    static bool HorarioDeSuporte(const QDateTime& agora);

    // A module or library form created at the first activation, after the shell's own ones
    // (registered again under the same name it is replaced; with an empty function, removed).
    static void RegistraCriacaoInicial(const QString& nome, std::function<void()> cria);
    // A check run at the first activation once every module and library form exists, before
    // the user's level is applied (the card payments left pending); the same rules.
    static void RegistraVerificacaoInicial(const QString& nome, std::function<void()> verifica);
    // The 60-second timer's automatic update, installed by the update feature.
    static std::function<void()> atualizacaoWeb;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void criaMenus();
    void atualizaMenus();
    void suporte(int codigo);
    QString configSuporte(const QString& chave, const QString& padrao = QString()) const;
    QMap<QString, std::function<void()>> m_proprias; // the shell's own items
    QMap<QString, QAction*> m_acoes;
    std::unique_ptr<TdtmConfig> m_dtmConfig;
    std::unique_ptr<TfrmAvisoAbertura> m_avisoAbertura;
    ResultadoTarefas m_tarefas;
    bool m_ativado = false;
    bool m_compacta = false;
};

extern TfrmPrincipal* frmPrincipal;

inline const char* const kMsgOpcaoNaoLocalizada = "Opção não localizada.";
inline const char* const kMsgFuncaoNaoInstalada = "Esta função ainda não está disponível nesta versão do sistema.";
