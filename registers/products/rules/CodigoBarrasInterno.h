#pragma once
// Internal barcodes for products that come without one: up to four numbered sequences kept in
// the settings (edtNCodBar how many, edtTamCodBar their width, edtB1 to edtB4 the next number
// of each). A number taken is stored back at once, so a cancelled product still uses it up.
#include <QString>
#include <QStringList>

class ConfigGeralStore;
class TdtmAplicativo;

namespace vk::produto {

// How many sequences are configured in the settings given (0 to 4; none without settings).
int sequenciasCodigoBarras(ConfigGeralStore* config);
// Their width (0 means 4).
int larguraCodigoBarras(ConfigGeralStore* config);
// The choice shown when there are two or more: "Código 1 = " and the next number of each.
QStringList listaSequencias(ConfigGeralStore* config);
// The barcode a number gives: zero-filled to the width. A number longer than the width keeps
// every digit, so codes never wrap onto earlier ones.
QString codigoBarrasDoNumero(qint64 numero, int largura);
// Takes the next barcode of sequence 1 to 4: numbers whose barcode a product already has are
// passed over; the number after the one taken is stored and committed (a DbError with the
// reason when the commit fails: the caller shows it).
QString proximoCodigoBarras(ConfigGeralStore* config, TdtmAplicativo& api, int sequencia);

} // namespace vk::produto
