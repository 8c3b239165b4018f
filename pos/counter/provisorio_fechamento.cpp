// PROVISIONAL (branch fechamento): minimal bodies of the footer and copy routines the close
// calls, until the cheques branch is merged. Never the real logic; the merge
// deletes this file.
#include "frmFrenteBD.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFrame>

using vk::Decimal;

void TfrmFrenteBD::AjustaMensagens_do_Cupom()
{
    sayStatus(QStringLiteral("2"));
}
QString TfrmFrenteBD::AjustaMensaConfig(const QString&, const QString&) { return MensagemRodape + QStringLiteral("\r\n"); }
QString TfrmFrenteBD::TextoComprovanteEntrega() { return {}; }
bool TfrmFrenteBD::DecideCopia(bool cupomAdc, const QString&) { return cupomAdc && false; }
void TfrmFrenteBD::ImprimeCopiasDoCupom(const QString&, const QString&, const QString&, const QString&, const QString&) {}

QList<vk::frente::ChequeVenda> TfrmFrenteBD::chequesDaVenda() const { return {}; }
