// The shop's month beyond its counter (see UmMes_loja.h): a desk program's day through the
// shared folders, the chain exchange and the farm store's prescribed sale, each after the first
// day and all together after the month's steps; and the desk's closing killed (SIGKILL) while it
// reads the desk's sales, run again after the restart through the login.
#include "UmMes_loja.h"

namespace {

using vk::test::FilhoInterrompido;
using vk::test::PontoDeParada;
using vk::test::UmMesLoja;

TEST_F(UmMesLoja, DiaDoCaixaPelaPastaCompartilhada)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    caixaInstalado();
    ASSERT_FALSE(HasFatalFailure());
    caixaAberto();
    ASSERT_FALSE(HasFatalFailure());
    const auto vendas = vendasNoCaixa();
    ASSERT_EQ(vendas.size(), 2);
    const auto antes = estoques(vendas);
    caixaFechado(QStringLiteral("loja_caixa_fechamento"));
    ASSERT_FALSE(HasFatalFailure());
    confereVendasDoCaixa(vendas, antes);
}

// The chain exchange with the chain's MariaDB server, typed in the settings and sent twice from
// its window: the store, its customers and their balances once each on the server, as the
// shop's own rows say.
TEST_F(UmMesLoja, TrocaDaRedeEnviadaDuasVezes)
{
    vk::test::MySqlServer servidor(QStringLiteral("rede"), QStringLiteral("rede"), QStringLiteral("senha da rede"));
    ASSERT_TRUE(servidor.ok()) << servidor.error().toStdString();
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    redeConfigurada(servidor);
    ASSERT_FALSE(HasFatalFailure());

    const QString receber = QStringLiteral("RECEBER.VKQ");
    const int cliente = codigoDoCliente();
    ASSERT_GT(cliente, 0);
    const auto local = [&] {
        return linhasSql(receber, QStringLiteral("SELECT (SELECT COUNT(*) FROM CLIENTES), (SELECT COUNT(*) FROM CONTASARECEBER), "
                                                 "(SELECT COALESCE(SUM(VLR_SALDO), 0) FROM CONTASARECEBER) "
                                                 "FROM RDB$DATABASE"));
    };
    const auto antes = local();
    const auto remoto = [&](const QString& sql) { return servidor.value(sql); };
    QString depoisDoPrimeiro;
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        EXPECT_EQ(redeEnviada(QStringLiteral("loja_rede_envio%1").arg(vez)), QString::fromUtf8("Processo concluído"));
        ASSERT_FALSE(HasFatalFailure());
        // This store once beside the chain's other store; each customer once, with one balance row.
        EXPECT_EQ(remoto(QStringLiteral("select count(*) from 12345678000195_loja where id_loj = 1")), QStringLiteral("1"));
        EXPECT_EQ(remoto(QStringLiteral("select ape_loj from 12345678000195_loja where id_loj = 1")), QStringLiteral("LOJA MATRIZ"));
        EXPECT_EQ(remoto(QStringLiteral("select count(*) from 12345678000195_loja")), QStringLiteral("2"));
        const QString clientes = remoto(QStringLiteral("select count(*) from 12345678000195_cliente"));
        EXPECT_GE(clientes.toInt(), 1);
        EXPECT_EQ(remoto(QStringLiteral("select count(distinct cnpj_cpf) from 12345678000195_cliente")), clientes);
        EXPECT_EQ(remoto(QStringLiteral("select count(*) from 12345678000195_conta where id_loj = 1")), clientes);
        EXPECT_EQ(remoto(QStringLiteral("select count(distinct cnpj_cpf) from 12345678000195_conta where id_loj = 1")), clientes);
        // The first day's customer: its open balance, due and to come, as its titles hold it.
        const double saldo = valorSql(receber, QStringLiteral("SELECT COALESCE(SUM(VLR_SALDO), 0) FROM CONTASARECEBER WHERE COD_CLI = :c"),
                                      {{QStringLiteral("c"), cliente}})
                                 .toDouble();
        EXPECT_GT(saldo, 0) << "the first day's credit sale left no open title";
        EXPECT_NEAR(remoto(QStringLiteral("select sal_vencer + sal_vencido from 12345678000195_conta where id_loj = 1 and cnpj_cpf = '%1'")
                               .arg(QLatin1String(kCpfCliente)))
                        .toDouble(),
                    saldo, 0.001);
        const QString todas = remoto(QStringLiteral("select group_concat(concat_ws('|', cnpj_cpf, sal_vencer, sal_vencido, sal_credor) "
                                                    "order by cnpj_cpf) from 12345678000195_conta"));
        if (vez == 1) {
            depoisDoPrimeiro = todas;
        } else {
            EXPECT_EQ(todas, depoisDoPrimeiro) << "the second run changed the balances";
        }
        // The shop's own rows are only read.
        EXPECT_EQ(local(), antes);
    }
}

// A farm store's sale: the prescription settings, the technician, the pesticide and its
// prescription data typed in their windows; the pesticide ordered and invoiced with the month's
// invoices, and its prescription written over the invoice.
TEST_F(UmMesLoja, VendaDeAgrotoxicoComReceita)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo2_PedidoECondicional();
    ASSERT_FALSE(HasFatalFailure());
    passo3_Naturezas();
    ASSERT_FALSE(HasFatalFailure());
    agroReceita();
}

// The month up to its transport, as the month's scenario runs it, then the shop's steps on what
// it left: the desk program's day, the farm store's prescribed sale and its book, the chain
// exchange twice.
TEST_F(UmMesLoja, DoMesInteiroAoDiaDaLoja)
{
    vk::test::MySqlServer servidor(QStringLiteral("rede"), QStringLiteral("rede"), QStringLiteral("senha da rede"));
    ASSERT_TRUE(servidor.ok()) << servidor.error().toStdString();
    mesAteTransporte();
    ASSERT_FALSE(HasFatalFailure());

    caixaInstalado();
    ASSERT_FALSE(HasFatalFailure());
    caixaAberto();
    ASSERT_FALSE(HasFatalFailure());
    const auto vendas = vendasNoCaixa();
    ASSERT_EQ(vendas.size(), 2);
    const auto antes = estoques(vendas);
    caixaFechado(QStringLiteral("loja_caixa_fechamento"));
    ASSERT_FALSE(HasFatalFailure());
    confereVendasDoCaixa(vendas, antes);
    ASSERT_FALSE(HasFatalFailure());

    agroReceita();
    ASSERT_FALSE(HasFatalFailure());

    redeConfigurada(servidor);
    ASSERT_FALSE(HasFatalFailure());
    QString primeira;
    for (int vez = 1; vez <= 2; ++vez) {
        EXPECT_EQ(redeEnviada(QStringLiteral("loja_rede_envio%1").arg(vez)), QString::fromUtf8("Processo concluído"));
        ASSERT_FALSE(HasFatalFailure());
        // The month's customers with a document, once each, with one balance row each.
        const QString clientes = servidor.value(QStringLiteral("select count(*) from 12345678000195_cliente"));
        EXPECT_EQ(servidor.value(QStringLiteral("select count(distinct cnpj_cpf) from 12345678000195_cliente")), clientes);
        EXPECT_EQ(servidor.value(QStringLiteral("select count(*) from 12345678000195_conta where id_loj = 1")), clientes);
        const QString todas = servidor.value(QStringLiteral("select group_concat(concat_ws('|', cnpj_cpf, sal_vencer, sal_vencido, sal_credor) "
                                                             "order by cnpj_cpf) from 12345678000195_conta"));
        if (vez == 1) {
            primeira = todas;
        } else {
            EXPECT_EQ(todas, primeira) << "the second run changed the balances";
        }
    }
    // The month's company with its open invoice titles: its balance as its titles hold it.
    const QString cnpj = valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT CNPJ FROM CLIENTES WHERE CODIGO = :c"),
                                  {{QStringLiteral("c"), codigoDaEmpresa()}})
                             .toString();
    const double saldo = valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT COALESCE(SUM(VLR_SALDO), 0) FROM CONTASARECEBER WHERE COD_CLI = :c"),
                                  {{QStringLiteral("c"), codigoDaEmpresa()}})
                             .toDouble();
    EXPECT_NEAR(servidor.value(QStringLiteral("select sal_vencer + sal_vencido from 12345678000195_conta where id_loj = 1 and cnpj_cpf = '%1'").arg(cnpj))
                    .toDouble(),
                saldo, 0.001);
}

// Where the child dies while the closing reads the desk's sales.
const PontoDeParada kPontos[] = {
    // the first receipt written with its items and stock, the second one being written: both
    // in the closing's first run of receipts, which the kill leaves uncommitted
    {"segundo_cupom", "INSERT INTO CUPOM_FISCAL", false, 2},
    // the first receipt's second item being written: a receipt is stored with its items or not
    // at all, so nothing of it is kept
    {"segundo_item", "INSERT INTO ITENSCUPOM", false, 2},
};

class UmMesLojaInterrompido : public UmMesLoja {
protected:
    void interrompe(const PontoDeParada& p, int cuponsNoMeio, int itensNoMeio)
    {
        depoisDoPrimeiroDia();
        ASSERT_FALSE(HasFatalFailure());
        caixaInstalado();
        ASSERT_FALSE(HasFatalFailure());
        caixaAberto();
        ASSERT_FALSE(HasFatalFailure());
        const auto vendas = vendasNoCaixa();
        ASSERT_EQ(vendas.size(), 2);
        const auto antes = estoques(vendas);

        interrompeNoFilho(QStringLiteral("UmMesLojaFilho.*"), p, {}, 600);
        ASSERT_FALSE(HasFatalFailure());
        // What the dead closing left: whole receipts and items, the desk still open.
        const QString app = QStringLiteral("Aplicativo.vkq");
        const QVariantMap x{{QStringLiteral("x"), kCaixa}};
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL WHERE NRO_CX = :x"), x).toInt(), cuponsNoMeio);
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM WHERE NRO_CX = :x"), x).toInt(), itensNoMeio);
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT PODEENVIAR FROM MER_CAIXAS WHERE NRO_CAI = :x"), x).toString(), QStringLiteral("F"));

        // The closing run again takes what is missing, each sale once.
        caixaFechado(QStringLiteral("loja_caixa_fechamento_de_novo"));
        ASSERT_FALSE(HasFatalFailure());
        confereVendasDoCaixa(vendas, antes);
    }
};

// Receipts are committed in runs: the first receipt, whole, went with its uncommitted run.
TEST_F(UmMesLojaInterrompido, KilledBetweenTheReceiptsTheClosingRunAgainTakesEachSaleOnce)
{
    interrompe(kPontos[0], 0, 0);
}

TEST_F(UmMesLojaInterrompido, KilledBetweenTheItemsTheClosingRunAgainTakesEachSaleOnce)
{
    interrompe(kPontos[1], 0, 0);
}

// The child: runs only when started by the test above; it starts the program and closes the
// desk until it dies.
using UmMesLojaFilho = FilhoInterrompido<UmMesLoja>;

TEST_F(UmMesLojaFilho, ClosesTheDeskAndDiesAtTheGivenPoint)
{
    const PontoDeParada* p = pontoDoPai(kPontos);
    ASSERT_NE(p, nullptr);
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    armaParada(*p);
    caixaFechado(QStringLiteral("loja_caixa_fechamento"));
    ADD_FAILURE() << "the closing ended without stopping at " << p->nome;
}

} // namespace
