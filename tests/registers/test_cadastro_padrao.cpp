// The register window on its plainest member, the customer groups: include, edit, required
// fields, delete guard, list order and search, every way out of a pending edit.
#include "registers/people/frmClientesCat_V2.h"

#include "core/ger_uteis.h"
#include "platform/db/Query.h"
#include "platform/ui/DBSearchEdit.h"
#include "data/Operacao.h"
#include "tests/support/BusinessFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <functional>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QToolButton>
#include <tests/support/Fiacao.h>

namespace {

// Runs the customer-group window through its real handlers, with the answers to its dialogs queued
// beforehand, and compares what it shows with what CATCLIENTES holds. Groups live in the
// receivables database, while saved orders and filters come from the main one, so a test may have
// to prepare and commit both. A test seeds rows, opens the window, acts and reads the table back.
// Answers must be queued before the action that raises the dialog, because the handler does not
// return until it is answered. The ways out of an edit are a table that two tests loop over, and a
// derived window adds writes in both databases to test a failed save.
class CadastroPadraoTest : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure())
            return;
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        ger_uteis = uteis.get();
        // The receivables connection is opened first, because the table on the next line is built
        // on its database and transaction.
        receber->dtmConectBanco(true);
        tabela = std::make_unique<vk::db::Table>(receber->dtbReceber, QStringLiteral("CATCLIENTES"), &receber->ibtReceber);
    }
    void TearDown() override
    {
        // The window was built with references to the table and the receivables module, so it goes
        // first, then the table, and the base fixture last.
        form.reset();
        tabela.reset();
        ger_uteis = nullptr;
        uteis.reset();
        BusinessFixture::TearDown();
    }
    // Runs one statement in the receivables database and commits it at once, so what a test
    // prepares is already permanent when the window acts.
    void rec(const QString& s, const QVariantMap& p = {})
    {
        vk::db::Query q(receber->dtbReceber, &receber->ibtReceber);
        q.setSql(s);
        q.setParams(p);
        q.ExecSQL();
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Gives each group as "code=name", in code order, so one comparison covers codes, names and
    // the number of rows. It reads through the receivables module's own transaction.
    QStringList grupos()
    {
        vk::db::Query q(receber->dtbReceber, &receber->ibtReceber);
        q.setSql(QStringLiteral("SELECT CONTROL, CATEGORIA FROM CATCLIENTES ORDER BY CONTROL"));
        QStringList l;
        for (q.Open(); !q.Eof(); q.Next())
            l << q.Fields(0).AsString() + QLatin1Char('=') + q.Fields(1).AsString();
        return l;
    }
    // Opens a new window in place of the previous one. The new window is constructed before the
    // assignment destroys the old one, so for a moment both exist.
    void abre()
    {
        form = std::make_unique<TfrmClientesCat_V2>(contexto(), *receber, *tabela);
        form->show();
    }
    // Adds a group the way a user does: include, type, save and confirm. The failed-save check
    // inside ends just this helper, not the calling test.
    void inclui(const QString& nome)
    {
        form->btnIncluirClick();
        form->EdtCategoria->setText(nome);
        dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
        ASSERT_TRUE(form->btnSalvarClick());
    }
    int linhas() { return form->grid->dataSetModel().rowCount(); }

    vk::test::ScriptedDialogs dialogs;
    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<vk::db::Table> tabela;
    std::unique_ptr<TfrmClientesCat_V2> form;
};

// A register whose save writes beside the record in both databases, through the save's
// operation: a log row in the main one before the post, a setting in the receivables one after
// it. It counts the saves it was told of.
class GrupoComVinculos : public TfrmClientesCat_V2 {
public:
    using TfrmClientesCat_V2::TfrmClientesCat_V2;
    // The failed-save test reads this to tell an attempted save from one reported as done.
    int salvos = 0;

protected:
    void antesDeGravar(Operacao& op) override
    {
        // Takes the name from the editor, as typed for this save. The row is written before the
        // post, so a refused post has to undo it too.
        op.aplicativo().INSERTFILE_LOG(QStringLiteral("LOG_GERAL"), {"OPERACAO", "GRUPO", "LOG", EdtCategoria->text()});
    }
    void depoisDeGravar(Operacao& op) override
    {
        op.receber().Grava_Valor_Referencia(QStringLiteral("GRUPO_SALVO"), EdtCategoria->text());
    }
    // Called after a save that succeeded: the count stays at 0 through a refused one and goes to 1
    // on the retry.
    void depoisDeSalvar(int) override { ++salvos; }
};

} // namespace

TEST_F(CadastroPadraoTest, NewGroupsTakeTheNextCodesAndShowInTheListInNameOrder)
{
    // Starting from code 7 shows that new codes follow the highest one in use (8, then 9) and do
    // not fill the gap below it.
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (7, 'VAREJO')"));
    abre();
    // Mode 1 is the list and mode 2 a pending insert or change; the tests below rely on these two
    // values.
    EXPECT_EQ(form->modo(), 1);
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(form->btnSalvar->isEnabled());
    inclui(QStringLiteral("atacado"));
    inclui(QStringLiteral("ZONA RURAL"));
    // The name typed as "atacado" is stored in capitals.
    EXPECT_EQ(grupos(), (QStringList{"7=VAREJO", "8=ATACADO", "9=ZONA RURAL"}));
    EXPECT_EQ(form->modo(), 1);
    ASSERT_EQ(linhas(), 3);
    // ATACADO has code 8 but comes before VAREJO with code 7, so the list is ordered by name and
    // not by code.
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("CATEGORIA")).toString(), QStringLiteral("ATACADO"));
    // The list stays on the record just saved.
    EXPECT_EQ(form->chaveAtual(), 9);
}

TEST_F(CadastroPadraoTest, AnEmptyNameIsRejectedAndTheRowStaysInEdit)
{
    abre();
    form->btnIncluirClick();
    EXPECT_EQ(form->modo(), 2);
    EXPECT_TRUE(form->btnSalvar->isEnabled());
    EXPECT_FALSE(form->btnIncluir->isEnabled());
    // The confirmation comes before the fields are checked, so an empty name raises two dialogs,
    // queued here in that order.
    dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("Grupo deve ser informada")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);
    // Refusing the question writes nothing either.
    form->EdtCategoria->setText(QStringLiteral("X"));
    dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_TRUE(grupos().isEmpty());
}

TEST_F(CadastroPadraoTest, ARefusedPostKeepsTheRowInEditAndTheNextSaveTakesTheMaximumAfresh)
{
    rec(QStringLiteral("CREATE EXCEPTION E_GRUPO_RECUSADO 'grupo recusado'"));
    // The trigger gives a refusal from the database itself, which the window cannot foresee by
    // checking its fields. It compares capitals, and the "recusado" typed below reaches it in that
    // form.
    rec(QStringLiteral("CREATE TRIGGER CATCLIENTES_RECUSA FOR CATCLIENTES BEFORE INSERT AS BEGIN "
                       "IF (NEW.CATEGORIA = 'RECUSADO') THEN EXCEPTION E_GRUPO_RECUSADO; END"));
    abre();
    inclui(QStringLiteral("A"));
    form->btnIncluirClick();
    form->EdtCategoria->setText(QStringLiteral("recusado"));
    dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
    // The window says why; the data layer shows nothing.
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).expect(QStringLiteral("grupo recusado")).click(QStringLiteral("OK"));
    // A refused post returns false and leaves the insert pending, so the same row can be corrected
    // and saved again.
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2);
    // Meanwhile another workstation takes the next number.
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'OUTRO')"));
    form->EdtCategoria->setText(QStringLiteral("NOVO"));
    dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(form->btnSalvarClick());
    // The refused save would have used code 2, which has since been taken. The retry works out the
    // maximum again and gets 3; keeping the earlier number would have given two groups the same
    // code.
    EXPECT_EQ(grupos(), (QStringList{"1=A", "2=OUTRO", "3=NOVO"}));
}

TEST_F(CadastroPadraoTest, EditingChangesTheRowReadAfresh)
{
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
    abre();
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    // The editor is filled from the stored row, so a later save starts from its current value.
    EXPECT_EQ(form->EdtCategoria->text(), QStringLiteral("VAREJO"));
    form->EdtCategoria->setText(QStringLiteral("VAREJO SUL"));
    dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(form->btnSalvarClick());
    // One row with the same code shows that the save updated the record and did not add another.
    EXPECT_EQ(grupos(), (QStringList{"1=VAREJO SUL"}));
    // Cancel leaves the row as it was.
    form->btnEditarClick();
    form->EdtCategoria->setText(QStringLiteral("OUTRO"));
    dialogs.expect(QStringLiteral("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    EXPECT_EQ(grupos(), (QStringList{"1=VAREJO SUL"}));
    EXPECT_EQ(form->modo(), 1);
}

TEST_F(CadastroPadraoTest, AGroupNamedByACustomerIsKeptAndAFreeOneIsDeleted)
{
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'AAA')"));
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'BBB')"));
    // The customer's CATEGORIA holds the group's code, and this is what ties group 1 down.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CATEGORIA) VALUES (10, 'Ana', 1)"));
    abre();
    ASSERT_EQ(form->chaveAtual(), 1);
    dialogs.expect(QStringLiteral("Eliminar grupo?")).click(QStringLiteral("Confirma"));
    // The link is checked after the user has confirmed, so the refusal is a second dialog.
    dialogs.expect(QStringLiteral("Grupo vinculado aos clientes")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(grupos().size(), 2);

    // The navigation buttons follow the position: on the first row there is no previous one, and
    // on the last, below, no next one.
    EXPECT_FALSE(form->btnPrior->isEnabled());
    form->btnLast->click();
    ASSERT_EQ(form->chaveAtual(), 2);
    EXPECT_FALSE(form->btnNext->isEnabled());
    dialogs.expect(QStringLiteral("Eliminar grupo?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(grupos(), (QStringList{"1=AAA"}));
    EXPECT_EQ(linhas(), 1);
}

TEST_F(CadastroPadraoTest, ClosingDuringAnInsertLeavesNoRow)
{
    abre();
    form->btnIncluirClick();
    form->EdtCategoria->setText(QStringLiteral("PERDIDO"));
    dialogs.expect(QStringLiteral("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnVoltarClick();
    // The commit comes before the check on purpose: a row left behind in the transaction would
    // become permanent here and show up in the list.
    ASSERT_TRUE(receber->dtmReceberCommit());
    EXPECT_TRUE(grupos().isEmpty());
}

TEST_F(CadastroPadraoTest, TheChosenOrderIsTheOrderOfTheNextOpeningAndEnterInTheSearchGoesToTheList)
{
    for (auto [nome, texto, campo] : {std::tuple{"Grupo", "order by  categoria", "categoria^T"},
                                    std::tuple{"Codigo", "order by control desc", "control^F"}})
        sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (nome_form, nome_ordem, script_sql, script_1) "
                           "VALUES ('frmclientescat', :n, :s, :c)"),
            {{QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("s"), QLatin1String(texto)},
             {QStringLiteral("c"), QLatin1String(campo)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'BBB')"));
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'AAA')"));
    abre();
    // AAA was inserted second and has the higher code, so it comes first here because of the name
    // order.
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("CATEGORIA")).toString(), QStringLiteral("AAA"));
    form->edtOrdem->setCurrentText(QStringLiteral("Codigo"));
    form->edtOrdemChange();
    EXPECT_EQ(form->chaveAtual(), 2);
    EXPECT_EQ(form->grid->dataSetModel().value(1, QStringLiteral("CONTROL")).toInt(), 1);
    form->btnVoltarClick();
    ASSERT_TRUE(aplicativo->dtmCommit());

    abre();
    // A second window opens with the order chosen in the first, so the choice outlives the window
    // that made it.
    EXPECT_EQ(form->edtOrdem->currentText(), QStringLiteral("Codigo"));
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("CONTROL")).toInt(), 2);
    form->activateWindow();
    form->edtPesquisa->setFocus();
    QTest::keyClick(form->edtPesquisa, Qt::Key_Return);
    // focusWidget() gives the child that holds the focus within this window, so the answer does
    // not depend on which window the desktop has made active.
    EXPECT_EQ(form->focusWidget(), form->grid);
}

TEST_F(CadastroPadraoTest, ASavedFilterTickedInTheListNarrowsTheGroups)
{
    sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_FILTROS (nome_form, nome_filtro, tipo_dado, var_filtro, operador_filtro, "
                       "operador_filtro_2, operador_logico, tem_sql, script_tmp, script_dofiltro) VALUES ('frmclientescat', "
                       "'Grupo', 'A = String', 'categoria', '08 Like %<parametro>%', '', '00', 'F', "
                       "'Sem_Default^^Sem_CaseSensitive', '^GRAVADO^')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'ATACADO')"));
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'VAREJO')"));
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (3, 'ATACAREJO')"));
    abre();
    ASSERT_NE(form->listFiltro, nullptr);
    // The filter is looked up by its exact name, and the size check guards the first() calls below
    // against an empty result.
    const auto itens = form->listFiltro->findItems(QStringLiteral("Grupo"), Qt::MatchExactly);
    ASSERT_EQ(itens.size(), 1);
    // A saved filter starts unticked and does not narrow the list until the user ticks it.
    EXPECT_EQ(linhas(), 3);
    // A quote in the typed value is only a character of the text searched for.
    dialogs.expect(QStringLiteral("Grupo: contendo o texto..."))
        .fill(QStringLiteral("edtString1"), QStringLiteral("atac"))
        .click(QStringLiteral("Confirma"));
    form->listFiltro->setCurrentItem(itens.first());
    // Ticking the item raises the question for the text, so the answer had to be queued first.
    itens.first()->setCheckState(Qt::Checked);
    // "atac" matches ATACADO and ATACAREJO although it was typed in small letters; VAREJO drops
    // out.
    EXPECT_EQ(linhas(), 2);
    dialogs.expect(QStringLiteral("Grupo: contendo o texto..."))
        .fill(QStringLiteral("edtString1"), QStringLiteral("x') or ('1'='1"))
        .click(QStringLiteral("Confirma"));
    // Setting a state the item already has changes nothing, so it is unticked first; ticking it
    // again then asks for a new text.
    itens.first()->setCheckState(Qt::Unchecked);
    itens.first()->setCheckState(Qt::Checked);
    // Pasted into the condition, the quote would end the literal and the "or" would let all three
    // groups through. Taken as text, it matches none.
    EXPECT_EQ(linhas(), 0);
    itens.first()->setCheckState(Qt::Unchecked);
    EXPECT_EQ(linhas(), 3);
}

// A list without row keys deletes the code's row only while it is the only one: two rows an
// older installation left with one code are both kept, and the user is told.
TEST_F(CadastroPadraoTest, TwoGroupsSharingACodeAreNotDeletedBlindly)
{
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'AAA')"));
    // The table accepts a repeated code, so the deletion cannot count on the code naming a single
    // row.
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'BBB')"));
    abre();
    ASSERT_EQ(form->chaveAtual(), 1);
    dialogs.expect(QStringLiteral("Eliminar grupo?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Há mais de um registro com o código 1: nada foi eliminado.")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    // Both rows remain after the user has confirmed: the window finds out how many share the code
    // before anything is removed for good.
    EXPECT_EQ(grupos(), (QStringList{"1=AAA", "1=BBB"}));
}

namespace {

// The ways out of a pending edit; each asks the same question first.
struct SaidaDaEdicao {
    const char* nome;
    // Takes the window as an argument because each round opens a new one, so an entry cannot be
    // tied to a particular window.
    std::function<void(TfrmClientesCat_V2&)> sai;
    bool fechaJanela; // Sair and X leave the window, Cancelar and Escape only the edit
};

// Both loops below run each entry, so a new way out needs just a line here, with the flag telling
// whether the window should still be visible afterwards.
const SaidaDaEdicao kSaidas[] = {
    {"Escape", [](TfrmClientesCat_V2& f) { QTest::keyClick(f.EdtCategoria, Qt::Key_Escape); }, false},
    {"Cancelar", [](TfrmClientesCat_V2& f) { f.btnCancelar->click(); }, false},
    {"Sair", [](TfrmClientesCat_V2& f) { f.btnVoltarClick(); }, true},
    {"X", [](TfrmClientesCat_V2& f) { f.close(); }, true},
};

} // namespace

TEST_F(CadastroPadraoTest, EveryWayOutOfAPendingEditAsksAndNoKeepsTheEdit)
{
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
    for (const SaidaDaEdicao& s : kSaidas) {
        SCOPED_TRACE(s.nome);
        abre();
        form->btnEditarClick();
        ASSERT_EQ(form->modo(), 2);
        form->EdtCategoria->setText(QStringLiteral("ATACADO"));

        // "Cancela" answers the question about leaving, so it means staying in the edit, not
        // cancelling it.
        dialogs.expect(QString::fromUtf8("Você esta cancelando a inclusão/alteração do cadastro"))
            .click(QStringLiteral("Cancela"));
        s.sai(*form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->modo(), 2);
        // Besides staying open in mode 2, the window must not have reloaded the row: the text
        // typed is still there.
        EXPECT_EQ(form->EdtCategoria->text(), QStringLiteral("ATACADO"));
        // The kept edit still saves.
        dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
        ASSERT_TRUE(form->btnSalvarClick());
        EXPECT_EQ(grupos(), QStringList{"1=ATACADO"});

        form->btnEditarClick();
        form->EdtCategoria->setText(QStringLiteral("VAREJO"));
        // The same way out again, this time agreeing to lose the change from ATACADO back to
        // VAREJO.
        dialogs.expect(QStringLiteral("deseja finalizar?")).click(QStringLiteral("Confirma"));
        s.sai(*form);
        // Escape and Cancelar go back to the list with the window open; Sair and X close it.
        EXPECT_EQ(form->isVisible(), !s.fechaJanela);
        if (!s.fechaJanela)
            EXPECT_EQ(form->modo(), 1);
        // The table keeps ATACADO, so the VAREJO typed in the abandoned edit was not written.
        EXPECT_EQ(grupos(), QStringList{"1=ATACADO"});
        if (!s.fechaJanela)
            form->btnVoltarClick(); // from the list Sair asks nothing
        EXPECT_FALSE(form->isVisible());
        ASSERT_TRUE(receber->dtmReceberCommit());
        // The name goes back to VAREJO for the next round. Otherwise typing ATACADO would equal
        // the stored value, the edit would count as unchanged and the expected question would not
        // come.
        rec(QStringLiteral("UPDATE CATCLIENTES SET CATEGORIA = 'VAREJO'"));
    }
}

// An insert or change left as it began (or typed and set back) loses nothing: no way out asks.
TEST_F(CadastroPadraoTest, AnEditLeftAsItBeganAsksNothingOnTheWayOut)
{
    rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
    // Four ways out by three kinds of untouched edit make twelve rounds, each with its own window.
    for (const SaidaDaEdicao& s : kSaidas)
        for (const char* caso : {"edit", "insert", "typed and set back"}) {
            SCOPED_TRACE(std::string(s.nome) + " / " + caso);
            abre();
            // The count is taken before the edit starts, so a dialog shown on entering it would be
            // noticed as well as one on leaving.
            const auto perguntas = dialogs.shown().size();
            if (std::string(caso) == "insert")
                form->btnIncluirClick();
            else
                form->btnEditarClick();
            ASSERT_EQ(form->modo(), 2);
            if (std::string(caso) == "typed and set back") {
                form->EdtCategoria->setText(QStringLiteral("ATACADO"));
                // The editor has been changed twice but ends on the stored name. What decides is
                // the difference in content, not whether something was typed.
                form->EdtCategoria->setText(QStringLiteral("VAREJO"));
            }
            s.sai(*form);
            EXPECT_EQ(dialogs.shown().size(), perguntas);
            EXPECT_EQ(form->isVisible(), !s.fechaJanela);
            if (!s.fechaJanela) {
                EXPECT_EQ(form->modo(), 1);
                // Escape and Cancelar leave the list open, and from there closing asks nothing, so
                // each round ends with the window closed.
                form->btnVoltarClick();
            }
            EXPECT_FALSE(form->isVisible());
            // In the insert rounds this also shows that no blank group was left behind.
            EXPECT_EQ(grupos(), QStringList{"1=VAREJO"});
        }
}

TEST_F(CadastroPadraoTest, FromTheListNoWayOutAsksAndEscapeKeepsTheWindow)
{
    abre();
    // The key goes to the list with no edit pending, so there is nothing for Escape to cancel and
    // it must not close the window.
    QTest::keyClick(form->grid, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->close();
    EXPECT_FALSE(form->isVisible());
    // No answer was queued in this test, and the empty record confirms that no dialog came up.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Whatever fails, the post or the commit of either database (two-phase), nothing of the save
// stays in any database, the row stays in edit with what was typed, the window says so and the
// member is not told of a save; once the cause is gone the same Salvar keeps it all.
TEST_F(CadastroPadraoTest, AFailedSaveLeavesNothingInEitherDatabaseAndTellsTheMemberNothing)
{
    rec(QStringLiteral("CREATE EXCEPTION E_GRUPO_RECUSADO 'grupo recusado'"));
    rec(QStringLiteral("CREATE TRIGGER CATCLIENTES_RECUSA FOR CATCLIENTES BEFORE INSERT OR UPDATE AS BEGIN "
                       "IF (NEW.CATEGORIA = 'RECUSADO') THEN EXCEPTION E_GRUPO_RECUSADO; END"));
    // Both databases are prepared once; each case then switches the refusal on and off for the one
    // it names.
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::preparaFalhaCommit(*receber);
    // Counts the log rows the derived window wrote in the main database for one name; the next
    // helper reads the setting it wrote in the receivables one.
    auto noPrincipal = [this](const QString& nome) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = 'GRUPO' AND LOG = :n"), {{"n", nome}}).toInt();
    };
    auto recebido = [this] { return receber->Busca_Valor_Referencia(QStringLiteral("GRUPO_SALVO")); };
    struct Caso {
        const char* causa;
        const char* nome;
        // A null pointer selects the trigger as the cause: the name RECUSADO fails at the post,
        // before either commit is reached.
        RecordApi* recusaCommit; // the database whose commit fails; none: the post fails
    } casos[] = {{"post refused", "RECUSADO", nullptr},
                 {"main database refuses the commit", "ATACADO", aplicativo.get()},
                 {"receivables database refuses the commit", "VAREJO", receber.get()}};
    // This window is local to the test, so it is destroyed before TearDown releases the table it
    // was built on.
    auto grupo = std::make_unique<GrupoComVinculos>(contexto(), *receber, *tabela);
    grupo->show();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.causa);
        grupo->btnIncluirClick();
        grupo->EdtCategoria->setText(QLatin1String(c.nome));
        if (c.recusaCommit)
            vk::test::recusaCommits(*c.recusaCommit);
        dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click(QStringLiteral("OK"));
        // In the first case the log row was written before the post was refused, and in the other
        // two both extra writes were made before the commit failed. The checks below therefore
        // prove an undo, not that nothing was attempted.
        EXPECT_FALSE(grupo->btnSalvarClick());
        EXPECT_EQ(grupo->modo(), 2);
        EXPECT_EQ(grupo->EdtCategoria->text(), QLatin1String(c.nome));
        EXPECT_EQ(grupo->salvos, 0);
        // The refusal is lifted before the retry, which must then succeed without reopening the
        // window or typing again.
        if (c.recusaCommit)
            vk::test::aceitaCommits(*c.recusaCommit);
        EXPECT_TRUE(grupos().isEmpty());
        EXPECT_EQ(noPrincipal(QLatin1String(c.nome)), 0);
        EXPECT_TRUE(recebido().isEmpty());

        // Here the name itself is the cause, so it has to change. In the commit cases the same
        // text is saved again.
        if (!c.recusaCommit)
            grupo->EdtCategoria->setText(QStringLiteral("LIBERADO"));
        // Read after the possible change, so the checks below look for LIBERADO in the first case
        // and for the original name in the other two.
        const QString nome = grupo->EdtCategoria->text();
        dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
        ASSERT_TRUE(grupo->btnSalvarClick());
        // Exactly one notice for two attempts: the failed one was not counted.
        EXPECT_EQ(grupo->salvos, 1);
        EXPECT_EQ(grupo->modo(), 1);
        // Another workstation sees the record and what the member wrote in both databases.
        auto outro = connect(aplicativoPath);
        vk::db::Query q(*outro);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = 'GRUPO' AND LOG = :n"));
        q.setParam(QStringLiteral("n"), nome);
        q.Open();
        // A count of 1 also shows that the failed attempt did not leave a second log row beside
        // the one from the retry.
        EXPECT_EQ(q.Fields(0).AsInteger(), 1);
        auto outroReceber = connect(receberPath);
        vk::db::Query r(*outroReceber);
        r.setSql(QStringLiteral("SELECT CATEGORIA FROM CATCLIENTES"));
        r.Open();
        EXPECT_EQ(r.Fields(0).AsString(), nome);
        EXPECT_EQ(recebido(), nome);
        // Back to an empty register for the next case.
        rec(QStringLiteral("DELETE FROM CATCLIENTES"));
        // The group and the setting are removed, since the next case expects both to be absent.
        // The log rows can stay because each case saves a different name.
        rec(QStringLiteral("DELETE FROM CONFIG_GERAL_REC WHERE CAMPO_REF = 'GRUPO_SALVO'"));
        grupo->salvos = 0;
        grupo->btnVoltarClick();
        // The group was deleted behind the window's back, so the next case starts with a new
        // window whose list is read from the empty table.
        grupo = std::make_unique<GrupoComVinculos>(contexto(), *receber, *tabela);
        grupo->show();
    }
}
