// Bradesco CNAB 400 and Cressol's wallets: Cressol's own header (bank 133, "CRESOL") or
// Bradesco's (237), both with Cressol's detail.
#include "RegistroCnab.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QFileInfo>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

// Tries the day's names in turn, 01 to 99, and returns the first one not yet on disk: on 5 March
// that is CB050301.REM, or CB050302.REM when the first exists. When all 99 are taken the answer
// still carries the last name tried, whose file exists, so a caller has to look at `esgotado`
// before writing. `esgotado` may be null.
NomeRemessa NomeArquivoBradesco(const QString& pasta, const QDate& dia, bool* esgotado)
{
    const QString dir = PastaRemessaComSeparador(pasta);
    const QString raiz = QStringLiteral("CB") + PreencheZeros(dia.day(), 2) + PreencheZeros(dia.month(), 2);
    NomeRemessa n;
    if (esgotado) *esgotado = false;
    for (int k = 1; k <= 99; ++k) {
        n.nome = raiz + PreencheZeros(k, 2) + QStringLiteral(".REM");
        n.caminho = dir + n.nome;
        // The path is translated to the local form for the existence test alone; the caller gets
        // it back as the settings spell it.
        if (!QFileInfo::exists(vk::os::localPath(n.caminho))) return n;
    }
    if (esgotado) *esgotado = true;
    return n;
}

// Builds the header, one detail per slip and the trailer in memory; nothing is written to disk
// here. The fields are given by first and last column, so a change in one branch of `cressol` must
// keep the same columns covered as the other branch. A refusal leaves the records already made in
// `linhas`, so `recusa` has to be tested before the lines are used.
LinhasRemessa GerarBradesco_400_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora)
{
    LinhasRemessa r;
    const int banco = bancoNormalizado(ctx.Banco_Selecionado);
    const bool cressol = banco == Cressol;
    const bool proprio = ctx.Layout_Cressol == QLatin1String("CRESOL");
    // The last record number used. The header is 000001, so each detail writes `sequencia + 1` and
    // the trailer takes the next: three slips give 2, 3 and 4, and the trailer 5.
    int sequencia = 1;
    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    if (cressol)
        r.linhas << MontaRegistro(400, {K(1, 11, QStringLiteral("01REMESSA01")), T(12, 26, QStringLiteral("COBRANCA")), Z(27, 39),
                                        T(40, 46, ctx.Convenio), B(47, 76), K(77, 79, proprio ? QStringLiteral("133") : QStringLiteral("237")),
                                        T(80, 94, proprio ? QStringLiteral("CRESOL") : QStringLiteral("BRADESCO")), B(95, 394),
                                        K(395, 400, QStringLiteral("000001"))});
    else
        r.linhas << MontaRegistro(400, {K(1, 11, QStringLiteral("01REMESSA01")), T(12, 26, QStringLiteral("COBRANCA")), T(27, 46, ctx.Codigo_Empresa),
                                        T(47, 76, ctx.Nome_Cedente), K(77, 79, QStringLiteral("237")), T(80, 94, QStringLiteral("BRADESCO")),
                                        N(95, 100, Data6(agora.date())), B(101, 108), K(109, 110, QStringLiteral("MX")),
                                        N(111, 117, numeroRemessa), B(118, 394), K(395, 400, QStringLiteral("000001"))});
    for (const BoletoRemessa& b : boletos) {
        // Both sides are compared after normalising, so slips under two bank numbers that
        // normalise to the same bank go into one file.
        if (bancoNormalizado(b.NRO_BANCO) != banco) continue;
        const QString doc = Documento(b);
        try {
            const QString digitos = SoNumeros(b.CNPJCPFSACADO);
            // Up to 11 digits counts as a CPF, an empty document included. The choice sets the
            // type at 219 and puts "000" before the number, since 11 digits must fill a field of
            // 14 columns.
            const bool cpf = digitos.size() <= 11;
            // The interest per day: the value times the daily percentage, in whole cents.
            const QString juros = QString::number(ArredondaCasas(0, b.VALORBOLETO * b.PERCENTUALJUROS).toInt64());
            std::vector<Campo> d{K(1, 21, QStringLiteral("1") + QString(19, QLatin1Char(' ')) + QStringLiteral("0"))};
            if (cressol)
                d.push_back(K(22, 24, QStringLiteral("009")));
            else
                d.push_back(N(22, 24, ctx.Tipo_Carteira_Brd.trimmed()));
            d.insert(d.end(), {N(25, 29, ctx.Agencia), N(30, 36, ctx.Conta), N(37, 37, ctx.Conta_DV), T(38, 62, doc)});
            if (cressol) {
                d.push_back(B(63, 65));
                // Cressol's fine: "2" and the percentage x 100 in four digits.
                if (b.PERCENTUALMULTA > vk::Decimal(0))
                    d.insert(d.end(), {K(66, 66, QStringLiteral("2")),
                                       N(67, 70, (b.PERCENTUALMULTA * vk::Decimal(100)).toInt64(vk::Rounding::TowardZero))});
                else
                    d.push_back(Z(66, 70));
            } else {
                d.insert(d.end(), {Z(63, 65), Z(66, 70)});
            }
            d.push_back(T(71, 82, b.NOSSONUMERO));
            d.push_back(cressol ? B(83, 92) : Z(83, 92));
            d.push_back(K(93, 93, ctx.Distribuicao));
            d.push_back(cressol ? B(94, 94) : K(94, 94, QStringLiteral("N")));
            d.push_back(B(95, 105));
            d.push_back(cressol ? B(106, 106) : K(106, 106, QStringLiteral("2")));
            d.insert(d.end(), {B(107, 108), K(109, 110, b.movimento), T(111, 120, doc), N(121, 126, Data6(b.DATAVENCIMENTO)),
                               N(127, 139, Centavos(b.VALORBOLETO))});
            if (cressol)
                d.insert(d.end(), {B(140, 147), K(148, 149, QStringLiteral("02")), B(150, 150), N(151, 156, Data6(b.DATAEMISSAO)), B(157, 160)});
            else
                d.insert(d.end(), {Z(140, 142), Z(143, 147), K(148, 149, QStringLiteral("01")), T(150, 150, ctx.Aceite),
                                   N(151, 156, Data6(b.DATAEMISSAO)), K(157, 158, ctx.Protesto_Codigo), N(159, 160, ctx.Protesto_Dias)});
            // A percentage times the value already comes out in cents, so there is no division by
            // 100: 1,000.00 at 0.033 a day gives 33, which is 0.33 per day.
            d.push_back(N(161, 173, juros));
            // The discount helper supplies the columns between the interest, which ends at 173,
            // and the zeros that start at 193.
            Junta(d, Desconto400(b));
            d.insert(d.end(), {Z(193, 218), K(219, 220, cpf ? QStringLiteral("01") : QStringLiteral("02")),
                               K(221, 234, E14(cpf ? QStringLiteral("000") + digitos : digitos)), T(235, 274, b.NOMESACADO),
                               T(275, 314, b.ENDERECOSACADO), B(315, 326), T(327, 334, SoNumeros(b.CEPSACADO)), B(335, 394),
                               N(395, 400, sequencia + 1)});
            r.linhas << MontaRegistro(400, d);
        } catch (const RegistroInvalido& x) {
            // One slip that does not fit its columns stops the whole file, and the message names
            // its payer, so that a file with a slip silently left out cannot be produced.
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        // The counters move after the record is made, so the sequence, the quantity and the sum
        // cover just the slips that have a line in the file.
        ++sequencia;
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("9")), B(2, 394), N(395, 400, ++sequencia)});
    return r;
}

} // namespace vk::boletos
