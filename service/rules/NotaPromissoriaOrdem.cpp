/*
 * Builds the data of an order's promissory note from four tables, read in sequence. The order row
 * supplies the keys, the customer and title numbers, which then find the instalments, the receipt
 * and the customer. The amount and due date must both be settled before the wording is made, since
 * textosNotaPromissoria takes both.
 */
#include "NotaPromissoriaOrdem.h"

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

namespace vk::os {

using vk::Decimal;

NotaPromissoriaOrdem notaPromissoriaDaOrdem(TdtmAplicativo& m, TdtmReceber& r, int codOrdem)
{
    NotaPromissoriaOrdem n;
    const QVariantMap o = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), codOrdem}},
                                          QStringLiteral("COD_CLI, NRO_NOTA, NRO_TIT, TOT_ORD, DATA_FEC"));
    // The result goes back with encontrada still false, so callers test that flag before using the
    // other fields.
    if (o.isEmpty()) return n;
    n.encontrada = true;
    const int nota = o.value(QStringLiteral("NRO_NOTA")).toInt();
    // A missing or zero NRO_NOTA falls back to the order: order 512 with nota 0 gives "512".
    n.numero = QString::number(nota >= 1 ? nota : codOrdem);
    const int cliente = o.value(QStringLiteral("COD_CLI")).toInt();
    const QString titulo = o.value(QStringLiteral("NRO_TIT")).toString().trimmed();
    const QDate fechamento = o.value(QStringLiteral("DATA_FEC")).toDate();
    Decimal pago;
    n.vencimento = fechamento;
    if (!titulo.isEmpty()) {
        const QVariantMap c = {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}};
        // Sorting by DATA_VEN puts the earliest due date first, which is the row read below.
        const QList<QVariantMap> parcelas =
            r.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c AND NRO_TIT = :t"), c, QStringLiteral("NRO_PAR"), QStringLiteral("DATA_VEN"));
        // Every instalment received since: the closing date stands.
        if (!parcelas.isEmpty() && parcelas.first().value(QStringLiteral("DATA_VEN")).toDate().isValid())
            n.vencimento = parcelas.first().value(QStringLiteral("DATA_VEN")).toDate();
        // No receipt row leaves pago at zero.
        pago = decimalOf(r.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("NRO_PAR = 1 AND NRO_TIT = :t AND COD_CLI = :c"), c,
                                         QStringLiteral("VLR_PAG"))
                             .value(QStringLiteral("VLR_PAG")))
                   .value_or(Decimal());
    }
    // TOT_ORD 300.00 with 100.00 received gives 200.00; without a title the full total stands.
    n.valor = decimalOf(o.value(QStringLiteral("TOT_ORD"))).value_or(Decimal()) - pago;
    n.textos = vk::frente::textosNotaPromissoria(n.valor, n.vencimento, QLatin1Char(','));
    const QVariantMap cli = r.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), cliente}},
                                            QStringLiteral("NOME, CPF, CNPJ, TIPOCLI, ENDERECO, CIDADE, UF"));
    auto campo = [&cli](const char* c) { return cli.value(QLatin1String(c)).toString().trimmed(); };
    n.emitente = campo("NOME");
    n.documentoEmitente = campo("TIPOCLI") == QLatin1String("J") ? campo("CNPJ") : campo("CPF");
    n.enderecoEmitente = campo("ENDERECO");
    n.cidadeEmitente = campo("CIDADE") + QStringLiteral("  ") + campo("UF");
    n.venda = QString::number(codOrdem);
    n.dataVenda = fechamento.isValid() ? fechamento.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    return n;
}

} // namespace vk::os
