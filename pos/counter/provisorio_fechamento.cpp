// PROVISIONAL (branch fechamento): minimal bodies of the payment panel, footer, copy and NFC-e
// routines the close calls, until their own branches are merged. Never the real logic; the merge
// deletes this file.
#include "frmFrenteBD.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFrame>

using vk::Decimal;

void TfrmFrenteBD::VistaPrazo1Click()
{
    TotalFechamento = TotalVenda;
    Subtotal = (valorDe(edtVlrAc) + TotalFechamento + valorDe(edtFrete) - valorDe(edtVlrDes)).round(2);
    ValorAPagar = Subtotal;
    mostraValor(edtVlrPago1, ValorAPagar);
    PanelFec->show();
    btnConfirmar->setEnabled(true);
}
void TfrmFrenteBD::executa_os_onExit()
{
    Subtotal = (valorDe(edtVlrAc) + TotalFechamento + valorDe(edtFrete) - valorDe(edtVlrDes)).round(2);
    ValorAPagar = Subtotal;
    edtVlrPago1Exit();
}
void TfrmFrenteBD::edtVlrPago1Exit()
{
    Troco = Decimal();
    const Decimal pago = valorDe(edtVlrPago1) + valorDe(edtVlrPago2);
    if (pago > ValorAPagar) Troco = (pago - ValorAPagar).round(2);
}
bool TfrmFrenteBD::VerificavlrAc() { return ValorAPagar > 0; }
void TfrmFrenteBD::sayStatus(const QString& texto)
{
    lblStatus->setText(texto + QStringLiteral("  "));
    if (aoMarcarProgresso) aoMarcarProgresso(texto);
}
void TfrmFrenteBD::sayStatus2(const QString& texto) { sayStatus(texto); }
void TfrmFrenteBD::HabilitaCamposCli(bool) {}
bool TfrmFrenteBD::verificaSomaParcelas(bool) { return true; }
bool TfrmFrenteBD::VerificaTermosParcelas() { return true; }
QString TfrmFrenteBD::LinhasVerificacaoParcelas() { return {}; }
bool TfrmFrenteBD::TestaCreditoNoFechamento() { return true; }

void TfrmFrenteBD::AjustaMensagens_do_Cupom()
{
    sayStatus(QStringLiteral("2"));
}
QString TfrmFrenteBD::AjustaMensaConfig(const QString&, const QString&) { return MensagemRodape + QStringLiteral("\r\n"); }
QString TfrmFrenteBD::TextoComprovanteEntrega() { return {}; }
bool TfrmFrenteBD::DecideCopia(bool cupomAdc, const QString&) { return cupomAdc && false; }
void TfrmFrenteBD::ImprimeCopiasDoCupom(const QString&, const QString&, const QString&, const QString&, const QString&) {}

void TfrmFrenteBD::coleta_nro_nota_NFCe() {}
bool TfrmFrenteBD::Processa_Nfc_e_Valida(const QString&, const QDate&) { return false; }
QStringList TfrmFrenteBD::Ajusta_print_Acres_desc_NFCE(const QString&, const QString&, const Decimal&, const Decimal&, const Decimal&,
                                                       const Decimal&, const Decimal&, const Decimal&, const Decimal&, const Decimal&)
{
    return {};
}
void TfrmFrenteBD::ImprimeNotaPromissoria(const QString&, int, const QDate&) {}
QList<vk::frente::ChequeVenda> TfrmFrenteBD::chequesDaVenda() const { return {}; }
