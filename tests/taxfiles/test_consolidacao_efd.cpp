// The consolidations of EFD files on real databases and real files: EFD-Contribuições files of
// two establishments merged (first participant kept, model 55 items folded into C180/C181/C185,
// other documents and block A carried, block M summed per code and rate, the credits of two
// non-cumulative companies merged and discounted anew) and EFD ICMS/IPI files
// merged (observation codes per file, block E and 1920/1921 netted); a missing file stops the
// run before anything is written. Every merged file passes the structural checker.
#include "ArquivoEfdFixture.h"
#include "FiscalFixture.h"

#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/writers/rules/AcumuladoresEfd.h>
#include <taxfiles/writers/rules/BlocoEFiscalEfd.h>
#include <taxfiles/writers/rules/ConsolidacaoEfd.h>

#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <map>

using namespace vk::test;

namespace {

// Writes the lines with CRLF between them and one after the last, in Latin-1, replacing what the
// file held before. The ASSERT leaves this helper only, so if the file cannot be opened the
// calling test is marked failed but runs on.
void gravaTexto(const QString& caminho, const QStringList& linhas)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// Picks the lines of one record type in file order, so comparing the result with a list also
// checks the order. The bar after the name makes the match exact: "M10" does not pick up M100.
QStringList doRegistro(const QStringList& linhas, const char* reg)
{
    QStringList r;
    for (const QString& l : linhas)
        if (l.startsWith(QLatin1Char('|') + QLatin1String(reg) + QLatin1Char('|'))) r << l;
    return r;
}

// A goods item of EFD-Contribuições (C170) at 1,65 % PIS and 7,6 % COFINS, situation 01.
QString c170(int n, const char* item, const char* valor, const char* pis, const char* cofins, const char* cfop = "5102")
{
    // The value goes into the line three times: as the item's value and as the base of both taxes.
    // The texts are put in by one arg call, which does not scan inserted text again for place
    // markers, so %2 to %6 take the arguments in the order given.
    return QStringLiteral("|C170|%1|%2||1|UN|%3|0|0|000|%6||0|0|0|0|0|0|0|||0|0|0|01|%3|1,65|||%4|01|%3|7,6|||%5||")
        .arg(n)
        .arg(QLatin1String(item), QLatin1String(valor), QLatin1String(pis), QLatin1String(cofins), QLatin1String(cfop));
}

QString c100(const char* modelo, int numero, const char* valor)
{
    // Participant P1 and the dates of 10 January 2025 are fixed; model, number and value vary. A
    // source file using this line therefore needs a 0150 for P1 if the participant is to resolve.
    return QStringLiteral("|C100|1|0|P1|%1|00|1|%2||10012025|10012025|%3|0|0|0|%3|9|0|0|0|0|0|0|0|0|0|0|0|0|")
        .arg(QLatin1String(modelo))
        .arg(numero)
        .arg(QLatin1String(valor));
}

// Tests the EFD-Contribuições merge. SetUp takes a valid company head from a file the writer
// produces, grava puts that head before a test's own lines in a numbered source file, and
// consolida merges the listed files and returns the result's lines.
class ConsolidacaoPc : public ArquivoEfdFixture {
protected:
    void SetUp() override
    {
        ArquivoEfdFixture::SetUp();
        respostas = {QStringLiteral("UNIDADE")};
        const QStringList base = escreve();
        for (const QString& l : base) {
            // The four characters after the leading bar are the record name: "|0140|..." gives
            // 0140. Lines of other records are dropped, so a test's own 0150 or 0200 does not meet
            // one from the base file.
            const QString r = l.mid(1, 4);
            if (QStringList{"0000", "0001", "0100", "0110", "0111", "0140"}.contains(r)) cabecalho << l;
        }
        // The writer has just produced the base file, so it is closed, opened and filled again
        // before the test uses it for the merge.
        escritor->Close_File();
        escritor->Open_File();
        preenche(*escritor);
    }
    QString fonte(int n) const { return folder() + QStringLiteral("/fonte%1.txt").arg(n); }
    // A source file: the company's block 0 head, then the lines given, then the closing lines.
    void grava(int n, const QStringList& corpo)
    {
        // The 9999 count is 1 however many lines the body has, so the totals of a source file are
        // not to be relied on; the merged file's counts have to come from what was written to it.
        gravaTexto(fonte(n), cabecalho + corpo + QStringList{QStringLiteral("|9999|1|")});
    }
    QStringList consolida(const QString& lista)
    {
        // The path and the raw bytes stay in the fixture, where a test can look at them after the
        // call. The date passed here ends up in the file name: 5 February 2025 gives 05022025.
        caminho = vk::efd::GeraFile_PC_PVA_Consolida(*escritor, pasta(), lista, QDate(2025, 2, 5));
        dados = le(caminho);
        return linhasDe(dados);
    }
    QStringList cabecalho;
    QString caminho;
};

TEST_F(ConsolidacaoPc, MergesTwoEstablishmentsIntoOneFileThatPassesTheChecker)
{
    // Both source files use the code P1 for a participant, with different names and addresses. The
    // merged file has to keep this one, since it is read first.
    const QString part1 = QStringLiteral("|0150|P1|PRIMEIRO LTDA|01058|11444777000161|||3550308||RUA A|1||CENTRO|");
    const QString m210a = QStringLiteral("|M210|01|1000|636,36|0|0|636,36|1,65|||10,5|0|0|0|0|10,5|");
    // The NF-e (model 55) has ITEM1 twice, 100 and 200, and the model 01 note has it once, 50. The
    // two models take different paths in the merge: the first is folded into totals, the second is
    // carried as it stands.
    grava(1, {part1, QStringLiteral("|0190|UN|UNIDADE|"), QStringLiteral("|0200|ITEM1|ARROZ 5KG|||UN|00|10063021||||18|"),
              QStringLiteral("|0990|9|"), QStringLiteral("|A001|0|"), QStringLiteral("|A010|11222333000181|"),
              QStringLiteral("|A100|1|0|P1|00|1||10||15012025|15012025|100|0|0|100|1,65|100|7,6|0|0|5|"),
              QStringLiteral("|A170|1|ITEM1||100|0|||01|100|1,65|1,65|01|100|7,6|7,6|||"), QStringLiteral("|A990|4|"),
              QStringLiteral("|C001|0|"), QStringLiteral("|C010|11222333000181|2|"), c100("55", 1, "300"),
              c170(1, "ITEM1", "100", "1,65", "7,6"), c170(2, "ITEM1", "200", "3,3", "15,2"), c100("01", 2, "50"),
              c170(1, "ITEM1", "50", "0,83", "3,8"), QStringLiteral("|C990|7|"), QStringLiteral("|M001|0|"),
              QStringLiteral("|M200|10,5|0|0|10,5|0|0|10,5|0|0|0|0|10,5|"), QStringLiteral("|M205|08|810902|10,5|"), m210a,
              QStringLiteral("|M990|5|")});
    // The same item and participant codes come back with other descriptions, and the NF-e adds 300
    // of ITEM1. The M205 has another revenue code than the first file's, while the M210 has the
    // same code and rate, so one stays apart and the other is added.
    grava(2, {QStringLiteral("|0150|P1|SEGUNDO LTDA|01058|11444777000161|||3550308||RUA B|2||CENTRO|"),
              QStringLiteral("|0200|ITEM1|ARROZ OUTRO|||UN|00|10063021||||18|"), QStringLiteral("|A001|0|"),
              QStringLiteral("|A010|11222333000262|"),
              QStringLiteral("|A100|1|0|P1|00|1||11||16012025|16012025|200|0|0|200|3,3|200|15,2|0|0|10|"),
              QStringLiteral("|A170|1|ITEM1||200|0|||01|200|1,65|3,3|01|200|7,6|15,2|||"), QStringLiteral("|C001|0|"),
              QStringLiteral("|C010|11222333000262|2|"), c100("55", 7, "300"), c170(1, "ITEM1", "300", "4,95", "22,8"),
              QStringLiteral("|M200|4|0|0|4|0|0|4|0|0|0|0|4|"), QStringLiteral("|M205|08|691201|4|"),
              QStringLiteral("|M210|01|400|242,42|0|0|242,42|1,65|||4|0|0|0|0|4|")});
    // The list ends in a line feed, as text typed in a box often does. The empty entry after it
    // must not be taken for a file, or the run would stop with a missing file.
    const QStringList l = consolida(fonte(1) + QLatin1Char('\n') + fonte(2) + QLatin1Char('\n'));
    EXPECT_TRUE(caminho.endsWith(QLatin1String("/Efd_PC_Pva_Consolidado_05022025.txt"))) << caminho.toStdString();
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(doRegistro(l, "0000").size(), 1);
    EXPECT_EQ(doRegistro(l, "0150"), QStringList{part1});
    // Both files describe ITEM1, so the second 0200 has to be dropped: a code declared twice would
    // make the items ambiguous.
    EXPECT_EQ(doRegistro(l, "0200").size(), 1);
    // Block A: the first A010, every document once, in reading order.
    EXPECT_EQ(doRegistro(l, "A010"), QStringList{QStringLiteral("|A010|11222333000181|")});
    // Both documents have series 1 and participant P1 and differ in number, 10 and 11, so neither
    // may be taken for a repeat of the other.
    EXPECT_EQ(doRegistro(l, "A100").size(), 2);
    EXPECT_TRUE(l.contains(QStringLiteral("|9900|A100|2|")));
    EXPECT_TRUE(l.contains(QStringLiteral("|9900|A170|2|")));
    // The model 01 note unchanged; the NF-e items folded per item, situation, CFOP and rate.
    EXPECT_EQ(doRegistro(l, "C100"), QStringList{c100("01", 2, "50")});
    // The items of the NF-e notes must not remain as C170 lines, because their amounts are already
    // in C181 and C185 and would count twice.
    EXPECT_EQ(doRegistro(l, "C170"), QStringList{c170(1, "ITEM1", "50", "0,83", "3,8")});
    // The three NF-e items give 100 + 200 + 300 = 600. The dates are those of the whole period,
    // not the 10 January of the notes, since the line stands for a month of sales.
    EXPECT_EQ(doRegistro(l, "C180"), QStringList{QStringLiteral("|C180|55|01012025|31012025|ITEM1|10063021||600|")});
    // The tax is the sum of the items' own amounts: 1,65 + 3,3 + 4,95 = 9,9. The model 01 item of
    // 50 is left out, as it has its own C170.
    EXPECT_EQ(doRegistro(l, "C181"), QStringList{QStringLiteral("|C181|01|5102|600||600|1,65|||9,9||")});
    // Same folding for COFINS: 7,6 + 15,2 + 22,8 = 45,6.
    EXPECT_EQ(doRegistro(l, "C185"), QStringList{QStringLiteral("|C185|01|5102|600||600|7,6|||45,6||")});
    // Block M: totals summed, one M205 per revenue code, one M210 per code and rate.
    EXPECT_EQ(doRegistro(l, "M200"), QStringList{QStringLiteral("|M200|14,5|0|0|14,5|0|0|14,5|0|0|0|0|14,5|")});
    // Different revenue codes stay on separate lines, in the order the files were read.
    EXPECT_EQ(doRegistro(l, "M205"),
              (QStringList{QStringLiteral("|M205|08|810902|10,5|"), QStringLiteral("|M205|08|691201|4|")}));
    // Amounts are added column by column: 1000 + 400 = 1400 of revenue, 636,36 + 242,42 = 878,78
    // of base and 10,5 + 4 = 14,5 of contribution. The rate is part of the key and is not added.
    EXPECT_EQ(doRegistro(l, "M210"), QStringList{QStringLiteral("|M210|01|1400|878,78|0|0|878,78|1,65|0||14,5|0|0|0|0|14,5|")});
    // Neither source has an M600, yet the merged file gets one filled with zeros.
    EXPECT_EQ(doRegistro(l, "M600"), QStringList{QStringLiteral("|M600|0|0|0|0|0|0|0|0|0|0|0|0|")});
    // Nothing stays behind in the staging table.
    vk::db::Query q(nfe->dtbNFE, QStringLiteral("select count(*) from EFDCONSOLIDA"), {}, &nfe->ibtNFE);
    q.Open();
    // The merge keeps lines in EFDCONSOLIDA while it works. Rows left there could find their way
    // into the next merge, so the table has to be empty at the end.
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_F(ConsolidacaoPc, RatesAndNegativeAmountsKeepTheirOwnLines)
{
    // The two files share revenue code 810902 but have M210 lines with different codes and rates,
    // 01 at 1,65 and 02 at 3. The M205 lines must add up to 13 while the M210 lines stay apart.
    grava(1, {QStringLiteral("|M200|10|0|0|10|0|0|10|0|0|0|0|10|"), QStringLiteral("|M205|08|810902|10|"),
              QStringLiteral("|M210|01|1000|606,06|0|0|606,06|1,65|0||10|0|0|0|0|10|")});
    grava(2, {QStringLiteral("|M200|3|0|0|3|0|0|3|0|0|0|0|3|"), QStringLiteral("|M205|08|810902|3|"),
              QStringLiteral("|M210|02|100|100|0|0|100|3|0||3|0|0|0|0|3|")});
    const QStringList l = consolida(fonte(1) + QLatin1Char('\n') + fonte(2));
    EXPECT_EQ(problemas().toStdString(), "");
    EXPECT_EQ(doRegistro(l, "M205"), QStringList{QStringLiteral("|M205|08|810902|13|")});
    EXPECT_EQ(doRegistro(l, "M210"), (QStringList{QStringLiteral("|M210|01|1000|606,06|0|0|606,06|1,65|0||10|0|0|0|0|10|"),
                                                   QStringLiteral("|M210|02|100|100|0|0|100|3|0||3|0|0|0|0|3|")}));
    // A negative amount read back keeps its sign in the sum.
    escritor->Close_File();
    // The writer is closed and opened again between the two merges of this test, and the second
    // source is overwritten with a negative M200.
    escritor->Open_File();
    grava(2, {QStringLiteral("|M200|-3|0|0|-3|0|0|-3|0|0|0|0|-3|")});
    const QStringList n = consolida(fonte(1) + QLatin1Char('\n') + fonte(2));
    // 10 and -3 give 7. Losing the sign when the text is read back would give 13, the same total
    // as the first merge.
    EXPECT_EQ(doRegistro(n, "M200"), QStringList{QStringLiteral("|M200|7|0|0|7|0|0|7|0|0|0|0|7|")});
}

TEST_F(ConsolidacaoPc, CreditsOfTwoCompaniesAreMergedAndDiscountedFromTheMergedContribution)
{
    // Two readers for two notations: this one takes the point decimals of the test's inputs, the
    // next one the comma decimals of file lines, where an empty field counts as zero.
    const auto d = [](const char* t) { return vk::Decimal::parse(QLatin1String(t)); };
    const auto valor = [](const QString& t) {
        return t.isEmpty() ? vk::Decimal(0) : vk::Decimal::parse(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
    };
    struct Base {
        const char *cst, *natureza, *valor;
    };
    // Each company's file written by the single file's writers from its sales (situation 01)
    // and its credit bases at the basic rates, then copied as a source file.
    // The mixed regime (incidence 3) adds 250,00 of cumulative coupon revenue.
    const auto gera = [&](int n, const char* venda, std::initializer_list<Base> bases, const char* incidencia = "1") {
        // Order matters here: the writer is started afresh, then the incidence is set, then sales
        // and credits are posted, and escreve turns them into a file. The lines are returned too,
        // so that the merged file can later be compared with its sources.
        escritor->Close_File();
        abre();
        escritor->parametros.cod_inc_trib = QLatin1String(incidencia);
        itemNota("01", "1.65", "7.6", venda);
        // The coupon revenue is taxed at the cumulative rates, 0,65 % and 3 %, and exists in the
        // mixed regime only. It is what makes the credit bases of such a file split in two.
        if (QLatin1String(incidencia) == QLatin1String("3")) itemConsolidado("7", 1, "250", "0.65", "3");
        for (const Base& b : bases) {
            // A credit base serves both taxes, so it is posted twice, as P at 1,65 % and as C at
            // 7,6 %. Posting one alone would leave M100 and M500 with different bases.
            vk::efd::Ajusta_M105_M505(escritor->registros, QLatin1String(b.cst), QLatin1String(b.natureza), QStringLiteral("P"), d(b.valor),
                                      QLatin1String(incidencia), d("1.65"));
            vk::efd::Ajusta_M105_M505(escritor->registros, QLatin1String(b.cst), QLatin1String(b.natureza), QStringLiteral("C"), d(b.valor),
                                      QLatin1String(incidencia), d("7.6"));
        }
        const QStringList l = escreve();
        EXPECT_EQ(problemas().toStdString(), "") << n;
        // QFile::copy does not overwrite. The second case writes the same source names again, and
        // without this removal the copy would fail and the merge would read the first case's file.
        QFile::remove(fonte(n));
        EXPECT_TRUE(QFile::copy(arquivo(), fonte(n)));
        return l;
    };
    // Expected lines per case, in the order of the members. Case one: sales of 2500 give 41,25 of
    // PIS, credits are 20,13 + 1,65 = 21,78, and 19,47 is left to pay. Case two: sales of 600 give
    // 9,90, less than the credits, so nothing is due and 10,23 of the first credit remains.
    const struct {
        const char *venda1, *venda2;
        QStringList m100, m105, m200, m205, m500, m600, controle;
    } casos[] = {
        // The merged contribution (41,25) takes every credit, though the first company's own
        // file had a balance left. Type 101's credit is that of the merged base (1220,02 x 1,65 %
        // = 20,13), a cent below the files' 16,67 + 3,47.
        {"500", "2000",
         {"|M100|101|0|1220,02|1,65|||20,13|0|0|0|20,13|0|20,13|0|", "|M100|201|0|100|1,65|||1,65|0|0|0|1,65|0|1,65|0|"},
         {"|M105|01|50|1200|||1200||||", "|M105|13|50|20,02|||20,02||||", "|M105|02|51|100|||100||||"},
         {"|M200|41,25|21,78|0|19,47|0|0|19,47|0|0|0|0|19,47|"},
         {"|M205|08|691201|19,47|"},
         {"|M500|101|0|1220,02|7,6|||92,72|0|0|0|92,72|0|92,72|0|", "|M500|201|0|100|7,6|||7,6|0|0|0|7,6|0|7,6|0|"},
         {"|M600|190|100,32|0|89,68|0|0|89,68|0|0|0|0|89,68|"},
         // Nothing of the period is left to follow, though the first file followed its balance.
         {}},
        // The merged contribution (9,90) takes part of the first credit; the second keeps all.
        {"500", "100",
         {"|M100|101|0|1220,02|1,65|||20,13|0|0|0|20,13|1|9,9|10,23|", "|M100|201|0|100|1,65|||1,65|0|0|0|1,65|1|0|1,65|"},
         {"|M105|01|50|1200|||1200||||", "|M105|13|50|20,02|||20,02||||", "|M105|02|51|100|||100||||"},
         {"|M200|9,9|9,9|0|0|0|0|0|0|0|0|0|0|"},
         {},
         {"|M500|101|0|1220,02|7,6|||92,72|0|0|0|92,72|1|45,6|47,12|", "|M500|201|0|100|7,6|||7,6|0|0|0|7,6|1|0|7,6|"},
         {"|M600|45,6|45,6|0|0|0|0|0|0|0|0|0|0|"},
         // The period's credits followed as the merged M100/M500 discount them, not as the
         // files did (the first file discounted 8,25 of its 20,02, the second all of its 3,3).
         {"|1100|PER|01||101|20,13|0|20,13|0|0|0|20,13|9,9|0|0|0|0|10,23|", "|1100|PER|01||201|1,65|0|1,65|0|0|0|1,65|0|0|0|0|0|1,65|",
          "|1500|PER|01||101|92,72|0|92,72|0|0|0|92,72|45,6|0|0|0|0|47,12|", "|1500|PER|01||201|7,6|0|7,6|0|0|0|7,6|0|0|0|0|0|7,6|"}},
    };
    for (const auto& c : casos) {
        // On its own this company owes 500 x 1,65 % = 8,25 against a credit of 1010,01 x 1,65 % =
        // 16,67, so it always ends with a balance, whatever the second company sells.
        const QStringList f1 = gera(1, c.venda1, {{"50", "01", "1000"}, {"50", "13", "10.01"}});
        // Situation 51 gives a second credit type, 201, next to the 101 of situation 50. The merge
        // has to keep the two apart and discount them in that order.
        const QStringList f2 = gera(2, c.venda2, {{"50", "01", "200"}, {"50", "13", "10.01"}, {"51", "02", "100"}});
        // gera leaves the writer with the second company's sales and credits, so it is restarted
        // before the merge, as gera itself does before a file.
        escritor->Close_File();
        abre();
        const QStringList l = consolida(fonte(1) + QLatin1Char('\n') + fonte(2));
        EXPECT_EQ(problemas().toStdString(), "") << c.venda2;
        EXPECT_EQ(doRegistro(l, "M100"), c.m100) << c.venda2;
        EXPECT_EQ(doRegistro(l, "M105"), c.m105) << c.venda2;
        EXPECT_EQ(doRegistro(l, "M200"), c.m200) << c.venda2;
        EXPECT_EQ(doRegistro(l, "M205"), c.m205) << c.venda2;
        EXPECT_EQ(doRegistro(l, "M500"), c.m500) << c.venda2;
        EXPECT_EQ(doRegistro(l, "M600"), c.m600) << c.venda2;
        // The first company's own file leaves a balance of the period in both cases.
        EXPECT_FALSE(doRegistro(f1, "1100").isEmpty());
        // Field 6 of the 0000 is the first day as ddMMyyyy; dropping two characters leaves month
        // and year, 01012025 becoming 012025. It is replaced by PER below, so the expected lines
        // do not depend on the period the fixture uses.
        const QString periodo = doRegistro(l, "0000").value(0).section(QLatin1Char('|'), 6, 6).mid(2);
        QStringList controle = doRegistro(l, "1100") + doRegistro(l, "1500");
        controle.replaceInStrings(QLatin1Char('|') + periodo + QLatin1Char('|'), QStringLiteral("|PER|"));
        EXPECT_EQ(controle, c.controle) << c.venda2;
        // The opening line of block 1 says 0 when the block has content. It must do so exactly
        // when credits are left to follow, and not in the first case, where every credit was used
        // up.
        EXPECT_EQ(l.contains(QStringLiteral("|1001|0|")), !c.controle.isEmpty()) << c.venda2;
        // A detail follows its credit; block 9 counts what was written.
        EXPECT_EQ(l.indexOf(c.m105[2]), l.indexOf(c.m100[1]) + 1);
        for (const char* r : {"M100", "M105", "M500", "M505", "M200", "M205", "M600", "M605"}) {
            const int n = int(doRegistro(l, r).size());
            // With lines present, the counter must match them; with none, there must be no counter
            // of zero either. M205 in the second case tests the latter.
            EXPECT_EQ(l.contains(QStringLiteral("|9900|%1|%2|").arg(QLatin1String(r)).arg(n)), n > 0) << r;
        }

        // Against the two source files read back, per tax: each credit's base is the sum of the
        // files' bases of its type and rate, each detail's base the sum of the files' details of
        // its nature and situation; the contribution is the sum of the files' M210/M610, and the
        // credits discounted are all of them or the whole contribution, whichever is less.
        for (const char* t : {"M1", "M5"}) {
            const QString m100 = QLatin1String(t) + QStringLiteral("00"), m105 = QLatin1String(t) + QStringLiteral("05");
            // M1 stands for the PIS records and M5 for the COFINS ones. The credit records share
            // the prefix, but the contribution records are M200/M210 and M600/M610, so they are
            // chosen by the second character.
            const QString m200 = QLatin1String(t[1] == '1' ? "M200" : "M600"), m210 = QLatin1String(t[1] == '1' ? "M210" : "M610");
            std::map<QString, vk::Decimal> bases, detalhes;
            vk::Decimal contribuicao;
            for (const QStringList* f : {&f1, &f2}) {
                // Remembers the credit type of the last M100 or M500 read, because the detail
                // lines below it do not repeat it. It starts empty for each file.
                QString tipo;
                for (const QString& linha : *f) {
                    const QStringList x = linha.split(QLatin1Char('|'));
                    // The key is type and rate, so equal credits of the two files fall together.
                    // With 101 at 1,65 the sum is 1010,01 + 210,01 = 1220,02. Assigning the type
                    // inside the key keeps it ready for the details that follow.
                    if (x.value(1) == m100) bases[(tipo = x[2]) + QLatin1Char('|') + x[5]] += valor(x[4]);
                    if (x.value(1) == m105) detalhes[tipo + QLatin1Char('|') + x[2] + QLatin1Char('|') + x[3]] += valor(x[7]);
                    // The contribution is the last field. As the line ends in a bar, the split
                    // leaves an empty element at the end, and the value is the one before it.
                    if (x.value(1) == m210) contribuicao += valor(x.value(x.size() - 2));
                }
            }
            vk::Decimal creditos, descontados;
            QString tipo;
            size_t nBases = 0, nDetalhes = 0;
            for (const QString& linha : l) {
                const QStringList x = linha.split(QLatin1Char('|'));
                if (x.value(1) == m100) {
                    ++nBases;
                    // A credit that neither source has would find a fresh zero in the map and fail
                    // here, unless its own base were zero.
                    EXPECT_EQ(valor(x[4]), bases[(tipo = x[2]) + QLatin1Char('|') + x[5]]) << linha.toStdString();
                    // Field 12 is the credit available and field 14 the part discounted in the
                    // period. Both are added up for the comparison with the M200 or M600 line.
                    creditos += valor(x[12]);
                    descontados += valor(x[14]);
                }
                if (x.value(1) == m105) {
                    ++nDetalhes;
                    EXPECT_EQ(valor(x[7]), detalhes[tipo + QLatin1Char('|') + x[2] + QLatin1Char('|') + x[3]]) << linha.toStdString();
                }
                // This check relies on file order: the credit lines come before the total line, so
                // both sums are complete when it is reached.
                if (x.value(1) == m200) {
                    EXPECT_EQ(valor(x[2]), contribuicao) << linha.toStdString();
                    // In the second case the credits are 21,78 and the contribution 9,90, so 9,90
                    // is discounted: credits never take the contribution below zero.
                    EXPECT_EQ(valor(x[3]), std::min(creditos, contribuicao)) << linha.toStdString();
                    EXPECT_EQ(valor(x[3]), descontados) << linha.toStdString();
                }
            }
            // Catches what the line by line checks cannot: a credit of the sources missing from
            // the merged file makes the count too small, and one written twice makes it too large.
            EXPECT_EQ(nBases, bases.size()) << t;
            EXPECT_EQ(nDetalhes, detalhes.size()) << t;
        }
    }

    // A company of the mixed regime splits its credit base into the cumulative revenue's part
    // (no credit) and the non-cumulative one; the other company's unsplit base is all
    // non-cumulative in the merged detail.
    gera(1, "1000", {{"50", "01", "500"}}, "3");
    // Of the first company's revenue of 1250, 250 is cumulative, so a fifth of its base of 500,
    // which is 100, gives no credit and 400 does. With this company's 200 the creditable base is
    // 600 out of 700.
    gera(2, "2000", {{"50", "01", "200"}});
    escritor->Close_File();
    abre();
    const QStringList l = consolida(fonte(1) + QLatin1Char('\n') + fonte(2));
    EXPECT_EQ(problemas().toStdString(), "");
    // The credit is taken on the 600, not on the 700: 600 x 1,65 % = 9,90.
    EXPECT_EQ(doRegistro(l, "M100"), QStringList{"|M100|101|0|600|1,65|||9,9|0|0|0|9,9|0|9,9|0|"});
    EXPECT_EQ(doRegistro(l, "M105"), QStringList{"|M105|01|50|700|100|600|600||||"});
    // The non-cumulative sales of 3000 give 49,50, less 9,90 of credit, leaving 39,60. The
    // coupons' 250 at 0,65 % come to 1,625, written as 1,62, and cannot be reduced by the credit.
    // Together 41,22 is due.
    EXPECT_EQ(doRegistro(l, "M200"), QStringList{"|M200|49,5|9,9|0|39,6|0|0|39,6|1,62|0|0|1,62|41,22|"});
    EXPECT_EQ(doRegistro(l, "M505"), QStringList{"|M505|01|50|700|100|600|600||||"});
    // COFINS works the same way: 228 - 45,60 = 182,40, plus 250 x 3 % = 7,50, makes 189,90.
    EXPECT_EQ(doRegistro(l, "M600"), QStringList{"|M600|228|45,6|0|182,4|0|0|182,4|7,5|0|0|7,5|189,9|"});
}

TEST_F(ConsolidacaoPc, AMissingFileStopsBeforeAnythingIsWritten)
{
    // The first file exists and the second does not, so the whole list has to be checked before
    // output starts; failing on reaching the second file would be too late.
    grava(1, {});
    const QString falta = folder() + QStringLiteral("/nao_existe.txt");
    try {
        vk::efd::GeraFile_PC_PVA_Consolida(*escritor, pasta(), fonte(1) + QLatin1Char('\n') + falta, QDate(2025, 2, 5));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message is the fixed text followed by the path, which tells the user which of the
        // listed files to look for.
        EXPECT_EQ(QString::fromStdString(e.what()), QLatin1String(vk::efd::kMsgArquivoInexistente) + falta);
    }
    EXPECT_FALSE(QFile::exists(pasta() + QStringLiteral("/Efd_PC_Pva_Consolidado_05022025.txt")));
}


// Tests the EFD ICMS/IPI merge on the fiscal fixture. Head lines come from a generated file, and
// grava builds complete one-establishment files in which participant, assessments and the 1921
// adjustment vary.
class ConsolidacaoFiscal : public FiscalFixture {
protected:
    void SetUp() override
    {
        FiscalFixture::SetUp();
        for (const QString& l : linhasDe(geraArquivo({}))) {
            const QString r = l.mid(1, 4);
            if (QStringList{"0000", "0001", "0005", "0100", "0190"}.contains(r)) cabecalho << l;
            // The 1010 is kept apart from the head because it belongs to block 1; grava places it
            // right after the 1001.
            if (r == QLatin1String("1010")) indicadores = l;
        }
        escritor->Close_File();
        escritor->Open_File();
    }
    QString fonte(int n) const { return folder() + QStringLiteral("/fiscal%1.txt").arg(n); }
    // A source file of one establishment: its head, a participant, an NF-e of 150 at 18 % with an
    // observation, block E with its debits and credits, block 1 with the ST sub-assessment.
    void grava(int n, const QString& participante, const QString& e110, const QString& e210, const QString& ajuste1921)
    {
        // The access key has 44 digits, with the file's number padded to nine inside it, so the
        // notes of two source files count as different documents.
        const QString c100 = QStringLiteral("|C100|1|0|P1|55|00|1|%1|%2|10012024|10012024|150|0|0|0|150|9|0|0|0|150|27|0|0|0|0|0|0|0|")
                                 .arg(n)
                                 .arg(QStringLiteral("4324011122233300018155001") + QString::number(n).rightJustified(9, QLatin1Char('0'))
                                      + QStringLiteral("1000000019"));
        // Both files use observation code 1001 for different texts. The E116 always says 1,
        // whatever the E110 owes, so a correct amount in the merged file has to come from the
        // merged assessment; its due date and codes are what the merge can take over.
        gravaTexto(fonte(n), cabecalho + QStringList{
            QStringLiteral("|0150|P1|%1|01058|11444777000161|||4314902||RUA A|1||CENTRO|").arg(participante),
            QStringLiteral("|0460|1001|OBSERVACAO DO ARQUIVO %1|").arg(n), QStringLiteral("|0990|9|"), QStringLiteral("|C001|0|"), c100,
            QStringLiteral("|C190|000|5102|18,00|150|150,00|27,00|0,00|0,00|0,00|0,00|1001|"), QStringLiteral("|C195|1001|IPI|"),
            QStringLiteral("|C990|5|"), QStringLiteral("|E001|0|"), QStringLiteral("|E100|01012024|31012024|"), e110,
            QStringLiteral("|E116|000|1|10022024|0211||||||012024|"), QStringLiteral("|E200|RS|01012024|31012024|"), e210,
            QStringLiteral("|E990|8|"), QStringLiteral("|1001|0|"), indicadores, QStringLiteral("|1900|3|ICMS ST PRESUMIDO|"),
            QStringLiteral("|1910|01012024|31012024|"), QStringLiteral("|1920|0|10|0|0|5|0|0|0|0|0|0|0|"), ajuste1921,
            QStringLiteral("|1990|7|"), QStringLiteral("|9999|30|")});
    }
    QStringList cabecalho;
    QString indicadores;
};

TEST_F(ConsolidacaoFiscal, MergesEstablishmentsWithObservationsPerFileAndNettedAssessments)
{
    grava(1, QStringLiteral("PRIMEIRO LTDA"), QStringLiteral("|E110|1000|0|0|0|400|0|0|0|0|600|0|600|0|0|"),
          QStringLiteral("|E210|1|0|0|0|80|0|0|0|0|0|0|0|80|0|"), QStringLiteral("|1921|RS011921||100|"));
    grava(2, QStringLiteral("SEGUNDO LTDA"), QStringLiteral("|E110|500|0|0|0|0|0|0|0|0|500|0|500|0|0|"),
          QStringLiteral("|E210|1|0|0|0|0|0|0|50|0|50|0|50|0|0|"), QStringLiteral("|1921|RS041921||30|"));
    // The first file has an ICMS credit of 400 and an ST credit of 80, the second only debits, 500
    // of ICMS and 50 of ST. Merging therefore has to net one establishment against the other.
    const QString caminho = vk::efd::GeraFile_FISCAL_PVA_Consolida(*escritor, folder(), fonte(1) + QLatin1Char('\n') + fonte(2),
                                                                   QDate(2024, 2, 5));
    EXPECT_TRUE(caminho.endsWith(QLatin1String("/Efd_Fiscal_Pva_Consolidado_05022024.txt"))) << caminho.toStdString();
    const QByteArray d = le(caminho);
    EXPECT_EQ(problemas(d), "");
    EXPECT_EQ(registros(d, QStringLiteral("0150")).size(), 1);
    EXPECT_TRUE(registros(d, QStringLiteral("0150")).value(0).contains(QLatin1String("PRIMEIRO LTDA")));
    // The file's position in the list, in two digits, goes before the code: 1001 becomes 011001
    // and 021001. Without it the two texts would fall under one code.
    EXPECT_EQ(registros(d, QStringLiteral("0460")), (QStringList{QStringLiteral("|0460|011001|OBSERVACAO DO ARQUIVO 1|"),
                                                                 QStringLiteral("|0460|021001|OBSERVACAO DO ARQUIVO 2|")}));
    // References must change together with the 0460 codes, or the notes would point at
    // observations that do not exist.
    EXPECT_EQ(registros(d, QStringLiteral("C195")),
              (QStringList{QStringLiteral("|C195|011001|IPI|"), QStringLiteral("|C195|021001|IPI|")}));
    EXPECT_EQ(registros(d, QStringLiteral("C100")).size(), 2);
    // Debits 1000 + 500 = 1500, less 400 of credits, leave 1100 to pay.
    EXPECT_EQ(registros(d, QStringLiteral("E110")), QStringList{QStringLiteral("|E110|1500|0|0|0|400|0|0|0|0|1100|0|1100|0|0|")});
    // Due when the files say it is.
    EXPECT_EQ(registros(d, QStringLiteral("E116")), QStringList{QStringLiteral("|E116|000|1100|10022024|0211|||||012024|")});
    // The credit of 80 and the debit of 50 are netted before writing: 30 remains as a credit and
    // is carried forward.
    EXPECT_EQ(registros(d, QStringLiteral("E210")), QStringList{QStringLiteral("|E210|1|0|0|0|30|0|0|0|0|0|0|0|30|0|")});
    EXPECT_EQ(registros(d, QStringLiteral("E220")), QStringList{QStringLiteral("|E220|RS121921||30|")});
    // With ST ending in credit there is nothing to pay, so no payment obligation may appear.
    EXPECT_TRUE(registros(d, QStringLiteral("E250")).isEmpty());
    EXPECT_EQ(registros(d, QStringLiteral("1900")).size(), 1);
    // The plain columns are added, 10 + 10 and 5 + 5. The adjustment column is worked out from the
    // 1921 lines: 100 under RS011921 less 30 under RS041921 gives 70, and one 1921 line remains.
    EXPECT_EQ(registros(d, QStringLiteral("1920")), QStringList{QStringLiteral("|1920|0|20|70|0|10|0|0|0|0|0|0|0|")});
    EXPECT_EQ(registros(d, QStringLiteral("1921")), QStringList{QStringLiteral("|1921|RS011921||70|")});
}

TEST_F(ConsolidacaoFiscal, StDebitsLeftOverAreDueOnTheTwentiethOfTheNextMonth)
{
    // December: the due date falls in January of the next year.
    cabecalho.replaceInStrings(QStringLiteral("01012024"), QStringLiteral("01122024"));
    // The head is changed before grava uses it, so the 0000 of the source file already carries
    // December as its period.
    cabecalho.replaceInStrings(QStringLiteral("31012024"), QStringLiteral("31122024"));
    grava(1, QStringLiteral("PRIMEIRO LTDA"), QStringLiteral("|E110|100|0|0|0|0|0|0|0|0|100|0|100|0|0|"),
          QStringLiteral("|E210|1|0|0|0|0|0|0|50|0|50|0|50|0|0|"), QStringLiteral("|1921|RS011921||10|"));
    // grava writes its E200 with January dates, so the finished file is read back, the ST period
    // changed to December and the file written again.
    QString texto = QString::fromLatin1(le(fonte(1)));
    texto.replace(QStringLiteral("|E200|RS|01012024|31012024|"), QStringLiteral("|E200|RS|01122024|31122024|"));
    // The text ends in CRLF, and the split would give an empty last entry; skipping it avoids a
    // blank line, since gravaTexto adds its own ending.
    gravaTexto(fonte(1), texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    const QByteArray d = le(vk::efd::GeraFile_FISCAL_PVA_Consolida(*escritor, folder(), fonte(1), QDate(2025, 1, 5)));
    EXPECT_EQ(registros(d, QStringLiteral("E210")), QStringList{QStringLiteral("|E210|1|0|0|0|0|0|0|50|0|50|0|50|0|0|")});
    // A debit left over is adjusted under RS101921, where the credit left over in the test above
    // went under RS121921.
    EXPECT_EQ(registros(d, QStringLiteral("E220")), QStringList{QStringLiteral("|E220|RS101921||50|")});
    // The source has no E250, so this one is built by the merge: 20 January 2025 as the due date,
    // with the year moved on, while the reference month remains December, 122024.
    EXPECT_EQ(registros(d, QStringLiteral("E250")), QStringList{QStringLiteral("|E250|002|50|20012025|1224|||||122024|")});
}

TEST_F(ConsolidacaoFiscal, StIsAssessedStateByStateInTheMergedFile)
{
    // One file owes 50,00 of ST to SP (its exits there), the other carries a credit of 80,00 in
    // RS: the merged file keeps both states apart, with SP's obligation through GNRE.
    grava(1, QStringLiteral("PRIMEIRO LTDA"), QStringLiteral("|E110|100|0|0|0|100|0|0|0|0|0|0|0|0|0|"),
          QStringLiteral("|E210|1|0|0|0|80|0|0|0|0|0|0|0|80|0|"), QStringLiteral("|1921|RS011921||10|"));
    // The E210 argument holds two lines joined by CRLF, so the E250 lands right below its E210 in
    // the file, as that order is what ties it to the state.
    grava(2, QStringLiteral("SEGUNDO LTDA"), QStringLiteral("|E110|100|0|0|0|100|0|0|0|0|0|0|0|0|0|"),
          QStringLiteral("|E210|1|0|0|0|0|0|50|0|0|50|0|50|0|0|\r\n|E250|999|50|20022024|100099|||||012024|"), QStringLiteral("|1921|RS011921||10|"));
    QString texto = QString::fromLatin1(le(fonte(2)));
    texto.replace(QStringLiteral("|E200|RS|01012024|31012024|"), QStringLiteral("|E200|SP|01012024|31012024|"));
    // One more line in the block, the E250, so its closing count goes up by one.
    texto.replace(QStringLiteral("|E990|8|"), QStringLiteral("|E990|9|"));
    gravaTexto(fonte(2), texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    const QByteArray d = le(vk::efd::GeraFile_FISCAL_PVA_Consolida(*escritor, folder(), fonte(1) + QLatin1Char('\n') + fonte(2), QDate(2024, 2, 5)));
    EXPECT_EQ(problemas(d), "");
    EXPECT_EQ(registros(d, QStringLiteral("E200")),
              (QStringList{QStringLiteral("|E200|RS|01012024|31012024|"), QStringLiteral("|E200|SP|01012024|31012024|")}));
    // Netting across states would have turned 80 and 50 into a credit of 30 and hidden what is
    // owed to SP. Both lines come out as their files had them.
    EXPECT_EQ(registros(d, QStringLiteral("E210")), (QStringList{QStringLiteral("|E210|1|0|0|0|80|0|0|0|0|0|0|0|80|0|"),
                                                                 QStringLiteral("|E210|1|0|0|0|0|0|50|0|0|50|0|50|0|0|")}));
    // The obligation comes through with the code, due date and revenue code of its file, and RS,
    // being in credit, gets none.
    EXPECT_EQ(registros(d, QStringLiteral("E250")), QStringList{QStringLiteral("|E250|999|50|20022024|100099|||||012024|")});
}

TEST_F(ConsolidacaoFiscal, AMonthWithNothingDueHasNoObligationToPay)
{
    // Debits of 100 against credits of 300 leave 200 to carry forward in the E110, and the ST
    // assessment is all zeros.
    grava(1, QStringLiteral("PRIMEIRO LTDA"), QStringLiteral("|E110|100|0|0|0|300|0|0|0|0|0|0|0|200|0|"),
          QStringLiteral("|E210|1|0|0|0|0|0|0|0|0|0|0|0|0|0|"), QStringLiteral("|1921|RS011921||10|"));
    const QByteArray d = le(vk::efd::GeraFile_FISCAL_PVA_Consolida(*escritor, folder(), fonte(1), QDate(2024, 2, 5)));
    EXPECT_EQ(registros(d, QStringLiteral("E110")), QStringList{QStringLiteral("|E110|100|0|0|0|300|0|0|0|0|0|0|0|200|0|")});
    // The source file does have an E116, of 1, from grava. It has to be dropped, because the
    // merged assessment owes nothing.
    EXPECT_TRUE(registros(d, QStringLiteral("E116")).isEmpty());
    EXPECT_EQ(problemas(d), "");
}

TEST_F(ConsolidacaoFiscal, AMissingFileStopsBeforeAnythingIsWritten)
{
    const QString falta = folder() + QStringLiteral("/sumiu.txt");
    // Here the list holds nothing but the missing file, and any std::runtime_error will do; the
    // text of the message is checked in the EFD-Contribuições test.
    EXPECT_THROW(vk::efd::GeraFile_FISCAL_PVA_Consolida(*escritor, folder(), falta, QDate(2024, 2, 5)), std::runtime_error);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/Efd_Fiscal_Pva_Consolidado_05022024.txt")));
}


TEST_F(ConsolidacaoFiscal, TheConsolidationTabMergesTheListedFilesAndShowsTheResult)
{
    grava(1, QStringLiteral("PRIMEIRO LTDA"), QStringLiteral("|E110|1000|0|0|0|400|0|0|0|0|600|0|600|0|0|"),
          QStringLiteral("|E210|1|0|0|0|80|0|0|0|0|0|0|0|80|0|"), QStringLiteral("|1921|RS011921||100|"));
    grava(2, QStringLiteral("SEGUNDO LTDA"), QStringLiteral("|E110|500|0|0|0|0|0|0|0|0|500|0|500|0|0|"),
          QStringLiteral("|E210|1|0|0|0|0|0|0|50|0|50|0|50|0|0|"), QStringLiteral("|1921|RS041921||30|"));
    escritor->Close_File(); // the run is the window's
    TFrmEFDGerarPisCofins j(contexto(), *sped);
    j.resize(1366, 768);
    j.show();
    // The tab has to be in front before the button is tested: a widget on a hidden page is not
    // visible even when the window is shown.
    j.Page1->setCurrentIndex(1);
    EXPECT_TRUE(j.btnConsolida->isVisible());
    EXPECT_TRUE(j.btnConsolida->isEnabled());
    EXPECT_TRUE(j.rdConsolidaPC->isChecked()); // the first choice
    // Without this choice the window would run the EFD-Contribuições merge on ICMS/IPI files.
    j.RdConsolidaFiscal->setChecked(true);
    j.files->setPlainText(fonte(1) + QLatin1Char('\n') + fonte(2));
    // Calls the window's method directly instead of clicking the button; the result is in the text
    // box when it returns.
    j.consolida();
    const QString texto = j.memores2->toPlainText();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Arquivo consolidado com sucesso... \n"))) << texto.toStdString();
    // The second line of the text box is the path of the merged file, which the checks below open.
    const QString caminho = texto.section(QLatin1Char('\n'), 1, 1);
    // The window uses the current date, so the expected name is worked out at run time, unlike the
    // fixed dates of the other tests.
    EXPECT_TRUE(caminho.endsWith(QStringLiteral("Efd_Fiscal_Pva_Consolidado_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                                 + QStringLiteral(".txt")));
    EXPECT_EQ(problemas(le(caminho)), "");
    EXPECT_TRUE(j.btnConsolida->isEnabled());
    QCoreApplication::processEvents();
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    EXPECT_TRUE(j.grab().save(pasta + QStringLiteral("/FrmEFDGerarPisCofins_consolidacao.png")));
    // The merged file is deleted by the path the window reported; the picture of the window stays
    // in its folder.
    QFile::remove(caminho);
}


TEST_F(ConsolidacaoFiscal, KeptLinesComeBackInTheOrderTheyWereStored)
{
    // Numbers that say nothing of the order (0 for every row, or falling) do not reorder a key.
    escritor->guardaLinha(QStringLiteral("0460"), QStringLiteral("|0460|001003|TERCEIRA GUARDADA PRIMEIRO|"), 9);
    // Sorting by the number would put these two before the line stored first with 9. The stored
    // order has to win.
    escritor->guardaLinha(QStringLiteral("0460"), QStringLiteral("|0460|001001|SEGUNDA|"), 0);
    escritor->guardaLinha(QStringLiteral("0460"), QStringLiteral("|0460|001002|TERCEIRA|"), 0);
    // A stored row can hold several file lines, each ended by a caret: this H010 carries its H020
    // with it. On writing they become separate lines, and the last caret must not produce a blank
    // one.
    escritor->guardaLinha(QStringLiteral("H010"), QStringLiteral("|H010|A|UN|1|10|10||||10|^|H020|000|10|1|"));
    escritor->guardaLinha(QStringLiteral("H010"), QStringLiteral("|H010|B|UN|1|5|5||||5|^"));
    const QString caminho = folder() + QStringLiteral("/guardadas.txt");
    escritor->CriaArquivo(caminho);
    // Keys are written in the order of these calls, so the 0460 lines come before the H010 ones.
    vk::efd::GravaChaveConsolidade(*escritor, QStringLiteral("0460"));
    vk::efd::GravaChaveConsolidade(*escritor, QStringLiteral("H010"));
    // The file has to be closed before it is read back, or the last lines might still be in a
    // buffer.
    escritor->FechaArquivo();
    EXPECT_EQ(linhasDe(le(caminho)),
              (QStringList{QStringLiteral("|0460|001003|TERCEIRA GUARDADA PRIMEIRO|"), QStringLiteral("|0460|001001|SEGUNDA|"),
                           QStringLiteral("|0460|001002|TERCEIRA|"), QStringLiteral("|H010|A|UN|1|10|10||||10|"),
                           QStringLiteral("|H020|000|10|1|"), QStringLiteral("|H010|B|UN|1|5|5||||5|")}));
}

TEST_F(ConsolidacaoFiscal, KeptLinesKeepEveryCharacterOfTheirCodePageAndRefuseOthers)
{
    // Accents, the euro sign and the quotes Windows-1252 has beyond Latin-1, stored as the table's
    // text and read back both ways: plainly by the engine and as the writers read it.
    const QString linha = QString::fromUtf8("|0460|000001|AÇÚCAR ÑANDU € “AVÓ” — 1ª LINHA ç|");
    // The euro sign, the curly quotes and the long dash lie in the range 80 to 9F of Windows-1252,
    // where Latin-1 has control codes. Storing the line as Latin-1 would lose them.
    escritor->guardaLinha(QStringLiteral("0460X"), linha);
    EXPECT_EQ(guardadas(QStringLiteral("0460X")), QStringList{linha});
    // Reads the column through the expression the writers use, which must name its result LINE for
    // the lookup below to work.
    vk::db::Query q(nfe->dtbNFE, QStringLiteral("select ") + vk::efd::kLinhaLida + QStringLiteral(" from EFDCONSOLIDA where CHAVE = '0460X'"), {},
                    &nfe->ibtNFE);
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("LINE")).AsString(), linha);
    // A character outside the code page is refused with a message, and nothing is kept.
    EXPECT_THROW(escritor->guardaLinha(QStringLiteral("0460Y"), QString::fromUtf8("|0460|000002|SETA → |")), vk::db::DbError);
    // The arrow has no place in Windows-1252. Refusing the whole line is better than keeping it
    // with a substitute character, which would reach the file unnoticed.
    EXPECT_TRUE(guardadas(QStringLiteral("0460Y")).isEmpty());
}

} // namespace
