// "Extrato de clientes": the running account of titles and receipts from the balance before the
// range (worked out by hand), the closing and net lines, the credits, the roll's groups, and the
// models "Juros", "Extrato de Créditos" and "Extrato dos limites de créditos".
#include "tests/reports/ReceberFixture.h"

#include <reports/common/MoldeRelatorio.h>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

const QDate kDe(2024, 3, 1);
const QDate kAte(2024, 3, 31);

class ReceberExtratoTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        cliente(1, QStringLiteral("ANA"), {{QStringLiteral("LIMITE"), QStringLiteral("1000")}, {QStringLiteral("FONE1"), QStringLiteral("5555")}});
        cliente(2, QStringLiteral("BETO"));
        cliente(3, QStringLiteral("CARLA"));
        grava();
        // ANA before the range: a title of 500,00 (one open and one received instalment), a
        // receipt of 300,00 with 10,00 of interest and 5,00 of discount: 205,00 owed.
        Parcela t0;
        t0.titulo = QStringLiteral("T0");
        t0.emissao = QDate(2024, 2, 1);
        t0.vencimento = QDate(2024, 4, 1);
        t0.saldo = QStringLiteral("200.00");
        t0.valorTitulo = QStringLiteral("500.00");
        t0.totalParcelas = 2;
        parcela(t0);
        Recebida r0;
        r0.titulo = QStringLiteral("T0");
        r0.emissao = QDate(2024, 2, 1);
        r0.pagamento = QDate(2024, 2, 20);
        r0.valorTitulo = QStringLiteral("500.00");
        r0.pago = QStringLiteral("300.00");
        r0.juroCalc = QStringLiteral("10.00");
        r0.juro = QStringLiteral("10.00");
        r0.desconto = QStringLiteral("5.00");
        r0.totalParcelas = 2;
        recebida(r0);
        // In the range: a title of 200,00 and a receipt of 150,00 with 6,00 and 2,00.
        Parcela t1;
        t1.titulo = QStringLiteral("T1");
        t1.emissao = QDate(2024, 3, 5);
        t1.vencimento = QDate(2024, 4, 5);
        t1.saldo = QStringLiteral("50.00");
        t1.valorTitulo = QStringLiteral("200.00");
        t1.totalParcelas = 2;
        parcela(t1);
        Recebida r1;
        r1.titulo = QStringLiteral("T1");
        r1.emissao = QDate(2024, 3, 5);
        r1.pagamento = QDate(2024, 3, 10);
        r1.valorTitulo = QStringLiteral("200.00");
        r1.pago = QStringLiteral("150.00");
        r1.juroCalc = QStringLiteral("6.00");
        r1.juro = QStringLiteral("6.00");
        r1.desconto = QStringLiteral("2.00");
        r1.totalParcelas = 2;
        recebida(r1);
        credito(1, QDate(2024, 1, 10), "50.00", "TROCA");
        // BETO: only a receipt of 80,00 in the range, and 50,00 of credits.
        Recebida r2;
        r2.cliente = 2;
        r2.titulo = QStringLiteral("B1");
        r2.pagamento = QDate(2024, 3, 15);
        r2.pago = QStringLiteral("80.00");
        r2.juro = QStringLiteral("5.00");
        recebida(r2);
        credito(2, QDate(2024, 1, 11), "50.00", "VALE");
        // CARLA: a balance before the range and nothing in it.
        Parcela t3;
        t3.cliente = 3;
        t3.titulo = QStringLiteral("C1");
        t3.emissao = QDate(2024, 1, 5);
        t3.vencimento = QDate(2024, 2, 5);
        t3.saldo = QStringLiteral("70.00");
        t3.valorTitulo = QStringLiteral("70.00");
        parcela(t3);
        gravaTudo();
    }
    OpcoesExtrato opcoes()
    {
        OpcoesExtrato o;
        o.de = kDe;
        o.ate = kAte;
        return o;
    }
};

} // namespace

TEST_F(ReceberExtratoTest, RunningAccountFromThePreviousBalanceWithCreditsNetOfTheSignedBalance)
{
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeExtrato(m, leituraReceber(), opcoes(), kAte);
    });
    ASSERT_EQ(pg.size(), 1);
    EXPECT_EQ(pg[0].value(5), QString(Linha().d(135, s("Período: 01/03/2024 a 31/03/2024"))));
    const QStringList esperado{
        Linha().e(1, "Cliente: ").e(12, "1").e(20, "ANA").e(65, "   Telefone: 5555"),
        Linha().e(75, "Saldo anterior:").d(134, "R$ 205,00 Dev."),
        Linha().e(5, "05/03/2024").e(17, "2").e(25, "T1").e(45, "Titulo conforme venda").d(104, "R$ 200,00").d(134, "-R$ 405,00"),
        Linha().e(5, "10/03/2024").e(21, "1").e(25, "T1").e(45, "Juros sobre parcela").d(104, "R$ 6,00").d(134, "-R$ 261,00"),
        Linha().e(5, "10/03/2024").e(21, "1").e(25, "T1").e(45, "Desconto sobre parcela").d(119, "R$ 2,00").d(134, "-R$ 259,00"),
        Linha().e(5, "10/03/2024").e(21, "1").e(25, "T1").e(45, "Pagamento de Parcela").d(119, "R$ 150,00").d(134, "-R$ 259,00"),
        Linha().e(75, s("Saldo até a data: 31/03/2024")).d(134, "259,00 Dev."),
        regua(),
        Linha().e(1, s("Créditos")),
        Linha().e(40, "Data").e(60, s("Histórico")).e(123, s("Valor crédito")),
        Linha().e(40, "10/01/2024").e(60, "TROCA").d(135, "50,00"),
        QString(),
        Linha().d(135, "Total Creditos: 50,00"),
        Linha().d(100, s("Saldo no período: ")).d(135, "209,00 Dev."),
        regua(),
        // A receipt first: the credits are still fetched; 80,00 Cre. with 50,00 is 130,00 Cre.
        Linha().e(1, "Cliente: ").e(12, "2").e(20, "BETO").e(65, "   Telefone: "),
        Linha().e(75, "Saldo anterior:").d(134, "R$ 0,00 Cre."),
        Linha().e(5, "15/03/2024").e(21, "1").e(25, "B1").e(45, "Pagamento de Parcela").d(119, "R$ 80,00").d(134, "R$ 80,00"),
        Linha().e(75, s("Saldo até a data: 31/03/2024")).d(134, "80,00 Cre."),
        regua(),
        Linha().e(1, s("Créditos")),
        Linha().e(40, "Data").e(60, s("Histórico")).e(123, s("Valor crédito")),
        Linha().e(40, "11/01/2024").e(60, "VALE").d(135, "50,00"),
        QString(),
        Linha().d(135, "Total Creditos: 50,00"),
        Linha().d(100, s("Saldo no período: ")).d(135, "130,00 Cre."),
        regua(),
    };
    EXPECT_EQ(txt(corpo(pg[0])), txt(esperado));
}

TEST_F(ReceberExtratoTest, RollSendsTheGroupsWithTheAvailableLimit)
{
    QList<QList<GrupoRolo>> enviados;
    Molde m(rdp, nullptr);
    EmpresaRolo empresa{QStringLiteral("LOJA"), QStringLiteral("RUA A"), QStringLiteral("PORTO ALEGRE/RS")};
    imprimeExtratoRolo(m, leituraReceber(), opcoes(), empresa, [&](const QList<GrupoRolo>& g) { enviados << g; }, kAte);
    EXPECT_FALSE(rdp.aberto());
    auto texto = [](const QList<GrupoRolo>& g) {
        QStringList t;
        for (const GrupoRolo& x : g)
            t << x.posicao + QLatin1Char('|') + x.texto + QLatin1Char('|') + x.fim + QLatin1Char('|') + x.alinhamento;
        return t.join(QStringLiteral(" ; "));
    };
    QStringList linhas;
    for (const auto& g : enviados)
        linhas << texto(g);
    EXPECT_EQ(linhas.value(0), QStringLiteral("05|Extrato de clientes|+|C"));
    EXPECT_EQ(linhas.value(2), QStringLiteral("05|Endereco: RUA A|=|E ; 580| 31/03/2024|+|D"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("05|Cliente: 1-ANA|+|E")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("400|Saldo anterior:|=|D ; 580|205,00 Dev.|+|D")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("05|05/03/2024|=|E ; 120|T1|=|E ; 460|200,00|=|D ; 580|-405,00|+|D")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("05|10/03/2024|=|E ; 120|T1|=|E ; 300|Pgto= 1|=|E ; 460|- 150,00|=|D ; 580|-259,00|+|D")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("05|Saldo anterior a data: 01/03/2024|=|E ; 520|-205,00|+|D")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("05|Total a pagar em: 31/03/2024|=|E ; 520|259,00|=|D ; 580| Dev.|+|D")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("120|Limite Total do Cliente:|=|E ; 520|1000,00|+|D")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("120|Limite disponivel:|=|E ; 520|741,00|+|D")));
    EXPECT_TRUE(linhas.contains(QString::fromUtf8("05|Total Creditos: 50,00|=|E ; 580|Saldo no período: 209,00 Dev.|+|D")));
    // BETO: no limit, no previous balance line; in credit.
    EXPECT_TRUE(linhas.contains(QString::fromUtf8("05|Total Creditos: 50,00|=|E ; 580|Saldo no período: 130,00 Cre.|+|D")));
    EXPECT_EQ(linhas.count(QStringLiteral("120|Limite disponivel:|=|E ; 520|741,00|+|D")), 1);
    EXPECT_FALSE(linhas.join(QLatin1Char('\n')).contains(QLatin1String("CARLA")));
}

TEST_F(ReceberExtratoTest, InterestModelListsOnlyDifferingInterest)
{
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeExtratoJuros(m, leituraReceber(), opcoes(), kAte);
    });
    EXPECT_EQ(txt(corpo(pg.value(0))), txt(QStringList{Linha().e(1, "Cliente: ").e(12, "1"), Linha().e(1, "Cliente: ").e(12, "2"),
                                               Linha().d(104, "R$ 5,00").d(134, "R$ 0,00"), Linha().d(104, "5,00").d(134, "0,00")}));
}

TEST_F(ReceberExtratoTest, CreditStatementFromTheCreditBalanceBeforeTheRange)
{
    cliente(4, QStringLiteral("DORA"));
    grava();
    credito(4, QDate(2024, 2, 1), "0", "VALE ANTIGO", "200.00");
    Recebida u;
    u.cliente = 4;
    u.titulo = QStringLiteral("D0");
    u.pagamento = QDate(2024, 2, 15);
    u.creditoUsado = QStringLiteral("50.00");
    recebida(u);
    credito(4, QDate(2024, 3, 5), "30.00", "VALE NOVO");
    u.titulo = QStringLiteral("D1");
    u.pagamento = QDate(2024, 3, 10);
    u.creditoUsado = QStringLiteral("20.00");
    recebida(u);
    gravaTudo();
    OpcoesExtrato o = opcoes();
    o.clientes.codigo = 4;
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeExtratoCreditos(m, leituraReceber(), o, kAte);
    });
    EXPECT_EQ(txt(corpo(pg.value(0))),
              txt(QStringList{Linha().e(1, "Cliente: ").e(12, "4").e(20, "DORA").e(65, "   Telefone: "),
                           Linha().e(75, "Saldo anterior:").d(134, "R$ 150,00 Cre."),
                           Linha().e(1, "05/03/2024").e(45, "VALE NOVO").e(95, "Lancamento").d(125, "R$ 30,00").e(128, "+"),
                           Linha().e(1, "10/03/2024").e(30, "D1").e(95, "Pagamento").d(125, "R$ 20,00").e(128, "-"),
                           Linha().e(75, s("Saldo até a data: 31/03/2024")).d(134, "160,00 Cre."), regua()}));
}

TEST_F(ReceberExtratoTest, LimitsSplitOverdueAndInDayAndMayGoNegative)
{
    const QDate hoje(2024, 6, 10);
    cliente(5, QStringLiteral("ELI"), {{QStringLiteral("LIMITE"), QStringLiteral("1000")}});
    cliente(6, QStringLiteral("FABIO"), {{QStringLiteral("LIMITE"), QStringLiteral("100")}});
    cliente(7, QStringLiteral("GIL"), {{QStringLiteral("LIMITE"), QStringLiteral("50")}});
    grava();
    for (const auto& [c, ven, saldo] : {std::tuple{5, QDate(2024, 6, 1), "300.00"}, std::tuple{5, hoje, "200.00"}, std::tuple{7, QDate(2024, 7, 1), "80.00"}}) {
        Parcela p;
        p.cliente = c;
        p.titulo = QStringLiteral("L") + QString::number(c) + ven.toString(QStringLiteral("MMdd"));
        p.vencimento = ven;
        p.saldo = QLatin1String(saldo);
        parcela(p);
    }
    gravaTudo();
    FiltroClientes f;
    f.ordemNome = false;
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeExtratoLimites(m, leituraReceber(), f, hoje);
    });
    // ANA (limit 1000,00) has 270,00 overdue today (T0 200,00 and C1 is CARLA's), T1 50,00 overdue.
    EXPECT_EQ(txt(corpo(pg.value(0))),
              txt(QStringList{Linha().e(5, "1").e(11, "ANA").d(70, "250,00").d(85, "0,00").d(100, "250,00").d(120, "1000,00").d(135, "750,00"),
                           Linha().e(5, "5").e(11, "ELI").d(70, "300,00").d(85, "200,00").d(100, "500,00").d(120, "1000,00").d(135, "500,00"),
                           Linha().e(5, "6").e(11, "FABIO").d(70, "0,00").d(85, "0,00").d(100, "0,00").d(120, "100,00").d(135, "100,00"),
                           Linha().e(5, "7").e(11, "GIL").d(70, "0,00").d(85, "80,00").d(100, "80,00").d(120, "50,00").d(135, "-30,00")}));
}
