#pragma once
// The running program's modules on the test's databases plus what the shell adds: the window
// library, a user table with an administrator and a clerk, and the rights of the logged-in user.
#include "tests/support/DbFixture.h"

#include <core/ger_uteis.h>
#include <platform/db/Query.h>
#include <shell/DireitosMenu.h>
#include <shell/Usuarios.h>
#include <tests/support/Fiacao.h>

namespace vk::test {

class ShellFixture : public DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        ger_uteis = uteis.get();
        usuarios = std::make_unique<Usuarios>(*gerencia);
        usuarios->inclui(QStringLiteral("admin"), QStringLiteral("chefe123"), kNivelAdministrador, true);
        usuarios->inclui(QStringLiteral("caixa"), QStringLiteral("caixa123"), 2, false);
    }
    void TearDown() override
    {
        direitosMenu = nullptr;
        direitos.reset();
        ger_uteis = nullptr;
        uteis.reset();
        usuarios.reset();
        DataModulesFixture::TearDown();
    }

    // Logs the level in as the program block does after the login.
    void entraComNivel(int nivel)
    {
        direitos = std::make_unique<DireitosMenu>();
        direitos->carrega(*gerencia, nivel, kSistemaRetaguarda);
        direitosMenu = direitos.get();
    }

    void concede(int nivel, const QStringList& itens)
    {
        ASSERT_TRUE(DireitosMenu::gravaItensDoNivel(*gerencia, nivel, kSistemaRetaguarda, itens));
    }

    int conta(vk::db::Database& db, const QString& sql)
    {
        vk::db::Query q(db);
        q.setSql(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<Usuarios> usuarios;
    std::unique_ptr<DireitosMenu> direitos;
};

} // namespace vk::test
