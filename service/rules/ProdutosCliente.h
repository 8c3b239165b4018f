#pragma once
// The products customers own (PRODUTOS_CLI), which an order of the assistance model is about:
// read by customer, stored with a code from GERA_CODIGO_PRODUTOS_CLI (the order keeps the code
// in COD_VEI and the printing finds the product by it), deleted. No widget.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>

struct Contexto;
class RecordApi;

namespace vk::os {

struct ProdutoCliente {
    int codPro = 0; // 0: not stored yet
    int codCli = 0;
    QString nome, marca, modelo, serie;
    vk::Decimal nota;
    QString revendedor;
    QDate dataCompra;
    QString fabricante, ni, pnc;
};

QList<ProdutoCliente> produtosDoCliente(RecordApi& m, int cliente);
ProdutoCliente produtoCliente(RecordApi& m, int codPro); // codPro 0 when none
// Stores the product (a new one gets its code), one operation of the main database.
vk::Gravacao gravaProdutoCliente(const Contexto& ctx, ProdutoCliente& p);
vk::Gravacao excluiProdutoCliente(const Contexto& ctx, int codPro);

} // namespace vk::os
