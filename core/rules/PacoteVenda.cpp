/*
 * Stores and reads sale packages: a header in PACOTEVENDA, items in ITENSPACOTE and payments in
 * FORMAPAGAMENTO_PDV, tied together by the package number. gravaPacote writes a new package and
 * needs its number in the header beforehand, while acrescentaItens adds items to a stored one and
 * replaces its payments with a single row. Both drop items that fail itemGravavel and share one
 * INSERT text. The readers return rows as maps keyed by column name. The writes of one call run as
 * separate statements, and no transaction is started or committed here.
 */
#include "PacoteVenda.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <platform/db/Query.h>

using vk::Decimal;

namespace vk::pacote {

namespace {

// Builds the parameter map from plain literals; the names must match the ":name" marks of the
// statement. A name given twice keeps its last value.
QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(QLatin1String(k), v);
    return m;
}

void executa(vk::db::Database& db, const QString& sql, const QVariantMap& params)
{
    vk::db::Query(db, sql, params).ExecSQL();
}

void executa(RecordApi& api, const QString& sql, const QVariantMap& params) { executa(api.mainDb, sql, params); }

// An empty text stays null.
QVariant ouNulo(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// Loads the whole result into memory. Each map is keyed by the column name the query reports, so
// of two columns with the same name only the later value remains.
QList<QVariantMap> leLinhas(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, sql, params);
    QList<QVariantMap> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap linha;
        for (int i = 0; i < q.FieldCount(); ++i) linha.insert(q.fieldDef(i).name, q.value(i));
        r << linha;
    }
    return r;
}

// A normalised text cut to its column. The apostrophe of a name (D'Avila) stays: values are
// bound, so it needs no blank in its place.
QString normal(const QString& t, int n)
{
    // Each part between apostrophes is cleaned on its own and the parts are joined again, so
    // "D'Avila" passes through as "D" and "Avila". The cut comes last, so `n` limits the finished
    // text.
    QStringList partes = t.split(QLatin1Char('\''));
    for (QString& p : partes) p = RemoveAcentos(p);
    return partes.join(QLatin1Char('\'')).left(n);
}

} // namespace

// The values are matched to the members of Tipo by position, and the first three are all texts, so
// a changed member order would still compile. The empty text here is stored as null by
// gravaCabecalho.
Tipo tipoPedido() { return {QString(), QStringLiteral("F"), QStringLiteral("Pacote"), 1}; }
Tipo tipoCondicional() { return {QStringLiteral("+"), QStringLiteral("T"), QStringLiteral("Condicional"), 2}; }
Tipo tipoDevolucao() { return {QStringLiteral("-"), QStringLiteral("T"), QStringLiteral("Devolução"), 2}; }

// Each position has its own meaning and the readers below go by position. An order that is no
// quotation and prints values gives "Pn$"; all three false give "Cnn".
QString flagPacote(bool pedido, bool orcamento, bool imprimeValor)
{
    return QString(pedido ? u'P' : u'C') + (orcamento ? u'O' : u'n') + (imprimeValor ? u'$' : u'n');
}

// On a text too short to have that position mid() returns an empty one, so a package without a
// flag answers false to both tests.
bool flagOrcamento(const QString& flag) { return flag.mid(1, 1) == QLatin1String("O"); }
bool flagSemValores(const QString& flag) { return flag.mid(2, 1) == QLatin1String("n"); }

// The serial is padded to exactly 48 characters so that "F6" always stands at position 48.
// "ABC123" gets 42 blanks before the mark. The full 50 characters match the cut in gravaItemEm, so
// a shorter cut there would lose the mark. An empty serial gives an empty text whatever `f6` says.
QString complementoItem(const QString& serial, bool f6)
{
    if (serial.isEmpty()) return {};
    const QString texto = serial.left(48).leftJustified(48, QLatin1Char(' '));
    return f6 ? texto + QStringLiteral("F6") : texto;
}

bool complementoF6(const QString& complemento) { return complemento.mid(48, 2) == QLatin1String("F6"); }

// Drops the mark by position and then the padding, which returns the serial without its outer
// blanks.
QString textoComplemento(const QString& complemento) { return complemento.left(48).trimmed(); }

// All four values must be above zero. gravaPacote and acrescentaItens skip an item that fails
// without reporting it, while gravaItem writes what it is given.
bool itemGravavel(const Item& i) { return i.produto > 0 && i.unitario > 0 && i.quantidade > 0 && i.subtotal > 0; }

// gravaPacote fetches no number itself, so take one here and put it in the header first; the items
// and payments are stored under it too.
int novoNumero(RecordApi& api) { return api.BuscaGerador(QStringLiteral("GERA_CODIGO_PACOTE")); }

void gravaCabecalho(RecordApi& api, const Cabecalho& c) { gravaCabecalho(api.mainDb, c); }

void gravaCabecalho(vk::db::Database& db, const Cabecalho& c)
{
    // NRO_CX is fixed at 0, the value by which the item and payment code finds a package's rows.
    // The phone goes into TRANSP and the city into LINHA_OBS3. Without a customer code the phone
    // is stored as "0", and an invalid date becomes today's. Texts are cut to a fixed length
    // before binding, and empty flag and note texts are stored as null.
    executa(db,
            QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, DATA_PCTE, COD_PLA, COD_EMP, COD_CLI, COD_VEN, INTEGRADOR, VLR_PRO, "
                           "VLR_ACR, VLR_DES, SUB_TOT, VLR_PAG, VLR_TRO, VLR_FRETE, COD_OPERACAO, COD_FORMA, FORMA_PAG, NOM_CLI, END_CLI, "
                           "TRANSP, LINHA_OBS3, CPF_CLI, CONDICIONAL, SELECT_PLA, NOTA_PED_IMP, FLAG_PCTE, OBS1, OBS2, OPERADOR, "
                           "NRO_COMANDA, NRO_TAB, TIP_VEN, COM_VEN, COD_TRA) VALUES (:n, 0, :data, 0, :emp, :cli, :ven, 0, :pro, :acr, :des, "
                           ":sub, :pag, :tro, :frete, :ope, 0, :forma, :nome, :ende, :fone, :cid, :cpf, :cond, 'F', 'F', :flag, :obs1, :obs2, "
                           ":oper, :comanda, :tab, :tip, :com, :tra)"),
            p({{"n", c.numero},
               {"data", c.data.isValid() ? c.data : QDate::currentDate()},
               {"emp", c.empresa},
               {"cli", c.cliente},
               {"ven", c.vendedor},
               {"pro", ArredondaCasas(2, c.produtos)},
               {"acr", ArredondaCasas(2, c.acrescimo)},
               {"des", ArredondaCasas(2, c.desconto)},
               {"sub", ArredondaCasas(2, c.subtotal)},
               {"pag", ArredondaCasas(2, c.pago)},
               {"tro", ArredondaCasas(2, c.troco)},
               {"frete", ArredondaCasas(2, c.frete)},
               {"ope", c.tipo.codOperacao},
               {"forma", c.tipo.formaPag.left(15)},
               {"nome", normal(c.nome, 50)},
               {"ende", normal(c.endereco, 50)},
               {"fone", c.cliente > 0 ? normal(c.fone, 50) : QStringLiteral("0")},
               {"cid", normal(c.cidade, 50)},
               {"cpf", c.cpf.left(18)},
               {"cond", c.tipo.condicional},
               {"flag", ouNulo(c.flag.left(10))},
               {"obs1", ouNulo(c.obs1.left(80))},
               {"obs2", ouNulo(c.obs2.left(80))},
               {"oper", c.operador.left(30)},
               {"comanda", c.comanda},
               {"tab", c.tabela},
               {"tip", ouNulo(c.tipo.tipVen)},
               {"com", c.comissao ? QVariant::fromValue(*c.comissao) : QVariant()},
               {"tra", c.transportador}}));
}

void gravaItem(RecordApi& api, int pacote, int cliente, int vendedor, const QDate& data, const Item& i)
{
    gravaItem(api.mainDb, pacote, cliente, vendedor, data, i);
}

static const QString& sqlItem()
{
    // Built on first use and shared by every item writer, so a column added here also needs its
    // value in gravaItemEm.
    static const QString sql = QStringLiteral(
        "INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER, APE_MER, GRADE, ID_GRADE, COD_CLI, COD_VEN, "
        "INTEGRADOR, VLR_DESC, VLR_UNI, SUB_TOT, DATA_PCTE, QTD_VEN, COPLEMENTO, ALIQUOTA, NRO_TAB) VALUES "
        "(:p, 0, :item, :mer, :ape, :grade, :idg, :cli, :ven, 0, :desc, :uni, :sub, :data, :qtd, :comp, :aliq, :tab)");
    return sql;
}

// One item through a statement prepared once for the whole package.
static void gravaItemEm(vk::db::Query& q, int pacote, int cliente, int vendedor, const QDate& data, const Item& i)
{
    // Replaces all parameters, so nothing of the previous item remains in the reused statement.
    // Discount and subtotal are rounded to two places, but unit price and quantity are bound as
    // they come.
    q.setParams(p({{"p", pacote},
                   {"item", i.numero},
                   {"mer", i.produto},
                   {"ape", normal(i.apelido, 30)},
                   {"grade", i.grade.left(30)},
                   {"idg", i.idGrade},
                   {"cli", cliente},
                   {"ven", vendedor},
                   {"desc", ArredondaCasas(2, i.desconto)},
                   {"uni", i.unitario},
                   {"sub", ArredondaCasas(2, i.subtotal)},
                   {"data", data.isValid() ? data : QDate::currentDate()},
                   {"qtd", i.quantidade},
                   {"comp", i.complemento.left(50)},
                   {"aliq", i.aliquota.left(2)},
                   {"tab", i.tabela}}));
    q.ExecSQL();
}

void gravaItem(vk::db::Database& db, int pacote, int cliente, int vendedor, const QDate& data, const Item& i)
{
    // Sets up a statement for this one item; for a list, gravaPacote and acrescentaItens reuse a
    // single query.
    vk::db::Query q(db);
    q.setSql(sqlItem());
    gravaItemEm(q, pacote, cliente, vendedor, data, i);
}

void gravaPagamentos(RecordApi& api, int pacote, const QString& modelo, const QList<Pagamento>& pagamentos, bool apagaAntes,
                     const Decimal& valorUnico)
{
    // Clears the earlier rows of this document and model, so that saving again does not double the
    // payments. Rows of another model under the same number stay.
    if (apagaAntes)
        executa(api, QStringLiteral("DELETE FROM FORMAPAGAMENTO_PDV WHERE NRO_DOC = :n AND NRO_SER = 0 AND MODELO_DOC = :m"),
                p({{"n", pacote}, {"m", modelo}}));
    const QString sql = QStringLiteral("INSERT INTO FORMAPAGAMENTO_PDV (NRO_DOC, NRO_SER, MODELO_DOC, FOR_COD, VLR_PAGO, FOR_PARCELADA) "
                                       "VALUES (:n, 0, :m, :f, :v, :parc)");
    // A single value above zero takes the place of the list: one row with payment form 1, and
    // `pagamentos` is ignored.
    if (valorUnico > 0) {
        executa(api, sql, p({{"n", pacote}, {"m", modelo}, {"f", 1}, {"v", ArredondaCasas(2, valorUnico)}, {"parc", QStringLiteral("N")}}));
        return;
    }
    // Payments of zero or less are left out, so an empty list after the delete above leaves the
    // document without payment rows.
    for (const Pagamento& pg : pagamentos)
        if (pg.valor > 0)
            executa(api, sql,
                    p({{"n", pacote}, {"m", modelo}, {"f", pg.forma}, {"v", ArredondaCasas(2, pg.valor)}, {"parc", pg.parcelada.left(1)}}));
}

Decimal gravaPacote(RecordApi& api, const Cabecalho& c, const QList<Item>& itens, const QList<Pagamento>& pagamentos, const QString& modelo)
{
    Decimal total;
    vk::db::Query q(api.mainDb);
    q.setSql(sqlItem());
    for (const Item& i : itens) {
        if (!itemGravavel(i)) continue;
        gravaItemEm(q, c.numero, c.cliente, c.vendedor, c.data, i);
        // Adds the rounded subtotals so that the result equals the sum of the stored rows: 10.004
        // and 5.004 give 15.00, although their raw sum would round to 15.01. The header keeps the
        // totals the caller put in `c`; this sum is only returned.
        total += ArredondaCasas(2, i.subtotal);
    }
    gravaCabecalho(api, c);
    gravaPagamentos(api, c.numero, modelo, pagamentos);
    return total;
}

int proximoItem(RecordApi& api, int pacote)
{
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT MAX(NRO_ITEM) FROM ITENSPACOTE WHERE NRO_PACOTE = :p AND NRO_CX = 0"), p({{"p", pacote}}));
    q.Open();
    // MAX over no rows yields one row with null, which toInt() turns into 0, so the first item
    // gets 1. After a highest number of 5 the next is 6.
    return (q.Eof() ? 0 : q.value(0).toInt()) + 1;
}

Decimal acrescentaItens(RecordApi& api, int pacote, int cliente, int vendedor, const QDate& data, const QList<Item>& itens)
{
    int numero = proximoItem(api, pacote);
    Decimal total;
    vk::db::Query q(api.mainDb);
    q.setSql(sqlItem());
    // Works on a copy because the item gets a new number. Numbers advance only for items written:
    // with 4 as the highest so far and the second of three items skipped, the others become 5 and
    // 6.
    for (Item i : itens) {
        if (!itemGravavel(i)) continue;
        i.numero = numero++;
        gravaItemEm(q, pacote, cliente, vendedor, data, i);
        total += ArredondaCasas(2, i.subtotal);
    }
    // Only the located package grows: another package under the same comanda stays as it was.
    executa(api,
            QStringLiteral("UPDATE PACOTEVENDA SET SUB_TOT = SUB_TOT + :t, VLR_FRETE = 0, VLR_PRO = VLR_PRO + :t, VLR_PAG = VLR_PAG + :t "
                           "WHERE NRO_PACOTE = :p AND NRO_CX = 0"),
            p({{"t", total}, {"p", pacote}}));
    // Read back after the UPDATE, because the addition happens in the database and the payment row
    // below needs the resulting subtotal.
    const Decimal novo = vk::decimalOf(cabecalho(api, pacote).value(QStringLiteral("SUB_TOT"))).value_or(Decimal());
    // The earlier split of payments is given up: a package of 100 paid as 60 and 40 that grows by
    // 25 ends with one row of 125 under form 1. This happens even when no item passed the test.
    executa(api, QStringLiteral("DELETE FROM FORMAPAGAMENTO_PDV WHERE NRO_DOC = :n AND NRO_SER = 0 AND MODELO_DOC = :m"),
            p({{"n", pacote}, {"m", QLatin1String(kModeloPedido)}}));
    executa(api,
            QStringLiteral("INSERT INTO FORMAPAGAMENTO_PDV (NRO_DOC, NRO_SER, MODELO_DOC, FOR_COD, VLR_PAGO, FOR_PARCELADA) "
                           "VALUES (:n, 0, :m, 1, :v, 'N')"),
            p({{"n", pacote}, {"m", QLatin1String(kModeloPedido)}, {"v", novo}}));
    return total;
}

int pacoteDaComanda(RecordApi& api, int comanda)
{
    // 0 stands for "no package", both for a comanda that is not positive and for one that is not
    // found.
    if (comanda <= 0) return 0;
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT FIRST 1 NRO_PACOTE FROM PACOTEVENDA WHERE NRO_COMANDA > 0 AND NRO_COMANDA = :c"),
                    p({{"c", comanda}}));
    q.Open();
    return q.Eof() ? 0 : q.value(0).toInt();
}

QVariantMap cabecalho(RecordApi& api, int pacote)
{
    const auto r = leLinhas(api, QStringLiteral("SELECT * FROM PACOTEVENDA WHERE NRO_PACOTE = :p"), p({{"p", pacote}}));
    // An unknown number gives an empty map, and value() on it an invalid QVariant, which
    // acrescentaItens turns into 0.
    return r.isEmpty() ? QVariantMap() : r.first();
}

QList<QVariantMap> itens(RecordApi& api, int pacote)
{
    // The LEFT JOIN keeps an item whose product is no longer in MERCADORIAS; its name, barcode,
    // reference and unit then come back null.
    return leLinhas(api,
                    QStringLiteral("SELECT I.*, M.NOM_MER, M.COD_BAR, M.REF_MER, M.UNI_MER FROM ITENSPACOTE I LEFT JOIN MERCADORIAS M "
                                   "ON M.COD_RED = I.COD_MER WHERE I.NRO_PACOTE = :p AND I.NRO_CX = 0 ORDER BY I.NRO_ITEM"),
                    p({{"p", pacote}}));
}

QList<QVariantMap> pagamentos(RecordApi& api, int pacote, const QString& modelo)
{
    // Unlike the items, a payment whose form is not in FORMAPAGAMENTO is left out by the inner
    // join.
    return leLinhas(api,
                    QStringLiteral("SELECT P.*, F.FOR_NOM FROM FORMAPAGAMENTO_PDV P JOIN FORMAPAGAMENTO F ON P.FOR_COD = F.FOR_COD "
                                   "WHERE P.NRO_DOC = :p AND P.NRO_SER = 0 AND P.MODELO_DOC = :m ORDER BY F.FOR_NOM"),
                    p({{"p", pacote}, {"m", modelo}}));
}

void apagaPacote(RecordApi& api, int pacote)
{
    // Header and items go by package number alone, without the NRO_CX filter that itens() uses. A
    // number with nothing stored deletes no rows.
    executa(api, QStringLiteral("DELETE FROM PACOTEVENDA WHERE NRO_PACOTE = :p"), p({{"p", pacote}}));
    executa(api, QStringLiteral("DELETE FROM ITENSPACOTE WHERE NRO_PACOTE = :p"), p({{"p", pacote}}));
}

} // namespace vk::pacote
