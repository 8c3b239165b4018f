// The programs' answer to the embedded engine's ICU look-up: ICU names open in the folder of the
// ICU already loaded, everything else as asked, and the engine's Unicode work runs on it.
#include <tests/support/DbFixture.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/db/icu/IcuLookup.h>

#include <QFileInfo>

#include <dlfcn.h>

#include <string>

using vk::db::icu::libraryPath;

TEST(IcuLookup, BareIcuNamesGoToTheLoadedIcusFolderOthersAsAsked)
{
    const std::string icu = "/lib/x86_64-linux-gnu/libicuuc.so.72";
    const struct {
        const char* pedido;
        std::string carregado;
        std::string esperado;
    } casos[] = {
        {"libicuuc.so.72", icu, "/lib/x86_64-linux-gnu/libicuuc.so.72"},
        {"libicui18n.so.72", icu, "/lib/x86_64-linux-gnu/libicui18n.so.72"},
        {"libicuuc.so.4_19", icu, "/lib/x86_64-linux-gnu/libicuuc.so.4_19"},
        {"libicui18n.so.419", icu, "/lib/x86_64-linux-gnu/libicui18n.so.419"},
        {"libicuuc.so.72", "", ""},                                   // no ICU loaded: as asked
        {"libicuuc.so.72", "libicuuc.so.72", ""},                     // no folder known: as asked
        {"/opt/icu/libicuuc.so.72", icu, ""},                         // a path is opened as given
        {"libicudata.so.72", icu, ""},                                // not the engine's request
        {"libQt6Core.so.6", icu, ""},
        {"libicu", icu, ""},
        {"", icu, ""},
        {nullptr, icu, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(libraryPath(c.pedido, c.carregado), c.esperado) << (c.pedido ? c.pedido : "(null)") << " / " << c.carregado;
}

TEST(IcuLookup, TheProcessIcuLoadsAsBeforeAndAnAbsentVersionFailsWithItsError)
{
    const std::string icu = vk::db::icu::loadedIcuUc();
    ASSERT_FALSE(icu.empty()) << "Qt links ICU: it is loaded with the program";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(icu)));
    const std::string nome = icu.substr(icu.rfind('/') + 1);

    void* porNome = dlopen(nome.c_str(), RTLD_NOW | RTLD_GLOBAL);
    void* porCaminho = dlopen(icu.c_str(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(porNome, nullptr) << dlerror();
    EXPECT_EQ(porNome, porCaminho);
    dlclose(porNome);
    dlclose(porCaminho);

    dlerror();
    EXPECT_EQ(dlopen("libicuuc.so.4", RTLD_NOW), nullptr);
    const char* erro = dlerror();
    ASSERT_NE(erro, nullptr);
    EXPECT_NE(std::string(erro).find("libicuuc.so.4"), std::string::npos) << erro;

    // The programs that run with the answer hand it on to gbak.
    const std::string arquivo = vk::db::icu::activeLibraryFile();
    EXPECT_TRUE(QFileInfo(QString::fromStdString(arquivo)).isAbsolute()) << arquivo;
    EXPECT_EQ(QFileInfo(QString::fromStdString(arquivo)).fileName(), QStringLiteral("libvk_platform_db_icu.so"));
    // ... ahead of whatever the started program's preload list held.
    EXPECT_EQ(vk::db::icu::preloadList(""), arquivo);
    EXPECT_EQ(vk::db::icu::preloadList("/opt/x/libum.so"), arquivo + ":/opt/x/libum.so");

    // Any other library is searched for as before.
    void* c = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(c, nullptr);
    if (c) dlclose(c);
}

namespace {
class IcuMotorTest : public vk::test::DbFixture {};
} // namespace

TEST_F(IcuMotorTest, TheEnginesCaseMappingAndUnicodeCollationsWork)
{
    auto db = connect(database(vk::schema::DbKind::Aplicativo));
    vk::db::Query q(*db);
    q.setSql(QStringLiteral("SELECT UPPER(CAST(:s AS VARCHAR(30) CHARACTER SET UTF8)) AS U, "
                            "CASE WHEN CAST(:a AS VARCHAR(30) CHARACTER SET UTF8) COLLATE UNICODE_CI_AI = "
                            "CAST(:b AS VARCHAR(30) CHARACTER SET UTF8) THEN 1 ELSE 0 END AS IGUAL FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("s"), QStringLiteral("ação à vista"));
    q.setParam(QStringLiteral("a"), QStringLiteral("ACAO"));
    q.setParam(QStringLiteral("b"), QStringLiteral("ação"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("U")).AsString(), QStringLiteral("AÇÃO À VISTA"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("IGUAL")).AsInteger(), 1);
}
