/*
 * Checks an invoice's data against rules the tax authority enforces and answers with the
 * Portuguese text to show the user, empty when nothing is wrong. The functions keep no state and
 * write nothing; one overload reads the customer's country from the database and hands it to the
 * other.
 */
#include "RecusasNota.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>

namespace vk::notas {

QString verificaClienteExterior(const QString& cfop, int codPais)
{
    const QString c = cfop.trimmed();
    if (!c.startsWith(QLatin1Char('3')) && !c.startsWith(QLatin1Char('7'))) return {};
    // A country code of 0, meaning none filled in, is treated like Brazil and refused.
    if (codPais != 0 && codPais != 1058) return {};
    return QString::fromUtf8("Operação com o exterior (CFOP %1): escolha um cliente do exterior. O cliente escolhido é do Brasil "
                             "e a nota seria recusada (a identificação do estrangeiro é obrigatória).")
        .arg(c);
}

QString verificaClienteExterior(RecordApi& receber, const QString& cfop, int cliente)
{
    const QString c = cfop.trimmed();
    // The CFOP is tested before the query, so domestic operations cost no database read.
    if (!c.startsWith(QLatin1Char('3')) && !c.startsWith(QLatin1Char('7'))) return {};
    const QVariantMap l = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), cliente}},
                                                QStringLiteral("COD_PAIS"));
    // A null COD_PAIS, or one absent from the row, reads as 0 and so leads to the refusal.
    return verificaClienteExterior(c, l.value(QStringLiteral("COD_PAIS")).toInt());
}

namespace {
QString destinoDoCfop(QChar digito)
{
    switch (digito.unicode()) {
    case '1': return QString::fromUtf8("entrada de dentro do estado");
    case '2': return QString::fromUtf8("entrada de outro estado");
    case '3': return QString::fromUtf8("entrada do exterior");
    case '5': return QString::fromUtf8("saída para dentro do estado");
    case '6': return QString::fromUtf8("saída para outro estado");
    case '7': return QString::fromUtf8("saída para o exterior");
    default: return QString::fromUtf8("nenhum destino");
    }
}
} // namespace

QStringList verificaCfopsDosItens(const QString& cfopNatureza, const QList<CfopDoItem>& itens)
{
    QStringList r;
    const QString nat = SoNumeros(cfopNatureza);
    // Without digits in the nature's CFOP there is nothing to compare with, so no item is refused.
    if (nat.isEmpty()) return r;
    int numero = 0;
    for (const CfopDoItem& i : itens) {
        // Skipped before counting, so the number in the message counts just the items with a
        // product.
        if (i.produto <= 0) continue;
        ++numero;
        const QString c = SoNumeros(i.cfop);
        // Compares first digits alone: under nature 5.102 an item with 5405 passes and one with
        // 6102 is refused. An item without a CFOP is left alone.
        if (c.isEmpty() || c.at(0) == nat.at(0)) continue;
        const QString nome = i.nome.trimmed().isEmpty() ? QStringLiteral("produto %1").arg(i.produto) : i.nome.trimmed();
        // The number fills %1 first; the five texts then go in through one call, so a "%2" inside
        // a product name is not taken for a placeholder.
        r << QString::fromUtf8("CFOP do item %1 (%2): %3 é de %4, e a natureza da operação (CFOP %5) é de %6. Use um CFOP de %6 no item.")
                 .arg(numero)
                 .arg(nome, i.cfop.trimmed(), destinoDoCfop(c.at(0)), cfopNatureza.trimmed(), destinoDoCfop(nat.at(0)));
    }
    return r;
}

QString verificaReferenciaDaFinalidade(int finalidade, int referencias)
{
    if (referencias > 0 || (finalidade != 2 && finalidade != 4)) return {};
    return QString::fromUtf8("Documento referenciado: a nota de finalidade %1 precisa do documento que ela %2. "
                             "Informe a chave ou o número em \"Documento referenciado\"; sem ele a nota seria recusada.")
        .arg(finalidade == 2 ? QStringLiteral("2 - Complementar") : QString::fromUtf8("4 - Devolução"),
             finalidade == 2 ? QStringLiteral("complementa") : QStringLiteral("devolve"));
}

} // namespace vk::notas
