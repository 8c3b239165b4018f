// Sicoob CNAB 240 (file 081, batch 040): segments P (with the slip's discount), Q and, when a
// fine is set, R.
#include "RegistroCnab.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

LinhasRemessa GerarSicoob_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos,
                                  const QDateTime& agora)
{
    LinhasRemessa r;
    const bool pj = ctx.Tipo_Cedente == QLatin1String("J");
    const QString tipoInsc = pj ? QStringLiteral("2") : QStringLiteral("1");
    const QString inscricao = pj ? ctx.Cnpj_Cedente : QStringLiteral("000") + ctx.Cnpj_Cedente;
    const bool multa = NumeroAcimaDeZero(ctx.Multa_Campo);
    const QString hoje = Data8(agora.date());
    const QString k756 = QStringLiteral("756");
    // A protest setting never chosen is no protest.
    const QString protesto = ctx.Protesto_Codigo.isEmpty() ? QStringLiteral("3") : ctx.Protesto_Codigo;
    Esqueleto240 e;

    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    e.headerArquivo(MontaRegistro(
        240, {K(1, 3, k756), K(4, 7, QStringLiteral("0000")), K(8, 8, QStringLiteral("0")), B(9, 17), K(18, 18, tipoInsc),
              N(19, 32, inscricao), B(33, 52), N(53, 57, ctx.Agencia), K(58, 58, QStringLiteral("0")), N(59, 70, ctx.Conta),
              N(71, 71, ctx.Conta_DV), K(72, 72, QStringLiteral("0")), T(73, 102, ctx.Nome_Cedente), T(103, 132, QStringLiteral("SICOOB")),
              B(133, 142), K(143, 143, QStringLiteral("1")), N(144, 151, hoje), N(152, 157, Hora6(agora.time())), N(158, 163, numeroRemessa),
              K(164, 166, QStringLiteral("081")), K(167, 171, QStringLiteral("00000")), B(172, 240)}));

    r.progresso << QStringLiteral(">>> Criando Header de lote <<<");
    e.lote = 1;
    e.headerLote(MontaRegistro(240, {K(1, 3, k756), N(4, 7, e.lote), K(8, 8, QStringLiteral("1")), K(9, 9, QStringLiteral("R")),
                                     K(10, 11, QStringLiteral("01")), B(12, 13), K(14, 16, QStringLiteral("040")), B(17, 17), K(18, 18, tipoInsc),
                                     K(19, 19, QStringLiteral("0")), N(20, 33, inscricao), B(34, 53), N(54, 58, ctx.Agencia),
                                     K(59, 59, QStringLiteral("0")), N(60, 71, ctx.Conta), N(72, 72, ctx.Conta_DV), B(73, 73),
                                     T(74, 103, ctx.Nome_Cedente), B(104, 183), N(184, 191, numeroRemessa), N(192, 199, hoje),
                                     K(200, 207, QStringLiteral("00000000")), B(208, 240)}));

    int titulos = 0;
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Sicoob) continue;
        const QString doc = Documento(b);
        try {
            const auto inicio = [&](const char* segmento) {
                const int seq = e.proximoSegmento();
                return std::vector<Campo>{K(1, 3, k756),      N(4, 7, e.lote), K(8, 8, QStringLiteral("3")), N(9, 13, seq),
                                          K(14, 14, QLatin1String(segmento)), B(15, 15), K(16, 17, b.movimento)};
            };
            const QString juros = JurosDia(ctx.Juros_Campo, b.VALORBOLETO);
            const bool comJuros = NumeroAcimaDeZero(juros);
            std::vector<Campo> p = inicio("P");
            p.insert(p.end(), {N(18, 22, ctx.Agencia), K(23, 23, QStringLiteral("0")), N(24, 35, ctx.Conta), N(36, 36, ctx.Conta_DV), B(37, 37),
                               T(38, 57, b.NOSSONUMERO), T(58, 58, ctx.Tipo_Carteira_Sicoob), K(59, 59, QStringLiteral("0")), B(60, 60),
                               T(61, 61, ctx.Distribuicao), T(62, 62, ctx.Distribuicao), T(63, 77, doc), N(78, 85, Data8(b.DATAVENCIMENTO)),
                               N(86, 100, Centavos(b.VALORBOLETO)), K(101, 105, QStringLiteral("00000")), B(106, 106),
                               K(107, 108, QStringLiteral("02")), T(109, 109, ctx.Aceite), N(110, 117, Data8(b.DATAEMISSAO))});
            // Interest from the day after the due date, when there is any.
            if (comJuros)
                p.insert(p.end(), {K(118, 118, QStringLiteral("1")), N(119, 126, Data8(b.DATAVENCIMENTO.addDays(1)))});
            else
                p.push_back(Z(118, 126));
            p.push_back(N(127, 141, juros));
            // The slip's discount, up to the due date.
            Junta(p, Desconto240(b));
            p.insert(p.end(), {Z(166, 195), T(196, 220, doc), K(221, 221, protesto), K(222, 223, ctx.Protesto_Dias),
                               K(224, 224, QStringLiteral("0")), B(225, 227), K(228, 229, QStringLiteral("09")), Z(230, 239), B(240, 240)});
            e.linhas << MontaRegistro(240, p);
            ++titulos;

            const InscricaoSacado insc = InscricaoDoSacado(b.CNPJCPFSACADO);
            std::vector<Campo> q = inicio("Q");
            q.insert(q.end(), {K(18, 18, insc.tipo), K(19, 33, QStringLiteral("0") + insc.numero), T(34, 73, b.NOMESACADO),
                               T(74, 113, b.ENDERECOSACADO), T(114, 128, b.BAIRROSACADO), T(129, 136, SoNumeros(b.CEPSACADO)),
                               T(137, 151, b.CIDADESACADO), T(152, 153, b.ESTADOSACADO), K(154, 154, QStringLiteral("0")), Z(155, 169),
                               B(170, 209), K(210, 212, QStringLiteral("000")), B(213, 240)});
            e.linhas << MontaRegistro(240, q);

            if (multa) {
                std::vector<Campo> rr = inicio("R");
                rr.insert(rr.end(), {Z(18, 65), K(66, 66, QStringLiteral("2")), N(67, 74, Data8(b.DATAVENCIMENTO.addDays(1))),
                                     N(75, 89, ctx.Multa_Campo), B(90, 199), Z(200, 215), B(216, 216), Z(217, 228), B(229, 230),
                                     K(231, 231, QStringLiteral("0")), B(232, 240)});
                e.linhas << MontaRegistro(240, rr);
            }
        } catch (const RegistroInvalido& x) {
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }

    FechaArquivo240(r, e, k756, titulos, 115);
    return r;
}

} // namespace vk::boletos
