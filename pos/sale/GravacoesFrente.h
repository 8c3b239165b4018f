#pragma once
// What the counter writes outside the store of a sale, each with its values bound: a pre-sale
// parked as a package (its items and its header) and the instalment terms a workstation offers
// next. Written through the connection or module handed in; only the terms commit (at once).
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

class TdtmAplicativo;
namespace vk::db {
class Database;
}

namespace vk::frente {

// One item of a parked package (ITENSPACOTE).
struct ItemPacoteGravar {
    int pacote = 0, item = 0, produto = 0;
    QString apelido, grade;  // as stored: the caller cuts them to the columns
    int idGrade = 0, cliente = 0, vendedor = 0;
    vk::Decimal unitario, subtotal, quantidade;
    QDate data;
    QString complemento, aliquota;
    int tabela = 0;
};
void GravaItemPacote(vk::db::Database& db, const ItemPacoteGravar& i);

// The header of a parked package (PACOTEVENDA): "Pacote" as its form, the items' total as its
// products' total and subtotal.
struct PacoteGravar {
    int pacote = 0;
    QDate data;
    int empresa = 0, cliente = 0, vendedor = 0;
    vk::Decimal total;
    QString nome, endereco, cidade, fone, cpf, operador;
    int tabela = 0;
};
void GravaCabecalhoPacote(vk::db::Database& db, const PacoteGravar& p);

// The workstation's row of CONFIG (key `chave`) takes the instalment terms last used, kept at
// once in a short transaction of their own: they are a setting, kept whether the sale is.
vk::Gravacao GravaTermosParcelas(TdtmAplicativo& api, const QString& chave, int vezes, int periodo, const vk::Decimal& taxa);

} // namespace vk::frente
