/*
 * Answers a serial number in two steps: produtosDoSerial lists the products that carry it, and
 * detalhesSerial gathers the data of one serial and product pair. The second reads the product and
 * the SerialNumber row, then follows the codes in that row to the customer, supplier, seller and
 * invoice. Customers come from the receivables module and the other registers from the application
 * module. A code of 0 or a register row not found leaves its text empty.
 */
#include "ConsultaSerial.h"

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

namespace vk::consulta {

namespace {

// The date an unsold unit keeps as its sale date.
const QDate kDataZero(1899, 12, 30);

// An empty row means the register was not found, and gives no text rather than a bare "12 - ".
// Code 12 with the name "ANA " gives "12 - ANA". The field name is passed in upper case, as the
// row's keys are.
QString codigoENome(int codigo, const QVariantMap& linha, const char* campoNome)
{
    if (linha.isEmpty())
        return QString();
    return QString::number(codigo) + QStringLiteral(" - ") + linha.value(QLatin1String(campoNome)).toString().trimmed();
}

// The active customer of that code, as "code - name"; nothing without the receivables database.
QString clienteAtivo(const Contexto& ctx, int codigo)
{
    if (!ctx.receber)
        return QString();
    return codigoENome(codigo,
                       ctx.receber->primeiraLinha(QStringLiteral("Clientes"), QStringLiteral("codigo = :c and ativo = 'A'"),
                                                  {{QStringLiteral("c"), codigo}}, QStringLiteral("nome")),
                       "NOME");
}

} // namespace

QList<ProdutoSerial> produtosDoSerial(const Contexto& ctx, const QString& serial)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    QList<ProdutoSerial> out;
    const QList<QVariantMap> linhas =
        api.linhas(QStringLiteral("SerialNumber"), QStringLiteral("SerialNumber = :s"), {{QStringLiteral("s"), serial}}, {},
                   QStringLiteral("cod_mer"));
    for (const QVariantMap& l : linhas) {
        ProdutoSerial p;
        p.codigo = l.value(QStringLiteral("COD_MER")).toInt();
        // A product no longer in the register still gets its entry, with its code and an empty
        // name.
        p.nome = api.primeiraLinha(QStringLiteral("Mercadorias"), QStringLiteral("cod_red = :c"), {{QStringLiteral("c"), p.codigo}},
                                   QStringLiteral("nom_mer"))
                     .value(QStringLiteral("NOM_MER"))
                     .toString()
                     .trimmed();
        out.append(p);
    }
    return out;
}

QDate fimDaGarantia(const QDate& venda, int meses)
{
    return venda.addMonths(meses); // Qt keeps the day, or takes the month's last one
}

DetalhesSerial detalhesSerial(const Contexto& ctx, const QString& serial, int produto, const QDate& hoje)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    DetalhesSerial d;
    // The product is read before the serial, so its code and name are filled in even when the
    // serial is not found for it.
    const QVariantMap m = api.primeiraLinha(QStringLiteral("Mercadorias"), QStringLiteral("cod_red = :c"), {{QStringLiteral("c"), produto}},
                                            QStringLiteral("cod_red, nom_mer, garantia"));
    d.codigo = produto;
    d.produto = m.value(QStringLiteral("NOM_MER")).toString().trimmed();
    const QVariantMap s = api.primeiraLinha(QStringLiteral("SerialNumber"), QStringLiteral("SerialNumber = :s and Cod_Mer = :c"),
                                            {{QStringLiteral("s"), serial}, {QStringLiteral("c"), produto}});
    // From here on the other fields keep their defaults, and achou stays false.
    if (s.isEmpty())
        return d;
    d.achou = true;
    // A null or non-numeric column reads as 0, which is why the codes below are followed only when
    // above 0.
    const auto inteiro = [&](const char* c) { return s.value(QLatin1String(c)).toInt(); };
    const auto texto = [&](const char* c) { return s.value(QLatin1String(c)).toString().trimmed(); };
    d.serial = texto("SERIALNUMBER");
    // An inactive customer is not found by clienteAtivo, so the buyer stays empty although the row
    // has a code.
    if (const int c = inteiro("COD_CLI"); c > 0)
        d.cliente = clienteAtivo(ctx, c);
    if (const int f = inteiro("COD_FOR"); f > 0) {
        // An imported unit names the customer it came from in COD_FOR.
        if (texto("PLANO_CEL") == QLatin1String("IMPORTACAO"))
            d.fornecedor = clienteAtivo(ctx, f);
        else
            d.fornecedor = codigoENome(f,
                                       api.primeiraLinha(QStringLiteral("Fornecedores"), QStringLiteral("codigo = :c"),
                                                         {{QStringLiteral("c"), f}}, QStringLiteral("nome")),
                                       "NOME");
    }
    if (const int v = inteiro("COD_VEN"); v > 0)
        d.vendedor = codigoENome(v,
                                 api.primeiraLinha(QStringLiteral("Vendedores"), QStringLiteral("cod_ven = :c"), {{QStringLiteral("c"), v}},
                                                   QStringLiteral("nom_ven")),
                                 "NOM_VEN");
    d.emEstoque = texto("ATIVO") == QLatin1String("T");
    // An unsold unit keeps the zero date; an empty sale date is taken as unsold too.
    const QDate venda = s.value(QStringLiteral("DATA_VENDA")).toDate();
    if (venda.isValid() && venda != kDataZero) {
        d.dataVenda = venda;
        // The months come from the product's register as it is now, not from the unit's row, so
        // changing GARANTIA there also moves the end for units already sold.
        d.fimGarantia = fimDaGarantia(venda, m.value(QStringLiteral("GARANTIA")).toInt());
        // The last day still counts as covered: a sale on 10/03/2024 with 12 months ends on
        // 10/03/2025, and the unit is out of warranty from 11/03/2025.
        d.foraGarantia = hoje > d.fimGarantia;
    }
    d.dataCompra = s.value(QStringLiteral("DATA_COMPRA")).toDate();
    d.valorCompra = s.value(QStringLiteral("VLR_COM")).value<vk::Decimal>();
    d.notaCompra = inteiro("NRO_NOT");
    d.vendaPorNota = texto("NUMERO_CEL") == QLatin1String("NOTA VENDA");
    // For a unit sold on an invoice, NRO_CUPOM holds the invoice's nro_ven and NRO_CX its
    // integrador. Both are needed to find the row, whose nro_nota is the number shown; an invoice
    // not found gives 0.
    if (d.vendaPorNota)
        d.documentoVenda = api.primeiraLinha(QStringLiteral("nota_fiscal"), QStringLiteral("nro_ven = :v and integrador = :i"),
                                             {{QStringLiteral("v"), inteiro("NRO_CUPOM")}, {QStringLiteral("i"), inteiro("NRO_CX")}},
                                             QStringLiteral("nro_nota"))
                               .value(QStringLiteral("NRO_NOTA"))
                               .toInt();
    else
        d.documentoVenda = inteiro("NRO_CUPOM");
    d.valorVenda = s.value(QStringLiteral("VLR_VEN")).value<vk::Decimal>();
    return d;
}

} // namespace vk::consulta
