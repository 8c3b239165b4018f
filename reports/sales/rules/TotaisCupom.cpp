#include "TotaisCupom.h"

#include <reports/common/rules/ConsultaRelatorio.h>

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QMap>

namespace vk::relatorios::vendas {

void Formas::soma(const QString& forma, const vk::Decimal& valor, const QString& nomeOutros)
{
    const QString f = forma.trimmed().toUpper();
    if (f == QLatin1String("CHEQUE PRE"))
        chequePre += valor;
    else if (f == QLatin1String("CHEQUE"))
        cheque += valor;
    else if (f == QLatin1String("DINHEIRO"))
        dinheiro += valor;
    else if (f == QLatin1String("VENDA A PRAZO"))
        prazo += valor;
    else if (f == QLatin1String("CARTAO"))
        cartao += valor;
    else if (f == QLatin1String("CARTAO CREDITO"))
        cartaoCredito += valor;
    else if (f == QLatin1String("CARTAO DEBITO"))
        cartaoDebito += valor;
    else if (f == QLatin1String("TICKET"))
        ticket += valor;
    // The shop's own name for other forms is compared as the form is: upper-cased.
    else if (f == QLatin1String("OUTROS") || (!f.isEmpty() && f == nomeOutros.trimmed().toUpper()))
        outros += valor;
}

void reparteCupom(Formas& f, const QString& forma, const QString& forma2, const vk::Decimal& total, const vk::Decimal& pagamento2,
                  bool segundaForma, const QString& nomeOutros)
{
    vk::Decimal primeiro = total;
    if (segundaForma && pagamento2 > vk::Decimal()) {
        f.soma(forma2, pagamento2, nomeOutros);
        primeiro = total - pagamento2;
    }
    f.soma(forma, primeiro, nomeOutros);
}

QList<HoraValor> somasPorHora(const QList<HoraValor>& tabela)
{
    QMap<QString, vk::Decimal> s;
    for (const HoraValor& h : tabela)
        s[h.hora] += h.valor;
    QList<HoraValor> r;
    for (auto it = s.cbegin(); it != s.cend(); ++it)
        r << HoraValor{it.key(), it.value()};
    return r;
}

std::pair<vk::Decimal, vk::Decimal> valoresCancelamento(const QString& hist3)
{
    if (hist3.trimmed().isEmpty())
        return {};
    auto numero = [](const QString& t) { return vk::Decimal::fromString(t.trimmed()).value_or(vk::Decimal()); };
    return {numero(TextoAntesDe(hist3, QLatin1Char('^'))), numero(TextoDepoisDe(hist3, QLatin1Char('^')))};
}

ConferenciaCanceladas canceladasNfce()
{
    return {{65}, QString::fromUtf8("Relatório de conferência de NFC-e canceladas/inutilizadas"), QStringLiteral("Chave NFC-E"), 65};
}

QString textoEstado(int numero, int estado)
{
    const QString n = QString::number(numero);
    switch (estado) {
    case 1:
        return n + QString::fromUtf8(" Não Autorizada");
    case 6:
        return n + QStringLiteral(" Cancelada");
    case 7:
        return n + QStringLiteral(" Inutilizada");
    default:
        return n;
    }
}

QList<DocumentoCancelado> documentosCancelados(vk::db::Database& nfe, vk::db::Transaction* trNfe, vk::db::Database& principal,
                                               vk::db::Transaction* trPrincipal, const ConferenciaCanceladas& c,
                                               const std::optional<std::pair<QDate, QDate>>& periodo)
{
    QVariantMap p;
    QString sql = QStringLiteral("select NRO_NOTA, SERIE_NOTA, CHAVE_NFE, DATA_ENVIO, STATUS_NFE from DANFENFE\n"
                                 "where (status_nfe=1 or status_nfe=6 or status_nfe=7)\n   and (") +
                  condicaoCodigos(QStringLiteral("modelo_nf"), c.modelos, QStringLiteral("mod"), p) + QStringLiteral(")\n");
    if (periodo) {
        sql += QStringLiteral(" AND (Data_envio >= :d1) AND (Data_envio <= :d2)\n");
        p[QStringLiteral("d1")] = periodo->first;
        p[QStringLiteral("d2")] = periodo->second;
    }
    sql += QStringLiteral("order by Data_envio,Nro_Nota");
    QList<DocumentoCancelado> r;
    int menor = 0, maior = 0;
    {
        vk::db::Query q(nfe, sql, p, trNfe);
        for (q.Open(); !q.Eof(); q.Next()) {
            DocumentoCancelado d;
            d.numero = q.Fields(0).AsInteger();
            d.serie = q.Fields(1).AsString();
            d.chave = q.Fields(2).AsString();
            d.envio = q.Fields(3).AsDate();
            d.estado = q.Fields(4).AsInteger();
            menor = r.isEmpty() ? d.numero : std::min(menor, d.numero);
            maior = r.isEmpty() ? d.numero : std::max(maior, d.numero);
            r << d;
        }
    }
    if (r.isEmpty())
        return r;
    // The cancellation rows of the listed numbers in one read, by number and series (desk).
    QHash<QPair<int, int>, QPair<QString, QString>> obs;
    vk::db::Query q(principal,
                    QStringLiteral("select NRO_NOTA, NRO_VEN, HIST1, HIST3 from OBSCORPONOTA where (cod_tra = :tra) "
                                   "and NRO_NOTA >= :n1 and NRO_NOTA <= :n2"),
                    {{QStringLiteral("tra"), c.codigoCancelamento}, {QStringLiteral("n1"), menor}, {QStringLiteral("n2"), maior}}, trPrincipal);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QPair<int, int> k{q.Fields(0).AsInteger(), q.Fields(1).AsInteger()};
        if (!obs.contains(k))
            obs.insert(k, {q.Fields(2).AsString(), q.Fields(3).AsString()});
    }
    for (DocumentoCancelado& d : r) {
        bool ok = false;
        const int serie = d.serie.trimmed().toInt(&ok);
        const auto it = ok ? obs.constFind({d.numero, serie}) : obs.constEnd();
        if (it == obs.constEnd())
            continue;
        d.cliente = it->first;
        std::tie(d.produtos, d.total) = valoresCancelamento(it->second);
    }
    return r;
}

} // namespace vk::relatorios::vendas
