/*
 * Turns shop data, amounts and settings into the plain text and bytes that receipt drivers print,
 * and parses amount texts back into decimals. The functions keep no state: database and settings
 * access goes through the Contexto passed in, and a missing management module or configuration
 * yields empty values instead of an error. Company data is first copied into a DadosEmpresa, from
 * which the header lines are then built.
 */
#include "devices/drivers/TextoCupom.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/ui/NumberFormat.h>

#include <QDate>

namespace vk::dispositivos {

DadosEmpresa DadosEmpresa::atual(const Contexto& ctx)
{
    DadosEmpresa e;
    // The pointer is tested first because the later tests dereference it; the table is neither
    // opened nor moved here, so its current row supplies the data.
    if (!ctx.gerencia || !ctx.gerencia->tblEmpresa.Active() || ctx.gerencia->tblEmpresa.IsEmpty()) return e;
    auto& t = ctx.gerencia->tblEmpresa;
    // A column absent from the table gives an empty text, so the remaining fields still load.
    const auto campo = [&t](const char* nome) {
        const auto f = t.FindField(QString::fromLatin1(nome));
        return f.valid() ? f.AsString() : QString();
    };
    e.nome = campo("NOME");
    e.endereco = campo("ENDERECO");
    e.cidadeUf = campo("CIDADEUF");
    e.cep = campo("CEP");
    e.fone1 = campo("FONE1");
    e.fone2 = campo("FONE2");
    e.cnpj = campo("CNPJ");
    e.ie = campo("IE");
    e.rodape = campo("RODAPE");
    e.email = campo("EMAIEL");
    return e;
}

QStringList linhasEmpresa(const DadosEmpresa& e, int largura, bool comRotulos)
{
    // The cuts are fixed and ignore `largura`: the city line can reach 47 characters (30 + 2 +
    // 15).
    return {CentralizaTexto(1, largura, e.nome.left(40)), CentralizaTexto(1, largura, e.endereco.left(40)),
            CentralizaTexto(1, largura, e.cidadeUf.left(30) + QStringLiteral("  ") + e.fone1.left(15)),
            CentralizaTexto(1, largura, comRotulos ? QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("  IE: ") + e.ie
                                                   : e.cnpj + QStringLiteral("  ") + e.ie)};
}

void statusTexto(int tipo, QString& saida, int numero, const QString& subtotal, const QString& formatoData)
{
    // Kinds 4 to 6 are constants; no device is asked.
    switch (tipo) {
    case 1: saida = QString::number(numero); break;
    case 2: saida = subtotal; break;
    case 3: saida = QDate::currentDate().toString(formatoData); break;
    case 4: saida = Espacos(6); break;
    case 5: saida = QStringLiteral("11"); break;
    case 6: saida = QStringLiteral("FECHADO"); break;
    default: break;
    }
}

vk::Decimal valorDoTexto(const QString& texto)
{
    QString t = texto.trimmed();
    // With both signs present the dot counts as grouping: "1.234,50" becomes "1234,50", then
    // "1234.50". A lone dot stays decimal, so "1.234" is read as 1.234.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))) t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return vk::Decimal::fromString(t).value_or(vk::Decimal());
}

QString textoValor(const vk::Decimal& valor, int casas, bool agrupa)
{
    if (agrupa) return vk::ui::formatNumber(valor, casas, vk::ui::NumberFormat{});
    // Halves round away from zero: with two decimals, 2.345 gives "2,35" and -2.345 gives "-2,35".
    return valor.round(casas, vk::Rounding::HalfAwayFromZero).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString textoQuantidade(const vk::Decimal& valor)
{
    return vk::ui::formatNumber(valor, -1, vk::ui::NumberFormat{QLatin1Char(','), QChar()});
}

QByteArray bytesImpressora(const QString& texto)
{
    return texto.toLatin1();
}

QString ajuste(const Contexto& ctx, const QString& chave)
{
    return ctx.config ? ctx.config->Busca_Valor_Referencia(chave) : QString();
}

bool ajusteMarcado(const Contexto& ctx, const QString& chave)
{
    return TextoParaBooleano(ajuste(ctx, chave));
}

int proximoCupom(const Contexto& ctx)
{
    return ctx.modAplicativo().BuscaGerador(QStringLiteral("GERA_CODIGO_CUPOM_NF"));
}

} // namespace vk::dispositivos
