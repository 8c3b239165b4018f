#pragma once
// A customer's account history without widgets: the indicators of the paid titles and of the
// purchases, the purchases statement (coupons, invoices and service orders of the customer),
// the yearly purchase totals and the items behind them, and the sums the history's printouts
// total by kind and payment and by product.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class RecordApi;

namespace vk::receber {

struct IndicadoresCliente {
    // The paid titles: on the due date, late, early.
    vk::Decimal emDia, atrasadas, adiantadas;
    // The purchases by payment form.
    vk::Decimal cheque, chequePre, ticket, cartao, vista, prazo, outros;
    int documentos = 0;
    QDate primeiraCompra, ultimaCompra;
    vk::Decimal dividaAtiva;
    int maiorAtraso = 0; // days; negative when every title was paid early
    vk::Decimal totalComprado() const { return cheque + chequePre + ticket + cartao + vista + prazo + outros; }
    // Days between the first and the last purchase over the number of documents (1 when none).
    double mediaCompra() const; // double: days between purchases
};
// The titles come from the receivables database, the purchases from the main one.
IndicadoresCliente calculaIndicadores(RecordApi& receber, RecordApi& aplicativo, int cliente);

// The kinds of purchase the statement shows, and its period.
struct FiltroCompras {
    bool cupom = true;
    bool nota = true;
    bool os = true;
    bool periodo = false;
    QDate de, ate;
};
// The purchases statement as lines (its last line is the order), with :cli, :de and :ate.
QStringList linhasCompras(const FiltroCompras& f);
QVariantMap parametrosCompras(int cliente, const FiltroCompras& f);

struct TotalAno {
    QString operacao; // "Cupom fiscal", "Nota fiscal", "Ordem servico"
    int ano = 0;
    int vendas = 0;
    vk::Decimal total;
};
// The yearly totals of the kinds ticked, whatever the period: newest year first, coupons,
// invoices and service orders in this order within a year.
QList<TotalAno> totaisPorAno(RecordApi& aplicativo, int cliente, const FiltroCompras& f);
// The items of a year of one kind, with :cli and :ano; empty for another kind.
QString sqlItensDoAno(const QString& operacao);

// A product of the "Produtos" printout, per kind.
struct ProdutoAcumulado {
    QString tipo;
    int codigo = 0;
    QString nome;
    vk::Decimal quantidade, unitario, total;
};
// Adds an item: quantity rounded to 3 decimals, total to 2, unit price the total over the
// quantity rounded to 3 (0 when either is 0).
void AcumulaProduto(QList<ProdutoAcumulado>& produtos, const QString& tipo, int codigo, const QString& nome,
                    const vk::Decimal& quantidade, const vk::Decimal& total);
// The items of a purchase of the statement (its kind, number, desk and operation number).
struct ItemCompra {
    int codigo = 0;
    vk::Decimal quantidade, total;
};
QList<ItemCompra> itensDaCompra(RecordApi& aplicativo, const QString& tipo, int documento, int serie, const QDate& data,
                                int nroOper);

} // namespace vk::receber
