#pragma once
// A structural and arithmetic check of Sintegra files against the Convênio ICMS 57/95 Manual de
// Orientação (items 9 to 21: records 10, 11, 50, 51, 53, 54, 60M, 60A, 60I, 60R, 70, 75 and 90), typed from
// the public manual's field tables and rules, not from the writer: every line 126 characters of
// printable ASCII, each field's position, width and kind (N digits only, X free), real dates,
// participants' check digits, the manual's situations, the order of the record types (60A and
// 60I under their 60M), record 90's totals; a document's records 54 against its records 50
// (CFOPs, ICMS bases, the net items against the note's total), no item for a document that is
// no sale, the reductions' totalisers against their gross sale, and a record 75 with its NCM for
// every product the file names; records 51 (IPI) and 53 (ICMS-ST) against the document's records
// 50 and 54, and a record 70's dates, CFOP, values, freight and situation.
#include <QString>
#include <QStringList>

#include <map>

namespace vk::test::sintegra {

// The record type of a line ("50", "60M", ...).
QString tipoDe(const QString& linha);

// A document as records 50 and 54 declare it, amounts in cents.
struct Documento {
    QString situacao;
    qint64 total = 0, base = 0, icms = 0, isenta = 0, outras = 0; // sums of its records 50
    qint64 liquido54 = 0; // its records 54: gross less discount plus IPI, and the 991/992/999 expenses
    qint64 base54 = 0, baseSt54 = 0, ipi54 = 0;
};
// The documents by "modelo serie numero emitente cnpj" (record 50's fields), e.g. "55 1  000123 P 00012345678909".
std::map<QString, Documento> documentos(const QStringList& linhas);

// Every failure as a line; empty when the file's lines (without their CR LF) follow the layout.
QStringList confere(const QStringList& linhas);

} // namespace vk::test::sintegra
