#pragma once
// The emitter a document goes to and the reading of its transmission row.
//
// Every file exchanged with the outside emitter and every DANFENFE row is named by the emitting
// company: its CNPJ digits, its branch code (the six characters from the ninth digit) and the
// communication folder of the document's kind. `EmitenteNfe` holds that selection; the emitter
// window keeps one and every command sets it before naming a file.
#include <QList>
#include <QString>
#include <QVariantMap>

class TdtmNFE;

namespace vk::nfe {

struct EmitenteNfe {
    // "NFE", "NFCE" (model 65), "NFSE" (99), or the transport documents' "CTE" and "MDFE" (asked
    // by those names: their emitter folder is PATH_COMUNICACAO_CTE).
    QString tipoDocumento = QStringLiteral("NFE");
    QString pastaComunicacao;                      // with a trailing separator; empty until selected
    QString cnpj;                                  // digits of CNPJ_EMI
    QString codFilial = QStringLiteral("0");       // DANFENFE.COD_FILIAL of this emitter

    // Selects the emitter of a CNPJ (digits or masked) and a model. A CNPJ matching no settings
    // row leaves the previous emitter selected; an empty or zero CNPJ takes the current row of
    // the settings table. Opens the settings table when it is closed.
    void AjustaCnpj_do_Emitente(TdtmNFE& nfe, const QString& cnpjTexto, const QString& modelo);

    // From a 44-digit access key: characters 7 to 20 are the CNPJ, 21 and 22 the model.
    void ajustaPelaChave(TdtmNFE& nfe, const QString& chave);
};

// The document's DANFENFE row condition (number, series, this emitter's branch, and the model
// when above 0), with its values bound.
QString Condicao_de_Teste(int numero, int modelo, const QString& serie, const QString& codFilial, QVariantMap& params);

// One value of a document's DANFENFE row. `coluna` is a column name, or a text column, "^" and a
// key: then the value after the first ":" of the first line of that column whose part before it
// equals the key (upper case); no such line leaves `valor` as given. `documentos` holds pairs
// (number, series); the first is read. A document without a row gives "0".
QString Numero_do_Status(TdtmNFE& nfe, const QString& cnpj, const QString& coluna, QString& valor, int modelo,
                         const QList<int>& documentos);

// The document's state (STATUS_NFE) as a whole number, 0 without a row.
int statusDoDocumento(TdtmNFE& nfe, const QString& cnpj, int modelo, int numero, int serie);

} // namespace vk::nfe
