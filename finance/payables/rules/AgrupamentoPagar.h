#pragma once
// The grouping of a payee's open parcels into one new title. While a workstation works on a
// payee's grouping, it holds that payee's open parcels in a transaction of its own
// (`ReservaAgrupamento`): a second workstation choosing the same payee is told and gets none
// of them. The marks and the interest stay in the window; only a confirmed grouping writes,
// in one operation: the new title's parcels and the marked parcels deleted.
#include "TitulosPagar.h"

#include <memory>

namespace vk::db {
class Transaction;
}

namespace vk::pagar {

inline const QString kMsgClienteEmOutroTerminal = QStringLiteral("Cliente selecionado em outro terminal");
inline const QString kMsgAvisoAgrupamento =
    QStringLiteral("Os títulos agrupados serão eliminados, gerando um novo título,\r\nnão permitindo assim a visualização do histórico dos títulos anteriores");

// The payee's open parcels held by this workstation for its grouping.
class ReservaAgrupamento {
public:
    explicit ReservaAgrupamento(RecordApi& aplicativo);
    ~ReservaAgrupamento();
    ReservaAgrupamento(const ReservaAgrupamento&) = delete;
    ReservaAgrupamento& operator=(const ReservaAgrupamento&) = delete;
    // Lets go of the payee held before and holds this one's open parcels; false when another
    // workstation holds any of them (then none is held).
    bool toma(int codFor);
    void libera();
    int codFor() const { return m_codFor; }

private:
    RecordApi& m_aplicativo;
    std::unique_ptr<vk::db::Transaction> m_tx;
    int m_codFor = 0;
};

// A marked parcel as the window showed it, with the interest it computed for it.
struct ParcelaAgrupada {
    int codBarras = 0;
    vk::Decimal saldoVisto;
    vk::Decimal juros;
};

struct Agrupamento {
    int codFor = 0;
    QList<ParcelaAgrupada> parcelas;
    int modelo = 0;            // COD_BARRAS of the parcel whose competence, link and company the new title takes
    QString numero;
    QDate emissao, vencimento;
    int nParcelas = 1;
    vk::Decimal taxaDia;
    vk::Decimal valor;         // the grouped value the window showed
};

// The window's checks, in order, the first failing one: its text and the control to focus.
std::optional<Recusa> confereAgrupamento(RecordApi& aplicativo, const Agrupamento& g);

// The new title's parcels: the value / n rounded to 2, the rest on the last, due 30 days apart.
QList<Parcela> parcelasDoAgrupamento(const Agrupamento& g);

// The grouping in one operation. Refused when a parcel changed, is held elsewhere, the value
// shown is no longer the parcels' value, or the title number is in use.
vk::Gravacao agrupaParcelas(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const Agrupamento& g);

} // namespace vk::pagar
