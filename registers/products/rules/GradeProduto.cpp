/*
 * Keeps the size and colour variants of one product in a memory table while they are edited, and
 * moves them between that table and GRADES_PRODUTOS_P. Loading refills the table from the
 * database, the checks and the sum walk its rows in place, and storing turns a row into a delete,
 * an update or an insert. Two fields decide which: id_grade tells whether the database already
 * holds the row, and Ativo whether it was removed in the list. Removed rows stay in the table
 * behind a filter, so code that must see them lifts the filter and puts it back.
 */
#include "GradeProduto.h"

#include "base/frmfuncvkq.h"
#include "data/SqlDireto.h"
#include "data/dtmAplicativo.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"

#include <QSet>

namespace vk::produto {

using vk::dados::executaSql;
using vk::dados::inteiroSql;
using vk::dados::preparaSql;

namespace {

using vk::db::FieldType;

// Whether another product, or another product's variant, already holds the barcode.
bool codBarDeOutro(TdtmAplicativo& api, int codigo, const QString& codBar)
{
    // The product's own rows are left out by its code, so saving a product again does not report
    // its barcodes as taken. The second count runs only when the first finds nothing.
    const QVariantMap p{{QStringLiteral("b"), codBar}, {QStringLiteral("c"), codigo}};
    return inteiroSql(api, QStringLiteral("select count(*) from MERCADORIAS where COD_BAR = :b and COD_RED <> :c"), p) > 0 ||
           inteiroSql(api, QStringLiteral("select count(*) from GRADES_PRODUTOS_P where COD_BAR = :b and COD_MER <> :c"), p) > 0;
}

// Barcodes of the list's rows (all of them, removed ones too: they may still be stored).
QSet<QString> codBarDaLista(vk::db::MemTable& t)
{
    // The set saves a walk through the list for each candidate code. The walk moves the cursor and
    // does not put it back, so a caller that needs its row must mark it first.
    QSet<QString> usados;
    const bool filtrada = t.Filtered();
    t.setFiltered(false);
    for (t.First(); !t.Eof(); t.Next())
        usados.insert(t.FieldByName(QStringLiteral("cod_bar")).AsString().trimmed());
    t.setFiltered(filtrada);
    return usados;
}

// One sort choice: the text shown, whose leading number is its position in the table counted from
// 1, and the list field it sorts by.
struct Opcao {
    const char* texto;
    const char* campo;
};
// The order matters: indiceOrdemGrade turns the leading number into an index here, and its default
// of 1 means the second entry. A new choice goes at the end with the next number. The texts hold
// accents and are read as UTF-8.
const Opcao kOpcoes[] = {
    {"1 - Nome da grade", "nome_tam"},
    {"2 - Nome da cor", "nome_cor"},
    {"3 - Ordem de lançamento", "ordem"},
    {"4 - Código de barras", "cod_bar"},
    {"5 - Referencia", "ref_mer"},
};

} // namespace

// Drops whatever layout and rows the table had, so it is for a new or closed list. The fields must
// be declared before CreateDataSet. The filter is what hides a row as soon as its Ativo is no
// longer "T"; gravaGrade relies on such rows still being there.
void criaTabelaGrade(vk::db::MemTable& t)
{
    t.Close();
    t.clearFields();
    t.addField(QStringLiteral("nome_tam"), FieldType::String, 30);
    t.addField(QStringLiteral("nome_cor"), FieldType::String, 30);
    t.addField(QStringLiteral("nome_gra"), FieldType::String, 60);
    t.addField(QStringLiteral("qtd_est"), FieldType::Float);
    t.addField(QStringLiteral("condicional"), FieldType::Float);
    t.addField(QStringLiteral("cod_bar"), FieldType::String, 30);
    t.addField(QStringLiteral("ref_mer"), FieldType::String, 30);
    t.addField(QStringLiteral("vlr_grade"), FieldType::Float);
    t.addField(QStringLiteral("cod_mer"), FieldType::Integer);
    t.addField(QStringLiteral("id_grade"), FieldType::Integer);
    t.addField(QStringLiteral("ordem"), FieldType::Integer);
    t.addField(QStringLiteral("Ativo"), FieldType::String, 1);
    t.CreateDataSet();
    t.setFilter(QStringLiteral("Ativo = 'T'"));
    t.setFiltered(true);
}

QStringList opcoesOrdemGrade()
{
    QStringList l;
    for (const Opcao& o : kOpcoes)
        l << QString::fromUtf8(o.texto);
    return l;
}

// "2 - Nome da cor" gives the first two characters "2 ", the digit 2 and so index 1. "9" is out of
// range and "abc" has no digits, which reads as 0; both give -1, for which campoOrdemGrade answers
// an empty field name.
int indiceOrdemGrade(const QString& escolha)
{
    if (escolha.trimmed().isEmpty())
        return 1;
    QString digitos;
    for (const QChar c : escolha.left(2))
        if (c.isDigit())
            digitos += c;
    const int n = digitos.toInt();
    return n >= 1 && n <= int(std::size(kOpcoes)) ? n - 1 : -1;
}

QString campoOrdemGrade(int indice)
{
    return indice >= 0 && indice < int(std::size(kOpcoes)) ? QString::fromLatin1(kOpcoes[indice].campo) : QString();
}

// Runs one query for the variants and, for each of them, a second one for the quantity out on
// approval. Both read through mainTx, the transaction of the product being edited. An open list is
// emptied first, so rows not yet stored are lost.
CargaGrade carregaGrade(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    CargaGrade c;
    if (!t.Active())
        criaTabelaGrade(t);
    t.EmptyDataSet();
    vk::db::Query q(api.mainDb, &api.mainTx);
    preparaSql(q, QStringLiteral("select * from GRADES_PRODUTOS_P where COD_MER = :c order by NOME_GRA"),
                               {{QStringLiteral("c"), codigo}});
    vk::db::Query cond(api.mainDb, &api.mainTx);
    // Prepared once and run again for each variant with new parameters. A variant is matched by
    // both its id and its name, and coalesce turns a variant without open packages into 0 instead
    // of null.
    preparaSql(cond, QStringLiteral(
        "select coalesce(sum(i.QTD_VEN), 0) from ITENSPACOTE i join PACOTEVENDA p on p.NRO_PACOTE = i.NRO_PACOTE "
        "where p.TIP_VEN = '+' and p.CONDICIONAL = 'T' and i.COD_MER = :c "
        "and i.ID_GRADE = :i and i.GRADE = :g"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int id = q.FieldByName(QStringLiteral("ID_GRADE")).AsInteger();
        const QString nome = q.FieldByName(QStringLiteral("NOME_GRA")).AsString();
        // The previous result is closed before the parameters change and the query is opened
        // again.
        cond.Close();
        cond.setParam(QStringLiteral("c"), codigo);
        cond.setParam(QStringLiteral("i"), id);
        cond.setParam(QStringLiteral("g"), nome);
        cond.Open();
        const vk::Decimal condicional = cond.Eof() ? vk::Decimal() : cond.Fields(0).AsDecimal();
        t.Append();
        t.FieldByName(QStringLiteral("cod_mer")).setValue(codigo);
        t.FieldByName(QStringLiteral("qtd_est")).setValue(q.FieldByName(QStringLiteral("QTD_GRA")).AsDecimal());
        t.FieldByName(QStringLiteral("cod_bar")).setValue(q.FieldByName(QStringLiteral("COD_BAR")).AsString());
        t.FieldByName(QStringLiteral("ref_mer")).setValue(q.FieldByName(QStringLiteral("REF_MER")).AsString());
        t.FieldByName(QStringLiteral("vlr_grade")).setValue(q.FieldByName(QStringLiteral("VLR_GRADE")).AsDecimal());
        t.FieldByName(QStringLiteral("condicional")).setValue(condicional);
        t.FieldByName(QStringLiteral("id_grade")).setValue(id);
        // The entry order is the id itself, so sorting by "ordem" follows the ids.
        t.FieldByName(QStringLiteral("ordem")).setValue(id);
        t.FieldByName(QStringLiteral("nome_cor")).setValue(q.FieldByName(QStringLiteral("NOME_GRA_COR")).AsString());
        t.FieldByName(QStringLiteral("nome_tam")).setValue(q.FieldByName(QStringLiteral("NOME_GRA_TAM")).AsString());
        t.FieldByName(QStringLiteral("nome_gra")).setValue(nome);
        t.FieldByName(QStringLiteral("Ativo")).setValue(QStringLiteral("T"));
        t.Post();
        c.ordem = id;
        ++c.linhas;
    }
    t.First();
    return c;
}

// With base "789" and the counter at 4, the first candidate is "78905"; if that is taken, "78906"
// follows. The counter is the caller's own variable and keeps the last number tried, so the next
// call goes on from there.
QString proximoCodBarGrade(TdtmAplicativo& api, int codigo, const QString& base, int& contador, vk::db::MemTable& t)
{
    const QSet<QString> daLista = codBarDaLista(t);
    QString codBar;
    // The list is checked before the database, which spares two queries for a code already in the
    // set.
    do {
        ++contador;
        codBar = base.trimmed() + PreencheZeros(contador, 2);
    } while (codBar.size() <= 30 && (daLista.contains(codBar) || codBarDeOutro(api, codigo, codBar)));
    return codBar.left(30);
}

// Walks the rows the current filter shows and returns to the row the cursor was on. A blank
// barcode is no duplicate, however many rows have one.
QStringList codBarDuplicadosGrade(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    QStringList msgs;
    QSet<QString> vistos;
    const auto marca = t.bookmark();
    for (t.First(); !t.Eof(); t.Next()) {
        const QString codBar = t.FieldByName(QStringLiteral("cod_bar")).AsString().trimmed();
        if (codBar.isEmpty())
            continue;
        // The first row with a code is checked against other products, later ones only against the
        // list. A code found elsewhere and used in two rows here thus gives one line of each kind.
        if (vistos.contains(codBar))
            msgs << QString::fromUtf8("Código de barras repetido na grade: ") + codBar;
        else if (codBarDeOutro(api, codigo, codBar))
            msgs << QString::fromUtf8("Código de barras já cadastrado em outro produto: ") + codBar;
        vistos.insert(codBar);
    }
    t.gotoBookmark(marca);
    return msgs;
}

// Ativo is tested row by row, so the sum is the same with the filter on or off. temGrade tells a
// grid whose quantities add up to 0 from a product without any named row.
TotalGrade totalGrade(vk::db::MemTable& t)
{
    TotalGrade r;
    const auto marca = t.bookmark();
    for (t.First(); !t.Eof(); t.Next()) {
        if (t.FieldByName(QStringLiteral("Ativo")).AsString() != QLatin1String("T"))
            continue;
        if (t.FieldByName(QStringLiteral("nome_tam")).AsString().trimmed().isEmpty() &&
            t.FieldByName(QStringLiteral("nome_cor")).AsString().trimmed().isEmpty())
            continue;
        r.temGrade = true;
        r.total += t.FieldByName(QStringLiteral("qtd_est")).AsDecimal();
    }
    t.gotoBookmark(marca);
    return r;
}

// Two full names of 30 characters and the blank make 61, one more than nome_gra holds, hence the
// cut to 60. With both names empty the result is empty, which gravaGrade takes as a row not to
// write.
QString nomeGrade(const QString& tamanho, const QString& cor)
{
    const QString tam = tamanho.trimmed(), c = cor.trimmed();
    if (!tam.isEmpty() && !c.isEmpty())
        return (tam + QLatin1Char(' ') + c).left(60);
    return tam.isEmpty() ? c : tam;
}

void gravaGrade(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    const bool filtrada = t.Filtered();
    // With the filter on, the rows marked "F" would not be visited and their deletes would never
    // run.
    t.setFiltered(false);
    for (t.First(); !t.Eof(); t.Next()) {
        const int id = t.FieldByName(QStringLiteral("id_grade")).AsInteger();
        if (t.FieldByName(QStringLiteral("Ativo")).AsString() == QLatin1String("F")) {
            // A row added and removed before it was ever stored has no id and needs no delete.
            if (id > 0)
                executaSql(api, QStringLiteral("delete from GRADES_PRODUTOS_P where COD_MER = :c and ID_GRADE = :i"),
                         {{QStringLiteral("c"), codigo}, {QStringLiteral("i"), id}});
            continue;
        }
        const QString tam = t.FieldByName(QStringLiteral("nome_tam")).AsString().trimmed().toUpper();
        const QString cor = t.FieldByName(QStringLiteral("nome_cor")).AsString().trimmed().toUpper();
        const QString nome = nomeGrade(tam, cor);
        if (nome.isEmpty())
            continue;
        // The values shared by insert and update; the id is added only for the update.
        QVariantMap p{{QStringLiteral("c"), codigo},
                      {QStringLiteral("q"), t.FieldByName(QStringLiteral("qtd_est")).AsDecimal()},
                      {QStringLiteral("n"), nome},
                      {QStringLiteral("t"), tam},
                      {QStringLiteral("o"), cor},
                      {QStringLiteral("b"), t.FieldByName(QStringLiteral("cod_bar")).AsString().trimmed().toUpper()},
                      {QStringLiteral("v"), t.FieldByName(QStringLiteral("vlr_grade")).AsDecimal()},
                      {QStringLiteral("r"), t.FieldByName(QStringLiteral("ref_mer")).AsString().trimmed().toUpper()}};
        if (id < 1) {
            // The insert names no ID_GRADE and the list's row is not given one here. The row still
            // counts as new until the list is loaded again with carregaGrade.
            executaSql(api, QStringLiteral("insert into GRADES_PRODUTOS_P (QTD_GRA, COD_MER, NOME_GRA, NOME_GRA_TAM, "
                                         "NOME_GRA_COR, COD_BAR, VLR_GRADE, REF_MER) values (:q, :c, :n, :t, :o, :b, :v, :r)"),
                     p);
        } else {
            p.insert(QStringLiteral("i"), id);
            executaSql(api, QStringLiteral("update GRADES_PRODUTOS_P set QTD_GRA = :q, NOME_GRA = :n, NOME_GRA_TAM = :t, "
                                         "NOME_GRA_COR = :o, COD_BAR = :b, VLR_GRADE = :v, REF_MER = :r "
                                         "where COD_MER = :c and ID_GRADE = :i"),
                     p);
        }
    }
    t.setFiltered(filtrada);
    t.First();
}

// Works on the database table alone; the list in memory is left as it is.
void eliminaGrade(TdtmAplicativo& api, int codigo)
{
    executaSql(api, QStringLiteral("delete from GRADES_PRODUTOS_P where COD_MER = :c"), {{QStringLiteral("c"), codigo}});
}

} // namespace vk::produto
