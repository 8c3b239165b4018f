#pragma once
// The MDF-e file ACBrMonitor creates and sends the manifest from (MDF-e 3.00): INI sections in a
// fixed order, "[ide]" first; key lines indented, the key padded to 15, " = ", the value;
// Windows-1252, CR LF. Read from the document's five staging tables and the settings row.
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
QString rntrc(const QString& texto);              // "99999999" when empty, else last 8 zero-filled
QString dmy(const QVariant& data);
// The send number: the seconds of the day's last two digits, the series' first digit and the
// number zero-filled to `largura` (6 for the sectioned CT-e, 5 for the ACBrMonitor files).
int numeroEnvio(const QTime& agora, const QString& serie, qint64 numero, int largura);
} // namespace forma

struct PedidoMdfe {
    int idCte = 0;
    QVariantMap configuracao; // CONFIGNFE: NRO_COPIAS2, NRO_RNTRC
    QDateTime agora;
    int numeroAleatorio = 0; // kept from an earlier send; 0 draws one
};

struct TextoMdfe {
    QByteArray bytes;
    int numeroAleatorio = 0;
    QString erro; // not empty: the document is not written (a negative amount named)
};

TextoMdfe escreveMdfe(TdtmNFE& nfe, const PedidoMdfe& pedido);

} // namespace vk::cte
