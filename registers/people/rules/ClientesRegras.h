#pragma once
// What the customer register decides without its window: the save's required fields and the
// derived columns, the duplicate checks of the documents, name and loyalty card, the six links
// that keep a customer from being deleted, and the credit letter's placeholders.
#include <QString>
#include <QStringList>
#include <QVariantMap>

class RecordApi;
class ConfigGeralStore;

namespace vk::db {
class Table;
}

namespace vk::clientes {

inline constexpr int kCodigoBrasil = 1058;
inline constexpr const char* kMsgGrupo = "Grupo de cliente não informado";
inline constexpr const char* kMsgNome = "Nome do cliente deve ser informado";
inline constexpr const char* kMsgCidade = "Cidade do cliente deve ser informada";
inline constexpr const char* kMsgCidadeIbge = "Cidade do cliente não localizada na tabela do IBGE";
inline constexpr const char* kMsgWebEscravo =
    "Está configurado o sincronismo de cadastro de clientes pela internet,\r\nnão permitindo a inclusão de clientes por esta unidade.";

// The rejected-field lines of a customer about to be saved (empty: it may be saved). The row is
// read as the window wrote it; `novo` is a customer not yet stored.
QStringList recusasAoSalvar(vk::db::Table& cliente, bool novo, ConfigGeralStore* config);

// The columns a save derives: birthday and spouse's birthday day and month (0 without a date),
// "NAO" for resale on a person or farmer, the country copied into BANCO1/BANCO2.
void derivaColunas(vk::db::Table& cliente);

// A document with no digits or only zeros is no document: it is never tested for duplicates.
bool documentoVazio(const QString& documento);

// The first other customer (code other than `codigo`) whose column holds the value: its code and
// name, or an empty map. The value is bound; `coluna` is one of CPF, CNPJ, NOME, NRO_CARTAO.
QVariantMap outroClienteCom(RecordApi& receber, const QString& coluna, const QString& valor, int codigo);

// The messages of every link that keeps the customer: fiscal coupons, sales packages, service
// orders and invoices of the main database, open and paid titles of the receivables database.
QStringList vinculosDoCliente(RecordApi& aplicativo, RecordApi& receber, int codigo);

// The credit letter: each "^NAME^" of the template replaced by the customer's value. A name
// the table does not know, or a "^" without its closing one, is kept as typed.
QString Trocar_paramentros_mensagem(const QString& modelo, const QVariantMap& valores);
// The placeholder values of a customer row (columns as the engine names them) for the letter;
// DATA is the company's city and state followed by today's date written out.
QVariantMap valoresDaCarta(const QVariantMap& cliente, const QString& cidadeEmpresa, const QDate& hoje);

} // namespace vk::clientes
