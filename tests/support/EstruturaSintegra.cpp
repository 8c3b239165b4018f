/*
 * Checks Sintegra files line by line against fixed-column tables, then as a whole, and reports
 * each failure as text. confere passes over the lines once, looks up their columns in leiaute,
 * applies the rules of the record type and gathers sums and key sets; afterwards it compares these
 * across records, with the per-document sums from documentos. Record 10 must come first, because
 * later lines are judged by its state, period and identity, and a document's record 50 must
 * precede its records 51, 53 and 54. Amounts are whole cents in 64-bit integers, so sums are
 * exact.
 */
#include "EstruturaSintegra.h"

#include <QDate>
#include <QSet>

#include <cstdlib>

#include <map>
#include <vector>

namespace vk::test::sintegra {

namespace {

// One column range of a record. A QString offset is inicio - 1, so the cnpj at 3 is mid(2, 14).
// The name also steers a check: confere verifies check digits on fields called "cnpj", so renaming
// one turns that off.
struct Campo {
    const char* nome;
    int inicio; // 1-based, as the manual counts
    int tamanho;
    char tipo;  // 'N' digits, 'X' anything, 'D' a date AAAAMMDD, 'M' a month MMAAAA
};

// Convênio ICMS 57/95, Manual de Orientação, the field tables of each record type.
const std::map<QString, std::vector<Campo>>& leiaute()
{
    // The keys are what tipoDe returns, so record 60 has one table per subtype. Within a table
    // each field starts where the one before it ends (cnpj 3 + 14 = 17, where ie starts) and the
    // last ends at 126. Only record 90 leaves a gap, from 31 to 125, whose type and count pairs
    // confere reads by itself.
    static const std::map<QString, std::vector<Campo>> l{
        {"10", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"contribuinte", 31, 35, 'X'}, {"municipio", 66, 30, 'X'},
                {"uf", 96, 2, 'X'}, {"fax", 98, 10, 'N'}, {"data inicial", 108, 8, 'D'}, {"data final", 116, 8, 'D'},
                {"convenio", 124, 1, 'X'}, {"natureza", 125, 1, 'X'}, {"finalidade", 126, 1, 'X'}}},
        {"11", {{"tipo", 1, 2, 'N'}, {"logradouro", 3, 34, 'X'}, {"numero", 37, 5, 'N'}, {"complemento", 42, 22, 'X'},
                {"bairro", 64, 15, 'X'}, {"cep", 79, 8, 'N'}, {"contato", 87, 28, 'X'}, {"telefone", 115, 12, 'N'}}},
        {"50", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"data", 31, 8, 'D'}, {"uf", 39, 2, 'X'},
                {"modelo", 41, 2, 'N'}, {"serie", 43, 3, 'X'}, {"numero", 46, 6, 'N'}, {"cfop", 52, 4, 'N'}, {"emitente", 56, 1, 'X'},
                {"valor total", 57, 13, 'N'}, {"base icms", 70, 13, 'N'}, {"icms", 83, 13, 'N'}, {"isenta", 96, 13, 'N'},
                {"outras", 109, 13, 'N'}, {"aliquota", 122, 4, 'N'}, {"situacao", 126, 1, 'X'}}},
        {"51", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"data", 31, 8, 'D'}, {"uf", 39, 2, 'X'},
                {"serie", 41, 3, 'X'}, {"numero", 44, 6, 'N'}, {"cfop", 50, 4, 'N'}, {"valor total", 54, 13, 'N'}, {"ipi", 67, 13, 'N'},
                {"isenta ipi", 80, 13, 'N'}, {"outras ipi", 93, 13, 'N'}, {"brancos", 106, 20, 'X'}, {"situacao", 126, 1, 'X'}}},
        {"53", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"data", 31, 8, 'D'}, {"uf", 39, 2, 'X'},
                {"modelo", 41, 2, 'N'}, {"serie", 43, 3, 'X'}, {"numero", 46, 6, 'N'}, {"cfop", 52, 4, 'N'}, {"emitente", 56, 1, 'X'},
                {"base st", 57, 13, 'N'}, {"icms retido", 70, 13, 'N'}, {"despesas", 83, 13, 'N'}, {"situacao", 96, 1, 'X'},
                {"antecipacao", 97, 1, 'X'}, {"brancos", 98, 29, 'X'}}},
        {"70", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"data", 31, 8, 'D'}, {"uf", 39, 2, 'X'},
                {"modelo", 41, 2, 'N'}, {"serie", 43, 1, 'X'}, {"subserie", 44, 2, 'X'}, {"numero", 46, 6, 'N'}, {"cfop", 52, 4, 'N'},
                {"valor total", 56, 13, 'N'}, {"base icms", 69, 14, 'N'}, {"icms", 83, 14, 'N'}, {"isenta", 97, 14, 'N'},
                {"outras", 111, 14, 'N'}, {"modalidade frete", 125, 1, 'N'}, {"situacao", 126, 1, 'X'}}},
        {"54", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"modelo", 17, 2, 'N'}, {"serie", 19, 3, 'X'}, {"numero", 22, 6, 'N'},
                {"cfop", 28, 4, 'N'}, {"cst", 32, 3, 'X'}, {"item", 35, 3, 'N'}, {"produto", 38, 14, 'X'}, {"quantidade", 52, 11, 'N'},
                {"valor", 63, 12, 'N'}, {"desconto", 75, 12, 'N'}, {"base icms", 87, 12, 'N'}, {"base st", 99, 12, 'N'},
                {"ipi", 111, 12, 'N'}, {"aliquota", 123, 4, 'N'}}},
        {"60M", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"data", 4, 8, 'D'}, {"serie", 12, 20, 'X'}, {"ordem", 32, 3, 'N'},
                 {"modelo", 35, 2, 'X'}, {"coo inicial", 37, 6, 'N'}, {"coo final", 43, 6, 'N'}, {"crz", 49, 6, 'N'}, {"cro", 55, 3, 'N'},
                 {"venda bruta", 58, 16, 'N'}, {"gt", 74, 16, 'N'}, {"brancos", 90, 37, 'X'}}},
        {"60A", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"data", 4, 8, 'D'}, {"serie", 12, 20, 'X'}, {"situacao", 32, 4, 'X'},
                 {"valor", 36, 12, 'N'}, {"brancos", 48, 79, 'X'}}},
        {"60I", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"data", 4, 8, 'D'}, {"serie", 12, 20, 'X'}, {"modelo", 32, 2, 'X'},
                 {"coo", 34, 6, 'N'}, {"item", 40, 3, 'N'}, {"produto", 43, 14, 'X'}, {"quantidade", 57, 13, 'N'},
                 {"valor unitario", 70, 13, 'N'}, {"base icms", 83, 12, 'N'}, {"situacao", 95, 4, 'X'}, {"icms", 99, 12, 'N'},
                 {"brancos", 111, 16, 'X'}}},
        {"60R", {{"tipo", 1, 2, 'N'}, {"subtipo", 3, 1, 'X'}, {"mes ano", 4, 6, 'M'}, {"produto", 10, 14, 'X'}, {"quantidade", 24, 13, 'N'},
                 {"valor", 37, 16, 'N'}, {"base icms", 53, 16, 'N'}, {"situacao", 69, 4, 'X'}, {"brancos", 73, 54, 'X'}}},
        {"75", {{"tipo", 1, 2, 'N'}, {"data inicial", 3, 8, 'D'}, {"data final", 11, 8, 'D'}, {"produto", 19, 14, 'X'}, {"ncm", 33, 8, 'X'},
                {"descricao", 41, 53, 'X'}, {"unidade", 94, 6, 'X'}, {"aliquota ipi", 100, 5, 'N'}, {"aliquota icms", 105, 4, 'N'},
                {"reducao", 109, 5, 'N'}, {"base st", 114, 13, 'N'}}},
        {"90", {{"tipo", 1, 2, 'N'}, {"cnpj", 3, 14, 'N'}, {"ie", 17, 14, 'X'}, {"registros tipo 90", 126, 1, 'N'}}},
    };
    return l;
}

// The check digits of a CNPJ (14 digits) or of a CPF (11 digits), mod 11 as the Receita
// Federal publishes them, written here apart from the program's own routine.
bool digitosConferem(const QString& numero)
{
    const int n = int(numero.size());
    if (n != 14 && n != 11) return false;
    // Works out the check digit that follows the first ate digits. The second one is taken over
    // the first check digit as well, hence the calls with n - 2 and n - 1.
    auto digito = [&](int ate) {
        int soma = 0;
        for (int i = 0; i < ate; ++i) {
            // Counted from the right, CNPJ weights run from 2 to 9 and start again at 2, so twelve
            // digits get 5 4 3 2 9 8 7 6 5 4 3 2. CPF weights keep rising, so nine digits get 10
            // down to 2.
            const int peso = n == 14 ? (ate - i - 1) % 8 + 2 : ate + 1 - i;
            soma += numero[i].digitValue() * peso;
        }
        const int r = soma % 11;
        // Remainders 0 and 1 give digit 0, because 11 - r would not fit in one digit. A sum of 162
        // leaves 8 and gives 3.
        return r < 2 ? 0 : 11 - r;
    };
    return digito(n - 2) == numero[n - 2].digitValue() && digito(n - 1) == numero[n - 1].digitValue();
}

} // namespace

// Record 60 needs its third character, since its subtypes have different columns.
QString tipoDe(const QString& l) { return l.startsWith(QLatin1String("60")) ? l.left(3) : l.left(2); }

namespace {

// Takes the manual's 1-based column. Text that is no number gives 0, so a malformed amount shows
// up through the field check in confere, not here.
qint64 numero(const QString& l, int inicio, int tamanho) { return l.mid(inicio - 1, tamanho).toLongLong(); }
// Both key functions give the same shape, so records 50 and 54 of one document meet in one map
// entry: model at offset 0, series at 3, number at 7, participant in the last 14 characters.
// confere cuts keys apart at these offsets, so a change of shape must be made in all three places.
QString chave54(const QString& l) { return l.mid(16, 2) + QLatin1Char(' ') + l.mid(18, 3) + QLatin1Char(' ') + l.mid(21, 6) + QLatin1Char(' ') + l.mid(2, 14); }
QString chave50(const QString& l) { return l.mid(40, 2) + QLatin1Char(' ') + l.mid(42, 3) + QLatin1Char(' ') + l.mid(45, 6) + QLatin1Char(' ') + l.mid(2, 14); }

} // namespace

// A document may have several records 50, whose values add up; situacao is that of the last one
// read. Records 54 without a record 50 make an entry with an empty situacao, which the final
// comparison in confere skips, their lines having been reported in its pass.
std::map<QString, Documento> documentos(const QStringList& linhas)
{
    std::map<QString, Documento> d;
    for (const QString& l : linhas) {
        // The column positions hold only on full-length lines; confere reports the others.
        if (l.size() != 126) continue;
        if (tipoDe(l) == QLatin1String("50")) {
            Documento& x = d[chave50(l)];
            x.situacao = l.mid(125, 1);
            x.total += numero(l, 57, 13);
            x.base += numero(l, 70, 13);
            x.icms += numero(l, 83, 13);
            x.isenta += numero(l, 96, 13);
            x.outras += numero(l, 109, 13);
        } else if (tipoDe(l) == QLatin1String("54")) {
            Documento& x = d[chave54(l)];
            // Example in cents: an item with gross 10000, discount 1000 and IPI 500 adds 9500 to
            // the net. An item 991 with 2000 in the discount field adds 2000, which makes 11500
            // for the document.
            const int item = int(numero(l, 35, 3));
            // Items 991 (freight), 992 (insurance) and 999 (other expenses) carry their value in
            // the discount field; an item is its gross value less its discount, plus its IPI.
            if (item == 991 || item == 992 || item == 999) x.liquido54 += numero(l, 75, 12);
            else x.liquido54 += numero(l, 63, 12) - numero(l, 75, 12) + numero(l, 111, 12);
            x.base54 += numero(l, 87, 12);
            x.baseSt54 += numero(l, 99, 12);
            x.ipi54 += numero(l, 111, 12);
        }
    }
    return d;
}

QStringList confere(const QStringList& linhas)
{
    QStringList erros;
    // The manual's order of the record types (item 4 and the record list).
    const QStringList ordem = {"10", "11", "50", "51", "53", "54", "55", "56", "57", "60", "61", "70", "71", "74", "75", "76", "77", "85", "86", "88", "90"};
    // Starting at -1 lets any known type come first here; that record 10 opens the file is checked
    // apart.
    int ultimo = -1;
    std::map<QString, int> contagem;
    QString ultimo60M, uf10, ini10, fim10, cnpj10, ie10;
    // Products used and products declared are gathered separately, because record 75 comes after
    // the records that name its product and the two can be matched only once the pass is over.
    QSet<QString> produtosUsados, produtos75, cfops50, docs50Sem54;
    std::map<QString, QSet<QString>> cfopsPorDoc50, cfopsPorDoc54;
    std::map<QString, QSet<int>> itensPorDoc;
    // Sums in cents. vendaBruta and somaTotalizadores go by the date and serie of a record 60M,
    // the other three by document key.
    std::map<QString, qint64> vendaBruta, somaTotalizadores, ipi51, total51, baseSt53;
    for (int n = 0; n < linhas.size(); ++n) {
        const QString& l = linhas[n];
        // A wrong length does not end the checks on the line, so fields that are cut short are
        // reported as well.
        if (l.size() != 126) erros << QStringLiteral("line %1: %2 characters").arg(n + 1).arg(l.size());
        for (QChar ch : l)
            if (ch.unicode() < 0x20 || ch.unicode() > 0x7E) {
                erros << QStringLiteral("line %1: character '%2' outside printable ASCII").arg(n + 1).arg(ch);
                break;
            }
        const QString t = tipoDe(l);
        const auto it = leiaute().find(t);
        // A type without a table stops here, even when ordem names it: it enters no count and
        // leaves the order check as it was.
        if (it == leiaute().end()) {
            erros << QStringLiteral("line %1: unknown type %2").arg(n + 1).arg(t);
            continue;
        }
        const int pos = int(ordem.indexOf(l.left(2)));
        // The subtypes of 60 share one position, so 60A before 60M is not caught here but by the
        // key check below. After an error ultimo moves back: in 54, 50, 54 only the 50 is
        // reported.
        if (pos < ultimo) erros << QStringLiteral("line %1: type %2 out of order").arg(n + 1).arg(t);
        ultimo = pos;
        ++contagem[l.left(2)];
        for (const Campo& c : it->second) {
            const QString v = l.mid(c.inicio - 1, c.tamanho);
            // mid answers fewer characters when the line ends early, so a short value means a
            // truncated field.
            bool ok = v.size() == c.tamanho;
            if (c.tipo == 'N' || c.tipo == 'D' || c.tipo == 'M')
                for (QChar ch : v) ok = ok && ch.isDigit();
            // Digits alone are not enough: 20240230 has eight of them but is no date.
            if (ok && c.tipo == 'D') ok = QDate::fromString(v, QStringLiteral("yyyyMMdd")).isValid();
            // A day is put in front so that QDate can judge the month: 022024 is read as 01022024.
            if (ok && c.tipo == 'M') ok = QDate::fromString(QStringLiteral("01") + v, QStringLiteral("ddMMyyyy")).isValid();
            // A participant is a CNPJ, or a CPF with three leading zeros; both with their check digits.
            if (ok && QLatin1String(c.nome) == QLatin1String("cnpj") && v != QString(14, QLatin1Char('0')))
                ok = digitosConferem(v) || (v.startsWith(QLatin1String("000")) && digitosConferem(v.mid(3)));
            if (!ok) erros << QStringLiteral("line %1 type %2 field %3: '%4'").arg(n + 1).arg(t, QLatin1String(c.nome), v);
        }
        const auto erro = [&](const QString& texto) { erros << QStringLiteral("line %1 type %2: ").arg(n + 1).arg(t) + texto; };
        if (t == QLatin1String("10")) {
            if (n != 0) erro(QStringLiteral("record 10 is not the first line"));
            cnpj10 = l.mid(2, 14);
            ie10 = l.mid(16, 14);
            uf10 = l.mid(95, 2);
            // The dates stay text: at a fixed width of AAAAMMDD, string order is date order, and
            // the period checks below depend on that.
            ini10 = l.mid(107, 8);
            fim10 = l.mid(115, 8);
            // Structure 3 (Convênio ICMS 76/03), operations 3 (all of them), purpose 1, 2, 3 or 5.
            if (l.mid(123, 2) != QLatin1String("33")) erro(QStringLiteral("structure and nature codes '") + l.mid(123, 2) + QLatin1Char('\''));
            if (!QStringLiteral("1235").contains(l.at(125))) erro(QStringLiteral("purpose '") + l.at(125) + QLatin1Char('\''));
            if (ini10 > fim10) erro(QStringLiteral("period starts after its end"));
        } else if (t == QLatin1String("11")) {
            if (n != 1) erro(QStringLiteral("record 11 is not the second line"));
        } else if (t == QLatin1String("50")) {
            const QString sit = l.mid(125, 1), emitente = l.mid(55, 1), cfop = l.mid(51, 4), uf = l.mid(38, 2);
            // The test for a blank is needed because contains answers true for an empty string.
            if (!QStringLiteral("NSEX24").contains(sit) || sit.trimmed().isEmpty()) erro(QStringLiteral("situation '") + sit + QLatin1Char('\''));
            if (emitente != QLatin1String("P") && emitente != QLatin1String("T")) erro(QStringLiteral("issuer '") + emitente + QLatin1Char('\''));
            if (l.mid(30, 8) < ini10 || l.mid(30, 8) > fim10) erro(QStringLiteral("date outside the period"));
            // The CFOP of the informant's side: entries 1, 2, 3, exits 5, 6, 7; inside the state 1
            // or 5, from or to another state 2 or 6, abroad ("EX") 3 or 7.
            const QChar d = cfop.at(0);
            // "EX" is tested first, or it would be taken for another state. With the company in
            // SP, a note for SP needs a CFOP in 1 or 5, and one for RJ needs 2 or 6.
            const QString esperado = uf == QLatin1String("EX") ? QStringLiteral("37") : uf == uf10 ? QStringLiteral("15") : QStringLiteral("26");
            if (!esperado.contains(d)) erro(QStringLiteral("CFOP %1 for state %2 (company in %3)").arg(cfop, uf, uf10));
            if (emitente == QLatin1String("T") && !QStringLiteral("123").contains(d)) erro(QStringLiteral("a third party's note with exit CFOP ") + cfop);
            const qint64 total = numero(l, 57, 13), base = numero(l, 70, 13), icms = numero(l, 83, 13), isenta = numero(l, 96, 13),
                         outras = numero(l, 109, 13), aliq = numero(l, 122, 4);
            if (sit != QLatin1String("N") && sit != QLatin1String("E")) {
                // A document that is no operation carries no value.
                if (total || base || icms || isenta || outras) erro(QStringLiteral("values on a document of situation ") + sit);
            } else {
                // The tax is the base at the rate (a cent per item either way).
                const qint64 calculado = (base * aliq + 5000) / 10000;
                if (aliq == 0 && (base || icms)) erro(QStringLiteral("ICMS without a rate"));
                if (aliq > 0 && std::llabs(calculado - icms) > 5) erro(QStringLiteral("ICMS %1 is not %2 at %3").arg(icms).arg(base).arg(aliq));
                if (base + isenta > total) erro(QStringLiteral("base and exempt value above the total"));
            }
            // A document can have records 50 with different CFOPs, so they form a set for records
            // 51, 53 and 54 to be matched against. The entry also marks the document as seen.
            cfopsPorDoc50[chave50(l)].insert(cfop);
            if (sit != QLatin1String("N") && sit != QLatin1String("E")) docs50Sem54.insert(chave50(l));
        } else if (t == QLatin1String("54")) {
            const QString k = chave54(l);
            // Uses count and not [], which would create the entry and let the document's next item
            // pass.
            if (!cfopsPorDoc50.count(k)) erro(QStringLiteral("item of a document without record 50 before it"));
            if (docs50Sem54.contains(k)) erro(QStringLiteral("item of a document that is no operation"));
            const int item = int(numero(l, 35, 3));
            if (itensPorDoc[k].contains(item)) erro(QStringLiteral("item %1 twice").arg(item));
            itensPorDoc[k].insert(item);
            // Below 991 the line is a product and its code must later be found in a record 75. The
            // numbers accepted from 991 up need no product.
            if (item < 991) {
                if (l.mid(37, 14).trimmed().isEmpty()) erro(QStringLiteral("item without product"));
                produtosUsados.insert(l.mid(37, 14).trimmed());
            } else if (item != 991 && item != 992 && item != 993 && item != 997 && item != 998 && item != 999) {
                erro(QStringLiteral("item number %1").arg(item));
            }
            // A CST of the manual's table B: origin 0 to 8 and 00, 10, 20, 30, 40, 41, 50, 51, 60, 70 or 90.
            const QString cst = l.mid(31, 3);
            static const QStringList tabelaB = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
            // "010" is origin 0 with table code 10; "910" fails on its origin and "015" on its
            // table code.
            if (!(cst.at(0) >= QLatin1Char('0') && cst.at(0) <= QLatin1Char('8') && tabelaB.contains(cst.mid(1)))) erro(QStringLiteral("CST '") + cst + QLatin1Char('\''));
            cfopsPorDoc54[k].insert(l.mid(27, 4));
        } else if (t == QLatin1String("51") || t == QLatin1String("53")) {
            // Record 51 names no model: its document is the record 50 of its series, number and
            // participant; record 53 names it as record 50 does.
            const bool e51 = t == QLatin1String("51");
            // Record 51 lacks the two model columns, so its series, number and CFOP lie two places
            // to the left of those in record 53.
            const QString serie = l.mid(e51 ? 40 : 42, 3), num = l.mid(e51 ? 43 : 45, 6), cfop = l.mid(e51 ? 49 : 51, 4);
            QString doc;
            // Searches the record 50 keys by their parts, because a record 51 cannot build a whole
            // key without a model. The model is compared for record 53 alone.
            for (const auto& [k, cfops] : cfopsPorDoc50)
                if (k.mid(3, 3) == serie && k.mid(7, 6) == num && k.right(14) == l.mid(2, 14) && (e51 || k.left(2) == l.mid(40, 2))) doc = k;
            if (doc.isEmpty()) erro(QStringLiteral("no record 50 of its document before it"));
            else if (!cfopsPorDoc50[doc].contains(cfop)) erro(QStringLiteral("CFOP %1 not in its document's records 50").arg(cfop));
            const QString sit = e51 ? l.mid(125, 1) : l.mid(95, 1);
            if (!QStringLiteral("NSEX24").contains(sit) || sit.trimmed().isEmpty()) erro(QStringLiteral("situation '") + sit + QLatin1Char('\''));
            if (e51) {
                // Added up because one document may have several records 51; the sums are compared
                // with its records 50 and 54 after the pass.
                ipi51[doc] += numero(l, 67, 13);
                total51[doc] += numero(l, 54, 13);
                if (numero(l, 67, 13) + numero(l, 80, 13) + numero(l, 93, 13) > numero(l, 54, 13)) erro(QStringLiteral("IPI, exempt and other values above the total"));
            } else {
                baseSt53[doc] += numero(l, 57, 13);
                if (l.mid(55, 1) != QLatin1String("P") && l.mid(55, 1) != QLatin1String("T")) erro(QStringLiteral("issuer '") + l.mid(55, 1) + QLatin1Char('\''));
                // Blank: a substitution; 1 to 6 and 9 the manual's kinds of anticipation.
                if (!QStringLiteral(" 1234569").contains(l.at(96))) erro(QStringLiteral("anticipation code '") + l.at(96) + QLatin1Char('\''));
            }
        } else if (t == QLatin1String("70")) {
            const QString sit = l.mid(125, 1), cfop = l.mid(51, 4), uf = l.mid(38, 2);
            if (!QStringLiteral("NSEX24").contains(sit) || sit.trimmed().isEmpty()) erro(QStringLiteral("situation '") + sit + QLatin1Char('\''));
            if (!QStringLiteral("012").contains(l.at(124))) erro(QStringLiteral("freight '") + l.at(124) + QLatin1Char('\''));
            if (l.mid(30, 8) < ini10 || l.mid(30, 8) > fim10) erro(QStringLiteral("date outside the period"));
            const QString esperado = uf == uf10 ? QStringLiteral("15") : QStringLiteral("26");
            if (!esperado.contains(cfop.at(0))) erro(QStringLiteral("CFOP %1 for state %2 (company in %3)").arg(cfop, uf, uf10));
            // The total is 13 columns wide and the other amounts 14, so these positions differ
            // from those of record 50.
            const qint64 total = numero(l, 56, 13), base = numero(l, 69, 14), isenta = numero(l, 97, 14), outras = numero(l, 111, 14);
            if (sit != QLatin1String("N") && sit != QLatin1String("E")) {
                if (total || base || isenta || outras || numero(l, 83, 14)) erro(QStringLiteral("values on a document of situation ") + sit);
            } else if (base + isenta + outras != total) {
                erro(QStringLiteral("base %1, exempt %2 and other %3 are not the total %4").arg(base).arg(isenta).arg(outras).arg(total));
            }
        } else if (t == QLatin1String("60M")) {
            // Date and serie together, 28 characters, identify the current 60M. The 60A and 60I
            // lines that follow must repeat the same 28 characters, which ties them to it.
            ultimo60M = l.mid(3, 28);
            vendaBruta[ultimo60M] = numero(l, 58, 16);
        } else if (t == QLatin1String("60A") || t == QLatin1String("60I")) {
            if (l.mid(3, 28) != ultimo60M) erro(QStringLiteral("not under the record 60M of its day and printer"));
            if (t == QLatin1String("60A")) {
                somaTotalizadores[ultimo60M] += numero(l, 36, 12);
                const QString s = l.mid(31, 4);
                // Four digits count as a rate. Anything else must be one of the listed codes,
                // padded with blanks to four places, so the comparison is made on the untrimmed
                // text.
                bool taxa = true;
                for (QChar ch : s) taxa = taxa && ch.isDigit();
                if (!taxa && !QStringList{"F   ", "I   ", "N   ", "CANC", "DESC", "ISS "}.contains(s)) erro(QStringLiteral("totaliser '") + s + QLatin1Char('\''));
            } else {
                produtosUsados.insert(l.mid(42, 14).trimmed());
            }
        } else if (t == QLatin1String("60R")) {
            const QString s = l.mid(68, 4);
            bool taxa = true;
            for (QChar ch : s) taxa = taxa && ch.isDigit();
            if (!taxa && !QStringList{"F   ", "I   ", "N   "}.contains(s)) erro(QStringLiteral("situation '") + s + QLatin1Char('\''));
            // An untaxed product may have a value but no ICMS base.
            if (!taxa && numero(l, 53, 16) != 0) erro(QStringLiteral("ICMS base on an untaxed product"));
            if (taxa && s == QLatin1String("0000")) erro(QStringLiteral("rate 0000: an untaxed product is F, I or N"));
            produtosUsados.insert(l.mid(9, 14).trimmed());
        } else if (t == QLatin1String("75")) {
            const QString cod = l.mid(18, 14).trimmed();
            if (produtos75.contains(cod)) erro(QStringLiteral("product %1 twice").arg(cod));
            produtos75.insert(cod);
            // The field is eight wide, so a trimmed size of 8 means that no place at either end is
            // blank.
            if (l.mid(32, 8).trimmed().size() != 8) erro(QStringLiteral("product %1 without its NCM").arg(cod));
            if (l.mid(40, 53).trimmed().isEmpty()) erro(QStringLiteral("product %1 without its description").arg(cod));
            // Compared as text with the dates kept from record 10, so both ends must be the same,
            // not merely fall within the period.
            if (l.mid(2, 8) != ini10 || l.mid(10, 8) != fim10) erro(QStringLiteral("validity other than the file's period"));
        } else if (t == QLatin1String("90")) {
            // Both fields are compared with their padding, so the IE must be aligned in the same
            // way in the two records.
            if (l.mid(2, 14) != cnpj10 || l.mid(16, 14) != ie10) erro(QStringLiteral("CNPJ or IE other than record 10's"));
        }
    }
    if (linhas.isEmpty() || tipoDe(linhas.last()) != QLatin1String("90")) erros << QStringLiteral("the file does not end with record 90");
    // A 60M without any 60A sums to 0 and so matches only a gross sale of 0. Every totaliser
    // counts towards the sum, CANC and DESC included.
    for (const auto& [dia, bruta] : vendaBruta)
        if (somaTotalizadores[dia] != bruta)
            erros << QStringLiteral("60M %1: totalisers %2, gross sale %3").arg(dia).arg(somaTotalizadores[dia]).arg(bruta);
    // This loop and the next want the two sets to be equal. A QSet has no fixed order, so these
    // messages may come in a different order from run to run.
    for (const QString& p : produtosUsados)
        if (!produtos75.contains(p)) erros << QStringLiteral("product %1 without record 75").arg(p);
    for (const QString& p : produtos75)
        if (!produtosUsados.contains(p)) erros << QStringLiteral("record 75 of product %1 that no record names").arg(p);
    // Records 54 against records 50, document by document.
    for (const auto& [k, d] : documentos(linhas)) {
        // Other situations may carry neither values nor items, which the pass has already checked,
        // so there is nothing to compare.
        if (d.situacao != QLatin1String("N") && d.situacao != QLatin1String("E")) continue;
        // A document without records 54 gets an empty set from [], so a record 50 with no items is
        // reported here.
        if (cfopsPorDoc50[k] != cfopsPorDoc54[k]) erros << QStringLiteral("document %1: CFOPs of records 50 and 54 differ").arg(k);
        // Guarded by count: a document without records 51 is not compared, even if its items carry
        // IPI.
        if (ipi51.count(k) && ipi51[k] != d.ipi54) erros << QStringLiteral("document %1: IPI %2 in records 51, %3 in records 54").arg(k).arg(ipi51[k]).arg(d.ipi54);
        if (total51.count(k) && total51[k] != d.total) erros << QStringLiteral("document %1: total %2 in records 51, %3 in records 50").arg(k).arg(total51[k]).arg(d.total);
        // Not guarded: a missing record 53 counts as 0, so an ST base in the items with no record
        // 53 is reported.
        if (baseSt53[k] != d.baseSt54) erros << QStringLiteral("document %1: ST base %2 in records 53, %3 in records 54").arg(k).arg(baseSt53[k]).arg(d.baseSt54);
        if (d.base != d.base54) erros << QStringLiteral("document %1: ICMS base %2 in records 50, %3 in records 54").arg(k).arg(d.base).arg(d.base54);
        // The total is the items net with their IPI and the expenses; with ICMS-ST it adds the
        // ST (record 53's, which a base in the items shows).
        if (d.baseSt54 == 0 ? d.total != d.liquido54 : d.total < d.liquido54)
            erros << QStringLiteral("document %1: total %2, items %3").arg(k).arg(d.total).arg(d.liquido54);
    }
    // Record 90: pairs of type and count from position 31, then "99" with every line of the file;
    // the manual repeats the pair for each type the file holds, so every type between 11 and 90
    // is listed and none without a record.
    QStringList listados;
    for (const QString& l : linhas) {
        if (!l.startsWith(QLatin1String("90"))) continue;
        // A pair takes ten characters, two for the type and eight for the count, so p runs 30, 40
        // and so on to 110, nine pairs in all. A pair at 120 would run over the last column, which
        // is read on its own below. The first blank type ends the list.
        for (int p = 30; p + 10 <= 125; p += 10) {
            const QString tipo = l.mid(p, 2);
            if (tipo.trimmed().isEmpty()) break;
            listados << tipo;
            const int total = l.mid(p + 2, 8).toInt();
            // For a type the file lacks, [] adds an entry of 0, which is why the loop over
            // contagem below asks for more than 0. Type 99 counts every line, records 90 included.
            const int esperado = tipo == QLatin1String("99") ? int(linhas.size()) : contagem[tipo];
            if (total != esperado) erros << QStringLiteral("90: type %1 counts %2, the file has %3").arg(tipo).arg(total).arg(esperado);
            if (tipo != QLatin1String("99") && esperado == 0) erros << QStringLiteral("90: type %1 listed with no record of it").arg(tipo);
        }
        // Each record 90 repeats in its last column how many records 90 the file has.
        if (l.mid(125, 1) != QString::number(contagem["90"])) erros << QStringLiteral("90: wrong number of type-90 records");
    }
    // listados gathers the pairs of all records 90, so the types may be spread over several of
    // them.
    for (auto it = contagem.begin(); it != contagem.end(); ++it)
        if (it->first != QLatin1String("10") && it->first != QLatin1String("11") && it->first != QLatin1String("90") && it->second > 0
            && !listados.contains(it->first))
            erros << QStringLiteral("90: type %1 not listed").arg(it->first);
    // Exactly one of each: none is an error too, and a second record 10 would replace the state
    // and period that later lines are judged by.
    for (const QString& t : {QStringLiteral("10"), QStringLiteral("11")})
        if (contagem[t] != 1) erros << QStringLiteral("%1 records of type %2").arg(contagem[t]).arg(t);
    return erros;
}

} // namespace vk::test::sintegra
