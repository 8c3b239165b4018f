// Banrisul: the bank's CNAB 400 (header, one detail a slip, trailer) or CNAB 240 (file 103,
// batch 060; segments P, Q and, with a fine, R) by the setting BAN_CNAB; its wallet types "1"
// (simple collection) and "R" (discount of duplicates) decide several fields.
#include "RegistroCnab.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

namespace {

// Banrisul's number in the bank clearing system, kept as text so its leading zero survives. The
// 400 layout writes it in the header at 77-79 and in the details at 140-142; the 240 layout opens
// its records with it.
const QString k041 = QStringLiteral("041");

// Builds the 400 file in one pass and keeps two tallies of the same amounts: `total` for the
// file's own trailer, `r.soma` and `r.quantidade` for the caller. On a refusal `r.linhas` already
// holds the header and the earlier slips, so `r.recusa` has to be looked at before the lines are
// used.
LinhasRemessa banrisul400(const ContextoBanco& ctx, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora)
{
    LinhasRemessa r;
    const bool descontoDuplicatas = ctx.Tipo_Carteira == QLatin1String("R");
    const QString tipo = descontoDuplicatas ? QStringLiteral("R") : QStringLiteral("1");
    const bool multa = NumeroAcimaDeZero(ctx.Multa_Campo);
    // Without a fine the percentage goes as blanks.
    const QString multaCampo = multa ? ctx.Multa_Campo : QStringLiteral("   ");
    // Five characters for positions 322-326 in each case. With Multa_Campo "020" the discount
    // wallet gets "02000" and simple collection "02001"; without a fine both come to five blanks,
    // three from `multaCampo` and two from the suffix.
    const QString blocoMulta = descontoDuplicatas ? (multa ? multaCampo + QStringLiteral("00") : QStringLiteral("     "))
                                                  : multaCampo + (multa ? QStringLiteral("01") : QStringLiteral("  "));
    // Instruction 1: protest "09" or "23"; the discount wallet leaves "23" blank.
    const QString instrucao1 = descontoDuplicatas && ctx.Protesto_Codigo == QLatin1String("23") ? QStringLiteral("  ") : ctx.Protesto_Codigo;
    // The header carries 000001 as a constant, so counting starts at 1 and each later record takes
    // `++sequencia`. With three slips the details are 2, 3 and 4 and the trailer is 5.
    int sequencia = 1;
    vk::Decimal total;

    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    // `left(10)` cuts a long Codigo_Office and `leftJustified(10)` fills a short one. Both are
    // needed to get exactly the ten characters of 117-126, since `leftJustified` on its own does
    // not shorten.
    r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("0")), K(2, 2, QStringLiteral("1")), K(3, 9, QStringLiteral("REMESSA")), B(10, 26),
                                    T(27, 39, ctx.Codigo_Cedente), B(40, 46), T(47, 76, ctx.Nome_Cedente), K(77, 79, k041),
                                    K(80, 87, QStringLiteral("BANRISUL")), B(88, 94), N(95, 100, Data6(agora.date())), B(101, 109),
                                    descontoDuplicatas ? K(110, 113, QStringLiteral("0808")) : B(110, 113), B(114, 114),
                                    descontoDuplicatas ? K(115, 115, QStringLiteral("P")) : B(115, 115), B(116, 116),
                                    descontoDuplicatas ? K(117, 126, ctx.Codigo_Office.left(10).leftJustified(10)) : B(117, 126),
                                    B(127, 394), K(395, 400, QStringLiteral("000001"))});
    for (const BoletoRemessa& b : boletos) {
        // A slip of another bank is passed over without a refusal. It takes no sequence number and
        // enters neither the count nor the totals, so a list with no Banrisul slip still yields a
        // header and a trailer.
        if (b.NRO_BANCO != Banrisul) continue;
        const QString doc = Documento(b);
        try {
            // No document digits at all: type "99" ("000" and blanks).
            const QString digitos = SoNumeros(b.CNPJCPFSACADO);
            const QString tipoInsc = digitos.isEmpty() ? QStringLiteral("99") : digitos.size() < 12 ? QStringLiteral("01") : QStringLiteral("02");
            // Fourteen characters whatever the payer has: an 11-digit CPF becomes "000" plus its
            // digits, a 14-digit CNPJ goes as it is, and no digits at all gives "000" and eleven
            // blanks. The limit of 12 here must stay the same as the one that picks `tipoInsc`, or
            // type and number would disagree.
            const QString insc = E14(digitos.size() < 12 ? QStringLiteral("000") + digitos : digitos);
            std::vector<Campo> d{K(1, 1, QStringLiteral("1")), B(2, 17),           T(18, 30, ctx.Codigo_Cedente), B(31, 37), T(38, 62, doc),
                                 T(63, 72, b.NOSSONUMERO),      B(73, 107),         K(108, 108, tipo),            K(109, 110, b.movimento),
                                 T(111, 120, doc),              N(121, 126, Data6(b.DATAVENCIMENTO)), N(127, 139, Centavos(b.VALORBOLETO)),
                                 K(140, 142, k041),             B(143, 147)};
            // Both branches cover 148-149, so the wallet changes the content and not the layout.
            // The same holds for the choices at 159-173 and 370-371: a position dropped from one
            // branch would leave a gap for that wallet alone.
            if (descontoDuplicatas)
                d.push_back(B(148, 149));
            else
                d.push_back(K(148, 149, ctx.Distribuicao));
            d.insert(d.end(), {T(150, 150, ctx.Aceite), N(151, 156, Data6(b.DATAEMISSAO)), K(157, 158, instrucao1)});
            // Simple collection announces a fine with instruction "18" and interest with "1" at
            // 161, followed by Juros_Campo just as configured. This is the configured rate, where
            // the 240 layout writes an amount per day worked out for the slip.
            if (descontoDuplicatas)
                d.insert(d.end(), {B(159, 160), B(161, 161), B(162, 173)});
            else
                d.insert(d.end(), {multa ? K(159, 160, QStringLiteral("18")) : B(159, 160),
                                   NumeroAcimaDeZero(ctx.Juros_Campo) ? K(161, 161, QStringLiteral("1")) : B(161, 161), N(162, 173, ctx.Juros_Campo)});
            // Brings 174-192, exactly the stretch between the interest field that ends at 173 and
            // the zeros that start at 193.
            Junta(d, Desconto400(b));
            d.insert(d.end(), {Z(193, 205), Z(206, 218), K(219, 220, tipoInsc), K(221, 234, insc), T(235, 269, b.NOMESACADO), B(270, 274),
                               T(275, 314, b.ENDERECOSACADO), B(315, 321), K(322, 326, blocoMulta), T(327, 334, SoNumeros(b.CEPSACADO)),
                               T(335, 349, b.CIDADESACADO), T(350, 351, b.ESTADOSACADO), B(352, 369),
                               descontoDuplicatas ? B(370, 371) : K(370, 371, ctx.Protesto_Dias), B(372, 394), N(395, 400, ++sequencia)});
            r.linhas << MontaRegistro(400, d);
        } catch (const RegistroInvalido& x) {
            // One bad slip stops the whole file. The message names the slip and carries the reason
            // given by the record builder, so the user can correct it and generate again.
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        total += b.VALORBOLETO;
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    // The total has the 13 digits of the details' amount field, also in whole cents, and covers
    // the slips written here, not the whole list received.
    r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("9")), B(2, 27), N(28, 40, Centavos(total)), B(41, 394), N(395, 400, ++sequencia)});
    return r;
}

// Builds the 240 file through `Esqueleto240`, which holds the lines and counters until the end.
// They reach `r.linhas` in FechaArquivo240, so a refusal midway returns no lines, unlike the 400
// writer.
LinhasRemessa banrisul240(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora)
{
    LinhasRemessa r;
    const bool descontoDuplicatas = ctx.Tipo_Carteira == QLatin1String("R");
    const bool multa = NumeroAcimaDeZero(ctx.Multa_Campo);
    // One code serves both position 61 (who issues the slip) and 62 (who distributes it): "1" when
    // Distribuicao is "06", "2" for any other value.
    const QString emissao = ctx.Distribuicao == QLatin1String("06") ? QStringLiteral("1") : QStringLiteral("2");
    // Protest "1", none "3"; no days is no protest either way ("0").
    const QString protesto = ctx.Protesto_Dias == QLatin1String("00")   ? QStringLiteral("0")
                             : ctx.Protesto_Codigo == QLatin1String("09") ? QStringLiteral("1")
                                                                          : QStringLiteral("3");
    const QString hoje = Data8(agora.date());
    Esqueleto240 e;

    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    e.headerArquivo(MontaRegistro(240, {K(1, 3, k041), K(4, 7, QStringLiteral("0000")), K(8, 8, QStringLiteral("0")), B(9, 17),
                                        K(18, 18, QStringLiteral("2")), N(19, 32, ctx.Cnpj_Cedente), T(33, 52, ctx.Codigo_Cedente), Z(53, 57), B(58, 58), Z(59, 70), B(71, 72),
                                        T(73, 102, ctx.Nome_Cedente), T(103, 132, QStringLiteral("BANRISUL")), B(133, 142),
                                        K(143, 143, QStringLiteral("1")), N(144, 151, hoje), N(152, 157, Hora6(agora.time())),
                                        N(158, 163, numeroRemessa), K(164, 166, QStringLiteral("103")), K(167, 171, QStringLiteral("01600")),
                                        B(172, 240)}));
    r.progresso << QStringLiteral(">>> Criando Header de lote <<<");
    // Set before the batch header is made, because that record and every segment after it read
    // `e.lote` for positions 4-7. The file header stands outside the batch and writes "0000"
    // there.
    e.lote = 1;
    e.headerLote(MontaRegistro(240, {K(1, 3, k041), N(4, 7, e.lote), K(8, 8, QStringLiteral("1")), K(9, 9, QStringLiteral("R")),
                                     K(10, 11, QStringLiteral("01")), B(12, 13), K(14, 16, QStringLiteral("060")), B(17, 17),
                                     K(18, 18, QStringLiteral("2")), K(19, 19, QStringLiteral("0")), N(20, 33, ctx.Cnpj_Cedente),
                                     T(34, 53, ctx.Codigo_Cedente), Z(54, 58), B(59, 59), Z(60, 71), B(72, 73), T(74, 103, ctx.Nome_Cedente),
                                     B(104, 183), N(184, 191, numeroRemessa), N(192, 199, hoje), Z(200, 207), B(208, 240)}));
    int titulos = 0;
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Banrisul) continue;
        const QString doc = Documento(b);
        try {
            // Opens a segment with its first 17 positions and counts it, so it must be called once
            // per record and in file order. With a fine the first slip takes 1, 2 and 3 for P, Q
            // and R and the next one starts at 4; without a fine it starts at 3.
            const auto inicio = [&](const char* segmento) {
                const int seq = e.proximoSegmento();
                return std::vector<Campo>{K(1, 3, k041),      N(4, 7, e.lote), K(8, 8, QStringLiteral("3")), N(9, 13, seq),
                                          K(14, 14, QLatin1String(segmento)), B(15, 15), K(16, 17, b.movimento)};
            };
            // The interest further down is an amount in cents. With Juros_Campo "300" (3.00% a
            // month) and a slip of 1000.00 it is 300 x 1000 / 3000 = 100, that is 1.00 a day.
            std::vector<Campo> p = inicio("P");
            // Agency and account are numeric fields the collection leaves unused: zeros.
            p.insert(p.end(), {Z(18, 22), B(23, 23), Z(24, 35), B(36, 37), T(38, 57, b.NOSSONUMERO),
                               K(58, 58, descontoDuplicatas ? QStringLiteral("4") : QStringLiteral("1")), K(59, 59, QStringLiteral("1")),
                               K(60, 60, QStringLiteral("1")), K(61, 61, emissao), K(62, 62, emissao), T(63, 77, doc),
                               N(78, 85, Data8(b.DATAVENCIMENTO)), N(86, 100, Centavos(b.VALORBOLETO)), Z(101, 105), B(106, 106),
                               K(107, 108, QStringLiteral("02")), T(109, 109, ctx.Aceite), N(110, 117, Data8(b.DATAEMISSAO))});
            // The monthly rate spread over 30 days, from the day after the due date.
            Junta(p, Juros240(QStringLiteral("1"), b.DATAVENCIMENTO.addDays(1), JurosDia(ctx.Juros_Campo, b.VALORBOLETO, 3000)));
            // Fills 142-165, following the interest at 118-141, so the next block can begin at
            // 166.
            Junta(p, Desconto240(b));
            p.insert(p.end(), {Z(166, 195), T(196, 220, doc), K(221, 221, protesto), K(222, 223, ctx.Protesto_Dias),
                               K(224, 224, QStringLiteral("0")), K(225, 227, QStringLiteral("000")), K(228, 229, QStringLiteral("09")),
                               K(230, 233, QStringLiteral("0000")),
                               K(234, 239, descontoDuplicatas ? QStringLiteral("603015") : QStringLiteral("805076")), K(240, 240, QStringLiteral("1"))});
            e.linhas << MontaRegistro(240, p);
            // Counts slips, not records: P occurs once per slip, while Q and R would inflate the
            // number the batch trailer states.
            ++titulos;
            const InscricaoSacado insc = InscricaoDoSacado(b.CNPJCPFSACADO);
            std::vector<Campo> q = inicio("Q");
            // The number field 19-33 is 15 wide, so one leading zero goes before the 14-character
            // registration.
            q.insert(q.end(), {K(18, 18, insc.tipo), K(19, 33, QStringLiteral("0") + insc.numero), T(34, 73, b.NOMESACADO),
                               T(74, 113, b.ENDERECOSACADO), T(114, 128, b.BAIRROSACADO), T(129, 136, SoNumeros(b.CEPSACADO)),
                               T(137, 151, b.CIDADESACADO), T(152, 153, b.ESTADOSACADO), K(154, 154, QStringLiteral("0")), Z(155, 169),
                               B(170, 209), Z(210, 212), B(213, 240)});
            e.linhas << MontaRegistro(240, q);
            // R exists just for slips with a fine, and the fine counts from the day after the due
            // date, as the interest does. Multa_Campo "020" ends the field 75-89 as "0200", read
            // as 2.00%.
            if (multa) {
                // The fine in tenths of a percent (3 digits) and a "0": two implied decimals.
                std::vector<Campo> rr = inicio("R");
                rr.insert(rr.end(), {Z(18, 65), K(66, 66, QStringLiteral("2")), N(67, 74, Data8(b.DATAVENCIMENTO.addDays(1))),
                                     K(75, 85, QStringLiteral("00000000000")), N(86, 88, ctx.Multa_Campo), K(89, 89, QStringLiteral("0")),
                                     B(90, 199), Z(200, 215), B(216, 216), Z(217, 228), B(229, 230), Z(231, 231), B(232, 240)});
                e.linhas << MontaRegistro(240, rr);
            }
        } catch (const RegistroInvalido& x) {
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    // Must come after the last segment, since the trailers state the final counts. Two slips with
    // a fine make a batch of 8 records: its header, six segments and its trailer. The zeros of the
    // totals run to 123 in this bank's layout.
    FechaArquivo240(r, e, k041, titulos, 123);
    return r;
}

} // namespace

// Exactly 240 selects the 240 layout and any other setting falls to the 400. The 400 records have
// no field for the remittance number, so it is not passed on.
LinhasRemessa GerarBanrisul(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora)
{
    return ctx.Cnab_Banrisul == 240 ? banrisul240(ctx, numeroRemessa, boletos, agora) : banrisul400(ctx, boletos, agora);
}

} // namespace vk::boletos
