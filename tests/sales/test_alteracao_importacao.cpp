// Editing a stored import invoice on real databases: "01^2" read back as its route and
// intermediation, item values changing only the totals (taxes as typed, IPI whatever its
// situation), the discount and AFRMM entering the total by their tags, the stored ST totals
// kept, an emptied DI, the plate without blanks, an unknown invoice refused, a value its column
// cannot take refused by name, and a failure at each statement or at the commit leaving the
// invoice as it was. The form: loaded from the list's key texts, a typed subtotal summed on the
// totals page, a table of bad input refused, a failed save keeping the form with its data, and
// "Cancelar" / "Voltar".
#include "NotaFixture.h"

#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ItemGrid.h>
#include <base/frmfuncvkq.h>
#include <sales/invoices/AlteracaoImportacao.h>
#include <sales/invoices/GravacaoImportacao.h>
#include <sales/invoices/frmVendasBDv40_V2_ImpExp_Edit.h>
#include <tests/support/FalhaCommit.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace vk::importacao;
using vk::Decimal;
using namespace vk::literals;

// Joins the rows into one text, so a failed comparison prints them readably; within a row the
// columns are parted by "|".
std::string t(const QStringList& l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// Each test starts from guarda(), which stores one import invoice, and works on the copy that le()
// reads back. retrato() is taken before an attempt and again after it to show whether anything was
// written.
class AlteracaoImportacao : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        // A child process works on its parent's rows, so the customer is not changed a second
        // time.
        if (HasFatalFailure() || bancosDoPai()) return;
        clienteNoExterior();
    }
    // An import of product 1 (3 x 100.00) by sea, on account and order, with ST totals 30 / 5.
    vk::notas::NotaGravada guarda(const char* cfop = "3102")
    {
        // The invoice goes through the real store, so its stock and receivables exist as well; the
        // keys it returns are what le() and the form need to find it.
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
        // The codes in front of the two texts are stored joined, here as "01^2", in NOME_RESP.
        n.via = QStringLiteral("01 - Marítima");
        n.intermediacao = QStringLiteral("2 - Imp. por conta e ordem");
        n.plaVei = QStringLiteral("XYZ9A87");
        n.observacao = QStringLiteral("OBSERVACAO");
        ItemImportacao i;
        i.produto = 1;
        i.quantidade = 3_dec;
        i.unitario = 100_dec;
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
        // The totals are closed from the items before the store, so the header and its item agree
        // from the start.
        n.totais = fechamento(n.itens, leAjustes(*configGeral), e, Decimal());
        const auto g = gravaImportacao(contexto(), *funcoes, n, QTime(10, 0));
        // EXPECT and not ASSERT, because ASSERT works only in a function that returns void; on
        // failure the test goes on with a refused result.
        EXPECT_TRUE(g) << g.motivo().toStdString();
        // The item carries no substitution values, so these totals are written straight into the
        // row. Any 30 and 5 found after an edit can then only be the stored figures.
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET BASE_ICMS_S = 30, VLR_ICMS_S = 5 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return g;
    }
    NotaAlteravel le(const vk::notas::NotaGravada& g, bool* achou = nullptr)
    {
        // An invoice is found by number, customer and integrator key together; the customer is
        // fixed at 7, the one guarda() stores.
        return leNotaImportacao(*aplicativo, g.nroVen, 7, g.integrador, achou);
    }
    // The invoice's stored state, for "nothing changed".
    std::string retrato()
    {
        // Only the columns listed here are compared. A test that edits another field has to change
        // one of these too, or a stray write would go unnoticed; the tests use HORA_SAI for that.
        return t(linhas(QStringLiteral("SELECT DATA_EMI, HORA_SAI, VLR_PRO, VLR_TOTAL, VLR_DES, NRO_DI, NOME_RESP, VLR_ICMS_S FROM NOTA_FISCAL"))) + "|" +
               t(linhas(QStringLiteral("SELECT OBS_GERAL, PLA_VEI, NOM_TRA FROM OBSCORPONOTA"))) + "|" +
               t(linhas(QStringLiteral("SELECT SUB_TOT, VLR_II, QTD_MER FROM ITENS_NOTA"))) + "|" + estoque(1).toStdString();
    }
};

TEST_F(AlteracaoImportacao, TheStoredImportLoadsWithItsRouteAndItems)
{
    const auto g = guarda();
    bool achou = false;
    const NotaAlteravel n = le(g, &achou);
    ASSERT_TRUE(achou);
    EXPECT_EQ(n.via, QStringLiteral("01 - Marítima"));
    EXPECT_EQ(n.intermediacao, QStringLiteral("2 - Imp. por conta e ordem"));
    EXPECT_EQ(n.nroDi, QStringLiteral("2612345678"));
    EXPECT_EQ(n.dataDesemb, QDate(2026, 11, 20));
    EXPECT_EQ(n.totais.vlrIcmsSt, 5_dec);
    EXPECT_EQ(n.plaVei, QStringLiteral("XYZ9A87"));
    ASSERT_EQ(n.itens.size(), 1);
    EXPECT_EQ(n.itens[0].subtotal, 300_dec);
    EXPECT_EQ(n.itens[0].vII, 31_dec); // 10 % of the customs value (goods, freight, insurance)
    EXPECT_EQ(n.itens[0].sequencia, 2);
    // Another customer's or another key's invoice is not this one.
    leNotaImportacao(*aplicativo, g.nroVen, 8, g.integrador, &achou);
    // achou was true after the load above, so a load that finds nothing has to set it to false and
    // not just leave it alone.
    EXPECT_FALSE(achou);
    // Codes out of range select nothing.
    for (const char* r : {"", "^", "11^4", "00^0", "AB^C"}) {
        EXPECT_TRUE(viaDoCodigo(QLatin1String(r)).isEmpty()) << r;
        EXPECT_TRUE(intermediacaoDoCodigo(QLatin1String(r)).isEmpty()) << r;
    }
    // 10 and 3 are the last codes that select a text, since "11^4" above selects none. The route
    // comes from before the "^" and the intermediation from after it.
    EXPECT_EQ(viaDoCodigo(QStringLiteral("10^3")), QStringLiteral("10 - Entrada/Saida ficta"));
    EXPECT_EQ(intermediacaoDoCodigo(QStringLiteral("10^3")), QStringLiteral("3 - Imp. por encomenda"));
}

// Types new values over the loaded ones, then runs recalcula with several formulas. The formula
// decides only which sums enter vlrTot; the sums themselves come from the items, and the discount
// and AFRMM from what was typed.
TEST_F(AlteracaoImportacao, ItemValuesChangeOnlyTheTotalsAndTheFormulaDecidesTheTotal)
{
    const auto g = guarda();
    NotaAlteravel n = le(g);
    ItemAlteravel& i = n.itens[0];
    i.subtotal = 350_dec;
    i.vII = 35_dec;
    i.vIpi = 7_dec; // summed whatever the product's IPI situation
    i.baseIcms = 333.33_dec;
    i.vIcms = 60_dec;
    i.vPis = 7.35_dec;
    i.vCofins = 33.78_dec;
    // A second item whose values carry a third decimal: each addition is rounded to cents.
    ItemAlteravel j = i;
    j.control = 2;
    // Goes through the amounts by pointer to member and zeroes them, so the copied second item
    // adds nothing but the subtotal set below.
    for (Decimal ItemAlteravel::*c : {&ItemAlteravel::subtotal, &ItemAlteravel::vII, &ItemAlteravel::vIpi, &ItemAlteravel::baseIcms,
                                      &ItemAlteravel::vIcms, &ItemAlteravel::vPis, &ItemAlteravel::vCofins, &ItemAlteravel::frete,
                                      &ItemAlteravel::seguro, &ItemAlteravel::despAdu})
        j.*c = Decimal();
    j.subtotal = 0.005_dec;
    // Appending may move the list's storage, so the reference i must not be used after this line;
    // the checks below go through n.itens[0].
    n.itens << j;
    n.totais.vlrDes = 10_dec;
    n.totais.afrmm = 12.5_dec;
    // A tag adds its sum and leaving it out drops it: 350 + 35 is 385, and V_des makes it 375.
    // V_Afrmm and V_out give 350 + 12.50 + 2 = 364.50, while the default total leaves the 12.50 of
    // AFRMM out. Case and blanks between tags do not matter.
    struct Caso {
        const char* formula;
        Decimal total;
    } casos[] = {
        // ST 5 + 350 + IPI 7 + freight 10 + insurance 5 + ICMS 60 + PIS 7.35 + COFINS 33.78 + II 35 + customs 2 - discount 10
        {"<Valor_padrao>", 505.13_dec},
        {"<valor_PADRAO>", 505.13_dec},
        {"<V_pro> <V_ii> <V_des>", 375_dec},
        {"<V_pro> <V_ii>", 385_dec},
        {"<V_pro> <V_icms_s>", 355_dec},
        {"<V_pro> <V_Afrmm> <V_out>", 364.5_dec},
        {"<V_pro><V_fre><V_seg><V_pis><V_cofins><V_ipi><V_icms>", 473.13_dec},
    };
    for (const Caso& c : casos) {
        // The same invoice passes through every formula, so the sums must be rebuilt from zero
        // each time; added to what was there, 350 would be 700 on the second pass.
        recalcula(n, QLatin1String(c.formula));
        EXPECT_EQ(n.totais.vlrTot, c.total) << c.formula;
    }
    const Totais& s = n.totais;
    // The exact half cent of 350.005 does not go up.
    EXPECT_EQ(s.vlrPro, 350_dec); // 350 + 0.005 rounded at the addition
    EXPECT_EQ(s.vlrIpi, 7_dec);
    EXPECT_EQ(s.vlrOut, 2_dec);
    EXPECT_EQ(s.vlrII, 35_dec);
    EXPECT_EQ(s.baseIcms, 333.33_dec);
    // The item's taxes stay as typed.
    EXPECT_EQ(n.itens[0].pII, 10_dec);
    EXPECT_EQ(n.itens[0].vII, 35_dec);
}

// Covers what one save may and may not touch: header, observations and item values change
// together, while quantity, percentages, stock and receivables stay. Refused saves follow,
// compared with the state after the good one.
TEST_F(AlteracaoImportacao, TheEditIsStoredInOneOperation)
{
    const auto g = guarda();
    // Counted before the edit, so the check below does not depend on how many titles the store
    // made.
    const int titulos = contaRec(QStringLiteral("CONTASARECEBER"));
    NotaAlteravel n = le(g);
    n.emissao = QDate(2026, 12, 2);
    n.horaSaida = QStringLiteral("11:45");
    n.itens[0].subtotal = 350_dec;
    n.itens[0].vII = 35_dec;
    n.totais.vlrDes = 10_dec;
    n.nroDi.clear();
    n.dataDi = QDate();
    // Stored as "ABC1D23": the blank goes and the letters become capitals.
    n.plaVei = QStringLiteral("abc 1d23");
    n.via = QStringLiteral("04 - Aérea");
    n.intermediacao = QStringLiteral("3 - Imp. por encomenda");
    // Ten characters longer than what is kept; the row read back has 50.
    n.nomTra = QString(60, QLatin1Char('T'));
    n.observacao = QStringLiteral("NOVA\nOBSERVACAO");
    // Typed item values reach the header only through this call, so it must come after the last
    // change and before the save.
    recalcula(n, QStringLiteral("<Valor_padrao>"));
    const vk::Gravacao r = gravaAlteracaoImportacao(contexto(), n);
    ASSERT_TRUE(r) << r.motivo().toStdString();
    // The brackets show an emptied DI as "[]"; a null would make the whole expression null. The
    // cleared date comes back as 'nula', while DATA_DESEMB, left alone, keeps its day. VLR_SER
    // less VLR_SEG is 0 because both columns hold the insurance.
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT DATA_EMI, HORA_SAI, VLR_PRO, VLR_II, VLR_DES, VLR_SER - VLR_SEG, '[' || NRO_DI || ']', "
                                      "COALESCE(DATA_DI, 'nula'), NOME_RESP, VLR_ICMS_S, BASE_ICMS_S, CHAR_LENGTH(NOM_TRA), DATA_DESEMB FROM NOTA_FISCAL"))),
              "02/12/2026|11:45|350|35|10|0|[]|nula|04^3|5|30|50|20/11/2026");
    // The total: the edited sums with the stored ST, less the discount.
    const Decimal esperado = ArredondaCasasRegra5(2, n.totais.vlrIcmsSt + n.totais.vlrPro + n.totais.vlrIpi + n.totais.vlrFre + n.totais.vlrSeg +
                                                         n.totais.vlrIcms + n.totais.vlrPis + n.totais.vlrCofins + n.totais.vlrII +
                                                         n.totais.vlrOut - 10_dec);
    // Compared as a decimal, so trailing zeros do not matter; a value that cannot be read becomes
    // 0 and fails the check.
    EXPECT_EQ(vk::decimalOf(valor(QStringLiteral("SELECT VLR_TOTAL FROM NOTA_FISCAL"))).value_or(Decimal()), esperado);
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT PLA_VEI, OBS_GERAL FROM OBSCORPONOTA"))), "ABC1D23|NOVA\nOBSERVACAO");
    // P_II stays at 10 beside a typed VLR_II of 35: the save does not derive one from the other.
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT SUB_TOT, VLR_II, P_II, QTD_MER, CFOP_ITEM, CST_ITEM FROM ITENS_NOTA"))), "350|35|10|3|3102|000");
    // Stock and receivables untouched.
    EXPECT_EQ(estoque(1), QStringLiteral("103.000"));
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), titulos);

    // An invoice that is not there is refused, and nothing is written.
    const std::string antes = retrato();
    NotaAlteravel outra = n;
    // One wrong key is enough to miss the invoice. The new hour is there so that a write to the
    // real row would show in retrato().
    outra.integrador += 1;
    outra.horaSaida = QStringLiteral("23:00");
    const vk::Gravacao recusa = gravaAlteracaoImportacao(contexto(), outra);
    EXPECT_FALSE(recusa);
    EXPECT_EQ(recusa.motivo(), QString::fromUtf8("Nota fiscal não localizada"));
    EXPECT_FALSE(gravaAlteracaoImportacao(contexto(), NotaAlteravel{}));
    // A value its column cannot take is refused by name.
    NotaAlteravel ruim = n;
    ruim.horaSaida = QStringLiteral("23:00");
    ruim.localDesemb = QString::fromUtf8("PORTO 😀");
    const vk::Gravacao v = gravaAlteracaoImportacao(contexto(), ruim);
    EXPECT_FALSE(v);
    // The refusal must carry neither raw database text nor the general message that a failed
    // statement gives, so the value has to be caught before it reaches the database.
    EXPECT_FALSE(v.motivo().contains(QLatin1String("SQL"))) << v.motivo().toStdString();
    EXPECT_NE(v.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    EXPECT_EQ(retrato(), antes);
}

// Makes each of the three updates fail in turn, then the commit. Whatever had already been written
// in the same operation must be undone with it.
TEST_F(AlteracaoImportacao, AFailureAtEachStatementOrAtTheCommitLeavesTheInvoiceAsItWas)
{
    const auto g = guarda();
    const std::string antes = retrato();
    NotaAlteravel n = le(g);
    n.horaSaida = QStringLiteral("18:00");
    n.itens[0].subtotal = 999_dec;
    n.plaVei = QStringLiteral("QQQ1111");
    recalcula(n, QStringLiteral("<Valor_padrao>"));
    for (const char* tabela : {"UPDATE NOTA_FISCAL", "UPDATE OBSCORPONOTA", "UPDATE ITENS_NOTA"}) {
        // The hook sees the text of each statement and throws on the one that names the table,
        // which stands in for a database error at that point.
        vk::db::setStatementHook([tabela](const QString&, const QString& s, const QVariantMap&) {
            if (s.contains(QLatin1String(tabela))) throw vk::db::DbError(QStringLiteral("falha de teste"));
        });
        const vk::Gravacao f = gravaAlteracaoImportacao(contexto(), n);
        // The hook stays in force until replaced, so it is removed before retrato() reads the
        // database and before the next round sets its own.
        vk::db::setStatementHook({});
        EXPECT_FALSE(f) << tabela;
        EXPECT_EQ(f.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada)) << tabela;
        EXPECT_EQ(retrato(), antes) << tabela;
    }
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    const vk::Gravacao c = gravaAlteracaoImportacao(contexto(), n);
    // Commits are accepted again before the state is read and before the last save, which needs
    // one.
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_FALSE(c);
    EXPECT_EQ(retrato(), antes);
    // The same data now goes in, so the failures above came from the forced errors and left the
    // connection usable.
    ASSERT_TRUE(gravaAlteracaoImportacao(contexto(), n));
    EXPECT_NE(retrato(), antes);
}

// ---- the form ----

class AlteracaoImportacaoJanela : public AlteracaoImportacao {
protected:
    void abre(TfrmVendasBDv40_V2_ImpExp_Edit& f, const vk::notas::NotaGravada& g)
    {
        // The keys are texts, as the list hands them over, and must be set before show(), because
        // the constructor receives only the context and cannot load the invoice.
        f.NroVen = QString::number(g.nroVen);
        f.CodCli = QStringLiteral("7");
        f.Integrador = QString::number(g.integrador);
        f.show();
    }
    static int coluna(TfrmVendasBDv40_V2_ImpExp_Edit& f, const QString& campo)
    {
        // Finds the column by field name, ignoring case, so the tests do not depend on the grid's
        // column order; -1 means that the field is not shown.
        const vk::ui::DataSetModel& m = f.gridItens->dataSetModel();
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.column(c).fieldName.compare(campo, Qt::CaseInsensitive) == 0) return c;
        return -1;
    }
    static QString mostrado(TfrmVendasBDv40_V2_ImpExp_Edit& f, const QString& campo)
    {
        // Reads the first row, the only one, as displayed: a subtotal of 350 is "350,00".
        const vk::ui::DataSetModel& m = f.gridItens->dataSetModel();
        return m.data(m.index(0, coluna(f, campo))).toString();
    }
    // Types a cell's text and confirms it with Enter, as the clerk does.
    static void digita(TfrmVendasBDv40_V2_ImpExp_Edit& f, const QString& campo, const QString& texto)
    {
        vk::ui::ItemGrid* g = f.gridItens;
        g->setFocus();
        g->setCurrentIndex(g->dataSetModel().index(0, coluna(f, campo)));
        // The target is looked up again for every key, since the first one may open an editor
        // inside the grid that takes the focus. When the focus is elsewhere the key goes to the
        // grid itself.
        const auto alvo = [g] {
            QWidget* w = QApplication::focusWidget();
            return w && (w == g || g->isAncestorOf(w)) ? w : static_cast<QWidget*>(g);
        };
        for (const QChar c : texto) QTest::keyClick(alvo(), c.toLatin1());
        QTest::keyClick(alvo(), Qt::Key_Return);
    }
    void salva(const QString& aviso)
    {
        // Presses nothing: it only queues the answers to the question and, when given, to the
        // notice after it. It must therefore run before btnSalvarClick(), which opens them.
        dialogs.expect(QStringLiteral("Confirma alteração da nota ?")).click(QStringLiteral("Confirma"));
        if (!aviso.isEmpty()) dialogs.expect(aviso).accept();
    }
};

// Keeps a single form through refusals, a failed store and a declined question to the final save,
// so what is stored at the end also shows that nothing typed was lost on the way.
TEST_F(AlteracaoImportacaoJanela, LoadsSumsTheTypedValuesAndKeepsItsDataWhenTheSaveFails)
{
    const auto g = guarda();
    TfrmVendasBDv40_V2_ImpExp_Edit f(contexto());
    abre(f, g);
    ASSERT_TRUE(f.carregada());
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Alteração de dados da nota fiscal de Importação"));
    EXPECT_EQ(f.cmbVia->currentText(), QStringLiteral("01 - Marítima"));
    EXPECT_EQ(f.cmbIntermediacao->currentText(), QStringLiteral("2 - Imp. por conta e ordem"));
    EXPECT_EQ(f.edtNroDi->text(), QStringLiteral("2612345678"));
    EXPECT_EQ(f.PageFechamento->currentWidget(), f.tabItens);
    EXPECT_EQ(f.tblItensNota.RecordCount(), 1);
    // No item can be added.
    EXPECT_FALSE(f.gridItens->appendRow());
    EXPECT_EQ(f.tblItensNota.RecordCount(), 1);
    // Quantity and product are shown only; a cell takes an amount, never below zero.
    digita(f, QStringLiteral("QTD_MER"), QStringLiteral("5"));
    EXPECT_EQ(mostrado(f, QStringLiteral("QTD_MER")), QStringLiteral("3,000"));
    dialogs.expect(QString::fromUtf8("Valor não pode ser negativo.")).accept();
    digita(f, QStringLiteral("SUB_TOT"), QStringLiteral("-5"));
    // Drops the rejected edit, so the next value is typed over the stored 300,00.
    f.gridItens->cancelRow();
    digita(f, QStringLiteral("SUB_TOT"), QStringLiteral("abc"));
    f.gridItens->cancelRow();
    EXPECT_EQ(mostrado(f, QStringLiteral("SUB_TOT")), QStringLiteral("300,00"));
    // Nothing left pending means that the warning for "-5" did appear.
    EXPECT_EQ(dialogs.pending(), 0);
    digita(f, QStringLiteral("SUB_TOT"), QStringLiteral("350,00"));
    EXPECT_EQ(mostrado(f, QStringLiteral("SUB_TOT")), QStringLiteral("350,00"));
    f.PageFechamento->setCurrentWidget(f.tabTotais);
    EXPECT_EQ(f.edtVlrPro->text(), QStringLiteral("350,00"));
    EXPECT_EQ(f.edtVlrII->text(), QStringLiteral("31,00")); // the item's tax as it was
    f.edtVlrDes->setText(QStringLiteral("10,00"));
    const QString semDesconto = f.edtVlrTot->text();
    // The discount is only typed text until this button recalculates the total, whereas the
    // subtotal was already summed when the page was shown.
    f.btnSomaTotal->click();
    EXPECT_NE(f.edtVlrTot->text(), semDesconto); // the default formula takes the discount

    // Bad input in the boxes is refused by name; nothing is written.
    const std::string antes = retrato();
    struct Ruim {
        QLineEdit* caixa;
        const char* texto;
        const char* nome;
    } ruins[] = {{f.edtVlrDes, "abc", "Valor de Desconto"},    {f.edtVlrDes, "-5,00", "Valor de Desconto"},
                 {f.edtAfrmm, "1,2,3", "Valor da AFRMM"},       {f.edtPesoBruto, "12kg", "Peso bruto"},
                 {f.edtQuantidade, "1'; DROP", "Quantidade"},   {f.edtHora, "25:99", "Hora da saída"}};
    for (const Ruim& r : ruins) {
        // Each box gets its old text back, so every refusal comes from one bad value alone.
        const QString era = r.caixa->text();
        r.caixa->setText(QLatin1String(r.texto));
        // The question comes first and the notice with the field's name after it: the boxes are
        // checked once the clerk has confirmed.
        salva(QString::fromUtf8(r.nome));
        EXPECT_FALSE(f.btnSalvarClick()) << r.texto;
        EXPECT_EQ(dialogs.pending(), 0) << r.texto;
        r.caixa->setText(era);
    }
    EXPECT_EQ(retrato(), antes);
    // Typed texts keep to their columns; a character the database cannot hold is refused by name.
    QTest::keyClicks(f.edtNroDi, QStringLiteral("261234567890"));
    EXPECT_EQ(f.edtNroDi->text(), QStringLiteral("2612345678"));
    f.edtLocalDesemb->setText(QString(70, QLatin1Char('L')));
    // The limit also cuts text set by code, 70 letters to 60, not only what is typed.
    EXPECT_EQ(f.edtLocalDesemb->text().size(), 60);
    f.edtLocalDesemb->setText(QStringLiteral("PORTO DE SANTOS"));
    f.edtEspecie->setText(QString::fromUtf8("CAIXA 📦"));
    salva(QString::fromUtf8("O campo \"Espécie\" tem um caractere que o banco de dados não guarda"));
    EXPECT_FALSE(f.btnSalvarClick());
    // The refused text stays in the box for the clerk to correct.
    EXPECT_EQ(f.edtEspecie->text(), QString::fromUtf8("CAIXA 📦"));
    f.edtEspecie->clear();
    EXPECT_EQ(retrato(), antes);

    // A failed store keeps the form and what was typed.
    f.edtPlaca->setText(QStringLiteral("ABC 1234"));
    f.memoObs->setPlainText(QStringLiteral("UM\nDOIS"));
    // Fails the item update only, so the changes to the header and the observations have to be
    // undone as well.
    vk::db::setStatementHook([](const QString&, const QString& s, const QVariantMap&) {
        if (s.contains(QLatin1String("UPDATE ITENS_NOTA"))) throw vk::db::DbError(QStringLiteral("falha de teste"));
    });
    salva(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    EXPECT_FALSE(f.btnSalvarClick());
    vk::db::setStatementHook({});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.memoObs->toPlainText(), QStringLiteral("UM\nDOIS"));
    EXPECT_EQ(retrato(), antes);
    // "Cancela" on the question writes nothing and keeps the form.
    dialogs.expect(QStringLiteral("Confirma alteração da nota ?")).click(QStringLiteral("Cancela"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_TRUE(f.isVisible());
    salva(QString());
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT VLR_PRO, VLR_DES FROM NOTA_FISCAL"))), "350|10");
    // The plate typed as "ABC 1234" before the failed save is still there and is stored without
    // its blank.
    EXPECT_EQ(t(linhas(QStringLiteral("SELECT PLA_VEI, OBS_GERAL FROM OBSCORPONOTA"))), "ABC1234|UM\nDOIS");
}

// Covers the ways out of the form that must store nothing, with a changed hour that retrato()
// would show, and then the form opened with keys that match no invoice.
TEST_F(AlteracaoImportacaoJanela, CancelVoltarAndAnInvoiceNotFound)
{
    const auto g = guarda();
    const std::string antes = retrato();
    {
        TfrmVendasBDv40_V2_ImpExp_Edit f(contexto());
        abre(f, g);
        f.edtHora->setText(QStringLiteral("23:59"));
        // "Cancela" here declines the question and keeps the form open; "Confirma" is what gives
        // the edit up.
        dialogs.expect(QStringLiteral("Cancelar alteração da nota ?")).click(QStringLiteral("Cancela"));
        f.btnCancelarClick();
        EXPECT_TRUE(f.isVisible());
        dialogs.expect(QStringLiteral("Cancelar alteração da nota ?")).click(QStringLiteral("Confirma"));
        f.btnCancelarClick();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    {
        // Enter moves to the next box, except in the observations.
        TfrmVendasBDv40_V2_ImpExp_Edit f(contexto());
        abre(f, g);
        f.activateWindow();
        // Qt reports no focus widget while the window is inactive, so the checks on Enter need
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.edtHora->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), f.edtHora);
        QTest::keyClick(f.edtHora, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), f.edtHora);
        // The focus must have gone to another box, not merely been lost.
        EXPECT_NE(QApplication::focusWidget(), nullptr);
        f.PageFechamento->setCurrentWidget(f.tabObs);
        f.memoObs->setFocus();
        // The loaded invoice brings its own observation, which would otherwise stand in the
        // compared text.
        f.memoObs->clear();
        QTest::keyClicks(f.memoObs, QStringLiteral("A"));
        QTest::keyClick(f.memoObs, Qt::Key_Return);
        QTest::keyClicks(f.memoObs, QStringLiteral("B"));
        EXPECT_EQ(f.memoObs->toPlainText(), QStringLiteral("A\nB"));
        f.btnVoltarClick();
    }
    {
        TfrmVendasBDv40_V2_ImpExp_Edit f(contexto());
        abre(f, g);
        f.edtHora->setText(QStringLiteral("23:59"));
        // No answer is queued because this way out asks nothing, even with the hour changed.
        f.btnVoltarClick();
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    // An unknown number, a text that is no number and an empty key must all end in the same
    // notice; the other two keys are right, so only this one fails.
    for (const char* chave : {"999", "abc", ""}) {
        TfrmVendasBDv40_V2_ImpExp_Edit f(contexto());
        // Queued before show(), because the notice opens while the invoice is being loaded.
        dialogs.expect(QString::fromUtf8("Nota fiscal não localizada")).accept();
        f.NroVen = QLatin1String(chave);
        f.CodCli = QStringLiteral("7");
        f.Integrador = QString::number(g.integrador);
        f.show();
        EXPECT_FALSE(f.carregada()) << chave;
        // Saving a form that loaded nothing still asks the question first and is then refused with
        // the same notice.
        salva(QString::fromUtf8("Nota fiscal não localizada"));
        EXPECT_FALSE(f.btnSalvarClick()) << chave;
    }
    EXPECT_EQ(retrato(), antes);
}

} // namespace
