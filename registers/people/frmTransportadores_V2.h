#pragma once
// The carrier register (TRANSPORTADORES of the main database): the transport companies and
// drivers invoices, orders and purchases name. Every save keeps the carrier's payee
// (CAD_CONTAS_PAGAR) in the same operation; a carrier whose payee a payable names is kept.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QLineEdit;

class TfrmTransportadores_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the main module's TRANSPORTADORES table.
    TfrmTransportadores_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTransportadores, QWidget* parent = nullptr);

    bool mostraPlanoContas = true; // the chart-of-accounts field; set before the first showing

    // Up to 11 digits is checked as a CPF, more as a CNPJ; empty passes. False keeps the focus.
    bool edtCNPJExit();
    void edtCepExit();
    void btnBuscaCidadeClick();
    void btnBuscaPlanoClick();
    void btnSincronizaClick();

    QLineEdit *edtNome = nullptr, *edtCep = nullptr, *edtCidade = nullptr, *edtUF = nullptr;
    QLineEdit *edtCNPJ = nullptr, *edtPlano = nullptr;
    QToolButton *btnBuscaCidade = nullptr, *btnBuscaPlano = nullptr, *btnSincroniza = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void depoisDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TdtmAplicativo& m_aplicativo;
};
