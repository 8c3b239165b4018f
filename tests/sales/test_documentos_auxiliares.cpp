// The auxiliary text documents of a stored invoice, as the printer gets them: the copy over
// three pages with masked totals until the last, its instalment lines moving the items down, the
// freight text only for the known codes; the delivery authorisation's 19 items a page; the
// promissory note with its amount in words, or "Nota não tem parcelamento!".
#include "NotaFixture.h"

#include <core/frmRdp.h>
#include <sales/invoices/DocumentosAuxiliares.h>

#include <QRegularExpression>

namespace {

using vk::Decimal;
using namespace vk::literals;
using namespace vk::notas;

// Stores an invoice, gives it titles in the receivables database when a test asks for them, and
// cuts the printer text into pages and lines. A test prints through rdp first and then calls
// paginas(), which reads that output.
class DocumentosAuxiliares : public vk::test::NotaFixture {
protected:
    // A stored invoice with `itens` items (two stored by the form, the rest added).
    NotaDocumento nota(int itens)
    {
        const NotaGravada g = grava(notaDoTeste());
        EXPECT_TRUE(g) << g.motivo().toStdString();
        // The form stores items 1 and 2, so the loop starts at 3: nota(45) adds 43 rows and
        // nota(2) adds none.
        for (int i = 3; i <= itens; ++i)
            sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, NRO_ITEM, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, P_ICMS) "
                               "VALUES (:v, :i, :c, :c, 1, 1, 2, 2, 17)"),
                {{QStringLiteral("v"), g.nroVen}, {QStringLiteral("i"), g.integrador}, {QStringLiteral("c"), i}});
        // The total is set outright and does not follow from the items, which lets the tests look
        // for 1.234,50 whatever the item count.
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 321, VLR_TOTAL = 1234.5 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        // MATCHING updates the row with these three keys or inserts one if there is none. NRO_NOTA
        // receives the sale number here, not the 321 given to NOTA_FISCAL.
        sql(QStringLiteral("UPDATE OR INSERT INTO OBSCORPONOTA (NRO_VEN, NRO_NOTA, COD_CLI, NOM_TRA, FRE_CTA, OBS_GERAL) VALUES (:v, :v, 7, "
                           "'TRANSPORTES SUL', '1', 'ENTREGAR NA FAZENDA') MATCHING (NRO_VEN, NRO_NOTA, COD_CLI)"),
            {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return {g.nroVen, g.integrador, 7};
    }
    // Titles of 10.50 fall due monthly from 1 January 2027, so the seventh is due on 1 July.
    // TIPO_OP and NUMERO_OP tie them to the sale.
    void titulos(const NotaDocumento& n, int quantos)
    {
        receber->dtmConectBanco(true);
        for (int p = 1; p <= quantos; ++p)
            rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, TIPO_OP, NUMERO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR, NRO_TIT) "
                               "VALUES (7, 'NF', :v, 0, :p, :d, 10.5, '321')"),
                {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("p"), p}, {QStringLiteral("d"), QDate(2027, 1, 1).addMonths(p - 1)}});
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // The pages printed: each a list of lines (line 1 first), trailing blanks removed.
    QList<QStringList> paginas()
    {
        QList<QStringList> r;
        // A form feed ends a page. Latin-1 turns one byte into one character, so the column
        // positions the tests count stay true.
        for (const QByteArray& f : rdp.textoImpressora(false).split('\f')) {
            QStringList l;
            for (const QByteArray& x : f.split('\n')) l << QString::fromLatin1(x).remove(QRegularExpression(QStringLiteral("[\\s\\r]+$")));
            // Drops the empty remainder after a final form feed, which would otherwise count as a
            // page. A blank page in the middle would be dropped too and shift the numbers after
            // it.
            if (l.join(QString()).trimmed().isEmpty()) continue;
            r << l;
        }
        return r;
    }
    // Page and line count from 1, as on paper. A page or line that does not exist gives an empty
    // string, so an isEmpty() check alone cannot tell a blank line from a missing one.
    static QString em(const QList<QStringList>& p, int pagina, int linha) { return p.value(pagina - 1).value(linha - 1); }
    TfrmRdp rdp;
    EmpresaDocumento empresa{QStringLiteral("MERCADO BOA VISTA"), QStringLiteral("RUA DAS FLORES 120"), QStringLiteral("PORTO ALEGRE/RS"),
                             QStringLiteral("90010-000"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("0960001234"), QStringLiteral("CENTRO")};
};

TEST_F(DocumentosAuxiliares, ACopyOf45ItemsOnThreePages)
{
    const NotaDocumento n = nota(45);
    rdp.arquivoImpressao = folder() + QStringLiteral("/copia.pdf");
    ASSERT_TRUE(PrintNotaCopia(rdp, contexto(), empresa, n, false));
    const QList<QStringList> p = paginas();
    ASSERT_EQ(p.size(), 3);
    // No titles: the column titles on line 11, the first item on 13; 20, 20 and 5 items.
    EXPECT_TRUE(em(p, 1, 11).startsWith(QStringLiteral("Codigo"))) << em(p, 1, 11).toStdString();
    EXPECT_TRUE(em(p, 1, 13).startsWith(QStringLiteral("1 - "))) << em(p, 1, 13).toStdString();
    for (int pg : {1, 2}) {
        EXPECT_FALSE(em(p, pg, 32).isEmpty()) << pg;
        EXPECT_TRUE(em(p, pg, 37).contains(QStringLiteral("****.**"))) << pg;
    }
    EXPECT_FALSE(em(p, 3, 17).isEmpty());
    EXPECT_TRUE(em(p, 3, 18).isEmpty());
    EXPECT_FALSE(em(p, 3, 37).contains(QStringLiteral("****.**")));
    EXPECT_TRUE(em(p, 3, 40).endsWith(QStringLiteral("1.234,50"))) << em(p, 3, 40).toStdString(); // the total, 17,50 style
    EXPECT_TRUE(em(p, 3, 43).contains(QStringLiteral("TRANSPORTES SUL")));
    // Offset 59 is column 60, and "1 - Emitente" is exactly 12 characters. The code 1 is the
    // FRE_CTA stored by nota().
    EXPECT_EQ(em(p, 3, 43).mid(59, 12), QStringLiteral("1 - Emitente"));
    EXPECT_EQ(em(p, 3, 48).mid(4), QStringLiteral("ENTREGAR NA FAZENDA"));
    EXPECT_TRUE(em(p, 1, 3).contains(QStringLiteral("Romaneio/Nota: %1 / 321").arg(n.nroVen)));
}

TEST_F(DocumentosAuxiliares, SevenTitlesOnThreeLinesMoveTheItemsDown)
{
    const NotaDocumento n = nota(2);
    titulos(n, 7);
    // Replaces the code 1 from nota(), which does have a text, with one that has none.
    sql(QStringLiteral("UPDATE OBSCORPONOTA SET FRE_CTA = '4'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    rdp.arquivoImpressao = folder() + QStringLiteral("/copia.pdf");
    ASSERT_TRUE(PrintNotaCopia(rdp, contexto(), empresa, n, false));
    const QList<QStringList> p = paginas();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(em(p, 1, 11).startsWith(QStringLiteral("Faturas")));
    EXPECT_EQ(em(p, 1, 11).count(QStringLiteral(" - ")), 3);
    EXPECT_EQ(em(p, 1, 13).count(QStringLiteral(" - ")), 1);
    EXPECT_TRUE(em(p, 1, 11).contains(QStringLiteral(" 1 - 01/01/2027   10,50"))) << em(p, 1, 11).toStdString();
    EXPECT_TRUE(em(p, 1, 15).startsWith(QStringLiteral("Codigo")));
    EXPECT_TRUE(em(p, 1, 17).startsWith(QStringLiteral("1 - ")));
    EXPECT_EQ(em(p, 1, 47).mid(59).trimmed(), QString()); // freight "4": no text
}

TEST_F(DocumentosAuxiliares, TheDeliveryAuthorisationTakes19ItemsAPage)
{
    // The two counts sit on either side of the page limit. Both prints use the same rdp, and the
    // expected 2 pages in the second round hold only if the first print is no longer in the text.
    for (const auto& [itens, paginasEsperadas] : {std::pair{19, 1}, std::pair{20, 2}}) {
        const NotaDocumento n = nota(itens);
        rdp.arquivoImpressao = folder() + QStringLiteral("/auto.pdf");
        ASSERT_TRUE(PrintNotaAuto(rdp, contexto(), n, false));
        const QList<QStringList> p = paginas();
        EXPECT_EQ(p.size(), paginasEsperadas) << itens;
        EXPECT_TRUE(em(p, 1, 1).endsWith(QStringLiteral("Autorizacao: %1").arg(n.nroVen)));
        EXPECT_TRUE(em(p, 1, 3).endsWith(QStringLiteral("Nota Fiscal: 321")));
        EXPECT_FALSE(em(p, 1, 25).isEmpty()) << itens;
        // The signature line is looked for on the last page, which is page 1 for 19 items and page
        // 2 for 20.
        EXPECT_TRUE(em(p, p.size(), 31).endsWith(QStringLiteral("Encarregado pela entrega")));
    }
}

TEST_F(DocumentosAuxiliares, ThePromissoryNoteInWords)
{
    const NotaDocumento n = nota(2);
    rdp.arquivoImpressao = folder() + QStringLiteral("/prom.pdf");
    // The result is the reason for refusal, and an empty string means printed. The same call
    // succeeds below once the sale has titles.
    EXPECT_EQ(PrintNotaProm(rdp, contexto(), empresa, n, 1234.50_dec, false), QString::fromUtf8("Nota não tem parcelamento!"));
    titulos(n, 2);
    EXPECT_EQ(PrintNotaProm(rdp, contexto(), empresa, n, 1234.50_dec, false), QString());
    const QList<QStringList> p = paginas();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(em(p, 1, 13).endsWith(QStringLiteral("R$ 1.234,50")));
    EXPECT_TRUE(em(p, 1, 19).startsWith(QStringLiteral("    garantia de Um Mil Duzentos e Trinta e Quatro Reais, e Cinquenta"))) << em(p, 1, 19).toStdString();
    // Four blanks of margin, the 12 characters of "garantia de " and 60 of the amount in words
    // make 76. paginas() strips trailing blanks, so the last of these must be a visible character.
    EXPECT_EQ(em(p, 1, 19).size(), 4 + 12 + 60);
    EXPECT_TRUE(em(p, 1, 20).endsWith(QStringLiteral(" * *"))) << em(p, 1, 20).toStdString();
    // Of the two titles, due 1 January and 1 February, the note takes the first one's date.
    EXPECT_TRUE(em(p, 1, 11).contains(QStringLiteral("VENCIMENTO 1 de Janeiro de 2027.")));
    EXPECT_TRUE(em(p, 1, 15).contains(QStringLiteral("Numero: 321")));
}

} // namespace
