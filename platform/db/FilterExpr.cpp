/*
 * Turns the text of a dataset filter into a tree of immutable nodes and tests rows against it.
 * FilterExpr::parse has the Parser cut the whole text into tokens, then descend one method per
 * precedence level, from OR down to single values, building nodes bottom up and noting the fields
 * used. FilterExpr::matches has Eval walk that tree, asking the caller's accessor for field
 * values. Malformed text throws DbError while parsing; in evaluation, an invalid QVariant stands
 * for null or "unknown" and travels upward until matches turns it into "no match".
 */
#include "FilterExpr.h"

#include "DbError.h"
#include "Field.h"
#include "ValueConvert.h"
#include "VariantPeek.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vk::db {

// The meaning of kids depends on kind: And and Or hold two or more terms, Compare and Arith hold
// left then right, In holds the tested value first and the alternatives after it, and Func holds
// its arguments in order. A node left at its defaults is the NULL literal.
struct FilterExpr::Node {
    enum Kind { Literal, FieldRef, Not, Neg, And, Or, Compare, Arith, IsNull, Like, In, Func };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Mul, Div };
    Kind kind = Literal;
    // Read only for Compare and Arith; And and Or are built with Eq as a filler.
    Op op = Eq;
    // Used by IsNull, Like and In, which carry their own NOT; a NOT in front of a whole condition
    // is a separate Not node.
    bool negated = false;
    QVariant value;   // Literal
    QString name;     // FieldRef: the field; Func: the function, upper case
    std::vector<std::shared_ptr<const Node>> kids;
    int depth = 1;    // the longest path to a leaf: evaluation recurses that deep
};

namespace {

using Node = FilterExpr::Node;
using NodeP = std::shared_ptr<const Node>;

// Filters are also read back from the database, so the parser and the evaluation recurse
// only so deep and read only so much: deeper or longer texts are refused as invalid.
constexpr int kMaxDepth = 200;
constexpr int kMaxLength = 100000;

// ---- tokens ----

enum class Tok { End, Name, Text, Number, Symbol };

struct Token {
    Tok kind = Tok::End;
    QString text;  // the name, the text literal's content, the number or the symbol
    // Once the tokens are built only the sign matters: -1 marks a bracketed name, which must match
    // no keyword and start no function call.
    int pos = 0;
};

class Parser {
public:
    explicit Parser(const QString& text) : m_src(text)
    {
        // Checked before tokenizing, so an oversized text costs no token list.
        if (text.size() > kMaxLength)
            throw DbError(QStringLiteral("Filtro inválido: texto com mais de %1 caracteres").arg(kMaxLength));
        tokenize();
    }

    // Meant to run once per Parser, since the token position only moves forward. The fields are
    // handed over only when the whole text was accepted.
    NodeP parseAll(QStringList& fields)
    {
        NodeP n = orExpr();
        // A complete expression must use up the text. In "A = 1 = 2" the predicate takes one
        // comparison, the second "=" is left over and is reported here.
        if (cur().kind != Tok::End) fail(QStringLiteral("'%1' inesperado").arg(cur().text));
        fields = m_fields;
        return n;
    }

private:
    [[noreturn]] void fail(const QString& why) const
    {
        // Both values go into a single arg() call, which substitutes in one pass. With chained
        // calls, a filter holding LIKE '%1%' would have its own %1 replaced. The quoted filter is
        // cut to 200 characters.
        throw DbError(QStringLiteral("Filtro inválido \"%1\": %2").arg(m_src.left(200), why));
    }

    // One level of nesting (parentheses, NOT, sign, function) for the scope of a rule.
    struct Nesting {
        Parser& p;
        // Counts the parser's own recursion, which happens before any node exists, so the depth
        // check in made() could not stop it in time. Parentheses leave no node at all and are
        // bounded only here.
        explicit Nesting(Parser& parser) : p(parser)
        {
            if (++p.m_nesting > kMaxDepth) p.fail(QStringLiteral("mais de %1 níveis de aninhamento").arg(kMaxDepth));
        }
        ~Nesting() { --p.m_nesting; }
    };

    // A node over its kids, refused when the tree gets deeper than the evaluation may go.
    NodeP made(Node n) const
    {
        // A leaf has depth 1. Sums and products nest to the left, one level per operator, so a
        // chain of 200 added terms is accepted and one of 201 is refused.
        int d = 0;
        for (const NodeP& k : n.kids) d = std::max(d, k->depth);
        n.depth = d + 1;
        if (n.depth > kMaxDepth) fail(QStringLiteral("expressão com mais de %1 níveis").arg(kMaxDepth));
        return std::make_shared<const Node>(std::move(n));
    }

    // Each branch must leave i past the token it read, or the loop would not end. A sign is never
    // part of a number: "A-1" gives three tokens and the parser decides what the minus means.
    void tokenize()
    {
        const QString& s = m_src;
        int i = 0;
        const int n = s.size();
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            // Either quote may open a text, and the other one is then an ordinary character inside
            // it. 'a''b' reads as a'b.
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // Quotes inside a text are doubled.
                QString v;
                ++i;
                for (;;) {
                    if (i >= n) fail(QStringLiteral("texto sem aspas de fechamento"));
                    if (s[i] == c) {
                        if (i + 1 < n && s[i + 1] == c) {
                            v += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    v += s[i++];
                }
                t.kind = Tok::Text;
                t.text = v;
            } else if (c == QLatin1Char('[')) {
                // The name runs to the first "]", so it may hold spaces or symbols but not a "]"
                // itself. Blanks at its ends are dropped.
                const int close = s.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0) fail(QStringLiteral("nome de campo sem ']' de fechamento"));
                t.kind = Tok::Name;
                t.text = s.mid(i + 1, close - i - 1).trimmed();
                if (t.text.isEmpty()) fail(QStringLiteral("nome de campo vazio"));
                t.pos = -1; // a bracketed name is never a keyword
                i = close + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
                int j = i;
                while (j < n && s[j].isDigit()) ++j;
                if (j < n && s[j] == QLatin1Char('.')) {
                    ++j;
                    while (j < n && s[j].isDigit()) ++j;
                }
                // The exponent is taken only when a digit follows the "E" and its optional sign.
                // "1E-3" is one number; in "2E+" j stays on the "E" and the check below refuses
                // it.
                if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
                    if (k < n && s[k].isDigit()) {
                        while (k < n && s[k].isDigit()) ++k;
                        j = k;
                    }
                }
                // Without this, "12abc" would split into the number 12 and the name abc.
                if (j < n && (s[j].isLetter() || s[j] == QLatin1Char('_')))
                    fail(QStringLiteral("número mal formado '%1'").arg(s.mid(i, j - i + 1)));
                t.kind = Tok::Number;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$'))) ++j;
                t.kind = Tok::Name;
                t.text = s.mid(i, j - i);
                i = j;
            } else {
                static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("!=")};
                // Two-character symbols are tried first, otherwise "<=" would come out as "<" and
                // "=".
                const QString pair = s.mid(i, 2);
                t.kind = Tok::Symbol;
                if (two.contains(pair)) {
                    t.text = pair;
                    i += 2;
                } else if (QStringLiteral("=<>()+-*/,").contains(c)) {
                    t.text = c;
                    ++i;
                } else {
                    fail(QStringLiteral("caractere inesperado '%1'").arg(c));
                }
            }
            m_toks.push_back(t);
        }
        // The closing End token guarantees that the list is never empty and that the parser always
        // has a current token to look at.
        Token end;
        end.pos = n;
        m_toks.push_back(end);
    }

    const Token& cur() const { return m_toks[m_at]; }
    // Looking past the last token gives End again instead of reading out of the list.
    const Token& peek(int k = 1) const { return m_toks[std::min<size_t>(m_at + k, m_toks.size() - 1)]; }
    void advance()
    {
        // Stays on End once there, so cur() remains valid however often this is called.
        if (m_at + 1 < m_toks.size()) ++m_at;
    }

    static bool isKeyword(const Token& t, const char* kw)
    {
        // The kind keeps the text 'AND' from passing as the operator, and the position check does
        // the same for the field [AND].
        return t.kind == Tok::Name && t.pos >= 0 && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool atKeyword(const char* kw) const { return isKeyword(cur(), kw); }
    bool atSymbol(const char* sym) const { return cur().kind == Tok::Symbol && cur().text == QLatin1String(sym); }
    // Consumes the token only when it matches, so callers can try alternatives one after another
    // without stepping back.
    bool acceptKeyword(const char* kw)
    {
        if (!atKeyword(kw)) return false;
        advance();
        return true;
    }
    bool acceptSymbol(const char* sym)
    {
        if (!atSymbol(sym)) return false;
        advance();
        return true;
    }
    void expectSymbol(const char* sym)
    {
        if (!acceptSymbol(sym)) fail(QStringLiteral("'%1' esperado%2").arg(QLatin1String(sym), where()));
    }
    QString where() const
    {
        if (cur().kind == Tok::End) return QStringLiteral(" no fim do texto");
        return QStringLiteral(" antes de '%1'").arg(cur().text);
    }

    NodeP make(Node n) const { return made(std::move(n)); }
    NodeP binary(Node::Kind kind, Node::Op op, NodeP a, NodeP b) const
    {
        Node n;
        n.kind = kind;
        n.op = op;
        // A chain of ANDs (or of ORs) is one node over all its terms: long lists of
        // alternatives stay shallow.
        if ((kind == Node::And || kind == Node::Or) && a->kind == kind) {
            // The left node is const and may be shared, so its list is copied, not extended in
            // place. "A OR B OR C" becomes first Or[A, B], then Or[A, B, C], still only two levels
            // deep.
            n.kids = a->kids;
            n.kids.push_back(std::move(b));
        } else {
            n.kids = {std::move(a), std::move(b)};
        }
        return make(std::move(n));
    }

    // OR binds weakest because its operands are whole AND chains: "A OR B AND C" reads as A OR (B
    // AND C).
    NodeP orExpr()
    {
        NodeP left = andExpr();
        while (acceptKeyword("OR")) left = binary(Node::Or, Node::Eq, left, andExpr());
        return left;
    }

    NodeP andExpr()
    {
        NodeP left = notExpr();
        while (acceptKeyword("AND")) left = binary(Node::And, Node::Eq, left, notExpr());
        return left;
    }

    // NOT covers a whole predicate but not a following AND: "NOT A = 1 AND B = 2" reads as (NOT (A
    // = 1)) AND (B = 2).
    NodeP notExpr()
    {
        if (acceptKeyword("NOT")) {
            const Nesting nivel(*this);
            Node n;
            n.kind = Node::Not;
            n.kids = {notExpr()};
            return make(std::move(n));
        }
        return predicate();
    }

    // Only the word NULL, in parentheses or not, produces a literal whose value is invalid.
    static bool isNullLiteral(const NodeP& n) { return n->kind == Node::Literal && !n->value.isValid(); }

    // Reads a value and at most one test on it. With no test the value itself is returned, so a
    // Boolean field can stand alone as a condition.
    NodeP predicate()
    {
        NodeP left = additive();
        static const struct {
            const char* sym;
            Node::Op op;
        } ops[] = {{"=", Node::Eq}, {"<>", Node::Ne}, {"!=", Node::Ne}, {"<", Node::Lt},
                   {">", Node::Gt}, {"<=", Node::Le}, {">=", Node::Ge}};
        // Symbols are compared as whole tokens, so "<" does not match a "<=" token and the order
        // of the table is free.
        for (const auto& o : ops) {
            if (!acceptSymbol(o.sym)) continue;
            NodeP right = additive();
            // "Campo = NULL" and "Campo <> NULL" are null tests, as Delphi filters allow.
            if ((o.op == Node::Eq || o.op == Node::Ne) && (isNullLiteral(left) || isNullLiteral(right))) {
                Node n;
                n.kind = Node::IsNull;
                n.negated = o.op == Node::Ne;
                // NULL may stand on either side, and the other operand becomes the one tested. An
                // ordinary Compare would be unknown for each row, which is what "Campo < NULL"
                // still gives.
                n.kids = {isNullLiteral(left) ? right : left};
                return make(std::move(n));
            }
            return binary(Node::Compare, o.op, left, right);
        }
        if (acceptKeyword("IS")) {
            Node n;
            n.kind = Node::IsNull;
            n.negated = acceptKeyword("NOT");
            if (!acceptKeyword("NULL")) fail(QStringLiteral("NULL esperado depois de IS%1").arg(where()));
            n.kids = {left};
            return make(std::move(n));
        }
        bool negated = false;
        // NOT is consumed only when LIKE or IN follows. Otherwise it stays in place and is
        // reported as unexpected by whoever reads the next token.
        if (atKeyword("NOT") && (isKeyword(peek(), "LIKE") || isKeyword(peek(), "IN"))) {
            advance();
            negated = true;
        }
        if (acceptKeyword("LIKE")) {
            Node n;
            n.kind = Node::Like;
            n.negated = negated;
            n.kids = {left, additive()};
            return make(std::move(n));
        }
        if (acceptKeyword("IN")) {
            Node n;
            n.kind = Node::In;
            n.negated = negated;
            // The tested value must stay at index 0, since Eval starts the alternatives at 1. At
            // least one alternative is required: "IN ()" fails when the first one is read.
            n.kids = {left};
            expectSymbol("(");
            do
                n.kids.push_back(additive());
            while (acceptSymbol(","));
            expectSymbol(")");
            return make(std::move(n));
        }
        return left;
    }

    // Looping instead of recursing to the right makes the operators group from the left: 10 - 3 -
    // 2 is (10 - 3) - 2 = 5.
    NodeP additive()
    {
        NodeP left = multiplicative();
        for (;;) {
            if (acceptSymbol("+")) left = binary(Node::Arith, Node::Add, left, multiplicative());
            else if (acceptSymbol("-")) left = binary(Node::Arith, Node::Sub, left, multiplicative());
            else return left;
        }
    }

    NodeP multiplicative()
    {
        NodeP left = unary();
        for (;;) {
            if (acceptSymbol("*")) left = binary(Node::Arith, Node::Mul, left, unary());
            else if (acceptSymbol("/")) left = binary(Node::Arith, Node::Div, left, unary());
            else return left;
        }
    }

    // A minus applies before "*" and "/", so -A * B is (-A) * B. A leading plus is skipped and
    // leaves no node.
    NodeP unary()
    {
        if (acceptSymbol("-")) {
            const Nesting nivel(*this);
            Node n;
            n.kind = Node::Neg;
            n.kids = {unary()};
            return make(std::move(n));
        }
        acceptSymbol("+");
        return primary();
    }

    NodeP primary()
    {
        const Token t = cur();
        switch (t.kind) {
        case Tok::End: fail(QStringLiteral("expressão incompleta"));
        case Tok::Text: {
            advance();
            Node n;
            n.value = t.text;
            return make(std::move(n));
        }
        case Tok::Number: {
            advance();
            Node n;
            // Decimals stay exact, so an amount compares with a NUMERIC column to its last digit.
            if (const auto i = conv::parseInteger(t.text)) n.value = *i;
            else if (const auto x = Decimal::fromString(t.text)) n.value = *x;
            else if (const auto d = conv::parseNumber(t.text)) n.value = *d;
            else fail(QStringLiteral("número mal formado '%1'").arg(t.text));
            return make(std::move(n));
        }
        case Tok::Symbol:
            if (acceptSymbol("(")) {
                const Nesting nivel(*this);
                // Starts again at the lowest precedence, so a whole condition can serve as a
                // value, as in "(A = 1) = TRUE". The inner node is returned as it is.
                NodeP inner = orExpr();
                expectSymbol(")");
                return inner;
            }
            fail(QStringLiteral("'%1' inesperado").arg(t.text));
        case Tok::Name: break;
        }
        // These words cannot name a field unless bracketed: [IN] is a field, IN is an error here.
        static const char* const reserved[] = {"AND", "OR", "NOT", "IS", "LIKE", "IN"};
        for (const char* kw : reserved)
            if (isKeyword(t, kw)) fail(QStringLiteral("'%1' inesperado").arg(t.text));
        advance();
        Node n;
        // The untouched node is already the NULL literal.
        if (isKeyword(t, "NULL")) return make(std::move(n));
        if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
            n.value = isKeyword(t, "TRUE");
            return make(std::move(n));
        }
        // A name is a function only when "(" follows, so a field called Year can be used without
        // brackets.
        if (t.pos >= 0 && atSymbol("(")) return function(t.text);
        n.kind = Node::FieldRef;
        n.name = t.text;
        // Repeated fields are listed once, in their first spelling, while each node keeps its own.
        // "Nome = 'A' OR NOME = 'B'" lists Nome, but evaluation asks the accessor for Nome and for
        // NOME.
        if (!m_fields.contains(t.text, Qt::CaseInsensitive)) m_fields << t.text;
        return make(std::move(n));
    }

    NodeP function(const QString& name)
    {
        // The argument counts checked against this table let Eval::function index its arguments
        // without testing. A new entry also needs a branch there, or it yields null, and one that
        // allows no arguments must be handled before the first argument is read.
        static const struct {
            const char* name;
            int minArgs, maxArgs;
        } known[] = {{"UPPER", 1, 1},   {"LOWER", 1, 1}, {"TRIM", 1, 1},  {"TRIMLEFT", 1, 1},
                     {"TRIMRIGHT", 1, 1}, {"SUBSTRING", 2, 3}, {"YEAR", 1, 1}, {"MONTH", 1, 1},
                     {"DAY", 1, 1},     {"GETDATE", 0, 0}};
        const Nesting nivel(*this);
        Node n;
        n.kind = Node::Func;
        // Stored in upper case because Eval compares function names exactly.
        n.name = name.toUpper();
        expectSymbol("(");
        if (!atSymbol(")")) {
            do
                n.kids.push_back(additive());
            while (acceptSymbol(","));
        }
        expectSymbol(")");
        for (const auto& k : known) {
            if (n.name != QLatin1String(k.name)) continue;
            const int count = int(n.kids.size());
            if (count < k.minArgs || count > k.maxArgs)
                fail(QStringLiteral("número de argumentos errado para %1").arg(n.name));
            return make(std::move(n));
        }
        fail(QStringLiteral("função desconhecida '%1'").arg(name));
    }

    QString m_src;
    std::vector<Token> m_toks;
    size_t m_at = 0;
    int m_nesting = 0;
    QStringList m_fields;
};

// ---- evaluation ----

using peek::isNull;

bool isTemporal(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QTime || t == QMetaType::QDateTime;
}

// Brings dates, times, serial numbers and text to one type so they can be compared and subtracted.
// A date counts as midnight and a time is placed on the zero date; what cannot be read gives
// nothing.
std::optional<QDateTime> asDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(conv::zeroDate(), v.toTime());
    default: break;
    }
    if (conv::isNumeric(v)) {
        const QDateTime dt = conv::fromSerial(v.toDouble());
        return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
    }
    if (conv::isTextual(v))
        if (const auto p = conv::parseDateTime(Field::textOf(v))) return QDateTime(p->date, p->time);
    return std::nullopt;
}

std::optional<double> asNumber(const QVariant& v)
{
    if (conv::isNumeric(v)) return v.toDouble();
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
    if (conv::isTextual(v)) return conv::parseNumber(Field::textOf(v));
    return std::nullopt;
}

std::optional<bool> asBool(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (conv::isNumeric(v)) return v.toDouble() != 0;
    if (conv::isTextual(v)) return conv::parseBoolean(Field::textOf(v));
    return std::nullopt;
}

// Needs only operator< from T, so it serves numbers, Decimal and QDateTime alike.
template <typename T>
int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Trailing spaces do not count in comparisons, so a padded 'AB  ' equals 'AB'. Leading spaces do
// count.
QString padTrimmed(QString s)
{
    int n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    s.truncate(n);
    return s;
}

// The order of two values, or nothing when either is null.
std::optional<int> compareValues(const QVariant& a, const QVariant& b, bool ci)
{
    if (isNull(a) || isNull(b)) return std::nullopt;
    // The stronger type of the two decides: Boolean, then date or time, then number, then text.
    // The number 10 is greater than '9', yet '10' as text is less than '9'. When a side cannot be
    // converted, as with 5 against 'abc', the pair falls through to the text comparison.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        const auto x = asBool(a), y = asBool(b);
        if (x && y) return order(int(*x), int(*y));
    } else if (isTemporal(a) || isTemporal(b)) {
        const auto x = asDateTime(a), y = asDateTime(b);
        if (x && y) return order(*x, *y);
    } else if (conv::isNumeric(a) || conv::isNumeric(b)) {
        // An exact amount is compared exactly with a number or a number's text.
        if (isDecimal(a) || isDecimal(b)) {
            const auto x = decimalOf(a), y = decimalOf(b);
            if (x && y) return order(*x, *y);
        }
        const auto x = asNumber(a), y = asNumber(b);
        if (x && y) return order(*x, *y);
    }
    // QString::compare promises only the sign of its result, so the return below reduces it to -1,
    // 0 or 1.
    const int c = QString::compare(padTrimmed(Field::textOf(a)), padTrimmed(Field::textOf(b)),
                                   ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return order(c, 0);
}

// SQL LIKE: % any run of characters, _ one character.
bool likeMatch(const QString& s, const QString& p)
{
    // Walks both strings once and, on a mismatch, goes back only to the last %, letting it swallow
    // one more character. For "aXbXc" against "%Xc", the first X matches but b is not c, so the %
    // grows until the second X and the c fit. There is no escape character: % and _ in a pattern
    // are wildcards.
    int si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == QLatin1Char('%')) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi] == QLatin1Char('_') || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == QLatin1Char('%')) ++pi;
    // Percent signs left at the end match nothing, so "ab" fits "ab%". Any other remainder means
    // the text ended too early.
    return pi == p.size();
}

// Computes a node's value for one row. It keeps a reference to the accessor, so it must not
// outlive the call that supplied it.
struct Eval {
    const FilterExpr::Accessor& get;
    bool ci;

    QVariant operator()(const Node& n) const
    {
        switch (n.kind) {
        case Node::Literal: return n.value;
        case Node::FieldRef: return get(n.name);
        case Node::Not: {
            // NOT of unknown stays unknown: with A null, neither "A = 1" nor "NOT A = 1" selects
            // the row.
            const auto b = truth((*this)(*n.kids[0]));
            return b ? QVariant(!*b) : QVariant();
        }
        case Node::Neg: {
            const QVariant v = (*this)(*n.kids[0]);
            // A Decimal keeps its exact digits; other values are negated as doubles.
            if (isDecimal(v)) return -v.value<Decimal>();
            const auto x = asNumber(v);
            return x ? QVariant(-*x) : QVariant();
        }
        case Node::And:
        case Node::Or: {
            // Three-valued, as SQL: false AND null is false, true OR null is true.
            const bool isAnd = n.kind == Node::And;
            // An unknown term does not end the loop, because a later one may still decide: NULL
            // AND FALSE is false. The first deciding term returns at once and the rest are not
            // evaluated.
            bool unknown = false;
            for (const NodeP& k : n.kids) {
                const auto b = truth((*this)(*k));
                if (!b) unknown = true;
                else if (*b != isAnd) return *b;
            }
            if (unknown) return {};
            return isAnd;
        }
        case Node::Compare: {
            const auto c = compareValues((*this)(*n.kids[0]), (*this)(*n.kids[1]), ci);
            if (!c) return {};
            switch (n.op) {
            case Node::Eq: return *c == 0;
            case Node::Ne: return *c != 0;
            case Node::Lt: return *c < 0;
            case Node::Gt: return *c > 0;
            case Node::Le: return *c <= 0;
            case Node::Ge: return *c >= 0;
            default: return {};
            }
        }
        case Node::Arith: return arith(n.op, (*this)(*n.kids[0]), (*this)(*n.kids[1]));
        // The null test itself is never unknown, so "IS NOT NULL" is a plain inversion.
        case Node::IsNull: return isNull((*this)(*n.kids[0])) != n.negated;
        case Node::Like: {
            const QVariant v = (*this)(*n.kids[0]), p = (*this)(*n.kids[1]);
            if (isNull(v) || isNull(p)) return {};
            // Unlike comparisons, LIKE keeps trailing spaces: 'AB  ' does not match the pattern
            // 'AB'.
            QString s = Field::textOf(v), pat = Field::textOf(p);
            if (ci) {
                s = s.toUpper();
                pat = pat.toUpper();
            }
            return likeMatch(s, pat) != n.negated;
        }
        case Node::In: {
            const QVariant v = (*this)(*n.kids[0]);
            // A null among the alternatives matters only when nothing matched. 1 NOT IN (1, NULL)
            // is false, while 5 NOT IN (1, NULL) is unknown and the row is left out.
            bool unknown = false;
            for (size_t i = 1; i < n.kids.size(); ++i) {
                const auto c = compareValues(v, (*this)(*n.kids[i]), ci);
                if (!c) unknown = true;
                else if (*c == 0) return !n.negated;
            }
            if (unknown) return {};
            return n.negated;
        }
        case Node::Func: return function(n);
        }
        return {};
    }

    // Null is unknown, but a value that asBool cannot read counts as false, so NOT over it gives
    // true.
    static std::optional<bool> truth(const QVariant& v)
    {
        if (isNull(v)) return std::nullopt;
        return asBool(v).value_or(false);
    }

    static QVariant arith(Node::Op op, const QVariant& a, const QVariant& b)
    {
        if (isNull(a) || isNull(b)) return {};
        // A date plus or minus days; the days between two dates.
        if (isTemporal(a) && (op == Node::Add || op == Node::Sub)) {
            const auto x = asDateTime(a);
            if (!x) return {};
            if (isTemporal(b)) {
                const auto y = asDateTime(b);
                // Two dates can only be subtracted, giving days as a double with the time of day
                // as the fraction; adding them gives null.
                return op == Node::Sub && y ? QVariant(conv::serialOf(*x) - conv::serialOf(*y)) : QVariant();
            }
            const auto d = asNumber(b);
            if (!d) return {};
            const QDateTime r = conv::fromSerial(conv::serialOf(*x) + (op == Node::Add ? *d : -*d));
            if (!r.isValid()) return {};
            // A plain date stays a date, so a fraction of a day is dropped: a date plus 1.5 is the
            // next day. Other temporal values come back as date and time.
            return a.typeId() == QMetaType::QDate ? QVariant(r.date()) : QVariant(r);
        }
        // With text on either side "+" joins: 1 + '2' is "12". The other operators read text as
        // numbers, so '10' - '3' is 7.
        if (op == Node::Add && (conv::isTextual(a) || conv::isTextual(b))) return Field::textOf(a) + Field::textOf(b);
        // From here on the arithmetic is in doubles, also for integers and Decimals: 7 / 2 is 3.5.
        const auto x = asNumber(a), y = asNumber(b);
        if (!x || !y) return {};
        switch (op) {
        case Node::Add: return *x + *y;
        case Node::Sub: return *x - *y;
        case Node::Mul: return *x * *y;
        // Dividing by zero gives null instead of an infinity, so a comparison with the result is
        // unknown.
        case Node::Div: return *y == 0 ? QVariant() : QVariant(*x / *y);
        default: return {};
        }
    }

    // A position or length for SUBSTRING: truncated, and kept within what a text can hold;
    // no number (NaN) gives no answer.
    static std::optional<qsizetype> position(const QVariant& v)
    {
        const auto x = asNumber(v);
        if (!x || std::isnan(*x)) return std::nullopt;
        constexpr double limit = 1e9;
        // Clamped before the cast, since converting a double outside the integer's range is
        // undefined in C++. 2.9 becomes 2.
        return qsizetype(std::clamp(std::trunc(*x), -limit, limit));
    }

    QVariant function(const Node& n) const
    {
        // Must come before the first argument is read, as it has none. The clock is read at each
        // evaluation, so two rows may see different times.
        if (n.name == QLatin1String("GETDATE")) return QDateTime::currentDateTime();
        const QVariant a = (*this)(*n.kids[0]);
        if (isNull(a)) return {};
        const QString& f = n.name;
        if (f == QLatin1String("UPPER")) return Field::textOf(a).toUpper();
        if (f == QLatin1String("LOWER")) return Field::textOf(a).toLower();
        if (f == QLatin1String("TRIM")) return Field::textOf(a).trimmed();
        if (f == QLatin1String("TRIMLEFT") || f == QLatin1String("TRIMRIGHT")) {
            const QString s = Field::textOf(a);
            int from = 0, to = s.size();
            if (f == QLatin1String("TRIMLEFT"))
                while (from < to && s[from].isSpace()) ++from;
            else
                while (to > from && s[to - 1].isSpace()) --to;
            return s.mid(from, to - from);
        }
        if (f == QLatin1String("SUBSTRING")) {
            const auto start = position((*this)(*n.kids[1]));
            if (!start) return {};
            // Positions count from 1: SUBSTRING('abcdef', 2, 3) takes mid(1, 3), "bcd". A start of
            // zero or less begins at the first character with the length unchanged.
            const qsizetype from = std::max<qsizetype>(0, *start - 1);
            if (n.kids.size() < 3) return Field::textOf(a).mid(from);
            const auto len = position((*this)(*n.kids[2]));
            // A negative length becomes 0, because mid() takes -1 to mean the rest of the text.
            return len ? QVariant(Field::textOf(a).mid(from, std::max<qsizetype>(0, *len))) : QVariant();
        }
        // The remaining functions take a part of a date, which may also be given as text or as a
        // serial number.
        const auto dt = asDateTime(a);
        if (!dt) return {};
        if (f == QLatin1String("YEAR")) return dt->date().year();
        if (f == QLatin1String("MONTH")) return dt->date().month();
        if (f == QLatin1String("DAY")) return dt->date().day();
        return {};
    }
};

} // namespace

FilterExpr FilterExpr::parse(const QString& text)
{
    FilterExpr e;
    e.m_text = text;
    // A blank text leaves the root empty, which matches() takes as "no filter".
    if (text.trimmed().isEmpty()) return e;
    Parser p(text);
    e.m_root = p.parseAll(e.m_fields);
    return e;
}

bool FilterExpr::matches(const Accessor& get) const
{
    if (!m_root) return true;
    const Eval eval{get, m_caseInsensitive};
    // Only a definite true selects the row; false and unknown both leave it out.
    return Eval::truth(eval(*m_root)).value_or(false);
}

} // namespace vk::db
