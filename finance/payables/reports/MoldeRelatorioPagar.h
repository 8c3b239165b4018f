#pragma once
// What only the payables reports add to the shared report frame (reports/common): the
// chart-of-accounts match of a PLANO_CONTA text, the competence and amount typed in a filter,
// the payee kinds and the payees a report walks.
#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <QStringList>

#include <array>
#include <optional>

namespace vk::pagar::relatorio {

using vk::relatorios::data;
using vk::relatorios::dataDigitada;
using vk::relatorios::Molde;
using vk::relatorios::novoRetrato;
using vk::relatorios::valor;
using vk::relatorios::valorPlanilha;

// The six levels of a PLANO_CONTA text ("1.2" is 1, 2, 0, 0, 0, 0; empty is all 0). Throws
// vk::core::ConversionError when a part is not a whole number.
std::array<int, 6> niveisPlano(const QString& planoConta);

// A competence typed "MM/AAAA"; nothing when it is not a month of a year.
struct Competencia {
    int mes = 0;
    int ano = 0;
};
std::optional<Competencia> competencia(const QString& texto);
// An amount typed in the user's form (17,50 or 1.234,50); nothing when it is none.
std::optional<vk::Decimal> valorDigitado(const QString& texto);

// The kind of payee ("Tipo de cadastro").
enum class Cadastro { Vendedor, Funcionario, Fornecedor, Transportador, Diversas };
// The condition on the payee register, with the register's alias ("" or "cd.").
QString condicaoCadastro(Cadastro c, const QString& alias);
// The payees a report walks (code, name, origin, phones), filtered by code, name and city
// prefixes and kind, ordered by code or by name; the values go into `params`.
QString selecaoContas(const std::optional<int>& codigo, const std::optional<QString>& nome, const std::optional<QString>& cidade,
                      const std::optional<Cadastro>& cadastro, bool ordemCodigo, QVariantMap& params);
// The condition on the parcel's kind of title (alias C).
QString condicaoTipoTitulo(Cadastro c);

// "R" when the boleto was received, "NR" otherwise.
QString marcaBoleto(const QString& bolRec);

} // namespace vk::pagar::relatorio
