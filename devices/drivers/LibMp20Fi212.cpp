/*
 * Turns sale calls into work for two fiscal printers by two routes: text commands built here field
 * by field, and typed calls into a manufacturer library. On the first route commands go through
 * EnviaComando, which has the status read and reported when one is refused; the open-coupon check
 * sends its own frame because it needs the status bits themselves. On the second route the results
 * of sales, closings and reports pass through guarda into a state shared by the driver's
 * instances, and Analisa_iRetorno judges them. In the first class, opening the port or a coupon
 * answers 1 for success, while the other commands answer 0.
 */
#include "devices/drivers/LibMp20Fi212.h"

#include "devices/drivers/BibliotecaFabricante.h"
#include "devices/frontend/Espera.h"
#include "devices/frontend/LibFiscal.h"

#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <platform/db/Decimal.h>

#include <cmath>

using namespace vk::dispositivos;

namespace {

// Decimal text ("12.50" or "12,50") to cents, truncated, zero-filled to 14 digits.
QString centavos14(const QString& valor)
{
    QString t = valor.trimmed();
    // Text that does not parse counts as zero. "12,509" becomes 12.509, then 1250.9 cents, and
    // leaves as 00000000001250.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Exact: a double of 0.29 times 100 is 28.999...
    const vk::Decimal v = vk::Decimal::fromString(t).value_or(vk::Decimal());
    return PreencheZeros((v * vk::Decimal(100)).toInt64(vk::Rounding::TowardZero), 14);
}

// FechaDireto compares this as text with the result of centavos14 to recognise "no adjustment", so
// both must keep the same width.
const QString kZeros14 = QStringLiteral("00000000000000");

} // namespace

// ---------------------------------------------------------------- MP-20 FI II

TLibMp20Fi212::TLibMp20Fi212(TLibFiscal& front)
    : m_front(front)
{
}

// Answers 1 when the port opened and 0 otherwise, the reverse of EnviaComando.
int TLibMp20Fi212::InitComm(const QString& porta, const QString&)
{
    auto& lib = mp20fi32();
    if (!lib.carregada()) {
        m_front.avisa(lib.erro());
        return 0;
    }
    return lib.IniPortaStr(latin(porta.toUpper()).constData()) == 1 ? 1 : 0;
}

void TLibMp20Fi212::EndComm(const QString&)
{
    if (mp20fi32().carregada()) mp20fi32().FechaPorta();
}

int TLibMp20Fi212::EnviaComando(const QString& comando)
{
    auto& lib = mp20fi32();
    if (!lib.carregada()) {
        m_front.avisa(lib.erro());
        return 1;
    }
    const QByteArray quadro = QByteArray("\x1b|") + latin(comando) + QByteArray("|\x1b");
    // Any result but 0 is a refusal. The status is read at once, while it still describes this
    // command, and the caller gets just the 1.
    if (lib.FormataTX(quadro.constData()) != 0) {
        LeStatus();
        return 1;
    }
    return 0;
}

void TLibMp20Fi212::LeStatus()
{
    auto& lib = mp20fi32();
    if (!lib.carregada()) return;
    int ack = 0, st0 = 0, st1 = 0, st2 = 0;
    // A 1 here means the status itself could not be fetched, so the bits are not examined: they
    // would say nothing about the printer.
    if (lib.Status_Mp20FI(&ack, &st0, &st1, &st2) == 1) {
        m_front.avisa(QStringLiteral("Erro de Comunicacao com Impressora Fiscal"));
        return;
    }
    // The position in each table is the bit number, so entries cannot be reordered or dropped. Bit
    // 6 of the first byte has no message and is held by a null, which the loop below must test
    // before building the text.
    static const char* const bits1[8] = {"Número de Parâmetro(s) Inválido", "Cupom Aberto", "Comando Inexistente",
                                         "Comando não Iniciado com ESC", "Impressora em Erro", "Erro no Relógio", nullptr,
                                         "Fim de Papel"};
    static const char* const bits2[8] = {"Comando Não Executado", "CNPJ/IE do Proprietário Não Programado",
                                         "Cancelamento Não Permitido", "Capacidade de Alíquotas Lotada",
                                         "Alíquota não Programada", "Erro na Memória Ram", "Memória Fiscal Lotada",
                                         "Tipo de Parâmetro de Comando Inválido"};
    // From the highest bit down: a first byte of 0x82 warns "Fim de Papel" (bit 7) and then "Cupom
    // Aberto" (bit 1).
    for (int bit = 7; bit >= 0; --bit)
        if ((st1 >> bit) & 1 && bits1[bit]) m_front.avisa(QString::fromUtf8(bits1[bit]));
    for (int bit = 7; bit >= 0; --bit)
        if ((st2 >> bit) & 1) m_front.avisa(QString::fromUtf8(bits2[bit]));
}

// Sends the status request and reads the answer from bit 1 of the first status byte, the one
// LeStatus words as "Cupom Aberto". False also covers a library that is not loaded and a failed
// communication, so it does not prove that the coupon is closed.
bool TLibMp20Fi212::CupomAberto()
{
    auto& lib = mp20fi32();
    if (!lib.carregada()) return false;
    const QByteArray quadro("\x1b|19|\x1b");
    lib.FormataTX(quadro.constData());
    int ack = 0, st0 = 0, st1 = 0, st2 = 0;
    if (lib.Status_Mp20FI(&ack, &st0, &st1, &st2) == 1) {
        m_front.avisa(QStringLiteral("Erro de Comunicacao com Impressora Fiscal"));
        return false;
    }
    return (st1 & 2) != 0;
}

int TLibMp20Fi212::CancelaItem(const QString& item, const QString&)
{
    // The item number goes as four digits: "7" gives "31|0007". Text that is not a number converts
    // to 0.
    return EnviaComando(QStringLiteral("31|") + PreencheZeros(item.trimmed().toLongLong(), 4));
}

int TLibMp20Fi212::HorarioVerao(bool)
{
    return EnviaComando(QStringLiteral("18"));
}

int TLibMp20Fi212::RelatorioECF(const QString& operador, const QString& tipo)
{
    if (tipo == QLatin1String("0")) return EnviaComando(QStringLiteral("06"));
    if (tipo == QLatin1String("1")) return EnviaComando(QStringLiteral("05"));
    if (tipo == QLatin1String("3")) return EnviaComando(QStringLiteral("14"));
    if (tipo == QLatin1String("4")) {
        // The open coupon is paid with exactly its subtotal, closed, and then cancelled.
        QString subtotal;
        // Type 2 fills subtotal with up to 14 characters in cents, the unit the next steps rely
        // on.
        StatusECF(2, subtotal);
        FechamentoCupom f;
        // Cents back to decimal text, since FechaDireto expects that form: "00000000001250"
        // becomes 1250, then "12.50", which centavos14 turns into the same 14 digits again.
        f.pago = QString::number(SoNumeros(subtotal).toLongLong() / 100.0, 'f', 2);
        f.mensagem = QStringLiteral("CANCELAMENTO   DE   CUPOM   FISCAL#");
        f.operador = operador;
        f.acrescimo = kZeros14;
        f.desconto = kZeros14;
        // The result of the closing is not kept; the caller learns only whether the cancellation
        // that follows was accepted. The closing also sends the drawer command.
        FechaDireto(f);
        return RelatorioECF(operador, QStringLiteral("3"));
    }
    return 1; // a report this printer has not is not made
}

int TLibMp20Fi212::SayCabecalho(const CabecalhoCupom&)
{
    // A coupon left open by an earlier sale is cancelled before the new one is started.
    if (CupomAberto()) CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
    // EnviaComando's 0 is turned into 1 here, because this method reports success as 1.
    return EnviaComando(QStringLiteral("00")) == 0 ? 1 : 0;
}

int TLibMp20Fi212::SaleItem(const ItemVenda& i)
{
    // The choice between commands 56 and 09 tells the printer how many decimals the price has. The
    // fields are joined as they arrive, in this order, so the caller must already have put
    // quantity, price and rate in the form the printer expects.
    const QString comando = (i.tresDecimais ? QStringLiteral("56|") : QStringLiteral("09|")) + i.codigo + QLatin1Char('|')
        + i.descricao + QLatin1Char('|') + i.aliquota + QLatin1Char('|') + i.quantidade + QLatin1Char('|') + i.preco
        + QStringLiteral("|0000");
    return EnviaComando(comando);
}

int TLibMp20Fi212::FechaDireto(const FechamentoCupom& f)
{
    const QString pago = centavos14(f.pago), acrescimo = centavos14(f.acrescimo), desconto = centavos14(f.desconto);
    QString comando = QStringLiteral("10|xxxx|") + pago;
    // Just one adjustment is sent, and a surcharge wins over a discount. With neither, a surcharge
    // of zero fills the place, so the command always has the same number of fields. Paid "50,00"
    // with discount "2,50" gives "10|xxxx|00000000005000|d|00000000000250|" and the message.
    if (acrescimo != kZeros14) comando += QStringLiteral("|a|") + acrescimo;
    else if (desconto != kZeros14) comando += QStringLiteral("|d|") + desconto;
    else comando += QStringLiteral("|a|") + kZeros14;
    comando += QLatin1Char('|') + (f.mensagem.isEmpty() ? QString(45, QLatin1Char('-')) : f.mensagem);
    // The drawer command goes out before the closing, and its result does not affect the one
    // returned.
    OpenCash();
    return EnviaComando(comando);
}

void TLibMp20Fi212::StatusECF(int tipo, QString& saida)
{
    if (tipo == 6) {
        // Read from the printer: an open coupon is "ABERTO".
        saida = CupomAberto() ? QStringLiteral("ABERTO") : QStringLiteral("FECHADO");
        return;
    }
    QString comando;
    int tamanho = 0;
    // Each query pairs its command with the length of the answer to keep. An unknown type returns
    // with saida untouched.
    switch (tipo) {
    case 1: comando = QStringLiteral("30"); tamanho = 6; break;
    case 2: comando = QStringLiteral("29"); tamanho = 14; break;
    case 3: comando = QStringLiteral("35|23"); tamanho = 6; break;
    case 5: comando = QStringLiteral("35|14"); tamanho = 4; break;
    default: return;
    }
    EnviaComando(comando);
    auto& lib = mp20fi32();
    if (!lib.carregada()) return;
    // The library writes into memory owned by the caller, so the buffer must exist at a generous
    // size beforehand. The text is taken up to the first zero byte and then cut to the length of
    // the query.
    QByteArray buffer = EspacosBrancos(3000).toLatin1();
    lib.Le_Variaveis(buffer.data());
    saida = QString::fromLatin1(buffer.constData()).left(tamanho);
}

// The outcome is shown as warnings by LeStatus; saida is not filled.
void TLibMp20Fi212::StatusImpressora(QString&)
{
    EnviaComando(QStringLiteral("19"));
    LeStatus();
}

int TLibMp20Fi212::OpenCash()
{
    return EnviaComando(QStringLiteral("22|9"));
}

// ---------------------------------------------------------------- MP-2100

TLibMp2100::TLibMp2100(TLibFiscal& front)
    : TLibmp40fi300(front, estado())
{
}

// The state is static, so it is created on first use, shared by all instances and outlives them.
// That also lets the constructor pass it to the base class before this object is complete.
TLibmp40fi300::Estado& TLibMp2100::estado()
{
    static Estado e;
    return e;
}

int TLibMp2100::InitComm(const QString&, const QString&)
{
    auto* b = bema();
    return b && b->AbrePortaSerial() == 1 ? 1 : 0;
}

void TLibMp2100::EndComm(const QString&)
{
    if (bemaFI32().carregada()) bemaFI32().FechaPortaSerial();
}

int TLibMp2100::RelatorioECF(const QString&, const QString& tipo)
{
    // Unknown types are turned away before the library is touched. Types 3 and 4 both cancel the
    // coupon directly, without the closing the MP-20 driver makes first.
    if (tipo != QLatin1String("0") && tipo != QLatin1String("1") && tipo != QLatin1String("3")
        && tipo != QLatin1String("4"))
        return 1; // a report this printer has not is not made
    auto* b = bema();
    if (!b) return 1;
    if (tipo == QLatin1String("0")) guarda(b->LeituraX());
    else if (tipo == QLatin1String("1")) guarda(b->ReducaoZ("", ""));
    else guarda(b->CancelaCupom());
    // The report's result is set aside while the paper advances and put back afterwards, so that
    // Analisa_iRetorno judges the report and not the line feeds.
    const int codigo = m_st.iRetorno;
    AvancaLinha(10);
    m_st.iRetorno = codigo;
    return Analisa_iRetorno();
}

int TLibMp2100::SaleItem(const ItemVenda& i)
{
    auto* b = bema();
    if (!b) return 1;
    // The length of the quantity text decides its type: "0010" has four characters and goes as I,
    // "1,500" has five and goes as F.
    const QByteArray tipo = i.quantidade.size() < 5 ? "I" : "F";
    guarda(b->VendeItem(latin(i.codigo).constData(), latin(i.descricao).constData(), latin(i.aliquota).constData(),
                        tipo.constData(), latin(i.quantidade).constData(), i.tresDecimais ? 3 : 2,
                        latin(i.preco).constData(), "%", "0000"));
    EsperaImpressora(100);
    return Analisa_iRetorno();
}

int TLibMp2100::FechaDireto(const FechamentoCupom& f)
{
    auto* b = bema();
    if (!b) return 1;
    QString tipo, valor;
    ajusteDoFechamento(f, tipo, valor);
    const QString mensagem = mensagemComForma(f.forma, f.mensagem);
    // The coupon records the sale's own payment form, as on the MP-40 FI.
    const QString forma = formaDoFechamento(f);
    // The drawer result is not passed to guarda, so the analysis below sees the closing alone.
    b->AcionaGaveta();
    guarda(b->FechaCupom(latin(forma).constData(), latin(tipo).constData(), "$", latin(valor).constData(),
                         latin(f.pago).constData(), latin(mensagem).constData()));
    return Analisa_iRetorno();
}

int TLibMp2100::CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto)
{
    auto* b = bema();
    if (!b) return 1;
    const QString f = formaDinheiro(forma);
    // The library answers 1 for success, which becomes 0 here. The three steps run whatever the
    // earlier ones gave, so closing is attempted even after a failed text, and a single failure
    // makes the total 1.
    int r = b->AbreComprovanteNaoFiscalVinculado(latin(f).constData(), latin(valor).constData(), latin(numero).constData()) == 1 ? 0 : 1;
    r |= b->UsaComprovanteNaoFiscalVinculado(latin(texto).constData()) == 1 ? 0 : 1;
    r |= b->FechaComprovanteNaoFiscalVinculado() == 1 ? 0 : 1;
    AvancaLinha(10);
    return r;
}

int TLibMp2100::AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero)
{
    auto* b = bema();
    if (!b) return 1;
    const QString f = formaDinheiro(forma);
    // The result is held in a local before the paper advances, as in the two methods that follow,
    // which complete the same receipt step by step.
    const int r = b->AbreComprovanteNaoFiscalVinculado(latin(f).constData(), latin(valor).constData(), latin(numero).constData());
    AvancaLinha(10);
    return r == 1 ? 0 : 1;
}

int TLibMp2100::UsaCupomVinculado(const QString& texto)
{
    auto* b = bema();
    if (!b) return 1;
    const int r = b->UsaComprovanteNaoFiscalVinculado(latin(texto).constData());
    AvancaLinha(10);
    return r == 1 ? 0 : 1;
}

int TLibMp2100::FechaCupomVinculado()
{
    auto* b = bema();
    if (!b) return 1;
    const int r = b->FechaComprovanteNaoFiscalVinculado();
    AvancaLinha(10);
    return r == 1 ? 0 : 1;
}

// Returns the library's own code, so success is 1 here and 0 also means no library. The management
// report and TEF calls below do the same, unlike the linked coupon calls above. Every type other
// than "SU" is a withdrawal.
int TLibMp2100::SuprimentoCaixa(const QString& valor, const QString& tipo)
{
    auto* b = bema();
    if (!b) return 0;
    // A withdrawal is booked as a withdrawal, never as a supply.
    if (tipo == QLatin1String("SU")) return b->Suprimento(latin(valor).constData(), "Dinheiro");
    return b->Sangria(latin(valor).constData());
}

int TLibMp2100::RelatorioGerencial(const QString& texto)
{
    auto* b = bema();
    return b ? b->RelatorioGerencial(latin(texto).constData()) : 0;
}

int TLibMp2100::FechaRelatorioGerencial()
{
    auto* b = bema();
    return b ? b->FechaRelatorioGerencial() : 0;
}

int TLibMp2100::IniciaModoTef()
{
    auto* b = bema();
    return b ? b->IniciaModoTEF() : 0;
}
