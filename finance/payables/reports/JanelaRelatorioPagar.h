#pragma once
// The report form of the payables reports: the tool panel ("Imprimir Relatório", "Gerar Arquivo
// Excel", "Fechar Janela"), the "Seleção" group whose check boxes enable their fields, the
// progress bar, Enter moving to the next control, and the message of a refused option.
#include <core/FileExcel.h>
#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QVBoxLayout;
class TfrmRdp;

class JanelaRelatorioPagar : public QDialog {
    Q_OBJECT
public:
    JanelaRelatorioPagar(const Contexto& ctx, TfrmRdp& rdp, const QString& nomeForm, const QString& legenda, bool comExcel,
                         QWidget* parent);

    QToolButton* BtnSair = nullptr;
    QToolButton* btnImprimir = nullptr;
    QToolButton* btnExcel = nullptr;
    QProgressBar* porcento = nullptr;
    FileExcel excel;

    void btnImprimirClick() { executa(false); }
    void btnExcelClick() { executa(true); }

protected:
    // The report's run: the options read (a message and false when one is refused) and printed.
    virtual void executa(bool planilha) = 0;
    void keyPressEvent(QKeyEvent* e) override;
    void avisa(const QString& texto);
    // A check box of the selection with the fields it enables (focusing the first one).
    QCheckBox* filtro(QWidget* pai, const char* nome, const QString& legenda, const QList<QWidget*>& campos, bool foca = true);
    QLineEdit* edita(QWidget* pai, const char* nome, int largura, int maximo = 0);
    static QRadioButton* opcao(QWidget* pai, const char* nome, const QString& legenda);
    // Radio buttons in a box, the first one chosen.
    static QGroupBox* grupo(QWidget* pai, const QString& titulo, const QList<QRadioButton*>& opcoes);
    // The same box with its buttons side by side.
    static QGroupBox* grupoEmLinha(QWidget* pai, const QList<QRadioButton*>& opcoes);
    // The payee kinds of "Tipo de cadastro" side by side in the box edtCadastro, "Fornecedor" chosen.
    static QGroupBox* tiposCadastro(QWidget* pai, QRadioButton*& rdVen, QRadioButton*& rdFun, QRadioButton*& rdFor,
                                    QRadioButton*& rdTra, QRadioButton*& rdGerais);
    static QWidget* emLinha(QWidget* pai, const QList<QWidget*>& controles);

    Contexto m_ctx;
    TfrmRdp& m_rdp;
    QVBoxLayout* corpo = nullptr;
};
