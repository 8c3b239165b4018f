// The service-order windows driven as a user would: the list (Enter loads and takes the lock, a
// locked order is refused, "Localizar:" searches the chosen column, the counters, deletion and
// the typed numbers), the print window (panels and choices by settings and status, the report
// program's jobs, ModeloPrintOS kept at close) and the customer products with the chooser.
#include "OrdemFixture.h"

#include <sales/invoices/rules/RegistroNota.h>
#include <service/frmBuscaOrdem.h>
#include <service/frmOrdemServico_Produtos.h>
#include <service/frmOrdemServico_v2_Print.h>
#include <tests/support/ScriptedDialogs.h>

#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace vk::os;

// Runs the order list, the print window and the customer products window against two stored orders
// and checks widgets, database rows and saved settings. SetUp stores order 1, a quotation of
// 17.50, and order 2, in service for customer 8 at 20.00, and the counts in the tests rest on
// these two. A window gets its mode, preset or order before show(), then is driven by clicks and
// keys. Boxes are queued in `dialogs` before the action that opens them, while the print window's
// jobs are caught by a callback instead of being sent.
class JanelasOrdem : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        cliente(8, QStringLiteral("MARIA SOUZA"));
        Ordem a = novaOrdem(1, Orcamento, {{1, "1", "17.50"}});
        ASSERT_TRUE(grava(a));
        // Two of product 2 at 10.00 give the 20,00 shown in the list. Saving in this status also
        // takes the two from stock, which the deletion test expects back.
        Ordem b = novaOrdem(2, EmServico, {{2, "2", "10.00"}});
        // The customer is changed before saving, so that filters and searches by customer can tell
        // the two orders apart.
        b.cab.codCli = 8;
        ASSERT_TRUE(grava(b));
    }
    // The pointers are borrowed from the fixture, so the windows built from this context must be
    // gone before it is torn down.
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        c.funcoes = funcoes.get();
        return c;
    }
    // Makes the order the current record, which is the one Enter acts on. A failed ASSERT here
    // leaves only this helper, and the test goes on.
    void vaiPara(TFrmBuscaOrdem& f, int ordem) { ASSERT_TRUE(f.tblOrdens.Locate(QStringLiteral("COD_ORD"), {ordem})); }
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    vk::test::ScriptedDialogs dialogs;
};

// Tries the same key on a locked order and on a free one: the first leaves the list open, the
// second closes it with the order chosen.
TEST_F(JanelasOrdem, EnterLoadsAndTakesTheLockALockedOrderIsRefused)
{
    // The second station takes order 2 before the list opens, so the lock comes from another
    // connection, as from another terminal.
    auto outra = segundaEstacao();
    ASSERT_TRUE(vk::notas::bloqueiaOrdem(*outra, 2));
    TFrmBuscaOrdem f(ctx());
    f.show();
    // The two orders have different statuses, and this choice lists them both.
    f.chkTodas->click();
    EXPECT_EQ(f.tblOrdens.RecordCount(), 2);
    vaiPara(f, 2);
    dialogs.expect(QStringLiteral("Ordem esta sendo usada em outro terminal.")).click(QStringLiteral("Fechar"));
    enter(f.GradeServicos);
    EXPECT_EQ(f.result(), 0);
    EXPECT_TRUE(f.isVisible());
    vaiPara(f, 1);
    enter(f.GradeServicos);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.NroOrdemEscolhida, 1);
    // The lock is a row in LINK_OPERACAO with the order's number. Exactly one shows that choosing
    // the order also reserved it.
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO"), QStringLiteral("MANDA_NRO_OPE = 1")), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(JanelasOrdem, LocalizarSearchesTheChosenColumnAndTheCountersIgnoreFilters)
{
    TFrmBuscaOrdem f(ctx());
    f.show();
    f.chkTodas->click();
    f.ordens[3]->click(); // "Cliente": by the customer's name
    // Real key events are sent, so the search runs as it does for a user typing letter by letter.
    QTest::keyClicks(f.schLocaliza, QStringLiteral("MAR"));
    EXPECT_EQ(f.tblOrdens.FieldByName(QStringLiteral("COD_ORD")).AsInteger(), 2);
    // Money reads 17,50; the counters stay whatever the filter.
    EXPECT_EQ(f.lblN1->text(), QStringLiteral("R$ 17,50"));
    EXPECT_EQ(f.LBLc1->text(), QStringLiteral("1"));
    EXPECT_EQ(f.LBLC2->text(), QStringLiteral("1"));
    f.chkPronta->click();
    // Neither order has this status, so the list is empty while the counters keep their values.
    EXPECT_EQ(f.tblOrdens.RecordCount(), 0);
    EXPECT_EQ(f.LBLc1->text(), QStringLiteral("1"));
    f.chkTodas->click();
    f.chkClienteCod->setChecked(true);
    f.edtCodcliente->setText(QStringLiteral("8"));
    // Ticking the box and typing the code are followed by this click, which applies the filter
    // before the count is read.
    f.btnAtualiza->click();
    EXPECT_EQ(f.tblOrdens.RecordCount(), 1);
    EXPECT_EQ(f.GradeServicos->model()->data(f.GradeServicos->model()->index(0, 11)).toString(), QStringLiteral("20,00"));
}

// Stores 17 printable columns and one that is not, then checks the order, the limit and the
// mapping of names to fields.
TEST_F(JanelasOrdem, ConfiguredColumnsOfLayout41AtMostFifteen)
{
    const char* nomes[] = {"ORDEM", "DESCRICAO", "CLIENTE", "PLACA", "VEICULO", "COR", "FICHA", "DESC / ACRES", "DATA",
                           "PRODUTOS", "SERVICOS", "DIVERSOS", "TOTAL", "STATUS", "NRO CUPOM", "KM", "OUTRO"};
    // ORD_IMP runs backwards: the first name gets 17 and the last gets 1, so sorting by it
    // reverses the order of insertion.
    for (int i = 0; i < 17; ++i)
        sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, PRINT_CAMPO) VALUES (41, :n, :t, :o, 10, 'T')"),
            {{QStringLiteral("n"), QLatin1String(nomes[i])}, {QStringLiteral("t"), QStringLiteral("T%1").arg(i)}, {QStringLiteral("o"), 17 - i}});
    // With ORD_IMP 0 this row would come first, so finding T16 at the front proves that rows
    // marked 'F' are left out.
    sql(QStringLiteral("INSERT INTO FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, PRINT_CAMPO) VALUES (41, 'KM', 'X', 0, 9, 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QList<ColunaLista> l = colunasConfiguradas(*aplicativo);
    ASSERT_EQ(l.size(), 15);
    // In the layout's order: the last inserted first; an unknown name shows nothing.
    EXPECT_EQ(l[0].titulo, QStringLiteral("T16"));
    // The unknown name still takes up a column, with a title but no field behind it.
    EXPECT_TRUE(l[0].campo.isEmpty());
    EXPECT_EQ(l[1].campo, QStringLiteral("KM_VEI"));
    // The layout's size of 10 becomes a width of 50, five for each unit.
    EXPECT_EQ(l[1].largura, 50);
    // The limit cuts after sorting: positions 0 to 14 hold names 16 down to 2, so CLIENTE is last
    // and the first two names drop out.
    EXPECT_EQ(l[14].campo, QStringLiteral("NOM_CLI"));
}

TEST_F(JanelasOrdem, TypedNumbersRefuseBadInput)
{
    // `numero` is the expected result, where 0 stands for "no usable number".
    struct Caso {
        const char* texto;
        int numero;
    };
    // Spaces around a number are accepted. Signs, fractions, exponents and anything beyond the
    // range of int give 0, the same as an empty box.
    const Caso casos[] = {{"42", 42}, {" 42 ", 42}, {"", 0}, {"abc", 0}, {"-5", 0}, {"4.2", 0}, {"1e3", 0}, {"99999999999", 0},
                          {"12' OR '1'='1", 0}, {"\xd9\xa3", 0}, {"0", 0}};
    for (const Caso& c : casos) EXPECT_EQ(TFrmBuscaOrdem::numeroDigitado(QString::fromUtf8(c.texto)), c.numero) << c.texto;
    // Typed into the filter, a bad number filters nothing and reaches no statement.
    TFrmBuscaOrdem f(ctx());
    f.show();
    f.chkTodas->click();
    f.chkNumeroOs->setChecked(true);
    f.edtOrdem1->setText(QStringLiteral("1' OR '1'='1"));
    f.edtOrdem2->setText(QStringLiteral("2"));
    f.btnAtualiza->click();
    EXPECT_EQ(f.tblOrdens.RecordCount(), 2);
}

TEST_F(JanelasOrdem, DeleteModeAsksThenDeletes)
{
    TFrmBuscaOrdem f(ctx());
    // Set before show(), so the window opens in deletion mode and its button carries the deletion
    // caption.
    f.ModoExclusao = true;
    f.show();
    EXPECT_EQ(f.btnLoad->text(), QString::fromUtf8("Excluir Ordem de Serviço"));
    // Only order 2 is in service, so this filter leaves it as the current record and no search is
    // needed.
    f.chkAnda->click();
    dialogs.expect(QString::fromUtf8("Excluir ordem de serviço?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Ordem de seriviço nr. 2 eliminada com sucesso.")).click(QStringLiteral("Fechar"));
    f.btnLoad->click();
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = 2")), 0);
    // Saving order 2 had taken two units, 100 to 98; deleting it returns them.
    EXPECT_EQ(estoque(2), QStringLiteral("100.000"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(JanelasOrdem, TheDeletionPasswordIsAskedWhenSet)
{
    ajuste(QStringLiteral("chkSenhaOS"), QStringLiteral("SIM"));
    // The setting holds what Trata_senha returns with "E", while the box further down is given the
    // plain text.
    ajuste(QStringLiteral("edtSenhaOS"), configGeral->Trata_senha(QStringLiteral("s3nha"), QStringLiteral("E")));
    TFrmBuscaOrdem f(ctx());
    f.ModoExclusao = true;
    f.show();
    f.chkAnda->click();
    // Given up: nothing deleted, the list closes.
    dialogs.expect(QString::fromUtf8("Senha de exclusão da ordem")).reject();
    f.btnLoad->click();
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = 2")), 1);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The right password: asked, then deleted.
    f.show();
    // The same window is shown again after being closed, so the filter is chosen again to bring
    // order 2 up.
    f.chkAnda->click();
    dialogs.expect(QString::fromUtf8("Senha de exclusão da ordem")).fill(QStringLiteral("edtSenha1"), QStringLiteral("s3nha")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Excluir ordem de serviço?")).click(QStringLiteral("Confirma"));
    // Only the end of the message is given here; expect() is satisfied by part of the text.
    dialogs.expect(QString::fromUtf8("eliminada com sucesso.")).click(QStringLiteral("Fechar"));
    f.btnLoad->click();
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = 2")), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

// Opens the print window under different settings and order statuses. Each window is built after
// its settings are stored and closed before the next ones are checked.
TEST_F(JanelasOrdem, ThePrintWindowByFamilyStatusAndItsJobs)
{
    ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("MECANICA"));
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO GRAFICO"));
    ajuste(QStringLiteral("chkOrdemProducao"), QStringLiteral("SIM"));
    QStringList jobs;
    {
        TFrmOrdemServico_v2_Print p(ctx());
        // Replaces the sending of jobs with a list, so the exact text of each job can be compared
        // and nothing is printed. `jobs` is declared outside the block because it is read after
        // the window is gone.
        p.enviaJob = [&](const QString& i, const QString& t, const QString& o) { jobs << i + QLatin1Char('|') + t + QLatin1Char('|') + o; };
        p.pergunta = [](const QString&) { return true; };
        p.Seleciona_Os(1); // a quotation
        p.show();
        EXPECT_TRUE(p.pnlWin->isVisible());
        EXPECT_FALSE(p.pnlTexto->isVisible());
        EXPECT_TRUE(p.modWinOrc->isChecked());
        EXPECT_FALSE(p.modWinOs->isVisible());
        EXPECT_TRUE(p.btnEmail->isVisible());
        p.btnPrint->click();
        p.btnPdf->click();
        p.btnVoltar->click();
    }
    // Printing gave two jobs, the quotation and then its expedition copy; the PDF button gave one.
    EXPECT_EQ(jobs, (QStringList{"OS=1^MODELO=MECANICA^CABECALHO=ORCAMENTO||os_print", "OS=1^MODELO=MECANICA^CABECALHO=ORCAMENTO_EXPEDICAO||os_print",
                                 "OS=1^MODELO=MECANICA^CABECALHO=ORCAMENTO||os_pdf"}));
    // The text family: the order's choices, the model kept at close; a graphic choice keeps it.
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO TEXTO"));
    {
        TFrmOrdemServico_v2_Print p(ctx());
        p.Seleciona_Os(2);
        p.show();
        EXPECT_TRUE(p.pnlTexto->isVisible());
        EXPECT_TRUE(p.modeloOrdem->isChecked());
        EXPECT_FALSE(p.modeloOrcamento->isVisible());
        p.ModeloOrdem95->setChecked(true);
        p.chkMeiaFolha->setChecked(true);
        // The choices are written when the window closes, so the settings are read only after this
        // click.
        p.btnVoltar->click();
    }
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("ModeloPrintOS")), QStringLiteral("OSC95"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("chkMeiaFolha_OS")), QStringLiteral("SIM"));
    {
        TFrmOrdemServico_v2_Print p(ctx());
        p.Seleciona_Os(2);
        p.show();
        p.rdOsModoCupom3->setChecked(true);
        p.btnVoltar->click();
    }
    // The value is still the one left by the previous window, so a graphic choice must not
    // overwrite the stored text model.
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("ModeloPrintOS")), QStringLiteral("OSC95"));
    // "MODO FORM MOD 02" of the assistance model: no panel.
    ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("ASSISTENCIA"));
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO FORM MOD 02"));
    TFrmOrdemServico_v2_Print p(ctx());
    p.Seleciona_Os(2);
    p.show();
    // Fails if even one of the three panels is visible.
    EXPECT_FALSE(p.pnlTexto->isVisible() || p.pnlWin->isVisible() || p.PanMod01->isVisible());
}

// Saves a product for a preset customer, opens that customer's orders from the same window, then
// picks the product in the chooser.
TEST_F(JanelasOrdem, CustomerProductsOfThePresetCustomerAndTheChooser)
{
    TfrmOrdemServico_Produtos f(ctx());
    // With the customer set before show(), the products panel opens at once, without a search.
    f.ClientePreSelecionado = 8;
    f.show();
    ASSERT_TRUE(f.Panpro->isVisible());
    EXPECT_EQ(f.Cliente->text(), QStringLiteral("MARIA SOUZA"));
    f.BtnAppend->click();
    // The apostrophe is deliberate: the name has to reach the table and come back unchanged.
    f.edtNome->setText(QStringLiteral("FURADEIRA D'AGUA"));
    f.edtNota->setText(QStringLiteral("abc")); // refused by the box
    f.BtnSave->click();
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CLI, NOM_PRO FROM PRODUTOS_CLI")), QStringList{"8|FURADEIRA D'AGUA"});
    EXPECT_EQ(f.tblProdutos_cli.RecordCount(), 1);
    // "Consulta Ordens de Serviço": that customer's orders only, neither loading nor the package.
    dialogs.inspect([](QDialog& d) {
        // The cast to a reference throws if some other dialog was opened, so the checks below
        // cannot run on the wrong window.
        auto& lista = dynamic_cast<TFrmBuscaOrdem&>(d);
        EXPECT_EQ(lista.tblOrdens.RecordCount(), 1);
        EXPECT_EQ(lista.tblOrdens.FieldByName(QStringLiteral("COD_ORD")).AsInteger(), 2);
        EXPECT_FALSE(lista.btnLoad->isVisible());
        EXPECT_FALSE(lista.btnPacote->isVisible());
    }).reject();
    f.SpeedButton2->click();
    EXPECT_EQ(dialogs.pending(), 0);
    f.btnRet->click();
    EXPECT_FALSE(f.Panpro->isVisible());
    // The chooser: Enter takes the current product.
    TfrmOrdemservico_BuscaProdutocli b(ctx(), 8);
    b.show();
    enter(b.Busca);
    EXPECT_EQ(b.result(), QDialog::Accepted);
    // The test does not fix the product's code, so it checks only that one was returned.
    EXPECT_GT(b.produtoEscolhido(), 0);
}

} // namespace
