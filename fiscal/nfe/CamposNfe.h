#pragma once
// Reading the values the emitter's code works with: a field of the document record, a column of
// a row read by value, a number out of a text (only its digits; none reads 0).
#include <base/frmfuncvkq.h>
#include <platform/db/Field.h>
#include <platform/db/MemTable.h>

#include <QVariantMap>

namespace vk::nfe {

inline int numeroDe(const QString& texto)
{
    return (QStringLiteral("0") + SoNumeros(texto)).left(10).toInt();
}

inline QString campo(vk::db::MemTable& t, const char* nome)
{
    return t.FieldByName(QLatin1String(nome)).AsString().trimmed();
}

inline QString texto(const QVariantMap& linha, const char* coluna)
{
    return vk::db::Field::textOf(linha.value(QLatin1String(coluna))).trimmed();
}

inline int inteiro(const QVariantMap& linha, const char* coluna)
{
    return numeroDe(texto(linha, coluna));
}

} // namespace vk::nfe
