#pragma once
// "Etiquetas OS": how many labels of the order to print and how many blank positions of a partly
// used sheet to skip; writes the job (`vk::os::gravaEtiquetasOS`) and previews the sheet.
#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TfrmEtiquetasOS : public QDialog {
    Q_OBJECT
public:
    TfrmEtiquetasOS(const Contexto& ctx, int codOrdem, QWidget* parent = nullptr);

    // Writes the job and previews it; false when a count is refused or the job not written.
    bool BtnImprimirClick();

    // The workstation the job belongs to (this workstation's key by default).
    QString estacao;
    // Where the sheet goes (the preview by default; tests look at the page).
    std::function<void(const vk::report::Document& folha)> mostraFolha;

    QLineEdit *edtQuantidade, *edtBrancos;
    QPushButton *BtnImprimir, *btnSair;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Contexto m_ctx;
    int m_ordem = 0;
};
