// Itaú: CNAB 240 (file 040, batch 030; segments P, Q and, with a fine, R) or the bank's CNAB
// 400 (header, detail, fine record, drawer record, trailer) by the setting IT_CNAB.
#include "RegistroCnab.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

namespace {

// Builds the Itaú remittance in one of two layouts, chosen by the entry function at the end. Both
// routes skip the slips of other banks, write a header, turn each Itaú slip into one or more
// records and close with totals or a trailer. The fine and the drawer are settings of the whole
// run, so they add the same extra records or fields to each slip. A slip that cannot be laid out
// ends the run with its reason in recusa, which the caller must test before using the lines.
const QString k341 = QStringLiteral("341");

// The wallet letter of the CNAB 400 detail.
QString letraDaCarteira(const QString& carteira)
{
    // The comparison is on the exact text, so "109" gives "I" but "0109" or "109 " would fall
    // through to the blank.
    static const QStringList deI{QStringLiteral("108"), QStringLiteral("180"), QStringLiteral("121"), QStringLiteral("104"),
                                 QStringLiteral("188"), QStringLiteral("112"), QStringLiteral("115"), QStringLiteral("109")};
    if (deI.contains(carteira)) return QStringLiteral("I");
    if (carteira == QLatin1String("150")) return QStringLiteral("U");
    if (carteira == QLatin1String("147")) return QStringLiteral("E");
    // A blank rather than an empty string, because the detail gives the letter one fixed position,
    // 108.
    return QStringLiteral(" ");
}

// Punctuation goes first, so a number typed with dots, slash and dash fills the same 14 positions
// as one typed bare.
QString digitos14(const QString& texto) { return E14(SoNumeros(texto)); }

// Lines are gathered in e, not in r, until the file is closed. A refusal on the way therefore
// returns with r.linhas empty, though quantidade and soma may already count the slips before the
// bad one.
LinhasRemessa itau240(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora)
{
    LinhasRemessa r;
    // The nosso número goes in a numeric field: a slip whose number holds anything but digits is
    // refused before a line is made.
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Itau) continue;
        const QString nn = b.NOSSONUMERO.trimmed();
        // Nine is the width of the field at 41 to 49. The number is trimmed here and again when
        // written, so " 12345678 " passes as eight digits, while "12-3", an empty number and ten
        // digits are refused.
        bool ok = !nn.isEmpty() && nn.size() <= 9;
        // The test is for "0" to "9" alone; QChar::isDigit would also let through the digits of
        // other scripts.
        for (const QChar c : nn) ok = ok && c.unicode() >= '0' && c.unicode() <= '9';
        if (!ok) {
            r.recusa = QStringLiteral("O nosso número \"%1\" do boleto do %2 não é um número de até 9 dígitos, e o arquivo do Itaú "
                                      "só o aceita assim. O arquivo de remessa não foi gerado.")
                           .arg(nn, QuemDoBoleto(b));
            return r;
        }
    }
    // Read once for the run: either all the slips get a segment R or none does.
    const bool multa = NumeroAcimaDeZero(ctx.Multa_Campo);
    const bool sacador = !ctx.Sacador_Nome.isEmpty();
    const QString hoje = Data8(agora.date());
    Esqueleto240 e;

    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    e.headerArquivo(MontaRegistro(
        240, {K(1, 3, k341), K(4, 7, QStringLiteral("0000")), K(8, 8, QStringLiteral("0")), B(9, 17), K(18, 18, QStringLiteral("2")),
              N(19, 32, ctx.Cnpj_Cedente), B(33, 52), K(53, 53, QStringLiteral("0")), N(54, 57, ctx.Agencia), B(58, 58),
              K(59, 65, QStringLiteral("0000000")), N(66, 70, ctx.Conta), B(71, 71), N(72, 72, ctx.Agencia_DV), T(73, 102, ctx.Nome_Cedente),
              T(103, 132, QStringLiteral("BANCO ITAU SA")), B(133, 142), K(143, 143, QStringLiteral("1")), N(144, 151, hoje),
              N(152, 157, Hora6(agora.time())), N(158, 163, numeroRemessa), K(164, 166, QStringLiteral("040")),
              K(167, 171, QStringLiteral("00000")), B(172, 225), K(226, 228, QStringLiteral("000")), B(229, 240)}));

    r.progresso << QStringLiteral(">>> Criando Header de lote <<<");
    // The batch number must be set before the batch header and the segments are built, since both
    // read it from e.
    e.lote = 1;
    e.headerLote(MontaRegistro(
        240, {K(1, 3, k341), N(4, 7, e.lote), K(8, 8, QStringLiteral("1")), K(9, 9, QStringLiteral("R")), K(10, 11, QStringLiteral("01")),
              K(12, 13, QStringLiteral("00")), K(14, 16, QStringLiteral("030")), B(17, 17), K(18, 18, QStringLiteral("2")),
              K(19, 19, QStringLiteral("0")), N(20, 33, ctx.Cnpj_Cedente), B(34, 53), K(54, 54, QStringLiteral("0")), N(55, 58, ctx.Agencia),
              B(59, 59), K(60, 66, QStringLiteral("0000000")), N(67, 71, ctx.Conta), B(72, 72), N(73, 73, ctx.Agencia_DV),
              T(74, 103, ctx.Nome_Cedente), B(104, 183), N(184, 191, numeroRemessa), N(192, 199, hoje), N(200, 207, hoje), B(208, 240)}));

    int titulos = 0;
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Itau) continue;
        const QString doc = Documento(b);
        try {
            // Positions 1 to 17 are common to the segments P, Q and R. Each call takes the next
            // segment number, so call it once per segment and in the order the lines are added; an
            // extra call would leave a gap in the numbering.
            const auto inicio = [&](const char* segmento) {
                const int seq = e.proximoSegmento();
                return std::vector<Campo>{K(1, 3, k341),      N(4, 7, e.lote), K(8, 8, QStringLiteral("3")), N(9, 13, seq),
                                          K(14, 14, QLatin1String(segmento)), B(15, 15), K(16, 17, b.movimento)};
            };
            std::vector<Campo> p = inicio("P");
            // The due date is written twice: at 78 to 85 as the slip's own, and at 119 to 126 just
            // before the daily interest.
            p.insert(p.end(), {K(18, 18, QStringLiteral("0")), N(19, 22, ctx.Agencia), B(23, 23), K(24, 30, QStringLiteral("0000000")),
                               N(31, 35, ctx.Conta), B(36, 36), N(37, 37, ctx.Agencia_DV), N(38, 40, ctx.Tipo_Carteira_Itau),
                               N(41, 49, b.NOSSONUMERO.trimmed()), B(50, 57), K(58, 62, QStringLiteral("00000")), T(63, 72, doc), B(73, 77),
                               N(78, 85, Data8(b.DATAVENCIMENTO)), N(86, 100, Centavos(b.VALORBOLETO)), K(101, 105, QStringLiteral("00000")),
                               K(106, 106, QStringLiteral("0")), K(107, 108, QStringLiteral("01")), T(109, 109, ctx.Aceite),
                               N(110, 117, Data8(b.DATAEMISSAO)), K(118, 118, QStringLiteral("0")), N(119, 126, Data8(b.DATAVENCIMENTO)),
                               N(127, 141, JurosDia(ctx.Juros_Campo, b.VALORBOLETO))});
            // Itaú's 142 is a zero, not a discount code: the date and the amount alone.
            const DescontoBoleto desconto = DescontoDe(b);
            p.insert(p.end(), {K(142, 142, QStringLiteral("0")), N(143, 150, desconto.data8), N(151, 165, desconto.centavos), Z(166, 195), T(196, 220, doc), K(221, 221, ctx.Protesto_Codigo),
                               K(222, 223, ctx.Protesto_Dias), K(224, 224, QStringLiteral("0")), K(225, 226, QStringLiteral("00")), Z(227, 239),
                               B(240, 240)});
            e.linhas << MontaRegistro(240, p);
            // Counts the P segments, one per slip whatever the number of its other segments. As
            // any failure leaves the function, it equals quantidade when the file is closed.
            ++titulos;

            const InscricaoSacado insc = InscricaoDoSacado(b.CNPJCPFSACADO);
            std::vector<Campo> q = inicio("Q");
            // The "0" in front fills the first of the 15 positions 19 to 33, and the payer's
            // number takes the other 14.
            q.insert(q.end(), {K(18, 18, insc.tipo), K(19, 33, QStringLiteral("0") + insc.numero), T(34, 63, b.NOMESACADO), B(64, 73),
                               T(74, 113, b.ENDERECOSACADO), T(114, 128, b.BAIRROSACADO), T(129, 136, SoNumeros(b.CEPSACADO)),
                               T(137, 151, b.CIDADESACADO), T(152, 153, b.ESTADOSACADO)});
            // Both branches cover exactly 154 to 209, so the fields from 210 on follow either one.
            // Without a drawer the type is "1" and the number is zeros.
            if (sacador)
                q.insert(q.end(), {K(154, 154, QStringLiteral("2")), K(155, 155, QStringLiteral("0")), K(156, 169, digitos14(ctx.Sacador_Cnpj)),
                                   T(170, 199, ctx.Sacador_Nome), B(200, 209)});
            else
                q.insert(q.end(), {K(154, 154, QStringLiteral("1")), Z(155, 169), B(170, 209)});
            q.insert(q.end(), {K(210, 212, QStringLiteral("000")), B(213, 240)});
            e.linhas << MontaRegistro(240, q);

            if (multa) {
                std::vector<Campo> rr = inicio("R");
                // The payer's occurrence code, the debit account's fields and the debit notice are
                // numeric in Itaú's layout: zeros, never blanks.
                rr.insert(rr.end(), {Z(18, 65), K(66, 66, QStringLiteral("2")), N(67, 74, Data8(b.DATAVENCIMENTO)), N(75, 89, ctx.Multa_Campo),
                                     B(90, 199), Z(200, 215), B(216, 216), Z(217, 228), B(229, 230), K(231, 231, QStringLiteral("0")),
                                     B(232, 240)});
                e.linhas << MontaRegistro(240, rr);
            }
        } catch (const RegistroInvalido& x) {
            // The catch turns the exception into a message that names the slip, and nothing after
            // it is tried.
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        // Reached only when all the segments of the slip are in, so a refused slip is in neither
        // the count nor the sum.
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }

    // Runs after the loop because the closing needs the finished segments in e and the final
    // number of slips.
    FechaArquivo240(r, e, k341, titulos, 123);
    return r;
}

// Writes straight into r.linhas, unlike the 240 route, so a refusal here leaves the header and the
// records made so far. These may include the detail of the refused slip, if it was a later record
// of the same slip that failed.
LinhasRemessa itau400(const ContextoBanco& ctx, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                      const std::map<int, QString>& emails)
{
    LinhasRemessa r;
    const bool multa = NumeroAcimaDeZero(ctx.Multa_Campo);
    const bool sacador = !ctx.Sacador_Nome.isEmpty();
    // The protest code is translated for this layout: "1" becomes "34", "2" becomes "35" and
    // anything else, an empty code included, becomes "10". The 240 segment P takes the code as it
    // stands.
    const QString instrucao = ctx.Protesto_Codigo == QLatin1String("1")   ? QStringLiteral("34")
                              : ctx.Protesto_Codigo == QLatin1String("2") ? QStringLiteral("35")
                                                                          : QStringLiteral("10");
    // Each record after the header raises this as it is written. With a fine and a drawer a slip
    // takes three numbers: the first has 2, 3 and 4, the second 5, 6 and 7, and the trailer 8.
    int sequencia = 1;
    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("0")), K(2, 2, QStringLiteral("1")), K(3, 9, QStringLiteral("REMESSA")),
                                    K(10, 11, QStringLiteral("01")), T(12, 26, QStringLiteral("COBRANCA")), N(27, 30, ctx.Agencia),
                                    K(31, 32, QStringLiteral("00")), N(33, 37, ctx.Conta), N(38, 38, ctx.Agencia_DV), B(39, 46),
                                    T(47, 76, ctx.Nome_Cedente), K(77, 79, k341), T(80, 94, QStringLiteral("BANCO ITAU SA")),
                                    N(95, 100, Data6(agora.date())), B(101, 394), K(395, 400, QStringLiteral("000001"))});
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Itau) continue;
        const QString doc = Documento(b);
        try {
            const InscricaoSacado insc = InscricaoDoSacado(b.CNPJCPFSACADO);
            const std::vector<Campo> desconto = Desconto400(b);
            // With a drawer the record carries "04" and the drawer's number in place of "02" and
            // the company's own. The type and the number depend on the same flag and must change
            // together. At 219 the payer's one-character type gets a "0" in front to fill two
            // positions.
            r.linhas << MontaRegistro(
                400, {K(1, 1, QStringLiteral("1")), K(2, 3, sacador ? QStringLiteral("04") : QStringLiteral("02")),
                      K(4, 17, digitos14(sacador ? ctx.Sacador_Cnpj : ctx.Cnpj_Cedente)), N(18, 21, ctx.Agencia), K(22, 23, QStringLiteral("00")),
                      N(24, 28, ctx.Conta), N(29, 29, ctx.Agencia_DV), B(30, 33), K(34, 37, QStringLiteral("0000")), T(38, 62, doc),
                      T(63, 70, b.NOSSONUMERO.left(8)), Z(71, 83), N(84, 86, ctx.Tipo_Carteira_Itau), B(87, 107),
                      K(108, 108, letraDaCarteira(ctx.Tipo_Carteira_Itau)), K(109, 110, b.movimento), T(111, 120, doc),
                      N(121, 126, Data6(b.DATAVENCIMENTO)), N(127, 139, Centavos(b.VALORBOLETO)), K(140, 142, k341),
                      K(143, 147, QStringLiteral("00000")), K(148, 149, QStringLiteral("01")), T(150, 150, ctx.Aceite),
                      N(151, 156, Data6(b.DATAEMISSAO)), K(157, 158, instrucao), B(159, 160), N(161, 173, JurosDia(ctx.Juros_Campo, b.VALORBOLETO)),
                      desconto[0], desconto[1], Z(193, 218), K(219, 220, QStringLiteral("0") + insc.tipo), K(221, 234, insc.numero),
                      T(235, 264, b.NOMESACADO), B(265, 274), T(275, 314, b.ENDERECOSACADO), T(315, 326, b.BAIRROSACADO),
                      T(327, 334, SoNumeros(b.CEPSACADO)), T(335, 349, b.CIDADESACADO), T(350, 351, b.ESTADOSACADO),
                      T(352, 381, ctx.Sacador_Nome), B(382, 385), N(386, 391, Data6(b.DATAVENCIMENTO)), K(392, 393, ctx.Protesto_Dias),
                      B(394, 394), N(395, 400, ++sequencia)});
            // The fine record must come right after its detail, since it holds the due date and
            // the fine but nothing that names the slip.
            if (multa)
                r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("2")), K(2, 2, QStringLiteral("2")), N(3, 10, Data8(b.DATAVENCIMENTO)),
                                                N(11, 23, ctx.Multa_Campo), B(24, 394), N(395, 400, ++sequencia)});
            if (sacador) {
                // A client missing from the map is no error: the e-mail field is then filled from
                // an empty string and the record is still written.
                const auto email = emails.find(b.COD_CLI);
                r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("5")), T(2, 121, email == emails.end() ? QString() : email->second),
                                                K(122, 123, QStringLiteral("02")), K(124, 137, digitos14(ctx.Sacador_Cnpj)),
                                                T(138, 177, ctx.Sacador_Rua), T(178, 189, ctx.Sacador_Bairro),
                                                T(190, 197, SoNumeros(ctx.Sacador_Cep)), T(198, 212, ctx.Sacador_Cidade),
                                                T(213, 214, ctx.Sacador_Uf), B(215, 394), N(395, 400, ++sequencia)});
            }
        } catch (const RegistroInvalido& x) {
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        // Counts slips, not records: one slip with its fine and drawer records adds 1.
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("9")), B(2, 394), N(395, 400, ++sequencia)});
    return r;
}

} // namespace

// Despite its name it serves both layouts: only the value 400 selects the CNAB 400, and any other
// value gives the CNAB 240. The remittance number is used by the 240 alone and the e-mails by the
// 400 alone.
LinhasRemessa GerarItau_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                                const std::map<int, QString>& emails)
{
    return ctx.Cnab_Itau == 400 ? itau400(ctx, boletos, agora, emails) : itau240(ctx, numeroRemessa, boletos, agora);
}

} // namespace vk::boletos
