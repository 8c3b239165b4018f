#pragma once
// "Lançar saldo de contas para WEB": the chain-store exchange window. It shows the last run,
// starts a run with "Atualizar dados para WEB" (store, customers, balances and, with the stock
// exchange on, registrations and stock), shows its progress, counter and memo, and stops between
// rows on "Cancelar". The run itself is integration/chain/rules (EnvioLojasRede); the remote
// connection is core's TConexaoLojasRede, which the credit test and the balance screen use too.
#include <core/rules/ConexaoLojasRede.h>
#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class TFrmReceberLancaWeb : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReceberLancaWeb(const Contexto& ctx, QWidget* parent = nullptr);

    // One full run. The last-run date and time are written only when it ended without a
    // failure; true then.
    bool btnLancaWebClick();
    void btnCancelarClick() { m_cancelar = true; }

    // The start-up offer: when the exchange and its automatic load are on and the last run is
    // before today, asks to run now (window shown, run, closed) or to mark the day as sent.
    static void OfertaInicial(const Contexto& ctx);
    // The menu entry: the window, modal.
    static void Abre(const Contexto& ctx);

    QToolButton* btnSair;
    QLabel *lblUltimo, *lblTempo, *lblCnpj, *lblcliente, *lblat;
    QCheckBox *chkUpdateCli, *chkAtualizatodas;
    QPushButton *btnLancaWeb, *btnCancelar;
    QProgressBar* p;
    QPlainTextEdit* Memo;

    TConexaoLojasRede& conexao() { return m_conexao; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostraUltimo();
    Contexto m_ctx;
    TConexaoLojasRede m_conexao;
    bool m_cancelar = false;
    bool m_rodando = false;
};
