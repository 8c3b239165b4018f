#pragma once
// The document text file of an NF-e (55), NFC-e (65) or service invoice (99): what the outside
// emitter turns into the signed document. One writer over one document of the record and the
// issuer's CONFIGNFE row, with a clock given to it (random code, emission and exit times):
// Windows-1252 bytes, lines ended by CR LF, no byte-order mark, groups in the emitter's order,
// the item groups last, after an empty line.
//
//     vk::nfe::EscritorTextoNfe escritor(*dtmNFE, *tabelasIbge);      // once per run
//     vk::nfe::OpcoesTexto opcoes;
//     opcoes.codigoAleatorio = danfe.Nro_Aleat_Envio;                  // 0 on a first send
//     const vk::nfe::TextoNota t = escritor.escreve(registro, nota, config, opcoes);
//     if (!t.ok()) mostra("Nota Fiscal " + numero + " não gerada\n\r" + t.erro->texto());
//     else { grava(t.bytes); danfe.Nro_Aleat_Envio = t.codigoAleatorio; }
//
// A document the file cannot carry as it stands (a negative amount, an exit time that is no time
// of day, a date that is no date, shared expenses over a products total of 0, a character outside
// Windows-1252) gives no bytes, only the error naming the field and the document's number.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class TdtmNFE;
class TabelasIbge;

namespace vk::nfe {

class RegistroDocumento;

// The time the writer reads as "now" (the program's clock; a test gives a fixed one).
using Relogio = std::function<QDateTime()>;
Relogio relogioDoSistema();

// Which send writes the document: the NF-e send (also model 99) bills with model 55 and writes
// the export place; the NFC-e send bills with model 65 and writes no export place.
enum class CicloEnvio { NFe, NFCe };

struct OpcoesTexto {
    // The document's random code ("cnf"): 0 on a first send, when the writer makes it from the
    // clock; on a resend the code kept in DANFENFE Nro_Aleat_Envio.
    int codigoAleatorio = 0;
    // Each item's approximate-tax text goes into its additional information.
    bool tribItemNoTexto = false;
    // Decimal sign of the record's number texts read by valorReal (the console's sign for an
    // NFC-e).
    QString separadorDecimal = QStringLiteral(".");
    // Unset: the NFC-e send for model 65, the NF-e send for any other model.
    std::optional<CicloEnvio> ciclo;
};

// Why a document was not written: the document's number, the field (of the record, of the
// settings or, for a computed value, the key of the file) and the reason.
struct ErroTextoNota {
    QString numero;
    QString campo;
    QString motivo;
    // "Campo <campo> da nota <numero>: <motivo>"
    QString texto() const;
};

struct TextoNota {
    QByteArray bytes;         // the whole file, empty on an error
    int codigoAleatorio = 0;  // the random code written ("cnf"), to keep for a resend
    QString notaTributos;     // the approximate-tax note of the additional information ("MSN_TRIB:")
    std::optional<ErroTextoNota> erro;
    bool ok() const { return !erro.has_value(); }
};

// The writer of the emitter: made once per run, it keeps what the run shares (the key exclusion
// list "Exclui_rotulo_NFE.txt" of the program folder, read when it is made; the IBGE lists; the
// fiscal database's NcmImposto and CEP tables through the module) and writes one document per
// call. The record is only read.
class EscritorTextoNfe {
public:
    EscritorTextoNfe(TdtmNFE& nfe, TabelasIbge& ibge, Relogio relogio = relogioDoSistema());

    // The document of `nota` (its tblNotas row and the child rows with its key) with the
    // issuer's CONFIGNFE row (column names in any case, as primeiraLinha gives them).
    TextoNota escreve(const RegistroDocumento& registro, int nota, const QVariantMap& configuracao,
                      const OpcoesTexto& opcoes = {}) const;

    // The clock of the next documents (a send gives its own).
    void defineRelogio(Relogio relogio) { m_relogio = std::move(relogio); }
    // The exclusion list as loaded (empty and off when the file was missing).
    bool exclusaoAtiva() const { return m_exclusaoAtiva; }
    const QStringList& memoExcluiRotulo() const { return m_excluiRotulo; }

private:
    TdtmNFE& m_nfe;
    TabelasIbge& m_ibge;
    Relogio m_relogio;
    bool m_exclusaoAtiva = false;
    QStringList m_excluiRotulo;
    // The room of the item lines, kept from one document to the next (the item lines of a
    // large document run to hundreds of kilobytes).
    mutable QByteArray m_espacoItens;
};

// Makes this writer the one the emitter's sends use (`escritorTextoDocumento`): the current
// tblNotas row's document, the NF-e send writing the export place, the NFC-e send not. `remove`
// takes it back when the run ends.
void instalaEscritorTextoDocumento(TdtmNFE& nfe, TabelasIbge& ibge);
void removeEscritorTextoDocumento();

} // namespace vk::nfe
