#pragma once
// Storing a purchase note: its header, items, lots and serial numbers, the supplier's
// last-purchase taxes (DE_PARA), the stock of every item with its log, the product's costs and
// codes, the lot alignment, its payable titles and the four remembered choices, all in ONE
// business operation under the GERADOR turn. An edited note replaces its previous version in the
// same operation and moves only the differences of stock. A failure anywhere keeps nothing and
// is answered as a failed Gravacao; the window keeps the note to be stored again.
#include "purchases/rules/RevisaoPrecos.h"
#include "purchases/rules/NotaCompra.h"

#include <core/negocio/CustoMedio.h>
#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QDate>
#include <QString>

#include <functional>

class Operacao;
class TfrmFuncoesAplicativo;

namespace vk::compras {

// What storing reads besides the note: the closing tab's choices and the form's state.
struct OpcoesGravacao {
    bool emAlteracao = false;     // opened from the list for editing
    IdCompra anterior;            // the version it replaces (CodForAnterior, NroNotaAnterior, NroIntegrador)
    bool lancaParcelas = true;    // LancaParcelas: false once an instalment of the note is paid
    bool chkParcelas = false;     // "Lançar parcelas contas pagar"
    bool chkAtualizaCusto_Venda = false;
    bool chkFornec = false;
    bool chkAjustaNCM = false;
    bool chkPedido = false;
    bool chkBoletos = false;
    int codIndice = 0;            // "Indices" with the chosen index (0: none)
    int nParcelas = 0;            // edtPar
    QDate emissaoParcelas;        // edtEmis
    QString planoContas = QStringLiteral("00.000.000");
    QString codEmpresa;           // empty: the current company (Load_Cod_Empresa)
    QString nomeFornecedor;       // as the header shows it
    bool controlaLotes = false;   // chkLoteCompra
    bool quatroCasas = false;     // chk4casas
    bool naoAlterarCusto = false; // chkCusto: the stored average cost stays
    bool usaFormula = false;      // chkBotao_Formula: the sale-price formula sets the operational cost
    bool chkAjustaAliqSt = false; // "Ajustar alíquotas ICMS-ST" (new notes only)
    bool regimeNormal = false;    // the company's tax regime is 3 (regime normal)
    // With chkAtualizaCusto_Venda: the price review rows the store fills (none: not filled).
    QList<LinhaAtualizacao>* revisao = nullptr;
    // Progress marks ("cab", "item 1", "parcelas", ...), for the test that stops storing midway.
    std::function<void(const QString&)> marca;
};

// The costs one product update leaves (LoadMercadoria): the average cost and the unit cost.
struct CustosProduto {
    vk::Decimal custoMedio, custoUnitario;
};

// One product updated by a purchase item (LoadMercadoria): stock and grid stock (unless fixed
// assets), average cost, purchase costs (the item's landed value over its whole quantity),
// codes it lacks, supplier, margins never set, last purchase date. An entry averages the item's
// whole quantity and value over `saldo` when given (an edit: the stock without the stored
// version, moved on by the entry), else over the product's stock as it stands. A removal ("-")
// moves stock and keeps the purchase costs; with `saldo` it writes the average cost of what is
// left. No commit.
struct MovimentoCompra {
    int codMer = 0, idGrade = 0;
    QString grade;
    vk::Decimal quantidade;  // moved; 0: none
    vk::Decimal custoItem;   // landed value (VlrRateio_)
    vk::Decimal unitario;    // vlr_uni / Multi
    vk::Decimal baseStRet;   // retained ST base per unit
    vk::Decimal qtdTotal;    // stands for the quantity in the average cost when none moves
    QDate entrada;
    QString operacao = QStringLiteral("+");
    vk::precos::SaldoCusto* saldo = nullptr;
};
CustosProduto LoadMercadoria(Operacao& op, TfrmFuncoesAplicativo& funcoes, const NotaCompra& nota, const ItemCompra* item,
                             const MovimentoCompra& m, const OpcoesGravacao& o, const QString& empresa);

// Each product's stock less what the stored note `nota` brought (its items' quantities and
// landed values): the stock its average cost is taken from when that note is edited or
// deleted. A note for fixed assets averaged its units over the stock without adding them: they
// leave the average cost and not the stock.
QMap<int, vk::precos::SaldoCusto> saldosSemNota(RecordApi& api, const NotaCompra& nota);

// The purchase costs a product is left with when a stored note that set them goes (deleted, or
// edited so it no longer holds the product): those its latest other stored purchase set
// (VLR_COM its landed value over its quantity to 3, CUSTO_OPE and VLR_COM_4 its unit value to 3
// and 4), as change triples for Ajusta_Mercadoria; none (the costs stay) without another.
QStringList custosDaUltimaCompra(RecordApi& api, int codMer, const IdCompra& semNota);

// Moves the product to the NFC-e ICMS group of a purchase with retained ICMS-ST at that rate
// (and to a PIS/COFINS group of CFOP 5.405), making the groups that are missing with the highest
// code + 1. A rate not above 0 changes nothing. No commit.
void Verifica_Perc_icms_ST(RecordApi& api, int codMer, const QString& cstItem, const vk::Decimal& taxa, bool regimeNormal);

// The texts of the refusals.
QString msgChaveGravada(int nroNot, int codFor);
QString msgNotaGravada(int nroNot, const QString& serie);
QString msgSerialGravado(const QString& serial, int codMer);
QString msgSerialRepetido(const QString& serial, int codMer);
inline const QString kMsgItemSemLote = QString::fromUtf8("Item marcado com lotes sem nenhum lote informado: ");

vk::Gravacao GravaCompra(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, NotaCompra& nota, const OpcoesGravacao& o);

// The one writer of a purchase's rows: its COMPRAS header and its ITENSCOMPRA items, each row
// the columns given (a null value is a column left to its default). Every path that makes a
// purchase writes through it (the entry's store above, the list's header of a manifested key),
// in the caller's operation; the checks that a note enters once are the caller's. No commit.
void escreveCompra(Operacao& op, const QVariantMap& cabecalho, const QList<QVariantMap>& itens = {});

} // namespace vk::compras
