#include "devices/drivers/LibDaruma100.h"

#include "devices/drivers/BibliotecaFabricante.h"
#include "devices/drivers/BlocosTexto.h"
#include "devices/frontend/LibFiscal.h"

using namespace vk::dispositivos;

TLibDaruma100::TLibDaruma100(TLibFiscal& front)
    : m_front(front)
{
}

int TLibDaruma100::InitComm(const QString& porta, const QString& modo)
{
    if (modoDriverDoTexto(modo) != ModoDriver::Nfce) return 0;
    PortaNFCe = porta;
    auto& lib = interfaceEpsonNF();
    if (!lib.carregada()) {
        m_front.avisa(lib.erro());
        return 0;
    }
    return lib.IniciaPorta(latin(porta).constData()) == 1 ? 1 : 0;
}

void TLibDaruma100::EndComm(const QString& modo)
{
    if (modoDriverDoTexto(modo) == ModoDriver::Nfce && interfaceEpsonNF().carregada()) interfaceEpsonNF().FechaPorta();
}

int TLibDaruma100::ImpressoraEstaAtiva_TEF()
{
    if (modoDriverDoTexto(Produto) != ModoDriver::Dual) return 0;
    if (InitComm(PortaNFCe, textoDoModoDriver(ModoDriver::Nfce)) != 1) return 0;
    const int r = interfaceEpsonNF().Le_Status();
    EndComm(textoDoModoDriver(ModoDriver::Nfce));
    return r == 24 ? 1 : 0;
}

int TLibDaruma100::Fim_de_Papel_TEF()
{
    if (modoDriverDoTexto(Produto) != ModoDriver::Dual) return 0;
    if (!PortaAberta) {
        if (InitComm(PortaNFCe, textoDoModoDriver(ModoDriver::Nfce)) != 1) return 0;
        PortaAberta = true; // stays open for the report that follows
    }
    return interfaceEpsonNF().Le_Status() == 32 ? 1 : 0;
}

int TLibDaruma100::ComandoTX(const QString& tipo, const QString& texto, const QString& alinhamento)
{
    auto& lib = interfaceEpsonNF();
    if (!lib.carregada()) {
        m_front.avisa(lib.erro());
        return 0;
    }
    const bool centro = alinhamento == QLatin1String("C");
    const QString lf = QStringLiteral("\n");
    TextoTag.clear();
    if (tipo == QLatin1String("bar")) {
        lib.ConfiguraCodigoBarras(90, 1, 2, 0, 10);
        return lib.ImprimeCodigoBarrasCODE128(latin(texto).constData());
    }
    // A left-aligned line has no centring, so it closes none.
    if (tipo == QLatin1String("N"))
        TextoTag = centro ? QStringLiteral("<ce><c><b>") + texto + QStringLiteral("</b></c></ce>") + lf
                          : QStringLiteral("<c><b>") + texto + QStringLiteral("</b></c>") + lf;
    else if (tipo == QLatin1String("n"))
        TextoTag = centro ? QStringLiteral("<ce><c>") + texto + QStringLiteral("</c></ce>") + lf
                          : QStringLiteral("<c>") + texto + QStringLiteral("</c>") + lf;
    else if (tipo == QLatin1String("qrc"))
        TextoTag = QStringLiteral("<ce><qrcode>") + texto + QStringLiteral("<lmodulo>4</lmodulo></qrcode></ce>") + lf;
    else if (tipo == QLatin1String("gui"))
        TextoTag = QStringLiteral("<gui></gui>") + lf;
    else if (tipo == QLatin1String("gav"))
        TextoTag = QStringLiteral("<g></g>") + lf;
    else
        return 0;
    TemTexto = true;
    const int r = lib.ImprimeTextoTag(latin(TextoTag).constData());
    TemTexto = false; // printed: nothing is pending for the next command
    return r;
}

int TLibDaruma100::AbreRelatorioGerencial_NFC_e(const QString& porta)
{
    if (PortaAberta) return 0;
    if (InitComm(porta.isEmpty() ? PortaNFCe : porta, textoDoModoDriver(ModoDriver::Nfce)) != 1) return 1;
    PortaAberta = true;
    return 0;
}

int TLibDaruma100::RelatorioGerencial_NFC_e(const QString& texto)
{
    auto& lib = interfaceEpsonNF();
    if (!lib.carregada()) return 1;
    return enviaEmBlocosNfce(texto, 10, [&lib](const QString& bloco) {
        return lib.ImprimeTextoTag(latin(QStringLiteral("<c>") + bloco + QStringLiteral("</c>\n")).constData()) == 1;
    });
}

int TLibDaruma100::FechaRelatorioGerencial_NFC_e()
{
    auto& lib = interfaceEpsonNF();
    if (!lib.carregada()) return 1;
    int r = 0;
    if (PortaAberta) {
        PortaAberta = false;
        r = lib.ImprimeTextoTag("<c> \r\n \r\n \r\n</c>\n<gui></gui>\n") == 1 ? 0 : 1;
    }
    lib.FechaPorta();
    return r;
}
