#pragma once
// An MDF-e (cargo manifest, model 58) as typed in its entry window and its store: the documents
// carried with the totals they add and take back, the towns the first document fixes, the checks
// before the save and the save itself, ONE operation on the main database (the CTE row of model
// 58, its "NOTA", "VEICULO" and "SEGURO" lines): whole or absent. No widget.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct Contexto;
class TdtmAplicativo;
class TdtmNFE;
class TfrmFuncoesAplicativo;

namespace vk::mdfe {

// One document carried: an NF-e (55) or a CT-e (57).
struct DocumentoMdfe {
    int modelo = 55;
    int numero = 0;
    int serie = 0;
    QDate data;
    QString chave; // digits
    vk::Decimal peso, vprod, vtot;
};

// A municipality as a document brings it.
struct MunicipioMdfe {
    QString uf, cidade;
    int codigo = 0; // IBGE
    QString cep;    // as given (digits or masked)
};

struct MdfeDigitado {
    int codEmp = 0;
    QDate dataEmi, dataPrev;
    QString horaEmi;
    int tipoServ = 1; // 1 carrier (CT-e), 2 own cargo (NF-e)
    QString ufIni, cidIni, cepIni;
    int codMunCar = 0;
    QString ufFim, cidFim, cepFim;
    int codMunDesc = 0;
    int codRemet = 0; // contracting party
    vk::Decimal vlrTotServ; // cargo value
    vk::Decimal vlrPesFrt;  // cargo weight, four decimals
    int tipoPeso = 1;
    QString prodPredom, outrasCarac;
    int veiculos[4] = {0, 0, 0, 0}; // traction, trailers 1 to 3
    int codMotor = 0;
    QString nomeSeg, cnpjSeg;
    int respSeg = 0;
    QString nroApol, cpfCnpjResp, nAver;
    QString ufRota, obs; // the memos' whole texts
    QList<DocumentoMdfe> documentos;
};

// The document model an emitter type carries: 57 for type 1, 55 for type 2.
int modeloDoEmissor(int tipoServ);

// The checks of a document being entered, shown together; empty when it may be posted. A key
// already on the manifest is refused (counted twice it would double the totals).
QStringList validaDocumento(const DocumentoMdfe& d, const QList<DocumentoMdfe>& lista);
inline const QString kChaveRepetida = QString::fromUtf8("Chave já informada neste MDF-e.");

// A posted document adds its total and weight; a removed one takes exactly those back, whatever
// was typed into the totals in between.
void somaDocumento(MdfeDigitado& m, const DocumentoMdfe& d);
void tiraDocumento(MdfeDigitado& m, const DocumentoMdfe& d);

// The rejected fields, in their order, empty when the manifest may be saved.
// `empresaVisivel`: the company list is shown.
QStringList validaMdfe(const MdfeDigitado& m, bool empresaVisivel);

// The insurance of the last manifest, proposed to the next (all empty when there is none).
void seguroProposto(TdtmAplicativo& aplicativo, MdfeDigitado& m);

// The CEP of a town from the fiscal `cep` table, masked "99.999-999"; "00.000-000" when unknown.
QString load_cep(TdtmNFE& nfe, const QString& cidade, const QString& uf);

// The towns from a document: each end is replaced only while its IBGE code is 0, so the first
// document that brings towns fixes them. The CEP of model "55" is the one given, masked; of any
// other model the one of the town's name and state.
void add_Mun_in_Mun_fim(MdfeDigitado& m, TdtmNFE& nfe, const QString& modelo, const MunicipioMdfe& ini, const MunicipioMdfe& fim);

// A document read from a file or a stored CT-e or invoice: what it fills, the product its
// manifest takes when it has none, and its towns. `erro` set: nothing is taken.
struct DocumentoLido {
    QString erro;
    DocumentoMdfe documento;
    QString produto;
    QString modelo; // "55" or "57", for the towns
    MunicipioMdfe ini, fim;
};

// An NF-e or CT-e XML file; its model must fit the emitter type. A file that cannot be read gives
// the reader's message.
DocumentoLido documentoDoXml(const QString& caminho, int tipoServ);
// A stored CT-e by its code: loading town the emitter's, unloading town its recipient's.
DocumentoLido documentoDoCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo);
// A stored sales invoice by its nro_ven: the key kept by the fiscal-document console, loading
// town the emitter's, unloading town its customer's.
DocumentoLido documentoDaNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int nroVen);

struct MdfeGravado : vk::Gravacao {
    using vk::Gravacao::Gravacao;
    int codigo = 0;
};

// Stores a new manifest: its code from GERA_CODIGO_CTE, the series and company given, status
// "0-Aguardando", not emitted, no number. Nothing is written unless every write and the commit
// succeed.
MdfeGravado GravaMdfe(const Contexto& ctx, const MdfeDigitado& m, int serie, int empresa);

} // namespace vk::mdfe
