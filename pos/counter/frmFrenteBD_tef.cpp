// Card payment at the close through TEF: the kind chosen, the request's modalities and amounts,
// the transaction, the receipt closed with the TEF close (or the NFC-e emitted and printed), the
// sale stored, the TEF receipts printed and the payment confirmed. The payment and the stored
// sale always agree: the sale is stored before the payment is confirmed, and a payment undone
// after the receipt closed (or the NFC-e was authorised) cancels that document and reverses the
// sale stored with it (the reversal before the undoing, once the sale was stored).
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/dtmAplicativo.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/tef/Tef.h>
#include <devices/tef/TrocaTef.h>
#include <devices/tef/frmTEF.h>
#include <devices/tef/frmTEFSelect.h>
#include <devices/tef/frmTEFSitef.h>
#include <fiscal/nfe/EmissorNfe.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using vk::Decimal;

std::function<QString(const Contexto&, int, int, const QDate&, const QString&)> TfrmFrenteBD::estornaVendaGravada;
std::function<QStringList(const Contexto&)> TfrmFrenteBD::concluiEstornosPendentes;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const char* const kMsgCancelaCupom = "O cupom fiscal será cancelado.";
const char* const kMsgPerguntaCancela = "Cupom fiscal não confirmado\r\nDeseja cancelar o cupom?";
// The reason sent with the cancellation of an NFC-e whose card payment was undone.
const char* const kJustificativaNfce = "Pagamento com cartão não confirmado pelo TEF";

} // namespace

void TfrmFrenteBD::AtivaMemoTef(bool mostra, const QString& texto)
{
    if (!mostra) {
        pnlTef->hide();
        return;
    }
    memoTef->setPlainText(texto);
    pnlTef->move(168, 160);
    pnlTef->raise();
    pnlTef->show();
    pnlTef->repaint();
}

QString TfrmFrenteBD::BuscaBandeiraCartao(const QString& cnpjTef, const QString& bandeira) const
{
    if (!cnpjTef.trimmed().isEmpty()) return SoNumeros(cnpjTef);
    if (!m_ctx.aplicativo) return {};
    for (int codigo : {bandeira.trimmed().toInt(), 99}) {
        const vk::frente::Consulta consulta = vk::frente::consultaCnpjBandeira(m_ctx.aplicativo->mainDb, codigo);
        vk::db::Query& q = *consulta;
        q.Open();
        if (!q.Eof()) return SoNumeros(q.FieldByName(QStringLiteral("CNPJ_BAND")).AsString());
    }
    return {};
}

void TfrmFrenteBD::fechaVendaCaminhoTef()
{
    TextosFechamento t;
    if (!preparaFechamento(false, t)) return;
    insertLog_Tmp(QStringLiteral("entrou fechamento com TEF"));
    TfrmTEFSelect* seletor = frmTEFSelect;
    if (!seletor || seletor->QtdeTEF < 1) {
        MensagemAtencao(QStringLiteral("Nenhum TEF ativo neste terminal.\r\nEscolha outra forma de pagamento."));
        edtVlrPago1->setFocus();
        return;
    }
    // The kind (the cashier chooses when several are on).
    DataHoraTef = vk::tef::AgoraTef();
    if (seletor->QtdeTEF >= 2) {
        seletor->habilitaPainel(QStringLiteral("SELECIONA_BANDEIRA"));
        vk::ui::execModal(*seletor);
    }
    TipoTef = seletor->TipoTEF;
    const bool sitef = TipoTef != QLatin1String(vk::tef::kPaygo);
    TfrmTEFSitef* formSitef = seletor->formSitef();
    TfrmTEF* formDiscado = seletor->formTef();
    if ((sitef && !formSitef) || (!sitef && !formDiscado)) {
        MensagemAtencao(QStringLiteral("Nenhum TEF ativo neste terminal.\r\nEscolha outra forma de pagamento."));
        edtVlrPago1->setFocus();
        return;
    }
    // The request.
    const TdtmAplicativo* a = m_ctx.aplicativo;
    const vk::frente::PedidoTef pedido =
        vk::frente::montaPedidoTef(formasTef(), TipoTef, config(QStringLiteral("rdModalidadePixSitef")),
                                   a && !a->TefFormaCartao.isEmpty() ? a->TefFormaCartao : QStringLiteral("Cartao"),
                                   a && !a->TefFormaCheque.isEmpty() ? a->TefFormaCheque : QStringLiteral("Cheque"));
    ModalidadeTef = pedido.modalidades;
    SubModalidadeTef = pedido.subModalidades;
    const int copias = seletor->NumViasCupom;
    // The dial TEF takes one card per request: it charges the card form's amount, and two card
    // forms cannot be paid through it.
    if (!sitef && pedido.valor2 > 0) {
        MensagemAtencao(QStringLiteral("O TEF discado cobra um cartão por venda.\r\nUse uma só forma de pagamento com cartão."));
        edtVlrPago1->setFocus();
        return;
    }
    // The document the payment is made for.
    const int modelo = LibFiscal ? LibFiscal->Modelo : 0;
    if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) {
        coleta_nro_nota_NFCe();
        DocumentoTef = QString::number(NumeroNfce);
    } else {
        QString numero;
        if (LibFiscal) LibFiscal->Fiscal_StatusECF(1, numero);
        numero = numero.trimmed();
        if (modeloDoCodigo(modelo) != ModeloImpressora::DarumaFiscal && LibFiscal) {
            QString ajustado = numero;
            LibFiscal->Fiscal_AjustaNumeroCupom(numero, ajustado);
            numero = ajustado.trimmed();
        }
        DocumentoTef = numero;
    }
    // A printer that prints TEF receipts and a manager that answers.
    if (!seletor->ImpressoraHabilitada_TEF(modelo)) {
        edtVlrPago1->setFocus();
        return;
    }
    if ((sitef ? formSitef->VerificaGerenciadorPadrao(TipoTef) : formDiscado->VerificaGerenciadorPadrao()) != 0) {
        edtVlrPago1->setFocus();
        return;
    }
    // The NFC-e number is taken: the sale is in the log from here, so that a stop before the
    // emission gives the number back at the next start (the record after the approval replaces it).
    if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) registraVendaNoLog(DocumentoTef);
    // The transaction. Declined, the receipt stays open for another form.
    insertLog_Tmp(QStringLiteral("TEF pedido ") + TipoTef + QLatin1Char(' ') + DocumentoTef + QLatin1Char(' ') + ModalidadeTef + QLatin1Char(' ') +
                  SubModalidadeTef + QLatin1Char(' ') + pedido.valor1.toString() + QLatin1Char(' ') + pedido.valor2.toString());
    int resultado = 1;
    if (sitef) {
        formSitef->CnpjLoja =
            m_ctx.funcoesEmUso() ? SoNumeros(m_ctx.funcoesEmUso()->Load_CNPJ_Empresa(m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt())) : QString();
        resultado = formSitef->RealizaTransacaoCRT(DocumentoTef, ModalidadeTef, DataHoraTef, QStringLiteral("EXTERNO"), {}, pedido.valor1,
                                                   pedido.valor2, Decimal(), TipoTef, SubModalidadeTef);
    } else {
        resultado = formDiscado->RealizaTransacaoCRT(DocumentoTef, vk::tef::centavos(pedido.valor1), ModalidadeTef.section(QLatin1Char(';'), 0, 0),
                                                     DataHoraTef);
    }
    if (resultado != 0) {
        insertLog_Tmp(QStringLiteral("TEF nao aprovado"));
        registraNoLog(QStringLiteral("VENDA_NAO_FECHADA"), QString());
        edtVlrPago1->setFocus();
        return;
    }
    const auto campo = [&](const char* codigo) {
        return sitef ? formSitef->Coleta_Valor_Da_Transacao(QLatin1String(codigo), QStringLiteral("000"))
                     : formDiscado->Coleta_Valor_Da_Transacao(QLatin1String(codigo));
    };
    // Only what the manager approved is paid: each card's approved value (field 003, plus 200
    // on the SiTef family) must be a number of cents and cover what was asked of it, else the
    // payment is undone and the receipt stays open for another form.
    qint64 aprovado = 0;
    for (int k = 0; k < (pedido.valor2 > 0 ? 2 : 1); ++k) {
        const qint64 pedidos = vk::tef::centavos(k == 0 ? pedido.valor1 : pedido.valor2).toLongLong();
        const vk::frente::AprovacaoTef a =
            sitef ? vk::frente::confereAprovacao(pedidos, formSitef->Coleta_Valores_TEF(QStringLiteral("VALOR"), k + 1),
                                                 formSitef->Coleta_Valores_TEF(QStringLiteral("ACRESCIMO"), k + 1))
                  : vk::frente::confereAprovacao(pedidos, campo("003"), QString());
        if (!a.valida) {
            insertLog_Tmp(QStringLiteral("TEF desfeito: valor aprovado ") + campo("003").left(20) + QStringLiteral(" não confere"));
            if (sitef) formSitef->NaoConfirmaTransacao(TipoTef);
            else formDiscado->NaoConfirmaTransacao();
            registraNoLog(QStringLiteral("VENDA_NAO_FECHADA"), QString());
            MensagemAtencao(a.motivo);
            edtVlrPago1->setFocus();
            return;
        }
        aprovado += a.centavos;
    }
    // An approval above the amount asked (a surcharge of the TEF) is what the receipt says paid.
    const QString textoPago = vk::frente::textoPagoAprovado(t.pago, aprovado);
    sayStatus(QStringLiteral("4")); // approved
    insertLog_Tmp(QStringLiteral("entrou status 4 TEF aprovado ") + campo("012"));

    // The card slots of the NFC-e, each card's data on the slot of its own payment form.
    if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) {
        Zera_Crt_band_autorizacao();
        for (int k = 0; k < pedido.posicoes.size() && k < 3; ++k) {
            const int slot = pedido.posicoes[k];
            if (sitef) {
                BandeirasCartao[slot] = formSitef->Coleta_Valores_TEF(QStringLiteral("BAND"), k + 1);
                CnpjCredenciadoras[slot] = BuscaBandeiraCartao(formSitef->Coleta_Valores_TEF(QStringLiteral("CNPJ"), k + 1), BandeirasCartao[slot]);
                AutorizacoesCartao[slot] = formSitef->Coleta_Valores_TEF(QStringLiteral("AUT"), k + 1);
            } else {
                const QString bandeira = campo("601").trimmed();
                BandeirasCartao[slot] = bandeira.size() < 2 ? bandeira.rightJustified(2, QLatin1Char('0')) : bandeira.right(2);
                CnpjCredenciadoras[slot] = BuscaBandeiraCartao(campo("600"), BandeirasCartao[slot]);
                AutorizacoesCartao[slot] = campo("602").trimmed();
            }
        }
    }

    // The document closed and the sale stored, both before the payment is confirmed.
    bool documentoFechado = false, gravada = false;
    QString cupom;
    if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) {
        AvisoAberturaTexto(QStringLiteral("Aguarde retorno NFC-e ") + QString::number(NumeroNfce) + QLatin1Char('/') + QString::number(SerieNfce));
        registraVendaNoLog(QString::number(NumeroNfce));
        if (!Processa_Nfc_e_Valida(TextoTrocoAmigo + MensagemRodape + kCrLf + ParcelasNFCe, QDate::currentDate())) {
            NfceNaoAutorizada();
        } else {
            documentoFechado = true;
            registraNoLog(QStringLiteral("VENDA_CUPOM_FECHADO"), QString::number(NumeroNfce));
            cupom = QString::number(NumeroNfce);
            const int numero = NumeroNfce, serie = SerieNfce;
            gravada = ExecutaGravaVenda(cupom, false);
            if (gravada) {
                Troco = (valorDe(edtVlrPago1) + valorDe(edtVlrPago2) - Subtotal).round(2);
                const QStringList pagamentos = Ajusta_print_Acres_desc_NFCE(comboForma->currentText(), comboForma2->currentText(), valorDe(edtVlrAc),
                                                                            valorDe(edtVlrDes), valorDe(edtFrete), Subtotal, valorDe(edtVlrPago1),
                                                                            valorDe(edtVlrPago2), Troco, CreditoUsar);
                AvisoAberturaTexto(QStringLiteral("Aguarde imprimindo NFC-e ") + QString::number(numero) + QLatin1Char('/') + QString::number(serie));
                imprimeNfce(TextoTrocoAmigo + MensagemRodape, pagamentos, false);
            }
        }
        AvisoAberturaTexto({});
    } else {
        QString numeroAberto;
        if (LibFiscal) LibFiscal->Fiscal_StatusECF(1, numeroAberto);
        registraVendaNoLog(numeroAberto.trimmed());
        documentoFechado = LibFiscal && LibFiscal->Fiscal_FechaDireto_TEF(textoPago, t.devido, TextoTributos + TextoTrocoAmigo + MensagemRodape,
                                                                          QString(), pedido.formaComprovante, t.acrescimo, t.desconto) == 0;
        if (documentoFechado) {
            CupomAberto = false;
            registraNoLog(QStringLiteral("VENDA_CUPOM_FECHADO"), DocumentoTef);
            cupom = DocumentoTef;
            gravada = ExecutaGravaVenda(cupom, false);
        }
    }
    bool falha = !gravada;
    // A stored sale whose TEF receipt did not print: its payment is undone only after the sale
    // was reversed, so a stop between the two leaves no stored sale without its payment.
    bool desfazDepois = false;
    const auto desfazPagamento = [&] {
        if (sitef) formSitef->NaoConfirmaTransacao(TipoTef);
        else formDiscado->NaoConfirmaTransacao();
    };
    sayStatus(QStringLiteral("5")); // the document closed or failed

    // Undone on failure; else the receipts printed and the payment confirmed (a receipt
    // that does not print leaves it pending until the sale is reversed).
    if (falha) {
        insertLog_Tmp(QStringLiteral("TEF desfeito: venda não fechada"));
        // A closed receipt whose payment is undone is never stored by the recovery: it cancels it.
        if (documentoFechado) registraNoLog(QStringLiteral("VENDA_TEF_DESFEITA"), cupom);
        desfazPagamento();
        AtivaMemoTef(false);
    } else if (sitef ? formSitef->Tem_Cupom_para_Imprimir_28() : formDiscado->Tem_Cupom_para_Imprimir_28()) {
        if (sitef) formSitef->ConfirmaTransacao(TipoTef);
        else formDiscado->ConfirmaTransacao();
        AtivaMemoTef(false);
    } else {
        const QString operador = campo("030");
        AtivaMemoTef(true, operador.isEmpty() ? QStringLiteral("AGUARDE IMPRESSÃO") : operador);
        const int impresso = sitef ? formSitef->ImprimeTransacaoCRT(pedido.formaComprovante, textoPago, DocumentoTef, DataHoraTef, copias,
                                                                    true, TipoTef, false)
                                   : formDiscado->ImprimeTransacaoCRT(pedido.formaComprovante, textoPago, DocumentoTef, DataHoraTef, copias,
                                                                      modeloDoCodigo(modelo) != ModeloImpressora::Nfce, false);
        AtivaMemoTef(false);
        if (impresso != 0) {
            insertLog_Tmp(QStringLiteral("TEF a desfazer: comprovante não impresso"));
            falha = desfazDepois = true;
        }
    }
    if (falha) {
        const bool cancelado = cancelaVendaTef(sitef, modelo, documentoFechado, gravada);
        // Undone also when the reversal failed: the cashier was told to cancel the sale by hand.
        if (desfazDepois) {
            insertLog_Tmp(QStringLiteral("TEF desfeito: comprovante não impresso"));
            desfazPagamento();
        }
        if (!cancelado) edtVlrPago1->setFocus();
        return;
    }
    // Confirmed: the counter is ready for the next sale.
    insertLog_Tmp(QStringLiteral("TEF confirmado"));
    sayStatus(QStringLiteral("6"));
    CupomFechadoPendente.clear();
    sayStatus(QStringLiteral("16"));
    ZeraComponentes();
    sayStatus(QStringLiteral("17"));
    ZeraVendas();
    // A receivables charge is confirmed to its opener only now that the sale is stored.
    if (ModoAbertura == QLatin1String("DO_CONTAS")) ModoAbertura = QStringLiteral("OPERACAO_CONFIRMADA");
}

bool TfrmFrenteBD::cancelaVendaTef(bool sitef, int modelo, bool documentoFechado, bool gravada)
{
    // A receipt still open may be kept by the SiTef cashier for another form; a closed receipt
    // or an authorised NFC-e whose payment was undone is always cancelled.
    if (sitef && !documentoFechado) {
        if (MensagemBotao(QStringLiteral("Atenção"), QString::fromUtf8(kMsgPerguntaCancela), 4, 2) != QLatin1String("SIM")) {
            registraNoLog(QStringLiteral("VENDA_NAO_FECHADA"), QString());
            return false;
        }
    } else {
        MensagemBotao(QStringLiteral("Informação"), QString::fromUtf8(kMsgCancelaCupom), 0, 4);
    }
    const QString cupom = CupomGravado;
    const int caixa = CaixaGravado;
    const QDate data = DataGravada;
    bool cancelado = true;
    if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) {
        // An NFC-e not authorised has nothing to cancel; an authorised one is cancelled at the emitter.
        if (documentoFechado) {
            const QString cnpj = m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_CNPJ_Empresa(m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt())
                                                      : QString();
            cancelado = frmPrintNotasQel && frmPrintNotasQel->emissor().CancelarNFE(QStringLiteral("ENVIAR"), cnpj, QString::fromUtf8(kJustificativaNfce),
                                                                                   {NumeroNfce, SerieNfce}, 65);
            if (!cancelado)
                MensagemAtencao(QStringLiteral("A NFC-e %1 não foi cancelada no emissor: cancele-a em \"Cancelamento de cupons de venda\".")
                                    .arg(NumeroNfce));
        }
    } else if (LibFiscal) {
        // The open coupon, or the one just closed.
        LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
    }
    if (gravada && cancelado) {
        const QString erro = estornaVendaGravada ? estornaVendaGravada(m_ctx, cupom.toInt(), caixa, data, TipoDocumento)
                                                 : QStringLiteral("o estorno não está disponível neste terminal");
        insertLog_Tmp(QStringLiteral("estorno da venda ") + cupom + QStringLiteral(": ") + (erro.isEmpty() ? QStringLiteral("ok") : erro));
        if (!erro.isEmpty())
            MensagemAtencao(QStringLiteral("A venda %1 ficou gravada: %2\r\nCancele-a em \"Cancelamento de cupons de venda\".").arg(cupom, erro));
    }
    if (!gravada) registraNoLog(QStringLiteral("VENDA_NAO_FECHADA"), QString());
    sayStatus(QStringLiteral("16"));
    ZeraComponentes();
    sayStatus(QStringLiteral("17"));
    ZeraVendas();
    CupomFechadoPendente.clear();
    PanelFec->hide();
    edtMercadorias->setFocus();
    return true;
}
