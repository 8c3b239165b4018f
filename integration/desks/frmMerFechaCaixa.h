#pragma once
// "Fechamento dos caixas": closes the ticked open desks of the first kind and reads their sales
// into the back office as sale coupons (integration/desks/rules). With the general cash book in
// use, one posting of the run's immediate sales goes to the account chosen on the panel.
#include "JanelaCaixas.h"

#include "integration/desks/rules/RegistroCaixas.h"
#include "platform/db/Decimal.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

class TfrmMerFechaCaixa : public JanelaCaixas {
    Q_OBJECT
public:
    explicit TfrmMerFechaCaixa(const Contexto& ctx, QWidget* parent = nullptr);

    void btnAtualizaClick();
    void btnbuscaPlanoContasClick();

    QFrame* pnlCaixaGeral;
    QDateEdit* edtDataLanc;
    QLineEdit* edtPlanoContas;
    QLabel* lblNomePlano;
    QComboBox* cmbContaDinheiro;
    QToolButton* btnbuscaPlanoContas;
    QLabel* lblCupom;

    // The immediate sales the last run posted (or would have, without the cash book).
    vk::Decimal totalAVista() const { return m_totalAVista; }

    static void Abre(const Contexto& ctx);

protected:
    void FormActivate() override;
    QString semCaixas() const override;

private:
    QList<vk::caixas::Caixa> m_caixas;
    bool m_caixaGeral = false;
    vk::Decimal m_totalAVista;
};
