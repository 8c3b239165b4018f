#pragma once
// The size/colour grid of a product, without windows: the in-memory list the grid panel edits,
// its loading from GRADES_PRODUTOS_P, the sort choice, the barcodes given to new variants, the
// duplicate-barcode check, the total it gives the product, and its storing. Nothing here
// commits: the product register commits once per save.
#include <platform/db/Decimal.h>

#include <QString>
#include <QStringList>

class TdtmAplicativo;
namespace vk::db {
class MemTable;
} // namespace vk::db

namespace vk::produto {

// Fields nome_tam, nome_cor, nome_gra, qtd_est, condicional, cod_bar, ref_mer, vlr_grade,
// cod_mer, id_grade, ordem, Ativo; the view shows only the active rows (Ativo "T").
void criaTabelaGrade(vk::db::MemTable& t);

// The sort choices of the grid ("1 - Nome da grade" ... "5 - Referencia").
QStringList opcoesOrdemGrade();
// The item a stored choice names (its first two characters, digits only, as a number; an
// empty setting chooses "2 - Nome da cor"); -1 when it names none.
int indiceOrdemGrade(const QString& escolha);
// The sort field of item i (0-based); empty for no item.
QString campoOrdemGrade(int indice);

struct CargaGrade {
    int linhas = 0; // rows loaded (the row counter of new barcodes)
    int ordem = 0;  // the entry order of the last row in name order
};
// Fills the list with the product's variants in name order, with the quantity each has out on
// approval (open conditional sale packages).
CargaGrade carregaGrade(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);

// Barcode of a new variant: the product's barcode followed by the row counter zero-filled to
// two digits. The counter advances past any code already used by a row of the list, by
// another product or by another product's variant, so a generated code never collides.
QString proximoCodBarGrade(TdtmAplicativo& api, int codigo, const QString& base, int& contador, vk::db::MemTable& t);

// The rejected-field lines for barcodes of active rows used twice in the list, or used by
// another product or another product's variant; empty when none.
QStringList codBarDuplicadosGrade(TdtmAplicativo& api, int codigo, vk::db::MemTable& t);

struct TotalGrade {
    vk::Decimal total;
    bool temGrade = false;
};
// Sum of the quantities of the active rows that have a size or a colour name.
TotalGrade totalGrade(vk::db::MemTable& t);

// The stored name of a row: size and colour joined by a blank (cut to 60) when both are
// present, else whichever is.
QString nomeGrade(const QString& tamanho, const QString& cor);

// Stores the list for the product: active rows with a name inserted (id_grade below 1) or
// updated, rows removed in the list (Ativo "F") deleted. Texts in upper case. No commit.
void gravaGrade(TdtmAplicativo& api, int codigo, vk::db::MemTable& tblEstoqueGrade);
// Removes every variant of the product (a product saved without a grid). No commit.
void eliminaGrade(TdtmAplicativo& api, int codigo);

} // namespace vk::produto
