/*
 * Checks the bytes of a SPED EFD file, ICMS/IPI or Contribuições, against register tables read
 * from TSV files and against the sums that tie its registers together, and returns the faults as
 * Portuguese text. verificaEfd cuts the file into numbered lines, checks form, fields, hierarchy,
 * blocks and counts, then hands the same lines to the arithmetic routines of the file's type.
 * Those routines follow file order: they hold the open parent and its children's sums, and compare
 * them when a register that ends the group arrives. The document-against-assessment differences of
 * an ICMS/IPI file come from confereApuracao, since verificaEfd discards them. versaoDoPeriodo and
 * erroDeVersao compare COD_VER with a table of dates. Parsed register tables stay cached for the
 * life of the process.
 */
#include "EstruturaSped.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <tuple>

#include <platform/db/Decimal.h>
#include <array>
#include <cmath>

namespace vk::test::sped {

namespace {

// One field descriptor of the table, written NAME:TYPE:SIZE:DECIMALS with an optional :O. For
// example "X:N:8*:0:O" is a number of exactly 8 digits, without decimals, that must be filled.
struct Campo {
    QString nome;
    bool numerico = false;
    // With -1 a text field falls back to the table's maxTexto, and a number has no size check.
    int tamanho = -1; // -1: none given
    // Set by a '*' after the size: the value must then fill the size, instead of merely fitting in
    // it.
    bool exato = false;
    // The most digits allowed after the comma; fewer are accepted.
    int decimais = 0;
    bool obrigatorio = false; // ":O": never empty
};

// One field list of a register. A register whose fields changed between layout versions has
// several of these, told apart by desde and ate.
struct Registro {
    QString codigo;
    // The parent must be the register open at nivel - 1; verificaEfd checks this from level 2 on.
    int nivel = 0;
    QString pai;
    // At most one per occurrence of the parent, not per file: the count restarts under each new
    // parent line.
    bool unico = false;
    bool obrigatorio = false;
    QString desde; // the first layout version that has it (empty: every version of the table)
    QString ate;   // the last layout version with this field list (empty: every later one)
    QList<Campo> campos;
};

struct Leiaute {
    // versoes are the COD_VER values accepted, blocos the blocks in the order a file must follow,
    // and opcionais those that may be absent without an error.
    QStringList versoes, blocos, opcionais;
    int maxTexto = -1; // the size of a text field with none given (-1: none)
    QHash<QString, QList<Registro>> registros; // a register's field lists by layout version
    // Filled when the table could not be opened; verificaEfd then returns this text alone.
    QString erro;
};


// Parses the table of a file type on the first call and returns the cached copy afterwards. A
// failed open is cached too, so later calls give the same erro without trying the file again.
const Leiaute& leiaute(TipoEfd tipo)
{
    // Callers keep references into this map, so its entries must stay in place once created;
    // nothing here removes one.
    static QMap<int, Leiaute> cache;
    const int k = int(tipo);
    if (cache.contains(k)) return cache[k];
    // Creates the entry before the file is read, so that the early return below also has something
    // to refer to.
    Leiaute& l = cache[k];
    const QString nome = tipo == TipoEfd::IcmsIpi ? QStringLiteral("efd_icms_ipi.tsv") : QStringLiteral("efd_contribuicoes.tsv");
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/layouts_sped/") + nome);
    if (!f.open(QIODevice::ReadOnly)) {
        l.erro = QStringLiteral("tabela de registros ausente: ") + f.fileName();
        return l;
    }
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (linha.trimmed().isEmpty() || linha.startsWith(QLatin1Char('#'))) continue;
        // Trimming removes a trailing CR, but also trailing tabs: empty last columns vanish, which
        // is why columns 6 and 7 are read only after a size check.
        const QStringList c = linha.trimmed().split(QLatin1Char('\t'));
        // Lines whose first column starts with '@' hold settings of the whole table; any other
        // line describes one register.
        if (c[0] == QLatin1String("@versoes")) { l.versoes = c.mid(1); continue; }
        if (c[0] == QLatin1String("@blocos")) { l.blocos = c.mid(1); continue; }
        if (c[0] == QLatin1String("@opcionais")) { l.opcionais = c.mid(1); continue; }
        if (c[0] == QLatin1String("@maxtexto")) { l.maxTexto = c.value(1).toInt(); continue; }
        Registro r;
        r.codigo = c[0];
        r.nivel = c[1].toInt();
        r.pai = c[2] == QLatin1String("-") ? QString() : c[2];
        r.unico = c[3] == QLatin1String("1");
        r.obrigatorio = c[4] == QLatin1String("O");
        // The first descriptor is the register code itself, so the list has as many entries as a
        // line of the file has fields.
        for (const QString& d : c[5].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList p = d.split(QLatin1Char(':'));
            Campo campo;
            campo.nome = p[0];
            campo.numerico = p[1] == QLatin1String("N");
            campo.exato = p[2].endsWith(QLatin1Char('*'));
            // "-" gives no size, and "14*" gives 14 once the star is removed.
            campo.tamanho = p[2] == QLatin1String("-") ? -1 : QString(p[2]).remove(QLatin1Char('*')).toInt();
            campo.decimais = p[3].toInt();
            // value() returns an empty string when the fifth part is absent, so ":O" may be left
            // out. The four parts before it are read by index and must be there.
            campo.obrigatorio = p.value(4) == QLatin1String("O");
            r.campos << campo;
        }
        // A "-" here holds the place of an absent first version, so that the next column can still
        // give the last one.
        if (c.size() > 6 && c[6] != QLatin1String("-")) r.desde = c[6];
        if (c.size() > 7) r.ate = c[7];
        // Appends in table order. verificaEfd takes the last list that fits the version, so the
        // row order decides if two ranges overlap.
        l.registros[r.codigo].append(r);
    }
    return l;
}

// Checks one value against its descriptor and returns the error text, empty when it fits. An empty
// value passes: whether the field must be filled is checked by verificaEfd, which also puts the
// register code before the message.
QString erroDeCampo(const Campo& c, const QString& v, int maxTexto)
{
    if (v.isEmpty()) return {};
    if (c.numerico) {
        // Digits and the decimal comma only: no thousands mark, no sign, no other character.
        static const QRegularExpression numero(QStringLiteral("^[0-9]+(,[0-9]+)?$"));
        // "1234,56" passes; "1.234,56", "-5" and ",50" do not.
        if (!numero.match(v).hasMatch())
            return QStringLiteral("%1 \"%2\" não é número com vírgula decimal sem separador de milhar nem sinal").arg(c.nome, v);
        const int virgula = int(v.indexOf(QLatin1Char(',')));
        // "12,345" has 6 characters with the comma at index 2, so 6 - 2 - 1 = 3 decimals.
        const int decimais = virgula < 0 ? 0 : int(v.size()) - virgula - 1;
        if (decimais > c.decimais) return QStringLiteral("%1 \"%2\" com %3 decimais (máximo %4)").arg(c.nome, v).arg(decimais).arg(c.decimais);
        // The comma takes no room in the size: "123,45" counts as 5 digits.
        const int digitos = int(QString(v).remove(QLatin1Char(',')).size());
        if (c.tamanho > 0 && (c.exato ? digitos != c.tamanho : digitos > c.tamanho))
            return QStringLiteral("%1 \"%2\" fora do tamanho %3").arg(c.nome, v).arg(c.tamanho);
        // Dates are declared as numbers and are recognised by the name prefix. "31022024" has the
        // right form and size but is no day of the calendar, so it needs this separate test.
        if (c.nome.startsWith(QLatin1String("DT_")) && !QDate::fromString(v, QStringLiteral("ddMMyyyy")).isValid())
            return QStringLiteral("%1 \"%2\" não é data DDMMAAAA válida").arg(c.nome, v);
        return {};
    }
    // The field's own size comes first; the table's general limit serves the text fields that give
    // none, and with neither there is no limit.
    const int tamanho = c.tamanho > 0 ? c.tamanho : maxTexto;
    if (tamanho > 0 && (c.exato ? v.size() != tamanho : v.size() > tamanho))
        return QStringLiteral("%1 \"%2\" fora do tamanho %3").arg(c.nome, v).arg(tamanho);
    return {};
}

// ---- The Guia's arithmetic of EFD-Contribuições ----

using LinhaNumerada = QPair<int, QStringList>; // line number, fields from the register code

// An empty field counts as zero, and so does text that is not a number: the sums go on, and the
// wrong form is reported by erroDeCampo.
vk::Decimal valorSped(const QString& v)
{
    return v.isEmpty() ? vk::Decimal(0) : vk::Decimal::fromString(QString(v).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(vk::Decimal(0));
}

// 0111: the total is its four; M200/M600: due = period - credits, payable = due - deductions,
// total = both payables; M205/M605 hold the payable of the M200 field they name; M210/M610:
// contribution = base x rate; M400/M800 = the sum of their M410/M810. Credits: M100/M500's
// credit = base x rate, available = credit + additions - reductions - deferred, balance =
// available - discounted (all of it with IND_DESC_CRED 0, never more), their base the sum of
// their M105/M505 (total = cumulative + non-cumulative parts where given, the credit's part no
// more than the non-cumulative one); M200/M600's credits discounted = the sum over M100/M500 and
// its period's contributions = the sum of its M210/M610 by regime (the Guia's table of
// contribution codes).
void aritmeticaCreditos(const QList<LinhaNumerada>& linhas, QStringList& erros)
{
    const auto erro = [&erros](int n, const QString& t) { erros << QStringLiteral("linha %1: %2").arg(n).arg(t); };
    // value() gives an empty string past the end of the line, so a missing field enters the sums
    // as zero.
    const auto v = [](const QStringList& c, int i) { return valorSped(c.value(i)); };
    const auto txt = [](const vk::Decimal& d) { return d.normalized().toString(); };
    // Filled by the M100/M500 lines and read when M200/M600 arrives, so the credits must come
    // before the totals in the file.
    QMap<QString, vk::Decimal> descontado; // "M200"/"M600" -> the credits their M100/M500 discounted
    // A copy of the M100 or M500 now open, empty when none is. linhaM100 is its line, so that the
    // error points at the parent and not at the line that closed it.
    QStringList m100;
    int linhaM100 = 0;
    vk::Decimal somaM105;
    // Compares the base of the open M100/M500 with the sum of its M105/M505 and empties both for
    // the next one. Without an open register it does nothing, so it can be called at every line.
    const auto fechaM100 = [&] {
        if (m100.isEmpty()) return;
        if (v(m100, 3) != somaM105)
            erro(linhaM100, QStringLiteral("%1 base %2 e os seus detalhes por natureza e CST somam %3").arg(m100[0], txt(v(m100, 3)), txt(somaM105)));
        m100.clear();
        somaM105 = 0;
    };
    QStringList m200;
    int linhaM200 = 0;
    // The contributions of the open M200/M600's M210/M610: key '0' sums the non-cumulative codes
    // and key '5' the cumulative ones.
    QMap<QChar, vk::Decimal> porRegime;
    // Compares fields 1 and 8 of the open M200/M600 with the two regimes' sums. A regime with no
    // detail line counts as zero, so a field that is zero or empty needs no M210/M610.
    const auto fechaM200 = [&] {
        if (m200.isEmpty()) return;
        if (v(m200, 1) != porRegime.value(QLatin1Char('0')))
            erro(linhaM200, QStringLiteral("%1 contribuição não cumulativa %2 e os seus %3 somam %4")
                                .arg(m200[0], txt(v(m200, 1)), m200[0] == QLatin1String("M200") ? "M210" : "M610", txt(porRegime.value(QLatin1Char('0')))));
        if (v(m200, 8) != porRegime.value(QLatin1Char('5')))
            erro(linhaM200, QStringLiteral("%1 contribuição cumulativa %2 e os seus detalhes somam %3").arg(m200[0], txt(v(m200, 8)), txt(porRegime.value(QLatin1Char('5')))));
        m200.clear();
        porRegime.clear();
    };
    // 1100/1500 (a credit followed from its period): total = assessed + extemporaneous,
    // available = total - what earlier periods took, final balance = available - what this
    // period takes; what it takes of an earlier period's credit is M200/M600's
    // VL_TOT_CRED_DESC_ANT. The period's own credit of a type (own operations) is what its
    // M100/M500 of that type discount and leave: one line wherever they leave a balance.
    QString periodoDoArquivo;
    QMap<QString, std::pair<int, vk::Decimal>> anterioresDeclarados; // M200/M600 -> line, VL_TOT_CRED_DESC_ANT
    QMap<QString, vk::Decimal> anterioresDoControle;
    // One side of the comparison by credit type: the amounts discounted and left, the last line
    // seen, and in linhas how many lines the control register had.
    struct DoPeriodo {
        int linha = 0, linhas = 0;
        vk::Decimal descontado, saldo;
    };
    QMap<QString, DoPeriodo> controleDoPeriodo, creditosDoPeriodo; // "1100|COD_CRED" -> ...
    // The first pass compares within each 1100/1500 line but otherwise just gathers. The totals
    // against block M wait until the walk ends, since both sides must be complete first.
    for (const LinhaNumerada& l : linhas) {
        const QString& reg = l.second.value(0);
        const QStringList& c = l.second;
        const int n = l.first;
        // Cuts the day from the start date: "01032024" gives "032024", the form in which 1100/1500
        // name the credit's period.
        if (reg == QLatin1String("0000")) periodoDoArquivo = c.value(5).mid(2);
        // The exact field count guards the direct indexes below; a line of another size is left
        // out of the arithmetic.
        if ((reg == QLatin1String("1100") || reg == QLatin1String("1500")) && c.size() == 18) {
            if (v(c, 7) != v(c, 5) + v(c, 6)) erro(n, reg + QStringLiteral(" crédito total não é o apurado mais o extemporâneo"));
            if (v(c, 11) != v(c, 7) - v(c, 8) - v(c, 9) - v(c, 10)) erro(n, reg + QStringLiteral(" saldo disponível não é o total menos o já utilizado"));
            if (v(c, 12) + v(c, 13) + v(c, 14) + v(c, 15) + v(c, 16) > v(c, 11)) erro(n, reg + QStringLiteral(" utiliza mais do que o saldo disponível"));
            // With 100 available, 30 in field 12 and 20 in field 14, the final balance must be 50.
            if (v(c, 17) != v(c, 11) - v(c, 12) - v(c, 13) - v(c, 14) - v(c, 15) - v(c, 16))
                erro(n, reg + QStringLiteral(" saldo final não é o disponível menos o utilizado"));
            // A period other than the file's marks a credit brought forward. What this period
            // discounts of it is gathered under the name of the register that declares the total,
            // M200 for 1100 and M600 for 1500.
            if (c[1] != periodoDoArquivo) anterioresDoControle[reg == QLatin1String("1100") ? QStringLiteral("M200") : QStringLiteral("M600")] += v(c, 12);
            else if (c[2] == QLatin1String("01")) {
                // Lines of the same credit code add up here; the count in linhas lets the
                // repetition be reported later.
                DoPeriodo& k = controleDoPeriodo[reg + QLatin1Char('|') + c[4]];
                k.linha = n;
                ++k.linhas;
                k.descontado += v(c, 12);
                k.saldo += v(c, 17);
            }
        }
        if ((reg == QLatin1String("M100") || reg == QLatin1String("M500")) && c.size() == 15 && c[2] == QLatin1String("0")) {
            // Builds the key as the 1100/1500 branch does, for instance "1100|101", so that the
            // two maps can be matched key by key.
            DoPeriodo& k = creditosDoPeriodo[(reg == QLatin1String("M100") ? QStringLiteral("1100|") : QStringLiteral("1500|")) + c[1]];
            k.linha = n;
            k.descontado += v(c, 13);
            k.saldo += v(c, 14);
        }
        // Just noted here: the 1100/1500 lines it is compared with may come later in the file.
        if ((reg == QLatin1String("M200") || reg == QLatin1String("M600")) && c.size() == 13) anterioresDeclarados[reg] = {n, v(c, 3)};
    }
    for (auto it = controleDoPeriodo.begin(); it != controleDoPeriodo.end(); ++it) {
        // value() gives zeros for a credit without an M100/M500, so a control line with amounts
        // but no credit behind it fails the comparison below.
        const DoPeriodo m = creditosDoPeriodo.value(it.key());
        if (it->linhas > 1) erro(it->linha, it.key() + QStringLiteral(" repetido no período do arquivo"));
        if (it->descontado != m.descontado || it->saldo != m.saldo)
            erro(it->linha, QStringLiteral("%1 do período desconta %2 e deixa %3; os créditos do bloco M descontam %4 e deixam %5")
                                .arg(it.key(), txt(it->descontado), txt(it->saldo), txt(m.descontado), txt(m.saldo)));
    }
    // The reverse direction: a credit that leaves a balance needs its control line, or the balance
    // would be lost to the next period. One used up completely needs none.
    for (auto it = creditosDoPeriodo.begin(); it != creditosDoPeriodo.end(); ++it)
        if (it->saldo > 0 && !controleDoPeriodo.contains(it.key()))
            erro(it->linha, QStringLiteral("crédito do período com saldo %1 sem o seu %2").arg(txt(it->saldo), it.key()));
    // Without any line of an earlier period the lookup gives zero, so the declared amount must
    // then be zero too.
    for (auto it = anterioresDeclarados.begin(); it != anterioresDeclarados.end(); ++it)
        if (it->second != anterioresDoControle.value(it.key()))
            erro(it->first, QStringLiteral("%1 créditos de períodos anteriores descontados %2 e os %3 descontam %4")
                                .arg(it.key(), txt(it->second), it.key() == QLatin1String("M200") ? "1100" : "1500",
                                     txt(anterioresDoControle.value(it.key()))));
    // The second pass follows parents and children in file order. The closing calls come before
    // the branches that open a register, or a new parent would replace the old one before it was
    // compared.
    for (const LinhaNumerada& l : linhas) {
        const QString& reg = l.second.value(0);
        const QStringList& c = l.second;
        const int n = l.first;
        if (reg != QLatin1String("M105") && reg != QLatin1String("M505")) fechaM100();
        // The registers listed may stand between M200/M600 and the last of its M210/M610, so they
        // keep it open. Leaving one out would close the total too early, with part of its
        // contributions missing.
        if (reg != QLatin1String("M205") && reg != QLatin1String("M605") && reg != QLatin1String("M210") && reg != QLatin1String("M610")
            && reg != QLatin1String("M211") && reg != QLatin1String("M215") && reg != QLatin1String("M220") && reg != QLatin1String("M225")
            && reg != QLatin1String("M230") && reg != QLatin1String("M611") && reg != QLatin1String("M615") && reg != QLatin1String("M620")
            && reg != QLatin1String("M625") && reg != QLatin1String("M630"))
            fechaM200();
        if ((reg == QLatin1String("M100") || reg == QLatin1String("M500")) && c.size() == 15) {
            // With an empty rate there is no product to compare. Otherwise base 1000,00 at 1,65
            // per cent must give a credit of 16,50.
            if (!c[4].isEmpty()) {
                const vk::Decimal esperado = (v(c, 3) * v(c, 4)).divide(100, 2);
                if (v(c, 7) != esperado) erro(n, QStringLiteral("%1 crédito %2 e base x alíquota dá %3").arg(reg, c[7], txt(esperado)));
            }
            // Credit 100, additions 10, reductions 5 and deferred 20 leave 85 available.
            if (v(c, 11) != v(c, 7) + v(c, 8) - v(c, 9) - v(c, 10)) erro(n, reg + QStringLiteral(" crédito disponível não é o crédito com os seus ajustes"));
            if (v(c, 13) > v(c, 11)) erro(n, reg + QStringLiteral(" desconta mais do que o crédito disponível"));
            if (c[12] == QLatin1String("0") && v(c, 13) != v(c, 11)) erro(n, reg + QStringLiteral(" IND_DESC_CRED 0 sem descontar todo o crédito disponível"));
            if (c[12] != QLatin1String("0") && c[12] != QLatin1String("1")) erro(n, reg + QStringLiteral(" IND_DESC_CRED fora de 0 e 1"));
            if (v(c, 14) != v(c, 11) - v(c, 13)) erro(n, reg + QStringLiteral(" saldo não é o disponível menos o descontado"));
            // Stored under the total's code, so that M200/M600 can look it up by its own name.
            descontado[reg == QLatin1String("M100") ? QStringLiteral("M200") : QStringLiteral("M600")] += v(c, 13);
            m100 = c;
            linhaM100 = n;
        }
        if ((reg == QLatin1String("M105") || reg == QLatin1String("M505")) && c.size() == 10) {
            somaM105 += v(c, 6);
            // When either part is given, an empty one counts as zero. With a total of 100 made of
            // 40 cumulative and 60 non-cumulative, the credit's base may go up to 60.
            if (!c[4].isEmpty() || !c[5].isEmpty()) {
                if (v(c, 3) != v(c, 4) + v(c, 5)) erro(n, reg + QStringLiteral(" base total não é a soma das partes cumulativa e não cumulativa"));
                if (v(c, 6) > v(c, 5)) erro(n, reg + QStringLiteral(" base do crédito acima da parte não cumulativa"));
            } else if (v(c, 6) > v(c, 3)) {
                erro(n, reg + QStringLiteral(" base do crédito acima da base total"));
            }
        }
        if ((reg == QLatin1String("M200") || reg == QLatin1String("M600")) && c.size() == 13) {
            // Compared at once and not at closing time: every M100/M500 of the contribution must
            // have been read by now.
            if (v(c, 2) != descontado.value(reg))
                erro(n, QStringLiteral("%1 créditos descontados %2 e os %3 descontam %4")
                            .arg(reg, txt(v(c, 2)), reg == QLatin1String("M200") ? "M100" : "M500", txt(descontado.value(reg))));
            m200 = c;
            linhaM200 = n;
        }
        // The line has 13 or 16 fields depending on the layout, and the period's contribution is
        // the last one in both, hence size - 1 below.
        if ((reg == QLatin1String("M210") || reg == QLatin1String("M610")) && (c.size() == 13 || c.size() == 16)) {
            // Table 4.3.5 of the Guia: the codes of each regime's contribution.
            static const QStringList naoCumulativos{"01", "02", "03", "04", "32", "71"}, cumulativos{"31", "51", "52", "53", "54", "72"};
            // A code found in neither list adds to neither regime.
            if (naoCumulativos.contains(c[1])) porRegime[QLatin1Char('0')] += v(c, int(c.size()) - 1);
            if (cumulativos.contains(c[1])) porRegime[QLatin1Char('5')] += v(c, int(c.size()) - 1);
        }
    }
    // A register still open when the lines run out has not met the line that would close it.
    fechaM100();
    fechaM200();
}

// Runs aritmeticaCreditos, then walks the lines again for the balances inside 0111 and M200/M600,
// their M205/M605, the product of each M210/M610 and the sums of M400/M800. Errors are appended to
// erros as they are found.
void aritmeticaContribuicoes(const QList<LinhaNumerada>& linhas, QStringList& erros)
{
    aritmeticaCreditos(linhas, erros);
    const auto erro = [&erros](int n, const QString& t) { erros << QStringLiteral("linha %1: %2").arg(n).arg(t); };
    const auto v = [](const QStringList& c, int i) { return valorSped(c.value(i)); };
    const auto txt = [](const vk::Decimal& d) { return d.normalized().toString(); };
    QStringList m200;          // the open M200/M600
    int linhaM200 = 0;
    QMap<QString, vk::Decimal> debitos; // NUM_CAMPO -> sum of M205/M605 under the open M200
    // Compares both payables of the open M200/M600 with the M205/M605 that name them, then empties
    // the sums so that the next total starts from zero.
    const auto fechaM200 = [&] {
        if (m200.isEmpty()) return;
        // NUM_CAMPO counts the register code as field 1, so "08" is index 7 (non-cumulative
        // payable) and "12" is index 11 (cumulative payable).
        for (const char* campo : {"08", "12"}) {
            const vk::Decimal devido = v(m200, QString::fromLatin1(campo).toInt() - 1);
            // A payable without details compares with zero, so a total with nothing to pay needs
            // no M205/M605.
            if (debitos.value(QLatin1String(campo)) != devido)
                erro(linhaM200, QStringLiteral("%1 campo %2 = %3 e os seus detalhes por código de receita somam %4")
                                    .arg(m200[0], QLatin1String(campo), txt(devido), txt(debitos.value(QLatin1String(campo)))));
        }
        m200.clear();
        debitos.clear();
    };
    QStringList m400;
    int linhaM400 = 0;
    vk::Decimal somaM410;
    // Same scheme as fechaM200: compares the open M400/M800 with its details once and then forgets
    // it.
    const auto fechaM400 = [&] {
        if (m400.isEmpty()) return;
        if (v(m400, 2) != somaM410)
            erro(linhaM400, QStringLiteral("%1 total %2 e os seus detalhes somam %3").arg(m400[0], txt(v(m400, 2)), txt(somaM410)));
        m400.clear();
        somaM410 = 0;
    };
    for (const LinhaNumerada& l : linhas) {
        const QString& reg = l.second.value(0);
        const QStringList& c = l.second;
        const int n = l.first;
        // Closes before the branches below can open the next total, which would otherwise
        // overwrite this one unchecked. The M205/M605 must follow their total before any register
        // not listed here.
        if (reg != QLatin1String("M205") && reg != QLatin1String("M605") && reg != QLatin1String("M210") && reg != QLatin1String("M610"))
            fechaM200();
        if (reg != QLatin1String("M410") && reg != QLatin1String("M810")) fechaM400();
        if (reg == QLatin1String("0111") && c.size() == 6 && v(c, 1) + v(c, 2) + v(c, 3) + v(c, 4) != v(c, 5))
            erro(n, QStringLiteral("0111 total %1 não é a soma das quatro receitas").arg(c[5]));
        if ((reg == QLatin1String("M200") || reg == QLatin1String("M600")) && c.size() == 13) {
            // A period contribution of 1000 with credits of 300 and 50 leaves 650 due; the next
            // line takes deductions of 100 and 50 from it for 500 to pay.
            if (v(c, 4) != v(c, 1) - v(c, 2) - v(c, 3)) erro(n, reg + QStringLiteral(" contribuição devida não é a do período menos os créditos"));
            if (v(c, 7) != v(c, 4) - v(c, 5) - v(c, 6)) erro(n, reg + QStringLiteral(" não cumulativa a recolher não é a devida menos as deduções"));
            if (v(c, 11) != v(c, 8) - v(c, 9) - v(c, 10)) erro(n, reg + QStringLiteral(" cumulativa a recolher não é a do período menos as deduções"));
            if (v(c, 12) != v(c, 7) + v(c, 11)) erro(n, reg + QStringLiteral(" total a recolher não é a soma das duas"));
            m200 = c;
            linhaM200 = n;
        }
        // Grouped by the field number as written: the lookup uses the two-digit text "08" or "12".
        if ((reg == QLatin1String("M205") || reg == QLatin1String("M605")) && c.size() == 4) debitos[c[1]] += v(c, 3);
        if ((reg == QLatin1String("M210") || reg == QLatin1String("M610")) && (c.size() == 13 || c.size() == 16)) {
            // From the layout that adjusts the base: the adjusted base = base + additions - reductions.
            const bool ajustada = c.size() == 16;
            // With the adjusted base the base, rate and contribution are at indexes 6, 7 and 10,
            // otherwise at 3, 4 and 7. The distances are the same, so one starting index serves
            // both.
            const int base = ajustada ? 6 : 3;
            if (ajustada && v(c, 6) != v(c, 3) + v(c, 4) - v(c, 5)) erro(n, reg + QStringLiteral(" base ajustada não é a base com os seus ajustes"));
            const vk::Decimal esperado = (v(c, base) * v(c, base + 1)).divide(100, 2);
            if (v(c, base + 4) != esperado)
                erro(n, QStringLiteral("%1 contribuição %2 e base x alíquota dá %3").arg(reg, c[base + 4], txt(esperado)));
        }
        if ((reg == QLatin1String("M400") || reg == QLatin1String("M800")) && c.size() == 5) {
            m400 = c;
            linhaM400 = n;
        }
        if ((reg == QLatin1String("M410") || reg == QLatin1String("M810")) && c.size() == 5) somaM410 += v(c, 2);
    }
    fechaM200();
    fechaM400();
}

// ---- The Guia's arithmetic of blocks C, E and H of EFD ICMS/IPI ----
struct LinhaEfd {
    // Counted from 1, which leaves 0 free to mean no line at all.
    int n;
    QString reg;
    // Holds the register code at index 0, so an index here is one less than the Guia's field
    // number.
    QStringList campos;
};

// Missing fields, empty fields and text that is not a number all give zero, so callers may ask for
// an index past the end of a short line.
vk::Decimal num(const QStringList& campos, int i)
{
    QString t = campos.value(i);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return vk::Decimal::fromString(t).value_or(vk::Decimal());
}

// Used in messages and in the group keys of chave, which need the same text for equal amounts.
QString txt(const vk::Decimal& d)
{
    return d.normalized().toString();
}

// The state of an IBGE town code (its first two digits).
QString ufDoIbge(const QString& codMun)
{
    static const QHash<QString, QString> estados{
        {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"}, {"21", "MA"}, {"22", "PI"},
        {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"}, {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"},
        {"33", "RJ"}, {"35", "SP"}, {"41", "PR"}, {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};
    // An unknown code gives an empty string, which ufDoParticipante treats as a participant
    // without a state.
    return estados.value(codMun.left(2));
}

// `erroApuracao` takes what compares the documents with the assessment (E110's debits and
// credits, each state's retained ST): a synthetic file of a writer's test has none to agree with.
void aritmeticaIcmsIpi(const QList<LinhaEfd>& linhas, const std::function<void(int, const QString&)>& erro,
                       const std::function<void(int, const QString&)>& erroApuracao)
{
    // C100 against its C190; C190 against the note's C170 per CST, CFOP and rate; C490 against
    // the reduction's C470.
    struct Soma {
        vk::Decimal bc, icms, bcst, st;
    };
    // Builds a group key such as "000/5102/18". The rate goes through num and txt, so "18,00" in
    // one register and "18" in the other meet in the same group; CST and CFOP are compared as
    // written.
    const auto chave = [](const QStringList& c, int cst, int cfop, int aliq) {
        return c.value(cst) + QLatin1Char('/') + c.value(cfop) + QLatin1Char('/') + txt(num(c, aliq));
    };
    // This and the other LinhaEfd pointers point into linhas, so the list must not change during
    // the walk.
    const LinhaEfd* c100 = nullptr;
    vk::Decimal opr, bc, icms, st190, ipi190;
    // The number of C190 lines under the open note. With none there is nothing to compare the
    // note's totals with, and fechaNota skips them.
    int grupos = 0;
    // itens is summed from the C170 and grupo190 from the C190, under the same keys.
    QMap<QString, Soma> itens, grupo190;
    QMap<QString, vk::Decimal> itensCupom, grupo490;
    int linha405 = 0;
    // Closes the open note: its totals against the sums of its C190, then each C190 group against
    // the C170 of the same key. The second part is skipped for a note that has no C170.
    const auto fechaNota = [&] {
        if (c100 && grupos > 0) {
            const struct {
                const char* nome;
                int campo;
                vk::Decimal soma;
            } cs[] = {{"VL_DOC", 11, opr}, {"VL_BC_ICMS", 20, bc}, {"VL_ICMS", 21, icms}, {"VL_ICMS_ST", 23, st190}, {"VL_IPI", 24, ipi190}};
            for (const auto& x : cs)
                if (num(c100->campos, x.campo) != x.soma)
                    erro(c100->n, QStringLiteral("C100 %1 %2 e a soma dos seus C190 é %3").arg(QLatin1String(x.nome), c100->campos.value(x.campo), txt(x.soma)));
        }
        if (!itens.isEmpty())
            for (auto it = grupo190.begin(); it != grupo190.end(); ++it) {
                // A group without items gives zeros here, so a C190 with amounts but no matching
                // C170 is reported.
                const Soma s = itens.value(it.key());
                if (s.bc != it->bc || s.icms != it->icms || s.bcst != it->bcst || s.st != it->st)
                    erro(c100->n, QStringLiteral("C190 %1 (BC %2, ICMS %3, BC ST %4, ST %5) e os C170 somam BC %6, ICMS %7, BC ST %8, ST %9")
                                      .arg(it.key(), txt(it->bc), txt(it->icms), txt(it->bcst), txt(it->st), txt(s.bc), txt(s.icms),
                                           txt(s.bcst), txt(s.st)));
            }
        // Everything belongs to one note and goes back to zero together, or the next note would
        // inherit its sums.
        c100 = nullptr;
        opr = bc = icms = st190 = ipi190 = vk::Decimal();
        grupos = 0;
        itens.clear();
        grupo190.clear();
    };
    // Compares whole maps, so the groups of C490 and C470 must have the same keys as well as the
    // same sums. A reduction without C470 is not compared.
    const auto fechaReducao = [&] {
        if (linha405 && !itensCupom.isEmpty() && itensCupom != grupo490)
            erro(linha405, QStringLiteral("os C490 da redução não são as somas dos seus C470"));
        linha405 = 0;
        itensCupom.clear();
        grupo490.clear();
    };
    // E110 and its E111/E116; H005 and its H010.
    const LinhaEfd* e110 = nullptr;
    // aj is indexed by the adjustment type, the fourth character of the E111 code.
    vk::Decimal aj[10], vlOr, debitosExtemporaneos;
    // The month's documents against E110 and E210.
    vk::Decimal debitosDocumentos, creditosDocumentos;
    QString ufEmpresa;
    QDate dtFinal;
    QStringList erros0; // about the whole file
    QHash<QString, QString> ufPorParticipante;
    QMap<QString, vk::Decimal> retencaoPorUf, retencaoDeclarada;
    // Regular documents (00, 06 complementary, 08 special regime) make the period's debits and
    // credits, by the CFOP's direction: exits (5, 6, 7; 5605 apart) and 1605 debit, entries credit.
    QString codSitPai;
    const auto regular = [](const QString& codSit) {
        return codSit == QLatin1String("00") || codSit == QLatin1String("06") || codSit == QLatin1String("08");
    };
    bool comDocumentos = false; // a file of block E alone (a writer's test) has nothing to compare
    // Adds the ICMS of one summary line to the period's debits or credits. CFOP 5102 goes to
    // debits and 1102 to credits, while 5605 is a credit despite its 5 and 1605 a debit despite
    // its 1. A document of another situation adds nothing but still marks the file as having
    // documents.
    const auto somaIcms = [&](const QStringList& c) {
        comDocumentos = true;
        if (!regular(codSitPai)) return;
        const QString cfop = c.value(2);
        const QChar d = cfop.isEmpty() ? QChar() : cfop.at(0);
        const bool saida = d == QLatin1Char('5') || d == QLatin1Char('6') || d == QLatin1Char('7');
        if ((saida && cfop != QLatin1String("5605")) || cfop == QLatin1String("1605")) debitosDocumentos += num(c, 6);
        else creditosDocumentos += num(c, 6);
    };
    const auto ufDoParticipante = [&](const QString& codPart) {
        // A participant that is unknown, or whose town code gives no state, counts as one of the
        // company's own state.
        const QString u = codPart.isEmpty() ? QString() : ufPorParticipante.value(codPart);
        return u.isEmpty() ? ufEmpresa : u;
    };
    // E200 and its E210 and E250: the Guia's balance of the state's ST and its obligations.
    const LinhaEfd *e200 = nullptr, *e210 = nullptr;
    // The states already seen, to catch a second E200 for the same one.
    QStringList ufsE200;
    vk::Decimal vlOrSt;
    // Closes the open state: recomputes the balance of its E210, compares the amount to pay with
    // its E250, and keeps the declared retention for the later comparison with the documents. It
    // returns at once when no E200 is open, so several registers may call it.
    const auto fechaE200 = [&] {
        if (!e200) return;
        if (!e210) {
            erro(e200->n, QStringLiteral("E200 sem o seu E210"));
        } else {
            const QStringList& c = e210->campos;
            const vk::Decimal creditos = num(c, 2) + num(c, 3) + num(c, 4) + num(c, 5) + num(c, 6);
            const vk::Decimal debitos = num(c, 7) + num(c, 8) + num(c, 9);
            // Debits of 500 against credits of 200 require 300 in field 10 and zero in field 13;
            // with the amounts exchanged field 10 is zero and field 13 is 300.
            const vk::Decimal saldo = debitos - creditos;
            const auto confere = [&](const char* nome, int campo, const vk::Decimal& esperado) {
                if (num(c, campo) != esperado)
                    erro(e210->n, QStringLiteral("E210 %1 %2 (esperado %3)").arg(QLatin1String(nome), c.value(campo), txt(esperado)));
            };
            confere("VL_SLD_DEV_ANT_ST", 10, saldo > 0 ? saldo : vk::Decimal());
            // Uses the balance as written in field 10, so a wrong balance does not raise a second
            // error here.
            confere("VL_ICMS_RECOL_ST", 12, num(c, 10) - num(c, 11));
            confere("VL_SLD_CRED_ST_TRANSPORTAR", 13, saldo < 0 ? -saldo : vk::Decimal());
            const vk::Decimal aPagar = num(c, 12) + num(c, 14);
            if (vlOrSt != aPagar)
                erro(e210->n, QStringLiteral("E210 a recolher %1 (VL_ICMS_RECOL_ST + DEB_ESP_ST) e os seus E250 somam %2").arg(txt(aPagar), txt(vlOrSt)));
            // Field 7 is the one compared, by state, with the ST of the exits' C190.
            retencaoDeclarada[e200->campos.value(1)] += num(c, 7);
        }
        e200 = e210 = nullptr;
        vlOrSt = vk::Decimal();
    };
    // C101 against E300/E310/E316 (the destination states' ICMS and poverty fund, EC 87/2015) and
    // E510 against E520 and the documents' IPI (E500 of an IPI taxpayer).
    struct Difal {
        // The order matters: fechaE310 fills this struct from a brace list of debits and credits
        // of the DIFAL, then debits and credits of the fund.
        vk::Decimal debDifal, credDifal, debFcp, credFcp;
    };
    QMap<QString, Difal> difalDocumentos, difalDeclarado;
    const LinhaEfd *e310 = nullptr;
    QString ufE300;
    vk::Decimal vlOrDifal;
    // Checks both halves of the open E310 and its E316, then stores the declared debits and
    // credits of the state in ufE300 for the comparison with the C101.
    const auto fechaE310 = [&] {
        if (!e310) return;
        const QStringList& c = e310->campos;
        const auto confere = [&](const char* nome, int campo, const vk::Decimal& esperado) {
            if (num(c, campo) != esperado)
                erro(e310->n, QStringLiteral("E310 %1 %2 (esperado %3)").arg(QLatin1String(nome), c.value(campo), txt(esperado)));
        };
        // The two halves have the same shape ten fields apart. For b = 2 the debits are fields 3
        // and 4, the credits 2, 5 and 6, and the results 7, 9 and 10; for b = 12 each index is ten
        // higher.
        for (const int b : {2, 12}) { // the DIFAL's fields, then the poverty fund's
            const vk::Decimal saldo = (num(c, b + 1) + num(c, b + 2)) - (num(c, b) + num(c, b + 3) + num(c, b + 4));
            const bool fcp = b == 12;
            confere(fcp ? "VL_SLD_DEV_ANT_FCP" : "VL_SLD_DEV_ANT_DIFAL", b + 5, saldo > 0 ? saldo : vk::Decimal());
            confere(fcp ? "VL_RECOL_FCP" : "VL_RECOL_DIFAL", b + 7, num(c, b + 5) - num(c, b + 6));
            confere(fcp ? "VL_SLD_CRED_TRANSPORTAR_FCP" : "VL_SLD_CRED_TRANSPORTAR_DIFAL", b + 8, saldo < 0 ? -saldo : vk::Decimal());
        }
        // Fields 9 and 19 are the amounts to collect, 11 and 21 the special debits; the E316 lines
        // must cover all four.
        const vk::Decimal aPagar = num(c, 9) + num(c, 11) + num(c, 19) + num(c, 21);
        if (vlOrDifal != aPagar)
            erro(e310->n, QStringLiteral("E310 a recolher %1 (DIFAL e FCP com os débitos especiais) e os seus E316 somam %2").arg(txt(aPagar), txt(vlOrDifal)));
        // Replaces the empty entry made when E300 was read.
        difalDeclarado[ufE300] = {num(c, 3), num(c, 5), num(c, 13), num(c, 15)};
        e310 = nullptr;
        vlOrDifal = vk::Decimal();
    };
    QString indAtiv;
    bool temE500 = false;
    const LinhaEfd* e520 = nullptr;
    vk::Decimal ipiSaidasE510, ipiEntradasE510, ipiSaidasDocumentos;
    const LinhaEfd* h005 = nullptr;
    vk::Decimal inventario;
    // Compares the open inventory with the sum of its H010. The sum is reset even when no H005 was
    // open.
    const auto fechaH005 = [&] {
        if (h005 && num(h005->campos, 2) != inventario)
            erro(h005->n, QStringLiteral("H005 VL_INV %1 e os seus H010 somam %2").arg(h005->campos.value(2), txt(inventario)));
        h005 = nullptr;
        inventario = vk::Decimal();
    };
    // A single walk in file order. The closing calls at the top run before the branches, so that
    // each group is compared before its successor opens.
    for (const LinhaEfd& li : linhas) {
        const QStringList& c = li.campos;
        // The registers that start with C4 end the notes as well; C990 closes the last note when
        // no other register has done it.
        if (li.reg == QLatin1String("C100") || li.reg.startsWith(QLatin1String("C4")) || li.reg == QLatin1String("C990")) fechaNota();
        // A new C405 ends the reduction before it, and so does a C400, which starts another group
        // of reductions.
        if (li.reg == QLatin1String("C405") || li.reg == QLatin1String("C400") || li.reg == QLatin1String("C990")) fechaReducao();
        // The summary lines that follow do not carry the situation of their document, so it is
        // kept here for somaIcms and for the C101 and C190 branches.
        if (li.reg == QLatin1String("C100") || li.reg == QLatin1String("C500") || li.reg == QLatin1String("D100") || li.reg == QLatin1String("D500"))
            codSitPai = c.value(5);
        // C190 is missing from this list because its own branch calls somaIcms; adding it here
        // would count its ICMS twice.
        if (li.reg == QLatin1String("C590") || li.reg == QLatin1String("D190") || li.reg == QLatin1String("D590")) somaIcms(c);
        if (li.reg == QLatin1String("C100")) {
            c100 = &li;
            // Situations 01 and 07 are outside the regular ones, so their ICMS stays out of the
            // period's debits and is expected in DEB_ESP instead.
            if (c.value(5) == QLatin1String("01") || c.value(5) == QLatin1String("07")) debitosExtemporaneos += num(c, 21);
        } else if (li.reg == QLatin1String("C101")) {
            // A regular document's destination-state ICMS, by the participant's state: exits debit, entries credit.
            if (c100 && regular(codSitPai)) {
                // The state comes from field 3 of the note, the participant's code, through the
                // 0150 read earlier.
                Difal& d = difalDocumentos[ufDoParticipante(c100->campos.value(3))];
                const bool saida = c100->campos.value(1) == QLatin1String("1");
                (saida ? d.debDifal : d.credDifal) += num(c, 2);
                (saida ? d.debFcp : d.credFcp) += num(c, 1);
            }
        } else if (li.reg == QLatin1String("C170")) {
            // Entry ST and IPI are declared whole: an ST base carries its ST, an IPI its situation.
            if (num(c, 15) > 0 && num(c, 17) == 0) erro(li.n, QStringLiteral("C170 com VL_BC_ICMS_ST %1 e VL_ICMS_ST 0").arg(c.value(15)));
            if (num(c, 23) > 0 && c.value(19).trimmed().isEmpty()) erro(li.n, QStringLiteral("C170 com VL_IPI %1 e CST_IPI vazio").arg(c.value(23)));
            // CST, CFOP and rate are at 9, 10 and 13 here and at 1, 2 and 3 in C190; the key they
            // form is the same.
            Soma& s = itens[chave(c, 9, 10, 13)];
            s.bc += num(c, 12);
            s.icms += num(c, 14);
            s.bcst += num(c, 15);
            s.st += num(c, 17);
        } else if (li.reg == QLatin1String("C190")) {
            // The same rule as for C170, applied to the summary: an ST base with no ST beside it
            // is an error.
            if (num(c, 7) > 0 && num(c, 8) == 0) erro(li.n, QStringLiteral("C190 com VL_BC_ICMS_ST %1 e VL_ICMS_ST 0").arg(c.value(7)));
            {
                const QChar d0 = c.value(2).isEmpty() ? QChar() : c.value(2).at(0);
                // An exit at CST x00 is taxed in full: one with no base is not x00 (a CSOSN is
                // written as such); an entry without credit keeps its supplier's CST.
                if ((d0 == QLatin1Char('5') || d0 == QLatin1Char('6') || d0 == QLatin1Char('7')) && c.value(1).size() == 3
                    && c.value(1).mid(1) == QLatin1String("00") && num(c, 4) > 0 && num(c, 5) == 0)
                    erro(li.n, QStringLiteral("C190 CST %1 tributado integralmente sem base de cálculo").arg(c.value(1)));
                // The IPI of regular exits, compared with the debits of E520 after the walk.
                if (c100 && regular(codSitPai) && (d0 == QLatin1Char('5') || d0 == QLatin1Char('6') || d0 == QLatin1Char('7')))
                    ipiSaidasDocumentos += num(c, 10);
            }
            // These totals serve the comparison with the note's own fields in fechaNota; the sums
            // by key further down serve the one with its C170.
            ++grupos;
            opr += num(c, 4);
            bc += num(c, 5);
            icms += num(c, 6);
            st190 += num(c, 8);
            ipi190 += num(c, 10);
            somaIcms(c);
            // The ST retained on exits by the state of the participant (the shop's without one).
            const QChar d = c.value(2).isEmpty() ? QChar() : c.value(2).at(0);
            // Both the CFOP and the note's own operation indicator must say exit, so an entry note
            // with an exit CFOP adds no retention.
            if (c100 && regular(codSitPai) && (d == QLatin1Char('5') || d == QLatin1Char('6') || d == QLatin1Char('7'))
                && c100->campos.value(1) == QLatin1String("1") && num(c, 8) > 0)
                retencaoPorUf[ufDoParticipante(c100->campos.value(3))] += num(c, 8);
            Soma& s = grupo190[chave(c, 1, 2, 3)];
            s.bc += num(c, 5);
            s.icms += num(c, 6);
            s.bcst += num(c, 7);
            s.st += num(c, 8);
        } else if (li.reg == QLatin1String("C405")) {
            // Doubles as the mark of an open reduction, since lines count from 1.
            linha405 = li.n;
        } else if (li.reg == QLatin1String("C470")) {
            // The coupon items give their value in field 5 and the key in 6, 7 and 8; C490 gives
            // the value in field 4 and the key in 1, 2 and 3.
            itensCupom[chave(c, 6, 7, 8)] += num(c, 5);
        } else if (li.reg == QLatin1String("C490")) {
            grupo490[chave(c, 1, 2, 3)] += num(c, 4);
            // Follows the rule of somaIcms: CFOP 5605 is a credit although it starts with 5.
            if (c.value(2) == QLatin1String("5605")) creditosDocumentos += num(c, 6);
            else debitosDocumentos += num(c, 6);
        } else if (li.reg == QLatin1String("0000")) {
            // The state is at index 8 in a line of 15 fields and at index 9 in any other.
            ufEmpresa = c.value(c.size() == 15 ? 8 : 9);
            if (c.size() == 15) indAtiv = c.value(14);
            // Kept for the inventory date; if it is not valid, the comparison in H005 is skipped.
            dtFinal = QDate::fromString(c.value(4), QStringLiteral("ddMMyyyy"));
        } else if (li.reg == QLatin1String("0150")) {
            // The state is derived from the town code. C101 and C190 depend on this entry, so the
            // participants must come before the documents.
            ufPorParticipante[c.value(1)] = ufDoIbge(c.value(7));
        } else if (li.reg == QLatin1String("E200")) {
            // Closes the previous state first, or its E250 would be added to the new one's.
            fechaE200();
            e200 = &li;
            if (ufsE200.contains(c.value(1))) erro(li.n, QStringLiteral("E200 repetido para a UF %1").arg(c.value(1)));
            ufsE200 << c.value(1);
        } else if (li.reg == QLatin1String("E210")) {
            // The later E210 becomes the one that is checked.
            if (e210) erro(li.n, QStringLiteral("E200 com mais de um E210"));
            e210 = &li;
        } else if (li.reg == QLatin1String("E250")) {
            vlOrSt += num(c, 2);
        } else if (li.reg == QLatin1String("E300")) {
            // The first E300 ends the E200 group, and each later one ends the E300 before it.
            fechaE200();
            fechaE310();
            ufE300 = c.value(1);
            if (difalDeclarado.contains(ufE300)) erro(li.n, QStringLiteral("E300 repetido para a UF %1").arg(ufE300));
            // The empty entry marks the state as declared: a second E300 for it is caught, and one
            // without an E310 compares as zeros.
            difalDeclarado[ufE300] = {};
        } else if (li.reg == QLatin1String("E310")) {
            e310 = &li;
        } else if (li.reg == QLatin1String("E316")) {
            vlOrDifal += num(c, 2);
        } else if (li.reg == QLatin1String("E500")) {
            fechaE200();
            fechaE310();
            temE500 = true;
        } else if (li.reg == QLatin1String("E510")) {
            // The first digit of the CFOP gives the direction: 5, 6 and 7 are exits and go to the
            // debits, any other to the credits.
            const QChar d0 = c.value(1).isEmpty() ? QChar() : c.value(1).at(0);
            ((d0 == QLatin1Char('5') || d0 == QLatin1Char('6') || d0 == QLatin1Char('7')) ? ipiSaidasE510 : ipiEntradasE510) += num(c, 5);
        } else if (li.reg == QLatin1String("E520")) {
            e520 = &li;
        } else if (li.reg == QLatin1String("E110")) {
            e110 = &li;
        } else if (li.reg == QLatin1String("E111") && c.value(1).size() == 8 && c.value(1).at(2) == QLatin1Char('0')) {
            // In a code such as "SP010001" the third character is '0' and the fourth, '1', is the
            // type, so the amount goes to aj[1]. digitValue() gives -1 for a letter, hence the
            // range test before indexing.
            const int tipo = c.value(1).at(3).digitValue();
            if (tipo >= 0 && tipo <= 9) aj[tipo] += num(c, 3);
        } else if (li.reg == QLatin1String("E116")) {
            vlOr += num(c, 2);
        } else if (li.reg == QLatin1String("E990")) {
            // The end of block E closes whichever group is still open.
            fechaE200();
            fechaE310();
        } else if (li.reg == QLatin1String("H005")) {
            fechaH005();
            h005 = &li;
            // The inventory's date is never after the file's period.
            const QDate dt = QDate::fromString(c.value(1), QStringLiteral("ddMMyyyy"));
            // A date that cannot be read skips the comparison.
            if (dt.isValid() && dtFinal.isValid() && dt > dtFinal) erro(li.n, QStringLiteral("H005 DT_INV %1 depois do fim do período").arg(c.value(1)));
        } else if (li.reg == QLatin1String("H010")) {
            inventario += num(c, 5);
        } else if (li.reg == QLatin1String("H990")) {
            fechaH005();
        }
    }
    // E110 waits until after the walk because the E111 and E116 that explain it come on later
    // lines.
    if (e110) {
        const QStringList& c = e110->campos;
        // Fields 1 to 4 are the debit side and 5 to 9 the credit side. Debits of 1000, credits of
        // 700 and deductions of 50 require 300 in field 10 and 250 in field 12.
        const vk::Decimal saldo = (num(c, 1) + num(c, 2) + num(c, 3) + num(c, 4)) - (num(c, 5) + num(c, 6) + num(c, 7) + num(c, 8) + num(c, 9));
        const vk::Decimal apurado = saldo > 0 ? saldo : vk::Decimal();
        const auto confere = [&](const char* nome, int campo, const vk::Decimal& esperado) {
            if (num(c, campo) != esperado)
                erro(e110->n, QStringLiteral("E110 %1 %2 (esperado %3)").arg(QLatin1String(nome), c.value(campo), txt(esperado)));
        };
        confere("VL_SLD_APURADO", 10, apurado);
        confere("VL_ICMS_RECOLHER", 12, apurado - num(c, 11));
        if (saldo < 0) confere("VL_SLD_CREDOR_TRANSPORTAR", 13, -saldo);
        confere("VL_ESTORNOS_CRED (E111 tipo 1)", 4, aj[1]);
        confere("VL_ESTORNOS_DEB (E111 tipo 3)", 8, aj[3]);
        // The special debits come from two places: the adjustments of type 5 and the ICMS of the
        // documents in situation 01 or 07.
        confere("DEB_ESP (E111 tipo 5 e documentos extemporâneos)", 14, aj[5] + debitosExtemporaneos);
        // Without any E116 the sum is zero, so an amount to pay with no obligation is reported
        // too.
        if (vlOr != num(c, 12) + num(c, 14))
            erro(e110->n, QStringLiteral("os E116 somam %1 e VL_ICMS_RECOLHER + DEB_ESP é %2").arg(txt(vlOr), txt(num(c, 12) + num(c, 14))));
        if (comDocumentos) {
            // These two depend on the documents and go to erroApuracao; the checks above stay
            // inside block E and go to erro.
            for (const auto& [nome, campo, esperado] : {std::tuple{"VL_TOT_DEBITOS (ICMS dos C190 e C490 de saída)", 1, debitosDocumentos},
                                                        std::tuple{"VL_TOT_CREDITOS (ICMS dos C190 de entrada)", 5, creditosDocumentos}})
                if (num(c, campo) != esperado)
                    erroApuracao(e110->n, QStringLiteral("E110 %1 %2 (esperado %3)").arg(QLatin1String(nome), c.value(campo), txt(esperado)));
        }
    }
    // For a file without E990. When the groups are already closed, these calls find nothing open
    // and do nothing.
    fechaE200();
    fechaE310();
    if (e520) {
        const QStringList& c = e520->campos;
        const auto confere = [&](const char* nome, int campo, const vk::Decimal& esperado) {
            if (num(c, campo) != esperado)
                erro(e520->n, QStringLiteral("E520 %1 %2 (esperado %3)").arg(QLatin1String(nome), c.value(campo), txt(esperado)));
        };
        confere("VL_DEB_IPI (E510 de saída)", 2, ipiSaidasE510);
        confere("VL_CRED_IPI (E510 de entrada)", 3, ipiEntradasE510);
        // Fields 2 and 4 are debits, 1, 3 and 5 credits. Debits of 80 against credits of 100 leave
        // 20 in field 6, the creditor balance, and zero in field 7.
        const vk::Decimal saldo = (num(c, 2) + num(c, 4)) - (num(c, 1) + num(c, 3) + num(c, 5));
        confere("VL_SC_IPI", 6, saldo < 0 ? -saldo : vk::Decimal());
        confere("VL_SD_IPI", 7, saldo > 0 ? saldo : vk::Decimal());
    } else if (temE500) {
        erros0 << QStringLiteral("E500 sem o seu E520");
    }
    if (indAtiv == QLatin1String("0") && !temE500) erros0 << QStringLiteral("contribuinte do IPI (IND_ATIV 0) sem a apuração do IPI (E500)");
    for (const QString& t : erros0) erro(0, t);
    // From here on the assessment is compared with the documents, which needs at least one summary
    // line read by somaIcms.
    if (!comDocumentos) return;
    // The documents' IPI is the assessment's (an IPI taxpayer's file).
    if (e520 && num(e520->campos, 2) != ipiSaidasDocumentos)
        erroApuracao(e520->n, QStringLiteral("E520 VL_DEB_IPI %1 e o IPI dos C190 de saída soma %2").arg(e520->campos.value(2), txt(ipiSaidasDocumentos)));
    // The destination states' ICMS and fund of the documents, state by state, is the E310's.
    for (auto it = difalDocumentos.begin(); it != difalDocumentos.end(); ++it) {
        const Difal d = difalDeclarado.value(it.key());
        // The entry is looked up as well as the amounts, so a state whose C101 are all zero must
        // still be declared.
        if (!difalDeclarado.contains(it.key()) || d.debDifal != it->debDifal || d.credDifal != it->credDifal || d.debFcp != it->debFcp
            || d.credFcp != it->credFcp)
            erroApuracao(0, QStringLiteral("C101 de %1 somam DIFAL %2/%3 e FCP %4/%5 (débitos/créditos); o E310 da UF declara %6/%7 e %8/%9")
                                .arg(it.key(), txt(it->debDifal), txt(it->credDifal), txt(it->debFcp), txt(it->credFcp), txt(d.debDifal),
                                     txt(d.credDifal), txt(d.debFcp), txt(d.credFcp)));
    }
    // The reverse direction, for the states no document mentions. Credits alone are not reported.
    for (auto it = difalDeclarado.begin(); it != difalDeclarado.end(); ++it)
        if (!difalDocumentos.contains(it.key()) && (it->debDifal > 0 || it->debFcp > 0))
            erroApuracao(0, QStringLiteral("E310 de %1 declara débitos sem C101").arg(it.key()));
    // The ST retained on the shop's exits, state by state, is the E210's.
    for (auto it = retencaoPorUf.begin(); it != retencaoPorUf.end(); ++it)
        if (retencaoDeclarada.value(it.key()) != it.value())
            erroApuracao(0, QStringLiteral("ICMS-ST retido nas saídas para %1 soma %2 e o E210 da UF declara %3")
                        .arg(it.key(), txt(it.value()), txt(retencaoDeclarada.value(it.key()))));
    // Catches retention declared for a state to which no exit with ST was found; the loop above
    // cannot see it.
    for (auto it = retencaoDeclarada.begin(); it != retencaoDeclarada.end(); ++it)
        if (it.value() > 0 && !retencaoPorUf.contains(it.key()))
            erroApuracao(0, QStringLiteral("E210 de %1 declara retenção %2 sem saída com ICMS-ST").arg(it.key(), txt(it.value())));
}

// ---- Arithmetic of the document registers of EFD-Contribuições ----

QStringList camposDe(const QString& linha)
{
    // Removes the bars at both ends before splitting, so "|C490|a|b|" gives C490, a and b without
    // empty fields around them.
    return linha.mid(1, linha.size() - 2).split(QLatin1Char('|'));
}

// A field of the file as a number in hundredths of a cent (empty: 0).
qint64 valorDe(const QString& v)
{
    if (v.isEmpty()) return 0;
    const QStringList p = v.split(QLatin1Char(','));
    // Pads and cuts the decimals to four places: "12,5" becomes 12 and "5000", that is 125000.
    // Digits after the fourth are dropped.
    const QString dec = (p.value(1) + QStringLiteral("0000")).left(4);
    return p[0].toLongLong() * 10000 + dec.toLongLong();
}

// Guia, C490 to C495: C490's dates lie in the period and each C490 has its C491 and C495 lines;
// in each of these the contribution is the base times the rate (a cent either way for the rounding).
QStringList aritmeticaDocumentosContribuicoes(const QByteArray& arquivo)
{
    // Takes the raw bytes and not the lines verificaEfd has parsed, so it splits and numbers them
    // itself.
    QStringList erros;
    const QStringList linhas = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QDate ini, fim;
    int c490 = 0, c491 = 0, c495 = 0;
    // Reports an open C490 that lacks either kind of detail, then resets the three counters; c490
    // at 0 means none is open.
    const auto fechaC490 = [&] {
        if (c490 && (c491 == 0 || c495 == 0))
            erros << QStringLiteral("linha %1: C490 sem C491 e C495 (%2 e %3)").arg(c490).arg(c491).arg(c495);
        c490 = c491 = c495 = 0;
    };
    // Base, rate and value fields (numbered as the Guia does, REG = 1).
    static const QHash<QString, std::array<int, 3>> contas{{QStringLiteral("C491"), {6, 7, 10}}, {QStringLiteral("C495"), {6, 7, 10}}};
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList c = camposDe(linhas[i]);
        const QString reg = c.value(0);
        const int n = i + 1;
        if (reg == QLatin1String("0000")) {
            ini = QDate::fromString(c.value(5), QStringLiteral("ddMMyyyy"));
            fim = QDate::fromString(c.value(6), QStringLiteral("ddMMyyyy"));
        }
        // Any register other than the two details ends the group. This must run before the branch
        // below stores the line of a new C490.
        if (reg != QLatin1String("C491") && reg != QLatin1String("C495")) fechaC490();
        if (reg == QLatin1String("C490")) {
            c490 = n;
            const QDate a = QDate::fromString(c.value(1), QStringLiteral("ddMMyyyy")), b = QDate::fromString(c.value(2), QStringLiteral("ddMMyyyy"));
            if (a > b || a < ini || b > fim) erros << QStringLiteral("linha %1: C490 de %2 a %3 fora do período").arg(n).arg(c.value(1), c.value(2));
        }
        if (reg == QLatin1String("C491")) ++c491;
        if (reg == QLatin1String("C495")) ++c495;
        // The value has the highest field number of the three, so this size test covers all three
        // indexes.
        if (contas.contains(reg) && c.size() >= contas[reg][2]) {
            const auto [b, a, v] = contas[reg];
            const qint64 base = valorDe(c[b - 1]), aliq = valorDe(c[a - 1]), valor = valorDe(c[v - 1]);
            // base x rate / 100, both in 1/10000: the product in 1/10^10 of a unit.
            const long double esperado = (long double)base * (long double)aliq / 100.0L / 10000.0L;
            // 100 units of 1/10000 are one cent. Base 1000,00 is 10000000 and rate 1,65 is 16500;
            // their product over 100 and 10000 is 165000, or 16,50, so values from 16,49 to 16,51
            // pass.
            if (std::abs((long double)valor - esperado) > 100.0L)
                erros << QStringLiteral("linha %1: %2 valor %3 e base %4 x alíquota %5 / 100").arg(n).arg(reg, c[v - 1], c[b - 1], c[a - 1]);
        }
    }
    fechaC490();
    return erros;
}

// ---- Fuel-station registers (EFD ICMS/IPI 1300 to 1320): the Guia's arithmetic ----
// 1300 and 1310: VOL_DISP = ESTQ_ABERT + VOL_ENTR, ESTQ_ESCR = VOL_DISP - VOL_SAIDAS,
// FECH_FISICO = ESTQ_ESCR - VAL_AJ_PERDA + VAL_AJ_GANHO; 1320: VOL_VENDAS = VAL_FECHA -
// VAL_ABERT - VOL_AFERI; a tank's VOL_SAIDAS is the sum of its nozzles' VOL_VENDAS.
template <typename L, typename E>
void aritmeticaCombustivel(const QList<L>& linhas, E&& erro)
{
    // Text that is not a number counts as zero. The routine uses nothing of a line but n, reg and
    // campos, which lets verificaEfd pass its own local type.
    const auto v = [](const QString& t) {
        return vk::Decimal::fromString(QString(t).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(vk::Decimal());
    };
    // Checks one stock line whose opening stock is at index abert, 3 in 1300 and 2 in 1310; the
    // seven fields after it have the same order in both. Opening 1000, entries 500, sales 300,
    // loss 10 and gain 5 must give 1500 available, 1200 by the books and 1195 measured.
    const auto estoque = [&](const L& li, int abert) {
        const QStringList& c = li.campos;
        if (c.size() < abert + 8) return;
        const vk::Decimal disp = v(c[abert]) + v(c[abert + 1]);
        if (v(c[abert + 2]) != disp) erro(li.n, QStringLiteral("%1: VOL_DISP \"%2\" difere de ESTQ_ABERT + VOL_ENTR").arg(li.reg, c[abert + 2]));
        // Goes on from the computed volume and not the written one, so a wrong VOL_DISP alone is
        // not reported again in the lines below.
        const vk::Decimal escr = disp - v(c[abert + 3]);
        if (v(c[abert + 4]) != escr) erro(li.n, QStringLiteral("%1: ESTQ_ESCR \"%2\" difere de VOL_DISP - VOL_SAIDAS").arg(li.reg, c[abert + 4]));
        if (v(c[abert + 7]) != escr - v(c[abert + 5]) + v(c[abert + 6]))
            erro(li.n, QStringLiteral("%1: FECH_FISICO \"%2\" difere de ESTQ_ESCR - VAL_AJ_PERDA + VAL_AJ_GANHO").arg(li.reg, c[abert + 7]));
    };
    const L* tanque = nullptr;
    vk::Decimal vendas;
    // Compares the open tank's sales, field 5 of the 1310, with the sum of its nozzles. A tank
    // with no 1320 compares with zero.
    const auto fechaTanque = [&] {
        if (tanque && tanque->campos.size() > 5 && v(tanque->campos[5]) != vendas)
            erro(tanque->n, QStringLiteral("1310: VOL_SAIDAS \"%1\" difere da soma dos VOL_VENDAS dos 1320").arg(tanque->campos[5]));
        tanque = nullptr;
    };
    for (const L& li : linhas) {
        // A tank's nozzles must follow it directly, since any other register closes it.
        if (li.reg != QLatin1String("1320")) fechaTanque();
        if (li.reg == QLatin1String("1300")) estoque(li, 3);
        if (li.reg == QLatin1String("1310")) {
            estoque(li, 2);
            tanque = &li;
            vendas = vk::Decimal();
        }
        if (li.reg == QLatin1String("1320") && li.campos.size() == 11) {
            const QStringList& c = li.campos;
            if (v(c[10]) != v(c[7]) - v(c[8]) - v(c[9]))
                erro(li.n, QStringLiteral("1320: VOL_VENDAS \"%1\" difere de VAL_FECHA - VAL_ABERT - VOL_AFERI").arg(c[10]));
            // Adds the volume as written even when its own check failed, so that the tank is
            // compared with what its nozzles declare.
            vendas += v(c[10]);
        }
    }
    fechaTanque();
}

} // namespace

// The versions the register table accepts in COD_VER; the list is empty when the table could not
// be read.
QStringList versoesConhecidas(TipoEfd tipo)
{
    return leiaute(tipo).versoes;
}

// Runs the ICMS/IPI arithmetic for the comparison of documents with assessment alone, discarding
// the internal errors that verificaEfd reports. A file with no C190, C590, D190 or D590 gives an
// empty list.
QStringList confereApuracao(const QByteArray& arquivo)
{
    QList<LinhaEfd> linhas;
    int n = 0;
    for (const QString& l : QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList c = l.mid(1, l.size() - 2).split(QLatin1Char('|'));
        linhas.push_back({++n, c.value(0), c});
    }
    QStringList erros;
    aritmeticaIcmsIpi(linhas, [](int, const QString&) {}, [&erros](int linha, const QString& t) {
        erros << (linha > 0 ? QStringLiteral("linha %1: %2").arg(linha).arg(t) : t);
    });
    return erros;
}

// Finds the COD_VER in force on a date. Each row that has already started replaces the one before,
// so the rows of a type must be in date order. Returns "?" when the table cannot be opened and an
// empty string when the date comes before every row.
QString versaoDoPeriodo(TipoEfd tipo, const QDate& inicio)
{
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/layouts_sped/versoes_leiaute.tsv"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    const QString tipoTexto = tipo == TipoEfd::IcmsIpi ? QStringLiteral("icms_ipi") : QStringLiteral("contribuicoes");
    QString versao;
    for (const QString& linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList c = linha.trimmed().split(QLatin1Char('\t'));
        // Skips the rows of the other file type and, by the column count, blank lines and remarks.
        if (c.size() != 3 || c[0] != tipoTexto) continue;
        // The table gives year and month; "2024-01" becomes 2024-01-01, so a version starts on the
        // first day of its month.
        const QDate desde = QDate::fromString(c[1] + QStringLiteral("-01"), Qt::ISODate);
        if (desde.isValid() && inicio >= desde) versao = c[2];
    }
    return versao;
}

// Compares the COD_VER of the first line with the one the period asks for. Returns an empty string
// when they agree.
QString erroDeVersao(const QByteArray& arquivo, TipoEfd tipo)
{
    const QString primeira = QString::fromLatin1(arquivo.left(arquivo.indexOf('\r')));
    const QStringList c = primeira.mid(1, primeira.size() - 2).split(QLatin1Char('|'));
    if (c.value(0) != QLatin1String("0000")) return QStringLiteral("o arquivo não começa com 0000");
    // The period's start is at index 3 in the 0000 of ICMS/IPI and at index 5 in that of
    // Contribuições.
    const QDate inicio = QDate::fromString(c.value(tipo == TipoEfd::IcmsIpi ? 3 : 5), QStringLiteral("ddMMyyyy"));
    const QString esperada = versaoDoPeriodo(tipo, inicio);
    // A period before the first row of the table has no expected version and passes. A missing
    // table gives "?", which differs from any real COD_VER and so is reported.
    if (esperada.isEmpty() || esperada == c.value(1)) return QString();
    return QStringLiteral("COD_VER %1 para o período de %2; a tabela de versões dá %3").arg(c.value(1), inicio.toString(QStringLiteral("MM/yyyy")), esperada);
}

// Runs all the structural checks and then the arithmetic, collecting errors instead of stopping at
// the first. It ends early in three cases: the register table is missing, the file is empty, or no
// line has the form of a register.
QStringList verificaEfd(const QByteArray& arquivo, TipoEfd tipo)
{
    const Leiaute& l = leiaute(tipo);
    if (!l.erro.isEmpty()) return {l.erro};
    QStringList erros;
    const auto erro = [&erros](int n, const QString& t) { erros << QStringLiteral("linha %1: %2").arg(n).arg(t); };

    // Lines ended by CR LF, in ISO 8859-1.
    if (arquivo.isEmpty()) return {QStringLiteral("arquivo vazio")};
    if (!arquivo.endsWith("\r\n")) erros << QStringLiteral("a última linha não termina com CR LF");
    // Splitting at LF leaves an empty piece after the last line end; it is removed so as not to
    // count as a line.
    QList<QByteArray> brutas = arquivo.split('\n');
    if (brutas.last().isEmpty()) brutas.removeLast();
    struct Linha {
        int n;
        QString reg;
        QStringList campos;
    };
    QList<Linha> linhas;
    for (int i = 0; i < brutas.size(); ++i) {
        QByteArray b = brutas[i];
        const int n = i + 1;
        if (!b.endsWith('\r')) erro(n, QStringLiteral("não termina com CR LF"));
        else b.chop(1);
        for (const char ch : b) {
            const uchar u = uchar(ch);
            if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
                erro(n, QStringLiteral("byte 0x%1 fora do conjunto ISO 8859-1 de texto").arg(u, 2, 16, QLatin1Char('0')));
                // One report per line is enough, so the scan stops at the first such byte.
                break;
            }
        }
        const QString t = QString::fromLatin1(b);
        // Six characters is the shortest line possible, a four-character code between two bars.
        if (!t.startsWith(QLatin1Char('|')) || !t.endsWith(QLatin1Char('|')) || t.size() < 6) {
            erro(n, QStringLiteral("fora da forma |REG|...|"));
            // The line does not enter linhas, so the counts of the blocks and of block 9 further
            // down leave it out.
            continue;
        }
        QStringList c = t.mid(1, t.size() - 2).split(QLatin1Char('|'));
        linhas.push_back({n, c[0], c});
    }
    if (linhas.isEmpty()) return erros << QStringLiteral("nenhum registro");

    // The version declared by 0000.
    if (linhas[0].reg != QLatin1String("0000")) erro(linhas[0].n, QStringLiteral("o arquivo não começa com 0000"));
    else if (linhas[0].campos.size() > 1 && !l.versoes.contains(linhas[0].campos[1]))
        erro(linhas[0].n, QStringLiteral("COD_VER \"%1\" sem tabela de registros").arg(linhas[0].campos[1]));
    // Compared as text with desde and ate, which gives the right order while the codes have the
    // same length: "017" comes before "018".
    const QString versao = linhas[0].campos.value(1);
    if (linhas.last().reg != QLatin1String("9999")) erro(linhas.last().n, QStringLiteral("o arquivo não termina com 9999"));

    // Registers, fields, hierarchy, occurrences.
    QHash<QString, int> porRegistro;
    QMap<int, QString> abertos;      // level -> register open now
    QHash<QString, int> instancia;   // register -> occurrences under the current parent
    QHash<QString, int> paiVisto;    // parent line of the last count
    QMap<int, int> linhaDoNivel;
    for (const Linha& li : linhas) {
        // Counted before any check can skip the line, because 9900 must declare unknown registers
        // as well.
        porRegistro[li.reg] += 1;
        const bool abertura = li.reg.endsWith(QLatin1String("001"));
        const bool fecho = li.reg.endsWith(QLatin1String("990"));
        const QString bloco = li.reg.left(1);
        auto it = l.registros.constFind(li.reg);
        const Registro* doLeiaute = nullptr;
        if (it != l.registros.constEnd()) {
            // Looks for the field list whose range holds the file's version. There is no break, so
            // the last one that fits is used.
            for (const Registro& cand : *it)
                if ((cand.desde.isEmpty() || versao >= cand.desde) && (cand.ate.isEmpty() || versao <= cand.ate)) doLeiaute = &cand;
            if (!doLeiaute) {
                erro(li.n, QStringLiteral("registro %1 não existe no leiaute %2 (desde %3)").arg(li.reg, versao, it->first().desde));
                // Such a line has no field list to follow and does not become the open parent of
                // its level.
                continue;
            }
        }
        if (it == l.registros.constEnd()) {
            // The opening and closing lines of a listed block need no row in the table: they must
            // have two fields, the code and one value.
            if ((abertura || fecho) && l.blocos.contains(bloco)) {
                if (li.campos.size() != 2) erro(li.n, QStringLiteral("%1 com %2 campos (esperados 2)").arg(li.reg).arg(li.campos.size()));
                // A new block boundary ends every open level, so no register of the block before
                // can serve as a parent.
                abertos.clear();
                abertos[1] = li.reg;
                linhaDoNivel[1] = li.n;
            } else if (bloco != QLatin1String("0") && bloco != QLatin1String("9") && l.blocos.contains(bloco)) {
                // a register of a block whose table comes later: its form only
            } else {
                erro(li.n, QStringLiteral("registro %1 desconhecido").arg(li.reg));
            }
            continue;
        }
        const Registro& r = *doLeiaute;
        if (li.campos.size() != r.campos.size()) {
            erro(li.n, QStringLiteral("%1 com %2 campos (esperados %3)").arg(li.reg).arg(li.campos.size()).arg(r.campos.size()));
        } else {
            // Starts at 1 because index 0 is the register code that selected this list.
            for (int i = 1; i < r.campos.size(); ++i) {
                if (const QString e = erroDeCampo(r.campos[i], li.campos[i], l.maxTexto); !e.isEmpty()) erro(li.n, li.reg + QStringLiteral(": ") + e);
                if (r.campos[i].obrigatorio && li.campos[i].trimmed().isEmpty())
                    erro(li.n, QStringLiteral("%1: campo obrigatório %2 vazio").arg(li.reg, r.campos[i].nome));
            }
        }
        if (r.nivel >= 2) {
            // Must run before the levels are updated below, while the open registers are still
            // those seen before this line.
            if (abertos.value(r.nivel - 1) != r.pai)
                erro(li.n, QStringLiteral("%1 sem o registro pai %2 antes dele").arg(li.reg, r.pai));
        }
        // A register closes those of its own level and deeper. A new level 2 register therefore
        // drops the level 3 one, and a level 4 line can no longer attach to it.
        for (auto k = abertos.begin(); k != abertos.end();)
            k = k.key() >= r.nivel ? abertos.erase(k) : std::next(k);
        abertos[r.nivel] = li.reg;
        linhaDoNivel[r.nivel] = li.n;
        // The line of the parent tells its occurrences apart, since two parents may have the same
        // code.
        const int pai = r.nivel >= 1 ? linhaDoNivel.value(r.nivel - 1, 0) : 0;
        // A different parent line restarts the count. The default of -1 matches no line, not even
        // the 0 used without a parent, so the first sight of a register starts one too.
        if (paiVisto.value(li.reg, -1) != pai) {
            paiVisto[li.reg] = pai;
            instancia[li.reg] = 0;
        }
        if (++instancia[li.reg] > 1 && r.unico) erro(li.n, QStringLiteral("%1 repetido (ocorrência única)").arg(li.reg));
    }
    // A mandatory register counts as missing only when the file's version is inside the range of
    // the row that requires it.
    for (const QList<Registro>& rs : l.registros)
        for (const Registro& r : rs)
        if (r.obrigatorio && !porRegistro.contains(r.codigo) && (r.desde.isEmpty() || versao >= r.desde) && (r.ate.isEmpty() || versao <= r.ate)) erros << QStringLiteral("registro obrigatório %1 ausente").arg(r.codigo);

    // Blocks: order, X001 against content, X990 against the lines.
    QStringList ordem;
    QHash<QString, int> linhasDoBloco, inicio;
    for (const Linha& li : linhas) {
        const QString b = li.reg.left(1);
        if (ordem.isEmpty() || ordem.last() != b) {
            // The block was seen, another followed, and now it is back: the lines of a block must
            // be contiguous.
            if (ordem.contains(b)) erro(li.n, QStringLiteral("bloco %1 retomado fora de ordem").arg(b));
            ordem << b;
            inicio[b] = li.n;
        }
        linhasDoBloco[b] += 1;
    }
    int ultimo = -1;
    for (const QString& b : ordem) {
        const int pos = int(l.blocos.indexOf(b));
        if (pos < 0) erro(inicio[b], QStringLiteral("bloco %1 não existe neste arquivo").arg(b));
        else if (pos < ultimo) erro(inicio[b], QStringLiteral("bloco %1 fora da ordem %2").arg(b, l.blocos.join(QLatin1Char(' '))));
        // Keeps the furthest position reached, so one block out of place does not cause an error
        // for those after it. An unknown block, at -1, leaves it unchanged.
        ultimo = std::max(ultimo, pos);
    }
    for (const QString& b : l.blocos)
        if (!ordem.contains(b) && !l.opcionais.contains(b)) erros << QStringLiteral("bloco %1 ausente").arg(b);
    for (int i = 0; i < linhas.size(); ++i) {
        const Linha& li = linhas[i];
        const QString b = li.reg.left(1);
        if (li.reg == b + QLatin1String("001") && li.campos.size() == 2) {
            // Takes off X001 and X990, and also 0000 in block 0 and 9999 in block 9. A block C of
            // 5 lines has 3 of data and must say "0"; one with just its opening and closing must
            // say "1".
            const int dados = linhasDoBloco[b] - 2 - (b == QLatin1String("0") ? 1 : 0) - (b == QLatin1String("9") ? 1 : 0);
            const QString esperado = dados > 0 ? QStringLiteral("0") : QStringLiteral("1");
            if (li.campos[1] != esperado)
                erro(li.n, QStringLiteral("%1 \"%2\" com %3 linhas de dados no bloco (esperado %4)").arg(li.reg, li.campos[1]).arg(dados).arg(esperado));
            // The line before X001 must belong to another block; 0000 is the exception, since it
            // stands before 0001.
            if (i > 0 && linhas[i - 1].reg.left(1) == b && linhas[i - 1].reg != QLatin1String("0000")) erro(li.n, QStringLiteral("%1 não abre o bloco").arg(li.reg));
        }
        if (li.reg == b + QLatin1String("990") && li.campos.size() == 2) {
            // The count includes X001 and X990 themselves, and for block 9 also 9999, which shares
            // its first character.
            if (li.campos[1] != QString::number(linhasDoBloco[b]))
                erro(li.n, QStringLiteral("%1 \"%2\" e o bloco tem %3 linhas").arg(li.reg, li.campos[1]).arg(linhasDoBloco[b]));
            // 9990 is followed by 9999, so it closes its block although it is not the last line.
            const bool fimDoBloco = i + 1 == linhas.size() || linhas[i + 1].reg.left(1) != b
                                    || (b == QLatin1String("9") && linhas[i + 1].reg == QLatin1String("9999"));
            if (!fimDoBloco) erro(li.n, QStringLiteral("%1 não fecha o bloco").arg(li.reg));
        }
    }

    // Block 9: one 9900 per register with its lines; 9999 the file's lines.
    QHash<QString, int> declarados;
    for (const Linha& li : linhas) {
        if (li.reg == QLatin1String("9900") && li.campos.size() == 3) {
            if (declarados.contains(li.campos[1])) erro(li.n, QStringLiteral("9900 repetido para %1").arg(li.campos[1]));
            declarados[li.campos[1]] = li.campos[2].toInt();
            // Compared as text, so leading zeros are an error. A register the file does not have
            // counts as 0.
            if (li.campos[2] != QString::number(porRegistro.value(li.campos[1])))
                erro(li.n, QStringLiteral("9900 de %1 diz %2 e o arquivo tem %3").arg(li.campos[1], li.campos[2]).arg(porRegistro.value(li.campos[1])));
        }
        if (li.reg == QLatin1String("9999") && li.campos.size() == 2 && li.campos[1] != QString::number(linhas.size()))
            erro(li.n, QStringLiteral("9999 \"%1\" e o arquivo tem %2 linhas").arg(li.campos[1]).arg(linhas.size()));
    }
    // Covers the registers of block 9 too: 9900 and 9999 need their own 9900 lines.
    for (auto it = porRegistro.constBegin(); it != porRegistro.constEnd(); ++it)
        if (!declarados.contains(it.key())) erros << QStringLiteral("registro %1 sem a sua linha 9900").arg(it.key());
    if (tipo == TipoEfd::IcmsIpi) {
        QList<LinhaEfd> todas;
        for (const Linha& li : linhas) todas.push_back({li.n, li.reg, li.campos});
        // The differences between documents and assessment are discarded here, so that a file made
        // without documents can pass; confereApuracao reports them.
        aritmeticaIcmsIpi(todas, erro, [](int, const QString&) {});
    }

    if (tipo == TipoEfd::Contribuicoes) {
        QList<LinhaNumerada> numeradas;
        for (const Linha& li : linhas) numeradas << LinhaNumerada(li.n, li.campos);
        // Takes erros itself and not the erro function, because it formats its own line numbers.
        aritmeticaContribuicoes(numeradas, erros);
    }
    if (tipo == TipoEfd::Contribuicoes) erros << aritmeticaDocumentosContribuicoes(arquivo);
    // Works on the parsed lines directly, so its errors carry the line numbers of the file.
    if (tipo == TipoEfd::IcmsIpi) aritmeticaCombustivel(linhas, erro);
    return erros;
}

} // namespace vk::test::sped
