#pragma once
// The files the outside emitters build a transport document from: the MDF-e and the CT-e INI
// that ACBrMonitor reads (CT-e 4.00, MDF-e 3.00) and the sectioned CT-e of ALFASIG. Sections in a fixed order; key lines indented, the key
// padded to 15, " = ", the value; Windows-1252, CR LF. Read from the document's five staging
// tables and the settings row (NRO_COPIAS2 100 = homologation, COD_REG_TRIB, NRO_RNTRC).
#include <platform/db/Decimal.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

class TdtmNFE;

namespace vk::cte {

// The value forms the emitters' files share.
namespace forma {
QString digitos(const QString& texto);
QString z(qint64 valor, int n);                   // zero-filled to n, the rightmost n kept
QString d(const QVariant& valor, int decimais);   // point, n decimals, no sign, rounded half away
vk::Decimal decimal(const QVariant& valor);       // exact; empty or null is 0
// A vehicle's tare, capacity in kg and in m³: whole numbers in the layouts (rounded half away
// from zero); empty stays empty.
QString inteiro(const QVariant& valor);
QString rntrc(const QString& texto);              // "99999999" when empty, else last 8 zero-filled
QString dmy(const QVariant& data);
// The send number: the seconds of the day's last two digits, the series' first digit and the
// number zero-filled to `largura` (6 for the sectioned CT-e, 5 for the ACBrMonitor files).
int numeroEnvio(const QTime& agora, const QString& serie, qint64 numero, int largura);
} // namespace forma

struct PedidoLayout {
    int idCte = 0;
    QVariantMap configuracao; // CONFIGNFE: NRO_COPIAS2, COD_REG_TRIB, NRO_RNTRC
    QDateTime agora;
    int numeroAleatorio = 0; // kept from an earlier send; 0 draws one
};

struct TextoLayout {
    QByteArray bytes;
    int numeroAleatorio = 0;
    QString erro; // not empty: the document is not written (a negative amount named)
};

TextoLayout escreveMdfe(TdtmNFE& nfe, const PedidoLayout& pedido);
TextoLayout escreveCteAcbr(TdtmNFE& nfe, const PedidoLayout& pedido);
// The sectioned CT-e of the outside fiscal system ALFASIG (its send number is not in the file).
TextoLayout escreveCteSeccionado(TdtmNFE& nfe, const PedidoLayout& pedido);

} // namespace vk::cte
