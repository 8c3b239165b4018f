#pragma once
// The contract every receipt-printer driver keeps (TLibImpressora): one C++ interface that the
// printer front end (TLibFiscal) calls after shaping the arguments for the model in force. A
// driver overrides what its printer offers; everything else answers "not offered" as the front
// end expects (0 for the printing operations, nothing for the others), and the front end never
// forwards an operation that a model does not have.
//
// Results follow the drivers' convention: InitComm 1 = open, 0 = failure; SayCabecalho non-zero
// = receipt open; the printing operations 0 = success, any other value a failure.
//
// A driver never shows a window of its own while it works: it reports a failure through
// `mensagem` (the front end's warning hook) and its answer.
#include <base/ModelosImpressora.h>

#include <QString>
#include <QStringList>

namespace vk::dispositivos {

// The driver forms, one per printer make; the front end creates each once, on first use.
enum class FormaDriver {
    Mp40fi300,        // Bematech fiscal printer; Bematech NFC-e receipt printer (models 1, 2 with COM, 232)
    Mp20Fi212,        // Bematech MP-20 FI II (3)
    Mp2100,           // Bematech MP-2100 (15)
    Daruma121,        // Daruma fiscal and DUAL printers (4, 231)
    Daruma100,        // Epson printers (233)
    NaoFiscal,        // plain text printer on a port or file (2, 6, and the NFC-e codes)
    Matricial,        // dot-matrix printer (12, 13)
    MatricialEscala,  // dot-matrix printer, second layout (16, 21, 22)
    NaoFiscalDR700,   // non-fiscal receipt printer, port or page printer (19, and the NFC-e codes)
};
QString nomeDaForma(FormaDriver forma); // "TLibNaoFiscalDR700"...

// A receipt header: the fiscal printers take nothing, the text printers the receipt number
// (0 = the driver takes the next one), the non-fiscal receipt printer all of it.
struct CabecalhoCupom {
    int numero = 0;
    QString logo;           // main logo picture file (page printer only)
    QString logoAdicional;  // additional logo picture file
    QString comanda;        // "Comanda: 12" or empty
    QString data;           // empty: today
    QString hora;           // empty: now
};

// One sold item as the front end shaped it for the model (field widths and forms per model).
struct ItemVenda {
    QString codigo;
    QString descricao;
    QString complemento;
    QString quantidade;
    QString preco;          // thousandths (or hundredths without the flag) as an integer text
    QString aliquota;       // rate code, mapped ("FF", "II", "NN") for the fiscal printers
    QString unidade;
    bool tresDecimais = true;
    int numeroItem = 0;     // dot-matrix printer
    QString desconto;       // Bematech fiscal printer ("0")
};

// The closing of a receipt. Amounts travel as texts with "." (as the counter formats them);
// each driver reads the fields its printer takes.
struct FechamentoCupom {
    QString pago;
    QString total;
    QString mensagem;       // closing lines joined by CR LF
    QString operador;       // at most 8 characters
    QString forma;          // payment form name
    QString acrescimo;
    QString desconto;
    QString clienteNome, clienteDocumento, clienteEndereco; // fiscal printers of models 1 and 4
    bool indicador = false; // last argument of the fiscal printers
    QString segundaForma;
    double segundoValor = 0;
    double credito = 0;     // credit used
};

class TLibImpressora {
public:
    virtual ~TLibImpressora() = default;

    // Opening and closing; `modo` is "ECF" or "NFCE" for the drivers that serve both.
    virtual int InitComm(const QString& porta, const QString& modo = QString()) = 0;
    virtual void EndComm(const QString& modo = QString()) { (void)modo; }

    // The receipt.
    virtual int SayCabecalho(const CabecalhoCupom& cabecalho) = 0;
    virtual int SaleItem(const ItemVenda& item) = 0;
    virtual int CancelaItem(const QString& item, const QString& texto) = 0;
    virtual int RelatorioECF(const QString& operador, const QString& tipo) = 0;
    // Cancels through RelatorioECF: "4" for an open receipt, "3" for the last closed one.
    virtual void CancelaCupom(const QString& operador, const QString& estado)
    {
        RelatorioECF(operador, estado == QLatin1String("ABERTO") ? QStringLiteral("4") : QStringLiteral("3"));
    }
    virtual int FechaDireto(const FechamentoCupom& f) = 0;
    virtual int FechaDireto_TEF(const FechamentoCupom& f) { (void)f; return 0; }
    // A partial payment kept for the closing ("DINHEIRO" kept as "Dinheiro"); prints nothing.
    virtual int PagaParcial(const QString& valor, const QString& forma)
    {
        ValorParcial = valor;
        FormaParcial = forma == QLatin1String("DINHEIRO") ? QStringLiteral("Dinheiro") : forma;
        return 0;
    }

    // Status: kind 1 receipt number, 2 subtotal, 3 printer date, 4 printer time,
    // 5 cash-register number, 6 receipt state "ABERTO" or "FECHADO".
    virtual void StatusECF(int tipo, QString& saida) { (void)tipo; (void)saida; }
    virtual void StatusImpressora(QString& saida) { (void)saida; }

    // Paper, drawer and cut.
    virtual int AvancaLinha(int linhas) { (void)linhas; return 0; }
    virtual int OpenCash() { return 0; }
    virtual int OpenCash2() { return 0; }
    virtual void Gav_Guilhotina() {}
    virtual int OpenCashNFCe() { return 0; }

    // Fiscal printer operations.
    virtual int HorarioVerao(bool liga) { (void)liga; return 0; }
    virtual int SuprimentoCaixa(const QString& valor, const QString& tipo) { (void)valor; (void)tipo; return 0; }

    // Card-linked receipts, whole or in three steps.
    virtual int CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto)
    { (void)forma; (void)valor; (void)numero; (void)texto; return 0; }
    virtual int AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero)
    { (void)forma; (void)valor; (void)numero; return 0; }
    virtual int UsaCupomVinculado(const QString& texto) { (void)texto; return 0; }
    virtual int FechaCupomVinculado() { return 0; }

    // Management (non-fiscal) reports, on the fiscal printer and on the NFC-e receipt printer.
    virtual int AbreRelatorioGerencial() { return 0; }
    virtual int RelatorioGerencial(const QString& texto) { (void)texto; return 0; }
    virtual int FechaRelatorioGerencial() { return 0; }
    virtual int AbreRelatorioGerencial_NFC_e(const QString& porta) { (void)porta; return 0; }
    virtual int RelatorioGerencial_NFC_e(const QString& texto) { (void)texto; return 0; }
    virtual int FechaRelatorioGerencial_NFC_e() { return 0; }

    // Card payment (TEF) checks: 1 = the printer answers; 1 = out of paper.
    virtual int ImpressoraEstaAtiva_TEF() { return 1; }
    virtual int Fim_de_Papel_TEF() { return 0; }
    virtual void Travar_Teclado_TEF(bool trava) { (void)trava; }

    // Raw printing on an NFC-e receipt printer (ComandoTX_bema, ComandoTX_Epson,
    // iImprimirTexto_DUAL): a command kind ("n" text, "bar", "gui", "gav"), a text, an alignment.
    virtual int ComandoTX(const QString& tipo, const QString& texto, const QString& alinhamento)
    { (void)tipo; (void)texto; (void)alinhamento; return 0; }

    // Plain text to the port (the non-fiscal receipt printer's text renderer).
    virtual void PrintTxt(const QString& texto) { (void)texto; }

    // What the front end hands over at each selection.
    QString Produto;            // "DUAL" when the form serves an NFC-e receipt printer, "ECF" otherwise
    QString Gaveta;             // the drawer kind of the workstation (setting edtGaveta_ImpNF)
    int Modelo = 0;             // the model in force (plain text printer)
    bool Variante13 = false;    // dot-matrix printer: the selection was code 13 (two copies)
    QString Porta;              // the port or printer name the driver writes to
    QString MensagemCupom1, MensagemCupom2; // Daruma: the workstation's receipt messages
    QString ValorParcial, FormaParcial;     // the partial payment kept by PagaParcial
};

} // namespace vk::dispositivos
