#pragma once
// The graphic carnê pages on the report engine (preview, printer, PDF): the duplicata mercantil,
// one per page, with the shop's logo when its file can be read (printed without it otherwise).
#include <finance/slips/rules/Carnes.h>

#include <platform/report/ReportDocument.h>

#include <QImage>

namespace vk::carne {

// Model 4: a band of 62 mm per instalment, four to a page, with two stubs side by side; the left
// one ends with the shop's thank-you line (`loja` names it) and the stub's conditions.
vk::report::Document PaginasQuelvar(const QList<TituloCarne>& titulos, const QString& loja);
// The band height of model 4 and the bands on one A4 page.
constexpr double kFaixaQuelvarMm = 62;
constexpr int kFaixasQuelvar = 4;

// Model 8: a framed band of 66 mm per instalment, four to a page: a left block and the shop's
// stub, both with the logo when given, the stub ending in the Code 39 of the instalment's key.
// `endereco` and `cpf` answer a customer's address and CPF/CNPJ.
struct LinhaCarneCliente {
    TituloCarne titulo;
    QString endereco, cpf;
};
vk::report::Document PaginasPellworth(const QList<LinhaCarneCliente>& linhas, const QImage& logo);
constexpr double kFaixaPellworthMm = 66;
constexpr int kFaixasPellworth = 4;

// Models 10 and 24: signature stubs, a framed band of 60 mm (10) or 66 mm (24) per instalment,
// four to a page, two stubs headed by the shop's name (`loja`), the right one with the Code 39 of
// the instalment's key in its top right corner.
vk::report::Document PaginasTamber(const QList<TituloCarne>& titulos, int modelo, const QString& loja);
constexpr int kFaixasTamber = 4;

// Model 12: a framed debit voucher of 68 mm per instalment, four to a page, with the shop's stub
// on the right. Model 13: one framed stub of 67 mm per instalment, four to a page, the shop's
// thank-you line (`loja` names it) and the conditions.
vk::report::Document PaginasOstvane(const QList<LinhaCarneCliente>& linhas);
vk::report::Document PaginasJundel(const QList<TituloCarne>& titulos, const QString& loja);

// One A4 page per duplicata, in the order given; `hoje` fills "Em:".
vk::report::Document PaginasDuplicata(const QList<LinhaDuplicata>& linhas, const QImage& logo, const QDate& hoje);

} // namespace vk::carne
