/*
 * Keeps commission rates by salesperson and operation, and sums the amounts such rates can apply
 * to. An operation is either a nature of operation, coded from its CFOP, or one of five fixed
 * entries. gradeTaxas joins both sorts into one list with the salesperson's rates, gravaTaxas
 * replaces the stored rates with such a list, and TaxasOperacao answers lookups from rates loaded
 * once. somasOperacoes gathers invoices, coupons and receipts from two databases, each grouped by
 * salesperson.
 */
#include "ComissaoOperacoes.h"

#include "Comissao.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QSet>

#include <algorithm>

namespace vk::relatorios::vendas {

using vk::Decimal;

namespace {

const QString kTabela = QStringLiteral("CONTROLE_COMISSAOOPE");

// Codes can differ in trailing blanks alone, as the fixed ones below end in one. The blanks are
// removed both when rates are loaded and when they are looked up; doing it on one side only would
// make lookups miss.
QString semBrancoFinal(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// " and (<campo> >= :d1) and (<campo> <= :d2)" with its values, or nothing.
QString clausulaPeriodo(const QString& campo, const std::optional<std::pair<QDate, QDate>>& periodo, QVariantMap& p)
{
    // Without a period neither text nor values are added, and the sums run over all dates.
    // Otherwise both end dates are included.
    if (!periodo)
        return {};
    p.insert(QStringLiteral("d1"), periodo->first);
    p.insert(QStringLiteral("d2"), periodo->second);
    return QStringLiteral(" where (%1 >= :d1) and (%1 <= :d2)").arg(campo);
}

} // namespace

QString codigoNatureza(const QString& cfop)
{
    // The prefix takes 5 of the 10 characters, leaving 5 for the CFOP: "5.102" fits whole, while
    // "510201" becomes "NT - 51020". CFOPs alike in their first five characters therefore share
    // one code and one rate.
    return (QStringLiteral("NT - ") + cfop.trimmed()).left(10);
}

QList<OperacaoComissao> operacoesFixas()
{
    return {{QStringLiteral("CFV "), QStringLiteral("Cupom Fiscal a Vista"), {}, {}},
            {QStringLiteral("CFP "), QStringLiteral("Cupom Fiscal a Prazo"), {}, {}},
            {QStringLiteral("CFE "), QStringLiteral("Cupom Fiscal Entradas"), {}, {}},
            {QStringLiteral("REC "), QStringLiteral("Recebimentos"), {}, {}},
            {QStringLiteral("NFE "), QStringLiteral("Entradas N.F."), {}, {}}};
}

TaxasOperacao TaxasOperacao::le(vk::db::Database& db, vk::db::Transaction* tr, std::optional<int> vendedor)
{
    TaxasOperacao t;
    QVariantMap p;
    QString sql = QStringLiteral("select COD_VEN, OPERACAO, COMISSAO from CONTROLE_COMISSAOOPE");
    // Without a salesperson the rates of all of them are loaded, which serves a run over several.
    if (vendedor) {
        sql += QStringLiteral(" where COD_VEN = :ven");
        p.insert(QStringLiteral("ven"), *vendedor);
    }
    sql += QStringLiteral(" order by COD_VEN, OPERACAO, COMISSAO");
    vk::db::Query q(db, sql, p, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QPair<int, QString> chave{q.Fields(0).AsInteger(), semBrancoFinal(q.Fields(1).AsString())};
        // The first row wins, and rows are ordered by rate, so of two rows for the same operation
        // at 1 and 3 the rate is 1.
        if (!t.m_taxas.contains(chave))
            t.m_taxas.insert(chave, q.Fields(2).AsDecimal());
    }
    return t;
}

Decimal TaxasOperacao::taxa(int vendedor, const QString& codigo) const
{
    // A pair without a row gives a rate of 0, hence no commission.
    return m_taxas.value({vendedor, semBrancoFinal(codigo)});
}

Decimal TaxasOperacao::comissao(int vendedor, const QString& codigo, const Decimal& base) const
{
    // The qualifier is needed because this member hides the free function of the same name.
    return vendas::comissao(taxa(vendedor, codigo), base);
}

QList<OperacaoComissao> gradeTaxas(vk::db::Database& db, vk::db::Transaction* tr, int vendedor)
{
    QList<OperacaoComissao> r;
    QSet<QString> vistos;
    vk::db::Query q(db, QStringLiteral("select NOM_NAT, CFOP from NATUREZA where (COD_NAT > 0) order by NOM_NAT, COD_NAT"), {}, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString cfop = q.Fields(1).AsString().trimmed();
        const QString codigo = codigoNatureza(cfop);
        // One line is kept per code, under the name that sorts first; a repeated code would also
        // be stored twice by gravaTaxas.
        if (vistos.contains(codigo))
            continue;
        vistos.insert(codigo);
        r.append({codigo, q.Fields(0).AsString().trimmed() + QStringLiteral(" - ") + cfop, {}, cfop});
    }
    r += operacoesFixas();
    // Sorting after the fixed operations are added mixes them among the natures by name,
    // regardless of case.
    std::stable_sort(r.begin(), r.end(), [](const OperacaoComissao& a, const OperacaoComissao& b) { return QString::compare(a.nome, b.nome, Qt::CaseInsensitive) < 0; });
    // Rates are read in one go and filled in last; an operation without a stored rate shows 0.
    const TaxasOperacao taxas = TaxasOperacao::le(db, tr, vendedor);
    for (OperacaoComissao& o : r)
        o.taxa = taxas.taxa(vendedor, o.codigo);
    return r;
}

vk::Gravacao gravaTaxas(const Contexto& ctx, int vendedor, const QList<OperacaoComissao>& linhas)
{
    Operacao op(ctx);
    TdtmAplicativo& a = op.aplicativo();
    // The old rates go first and the list is written in full, rates of 0 included. Operations
    // absent from the list lose their rate, and an empty list leaves the salesperson with none.
    // Both steps run in the same operation and end in one commit.
    a.DeleteRegistro(kTabela, QStringLiteral("COD_VEN = :ven"), {{QStringLiteral("ven"), vendedor}});
    for (const OperacaoComissao& l : linhas)
        a.INSERTFILE(kTabela, {QStringLiteral("COD_VEN"), QString::number(vendedor), QStringLiteral("OPERACAO"), l.codigo,
                               QStringLiteral("COMISSAO"), l.taxa.toString()});
    return op.commit();
}

vk::Gravacao eliminaTaxas(const Contexto& ctx, int vendedor)
{
    Operacao op(ctx);
    // Deletes as gravaTaxas does but writes nothing back, so later loads find a rate of 0 for each
    // operation of this salesperson.
    op.aplicativo().DeleteRegistro(kTabela, QStringLiteral("COD_VEN = :ven"), {{QStringLiteral("ven"), vendedor}});
    return op.commit();
}

SomasOperacoes somasOperacoes(vk::db::Database& principal, vk::db::Transaction* trPrincipal, vk::db::Database& receber,
                              vk::db::Transaction* trReceber, const std::optional<std::pair<QDate, QDate>>& periodo, bool notas,
                              bool cupons, bool recebimentos)
{
    SomasOperacoes s;
    if (notas) {
        QVariantMap p;
        // Down payments are summed apart from the totals, and only those above 0 count: 50 and -20
        // give 50.
        vk::db::Query q(principal,
                        QStringLiteral("select COD_VEN, COD_NAT, sum(VLR_TOTAL), sum(case when VLR_ENTRADA > 0 then VLR_ENTRADA else 0 end) "
                                       "from NOTA_FISCAL") +
                            clausulaPeriodo(QStringLiteral("DATA_EMI"), periodo, p) + QStringLiteral(" group by COD_VEN, COD_NAT"),
                        p, trPrincipal);
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.Fields(0).IsNull() && !q.Fields(1).IsNull())
                s.notas[q.Fields(0).AsInteger()][q.Fields(1).AsInteger()] = {q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal()};
    }
    // Either flag fills both maps, so asking for receipts alone also brings the coupons with their
    // down payments.
    if (cupons || recebimentos) {
        QVariantMap p;
        vk::db::Query q(principal,
                        QStringLiteral("select COD_VEN, sum(case when TIP_VEN = 'V' then SUB_TOT else 0 end), "
                                       "sum(case when TIP_VEN = 'P' then SUB_TOT else 0 end), "
                                       "sum(case when VLR_ENTRADA > 0 then VLR_ENTRADA else 0 end) from CUPOM_FISCAL") +
                            clausulaPeriodo(QStringLiteral("DATA_CUPOM"), periodo, p) + QStringLiteral(" group by COD_VEN"),
                        p, trPrincipal);
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.Fields(0).IsNull())
                s.cupons[q.Fields(0).AsInteger()] = {q.Fields(1).AsDecimal(), q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal()};
        // Receipts live in the other database, so they have their own transaction and parameters.
        // Their period goes by payment date, not by the date of the sale.
        QVariantMap pr;
        vk::db::Query r(receber,
                        QStringLiteral("select COD_VEN, sum(VLR_PAG) from CONTASRECEBIDAS") + clausulaPeriodo(QStringLiteral("DATA_PAG"), periodo, pr) +
                            QStringLiteral(" group by COD_VEN"),
                        pr, trReceber);
        for (r.Open(); !r.Eof(); r.Next())
            if (!r.Fields(0).IsNull())
                s.recebidos[r.Fields(0).AsInteger()] = r.Fields(1).AsDecimal();
    }
    return s;
}

} // namespace vk::relatorios::vendas
