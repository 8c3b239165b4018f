#pragma once
// Stock transfer orders between the companies of one database: the order (PEDIDO_TROCA) and its
// lines (TROCAMERCADORIAS "TROCAS", the giving company in COD_MER_ENT and the receiving one in
// QTD_MER_ENT, as the transfer report reads them). Saving moves each line's quantity from the
// giving company's stock row to the receiving one's; deleting moves it back. The general stock
// and the stock log are not touched.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QVariantMap>
#include <functional>
#include <QString>
#include <QStringList>

class Operacao;
class TdtmAplicativo;
class TdtmGerencia;
class TfrmFuncoesAplicativo;

namespace vk::estoque {

struct LinhaTroca {
    int produto = 0;
    QString nome;
    vk::Decimal quantidade;
    vk::Decimal valorUnitario;
    vk::Decimal subTotal() const { return (quantidade * valorUnitario).round(3); }
};

struct PedidoTroca {
    int numero = 0;          // COD_PED_TROCA, given at save
    int vendedor = 0;        // 0: none chosen
    QDate data;
    int empresaBaixa = 0;    // the company that gives
    int empresaRecebe = 0;   // the company that receives
    QString obs[3];
    int empresaLogada = 0;   // COD_EMP
    QList<LinhaTroca> linhas;
};

// The order's total: the line subtotals added one by one, rounded to 2 decimals at each addition.
vk::Decimal totalPedidoTroca(const QList<LinhaTroca>& linhas);

// The first check that fails ("Data nao Informada...", "Empresa que baixa não informada...",
// "Empresa que recebe não informada...", or a company the management database does not know);
// empty when the order may be saved.
QString validaPedidoTroca(TdtmGerencia& gerencia, const PedidoTroca& p);
// The company's name in the management database (empty when unknown).
QString nomeEmpresa(TdtmGerencia& gerencia, int codigo);

// Stores the order, its lines and the company stock moves in the operation (the main database
// through `f`'s module); the order's number is the shared COD_TROCA numbering. Answers it.
int gravaPedidoTroca(Operacao& op, TfrmFuncoesAplicativo& f, PedidoTroca& p);
// Moves every line back (a product deleted since included) and removes the order with its
// "TROCAS" rows only: other entries sharing the number stay.
void eliminaPedidoTroca(Operacao& op, TfrmFuncoesAplicativo& f, int numero);

// The printed order for the receipt printers' transfer layout: the captions by label name
// (lblVendedor, lblDataTroca, lblObs1..3, lblTotalTroca, lblEmpresaB, lblEmpresaR, lblNro) and
// one row per line (cod_mer, ape_mer, cod_bar_ref, largura, qtd_par, vlr_uni, sub_tot).
struct ImpressaoTroca {
    QMap<QString, QString> legendas;
    QList<QVariantMap> linhas;
    int linhasPorPagina = 0; // 297 for a long order with the variable-size setting on; 0 the layout's own
};
// Set by the receipt printers when they start; while unset, printing an order does nothing.
extern std::function<void(const ImpressaoTroca&)> imprimeTrocaHook;
// What the print of an order shows (read from the order and its lines with their products); the
// total with the user's decimal separator.
ImpressaoTroca impressaoPedidoTroca(TdtmAplicativo& api, TdtmGerencia& gerencia, int numero, const QString& nomeVendedor,
                                    bool tamanhoVariavel, QChar separadorDecimal);

} // namespace vk::estoque
