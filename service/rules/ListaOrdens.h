#pragma once
// What the service-order list decides without a window: the edit lock taken when an order is
// loaded, the status counters, the list's statement by its filter lines and the configurable
// columns of layout 41.
#include <base/Veredicto.h>
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

class RecordApi;
class TdtmAplicativo;
namespace vk::db {
class MemTable;
}

namespace vk::os {

// Load mode: takes the edit lock of the order (atomic: of two terminals at once one wins); a
// refusal "Ordem esta sendo usada em outro terminal." when another holds it.
Veredicto carregaParaEdicao(TdtmAplicativo& m, int ordem);
// Whether a lock row of the order exists (any terminal).
bool ordemBloqueada(TdtmAplicativo& m, int ordem);

// The status counters: the value of the quotations and of the ready orders, and the number of
// orders of each status 1 to 6; the list's filters do not count.
struct Contadores {
    vk::Decimal valorOrcamentos, valorProntas;
    int quantidade[7] = {0, 0, 0, 0, 0, 0, 0}; // by status, 1..6
};
Contadores contadoresOrdens(TdtmAplicativo& m);

// The list's filter, as its check boxes and radio buttons leave it.
struct FiltroLista {
    int status = 1;          // 0 all orders, 1..6 one status
    int cliente = 0;         // "Cliente" with the customer lookup (0 off)
    int codigoCliente = 0;   // "Código do Cliente" (0 off)
    int ordemDe = 0, ordemAte = 0; // "Número da ordem" (both 0: off)
    int somenteOrdem = 0;    // the deletion narrows the list to one order
    QString ordem = QStringLiteral("order by COD_ORD desc");
};
// The statement and its values (the typed numbers are bound, never written into the text).
struct ConsultaLista {
    QString sql;
    QVariantMap params;
};
ConsultaLista consultaLista(const FiltroLista& f);
// The order clause of a list-order or search-order choice and the column the search looks in.
struct OrdemLista {
    const char* nome;
    const char* clausula;
    const char* coluna;
};
const QList<OrdemLista>& ordensDeBusca();

// The configurable columns: up to 15 rows of layout 41 marked for printing, in order.
struct ColunaLista {
    QString titulo;
    int largura = 0;  // pixels
    QString campo;    // empty: the column shows nothing
};
QString campoDoNome(const QString& nomCampo);
QList<ColunaLista> colunasConfiguradas(TdtmAplicativo& m);
QList<ColunaLista> colunasPadrao(const QString& modelo);

// The list's rows and the current order's details, read into the window's tables (their
// fields are made here). `ordemProdutos` is the setting edtOrdemPrintProduto ("CODIGO",
// "DATA", anything else by name).
void leLista(TdtmAplicativo& m, const FiltroLista& f, vk::db::MemTable& t);
void leItens(TdtmAplicativo& m, int ordem, const QString& ordemProdutos, vk::db::MemTable& t);
void leServicos(TdtmAplicativo& m, int ordem, int tipo, const QString& ordemProdutos, vk::db::MemTable& t);
void leParcelas(RecordApi& receber, int cliente, int ordem, vk::db::MemTable& t);

} // namespace vk::os
