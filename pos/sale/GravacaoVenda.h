#pragma once
// Storing a counter sale: the coupon header and its items, the stock, serial numbers and lots,
// the flex balance, the customer credit consumed, the loyalty points, the post-dated cheques,
// the receivable titles and the down payment, the desk entries and the cash-book postings, all in
// one business operation over the main, receivables and cash-book databases.
//
// The one writer of a stored sale: the counter's close and its recovery, the reprint of stored
// sales and the import of the shop's NFC-e files all store through `GravaVenda`, so a coupon and
// its items are written one way only.
//
// `VendaFechada` is everything storing reads, in plain values (no widget): the close fills it
// from the window (`TfrmFrenteBD::montaVendaFechada`), the reprint from the stored sale it
// printed again, the import from the file; the temporary sale log keeps it as one JSON text
// (`paraJson`/`deJson`), and the recovery of an interrupted sale stores it again from that text.
// Field names stay stable: new fields are added, none renamed.
#include "pos/sale/ChequesDocumento.h"

#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class Operacao;
class TfrmFuncoesAplicativo;

namespace vk::frente {

// One row of the sale's item list, with every column storing reads.
struct ItemVendido {
    int Nro_Item = 0;
    QString Ato_c;          // cooperative act mark
    int cod_mer = 0;
    vk::Decimal qtd_ven;    // quantity (3 decimals)
    vk::Decimal vlr_uni;    // unit price as sold, before the sale's overall discount or surcharge
    vk::Decimal sub_tot;    // row subtotal (2 decimals)
    QString aliquota;       // rate code
    QString grade;          // grid (size/colour) text
    int id_Grade = 0;
    QString serialnumber;   // serial number or lot text
    QString planoFone;      // phone plan of a serial-numbered phone
    QString numerofone;
    QString cfop_vda;
    int cst_PC = 0;
    QString cst_icms;
    vk::Decimal aliq_pis, aliq_cofins, aliq_icms, aliq_icm_st, aliqFcp;
    QString e_servic;       // service item mark
    int nro_Tab = 1;        // price table of the row
    QString nro_lote;       // first lot of the row
    QDate data_fab, data_val;
    QString lotes;          // every lot the quantity was spread over: "lot^fab^val^qty;..."
};

// One row of the instalment list (tblParcelaTMP).
struct ParcelaVenda {
    int nro_par = 0;
    QDate dtv_par;
    vk::Decimal vlr_Par;
    vk::Decimal txj_dia;
};

struct VendaFechada {
    // ---- number, date and desk ----
    QString NumeroCupom;          // the coupon number handed in (printer's or typed, edtNCupom)
    QDate DataDigitada;           // edtDataDig
    QString DataImpressora;       // printer date, six digits DDMMYY (Fiscal_StatusECF kind 3); empty: today
    QString CaixaImpressora;      // printer register number (Fiscal_StatusECF kind 5)
    int ModeloImpressora = 0;     // printer model of the front end
    bool EmiteFiscal = false;     // the front end's EmiteFiscal
    int NumeroNfce = 0, SerieNfce = 0;

    // ---- totals and payment ----
    vk::Decimal TotalFechamento, ValorAPagar, Troco;
    vk::Decimal ValorTrocoAmigo;
    QString TituloTroco = QStringLiteral("Troco amigo"); // caption of the donated change (edtTituloTroco)
    vk::Decimal Acrescimo;        // edtVlrAc
    vk::Decimal Frete;            // edtFrete
    vk::Decimal Desconto;         // edtVlrDes
    vk::Decimal Entrada;          // edtEntrada
    vk::Decimal ValorPago1, ValorPago2; // edtVlrPago1, edtVlrPago2
    QString Forma, Forma2;        // edtForma, edtForma2 texts
    int IndiceForma = -1, IndiceForma2 = -1; // their item indexes
    int CodCartaoForma = 0;       // card company chosen as first form (0: none)
    QString TipoCartaoForma, NomeCartaoForma;

    // ---- customer and salesperson ----
    int CodCliente = 0;           // edtCod
    QString NomeCliente;          // edtCliente
    QString EnderecoCliente;      // edtend
    QString CidadeCliente;        // edtEnd2
    QString CpfCliente;           // edtCpf
    int CodVendedor = 0;          // key of edtVendedor / edtVend
    QString NomeVendedor;         // edtVendedor as shown
    QString Obs1, Obs2;           // edtObs1, edtObs2
    QString Placa;                // edtPlaca
    bool PlacaVisivel = false;

    // ---- session ----
    QString TipoDocumento;        // "MAT", "MFD" or "NFC-E"
    int NroComanda = 0;
    QString TabelaPreco = QStringLiteral("1");
    bool SegundoCaixa = false;
    bool PendenteEntrega = false; // chkPendenteEntrega checked
    bool BaixarEstoqueVisivel = false; // chkBaixarEstoque visible
    bool BaixarEstoque = true;    // chkBaixarEstoque checked
    bool ReceberCartao = false;   // a receivables charge (RecebimentoContasTef): no stock moves
    int NroPacoteCarregado = 0;
    // The pre-sale packages the sale sold: written off by the same store (`BaixaPacote`). Not in
    // the JSON text: the temporary sale log keeps them beside it ("pacotes").
    QList<int> Pacotes;
    QString OrigemPacote;         // origin kind of the loaded package ("OS" for a service order)
    QString UsuarioLogado;        // the logged user (default salesperson setting "PDV*V" + user)

    // ---- settings storing reads ----
    bool chkVlrFlex = false;
    bool chkLoteCompra = false;
    bool chkParcelas = false;
    bool chkPendente = false;
    bool chkSegunda_forma_pag = false;
    QString chkPermiteDigCupom = QStringLiteral("0");
    bool chkLancaChqPre = false;
    bool chkLib_Lanc_Cx_Geral = false;
    bool chkLancaCx_V_Prazo = false;
    QString Pc_Venda_Prazo;       // cash-book account of credit sales
    int ControleC = 0;            // CONFIG.CONTROLE_C of the workstation
    int CasasVenda = 2;           // edtMerDecVenda: decimals of sale prices
    QString NomeFormaOutros;      // caption of the "other" form (Nome_forma_Cx_outros)

    // ---- instalments and cash-book accounts ----
    vk::Decimal ValorTitulo;      // edtValorTit
    vk::Decimal Vezes;            // edtVezes
    int Periodo = 30;             // edtPeriodo (days)
    vk::Decimal TaxaJD;           // edtTaxaJD
    QString PlanoContas;          // edtPlanoContas
    int ContaDinheiro = 0;        // key of pc_Rec_Din
    QList<ParcelaVenda> Parcelas;
    QList<ChequeDigitado> Cheques; // the post-dated cheques typed for the sale

    // ---- items ----
    QList<ItemVendido> Itens;

    // ---- storing's own session fields ----
    vk::Decimal CreditoUsar;      // credit the cashier accepted; after storing, the credit consumed
    bool ModoReimpressao = false; // the reprint stores header and items only
    QString TipoVendaDoOriginal;  // a copy keeps its original's kind ("V", "P", "OS"); empty: from the payment
    bool TitulosSemBaixa = false; // titles although the stock is not lowered
    // A sale read from its NFC-e file: header and items only (it was sold elsewhere), every item
    // of the file kept (also one whose product is not registered), and the texts stored as the
    // file holds them (no cleaning of quotes and commas).
    bool ImportadaXml = false;
    QString Hora;                 // "HH:mm:ss" of the sale; empty: the clock's time when stored

    QString paraJson() const;
    // False (and `erro` told) when the text is not a sale written by paraJson.
    static bool deJson(const QString& texto, VendaFechada& venda, QString* erro = nullptr);
};

// Storing's answer: stored, or why not (`motivo()`, the text the close shows), and what storing
// leaves for the close and the after-sale documents.
struct [[nodiscard]] VendaGravada : vk::Gravacao {
    bool CupomJaGravado = false;  // refused: the coupon key (number, desk, date) is stored already
    QString Causa;                // why, without the text around it (the reprint tells it its own way)
    QString NumeroCupom;          // the coupon number stored
    int NroCaixa = 0;             // the desk number stored
    QDate DataVenda;
    QString DataVendaTexto;       // "dd/MM/yyyy"
    QString Hora;                 // "HH:mm:ss", clock time of the sale
    QString NumeroTitulo;         // n " - " desk, for the instalment documents
    int ClienteTitulo = 0;
    QString TipoVenda;            // "V", "P" or "OS"
    bool BaixaEstoque = true;
    bool ReceberPendente = false; // something was written to the receivables database
    QString MensagemCredito;      // the credit message to show after the commit (empty: none)
};

struct GanchosGravacao {
    // The progress marks ("71 / n" ... "15 / n"), the window's sayStatus2.
    std::function<void(const QString&)> marca;
    // Lines for the temporary sale log.
    std::function<void(const QString&)> logTemporario;
    // Runs inside the operation, after everything of the sale was written and the packages it
    // sold written off, and before the commit (the automatic customer). Throwing undoes the
    // whole sale.
    std::function<void(Operacao&, const VendaGravada&)> antesDoCommit;
};

// Stores the sale in one operation and commits it, with the write-off of the pre-sale packages
// it sold (`venda.Pacotes`). Opened inside an operation of the caller, it is
// part of it and the caller's commit decides. On any failure nothing of the sale is left in any
// database and the answer tells why (`!g`, `g.motivo()`). `venda.CreditoUsar` becomes the
// credit consumed and `venda.ModoReimpressao` is cleared.
VendaGravada GravaVenda(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, VendaFechada& venda,
                        const GanchosGravacao& ganchos = {});

// The stock movement of one sold item: production stock, the product's stocks (only the secondary
// ones when `soSegundoEstoque`), its log and the grid stock. `pendente` adds to the pending
// delivery stock; `emiteFiscal` lowers the fiscal stock `qtd_est_2`.
struct MovimentoItem {
    int produto = 0;
    int documento = 0;
    bool soSegundoEstoque = false;
    QString grade;
    QDate data;
    vk::Decimal quantidade;
    int idGrade = 0;
    bool emiteFiscal = false;
    bool pendente = false;
    QString historico; // "CFV. " + customer name
    // A sales invoice's move: an entry invoice brings stock in ("+"), the company is the
    // invoice's (empty: the workstation's), and `apenasQtdEst2` moves only qtd_est_2 (no
    // log, no grid, no production).
    bool entrada = false;
    QString empresa;
    bool apenasQtdEst2 = false;
};
void MovimentaEstoqueItem(TfrmFuncoesAplicativo& funcoes, const MovimentoItem& m);

} // namespace vk::frente
