// The item dialogs of the sales invoice entry on real databases and offscreen windows: batches
// proposed by expiry, refused above their stock and kept when opened again; the serial list; the
// ANP code remembered; the vehicle's required fields; the ICMS-credit invoice typed in its item
// dialog and stored; the referenced documents and observations of the closing page; and the
// rules behind them with their tables of bad input.
#include "tests/core/FuncoesFixture.h"

#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/frmDig_Item.h>
#include <sales/invoices/frmVendasDigBDv40.h>
#include <sales/invoices/frmVendasDigObsBd.h>
#include <sales/invoices/rules/ItensDialogoNota.h>

#include <platform/ui/ItemGrid.h>

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using vk::Decimal;
using namespace vk::literals;
using namespace vk::notas;

// A 44-digit key whose last digit is its check digit. Weighting the first 43 digits 2 to 9 from
// the right gives 290; 290 mod 11 is 4, and 11 - 4 = 7. Tests that need a wrong key change only
// index 43, so the length stays right and just the digit fails.
const QString kChaveBoa = QStringLiteral("43261200000000000001555500100000012310000017");

// ---- the rules ----

TEST(ItensDialogoNota, BatchesAreProposedByExpiryAndChecked)
{
    // Batch A expires first and has 4 available; B expires five months later and has 20. The cases
    // below depend on these two amounts and on this order.
    const QList<LoteDisponivel> lotes{{QStringLiteral("A"), 4_dec, {}, QDate(2027, 1, 1), QStringLiteral("2"), 11},
                                      {QStringLiteral("B"), 20_dec, {}, QDate(2027, 6, 1), QStringLiteral("2"), 12}};
    // The proposal empties the earliest batch before it touches the next: A gives min(10, 4) = 4
    // and B the remaining 6. With 3 asked, A covers it all, and B still gets an entry of 0,
    // because the result has one quantity per batch in the order of the list.
    EXPECT_EQ(propoeLotes(lotes, 10_dec, {}), (QList<Decimal>{4_dec, 6_dec}));
    EXPECT_EQ(propoeLotes(lotes, 3_dec, {}), (QList<Decimal>{3_dec, 0_dec}));
    // An earlier choice for the item comes back instead of a new proposal.
    EXPECT_EQ(propoeLotes(lotes, 10_dec, {{QStringLiteral("B"), {}, 7_dec}}), (QList<Decimal>{0_dec, 7_dec}));
    // a and b are the quantities typed for batches A and B against an item of 10. 5 + 5 has the
    // right sum but takes more than the 4 in A, so it is refused. 4 + 8 = 12 exceeds the item and
    // is refused. 4 + 4 = 8 falls short, which is accepted with a warning, and so is 0 + 0.
    struct Caso {
        Decimal a, b;
        bool ok;
        QString aviso;
    } casos[] = {
        {4_dec, 6_dec, true, {}},
        {5_dec, 5_dec, false, kLoteMaiorQueDisponivel + QStringLiteral("A")},
        {4_dec, 4_dec, true, kLotesMenorQueItem},
        {4_dec, 8_dec, false, kLotesMaiorQueItem},
        {0_dec, 0_dec, true, kLotesMenorQueItem},
    };
    for (const Caso& c : casos) {
        const ChecagemLotes r = confereLotes(lotes, {c.a, c.b}, 10_dec);
        EXPECT_EQ(r.ok, c.ok) << c.a.toString().toStdString() << "+" << c.b.toString().toStdString();
        // The message is compared in the accepted cases too: ok and aviso are independent, since a
        // shortage returns true together with a text to show.
        EXPECT_EQ(r.aviso, c.aviso);
    }
}

TEST(ItensDialogoNota, VehicleFuelAndReversalChecksRefuseBadInput)
{
    // A vehicle with every field filled in. It has to pass on its own first; otherwise the
    // refusals below would not prove that the one changed field caused them.
    QVariantMap v{{"tpop", "1"},   {"chassi", "9BWZZZ377VT004251"}, {"ccor", "A1"},   {"xCor", "BRANCO"}, {"pot", "110"},
                  {"cilin", "1600"}, {"nSerie", "12345"},          {"tpComb", "02"}, {"nMotor", "M1"},   {"tpPint", "S"},
                  {"tpVeic", "06"}, {"espVeic", "1"},              {"condVeic", "1"}, {"ccordenatran", "04"}, {"tpRest", "0"},
                  {"pesoL", "1100"}, {"pesob", "1500"},            {"cmt", "1,5"},   {"dist", "2500"},   {"anomod", "2026"},
                  {"anofab", "2026"}, {"cmod", "123456"},          {"lota", "5"}};
    EXPECT_TRUE(veiculoCompleto(v));
    // Each pair spoils one field: an empty text, blanks only, a weight of zero or below, a year
    // that is no number, and a decimal with two points.
    const std::pair<const char*, const char*> maus[] = {{"chassi", ""}, {"xCor", "  "}, {"pesoL", "0"}, {"pesob", "-1"},
                                                       {"anomod", "abc"}, {"lota", ""},  {"cmt", "1.2.3"}, {"tpRest", ""}};
    for (const auto& [campo, valor] : maus) {
        // A fresh copy for each case keeps the earlier bad value out, so exactly one field is
        // wrong at a time.
        QVariantMap m = v;
        m[QLatin1String(campo)] = QLatin1String(valor);
        EXPECT_FALSE(veiculoCompleto(m)) << campo << "=" << valor;
    }
    // The code has to be a positive whole number: empty, zero, negative, mixed with letters or
    // quotes, and 11 digits long are all refused. The state has to be two letters, so an empty
    // one, "R" and "R1" fail even with a usable code.
    struct Anp {
        const char *codigo, *uf;
        bool ok;
    } anps[] = {{"810101001", "RS", true}, {"", "RS", false},   {"0", "RS", false},       {"abc", "RS", false},
                {"12a", "RS", false},      {"-5", "RS", false}, {"1' OR '1", "RS", false}, {"12345678901", "RS", false},
                {"123", "", false},        {"123", "R", false}, {"123", "R1", false}};
    for (const Anp& a : anps) EXPECT_EQ(combustivelCompleto(QLatin1String(a.codigo), QLatin1String(a.uf)), a.ok) << a.codigo << " " << a.uf;

    // The limit of the justification lies between these two lines: 14 characters give the message,
    // 15 pass. The nature 3 and the row's inverse code 9 are filled in, so nothing else can add a
    // message.
    EXPECT_EQ(confereEstorno(3, QStringLiteral("12345678901234"), {{QStringLiteral("5102"), 9}}), QStringList{kJustificativaCurta});
    EXPECT_TRUE(confereEstorno(3, QStringLiteral("123456789012345"), {{QStringLiteral("5102"), 9}}).isEmpty());
    // The check collects its messages instead of stopping at the first. Nature 0 gives one, the
    // row with inverse code 9 none, and the two rows with code 0 one each, the row with an empty
    // CFOP included.
    EXPECT_EQ(confereEstorno(0, QStringLiteral("DEVOLUCAO DE MERCADORIA"), {{QStringLiteral("5102"), 9}, {QStringLiteral("5405"), 0}, {{}, 0}}),
              (QStringList{kNaturezaEstorno, kCfopInverso, kCfopInverso}));
    // The first digit of a CFOP tells the direction: 5, 6 and 7 are exits, 1, 2 and 3 the matching
    // entries. The inverse is therefore four less or four more, and a digit outside both groups,
    // such as 9, comes back unchanged.
    const std::pair<char, char> digitos[] = {{'5', '1'}, {'6', '2'}, {'7', '3'}, {'1', '5'}, {'2', '6'}, {'3', '7'}, {'9', '9'}};
    for (const auto& [de, para] : digitos) EXPECT_EQ(inverteDigitoCfop(QLatin1Char(de)), QLatin1Char(para)) << de;
}

TEST(ItensDialogoNota, ReferencedDocumentsAreCheckedByKind)
{
    // Index 43 is the last of the 44 digits. Changing the 7 to 8 leaves a key of the right length
    // that fails only by its check digit.
    QString ruim = kChaveBoa;
    ruim[43] = QLatin1Char('8');
    // Each reference holds a number, a short text and a key, and the kind decides which of them
    // count. For NFE and CTE the length is reported before the content, so 43 digits give the
    // length message, while 43 digits and an x give the invalid one. One bad row among good ones
    // is enough to refuse. NFP reports both missing fields at once, and for ECF a text of blanks
    // counts as missing.
    struct Caso {
        const char* tipo;
        QList<DocumentoReferenciado> refs;
        QStringList mensagens;
    } casos[] = {
        {"Nenhum", {}, {}},
        {"NFE", {}, {kReferenciaObrigatoria}},
        {"NFE", {{0, {}, kChaveBoa}}, {}},
        {"NFE", {{0, {}, ruim}}, {QString::fromUtf8("Chave da NFE inválida.")}},
        {"NFE", {{0, {}, kChaveBoa.left(43)}}, {QStringLiteral("Chave da NFE deve ter 44 digitos")}},
        {"NFE", {{0, {}, kChaveBoa.left(43) + QLatin1Char('x')}}, {QString::fromUtf8("Chave da NFE inválida.")}},
        {"NFE", {{0, {}, kChaveBoa}, {0, {}, QString()}}, {QStringLiteral("Chave da NFE deve ter 44 digitos")}},
        {"CTE", {{0, {}, ruim}}, {QString::fromUtf8("Chave do CTE inválido.")}},
        {"CTE", {{0, {}, QStringLiteral("123")}}, {QStringLiteral("Chave do CTE deve ter 44 digitos")}},
        {"NFP", {{0, {}, {}}}, {QString::fromUtf8("Obrigatório informar nota produtor"), QString::fromUtf8("Obrigatório informar série nota produtor")}},
        {"NFP", {{1234, QStringLiteral("1"), {}}}, {}},
        {"ECF", {{55, QStringLiteral(" "), {}}}, {QString::fromUtf8("Obrigatório informar número de ordem da ECF ")}},
        {"ECF", {{0, QStringLiteral("2"), {}}}, {QString::fromUtf8("Obrigatório informar nro Cupom fiscal")}},
    };
    for (const Caso& c : casos) EXPECT_EQ(verificaReferencias(QLatin1String(c.tipo), c.refs), c.mensagens) << c.tipo;
}

// ---- the windows ----

class ItensNota : public vk::test::FuncoesFixture {
protected:
    // Fills both databases with the rows the window tests rely on. Batch B is inserted before A,
    // and SN-002 before SN-001, so the order seen in the dialogs cannot come from the order of
    // insertion. Batch Z expires first of all but has nothing available, and one serial number is
    // inactive; neither may be offered.
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so without this
        // test the inserts would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        for (const char* s : {
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'VENDA', '5.102', 'T')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (2, 'CREDITO DE ICMS', '5.949', 'T')",
                 "INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA', 0)",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, IPI, BASE_ICMS) VALUES (1, '0102', 0, 0, 0, 0, 0, 100)",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, PRO_ATIVO, "
                 "TEM_GRADE) VALUES (1, '7891000100103', 'VACINA AFTOSA', 'UN', 10, 50, 1, 0, 0, 'T', 'F')",
                 "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, PRO_ATIVO, "
                 "TEM_GRADE) VALUES (2, '7891000200207', 'OLEO DIESEL S10', 'L', 6.5, 1000, 1, 0, 0, 'T', 'F')",
                 "INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, QTD_LOTE, QTD_DISP, DATA_FAB, DATA_VAL, TIPO_OPE, TP_PROD, ID_COD) "
                 "VALUES (1, 'B', 20, 20, '2026-01-10', '2027-06-01', 'C', '2', 12)",
                 "INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, QTD_LOTE, QTD_DISP, DATA_FAB, DATA_VAL, TIPO_OPE, TP_PROD, ID_COD) "
                 "VALUES (1, 'A', 10, 4, '2026-01-05', '2027-01-01', 'C', '2', 11)",
                 "INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, QTD_LOTE, QTD_DISP, DATA_FAB, DATA_VAL, TIPO_OPE, TP_PROD, ID_COD) "
                 "VALUES (1, 'Z', 10, 0, '2026-01-01', '2026-12-01', 'C', '2', 13)",
                 "INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, DATA_COMPRA, ATIVO) VALUES (1, 1, 'SN-002', '2026-02-01', 'T')",
                 "INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, DATA_COMPRA, ATIVO) VALUES (1, 2, 'SN-001', '2026-01-01', 'T')",
                 "INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, DATA_COMPRA, ATIVO) VALUES (1, 3, 'SN-VENDIDO', '2025-01-01', 'F')",
             })
            sql(QLatin1String(s));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The customers live in the receivables database, which has its own connection and its own
        // commit; the commit above does not cover them.
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, IE) VALUES (10, 'FAZENDA BOA VISTA', 'A', 'RS', 'J', '123')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        gerencia->Usuario = QStringLiteral("ADMIN");
    }
    void TearDown() override
    {
        // The form was built on the fixture's context, so it is destroyed before the base takes
        // the fixture down. Left to the member's own destructor, it would outlive TearDown.
        form.reset();
        FuncoesFixture::TearDown();
    }
    TfrmVendasDigBDv40& abre(TfrmVendasDigBDv40::Modo modo = TfrmVendasDigBDv40::Modo::Normal)
    {
        form = std::make_unique<TfrmVendasDigBDv40>(contexto());
        // The mode is set before show because showing the form already acts on it: in the
        // ICMS-credit mode the item dialog has come and gone by the time abre returns.
        form->modo = modo;
        form->show();
        return *form;
    }
    void cabecalho(int natureza)
    {
        // Setting a combo's index from code does not leave the field, so each exit handler is
        // called by hand, in the order a user passes the fields: nature, customer, seller. The
        // items button comes last, once the header is filled in.
        TfrmVendasDigBDv40& f = *form;
        f.edtNat->setCurrentIndex(f.edtNat->findData(natureza));
        f.edtNatExit();
        f.edtCliente->setCurrentIndex(f.edtCliente->findData(10));
        f.edtClienteExit();
        f.edtVendedor->setCurrentIndex(f.edtVendedor->findData(1));
        f.edtVendedorExit();
        f.btnItensClick();
    }
    // A new item of the product with the quantity typed, still being edited.
    void item(int produto, const char* quantidade)
    {
        TfrmVendasDigBDv40& f = *form;
        f.ADDItem();
        f.escolheProduto(produto);
        f.edtQtdEnter();
        f.edtQtd->setText(QLatin1String(quantidade));
        // An ASSERT in a helper ends the helper, not the test that called it; a refused quantity
        // is recorded as a failure and the test goes on.
        ASSERT_TRUE(f.edtQtdExit());
    }
    // Ends the item that item() left open by way of its last fields, as the keyboard would. What
    // has to be set on the item, such as batches, serial or fuel, is done before this call.
    void posta()
    {
        form->edtSubTotEnter();
        form->edtIpiExit();
    }
    // Reads the quantity of each row as displayed, in row order. A value that is no decimal counts
    // as 0, so an empty cell compares equal to a batch not used.
    static QList<Decimal> quantidades(TfrmVendasDigObsBd& d)
    {
        QList<Decimal> r;
        for (int i = 0; i < d.tblDados.rowCount(); ++i) r << vk::decimalOf(d.tblDados.valueAt(i, d.tblDados.fieldIndex(QStringLiteral("QTD_MER")))).value_or(Decimal());
        return r;
    }
    static void poeQuantidade(TfrmVendasDigObsBd& d, int linha, const Decimal& q)
    {
        // Rows are counted from 0 by the tests but records from 1, hence the + 1: row 0 is record
        // 1.
        d.tblDados.setRecNo(linha + 1);
        d.tblDados.Edit();
        d.tblDados.FieldByName(QStringLiteral("QTD_MER")).setValue(QVariant::fromValue(q));
        d.tblDados.Post();
    }
    // Used as the answer to an inspected dialog: it passes on the result the dialog set itself
    // when its own button was pressed. A confirmation the dialog refused therefore stays refused.
    static int resultado(QDialog& d) { return d.result(); }

    std::unique_ptr<TfrmVendasDigBDv40> form;
};

// Takes one item of 10 through the batch dialog three times: the proposal confirmed, the choice
// changed, and the dialog cancelled. Each inspection is registered before the click, because the
// dialog runs inside the click and has to find its answer waiting.
TEST_F(ItensNota, BatchesSpreadByExpiryRefusedAboveStockAndKept)
{
    TfrmVendasDigBDv40& f = abre();
    f.btnIncluirClick();
    cabecalho(1);
    item(1, "10");
    // 4 from A (expiring first) and 6 from B; the empty batch Z is not offered.
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_EQ(o.windowTitle(), QStringLiteral("Dados do lote do produto"));
        EXPECT_TRUE(o.pnlLotes->isVisibleTo(&o));
        EXPECT_EQ(o.tblDados.rowCount(), 2);
        EXPECT_EQ(quantidades(o), (QList<Decimal>{4_dec, 6_dec}));
        o.btnConfirmarClick();
    }).respond(&ItensNota::resultado);
    f.chkLotes->click();
    // Shows that the dialog really opened. Had it not, the checks inside the inspection would
    // never have run and the test could pass without them.
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(f.tblItens.FieldByName(QStringLiteral("e_lote")).AsBoolean());
    // Two batches were chosen, but the item's own line carries one number, that of B, the later
    // one. The full split is in tblLotes, one record per batch.
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("LINHA_LIVRE2")).AsString(), QStringLiteral("B"));
    EXPECT_EQ(f.tblLotes.RecordCount(), 2);
    // Opened again: the earlier choice; 5 from A is refused and the dialog stays; 4 + 4 is
    // accepted with its warning.
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_EQ(quantidades(o), (QList<Decimal>{4_dec, 6_dec}));
        poeQuantidade(o, 0, 5_dec);
        o.btnConfirmarClick();
        // The result is still 0 after the refused confirmation, so the dialog was not accepted and
        // the quantities can be corrected in the same window.
        EXPECT_EQ(o.result(), 0);
        poeQuantidade(o, 0, 4_dec);
        poeQuantidade(o, 1, 4_dec);
        o.btnConfirmarClick();
    }).respond(&ItensNota::resultado);
    // The two messages are queued after the inspection because they appear while the dialog is
    // already open: first the refusal for 5 from A, which has 4, then the warning for 4 + 4 = 8
    // against 10.
    dialogs.expect(kLoteMaiorQueDisponivel + QStringLiteral("A")).accept();
    dialogs.expect(kLotesMenorQueItem).accept();
    f.btnConsultarLoteClick();
    ASSERT_EQ(dialogs.pending(), 0);
    // Still two records: the second confirmation replaces the earlier choice instead of adding to
    // it. The last one, B, now holds 4 in place of 6.
    EXPECT_EQ(f.tblLotes.RecordCount(), 2);
    f.tblLotes.Last();
    EXPECT_EQ(f.tblLotes.FieldByName(QStringLiteral("QtdLote")).AsDecimal(), 4_dec);
    // Cancelled: the item goes without batches.
    dialogs.reject();
    f.btnConsultarLoteClick();
    EXPECT_FALSE(f.tblItens.FieldByName(QStringLiteral("e_lote")).AsBoolean());
    EXPECT_FALSE(f.chkLotes->isChecked());
}

// Chooses a serial number, then enters fuel twice in the same invoice to see the code stored and
// proposed again, and last a product whose serial numbers have all been made inactive.
TEST_F(ItensNota, SerialListAndTheAnpCodeRemembered)
{
    TfrmVendasDigBDv40& f = abre();
    f.btnIncluirClick();
    cabecalho(1);
    item(1, "1");
    // Only active numbers, by purchase date; the second chosen.
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_TRUE(o.btnConfirmarSerial->isVisibleTo(&o));
        ASSERT_EQ(o.tblDados.rowCount(), 2);
        EXPECT_EQ(o.tblDados.valueAt(0, o.tblDados.fieldIndex(QStringLiteral("nro_serie"))).toString(), QStringLiteral("SN-001"));
        // Record 2 is SN-002, bought a month after SN-001 although it was inserted first.
        o.tblDados.setRecNo(2);
        o.btnConfirmarSerialClick();
    }).respond(&ItensNota::resultado);
    f.chkSerial->click();
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("nro_serie")).AsString(), QStringLiteral("SN-002"));
    posta();

    // Fuel: bad codes refused one by one, then a good one remembered for the product.
    item(2, "100");
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_TRUE(o.edtCodAnp->text().isEmpty());
        EXPECT_EQ(o.edtUfCons->text(), QStringLiteral("RS"));
        for (const char* mau : {"", "0", "abc", "-5", "12a", "1' OR '1"}) {
            o.edtCodAnp->setText(QLatin1String(mau));
            o.btnConfirmarClick();
            EXPECT_EQ(o.result(), 0) << mau;
        }
        o.edtCodAnp->setText(QStringLiteral("820101034"));
        o.btnConfirmarClick();
    }).respond(&ItensNota::resultado);
    // One message for each of the six bad codes above; the two lists have to change together, or a
    // message is left without an answer or an answer without a message.
    for (int i = 0; i < 6; ++i) dialogs.expect(kCombustivelObrigatorio).accept();
    f.chkCombustivel->click();
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("Cod_ANP")).AsString(), QStringLiteral("820101034"));
    posta();
    // The code is stored by product, under supplier 0, so it belongs to the product and not to
    // this invoice. The second sale below reads it back.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_MER_FOR_STR FROM DE_PARA WHERE COD_FOR = 0 AND COD_MER_FOR = 2 AND COD_MER_VORLEN = 2")).toString(),
              QStringLiteral("820101034"));
    // Sold again as fuel: the code is proposed, and keeping it leaves one row.
    dialogs.expect(kProdutoJaLancado).accept();
    // The product is already on this invoice, so the form asks first; the answer queued above lets
    // the second item go on.
    item(2, "50");
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_EQ(o.edtCodAnp->text(), QStringLiteral("820101034"));
        o.btnConfirmarClick();
    }).respond(&ItensNota::resultado);
    f.chkCombustivel->click();
    // Confirming the proposed code again must not insert a second row for the product.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM DE_PARA WHERE COD_FOR = 0 AND COD_MER_FOR = 2")).toInt(), 1);
    // A product without active numbers: an empty list, nothing chosen.
    sql(QStringLiteral("UPDATE SERIALNUMBER SET ATIVO = 'F'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    posta();
    dialogs.expect(kProdutoJaLancado).accept();
    item(1, "1");
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_EQ(o.tblDados.rowCount(), 0);
        o.btnConfirmarSerialClick();
    }).respond(&ItensNota::resultado);
    f.chkSerial->click();
    EXPECT_TRUE(f.tblItens.FieldByName(QStringLiteral("nro_serie")).AsString().isEmpty());
}

TEST_F(ItensNota, TheVehicleNeedsEveryFieldAndTheComplementStartsWithTheItemText)
{
    TfrmVendasDigBDv40& f = abre();
    f.btnIncluirClick();
    cabecalho(1);
    item(1, "1");
    // Set while the item is still open, so the dialog can start its first line from it; the second
    // line is then typed by hand.
    f.tblItens.FieldByName(QStringLiteral("LINHA_LIVRE1")).setValue(QStringLiteral("DOSE 50ML"));
    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_EQ(o.edtAdc[0]->text(), QStringLiteral("DOSE 50ML"));
        o.edtAdc[1]->setText(QStringLiteral("MANTER REFRIGERADO"));
        o.btnConfirmarClick();
    }).respond(&ItensNota::resultado);
    f.chkDadosAdc->click();
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("ADC2")).AsString(), QStringLiteral("MANTER REFRIGERADO"));
    EXPECT_TRUE(f.tblItens.FieldByName(QStringLiteral("chkItem")).AsBoolean());

    dialogs.inspect([&](QDialog& d) {
        auto& o = static_cast<TfrmVendasDigObsBd&>(d);
        EXPECT_EQ(o.windowTitle(), QStringLiteral("Dados do veiculo"));
        o.btnConfirmarClick(); // nothing typed
        // Sixteen fields are typed; the other seven that a complete vehicle needs, tpVeic among
        // them, are left as the dialog presets them. That is why tpVeic is checked as "06" further
        // down without ever being typed.
        const std::pair<const char*, const char*> campos[] = {
            {"chassi", "9BWZZZ377VT004251"}, {"ccor", "A1"},   {"xCor", "BRANCO"}, {"pot", "110"},  {"cilin", "1600"},  {"pesoL", "1.100"},
            {"pesob", "1.500"},              {"nSerie", "123"}, {"nMotor", "M1"},   {"cmt", "1,5"},  {"dist", "2500"},   {"anomod", "2026"},
            {"anofab", "2025"},              {"tpPint", "S"},   {"cmod", "123456"}, {"lota", "5"}};
        for (const auto& [c, v] : campos) o.edtVeiculo.value(QLatin1String(c))->setText(QLatin1String(v));
        // Every other field is good at this point, so the second refusal can come only from the
        // capacity of 0.
        o.edtVeiculo.value(QStringLiteral("lota"))->setText(QStringLiteral("0"));
        o.btnConfirmarClick(); // a capacity of 0
        o.edtVeiculo.value(QStringLiteral("lota"))->setText(QStringLiteral("5"));
        o.btnConfirmarClick();
    }).respond(&ItensNota::resultado);
    dialogs.expect(kVeiculoObrigatorio).accept();
    dialogs.expect(kVeiculoObrigatorio).accept();
    f.chkVeiculo->click();
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("chassi")).AsString(), QStringLiteral("9BWZZZ377VT004251"));
    // The weight was typed as "1.100": the point separates thousands and is gone from the stored
    // value, while the comma of "1,5" marks decimals.
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("pesoL")).AsString(), QStringLiteral("1100"));
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("anofab")).AsInteger(), 2025);
    EXPECT_EQ(f.tblItens.FieldByName(QStringLiteral("tpVeic")).AsString(), QStringLiteral("06"));
    // Confirming the vehicle drops the additional data mark.
    EXPECT_FALSE(f.tblItens.FieldByName(QStringLiteral("chkItem")).AsBoolean());
    EXPECT_FALSE(f.chkDadosAdc->isChecked());
    // Cancelled: the item is no vehicle.
    dialogs.reject();
    // The box is still checked from the confirmed vehicle, so the first click only clears it. The
    // second opens the dialog and uses the queued cancellation.
    f.chkVeiculo->click(); // unchecks
    f.chkVeiculo->click();
    EXPECT_FALSE(f.tblItens.FieldByName(QStringLiteral("e_veiculo")).AsBoolean());
}

TEST_F(ItensNota, AnIcmsCreditInvoiceIsTypedInItsItemDialogAndStored)
{
    // Queued before the form exists, because in this mode the item dialog appears while the form
    // is being opened.
    dialogs.inspect([&](QDialog& d) {
        auto& i = static_cast<TfrmDig_Item&>(d);
        EXPECT_EQ(i.windowTitle(), QString::fromUtf8("Digitar ítem da nota "));
        EXPECT_EQ(i.cbCst->currentText(), QStringLiteral("090"));
        i.edtCodReduzido->setText(QStringLiteral("1"));
        i.edtCodReduzidoExit();
        EXPECT_EQ(i.lblNome->text(), QStringLiteral("VACINA AFTOSA"));
        i.edtQtd->setText(QStringLiteral("1"));
        i.edtVlrUni->setText(QStringLiteral("150,25"));
        // Entering the subtotal computes it from what was typed: 1 x 150,25 = 150,25.
        i.edtSubTotEnter();
        EXPECT_EQ(i.edtSubTot->text(), QStringLiteral("150,25"));
        i.chkTotaliza->setChecked(true);
        i.cbFinalidade->setCurrentIndex(1); // 2 - Complementar
        i.edtPIcms->setText(QStringLiteral("17"));
        i.edtBaseIcms->setText(QStringLiteral("150,25"));
        // 17% of 150,25 is 25,5425, rounded to 25,54. The base and the tax are typed here, and the
        // same 25.54 is expected later in the totals, the invoice and its item.
        i.edtVlrIcms->setText(QStringLiteral("25,54"));
        i.btnConfirma->click();
    }).respond(&ItensNota::resultado);
    TfrmVendasDigBDv40& f = abre(TfrmVendasDigBDv40::Modo::CreditoIcms);
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(f.pgcNota->currentWidget(), f.tabCabecalho);
    EXPECT_TRUE(f.rdOutro->isChecked());
    EXPECT_FALSE(f.rdAVista->isVisibleTo(&f));
    ASSERT_EQ(f.tblItens.RecordCount(), 1);
    EXPECT_EQ(f.tblNota.FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal(), 150.25_dec);
    cabecalho(2);
    // The closing opens at once.
    EXPECT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
    EXPECT_TRUE(f.btnConfirmar->isEnabled());
    EXPECT_TRUE(f.lblTotais->text().contains(QStringLiteral("25,54"))) << f.lblTotais->text().toStdString();
    // A complementary invoice names the document it complements: refused without it, the
    // invoice kept on the form.
    dialogs.expect(QString::fromUtf8("Documento referenciado: a nota de finalidade 2 - Complementar precisa do documento")).accept();
    f.btnConfirma1Click();
    ASSERT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(f.NroVenGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    f.cbTipoReferencia->setCurrentIndex(1);
    ASSERT_TRUE(f.grdReferencias->appendRow());
    // Another key with a correct check digit: its weighted sum is 396, which is 36 x 11, and a
    // remainder of 0 gives the digit 0.
    f.tblRef.FieldByName(QStringLiteral("chave_Ref")).setValue(QStringLiteral("43261211222333000181550010000009001000009000"));
    f.tblRef.Post();
    f.btnConfirma1Click();
    ASSERT_GT(f.NroVenGravado, 0);
    // The amounts are cast to text in the query, so the comparison is of exact digits and not of
    // floating values. The F is GRAVA_ESTOQUE: this invoice leaves the stock alone, as the
    // untouched 50.000 below confirms.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_SER, GRAVA_ESTOQUE, FINALIDADE_NFE, NROTITULO, CAST(VLR_TOTAL AS VARCHAR(20)), "
                                    "CAST(VLR_ICMS AS VARCHAR(20)) FROM NOTA_FISCAL")),
              QStringList{QStringLiteral("2|F|2|OUTRAS OPERACOES|150.25|25.54")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT CST_ITEM, CAST(VLR_ICMS AS VARCHAR(20)), COD_SER FROM ITENS_NOTA")), QStringList{QStringLiteral("090|25.54|2")});
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(CAST(QTD_EST AS NUMERIC(15,3)) AS VARCHAR(20)) FROM MERCADORIAS WHERE COD_RED = 1")).toString(),
              QStringLiteral("50.000"));
}

TEST_F(ItensNota, ReferencesAndObservationsOfTheClosingPage)
{
    TfrmVendasDigBDv40& f = abre();
    f.btnIncluirClick();
    cabecalho(1);
    item(1, "2");
    posta();
    f.btnTotaisClick();
    ASSERT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
    f.memoObs->setPlainText(QStringLiteral("ENTREGA NA PROPRIEDADE\nLOTE CONFERIDO"));
    // A kind without a document, then a key whose digit is wrong: refused, nothing stored.
    f.cbTipoReferencia->setCurrentIndex(1);
    EXPECT_FALSE(f.grdReferencias->isHidden());
    dialogs.expect(kReferenciaObrigatoria).accept();
    f.btnConfirma1Click();
    ASSERT_TRUE(f.grdReferencias->appendRow());
    QString ruim = kChaveBoa;
    // The right digit is 7, so 9 spoils the key without changing its length.
    ruim[43] = QLatin1Char('9');
    // The row is not posted before the confirmation, yet its value is expected to be checked. It
    // is then edited again, corrected and posted.
    f.tblRef.FieldByName(QStringLiteral("chave_Ref")).setValue(ruim);
    dialogs.expect(QString::fromUtf8("Chave da NFE inválida.")).accept();
    f.btnConfirma1Click();
    EXPECT_EQ(f.NroVenGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    f.tblRef.Edit();
    f.tblRef.FieldByName(QStringLiteral("chave_Ref")).setValue(kChaveBoa);
    f.tblRef.Post();
    f.btnConfirma1Click();
    ASSERT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_NREF, CHAVE_NREF FROM NOTAFISCAL_REF")), QStringList{QStringLiteral("REFNFE|") + kChaveBoa});
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO_NREF FROM NOTA_FISCAL")).toString(), QStringLiteral("REFNFE"));
    // Each line of the observation goes to its own column, the first to HIST7 and the second to
    // HIST8.
    EXPECT_EQ(linhas(QStringLiteral("SELECT HIST7, HIST8 FROM OBSCORPONOTA")), QStringList{QStringLiteral("ENTREGA NA PROPRIEDADE|LOTE CONFERIDO")});
}

// The transport tab: the volumes the totals found, what is typed stored with the invoice, bad
// numbers refused with nothing stored; Enter on the net weight goes to the observations.
TEST_F(ItensNota, TransportAndVolumesOfTheClosingPage)
{
    TfrmVendasDigBDv40& f = abre();
    f.btnIncluirClick();
    cabecalho(1);
    // The weights are set before the item is entered, since the closing page multiplies them by
    // the quantity: 4 x 1.5 = 6 gross and 4 x 1.25 = 5 net.
    sql(QStringLiteral("UPDATE MERCADORIAS SET PESO_BRU = 1.5, PESO_LIQ = 1.25 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    item(1, "4");
    posta();
    f.btnTotaisClick();
    ASSERT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
    f.pgcFechamento->setCurrentIndex(1);
    EXPECT_EQ(f.edtTransporte.value(QStringLiteral("PESO_BRUTO"))->text(), QStringLiteral("6,000"));
    EXPECT_EQ(f.edtTransporte.value(QStringLiteral("PESO_LIQUIDO"))->text(), QStringLiteral("5,000"));
    f.edtTransporte.value(QStringLiteral("NOME_TRA"))->setText(QStringLiteral("TRANSPORTES RAPIDO SUL LTDA"));
    f.edtTransporte.value(QStringLiteral("PLA_VEI"))->setText(QStringLiteral("IXY1A23"));
    f.edtTransporte.value(QStringLiteral("ESPECIE"))->setText(QStringLiteral("CAIXA"));
    f.cbFreteConta->setCurrentIndex(1);
    for (const char* mau : {"abc", "-1", "1.2.3", "1,2,3"}) {
        f.edtTransporte.value(QStringLiteral("QUANTIDADE"))->setText(QLatin1String(mau));
        // The message repeats the text as typed, so each bad value expects its own message, and
        // the form stays open for the next one.
        dialogs.expect(QString::fromUtf8("Valor inválido: ") + QLatin1String(mau)).accept();
        f.btnConfirma1Click();
        EXPECT_EQ(f.NroVenGravado, 0) << mau;
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    f.edtTransporte.value(QStringLiteral("QUANTIDADE"))->setText(QStringLiteral("2"));
    f.edtTransporte.value(QStringLiteral("PESO_LIQUIDO"))->setFocus();
    QTest::keyClick(f.edtTransporte.value(QStringLiteral("PESO_LIQUIDO")), Qt::Key_Return);
    EXPECT_EQ(f.pgcFechamento->currentIndex(), 2);
    f.btnConfirma1Click();
    ASSERT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOM_TRA, PLA_VEI, FRE_CTA, ESPECIE, CAST(QUANTIDADE AS VARCHAR(20)), CAST(PESO_BRUTO AS VARCHAR(20)) "
                                    "FROM OBSCORPONOTA")),
              QStringList{QStringLiteral("TRANSPORTES RAPIDO SUL LTDA|IXY1A23|2|CAIXA|2.00|6.00")});
}

// "Histórico nota fiscal": the register text replaces the observation, or follows an empty line
// with "Adicionar às observações já existentes", or follows the deferral's lines as they stand.
TEST_F(ItensNota, TheRegisterTextGoesIntoTheObservation)
{
    sql(QStringLiteral("INSERT INTO HISTORICOS (COD_HIS, HIS_NOTA) VALUES (4, 'PRODUTO ISENTO CONFORME RICMS')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigBDv40& f = abre();
    f.btnIncluirClick();
    // All cases start from "ENTREGA". Code 4 exists and replaces it, follows an empty line, or
    // follows directly, depending on the two boxes. Code 99 has no row, and 0 and -4 are no codes;
    // these three must leave the observation as it was, even though replacing is in force.
    struct Caso {
        bool adicionar, diferimento;
        int codigo;
        const char* resultado;
    } casos[] = {{false, false, 4, "PRODUTO ISENTO CONFORME RICMS"},
                 {true, false, 4, "ENTREGA\n\nPRODUTO ISENTO CONFORME RICMS"},
                 {false, true, 4, "ENTREGA\nPRODUTO ISENTO CONFORME RICMS"},
                 {false, false, 99, "ENTREGA"},
                 {false, false, 0, "ENTREGA"},
                 {false, false, -4, "ENTREGA"}};
    for (const Caso& c : casos) {
        // The same form serves all cases, so the text, both boxes and the percentage are set anew
        // each time; otherwise one case would carry over into the next.
        f.memoObs->setPlainText(QStringLiteral("ENTREGA"));
        f.chkAdicionarObs->setChecked(c.adicionar);
        f.chkDiferimento->setChecked(c.diferimento);
        f.edtPDiferimento->setText(c.diferimento ? QStringLiteral("3") : QStringLiteral("0"));
        f.adicionaHistorico(c.codigo);
        EXPECT_EQ(f.memoObs->toPlainText(), QString::fromLatin1(c.resultado)) << c.codigo;
    }
}

// The reversal note: the natures of the inverse direction, a justification of 14 refused, every
// row's inverse CFOP required, then chosen by a double click.
TEST_F(ItensNota, TheReversalNoteChecksItsFields)
{
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (7, '999 - ESTORNO DE NF', '1.949', 'T')"));
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (8, 'DEVOLUCAO DE VENDA', '1.202', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasDigObsBd d(contexto(), nullptr);
    d.tblDados.AppendRecord({1, {}, {}, {}, {}, {}, {}, {}, 1, QStringLiteral("5102"), 0, QString(), 0});
    // Digit 5 stands for an exit, so the lists offer entry natures. It is set before the panel is
    // shown, and the checks that follow find the lists already filled for that direction.
    d.digitoCfop = QLatin1Char('5');
    d.pnlVisible(false, false, false, false, false, false, true);
    // Only the entry natures: the "999 -" ones for the note, all for the rows.
    EXPECT_EQ(d.cbNatureza->count(), 2);
    // findData gives -1 when an entry is absent: nature 8, with CFOP 1.202, is an entry and is
    // listed, while nature 1, with 5.102, is an exit and is not.
    EXPECT_GE(d.cbNatInversa->findData(8), 0);
    EXPECT_EQ(d.cbNatInversa->findData(1), -1);
    d.cbNatureza->setCurrentIndex(d.cbNatureza->findData(7));
    d.memoJustificativa->setPlainText(QStringLiteral("12345678901234"));
    dialogs.expect(kJustificativaCurta).accept();
    dialogs.expect(kCfopInverso).accept();
    d.btnConfirmarClick();
    EXPECT_EQ(d.result(), 0);
    // Nothing has been chosen for row 1 yet, which reads as the text "0"; this is the state behind
    // the second message above. After the choice the same call gives "8".
    EXPECT_EQ(d.buscaCfopInverso(1, QStringLiteral("COD")), QStringLiteral("0"));
    d.grdEstornoDuploClique();
    EXPECT_TRUE(d.pnlInverso->isVisibleTo(&d));
    d.cbNatInversa->setCurrentIndex(d.cbNatInversa->findData(8));
    d.btnConfirmaInversoClick();
    EXPECT_EQ(d.buscaCfopInverso(1, QStringLiteral("COD")), QStringLiteral("8"));
    EXPECT_EQ(d.buscaCfopInverso(1, QStringLiteral("CFOP")), QStringLiteral("1.202"));
    // One character more than before reaches the minimum of 15, and with the row's inverse chosen
    // the dialog closes as accepted without a message.
    d.memoJustificativa->setPlainText(QStringLiteral("123456789012345"));
    d.btnConfirmarClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The store itself refuses references that fail their check, whoever hands them.
TEST_F(ItensNota, TheStoreRefusesBadReferences)
{
    NotaParaGravar n;
    n.cab = {{QStringLiteral("COD_CLI"), 10}, {QStringLiteral("COD_NAT"), 1}, {QStringLiteral("CFOP_NAT"), QStringLiteral("5.102")},
             {QStringLiteral("DATA_EMI"), QDate(2026, 12, 1)}, {QStringLiteral("VLR_TOTAL"), QStringLiteral("10.00")}};
    n.tipoReferencia = QStringLiteral("CTE");
    n.referencias = {{0, {}, QStringLiteral("1234")}};
    // Called directly, without any window, so the refusal can come only from the store's own
    // check. The result converts to false and carries the same text the page would show, and no
    // invoice row is left behind.
    const NotaGravada g = GravaNota(contexto(), *funcoes, n);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QStringLiteral("Chave do CTE deve ter 44 digitos"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
}

} // namespace
