/*
 * Records deliveries of goods already sold but still owed to the customer, in full or in part, and
 * undoes or writes off such deliveries. A pending quantity is held twice, per sale line in
 * ITENSCUPOM.QTD_PEND and per product in MERCADORIAS.QTD_EST_PEND, and the writing functions move
 * both by the same amount. The sale's ENTREGA_PENDENTE flag goes from 'T' to 'E' once nothing is
 * owed, and back to 'T' when a removed delivery leaves something owed again. Each writing function
 * passes its work as a lambda to one wrapper, which commits only if the lambda reports no refusal.
 */
#include "Entregas.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

using vk::Decimal;

namespace vk::entrega {

namespace {

QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(QLatin1String(k), v);
    return m;
}
void executa(RecordApi& api, const QString& sql, const QVariantMap& params) { vk::db::Query(api.mainDb, sql, params).ExecSQL(); }
// Reads the whole result into memory, so callers can run updates while looping over the rows. Keys
// are upper-cased column names; look them up in capitals.
QList<QVariantMap> linhasDe(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, sql, params);
    QList<QVariantMap> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap l;
        for (int i = 0; i < q.FieldCount(); ++i) l.insert(q.fieldDef(i).name.toUpper(), q.value(i));
        r << l;
    }
    return r;
}
// A value that gives no decimal counts as zero.
Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }
// The names c, x and d must match the placeholders in kDaVenda. Statements that append that
// condition need other names for their own parameters, such as q, m and i.
QVariantMap chave(const Venda& v) { return p({{"c", v.cupom}, {"x", v.caixa}, {"d", v.data}}); }
const char* const kDaVenda = "NRO_CUPOM = :c AND NRO_CX = :x AND DATA_CUPOM = :d";

// Runs f inside one Operacao. A non-empty string from f is a refusal: it becomes the failure
// message and the function returns before commit. An empty string leads to the commit, whose
// result is returned. A ValueRefused passes its own text to the user, while a DbError is replaced
// by the fixed message.
template <typename F>
vk::Gravacao emOperacao(const Contexto& ctx, F f)
{
    try {
        Operacao op(ctx);
        if (QString recusa = f(op.aplicativo()); !recusa.isEmpty()) return vk::Gravacao::falha(recusa);
        return op.commit();
    } catch (const vk::db::ValueRefused& e) {
        return vk::Gravacao::falha(QString::fromUtf8(e.what()));
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
}

// Delivers qtd of one sale line: lowers both pending balances and adds the delivery row. It does
// not check qtd, so callers must pass a positive amount no greater than the line's pending
// quantity. That also guarantees QTD_PEND is not null here, which is why only the product balance
// needs COALESCE.
void gravaLinha(RecordApi& api, int numero, const Venda& v, const QVariantMap& i, const Decimal& qtd)
{
    const Decimal uni = dec(i.value(QStringLiteral("VLR_UNI")));
    executa(api, QStringLiteral("UPDATE ITENSCUPOM SET QTD_PEND = QTD_PEND - :q WHERE COD_MER = :m AND NRO_ITEM = :i AND ") + QLatin1String(kDaVenda),
            [&] {
                QVariantMap m = chave(v);
                m.insert(QStringLiteral("q"), qtd);
                m.insert(QStringLiteral("m"), i.value(QStringLiteral("COD_MER")));
                m.insert(QStringLiteral("i"), i.value(QStringLiteral("NRO_ITEM")));
                return m;
            }());
    executa(api, QStringLiteral("UPDATE MERCADORIAS SET QTD_EST_PEND = COALESCE(QTD_EST_PEND, 0) - :q WHERE COD_RED = :m"),
            p({{"q", qtd}, {"m", i.value(QStringLiteral("COD_MER"))}}));
    // NOTA_IMP starts as 'F'; removeEntrega refuses the delivery once a row holds 'T'.
    executa(api,
            QStringLiteral("INSERT INTO ITENS_ENTREGA (NRO_ENT, NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, NOTA_IMP, DATA_CUPOM, DATA_ENTREGA, UNI_MER, "
                           "VLR_VEN, SUB_TOT, QTD_ENT) VALUES (:e, :c, :x, :i, :m, 'F', :d, :hoje, :u, :v, :s, :q)"),
            p({{"e", numero},
               {"c", v.cupom},
               {"x", v.caixa},
               {"i", i.value(QStringLiteral("NRO_ITEM"))},
               {"m", i.value(QStringLiteral("COD_MER"))},
               {"d", v.data},
               {"hoje", QDate::currentDate()},
               {"u", i.value(QStringLiteral("UNI_MER")).toString().left(5)},
               {"v", uni},
               {"s", ArredondaCasas(2, uni * qtd)},
               {"q", qtd}}));
}

// Must run after the lines are written, since it sums what is left. With lines at 2 and 0 the sum
// is 2 and the sale stays open; at 0 and 0 it becomes 'E'.
void fechaSeEntregue(RecordApi& api, const Venda& v)
{
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT COALESCE(SUM(QTD_PEND), 0) FROM ITENSCUPOM WHERE ") + QLatin1String(kDaVenda), chave(v));
    q.Open();
    if (q.Fields(0).AsDecimal() <= Decimal())
        executa(api, QStringLiteral("UPDATE CUPOM_FISCAL SET ENTREGA_PENDENTE = 'E' WHERE ") + QLatin1String(kDaVenda), chave(v));
}

} // namespace

QList<QVariantMap> pendentes(RecordApi& api)
{
    return linhasDe(api, QStringLiteral("SELECT C.NRO_CUPOM, C.DATA_CUPOM, C.ENTREGA_PENDENTE, C.NOM_CLI, C.NRO_CX, C.TIP_VEN, C.VLR_PRO, C.SUB_TOT, "
                                        "C.OBS_1, C.OBS_2, C.COD_CLI FROM CUPOM_FISCAL C WHERE C.NRO_CUPOM > 0 AND C.ENTREGA_PENDENTE = 'T' "
                                        "ORDER BY C.DATA_CUPOM, C.NRO_CUPOM"),
                    {});
}

// The inner join leaves out sale lines whose product is no longer in MERCADORIAS. A null pending
// quantity is returned as 0.
QList<QVariantMap> itens(RecordApi& api, const Venda& v)
{
    return linhasDe(api, QStringLiteral("SELECT I.NRO_ITEM, I.COD_MER, I.VLR_UNI, I.SUB_TOT, I.QTD_VEN, COALESCE(I.QTD_PEND, 0) AS QTD_PEND, M.COD_BAR, "
                                        "M.NOM_MER, M.UNI_MER FROM ITENSCUPOM I JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER "
                                        "WHERE I.NRO_CUPOM = :c AND I.NRO_CX = :x AND I.DATA_CUPOM = :d ORDER BY I.NRO_ITEM"),
                    chave(v));
}

int numeroEntrega(RecordApi& api) { return api.BuscaGerador(QStringLiteral("GERA_CODIGO_ENTREGA")); }

// Checks every line before writing any, so a refusal leaves nothing half done.
vk::Gravacao entrega(const Contexto& ctx, const Venda& v, const QList<Linha>& linhas, int* numero)
{
    return emOperacao(ctx, [&](RecordApi& api) -> QString {
        const QList<QVariantMap> its = itens(api, v);
        Decimal soma;
        QList<QPair<QVariantMap, Decimal>> vai;
        for (const QVariantMap& i : its) {
            Decimal qtd;
            // A sale line not mentioned in linhas keeps quantity 0 and is skipped; if an item is
            // listed twice, the last entry counts. Entries for items outside the sale are ignored.
            for (const Linha& l : linhas)
                if (l.item == i.value(QStringLiteral("NRO_ITEM")).toInt()) qtd = l.quantidade;
            // With 3 pending, 3 is accepted and 4 is refused; a negative quantity gets the same
            // message.
            if (qtd > dec(i.value(QStringLiteral("QTD_PEND"))) || qtd < Decimal())
                return QStringLiteral("Quantidade do produto ") + i.value(QStringLiteral("NOM_MER")).toString().trimmed() +
                       QStringLiteral("\r\né maior que o Saldo Disponivel");
            soma = ArredondaCasas(2, soma + qtd);
            if (qtd > Decimal()) vai << qMakePair(i, qtd);
        }
        if (soma <= Decimal()) return QStringLiteral("Nenhuma entrega informada.");
        // The number is drawn only once the request has passed all checks.
        const int n = numeroEntrega(api);
        for (const auto& [i, qtd] : vai) gravaLinha(api, n, v, i, qtd);
        fechaSeEntregue(api, v);
        // Set before the commit, so the caller may use the number only if the returned result is a
        // success.
        if (numero) *numero = n;
        return {};
    });
}

vk::Gravacao entregaTodos(const Contexto& ctx, const Venda& v, int* numero)
{
    return emOperacao(ctx, [&](RecordApi& api) -> QString {
        int n = 0;
        for (const QVariantMap& i : itens(api, v)) {
            const Decimal pend = dec(i.value(QStringLiteral("QTD_PEND")));
            if (pend <= Decimal()) continue;
            // Zero means no number drawn yet: the first pending line draws it and later lines
            // share it.
            if (n == 0) n = numeroEntrega(api);
            gravaLinha(api, n, v, i, pend);
        }
        if (n == 0) return QStringLiteral("Nenhuma entrega informada.");
        // No sum is needed here, because the loop has just delivered each pending line in full.
        executa(api, QStringLiteral("UPDATE CUPOM_FISCAL SET ENTREGA_PENDENTE = 'E' WHERE ") + QLatin1String(kDaVenda), chave(v));
        if (numero) *numero = n;
        return {};
    });
}

// Writes off what is still owed without creating a delivery, so there is no number and nothing for
// removeEntrega to restore. The product balances are lowered by the line quantities first, then
// those quantities are zeroed.
vk::Gravacao desativaPendente(const Contexto& ctx, const Venda& v)
{
    return emOperacao(ctx, [&](RecordApi& api) -> QString {
        for (const QVariantMap& i : itens(api, v)) {
            const Decimal pend = dec(i.value(QStringLiteral("QTD_PEND")));
            if (pend > Decimal())
                executa(api, QStringLiteral("UPDATE MERCADORIAS SET QTD_EST_PEND = COALESCE(QTD_EST_PEND, 0) - :q WHERE COD_RED = :m"),
                        p({{"q", pend}, {"m", i.value(QStringLiteral("COD_MER"))}}));
        }
        executa(api, QStringLiteral("UPDATE ITENSCUPOM SET QTD_PEND = 0 WHERE ") + QLatin1String(kDaVenda), chave(v));
        executa(api, QStringLiteral("UPDATE CUPOM_FISCAL SET ENTREGA_PENDENTE = 'E' WHERE ") + QLatin1String(kDaVenda), chave(v));
        return {};
    });
}

// Reverses gravaLinha for each row of the delivery, then deletes the rows.
vk::Gravacao removeEntrega(const Contexto& ctx, int numero)
{
    return emOperacao(ctx, [&](RecordApi& api) -> QString {
        const QList<QVariantMap> linhas = linhasDe(
            api, QStringLiteral("SELECT NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_ENT, COALESCE(NOTA_IMP, 'F') AS NOTA_IMP FROM ITENS_ENTREGA WHERE NRO_ENT = :e"),
            p({{"e", numero}}));
        if (linhas.isEmpty()) return QStringLiteral("Entrega não encontrada.");
        // One row marked 'T' blocks the whole delivery, and this is settled before any balance
        // changes.
        for (const QVariantMap& l : linhas)
            if (l.value(QStringLiteral("NOTA_IMP")).toString() == QLatin1String("T")) return QString::fromUtf8(kEntregaImportada);
        QList<Venda> vendas;
        for (const QVariantMap& l : linhas) {
            const Venda v{l.value(QStringLiteral("NRO_CUPOM")).toInt(), l.value(QStringLiteral("NRO_CX")).toInt(), l.value(QStringLiteral("DATA_CUPOM")).toDate()};
            const QVariant qtd = l.value(QStringLiteral("QTD_ENT"));
            executa(api, QStringLiteral("UPDATE MERCADORIAS SET QTD_EST_PEND = COALESCE(QTD_EST_PEND, 0) + :q WHERE COD_RED = :m"),
                    p({{"q", qtd}, {"m", l.value(QStringLiteral("COD_MER"))}}));
            QVariantMap k = chave(v);
            k.insert(QStringLiteral("q"), qtd);
            k.insert(QStringLiteral("i"), l.value(QStringLiteral("NRO_ITEM")));
            k.insert(QStringLiteral("m"), l.value(QStringLiteral("COD_MER")));
            executa(api, QStringLiteral("UPDATE ITENSCUPOM SET QTD_PEND = COALESCE(QTD_PEND, 0) + :q WHERE NRO_ITEM = :i AND COD_MER = :m AND ") + QLatin1String(kDaVenda), k);
            // Collects each sale once, comparing all three key fields, so its flag is handled a
            // single time below.
            bool ja = false;
            for (const Venda& o : vendas) ja = ja || (o.cupom == v.cupom && o.caixa == v.caixa && o.data == v.data);
            if (!ja) vendas << v;
        }
        executa(api, QStringLiteral("DELETE FROM ITENS_ENTREGA WHERE NRO_ENT = :e"), p({{"e", numero}}));
        // Runs after the quantities are restored. If a fully delivered sale gets 2 back, its sum
        // is 2 and it returns to 'T', so pendentes lists it again.
        for (const Venda& v : vendas) {
            vk::db::Query q(api.mainDb, QStringLiteral("SELECT COALESCE(SUM(QTD_PEND), 0) FROM ITENSCUPOM WHERE ") + QLatin1String(kDaVenda), chave(v));
            q.Open();
            if (q.Fields(0).AsDecimal() > Decimal())
                executa(api, QStringLiteral("UPDATE CUPOM_FISCAL SET ENTREGA_PENDENTE = 'T' WHERE ") + QLatin1String(kDaVenda), chave(v));
        }
        return {};
    });
}

// Each number is followed by a semicolon, the last included: 12 and 15 give "12;15;". An empty
// choice gives "0".
QString textoEscolha(const QList<int>& entregas)
{
    if (entregas.isEmpty()) return QStringLiteral("0");
    QString r;
    for (int n : entregas) r += QString::number(n) + QLatin1Char(';');
    return r;
}

} // namespace vk::entrega
