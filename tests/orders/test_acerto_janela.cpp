// The settlement window of goods on approval: the list with its saved filters (date, customer),
// the grid item's price, the notes on the printout, the carrier row by setting, the item changes (a
// single item refused, a billed package refused, 5 to 3 logging 2, added items numbered after
// the highest), the bad input of its boxes, the customer change, the deletion behind the
// password, and the sale packages made whole, in part and grouped.
#include "CondicionalFixture.h"

#include <sales/orders/frmCondicional_Ajustes_v2.h>

#include <schema/AtualizacaoDados.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace vk::literals;
using vk::Decimal;

// Opens the settlement window over packages saved by the base fixture; the tests call its click
// handlers directly and then compare the grids, the boxes and the database rows.
class AcertoJanela : public vk::test::CondicionalFixture {
protected:
    void SetUp() override
    {
        CondicionalFixture::SetUp();
        if (HasFatalFailure()) return;
        // Gives the products the references REF1 and REF2, which the tests use to find them by
        // reference. Products inserted later in a test body do not get one.
        sql(QStringLiteral("UPDATE MERCADORIAS SET REF_MER = 'REF' || COD_RED"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    TfrmCondicional_Ajustes_v2& abre()
    {
        form = std::make_unique<TfrmCondicional_Ajustes_v2>(contexto());
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }
    void escolhe(int pacote) { form->posiciona(pacote); }
    // Key presses pass through the box's validator, which setText would bypass. The signal is
    // emitted by hand because no Return or change of focus follows to raise it, and the window
    // recalculates on it.
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->clear();
        QTest::keyClicks(e, texto);
        emit e->editingFinished();
    }
    // One text per item in the form number|product|quantity|subtotal, so 1|1|3|30 is item 1,
    // product 1, three pieces for 30. The order by item number makes the lists comparable.
    QStringList itensDe(int n)
    {
        return linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, QTD_VEN, SUB_TOT FROM ITENSPACOTE WHERE NRO_PACOTE = %1 ORDER BY NRO_ITEM").arg(n));
    }
    std::unique_ptr<TfrmCondicional_Ajustes_v2> form;
};

// One sale and one return are saved, so both kinds of row are in the list until the setting takes
// the return out.
TEST_F(AcertoJanela, TheListShowsOpenPackagesAndHidesReturnsWhenSet)
{
    const int a = grava(documento(false, {item(1, 1_dec, 17.5_dec)}));
    auto jose = documento(true, {item(2, 1_dec, 10_dec)}, 8);
    jose.cabecalho.nome = QStringLiteral("JOSE LIMA");
    const int b = grava(jose);
    auto& f = abre();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ajustes e acertos de venda condicional"));
    ASSERT_EQ(f.GridCondicional->rowCount(), 2);
    EXPECT_EQ(f.GridCondicional->item(0, 4)->text(), QStringLiteral("17,50"));
    EXPECT_EQ(f.GridCondicional->item(1, 5)->text(), QStringLiteral("Devolução"));
    EXPECT_EQ(f.pacoteAtual(), a);
    EXPECT_EQ(f.GridItens->rowCount(), 1);
    // The quick search positions the list on the first customer it names; it hides no row and
    // typed text never reaches SQL.
    for (const auto& [busca, pacote] : {std::pair{"jose", b}, {"MARIA", a}, {"X' OR '1'='1", a}, {"%", a}, {"", a}, {"LIMA", b}}) {
        // The cases share one window and run in order: jose moves to b and MARIA back to a, the
        // next three are expected to stay on a, and LIMA shows that the search still moves
        // afterwards and matches inside a name.
        f.edtPesquisa->setText(QLatin1String(busca));
        EXPECT_EQ(f.GridCondicional->rowCount(), 2) << busca;
        EXPECT_EQ(f.pacoteAtual(), pacote) << busca;
    }
    // The window is closed before the setting changes and a new one is opened after it; of the two
    // packages one row is left, the sale.
    form.reset();
    ajuste(QStringLiteral("chkDevolucao"), QStringLiteral("SIM"));
    EXPECT_EQ(abre().GridCondicional->rowCount(), 1);
}

// Three packages are saved: two of today, under different customer names, and one moved back 60
// days, which falls outside the 45-day filter.
TEST_F(AcertoJanela, TheSavedFiltersNarrowTheListByDateAndCustomer)
{
    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); // the window's filters, as the data update writes them
    // This package's number is not kept; further down it is written as b - 1. That holds as long
    // as numbers are consecutive and no other package is saved between this one and b.
    grava(documento(false, {item(1, 1_dec, 10_dec)}));
    auto jose = documento(false, {item(2, 1_dec, 20_dec)}, 8);
    jose.cabecalho.nome = QStringLiteral("JOSE LIMA");
    const int b = grava(jose);
    const int antigo = grava(documento(false, {item(1, 1_dec, 30_dec)}));
    sql(QStringLiteral("UPDATE PACOTEVENDA SET DATA_PCTE = CURRENT_DATE - 60 WHERE NRO_PACOTE = %1").arg(antigo));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // From here on the name item means an entry of the filter list and hides the fixture's item(),
    // so documents have to be built above this line. It answers null for an unknown name and reads
    // form, so it needs an open window.
    const auto item = [this](const char* nome) {
        const auto l = form->listFiltro->findItems(QString::fromUtf8(nome), Qt::MatchExactly);
        return l.isEmpty() ? nullptr : l.first();
    };
    const auto numeros = [this] {
        QStringList l;
        for (int r = 0; r < form->GridCondicional->rowCount(); ++r) l << form->GridCondicional->item(r, 0)->text();
        return l;
    };

    // The first opening: the date filter on the last 45 days, the older package left out.
    auto& f = abre();
    ASSERT_EQ(f.listFiltro->count(), 5);
    // A null pointer would crash the lines that follow, so a missing filter ends the test here.
    ASSERT_TRUE(item("Data do condicional"));
    EXPECT_EQ(item("Data do condicional")->checkState(), Qt::Checked);
    EXPECT_EQ(f.GridCondicional->rowCount(), 2);
    EXPECT_FALSE(numeros().contains(QString::number(antigo)));

    // The customer's name through its filter; bad input filters, it never breaks the statement.
    const struct {
        const char* digitado;
        QStringList vistos;
    } casos[] = {{"jose", {QString::number(b)}},
                 {"X' OR '1'='1", {}},
                 {"%", {QString::number(b - 1), QString::number(b)}},
                 {"MARIA SOUZA E UM NOME BEM MAIS LONGO QUE A COLUNA DE CINQUENTA", {}}};
    for (const auto& c : casos) {
        // The last name has 62 characters and takes the path with the extra warning; the other
        // inputs are well under 50.
        const bool longo = QString::fromUtf8(c.digitado).size() > 50;
        // Queued before the box is checked, since checking it opens the dialog from inside
        // setCheckState.
        dialogs.expect(QStringLiteral("Nome do cliente: contendo o texto...")).fill(QStringLiteral("edtString1"), QString::fromUtf8(c.digitado)).click(QStringLiteral("Confirma"));
        if (longo) dialogs.expect(QStringLiteral("O valor informado passa de 50 caracteres.")).accept();
        item("Nome do cliente")->setCheckState(Qt::Checked);
        const QStringList todos{QString::number(b - 1), QString::number(b)};
        // A name that is too long leaves the list as the date filter had it, with both recent
        // packages, whereas the quoted text filters normally and matches none. The % sign brings
        // both, though neither name contains it.
        EXPECT_EQ(numeros(), longo ? todos : c.vistos) << c.digitado;
        // Clearing the filter restores the two rows, so each case starts from the same list.
        item("Nome do cliente")->setCheckState(Qt::Unchecked);
        EXPECT_EQ(f.GridCondicional->rowCount(), 2) << c.digitado;
    }
    // With the date filter off as well, the 60-day-old package joins the other two.
    item("Data do condicional")->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f.GridCondicional->rowCount(), 3);
    // An expected dialog that never opened would still be in the queue, so zero proves that each
    // one appeared.
    EXPECT_EQ(dialogs.pending(), 0);

    // The next opening starts again on the last 45 days.
    form.reset();
    // The date filter was switched off in the previous window, yet the new one shows two rows
    // again: that choice is not carried over.
    EXPECT_EQ(abre().GridCondicional->rowCount(), 2);
}

TEST_F(AcertoJanela, NotesReachThePrintoutAndTheCarrierRowFollowsItsSetting)
{
    auto d = documento(false, {item(1, 1_dec, 10_dec)});
    d.cabecalho.obs1 = QStringLiteral("ENTREGAR NA LOJA");
    const int n = grava(d);
    // Collects the text of the last printout across its pages. Page items are variants, and those
    // that are not text are skipped; call it after btnPdfClick, since it reads ultimoPdf.
    const auto textos = [this] {
        QStringList t;
        for (const auto& p : form->ultimoPdf.pages)
            for (const auto& i : p.items)
                if (const auto* ti = std::get_if<vk::report::TextItem>(&i)) t << ti->text;
        return t.join(QLatin1Char('|'));
    };
    auto& f = abre();
    escolhe(n);
    f.arquivoPdf = QDir(folder()).filePath(QStringLiteral("condicional.pdf"));
    EXPECT_TRUE(f.chkObservacoes->isChecked());
    f.btnPdfClick();
    EXPECT_TRUE(textos().contains(QStringLiteral("ENTREGAR NA LOJA"))) << textos().toStdString();
    f.chkObservacoes->setChecked(false);
    f.btnPdfClick();
    // An empty printout would also lack the note, so this check gives the next one its meaning.
    EXPECT_FALSE(textos().isEmpty());
    EXPECT_FALSE(textos().contains(QStringLiteral("ENTREGAR NA LOJA")));

    // Without carriers on approvals (the default) the carrier and commission row is not shown.
    f.btnEditarClick();
    f.btnClienteClick();
    // isVisible is false for any widget whose parent is hidden. The panel is checked first, so
    // that the two hidden fields below are known to be hidden on their own account.
    EXPECT_TRUE(f.pnlCliente->isVisible());
    EXPECT_FALSE(f.cmbTransportador->isVisible());
    EXPECT_FALSE(f.edtComissao->isVisible());
    EXPECT_TRUE(f.edtObs1->isVisible());
    f.btnCancelarClick();
    // Ends the life of the window that f refers to, which is why the second half works through g.
    form.reset();
    ajuste(QStringLiteral("chkTransportadorCond"), QStringLiteral("SIM"));
    auto& g = abre();
    escolhe(n);
    g.btnEditarClick();
    g.btnClienteClick();
    EXPECT_TRUE(g.cmbTransportador->isVisible());
    EXPECT_TRUE(g.edtComissao->isVisible());
    EXPECT_TRUE(g.cmbTransportador->isEnabled());
}

// Runs with the product grid setting on. It is made in the hook and not in a test body, because a
// body starts only after SetUp has finished.
class AcertoGrade : public AcertoJanela {
protected:
    void antesDaBiblioteca() override { ajuste(QStringLiteral("chkGradePro"), QStringLiteral("SIM")); }
};

TEST_F(AcertoGrade, AnAddedGridItemTakesItsOwnPriceAndItsGrid)
{
    // Only product 1 gets a grid; the package begins with product 2, so the added items stand
    // beside one that has none.
    sql(QStringLiteral("UPDATE MERCADORIAS SET TEM_GRADE = 'T' WHERE COD_RED = 1"));
    // The two grid rows differ in price on purpose: P AZUL has 45.90 of its own and M VERDE has 0,
    // which counts as no price and falls back to the product's 100.
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, COD_BAR, REF_MER, VLR_GRADE, ID_GRADE, QTD_GRA) "
                       "VALUES (1, 'P AZUL', '7001', 'R1P', 45.9, 1, 5)"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, COD_BAR, REF_MER, VLR_GRADE, ID_GRADE, QTD_GRA) "
                       "VALUES (1, 'M VERDE', '7002', 'R1M', 0, 2, 5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const int n = grava(documento(false, {item(2, 1_dec, 10_dec)}));
    auto& f = abre();
    escolhe(n);
    f.btnEditarClick();
    // By the grid item's bar code: its own price; a grid item without one: the table's price.
    const struct {
        const char* barras;
        const char* unitario;
    } casos[] = {{"7001", "45,90"}, {"7002", "100,00"}};
    // Each pass saves its item before the next begins, so P AZUL becomes item 2 and M VERDE item
    // 3, after the item the package already had.
    for (const auto& c : casos) {
        f.btnIncluirItemClick();
        QTest::keyClicks(f.edtMercadorias, QLatin1String(c.barras));
        QTest::keyClick(f.edtMercadorias, Qt::Key_Return);
        EXPECT_EQ(f.edtUnitario->text(), QLatin1String(c.unitario)) << c.barras;
        f.btnSalvarItemClick();
    }
    // Item 1 shows what a product without a grid stores: an empty grid name and the id 0. The
    // added items have a subtotal equal to their price, as the quantity was left untouched at one.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, GRADE, ID_GRADE, VLR_UNI, SUB_TOT FROM ITENSPACOTE WHERE NRO_PACOTE = %1 ORDER BY NRO_ITEM").arg(n)),
              (QStringList{QStringLiteral("1|2||0|10|10"), QStringLiteral("2|1|P AZUL|1|45.9|45.9"), QStringLiteral("3|1|M VERDE|2|100|100")}));
}

TEST_F(AcertoJanela, ItemChangesAreRefusedOrKeptWithTheirLog)
{
    const int um = grava(documento(false, {item(1, 1_dec, 10_dec)}));
    // The billed package has two items so that the refusal for a single item cannot answer in
    // place of the refusal for billing.
    auto faturado = documento(false, {item(1, 1_dec, 10_dec), item(2, 1_dec, 10_dec)});
    faturado.faturar = true;
    const int fat = grava(faturado);
    auto d = documento(false, {item(1, 5_dec, 10_dec), item(2, 1_dec, 20_dec)});
    // Leaves a gap in the numbering, items 1 and 4. Counting the items would give 3 as the next
    // number, while going by the highest gives 5.
    d.itens[1].numero = 4;
    const int n = grava(d);
    auto& f = abre();

    escolhe(um);
    f.btnEditarClick();
    EXPECT_FALSE(f.barraNavegacao->isVisible());
    dialogs.expect(QStringLiteral("Este cupom condicional só tem um produto")).accept();
    f.btnEliminarItemClick();
    // Each edit is cancelled before another package is chosen, so the refusals are tried on
    // separate edits.
    f.btnCancelarClick();
    escolhe(fat);
    f.btnEditarClick();
    dialogs.expect(QStringLiteral("Este cupom condicional já foi faturado")).accept();
    f.btnEliminarItemClick();
    dialogs.expect(QStringLiteral("Este cupom condicional já foi faturado.")).accept();
    f.btnIncluirItemClick();
    f.btnCancelarClick();

    // 5 to 3: 2 logged as returned and the totals follow.
    escolhe(n);
    f.btnEditarClick();
    // Row 0 is item 1, with five pieces at 10.
    f.GridItens->setCurrentCell(0, 0);
    f.btnEditarItemClick();
    digita(f.edtQuantidade, QStringLiteral("3"));
    f.btnSalvarItemClick();
    // The log takes the difference, 5 - 3 = 2, and not the new quantity.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_PEDIDO, OPERACAO, QTD_DEV FROM ITENS_DEVOLVIDO_COND")), QStringList{QStringLiteral("%1|DEVOLVIDO|2").arg(n)});
    // The package went from 5 x 10 + 20 = 70 to 3 x 10 + 20 = 50, and subtotal, amount paid and
    // product total must agree.
    EXPECT_EQ(linhas(QStringLiteral("SELECT SUB_TOT, VLR_PAG, VLR_PRO FROM PACOTEVENDA WHERE NRO_PACOTE = %1").arg(n)), QStringList{QStringLiteral("50|50|50")});
    EXPECT_TRUE(f.pnlEdicao->isVisible()) << "the edit stays on the package";

    // Added items are numbered after the highest (4): 5, then 6.
    for (const char* codigo : {"1", "2"}) {
        // Return in the code box loads the product with its price, so it has to come before the
        // quantity; the total is then 2 x 100 = 200.
        f.btnIncluirItemClick();
        QTest::keyClicks(f.edtReduzido, QLatin1String(codigo));
        QTest::keyClick(f.edtReduzido, Qt::Key_Return);
        EXPECT_EQ(f.edtUnitario->text(), QStringLiteral("100,00"));
        digita(f.edtQuantidade, QStringLiteral("2"));
        EXPECT_EQ(f.edtTotal->text(), QStringLiteral("200,00"));
        f.btnSalvarItemClick();
    }
    EXPECT_EQ(itensDe(n), (QStringList{QStringLiteral("1|1|3|30"), QStringLiteral("4|2|1|20"), QStringLiteral("5|1|2|200"), QStringLiteral("6|2|2|200")}));

    // Returning an item by bar code: unknown, not in this package, then asked and returned.
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, PRO_ATIVO, UNI_MER, QTD_EST, TEM_GRADE) "
                       "VALUES (3, '789', 'CALCA', 'CALCA', 50, 'T', 'UN', 5, 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const struct {
        const char* digitado;
        const char* aviso;
    } barras[] = {{"999", "Produto não encontrado"}, {"1' OR '1'='1", "Produto não encontrado"}, {"789", "Produto não encontrado neste condicional"}};
    for (const auto& b : barras) {
        f.edtEliminaBarras->setText(QLatin1String(b.digitado));
        dialogs.expect(QString::fromUtf8(b.aviso)).accept();
        f.eliminaPorBarras();
    }
    // REF2 is product 2, present as items 4 and 6. A single item is removed, the one with the
    // lower number, so item 6 has to remain in the list below.
    f.edtEliminaReferencia->setText(QStringLiteral("REF2"));
    dialogs.expect(QStringLiteral("Deseja eliminar o produto CAMISA")).click(QStringLiteral("Confirma"));
    f.eliminaPorReferencia();
    EXPECT_EQ(itensDe(n), (QStringList{QStringLiteral("1|1|3|30"), QStringLiteral("5|1|2|200"), QStringLiteral("6|2|2|200")}));
}

// Runs inside one open item entry: first what the boxes accept, then failed searches, then saves
// that lack one thing at a time.
TEST_F(AcertoJanela, TheItemBoxesRefuseBadInput)
{
    const int n = grava(documento(false, {item(1, 1_dec, 10_dec), item(2, 1_dec, 10_dec)}));
    auto& f = abre();
    escolhe(n);
    f.btnEditarClick();
    f.btnIncluirItemClick();
    // Only what fits a number reaches the number boxes.
    const struct {
        QLineEdit* caixa;
        const char* digitado;
        const char* fica;
    } digitados[] = {{f.edtQuantidade, "abc", ""}, {f.edtQuantidade, "-2", "2"}, {f.edtUnitario, "1e5", "15"}, {f.edtReduzido, "1'; DROP", "1"},
                     {f.edtReduzido, "-3", "3"}};
    for (const auto& c : digitados) {
        // Keys are judged one at a time: a refused one is dropped and those after it still count,
        // so -2 leaves 2 and 1e5 leaves 15.
        digita(c.caixa, QLatin1String(c.digitado));
        EXPECT_EQ(c.caixa->text(), QLatin1String(c.fica)) << c.digitado;
    }
    // Codes that find nothing, and a save without product, quantity or price.
    for (const auto& [coluna, valor] : {std::pair{"COD_RED", "999"}, {"REF_MER", "X' OR '1'='1"}, {"COD_RED", ""}}) {
        dialogs.expect(QStringLiteral("Produto não localizado.")).accept();
        EXPECT_FALSE(f.carregaProduto(QLatin1String(coluna), QLatin1String(valor))) << valor;
    }
    // The searches above loaded nothing, so the save stops at the missing product before it looks
    // at quantity or price. The 3 left in the code box does not count as a product.
    dialogs.expect(QStringLiteral("Produto não localizado.")).accept();
    f.btnSalvarItemClick();
    // From here a product is loaded, so the saves below get past the product check and reach the
    // one for quantity and price.
    ASSERT_TRUE(f.carregaProduto(QStringLiteral("REF_MER"), QStringLiteral("REF1")));
    // An empty quantity is refused just like a zero.
    for (const char* q : {"0", ""}) {
        digita(f.edtQuantidade, QLatin1String(q));
        dialogs.expect(QStringLiteral("Informe a quantidade e o valor do produto.")).accept();
        f.btnSalvarItemClick();
    }
    // The quantity is made valid first, so that the zero price alone causes the refusal.
    digita(f.edtQuantidade, QStringLiteral("1"));
    digita(f.edtUnitario, QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Informe a quantidade e o valor do produto.")).accept();
    f.btnSalvarItemClick();
    EXPECT_EQ(itensDe(n).size(), 2) << "nothing was added";
    // Notes are cut to their columns as they are typed.
    f.btnCancelarItemClick();
    // The item entry is cancelled before the customer panel opens, and the package stays in edit.
    f.btnClienteClick();
    f.edtObs1->setText(QString(200, QLatin1Char('A')));
    EXPECT_EQ(f.edtObs1->text().size(), 80);
}

// The same panel is saved twice: first with inactive customer 8, which must leave the row alone,
// then with customer 7, a new salesperson and a note.
TEST_F(AcertoJanela, TheCustomerChangeRefusesAnInactiveCustomer)
{
    // Customer 7 carries an address because saving the panel copies it into the package; customer
    // 8 needs no more than the inactive mark.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, FONE1, ENDERECO, CIDADE, UF) VALUES (7, 'MARIA SOUZA', 'A', '5133334444', 'RUA A', 'CANOAS', 'RS')"));
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (8, 'ANTONIO INATIVO', 'I')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const int n = grava(documento(false, {item(1, 1_dec, 10_dec)}));
    auto& f = abre();
    escolhe(n);
    f.btnEditarClick();
    f.btnClienteClick();
    ASSERT_TRUE(f.pnlCliente->isVisible());
    EXPECT_EQ(f.cmbCliente->currentData().toInt(), 7);
    f.cmbCliente->setCurrentIndex(f.cmbCliente->findData(8));
    // The question comes before the check of the customer, so both dialogs are queued in that
    // order.
    dialogs.expect(QStringLiteral("Confirma alteração?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Cliente inativo ou não cadastrado.")).accept();
    f.btnSalvarItemClick();
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CLI FROM PACOTEVENDA")), QStringList{QStringLiteral("7")});
    // The refused save left the panel open, so the test goes on in it without starting the edit
    // again.
    f.cmbCliente->setCurrentIndex(f.cmbCliente->findData(7));
    f.cmbVendedor->setCurrentIndex(f.cmbVendedor->findData(2));
    f.edtObs1->setText(QStringLiteral("DEVOLVE SEXTA"));
    dialogs.expect(QStringLiteral("Confirma alteração?")).click(QStringLiteral("Confirma"));
    f.btnSalvarItemClick();
    // The row follows the choices: salesperson 2 brings the name BETO into OPERADOR, and the
    // address and the line CANOAS - RS come from the customer's record.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_CLI, COD_VEN, OPERADOR, END_CLI, LINHA_OBS3, OBS1 FROM PACOTEVENDA")),
              QStringList{QStringLiteral("7|2|BETO|RUA A|CANOAS - RS|DEVOLVE SEXTA")});
}

// The deletion is tried three times on one return: stopped at the password, stopped at the first
// question, and carried through once the password setting is off.
TEST_F(AcertoJanela, DeletingAReturnAsksAboutItsUsedCreditAndFailsClosed)
{
    auto d = documento(true, {item(1, 1_dec, 100_dec)});
    d.lancaCredito = true;
    const int n = grava(d);
    // The return gave a credit of 100; lowering it to 40 stands for 60 already spent, which is
    // what makes the second question appear.
    rec(QStringLiteral("UPDATE CREDITOS SET VALOR_CRE = 40"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    ajuste(QStringLiteral("chkSenhaCondicional"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaCondicional"), QStringLiteral("1234")); // not sealed: no answer opens it
    auto& f = abre();
    escolhe(n);
    // Queues both questions for one attempt. The chained expect calls look for two texts in the
    // same dialog, the value returned and the credit still available.
    const auto pergunta = [&] {
        dialogs.expect(QStringLiteral("Deseja eliminar cupom condicional?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QStringLiteral("Valor Devolução: 100,00")).expect(QStringLiteral("Crédito Disponível: 40,00")).click(QStringLiteral("Confirma"));
    };
    pergunta();
    // The password comes after both questions, and giving it up must leave everything in place.
    dialogs.expect(QStringLiteral("Senha de exclusao de venda condicional")).reject();
    f.btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 1);
    // The return had added one piece to the 50 in stock, so 51 shows that the deletion undid
    // nothing.
    EXPECT_EQ(estoque(1), QStringLiteral("51"));
    // A question refused deletes nothing either.
    dialogs.expect(QStringLiteral("Deseja eliminar cupom condicional?")).click(QStringLiteral("Cancela"));
    f.btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 1);
    // Changed while the window is open: the setting is read when the deletion is asked for, not
    // when the window is built.
    ajuste(QStringLiteral("chkSenhaCondicional"), QStringLiteral("NAO"));
    pergunta();
    f.btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 0);
    // Deleting the return takes its piece out again, 51 - 1 = 50, and the credit row goes too,
    // although part of it had been used.
    EXPECT_EQ(estoque(1), QStringLiteral("50"));
    EXPECT_EQ(recLinhas(QStringLiteral("SELECT COUNT(*) FROM CREDITOS")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(f.GridCondicional->rowCount(), 0);
}

// Takes the three ways in turn on one window; packages left over from one part are still in the
// database during the next.
TEST_F(AcertoJanela, SalePackagesWholeInPartAndGrouped)
{
    const int inteiro = grava(documento(false, {item(1, 1_dec, 10_dec)}));
    auto& f = abre();
    escolhe(inteiro);
    dialogs.expect(QStringLiteral("Confirma pacote de venda?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Pacote de venda gerado com sucesso.")).accept();
    f.btnGerarPacoteClick();
    // The package keeps its number and becomes a sale in place: the query has no condition and
    // still finds one row, with CONDICIONAL now F.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PACOTE, FORMA_PAG, CONDICIONAL FROM PACOTEVENDA")), QStringList{QStringLiteral("%1|Pacote|F").arg(inteiro)});
    EXPECT_EQ(f.GridCondicional->rowCount(), 0);

    // In part: every row whole, or a part equal to the quantity, is refused.
    const int parte = grava(documento(false, {item(1, 4_dec, 10_dec), item(2, 2_dec, 5_dec)}));
    // Reloads the list at the new package, which was saved after the window opened.
    f.abreLista(parte);
    f.btnGerarParcialClick();
    ASSERT_EQ(f.GridItensNovo->rowCount(), 2);
    f.marcaParcial(0, true, false);
    f.marcaParcial(1, true, false);
    dialogs.expect(QStringLiteral("Não é possivel marcar todos os itens")).accept();
    f.btnSalvarClick();
    // Row 1 is cleared, so the quantities tried next on row 0 alone decide whether the save is
    // refused.
    f.marcaParcial(1, false, false);
    // The item has 4 pieces: 4 is the whole quantity and 5 is more than there is. Both are
    // accepted by the cell and refused on saving, while the other two are refused by the cell
    // itself.
    for (const char* q : {"4", "5", "abc", "-1"}) {
        if (QLatin1String(q) == QLatin1String("abc") || QLatin1String(q) == QLatin1String("-1")) {
            // Refused as it is typed into the cell.
            dialogs.expect(QStringLiteral("Quantidade parcial não permitida.")).accept();
            f.GridItensNovo->item(0, 3)->setText(QLatin1String(q));
            // A refused text must not leave the row marked, or the next save would take it.
            EXPECT_NE(f.GridItensNovo->item(0, 7)->checkState(), Qt::Checked) << q;
            continue;
        }
        f.GridItensNovo->item(0, 3)->setText(QLatin1String(q));
        dialogs.expect(QStringLiteral("Quantidade parcial não permitida.")).accept();
        f.btnSalvarClick();
    }
    // With both rows cleared the save finds nothing to move, a refusal of its own.
    f.marcaParcial(0, false, false);
    dialogs.expect(QStringLiteral("Nenhum item foi selecionado.")).accept();
    f.btnSalvarClick();
    // The cell reads a decimal comma: 1.5 of the 4 pieces go to the sale, so 2.5 stay here for 25,
    // and item 2 keeps its 2 pieces for 10.
    f.GridItensNovo->item(0, 3)->setText(QStringLiteral("1,5"));
    dialogs.expect(QStringLiteral("Confirma pacote de venda parcial?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Pacote de venda gerado com sucesso.")).accept();
    f.btnSalvarClick();
    EXPECT_EQ(itensDe(parte), (QStringList{QStringLiteral("1|1|2.5|25"), QStringLiteral("2|2|2|10")}));
    EXPECT_EQ(f.paginas->currentWidget(), f.GridCondicional);

    // Grouped: 2 + 3 of the same product make one item of 5; another customer is refused.
    const int a = grava(documento(false, {item(1, 2_dec, 10_dec)}, 9));
    const int b = grava(documento(false, {item(1, 3_dec, 11_dec)}, 9));
    // Customer 8 is there to be refused. The three packages come to 2 x 10 + 3 x 11 + 1 x 10 = 63,
    // the total checked below.
    const int outro = grava(documento(false, {item(1, 1_dec, 10_dec)}, 8));
    f.abreLista();
    f.btnAgruparClick();
    ASSERT_TRUE(f.barraAgrupar->isVisible());
    // Rows are found by the number in column 0 and each is set on or off, so what is left of the
    // partial package cannot slip into the group.
    for (int r = 0; r < f.GridAgrupar->rowCount(); ++r) {
        const int num = f.GridAgrupar->item(r, 0)->text().toInt();
        f.marcaAgrupar(r, num == a || num == b || num == outro);
    }
    f.btnSomarAgrupadosClick();
    EXPECT_EQ(f.lblTotalAgrupados->text(), QStringLiteral("Total de condicional agrupados: 63,00"));
    dialogs.expect(QStringLiteral("Confirma agrupar pacote de venda?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Pacotes de clientes diferentes não podem ser agrupados.")).accept();
    // The reason is followed by a second, general notice, so one refusal takes three dialogs with
    // the question.
    dialogs.expect(QString::fromUtf8(vk::condicional::kNaoAgrupados)).accept();
    f.btnConfirmaAgruparClick();
    EXPECT_TRUE(f.barraAgrupar->isVisible()) << "the grouping stays open";
    // The marks of a and b survive the refusal; clearing the third row is enough to try again.
    for (int r = 0; r < f.GridAgrupar->rowCount(); ++r)
        if (f.GridAgrupar->item(r, 0)->text().toInt() == outro) f.marcaAgrupar(r, false);
    dialogs.expect(QStringLiteral("Confirma agrupar pacote de venda?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Pacotes agrupados com sucesso.")).accept();
    f.btnConfirmaAgruparClick();
    EXPECT_FALSE(f.barraAgrupar->isVisible());
    // One row for customer 9 means that the items were merged and none was left behind. The
    // amounts add up, 20 + 33 = 53, and the price is derived from them: 53 / 5 = 10.6, between the
    // original 10 and 11.
    EXPECT_EQ(linhas(QStringLiteral("SELECT I.QTD_VEN, I.SUB_TOT, I.VLR_UNI FROM ITENSPACOTE I JOIN PACOTEVENDA P ON P.NRO_PACOTE = I.NRO_PACOTE "
                                    "WHERE P.COD_CLI = 9")),
              QStringList{QStringLiteral("5|53|10.6")});
}

} // namespace
