#pragma once
// What the counter reads from the databases, one function per question, each with its values
// bound (never spliced into the statement). A `consulta...` answers the cursor, not yet opened,
// for the counter to open and read as it reads any query; the others answer the row or value.
// No widgets, no writes (the counter's writes are pos/sale's).
#include <platform/db/Query.h>

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <memory>

class RecordApi;

namespace vk::frente {

using Consulta = std::unique_ptr<vk::db::Query>;

// ---- the workstation and its lists ----
// A column of the second desk's CONFIG row ("FRENTE2"). The column is one of the program's own
// names: anything but a plain name reads nothing.
Consulta consultaColunaSegundoCaixa(vk::db::Database& db, const QString& coluna);
// The card companies (COD_CAR, NOM_CAR) offered as payment forms, by code.
Consulta consultaEmpresasCartao(vk::db::Database& db);
// One card company (TIPO_CAR, NOM_CAR).
Consulta consultaEmpresaCartao(vk::db::Database& db, int codigo);
// The salespeople (COD_VEN, NOM_VEN), by code.
Consulta consultaVendedores(vk::db::Database& db);
// The money accounts (COD_CON, NOM_CON) of the cash book, by name, in its transaction.
Consulta consultaContasDinheiro(vk::db::Database& db, vk::db::Transaction* tx);
// The CONFIG row of a workstation key (empty: none).
QVariantMap linhaConfigEstacao(RecordApi& api, const QString& chave);

// ---- NFC-e ----
// The NFC-e (ULTIMA_NFCE) of a series stored up to a date with this desk's last logged number: another
// workstation's last sale on the same series is its own to warn about.
Consulta consultaUltimaNfce(vk::db::Database& db, int serie, const QDate& ate, int numero);
// The NF-e emitter's row of an NFC-e (model 65) by number and series (empty: none).
QVariantMap linhaNfceEmitida(RecordApi& nfe, int numero, int serie);
// The fuel data of a product (COD_ANP, UNI_TRIB, IND_UNI_TRIB, PGLP, PGNN, PGNI, VPART).
Consulta consultaCombustivelProduto(vk::db::Database& db, int produto);
// The description (DESC_ANP) of an ANP code.
Consulta consultaDescricaoAnp(vk::db::Database& db, qint64 codigo);
// The NF-e settings' row (empty: none).
QVariantMap linhaConfigNfe(RecordApi& nfe);

// ---- items ----
// The PIS/COFINS tax code's row (PC_ECF, ALIQ_PIS_V, ALIQ_COFINS_V, CFOP_ECF).
Consulta consultaTributosPisCofins(vk::db::Database& db, int codigo);
// The ICMS tax code's row (CST, ICMS_V, BASE_ICMS, ICMS_ST, ALIQ_FCP).
Consulta consultaTributosIcms(vk::db::Database& db, int codigo);
// The purchase lots of a product still available (NRO_LOTE, DATA_FAB, DATA_VAL, TP_PROD,
// QTD_DISP), by expiry.
Consulta consultaLotesDisponiveis(vk::db::Database& db, int produto);
// The quantity promotion of a product (QTD_PROM, VLR_PROMO), when it has one.
Consulta consultaPromocaoQuantidade(vk::db::Database& db, int produto);
// The acquirer's CNPJ (CNPJ_BAND) of a card brand.
Consulta consultaCnpjBandeira(vk::db::Database& db, int bandeira);

// ---- customers ----
// The active customer of a code (empty: none).
QVariantMap linhaClienteAtivo(RecordApi& receber, int codigo);
// The customer of a loyalty card number (empty: none).
QVariantMap linhaClientePorCartao(RecordApi& receber, const QString& cartao);
// The customers (CODIGO) whose document column ("CPF" or "CNPJ") holds the text, by code. Any
// other column reads nothing.
Consulta consultaClientesPorDocumento(vk::db::Database& db, const QString& coluna, const QString& documento);

// ---- pre-sales ----
// The first package (NRO_PACOTE) of a comanda.
Consulta consultaPacoteDaComanda(vk::db::Database& db, int comanda);
// A package's header row (empty: none).
QVariantMap linhaPacote(RecordApi& api, int pacote);
// A package's items (every column), by item.
Consulta consultaItensPacote(vk::db::Database& db, int pacote);
// A package's payment forms (FOR_COD, VLR_PAGO).
Consulta consultaFormasPacote(vk::db::Database& db, int pacote);

// ---- stored sales ----
// Whether a sale of that number is stored.
Consulta consultaNumeroDeVenda(vk::db::Database& db, qint64 numero);
// A sale of that number stored since a date (NRO_CUPOM).
Consulta consultaVendaDesde(vk::db::Database& db, qint64 numero, const QDate& desde);
// A sale stored under that number and desk, or of that desk and amount stored on that day
// since that time (NRO_CUPOM).
Consulta consultaVendaInterrompida(vk::db::Database& db, qint64 numero, int caixa, const QDate& data, const QTime& desde,
                                   const vk::Decimal& total);
// A stored sale's subtotal and customer (SUB_TOT, COD_CLI).
Consulta consultaTotalDaVenda(vk::db::Database& db, int cupom, int caixa, const QDate& data);
// A title's instalments (COD_CLI, DATA_VEN), the last due first.
Consulta consultaVencimentosDoTitulo(vk::db::Database& db, int cliente, const QString& titulo);
// What was paid of a title's first instalment (VLR_PAG).
Consulta consultaEntradaDoTitulo(vk::db::Database& db, int cliente, const QString& titulo);

} // namespace vk::frente
