#pragma once
// The label queue (ETIQUETAREAD) that the screens fill and the label form prints, and its label
// lines (ETIQUETAMRG). The queue stays one table, as the outside label program reads it; a
// workstation whose label form is open holds the queue's reservation, so a producer on another
// workstation is told so instead of wiping the rows being printed.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <stdexcept>
#include <vector>

class TdtmAplicativo;

namespace vk::db {
class Query;
}

namespace vk::etiquetas {

// The settings row whose lock is the queue's reservation.
inline constexpr const char* kChaveReservaFila = "FILA_ETIQUETAS";

// Another workstation holds the queue (its label form is open, or it is filling the queue).
class FilaEmUso : public std::runtime_error {
public:
    FilaEmUso();
    QString mensagem() const;
};

// Takes the queue's reservation in the module's working transaction (kept until its next commit
// or rollback). False when another workstation holds it. The row is created once, committed in
// a short transaction of its own.
bool reservaFila(TdtmAplicativo& api);

struct LinhaFila {
    int codigo = 0;
    QString barras;
    QString nome;
    vk::Decimal estoque;
    vk::Decimal venda;
    vk::Decimal quantidade;
    QString lote;   // empty: none
    QDate validade; // null: none
};

// The producer's part: reserves the queue (FilaEmUso when another workstation holds it),
// empties ETIQUETAREAD and ETIQUETAMRG and inserts the rows. No commit: the caller's operation
// commits.
void preparaFila(TdtmAplicativo& api, const std::vector<LinhaFila>& linhas);

// "Importar quantidade do estoque": rows with a stock above 0 take it as their quantity.
int importaQuantidadeEstoque(TdtmAplicativo& api);

// How many labels a queue quantity gives: on a sheet the whole part (2.6 gives 2), on the Argox
// printer the nearest whole number, halves to even (2.6 gives 3, 2.5 gives 2).
int etiquetasFolha(const vk::Decimal& quantidade);
int etiquetasArgox(const vk::Decimal& quantidade);

// A number as the label layouts format it ("#,##0.00", "R$ #0.00", "##0.0"...): the program's
// point and thousands comma, rounded half away from zero. Only the patterns the layouts use.
QString formata(const QString& padrao, const vk::Decimal& valor);

// The current row of a query by column name (upper case), as the label layouts read a queue
// row and its product; a text value of a row (dates as dd/mm/yyyy, empty for null) and an
// amount (0 for null).
QVariantMap linhaDaConsulta(vk::db::Query& q);
QString textoDe(const QVariantMap& linha, const char* campo);
vk::Decimal decimalDe(const QVariantMap& linha, const char* campo);

} // namespace vk::etiquetas
