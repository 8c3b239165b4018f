#pragma once
// The schema-upgrade window: runs the numbered upgrade of the databases with its progress and
// closing list, and offers the special actions that repeat single pieces of it. The work itself
// is the upgrade rule class of the structure module; this window only shows it.
#include <schema/AtualizacaoDados.h>

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TdtmNFE;
class TdtmReceber;

class TfrmCreateFileVorlen : public QDialog {
public:
    explicit TfrmCreateFileVorlen(QWidget* parent = nullptr);

    // Runs the whole upgrade and shows the closing list; answers that list.
    QString Executa_as_Atiualizacao(bool forcar = false, int reservado = 0);
    // The run of the program's start: the window shows the progress while `visivel`, the closing
    // list goes to the memo only and is answered; the start tells the user what went wrong.
    QString atualizaNaAbertura(bool visivel);

    vk::schema::AtualizacaoDados regras;

    QTabWidget* pgcAtualizacao = nullptr;
    QProgressBar* pgbAtualizacao = nullptr;
    QLabel* lblPasso = nullptr;
    QPlainTextEdit* memoResultado = nullptr;
    QPushButton* btnExecutar = nullptr;
    QPushButton* btnAjustaViewPdv = nullptr;
    QPushButton* btnSincronizaClientes = nullptr;
    QPushButton* btnCbenef = nullptr;
    QPushButton* btnNcm2020 = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    // Runs the engine with the window's progress, memo and button; answers the closing list.
    QString executaNoFormulario();
};

// The receivables and fiscal-document modules the steps work on, created for as long as an
// upgrade lasts when the program has not created them yet.
class ModulosDaAtualizacao {
public:
    ModulosDaAtualizacao();
    ~ModulosDaAtualizacao();

private:
    std::unique_ptr<TdtmReceber> m_receber;
    std::unique_ptr<TdtmNFE> m_nfe;
};

// The menu item "Atualização da estrutura de dados": the upgrade window over the main window.
void AcaoAtualizacaoEstrutura();
