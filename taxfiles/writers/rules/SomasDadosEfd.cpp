#include "SomasDadosEfd.h"

#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>

namespace vk::efd {

namespace {

Soma recusa(const QString& coluna)
{
    Soma s;
    s.mensagem = coluna.trimmed().isEmpty() ? QStringLiteral("Informe o nome do campo a somar.")
                                            : QStringLiteral("O campo \"%1\" não existe nesta tabela.").arg(coluna.trimmed());
    return s;
}

bool numerico(vk::db::MemTable& t, int i)
{
    switch (t.fieldDef(i).type) {
    case vk::db::FieldType::Integer:
    case vk::db::FieldType::Int64:
    case vk::db::FieldType::Float:
    case vk::db::FieldType::Numeric:
        return true;
    default:
        return false;
    }
}

// Runs `cada` on every row, the position kept; a value that is no number refuses the sum.
template <class F>
Soma percorre(vk::db::MemTable& t, F cada)
{
    Soma s;
    vk::Decimal total;
    const vk::db::MemTable::Bookmark marca = t.bookmark();
    try {
        for (t.First(); !t.Eof(); t.Next())
            total = total + cada();
        s.valor = total;
    } catch (const vk::db::DbError&) {
        s.mensagem = QStringLiteral("O campo informado não contém valores numéricos.");
    }
    t.gotoBookmark(marca);
    return s;
}

} // namespace

Soma somaColuna(vk::db::MemTable& tabela, const QString& coluna)
{
    const int i = tabela.fieldIndex(coluna.trimmed());
    if (coluna.trimmed().isEmpty() || i < 0)
        return recusa(coluna);
    if (!numerico(tabela, i)) {
        Soma s;
        s.mensagem = QStringLiteral("O campo \"%1\" não é numérico.").arg(coluna.trimmed());
        return s;
    }
    return percorre(tabela, [&] { return tabela.Fields(i).AsDecimal(); });
}

Soma somaColunaOnde(vk::db::MemTable& tabela, const QString& coluna, const QString& campoChave, const QString& chave)
{
    const int i = tabela.fieldIndex(coluna.trimmed());
    if (coluna.trimmed().isEmpty() || i < 0)
        return recusa(coluna);
    if (!numerico(tabela, i)) {
        Soma s;
        s.mensagem = QStringLiteral("O campo \"%1\" não é numérico.").arg(coluna.trimmed());
        return s;
    }
    const int k = tabela.fieldIndex(campoChave);
    if (k < 0)
        return recusa(campoChave);
    return percorre(tabela, [&] {
        return tabela.Fields(k).AsString().trimmed() == chave.trimmed() ? tabela.Fields(i).AsDecimal() : vk::Decimal(0);
    });
}

Soma somaItensCst(vk::db::MemTable& c170, const QString& coluna, const QString& cstPc, const QString& natureza)
{
    if (!coluna.trimmed().isEmpty())
        return somaColuna(c170, coluna);
    const int cst = cstPc.trimmed().toInt();
    const int nat = natureza.trimmed().toInt();
    for (const char* c : {"cst_pis", "vl_bc_pis", "vl_item", "cod_nat_rec"})
        if (c170.fieldIndex(QLatin1String(c)) < 0)
            return recusa(QLatin1String(c));
    return percorre(c170, [&] {
        const int cstLinha = c170.FieldByName(QStringLiteral("cst_pis")).AsInteger();
        if (cstLinha != cst)
            return vk::Decimal(0);
        if (cstLinha == 1 || cstLinha == 2 || cstLinha >= 50)
            return c170.FieldByName(QStringLiteral("vl_bc_pis")).AsDecimal();
        if (nat > 0 && c170.FieldByName(QStringLiteral("cod_nat_rec")).AsInteger() != nat)
            return vk::Decimal(0);
        return c170.FieldByName(QStringLiteral("vl_item")).AsDecimal();
    });
}

} // namespace vk::efd
