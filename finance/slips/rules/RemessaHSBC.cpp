// HSBC CNAB 400: the file named at sending "scd", day, month, a letter of the day, ".seq".
#include "RegistroCnab.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QFileInfo>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

// Picks a free HSBC file name for the day and builds the lines of the remittance. The name is
// found by trying the day's letters in order until no such file exists. When all are taken, the
// optional flag is set and the name returned is the last one tried, which belongs to an existing
// file, so check the flag before writing. The lines are a header, one record for each HSBC slip
// and a trailer, numbered without gaps. The first slip that cannot be laid out ends the run with
// its reason in recusa.
NomeRemessa NomeArquivoHSBC(const QString& pasta, const QDate& dia, bool* esgotado)
{
    // The day's letters: "a" to "z" without "w", 25 names.
    static const QString letras = QStringLiteral("abcdefghijklmnopqrstuvxyz");
    const QString dir = PastaRemessaComSeparador(pasta);
    const QString raiz = QStringLiteral("scd") + PreencheZeros(dia.day(), 2) + PreencheZeros(dia.month(), 2);
    NomeRemessa n;
    if (esgotado) *esgotado = false;
    for (const QChar letra : letras) {
        n.nome = raiz + letra + QStringLiteral(".seq");
        n.caminho = dir + n.nome;
        if (!QFileInfo::exists(vk::os::localPath(n.caminho))) return n;
    }
    if (esgotado) *esgotado = true;
    return n;
}

LinhasRemessa GerarHSBC_400_pos(const ContextoBanco& ctx, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora)
{
    LinhasRemessa r;
    // The header is record 1. Two slips then take 2 and 3, and the trailer takes 4; with no HSBC
    // slip the trailer is 2.
    int sequencia = 1;
    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    r.linhas << MontaRegistro(400, {K(1, 27, QStringLiteral("01REMESSA01COBRANCA       0")), N(28, 31, ctx.Agencia), K(32, 33, QStringLiteral("55")),
                                    T(34, 44, ctx.Conta_Txt_HSBC), B(45, 46), T(47, 76, ctx.Nome_Cedente), K(77, 79, QStringLiteral("399")),
                                    T(80, 94, QStringLiteral("HSBC")), N(95, 100, Data6(agora.date())), K(101, 105, QStringLiteral("01600")),
                                    K(106, 108, QStringLiteral("BPI")), B(109, 110), K(111, 117, QStringLiteral("LANCV08")), B(118, 394),
                                    K(395, 400, QStringLiteral("000001"))});
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != HSBC) continue;
        const QString doc = Documento(b);
        try {
            const QString digitos = SoNumeros(b.CNPJCPFSACADO);
            // Up to 11 digits count as a CPF, an empty number included. Three zeros bring an
            // 11-digit CPF to the field's 14 positions.
            const bool cpf = digitos.size() <= 11;
            // The percentage of the slip's value is rounded to two places before it becomes cents:
            // 150.00 at 0.2 gives 0.30.
            const QString juros = Centavos(ArredondaCasas(2, (b.VALORBOLETO * b.PERCENTUALJUROS).divide(vk::Decimal(100), 8)));
            const std::vector<Campo> desconto = Desconto400(b);
            r.linhas << MontaRegistro(
                400, {K(1, 3, QStringLiteral("102")), K(4, 17, ctx.Cnpj_Cedente), K(18, 18, QStringLiteral("0")), N(19, 22, ctx.Agencia),
                      K(23, 24, QStringLiteral("55")), T(25, 35, ctx.Conta_Txt_HSBC), B(36, 37), T(38, 62, doc), T(63, 73, b.NOSSONUMERO),
                      Z(74, 79), Z(80, 90), Z(91, 96), Z(97, 107), K(108, 108, QStringLiteral("1")), K(109, 110, b.movimento),
                      T(111, 120, SoNumeros(doc)), N(121, 126, Data6(b.DATAVENCIMENTO)), N(127, 139, Centavos(b.VALORBOLETO)),
                      K(140, 142, QStringLiteral("399")), Z(143, 147), K(148, 149, QStringLiteral("98")), T(150, 150, ctx.Aceite),
                      N(151, 156, Data6(b.DATAEMISSAO)), K(157, 158, ctx.Protesto_Codigo), Z(159, 160), N(161, 173, juros), desconto[0],
                      desconto[1], Z(193, 205), Z(206, 218), K(219, 220, cpf ? QStringLiteral("01") : QStringLiteral("02")),
                      K(221, 234, E14(cpf ? QStringLiteral("000") + digitos : digitos)), T(235, 274, b.NOMESACADO), T(275, 312, b.ENDERECOSACADO),
                      B(313, 314), T(315, 326, b.BAIRROSACADO), T(327, 334, SoNumeros(b.CEPSACADO)), T(335, 349, b.CIDADESACADO),
                      T(350, 351, b.ESTADOSACADO), B(352, 391), N(392, 393, ctx.Protesto_Dias), K(394, 394, QStringLiteral("9")),
                      N(395, 400, sequencia + 1)});
        } catch (const RegistroInvalido& x) {
            // The header and the earlier slips stay in linhas, without a trailer, so the caller
            // must test recusa before using them.
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        // The number advances only once the record is in, which is why the detail writes sequencia
        // + 1.
        ++sequencia;
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    r.linhas << MontaRegistro(400, {K(1, 1, QStringLiteral("9")), B(2, 394), N(395, 400, ++sequencia)});
    return r;
}

} // namespace vk::boletos
