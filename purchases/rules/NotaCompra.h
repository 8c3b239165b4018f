#pragma once
// The purchase note as the entry form keeps it in memory (header, items, lots, serial numbers,
// instalments) and as it is stored: one COMPRAS row, one ITENSCOMPRA row per item, LOTES_COMPRA
// rows of kind "C", SERIALNUMBER rows of the purchase side. One mapping turns the note into its
// rows and back, for the store and for the list that loads a stored note. A note is the
// supplier, its number and the integration number (seconds since midnight when the note was
// begun); every row repeats the three. Amounts are exact at their column's scale. No widgets;
// values are bound, never spliced.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class RecordApi;

namespace vk::compras {

struct IdCompra {
    int codFor = 0;
    int nroNot = 0;
    int integrador = 0;
    bool operator==(const IdCompra&) const = default;
};

// The document situations of the header, as the list shows them; the stored value is the
// leading digit.
const QStringList& situacoesDocumento();
inline const QString kSituacaoNovaNota = QStringLiteral("00 Documento regular");
// The leading digit of a situation text ("8 - Doc. fiscal ..." is 8; none 0).
int digitoSituacao(const QString& situacao);
// The list's text of a stored digit (the first text for an unknown one).
QString situacaoDoDigito(int digito);

// The header (tblNotas).
struct CabecalhoCompra {
    int codFor = 0;
    int nroNot = 0;
    QString serie;
    int codNat = 0;
    QDate dataEmi, dataEnt;
    vk::Decimal vlrPro, vlrTot, baseIcms, vlrIcms, baseIcmsS, vlrIcmsS, vlrFre, vlrSeg, vlrOut, vlrIpi, vlrDes;
    vk::Decimal vlrPis, vlrCofins;
    bool pedido = false; // entry by purchase order
    bool nfe = false;    // electronic note
    QString chaveNfe;    // digits only
    QString nomeTra, cnpjTra, nomResp;
    QDate dataPedC;      // purchase order date (none: null)
    vk::Decimal difIcms; // "% ICMS final" of the rate difference
    int codEmp = 0;
    QString ieTra, endTra, cidTra, ufTra;
    int confere = 0;
    vk::Decimal vlrExtra; // extra expenses outside the note
    QString situacao = kSituacaoNovaNota;
    int codTra = 0;
    vk::Decimal vlrFatura;
    bool lancaParcelas = false; // "Lançar parcelas contas pagar" (TIPO_COMPRA "P")
    bool imobilizado = false;   // "Nota fiscal para Imobilizado"
    int integrador = 0;
    QString manifesto;          // set by the list, never by the store
    bool operator==(const CabecalhoCompra&) const = default;
};

// An item (tblItensNota).
struct ItemCompra {
    int codMer = 0;
    vk::Decimal qtdMer = 1, multi = 1, qtdTotal = 1;
    vk::Decimal vlrUni, desconto, subTot;
    vk::Decimal pIcms, vlrIcms, bcIcms, pIpi, vlrIpi;
    vk::Decimal bcIcmsSt, vlrIcmsSt, pIcmsSt, pMva;
    vk::Decimal pSt, vbcIcmsStRet, vlrIcmStRet; // ST retained earlier: rate, base, value
    vk::Decimal difalIcms;
    QString nomeMerca, ncm, codCest, cBenef, cProdAnp, uniMer, refMer, grade;
    int idGrade = 0;
    QString cfop;
    int cfopCod = 0;
    QString cstItem, tipoPc;
    vk::Decimal aliqPis, aliqCofins, vlrPis, vlrCofins;
    int nroItem = 0;
    bool temLote = false, temSerial = false, eMed = false, somaTotal = true;
    bool operator==(const ItemCompra&) const = default;
};

// A purchase lot of an item.
struct LoteCompra {
    int codMer = 0;
    int nroItem = 0; // the item it belongs to
    QString nroLote;
    QDate dataFab, dataVal;
    vk::Decimal qtdLote;
    QString tpProd = QStringLiteral("0 = Similar");
    bool operator==(const LoteCompra&) const = default;
};

// A serial number received with an item.
struct SerialCompra {
    int control = 0; // given by the store (the table's largest + 1)
    QString serial;
    int codMer = 0;
    int nroItem = 0;
    vk::Decimal vlrCom;
    bool operator==(const SerialCompra&) const = default;
};

// A payable instalment of the note (tblParcelas).
struct ParcelaCompra {
    int nroPar = 0;
    QDate datVen;
    vk::Decimal vlrPar;
    bool operator==(const ParcelaCompra&) const = default;
};

struct NotaCompra {
    CabecalhoCompra cab;
    QList<ItemCompra> itens;
    QList<LoteCompra> lotes;
    QList<SerialCompra> seriais;
    QList<ParcelaCompra> parcelas;
    IdCompra id() const { return {cab.codFor, cab.nroNot, cab.integrador}; }
    bool operator==(const NotaCompra&) const = default;
};

// ---- the rows (column -> value; a null value is a column left out of the insert) ----
// quatroCasas: the setting chk4casas (the unit value kept with four decimals in VLR_COM_4).
QVariantMap linhaCompras(const NotaCompra& nota);
QList<QVariantMap> linhasItens(const NotaCompra& nota, bool quatroCasas);
QList<QVariantMap> linhasLotes(const NotaCompra& nota);
QList<QVariantMap> linhasSeriais(const NotaCompra& nota);
QList<QVariantMap> linhasParcelas(const NotaCompra& nota); // NRO_PED, NRO_PAR, DAT_VEN, VLR_PAR
// The header a manifested key leaves when no note of it is stored (the list's recipient
// manifestation): the supplier, the number and series read from the key of 44 digits, the event,
// the issue date as entry date too (none: null) and the value as products and total.
QVariantMap linhaCompraDaChave(int codFor, const QString& chave, const QString& evento, const QDate& data, const vk::Decimal& valor);

// ... and back. Columns are read in any case.
CabecalhoCompra cabecalhoDaLinha(const QVariantMap& linha);
ItemCompra itemDaLinha(const QVariantMap& linha);
LoteCompra loteDaLinha(const QVariantMap& linha);
SerialCompra serialDaLinha(const QVariantMap& linha);
ParcelaCompra parcelaDaLinha(const QVariantMap& linha);

// A stored note by its identity (header, items by item number, its lots and serial numbers);
// an empty header (codFor 0) when there is none.
NotaCompra leNota(RecordApi& api, const IdCompra& id);

// Whether the supplier has a stored note of that number and series (the entry form's
// duplicate test).
bool notaJaGravada(RecordApi& api, int codFor, int nroNot, const QString& serie);

// The series as stored: its first five characters, "UN" when empty.
QString serieGravada(const QString& serie);
// The note's quantity in own units: quantity × multiplier, to 3 decimals.
vk::Decimal qtdTotal(const vk::Decimal& qtdMer, const vk::Decimal& multi);

} // namespace vk::compras
