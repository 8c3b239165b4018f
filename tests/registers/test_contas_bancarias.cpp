// The money accounts of the general cash book: include with the opening balance, the required
// name, edit, and the delete guard of the accounts named by cash-book entries.
#include "registers/desks/frmCXGeralContasBanco_V2.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QLineEdit>

using namespace vk::test;

namespace {

// The tests work on the tables of caixaVKQ. Most steps go through the window's handlers, with
// caixa to prepare rows, contas to read the stored accounts and naLinha to choose one before an
// edit or a delete.
class ContasBancariasTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // The base SetUp can stop at a failed ASSERT and still return here, in which case the
        // modules used below may not exist.
        if (HasFatalFailure())
            return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        // The table has to be open before abre, which looks it up by this same name and hands it
        // to the window.
        caixaVKQ->dtmSuporteOpen({QStringLiteral("Contasdinheiro")});
    }
    void TearDown() override
    {
        // The window was built on references to caixaVKQ, so it is released before the base
        // fixture takes its modules down.
        form.reset();
        FuncoesFixture::TearDown();
    }
    // Runs one statement and commits it at once, so rows prepared this way are in place before the
    // window opens.
    void caixa(const QString& s)
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // Gives one line per account, with the fields joined by "|" in order of code. The balance is
    // multiplied by 100 and cast to an integer, which keeps decimal formatting out of the
    // comparison: 1234.50 reads as 123450.
    QStringList contas()
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(QStringLiteral("SELECT COD_CON, NOM_CON, NOM_BANCO, NRO_CONTA, CAST(LIMITE * 100 AS INTEGER) FROM CONTAS_DINHEIRO ORDER BY COD_CON"));
        QStringList l;
        // Opening the query is the loop's first step, so an empty table simply gives an empty
        // list.
        for (q.Open(); !q.Eof(); q.Next())
            l << QStringList{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                             q.Fields(4).AsString()}
                     .join(QLatin1Char('|'));
        return l;
    }
    void abre()
    {
        form = std::make_unique<TfrmCXGeralContasBanco_V2>(contexto(), *caixaVKQ, *caixaVKQ->tabela(QStringLiteral("Contasdinheiro")));
        form->show();
    }
    // The loop selects a row only if its code matches. The final check on chaveAtual catches a
    // code that is not listed, which would otherwise leave another account selected for the next
    // edit or delete.
    void naLinha(int codigo)
    {
        for (int r = 0; r < form->grid->dataSetModel().rowCount(); ++r)
            if (form->grid->dataSetModel().value(r, QStringLiteral("COD_CON")).toInt() == codigo)
                form->grid->setCurrentRecordRow(r);
        ASSERT_EQ(form->chaveAtual(), codigo);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmCXGeralContasBanco_V2> form;
};

} // namespace

TEST_F(ContasBancariasTest, IncludeWithTheOpeningBalanceThenEdit)
{
    abre();
    form->btnIncluirClick();
    // The table is empty, so the first code offered is 1, and the user cannot change it.
    EXPECT_EQ(form->edtCodigo->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->edtCodigo->isReadOnly());
    EXPECT_EQ(form->edtSaldo->text(), QStringLiteral("0,00"));
    // The name is required.
    dialogs.expect(QString::fromUtf8("Confirma conta bancária?")).click(QStringLiteral("Confirma"));
    // Both texts are expected in the same dialog: the heading and the line for the missing name.
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("Nome do banco deve ser informado")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    // The refused save leaves the window in mode 2, the one it also has after btnEditarClick, so
    // the fields can be filled and saved without a new include.
    EXPECT_EQ(form->modo(), 2);
    form->edtBanco->setText(QStringLiteral("BANCO DO POVO"));
    form->edtAgencia->setText(QStringLiteral("0123-4 CENTRO"));
    form->edtconta->setText(QStringLiteral("55.678-9"));
    // Typed in the Brazilian form, with a dot for thousands and a comma for decimals.
    form->edtSaldo->setText(QStringLiteral("1.234,50"));
    dialogs.expect(QString::fromUtf8("Confirma conta bancária?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(contas(), QStringList{"1|BANCO DO POVO|0123-4 CENTRO|55.678-9|123450"});
    // The list shows the balance in the user's form.
    const auto& m = form->grid->dataSetModel();
    // The column is found by its field name, not by a fixed position. It stays at -1 when no
    // column matches, and the ASSERT below then stops the test before the model is read with it.
    int saldo = -1;
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.column(c).fieldName == QLatin1String("LIMITE"))
            saldo = c;
    ASSERT_GE(saldo, 0);
    EXPECT_EQ(m.data(m.index(0, saldo), Qt::DisplayRole).toString(), QStringLiteral("1.234,50"));

    form->btnIncluirClick();
    EXPECT_EQ(form->edtCodigo->text(), QStringLiteral("2"));
    // Only the name is given. Branch and number are stored blank and the balance as 0, as the last
    // comparison shows.
    form->edtBanco->setText(QStringLiteral("CAIXA DA LOJA"));
    dialogs.expect(QString::fromUtf8("Confirma conta bancária?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());

    naLinha(1);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    EXPECT_EQ(form->edtSaldo->text(), QStringLiteral("1.234,50"));
    // A negative balance is accepted: -10,00 is stored as -10 and read back as -1000 hundredths.
    form->edtSaldo->setText(QStringLiteral("-10,00"));
    dialogs.expect(QString::fromUtf8("Confirma conta bancária?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    // Account 2 is compared as well, to show that the edit touched only account 1.
    EXPECT_EQ(contas(), (QStringList{"1|BANCO DO POVO|0123-4 CENTRO|55.678-9|-1000", "2|CAIXA DA LOJA|||0"}));
}

TEST_F(ContasBancariasTest, AnAccountNamedByACashBookEntryIsKept)
{
    caixa(QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, LIMITE) VALUES (1, 'BANCO', 0)"));
    caixa(QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, LIMITE) VALUES (2, 'CAIXA', 0)"));
    // The link is in CONTA_DIN, which holds 1; the value 5 in CONTA is no account of this table.
    caixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, VALOR, TIPO) VALUES (1, 5, 1, 100, 'C')"));
    abre();
    naLinha(1);
    dialogs.expect(QString::fromUtf8("Eliminar conta bancária?")).click(QStringLiteral("Confirma"));
    // The refusal comes after the user has confirmed, so both dialogs are queued in that order.
    dialogs.expect(QStringLiteral("conta vinculada ao movimento de caixa")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    // No entry names account 2, so the same steps delete it with the confirmation alone.
    naLinha(2);
    dialogs.expect(QString::fromUtf8("Eliminar conta bancária?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(contas(), QStringList{"1|BANCO|||0"});
}
