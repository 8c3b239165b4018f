// The names of the printer's stored codes and texts: every stored value reads to its name and
// back unchanged, and a value the front end does not know reads as no name at all.
#include <devices/frontend/LibFiscal.h>
#include <base/ModelosImpressora.h>

#include <gtest/gtest.h>

namespace {

TEST(ModelosImpressora, EveryStoredModelCodeReadsToItsNameAndBack)
{
    using M = ModeloImpressora;
    const struct {
        int codigo;
        M modelo;
    } casos[] = {
        {0, M::Nenhum},           {1, M::BematechFiscal},       {2, M::TextoPorta},         {3, M::Mp20FiII},
        {4, M::DarumaFiscal},     {6, M::Texto},                {7, M::SemDriver7},         {9, M::SemDriver9},
        {11, M::SemDriver11},     {12, M::Matricial},           {13, M::MatricialDuasVias}, {14, M::SemDriver14},
        {15, M::Mp2100},          {16, M::MatricialLayout2},    {19, M::NaoFiscal},         {20, M::AliquotaPercentual},
        {21, M::CupomGrafico},    {22, M::CupomGraficoExpedicao}, {23, M::Nfce},            {231, M::NfceDaruma},
        {232, M::NfceBematech},   {233, M::NfceEpson},          {234, M::NfceA4},           {235, M::NfceSpooler},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(modeloDoCodigo(c.codigo), c.modelo) << c.codigo;
        EXPECT_EQ(codigoDoModelo(c.modelo), c.codigo) << c.codigo;
    }
    // Codes no printer has: no comparison with a model matches them, as before.
    for (int codigo : {-1, 5, 8, 10, 17, 18, 24, 230, 236, 2310})
        EXPECT_EQ(modeloDoCodigo(codigo), M::Nenhum) << codigo;
    EXPECT_TRUE(ehUmDosModelos(13, {M::Matricial, M::MatricialDuasVias}));
    EXPECT_FALSE(ehUmDosModelos(12, {M::MatricialDuasVias, M::Nfce}));
    EXPECT_FALSE(ehUmDosModelos(99, {M::BematechFiscal, M::Nfce}));
}

TEST(ModelosImpressora, EveryStoredTextReadsToItsNameAndBackAndOtherTextsToNone)
{
    const std::pair<const char*, MarcaNfce> marcas[] = {{"DARUMA", MarcaNfce::Daruma}, {"BEMATECH", MarcaNfce::Bematech},
                                                        {"EPSON", MarcaNfce::Epson},   {"A4", MarcaNfce::A4},
                                                        {"SPOOLER", MarcaNfce::Spooler}};
    for (const auto& [texto, marca] : marcas) {
        EXPECT_EQ(marcaDoTexto(QLatin1String(texto)), marca) << texto;
        EXPECT_EQ(textoDaMarca(marca), QLatin1String(texto)) << texto;
    }
    const std::pair<const char*, DocumentoVenda> documentos[] = {
        {"MAT", DocumentoVenda::Mat}, {"MFD", DocumentoVenda::Mfd}, {"NFC-E", DocumentoVenda::Nfce}};
    for (const auto& [texto, documento] : documentos) {
        EXPECT_EQ(documentoDoTexto(QLatin1String(texto)), documento) << texto;
        EXPECT_EQ(textoDoDocumento(documento), QLatin1String(texto)) << texto;
    }
    const std::pair<const char*, ModoDriver> modos[] = {
        {"ECF", ModoDriver::Ecf}, {"NFCE", ModoDriver::Nfce}, {"START", ModoDriver::Start}, {"DUAL", ModoDriver::Dual}};
    for (const auto& [texto, modo] : modos) {
        EXPECT_EQ(modoDriverDoTexto(QLatin1String(texto)), modo) << texto;
        EXPECT_EQ(textoDoModoDriver(modo), QLatin1String(texto)) << texto;
    }
    // The texts are compared as kept: another case, spaces or another text name nothing.
    for (const char* t : {"", "daruma", " A4", "NFCE"}) EXPECT_EQ(marcaDoTexto(QLatin1String(t)), MarcaNfce::Nenhuma) << t;
    for (const char* t : {"", "nfc-e", "NFCE", "MFD "}) EXPECT_EQ(documentoDoTexto(QLatin1String(t)), DocumentoVenda::Nenhum) << t;
    for (const char* t : {"", "nfce", "NFC-E", "Porta"}) EXPECT_EQ(modoDriverDoTexto(QLatin1String(t)), ModoDriver::Nenhum) << t;
    EXPECT_EQ(textoDaMarca(MarcaNfce::Nenhuma), QString());
    EXPECT_EQ(textoDoDocumento(DocumentoVenda::Nenhum), QString());
    EXPECT_EQ(textoDoModoDriver(ModoDriver::Nenhum), QString());
}

// The front end names the model it selected: the NFC-e printers as one model with their make,
// the two-copy dot-matrix as the dot-matrix; a code without a printer as none.
TEST(ModelosImpressora, TheFrontEndNamesTheModelItSelected)
{
    using M = ModeloImpressora;
    const struct {
        int codigo;
        M modelo, corrente;
        MarcaNfce marca;
    } casos[] = {
        {1, M::BematechFiscal, M::BematechFiscal, MarcaNfce::Nenhuma},
        {13, M::MatricialDuasVias, M::Matricial, MarcaNfce::Nenhuma},
        {22, M::CupomGraficoExpedicao, M::CupomGraficoExpedicao, MarcaNfce::Nenhuma},
        {231, M::Nfce, M::Nfce, MarcaNfce::Daruma},
        {234, M::Nfce, M::Nfce, MarcaNfce::A4},
        {235, M::Nfce, M::Nfce, MarcaNfce::Spooler},
        {8, M::Nenhum, M::Nenhum, MarcaNfce::Nenhuma},
    };
    for (const auto& c : casos) {
        TLibFiscal front(Contexto{}, QStringList{});
        front.Fiscal_InitComm(QStringLiteral("LPT1"), c.codigo);
        EXPECT_EQ(front.modelo(), c.modelo) << c.codigo;
        EXPECT_EQ(front.modeloCorrente(), c.corrente) << c.codigo;
        EXPECT_EQ(front.marcaNfce(), c.marca) << c.codigo;
    }
}

} // namespace
