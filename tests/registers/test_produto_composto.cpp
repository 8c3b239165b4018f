// Composite products: the sheet (costs, components, storing), the conference print's factor and
// production entries moving the composite and its components.
#include "registers/products/EntradasEstoque.h"
#include "registers/products/rules/FichaComposta.h"
#include "registers/products/rules/PrecoProduto.h"
#include "registers/products/frmMercadorias_Producao.h"
#include "registers/products/frmMercadorias_Produto_Composto.h"
#include "registers/products/frmMercadorias_V2.h"

#include "tests/registers/RegistrosFixture.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <platform/db/Table.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace vk::test;
using namespace vk::literals;
using vk::Decimal;

namespace {

class CompostoTest : public RegistrosFixture<TfrmMercadorias_Produto_Composto> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        config->Grava_Valor_Referencia(QStringLiteral("edtMerCampoPro_Comp"), QStringLiteral("2")); // VLR_CUS
        produto(10, "KIT CAFE", "0");
        produto(1, "PO DE CAFE", "2.50");
        produto(2, "FILTRO", "1.00");
        produto(3, "CANECA", "0");
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void produto(int codigo, const char* nome, const char* custo, const char* estoque = "0")
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, UNI_MER, VLR_CUS, QTD_EST, QTD_EST_2, PRO_ATIVO) "
                           "VALUES (:c, :n, :b, 'UN', :v, :e, :e, 'T')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QString::fromUtf8(nome)},
             {QStringLiteral("b"), QStringLiteral("789%1").arg(codigo)}, {QStringLiteral("v"), Decimal::parse(QString::fromLatin1(custo))},
             {QStringLiteral("e"), Decimal::parse(QString::fromLatin1(estoque))}});
    }
    void ficha(int composto, const Decimal& rendimento, const QList<std::pair<int, Decimal>>& itens)
    {
        vk::produto::Ficha f;
        f.composto = composto;
        f.rendimento = rendimento;
        for (const auto& [c, q] : itens) {
            vk::produto::ItemFicha i;
            i.componente = c;
            i.quantidade = q;
            i.custo = c == 1 ? 2.50_dec : 1.00_dec;
            f.itens.append(i);
        }
        vk::produto::gravaFicha(*aplicativo, f);
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    TfrmMercadorias_Produto_Composto& abreFicha(int composto)
    {
        form = std::make_unique<TfrmMercadorias_Produto_Composto>(contexto(), *aplicativo);
        form->nomeComposto = QStringLiteral("KIT CAFE");
        form->Load_dados_do_composto(composto);
        form->show();
        return *form;
    }
    // Adds a component through the item buttons.
    void inclui(int componente, const QString& quantidade)
    {
        form->btnIncluirClick();
        form->escolheComponente(componente);
        form->edtQuantidade->setText(quantidade);
        form->btnSalvarItemClick();
    }
};

} // namespace

TEST_F(CompostoTest, TheSheetAddsItsCostsAndStoresTheCostInBothColumns)
{
    auto& f = abreFicha(10);
    EXPECT_EQ(f.edtQtdFormula->text(), QStringLiteral("1,000")); // no sheet yet: a yield of 1
    EXPECT_EQ(f.tblItensTemp.RecordCount(), 0);
    inclui(1, QStringLiteral("4"));
    inclui(2, QStringLiteral("2"));
    f.edtQtdFormula->setText(QStringLiteral("4"));
    f.btnSomarCustosClick();
    EXPECT_EQ(f.lblCustoTotal->text(), QStringLiteral("Custo total:  12,00"));
    EXPECT_EQ(f.lblCustoUnitario->text(), QString::fromUtf8("Custo unitário: 3,00"));

    dialogs.expect(QStringLiteral("Confirma ficha de produto composto ?")).click(QStringLiteral("Confirma"));
    f.btnSalvarFichaClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_RED, QTD_COMP, QTD_FORMULA, VLR_CUSTO, VLR_VENDA, VLR_TOTAL, NOM_MER FROM PRODUTOCOMPOSTO "
                                    "WHERE COD_COMP = 10 ORDER BY COD_RED")),
              (QStringList{QStringLiteral("1|4|4|2.5|2.5|10|PO DE CAFE"), QStringLiteral("2|2|4|1|1|2|FILTRO")}));
    EXPECT_EQ(vk::produto::somaCustoComposto(*aplicativo, 10, 2), 3.00_dec);
}

TEST_F(CompostoTest, AComponentAlreadyOnTheSheetIsEditedAndTheCompositeItselfIsRefused)
{
    ficha(10, 1, {{1, 4}});
    auto& f = abreFicha(10);
    f.btnIncluirClick();
    dialogs.expect(QString::fromUtf8("Este produto já lançado na ficha")).click(QStringLiteral("Fechar"));
    f.escolheComponente(1);
    EXPECT_EQ(f.modo(), 2);
    EXPECT_EQ(f.tblItensTemp.RecordCount(), 1);
    EXPECT_EQ(f.tblItensTemp.State(), vk::db::DataSetState::Edit);
    f.edtQuantidade->setText(QStringLiteral("6"));
    f.btnSalvarItemClick();
    EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).AsDecimal(), 6_dec);
    EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).AsDecimal(), 15.00_dec);

    f.btnIncluirClick();
    dialogs.expect(vk::produto::kMensagemProprioComposto).click(QStringLiteral("Fechar"));
    f.escolheComponente(10);
    EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Cod_Mer")).AsInteger(), 0);
    f.btnCancelaClick();
    EXPECT_EQ(f.tblItensTemp.RecordCount(), 1);

    // A sheet holding the composite (written by an older screen) is not stored again.
    vk::produto::Ficha propria = vk::produto::leFicha(*aplicativo, 10);
    propria.itens.append({10, QStringLiteral("KIT CAFE"), {}, {}, 1, 0, 0, 0});
    EXPECT_TRUE(vk::produto::validaFicha(propria).contains(vk::produto::kMensagemProprioComposto));
}

TEST_F(CompostoTest, RefreshingCostsSkipsProductsWithoutCost)
{
    ficha(10, 1, {{1, 4}, {3, 1}});
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_CUS = 3.10 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::produto::Ficha f = vk::produto::leFicha(*aplicativo, 10);
    f.itens[1].custo = 1.00_dec; // CANECA: the sheet's cost stays, its product has none
    f.itens[1].subTotal = 1.00_dec;
    EXPECT_EQ(vk::produto::atualizaCustos(*aplicativo, f, QStringLiteral("VLR_CUS")), 1);
    EXPECT_EQ(f.itens[0].custo, 3.10_dec);
    EXPECT_EQ(f.itens[0].subTotal, 12.40_dec);
    EXPECT_EQ(f.itens[1].custo, 1.00_dec);
    // A cost-column setting out of 1 to 3 names no column: nothing changes.
    EXPECT_EQ(vk::produto::colunaCustoFicha(QStringLiteral("4")), QString());
    EXPECT_EQ(vk::produto::atualizaCustos(*aplicativo, f, QString()), 0);
}

TEST_F(CompostoTest, TheProductRegisterOpensTheSheetOfTheListsProductAndRollsItsCostUp)
{
    config->Grava_Valor_Referencia(QStringLiteral("chkBotaoFichaProduto"), QStringLiteral("SIM"));
    TFrmMercadorias_V2 cadastro(contexto(), *aplicativo);
    cadastro.show();
    EXPECT_FALSE(cadastro.btnProdutoComposto->isHidden());
    for (int r = 0; r < cadastro.grid->dataSetModel().rowCount(); ++r)
        if (cadastro.grid->dataSetModel().value(r, QStringLiteral("COD_RED")).toInt() == 10)
            cadastro.grid->setCurrentRecordRow(r);
    dialogs.inspect([&](QDialog& d) {
        auto& f = static_cast<TfrmMercadorias_Produto_Composto&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de ficha de produto composto - KIT CAFE"));
        f.btnIncluirClick();
        f.escolheComponente(1);
        f.edtQuantidade->setText(QStringLiteral("4"));
        f.btnSalvarItemClick();
        f.edtQtdFormula->setText(QStringLiteral("2"));
        dialogs.expect(QStringLiteral("Confirma ficha de produto composto ?")).click(QStringLiteral("Confirma"));
        f.btnSalvarFichaClick();
    });
    cadastro.btnProdutoComposto->click();
    EXPECT_EQ(linhas(QStringLiteral("SELECT VLR_COM, VLR_CUS, CUSTO_OPE FROM MERCADORIAS WHERE COD_RED = 10")),
              QStringList{QStringLiteral("5|5|5")});
}

TEST(FichaComposta, PrintFactorDividesByTheWholeYieldAndNeverByZero)
{
    struct Caso {
        int producao;
        Decimal rendimento, fator;
    } casos[] = {{20, 4, 5}, {20, 4.7_dec, 5}, {20, 0.5_dec, 40}, {20, 0, 0}, {3, 1, 3}};
    for (const Caso& c : casos)
        EXPECT_EQ(vk::produto::fatorProducao(c.producao, c.rendimento), c.fator) << c.rendimento;
}

namespace {

class ProducaoTest : public RegistrosFixture<TfrmMercadorias_Producao> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (auto [c, n] : {std::pair{10, "KIT CAFE"}, {1, "PO DE CAFE"}, {2, "FILTRO"}, {5, "AVULSO"}})
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, QTD_EST, QTD_EST_2) VALUES (:c, :n, :b, 100, 100)"),
                {{QStringLiteral("c"), c}, {QStringLiteral("n"), QString::fromLatin1(n)}, {QStringLiteral("b"), QStringLiteral("789%1").arg(c)}});
        grava(4, {{1, 2}, {2, 0.5_dec}});
    }
    void grava(const Decimal& rendimento, const QList<std::pair<int, Decimal>>& itens)
    {
        vk::produto::Ficha f;
        f.composto = 10;
        f.rendimento = rendimento;
        for (const auto& [c, q] : itens)
            f.itens.append({c, {}, {}, {}, q, 0, 0, 0});
        vk::produto::gravaFicha(*aplicativo, f);
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QString estoques()
    {
        return linhas(QStringLiteral("SELECT COD_RED, QTD_EST, QTD_EST_2 FROM MERCADORIAS ORDER BY COD_RED")).join(QLatin1Char(' '));
    }
    bool produz(int produto, const QString& quantidade, bool fiscal = false)
    {
        form->btnIncluirClick();
        form->escolheProduto(produto);
        qobject_cast<QLineEdit*>(form->findChild<QWidget*>(QStringLiteral("edtQTD_MER_DEV")))->setText(quantidade);
        form->chkEstoque2->setChecked(fiscal);
        dialogs.expect(QString::fromUtf8("Confirma lançamento?")).click(QStringLiteral("Confirma"));
        return form->btnSalvarClick();
    }
    void elimina(int chave)
    {
        vaiPara(chave);
        dialogs.expect(QString::fromUtf8("Eliminar lançamento?")).click(QStringLiteral("Confirma"));
        form->btnEliminarClick();
    }
};

} // namespace

TEST_F(ProducaoTest, ProducingTenFromASheetOfFourMovesEveryProductAndLogsTheEntry)
{
    abre(contexto(), *aplicativo);
    ASSERT_TRUE(produz(10, QStringLiteral("10")));
    EXPECT_EQ(estoques(), QStringLiteral("1|95|100 2|98.75|100 5|100|100 10|110|100"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, OPER, QTD_EST_LOG, HIS_LOG, NRO_DOC FROM LOGESTOQUE ORDER BY COD_MER")),
              (QStringList{QStringLiteral("1|-|5|Producao de Estoque KIT CAFE|1"),
                           QStringLiteral("2|-|1.25|Producao de Estoque KIT CAFE|1"),
                           QStringLiteral("10|+|10|Producao de Estoque KIT CAFE|1")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT OPERACAO || '|' || COD_MER_DEV || '|' || QTD_MER_DEV FROM TROCAMERCADORIAS")).toString(),
              QStringLiteral("PRODUCAO|10|10.000"));

    // The sheet changes; deleting the entry takes back the moves it made, not the new sheet's.
    grava(1, {{1, 1}});
    elimina(1);
    EXPECT_EQ(estoques(), QStringLiteral("1|100|100 2|100|100 5|100|100 10|100|100"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TROCAMERCADORIAS")).toInt(), 0);
}

TEST_F(ProducaoTest, FiscalStockMovesTooAndAProductWithoutSheetAsksFirst)
{
    config->Grava_Valor_Referencia(QStringLiteral("chkestoquefiscal"), QStringLiteral("SIM"));
    abre(contexto(), *aplicativo);
    EXPECT_FALSE(form->chkEstoque2->isHidden());
    EXPECT_EQ(form->chkEstoque2->text(), QStringLiteral("Estoque fiscal"));
    ASSERT_TRUE(produz(10, QStringLiteral("4"), true));
    EXPECT_EQ(estoques(), QStringLiteral("1|98|98 2|99.5|99.5 5|100|100 10|104|104"));

    form->btnIncluirClick();
    form->escolheProduto(5);
    qobject_cast<QLineEdit*>(form->findChild<QWidget*>(QStringLiteral("edtQTD_MER_DEV")))->setText(QStringLiteral("-3"));
    dialogs.expect(QString::fromUtf8("Confirma lançamento?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Este produto não é composto")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(form->modo(), 2); // still in edit
    dialogs.expect(QString::fromUtf8("Confirma lançamento?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Este produto não é composto")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 5")).value<Decimal>(), 97_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(COD_TROCA) FROM TROCAMERCADORIAS")).toInt(), 2);
}

TEST_F(ProducaoTest, AQuantityOfZeroOrNoProductIsRefused)
{
    abre(contexto(), *aplicativo);
    form->btnIncluirClick();
    dialogs.expect(QString::fromUtf8("Confirma lançamento?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Produto não informado.")).expect(QStringLiteral("Quantidade não informada...")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TROCAMERCADORIAS")).toInt(), 0);
}

TEST_F(ProducaoTest, TwoWorkstationsSavingAtOnceTakeDifferentNumbers)
{
    criaEstacao2();
    // Station 1 takes a number and holds its operation open while station 2 tries.
    Operacao op1(contexto());
    const int primeiro = vk::estoque::proximoCodTroca(op1.aplicativo());
    sql(QStringLiteral("INSERT INTO TROCAMERCADORIAS (COD_TROCA, OPERACAO) VALUES (:c, 'PERDAS')"), {{QStringLiteral("c"), primeiro}});
    EXPECT_THROW(vk::estoque::proximoCodTroca(*aplicativo2), vk::db::DbError); // held: waits, then gives up
    ASSERT_TRUE(op1.commit());
    const int segundo = vk::estoque::proximoCodTroca(*aplicativo2);
    EXPECT_EQ(primeiro, 1);
    EXPECT_EQ(segundo, 2);
}
