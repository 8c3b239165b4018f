#pragma once
// The running program's modules on the test's databases plus what the shell adds: the window
// library, a user table with an administrator and a clerk, and the rights of the logged-in user.
#include "tests/support/DbFixture.h"

#include <core/ger_uteis.h>
#include <platform/db/Query.h>
#include <shell/DireitosMenu.h>
#include <shell/MenuPrincipal.h>
#include <shell/Usuarios.h>
#include <tests/support/Fiacao.h>

#include <optional>

namespace vk::test {

// A menu item's action replaced while the object lives; then the program's own is put back (or
// none, where there was none). The actions belong to the process: a test run in one process with
// the others must leave every item with the action the program gave it.
class AcaoSubstituida {
public:
    AcaoSubstituida(QString nome, AcaoMenu acao) : m_nome(std::move(nome))
    {
        if (const AcaoMenu* antes = acaoMenu(m_nome)) m_anterior = *antes;
        RegistraAcaoMenu(m_nome, std::move(acao));
    }
    ~AcaoSubstituida()
    {
        if (m_anterior) RegistraAcaoMenu(m_nome, *m_anterior);
        else RemoveAcaoMenu(m_nome);
    }
    AcaoSubstituida(const AcaoSubstituida&) = delete;
    AcaoSubstituida& operator=(const AcaoSubstituida&) = delete;

private:
    QString m_nome;
    std::optional<AcaoMenu> m_anterior;
};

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
