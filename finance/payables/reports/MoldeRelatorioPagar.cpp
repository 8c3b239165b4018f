/*
 * Turns filter text into checked values and builds the SQL pieces the payables reports are made
 * of. The parsers return nothing on unusable input, except niveisPlano, which throws. The
 * condition builders return fragments that start with " and", so they fit only after an existing
 * WHERE; selecaoContas supplies one and adds its bound values to the caller's map.
 */
#include "MoldeRelatorioPagar.h"

#include <base/frmfuncvkq.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QRegularExpression>

namespace vk::pagar::relatorio {

// Cuts one part off the front per level, so missing levels stay 0. An empty part also counts as 0:
// "1..3" gives 1, 0, 3, 0, 0, 0. Text after a sixth dot is ignored.
std::array<int, 6> niveisPlano(const QString& planoConta)
{
    std::array<int, 6> n{};
    QString resto = planoConta.trimmed();
    for (int& nivel : n) {
        const qsizetype ponto = resto.indexOf(QLatin1Char('.'));
        const QString parte = (ponto < 0 ? resto : resto.left(ponto)).trimmed();
        resto = ponto < 0 ? QString() : resto.mid(ponto + 1);
        bool ok = true;
        nivel = parte.isEmpty() ? 0 : parte.toInt(&ok);
        if (!ok)
            throw vk::core::ConversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(parte).toStdString());
    }
    return n;
}

// The pattern demands two digits and four, so "3/2024" is refused; "13/2024" passes it and is
// stopped by the range test below.
std::optional<Competencia> competencia(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{4})$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const Competencia c{m.captured(1).toInt(), m.captured(2).toInt()};
    if (c.mes < 1 || c.mes > 12 || c.ano < 1900)
        return std::nullopt;
    return c;
}

std::optional<vk::Decimal> valorDigitado(const QString& texto)
{
    const auto v = vk::ui::parseDecimal(texto.trimmed(), TfrmCadastroPadrao::formatoNumeros());
    // More than two decimals are refused, not rounded: 17,505 yields nothing, while 17,50 passes.
    if (!v || v->round(2) != *v)
        return std::nullopt;
    return v;
}

QString selecaoContas(const std::optional<int>& codigo, const std::optional<QString>& nome, const std::optional<QString>& cidade,
                      const std::optional<Cadastro>& cadastro, bool ordemCodigo, QVariantMap& p)
{
    QString sql = QStringLiteral("SELECT C.COD_CAD, C.NOME_CAD, C.ORIG_CAD, C.FONE1_CAD, C.FONE2_CAD FROM CAD_CONTAS_PAGAR C "
                                 "WHERE (C.COD_CAD > 0)");
    if (codigo) {
        sql += QStringLiteral(" and (C.Cod_cad = :cod)");
        p[QStringLiteral("cod")] = *codigo;
    }
    if (nome) {
        sql += QStringLiteral(" and (C.Nome_Cad like :nome)");
        // Prefix search: "ana" is bound as "ANA%". An empty text becomes "%" and so matches every
        // name that is not null.
        p[QStringLiteral("nome")] = nome->toUpper() + QLatin1Char('%');
    }
    if (cidade) {
        sql += QStringLiteral(" and (C.Cid_Cad like :cidade)");
        p[QStringLiteral("cidade")] = cidade->toUpper() + QLatin1Char('%');
    }
    if (cadastro) sql += condicaoCadastro(*cadastro, QStringLiteral("C."));
    // The code breaks ties between equal names, which keeps their order fixed.
    sql += ordemCodigo ? QStringLiteral(" ORDER BY C.COD_CAD") : QStringLiteral(" ORDER BY C.NOME_CAD, C.COD_CAD");
    return sql;
}

QString condicaoCadastro(Cadastro c, const QString& alias)
{
    switch (c) {
    case Cadastro::Vendedor: return QStringLiteral(" and %1cod_Cad_V > 0").arg(alias);
    case Cadastro::Funcionario: return QStringLiteral(" and %1cod_Cad_Fun > 0").arg(alias);
    case Cadastro::Fornecedor: return QStringLiteral(" and %1cod_Cad_for > 0").arg(alias);
    case Cadastro::Transportador: return QStringLiteral(" and %1cod_Cad_t > 0").arg(alias);
    case Cadastro::Diversas: return QStringLiteral(" and %1Orig_cad='DIVERSAS'").arg(alias);
    }
    return {};
}

QString condicaoTipoTitulo(Cadastro c)
{
    // Indexed by the enum's value, so the order here must follow the order of Cadastro.
    static const char* const tipos[] = {"VE", "FU", "FO", "TR", "DI"};
    return QStringLiteral(" and C.TIP_TIT='%1'").arg(QLatin1String(tipos[int(c)]));
}

QString marcaBoleto(const QString& bolRec)
{
    // Only a capital "T", apart from surrounding blanks, counts as received; empty text gives
    // "NR".
    return bolRec.trimmed() == QLatin1String("T") ? QStringLiteral("R") : QStringLiteral("NR");
}

} // namespace vk::pagar::relatorio
