#pragma once
// The logo carnês and the booklets on the report engine: models 16, 17 and 18 (one page group
// per customer, the block centred, on the left or on the right), 23 (twin stubs under the
// company's data), 25 (covers, back covers and stubs in one preview) and 28 (the framed order
// stub). A logo that cannot be read leaves its place empty; the page still prints.
#include <finance/slips/rules/Carnes.h>

#include <platform/report/ReportDocument.h>

#include <QImage>

namespace vk::carne {

// The current company as these layouts print it.
struct EmpresaCarne {
    QString nome, endereco, bairro, nomeCid, uf, cidadeUf, cep, cnpj, ie, fone1, fone2;
};

// One instalment with its customer's columns.
struct LinhaCarneLogo {
    TituloCarne titulo;
    QString endereco; // ENDERECO + " " + BAIRRO
    QString cidade;   // CIDADE + " " + UF, 30 characters
    QString cep, fone, celular;
    QString cpf; // CNPJ unless the customer is a person ("F")
};

// Models 16 (centre), 17 (left) and 18 (right): a group header of 64 mm per customer on a new
// page (logo, company frame, customer, issue date and title), then a band of 25 mm per
// instalment with the Code 39 of its key; a group that runs past a page repeats its header.
vk::report::Document PaginasComLogo(const QList<LinhaCarneLogo>& linhas, int modelo, const EmpresaCarne& empresa, const QImage& logo);
constexpr double kCabecalhoLogoMm = 64;
constexpr double kFaixaLogoMm = 25;
// The left edge of the block of models 16, 17 and 18 and its width.
double margemComLogo(int modelo);
constexpr double kLarguraComLogoMm = 90;

// Model 23: a band of 76 mm, three to a page, two equal stubs each ending in the Code 39 of
// the instalment's key.
vk::report::Document PaginasKlimber(const QList<LinhaCarneLogo>& linhas, const EmpresaCarne& empresa);
constexpr double kFaixaKlimberMm = 76;

// Model 25: first a cover per customer, then a back cover per customer, then the stubs (84 mm,
// three to a page, the logo on each stub, "Juro/Desconto" 0,00, no bar code); `observacoes`
// (the four lines of the settings, when they are to print) under "Observações" on both stubs.
vk::report::Document PaginasWintaler(const QList<LinhaCarneLogo>& linhas, const EmpresaCarne& empresa, const QImage& logo,
                                     const QStringList& observacoes);
constexpr double kFaixaWintalerMm = 84;

// Model 28: a framed band of 50 mm per instalment, five to a page: the shop's strip on the left
// and the order stub with the company's header, the payer and the row of boxes.
vk::report::Document PaginasOnsgard(const QList<LinhaCarneLogo>& linhas, const EmpresaCarne& empresa);
constexpr double kFaixaOnsgardMm = 50;

} // namespace vk::carne
