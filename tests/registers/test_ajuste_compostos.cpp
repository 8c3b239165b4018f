// The composite roll-up page of the batch adjustment tool: the five steps over the active
// composites, the undo of the sheets' refresh, a cost edited by hand in the grid, and a cost
// setting that names no column.
#include "registers/products/PaginaCompostos.h"
#include "registers/products/frmMercadorias_AjustaPrecoBD_v2.h"

#include "data/ConfigGeral.h"
#include "platform/ui/ItemGrid.h"
#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace vk::test;
using namespace vk::literals;
using vk::Decimal;

namespace {

// Runs the composite page's button handlers against a small seeded database and checks the page's
// in-memory list, the sheet lines in PRODUTOCOMPOSTO and the product rows in MERCADORIAS. SetUp
// seeds one active and one inactive composite, lets the component costs drift away from the sheets
// and opens the window; passo queues the dialog answers before it calls a handler. The steps
// depend on their order, and botoes turns the enabled buttons into a vector that shows which step
// the page is at. Undo, cancel and a refused cost setting are then tried from those same states.
class AjusteCompostosTest : public RegistrosFixture<TfrmMercadorias_AjustaPrecoBD_v2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it is looked for
        // here before gerencia, config and aplicativo are used.
        if (HasFatalFailure())
            return;
        gerencia->Usuario = QStringLiteral("TESTE");
        config->Grava_Valor_Referencia(QStringLiteral("edtMerCampoPro_Comp"), QStringLiteral("2")); // VLR_CUS
        mercadoria(1, "PO DE CAFE", "3.00", "6.90", "T");
        mercadoria(2, "FILTRO", "1.00", "2.50", "T");
        // The cost on file agrees with the old sheet: (2 x 3.00 + 1 x 1.00) / 2 units = 3.50. The
        // 50 is the margin that later turns a cost of 5.20 into a price of 7.80.
        mercadoria(100, "KIT CAFE", "3.50", "9.00", "T", "50");
        // Shares component 1 with the active kit, so a refresh that ignored PRO_ATIVO would show
        // up in this kit's sheet.
        mercadoria(101, "KIT INATIVO", "3.50", "9.00", "F");
        item(100, 1, "2", "3.00", "6.90");
        item(100, 2, "1", "1.00", "2.50");
        item(101, 1, "1", "3.00", "6.90");
        // The components' costs and prices rose since the sheets were made.
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_CUS = 4, VLR_VEN = 8.50 WHERE COD_RED = 1"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_CUS = 2, VLR_VEN = 3.10 WHERE COD_RED = 2"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        abre(contexto());
        pagina = form->TabSheet1;
        ASSERT_NE(pagina, nullptr);
    }
    void mercadoria(int codigo, const char* nome, const char* custo, const char* venda, const char* ativo, const char* lucro = "0")
    {
        // The second and third prices get distinct fixed values and no margin, so a step that
        // recalculates or swaps them is noticed.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, VLR_CUS, VLR_VEN, VLR_VEN_2, VLR_VEN_3, PRO_ATIVO, LUCRO, "
                           "LUCRO2, LUCRO3, QTD_EST) VALUES (:c, :n, :b, :k, :v, 7.77, 6.66, :a, :l, 0, 0, 5)"),
            {{"c", codigo}, {"n", QString::fromLatin1(nome)}, {"b", QStringLiteral("789%1").arg(codigo)}, {"k", Decimal::parse(custo)},
             {"v", Decimal::parse(venda)}, {"a", QString::fromLatin1(ativo)}, {"l", Decimal::parse(lucro)}});
    }
    // A sheet line: the composite yields 2 units per batch.
    void item(int composto, int componente, const char* qtd, const char* custo, const char* venda)
    {
        // VLR_TOTAL is cost times quantity, not sale price times quantity: 2 x 3.00 is stored as
        // 6.
        sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA, VLR_CUSTO, VLR_VENDA, VLR_TOTAL) "
                           "VALUES (:k, :c, :q, 2, :v, :p, :v * :q)"),
            {{"k", composto}, {"c", componente}, {"q", Decimal::parse(qtd)}, {"v", Decimal::parse(custo)}, {"p", Decimal::parse(venda)}});
    }
    QStringList ficha(int composto)
    {
        return linhas(QStringLiteral("SELECT COD_RED, VLR_CUSTO, VLR_VENDA, VLR_TOTAL FROM PRODUTOCOMPOSTO WHERE COD_COMP = %1 ORDER BY COD_RED")
                          .arg(composto));
    }
    QVariant naLista(const char* campo, int linha = 0)
    {
        return pagina->lista.valueAt(linha, pagina->lista.fieldIndex(QLatin1String(campo)));
    }
    // The answers are queued before the call because the dialogs come up while the handler runs.
    // An empty aviso means that no closing notice is expected; it must not be null, as its first
    // character is read.
    void passo(const char* pergunta, const char* aviso, void (PaginaCompostos::*botao)())
    {
        dialogs.expect(QString::fromUtf8(pergunta)).click(QStringLiteral("Confirma"));
        if (*aviso)
            dialogs.expect(QString::fromUtf8(aviso)).click(QStringLiteral("Fechar"));
        (pagina->*botao)();
    }
    // The positions follow the page's work: list, refresh sheets, write costs, calculate prices,
    // write prices, cancel, undo. The expected vectors below rely on this order.
    std::vector<bool> botoes() const
    {
        std::vector<bool> b;
        for (QToolButton* t : {pagina->LoadListAcompostos, pagina->btnAtualizaCustoComposto, pagina->btnGravaCustoComposto,
                               pagina->btnAtualizaVlrVendaComposto, pagina->btnGravaVlrVendaComposto, pagina->btnCancelaOperacao,
                               pagina->btndesfazComposto1})
            b.push_back(t->isEnabled());
        return b;
    }
    void listaEAtualiza()
    {
        pagina->LoadListAcompostosClick();
        passo("Atualizar valor de custos da configuração das mercadorias compostas ?",
              "Valores gravados na configuração das mercadorias compostas", &PaginaCompostos::btnAtualizaCustoCompostoClick);
    }

    // Borrowed from form and valid only while that window exists; TearDown destroys it.
    PaginaCompostos* pagina = nullptr;
    ScriptedDialogs dialogs;
};

TEST_F(AjusteCompostosTest, TheFiveStepsRefreshTheSheetsAndWriteTheCostsAndThePricesOfActiveComposites)
{
    EXPECT_EQ(form->PageAjuste->tabText(form->PageAjuste->indexOf(pagina)), QStringLiteral("Alterar preços de mercadorias composta"));
    EXPECT_EQ(botoes(), (std::vector<bool>{true, false, false, false, false, false, false}));
    pagina->LoadListAcompostosClick();
    ASSERT_EQ(pagina->lista.RecordCount(), 1); // the inactive composite is never listed
    EXPECT_EQ(naLista("cod_red").toInt(), 100);
    EXPECT_EQ(naLista("vlr_com").value<Decimal>(), 3.50_dec);
    EXPECT_EQ(naLista("vlr_com_at").value<Decimal>(), 3.50_dec);
    EXPECT_EQ(naLista("vlr_ven2").value<Decimal>(), 7.77_dec);
    // Refreshing the sheets and writing the costs are both open now, so step 2 can be passed over.
    // Undo stays off because no sheet has been changed yet.
    EXPECT_EQ(botoes(), (std::vector<bool>{false, true, true, false, false, true, false}));

    passo("Atualizar valor de custos da configuração das mercadorias compostas ?",
          "Valores gravados na configuração das mercadorias compostas", &PaginaCompostos::btnAtualizaCustoCompostoClick);
    // Cost and sale price now match the components, and the total follows the cost: 2 x 4 = 8 and
    // 1 x 2 = 2.
    EXPECT_EQ(ficha(100), (QStringList{"1|4|8.5|8", "2|2|3.1|2"}));
    EXPECT_EQ(ficha(101), QStringList{"1|3|6.9|3"});
    EXPECT_EQ(naLista("vlr_com").value<Decimal>(), 3.50_dec); // as listed
    EXPECT_EQ(naLista("vlr_com_at").value<Decimal>(), 5.00_dec); // (8.00 + 2.00) / 2
    EXPECT_EQ(botoes(), (std::vector<bool>{false, false, true, false, false, true, true}));
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_CUS FROM MERCADORIAS WHERE COD_RED = 100")).value<Decimal>(), 3.50_dec);

    // A cost typed in the grid is the one written and priced on (the cell still being typed
    // when step 3 is pressed included).
    vk::ui::ItemGrid& grade = *pagina->gridProdutoComposto;
    grade.setFocus();
    // The cost column is reached by its position, so a change in the grid's column order has to be
    // followed here.
    grade.setCurrentIndex(grade.model()->index(0, 5));
    QTest::keyClicks(&grade, QStringLiteral("5,2"));
    // The open editor proves that the text has not been confirmed yet; without it the handler
    // would be tested on a finished edit.
    ASSERT_NE(grade.cellEditor(), nullptr);
    passo("Atualizar valor de custos da mercadoria composta ?", "Valores gravados no cadastro das mercadorias compostas",
          &PaginaCompostos::btnGravaCustoCompostoClick);
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_CUS FROM MERCADORIAS WHERE COD_RED = 100")).value<Decimal>(), 5.20_dec);
    EXPECT_EQ(botoes(), (std::vector<bool>{false, false, false, true, true, true, false}));

    passo("Atualizar valores de venda da mercadoria composta ?", "", &PaginaCompostos::btnAtualizaVlrVendaCompostoClick);
    EXPECT_EQ(naLista("vlr_ven1").value<Decimal>(), 7.80_dec); // 50 % on 5.20
    EXPECT_EQ(naLista("vlr_ven2").value<Decimal>(), 7.77_dec); // no margin: the price stays
    // Step 4 works out the price in the list alone; the product keeps 9.00 until step 5 writes it.
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_VEN FROM MERCADORIAS WHERE COD_RED = 100")).value<Decimal>(), 9.00_dec);

    passo("Confirma gravação de valores ao cadastro de mercadorias ?", "Valores gravados no cadastro das mercadorias",
          &PaginaCompostos::btnGravaVlrVendaCompostoClick);
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_VEN, VLR_VEN_2, VLR_VEN_3, VLR_CUS FROM MERCADORIAS WHERE COD_RED = 100")),
              QStringList{"7.8|7.77|6.66|5.2"});
    EXPECT_EQ(botoes(), (std::vector<bool>{true, false, false, false, false, false, false}));
    // Written through statements: no price log.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOGPRECOS")).toInt(), 0);
}

TEST_F(AjusteCompostosTest, UndoPutsBackEverySnapshotAndCancelKeepsWhatWasWritten)
{
    const QStringList antes = ficha(100);
    listaEAtualiza();
    // One snapshot for each sheet line of the active composite; the line of the inactive one adds
    // none.
    ASSERT_EQ(pagina->desfazer.size(), 2);
    dialogs.expect(QStringLiteral("Desfazer operação do valor de custos?")).click(QStringLiteral("Confirma"));
    pagina->btndesfazComposto1Click();
    EXPECT_EQ(ficha(100), antes);
    EXPECT_EQ(pagina->lista.RecordCount(), 0);
    EXPECT_EQ(botoes(), (std::vector<bool>{true, false, false, false, false, false, false}));

    listaEAtualiza();
    dialogs.expect(QStringLiteral("Cancelar operação ?")).click(QStringLiteral("Confirma"));
    pagina->btnCancelaOperacaoClick();
    EXPECT_EQ(ficha(100), (QStringList{"1|4|8.5|8", "2|2|3.1|2"}));
    EXPECT_EQ(pagina->lista.RecordCount(), 0);
    EXPECT_FALSE(pagina->btndesfazComposto1->isEnabled());
}

TEST_F(AjusteCompostosTest, ACostSettingOutsideOneToThreeStopsBeforeAnythingChanges)
{
    // Listed while the setting is still 2, because listing itself refuses a wrong one; this way
    // the check inside step 2 is the one that answers.
    pagina->LoadListAcompostosClick();
    config->Grava_Valor_Referencia(QStringLiteral("edtMerCampoPro_Comp"), QStringLiteral("4"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("Atualizar valor de custos")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("O custo das mercadorias compostas não está configurado")).click(QStringLiteral("Fechar"));
    pagina->btnAtualizaCustoCompostoClick();
    EXPECT_EQ(ficha(100), (QStringList{"1|3|6.9|6", "2|1|2.5|1"}));
    EXPECT_TRUE(pagina->desfazer.isEmpty());
    // Puts the buttons back to the starting state, with the list button on, so that the last check
    // shows whether a refused listing turns it off.
    pagina->botoesGradeComposto(0);
    dialogs.expect(QStringLiteral("O custo das mercadorias compostas não está configurado")).click(QStringLiteral("Fechar"));
    pagina->LoadListAcompostosClick();
    EXPECT_TRUE(pagina->LoadListAcompostos->isEnabled());
}

} // namespace
