// Small in-memory code/name lists for combo boxes and file writers.
#include "frmFuncoesAplicativo.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>

#include <QRegularExpression>

// Fills in-memory tables with rows of codes and texts. ADD_table_Links carries out one command on
// tblLinks1, and create_table_Links drives it in a fixed order: CREATE, one AADD per row, then
// REFRESH. The rows come from the sellers table or from a settings memo split into lines. There is
// a single shared table, so each load takes the place of the one before it. ADD_table_dataSet does
// a similar job on a table the caller passes in.
void TfrmFuncoesAplicativo::ADD_table_Links(const QString& lista, const QString& acao, const QVariantList& valores)
{
    // Any other list name is ignored without an error, so create_table_Links would read its source
    // and store nothing.
    if (lista != QLatin1String("1")) return;
    const QString a = acao.toUpper();
    if (a == QLatin1String("CREATE")) {
        tblLinks1.Close();
        tblLinks1.CreateDataSet();
    } else if (a == QLatin1String("AADD")) {
        tblLinks1.Append();
        // value(i) past the end of the list gives an empty variant, so values left out by the
        // caller become 0 or empty text.
        tblLinks1.FieldByName(QStringLiteral("cod1")).setValue(valores.value(0).toInt());
        tblLinks1.FieldByName(QStringLiteral("cod2")).setValue(valores.value(1).toInt());
        tblLinks1.FieldByName(QStringLiteral("str1")).setValue(valores.value(2).toString().left(100));
        tblLinks1.FieldByName(QStringLiteral("str2")).setValue(valores.value(3).toString().left(100));
        tblLinks1.FieldByName(QStringLiteral("numero1")).setValue(valores.value(4).toDouble());
        tblLinks1.FieldByName(QStringLiteral("numero2")).setValue(valores.value(5).toDouble());
        tblLinks1.Post();
    } else if (a == QLatin1String("REFRESH")) {
        tblLinks1.First();
        tblLinks1.Last();
    }
}

// The type is matched without regard to case. An unknown type leaves the table as it was, because
// CREATE is issued inside each branch.
void TfrmFuncoesAplicativo::create_table_Links(const QString& lista, const QString& tipo)
{
    const QString t = tipo.toUpper();
    const QString nenhum = QStringLiteral("  NENHUM");
    if (t == QLatin1String("VENDEDOR") || t == QLatin1String("VENDEDOR_ATIVO")) {
        ADD_table_Links(lista, QStringLiteral("CREATE"));
        // The "none" row uses code 0, which cannot clash with a seller because the query takes
        // only codes above 0.
        ADD_table_Links(lista, QStringLiteral("AADD"), {0, 0, nenhum, QString(), 0, 0});
        const auto q = aplicativo().abreSelecao(QStringLiteral("Vendedores"), QStringLiteral("cod_Ven > 0"), {}, {},
                                                QStringLiteral("cod_ven, nom_ven, ven_Ativo"));
        for (; !q->Eof(); q->Next()) {
            // Only the exact text T counts as active, so a seller with an empty flag is left out
            // as well.
            if (t == QLatin1String("VENDEDOR_ATIVO") && q->FieldByName(QStringLiteral("ven_Ativo")).AsString() != QLatin1String("T"))
                continue;
            ADD_table_Links(lista, QStringLiteral("AADD"),
                            {q->FieldByName(QStringLiteral("cod_ven")).AsInteger(), 0, q->FieldByName(QStringLiteral("nom_ven")).AsString(),
                             QString(), 0, 0});
        }
        ADD_table_Links(lista, QStringLiteral("REFRESH"));
    } else if (t == QLatin1String("TABELA_M410")) {
        ADD_table_Links(lista, QStringLiteral("CREATE"));
        // The pattern tries \r\n first, so a Windows line end counts as one break. Empty lines are
        // dropped.
        const QStringList linhas = Busca_Valor_ReferenciaMemo(QStringLiteral("memoTab4_3_xx")).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
        for (const QString& l : linhas) {
            // A CST or code that is not a whole number is an error the caller sees.
            bool ok1 = false, ok2 = false;
            // A line such as 04^101^Text gives cod1 4, cod2 101 and str1 "Text". The leading zero
            // is lost, since the codes are stored as integers.
            const int cst = TextoAntesDe(l, QLatin1Char('^')).trimmed().toInt(&ok1);
            const QString resto = TextoDepoisDe(l, QLatin1Char('^'));
            const int cod = TextoAntesDe(resto, QLatin1Char('^')).trimmed().toInt(&ok2);
            // The exception leaves the table already recreated, with the rows that came before the
            // bad line, and REFRESH does not run.
            if (!ok1 || !ok2) throw vk::core::ConversionError("'" + l.toStdString() + "' is not a valid integer value");
            ADD_table_Links(lista, QStringLiteral("AADD"), {cst, cod, TextoDepoisDe(resto, QLatin1Char('^')), QString(), 0, 0});
        }
        ADD_table_Links(lista, QStringLiteral("REFRESH"));
    } else if (t == QLatin1String("PESQUISA_RAPIDA_MERCADORIA")) {
        ADD_table_Links(lista, QStringLiteral("CREATE"));
        const QStringList linhas = Busca_Valor_ReferenciaMemo(QStringLiteral("edtPesqRapidaProd")).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
        for (const QString& l : linhas) {
            // A line such as Marca=mar_pro=t gives str1 "Marca", str2 "MAR_PRO" and cod1 1. A flag
            // other than T gives 0.
            const QString resto = TextoDepoisDe(l, QLatin1Char('='));
            const QString flag = TextoDepoisDe(resto, QLatin1Char('=')).trimmed().toUpper();
            ADD_table_Links(lista, QStringLiteral("AADD"),
                            {flag == QLatin1String("T") ? 1 : 0, 0, TextoAntesDe(l, QLatin1Char('=')).trimmed(),
                             TextoAntesDe(resto, QLatin1Char('=')).trimmed().toUpper(), 0, 0});
        }
        ADD_table_Links(lista, QStringLiteral("REFRESH"));
    }
}

// The first two values are field names and the rest are read in pairs, one row per pair: cod,
// nome, 1, A, 2, B makes two rows. Both fields must already be defined in the table.
void TfrmFuncoesAplicativo::ADD_table_dataSet(vk::db::MemTable& dataSet, const QStringList& valores)
{
    // With fewer than two values the table is not touched; with exactly two it is created and gets
    // no rows.
    if (valores.size() < 2) return;
    dataSet.CreateDataSet();
    // The test on i + 1 drops a last value that has no partner.
    for (int i = 2; i + 1 < valores.size(); i += 2) {
        dataSet.Append();
        dataSet.FieldByName(valores[0]).setValue(valores[i]);
        dataSet.FieldByName(valores[1]).setValue(valores[i + 1]);
        dataSet.Post();
    }
}
