// Stock movement: per company and grid, redirection to the product that keeps the stock,
// services at zero, the retry queue between two workstations, composite production.
#include "FuncoesFixture.h"

#include <data/ConfigGeral.h>

#include <optional>

namespace {

using namespace vk::literals;

class EstoqueTest : public vk::test::FuncoesFixture {
protected:
    void antesDaBiblioteca() override
    {
        ajuste(QStringLiteral("chkLog_de_caixa"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chk_ver_est_no_log"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    }
    double estoque(int cod)
    {
        return valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", cod}}).toDouble();
    }
    double estoqueEmpresa(int cod)
    {
        return valor(QStringLiteral("SELECT QTD_EST FROM ESTOQUE_EMPRESA WHERE COD_MER = :c AND COD_EMP = 1"), {{"c", cod}}).toDouble();
    }
    int fila(const QString& where = QStringLiteral("COD_MER > 0"))
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE WHERE ") + where).toInt();
    }
    int logs(const QString& op)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = :o"), {{"o", op}}).toInt();
    }
    QStringList venda(const QString& qtd)
    {
        return {"qtd_est_2", "", "-", "qtd_est", qtd, "-", "Data_UltVen", "03/05/2024", "=", "Qtd_est_pend", "", "+"};
    }
};

TEST_F(EstoqueTest, SaleMovesProductAndCompanyStockAndLeavesItsTrace)
{
    produto(10, 20);
    funcoes->Ajusta_Mercadoria(10, {"qtd_est", "5", "+", "qtd_est_2", "2", "-", "vlr_cus", "", "="}, funcoes->Load_Cod_Empresa());
    funcoes->Ajusta_Mercadoria(10, venda("1.5"), funcoes->Load_Cod_Empresa());
    funcoes->GravaLogEstoque(10, QStringLiteral("CFV. Maria, Joana"), 123, vk::Decimal::parse(QStringLiteral("1.5")), QStringLiteral("-"), QDate(2024, 3, 5));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_DOUBLE_EQ(estoque(10), 23.5);
    EXPECT_DOUBLE_EQ(estoqueEmpresa(10), 3.5); // +5 -1.5: moves of qtd_est only
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_ULTVEN FROM MERCADORIAS WHERE COD_RED = 10")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(valor(QStringLiteral("SELECT HIS_LOG FROM LOGESTOQUE WHERE COD_MER = 10")).toString(), QStringLiteral("CFV. Maria. Joana"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_EST_PRO FROM LOGESTOQUE WHERE COD_MER = 10")).toDouble(), 23.5);
    EXPECT_EQ(logs(QStringLiteral("ME210")), 6); // before, clause and after, for each movement
    // The trace goes through the insert's cleaning: commas to points, quotes to blanks.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = 'ME210' AND LOG = 'qtd_est=qtd_est-(1.5).Data_UltVen= 03/05/2024 '")).toInt(), 1);
    EXPECT_EQ(fila(), 0);

    // Two moves of one column in one list: the row update (one column set twice) fails and
    // waits in the queue with its company stock, which moves only with it.
    funcoes->Ajusta_Mercadoria(10, {"qtd_est", "5", "+", "QTD_EST", "2", "-"}, funcoes->Load_Cod_Empresa());
    EXPECT_DOUBLE_EQ(estoqueEmpresa(10), 3.5);
    EXPECT_EQ(fila(QStringLiteral("STATUS = 0 AND CONDICAO = 'EMP=01'")), 1);
}

// A product whose stock was never set (NULL) takes the move as from 0, on its row and its
// company row: the move is not lost.
TEST_F(EstoqueTest, AStockNeverSetTakesTheMoveAsFromZero)
{
    produto(11, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = NULL, QTD_EST_2 = NULL WHERE COD_RED = 11"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    funcoes->Ajusta_Mercadoria(11, {"qtd_est", "4", "+", "qtd_est_2", "1", "-"}, funcoes->Load_Cod_Empresa());
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_DOUBLE_EQ(estoque(11), 4);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_EST_2 FROM MERCADORIAS WHERE COD_RED = 11")).toDouble(), -1);
    EXPECT_DOUBLE_EQ(estoqueEmpresa(11), 4);
}

TEST_F(EstoqueTest, SharedStockMovesTheOtherProductAndItsCompanyRowAndLog)
{
    produto(25, 10);
    produto(30, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_PRO_CAS = 25 WHERE COD_RED = 30"));
    funcoes->Ajusta_Mercadoria(30, venda("4"), QStringLiteral("01"));
    funcoes->GravaLogEstoque(30, QStringLiteral("Ajuste de Estoque"), 0, 4, QStringLiteral("-"), QDate::currentDate());
    EXPECT_DOUBLE_EQ(estoque(25), 6);
    EXPECT_DOUBLE_EQ(estoque(30), 0);
    EXPECT_DOUBLE_EQ(estoqueEmpresa(25), -4);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_MER FROM LOGESTOQUE")).toInt(), 25);
    EXPECT_EQ(logs(QStringLiteral("ME225")), 3);
}

TEST_F(EstoqueTest, ServiceOrProductWithoutStockStaysAtZeroAndEmptyListChangesNothing)
{
    produto(40, 0, QStringLiteral("T"));
    produto(41, 0, QStringLiteral("F"), QStringLiteral("F"));
    funcoes->Ajusta_Mercadoria(40, venda("3"), QStringLiteral("01"));
    funcoes->Ajusta_Mercadoria(41, {"qtd_est", "3", "+", "qtd_est_2", "3", "+"}, QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(estoque(40), 0);
    EXPECT_DOUBLE_EQ(estoque(41), 0);
    EXPECT_TRUE(valor(QStringLiteral("SELECT QTD_EST FROM ESTOQUE_EMPRESA WHERE COD_MER = 40")).isNull()); // services have none

    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL")).toInt();
    funcoes->Ajusta_Mercadoria(41, {"qtd_est", "", "+", "Data_UltVen", "", "="}, QStringLiteral("01"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL")).toInt(), antes);
    EXPECT_EQ(fila(), 0);
}

// A batch reads its products' shared stock and kind together: each kind of product moves as
// single moves move it, and a move that makes a product a service holds it at zero afterwards.
TEST_F(EstoqueTest, ABatchMovesEachKindOfProductAsSingleMovesDo)
{
    // The same moves one by one (products 50..57), as a batch of close codes (150..157, read as
    // one range) and as a batch of scattered codes (1000, 1040..1280, read as lists).
    for (const int base : {50, 150, 1000}) {
        const auto c = [base](int i) { return base + (base == 1000 ? 40 * i : i); };
        produto(c(0), 10);
        produto(c(1), 7);                        // shares c(0)'s stock
        produto(c(2), 7);                        // shares c(3)'s stock, c(3) not among the items
        produto(c(3), 5);
        produto(c(4), 0, QStringLiteral("T"));   // a service
        produto(c(5), 0, QStringLiteral("F"), QStringLiteral("F")); // no stock control
        produto(c(7), 6);                        // made a service by its first move
        sql(QStringLiteral("UPDATE MERCADORIAS SET COD_PRO_CAS = %1 WHERE COD_RED = %2").arg(c(0)).arg(c(1)));
        sql(QStringLiteral("UPDATE MERCADORIAS SET COD_PRO_CAS = %1 WHERE COD_RED = %2").arg(c(3)).arg(c(2)));
        ASSERT_TRUE(aplicativo->dtmCommit());
        std::optional<TfrmFuncoesAplicativo::LoteEstoque> lote;
        if (base != 50) {
            lote.emplace(*funcoes);
            lote->conhece({c(0), c(1), c(2), c(4), c(5), c(6), c(7), c(0)}); // c(6) has no row
        }
        for (int i : {0, 1, 2, 4, 5, 6}) {
            funcoes->Ajusta_Mercadoria(c(i), {"qtd_est", "2", "-"}, QStringLiteral("01"));
            funcoes->GravaLogEstoque(c(i), QStringLiteral("NFV"), 9, 2, QStringLiteral("-"), QDate(2026, 12, 1));
        }
        funcoes->Ajusta_Mercadoria(c(7), {"qtd_est", "1", "-", "Pro_Servico", "T", "="}, QStringLiteral("01"));
        funcoes->Ajusta_Mercadoria(c(7), {"qtd_est", "3", "+"}, QStringLiteral("01"));
        lote.reset();
        ASSERT_TRUE(aplicativo->dtmCommit());
        const struct {
            int i;
            double estoque, empresa;
            int logs; // its trace rows, under the product that keeps the stock
        } casos[] = {
            {0, 6, -4, 2}, {1, 7, 0, 0}, {2, 7, 0, 0}, {3, 3, -2, 1}, {4, 0, 0, 1}, {5, 0, -2, 1}, {6, 0, 0, 1}, {7, 0, 0, 0},
        };
        for (const auto& k : casos) {
            EXPECT_DOUBLE_EQ(estoque(c(k.i)), k.estoque) << c(k.i);
            EXPECT_DOUBLE_EQ(estoqueEmpresa(c(k.i)), k.empresa) << c(k.i);
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE COD_MER = :c"), {{"c", c(k.i)}}).toInt(), k.logs) << c(k.i);
        }
    }
    EXPECT_EQ(fila(), 0);
}

TEST_F(EstoqueTest, LockedProductIsQueuedAndReplayedAtTheNextMovement)
{
    ajuste(QStringLiteral("blockRecnoMercadoria"), QStringLiteral("SIM"));
    produto(10, 10);
    produto(11, 10);
    criaEstacao2();
    ASSERT_TRUE(aplicativo2->blockRecnoMercadoria(10)); // the other workstation edits product 10

    funcoes->Ajusta_Mercadoria(10, venda("2"), QStringLiteral("01"));
    funcoes->Ajusta_Mercadoria(10, {"Nom_Mer", "D'AGUA", "="}, QStringLiteral("01"));
    EXPECT_EQ(logs(QStringLiteral("E_BL10")), 2);
    EXPECT_EQ(fila(QStringLiteral("STATUS = 0")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE WHERE COMANDO = 'Nom_Mer=\"D\"\"AGUA\"'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(estoqueEmpresa(10), 0); // the company stock waits with its product row
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_DOUBLE_EQ(valor2(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 10")).toDouble(), 10);

    ASSERT_TRUE(aplicativo2->dtmCommit()); // the edit ends
    funcoes->Ajusta_Mercadoria(11, venda("1"), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(estoque(10), 8);
    EXPECT_DOUBLE_EQ(estoqueEmpresa(10), -2);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_MER FROM MERCADORIAS WHERE COD_RED = 10")).toString(), QStringLiteral("D'AGUA"));
    EXPECT_EQ(fila(QStringLiteral("STATUS = 2")), 2);
    EXPECT_DOUBLE_EQ(estoque(11), 9);
}

TEST_F(EstoqueTest, EachLibraryMovesStockThroughTheModulesOfItsOwnContext)
{
    produto(10, 10);
    ASSERT_TRUE(aplicativo->dtmCommit());
    criaEstacao2(); // its library gets the second workstation's module; the globals stay the first's
    ASSERT_EQ(dtmAplicativo, aplicativo.get());
    EXPECT_EQ(estacao2->contexto().aplicativo, aplicativo2.get());

    estacao2->Ajusta_Mercadoria(10, venda("4"), QStringLiteral("01"));
    // The move, its company stock and its trace are the second workstation's work, not yet
    // committed: its own connection sees them, the first one does not.
    EXPECT_DOUBLE_EQ(valor2(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 10")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(valor2(QStringLiteral("SELECT QTD_EST FROM ESTOQUE_EMPRESA WHERE COD_MER = 10 AND COD_EMP = 1")).toDouble(), -4);
    EXPECT_EQ(valor2(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = 'ME210'")).toInt(), 3);
    EXPECT_DOUBLE_EQ(estoque(10), 10);
    EXPECT_EQ(logs(QStringLiteral("ME210")), 0);
    ASSERT_TRUE(aplicativo2->dtmCommit());
    ASSERT_TRUE(aplicativo->dtmCommit()); // a new snapshot for the first workstation
    EXPECT_DOUBLE_EQ(estoque(10), 6);
}

TEST_F(EstoqueTest, UpdateBlockedByAnotherWorkstationsWriteIsQueuedAsFailed)
{
    produto(10, 10);
    criaEstacao2();
    vk::db::Query q(aplicativo2->mainDb);
    q.setSql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = QTD_EST + 100 WHERE COD_RED = 10"));
    q.ExecSQL(); // uncommitted on the other workstation
    funcoes->Ajusta_Mercadoria(10, venda("3"), QStringLiteral("01"));
    EXPECT_EQ(logs(QStringLiteral("E_GV10")), 1);
    EXPECT_EQ(fila(QStringLiteral("STATUS = 0")), 1);
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(aplicativo2->dtmCommit());
    EXPECT_EQ(funcoes->Ajusta_Mercadoria_do_Log_(), 1);
    EXPECT_DOUBLE_EQ(estoque(10), 107); // both movements add up
}

TEST_F(EstoqueTest, ReplayAgesAppliedRowsOnlyInPassesThatTriedAndDropsThemAfterForty)
{
    produto(10, 10);
    produto(11, 10);
    sql(QStringLiteral("INSERT INTO LOG_AT_ESTOQUE (COD_MER, TIMER, COMANDOMEMO, STATUS) VALUES (10, 5, 'qtd_est=qtd_est+(1)', 0)"));
    EXPECT_EQ(funcoes->Ajusta_Mercadoria_do_Log_(), 1);
    EXPECT_EQ(fila(QStringLiteral("STATUS = 2")), 1);
    EXPECT_EQ(funcoes->Ajusta_Mercadoria_do_Log_(), 0); // nothing pending: no ageing
    EXPECT_EQ(fila(QStringLiteral("STATUS = 2")), 1);
    sql(QStringLiteral("UPDATE LOG_AT_ESTOQUE SET STATUS = 40"));
    sql(QStringLiteral("INSERT INTO LOG_AT_ESTOQUE (COD_MER, TIMER, COMANDOMEMO, STATUS) VALUES (11, 5, 'qtd_est=qtd_est+(1)', 0)"));
    sql(QStringLiteral("INSERT INTO LOG_AT_ESTOQUE (COD_MER, TIMER, COMANDOMEMO, STATUS) VALUES (11, 5, 'qtd_est=qtd_est+(1)', 0)"));
    EXPECT_EQ(funcoes->Ajusta_Mercadoria_do_Log_(), 2); // same product and second: both rows apply
    EXPECT_DOUBLE_EQ(estoque(11), 12);
    EXPECT_EQ(fila(), 2);
    EXPECT_EQ(fila(QStringLiteral("STATUS > 2")), 0);
}

TEST_F(EstoqueTest, QueueRunsOnlyClausesOfTheProgramOnRealColumns)
{
    produto(10, 10);
    for (const char* forjada : {"qtd_est=0; delete from mercadorias", "qtd_est=(select max(cod_red) from mercadorias)",
                                "qtd_est=vlr_cus+(1)", "naoexiste=naoexiste+(1)", "qtd_est=qtd_est+(1) where 1=1 or cod_red",
                                "nom_mer='x' || (select 1 from rdb$database)"})
        sql(QStringLiteral("INSERT INTO LOG_AT_ESTOQUE (COD_MER, TIMER, COMANDOMEMO, STATUS) VALUES (10, 1, :c, 0)"), {{"c", QString::fromLatin1(forjada)}});
    EXPECT_EQ(funcoes->Ajusta_Mercadoria_do_Log_(), 0);
    EXPECT_DOUBLE_EQ(estoque(10), 10);
    EXPECT_EQ(fila(QStringLiteral("STATUS = -1")), 6); // set aside, never run
    EXPECT_EQ(funcoes->Ajusta_Mercadoria_do_Log_(), 0);
}

TEST_F(EstoqueTest, CompositeIsProducedAsItIsSoldAndComponentsGoOut)
{
    ajuste(QStringLiteral("chkBotaoFichaProduto"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkBaixaautProduto"), QStringLiteral("SIM"));
    produto(50, 0);
    produto(51, 100);
    produto(52, 100);
    produto(60, 0);
    produto(61, 100);
    sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (50, 51, 2, 2)"));
    sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (50, 52, 0.5, 2)"));
    sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA) VALUES (60, 61, 1, 0)"));
    funcoes->EstoqueProducao(50, QStringLiteral("-"), 3);
    funcoes->Ajusta_Mercadoria(50, venda("3"), QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(estoque(50), 0);
    EXPECT_DOUBLE_EQ(estoque(51), 97);    // 3 x 2 / 2
    EXPECT_DOUBLE_EQ(estoque(52), 99.25); // 3 x 0.5 / 2
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE HIS_LOG = 'Producao de Estoque Automatica'")).toInt(), 3);
    funcoes->EstoqueProducao(60, QStringLiteral("-"), 2);
    EXPECT_DOUBLE_EQ(estoque(60), 2);
    EXPECT_DOUBLE_EQ(estoque(61), 100);
}

TEST_F(EstoqueTest, GridStockAndBarcode)
{
    ajuste(QStringLiteral("chkGradePro"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, ID_GRADE, NOME_GRA, QTD_GRA, COD_BAR) VALUES (10, 1, 'AZUL P', 5, '789')"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, ID_GRADE, NOME_GRA, QTD_GRA, COD_BAR) VALUES (10, 2, 'D''AGUA', 5, '790')"));
    funcoes->Ajusta_Mercadoria_Est_Grade(QStringLiteral("10"), QStringLiteral("AZUL P"), -2, 0);
    funcoes->Ajusta_Mercadoria_Est_Grade(QStringLiteral("10"), QStringLiteral("x"), 1, 2);
    funcoes->Ajusta_Mercadoria_Est_Grade(QStringLiteral("10"), QString(), 1, 1); // no name: nothing
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_GRA FROM GRADES_PRODUTOS_P WHERE ID_GRADE = 1")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD_GRA FROM GRADES_PRODUTOS_P WHERE ID_GRADE = 2")).toDouble(), 6);
    QString cb;
    // Grids were off when the library started: no barcode.
    EXPECT_EQ(funcoes->load_CB_Grade(QStringLiteral("10"), QStringLiteral("D'AGUA"), QString(), cb), QString());
    TfrmFuncoesAplicativo outra(contexto());
    EXPECT_EQ(outra.load_CB_Grade(QStringLiteral("10"), QStringLiteral("D'AGUA"), QString(), cb), QStringLiteral("790"));
    EXPECT_EQ(outra.load_CB_Grade(QStringLiteral("10"), QString(), QStringLiteral("1"), cb), QStringLiteral("789"));
}

class EstoqueAvisosTest : public vk::test::FuncoesFixture {
protected:
    void antesDaBiblioteca() override
    {
        ajuste(QStringLiteral("chkEstoque"), QStringLiteral("sim"));
        ajuste(QStringLiteral("chkEstoqueminimo"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chkGradePro"), QStringLiteral("sim"));
    }
};

TEST_F(EstoqueAvisosTest, NegativeStockAsksAndMinimumStockWarns)
{
    EXPECT_FALSE(funcoes->gradePro()); // exactly "SIM" for grids, any true text for the others
    EXPECT_TRUE(funcoes->estoqueNegativo());
    // The rules answer verdicts without any window (none is scripted for them).
    EXPECT_EQ(funcoes->Estoque_Negativo(5, 5), Veredicto::segue());
    const Veredicto insuficiente = funcoes->Estoque_Negativo(5, 5.002_dec);
    EXPECT_EQ(insuficiente, Veredicto::pergunta(QString::fromUtf8(kMsgEstoqueInsuficiente)));
    const Veredicto negativo = funcoes->Estoque_Negativo(-1, 1);
    EXPECT_EQ(negativo, Veredicto::pergunta(QString::fromUtf8(kMsgEstoqueNegativo)));
    const Veredicto minimo = funcoes->EstoqueM(3, 3);
    EXPECT_EQ(minimo, Veredicto::aviso(QString::fromUtf8(kMsgEstoqueMinimo)));
    EXPECT_EQ(funcoes->EstoqueM(4, 3), Veredicto::segue());
    EXPECT_EQ(funcoes->EstoqueM(0, 0), Veredicto::segue());

    // The screen tells them: a question goes on only with "Confirma".
    dialogs.expect(QStringLiteral("Quantidade de estoque insuficiente para venda.")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(uteis->apresenta(insuficiente));
    dialogs.expect(QStringLiteral("Quantidade de Estoque Negativa")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(uteis->apresenta(negativo));
    dialogs.expect(QStringLiteral("Quantidade de estoque menor que quantidade mínima.")).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(uteis->apresenta(minimo));
    EXPECT_TRUE(uteis->apresenta(Veredicto::segue()));
}

} // namespace
