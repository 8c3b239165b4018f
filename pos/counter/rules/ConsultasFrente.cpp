/*
 * Each function here pairs one SQL statement or record condition with its values. The cursor
 * functions go through one local helper, which hands the caller an owned query with its parameters
 * still to be run. The row functions pass table, condition and values to a RecordApi and return
 * the first row as a map. Values travel as named parameters, while column names, which cannot be
 * bound, are checked before they are joined to the text. Nothing is kept between calls, so the
 * functions need no order among themselves.
 */
#include "ConsultasFrente.h"

#include <data/RecordApi.h>

#include <QRegularExpression>

namespace vk::frente {

namespace {

// The parameter map is keyed by the name without its colon, so ":c" in the text takes the value
// under "c". With no tx given, a null transaction is passed on.
Consulta consulta(vk::db::Database& db, const QString& sql, const QVariantMap& params = {}, vk::db::Transaction* tx = nullptr)
{
    return std::make_unique<vk::db::Query>(db, sql, params, tx);
}

// A column name of the program's own (letters, digits, underscore).
bool nomeSimples(const QString& nome)
{
    // The first character may not be a digit, so "2CAIXA" is refused, and so is an empty name or
    // one with a space, quote or dot. The pattern is static, so it is built once, on the first
    // call.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return simples.match(nome).hasMatch();
}

} // namespace

Consulta consultaColunaSegundoCaixa(vk::db::Database& db, const QString& coluna)
{
    // A refused name is replaced by a real column so that the statement stays valid, and the extra
    // false condition then keeps it from returning a row. The caller gets a cursor either way: "A
    // B" becomes SELECT NRO_HD ... AND 1 = 0. Asking for NRO_HD itself leaves c equal to coluna,
    // so that request is read normally.
    const QString c = nomeSimples(coluna) ? coluna : QStringLiteral("NRO_HD");
    return consulta(db, QStringLiteral("SELECT ") + c + QStringLiteral(" FROM CONFIG WHERE NRO_HD = 'FRENTE2'") +
                            (c == coluna ? QString() : QStringLiteral(" AND 1 = 0")));
}

Consulta consultaEmpresasCartao(vk::db::Database& db)
{
    // Code 0 and negative codes are left out of the list offered.
    return consulta(db, QStringLiteral("SELECT COD_CAR, NOM_CAR FROM CARTAO_CREDITO WHERE COD_CAR > 0 ORDER BY COD_CAR"));
}

Consulta consultaEmpresaCartao(vk::db::Database& db, int codigo)
{
    // Unlike the list above, this has no COD_CAR > 0 condition, so a row with code 0 would be
    // found here.
    return consulta(db, QStringLiteral("SELECT TIPO_CAR, NOM_CAR FROM CARTAO_CREDITO WHERE COD_CAR = :c"), {{QStringLiteral("c"), codigo}});
}

Consulta consultaVendedores(vk::db::Database& db)
{
    return consulta(db, QStringLiteral("SELECT COD_VEN, NOM_VEN FROM VENDEDORES ORDER BY COD_VEN"));
}

Consulta consultaContasDinheiro(vk::db::Database& db, vk::db::Transaction* tx)
{
    // The transaction goes last, after an explicit empty parameter map; leaving it out would read
    // outside the caller's transaction.
    return consulta(db, QStringLiteral("SELECT COD_CON, NOM_CON FROM CONTAS_DINHEIRO WHERE COD_CON > 0 ORDER BY NOM_CON"), {}, tx);
}

QVariantMap linhaConfigEstacao(RecordApi& api, const QString& chave)
{
    // The key is matched in full against NRO_HD, the same column that holds "FRENTE2" for the
    // second desk.
    return api.primeiraLinha(QStringLiteral("CONFIG"), QStringLiteral("NRO_HD = :k"), {{QStringLiteral("k"), chave}});
}

Consulta consultaUltimaNfce(vk::db::Database& db, int serie, const QDate& ate, int numero)
{
    // MAX without GROUP BY gives one row even when nothing matches, so the caller must test
    // ULTIMA_NFCE for null and not the cursor for emptiness. As NRO_CUPOM is fixed to :n, the
    // answer is either that number or null: asked for 120, it gives 120 or null, never 119.
    return consulta(db,
                    QStringLiteral("SELECT MAX(NRO_CUPOM) ULTIMA_NFCE FROM CUPOM_FISCAL WHERE NRO_CX = :s AND MODELO_ECF = 'NFC-E' "
                                   "AND DATA_CUPOM <= :d AND NRO_CUPOM = :n"),
                    {{QStringLiteral("s"), serie}, {QStringLiteral("d"), ate}, {QStringLiteral("n"), numero}});
}

QVariantMap linhaNfceEmitida(RecordApi& nfe, int numero, int serie)
{
    // Number and series are both needed, as the same number can occur in another series.
    return nfe.primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND SERIE_NOTA = :s AND MODELO_NF = 65"),
                             {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}});
}

Consulta consultaCombustivelProduto(vk::db::Database& db, int produto)
{
    return consulta(db, QStringLiteral("SELECT COD_ANP, UNI_TRIB, IND_UNI_TRIB, PGLP, PGNN, PGNI, VPART FROM MERCADORIAS WHERE COD_RED = :c"),
                    {{QStringLiteral("c"), produto}});
}

Consulta consultaDescricaoAnp(vk::db::Database& db, qint64 codigo)
{
    return consulta(db, QStringLiteral("SELECT DESC_ANP FROM TABELA_ANP WHERE COD_ANP = :c"), {{QStringLiteral("c"), codigo}});
}

QVariantMap linhaConfigNfe(RecordApi& nfe)
{
    // The condition holds for every row, so this takes whichever row comes first; it names one
    // settings row only while the table holds one.
    return nfe.primeiraLinha(QStringLiteral("CONFIGNFE"), QStringLiteral("1 = 1"), {});
}

Consulta consultaTributosPisCofins(vk::db::Database& db, int codigo)
{
    return consulta(db, QStringLiteral("SELECT PC_ECF, ALIQ_PIS_V, ALIQ_COFINS_V, CFOP_ECF FROM TRIBUTOS_PC WHERE COD_TRIB = :c"),
                    {{QStringLiteral("c"), codigo}});
}

Consulta consultaTributosIcms(vk::db::Database& db, int codigo)
{
    return consulta(db, QStringLiteral("SELECT CST, ICMS_V, BASE_ICMS, ICMS_ST, ALIQ_FCP FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"),
                    {{QStringLiteral("c"), codigo}});
}

Consulta consultaLotesDisponiveis(vk::db::Database& db, int produto)
{
    // Earliest expiry comes first, so a caller that takes the first row gets the lot that expires
    // soonest. Used-up lots and rows of another TIPO_OPE are left out.
    return consulta(db,
                    QStringLiteral("SELECT NRO_LOTE, DATA_FAB, DATA_VAL, TP_PROD, QTD_DISP FROM LOTES_COMPRA WHERE QTD_DISP > 0 "
                                   "AND TIPO_OPE = 'C' AND COD_MER = :c ORDER BY DATA_VAL"),
                    {{QStringLiteral("c"), produto}});
}

Consulta consultaPromocaoQuantidade(vk::db::Database& db, int produto)
{
    // The quantity is stored in DIF_ICM and renamed, so the caller must read it as QTD_PROM. The
    // 'Q' condition matters: without it DIF_ICM would be read as a quantity for products that have
    // no quantity promotion.
    return consulta(db,
                    QStringLiteral("SELECT DIF_ICM QTD_PROM, VLR_PROMO FROM MERCADORIAS WHERE COD_RED = :c AND VLR_PROMO > 0 AND CTRL_PER_PROMO = 'Q'"),
                    {{QStringLiteral("c"), produto}});
}

Consulta consultaCnpjBandeira(vk::db::Database& db, int bandeira)
{
    return consulta(db, QStringLiteral("SELECT CNPJ_BAND FROM MER_BAND_CRT WHERE COD_BAND = :b"), {{QStringLiteral("b"), bandeira}});
}

QVariantMap linhaClienteAtivo(RecordApi& receber, int codigo)
{
    // An inactive customer and an unknown code both give an empty row, so the caller cannot tell
    // them apart from this answer.
    return receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), codigo}});
}

QVariantMap linhaClientePorCartao(RecordApi& receber, const QString& cartao)
{
    // ATIVO is not tested here, unlike in the search by code, so a caller that cares must look at
    // it in the returned row.
    return receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("NRO_CARTAO = :n"), {{QStringLiteral("n"), cartao}});
}

Consulta consultaClientesPorDocumento(vk::db::Database& db, const QString& coluna, const QString& documento)
{
    const QString c = coluna.toUpper();
    // The column is joined to the text only if it is one of these two names, in upper or lower
    // case. For another name the condition becomes "1 = 0 AND CPF = :d", which matches nothing but
    // still contains :d, so the binding below fits both forms.
    const bool conhecida = c == QLatin1String("CPF") || c == QLatin1String("CNPJ");
    return consulta(db,
                    QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE ") + (conhecida ? coluna : QStringLiteral("1 = 0 AND CPF")) +
                        QStringLiteral(" = :d ORDER BY CODIGO"),
                    {{QStringLiteral("d"), documento}});
}

Consulta consultaPacoteDaComanda(vk::db::Database& db, int comanda)
{
    return consulta(db, QStringLiteral("SELECT FIRST 1 NRO_PACOTE FROM PACOTEVENDA WHERE NRO_COMANDA = :c"), {{QStringLiteral("c"), comanda}});
}

QVariantMap linhaPacote(RecordApi& api, int pacote)
{
    return api.primeiraLinha(QStringLiteral("PACOTEVENDA"), QStringLiteral("NRO_PACOTE = :p"), {{QStringLiteral("p"), pacote}});
}

Consulta consultaItensPacote(vk::db::Database& db, int pacote)
{
    // Every column is selected, so the names a reader can ask for follow the table's own
    // definition.
    return consulta(db, QStringLiteral("SELECT * FROM ITENSPACOTE WHERE NRO_PACOTE = :p ORDER BY NRO_ITEM"), {{QStringLiteral("p"), pacote}});
}

Consulta consultaFormasPacote(vk::db::Database& db, int pacote)
{
    // NRO_DOC alone could also match another kind of document with the same number; MODELO_DOC, in
    // lower case as stored, keeps to packages.
    return consulta(db, QStringLiteral("SELECT FOR_COD, VLR_PAGO FROM FORMAPAGAMENTO_PDV WHERE NRO_DOC = :p AND MODELO_DOC = 'pacote'"),
                    {{QStringLiteral("p"), pacote}});
}

Consulta consultaNumeroDeVenda(vk::db::Database& db, qint64 numero)
{
    // One row means yes and no row means no. Desk and date are not compared, so the number counts
    // as taken whichever desk stored it.
    return consulta(db, QStringLiteral("SELECT FIRST 1 NRO_CUPOM FROM CUPOM_FISCAL WHERE NRO_CUPOM = :n"), {{QStringLiteral("n"), numero}});
}

Consulta consultaVendaDesde(vk::db::Database& db, qint64 numero, const QDate& desde)
{
    // The starting day itself is included.
    return consulta(db, QStringLiteral("SELECT FIRST 1 NRO_CUPOM FROM CUPOM_FISCAL WHERE NRO_CUPOM = :n AND DATA_CUPOM >= :d"),
                    {{QStringLiteral("n"), numero}, {QStringLiteral("d"), desde}});
}

Consulta consultaVendaInterrompida(vk::db::Database& db, qint64 numero, int caixa, const QDate& data, const QTime& desde,
                                   const vk::Decimal& total)
{
    // Either half is enough. The first finds the number on this desk whatever its date; the second
    // ignores the number and looks for the same desk, day and exact subtotal from the given time
    // on. For desk 2, since 14:00 and 35.90, a sale of 35.90 stored there at 14:05 is found under
    // another number too. The desk is used twice in the text but bound once, by name.
    return consulta(db,
                    QStringLiteral("SELECT FIRST 1 NRO_CUPOM FROM CUPOM_FISCAL WHERE (NRO_CUPOM = :n AND NRO_CX = :c) OR "
                                   "(NRO_CX = :c AND DATA_CUPOM = :d AND HORA >= :h AND SUB_TOT = :t)"),
                    {{QStringLiteral("n"), numero},
                     {QStringLiteral("c"), caixa},
                     {QStringLiteral("d"), data},
                     {QStringLiteral("h"), desde},
                     {QStringLiteral("t"), total}});
}

Consulta consultaTotalDaVenda(vk::db::Database& db, int cupom, int caixa, const QDate& data)
{
    // Here :c is the sale's number and :x the desk, whereas in the query above :c is the desk.
    return consulta(db, QStringLiteral("SELECT SUB_TOT, COD_CLI FROM CUPOM_FISCAL WHERE NRO_CUPOM = :c AND NRO_CX = :x AND DATA_CUPOM = :d"),
                    {{QStringLiteral("c"), cupom}, {QStringLiteral("x"), caixa}, {QStringLiteral("d"), data}});
}

Consulta consultaVencimentosDoTitulo(vk::db::Database& db, int cliente, const QString& titulo)
{
    // Customer and title are fixed by the condition, so DATA_VEN alone decides the order, and the
    // first row holds the latest due date.
    return consulta(db,
                    QStringLiteral("SELECT COD_CLI, DATA_VEN FROM CONTASARECEBER WHERE COD_CLI = :c AND NRO_TIT = :t "
                                   "ORDER BY COD_CLI, NRO_TIT, DATA_VEN DESC"),
                    {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}});
}

Consulta consultaEntradaDoTitulo(vk::db::Database& db, int cliente, const QString& titulo)
{
    // This reads the received accounts, a different table from the one with the due dates; no row
    // means no receipt is recorded for instalment 1.
    return consulta(db, QStringLiteral("SELECT VLR_PAG FROM CONTASRECEBIDAS WHERE COD_CLI = :c AND NRO_TIT = :t AND NRO_PAR = 1"),
                    {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}});
}

} // namespace vk::frente
