// A service order billed by the invoices: its goods once on an NF-e, its services once on a
// service invoice, each that takes money marking it billed; the NF-e moves only the goods added to it (what the
// order took out stays out once), and its deletion gives back only those. A quotation and an
// order billed already are refused, and nothing of the refused invoice is kept.
#include "OrdemFixture.h"

#include <core/rules/NfePendente.h>
#include <service/rules/ExclusaoOrdem.h>
#include <sales/invoices/ExclusaoNota.h>
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/GravacaoServico.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <QTime>

namespace {

using namespace vk::os;
using namespace vk::notas;
using vk::Decimal;

class OrdemNasNotas : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        produto(10, 0, QStringLiteral("T"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The goods NF-e of the orders: the order's product 1 (3 where the order holds 2) and
    // product 2 added to it.
    static NotaParaGravar notaDasOrdens(const QList<int>& ordens)
    {
        NotaParaGravar n;
        n.cab = {{QStringLiteral("COD_CLI"), 7},         {QStringLiteral("COD_NAT"), 1},
                 {QStringLiteral("CFOP_NAT"), QStringLiteral("5.102")}, {QStringLiteral("TIPO_NOTA"), QStringLiteral("S")},
                 {QStringLiteral("DATA_EMI"), QDate(2026, 12, 2)}, {QStringLiteral("DATA_SAI"), QDate(2026, 12, 2)},
                 {QStringLiteral("VLR_PRO"), QStringLiteral("100.00")}, {QStringLiteral("VLR_TOTAL"), QStringLiteral("100.00")},
                 {QStringLiteral("IND_FINAL"), QStringLiteral("Consumo")}};
        for (const auto& [p, q] : {std::pair{1, "3"}, std::pair{2, "2"}})
            n.itens << QVariantMap{{QStringLiteral("control"), p},           {QStringLiteral("COD_MER"), p},
                                   {QStringLiteral("QTD_MER"), QLatin1String(q)}, {QStringLiteral("VLR_UNI"), QStringLiteral("20")},
                                   {QStringLiteral("SUB_TOT"), QStringLiteral("50.00")}, {QStringLiteral("cst"), QStringLiteral("0102")},
                                   {QStringLiteral("cfop"), QStringLiteral("5102")}, {QStringLiteral("NRO_TAB"), QStringLiteral("1")}};
        n.forma = FormaPagamento::AVista;
        n.origem = QStringLiteral("OS");
        n.ordens = ordens;
        n.alterarEstoque = true; // the entry's box, ticked and greyed for an invoice of orders
        n.usuario = QStringLiteral("ADMIN");
        return n;
    }
    static vk::servico::NotaServico servicoDasOrdens(const QList<int>& ordens)
    {
        vk::servico::NotaServico n;
        n.cliente = 7;
        n.natureza = 1;
        n.cfopNat = QStringLiteral("5.933");
        n.emissao = QDate(2026, 12, 2);
        n.nomeCliente = QStringLiteral("JOAO DA SILVA");
        n.vlrPro = Decimal(80);
        vk::servico::ItemServico i;
        i.produto = 10;
        i.quantidade = Decimal(1);
        i.unitario = Decimal(80);
        i.subtotal = Decimal(80);
        n.itens << i;
        n.forma = FormaPagamento::AVista;
        n.ordens = ordens;
        return n;
    }
    NotaGravada nota(const NotaParaGravar& n) { return GravaNota(contexto(), *funcoes, n, QTime(10, 0)); }
    NotaGravada servico(const vk::servico::NotaServico& n) { return vk::servico::gravaNotaServico(contexto(), *funcoes, n, QTime(10, 5)); }
    QString status(int ordem) { return valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = %1").arg(ordem)).toString(); }
    QString estoque2(int produto)
    {
        return valor(QStringLiteral("SELECT CAST(CAST(QTD_EST_2 AS NUMERIC(15,3)) AS VARCHAR(24)) FROM MERCADORIAS WHERE COD_RED = %1").arg(produto))
            .toString();
    }
};

TEST_F(OrdemNasNotas, GoodsOnceAndServicesOnceTheAddedGoodsLeaveWithTheInvoice)
{
    Ordem o = novaOrdem(50, Pronta, {{1, "2", "20"}});
    ASSERT_TRUE(grava(o));
    ASSERT_EQ(estoque(1), QStringLiteral("98.000"));
    const QString fiscal1 = estoque2(1), fiscal2 = estoque2(2);

    const NotaGravada g = nota(notaDasOrdens({50}));
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // The order's 2 stay out once; the third unit and the added good leave with the invoice.
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(estoque(2), QStringLiteral("98.000"));
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
    EXPECT_EQ(estoque(2), estoquePeloLog(2));
    // The fiscal stock follows every unit of the invoice, as an invoice of orders always did.
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(%1 - QTD_EST_2 AS NUMERIC(15,3)) FROM MERCADORIAS WHERE COD_RED = 1").arg(fiscal1)).toDouble(), 3.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(%1 - QTD_EST_2 AS NUMERIC(15,3)) FROM MERCADORIAS WHERE COD_RED = 2").arg(fiscal2)).toDouble(), 2.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT GRAVA_ESTOQUE FROM NOTA_FISCAL WHERE NRO_VEN = %1").arg(g.nroVen)).toString(), QStringLiteral("T"));
    EXPECT_EQ(status(50), QStringLiteral("4"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_FAT FROM ORDEM_SERVICO WHERE COD_ORD = 50")).toDate(), QDate(2026, 12, 2));
    // Pending (never authorised), the invoice holds only what it took out itself.
    const QMap<int, Decimal> pendente = vk::vendas::estoquePendente(contexto(), {{g.nroVen, g.integrador, 7}});
    EXPECT_EQ(pendente.value(1), Decimal(1));
    EXPECT_EQ(pendente.value(2), Decimal(2));

    // Its goods again: refused, nothing of the second invoice kept.
    const int notas = conta(QStringLiteral("NOTA_FISCAL"));
    const NotaGravada outra = nota(notaDasOrdens({50}));
    EXPECT_FALSE(outra);
    EXPECT_EQ(outra.motivo(), kOrdemFaturadaMercadorias.arg(50).arg(g.nroVen));
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), notas);
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));

    // Its services once on a service invoice, then refused.
    const NotaGravada s = servico(servicoDasOrdens({50}));
    ASSERT_TRUE(s) << s.motivo().toStdString();
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO"), QStringLiteral("RECEB_OPER = 'ORDEM SERVICO' AND RECEB_NRO_OPE = 50")), 2);
    const NotaGravada s2 = servico(servicoDasOrdens({50}));
    EXPECT_FALSE(s2);
    EXPECT_EQ(s2.motivo(), kOrdemFaturadaServicos.arg(50).arg(s.nroVen));
    EXPECT_EQ(status(50), QStringLiteral("4"));

    // The NF-e deleted: only what it took out comes back; its goods may be billed again.
    OpcoesExclusao ex;
    ASSERT_TRUE(ExcluiNota(contexto(), *funcoes, {g.nroVen, g.integrador}, ex));
    EXPECT_EQ(estoque(1), QStringLiteral("98.000"));
    EXPECT_EQ(estoque(2), QStringLiteral("100.000"));
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
    EXPECT_EQ(recusaOrdensNaNota(*aplicativo, {50}, FaturaDaOrdem::Mercadorias), QString());
    EXPECT_EQ(recusaOrdensNaNota(*aplicativo, {50}, FaturaDaOrdem::Servicos), kOrdemFaturadaServicos.arg(50).arg(s.nroVen));
    // While its service invoice stands the order is not deleted.
    const vk::Gravacao x = ExcluiOrdem(contexto(), *funcoes, 50);
    EXPECT_FALSE(x);
    EXPECT_EQ(x.motivo(), kOrdemEmNota);
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = 50")), 1);
    // Its service invoice still bills it: billed. That one deleted too: ready again, no billing
    // date, and billed again as a new order would be.
    EXPECT_EQ(status(50), QStringLiteral("4"));
    ASSERT_TRUE(ExcluiNota(contexto(), *funcoes, {s.nroVen, s.integrador}, ex));
    EXPECT_EQ(status(50), QStringLiteral("3"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT DATA_FAT FROM ORDEM_SERVICO WHERE COD_ORD = 50")).isNull());
    const NotaGravada s3 = servico(servicoDasOrdens({50}));
    ASSERT_TRUE(s3) << s3.motivo().toStdString();
    EXPECT_EQ(status(50), QStringLiteral("4"));
}

// An order the workshop billed takes no money again on either kind of invoice: both refuse a
// payment that takes money and store it on "Outras operações", which changes nothing of its
// billing, stored or deleted.
TEST_F(OrdemNasNotas, AnOrderTheWorkshopBilledGoesOnInvoicesOnlyOnOtherOperations)
{
    Ordem o = novaOrdem(70, Pronta, {{1, "2", "20"}});
    ASSERT_TRUE(grava(o));
    sql(QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 4, DATA_FAT = '2026-12-01' WHERE COD_ORD = 70"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(faturamentoDaOrdem(*aplicativo, 70), FaturamentoDaOrdem::NaOficina);
    NotaParaGravar n = notaDasOrdens({70});
    vk::servico::NotaServico s = servicoDasOrdens({70});
    for (FormaPagamento f : {FormaPagamento::AVista, FormaPagamento::Cheque, FormaPagamento::Debito}) {
        n.forma = s.forma = f;
        EXPECT_EQ(nota(n).motivo(), kOrdemFaturadaNaOficina.arg(70));
        EXPECT_EQ(servico(s).motivo(), kOrdemFaturadaNaOficina.arg(70));
    }
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    n.forma = s.forma = FormaPagamento::Outras;
    const NotaGravada g = nota(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const NotaGravada v = servico(s);
    ASSERT_TRUE(v) << v.motivo().toStdString();
    EXPECT_EQ(faturamentoDaOrdem(*aplicativo, 70), FaturamentoDaOrdem::NaOficina);
    for (const NotaGravada* x : {&g, &v}) ASSERT_TRUE(ExcluiNota(contexto(), *funcoes, {x->nroVen, x->integrador}, {}));
    EXPECT_EQ(status(70), QStringLiteral("4"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_FAT FROM ORDEM_SERVICO WHERE COD_ORD = 70")).toDate(), QDate(2026, 12, 1));
}

TEST_F(OrdemNasNotas, AQuotationAnUnknownOrderAndOneOnAScreenAreRefused)
{
    Ordem o = novaOrdem(60, Orcamento, {{1, "2", "20"}});
    ASSERT_TRUE(grava(o));
    Ordem p = novaOrdem(61, EmServico, {{2, "1", "20"}});
    ASSERT_TRUE(grava(p));
    struct Caso {
        QList<int> ordens;
        QString recusa;
    };
    const Caso casos[] = {
        {{60}, kOrdemOrcamento.arg(60)},
        {{61, 60}, kOrdemOrcamento.arg(60)},
        {{999}, kOrdemNaoEncontrada.arg(999)},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(recusaOrdensNaNota(*aplicativo, c.ordens, FaturaDaOrdem::Mercadorias), c.recusa);
        const NotaGravada g = nota(notaDasOrdens(c.ordens));
        EXPECT_FALSE(g);
        EXPECT_EQ(g.motivo(), c.recusa);
        const NotaGravada s = servico(servicoDasOrdens(c.ordens));
        EXPECT_EQ(s.motivo(), c.recusa);
    }
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
    EXPECT_EQ(status(61), QStringLiteral("2"));
    // Open on an entry screen (its lock taken), the order waits for that screen.
    ASSERT_TRUE(bloqueiaOrdem(*aplicativo, 61));
    EXPECT_TRUE(nota(notaDasOrdens({61})).motivo().endsWith(kOrdemEmUso));
    liberaOrdem(*aplicativo, 61);
    const NotaGravada g = nota(notaDasOrdens({61}));
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(status(61), QStringLiteral("4"));
}

} // namespace
