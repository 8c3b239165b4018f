/*
 * Handles the purchase lots of one product: loads them from lotes_compra into a memory table,
 * checks the row being edited, sums what is available and writes the list back. Unlike the
 * variants grid, a removed lot does not stay in the table. Its key is kept as a line of text, made
 * while the row is still there, and storing reads the numbers back out of that line. Storing runs
 * the deletes first, then updates the rows that came with a full key and inserts the others under
 * new numbers. Only rows with tipo_ope 'C' are touched.
 */
#include "LotesProduto.h"

#include "data/SqlDireto.h"
#include "data/dtmAplicativo.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QTime>

namespace vk::produto {

using vk::dados::executaSql;
using vk::dados::inteiroSql;
using vk::dados::preparaSql;

namespace {

using vk::db::FieldType;

// An empty date field becomes a null value for the SQL parameter, so the column is stored as null
// instead of receiving an invalid date.
QVariant data(const vk::db::MemTable& t, const char* campo)
{
    const QDate d = t.FieldByName(QLatin1String(campo)).AsDate();
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

// No filter is set, so a walk through the list meets all its rows. cod_mer, integradorC and id_cod
// form the key by which gravaLotes finds a stored lot again.
void criaTabelaLotes(vk::db::MemTable& t)
{
    t.Close();
    t.clearFields();
    t.addField(QStringLiteral("cod_mer"), FieldType::Integer);
    t.addField(QStringLiteral("cod_for"), FieldType::Integer);
    t.addField(QStringLiteral("nome_for"), FieldType::String, 50);
    t.addField(QStringLiteral("nro_nota"), FieldType::Integer);
    t.addField(QStringLiteral("nro_lote"), FieldType::String, 20);
    t.addField(QStringLiteral("data_compra"), FieldType::Date);
    t.addField(QStringLiteral("data_fab"), FieldType::Date);
    t.addField(QStringLiteral("data_val"), FieldType::Date);
    t.addField(QStringLiteral("qtd_lote"), FieldType::Float);
    t.addField(QStringLiteral("qtd_disp"), FieldType::Float);
    t.addField(QStringLiteral("tp_prod"), FieldType::String, 25);
    t.addField(QStringLiteral("integradorC"), FieldType::Integer);
    t.addField(QStringLiteral("cod_for_B"), FieldType::Integer);
    t.addField(QStringLiteral("nro_nota_B"), FieldType::Integer);
    t.addField(QStringLiteral("id_cod"), FieldType::Integer);
    t.CreateDataSet();
}

// Only the first character counts, so both the stored "1" and the full text "1 = Generico" give "1
// = Generico". Anything else, an empty value included, falls to type 2. gravaLotes stores the
// first character of this text, so the leading digit must stay.
QString tipoProdutoLote(const QString& guardado)
{
    const QString g = guardado.trimmed().left(1);
    if (g == QLatin1String("0"))
        return QStringLiteral("0 = Similar");
    if (g == QLatin1String("1"))
        return QStringLiteral("1 = Generico");
    return QStringLiteral("2 = Etico ou de Marca");
}

// Refills the list from the database through mainTx; rows not yet stored are lost. An open table
// keeps its layout and is only emptied.
void carregaLotes(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    if (!t.Active())
        criaTabelaLotes(t);
    t.EmptyDataSet();
    vk::db::Query q(api.mainDb, &api.mainTx);
    // The left join keeps a lot whose supplier is not in fornecedores; its name then comes back
    // null. An inner join would drop the lot from the list.
    preparaSql(q, QStringLiteral("Select L.*, F.nome from lotes_compra L "
                                                   "Left join fornecedores f on f.codigo = l.cod_for "
                                                   "where L.COD_MER = :c and L.tipo_ope = 'C' "
                                                   "order by L.data_compra"),
                               {{QStringLiteral("c"), codigo}});
    for (q.Open(); !q.Eof(); q.Next()) {
        t.Append();
        // Copies one column of the query's current row into a field of the row being appended; it
        // must run between Append and Post.
        const auto copia = [&](const char* destino, const char* origem) {
            t.FieldByName(QLatin1String(destino)).setValue(q.FieldByName(QLatin1String(origem)).value());
        };
        copia("cod_mer", "COD_MER");
        copia("cod_for", "COD_FOR");
        copia("data_compra", "DATA_COMPRA");
        copia("data_fab", "DATA_FAB");
        copia("data_val", "DATA_VAL");
        copia("qtd_lote", "QTD_LOTE");
        copia("qtd_disp", "QTD_DISP");
        copia("nome_for", "NOME");
        copia("nro_nota", "NRO_NOTA");
        copia("nro_lote", "NRO_LOTE");
        // The same two columns go into a second pair of fields, so the supplier and invoice number
        // as loaded remain at hand when cod_for and nro_nota are edited.
        copia("cod_for_B", "COD_FOR");
        copia("nro_nota_B", "NRO_NOTA");
        copia("integradorC", "INTEGRADORC");
        copia("id_cod", "ID_COD");
        t.FieldByName(QStringLiteral("tp_prod")).setValue(tipoProdutoLote(q.FieldByName(QStringLiteral("TP_PROD")).AsString()));
        t.Post();
    }
    t.First();
}

// Looks at the current row only and moves nothing. All the tests run, so the user gets the
// complete list of problems at once; an empty list means the row is accepted.
QStringList rejeitadosLote(const vk::db::MemTable& t)
{
    QStringList m;
    const vk::Decimal lote = t.FieldByName(QStringLiteral("qtd_lote")).AsDecimal();
    const vk::Decimal disp = t.FieldByName(QStringLiteral("qtd_disp")).AsDecimal();
    if (t.FieldByName(QStringLiteral("cod_for")).AsInteger() == 0)
        m << QStringLiteral("Fornecedor deve ser informado");
    if (t.FieldByName(QStringLiteral("nro_lote")).AsString().trimmed().isEmpty())
        m << QString::fromUtf8("Número do lote deve ser informado");
    if (t.FieldByName(QStringLiteral("nro_nota")).AsInteger() <= 0)
        m << QString::fromUtf8("Número da nota deve ser informada");
    if (lote <= 0)
        m << QStringLiteral("Quantidade do lote deve ser informada");
    if (disp <= 0)
        m << QString::fromUtf8("Quantidade disponível deve ser informada");
    // Equal quantities pass: 10 available of a lot of 10 is a lot not yet used, while 8 of 5 is
    // refused. With both at 0 the two lines above are reported, but not this one.
    if (lote < disp)
        m << QString::fromUtf8("Quantidade disponível não pode ser maior que a quantidade do lote");
    const QDate fab = t.FieldByName(QStringLiteral("data_fab")).AsDate();
    const QDate val = t.FieldByName(QStringLiteral("data_val")).AsDate();
    // The dates are compared only when both are filled in, since either may be left empty. The
    // same day for both is accepted.
    if (fab.isValid() && val.isValid() && val < fab)
        m << QString::fromUtf8("Data de fabricação não pode ser maior que a data de validade");
    return m;
}

// Must be called while the lot is still the current row, before it is removed. A literal 0 stands
// before each number: product 15 gives "cod_mer=015". The pattern in gravaLotes expects exactly
// this wording and that extra 0, so a change here needs the same change there.
QString linhaEliminaLote(const vk::db::MemTable& t)
{
    return QStringLiteral("     cod_mer=0") + t.FieldByName(QStringLiteral("cod_mer")).AsString() +
           QStringLiteral(" and tipo_ope='C' and integradorc=0") + t.FieldByName(QStringLiteral("integradorC")).AsString() +
           QStringLiteral(" and id_cod=0") + t.FieldByName(QStringLiteral("id_cod")).AsString();
}

// Sums the available quantity, not the quantity bought, and returns to the row the cursor was on.
// An empty list gives 0.
vk::Decimal totalLotes(vk::db::MemTable& t)
{
    vk::Decimal total;
    const auto marca = t.bookmark();
    for (t.First(); !t.Eof(); t.Next())
        total += t.FieldByName(QStringLiteral("qtd_disp")).AsDecimal();
    t.gotoBookmark(marca);
    return total;
}

// eliminados holds the lines made by linhaEliminaLote. A removed lot must be gone from t as well,
// since a row left there would run an update on a lot already deleted. integradorNovo is the
// number given to new lots; a negative one asks for a number to be made here.
void gravaLotes(TdtmAplicativo& api, int codigo, vk::db::MemTable& t, const QStringList& eliminados, int integradorNovo)
{
    // The removal lines are the list's own text; only their numbers are used, bound as values.
    static const QRegularExpression linha(QStringLiteral(
        "^\\s*cod_mer=0(-?\\d+) and tipo_ope='C' and integradorc=0(-?\\d+) and id_cod=0(-?\\d+)\\s*$"));
    for (const QString& l : eliminados) {
        const QRegularExpressionMatch m = linha.match(l);
        // A line in another form is passed over without an error; one with a number missing after
        // the 0 is among them.
        if (!m.hasMatch())
            continue;
        executaSql(api, QStringLiteral("delete from Lotes_Compra where cod_mer = :m and tipo_ope = 'C' "
                                     "and integradorc = :i and id_cod = :d"),
                 {{QStringLiteral("m"), m.captured(1).toInt()},
                  {QStringLiteral("i"), m.captured(2).toInt()},
                  {QStringLiteral("d"), m.captured(3).toInt()}});
    }
    vk::db::Query maximo(api.mainDb, &api.mainTx);
    // The highest id_cod is taken over the whole table, not just this product. With 41 as the
    // highest, the first new lot gets 42 and the next 43, counted on in memory without asking
    // again. An empty table starts at 1.
    preparaSql(maximo, QStringLiteral("select coalesce(max(id_cod), 0) + 1 from Lotes_Compra"));
    maximo.Open();
    int proximo = maximo.Fields(0).AsInteger();
    maximo.Close();
    if (integradorNovo < 0)
        integradorNovo = QTime::currentTime().msecsSinceStartOfDay() / 1000;

    for (t.First(); !t.Eof(); t.Next()) {
        // The values shared by both statements. The type is cut back to its digit and the lot
        // number to the 20 characters of its field.
        QVariantMap p{{QStringLiteral("m"), codigo},
                      {QStringLiteral("f"), t.FieldByName(QStringLiteral("cod_for")).AsInteger()},
                      {QStringLiteral("n"), t.FieldByName(QStringLiteral("nro_nota")).AsInteger()},
                      {QStringLiteral("ql"), t.FieldByName(QStringLiteral("qtd_lote")).AsDecimal()},
                      {QStringLiteral("qd"), t.FieldByName(QStringLiteral("qtd_disp")).AsDecimal()},
                      {QStringLiteral("dc"), data(t, "data_compra")},
                      {QStringLiteral("dv"), data(t, "data_val")},
                      {QStringLiteral("df"), data(t, "data_fab")},
                      {QStringLiteral("tp"), t.FieldByName(QStringLiteral("tp_prod")).AsString().trimmed().left(1)},
                      {QStringLiteral("l"), t.FieldByName(QStringLiteral("nro_lote")).AsString().trimmed().left(20)}};
        const int integrador = t.FieldByName(QStringLiteral("integradorC")).AsInteger();
        const int id = t.FieldByName(QStringLiteral("id_cod")).AsInteger();
        // A row counts as stored only when all three parts of its key are above 0; a row added in
        // the list lacks them and is inserted.
        if (t.FieldByName(QStringLiteral("cod_mer")).AsInteger() > 0 && integrador > 0 && id > 0) {
            p.insert(QStringLiteral("i"), integrador);
            p.insert(QStringLiteral("d"), id);
            executaSql(api, QStringLiteral("update Lotes_Compra set cod_for = :f, nro_nota = :n, qtd_lote = :ql, "
                                         "qtd_disp = :qd, data_compra = :dc, data_val = :dv, data_fab = :df, "
                                         "tp_prod = :tp, nro_lote = :l where cod_mer = :m and tipo_ope = 'C' "
                                         "and integradorc = :i and id_cod = :d"),
                     p);
        } else {
            // The new key goes to the database but not into the list, so the list must be loaded
            // again before these rows can be updated.
            p.insert(QStringLiteral("i"), integradorNovo);
            p.insert(QStringLiteral("d"), proximo++);
            executaSql(api, QStringLiteral("insert into Lotes_Compra (cod_mer, cod_for, nro_nota, qtd_lote, qtd_disp, "
                                         "data_compra, data_val, data_fab, tp_prod, nro_lote, IntegradorC, nro_item, "
                                         "tipo_ope, id_cod) values (:m, :f, :n, :ql, :qd, :dc, :dv, :df, :tp, :l, :i, 1, "
                                         "'C', :d)"),
                     p);
        }
    }
    t.First();
}

} // namespace vk::produto
