// The after-sale documents of a stored counter credit sale: the promissory note of the amount
// financed, and a sale without titles told instead of an empty note.
#include "FrenteFixture.h"

#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

namespace {

// The sale is written straight into the tables of both databases, so the documents are tested on
// known rows without running a close first.
class FrentePosVenda : public vk::test::FrenteFixture {
protected:
    // Runs in the receivables connection's open transaction. Callers follow a batch of these with
    // dtmReceberCommit, which makes the rows permanent before the form reads them.
    void rec(const QString& comando, const QVariantMap& params = {})
    {
        vk::db::Query q(receber->mainDb, comando, params);
        q.ExecSQL();
    }
    // A credit sale of 300.00 (coupon 77, desk 3) with 50.00 down and five instalments of 50.00.
    void vendaAPrazo()
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI, SUB_TOT, VLR_PRO) VALUES (77, 3, :d, 12, 300, 300)"),
            {{QStringLiteral("d"), QDate(2026, 12, 14)}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, ENDERECO, CIDADE, UF) "
                           "VALUES (12, 'MARIA DA SILVA', 'A', 'F', '111.444.777-35', 'RUA DAS ACACIAS 45', 'CANOAS', 'RS')"));
        // The instalment number is p + 1 because number 1 belongs to the down payment below. The
        // open titles are thus 2 to 6, due from 14/01/2027 to 14/05/2027, and add up to 5 x 50 =
        // 250.
        for (int p = 1; p <= 5; ++p)
            rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_VEN, VLR_PAR, VLR_SALDO, TIPO_OP, NUMERO_OP, NUMERO_CX) "
                               "VALUES (12, '77 - 3', :p, :v, 50, 50, 'CF', 77, 3)"),
                {{QStringLiteral("p"), p + 1}, {QStringLiteral("v"), QDate(2026, 12, 14).addMonths(p)}});
        // The down payment goes to the received titles, not the open ones, so it stays out of the
        // 250.00 that the note has to show.
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAG, DATA_PAG, TIPO_OP, NUMERO_OP, NUMERO_CX) "
                           "VALUES (12, '77 - 3', 1, 50, :d, 'CF', 77, 3)"),
            {{QStringLiteral("d"), QDate(2026, 12, 14)}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
};

// Joins the texts of the first page in the order they were drawn. An expected text with a line
// break at both ends therefore matches whole items, and one with breaks inside also checks which
// items are neighbours. The document must have at least one page.
QString textos(const vk::report::Document& doc)
{
    QStringList l;
    for (const auto& item : doc.pages.front().items) {
        if (const auto* t = std::get_if<vk::report::TextItem>(&item)) l << t->text;
        if (const auto* t = std::get_if<vk::report::TextBoxItem>(&item)) l << t->text;
    }
    return l.join(QLatin1Char('\n'));
}

TEST_F(FrentePosVenda, ThePromissoryNoteOfThreeHundredWithFiftyDownIsTwoHundredFiftyDueOnTheFifthInstalment)
{
    vendaAPrazo();
    abre();
    // Registered before the call that shows the window, because the answer has to be waiting when
    // the window opens.
    dialogs.expect(QStringLiteral("Nota Promissoria")).click(QStringLiteral("btnFechar"));
    form->ImprimeNotaPromissoria(QStringLiteral("77"), 3, QDate(2026, 12, 14));
    const vk::report::Document* nota = form->notaPromissoriaMostrada();
    ASSERT_TRUE(nota);
    EXPECT_EQ(nota->pageSizeMm, QSizeF(210, 150));
    const QString t = textos(*nota);
    // The words take 26 characters and the filler 160, so the 186 characters fill both
    // 80-character lines of the note. The second line holds filler alone.
    const QString palavras = QStringLiteral("Duzentos e Cinquenta Reais") + QStringLiteral(" *").repeated(80);
    for (const QString& esperado :
         {QStringLiteral("\n250,00\n"), QStringLiteral("\n14\nMaio\n2027\n"), QStringLiteral("Aos 14 dias do mes de Maio do ano de Dois Mil Vinte e Sete "),
          QStringLiteral("\n") + palavras.left(80) + QStringLiteral("\n"), QStringLiteral("\n") + palavras.mid(80, 80) + QStringLiteral("\n"),
          QStringLiteral("Emitente:\nMARIA DA SILVA\nCnpj / Cpf:\n111.444.777-35\nEndereço:\nRUA DAS ACACIAS 45\nCidade:\nCANOAS  RS\n"),
          QStringLiteral("NOTA PROMISSÓRIA"), QStringLiteral("\n77\n14/12/2026")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    // The image is kept beside the test program for looking at. Its saving is not asserted, so it
    // does not decide the result.
    const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("impressoras"));
    QDir().mkpath(pasta);
    vk::report::pageImage(*nota, 0, 1.5).save(pasta + QStringLiteral("/nota_promissoria.png"));
}

TEST_F(FrentePosVenda, ASaleWithoutTitlesIsToldAndNoNoteIsShown)
{
    vendaAPrazo();
    // The coupon and the received down payment stay stored. The message must therefore follow from
    // the missing open titles, not from a missing sale.
    rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    abre();
    dialogs.expect(QStringLiteral("Venda 77 - 3 sem títulos a receber.")).click(QStringLiteral("OK"));
    form->ImprimeNotaPromissoria(QStringLiteral("77"), 3, QDate(2026, 12, 14));
    EXPECT_FALSE(form->notaPromissoriaMostrada());
    // Another desk's coupon of the same number is not this sale.
    dialogs.expect(QStringLiteral("Venda 77 - 4 sem títulos a receber.")).click(QStringLiteral("OK"));
    form->ImprimeNotaPromissoria(QStringLiteral("77"), 4, QDate(2026, 12, 14));
}

TEST_F(FrentePosVenda, TheTradeDuplicatesOfTheSaleOnePageEach)
{
    vendaAPrazo();
    // An instalment of another desk's coupon of the same number is not this sale's.
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_VEN, VLR_PAR, VLR_SALDO, TIPO_OP, NUMERO_OP, NUMERO_CX) "
                       "VALUES (12, '77 - 4', 1, :v, 99, 99, 'CF', 77, 4)"),
        {{QStringLiteral("v"), QDate(2027, 1, 14)}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    abre();
    dialogs.expect(QStringLiteral("Duplicata Mercantil")).click(QStringLiteral("btnFechar"));
    ASSERT_TRUE(form->ImprimeDuplicataMercantil(QStringLiteral("77"), 3, 12));
    const vk::report::Document* d = form->duplicatasMostradas();
    ASSERT_TRUE(d);
    // One page for each open title of desk 3. The 99.00 title of desk 4 would make a sixth page if
    // the desk were left out of the search.
    ASSERT_EQ(d->pageCount(), 5);
    QStringList t;
    // The last page is the fifth title, number 6, due 14/05/2027. The texts are kept as a list, so
    // each expected value below must equal a whole item.
    for (const auto& item : d->pages.back().items)
        if (const auto* x = std::get_if<vk::report::TextItem>(&item)) t << x->text;
    for (const QString& esperado : {QStringLiteral("50,00"), QStringLiteral("77 - 3 / 6"), QStringLiteral("14/05/2027"),
                                    QStringLiteral("12 - MARIA DA SILVA"), QStringLiteral("111.444.777-35"), QStringLiteral("CANOAS / RS"),
                                    QStringLiteral("Cinquenta Reais")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.join(QLatin1Char('\n')).toStdString();
    const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("impressoras"));
    QDir().mkpath(pasta);
    vk::report::pageImage(*d, 0, 1.5).save(pasta + QStringLiteral("/duplicata_mercantil.png"));
    // A sale without instalments is told, and no empty duplicate is shown.
    dialogs.expect(QStringLiteral("Venda 78 - 3 sem títulos a receber.")).click(QStringLiteral("OK"));
    // Coupon 78 was never stored, so it has no titles. The method answers false as well as telling
    // the user.
    EXPECT_FALSE(form->ImprimeDuplicataMercantil(QStringLiteral("78"), 3, 12));
}

} // namespace
