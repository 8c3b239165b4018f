#pragma once
// The schema-upgrade window: runs the numbered upgrade of the databases with its progress and
// closing list, and offers the special actions that repeat single pieces of it. The work itself
// is the upgrade rule class of the structure module; this window only shows it.
#include <schema/AtualizacaoDados.h>

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TfrmCreateFileVorlen : public QDialog {
public:
    explicit TfrmCreateFileVorlen(QWidget* parent = nullptr);

    // Runs the whole upgrade and shows the closing list; answers that list.
    QString Executa_as_Atiualizacao(bool forcar = false, int reservado = 0);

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
};
