#pragma once
// What a serial number tells: which products carry it and, for one of them, where and when the
// unit was bought and sold, to whom, whether it is still in stock and whether its warranty
// still runs. Reads only (SERIALNUMBER and the registers it names); the serial typed reaches
// SQL only as a bound value.
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>

namespace vk::consulta {

struct ProdutoSerial {
    int codigo = 0;
    QString nome;
};
// One entry per SERIALNUMBER row of the serial (the same serial may be kept for several
// products), with the product's name read by its code.
QList<ProdutoSerial> produtosDoSerial(const Contexto& ctx, const QString& serial);

struct DetalhesSerial {
    bool achou = false;
    QString serial;
    int codigo = 0;      // the product
    QString produto;
    QString fornecedor;  // "code - name"; the customer of an imported unit
    QString cliente;     // the buyer
    QString vendedor;
    bool emEstoque = false; // ATIVO "T": "Estoque", else "Vendido"
    QDate dataCompra;
    vk::Decimal valorCompra;
    int notaCompra = 0;
    bool vendaPorNota = false; // sold on a sales invoice (else on a receipt)
    int documentoVenda = 0;    // the receipt's number, or the invoice's number
    QDate dataVenda;           // null while unsold
    QDate fimGarantia;         // null while unsold
    bool foraGarantia = false; // today is past the warranty's end
    vk::Decimal valorVenda;
};
// The details of the serial's row for that product; `hoje` decides the warranty.
DetalhesSerial detalhesSerial(const Contexto& ctx, const QString& serial, int produto, const QDate& hoje);

// The warranty's end: the sale date plus the months, on the same day of the month or on the
// month's last day when it has no such day (31/01 plus 1 month is the last day of February).
QDate fimDaGarantia(const QDate& venda, int meses);

} // namespace vk::consulta
