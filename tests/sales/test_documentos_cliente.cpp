// A customer's documents ("Vendas a clientes") on real databases: invoices, counter sales and
// returns (open or billed later) with their items, a package that is no return left out, an
// invoice and a coupon sharing a number kept apart, the orders, the customer change, the typed
// searches (never SQL) and Enter moving.
#include "tests/core/FuncoesFixture.h"

#include <data/dtmReceber.h>
#include <sales/invoices/DocumentosCliente.h>
#include <sales/invoices/frmConsultaComprasCli.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace vk::notas;

class DocumentosClienteTeste : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const char* s : {
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, REF_MER, UNI_MER, VLR_VEN, PRO_ATIVO) VALUES (1, '789100', 'ARROZ', 'R-1', 'UN', 10, 'T')",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, REF_MER, UNI_MER, VLR_VEN, PRO_ATIVO) VALUES (2, '789200', 'FEIJAO', 'F-2', 'UN', 8, 'T')",
                 // An invoice of 17.50 with its item's complement.
                 "INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, DATA_EMI, VLR_PRO, VLR_TOTAL) VALUES (5, 300, 10, '2026-12-03', 17.5, 17.5)",
                 "INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, NRO_ITEM, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, LINHA_LIVRE1) "
                 "VALUES (5, 300, 1, 1, 1.75, 10, 17.5, 'SACO 5KG')",
                 // A counter sale with the same number.
                 "INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, VLR_PRO, SUB_TOT) VALUES (5, 1, '2026-12-01', 10, 16, 16)",
                 "INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COMPL_ADC) "
                 "VALUES (5, 1, '2026-12-01', 1, 2, 2, 8, 16, 'TIPO 1')",
                 // Returns: one open, one billed later; an order that is no return.
                 "INSERT INTO PACOTEVENDA (NRO_PACOTE, DATA_PCTE, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG, NRO_CX) VALUES (40, '2026-12-05', 10, 8, 8, 'Devolução', 1)",
                 "INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_CX, DATA_PCTE) VALUES (40, 1, 2, 1, 8, 8, 1, '2026-12-05')",
                 "INSERT INTO PACOTEVENDA (NRO_PACOTE, DATA_PCTE, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG) VALUES (41, '2026-12-02', 10, 10, 10, 'Devolução / Fat')",
                 "INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) VALUES (41, 1, 1, 1, 10, 10)",
                 "INSERT INTO PACOTEVENDA (NRO_PACOTE, DATA_PCTE, COD_CLI, VLR_PRO, SUB_TOT, FORMA_PAG) VALUES (42, '2026-12-04', 10, 99, 99, 'Pacote')",
                 "INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT) VALUES (42, 1, 1, 9, 11, 99)",
             })
            sql(QString::fromUtf8(s));
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, FANTASIA, ATIVO) VALUES (10, 'MERCADO CENTRAL', 'CENTRAL', 'A')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, FANTASIA, ATIVO) VALUES (11, 'ANA SEM COMPRAS', 'SILVA', 'A')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, FANTASIA, ATIVO) VALUES (12, 'ZECA', 'ALVES', 'I')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    static QString texto(QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); }
    static QStringList coluna(QTableWidget* t, int c)
    {
        QStringList l;
        for (int r = 0; r < t->rowCount(); ++r) l << texto(t, r, c);
        return l;
    }
};

TEST_F(DocumentosClienteTeste, EveryKindOfDocumentWithItsItems)
{
    const DocumentosCliente d = documentosDoCliente(*aplicativo, 10);
    ASSERT_EQ(d.documentos.size(), 4); // the order package 42 is no return
    QStringList porData;
    for (const DocumentoCliente& k : d.documentos) porData << k.tipo + QString::number(k.numero);
    EXPECT_EQ(porData, (QStringList{"CF5", "DV41", "NF5", "DV40"}));
    // The invoice and the coupon share number 5: each keeps its own item.
    const QList<ItemDocumentoCliente> nf = d.itensDe(d.documentos.at(2));
    ASSERT_EQ(nf.size(), 1);
    EXPECT_EQ(nf[0].nome, QStringLiteral("ARROZ"));
    EXPECT_EQ(nf[0].complemento, QStringLiteral("SACO 5KG"));
    EXPECT_EQ(nf[0].quantidade, vk::Decimal::fromString(QStringLiteral("1.75")).value());
    const QList<ItemDocumentoCliente> cf = d.itensDe(d.documentos.at(0));
    ASSERT_EQ(cf.size(), 1);
    EXPECT_EQ(cf[0].referencia, QStringLiteral("F-2"));
    EXPECT_EQ(cf[0].complemento, QStringLiteral("TIPO 1"));
    EXPECT_EQ(d.itens.size(), 4);
    EXPECT_TRUE(documentosDoCliente(*aplicativo, 11).documentos.isEmpty());
    EXPECT_TRUE(documentosDoCliente(*aplicativo, 0).itens.isEmpty());
}

TEST_F(DocumentosClienteTeste, ThePagesTheOrdersAndTheRedReturns)
{
    TfrmConsultaComprasCli f(contexto());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // By name; the inactive customer is listed too (it is a consultation).
    EXPECT_EQ(coluna(f.grdClientes, 1), (QStringList{"ANA SEM COMPRAS", "MERCADO CENTRAL", "ZECA"}));
    EXPECT_TRUE(f.rbNome->isChecked());
    // The customer with nothing: empty lists on every page.
    f.grdClientes->setCurrentCell(0, 0);
    for (int p : {1, 2, 3}) {
        f.mostraPagina(p);
        EXPECT_EQ(f.grdDocumentos->rowCount() + f.grdDocumentos2->rowCount() + f.grdItensDocumento->rowCount() + f.grdItens->rowCount(), 0) << p;
    }
    EXPECT_EQ(f.lblCliente->text(), QStringLiteral("ANA SEM COMPRAS"));
    // Staying on a document page keeps the documents; choosing on "Clientes" changes them.
    f.grdClientes->setCurrentCell(1, 0);
    EXPECT_EQ(f.grdDocumentos->rowCount(), 0);
    f.btnClientes->click();
    f.btnDocumentos->click();
    ASSERT_EQ(f.grdDocumentos->rowCount(), 4);
    EXPECT_EQ(coluna(f.grdDocumentos, 4), (QStringList{"CF", "DV", "NF", "DV"}));
    EXPECT_EQ(texto(f.grdDocumentos, 2, 3), QStringLiteral("17,50"));
    EXPECT_EQ(texto(f.grdDocumentos, 2, 1), QStringLiteral("03/12/2026"));
    // Returns in red, the others not.
    EXPECT_EQ(f.grdDocumentos->item(1, 0)->foreground().color(), TfrmConsultaComprasCli::kCorDevolucao);
    EXPECT_NE(f.grdDocumentos->item(0, 0)->foreground().color(), TfrmConsultaComprasCli::kCorDevolucao);
    f.rbDocTotal->click();
    EXPECT_EQ(coluna(f.grdDocumentos, 3), (QStringList{"8,00", "10,00", "16,00", "17,50"}));
    f.rbDocNumero->click();
    EXPECT_EQ(coluna(f.grdDocumentos, 0), (QStringList{"5", "5", "40", "41"}));
    // With items: the current document's, an invoice and a coupon of one number kept apart.
    f.btnDocumentosItens->click();
    EXPECT_TRUE(f.rbDocData->isChecked());
    f.grdDocumentos2->setCurrentCell(2, 0);
    ASSERT_EQ(f.grdItensDocumento->rowCount(), 1);
    EXPECT_EQ(texto(f.grdItensDocumento, 0, 3), QStringLiteral("ARROZ"));
    EXPECT_EQ(texto(f.grdItensDocumento, 0, 5), QStringLiteral("1,75"));
    f.grdDocumentos2->setCurrentCell(0, 0);
    EXPECT_EQ(texto(f.grdItensDocumento, 0, 3), QStringLiteral("FEIJAO"));
    // Every item: by date, red for the returns'; by amount.
    f.btnItens->click();
    ASSERT_EQ(f.grdItens->rowCount(), 4);
    EXPECT_EQ(coluna(f.grdItens, 9), (QStringList{"CF", "DV", "NF", "DV"}));
    EXPECT_EQ(f.grdItens->item(3, 3)->foreground().color(), TfrmConsultaComprasCli::kCorDevolucao);
    f.rbItemValor->click();
    EXPECT_EQ(coluna(f.grdItens, 7), (QStringList{"8,00", "10,00", "16,00", "17,50"}));
    f.btnSairClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// The typed searches move the grid only; Enter goes name → surname → grid → documents.
TEST_F(DocumentosClienteTeste, TypedSearchesAndEnter)
{
    TfrmConsultaComprasCli f(contexto());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    struct {
        const char* texto;
        bool nome;
        int linha;
    } casos[] = {{"mer", true, 1}, {"Z", true, 2}, {"silva", false, 0}, {"alv", false, 2},
                 {"'; DELETE FROM CLIENTES; --", true, 2}, {"%", true, 2}, {"", false, 2}, {"CENTRALIZADO", false, 1}};
    for (const auto& c : casos) {
        QLineEdit* e = c.nome ? f.edtNome : f.edtFantasia;
        e->clear();
        QTest::keyClicks(e, QString::fromUtf8(c.texto));
        EXPECT_EQ(f.grdClientes->currentRow(), c.linha) << c.texto;
    }
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 3);
    f.grdClientes->setCurrentCell(1, 0);
    f.edtNome->setFocus();
    QTest::keyClick(f.edtNome, Qt::Key_Return);
    EXPECT_TRUE(f.edtFantasia->hasFocus());
    QTest::keyClick(f.edtFantasia, Qt::Key_Return);
    EXPECT_TRUE(f.grdClientes->hasFocus());
    QTest::keyClick(f.grdClientes, Qt::Key_Return);
    EXPECT_EQ(f.paginas->currentIndex(), int(TfrmConsultaComprasCli::Documentos));
    EXPECT_EQ(f.grdDocumentos->rowCount(), 4);
}

} // namespace
