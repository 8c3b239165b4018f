#include "ModelosImpressora.h"

#include <array>
#include <utility>

namespace {

constexpr std::array kModelos = {
    ModeloImpressora::BematechFiscal, ModeloImpressora::TextoPorta,       ModeloImpressora::Mp20FiII,
    ModeloImpressora::DarumaFiscal,   ModeloImpressora::Texto,            ModeloImpressora::SemDriver7,
    ModeloImpressora::SemDriver9,     ModeloImpressora::SemDriver11,      ModeloImpressora::SemDriver14,
    ModeloImpressora::Matricial,
    ModeloImpressora::MatricialDuasVias, ModeloImpressora::Mp2100,        ModeloImpressora::MatricialLayout2,
    ModeloImpressora::NaoFiscal,      ModeloImpressora::AliquotaPercentual, ModeloImpressora::CupomGrafico,
    ModeloImpressora::CupomGraficoExpedicao, ModeloImpressora::Nfce,      ModeloImpressora::NfceDaruma,
    ModeloImpressora::NfceBematech,   ModeloImpressora::NfceEpson,        ModeloImpressora::NfceA4,
    ModeloImpressora::NfceSpooler,
};

const std::pair<MarcaNfce, const char*> kMarcas[] = {
    {MarcaNfce::Daruma, "DARUMA"}, {MarcaNfce::Bematech, "BEMATECH"}, {MarcaNfce::Epson, "EPSON"},
    {MarcaNfce::A4, "A4"},         {MarcaNfce::Spooler, "SPOOLER"},
};

const std::pair<DocumentoVenda, const char*> kDocumentos[] = {
    {DocumentoVenda::Mat, "MAT"}, {DocumentoVenda::Mfd, "MFD"}, {DocumentoVenda::Nfce, "NFC-E"},
};

const std::pair<ModoDriver, const char*> kModos[] = {
    {ModoDriver::Ecf, "ECF"}, {ModoDriver::Nfce, "NFCE"}, {ModoDriver::Start, "START"}, {ModoDriver::Dual, "DUAL"},
};

template <typename E, std::size_t N>
E doTexto(const std::pair<E, const char*> (&tabela)[N], const QString& texto, E nenhum)
{
    for (const auto& [valor, nome] : tabela)
        if (texto == QLatin1String(nome)) return valor;
    return nenhum;
}

template <typename E, std::size_t N>
QString texto(const std::pair<E, const char*> (&tabela)[N], E valor)
{
    for (const auto& [v, nome] : tabela)
        if (v == valor) return QString::fromLatin1(nome);
    return {};
}

} // namespace

ModeloImpressora modeloDoCodigo(int codigo)
{
    for (const ModeloImpressora m : kModelos)
        if (codigoDoModelo(m) == codigo) return m;
    return ModeloImpressora::Nenhum;
}

bool ehUmDosModelos(int codigo, std::initializer_list<ModeloImpressora> modelos)
{
    const ModeloImpressora m = modeloDoCodigo(codigo);
    for (const ModeloImpressora um : modelos)
        if (um == m) return true;
    return false;
}

MarcaNfce marcaDoTexto(const QString& t) { return doTexto(kMarcas, t, MarcaNfce::Nenhuma); }
QString textoDaMarca(MarcaNfce marca) { return texto(kMarcas, marca); }

DocumentoVenda documentoDoTexto(const QString& t) { return doTexto(kDocumentos, t, DocumentoVenda::Nenhum); }
QString textoDoDocumento(DocumentoVenda documento) { return texto(kDocumentos, documento); }

ModoDriver modoDriverDoTexto(const QString& t) { return doTexto(kModos, t, ModoDriver::Nenhum); }
QString textoDoModoDriver(ModoDriver modo) { return texto(kModos, modo); }
