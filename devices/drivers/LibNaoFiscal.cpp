/*
 * Prints non-fiscal receipts as plain text lines written to a port. InitComm loads the layout
 * settings and the port, SayCabecalho starts a receipt, each item continues it, and FechaDireto or
 * a cancellation ends it. Everything written passes through escreve, which warns at the first
 * failure and records it in m_falhou; printing operations clear that flag when they begin and
 * derive their result from it. ArquivoAberto tells whether a receipt is in progress, and several
 * methods choose what to do by it. The narrow layout is 42 columns wide for amounts and the wide
 * one 46.
 */
#include "devices/drivers/LibNaoFiscal.h"

#include "devices/drivers/TextoCupom.h"
#include "devices/drivers/frmPrint.h"
#include "devices/frontend/Espera.h"
#include "devices/frontend/LibFiscal.h"

#include <base/frmfuncvkq.h>
#include <data/ImpressorasPorComputador.h>

#include <QDate>
#include <QTime>

using namespace vk::dispositivos;

namespace {
QString esq(const QString& t, int n) { return AjustaLargura(t, n, true); }
QString dir(const QString& t, int n) { return AjustaLargura(t, n, false); }
QString v2(const vk::Decimal& v) { return textoValor(v, 2); }

// The message lines cut at each CR (the LF after it skipped), each at most 42 characters.
QStringList linhasDaMensagem(const QString& texto)
{
    QStringList linhas;
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    // Splitting an empty text would yield one empty line, so it is answered with none. Blank lines
    // inside a message are kept: "A\r\n\r\nB" gives "A", "" and "B".
    if (t.isEmpty()) return linhas;
    for (const QString& l : t.split(QLatin1Char('\r'))) linhas << l.left(42);
    return linhas;
}
} // namespace

TLibNaoFiscal::TLibNaoFiscal(TLibFiscal& front) : m_front(front) {}

void TLibNaoFiscal::escreve(const QByteArray& bytes)
{
    QString erro;
    if (!ArquivoAberto) erro = QStringLiteral("Não foi possível abrir a porta ") + Porta;
    else if (m_saida.write(bytes, &erro)) return;
    // One warning per operation: if the port fails, the remaining lines of the receipt fail
    // silently instead of raising a message each.
    if (!m_falhou) m_front.avisa(erro);
    m_falhou = true;
}

void TLibNaoFiscal::linha(const QString& texto)
{
    escreve(bytesImpressora(texto + QStringLiteral("\r\n")));
}

bool TLibNaoFiscal::AbreTxt(bool novo)
{
    // An output already open is left as it is, even when a new one is asked for. A caller that
    // wants a fresh start must call FechaTxt first, as SayCabecalho does.
    if (ArquivoAberto) return true;
    QString erro;
    if (!m_saida.open(Porta, !novo, &erro)) {
        if (!m_falhou) m_front.avisa(erro);
        m_falhou = true;
        return false;
    }
    ArquivoAberto = true;
    return true;
}

void TLibNaoFiscal::FechaTxt()
{
    m_saida.close();
    ArquivoAberto = false;
}

// Each part reaches the device when the output closes; the next part continues it.
void TLibNaoFiscal::reabre()
{
    FechaTxt();
    AbreTxt(false);
}

int TLibNaoFiscal::InitComm(const QString& porta, const QString&)
{
    const Contexto& ctx = m_front.contexto();
    // The leading zero makes an empty setting read as 0, and "5" still reads as 5 because the
    // conversion is decimal. Empty, zero or non-numeric settings all end as 7 lines.
    LinhasEjecao = (QStringLiteral("0") + ajuste(ctx, QStringLiteral("Linha_Eject_CNF")).trimmed()).toInt();
    if (LinhasEjecao < 1) LinhasEjecao = 7;
    OcultaCabecalho = ajusteMarcado(ctx, QStringLiteral("chkOcultarcab"));
    LayoutMP2500 = ajusteMarcado(ctx, QStringLiteral("chk_compac_mp2500"));
    DataHoraDigitada = ajusteMarcado(ctx, QStringLiteral("chkPermiteDigCupom"));
    Porta = porta;
    m_falhou = false;
    if (AbreTxt(true)) {
        // The layout's command goes first and the configured one second, so where the two conflict
        // the configured one is the last the printer receives. LayoutMP2500 must be loaded before
        // this point.
        escreve(TfrmPrint::Compactacao(LayoutMP2500 ? 6 : 3));
        escreve(vk::config::comandoCompactacao(ajuste(ctx, QStringLiteral("edtCompactaNF"))));
    }
    FechaTxt();
    return m_falhou ? 0 : 1;
}

void TLibNaoFiscal::EndComm(const QString&)
{
    FechaTxt();
}

int TLibNaoFiscal::SayCabecalho(const CabecalhoCupom& c)
{
    m_falhou = false;
    // Closes whatever a previous receipt left open; otherwise AbreTxt would continue it.
    FechaTxt();
    AbreTxt(true);
    // A number given by the caller is used; 0 asks for the next one. StatusECF later answers from
    // this field.
    NumeroCupom = c.numero != 0 ? c.numero : proximoCupom(m_front.contexto());
    NumeroItem = 0;
    const int w = largura();
    const QString regua(w, QLatin1Char('-'));
    QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") +
                   QTime::currentTime().toString(QStringLiteral("HH:mm"));
    if (!DataHoraDigitada) data += QStringLiteral("  Nro:") + QString::number(NumeroCupom);
    linha(regua);
    if (!OcultaCabecalho) {
        for (const QString& l : linhasEmpresa(DadosEmpresa::atual(m_front.contexto()), w)) linha(l);
    }
    linha(CentralizaTexto(1, w, data));
    linha(regua);
    linha(dir(QStringLiteral("Item"), 4) + dir(QStringLiteral("  Codigo"), 12) + esq(QStringLiteral("  Descricao"), 14));
    linha(LayoutMP2500 ? QStringLiteral("Quantidade  Unitario    ST       Sub-Total")
                       : QStringLiteral("Quantidade  Unitario    ST           Sub-Total"));
    linha(regua);
    // The heading is delivered by closing, then the output is opened again in continuation. It
    // stays open between calls, which is how RelatorioECF knows there is a receipt to cancel.
    FechaTxt();
    EsperaImpressora(500);
    AbreTxt(false);
    return m_falhou ? 0 : 1;
}

int TLibNaoFiscal::SaleItem(const ItemVenda& i)
{
    m_falhou = false;
    // The price arrives without a decimal point: "1250" is 12.50, or 1.250 when tresDecimais is
    // set. The quantity is taken at face value, so 3 of them come to 37.50 or 3.75.
    const vk::Decimal preco = valorDoTexto(i.preco).divide(vk::Decimal::fromUnits(i.tresDecimais ? 1000 : 100, 0),
                                                            i.tresDecimais ? 3 : 2);
    const vk::Decimal q = valorDoTexto(i.quantidade);
    const vk::Decimal subTotal = ArredondaCasas(2, q * preco);
    ++NumeroItem;
    const bool estreito = LayoutMP2500;
    linha(PreencheZeros(NumeroItem, 3) + QLatin1Char(' ') + esq(i.codigo, 13) + QLatin1Char(' ') +
          esq(i.descricao, estreito ? 22 : 30));
    if (!i.complemento.trimmed().isEmpty()) linha(Espacos(estreito ? 12 : 18) + esq(i.complemento, 30));
    // The widths add up to 10 + 10 + 6 + 20 = 46 columns, or 42 with the narrow 16, matching the
    // titles printed by SayCabecalho. Change both together.
    linha(dir(textoQuantidade(q) + QStringLiteral(" x "), 10) + dir(textoValor(preco, i.tresDecimais ? 3 : 2), 10) +
          dir(QLatin1Char('T') + i.aliquota, 6) + dir(v2(subTotal), estreito ? 16 : 20));
    reabre();
    return resultado();
}

// The item already printed stays on the paper and a line below it records the cancellation.
// NumeroItem is not reduced, so later items keep counting upwards.
int TLibNaoFiscal::CancelaItem(const QString& item, const QString& texto)
{
    m_falhou = false;
    linha(item + QStringLiteral(" Cancelado ") + texto);
    reabre();
    return resultado();
}

int TLibNaoFiscal::RelatorioECF(const QString&, const QString& tipo)
{
    m_falhou = false;
    // Only a cancellation with a receipt in progress prints; other requests return 0 without
    // writing. Closing the output at the end makes a repeated cancellation do nothing.
    if (tipo != QLatin1String("4") || !ArquivoAberto) return 0;
    linha(QStringLiteral("     Cupom Cancelado"));
    linha(QString(42, QLatin1Char('-')));
    AvancaLinha(5);
    FechaTxt();
    return resultado();
}

int TLibNaoFiscal::AvancaLinha(int linhas)
{
    // Failures here show in m_falhou, not in the returned 0. A count of zero or less writes
    // nothing.
    for (int i = 0; i < linhas; ++i) linha(Espacos(40));
    return 0;
}

void TLibNaoFiscal::gaveta()
{
    if (Gaveta == QLatin1String("Epson_TM_T81")) {
        // The length is given because the sequence contains a zero byte, at which QByteArray would
        // otherwise stop.
        escreve(QByteArray("\x1bp\x00\x19\xfa\r\n", 7));
    } else if (Gaveta == QLatin1String("DIEBOLD")) {
        // The literal is split because a hexadecimal escape takes every hex digit after it:
        // joined, the "0" would become part of the escape.
        escreve(QByteArray("\x1b&0\x0c" "0\r\n", 7));
    } else if (modeloDoCodigo(Modelo) == ModeloImpressora::TextoPorta) {
        escreve(QByteArray("\x1bv\xf0\r\n\x1bv\x8c\r\n"));
    } else {
        escreve(QByteArray("\x1bp\r\n"));
    }
}

int TLibNaoFiscal::OpenCash()
{
    m_falhou = false;
    // During a sale the drawer command joins the open output, which stays open for the next item.
    // Outside one, the output is opened just for the command and closed again.
    const bool estavaAberto = ArquivoAberto;
    if (!estavaAberto) AbreTxt(false);
    gaveta();
    if (!estavaAberto) FechaTxt();
    return resultado();
}

// For use inside a receipt: it neither opens the output nor clears m_falhou, so a line that failed
// earlier in FechaDireto still counts in the result.
int TLibNaoFiscal::OpenCash2()
{
    if (ArquivoAberto) gaveta();
    return resultado();
}

int TLibNaoFiscal::FechaDireto(const FechamentoCupom& f)
{
    m_falhou = false;
    if (!ArquivoAberto) AbreTxt(false);
    const vk::Decimal zero;
    const vk::Decimal pago = valorDoTexto(f.pago);
    const vk::Decimal total = valorDoTexto(f.total);
    const vk::Decimal acrescimo = valorDoTexto(f.acrescimo);
    const vk::Decimal desconto = valorDoTexto(f.desconto);
    // Change exists only when more than the total was paid: 50.00 for 37.50 gives 12.50.
    const vk::Decimal troco = total < pago ? pago - total : zero;
    const vk::Decimal segundo = vk::Decimal::fromDouble(f.segundoValor);
    const vk::Decimal credito = vk::Decimal::fromDouble(f.credito);
    const bool ehAcrescimo = acrescimo > zero;
    const bool estreito = LayoutMP2500;
    const QString regua(estreito ? 40 : 46, QLatin1Char('-'));

    linha(regua);
    OpenCash2();
    // The total already includes the adjustment, so the subtotal is worked back from it: 95.00
    // after a discount of 5.00 prints 100.00, and 110.00 with a surcharge of 10.00 prints 100.00
    // too. If both are given, the surcharge is the one shown.
    if ((ehAcrescimo ? acrescimo : desconto) > zero) {
        if (ehAcrescimo) {
            linha(QStringLiteral(" SUB TOTAL: ") + dir(v2(total - acrescimo), 34));
            linha(QStringLiteral(" ACRESCIMO: ") + dir(f.acrescimo, 34));
        } else {
            linha(QStringLiteral(" SUB TOTAL: ") + dir(v2(total + desconto), 34));
            linha(QStringLiteral("  DESCONTO: ") + dir(f.desconto, 34));
        }
    }
    linha(QStringLiteral("     TOTAL: ") + dir(v2(total), estreito ? 30 : 34));
    // The amount paid covers both forms, so the first gets the remainder: 100.00 paid with 30.00
    // in the second form prints 70.00 and 30.00.
    if (segundo > zero) {
        linha(QStringLiteral("VALOR PAGO:") + esq(f.forma, 14) + dir(v2(pago - segundo), 17));
        linha(Espacos(11) + esq(f.segundaForma, 14) + dir(v2(segundo), 17));
    } else if (f.forma.toUpper() == QLatin1String("VENDA A PRAZO")) {
        linha(QStringLiteral("VENDA A PRAZO:") + dir(v2(pago), estreito ? 28 : 32));
    } else {
        linha(QStringLiteral("VALOR PAGO:") + esq(f.forma, 14) + dir(v2(pago), estreito ? 17 : 21));
    }
    if (troco > zero) linha(QStringLiteral("     TROCO: ") + dir(v2(troco), estreito ? 30 : 34));
    if (estreito && credito > zero) linha(QStringLiteral("Credito utilizado: ") + dir(QStringLiteral("(-) ") + v2(credito), 23));
    texto(f.mensagem);
    linha(QStringLiteral("Documento sem Valor Fiscal"));
    linha(regua);
    return corta();
}

// A text of the receipt: in the narrow layout cut into lines of at most 42 characters, in the
// wide one written as it is.
void TLibNaoFiscal::texto(const QString& t)
{
    // An empty text still takes up a blank line in the wide layout, while the narrow one prints
    // nothing for it.
    if (!LayoutMP2500) {
        linha(t);
        return;
    }
    for (const QString& l : linhasDaMensagem(t)) linha(l);
}

// The end of a receipt: the blank lines to tear it off, the cut, and the output closed.
int TLibNaoFiscal::corta()
{
    AvancaLinha(LinhasEjecao);
    // The cut must follow the blank lines, which move the last text past it, and precede the
    // closing that delivers it.
    escreve(QByteArray("\x1bm"));
    FechaTxt();
    EsperaImpressora(500);
    return resultado();
}

void TLibNaoFiscal::StatusECF(int tipo, QString& saida)
{
    statusTexto(tipo, saida, NumeroCupom, Espacos(14), QStringLiteral("ddMMyy"));
}

// Prints a complete receipt of its own, with a fresh number that replaces NumeroCupom. The company
// lines appear even when OcultaCabecalho hides them on sales, and the one amount received serves
// as both purchase and payment.
int TLibNaoFiscal::CupomVinculado(const QString&, const QString& valor, const QString&, const QString& texto)
{
    m_falhou = false;
    FechaTxt();
    AbreTxt(true);
    NumeroCupom = proximoCupom(m_front.contexto());
    NumeroItem = 0;
    const int w = largura();
    const bool estreito = LayoutMP2500;
    const QString quantia = dir(textoValor(valorDoTexto(valor), 2, true), 18);
    linha(QString(w, QLatin1Char('-')));
    for (const QString& l : linhasEmpresa(DadosEmpresa::atual(m_front.contexto()), w)) linha(l);
    linha(CentralizaTexto(1, w, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + Espacos(11) +
                                    QStringLiteral("Nro: ") + QString::number(NumeroCupom)));
    linha(QStringLiteral(" "));
    // The linked sale is the receipt numbered just before.
    linha(CentralizaTexto(1, w, QStringLiteral("COO do Documento Vinculado :") + dir(QString::number(NumeroCupom - 1), 18)));
    linha(CentralizaTexto(1, w, QStringLiteral("Valor da compra            :") + quantia));
    linha(CentralizaTexto(1, w, QStringLiteral("Valor do Pagamento         :") + quantia));
    const QString regua(estreito ? 40 : 46, QLatin1Char('-'));
    linha(regua);
    // The parameter hides the method of the same name, hence the explicit this.
    this->texto(texto);
    linha(regua);
    return corta();
}
