#pragma once
// The graphic layouts of a service order of the assistance model (`TqrpOrdemServico`) on the
// report engine: the quotation and the order on an A4 page, the compact half page (order or
// quotation, 210 x 148 mm) and two compact copies on one page with a rule between them. Bands in
// print order: the title (first page), the column header with the shop and the order's number
// (every page), the order's detail with the customer and the product, the item list, the
// summary with payment, total and signatures. The production copy leaves the values out.
#include "service/rules/ImpressaoOrdem.h"

#include <platform/report/ReportDocument.h>

#include <QImage>
#include <QVariantMap>

class RecordApi;

namespace vk::os {

enum class ModeloLayout { Orcamento, Ordem, Compacto };

struct EmpresaLayout {
    QString nome, endereco, bairro, cidadeUf, cep, cnpj, ie, fone1, fone2, fax, email;
};

// The order as the layouts read it.
struct DadosLayout {
    QVariantMap ordem;            // the ORDEM_SERVICO row; empty when there is no such order
    QVariantMap cliente;          // the customer's CLIENTES row; empty when none
    EmpresaLayout empresa;
    QList<LinhaItem> itens;       // Armazena_Dados_OS
    QString condicao, garantia;   // lines 2 and 3 of ACESS_ORD
    QString descricaoAcrescimo;   // the surcharge's caption
    QString textoParcelas;        // the order layout's instalments (TextoParcelas)
    bool comRodape = false;       // chkMemoOS_Ass with a MEMOOS_ASS row
    QString rodape;               // that row's text
    bool logoGrande = false;      // chkLogoGrande
    QImage logo, foto;            // null: none
};

struct OpcoesLayout {
    bool producao = false;   // the production copy: values, payment and instalments left out
    bool orcamento = false;  // the compact layout as a quotation (title, total caption, validity)
};

// Reads the order, its customer (whatever its status), the item list and the lines of ACESS_ORD.
DadosLayout dadosLayout(RecordApi& m, RecordApi& clientes, int ordem, const AjustesImpressao& a);

vk::report::Document layoutOrdem(ModeloLayout modelo, const DadosLayout& d, const OpcoesLayout& o = {});
// Two compact copies on an A4 page (each page of a long copy beside the same page of the other),
// the separator's rule between them.
vk::report::Document layoutCompactoDuplo(const DadosLayout& d, bool orcamento);

// "Status: Orçamento" .. "Status: Garantia Pronta", "  Ficha: " and the file card when there is one.
QString statusLayout(int status, const QString& ficha);
// The summary band's height in pixels: 150 (quotation) or 185 (order), 230 or 270 with the footer.
int alturaResumoPx(ModeloLayout modelo, bool comRodape);
// A logo or photo file; an empty name is no picture (true, null image); a file that does not load
// is the picture error (false, with its text).
bool carregaImagem(const QString& arquivo, QImage& imagem, QString& erro);

} // namespace vk::os
