/*
 * Reads the chart of accounts and the cash-book entries, and works out the balances, sums, shares
 * and labels of the reports, plus the checks and copied columns of a hand entry. A period goes
 * through confere first, which fills the parsed fields that condicaoPeriodo turns into SQL and
 * parameters. The grouped reads then give sums by account code, and ArvorePlano rolls them up over
 * the accounts below. The reads connect TdtmCaixaVKQ before they query it and share one statement
 * counter.
 */
#include "LivroCaixaRegras.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

#include <QRegularExpression>

#include <algorithm>

namespace vk::livrocaixa {

namespace {

// contaDaLinha looks these columns up by name, so the two change together: a column dropped here
// would read back as 0 or blank, without an error.
const QString kColunasConta = QStringLiteral("COD_CON, NOM_CON, TIP_CON, COD_CTB, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6");

// Raised by abre() and, by hand, in the two chart reads that go through TdtmCaixaVKQ. A new read
// must raise it too, or comandosExecutados() falls short.
int g_comandos = 0;

vk::db::Query& abre(vk::db::Query& q, const QString& sql, const QVariantMap& params = {})
{
    ++g_comandos;
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    return q;
}

vk::Decimal dinheiro(const QVariant& v)
{
    return vk::decimalOf(v).value_or(vk::Decimal());
}

// A date typed as dd/mm/yyyy, nothing else.
QDate dataDigitada(const QString& texto)
{
    // The pattern wants two-digit days and months, so 1/3/2024 is refused. 31/02/2024 fits the
    // shape, but fromString gives an invalid date for it, and callers test isValid().
    static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch())
        return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

// Four digits at most and no sign, which keeps toInt far from overflow. On bad text the result is
// 0, so callers test ok.
int inteiroDigitado(const QString& texto, bool& ok)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{1,4}$"));
    const QString t = texto.trimmed();
    ok = forma.match(t).hasMatch();
    return ok ? t.toInt() : 0;
}

// Compares the six codes from left to right, so 1.2.0 comes before 1.2.1: an account whose lower
// codes are 0 stands ahead of those under it. The account code settles ties.
bool ordemDoPlano(const Conta& a, const Conta& b)
{
    if (a.n != b.n)
        return a.n < b.n;
    return a.codigo < b.codigo;
}

} // namespace

int comandosExecutados()
{
    return g_comandos;
}

int niveisDoPlano(ConfigGeralStore* config)
{
    if (!config)
        return 0;
    bool ok = false;
    const int n = (QStringLiteral("0") + config->Busca_Valor_Referencia(QStringLiteral("edtNroNiveisCaixa")).trimmed()).toInt(&ok);
    return ok ? n : 0;
}

Conta contaDaLinha(const QVariantMap& l)
{
    Conta c;
    c.codigo = l.value(QStringLiteral("COD_CON")).toInt();
    c.nome = l.value(QStringLiteral("NOM_CON")).toString();
    // Trimmed because ArvorePlano::nivel1 compares the type exactly; padding would keep a "C"
    // account out of a "C" selection.
    c.tipo = l.value(QStringLiteral("TIP_CON")).toString().trimmed();
    c.ctb = l.value(QStringLiteral("COD_CTB")).toString();
    c.nivel = l.value(QStringLiteral("COD_NIVEL")).toInt();
    for (int i = 0; i < 6; ++i)
        c.n[size_t(i)] = l.value(QStringLiteral("COD_N%1").arg(i + 1)).toInt();
    return c;
}

std::optional<Conta> contaDoPlano(TdtmCaixaVKQ& caixa, int codigo)
{
    if (codigo <= 0)
        return std::nullopt;
    caixa.dtmConectBanco(true);
    ++g_comandos;
    const QVariantMap l = caixa.primeiraLinha(QStringLiteral("CONTASC"), QStringLiteral("COD_CON = :c"), {{QStringLiteral("c"), codigo}},
                                              QString(), kColunasConta);
    if (l.isEmpty())
        return std::nullopt;
    return contaDaLinha(l);
}

std::vector<Conta> planoDeContas(TdtmCaixaVKQ& caixa)
{
    caixa.dtmConectBanco(true);
    std::vector<Conta> contas;
    ++g_comandos;
    for (const QVariantMap& l : caixa.linhas(QStringLiteral("CONTASC"), QStringLiteral("COD_CON > 0"), {}, QString(), kColunasConta))
        contas.push_back(contaDaLinha(l));
    std::stable_sort(contas.begin(), contas.end(), ordemDoPlano);
    return contas;
}

// Gathers the reasons instead of stopping at the first. With no account chosen, conta is empty and
// codigoConta is 0, which yields both the level and the account message. A missing, zero or
// negative amount is refused.
QStringList rejeicoesDoLancamento(const std::optional<Conta>& conta, int niveis, const QString& historico,
                                  const std::optional<vk::Decimal>& valor, int codigoConta)
{
    QStringList r;
    // Only the chart's last level takes entries; a missing account has no level.
    if (!conta || conta->nivel != niveis)
        r << QString::fromUtf8(kMsgNivel);
    if (historico.trimmed().isEmpty())
        r << QString::fromUtf8(kMsgHistorico);
    if (!valor || *valor <= vk::Decimal())
        r << QString::fromUtf8(kMsgValor);
    if (codigoConta == 0)
        r << QString::fromUtf8(kMsgConta);
    return r;
}

// The copies must agree with the entry's DATA: condicaoPeriodo selects a month by MES and ANO,
// while date ranges and somasPorMes go by DATA. An entry of 15/03/2024 gets MES 3 and ANO 2024.
QVariantMap colunasDoLancamento(const Conta& conta, const QDate& data)
{
    QVariantMap v;
    v.insert(QStringLiteral("TIPO"), conta.tipo);
    v.insert(QStringLiteral("MES"), data.month());
    v.insert(QStringLiteral("ANO"), data.year());
    for (int i = 0; i < 6; ++i)
        v.insert(QStringLiteral("COD_N%1").arg(i + 1), conta.n[size_t(i)]);
    return v;
}

QString Periodo::texto(const QString& prefixoData) const
{
    if (porData)
        return prefixoData + data1.trimmed() + QStringLiteral(" a ") + data2.trimmed();
    return QStringLiteral("Mes: ") + mes.trimmed() + QStringLiteral(" / Ano: ") + ano.trimmed();
}

// Returns nothing when the period can be used. It has to succeed before condicaoPeriodo or
// inicio() is called, since both read the fields parsed here and a refused period may leave them
// half filled.
std::optional<QString> confere(Periodo& p)
{
    if (p.porData) {
        p.de = dataDigitada(p.data1);
        p.ate = dataDigitada(p.data2);
        if (!p.de.isValid())
            return QString::fromUtf8("Data inicial inválida: informe a data como dd/mm/aaaa.");
        if (!p.ate.isValid())
            return QString::fromUtf8("Data final inválida: informe a data como dd/mm/aaaa.");
        if (p.ate < p.de)
            return QString::fromUtf8("A data final é anterior à data inicial.");
        return std::nullopt;
    }
    bool ok = false;
    p.m = inteiroDigitado(p.mes, ok);
    if (!ok || p.m < 1 || p.m > 12)
        return QString::fromUtf8("Mês inválido: informe um mês de 1 a 12.");
    p.a = inteiroDigitado(p.ano, ok);
    // inteiroDigitado lets short numbers through, so "24" arrives here as 24 and is refused
    // instead of being taken for 2024.
    if (!ok || p.a < 1900 || p.a > 9999)
        return QString::fromUtf8("Ano inválido: informe o ano com quatro dígitos.");
    return std::nullopt;
}

// The text begins with AND, so it must follow an existing where clause. Both ends of a date range
// are included.
QString condicaoPeriodo(const Periodo& p, QVariantMap& params)
{
    if (p.porData) {
        params.insert(QStringLiteral("de"), p.de);
        params.insert(QStringLiteral("ate"), p.ate);
        return QStringLiteral(" AND m.DATA >= :de AND m.DATA <= :ate");
    }
    params.insert(QStringLiteral("mes"), p.m);
    params.insert(QStringLiteral("ano"), p.a);
    return QStringLiteral(" AND m.MES = :mes AND m.ANO = :ano");
}

namespace {

// The text in onde is appended to the where clause. A side without entries stays at 0: credits of
// 500.00 and debits of 120.50 give 379.50, and credits alone give their own sum.
vk::Decimal creditosMenosDebitos(TdtmCaixaVKQ& caixa, const QString& onde, const QVariantMap& params)
{
    caixa.dtmConectBanco(true);
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    abre(q, QStringLiteral("select m.TIPO, sum(m.VALOR) from MOV_CAIXA m where m.TIPO in ('D', 'C')") + onde +
                QStringLiteral(" group by m.TIPO"),
         params);
    vk::Decimal c, d;
    for (; !q.Eof(); q.Next())
        (q.Fields(0).AsString() == QLatin1String("C") ? c : d) += dinheiro(q.value(1));
    q.Close();
    return (c - d).round(2);
}

} // namespace

// The comparison is strict because the first day's entries belong to the report itself; counting
// them here would count them twice.
vk::Decimal saldoAnterior(TdtmCaixaVKQ& caixa, const QDate& inicio)
{
    return creditosMenosDebitos(caixa, QStringLiteral(" and m.DATA < :inicio"), {{QStringLiteral("inicio"), inicio}});
}

vk::Decimal saldoAtual(TdtmCaixaVKQ& caixa)
{
    return creditosMenosDebitos(caixa, QString(), {});
}

// The comma and semicolon stop partial matches: in ",12;,30;" code 2 is sought as ",2;" and not
// found, while 12 is.
bool passaMulti(const std::optional<QString>& selecao, int codigo)
{
    if (!selecao)
        return true;
    return selecao->contains(QLatin1Char(',') + QString::number(codigo) + QLatin1Char(';'));
}

std::optional<QString> confere(const Filtros& f)
{
    QString fora;
    if (!vk::db::fitsWindows1252(f.historico, &fora))
        return QString::fromUtf8("O histórico não pode conter o caractere \"%1\".").arg(fora);
    return std::nullopt;
}

// The database tests account, side and history prefix; the multi-account selection is tested in
// the loop. NRO_MOV orders the entries of one day.
std::vector<LancamentoLivro> lancamentosDoPeriodo(TdtmCaixaVKQ& caixa, const Periodo& p, const Filtros& f)
{
    caixa.dtmConectBanco(true);
    QVariantMap params;
    QString sql = QStringLiteral("select m.DATA, m.CONTA, c.NOM_CON, m.TIPO, m.VALOR, m.HISTORICO, m.HISTORICO2, m.HISTORICO3, "
                                 "m.HISTORICO4, m.HISTORICO5 from MOV_CAIXA m, CONTASC c where m.CONTA = c.COD_CON");
    if (f.conta > 0) {
        sql += QStringLiteral(" AND m.CONTA = :conta");
        params.insert(QStringLiteral("conta"), f.conta);
    }
    sql += condicaoPeriodo(p, params);
    if (!f.tipo.isEmpty()) {
        sql += QStringLiteral(" AND m.TIPO = :tipo");
        params.insert(QStringLiteral("tipo"), f.tipo);
    }
    if (!f.historico.isEmpty()) {
        // A prefix of the upper-cased history: the typed text is a value, never a pattern.
        sql += QStringLiteral(" AND UPPER(m.HISTORICO) STARTING WITH :hist");
        params.insert(QStringLiteral("hist"), f.historico.toUpper());
    }
    sql += QStringLiteral(" order by m.DATA, m.NRO_MOV");
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    std::vector<LancamentoLivro> r;
    for (abre(q, sql, params); !q.Eof(); q.Next()) {
        LancamentoLivro l;
        l.conta = q.Fields(1).AsInteger();
        if (!passaMulti(f.multi, l.conta))
            continue;
        l.data = q.value(0).toDate();
        l.nomeConta = q.Fields(2).AsString();
        l.tipo = q.Fields(3).AsString().trimmed();
        l.valor = dinheiro(q.value(4));
        for (int i = 0; i < 5; ++i)
            l.historico[i] = q.Fields(5 + i).AsString();
        r.push_back(std::move(l));
    }
    q.Close();
    return r;
}

// The sums come grouped from the database, and the account filters act afterwards, on the chart.
// As the loop walks the chart, sums of accounts it no longer holds are not returned.
std::vector<SomaConta> somasDoPeriodo(TdtmCaixaVKQ& caixa, const Periodo& p, const Filtros& f)
{
    caixa.dtmConectBanco(true);
    QVariantMap params;
    QString sql = QStringLiteral("select m.CONTA, sum(m.VALOR) from MOV_CAIXA m where m.CONTA > 0") + condicaoPeriodo(p, params);
    if (!f.tipo.isEmpty()) {
        sql += QStringLiteral(" AND m.TIPO = :tipo");
        params.insert(QStringLiteral("tipo"), f.tipo);
    }
    sql += QStringLiteral(" group by m.CONTA");
    QMap<int, vk::Decimal> somas;
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    for (abre(q, sql, params); !q.Eof(); q.Next())
        somas[q.Fields(0).AsInteger()] += dinheiro(q.value(1));
    q.Close();

    std::vector<Conta> contas = planoDeContas(caixa);
    // Codes 4 to 6 take no part here; the stable sort keeps the chart's order where the first
    // three codes and the name are equal.
    std::stable_sort(contas.begin(), contas.end(), [](const Conta& a, const Conta& b) {
        if (a.n[0] != b.n[0]) return a.n[0] < b.n[0];
        if (a.n[1] != b.n[1]) return a.n[1] < b.n[1];
        if (a.n[2] != b.n[2]) return a.n[2] < b.n[2];
        return a.nome < b.nome;
    });
    std::vector<SomaConta> r;
    for (const Conta& c : contas) {
        if (f.conta > 0 && c.codigo != f.conta)
            continue;
        if (!passaMulti(f.multi, c.codigo))
            continue;
        // An account without entries reads as zero, so it drops out together with accounts whose
        // entries cancel out.
        const vk::Decimal s = somas.value(c.codigo);
        if (!s.isZero())
            r.push_back({c, s});
    }
    return r;
}

QMap<int, std::vector<LancamentoLivro>> lancamentosPorConta(TdtmCaixaVKQ& caixa, const Periodo& p)
{
    caixa.dtmConectBanco(true);
    QVariantMap params;
    const QString sql = QStringLiteral("select m.DATA, m.CONTA, m.TIPO, m.VALOR, m.HISTORICO from MOV_CAIXA m where m.CONTA > 0") +
                        condicaoPeriodo(p, params) + QStringLiteral(" order by m.CONTA, m.DATA, m.NRO_MOV");
    QMap<int, std::vector<LancamentoLivro>> r;
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    for (abre(q, sql, params); !q.Eof(); q.Next()) {
        LancamentoLivro l;
        l.data = q.value(0).toDate();
        l.conta = q.Fields(1).AsInteger();
        l.tipo = q.Fields(2).AsString().trimmed();
        l.valor = dinheiro(q.value(3));
        l.historico[0] = q.Fields(4).AsString();
        r[l.conta].push_back(std::move(l));
    }
    q.Close();
    return r;
}

QMap<int, vk::Decimal> somasPorConta(TdtmCaixaVKQ& caixa, const Periodo& p)
{
    caixa.dtmConectBanco(true);
    QVariantMap params;
    const QString sql = QStringLiteral("select m.CONTA, sum(m.VALOR) from MOV_CAIXA m where m.CONTA > 0") + condicaoPeriodo(p, params) +
                        QStringLiteral(" group by m.CONTA");
    QMap<int, vk::Decimal> r;
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    for (abre(q, sql, params); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] += dinheiro(q.value(1));
    q.Close();
    return r;
}

// One subtraction is enough while m0 is 1 to 12 and i is below 12. From November 2023, column 3 is
// 14 - 12 = 2, February 2024.
std::pair<int, int> mesDaColuna(int m0, int y0, int i)
{
    const int m = m0 + i;
    return m > 12 ? std::pair{m - 12, y0 + 1} : std::pair{m, y0};
}

// n must be 1 to 12, the number of slots. A month without entries keeps its slot at 0.
QMap<int, std::array<vk::Decimal, 12>> somasPorMes(TdtmCaixaVKQ& caixa, int m0, int y0, int n)
{
    caixa.dtmConectBanco(true);
    const auto [mf, yf] = mesDaColuna(m0, y0, n - 1);
    const QDate de(y0, m0, 1);
    // One month on and one day back gives the month's last day, leap years included: 01/02/2024
    // becomes 01/03/2024, then 29/02/2024.
    const QDate ate = QDate(yf, mf, 1).addMonths(1).addDays(-1);
    vk::db::Query q(caixa.mainDb, &caixa.mainTx);
    abre(q, QStringLiteral("select m.CONTA, extract(month from m.DATA), extract(year from m.DATA), sum(m.VALOR) from MOV_CAIXA m "
                           "where m.CONTA > 0 and m.DATA >= :de and m.DATA <= :ate group by 1, 2, 3"),
         {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
    QMap<int, std::array<vk::Decimal, 12>> r;
    for (; !q.Eof(); q.Next()) {
        const int mes = q.Fields(1).AsInteger(), ano = q.Fields(2).AsInteger();
        // Counts months from the start of the span: from November 2023, a row of February 2024
        // gives 12 + 2 - 11 = 3.
        const int i = (ano - y0) * 12 + mes - m0;
        if (i >= 0 && i < n)
            r[q.Fields(0).AsInteger()][size_t(i)] += dinheiro(q.value(3));
    }
    q.Close();
    return r;
}

bool descendente(const Conta& a, const Conta& c)
{
    if (a.nivel >= 6 || c.n[0] != a.n[0] || c.nivel == a.nivel)
        return false;
    for (int i = 1; i <= 4; ++i)
        if (a.n[size_t(i)] > 0 && c.n[size_t(i)] != a.n[size_t(i)])
            return false;
    return true;
}

vk::Decimal participacao(const vk::Decimal& parte, const vk::Decimal& todo)
{
    if (parte.isZero() || todo.isZero())
        return {};
    // Multiplying first means rounding once: 1 of 3 gives 100 / 3 = 33.33, where a quotient
    // already rounded to 0.33 would give 33.
    return (parte * vk::Decimal(100)).divide(todo, 2);
}

ArvorePlano::ArvorePlano(std::vector<Conta> contas) : m_contas(std::move(contas))
{
    std::stable_sort(m_contas.begin(), m_contas.end(), ordemDoPlano);
}

// The pointers lead into m_contas, so they are good only while this tree exists; the same goes for
// filhos.
std::vector<const Conta*> ArvorePlano::nivel1(const QString& tipo) const
{
    std::vector<const Conta*> r;
    for (const Conta& c : m_contas)
        if (c.nivel == 1 && (tipo.isEmpty() || c.tipo == tipo))
            r.push_back(&c);
    // Credit accounts ("C") come before debit accounts ("D"): ordered by the type's text.
    std::stable_sort(r.begin(), r.end(), [](const Conta* a, const Conta* b) { return a->tipo < b->tipo; });
    return r;
}

std::vector<const Conta*> ArvorePlano::filhos(const Conta& pai) const
{
    std::vector<const Conta*> r;
    const int l = pai.nivel;
    for (const Conta& c : m_contas) {
        if (c.nivel != l + 1)
            continue;
        bool igual = true;
        for (int i = 0; i < l && i < 6; ++i)
            igual = igual && c.n[size_t(i)] == pai.n[size_t(i)];
        if (igual)
            r.push_back(&c);
    }
    return r;
}

// With 1.2.3 of level 3 chosen, 1 and 1.2 pass because their codes match, 1.4 fails, and at level
// 3 nothing but 1.2.3 passes. Deeper accounts pass unchecked, so the filter suits a walk from the
// top down through accounts that passed.
bool ArvorePlano::passaConta(const Conta& c, const std::optional<Conta>& e)
{
    if (!e || e->nivel < 1 || e->nivel > 6)
        return true;
    if (c.nivel > e->nivel)
        return true; // below the chosen account: the children of what printed
    if (c.nivel == e->nivel)
        return c.codigo == e->codigo;
    for (int i = 0; i < c.nivel; ++i)
        if (c.n[size_t(i)] != e->n[size_t(i)])
            return false;
    return true;
}

vk::Decimal ArvorePlano::descendentes(const Conta& a, const QMap<int, vk::Decimal>& somas) const
{
    vk::Decimal s;
    if (a.nivel >= 6)
        return s;
    for (const Conta& c : m_contas)
        if (descendente(a, c))
            s += somas.value(c.codigo);
    return s;
}

std::array<vk::Decimal, 12> ArvorePlano::descendentesPorMes(const Conta& a, const QMap<int, std::array<vk::Decimal, 12>>& somas) const
{
    std::array<vk::Decimal, 12> s{};
    if (a.nivel >= 6)
        return s;
    for (const Conta& c : m_contas)
        if (descendente(a, c)) {
            const auto it = somas.find(c.codigo);
            if (it != somas.end())
                for (size_t i = 0; i < 12; ++i)
                    s[i] += (*it)[i];
        }
    return s;
}

QString rotuloConta(const Conta& c, bool nome)
{
    // Levels 1 and 2 still show three parts, so account 1.2 reads 1.2.0, and level 5 shows five.
    // The limit of 6 keeps the loop inside the codes.
    const int partes = std::clamp(c.nivel, 3, 6);
    QStringList p;
    for (int i = 0; i < partes; ++i)
        p << QString::number(c.n[size_t(i)]);
    QString r = p.join(QLatin1Char('.'));
    if (nome)
        r += QStringLiteral(" - ") + c.nome;
    return r;
}

QString rotuloSintetico(const Conta& c)
{
    return PreencheZeros(c.n[0], 2) + QLatin1Char('.') + PreencheZeros(c.n[1], 3) + QLatin1Char('.') + PreencheZeros(c.n[2], 3) +
           QStringLiteral(" - ") + c.nome;
}

} // namespace vk::livrocaixa
