// The nosso número, bar code and typeable line of each bank. Every builder makes the bank's
// 25-digit free field; the head (bank, currency, factor, value), the general digit and the
// line are FEBRABAN's and the same for all.
#include "CodigosBoleto.h"

#include <base/frmfuncvkq.h>

namespace vk::boletos {

namespace {

// Day zero of the due-date factor: a slip due on this very day gets "0000", and an earlier date
// gets no factor at all.
const QDate kDataBase(1997, 10, 7);

// Guards each text that is later weighed, since the check-digit routines subtract '0' from each
// character untested. The range test takes ASCII digits only, where QChar::isDigit would also let
// other scripts' digits through. An empty text fails too, so a setting left blank is refused.
bool soDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Sum of digit x weight, weights pmin..pmax cycling from the rightmost digit leftwards.
int somaPesos(const QString& d, int pmin, int pmax)
{
    int soma = 0, peso = pmin;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        // For "123" with weights 2 to 9 this adds 3x2, 2x3 and 1x4 and gives 16. With weights 2 to
        // 7 the seventh digit from the right starts again at 2.
        soma += (d[i].unicode() - '0') * peso;
        peso = peso == pmax ? pmin : peso + 1;
    }
    return soma;
}

QString z(qint64 n, int largura) { return PreencheZeros(n, largura); }

// The amount as the user reads it: 123.456.789,00.
QString valorBr(const vk::Decimal& v)
{
    QString t = v.round(2).toString();
    const bool negativo = t.startsWith(QLatin1Char('-'));
    // The sign comes off before the grouping, or "-123" would be grouped as "-.123"; the return
    // puts it back.
    if (negativo) t.remove(0, 1);
    QString inteiro = t.section(QLatin1Char('.'), 0, 0);
    const QString cents = t.section(QLatin1Char('.'), 1, 1);
    // Going from right to left keeps the places still to visit unmoved by the dots already put in:
    // "1234567" becomes "1234.567", then "1.234.567". Stopping above 0 keeps "123" free of a
    // leading dot.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + cents;
}

// The names are UTF-8 bytes (Itaú has an accent), so callers turn them into text with
// QString::fromUtf8. A number outside the list gives an empty name, not a null pointer.
const char* nomeDoBanco(int banco)
{
    switch (bancoNormalizado(banco)) {
    case BancoDoBrasil: return "Banco do Brasil";
    case Santander: return "Santander";
    case Banrisul: return "Banrisul";
    case Caixa: return "Caixa";
    case Bradesco: return "Bradesco";
    case Cressol: return "Cressol";
    case Itau: return "Itaú";
    case HSBC: return "HSBC";
    case Sicredi: return "Sicredi";
    case Sicoob: return "Sicoob";
    }
    return "";
}

// What a builder found wrong; the first refusal ends the slip.
struct Montagem {
    // Held by reference, so a Montagem must not outlive the context; GerarNossoNumero makes one
    // for a single call.
    const ContextoBanco& ctx;
    int banco;
    QString recusa;

    bool ok() const { return recusa.isEmpty(); }
    // Does not stop the builder: the helpers below still return a text after a refusal, perhaps of
    // the wrong length or with letters. A builder that goes on to weigh such a text must test ok()
    // first.
    void recusar(const QString& texto)
    {
        // Later refusals are dropped, as they may only follow from the first one.
        if (recusa.isEmpty()) recusa = texto + QStringLiteral(" O boleto não foi gerado.");
    }
    QString chave(const char* sufixo) const { return prefixoDoBanco(banco) + QLatin1String(sufixo); }
    // A setting taken as typed must be exactly `n` digits.
    QString digitos(const QString& valor, int n, const QString& descricao, const QString& chaveSetting)
    {
        if (!soDigitos(valor) || valor.size() != n)
            recusar(QStringLiteral("%1 (%2) deve ter %3 dígitos, e não \"%4\".")
                        .arg(descricao, chaveSetting)
                        .arg(n)
                        .arg(valor));
        // The text goes back unchanged even when refused; the ok() tests in GerarNossoNumero keep
        // it out of a finished code.
        return valor;
    }
    // A number written with `n` digits: a longer one would lose its leading digits.
    QString numero(qint64 valor, int n, const QString& descricao, const QString& chaveSetting)
    {
        const QString t = QString::number(valor);
        // With n = 4, 123 passes and is written "0123", while 12345 is refused. Zero passes as
        // "0000", so a number never filled in is not caught here.
        if (valor < 0 || t.size() > n)
            recusar(QStringLiteral("%1 (%2) tem mais de %3 dígitos: %4.").arg(descricao, chaveSetting).arg(n).arg(t));
        return z(valor, n);
    }
    // The same test as numero, but the message speaks of the slip's number, because the user has
    // no setting to correct.
    QString chaveBoleto(qint64 chave, int n)
    {
        const QString t = QString::number(chave);
        if (chave < 0 || t.size() > n)
            recusar(QStringLiteral("O número do boleto %1 passa dos %2 dígitos que o nosso número do %3 comporta.")
                        .arg(t)
                        .arg(n)
                        .arg(QString::fromUtf8(nomeDoBanco(banco))));
        return z(chave, n);
    }
};

// Bar code and line of a head and a free field.
void montaCodigos(CodigosBoleto& r, const QString& codigoBanco, const QString& fator, const QString& centavos,
                  const QString& livre)
{
    // 3 digits of bank, the currency 9, 4 of factor, 10 of value and 25 of free field make 43. The
    // head has no length test here, so each part must arrive at its full width.
    const QString code43 = codigoBanco + QLatin1Char('9') + fator + centavos + livre;
    const int dg = DigitoGeral(code43);
    // The general digit is taken over the 43 others and only then put in as the fifth, which moves
    // the factor to index 5. LinhaDigitavel counts on these places, so it must come after.
    r.codBarras = code43.left(4) + QString::number(dg) + code43.mid(4);
    r.linhaDigitavel = LinhaDigitavel(r.codBarras);
}

} // namespace

int Modulo10(const QString& d)
{
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        int p = (d[i].unicode() - '0') * peso;
        // Taking 9 from a two-digit product equals adding its two digits: 8x2 = 16 counts as 7.
        // For "18" the sum is 7 + 1 = 8 and the digit 2.
        if (p >= 10) p -= 9;
        soma += p;
        peso = peso == 2 ? 1 : 2;
    }
    const int s = soma % 10;
    // A remainder of 0 would give 10, which is two characters and would lengthen each code built
    // from it.
    return s == 0 ? 0 : 10 - s;
}

int DigitoGeral(const QString& d)
{
    // The remainder runs from 0 to 10, so dv runs from 1 to 11; with 10 and 11 turned into 1, the
    // general digit is never 0.
    const int dv = 11 - somaPesos(d, 2, 9) % 11;
    return (dv == 0 || dv == 1 || dv == 10 || dv == 11) ? 1 : dv;
}

int Modulo11_CEF(const QString& d)
{
    // "1234567" sums to 112, remainder 2, digit 9; "123456" sums to 77, remainder 0, so dv is 11
    // and the digit 0. Remainders 0 and 1 are the ones that end in 0, which makes the result equal
    // to CalcDVCampoLivre_Sic for the same digits.
    const int dv = 11 - somaPesos(d, 2, 9) % 11;
    return dv > 9 ? 0 : dv;
}

int CalcDVCampoLivre_Sic(const QString& d)
{
    const int r = somaPesos(d, 2, 9) % 11;
    return r <= 1 ? 0 : 11 - r;
}

int Modulo11_Santander(const QString& d)
{
    const int r = somaPesos(d, 2, 9) % 11;
    if (r == 10) return 1;
    return r <= 1 ? 0 : 11 - r;
}

// Returns a character and not a number because remainder 1 would need the digit 10, written as a
// letter. The nosso número may therefore end in "P", and a caller must not treat it as all digits.
QChar Modulo11_Bradesco(const QString& d)
{
    const int r = somaPesos(d, 2, 7) % 11;
    if (r == 1) return QLatin1Char('P');
    if (r == 0) return QLatin1Char('0');
    // The remainder is 2 to 10 here, so the sum stays between '1' and '9'.
    return QChar(u'0' + (11 - r));
}

int Modulo11_HSBC(const QString& d)
{
    const int r = somaPesos(d, 2, 7) % 11;
    return r <= 1 ? 0 : 11 - r;
}

int Modulo11_Ban(const QString& d, int d1)
{
    // The first digit joins at the right end and takes weight 2, which moves each digit of the
    // number one weight up.
    const int r = somaPesos(d + QString::number(d1), 2, 7) % 11;
    if (r == 0) return 0;
    // 99 can't be mistaken for a check digit, which has one figure; NC_Banrisul must never write
    // it out.
    if (r == 1) return 99;
    return 11 - r;
}

QString NC_Banrisul(const QString& d)
{
    int d1 = Modulo10(d);
    int d2 = Modulo11_Ban(d, d1);
    // One more on the first digit adds 2 to the weighted sum, so the remainder goes from 1 to 3
    // and the second digit is 8. Going from 9 back to 0 takes 18 off, the remainder becomes 5 and
    // the second digit 6. One turn is thus enough, and the first digit may end up different from
    // what Modulo10 gave.
    while (d2 == 99) {
        d1 = d1 == 9 ? 0 : d1 + 1;
        d2 = Modulo11_Ban(d, d1);
    }
    return QString::number(d1) + QString::number(d2);
}

int calcula_digito_NN_sicoob(const QString& d)
{
    // One weight for each of 21 places, counted from the left, unlike the other routines. A
    // missing padding zero would shift each digit after it to another weight, so the caller must
    // pass full-width parts.
    static const QString pesos = QStringLiteral("319731973197319731973");
    int soma = 0;
    for (qsizetype i = 0; i < d.size() && i < pesos.size(); ++i)
        soma += (d[i].unicode() - '0') * (pesos[i].unicode() - '0');
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}

QString Calc_fator_vencimento(const QDate& vencimento)
{
    // An empty text, not zeros, marks a date with no factor, as "0000" is the factor of the base
    // date itself.
    if (!vencimento.isValid() || vencimento < kDataBase) return {};
    qint64 dias = kDataBase.daysTo(vencimento);
    // FEBRABAN: after 9999 the factor starts again at 1000 (22/02/2025 is 1000), every 9000
    // days.
    if (dias >= 10000) dias = 1000 + (dias - 10000) % 9000;
    return z(dias, 4);
}

QString ValorEmCentavos(const vk::Decimal& valor)
{
    // Scaling and rounding to no decimals happen in one exact step, so units() is a whole number
    // of cents: 10.005 becomes 1000.5 and then 1001. A binary fraction could land on the wrong
    // side of the half.
    const vk::Decimal centavos = valor.multiply(vk::Decimal(100), 0, vk::Rounding::HalfAwayFromZero);
    // 9999999999 is the largest number of 10 digits. Zero is accepted and gives ten zeros.
    if (centavos.sign() < 0 || centavos.units() > 9999999999LL) return {};
    return z(centavos.units(), 10);
}

QString DigitoNossoNumeroBB(const QString& d)
{
    // Weights 9 down to 2 from the rightmost digit: the remainder is the digit, 10 is "X".
    int soma = 0, peso = 9;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        // Weight 9 is 11 - 2, 8 is 11 - 3 and so on, so the plain remainder equals 11 - r under
        // weights 2 to 9. "123" sums to 27 + 16 + 7 = 50, remainder 6; under 2 to 9 it sums to 16,
        // r is 5 and 11 - 5 is 6 too.
        soma += (d[i].unicode() - '0') * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int r = soma % 11;
    return r == 10 ? QStringLiteral("X") : QString::number(r);
}

QString LinhaDigitavel(const QString& cb)
{
    if (cb.size() != 44) return {};
    // In the bar code, indexes 0 to 3 are bank and currency, 4 the general digit, 5 to 8 the
    // factor, 9 to 18 the value and 19 to 43 the free field.
    const QString livre = cb.mid(19, 25);
    QString g1 = cb.left(4) + livre.left(5);
    // Each field's digit is worked out before it is appended, so it never counts itself. The
    // fields come to 10, 11 and 11 digits; with the general digit and the 14 of factor and value
    // that makes 47.
    g1 += QString::number(Modulo10(g1));
    QString g2 = livre.mid(5, 10);
    g2 += QString::number(Modulo10(g2));
    QString g3 = livre.mid(15, 10);
    g3 += QString::number(Modulo10(g3));
    const QChar sp = QLatin1Char(' '), pt = QLatin1Char('.');
    return g1.left(5) + pt + g1.mid(5) + sp + g2.left(5) + pt + g2.mid(5) + sp + g3.left(5) + pt + g3.mid(5) + sp +
           cb.mid(4, 1) + sp + cb.mid(5, 14);
}

QString CodBarrasDaLinha(const QString& linha)
{
    const QString d = SoNumeros(linha);
    if (d.size() != 47) return {};
    // Undoes LinhaDigitavel: the field digits at 9, 20 and 31 are left out, the general digit at
    // 32 goes back to fifth place, and the free field is joined again from its 5, 10 and 10
    // digits.
    return d.left(4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

QString CarteiraCodigoSantander(const QString& carteira)
{
    const QString c = carteira.trimmed();
    // Santander's bar-code modalities: 101 simple collection with registration (the electronic
    // and the fast wallets, 1 and 5), 102 without registration (4), 201 pledge (3 and 6).
    if (c == QLatin1String("101") || c == QLatin1String("102") || c == QLatin1String("201")) return c;
    // Compared as text after trimming, so "01" is no wallet here: it gives an empty modality, and
    // the Santander builder refuses the slip.
    if (c == QLatin1String("1") || c == QLatin1String("5")) return QStringLiteral("101");
    if (c == QLatin1String("4")) return QStringLiteral("102");
    if (c == QLatin1String("3") || c == QLatin1String("6")) return QStringLiteral("201");
    return {};
}

// A refused slip has its three codes empty and comes out as "^^^"; the reason is in recusa only.
QString CodigosBoleto::texto() const
{
    return nossoNumero + QLatin1Char('^') + codBarras + QLatin1Char('^') + linhaDigitavel + QLatin1Char('^');
}

CodigosBoleto GerarNossoNumero(const ContextoBanco& ctx, qint64 chave, int banco, const vk::Decimal& valor,
                               const QDate& vencimento, const QDate& hoje)
{
    CodigosBoleto r;
    banco = bancoNormalizado(banco);
    // An unknown bank leaves recusa empty as well, so valido() is true although no code was made.
    if (prefixoDoBanco(banco).isEmpty()) return r;
    Montagem m{ctx, banco, {}};

    const QString fator = Calc_fator_vencimento(vencimento);
    if (!vencimento.isValid())
        m.recusar(QStringLiteral("O boleto não tem data de vencimento."));
    else if (fator.isEmpty())
        m.recusar(QStringLiteral("A data de vencimento %1 é anterior a 07/10/1997, a data base do fator de vencimento.")
                      .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    const QString centavos = ValorEmCentavos(valor);
    if (centavos.isEmpty())
        m.recusar(QStringLiteral("O valor do boleto (%1) passa de 99.999.999,99, o maior que o código de barras comporta.")
                      .arg(valorBr(valor)));
    // Date and value are settled before any bank setting is looked at, so a slip with both kinds
    // of fault reports the date or value first.
    if (!m.ok()) {
        r.recusa = m.recusa;
        return r;
    }

    // Each case fills these three and leaves by break, even after a refusal, to reach the common
    // tests after the switch. The bank code is kept apart from `banco` because Cressol may print
    // Bradesco's.
    QString nn, livre, codigoBanco;
    switch (banco) {
    case BancoDoBrasil: {
        // Banco do Brasil's forms by the agreement's length: 4 digits with a 7-digit number, 6
        // with a 5-digit one (nosso número of 11 and its digit; free field: the 11, agency,
        // account, wallet); 7 and 8 digits with the number making 17 (free field: six zeros,
        // the 17, wallet).
        codigoBanco = QStringLiteral("001");
        const QString convenio = ctx.Convenio_BB;
        const QString carteira = m.digitos(ctx.Carteira_BB, 2, QStringLiteral("A carteira do Banco do Brasil"), m.chave("NCARTEIRA"));
        if (!soDigitos(convenio)) {
            m.recusar(QStringLiteral("O convênio do Banco do Brasil (BB_CODCONVBANCO) deve ter só dígitos, e não \"%1\".").arg(convenio));
            break;
        }
        if (convenio.size() == 4 || convenio.size() == 6) {
            // Agreement "1234" and key 56 give 1234 + 0000056 = 12340000056. With agency 4,
            // account 8 and wallet 2 the free field has 25; the check digit goes into the nosso
            // número only.
            const QString nn11 = convenio + m.chaveBoleto(chave, 11 - int(convenio.size()));
            const QString ag = m.numero(ctx.Agencia, 4, QStringLiteral("A agência do Banco do Brasil"), m.chave("AG"));
            const QString conta = m.numero(ctx.Conta, 8, QStringLiteral("A conta do Banco do Brasil"), m.chave("CC"));
            nn = AjustaLargura(nn11 + DigitoNossoNumeroBB(nn11), 20, true);
            livre = nn11 + ag + conta + carteira;
        } else if (convenio.size() == 7 || convenio.size() == 8) {
            // Called for its refusal alone: a negative key would otherwise bring its minus sign
            // into the 17 digits.
            if (chave < 0) m.chaveBoleto(chave, 1);
            const QString k = QString::number(chave);
            if (convenio.size() + k.size() > 17)
                m.recusar(QStringLiteral("O convênio do Banco do Brasil (BB_CODCONVBANCO) \"%1\" e o número do boleto %2 "
                                         "passam dos 17 dígitos do nosso número.")
                              .arg(convenio, k));
            // Agreement "1234567" and key 89 take 8 zeros between them: 12345670000000089. qMax is
            // needed because the refusal above does not leave the case, and the count could be
            // negative.
            const QString nn17 = convenio + QString(qMax<qsizetype>(0, 17 - convenio.size() - k.size()), QLatin1Char('0')) + k;
            nn = AjustaLargura(nn17, 20, true);
            livre = QStringLiteral("000000") + nn17 + carteira;
        } else {
            m.recusar(QStringLiteral("O convênio do Banco do Brasil (BB_CODCONVBANCO) \"%1\" tem %2 dígitos; o banco define o boleto "
                                     "para convênios de 4, 6, 7 ou 8 dígitos.")
                          .arg(convenio)
                          .arg(convenio.size()));
        }
        break;
    }
    case Santander: {
        codigoBanco = QStringLiteral("033");
        const QString base = m.chaveBoleto(chave, 7);
        nn = base + QString::number(Modulo11_Santander(base));
        const QString cc = m.digitos(ctx.Conta_Corrente_Txt, 7, QStringLiteral("O código cedente do Santander"), m.chave("CC"));
        const QString carteira = CarteiraCodigoSantander(ctx.Tipo_Carteira_Sant);
        if (carteira.isEmpty())
            m.recusar(QStringLiteral("A carteira do Santander (%1) \"%2\" não tem modalidade no código de barras do banco "
                                     "(1, 3, 4, 5, 6, 101, 102 ou 201).")
                          .arg(m.chave("TIPOCART"), ctx.Tipo_Carteira_Sant));
        // 1 + 7 + 5 + 8 + 1 + 3 = 25. The nosso número goes in with its digit, the five zeros
        // filling the places before it.
        livre = QStringLiteral("9") + cc + QStringLiteral("00000") + nn + QStringLiteral("0") + carteira;
        break;
    }
    case Banrisul: {
        codigoBanco = QStringLiteral("041");
        const QString base = m.chaveBoleto(chave, 8);
        nn = base + NC_Banrisul(base);
        const QString v23 = QStringLiteral("21") + m.numero(ctx.Agencia, 4, QStringLiteral("A agência do Banrisul"), m.chave("AG")) +
                            m.numero(ctx.Conta, 7, QStringLiteral("O código cedente do Banrisul"), m.chave("CC")) + base +
                            QStringLiteral("40");
        // The NC digits are taken twice over different texts: over the 8-digit key for the nosso
        // número, and here over 2 + 4 + 7 + 8 + 2 = 23 digits, which they bring to 25.
        livre = v23 + NC_Banrisul(v23);
        break;
    }
    case Caixa: {
        codigoBanco = QStringLiteral("104");
        // An empty layout means SICOB; any other text takes the second form below.
        const QString layout = ctx.Layout_Cef.isEmpty() ? QStringLiteral("SICOB") : ctx.Layout_Cef;
        if (layout == QLatin1String("SICOB")) {
            // Both forms make 10 digits: key 123 gives 0000000123 for wallet "CS" and 9000000123
            // for the others, which have one digit less for the key.
            const QString base = ctx.Tipo_Carteira_Cef == QLatin1String("CS") ? m.chaveBoleto(chave, 10)
                                                                               : QStringLiteral("9") + m.chaveBoleto(chave, 9);
            nn = base + QString::number(Modulo11_CEF(base));
            // A longer setting is accepted and cut to its first 7 digits; a shorter one is
            // refused.
            const QString cedente = m.digitos(ctx.Codigo_Cedente.left(7), 7,
                                              QStringLiteral("O código cedente da agência da Caixa (primeiros 7)"),
                                              QStringLiteral("CEF_CC_FB"));
            livre = nn.left(10) + cedente + m.numero(ctx.Conta, 8, QStringLiteral("O código cedente da Caixa"), m.chave("CC"));
        } else {
            nn = QStringLiteral("14") + m.chaveBoleto(chave, 15);
            const QString conta = m.numero(ctx.Conta, 6, QStringLiteral("O código do beneficiário da Caixa"), m.chave("CC"));
            // The 17 digits are split and their first two set between the parts: 14123456789012345
            // goes in as 123, 1, 456, 4, 789012345. With the account and its digit that makes 24,
            // and the digit over them is the 25th.
            const QString v24 = conta + QString::number(Modulo11_CEF(conta)) + nn.mid(2, 3) + nn.mid(0, 1) + nn.mid(5, 3) +
                                nn.mid(1, 1) + nn.mid(8, 9);
            livre = v24 + QString::number(Modulo11_CEF(v24));
        }
        break;
    }
    case Bradesco:
    case Cressol: {
        // Code 133 needs both Cressol and the layout "CRESOL"; with any other layout Cressol's
        // slips carry Bradesco's 237. The rest of the case is shared by both.
        codigoBanco = banco == Cressol && ctx.Layout_Cressol == QLatin1String("CRESOL") ? QStringLiteral("133")
                                                                                        : QStringLiteral("237");
        const QString base = m.chaveBoleto(chave, 11);
        QString carteira;
        if (!soDigitos(ctx.Tipo_Carteira_Brd) || ctx.Tipo_Carteira_Brd.size() > 2)
            m.recusar(QStringLiteral("A carteira do %1 (%2) deve ter até 2 dígitos, e não \"%3\".")
                          .arg(QString::fromUtf8(nomeDoBanco(banco)), m.chave("TIPO_CRT_SR"), ctx.Tipo_Carteira_Brd));
        else
            carteira = z(ctx.Tipo_Carteira_Brd.toLongLong(), 2);
        // The digit covers the wallet as well as the number, so the same key has another digit in
        // another wallet. It may be "P", so the free field takes `base` and not `nn`.
        nn = base + Modulo11_Bradesco(carteira + base);
        livre = m.numero(ctx.Agencia, 4, QStringLiteral("A agência"), m.chave("AG")) + carteira + base +
                m.numero(ctx.Conta, 7, QStringLiteral("A conta corrente"), m.chave("CC")) + QStringLiteral("0");
        break;
    }
    case Itau: {
        codigoBanco = QStringLiteral("341");
        const QString base = m.chaveBoleto(chave, 8);
        const QString carteira = m.digitos(ctx.Tipo_Carteira_Itau, 3, QStringLiteral("A carteira do Itaú"), m.chave("TIPO_CRT_SR"));
        const QString ag = m.numero(ctx.Agencia, 4, QStringLiteral("A agência do Itaú"), m.chave("AG"));
        const QString cc = m.numero(ctx.Conta, 5, QStringLiteral("O código cedente do Itaú"), m.chave("CC"));
        const QString dvAg = m.numero(ctx.Agencia_DV, 1, QStringLiteral("O dígito do código cedente do Itaú"), m.chave("AG_DV"));
        // Modulo10 would weigh letters as if they were digits, so a refused setting must leave
        // before the digits are taken.
        if (!m.ok()) break;
        // The bank's wallets 112, 126, 131, 146, 150 and 168 take the digit over wallet and
        // number only; the others over agency, account, wallet and number.
        static const QStringList soCarteira{QStringLiteral("112"), QStringLiteral("126"), QStringLiteral("131"),
                                            QStringLiteral("146"), QStringLiteral("150"), QStringLiteral("168")};
        nn = base + QString::number(Modulo10(soCarteira.contains(carteira) ? carteira + base : ag + cc + carteira + base));
        // The check digit of agency and account: a wrong one credits no account of the shop.
        if (QString::number(Modulo10(ag + cc)) != dvAg)
            m.recusar(QStringLiteral("O dígito da agência/conta do Itaú (%1) deve ser %2 para a agência %3 e a conta %4, e não %5.")
                          .arg(m.chave("AG_DV"))
                          .arg(Modulo10(ag + cc))
                          .arg(ag, cc, dvAg));
        // 3 + 9 + 4 + 5 + 1 + 3 = 25; the nosso número goes in with its digit.
        livre = carteira + nn.left(9) + ag + cc + dvAg + QStringLiteral("000");
        break;
    }
    case HSBC: {
        codigoBanco = QStringLiteral("399");
        const QString faixa = m.digitos(ctx.Faixa_NN, 5, QStringLiteral("O primeiro nosso número do HSBC"), m.chave("NRO_NN"));
        // The bank's range and the key give 5 digits each; the digit makes 11, and 11 + 11 + 2 + 1
        // fill the free field.
        const QString base = faixa + m.chaveBoleto(chave, 5);
        const QString cc = m.digitos(ctx.Conta_Txt_HSBC, 11, QStringLiteral("O código cedente do HSBC"), m.chave("CC"));
        if (!m.ok()) break;
        nn = base + QString::number(Modulo11_HSBC(base));
        livre = nn.left(11) + cc + QStringLiteral("00") + QStringLiteral("1");
        break;
    }
    case Sicredi: {
        codigoBanco = QStringLiteral("748");
        // The byte is 2 below key 100000 and 3 to 9 above; from 800000 on the number no longer
        // fits its 9 digits.
        const QString t = chave >= 0 && chave < 800000 ? QString::number(chave + 200000) : QString();
        if (t.isEmpty())
            m.recusar(QStringLiteral("O número do boleto %1 passa dos números que o nosso número do Sicredi comporta.")
                          .arg(chave));
        // The year comes from `hoje`, not from the due date. Making the codes of an earlier year's
        // slip again needs a date of that year, or its nosso número changes.
        const QString yy = z(hoje.year() % 100, 2);
        const QString ag = m.numero(ctx.Agencia, 4, QStringLiteral("A agência do Sicredi"), m.chave("AG"));
        const QString po = m.numero(ctx.Posto, 2, QStringLiteral("O posto do Sicredi"), m.chave("PO"));
        const QString cc = m.numero(ctx.Conta, 5, QStringLiteral("O código cedente do Sicredi"), m.chave("CC"));
        if (!m.ok()) break;
        // The digit runs over agency, post, account, year and number, 19 digits in this order,
        // though only the last 8 are written before it.
        const QString nn9 = yy + t + QString::number(Modulo11_CEF(ag + po + cc + yy + t));
        nn = AjustaLargura(nn9, 15, true);
        const QString v24 = QStringLiteral("11") + nn9 + ag + po + cc + QStringLiteral("10");
        livre = v24 + QString::number(CalcDVCampoLivre_Sic(v24));
        break;
    }
    case Sicoob: {
        codigoBanco = QStringLiteral("756");
        const QString seq = m.chaveBoleto(chave, 7);
        const QString ag = m.numero(ctx.Agencia, 4, QStringLiteral("A agência do Sicoob"), m.chave("AG"));
        const QString benef = m.digitos(SoNumeros(ctx.Codigo_Beneficiario), 7, QStringLiteral("O código do beneficiário do Sicoob"),
                                        m.chave("CD_BENEFICIARIO"));
        const QString carteira = m.digitos(ctx.Tipo_Carteira_Sicoob, 1, QStringLiteral("O tipo de carteira do Sicoob"), m.chave("TIPO_CRT"));
        // Not measured here: a modality that is not two characters long shows up in the free-field
        // size test after the switch.
        const QString modalidade = ctx.Modalidade.isEmpty() ? QStringLiteral("01") : ctx.Modalidade;
        if (!m.ok()) break;
        // 4 + 3 + 7 + 7 are the 21 places the weights expect; the three zeros keep beneficiary and
        // sequence under their own weights.
        const QString dv = QString::number(calcula_digito_NN_sicoob(ag + QStringLiteral("000") + benef + seq));
        nn = QStringLiteral("00") + seq + dv + QStringLiteral("01") + modalidade + QStringLiteral("4");
        livre = carteira + ag + modalidade + benef + seq + dv + QStringLiteral("001");
        break;
    }
    }
    // The last guard for parts that no builder measured. A changed free field must still come to
    // 25, or the bar code would not have 44 digits.
    if (m.ok() && livre.size() != 25)
        m.recusar(QStringLiteral("O campo livre do %1 saiu com %2 dígitos em vez de 25; confira a configuração do banco.")
                      .arg(QString::fromUtf8(nomeDoBanco(banco)))
                      .arg(livre.size()));
    if (!m.ok()) {
        r.recusa = m.recusa;
        return r;
    }
    // Codes are written into the result only here, so a refused slip never carries a half-made
    // one.
    r.nossoNumero = nn;
    montaCodigos(r, codigoBanco, fator, centavos, livre);
    return r;
}

} // namespace vk::boletos
