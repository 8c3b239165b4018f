// Toolbox product and register repairs: prices brought back from the price history, inactive
// products without movement removed, prices rounded, composite sheets re-costed, department
// jobs and customer names without accents; each rolls back and says so when it fails halfway.
#include "ToolboxFixture.h"

#include <schema/toolbox/ManutencaoProdutos.h>

#include <QSettings>

#include <cstring>
#include <functional>

// pxlib's header has no C++ linkage of its own.
extern "C" {
#include <paradox.h>
}

using namespace vk::toolbox;

namespace {

class ProdutosJobs : public vk::test::ToolboxFixture {
protected:
    double campo(const char* coluna, int cod)
    {
        return valor(QStringLiteral("SELECT %1 FROM MERCADORIAS WHERE COD_RED = :c").arg(QLatin1String(coluna)), {{"c", cod}})
            .toDouble();
    }
    void preco(int cod, double vlr)
    {
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = :v WHERE COD_RED = :c"), {{"c", cod}, {"v", vlr}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void historico(int cod, const QDate& data, double velho, double novo)
    {
        sql(QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, DATA_ALT, VLR_VELHO, VLR_NOVO) VALUES (:c, :d, :v, :n)"),
            {{"c", cod}, {"d", data}, {"v", velho}, {"n", novo}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void sim(const QString& pergunta) { dialogs.expect(pergunta).click(QStringLiteral("Sim")); }
    void concluido(const QString& texto) { dialogs.expect(texto).click(QStringLiteral("OK")); }
    bool existe(int cod) { return conta(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", cod}}) == 1; }
    void composto(int comp, int comp2, double qtd)
    {
        sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP) VALUES (:a, :b, :q)"),
            {{"a", comp}, {"b", comp2}, {"q", qtd}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void cliente(int cod, const QString& nome)
    {
        receber->dtmConectBanco(true);
        vk::db::Query q(receber->mainDb);
        q.setSql(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (:c, :n)"));
        q.setParam(QStringLiteral("c"), cod);
        q.setParam(QStringLiteral("n"), nome);
        q.ExecSQL();
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
};

TEST_F(ProdutosJobs, ZeroPricesComeBackFromTheNewestPriceHistoryRow)
{
    produto(1, 0);
    produto(2, 0);
    produto(3, 0);
    preco(1, 0);
    preco(2, 0);
    preco(3, 9);
    historico(1, QDate(2024, 1, 1), 3, 5);
    historico(1, QDate(2024, 2, 1), 7, 0); // newest: its new price is 0, so its old one counts
    historico(3, QDate(2024, 2, 1), 1, 2);
    dialogs.expect(QStringLiteral("ATENÇÃO ! ...")).expect(QStringLiteral("Processo Concluido")).click(QStringLiteral("OK"));
    ASSERT_TRUE(ReverterValorVenda());
    EXPECT_DOUBLE_EQ(campo("VLR_VEN", 1), 7);
    EXPECT_DOUBLE_EQ(campo("VLR_VEN", 2), 0); // no history: stays at 0
    EXPECT_DOUBLE_EQ(campo("VLR_VEN", 3), 9);
}

TEST_F(ProdutosJobs, OnlyInactiveProductsWithoutAnyMovementAreDeleted)
{
    for (int c : {1, 2, 3, 4}) produto(c, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'F' WHERE COD_RED IN (1, 2, 4)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'T' WHERE COD_RED = 3"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_MER) VALUES (2)"));   // named by a service order only
    sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER) VALUES (4)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    sim(QStringLiteral("Deseja elimianr os produtos inativos sem movimento de compra ou venda ?"));
    concluido(QStringLiteral("Processo Concluido"));
    ASSERT_TRUE(EliminarInativosSemMovimento());
    EXPECT_FALSE(existe(1));
    EXPECT_TRUE(existe(2));
    EXPECT_TRUE(existe(3));
    EXPECT_TRUE(existe(4));
}

TEST_F(ProdutosJobs, PricesRoundedToTwoDecimalsOnlyWhenConfiguredSo)
{
    produto(1, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 1.375, VLR_VEN_2 = 2.344, VLR_VEN_3 = NULL, VLR_PROMO = 3.5 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("edtMerDecVenda"), QStringLiteral("3"));
    sim(QStringLiteral("Aplicar o round de 2 casas decimais nos valores de venda ?"));
    concluido(QStringLiteral("não está configurado para 2 decimais."));
    EXPECT_FALSE(ArredondaValoresVenda());
    EXPECT_DOUBLE_EQ(campo("VLR_VEN", 1), 1.375);

    ajuste(QStringLiteral("edtMerDecVenda"), QStringLiteral("2"));
    sim(QStringLiteral("Aplicar o round de 2 casas decimais nos valores de venda ?"));
    concluido(QStringLiteral("Ok Ajuste de 2 decimais"));
    ASSERT_TRUE(ArredondaValoresVenda());
    EXPECT_DOUBLE_EQ(campo("VLR_VEN", 1), 1.38); // an exact 5 after an odd digit goes up
    EXPECT_DOUBLE_EQ(campo("VLR_VEN_2", 1), 2.34);
    EXPECT_TRUE(valor(QStringLiteral("SELECT VLR_VEN_3 FROM MERCADORIAS WHERE COD_RED = 1")).isNull());
    EXPECT_DOUBLE_EQ(campo("VLR_PROMO", 1), 3.5);
}

TEST_F(ProdutosJobs, CompositeSheetsTakeTheirComponentsCosts)
{
    for (int c : {1, 2, 100, 200}) produto(c, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_CUS = 2.5 WHERE COD_RED = 1"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_CUS = 1.333 WHERE COD_RED = 2"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_COM = 55 WHERE COD_RED IN (100, 200)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    composto(100, 1, 2);
    composto(100, 2, 3);
    composto(200, 999, 1); // its only component is gone
    sim(QStringLiteral("Fazer Ajuste de Valores ?"));
    concluido(QStringLiteral("ok ajuste"));
    ASSERT_TRUE(AjustaProdutosCompostos());
    EXPECT_DOUBLE_EQ(campo("VLR_COM", 100), 9); // 5.00 + 4.00
    EXPECT_DOUBLE_EQ(campo("VLR_COM", 200), 0);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_TOTAL FROM PRODUTOCOMPOSTO WHERE COD_COMP = 100 AND COD_RED = 2")).toDouble(), 4);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_VENDA FROM PRODUTOCOMPOSTO WHERE COD_COMP = 100 AND COD_RED = 1")).toDouble(), 2.5);
}

TEST_F(ProdutosJobs, DepartmentProductsTakeTheChosenTaxCodesAndARetiredDepartmentLetsThemGo)
{
    for (int c : {1, 2, 3}) produto(c, 0);
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (5, 'BEBIDAS')"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = 5 WHERE COD_RED IN (1, 2)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = 6, ICM_PROG = '01' WHERE COD_RED = 3"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    sim(QStringLiteral("Ajustar mercadorais do departamento BEBIDAS"));
    ASSERT_TRUE(AjustaDepartamento(5, QStringLiteral("BEBIDAS"), QStringLiteral("03"), 7, 8));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE ICM_PROG = '03' AND COD_TRI_PC = 7 AND COD_TRI_ICM = 8")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT ICM_PROG FROM MERCADORIAS WHERE COD_RED = 3")).toString(), QStringLiteral("01"));

    sim(QStringLiteral("Deixar inativo o departamento BEBIDAS"));
    ASSERT_TRUE(DeixaInativoDepartamento(5, QStringLiteral("BEBIDAS")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE DEP_MER = 0")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DEPARTAMENTOS")), 0);
}

TEST_F(ProdutosJobs, CustomerNamesLoseTheirAccents)
{
    cliente(1, QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    cliente(2, QStringLiteral("MARIA"));
    sim(QStringLiteral("Tira acento do nome dos clientes ?"));
    ASSERT_TRUE(TiraAcentoClientes());
    EXPECT_EQ(valorReceber(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 1")).toString(), QStringLiteral("JOSE DA CONCEICAO"));
    EXPECT_EQ(valorReceber(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 2")).toString(), QStringLiteral("MARIA"));
}

// A failure halfway: another workstation holds a row the job must write after it has written
// others. Nothing stays, no closing message is shown, and the failure is.
TEST_F(ProdutosJobs, FailureHalfwayRollsBackAndSaysSo)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::function<void()> trava;
        std::function<void()> perguntas;
        std::function<bool()> tarefa;
        std::function<void()> confere;
    };
    auto travaProduto2 = [this] { trava(aplicativoPath, QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'X' WHERE COD_RED = 2")); };
    const Caso casos[] = {
        {"reverter preco",
         [this] { produto(1, 0); produto(2, 0); preco(1, 0); preco(2, 0); historico(1, QDate(2024, 1, 1), 1, 4); historico(2, QDate(2024, 1, 1), 1, 4); },
         travaProduto2, [] {}, [] { return ReverterValorVenda(); },
         [this] { EXPECT_DOUBLE_EQ(campo("VLR_VEN", 1), 0); }},
        {"inativos",
         [this] { produto(1, 0); produto(2, 0); sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'F'")); ASSERT_TRUE(aplicativo->dtmCommit()); },
         travaProduto2, [this] { sim(QStringLiteral("inativos sem movimento")); }, [] { return EliminarInativosSemMovimento(); },
         [this] { EXPECT_TRUE(existe(1)); }},
        {"compostos",
         [this] { produto(1, 0); produto(2, 0); produto(3, 0); composto(1, 3, 1); composto(2, 3, 1); },
         travaProduto2, [this] { sim(QStringLiteral("Fazer Ajuste de Valores ?")); }, [] { return AjustaProdutosCompostos(); },
         [this] { EXPECT_TRUE(valor(QStringLiteral("SELECT VLR_TOTAL FROM PRODUTOCOMPOSTO WHERE COD_COMP = 1")).isNull()); }},
        {"departamento inativo",
         [this] { produto(1, 0); sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (5, 'D')")); sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = 5")); ASSERT_TRUE(aplicativo->dtmCommit()); },
         [this] { trava(aplicativoPath, QStringLiteral("UPDATE DEPARTAMENTOS SET NOM_DEP = 'X' WHERE COD_DEP = 5")); },
         [this] { sim(QStringLiteral("Deixar inativo o departamento D")); }, [] { return DeixaInativoDepartamento(5, QStringLiteral("D")); },
         [this] { EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE DEP_MER = 5")), 1); }},
        {"acentos",
         [this] { cliente(1, QStringLiteral("JOSÉ")); cliente(2, QStringLiteral("ANDRÉ")); },
         [this] { trava(receberPath, QStringLiteral("UPDATE CLIENTES SET FONE1 = '1' WHERE CODIGO = 2")); },
         [this] { sim(QStringLiteral("Tira acento")); }, [] { return TiraAcentoClientes(); },
         [this] { EXPECT_EQ(valorReceber(QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = 1")).toString(), QStringLiteral("JOSÉ")); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM MERCADORIAS"));
        sql(QStringLiteral("DELETE FROM LOGPRECOS"));
        sql(QStringLiteral("DELETE FROM PRODUTOCOMPOSTO"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        c.prepara();
        c.trava();
        c.perguntas();
        dialogs.expect(QStringLiteral("Processo não Concluído...")).click(QStringLiteral("OK"));
        EXPECT_FALSE(c.tarefa());
        m_outra.reset();
        c.confere();
    }
}

struct VeiculoAntigo {
    int cod, cli;
    const char* desc;
    const char* placa;
    const char* uf;
};

// Writes a "Veiculos.db" as the older version kept it.
void criaVeiculosDb(const QString& arquivo, std::initializer_list<VeiculoAntigo> linhas)
{
    PX_boot();
    pxdoc_t* doc = PX_new();
    pxfield_t* campos = static_cast<pxfield_t*>(doc->malloc(doc, 5 * sizeof(pxfield_t), "campos"));
    auto campo = [&](int i, const char* nome, char tipo, int tam) {
        campos[i].px_fname = static_cast<char*>(doc->malloc(doc, strlen(nome) + 1, "nome"));
        strcpy(campos[i].px_fname, nome);
        campos[i].px_ftype = tipo;
        campos[i].px_flen = tam;
        campos[i].px_fdc = 0;
    };
    campo(0, "Cod_Vei", pxfAutoInc, 4);
    campo(1, "Cod_Cli", pxfLong, 4);
    campo(2, "Desc_Vei", pxfAlpha, 30);
    campo(3, "Placa_Vei", pxfAlpha, 10);
    campo(4, "Uf_Vei", pxfAlpha, 2);
    ASSERT_GE(PX_create_file(doc, campos, 5, QFile::encodeName(arquivo).constData(), pxfFileTypNonIndexDB), 0);
    PX_set_parameter(doc, "codepage", "1252");
    for (const VeiculoAntigo& v : linhas) {
        std::vector<char> reg(50, 0);
        PX_put_data_long(doc, reg.data(), 4, v.cod);
        PX_put_data_long(doc, reg.data() + 4, 4, v.cli);
        PX_put_data_alpha(doc, reg.data() + 8, 30, const_cast<char*>(v.desc));
        PX_put_data_alpha(doc, reg.data() + 38, 10, const_cast<char*>(v.placa));
        PX_put_data_alpha(doc, reg.data() + 48, 2, const_cast<char*>(v.uf));
        ASSERT_GE(PX_put_record(doc, reg.data()), 0);
    }
    PX_close(doc);
    PX_delete(doc);
}

TEST(PlacaVeiculo, FirstThreeCharactersAndTheFirstFourDigits)
{
    EXPECT_EQ(placaVeiculo(QStringLiteral("ABC-1234")), QStringLiteral("ABC1234"));
    EXPECT_EQ(placaVeiculo(QStringLiteral("abc1d23")), QStringLiteral("abc123"));
    EXPECT_EQ(placaVeiculo(QString()), QString());
}

TEST_F(ProdutosJobs, OlderVehiclesTableUpdatesOrAddsCustomerVehicles)
{
    // Without the alias the job stops and says so.
    sim(QStringLiteral("Fazer Upgrade de veiculos de clientes para BD ?"));
    dialogs.expect(QStringLiteral("Processo não Concluído...")).expect(QStringLiteral("Modulos")).click(QStringLiteral("OK"));
    EXPECT_FALSE(VeiculosParadox());

    const QString pasta = QDir(folder()).filePath(QStringLiteral("Modulos"));
    QDir().mkpath(pasta);
    criaVeiculosDb(QDir(pasta).filePath(QStringLiteral("Veiculos.db")),
                   {{1, 10, "GOL 1.0", "ABC-1234", "SP"}, {2, 11, "UNO", "abc1d23", "MG"}});
    {
        QSettings conf(QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("vorlen.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("paradox/Modulos"), pasta);
    }
    sql(QStringLiteral("INSERT INTO VEICULOS_CLI (COD_VEI, COD_CLI, DESC_VEI, PLACA_VEI) VALUES (1, 99, 'VELHO', 'XXX0000')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    sim(QStringLiteral("Fazer Upgrade de veiculos de clientes para BD ?"));
    dialogs.expect(QStringLiteral("OK")).click(QStringLiteral("OK"));
    ASSERT_TRUE(VeiculosParadox());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM VEICULOS_CLI")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_CLI || '|' || DESC_VEI || '|' || PLACA_VEI || '|' || UF_VEI FROM VEICULOS_CLI WHERE COD_VEI = 1")).toString(),
              QStringLiteral("10|GOL 1.0|ABC1234|SP"));
    EXPECT_EQ(valor(QStringLiteral("SELECT PLACA_VEI FROM VEICULOS_CLI WHERE COD_VEI = 2")).toString(), QStringLiteral("abc123"));
}

} // namespace
