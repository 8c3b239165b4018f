// Receivable titles typed by hand and the deletion of open titles and instalments, driven on
// their windows over the test's databases: the instalments generated and corrected, the checks
// of the save, the direct settlement with its desk and cash-book entries, the credit test, the
// bad input of every box; the deletion of a partly received and of a never received instalment,
// a title refused for a receipt, the slip test both ways, a cheque title and the summary labels.
#include "finance/receivables/TitulosManuais.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/windows/JanelaReceber.h"
#include "finance/receivables/windows/frmReceber_Estorno_Contas.h"
#include "finance/receivables/windows/frmReceber_GerarTitulos.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmClientes.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

// Each test opens one of two windows, fills its boxes and calls its click and exit handlers in the
// order a user would set them off. The dialogs a handler should raise are scripted before the call
// that raises them. Results are then read back from the tables with plain SELECTs, or from the
// grid and labels, as strings joined by a bar, so that a failed comparison shows complete rows.
// The fixture seeds three databases, receivables, application and cash book, and commits each one
// separately before the window reads them. Due dates are either fixed or counted from today,
// depending on whether being overdue matters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// googletest finds PrintTo through the namespace of the argument's type, so both overloads stand
// in the global namespace with QString and not in the anonymous one below.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

// Must match the name seeded for customer 50: the rows inserted directly carry this constant, and
// the expected desk histories end with the same name.
const QString kJose = QStringLiteral("JOSE DA SILVA");

class TitulosManuais : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function. Without this
        // check the seeding would go on over databases that may not be open.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        // Customers 50 and 51 are active and 52 is not. The inactive one exists to show that the
        // customer box leaves it out, and 51 to show that a title number is unique per customer
        // only.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (50, 'JOSE DA SILVA', 'A', '1')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (51, 'ANA PEREIRA', 'A', '1')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (52, 'ANTIGO CLIENTE', 'I', '1')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, VEN_PRA, SOMA_VEN, "
                           "VLR_CRE, EST_VEN, VLR_TROCO_AMIGO) VALUES (1, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        // The 2.5 is what the commission box shows as 2,50, and what a settled instalment stores,
        // when the commission setting is on.
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (3, 'MARIA', 2.5)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The cash book is a third database with its own connection, so its account goes in
        // through a query of its own and needs its own commit below.
        vk::db::Query q(caixaVKQ->mainDb);
        // COD_CTB 1.1.1 is the account the direct settlement test names in its setting, and
        // NOM_CON is the text its label must then show.
        q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, "
                                "COD_CTB) VALUES (7, 'RECEBIMENTOS', 'C', 3, 1, 1, 1, 0, 0, 0, '1.1.1')"));
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // A new title on the window: customer, salesperson, number, value, count, issue and period.
    void preenche(TfrmReceber_GerarTitulos& f, int cliente, const QString& titulo, const QString& valor, const QString& parcelas,
                  const QDate& emissao = QDate(2026, 1, 31), const QString& periodo = QStringLiteral("30"))
    {
        // Comes first because it starts a new entry. The same window can therefore be filled again
        // and again without values left over from the previous case.
        f.btnIncluirClick();
        // A failed ASSERT leaves this helper only. The test that called it carries on and shows
        // further failures after this one.
        ASSERT_TRUE(vk::receber::selecionaCliente(f.edtCliente, cliente));
        // The data of each entry is the salesperson's code, 3 being the seeded one. A code that is
        // absent gives index -1, which leaves no salesperson chosen.
        f.edtVend->setCurrentIndex(f.edtVend->findData(3));
        f.edtTit->setText(titulo);
        f.edtVTit->setText(valor);
        f.edtPar->setText(parcelas);
        f.edtEmis->setDate(emissao);
        f.edtPeriod->setText(periodo);
    }
    // Saves and accepts the confirmation. It suits only entries that pass all the checks, since a
    // refusal raises a different dialog from the one scripted here.
    void salva(TfrmReceber_GerarTitulos& f)
    {
        dialogs.expect(QStringLiteral("Confirma contas a receber")).click(QStringLiteral("Confirma"));
        f.btnSalvarClick();
    }
    // Both texts are expected in the same dialog, the common heading and the reason, and the entry
    // stays on the window to be corrected and saved again.
    void rejeita(TfrmReceber_GerarTitulos& f, const QString& texto)
    {
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(texto).accept();
        f.btnSalvarClick();
    }
    // Writes the instalments as number, value and due date. The short form of a value drops
    // trailing zeros and uses a point, so 40,00 reads 40 and 17,50 reads 17.5.
    static QStringList grade(const TfrmReceber_GerarTitulos& f)
    {
        QStringList l;
        for (const auto& p : f.listaDaGrade())
            l << QStringLiteral("%1|%2|%3").arg(p.numero).arg(p.valor.toShortString(), p.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        return l;
    }
    // The columns are customer, title, instalment, count, open balance and title value. Sorting by
    // the first three keeps the comparison independent of the order of insertion.
    QStringList abertas()
    {
        return linhasEm(*receber, QStringLiteral("SELECT COD_CLI, NRO_TIT, NRO_PAR, TOT_PAR, VLR_SALDO, VLR_TIT FROM CONTASARECEBER ORDER BY 1, 2, 3"));
    }
    QStringList recebidas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, TOT_PAR, VLR_PAG, VLR_TIT FROM CONTASRECEBIDAS ORDER BY 1, 2")); }
    // Read in the order of NRO_ITEM, so tests compare the sequence of the desk entries as well as
    // their content.
    QStringList caixa() { return linhas(QStringLiteral("SELECT TIP_LAN, VLR_LAN, HIS_CAI FROM HISTORICOCAIXA ORDER BY NRO_ITEM")); }
    // An open instalment, committed; answers its key.
    int parcela(const QString& titulo, int nro, int tot, const vk::Decimal& valor, const vk::Decimal& tit, const QDate& venc,
                const QString& tipo = QStringLiteral("CF"), int numeroOp = 7)
    {
        {
            // The inner block ends the life of this object before the commit below. The receipts
            // inserted by hand further down follow the same pattern.
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTA(50, 3, nro, tot, QStringLiteral("F"), titulo, QString(), kJose, QDate(2026, 1, 5), venc, valor, tit, 1_dec, 0_dec,
                                 tipo, QString::number(numeroOp), QStringLiteral("1"), QStringLiteral("1"), QString());
        }
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that answers an int.
        EXPECT_TRUE(receber->dtmReceberCommit());
        // Takes the largest key as that of the row just inserted, which holds only while keys grow
        // with each insertion.
        return rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
    }
    // Stores a slip for the instalment with this key. Title and instalment number are the same
    // dummy values for every slip, so CHAVEBOLETO is what ties it to its instalment.
    void boleto(int chave)
    {
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, VALORBOLETO) "
                           "VALUES (:k, 50, 1, 'X', 1, 0, 10)"),
            {{QStringLiteral("k"), chave}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Makes an instalment the current row, which is the one the delete buttons act on. The answer
    // is false when it is not listed, so callers assert it before pressing a button.
    static bool escolhe(TfrmReceber_Estorno_Contas& e, const QString& titulo, int nro)
    {
        for (int r = 0; r < e.abertas().size(); ++r)
            if (e.abertas()[r].value(QStringLiteral("NRO_TIT")).toString().trimmed() == titulo
                && e.abertas()[r].value(QStringLiteral("NRO_PAR")).toInt() == nro) {
                // The index in the window's list is used as the grid row, so this relies on both
                // being in the same order.
                e.gridTitulos->setCurrentCell(r, 0);
                return true;
            }
        return false;
    }
    // googletest builds a new fixture object for each test, so no scripted dialog carries over
    // from one test to the next.
    ScriptedDialogs dialogs;
};

TEST_F(TitulosManuais, TheInstalmentsGeneratedFromTheHeader)
{
    // Each share is rounded to cents and the last instalment takes the difference. 100,00 in 3
    // gives 33.33 twice and 100 - 66.66 = 33.34; in 6 the share rounds up to 16.67, so the last is
    // smaller, 100 - 83.35 = 16.65. Periods 15 and 31 are counted in days: 31 days after
    // 31/01/2026 is 03/03/2026.
    const struct {
        const char *valor, *parcelas, *periodo;
        QDate emissao;
        QStringList esperadas;
    } casos[] = {
        {"100,00", "3", "30", QDate(2026, 3, 10), {"1|33.33|10/04/2026", "2|33.33|10/05/2026", "3|33.34|10/06/2026"}},
        {"100,00", "6", "15", QDate(2026, 3, 10),
         {"1|16.67|25/03/2026", "2|16.67|09/04/2026", "3|16.67|24/04/2026", "4|16.67|09/05/2026", "5|16.67|24/05/2026", "6|16.65|08/06/2026"}},
        {"17,50", "1", "30", QDate(2026, 3, 10), {"1|17.5|10/04/2026"}},
        // Period 30 counts calendar months from the issue date: February clips, March keeps the 31st.
        {"90,00", "3", "30", QDate(2026, 1, 31), {"1|30|28/02/2026", "2|30|31/03/2026", "3|30|30/04/2026"}},
        {"90,00", "2", "31", QDate(2026, 1, 31), {"1|45|03/03/2026", "2|45|03/04/2026"}},
    };
    TfrmReceber_GerarTitulos f(contexto());
    f.show();
    for (const auto& c : casos) {
        preenche(f, 50, QStringLiteral("G1"), QLatin1String(c.valor), QLatin1String(c.parcelas), c.emissao, QLatin1String(c.periodo));
        f.btnGeraParcelasClick();
        // The panel appears only when generation succeeds; the bad input test checks the opposite
        // with the same property.
        EXPECT_TRUE(f.PainelParcelas->isVisible());
        EXPECT_EQ(grade(f), c.esperadas) << c.valor << " in " << c.parcelas;
    }
    // Amounts show as the user reads them.
    EXPECT_EQ(f.gridParcelas->item(0, 1)->text(), QStringLiteral("45,00"));
}

// Every box the clerk types into, with what it refuses; nothing is stored by any of them.
TEST_F(TitulosManuais, BadInputInEveryBox)
{
    TfrmReceber_GerarTitulos f(contexto());
    f.show();
    // Each case spoils a single box and leaves the other two valid, so the message can come only
    // from that box. A value that is empty, unreadable or zero counts as not given, while a count
    // of -2 or 100000 was given but is out of range.
    const struct {
        const char *valor, *parcelas, *periodo, *mensagem;
    } geracao[] = {
        {"", "3", "30", "Valor do título não informado."},
        {"abc", "3", "30", "Valor do título não informado."},
        {"0,00", "3", "30", "Valor do título não informado."},
        {"100,00", "", "30", "Número de parcelas não informado."},
        {"100,00", "abc", "30", "Número de parcelas não informado."},
        {"100,00", "-2", "30", "Número de parcelas inválido."},
        {"100,00", "100000", "30", "Número de parcelas inválido."},
        {"100,00", "3", "0", "Periodicidade de parcelas inválido."},
        {"100,00", "3", "-30", "Periodicidade de parcelas inválido."},
        {"100,00", "3", "x", "Periodicidade de parcelas inválido."},
    };
    for (const auto& c : geracao) {
        preenche(f, 50, QStringLiteral("B1"), QLatin1String(c.valor), QLatin1String(c.parcelas), QDate(2026, 3, 1), QLatin1String(c.periodo));
        // The messages hold accented letters as UTF-8 bytes, so they go through fromUtf8;
        // QLatin1String, enough for the plain digits above, would garble them.
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(c.mensagem)).accept();
        f.btnGeraParcelasClick();
        EXPECT_FALSE(f.PainelParcelas->isVisible()) << c.mensagem;
    }
    // The title is typed in capitals and cut at 20; the observation at 50.
    f.edtTit->clear();
    // Sent as key presses, so the box handles them as typing. Of the 24 characters, the 12 up to
    // the slash and the next 8 fit.
    QTest::keyClicks(f.edtTit, QStringLiteral("acordo-2026/abcdefghijkl"));
    EXPECT_EQ(f.edtTit->text(), QStringLiteral("ACORDO-2026/ABCDEFGH"));
    f.edtObs->setText(QString(60, QLatin1Char('o')));
    EXPECT_EQ(f.edtObs->text().size(), 50);
    // Cells of the grid: a value or a due date that cannot be read are refused at the save.
    preenche(f, 50, QStringLiteral("B2"), QStringLiteral("100,00"), QStringLiteral("2"), QDate(2026, 3, 1));
    f.btnGeraParcelasClick();
    // Column 1 holds the value and column 2 the due date. Generation has already succeeded here,
    // so the save itself has to read the cells again.
    f.gridParcelas->item(0, 1)->setText(QStringLiteral("abc"));
    rejeita(f, QStringLiteral("Parcela com valor inválido."));
    // Generating again rewrites the grid and removes the bad value, which leaves the date as the
    // only thing to refuse.
    f.btnGeraParcelasClick();
    // The text has the right shape but names a day that does not exist, so checking the format
    // alone would let it through.
    f.gridParcelas->item(1, 2)->setText(QStringLiteral("31/02/2026"));
    rejeita(f, QStringLiteral("Data de vencimento inválida."));
    // Nothing chosen, nothing generated: every missing field is told together.
    f.btnIncluirClick();
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Cliente não informado."))
        .expect(QStringLiteral("Vendedor não informado."))
        .expect(QStringLiteral("Título não informado."))
        .expect(QStringLiteral("As parcelas ainda não foram geradas."))
        .accept();
    f.btnSalvarClick();
    // Covers the whole test: none of the refused saves above left a row behind.
    EXPECT_TRUE(abertas().isEmpty());
}

TEST_F(TitulosManuais, TheSaveCorrectsTheSumChecksTheCountAndTheNumberAndStoresOneOperation)
{
    TfrmReceber_GerarTitulos f(contexto());
    f.show();
    // Only active customers are offered.
    EXPECT_EQ(f.edtCliente->findData(52), -1);
    preenche(f, 50, QStringLiteral("AC1"), QStringLiteral("100,00"), QStringLiteral("3"));
    f.btnGeraParcelasClick();
    // The sum becomes 33.33 + 40 + 33.34 = 106.67 against a title of 100.
    f.gridParcelas->item(1, 1)->setText(QStringLiteral("40,00"));
    // First save: refused, the last instalment already corrected; the second goes through.
    rejeita(f, QStringLiteral("Soma das parcelas é diferente do valor do título."));
    // The last instalment is recalculated as 100 - 33.33 - 40 = 26.67, while the value typed by
    // the user is kept.
    EXPECT_EQ(grade(f), (QStringList{"1|33.33|28/02/2026", "2|40|31/03/2026", "3|26.67|30/04/2026"}));
    // A count typed after generating is refused until the instalments are generated again.
    f.edtPar->setText(QStringLiteral("4"));
    rejeita(f, QStringLiteral("Número de parcelas esta diferente do informado."));
    // Putting the old count back is enough. It matches the three rows still in the grid, so
    // nothing has to be generated again.
    f.edtPar->setText(QStringLiteral("3"));
    salva(f);
    EXPECT_FALSE(f.PainelTitulo->isEnabled());
    EXPECT_TRUE(f.btnIncluir->isEnabled());
    EXPECT_EQ(abertas(), (QStringList{"50|AC1|1|3|33.33|100", "50|AC1|2|3|40|100", "50|AC1|3|3|26.67|100"}));
    // DISTINCT over the three rows must give a single line, which proves that they share
    // operation, customer, salesperson and issue date.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT DISTINCT TIPO_OP, NUMERO_OP, NUMERO_CX, NOM_CLI, COD_VEN, DATA_EMI FROM CONTASARECEBER")),
              QStringList{"CR|0|0|JOSE DA SILVA|3|31/01/2026"});
    // Every open instalment carries a key of its own.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(DISTINCT COD_BARRAS) FROM CONTASARECEBER WHERE COD_BARRAS > 0")).toInt(), 3);
    // The same number for the same customer, open or received, is refused; another customer takes it.
    preenche(f, 50, QStringLiteral("AC1"), QStringLiteral("10,00"), QStringLiteral("1"));
    f.btnGeraParcelasClick();
    rejeita(f, QStringLiteral("Este título já existe."));
    {
        vk::test::DadosDoTeste dados{receber.get()};
        // This title exists only among the received ones, so the refusal below shows that the
        // search for duplicates covers that table too.
        receber->INSERTCONTAPAGA(50, 3, 1, 1, 999, 0, QStringLiteral("0"), QStringLiteral("PAGO1"), QString(), kJose, QString(), QDate(2026, 1, 5),
                                 QDate(2026, 2, 5), QDate(2026, 2, 5), 10_dec, 10_dec, 0_dec, 10_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec,
                                 QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    f.edtTit->setText(QStringLiteral("PAGO1"));
    rejeita(f, QStringLiteral("Este título já existe."));
    // The instalment generated for the refused title is still in the grid, so changing the
    // customer and the number is all this save needs.
    ASSERT_TRUE(vk::receber::selecionaCliente(f.edtCliente, 51));
    f.edtTit->setText(QStringLiteral("AC1"));
    salva(f);
    EXPECT_EQ(abertas().size(), 4);
    // No desk entry for open titles.
    EXPECT_TRUE(caixa().isEmpty());
}

// The installation's defaults: no commission, no cash-book panel, no direct settlement.
TEST_F(TitulosManuais, AFirstRunOnTheDefaults)
{
    // No setting is written before the window is built, so what is hidden here is what the next
    // test has to switch on.
    TfrmReceber_GerarTitulos f(contexto());
    f.show();
    EXPECT_FALSE(f.edtComissao->isVisible());
    EXPECT_FALSE(f.pnlCaixaGeral->isVisible());
    EXPECT_FALSE(f.chkBaixa->isVisible());
    // Saving is closed until a new title is started.
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    preenche(f, 50, QStringLiteral("D1"), QStringLiteral("17,50"), QStringLiteral("1"), QDate(2026, 3, 10));
    EXPECT_EQ(f.edtPeriod->text(), QStringLiteral("30"));
    f.btnGeraParcelasClick();
    salva(f);
    // COALESCE turns a missing account into an empty text, so the row reads the same whether the
    // column is null or empty.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT VLR_PAR, COMISSAO, COALESCE(PLANO_CONTA, ''), DATA_VEN FROM CONTASARECEBER")),
              QStringList{"17.5|0||10/04/2026"});
}

TEST_F(TitulosManuais, ADirectSettlementPostsTheDeskAndTheCashBookAndLeavesNothingOpen)
{
    // The settings are written before the window is built, since they decide which of its boxes
    // are shown.
    ajuste(QStringLiteral("chkBaixaDiretoCR"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkDigComisVend"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkPrintCarne"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("pc_Rec_Cli"), QStringLiteral("1.1.1"));
    ajuste(QStringLiteral("pc_Rec_din"), QStringLiteral("2"));
    TfrmReceber_GerarTitulos f(contexto());
    f.show();
    ASSERT_TRUE(f.chkBaixa->isVisible());
    preenche(f, 50, QStringLiteral("BD1"), QStringLiteral("100,00"), QStringLiteral("2"), QDate(2026, 3, 10));
    // The exit and click handlers are called by hand here because they fill the account and the
    // commission.
    f.edtClienteClick();
    EXPECT_EQ(f.edtPlanoContas->text(), QStringLiteral("1.1.1")); // the customer has none: the setting's
    EXPECT_EQ(f.lblPlano->text(), QStringLiteral("RECEBIMENTOS"));
    f.edtVendExit();
    EXPECT_EQ(f.edtComissao->text(), QStringLiteral("2,50"));
    f.chkBaixa->setChecked(true);
    f.btnGeraParcelasClick();
    salva(f); // no booklet is offered: nothing stayed open
    EXPECT_TRUE(abertas().isEmpty());
    EXPECT_EQ(recebidas(), (QStringList{"BD1|1|2|50|100", "BD1|2|2|50|100"}));
    // The payment date is the title's issue date, 10/03/2026, and not the due dates or today.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT DISTINCT OBS_PAG, DATA_PAG, COMISSAO, PLANO_CONTA FROM CONTASRECEBIDAS")),
              QStringList{"Pagamento realizado automaticamente|10/03/2026|2.5|1.1.1"});
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(DISTINCT COD_BARRAS) FROM CONTASRECEBIDAS WHERE COD_BARRAS > 0")).toInt(), 2);
    // Each instalment gets an entry of its own, of type 7. Deletions, tested further down, post
    // type 9.
    EXPECT_EQ(caixa(), (QStringList{"7|50|Rec. BD1 / 1 - JOSE DA SILVA", "7|50|Rec. BD1 / 2 - JOSE DA SILVA"}));
    // The cash book repeats the desk's history text, and the 2 in CONTA_DIN comes from the
    // pc_Rec_din setting.
    EXPECT_EQ(linhasEm(*caixaVKQ, QStringLiteral("SELECT VALOR, HISTORICO, CONTA_DIN FROM MOV_CAIXA ORDER BY NRO_MOV")),
              (QStringList{"50|Rec. BD1 / 1 - JOSE DA SILVA|2", "50|Rec. BD1 / 2 - JOSE DA SILVA|2"}));
}

TEST_F(TitulosManuais, TheValueTypedIsWeighedAgainstTheCustomersCredit)
{
    TdtmClientes clientes;
    rec(QStringLiteral("UPDATE CLIENTES SET LIMITE = 50 WHERE CODIGO = 50"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmReceber_GerarTitulos f(contexto());
    f.show();
    // The customer owes nothing yet, so the 100,00 typed is alone in exceeding the limit of 50.
    preenche(f, 50, QStringLiteral("L1"), QStringLiteral("100,00"), QStringLiteral("1"));
    dialogs.expect(QString::fromUtf8("O limite de crédito sera superado")).click(QStringLiteral("Cancela"));
    // Declining the question makes the handler answer false; the value within the limit answers
    // true with no dialog scripted.
    EXPECT_FALSE(f.edtVTitExit());
    // Within the limit nothing is asked.
    f.edtVTit->setText(QStringLiteral("40,00"));
    EXPECT_TRUE(f.edtVTitExit());
}

TEST_F(TitulosManuais, DeletingInstalmentsPartlyAndNeverReceivedAndATitleWithAReceipt)
{
    // Counted from today, so the instalments are not overdue whenever the test runs.
    const QDate venc = QDate::currentDate().addDays(30);
    const int um = parcela(QStringLiteral("T1"), 1, 3, 50_dec, 150_dec, venc);
    parcela(QStringLiteral("T1"), 2, 3, 50_dec, 150_dec, venc);
    parcela(QStringLiteral("T1"), 3, 3, 50_dec, 150_dec, venc);
    // 20,00 of the first instalment was received: 30,00 stays open.
    rec(QStringLiteral("UPDATE CONTASARECEBER SET VLR_SALDO = 30 WHERE COD_BARRAS = :c"), {{QStringLiteral("c"), um}});
    {
        vk::test::DadosDoTeste dados{receber.get()};
        // The receipt that matches the balance lowered above: 20 paid of 50, on the same title and
        // instalment number.
        receber->INSERTCONTAPAGA(50, 3, 1, 3, 900, 0, QStringLiteral("0"), QStringLiteral("T1"), QString(), kJose, QString(), QDate(2026, 1, 5),
                                 venc, QDate::currentDate(), 50_dec, 150_dec, 0_dec, 20_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec, QString(),
                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    parcela(QStringLiteral("T2"), 1, 2, 25_dec, 50_dec, venc);
    parcela(QStringLiteral("T2"), 2, 2, 25_dec, 50_dec, venc);
    TfrmReceber_Estorno_Contas e(contexto());
    e.show();
    e.edtCodCli->setText(QStringLiteral("50"));
    e.edtCodCliExit();
    ASSERT_EQ(e.abertas().size(), 5);
    EXPECT_EQ(e.gridTitulos->horizontalHeaderItem(10)->text(), QStringLiteral("Boleto"));
    // Partly received: the title loses the balance, keeps its count; the received part stays.
    ASSERT_TRUE(escolhe(e, QStringLiteral("T1"), 1));
    dialogs.expect(QStringLiteral("Excluir parcela ?")).click(QStringLiteral("Cancela"));
    e.btnDelParcelaClick();
    EXPECT_EQ(e.abertas().size(), 5);
    // The row is chosen again before each attempt, even after a cancelled one, so no step relies
    // on the selection surviving the previous call.
    ASSERT_TRUE(escolhe(e, QStringLiteral("T1"), 1));
    dialogs.expect(QStringLiteral("Excluir parcela ?")).click(QStringLiteral("Confirma"));
    e.btnDelParcelaClick();
    // Only the open balance leaves the title: 150 - 30 = 120 on all its rows, the received one
    // included. The count stays at 3 because instalment 1 still exists as a receipt.
    EXPECT_EQ(abertas(), (QStringList{"50|T1|2|3|50|120", "50|T1|3|3|50|120", "50|T2|1|2|25|50", "50|T2|2|2|25|50"}));
    EXPECT_EQ(recebidas(), QStringList{"T1|1|3|20|120"});
    // Never received: one instalment fewer on every row of the title, open or received.
    ASSERT_TRUE(escolhe(e, QStringLiteral("T1"), 2));
    dialogs.expect(QStringLiteral("Excluir parcela ?")).click(QStringLiteral("Confirma"));
    e.btnDelParcelaClick();
    // Now the full 50 goes, 120 - 50 = 70, and the count falls to 2. The remaining instalment is
    // not renumbered, so it reads 3 of 2.
    EXPECT_EQ(abertas().mid(0, 1), QStringList{"50|T1|3|2|50|70"});
    EXPECT_EQ(recebidas(), QStringList{"T1|1|2|20|70"});
    // The title received something: refused whole, nothing asked further.
    ASSERT_TRUE(escolhe(e, QStringLiteral("T1"), 3));
    dialogs.expect(QStringLiteral("Título com parcelas ja baixadas.")).accept();
    e.btnDelTituloClick();
    // What is left is the third instalment of T1 and both of T2.
    EXPECT_EQ(abertas().size(), 3);
    // A title that received nothing goes whole, with one desk entry of its sum.
    ASSERT_TRUE(escolhe(e, QStringLiteral("T2"), 2));
    dialogs.expect(QString::fromUtf8("Estornar título ?")).click(QStringLiteral("Confirma"));
    e.btnDelTituloClick();
    EXPECT_EQ(abertas(), QStringList{"50|T1|3|2|50|70"});
    // The first entry is 30, the balance deleted, and not the instalment's original 50. The title
    // deleted whole posts 25 + 25 = 50 in one entry, without an instalment number in its text.
    EXPECT_EQ(caixa(), (QStringList{"9|30|Excl.Parc. T1 / 1 - JOSE DA SILVA", "9|50|Excl.Parc. T1 / 2 - JOSE DA SILVA",
                                    "9|50|Est.Tit. T2 - JOSE DA SILVA"}));
    EXPECT_EQ(e.lblSaldo->text(), QStringLiteral("Total devedor: R$ 50,00"));
}

TEST_F(TitulosManuais, TheSlipTestBothWaysAndAChequeTitle)
{
    const QDate venc = QDate::currentDate().addDays(10);
    const int s1 = parcela(QStringLiteral("S1"), 1, 1, 40_dec, 40_dec, venc);
    boleto(s1);
    const int a1 = parcela(QStringLiteral("S2"), 1, 2, 10_dec, 20_dec, venc);
    const int a2 = parcela(QStringLiteral("S2"), 2, 2, 10_dec, 20_dec, venc);
    boleto(a1);
    boleto(a2);
    rec(QStringLiteral("INSERT INTO CHEQUES (COD_CHEQUE, COD_CLI) VALUES (77, 50)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The type and the operation number link this instalment to the cheque inserted above: 77 is
    // its COD_CHEQUE.
    const int ch = parcela(QStringLiteral("CH1"), 1, 1, 60_dec, 60_dec, venc, QStringLiteral("CHEQUE"), 77);
    boleto(ch);
    TfrmReceber_Estorno_Contas e(contexto());
    e.show();
    e.edtCodCli->setText(QStringLiteral("50"));
    e.edtCodCliExit();
    ASSERT_TRUE(escolhe(e, QStringLiteral("S1"), 1));
    EXPECT_EQ(e.abertas()[e.gridTitulos->currentRow()].value(QStringLiteral("BOLETO")).toString(), QStringLiteral("Sim"));
    // Setting off: refused.
    dialogs.expect(QString::fromUtf8("Esta parcela possui boletos já emitidos.")).accept();
    e.btnDelParcelaClick();
    // All instalments with slips: the first refusal stops the title, the later ones are not tested.
    ASSERT_TRUE(escolhe(e, QStringLiteral("S2"), 2));
    dialogs.expect(QString::fromUtf8("Esta parcela possui boletos já emitidos.")).accept();
    e.btnDelTituloClick();
    // A cheque declined: the slip test still runs and tells; nothing goes.
    ASSERT_TRUE(escolhe(e, QStringLiteral("CH1"), 1));
    // The two dialogs are scripted in the order they appear: the cheque question first, then the
    // slip refusal, although the first was already declined.
    dialogs.expect(QStringLiteral("Voce esta eliminando um cheque, confirmar ?")).click(QStringLiteral("Cancela"));
    dialogs.expect(QString::fromUtf8("Esta parcela possui boletos já emitidos.")).accept();
    e.btnDelParcelaClick();
    // S1, the two of S2 and CH1 are all still open after the three attempts.
    EXPECT_EQ(abertas().size(), 4);
    // Setting on: told, then deleted; the slip stays without its instalment; the cheque goes with its title.
    ajuste(QStringLiteral("chkElim_parc_c_bol"), QStringLiteral("SIM"));
    // The window was already open when the setting changed, so the setting has to be read at the
    // moment of deletion and not when the window is built.
    ASSERT_TRUE(escolhe(e, QStringLiteral("S1"), 1));
    dialogs.expect(QStringLiteral("elimando o boleto perderá seu vinculo")).accept();
    dialogs.expect(QStringLiteral("Excluir parcela ?")).click(QStringLiteral("Confirma"));
    e.btnDelParcelaClick();
    ASSERT_TRUE(escolhe(e, QStringLiteral("CH1"), 1));
    // With the setting on, a cheque with a slip takes three dialogs: the cheque question, the
    // notice about the slip and the usual confirmation.
    dialogs.expect(QStringLiteral("Voce esta eliminando um cheque, confirmar ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("elimando o boleto perderá seu vinculo")).accept();
    dialogs.expect(QStringLiteral("Excluir parcela ?")).click(QStringLiteral("Confirma"));
    e.btnDelParcelaClick();
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT NRO_TIT FROM CONTASARECEBER ORDER BY 1")), (QStringList{"S2", "S2"}));
    // All four slips remain, including those of the two deleted instalments, whereas the cheque's
    // own row is removed.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS")).toInt(), 4);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CHEQUES")).toInt(), 0);
}

TEST_F(TitulosManuais, TheSummaryLabels)
{
    parcela(QStringLiteral("F1"), 1, 1, 80_dec, 80_dec, QDate::currentDate().addDays(5));
    TfrmReceber_Estorno_Contas e(contexto());
    e.show();
    e.edtCodCli->setText(QStringLiteral("50"));
    e.edtCodCliExit();
    // Nothing overdue: the interest label reads 0,00 and the total with interest is empty.
    EXPECT_EQ(e.lblSaldo->text(), QStringLiteral("Total devedor: R$ 80,00"));
    EXPECT_EQ(e.lblAvencer->text(), QStringLiteral("Total a Vencer: R$ 80,00"));
    EXPECT_EQ(e.lblVencidoSJ->text(), QStringLiteral("Vencido: R$ 0,00"));
    EXPECT_EQ(e.lblVencidoCJ->text(), QStringLiteral("Vencido c/ juros: R$ 0,00"));
    EXPECT_TRUE(e.lblTotalCJuros->text().isEmpty());
    // 100,00 ten days late at 1 % a day: 110,00 with interest.
    parcela(QStringLiteral("F2"), 1, 1, 100_dec, 100_dec, QDate::currentDate().addDays(-10));
    // The second instalment was inserted after the window had loaded its list, so the customer is
    // chosen again to reload it and recalculate the labels.
    e.edtClienteClick();
    EXPECT_EQ(e.lblVencidoSJ->text(), QStringLiteral("Vencido: R$ 100,00"));
    EXPECT_EQ(e.lblVencidoCJ->text(), QStringLiteral("Vencido c/ juros: R$ 110,00"));
    // The 80,00 not yet due enters without interest: 80 + 110 = 190.
    EXPECT_EQ(e.lblTotalCJuros->text(), QStringLiteral("Total c/Juros: R$ 190,00"));
    EXPECT_EQ(e.lblCreditos->text(), QString::fromUtf8("Créditos acumulados: R$ 0,00"));
    // A code typed that no customer has.
    e.edtCodCli->setText(QStringLiteral("999"));
    dialogs.expect(QString::fromUtf8("Cliente não localizado")).accept();
    e.edtCodCliExit();
    // The unknown code must not stay in the box: box and list have to name the same customer
    // afterwards.
    EXPECT_EQ(e.edtCodCli->text().toInt(), e.edtCliente->currentData().toInt());
}

} // namespace
