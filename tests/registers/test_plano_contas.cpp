// The chart of accounts of the general cash book: the codes of a new account by its level and
// parent, its dotted code, the duplicate test, the delete guards, and a posting of the business
// library that finds the account by its dotted code.
#include "registers/desks/rules/PlanoContasRegras.h"
#include "registers/desks/frmCxGeralContasCaixa_V2.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

using namespace vk::test;

namespace {

class PlanoContasTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        caixaVKQ->dtmSuporteOpen({QStringLiteral("CONTASCAIXA")});
    }
    void TearDown() override
    {
        form.reset();
        FuncoesFixture::TearDown();
    }
    void caixa(const QString& s, const QVariantMap& p = {})
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    QStringList linhasCaixa(const QString& s)
    {
        return linhasEm(*caixaVKQ, s);
    }
    // An account as an older screen left it: its code, type, level and six codes.
    void conta(int codigo, const char* nome, const char* tipo, int nivel, vk::core::NiveisConta n)
    {
        caixa(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, "
                             "COD_N6, COD_CTB) VALUES (:c, :nome, :t, :nivel, :n1, :n2, :n3, :n4, :n5, :n6, :ctb)"),
              {{QStringLiteral("c"), codigo}, {QStringLiteral("nome"), QLatin1String(nome)}, {QStringLiteral("t"), QLatin1String(tipo)},
               {QStringLiteral("nivel"), nivel}, {QStringLiteral("n1"), n[0]}, {QStringLiteral("n2"), n[1]}, {QStringLiteral("n3"), n[2]},
               {QStringLiteral("n4"), n[3]}, {QStringLiteral("n5"), n[4]}, {QStringLiteral("n6"), n[5]},
               {QStringLiteral("ctb"), vk::core::codigoContaPontuado(n)}});
    }
    void proximoCodigo(int ultimo) { caixa(QStringLiteral("SET GENERATOR GEN_COD_CONC TO %1").arg(ultimo)); }
    void abre(int niveis)
    {
        ajuste(QStringLiteral("edtNroNiveisCaixa"), niveis ? QStringLiteral("0%1").arg(niveis) : QString());
        form = std::make_unique<TfrmCxGeralContasCaixa_V2>(contexto(), *caixaVKQ, *caixaVKQ->tabela(QStringLiteral("CONTASCAIXA")));
        form->show();
    }
    void nivel(int n)
    {
        form->edtnivel->setCurrentIndex(form->edtnivel->findText(QString::number(n)));
        form->edtnivelChange();
    }
    // Picks the parent of that key in the parent list.
    void pai(int codigo)
    {
        ASSERT_FALSE(form->pnlInsert->isHidden());
        auto& m = form->gridConta2->dataSetModel();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, QStringLiteral("COD_CON")).toInt() == codigo) {
                form->gridConta2->setCurrentRecordRow(r);
                form->btnOkSelecionadaClick();
                return;
            }
        FAIL() << "parent " << codigo << " not listed";
    }
    bool salva()
    {
        dialogs.expect(QStringLiteral("Confirma plano de conta?")).click(QStringLiteral("Confirma"));
        return form->btnSalvarClick();
    }
    void naLinha(int codigo)
    {
        auto& m = form->grid->dataSetModel();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, QStringLiteral("COD_CON")).toInt() == codigo) {
                form->grid->setCurrentRecordRow(r);
                return;
            }
        FAIL() << "account " << codigo << " not listed";
    }
    QString codigos(int codigo)
    {
        const QStringList l = linhasCaixa(
            QStringLiteral("SELECT COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB, TIP_CON FROM CONTASC WHERE COD_CON = %1")
                .arg(codigo));
        return l.value(0);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmCxGeralContasCaixa_V2> form;
};

} // namespace

TEST(PlanoContasRegra, DottedCodeKeepsAWiderCodeWhole)
{
    EXPECT_EQ(vk::core::codigoContaPontuado({2, 1, 5, 0, 0, 0}), QStringLiteral("02.001.005.000.000.000"));
    EXPECT_EQ(vk::core::codigoContaPontuado({99, 999, 0, 0, 0, 0}), QStringLiteral("99.999.000.000.000.000"));
    EXPECT_EQ(vk::core::codigoContaPontuado({100, 0, 0, 0, 0, 0}), QStringLiteral("100.000.000.000.000.000"));
    EXPECT_EQ(vk::core::codigoContaPontuado({1, 1000, 0, 0, 0, 7}), QStringLiteral("01.1000.000.000.000.007"));
}

// A three-level chart: a debit account of level 3 under 02.001, which has children 1 and 4.
TEST_F(PlanoContasTest, ANewAccountTakesTheNextCodeUnderTheParentChosenInTheList)
{
    conta(1, "RECEITAS", "C", 1, {1, 0, 0, 0, 0, 0});
    conta(2, "DESPESAS", "D", 1, {2, 0, 0, 0, 0, 0});
    conta(3, "VENDAS", "C", 2, {1, 1, 0, 0, 0, 0});
    conta(10, "DESPESAS FIXAS", "D", 2, {2, 1, 0, 0, 0, 0});
    conta(11, "AGUA", "D", 3, {2, 1, 1, 0, 0, 0});
    conta(12, "LUZ", "D", 3, {2, 1, 4, 0, 0, 0});
    conta(13, "DESPESAS VARIAVEIS", "D", 2, {2, 2, 0, 0, 0, 0});
    proximoCodigo(20);
    abre(3);
    EXPECT_FALSE(form->pnlNivel->isHidden());
    EXPECT_EQ(form->edtnivel->count(), 3);
    EXPECT_FALSE(form->edtn[2]->isHidden());
    EXPECT_TRUE(form->edtn[3]->isHidden());

    form->btnIncluirClick();
    EXPECT_EQ(form->edtCod->text(), QStringLiteral("21"));
    EXPECT_TRUE(form->rbCredito->isChecked());
    form->edtConta->setText(QStringLiteral("ALUGUEL"));
    form->rbDebito->click();
    EXPECT_EQ(form->edtn[0]->text(), QStringLiteral("2")); // the debit group
    nivel(3);
    // The list offers the debit accounts of level 2 only.
    ASSERT_FALSE(form->pnlInsert->isHidden());
    EXPECT_TRUE(form->tolBar->isHidden());
    EXPECT_EQ(form->gridConta2->dataSetModel().rowCount(), 2);
    pai(10);
    EXPECT_TRUE(form->pnlInsert->isHidden());
    EXPECT_FALSE(form->tolBar->isHidden());
    EXPECT_EQ(form->edtn[2]->text(), QStringLiteral("5"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(codigos(21), QStringLiteral("3|2|1|5|0|0|0|02.001.005.000.000.000|D"));

    // The first child of a parent takes 1; the next new account starts at the level just saved.
    form->btnIncluirClick();
    EXPECT_EQ(form->edtnivel->currentText(), QStringLiteral("3"));
    form->edtConta->setText(QStringLiteral("FRETES"));
    form->rbDebito->click();
    nivel(3);
    pai(13);
    ASSERT_TRUE(salva());
    EXPECT_EQ(codigos(22), QStringLiteral("3|2|2|1|0|0|0|02.002.001.000.000.000|D"));

    // Level 2: the next code under the group of the type; a group without accounts gives 1.
    conta(30, "OUTRAS RECEITAS", "C", 1, {7, 0, 0, 0, 0, 0});
    form->btnIncluirClick();
    form->edtConta->setText(QStringLiteral("SERVICOS"));
    form->rbCredito->click();
    nivel(2);
    EXPECT_EQ(form->edtn[1]->text(), QStringLiteral("2"));
    form->edtn[0]->setText(QStringLiteral("7")); // typed by hand
    nivel(2);
    EXPECT_EQ(form->edtn[1]->text(), QStringLiteral("1"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(codigos(23), QStringLiteral("2|7|1|0|0|0|0|07.001.000.000.000.000|C"));
    // The list reads top-down by the dotted code.
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("COD_CTB")).toString(), QStringLiteral("01.000.000.000.000.000"));
}

// A one-level chart: each account is its own group, its key its level-1 code.
TEST_F(PlanoContasTest, AOneLevelChartNamesEachAccountByItsKey)
{
    conta(1, "VENDAS", "C", 1, {1, 0, 0, 0, 0, 0});
    proximoCodigo(16);
    abre(1);
    EXPECT_TRUE(form->pnlNivel->isHidden());
    form->btnIncluirClick();
    form->edtConta->setText(QStringLiteral("ALUGUEIS RECEBIDOS"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(codigos(17), QStringLiteral("1|17|0|0|0|0|0|17.000.000.000.000.000|C"));
}

// Account 101 of a one-level chart once had the code 01.000..., account 1's: its postings
// landed on account 1. Its code now names it, and the posting finds it.
TEST_F(PlanoContasTest, Account101IsPostedToAsItself)
{
    conta(1, "VENDAS", "C", 1, {1, 0, 0, 0, 0, 0});
    proximoCodigo(100);
    abre(1);
    form->btnIncluirClick();
    form->edtConta->setText(QStringLiteral("JUROS RECEBIDOS"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(codigos(101), QStringLiteral("1|101|0|0|0|0|0|101.000.000.000.000.000|C"));

    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    const QString codigo = QStringLiteral("101.000.000.000.000.000");
    QString nome;
    EXPECT_EQ(funcoes->PlanoContas_NomeDoPlano(codigo, nome), QStringLiteral("JUROS RECEBIDOS"));
    ASSERT_TRUE(funcoes->LancaCaixaGeral(codigo, QStringLiteral("Juros de março"), vk::Decimal::parse(QStringLiteral("12.5")), QDate(2024, 3, 10), 1));
    EXPECT_EQ(linhasCaixa(QStringLiteral("SELECT CONTA, TIPO, COD_N1 FROM MOV_CAIXA WHERE VALOR = 12.5")), QStringList{"101|C|101"});
}

TEST_F(PlanoContasTest, DuplicateCodesAndAnEmptyNameAreRejectedTogether)
{
    conta(1, "RECEITAS", "C", 1, {1, 0, 0, 0, 0, 0});
    proximoCodigo(1);
    abre(2);
    form->btnIncluirClick();
    // A new credit account of level 1 takes group 1, which account 1 holds.
    dialogs.expect(QStringLiteral("Confirma plano de conta?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8(vk::planocontas::kMsgNomeConta))
        .expect(QString::fromUtf8(vk::planocontas::kMsgCodigoRepetido))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);
    // Typed by hand, another group is taken.
    form->edtConta->setText(QStringLiteral("RECEITAS FINANCEIRAS"));
    form->edtn[0]->setText(QStringLiteral("3"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(codigos(2), QStringLiteral("1|3|0|0|0|0|0|03.000.000.000.000.000|C"));
    // Editing an account does not find itself a duplicate.
    naLinha(2);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    EXPECT_TRUE(form->chkHabil->isVisibleTo(form.get()));
    EXPECT_FALSE(form->edtn[0]->isEnabled());
    form->chkHabil->click();
    EXPECT_TRUE(form->edtn[0]->isEnabled());
    form->edtConta->setText(QStringLiteral("RECEITAS DE JUROS"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(linhasCaixa(QStringLiteral("SELECT NOM_CON FROM CONTASC WHERE COD_CON = 2")), QStringList{"RECEITAS DE JUROS"});
}

TEST_F(PlanoContasTest, GroupsWithAccountsAndAccountsWithEntriesAreKept)
{
    conta(1, "DESPESAS", "D", 1, {2, 0, 0, 0, 0, 0});
    conta(2, "FIXAS", "D", 2, {2, 1, 0, 0, 0, 0});
    conta(3, "ALUGUEL", "D", 3, {2, 1, 1, 0, 0, 0});
    conta(4, "VARIAVEIS", "D", 2, {2, 2, 0, 0, 0, 0});
    caixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, VALOR, TIPO) VALUES (1, 3, 1, 100, 'D')"));
    caixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, VALOR, TIPO) VALUES (2, 2, 1, 10, 'D')"));
    abre(3);
    const struct {
        int conta;
        QStringList motivos;
    } casos[] = {
        {1, {QString::fromUtf8(vk::planocontas::kMsgContaComNiveis)}},
        {3, {QString::fromUtf8(vk::planocontas::kMsgContaComMovimento)}},
        // Both links are listed at once.
        {2, {QString::fromUtf8(vk::planocontas::kMsgContaComMovimento), QString::fromUtf8(vk::planocontas::kMsgContaComNiveis)}},
    };
    for (const auto& c : casos) {
        naLinha(c.conta);
        dialogs.expect(QStringLiteral("Eliminar plano de conta ?")).click(QStringLiteral("Confirma"));
        auto& resposta = dialogs.expect(QStringLiteral("Campos rejeitados:"));
        for (const QString& m : c.motivos)
            resposta.expect(m);
        resposta.click(QStringLiteral("Fechar"));
        form->btnEliminarClick();
    }
    // A group without accounts under it goes.
    naLinha(4);
    dialogs.expect(QStringLiteral("Eliminar plano de conta ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(linhasCaixa(QStringLiteral("SELECT COD_CON FROM CONTASC ORDER BY COD_CON")), (QStringList{"1", "2", "3"}));
}

// A level-6 account has no accounts under it to test: without entries it goes, even where
// its level-5 parent shares all its upper codes.
TEST_F(PlanoContasTest, ALevelSixAccountWithoutEntriesIsDeleted)
{
    conta(5, "NIVEL 5", "C", 5, {1, 1, 1, 1, 1, 0});
    conta(6, "NIVEL 6", "C", 6, {1, 1, 1, 1, 1, 1});
    abre(6);
    EXPECT_EQ(form->edtnivel->count(), 6);
    naLinha(6);
    dialogs.expect(QStringLiteral("Eliminar plano de conta ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(linhasCaixa(QStringLiteral("SELECT COD_CON FROM CONTASC")), QStringList{"5"});
    // The level-5 parent, with nothing under it any more, goes too.
    naLinha(5);
    dialogs.expect(QStringLiteral("Eliminar plano de conta ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_TRUE(linhasCaixa(QStringLiteral("SELECT COD_CON FROM CONTASC")).isEmpty());
}
