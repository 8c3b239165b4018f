// Every method the program calls by its name (QMetaObject::invokeMethod with a name, SLOT() and
// SIGNAL() texts, indexOfMethod/indexOfSlot/indexOfSignal) exists on the windows the call can
// reach: such a call is checked by nobody at build, and a missing one only prints "No such
// method" while the window does nothing. A new call by name must be added to the table below,
// with the classes it reaches.
#include <core/frmBusca_Cadastros.h>
#include <purchases/frmCompras_V2_Lancar.h>
#include <registers/people/frmClientesBD_v2.h>
#include <registers/products/frmMercadorias_V2.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// The methods called by name, each with the classes that must answer it.
const QMap<QString, QList<const QMetaObject*>>& chamadasConhecidas()
{
    static const QMap<QString, QList<const QMetaObject*>> m = {
        // The quick menu's host window after a register opened from it (core/ger_uteis_menu.cpp):
        // the windows that keep look-up lists a register changes.
        {QStringLiteral("atualizaListas()"),
         {&TfrmBusca_Cadastros::staticMetaObject, &TfrmCompras_V2_Lancar::staticMetaObject,
          &TFrmClientesBD_v2::staticMetaObject, &TFrmMercadorias_V2::staticMetaObject}},
    };
    return m;
}

// The names called by name in the program's sources (the tests left out), as "name()".
QMap<QString, QStringList> chamadasNasFontes(const QString& raiz)
{
    static const QRegularExpression padroes[] = {
        QRegularExpression(QStringLiteral(R"re(invokeMethod\s*\([^;"]*?,\s*"(\w+)")re")),
        QRegularExpression(QStringLiteral(R"re(\b(?:SLOT|SIGNAL)\s*\(\s*(\w+)\s*\()re")),
        QRegularExpression(QStringLiteral(R"re(indexOf(?:Method|Slot|Signal)\s*\(\s*"(\w+)\s*\()re")),
    };
    QMap<QString, QStringList> achadas;
    for (const QString& pasta : QDir(raiz).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pasta == QLatin1String("tests") || pasta == QLatin1String("build") || pasta.startsWith(QLatin1Char('.'))) continue;
        QDirIterator it(QDir(raiz).filePath(pasta), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString texto = QString::fromUtf8(f.readAll());
            for (const QRegularExpression& p : padroes)
                for (auto m = p.globalMatch(texto); m.hasNext();)
                    achadas[m.next().captured(1) + QStringLiteral("()")] << QDir(raiz).relativeFilePath(f.fileName());
        }
    }
    return achadas;
}

TEST(ChamadasPorNome, EveryMethodCalledByNameExistsOnTheClassesItReaches)
{
    // The build names the source folder in a file beside the test programs.
    QFile nome(QCoreApplication::applicationDirPath() + QStringLiteral("/pasta_fontes.txt"));
    ASSERT_TRUE(nome.open(QIODevice::ReadOnly)) << nome.fileName().toStdString();
    const QString raiz = QString::fromUtf8(nome.readAll()).trimmed();
    ASSERT_TRUE(QFile::exists(QDir(raiz).filePath(QStringLiteral("core/ger_uteis_menu.cpp")))) << raiz.toStdString();
    const QMap<QString, QStringList> achadas = chamadasNasFontes(raiz);
    // The scan sees the call it exists for.
    EXPECT_TRUE(achadas.contains(QStringLiteral("atualizaListas()")));
    for (auto it = achadas.cbegin(); it != achadas.cend(); ++it)
        EXPECT_TRUE(chamadasConhecidas().contains(it.key()))
            << it.key().toStdString() << " is called by name in " << it.value().join(QStringLiteral(", ")).toStdString()
            << ": add it to the table with the classes it reaches";
    for (auto it = chamadasConhecidas().cbegin(); it != chamadasConhecidas().cend(); ++it) {
        const QByteArray assinatura = QMetaObject::normalizedSignature(it.key().toLatin1().constData());
        for (const QMetaObject* classe : it.value())
            EXPECT_GE(classe->indexOfMethod(assinatura.constData()), 0) << classe->className() << "::" << assinatura.constData();
    }
}

} // namespace
