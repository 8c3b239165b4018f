#pragma once
// The supplier report's query: FORNECEDORES of the main database with a code above 0, 34
// numbered lines with the filters on lines 5 to 14 and the order on line 18; every typed value
// bound, the texts as prefixes (STARTING WITH).
#include <reports/common/rules/ConsultaRelatorio.h>

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::cadastros {

struct FiltroFornecedores {
    std::optional<std::pair<int, int>> codigos; // "Código"
    std::optional<QString> nome, fantasia, bairro, cidade, contato, email, site; // prefixes
    std::optional<bool> ativos;                  // "Fornecedores": true 'T', false 'F'
    std::optional<int> categoria;                // "Grupo"
};
enum class OrdemFornecedores { Codigo, Nome, Fantasia };

ConsultaRelatorio consultaFornecedores(const FiltroFornecedores& f, OrdemFornecedores ordem);

struct Fornecedor {
    int codigo = 0;
    QString nome, fantasia, endereco, bairro, cidade, uf, cep;
    QString fone1, fone2, fax, fax2, celular, contato, email, site;
    QString cnpj, ie, cpf, tipo;
    bool pessoaJuridica() const { return tipo == QLatin1String("J"); }
};

std::vector<Fornecedor> leFornecedores(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c);

} // namespace vk::relatorios::cadastros
