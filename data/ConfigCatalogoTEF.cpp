#include "ConfigCatalogo.h"

namespace vk::config {

// The card-payment services of this workstation live in its CONFIGTEF row, not in the
// key/value store: the area's own routine loads and saves them.
std::vector<ChaveConfig> catalogoTEF()
{
    const QString aba = QStringLiteral("Configuracao TEF");
    auto check = [&](const char* chave, const char* rotulo) {
        return ChaveConfig{.area = QStringLiteral("TEF"), .chave = QLatin1String(chave), .controle = Controle::Check,
                           .gravacao = Gravacao::Nenhuma, .aba = aba, .rotulo = QString::fromUtf8(rotulo)};
    };
    return {
        ChaveConfig{.area = QStringLiteral("TEF"), .chave = QStringLiteral("rdNumViasTEF"), .controle = Controle::Radio,
                    .gravacao = Gravacao::Nenhuma, .aba = aba, .rotulo = QString::fromUtf8("Número de vias cupom TEF"),
                    .itens = {QStringLiteral("01 via no cupom TEF"), QStringLiteral("02 vias no cupom TEF")}},
        check("chkTefvisa", "TEF Paygo"),
        check("chkTefSitef", "TEF Sitef"),
        check("chkTefMP", "TEF Mercado Pago"),
        check("chkTefPOS", "TEF POS Controle"),
        check("chkPixSitef", "PIX + Sitef"),
        check("chkPixMP", "PIX + Mercado pago"),
        check("chkPixPOS", "PIX + POS Controle"),
    };
}

} // namespace vk::config
