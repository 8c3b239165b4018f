#pragma once
// A Paradox table (.DB) of the older desktop version, read whole through pxlib. The older
// version reached its tables through the desktop database engine's aliases; here an alias is the
// setting "[paradox] <alias>" of vorlen.conf beside the program: the folder of its tables (a
// Windows path, mapped like every other).
#include <QList>
#include <QString>
#include <QVariantMap>

namespace vk::toolbox {

// The folder of an alias; throws DbError when the alias is not configured.
QString pastaAliasParadox(const QString& alias);

// Every live row of the table, each as field name (upper case) -> value: texts for alpha
// fields, integers for short, long and auto-increment fields, doubles for numbers and money,
// booleans for logical fields;
// empty fields are null. Throws DbError when the file cannot be read.
QList<QVariantMap> leTabelaParadox(const QString& arquivo);

} // namespace vk::toolbox
