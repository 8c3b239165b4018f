#pragma once
// A customer's documents ("Vendas a clientes"): every sales invoice, counter sale and return of
// one customer with their items, read-only. Returns are the return packages, billed later
// ("Devolução / Fat") or not. Every value is bound; no widgets (the window is
// TfrmConsultaComprasCli).
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TdtmAplicativo;

namespace vk::notas {

struct DocumentoCliente {
    int cliente = 0;
    QDate data;
    int numero = 0;
    vk::Decimal vlrPro, vlrTot;
    QString tipo; // "NF" invoice, "CF" counter sale, "DV" return
};

struct ItemDocumentoCliente {
    int cliente = 0;
    int numero = 0;
    QString tipo;
    QDate data;
    int codMer = 0;
    vk::Decimal quantidade, unitario, subtotal;
    QString nome, referencia, codBarras, complemento;
};

struct DocumentosCliente {
    QList<DocumentoCliente> documentos; // by date
    QList<ItemDocumentoCliente> itens;  // document by document, in item order
    // The items of one document (its kind too: an invoice and a coupon may share a number).
    QList<ItemDocumentoCliente> itensDe(const DocumentoCliente& d) const;
};

DocumentosCliente documentosDoCliente(TdtmAplicativo& api, int cliente);

// The return packages' kinds: open returns and returns billed later.
inline const QStringList kFormasDevolucao{QString::fromUtf8("Devolução"), QString::fromUtf8("Devolução / Fat")};

} // namespace vk::notas
