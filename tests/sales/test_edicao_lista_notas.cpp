// The invoice list's edit buttons on real databases: the document state read from the fiscal
// console (states 0 and 1 allow an edit, 2 and 6 refuse it; a service invoice's state under
// model 99), the import edit refusing an export, and an edit made through the list landing on
// the same invoice with its items reopened.
#include "NotaFixture.h"

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <sales/invoices/AlteracaoImportacao.h>
#include <sales/invoices/GravacaoImportacao.h>
#include <sales/invoices/frmVendasBDv40_V2_ImpExp_Edit.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace vk::importacao;
using vk::Decimal;
using namespace vk::literals;

// Joins the three things the edit buttons depend on: an invoice stored by the real import code, a
// fiscal document whose state a test can set, and the console through which the list reads that
// state.
class EdicaoNaLista : public vk::test::NotaFixture {
protected:
    // An import of product 1 (3 x 100.00) by sea, on account and order, with ST totals 30 / 5.
    vk::notas::NotaGravada guarda(const char* cfop = "3102")
    {
        NotaImportacao n;
        n.cliente = 7;
        n.natureza = 1;
        n.cfopNat = QLatin1String(cfop);
        n.emissao = n.saida = QDate(2026, 12, 1);
        n.horaSaida = QStringLiteral("10:00");
        n.dataDi = n.dataDesemb = QDate(2026, 11, 20);
        n.nroDi = QStringLiteral("2612345678");
        n.localDesemb = QStringLiteral("PORTO DE SANTOS");
        n.ufDesemb = QStringLiteral("SP");
        n.fabricante = 3;
        n.exportador = 4;
        n.via = QStringLiteral("01 - Marítima");
        n.intermediacao = QStringLiteral("2 - Imp. por conta e ordem");
        n.plaVei = QStringLiteral("XYZ9A87");
        n.observacao = QStringLiteral("OBSERVACAO");
        ItemImportacao i;
        i.produto = 1;
        i.quantidade = 3_dec;
        i.unitario = 100_dec;
        // Quantity times unit price, 3 x 100, filled in by hand.
        i.subtotal = 300_dec;
        i.frete = 10_dec;
        i.seguro = 5_dec;
        i.despAdu = 2_dec;
        i.pII = 10_dec;
        i.pPis = 2.1_dec;
        i.pCofins = 9.65_dec;
        i.pIcms = 18_dec;
        i.pBaseIcm = 100_dec;
        i.cst = QStringLiteral("000");
        i.cfop = n.cfopNat;
        i.adicao = 1;
        i.sequencia = 2;
        n.itens = {i};
        Estado e;
        // The totals are worked out from the items, so this comes after the list is complete; a
        // field set on the item later would not reach them.
        n.totais = fechamento(n.itens, leAjustes(*configGeral), e, Decimal());
        const auto g = gravaImportacao(contexto(), *funcoes, n, QTime(10, 0));
        EXPECT_TRUE(g) << g.motivo().toStdString();
        // The ST totals are written over the stored row, since the invoice built above does not
        // carry them. The commit after it makes them part of the stored invoice before a form
        // opens it.
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET BASE_ICMS_S = 30, VLR_ICMS_S = 5 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return g;
    }
    void SetUp() override
    {
        NotaFixture::SetUp();
        if (HasFatalFailure()) return;
        clienteNoExterior();
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "MERCADO BOA VISTA LTDA", "CNPJ_EMI", "11.222.333/0001-81", "UF_EMI", "RS"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        // Opened only after the issuer's row is committed, and before the console is built on this
        // connection.
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogioNfe);
        // The global is how other code reaches the console; the fixture keeps the ownership, so
        // the pointer must be cleared before the console goes.
        frmPrintNotasQel = console.get();
        ajuste(QStringLiteral("chkNotaImp_Exp"), QStringLiteral("SIM"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the global, so that it never points to a
        // destroyed console, then the console, and only then the base, because the console holds a
        // reference to the fiscal connection.
        frmPrintNotasQel = nullptr;
        console.reset();
        NotaFixture::TearDown();
    }
    // The fiscal document of number 55, series 1, in that state.
    void estado(int status, int modelo = 55)
    {
        // The condition matches every row, so at most one document exists and an earlier case
        // cannot leave its state behind. The "55" written below is the invoice number, which only
        // happens to equal the default model.
        nfe->DeleteRegistro(QStringLiteral("DANFENFE"), QStringLiteral("1 = 1"));
        nfe->INSERTFILE(QStringLiteral("DANFENFE"), {"NRO_NOTA", "55", "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", QString::number(modelo),
                                                     "STATUS_NFE", QString::number(status)});
        ASSERT_TRUE(nfe->dtmNFECommit());
    }

    TabelasIbge ibge;
    vk::nfe::RelogioTeste relogioNfe{2};
    // Declared after the table and the clock it is given, so that it would also be destroyed
    // before them.
    std::unique_ptr<TfrmPrintNotasQel> console;
};

TEST_F(EdicaoNaLista, TheDocumentStateDecidesAndTheListComesBackOnTheInvoice)
{
    const auto g = guarda();
    // No WHERE is needed with a single invoice stored. Number 55 and series 1 are what tie it to
    // the document written by estado.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 55, SERIE_NFE = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString autorizada = QString::fromUtf8("Esta nota fiscal já está autorizada, não permitindo mais sua alteração.");
    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    lista.ReopenGrid_LocateNota(QString::number(g.nroVen));
    ASSERT_TRUE(lista.btnEditar->isEnabled());
    ASSERT_TRUE(lista.btnEditarNI->isEnabled());
    ASSERT_TRUE(lista.actImportacao->isEnabled());
    struct Caso {
        int status, modelo;
        // In the first case no document is written at all, and the state still reads as 0. The
        // last case has a document in state 5, but under model 99, which this invoice does not
        // use, so it also reads as 0 and the edit goes on.
        bool permite;
    } casos[] = {{0, 55, true}, {1, 55, true}, {2, 55, false}, {6, 55, false}, {5, 99, true}};
    for (const Caso& c : casos) {
        if (c.status > 0) estado(c.status, c.modelo);
        EXPECT_EQ(lista.estadoDoDocumento(), c.modelo == 55 ? c.status : 0) << c.status;
        if (c.permite) {
            // The answers are queued before the clicks and in their order: the import edit first,
            // then the ordinary one. Rejecting both leaves the invoice unchanged for the next
            // case.
            dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("frmVendasBDv40_V2_ImpExp_Edit")); }).reject();
            dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("frmAlteraNotaFiscalDB")); }).reject();
        } else {
            // One refusal for each of the two buttons.
            dialogs.expect(autorizada).click(QStringLiteral("Fechar"));
            dialogs.expect(autorizada).click(QStringLiteral("Fechar"));
        }
        lista.btnEditarNIClick();
        lista.btnEditarClick();
        // Nothing left in the queue proves that both dialogs really appeared.
        EXPECT_EQ(dialogs.pending(), 0) << c.status;
        EXPECT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), g.nroVen) << c.status;
    }
    // A service invoice's state is read under model 99.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET E_NFSE = 'T'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The list is reopened so that its current row carries the new service mark.
    lista.ReopenGrid_LocateNota(QString::number(g.nroVen));
    estado(2, 99);
    EXPECT_EQ(lista.estadoDoDocumento(), 2);
    dialogs.expect(autorizada).click(QStringLiteral("Fechar"));
    lista.btnEditarClick();
    // The same state under model 55 no longer counts for a service invoice, so it reads as 0.
    estado(2, 55);
    EXPECT_EQ(lista.estadoDoDocumento(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(EdicaoNaLista, AnExportIsRefusedByTheImportEditAndAnEditLandsInTheList)
{
    // This invoice has no fiscal document, so the refusal below comes from its CFOP and not from a
    // document state.
    const auto exportacao = guarda("7101");
    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    lista.ReopenGrid_LocateNota(QString::number(exportacao.nroVen));
    dialogs.expect(QString::fromUtf8("Esta não é uma nota fiscal de importação")).click(QStringLiteral("Fechar"));
    lista.btnEditarNIClick();
    EXPECT_EQ(dialogs.pending(), 0);
    // "Nota fiscal - Importação" opens the import and export form over the list.
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("frmVendasDigBD_Exp_Imp")); }).reject();
    lista.actImportacao->trigger();
    EXPECT_EQ(dialogs.pending(), 0);

    // An import edited through the list: the list shows the stored change on the same invoice.
    const auto g = guarda();
    lista.ReopenGrid_LocateNota(QString::number(g.nroVen));
    // The form is handled in two steps: the first checks that it has loaded and empties the field,
    // the second saves. The casts rely on this button opening the import edit form.
    dialogs.inspect([](QDialog& d) {
        auto& f = static_cast<TfrmVendasBDv40_V2_ImpExp_Edit&>(d);
        EXPECT_TRUE(f.carregada());
        f.edtNroDi->clear();
    }).respond([this](QDialog& d) {
        auto& f = static_cast<TfrmVendasBDv40_V2_ImpExp_Edit&>(d);
        // Queued before saving, because the confirmation opens inside btnSalvarClick and must find
        // its answer waiting.
        dialogs.expect(QStringLiteral("Confirma alteração da nota ?")).click(QStringLiteral("Confirma"));
        EXPECT_TRUE(f.btnSalvarClick());
        // Hands back the result that saving gave the form, so the list sees the same outcome as
        // after a user's save.
        return f.result();
    });
    lista.btnEditarNIClick();
    EXPECT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), g.nroVen);
    // The field emptied in the form is empty in the list too, so the list has read the row again.
    EXPECT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_DI")).AsString(), QString());
    EXPECT_EQ(lista.qryItens().RecordCount(), 1); // its items reopened
}

} // namespace
