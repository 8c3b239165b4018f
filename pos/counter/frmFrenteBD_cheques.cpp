// The sale's post-dated cheques: the counter's own cheque list, filled through the payment
// panel's button, summed by the close and stored with the sale.
#include "pos/counter/frmFrenteBD.h"
#include "pos/counter/frmReceberChequeDig_doCupom.h"

#include <core/Uteis.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void TfrmFrenteBD::ativaCheques()
{
    if (marcado(QStringLiteral("chkLancaChqPre")) && !frmReceberChequeDig_doCupom)
        frmReceberChequeDig_doCupom = new TfrmReceberChequeDig_doCupom(m_ctx, this);
    if (btnLancaCheque)
        connect(btnLancaCheque, &QPushButton::clicked, this, &TfrmFrenteBD::btnLancaChequeClick, Qt::UniqueConnection);
    CupomAdcCopia = CupomAdcNfce = marcado(QStringLiteral("chkCupomAdc"));
}

void TfrmFrenteBD::btnLancaChequeClick()
{
    if (!frmReceberChequeDig_doCupom) return;
    const int cliente = edtCod->text().trimmed().toDouble();
    if (cliente <= 0) {
        MensagemAtencao(QStringLiteral("Cliente não informado"));
        return;
    }
    frmReceberChequeDig_doCupom->CodCliente = cliente;
    frmReceberChequeDig_doCupom->CodVendedor = edtVendedor->currentData().toInt();
    frmReceberChequeDig_doCupom->NomeCliente = edtCliente->text();
    vk::ui::execModal(*frmReceberChequeDig_doCupom); // the list is what counts, not the answer
}

QList<vk::frente::ChequeDigitado> TfrmFrenteBD::chequesDaVenda() const
{
    return frmReceberChequeDig_doCupom ? frmReceberChequeDig_doCupom->cheques() : QList<vk::frente::ChequeDigitado>{};
}

vk::Decimal TfrmFrenteBD::Soma_os_cheques() const
{
    return vk::frente::somaCheques(chequesDaVenda());
}

void TfrmFrenteBD::GravaDataSet_no_BD(TdtmReceber& receber, int numero, const QString& tipo) const
{
    // The cheques carry the customer and salesperson they were typed for.
    if (frmReceberChequeDig_doCupom) frmReceberChequeDig_doCupom->GravaDataSet_no_BD(receber, numero, tipo);
}

void TfrmFrenteBD::zeraDataSet()
{
    if (frmReceberChequeDig_doCupom) frmReceberChequeDig_doCupom->zeraDataSet();
}
