#pragma once
// Issuing a stored sales invoice, the rules without widgets: which number it takes, the
// numbering with the renaming of its titles in one operation committed before the document
// leaves (a failed send keeps its number and sends it again), the invoice marked issued with
// its number written into its service orders and prescriptions, the NFS-e number texts, and the
// NF-e PDF's path from a checked access key. The invoice list runs them.
#include "DuplicatasNota.h"

#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QDate>
#include <QString>

#include <optional>

class Operacao;
class TdtmAplicativo;
class TfrmFuncoesAplicativo;

namespace vk::notas {

// What the issue reads of a stored invoice.
struct NotaParaEmitir {
    int nroVen = 0, integrador = 0, codCli = 0, codEmp = 0;
    int nroNota = 0, serie = 0;
    QString tipoNota;       // TIPO_NOTA
    bool servico = false;   // E_NFSE 'T'
    bool impressa = false;  // NOTA_IMP 'T'
    QString tipoImp;        // TIPO_IMP_NOTA
    QDate dataEmi;
    NotaEmitida emitida;    // for the titles' renaming
    int referencias = 0;    // its referenced documents
};
std::optional<NotaParaEmitir> leNotaParaEmitir(TdtmAplicativo& api, int nroVen, int integrador, int codCli);

// Models 7 and 12 are sent as NF-e; 20 and 21 printed on the communication-service layouts; any
// other model is numbered and not printed.
inline bool modeloNfe(int m) { return m == 7 || m == 12; }
inline bool modeloLayout(int m) { return m == 20 || m == 21; }

// How the invoice is numbered: `tipo` the library's kind ("NFE", "BLOCO"), empty to keep the
// number it has; the print kind, NOTA_IMP and the series written with it.
struct Numeracao {
    QString tipo;
    QString tipoImp;
    QString notaImp = QStringLiteral("F");
    int serie = 0;
};
// The single issue's numbering for a model. `mesmoNumero`: the answer to the reprint question
// of the printed models (asked only when they already have a number).
Numeracao numeracaoDaEmissao(const NotaParaEmitir& n, int modelo, bool mesmoNumero);
// The pending run's: an invoice with a number keeps it; else "BLOCO" for the layouts, "NFE" for
// the NF-e models.
Numeracao numeracaoPendente(const NotaParaEmitir& n, int modelo);

// Draws the number when asked (the library's own short transaction), then in one operation writes
// number, print kind, NOTA_IMP and series and renames the invoice's titles to the number;
// committed before anything is sent. A newly drawn number whose store failed is given back.
// `n` takes the number and series.
vk::Gravacao numeraNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, NotaParaEmitir& n, const Numeracao& como);

// The NFS-e number as stored: the text, the shortened number (NRO_NFSE) and NRO_NOTA; a number
// beyond the integer range keeps only its text.
struct NumeroNfse {
    QString texto;
    std::optional<int> numero;
    std::optional<int> nroNota;
};
// The portal's reply: a text that begins with the invoice's year is cut to its characters 5-19.
NumeroNfse numeroNfseDoPortal(const QString& texto, int ano);
// The emitter's reply: its digits; the shortened number its last nine digits.
NumeroNfse numeroNfseDoEmissor(const QString& texto);

// The invoice issued: NOTA_IMP 'T' (with its NFS-e number when given) and its number written
// into its service orders and prescriptions, one operation.
vk::Gravacao marcaEmitida(const Contexto& ctx, const NotaParaEmitir& n, const std::optional<NumeroNfse>& nfse = {});
// The NFS-e posted by the web API: series 99, print kind '3' and the number, then, when it was
// accepted, its number texts and NOTA_IMP 'T'.
vk::Gravacao gravaNfsePortal(const Contexto& ctx, const NotaParaEmitir& n, const NumeroNfse& nfse);

// The fiscal number into the service orders the sale is linked to and its prescriptions. Joins
// the caller's operation.
void Gravar_Nota_Fiscal_em_Vinculo(Operacao& op, int nroVen, int codCli, int nota);

// The NF-e PDF in the configured folder: <folder><CNPJ>[_Hom]/ano<year>/<month>/Pdf/<key>-nfe.pdf.
// Empty for a key that is not 44 digits with its check digit or a folder not set.
QString caminhoPdfNfe(const QString& pasta, const QString& chave, bool homologacao);
// The NFS-e PDF: <program folder>NFE/NFSE/<CNPJ digits>/NFS-e_<sale>.pdf.
QString caminhoPdfNfse(const QString& programa, const QString& cnpj, int nroVen);
// Whether the file is a .pdf inside the folder (links and ".." resolved).
bool pdfDentroDaPasta(const QString& arquivo, const QString& pasta);

} // namespace vk::notas
