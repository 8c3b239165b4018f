// The reversal invoice on real databases: the refusals (model, number, state, already reversed
// by a reversal of purpose 3 or 4, a reversal itself), one dialog row per item CFOP, the stored
// reversal (opposite direction, the source's values, the inverse CFOPs, the reference and the
// note with the key, the sold batches) with the source's titles and flex rows gone and its goods
// back in its company, and a failure keeping nothing. Through the list and the emitter's
// stand-in: the dialog refusing a justification of 14, the reversal issued at once, a second
// attempt and the reversal's own refused.
#include "EmissorNotaFixture.h"
#include "LinhasCompletas.h"
#include "LinhasNotaReferencia.h"
#include "MovimentosReferencia.h"

#include <platform/db/Query.h>
#include <sales/invoices/EstornoNota.h>
#include <sales/invoices/frmVendasDigObsBd.h>
#include <sales/invoices/rules/ItensDialogoNota.h>
#include <tests/support/FalhaCommit.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>

namespace {

using namespace vk::notas;
using vk::Decimal;

// The sales of EstornoNotaBanco are stored without being issued, so the key that a reversal must
// refer to is supplied by hand through escolhas().
const QString kChave = QStringLiteral("43261211222333000181550010000000011000000017");

// Three items: products 1 and 2 under nature 1 (5.102), product 2 again under nature 2 (5.405).
NotaParaGravar notaTresItens()
{
    NotaParaGravar n = vk::test::NotaFixture::notaDoTeste();
    n.itens[0][QStringLiteral("cod_cfop")] = 1;
    n.itens[0][QStringLiteral("cfop")] = QStringLiteral("5.102");
    n.itens[1][QStringLiteral("cod_cfop")] = 2;
    n.itens[1][QStringLiteral("cfop")] = QStringLiteral("5.405");
    // Copied after the first item got its nature, so the third inherits nature 1 and 5.102. Its
    // control must differ from the others, since batches and additional lines are tied to an item
    // by that number.
    QVariantMap terceiro = n.itens[0];
    terceiro[QStringLiteral("control")] = 3;
    terceiro[QStringLiteral("COD_MER")] = 2;
    n.itens << terceiro;
    // The figures have to agree with each other: 90.00 of products plus 2.50 of VLR_SEG make the
    // total of 92.50, with VLR_SER outside it, and the two instalments of 46.25 add up to the same
    // 92.50.
    n.cab[QStringLiteral("VLR_PRO")] = QStringLiteral("90.00");
    n.cab[QStringLiteral("VLR_TOTAL")] = QStringLiteral("92.50");
    n.cab[QStringLiteral("VLR_SEG")] = QStringLiteral("2.50");
    n.cab[QStringLiteral("VLR_SER")] = QStringLiteral("3.00");
    n.forma = FormaPagamento::APrazo;
    n.parcelasDigitadas = 2;
    n.parcelas = {{1, QDate(2027, 1, 1), Decimal::fromUnits(4625, 2)}, {2, QDate(2027, 2, 1), Decimal::fromUnits(4625, 2)}};
    return n;
}

// Natures the reversal needs: 7 for its header, 8 as the inverse of 5.102 and 9 as the inverse of
// 5.405. Nature 2 is updated if it already exists; the other three are plain inserts, so each test
// runs this list once, before storing the sale.
const char* const kNaturezas[] = {
    "UPDATE OR INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (2, 'VENDA ST', '5.405', 'T', '01^01') MATCHING (COD_NAT)",
    "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (7, '999 - ESTORNO DE NF', '1.949', 'T', '01^01')",
    "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (8, 'DEVOLUCAO DE VENDA', '1.202', 'T', '01^01')",
    "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (9, 'DEVOLUCAO ST', '1.411', 'T', '01^01')"};

class EstornoNotaBanco : public vk::test::NotaFixture {
protected:
    // The choices a user would make in the dialog, handed straight to GravaEstorno. Purpose 4
    // makes the key compulsory; a test for a refusal copies this and spoils one field.
    Estorno escolhas() const
    {
        Estorno e;
        e.natureza = 7;
        e.cfopNatureza = QStringLiteral("1.949");
        e.data = QDate(2026, 12, 10);
        e.finalidade = 4;
        e.justificativa = QStringLiteral("MERCADORIA DEVOLVIDA PELO CLIENTE");
        e.chave = kChave;
        // Keyed by the nature code of the source's item, not by its CFOP text: items under nature
        // 1 become 1.202 with nature 8, those under nature 2 become 1.411 with nature 9.
        e.inversos = {{1, {QStringLiteral("1.202"), 8}}, {2, {QStringLiteral("1.411"), 9}}};
        return e;
    }
};

TEST_F(EstornoNotaBanco, RefusalsByModelNumberStateAndReversalsMadeOrBeing)
{
    // The model and the number are judged without a database. 7 with number 0 gets the message
    // about the number, which shows that model 7 itself was accepted.
    EXPECT_EQ(motivoSemEstornoModelo(0, 5), kMsgModeloNaoEletronico);
    EXPECT_EQ(motivoSemEstornoModelo(20, 5), kMsgModeloNaoEletronico);
    EXPECT_EQ(motivoSemEstornoModelo(7, 0), kMsgNumeroZero);
    EXPECT_TRUE(motivoSemEstornoModelo(12, 5).isEmpty());
    const NotaGravada g = grava(notaDoTeste());
    ASSERT_TRUE(g);
    const IdNota id{g.nroVen, g.integrador};
    // Of the states tried, 2 to 5 allow a reversal and 0, 1, 6 and 7 do not. The invoice is the
    // same throughout, so the state alone decides.
    for (int estado : {0, 1, 6, 7}) EXPECT_EQ(motivoSemEstorno(*aplicativo, id, estado), kMsgStatusEstorno) << estado;
    for (int estado : {2, 3, 4, 5}) EXPECT_TRUE(motivoSemEstorno(*aplicativo, id, estado).isEmpty()) << estado;
    // A reversal of either purpose made from it refuses a second one; the reversal itself is not
    // reversed; an invoice of purpose 3 that is no one's reversal may be.
    for (int finalidade : {3, 4}) {
        SCOPED_TRACE(finalidade);
        // A reversal is tied to its source through INTEGRADOR, which holds the source's NRO_VEN.
        // This row imitates one by hand, with the NROTITULO that GravaEstorno also writes.
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, FINALIDADE_NFE, NROTITULO) VALUES (900, :v, 7, :f, 'OUTRAS OPERACOES')"),
            {{QStringLiteral("v"), g.nroVen}, {QStringLiteral("f"), finalidade}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        EXPECT_EQ(motivoSemEstorno(*aplicativo, id, 4), kMsgJaEstornada);
        // The same row seen from the other side: its INTEGRADOR leads to an existing invoice, so
        // it counts as a reversal and may not be reversed.
        EXPECT_EQ(motivoSemEstorno(*aplicativo, {900, g.nroVen}, 4), kMsgEhEstorno);
        // Removed so that the next purpose is tried alone and number 900 is free again.
        sql(QStringLiteral("DELETE FROM NOTA_FISCAL WHERE NRO_VEN = 900"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Same purpose and NROTITULO as a reversal, but no invoice has NRO_VEN 77777. Purpose and
    // title are therefore not enough; the source has to exist.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, FINALIDADE_NFE, NROTITULO) VALUES (901, 77777, 7, 3, 'OUTRAS OPERACOES')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_TRUE(motivoSemEstorno(*aplicativo, {901, 77777}, 4).isEmpty());
}

TEST_F(EstornoNotaBanco, StoresTheReversalAndTakesBackTheGoodsTitlesAndFlex)
{
    ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    for (const char* q : kNaturezas) sql(QLatin1String(q));
    // The purchase batch that the sale draws on, 10 units available. The sale takes 3 through
    // id_cod 5, and the reversal must bring QTD_DISP back to 10.
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (ID_COD, COD_MER, NRO_LOTE, TIPO_OPE, QTD_LOTE, QTD_DISP, DATA_FAB, DATA_VAL) "
                       "VALUES (5, 1, 'L1', 'C', 10, 10, '2026-01-01', '2027-01-01')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaTresItens();
    n.cab[QStringLiteral("COD_EMP")] = 2;
    // The batch row added below reaches this item by control 1 and COD_MER 1. The second item
    // carries an additional line instead, so both kinds of dependent row have to be copied.
    n.itens[0][QStringLiteral("e_lote")] = true;
    n.itens[1][QStringLiteral("chkItem")] = true;
    n.itens[1][QStringLiteral("ADC1")] = QStringLiteral("LINHA ADICIONAL");
    n.lotes << QVariantMap{{QStringLiteral("COD_MER"), 1}, {QStringLiteral("control"), 1}, {QStringLiteral("NLote"), QStringLiteral("L1")},
                           {QStringLiteral("QtdLote"), QStringLiteral("3")}, {QStringLiteral("id_cod"), 5},
                           {QStringLiteral("Data_fab"), QDate(2026, 1, 1)}, {QStringLiteral("Data_val"), QDate(2027, 1, 1)}};
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const QVariantMap pv{{QStringLiteral("v"), g.nroVen}};
    // Gives the sale by hand the number, series and printed flag of an issued invoice. The
    // reversal's note must quote number 1, while its own row must start again at number 0 and not
    // printed.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 1, SERIE_NFE = 1, NOTA_IMP = 'T' WHERE NRO_VEN = :v"), pv);
    sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (NRO_VENDA, NRO_CX, VLR_SALDO_FLEX) VALUES (:v, :i, 5)"),
        {{QStringLiteral("v"), g.nroVen}, {QStringLiteral("i"), g.integrador}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The titles get the invoice number in place of the one they were stored with, so the reversal
    // has to find them under that number too.
    rec(QStringLiteral("UPDATE CONTASARECEBER SET NRO_TIT = '1' WHERE NUMERO_OP = :v"), pv);
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QString empresa = QStringLiteral("SELECT CAST(CAST(QTD_EST AS NUMERIC(15,3)) AS VARCHAR(20)) FROM ESTOQUE_EMPRESA WHERE COD_MER = %1 AND COD_EMP = 2");
    // Product 2 is in two items of 3 units, and company 2 starts with no stock of it, hence -6.
    // This confirms that the sale came out of that company before the reversal is asked to put it
    // back.
    EXPECT_EQ(valor(empresa.arg(2)).toString(), QStringLiteral("-6.000"));
    // The whole row of the sale, taken just before the reversal and compared again afterwards:
    // reversing may not change a single column of its source.
    const QStringList fonte = linhas(QStringLiteral("SELECT * FROM NOTA_FISCAL WHERE NRO_VEN = %1").arg(g.nroVen));

    // One dialog row per item CFOP, in item order.
    EXPECT_EQ(cfopsDaNota(*aplicativo, {g.nroVen, g.integrador}),
              (QList<QPair<int, QString>>{{1, QStringLiteral("5.102")}, {2, QStringLiteral("5.405")}}));

    const EstornoGravado e = GravaEstorno(contexto(), *funcoes, {g.nroVen, g.integrador}, escolhas());
    ASSERT_TRUE(e) << e.motivo().toStdString();
    EXPECT_GT(e.nroVen, g.nroVen);
    const QString nv = QString::number(e.nroVen);
    // INTEGRADOR holds the sale's NRO_VEN, which later marks this row as its reversal. The nature,
    // CFOP, purpose and date come from escolhas(), the amounts, company and series from the sale;
    // the number is 0 and NOTA_IMP is F because storing does not issue.
    EXPECT_EQ(linhas(QStringLiteral("SELECT INTEGRADOR, TIPO_NOTA, FINALIDADE_NFE, COD_NAT, CFOP_NAT, NROTITULO, NRO_NOTA, NOTA_IMP, DATA_EMI, HORA_SAI, "
                                    "CAST(VLR_TOTAL AS VARCHAR(20)), CAST(VLR_SEG AS VARCHAR(20)), CAST(VLR_SER AS VARCHAR(20)), COD_EMP, TIPO_NREF, "
                                    "SERIE_NFE FROM NOTA_FISCAL WHERE NRO_VEN = ") + nv),
              QStringList{QStringLiteral("%1|E|4|7|1.949|OUTRAS OPERACOES|0|F|10/12/2026|00:00:00|92.50|2.50|3.00|2|REFNFE|1").arg(g.nroVen)});
    // Items 1 and 3 share nature 1 and both become 1.202 with nature 8, item 2 becomes 1.411 with
    // nature 9. TIPO_NOTA stays S on the items although the header has turned to E.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, CFOP_ITEM, COD_CFOP_ITEM, CAST(QTD_TOTAL AS VARCHAR(20)), TIPO_NOTA FROM ITENS_NOTA "
                                    "WHERE NRO_VEN = %1 ORDER BY NRO_ITEM").arg(nv)),
              (QStringList{QStringLiteral("1|1|1.202|8|3.000|S"), QStringLiteral("2|2|1.411|9|3.000|S"), QStringLiteral("3|2|1.202|8|3.000|S")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT INTEGRADOR, TIPO_NREF, CHAVE_NREF FROM NOTAFISCAL_REF WHERE NRO_VEN = ") + nv),
              QStringList{QStringLiteral("%1|REFNFE|%2").arg(g.nroVen).arg(kChave)});
    // The note is compared to the last line break. The date in it is the sale's, 01/12/2026, not
    // the 10/12/2026 of the reversal.
    EXPECT_EQ(valor(QStringLiteral("SELECT OBS_GERAL FROM OBSCORPONOTA WHERE NRO_VEN = ") + nv).toString(),
              QStringLiteral("Nota fiscal de estorno no prazo legal\r\nconforme NFE Nr.: 1 do dia : 01/12/2026\r\nChave NFE Nr.: ") + kChave +
                  QStringLiteral("\r\nJustificativa: MERCADORIA DEVOLVIDA PELO CLIENTE\r\n"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ADC_ITEM1 FROM INFO_ADC_ITEM WHERE CONTROL = 2 AND NRO_VEN = ") + nv).toString(), QStringLiteral("LINHA ADICIONAL"));
    // The sold batch copied to the reversal, its quantity back in the purchase batch.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_OPE, NRO_NOTA, INTEGRADORC, CAST(QTD_LOTE AS INTEGER), CAST(QTD_DISP AS INTEGER) FROM LOTES_COMPRA "
                                    "ORDER BY TIPO_OPE, NRO_NOTA")),
              (QStringList{QStringLiteral("C|||10|10"), QStringLiteral("V|%1|%2|3|").arg(g.nroVen).arg(g.integrador),
                           QStringLiteral("V|%1|%2|3|").arg(nv).arg(g.nroVen)}));
    // The source: its rows as they were, its titles and flex gone, its goods back in company 2.
    EXPECT_EQ(linhas(QStringLiteral("SELECT * FROM NOTA_FISCAL WHERE NRO_VEN = %1").arg(g.nroVen)), fonte);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    EXPECT_EQ(conta(QStringLiteral("MOV_SALDO_FLEX")), 0);
    // Three views of the stock must agree for both products: the product's total back at 100, the
    // same total worked out from the log, and company 2 back at zero.
    for (int p : {1, 2}) {
        EXPECT_EQ(estoque(p), QStringLiteral("100.000"));
        EXPECT_EQ(estoque(p), estoquePeloLog(p));
        EXPECT_EQ(valor(empresa.arg(p)).toString(), QStringLiteral("0.000"));
    }
    vk::test::confereMovimentos(QStringLiteral("estorno/empresa e lotes"), *aplicativo, *receber, nullptr);
}

// Every column of the reversal's header and items: the source's values copied as stored (a
// null stays null, an empty text empty, a comma and a quote as they are), the chosen ones set.
TEST_F(EstornoNotaBanco, EveryColumnOfTheHeaderAndItemsAsStored)
{
    for (const char* q : kNaturezas) sql(QLatin1String(q));
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaTresItens();
    n.cab[QStringLiteral("COD_EMP")] = 2;
    n.cab[QStringLiteral("BASE_ICMS")] = QStringLiteral("90");
    n.cab[QStringLiteral("VLR_ICMS")] = QStringLiteral("16.20");
    // A text in the second item alone and a Grade in the third, so that values copied to the wrong
    // item would show in the comparison.
    n.itens[1][QStringLiteral("LINHA_LIVRE1")] = QStringLiteral("SEGUNDO ITEM");
    n.itens[2][QStringLiteral("Grade")] = QStringLiteral("P");
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const QVariantMap pv{{QStringLiteral("v"), g.nroVen}};
    // Set by direct SQL so that the stored values are exactly these, whatever the normal way of
    // storing does to typed text. The doubled apostrophe is SQL escaping: the column holds TRANSP.
    // A, B'S. The two NULLs must reach the reversal as nulls, not as 0.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 1, SERIE_NFE = 1, NOTA_IMP = 'T', NOM_TRA = 'TRANSP. A, B''S', VLR_SER = NULL, "
                       "COD_TRA = NULL WHERE NRO_VEN = :v"),
        pv);
    // The same for one item: an empty GRADE, which must not become null, a text with a comma and
    // apostrophes, and a null amount.
    sql(QStringLiteral("UPDATE ITENS_NOTA SET GRADE = '', LINHA_LIVRE2 = 'X, ''Y''', VLR_IPI = NULL WHERE NRO_VEN = :v AND NRO_ITEM = 1"), pv);
    ASSERT_TRUE(aplicativo->dtmCommit());
    const EstornoGravado e = GravaEstorno(contexto(), *funcoes, {g.nroVen, g.integrador}, escolhas());
    ASSERT_TRUE(e) << e.motivo().toStdString();
    EXPECT_EQ(vk::test::linhasDaNota(*aplicativo, e.nroVen).toStdString(), std::string(vk::test::kLinhasEstorno));
}

TEST_F(EstornoNotaBanco, AFailureKeepsNothing)
{
    for (const char* q : kNaturezas) sql(QLatin1String(q));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const NotaGravada g = grava(notaTresItens());
    ASSERT_TRUE(g);
    // Armed after the sale is stored, because the sale's own titles have to be committed in the
    // receivables database. From here that database refuses to commit, so the invoice side must be
    // undone with it.
    vk::test::preparaFalhaCommit(*receber);
    vk::test::recusaCommits(*receber);
    const EstornoGravado e = GravaEstorno(contexto(), *funcoes, {g.nroVen, g.integrador}, escolhas());
    EXPECT_FALSE(e);
    EXPECT_EQ(e.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    // Lifted before the checks, which read what is really left in the databases.
    vk::test::aceitaCommits(*receber);
    // What remains is the sale alone: its header, three items, one note and two titles, with no
    // reference row. Product 2 stays at 100 - 6 = 94, in the balance and in the log.
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 3);
    EXPECT_EQ(conta(QStringLiteral("NOTAFISCAL_REF")), 0);
    EXPECT_EQ(conta(QStringLiteral("OBSCORPONOTA")), 1);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
    EXPECT_EQ(estoque(2), QStringLiteral("94.000"));
    EXPECT_EQ(estoque(2), estoquePeloLog(2));
}

// A return built from a sale names the sale: a reversal of purpose 4 handed no key is refused by
// the store naming the field, and nothing is written.
TEST_F(EstornoNotaBanco, AReturnReversalWithoutTheSalesKeyIsRefused)
{
    for (const char* q : kNaturezas) sql(QLatin1String(q));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const NotaGravada g = grava(notaTresItens());
    ASSERT_TRUE(g);
    // A copy of the usual choices without the key; the purpose remains 4, so this one difference
    // causes the refusal.
    Estorno semChave = escolhas();
    semChave.chave.clear();
    const EstornoGravado e = GravaEstorno(contexto(), *funcoes, {g.nroVen, g.integrador}, semChave);
    EXPECT_FALSE(e);
    // The reason opens with the name of the field in words, then the same sentence that the writer
    // gives for a return without its document. The refusal comes back as the result's motivo, not
    // as an exception.
    EXPECT_TRUE(e.motivo().startsWith(QString::fromUtf8("Documento referenciado: a nota de finalidade 4 - Devolução precisa do documento")))
        << e.motivo().toStdString();
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 3);
    EXPECT_EQ(conta(QStringLiteral("NOTAFISCAL_REF")), 0);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
    EXPECT_EQ(estoque(2), QStringLiteral("94.000"));
}

// ---- through the list, issued at the emitter's stand-in ----

class EstornoNfe : public vk::test::EmissorNotaFixture {
protected:
    // The dialog answered: one row per CFOP, a justification of 14 refused, then the choices.
    void respondeDialogo(int finalidade)
    {
        // The answer is queued now and runs when the dialog opens, after this method has returned,
        // so finalidade is captured by value. The cast is not checked: the next dialog to open
        // must be the reversal's.
        dialogs.respond([this, finalidade](QDialog& w) {
            auto& d = static_cast<TfrmVendasDigObsBd&>(w);
            EXPECT_EQ(d.tblDados.rowCount(), 2);
            EXPECT_EQ(d.edtDataEstorno->date(), QDate::currentDate());
            d.cbNatureza->setCurrentIndex(d.cbNatureza->findData(7));
            d.cbFinalidade->setCurrentIndex(finalidade == 4 ? 1 : 0);
            // Each row is opened by a double click, given its inverse nature and confirmed before
            // moving on, as a user would do: nature 1 gets 8, the other gets 9.
            for (d.tblDados.First(); !d.tblDados.Eof(); d.tblDados.Next()) {
                d.grdEstornoDuploClique();
                d.cbNatInversa->setCurrentIndex(d.cbNatInversa->findData(d.tblDados.FieldByName(QStringLiteral("cod_nat")).AsInteger() == 1 ? 8 : 9));
                d.btnConfirmaInversoClick();
            }
            // Fourteen characters, one short of what is accepted. The result must still be 0 after
            // the click, meaning that the dialog stayed open; the longer text then lets it close.
            d.memoJustificativa->setPlainText(QStringLiteral("12345678901234"));
            d.btnConfirmarClick();
            EXPECT_EQ(d.result(), 0);
            d.memoJustificativa->setPlainText(QStringLiteral("MERCADORIA DEVOLVIDA"));
            d.btnConfirmarClick();
            return d.result();
        });
        // Queued second because the warning opens from inside the reversal's dialog, at the first
        // click on confirm.
        dialogs.expect(kJustificativaCurta).accept();
    }
};

TEST_F(EstornoNfe, TheReversalIsIssuedAtOnceAndNeitherItsSourceNorItIsReversedAgain)
{
    for (const char* q : kNaturezas) sql(QLatin1String(q));
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaTresItens();
    // Named through NotaFixture because the grava() of the emitter's fixture takes no invoice and
    // returns just the sale's number, as the next test uses it.
    const NotaGravada g = NotaFixture::grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(g.nroVen));
    // Not yet issued: no number.
    dialogs.expect(kMsgNumeroZero).click(QStringLiteral("Fechar"));
    l.actEstorno->trigger();
    emite(l, 1);
    // An ASSERT that fails inside emite() leaves only that helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    const QString chave = l.chaveDaNotaAtual();
    ASSERT_EQ(chave.size(), 44);

    // Answers are queued in the order in which the dialogs open: first the choices, then those of
    // the issue that follows by itself.
    respondeDialogo(3);
    respondeEmissor(2); // the reversal, numbered 2, issued at once
    l.actEstorno->trigger();
    ASSERT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(status(2), 4);
    ASSERT_FALSE(HasFatalFailure());
    // Found through INTEGRADOR, which holds the sale's NRO_VEN; if no reversal was stored this
    // gives 0 and the next line stops the test.
    const int estorno = valor(QStringLiteral("SELECT NRO_VEN FROM NOTA_FISCAL WHERE INTEGRADOR = :v"), {{QStringLiteral("v"), g.nroVen}}).toInt();
    ASSERT_GT(estorno, 0);
    // Compared with a reversal that is merely stored, number 0 and NOTA_IMP F, this one has its
    // number 2 and T, so the issue did follow.
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA || '|' || NOTA_IMP || '|' || TIPO_NOTA || '|' || FINALIDADE_NFE FROM NOTA_FISCAL WHERE NRO_VEN = :v"),
                    {{QStringLiteral("v"), estorno}})
                  .toString(),
              QStringLiteral("2|T|E|3"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE_NREF FROM NOTAFISCAL_REF WHERE NRO_VEN = :v"), {{QStringLiteral("v"), estorno}}).toString(), chave);
    // The list must be left on the reversal. The next attempt relies on it: it triggers the action
    // without locating anything and expects to be told that this is a reversal.
    EXPECT_EQ(l.qryNotaFiscal().FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), estorno);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
    for (int p : {1, 2}) EXPECT_EQ(estoque(p), QStringLiteral("100.000"));

    // Neither is reversed again.
    dialogs.expect(kMsgEhEstorno).click(QStringLiteral("Fechar"));
    l.actEstorno->trigger();
    l.ReopenGrid_LocateNota(QString::number(g.nroVen));
    dialogs.expect(kMsgJaEstornada).click(QStringLiteral("Fechar"));
    l.actEstorno->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 2);
}

TEST_F(EstornoNfe, ACancelledNfeOrACancelledDialogWritesNothing)
{
    for (const char* q : kNaturezas) sql(QLatin1String(q));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const int v = grava();
    TfrmVendasBDv40_v2 l(contexto());
    l.FormActivate();
    l.ReopenGrid_LocateNota(QString::number(v));
    emite(l, 1);
    ASSERT_FALSE(HasFatalFailure());
    // The dialog is closed without choices, and the list must answer with its own message instead
    // of storing anything.
    dialogs.respond([](QDialog& w) {
        w.reject();
        return w.result();
    });
    dialogs.expect(kMsgEstornoCancelado).click(QStringLiteral("Fechar"));
    l.actEstorno->trigger();
    // Sets state 6, cancelled, directly at the console. The list is not located again, so the
    // refusal depends on the state being read when the action is triggered.
    nfe->UPDATEFILE(QStringLiteral("DANFENFE"), QStringLiteral("STATUS_NFE = 6"), QStringLiteral("NRO_NOTA = 1"));
    ASSERT_TRUE(nfe->dtmNFECommit());
    dialogs.expect(kMsgStatusEstorno).click(QStringLiteral("Fechar"));
    l.actEstorno->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 1);
    // The sale keeps its two titles after both attempts, so neither got as far as taking them
    // back.
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
}

} // namespace
