#include "ConfigCatalogo.h"

namespace vk::config {

// The main window's options and the folders of the database backups.
std::vector<ChaveConfig> catalogoDiversos()
{
    const QString aba = QStringLiteral("Configuracoes diversas");
    const QString area = QStringLiteral("Diversos");
    auto check = [&](const char* chave, const char* rotulo) {
        return ChaveConfig{.area = area, .chave = QLatin1String(chave), .controle = Controle::Check,
                           .gravacao = Gravacao::SimNao, .aba = aba, .rotulo = QString::fromUtf8(rotulo)};
    };
    // A backup folder of up to 100 characters, kept under the keys ending "1" and "2".
    auto pasta = [&](const char* chave, const char* rotulo) {
        const QString c = QLatin1String(chave);
        return ChaveConfig{.area = area, .chave = c, .controle = Controle::Texto, .gravacao = Gravacao::DuasChaves,
                           .aba = aba, .rotulo = QString::fromUtf8(rotulo), .tamanho = 100,
                           .chavesGravadas = {c + QLatin1Char('1'), c + QLatin1Char('2')}};
    };
    return {
        check("chkBotaoPagRec", "Habilitar botão na barra  de botões para visualizar contas a pagar e receber do dia atual"),
        check("pnlBotaoPagRec", "Deixar painel de visualizar contas a pagar e receber do dia atual aberto"),
        pasta("edtPathBkpCaixa", "Controle de caixa"),
        pasta("edtPathBkpReceber", "Contas a receber"),
        pasta("edtPathBkpVorlen", "Vorlen"),
        pasta("edtPathBkpDanfe", "Danfe"),
        check("chkPedidos_Otica", "Habilitar chamada dos pedidos de lentes ( Otica )"),
        check("chkIntegraPalm", "Habilitar recurso de integracao com Venda Movel ( PALM )"),
        check("chk_Pedidos_adcional", "Chamar programa externo customizado"),
        ChaveConfig{.area = area, .chave = QStringLiteral("edtProgramaCustom"), .controle = Controle::Texto,
                    .gravacao = Gravacao::Texto, .aba = aba, .rotulo = QStringLiteral("Programa externo"),
                    .tamanho = 200, .longo = true},
    };
}

} // namespace vk::config
