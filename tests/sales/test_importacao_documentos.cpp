// Invoices begun from other documents, on real databases with the entry form offscreen: sale
// packages (payment line, merging, temporary instalments, carrier, several packages), coupons
// (selection texts, references, the NFC-e's key from the fiscal store, a non-fiscal coupon's
// CFOP, the exempt CST), a purchase returned, deliveries and service orders (their note, service
// products left out, the question when already invoiced), mixed customers refused, bad search
// answers, and what the store then writes: links, packages billed, deliveries marked.
#include "tests/core/FuncoesFixture.h"

#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <sales/invoices/ExclusaoNota.h>
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/ImportacaoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasDigBDv40.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

using vk::Decimal;
using namespace vk::notas;

// Stored in COMPRAS.CHAVE_NFE by the purchase test and expected back unchanged in the invoice's
// chave_Ref.
const QString kChaveCompra = QStringLiteral("43261211222333000181550010000009001000009000");
// Stored in DANFENFE for coupon 3 and expected back as that coupon's reference key.
const QString kChaveNfce = QStringLiteral("43261211222333000181650020000000031000000030");

// Each test writes its documents, opens the form with abre(), sets resposta to what the search
// should answer, triggers an import and reads the form back through cab() and item(). The helpers
// work on whichever form is current, so after a second abre() they read the new one.
class ImportacaoNota : public vk::test::FuncoesFixture {
protected:
    // Seeds what every import looks up. Products 1 and 2 use tax row 1 (CST 0102), product 3 uses
    // row 2 (CST 0500) and product 4 is flagged as a service. The natures cover 5.102 and 5.405,
    // the two CFOPs the tests expect.
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before the databases are used.
        if (HasFatalFailure()) return;
        for (const char* s : {
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'VENDA', '5.102', 'T')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (4, 'REVENDA ST', '5.405', 'T')",
                 "INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA', 2.5)",
                 "INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (2, 'BETO', 1)",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, IPI, BASE_ICMS) VALUES (1, '0102', 0, 0, 0, 0, 0, 100)",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, IPI, BASE_ICMS) VALUES (2, '0500', 0, 0, 0, 0, 0, 100)",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, PRO_ATIVO, TEM_GRADE, PRO_SERVICO) "
                 "VALUES (1, '7891000100103', 'ARROZ', 'UN', 10, 100, 1, 'T', 'F', 'F')",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, PRO_ATIVO, TEM_GRADE, PRO_SERVICO) "
                 "VALUES (2, '7891000200207', 'FEIJAO', 'UN', 10, 100, 1, 'T', 'F', 'F')",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, PRO_ATIVO, TEM_GRADE, PRO_SERVICO) "
                 "VALUES (3, '7891000300301', 'REFRIGERANTE', 'UN', 5, 100, 2, 'T', 'F', 'F')",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, PRO_ATIVO, TEM_GRADE, PRO_SERVICO) "
                 "VALUES (4, '', 'MAO DE OBRA', 'UN', 50, 0, 1, 'T', 'F', 'T')",
             })
            sql(QLatin1String(s));
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        // Customer 10 has seller 1 while the packages carry seller 2, so a test can tell whether
        // the invoice took its seller from the package or from the customer.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE, COD_VEN) VALUES (10, 'MERCADO CENTRAL', 'A', 'RS', 'J', '123', 1)"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE, COD_VEN) VALUES (11, 'PADARIA SOL', 'A', 'RS', 'J', '456', 2)"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        gerencia->Usuario = QStringLiteral("ADMIN");
    }
    void TearDown() override
    {
        // The form was built on the fixture's context, so it is destroyed before the base class
        // takes that down.
        form.reset();
        FuncoesFixture::TearDown();
    }
    // The form idle, the search answering `resposta` for every kind (the kind asked is kept).
    TfrmVendasDigBDv40& abre()
    {
        // Assigning the new form destroys the previous one, so a reference returned by an earlier
        // abre() must not be used after this call.
        form = std::make_unique<TfrmVendasDigBDv40>(contexto());
        form->show();
        form->activateWindow();
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void and
        // this one returns the form.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The lambda reads resposta when the search is asked, not when it is installed. A test may
        // therefore change the answer between two imports on the same form.
        form->buscaDocumento = [this](const QString& tipo) {
            tipoBuscado = tipo;
            return resposta;
        };
        return *form;
    }
    // Writes and commits a package of three rows in which product 1 appears twice: 2 units for 20
    // and 3 units for 30, with product 2 for 10 between them. The rows add up to the header's
    // SUB_TOT of 60. Earlier uncommitted sql() rows of the test, such as PARCELAS_TMP, are
    // committed along with it.
    void pacote(int n, int cliente, const char* nroTit = "2", int transportador = 0)
    {
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, DATA_PCTE, COD_CLI, COD_VEN, COM_VEN, VLR_ACR, VLR_DES, SUB_TOT, TIP_VEN, NRO_TIT, "
                           "LINHA_OBS1, LINHA_OBS2, OBS1, OBS2, COD_TRA) VALUES (:n, '2026-12-01', :c, 2, 3, 1.5, 0.5, 60, '', :t, "
                           "'ENTREGAR NA PORTA', '30', 'OBS UM', 'OBS DOIS', :tr)"),
            {{QStringLiteral("n"), n}, {QStringLiteral("c"), cliente}, {QStringLiteral("t"), QLatin1String(nroTit)}, {QStringLiteral("tr"), transportador}});
        int item = 0;
        // A braced list is evaluated from left to right, so ++item has already run when the
        // complement compares item with 2. The second row, product 2, is therefore the one that
        // gets COR AZUL.
        for (auto [produto, qtd, sub] : {std::tuple{1, 2, 20}, std::tuple{2, 1, 10}, std::tuple{1, 3, 30}})
            sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB, VLR_DESC, COPLEMENTO) "
                               "VALUES (:n, :i, :p, :q, 10, :s, 1, 0, :c)"),
                {{QStringLiteral("n"), n}, {QStringLiteral("i"), ++item}, {QStringLiteral("p"), produto}, {QStringLiteral("q"), qtd},
                 {QStringLiteral("s"), sub}, {QStringLiteral("c"), item == 2 ? QStringLiteral("COR AZUL") : QString()}});
        // On failure this leaves only the helper; the calling test goes on.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Writes and commits a coupon, identified by number, desk and the fixed date 2026-12-01. Each
    // tuple gives product, CST and CFOP; each item is 2 x 10 = 20 at 17% ICMS. The header's
    // SUB_TOT stays 20 whatever the number of items.
    void cupom(int n, int caixa, const char* modelo, int cliente, QList<std::tuple<int, const char*, const char*>> itens)
    {
        const QVariantMap k{{QStringLiteral("n"), n}, {QStringLiteral("x"), caixa}, {QStringLiteral("m"), QLatin1String(modelo)},
                            {QStringLiteral("c"), cliente}};
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, COD_VEN, MODELO_ECF, SUB_TOT) "
                           "VALUES (:n, :x, '2026-12-01', :c, 0, :m, 20)"),
            k);
        int item = 0;
        for (auto [produto, cst, cfop] : itens)
            sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, ALIQ_ICMS, "
                               "ALIQ_ICMS_ST, CST_ICMS, CFOP_NFCE) VALUES (:n, :x, '2026-12-01', :i, :p, 2, 10, 20, 17, 0, :cst, :cfop)"),
                {{QStringLiteral("n"), n}, {QStringLiteral("x"), caixa}, {QStringLiteral("i"), ++item}, {QStringLiteral("p"), produto},
                 {QStringLiteral("cst"), QLatin1String(cst)}, {QStringLiteral("cfop"), QLatin1String(cfop)}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QString item(int linha, const char* campo)
    {
        // The value is compared as text, so a quantity of five reads "5" and a percentage of
        // seventeen "17", with no trailing decimals.
        return vk::db::Field::textOf(form->tblItens.valueAt(linha, form->tblItens.fieldIndex(QLatin1String(campo))));
    }
    QString cab(const char* campo) { return form->tblNota.FieldByName(QLatin1String(campo)).AsString(); }
    // The invoice totalled and stored as the form holds it.
    NotaGravada grava()
    {
        // Follows the order a user would: nature, totals, store. The exit handler is called
        // directly because setting the index in code moves no focus. Choosing nature 1 here
        // replaces whatever nature the import had brought.
        TfrmVendasDigBDv40& f = *form;
        f.edtNat->setCurrentIndex(f.edtNat->findData(1));
        f.edtNatExit();
        f.btnTotaisClick();
        // The store function is called without going through a button, with a fixed time of 10:00,
        // so the result comes back as a NotaGravada that the test can question for its sale number
        // or its refusal.
        return GravaNota(contexto(), *funcoes, f.notaParaGravar(), QTime(10, 0));
    }

    std::unique_ptr<TfrmVendasDigBDv40> form;
    QString resposta, tipoBuscado;
};

// The rules of the answers and of the package's lines, as tables.
TEST_F(ImportacaoNota, TheAnswersAndThePackagesLines)
{
    // Parts are split at the semicolon, cut at the first ^ and trimmed. Here 7^x gives 7 and " 9 "
    // gives 9, while abc, -3 and 0 are dropped. The order of the answer is kept, not sorted.
    EXPECT_EQ(numerosDaResposta(QStringLiteral("12;7^x;abc;-3;0; 9 ")), (QList<int>{12, 7, 9}));
    // The whole part must be a number; a leading digit is not enough.
    EXPECT_TRUE(numerosDaResposta(QStringLiteral("1 OR 1=1")).isEmpty());
    // Each coupon is number^desk^date. The second falls for its desk x and the fourth for 31
    // February, leaving 5 and 7. Both date forms, 01/12/2026 and 2026-12-02, are read.
    const QList<ChaveCupom> c = cuponsDaResposta(QStringLiteral("5^2^01/12/2026;6^x^01/12/2026;7^2^2026-12-02;8^1^31/02/2026"));
    // Asserted, because the next lines index c[1].
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[1].numero, 7);
    EXPECT_EQ(c[1].data, QDate(2026, 12, 2));
    // The parts are number^series^supplier, and a supplier of 0 makes the whole answer empty.
    EXPECT_FALSE(compraDaResposta(QStringLiteral("900^1^0")));
    EXPECT_EQ(compraDaResposta(QStringLiteral("900^1'--^3"))->serie, QStringLiteral("1'--")); // bound, never spliced
    // The title code is read as a number, so "03" counts as 3. Codes 1 and 2 build a line from the
    // 30 days, 3 ignores the days, and any other code, an empty one or a letter keeps the line
    // that was there before.
    struct {
        const char *tit, *esperado;
    } linhas[] = {{"1", "Cheque p/ 30 dias"}, {"2", "Boleto p/ 30 dias"}, {"03", "A Vista"}, {"4", "antes"}, {"", "antes"}, {"x", "antes"}};
    // The code is streamed into the message so that a failure names its row of the table.
    for (const auto& l : linhas)
        EXPECT_EQ(linhaPagamentoPacote(QLatin1String(l.tit), QStringLiteral("30"), QStringLiteral("antes")), QLatin1String(l.esperado)) << l.tit;
    // 25 orders: a line break after the tenth and the twentieth.
    QList<int> ordens;
    // Each order is written as " n / ", separator included even after the last one, so the
    // expected pieces end in a slash and a space.
    for (int i = 1; i <= 25; ++i) ordens << i;
    const QStringList partes = notaDasOrdens(ordens).split(QLatin1Char('\n'));
    // Three pieces mean exactly two breaks; the last five orders add none.
    ASSERT_EQ(partes.size(), 3);
    EXPECT_TRUE(partes[0].startsWith(QStringLiteral("Ordens de servico:  1 / ")));
    EXPECT_TRUE(partes[0].endsWith(QStringLiteral(" 10 / ")));
    EXPECT_TRUE(partes[1].endsWith(QStringLiteral(" 20 / ")));
    EXPECT_EQ(partes[2], QStringLiteral(" 21 /  22 /  23 /  24 /  25 / "));
    // Merging: the unit price is the quotient to the cent, ties to even.
    QList<ItemImportado> itens;
    // The second value is the quantity and the last the subtotal. Merging adds both, 3 + 5 = 8
    // units and 1.00 + 0.10 = 1.10, and derives the unit price anew from the sums instead of
    // keeping the first one.
    acrescentaItem(itens, {1, Decimal(3), Decimal(1), Decimal::fromString(QStringLiteral("1.00")).value()}, true);
    acrescentaItem(itens, {1, Decimal(5), Decimal(1), Decimal::fromString(QStringLiteral("0.10")).value()}, true);
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].quantidade, Decimal(8));
    EXPECT_EQ(itens[0].unitario.toString(), QStringLiteral("0.14")); // 1.10 / 8 = 0.1375
    // With merging off the same product becomes a second item and the first stays untouched.
    acrescentaItem(itens, {1, Decimal(1), Decimal(1), Decimal(1)}, false);
    EXPECT_EQ(itens.size(), 2);
    // The exempt CST by regime, and a non-fiscal coupon's CFOP by code.
    struct {
        // Under the Simples Nacional the code has four digits, the goods' origin and then a
        // three-digit CSOSN: 0900 and 0400 pass, 0999 does not. Under the normal regime it has
        // three, the origin and a two-digit CST: 090 and 041 pass, 099 does not. A code valid in
        // one regime is refused in the other, as 090 and 0900 show.
        const char* cst;
        bool simples, valido;
    } csts[] = {{"0900", true, true}, {"0400", true, true}, {"090", true, false}, {"0999", true, false}, {"9900", true, false},
                {"090", false, true}, {"041", false, true}, {"0900", false, false}, {"099", false, false}, {"", false, false},
                {"0'1", false, false}, {"ABC", false, false}};
    for (const auto& k : csts) EXPECT_EQ(cstIsentoValido(QLatin1String(k.cst), k.simples), k.valido) << k.cst << k.simples;
    // The codes for tax already collected by substitution, 060 in the normal regime and 0500 in
    // the Simples, lead to 5.405; the ordinary codes tried below lead to 5.102.
    EXPECT_EQ(cfopCupomNaoFiscal(QStringLiteral("060"), false), QStringLiteral("5.405"));
    EXPECT_EQ(cfopCupomNaoFiscal(QStringLiteral("0500"), true), QStringLiteral("5.405"));
    EXPECT_EQ(cfopCupomNaoFiscal(QStringLiteral("0102"), true), QStringLiteral("5.102"));
    EXPECT_EQ(cfopCupomNaoFiscal(QStringLiteral("000"), false), QStringLiteral("5.102"));
    // The dot goes after the first of four digits. Three digits give an empty text, not a partial
    // code.
    EXPECT_EQ(cfopComPonto(QStringLiteral("5405")), QStringLiteral("5.405"));
    EXPECT_TRUE(cfopComPonto(QStringLiteral("540")).isEmpty());
}

// One package: header, notes, merged items, instalments of value 0, the carrier; then the store
// bills the package and drops its temporary instalments.
TEST_F(ImportacaoNota, APackageFillsTheInvoiceAndTheStoreBillsIt)
{
    sql(QStringLiteral("INSERT INTO TRANSPORTADORES (COD_TRA, NOME_TRA, END_TRA, CID_TRA, UF_TRA, CNPJ_TRA, IE_TRA, PLA_VEI, UF_VEI) "
                       "VALUES (5, 'TRANSPORTES SUL', 'RUA A, 10', 'PORTO ALEGRE', 'RS', '12.345.678/0001-90', '0961234567', 'ABC1234', 'RS')"));
    // The %1 placeholder takes the number and the due date together, giving two instalments 30
    // days apart. Their value is 0, so the import has to work the amounts out.
    for (const char* v : {"1, '2026-12-31'", "2, '2027-01-30'"})
        sql(QStringLiteral("INSERT INTO PARCELAS_TMP (NRO_DOC, TIPO_DOC, NRO_PAR, DATA_VENC, VLR_PAR) VALUES (100, 'PACOTE', %1, 0)").arg(QLatin1String(v)));
    pacote(100, 10, "2", 5);
    // With this setting on, the store keeps the package and marks it as billed; the next test
    // leaves it off and finds its packages deleted.
    ajuste(QStringLiteral("chkFaturarPed"), QStringLiteral("SIM"));
    TfrmVendasDigBDv40& f = abre();
    EXPECT_TRUE(f.btnImportar[0]->isEnabled());
    resposta = QStringLiteral("100");
    f.btnImportar[0]->click();
    EXPECT_EQ(tipoBuscado, QStringLiteral("Pacote_venda"));
    ASSERT_TRUE(f.notaEmDigitacao());
    EXPECT_EQ(f.origem(), QStringLiteral("PACOTE"));
    EXPECT_EQ(cab("COD_CLI"), QStringLiteral("10"));
    EXPECT_EQ(cab("COD_VEN"), QStringLiteral("2"));
    // The commission is the package's own 3, not the 1 registered for seller 2.
    EXPECT_EQ(f.edtComissao->text(), QStringLiteral("3,00"));
    // The package's surcharge VLR_ACR arrives in the invoice's VLR_OUT.
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("VLR_OUT")).AsDecimal(), Decimal::fromString(QStringLiteral("1.5")).value());
    // The package stored only "30" in this line; its title code 2 turns it into the full payment
    // text.
    EXPECT_EQ(cab("LINHA_OBS2"), QStringLiteral("Boleto p/ 30 dias"));
    // The order matters: LINHA_OBS1, the payment line, then OBS2 ahead of OBS1.
    EXPECT_EQ(f.memoObs->toPlainText(), QStringLiteral("ENTREGAR NA PORTA\nBoleto p/ 30 dias\nOBS DOIS\nOBS UM"));
    // The repeated product merged (chkPermiteitens off by default); the complement kept.
    ASSERT_EQ(f.tblItens.rowCount(), 2);
    // 2 + 3 units, and below 20 + 30 in money. The merged item keeps the place of the first row,
    // so product 2 is at index 1.
    EXPECT_EQ(item(0, "QTD_MER"), QStringLiteral("5"));
    EXPECT_EQ(item(0, "SUB_TOT"), QStringLiteral("50"));
    EXPECT_EQ(item(0, "nome_Mercadoria"), QStringLiteral("ARROZ"));
    EXPECT_EQ(item(1, "LINHA_LIVRE1"), QStringLiteral("COR AZUL"));
    EXPECT_EQ(item(1, "TIPO_ITEM"), QStringLiteral("N"));
    // Instalments of value 0 share the package total; the interval between the last two dates.
    EXPECT_TRUE(f.rdAPrazo->isChecked());
    // Two temporary rows give two instalments, and 2026-12-31 to 2027-01-30 gives the 30 days
    // checked next.
    EXPECT_EQ(f.edtParcelas->text(), QStringLiteral("2"));
    EXPECT_EQ(f.edtPeriodicidade->text(), QStringLiteral("30"));
    ASSERT_EQ(f.tblParcelas.rowCount(), 2);
    // The amount shared is the SUB_TOT of 60, so 60 / 2 = 30. With the surcharge of 1.5 and the
    // discount of 0.5 it would have been 30.50.
    EXPECT_EQ(f.tblParcelas.valueAt(1, f.tblParcelas.fieldIndex(QStringLiteral("VLR_PAR"))).value<Decimal>(), Decimal(30));
    EXPECT_EQ(cab("NOME_TRA"), QStringLiteral("TRANSPORTES SUL"));
    EXPECT_EQ(cab("CNPJ_TRA"), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(f.edtTransporte.value(QStringLiteral("PLA_VEI"))->text(), QStringLiteral("ABC1234"));

    const NotaGravada g = grava();
    // NotaGravada converts to false when the store refuses, and motivo() then says why.
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // Joining the columns checks both at once; a null in either would make the whole text null and
    // fail the comparison.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIP_VEN || FORMA_PAG FROM PACOTEVENDA WHERE NRO_PACOTE = 100")).toString(), QStringLiteral("FVenda"));
    // The whole table can be counted because the two rows of package 100 were the only ones in it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PARCELAS_TMP")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_NOTA WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}}).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LINK_OPERACAO")).toInt(), 0); // packages get no link
}

// Merging off, several packages (no carrier, no instalments), mixed customers refused, a
// package without instalments leaving the payment page alone, and the package removed when
// chkFaturarPed is off.
TEST_F(ImportacaoNota, SeveralPackagesAndMixedCustomers)
{
    // Package 101 does have an instalment, so the empty instalment table expected below comes from
    // importing several packages and not from a lack of rows.
    sql(QStringLiteral("INSERT INTO PARCELAS_TMP (NRO_DOC, TIPO_DOC, NRO_PAR, DATA_VENC, VLR_PAR) VALUES (101, 'PACOTE', 1, '2026-12-31', 60)"));
    pacote(100, 10);
    pacote(101, 10, "1");
    pacote(102, 11);
    // Switches merging off for the form: repeated products stay as separate items.
    ajuste(QStringLiteral("chkPermiteitens"), QStringLiteral("SIM"));
    TfrmVendasDigBDv40& f = abre();
    resposta = QStringLiteral("100;102");
    // The expected dialog is queued first, because it opens inside the call that follows and has
    // to be answered there.
    dialogs.expect(kPacotesClientesDiferentes).accept();
    f.edtBuscaPacoteClick();
    EXPECT_FALSE(f.notaEmDigitacao());

    // The refused import left the form idle, so a second one can begin on it without reopening.
    resposta = QStringLiteral("100;101");
    f.edtBuscaPacoteClick();
    ASSERT_TRUE(f.notaEmDigitacao());
    EXPECT_EQ(f.importacao.pacotes, (QList<int>{100, 101}));
    // Two packages of three rows each.
    EXPECT_EQ(f.tblItens.rowCount(), 6); // merging off: every row an item
    EXPECT_EQ(f.tblParcelas.rowCount(), 0);
    EXPECT_FALSE(f.rdAPrazo->isChecked());
    const NotaGravada g = grava();
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // chkFaturarPed off: the packages and their items are gone, the log says so.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA WHERE NRO_PACOTE IN (100, 101)")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSPACOTE WHERE NRO_PACOTE IN (100, 101)")).toInt(), 0);
    // Package 102 took part only in the refused import and must survive the store.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA WHERE NRO_PACOTE = 102")).toInt(), 1);
}

// Two fiscal-printer coupons: their selection texts, references and listed titles; stored, the
// references become links.
TEST_F(ImportacaoNota, TwoCouponsTheirSelectionAndReferences)
{
    cupom(1, 1, "MFD", 10, {{1, "0102", ""}});
    cupom(2, 1, "MFD", 10, {{1, "0102", ""}});
    // Three titles: one open for coupon 1, one already received for coupon 2, and one that matches
    // coupon 2 in number and customer but belongs to desk 9. Only the first two may be listed.
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR) VALUES (10, 'CF', 1, 1, 1, '2027-01-10', 20)"));
    rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR) VALUES (10, 'CF', 2, 1, 1, '2026-12-20', 20)"));
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR) VALUES (10, 'CF', 2, 9, 1, '2026-12-20', 99)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmVendasDigBDv40& f = abre();
    resposta = QStringLiteral("1^1^01/12/2026;2^1^01/12/2026");
    // Answering no keeps the coupons' own tax codes instead of asking for an exempt CST.
    dialogs.expect(kPerguntaIsento).click(QStringLiteral("Não"));
    f.btnBuscaCupClick();
    EXPECT_EQ(tipoBuscado, QStringLiteral("cupom_fiscal_Multi"));
    ASSERT_TRUE(f.notaEmDigitacao());
    // Compared character by character, double spaces included, so a change in the spacing of the
    // generated condition fails here too. Each coupon is pinned by customer, kind, number and
    // desk.
    EXPECT_EQ(f.importacao.selecaoA,
              QStringLiteral("( (a.cod_cli  = 10 and a.tipo_op   = 'CF' and a.numero_op = 1 and a.numero_cx = 1) or"
                             "(a.cod_cli  = 10 and a.tipo_op   = 'CF' and a.numero_op = 2 and a.numero_cx = 1) ) "));
    EXPECT_TRUE(f.importacao.selecaoB.startsWith(QStringLiteral("( (b.cod_cli  = 10 and b.tipo_op   = 'CF'")));
    EXPECT_EQ(f.importacao.tipoFonte, QStringLiteral("MFD"));
    // The checkbox is hidden and the field is already false, so the user cannot turn the stock
    // movement on. The last check of this test shows that the false reaches the database.
    EXPECT_FALSE(f.chkGravaEstoque->isVisible());
    EXPECT_FALSE(f.tblNota.FieldByName(QStringLiteral("GRAVA_ESTOQUE")).AsBoolean());
    EXPECT_EQ(cab("IND_FINAL"), QStringLiteral("Consumo"));
    EXPECT_EQ(f.tblItens.rowCount(), 1); // the same product merged
    EXPECT_EQ(f.tipoReferencia(), QStringLiteral("ECF"));
    // One reference for each coupon, although their items merged into a single row.
    ASSERT_EQ(f.tblRef.rowCount(), 2);
    EXPECT_EQ(f.tblRef.valueAt(1, f.tblRef.fieldIndex(QStringLiteral("Nro_N_C_Ref"))).toInt(), 2);
    // The coupons' titles, open and received, by due date; another desk's title is not theirs.
    ASSERT_EQ(f.parcelasOrigem.size(), 2);
    // The title already received falls due on 20 December and comes ahead of the open one of 10
    // January: the two sources are sorted together, not appended.
    EXPECT_EQ(f.parcelasOrigem[0].vencimento, QDate(2026, 12, 20));
    auto* grade = f.findChild<QTableWidget*>(QStringLiteral("grdParcelasOrigem"));
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->item(1, 2)->text(), QStringLiteral("20,00"));

    const NotaGravada g = grava();
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // Columns are joined by a bar. RECEB_OPER carries the coupon's model, and RECEB_COD_CLI holds
    // the desk, 1, not customer 10.
    EXPECT_EQ(linhas(QStringLiteral("SELECT RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI FROM LINK_OPERACAO ORDER BY RECEB_NRO_OPE")),
              (QStringList{QStringLiteral("CUPOM FISCAL - MFD|1|1"), QStringLiteral("CUPOM FISCAL - MFD|2|1")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT GRAVA_ESTOQUE FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}}).toString(),
              QStringLiteral("F"));
}

// An NFC-e: its key from the fiscal store, its own taxes and CFOP, the invoice that already used
// it reported; the exempt CST typed: a table of bad ones refused, a good one applied.
TEST_F(ImportacaoNota, AnNfceCouponItsKeyAndTheExemptCst)
{
    // Item CST and CFOP are filled in here, and the CFOP is stored without a dot.
    cupom(3, 2, "NFC-E", 10, {{2, "0102", "5102"}});
    nfe->dtmConectBanco(true);
    nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "LOJA MODELO", "CNPJ_EMI", "11.222.333/0001-81", "COD_UF_EMI", "43", "TIPO_EMI", "J"});
    // Fields and values alternate in the list. The coupon's number is matched to NRO_NOTA and its
    // desk to SERIE_NOTA, so coupon 3 of desk 2 needs note 3 of series 2.
    nfe->INSERTFILE(QStringLiteral("DANFENFE"), {"NRO_NOTA", "3", "SERIE_NOTA", "2", "COD_FILIAL", "181", "MODELO_NF", "65", "STATUS_NFE", "2",
                                                 "CHAVE_NFE", kChaveNfce});
    ASSERT_TRUE(nfe->dtmNFECommit());
    // Sale 77 and invoice number 555 differ on purpose for the check: the message below must show
    // the number, not the sale.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, NRO_NOTA) VALUES (77, 1, 10, 555)"));
    // As in the links the store writes, the desk, 2, sits in RECEB_COD_CLI.
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', 77, 10, 'CUPOM FISCAL - NFCE', 3, 2)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigBDv40& f = abre();
    resposta = QStringLiteral("3^2^01/12/2026");
    dialogs.expect(kPerguntaIsento).click(QStringLiteral("Não"));
    // This dialog only informs; once it is accepted, the import goes on and the invoice begins.
    dialogs.expect(kCuponsJaFaturados).expect(QStringLiteral("Cupom NFC-e: 3 emitido em NFE: 555")).accept();
    f.btnBuscaCupClick();
    ASSERT_TRUE(f.notaEmDigitacao());
    EXPECT_EQ(f.tipoReferencia(), QStringLiteral("NFE"));
    ASSERT_EQ(f.tblRef.rowCount(), 1);
    EXPECT_EQ(f.tblRef.FieldByName(QStringLiteral("chave_Ref")).AsString(), kChaveNfce);
    ASSERT_EQ(f.tblItens.rowCount(), 1);
    // The rate comes from the coupon's item; the product's own tax row has 0.
    EXPECT_EQ(item(0, "P_ICMS"), QStringLiteral("17"));
    EXPECT_EQ(item(0, "cst"), QStringLiteral("0102"));
    // The coupon's 5102 gains its dot, which is the form NATUREZA stores and is matched by.
    EXPECT_EQ(item(0, "cfop"), QStringLiteral("5.102"));
    EXPECT_TRUE(f.tblItens.FieldByName(QStringLiteral("cfop_ok")).AsBoolean());
    // The invoice had no nature: the item's CFOP brought it.
    EXPECT_EQ(cab("COD_NAT"), QStringLiteral("1"));
    EXPECT_EQ(f.edtNat->currentData().toInt(), 1);

    // Bad exempt CSTs (the company under the Simples Nacional) import nothing.
    f.btnCancelarNotaClick();
    // Each round opens a fresh form and reuses the answer for coupon 3. The report of the earlier
    // invoice is not expected here, since a bad CST ends the import before it.
    for (const char* cst : {"090", "0999", "ABCD", "0'; DELETE FROM CUPOM_FISCAL; --", ""}) {
        TfrmVendasDigBDv40& g = abre();
        dialogs.expect(kPerguntaIsento).click(QStringLiteral("Sim"));
        dialogs.expect(QStringLiteral("CST")).fill(QStringLiteral("edtTexto"), QLatin1String(cst)).accept();
        dialogs.expect(kCstIsentoInvalido).accept();
        g.btnBuscaCupClick();
        EXPECT_FALSE(g.notaEmDigitacao()) << cst;
        // Nothing left pending means that the question, the CST box and the refusal were all shown
        // in this round.
        EXPECT_EQ(dialogs.pending(), 0) << cst;
    }
    // The typed text that contained a DELETE was handled as text: the coupon is still there.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
    TfrmVendasDigBDv40& g = abre();
    dialogs.expect(kPerguntaIsento).click(QStringLiteral("Sim"));
    // The inspection looks at the box before it is filled, to see that 0900 is what it proposes.
    dialogs.expect(QStringLiteral("CST")).inspect([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edtTexto"))->text(), QStringLiteral("0900"));
    }).fill(QStringLiteral("edtTexto"), QStringLiteral("0400")).accept();
    dialogs.expect(kCuponsJaFaturados).accept();
    g.btnBuscaCupClick();
    ASSERT_TRUE(g.notaEmDigitacao());
    // The typed code replaces the coupon's 0102, and the rate drops from 17 to 0.
    EXPECT_EQ(item(0, "cst"), QStringLiteral("0400"));
    EXPECT_EQ(item(0, "P_ICMS"), QStringLiteral("0"));
    // The mode holds for an item typed afterwards.
    EXPECT_EQ(g.importacao.cstIsento, QStringLiteral("0400"));
}

// A non-fiscal coupon: the nature 5.102 and each item's CFOP by its code (0500 → 5.405).
TEST_F(ImportacaoNota, ANonFiscalCouponsCfopByTheItemsCode)
{
    // No customer and empty CST and CFOP, so the codes must come from the products: product 3
    // carries 0500 and product 2 carries 0102.
    cupom(4, 1, "MAT", 0, {{3, "", ""}, {2, "", ""}});
    TfrmVendasDigBDv40& f = abre();
    resposta = QStringLiteral("4^1^01/12/2026");
    dialogs.expect(kPerguntaIsento).click(QStringLiteral("Não"));
    f.btnBuscaCupClick();
    ASSERT_EQ(f.tblItens.rowCount(), 2);
    EXPECT_EQ(cab("CFOP_NAT"), QStringLiteral("5.102"));
    EXPECT_EQ(item(0, "cfop"), QStringLiteral("5.405"));
    // The item is tied to nature 4, the one registered with 5.405, while the invoice itself stays
    // on 5.102.
    EXPECT_EQ(item(0, "cod_cfop"), QStringLiteral("4"));
    EXPECT_EQ(item(1, "cfop"), QStringLiteral("5.102"));
    // This kind of coupon leaves no referenced document.
    EXPECT_TRUE(f.tblRef.rowCount() == 0);
    EXPECT_EQ(f.importacao.tipoFonte, QStringLiteral("MAT"));
}

// A purchase returned: its key referenced, its items one by one, the link written by the store,
// and the question when it is imported again.
TEST_F(ImportacaoNota, APurchaseImportedAndImportedAgain)
{
    sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, CHAVE_NFE) VALUES (900, 3, '1', '2026-11-20', :k)"),
        {{QStringLiteral("k"), kChaveCompra}});
    // Two rows of the same product that differ only in CONTROL, so any merging would show as a
    // single item.
    for (int c : {1, 2})
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, COD_MER, QTD_MER, QTD_TOTAL, VLR_UNI, SUB_TOT, CONTROL) "
                           "VALUES (3, 900, '1', 1, 4, 4, 5, 20, :c)"),
            {{QStringLiteral("c"), c}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigBDv40& f = abre();
    resposta = QStringLiteral("900^1^3");
    f.btnBuscaCompraClick();
    EXPECT_EQ(tipoBuscado, QStringLiteral("Compras"));
    ASSERT_TRUE(f.notaEmDigitacao());
    EXPECT_EQ(f.origem(), QStringLiteral("COMPRA"));
    // Unlike the coupon and delivery imports, this one leaves the stock movement on.
    EXPECT_TRUE(f.tblNota.FieldByName(QStringLiteral("GRAVA_ESTOQUE")).AsBoolean());
    EXPECT_EQ(f.tblItens.rowCount(), 2); // no merging
    EXPECT_EQ(f.tblRef.FieldByName(QStringLiteral("chave_Ref")).AsString(), kChaveCompra);
    // The test chooses the customer itself before storing; the exit handler is called by hand, as
    // with the nature.
    f.edtCliente->setCurrentIndex(f.edtCliente->findData(11));
    f.edtClienteExit();
    const NotaGravada g = grava();
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // For a purchase, RECEB_COD_CLI holds the supplier, 3.
    EXPECT_EQ(linhas(QStringLiteral("SELECT MANDA_NRO_OPE, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI FROM LINK_OPERACAO WHERE RECEB_OPER = 'COMPRA'")),
              QStringList{QString::number(g.nroVen) + QStringLiteral("|COMPRA|900|3")});

    // Again: the question; no keeps what is on the form.
    TfrmVendasDigBDv40& h = abre();
    dialogs.expect(kPerguntaCompraFaturada).click(QStringLiteral("Não"));
    h.btnBuscaCompraClick();
    EXPECT_FALSE(h.notaEmDigitacao());
    // Answering yes allows the same purchase on a second invoice.
    dialogs.expect(kPerguntaCompraFaturada).click(QStringLiteral("Sim"));
    h.btnBuscaCompraClick();
    EXPECT_TRUE(h.notaEmDigitacao());
}

// Deliveries: the customer of their coupon, the kind by the coupon item's CFOP, marked by the store.
TEST_F(ImportacaoNota, DeliveriesAreMarkedWhenStored)
{
    // The first item has no CFOP and the second has 5102. This difference decides the kind the
    // import reports for the deliveries below.
    cupom(10, 1, "NFC-E", 11, {{1, "0102", ""}, {2, "0102", "5102"}});
    for (auto [ent, it, prod] : {std::tuple{50, 1, 1}, std::tuple{51, 2, 2}})
        sql(QStringLiteral("INSERT INTO ITENS_ENTREGA (NRO_CUPOM, NRO_CX, NRO_ITEM, DATA_CUPOM, NRO_ENT, COD_MER, QTD_ENT, SUB_TOT, VLR_VEN, NOTA_IMP) "
                           "VALUES (10, 1, :i, '2026-12-01', :e, :p, 2, 20, 10, 'F')"),
            {{QStringLiteral("e"), ent}, {QStringLiteral("i"), it}, {QStringLiteral("p"), prod}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigBDv40& f = abre();
    // Delivery 50 alone points to the item without a CFOP and is treated as MAT; together with 51,
    // whose item has one, the result is NFC-E.
    resposta = QStringLiteral("50");
    f.btnBuscaEntClick();
    EXPECT_EQ(tipoBuscado, QStringLiteral("Entrega_de_pedido"));
    EXPECT_EQ(f.importacao.tipoFonte, QStringLiteral("MAT"));
    f.btnCancelarNotaClick();
    TfrmVendasDigBDv40& g = abre();
    resposta = QStringLiteral("50;51");
    g.btnBuscaEntClick();
    ASSERT_TRUE(g.notaEmDigitacao());
    // The delivery rows are written without a customer; 11 can only come from coupon 10.
    EXPECT_EQ(cab("COD_CLI"), QStringLiteral("11"));
    EXPECT_FALSE(g.tblNota.FieldByName(QStringLiteral("GRAVA_ESTOQUE")).AsBoolean());
    EXPECT_EQ(g.importacao.tipoFonte, QStringLiteral("NFC-E"));
    EXPECT_EQ(g.importacao.entregas, (QList<int>{50, 51}));
    EXPECT_EQ(g.tblItens.rowCount(), 2);
    const NotaGravada n = grava();
    ASSERT_TRUE(n) << n.motivo().toStdString();
    // Both rows were written with NOTA_IMP 'F', so a count of 2 shows that the store marked each
    // of them.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTREGA WHERE NOTA_IMP = 'T'")).toInt(), 2);
}

// Service orders: three summed into one invoice (service products left out), a link each;
// again: refused, as a quotation is; orders of two customers refused.
TEST_F(ImportacaoNota, ServiceOrdersTheirNoteLinksAndMixedCustomers)
{
    // Orders 1 to 3 belong to customer 10 and order 4 to customer 11, all with status 3. Order 5,
    // added next with status 1, is the one refused as a quotation.
    for (auto [ord, cli] : {std::pair{1, 10}, std::pair{2, 10}, std::pair{3, 10}, std::pair{4, 11}})
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, STATUS_ORD) VALUES (:o, :c, '2026-12-01', 3)"),
            {{QStringLiteral("o"), ord}, {QStringLiteral("c"), cli}});
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, STATUS_ORD) VALUES (5, 10, '2026-12-01', 1)"));
    // Order 3 has only product 4, the service, so it contributes no item to the invoice.
    for (auto [ord, prod] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 4}, std::pair{4, 1}})
        sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, CONTROL) VALUES (:o, :p, 1, 10, 10, 1)"),
            {{QStringLiteral("o"), ord}, {QStringLiteral("p"), prod}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Order 2 does have a title, so the empty list expected later is due to importing several
    // orders at once.
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR) VALUES (10, 'OS', 2, 0, 1, '2027-01-10', 20)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    ajuste(QStringLiteral("chkNfse_numerama"), QStringLiteral("SIM"));
    TfrmVendasDigBDv40& f = abre();
    resposta = QStringLiteral("1;4");
    dialogs.expect(kOrdensClientesDiferentes).accept();
    f.btnBuscaOSClick();
    EXPECT_FALSE(f.notaEmDigitacao());

    resposta = QStringLiteral("1;2;3");
    f.btnBuscaOSClick();
    EXPECT_EQ(tipoBuscado, QStringLiteral("Ordem_servico_multi"));
    ASSERT_TRUE(f.notaEmDigitacao());
    EXPECT_EQ(f.origem(), QStringLiteral("OS"));
    EXPECT_EQ(f.tblItens.rowCount(), 2); // the labour of order 3 goes to the service invoice
    // Order 3 is named in the note even though its only item was left out, and it is linked like
    // the others below.
    EXPECT_EQ(f.memoObs->toPlainText(), QStringLiteral("Ordens de servico:  1 /  2 /  3 / "));
    EXPECT_TRUE(f.rdOutro->isChecked());
    EXPECT_FALSE(f.chkGravaEstoque->isEnabled());
    EXPECT_TRUE(f.parcelasOrigem.isEmpty()); // several orders: none listed
    const NotaGravada g = grava();
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LINK_OPERACAO WHERE RECEB_OPER = 'ORDEM SERVICO' AND MANDA_NRO_OPE = :v"),
                    {{QStringLiteral("v"), g.nroVen}})
                  .toInt(),
              3);

    // On "Outras operações" the invoice takes no money: the orders stay ready for the workshop.
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(STATUS_ORD) FROM ORDEM_SERVICO WHERE COD_ORD IN (1, 2, 3)")).toString(), QStringLiteral("3,3,3"));

    // An order whose goods an invoice billed is refused; so is a quotation.
    TfrmVendasDigBDv40& h = abre();
    resposta = QStringLiteral("2");
    // The message names the order and then the sale number of the invoice that billed it, so the
    // text depends on the g stored above.
    dialogs.expect(vk::notas::kOrdemFaturadaMercadorias.arg(2).arg(g.nroVen)).accept();
    h.btnBuscaOSClick();
    EXPECT_FALSE(h.notaEmDigitacao());
    resposta = QStringLiteral("5");
    dialogs.expect(vk::notas::kOrdemOrcamento.arg(5)).accept();
    h.btnBuscaOSClick();
    EXPECT_FALSE(h.notaEmDigitacao());
    EXPECT_EQ(dialogs.pending(), 0);
}

// An order the workshop billed (status 4, its instalment "OS.6" of 20,00 owed) goes on the NF-e
// only on "Outras operações", as the import offers it: in cash or on credit the store refuses and
// keeps nothing, so the customer never owes it twice; on "Outras operações" the invoice takes no
// money, and its deletion from the list leaves the workshop's billing as it was.
TEST_F(ImportacaoNota, AnOrderTheWorkshopBilledIsNotChargedAgain)
{
    // Status 4 with DATA_FAT and NRO_TIT filled is what an order billed by the workshop looks
    // like; the matching title goes into the receivables database below.
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, STATUS_ORD, DATA_FAT, TOT_ORD, NRO_TIT) "
                       "VALUES (6, 10, '2026-12-01', 4, '2026-12-01', 20, 'OS.6')"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, CONTROL) VALUES (6, 1, 2, 10, 20, 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR, NRO_TIT) "
                       "VALUES (10, 'OS', 6, 0, 1, '2027-01-10', 20, 'OS.6')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The sum is cast to two decimals and then to text, so it can be compared exactly as "20.00"
    // without floating-point noise.
    const QString owed = QStringLiteral("SELECT CAST(CAST(SUM(VLR_PAR) AS NUMERIC(15,2)) AS VARCHAR(20)) FROM CONTASARECEBER WHERE COD_CLI = 10");
    const QString status = QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 6");
    // Both ways of charging are tried, each on a new form with a new import of the same order.
    // That the second import works also shows the first refusal left no invoice behind.
    for (const char* forma : {"rdAVista", "rdAPrazo"}) {
        SCOPED_TRACE(forma);
        TfrmVendasDigBDv40& f = abre();
        resposta = QStringLiteral("6");
        f.btnBuscaOSClick();
        ASSERT_TRUE(f.notaEmDigitacao());
        EXPECT_TRUE(f.rdOutro->isChecked());
        // The steps of grava() are written out here because the payment choice has to come between
        // the totals and the store.
        f.edtNat->setCurrentIndex(f.edtNat->findData(1));
        f.edtNatExit();
        f.btnTotaisClick();
        (QLatin1String(forma) == QLatin1String("rdAVista") ? f.rdAVista : f.rdAPrazo)->click();
        // Only credit needs instalments: two, 30 days apart, so that the refusal is not caused by
        // missing ones.
        if (f.rdAPrazo->isChecked()) {
            f.edtParcelas->setText(QStringLiteral("2"));
            f.edtPeriodicidade->setText(QStringLiteral("30"));
            f.btnGerarParcelasClick();
        }
        const NotaGravada g = GravaNota(contexto(), *funcoes, f.notaParaGravar(), QTime(10, 0));
        EXPECT_FALSE(g);
        EXPECT_EQ(g.motivo(), vk::notas::kOrdemFaturadaNaOficina.arg(6));
        // The table is empty for the whole test so far, so any trace of the refused invoice would
        // show.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
        EXPECT_EQ(rec(owed).toString(), QStringLiteral("20.00"));
    }
    // On "Outras operações": stored, linked, nothing more owed.
    TfrmVendasDigBDv40& f = abre();
    resposta = QStringLiteral("6");
    f.btnBuscaOSClick();
    // The import already selects this option; the click states the choice on which the outcome
    // depends.
    f.rdOutro->click();
    const NotaGravada g = grava();
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(rec(owed).toString(), QStringLiteral("20.00"));
    EXPECT_EQ(valor(status).toInt(), 4);
    // The entry form is closed before the list opens. Only g is needed from here on, and it is a
    // value.
    form.reset();

    // Deleted from the list: the workshop's billing stays, its title owed once.
    TfrmVendasBDv40_v2 lista(contexto());
    lista.FormActivate();
    // Places the list on the stored sale, since the delete button acts on the selected invoice.
    lista.ReopenGrid_LocateNota(QString::number(g.nroVen));
    // The invoice has no number yet, hence the 0. Deletion is confirmed, while the two offers that
    // follow, reuse and a pre-sale, are declined so that only the deletion takes effect.
    dialogs.expect(QStringLiteral("Eliminar nota fiscal: 0 da venda: %1").arg(g.nroVen)).click(QStringLiteral("Confirma"));
    dialogs.expect(vk::notas::kPerguntaReaproveitar).click(QStringLiteral("Cancela"));
    dialogs.expect(QStringLiteral("Deseja gravar esta venda em uma pre-venda")).click(QStringLiteral("Cancela"));
    lista.btnEliminar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    EXPECT_EQ(valor(status).toInt(), 4);
    // A null date would mean that the deletion had undone the workshop's billing along with the
    // invoice.
    EXPECT_FALSE(valor(QStringLiteral("SELECT DATA_FAT FROM ORDEM_SERVICO WHERE COD_ORD = 6")).isNull());
    EXPECT_EQ(rec(owed).toString(), QStringLiteral("20.00"));
}

// Search answers that are no document begin nothing, for every import, and ask nothing.
TEST_F(ImportacaoNota, BadSearchAnswersBeginNothing)
{
    pacote(100, 10);
    TfrmVendasDigBDv40& f = abre();
    // The last answer, 999, is well formed but matches no document, so it gets past the parsing
    // and must be stopped by the lookup.
    for (const char* r : {"", "0", "abc", "-3", "1 OR 1=1", "100'; DELETE FROM PACOTEVENDA; --", "0^0^0", "999"}) {
        resposta = QLatin1String(r);
        // Goes through the five import buttons on one form, which must still be idle after each
        // click for the next to mean anything.
        for (int b = 0; b < 5; ++b) {
            f.btnImportar[b]->click();
            EXPECT_FALSE(f.notaEmDigitacao()) << r << " " << b;
        }
    }
    EXPECT_EQ(dialogs.pending(), 0);
    // The answer with a DELETE in its text removed nothing: package 100 is still there.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PACOTEVENDA")).toInt(), 1);
}

} // namespace
