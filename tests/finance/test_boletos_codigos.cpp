// The nosso número, the 44-digit bar code and the typeable line of each bank, checked digit by
// digit against codes this test writes itself from FEBRABAN's bank-slip layout (bank, currency
// 9, general modulo-11 digit, due-date factor, cents, the bank's 25-digit free field) and each
// bank's free-field and nosso-número rules, with check-digit routines of its own; each line is
// read back into its bar code. Then the refusals: settings of the wrong length, non-digits,
// slip keys too long for the bank's number and values the bar code cannot hold.
#include "finance/slips/rules/CodigosBoleto.h"

#include <gtest/gtest.h>

#include <QDate>
#include <string>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// ---- Check digits written apart from the program's ----

int dig(char c) { return c - '0'; }

// Modulo 10 (FEBRABAN line fields): weights 2, 1 from the right; a product's digits are summed.
int m10(const std::string& s)
{
    const int n = int(s.size());
    int total = 0;
    for (int i = 0; i < n; ++i) {
        const int p = dig(s[size_t(i)]) * (((n - 1 - i) % 2 == 0) ? 2 : 1);
        total += p / 10 + p % 10;
    }
    return (10 - total % 10) % 10;
}

// Sum with weights 2..maxPeso cycling from the right.
int soma11(const std::string& s, int maxPeso)
{
    const int n = int(s.size()), ciclo = maxPeso - 1;
    int total = 0;
    for (int i = 0; i < n; ++i) total += dig(s[size_t(i)]) * (2 + (n - 1 - i) % ciclo);
    return total;
}

// The general digit of the bar code: 11 - r, kept only from 2 to 9, else 1.
int geral(const std::string& s43)
{
    const int dv = 11 - soma11(s43, 9) % 11;
    return (dv >= 2 && dv <= 9) ? dv : 1;
}

std::string zeros(long long v, int n)
{
    std::string t = std::to_string(v);
    while (int(t.size()) < n) t.insert(t.begin(), '0');
    return t.substr(t.size() - size_t(n));
}

// The bar code and the line of a head and a free field, as FEBRABAN lays them out.
struct Codigos {
    std::string barras, linha;
};
Codigos febraban(const std::string& banco3, const std::string& fator, const std::string& cents, const std::string& livre)
{
    EXPECT_EQ(livre.size(), 25u) << livre;
    const std::string semDv = banco3 + "9" + fator + cents + livre;
    Codigos c;
    c.barras = banco3 + "9" + std::to_string(geral(semDv)) + fator + cents + livre;
    const std::string c1 = banco3 + "9" + livre.substr(0, 5);
    const std::string c2 = livre.substr(5, 10), c3 = livre.substr(15, 10);
    const std::string f1 = c1 + std::to_string(m10(c1)), f2 = c2 + std::to_string(m10(c2)), f3 = c3 + std::to_string(m10(c3));
    c.linha = f1.substr(0, 5) + "." + f1.substr(5) + " " + f2.substr(0, 5) + "." + f2.substr(5) + " " + f3.substr(0, 5) + "." +
              f3.substr(5) + " " + c.barras.substr(4, 1) + " " + fator + cents;
    return c;
}

// The bar code read back from the 47 digits of a line.
std::string barrasDaLinha(const std::string& linha)
{
    std::string d;
    for (char c : linha)
        if (c >= '0' && c <= '9') d += c;
    if (d.size() != 47) return {};
    return d.substr(0, 4) + d.substr(32, 1) + d.substr(33, 14) + d.substr(4, 5) + d.substr(10, 10) + d.substr(21, 10);
}

// Compares two codes position by position and names the first that differs.
void mesmosDigitos(const QString& obtido, const std::string& esperado, const char* qual)
{
    const std::string o = obtido.toStdString();
    ASSERT_EQ(o.size(), esperado.size()) << qual << ": " << o << " / " << esperado;
    for (size_t i = 0; i < o.size(); ++i)
        ASSERT_EQ(o[i], esperado[i]) << qual << " differs at position " << i + 1 << ": " << o << " / " << esperado;
}

std::string nc_banrisul(const std::string& n)
{
    int d1 = m10(n);
    for (;;) {
        const int r = soma11(n + std::to_string(d1), 7) % 11;
        if (r != 1) return std::to_string(d1) + std::to_string(r == 0 ? 0 : 11 - r);
        d1 = (d1 + 1) % 10;
    }
}

const QDate kHoje(2026, 12, 15); // Sicredi's year: 26

struct Caso {
    const char* nome;
    int banco;
    qint64 chave;
    vk::Decimal valor;
    QDate vencimento;
    ContextoBanco ctx;
    std::string banco3, nn, livre; // written by the test from the banks' rules
};

ContextoBanco ctxBB()
{
    ContextoBanco c;
    c.Convenio_BB = QStringLiteral("1234567");
    return c;
}

std::vector<Caso> casos()
{
    std::vector<Caso> v;
    const QDate d9999(2025, 2, 21), d1000(2025, 2, 22), d1001(2025, 2, 23), d0000(1997, 10, 7), dia(2026, 3, 10);

    {   // Banco do Brasil, 7-digit agreement and key 123: agreement, seven zeros, 123, three blanks.
        const std::string nn17 = "1234567" + std::string(7, '0') + "123";
        v.push_back({"Banco do Brasil", BancoDoBrasil, 123, 1234.56_dec, d9999, ctxBB(), "001", nn17 + "   ",
                     "000000" + nn17 + "17"});
    }
    {   // Santander: key as 7 digits and its digit (r = 10 gives 1, r 0 or 1 gives 0).
        ContextoBanco c;
        c.Conta_Corrente_Txt = QStringLiteral("7654321");
        const std::string base = zeros(4567, 7);
        const int r = soma11(base, 9) % 11;
        const std::string nn = base + std::to_string(r == 10 ? 1 : (r <= 1 ? 0 : 11 - r));
        v.push_back({"Santander", Santander, 4567, 0.29_dec, d1000, c, "033", nn, "9" + std::string("7654321") + "00000" + nn + "0" + "101"});
    }
    {   // Banrisul: "21", agency, account, number, "40", NC.
        ContextoBanco c;
        c.Agencia = 100;
        c.Conta = 1234567;
        const std::string base = zeros(12345, 8);
        const std::string v23 = "21" + zeros(100, 4) + zeros(1234567, 7) + base + "40";
        v.push_back({"Banrisul", Banrisul, 12345, 1234.56_dec, d1001, c, "041", base + nc_banrisul(base), v23 + nc_banrisul(v23)});
    }
    const auto cef = [](const std::string& base) {
        const int dv = 11 - soma11(base, 9) % 11;
        return base + std::to_string(dv > 9 ? 0 : dv);
    };
    {   // Caixa SICOB, wallet "CS": key as 10 digits.
        ContextoBanco c;
        c.Layout_Cef = QStringLiteral("SICOB");
        c.Tipo_Carteira_Cef = QStringLiteral("CS");
        c.Codigo_Cedente = QStringLiteral("8765432109876543");
        c.Conta = 87654321;
        const std::string nn = cef(zeros(98765, 10));
        v.push_back({"Caixa SICOB CS", Caixa, 98765, 1234.56_dec, dia, c, "104", nn, nn.substr(0, 10) + "8765432" + "87654321"});
    }
    {   // Caixa SICOB, another wallet: "9" and the key as 9 digits.
        ContextoBanco c;
        c.Layout_Cef = QStringLiteral("SICOB");
        c.Tipo_Carteira_Cef = QStringLiteral("CR");
        c.Codigo_Cedente = QStringLiteral("1112223");
        c.Conta = 445566;
        const std::string nn = cef("9" + zeros(31, 9));
        v.push_back({"Caixa SICOB CR", Caixa, 31, 0.29_dec, dia, c, "104", nn, nn.substr(0, 10) + "1112223" + zeros(445566, 8)});
    }
    {   // Caixa with an empty layout is SICOB.
        ContextoBanco c;
        c.Tipo_Carteira_Cef = QStringLiteral("CS");
        c.Codigo_Cedente = QStringLiteral("1112223");
        c.Conta = 445566;
        const std::string nn = cef(zeros(31, 10));
        v.push_back({"Caixa empty layout", Caixa, 31, 0.29_dec, dia, c, "104", nn, nn.substr(0, 10) + "1112223" + zeros(445566, 8)});
    }
    {   // Caixa SIGCB: "14" + key in 15 digits; free field with the beneficiary and its digits.
        ContextoBanco c;
        c.Layout_Cef = QStringLiteral("SIGCB");
        c.Conta = 123456;
        const std::string nn = "14" + zeros(555, 15);
        const std::string conta = cef("123456");
        const std::string v24 = conta + nn.substr(2, 3) + nn.substr(0, 1) + nn.substr(5, 3) + nn.substr(1, 1) + nn.substr(8, 9);
        v.push_back({"Caixa SIGCB", Caixa, 555, 1234.56_dec, d0000, c, "104", nn, cef(v24)});
    }
    const auto bradescoNN = [](const std::string& carteira, long long chave) {
        const std::string base = zeros(chave, 11);
        const int r = soma11(carteira + base, 7) % 11;
        return base + (r == 1 ? std::string("P") : std::to_string(r == 0 ? 0 : 11 - r));
    };
    {
        ContextoBanco c;
        c.Agencia = 1234;
        c.Conta = 1234567;
        c.Tipo_Carteira_Brd = QStringLiteral("09");
        const std::string nn = bradescoNN("09", 52);
        v.push_back({"Bradesco", Bradesco, 52, 1234.56_dec, dia, c, "237", nn, "1234" + std::string("09") + nn.substr(0, 11) + "1234567" + "0"});
    }
    for (const char* layout : {"CRESOL", "BRADESCO"}) {
        ContextoBanco c;
        c.Agencia = 4321;
        c.Conta = 7654321;
        c.Tipo_Carteira_Brd = QStringLiteral("09");
        c.Layout_Cressol = QLatin1String(layout);
        const std::string nn = bradescoNN("09", 100);
        v.push_back({layout[0] == 'C' ? "Cressol layout CRESOL" : "Cressol layout BRADESCO", CressolCompensacao, 100, 0.29_dec, dia, c,
                     layout[0] == 'C' ? "133" : "237", nn, "4321" + std::string("09") + nn.substr(0, 11) + "7654321" + "0"});
    }
    {   // Itaú: DAC over agency, account, wallet and number.
        ContextoBanco c;
        c.Agencia = 1234;
        c.Conta = 12345;
        c.Agencia_DV = 6;
        c.Tipo_Carteira_Itau = QStringLiteral("109");
        const std::string base = zeros(12345678, 8);
        const std::string nn = base + std::to_string(m10("1234" + std::string("12345") + "109" + base));
        v.push_back({"Itau", Itau, 12345678, 1234.56_dec, dia, c, "341", nn, "109" + nn + "1234" + "12345" + "6" + "000"});
    }
    {   // HSBC: range + key as 5 digits + digit (weights 2..7).
        ContextoBanco c;
        c.Faixa_NN = QStringLiteral("12345");
        c.Conta_Txt_HSBC = QStringLiteral("98765432101");
        const std::string base = "12345" + zeros(321, 5);
        const int r = soma11(base, 7) % 11;
        const std::string nn = base + std::to_string(r <= 1 ? 0 : 11 - r);
        v.push_back({"HSBC", HSBC, 321, 0.29_dec, dia, c, "399", nn, nn + "98765432101" + "00" + "1"});
    }
    for (const long long chave : {99999LL, 100000LL}) {
        // Sicredi: year, byte (2 below 100000, 3 from it), sequence, digit; free field "11" ...
        ContextoBanco c;
        c.Agencia = 1234;
        c.Posto = 5;
        c.Conta = 12345;
        const std::string t = std::to_string(chave + 200000);
        EXPECT_EQ(t[0], chave == 99999 ? '2' : '3');
        EXPECT_EQ(t.substr(1), chave == 99999 ? "99999" : "00000");
        const std::string base = "1234" + std::string("05") + "12345" + "26" + t;
        const int dvnn = 11 - soma11(base, 9) % 11;
        const std::string nn9 = "26" + t + std::to_string(dvnn > 9 ? 0 : dvnn);
        const std::string v24 = "11" + nn9 + "1234" + "05" + "12345" + "10";
        const int r = soma11(v24, 9) % 11;
        v.push_back({chave == 99999 ? "Sicredi 99999" : "Sicredi 100000", Sicredi, chave, 1234.56_dec, dia, c, "748",
                     nn9 + std::string(6, ' '), v24 + std::to_string(r <= 1 ? 0 : 11 - r)});
    }
    {   // Sicoob: digit with weights 3, 1, 9, 7 from the left over agency, "000", beneficiary, key.
        ContextoBanco c;
        c.Agencia = 4321;
        c.Codigo_Beneficiario = QStringLiteral("123456-7");
        c.Tipo_Carteira_Sicoob = QStringLiteral("1");
        c.Modalidade = QStringLiteral("01");
        const std::string seq = zeros(1234, 7), dados = "4321" + std::string("000") + "1234567" + seq, pesos = "3197";
        int s = 0;
        for (size_t i = 0; i < dados.size(); ++i) s += dig(dados[i]) * dig(pesos[i % 4]);
        const std::string dv = std::to_string(s % 11 <= 1 ? 0 : 11 - s % 11);
        v.push_back({"Sicoob", Sicoob, 1234, 1234.56_dec, dia, c, "756", "00" + seq + dv + "01" + "01" + "4",
                     "1" + std::string("4321") + "01" + "1234567" + seq + dv + "001"});
    }
    return v;
}

} // namespace

TEST(CodigosBoleto, FactorFromOctober1997StartingAgainAt1000AndCentsFromTheExactValue)
{
    EXPECT_EQ(Calc_fator_vencimento(QDate(2025, 2, 21)), QStringLiteral("9999"));
    EXPECT_EQ(Calc_fator_vencimento(QDate(2025, 2, 22)), QStringLiteral("1000"));
    EXPECT_EQ(Calc_fator_vencimento(QDate(2025, 2, 23)), QStringLiteral("1001"));
    EXPECT_EQ(Calc_fator_vencimento(QDate(1997, 10, 7)), QStringLiteral("0000"));
    // FEBRABAN's published table of factors.
    for (const auto& [data, fator] : {std::pair{QDate(2000, 7, 3), "1000"}, std::pair{QDate(2000, 7, 5), "1002"},
                                      std::pair{QDate(2002, 5, 1), "1667"}, std::pair{QDate(2010, 11, 17), "4789"}})
        EXPECT_EQ(Calc_fator_vencimento(data), QLatin1String(fator)) << data.toString().toStdString();
    EXPECT_EQ(Calc_fator_vencimento(QDate(1997, 10, 6)), QString());
    EXPECT_EQ(ValorEmCentavos(0.29_dec), QStringLiteral("0000000029"));
    EXPECT_EQ(ValorEmCentavos(1234.56_dec), QStringLiteral("0000123456"));
    EXPECT_EQ(ValorEmCentavos(vk::Decimal::fromDouble(1.15)), QStringLiteral("0000000115")); // 114.99999... as a float
    EXPECT_EQ(ValorEmCentavos(99999999.99_dec), QStringLiteral("9999999999"));
    EXPECT_EQ(ValorEmCentavos(100000000.00_dec), QString());
}

TEST(CodigosBoleto, CheckDigitRoutinesOnPublishedExamples)
{
    // 5555555555, weights 2..9: sum 245, remainder 3, digit 8.
    EXPECT_EQ(CalcDVCampoLivre_Sic(QStringLiteral("5555555555")), 8);
    EXPECT_EQ(Modulo11_CEF(QStringLiteral("5555555555")), 8);
    EXPECT_EQ(m10("5555555555"), Modulo10(QStringLiteral("5555555555")));
    // Every routine against the test's own over a spread of numbers.
    for (long long n = 0; n < 200000; n += 7919) {
        const std::string d = zeros(n * 104729 % 1000000000LL, 9);
        const QString q = QString::fromStdString(d);
        SCOPED_TRACE(d);
        EXPECT_EQ(Modulo10(q), m10(d));
        EXPECT_EQ(DigitoGeral(q), geral(d));
        const int r7 = soma11(d, 7) % 11, r9 = soma11(d, 9) % 11;
        EXPECT_EQ(Modulo11_HSBC(q), r7 <= 1 ? 0 : 11 - r7);
        EXPECT_EQ(Modulo11_Santander(q), r9 == 10 ? 1 : (r9 <= 1 ? 0 : 11 - r9));
        EXPECT_EQ(Modulo11_Bradesco(q), r7 == 1 ? QChar(u'P') : QChar(u'0' + (r7 == 0 ? 0 : 11 - r7)));
    }
}

TEST(CodigosBoleto, EveryBankAndLayoutDigitByDigitAndEachLineReadBack)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nome);
        const CodigosBoleto r = GerarNossoNumero(c.ctx, c.chave, c.banco, c.valor, c.vencimento, kHoje);
        ASSERT_TRUE(r.valido()) << r.recusa.toStdString();
        mesmosDigitos(r.nossoNumero, c.nn, "nosso numero");
        const std::string fator = Calc_fator_vencimento(c.vencimento).toStdString();
        const std::string cents = zeros(c.valor.multiply(vk::Decimal(100), 0).units(), 10);
        const Codigos e = febraban(c.banco3, fator, cents, c.livre);
        mesmosDigitos(r.codBarras, e.barras, "bar code");
        mesmosDigitos(r.linhaDigitavel, e.linha, "typeable line");
        EXPECT_EQ(r.codBarras.size(), 44);
        EXPECT_EQ(r.linhaDigitavel.size(), 54);
        EXPECT_EQ(barrasDaLinha(r.linhaDigitavel.toStdString()), r.codBarras.toStdString());
        EXPECT_EQ(CodBarrasDaLinha(r.linhaDigitavel), r.codBarras);
        EXPECT_EQ(r.texto(), r.nossoNumero + QLatin1Char('^') + r.codBarras + QLatin1Char('^') + r.linhaDigitavel + QLatin1Char('^'));
    }
}

TEST(CodigosBoleto, CressolUnderBothNumbersAndAnUnknownBank)
{
    ContextoBanco c;
    c.Agencia = 4321;
    c.Conta = 7654321;
    c.Tipo_Carteira_Brd = QStringLiteral("09");
    const auto a = GerarNossoNumero(c, 77, Cressol, 10.00_dec, QDate(2026, 1, 5), kHoje);
    const auto b = GerarNossoNumero(c, 77, CressolCompensacao, 10.00_dec, QDate(2026, 1, 5), kHoje);
    EXPECT_EQ(a.nossoNumero, b.nossoNumero);
    EXPECT_TRUE(a.codBarras.startsWith(QLatin1String("237")));
    const auto x = GerarNossoNumero(c, 77, 999, 10.00_dec, QDate(2026, 1, 5), kHoje);
    EXPECT_EQ(x.texto(), QStringLiteral("^^^"));
    EXPECT_TRUE(x.valido());
}

TEST(CodigosBoleto, BradescoPCheckAndBanrisulRetryOn99)
{
    // A key whose Bradesco remainder is 1: its check character is "P", the bar code carries
    // the 11 digits only.
    ContextoBanco c;
    c.Agencia = 1234;
    c.Conta = 1234567;
    c.Tipo_Carteira_Brd = QStringLiteral("09");
    long long chaveP = -1;
    for (long long k = 1; k < 1000 && chaveP < 0; ++k)
        if (soma11("09" + zeros(k, 11), 7) % 11 == 1) chaveP = k;
    ASSERT_GT(chaveP, 0);
    const auto r = GerarNossoNumero(c, chaveP, Bradesco, 50.00_dec, QDate(2026, 1, 5), kHoje);
    ASSERT_TRUE(r.valido());
    EXPECT_TRUE(r.nossoNumero.endsWith(QLatin1Char('P'))) << r.nossoNumero.toStdString();
    EXPECT_EQ(r.codBarras.mid(19 + 6, 11), QString::fromStdString(zeros(chaveP, 11)));
    EXPECT_EQ(Modulo11_Bradesco(QString::fromStdString("09" + zeros(chaveP, 11))), QLatin1Char('P'));

    // A Banrisul number whose first digit 9 makes the second 99: the first becomes 0.
    long long chave99 = -1;
    for (long long k = 1; k < 100000 && chave99 < 0; ++k) {
        const std::string n = zeros(k, 8);
        if (m10(n) == 9 && soma11(n + "9", 7) % 11 == 1) chave99 = k;
    }
    ASSERT_GT(chave99, 0);
    const QString n = QString::fromStdString(zeros(chave99, 8));
    EXPECT_EQ(Modulo11_Ban(n, 9), 99);
    EXPECT_TRUE(NC_Banrisul(n).startsWith(QLatin1Char('0'))) << NC_Banrisul(n).toStdString();
    EXPECT_EQ(NC_Banrisul(n).toStdString(), nc_banrisul(n.toStdString()));
}

TEST(CodigosBoleto, SettingsOfTheWrongLengthNonDigitsLongKeysAndHugeValuesAreRefused)
{
    std::map<std::string, Caso> porNome;
    for (Caso& c : casos()) porNome.emplace(c.nome, c);
    struct Recusa {
        const char* caso;
        std::function<void(Caso&)> muda;
        const char* nomeado; // the setting or value the message names
    } recusas[] = {
        {"Santander", [](Caso& c) { c.ctx.Conta_Corrente_Txt = QStringLiteral("123456"); }, "SANT_CC"},
        {"Santander", [](Caso& c) { c.ctx.Conta_Corrente_Txt = QStringLiteral("12345A7"); }, "SANT_CC"},
        {"Santander", [](Caso& c) { c.chave = 10000000; }, "10000000"},
        {"HSBC", [](Caso& c) { c.ctx.Faixa_NN = QStringLiteral("1234"); }, "HSBC_NRO_NN"},
        {"HSBC", [](Caso& c) { c.ctx.Faixa_NN = QStringLiteral("1234X"); }, "HSBC_NRO_NN"},
        {"HSBC", [](Caso& c) { c.ctx.Conta_Txt_HSBC = QStringLiteral("9876543210"); }, "HSBC_CC"},
        {"HSBC", [](Caso& c) { c.chave = 100000; }, "100000"},
        {"Itau", [](Caso& c) { c.ctx.Tipo_Carteira_Itau = QStringLiteral("10"); }, "IT_TIPO_CRT_SR"},
        {"Itau", [](Caso& c) { c.ctx.Conta = 123456; }, "IT_CC"},
        {"Sicoob", [](Caso& c) { c.ctx.Tipo_Carteira_Sicoob = QStringLiteral("12"); }, "SICB_TIPO_CRT"},
        {"Sicoob", [](Caso& c) { c.ctx.Codigo_Beneficiario = QStringLiteral("123456"); }, "SICB_CD_BENEFICIARIO"},
        {"Sicoob", [](Caso& c) { c.chave = 10000000; }, "10000000"},
        {"Banco do Brasil", [](Caso& c) { c.ctx.Convenio_BB = QStringLiteral("1234567890"); c.chave = 12345678; }, "BB_CODCONVBANCO"},
        {"Banco do Brasil", [](Caso& c) { c.ctx.Convenio_BB = QStringLiteral("12345X7"); }, "BB_CODCONVBANCO"},
        {"Bradesco", [](Caso& c) { c.ctx.Tipo_Carteira_Brd = QStringLiteral("9A"); }, "BRD_TIPO_CRT_SR"},
        {"Caixa SICOB CS", [](Caso& c) { c.ctx.Codigo_Cedente = QStringLiteral("12345"); }, "CEF_CC_FB"},
        {"Sicredi 100000", [](Caso& c) { c.chave = 800000; }, "800000"},
        {"Bradesco", [](Caso& c) { c.valor = 100000000.00_dec; }, "100.000.000,00"},
        {"Banco do Brasil", [](Caso& c) { c.vencimento = QDate(1997, 10, 6); }, "06/10/1997"},
    };
    for (const Recusa& x : recusas) {
        Caso c = porNome.at(x.caso);
        x.muda(c);
        SCOPED_TRACE(std::string(x.caso) + " / " + x.nomeado);
        const CodigosBoleto r = GerarNossoNumero(c.ctx, c.chave, c.banco, c.valor, c.vencimento, kHoje);
        EXPECT_FALSE(r.valido());
        EXPECT_TRUE(r.recusa.contains(QLatin1String(x.nomeado))) << r.recusa.toStdString();
        EXPECT_TRUE(r.codBarras.isEmpty() && r.linhaDigitavel.isEmpty() && r.nossoNumero.isEmpty());
    }
}
