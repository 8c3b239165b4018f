#pragma once
// "Relatório de ordem de serviço": the order report tab and the product report tab, each with
// its filters, order and model; "Imprimir" prints the visible tab's report on the report
// connection, "Excel" writes it as a sheet. The fields are found by their names.
#include "RelatorioOrdens.h"

#include <core/FileExcel.h>
#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TfrmRdp;

class TMrgServicos : public QDialog {
public:
    explicit TMrgServicos(const Contexto& ctx, QWidget* parent = nullptr);

    // The visible tab's filters as ticked; false (with the message shown and the field
    // focused) when a ticked filter's value is refused.
    bool FazFiltrosOrdens(vk::os::FiltrosOrdens& f);
    bool FazFiltrosProdutos(vk::os::FiltrosProdutos& f);
    bool btnImprimirClick();
    bool btnExcelClick();
    // The customer chosen in a tab's list: its vehicles' plates into the tab's grid.
    void GravaPlaca(int aba);

    TfrmRdp* rdp = nullptr; // the program's text report by default
    FileExcel excel;
    bool mecanica = false; // EdtModeloOS "MECANICA": plate filters and column

    QCheckBox* chk(const char* nome) const;
    QLineEdit* edt(const char* nome) const;
    QComboBox* combo(const char* nome) const;
    QRadioButton* radio(const char* nome) const;

    QTabWidget* abas;
    QListWidget *edtStatus, *edtStatus2, *lstCompararCompra;
    QTableWidget *GridPla, *GridPla2;
    QLabel* lblDep;
    QList<int> departamentos; // chosen in the department search
    QPushButton *btnSair, *btnImprimir, *btnExcel;
    QProgressBar* Porcento;
    QFrame* menuRapido = nullptr; // the quick menu "MrgServicos", at the first showing
    // The progress bar: "Z" back to 0 of 500 (the window repainted), "C" one step on, back to 0
    // at the end.
    void P(const QString& modo);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // First showing: the quick menu and the plate grids' column layouts of this workstation.
    void showEvent(QShowEvent* e) override;
    // The plate grids' column layouts are kept when the window closes.
    void done(int r) override;

private:
    bool roda(bool planilha);
    Contexto m_ctx;
    QHBoxLayout* m_corpo = nullptr;
    bool m_ativado = false, m_fechado = false;
};
