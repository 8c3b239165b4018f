// The invoice list on real databases: activated without being shown (as the callers that work
// on one invoice at once use it), ordered by issue date and located on a sale number; its
// details follow the current invoice; what the settings and the bank-slip test show; new
// invoices begun from its menu; the stock of one item given back by what the invoice moved.
#include "NotaFixture.h"

#include <data/Operacao.h>
#include <platform/db/Query.h>
#include <schema/AtualizacaoDados.h>
#include <platform/ui/DataGrid.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasBDv40_v2_NotasPendentes.h>
#include <sales/invoices/frmVendasDigBDv40.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

using vk::Decimal;
using namespace vk::notas;

class ListaNotas : public vk::test::NotaFixture {
protected:
    void TearDown() override
    {
        TfrmVendasBDv40_v2::temBancoAtivo = nullptr;
        TfrmVendasBDv40_v2::emiteBoletos = nullptr;
        NotaFixture::TearDown();
    }
    int grava(const QDate& emissao, const QString& obs = {}, const QString& origem = QStringLiteral("ADD NEW"), bool altera = true)
    {
        NotaParaGravar n = notaDoTeste();
        n.cab[QStringLiteral("DATA_EMI")] = emissao;
        n.observacao = obs;
        n.origem = origem;
        n.alterarEstoque = altera;
        const NotaGravada g = NotaFixture::grava(n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        return g.nroVen;
    }
};

TEST_F(ListaNotas, HeadlessItIsOpenOrderedAndLocatesAnInvoice)
{
    const int antiga = grava(QDate(2026, 11, 2), QStringLiteral("ENTREGAR NA FAZENDA"));
    const int nova = grava(QDate(2026, 12, 3));
    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    EXPECT_FALSE(lista.isVisible());
    vk::db::Query& q = lista.qryNotaFiscal();
    ASSERT_TRUE(q.Active());
    ASSERT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), nova); // the latest first
    EXPECT_EQ(lista.PageFechamento->currentIndex(), 0);
    lista.ReopenGrid_LocateNota(QString::number(antiga));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), antiga);
    EXPECT_EQ(lista.gridnotas->dataSetModel().currentRow(), 1);
    // The details are those of the invoice located.
    EXPECT_EQ(lista.qryItens().RecordCount(), 2);
    EXPECT_EQ(lista.detalhes.value(QStringLiteral("NOM_CLI"))->text(), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(lista.detalhes.value(QStringLiteral("VLR_TOTAL"))->text(), QStringLiteral("60,00"));
    EXPECT_EQ(lista.detalhes.value(QStringLiteral("DATA_EMI"))->text(), QStringLiteral("02/11/2026"));
    EXPECT_EQ(lista.memoObs->toPlainText(), QStringLiteral("ENTREGAR NA FAZENDA"));
    // A number that is none, or no longer there, keeps the list where it opens.
    for (const char* t : {"", "abc", "99999999999", "-5", "777"}) {
        lista.ReopenGrid_LocateNota(QLatin1String(t));
        EXPECT_TRUE(q.Active()) << t;
        EXPECT_EQ(q.RecordCount(), 2) << t;
    }
}

TEST_F(ListaNotas, SettingsAndTheSlipTestChooseWhatIsShown)
{
    // The installation's defaults: no import entries, no slip button, every operation of the list on.
    {
        TfrmVendasBDv40_v2 lista(contexto());
        lista.FormActivate();
        EXPECT_FALSE(lista.actImportacao->isVisible());
        EXPECT_TRUE(lista.btnEditarNI->isHidden());
        EXPECT_TRUE(lista.btnPrintboletos->isHidden());
        EXPECT_TRUE(lista.actNotaFiscal->isEnabled());
        EXPECT_TRUE(lista.actCreditoIcms->isEnabled());
        for (QAction* a : {lista.actServico, lista.actEstorno}) EXPECT_TRUE(a->isEnabled());
        for (QToolButton* b : {lista.btnEditar, lista.btnEliminar}) EXPECT_TRUE(b->isEnabled()); // the header edit works on any invoice
        for (QToolButton* b : {lista.btnPrintNfe, lista.btnConsultarNfe, lista.btnPrintPdf, lista.btnCarta}) EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(lista.btnNfe->isHidden());
    }
    ajuste(QStringLiteral("chkNotaImp_Exp"), QStringLiteral("SIM"));
    for (bool ativo : {false, true}) {
        TfrmVendasBDv40_v2::temBancoAtivo = [ativo](const Contexto&) { return ativo; };
        TfrmVendasBDv40_v2 lista(contexto());
        lista.FormActivate();
        EXPECT_TRUE(lista.actImportacao->isVisible());
        EXPECT_FALSE(lista.btnEditarNI->isHidden());
        EXPECT_EQ(!lista.btnPrintboletos->isHidden(), ativo);
    }
}

TEST_F(ListaNotas, TheStockOfAnItemGoesBackAsTheInvoiceMovedIt)
{
    for (bool altera : {false, true}) {
        SCOPED_TRACE(altera);
        sql(QStringLiteral("DELETE FROM NOTA_FISCAL"));
        sql(QStringLiteral("DELETE FROM LOGESTOQUE"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 100, QTD_EST_2 = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // A billed service order moves the second stock even when the stock box is off.
        grava(QDate(2026, 12, 1), {}, QStringLiteral("OS"), altera);
        EXPECT_EQ(estoque(1), altera ? QStringLiteral("97.000") : QStringLiteral("100.000"));
        EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("97.000"));
        TfrmVendasBDv40_v2 lista(contexto());
        lista.FormActivate();
        ASSERT_EQ(lista.qryNotaFiscal().RecordCount(), 1);
        {
            Operacao op(contexto());
            lista.LoadMercadoria(1, 0, Decimal(3), QString());
            ASSERT_TRUE(op.commit());
        }
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
        EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("100.000"));
        if (altera)
            EXPECT_EQ(valor(QStringLiteral("SELECT HIS_LOG FROM LOGESTOQUE WHERE OPER = '+'")).toString(), QStringLiteral("Excl. NF-S CFOP=5102 de JOAO DA SILVA"));
    }
}

// Slips: none for a cash sale; a coupon's titles found by their number; Cancela keeps only the
// selection's log row; without a fiscal number the button says so.
TEST_F(ListaNotas, SlipsOfAnInvoiceGoToTheSlipIssue)
{
    ajuste(QStringLiteral("chkLog_de_caixa"), QStringLiteral("SIM"));
    fechaBiblioteca();
    criaBiblioteca();
    QStringList emitidos;
    TfrmVendasBDv40_v2::temBancoAtivo = [](const Contexto&) { return true; };
    TfrmVendasBDv40_v2::emiteBoletos = [&emitidos](const Contexto&, int c, int o, const QString& t, const QString& k, const QString& m) {
        emitidos << QStringLiteral("%1|%2|%3|%4|%5").arg(c).arg(o).arg(t, k, m);
    };
    const int vista = grava(QDate(2026, 12, 1));
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    ASSERT_FALSE(lista.btnPrintboletos->isHidden());
    dialogs.expect(QStringLiteral("Emita da Nota fiscal antes de emitir os Boletos")).accept();
    lista.btnPrintboletosClick();
    // A cash sale without titles: no question, no slip.
    lista.enviar_boletos_direto(7, vista, QStringLiteral("PRINT"));
    EXPECT_TRUE(emitidos.isEmpty());
    // An invoice made from coupon 55 of desk 2: the coupon's titles.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_CF = 55, NRO_CF_CX = 2, NROTITULO = 'OUTRAS OPERACOES'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR, NRO_TIT) "
                       "VALUES (7, 'CF', 55, 2, 1, '2027-01-10', 60, '55002')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("DELETE FROM LOG_GERAL"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
    lista.enviar_boletos_direto(7, vista, QStringLiteral("print"));
    EXPECT_TRUE(emitidos.isEmpty());
    EXPECT_EQ(linhas(QStringLiteral("SELECT OPERACAO FROM LOG_GERAL")), QStringList{QStringLiteral("Bol.Selec")});
    dialogs.expect(QString::fromUtf8("Abrir PDF de boletos bancários?")).click(QStringLiteral("Confirma"));
    lista.enviar_boletos_direto(7, vista, QStringLiteral("PDF"));
    EXPECT_EQ(emitidos, QStringList{QStringLiteral("7|55|55002||PDF")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = 'Bol.Gera'")).toInt(), 1);
    // An unknown mode asks nothing; an inactive bank does nothing.
    lista.enviar_boletos_direto(7, vista, QStringLiteral("FAX"));
    EXPECT_EQ(emitidos.size(), 1);
}

// Pending invoices: all listed and marked without a filter, "Não impressa" narrowing them, the
// first N marked after unmarking (bad counts mark nothing), a click toggling a row, a filter
// change marking all again; "Voltar" answers 2 and changes nothing.
TEST_F(ListaNotas, PendingInvoicesAreListedAndMarked)
{
    QList<int> vendas;
    for (int i = 0; i < 12; ++i) vendas << grava(QDate(2026, 12, 1 + i));
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NOTA_IMP = 'T', NRO_NOTA = 900 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), vendas.at(11)}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); // the saved filters, as the data update writes them
    TfrmVendasBDv40_v2_NotasPendentes f(contexto());
    f.FormActivate();
    ASSERT_EQ(f.tblNotasPen.RecordCount(), 12);
    EXPECT_EQ(f.marcadas(), 12);
    f.tblNotasPen.First();
    EXPECT_EQ(f.tblNotasPen.FieldByName(QStringLiteral("nro_ven")).AsInteger(), vendas.first()); // by sale number
    EXPECT_EQ(f.tblNotasPen.FieldByName(QStringLiteral("cliente")).AsString(), QStringLiteral("JOAO DA SILVA"));
    f.btnDTodasClick();
    EXPECT_EQ(f.marcadas(), 0);
    for (const char* mau : {"", "abc", "-3", "0"}) {
        f.edtQtdN->setText(QLatin1String(mau));
        f.btnMarcaTodasNClick();
        EXPECT_EQ(f.marcadas(), 0) << mau;
    }
    f.edtQtdN->setText(QStringLiteral("10"));
    f.btnMarcaTodasNClick();
    EXPECT_EQ(f.marcadas(), 10);
    EXPECT_FALSE(f.tblNotasPen.valueAt(10, f.tblNotasPen.fieldIndex(QStringLiteral("marcar"))).toBool());
    EXPECT_TRUE(f.tblNotasPen.valueAt(9, f.tblNotasPen.fieldIndex(QStringLiteral("marcar"))).toBool());
    f.GridNotasCellClick(0, QStringLiteral("marcar"));
    f.GridNotasCellClick(1, QStringLiteral("cliente")); // another column changes nothing
    EXPECT_EQ(f.marcadas(), 9);
    // "Nota impressa" = "Não impressa": the printed one goes, the rest all marked again.
    ASSERT_TRUE(f.listFiltro);
    uteis->Posicionar_Filtro(QStringLiteral("frmVendasBDv40_v2_NotasPendentes"), QStringLiteral("n.nota_imp"), f.listFiltro, QStringLiteral("F"));
    f.listFiltro->setCurrentItem(nullptr);
    f.listFiltroClickCheck();
    EXPECT_EQ(f.tblNotasPen.RecordCount(), 11);
    EXPECT_EQ(f.marcadas(), 11);
    f.btnVoltar->click();
    EXPECT_EQ(f.result(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL WHERE NOTA_IMP = 'F' AND NRO_NOTA = 0")).toInt(), 11);
}

// "Nota fiscal" begins an invoice in the entry form; the list then stands on what was stored,
// or where it was when nothing was.
TEST_F(ListaNotas, ANewInvoiceIsBegunFromTheMenu)
{
    const int antiga = grava(QDate(2026, 11, 2));
    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    dialogs.inspect([](QDialog& d) {
        auto& f = static_cast<TfrmVendasDigBDv40&>(d);
        EXPECT_EQ(f.modo, TfrmVendasDigBDv40::Modo::Normal);
        f.btnSairClick();
    }).respond([](QDialog& d) { return d.result(); });
    lista.NotaFiscal1Click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(lista.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), antiga);
}

} // namespace
