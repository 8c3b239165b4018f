// Caixa Economica Federal CNAB 240: the SIGCB layout (file 050, batch 030) or the SICOB layout
// (file 030, batch 020) of the wallet, segments P and Q, and R when a fine is set.
#include "CodigosBoleto.h"
#include "RegistroCnab.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

// Builds the file header, one batch with segments P, Q and, with a fine, R for each slip, then the
// two trailers. The lines gather in the skeleton `e` and reach the result at the very end, so a
// refusal leaves `linhas` empty. `sicob` must be applied consistently across headers, segments and
// batch trailer, because the two layouts put different fields in the same columns.
LinhasRemessa GerarCEF_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos,
                               const QDateTime& agora)
{
    LinhasRemessa r;
    // The headers, P, Q and the batch trailer take the SICOB form only for "SICOB". The settings
    // store one of the two.
    const bool sicob = ctx.Layout_Cef == QLatin1String("SICOB");
    // Decides the wallet code at column 58 of segment P and which pair of totals the batch trailer
    // fills.
    const bool descontada = ctx.Tipo_Carteira_Cef == QLatin1String("CD");
    const bool pessoaJuridica = ctx.Tipo_Pessoa_Cef == QLatin1String("J");
    // The fine comes from the settings and not from the slip, so either all slips of the file get
    // a segment R or none does.
    const bool multa = NumeroAcimaDeZero(ctx.Multa_Campo);
    const QString hoje = Data8(agora.date());
    // SICOB's account field and its check digits.
    const QString ag4 = PreencheZeros(ctx.Agencia, 4), conta8 = PreencheZeros(ctx.Conta, 8);
    // Four zeros and the eight-digit account make the 12 columns of the field: account 1234
    // becomes 000000001234.
    const QString contaSicob = QStringLiteral("0000") + conta8;
    const QString dvConta = QString::number(Modulo11_CEF(conta8));
    const QString dvAgConta = QString::number(Modulo11_CEF(ag4 + conta8));
    // Segment P takes the digit over the agency and the account in 12 digits, while the headers
    // take it over the account in 8. The extra zeros shift the agency's digits to other positions,
    // so the two results may differ and one cannot stand for the other.
    const QString dvAgContaP = QString::number(Modulo11_CEF(ag4 + PreencheZeros(ctx.Conta, 12)));
    Esqueleto240 e;

    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    std::vector<Campo> h{K(1, 3, QStringLiteral("104")), K(4, 7, QStringLiteral("0000")), K(8, 8, QStringLiteral("0")), B(9, 17),
                         K(18, 18, QStringLiteral("2")), N(19, 32, ctx.Cnpj_Cedente)};
    if (sicob)
        h.insert(h.end(), {N(33, 48, ctx.Codigo_Cedente), B(49, 52), N(53, 57, ctx.Agencia), N(58, 58, ctx.Agencia_DV),
                           K(59, 70, contaSicob), K(71, 71, dvConta), K(72, 72, dvAgConta)});
    else
        h.insert(h.end(), {Z(33, 52), N(53, 57, ctx.Agencia), N(58, 58, ctx.Agencia_DV), N(59, 64, ctx.Conta),
                           K(65, 71, QStringLiteral("0000000")), K(72, 72, QStringLiteral("0"))});
    // Both branches above end at column 72, so the common part goes on from 73 whatever the
    // layout.
    h.insert(h.end(), {T(73, 102, ctx.Nome_Cedente), T(103, 132, QStringLiteral("CAIXA ECONOMICA FEDERAL")), B(133, 142),
                       K(143, 143, QStringLiteral("1")), N(144, 151, hoje), N(152, 157, Hora6(agora.time())), N(158, 163, numeroRemessa),
                       K(164, 166, sicob ? QStringLiteral("030") : QStringLiteral("050")), K(167, 171, QStringLiteral("00000")),
                       B(172, 191), K(192, 211, QStringLiteral("REMESSA-PRODUCAO    ")), B(212, 240)});
    e.headerArquivo(MontaRegistro(240, h));

    r.progresso << QStringLiteral(">>> Criando Header de lote <<<");
    // Set before the batch header because that header, every segment and the batch trailer write
    // this number at columns 4 to 7.
    e.lote = 1;
    // A person beneficiary: type 1 and "000" before the CPF in the batch header only.
    std::vector<Campo> hl{K(1, 3, QStringLiteral("104")),
                          N(4, 7, e.lote),
                          K(8, 8, QStringLiteral("1")),
                          K(9, 9, QStringLiteral("R")),
                          K(10, 11, QStringLiteral("01")),
                          K(12, 13, QStringLiteral("00")),
                          K(14, 16, sicob ? QStringLiteral("020") : QStringLiteral("030")),
                          B(17, 17),
                          K(18, 18, pessoaJuridica ? QStringLiteral("2") : QStringLiteral("1")),
                          K(19, 19, QStringLiteral("0")),
                          N(20, 33, pessoaJuridica ? ctx.Cnpj_Cedente : QStringLiteral("000") + ctx.Cnpj_Cedente)};
    // In the first branch these are the file header's fields moved one column to the right,
    // because the registration number before them is one column wider here. The second branch
    // gives the account twice, at 34 and at 60.
    if (sicob)
        hl.insert(hl.end(), {N(34, 49, ctx.Codigo_Cedente), B(50, 53), N(54, 58, ctx.Agencia), N(59, 59, ctx.Agencia_DV),
                             K(60, 71, contaSicob), K(72, 72, dvConta), K(73, 73, dvAgConta)});
    else
        hl.insert(hl.end(), {N(34, 39, ctx.Conta), Z(40, 53), N(54, 58, ctx.Agencia), N(59, 59, ctx.Agencia_DV), N(60, 65, ctx.Conta),
                             Z(66, 72), K(73, 73, QStringLiteral("0"))});
    hl.insert(hl.end(), {T(74, 103, ctx.Nome_Cedente), B(104, 183), N(184, 191, numeroRemessa), N(192, 199, hoje), Z(200, 207), B(208, 240)});
    e.headerLote(MontaRegistro(240, hl));

    for (const BoletoRemessa& b : boletos) {
        // Slips of another bank are passed over before `inicio` is called, so they use up no
        // sequence number.
        if (b.NRO_BANCO != Caixa) continue;
        const QString doc = Documento(b);
        try {
            // The first 17 columns shared by the segments. Each call takes the next sequence
            // number, so it has to be called once per record and in the order the records go into
            // the file: a slip uses two numbers, or three with a fine.
            const auto inicio = [&](const char* segmento) {
                const int seq = e.proximoSegmento();
                return std::vector<Campo>{K(1, 3, QStringLiteral("104")), N(4, 7, e.lote),        K(8, 8, QStringLiteral("3")),
                                          N(9, 13, seq),                  K(14, 14, QLatin1String(segmento)), B(15, 15),
                                          K(16, 17, b.movimento)};
            };
            std::vector<Campo> p = inicio("P");
            p.insert(p.end(), {N(18, 22, ctx.Agencia), N(23, 23, ctx.Agencia_DV)});
            // Both branches cover 24 to 57, but the bank's number of the slip has 11 columns (47
            // to 57) in the first and 17 (41 to 57) in the second.
            if (sicob)
                p.insert(p.end(), {K(24, 35, contaSicob), K(36, 36, dvConta), K(37, 37, dvAgContaP), B(38, 46), T(47, 57, b.NOSSONUMERO)});
            else
                p.insert(p.end(), {N(24, 29, ctx.Conta), Z(30, 40), T(41, 57, b.NOSSONUMERO)});
            p.insert(p.end(), {K(58, 58, descontada ? QStringLiteral("4") : QStringLiteral("1")), K(59, 59, QStringLiteral("1")),
                               K(60, 60, QStringLiteral("2")), K(61, 61, sicob ? ctx.Distribuicao : QStringLiteral("2")),
                               K(62, 62, sicob ? ctx.Distribuicao : QStringLiteral("0")), T(63, 73, doc), B(74, 77),
                               N(78, 85, Data8(b.DATAVENCIMENTO)), N(86, 100, Centavos(b.VALORBOLETO)), K(101, 105, QStringLiteral("00000")),
                               K(106, 106, QStringLiteral("0")), K(107, 108, QStringLiteral("02")), T(109, 109, ctx.Aceite),
                               N(110, 117, Data8(b.DATAEMISSAO))});
            // SIGCB: the amount per day; SICOB: the monthly rate (the daily one x 30).
            Junta(p, Juros240(sicob ? QStringLiteral("2") : QStringLiteral("1"), b.DATAVENCIMENTO.addDays(1),
                              sicob ? QString::number((QStringLiteral("0") + ctx.Juros_Campo).toLongLong() * 30)
                                    : JurosDia(ctx.Juros_Campo, b.VALORBOLETO)));
            // Interest and discount together fill the columns from 118 to 165, between the issue
            // date and the zeros that follow, so they must be joined in this order.
            Junta(p, Desconto240(b));
            p.insert(p.end(), {Z(166, 195), T(196, 220, doc), K(221, 221, ctx.Protesto_Codigo), K(222, 223, ctx.Protesto_Dias),
                               K(224, 224, ctx.Protesto_Indicador), K(225, 227, ctx.Protesto_Dias3),
                               K(228, 229, QStringLiteral("09")),
                               // The credit operation's contract, numeric in both layouts: none, zeros.
                               Z(230, 239), B(240, 240)});
            e.linhas << MontaRegistro(240, p);

            // The number comes back exactly 14 characters wide, so with the "0" put before it the
            // field of 15 columns is filled.
            const InscricaoSacado insc = InscricaoDoSacado(b.CNPJCPFSACADO);
            std::vector<Campo> q = inicio("Q");
            q.insert(q.end(), {K(18, 18, insc.tipo), K(19, 33, QStringLiteral("0") + insc.numero), T(34, 73, b.NOMESACADO),
                               T(74, 113, b.ENDERECOSACADO), T(114, 128, b.BAIRROSACADO), T(129, 136, SoNumeros(b.CEPSACADO)),
                               T(137, 151, b.CIDADESACADO), T(152, 153, b.ESTADOSACADO),
                               K(154, 154, sicob ? QStringLiteral("1") : QStringLiteral("0")), Z(155, 169), B(170, 209), Z(210, 212),
                               B(213, 240)});
            e.linhas << MontaRegistro(240, q);

            // Made last, after P and Q of the same slip, since the segments of a slip stand
            // together and are numbered in that order.
            if (multa) {
                std::vector<Campo> rr = inicio("R");
                // The second and third discounts, numeric in both layouts: none.
                rr.insert(rr.end(), {K(18, 18, QStringLiteral("0")), Z(19, 26), Z(27, 41), K(42, 42, QStringLiteral("0")), Z(43, 50), Z(51, 65)});
                // The fine is the configured percentage, type "2", and is dated on the due date of
                // the slip. For a due date instruction that is the new date, since `b` already
                // carries it.
                rr.insert(rr.end(), {K(66, 66, QStringLiteral("2")), N(67, 74, Data8(b.DATAVENCIMENTO)), N(75, 89, ctx.Multa_Campo), B(90, 240)});
                e.linhas << MontaRegistro(240, rr);
            }
        } catch (const RegistroInvalido& x) {
            // The records made so far stay in `e` and are dropped with it; the caller gets just
            // the reason.
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        // Counted once per slip and not per segment, after all its records were accepted. The
        // batch trailer reads both totals.
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }

    r.progresso << QStringLiteral(">>> Criando Trailer de Lote <<<");
    // Closing the batch gives its record count, so it must come after the last segment. The file
    // trailer adds 2 for the file header and itself: a batch of 6 records makes a file of 8.
    const int noLote = e.fechaLote();
    const QString qtd = QString::number(r.quantidade), soma = Centavos(r.soma);
    std::vector<Campo> tl{K(1, 3, QStringLiteral("104")), N(4, 7, e.lote), K(8, 8, QStringLiteral("5")), B(9, 17), N(18, 23, noLote)};
    // The first layout has no totals here. In the second, quantity and sum go to columns 24 to 46
    // for the simple wallet or 70 to 92 for the discounted one, and the other pair gets zeros:
    // three discounted slips show 0 in the first pair and 3 in the second.
    if (sicob)
        tl.insert(tl.end(), {Z(24, 115), B(116, 240)});
    else
        tl.insert(tl.end(), {N(24, 29, descontada ? QStringLiteral("0") : qtd), N(30, 46, descontada ? QStringLiteral("0") : soma), Z(47, 69),
                             N(70, 75, descontada ? qtd : QStringLiteral("0")), N(76, 92, descontada ? soma : QStringLiteral("0")),
                             B(93, 240)});
    e.linhas << MontaRegistro(240, tl);

    r.progresso << QStringLiteral(">>> Criando Trailer de Arquivo <<<");
    e.linhas << MontaRegistro(240, {K(1, 3, QStringLiteral("104")), K(4, 7, QStringLiteral("9999")), K(8, 8, QStringLiteral("9")), B(9, 17),
                                    N(18, 23, 1), N(24, 29, noLote + 2), B(30, 35), B(36, 41), B(42, 240)});
    r.linhas = e.linhas;
    return r;
}

} // namespace vk::boletos
