// Block E of EFD ICMS/IPI: the own ICMS assessment with the fund and the credit carried, the
// own credit paying the ICMS-ST due, the per-state ST rows and the E115 codes. Every file passes
// the structural checker with the Guia's E110/E111/E116 arithmetic.
#include "FiscalFixture.h"

using namespace vk::test;
using namespace vk::literals;
using vk::Decimal;

namespace {

// Feeds assessment totals, notes and ST sums into the writer's in-memory state, produces a whole
// file through gera and compares the block E lines as literal text. The own ICMS totals sit in
// estado.apuracao, while Soma_e200 and SomaRegistro_E115 gather their sums through escritor; both
// must be filled before gera, which runs LineBloco_E over them. Writing also sets results in the
// same state, such as the credit to carry, so those are read only after gera. Tests that loop over
// cases must renew that state for each case.
class BlocoE : public FiscalFixture {
protected:
    // The slots of geraArquivo go by position: the second holds the block E writer and the empty
    // ones add nothing. The lambda captures by reference, so it sees whatever the test put into
    // estado before this call.
    QByteArray gera()
    {
        return geraArquivo({{}, [&] { vk::efd::LineBloco_E(*escritor, estado); }, {}, {}});
    }
};

TEST_F(BlocoE, DebitsCreditsThePreviousCreditAndTheFundGiveTheAssessmentAndItsAdjustments)
{
    auto& a = estado.apuracao;
    a.TotalDebitos = 1000.00_dec;
    a.TotalCreditos = 400.00_dec;
    a.SaldoCredorAnterior = 100.00_dec;
    a.ValorFcp = 20.00_dec;
    nota({{"vlr_fcp", 20.00_dec}, {"vl_doc", 100.00_dec}});
    // One entry maps 5102 to a code, with a trailing blank that must not reach the file; the other
    // names a CFOP without a code. 5405 is in neither, so its sum falls to RS052999.
    escritor->parametros.s_p_c_cfop_X_E115 = {"5102=RS052102 ", "6102"};
    // The dotted and the plain CFOP must land in one sum: 100.005 + 50.00 = 150.005, written as
    // 150, so the half cent does not go up.
    vk::efd::SomaRegistro_E115(*escritor, "5.102", {}, 100.005_dec);
    vk::efd::SomaRegistro_E115(*escritor, "5102", {}, 50.00_dec);
    vk::efd::SomaRegistro_E115(*escritor, "5405", {}, 10.00_dec);
    const QByteArray dados = gera();
    EXPECT_EQ(problemas(dados), "");
    // 1000 of debits - 400 of credits - 20 of the fund - 100 carried in = 480 to pay. The fund
    // leaves the own ICMS and comes back in the last column, which is why E116 has a second line
    // of 20 under 006.
    EXPECT_EQ(registros(dados, "E110"), QStringList{"|E110|1000|0|0|0|400|0|0|20|100|480|0|480|0|20|"});
    EXPECT_EQ(registros(dados, "E111"), (QStringList{"|E111|RS031407|Ampara - RS|20|", "|E111|RS051507|Ampara - RS|20|"}));
    EXPECT_EQ(registros(dados, "E113"),
              QStringList{"|E113|C1|55|1||1|10012024||20|43240111222333000181550010000000011000000019|"});
    EXPECT_EQ(registros(dados, "E115"), (QStringList{"|E115|RS052102|150|5102|", "|E115|RS052999|10|5405|"}));
    // Due on the 20th of the next month when the settings give no day.
    EXPECT_EQ(registros(dados, "E116"), (QStringList{"|E116|000|480|20022024|0211|||||012024|", "|E116|006|20|20022024|1513|||||012024|"}));
    EXPECT_TRUE(registros(dados, "E200").isEmpty());
    // A period that ends with ICMS to pay carries no credit forward.
    EXPECT_EQ(a.SaldoCredorTransportar, Decimal());
}

TEST_F(BlocoE, TheOwnCreditPaysTheStDueAndTheRestIsCarried)
{
    // The amount moved is the smaller of the own credit and the ST due. In the first case 300 -
    // 100 leaves 200 of credit, 50 pays the ST and 150 is carried; in the second all 30 moves and
    // 50 - 30 = 20 is left for E250. With no credit there is neither an E111 nor the second E220.
    const struct {
        const char* caso;
        QDate inicio;
        Decimal anterior, debitos, stSaidas;
        QStringList e110, e111, e210, e220, e250;
        Decimal credito, creditoSt;
    } casos[] = {
        {"credit above the ST due", QDate(2024, 1, 1), 300_dec, 100_dec, 50_dec,
         {"|E110|100|0|0|50|0|0|0|0|300|0|0|0|150|0|"}, {"|E111|RS011513|Debitos ST|50|"},
         {"|E210|1|0|0|0|50|0|0|50|0|0|0|0|0|0|"}, {"|E220|RS101921||50|", "|E220|RS122702||50|"}, {}, 150_dec, Decimal()},
        {"credit below the ST due moves whole", QDate(2024, 1, 1), 30_dec, Decimal(), 50_dec,
         {"|E110|0|0|0|30|0|0|0|0|30|0|0|0|0|0|"}, {"|E111|RS011513|Debitos ST|30|"},
         {"|E210|1|0|0|0|30|0|0|50|0|20|0|20|0|0|"}, {"|E220|RS101921||50|", "|E220|RS122702||30|"},
         {"|E250|002|20|20022024|1224|||||012024|"}, Decimal(), Decimal()},
        {"December is due in January", QDate(2024, 12, 1), Decimal(), Decimal(), 50_dec,
         {"|E110|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"}, {}, {"|E210|1|0|0|0|0|0|0|50|0|50|0|50|0|0|"}, {"|E220|RS101921||50|"},
         {"|E250|002|50|20012025|1224|||||122024|"}, Decimal(), Decimal()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The framework sets the fixture up once per test, not per case, so it is rebuilt by hand
        // here; otherwise sums and files of one case would run into the next.
        TearDown();
        SetUp();
        periodo(c.inicio);
        estado.apuracao.SaldoCredorAnterior = c.anterior;
        estado.apuracao.TotalDebitos = c.debitos;
        estado.apuracao.StSaidas = c.stSaidas;
        const QByteArray dados = gera();
        EXPECT_EQ(problemas(dados), "");
        EXPECT_EQ(registros(dados, "E110"), c.e110);
        EXPECT_EQ(registros(dados, "E111"), c.e111);
        // One month on and one day back gives the last day of the month, 01/12/2024 to 31/12/2024.
        // This holds because each inicio is the first of a month.
        EXPECT_EQ(registros(dados, "E200"), QStringList{"|E200|RS|" + c.inicio.toString("ddMMyyyy") + "|"
                                                        + c.inicio.addMonths(1).addDays(-1).toString("ddMMyyyy") + "|"});
        EXPECT_EQ(registros(dados, "E210"), c.e210);
        EXPECT_EQ(registros(dados, "E220"), c.e220);
        EXPECT_EQ(registros(dados, "E250"), c.e250);
        EXPECT_EQ(estado.apuracao.SaldoCredorTransportar, c.credito);
        EXPECT_EQ(estado.apuracao.SaldoCredorTransportarST, c.creditoSt);
    }
}

TEST_F(BlocoE, ObligationsCarryTheRevenueCodesOfTheShopsStateFromTheSettings)
{
    // An SP shop: its own ICMS and own-state ST due under SP's codes as the settings hold them;
    // another state's ST through GNRE. Without codes in the settings, SP's own; the ICMS due on
    // the settings' day of the next month (the month's last day when it is shorter).
    const struct {
        const char *icms, *st, *e116, *e250;
        int dia;
        const char* vencimento;
    } casos[] = {{"046-2", "063-2", "046-2", "063-2", 0, "20022024"}, {"", "", "046-2", "063-2", 9, "09022024"},
                 {"1234", "", "1234", "063-2", 31, "29022024"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.icms);
        // A lighter renewal than in the test above: the writer's file is closed and opened again
        // and the state replaced, so the ST sums of the earlier case are not added to this one's
        // 30 and 12.
        escritor->Close_File();
        escritor->Open_File();
        estado = vk::efd::EstadoFiscal();
        escritor->parametros.UfEmpresa = QStringLiteral("SP");
        escritor->parametros.CodRecIcms = QLatin1String(c.icms);
        escritor->parametros.CodRecSt = QLatin1String(c.st);
        escritor->parametros.DiaVencIcms = c.dia;
        estado.apuracao.TotalDebitos = 100.00_dec;
        vk::efd::Soma_e200(*escritor, "GRAVAR", "SP", 30.00_dec, "5403", "D");
        vk::efd::Soma_e200(*escritor, "GRAVAR", "RJ", 12.00_dec, "6403", "D");
        const QByteArray dados = gera();
        EXPECT_EQ(problemas(dados), "");
        EXPECT_EQ(registros(dados, "E116"),
                  QStringList{QStringLiteral("|E116|000|100|%1|%2|||||012024|").arg(QLatin1String(c.vencimento), QLatin1String(c.e116))});
        // DiaVencIcms moves only the E116: the ST stays due on the 20th with the day set to 9 or
        // 31. The own state's 30 and the other state's 12 keep separate lines and codes.
        EXPECT_EQ(registros(dados, "E250"), (QStringList{QStringLiteral("|E250|002|30|20022024|%1|||||012024|").arg(QLatin1String(c.e250)),
                                                         QStringLiteral("|E250|999|12|20022024|100099|||||012024|")}));
    }
}

// A state whose codes the program does not know has none but the settings': the critique asks
// for them instead of the file carrying another state's code.
TEST(CodigosDeReceita, FollowTheShopsStateOrTheSettings)
{
    // The lower-case "sp" must find the same codes as "SP".
    for (const auto& [uf, icms, st] : {std::tuple{"RS", "0211", "1224"}, std::tuple{"sp", "046-2", "063-2"}, std::tuple{"MG", "", ""},
                                       std::tuple{"PR", "", ""}}) {
        ::ParametrosEscrita p;
        p.UfEmpresa = QLatin1String(uf);
        EXPECT_EQ(vk::efd::codigoReceitaIcms(p), QLatin1String(icms)) << uf;
        EXPECT_EQ(vk::efd::codigoReceitaSt(p), QLatin1String(st)) << uf;
        // A code in the settings wins over the state's own and loses its outer blanks, also for
        // the states that have none.
        p.CodRecIcms = QStringLiteral(" 121-3 ");
        EXPECT_EQ(vk::efd::codigoReceitaIcms(p), QStringLiteral("121-3")) << uf;
    }
}

TEST_F(BlocoE, StOfOtherStatesGoesToItsKindByCfop)
{
    // Each CFOP and kind pair feeds its own column of the state's row. The mixed case, the dotted
    // CFOP and the lower-case kind are deliberate: all four calls must meet in one SC row, each
    // amount rounded from 10.006 to 10.01.
    const struct {
        const char* cfop;
        const char* tipo;
        const char* campo;
    } casos[] = {{"2414", "C", "vl_06"}, {"2.411", "c", "vl_04"}, {"2603", "C", "vl_05"}, {"6404", "D", "vlr_debito"}};
    for (const auto& c : casos) vk::efd::Soma_e200(*escritor, "Gravar", "sc", 10.006_dec, c.cfop, c.tipo);
    // BUSCAR must add nothing: vlr_debito is still 10.01 below, not 109.01.
    vk::efd::Soma_e200(*escritor, "BUSCAR", "SC", 99_dec, "6404", "D");
    auto& t = escritor->registros.tblB_E200;
    ASSERT_EQ(t.RecordCount(), 1);
    ASSERT_TRUE(t.FindKey({"SC"}));
    for (const auto& c : casos) EXPECT_EQ(t.FieldByName(c.campo).AsDecimal(), 10.01_dec) << c.cfop;

    // Brings the debit to 10.01 + 69.99 = 80. The three credit columns take off 3 x 10.01 = 30.03,
    // which leaves the 49,97 of the E210.
    vk::efd::Soma_e200(*escritor, "GRAVAR", "SC", 69.99_dec, "6404", "D");
    const QByteArray dados = gera();
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, "E210"), QStringList{"|E210|1|0|10,01|10,01|10,01|0|80|0|0|49,97|0|49,97|0|0|"});
}

} // namespace
