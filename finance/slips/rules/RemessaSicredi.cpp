// Sicredi CNAB 400 (layout 2.00): the payers checked before the file (a refused slip is left
// out and listed), the file named by beneficiary code, month letter and day.
#include "RegistroCnab.h"
#include "RemessaBancos.h"
#include "RemessaBoletos.h"

#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>
#include <platform/os/Drives.h>

#include <QFileInfo>

namespace vk::boletos {

using namespace cnab;
using namespace remessa;

QString LetraDoMesSicredi(const QDate& dia)
{
    static const char* const letras = "123456789OND";
    return QString(QLatin1Char(letras[dia.month() - 1]));
}

NomeRemessa NomeArquivoSicredi(qint64 conta, const QString& pasta, const QDate& dia, bool* esgotado)
{
    const QString dir = PastaRemessaComSeparador(pasta);
    const QString raiz = PreencheZeros(conta, 5) + LetraDoMesSicredi(dia) + PreencheZeros(dia.day(), 2);
    NomeRemessa n;
    if (esgotado) *esgotado = false;
    for (int k = 1; k <= 9; ++k) {
        n.nome = raiz + (k == 1 ? QStringLiteral(".CRM") : QStringLiteral(".RM") + QString::number(k));
        n.caminho = dir + n.nome;
        if (!QFileInfo::exists(vk::os::localPath(n.caminho))) return n;
    }
    if (esgotado) *esgotado = true;
    return n;
}

QStringList FaltasDoPagadorSicredi(TdtmNFE& nfe, const BoletoRemessa& b)
{
    const QString digitos = SoNumeros(b.CNPJCPFSACADO);
    const bool fisica = digitos.size() <= 11;
    const bool docOk = !digitos.isEmpty() && (fisica ? vk::ident::cpfValido(b.CNPJCPFSACADO) : vk::ident::cnpjValido(b.CNPJCPFSACADO));
    const bool cepOk = CepValido(nfe, b.CEPSACADO) != QLatin1String("00.000-000");
    const bool endOk = !b.ENDERECOSACADO.isEmpty();
    QStringList faltas;
    if (docOk && cepOk && endOk) return faltas;
    const QString quem = QString::number(b.COD_CLI) + QStringLiteral(" / ") + b.NOMESACADO;
    if (!docOk) faltas << quem + (fisica ? QStringLiteral(" = CPF Invalido - ") : QStringLiteral(" = CNPJ Invalido - ")) + b.CNPJCPFSACADO;
    if (!cepOk) faltas << quem + QStringLiteral(" = CEP Invalido - ") + b.CEPSACADO;
    if (!endOk) faltas << quem + QStringLiteral(" = ENDERECO Invalido - ") + b.ENDERECOSACADO;
    faltas << QStringLiteral("   ");
    return faltas;
}

LinhasRemessa GerarSicredi(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos, const QDateTime& agora,
                           const std::set<int>& recusados)
{
    LinhasRemessa r;
    const QString hoje = FormataDataPadrao(QStringLiteral("AAAAMMDD"), agora.date());
    int sequencia = 0;
    r.progresso << QStringLiteral(">>> Criando registro HEADER <<<") << QString();
    r.linhas << MontaRegistro(400, {K(1, 2, QStringLiteral("01")), T(3, 9, QStringLiteral("REMESSA")), K(10, 11, QStringLiteral("01")),
                                    T(12, 26, QStringLiteral("COBRANCA")), N(27, 31, ctx.Conta), K(32, 45, ctx.Cnpj_Cedente), B(46, 76),
                                    K(77, 79, QStringLiteral("748")), T(80, 94, QStringLiteral("SICREDI")), N(95, 102, hoje), B(103, 110),
                                    N(111, 117, numeroRemessa), B(118, 390), K(391, 394, QStringLiteral("2.00")), N(395, 400, ++sequencia)});
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Sicredi || recusados.count(b.CHAVEBOLETO)) continue;
        try {
            const QString digitos = SoNumeros(b.CNPJCPFSACADO);
            const bool fisica = digitos.size() <= 11;
            const QString documento = (fisica ? QStringLiteral("000") + digitos : digitos).rightJustified(14, QLatin1Char(' ')).right(14);
            // With "A" the interest per day is an amount; with "B" the rate itself.
            QString juros = ctx.Juros_Campo;
            if (ctx.Tipo_Juros == QLatin1String("A")) {
                const vk::Decimal taxa = ArredondaCasas(2, vk::Decimal((QStringLiteral("0") + ctx.Juros_Campo).toLongLong()).divide(vk::Decimal(100), 4));
                juros = Centavos(ArredondaCasas(2, (taxa * b.VALORBOLETO).divide(vk::Decimal(100), 8)));
            }
            const QString cep = (QStringLiteral("00000000") + SoNumeros(b.CEPSACADO)).right(8);
            r.linhas << MontaRegistro(
                400, {K(1, 4, QStringLiteral("1AAA")), B(5, 16), K(17, 17, QStringLiteral("A")), K(18, 18, ctx.Codigo_Cobranca),
                      K(19, 19, ctx.Tipo_Juros), B(20, 47), K(48, 62, b.NOSSONUMERO.leftJustified(15, QLatin1Char(' '), true)), N(63, 70, hoje),
                      B(71, 71), K(72, 72, ctx.Distribuicao), B(73, 73), K(74, 74, ctx.Postagem), K(75, 76, QStringLiteral("00")),
                      K(77, 78, QStringLiteral("00")), B(79, 82), Z(83, 92), N(93, 96, ctx.Multa_Campo), B(97, 108), K(109, 110, b.movimento),
                      T(111, 120, Documento(b)), N(121, 126, Data6(b.DATAVENCIMENTO)), N(127, 139, Centavos(b.VALORBOLETO)), B(140, 148),
                      K(149, 149, QStringLiteral("A")), K(150, 150, ctx.Aceite), N(151, 156, Data6(b.DATAEMISSAO)),
                      K(157, 158, ctx.Protesto_Codigo), N(159, 160, ctx.Protesto_Dias), N(161, 173, juros), N(174, 179, Data6(b.DATAVENCIMENTO)),
                      N(180, 192, Centavos(b.VALORDESCONTO)), K(193, 194, ctx.Negativacao_Codigo), N(195, 196, ctx.Negativacao_Dias), Z(197, 218),
                      K(219, 219, fisica ? QStringLiteral("1") : QStringLiteral("2")), K(220, 220, QStringLiteral("0")), K(221, 234, documento),
                      T(235, 274, b.NOMESACADO), T(275, 314, b.ENDERECOSACADO), Z(315, 319), Z(320, 325), B(326, 326), N(327, 334, cep),
                      N(335, 339, PreencheZeros(b.COD_CLI, 5)), B(340, 394), N(395, 400, sequencia + 1)});
        } catch (const RegistroInvalido& x) {
            r.recusa = QStringLiteral("Boleto do %1: %2").arg(QuemDoBoleto(b), QString::fromStdString(x.what()));
            return r;
        }
        ++sequencia;
        r.progresso << QStringLiteral("Exportando Boleto %1 - Parcela %2").arg(b.NRO_TIT).arg(b.NRO_PAR);
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }
    r.progresso << QStringLiteral(">>> Criando registro TRAILER <<<") << QString();
    r.linhas << MontaRegistro(400, {K(1, 5, QStringLiteral("91748")), N(6, 10, ctx.Conta), B(11, 394), N(395, 400, ++sequencia)});
    return r;
}

} // namespace vk::boletos
