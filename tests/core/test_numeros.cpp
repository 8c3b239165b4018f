// Document numbers: counters per type and series, numbers given back and reused lowest
// first, series answers, and two workstations that never receive the same number.
#include "FuncoesFixture.h"

#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <core/negocio/NumerosTomados.h>
#include <data/dtmNFE.h>

#include <QSet>
#include <thread>

namespace {

class NumerosTest : public vk::test::FuncoesFixture {
protected:
    int nfe() { return funcoes->Load_Numero_NF(QStringLiteral("nfe"), QStringLiteral("S"), 1, 1); }
};

TEST_F(NumerosTest, CounterStartsAtOneAndGivenBackNumbersComeFirstLowestFirst)
{
    EXPECT_EQ(nfe(), 1);
    EXPECT_EQ(nfe(), 2);
    for (int n = 3; n <= 9; ++n) EXPECT_EQ(nfe(), n);
    funcoes->Repor_Numero_NF(QStringLiteral("nfe"), 7, 1, 1);
    funcoes->Repor_Numero_NF(QStringLiteral("NFE"), 5, 1, 1);
    funcoes->Repor_Numero_NF(QStringLiteral("NFE"), 5, 1, 1); // stored once
    funcoes->Repor_Numero_NF(QStringLiteral("NFE"), 0, 1, 1); // nothing
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO")).toInt(), 2);
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(nfe(), 5);
    EXPECT_EQ(nfe(), 7);
    EXPECT_EQ(nfe(), 10);
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("NFE"), QStringLiteral("S"), 1, 2), 1); // another series
}

TEST_F(NumerosTest, TakingANumberNeitherCommitsNorLosesTheCallersWork)
{
    sql(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) VALUES ('PENDENTE', 'x')"));
    EXPECT_EQ(nfe(), 1);
    aplicativo->dtmRollback();
    EXPECT_TRUE(valor(QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE CAMPO_REF = 'PENDENTE'")).isNull());
    EXPECT_EQ(nfe(), 2); // the number stays taken
}

TEST_F(NumerosTest, SeriesAnswers)
{
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("SERIENFE"), QStringLiteral("S"), 1, 3), 0);
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("ULTIMO_NFCE_COLETADO"), QStringLiteral("S"), 1, 1), 1);
    funcoes->Load_Numero_NF(QStringLiteral("NFCE"), QStringLiteral("S"), 1, 3);
    funcoes->Load_Numero_NF(QStringLiteral("NFCE"), QStringLiteral("S"), 1, 3);
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("SerieNFCE"), QStringLiteral("S"), 1, 3), 3);
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("ULTIMO_NFCE_COLETADO"), QStringLiteral("S"), 1, 3), 2);
    funcoes->Repor_Numero_NF(QStringLiteral("NFCE"), 2, 1, 3);
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("ULTIMO_NFCE_COLETADO"), QStringLiteral("S"), 1, 3), 2);

    ajuste(QStringLiteral("edtSerieNfe"), QStringLiteral("4"));
    ajuste(QStringLiteral("edtSerieEntrada"), QStringLiteral("7"));
    ajuste(QStringLiteral("edtSerieSaida"), QStringLiteral("8"));
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("CAPTURASERIENFE"), QStringLiteral("E"), 1, 0), 4);
    ajuste(QStringLiteral("chkDividirSerie"), QStringLiteral("SIM"));
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("CAPTURASERIENFE"), QStringLiteral("E"), 1, 0), 7);
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("CAPTURASERIENFE"), QStringLiteral("S"), 1, 0), 8);
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("CAPTURASERIECTE"), QStringLiteral("S"), 1, 0), 0);
}

TEST_F(NumerosTest, PerCompanyNumberingUsesTheBranchOfTheCnpj)
{
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    EXPECT_EQ(funcoes->Load_CNPJ_Empresa(1), QStringLiteral("12345678000190"));
    EXPECT_EQ(funcoes->Load_CNPJ_Empresa(9), QString());
    EXPECT_EQ(nfe(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ_RED FROM NUMERO_NF")).toInt(), 190); // "000190"
    EXPECT_EQ(funcoes->Load_Numero_NF(QStringLiteral("CAPTURASERIENFE"), QStringLiteral("S"), 1, 0), 1);
}

TEST_F(NumerosTest, AWorkstationHoldingTheCounterMakesTheOtherWaitNeverShareANumber)
{
    criaEstacao2();
    EXPECT_EQ(nfe(), 1);
    vk::db::Query trava(aplicativo2->mainDb);
    trava.setSql(QStringLiteral("UPDATE NUMERO_NF SET NRO_NOTA = NRO_NOTA + 1"));
    trava.ExecSQL(); // the other workstation is taking number 2 and has not committed
    EXPECT_THROW(nfe(), vk::db::DbError);
    ASSERT_TRUE(aplicativo2->dtmCommit());
    EXPECT_EQ(nfe(), 3);
}

TEST_F(NumerosTest, TwoWorkstationsTakingAtOnceGetDistinctNumbers)
{
    // Numbers 1 to 6 were handed out and three of them given back (twice), so both paths race.
    for (int n = 1; n <= 6; ++n) ASSERT_EQ(nfe(), n);
    for (int n : {2, 4, 6}) {
        sql(QStringLiteral("INSERT INTO NFE_REPOSITORIO (NRO_NF, SERIE, CNPJ, TIPO_NOTA) VALUES (:n, 1, 0, 'NFE')"), {{"n", n}});
        sql(QStringLiteral("INSERT INTO NFE_REPOSITORIO (NRO_NF, SERIE, CNPJ, TIPO_NOTA) VALUES (:n, 1, 0, 'NFE')"), {{"n", n}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    constexpr int kCada = 40;
    std::vector<int> a, b;
    auto toma = [this](std::vector<int>& out) {
        vk::db::Database db;
        db.connect(parametrosConexao(aplicativoPath));
        for (int i = 0; i < kCada; ++i) out.push_back(TfrmFuncoesAplicativo::tomaNumeroNF(db, QStringLiteral("NFE"), 1, 0, false));
        db.disconnect();
    };
    std::thread t1(toma, std::ref(a));
    std::thread t2(toma, std::ref(b));
    t1.join();
    t2.join();
    QSet<int> todos;
    for (int n : a) todos.insert(n);
    for (int n : b) todos.insert(n);
    EXPECT_EQ(todos.size(), 2 * kCada); // no number handed out twice
    EXPECT_TRUE(todos.contains(2) && todos.contains(4) && todos.contains(6));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NUMERO_NF")).toInt(), 1);
}

// A number given back inside the operation that deletes its document goes back with it: no
// other workstation draws it before that commit, and an undone deletion keeps it. Alone, it is
// kept at once.
TEST_F(NumerosTest, ANumberGivenBackInsideAnOperationGoesBackWithIt)
{
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(nfe(), n);
    criaEstacao2();
    {
        Operacao op(contexto());
        funcoes->Repor_Numero_NF(QStringLiteral("NFE"), 2, 1, 1);
        EXPECT_EQ(naEstacao2([](TfrmFuncoesAplicativo& f) { return f.Load_Numero_NF(QStringLiteral("NFE"), QStringLiteral("S"), 1, 1); }), 4);
        op.desfaz();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO")).toInt(), 0);
    funcoes->Repor_Numero_NF(QStringLiteral("NFE"), 3, 1, 1);
    EXPECT_EQ(valor2(QStringLiteral("SELECT LIST(NRO_NF) FROM NFE_REPOSITORIO")).toString(), QStringLiteral("3"));
}

// A number drawn is open until its document holds it or it goes back: it goes back once, and
// never while a document holds it.
TEST_F(NumerosTest, ADrawnNumberIsHeldOrGivenBackOnce)
{
    EXPECT_EQ(nfe(), 1);
    EXPECT_EQ(nfe(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NUMERO_TOMADO WHERE CONEXAO = CURRENT_CONNECTION")).toInt(), 2);
    EXPECT_TRUE(vk::numeros::devolve(*funcoes, QStringLiteral("NFE"), 1, 1, 1));
    EXPECT_FALSE(vk::numeros::devolve(*funcoes, QStringLiteral("NFE"), 1, 1, 1)); // given back once
    vk::numeros::retem(*aplicativo, *funcoes, QStringLiteral("NFE"), 2, 1, 1);
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_FALSE(vk::numeros::devolve(*funcoes, QStringLiteral("NFE"), 2, 1, 1)); // held: it stays with its document
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NUMERO_TOMADO")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(NRO_NF) FROM NFE_REPOSITORIO")).toString(), QStringLiteral("1"));
    EXPECT_EQ(nfe(), 1);
    EXPECT_EQ(nfe(), 3);
}

// The numbers a stopped program left open (their connection gone) at the next start: held by
// a document or used at the emitter, closed; never sent, given back; sent and never
// authorised, answered for voiding (an NFC-e is left to the counter's recovery). A number of a
// connection still open is left to its program.
TEST_F(NumerosTest, TheNumbersAStoppedProgramLeftOpen)
{
    TdtmNFE& fiscal = *BusinessFixture::nfe;
    fiscal.dtmConectBanco(true);
    struct Caso {
        const char* nome;
        const char* tipo;
        int numero;
        const char* documento; // the main database's row that holds it (none: not held)
        int estado;            // the emitter's state of the number (-1: no record)
        bool vivo;             // drawn by a connection still open
        const char* fica;      // what is left: "fechado", "devolvido", "inutilizar", "aberto"
    };
    const Caso casos[] = {
        {"an invoice holds it", "NFE", 11, "INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, SERIE_NFE) VALUES (1, 11, 1)", -1, false, "fechado"},
        {"never sent", "NFE", 12, nullptr, -1, false, "devolvido"},
        {"sent, never authorised", "NFE", 13, nullptr, 1, false, "inutilizar"},
        {"authorised", "NFE", 14, nullptr, 2, false, "fechado"},
        {"voided", "NFE", 15, nullptr, 7, false, "fechado"},
        {"a printed form's number", "BLOCO", 16, nullptr, 1, false, "devolvido"},
        {"an NFC-e waiting for the emitter", "NFCE", 17, nullptr, 1, false, "aberto"},
        {"an NFC-e never sent", "NFCE", 18, nullptr, -1, false, "devolvido"},
        {"a stored NFC-e sale", "NFCE", 19, "INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, MODELO_ECF) VALUES (19, 1, CURRENT_DATE, 'NFC-E')", -1, false, "fechado"},
        {"a CT-e sent, never authorised", "CTE", 20, nullptr, 1, false, "inutilizar"},
        {"a CT-e that holds it", "CTE", 21, "INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, MODELO_CTE) VALUES (1, 21, 1, 57)", -1, false, "fechado"},
        {"a program still working", "NFE", 22, nullptr, -1, true, "aberto"},
    };
    for (const Caso& c : casos) {
        sql(QStringLiteral("INSERT INTO NUMERO_TOMADO (NRO_NF, SERIE, CNPJ, TIPO_NOTA, CONEXAO) VALUES (:n, 1, 0, :t, %1)")
                .arg(c.vivo ? QStringLiteral("CURRENT_CONNECTION") : QStringLiteral("-1")),
            {{QStringLiteral("n"), c.numero}, {QStringLiteral("t"), QLatin1String(c.tipo)}});
        if (c.documento) sql(QLatin1String(c.documento));
        if (c.estado >= 0) {
            const bool cte = QLatin1String(c.tipo) == QLatin1String("CTE");
            vk::db::Query q(fiscal.mainDb,
                            cte ? QStringLiteral("INSERT INTO DANFECTE (NRO_CTE, SERIE_CTE, MODELO_CTE, STATUS_CTE) VALUES (:n, 1, 57, :e)")
                                : QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE) VALUES (:n, '1', :m, :e)"),
                            {{QStringLiteral("n"), c.numero},
                             {QStringLiteral("e"), c.estado},
                             {QStringLiteral("m"), QLatin1String(c.tipo) == QLatin1String("NFCE") ? 65 : 55}});
            q.ExecSQL();
        }
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(fiscal.dtmNFECommit());
    const vk::numeros::NumerosResolvidos r = vk::numeros::resolveAbertos(*aplicativo, &fiscal);
    QList<int> inutilizar;
    for (const auto& n : r.aInutilizar) inutilizar << n.numero;
    for (const Caso& c : casos) {
        const QVariantMap k{{QStringLiteral("n"), c.numero}};
        const bool aberto = valor(QStringLiteral("SELECT COUNT(*) FROM NUMERO_TOMADO WHERE NRO_NF = :n"), k).toInt() > 0;
        const bool devolvido = valor(QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO WHERE NRO_NF = :n"), k).toInt() > 0;
        const QString fica = inutilizar.contains(c.numero) ? QStringLiteral("inutilizar")
                             : devolvido                  ? QStringLiteral("devolvido")
                             : aberto                     ? QStringLiteral("aberto")
                                                          : QStringLiteral("fechado");
        EXPECT_EQ(fica, QLatin1String(c.fica)) << c.nome;
        if (inutilizar.contains(c.numero)) EXPECT_TRUE(aberto) << c.nome << ": open until voided";
    }
    EXPECT_EQ(r.devolvidos, 3);
    EXPECT_EQ(r.fechados, 5);
    // Once voided, the number is closed.
    vk::numeros::fecha(aplicativo->mainDb, r.aInutilizar.front());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NUMERO_TOMADO WHERE NRO_NF = :n"), {{QStringLiteral("n"), r.aInutilizar.front().numero}}).toInt(), 0);
}

TEST_F(NumerosTest, ReportLayoutWidthAndColumns)
{
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, ORD_IMP, TAM_IMP) VALUES (5, 'B', 2, 132)"));
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, ORD_IMP, TAM_IMP) VALUES (5, 'A', 1, 132)"));
    EXPECT_EQ(funcoes->Relatorio_format(QStringLiteral("tamanho"), 5), 132);
    EXPECT_EQ(funcoes->Relatorio_format(QStringLiteral("TAMANHO"), 6), 0);
    EXPECT_EQ(funcoes->Relatorio_format(QStringLiteral("Campos"), 5), 0);
    EXPECT_EQ(funcoes->qryFormat->FieldByName(QStringLiteral("NOM_CAMPO")).AsString(), QStringLiteral("A"));
}

} // namespace
