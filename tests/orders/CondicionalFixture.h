/*
 * Seeds the sales and receivables databases and builds documents step by step: a line comes from
 * item(), documento() wraps lines into a document with totals and payment, and grava() saves it
 * and answers its package number. A test may change the document between those steps to set up its
 * case. The other helpers read back stock and receivables rows, so the outcome can be compared
 * with what was saved. They depend on the connections and the library that SetUp prepares, so a
 * derived fixture must run this SetUp before it adds rows of its own.
 */
#pragma once
// Goods on approval on the test's databases: two salespeople, two products of 100.00 (levels
// 100, 80, 70) with 50 in stock, the receivables database connected and an open cash desk.
#include <tests/core/FuncoesFixture.h>

#include <base/frmfuncvkq.h>
#include <sales/orders/Condicional.h>

namespace vk::test {

using namespace vk::literals;

class CondicionalFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the seeding would go on over a fixture that is not ready.
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA', 2)"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (2, 'BETO', 5)"));
        // The code is bound to both COD_RED and COD_BAR, so products 1 and 2 are also found by the
        // bar codes 1 and 2.
        for (int c : {1, 2})
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, VLR_VEN_2, VLR_VEN_3, PRO_ATIVO, UNI_MER, "
                               "ICM_PROG, QTD_EST, TEM_GRADE) VALUES (:c, :c, 'CAMISA', 'CAMISA', 100, 80, 70, 'T', 'UN', '01', 50, 'F')"),
                {{"c", c}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, "
                           "VLR_FEC, VEN_VIS, VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, "
                           "VEN_OUT, VLR_PAG, EST_PAG, VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (1, 'A', CURRENT_DATE, "
                           "CURRENT_DATE, '08:00', 'ANA', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The subtotal is rounded to two places here, and the unit price is whatever the test gives:
    // it need not match the 100 stored for the product.
    static vk::pacote::Item item(int produto, vk::Decimal qtd, vk::Decimal uni)
    {
        vk::pacote::Item i;
        i.produto = produto;
        i.apelido = QStringLiteral("CAMISA");
        i.quantidade = qtd;
        i.unitario = uni;
        i.subtotal = ArredondaCasas(2, qtd * uni);
        i.tabela = 1;
        return i;
    }
    // Totals are summed once, from the items as they are passed: 4 x 10 and 2 x 5 give 50 for
    // products, subtotal and amount paid. A test that changes an item's amounts afterwards must
    // bring these totals into line itself.
    vk::condicional::Documento documento(bool devolucao, QList<vk::pacote::Item> itens, int cliente = 7, int vendedor = 1)
    {
        vk::condicional::Documento d;
        d.devolucao = devolucao;
        d.registraCliente = false;
        d.cabecalho.cliente = cliente;
        d.cabecalho.vendedor = vendedor;
        d.cabecalho.nome = QStringLiteral("MARIA SOUZA");
        d.cabecalho.data = QDate::currentDate();
        for (auto& i : itens) d.cabecalho.produtos += i.subtotal;
        d.cabecalho.subtotal = d.cabecalho.pago = d.cabecalho.produtos;
        d.itens = itens;
        d.pagamentos = {{1, d.cabecalho.subtotal, QStringLiteral("N")}};
        return d;
    }
    // Uses EXPECT because ASSERT cannot return from a function that has a value; a refused save is
    // reported with its reason and the test goes on with whatever number n holds, 0 at the start.
    int grava(const vk::condicional::Documento& d)
    {
        int n = 0;
        const vk::Gravacao g = vk::condicional::grava(contexto(), *funcoes, d, &n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        return n;
    }
    QString estoque(int produto) { return valor(QStringLiteral("SELECT CAST(QTD_EST AS INTEGER) FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", produto}}).toString(); }
    QStringList recLinhas(const QString& q) { return linhasEm(*receber, q); }
    // Commits on the receivables connection, which is separate from the one that dtmCommit of
    // aplicativo ends.
    void recSql(const QString& q)
    {
        rec(q);
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
};


} // namespace vk::test
