// Receiving instalments on the test's databases: the arithmetic (interest, fine, discount,
// remainder, the shares of a grouped payment, the instalments of a title) and the stores of one
// instalment, of a group, of a grouping, of a title rewritten and of a reversal, each one
// operation over the receivables, main and cash-book databases.
#include "finance/receivables/RecebimentoRegras.h"
#include <tests/support/DadosDoTeste.h>

#include "tests/core/FuncoesFixture.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using namespace vk::receber;
using vk::literals::operator""_dec;

namespace {

QString t(const vk::Decimal& d) { return d.toString(); }

TEST(CalculosReceber, InterestFineDiscountAndRemainder)
{
    // 45 days at 1 % a day on 100.00: 30 days give 130.00, the 15 left 19.50 more.
    EXPECT_EQ(t(CalculaJuros(true, 100.00_dec, 45, 1_dec)), QStringLiteral("149.50"));
    EXPECT_EQ(t(CalculaJuros(false, 100.00_dec, 45, 1_dec)), QStringLiteral("145.00"));
    EXPECT_EQ(t(CalculaJuros(true, 100.00_dec, -3, 1_dec)), QStringLiteral("100.00"));
    // Each 30-day block rounds on its own: 0.9999 -> 1.00, then 34.33 x 3 % = 1.0299 -> 1.03.
    EXPECT_EQ(t(CalculaJuros(true, 33.33_dec, 60, 0.1_dec)), QStringLiteral("35.36"));
    const QDate venc(2026, 3, 10);
    struct {
        bool cobra;
        vk::Decimal pct;
        QDate pagamento;
        const char* multa;
    } casos[] = {
        {true, 2_dec, venc.addDays(1), "2"}, // one day late is enough
        {true, 2_dec, venc, "0"},
        {false, 2_dec, venc.addDays(9), "0"},
        {true, 0_dec, venc.addDays(9), "0"},
        {true, 2.5_dec, venc.addDays(9), "2.5"},
    };
    for (const auto& c : casos) EXPECT_EQ(multa(c.cobra, c.pct, 100.00_dec, venc, c.pagamento).toShortString(), QLatin1String(c.multa));
    EXPECT_EQ(t(valorDevido(100.00_dec, venc, venc.addDays(45), 1_dec, true, 2.00_dec)), QStringLiteral("151.50"));
    EXPECT_EQ(t(valorDevido(100.00_dec, venc, venc.addDays(45), 0_dec, true, 0_dec)), QStringLiteral("100.00"));
    EXPECT_EQ(t(descontoPermitido(110.00_dec, 60.00_dec)), QStringLiteral("50.00"));
    EXPECT_EQ(t(descontoPermitido(110.00_dec, 120.00_dec)), QStringLiteral("0"));
    EXPECT_EQ(t(restante(110.00_dec, 60.00_dec, 0_dec)), QStringLiteral("50.00"));
    EXPECT_EQ(t(restante(110.00_dec, 60.00_dec, 50.00_dec)), QStringLiteral("0"));
    EXPECT_EQ(t(jurosDoRecebimento(110.00_dec, 100.00_dec)), QStringLiteral("10.000"));
    EXPECT_EQ(t(jurosDoRecebimento(60.00_dec, 100.00_dec)), QStringLiteral("0"));
}

TEST(CalculosReceber, TitleInstalmentsAndGroupSplits)
{
    const auto partes = [](const QList<vk::Decimal>& l) {
        QStringList s;
        for (const auto& d : l) s << d.toString();
        return s;
    };
    EXPECT_EQ(partes(divideEmParcelas(100.01_dec, 3)), (QStringList{"33.34", "33.34", "33.33"}));
    EXPECT_EQ(partes(divideEmParcelas(100.00_dec, 3)), (QStringList{"33.33", "33.33", "33.34"}));
    EXPECT_TRUE(divideEmParcelas(100.00_dec, 0).isEmpty());
    EXPECT_TRUE(divideEmParcelas(100.00_dec, -2).isEmpty());

    // Months from the issue date: 31 January gives 28 February, then 31 March again.
    const auto mensal = parcelasDoTitulo(100.00_dec, 3, QDate(2026, 1, 31), 30, 1_dec);
    ASSERT_EQ(mensal.size(), 3);
    EXPECT_EQ(mensal[0].vencimento, QDate(2026, 2, 28));
    EXPECT_EQ(mensal[1].vencimento, QDate(2026, 3, 31));
    EXPECT_EQ(mensal[2].vencimento, QDate(2026, 4, 30));
    EXPECT_EQ(t(mensal[2].valor), QStringLiteral("33.34"));
    EXPECT_EQ(t(mensal[2].juroDia), QStringLiteral("0.33"));
    const auto dias = parcelasDoTitulo(100.00_dec, 2, QDate(2026, 1, 31), 31, 0_dec);
    EXPECT_EQ(dias[0].vencimento, QDate(2026, 3, 3));
    EXPECT_EQ(dias[1].vencimento, QDate(2026, 4, 3));

    struct Caso {
        const char* nome;
        QList<ParcelaGrupo> parcelas;
        vk::Decimal pago, desconto, restante;
        QStringList esperado; // desconto|pago|aberto|recebida per instalment
    } casos[] = {
        {"170 of 100/50/50, 30 as discount", {{100_dec, 0_dec, 0_dec}, {50_dec, 0_dec, 0_dec}, {50_dec, 0_dec, 0_dec}}, 170_dec, 30_dec, 0_dec,
         {"15.00|85.00|0|1", "7.50|42.50|0|1", "7.50|42.50|0|1"}},
        {"170 of 100/50/50, 30 left open on the last", {{100_dec, 0_dec, 0_dec}, {50_dec, 0_dec, 0_dec}, {50_dec, 0_dec, 0_dec}}, 170_dec, 0_dec,
         30_dec, {"0|100.00|0|1", "0|50.00|0|1", "0.00|20.00|30|1"}},
        {"a remainder above the last instalment passes it over", {{100_dec, 0_dec, 0_dec}, {50_dec, 0_dec, 0_dec}, {20_dec, 0_dec, 0_dec}},
         140_dec, 0_dec, 30_dec, {"0|100.00|0|1", "0.00|40.00|10|1", "0|0|20|0"}},
        {"20 over 200: 5 on 50", {{150_dec, 0_dec, 0_dec}, {50_dec, 0_dec, 0_dec}}, 180_dec, 20_dec, 0_dec,
         {"15.00|135.00|0|1", "5.00|45.00|0|1"}},
        {"thirds of a discount: the last takes the cents", {{10_dec, 0_dec, 0_dec}, {10_dec, 0_dec, 0_dec}, {10_dec, 0_dec, 0_dec}}, 29_dec,
         1_dec, 0_dec, {"0.33|9.67|0|1", "0.33|9.67|0|1", "0.34|9.66|0|1"}},
        {"interest and fines in the amounts", {{100_dec, 10_dec, 2_dec}, {50_dec, 0_dec, 1_dec}}, 163_dec, 0_dec, 0_dec,
         {"0|112.00|0|1", "0.00|51.00|0|1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList obtido;
        vk::Decimal somaPago, somaDesc;
        for (const PartePagamento& p : divideRecebimento(c.parcelas, c.pago, c.desconto, c.restante)) {
            obtido << QStringLiteral("%1|%2|%3|%4").arg(p.desconto.toString(), p.pago.toString(), p.saldoAberto.toShortString()).arg(p.recebida);
            somaPago += p.pago;
            somaDesc += p.desconto;
        }
        EXPECT_EQ(obtido, c.esperado);
        EXPECT_EQ(somaPago, c.pago);
        EXPECT_EQ(somaDesc, c.desconto);
    }
}

TEST(CalculosReceber, CardPathAndDocumentNumber)
{
    struct {
        const char* forma;
        bool tef, pix, bandeira, nfce;
        CaminhoCartao caminho;
    } casos[] = {
        {"Dinheiro", true, true, true, true, CaminhoCartao::Nenhum},
        {"Cartao Credito", false, false, false, false, CaminhoCartao::Nenhum}, // no TEF, no brand reading
        {"Cartao Debito", true, false, false, false, CaminhoCartao::Tef},
        {"Cartao Credito", true, false, false, true, CaminhoCartao::Frente},
        {"Cartao Credito", false, false, true, true, CaminhoCartao::Frente},
        {"Cartao Credito", false, false, true, false, CaminhoCartao::Nenhum},
        {"PIX", true, true, false, false, CaminhoCartao::Tef},
        {"PIX", true, false, false, false, CaminhoCartao::Nenhum},
    };
    for (const auto& c : casos)
        EXPECT_EQ(caminhoCartao(QLatin1String(c.forma), c.tef, c.pix, c.bandeira, c.nfce), c.caminho) << c.forma;
    const auto linha = [](const char* tipo, int op, int cb) {
        return QVariantMap{{"TIPO_OP", QLatin1String(tipo)}, {"NUMERO_OP", op}, {"COD_BARRAS", cb}};
    };
    EXPECT_EQ(documentoTef({linha("CF", 11, 1), linha("NF", 22, 2), linha("CF", 33, 3), linha("", 0, 4)}), QStringLiteral("33"));
    EXPECT_EQ(documentoTef({linha("NF", 22, 2), linha("OS", 9, 5)}), QStringLiteral("22"));
    EXPECT_EQ(documentoTef({linha("OS", 9, 5)}), QStringLiteral("5"));
    EXPECT_EQ(documentoTef({}), QStringLiteral("0"));
}

class Recebimentos : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (50, 'JOSE DA SILVA')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        vk::db::Query q(caixaVKQ->mainDb);
        q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, "
                                "COD_CTB) VALUES (7, 'RECEBIMENTOS', 'C', 3, 1, 1, 1, 0, 0, 0, '1.1.1')"));
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
        ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    }
    // An open instalment, committed; answers its bar-code key.
    int parcela(const QString& titulo, int nro, const vk::Decimal& valor, const QDate& venc, const QString& tipoOp = QString(),
                int numeroOp = 0)
    {
        {
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTA(50, 3, nro, 3, QStringLiteral("F"), titulo, QStringLiteral("obs"), QStringLiteral("JOSE DA SILVA"),
                                 QDate(2026, 1, 5), venc, valor, 200_dec, 1_dec, 0_dec, tipoOp, QString::number(numeroOp),
                                 QStringLiteral("0"), QStringLiteral("1"), QString());
        }
        EXPECT_TRUE(receber->dtmReceberCommit());
        return rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
    }
    Recebimento pagamento(int cb, const vk::Decimal& pago, const vk::Decimal& desc = {}, const vk::Decimal& resto = {})
    {
        Recebimento r;
        r.codBarras = cb;
        r.data = QDate(2026, 3, 11);
        r.pago = pago;
        r.desconto = desc;
        r.restante = resto;
        r.planoContas = QStringLiteral("1.1.1");
        r.contaBanco = 2;
        r.nomeCliente = QStringLiteral("JOSE DA SILVA");
        return r;
    }
    vk::Gravacao recebe(const Recebimento& r)
    {
        Operacao op(contexto());
        recebeParcela(op, *funcoes, r);
        return op.commit();
    }
    QStringList abertas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_SALDO, DATA_VEN FROM CONTASARECEBER ORDER BY 1, 2")); }
    QStringList recebidas()
    {
        return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_PAG, VLR_DESC, VLR_JURO, VLR_CRE_UTIL, FORMA_PAG FROM CONTASRECEBIDAS "
                                                 "ORDER BY ID_COD_REC"));
    }
    QStringList caixa() { return linhas(QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI FROM HISTORICOCAIXA ORDER BY NRO_ITEM")); }
    QStringList livro() { return linhasEm(*caixaVKQ, QStringLiteral("SELECT VALOR, HISTORICO, CONTA_DIN FROM MOV_CAIXA ORDER BY NRO_MOV")); }
};

TEST_F(Recebimentos, OneInstalmentPaidInFullWithInterestPartlyOrWithDiscount)
{
    const QDate venc(2026, 3, 10);
    const int a = parcela(QStringLiteral("T1"), 1, 100.00_dec, venc);
    const int b = parcela(QStringLiteral("T2"), 1, 110.00_dec, venc);
    const int c = parcela(QStringLiteral("T3"), 1, 100.00_dec, venc);
    // 110.00 of a balance of 100.00: 10.00 of interest, the desk takes 100.00 + 10.00.
    Recebimento r = pagamento(a, 110.00_dec);
    r.forma = QStringLiteral("Dinheiro");
    ASSERT_TRUE(recebe(r));
    // 60.00 of 110.00: 50.00 stays open, due at the payment date.
    ASSERT_TRUE(recebe(pagamento(b, 60.00_dec, 0_dec, 50.00_dec)));
    // 90.00 with 10.00 of discount: nothing stays open.
    ASSERT_TRUE(recebe(pagamento(c, 90.00_dec, 10.00_dec)));
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("T2|1|50|11/03/2026")});
    EXPECT_EQ(recebidas(), (QStringList{QStringLiteral("T1|1|110|0|10|0|Dinheiro"), QStringLiteral("T2|1|60|0|0|0|Dinheiro"),
                                        QStringLiteral("T3|1|90|10|0|0|Dinheiro")}));
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("7|100|Rec. T1 / 1 - JOSE DA SILVA"), QStringLiteral("7|10|Juro de parc. T1 / 1 - JOSE DA SILVA"),
                                    QStringLiteral("7|60|Rec. T2 / 1 - JOSE DA SILVA"), QStringLiteral("7|90|Rec. T3 / 1 - JOSE DA SILVA"),
                                    QStringLiteral("9|10|Desc. Parc. T3 / 1 - JOSE DA SILVA")}));
    EXPECT_EQ(livro(), (QStringList{QStringLiteral("110|Rec. T1 / 1 - JOSE DA SILVA|2"), QStringLiteral("60|Rec. T2 / 1 - JOSE DA SILVA|2"),
                                    QStringLiteral("90|Rec. T3 / 1 - JOSE DA SILVA|2")}));
    // The salesperson goes with the first entry of each receipt.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_PLA FROM HISTORICOCAIXA ORDER BY NRO_ITEM")),
              (QStringList{"3", "0", "3", "3", "0"}));
}

TEST_F(Recebimentos, CreditsAreSpentOldestFirstAndTheCashBookTakesTheRest)
{
    const int a = parcela(QStringLiteral("T1"), 1, 100.00_dec, QDate(2026, 4, 1));
    const int b = parcela(QStringLiteral("T2"), 1, 100.00_dec, QDate(2026, 4, 1));
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERT_CREDITOS(50, QStringLiteral("velho"), 10.00_dec, QDate(2026, 1, 1));
        receber->INSERT_CREDITOS(50, QStringLiteral("novo"), 20.00_dec, QDate(2026, 2, 1));
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    Recebimento r = pagamento(a, 100.00_dec);
    r.usaCreditos = true;
    ASSERT_TRUE(recebe(r));
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT OBS_CRE, VALOR_CRE FROM CREDITOS ORDER BY DATA_EMI")),
              (QStringList{QStringLiteral("velho|0"), QStringLiteral("novo|0")}));
    EXPECT_EQ(caixa().last(), QStringLiteral("23|30|Baixa de crédito de JOSE DA SILVA"));
    EXPECT_EQ(livro(), QStringList{QStringLiteral("70|Rec. T1 / 1 - JOSE DA SILVA|2")});
    // 150.00 of credits on 100.00: 100.00 spent, nothing to the cash book.
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERT_CREDITOS(50, QStringLiteral("grande"), 150.00_dec, QDate(2026, 3, 1));
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    Recebimento r2 = pagamento(b, 100.00_dec);
    r2.usaCreditos = true;
    ASSERT_TRUE(recebe(r2));
    EXPECT_EQ(rec(QStringLiteral("SELECT VALOR_CRE FROM CREDITOS WHERE OBS_CRE = 'grande'")).toString(), QStringLiteral("50"));
    EXPECT_EQ(livro().size(), 1);
    EXPECT_EQ(recebidas().last(), QStringLiteral("T2|1|100|0|0|100|Dinheiro"));
}

TEST_F(Recebimentos, RefusalsChequesAndTheCashBookSwitch)
{
    const int a = parcela(QStringLiteral("CHQ 1"), 1, 100.00_dec, QDate(2026, 4, 1), QStringLiteral("CHEQUE"), 77);
    rec(QStringLiteral("INSERT INTO CHEQUES (COD_CHEQUE, COD_CLI, CHQ_COMP) VALUES (77, 50, 'F')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QVariantMap p = receber->primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :c"), {{"c", a}});
    struct {
        vk::Decimal pago, resto;
        QDate data;
        const char* plano;
        QStringList esperado;
    } casos[] = {
        {0_dec, 0_dec, QDate(2026, 3, 1), "1.1.1", {"Valor pago não informado"}},
        {-5_dec, 0_dec, QDate(2026, 3, 1), "1.1.1", {"Valor pago não informado"}},
        {50_dec, 50_dec, QDate(), "9.9.9", {"Data de pagamento não informada", "Cheques não podem ser pagos parcialmente.",
                                            "Plano de contas não localizado."}},
        {100_dec, 0_dec, QDate(2026, 3, 1), "1.1.1", {}},
    };
    for (const auto& c : casos) {
        Recebimento r = pagamento(a, c.pago, 0_dec, c.resto);
        r.data = c.data;
        r.planoContas = QLatin1String(c.plano);
        EXPECT_EQ(rejeicoesRecebimento(*funcoes, p, r, true), c.esperado);
    }
    // With the desk closed the money would enter no desk: refused, unless a desk is chosen.
    sql(QStringLiteral("UPDATE MOVCAIXA SET TIPO_CAIXA = 'F' WHERE NRO_CAI = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        Recebimento r = pagamento(a, 100.00_dec);
        r.planoContas = QStringLiteral("1.1.1");
        EXPECT_EQ(rejeicoesRecebimento(*funcoes, p, r, true), QStringList{QString::fromUtf8(kSemCaixaParaRecebimento)});
        RecebimentoAgrupado g;
        g.pago = 100.00_dec;
        g.data = QDate(2026, 3, 1);
        g.parcelas << ParcelaMarcada{};
        EXPECT_EQ(rejeicoesAgrupado(*funcoes, g, false), QStringList{QString::fromUtf8(kSemCaixaParaRecebimento)});
        r.caixa = 1;
        EXPECT_TRUE(rejeicoesRecebimento(*funcoes, p, r, true).isEmpty());
    }
    sql(QStringLiteral("UPDATE MOVCAIXA SET TIPO_CAIXA = 'A' WHERE NRO_CAI = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The cheque title paid in full compensates its cheque; with chkNaocxGeral nothing reaches the cash book.
    Recebimento r = pagamento(a, 100.00_dec);
    r.naoLancaCaixaGeral = true;
    ASSERT_TRUE(recebe(r));
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT CHQ_COMP, DATA_COMP FROM CHEQUES")), QStringList{QStringLiteral("T|11/03/2026")});
    EXPECT_TRUE(livro().isEmpty());
    EXPECT_TRUE(abertas().isEmpty());
}

TEST_F(Recebimentos, AnInstalmentHeldByAnotherWorkstationKeepsNothingAnywhere)
{
    const int a = parcela(QStringLiteral("T1"), 1, 100.00_dec, QDate(2026, 4, 1));
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERT_CREDITOS(50, QStringLiteral("c"), 10.00_dec, QDate(2026, 1, 1));
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    auto outra = connect(receberPath);
    vk::db::Transaction tr(*outra);
    vk::db::Query q(*outra, QStringLiteral("UPDATE CONTASARECEBER SET OBS_TIT = 'EM USO' WHERE COD_BARRAS = :c"), {{"c", a}}, &tr);
    q.ExecSQL();
    Recebimento r = pagamento(a, 100.00_dec);
    r.usaCreditos = true;
    {
        Operacao op(contexto());
        try {
            recebeParcela(op, *funcoes, r);
            ADD_FAILURE() << "the held instalment was received";
        } catch (const vk::db::DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(kParcelaEmOutroTerminal));
        }
    }
    tr.rollback();
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("T1|1|100|01/04/2026")});
    EXPECT_TRUE(recebidas().isEmpty());
    EXPECT_TRUE(caixa().isEmpty());
    EXPECT_TRUE(livro().isEmpty());
    EXPECT_EQ(rec(QStringLiteral("SELECT VALOR_CRE FROM CREDITOS")).toString(), QStringLiteral("10"));
    // Free again: received at once.
    ASSERT_TRUE(recebe(pagamento(a, 100.00_dec)));
    EXPECT_TRUE(abertas().isEmpty());
}

TEST_F(Recebimentos, AReversalPutsTheBalanceTheCreditAndTheChequeBack)
{
    const int a = parcela(QStringLiteral("T1"), 1, 100.00_dec, QDate(2026, 3, 1));
    const int b = parcela(QStringLiteral("T2"), 1, 80.00_dec, QDate(2026, 3, 1));
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERT_CREDITOS(50, QStringLiteral("c"), 30.00_dec, QDate(2026, 1, 1));
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    ajuste(QStringLiteral("pc_Est_Rec_Cli"), QStringLiteral("1.1.1"));
    Recebimento r = pagamento(a, 112.00_dec); // 12.00 of interest
    r.usaCreditos = true;
    ASSERT_TRUE(recebe(r));
    ASSERT_TRUE(recebe(pagamento(b, 30.00_dec, 0_dec, 50.00_dec))); // partial, moves the due date
    const auto id = [&](const char* tit) { return rec(QStringLiteral("SELECT ID_COD_REC FROM CONTASRECEBIDAS WHERE NRO_TIT = '%1'").arg(QLatin1String(tit))).toInt(); };
    const auto estorna = [&](int idRec) {
        Operacao op(contexto());
        estornaRecebimento(op, *funcoes, Estorno{idRec, 0, false, QStringLiteral("JOSE DA SILVA")});
        return op.commit();
    };
    const int linhasCaixa = caixa().size();
    ASSERT_TRUE(estorna(id("T1")));
    ASSERT_TRUE(estorna(id("T2")));
    // The settled one comes back with its balance and a key of its own; the partial one gets its
    // principal and old due date back.
    EXPECT_EQ(abertas(), (QStringList{QStringLiteral("T1|1|100|01/03/2026"), QStringLiteral("T2|1|80|01/03/2026")}));
    EXPECT_NE(rec(QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER WHERE NRO_TIT = 'T1'")).toInt(), a);
    EXPECT_TRUE(recebidas().isEmpty());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VALOR_CRE, OBS_CRE, DATA_EMI FROM CREDITOS WHERE VALOR_CRE > 0")),
              QStringList{QStringLiteral("30|Estorno de parcela T1/1|05/01/2026")});
    EXPECT_EQ(caixa().mid(linhasCaixa), (QStringList{QStringLiteral("24|30|Estorno de crédito de JOSE DA SILVA"),
                                                     QStringLiteral("8|112|Est.Cred. T1 / 1 - JOSE DA SILVA"),
                                                     QStringLiteral("8|30|Est.Cred. T2 / 1 - JOSE DA SILVA")}));
    // The book gets back what each receipt posted there: T1's 112 less the 30 of credits.
    EXPECT_EQ(livro().mid(0, 2), (QStringList{QStringLiteral("82|Rec. T1 / 1 - JOSE DA SILVA|2"),
                                              QStringLiteral("30|Rec. T2 / 1 - JOSE DA SILVA|2")}));
    EXPECT_EQ(livro().mid(2), (QStringList{QStringLiteral("82|Est.Cred. T1 / 1 - JOSE DA SILVA|2"),
                                           QStringLiteral("30|Est.Cred. T2 / 1 - JOSE DA SILVA|2")}));
}

TEST_F(Recebimentos, AReversalOfAReceiptPaidWithCreditsAlonePostsNothingBack)
{
    const int a = parcela(QStringLiteral("T1"), 1, 20.00_dec, QDate(2026, 3, 1));
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERT_CREDITOS(50, QStringLiteral("c"), 30.00_dec, QDate(2026, 1, 1));
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    ajuste(QStringLiteral("pc_Est_Rec_Cli"), QStringLiteral("1.1.1"));
    Recebimento r = pagamento(a, 20.00_dec);
    r.usaCreditos = true;
    ASSERT_TRUE(recebe(r));
    EXPECT_TRUE(livro().isEmpty()); // nothing of it reached the book
    const int idRec = rec(QStringLiteral("SELECT ID_COD_REC FROM CONTASRECEBIDAS")).toInt();
    Operacao op(contexto());
    estornaRecebimento(op, *funcoes, Estorno{idRec, 0, false, QStringLiteral("JOSE DA SILVA")});
    ASSERT_TRUE(op.commit());
    EXPECT_EQ(abertas(), QStringList{QStringLiteral("T1|1|20|01/03/2026")});
    EXPECT_TRUE(livro().isEmpty());
}

TEST_F(Recebimentos, AFailedReversalKeepsItsCreditEntryOutToo)
{
    const int a = parcela(QStringLiteral("T1"), 1, 100.00_dec, QDate(2026, 3, 1));
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERT_CREDITOS(50, QStringLiteral("c"), 30.00_dec, QDate(2026, 1, 1));
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    Recebimento r = pagamento(a, 100.00_dec);
    r.usaCreditos = true;
    ASSERT_TRUE(recebe(r));
    const QStringList antes = caixa();
    const int idRec = rec(QStringLiteral("SELECT ID_COD_REC FROM CONTASRECEBIDAS")).toInt();
    {
        Operacao op(contexto());
        estornaRecebimento(op, *funcoes, Estorno{idRec, 0, true, QStringLiteral("JOSE DA SILVA")});
        // Leaves without a commit: nothing of it stays, the kind-24 entry neither.
    }
    EXPECT_EQ(caixa(), antes);
    EXPECT_TRUE(abertas().isEmpty());
    EXPECT_EQ(recebidas().size(), 1);
}

TEST_F(Recebimentos, ATitleRewrittenReplacesItsOpenInstalments)
{
    parcela(QStringLiteral("T1"), 1, 50.00_dec, QDate(2026, 3, 1));
    parcela(QStringLiteral("T1"), 2, 50.00_dec, QDate(2026, 4, 1));
    parcela(QStringLiteral("T9"), 1, 10.00_dec, QDate(2026, 4, 1));
    AlteracaoTitulo a;
    a.cliente = 50;
    a.nomeCliente = QStringLiteral("JOSE DA SILVA");
    a.vendedor = 4;
    a.obs = QStringLiteral("nova");
    a.tituloOriginal = QStringLiteral("T1");
    a.valorOriginal = 100_dec;
    a.titulo = QStringLiteral("T1");
    a.valor = 100_dec;
    a.emissao = QDate(2026, 1, 31);
    a.parcelas = 3;
    a.empresa = QStringLiteral("1");
    a.lista = parcelasDoTitulo(a.valor, a.parcelas, a.emissao, 30, 0_dec);
    a.lista[0].valor = 0_dec;
    EXPECT_EQ(rejeicoesAlteracao(*receber, a), QStringList{QStringLiteral("Parcela com valor inválido.")});
    a.lista[0].valor = 40_dec; // the sum is 106.67: the last instalment is corrected
    EXPECT_EQ(rejeicoesAlteracao(*receber, a), QStringList{QStringLiteral("Soma das parcelas é diferente do valor do título.")});
    EXPECT_EQ(t(a.lista[2].valor), QStringLiteral("26.67"));
    a.titulo = QStringLiteral("T9");
    EXPECT_EQ(rejeicoesAlteracao(*receber, a), QStringList{QStringLiteral("Este título já existe.")});
    a.titulo = QStringLiteral("T1");
    a.vendedor = 0;
    EXPECT_EQ(rejeicoesAlteracao(*receber, a), QStringList{QStringLiteral("Vendedor não informado.")});
    a.vendedor = 4;
    ASSERT_TRUE(rejeicoesAlteracao(*receber, a).isEmpty());
    Operacao op(contexto());
    gravaAlteracao(op, *funcoes, a);
    ASSERT_TRUE(op.commit());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, VLR_SALDO, DATA_VEN, COD_VEN, TOT_PAR, OBS_TIT FROM CONTASARECEBER "
                                                "WHERE NRO_TIT = 'T1' ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("1|40|28/02/2026|4|3|nova"), QStringLiteral("2|33.33|31/03/2026|4|3|nova"),
                           QStringLiteral("3|26.67|30/04/2026|4|3|nova")}));
    EXPECT_EQ(caixa(), (QStringList{QStringLiteral("9|100|Est.Tit. T1 - JOSE DA SILVA"), QStringLiteral("9|100|Inclusao.Tit. T1 - JOSE DA SILVA")}));
    // A received instalment forbids the rewrite.
    EXPECT_TRUE(impedimentoAlteracao(*funcoes, *receber, QStringLiteral("T1"), 50).isEmpty());
    const int cb = rec(QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER WHERE NRO_TIT = 'T9'")).toInt();
    ASSERT_TRUE(recebe(pagamento(cb, 5.00_dec, 0_dec, 5.00_dec)));
    EXPECT_EQ(impedimentoAlteracao(*funcoes, *receber, QStringLiteral("T9"), 50), QStringLiteral("Título com parcelas ja baixadas."));
}

TEST_F(Recebimentos, GroupedReceiptAndGroupingUnderTheHoldOfOneWorkstation)
{
    const int a = parcela(QStringLiteral("A"), 1, 100.00_dec, QDate(2026, 3, 1));
    const int b = parcela(QStringLiteral("B"), 1, 50.00_dec, QDate(2026, 3, 2));
    const int c = parcela(QStringLiteral("C"), 1, 50.00_dec, QDate(2026, 3, 3));
    parcela(QStringLiteral("CHQ"), 1, 70.00_dec, QDate(2026, 3, 4), QStringLiteral("CHEQUE"), 5);
    const auto linha = [&](int cb) { return receber->primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :c"), {{"c", cb}}); };

    // This workstation holds the customer: a second one is refused at once.
    ASSERT_TRUE(seguraCliente(*receber, 50));
    {
        auto outro = std::make_unique<TdtmReceber>(*pathIB);
        outro->dtmConectBanco(true);
        EXPECT_FALSE(seguraCliente(*outro, 50));
    }
    RecebimentoAgrupado g;
    g.cliente = 50;
    g.nomeCliente = QStringLiteral("JOSE DA SILVA");
    g.data = QDate(2026, 3, 1);
    g.planoContas = QStringLiteral("1.1.1");
    EXPECT_EQ(rejeicoesAgrupado(*funcoes, g, true), (QStringList{QStringLiteral("Valor pago não informado"), QStringLiteral("Nenhuma parcela marcada.")}));
    g.parcelas = {{linha(a), {}, {}}, {linha(b), {}, {}}, {linha(c), {}, {}}};
    g.pago = 170_dec;
    g.restante = 30_dec; // the discount set to 0
    {
        Operacao op(contexto());
        const ResultadoAgrupado res = recebeAgrupado(op, *funcoes, g);
        ASSERT_TRUE(op.commit());
        EXPECT_EQ(res.recebidas, 3);
        EXPECT_EQ(res.lista, QStringLiteral("A-1 / B-1 / C-1"));
        EXPECT_EQ(res.codBarrasRestante, c);
    }
    EXPECT_EQ(abertas(), (QStringList{QStringLiteral("C|1|30|03/03/2026"), QStringLiteral("CHQ|1|70|04/03/2026")}));
    EXPECT_EQ(recebidas(), (QStringList{QStringLiteral("A|1|100|0|0|0|Dinheiro"), QStringLiteral("B|1|50|0|0|0|Dinheiro"),
                                        QStringLiteral("C|1|20|0|0|0|Dinheiro")}));
    EXPECT_EQ(caixa(), QStringList{QStringLiteral("7|170|Rec. Agrupado de 3 Titulos - JOSE DA SILVA")});
    // The commit let the customer go: another workstation may take it now.
    {
        auto outro = std::make_unique<TdtmReceber>(*pathIB);
        outro->dtmConectBanco(true);
        EXPECT_TRUE(seguraCliente(*outro, 50));
        liberaCliente(*outro);
    }

    // Grouping: cheques never grouped, 100.01 in three, months of 30 days from the first due date.
    const int d = parcela(QStringLiteral("D"), 1, 70.01_dec, QDate(2026, 3, 5));
    Agrupamento ag;
    ag.cliente = 50;
    ag.nomeCliente = QStringLiteral("JOSE DA SILVA");
    ag.linhas = {linha(c), linha(d), receber->primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("TIPO_OP = 'CHEQUE'"))};
    ag.titulo = QStringLiteral("C");
    ag.emissao = QDate(2026, 3, 10);
    ag.vencimento = QDate(2026, 4, 10);
    ag.parcelas = 3;
    ag.valor = 100.01_dec;
    EXPECT_EQ(rejeicoesAgrupamento(*funcoes, *receber, ag), QStringList{QStringLiteral("Este título já existe em contas ativas.")});
    ag.titulo = QStringLiteral("A");
    EXPECT_EQ(rejeicoesAgrupamento(*funcoes, *receber, ag), QStringList{QStringLiteral("Este título já existe em contas baixadas.")});
    ag.titulo = QStringLiteral("T.A. 10/03/2026 JOSE");
    ASSERT_TRUE(rejeicoesAgrupamento(*funcoes, *receber, ag).isEmpty());
    {
        Operacao op(contexto());
        agrupa(op, ag);
        ASSERT_TRUE(op.commit());
    }
    EXPECT_EQ(abertas(), (QStringList{QStringLiteral("CHQ|1|70|04/03/2026"), QStringLiteral("T.A. 10/03/2026 JOSE|1|33.34|10/04/2026"),
                                      QStringLiteral("T.A. 10/03/2026 JOSE|2|33.34|10/05/2026"),
                                      QStringLiteral("T.A. 10/03/2026 JOSE|3|33.33|09/06/2026")}));
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT DISTINCT COD_VEN, COD_EMP, OBS_TIT FROM CONTASARECEBER WHERE NRO_TIT STARTING 'T.A.'")),
              QStringList{QStringLiteral("3|1|Titulo Agrupado")});
    EXPECT_EQ(caixa().size(), 1); // a grouping posts nothing
}

TEST_F(Recebimentos, TwoWorkstationsInsertingAtOnceNeverShareAKey)
{
    auto outro = std::make_unique<TdtmReceber>(*pathIB);
    outro->dtmConectBanco(true);
    for (int i = 0; i < 5; ++i) {
        for (TdtmReceber* m : {receber.get(), outro.get()})
            {
                vk::test::DadosDoTeste dados{m};
                m->INSERTCONTA(50, 1, i + 1, 5, QStringLiteral("F"), QStringLiteral("X%1").arg(m == outro.get()), QString(),
                               QStringLiteral("JOSE"), QDate(2026, 1, 1), QDate(2026, 2, 1), 1_dec, 5_dec, 0_dec, 0_dec, QString(),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QString());
            }
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    ASSERT_TRUE(outro->dtmReceberCommit());
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(DISTINCT COD_BARRAS) FROM CONTASARECEBER WHERE COD_BARRAS > 0")).toInt(), 10);
}

} // namespace
