// Every document text file the writer gives, read as the emitter reads it, is an NF-e 4.00 XML
// valid against the official schema and true to the cross-field rules.
#include "TextoNfeFixture.h"

#include "../support/EsquemaNfe.h"

#include <QDir>

using namespace vk::test::nfe;

namespace {

TEST(EsquemaNfe, ArquivosEscritosAMaoSaoValidos)
{
    ASSERT_TRUE(EsquemaNfe::instancia().carregado()) << EsquemaNfe::instancia().erroCarga().toStdString();
    const QDir pasta(QCoreApplication::applicationDirPath() + QStringLiteral("/golden_nfe"));
    const QStringList nomes = pasta.entryList({QStringLiteral("*.txt")});
    ASSERT_FALSE(nomes.isEmpty());
    for (const QString& nome : nomes) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray xml;
        const QString r = confereDocumento(f.readAll(), &xml);
        EXPECT_TRUE(r.isEmpty()) << nome.toStdString() << "\n" << r.toStdString() << "\n" << xml.toStdString();
    }
}

} // namespace
