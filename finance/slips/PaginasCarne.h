#pragma once
// The graphic carnê pages on the report engine (preview, printer, PDF): the duplicata mercantil,
// one per page, with the shop's logo when its file can be read (printed without it otherwise).
#include <finance/slips/rules/Carnes.h>

#include <platform/report/ReportDocument.h>

#include <QImage>

namespace vk::carne {

// One A4 page per duplicata, in the order given; `hoje` fills "Em:".
vk::report::Document PaginasDuplicata(const QList<LinhaDuplicata>& linhas, const QImage& logo, const QDate& hoje);

} // namespace vk::carne
