/*
 * Reads the look-up lists and the commission through the api handed in, and finds customers
 * through the receivables one. The searches by card and by document yield only a code and do not
 * look at ATIVO; clienteAtivo is the read that applies that filter. Nothing is written, and a
 * search without a match comes back as 0 or empty.
 */
#include "ConsultasPedido.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>

using vk::Decimal;

namespace vk::pedido {

namespace {

// A column that is absent or null reads as an empty text, and trimming drops the padding of
// fixed-width columns.
QString texto(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

// Fields are read by position, so the SQL must select the code first and the name second.
QList<QPair<int, QString>> pares(RecordApi& api, const QString& sql)
{
    QList<QPair<int, QString>> r;
    vk::db::Query q(api.mainDb, sql, {});
    for (q.Open(); !q.Eof(); q.Next()) r << qMakePair(q.value(0).toInt(), q.value(1).toString().trimmed());
    return r;
}

} // namespace

QList<Forma> formasPagamento(RecordApi& api, const QString& nomeOutros)
{
    QList<Forma> r;
    for (const QVariantMap& l : api.linhas(QStringLiteral("FORMAPAGAMENTO"), QStringLiteral("FOR_COD > 0"), {}, QStringLiteral("FOR_COD"))) {
        Forma f;
        f.codigo = l.value(QStringLiteral("FOR_COD")).toInt();
        f.nome = texto(l, "FOR_NOM");
        // The name is compared without regard to case and only the shown name changes; the code
        // stays as stored.
        if (f.nome.toUpper() == QLatin1String("OUTROS") && !nomeOutros.isEmpty()) f.nome = nomeOutros;
        f.temParcelas = texto(l, "FOR_PARCELA");
        const QString conta = texto(l, "FOR_TIP_CONTA");
        // "R" gives RECEBER and "C" gives CHEQUE; other values leave the type empty.
        f.tipoParcela = conta == QLatin1String("R") ? QStringLiteral("RECEBER") : conta == QLatin1String("C") ? QStringLiteral("CHEQUE") : QString();
        f.temTef = texto(l, "FOR_TEM_TEF");
        r << f;
    }
    return r;
}

QList<QPair<int, QString>> vendedores(RecordApi& api)
{
    return pares(api, QStringLiteral("SELECT COD_VEN, NOM_VEN FROM VENDEDORES WHERE COD_VEN > 0 ORDER BY NOM_VEN"));
}

QList<QPair<int, QString>> transportadores(RecordApi& api)
{
    return pares(api, QStringLiteral("SELECT COD_TRA, NOME_TRA FROM TRANSPORTADORES WHERE COD_TRA > 0 ORDER BY NOME_TRA"));
}

Decimal comissaoVendedor(RecordApi& api, int vendedor)
{
    const QVariantMap v = api.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :c"), {{QStringLiteral("c"), vendedor}});
    // An unknown salesperson or an empty COM_VEN counts as zero commission.
    return vk::decimalOf(v.value(QStringLiteral("COM_VEN"))).value_or(Decimal());
}

QVariantMap clienteAtivo(RecordApi& receber, int codigo)
{
    // Codes of 0 or below stand for no customer and are answered without a query.
    if (codigo <= 0) return {};
    return receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), codigo}});
}

int clientePorCartao(RecordApi& receber, const QString& cartao)
{
    // Stops a blank card from matching customers whose own card number is blank.
    if (cartao.trimmed().isEmpty()) return 0;
    return receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("NRO_CARTAO = :n"), {{QStringLiteral("n"), cartao}})
        .value(QStringLiteral("CODIGO"))
        .toInt();
}

// A column other than "CNPJ" is searched as CPF. The value is compared as given, so it must
// already have the form in which the table stores it.
int clientePorDocumento(RecordApi& receber, const DocumentoCliente& d)
{
    // The column is one of the two the rule names, never the user's text.
    const QString coluna = d.coluna == QLatin1String("CNPJ") ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
    return receber.primeiraLinha(QStringLiteral("CLIENTES"), coluna + QStringLiteral(" = :d"), {{QStringLiteral("d"), d.valor}}, QStringLiteral("CODIGO"), QStringLiteral("CODIGO"))
        .value(QStringLiteral("CODIGO"))
        .toInt();
}

// Goes through clienteAtivo, so an inactive customer gives an empty text. A single address comes
// back without the separator, whichever column holds it.
QString emailsCliente(RecordApi& receber, int codigo)
{
    const QVariantMap c = clienteAtivo(receber, codigo);
    const QString a = texto(c, "EMAIL"), b = texto(c, "EMAIL2");
    if (!a.isEmpty() && !b.isEmpty()) return a + QLatin1Char(';') + b;
    return a.isEmpty() ? b : a;
}

} // namespace vk::pedido
