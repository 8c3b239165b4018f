#pragma once
// The customer report's query: the register of the receivables database joined to its category
// (a customer whose category is gone is not listed), 36 numbered lines with the filters on lines
// 12 to 26 and the order on line 35. Every typed value is read before and goes with its line as
// a bound parameter; name, trade name and city are prefixes (STARTING WITH).
#include <reports/common/rules/ConsultaRelatorio.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::cadastros {

// Days D1 to D2 of month M, any year.
struct DiasDoMes {
    int dia1 = 0, dia2 = 0, mes = 0;
    bool contem(int dia, int mesData) const { return dia1 <= dia && dia <= dia2 && mesData == mes; }
};

struct FiltroClientes {
    std::optional<std::pair<int, int>> codigos;       // "Código do cliente"
    std::optional<QString> nome;                      // "Nome do cliente": prefix
    std::optional<QString> fantasia;                  // "Fantasia": prefix
    std::optional<QString> cidade;                    // "Cidade": prefix
    std::optional<std::pair<QDate, QDate>> cadastro;  // "Data do cadastro"
    std::optional<int> categoria;                     // "Grupo"
    std::optional<int> vendedor;                      // "Vendedor"
    std::optional<int> credito;                       // "Crédito": 1 to 5
    std::optional<QChar> tipo;                        // "Tipo de cliente": 'F' or 'J'
    std::optional<vk::Decimal> limite;                // "Limite de crédito  >="
    std::optional<std::pair<QDate, QDate>> ultimaCompra; // "Data da última compra" (DATA_SPC)
    std::optional<bool> ativos;                       // "Clientes": true "Ativos", false "Inativos"
    std::optional<DiasDoMes> aniversario;             // "Aniversariantes "
    std::optional<DiasDoMes> diasCadastro;            // "Data do cadastro ( intervalo de dias )"
    std::optional<QString> uf;                        // "Estado"
};

enum class OrdemClientes { Codigo, Nome };
enum class GrupoClientes { Nenhum, Categoria, Cidade };

// The query of a run. `ultimaCompraNosDocumentos`: the last-movement model applies "Data da
// última compra" to the documents, not to the register.
ConsultaRelatorio consultaClientes(const FiltroClientes& f, OrdemClientes ordem, GrupoClientes grupo = GrupoClientes::Nenhum,
                                   bool ultimaCompraNosDocumentos = false);

struct Cliente {
    int codigo = 0;
    QString nome, fantasia, endereco, bairro, cidade, uf, cep;
    QString fone1, fone2, fax1, fax2, celular, foner2;
    QString contato, conjuge, pai, mae, nomEmp;
    QString email, email2, cnpj, ie, cpf, identidade;
    QString credito, tipo, imprimeCarta, ativo;
    QDate cadastro, nascimento, nascimentoConjuge; // null when missing
    vk::Decimal limite, desconto, salario;
    QString observacoes;
    int categoria = 0;
    QString nomeCategoria;
    bool pessoaJuridica() const { return tipo == QLatin1String("J"); }
};

std::vector<Cliente> leClientes(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c);

// The categories by name (code, name), for the report by category.
std::vector<std::pair<int, QString>> leCategorias(vk::db::Database& db, vk::db::Transaction* tr);

// The credit texts: of the list ("Liberado" ... "Sem restrição"), of the sheet ("1 - Liberado"
// ... empty for no status) and of the configured layouts.
QString textoCredito(const QString& credito);
QString textoCreditoPlanilha(const QString& credito);

// ---- Birthdays ----
struct LinhaAniversario {
    int codigo = 0;
    QString nome;      // the customer's or the spouse's, cut to 40
    QString casamento; // FONER2 as typed
    QString fone1, celular, estado, cidade;
    QDate data;
    int mes = 0, dia = 0;
};
// Day and month of a wedding text typed day first: the digits among characters 1 and 2, and
// among characters 4 and 5 ("05/06/1990" 5 and 6; "5/6/1990" 5 and 1); no digit reads 0.
std::pair<int, int> diaMesCasamento(const QString& texto);
enum class OrdemAniversario { MesDiaNome, Nome, Codigo };
// The rows of the birthday report: with no day filter every birth date of a customer or of a
// named spouse; with "Aniversariantes " and/or "Casamentos" the customer when his birthday (or,
// with "Casamentos", his wedding) falls in the days, the spouse when hers does.
std::vector<LinhaAniversario> linhasAniversario(const std::vector<Cliente>& clientes, const std::optional<DiasDoMes>& dias,
                                                bool aniversariantes, bool casamentos, OrdemAniversario ordem);

// ---- Last movement ----
// The latest document date of each kind for a customer, in the order Condicional, Venda, Nota
// Fiscal, Cupom Fiscal, Ordem Servico; kinds without a document left out.
struct Movimento {
    QString tipo;
    QDate data;
};
// One grouped read per kind of the main database, the range applied to the documents' dates.
std::map<int, std::vector<Movimento>> ultimosMovimentos(vk::db::Database& db, vk::db::Transaction* tr,
                                                        const std::optional<std::pair<QDate, QDate>>& periodo);
// The statements of those reads (kind, SQL), for the benchmark's raw replay.
std::vector<std::pair<QString, QString>> consultasMovimentos(bool comPeriodo);

} // namespace vk::relatorios::cadastros
