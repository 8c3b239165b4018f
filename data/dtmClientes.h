#pragma once
// The customer data module. Customers live in the receivables database, so every component
// here works on the receivables module's connection: the customer register and its
// categories by keyword, the customer search query, the one way to fetch a customer by code,
// the customer's e-mail addresses for mailing bank slips and the copy of one customer row that
// the schema upgrade uses. Before a customer row is posted through the register table its
// municipality code is filled in.
#include "KeywordTables.h"

#include <platform/db/Query.h>
#include <platform/db/Table.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class TdtmClientes {
public:
    // Needs the receivables module (dtmReceber); connecting its database is the caller's job.
    TdtmClientes();
    ~TdtmClientes(); // closes qryBuscaCli

    // "Clientes" opens as "ClientesIB", "CatClientes" as "CatClientesIB"; "BuscaCli" opens the
    // search query. Each opened component is registered under "dtmClientesOpen".
    void dtmClientesOpen(const QStringList& keywords);
    void dtmClientesclose(const QStringList& keywords);
    void dtmClientesclose_Control(const QString& id);

    // Opens qryCliente on one customer: any status with "T", else only the customer whose
    // ATIVO is the status. True when found; the caller reads the row from qryCliente.
    bool SelectCliente(int codigo, const QString& status);
    // The receivables module's selection (mode "1", "2", ...); conditions take ":name" values.
    bool SelectFile(const QString& mode, const QString& table, const QString& where, const QVariantMap& params = {});
    // EMAIL and EMAIL2 of an active customer joined by ";" (whichever is filled); empty for an
    // inactive or unknown customer.
    void BuscaEmailCliente(int codigo, QString& email);
    // Updates the customer's row with the field/value pairs, or inserts them when the customer
    // is not there. Uses the receivables module's query 1; nothing is committed.
    void SincClientes(int codigo, const QStringList& pares);
    // True shows only active customers in tblClientesIB; false shows all.
    void Ativa_filtro_cliente(bool ativo);

    // The search query's lines: 1 the column list, 2 "where codigo > 0", 3 to 18 free for the
    // conditions of the search screens, 19 the order.
    static constexpr int kLinhasBusca = 19;
    static constexpr const char* kCamposBusca =
        "CODIGO,NOME,FANTASIA,ENDERECO,BAIRRO,CIDADE,UF,CEP,CELULAR,CONTATO,CNPJ,IE,CPF,FONE1,DESCONTO,TIPOCLI,OBS_CLI,"
        "IDENTIDADE,LIMITE,DATA_CAD,DATA_CONJ,CONJUGE,PAI,MAE,DATA_NASC,EMAIL,EMAIL2,FAX2,FONE2,FAX1";

    std::unique_ptr<vk::db::Table> tblClientesIB;
    std::unique_ptr<vk::db::Table> tblCatClientesIB;
    std::unique_ptr<vk::db::Query> qryBuscaCli;
    std::unique_ptr<vk::db::Query> qryCliente;

private:
    void antesDeGravarCliente(vk::db::Table& t);
    KeywordTables m_tables{QStringLiteral("dtmClientesOpen")};
};

// The IBGE municipality code ("0" when not found) of a city, state and postal code, as the
// fiscal-document settings find it. Set at start-up by the owner of the fiscal-document
// settings' city list; while unset every city reads as not found.
extern std::function<QString(const QString& cidade, const QString& uf, const QString& cep)> BuscaCidade_IBGE;

// Set by the shell (and by tests).
extern TdtmClientes* dtmClientes;
