// Deliveries of pending items: a delivery lowers what each item and product still owe and
// closes the sale when nothing is left; a removal raises them again; an invoiced delivery stays;
// delivery numbers never repeat, also between workstations confirming at once.
#include <tests/support/BusinessFixture.h>
#include <tests/support/Estacoes.h>

#include <data/Operacao.h>
#include <sales/orders/Entregas.h>

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

using namespace vk::literals;
using vk::Decimal;
namespace ent = vk::entrega;

// Checks the delivery functions directly on the database, without a window. venda() writes a sale
// with pending items, the functions under test change it, and the small query helpers read back
// three things that have to move together: the pending quantity of the item, that of the product,
// and the state of the sale, "T" while open and "E" once closed. The last two tests belong
// together: one starts two processes that run the other against the same database, to see whether
// delivery numbers stay distinct.
class Entregas : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // In a workstation process the databases are the parent's and already hold these products,
        // so inserting them again is skipped.
        if (HasFatalFailure() || bancosDoPai()) return;
        for (int c : {1, 2})
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, QTD_EST, QTD_EST_PEND) VALUES (:c, :c, :n, 'UN', 10, 10)"),
                {{"c", c}, {"n", c == 1 ? QStringLiteral("TIJOLO 6 FUROS") : QStringLiteral("AREIA MEDIA")}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // A sale closed with "Pendente entrega": items (product, pending) at 2.50 each.
    ent::Venda venda(int cupom, int caixa, const QList<QPair<int, int>>& itens)
    {
        const ent::Venda v{cupom, caixa, QDate(2026, 12, 10)};
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, NOM_CLI, ENTREGA_PENDENTE, VLR_PRO, SUB_TOT) VALUES (:c, :x, :d, 'JOAO', 'T', 0, 0)"),
            {{"c", cupom}, {"x", caixa}, {"d", v.data}});
        // Items are numbered from 1 in the order of the list, and deliveries refer to these
        // numbers, not to product codes. The products' own QTD_EST_PEND is not raised here: it
        // starts at 10 whatever the sale owes.
        int n = 0;
        for (const auto& [produto, pend] : itens)
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, QTD_PEND, VLR_UNI, SUB_TOT) "
                               "VALUES (:c, :x, :d, :i, :m, :q, :q, 2.5, 0)"),
                {{"c", cupom}, {"x", caixa}, {"d", v.data}, {"i", ++n}, {"m", produto}, {"q", pend}});
        // Committed at once, so that other connections, such as the workstation processes, can see
        // the sale.
        EXPECT_TRUE(aplicativo->dtmCommit());
        return v;
    }
    QString pendente(int produto) { return valor(QStringLiteral("SELECT CAST(QTD_EST_PEND AS INTEGER) FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", produto}}).toString(); }
    // Selects by the sale number alone, so sales of the same number at different desks appear
    // together.
    QStringList itensDe(int cupom) { return linhas(QStringLiteral("SELECT NRO_ITEM, CAST(QTD_PEND AS INTEGER) FROM ITENSCUPOM WHERE NRO_CUPOM = %1 ORDER BY 1").arg(cupom)); }
    QString estado(int cupom, int caixa = 1)
    {
        return valor(QStringLiteral("SELECT ENTREGA_PENDENTE FROM CUPOM_FISCAL WHERE NRO_CUPOM = :c AND NRO_CX = :x"), {{"c", cupom}, {"x", caixa}}).toString();
    }
};

TEST_F(Entregas, ADeliveryLowersWhatIsPendingAndTheLastClosesTheSale)
{
    const auto v = venda(15, 1, {{1, 5}});
    int n = 0;
    // Three of five are delivered: the item keeps 2, the product goes from 10 to 7, and the
    // delivery row is worth 3 x 2.50 = 7.50. As 2 are still owed, the sale stays on "T".
    ASSERT_TRUE(ent::entrega(contexto(), v, {{1, 3_dec}}, &n));
    EXPECT_EQ(itensDe(15), QStringList{QStringLiteral("1|2")});
    EXPECT_EQ(pendente(1), QStringLiteral("7"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ENT, QTD_ENT, VLR_VEN, SUB_TOT, NOTA_IMP FROM ITENS_ENTREGA")), QStringList{QStringLiteral("%1|3|2.5|7.5|F").arg(n)});
    EXPECT_EQ(estado(15), QStringLiteral("T"));
    int m = 0;
    // The remaining 2 bring the item to zero, which closes the sale and takes it off the pending
    // list. The second delivery has its own number although sale and item are the same.
    ASSERT_TRUE(ent::entrega(contexto(), v, {{1, 2_dec}}, &m));
    EXPECT_NE(m, n);
    EXPECT_EQ(estado(15), QStringLiteral("E"));
    EXPECT_TRUE(ent::pendentes(*aplicativo).isEmpty());
}

TEST_F(Entregas, BadQuantitiesAreRefusedAndWriteNothing)
{
    // Item 1 has 5 pending and item 2 none, so the cases can tell a quantity above the balance
    // from an item with no balance at all.
    const auto v = venda(16, 1, {{1, 5}, {2, 0}});
    struct Caso {
        QList<ent::Linha> linhas;
        QString aviso;
    };
    const QString acima1 = QStringLiteral("Quantidade do produto TIJOLO 6 FUROS\r\né maior que o Saldo Disponivel");
    const QString acima2 = QStringLiteral("Quantidade do produto AREIA MEDIA\r\né maior que o Saldo Disponivel");
    // A negative quantity gets the same refusal as one that is too large. Zeros, an empty list and
    // an item number that the sale lacks count as nothing entered, so they share the other
    // message.
    const Caso casos[] = {
        {{{1, 6_dec}}, acima1},
        {{{1, -1_dec}}, acima1},
        {{{2, 1_dec}}, acima2}, // nothing pending: any quantity is too much
        {{{1, 0_dec}, {2, 0_dec}}, QStringLiteral("Nenhuma entrega informada.")},
        {{}, QStringLiteral("Nenhuma entrega informada.")},
        {{{9, 1_dec}}, QStringLiteral("Nenhuma entrega informada.")}, // an item the sale does not have
    };
    for (const Caso& c : casos) EXPECT_EQ(ent::entrega(contexto(), v, c.linhas).motivo(), c.aviso);
    // Checked once after all the cases: no delivery row exists and both pending quantities are as
    // venda() left them, so no refusal wrote part of its work.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTREGA")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(pendente(1), QStringLiteral("10"));
    EXPECT_EQ(itensDe(16), (QStringList{QStringLiteral("1|5"), QStringLiteral("2|0")}));
}

TEST_F(Entregas, EverythingAtOnceOrClosedWithoutADelivery)
{
    // Product 2 appears twice, as item 2 with nothing pending and as item 3 with 3. Delivering
    // everything writes rows for items 1 and 3 and skips the empty one.
    const auto a = venda(20, 1, {{1, 4}, {2, 0}, {2, 3}});
    int n = 0;
    ASSERT_TRUE(ent::entregaTodos(contexto(), a, &n));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, QTD_ENT FROM ITENS_ENTREGA WHERE NRO_ENT = %1 ORDER BY 1").arg(n)),
              (QStringList{QStringLiteral("1|4"), QStringLiteral("3|3")}));
    EXPECT_EQ(estado(20), QStringLiteral("E"));
    const auto b = venda(21, 1, {{1, 2}, {2, 1}});
    // Closes the sale by clearing what is pending, without a delivery row. The products are
    // lowered all the same: product 1 goes 10 - 4 - 2 = 4 and product 2 goes 10 - 3 - 1 = 6,
    // counting sale 20 above.
    ASSERT_TRUE(ent::desativaPendente(contexto(), b));
    EXPECT_EQ(itensDe(21), (QStringList{QStringLiteral("1|0"), QStringLiteral("2|0")}));
    EXPECT_EQ(pendente(1), QStringLiteral("4"));
    EXPECT_EQ(pendente(2), QStringLiteral("6"));
    EXPECT_EQ(estado(21), QStringLiteral("E"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTREGA WHERE NRO_CUPOM = 21")), QStringList{QStringLiteral("0")});
}

TEST_F(Entregas, RemovingADeliveryMakesItPendingAgainButNotAnInvoicedOne)
{
    const auto v = venda(15, 1, {{1, 5}});
    venda(15, 2, {{1, 1}}); // the same number at another desk stays untouched
    int a = 0, b = 0;
    ASSERT_TRUE(ent::entrega(contexto(), v, {{1, 2_dec}}, &a));
    ASSERT_TRUE(ent::entrega(contexto(), v, {{1, 3_dec}}, &b));
    EXPECT_EQ(estado(15), QStringLiteral("E"));
    ASSERT_TRUE(ent::removeEntrega(contexto(), b));
    // Both desks' sale 15 show up here: "1|1" is the untouched one at desk 2, "1|3" the item at
    // desk 1 whose removed delivery of 3 is owed again.
    EXPECT_EQ(itensDe(15), (QStringList{QStringLiteral("1|1"), QStringLiteral("1|3")}));
    // 10 less the deliveries of 2 and 3, plus the 3 given back, is 8.
    EXPECT_EQ(pendente(1), QStringLiteral("8"));
    EXPECT_EQ(estado(15), QStringLiteral("T"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ENT FROM ITENS_ENTREGA")), QStringList{QString::number(a)});
    // NOTA_IMP "T" marks the remaining delivery as invoiced; from then on removeEntrega refuses it
    // and its row stays.
    sql(QStringLiteral("UPDATE ITENS_ENTREGA SET NOTA_IMP = 'T'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(ent::removeEntrega(contexto(), a).motivo(), QString::fromUtf8(ent::kEntregaImportada));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTREGA")), QStringList{QStringLiteral("1")});
    // Each number is followed by a semicolon, the last one too, while an empty choice gives "0"
    // and not an empty text.
    EXPECT_EQ(ent::textoEscolha({4, 7, 9}), QStringLiteral("4;7;9;"));
    EXPECT_EQ(ent::textoEscolha({}), QStringLiteral("0"));
}

// A workstation confirming a delivery of its own sale (VORLEN_CUPOM) when the parent signals.
TEST_F(Entregas, Trabalhador)
{
    // In an ordinary run this test is skipped; it does its work when the test below starts it in a
    // process of its own.
    if (!bancosDoPai()) GTEST_SKIP() << "runs only as a workstation process";
    const int cupom = qEnvironmentVariableIntValue("VORLEN_CUPOM");
    // Polls for the parent's signal file every 10 ms, 6000 times at most, which is about a minute.
    // Both processes wait on the same file, so they confirm at nearly the same moment.
    for (int i = 0; i < 6000 && !QFile::exists(QDir(vk::test::pastaDaEstacao()).filePath(QStringLiteral("entrega"))); ++i) QThread::msleep(10);
    // The sale is named by number, desk and date, which have to match what venda() wrote in the
    // parent process.
    const vk::Gravacao g = ent::entrega(contexto(), {cupom, 1, QDate(2026, 12, 10)}, {{1, 1_dec}});
    ASSERT_TRUE(g) << g.motivo().toStdString();
}

TEST_F(Entregas, TwoWorkstationsConfirmingAtOnceGetDifferentNumbers)
{
    // Two processes need a shared database engine. Without one, the test hands over to
    // rodaEmMotorCompartilhado, expects 0 from it and stops; the part below runs when the shared
    // engine is in place.
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    // The two sales use different products, so the workstations do not compete for the same item
    // or product row and the delivery number is what they contend for.
    venda(30, 1, {{1, 1}});
    venda(31, 1, {{2, 1}});
    std::vector<std::unique_ptr<vk::test::Estacao>> estacoes;
    for (int c : {30, 31})
        estacoes.push_back(std::make_unique<vk::test::Estacao>(QStringLiteral("Entregas.Trabalhador"), folder(),
                                                               QMap<QString, QString>{{QStringLiteral("VORLEN_CUPOM"), QString::number(c)}}));
    // Gives both processes time to start and reach their waiting loop before the signal appears.
    QThread::msleep(1500);
    // Opening for writing creates the file, and its existence is the whole signal; nothing is
    // written into it.
    QFile(QDir(folder()).filePath(QStringLiteral("entrega"))).open(QIODevice::WriteOnly);
    for (auto& e : estacoes) EXPECT_TRUE(e->espera(5 * 60 * 1000)) << e->saida().toStdString();
    ASSERT_TRUE(aplicativo->mainTx.commitRetaining());
    // Two rows with two distinct numbers: both deliveries were stored and neither reused the
    // other's number.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COUNT(DISTINCT NRO_ENT), COUNT(*) FROM ITENS_ENTREGA")), QStringList{QStringLiteral("2|2")});
}

} // namespace
