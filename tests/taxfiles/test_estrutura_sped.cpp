// The structural checker of EFD files on files typed from the Guias Práticos: a file as the
// Guia shows it passes; each kind of break fails naming its line.
#include <tests/support/EstruturaSped.h>

#include <gtest/gtest.h>

using namespace vk::test::sped;

namespace {

// EFD-Contribuições, layout 006: block 0 with the accountant, the regime, one establishment with
// one participant, unit and item; every other block empty; block 9.
const char* const kContribuicoes =
    "|0000|006|0|||01012025|31012025|LOJA EXEMPLO LTDA|11222333000181|SP|3523909||00|2|\r\n"
    "|0001|0|\r\n"
    "|0100|MARIA CONTADORA|12345678909|1SP123456||13300000|RUA DAS FLORES|100||CENTRO|1140042000||maria@exemplo.com.br|3523909|\r\n"
    "|0110|2|1|1||\r\n"
    "|0140|1|LOJA EXEMPLO LTDA|11222333000181|SP|123456789012|3523909|||\r\n"
    "|0150|F1|FORNECEDOR UM SA|1058|44555666000199||987654321|3550308||AV PAULISTA|1000||BELA VISTA|\r\n"
    "|0190|UN|UNIDADE|\r\n"
    "|0200|1|ARROZ TIPO 1 5KG|7891234567895||UN|00|10063021||||18,00|\r\n"
    "|0990|9|\r\n"
    "|A001|1|\r\n"
    "|A990|2|\r\n"
    "|C001|1|\r\n"
    "|C990|2|\r\n"
    "|D001|1|\r\n"
    "|D990|2|\r\n"
    "|F001|1|\r\n"
    "|F990|2|\r\n"
    "|I001|1|\r\n"
    "|I990|2|\r\n"
    "|M001|1|\r\n"
    "|M990|2|\r\n"
    "|P001|1|\r\n"
    "|P990|2|\r\n"
    "|1001|1|\r\n"
    "|1990|2|\r\n"
    "|9001|0|\r\n"
    "|9900|0000|1|\r\n"
    "|9900|0001|1|\r\n"
    "|9900|0100|1|\r\n"
    "|9900|0110|1|\r\n"
    "|9900|0140|1|\r\n"
    "|9900|0150|1|\r\n"
    "|9900|0190|1|\r\n"
    "|9900|0200|1|\r\n"
    "|9900|0990|1|\r\n"
    "|9900|A001|1|\r\n"
    "|9900|A990|1|\r\n"
    "|9900|C001|1|\r\n"
    "|9900|C990|1|\r\n"
    "|9900|D001|1|\r\n"
    "|9900|D990|1|\r\n"
    "|9900|F001|1|\r\n"
    "|9900|F990|1|\r\n"
    "|9900|I001|1|\r\n"
    "|9900|I990|1|\r\n"
    "|9900|M001|1|\r\n"
    "|9900|M990|1|\r\n"
    "|9900|P001|1|\r\n"
    "|9900|P990|1|\r\n"
    "|9900|1001|1|\r\n"
    "|9900|1990|1|\r\n"
    "|9900|9001|1|\r\n"
    "|9900|9900|29|\r\n"
    "|9900|9990|1|\r\n"
    "|9900|9999|1|\r\n"
    "|9990|32|\r\n"
    "|9999|57|\r\n"
;

// EFD ICMS/IPI, layout 019: block 0 with 0005, the accountant, one participant, unit and item.
const char* const kIcmsIpi =
    "|0000|019|0|01012025|31012025|LOJA EXEMPLO LTDA|11222333000181||SP|123456789012|3523909|||A|1|\r\n"
    "|0001|0|\r\n"
    "|0005|LOJA EXEMPLO|13300000|RUA DO COMERCIO|50||CENTRO|1140041000||loja@exemplo.com.br|\r\n"
    "|0100|MARIA CONTADORA|12345678909|1SP123456||13300000|RUA DAS FLORES|100||CENTRO|1140042000||maria@exemplo.com.br|3523909|\r\n"
    "|0150|F1|FORNECEDOR UM SA|1058|44555666000199||987654321|3550308||AV PAULISTA|1000||BELA VISTA|\r\n"
    "|0190|UN|UNIDADE|\r\n"
    "|0200|1|ARROZ TIPO 1 5KG|7891234567895||UN|00|10063021||||18,00||\r\n"
    "|0990|8|\r\n"
    "|B001|1|\r\n"
    "|B990|2|\r\n"
    "|C001|1|\r\n"
    "|C990|2|\r\n"
    "|D001|1|\r\n"
    "|D990|2|\r\n"
    "|E001|1|\r\n"
    "|E990|2|\r\n"
    "|G001|1|\r\n"
    "|G990|2|\r\n"
    "|H001|1|\r\n"
    "|H990|2|\r\n"
    "|K001|1|\r\n"
    "|K990|2|\r\n"
    "|1001|1|\r\n"
    "|1990|2|\r\n"
    "|9001|0|\r\n"
    "|9900|0000|1|\r\n"
    "|9900|0001|1|\r\n"
    "|9900|0005|1|\r\n"
    "|9900|0100|1|\r\n"
    "|9900|0150|1|\r\n"
    "|9900|0190|1|\r\n"
    "|9900|0200|1|\r\n"
    "|9900|0990|1|\r\n"
    "|9900|B001|1|\r\n"
    "|9900|B990|1|\r\n"
    "|9900|C001|1|\r\n"
    "|9900|C990|1|\r\n"
    "|9900|D001|1|\r\n"
    "|9900|D990|1|\r\n"
    "|9900|E001|1|\r\n"
    "|9900|E990|1|\r\n"
    "|9900|G001|1|\r\n"
    "|9900|G990|1|\r\n"
    "|9900|H001|1|\r\n"
    "|9900|H990|1|\r\n"
    "|9900|K001|1|\r\n"
    "|9900|K990|1|\r\n"
    "|9900|1001|1|\r\n"
    "|9900|1990|1|\r\n"
    "|9900|9001|1|\r\n"
    "|9900|9900|28|\r\n"
    "|9900|9990|1|\r\n"
    "|9900|9999|1|\r\n"
    "|9990|31|\r\n"
    "|9999|55|\r\n"
;

QByteArray troca(const char* arquivo, const QByteArray& de, const QByteArray& para)
{
    // The first occurrence only: block 9 names the registers again.
    QByteArray a(arquivo);
    const qsizetype i = a.indexOf(de);
    EXPECT_GE(i, 0) << de.constData();
    return i < 0 ? a : a.replace(i, de.size(), para);
}

bool nomeiaLinha(const QStringList& erros, int linha)
{
    for (const QString& e : erros)
        if (e.startsWith(QStringLiteral("linha %1:").arg(linha))) return true;
    return false;
}

TEST(EstruturaSped, FilesTypedFromTheGuiasPass)
{
    EXPECT_EQ(verificaEfd(kContribuicoes, TipoEfd::Contribuicoes).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(verificaEfd(kIcmsIpi, TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(versoesConhecidas(TipoEfd::Contribuicoes).contains(QStringLiteral("006")));
    EXPECT_TRUE(versoesConhecidas(TipoEfd::IcmsIpi).contains(QStringLiteral("019")));
    // The same file declared in an older layout of the table (a stored version is kept).
    EXPECT_EQ(verificaEfd(QByteArray(kIcmsIpi).replace("|0000|019|", "|0000|013|"), TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString(), "");
}

TEST(EstruturaSped, EachBreakFailsNamingItsLine)
{
    struct Caso {
        const char* nome;
        QByteArray arquivo;
        TipoEfd tipo;
        int linha;
    };
    const TipoEfd pc = TipoEfd::Contribuicoes, fiscal = TipoEfd::IcmsIpi;
    const Caso casos[] = {
        {"a field missing", troca(kContribuicoes, "|maria@exemplo.com.br|3523909|", "|maria@exemplo.com.br|"), pc, 3},
        {"a thousands mark", troca(kContribuicoes, "|10063021||||18,00|", "|10063021||||1.234,56|"), pc, 8},
        {"a decimal point", troca(kIcmsIpi, "|10063021||||18,00||", "|10063021||||18.00||"), fiscal, 7},
        {"too many decimals", troca(kIcmsIpi, "|10063021||||18,00||", "|10063021||||18,005||"), fiscal, 7},
        {"a wrong 9900", troca(kContribuicoes, "|9900|0190|1|", "|9900|0190|2|"), pc, 33},
        {"a child before its parent", troca(kContribuicoes, "|0140|1|LOJA EXEMPLO LTDA|11222333000181|SP|123456789012|3523909|||\r\n|0150|",
                                            "|0150|"), pc, 5},
        {"C001 1 with lines", troca(kContribuicoes, "|C001|1|\r\n", "|C001|1|\r\n|C010|11222333000181|2|\r\n"), pc, 12},
        {"an empty block saying it has data", troca(kIcmsIpi, "|D001|1|", "|D001|0|"), fiscal, 13},
        {"a wrong 0990", troca(kIcmsIpi, "|0990|8|", "|0990|7|"), fiscal, 8},
        {"a wrong 9990", troca(kIcmsIpi, "|9990|31|", "|9990|30|"), fiscal, 54},
        {"a wrong 9999", troca(kIcmsIpi, "|9999|55|", "|9999|56|"), fiscal, 55},
        {"an impossible date", troca(kIcmsIpi, "|01012025|31012025|", "|01012025|31022025|"), fiscal, 1},
        {"a year-first date", troca(kContribuicoes, "|01012025|31012025|", "|20250101|31012025|"), pc, 1},
        {"a layout without a table", troca(kContribuicoes, "|0000|006|", "|0000|001|"), pc, 1},
        {"a line ended by LF only", troca(kIcmsIpi, "|0190|UN|UNIDADE|\r\n", "|0190|UN|UNIDADE|\n"), fiscal, 6},
        {"a Windows-1252 dash", troca(kIcmsIpi, "ARROZ TIPO 1 5KG", "ARROZ \x96 5KG"), fiscal, 7},
        {"a line without its closing bar", troca(kIcmsIpi, "|0190|UN|UNIDADE|", "|0190|UN|UNIDADE"), fiscal, 6},
        {"blocks out of order", troca(kIcmsIpi, "|C001|1|\r\n|C990|2|\r\n|D001|1|\r\n|D990|2|\r\n",
                                      "|D001|1|\r\n|D990|2|\r\n|C001|1|\r\n|C990|2|\r\n"), fiscal, 13},
        {"a register the layout has not", troca(kIcmsIpi, "|0190|UN|UNIDADE|", "|0191|UN|UNIDADE|"), fiscal, 6},
        {"a text longer than its size", troca(kIcmsIpi, "|0190|UN|", "|0190|UNIDADE|"), fiscal, 6},
        {"a register newer than the declared layout", troca(kIcmsIpi, "|0000|019|0|01012025|31012025|LOJA EXEMPLO LTDA|11222333000181||SP|123456789012|3523909|||A|1|\r\n|0001|0|\r\n",
                                                            "|0000|013|0|01012019|31012019|LOJA EXEMPLO LTDA|11222333000181||SP|123456789012|3523909|||A|1|\r\n|0001|0|\r\n|0002|01|\r\n"), fiscal, 3},
        {"a signed number", troca(kContribuicoes, "|10063021||||18,00|", "|10063021||||-18,00|"), pc, 8},
        {"a text past 255 characters", troca(kContribuicoes, "|0190|UN|UNIDADE|", QByteArray("|0190|UN|") + QByteArray(256, 'U') + "|"), pc, 7},
        {"a single register repeated", troca(kContribuicoes, "|0110|2|1|1||\r\n", "|0110|2|1|1||\r\n|0110|2|1|1||\r\n"), pc, 5},
    };
    for (const Caso& c : casos) {
        const QStringList erros = verificaEfd(c.arquivo, c.tipo);
        EXPECT_TRUE(nomeiaLinha(erros, c.linha)) << c.nome << ": " << qPrintable(erros.join(QStringLiteral("; ")));
    }
}

// The coupon consolidation of block C (C490 with its C491 and C495) and a register whose fields
// changed with the layout (C500 gained CHV_DOCe in 006).
TEST(EstruturaSped, CouponConsolidationAndLayoutDependentForms)
{
    const QByteArray c = troca(kContribuicoes, "|C001|1|\r\n|C990|2|\r\n",
                               "|C001|0|\r\n|C010|11222333000181||\r\n|C490|01012025|31012025|2D|\r\n"
                               "|C491|A1|01|5102|50|50|1,65|||0,83||\r\n|C495|A1|01|5102|50|50|7,6|||3,8||\r\n"
                               "|C500|44555666000199|06|00|1||1|20122024|15012025|200,1|36,02||3,3|15,21||\r\n|C990|7|\r\n");
    const auto linhasComErro = [](const QByteArray& a, const char* versao) {
        QList<int> l;
        for (const QString& e : verificaEfd(QByteArray(a).replace("|0000|006|", QByteArray("|0000|") + versao + "|"), TipoEfd::Contribuicoes))
            if (e.startsWith(QLatin1String("linha "))) l << e.section(QLatin1Char(' '), 1, 1).chopped(1).toInt();
        // Block C's lines only: block 9 was not recounted for them.
        l.removeIf([](int n) { return n > 18; });
        return l;
    };
    EXPECT_EQ(linhasComErro(c, "006"), QList<int>{});
    const struct {
        const char* nome;
        QByteArray arquivo;
        const char* versao;
        QList<int> linhas;
    } casos[] = {
        {"C491 value off by more than a cent", troca(c.constData(), "|1,65|||0,83|", "|1,65|||0,85|"), "006", {15}},
        {"C490 without C495", troca(troca(c.constData(), "|C495|A1|01|5102|50|50|7,6|||3,8||\r\n", "").constData(), "|C990|7|", "|C990|6|"), "006", {14}},
        {"C490 past the period", troca(c.constData(), "|C490|01012025|31012025|", "|C490|01012025|01022025|"), "006", {14}},
        {"C500 without CHV_DOCe in 006", troca(c.constData(), "|3,3|15,21||\r\n", "|3,3|15,21|\r\n"), "006", {17}},
        {"C500 without CHV_DOCe in 005", troca(c.constData(), "|3,3|15,21||\r\n", "|3,3|15,21|\r\n"), "005", {}},
        {"C500 with CHV_DOCe in 005", c, "005", {17}},
    };
    for (const auto& k : casos) EXPECT_EQ(linhasComErro(k.arquivo, k.versao), k.linhas) << k.nome;
}

} // namespace
