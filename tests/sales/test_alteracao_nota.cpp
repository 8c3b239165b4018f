// Editing a stored invoice: the document states that allow it (0 and 1) and refuse it (2, 6),
// the import edit refusing an export; the header edit's store: three notes lines to HIST7-HIST9,
// a plate without blanks, "9" kept for "9 - Sem frete", a carrier of 60 characters cut to 50,
// an unknown invoice refused and a failed store leaving the invoice as it was.
#include "NotaFixture.h"

#include <platform/db/DbError.h>
#include <sales/invoices/AlteracaoNota.h>
#include <sales/invoices/GravacaoImportacao.h>

namespace {

using namespace vk::notas;
using namespace vk::literals;

// Adds the customer the import needs to the shared invoice fixture, plus a helper that stores one
// import invoice. The tests then take the stored invoice through the edit functions and the edit
// dialog, and read the tables back.
class AlteracaoNota : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // tested here before more data is written. A true bancosDoPai() ends the set-up at the
        // same point.
        if (HasFatalFailure() || bancosDoPai()) return;
        clienteNoExterior();
    }
    // A stored export invoice of one item.
    vk::notas::NotaGravada guarda()
    {
        vk::importacao::NotaImportacao n;
        n.cliente = 7;
        n.cfopNat = QStringLiteral("7101");
        n.exportador = 7;
        n.emissao = n.saida = QDate(2026, 12, 1);
        n.horaSaida = QStringLiteral("10:00");
        vk::importacao::ItemImportacao i;
        i.produto = 1;
        i.quantidade = 1_dec;
        // Quantity 1 at 10 gives the subtotal of 10, so the item agrees with itself.
        i.unitario = i.subtotal = 10_dec;
        n.itens = {i};
        return vk::importacao::gravaImportacao(contexto(), *funcoes, n, QTime(10, 0));
    }
};

TEST_F(AlteracaoNota, TheDocumentStateDecidesWhetherTheInvoiceMayBeEdited)
{
    const QString autorizada = QString::fromUtf8("Esta nota fiscal já está autorizada, não permitindo mais sua alteração.");
    // An empty reason means the edit is allowed. States 0 and 1 give none, while 2 and 6 share one
    // message.
    for (const auto& [estado, motivo] : {std::pair{0, QString()}, {1, QString()}, {2, autorizada}, {6, autorizada}})
        EXPECT_EQ(motivoSemEdicao(estado), motivo) << estado;
    // State 0 alone would permit the edit, so this refusal comes from the operation code. An empty
    // code is refused the same way.
    EXPECT_EQ(motivoSemEdicaoImportacao(QStringLiteral("EX"), 0), QString::fromUtf8("Esta não é uma nota fiscal de importação"));
    EXPECT_EQ(motivoSemEdicaoImportacao(QString(), 0), QString::fromUtf8("Esta não é uma nota fiscal de importação"));
    // With "IE" the operation check passes and the document state decides: 2 refuses, 1 allows.
    EXPECT_EQ(motivoSemEdicaoImportacao(QStringLiteral("IE"), 2), autorizada);
    EXPECT_TRUE(motivoSemEdicaoImportacao(QStringLiteral("IE"), 1).isEmpty());
}

TEST_F(AlteracaoNota, TheHeaderEditStoresDatesCarrierVolumesAndNotes)
{
    const auto g = guarda();
    ASSERT_TRUE(g) << g.motivo().toStdString();
    bool achou = false;
    // The header comes back by value even when nothing is found, so the flag is what tells a real
    // invoice from an empty result.
    CabecalhoAlteravel c = leCabecalho(*aplicativo, g.nroVen, g.integrador, &achou);
    ASSERT_TRUE(achou);
    EXPECT_EQ(c.cliente, 7);
    c.emissao = QDate(2026, 12, 2);
    c.saida = QDate(2026, 12, 3);
    c.horaSaida = QStringLiteral("11:30");
    c.observacao = QStringLiteral("PRIMEIRA\nSEGUNDA\nTERCEIRA");
    c.plaVei = QStringLiteral("ABC 1D23");
    c.freCta = QStringLiteral("9");
    c.nomTra = QString(60, QLatin1Char('T'));
    c.pesoBruto = 12.5_dec;
    ASSERT_TRUE(gravaCabecalho(contexto(), c));
    // The three bars after TERCEIRA enclose two empty columns, HIST10 and HIST1: three notes lines
    // fill HIST7 to HIST9 and must not spill elsewhere. There is no WHERE, so a second row would
    // also break the comparison.
    EXPECT_EQ(linhas(QStringLiteral("SELECT HIST7, HIST8, HIST9, COALESCE(HIST10, ''), COALESCE(HIST1, ''), PLA_VEI, FRE_CTA, CHAR_LENGTH(NOM_TRA), "
                                    "CAST(PESO_BRUTO AS VARCHAR(20)) FROM OBSCORPONOTA"))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "PRIMEIRA|SEGUNDA|TERCEIRA|||ABC1D23|9|50|12.50");
    // NOTA_FISCAL holds its own copy of the carrier name, which must be cut to 50 as well.
    EXPECT_EQ(linhas(QStringLiteral("SELECT DATA_EMI, DATA_SAI, HORA_SAI, CHAR_LENGTH(NOM_TRA) FROM NOTA_FISCAL")).join(QLatin1Char('\n')).toStdString(),
              "02/12/2026|03/12/2026|11:30|50");
    // Read again: "9" comes back, the notes whole.
    const CabecalhoAlteravel de = leCabecalho(*aplicativo, g.nroVen, g.integrador);
    EXPECT_EQ(de.freCta, QStringLiteral("9"));
    EXPECT_EQ(de.observacao, QStringLiteral("PRIMEIRA\nSEGUNDA\nTERCEIRA"));
    EXPECT_EQ(de.plaVei, QStringLiteral("ABC1D23"));

    // An unknown invoice is refused; a failure leaves the invoice as it was.
    CabecalhoAlteravel outra = c;
    // The sale number stays valid and only the integrador differs, so the refusal shows that both
    // parts identify the invoice.
    outra.integrador = c.integrador + 1;
    const vk::Gravacao recusa = gravaCabecalho(contexto(), outra);
    EXPECT_FALSE(recusa);
    EXPECT_EQ(recusa.motivo(), QString::fromUtf8("Nota fiscal não encontrada."));
    // One change lands in each table, the hour in NOTA_FISCAL and the notes in OBSCORPONOTA, so a
    // half-done save would show in one of the two checks below.
    c.horaSaida = QStringLiteral("15:00");
    c.observacao = QStringLiteral("MUDOU");
    vk::db::setStatementHook([](const QString&, const QString& s, const QVariantMap&) {
        if (s.contains(QLatin1String("UPDATE OBSCORPONOTA"))) throw vk::db::DbError(QStringLiteral("falha de teste"));
    });
    const vk::Gravacao falha = gravaCabecalho(contexto(), c);
    // The hook is set through a free function and does not end with this test's objects, so it is
    // removed by hand before the tables are read.
    vk::db::setStatementHook({});
    EXPECT_FALSE(falha);
    EXPECT_EQ(falha.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    EXPECT_EQ(valor(QStringLiteral("SELECT HORA_SAI FROM NOTA_FISCAL")).toString(), QStringLiteral("11:30"));
    EXPECT_EQ(valor(QStringLiteral("SELECT HIST7 FROM OBSCORPONOTA")).toString(), QStringLiteral("PRIMEIRA"));
}

} // namespace

#include <sales/invoices/frmAlteraNotaFiscalDB.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Takes one dialog through a refused load, typed input, a failed save and a second save, then
// reads the result through a fresh dialog.
TEST_F(AlteracaoNota, TheHeaderDialogRoundTripsAndKeepsItsDataWhenTheSaveFails)
{
    const auto g = guarda();
    ASSERT_TRUE(g);
    TfrmAlteraNotaFiscalDB f(contexto());
    // A refused load must leave the dialog usable, since the same object loads the right invoice
    // next.
    EXPECT_FALSE(f.carrega(g.nroVen, g.integrador + 1));
    ASSERT_TRUE(f.carrega(g.nroVen, g.integrador));
    // Shown without exec() so the test keeps control; the visibility check after the failed save
    // depends on it.
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Alterar dados nota fiscal"));
    f.cmbFrete->setCurrentIndex(f.cmbFrete->findText(QStringLiteral("9 - Sem frete")));
    // The boxes keep to their columns: a 60-character carrier, a 3-letter state.
    QTest::keyClicks(f.edtNomTra, QString(60, QLatin1Char('N')));
    EXPECT_EQ(f.edtNomTra->text().size(), 50);
    QTest::keyClicks(f.edtUfTra, QStringLiteral("RSX"));
    EXPECT_EQ(f.edtUfTra->text(), QStringLiteral("RS"));
    f.edtPlaca->setText(QStringLiteral("ABC 1234"));
    // Bad numbers are read as 0, never as text in the statement.
    for (const char* ruim : {"abc", "1'; DROP TABLE X", ""}) {
        // setText does not run a validator, so these strings test the conversion in cabecalho()
        // itself.
        f.edtPesoBruto->setText(QLatin1String(ruim));
        EXPECT_EQ(f.cabecalho().pesoBruto, vk::Decimal()) << ruim;
    }
    // Decimal comma: this is 3.25, and the reloaded box must show it with three decimals again.
    f.edtPesoBruto->setText(QStringLiteral("3,250"));
    f.memoObs->setPlainText(QStringLiteral("UM\nDOIS"));
    // This time the NOTA_FISCAL update fails; the test above broke the one on OBSCORPONOTA.
    vk::db::setStatementHook([](const QString&, const QString& s, const QVariantMap&) {
        if (s.contains(QLatin1String("UPDATE NOTA_FISCAL"))) throw vk::db::DbError(QStringLiteral("falha de teste"));
    });
    // The answer is queued before the click because the message opens inside btnSalvarClick().
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).accept();
    EXPECT_FALSE(f.btnSalvarClick());
    vk::db::setStatementHook({});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.memoObs->toPlainText(), QStringLiteral("UM\nDOIS"));
    // Nothing is typed again: the second save works from what the failed one left in the boxes.
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    TfrmAlteraNotaFiscalDB de(contexto());
    ASSERT_TRUE(de.carrega(g.nroVen, g.integrador));
    EXPECT_EQ(de.cmbFrete->currentText(), QStringLiteral("9 - Sem frete"));
    EXPECT_EQ(de.edtPlaca->text(), QStringLiteral("ABC1234"));
    EXPECT_EQ(de.edtPesoBruto->text(), QStringLiteral("3,250"));
    EXPECT_EQ(valor(QStringLiteral("SELECT HIST8 FROM OBSCORPONOTA")).toString(), QStringLiteral("DOIS"));
}

} // namespace
