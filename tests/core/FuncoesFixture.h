#pragma once
// The business library on the test's databases, with the user-interface library for its
// messages, and a second workstation whose library works through its own connections.
#include <tests/support/BusinessFixture.h>

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <platform/db/Query.h>
#include <tests/support/Fiacao.h>

namespace vk::test {

class FuncoesFixture : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        antesDaBiblioteca();
        criaBiblioteca();
    }
    void TearDown() override
    {
        fechaBiblioteca();
        BusinessFixture::TearDown();
    }
    // The library's queries live on the main module's connection: it closes first and opens last.
    void fechaModulos() override
    {
        fechaBiblioteca();
        BusinessFixture::fechaModulos();
    }
    void reabreModulos() override
    {
        BusinessFixture::reabreModulos();
        criaBiblioteca();
    }
    void criaBiblioteca()
    {
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        ger_uteis = uteis.get();
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
    }
    void fechaBiblioteca()
    {
        estacao2.reset();
        aplicativo2.reset();
        funcoes.reset();
        frmFuncoesAplicativo = nullptr;
        ger_uteis = nullptr;
        uteis.reset();
    }
    // Settings read once when the library is created go here.
    virtual void antesDaBiblioteca() {}

    // The second workstation: its main data module and its library.
    void criaEstacao2()
    {
        aplicativo2 = segundaEstacao();
        Contexto c = contexto();
        c.aplicativo = aplicativo2.get();
        estacao2 = std::make_unique<TfrmFuncoesAplicativo>(c);
    }
    // Runs code as the second workstation.
    template <typename F>
    auto naEstacao2(F f)
    {
        struct Volta {
            TdtmAplicativo* a;
            ~Volta() { dtmAplicativo = a; }
        } volta{dtmAplicativo};
        dtmAplicativo = aplicativo2.get();
        return f(*estacao2);
    }
    QVariant valor2(const QString& query, const QVariantMap& params = {})
    {
        vk::db::Query q(aplicativo2->mainDb);
        q.setSql(query);
        q.setParams(params);
        q.Open();
        return q.Eof() ? QVariant() : q.value(0);
    }

    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
    std::unique_ptr<TdtmAplicativo> aplicativo2;
    std::unique_ptr<TfrmFuncoesAplicativo> estacao2;
};

} // namespace vk::test
