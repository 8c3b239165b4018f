// Santander: its CNAB 400 (by default) or CNAB 240 by the wallet's SANT_CNAB; the file keeps the
// name it got when the remittance was opened ("Sant", month, day, the wallet's last number).
#include "RegistroCnab.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

namespace {

// Builds the Santander remittance in CNAB 400 or CNAB 240, as the entry function at the end
// decides from the wallet's setting. Both routes pass over the slips of other banks and add up the
// number and value of those they write. The 400 puts each slip in one record and the fine inside
// it; the 240 spreads a slip over segments P and Q, plus R when there is a fine. A slip that
// cannot be laid out ends the run with its reason in recusa, to be tested before the lines are
// used.
const QString k033 = QStringLiteral("033");

LinhasRemessa santander400(const ContextoBanco& ctx, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora)
{
    LinhasRemessa r;
    // The "0" in front makes an empty setting read as 0, thus no fine, and "0200" read as 200.
    // Text that is not a whole number also gives 0, because toLongLong returns 0 when it fails.
    const bool multa = (QStringLiteral("0") + ctx.Multa_Campo).toLongLong() >= 1;
    int sequencia = 1;
    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    r.linhas << MontaRegistro(400, {K(1, 26, QStringLiteral("01REMESSA01COBRANCA       ")),
                                    K(27, 46, ctx.Codigo_Transmissao), T(47, 76, ctx.Nome_Cedente), K(77, 79, k033),
                                    T(80, 94, QStringLiteral("SANTANDER")), N(95, 100, Data6(agora.date())), Z(101, 116), B(117, 391),
                                    K(392, 394, QStringLiteral("000")), K(395, 400, QStringLiteral("000001"))});
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Santander) continue;
        const QString doc = Documento(b);
        try {
            const QString digitos = SoNumeros(b.CNPJCPFSACADO);
            // An empty number also counts as a CPF. The three zeros below bring 11 digits to the
            // 14 of the field, and a longer number goes in without them.
            const bool cpf = digitos.size() <= 11;
            // Interest here comes from the slip's own percentage, rounded to two places and then
            // put in cents: 200.00 at 0.1 gives 0.20. The 240 route takes it from the run's
            // interest setting instead.
            const QString juros = Centavos(ArredondaCasas(2, (b.VALORBOLETO * b.PERCENTUALJUROS).divide(vk::Decimal(100), 8)));
            const std::vector<Campo> desconto = Desconto400(b);
            // The same 20-character transmission code as in the header is repeated at 18 to 37.
            // The two discount fields take the room between 173 and 193.
            r.linhas << MontaRegistro(
                400, {K(1, 3, QStringLiteral("102")), K(4, 17, ctx.Cnpj_Cedente), K(18, 37, ctx.Codigo_Transmissao), T(38, 62, doc),
                      T(63, 70, b.NOSSONUMERO), Z(71, 76), B(77, 77), K(78, 78, multa ? QStringLiteral("4") : QStringLiteral("0")),
                      N(79, 82, ctx.Multa_Campo), Z(83, 84), Z(85, 97), B(98, 101), Z(102, 107), T(108, 108, ctx.Tipo_Carteira_Sant),
                      K(109, 110, b.movimento), T(111, 120, SoNumeros(doc)), N(121, 126, Data6(b.DATAVENCIMENTO)),
                      N(127, 139, Centavos(b.VALORBOLETO)), K(140, 142, k033), Z(143, 147), K(148, 149, QStringLiteral("01")),
                      T(150, 150, ctx.Aceite), N(151, 156, Data6(b.DATAEMISSAO)), K(157, 158, ctx.Protesto_Codigo), Z(159, 160),
                      N(161, 173, juros), desconto[0], desconto[1], Z(193, 218), K(219, 220, cpf ? QStringLiteral("01") : QStringLiteral("02")),
                      K(221, 234, E14(cpf ? QStringLiteral("000") + digitos : digitos)), T(235, 274, b.NOMESACADO), T(275, 314, b.ENDERECOSACADO),
                      T(315, 326, b.BAIRROSACADO), T(327, 334, SoNumeros(b.CEPSACADO)), T(335, 349, b.CIDADESACADO), T(350, 351, b.ESTADOSACADO),
                      B(352, 382), K(383, 383, QStringLiteral("I")), K(384, 385, ctx.Conta_Final), B(386, 391), N(392, 393, ctx.Protesto_Dias),
                      B(394, 394), N(395, 400, sequencia + 1)});
        } catch (const RegistroInvalido& x) {
            // The lines already made stay in r without a trailer, so they are not a complete file.
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        // Moves on after the record is stored, to match the sequencia + 1 written in it.
        ++sequencia;
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    // Raised on its own line because the trailer writes the number twice, at 2 to 7 and at 395 to
    // 400. As the last record's number it is also the number of records: two slips give 4. Their
    // values of 100.00 and 50.50 make a total of 15050 cents.
    ++sequencia;
    r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("9")), N(2, 7, sequencia), N(8, 20, Centavos(r.soma)), Z(21, 394), N(395, 400, sequencia)});
    return r;
}

// Gathers the lines in e and hands them to r only at the end, so a refusal returns no lines at
// all. The transmission code must already be the 15-character one, as both headers give it 15
// positions.
LinhasRemessa santander240(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                           const QString& transmissao)
{
    LinhasRemessa r;
    const bool multa = NumeroAcimaDeZero(ctx.Multa_Campo);
    const QString hoje = Data8(agora.date());
    // The account digits end in their check digit; the collection account is the same account.
    const QString conta = ctx.Conta_Digitos.left(qMax(0, int(ctx.Conta_Digitos.size()) - 1));
    // For "130012345" the account is "13001234" and the digit "5". An empty setting gives two
    // empty strings, with qMax keeping the length from going below zero.
    const QString contaDv = ctx.Conta_Digitos.right(1);
    Esqueleto240 e;
    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    e.headerArquivo(MontaRegistro(240, {K(1, 3, k033), K(4, 7, QStringLiteral("0000")), K(8, 8, QStringLiteral("0")), B(9, 16),
                                        K(17, 17, QStringLiteral("2")), K(18, 18, QStringLiteral("0")), K(19, 32, ctx.Cnpj_Cedente),
                                        K(33, 47, transmissao), B(48, 72), T(73, 102, ctx.Nome_Cedente), T(103, 132, QStringLiteral("BANCO SANTANDER")),
                                        B(133, 142), K(143, 143, QStringLiteral("1")), N(144, 151, hoje), B(152, 157), N(158, 163, numeroRemessa),
                                        K(164, 166, QStringLiteral("040")), B(167, 240)}));
    r.progresso << QStringLiteral(">>> Criando Header de lote <<<");
    // Set before the batch header, the segments and the batch trailer, which all write this
    // number.
    e.lote = 1;
    e.headerLote(MontaRegistro(240, {K(1, 3, k033), N(4, 7, e.lote), K(8, 8, QStringLiteral("1")), K(9, 9, QStringLiteral("R")),
                                     K(10, 11, QStringLiteral("01")), B(12, 13), K(14, 16, QStringLiteral("030")), B(17, 17),
                                     K(18, 18, QStringLiteral("2")), K(19, 19, QStringLiteral("0")), K(20, 33, ctx.Cnpj_Cedente), B(34, 53),
                                     K(54, 68, transmissao), B(69, 73), T(74, 103, ctx.Nome_Cedente), B(104, 183), N(184, 191, numeroRemessa),
                                     N(192, 199, hoje), B(200, 240)}));
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Santander) continue;
        const QString doc = Documento(b);
        try {
            // Gives positions 1 to 17 of a segment and takes the next segment number at each call,
            // so the calls must follow the order in which the lines are added.
            const auto inicio = [&](const char* segmento) {
                const int seq = e.proximoSegmento();
                return std::vector<Campo>{K(1, 3, k033),      N(4, 7, e.lote), K(8, 8, QStringLiteral("3")), N(9, 13, seq),
                                          K(14, 14, QLatin1String(segmento)), B(15, 15), K(16, 17, b.movimento)};
            };
            // Segment P by Santander's CNAB 240 layout: agency, account and collection account
            // with their digits, the nosso número in 13 digits, interest per day from the due
            // date, protest "1" (protest) or "3" (none) with its days.
            std::vector<Campo> p = inicio("P");
            // This list stops at 117 and the one after the helpers starts at 166, which leaves 118
            // to 165 to the interest and the discount.
            p.insert(p.end(), {N(18, 21, ctx.Agencia), K(22, 22, QStringLiteral("0")), N(23, 31, conta), N(32, 32, contaDv), N(33, 41, conta),
                               N(42, 42, contaDv), B(43, 44), N(45, 57, b.NOSSONUMERO.trimmed()), T(58, 58, ctx.Tipo_Carteira_Sant),
                               K(59, 59, QStringLiteral("1")), K(60, 60, QStringLiteral("1")), B(61, 61), B(62, 62), T(63, 77, doc),
                               N(78, 85, Data8(b.DATAVENCIMENTO)), N(86, 100, Centavos(b.VALORBOLETO)), Z(101, 104), K(105, 105, QStringLiteral("0")),
                               B(106, 106), K(107, 108, QStringLiteral("01")), T(109, 109, ctx.Aceite), N(110, 117, Data8(b.DATAEMISSAO))});
            // The interest must be joined before the discount to keep the fields in rising order
            // of position.
            Junta(p, Juros240(QStringLiteral("1"), b.DATAVENCIMENTO, JurosDia(ctx.Juros_Campo, b.VALORBOLETO)));
            Junta(p, Desconto240(b));
            // Only the code "06" means protest here and becomes "1"; any other value, an empty one
            // included, becomes "3". The 400 layout writes the same setting unchanged at 157.
            p.insert(p.end(), {Z(166, 180), Z(181, 195), T(196, 220, doc),
                               K(221, 221, ctx.Protesto_Codigo == QLatin1String("06") ? QStringLiteral("1") : QStringLiteral("3")),
                               N(222, 223, ctx.Protesto_Dias), K(224, 224, QStringLiteral("0")), K(225, 225, QStringLiteral("0")),
                               K(226, 227, QStringLiteral("00")), K(228, 229, QStringLiteral("00")), B(230, 240)});
            e.linhas << MontaRegistro(240, p);
            const InscricaoSacado insc = InscricaoDoSacado(b.CNPJCPFSACADO);
            std::vector<Campo> q = inicio("Q");
            // The payer's name in all of its 40 positions.
            q.insert(q.end(), {K(18, 18, insc.tipo), K(19, 33, QStringLiteral("0") + insc.numero), T(34, 73, b.NOMESACADO),
                               T(74, 113, b.ENDERECOSACADO), T(114, 128, b.BAIRROSACADO), T(129, 136, SoNumeros(b.CEPSACADO)),
                               T(137, 151, b.CIDADESACADO), T(152, 153, b.ESTADOSACADO), K(154, 154, QStringLiteral("1")), Z(155, 169),
                               B(170, 209), Z(210, 221), B(222, 240)});
            e.linhas << MontaRegistro(240, q);
            // The fine depends on the run's setting and not on the slip, so segment R is there for
            // all the slips or for none.
            if (multa) {
                std::vector<Campo> rr = inicio("R");
                rr.insert(rr.end(), {Z(18, 65), K(66, 66, QStringLiteral("2")), N(67, 74, Data8(b.DATAVENCIMENTO)), N(75, 89, ctx.Multa_Campo),
                                     B(90, 240)});
                e.linhas << MontaRegistro(240, rr);
            }
        } catch (const RegistroInvalido& x) {
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        // Counted after the last segment, so that a slip adds 1 whether it took two lines or
        // three.
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    r.progresso << QStringLiteral(">>> Criando Trailer de lote <<<");
    // The count is taken once, before the trailer line is added, and serves both trailers.
    const int noLote = e.fechaLote();
    e.linhas << MontaRegistro(240, {K(1, 3, k033), N(4, 7, e.lote), K(8, 8, QStringLiteral("5")), B(9, 17), N(18, 23, noLote), B(24, 240)});
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    // One batch, and the batch's lines plus two for the file's own header and trailer: a batch
    // count of 6 gives 8 for the file.
    e.linhas << MontaRegistro(240, {K(1, 3, k033), K(4, 7, QStringLiteral("9999")), K(8, 8, QStringLiteral("9")), B(9, 17), N(18, 23, 1),
                                    N(24, 29, noLote + 2), B(30, 240)});
    r.linhas = e.linhas;
    return r;
}

} // namespace

// Only the value 240 selects the CNAB 240; any other value falls to the CNAB 400, which makes it
// the default. The remittance number and the separate transmission code matter to the 240 alone,
// since the 400 reads its full code from ctx.
LinhasRemessa GerarSantander_400_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                                     const QString& transmissao240)
{
    // The 240 headers take a 15-character transmission code: its own setting, else the first
    // 15 characters of the 400 layout's 20.
    const QString transmissao = transmissao240.isEmpty() ? ctx.Codigo_Transmissao.left(15) : transmissao240;
    return ctx.Cnab_Santander == 240 ? santander240(ctx, numeroRemessa, boletos, agora, transmissao) : santander400(ctx, boletos, agora);
}

} // namespace vk::boletos
