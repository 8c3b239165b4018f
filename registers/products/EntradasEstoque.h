#pragma once
// Stock entries made outside sales and purchases, rows of TROCAMERCADORIAS told apart by their
// operation ("PRODUCAO", "PERDAS", "TROCAS"): their shared numbering and the stock moves each
// kind makes when saved and takes back when deleted. Everything runs in the caller's operation,
// so an entry is kept with its moves and logs, or not at all.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TdtmAplicativo;
class TfrmFuncoesAplicativo;

namespace vk::estoque {

// The next COD_TROCA, shared by every kind of entry: the highest plus one, taken while this
// transaction holds the one GERADOR row, so a second workstation saving at the same moment waits
// for this one's commit and takes the number after it. Throws DbError when the row stays held.
int proximoCodTroca(TdtmAplicativo& api);

// A production entry as stored.
struct Producao {
    int chave = 0;
    QDate data;
    int produto = 0;
    QString nome;            // NOM_MER_DEV: names the moves of the components too
    vk::Decimal quantidade;
    bool estoque2 = false;   // ALT_EST_2 "T": QTD_EST_2 moves with QTD_EST
    QString empresa;         // the current company, as the library hands it
};
Producao leProducao(TdtmAplicativo& api, int chave); // chave 0 when not found

// One product's share of a move.
struct Consumo {
    int produto = 0;
    vk::Decimal quantidade;
};
// The components a production takes from its product's sheet: quantity x sheet quantity over
// the sheet's yield, 3 decimals. Empty when the product has no sheet.
QList<Consumo> consumoDaFicha(TdtmAplicativo& api, int produto, const vk::Decimal& quantidade);
bool temFicha(TdtmAplicativo& api, int produto);

// The history of a production's stock-log rows.
QString historicoProducao(const QString& nome);

// Saving: the product moves "+" by the quantity and each component "-" by its share, each move
// logged with the entry's key as document number.
void movimentaProducao(TfrmFuncoesAplicativo& f, const Producao& p);
// Deleting: the moves the entry made are taken back, read from its own stock-log rows (so a
// sheet changed since does not matter); an entry without such rows falls back to the current
// sheet.
void estornaProducao(TfrmFuncoesAplicativo& f, const Producao& p);

// A loss entry ("PERDAS"): "-" takes units out, "+" puts them back.
struct Perda {
    int chave = 0;
    QDate data;
    int produto = 0;
    QString nome;
    vk::Decimal quantidade;
    QString operacao = QStringLiteral("-"); // OPER_MS_MN; rows from before it read "-"
    QString empresa;
};
Perda lePerda(TdtmAplicativo& api, int chave);
// Moves the loss's product with the sign given, logged "Perdas de Estoque " (for "-") or
// "Elimina Perdas de Estoque " (for "+") with its name.
void movimentaPerda(TfrmFuncoesAplicativo& f, const Perda& p, const QString& sinal);
inline QString sinalDaPerda(const Perda& p) { return p.operacao == QLatin1String("+") ? QStringLiteral("+") : QStringLiteral("-"); }
inline QString sinalContrario(const QString& s) { return s == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+"); }

// The product a typed text names in a column (barcode "Cod_bar", reference "Ref_mer"): the one
// product found, else the one chosen in the standard product search opened on the text by
// `campoBusca`; 0 when none. `opcoes` and `colunas` go to the product look-up as it takes them.
int produtoDoTexto(TfrmFuncoesAplicativo& f, const QString& coluna, const QString& texto, const QString& campoBusca,
                   const QStringList& opcoes, const QString& colunas);

// Deletes the entry's row only (rows of other operations sharing the number stay).
void eliminaEntrada(TdtmAplicativo& api, int chave, const QString& operacao);

} // namespace vk::estoque
