// The purchase note entry form offscreen on real rows: the natures offered by the supplier's
// state, the header checks before the items (the duplicate refused for a new note, not in
// alteration; the series 890 and situation 8), the key that marks the note electronic, the item
// corrected through the dialog losing its benefit code, the totals shown on the closing tab,
// cancelling, and what the header boxes do with bad input.
#include "ComprasFixture.h"

#include <tests/support/EntradasRuins.h>

#include <purchases/frmCompras_V2_Lancar.h>
#include <purchases/frmCompras_V2_Lancar_Item.h>

#include <core/frmBuscaCXContasCaixa.h>
#include <data/SqlDireto.h>
#include <data/dtmGerencia.h>

#include <platform/ui/DataGrid.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using namespace vk::compras;
using namespace vk::literals;

class CompraForm : public vk::test::ComprasFixture {
protected:
    void TearDown() override
    {
        form.reset();
        ComprasFixture::TearDown();
    }
    TfrmCompras_V2_Lancar& abre(bool alteracao = false)
    {
        form = std::make_unique<TfrmCompras_V2_Lancar>(contexto());
        form->EmAlteracao = alteracao;
        form->show();
        QCoreApplication::processEvents();
        form->btnIncluirClick();
        return *form;
    }
    // Supplier, number, series and nature of a header that passes its checks.
    void cabecalho(TfrmCompras_V2_Lancar& f, int fornecedor, const QString& numero, const QString& serie, int natureza)
    {
        f.edtFornec->setCurrentIndex(f.edtFornec->findData(fornecedor));
        f.edtFornecExit();
        f.edtNota->setText(numero);
        f.edtSerie->setText(serie);
        f.edtNat->setCurrentIndex(f.edtNat->findData(natureza));
    }
    static QList<int> naturezas(const TfrmCompras_V2_Lancar& f)
    {
        QList<int> r;
        for (int i = 0; i < f.edtNat->count(); ++i) r << f.edtNat->itemData(i).toInt();
        return r;
    }
    ItemCompra item(int cod, const char* nome, const char* cst, vk::Decimal sub, vk::Decimal pIcms, vk::Decimal vlrIcms)
    {
        ItemCompra i;
        i.nroItem = 1;
        i.codMer = cod;
        i.nomeMerca = QLatin1String(nome);
        i.cstItem = QLatin1String(cst);
        i.qtdMer = 1;
        i.vlrUni = sub;
        i.subTot = sub;
        i.pIcms = pIcms;
        i.vlrIcms = vlrIcms;
        i.cfop = QStringLiteral("1.102");
        i.cfopCod = 10;
        i.tipoPc = QStringLiteral("98 = ( outras operacoes de entrada )");
        return i;
    }
    std::unique_ptr<TfrmCompras_V2_Lancar> form;
};

TEST_F(CompraForm, NaturesFollowTheSuppliersState)
{
    auto& f = abre();
    EXPECT_TRUE(f.Page->isEnabled());
    // The installation's defaults: no order entry, no PIS/COFINS columns, nothing ticked.
    EXPECT_FALSE(f.chkPedido->isVisible());
    EXPECT_FALSE(f.nota().cab.pedido);
    EXPECT_TRUE(f.dbgItensCompra->isColumnHidden(15));
    EXPECT_FALSE(f.CreditaPisCofins);
    EXPECT_FALSE(f.chkAtualizaCusto_Venda->isChecked() || f.chkFornec->isChecked() || f.chkAjustaNCM->isChecked());
    EXPECT_EQ(f.edtDtEmis->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Another state (SC): CFOP 2 and 3. The company's (RS): 1 and 3. Never inactive nor "999".
    f.edtFornec->setCurrentIndex(f.edtFornec->findData(2));
    f.edtFornecExit();
    EXPECT_EQ(naturezas(f), (QList<int>{11, 12}));
    f.edtFornec->setCurrentIndex(f.edtFornec->findData(1));
    f.edtFornecExit();
    EXPECT_EQ(naturezas(f), (QList<int>{10, 16, 12}));
    f.edtNat->setCurrentIndex(f.edtNat->findData(16));
    EXPECT_EQ(f.lblCfop->text(), QStringLiteral("CFOP: 1.403"));
    EXPECT_EQ(f.lblCnpjFornecedor->text(), QStringLiteral("CNPJ: 11.222.333/0001-81"));
    // A nature that forbids cost updates unticks them when left.
    f.chkAtualizaCusto_Venda->setChecked(true);
    f.edtNat->setCurrentIndex(f.edtNat->findData(12));
    f.edtNatExit();
    EXPECT_FALSE(f.chkAtualizaCusto_Venda->isChecked());
}

// The nature picked in the box's list is the one the box keeps: the list closing gives the box
// its focus back, which must not read the natures again under the chosen row.
TEST_F(CompraForm, TheNaturePickedInTheListStays)
{
    auto& f = abre();
    f.edtFornec->setCurrentIndex(f.edtFornec->findData(1));
    f.edtFornecExit();
    ASSERT_EQ(naturezas(f), (QList<int>{10, 16, 12}));
    QApplication::setActiveWindow(&f);
    f.edtNat->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    f.edtNat->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* lista = f.edtNat->view();
    ASSERT_TRUE(lista->isVisible());
    lista->setCurrentIndex(lista->model()->index(f.edtNat->findData(16), 0));
    QTest::keyClick(lista, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.edtNat->currentData().toInt(), 16);
    EXPECT_EQ(f.lblCfop->text(), QStringLiteral("CFOP: 1.403"));
}

// A nature registered while the note is typed (from the search's quick menu) is taken when it
// is picked in the natures search; one of the other side of the border is told, not left blank.
TEST_F(CompraForm, ANatureRegisteredWhileTypingIsTakenFromTheSearch)
{
    vk::schema::AtualizacaoDados().semeiaPadroes();
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& f = abre();
    f.edtFornec->setCurrentIndex(f.edtFornec->findData(1));
    f.edtFornecExit();
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, ATUALIZAR_COMPRA) VALUES (40, 'COMPRA NOVA', '1.102', 'T', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const auto escolhe = [&](int codigo, const QString& aviso) {
        dialogs.inspect([codigo](QDialog& d) {
            auto* grade = d.findChild<vk::ui::DataGrid*>(QStringLiteral("grid"));
            ASSERT_NE(grade, nullptr);
            const int linha = grade->dataSetModel().findPrefix(QStringLiteral("Codigo"), QString::number(codigo));
            ASSERT_GE(linha, 0) << codigo;
            grade->setCurrentRecordRow(linha);
        }).click(QStringLiteral("btnOk"));
        if (!aviso.isEmpty()) dialogs.expect(aviso).click(QStringLiteral("OK"));
        f.btnNaturezaClick();
    };
    escolhe(40, QString());
    EXPECT_EQ(f.edtNat->currentText(), QStringLiteral("COMPRA NOVA"));
    EXPECT_EQ(f.lblCfop->text(), QStringLiteral("CFOP: 1.102"));
    escolhe(11, QStringLiteral("CFOP 2.102"));
    EXPECT_EQ(f.edtNat->currentText(), QStringLiteral("COMPRA NOVA"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(CompraForm, TheHeaderChecksComeBeforeTheItems)
{
    sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, INTEGRADOR) VALUES (1, 700, '1', 5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& f = abre();
    cabecalho(f, 1, QStringLiteral("700"), QStringLiteral("1"), 10);
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Número e série da nota fiscal já foi gravada para este fornecedor"))
        .click(QStringLiteral("Fechar"));
    f.btnIncluirItemClick(); // refused: no item dialog
    // The items tab is not reached either.
    dialogs.expect(QString::fromUtf8("Número e série da nota fiscal já foi gravada")).click(QStringLiteral("Fechar"));
    f.Page->setCurrentWidget(f.tabItens);
    EXPECT_EQ(f.Page->currentWidget(), f.tabCabecalho);
    EXPECT_EQ(dialogs.pending(), 0);

    // In alteration the same number and series pass: the item dialog opens.
    auto& alt = abre(true);
    cabecalho(alt, 1, QStringLiteral("700"), QStringLiteral("1"), 10);
    EXPECT_FALSE(alt.edtFornec->isEnabled());
    EXPECT_TRUE(alt.edtNota->isReadOnly() && alt.edtSerie->isReadOnly());
    dialogs.expect(QString::fromUtf8("Digitar ítem da nota de compra")).reject();
    alt.btnIncluirItemClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(CompraForm, Series890TheElectronicKeyAndTheSituation)
{
    auto& f = abre();
    cabecalho(f, 1, QStringLiteral("15"), QStringLiteral("890"), 10);
    // Leaving the series with Tab runs the checks: the header passes and the situation is 8.
    f.edtSerie->setFocus();
    QTest::keyClick(f.edtSerie, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.edtSit->currentText(), QStringLiteral("8 - Doc. fiscal emitido c/ base em Regime Especial"));
    // A key of 41 digits marks the note electronic, though the key check refuses it.
    f.edtChaveNfe->setText(QString(41, QLatin1Char('3')));
    f.edtChaveNfeExit();
    EXPECT_TRUE(f.nota().cab.nfe);
    EXPECT_EQ(f.nota().cab.chaveNfe.size(), 41);
    dialogs.expect(QStringLiteral("Campos rejeitados:")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.TestaSerie_dados_inicias());
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(CompraForm, CorrectingAnItemClearsItsBenefitCodeAndTheTotalsShowOnTheClosingTab)
{
    auto& f = abre();
    cabecalho(f, 1, QStringLiteral("16"), QStringLiteral("1"), 10);
    NotaCompra n = f.nota();
    ItemCompra i = item(501, "ARROZ TIPO 1 5KG", "020", 100.00_dec, 18_dec, 12.60_dec);
    i.cBenef = QStringLiteral("RS850001");
    n.itens = {i};
    f.carregaNota(n);
    EXPECT_EQ(f.tblItensNota.RecordCount(), 1);
    // The entry date follows the issue date while it holds what was proposed, never a typed one.
    f.edtDtEmis->setText(QStringLiteral("01/12/2026"));
    f.edtDtaEntrEnter();
    EXPECT_EQ(f.edtDtaEntr->text(), QStringLiteral("01/12/2026"));
    f.edtDtaEntr->setText(QStringLiteral("03/12/2026"));
    f.edtDtEmis->setText(QStringLiteral("02/12/2026"));
    f.edtDtaEntrEnter();
    EXPECT_EQ(f.edtDtaEntr->text(), QStringLiteral("03/12/2026"));
    dialogs.expect(QString::fromUtf8("Digitar ítem da nota de compra")).accept();
    f.btnEditarItemClick();
    ASSERT_EQ(f.nota().itens.size(), 1);
    EXPECT_TRUE(f.nota().itens[0].cBenef.isEmpty());
    EXPECT_EQ(f.nota().itens[0].subTot, 100.00_dec);
    EXPECT_EQ(f.nota().itens[0].cfop, QStringLiteral("1.102")); // the nature's, without SPED
    // The closing tab runs the totals: the products typed as 0 differ from the items' sum.
    dialogs.expect(QStringLiteral("A soma dos itens não fechou com o valor dos produtos")).click(QStringLiteral("Fechar"));
    f.Page->setCurrentWidget(f.tabFechamento);
    EXPECT_EQ(f.Page->currentWidget(), f.tabFechamento);
    EXPECT_EQ(f.edtValorProdutos->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f.edtBaseIcms->text(), QStringLiteral("70,00"));
    EXPECT_EQ(f.edtValorIcms->text(), QStringLiteral("12,60"));
    EXPECT_TRUE(f.btnSalvar->isEnabled()); // the form comes with the purchases' own store
    // Entering the note total works it out: 100,00 + 10,00 of freight.
    f.edtFrete->setText(QStringLiteral("10"));
    f.edtVlrTotalNota->setText(QStringLiteral("110,00"));
    f.edtValorTotalNotaEnter();
    EXPECT_EQ(f.edtValorTotalNota->text(), QStringLiteral("110,00"));
    dialogs.expect(QStringLiteral("A soma dos valores não fechou com o valor total da nota")).click(QStringLiteral("Fechar"));
    f.edtVlrTotalNota->setText(QStringLiteral("99,00"));
    f.edtValorTotalNotaEnter();
    EXPECT_EQ(f.nota().cab.vlrTot, 110.00_dec);
    // A store handed in enables Salvar after the totals and gets the note.
    NotaCompra gravada;
    f.gravacao = [&gravada](NotaCompra& nota) {
        gravada = nota;
        return true;
    };
    f.Page->setCurrentWidget(f.tabItens);
    f.Page->setCurrentWidget(f.tabFechamento);
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    // Leaving the last closing box by the keyboard stores the note (the carrier panel hidden).
    f.activateWindow();
    f.chkFornec->setFocus();
    QTest::keyClick(f.chkFornec, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(gravada.cab.vlrTot, 110.00_dec);
    EXPECT_EQ(gravada.itens.value(0).bcIcms, 70.00_dec);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(CompraForm, TheTotalsRefuseAnItemAndCancelAsks)
{
    auto& f = abre();
    cabecalho(f, 1, QStringLiteral("17"), QStringLiteral("1"), 10);
    NotaCompra n = f.nota();
    ItemCompra i = item(501, "ARROZ TIPO 1 5KG", "000", 50.00_dec, 18_dec, 9.00_dec);
    i.cfop = QStringLiteral("2.102"); // from outside the state, for a supplier of the company's
    n.itens = {i};
    f.carregaNota(n);
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Produto ARROZ TIPO 1 5KG com CFOP inválido: 2.102 para compras dentro do estado"))
        .click(QStringLiteral("Fechar"));
    f.Page->setCurrentWidget(f.tabFechamento);
    EXPECT_EQ(f.Page->currentWidget(), f.tabItens);
    // Eliminating the item asks first.
    dialogs.expect(QStringLiteral("Eliminar item ARROZ TIPO 1 5KG ?")).click(QStringLiteral("Cancela"));
    f.btnEliminarItemClick();
    EXPECT_EQ(f.nota().itens.size(), 1);
    dialogs.expect(QStringLiteral("Eliminar item ARROZ TIPO 1 5KG ?")).click(QStringLiteral("Confirma"));
    f.btnEliminarItemClick();
    EXPECT_TRUE(f.nota().itens.isEmpty());
    dialogs.expect(QString::fromUtf8("Nenhum item foi lançado")).click(QStringLiteral("Fechar"));
    f.Page->setCurrentWidget(f.tabFechamento);
    EXPECT_EQ(f.Page->currentWidget(), f.tabItens);
    dialogs.expect(QString::fromUtf8("Cancelar lançamento da nota ?")).click(QStringLiteral("Confirma"));
    f.btnCancelarClick();
    EXPECT_EQ(f.result(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(CompraForm, SettingsTheKeyboardAndTheGridLayout)
{
    ajuste(QStringLiteral("COMPRA_CHK_AT_CUSTO"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("COMPRA_CHK_AT_FORN"), QStringLiteral("NAO"));
    ajuste(QStringLiteral("COMPRA_CHK_AT_NCM"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("Chkpedido_FRMCOMPRA"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("chkestoquefiscal"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("s_p_c_Habilitado"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("s_p_c_Tipo_de_Saida"), QStringLiteral("02 - Nao cumulativo"));
    auto& f = abre();
    EXPECT_TRUE(f.chkAtualizaCusto_Venda->isChecked());
    EXPECT_FALSE(f.chkFornec->isChecked());
    EXPECT_TRUE(f.chkAjustaNCM->isChecked());
    EXPECT_TRUE(f.chkPedido->isVisible());
    EXPECT_TRUE(f.nota().cab.pedido);
    EXPECT_TRUE(f.CreditaPisCofins);
    EXPECT_FALSE(f.dbgItensCompra->isColumnHidden(15)); // PIS/COFINS
    EXPECT_TRUE(f.pnlTransportador->isVisibleTo(f.tabFechamento)); // with SPED, lots and carrier show
    // The three tabs in their order.
    EXPECT_EQ(f.Page->tabText(0), QString::fromUtf8("Cabeçalho da nota"));
    EXPECT_EQ(f.Page->tabText(1), QStringLiteral("Itens da nota"));
    EXPECT_EQ(f.Page->tabText(2), QStringLiteral("Fechamento da nota"));
    // Enter moves on as Tab does.
    cabecalho(f, 1, QStringLiteral("20"), QStringLiteral("1"), 10);
    f.activateWindow();
    f.edtNota->setFocus();
    QTest::keyClick(f.edtNota, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.edtSerie);
    // The nature sits above the number: from the series the dates follow.
    QTest::keyClick(f.edtSerie, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.edtDtEmis);
    // The item dialog opens over the form, with its PIS/COFINS panel (credits apply).
    dialogs.inspect([&f](QDialog& d) {
        EXPECT_EQ(d.geometry(), f.geometry());
        auto* pis = d.findChild<QWidget*>(QStringLiteral("PanPis"));
        ASSERT_NE(pis, nullptr);
        EXPECT_TRUE(pis->isVisible());
    }).reject();
    f.btnIncluirItemClick();
    // Closing keeps the item grid's layout under the form's key.
    f.SpeedButton4Click();
    EXPECT_EQ(f.result(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM = 'frmcompraslancar_dbgitenscompra'")).toInt(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

// Every header and carrier box, with what it must do with bad input.
TEST_F(CompraForm, BadInputInTheHeaderAndCarrierBoxes)
{
    auto& f = abre();
    struct Caso {
        const char* caixa;
        const char* digitado;
        const char* fica;
    };
    const Caso casos[] = {
        {"edtNota", "abc", ""},          {"edtNota", "-5", "-5"},           {"edtNota", "12345678901", "123456789"},
        {"edtNota", "5-", "5"},           {"edtFrete", "-2,5", "-2,5"},
        {"edtSerie", "1234567", "12345"}, {"edtConf", "x9", "9"},           {"edtVlrProdutos", "R$ 1.234,56", "1.234,56"},
        {"edtVlrTotalNota", "-1", "-1"},  {"edtFrete", "abc", ""},           {"edtUF", "RSX", "RS"},
        {"edtCnpjtra", "11a222", "11222"}, {"edtValorSubst", "3,0,0", "3,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caixa) + " <- " + c.digitado);
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.caixa));
        ASSERT_NE(e, nullptr);
        e->setText(QString());
        QTest::keyClicks(e, QLatin1String(c.digitado));
        EXPECT_EQ(e->text(), QLatin1String(c.fica));
    }
    // A minus kept or a text that is no number is refused by name, never dropped nor taken as 0.
    struct Recusa {
        const char* caixa;
        const char* digitado;
        const char* mensagem;
    };
    const Recusa recusas[] = {
        {"edtNota", "-20", "O campo \"Número da nota\" não aceita valor negativo: \"-20\"."},
        {"edtConf", "-1", "O campo \"Log de conferência\" não aceita valor negativo: \"-1\"."},
        {"edtVlrProdutos", "-10", "O campo \"Valor dos produtos\" não aceita valor negativo: \"-10\"."},
        {"edtVlrTotalNota", "-5,00", "O campo \"Valor total da nota\" não aceita valor negativo: \"-5,00\"."},
        {"edtVlrTotalNota", "-", "O campo \"Valor total da nota\" deve ser um número: \"-\" não é um número."},
        {"edtFrete", "-0,01", "O campo \"Valor do frete\" não aceita valor negativo: \"-0,01\"."},
        {"edtDesconto", "-3", "O campo \"Desconto\" não aceita valor negativo: \"-3\"."},
        {"edtDifIcms", "-4", "O campo \"% ICMS final\" não aceita valor negativo: \"-4\"."},
    };
    for (const Recusa& c : recusas) {
        SCOPED_TRACE(std::string(c.caixa) + " <- " + c.digitado);
        for (const Recusa& o : recusas) f.findChild<QLineEdit*>(QLatin1String(o.caixa))->clear();
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.caixa));
        QTest::keyClicks(e, QString::fromUtf8(c.digitado));
        ASSERT_EQ(e->text(), QString::fromUtf8(c.digitado));
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.TestaSerie_dados_inicias());
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.digitado)); // kept to be mended
        e->clear();
    }
    for (const char* c : {"edtNota", "edtConf", "edtVlrProdutos", "edtVlrTotalNota", "edtFrete", "edtDesconto", "edtDifIcms"})
        f.findChild<QLineEdit*>(QLatin1String(c))->clear();
    // The masked boxes: letters enter the key only where the issuer's CNPJ stands (characters
    // 7 to 18, an alphanumeric CNPJ), never before it nor in the dates.
    f.edtChaveNfe->clear();
    QTest::keyClicks(f.edtChaveNfe, QStringLiteral("ABCD12"));
    EXPECT_EQ(f.nota().cab.chaveNfe, QStringLiteral("ABCD12"));
    EXPECT_EQ(f.edtChaveNfe->displayText().indexOf(QLatin1Char('A')), 7); // after "____.__"
    // What the checks make of them: impossible dates are no dates, quotes in the series are
    // a value like any other, an unknown supplier is no supplier.
    cabecalho(f, 1, QStringLiteral("18"), QStringLiteral("'; DR"), 10);
    f.edtChaveNfe->clear();
    f.edtDtEmis->setText(QStringLiteral("31/02/2026"));
    f.edtDtaEntr->setText(QStringLiteral("99/99/9999"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Data de emissão inválida: 31/02/2026"))
        .expect(QString::fromUtf8("Data de entrada inválida: 99/99/9999"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.TestaSerie_dados_inicias());
    // What was typed stays to be mended: the dates and the note's number.
    f.edtDtEmisEnter();
    EXPECT_EQ(f.edtDtEmis->text(), QStringLiteral("31/02/2026"));
    EXPECT_EQ(f.edtNota->text(), QStringLiteral("18"));
    f.edtDtEmis->setText(QString());
    f.edtDtaEntr->setText(QString());
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Data de emissão não informada"))
        .expect(QString::fromUtf8("Data de entrada não informada"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.TestaSerie_dados_inicias());
    f.edtDtEmis->setText(QStringLiteral("10/12/2026"));
    f.edtDtaEntr->setText(QStringLiteral("09/12/2026"));
    dialogs.expect(QString::fromUtf8("Data de entrada não pode ser menor que data de emissão")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.TestaSerie_dados_inicias());
    f.edtDtaEntr->setText(QStringLiteral("10/12/2026"));
    EXPECT_TRUE(f.TestaSerie_dados_inicias());
    EXPECT_EQ(f.nota().cab.serie, QStringLiteral("'; DR"));
    // A carrier CNPJ with wrong check digits is told and keeps the focus there.
    f.edtCnpjtra->setText(QStringLiteral("11.111.111/0001-11"));
    dialogs.expect(QString::fromUtf8("CNPJ Inválido")).click(QStringLiteral("OK"));
    EXPECT_FALSE(f.edtCnpjtraExit());
    f.edtCnpjtra->setText(QStringLiteral("11.444.777/0001-61"));
    EXPECT_TRUE(f.edtCnpjtraExit());
    EXPECT_EQ(dialogs.pending(), 0);
}

// Every box of the purchase's header and of its item dialog with the table of bad input: none
// stays, none is cut without a word naming the box, no engine text.
TEST_F(CompraForm, BadInputInEveryBoxIsRefusedAndSaid)
{
    auto& f = abre();
    {
        const vk::test::ResultadoCaixas r = vk::test::colaEmTodas(f);
        EXPECT_GE(r.caixas, 3);
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    }
    TFrmCompras_V2_Lancar_Item item(contexto());
    item.CodFornecedor = 1;
    vk::compras::ItemCompra novo;
    novo.cfop = QStringLiteral("1.102");
    novo.cfopCod = 10;
    item.LoadDadosDoItem(true, novo);
    item.show();
    const vk::test::ResultadoCaixas r = vk::test::colaEmTodas(item);
    EXPECT_GE(r.caixas, 10);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
}

// The closing tab's parcels: generated from the invoice amount, refused by the check before the
// store, and the note stored through Salvar with its payables.
TEST_F(CompraForm, ParcelsOnTheClosingTabAndTheStoreThroughSalvar)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 0 WHERE COD_RED = 502"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& f = abre();
    f.ligaGravacao();
    cabecalho(f, 1, QStringLiteral("55"), QStringLiteral("1"), 10);
    f.edtDtEmis->setText(QStringLiteral("10/01/2026"));
    f.edtDtaEntr->setText(QStringLiteral("12/01/2026"));
    f.edtVlrProdutos->setText(QStringLiteral("100,00"));
    f.edtVlrTotalNota->setText(QStringLiteral("100,00"));
    NotaCompra n = f.nota();
    n.itens = {item(502, "FEIJAO PRETO 1KG", "000", 100.00_dec, 0_dec, 0_dec)};
    f.carregaNota(n);
    f.Page->setCurrentWidget(f.tabFechamento);
    ASSERT_EQ(f.Page->currentWidget(), f.tabFechamento);
    EXPECT_FALSE(f.pnlParcelas->isVisible());
    f.chkParcelas->setChecked(true);
    EXPECT_TRUE(f.pnlParcelas->isVisible());
    EXPECT_EQ(f.edtVlrFatura->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f.edtEmis->text(), QStringLiteral("10/01/2026"));
    dialogs.expect(QString::fromUtf8("Número de parcelas não informado.")).click(QStringLiteral("Fechar"));
    f.btnGerarParcelaClick();
    f.edtPar->setText(QStringLiteral("3"));
    f.edtPer->setText(QStringLiteral("30"));
    f.btnGerarParcelaClick();
    f.btnGerarParcelaClick(); // again: replaces them
    ASSERT_EQ(f.parcelas().size(), 3);
    EXPECT_EQ(f.parcelas()[2].vlrPar, 33.34_dec);
    EXPECT_EQ(f.parcelas()[0].datVen, QDate(2026, 2, 9));
    f.edtDiasAlt->setText(QStringLiteral("-1"));
    f.btnAlteraVenClick();
    EXPECT_EQ(f.parcelas()[0].datVen, QDate(2026, 2, 8));
    // A period of 0 is refused before anything is asked or stored.
    f.edtPer->setText(QStringLiteral("0"));
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8("Período de dias não informado.")).click(QStringLiteral("Fechar"));
    f.btnSalvarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 0);
    f.edtPer->setText(QStringLiteral("30"));
    f.Page->setCurrentWidget(f.tabItens);
    f.Page->setCurrentWidget(f.tabFechamento);
    ASSERT_TRUE(f.btnSalvar->isEnabled());
    // Refused at the question: nothing is stored and the form stays.
    dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Cancela"));
    f.btnSalvarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 0);
    dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PAR, VLR_PAR, TRIM(NRO_TIT) FROM CONTASAPAGAR ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("1|33.33|55 1"), QStringLiteral("2|33.33|55 1"), QStringLiteral("3|33.34|55 1")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 502")).value<vk::Decimal>(), 1_dec);
    // Without stock per company the company and its CNPJ stay hidden.
    EXPECT_TRUE(f.lblCnpjEmpresa->isHidden());
    // Without the general cash book the chart panel stays hidden and its initial text is stored.
    EXPECT_TRUE(f.pnlCaixaGeral->isHidden());
    EXPECT_EQ(valor(QStringLiteral("SELECT DISTINCT TRIM(PLANO_CONTA) FROM CONTASAPAGAR")).toString(), QStringLiteral("00.000.000"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// Every parcel box, with what it must do with bad input.
TEST_F(CompraForm, BadInputInTheParcelBoxes)
{
    auto& f = abre();
    f.chkParcelas->setChecked(true);
    struct Caso {
        const char* caixa;
        const char* digitado;
        const char* fica;
    };
    const Caso casos[] = {
        {"edtPar", "abc", ""},       {"edtPar", "-3", "-3"},         {"edtPar", "12345", "123"},
        {"edtPer", "3o", "3"},       {"edtPer", "123456", "1234"},  {"edtDiasAlt", "-5", "-5"},
        {"edtDiasAlt", "5-", "5"},   {"edtVlrFatura", "abc", ""},   {"edtVlrFatura", "R$ 1.234,56", "1.234,56"},
        {"edtVlrFatura", "-1", "-1"},    {"edtPer", "-30", "-30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caixa) + " <- " + c.digitado);
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.caixa));
        ASSERT_NE(e, nullptr);
        e->setText(QString());
        QTest::keyClicks(e, QLatin1String(c.digitado));
        EXPECT_EQ(e->text(), QLatin1String(c.fica));
    }
    // The date box takes digits only; an impossible date is no date, so the header's is used.
    f.edtEmis->clear();
    f.edtEmis->setCursorPosition(0);
    QTest::keyClicks(f.edtEmis, QStringLiteral("ab31022026"));
    EXPECT_EQ(f.edtEmis->text(), QStringLiteral("31/02/2026"));
    // A minus kept is refused by name when the parcels are checked.
    f.LancaParcelas = 1;
    const std::pair<QLineEdit*, const char*> negativos[] = {
        {f.edtVlrFatura, "O campo \"Valor da Fatura\" não aceita valor negativo: \"-100,00\"."},
        {f.edtPar, "O campo \"Parcelas\" não aceita valor negativo: \"-2\"."},
        {f.edtPer, "O campo \"Periodicidade\" não aceita valor negativo: \"-30\"."},
    };
    for (const auto& [caixa, mensagem] : negativos) {
        SCOPED_TRACE(caixa->objectName().toStdString());
        f.edtVlrFatura->setText(QStringLiteral("100,00"));
        f.edtPar->setText(QStringLiteral("2"));
        f.edtPer->setText(QStringLiteral("30"));
        caixa->clear();
        QTest::keyClicks(caixa, caixa == f.edtVlrFatura ? QStringLiteral("-100,00") : caixa == f.edtPar ? QStringLiteral("-2") : QStringLiteral("-30"));
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(mensagem)).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.TestaParcelas());
        EXPECT_EQ(dialogs.pending(), 0);
    }
    f.edtPer->clear();
    // An invoice of 0 generates nothing.
    f.edtVlrFatura->clear();
    f.edtPar->setText(QStringLiteral("2"));
    dialogs.expect(QString::fromUtf8("Valor da Fatura não informado.")).click(QStringLiteral("Fechar"));
    f.btnGerarParcelaClick();
    EXPECT_TRUE(f.parcelas().isEmpty());
    EXPECT_EQ(dialogs.pending(), 0);
}

// The lot and serial panels over the item list: lots of 4 and 6 for 1 x 10 accepted, 4 and 5
// refused, no lot clearing the flag; a serial stored for the product refused, for another taken.
TEST_F(CompraForm, TheLotAndSerialPanelsOfAnItem)
{
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, SERIALNUMBER, COD_MER, COD_FOR, NRO_NOT, INTEGRADORC) VALUES (1, 'SN-9', 501, 2, 1, 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& f = abre();
    f.ControlaLotes = f.ControlaSerial = true;
    cabecalho(f, 1, QStringLiteral("77"), QStringLiteral("1"), 10);
    NotaCompra n = f.nota();
    ItemCompra i = item(501, "ARROZ TIPO 1 5KG", "000", 100.00_dec, 0_dec, 0_dec);
    i.multi = 10;
    i.qtdTotal = 10;
    ItemCompra j = item(502, "FEIJAO PRETO 1KG", "000", 10.00_dec, 0_dec, 0_dec);
    j.nroItem = 2;
    n.itens = {i, j};
    f.carregaNota(n);
    f.Page->setCurrentWidget(f.tabItens);
    f.dbgItensCompra->setCurrentRecordRow(0);
    f.abreLotes();
    EXPECT_TRUE(f.PanLote->isVisible());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.btnCancelar->isEnabled());
    auto lote = [&f](const char* nro, const char* qtd, const char* fab, const char* val) {
        f.edtLote->setText(QLatin1String(nro));
        f.edtQtdLot->setText(QLatin1String(qtd));
        f.edtFabric->setText(QLatin1String(fab));
        f.edtVal->setText(QLatin1String(val));
        f.btnIncluirLoteClick();
    };
    dialogs.expect(QStringLiteral("Preencha todos os campos")).click(QStringLiteral("Fechar"));
    lote("A1", "4", "01/01/2026", "");
    lote("A1", "4", "01/01/2026", "01/01/2027");
    lote("A2", "5", "01/01/2026", "01/01/2027");
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8("A soma dos lotes é diferente da quantidade do item.")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnconfirmaLotesClick());
    dialogs.expect(QStringLiteral("Eliminar lote A2 ?")).click(QStringLiteral("Confirma"));
    f.gridLote->setCurrentRecordRow(1);
    f.btnEliminarLoteClick();
    lote("A3", "6", "01/01/2026", "01/01/2026");
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8("Data de validade menor que data de fabricação.")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnconfirmaLotesClick());
    dialogs.expect(QStringLiteral("Eliminar lote A3 ?")).click(QStringLiteral("Confirma"));
    f.gridLote->setCurrentRecordRow(1);
    f.btnEliminarLoteClick();
    lote("A3", "6", "01/01/2026", "01/06/2027");
    EXPECT_TRUE(f.btnconfirmaLotesClick());
    EXPECT_FALSE(f.PanLote->isVisible());
    EXPECT_TRUE(f.nota().itens[0].temLote);
    EXPECT_EQ(f.nota().lotes.size(), 2);
    // The second item: opened and closed with no lot, its flag is cleared.
    f.dbgItensCompra->setCurrentRecordRow(1);
    f.abreLotes();
    EXPECT_TRUE(f.btnconfirmaLotesClick());
    EXPECT_FALSE(f.nota().itens[1].temLote);

    // Serial numbers of the first item.
    f.dbgItensCompra->setCurrentRecordRow(0);
    f.abreSeriais();
    EXPECT_TRUE(f.pnlSerial->isVisible());
    dialogs.expect(QString::fromUtf8("Número serial já cadastrado para este produto")).click(QStringLiteral("Fechar"));
    QTest::keyClicks(f.edtserialNumber, QStringLiteral("SN-9"));
    QTest::keyClick(f.edtserialNumber, Qt::Key_Return);
    QTest::keyClicks(f.edtserialNumber, QStringLiteral("SN-10"));
    QTest::keyClick(f.edtserialNumber, Qt::Key_Return);
    dialogs.expect(QString::fromUtf8("Número serial já cadastrado para este produto")).click(QStringLiteral("Fechar"));
    QTest::keyClicks(f.edtserialNumber, QStringLiteral("SN-10"));
    QTest::keyClick(f.edtserialNumber, Qt::Key_Return);
    f.btnConfirmaSerialClick();
    EXPECT_TRUE(f.nota().itens[0].temSerial);
    ASSERT_EQ(f.nota().seriais.size(), 1);
    EXPECT_EQ(f.nota().seriais[0].serial, QStringLiteral("SN-10"));
    // The stored serial of product 501 is taken for product 502; a panel closed empty clears the flag.
    f.dbgItensCompra->setCurrentRecordRow(1);
    f.abreSeriais();
    QTest::keyClicks(f.edtserialNumber, QStringLiteral("SN-9"));
    QTest::keyClick(f.edtserialNumber, Qt::Key_Return);
    dialogs.expect(QStringLiteral("Eliminar serial SN-9 ?")).click(QStringLiteral("Confirma"));
    f.gridserial->setCurrentRecordRow(0);
    f.btnEliminaSerialClick();
    f.btnConfirmaSerialClick();
    EXPECT_FALSE(f.nota().itens[1].temSerial);
    EXPECT_EQ(f.nota().seriais.size(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The lot and serial boxes with bad input.
TEST_F(CompraForm, BadInputInTheLotAndSerialBoxes)
{
    auto& f = abre();
    f.ControlaLotes = true;
    cabecalho(f, 1, QStringLiteral("78"), QStringLiteral("1"), 10);
    NotaCompra n = f.nota();
    n.itens = {item(501, "ARROZ TIPO 1 5KG", "000", 10.00_dec, 0_dec, 0_dec)};
    f.carregaNota(n);
    f.Page->setCurrentWidget(f.tabItens);
    f.dbgItensCompra->setCurrentRecordRow(0);
    f.abreLotes();
    struct Caso {
        const char* caixa;
        const char* digitado;
        const char* fica;
    };
    const Caso casos[] = {
        {"edtLote", "123456789012345678901234", "12345678901234567890"},
        {"edtQtdLot", "abc", ""},
        {"edtQtdLot", "-2", "2"},
        {"edtQtdLot", "1,5x", "1,5"},
        {"edtFabric", "ab01022026", "01/02/2026"},
        {"edtVal", "99/99/9999", "99/99/9999"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caixa) + " <- " + c.digitado);
        auto* e = f.findChild<QLineEdit*>(QLatin1String(c.caixa));
        ASSERT_NE(e, nullptr);
        e->clear();
        e->setCursorPosition(0);
        QTest::keyClicks(e, QLatin1String(c.digitado));
        EXPECT_EQ(e->text(), QLatin1String(c.fica));
    }
    // An impossible validity is no date: the lot is refused.
    f.edtLote->setText(QStringLiteral("L1"));
    f.edtQtdLot->setText(QStringLiteral("1"));
    dialogs.expect(QStringLiteral("Preencha todos os campos")).click(QStringLiteral("Fechar"));
    f.btnIncluirLoteClick();
    EXPECT_TRUE(f.nota().lotes.isEmpty());
    EXPECT_TRUE(f.btnconfirmaLotesClick());
    f.ControlaSerial = true;
    f.abreSeriais();
    f.edtserialNumber->clear();
    QTest::keyClicks(f.edtserialNumber, QString(40, QLatin1Char('9')));
    EXPECT_EQ(f.edtserialNumber->text().size(), 30);
    f.edtserialNumber->setText(QStringLiteral("   "));
    f.edtserialNumberExit();
    EXPECT_TRUE(f.nota().seriais.isEmpty());
    f.edtserialNumber->setText(QStringLiteral("'; DROP"));
    f.edtserialNumberExit();
    ASSERT_EQ(f.nota().seriais.size(), 1);
    EXPECT_EQ(f.nota().seriais[0].serial, QStringLiteral("'; DROP"));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

// The payables' chart account with the general cash book: proposed by the totals from the
// supplier's own account, else the supplier-payment setting, changed through the chart search,
// and carried onto the stored parcels.
TEST_F(CompraForm, TheChartAccountOfTheParcelsIsProposedChosenAndStored)
{
    ajuste(QStringLiteral("chk4CaixaGeral"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("pc_Pag_For"), QStringLiteral("02.001.001"));
    ajuste(QStringLiteral("EDTNRONIVEISCAIXA"), QStringLiteral("3"));
    caixaVKQ->dtmConectBanco(true);
    {
        vk::db::Query q(caixaVKQ->dtbCaixaVKQ, &caixaVKQ->ibtCaixaVKQ);
        for (const char* c : {"(2, 'DESPESAS', 'D', 1, 2, 0, 0)", "(6, 'COMPRAS', 'D', 2, 2, 1, 0)", "(7, 'FORNECEDORES', 'D', 3, 2, 1, 1)",
                              "(8, 'MERCADORIAS', 'D', 3, 2, 1, 2)", "(9, 'FRETES', 'D', 3, 2, 1, 3)"}) {
            q.setSql(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, "
                                    "COD_N6) VALUES ") +
                     QLatin1String(c).chopped(1) + QStringLiteral(", 0, 0, 0)"));
            q.ExecSQL();
        }
    }
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    auto& f = abre();
    f.ligaGravacao();
    EXPECT_FALSE(f.pnlCaixaGeral->isHidden());
    EXPECT_TRUE(f.edtPlanoContas->isReadOnly());
    EXPECT_EQ(f.edtPlanoContas->text(), QStringLiteral("00.000.000"));
    cabecalho(f, 1, QStringLiteral("56"), QStringLiteral("1"), 10);
    f.edtDtEmis->setText(QStringLiteral("10/01/2026"));
    f.edtDtaEntr->setText(QStringLiteral("12/01/2026"));
    f.edtVlrProdutos->setText(QStringLiteral("100,00"));
    f.edtVlrTotalNota->setText(QStringLiteral("100,00"));
    NotaCompra n = f.nota();
    n.itens = {item(502, "FEIJAO PRETO 1KG", "000", 100.00_dec, 0_dec, 0_dec)};
    f.carregaNota(n);
    // The supplier's own account when it is a valid one, else the setting.
    struct Caso {
        const char* codCtb;
        const char* plano;
        const char* nome;
    } casos[] = {{"", "02.001.001", "FORNECEDORES"},
                 {"00.000.000", "02.001.001", "FORNECEDORES"},
                 {"02.001.002", "02.001.002", "MERCADORIAS"}};
    for (const Caso& c : casos) {
        sql(QStringLiteral("UPDATE FORNECEDORES SET COD_CTB = '%1' WHERE CODIGO = 1").arg(QLatin1String(c.codCtb)));
        ASSERT_TRUE(aplicativo->dtmCommit());
        f.Page->setCurrentWidget(f.tabItens);
        f.Page->setCurrentWidget(f.tabFechamento);
        ASSERT_EQ(f.Page->currentWidget(), f.tabFechamento) << c.codCtb;
        EXPECT_EQ(f.edtPlanoContas->text(), QLatin1String(c.plano)) << c.codCtb;
        EXPECT_EQ(f.lblPlano->text(), QLatin1String(c.nome)) << c.codCtb;
    }
    f.chkParcelas->setChecked(true);
    EXPECT_TRUE(f.pnlCaixaGeral->isVisible());
    // The search offers debit accounts; cancelling keeps the proposal.
    dialogs.click("btnCancelar");
    f.btnbuscaPlanoContas->click();
    EXPECT_EQ(f.edtPlanoContas->text(), QStringLiteral("02.001.002"));
    dialogs
        .inspect([](QDialog& d) {
            auto& j = static_cast<TfrmBuscaCXContasCaixa&>(d);
            ASSERT_TRUE(j.tblPcContas.Locate("cod_con", {9}));
        })
        .click("btnok");
    f.btnbuscaPlanoContas->click();
    EXPECT_EQ(f.edtPlanoContas->text(), QStringLiteral("02.001.003.000.000.000"));
    EXPECT_EQ(f.lblPlano->text(), QStringLiteral("FRETES"));
    f.edtPar->setText(QStringLiteral("2"));
    f.edtPer->setText(QStringLiteral("30"));
    f.btnGerarParcelaClick();
    dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PAR, TRIM(PLANO_CONTA) FROM CONTASAPAGAR ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("1|02.001.003.000.000.000"), QStringLiteral("2|02.001.003.000.000.000")}));
    EXPECT_EQ(dialogs.pending(), 0);
}

// With stock per company the company of the note shows beside its list with its CNPJ, which
// follows the company chosen.
TEST_F(CompraForm, TheCompanyOfTheNoteShowsItsCnpj)
{
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET CNPJ = '11.444.777/0001-61' WHERE CODIGO = 1"), {});
    vk::dados::executaSql(*gerencia, QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ) VALUES (2, 'FILIAL CENTRO', '98.765.432/0001-10')"), {});
    vk::dados::executaSql(*gerencia, QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME) VALUES (3, 'DEPOSITO')"), {});
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    auto& f = abre();
    EXPECT_TRUE(f.edtEmpresa->isVisible());
    EXPECT_TRUE(f.lblCnpjEmpresa->isVisible());
    struct Caso {
        int codigo;
        const char* texto;
    } casos[] = {{1, "CNPJ: 11.444.777/0001-61"}, {2, "CNPJ: 98.765.432/0001-10"}, {3, ""}};
    for (const Caso& c : casos) {
        f.edtEmpresa->setCurrentIndex(f.edtEmpresa->findData(c.codigo));
        EXPECT_EQ(f.lblCnpjEmpresa->text(), QLatin1String(c.texto)) << c.codigo;
    }
    // A note brought back shows its own company's CNPJ.
    NotaCompra n = f.nota();
    n.cab.codEmp = 2;
    f.carregaNota(n);
    EXPECT_EQ(f.lblCnpjEmpresa->text(), QStringLiteral("CNPJ: 98.765.432/0001-10"));
}

#include <purchases/PainelAtualizacaoPrecos.h>

#include <core/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <tests/support/FalhaCommit.h>
#include <platform/ui/ItemGrid.h>
#include <base/frmfuncvkq.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QGroupBox>
#include <QRadioButton>

namespace {

// The review after a store: the grid's cells typed through the keyboard, as a clerk does.
class RevisaoForm : public CompraForm {
protected:
    // A note of three items (the beans twice) stored with "Atualizar valores de custo e venda"
    // through Salvar, which then shows the review in place of the tabs.
    PainelAtualizacaoPrecos& gravaComRevisao()
    {
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 0, VLR_VEN = 10, VLR_VEN_2 = 11, VLR_VEN_3 = 9, LUCRO = 30, LUCRO2 = 40, "
                           "LUCRO3 = 20 WHERE COD_RED = 502"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 0, VLR_VEN = 40, VLR_VEN_2 = 42, VLR_VEN_3 = 38, LUCRO = 25, LUCRO2 = 30, "
                           "LUCRO3 = 20 WHERE COD_RED = 501"));
        EXPECT_TRUE(aplicativo->dtmCommit());
        auto& f = abre();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        cabecalho(f, 1, QStringLiteral("57"), QStringLiteral("1"), 10);
        f.edtDtEmis->setText(QStringLiteral("10/01/2026"));
        f.edtDtaEntr->setText(QStringLiteral("12/01/2026"));
        f.edtVlrProdutos->setText(QStringLiteral("44,00"));
        f.edtVlrTotalNota->setText(QStringLiteral("44,00"));
        NotaCompra n = f.nota();
        n.itens = {item(502, "FEIJAO PRETO 1KG", "000", 7.00_dec, 0_dec, 0_dec), item(501, "ARROZ TIPO 1 5KG", "000", 30.00_dec, 0_dec, 0_dec),
                   item(502, "FEIJAO PRETO 1KG", "000", 7.00_dec, 0_dec, 0_dec)};
        for (int i = 0; i < n.itens.size(); ++i) n.itens[i].nroItem = i + 1;
        f.carregaNota(n);
        f.Page->setCurrentWidget(f.tabFechamento);
        EXPECT_EQ(f.Page->currentWidget(), f.tabFechamento);
        f.chkAtualizaCusto_Venda->setChecked(true);
        f.rdp = &rdp;
        dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
        f.btnSalvarClick();
        return *f.pnlAtualizacao;
    }
    int coluna(const PainelAtualizacaoPrecos& p, const char* campo) const
    {
        const auto cols = p.gridAtualizacao->gridColumns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].fieldName.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) return c;
        return -1;
    }
    QString mostrado(const PainelAtualizacaoPrecos& p, int linha, const char* campo) const
    {
        const auto& m = p.gridAtualizacao->dataSetModel();
        return m.data(m.index(linha, coluna(p, campo))).toString();
    }
    // Types a cell's text and confirms it with Enter (a refused text leaves the editor open).
    void digita(PainelAtualizacaoPrecos& p, int linha, const char* campo, const QString& texto)
    {
        vk::ui::ItemGrid* g = p.gridAtualizacao;
        g->setFocus();
        g->setCurrentIndex(g->dataSetModel().index(linha, coluna(p, campo)));
        for (const QChar c : texto) QTest::keyClick(alvo(g), c.toLatin1());
        QTest::keyClick(alvo(g), Qt::Key_Return);
    }
    static QWidget* alvo(vk::ui::ItemGrid* g)
    {
        QWidget* f = QApplication::focusWidget();
        return f && (f == g || g->isAncestorOf(f)) ? f : g;
    }
    vk::Decimal preco(int cod, const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM MERCADORIAS WHERE COD_RED = %2").arg(QLatin1String(coluna)).arg(cod)).value<vk::Decimal>();
    }
    TfrmRdp rdp;
};

// Salvar with the review: the note is stored, the review replaces the tabs with one row per
// item ordered by name; a retyped price moves its margin, a retyped margin only the suggestion
// once recomputed, a suggestion applied to price 2 only; stored once asked; then the print
// stage with the changed prices' report and the labels; Voltar closes as stored.
TEST_F(RevisaoForm, TheReviewAfterTheStoreEditsStoresAndPrints)
{
    auto& p = gravaComRevisao();
    auto& f = *form;
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 1);
    EXPECT_EQ(f.result(), 0); // still open
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(f.Page->isVisible());
    EXPECT_FALSE(f.btnSalvar->isEnabled() || f.btnCancelar->isEnabled() || f.btnIncluir->isEnabled() || f.btnincluirXml->isEnabled());
    EXPECT_TRUE(f.btnSair2->isEnabled());
    EXPECT_TRUE(p.btnGravaAtualizados->isVisible() && p.grpAtualiza->isVisible() && p.vl1->isChecked());
    EXPECT_FALSE(p.btnPrintlog->isVisible() || p.btnEtiqueta->isVisible() || p.grpPrecos->isVisible());
    EXPECT_EQ(p.edtOrdem_lista->currentText(), QStringLiteral("Nome do produto"));
    ASSERT_EQ(p.cdsAtualizacao.RecordCount(), 3);
    EXPECT_EQ(mostrado(p, 0, "NOM_MER"), QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(mostrado(p, 1, "COD_MER"), QStringLiteral("502"));
    EXPECT_EQ(mostrado(p, 2, "COD_MER"), QStringLiteral("502"));
    EXPECT_EQ(mostrado(p, 1, "vlr_com"), QStringLiteral("7,000"));
    EXPECT_EQ(mostrado(p, 1, "vlr_atu"), QStringLiteral("10,00"));
    // By code the rice comes last.
    p.edtOrdem_lista->setCurrentIndex(0);
    p.edtOrdem_listaClick();
    EXPECT_EQ(mostrado(p, 0, "COD_MER"), QStringLiteral("501"));
    EXPECT_EQ(mostrado(p, 2, "COD_MER"), QStringLiteral("502"));
    p.edtOrdem_lista->setCurrentIndex(1);
    p.edtOrdem_listaClick();

    TfrmFuncoesAplicativo& fa = *funcoes;
    const LinhaAtualizacao feijao = p.linhas()[0]; // the first item, row 1 by name
    ASSERT_EQ(feijao.codMer, 502);
    // A retyped price recomputes its margin.
    digita(p, 1, "vlr_atu", QStringLiteral("12,50"));
    const vk::Decimal margem = fa.CalculaLucroInverso(feijao.vlrCom, feijao.vlrCustoMed, feijao.vlrComA, 12.50_dec);
    EXPECT_EQ(p.linhas()[0].lucro[0], margem);
    EXPECT_EQ(mostrado(p, 1, "LUCRO"), vk::ui::formatNumber(margem, 2, TfrmCadastroPadrao::formatoNumeros()));
    // A retyped margin changes nothing else until the suggestions are recomputed.
    const vk::Decimal sugAntes = p.linhas()[0].sugerido[1];
    digita(p, 1, "lucro2", QStringLiteral("50"));
    EXPECT_EQ(p.linhas()[0].lucro[1], 50_dec);
    EXPECT_EQ(p.linhas()[0].sugerido[1], sugAntes);
    EXPECT_EQ(p.linhas()[0].preco[1], 11_dec);
    p.btnRecalculaVlrSugestivoClick();
    EXPECT_EQ(p.linhas()[0].sugerido[1], fa.CalculaLucro(feijao.vlrCom, feijao.vlrCustoMed, feijao.vlrComA, 50_dec));
    EXPECT_EQ(p.linhas()[0].preco[1], 11_dec);
    // The suggestion applied to sale price 2 only.
    p.vl2->setChecked(true);
    p.btnProcessoVlrSugestivoClick();
    EXPECT_EQ(p.linhas()[0].preco[1], p.linhas()[0].sugerido[1]);
    EXPECT_EQ(p.linhas()[0].preco[0], 12.50_dec);
    EXPECT_EQ(p.linhas()[1].preco[0], 40_dec);
    // The purchase columns are typed only when allowed.
    EXPECT_FALSE(p.gridAtualizacao->dataSetModel().flags(p.gridAtualizacao->dataSetModel().index(0, coluna(p, "vlr_com"))) & Qt::ItemIsEditable);
    p.chkPermiteAlterarCompra->setChecked(true);
    EXPECT_TRUE(p.gridAtualizacao->dataSetModel().flags(p.gridAtualizacao->dataSetModel().index(0, coluna(p, "vlr_com"))) & Qt::ItemIsEditable);
    p.chkPermiteAlterarCompra->setChecked(false);

    // Refused at the question: nothing written.
    dialogs.expect(QStringLiteral("Gravar valores atualizados para o cadastro de produtos?")).click(QStringLiteral("Cancela"));
    p.btnGravaAtualizadosClick();
    EXPECT_EQ(preco(502, "VLR_VEN"), 10_dec);
    EXPECT_TRUE(p.btnGravaAtualizados->isVisible());
    dialogs.expect(QStringLiteral("Gravar valores atualizados para o cadastro de produtos?")).click(QStringLiteral("Confirma"));
    p.btnGravaAtualizadosClick();
    EXPECT_TRUE(p.precosGravados());
    EXPECT_EQ(preco(502, "VLR_VEN"), 12.50_dec);
    EXPECT_EQ(preco(502, "LUCRO"), ArredondaCasas(3, margem));
    EXPECT_EQ(preco(501, "VLR_VEN"), 40_dec);
    EXPECT_EQ(preco(501, "VLR_VEN_2"), ArredondaCasas(3, p.linhas()[1].sugerido[1]));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(QUAL_VALOR) FROM LOGPRECOS WHERE COD_MER = 501")), QStringList{QStringLiteral("Venda 2")});
    // The print stage.
    EXPECT_FALSE(p.btnGravaAtualizados->isVisible() || p.grpAtualiza->isVisible() || p.chkPermiteAlterarCompra->isVisible() ||
                 p.btnProcessoVlrSugestivo->isVisible() || p.btnRecalculaVlrSugestivo->isVisible());
    EXPECT_TRUE(p.btnPrintlog->isVisible() && p.btnEtiqueta->isVisible() && p.grpPrecos->isVisible() && p.rdTodosP->isChecked());

    // The changed prices' report, 135 columns: every row, or only the changed ones.
    auto imprime = [&] {
        QStringList linhas;
        dialogs.inspect([&](QDialog&) {
                   const QString t = QString::fromLatin1(rdp.textoImpressora(false));
                   for (QString l : t.split(QStringLiteral("\r\n"))) {
                       while (l.endsWith(QLatin1Char(' '))) l.chop(1);
                       linhas << l;
                   }
               })
            .reject();
        p.btnPrintlogClick();
        return linhas;
    };
    auto linha = [](const char* barras, const char* nome, const char* compra, const char* custo, const char* antes, const char* novo) {
        QString l(135, QLatin1Char(' '));
        auto e = [&](int c, const QString& t) { l.replace(c - 1, t.size(), t); };
        auto d = [&](int c, const QString& t) { l.replace(c - t.size(), t.size(), t); };
        e(1, QLatin1String(barras));
        e(20, QLatin1String(nome));
        d(80, QLatin1String(compra));
        d(100, QLatin1String(custo));
        d(120, QLatin1String(antes));
        d(135, QLatin1String(novo));
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
        return l;
    };
    QStringList todas = imprime();
    ASSERT_GT(todas.size(), 9);
    EXPECT_TRUE(todas.contains(linha("7891000100103", "ARROZ TIPO 1 5KG", "30,00", "30,00", "40,00", "40,00"))) << todas.join('\n').toStdString();
    EXPECT_TRUE(todas.contains(linha("7891000100110", "FEIJAO PRETO 1KG", "7,00", "7,00", "10,00", "12,50")));
    EXPECT_TRUE(todas.contains(QString(135, QLatin1Char('-'))));
    p.rdAlterados->setChecked(true);
    const QStringList alteradas = imprime();
    EXPECT_FALSE(alteradas.contains(linha("7891000100103", "ARROZ TIPO 1 5KG", "30,00", "30,00", "40,00", "40,00")));
    EXPECT_TRUE(alteradas.contains(linha("7891000100110", "FEIJAO PRETO 1KG", "7,00", "7,00", "10,00", "12,50")));

    // The labels: the queue holds the note's rows at the new prices, then the label form opens.
    dialogs.expect(QStringLiteral("Etiqueta de produto")).reject();
    p.btnEtiquetaClick();
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO, TRIM(BARRAS), VLR_VEN, QUANTIDADE FROM ETIQUETAREAD ORDER BY CODIGO, VLR_VEN")),
              (QStringList{QStringLiteral("501|7891000100103|40|1"), QStringLiteral("502|7891000100110|10|1"),
                           QStringLiteral("502|7891000100110|12.5|1")}));
    // Voltar closes the window as stored.
    f.SpeedButton4Click();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

// What the review's cells do with bad input: a text that is no number is refused and the
// editor stays; an emptied price is 0 and its margin follows; the purchase columns refuse typing.
TEST_F(RevisaoForm, BadInputInTheReviewCells)
{
    auto& p = gravaComRevisao();
    // The cell's editor takes only what a number may hold: letters and a second comma are not
    // typed at all; an emptied cell gets its value back (no price of 0 by a stray key); a number
    // beyond the column's size is refused and the editor stays open.
    struct Caso {
        const char* campo;
        const char* digitado;
        const char* mensagem; // empty: taken
        const char* mostrado;
    } casos[] = {
        {"vlr_atu", "abc", "", "10,00"},
        {"vlr_atu", "1,,5", "", "1,50"},
        {"LUCRO", "--3", "", "-3,00"},
        {"vlr_min", "99999999999999999999", "Valor fora da faixa dos números (mais de 18 dígitos).", "9,00"},
        {"VLR_PRA", "11,555", "", "11,56"},
        {"lucro3", "", "", "20,00"},
    };
    for (const Caso& c : casos) {
        if (*c.mensagem) dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("OK"));
        digita(p, 1, c.campo, QString::fromUtf8(c.digitado));
        if (*c.mensagem) {
            EXPECT_NE(p.gridAtualizacao->cellEditor(), nullptr) << c.digitado;
            p.gridAtualizacao->cancelRow();
        }
        EXPECT_EQ(p.gridAtualizacao->cellEditor(), nullptr) << c.digitado;
        EXPECT_EQ(mostrado(p, 1, c.campo), QString::fromUtf8(c.mostrado)) << c.campo << " " << c.digitado;
        EXPECT_EQ(dialogs.pending(), 0) << c.digitado;
    }
    // What the row holds is what the store would write: the emptied price kept its value.
    EXPECT_EQ(p.linhas()[0].preco[0], 1.50_dec);
    EXPECT_EQ(p.linhas()[0].preco[2], 9_dec);
    // The read-only columns take no typing.
    digita(p, 1, "vlr_com", QStringLiteral("1"));
    EXPECT_EQ(mostrado(p, 1, "vlr_com"), QStringLiteral("7,000"));
    EXPECT_EQ(p.gridAtualizacao->cellEditor(), nullptr);
}

// A refused commit of the prices keeps none of them and the review stays to store them again.
TEST_F(RevisaoForm, ARefusedCommitOfThePricesKeepsNoneAndTheReviewStays)
{
    auto& p = gravaComRevisao();
    digita(p, 1, "vlr_atu", QStringLiteral("12,50"));
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    dialogs.expect(QStringLiteral("Gravar valores atualizados para o cadastro de produtos?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente.")).click(QStringLiteral("Fechar"));
    p.btnGravaAtualizadosClick();
    EXPECT_FALSE(p.precosGravados());
    EXPECT_TRUE(p.btnGravaAtualizados->isVisible());
    EXPECT_EQ(preco(502, "VLR_VEN"), 10_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGPRECOS")).toInt(), 0);
    vk::test::aceitaCommits(*aplicativo);
    dialogs.expect(QStringLiteral("Gravar valores atualizados para o cadastro de produtos?")).click(QStringLiteral("Confirma"));
    p.btnGravaAtualizadosClick();
    EXPECT_TRUE(p.precosGravados());
    EXPECT_EQ(preco(502, "VLR_VEN"), 12.50_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGPRECOS")).toInt(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The payables' adjustment index: the index table offered by name with its value, switched on
// by "Indices", and the chosen index stored on the note's payables.
TEST_F(CompraForm, TheParcelsIndexIsChosenFromTheIndexTableAndStored)
{
    sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (3, 'DOLAR', 5.1234)"));
    sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (4, 'CUB', 2.5)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 0 WHERE COD_RED = 502"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& f = abre(); // the form's own store, nothing handed in
    cabecalho(f, 1, QStringLiteral("58"), QStringLiteral("1"), 10);
    f.edtDtEmis->setText(QStringLiteral("10/01/2026"));
    f.edtDtaEntr->setText(QStringLiteral("12/01/2026"));
    f.edtVlrProdutos->setText(QStringLiteral("100,00"));
    f.edtVlrTotalNota->setText(QStringLiteral("100,00"));
    NotaCompra n = f.nota();
    n.itens = {item(502, "FEIJAO PRETO 1KG", "000", 100.00_dec, 0_dec, 0_dec)};
    f.carregaNota(n);
    f.Page->setCurrentWidget(f.tabFechamento);
    f.chkParcelas->setChecked(true);
    ASSERT_EQ(f.edtInd->count(), 2);
    EXPECT_EQ(f.edtInd->itemText(0), QStringLiteral("CUB"));
    EXPECT_FALSE(f.edtInd->isEnabled() || f.vlrind->isEnabled());
    f.chkInd->click();
    EXPECT_TRUE(f.edtInd->isEnabled() && f.vlrind->isEnabled());
    EXPECT_TRUE(f.vlrind->isReadOnly());
    f.edtInd->setCurrentIndex(f.edtInd->findData(3));
    EXPECT_EQ(f.vlrind->text(), QStringLiteral("5,1234"));
    f.edtPar->setText(QStringLiteral("2"));
    f.edtPer->setText(QStringLiteral("30"));
    f.btnGerarParcelaClick();
    ASSERT_TRUE(f.btnSalvar->isEnabled());
    dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PAR, COD_IND FROM CONTASAPAGAR ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("1|3"), QStringLiteral("2|3")}));
    // Switched off again, the next note's payables carry none.
    auto& g = abre();
    g.chkParcelas->setChecked(true);
    EXPECT_FALSE(g.chkInd->isChecked() || g.edtInd->isEnabled());
    EXPECT_EQ(g.edtInd->currentIndex(), -1);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
