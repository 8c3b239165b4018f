// The close of a counter sale: the checks of the payment panel, the preparation, the receipt
// closed on the workstation's printer (or the NFC-e emitted), the storing of the sale as one
// operation over the main, receivables and cash-book databases, the after-sale documents and the
// reset for the next sale. Every step leaves a progress mark in the panel's status label and a
// line in the temporary sale log; the sale itself is written to that log before the receipt is
// closed, so an interrupted close is recovered at the next opening (frmFrenteBD_recuperacao).
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include <pos/sale/GravacaoVenda.h>

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/ui/ModalDoor.h>
#include <devices/drivers/LibMatricial.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/frmPrintNFC_E.h>
#include <devices/nfce/qrpCupomGrafico.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <base/AvisoAbertura.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>
#include <registers/common/frmCadastroPadrao.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vk::Decimal;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// "###0.00": the amount with two decimals and a point, as the printer front end takes it.
QString texto2(const Decimal& v)
{
    return v.round(2).toString();
}

} // namespace

void TfrmFrenteBD::btnConfirmarEnter()
{
    if (marcado(QStringLiteral("chAvisaCpfBranco")) && SoNumeros(edtCpf->text()).isEmpty())
        MensagemAtencao(QStringLiteral("CPF ou CNPJ não foi informado."));
}

void TfrmFrenteBD::FechamentoDireto1Click()
{
    if (!ProntoParaComando) return;
    if (valorDe(edtVlrPago1) > 0 && valorDe(edtVlrPago2) > 0) {
        MensagemAtencao(QStringLiteral("Opção nao liberada para 2 formas e pagamento"));
        return;
    }
    if (!PanelFec->isVisible()) return;
    // A credit sale closes as its button closes it: its instalments stand as shown.
    if (comboForma->currentText().toUpper() == QLatin1String("VENDA A PRAZO")) {
        btnConfirmarClick();
        return;
    }
    ProntoParaComando = false;
    executa_os_onExit();
    ProntoParaComando = true;
    btnConfirmarClick();
}

bool TfrmFrenteBD::ConfereSomaFechamento()
{
    const Decimal soma = (valorDe(edtVlrAc) + TotalFechamento + valorDe(edtFrete) - valorDe(edtVlrDes)).round(2);
    if (soma == ValorAPagar.round(2)) return true;
    vk::ui::ShowMessage(QStringLiteral("Soma dos valores de fechamento esta errada."));
    executa_os_onExit();
    return false;
}

bool TfrmFrenteBD::VerificaCupom()
{
    const QString modo = config(QStringLiteral("chkPermiteDigCupom")).left(1);
    if (modo != QLatin1String("1") && modo != QLatin1String("3")) return true;
    const qint64 numero = valorDe(edtNCupom).toInt64();
    if (numero == 0) {
        MensagemAtencao(QStringLiteral("Informe o número de venda!"));
        edtNCupom->setFocus();
        return false;
    }
    // The typed number is bound, never spliced into the statement.
    const vk::frente::Consulta consulta = vk::frente::consultaNumeroDeVenda(m_ctx.aplicativo->mainDb, numero);
    vk::db::Query& q = *consulta;
    q.Open();
    if (!q.Eof()) {
        MensagemAtencao(QStringLiteral("Número de venda já existe!"));
        edtNCupom->setFocus();
        return false;
    }
    return true;
}

QString TfrmFrenteBD::textoCanonicoForma(const QComboBox* box, bool primeira) const
{
    const int i = box->currentIndex();
    const QString texto = box->currentText();
    // A typed text keeps no item: it stays as typed.
    if (i < 0 || box->itemText(i) != texto) return texto;
    // The second box has no "Venda a Prazo": its indexes from 5 on are one lower.
    const int indice = primeira || i < 5 ? i : i + 1;
    switch (indice) {
    case 7: {
        QString outros;
        if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
        return outros.isEmpty() ? texto : outros;
    }
    case 8: return QStringLiteral("Cheque");
    default: return texto;
    }
}

bool TfrmFrenteBD::VerificaFechamentodaVenda()
{
    comboForma->setEditText(textoCanonicoForma(comboForma, true));
    comboForma2->setEditText(textoCanonicoForma(comboForma2, false));
    QString linhas;
    bool formasValidas = CodCartaoForma >= 1;
    if (!formasValidas) {
        formasValidas = formaReconhecida(comboForma->currentText(), true);
        if (formasValidas && marcado(QStringLiteral("chkSegunda_forma_pag")))
            formasValidas = formaReconhecida(comboForma2->currentText(), false);
        if (!formasValidas) linhas += QStringLiteral("Forma de pagamento inválida.") + kCrLf;
    }
    if (formasValidas && estacao(QStringLiteral("CONTROLE_C")).toInt() == 1 && formaPrazo())
        linhas += LinhasVerificacaoParcelas();
    if (linhas.isEmpty()) {
        // The items must add up to the sale's total (each step rounded by the rule of five).
        Decimal soma;
        for (tblItensPacote.First(); !tblItensPacote.Eof(); tblItensPacote.Next()) {
            const Decimal sub = tblItensPacote.FieldByName(QStringLiteral("sub_tot")).AsDecimal();
            if (tblItensPacote.FieldByName(QStringLiteral("cod_mer")).AsInteger() > 0 &&
                tblItensPacote.FieldByName(QStringLiteral("vlr_uni")).AsDecimal() > 0 &&
                tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).AsDecimal() > 0 && sub > 0)
                soma = ArredondaCasasRegra5(2, soma + ArredondaCasasRegra5(2, sub));
        }
        if ((soma - TotalVenda).abs() > Decimal::parse(QStringLiteral("0.01")))
            linhas += QStringLiteral("A soma dos itens não fecha com o valor dos produtos.") + kCrLf;
    }
    if (linhas.isEmpty()) return true;
    MensagemAtencao(linhas);
    return false;
}

void TfrmFrenteBD::Zera_Crt_band_autorizacao()
{
    m_venda.zeraCartoes();
}

bool TfrmFrenteBD::caminhoCartao() const
{
    return m_ctx.aplicativo && m_ctx.aplicativo->TefHabilitado && vk::frente::pedeTef(formasTef());
}

vk::frente::FormasTef TfrmFrenteBD::formasTef() const
{
    vk::frente::FormasTef f;
    f.forma1 = comboForma->currentText();
    if (marcado(QStringLiteral("chkSegunda_forma_pag"))) f.forma2 = comboForma2->currentText();
    f.empresaCartao = CodCartaoForma > 0;
    f.valor1 = valorDe(edtVlrPago1);
    f.valor2 = f.forma2.isEmpty() ? Decimal() : valorDe(edtVlrPago2);
    if (const TdtmAplicativo* a = m_ctx.aplicativo) {
        f.pixSitef = a->TefCodFormaPrz;
        f.pixMercadoPago = a->TefCodFormaChq;
        f.pixPos = a->TefCodFormaCrt;
    }
    return f;
}

void TfrmFrenteBD::btnConfirmarClick()
{
    insertLog_Tmp(QStringLiteral("Entrou fechar cupom"));
    ForcaSeparadorPonto();
    // A credit sale of a known customer whose instalments were never generated shows them first;
    // the cashier closes once they are seen.
    if (CupomFechadoPendente.isEmpty() && formaPrazo() && estacao(QStringLiteral("CONTROLE_C")).toInt() == 1 && tblParcelaTMP.IsEmpty() &&
        edtCod->text().toInt() > 0 && !marcado(QStringLiteral("chkParcelas"))) {
        mostraParcelas();
        return;
    }
    if (!ConfereSomaFechamento() || !VerificavlrAc() || !VerificaCupom() || !testar_desconto_dos_itens() || !VerificaFechamentodaVenda())
        return;
    // A credit sale meets the customer's credit again: it may have changed since the panel opened.
    if (formaPrazo() && !TestaCreditoNoFechamento()) return;
    // The desk may have been closed since the first item; a receipt already closed is stored.
    if (CupomFechadoPendente.isEmpty() && !caixaParaVenda()) return;
    btnConfirmar->setEnabled(false);
    ProntoParaComando = false;
    // A receipt already closed by an earlier attempt is only stored (the plain path does that).
    if (CupomFechadoPendente.isEmpty() && caminhoCartao()) fechaVendaCaminhoTef();
    else fechaVendaCaminhoSimples();
    // The end of every close that passed the checks. A joined reprint keeps its mode until it
    // is stored (storing clears it) or the counter is reset.
    HabilitaCamposCli(true);
    btnConfirmar->setEnabled(true);
    ProntoParaComando = true;
    if (ModoAbertura == QLatin1String("OPERACAO_CONFIRMADA")) accept();
}

bool TfrmFrenteBD::preparaFechamento(bool jaFechado, TextosFechamento& t)
{
    if (!jaFechado) {
        TfrmFuncoesAplicativo* const f = m_ctx.funcoesEmUso();
        Tger_uteis* const d = m_ctx.dialogosEmUso();
        ValorTrocoAmigo = f && d ? f->Ler_troco_amigo(marcado(QStringLiteral("chkTrocoAmigo")), tituloTrocoAmigo(), Troco, *d) : Decimal();
    }
    sayStatus(QStringLiteral("1"));
    if (LibFiscal && !LibFiscal->EmiteFiscal) TipoDocumento = QStringLiteral("MAT");
    else if (modeloDoCodigo(modeloImpressora()) == ModeloImpressora::Nfce) TipoDocumento = QStringLiteral("NFC-E");
    else TipoDocumento = QStringLiteral("MFD");
    TituloGravado.clear();
    ClienteTitulo = 0;
    if (valorDe(edtVlrPago1) <= 0) mostraValor(edtVlrPago1, ValorAPagar);

    TextoTrocoAmigo.clear();
    if (ValorTrocoAmigo > 0) {
        TextoTrocoAmigo = tituloTrocoAmigo() + QStringLiteral(":doação R$ ") + texto2(ValorTrocoAmigo) + kCrLf;
        const QString mensagem = config(QStringLiteral("edtMensTroco"));
        if (!mensagem.isEmpty()) TextoTrocoAmigo += mensagem + kCrLf;
    }
    TextoTributos = linhaTributos();
    t.pago1 = valorDe(edtVlrPago1);
    t.pago2 = valorDe(edtVlrPago2);
    t.pago = texto2(t.pago1 + t.pago2);
    t.devido = texto2(ValorAPagar);
    t.forma = comboForma->currentText();
    t.forma2 = marcado(QStringLiteral("chkSegunda_forma_pag")) ? comboForma2->currentText() : QString();
    t.acrescimo = texto2((valorDe(edtVlrAc) + valorDe(edtFrete)).round(2));
    t.desconto = texto2(valorDe(edtVlrDes));

    AjustaMensagens_do_Cupom();
    sayStatus(QStringLiteral("2")); // the footer texts are made

    bool passos = true;
    if (formaPrazo() && estacao(QStringLiteral("CONTROLE_C")).toInt() == 1) {
        passos = VerificaTermosParcelas();
        sayStatus(QStringLiteral("3"));
    }
    // The cash-book panel is shown by the setting chkLib_Lanc_Cx_Geral (on in a new installation).
    // Its account must exist when the cash book is kept (chk4CaixaGeral); without the book
    // nothing is posted, so a shop that never set an account still sells.
    if (passos && marcado(QStringLiteral("chkLib_Lanc_Cx_Geral")) && !pnlCaixaGeral->isHidden() && marcado(QStringLiteral("chk4CaixaGeral")) &&
        !(TfrmFuncoesAplicativo::PlanoContasValido(edtPlanoContas->text()) && m_ctx.funcoesEmUso() &&
          m_ctx.funcoesEmUso()->tem_plano_de_Contas(edtPlanoContas->text()))) {
        MensagemAtencao(QStringLiteral("Plano de contas invalido."));
        passos = false;
    }
    // N1
    return passos && verificaSomaParcelas(true);
}

void TfrmFrenteBD::fechaVendaCaminhoSimples()
{
    // A receipt closed by an earlier attempt whose storing failed is not closed again: the close
    // goes straight to storing that sale.
    const bool jaFechado = !CupomFechadoPendente.isEmpty();
    TextosFechamento t;
    if (!preparaFechamento(jaFechado, t)) return;
    const Decimal pago2 = t.pago2;
    const QString &textoPago = t.pago, &textoDevido = t.devido, &textoForma = t.forma, &textoForma2 = t.forma2,
                  &textoAcrescimo = t.acrescimo, &textoDesconto = t.desconto;
    // N2: the card data of an NFC-e paid without TEF (an NFC-e already authorised keeps them).
    if (!jaFechado) LeDadosCartaoDigitado();
    // A receivables charge paid so is confirmed to its opener only once the sale is stored.
    const bool confirmaContas = ModoAbertura == QLatin1String("DO_CONTAS") && marcado(QStringLiteral("chk_band_cartao_PDV")) &&
                                nfceComCartaoSemTef();
    sayStatus(QStringLiteral("4"));
    insertLog_Tmp(QStringLiteral("entrou status 4"));
    const QString textoEntrega = TextoComprovanteEntrega();
    Decimal credito;
    if (CreditoUsar > 0) credito = CreditoUsar < ValorAPagar ? CreditoUsar : ValorAPagar;

    const int modelo = LibFiscal ? LibFiscal->Modelo : 0;
    QString cupom = CupomFechadoPendente;
    if (!jaFechado) {
        bool falha = true;
        if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) {
            falha = !emiteNfce(cupom, textoEntrega);
        } else {
            // The sale as it will be stored, before the receipt is closed.
            QString numeroAberto;
            if (LibFiscal) LibFiscal->Fiscal_StatusECF(1, numeroAberto);
            registraVendaNoLog(numeroAberto.trimmed());
            const QString operador = edtVendedor->currentText();
            QString mensagem;
            if (ehUmDosModelos(modelo, {ModeloImpressora::TextoPorta, ModeloImpressora::Texto, ModeloImpressora::NaoFiscal})) {
                mensagem = MensagemRodape + kCrLf + ResumoParcelas;
            } else {
                if (ehUmDosModelos(modelo, {ModeloImpressora::Matricial, ModeloImpressora::MatricialDuasVias})) {
                    // The dot-matrix receipt names the freight passed as its surcharge.
                    if (auto* d = LibFiscal ? dynamic_cast<TLibMatricial*>(LibFiscal->driver(vk::dispositivos::FormaDriver::Matricial)) : nullptr)
                        d->RotuloAcrescimo = valorDe(edtFrete) > 0 ? QStringLiteral("Frete") : QString();
                }
                mensagem = TextoTributos + TextoTrocoAmigo + MensagemRodape + kCrLf + ResumoParcelas;
            }
            falha = !LibFiscal ||
                    LibFiscal->Fiscal_FechaDireto(textoPago, textoDevido, mensagem, operador, textoForma, textoAcrescimo, textoDesconto, {}, {},
                                                  CupomAdcCopia, textoForma2, pago2.toDouble(), credito.toDouble()) != 0;
        }
        // The graphic and second-layout dot-matrix models print their receipt after storing.
        const bool ignoraFalha =
            ehUmDosModelos(modelo, {ModeloImpressora::MatricialLayout2, ModeloImpressora::CupomGrafico, ModeloImpressora::CupomGraficoExpedicao});
        if (modeloDoCodigo(modelo) != ModeloImpressora::Nfce && (!falha || ignoraFalha)) {
            // N9: the typed number, else the printer's; logged at once, the receipt being closed.
            const QString modo = config(QStringLiteral("chkPermiteDigCupom")).left(1);
            if (modo == QLatin1String("1") || modo == QLatin1String("3")) {
                cupom = QString::number(valorDe(edtNCupom).toInt64());
            } else {
                QString n;
                if (LibFiscal) LibFiscal->Fiscal_StatusECF(1, n);
                cupom = n.trimmed();
            }
            if (NumeroNfce >= 1) cupom = QString::number(NumeroNfce);
            registraNoLog(QStringLiteral("VENDA_CUPOM_FECHADO"), cupom);
        }
        sayStatus(QStringLiteral("5"));
        if (falha && !ignoraFalha) {
            // An authorised NFC-e whose storing failed was told already and waits for F9.
            if (CupomFechadoPendente.isEmpty()) {
                registraNoLog(QStringLiteral("VENDA_NAO_FECHADA"), QString());
                MensagemAtencao(QStringLiteral("Cupom de venda não concluído."));
            }
            edtVlrPago1->setFocus();
            return;
        }
        // The receipt is closed: leaving the counter must not cancel it.
        CupomAberto = false;
    } else if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce && !imprimeNfceAutorizada(cupom)) {
        edtVlrPago1->setFocus();
        return;
    }
    sayStatus(QStringLiteral("6"));
    if (config(QStringLiteral("chkConf_L_CF")).toUpper() == QLatin1String("SIM")) {
        // The configured footer lines, without the summary, as for a credit sale.
        MensagemRodape.clear();
        for (int i = 1; i <= 8; ++i) {
            QString linha;
            AjustaMensaConfig(config(QStringLiteral("L_CF_0%1").arg(i)), QStringLiteral("N"), QStringLiteral("P"), linha);
            MensagemRodape += linha;
        }
        MensagemRodape.chop(2);
    }
    if (!jaFechado) ImprimeCopiasDoCupom(cupom, textoEntrega, textoForma, textoPago, textoDevido);
    sayStatus(QStringLiteral("7"));
    if (modeloDoCodigo(modelo) != ModeloImpressora::Nfce && !ExecutaGravaVenda(cupom)) {
        // The receipt stays closed and the sale on the counter: F9 stores it again.
        CupomFechadoPendente = cupom;
        edtVlrPago1->setFocus();
        return;
    }
    CupomFechadoPendente.clear();
    imprimeDocumentosPosVenda();
    sayStatus(QStringLiteral("16"));
    ZeraComponentes();
    sayStatus(QStringLiteral("17"));
    ZeraVendas();
    if (confirmaContas) ModoAbertura = QStringLiteral("OPERACAO_CONFIRMADA");
}

void TfrmFrenteBD::AvisoAberturaTexto(const QString& texto)
{
    // The please-wait notice of the emission; empty hides it.
    if (texto.isEmpty()) {
        AvisoAberturaEsconde();
        return;
    }
    insertLog_Tmp(texto);
    AvisoAberturaMostra();
}

bool TfrmFrenteBD::emiteNfce(QString& cupom, const QString& textoEntrega)
{
    Q_UNUSED(textoEntrega);
    coleta_nro_nota_NFCe();
    AvisoAberturaTexto(QStringLiteral("Aguarde retorno NFC-e ") + QString::number(NumeroNfce) + QLatin1Char('/') + QString::number(SerieNfce));
    insertLog_Tmp(QStringLiteral("entrou para fazer nfce"));
    registraVendaNoLog(QString::number(NumeroNfce));
    if (!Processa_Nfc_e_Valida(TextoTrocoAmigo + MensagemRodape + kCrLf + ParcelasNFCe, QDate::currentDate())) {
        // The emitter's result; code 998 takes a new number for the next attempt.
        NfceNaoAutorizada();
        AvisoAberturaTexto({});
        return false;
    }
    // An authorised NFC-e is a closed receipt: the sale is stored before it is printed.
    registraNoLog(QStringLiteral("VENDA_CUPOM_FECHADO"), QString::number(NumeroNfce));
    insertLog_Tmp(QStringLiteral("nfce confirmada - vai entrar para gravar"));
    cupom = QString::number(NumeroNfce);
    const bool ok = imprimeNfceAutorizada(cupom);
    AvisoAberturaTexto({});
    return ok;
}

bool TfrmFrenteBD::imprimeNfceAutorizada(QString& cupom)
{
    const int numero = NumeroNfce, serie = SerieNfce;
    if (!ExecutaGravaVenda(cupom)) {
        CupomFechadoPendente = cupom;
        return false;
    }
    insertLog_Tmp(QStringLiteral("saiu da gravacao - ok"));
    const auto pagamentos = Ajusta_print_Acres_desc_NFCE(comboForma->currentText(), comboForma2->currentText(), valorDe(edtVlrAc),
                                                         valorDe(edtVlrDes), valorDe(edtFrete), Subtotal, valorDe(edtVlrPago1),
                                                         valorDe(edtVlrPago2), Troco, CreditoUsar);
    if (!ParcelasNFCe.isEmpty()) MensagemRodape += kCrLf + ParcelasNFCe;
    const bool copia = DecideCopia(CupomAdcNfce, QStringLiteral("Imprimir Copia do NFC-e?"));
    AvisoAberturaTexto(QStringLiteral("Aguarde imprimindo NFC-e ") + QString::number(numero) + QLatin1Char('/') + QString::number(serie));
    insertLog_Tmp(QStringLiteral("entrou para imprimir nfce"));
    if (marcado(QStringLiteral("chk_band_cartao_PDV")) && !AutorizacoesCartao[0].isEmpty())
        MensagemRodape += kCrLf + QStringLiteral("Autorizacao do Cartao: ") + AutorizacoesCartao[0] + QStringLiteral("    / ") + AutorizacoesCartao[1];
    imprimeNfce(TextoTrocoAmigo + MensagemRodape, pagamentos, copia);
    // The receipt copy of a fiscal printer is not asked again this session.
    CupomAdcCopia = false;
    CupomAberto = false;
    return true;
}

void TfrmFrenteBD::imprimeNfce(const QString& texto, const QStringList& pagamentos, bool copia)
{
    if (frmPrintNFC_E)
        frmPrintNFC_E->Imprimir_a_NFC_E(texto, PortaImpressora, LibFiscal ? LibFiscal->MarcaNFCe : QString(), QStringLiteral("Via consumidor"),
                                        {}, TotalVenda, pagamentos, copia, true, 1, config(QStringLiteral("edtImagemA4")),
                                        config(QStringLiteral("edtLogo")), config(QStringLiteral("edtLogoAdicional")));
    insertLog_Tmp(QStringLiteral("saiu da impressao nfce - ok"));
}

void TfrmFrenteBD::imprimeDocumentosPosVenda()
{
    const int modelo = LibFiscal ? LibFiscal->Modelo : 0;
    // A document that fails is told and the counter still gets ready for the next sale.
    try {
        bool impresso = true;
        if (ehUmDosModelos(modelo, {ModeloImpressora::CupomGrafico, ModeloImpressora::CupomGraficoExpedicao}))
            impresso = ImprimeCupomGrafico(m_ctx, modelo, true, CupomGravado.toInt(), CaixaGravado, DataGravada, edtCod->text().toInt(),
                                           LibFiscal ? LibFiscal->arquivoImpressao : QString());
        if (VendaAPrazo && marcado(QStringLiteral("chkPrintCarne")) && ConfirmaSimNao(QStringLiteral("Imprimir carnê?")))
            PrintCarne(TituloGravado, ClienteTitulo);
        if (VendaAPrazo && marcado(QStringLiteral("chkBoletocupomprazo")) && ConfirmaSimNao(QStringLiteral("Imprimir Boleto bancário?")))
            ImprimeBoletoDaVenda(TituloGravado, ClienteTitulo);
        if (VendaAPrazo && marcado(QStringLiteral("chkImprimirNotaProm")))
            impresso = ImprimeNotaPromissoria(CupomGravado, CaixaGravado, DataGravada) && impresso;
        if (VendaAPrazo && marcado(QStringLiteral("chkImprimirDupliMer")))
            impresso = ImprimeDuplicataMercantil(CupomGravado, CaixaGravado, ClienteTitulo) && impresso;
        if (!impresso) vk::ui::ShowMessage(QStringLiteral("Erro de impressão."));
    } catch (const std::exception&) {
        vk::ui::ShowMessage(QStringLiteral("Erro de impressão."));
    }
}

bool TfrmFrenteBD::ExecutaGravaVenda(QString& cupom, bool denovoComF9)
{
    insertLog_Tmp(QStringLiteral("Entrou gravar venda: ") + cupom);
    const QString erro = armazenaVenda([&](QString& gravado) { return GravaVenda(cupom, gravado); }, cupom,
                                       [this] { return daCommit_Abre_Fecha_Arquivo(); });
    if (!erro.isEmpty()) {
        insertLog_Tmp(QStringLiteral("falhou a gravacao da venda: ") + erro);
        const QString prefixo = QStringLiteral("A venda não foi gravada");
        MensagemAtencao((erro.startsWith(prefixo) ? erro : prefixo + QStringLiteral(": ") + erro) +
                        (denovoComF9 ? QStringLiteral("\r\nConfira e tecle F9 para gravar novamente.") : QString()));
        return false;
    }
    return true;
}

QString TfrmFrenteBD::armazenaVenda(const std::function<bool(QString&)>& grava, QString& cupom,
                                    const std::function<bool()>& confirma)
{
    // One operation: the sale with its package write-off (storing's) and the customer registered
    // at the counter are kept together in the three databases, or nothing is.
    m_operacaoVenda = std::make_unique<Operacao>(m_ctx);
    QString erro;
    try {
        QString gravado;
        if (!grava(gravado)) {
            erro = m_erroGravacao;
        } else {
            cupom = gravado;
            insertLog_Tmp(QStringLiteral("ja passou o gravar venda e saiu da funcao GravaVenda(nroCupomAux);: ") + cupom);
            const vk::frente::VendaFechada& v = m_vendaGravada;
            if (m_ctx.funcoesEmUso() && m_ctx.funcoesEmUso()->Fazer_auto_inclusao_cliente(m_operacaoVenda->receber(), v.CpfCliente, v.NomeCliente,
                                                                                         v.EnderecoCliente, v.CidadeCliente, v.Obs1, v.Obs2))
                ReceberPendente = true;
            if (!confirma()) erro = m_operacaoVenda->erro();
        }
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    if (!m_operacaoVenda->encerrada()) m_operacaoVenda->desfaz();
    m_operacaoVenda.reset();
    if (!erro.isEmpty()) ReceberPendente = false;
    return erro;
}

QList<int> TfrmFrenteBD::pacotesDaVenda() const
{
    QList<int> pacotes;
    if (VariosPacotes > 0) {
        for (const QString& p : PacotesCarregados.split(QLatin1Char('^'), Qt::SkipEmptyParts))
            if (p.trimmed().toInt() > 0) pacotes << p.trimmed().toInt();
    } else if (NroPacoteCarregado > 0) {
        pacotes << NroPacoteCarregado;
    }
    return pacotes;
}

bool TfrmFrenteBD::GravaVenda(const QString& cupom, QString& cupomGravado)
{
    ReceberPendente = false;
    vk::frente::VendaFechada venda = montaVendaFechada();
    venda.NumeroCupom = cupom;
    return gravaVendaFechada(venda, cupomGravado);
}

bool TfrmFrenteBD::gravaVendaFechada(vk::frente::VendaFechada& venda, QString& cupomGravado)
{
    vk::frente::GanchosGravacao ganchos;
    ganchos.marca = [this](const QString& m) { sayStatus2(m); };
    ganchos.logTemporario = [this](const QString& l) { insertLog_Tmp(l); };
    m_erroGravacao.clear();
    const vk::frente::VendaGravada g = vk::frente::GravaVenda(m_ctx, *m_ctx.funcoesEmUso(), venda, ganchos);
    if (!g) {
        m_erroGravacao = g.motivo();
        return false;
    }
    CreditoUsar = venda.CreditoUsar;
    ModoReimpressao = false;
    if (g.ReceberPendente) ReceberPendente = true;
    cupomGravado = g.NumeroCupom;
    CupomGravado = g.NumeroCupom;
    CaixaGravado = g.NroCaixa;
    DataGravada = g.DataVenda;
    TituloGravado = g.NumeroTitulo;
    ClienteTitulo = g.ClienteTitulo;
    m_mensagemCredito = g.MensagemCredito;
    m_vendaGravada = venda;
    return true;
}

bool TfrmFrenteBD::daCommit_Abre_Fecha_Arquivo()
{
    insertLog_Tmp(QStringLiteral("enrou daCommit_Abre_Fecha_Arquivo;"));
    if (!m_operacaoVenda || !m_operacaoVenda->commit()) return false;
    insertLog_Tmp(QStringLiteral("Ok dtmAplicativo.dtmCommit(nil);"));
    if (ReceberPendente) insertLog_Tmp(QStringLiteral("Ok dtmReceber.dtmReceberCommit(nil);"));
    registraNoLog(QStringLiteral("VENDA_GRAVADA"), CupomGravado);
    PanelFec->hide();
    if (edtVend) {
        const int i = edtVendedor->findData(codigoVendedorFechamento());
        if (i >= 0) edtVendedor->setCurrentIndex(i);
    }
    IntegradorVenda = SegundosDoDia();
    ReceberPendente = false;
    edtMercadorias->setFocus();
    if (!m_mensagemCredito.isEmpty()) vk::ui::ShowMessage(m_mensagemCredito);
    m_mensagemCredito.clear();
    return true;
}

QString TfrmFrenteBD::tituloTrocoAmigo() const
{
    const QString t = config(QStringLiteral("edtTituloTroco"));
    return t.isEmpty() ? QStringLiteral("Troco amigo") : t;
}

int TfrmFrenteBD::codigoVendedorFechamento() const
{
    const QComboBox* v = edtVend && edtVend->currentIndex() >= 0 ? edtVend : edtVendedor;
    return v->currentData().toInt();
}

vk::frente::VendaFechada TfrmFrenteBD::montaVendaFechada()
{
    vk::frente::VendaFechada v;
    v.NumeroCupom = QString::number(valorDe(edtNCupom).toInt64());
    v.DataDigitada = QDate::fromString(edtDataDig->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (LibFiscal) {
        LibFiscal->Fiscal_StatusECF(3, v.DataImpressora);
        LibFiscal->Fiscal_StatusECF(5, v.CaixaImpressora);
        v.DataImpressora = v.DataImpressora.trimmed();
        v.CaixaImpressora = v.CaixaImpressora.trimmed();
        v.ModeloImpressora = LibFiscal->ModeloCorrente;
        v.EmiteFiscal = LibFiscal->EmiteFiscal;
    }
    v.NumeroNfce = NumeroNfce;
    v.SerieNfce = SerieNfce;
    // The amounts as the panel shows them are the sale's.
    vk::frente::PagamentoVenda& pagamento = m_venda.pagamento();
    pagamento.acrescimo = valorDe(edtVlrAc);
    pagamento.frete = valorDe(edtFrete);
    pagamento.desconto = valorDe(edtVlrDes);
    pagamento.pago1 = valorDe(edtVlrPago1);
    pagamento.pago2 = valorDe(edtVlrPago2);
    // The amounts, the forms, the customer, the instalments and the items are the sale's.
    m_venda.preencheVendaFechada(v);
    v.ValorTrocoAmigo = ValorTrocoAmigo;
    v.TituloTroco = tituloTrocoAmigo();
    v.Entrada = valorDe(edtEntrada);
    v.CodVendedor = codigoVendedorFechamento();
    v.NomeVendedor = edtVendedor->currentText();
    v.Obs1 = edtObs1->text();
    v.Obs2 = edtObs2->text();
    v.Placa = edtPlaca->text();
    v.PlacaVisivel = edtPlaca->isVisible();
    v.TipoDocumento = TipoDocumento;
    v.NroComanda = NroComanda;
    v.TabelaPreco = lblpreco->text().left(1);
    v.SegundoCaixa = SegundoCaixa;
    v.PendenteEntrega = chkPendenteEntrega->isChecked();
    v.BaixarEstoqueVisivel = !chkBaixarEstoque->isHidden();
    v.BaixarEstoque = chkBaixarEstoque->isChecked();
    v.ReceberCartao = RecebimentoContasTef;
    v.NroPacoteCarregado = NroPacoteCarregado;
    v.Pacotes = pacotesDaVenda();
    v.OrigemPacote = TipoVenda;
    v.UsuarioLogado = m_ctx.gerencia ? m_ctx.gerencia->Usuario : QString();
    v.chkVlrFlex = marcado(QStringLiteral("chkVlrFlex"));
    v.chkLoteCompra = marcado(QStringLiteral("chkLoteCompra"));
    v.chkParcelas = marcado(QStringLiteral("chkParcelas"));
    v.chkPendente = marcado(QStringLiteral("chkPendente"));
    v.chkSegunda_forma_pag = marcado(QStringLiteral("chkSegunda_forma_pag"));
    v.chkPermiteDigCupom = config(QStringLiteral("chkPermiteDigCupom")).left(1);
    if (v.chkPermiteDigCupom.isEmpty()) v.chkPermiteDigCupom = QStringLiteral("0");
    v.chkLancaChqPre = marcado(QStringLiteral("chkLancaChqPre"));
    v.chkLib_Lanc_Cx_Geral = marcado(QStringLiteral("chkLib_Lanc_Cx_Geral"));
    v.chkLancaCx_V_Prazo = marcado(QStringLiteral("chkLancaCx_V_Prazo"));
    v.Pc_Venda_Prazo = config(QStringLiteral("Pc_Venda_Prazo"));
    v.ControleC = estacao(QStringLiteral("CONTROLE_C")).toInt();
    v.CasasVenda = m_ctx.aplicativo ? m_ctx.aplicativo->CasasDecimaisVenda : 2;
    if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->Nome_forma_Cx_outros(v.NomeFormaOutros);
    v.ValorTitulo = valorDe(edtValorTit);
    v.Vezes = valorDe(edtVezes);
    v.Periodo = valorDe(edtPeriodo).toInt64();
    v.TaxaJD = valorDe(edtTaxaJD);
    v.PlanoContas = edtPlanoContas->text();
    v.ContaDinheiro = pc_Rec_Din->currentData().toInt();
    v.Cheques = chequesDaVenda();
    v.ModoReimpressao = ModoReimpressao;
    v.TitulosSemBaixa = TitulosSemBaixa;
    return v;
}

// What the NFC-e takes of the payment panel and of the card slots the card steps fill.
TfrmFrenteBD::ValoresPainelNfce TfrmFrenteBD::valoresPainelNfce() const
{
    ValoresPainelNfce v;
    v.acrescimo = valorDe(edtVlrAc);
    v.desconto = valorDe(edtVlrDes);
    v.frete = valorDe(edtFrete);
    v.subtotal = Subtotal;
    v.valor1 = valorDe(edtVlrPago1);
    v.valor2 = valorDe(edtVlrPago2);
    return v;
}

void TfrmFrenteBD::cartaoNfce(int slot, QString& cnpj, QString& bandeira, QString& autorizacao) const
{
    const int i = qBound(0, slot, 2);
    cnpj = CnpjCredenciadoras[i].isEmpty() ? QStringLiteral("0") : CnpjCredenciadoras[i];
    bandeira = BandeirasCartao[i].isEmpty() ? QStringLiteral("0") : BandeirasCartao[i];
    autorizacao = AutorizacoesCartao[i];
}
