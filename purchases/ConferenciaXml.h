#pragma once
// The XML folder check's work without the window: the tax authority's TXT list of issued
// documents, gaps in a list's numbering, the differences between the two lists, the list's
// filter, and the two ICMS-ST repairs (stored purchases from the suppliers' XML files, one
// operation per file; stored sales invoices, one operation). The XML list and its sum are the
// toolbox's (vk::toolbox::conferirXml, somaXml), on the same list structure.
#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/MemTable.h>

#include <QDate>
#include <QList>
#include <QStringList>

namespace vk::compras {

// The document lines of the authority's TXT file into the list (emptied first): a line whose
// characters 3 and 6 are "/" is a document; fields by ";": 1 date, 11 model, 12 series, 13 number,
// 14 value (decimal comma), 21 access key; status 100. Other lines are passed over.
int leTxtSefaz(const QStringList& linhas, vk::db::MemTable& grade);

// The numbers of a series missing between the list's smallest and largest, ascending, once.
QList<int> furos(vk::db::MemTable& grade, int serie);

// The rows of `de` missing in `para` (same number and series) or with another Total:
// "1234 - 1 = nao localizada em XML", "1234 - 1 = # R$ = TXT 150.75 / XML 140".
QStringList diferencas(vk::db::MemTable& de, vk::db::MemTable& para, const QString& nomeDe, const QString& nomePara);

// The list shown for one series and status within two dates (both included); null: no filter.
struct FiltroConferencia {
    int serie = 0, status = 0;
    QDate inicio, fim;
};
void filtraConferencia(vk::db::MemTable& grade, const FiltroConferencia* filtro);

// The retained ICMS-ST of stored purchases taken from their suppliers' XML files (model 55,
// found by access key; items through the supplier's code map). One operation per file; the
// memo's lines. A file that cannot be read is passed over.
QStringList corrigeStCompras(const Contexto& ctx, const QStringList& arquivos);

// The ICMS-ST of stored sales invoice items of CST x60 without it, recomputed from their product
// (from March 2019 on), in one operation; the memo's lines, or a failed Gravacao.
vk::Gravacao ajustaNotasVenda(const Contexto& ctx, QStringList& memo);

} // namespace vk::compras
