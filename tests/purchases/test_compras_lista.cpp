// The purchase note list offscreen on real rows: newest first with the current note's header,
// items and payables; an edit through the entry form (a paid instalment locking the payables);
// a delete asked first and done in one operation; the labels of a note's items; the quick search
// with bad input.
#include "ComprasFixture.h"

#include <purchases/ExclusaoCompra.h>
#include <purchases/rules/GravacaoCompra.h>
#include <purchases/frmCompras_V2_Lancar.h>
#include <purchases/frmCompras_v2.h>
#include <purchases/rules/ParcelasCompra.h>

#include <platform/db/Query.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

using namespace vk::compras;
using namespace vk::literals;
using vk::Decimal;

class ComprasLista : public vk::test::ComprasFixture {
protected:
    void TearDown() override
    {
        lista.reset();
        ComprasFixture::TearDown();
    }
    // A stored note of products 501 and 502, with two payables; stored as a new installation
    // does, updating the costs, the freight shared by the items' values.
    NotaCompra grava(int numero, const QDate& emissao, bool imobilizado = false, const Decimal& frete = {})
    {
        NotaCompra n;
        n.cab.codFor = 1;
        n.cab.nroNot = numero;
        n.cab.serie = QStringLiteral("1");
        n.cab.codNat = 10;
        n.cab.dataEmi = emissao;
        n.cab.dataEnt = emissao;
        n.cab.integrador = 5000 + numero;
        n.cab.imobilizado = imobilizado;
        n.cab.situacao = kSituacaoNovaNota;
        auto item = [](int nro, int cod, const Decimal& qtd, const Decimal& total) {
            ItemCompra i;
            i.nroItem = nro;
            i.codMer = cod;
            i.qtdMer = i.qtdTotal = qtd;
            i.multi = 1;
            i.subTot = total;
            i.vlrUni = total.divide(qtd, 3);
            i.cstItem = QStringLiteral("000");
            i.cfop = QStringLiteral("1.102");
            i.cfopCod = 10;
            return i;
        };
        n.itens = {item(1, 501, 2_dec, 43.00_dec), item(2, 502, 4_dec, 29.00_dec)};
        n.cab.vlrPro = 72.00_dec;
        n.cab.vlrFre = frete;
        n.cab.vlrTot = n.cab.vlrFatura = 72.00_dec + frete;
        n.parcelas = geraParcelas(n.cab.vlrFatura, 2, 30, emissao);
        OpcoesGravacao o;
        o.nomeFornecedor = QStringLiteral("DISTRIBUIDORA SUL");
        o.chkAtualizaCusto_Venda = true;
        o.chkParcelas = true;
        o.nParcelas = 2;
        EXPECT_TRUE(GravaCompra(contexto(), *funcoes, n, o));
        return n;
    }
    TfrmCompras_v2& abre()
    {
        lista = std::make_unique<TfrmCompras_v2>(contexto());
        lista->show();
        QCoreApplication::processEvents();
        return *lista;
    }
    QString celula(vk::ui::DataGrid* g, int linha, const char* campo)
    {
        return g->dataSetModel().value(linha, QLatin1String(campo)).toString().trimmed();
    }
    QString caixa(const char* coluna) { return lista->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna))->text(); }
    std::unique_ptr<TfrmCompras_v2> lista;
};

// Newest first; the current note's boxes, items and payables follow the row.
TEST_F(ComprasLista, BrowsesNewestFirstWithTheCurrentNotesDetails)
{
    grava(700, QDate(2026, 1, 10));
    grava(701, QDate(2026, 2, 10));
    auto& l = abre();
    EXPECT_EQ(l.Page->currentWidget(), l.tabLista);
    ASSERT_EQ(l.gridCompras->dataSetModel().rowCount(), 2);
    EXPECT_EQ(celula(l.gridCompras, 0, "NRO_NOT"), QStringLiteral("701"));
    EXPECT_EQ(celula(l.gridCompras, 0, "NOME"), QStringLiteral("DISTRIBUIDORA SUL"));
    EXPECT_EQ(caixa("NRO_NOT"), QStringLiteral("701"));
    EXPECT_EQ(caixa("VLR_FATURA"), QStringLiteral("72,00"));
    EXPECT_EQ(caixa("DATA_EMI"), QStringLiteral("10/02/2026"));
    EXPECT_EQ(caixa("SITUACAO_DOC"), situacaoDoDigito(0));
    EXPECT_EQ(l.dbgItensCompra->dataSetModel().rowCount(), 2);
    EXPECT_EQ(celula(l.dbgItensCompra, 0, "NOM_MER"), QStringLiteral("ARROZ TIPO 1 5KG"));
    ASSERT_EQ(l.gridParcelas->dataSetModel().rowCount(), 2);
    EXPECT_EQ(celula(l.gridParcelas, 0, "NRO_TIT"), QStringLiteral("701 1"));
    EXPECT_EQ(celula(l.gridParcelas, 1, "TIPO"), QStringLiteral("A pagar"));
    l.btnNext->click();
    EXPECT_EQ(caixa("NRO_NOT"), QStringLiteral("700"));
    EXPECT_EQ(celula(l.gridParcelas, 0, "NRO_TIT"), QStringLiteral("700 1"));
    // Without stock per lots nor SPED the carrier panel and the SPED columns stay hidden.
    EXPECT_TRUE(l.pnlLotes_adc->isHidden());
}

// The quick search takes any text: what matches no note leaves the list as it was.
TEST_F(ComprasLista, BadInputInTheQuickSearch)
{
    grava(700, QDate(2026, 1, 10));
    grava(701, QDate(2026, 2, 10));
    auto& l = abre();
    struct Caso {
        const char* texto;
        int linha; // -1: stays where it was
    } casos[] = {{"10/01", 1}, {"'; DELETE FROM COMPRAS --", -1}, {"%", -1}, {"99/99/9999", -1}, {"", -1}};
    for (const Caso& c : casos) {
        l.gridCompras->setCurrentRecordRow(0);
        const bool achou = l.edtPesquisa->search(QString::fromUtf8(c.texto));
        EXPECT_EQ(achou, c.linha >= 0) << c.texto;
        EXPECT_EQ(l.gridCompras->currentRecordRow(), c.linha >= 0 ? c.linha : 0) << c.texto;
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 2);
}

// Eliminar asks, naming the note and supplier; refused nothing moves, confirmed the note and its
// open payables go and its stock comes back; a note with nothing left in the list does nothing.
TEST_F(ComprasLista, DeleteAsksThenTakesTheNoteBack)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 0"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 10, VLR_CUS = 5 WHERE COD_RED = 502"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // 7,20 of freight: 2,90 of it on 502's 29,00 (29 / 72 of it), 4 landing at 31,90.
    grava(700, QDate(2026, 1, 10), false, 7.20_dec);
    ASSERT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 502")).value<Decimal>(), 14_dec);
    ASSERT_EQ(valor(QStringLiteral("SELECT VLR_CUS FROM MERCADORIAS WHERE COD_RED = 502")).value<Decimal>(), 5.85_dec); // (50,00 + 31,90) / 14
    auto& l = abre();
    const QString pergunta = QString::fromUtf8("Eliminar nota de compra Nº 700\ndo fornecedor: DISTRIBUIDORA SUL");
    dialogs.expect(pergunta).click(QStringLiteral("Cancela"));
    l.btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 1);
    dialogs.expect(pergunta).click(QStringLiteral("Confirma"));
    l.btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt(), 0);
    // The stock and its cost as before the note: the freight leaves with it, not only the 29,00.
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 502")).value<Decimal>(), 10_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_CUS FROM MERCADORIAS WHERE COD_RED = 502")).value<Decimal>(), 5_dec);
    EXPECT_EQ(l.gridCompras->dataSetModel().rowCount(), 0);
    EXPECT_EQ(l.dbgItensCompra->dataSetModel().rowCount(), 0);
    // An empty list: nothing is asked.
    l.btnEliminarClick();
    l.btnEditarClick();
    l.btnEtiquetasClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

// Editar opens the entry form with the stored note: its items, its instalments (one paid: the
// panel locked) and the previous version it replaces; stored again, the payables stay as they are.
TEST_F(ComprasLista, EditLoadsTheNoteAndAPaidInstalmentLocksThePayables)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    grava(700, QDate(2026, 1, 10));
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, DATA_VEN, VLR_PAR) "
                       "SELECT COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, DATA_VEN, VLR_PAR FROM CONTASAPAGAR WHERE NRO_PAR = 1"));
    sql(QStringLiteral("DELETE FROM CONTASAPAGAR WHERE NRO_PAR = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& l = abre();
    ASSERT_EQ(l.gridParcelas->dataSetModel().rowCount(), 2);
    EXPECT_EQ(celula(l.gridParcelas, 0, "TIPO"), QStringLiteral("Paga"));
    dialogs.expect(QString::fromUtf8("Alterar nota de compra Nº 700\ndo fornecedor: DISTRIBUIDORA SUL")).click(QStringLiteral("Cancela"));
    l.btnEditarClick();
    dialogs.expect(QString::fromUtf8("Alterar nota de compra Nº 700\ndo fornecedor: DISTRIBUIDORA SUL")).click(QStringLiteral("Confirma"));
    dialogs
        .inspect([&](QDialog& d) {
            auto& f = static_cast<TfrmCompras_V2_Lancar&>(d);
            EXPECT_TRUE(f.EmAlteracao);
            EXPECT_EQ(f.NroNotaAnterior, 700);
            EXPECT_EQ(f.CodForAnterior, 1);
            EXPECT_EQ(f.NroIntegrador, 5700);
            EXPECT_EQ(f.edtNota->text(), QStringLiteral("700"));
            EXPECT_FALSE(f.edtFornec->isEnabled());
            EXPECT_EQ(f.nota().itens.size(), 2);
            EXPECT_EQ(f.LancaParcelas, 0);
            EXPECT_TRUE(f.chkParcelas->isChecked());
            ASSERT_EQ(f.parcelas().size(), 2);
            EXPECT_EQ(f.parcelas()[0].vlrPar, 36.00_dec);
            EXPECT_EQ(f.edtPar->text(), QStringLiteral("2"));
            // A quantity changed and the note stored again through Salvar.
            NotaCompra n = f.nota();
            n.itens[1].qtdMer = 6_dec;
            n.itens[1].qtdTotal = 6_dec;
            f.carregaNota(n);
            f.Page->setCurrentWidget(f.tabItens);
            f.Page->setCurrentWidget(f.tabFechamento);
            ASSERT_TRUE(f.btnSalvar->isEnabled());
            EXPECT_FALSE(f.pnlParcelas->isEnabled());
            dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
            f.btnSalvarClick();
        })
        .respond([](QDialog& d) { return d.result(); });
    l.btnEditarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM COMPRAS")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 502")).value<Decimal>(), 6_dec);
    // Costed as the stored version alone over the stock before the note (none): its value over its 6.
    EXPECT_EQ(linhas(QStringLiteral("SELECT m.VLR_CUS, m.VLR_COM FROM MERCADORIAS m WHERE m.COD_RED = 502")),
              linhas(QStringLiteral("SELECT CAST(i.SUB_TOT / i.QTD_TOTAL AS NUMERIC(15, 3)), CAST(i.SUB_TOT / i.QTD_TOTAL AS NUMERIC(15, 3)) "
                                    "FROM ITENSCOMPRA i WHERE i.COD_MER = 502")));
    // The paid instalment and the open one stay as they were.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(NRO_TIT), NRO_PAR, VLR_PAR FROM CONTASAPAGAR")), QStringList{QStringLiteral("700 1|2|36")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTASPAGAS")).toInt(), 1);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The labels of the current note: one queue row per item with its quantity and its product's price.
TEST_F(ComprasLista, TheLabelsOfANotesItems)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 25.9 WHERE COD_RED = 501"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    grava(700, QDate(2026, 1, 10));
    auto& l = abre();
    dialogs.expect(QStringLiteral("Etiqueta de produto")).reject();
    l.btnEtiquetasClick();
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO, TRIM(BARRAS), TRIM(NOME), ESTOQUE, QUANTIDADE, VLR_VEN FROM ETIQUETAREAD ORDER BY CODIGO")),
              (QStringList{QStringLiteral("501|7891000100103|ARROZ TIPO 1 5KG|2|2|25.9"),
                           QStringLiteral("502|7891000100110|FEIJAO PRETO 1KG|4|4|0")}));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
