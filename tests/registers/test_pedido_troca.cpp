// Stock transfer orders between companies: the company stock rows moved both ways (made when
// missing), the delete that moves them back and removes only the order's own rows, the total
// rounded at every addition, the shared numbering and the companies checked.
#include "registers/products/EntradasEstoque.h"
#include "registers/products/PedidoTroca.h"
#include "registers/products/frmPedidosTroca.h"
#include "registers/products/frmPedidosTrocaDig.h"

#include "tests/core/FuncoesFixture.h"

#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmGerencia.h>

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace vk::test;
using namespace vk::literals;
using vk::estoque::LinhaTroca;
using vk::estoque::PedidoTroca;

namespace {

class PedidoTrocaTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (int c : {1, 2})
            vk::dados::executaSql(*gerencia, QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME) VALUES (:c, :n)"),
                                  {{QStringLiteral("c"), c}, {QStringLiteral("n"), QStringLiteral("LOJA %1").arg(c)}});
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, PRO_SERVICO) VALUES (4, 'PARAFUSO', 20, 'F')"));
        sql(QStringLiteral("INSERT INTO ESTOQUE_EMPRESA (COD_MER, COD_EMP, QTD_EST) VALUES (4, 1, 10)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    PedidoTroca pedido(int baixa, int recebe, QList<LinhaTroca> linhas)
    {
        PedidoTroca p;
        p.data = QDate(2026, 3, 5);
        p.empresaBaixa = baixa;
        p.empresaRecebe = recebe;
        p.empresaLogada = 1;
        p.linhas = linhas;
        return p;
    }
    int grava(PedidoTroca p)
    {
        Operacao op(contexto());
        const int n = vk::estoque::gravaPedidoTroca(op, *funcoes, p);
        EXPECT_TRUE(op.commit());
        return n;
    }
    void elimina(int n)
    {
        Operacao op(contexto());
        vk::estoque::eliminaPedidoTroca(op, *funcoes, n);
        EXPECT_TRUE(op.commit());
    }
    QString estoques()
    {
        return linhas(QStringLiteral("SELECT COD_EMP, QTD_EST FROM ESTOQUE_EMPRESA WHERE COD_MER = 4 ORDER BY COD_EMP")).join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(PedidoTrocaTest, ThreeUnitsMoveBetweenCompaniesAndTheDeleteMovesThemBack)
{
    const int n = grava(pedido(1, 2, {{4, QStringLiteral("PARAFUSO"), 3, 1.25_dec}}));
    EXPECT_EQ(estoques(), QStringLiteral("1|7 2|3")); // company 2 had no row: made with the quantity
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 4")).value<vk::Decimal>(), 20_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt(), 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_TROCA, OPERACAO, COD_MER_ENT, QTD_MER_ENT, QTD_MER_DEV, SUB_TOT_DEV FROM TROCAMERCADORIAS")),
              QStringList{QStringLiteral("1|TROCAS|1|2|3|3.75")});
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_TOTAL FROM PEDIDO_TROCA WHERE COD_PED_TROCA = 1")).value<vk::Decimal>(), 3.75_dec);

    // A loss row that shares the number (left by an older numbering) stays through the delete.
    sql(QStringLiteral("INSERT INTO TROCAMERCADORIAS (COD_TROCA, OPERACAO) VALUES (:n, 'PERDAS')"), {{QStringLiteral("n"), n}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    elimina(n);
    EXPECT_EQ(estoques(), QStringLiteral("1|10 2|0"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT OPERACAO FROM TROCAMERCADORIAS")), QStringList{QStringLiteral("PERDAS")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PEDIDO_TROCA")).toInt(), 0);
}

TEST_F(PedidoTrocaTest, AProductDeletedSinceIsMovedBackToo)
{
    const int n = grava(pedido(1, 2, {{4, QStringLiteral("PARAFUSO"), 3, 0}}));
    sql(QStringLiteral("DELETE FROM MERCADORIAS WHERE COD_RED = 4"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    elimina(n);
    EXPECT_EQ(estoques(), QStringLiteral("1|10 2|0"));
}

TEST_F(PedidoTrocaTest, TheSameCompanyOnBothSidesCancelsOutAndTheTotalIsRoundedAtEveryAddition)
{
    grava(pedido(1, 1, {{4, QStringLiteral("PARAFUSO"), 1, 0.004_dec}, {4, QStringLiteral("PARAFUSO"), 1, 0.004_dec},
                        {4, QStringLiteral("PARAFUSO"), 1, 0.004_dec}}));
    EXPECT_EQ(estoques(), QStringLiteral("1|10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_TOTAL FROM PEDIDO_TROCA")).value<vk::Decimal>(), 0_dec);
    EXPECT_EQ(vk::estoque::totalPedidoTroca({{4, {}, 1, 0.006_dec}, {4, {}, 1, 0.006_dec}}), 0.02_dec);
}

TEST_F(PedidoTrocaTest, TheNumberFollowsAnyEntryOfTheTableAndUnknownCompaniesAreRefused)
{
    sql(QStringLiteral("INSERT INTO TROCAMERCADORIAS (COD_TROCA, OPERACAO) VALUES (41, 'PERDAS')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(grava(pedido(1, 2, {})), 42);
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_TOTAL FROM PEDIDO_TROCA WHERE COD_PED_TROCA = 42")).value<vk::Decimal>(), 0_dec);

    struct Caso {
        PedidoTroca p;
        const char* erro;
    } casos[] = {{pedido(1, 2, {}), ""},
                 {pedido(0, 2, {}), "Empresa que baixa não informada..."},
                 {pedido(1, 0, {}), "Empresa que recebe não informada..."},
                 {pedido(1, 9, {}), "Empresa 9 não cadastrada..."},
                 {PedidoTroca{}, "Data não informada..."}};
    for (const Caso& c : casos)
        EXPECT_EQ(vk::estoque::validaPedidoTroca(*gerencia, c.p), QString::fromUtf8(c.erro));
    EXPECT_EQ(vk::estoque::nomeEmpresa(*gerencia, 2), QStringLiteral("LOJA 2"));
}

TEST_F(PedidoTrocaTest, TheListPrintsAnOrderOnlyWhenTheEntrySavedOne)
{
    QList<vk::estoque::ImpressaoTroca> impressas;
    vk::estoque::imprimeTrocaHook = [&](const vk::estoque::ImpressaoTroca& i) { impressas.append(i); };
    struct Volta {
        ~Volta() { vk::estoque::imprimeTrocaHook = nullptr; }
    } volta;
    TfrmPedidosTroca lista(contexto());
    lista.show();
    // Left with the exit button without a save: nothing saved, nothing printed.
    dialogs.inspect([](QDialog& d) { static_cast<TfrmPedidosTrocaDig&>(d).btnSairClick(); });
    lista.btnIncluirClick();
    EXPECT_TRUE(impressas.isEmpty());

    dialogs.inspect([&](QDialog& d) {
        auto& dig = static_cast<TfrmPedidosTrocaDig&>(d);
        dig.edtEmpresaBaixa->setText(QStringLiteral("1"));
        dig.edtEmpresaRecebe->setText(QStringLiteral("2"));
        dig.escolheProduto(4);
        dig.edtQuantidade->setText(QStringLiteral("3"));
        dig.edtValorCusto->setText(QStringLiteral("1,25"));
        ASSERT_TRUE(dig.postaLinha());
        dialogs.expect(QString::fromUtf8("Confirma operação?")).click(QStringLiteral("Confirma"));
        dig.btnSalvarClick();
    });
    lista.btnIncluirClick();
    ASSERT_EQ(impressas.size(), 1);
    EXPECT_EQ(impressas[0].legendas.value(QStringLiteral("lblNro")), QStringLiteral("Nro: 1"));
    EXPECT_EQ(impressas[0].legendas.value(QStringLiteral("lblEmpresaR")), QStringLiteral("Empresa Recebe: 2 LOJA 2"));
    EXPECT_EQ(impressas[0].legendas.value(QStringLiteral("lblTotalTroca")), QStringLiteral("Total: 3,75"));
    ASSERT_EQ(impressas[0].linhas.size(), 1);
    EXPECT_EQ(estoques(), QStringLiteral("1|7 2|3"));

    dialogs.expect(QStringLiteral("Eliminar pedido de troca?")).click(QStringLiteral("Confirma"));
    lista.btnEliminarClick();
    EXPECT_EQ(estoques(), QStringLiteral("1|10 2|0"));
}
