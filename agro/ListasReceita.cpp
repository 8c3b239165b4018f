/*
 * Reads the prescription lists held as in-memory tables by the business library and turns them
 * into combo items, maps and sets. listaDe ties a list name to its table and columns, and percorre
 * loads that list and walks it row by row for the functions that need it. encheLista and
 * escolheCodigo work as a pair: the type of the code in the first item tells the second how to
 * search. Walking a list moves the cursor of the shared table.
 */
#include "ListasReceita.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <platform/db/MemTable.h>

#include <QComboBox>

namespace vk::agro {

namespace {

// Where a list lives: the table belongs to the library form and is only pointed to, and the column
// names are string literals.
struct Lista {
    vk::db::MemTable* tabela;
    const char* codigo;
    const char* nome;
    bool texto; // the code is a text (MAPA)
};

Lista listaDe(TfrmFuncoesAplicativo& f, const QString& tipo)
{
    if (tipo == QLatin1String("REC_CULTURA")) return {&f.tblCultura, "cod_cul", "nom_cul", false};
    if (tipo == QLatin1String("REC_LOGRADOURO")) return {&f.tblLogradouro, "cod_log", "nom_log", false};
    if (tipo == QLatin1String("REC_DIAGNOSTICO")) return {&f.tblDiagnostico, "cod_diag", "nom_diag", false};
    if (tipo == QLatin1String("REC_PRODUTO_MAPA")) return {&f.tblProdutoMapa, "cod_map", "nom_map", true};
    if (tipo == QLatin1String("REC_UNIDADE_A")) return {&f.tblUnidadeA, "cod_uni", "nom_uni", false};
    if (tipo == QLatin1String("REC_UNIDADE_V")) return {&f.tblUnidadeV, "cod_uni", "nom_uni", false};
    // Any name not matched above ends up here, so a mistyped list name gives the package units
    // instead of an error.
    return {&f.tblUnidadeE, "cod_uni", "nom_uni", false};
}

template <class F>
void percorre(TfrmFuncoesAplicativo& f, const QString& tipo, F faz)
{
    // The load comes before the walk, so the rows are those of this call and callers need not
    // prepare the table.
    f.create_table_Cst(tipo);
    const Lista l = listaDe(f, tipo);
    for (l.tabela->First(); !l.tabela->Eof(); l.tabela->Next())
        faz(l.tabela->FieldByName(QLatin1String(l.codigo)).value(), l.tabela->FieldByName(QLatin1String(l.nome)).AsString());
}

} // namespace

void encheLista(TfrmFuncoesAplicativo& f, const QString& tipo, QComboBox* box)
{
    box->clear();
    const bool texto = listaDe(f, tipo).texto;
    // Goes in first so that "nothing chosen" is a real item at index 0. Its code must have the
    // type of the list's codes, because escolheCodigo reads that type.
    box->addItem(QString(), texto ? QVariant(QString()) : QVariant(0));
    percorre(f, tipo, [&](const QVariant& codigo, const QString& nome) {
        // MAPA products show the name alone. Numbered lists show the code too, so code 12 named
        // Soja reads "12 - Soja".
        box->addItem(texto ? nome : QString::number(codigo.toInt()) + QStringLiteral(" - ") + nome,
                     texto ? QVariant(codigo.toString()) : QVariant(codigo.toInt()));
    });
}

void escolheCodigo(QComboBox* box, const QVariant& codigo)
{
    // The searched code is converted to the type the box holds, so a text "12" finds the number 12
    // in a numbered list.
    const bool texto = box->count() > 0 && box->itemData(0).typeId() == QMetaType::QString;
    const int i = box->findData(texto ? QVariant(codigo.toString()) : QVariant(codigo.toInt()));
    box->setCurrentIndex(i < 0 ? 0 : i);
}

QString nomeComumDiagnostico(TfrmFuncoesAplicativo& f, int codigo)
{
    // Searches the table as it stands without loading it, so the diagnosis list must have been
    // loaded before; an inactive table or a code of zero or less gives an empty name.
    vk::db::MemTable& t = f.tblDiagnostico;
    if (codigo <= 0 || !t.Active()) return {};
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName(QStringLiteral("cod_diag")).AsInteger() == codigo) return t.FieldByName(QStringLiteral("nom_diag_comum")).AsString();
    return {};
}

QMap<int, QString> nomesDaLista(TfrmFuncoesAplicativo& f, const QString& tipo)
{
    QMap<int, QString> nomes;
    // For numbered lists only, since a text code that is no number would become 0. If a code
    // repeats, the last name stays.
    percorre(f, tipo, [&](const QVariant& c, const QString& n) { nomes.insert(c.toInt(), n); });
    return nomes;
}

ListasReceita listasReceita(TfrmFuncoesAplicativo& f)
{
    ListasReceita l;
    percorre(f, QStringLiteral("REC_DIAGNOSTICO"), [&](const QVariant& c, const QString& n) { l.diagnosticos.insert(c.toInt(), n); });
    percorre(f, QStringLiteral("REC_CULTURA"), [&](const QVariant& c, const QString& n) { l.culturas.insert(c.toInt(), n); });
    // Units are needed only as a set of known codes, so their names are dropped.
    percorre(f, QStringLiteral("REC_UNIDADE_A"), [&](const QVariant& c, const QString&) { l.unidadesArea.insert(c.toInt()); });
    percorre(f, QStringLiteral("REC_UNIDADE_V"), [&](const QVariant& c, const QString&) { l.unidadesVenda.insert(c.toInt()); });
    return l;
}

} // namespace vk::agro
