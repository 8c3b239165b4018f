// Loyalty points redeemed from the oldest sales first, the quantities refused, the movement
// report's earned minus redeemed points and two workstations (processes) redeeming at once.
#include "finance/receivables/PontosFidelidade.h"
#include "finance/receivables/windows/frmBaixarpontos.h"

#include "tests/core/FuncoesFixture.h"

#include <core/frmRdp.h>

#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <tests/support/Estacoes.h>

#include <QDir>
#include <QFile>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QThread>
#include <cstdio>

// Sits in the global namespace, where QString lives, so googletest finds it by argument-dependent
// lookup when it prints a failed comparison.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace vk::test;
using namespace vk::receber;
using vk::literals::operator""_dec;

namespace {

// A card customer with sales of 3 and 4 points (the older first); seeded once, by the parent.
class PontosBase : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the database is used.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        // The connection above is needed by parent and child alike, but a child works on rows the
        // parent has already stored. Seeding again would double the points.
        if (DbFixture::bancosDoPai()) return;
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, NRO_CARTAO) VALUES (50, 'JOSE DA SILVA', 'A', '1001')"));
        // Card number 0 counts as having no card: this customer must appear neither in the window
        // nor in the report.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, NRO_CARTAO) VALUES (51, 'SEM CARTAO', 'A', '0')"));
        venda(50, QDate(2026, 2, 1), 3_dec, 7);
        venda(50, QDate(2026, 1, 1), 0.5_dec, 6, 0_dec); // already used up
        venda(50, QDate(2026, 3, 1), 4_dec, 8);
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Without ativo the sale still has its full points to redeem. QTD_PONTOS keeps what was
    // earned, while QTD_PONTOS_ATIVO goes down as points are used.
    void venda(int cli, const QDate& d, const vk::Decimal& pontos, int nro, std::optional<vk::Decimal> ativo = {})
    {
        rec(QStringLiteral("INSERT INTO MOV_CARTAO_FIDELIDADE (DATA_VEN, NRO_VEN, COD_CX, COD_CLI, QTD_PONTOS, QTD_PONTOS_ATIVO, OPERACAO, "
                           "DESCRCAO_OP, VLR_VEN) VALUES (:d, :n, 1, :c, :p, :a, '+', :h, 10)"),
            {{"d", d}, {"n", nro}, {"c", cli}, {"p", pontos}, {"a", ativo.value_or(pontos)}, {"h", QStringLiteral("Venda: %1").arg(nro)}});
    }
    QStringList ativos()
    {
        return linhasEm(*receber, QStringLiteral("SELECT NRO_VEN, QTD_PONTOS_ATIVO FROM MOV_CARTAO_FIDELIDADE WHERE OPERACAO = '+' ORDER BY DATA_VEN"));
    }
    QStringList resgates() { return linhasEm(*receber, QStringLiteral("SELECT QTD_PONTOS, DESCRCAO_OP FROM MOV_CARTAO_FIDELIDADE WHERE OPERACAO = '-'")); }
    // Redeems for customer 50 in one operation of its own. A refused quantity leaves as a DbError
    // from baixaPontos, before the commit; only a commit failure comes back in the result.
    vk::Gravacao baixa(const vk::Decimal& q)
    {
        Operacao op(contexto());
        baixaPontos(op, 50, QDate(2026, 4, 1), QStringLiteral("Brinde"), q);
        return op.commit();
    }
};

class Pontos : public PontosBase {};

TEST_F(Pontos, RedeemedFromTheOldestSalesFirst)
{
    EXPECT_EQ(pontosAtivos(*receber, 50).toString(), QStringLiteral("7.000"));
    ASSERT_TRUE(baixa(5_dec));
    // Sale 6 has nothing left, sale 7 gives its 3 and sale 8 the other 2, keeping 4 - 2 = 2.
    EXPECT_EQ(ativos(), (QStringList{"6|0", "7|0", "8|2"}));
    EXPECT_EQ(resgates(), QStringList{QStringLiteral("5|Brinde")});
    // Exactly what is left.
    ASSERT_TRUE(baixa(2_dec));
    EXPECT_EQ(ativos(), (QStringList{"6|0", "7|0", "8|0"}));
    EXPECT_EQ(pontosAtivos(*receber, 50).toString(), QStringLiteral("0.000"));
}

TEST_F(Pontos, QuantitiesRefused)
{
    struct {
        vk::Decimal q;
        bool valida;
    } casos[] = {{0_dec, false}, {-1_dec, false}, {7.001_dec, false}, {7_dec, true}, {0.001_dec, true}};
    // Valid means above zero and at most the active points: with 7 active, 0.001 and 7 pass while
    // 0 and 7.001 do not.
    for (const auto& c : casos) EXPECT_EQ(quantidadePontosValida(c.q, 7_dec), c.valida) << c.q.toString().toStdString();
    // The store checks again under the hold.
    Operacao op(contexto());
    try {
        baixaPontos(op, 50, QDate(2026, 4, 1), QStringLiteral("x"), 7.5_dec);
        ADD_FAILURE() << "more than the active points were redeemed";
    } catch (const vk::db::DbError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(kQuantidadePontosInvalida));
    }
}

TEST_F(Pontos, TheReportGivesEarnedMinusRedeemed)
{
    ASSERT_TRUE(baixa(5_dec));
    TfrmRdp rdp;
    // Closes whatever dialog the report opens, so that the test does not wait for a user. The text
    // is then read from rdp.
    dialogs.respond([](QDialog&) { return int(QDialog::Rejected); });
    imprimePontos(rdp, *receber, 0);
    const QString t = QString::fromLatin1(rdp.textoImpressora(false));
    // 3 + 0,5 + 4 earned, 5 redeemed: 2,500 whatever is still active.
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Pontos:   2,500"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Cliente: 50 JOSE DA SILVA"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("SEM CARTAO"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Brinde"))) << t.toStdString();
}

TEST_F(Pontos, TheWindowRedeemsThroughItsDialogAndRefusesBadQuantities)
{
    TfrmBaixarpontos f(contexto());
    f.show();
    ASSERT_EQ(f.clientes().size(), 1); // only card customers
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("Total de Pontos Ativos: 7,000"));
    {
        TfrmBaixarpontos_gravar d(contexto(), QStringLiteral("JOSE DA SILVA"), 7_dec);
        EXPECT_EQ(d.edtPar->text(), QStringLiteral("7,000"));
        // Empty and non-numeric text, zero in two spellings, a negative, and two amounts above 7,
        // one of them by only a thousandth. Each must give the message and leave the dialog
        // unaccepted.
        for (const char* ruim : {"", "abc", "0", "0,000", "-1", "7,001", "8"}) {
            d.edtPar->setText(QLatin1String(ruim));
            // The answer is registered before the click, because the message box would otherwise
            // block inside btnConfirmarClick.
            dialogs.expect(QString::fromUtf8(kQuantidadePontosInvalida)).accept();
            d.btnConfirmarClick();
            EXPECT_NE(d.result(), QDialog::Accepted) << ruim;
        }
    }
    // Prepared before the button is pressed, since the redeem dialog runs inside BitBtn1Click: 5
    // is typed and then confirmed.
    dialogs.inspect([](QDialog& d) { d.findChild<QLineEdit*>(QStringLiteral("edtPar"))->setText(QStringLiteral("5")); }).click(QStringLiteral("Confirmar"));
    f.BitBtn1Click();
    EXPECT_EQ(ativos(), (QStringList{"6|0", "7|0", "8|2"}));
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("Total de Pontos Ativos: 2,000"));
    // The three seeded sales plus the new redemption.
    EXPECT_EQ(f.movimentos().size(), 4);
    dialogs.inspect([](QDialog&) {}).click(QStringLiteral("Cancelar"));
    f.BitBtn1Click();
    EXPECT_EQ(resgates().size(), 1);
}

// Path of the start signal. Parent and children build it from the same folder, so the file's
// existence is enough to set them off together.
QString sinalDeInicio(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("resgata")); }

TEST_F(Pontos, TwoWorkstationsRedeemingAtOnceNeverTakeMoreThanThereIs)
{
    // Separate processes need a database engine they can share. Outside one, the test runs itself
    // again under it, takes over the result and stops; the rest belongs to that inner run.
    if (!emMotorCompartilhado()) {
        ASSERT_EQ(rodaEmMotorCompartilhado(), 0);
        return;
    }
    Estacao a(QStringLiteral("PontosFilho.*"), folder()), b(QStringLiteral("PontosFilho.*"), folder());
    // Gives both processes time to start and reach their wait loop, so that creating the file
    // releases them at nearly the same moment.
    QThread::msleep(1500);
    QFile(sinalDeInicio(folder())).open(QIODevice::WriteOnly);
    EXPECT_TRUE(a.espera(120000)) << a.saida().toStdString();
    EXPECT_TRUE(b.espera(120000)) << b.saida().toStdString();
    const QString saida = a.saida() + b.saida();
    // Reconnecting drops the old view of the data, so the checks below read what the children
    // committed.
    receber->dtmConectBanco(false);
    receber->dtmConectBanco(true);
    // 5 of 7 each: one redemption kept, the other refused.
    EXPECT_EQ(saida.count(QStringLiteral("RESGATOU")), 1) << saida.toStdString();
    EXPECT_EQ(saida.count(QStringLiteral("RECUSADO")), 1) << saida.toStdString();
    EXPECT_EQ(resgates(), QStringList{QStringLiteral("5|Brinde")});
    EXPECT_EQ(ativos(), (QStringList{"6|0", "7|0", "8|2"}));
}

// The workstation: runs only when started by the test above, on its databases.
class PontosFilho : public SoComoFilho<PontosBase> {};

TEST_F(PontosFilho, RedeemsFiveAndHoldsAWhileBeforeTheCommit)
{
    // Polls every 10 ms, for at most about a minute (6000 x 10 ms), and then goes on even without
    // the signal.
    for (int i = 0; i < 6000 && !QFile::exists(sinalDeInicio(pastaDaEstacao())); ++i) QThread::msleep(10);
    Operacao op(contexto());
    try {
        // Whichever process comes second gets a DbError here or a failed commit below. Both paths
        // print RECUSADO, which the parent counts.
        baixaPontos(op, 50, QDate(2026, 4, 1), QStringLiteral("Brinde"), 5_dec);
    } catch (const vk::db::DbError& e) {
        std::printf("RECUSADO %s\n", e.message().toUtf8().constData());
        std::fflush(stdout);
        return;
    }
    QThread::msleep(2000); // the other workstation tries meanwhile
    // Success is printed only after the commit has been answered, so RESGATOU stands for points
    // really taken.
    std::printf(op.commit() ? "RESGATOU\n" : "RECUSADO no commit\n");
    std::fflush(stdout);
}

} // namespace
