// The customer data module: fetching a customer, e-mail addresses, tables by keyword, the copy
// of a customer row and the municipality code filled before a customer is posted.
#include <tests/support/BusinessFixture.h>
#include <tests/support/DadosDoTeste.h>

#include <data/dtmClientes.h>

namespace {

class ClientesTest : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        clientes = std::make_unique<TdtmClientes>();
    }
    void TearDown() override
    {
        BuscaCidade_IBGE = nullptr;
        clientes.reset();
        BusinessFixture::TearDown();
    }
    void cliente(int codigo, const QString& ativo, const QString& email = {}, const QString& email2 = {})
    {
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, EMAIL, EMAIL2) VALUES (:c, :n, :a, :e, :e2)"),
            {{"c", codigo}, {"n", QStringLiteral("Cliente %1").arg(codigo)}, {"a", ativo}, {"e", email}, {"e2", email2}});
    }
    std::unique_ptr<TdtmClientes> clientes;
};

TEST_F(ClientesTest, SelectClienteFindsAnyStatusWithTAndOnlyThatStatusOtherwise)
{
    cliente(57, QStringLiteral("I"));
    cliente(58, QStringLiteral("A"));
    EXPECT_TRUE(clientes->SelectCliente(57, QStringLiteral("T")));
    EXPECT_EQ(clientes->qryCliente->FieldByName("NOME").AsString(), QStringLiteral("Cliente 57"));
    EXPECT_FALSE(clientes->SelectCliente(57, QStringLiteral("A")));
    EXPECT_TRUE(clientes->SelectCliente(58, QStringLiteral("A")));

    EXPECT_FALSE(clientes->SelectCliente(999, QStringLiteral("T")));
    EXPECT_TRUE(clientes->qryCliente->Active());
    EXPECT_TRUE(clientes->qryCliente->IsEmpty());
}

TEST_F(ClientesTest, EmailOfAnActiveCustomerJoinsBothAddresses)
{
    struct Caso {
        int codigo;
        const char* ativo;
        const char* email;
        const char* email2;
        const char* esperado;
    } casos[] = {
        {1, "A", "", "b@x.com", "b@x.com"},
        {2, "A", "a@x.com", "b@x.com", "a@x.com;b@x.com"},
        {3, "A", "a@x.com", "", "a@x.com"},
        {4, "I", "a@x.com", "b@x.com", ""},
    };
    for (const Caso& c : casos)
        cliente(c.codigo, QLatin1String(c.ativo), QLatin1String(c.email), QLatin1String(c.email2));
    for (const Caso& c : casos) {
        QString email = QStringLiteral("lixo");
        clientes->BuscaEmailCliente(c.codigo, email);
        EXPECT_EQ(email, QLatin1String(c.esperado)) << c.codigo;
    }
    QString email = QStringLiteral("lixo");
    clientes->BuscaEmailCliente(404, email);
    EXPECT_TRUE(email.isEmpty());
}

TEST_F(ClientesTest, OpeningByKeywordRegistersTheTablesAndClosingByIdClosesThem)
{
    cliente(1, QStringLiteral("A"));
    const QString id = gerencia->ControlFileActive(QStringLiteral("add_id"), {}, {});
    clientes->dtmClientesOpen({QStringLiteral("Clientes"), QStringLiteral("BuscaCli")});
    EXPECT_TRUE(clientes->tblClientesIB->Active());
    EXPECT_FALSE(clientes->tblCatClientesIB->Active());
    ASSERT_TRUE(clientes->qryBuscaCli->Active());
    EXPECT_EQ(clientes->qryBuscaCli->FieldCount(), 30);
    EXPECT_EQ(clientes->qryBuscaCli->lines().size(), TdtmClientes::kLinhasBusca);

    QStringList registrados;
    vk::db::MemTable& reg = gerencia->tblControlFile;
    for (reg.First(); !reg.Eof(); reg.Next()) {
        EXPECT_EQ(reg.FieldByName("form").AsString(), QStringLiteral("dtmClientesOpen"));
        registrados << reg.FieldByName("file").AsString();
    }
    EXPECT_EQ(registrados, (QStringList{QStringLiteral("ClientesIb"), QStringLiteral("BuscaCli")}));

    clientes->dtmClientesclose_Control(id);
    EXPECT_FALSE(clientes->tblClientesIB->Active());
    EXPECT_FALSE(clientes->qryBuscaCli->Active());
    EXPECT_TRUE(reg.IsEmpty());

    clientes->dtmClientesOpen({QStringLiteral("CatClientes")});
    EXPECT_TRUE(clientes->tblCatClientesIB->Active());
    clientes->dtmClientesclose({QStringLiteral("CatClientesIB")});
    EXPECT_FALSE(clientes->tblCatClientesIB->Active());
}

TEST_F(ClientesTest, PostingACustomerFillsTheMunicipalityCode)
{
    clientes->dtmClientesOpen({QStringLiteral("ClientesIb")});
    vk::db::Table& t = *clientes->tblClientesIB;
    // No city list: the city is not found and 0 is stored.
    t.Append();
    t.FieldByName("CODIGO").setValue(1);
    t.FieldByName("CIDADE").setValue(QStringLiteral("LUGAR NENHUM"));
    t.Post();
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_IBGE FROM CLIENTES WHERE CODIGO = 1")).toInt(), 0);

    QStringList pedidos;
    BuscaCidade_IBGE = [&](const QString& cidade, const QString& uf, const QString& cep) {
        pedidos << cidade + "|" + uf + "|" + cep;
        return cidade == QLatin1String("PORTO ALEGRE") ? QStringLiteral("43-14902") : QStringLiteral("0");
    };
    t.Append();
    t.FieldByName("CODIGO").setValue(2);
    t.FieldByName("CIDADE").setValue(QStringLiteral("PORTO ALEGRE"));
    t.FieldByName("UF").setValue(QStringLiteral("RS"));
    t.FieldByName("CEP").setValue(QStringLiteral("90.000-000"));
    t.Post();
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_IBGE FROM CLIENTES WHERE CODIGO = 2")).toInt(), 4314902);
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("PORTO ALEGRE|RS|90.000-000")});

    ASSERT_TRUE(t.Locate(QStringLiteral("CODIGO"), {2}));
    t.Edit();
    t.FieldByName("CIDADE").setValue(QStringLiteral("OUTRA"));
    t.Post();
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_IBGE FROM CLIENTES WHERE CODIGO = 2")).toInt(), 0);
}

TEST_F(ClientesTest, SyncUpdatesAnExistingCustomerAndInsertsANewOne)
{
    cliente(7, QStringLiteral("A"));
    vk::test::DadosDoTeste dados{receber.get()};
    clientes->SincClientes(7, {QStringLiteral("NOME"), QStringLiteral("NOVO, NOME")});
    clientes->SincClientes(8, {QStringLiteral("CODIGO"), QStringLiteral("8"), QStringLiteral("NOME"), QStringLiteral("O'TRO")});
    EXPECT_EQ(rec(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 7")).toString(), QStringLiteral("NOVO. NOME"));
    EXPECT_EQ(rec(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 8")).toString(), QStringLiteral("O TRO"));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 2);
}

TEST_F(ClientesTest, ActiveFilterShowsOnlyActiveCustomers)
{
    cliente(1, QStringLiteral("A"));
    cliente(2, QStringLiteral("I"));
    clientes->dtmClientesOpen({QStringLiteral("ClientesIb")});
    clientes->Ativa_filtro_cliente(true);
    EXPECT_EQ(clientes->tblClientesIB->RecordCount(), 1);
    clientes->Ativa_filtro_cliente(false);
    EXPECT_EQ(clientes->tblClientesIB->RecordCount(), 2);
}

} // namespace
