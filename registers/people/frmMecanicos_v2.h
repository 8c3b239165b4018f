#pragma once
// The staff register (MECANICO of the main database): the shop's employees, among them the
// mechanics service orders name. Every save keeps the employee's payee (CAD_CONTAS_PAGAR) in the
// same operation, so payables, the monthly salary among them, can be made out to the employee;
// an employee is kept while a service order, its items or a payable of the payee names it.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLineEdit;

class TfrmMecanicos_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the main module's MECANICO table opened for all staff ("FUNCIONARIO").
    TfrmMecanicos_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblMecanico, QWidget* parent = nullptr);

    bool mostraPlanoContas = true; // the chart-of-accounts field; set before the first showing

    void edtCepExit();
    void btnBuscaCidadeClick();
    void btnBuscaPlanoClick();
    void btnSincronizaClick();

    QLineEdit *edtNome = nullptr, *edtCep = nullptr, *edtCidade = nullptr, *edtUF = nullptr, *edtPlano = nullptr;
    QToolButton *btnBuscaCidade = nullptr, *btnBuscaPlano = nullptr, *btnSincroniza = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void aoIncluir() override;
    void depoisDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TdtmAplicativo& m_aplicativo;
};
