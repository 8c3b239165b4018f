#pragma once
// The staging dump the own emitter builds a CT-e from: the document's rows of the five staging
// tables, in order (CTE, CTE_CAB, CTE_COMPLEMENTO, CTE_VALORES, CTE_ITENS), each row a block
//
//     NomedoArquivo=<TABLE>
//     <COLUMN padded to 15> = <value>      one line per column with a value, columns by name
//     (empty line)
//
// and "NomedoArquivo=FINAL9999" last. Integers and scaled numbers are written with a point and no
// trailing zeros, dates "MM/DD/AAAA", the observations (XOBS, XOBSFISCO) as "<MEMO>" and each
// line followed by "^", other texts as stored; an empty value leaves its line out, a zero does
// not. Windows-1252, CR LF. The columns are read from the catalogue at each dump, so a column
// added to a staging table is dumped without a change here.
#include <QByteArray>

class TdtmNFE;

namespace vk::cte {

// The dump of one staged document (DbError when the database refuses a read).
QByteArray despejoEncenacao(TdtmNFE& nfe, int idCte);

} // namespace vk::cte
