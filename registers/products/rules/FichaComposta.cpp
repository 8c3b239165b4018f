/*
 * Keeps the sheet of a composite product as a Ficha in memory between reading and storing. leFicha
 * loads it, atualizaCustos and somaCustos work on the loaded copy, and gravaFicha replaces the
 * stored rows. The yield has no row of its own: it is repeated in QTD_FORMULA on each component
 * row. Validation is a separate call, so validaFicha has to run before gravaFicha, which does not
 * check the sheet itself.
 */
#include "FichaComposta.h"

#include <base/frmfuncvkq.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

namespace vk::produto {

namespace {
QVariantMap linhaProduto(TdtmAplicativo& api, int codigo, const QString& campos)
{
    return api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}}, campos);
}
} // namespace

// An empty answer is valid input for atualizaCustos, which then changes nothing.
QString colunaCustoFicha(const QString& ajuste)
{
    const QString a = ajuste.trimmed();
    if (a == QLatin1String("1"))
        return QStringLiteral("CUSTO_OPE");
    if (a == QLatin1String("2"))
        return QStringLiteral("VLR_CUS");
    if (a == QLatin1String("3"))
        return QStringLiteral("VLR_COM");
    return {};
}

Ficha leFicha(TdtmAplicativo& api, int composto)
{
    Ficha f;
    f.composto = composto;
    // Starts at 0 instead of the struct's 1, so that a sheet without rows and a stored yield of 0
    // both reach the same correction after the loop.
    f.rendimento = vk::Decimal(0);
    bool primeira = true;
    const auto q = api.abreSelecao(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("COD_COMP = :c"), {{QStringLiteral("c"), composto}});
    for (; !q->Eof(); q->Next()) {
        // Since each row carries the yield, the first one read decides it.
        if (primeira)
            f.rendimento = q->FieldByName(QStringLiteral("QTD_FORMULA")).AsDecimal();
        primeira = false;
        ItemFicha i;
        i.componente = q->FieldByName(QStringLiteral("COD_RED")).AsInteger();
        i.quantidade = q->FieldByName(QStringLiteral("QTD_COMP")).AsDecimal();
        i.valorUnitario = q->FieldByName(QStringLiteral("VLR_VENDA")).AsDecimal();
        // Taken as stored, not recomputed from quantity and cost, so the sheet opens with the
        // totals it was saved with.
        i.subTotal = q->FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal();
        i.barras = q->FieldByName(QStringLiteral("COD_BAR")).AsString();
        i.custo = q->FieldByName(QStringLiteral("VLR_CUSTO")).AsDecimal();
        const QVariantMap p = linhaProduto(api, i.componente, QStringLiteral("UNI_MER, NOM_MER"));
        i.unidade = p.value(QStringLiteral("UNI_MER")).toString();
        i.nome = p.value(QStringLiteral("NOM_MER")).toString();
        if (i.nome.isEmpty())
            i.nome = q->FieldByName(QStringLiteral("NOM_MER")).AsString(); // a component deleted since
        f.itens.append(i);
    }
    if (f.rendimento.isZero())
        f.rendimento = vk::Decimal(1);
    return f;
}

// For example, 0.333 x 2.50 is 0.8325 and gives 0.83.
vk::Decimal subTotalItem(const vk::Decimal& quantidade, const vk::Decimal& custo)
{
    return ArredondaCasas(2, quantidade * custo);
}

// Adds the lines' subTotal values as they stand, so a line whose quantity or cost was changed
// needs its subTotal recomputed first.
CustosFicha somaCustos(const Ficha& f)
{
    CustosFicha c;
    for (const ItemFicha& i : f.itens)
        c.total += i.subTotal;
    c.total = c.total.round(2);
    if (f.rendimento == vk::Decimal(1))
        c.unitario = c.total;
    else if (!f.rendimento.isZero())
        c.unitario = ArredondaCasas(2, c.total.divide(f.rendimento, 10));
    return c;
}

// Changes only the sheet in memory; gravaFicha is what stores it. The column name becomes the
// field list of the select, so pass the answer of colunaCustoFicha.
int atualizaCustos(TdtmAplicativo& api, Ficha& f, const QString& colunaCusto)
{
    if (colunaCusto.isEmpty())
        return 0;
    int mudou = 0;
    for (ItemFicha& i : f.itens) {
        const QVariantMap p = linhaProduto(api, i.componente, colunaCusto);
        if (p.isEmpty())
            continue;
        // A null or unreadable cost becomes 0 here and is then skipped by the test below, so it
        // never wipes the line's existing cost.
        const vk::Decimal custo = vk::decimalOf(p.value(colunaCusto.toUpper())).value_or(vk::Decimal());
        if (custo <= vk::Decimal(0))
            continue;
        i.custo = custo;
        i.valorUnitario = custo;
        i.subTotal = subTotalItem(i.quantidade, custo);
        // A line counts as refreshed even when the new cost equals the old one.
        ++mudou;
    }
    return mudou;
}

QStringList validaFicha(const Ficha& f)
{
    QStringList r;
    if (f.rendimento <= vk::Decimal(0))
        r << QString::fromUtf8("Quantidade de produto da composição deve ser maior que zero.");
    for (const ItemFicha& i : f.itens)
        if (i.componente == f.composto) {
            r << kMensagemProprioComposto;
            // One message is enough, however many lines name the composite.
            break;
        }
    return r;
}

// Deleting first also removes components taken off the sheet. A sheet without items ends up with
// no rows, so its yield is not kept and reads back as 1.
void gravaFicha(TdtmAplicativo& api, const Ficha& f)
{
    eliminaFicha(api, f.composto);
    for (const ItemFicha& i : f.itens) {
        // Lines without a product code are left out.
        if (i.componente <= 0)
            continue;
        // The total is computed from the rounded quantity and cost, so it agrees with the values
        // stored beside it: 1.2344 at 100.00 is stored as 1.234 with a total of 123.40, not
        // 123.44.
        vk::dados::executaSql(api,
                              QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, COD_BAR, NOM_MER, QTD_COMP, QTD_FORMULA, "
                                             "VLR_VENDA, VLR_TOTAL, VLR_CUSTO) VALUES (:comp, :red, :bar, :nom, :qtd, :formula, :custo, "
                                             ":total, :custo)"),
                              {{QStringLiteral("comp"), f.composto},
                               {QStringLiteral("red"), i.componente},
                               {QStringLiteral("bar"), i.barras.left(30)},
                               {QStringLiteral("nom"), i.nome.left(50)},
                               {QStringLiteral("qtd"), i.quantidade.round(3)},
                               {QStringLiteral("formula"), f.rendimento.round(3)},
                               {QStringLiteral("custo"), i.custo.round(2)},
                               {QStringLiteral("total"), subTotalItem(i.quantidade.round(3), i.custo.round(2))}});
    }
}

void eliminaFicha(TdtmAplicativo& api, int composto)
{
    api.DeleteRegistro(QStringLiteral("PRODUTOCOMPOSTO"), QStringLiteral("COD_COMP = :c"), {{QStringLiteral("c"), composto}});
}

// To produce 10, a yield of 2.5 divides by 2 and gives 5, while a yield of 0.5 gives 20.
vk::Decimal fatorProducao(int producao, const vk::Decimal& rendimento)
{
    if (rendimento <= vk::Decimal(0))
        return {};
    // Whole yields divide by their whole part, as the sheet's print always did; a yield below 1
    // would make that 0, so it divides by the yield itself.
    const vk::Decimal divisor = rendimento < vk::Decimal(1) ? rendimento : rendimento.round(0, vk::Rounding::TowardZero);
    return vk::Decimal(producao).divide(divisor, 8);
}

} // namespace vk::produto
