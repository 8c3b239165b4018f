#pragma once
// "Upload de Receituário agronômico / Livro agrotóxicos": the SIG@ CSV files. The first tab
// lists a technician's prescriptions of a period and writes the "mre_" file (then, when it had
// no critiques and the user confirms, marks them as sent and remembers the period); the second
// reads the temporary book file the agrochemical book wrote and writes the "mlv_" file.
#include "agro/rules/ExportacaoSiga.h"

#include <data/Contexto.h>

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

class TfrmReceituarioUpload_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReceituarioUpload_v2(const Contexto& ctx, QWidget* parent = nullptr);

    void FormActivate();
    void btnSelectClick();
    void btnExportClick();
    void Button1Click();
    void pageChange();
    void btnExportLivroClick();
    // The file last written (empty: none).
    QString arquivoGravado() const { return m_arquivo; }

    QTabWidget* page;
    QDateEdit *dtInicio, *dtFim;
    QComboBox* cmbTecnico;
    QLabel *lblUltimo, *lblPeriodo;
    QToolButton *btnVoltar, *btnSelect, *btnExport, *btnExportLivro;
    QPushButton* Button1;
    QTableWidget *gridReceitas, *gridItens, *gridLivro;
    QPlainTextEdit* memoErro;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraItens();
    QString pasta() const;
    Contexto m_ctx;
    bool m_primeiraAtivacao = true;
    QList<vk::agro::ReceitaListada> m_receitas;
    QString m_arquivo;
};
