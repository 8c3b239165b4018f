/*
 * Decides which invoices do not count as sales and turns their keys into SQL conditions and stock
 * quantities for other figures. notasForaDasVendas reads invoices from the main database and the
 * emitter's rows by number, lets estadoDoNumero pick the state of each invoice, and falls back to
 * the invoice's own mark when no row is found. The key lists it returns feed condicaoNotas,
 * condicaoTitulos, tituloDasNotas and estoquePendente, which agree with one another only when
 * given the same list. estoquePendente then nets off the goods of billed service orders through
 * ordensDaNota, estoqueDasOrdens and tiraDasOrdens, in that order. Everything here reads; no table
 * is changed.
 */
#include "NfePendente.h"
#include "SituacaoNfe.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>

#include <QHash>

#include <algorithm>
#include <QStringList>

namespace vk::vendas {

namespace {

// Which state wins when a number has more than one emitter row (a row per branch, a resend).
int peso(EstadoDaNota e)
{
    // A higher weight wins: a number with a cancelled row (1) and an authorised row (2) counts as
    // a sale, and a pending row (0) loses to either.
    switch (e) {
    case EstadoDaNota::Venda: return 2;
    case EstadoDaNota::SemEfeito: return 1;
    default: return 0;
    }
}

struct EstadoFiscal {
    int serie = 0;
    EstadoDaNota estado = EstadoDaNota::Pendente;
};

// Runs `uma` over the numbers in blocks of a size an IN list takes, each block as its text.
template <class F>
void emBlocos(const QList<int>& numeros, F&& uma)
{
    // 1200 numbers make blocks of 500, 500 and 200, since mid() stops at the end of the list. An
    // empty list never calls `uma`, so no statement with an empty "IN ()" is sent.
    for (qsizetype i = 0; i < numeros.size(); i += 500) {
        QStringList b;
        for (int n : numeros.mid(i, 500))
            b << QString::number(n);
        uma(b.join(QLatin1Char(',')));
    }
}

// The emitter's rows of the shop's NF-e (model 55) of the given numbers, by number.
void estadosDoEmissor(TdtmNFE& nfe, const QList<int>& numeros, QHash<int, QList<EstadoFiscal>>& r)
{
    // This runs even for an empty list. notasForaDasVendas queries dtbNFE directly after such a
    // call, so keep it outside the block loop.
    nfe.dtmConectBanco(true);
    emBlocos(numeros, [&](const QString& lista) {
        vk::db::Query q(nfe.dtbNFE,
                        QStringLiteral("SELECT NRO_NOTA, SERIE_NOTA, STATUS_NFE, RESULTADO FROM DANFENFE WHERE MODELO_NF = 55 AND NRO_NOTA IN (%1)").arg(lista),
                        {}, &nfe.ibtNFE);
        // Every row is appended, because estadoDoNumero has to weigh them all. A series text that
        // yields no number becomes series 0. The `false` passed to estadoDaNfe has no influence,
        // as a status is always given here.
        for (q.Open(); !q.Eof(); q.Next())
            r[q.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger()].append(
                {SoNumeros(q.FieldByName(QStringLiteral("SERIE_NOTA")).AsString()).toInt(),
                 estadoDaNfe(false, q.FieldByName(QStringLiteral("STATUS_NFE")).AsInteger(), q.FieldByName(QStringLiteral("RESULTADO")).AsInteger())});
        q.Close();
    });
}

// The state of one number in its series (a number of another series counts only when its own
// has no row: the NF-e series may be set apart from the invoice's).
std::optional<EstadoDaNota> estadoDoNumero(const QHash<int, QList<EstadoFiscal>>& emissor, int numero, int serie)
{
    const auto it = emissor.constFind(numero);
    // Number 0 means the invoice has no fiscal number yet, so it never matches a row. An empty
    // result tells the caller to use the invoice's own mark.
    if (numero <= 0 || it == emissor.constEnd()) return std::nullopt;
    std::optional<EstadoDaNota> daSerie, outra;
    for (const EstadoFiscal& e : *it) {
        // Two best states are kept side by side, one for the invoice's series and one for all
        // others. With a cancelled row in series 1 and an authorised one in series 2, an invoice
        // of series 1 is SemEfeito, while one of series 3 takes the authorised state.
        std::optional<EstadoDaNota>& alvo = e.serie == serie ? daSerie : outra;
        if (!alvo || peso(e.estado) > peso(*alvo)) alvo = e.estado;
    }
    return daSerie ? daSerie : outra;
}

// Joins one condition per key with "or". The outer parentheses keep the group whole when a caller
// puts it after an "and". An empty list becomes "1 = 0", which matches no row and keeps the
// statement valid.
template <class F>
QString porNota(const QList<ChaveNota>& notas, F&& uma)
{
    if (notas.isEmpty()) return QStringLiteral("1 = 0");
    QStringList partes;
    partes.reserve(notas.size());
    for (const ChaveNota& n : notas)
        partes << uma(n);
    return QLatin1Char('(') + partes.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The NF-e among the invoices: no service invoice, no printed-form number (kinds "2", "4").
const char* const kSoNfe = "coalesce(n.E_NFSE, 'F') <> 'T' and coalesce(n.TIPO_IMP_NOTA, '0') in ('0', '1', '')";

} // namespace

EstadoDaNota estadoDaNfe(bool marcadaEmitida, std::optional<int> statusNfe, int resultado)
{
    // `resultado` counts only together with a status; without an emitter row the mark alone
    // decides.
    if (!statusNfe) return marcadaEmitida ? EstadoDaNota::Venda : EstadoDaNota::Pendente;
    switch (vk::nfe::situacaoEletronica(*statusNfe, resultado)) {
    case vk::nfe::SituacaoEletronica::Autorizado: return EstadoDaNota::Venda;
    case vk::nfe::SituacaoEletronica::NaoAutorizado: return EstadoDaNota::Pendente;
    // Any situation other than the two above lands here, so a value added to SituacaoEletronica
    // would count as without effect until it gets its own case.
    default: return EstadoDaNota::SemEfeito;
    }
}

bool emiteNfe(const Contexto& ctx)
{
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    // Without the settings store the installation counts as one that issues no NF-e, and
    // notasForaDasVendas then returns empty lists.
    if (!c) return false;
    // The leading "0" makes an empty setting parse as 0, and the cut leaves at most eight digits
    // after it, so the value fits an int. "7" becomes "07" and gives 7.
    const int modelo = (QStringLiteral("0") + SoNumeros(c->Busca_Valor_Referencia(QStringLiteral("edtModeloNota")))).left(9).toInt();
    return modelo == 7 || modelo == 12;
}

NotasForaDasVendas notasForaDasVendas(const Contexto& ctx, bool comSemEfeito)
{
    NotasForaDasVendas r;
    // Leaves before any database is read, so every invoice stays a sale here.
    if (!emiteNfe(ctx)) return r;
    // Without the fiscal module (a program that made none) the invoice's own mark decides.
    TdtmNFE* nfe = ctx.atual(&Contexto::nfe);
    TdtmAplicativo& api = ctx.modAplicativo();
    // Filled in two passes, first for the unmarked invoices and then for the closed numbers not
    // read yet. The final loop needs both.
    QHash<int, QList<EstadoFiscal>> emissor;
    const QString campos = QStringLiteral("SELECT n.NRO_VEN, n.INTEGRADOR, n.COD_CLI, n.NRO_NOTA, n.SERIE_NFE, n.NOTA_IMP FROM NOTA_FISCAL n WHERE ") +
                           QLatin1String(kSoNfe);
    // Holds number, series and mark next to the key until the emitter's rows are known; only the
    // key reaches the result.
    struct Nota {
        ChaveNota chave;
        int numero, serie;
        bool marcada;
    };
    QList<Nota> notas;
    // Appends to `notas` on each call, so the conditions passed to it must not overlap. The calls
    // below keep apart by asking for NOTA_IMP 'F' once and 'T' in the others.
    const auto le = [&](const QString& sql) {
        vk::db::Query q(api.mainDb, sql, {}, &api.mainTx);
        for (q.Open(); !q.Eof(); q.Next()) {
            const auto f = [&q](const char* c) { return q.FieldByName(QLatin1String(c)).AsInteger(); };
            notas.append({{f("NRO_VEN"), f("INTEGRADOR"), f("COD_CLI")}, f("NRO_NOTA"), f("SERIE_NFE"),
                          q.FieldByName(QStringLiteral("NOTA_IMP")).AsString().trimmed() == QLatin1String("T")});
        }
        q.Close();
    };
    // Those the store left marked as not issued (a row without the mark came from elsewhere),
    // with the emitter's rows of their numbers...
    le(campos + QStringLiteral(" and n.NOTA_IMP = 'F'"));
    if (nfe) {
        // Two invoices may share a number. A repeat in another block only appends the same rows
        // again, which does not change the highest weight.
        QList<int> numeros;
        for (const Nota& n : std::as_const(notas))
            if (n.numero > 0) numeros << n.numero;
        estadosDoEmissor(*nfe, numeros, emissor);
    }
    // ...and those marked whose number the emitter closed (cancelled, denied, voided): only
    // such numbers are read, with every row of theirs (an authorised row of the series wins).
    if (comSemEfeito && nfe) {
        // `fechados` holds every closed number and `novos` only those missing from `emissor`. The
        // marked invoices are searched with the full list, because a number already read for an
        // unmarked invoice can belong to a marked one too.
        QList<int> fechados, novos;
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("SELECT DISTINCT NRO_NOTA FROM DANFENFE WHERE MODELO_NF = 55 AND NRO_NOTA > 0 "
                                       "AND (STATUS_NFE IN (6, 7) OR RESULTADO IN (110, 301, 302))"),
                        {}, &nfe->ibtNFE);
        for (q.Open(); !q.Eof(); q.Next()) {
            const int n = q.Fields(0).AsInteger();
            fechados << n;
            if (!emissor.contains(n)) novos << n;
        }
        q.Close();
        estadosDoEmissor(*nfe, novos, emissor);
        emBlocos(fechados, [&](const QString& lista) { le(campos + QStringLiteral(" and n.NOTA_IMP = 'T' and n.NRO_NOTA in (%1)").arg(lista)); });
    }
    // A service invoice never sent (the NFS-e's number not come back: NOTA_IMP 'F') is pending
    // as an NF-e never authorised is.
    {
        // These go straight to the pending list without asking the emitter. kSoNfe leaves E_NFSE
        // 'T' out of the other reads, so no service invoice is added twice. A null mark counts as
        // not issued here, whereas the NF-e read above takes only an explicit 'F'.
        vk::db::Query q(api.mainDb,
                        QStringLiteral("SELECT n.NRO_VEN, n.INTEGRADOR, n.COD_CLI FROM NOTA_FISCAL n WHERE n.E_NFSE = 'T' AND coalesce(n.NOTA_IMP, 'F') <> 'T'"),
                        {}, &api.mainTx);
        for (q.Open(); !q.Eof(); q.Next())
            r.pendentes << ChaveNota{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()};
        q.Close();
    }
    for (const Nota& n : std::as_const(notas)) {
        // The emitter outranks the mark: an invoice marked 'F' whose row is authorised enters
        // neither list. Without a row, 'F' makes it pending and 'T' a sale.
        const std::optional<EstadoDaNota> fiscal = estadoDoNumero(emissor, n.numero, n.serie);
        const EstadoDaNota e = fiscal ? *fiscal : estadoDaNfe(n.marcada, std::nullopt);
        if (e == EstadoDaNota::Pendente) r.pendentes << n.chave;
        else if (e == EstadoDaNota::SemEfeito && comSemEfeito) r.semEfeito << n.chave;
    }
    // An NF-e its reversal invoice took back (the reversal names it by its sale number, of the
    // same customer, purpose 3 or 4 on "OUTRAS OPERACOES") is no sale either.
    if (comSemEfeito) {
        // EXISTS yields the invoice once even when several reversals point to it, which a join
        // would not.
        vk::db::Query q(api.mainDb,
                        QStringLiteral("SELECT n.NRO_VEN, n.INTEGRADOR, n.COD_CLI FROM NOTA_FISCAL n WHERE ") + QLatin1String(kSoNfe) +
                            QStringLiteral(" and n.NOTA_IMP = 'T' and exists (SELECT 1 FROM NOTA_FISCAL e WHERE e.INTEGRADOR = n.NRO_VEN "
                                           "and e.COD_CLI = n.COD_CLI and e.FINALIDADE_NFE IN (3, 4) and e.NROTITULO = 'OUTRAS OPERACOES' "
                                           "and e.TIPO_NOTA <> n.TIPO_NOTA)"),
                        {}, &api.mainTx);
        for (q.Open(); !q.Eof(); q.Next()) {
            const ChaveNota k{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()};
            const auto mesma = [&k](const ChaveNota& x) { return x.nroVen == k.nroVen && x.integrador == k.integrador && x.codCli == k.codCli; };
            // The emitter's state may have put the same invoice in the list already, so the whole
            // three-part key is compared before adding it.
            if (std::none_of(r.semEfeito.cbegin(), r.semEfeito.cend(), mesma)) r.semEfeito << k;
        }
        q.Close();
    }
    return r;
}

QString condicaoNotas(const QList<ChaveNota>& notas, const QString& a)
{
    // Key 10, 0, 5 under alias "n" gives "(n.NRO_VEN = 10 and n.INTEGRADOR = 0 and n.COD_CLI =
    // 5)". The alias enters the text as written, so it must be a plain table alias.
    return porNota(notas, [&](const ChaveNota& n) {
        return QStringLiteral("(%1.NRO_VEN = %2 and %1.INTEGRADOR = %3 and %1.COD_CLI = %4)").arg(a).arg(n.nroVen).arg(n.integrador).arg(n.codCli);
    });
}

QString condicaoTitulos(const QList<ChaveNota>& notas, const QString& a)
{
    // An invoice's own titles stay under its sale number (the fiscal number goes to NRO_TIT).
    if (notas.isEmpty()) return QStringLiteral("1 = 0");
    // Titles are matched by sale number and customer only; INTEGRADOR takes no part. A null
    // NUMERO_CX counts as 0.
    return QStringLiteral("(%1.TIPO_OP = 'NF' and coalesce(%1.NUMERO_CX, 0) = 0 and ").arg(a) +
           porNota(notas, [&](const ChaveNota& n) { return QStringLiteral("(%1.NUMERO_OP = %2 and %1.COD_CLI = %3)").arg(a).arg(n.nroVen).arg(n.codCli); }) +
           QLatin1Char(')');
}

bool tituloDasNotas(const QList<ChaveNota>& notas, const QString& tipoOp, int numeroOp, int numeroCx, int codCli)
{
    // Mirrors the conditions of condicaoTitulos, so a change to one belongs in the other as well.
    if (tipoOp.trimmed() != QLatin1String("NF") || numeroCx != 0) return false;
    return std::any_of(notas.cbegin(), notas.cend(), [&](const ChaveNota& n) { return n.nroVen == numeroOp && n.codCli == codCli; });
}

QMap<int, vk::Decimal> estoquePendente(const Contexto& ctx, const QList<ChaveNota>& pendentes, int produto)
{
    QMap<int, vk::Decimal> r;
    if (pendentes.isEmpty()) return r;
    TdtmAplicativo& api = ctx.modAplicativo();
    // The sum per product covers all pending invoices at once; what the orders had already taken
    // out is subtracted further down.
    QString sql = QStringLiteral("SELECT i.COD_MER, sum(i.QTD_MER) FROM ITENS_NOTA i JOIN NOTA_FISCAL n ON n.NRO_VEN = i.NRO_VEN "
                                 "AND n.INTEGRADOR = i.INTEGRADOR WHERE n.GRAVA_ESTOQUE = 'T' AND ") +
                  condicaoNotas(pendentes, QStringLiteral("n"));
    QVariantMap p;
    if (produto > 0) {
        sql += QStringLiteral(" AND i.COD_MER = :m");
        p.insert(QStringLiteral("m"), produto);
    }
    vk::db::Query q(api.mainDb, sql + QStringLiteral(" GROUP BY i.COD_MER"), p, &api.mainTx);
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] += vk::decimalOf(q.value(1)).value_or(vk::Decimal());
    q.Close();
    // An invoice that bills service orders took out only what went beyond the orders' own goods.
    vk::db::Query l(api.mainDb,
                    QStringLiteral("SELECT DISTINCT n.NRO_VEN, n.COD_CLI FROM NOTA_FISCAL n JOIN LINK_OPERACAO k ON k.MANDA_OPER = 'NOTA FISCAL' "
                                   "AND k.MANDA_NRO_OPE = n.NRO_VEN AND k.MANDA_COD_CLI = n.COD_CLI AND k.RECEB_OPER = 'ORDEM SERVICO' "
                                   "WHERE n.GRAVA_ESTOQUE = 'T' AND ") +
                        condicaoNotas(pendentes, QStringLiteral("n")),
                    {}, &api.mainTx);
    // The pairs are collected first, so the link query is closed before the queries per invoice
    // run. DISTINCT lists an invoice with three orders once; otherwise its goods would be
    // subtracted three times.
    QList<QPair<int, int>> comOrdens;
    for (l.Open(); !l.Eof(); l.Next())
        comOrdens.append({l.Fields(0).AsInteger(), l.Fields(1).AsInteger()});
    l.Close();
    for (const auto& [nroVen, codCli] : comOrdens) {
        // A fresh balance for each invoice, used up item by item in the loop below.
        QMap<int, vk::Decimal> dasOrdens = estoqueDasOrdens(api, ordensDaNota(api, nroVen, codCli));
        vk::db::Query i(api.mainDb, QStringLiteral("SELECT COD_MER, QTD_MER FROM ITENS_NOTA WHERE NRO_VEN = :v ORDER BY NRO_ITEM"),
                        {{QStringLiteral("v"), nroVen}}, &api.mainTx);
        // If the orders took out 3 of a product and the invoice has items of 2 and 4, the items
        // give back 2 and then 1. The sum of 6 drops to 3.
        for (i.Open(); !i.Eof(); i.Next()) {
            const int cod = i.Fields(0).AsInteger();
            const vk::Decimal tirado = tiraDasOrdens(dasOrdens, cod, i.Fields(1).AsDecimal());
            // The contains() test keeps `r[cod]` from creating a negative entry for a product the
            // first query did not return.
            if ((produto > 0 && cod != produto) || !r.contains(cod)) continue;
            r[cod] -= tirado;
        }
        i.Close();
    }
    // A product wholly covered by the orders stays in the map with quantity 0.
    return r;
}

// Adds up the orders one by one, so an order listed twice would count twice; ordensDaNota returns
// each only once. An order that fails the status or marker test adds nothing.
QMap<int, vk::Decimal> estoqueDasOrdens(TdtmAplicativo& api, const QList<int>& ordens)
{
    QMap<int, vk::Decimal> r;
    for (int o : ordens) {
        vk::db::Query q(api.mainDb,
                        QStringLiteral("SELECT i.COD_MER, sum(i.QTD_ORD) FROM ITENS_ORDEM i JOIN ORDEM_SERVICO o ON o.COD_ORD = i.COD_ORD "
                                       "WHERE i.COD_ORD = :o AND o.STATUS_ORD >= 2 AND o.COD_MEC3 = -1 AND o.VLR_MEC3 = -2 GROUP BY i.COD_MER"),
                        {{QStringLiteral("o"), o}}, &api.mainTx);
        for (q.Open(); !q.Eof(); q.Next())
            r[q.Fields(0).AsInteger()] += vk::decimalOf(q.value(1)).value_or(vk::Decimal());
        q.Close();
    }
    return r;
}

// Several link rows may name the same order, so repeats are dropped while the order of reading is
// kept.
QList<int> ordensDaNota(TdtmAplicativo& api, int nroVen, int codCli)
{
    QList<int> r;
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT RECEB_NRO_OPE FROM LINK_OPERACAO WHERE MANDA_OPER = 'NOTA FISCAL' AND MANDA_NRO_OPE = :v "
                                   "AND MANDA_COD_CLI = :c AND RECEB_OPER = 'ORDEM SERVICO'"),
                    {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codCli}}, &api.mainTx);
    for (q.Open(); !q.Eof(); q.Next())
        if (!r.contains(q.Fields(0).AsInteger())) r << q.Fields(0).AsInteger();
    q.Close();
    return r;
}

// Takes the smaller of balance and quantity and lowers the balance in the caller's map, so the
// items of one invoice must share that map. With a balance of 5, a quantity of 3 returns 3 and
// leaves 2.
vk::Decimal tiraDasOrdens(QMap<int, vk::Decimal>& dasOrdens, int produto, const vk::Decimal& quantidade)
{
    auto it = dasOrdens.find(produto);
    // An unknown product, a used-up balance or a quantity of zero or less returns 0 and leaves the
    // map untouched, so a negative quantity cannot raise the balance.
    if (it == dasOrdens.end() || *it <= vk::Decimal() || quantidade <= vk::Decimal()) return {};
    const vk::Decimal tirado = *it < quantidade ? *it : quantidade;
    *it -= tirado;
    return tirado;
}

} // namespace vk::vendas
