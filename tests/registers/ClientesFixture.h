#pragma once
// The customer registers on the test's databases: the customer and vehicles modules, the
// program folder's sample IBGE city list behind the city check, and one customer group.
#include "tests/registers/RegistrosFixture.h"

#include <core/negocio/TabelasIbge.h>
#include <data/dtmClientes.h>
#include <data/dtmVeiculos.h>

namespace vk::test {

template <class Janela>
class ClientesFixture : public RegistrosFixture<Janela> {
protected:
    using Base = RegistrosFixture<Janela>;
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->receber->dtmConectBanco(true);
        this->nfe->dtmConectBanco(true);
        clientes = std::make_unique<TdtmClientes>();
        veiculos = std::make_unique<TdtmVeiculos>();
        ibge = std::make_unique<TabelasIbge>();
        instalaBuscaCidadeIbge(*ibge);
        this->rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
        ASSERT_TRUE(this->receber->dtmReceberCommit());
        clientes->dtmClientesOpen({QStringLiteral("CatClientes"), QStringLiteral("Clientes")});
        veiculos->dtmVeiculosOpen({QStringLiteral("VeiculosIB")});
    }
    void TearDown() override
    {
        this->form.reset();
        BuscaCidade_IBGE = nullptr;
        ibge.reset();
        veiculos.reset();
        clientes.reset();
        Base::TearDown();
    }
    // A stored customer of the receivables database, committed, and its copy in the main one.
    void cliente(int codigo, const QString& nome, const QString& tipo = QStringLiteral("F"), const QString& cpf = QString(),
                 const QString& cnpj = QString())
    {
        this->rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, CNPJ, CIDADE, UF, COD_PAIS, CATEGORIA, ATIVO, "
                                 "LIMITE) VALUES (:c, :n, :t, :cpf, :cnpj, 'CANOAS', 'RS', 1058, 1, 'A', 0)"),
                  {{"c", codigo}, {"n", nome}, {"t", tipo}, {"cpf", cpf}, {"cnpj", cnpj}});
        ASSERT_TRUE(this->receber->dtmReceberCommit());
        this->sql(QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (:c, :n)"), {{"c", codigo}, {"n", nome}});
        ASSERT_TRUE(this->aplicativo->dtmCommit());
    }

    std::unique_ptr<TdtmClientes> clientes;
    std::unique_ptr<TdtmVeiculos> veiculos;
    std::unique_ptr<TabelasIbge> ibge;
};

} // namespace vk::test
