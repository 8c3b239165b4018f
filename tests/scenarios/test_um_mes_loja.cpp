// The shop's month beyond its counter, after the first day (see UmMes_loja.h): a desk program's
// day through the shared folders, and that desk's closing killed (SIGKILL) while it reads the
// desk's sales, run again after the restart through the login.
#include "UmMes_loja.h"

namespace {

using vk::test::FilhoInterrompido;
using vk::test::PontoDeParada;
using vk::test::UmMesLoja;

TEST_F(UmMesLoja, DiaDoCaixaPelaPastaCompartilhada)
{
    primeiroDia();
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

// Where the child dies while the closing reads the desk's sales.
const PontoDeParada kPontos[] = {
    // the first receipt stored, the second one being written
    {"segundo_cupom", "INSERT INTO CUPOM_FISCAL", false, 2},
    // every receipt stored, the first item's stock moved, the second item being written
    {"segundo_item", "INSERT INTO ITENSCUPOM", false, 2},
};

class UmMesLojaInterrompido : public UmMesLoja {
protected:
    void interrompe(const PontoDeParada& p, int cuponsNoMeio, int itensNoMeio)
    {
        primeiroDia();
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

TEST_F(UmMesLojaInterrompido, KilledBetweenTheReceiptsTheClosingRunAgainTakesEachSaleOnce)
{
    interrompe(kPontos[0], 1, 0);
}

TEST_F(UmMesLojaInterrompido, KilledBetweenTheItemsTheClosingRunAgainTakesEachSaleOnce)
{
    interrompe(kPontos[1], 2, 1);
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
