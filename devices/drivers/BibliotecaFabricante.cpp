#include "devices/drivers/BibliotecaFabricante.h"

#include <platform/os/Drives.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vk::dispositivos {

namespace {
QString nomeDoArquivo(const QString& nome)
{
#if defined(Q_OS_WIN)
    return nome + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + nome + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + nome + QStringLiteral(".so");
#endif
}
} // namespace

QString BibliotecaFabricante::arquivoDaBiblioteca(const QString& nome)
{
    const QDir programa(vk::os::localPath(vk::os::programFolder()));
    QSettings conf(programa.filePath(QStringLiteral("vorlen.conf")), QSettings::IniFormat);
    const QString definido = conf.value(QStringLiteral("bibliotecas/") + nome).toString().trimmed();
    if (!definido.isEmpty()) return vk::os::localPath(definido);
    const QString arquivo = nomeDoArquivo(nome);
    if (QFileInfo::exists(programa.filePath(arquivo)) || !QCoreApplication::instance())
        return programa.filePath(arquivo);
    return QDir(QCoreApplication::applicationDirPath()).filePath(arquivo);
}

BibliotecaFabricante::BibliotecaFabricante(const QString& nome)
    : m_nome(nome)
{
    const QString arquivo = arquivoDaBiblioteca(nome);
    m_arquivo = arquivo;
    m_lib = std::make_unique<QLibrary>(arquivo);
    if (!m_lib->load()) {
        m_erro = QStringLiteral("A biblioteca da impressora %1 não foi encontrada ou não carregou (%2).")
                     .arg(nome, QDir::toNativeSeparators(arquivo));
        m_lib.reset();
    }
}

#define VK_RESOLVE(prefixo, f) resolve(f, prefixo #f)

BemaFI32::BemaFI32()
    : BibliotecaFabricante(QStringLiteral("BEMAFI32"))
{
#define B(f) VK_RESOLVE("Bematech_FI_", f)
    B(AbrePortaSerial); B(FechaPortaSerial); B(ModeloImpressora); B(AbreCupom); B(VendeItem);
    B(VendeItemDepartamento); B(VendeItemArredondamentoMFD); B(UsaUnidadeMedida); B(AumentaDescricaoItem);
    B(CancelaItemGenerico); B(CancelaCupom); B(IniciaFechamentoCupom); B(EfetuaFormaPagamento); B(FechaCupom);
    B(LeituraX); B(ReducaoZ); B(RelatorioGerencial); B(FechaRelatorioGerencial);
    B(AbreComprovanteNaoFiscalVinculado); B(UsaComprovanteNaoFiscalVinculado);
    B(FechaComprovanteNaoFiscalVinculado); B(RecebimentoNaoFiscal); B(NomeiaTotalizadorNaoSujeitoIcms);
    B(Suprimento); B(Sangria); B(NumeroCupom); B(SubTotal); B(DataHoraImpressora); B(NumeroCaixa);
    B(RetornoImpressora); B(VerificaEstadoImpressora); B(VerificaImpressoraLigada); B(AcionaGaveta);
    B(ImprimeCheque); B(LinhasEntreCupons); B(ProgramaHorarioVerao); B(IniciaModoTEF);
#undef B
}

MP2032::MP2032()
    : BibliotecaFabricante(QStringLiteral("MP2032"))
{
#define M(f) VK_RESOLVE("", f)
    M(ConfiguraModeloImpressora); M(IniciaPorta); M(FechaPorta); M(ComandoTX); M(FormataTX);
    M(AjustaLarguraPapel); M(ImprimeCodigoQRCODE); M(ConfiguraCodigoBarras); M(ImprimeCodigoBarrasCODE128);
    M(AcionaGuilhotina); M(Le_Status); M(PrinterReset);
}

DarumaFramework::DarumaFramework()
    : BibliotecaFabricante(QStringLiteral("DarumaFramework"))
{
    M(eDefinirProduto_Daruma); M(regAlterarValor_Daruma); M(eBuscarPortaVelocidade_ECF_Daruma);
    M(eBuscarPortaVelocidade_DUAL_DarumaFramework); M(eFecharSerial_Daruma); M(iCFAbrirPadrao_ECF_Daruma);
    M(iCFVenderSemDesc_ECF_Daruma); M(iCFCancelarItem_ECF_Daruma); M(iCFCancelar_ECF_Daruma);
    M(iCFIdentificarConsumidor_ECF_Daruma); M(iCFTotalizarCupom_ECF_Daruma); M(iCFEfetuarPagamento_ECF_Daruma);
    M(iCFEncerrar_ECF_Daruma); M(iLeituraX_ECF_Daruma); M(iReducaoZ_ECF_Daruma); M(iCCDAbrirPadrao_ECF_Daruma);
    M(iCCDImprimirTexto_ECF_Daruma); M(iCCDFechar_ECF_Daruma); M(iRGAbrirPadrao_ECF_Daruma);
    M(iRGImprimirTexto_ECF_Daruma); M(iRGFechar_ECF_Daruma); M(iSuprimento_ECF_Daruma); M(iSangria_ECF_Daruma);
    M(eAbrirGaveta_ECF_Daruma); M(confHabilitarHorarioVerao_ECF_Daruma); M(confDesabilitarHorarioVerao_ECF_Daruma);
    M(rCFSubTotal_ECF_Daruma); M(rDataHoraImpressora_ECF_Daruma); M(rRetornarInformacao_ECF_Daruma);
    M(rVerificarReducaoZ_ECF_Daruma); M(rLerDecimais_ECF_Daruma); M(rVerificarImpressoraLigada_ECF_Daruma);
    M(rStatusImpressoraBinario_ECF_Daruma); M(rStatusImpressora_DUAL_DarumaFramework);
    M(rConsultaStatusImpressora_DUAL_DarumaFramework); M(eRetornarAvisoErroUltimoCMD_ECF_Daruma);
    M(eInterpretarRetorno_ECF_Daruma); M(eTEF_TravarTeclado_ECF_Daruma); M(eTEF_SetarFoco_ECF_Daruma);
    M(iImprimirTexto_DUAL_DarumaFramework); M(eGerarQrCodeArquivo_DUAL_DarumaFramework);
#undef M
}

namespace {
// Kept for the run; loaded again when the file it should come from changed (vorlen.conf edited)
// or when it did not load before.
template <typename B>
B& guardada(std::unique_ptr<B>& lib, const QString& nome)
{
    if (!lib || !lib->carregada() || lib->arquivo() != BibliotecaFabricante::arquivoDaBiblioteca(nome))
        lib = std::make_unique<B>();
    return *lib;
}
} // namespace

DarumaTeclado::DarumaTeclado()
    : BibliotecaFabricante(QStringLiteral("DarumaFramework"))
{
    resolve(eTEF_TravarTeclado_ECF_Daruma, "eTEF_TravarTeclado_ECF_Daruma");
}

MP20FI32::MP20FI32()
    : BibliotecaFabricante(QStringLiteral("MP20FI32"))
{
    resolve(IniPortaStr, "IniPortaStr");
    resolve(FechaPorta, "FechaPorta");
    resolve(FormataTX, "FormataTX");
    resolve(Status_Mp20FI, "Status_Mp20FI");
    resolve(Le_Variaveis, "Le_Variaveis");
}

InterfaceEpsonNF::InterfaceEpsonNF()
    : BibliotecaFabricante(QStringLiteral("InterfaceEpsonNF"))
{
    resolve(IniciaPorta, "IniciaPorta");
    resolve(FechaPorta, "FechaPorta");
    resolve(Le_Status, "Le_Status");
    resolve(ImprimeTextoTag, "ImprimeTextoTag");
    resolve(ConfiguraCodigoBarras, "ConfiguraCodigoBarras");
    resolve(ImprimeCodigoBarrasCODE128, "ImprimeCodigoBarrasCODE128");
}

namespace {
// One instance per library interface, for the run.
template <typename B>
B& biblioteca(const char* nome)
{
    static std::unique_ptr<B> lib;
    return guardada(lib, QString::fromLatin1(nome));
}
} // namespace

BemaFI32& bemaFI32() { return biblioteca<BemaFI32>("BEMAFI32"); }
MP2032& mp2032() { return biblioteca<MP2032>("MP2032"); }
DarumaFramework& darumaFramework() { return biblioteca<DarumaFramework>("DarumaFramework"); }
DarumaTeclado& darumaTeclado() { return biblioteca<DarumaTeclado>("DarumaFramework"); }
MP20FI32& mp20fi32() { return biblioteca<MP20FI32>("MP20FI32"); }
InterfaceEpsonNF& interfaceEpsonNF() { return biblioteca<InterfaceEpsonNF>("InterfaceEpsonNF"); }

} // namespace vk::dispositivos
