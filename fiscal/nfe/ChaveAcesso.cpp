/*
 * Checks an NF-e access key against itself and against the document data typed beside it.
 * Verifica_Chave_NFE first tests length and characters, and stops there if either fails, because
 * the later steps cut the key by position. It then recomputes the check digit through Modulo11NFE
 * and compares number, date and CNPJ, gathering every mismatch into one text.
 */
#include "ChaveAcesso.h"

#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>

namespace vk::nfe {

namespace {

// Accepts ASCII digits only, so the toInt calls that follow can read the text; empty is refused.
bool soDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

QString Modulo11NFE(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        // A character is worth its code minus 48: the digits their value, the letters of an
        // alphanumeric CNPJ 17 (A) to 42 (Z).
        const QChar c = digitos[i];
        const bool vale = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        const int d = vale ? c.unicode() - u'0' : 0;
        soma += d * peso;
        // Weights run 2 to 9 from the right, then start again at 2.
        peso = peso == 9 ? 2 : peso + 1;
    }
    // For "12" the sum is 2*2 + 1*3 = 7, so the digit is 11 - 7 = 4. Remainders 0 and 1 would give
    // 11 and 10, not single digits, and become 0.
    const int r = soma % 11;
    return QString::number(r < 2 ? 0 : 11 - r);
}

QString Verifica_Chave_NFE(const QString& chaveDada, const QString& numero, const QString& data, const QString& cnpj,
                           const QString& separador)
{
    QString out;
    const auto falha = [&](const char* texto) { out += QString::fromUtf8(texto) + separador; };
    if (chaveDada.size() <= 43) {
        falha("Chave NFE Inválida.");
        return out;
    }
    const QString chave = chaveDada.left(44);
    // Digits only, but for the issuer's CNPJ (positions 7 to 20), which may be alphanumeric;
    // any other key has no check digit nor fields to compare.
    bool cnpjValido = true;
    for (QChar c : chave.mid(6, 14))
        cnpjValido = cnpjValido && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')));
    if (!soDigitos(chave.left(6)) || !cnpjValido || !soDigitos(chave.mid(20))) {
        falha("Chave NFE deve conter somente números.");
        return out;
    }
    if (Modulo11NFE(chave.left(43)) != chave.mid(43, 1)) falha("Dígito verificador da NFE não confere.");
    // An empty number, date or CNPJ skips its own comparison.
    if (!numero.isEmpty()) {
        const QString n = numero.trimmed();
        // Compared as numbers, so "123" matches "000000123" in the key.
        if (!soDigitos(n)) falha("Número da NFE inválido.");
        else if (chave.mid(25, 9).toLongLong() != n.toLongLong()) falha("Número da NFE não confere com Chave NFE.");
    }
    if (!data.isEmpty()) {
        const QString ano = data.mid(6, 4);
        const QString mes = data.mid(3, 2);
        // The size test comes before data[2] and data[5], which need those positions to exist.
        if (data.size() < 10 || !soDigitos(ano) || !soDigitos(mes) || data[2] != QLatin1Char('/') || data[5] != QLatin1Char('/')) {
            falha("Data de emissão inválida.");
        } else {
            // "05/03/2024" needs 24 and then 03 in the key; the day is not compared.
            if (2000 + chave.mid(2, 2).toInt() != ano.toInt()) falha("Ano de Emissão não confere com a Chave NFE.");
            if (chave.mid(4, 2).toInt() != mes.toInt()) falha("Mês de Emissão não confere com a Chave NFE.");
        }
    }
    if (!cnpj.isEmpty() && vk::ident::semPontuacao(cnpj) != chave.mid(6, 14)) falha("CNPJ não confere com a Chave NFE.");
    return out.isEmpty() ? QStringLiteral("OK") : out;
}

} // namespace vk::nfe
