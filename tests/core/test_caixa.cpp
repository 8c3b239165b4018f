// Cash-desk entries with their totals by kind, the desk chosen per user, closed periods, the
// desk part of the retry queue between two workstations, and the general cash book.
#include "FuncoesFixture.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>

namespace {

using namespace vk::literals;

// Posts cash entries through the program's own functions, then reads the tables back to compare
// entries and totals. GravaHistorico_ writes one HISTORICOCAIXA row and moves the totals of one
// MOVCAIXA period; when that period is locked by another workstation, the change waits in
// LOG_AT_ESTOQUE until Ajusta_Caixas_do_Log replays it. Each CaixaTest case starts with period 1
// open as "A" with 100, and periods 2 and 3 closed as "F" with 10 and 20, so the expected balances
// build on those figures. The second fixture covers the general cash book, which is checked
// through a separate connection.
class CaixaTest : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the inserts would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        periodo(1, QStringLiteral("A"), 100);
        periodo(2, QStringLiteral("F"), 10);
        periodo(3, QStringLiteral("F"), 20);
        // Committed so that the second workstation's connection can see and update these rows.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The opening value is also stored as the closing one, which keeps closing = opening + in -
    // out true while the other totals are zero.
    void periodo(int nro, const QString& tipo, double abertura)
    {
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (:n, :t, :a, 0, 0, :a, 0, 0, 0, 0, 0, 0)"),
            {{"n", nro}, {"t", tipo}, {"a", abertura}});
    }
    // A column name cannot be a bound parameter, so it goes into the text; the period number is
    // bound.
    double total(int nro, const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM MOVCAIXA WHERE NRO_CAI = :n").arg(QLatin1String(coluna)), {{"n", nro}}).toDouble();
    }
    // FIRST 1 has no ORDER BY, so the default condition is meant for a table with a single entry.
    // Once a test has posted several, pass a HIS_CAI condition that singles one out. No match
    // gives a null value, which the tests read as "not written".
    QVariant entrada(const char* coluna, const QString& where = QStringLiteral("1=1"))
    {
        return valor(QStringLiteral("SELECT FIRST 1 %1 FROM HISTORICOCAIXA WHERE %2").arg(QLatin1String(coluna), where));
    }
};

TEST_F(CaixaTest, CashSaleAddsToItsTotalsAndTheClosingBalance)
{
    // Kind 3 counts as money in: the amount goes to the entries, the cash sales and the sales sum,
    // and the closing balance becomes 100 + 12.50 = 112.50.
    funcoes->GravaHistorico_(3, 12.50_dec, QStringLiteral("Venda 1"), QStringLiteral("Dinheiro"), false, true, 0, 0);
    EXPECT_DOUBLE_EQ(total(1, "VLR_ENT"), 12.5);
    EXPECT_DOUBLE_EQ(total(1, "VEN_VIS"), 12.5);
    EXPECT_DOUBLE_EQ(total(1, "SOMA_VEN"), 12.5);
    EXPECT_DOUBLE_EQ(total(1, "VLR_FEC"), 112.5);
    EXPECT_EQ(entrada("TIPO_VLR").toString(), QStringLiteral("+"));
    EXPECT_DOUBLE_EQ(entrada("VLR_ENT").toDouble(), 12.5);
    EXPECT_EQ(entrada("COD_FOR").toInt(), 1);
    EXPECT_EQ(entrada("NRO_CAI").toInt(), 1);

    // The plan code serves one posting: the next call copies it to COD_PLA and sets it back to 0,
    // so it has to be set before each entry that needs it.
    funcoes->CodPlanoContas = 77;
    // Kind 4 raises the sales sum to 12.50 + 30 = 42.50 but leaves the money received at 12.50;
    // the entry holds its amount in VLR_NEUTRO.
    funcoes->GravaHistorico_(4, 30, QStringLiteral("Venda 2"), QString(), false, false, 0, 0);
    EXPECT_DOUBLE_EQ(total(1, "VEN_PRA"), 30);
    EXPECT_DOUBLE_EQ(total(1, "SOMA_VEN"), 42.5);
    EXPECT_DOUBLE_EQ(total(1, "VLR_ENT"), 12.5);
    EXPECT_DOUBLE_EQ(entrada("VLR_NEUTRO", QStringLiteral("HIS_CAI = 'Venda 2'")).toDouble(), 30);
    EXPECT_EQ(entrada("COD_FOR", QStringLiteral("HIS_CAI = 'Venda 2'")).toInt(), 3);
    EXPECT_EQ(entrada("COD_PLA", QStringLiteral("HIS_CAI = 'Venda 2'")).toInt(), 77);
    EXPECT_EQ(funcoes->CodPlanoContas, 0);

    // Kind 9 leaves a line in the history marked "=" and does not touch the sales sum.
    funcoes->GravaHistorico_(9, 5, QStringLiteral("Nada"), QString(), false, false, 0, 0);
    EXPECT_DOUBLE_EQ(total(1, "SOMA_VEN"), 42.5);
    EXPECT_EQ(entrada("TIPO_VLR", QStringLiteral("HIS_CAI = 'Nada'")).toString(), QStringLiteral("="));
    funcoes->GravaHistorico_(101, 0.35_dec, QStringLiteral("Troco"), QString(), false, false, 0, 0);
    EXPECT_EQ(entrada("TIP_LAN", QStringLiteral("HIS_CAI = 'Troco'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(total(1, "VLR_TROCO_AMIGO"), 0.35);
}

TEST_F(CaixaTest, PaymentFormCodesFromTheirNames)
{
    struct Caso {
        const char* forma;
        int tipo;
        int codigo;
    } casos[] = {{"cartão crédito visa", 18, 5}, {"Cartao Debito", 25, 6}, {" pix ", 3, 9}, {"cheque pre", 11, 4}, {"", 12, 7}};
    // The code is left in the shared classificacao member, so it must be read before the next
    // LancaCaixa call replaces it. The names cover accents, mixed case, outer spaces and an empty
    // form.
    for (const Caso& c : casos) {
        funcoes->LancaCaixa(c.tipo, QStringLiteral("A"), 1, QString::fromUtf8(c.forma));
        EXPECT_EQ(funcoes->classificacao.codForma, c.codigo) << c.forma;
    }
    funcoes->LancaCaixa(3, QStringLiteral("A"), 1, QStringLiteral("Boleto"));
    const int boleto = funcoes->classificacao.codForma;
    // The same name in another letter case must find the row already there, stored in capitals,
    // and not add a second one.
    funcoes->LancaCaixa(3, QStringLiteral("A"), 1, QStringLiteral("boleto"));
    EXPECT_EQ(funcoes->classificacao.codForma, boleto);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORMAPAGAMENTO WHERE FOR_NOM = 'BOLETO'")).toInt(), 1);
    funcoes->LancaCaixa(21, QStringLiteral("A"), 1, QStringLiteral("Dinheiro"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORMAPAGAMENTO WHERE FOR_LINK_VORLEN = 'CONTAS A PAGAR DINHEIRO'")).toInt(), 1);
}

TEST_F(CaixaTest, DeskChosenByManagerClerkAndSecondOperator)
{
    // With these two, each open desk has its own type and number ("A" 1, "G" 4, "2" 5), so the
    // number in the entry tells which rule chose it.
    periodo(4, QStringLiteral("G"), 0);
    periodo(5, QStringLiteral("2"), 0);
    ajuste(QStringLiteral("chk_ctrl_cx_p_Usu"), QStringLiteral("SIM"));
    movCaixa->UsuarioGerente = true;
    funcoes->GravaHistorico_(1, 1, QStringLiteral("g"), QString(), false, false, 0, 0);
    EXPECT_EQ(entrada("NRO_CAI", QStringLiteral("HIS_CAI = 'g'")).toInt(), 4);
    movCaixa->UsuarioGerente = false;
    funcoes->GravaHistorico_(1, 1, QStringLiteral("a"), QString(), true, false, 0, 0);
    EXPECT_EQ(entrada("NRO_CAI", QStringLiteral("HIS_CAI = 'a'")).toInt(), 1); // no desk assigned: "A"
    // The value joins a user name and a desk type with a caret. With it stored, an entry that
    // would have gone to desk "A" goes to type "2", which is number 5.
    aplicativo->INSERTFILE(QStringLiteral("CONFIG_GERAL"), {"CAMPO_REF", "EDT_NOME_USU", "CAMPO_VALOR", "TESTE^2"});
    funcoes->GravaHistorico_(1, 1, QStringLiteral("u"), QString(), false, false, 0, 0);
    EXPECT_EQ(entrada("NRO_CAI", QStringLiteral("HIS_CAI = 'u'")).toInt(), 5);
    // With control per user off, the fifth argument being true is what leads to desk "2".
    ajuste(QStringLiteral("chk_ctrl_cx_p_Usu"), QStringLiteral("NAO"));
    funcoes->GravaHistorico_(1, 1, QStringLiteral("s"), QString(), true, false, 0, 0);
    EXPECT_EQ(entrada("NRO_CAI", QStringLiteral("HIS_CAI = 's'")).toInt(), 5);
    sql(QStringLiteral("UPDATE MOVCAIXA SET TIPO_CAIXA = 'F' WHERE NRO_CAI IN (1, 4, 5)"));
    funcoes->GravaHistorico_(1, 1, QStringLiteral("sem caixa"), QString(), false, false, 0, 0);
    EXPECT_TRUE(entrada("NRO_CAI", QStringLiteral("HIS_CAI = 'sem caixa'")).isNull()); // silently not written
}

TEST_F(CaixaTest, PostingToAClosedPeriodChangesThatPeriodOnly)
{
    // A non-zero last argument names the period directly, even a closed one. Period 2 goes from 10
    // to 15, and period 3 keeps its 20: the change is not carried forward to later periods.
    funcoes->GravaHistorico_(1, 5, QStringLiteral("acerto"), QString(), false, false, 0, 2);
    EXPECT_DOUBLE_EQ(total(2, "VLR_ENT"), 5);
    EXPECT_DOUBLE_EQ(total(2, "VLR_FEC"), 15);
    EXPECT_DOUBLE_EQ(total(3, "VLR_ENT"), 0);
    EXPECT_DOUBLE_EQ(total(3, "VLR_FEC"), 20);
    EXPECT_EQ(entrada("NRO_CAI").toInt(), 2);
    // A period number that does not exist writes no entry either.
    funcoes->GravaHistorico_(1, 5, QStringLiteral("nenhum"), QString(), false, false, 0, 99);
    EXPECT_TRUE(entrada("NRO_CAI", QStringLiteral("HIS_CAI = 'nenhum'")).isNull());
}

TEST_F(CaixaTest, BlockedTotalsWaitInTheQueueAndCatchUp)
{
    criaEstacao2();
    vk::db::Query outra(aplicativo2->mainDb);
    // The open transaction keeps period 1 locked, so the totals of the next two sales cannot be
    // updated. It raises the closing balance together with the entries to keep the two in step.
    outra.setSql(QStringLiteral("UPDATE MOVCAIXA SET VLR_ENT = VLR_ENT + 1, VLR_FEC = VLR_FEC + 1 WHERE NRO_CAI = 1"));
    outra.ExecSQL(); // the other workstation's sale, not committed yet
    funcoes->GravaHistorico_(3, 10, QStringLiteral("v1"), QString(), false, false, 0, 0);
    funcoes->GravaHistorico_(3, 10, QStringLiteral("v2"), QString(), false, false, 0, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 2); // entries are written
    // Desk rows share this table with other work and are told apart by the code -9999.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE WHERE COD_MER = -9999")).toInt(), 2);
    // The first commit makes the queued rows permanent and the second frees the locked period; the
    // replay needs both.
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(aplicativo2->dtmCommit());
    funcoes->Ajusta_Caixas_do_Log();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE")).toInt(), 0);
    // The other sale's 1 plus 10 + 10 gives 21, and the closing balance is 100 + 21 = 121. The
    // cash sales show 20 because the other workstation did not change that column.
    EXPECT_DOUBLE_EQ(total(1, "VLR_ENT"), 21); // both queued rows of the same second applied
    EXPECT_DOUBLE_EQ(total(1, "VEN_VIS"), 20);
    EXPECT_DOUBLE_EQ(total(1, "VLR_FEC"), 121);
}

// A negative amount (a refund posted as a sale) moves the totals down, at once or replayed from
// the queue; its text was once "0-2.5", which posted nothing and was set aside when queued.
TEST_F(CaixaTest, ANegativeAmountMovesTheTotalsDownAtOnceAndFromTheQueue)
{
    funcoes->GravaHistorico_(3, -2.5_dec, QStringLiteral("Estorno"), QStringLiteral("Dinheiro"), false, true, 0, 0);
    EXPECT_DOUBLE_EQ(total(1, "VLR_ENT"), -2.5);
    EXPECT_DOUBLE_EQ(total(1, "VLR_FEC"), 97.5);
    EXPECT_EQ(entrada("VLR_LAN").value<vk::Decimal>(), -2.5_dec);

    criaEstacao2();
    vk::db::Query outra(aplicativo2->mainDb);
    outra.setSql(QStringLiteral("UPDATE MOVCAIXA SET VLR_ENT = VLR_ENT + 1, VLR_FEC = VLR_FEC + 1 WHERE NRO_CAI = 1"));
    outra.ExecSQL();
    funcoes->GravaHistorico_(3, -1.25_dec, QStringLiteral("Estorno 2"), QStringLiteral("Dinheiro"), false, false, 0, 0);
    // The first refund was applied at once, so the queue holds just the second.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE WHERE COD_MER = -9999")).toInt(), 1);
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(aplicativo2->dtmCommit());
    funcoes->Ajusta_Caixas_do_Log();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE")).toInt(), 0);
    // -2.50 + 1 - 1.25 = -2.75, and 100 - 2.75 = 97.25.
    EXPECT_DOUBLE_EQ(total(1, "VLR_ENT"), -2.75);
    EXPECT_DOUBLE_EQ(total(1, "VLR_FEC"), 97.25);
}

TEST_F(CaixaTest, DeskQueueRunsOnlyItsOwnForms)
{
    // Three forms the replay must refuse: a condition with more than the desk in it, a total set
    // to a constant, and a total computed from another column. std::pair deduces plain character
    // pointers, so literals of different lengths fit in one list.
    for (const auto& [cmd, cond] : {std::pair{"Vlr_Ent=Vlr_Ent+01", "Tipo_caixa=\"A\" or 1=1"},
                                    std::pair{"Vlr_Ent=0", "Tipo_caixa=\"A\""},
                                    std::pair{"Vlr_Ent=Vlr_Sai+01", "Nro_cai=1"}})
        sql(QStringLiteral("INSERT INTO LOG_AT_ESTOQUE (COD_MER, TIMER, COMANDO, CONDICAO) VALUES (-9999, 1, :c, :w)"),
            {{"c", QString::fromLatin1(cmd)}, {"w", QString::fromLatin1(cond)}});
    // An accepted form: a column increased by a number, with the closing balance worked out again.
    // Period 2 ends at 10 + 2 - 0 = 12.
    sql(QStringLiteral("INSERT INTO LOG_AT_ESTOQUE (COD_MER, TIMER, COMANDO, CONDICAO) VALUES (-9999, 1, 'Vlr_Ent=Vlr_Ent+02 , Vlr_Fec = Vlr_abe + Vlr_Ent - Vlr_Sai', 'Nro_cai=2')"));
    funcoes->Ajusta_Caixas_do_Log();
    EXPECT_DOUBLE_EQ(total(1, "VLR_ENT"), 0);
    EXPECT_DOUBLE_EQ(total(3, "VLR_ENT"), 0);
    EXPECT_DOUBLE_EQ(total(2, "VLR_FEC"), 12);
    // Refused rows stay in the table with status -1, and they do not stop the valid row queued
    // after them.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE WHERE STATUS = -1")).toInt(), 3);
}

TEST_F(CaixaTest, DeskHelpers)
{
    QString nome;
    EXPECT_EQ(funcoes->Nome_forma_Cx_outros(nome), QStringLiteral("Outros"));
    // A setting of blanks counts as not set, and a real name is returned without its outer spaces.
    ajuste(QStringLiteral("edtnomeForOutros"), QStringLiteral("   "));
    EXPECT_EQ(funcoes->Nome_forma_Cx_outros(nome), QStringLiteral("Outros"));
    ajuste(QStringLiteral("edtnomeForOutros"), QStringLiteral(" Vale "));
    EXPECT_EQ(funcoes->Nome_forma_Cx_outros(nome), QStringLiteral("Vale"));

    EXPECT_FALSE(funcoes->SelecionarCx());
    // The question of which desk needs both this setting and more than one open period.
    ajuste(QStringLiteral("chkQualCX"), QStringLiteral("SIM"));
    EXPECT_FALSE(funcoes->SelecionarCx()); // one open period
    periodo(4, QStringLiteral("G"), 0);
    gerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString());
    // Period 4 was inserted by direct SQL, so the table is opened again before the choice is asked
    // for. It then holds 2 records, the open periods 1 and 4, without the closed ones.
    movCaixa->dtmMovCaixaOpen({QStringLiteral("MovCaixa")});
    EXPECT_TRUE(funcoes->SelecionarCx());
    EXPECT_EQ(movCaixa->tblMovCaixa->RecordCount(), 2);

    const vk::Decimal meio = vk::Decimal::parse(QStringLiteral("0.5"));
    EXPECT_EQ(funcoes->Ler_troco_amigo(false, QStringLiteral("Creche"), meio, *uteis), 0);
    // Takes the place of the amount dialog: it checks the caption and answers 0.5 - 0.1 = 0.4,
    // which must come back as the result.
    funcoes->dialogoTroco = [](const QString& caption, const QString&, const QString&, const vk::Decimal& troco) {
        EXPECT_EQ(caption, QStringLiteral("Programa: Creche"));
        return troco - vk::Decimal::parse(QStringLiteral("0.1"));
    };
    // The answer is registered first because the question comes up inside the call below.
    dialogs.expect(QStringLiteral("Deseja doar o troco para: Creche")).click(QStringLiteral("Sim"));
    EXPECT_EQ(funcoes->Ler_troco_amigo(true, QStringLiteral("Creche"), meio, *uteis), vk::Decimal::parse(QStringLiteral("0.4")));
}

class CaixaGeralTest : public vk::test::FuncoesFixture {
protected:
    // Opens a new connection on each call, so it sees committed rows and nothing still pending.
    // There is no condition: it reads the first movement, and a null value means that none was
    // posted.
    QVariant mov(const char* coluna)
    {
        vk::db::Database db;
        db.connect(parametrosConexao(caixaPath)); // what another workstation sees
        vk::db::Query q(db);
        q.setSql(QStringLiteral("SELECT %1 FROM MOV_CAIXA").arg(QLatin1String(coluna)));
        q.Open();
        return q.Eof() ? QVariant() : q.value(0);
    }
};

TEST_F(CaixaGeralTest, PostingUnderAValidAccountIsCommittedAtOnce)
{
    caixaVKQ->dtmConectBanco(true);
    caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "7", "NOM_CON", "Vendas", "TIP_CON", "C", "COD_N1", "1", "COD_N2", "2",
                                                     "COD_N3", "5", "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    // 55 characters, to be split: the first 40 go to HISTORICO and the other 15 to HISTORICO2.
    const QString historico = QString(40, QLatin1Char('a')) + QString(15, QLatin1Char('b'));
    EXPECT_TRUE(funcoes->tem_plano_de_Contas(QStringLiteral("9.9"))); // book off: any code
    // With the book off the code check lets anything through, yet the posting itself returns false
    // and writes nothing, so false here need not mean a bad account.
    EXPECT_FALSE(funcoes->LancaCaixaGeral(QStringLiteral("1.2.05"), historico, 10.5_dec, QDate(2024, 12, 31), 3));
    EXPECT_TRUE(mov("NRO_MOV").isNull());

    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    EXPECT_FALSE(funcoes->tem_plano_de_Contas(QStringLiteral("9.9")));
    // Levels are compared as numbers, so "1.2.5" and "1.2.05" both reach the account with levels
    // 1, 2 and 5.
    EXPECT_TRUE(funcoes->tem_plano_de_Contas(QStringLiteral("1.2.5")));
    QString nome;
    EXPECT_EQ(funcoes->PlanoContas_NomeDoPlano(QStringLiteral("1.2.05"), nome), QStringLiteral("Vendas"));
    // A well-formed code with no account behind it is refused.
    EXPECT_FALSE(funcoes->LancaCaixaGeral(QStringLiteral("1.3"), historico, 10.5_dec, QDate(2024, 12, 31), 3));
    EXPECT_TRUE(funcoes->LancaCaixaGeral(QStringLiteral("1.2.05"), historico, 10.5_dec, QDate(2024, 12, 31), 3));
    aplicativo->dtmRollback(); // the caller's main work does not take the posting with it
    EXPECT_EQ(mov("HISTORICO").toString().size(), 40);
    EXPECT_EQ(mov("HISTORICO2").toString(), QString(15, QLatin1Char('b')));
    EXPECT_EQ(mov("MES").toInt(), 12);
    EXPECT_EQ(mov("ANO").toInt(), 2024);
    // The movement stores the account's own COD_CON, not the dotted code; its type and levels are
    // taken from the account, and CONTA_DIN is the last argument of the call.
    EXPECT_EQ(mov("CONTA").toInt(), 7);
    EXPECT_EQ(mov("CONTA_DIN").toInt(), 3);
    EXPECT_EQ(mov("TIPO").toString(), QStringLiteral("C"));
    EXPECT_EQ(mov("COD_N3").toInt(), 5);
}

// Posted in the caller's operation, the movement is kept or undone with the caller's work in
// the main database.
TEST_F(CaixaGeralTest, PostingInTheCallersOperationGoesWithItsWork)
{
    caixaVKQ->dtmConectBanco(true);
    caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "7", "NOM_CON", "Vendas", "TIP_CON", "C", "COD_N1", "1", "COD_N2", "2",
                                                     "COD_N3", "5", "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    // The uncommitted pass must come first: it leaves both tables empty, so the committed pass can
    // expect exactly one row.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "committed" : "left uncommitted");
        {
            // The inner block ends the operation before the checks. Leaving it without a commit
            // undoes both the log row and the movement.
            Operacao op(Contexto::doPrograma());
            op.aplicativo().INSERTFILE(QStringLiteral("LOG_GERAL"), {"OPERACAO", "VENDA"});
            ASSERT_TRUE(funcoes->LancaCaixaGeral(op, QStringLiteral("1.2.05"), QStringLiteral("Venda"), 10.5_dec, QDate(2024, 12, 31), 3));
            if (confirma)
                ASSERT_TRUE(op.commit());
        }
        EXPECT_EQ(mov("NRO_MOV").isNull(), !confirma);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = 'VENDA'")).toInt(), confirma ? 1 : 0);
    }
}

TEST(PlanoContas, ValidCodes)
{
    // A code needs a non-zero number in one of its first six levels, as many as an account has:
    // "0.4" passes, while the 7 in seventh place does not count.
    struct Caso {
        const char* conta;
        bool valido;
    } casos[] = {{"3", true}, {"0.0", false}, {"", false}, {"0.4", true}, {"0.0.0.0.0.0.7", false}, {"1.2.05", true}};
    for (const Caso& c : casos) EXPECT_EQ(TfrmFuncoesAplicativo::PlanoContasValido(QLatin1String(c.conta)), c.valido) << c.conta;
    // A level that is not a number throws instead of returning false, so a caller that may receive
    // free text has to handle both outcomes.
    EXPECT_THROW(TfrmFuncoesAplicativo::PlanoContasValido(QStringLiteral("1.x")), vk::core::ConversionError);
    EXPECT_THROW(TfrmFuncoesAplicativo::PlanoContasValido(QStringLiteral("1 or 1=1")), vk::core::ConversionError);
}

} // namespace
