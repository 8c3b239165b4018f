// The sale package of a service order: one header at the products' total and one item per
// product line, the order's package number; a quotation refused; an existing package or
// invoice asked about; a locked order refused.
#include "OrdemFixture.h"

#include <sales/invoices/rules/RegistroNota.h>
#include <service/rules/PacoteOrdem.h>

namespace {

using namespace vk::os;
using vk::Decimal;

class OrdemPacote : public vk::test::OrdemFixture {};

// Builds the package by calling GeraPacote directly after reading the question list, then compares
// the header, the items and the order row with values worked out by hand.
TEST_F(OrdemPacote, ThreeProductLinesAndTwoServices)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET APE_CUP = 'FILTRO ÓLEO', ICM_PROG = 'T1' WHERE COD_RED = 1"));
    // Two sellers, the inactive one with the lower code: the header below must carry 5, so a
    // choice by lowest code alone would give 4 and fail.
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (4, 'INATIVO', 'F')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (5, 'ATIVO', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Ordem o = novaOrdem(3, EmServico, {{1, "2", "15.00"}, {2, "1", "7.50"}, {1, "1", "15.00"}});
    o.produtos[0].complemento = QString::fromUtf8("AÇO");
    // The services come to 60 and must stay out of the package, both as items and in its total.
    o.servicos << LinhaServico{QStringLiteral("TROCA"), 40, QDate(2026, 12, 1), 0, 0, 0} << LinhaServico{QStringLiteral("LAVAGEM"), 20, QDate(2026, 12, 1), 0, 0, 0};
    ASSERT_TRUE(grava(o));
    EXPECT_EQ(perguntasPacote(contexto(), 3, false), QList<Veredicto>{Veredicto::pergunta(kGerarPacote)});
    const PacoteGerado p = GeraPacote(contexto(), *funcoes, 3);
    ASSERT_TRUE(p);
    EXPECT_GT(p.numero, 0);
    // The three amounts hold the products alone: 2 x 15.00 + 1 x 7.50 + 1 x 15.00 = 52.50, where
    // the services would have made it 112.50.
    const QStringList cab = linhas(QStringLiteral("SELECT NRO_PACOTE, COD_CLI, COD_VEN, VLR_PRO, SUB_TOT, VLR_PAG, TIP_VEN, FORMA_PAG, NOM_CLI, "
                                                  "NRO_OPE_LINK, DATA_PCTE FROM PACOTEVENDA"));
    EXPECT_EQ(cab, QStringList{QStringLiteral("%1|7|5|52.5|52.5|52.5|OS|Pacote|JOAO DA SILVA|3|01/12/2026").arg(p.numero)}) << cab.join(u';').toStdString();
    const QStringList itens =
        linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, APE_MER, QTD_VEN, VLR_UNI, SUB_TOT, COPLEMENTO, ALIQUOTA FROM ITENSPACOTE ORDER BY NRO_ITEM"));
    EXPECT_EQ(itens, (QStringList{"1|1|FILTRO OLEO|2|15|30|ACO|T1", "2|2||1|7.5|7.5||", "3|1|FILTRO OLEO|1|15|15||T1"})) << itens.join(u';').toStdString();
    // The order keeps the number of its package, the one the next question names.
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_PACOTE FROM ORDEM_SERVICO WHERE COD_ORD = 3")).toInt(), p.numero);
    // Asked again: the existing package named first.
    EXPECT_EQ(perguntasPacote(contexto(), 3, false),
              (QList<Veredicto>{Veredicto::pergunta(QString::fromUtf8("Pacote de venda já emitido com o nr. %1\nDeseja gerar novo pacote?").arg(p.numero)),
                                Veredicto::pergunta(kGerarPacote)}));
}

// Only the question list is read here. A refusal comes back alone, while questions add up with the
// general one last.
TEST_F(OrdemPacote, RefusedAndAsked)
{
    Ordem orc = novaOrdem(1, Orcamento, {{1, "1", "1.00"}});
    ASSERT_TRUE(grava(orc));
    Ordem pronta = novaOrdem(2, Pronta, {{1, "1", "1.00"}});
    ASSERT_TRUE(grava(pronta));
    EXPECT_TRUE(perguntasPacote(contexto(), 99, false).isEmpty()); // no order: nothing happens
    EXPECT_EQ(perguntasPacote(contexto(), 1, false), QList<Veredicto>{Veredicto::recusa(kPacoteOrcamento)});
    // An invoice made from the order.
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', 40, 7, 'ORDEM SERVICO', 2, 7)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The link row has the invoice as sender and order 2 as receiver, which is enough to put the
    // invoice question first.
    EXPECT_EQ(perguntasPacote(contexto(), 2, false),
              (QList<Veredicto>{Veredicto::pergunta(QString::fromUtf8("Ordem de servico com Nota fiscal já emitida. \nDeseja continuar ?")),
                                Veredicto::pergunta(kGerarPacote)}));
    // Another terminal edits it.
    auto outra = segundaEstacao();
    ASSERT_TRUE(vk::notas::bloqueiaOrdem(*outra, 2));
    // The lock replaces both questions that this same order gave just before.
    EXPECT_EQ(perguntasPacote(contexto(), 2, false), QList<Veredicto>{Veredicto::recusa(vk::notas::kOrdemEmUso)});
    // Asking stores nothing: no header exists after all these calls.
    EXPECT_EQ(conta(QStringLiteral("PACOTEVENDA")), 0);
}

} // namespace
