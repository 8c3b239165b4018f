#pragma once
// A customer's credit position: the credit limit, the debt (the open balance of the customer's
// titles, plus, with the chain-store exchange on, what the customer owes at the other stores),
// the credit still available and the open titles with their days overdue.
#include <platform/db/Decimal.h>
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>
#include <functional>
#include <memory>

class TdtmReceber;
class TConexaoLojasRede;
class QFrame;
class QLabel;
class QToolButton;
namespace vk::ui {
class DataGrid;
}

class TfrmClientesSaldoContas_V2 : public QDialog {
    Q_OBJECT
public:
    TfrmClientesSaldoContas_V2(const Contexto& ctx, TdtmReceber& receber, QWidget* parent = nullptr);
    ~TfrmClientesSaldoContas_V2() override;

    // The customer's paid-accounts history, set by the receivables; while unset its buttons
    // are disabled.
    static inline std::function<void(int codigo, const QString& nome)> abreContasJaPagas;

    // Inputs, set before LoadDados.
    int Codigo = 0;
    vk::Decimal Limite;
    QString Nome;
    // Reads the open titles and, when the chain-store balances are on, the other stores'.
    void LoadDados();
    void btnConsultaClick();

    vk::Decimal saldoDevedor() const { return m_devedor; }
    vk::Decimal saldoDisponivel() const { return Limite - m_devedor; }

    vk::db::MemTable tblAtraso; // Titulo, Parcela, Vencimento, ValorPar, ValorSal, Empresa, Dias
    QFrame* pnlTolBarTitulo;
    QFrame* tolBar;
    QToolButton* btnVoltar;
    QToolButton* btnConsulta;
    QLabel *lblLimite, *lblSaldoD, *lblSaldo, *lblCliente;
    vk::ui::DataGrid* grid;
    vk::ui::DataGrid* gridWeb;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void FormClose();
    Contexto m_ctx; // the modules and the window dress of the window that opened this one
    TdtmReceber& m_receber;
    std::unique_ptr<TConexaoLojasRede> m_web;
    vk::db::MemTable m_semLojas; // the web grid's table while the exchange is off
    vk::Decimal m_devedor;
    bool m_primeiraVez = true;
    bool m_fechado = false;
};
