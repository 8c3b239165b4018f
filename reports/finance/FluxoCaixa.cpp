/*
 * Prints the cash flow report and runs the window that asks for it. Four queries load paid and
 * open titles from the receivables and the payables databases; these are summed by day, or by
 * account in a tree of top rows, groups and parties. One of three layouts then writes the result
 * through a Molde, each row as a text line and, when a sheet is wanted, as a sheet row beside it.
 * The window checks the typed dates and opening balance, turns its controls into an Opcoes,
 * connects the two databases if needed and calls imprime. The optional opening balance is where
 * the running balances start.
 */
#include "FluxoCaixa.h"

#include "PecasJanela.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <core/rules/Precos.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <finance/cashbook/rules/LivroCaixaRegras.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>

#include <algorithm>
#include <map>
#include <tuple>

using vk::Decimal;
using namespace vk::relatorios;

namespace vk::relatorios::fluxo {

namespace {

// The headings pair E with the column that rows fill by em, and D with those that rows fill by
// ate. A column number is therefore written twice, in the heading and in the row, and both must
// change together.
const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// One shape for all four reads, filled by position, so the order of the fields matters to every
// lambda below. What a query doesn't supply stays empty: open titles have no pagamento, and
// payments made have no vencimento.
struct Titulo {
    QDate vencimento, pagamento;
    Decimal valor;
    int codigo = 0;
    QString nome, obs, tipo;
};

// A value that decimalOf can't turn into a number counts as zero, so the sums need no test of
// their own.
Decimal dinheiro(const QVariant& v)
{
    return vk::decimalOf(v).value_or(Decimal());
}

// ---- the four reads ----

QString condicaoCliente(const Opcoes& o, QVariantMap& p)
{
    // No choice means no condition and no parameter, so active and inactive customers both come
    // in.
    if (!o.ativo)
        return {};
    // The parameter goes in together with the text that names it. Callers must build their SQL
    // with this call before handing p to le, or :ativo would be left without a value.
    p.insert(QStringLiteral("ativo"), *o.ativo);
    return QStringLiteral(" and cl.ATIVO = :ativo");
}

// Parameters shared by the four queries, which compare with >= and <=, so both end dates belong to
// the range.
QVariantMap faixa(const Opcoes& o)
{
    return {{QStringLiteral("de"), o.de}, {QStringLiteral("ate"), o.ate}};
}

// Runs one query to its end and returns its rows in the query's order. The caller's linha gets the
// query standing on a row and picks columns by position, so a change to a select list must be
// followed in its lambda. Everything is in memory and the query closed before any summing starts.
template <class F>
std::vector<Titulo> le(vk::db::Database& db, vk::db::Transaction* tx, const QString& sql, const QVariantMap& p, F linha)
{
    vk::db::Query q(db, tx);
    q.setSql(sql);
    q.setParams(p);
    std::vector<Titulo> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.push_back(linha(q));
    q.Close();
    return r;
}

// Receipts paid in the range, by payment date or (the tree) by customer name.
std::vector<Titulo> recebidas(const Bancos& b, const Opcoes& o, bool porNome)
{
    QVariantMap p = faixa(o);
    // CLIENTES is joined so that ATIVO can be tested. Being an inner join, it also drops a receipt
    // whose customer code isn't in CLIENTES, even with no condition on ATIVO.
    const QString sql = QStringLiteral("select c.DATA_VEN, c.DATA_PAG, c.VLR_PAG, c.NOM_CLI, c.COD_CLI from CONTASRECEBIDAS c, CLIENTES cl "
                                       "where c.COD_CLI = cl.CODIGO and c.DATA_PAG >= :de and c.DATA_PAG <= :ate") +
                        condicaoCliente(o, p) +
                        (porNome ? QStringLiteral(" order by c.NOM_CLI, c.DATA_PAG") : QStringLiteral(" order by c.DATA_PAG, c.NOM_CLI"));
    // The name is column 3 and the code column 4, the reverse of their order in Titulo.
    return le(b.receber, b.txReceber, sql, p, [](vk::db::Query& q) {
        return Titulo{q.value(0).toDate(), q.value(1).toDate(), dinheiro(q.value(2)), q.value(4).toInt(), q.value(3).toString().trimmed(), {}, {}};
    });
}

// Open receivables due in the range, by due date.
std::vector<Titulo> aReceber(const Bancos& b, const Opcoes& o)
{
    QVariantMap p = faixa(o);
    const QString sql = QStringLiteral("select c.DATA_VEN, c.VLR_SALDO, c.NOM_CLI, c.COD_CLI, c.OBS_TIT from CONTASARECEBER c, CLIENTES cl "
                                       "where c.COD_CLI = cl.CODIGO and c.DATA_VEN >= :de and c.DATA_VEN <= :ate") +
                        condicaoCliente(o, p) + QStringLiteral(" order by c.DATA_VEN, c.NOM_CLI");
    return le(b.receber, b.txReceber, sql, p, [](vk::db::Query& q) {
        return Titulo{q.value(0).toDate(), {}, dinheiro(q.value(1)), q.value(3).toInt(), q.value(2).toString().trimmed(),
                      q.value(4).toString().trimmed(), {}};
    });
}

// Payments made in the range, by payment date or (the tree) by payee name.
std::vector<Titulo> pagas(const Bancos& b, const Opcoes& o, bool porNome)
{
    // No customer takes part here, so the active or inactive choice doesn't touch payments.
    const QString sql = QStringLiteral("select c.DATA_PAG, c.VLR_PAG, c.NOM_FOR, c.COD_FOR, c.TIP_TIT from CONTASPAGAS c "
                                       "where c.DATA_PAG >= :de and c.DATA_PAG <= :ate") +
                        (porNome ? QStringLiteral(" order by c.NOM_FOR, c.DATA_PAG") : QStringLiteral(" order by c.DATA_PAG, c.NOM_FOR"));
    return le(b.aplicativo, b.txAplicativo, sql, faixa(o), [](vk::db::Query& q) {
        return Titulo{{}, q.value(0).toDate(), dinheiro(q.value(1)), q.value(3).toInt(), q.value(2).toString().trimmed(), {},
                      q.value(4).toString().trimmed()};
    });
}

// Open payables due in the range, each at its value in its index (the index read with it).
std::vector<Titulo> aPagar(const Bancos& b, const Opcoes& o)
{
    // The left join keeps titles without an index, or whose index isn't in INDICES; an inner join
    // would lose them from the totals.
    const QString sql = QStringLiteral("select c.DATA_VEN, c.VLR_SALDO, c.COD_IND, c.NOM_FOR, c.COD_FOR, c.TIP_TIT, c.OBS_TIT, i.COD_IND, i.VLR_IND "
                                       "from CONTASAPAGAR c left join INDICES i on i.COD_IND = c.COD_IND and c.COD_IND > 0 "
                                       "where c.DATA_VEN >= :de and c.DATA_VEN <= :ate order by c.DATA_VEN, c.NOM_FOR");
    return le(b.aplicativo, b.txAplicativo, sql, faixa(o), [](vk::db::Query& q) {
        // Column 7 is the index's own code, null when the join found no row. It lets
        // valorPorIndice tell a missing index from one whose value is zero, since dinheiro turns
        // both into zero.
        const Decimal v = vk::precos::valorPorIndice(q.value(2).toInt(), !q.value(7).isNull(), dinheiro(q.value(8)), dinheiro(q.value(1)));
        return Titulo{q.value(0).toDate(), {}, v, q.value(4).toInt(), q.value(3).toString().trimmed(), q.value(6).toString().trimmed(),
                      q.value(5).toString().trimmed()};
    });
}

// ---- days ----

struct Dia {
    // Empty means nothing moved on that side that day. The text line prints it as zero, but the
    // sheet cell stays blank.
    std::optional<Decimal> pag, rec;
};

// What both summing functions return. The map keeps the days in date order, which the running
// balances depend on, and holds only days with at least one title.
struct Dias {
    QMap<QDate, Dia> dias;
    Decimal totalPag, totalRec;
    std::vector<Titulo> historicoP, historicoR;
};

// The effected days: each day's payments and receipts summed.
Dias diasEfetuados(Molde& m, const std::vector<Titulo>& pag, const std::vector<Titulo>& rec)
{
    Dias d;
    for (const Titulo& t : pag) {
        m.passo();
        // The first title of a date creates the day with both sides empty. Two payments of 10 and
        // 15 on one date leave pag at 25, and rec stays empty unless a receipt falls on that date
        // too.
        Dia& x = d.dias[t.pagamento];
        x.pag = x.pag.value_or(Decimal()) + t.valor;
        d.totalPag += t.valor;
    }
    for (const Titulo& t : rec) {
        m.passo();
        Dia& x = d.dias[t.pagamento];
        x.rec = x.rec.value_or(Decimal()) + t.valor;
        d.totalRec += t.valor;
    }
    return d;
}

// The forecast days: each due day's titles summed, the titles kept for the history.
Dias diasPrevistos(Molde& m, const std::vector<Titulo>& pag, const std::vector<Titulo>& rec, bool historico)
{
    Dias d;
    for (const Titulo& t : pag) {
        m.passo();
        // Open titles are placed by due date, where effected ones go by payment date.
        Dia& x = d.dias[t.vencimento];
        x.pag = x.pag.value_or(Decimal()) + t.valor;
        d.totalPag += t.valor;
        if (historico)
            d.historicoP.push_back(t);
    }
    for (const Titulo& t : rec) {
        m.passo();
        Dia& x = d.dias[t.vencimento];
        x.rec = x.rec.value_or(Decimal()) + t.valor;
        d.totalRec += t.valor;
        if (historico)
            d.historicoR.push_back(t);
    }
    // A day's history by name.
    auto porNome = [](const Titulo& a, const Titulo& b) { return std::tie(a.vencimento, a.nome) < std::tie(b.vencimento, b.nome); };
    // The daily layout walks these lists in step with the days, so due date must be the first sort
    // key. Within one day and name, the stable sort keeps the order of the query.
    std::stable_sort(d.historicoP.begin(), d.historicoP.end(), porNome);
    std::stable_sort(d.historicoR.begin(), d.historicoR.end(), porNome);
    return d;
}

QString textoPeriodo(const Opcoes& o)
{
    return AjustaLargura(QStringLiteral("  Periodo de: ") + data(o.de) + QStringLiteral(" a ") + data(o.ate) + QStringLiteral("  "), 40, false);
}

const QString kTituloEfetuados = QStringLiteral("Fluxo de caixa - Pagamentos e recebimentos efetuados");
const QString kTituloPrevisao = QStringLiteral("Fluxo de caixa - Previsao de pagamentos e recebimentos");

// The sheet's heading row, again after each page break.
void cabecalhoPlanilha(Molde& m, const QStringList& titulos)
{
    if (!m.planilha())
        return;
    for (const QString& t : titulos)
        m.texto(t);
    m.gravaLinha();
    // The titles are captured by copy because the callback is kept in the Molde and runs after
    // this function has returned.
    m.linhaTransporte = [titulos](Molde& mm) {
        for (const QString& t : titulos)
            mm.texto(t);
        mm.gravaLinha();
    };
}

// Writes a cell in either case, since a skipped one would shift the rest of the row to the left.
void celulaOpcional(Molde& m, const std::optional<Decimal>& v)
{
    if (v)
        m.numero(*v);
    else
        m.texto(QString());
}

// The layout by day for the effected and forecast models: one line a day with payments, receipts,
// result and running balance, and, in a forecast with history, the titles of that day under it.
void imprimeDiario(Molde& m, const Bancos& b, const Opcoes& o, const QDate& hoje)
{
    const bool previsao = o.modelo == Modelo::Previsao;
    m.largura = 80;
    QStringList titulo{m.linhaTitulo({{75, textoPeriodo(o), D}}),
                       m.linhaTitulo({{1, QStringLiteral("Data"), E},
                                      {25, QStringLiteral("Pagamento"), D},
                                      {40, QStringLiteral("Recebimento"), D},
                                      {55, QStringLiteral("Resultado"), D},
                                      {75, QStringLiteral("Saldo"), D}}),
                       QString(80, QLatin1Char('-'))};
    const Decimal abertura = o.saldoCaixa.value_or(Decimal());
    // Tests for presence, not for value: an opening balance of zero still gets its heading line,
    // while an absent one just starts the running balance at zero.
    if (o.saldoCaixa)
        titulo << m.linhaTitulo({{75, QStringLiteral("Saldo de Caixa: ") + valor(abertura), D}});
    if (!m.abre(80, previsao ? kTituloPrevisao : kTituloEfetuados, titulo, hoje))
        return;
    cabecalhoPlanilha(m, {QStringLiteral("Data"), QStringLiteral("Pagamento"), QStringLiteral("Recebimento"), QStringLiteral("Resultado"),
                          QStringLiteral("Saldo")});
    // Reads come after abre, so nothing is queried when it returns false. The history flag goes
    // only to the forecast, as effected days keep no titles.
    const Dias d = previsao ? diasPrevistos(m, aPagar(b, o), aReceber(b, o), o.historico)
                            : diasEfetuados(m, pagas(b, o, false), recebidas(b, o, false));
    Decimal saldo = abertura;
    // One cursor for each history list, moved forward only. Each listed title has its due date
    // among the days, so a cursor is always at the current day or a later one, and no title is
    // passed over.
    auto hp = d.historicoP.cbegin();
    auto hr = d.historicoR.cbegin();
    for (auto it = d.dias.cbegin(); it != d.dias.cend(); ++it) {
        m.passo();
        const Decimal pag = it->pag.value_or(Decimal());
        const Decimal rec = it->rec.value_or(Decimal());
        // With an opening of 100, receipts of 50 and payments of 30, the day's result is 20 and
        // the balance 120; the next day goes on from 120.
        saldo += rec - pag;
        m.TestaEnd(3);
        m.em(1, data(it.key()));
        m.ate(25, valor(pag));
        m.ate(40, valor(rec));
        m.ate(55, valor(rec - pag));
        m.ate(75, valor(saldo));
        m.imprime();
        if (m.planilha()) {
            m.celula(data(it.key()), D);
            celulaOpcional(m, it->pag);
            celulaOpcional(m, it->rec);
            m.numero(rec - pag);
            m.numero(saldo);
            m.gravaLinha();
        }
        if (!previsao || !o.historico)
            continue;
        // Prints the day's payments and stops at the first title of a later day, where the next
        // turn of the outer loop picks up. The receipts below do the same with their own cursor.
        for (; hp != d.historicoP.cend() && hp->vencimento == it.key(); ++hp) {
            m.TestaEnd(2);
            m.ate(25, valor(hp->valor));
            m.em(43, hp->nome);
            m.imprime();
            if (m.planilha()) {
                m.texto(QString());
                m.numero(hp->valor);
                m.texto(QString());
                // The name takes the fourth cell, under Resultado, because a title has no result
                // or balance of its own.
                m.texto(hp->nome);
                m.texto(QString());
                m.gravaLinha();
            }
        }
        for (; hr != d.historicoR.cend() && hr->vencimento == it.key(); ++hr) {
            m.TestaEnd(2);
            m.ate(40, valor(hr->valor));
            m.em(43, hr->nome);
            m.imprime();
            if (m.planilha()) {
                m.texto(QString());
                m.texto(QString());
                m.numero(hr->valor);
                m.texto(hr->nome);
                m.texto(QString());
                m.gravaLinha();
            }
        }
        m.branco();
    }
    // Worked out from the totals, it equals the last running balance, or the opening balance when
    // the range has no days.
    const Decimal final = abertura + d.totalRec - d.totalPag;
    m.TestaEnd(2);
    m.regua();
    m.ate(25, valor(d.totalPag));
    m.ate(40, valor(d.totalRec));
    m.ate(75, valor(final));
    m.imprime();
    if (m.planilha()) {
        m.texto(QStringLiteral("Total final"));
        m.numero(d.totalPag);
        m.numero(d.totalRec);
        // A zero fills the Resultado column, so that the final balance lands under Saldo; the text
        // line leaves that column blank.
        m.numero(Decimal());
        m.numero(final);
        m.gravaLinha();
    }
    m.fecha();
}

// ---- the tree of accounts ----

struct No {
    // The row number is printed as cd1.0, cd1.cd2 or cd1.cd2.cd3, depending on nivel: 1 for top
    // rows, 2 for groups, 3 for parties.
    int cd1 = 0, cd2 = 0, cd3 = 0, nivel = 1;
    QString descricao;
    Decimal valor;
};

// The rows of the report by accounts, kept in the order in which they print.
class Arvore {
public:
    // Adds an amount to a row (made on first use) and rolls it up to its group and top rows. A
    // party row keys apart from its group row, so a party of code 0 is a row of its own.
    void grava(int cd1, int cd2, const Decimal& v, const QString& descricao, int nivel, int cd3)
    {
        // Only the first call for a key sets the description; later ones just add. A party amount
        // of 150 for code 7 in group 2.1 goes to keys (2,1,1,7), (2,1,0,0) and (2,0,0,0), each
        // level calling the one above until level 1 stops.
        nos.try_emplace({cd1, cd2, nivel == 3 ? 1 : 0, cd3}, No{cd1, cd2, cd3, nivel, descricao, {}}).first->second.valor += v;
        if (nivel == 3)
            grava(cd1, cd2, v, {}, 2, 0);
        else if (nivel == 2)
            grava(cd1, 0, v, {}, 1, 0);
    }
    // Total of a group, or of a top row when cd2 is 0. A row that was never made counts as zero.
    // Party rows can't be reached here, as their third key part is 1.
    Decimal valor(int cd1, int cd2) const
    {
        const auto it = nos.find({cd1, cd2, 0, 0});
        return it == nos.end() ? Decimal() : it->second.valor;
    }
    // The third key part is 0 for top and group rows and 1 for parties, so each group sorts before
    // its parties, and these follow by code rather than by name.
    std::map<std::tuple<int, int, int, int>, No> nos;
};

// The layout by accounts. Any model other than Efetuados is treated as a forecast, in the titles,
// the descriptions and the reads.
void imprimeContas(Molde& m, const Bancos& b, const Opcoes& o, const QDate& hoje)
{
    const bool efetuados = o.modelo == Modelo::Efetuados;
    m.largura = 80;
    const QStringList titulo{m.linhaTitulo({{75, textoPeriodo(o), D}}), QString(80, QLatin1Char('-'))};
    if (!m.abre(80, efetuados ? kTituloEfetuados : kTituloPrevisao, titulo, hoje))
        return;
    Arvore a;
    const Decimal abertura = o.saldoCaixa.value_or(Decimal());
    // Fixed rows are made first with a zero amount. This makes them print even when empty, and
    // gives them their descriptions before a roll-up, which passes none, could create them.
    a.grava(1, 0, {}, QStringLiteral("Saldo Atual do Caixa"), 1, 0);
    // Being a level 2 row, it rolls up, so the top row 1.0 already holds the opening balance.
    if (o.saldoCaixa)
        a.grava(1, 1, abertura, QStringLiteral("Saldo Inicial do Caixa"), 2, 0);
    a.grava(2, 0, {}, efetuados ? QStringLiteral("Contas Recebidas") : QStringLiteral("Contas a Receber"), 1, 0);
    a.grava(2, 1, {}, efetuados ? QStringLiteral("em Dia") : QStringLiteral("Vencidas"), 2, 0);
    a.grava(2, 2, {}, efetuados ? QStringLiteral("Atrasadas") : QStringLiteral("A Vencer"), 2, 0);
    a.grava(3, 0, {}, efetuados ? QStringLiteral("Contas Pagas") : QStringLiteral("Contas a Pagar"), 1, 0);
    // The two lists go in step: the position of a kind in tipos, plus one, is its group number. TR
    // is at position 1 and so adds to 3.2, Transportadoras.
    const QStringList tipos{QStringLiteral("FO"), QStringLiteral("TR"), QStringLiteral("VE"), QStringLiteral("FU"), QStringLiteral("DI")};
    const QStringList grupos{QStringLiteral("Fornecedores"), QStringLiteral("Transportadoras"), QStringLiteral("Vendedores"),
                             QStringLiteral("Funcionarios"), QStringLiteral("Contas Diversas")};
    for (int i = 0; i < grupos.size(); ++i)
        a.grava(3, i + 1, {}, grupos.at(i), 2, 0);

    for (const Titulo& t : efetuados ? recebidas(b, o, true) : aReceber(b, o)) {
        m.passo();
        // Picks group 1 or 2. A receipt paid on its due date is on time, and an open title due
        // today is still to fall due, not overdue.
        const bool primeiro = efetuados ? t.vencimento >= t.pagamento : t.vencimento < hoje;
        a.grava(2, primeiro ? 1 : 2, t.valor, t.nome, 3, t.codigo);
    }
    for (const Titulo& t : efetuados ? pagas(b, o, true) : aPagar(b, o)) {
        m.passo();
        // Another kind (or none) is in no row.
        if (const qsizetype g = tipos.indexOf(t.tipo); g >= 0)
            a.grava(3, int(g) + 1, t.valor, t.nome, 3, t.codigo);
    }
    const Decimal receitas = a.valor(2, 0), despesas = a.valor(3, 0);
    // Row 1.0 becomes opening plus receipts minus payments: 100, 50 and 30 give 120. It has to
    // wait for both loops, since the top rows 2.0 and 3.0 are only complete then.
    a.nos[{1, 0, 0, 0}].valor += receitas - despesas;

    // Pointers into the map, taken once it no longer changes, so that the loop can look ahead to
    // the next row's level.
    std::vector<const No*> linhas;
    for (const auto& [chave, n] : a.nos)
        linhas.push_back(&n);
    for (size_t i = 0; i < linhas.size(); ++i) {
        const No& n = *linhas[i];
        m.passo();
        m.TestaEnd(efetuados ? 2 : 1);
        const QString cd1 = QString::number(n.cd1), cd2 = QString::number(n.cd2), cd3 = QString::number(n.cd3);
        if (n.nivel == 1) {
            m.em(1, cd1 + QStringLiteral(".0"));
            m.em(8, n.descricao);
            m.ate(70, valor(n.valor));
            m.imprimeNegrito();
        } else if (n.nivel == 2) {
            m.em(5, cd1 + QLatin1Char('.') + cd2);
            m.em(12, n.descricao);
            m.ate(70, valor(n.valor));
            m.imprimeNegrito();
        } else {
            m.em(9, cd1 + QLatin1Char('.') + cd2 + QLatin1Char('.') + cd3);
            m.em(20, n.descricao);
            m.ate(75, QStringLiteral(" ") + valor(n.valor));
            m.imprime();
        }
        if (m.planilha()) {
            m.texto(cd1);
            m.texto(n.nivel >= 2 ? cd2 : QString());
            m.texto(n.nivel == 3 ? cd3 : QString());
            m.texto(n.descricao);
            // Party amounts get a sheet column of their own, after the one for groups and top
            // rows, so adding up either column doesn't count a party again through its group.
            if (n.nivel == 3) {
                m.texto(QString());
                m.numero(n.valor);
            } else {
                m.numero(n.valor);
                m.texto(QString());
            }
            m.gravaLinha();
        }
        // A blank line falls wherever the level changes. Without an opening balance, 1.0 is
        // followed directly by 2.0, which has the same level, so that gap is asked for separately.
        const bool outroNivel = i + 1 < linhas.size() && linhas[i + 1]->nivel != n.nivel;
        if ((i == 0 && !o.saldoCaixa) || outroNivel)
            m.branco();
    }
    m.fecha();
}

// ---- the grouped days ----

struct Agrupado {
    // One date's effected and forecast sides together, each empty when that side had no title.
    std::optional<Decimal> pag, rec, prevPag, prevRec;
};

// The wide layout: effected and forecast movements of the same date share a line, with one result
// and running balance that count the forecast and one pair that doesn't.
void imprimeAgrupado(Molde& m, const Bancos& b, const Opcoes& o, const QDate& hoje)
{
    const QStringList cabecalho{QStringLiteral("Data"),
                                QStringLiteral("Pagamento"),
                                QString::fromUtf8("Previsão pgto."),
                                QStringLiteral("Recebimento"),
                                QString::fromUtf8("Previsão recbto."),
                                QStringLiteral("Resultado dia"),
                                QStringLiteral("Saldo acumulado"),
                                QStringLiteral("Resultado s/Prev"),
                                QStringLiteral("Saldo acum s/prev")};
    QList<std::tuple<int, QString, QString>> colunas{{1, cabecalho.at(0), E}};
    // Right edges stand 20 apart, from 20 for the first amount to 160 for the last. The row loop
    // uses the same step.
    for (int i = 1; i < cabecalho.size(); ++i)
        colunas.append({i * 20, cabecalho.at(i), D});
    m.largura = 160;
    const QStringList titulo{m.linhaTitulo({{160, textoPeriodo(o), D}}), m.linhaTitulo(colunas), QString(160, QLatin1Char('-'))};
    if (!m.abre(160, QStringLiteral("Fluxo de caixa - Previsao e pagamentos agrupados"), titulo, hoje))
        return;
    cabecalhoPlanilha(m, cabecalho);

    // Effected titles come in by payment date and open ones by due date, both within the same
    // range. The forecast keeps no titles, as this layout prints none.
    const Dias efetuados = diasEfetuados(m, pagas(b, o, false), recebidas(b, o, false));
    const Dias previstos = diasPrevistos(m, aPagar(b, o), aReceber(b, o), false);
    QMap<QDate, Agrupado> dias;
    for (auto it = efetuados.dias.cbegin(); it != efetuados.dias.cend(); ++it) {
        // Indexing creates the date if it is new, so a day found on just one of the two sides
        // still gets its line.
        dias[it.key()].pag = it->pag;
        dias[it.key()].rec = it->rec;
    }
    for (auto it = previstos.dias.cbegin(); it != previstos.dias.cend(); ++it) {
        dias[it.key()].prevPag = it->pag;
        dias[it.key()].prevRec = it->rec;
    }
    // Both accumulated balances start at the opening balance, as the daily reports' balance does.
    const Decimal abertura = o.saldoCaixa.value_or(Decimal());
    Decimal tPag, tPrevPag, tRec, tPrevRec, acumulado = abertura, acumuladoSemPrev = abertura, somaDias, somaDiasSemPrev;
    for (auto it = dias.cbegin(); it != dias.cend(); ++it) {
        m.passo();
        m.TestaEnd(3);
        const Decimal pag = it->pag.value_or(Decimal()), rec = it->rec.value_or(Decimal());
        const Decimal prevPag = it->prevPag.value_or(Decimal()), prevRec = it->prevRec.value_or(Decimal());
        // With receipts of 100, forecast receipts of 50, payments of 30 and forecast payments of
        // 40, resultado is 80 and semPrev 70. Each is rounded before being added, so the running
        // balances are sums of the rounded results.
        const Decimal resultado = ArredondaCasas(2, (prevRec + rec) - (prevPag + pag));
        const Decimal semPrev = ArredondaCasas(2, rec - pag);
        acumulado += resultado;
        somaDias += resultado;
        acumuladoSemPrev += semPrev;
        somaDiasSemPrev += semPrev;
        tPag += pag;
        tPrevPag += prevPag;
        tRec += rec;
        tPrevRec += prevRec;
        m.em(1, data(it.key()));
        // Must follow the order of cabecalho, and be built after the additions above, so that the
        // balances include this day.
        const Decimal linha[] = {pag, prevPag, rec, prevRec, resultado, acumulado, semPrev, acumuladoSemPrev};
        for (int i = 0; i < 8; ++i)
            m.ate((i + 1) * 20, valor(linha[i]));
        m.imprime();
        if (m.planilha()) {
            m.celula(data(it.key()), D);
            celulaOpcional(m, it->pag);
            celulaOpcional(m, it->prevPag);
            celulaOpcional(m, it->rec);
            celulaOpcional(m, it->prevRec);
            for (const Decimal& v : {resultado, acumulado, semPrev, acumuladoSemPrev})
                m.numero(v);
            m.gravaLinha();
        }
    }
    m.TestaEnd(2);
    m.regua();
    // Columns 120 and 160 are skipped: they hold running balances, which have no total. The sums
    // at 100 and 140 leave the opening balance out.
    const std::pair<int, Decimal> totais[] = {{20, tPag}, {40, tPrevPag}, {60, tRec}, {80, tPrevRec}, {100, somaDias}, {140, somaDiasSemPrev}};
    for (const auto& [coluna, v] : totais)
        m.ate(coluna, valor(v));
    m.imprime();
    if (m.planilha()) {
        m.texto(QStringLiteral("Total Final"));
        // The two zeros stand in for the running balance columns and keep the totals after them in
        // place.
        for (const Decimal& v : {tPag, tPrevPag, tRec, tPrevRec, somaDias, Decimal(), somaDiasSemPrev, Decimal()})
            m.numero(v);
        m.gravaLinha();
    }
    m.fecha();
}

} // namespace

// Entry point of the report. The choice by accounts is tested first and so wins over the model;
// only the effected and forecast models reach the daily layout.
void imprime(Molde& m, const Bancos& b, const Opcoes& o, const QDate& hoje)
{
    if (o.porContas)
        imprimeContas(m, b, o, hoje);
    else if (o.modelo == Modelo::Agrupado)
        imprimeAgrupado(m, b, o, hoje);
    else
        imprimeDiario(m, b, o, hoje);
}

} // namespace vk::relatorios::fluxo

// ---- the window ----

using vk::relatorios::receber::Grade;

// Builds the window in three steps: the choice groups, the selection box and the first run of
// Func_ativa. The three data modules are kept for use when the balance is proposed and when the
// report runs.
TMrgCaixa_FluxodeCaixa::TMrgCaixa_FluxodeCaixa(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber,
                                               TdtmCaixaVKQ& caixa, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgCaixa_FluxodeCaixa"), QStringLiteral("Fluxo de caixa"), true, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de fluxo de caixa")),
      m_aplicativo(aplicativo),
      m_receber(receber),
      m_caixa(caixa)
{
    QWidget* area = corpo->parentWidget();
    ModeloRelatorio = opcao(area, "ModeloRelatorio", QStringLiteral("Pagtos / recebimentos efetuados"));
    rdAFaturar = opcao(area, "rdAFaturar", QString::fromUtf8("Previsão de pagtos / recebimentos"));
    ModeloAgrupado = opcao(area, "ModeloAgrupado", QString::fromUtf8("Previsões e pagamentos agrupados"));
    rdFlxData = opcao(area, "rdFlxData", QStringLiteral("Fluxo por datas"));
    rdFlxConta = opcao(area, "rdFlxConta", QStringLiteral("Fluxo por contas"));
    rdData = opcao(area, "rdData", QStringLiteral("Data pagamento"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(area, QStringLiteral("Modelo"), {ModeloRelatorio, rdAFaturar, ModeloAgrupado}));
    topo->addWidget(grupo(area, QStringLiteral("Fluxo"), {rdFlxData, rdFlxConta}));
    topo->addWidget(grupo(area, QStringLiteral("Ordem"), {rdData}));
    topo->addStretch();
    corpo->addLayout(topo);
    // The history box depends on both the model and the flow, so a change in any of these buttons
    // works it out again.
    for (QRadioButton* r : {ModeloRelatorio, rdAFaturar, ModeloAgrupado, rdFlxData, rdFlxConta})
        connect(r, &QRadioButton::toggled, this, [this] { Func_ativa(); });

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção"), area);
    Grade g{new QGridLayout(sel)};
    edtDataIn = edita(sel, "edtDataIn", 100, 10);
    edtDataFim = edita(sel, "edtDataFim", 100, 10);
    edtDataIn->setEnabled(true);
    edtDataFim->setEnabled(true);
    g.linha(new QLabel(QStringLiteral("Data de pagamento"), sel), {edtDataIn, new QLabel(QStringLiteral("A"), sel), edtDataFim});
    edtValor = edita(sel, "edtValor", 120, 18);
    edtValor->setAlignment(Qt::AlignRight);
    ChkValor = filtro(sel, "ChkValor", QStringLiteral("Saldo do caixa"), {edtValor});
    // Ticked: the cash book's balance proposed (every account, every date); the user may type another.
    connect(ChkValor, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!marcado)
            return;
        // Has to come before saldoAtual, which works through m_caixa. Unticking returns above this
        // and leaves the typed text alone, as executa reads it only while the box is ticked.
        m_caixa.dtmConectBanco(true);
        edtValor->setText(vk::relatorios::valor(vk::livrocaixa::saldoAtual(m_caixa)));
        // With the proposed amount selected, the first key typed replaces it.
        edtValor->selectAll();
    });
    g.linha(ChkValor, {edtValor});
    rdAtivo = opcao(sel, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(sel, "rdInativo", QStringLiteral("Inativo"));
    rdAtivoInativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    rdAtivoInativo->setObjectName(QStringLiteral("rdAtivoInativo"));
    chkAtivoInativo = filtro(sel, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {rdAtivoInativo}, false);
    // Starts ticked, so unless the user clears it the report is limited to customers of one
    // status.
    chkAtivoInativo->setChecked(true);
    g.linha(chkAtivoInativo, {rdAtivoInativo});
    chkHistorico = new QCheckBox(QString::fromUtf8("Imprimir Histórico"), sel);
    chkHistorico->setObjectName(QStringLiteral("chkHistorico"));
    g.linha(chkHistorico, {});
    corpo->addWidget(sel);
    corpo->addStretch();
    // Func_ativa uses chkHistorico, so this first call must wait until that box has been created.
    Func_ativa();
    resize(760, 520);
}

void TMrgCaixa_FluxodeCaixa::Func_ativa()
{
    // History lines belong to the layout by dates and need due titles, so the box is hidden for
    // the flow by accounts and for the effected model.
    chkHistorico->setVisible(rdFlxData->isChecked() && !ModeloRelatorio->isChecked());
}

// Starts with a range of one day, today.
void TMrgCaixa_FluxodeCaixa::padroes()
{
    const QString hoje = vk::relatorios::data(QDate::currentDate());
    edtDataIn->setText(hoje);
    edtDataFim->setText(hoje);
    Func_ativa();
}

// Checks the input, fills the options and runs the report, to the sheet as well when planilha is
// true. A bad date or amount shows a message, puts the focus on a field and ends the run before
// any connection is made.
void TMrgCaixa_FluxodeCaixa::executa(bool planilha)
{
    using namespace vk::relatorios::fluxo;
    vk::livrocaixa::Periodo p;
    p.porData = true;
    p.data1 = edtDataIn->text();
    p.data2 = edtDataFim->text();
    // The dates go in as typed text; p.de and p.ate are used only after this check has passed.
    if (const auto erro = vk::livrocaixa::confere(p)) {
        edtDataIn->setFocus();
        return avisa(*erro);
    }
    Opcoes o;
    o.de = p.de;
    o.ate = p.ate;
    // With no model button checked, the effected model is taken.
    o.modelo = ModeloAgrupado->isChecked() ? Modelo::Agrupado : rdAFaturar->isChecked() ? Modelo::Previsao : Modelo::Efetuados;
    o.porContas = rdFlxConta->isChecked();
    if (ChkValor->isChecked()) {
        // An amount that can't be read stops the run instead of counting as zero. With the box
        // unticked, saldoCaixa stays empty and no opening balance is printed.
        const auto v = valorDigitado(edtValor->text());
        if (!v) {
            edtValor->setFocus();
            return avisa(vk::relatorios::receber::msgValor(ChkValor->text()));
        }
        o.saldoCaixa = *v;
    }
    // Anything but Inativo means active, even when neither button is checked. Unticked, o.ativo
    // stays empty and the queries take both.
    if (chkAtivoInativo->isChecked())
        o.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    // A tick made earlier stays on the box after Func_ativa hides it, so the hidden state is
    // tested too. isHidden looks at the box's own setting, whereas isVisible would also depend on
    // its parents.
    o.historico = !chkHistorico->isHidden() && chkHistorico->isChecked();
    // The snapshot the menu item opened: every run of this opening reads the same state.
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    if (!m_receber.dtbReceberMrg.connected())
        m_receber.dtmConectBancoMrg(true);
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    // Each database travels with its own transaction: payables and indexes are read from the first
    // pair, receivables and customers from the second.
    imprime(m, Bancos{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg, m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg}, o);
}
