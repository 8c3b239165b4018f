#pragma once
// The frame the desk exchange windows share: title bar with "Voltar" and the run button, the
// list of desks (each line ticked to take part), the status line, the progress bars and
// "Cancelar", which stops a run between desks. A message of the run is shown as "Mensagem"
// with "Fechar".
#include <data/Contexto.h>

#include "integration/desks/rules/ArquivosBase.h"

#include <QDialog>
#include <QList>

#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

class JanelaCaixas : public QDialog {
    Q_OBJECT
public:
    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar;
    QToolButton *btnVoltar, *btnAtualiza;
    QPushButton* btnCancelar;
    QListWidget* lstCaixas;
    QLabel* lblStatus;
    QList<QProgressBar*> barras; // the first follows the desks, the others a desk's work

    // Asks the run to stop before the next desk (or row, where the run says so).
    void cancela() { m_cancelar = true; }
    bool cancelado() const { return m_cancelar; }

protected:
    JanelaCaixas(const Contexto& ctx, const QString& nome, int nBarras, QWidget* parent);
    // The title bar and the run button's picture and hint, on first showing.
    void veste(const QString& titulo, const QString& figura, const QString& dica);
    void adicionaLinha(const QString& texto, bool marcada);
    bool marcada(int linha) const;
    void marca(int linha, bool sim, const QString& acrescimo = QString());
    void status(const QString& texto);
    // AjustaBarras on the bar given: 1 resets it, 2 sets its maximum, 3 advances it.
    void ajustaBarra(int barra, int tipo, int valor = 0);
    void mensagem(const QString& texto);
    // A run starts: button off, "Cancelar" on; and ends.
    void inicia(int maximo);
    void termina();
    // Handles each ticked line in order, the first bar advancing after every line: `trata`
    // answers the text that marks the line as served (then unticked) or an empty one, and the
    // messages to show. True when "Cancelar" stopped the run before the end.
    bool percorre(const std::function<QString(int linha, QStringList& mensagens)>& trata);
    // The options of the files the desks receive, with the approximate tax of the business library.
    vk::caixas::OpcoesBase opcoesBase(bool enviaSemValor, bool abertura) const;
    // The window's text for an empty list: which desks it lists and where they are registered.
    virtual QString semCaixas() const = 0;
    // Where the desks of the exchange are registered (the register's tab of either kind).
    static QString ondeCadastrar(bool modeloNovo);
    // An empty list: the run button says why there is nothing to do. True when it was empty.
    bool listaVazia();
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    virtual void FormActivate() = 0;

    Contexto m_ctx;
    bool m_ativado = false;
    bool m_cancelar = false;
    bool m_rodando = false;
};
