#pragma once
// "Lançamento de cheques": the post-dated cheques a document is paid with, kept in memory while
// the document is open. The counter owns one for its sale (the service orders their own), the
// cashier adds each cheque through the register's cheque entry and removes it here, the close
// compares the sum with the cheque payment and storing writes the complete rows with the
// document (ChequesDocumento).
#include "pos/sale/ChequesDocumento.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QLabel;
class QPushButton;
class TdtmReceber;
namespace vk::ui {
class DataGrid;
}

class TfrmReceberChequeDig_doCupom : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReceberChequeDig_doCupom(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmReceberChequeDig_doCupom() override;

    // Set by the caller before the window is shown.
    int CodCliente = 0;
    int CodVendedor = 0;
    QString NomeCliente;

    // The entry points the documents call.
    void zeraDataSet();
    vk::Decimal Soma_os_cheques() const;
    void GravaDataSet_no_BD(TdtmReceber& receber, int numero, const QString& tipo) const;
    QList<vk::frente::ChequeDigitado> cheques() const;
    // "Cheque 2: falta agência" for each incomplete row, in list order.
    QStringList linhasIncompletas() const;

    // Handlers.
    void FormActivate();
    void btnMaisChequeClick();
    void btnMenosChequeClick();
    void btnConfirmaClick();
    void btnFecharClick();

    vk::db::MemTable tblCheque;
    QLabel* lblCliente = nullptr;
    vk::ui::DataGrid* gridcheque = nullptr;
    QLabel* lblSoma = nullptr;
    QPushButton* btnMaisCheque = nullptr;
    QPushButton* btnMenosCheque = nullptr;
    QPushButton* btnConfirma = nullptr; // "Confirma cheques"
    QPushButton* btnFechar = nullptr;   // "Fechar Janela"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void criaTabela();
    void mostraSoma();
    Contexto m_ctx;
};
