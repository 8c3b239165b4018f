#pragma once
// A product's prescription data (RECEITUARIO, one row per product) as the product data window
// edits it: an in-memory copy of the row that knows whether the row exists, its load, its store
// (the record API's cleaning: commas become points, quotes blanks, the long texts too), the copy
// from another product, and the MAPA product list kept in the long setting memoProdutoMapa.
#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class RecordApi;

namespace vk::agro {

// The 39 columns the store writes, in its order.
const QStringList& camposReceituario();

struct DadosReceituario {
    bool existe = false; // "E" an existing row, else "I" a new one
    QMap<QString, QVariant> valores; // by upper-case column; numbers as vk::Decimal, codes as int, texts as QString
    QVariant valor(const QString& campo) const { return valores.value(campo.toUpper()); }
    QString texto(const QString& campo) const { return valor(campo).toString(); }
    void poe(const QString& campo, const QVariant& v) { valores.insert(campo.toUpper(), v); }
};

// The copy of a product's row; a product without one starts with its name, its stock as the
// initial stock, dose 0, printed and converted ("T") and every code 0.
DadosReceituario carregaReceituario(RecordApi& api, int codMer);
// Stores the copy in one operation: an update of the product's rows when it existed, an insert
// of the values that are not empty otherwise.
vk::Gravacao gravaReceituario(const Contexto& ctx, int codMer, const DadosReceituario& d);
// Deletes the product's rows in one operation.
vk::Gravacao eliminaReceituario(const Contexto& ctx, int codMer);
// Copies another product's data into the copy (a product without data copies empty values):
// name, initial stock, dose and description stay; model "00" copies OBS1..OBS4, any other the
// orientation and observation texts.
void copiaReceituario(RecordApi& api, int origem, const QString& modeloRec, DadosReceituario& destino);

// The orientation text as stored (bytes in Windows-1252) read back as text.
QString textoOrientacao(const QVariant& valor);

// The MAPA list: one line per product, name ";" code.
struct ProdutoMapa {
    QString codigo;
    QString nome;
};
QList<ProdutoMapa> listaMapa(const QString& memo);
// The code a search text finds: the same code, else the first whose digits read as the same
// number ("8506" finds "08506"); empty when none.
QString buscaCodigoMapa(const QList<ProdutoMapa>& lista, const QString& texto);
// Adds a code to the list in one operation; the answer's reason is the refusal shown.
vk::Gravacao adicionaCodigoMapa(const Contexto& ctx, const QString& codigo, const QString& descricao);
inline const QString kMapaRepetido = QString::fromUtf8("Este código MAPA ja está na lista");
inline const QString kMapaVazio = QString::fromUtf8("Código ou descrição MAPA não informado");

} // namespace vk::agro
