/*
 * Sorts each payment form into a class through tipoForma, and derives from it both the answer of
 * pedeTef and the request of montaPedidoTef, so the two agree on what counts as TEF. Once a
 * payment is approved, confereAprovacao compares the approved cents with those asked, and
 * textoPagoAprovado raises the paid text when more was approved. These checks count in whole
 * cents, and nothing is kept between calls.
 */
#include "pos/counter/RegrasTef.h"

#include <devices/tef/TrocaTef.h>

namespace vk::frente {

namespace {

enum class TipoForma { Nenhuma, Credito, Debito, Empresa, Pix, ChequeCons };

bool pixLigado(const FormasTef& f)
{
    return f.pixSitef || f.pixMercadoPago || f.pixPos;
}

// The form's own name decides first; empresaCartao counts only for the first form and only when no
// name matched. "PIX" without a switch on falls through to that test.
TipoForma tipoForma(const FormasTef& f, bool primeira)
{
    const QString t = (primeira ? f.forma1 : f.forma2).trimmed().toUpper();
    if (t == QLatin1String("CARTAO CREDITO")) return TipoForma::Credito;
    if (t == QLatin1String("CARTAO DEBITO")) return TipoForma::Debito;
    if (t == QLatin1String("CHEQUE CONS")) return TipoForma::ChequeCons;
    if (t == QLatin1String("PIX") && pixLigado(f)) return TipoForma::Pix;
    if (primeira && f.empresaCartao) return TipoForma::Empresa;
    return TipoForma::Nenhuma;
}

} // namespace

bool pedeTef(const FormasTef& f)
{
    return tipoForma(f, true) != TipoForma::Nenhuma || tipoForma(f, false) != TipoForma::Nenhuma;
}

PedidoTef montaPedidoTef(const FormasTef& f, const QString& tipoTef, const QString& modalidadePixSitef,
                         const QString& nomeCartao, const QString& nomeCheque)
{
    PedidoTef p;
    const TipoForma tipos[2] = {tipoForma(f, true), tipoForma(f, false)};
    const QString pix = tipoTef.toUpper() == QLatin1String("SITEF") && modalidadePixSitef.trimmed().toUpper().startsWith(QLatin1String("CRT"))
                            ? QStringLiteral("CRT;")
                            : QStringLiteral("CARTDIGI;");
    // The receipts' form name: a later rule overrides an earlier one.
    for (TipoForma t : tipos)
        if (t == TipoForma::Credito || t == TipoForma::Debito) p.formaComprovante = nomeCartao;
    if (tipos[0] == TipoForma::Empresa) p.formaComprovante = nomeCartao;
    for (TipoForma t : tipos)
        if (t == TipoForma::ChequeCons) p.formaComprovante = nomeCheque;
    for (TipoForma t : tipos)
        if (t == TipoForma::Pix) p.formaComprovante = QStringLiteral("PIX");

    for (int i = 0; i < 2; ++i) {
        switch (tipos[i]) {
        case TipoForma::Credito: p.modalidades += QStringLiteral("CRT;"); p.subModalidades += QStringLiteral("CRE;"); break;
        case TipoForma::Debito: p.modalidades += QStringLiteral("CRT;"); p.subModalidades += QStringLiteral("DEB;"); break;
        case TipoForma::Empresa: p.modalidades += QStringLiteral("CRT;"); break;
        case TipoForma::Pix: p.modalidades += pix; p.subModalidades += QStringLiteral("PIX;"); break;
        case TipoForma::ChequeCons: p.modalidades += QStringLiteral("CHQ;"); break;
        // This continue goes to the loop, not just out of the switch, so a form without TEF leaves
        // its amount at zero and adds no position.
        case TipoForma::Nenhuma: continue;
        }
        (i == 0 ? p.valor1 : p.valor2) = i == 0 ? f.valor1 : f.valor2;
        p.posicoes << i;
    }
    // With 30.00 in cash first and 50.00 on credit second, valor1 is still zero here: the 50.00
    // moves there and posicoes holds only 1.
    if (p.valor2 > 0 && p.valor1 == 0) {
        p.valor1 = p.valor2;
        p.valor2 = vk::Decimal();
        // The first card of the request is the second form.
        if (p.posicoes.size() == 2) p.posicoes.removeFirst();
    }
    return p;
}

qint64 centavosDosDigitos(const QString& texto)
{
    // Separators are skipped, so the text must carry both decimals: "1.234,56" gives 123456, but
    // "12,5" gives 125 cents.
    qint64 c = 0;
    for (QChar ch : texto)
        if (ch.isDigit()) c = c * 10 + ch.digitValue();
    return c;
}

QString textoPagoAprovado(const QString& textoPago, qint64 centavosAprovados)
{
    if (centavosAprovados <= centavosDosDigitos(textoPago)) return textoPago;
    // 10505 cents become "105.05"; the remainder is padded to two digits so that 5 cents do not
    // read as 50.
    return QStringLiteral("%1.%2").arg(centavosAprovados / 100).arg(centavosAprovados % 100, 2, 10, QLatin1Char('0'));
}

namespace {
// Whole cents written as digits only, as the exchange writes amounts; an empty text is none.
bool centavosDoCampo(const QString& campo, bool vazioValido, qint64& centavos)
{
    const QString t = campo.trimmed();
    centavos = 0;
    if (t.isEmpty()) return vazioValido;
    // Fifteen digits keep the conversion, and the later sum of two such amounts, within qint64.
    if (t.size() > 15) return false;
    // isDigit also accepts digits of other scripts, hence the second test. A sign or a separator
    // is refused too.
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > '9') return false;
    centavos = t.toLongLong();
    return true;
}
} // namespace

AprovacaoTef confereAprovacao(qint64 centavosPedidos, const QString& campo003, const QString& campo200)
{
    AprovacaoTef a;
    qint64 valor = 0, acrescimo = 0;
    // Field 003 must be filled, while an empty 200 counts as zero.
    if (!centavosDoCampo(campo003, false, valor) || !centavosDoCampo(campo200, true, acrescimo)) {
        a.motivo = QStringLiteral("O TEF aprovou o pagamento sem um valor válido (\"%1\").\r\n"
                                  "O pagamento foi desfeito: receba a venda novamente.")
                       .arg(campo003.trimmed().left(20));
        return a;
    }
    a.centavos = valor + acrescimo;
    // With 10000 asked, 9800 plus 250 passes as 10050. A short approval still leaves its sum in
    // centavos, so valida must be read first.
    if (a.centavos < centavosPedidos) {
        a.motivo = QStringLiteral("O TEF aprovou R$ %1, menos que os R$ %2 pedidos.\r\n"
                                  "O pagamento foi desfeito: receba a venda novamente.")
                       .arg(vk::tef::valorEmReais(QString::number(a.centavos)), vk::tef::valorEmReais(QString::number(centavosPedidos)));
        return a;
    }
    a.valida = true;
    return a;
}

} // namespace vk::frente
