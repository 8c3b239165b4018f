// Hand entries of the general cash book: one operation per save and delete, the account's side,
// month, year and levels copied at the save, every refusal listed together, the number drawn at
// Incluir, the remembered date, the supervisor password, and the postings other screens make.
#include "finance/cashbook/frmMovCaixa.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/support/FalhaCommit.h"

#include <core/rules/PlanoContas.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/db/Table.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

using namespace vk::test;
using namespace vk::literals;

namespace {

struct ContaTeste {
    int codigo, nivel, n1, n2, n3;
    const char *nome, *tipo;
};
// A chart of three levels; 3 and 7 take entries.
const ContaTeste kPlano[] = {{1, 1, 1, 0, 0, "RECEITAS", "C"},  {2, 2, 1, 1, 0, "VENDAS", "C"},
                             {3, 3, 1, 1, 1, "VENDAS A VISTA", "C"}, {5, 1, 2, 0, 0, "DESPESAS", "D"},
                             {6, 2, 2, 1, 0, "DESPESAS FIXAS", "D"}, {7, 3, 2, 1, 1, "ALUGUEL", "D"}};

class LancamentosCaixaTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        ajuste(QStringLiteral("edtNroNiveisCaixa"), QStringLiteral("3"));
        caixaVKQ->dtmConectBanco(true);
        for (const ContaTeste& c : kPlano)
            sqlCaixa(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, "
                                    "COD_N6, COD_CTB) VALUES (%1, '%2', '%3', %4, %5, %6, %7, 0, 0, 0, '%8')")
                         .arg(c.codigo)
                         .arg(QLatin1String(c.nome), QLatin1String(c.tipo))
                         .arg(c.nivel)
                         .arg(c.n1)
                         .arg(c.n2)
                         .arg(c.n3)
                         .arg(vk::core::codigoContaPontuado({c.n1, c.n2, c.n3, 0, 0, 0})));
        sqlCaixa(QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON) VALUES (4, 'BANCO DO POVO')"));
        caixaVKQ->dtmSuporteOpen({QStringLiteral("CONTASCAIXA"), QStringLiteral("MOVCAIXA"), QStringLiteral("Contasdinheiro")});
    }
    void TearDown() override
    {
        form.reset();
        FuncoesFixture::TearDown();
    }
    void sqlCaixa(const QString& s)
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // Every entry: number|account|history|date|amount|side|month|year|levels|money account.
    QStringList movimentos()
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(QStringLiteral("SELECT NRO_MOV, CONTA, HISTORICO, DATA, VALOR, TIPO, MES, ANO, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, "
                                "COD_N6, CONTA_DIN, HISTORICO2 FROM MOV_CAIXA ORDER BY NRO_MOV"));
        QStringList l;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < q.FieldCount(); ++i)
                c << (i == 3 ? q.value(i).toDate().toString(QStringLiteral("dd/MM/yyyy")) : q.Fields(i).AsString());
            l << c.join(QLatin1Char('|'));
        }
        return l;
    }
    TfrmMovCaixa& abre()
    {
        form = std::make_unique<TfrmMovCaixa>(contexto(), *caixaVKQ, *caixaVKQ->tabela(QStringLiteral("MOVCAIXA")));
        form->buscaConta = [this] {
            ++buscas;
            return contaDaBusca;
        };
        form->show();
        return *form;
    }
    void preenche(int conta, const QDate& data, const QString& valor, const QString& historico)
    {
        form->edtconta->setCurrentIndex(form->edtconta->findData(conta));
        form->edtData->setDate(data);
        form->edtValor->setText(valor);
        form->edtHistorico[0]->clear();
        bool ascii = true;
        for (QChar c : historico)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(form->edtHistorico[0], historico); // typed: upper case as it goes
        else
            form->edtHistorico[0]->setText(historico); // pasted
    }
    void naLinha(int nro)
    {
        for (int r = 0; r < form->grid->dataSetModel().rowCount(); ++r)
            if (form->grid->dataSetModel().value(r, QStringLiteral("NRO_MOV")).toInt() == nro)
                form->grid->setCurrentRecordRow(r);
        ASSERT_EQ(form->chaveAtual(), nro);
    }

    std::unique_ptr<TfrmMovCaixa> form;
    int buscas = 0;
    QString contaDaBusca = QStringLiteral("0");
};

} // namespace

TEST_F(LancamentosCaixaTest, AnEntryIsSavedWithItsAccountsSideMonthAndLevelsAndItsDateIsProposedNext)
{
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Movimento de caixa"));
    EXPECT_EQ(form->dataLembrada(), QDate::currentDate());
    form->btnIncluirClick();
    EXPECT_EQ(form->edtcodigo->text(), QStringLiteral("1"));
    EXPECT_EQ(form->edtData->date(), QDate::currentDate());
    preenche(7, QDate(2026, 3, 5), QStringLiteral("1.150,25"), QStringLiteral("aluguel de marco"));
    EXPECT_EQ(form->edtHistorico[0]->text(), QStringLiteral("ALUGUEL DE MARCO"));
    EXPECT_EQ(form->edtDC->text(), QStringLiteral("D"));
    EXPECT_EQ(form->edtPlano->text(), QStringLiteral("02.001.001.000.000.000"));
    form->pc_Rec_Din->setCurrentIndex(form->pc_Rec_Din->findData(4));
    form->edtHistorico[1]->setText(QStringLiteral("recibo 12"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(movimentos(), QStringList{QStringLiteral("1|7|ALUGUEL DE MARCO|05/03/2026|1150.25|D|3|2026|2|1|1|0|0|0|4|RECIBO 12")});
    EXPECT_EQ(form->grid->dataSetModel().rowCount(), 1);
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("NOM_CON")).toString(), QStringLiteral("ALUGUEL"));

    // The next entry starts on the date saved last; given up, its number is not used again.
    form->btnIncluirClick();
    EXPECT_EQ(form->edtData->date(), QDate(2026, 3, 5));
    EXPECT_EQ(form->edtcodigo->text(), QStringLiteral("2"));
    form->btnCancelarClick();
    form->btnIncluirClick();
    EXPECT_EQ(form->edtcodigo->text(), QStringLiteral("3"));
    preenche(3, QDate(2026, 3, 6), QStringLiteral("10"), QStringLiteral("VENDA"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(movimentos().value(1), QStringLiteral("3|3|VENDA|06/03/2026|10|C|3|2026|1|1|1|0|0|0|0|"));
    // Newest first.
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("NRO_MOV")).toInt(), 3);
}

TEST_F(LancamentosCaixaTest, EveryRefusalIsListedTogetherAndNothingIsStored)
{
    const QString nivel = QString::fromUtf8("Nível da conta selecionada não é válido...");
    const QString historico = QString::fromUtf8("O histórico deve ser informado.");
    const QString valor = QString::fromUtf8("O Valor do lançamento não informado");
    const struct {
        const char* niveis; // the chart's levels setting
        int conta;
        const char* valor;
        const char* historico;
        QStringList esperadas;
    } casos[] = {
        {"", 7, "10,00", "X", {nivel}},                 // no levels: every account refused
        {"0", 7, "10,00", "X", {nivel}},
        {"3", 6, "10,00", "X", {nivel}},                // a grouping account, though listed
        {"3", 7, "0,00", "X", {valor}},
        {"3", 7, "10,00", "   ", {historico}},
        {"3", 0, "0", "", {nivel, historico, valor, QString::fromUtf8("Conta não informada")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.niveis) + " " + std::to_string(c.conta) + " " + c.valor);
        ajuste(QStringLiteral("edtNroNiveisCaixa"), QLatin1String(c.niveis));
        abre();
        form->btnIncluirClick();
        preenche(c.conta, QDate(2026, 3, 5), QLatin1String(c.valor), QLatin1String(c.historico));
        auto& a = dialogs.expect(QStringLiteral("Campos rejeitados:"));
        for (const QString& m : c.esperadas)
            a.expect(m);
        a.click(QStringLiteral("Fechar"));
        EXPECT_FALSE(form->btnSalvarClick());
        // Only the reasons of this case are listed.
        ASSERT_FALSE(dialogs.shown().isEmpty());
        for (const QString& m : {nivel, historico, valor})
            EXPECT_EQ(dialogs.shown().last().contains(m), c.esperadas.contains(m)) << m.toStdString();
        EXPECT_EQ(form->modo(), 2);
        EXPECT_TRUE(movimentos().isEmpty());
        if (form->alterado())
            dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        form->btnCancelarClick();
        form.reset();
    }
}

TEST_F(LancamentosCaixaTest, BadInputInTheAmountAndTheHistoryIsRefusedWithItsFieldNamed)
{
    const struct {
        const char* valor;
        const char* historico;
        const char* esperado;
    } casos[] = {
        {"abc", "X", "Valor do lançamento"},
        {"12,5,3", "X", "Valor do lançamento"},
        {"99999999999999999999,00", "X", "Valor do lançamento"},
        {"-5,00", "X", "não aceita valores negativos"},
        {"10,00", "ALUGUEL \xF0\x9F\x98\x80", "Histórico"}, // a character the database cannot hold
    };
    abre();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        form->btnIncluirClick();
        preenche(7, QDate(2026, 3, 5), QString::fromUtf8(c.valor), QString::fromUtf8(c.historico));
        dialogs.expect(QString::fromUtf8(c.esperado)).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(form->btnSalvarClick());
        EXPECT_EQ(form->modo(), 2);
        EXPECT_TRUE(movimentos().isEmpty());
        dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        form->btnCancelarClick();
    }
    // Typed into the date box, an impossible date is not taken: the box keeps a real date.
    form->btnIncluirClick();
    form->edtData->setDate(QDate(2026, 2, 1));
    form->edtData->setFocus();
    form->edtData->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(form->edtData, QStringLiteral("31"));
    EXPECT_TRUE(form->edtData->date().isValid());
    EXPECT_NE(form->edtData->date(), QDate());
    EXPECT_LE(form->edtData->date().day(), 28);
    if (form->alterado())
        dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    EXPECT_EQ(form->modo(), 1);
}

TEST_F(LancamentosCaixaTest, APostingOfAnotherScreenIsEditedAndDeletedHereAndTheLevelWarningDoesNotBlock)
{
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    ASSERT_TRUE(funcoes->LancaCaixaGeral(QStringLiteral("01.001.001"), QStringLiteral("VENDA DO DIA"), 80.50_dec, QDate(2026, 3, 9), 0));
    // An entry whose account left the chart: kept, but not listed.
    sqlCaixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, DATA, VALOR, TIPO, MES, ANO) VALUES (50, 99, 'ORFA', "
                            "'2026-03-01', 5, 'C', 3, 2026)"));
    abre();
    ASSERT_EQ(form->grid->dataSetModel().rowCount(), 1);
    const int nro = form->chaveAtual();
    EXPECT_EQ(movimentos().size(), 2);

    // The search works only while an entry is being added or edited.
    contaDaBusca = QStringLiteral("07");
    form->btnBuscaPlanoClick();
    EXPECT_EQ(buscas, 0);

    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    EXPECT_EQ(form->edtconta->currentData().toInt(), 3);
    // A grouping account warns on leaving the box; the entry stays open.
    form->edtconta->setCurrentIndex(form->edtconta->findData(6));
    dialogs.expect(QString::fromUtf8("Nível da conta selecionada não é válido...")).click(QStringLiteral("Fechar"));
    form->edtcontaExit();
    EXPECT_EQ(form->modo(), 2);
    form->btnBuscaPlanoClick();
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(form->edtconta->currentData().toInt(), 7);
    EXPECT_EQ(form->edtDC->text(), QStringLiteral("D"));
    form->edtData->setDate(QDate(2026, 4, 10));
    ASSERT_TRUE(form->btnSalvarClick());
    // The number kept; side, month, year and levels from the new account and date.
    EXPECT_EQ(movimentos().value(0), QStringLiteral("%1|7|VENDA DO DIA|10/04/2026|80.5|D|4|2026|2|1|1|0|0|0|0|").arg(nro));

    naLinha(nro);
    dialogs.expect(QStringLiteral("Eliminar movimento do caixa?")).click(QStringLiteral("Cancela"));
    form->btnEliminarClick();
    EXPECT_EQ(movimentos().size(), 2);
    dialogs.expect(QStringLiteral("Eliminar movimento do caixa?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(movimentos(), QStringList{QStringLiteral("50|99|ORFA|01/03/2026|5|C|3|2026||||||||")});
    EXPECT_EQ(form->grid->dataSetModel().rowCount(), 0);
    // Nothing listed: Eliminar does nothing and asks nothing.
    form->btnEliminarClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(LancamentosCaixaTest, TheDeleteAsksTheSupervisorPasswordOnlyWhenTheSettingIsOn)
{
    sqlCaixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, DATA, VALOR, TIPO, MES, ANO, COD_N1, COD_N2, COD_N3) "
                            "VALUES (1, 7, 'A', '2026-03-01', 5, 'D', 3, 2026, 2, 1, 1)"));
    sqlCaixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, DATA, VALOR, TIPO, MES, ANO, COD_N1, COD_N2, COD_N3) "
                            "VALUES (2, 7, 'B', '2026-03-02', 6, 'D', 3, 2026, 2, 1, 1)"));
    ajuste(QStringLiteral("chkSenhaF3"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaF3"), DataModulesFixture::config->Trata_senha(QStringLiteral("4321"), QStringLiteral("E")));
    abre();
    naLinha(2);
    dialogs.expect(QStringLiteral("Senha estorno do faturamento")).click(QStringLiteral("Cancela"));
    form->btnEliminarClick();
    EXPECT_EQ(movimentos().size(), 2);
    dialogs.expect(QStringLiteral("Senha estorno do faturamento")).fill(QStringLiteral("edtSenha1"), QStringLiteral("4321")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Eliminar movimento do caixa?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(movimentos().size(), 1);
    EXPECT_TRUE(movimentos().value(0).startsWith(QStringLiteral("1|")));
    form.reset();

    // Switched off: no password.
    ajuste(QStringLiteral("chkSenhaF3"), QStringLiteral("NAO"));
    abre();
    dialogs.expect(QStringLiteral("Eliminar movimento do caixa?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_TRUE(movimentos().isEmpty());
}

TEST_F(LancamentosCaixaTest, ACommitTheDatabaseRefusesKeepsNothingAndTheEntryStaysOpen)
{
    preparaFalhaCommit(*caixaVKQ);
    abre();
    form->btnIncluirClick();
    const QString numero = form->edtcodigo->text();
    preenche(7, QDate(2026, 3, 5), QStringLiteral("99,90"), QStringLiteral("ALUGUEL"));
    recusaCommits(*caixaVKQ);
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->btnSalvarClick());
    aceitaCommits(*caixaVKQ);
    EXPECT_TRUE(movimentos().isEmpty());
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(form->edtValor->text(), QStringLiteral("99,90"));
    // The date is remembered only once an entry is kept.
    EXPECT_EQ(form->dataLembrada(), QDate::currentDate());
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(movimentos(), QStringList{numero + QStringLiteral("|7|ALUGUEL|05/03/2026|99.9|D|3|2026|2|1|1|0|0|0|0|")});
    EXPECT_EQ(form->dataLembrada(), QDate(2026, 3, 5));

    // A delete whose commit is refused deletes nothing.
    recusaCommits(*caixaVKQ);
    dialogs.expect(QStringLiteral("Eliminar movimento do caixa?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click(QStringLiteral("OK"));
    form->btnEliminarClick();
    aceitaCommits(*caixaVKQ);
    EXPECT_EQ(movimentos().size(), 1);
    EXPECT_EQ(form->grid->dataSetModel().rowCount(), 1);
}
