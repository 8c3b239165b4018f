// The data kept beside a product: per-company stock, variants, lots and serial numbers edited in
// the register's kept dialogs and stored with the product; the list tools of variants and lots
// that store at once with their stock-log rows and the stock password; the stock-log print.
#include "registers/products/rules/LotesProduto.h"
#include "registers/products/frmMercadorias_Cadastros_Ajustes.h"

#include "core/frmRdp.h"
#include "data/ConfigGeral.h"
#include "data/dtmGerencia.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/DataGrid.h"
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using Ajustes = TFrmMercadorias_Cadastros_Ajustes;

// Fixture for the tests below: product rows are written by SQL, the register is opened over them,
// and its modal dialogs are answered from a script queued beforehand. Expectations are therefore
// lined up before the call that opens a dialog, and the database is read back afterwards.
class ProdutoVinculosTest : public vk::test::ProdutoFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the global is then pointed at this fixture's own
        // instance, so printing started by the form lands in an object the test can read.
        ProdutoFixture::SetUp();
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        ProdutoFixture::TearDown();
        // Cleared after the base tear-down, so the pointer stays valid while the base cleans up,
        // and before the member is destroyed with the fixture, so it never dangles into the next
        // test.
        frmRdp = nullptr;
    }
    // A product complete enough to be saved by the register.
    void mercadoria(int codigo, double estoque, const QString& barras = QString(), const QString& grade = QStringLiteral("F"))
    {
        // The row is not committed here; the tests call dtmCommit before opening the register.
        // TEM_GRADE is F unless a caller passes T, and the fixed name CAMISA POLO is what the log
        // print test searches for.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, DEP_MER, ICM_PROG, UNI_MER, "
                           "COD_TRI_ICM, PRO_EST, PRO_SERVICO, QTD_EST, TEM_GRADE, VLR_VEN) "
                           "VALUES (:c, :b, 'CAMISA POLO', 'CAMISA', 3, '01', 'UN', 5, 'T', 'F', :q, :g, 10)"),
            {{"c", codigo}, {"b", barras}, {"g", grade}, {"q", estoque}});
    }
    // Unchecked cast: it is valid only inside an inspection of a dialog that really is the
    // adjustments form, so it must not be used for message or password boxes.
    static Ajustes& dialogo(QDialog& w) { return static_cast<Ajustes&>(w); }
    // QLineEdit::setText does not emit textEdited, which Qt reserves for user input. Emitting it
    // by hand runs the handlers that react to typing.
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->setText(texto);
        emit e->textEdited(texto);
    }

    TfrmRdp rdp;
    vk::test::ScriptedDialogs dialogs;
};

// Covers the deferred path: edits wait in the kept dialogs' memory tables with a flag set on the
// form, and btnSalvaMerClick writes them all. Rows of product 11 are there to show that loading is
// filtered by product while new numbers are taken across products.
TEST_F(ProdutoVinculosTest, StockPerCompanyVariantsLotsAndSerialsChangedInTheKeptDialogsAreStoredAtSave)
{
    for (const char* c : {"chkCtrl_x_Estoque", "chkGRADEPRO", "chkSerialNF", "chkLoteCompra"})
        ajuste(QLatin1String(c), QStringLiteral("SIM"));
    {
        // Companies are written through the gerencia connection, which has its own commit separate
        // from the aplicativo one used for the products.
        vk::db::Query q(gerencia->mainDb);
        q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME) VALUES (2, 'FILIAL')"));
        q.ExecSQL();
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    }
    mercadoria(10, 0, QStringLiteral("789100"), QStringLiteral("T"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, ATIVO) VALUES (10, 4, 'A', 'T')"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, ATIVO) VALUES (10, 5, 'B', 'T')"));
    // Control 9 belongs to another product but is the highest in the table, so the two serials
    // added later must become 10 and 11, not 6 and 7.
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, ATIVO) VALUES (11, 9, 'Z', 'T')"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, NOME_GRA_TAM, NOME_GRA_COR, QTD_GRA) "
                       "VALUES (10, 'P AZUL', 'P', 'AZUL', 1)"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, COD_FOR, NRO_NOTA, NRO_LOTE, QTD_LOTE, QTD_DISP, TIPO_OPE, "
                       "INTEGRADORC, ID_COD, TP_PROD) VALUES (10, 1, 100, 'L1', 5, 5, 'C', 7, 3, '1')"));
    // Same idea for lots: id_cod 8 on product 11 makes the new lot of product 10 receive 9,
    // although its own highest is 3.
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, COD_FOR, NRO_NOTA, NRO_LOTE, QTD_LOTE, QTD_DISP, TIPO_OPE, "
                       "INTEGRADORC, ID_COD, TP_PROD) VALUES (11, 1, 100, 'X1', 5, 5, 'C', 7, 8, '1')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->grid->setCurrentRecordRow(0);
    ASSERT_EQ(form->chaveAtual(), 10);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    // The four settings switched on above are what this test relies on to have these dialogs; the
    // pointers are checked before being dereferenced.
    ASSERT_TRUE(form->frmSerial && form->frmEstoqueEmpresa && form->frmGrade && form->frmLotes);
    // Two, not three: serial Z of product 11 must not be loaded.
    EXPECT_EQ(form->frmSerial->tblSerial.RecordCount(), 2);
    EXPECT_EQ(form->frmLotes->tblEstoqueLote.RecordCount(), 1);

    // Serial numbers: B removed, A changed, two new ones.
    dialogs.inspect([](QDialog& w) {
               vk::db::MemTable& t = dialogo(w).tblSerial;
               ASSERT_TRUE(t.Locate(QStringLiteral("nroSerial"), {QStringLiteral("B")}));
               t.Delete();
               ASSERT_TRUE(t.Locate(QStringLiteral("nroSerial"), {QStringLiteral("A")}));
               // Editing the row in place keeps its control number, which is why A2 is expected
               // under control 4 after the save.
               t.Edit();
               t.FieldByName(QStringLiteral("nroSerial")).setValue(QStringLiteral("A2"));
               t.FieldByName(QStringLiteral("vl_com")).setValue(10.0);
               t.FieldByName(QStringLiteral("vl_ven")).setValue(15.0);
               t.Post();
               // The leading 0 is replaced at save by a fresh control number, and the closing true
               // or false comes back as ATIVO T or F.
               t.AppendRecord({0, "C", 1.0, 2.0, QVariant(), QVariant(), true});
               t.AppendRecord({0, "D", 1.0, 2.0, QVariant(), QVariant(), false});
               // OK is pressed inside the inspection, and the respond step returns the result that
               // handler left in the dialog, so the form sees the outcome of a real click.
               dialogo(w).btnOkClick();
           })
        .respond([](QDialog& w) { return w.result(); });
    form->chamar_form_de_link(QStringLiteral("serial"));
    EXPECT_TRUE(form->alterouSerial);

    // Stock per company: the product's stock becomes their sum.
    dialogs.inspect([](QDialog& w) {
               Ajustes& f = dialogo(w);
               // isVisibleTo asks whether the button would show once the dialog is shown, so the
               // check does not depend on the dialog being on screen.
               EXPECT_TRUE(f.btnOk->isVisibleTo(&f));
               ASSERT_TRUE(f.tblEstoqueEmpresa.Locate(QStringLiteral("Cod_emp"), {1}));
               // The quantity goes to the current row of tblEstoqueEmpresa, so each call needs the
               // Locate before it. Company 1 gets 7 and company 2 gets 3.
               f.alteraEstoqueEmpresa(7);
               ASSERT_TRUE(f.tblEstoqueEmpresa.Locate(QStringLiteral("Cod_emp"), {2}));
               f.alteraEstoqueEmpresa(3);
               f.btnOkClick();
           })
        .respond([](QDialog& w) { return w.result(); });
    form->chamar_form_de_link(QStringLiteral("Estoque"));
    EXPECT_TRUE(form->alterouEstoqueEmpresa);
    // The sum, 7 + 3 = 10, is already in the product's record before anything is saved.
    EXPECT_DOUBLE_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("QTD_EST")).AsFloat(), 10.0);

    // Variants and lots edited in their kept dialogs.
    Ajustes& g = *form->frmGrade;
    g.btnIncluirClick();
    // Typed in lower case on purpose: the stored variant name is expected as M.
    digita(g.edtGradeTam, QStringLiteral("m"));
    g.edtGradeQtd->setValue(2);
    // The dialog is edited directly instead of through chamar_form_de_link, so the test raises the
    // pending flag itself; the same is done for the lots below.
    form->alterouGrade = true;
    vk::db::MemTable& l = form->frmLotes->tblEstoqueLote;
    ASSERT_TRUE(l.Locate(QStringLiteral("nro_lote"), {QStringLiteral("L1")}));
    // The deletion line is built from the current row, so it has to be taken before Delete moves
    // the table off that lot. The save needs it because the row is then gone from memory.
    form->frmLotes->memoDeleteLote << vk::produto::linhaEliminaLote(l);
    l.Delete();
    l.Append();
    l.FieldByName(QStringLiteral("cod_mer")).setValue(10);
    l.FieldByName(QStringLiteral("cod_for")).setValue(1);
    l.FieldByName(QStringLiteral("nro_nota")).setValue(200);
    l.FieldByName(QStringLiteral("nro_lote")).setValue(QStringLiteral("L2"));
    l.FieldByName(QStringLiteral("qtd_lote")).setValue(4.0);
    l.FieldByName(QStringLiteral("qtd_disp")).setValue(4.0);
    // The table holds the code with its description; only the code 1 is expected in the database.
    l.FieldByName(QStringLiteral("tp_prod")).setValue(QStringLiteral("1 = GENERICO"));
    l.FieldByName(QStringLiteral("integradorC")).setValue(0);
    // Zero marks no number yet; the save is expected to assign one.
    l.FieldByName(QStringLiteral("id_cod")).setValue(0);
    l.Post();
    form->alterouLotes = true;

    ASSERT_TRUE(form->btnSalvaMerClick());
    // All four flags must drop after a successful save, otherwise a later save would treat the
    // same edits as pending again.
    EXPECT_FALSE(form->alterouSerial || form->alterouEstoqueEmpresa || form->alterouGrade || form->alterouLotes);
    EXPECT_EQ(linhas(QStringLiteral("select cod_emp, cast(qtd_est as integer) from estoque_empresa where cod_mer = 10 order by cod_emp"), QLatin1Char(' ')),
              (QStringList{"1 7", "2 3"}));
    // The kept serial updated, the removed one gone, new ones after the highest control of any product.
    EXPECT_EQ(linhas(QStringLiteral("select control, serialnumber, ativo, cast(vlr_com as integer) from serialnumber "
                                    "where cod_mer = 10 order by control"), QLatin1Char(' ')),
              (QStringList{"4 A2 T 10", "10 C T 1", "11 D F 1"}));
    EXPECT_EQ(linhas(QStringLiteral("select nome_gra, cast(qtd_gra as integer) from grades_produtos_p where cod_mer = 10 order by nome_gra"), QLatin1Char(' ')),
              (QStringList{"M 2", "P AZUL 1"}));
    // L1 is gone and L2 is the only lot. The C and the item number 1 were not set on the row
    // above, so they are filled in on the way to the database.
    EXPECT_EQ(linhas(QStringLiteral("select nro_lote, tp_prod, tipo_ope, nro_item, id_cod from lotes_compra where cod_mer = 10"), QLatin1Char(' ')),
              (QStringList{"L2 1 C 1 9"})); // after the highest id_cod
    // The stock stays at the company total of 10, not the variants' 2 + 1 = 3 nor the lot's 4.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select qtd_est from mercadorias where cod_red = 10")).toDouble(), 10.0);
}

// Covers the immediate path: the variant list is opened from the grid without editing the product,
// and its OK writes variants, stock, flag and log together.
TEST_F(ProdutoVinculosTest, TheVariantListStoresAtOnceWithTheStockHasGridFlagAndTheLoggedDifference)
{
    ajuste(QStringLiteral("chkGRADEPRO"), QStringLiteral("SIM"));
    // Starts with stock 2 and TEM_GRADE F, matching the single variant of quantity 2 inserted
    // next, so the later changes in both columns come from the dialog.
    mercadoria(20, 2, QStringLiteral("7890020"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, NOME_GRA_TAM, NOME_GRA_COR, QTD_GRA, COD_BAR) "
                       "VALUES (20, 'P', 'P', '', 2, '789002001')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    criaEstacao2();
    abre();
    form->grid->setCurrentRecordRow(0);
    ASSERT_EQ(form->chaveAtual(), 20);

    // Cancelled: nothing stored, the rows reloaded.
    dialogs.inspect([](QDialog& w) {
               Ajustes& f = dialogo(w);
               f.btnIncluirClick();
               digita(f.edtGradeTam, QStringLiteral("G"));
           })
        .reject();
    form->chamar_form_de_link(QStringLiteral("gradelist"));
    // The dialog object is kept between openings, so a cancelled row left in its table would
    // reappear, and be stored, at the next OK.
    EXPECT_EQ(form->frmGrade->tblEstoqueGrade.RecordCount(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grades_produtos_p")).toInt(), 1);

    dialogs.inspect([](QDialog& w) {
               Ajustes& f = dialogo(w);
               EXPECT_EQ(f.codBarBase, QStringLiteral("7890020"));
               f.btnIncluirClick();
               digita(f.edtGradeTam, QStringLiteral("M"));
               f.edtGradeQtd->setValue(5);
               f.btnOkClick();
           })
        .respond([](QDialog& w) { return w.result(); });
    // The link name differs in case from the first call, yet must open the same list.
    form->chamar_form_de_link(QStringLiteral("GradeList"));
    // The stock becomes the sum of the variants, 2 + 5 = 7, and the flag turns from F to T.
    EXPECT_EQ(linhas(QStringLiteral("select cast(qtd_est as integer), tem_grade from mercadorias where cod_red = 20"), QLatin1Char(' ')),
              QStringList{"7 T"});
    EXPECT_EQ(linhas(QStringLiteral("select nome_gra from grades_produtos_p where cod_mer = 20 order by nome_gra"), QLatin1Char(' ')),
              (QStringList{"M", "P"}));
    // The log holds the difference, 7 - 2 = 5, with its sign in OPER, not the new total.
    EXPECT_EQ(linhas(QStringLiteral("select his_log, oper, cast(qtd_est_log as integer) from logestoque where cod_mer = 20"), QLatin1Char(' ')),
              QStringList{"Ajuste de Estoque Grade + 5"});
    // Committed, and the list shows the new stock.
    EXPECT_EQ(valor2(QStringLiteral("select count(*) from grades_produtos_p where cod_mer = 20")).toInt(), 2);
    EXPECT_DOUBLE_EQ(form->grid->dataSetModel().value(0, QStringLiteral("QTD_EST")).toDouble(), 7.0);
}

TEST_F(ProdutoVinculosTest, TheLotListChangesTheStockOnlyWithTheSupervisorPassword)
{
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkSenhaEstoque"), QStringLiteral("SIM"));
    // The setting holds the password as returned by Trata_senha in mode E, while the dialog
    // further down is filled with the plain text.
    ajuste(QStringLiteral("edtSenhaEstoque"), configGeral->Trata_senha(QStringLiteral("abc"), QStringLiteral("E")));
    // Stock 1 equals the available quantity of the lot below; its purchased quantity of 5 must not
    // enter the stock.
    mercadoria(30, 1);
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, COD_FOR, NRO_NOTA, NRO_LOTE, QTD_LOTE, QTD_DISP, TIPO_OPE, "
                       "INTEGRADORC, ID_COD, TP_PROD) VALUES (30, 1, 100, 'L1', 5, 1, 'C', 7, 3, '2')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    criaEstacao2();
    abre();
    form->grid->setCurrentRecordRow(0);
    ASSERT_EQ(form->chaveAtual(), 30);
    // Shared by the refused and the accepted pass, so the two differ only in the answer to the
    // password. No Locate is needed because the product has a single lot.
    const auto altera = [](QDialog& w) {
        vk::db::MemTable& t = dialogo(w).tblEstoqueLote;
        t.Edit();
        t.FieldByName(QStringLiteral("qtd_disp")).setValue(4.0);
        t.Post();
        dialogo(w).btnOkClick();
    };

    dialogs.inspect(altera).respond([](QDialog& w) { return w.result(); });
    dialogs.expect(QString::fromUtf8("Confirma gravação dos lotes?")).click(QStringLiteral("Confirma"));
    // The confirmation alone is not enough: cancelling the password must leave stock, lot and log
    // untouched, which the three checks below read back.
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).click(QStringLiteral("Cancela"));
    form->chamar_form_de_link(QStringLiteral("loteslist"));
    EXPECT_EQ(linhas(QStringLiteral("select cast(qtd_est as integer) from mercadorias where cod_red = 30"), QLatin1Char(' ')), QStringList{"1"});
    EXPECT_EQ(linhas(QStringLiteral("select cast(qtd_disp as integer) from lotes_compra where cod_mer = 30"), QLatin1Char(' ')), QStringList{"1"});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque")).toInt(), 0);

    dialogs.inspect(altera).respond([](QDialog& w) { return w.result(); });
    dialogs.expect(QString::fromUtf8("Confirma gravação dos lotes?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque"))
        .fill(QStringLiteral("edtSenha1"), QStringLiteral("abc"))
        .click(QStringLiteral("Confirma"));
    form->chamar_form_de_link(QStringLiteral("loteslist"));
    EXPECT_EQ(valor2(QStringLiteral("select cast(qtd_est as integer) from mercadorias where cod_red = 30")).toInt(), 4);
    // The lot is updated under its own id_cod 3, not deleted and inserted again with a new number.
    EXPECT_EQ(linhas(QStringLiteral("select cast(qtd_disp as integer), id_cod from lotes_compra where cod_mer = 30"), QLatin1Char(' ')),
              QStringList{"4 3"});
    // Stock went from 1 to 4, so the logged movement is 3 with a plus sign.
    EXPECT_EQ(linhas(QStringLiteral("select his_log, oper, cast(qtd_est_log as integer) from logestoque where cod_mer = 30"), QLatin1Char(' ')),
              QStringList{"Ajuste de Estoque Lotes + 3"});
}

TEST_F(ProdutoVinculosTest, CommissionValuesAreTypedIntoTheEditedProductAndRefusedWhileInserting)
{
    mercadoria(50, 0);
    // Set separately because the helper's insert leaves this column out; the dialog must open
    // showing this 2.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COM_VLR_V1 = 2 WHERE COD_RED = 50"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->grid->setCurrentRecordRow(0);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    // The caption is built from the configured name of the first sale price, so the test reads
    // that name instead of fixing it. It is captured by value for use inside the dialog.
    const QString venda1 = form->config().venda1;
    dialogs.inspect([venda1](QDialog& w) {
               Ajustes& f = dialogo(w);
               EXPECT_EQ(f.lblComissao1->text(), QString::fromUtf8("% Comissão - ") + venda1);
               EXPECT_DOUBLE_EQ(f.edtComissao1->value(), 2.0);
               f.edtComissao1->setValue(3.5);
               f.btnOkClick();
           })
        .respond([](QDialog& w) { return w.result(); });
    form->chamar_form_de_link(QStringLiteral("Valores_de_Comissao"));
    // The new rate sits in the record being edited; the cancel below discards it without a save.
    EXPECT_DOUBLE_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("COM_VLR_V1")).AsFloat(), 3.5);
    EXPECT_TRUE(form->lblComissao1->text().contains(QStringLiteral("3.5"))) << form->lblComissao1->text().toStdString();
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();


    form->btnIncluirClick();
    // Only the refusal message is queued, so the commission dialog itself must not open while a
    // product is being included.
    dialogs.expect(QString::fromUtf8("Produto sendo incluso. Operação não permitida.")).click(QStringLiteral("Fechar"));
    form->chamar_form_de_link(QStringLiteral("valores_de_comissao"));
    // The composite sheet and the resale rules' button are off by the settings, and a product
    // being included has no rule yet: nothing opens.
    form->chamar_form_de_link(QStringLiteral("produtocomposto"));
    form->chamar_form_de_link(QStringLiteral("regracst_revenda"));
    EXPECT_FALSE(form->btnProdutoComposto->isVisibleTo(form.get()));
    EXPECT_FALSE(form->btnRegraCstRevenda->isVisibleTo(form.get()));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

// The stock-log print: the heads, the computed stock, the lines newest first with the balance
// walked back from it, and the heads again on each new page.
TEST_F(ProdutoVinculosTest, TheLogPrintWalksTheBalanceBackFromTheComputedStock)
{
    // Stock 12 agrees with the log entered below: 10 - 3 + 5.
    mercadoria(40, 12);
    const auto log = [this](const char* data, int hora, int doc, const char* historico, const char* oper, double qtd) {
        sql(QStringLiteral("INSERT INTO LOGESTOQUE (COD_MER, DATA_ALT, HORA_ALT, NRO_DOC, HIS_LOG, OPER, QTD_EST_LOG) "
                           "VALUES (40, :d, :h, :n, :t, :o, :q)"),
            {{"d", QDate::fromString(QLatin1String(data), Qt::ISODate)}, {"h", hora}, {"n", doc}, {"t", historico}, {"o", oper}, {"q", qtd}});
    };
    log("2026-01-01", 100, 11, "Compra", "+", 10);
    // This entry and the next share a date and differ only in the hour, so the expected order also
    // depends on HORA_ALT.
    log("2026-01-02", 100, 12, "Venda", "-", 3);
    log("2026-01-02", 200, 13, "Devolucao", "+", 5);
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->grid->setCurrentRecordRow(0);
    // Rejecting the preview is enough to end the call; the text is read from the print object
    // afterwards.
    dialogs.respond([](QDialog&) { return int(QDialog::Rejected); }); // the preview
    form->btnImprimeLogClick();

    const QStringList texto = QString::fromLatin1(rdp.textoImpressora(false)).split(QLatin1Char('\n'));
    const auto indice = [&](const QString& contendo) {
        for (int i = 0; i < texto.size(); ++i)
            if (texto[i].contains(contendo))
                return i;
        return -1;
    };
    // Gives an empty string when the text is not found, so the column checks fail with a readable
    // value instead of indexing outside the list.
    const auto linha = [&](const QString& contendo) {
        const int i = indice(contendo);
        return i < 0 ? QString() : QString(texto[i]).remove(QLatin1Char('\r'));
    };
    // Columns count from 1 and both ends are included: columns 15 to 29 become mid(14, 15).
    // Trimming lets one helper serve left- and right-aligned fields.
    const auto coluna = [](const QString& l, int inicio, int fim) { return l.mid(inicio - 1, fim - inicio + 1).trimmed(); };
    const QString cabecalho = linha(QStringLiteral("Documento"));
    // indexOf counts from 0, so 14 here is print column 15, where the document field read below
    // begins.
    EXPECT_EQ(cabecalho.indexOf(QStringLiteral("Documento")), 14);
    EXPECT_EQ(cabecalho.indexOf(QStringLiteral("Historico")), 29);
    EXPECT_EQ(cabecalho.indexOf(QStringLiteral("Quantidade")), 90); // ends at column 100
    EXPECT_EQ(cabecalho.indexOf(QStringLiteral("+/-")), 104);
    EXPECT_EQ(cabecalho.indexOf(QStringLiteral("Saldo")), 120);     // ends at column 125
    const QString produto = linha(QStringLiteral("Produto: 40 - CAMISA POLO"));
    EXPECT_EQ(produto.indexOf(QStringLiteral("Produto:")), 4);
    // Expected numbers go through the application's own formatter, so the comparisons do not
    // depend on how separators are written.
    const auto n = [](double v) { return TfrmFuncoesAplicativo::formataNumero(QStringLiteral("#,##0.000"), v); };
    EXPECT_TRUE(produto.left(125).endsWith(QStringLiteral("Saldo apurado: ") + n(12))) << produto.toStdString();

    struct Caso {
        const char* historico;
        const char* data;
        const char* documento;
        double quantidade;
        const char* sinal;
        double saldo;
    };
    // Each balance is the one after its own movement. The newest shows 12; undoing its +5 gives 7
    // for the sale, and undoing the sale's -3 gives 10 for the purchase.
    const Caso casos[] = {
        {"Devolucao", "02/01/2026", "13", 5, "+", 12},
        {"Venda", "02/01/2026", "12", 3, "-", 7},
        {"Compra", "01/01/2026", "11", 10, "+", 10},
    };
    // Starting at -1 makes a missing first line fail too, since indice also returns -1 and the
    // comparison is strict.
    int anterior = -1;
    for (const Caso& c : casos) {
        const QString l = linha(QLatin1String(c.historico));
        SCOPED_TRACE(c.historico);
        EXPECT_EQ(coluna(l, 1, 14), QLatin1String(c.data));
        EXPECT_EQ(coluna(l, 15, 29), QLatin1String(c.documento));
        EXPECT_EQ(coluna(l, 30, 60), QLatin1String(c.historico));
        EXPECT_EQ(coluna(l, 61, 100), n(c.quantidade));
        EXPECT_EQ(coluna(l, 105, 105), QLatin1String(c.sinal));
        EXPECT_EQ(coluna(l, 106, 125), n(c.saldo));
        // Newest first.
        EXPECT_GT(indice(QLatin1String(c.historico)), anterior);
        anterior = indice(QLatin1String(c.historico));
    }

    // Enough entries for a second page: the heads are printed again.
    for (int i = 0; i < 60; ++i)
        log("2025-06-01", i, 100 + i, "Venda antiga", "-", 1);
    // With the first three there are now 63 entries, and the sixty new ones carry an earlier date,
    // so they follow the others in the print.
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.respond([](QDialog&) { return int(QDialog::Rejected); });
    form->btnImprimeLogClick();
    ASSERT_EQ(rdp.documento().pages.size(), 2u);
    const QString todo = QString::fromLatin1(rdp.textoImpressora(false));
    // One heading per page. Together with the exact count of sixty it shows that the page break
    // drops or repeats no entry and that text from the first print is not carried over.
    EXPECT_EQ(todo.count(QStringLiteral("Historico")), 2);
    EXPECT_EQ(todo.count(QStringLiteral("Venda antiga")), 60);
}

} // namespace

// Two rules of the save: a product with TEM_GRADE F loses its variant rows, and a synchronised
// store that is not the master may change products but not add them.
TEST_F(ProdutoVinculosTest, SavingWithoutVariantsRemovesTheVariantRowsAndOnlyTheMasterStoreInsertsWhenSynchronised)
{
    ajuste(QStringLiteral("chkGRADEPRO"), QStringLiteral("SIM"));
    mercadoria(10, 0, QStringLiteral("789100"), QStringLiteral("F"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, QTD_GRA) VALUES (10, 'P AZUL', 1)"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, QTD_GRA) VALUES (11, 'M', 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Products synchronised through the internet: this unit is store 2, the master store 1.
    for (const char* c : {"EstWeb_Habilitado", "recWeb_Habil_Saldo"})
        ajuste(QLatin1String(c), QStringLiteral("SIM"));
    ajuste(QStringLiteral("estWeb_loja_master"), QStringLiteral("1"));
    ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("2"));
    abre();
    form->grid->setCurrentRecordRow(0);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    ASSERT_TRUE(form->btnSalvaMerClick()); // editing is allowed at every store
    // The removal is limited to the saved product, so the variant of product 11 survives.
    EXPECT_EQ(linhas(QStringLiteral("select cod_mer from grades_produtos_p")), QStringList{"11"});

    form->btnIncluirClick();
    qobject_cast<QLineEdit*>(form->campo(QStringLiteral("NOM_MER")))->setText(QStringLiteral("BONE"));
    qobject_cast<QLineEdit*>(form->campo(QStringLiteral("APE_CUP")))->setText(QStringLiteral("BONE"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Está configurado o sincronismo de cadastro de produtos pela internet,"))
        .expect(QString::fromUtf8("não permitindo a inclusão de produtos por esta unidade."))
        .click(QStringLiteral("Fechar"));
    // The refusal returns false and keeps the form in mode 2, so the typed values remain for the
    // second attempt.
    EXPECT_FALSE(form->btnSalvaMerClick());
    EXPECT_EQ(form->modo(), 2);
    // Changed while the form is open: the save must consult the current setting, not one
    // remembered from opening. Store 1 now equals master 1 and the insert passes.
    ajuste(QStringLiteral("recWeb_nro_loja"), QStringLiteral("1"));
    EXPECT_TRUE(form->btnSalvaMerClick());
    // Exactly one row shows that the refused attempt left nothing behind.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mercadorias where nom_mer = 'BONE'")).toInt(), 1);
}
