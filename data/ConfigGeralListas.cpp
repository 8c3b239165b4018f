/*
 * Turns rows of CONFIG_GERAL into ready lookups: the cash desk of a user and two in-memory tables,
 * interest per instalment and company short names. The main data module is asked for at each use
 * and not kept. The tables stay without rows until their Criar method runs, and a later change to
 * the memo shows only after it runs again.
 */
#include "ConfigGeralListas.h"

#include "dtmAplicativo.h"

#include <base/frmfuncvkq.h>
#include <platform/db/DbError.h>

#include <QRegularExpression>

using vk::db::FieldType;

// The order of the fields matters, because the Criar methods append their values by position.
ConfigGeralListas::ConfigGeralListas(FontePrincipal principal) : m_principal(std::move(principal))
{
    tblJuros.addField(QStringLiteral("parcela"), FieldType::Integer);
    tblJuros.addField(QStringLiteral("valor"), FieldType::Numeric); // the rate as typed, exact
    tblApelido.addField(QStringLiteral("Codigo"), FieldType::Integer);
    tblApelido.addField(QStringLiteral("Apel"), FieldType::String, 5);
}

TdtmAplicativo& ConfigGeralListas::principal() const
{
    TdtmAplicativo* a = m_principal ? m_principal() : nullptr;
    if (!a) throw vk::db::DbError(QStringLiteral("Módulo de dados principal não criado: as configurações não podem ser lidas."));
    return *a;
}

// An empty map means no row, which callers can tell apart from a row with an empty value. The key
// is compared as given, so pass it in upper case. The column name is joined into the field list as
// text and must be a fixed name from the code.
QVariantMap ConfigGeralListas::linhaDaChave(const QString& key, const QString& coluna) const
{
    // The width of CAMPO_REF: a longer key can name no row.
    constexpr int kTamanhoChave = 20;
    if (key.size() > kTamanhoChave) return {};
    return principal().primeiraLinha(QStringLiteral("Config_Geral"), QStringLiteral("Campo_Ref = :ref"), {{QStringLiteral("ref"), key}},
                                     QStringLiteral("Campo_Ref, ") + coluna);
}

// Many rows share the key EDT_NOME_USU, each holding "user^desk". With "CAIXA1^B", the user "
// caixa1 " gets desk B. The first match wins, and a user without a row gets desk A.
QString ConfigGeralListas::Busca_Nro_Caixa(RecordApi& principal, const QString& usuario)
{
    QString caixa = QStringLiteral("A");
    const QString nome = usuario.trimmed();
    const auto q = principal.abreSelecao(QStringLiteral("Config_Geral"), QStringLiteral("Campo_Ref = 'EDT_NOME_USU'"), {}, {},
                                              QStringLiteral("Campo_Valor"));
    for (; !q->Eof(); q->Next()) {
        const QString valor = q->FieldByName(QStringLiteral("Campo_Valor")).AsString();
        if (TextoAntesDe(valor, QLatin1Char('^')).trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            caixa = TextoDepoisDe(valor, QLatin1Char('^'));
            break;
        }
    }
    return caixa;
}

namespace {

// A part that cannot be read as a number reads as 0, so one bad line never stops the rebuild.
int inteiroDe(const QString& texto)
{
    bool ok = false;
    // The zero in front makes a text without digits read as 0. The cut at 10 leaves at most nine
    // digits of the text, which fit an int.
    const int n = (QStringLiteral("0") + SoNumeros(texto)).left(10).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void ConfigGeralListas::CriarJurosParcela()
{
    tblJuros.CreateDataSet();
    const QString memo = linhaDaChave(QStringLiteral("MEMOJUROS"), QStringLiteral("MEMO_CONTRATO")).value(QStringLiteral("MEMO_CONTRATO")).toString();
    for (const QString& linha : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (linha.size() < 2) continue;
        const QString taxa = TrocaCaracter(TextoDepoisDe(linha, QLatin1Char('=')).trimmed(), QLatin1Char(','), QStringLiteral("."));
        // For "3=2,5" this reads "02.5", giving 2.5; "3=" reads "0", giving 0.
        const vk::Decimal valor = vk::Decimal::fromString(QStringLiteral("0") + taxa).value_or(vk::Decimal());
        tblJuros.AppendRecord({inteiroDe(TextoAntesDe(linha, QLatin1Char('='))), valor});
    }
    tblJuros.First();
}

void ConfigGeralListas::CriarApelodoEmpresa()
{
    tblApelido.CreateDataSet();
    const QString memo = linhaDaChave(QStringLiteral("MEMOAPEEMP"), QStringLiteral("MEMO_CONTRATO")).value(QStringLiteral("MEMO_CONTRATO")).toString();
    for (const QString& linha : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (linha.size() < 2) continue;
        // Trimmed before the cut, so "1= ABCD" gives code 1 and "ABC".
        tblApelido.AppendRecord({inteiroDe(TextoAntesDe(linha, QLatin1Char('='))),
                                 TextoDepoisDe(linha, QLatin1Char('=')).trimmed().left(3)});
    }
    tblApelido.First();
}
