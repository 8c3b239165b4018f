#pragma once
// The names of the receipt printer's stored codes and texts. The database and the settings keep
// the numbers and texts (CONFIG.MOD_IMP_F, VENDAS.Modelo_Ecf, the NFC-e printer's make); code
// reads them once into these names and compares names, never bare numbers or texts.
#include <QString>

#include <initializer_list>

// The printer model of a workstation (CONFIG.MOD_IMP_F, or the code given to Fiscal_InitComm).
enum class ModeloImpressora : int {
    Nenhum = 0,                  // no printer; also every code the front end does not know
    BematechFiscal = 1,          // Bematech MP-40 FI
    TextoPorta = 2,              // text printer on a port (a COM port also opens the Bematech NFC-e library)
    Mp20FiII = 3,                // Bematech MP-20 FI II
    DarumaFiscal = 4,
    Texto = 6,                   // text printer
    // Codes of printers no longer driven, kept for the empty status they answer.
    SemDriver7 = 7,
    SemDriver9 = 9,
    SemDriver11 = 11,
    SemDriver14 = 14,
    Matricial = 12,
    MatricialDuasVias = 13,      // dot-matrix with two copies, routed as Matricial
    Mp2100 = 15,                 // Bematech MP-2100
    MatricialLayout2 = 16,       // dot-matrix, second layout
    NaoFiscal = 19,              // non-fiscal receipt printer on its port (DR700)
    AliquotaPercentual = 20,     // no driver; its rates are sent as the percentage's digits
    CupomGrafico = 21,           // second layout; the graphic coupon printed after the sale
    CupomGraficoExpedicao = 22,  // the same, its page with observations, payment summary and contract
    Nfce = 23,                   // every NFC-e receipt printer once selected (231..235)
    NfceDaruma = 231,
    NfceBematech = 232,
    NfceEpson = 233,
    NfceA4 = 234,
    NfceSpooler = 235,           // a Windows print queue
};

// The model a new workstation row gets: the non-fiscal receipt the program prints by itself, on
// a port or a print queue, so a new installation sells without any maker's library.
inline constexpr ModeloImpressora kModeloNovaEstacao = ModeloImpressora::NaoFiscal;

// The model of a stored code; a code the front end does not know reads as Nenhum, which no
// comparison with a model matches, as the bare number matched none before.
ModeloImpressora modeloDoCodigo(int codigo);
// The stored code of a model.
constexpr int codigoDoModelo(ModeloImpressora m) { return static_cast<int>(m); }
// Whether a stored code is one of the given models.
bool ehUmDosModelos(int codigo, std::initializer_list<ModeloImpressora> modelos);

// The make of the NFC-e receipt printer (the texts "DARUMA", "BEMATECH", "EPSON", "A4",
// "SPOOLER" the front end and the NFC-e receipt keep).
enum class MarcaNfce { Nenhuma, Daruma, Bematech, Epson, A4, Spooler };

// The make a text names, exactly as kept (upper case); any other text reads as Nenhuma.
MarcaNfce marcaDoTexto(const QString& texto);
QString textoDaMarca(MarcaNfce marca);

// The kind of document a counter sale was issued as (VENDAS.Modelo_Ecf): "MAT" (non-fiscal
// receipt), "MFD" (fiscal printer), "NFC-E".
enum class DocumentoVenda { Nenhum, Mat, Mfd, Nfce };

// The kind a text names, exactly as kept (upper case); any other text reads as Nenhum.
DocumentoVenda documentoDoTexto(const QString& texto);
QString textoDoDocumento(DocumentoVenda documento);

// The mode a driver is opened and closed in (the `modo` of InitComm and EndComm) and the library
// product a driver form serves (`Produto`): "ECF" the fiscal printer, "NFCE" the NFC-e receipt
// printer, "START" gives the Daruma library back to the fiscal printer, "DUAL" the makers'
// non-fiscal product that prints the NFC-e.
enum class ModoDriver { Nenhum, Ecf, Nfce, Start, Dual };

// The mode a text names, exactly as given; any other text (an empty one too) reads as Nenhum.
ModoDriver modoDriverDoTexto(const QString& texto);
QString textoDoModoDriver(ModoDriver modo);
