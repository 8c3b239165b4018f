#pragma once
// The checks the item writers of the document text file rely on: the GTIN of a barcode against
// the GS1 prefixes, the NCM codes that ceased to exist, the taxed PIS/COFINS situations and the
// keys a shop excluded from its files.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vk::nfe {

// A valid GTIN of a trade item (vk::ident::gtinValido) once its blanks and dashes are taken
// out; the file carries it as digits only (gtinDoItem).
bool Verifica_Codigo_barras(const QString& codigo);
// What cEAN/cEANTrib carry: the GTIN's digits, or "SEM GTIN".
QString gtinDoItem(const QString& codigo);

// The NCM's digits, or "00000000" for 0 and for a code that ended on or before `hoje`.
QString testa_ncm_valido(const QString& ncm, const QDate& hoje);
// The ended NCM codes (the schema upgrade deletes them from the NCM register).
QList<qint64> ncmEncerrados();
// The day from which an ended code may no longer be used; invalid for a code in use.
QDate fimDoNcm(qint64 ncm);

// PIS/COFINS situations that carry a tax: 1, 2, 49 to 56, 60 to 66, 98 and 99.
bool CstPisCofinsTributado(int cst);

// "Exclui_rotulo_NFE.txt": when present, every line names a key not to be written ("[FAT]=Vdesc").
struct ExclusaoRotulos {
    bool ativa = false;
    QStringList linhas;
    // Reads the file; without it the exclusion is off.
    static ExclusaoRotulos carrega(const QString& caminho);
    // False when a line contains the key text (letter case ignored).
    bool pode_gerar_rotulo_Exclusao(const QString& chave) const;
};

} // namespace vk::nfe
