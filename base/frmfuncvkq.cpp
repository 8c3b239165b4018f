#include "base/frmfuncvkq.h"
#include "base/Identificadores.h"

#include "platform/os/Drives.h"
#include "platform/os/Machine.h"
#include "platform/os/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <limits>

using vk::core::ConversionError;

// ======================================================================================
// Format settings and conversions
// ======================================================================================

namespace vk::core {

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

void resetFormatSettings()
{
    formatSettings() = FormatSettings{};
}

QString floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // %.15g switches to the exponent form at the same points as the general float format
    // (exponent below -4 or at least 15); only the exponent's spelling differs.
    QString s = QString::asprintf("%.15g", value);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const bool negative = exp.startsWith(QLatin1Char('-'));
        exp.remove(0, 1); // sign
        while (exp.size() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        s = mant + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exp;
    }
    s.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return s;
}

namespace {
// Order of day, month and year and the separator of a date format such as "dd/mm/yyyy".
struct DateLayout {
    QString order; // e.g. "dmy"
    QChar separator{u'/'};
};

DateLayout dateLayout()
{
    DateLayout layout;
    const QString fmt = formatSettings().shortDateFormat.toLower();
    bool sepFound = false;
    for (QChar c : fmt) {
        if (c == u'd' || c == u'm' || c == u'y') {
            if (!layout.order.contains(c))
                layout.order += c;
        } else if (!sepFound) {
            layout.separator = c;
            sepFound = true;
        }
    }
    if (layout.order.size() != 3)
        layout.order = QStringLiteral("dmy");
    return layout;
}
} // namespace

QString dateToStr(const QDate& date)
{
    QString fmt = formatSettings().shortDateFormat;
    fmt.replace(QLatin1Char('m'), QLatin1Char('M'));
    fmt.replace(QLatin1Char('D'), QLatin1Char('d'));
    fmt.replace(QLatin1Char('Y'), QLatin1Char('y'));
    return QLocale::c().toString(date, fmt);
}

std::optional<QDate> strToDate(const QString& text)
{
    const DateLayout layout = dateLayout();
    const QStringList parts = text.trimmed().split(layout.separator);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int day = 0, month = 0, year = QDate::currentDate().year();
    bool yearGiven = false;
    QString order = layout.order;
    if (parts.size() == 2)
        order.remove(QLatin1Char('y'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        if (p.isEmpty() || p.size() > 4)
            return std::nullopt;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        const int n = p.toInt();
        switch (order.at(i).unicode()) {
        case u'd': day = n; break;
        case u'm': month = n; break;
        default:
            year = n;
            yearGiven = p.size() <= 2;
            break;
        }
    }
    if (yearGiven) {
        // Two-digit years: within the 50 years before or after the current year.
        const int pivot = QDate::currentDate().year() - 50;
        year += pivot / 100 * 100;
        if (year < pivot)
            year += 100;
    }
    const QDate d(year, month, day);
    if (!d.isValid() || year < 1)
        return std::nullopt;
    return d;
}

QString timeToStr(const QTime& time)
{
    QString fmt = formatSettings().shortTimeFormat.toLower();
    fmt.replace(QLatin1Char('n'), QLatin1Char('m'));
    return QLocale::c().toString(time, fmt);
}

} // namespace vk::core

using vk::core::floatToStr;
using vk::core::formatSettings;

namespace {
// Copy(s, index, count) of the 8-bit strings: index below 1 counts as 1, nothing past the end.
QString copyText(const QString& s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

constexpr qsizetype kToEnd = std::numeric_limits<int>::max();

QDate requireDate(const QString& text)
{
    const auto d = vk::core::strToDate(text);
    if (!d)
        throw ConversionError(
            QStringLiteral("'%1' não é uma data válida").arg(text).toStdString());
    return *d;
}
} // namespace

// ======================================================================================
// Numbers and amounts
// ======================================================================================

vk::Decimal ArredondaCasas(int casas, const vk::Decimal& valor)
{
    return valor.round(std::clamp(casas, 0, vk::Decimal::kMaxScale), vk::Rounding::HalfEven);
}

vk::Decimal ArredondaCasasRegra5(int casas, const vk::Decimal& valor)
{
    if (valor.sign() < 0)
        return -ArredondaCasasRegra5(casas, -valor);
    casas = std::clamp(casas, 0, vk::Decimal::kMaxScale);
    // The kept digits cut towards zero, then the two guard digits after them (0..99).
    const vk::Decimal mantido = valor.round(casas, vk::Rounding::TowardZero);
    const qint64 guarda = (valor - mantido).multiply(vk::Decimal(100), casas, vk::Rounding::TowardZero).units();
    const qint64 primeira = guarda / 10, segunda = guarda % 10;
    bool sobe = primeira > 5;
    if (primeira == 5) {
        // Without kept digits the 5 itself is read as the kept digit, and it is odd.
        const bool impar = mantido.isZero() || mantido.units() % 2 != 0;
        sobe = impar || segunda != 0;
    }
    return sobe ? mantido + vk::Decimal::fromUnits(1, casas) : mantido;
}

vk::Decimal ArredondaRegra5(int casas, const vk::Decimal& valor)
{
    return ArredondaCasasRegra5(casas, valor);
}

namespace {
// A double rounded by the exact routine on its shortest text; beyond the range of amounts (no
// decimals left to round) or no number, it comes back as it was.
template <typename Rotina>
double arredondaDouble(int casas, double valor, Rotina rotina)
{
    if (!std::isfinite(valor))
        return valor;
    try {
        return rotina(casas, vk::Decimal::fromDouble(valor)).toDouble();
    } catch (const vk::DecimalError&) {
        return valor;
    }
}
} // namespace

double ArredondaCasas(int casas, double valor)
{
    return arredondaDouble(casas, valor, [](int c, const vk::Decimal& v) { return ArredondaCasas(c, v); });
}

double ArredondaCasasRegra5(int casas, double valor)
{
    return arredondaDouble(casas, valor, [](int c, const vk::Decimal& v) { return ArredondaCasasRegra5(c, v); });
}

double ArredondaRegra5(int casas, double valor)
{
    return ArredondaCasasRegra5(casas, valor);
}

vk::Decimal PorCento(const vk::Decimal& valor, const vk::Decimal& taxa)
{
    const vk::Decimal produto = valor * taxa;
    return produto.divide(100, std::min(produto.scale() + 2, vk::Decimal::kMaxScale));
}

double DivisaoSegura(double dividendo, double divisor)
{
    if (dividendo == 0 || divisor == 0)
        return 0;
    const double r = dividendo / divisor;
    return std::isfinite(r) ? r : 0;
}

int ParteInteira(double valor)
{
    // Taken through the 15-digit text form, so 2.9999999999999996 gives 3.
    const QString s = floatToStr(valor);
    if (s.contains(QLatin1Char('E'))) {
        // The exponent form of a tiny value still has integer part 0.
        if (std::isfinite(valor) && std::fabs(valor) < 1)
            return 0;
        throw ConversionError(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(s).toStdString());
    }
    const qsizetype sep = s.indexOf(formatSettings().decimalSeparator);
    const QString whole = sep >= 0 ? s.left(sep) : s;
    bool ok = false;
    const int n = whole.toInt(&ok);
    if (!ok)
        throw ConversionError(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(whole).toStdString());
    return n;
}

namespace {
double jurosSimples(double principal, int dias, double taxa)
{
    return principal + ArredondaCasas(2, DivisaoSegura(principal, 100) * dias * taxa);
}
} // namespace

double CalculaJuros(bool composto, double principal, int dias, double taxaDia)
{
    if (dias < 0)
        dias = 0;
    if (!composto)
        return jurosSimples(principal, dias, taxaDia);
    const int blocos = dias / 30;
    double p = principal;
    for (int i = 0; i < blocos; ++i)
        p = jurosSimples(p, 30, taxaDia);
    return jurosSimples(p, dias - 30 * blocos, taxaDia);
}

vk::Decimal DivisaoSegura(const vk::Decimal& dividendo, const vk::Decimal& divisor, int casas)
{
    if (dividendo == 0 || divisor == 0)
        return vk::Decimal(0).round(casas);
    return dividendo.divide(divisor, casas);
}

namespace {
vk::Decimal jurosSimples(const vk::Decimal& principal, int dias, const vk::Decimal& taxa)
{
    return principal + ArredondaCasas(2, PorCento(principal * vk::Decimal(dias), taxa));
}
} // namespace

vk::Decimal CalculaJuros(bool composto, const vk::Decimal& principal, int dias, const vk::Decimal& taxaDia)
{
    if (dias < 0)
        dias = 0;
    if (!composto)
        return jurosSimples(principal, dias, taxaDia);
    const int blocos = dias / 30;
    vk::Decimal p = principal;
    for (int i = 0; i < blocos; ++i)
        p = jurosSimples(p, 30, taxaDia);
    return jurosSimples(p, dias - 30 * blocos, taxaDia);
}

bool ComparaValores(int casas, bool tolerancia, double valor1, double valor2)
{
    const double a = ArredondaCasas(casas, valor1);
    const double b = ArredondaCasas(casas, valor2);
    if (!tolerancia)
        return a == b;
    return a == b || a == ArredondaCasas(casas, valor2 + 0.01)
        || a == ArredondaCasas(casas, valor2 - 0.01);
}

double SoNumerosParaValor(const QString& texto)
{
    return (QStringLiteral("0") + SoNumeros(texto)).toDouble();
}

QString FloatParaTextoPonto(double valor)
{
    return floatToStr(valor).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString FloatParaTextoVirgula(double valor)
{
    return FloatParaTextoPonto(valor).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString FloatParaTextoPonto(const vk::Decimal& valor)
{
    return valor.toShortString();
}

QString FloatParaTextoVirgula(const vk::Decimal& valor)
{
    return FloatParaTextoPonto(valor).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool ValidaCstPisCofins(const QString& cst, const QString& regime, const vk::Decimal& base,
                        const vk::Decimal& aliqPis, const vk::Decimal& aliqCofins)
{
    const QString head = cst.left(2);
    bool digits = !head.isEmpty();
    for (QChar c : head)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        throw ConversionError(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(head).toStdString());
    const int c = head.toInt();
    if (c >= 50 && c <= 66) {
        // An unknown regime expects no rates: nothing matches.
        if (regime == QLatin1String("1"))
            return aliqPis == vk::Decimal::fromUnits(165, 2) && aliqCofins == vk::Decimal::fromUnits(76, 1) && base > 0;
        if (regime == QLatin1String("2"))
            return aliqPis == vk::Decimal::fromUnits(65, 2) && aliqCofins == vk::Decimal(3) && base > 0;
        return false;
    }
    if (c >= 70 && c <= 75)
        return aliqPis == 0 && aliqCofins == 0 && base > 0;
    return true;
}

bool ValidaCstPisCofins(const QString& cst, const QString& regime, double base, double aliqPis,
                        double aliqCofins)
{
    // A value that is no amount (NaN, infinite, beyond the range) fits nothing: it reads as -1.
    auto exato = [](double v) {
        try {
            return vk::Decimal::fromDouble(v);
        } catch (const vk::DecimalError&) {
            return vk::Decimal(-1);
        }
    };
    return ValidaCstPisCofins(cst, regime, exato(base), exato(aliqPis), exato(aliqCofins));
}

// ======================================================================================
// Texts
// ======================================================================================

QString PreencheZeros(qint64 valor, int largura)
{
    if (largura <= 0)
        return QString();
    return (QString(largura, u'0') + QString::number(valor)).right(largura);
}

QString Espacos(int quantidade)
{
    return quantidade > 0 ? QString(quantidade, u' ') : QString();
}

QString RepeteTexto(const QString& texto, int vezes)
{
    return vezes > 0 ? texto.repeated(vezes) : QString();
}

QString AjustaLargura(const QString& texto, int largura, bool alinhaEsquerda)
{
    if (largura <= 0)
        return QString();
    if (alinhaEsquerda)
        return (texto + Espacos(largura)).left(largura);
    return (Espacos(largura) + texto).right(largura);
}

QString CopiaOuCompleta(const QString& texto, int posicao, int quantidade)
{
    if (quantidade >= texto.size())
        return texto + Espacos(quantidade - int(texto.size()));
    return copyText(texto, posicao, quantidade);
}

QString CentralizaTexto(int colunaEsquerda, int colunaDireita, const QString& texto)
{
    const int n = std::abs((colunaDireita - colunaEsquerda) / 2 + colunaEsquerda
                           - int(texto.size()) / 2);
    return Espacos(n) + texto;
}

QString EscreveNaColuna(const QString& texto, const QString& linha, const QString& modo,
                        int coluna)
{
    const QString m = modo.toUpper();
    const qsizetype len = texto.size();
    if (m == QLatin1String("E"))
        return copyText(linha, 1, coluna - 1) + texto + copyText(linha, coluna + len, kToEnd);
    if (m == QLatin1String("D")) {
        const qsizetype start = std::max<qsizetype>(1, coluna - len + 1);
        return copyText(linha, 1, start - 1) + texto + copyText(linha, coluna + 1, kToEnd);
    }
    if (m == QLatin1String("C")) {
        const int half = int(std::nearbyint(double(len) / 2.0)); // ties to even
        const int start = std::max(1, coluna - half + 1);
        return EscreveNaColuna(texto, linha, QStringLiteral("E"), start);
    }
    return QString();
}

QString TextoAposPosicao(const QString& texto, int posicao)
{
    return copyText(texto, qsizetype(posicao) + 1, kToEnd);
}

QString TextoAntesDe(const QString& texto, QChar separador)
{
    const qsizetype i = texto.indexOf(separador);
    return i < 0 ? texto : texto.left(i);
}

QString TextoDepoisDe(const QString& texto, QChar separador)
{
    const qsizetype i = texto.indexOf(separador);
    return i < 0 ? QString() : texto.mid(i + 1);
}

QString ParteDoTexto(const QString& texto, QChar separador, const QString& modo)
{
    const QString m = modo.toLower();
    if (m == QLatin1String("inicio"))
        return TextoAntesDe(texto, separador);
    if (m == QLatin1String("resto"))
        return TextoDepoisDe(texto, separador);
    return QString();
}

QString TrocaCaracter(const QString& texto, QChar caracter, const QString& troca)
{
    QString r = texto;
    return r.replace(caracter, troca);
}

QString TrocaTexto(const QString& texto, const QString& procura, const QString& troca)
{
    if (procura.isEmpty())
        return texto;
    QString r;
    qsizetype from = 0;
    for (;;) {
        const qsizetype i = texto.indexOf(procura, from, Qt::CaseInsensitive);
        if (i < 0)
            break;
        r += QStringView(texto).mid(from, i - from);
        r += troca;
        from = i + procura.size();
    }
    r += QStringView(texto).mid(from);
    return r;
}

QString RemoveCaracter(const QString& texto, QChar caracter)
{
    QString r = texto;
    return r.remove(caracter);
}

QString SoNumeros(const QString& texto)
{
    const auto digito = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // Codes, CFOPs and CSTs mostly come with digits only: the text itself, not a copy.
    if (!texto.isEmpty() && std::all_of(texto.cbegin(), texto.cend(), digito)) return texto;
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (digito(c))
            r += c;
    return r;
}

QString SoNumerosEPonto(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if ((c >= u'0' && c <= u'9') || c == u'.')
            r += c;
    return r;
}

QString RemoveAcentos(const QString& texto)
{
    static const QString kept = QStringLiteral(" /%$,.-_!@#&*(){}[]<>;:?|~^\"+=");
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const QChar up = c.toUpper();
        if (c.unicode() < 128
            && ((up >= u'A' && up <= u'Z') || (c >= u'0' && c <= u'9') || kept.contains(c))) {
            r += c;
            continue;
        }
        switch (c.unicode()) {
        case u'Á': case u'À': case u'Â': case u'Ã': case u'á': case u'à': case u'â': case u'ã':
            r += u'A'; break;
        case u'É': case u'Ê': case u'È': case u'é': case u'ê': case u'è':
            r += u'E'; break;
        case u'Í': case u'Î': case u'Ì': case u'í': case u'î': case u'ì':
            r += u'I'; break;
        case u'Ó': case u'Ò': case u'Ô': case u'Õ': case u'ó': case u'ò': case u'ô': case u'õ':
            r += u'O'; break;
        case u'Ú': case u'Ù': case u'Û': case u'ú': case u'ù': case u'û':
            r += u'U'; break;
        case u'Ç': case u'ç':
            r += u'C'; break;
        case u'ª': case u'º':
            r += u'o'; break;
        case u'\'':
            r += u' '; break;
        default:
            break; // diaeresis, backslash, grave accent, control characters...
        }
    }
    return r;
}

QString InverteTexto(const QString& texto)
{
    QString r = texto;
    std::reverse(r.begin(), r.end());
    return r;
}

bool ContemTexto(const QString& procura, const QString& texto)
{
    // An empty search text is found nowhere, as the position search answers.
    return !procura.isEmpty() && texto.contains(procura, Qt::CaseInsensitive);
}

QString IncluiBarra(const QString& caminho)
{
    return caminho.endsWith(QLatin1Char('\\')) ? caminho : caminho + QLatin1Char('\\');
}

QChar CaracterNaPosicao(const QString& texto, int posicao)
{
    if (posicao < 1 || posicao > texto.size())
        return QChar();
    return texto.at(posicao - 1);
}

QVariant ProcuraNaLista(const QStringList& lista, const QString& valor, const QString& tipo)
{
    int found = -1;
    for (int i = 0; i < lista.size(); ++i) {
        const QString& e = lista.at(i);
        if (e.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0
            || e.compare(valor, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (tipo.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0)
        return QVariant(found >= 0);
    if (tipo.compare(QLatin1String("Integer"), Qt::CaseInsensitive) == 0)
        return QVariant(found);
    return QVariant();
}

QString BooleanoParaTF(bool valor)
{
    return valor ? QStringLiteral("T") : QStringLiteral("F");
}

QString BooleanoParaSimNao(bool valor)
{
    return valor ? QStringLiteral("SIM") : QStringLiteral("NAO");
}

bool TextoParaBooleano(const QString& texto)
{
    const QString t = texto.toUpper();
    return t == QLatin1String("SIM") || t == QLatin1String("T");
}

bool EhComboBox(const QString& nomeClasse)
{
    const QString n = nomeClasse.toUpper();
    return n == QLatin1String("TDBLOOKUPCOMBOBOX") || n == QLatin1String("TDBCOMBOBOX")
        || n == QLatin1String("TCOMBOBOX");
}

bool EhMemo(const QString& nomeClasse)
{
    const QString n = nomeClasse.toUpper();
    return n == QLatin1String("TDBMEMO") || n == QLatin1String("TMEMO");
}

QString MascaraCpfCnpj(const QString& digitos, const QString& tipoPessoa)
{
    const QString& d = digitos;
    if (tipoPessoa == QLatin1String("F"))
        return copyText(d, 1, 3) + u'.' + copyText(d, 4, 3) + u'.' + copyText(d, 7, 3) + u'-'
            + copyText(d, 10, 2);
    return copyText(d, 1, 2) + u'.' + copyText(d, 3, 3) + u'.' + copyText(d, 6, 3) + u'/'
        + copyText(d, 9, 4) + u'-' + copyText(d, 13, 2);
}

QString FormataMascara(const QString& texto, const QString& tipo)
{
    const QString d = SoNumeros(texto);
    const QString t = tipo.toUpper();
    if (t == QLatin1String("CEP"))
        return copyText(d, 1, 2) + u'.' + copyText(d, 3, 3) + u'-' + copyText(d, 6, 3);
    // A CPF or CNPJ keeps its letters (the alphanumeric CNPJ): only the punctuation is redone.
    if (t == QLatin1String("CNPJ"))
        return MascaraCpfCnpj(vk::ident::semPontuacao(texto), QStringLiteral("J"));
    if (t == QLatin1String("CPF"))
        return MascaraCpfCnpj(vk::ident::semPontuacao(texto), QStringLiteral("F"));
    return QString();
}

// ======================================================================================
// Dates and times
// ======================================================================================

namespace {

// Called for every trace row and posting: the parts are written digit by digit, and a date
// alone never goes through a local date-time.
QString formataPadrao(const QString& padrao, const QDate& d, const QTime& t)
{
    // Each named pattern as a sequence of parts: Y year (4), y year (2), M month, D day,
    // h hours, m minutes, s seconds; anything else is written as it is.
    static const QHash<QString, QString> patterns = {
        {QStringLiteral("HHMMSS"), QStringLiteral("hms")},
        {QStringLiteral("HH:MM:SS"), QStringLiteral("h:m:s")},
        {QStringLiteral("HH:MM"), QStringLiteral("h:m")},
        {QStringLiteral("HHMM"), QStringLiteral("hm")},
        {QStringLiteral("MM:SS"), QStringLiteral("m:s")},
        {QStringLiteral("AAAAMMDD"), QStringLiteral("YMD")},
        {QStringLiteral("DDMMAAAA"), QStringLiteral("DMY")},
        {QStringLiteral("DDMM"), QStringLiteral("DM")},
        {QStringLiteral("AAMM"), QStringLiteral("yM")},
        {QStringLiteral("AAAAMM"), QStringLiteral("YM")},
        {QStringLiteral("AAAA"), QStringLiteral("Y")},
        {QStringLiteral("MMDD"), QStringLiteral("MD")},
        {QStringLiteral("DDMMAA"), QStringLiteral("DMy")},
        {QStringLiteral("MMAAAA"), QStringLiteral("MY")},
        {QStringLiteral("DD/MM/AAAA"), QStringLiteral("D/M/Y")},
        {QStringLiteral("DD-MM-AAAA"), QStringLiteral("D-M-Y")},
        {QStringLiteral("DD/MM/AA"), QStringLiteral("D/M/y")},
        {QStringLiteral("MM/DD/AAAA"), QStringLiteral("M/D/Y")},
        {QStringLiteral("AAAA-MM-DD"), QStringLiteral("Y-M-D")},
        {QStringLiteral("AAAA-DD-MM"), QStringLiteral("Y-D-M")},
    };
    const auto it = patterns.constFind(padrao.toUpper());
    if (it == patterns.constEnd())
        return QString();
    QString r;
    r.reserve(2 * it->size());
    auto two = [&r](int v) {
        if (v >= 0 && v < 100) {
            r += QLatin1Char(char('0' + v / 10));
            r += QLatin1Char(char('0' + v % 10));
        } else {
            r += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        }
    };
    for (QChar part : *it) {
        switch (part.unicode()) {
        case u'Y':
            if (const int y = d.year(); y >= 0 && y < 10000) {
                two(y / 100);
                two(y % 100);
            } else {
                r += QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
            }
            break;
        case u'y': two(d.year() % 100); break;
        case u'M': two(d.month()); break;
        case u'D': two(d.day()); break;
        case u'h': two(t.hour()); break;
        case u'm': two(t.minute()); break;
        case u's': two(t.second()); break;
        default: r += part; break;
        }
    }
    return r;
}

} // namespace

QString FormataDataPadrao(const QString& padrao, const QDateTime& dataHora)
{
    return formataPadrao(padrao, dataHora.date(), dataHora.time());
}

QString FormataDataPadrao(const QString& padrao, const QDate& data)
{
    return formataPadrao(padrao, data, QTime(0, 0));
}

QString DataParaMDA(const QString& data)
{
    return FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), requireDate(data));
}

int ParteDaData(const QString& parte, const QDate& data)
{
    const QString p = parte.toUpper();
    if (p == QLatin1String("MES"))
        return data.month();
    if (p == QLatin1String("ANO"))
        return data.year();
    return data.day();
}

QDate SomaDias(const QDate& data, int dias)
{
    if (!data.isValid())
        throw ConversionError("data inválida");
    int day = data.day(), month = data.month(), year = data.year();
    int k = dias;
    while (k > 0) {
        const int m = DiasNoMes(month, year) - day + 1; // days up to the 1st of next month
        if (k >= m) {
            k -= m;
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        } else {
            day += k;
            k = 0;
        }
    }
    const QDate r(year, month, day);
    if (!r.isValid())
        throw ConversionError(
            QStringLiteral("'%1/%2/%3' não é uma data válida").arg(day).arg(month).arg(year)
                .toStdString());
    return r;
}

QDate SomaDias(const QString& data, int dias)
{
    return SomaDias(requireDate(data), dias);
}

int DiasNoMes(int mes, int ano)
{
    // The full calendar rule: 1900 and 2100 have a 28-day February.
    if (mes == 2)
        return QDate::isLeapYear(ano) ? 29 : 28;
    if (mes == 4 || mes == 6 || mes == 9 || mes == 11)
        return 30;
    return 31;
}

QString NomeDoMes(int mes)
{
    static const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                        "Maio",    "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",  "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(names[mes - 1]) : QString();
}

QString NomeDoMesAbreviado(int mes)
{
    static const char* const names[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                        "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(names[mes - 1]) : QString();
}

QString DiaDaSemana(const QDate& data)
{
    static const char* const names[] = {"Domingo",      "Segunda-Feira", "Terça-Feira",
                                        "Quarta-Feira", "Quinta-Feira",  "Sexta-Feira",
                                        "Sabado"};
    if (!data.isValid())
        return QString();
    return QString::fromUtf8(names[data.dayOfWeek() % 7]);
}

QString DiaDaSemanaAbreviado(const QDate& data)
{
    static const char* const names[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
    if (!data.isValid())
        return QString();
    return QString::fromLatin1(names[data.dayOfWeek() % 7]);
}

QString DataPorExtenso(const QString& prefixo, const QDate& data)
{
    return prefixo + u' ' + QString::number(data.day()) + QStringLiteral(" de ")
        + NomeDoMes(data.month()) + QStringLiteral(" de ") + QString::number(data.year())
        + u'.';
}

bool DataInvalida(const QString& texto)
{
    return !vk::core::strToDate(texto).has_value();
}

int SegundosDoDia()
{
    const QTime t = HoraAtual();
    return t.hour() * 3600 + t.minute() * 60 + t.second();
}

QTime HoraAtual()
{
    static std::atomic<qint64> minutoDoFuso{-1};
    const std::time_t agora = std::time(nullptr);
    if (agora / 60 != minutoDoFuso.load(std::memory_order_relaxed)) {
        tzset(); // a change of the machine's zone is seen within a minute
        minutoDoFuso.store(agora / 60, std::memory_order_relaxed);
    }
    std::tm partes{};
    localtime_r(&agora, &partes);
    return QTime(partes.tm_hour, partes.tm_min, std::min(partes.tm_sec, 59)); // a leap second counts as :59
}

QDateTime DataDoArquivo(const QString& arquivo)
{
    const QFileInfo info(vk::os::localPath(arquivo));
    if (!info.exists())
        return QDateTime();
    return info.lastModified();
}

// ======================================================================================
// Files and the rest
// ======================================================================================

bool CopiaArquivo(const QString& origem, const QString& destino)
{
    if (origem == destino)
        return false;
    const QString src = vk::os::localPath(origem);
    const QString dst = vk::os::localPath(destino);
    const QFileInfo srcInfo(src);
    if (!srcInfo.isFile())
        return false;
    // Another spelling of the same file would truncate the source before reading it.
    const QFileInfo dstInfo(dst);
    if (dstInfo.exists() && dstInfo.canonicalFilePath() == srcInfo.canonicalFilePath())
        return false;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(dst);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char block[2048];
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(block, n) != n)
            return false; // a disk that fills up is not a successful copy
    }
    if (!out.flush())
        return false;
    out.setFileTime(srcInfo.lastModified(), QFileDevice::FileModificationTime);
    out.close();
    if (out.error() != QFileDevice::NoError)
        return false;
    QFile::setPermissions(dst, srcInfo.permissions());
    return true;
}


void Espera(int milissegundos)
{
    if (milissegundos > 0)
        QThread::msleep(static_cast<unsigned long>(milissegundos));
}
