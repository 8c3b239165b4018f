// The nosso número, the 44-digit bar code and the typeable line of each bank, checked digit by
// digit against codes this test writes itself from FEBRABAN's bank-slip layout (bank, currency
// 9, general modulo-11 digit, due-date factor, cents, the bank's 25-digit free field) and each
// bank's free-field and nosso-número rules, with check-digit routines of its own; each line is
// read back into its bar code. Then the refusals: settings of the wrong length, non-digits,
// slip keys too long for the bank's number and values the bar code cannot hold.
#include "finance/slips/rules/CodigosBoleto.h"

#include <gtest/gtest.h>

#include <QDate>
#include <cstring>
#include <functional>
#include <map>
#include <string>

// gtest finds this through argument-dependent lookup, so it must stand in QString's own namespace,
// the global one. Failures then show the text in quotes instead of a list of characters.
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
        // n - 1 - i is the distance from the right end, so the last digit has weight 2 whatever
        // the length.
        const int p = dig(s[size_t(i)]) * (((n - 1 - i) % 2 == 0) ? 2 : 1);
        // A product is at most 18, so tens plus units is its digit sum: 5 * 2 = 10 counts as 1.
        total += p / 10 + p % 10;
    }
    // The outer remainder turns 10 into 0 when the total is already a multiple of ten.
    return (10 - total % 10) % 10;
}

// Sum with weights 2..maxPeso cycling from the right.
int soma11(const std::string& s, int maxPeso)
{
    // Weights 2 to maxPeso are maxPeso - 1 values: 9 gives a cycle of eight, 7 a cycle of six. The
    // weight restarts at 2 after each cycle.
    const int n = int(s.size()), ciclo = maxPeso - 1;
    int total = 0;
    for (int i = 0; i < n; ++i) total += dig(s[size_t(i)]) * (2 + (n - 1 - i) % ciclo);
    return total;
}

// The general digit of the bar code: 11 - r, kept only from 2 to 9, else 1.
int geral(const std::string& s43)
{
    // Remainders 0 and 1 give 11 and 10, and remainder 10 gives 1; these three end as digit 1, so
    // the general digit is never 0.
    const int dv = 11 - soma11(s43, 9) % 11;
    return (dv >= 2 && dv <= 9) ? dv : 1;
}

// Left-pads v with zeros to exactly n characters, the fixed width that the codes are concatenated
// from.
std::string zeros(long long v, int n)
{
    std::string t = std::to_string(v);
    while (int(t.size()) < n) t.insert(t.begin(), '0');
    // A longer number loses its leading digits without notice, zeros(12345, 4) being "2345", so
    // callers pass values that fit.
    return t.substr(t.size() - size_t(n));
}

// The bar code and the line of a head and a free field, as FEBRABAN lays them out.
struct Codigos {
    std::string barras, linha;
};
// Builds the expected codes from parts of fixed width: bank 3, currency 1, general digit 1, factor
// 4, cents 10 and free field 25 make 44 digits. Only the free field's length is checked here, so
// the other parts must arrive already padded.
Codigos febraban(const std::string& banco3, const std::string& fator, const std::string& cents, const std::string& livre)
{
    EXPECT_EQ(livre.size(), 25u) << livre;
    // The general digit is taken over the other 43 digits and then goes in as the fifth, so the
    // string without it is needed first.
    const std::string semDv = banco3 + "9" + fator + cents + livre;
    Codigos c;
    c.barras = banco3 + "9" + std::to_string(geral(semDv)) + fator + cents + livre;
    // The line cuts the free field in 5, 10 and 10 digits. The first piece follows bank and
    // currency, and each of the three fields gets its own modulo-10 digit, which the bar code does
    // not carry.
    const std::string c1 = banco3 + "9" + livre.substr(0, 5);
    const std::string c2 = livre.substr(5, 10), c3 = livre.substr(15, 10);
    const std::string f1 = c1 + std::to_string(m10(c1)), f2 = c2 + std::to_string(m10(c2)), f3 = c3 + std::to_string(m10(c3));
    // The fields have 10, 11 and 11 digits, then come the general digit and the 14 of factor and
    // cents: 47 in all. Three dots and four blanks bring the text to 54 characters.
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
    // An empty result cannot equal a 44-digit code, so a line with a digit too many or too few
    // fails the comparison.
    if (d.size() != 47) return {};
    // Indices 9, 20 and 31 hold the fields' own check digits and are skipped. Index 32 is the
    // general digit and 33 to 46 are factor and cents, which the bar code places before the free
    // field.
    return d.substr(0, 4) + d.substr(32, 1) + d.substr(33, 14) + d.substr(4, 5) + d.substr(10, 10) + d.substr(21, 10);
}

// Compares two codes position by position and names the first that differs.
void mesmosDigitos(const QString& obtido, const std::string& esperado, const char* qual)
{
    const std::string o = obtido.toStdString();
    // The sizes must agree before the loop indexes both strings. A fatal failure here leaves only
    // this helper, so the caller goes on to compare its remaining codes.
    ASSERT_EQ(o.size(), esperado.size()) << qual << ": " << o << " / " << esperado;
    for (size_t i = 0; i < o.size(); ++i)
        ASSERT_EQ(o[i], esperado[i]) << qual << " differs at position " << i + 1 << ": " << o << " / " << esperado;
}

// The two Banrisul check digits, the second depending on the first. For 00009274 the modulo 10
// gives 2; the weighted sum of 000092742 is 108, remainder 9, so the second digit is 2 and the
// result "22".
std::string nc_banrisul(const std::string& n)
{
    int d1 = m10(n);
    for (;;) {
        const int r = soma11(n + std::to_string(d1), 7) % 11;
        // Remainder 1 would need the digit 10, so it is the only one that does not return;
        // remainder 0 gives 0.
        if (r != 1) return std::to_string(d1) + std::to_string(r == 0 ? 0 : 11 - r);
        // The first digit moves up by one, 9 wrapping to 0, and the second is worked out again
        // with it.
        d1 = (d1 + 1) % 10;
    }
}

const QDate kHoje(2026, 12, 15); // Sicredi's year: 26

// One slip with its settings and the codes expected for it. nn must include the trailing blanks
// the program returns, and livre must have 25 digits. The refusal test looks cases up by nome, so
// a renamed case must be renamed there too.
struct Caso {
    const char* nome;
    int banco;
    qint64 chave;
    vk::Decimal valor;
    QDate vencimento;
    ContextoBanco ctx;
    std::string banco3, nn, livre; // written by the test from the banks' rules
};

// Settings of the 7-digit agreement, which needs no agency or account in its free field; the other
// agreements override them on their own copy.
ContextoBanco ctxBB()
{
    ContextoBanco c;
    c.Convenio_BB = QStringLiteral("1234567");
    c.Carteira_BB = QStringLiteral("17");
    return c;
}

std::vector<Caso> casos()
{
    std::vector<Caso> v;
    // The first four are named after the due-date factor they give, on both sides of the roll-over
    // and on the first day of the count; dia is an ordinary date.
    const QDate d9999(2025, 2, 21), d1000(2025, 2, 22), d1001(2025, 2, 23), d0000(1997, 10, 7), dia(2026, 3, 10);

    {   // Banco do Brasil, 7-digit agreement and key 123: agreement, seven zeros, 123, three blanks.
        const std::string nn17 = "1234567" + std::string(7, '0') + "123";
        // Six zeros, the 17-digit number and the two wallet digits fill the 25 of the free field;
        // the blanks pad only the nosso número, to 20 characters.
        v.push_back({"Banco do Brasil", BancoDoBrasil, 123, 1234.56_dec, d9999, ctxBB(), "001", nn17 + "   ",
                     "000000" + nn17 + "17"});
    }
    const auto bbDv = [](const std::string& n) { // weights 9 down to 2 from the right; 10 is "X"
        int t = 0, w = 9;
        for (size_t i = n.size(); i-- > 0;) {
            t += dig(n[i]) * w;
            // After weight 2 the cycle returns to 9, so the ninth digit from the right weighs 9
            // again.
            w = w == 2 ? 9 : w - 1;
        }
        // The digit is the remainder itself, not 11 minus it. For 12340000077 the sum is 177, the
        // remainder 1 and the digit "1".
        return t % 11 == 10 ? std::string("X") : std::to_string(t % 11);
    };
    for (const char* convenio : {"1234", "123456"}) {
        // Banco do Brasil, 4- and 6-digit agreements: agreement and key in 11, then agency (4),
        // account (8) and wallet 18.
        ContextoBanco c = ctxBB();
        c.Convenio_BB = QLatin1String(convenio);
        c.Carteira_BB = QStringLiteral("18");
        c.Agencia = 4042;
        c.Conta = 61900;
        // The key takes what the agreement leaves of 11 digits: 7 after "1234", 5 after "123456".
        const std::string nn11 = std::string(convenio) + zeros(77, 11 - int(strlen(convenio)));
        // The nosso número is 11 digits, the check character and eight blanks, 20 in all. The free
        // field takes the 11 digits without the check character, then agency, account and wallet:
        // 11 + 4 + 8 + 2 = 25.
        v.push_back({strlen(convenio) == 4 ? "Banco do Brasil 4" : "Banco do Brasil 6", BancoDoBrasil, 77, 135.00_dec, dia, c, "001",
                     nn11 + bbDv(nn11) + std::string(8, ' '), nn11 + "4042" + "00061900" + "18"});
    }
    {   // Banco do Brasil, 8-digit agreement, wallet 18: the same 17 as the 7-digit one.
        ContextoBanco c = ctxBB();
        c.Convenio_BB = QStringLiteral("12345678");
        c.Carteira_BB = QStringLiteral("18");
        // An agreement of 8 digits leaves 9 for the key, so the number still has 17.
        const std::string nn17 = "12345678" + zeros(99, 9);
        v.push_back({"Banco do Brasil 8", BancoDoBrasil, 99, 135.00_dec, dia, c, "001", nn17 + "   ", "000000" + nn17 + "18"});
    }
    // Pairs of wallet setting and the modality expected at the end of the free field: both 1 and 5
    // become 101, 4 becomes 102, and 201 stays as it is.
    for (const auto& [tipo, modalidade] : {std::pair{"1", "101"}, std::pair{"5", "101"}, std::pair{"4", "102"}, std::pair{"201", "201"}}) {
        // Santander: the wallet setting reaches the bar code's modality.
        ContextoBanco c;
        c.Conta_Corrente_Txt = QStringLiteral("7654321");
        c.Tipo_Carteira_Sant = QLatin1String(tipo);
        const std::string base = zeros(55, 7);
        const int r = soma11(base, 9) % 11;
        // For key 55 the sum is 5 * 2 + 5 * 3 = 25, remainder 3, digit 8, so the number is
        // 00000558.
        const std::string nn = base + std::to_string(r == 10 ? 1 : (r <= 1 ? 0 : 11 - r));
        v.push_back({modalidade[2] == '2' ? "Santander 102" : tipo[0] == '5' ? "Santander 5" : tipo[0] == '2' ? "Santander 201" : "Santander 1",
                     Santander, 55, 10.00_dec, dia, c, "033", nn, "9" + std::string("7654321") + "00000" + nn + "0" + modalidade});
    }
    {   // Santander: key as 7 digits and its digit (r = 10 gives 1, r 0 or 1 gives 0).
        ContextoBanco c;
        c.Conta_Corrente_Txt = QStringLiteral("7654321");
        c.Tipo_Carteira_Sant = QStringLiteral("1");
        const std::string base = zeros(4567, 7);
        const int r = soma11(base, 9) % 11;
        const std::string nn = base + std::to_string(r == 10 ? 1 : (r <= 1 ? 0 : 11 - r));
        // The free field is 1 + 7 + 5 + 8 + 1 + 3 = 25 digits, with the check digit of the number
        // inside it.
        v.push_back({"Santander", Santander, 4567, 0.29_dec, d1000, c, "033", nn, "9" + std::string("7654321") + "00000" + nn + "0" + "101"});
    }
    {   // Banrisul: "21", agency, account, number, "40", NC.
        ContextoBanco c;
        c.Agencia = 100;
        c.Conta = 1234567;
        const std::string base = zeros(12345, 8);
        const std::string v23 = "21" + zeros(100, 4) + zeros(1234567, 7) + base + "40";
        // NC is taken twice over different digits: over the 8 of the number for the nosso número,
        // and over the 23 before it for the free field.
        v.push_back({"Banrisul", Banrisul, 12345, 1234.56_dec, d1001, c, "041", base + nc_banrisul(base), v23 + nc_banrisul(v23)});
    }
    const auto cef = [](const std::string& base) {
        // Remainders 0 and 1 give 11 and 10, which both become 0. The same rule serves the number,
        // the beneficiary code and the whole SIGCB free field.
        const int dv = 11 - soma11(base, 9) % 11;
        return base + std::to_string(dv > 9 ? 0 : dv);
    };
    {   // Caixa SICOB, wallet "CS": key as 10 digits.
        ContextoBanco c;
        c.Layout_Cef = QStringLiteral("SICOB");
        c.Tipo_Carteira_Cef = QStringLiteral("CS");
        // Sixteen digits on purpose of the expected value below, where only the first seven,
        // 8765432, appear.
        c.Codigo_Cedente = QStringLiteral("8765432109876543");
        c.Conta = 87654321;
        const std::string nn = cef(zeros(98765, 10));
        // substr(0, 10) leaves the check digit out of the free field: 10 + 7 + 8 = 25.
        v.push_back({"Caixa SICOB CS", Caixa, 98765, 1234.56_dec, dia, c, "104", nn, nn.substr(0, 10) + "8765432" + "87654321"});
    }
    {   // Caixa SICOB, another wallet: "9" and the key as 9 digits.
        ContextoBanco c;
        c.Layout_Cef = QStringLiteral("SICOB");
        c.Tipo_Carteira_Cef = QStringLiteral("CR");
        c.Codigo_Cedente = QStringLiteral("1112223");
        c.Conta = 445566;
        // The leading 9 takes the place of the key's first digit, so number and check digit keep
        // the 11 characters of the "CS" wallet.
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
        // The number is scattered: its digits 3 to 5, then its first, digits 6 to 8, then its
        // second, then the last nine. With the beneficiary's 7 digits this is 24, and cef adds the
        // last one over all of them.
        const std::string v24 = conta + nn.substr(2, 3) + nn.substr(0, 1) + nn.substr(5, 3) + nn.substr(1, 1) + nn.substr(8, 9);
        v.push_back({"Caixa SIGCB", Caixa, 555, 1234.56_dec, d0000, c, "104", nn, cef(v24)});
    }
    const auto bradescoNN = [](const std::string& carteira, long long chave) {
        const std::string base = zeros(chave, 11);
        const int r = soma11(carteira + base, 7) % 11;
        // Remainder 1 would need a 10 and is written "P", so the result is text. For wallet 09 and
        // key 52 the sum is 63 + 15 + 4 = 82, remainder 5, digit 6.
        return base + (r == 1 ? std::string("P") : std::to_string(r == 0 ? 0 : 11 - r));
    };
    {
        ContextoBanco c;
        c.Agencia = 1234;
        c.Conta = 1234567;
        c.Tipo_Carteira_Brd = QStringLiteral("09");
        const std::string nn = bradescoNN("09", 52);
        // A "P" cannot stand in a numeric bar code: the free field takes only the 11 digits before
        // the check character.
        v.push_back({"Bradesco", Bradesco, 52, 1234.56_dec, dia, c, "237", nn, "1234" + std::string("09") + nn.substr(0, 11) + "1234567" + "0"});
    }
    for (const char* layout : {"CRESOL", "BRADESCO"}) {
        ContextoBanco c;
        c.Agencia = 4321;
        c.Conta = 7654321;
        c.Tipo_Carteira_Brd = QStringLiteral("09");
        c.Layout_Cressol = QLatin1String(layout);
        const std::string nn = bradescoNN("09", 100);
        // The layout changes only the bank code at the head of the codes, 133 or 237; the number
        // and the free field follow the Bradesco rule in both.
        v.push_back({layout[0] == 'C' ? "Cressol layout CRESOL" : "Cressol layout BRADESCO", CressolCompensacao, 100, 0.29_dec, dia, c,
                     layout[0] == 'C' ? "133" : "237", nn, "4321" + std::string("09") + nn.substr(0, 11) + "7654321" + "0"});
    }
    {   // Itaú: DAC over agency, account, wallet and number.
        ContextoBanco c;
        c.Agencia = 1234;
        c.Conta = 12345;
        // The sum for 1234 and 12345 is 29, so the digit is 1. It must be right for the slip to be
        // accepted, as a wrong one is refused with IT_AG_DV.
        c.Agencia_DV = m10("123412345"); // the agency/account digit: modulo 10 of the two
        c.Tipo_Carteira_Itau = QStringLiteral("109");
        const std::string base = zeros(12345678, 8);
        const std::string nn = base + std::to_string(m10("1234" + std::string("12345") + "109" + base));
        // Wallet 3, number with digit 9, agency 4, account 5, their digit 1 and three zeros make
        // 25.
        v.push_back({"Itau", Itau, 12345678, 1234.56_dec, dia, c, "341", nn,
                     "109" + nn + "1234" + "12345" + std::to_string(m10("123412345")) + "000"});
    }
    for (const char* carteira : {"112", "126", "131", "146", "150", "168"}) {
        // Itaú's wallets whose digit is taken over wallet and number only.
        ContextoBanco c;
        c.Agencia = 1234;
        c.Conta = 12345;
        c.Agencia_DV = m10("123412345");
        c.Tipo_Carteira_Itau = QLatin1String(carteira);
        const std::string base = zeros(4321, 8);
        // For wallet 112 the digits 11200004321 add up to 21, so the check digit is 9; including
        // agency and account here would change the sum.
        const std::string nn = base + std::to_string(m10(std::string(carteira) + base));
        v.push_back({carteira, Itau, 4321, 10.00_dec, dia, c, "341", nn,
                     std::string(carteira) + nn + "1234" + "12345" + std::to_string(m10("123412345")) + "000"});
    }
    {   // HSBC: range + key as 5 digits + digit (weights 2..7).
        ContextoBanco c;
        c.Faixa_NN = QStringLiteral("12345");
        c.Conta_Txt_HSBC = QStringLiteral("98765432101");
        const std::string base = "12345" + zeros(321, 5);
        const int r = soma11(base, 7) % 11;
        // The digits 1234500321 with weights 2 to 7 sum to 85, remainder 8, so the digit is 3.
        const std::string nn = base + std::to_string(r <= 1 ? 0 : 11 - r);
        v.push_back({"HSBC", HSBC, 321, 0.29_dec, dia, c, "399", nn, nn + "98765432101" + "00" + "1"});
    }
    for (const long long chave : {99999LL, 100000LL}) {
        // Sicredi: year, byte (2 below 100000, 3 from it), sequence, digit; free field "11" ...
        ContextoBanco c;
        c.Agencia = 1234;
        c.Posto = 5;
        c.Conta = 12345;
        // Adding 200000 yields byte and sequence in one step: 99999 becomes 299999 and 100000
        // becomes 300000, where the sequence starts again at 00000 and the byte moves on to 3.
        const std::string t = std::to_string(chave + 200000);
        // These two check the test's own arithmetic, so a mistake in the shortcut shows here and
        // not as a wrong code of the program.
        EXPECT_EQ(t[0], chave == 99999 ? '2' : '3');
        EXPECT_EQ(t.substr(1), chave == 99999 ? "99999" : "00000");
        // The digit of the number also covers agency, post and account, which are not part of the
        // nosso número itself.
        const std::string base = "1234" + std::string("05") + "12345" + "26" + t;
        const int dvnn = 11 - soma11(base, 9) % 11;
        const std::string nn9 = "26" + t + std::to_string(dvnn > 9 ? 0 : dvnn);
        // 2 + 9 + 4 + 2 + 5 + 2 = 24 digits; the 25th is a second check digit over these, worked
        // out below.
        const std::string v24 = "11" + nn9 + "1234" + "05" + "12345" + "10";
        const int r = soma11(v24, 9) % 11;
        v.push_back({chave == 99999 ? "Sicredi 99999" : "Sicredi 100000", Sicredi, chave, 1234.56_dec, dia, c, "748",
                     nn9 + std::string(6, ' '), v24 + std::to_string(r <= 1 ? 0 : 11 - r)});
    }
    {   // Sicoob: digit with weights 3, 1, 9, 7 from the left over agency, "000", beneficiary, key.
        ContextoBanco c;
        c.Agencia = 4321;
        // Written with its hyphen, which must be gone from the number: the expected codes use
        // 1234567.
        c.Codigo_Beneficiario = QStringLiteral("123456-7");
        c.Tipo_Carteira_Sicoob = QStringLiteral("1");
        c.Modalidade = QStringLiteral("01");
        const std::string seq = zeros(1234, 7), dados = "4321" + std::string("000") + "1234567" + seq, pesos = "3197";
        int s = 0;
        // i % 4 repeats the four weights over the 21 digits. The sum here is 204, remainder 6, so
        // the check digit is 5.
        for (size_t i = 0; i < dados.size(); ++i) s += dig(dados[i]) * dig(pesos[i % 4]);
        const std::string dv = std::to_string(s % 11 <= 1 ? 0 : 11 - s % 11);
        v.push_back({"Sicoob", Sicoob, 1234, 1234.56_dec, dia, c, "756", "00" + seq + dv + "01" + "01" + "4",
                     "1" + std::string("4321") + "01" + "1234567" + seq + dv + "001"});
    }
    return v;
}

} // namespace

// The factor counts days from 07/10/1997 up to 9999 and then runs from 1000 to 9999 in rounds of
// 9000 days. The dates sit on each side of a change, where a count off by one day would show.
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
    // A date before the count begins, like an invalid date, gives an empty text and not a negative
    // number.
    EXPECT_EQ(Calc_fator_vencimento(QDate(1997, 10, 6)), QString());
    EXPECT_EQ(Calc_fator_vencimento(QDate()), QString());
    // The next roll-over: 9000 days after 22/02/2025, 14/10/2049 is 1000 again.
    EXPECT_EQ(Calc_fator_vencimento(QDate(2049, 10, 13)), QStringLiteral("9999"));
    EXPECT_EQ(Calc_fator_vencimento(QDate(2049, 10, 14)), QStringLiteral("1000"));
    EXPECT_EQ(Calc_fator_vencimento(QDate(2049, 10, 15)), QStringLiteral("1001"));
    EXPECT_EQ(Calc_fator_vencimento(QDate(2074, 6, 4)), QStringLiteral("9999"));
    EXPECT_EQ(Calc_fator_vencimento(QDate(2074, 6, 5)), QStringLiteral("1000"));
    EXPECT_EQ(ValorEmCentavos(0.29_dec), QStringLiteral("0000000029"));
    EXPECT_EQ(ValorEmCentavos(1234.56_dec), QStringLiteral("0000123456"));
    EXPECT_EQ(ValorEmCentavos(vk::Decimal::fromDouble(1.15)), QStringLiteral("0000000115")); // 114.99999... as a float
    // The largest value ten digits can hold; one cent more needs eleven and gives an empty text,
    // which GerarNossoNumero turns into a refusal.
    EXPECT_EQ(ValorEmCentavos(99999999.99_dec), QStringLiteral("9999999999"));
    EXPECT_EQ(ValorEmCentavos(100000000.00_dec), QString());
}

TEST(CodigosBoleto, CheckDigitRoutinesOnPublishedExamples)
{
    // 5555555555, weights 2..9: sum 245, remainder 3, digit 8.
    EXPECT_EQ(CalcDVCampoLivre_Sic(QStringLiteral("5555555555")), 8);
    EXPECT_EQ(Modulo11_CEF(QStringLiteral("5555555555")), 8);
    // Five of the digits count 1 (10 as 1 + 0) and five count 5: the total is 30 and the digit 0,
    // the case where the outer remainder matters.
    EXPECT_EQ(m10("5555555555"), Modulo10(QStringLiteral("5555555555")));
    // Every routine against the test's own over a spread of numbers.
    for (long long n = 0; n < 200000; n += 7919) {
        // Multiplying and reducing spreads the steps over nine digits, the same ones on each run:
        // 7919 gives 829348951. The first value, 0, is all zeros and covers remainder 0.
        const std::string d = zeros(n * 104729 % 1000000000LL, 9);
        const QString q = QString::fromStdString(d);
        SCOPED_TRACE(d);
        EXPECT_EQ(Modulo10(q), m10(d));
        EXPECT_EQ(DigitoGeral(q), geral(d));
        // One pair of remainders serves the three routines below, which differ in how they treat
        // the values that have no plain digit.
        const int r7 = soma11(d, 7) % 11, r9 = soma11(d, 9) % 11;
        EXPECT_EQ(Modulo11_HSBC(q), r7 <= 1 ? 0 : 11 - r7);
        EXPECT_EQ(Modulo11_Santander(q), r9 == 10 ? 1 : (r9 <= 1 ? 0 : 11 - r9));
        // At remainder 1 this routine answers "P" where the HSBC one answers 0, so it returns a
        // character and the digit must be built as one.
        EXPECT_EQ(Modulo11_Bradesco(q), r7 == 1 ? QChar(u'P') : QChar(u'0' + (r7 == 0 ? 0 : 11 - r7)));
    }
}

TEST(CodigosBoleto, EveryBankAndLayoutDigitByDigitAndEachLineReadBack)
{
    for (const Caso& c : casos()) {
        SCOPED_TRACE(c.nome);
        // kHoje is passed in so that the year inside Sicredi's number does not depend on the day
        // the test runs.
        const CodigosBoleto r = GerarNossoNumero(c.ctx, c.chave, c.banco, c.valor, c.vencimento, kHoje);
        // Fatal, because a refused slip has no codes to compare; the rest of the cases are then
        // not run.
        ASSERT_TRUE(r.valido()) << r.recusa.toStdString();
        mesmosDigitos(r.nossoNumero, c.nn, "nosso numero");
        // The expected factor comes from the program's own function, so this test proves only its
        // place in the codes; its value is proved by the factor test above.
        const std::string fator = Calc_fator_vencimento(c.vencimento).toStdString();
        // The exact value times 100 without decimals, so units() is the number of cents: 1234.56
        // gives 0000123456.
        const std::string cents = zeros(c.valor.multiply(vk::Decimal(100), 0).units(), 10);
        const Codigos e = febraban(c.banco3, fator, cents, c.livre);
        mesmosDigitos(r.codBarras, e.barras, "bar code");
        mesmosDigitos(r.linhaDigitavel, e.linha, "typeable line");
        EXPECT_EQ(r.codBarras.size(), 44);
        EXPECT_EQ(r.linhaDigitavel.size(), 54);
        // The line is read back twice, by the test's own reader and by the program's, so an error
        // shared by the program's writer and reader would still show.
        EXPECT_EQ(barrasDaLinha(r.linhaDigitavel.toStdString()), r.codBarras.toStdString());
        EXPECT_EQ(CodBarrasDaLinha(r.linhaDigitavel), r.codBarras);
        // Each of the three parts is followed by the separator, the last one too.
        EXPECT_EQ(r.texto(), r.nossoNumero + QLatin1Char('^') + r.codBarras + QLatin1Char('^') + r.linhaDigitavel + QLatin1Char('^'));
    }
}

// Cressol may arrive under two bank numbers and must give the same nosso número. With no layout
// set, the bar code carries 237.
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
    // An unknown bank gives three empty codes but no refusal message, so valido() alone does not
    // tell that codes exist.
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
    // The key is searched for with the test's own sum instead of being written in. Key 2 is such a
    // case: 9 * 7 + 2 * 2 = 67, remainder 1. The assertion after the loop catches a search that
    // found none.
    long long chaveP = -1;
    for (long long k = 1; k < 1000 && chaveP < 0; ++k)
        if (soma11("09" + zeros(k, 11), 7) % 11 == 1) chaveP = k;
    ASSERT_GT(chaveP, 0);
    const auto r = GerarNossoNumero(c, chaveP, Bradesco, 50.00_dec, QDate(2026, 1, 5), kHoje);
    ASSERT_TRUE(r.valido());
    EXPECT_TRUE(r.nossoNumero.endsWith(QLatin1Char('P'))) << r.nossoNumero.toStdString();
    // The free field starts at index 19, after 4 digits of bank and currency, the general digit
    // and 14 of factor and cents; agency and wallet take its first 6.
    EXPECT_EQ(r.codBarras.mid(19 + 6, 11), QString::fromStdString(zeros(chaveP, 11)));
    EXPECT_EQ(Modulo11_Bradesco(QString::fromStdString("09" + zeros(chaveP, 11))), QLatin1Char('P'));

    // A Banrisul number whose first digit 9 makes the second 99: the first becomes 0.
    long long chave99 = -1;
    for (long long k = 1; k < 100000 && chave99 < 0; ++k) {
        const std::string n = zeros(k, 8);
        // Both conditions are needed: a first digit of 9, so that raising it wraps to 0, and
        // remainder 1, so that it is raised. Number 00000265 has both: its digit is 9, and the sum
        // 67 leaves 1. With 0 the sum is 49, remainder 5, and NC is "06".
        if (m10(n) == 9 && soma11(n + "9", 7) % 11 == 1) chave99 = k;
    }
    ASSERT_GT(chave99, 0);
    const QString n = QString::fromStdString(zeros(chave99, 8));
    EXPECT_EQ(Modulo11_Ban(n, 9), 99);
    EXPECT_TRUE(NC_Banrisul(n).startsWith(QLatin1Char('0'))) << NC_Banrisul(n).toStdString();
    // The prefix check above shows the wrap; this one also proves that the second digit was worked
    // out again from the new first digit.
    EXPECT_EQ(NC_Banrisul(n).toStdString(), nc_banrisul(n.toStdString()));
}

TEST(CodigosBoleto, SettingsOfTheWrongLengthNonDigitsLongKeysAndHugeValuesAreRefused)
{
    std::map<std::string, Caso> porNome;
    // emplace keeps the first case of a repeated name and drops later ones.
    for (Caso& c : casos()) porNome.emplace(c.nome, c);
    // Each row takes a case that the digit test accepts, spoils it, and names a text the message
    // must contain. The keys exceed the room by the least amount: Sicredi's 800000 plus 200000 is
    // 1000000, seven digits where six fit, and 100000 has six where a 6-digit agreement leaves
    // five.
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
        {"Banco do Brasil", [](Caso& c) { c.vencimento = QDate(1997, 10, 6); }, "anterior a 07/10/1997"},
        {"Banco do Brasil", [](Caso& c) { c.vencimento = QDate(); }, "não tem data de vencimento"},
        // Agreements the bank defines no slip for, a wallet of another length, a key too long
        // for the 4- and 6-digit agreements' number.
        {"Banco do Brasil", [](Caso& c) { c.ctx.Convenio_BB = QStringLiteral("12345"); }, "BB_CODCONVBANCO"},
        {"Banco do Brasil", [](Caso& c) { c.ctx.Convenio_BB = QStringLiteral("123456789"); c.chave = 1; }, "BB_CODCONVBANCO"},
        {"Banco do Brasil", [](Caso& c) { c.ctx.Carteira_BB = QStringLiteral("1"); }, "BB_NCARTEIRA"},
        {"Banco do Brasil", [](Caso& c) { c.ctx.Carteira_BB = QString(); }, "BB_NCARTEIRA"},
        {"Banco do Brasil 6", [](Caso& c) { c.chave = 100000; }, "100000"},
        {"Banco do Brasil 4", [](Caso& c) { c.chave = 10000000; }, "10000000"},
        {"Banco do Brasil 4", [](Caso& c) { c.ctx.Conta = 123456789; }, "BB_CC"},
        {"Santander", [](Caso& c) { c.ctx.Tipo_Carteira_Sant = QStringLiteral("9"); }, "SANT_TIPOCART"},
        // Itaú's agency/account digit is the modulo 10 of the two.
        {"Itau", [](Caso& c) { c.ctx.Agencia_DV = (c.ctx.Agencia_DV + 1) % 10; }, "IT_AG_DV"},
    };
    for (const Recusa& x : recusas) {
        // A copy, so one row's change does not reach the next row that uses the same case. at()
        // throws for a name that casos() does not have.
        Caso c = porNome.at(x.caso);
        x.muda(c);
        SCOPED_TRACE(std::string(x.caso) + " / " + x.nomeado);
        const CodigosBoleto r = GerarNossoNumero(c.ctx, c.chave, c.banco, c.valor, c.vencimento, kHoje);
        EXPECT_FALSE(r.valido());
        EXPECT_TRUE(r.recusa.contains(QString::fromUtf8(x.nomeado))) << r.recusa.toStdString();
        // A refusal must leave all three codes empty, so no half-built code can reach a slip.
        EXPECT_TRUE(r.codBarras.isEmpty() && r.linhaDigitavel.isEmpty() && r.nossoNumero.isEmpty());
    }
}

// The 2049 roll-over: a slip due on 14/10/2049 gets factor 1000, not a refusal.
TEST(CodigosBoleto, DueDatesAfterThe2049RollOverAreCoded)
{
    // Relies on the 7-digit agreement staying first in casos(); its free field does not depend on
    // the due date, which is the only thing changed here.
    const Caso base = casos().front(); // Banco do Brasil
    for (const QDate& d : {QDate(2049, 10, 13), QDate(2049, 10, 14), QDate(2060, 1, 1)}) {
        const CodigosBoleto r = GerarNossoNumero(base.ctx, base.chave, base.banco, base.valor, d, kHoje);
        ASSERT_TRUE(r.valido()) << r.recusa.toStdString();
        // Index 5 follows bank, currency and general digit, and the factor takes four digits.
        EXPECT_EQ(r.codBarras.mid(5, 4), Calc_fator_vencimento(d));
    }
    // The loop compares with the program's own factor function; this literal pins the value
    // itself.
    EXPECT_EQ(GerarNossoNumero(base.ctx, base.chave, base.banco, base.valor, QDate(2049, 10, 14), kHoje).codBarras.mid(5, 4),
              QStringLiteral("1000"));
}

// Published test vectors of a public bank-slip library of another language (the Ruby gem
// brcobranca, its test files): the expected bar codes and lines copied as they stand, the inputs
// set in this program's settings. Its wallet-168 vector takes the Itaú digit over agency and
// account too, against the bank's rule for that wallet (wallet and number only): left out.
TEST(CodigosBoleto, PublicTestVectorsOfEachBank)
{
    // A row needs only the settings its bank uses, set by ajusta on an empty context. An empty
    // barras or nossoNumero means that this code is not compared.
    struct Vetor {
        const char* nome;
        int banco;
        qint64 chave;
        vk::Decimal valor;
        QDate vencimento;
        std::function<void(ContextoBanco&)> ajusta;
        const char* barras;
        const char* linha; // "" when the library gives the bar code only
        const char* nossoNumero;
        // Left out by most rows; the Sicredi ones set 2016, because their number carries the year
        // 16. Key 8879 becomes 16, 208879 and the digit 3, as their line shows.
        QDate hoje = kHoje;
    } vetores[] = {
        {"BB convenio 4", BancoDoBrasil, 123456, 135.00_dec, QDate(2008, 2, 1),
         [](ContextoBanco& c) { c.Convenio_BB = QStringLiteral("1238"); c.Carteira_BB = QStringLiteral("18"); c.Agencia = 4042; c.Conta = 61900; },
         "00191376900000135001238012345640420006190018", "00191.23801 12345.640424 00061.900189 1 37690000013500", ""},
        {"BB convenio 6", BancoDoBrasil, 1234, 135.00_dec, QDate(2008, 2, 1),
         [](ContextoBanco& c) { c.Convenio_BB = QStringLiteral("123879"); c.Carteira_BB = QStringLiteral("18"); c.Agencia = 4042; c.Conta = 61900; },
         "00192376900000135001238790123440420006190018", "00191.23876 90123.440423 00061.900189 2 37690000013500", ""},
        {"BB convenio 7", BancoDoBrasil, 7777700168, 135.00_dec, QDate(2008, 2, 3),
         [](ContextoBanco& c) { c.Convenio_BB = QStringLiteral("1238798"); c.Carteira_BB = QStringLiteral("18"); },
         "00193377100000135000000001238798777770016818", "00190.00009 01238.798779 77700.168188 3 37710000013500", ""},
        {"BB convenio 7 carteira 17", BancoDoBrasil, 328, 2246.74_dec, QDate(2016, 7, 5),
         [](ContextoBanco& c) { c.Convenio_BB = QStringLiteral("1474166"); c.Carteira_BB = QStringLiteral("17"); },
         "00191684600002246740000001474166000000032817", "00190.00009 01474.166004 00000.328179 1 68460000224674", ""},
        {"BB convenio 8", BancoDoBrasil, 777700168, 135.00_dec, QDate(2008, 2, 1),
         [](ContextoBanco& c) { c.Convenio_BB = QStringLiteral("12387989"); c.Carteira_BB = QStringLiteral("18"); },
         "00193376900000135000000001238798977770016818", "00190.00009 01238.798977 77700.168188 3 37690000013500", ""},
        {"Santander 102", Santander, 9000026, 25.00_dec, QDate(2011, 10, 9),
         [](ContextoBanco& c) { c.Conta_Corrente_Txt = QStringLiteral("1899775"); c.Tipo_Carteira_Sant = QStringLiteral("102"); },
         "03399511500000025009189977500000900002690102", "03399.18997 77500.000904 00026.901025 9 51150000002500", "90000269"},
        {"Santander 102 b", Santander, 9000272, 54.00_dec, QDate(2012, 9, 8),
         [](ContextoBanco& c) { c.Conta_Corrente_Txt = QStringLiteral("1899775"); c.Tipo_Carteira_Sant = QStringLiteral("102"); },
         "03393545000000054009189977500000900027250102", "03399.18997 77500.000904 00272.501024 3 54500000005400", "90002725"},
        {"Banrisul", Banrisul, 22832563, 1278.90_dec, QDate(2015, 6, 26), [](ContextoBanco& c) { c.Agencia = 1102; c.Conta = 9000150; },
         "04191647100001278902111029000150228325634059", "04192.11107 29000.150226 83256.340593 1 64710000127890", "2283256351"},
        {"Banrisul b", Banrisul, 9274, 550.00_dec, QDate(2000, 7, 4), [](ContextoBanco& c) { c.Agencia = 1102; c.Conta = 9000150; },
         "04194100100000550002111029000150000092744028", "04192.11107 29000.150002 00927.440289 4 10010000055000", "0000927422"},
        {"Itau 175", Itau, 12345678, 0.00_dec, QDate(2009, 8, 14),
         [](ContextoBanco& c) { c.Tipo_Carteira_Itau = QStringLiteral("175"); c.Agencia = 810; c.Conta = 53678; c.Agencia_DV = 9; },
         "34191432900000000001751234567840810536789000", "34191.75124 34567.840813 05367.890000 1 43290000000000", "123456784"},
        {"Itau 175 b", Itau, 258281, 135.00_dec, QDate(2008, 2, 2),
         [](ContextoBanco& c) { c.Tipo_Carteira_Itau = QStringLiteral("175"); c.Agencia = 810; c.Conta = 53678; c.Agencia_DV = 9; },
         "34191377000000135001750025828170810536789000", "34191.75009 25828.170818 05367.890000 1 37700000013500", "002582817"},
        {"Itau 109 after 2025", Itau, 10152, 6757.87_dec, QDate(2029, 5, 20),
         [](ContextoBanco& c) { c.Tipo_Carteira_Itau = QStringLiteral("109"); c.Agencia = 1248; c.Conta = 2124; c.Agencia_DV = 6; },
         "34194254800006757871090001015271248021246000", "34191.09008 01015.271248 80212.460002 4 25480000675787", "000101527"},
        {"Bradesco 06", Bradesco, 75896452, 2952.95_dec, QDate(2009, 4, 30),
         [](ContextoBanco& c) { c.Tipo_Carteira_Brd = QStringLiteral("06"); c.Agencia = 1172; c.Conta = 403005; },
         "23795422300002952951172060007589645204030050", "23791.17209 60007.589645 52040.300502 5 42230000295295", ""},
        {"Bradesco 03", Bradesco, 777700168, 135.00_dec, QDate(2008, 2, 2),
         [](ContextoBanco& c) { c.Tipo_Carteira_Brd = QStringLiteral("03"); c.Agencia = 4042; c.Conta = 61900; },
         "23791377000000135004042030077770016800619000", "23794.04201 30077.770011 68006.190000 1 37700000013500", ""},
        {"Sicredi", Sicredi, 8879, 195.57_dec, QDate(2016, 8, 22), [](ContextoBanco& c) { c.Agencia = 710; c.Posto = 65; c.Conta = 129; },
         "", "74891.11620 08879.307109 65001.291015 1 68940000019557", "", QDate(2016, 7, 1)},
        {"Sicredi b", Sicredi, 8902, 700.00_dec, QDate(2016, 7, 25), [](ContextoBanco& c) { c.Agencia = 710; c.Posto = 65; c.Conta = 129; },
         "", "74891.11620 08902.107104 65001.291007 3 68660000070000", "", QDate(2016, 7, 1)},
    };
    for (const Vetor& v : vetores) {
        SCOPED_TRACE(v.nome);
        ContextoBanco c;
        // A new context for each vector, so no setting of the previous bank stays behind.
        v.ajusta(c);
        const CodigosBoleto r = GerarNossoNumero(c, v.chave, v.banco, v.valor, v.vencimento, v.hoje);
        ASSERT_TRUE(r.valido()) << r.recusa.toStdString();
        // Tests the first character only, which is the terminator when the expected text is empty.
        if (*v.barras) EXPECT_EQ(r.codBarras, QLatin1String(v.barras));
        EXPECT_EQ(r.linhaDigitavel, QLatin1String(v.linha));
        if (*v.nossoNumero) EXPECT_EQ(r.nossoNumero, QLatin1String(v.nossoNumero));
    }
    // Caixa SIGCB (beneficiary 245274, number 1): the library gives the free field.
    ContextoBanco cef;
    cef.Layout_Cef = QStringLiteral("SIGCB");
    cef.Conta = 245274;
    const CodigosBoleto r = GerarNossoNumero(cef, 1, Caixa, 10.00_dec, QDate(2026, 3, 10), kHoje);
    ASSERT_TRUE(r.valido()) << r.recusa.toStdString();
    // Read in pieces: 245274 and its digit 0, then 000, 1, 000, 4 and 000000001 from the number,
    // and the final digit 7 over the 24 before it.
    EXPECT_EQ(r.codBarras.mid(19), QStringLiteral("2452740000100040000000017"));
    EXPECT_EQ(r.nossoNumero, QStringLiteral("14000000000000001"));
    // Sicoob's nosso-número digit (agency 4327, beneficiary 0229385) for the numbers 1 to 11.
    const int dvs[] = {7, 4, 1, 9, 6, 3, 0, 8, 5, 3, 0};
    // Number 1 gives the sum 224, remainder 4, digit 7. Number 7 gives 242, remainder 0, and so 0;
    // number 11 reaches 231, again remainder 0.
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(calcula_digito_NN_sicoob(QStringLiteral("4327") + QStringLiteral("000") + QStringLiteral("0229385") +
                                           QString::number(n).rightJustified(7, QLatin1Char('0'))),
                  dvs[n - 1])
            << n;
    // Banco do Brasil's nosso-número digit of 17-digit numbers.
    EXPECT_EQ(DigitoNossoNumeroBB(QStringLiteral("12387989000004042")), QStringLiteral("4"));
    EXPECT_EQ(DigitoNossoNumeroBB(QStringLiteral("12387989000061900")), QStringLiteral("7"));
    // The agreement's eight digits contribute 271 and 719 adds 138: 409 leaves remainder 2, which
    // is the digit itself.
    EXPECT_EQ(DigitoNossoNumeroBB(QStringLiteral("12387989000000719")), QStringLiteral("2"));
}
