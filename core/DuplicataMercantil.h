#pragma once
// The trade duplicate ("Duplicata mercantil") of titles receivable, on the page model: one
// duplicate a page, or with two copies the two copies of a title on one page. The invoices'
// auxiliary documents and the bank-slip layouts fill its rows and preview it. No widgets.
#include <platform/db/Decimal.h>
#include <platform/report/ReportDocument.h>

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

namespace vk::duplicata {

// One title as the duplicate prints it (tblTitulosRel).
struct TituloDuplicata {
    QString empresa, endEmpresa, cidadeEmpresa, cnpj, ieEmpresa;
    int codCli = 0;
    QString nomCli;
    QDate emissao;
    int parcela = 0;
    vk::Decimal vlrPar;
    QDate vencimento;
    QString titulo, endCli, cidCli, praca;
    vk::Decimal taxaJuro;
    QString cnpjCli, ieCli;
    QString vlrExt, vlrExt2; // the amount in words, characters 1-60 and 61 on
};

// The duplicates of the titles, dated `hoje`, the logo at the top left when given. Without
// titles the report has one empty page.
vk::report::Document printDuplicata(const QList<TituloDuplicata>& titulos, bool duasVias, const QImage& logo, const QDate& hoje);

} // namespace vk::duplicata
