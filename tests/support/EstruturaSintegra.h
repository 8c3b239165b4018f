#pragma once
// A structural check of Sintegra files against the layout of the Convênio ICMS 57/95 Manual de
// Orientação (items 9 to 21: records 10, 11, 50, 54, 60M, 60A, 60I, 60R, 75 and 90), typed from
// the public manual's field tables, not from the writer: every line 126 characters, each field's
// position, width and kind (N digits only, X free), real dates, participants' check digits, the
// order of the record types and record 90's totals.
#include <QString>
#include <QStringList>

namespace vk::test::sintegra {

// The record type of a line ("50", "60M", ...).
QString tipoDe(const QString& linha);

// Every failure as a line; empty when the file's lines (without their CR LF) follow the layout.
QStringList confere(const QStringList& linhas);

} // namespace vk::test::sintegra
