// The dataset filter parser and its evaluation on any text: a refusal is a DbError, never a
// crash, a hang or undefined behaviour.
#include <platform/db/DbError.h>
#include <platform/db/FilterExpr.h>

#include <QDate>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vk::db::FilterExpr f = vk::db::FilterExpr::parse(texto);
        const auto campo = [](const QString& nome) -> QVariant {
            switch (nome.size() % 5) {
            case 0: return QStringLiteral("Ana D'Ávila");
            case 1: return std::numeric_limits<double>::quiet_NaN();
            case 2: return QDate(2024, 3, 5);
            case 3: return 1e300;
            default: return QVariant();
            }
        };
        f.matches(campo);
    } catch (const vk::db::DbError&) {
    }
    return 0;
}
