/*
 * Turns the staged rows of one document into a single text that is converted to Windows-1252 only
 * at the end. For each table the catalogue gives the columns in name order, these are matched once
 * against the fields of the SELECT, and the matches are then walked for every row. One formatter
 * turns each value into text, and its empty result means "no line".
 */
#include "DespejoCte.h"

#include <data/dtmNFE.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/ValoresTexto.h>
#include <platform/db/Decimal.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>

#include <QRegularExpression>

#include <vector>

namespace vk::cte {

namespace {

// The observations go to the emitter as memo lines, whatever type their columns have.
bool colunaMemo(const QString& coluna)
{
    return coluna == QLatin1String("XOBS") || coluna == QLatin1String("XOBSFISCO");
}

QString memo(const QString& texto)
{
    // CR LF comes first in the pattern so that a Windows break counts once; otherwise it would add
    // an empty line. "A\r\n\r\nB\r\n" splits into A, "", B and "", the last is dropped, and the
    // result is "<MEMO>A^^B^".
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast(); // a final break adds no line
    QString r = QStringLiteral("<MEMO>");
    for (const QString& l : linhas) r += l + QLatin1Char('^');
    return r;
}

// The value as the emitter reads it; empty leaves the column out.
QString valor(bool comoMemo, vk::db::Field f)
{
    if (f.IsNull()) return {};
    if (comoMemo) {
        const QString t = f.AsString();
        // memo("") would return the bare mark "<MEMO>", which is not empty, so the line would be
        // written.
        return t.isEmpty() ? QString() : memo(t);
    }
    switch (f.def().type) {
    case vk::db::FieldType::Date:
    case vk::db::FieldType::DateTime:
        // Any time of day is dropped here.
        return f.value().toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case vk::db::FieldType::Integer:
    case vk::db::FieldType::Int64:
    case vk::db::FieldType::Float:
    case vk::db::FieldType::Numeric: {
        // Zero becomes a non-empty text, so its line stays; a value that does not convert falls
        // back to its plain text.
        const auto d = vk::decimalOf(f.value());
        return d ? d->toShortString() : f.AsString();
    }
    default:
        return f.AsString();
    }
}

QStringList colunasDoCatalogo(TdtmNFE& nfe, const QString& tabela)
{
    vk::db::Query q(nfe.dtbNFE, &nfe.ibtNFE);
    q.setSql(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :t "
                            "ORDER BY RDB$FIELD_NAME"));
    q.setParam(QStringLiteral("t"), tabela);
    QStringList r;
    // Catalogue names are blank-padded, and a padded name would match no field below.
    for (q.Open(); !q.Eof(); q.Next()) r << q.Fields(0).AsString().trimmed();
    return r;
}

void despejaTabela(TdtmNFE& nfe, const QString& tabela, int idCte, QString& saida)
{
    const QStringList colunas = colunasDoCatalogo(nfe, tabela);
    vk::db::Query q(nfe.dtbNFE, &nfe.ibtNFE);
    // The table is one of the five fixed names below, never a caller's text.
    q.setSql(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ID_CTE = :i"));
    q.setParam(QStringLiteral("i"), idCte);
    q.Open();
    // The statement's field of each catalogue column, found once per table.
    struct Campo {
        QString prefixo;
        int indice;
        bool memo;
    };
    // The index and the prefix do not change from row to row, so they are worked out before the
    // loop; a catalogue column that the SELECT lacks is passed over.
    std::vector<Campo> campos;
    for (const QString& c : colunas)
        for (int i = 0; i < q.FieldCount(); ++i)
            if (q.fieldDef(i).name.compare(c, Qt::CaseInsensitive) == 0) {
                campos.push_back({vk::nfe::Sp(0, c), i, colunaMemo(c)});
                break;
            }
    const QString cabeca = QStringLiteral("NomedoArquivo=") + tabela + QStringLiteral("\r\n");
    for (; !q.Eof(); q.Next()) {
        // The heading is repeated for each row, so two items give two CTE_ITENS blocks and a table
        // without rows gives nothing.
        saida += cabeca;
        for (const Campo& c : campos) {
            const QString v = valor(c.memo, q.Fields(c.indice));
            if (!v.isEmpty()) saida += c.prefixo + v + QStringLiteral("\r\n");
        }
        saida += QStringLiteral("\r\n");
    }
}

} // namespace

QByteArray despejoEncenacao(TdtmNFE& nfe, int idCte)
{
    QString saida;
    for (const char* t : {"CTE", "CTE_CAB", "CTE_COMPLEMENTO", "CTE_VALORES", "CTE_ITENS"})
        despejaTabela(nfe, QLatin1String(t), idCte, saida);
    // Written even when no table had a row: an unknown id gives this line alone.
    saida += QStringLiteral("NomedoArquivo=FINAL9999\r\n");
    return vk::nfe::paraWindows1252(saida);
}

} // namespace vk::cte
