// After the receipt closed: the copy of the receipt with its declarations and the delivery
// receipt the customer signs, as a card-linked receipt of the closed coupon, or the delivery
// receipt alone as a management report. A print that fails is told to the cashier; the sale
// goes on to be stored either way.
#include "pos/counter/frmFrenteBD.h"

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <data/ConfigGeral.h>
#include <devices/drivers/TextoCupom.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/frmPrintNFC_E.h>

#include <QComboBox>
#include <QLineEdit>

using vk::frente::kCrLf;

// Builds and prints the extra papers of a closed receipt. TextoComprovanteEntrega prepares the
// delivery text, which the caller hands to ImprimeCopiasDoCupom together with the receipt number
// and the payment texts. DecideCopia then picks one of two paths: a linked copy, which may carry
// the delivery text, or a management report with the delivery text alone. Failures are collected
// in FalhasCopia and do not interrupt the caller.
bool TfrmFrenteBD::comprovanteEntregaAtivo() const
{
    return marcado(QStringLiteral("chkComprovanteEntreg")) && config(QStringLiteral("rdtipodeComprovante")).trimmed() == QLatin1String("0");
}

// Gives an empty text unless the delivery receipt is active and the document is Mfd or NFC-e. With
// a customer code the data comes from the register, not from the panel; without one the typed
// fields are used.
QString TfrmFrenteBD::TextoComprovanteEntrega()
{
    if (!comprovanteEntregaAtivo() || (documentoDoTexto(TipoDocumento) != DocumentoVenda::Mfd && documentoDoTexto(TipoDocumento) != DocumentoVenda::Nfce)) return {};
    const QString memo = m_ctx.config ? m_ctx.config->Busca_Valor_ReferenciaMemo(QStringLiteral("MEMOENTREGA")) : QString();
    vk::frente::ClienteEntrega c;
    const int codigo = edtCod->text().trimmed().toDouble();
    if (codigo > 0) {
        const QVariantMap r = cliente(codigo); // empty when no active customer has the code
        c.nome = r.value(QStringLiteral("NOME")).toString();
        const bool juridica = r.value(QStringLiteral("TIPOCLI")).toString() == QLatin1String("J");
        // TIPOCLI "J" takes the CNPJ column; any other value, a missing one included, takes CPF.
        c.documento = r.value(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF")).toString();
        c.endereco = r.value(QStringLiteral("ENDERECO")).toString();
        c.cidade = r.value(QStringLiteral("CIDADE")).toString();
        c.telefone = r.value(QStringLiteral("FONE1")).toString();
    } else {
        c.nome = edtCliente->text();
        c.documento = edtCpf->text();
        c.endereco = edtend->text();
        c.cidade = edtEnd2->text();
    }
    return vk::frente::textoEntrega(memo, c);
}

// The settings and VendaAPrazo decide between copying, not copying and asking; pergunta is shown
// only in the last case.
bool TfrmFrenteBD::DecideCopia(bool cupomAdc, const QString& pergunta)
{
    const vk::frente::AjustesCopia a{cupomAdc, marcado(QStringLiteral("chkcopiaCupom")), marcado(QStringLiteral("chkcopiaCupomPrazo"))};
    switch (vk::frente::decisaoCopia(a, VendaAPrazo)) {
    case vk::frente::DecisaoCopia::Sim: return true;
    case vk::frente::DecisaoCopia::Perguntar: return ConfirmaSimNao(pergunta);
    case vk::frente::DecisaoCopia::Nao: break;
    }
    return false;
}

void TfrmFrenteBD::ImprimeCopiasDoCupom(const QString& nroCupom, const QString& textoEntrega, const QString& textoForma,
                                        const QString& textoPago, const QString& textoDevido)
{
    // Cleared before the printer check, so the list never carries failures over from an earlier
    // receipt.
    FalhasCopia.clear();
    if (!LibFiscal) return;
    auto falhou = [this](const QString& aviso) {
        FalhasCopia << aviso;
        MensagemAtencao(aviso);
    };
    const bool entrega = comprovanteEntregaAtivo();
    if (DecideCopia(CupomAdcCopia, QStringLiteral("Imprimir Copia do Cupom?"))) {
        vk::Decimal pagos;
        for (QLineEdit* e : {edtVlrPago1, edtVlrPago2})
            if (e) pagos += valorDe(e);
        // The two paid fields are added, so 30.00 and 20.00 give 50.00. When they add up to zero,
        // the caller's textoPago is used instead.
        const QString pago = pagos.isZero() ? textoPago : vk::dispositivos::textoValor(pagos, 2);
        if (estacao(QStringLiteral("CAIXA_POR_HD")).trimmed() == QLatin1String("T")) {
            QList<vk::frente::ItemCopia> itens;
            auto campo = [this](int r, const char* nome) {
                return tblItensPacote.valueAt(r, tblItensPacote.fieldIndex(QLatin1String(nome)));
            };
            auto valor = [&](int r, const char* nome) { return vk::decimalOf(campo(r, nome)).value_or(vk::Decimal()); };
            for (int r = 0; r < tblItensPacote.rowCount(); ++r)
                itens << vk::frente::ItemCopia{campo(r, "Nro_Item").toInt(), campo(r, "cod_bar").toString(), campo(r, "cod_mer").toString(),
                                               campo(r, "Ape_Mer").toString(), campo(r, "aliquota").toString(), valor(r, "qtd_ven"),
                                               valor(r, "vlr_uni"), valor(r, "sub_tot")};
            // The present footer goes in as an argument and the result replaces it, so this must
            // come before the declarations are appended below.
            MensagemRodape = vk::frente::textoCopiaComItens(modeloImpressora(), itens, edtVlrAc ? valorDe(edtVlrAc) : vk::Decimal(),
                                                            edtVlrDes ? valorDe(edtVlrDes) : vk::Decimal(),
                                                            vk::dispositivos::valorDoTexto(textoDevido), MensagemRodape, ParcelasNFCe);
        }
        if (marcado(QStringLiteral("chkDeclaraCF")))
            MensagemRodape += kCrLf + config(QStringLiteral("edtDecl1")) + kCrLf + config(QStringLiteral("edtDecl2")) + kCrLf +
                              config(QStringLiteral("edtDecl3")) + kCrLf;
        // An Mfd copy is linked with the amount paid, other documents with the amount due.
        const QString valor = documentoDoTexto(TipoDocumento) == DocumentoVenda::Mfd ? pago : textoDevido;
        QString texto;
        // The delivery text goes into the copy only for Mfd and after a yes. That choice comes
        // before chk2viasAdc, so the text is then not doubled.
        if (entrega && documentoDoTexto(TipoDocumento) == DocumentoVenda::Mfd && ConfirmaSimNao(QStringLiteral("Imprimir Comprovante de entrega?")))
            texto = MensagemRodape + kCrLf + textoEntrega;
        else if (marcado(QStringLiteral("chk2viasAdc")))
            texto = vk::frente::duasVias(MensagemRodape);
        else
            texto = MensagemRodape;
        if (LibFiscal->Fiscal_CupomVinculado(textoForma, valor, nroCupom, texto) != 0)
            falhou(QStringLiteral("A cópia do cupom não foi impressa. Verifique a impressora."));
        // A copy, printed or failed, ends the work here; the separate delivery report below is for
        // receipts without a copy.
        return;
    }
    // The question stands last in the condition, so the cashier is asked only when a delivery
    // receipt can follow.
    if (!entrega || (documentoDoTexto(TipoDocumento) != DocumentoVenda::Mfd && documentoDoTexto(TipoDocumento) != DocumentoVenda::Nfce) ||
        !ConfirmaSimNao(QStringLiteral("Imprimir Comprovante de entrega?")))
        return;
    QString texto;
    if (documentoDoTexto(TipoDocumento) == DocumentoVenda::Mfd) {
        texto = QStringLiteral("Conforme COO nro.: ") + nroCupom + kCrLf + textoEntrega;
    } else {
        QString cabecalho;
        // Without the NFC-e print form the header stays empty and the text starts at the number.
        if (frmPrintNFC_E) frmPrintNFC_E->dados_cab_nfce(cabecalho);
        texto = cabecalho + QStringLiteral("Conforme NFC-e nro.: ") + nroCupom + kCrLf + textoEntrega;
    }
    int r = LibFiscal->Fiscal_AbreRelatorioGerencial();
    if (r == 0) r = LibFiscal->Fiscal_RelatorioGerencial(texto, 8);
    // The close call stands first in the condition, so it runs even after a failed opening or
    // print. If opening gives 1, printing is skipped, the report is still closed, and r being 1
    // reports the failure even when closing returns 0.
    if (LibFiscal->Fiscal_FechaRelatorioGerencial() != 0 || r != 0)
        falhou(QStringLiteral("O comprovante de entrega não foi impresso. Verifique a impressora."));
}
