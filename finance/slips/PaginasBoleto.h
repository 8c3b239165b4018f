#pragma once
// The slip's own page on the report engine: one A4 page per slip, the payer's receipt above and
// the compensation form below, with the bank's name (or its logo file, when the shop put one in
// the logos folder), its code and check digit, the typeable line, the fields in their boxes and
// the 44-digit Interleaved 2 of 5 bar code by FEBRABAN's rules: narrow bar 0.254 mm, wide bars
// three times as wide, 13 mm tall, quiet zones of 6.35 mm. Amounts read 1.234,56.
#include <finance/slips/rules/ImpressaoBoletos.h>

#include <platform/report/ReportDocument.h>

namespace vk::boletos {

// Who receives the money, as the bank's settings give it.
struct Beneficiario {
    QString nome, cnpj, agenciaCodigo, carteira;
    QString localPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    QString pastaLogos; // "<folder>/<bank number>.png" stands in for the bank's name when present
};

// The bar code's geometry on the page, in millimetres.
constexpr double kBarraEstreitaMm = 0.254;
constexpr double kRazaoLarga = 3.0;
constexpr double kAlturaBarrasMm = 13.0;
constexpr double kZonaQuietaMm = 6.35;

// One page per slip, in the order given. `layoutCef`, `carteiraItau` and `carteiraBradesco`
// give the printed nosso número (the first slip's wallet, for a mix of wallets); `mensagem` the
// "INFORMATIVO" box.
vk::report::Document PaginasBoleto(const std::vector<BoletoImpressao>& boletos, const Beneficiario& beneficiario,
                                   const QString& mensagem = {}, const QString& layoutCef = QStringLiteral("SICOB"),
                                   const QString& carteiraItau = {}, const QString& carteiraBradesco = {});

// The carnê form of the Caixa (104) and Banrisul (41) slips: three slips per A4 sheet, each a
// left stub and a right compensation part with its own bar code at the foot, in the order given.
vk::report::Document PaginasBoletoCarne(const std::vector<BoletoImpressao>& boletos, const Beneficiario& beneficiario,
                                        const QString& layoutCef = QStringLiteral("SICOB"));

// The bars of an Interleaved 2 of 5 symbol of an even number of digits, as (left, width) in
// millimetres from the symbol's start (quiet zone not included); empty for other data.
std::vector<std::pair<double, double>> BarrasIntercalado2de5(const QString& digitos);

} // namespace vk::boletos
