#pragma once
// The sales counter "Frente de Caixa": the keyboard-driven window in which a cashier sells items
// one by one onto the workstation's receipt (fiscal printer, non-fiscal printer or NFC-e). The
// sale itself (items, totals, payment, customer credit, instalments) is its VendaModelo, which
// the panels show and edit; the window holds the keys (F2 to F10), the focus, the state between
// events, the look-up of items by barcode, scale label, reference or code, their pricing, the
// pre-sale packages and comandas, the scale poll and the temporary sale log. What it decides
// without widgets lives in RegrasFrente; F4 opens the payment panel (RegrasPagamento) and F9
// closes the sale.
#include "pos/counter/LogTemporario.h"
#include "pos/counter/rules/NfceVenda.h"
#include "pos/counter/RegrasFrente.h"
#include "pos/sale/RegrasPagamento.h"
#include "pos/sale/VendaModelo.h"
#include "pos/sale/ChequesDocumento.h"
#include "pos/counter/RodapeCupom.h"
#include "pos/counter/RegrasTef.h"

#include <data/Contexto.h>
#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class QLabel;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QMenuBar;
class QAction;
class QTimer;
class QCheckBox;
class QResizeEvent;
class QFrame;
class TLibTimerBal;
class TfrmReceberChequeDig_doCupom;
class TdtmReceber;
class TFrm_pdv_ler_dados_cartao;
class QMenu;
namespace vk::ui {
class DataGrid;
}
namespace vk::report {
class Document;
}

// ---- fechamento ----
#include "pos/sale/GravacaoVenda.h"
#include <data/Operacao.h>
// The last sale the close recorded in the temporary sale log, as the recovery reads it back.
struct RegistroVendaLog {
    QString id;            // the record's identity in the log
    QString json;          // the sale as it was to be stored (empty: its record was not found)
    bool fechado = false;  // the log says the printer closed the receipt
    QString numeroFechado; // the coupon number written with that line
    bool encerrado = false; // stored, dropped or not closed: nothing to recover
    bool desfeito = false;  // its card payment was undone once the receipt was closed
};

class TfrmFrenteBD : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFrenteBD(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmFrenteBD() override;

    // ---- services of other parts, set by the program's wiring ----
    // The NFC-e item check: the problems of an item's tax data (empty: it may be sold).
    // Arguments: cst_icms, cst_PC, cfop_vda, cod_ncm, uni_mer, e_servic, cod_cest, aliq_icms,
    // aliq_pis, aliq_cofins. Unset, every item passes.
    static std::function<QString(const QString&, int, const QString&, const QString&, const QString&, const QString&, int,
                                 double, double, double)>
        testarCampoDosItens;
    // The card transactions left pending ("TODOS"): true when one is still pending, so no
    // receipt may be opened. Unset, nothing is pending.
    static std::function<bool(const QString&)> verificaTransacaoPendente;
    // A command sent to the NFC-e receipt printer (make, command, port): the drawer "gav".
    static std::function<void(const QString&, const QString&, const QString&)> comandoNfce;

    // ---- the sale ----
    // The sale on the counter (items, totals, payment, customer, cards, instalments): the panels show
    // and edit it. The names below that stand for its parts (TotalVenda, tblItensPacote, ...)
    // are the counter routines' names for them.
    vk::frente::VendaModelo& venda() { return m_venda; }
    const vk::frente::VendaModelo& venda() const { return m_venda; }

private:
    vk::frente::VendaModelo m_venda;

public:
    // ---- session state ----
    bool PrimeiraAtivacao = true;
    bool ProntoParaComando = false;
    bool EnterAvanca = true;
    int UltimaTecla = 0;
    bool CupomAberto = false;
    bool ConsultaPrecos = false;
    int NroItem = 1;
    vk::Decimal& TotalVenda = m_venda.totais().total;
    vk::Decimal& QtdItens = m_venda.totais().itens;
    vk::Decimal& SomaQuantidades = m_venda.totais().quantidades;
    vk::Decimal& ImpostoFederal = m_venda.totais().tributoFederal;
    vk::Decimal& ImpostoEstadual = m_venda.totais().tributoEstadual;
    vk::Decimal& ImpostoTotal = m_venda.totais().tributoTotal;
    bool CupomNaoFiscal = false;
    QString TipoDocumento;
    QString PortaImpressora;
    bool SegundoCaixa = false;
    QString ModoAbertura;
    vk::Decimal ValorContas; // the receivables charge the counter was opened for
    int IntegradorVenda = 0;
    int NroComanda = 0;
    bool ImpressoraDireta = false;
    int CodigoProduto = 0;
    vk::Decimal PesoBalanca;
    // F8 found no weight from the scale: the next item waits for its quantity (a weight read or
    // a quantity typed before F8) instead of going as one unit.
    bool SemPesoBalanca = false;
    QString TabelaPreco = QStringLiteral("1");
    vk::Decimal PrecoTabela;
    int& CodClienteSugerido = m_venda.cliente().sugerido;
    int NumeroNfce = 0, SerieNfce = 0;
    bool PainelExclusao = false;
    int NroPacoteCarregado = 0;
    int VariosPacotes = 0;
    QString PacotesCarregados;
    bool CarregandoPacote = false;
    bool VendaDePacote = false;
    bool PermiteItensRepetidos = false;
    int NroItemPacote = 0;
    bool ProdutoAtoCooperativo = false;
    vk::Decimal& TotalFechamento = m_venda.pagamento().base;
    vk::Decimal& ValorAPagar = m_venda.pagamento().aPagar;
    vk::Decimal& Troco = m_venda.pagamento().troco;
    QString TipoVenda;
    QString ColunasProduto;

    // ---- datasets ----
    vk::db::MemTable& tblItensPacote = m_venda.itens();
    vk::db::MemTable& tblParcelaTMP = m_venda.tabelaParcelas();
    vk::db::MemTable cdsAgrupado;

    // ---- fechamento ----
    // The close of a sale (F9 of the payment panel, or "Fechamento Direto" from the keyboard).
    void btnConfirmarClick();
    void btnConfirmarEnter();
    void FechamentoDireto1Click();
    bool VerificaCupom();
    bool VerificaFechamentodaVenda();
    void Zera_Crt_band_autorizacao();
    bool ConfereSomaFechamento();
    // Stores the sale under the coupon number (which becomes the one stored) with its package
    // write-off, in one operation with the customer registered at the counter, and commits it.
    // False (told to the cashier, nothing kept in any database) when storing failed; with
    // `denovoComF9` the cashier is told to store it again with F9.
    bool ExecutaGravaVenda(QString& cupom, bool denovoComF9 = true);
    // Everything storing reads from the counter, as plain values.
    vk::frente::VendaFechada montaVendaFechada();
    // Stores the sale inside the open storing operation; false with nothing kept on failure.
    bool GravaVenda(const QString& cupom, QString& cupomGravado);
    // Commits the storing operation and makes the counter ready for the next sale.
    bool daCommit_Abre_Fecha_Arquivo();
    // The sale an interrupted close left in the temporary sale log (at the first activation).
    void RecuperaVendaInterrompida();
    RegistroVendaLog ultimaVendaDoLog() const;
    // The last sale of this workstation's temporary sale log, the file `atual` left out.
    static RegistroVendaLog ultimaVendaDoLog(const QString& atual);
    // The coupon (or NFC-e) number of the last sale this workstation stored, from its own
    // temporary sale log; 0 when none is found.
    static int ultimoCupomGravadoDoLog();
    // The answer to the pending card-payment check: is the sale of this document one an
    // interrupted close left and the counter has not stored or dropped yet?
    static bool vendaEmRecuperacao(const QString& documento);
    // The answer to the pending card-payment check: is the sale of this document stored?
    static bool vendaGravadaNoBanco(const Contexto& ctx, const QString& documento);
    QString TextoTrocoAmigo, TextoTributos;
    QString (&BandeirasCartao)[3] = m_venda.cartoes().bandeiras;
    QString (&CnpjCredenciadoras)[3] = m_venda.cartoes().cnpjs;
    QString (&AutorizacoesCartao)[3] = m_venda.cartoes().autorizacoes;
    bool ReceberPendente = false;
    bool ModoReimpressao = false;
    bool TitulosSemBaixa = false;
    // What storing left for the after-sale documents: coupon, desk, date, title and its customer.
    QString CupomGravado;
    int CaixaGravado = 0;
    QDate DataGravada;
    QString TituloGravado;
    int ClienteTitulo = 0;
    // A receipt closed whose storing failed: the next F9 stores it without closing it again.
    QString CupomFechadoPendente;

    // ---- tef: card payment at the close ----
    // A sale whose payment forms ask for TEF is paid through the workstation's TEF manager:
    // the request, the receipt closed (or the NFC-e emitted) and the sale stored before the
    // payment is confirmed; a close that fails undoes the payment and cancels the document.
    QString& TipoTef = m_venda.cartoes().tipoTef;          // "SITEF", "TEF_MP", "TEF_POS" or "TEF_PAYGO" (the dial TEF)
    QString& ModalidadeTef = m_venda.cartoes().modalidadeTef; // one modality per TEF form, each ending in ";": "CRT;", "CARTDIGI;", "CHQ;"
    QString& SubModalidadeTef = m_venda.cartoes().subModalidadeTef; // one card function per card form: "CRE;", "DEB;", "PIX;"
    QString& DocumentoTef = m_venda.cartoes().documentoTef; // the NFC-e number or the fiscal receipt's number
    QDateTime& DataHoraTef = m_venda.cartoes().dataHoraTef; // when the payment started
    // The TEF text panel over the counter (the operator's text while the receipts print).
    QFrame* pnlTef = nullptr;
    QPlainTextEdit* memoTef = nullptr;
    void AtivaMemoTef(bool mostra, const QString& texto = {});
    // The acquirer's CNPJ of a card: the TEF's, else the brand's register row, else brand 99's.
    QString BuscaBandeiraCartao(const QString& cnpjTef, const QString& bandeira) const;
    // The forms and amounts of the payment panel as the TEF rules take them.
    vk::frente::FormasTef formasTef() const;
    // The reversal of a stored sale (coupon, desk, date, document kind "MFD"/"MAT"/"NFC-E") after
    // its document was cancelled, set by the program's wiring: the error told, empty when
    // reversed. Unset, a stored sale cannot be reversed from the counter.
    static std::function<QString(const Contexto&, int, int, const QDate&, const QString&)> estornaVendaGravada;
    // At the first activation: the reversals of stored sales whose NFC-e the emitter cancelled
    // before the program stopped are finished (the cash desk's), answering what to tell.
    static std::function<QStringList(const Contexto&)> concluiEstornosPendentes;

    // ---- operations other counter routines call ----
    void FormActivate();
    void ZeraComponentes();
    void ZeraVendas();
    void insertLog_Tmp(const QString& mensagem);
    void AtivaSerial();
    const LogTemporario& logTemporario() const { return m_log; }

    // Item look-up, selling and cancelling.
    void ADDItem();
    void BuscaNomeBarras();
    void BuscaReferencia();
    void BuscaReduzido();
    bool MercadoriaBalanca(const QString& texto);
    void LoadDadosMercadoria();
    bool nao_entrou_nos_gets();
    QString TrocaAliq_Icms(const QString& codigo);
    bool ImprimeMercadoria();
    bool VendeItem();
    void EliminarItemCupom();
    void LoadMercadoria(int produto, int documento, bool soSegundoEstoque, const QString& grade, const QDate& data,
                        const vk::Decimal& quantidade, int idGrade);
    // Pricing.
    vk::Decimal PegaPreco(bool grade);
    void busca_promocao_quantidade(int codigo);
    vk::Decimal trata_desconto_pro_grupo_qtd_VKQ();
    bool testar_desconto_dos_itens();
    // True when the typed price stands (the item may go on).
    bool edtUnitarioExit();
    // Pre-sales and comandas.
    void btnBuscaPacoteClick();
    bool VendeItensDoPacote(const QString& modo, const QString& juntar, int pacote);
    void CarregaPacoteVenda(const QString& lista);
    void AtualizaTotaisPacote();
    void CarregaFormasPagamentoPacote(int pacote);
    bool Grava_o_pacote();
    QString BaixaPacote(int cupom, int pacote);
    void Inicializarcom0zeronmerodecomanda1Click();
    // Commands (menu items and buttons).
    void AberturadaGaveta1Click(); // F2
    void btnLockClick();           // F3
    void CancelaItem1Click();      // F5
    void AtivoF61Click();          // F6
    void Produtos1Click();         // F7
    void Quantidade1Click();       // F8
    void Sair1Click();             // F10
    void Verlogtemporario1Click();
    void escolheTabela(int tabela);
    void TimerBalancaTimer();
    // The lot choice of the item being typed (setting chkLoteCompra), on entering the serial field.
    void escolheLotes();

    // Texts of the status line and the counter's displays (tests and pictures read them).
    QString status() const;
    QLineEdit* edtMercadorias = nullptr;
    QLineEdit* edtReferencia = nullptr;
    QLineEdit* edtReduzido = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QLineEdit* edtUnitario = nullptr;
    QLineEdit* edtSubTotal = nullptr;
    QLineEdit* edtSerial = nullptr;
    QLineEdit* edtPlano = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtCod = nullptr;
    QLineEdit* edtCliente = nullptr;
    QLineEdit* edtCpf = nullptr;
    QLineEdit* edtend = nullptr;
    QLineEdit* edtEnd2 = nullptr;
    QComboBox* edtVendedor = nullptr;
    QComboBox* comboForma = nullptr; // edtForma: the payment forms of the sale
    QComboBox* comboForma2 = nullptr;
    QLabel* memoSub = nullptr;
    QLabel* MemoItens = nullptr;
    QLabel* memoQtd = nullptr;
    QLabel* lblpreco = nullptr;
    QLabel* lblF6 = nullptr;
    QLabel* lblDesconto = nullptr;
    QLabel* lblEstoque = nullptr;
    QLabel* LBLESTOQUE2 = nullptr;
    QLabel* txtMercadoria = nullptr;
    QLabel* txtPreco = nullptr;
    QLabel* fotoProduto = nullptr;
    QFrame* PainelPrecos = nullptr;
    QFrame* pnlDeleteItem = nullptr;
    vk::ui::DataGrid* Produtos = nullptr;
    vk::ui::DataGrid* gridDel = nullptr;
    QPlainTextEdit* memoTmp = nullptr;
    QTimer* TimerBalanca = nullptr;
    // The scale this counter polls (the program's, or one of its own).
    TLibTimerBal* balanca() const { return m_balanca; }

    // ---- nfce ----
    // The NFC-e of the sale: its number, the document record filled from the sale and emitted
    // through the fiscal console, the totals block of the printed receipt, what a refused NFC-e
    // leaves for the next attempt, and the promissory note of a stored credit sale.
    void coleta_nro_nota_NFCe();
    // True only when the emitter authorised the NFC-e.
    bool Processa_Nfc_e_Valida(const QString& obs, const QDate& emissao);
    // The payment list (label, amount) printed under the items of the NFC-e.
    QStringList Ajusta_print_Acres_desc_NFCE(const QString& forma1, const QString& forma2, const vk::Decimal& acrescimo,
                                             const vk::Decimal& desconto, const vk::Decimal& frete,
                                             const vk::Decimal& subtotal, const vk::Decimal& valor1,
                                             const vk::Decimal& valor2, const vk::Decimal& troco,
                                             const vk::Decimal& credito);
    // After an NFC-e that was not authorised: the emitter's result code; code 998 drops the
    // number and takes a new one at once.
    QString NfceNaoAutorizada();
    // The sale as the NFC-e needs it, read from the counter and the payment panel.
    vk::frente::VendaNfce montaVendaNfce(const QString& obs, const QDate& emissao);
    // The promissory note of a stored credit sale, in a preview; false when nothing was shown (a
    // sale without titles is told).
    bool ImprimeNotaPromissoria(const QString& cupom, int caixa, const QDate& data);
    // The bank slips of the stored credit sale's title, issued and printed at once.
    void ImprimeBoletoDaVenda(const QString& titulo, int cliente);
    // The booklet (carnê) of the sale's title in the configured model, its entry included.
    void PrintCarne(const QString& titulo, int cliente);
    // The trade duplicates of a stored sale's instalments, one page each, in a preview; false
    // (and told) when the sale has none.
    bool ImprimeDuplicataMercantil(const QString& cupom, int caixa, int cliente);
    const vk::report::Document* duplicatasMostradas() const { return m_duplicatas.get(); }
    // The promissory note last shown (pictures of the tests); null before the first.
    const vk::report::Document* notaPromissoriaMostrada() const { return m_notaPromissoria.get(); }

private:
    std::shared_ptr<vk::report::Document> m_notaPromissoria;
    std::shared_ptr<vk::report::Document> m_duplicatas;
    // The payment panel's amounts and the sale's subtotal the NFC-e carries.
    struct ValoresPainelNfce {
        vk::Decimal acrescimo, desconto, frete, subtotal, valor1, valor2;
    };
    ValoresPainelNfce valoresPainelNfce() const;
    // Card slot 0..2: acquirer CNPJ, brand code, authorisation.
    void cartaoNfce(int slot, QString& cnpj, QString& bandeira, QString& autorizacao) const;

public:
    // ---- pagamento: payment panel, instalments and the customer of the sale ----
    // The payment panel (F4) laid over the item area: totals, surcharge, discount, freight, one
    // or two payment forms, change, the customer, observations, typed sale number and date, the
    // cash-book account and the instalment sub-panel. Amounts live in the edits (one truth) and
    // are read and written exactly through valorDe/mostraValor in the user's separators.
    QFrame* PanelFec = nullptr;
    QLabel* lblTotal = nullptr;
    QLineEdit* edtAc = nullptr;     // surcharge percent
    QLineEdit* edtVlrAc = nullptr;  // surcharge value
    QLineEdit* edtDes = nullptr;    // discount percent
    QLineEdit* edtVlrDes = nullptr; // discount value
    QLabel* lblFrete = nullptr;
    QLineEdit* edtFrete = nullptr;
    QLabel* lblsub = nullptr;
    QLabel* lblVlrPago1 = nullptr; // "Valor Pago" / "Valor Pago 1"
    QLineEdit* edtVlrPago1 = nullptr;
    QLabel* lblForma2 = nullptr;
    QLabel* lblVlrPago2 = nullptr;
    QLineEdit* edtVlrPago2 = nullptr;
    QLabel* lblTroco = nullptr;
    QLineEdit* EDTIE = nullptr;
    QLabel* lblcartao = nullptr;
    QLineEdit* edtcartao = nullptr;
    QLineEdit* edtObs1 = nullptr;
    QLineEdit* edtObs2 = nullptr;
    QLabel* lblCupom = nullptr;
    QLineEdit* edtNCupom = nullptr;
    QLabel* lblData = nullptr;
    QLineEdit* edtDataDig = nullptr; // "dd/mm/yyyy", empty "  /  /    "
    QLineEdit* edtPlaca = nullptr;
    QFrame* pnlCaixaGeral = nullptr;
    QLineEdit* edtPlanoContas = nullptr;
    QLabel* lblPlano2 = nullptr;
    QComboBox* pc_Rec_Din = nullptr; // money account of cash receipts (name shown, code as data)
    QPushButton* SpeedButton3 = nullptr; // "Localizar plano de contas"
    QPushButton* btnLancaCheque = nullptr;
    QPushButton* btnPositivocliente = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnConfirmar = nullptr; // "F9 - Concluir venda"
    QPushButton* btnRet = nullptr;       // "Voltar"
    QComboBox* edtVend = nullptr;        // hidden copy of the salesperson
    QCheckBox* chkBaixarEstoque = nullptr;
    QCheckBox* chkPendenteEntrega = nullptr;
    // The instalment sub-panel, over the payment panel.
    QFrame* PanelCrediario = nullptr;
    QLineEdit* edtValorTit = nullptr; // read-only: the credit, with down payment and interest
    QLineEdit* edtEntrada = nullptr;
    QLabel* Parcelado = nullptr;      // financed amount, "0.00"
    QLineEdit* edtVezes = nullptr;
    QLineEdit* edtPeriodo = nullptr;
    QLineEdit* edtTaxaJD = nullptr;
    vk::ui::DataGrid* dbgParcelas = nullptr;
    QPushButton* btnGeraPar = nullptr;
    QPushButton* confPar = nullptr;
    QPushButton* btnRet2 = nullptr;

    // State of the panel.
    vk::Decimal& Subtotal = m_venda.pagamento().subtotal;
    int& CodCartaoForma = m_venda.pagamento().cartao.codigo;
    vk::Decimal& CreditoUsar = m_venda.cliente().creditoUsar;
    bool BloqueiaParcelaManual = true;
    vk::Decimal ValorTrocoAmigo;
    // Called with each progress mark of the close and of storing (crash tests stop there).
    static std::function<void(const QString&)> aoMarcarProgresso;

    // An amount of an edit or label, read exactly in the user's separators (empty: 0), and
    // written back with the decimals given.
    vk::Decimal valorDe(const QWidget* campo) const;
    void mostraValor(QWidget* campo, const vk::Decimal& valor, int casas = 2) const;
    QString textoMoeda(const vk::Decimal& valor) const; // "R$ 17,50"

    // The payment panel.
    void VistaPrazo1Click(); // F4
    void edtAcExit();
    void edtDesExit();
    void edtVlrDesExit();
    void edtVlrAcExit(); // also the exit of edtFrete
    void edtVlrPago1Enter();
    void edtVlrPago1Exit();
    void edtVlrPago2Exit();
    void edtFormaExit();
    void edtForma2Exit();
    void edtEnd2Exit(); // also the exit of EDTIE
    void edtVendExit();
    void edtDataDigExit();
    void edtObs2Exit();
    void PanelFecEnter();
    void btnRetClick();
    void executa_os_onExit();
    void ajusta_valor_pago_1_2_formas();
    bool VerificavlrAc();
    void sayStatus(const QString& texto);
    void sayStatus2(const QString& texto);
    void HabilitaCamposCli(bool ativar);
    void SpeedButton3Click();
    // The instalments.
    void GeraParcela();
    bool verificaSomaParcelas(bool mostra);
    void edtValorTitEnter();
    void edtEntradaExit();
    void edtTaxaJDExit();
    void btnGeraParClick();
    void confParClick();
    void dbgParcelasExit();
    void PanelCrediarioEnter();
    void btnRet2Click();
    void tblParcelaTMPAfterInsert();
    bool VerificaTermosParcelas();
    QString LinhasVerificacaoParcelas();
    // The customer.
    void LoadDadosCliente(bool comVerificacoes);
    void edtCodExit();
    void edtCpfExit();
    void edtcartaoExit();
    void btnClienteDesClick();
    void btnPositivoclienteClick();
    // A credit sale with a customer is tested against the customer's credit again at the close.
    bool TestaCreditoNoFechamento();

    // ---- cheques: the sale's cheques, the receipt footers and the receipt copy ----
    // The sale's cheque list (setting chkLancaChqPre): the counter's own window, created at the
    // first activation and emptied by every reset, so it never holds another document's cheques.
    TfrmReceberChequeDig_doCupom* frmReceberChequeDig_doCupom = nullptr; // a child of the counter
    void btnLancaChequeClick();
    vk::Decimal Soma_os_cheques() const;
    void GravaDataSet_no_BD(TdtmReceber& receber, int numero, const QString& tipo) const;
    QList<vk::frente::ChequeDigitado> chequesDaVenda() const;
    void zeraDataSet();
    // The receipt footers, rebuilt from the sale at each call (RodapeCupom).
    QString MensagemRodape, ResumoParcelas, ParcelasNFCe;
    QString LinhaParcelas12, LinhaParcelas34, LinhaParcelas56, ParcelasSeguintes, LinhaBairro;
    bool VendaAPrazo = false;
    void AjustaMensagens_do_Cupom();
    // One configured footer line ("S"/"N" summary flag, "V"/"P" sale kind) into saida.
    void AjustaMensaConfig(const QString& valor, const QString& resumo, const QString& tipoVenda, QString& saida);
    vk::frente::DadosRodape dadosRodape() const;
    // The receipt copy and the delivery receipt after the receipt closed.
    bool CupomAdcCopia = false; // chkCupomAdc for the copy; the NFC-e print switches it off
    bool CupomAdcNfce = false;  // chkCupomAdc for the NFC-e's second copy, as read
    QString TextoComprovanteEntrega();
    bool DecideCopia(bool cupomAdc, const QString& pergunta);
    void ImprimeCopiasDoCupom(const QString& nroCupom, const QString& textoEntrega, const QString& textoForma,
                              const QString& textoPago, const QString& textoDevido);
    // What did not print, as the cashier was told (tests read it).
    QStringList FalhasCopia;
private:
    void ativaCheques(); // first activation: the cheque window and the copy settings
    bool comprovanteEntregaAtivo() const;
public:

    // ---- cartao: card data typed by hand and the fiscal operations menu ----
    // The card-data prompt (setting chk_band_cartao_PDV on), made with the counter and freed
    // with it; null when the setting is off.
    TFrm_pdv_ler_dados_cartao* Frm_pdv_ler_dados_cartao = nullptr;
    // An NFC-e paid by card without TEF: the card slots emptied, then (with the prompt) each card
    // form with an amount asked for its data, which fill that form's slot.
    void LeDadosCartaoDigitado();
    // The cash desk's fiscal operations form, set by the program's wiring (the form comes after
    // the counter): "Relatórios " shows it modally, "Cancelamento de cupons de venda" runs its
    // cancellation. Unset, the two menu items are disabled.
    static std::function<void(const Contexto&, QWidget*)> relatoriosFiscais;
    static std::function<void(const Contexto&)> cancelamentoCupons;
    QAction* m_acaoRelatorios = nullptr;
    QAction* m_acaoCancelamentoCupons = nullptr;
private:
    void criaDadosCartao();
    void criaMenuOperacoesFiscais(QMenu* menu);
    bool formaComCartaoNfce(bool primeira) const;
    bool nfceComCartaoSemTef() const;
public:

    // ---- contas: receivables charged by card through the counter ----
    // A charge is the current sale: one item of the charge product (setting edtCodRefTefCR) at
    // the amount, paid as "Cartao Credito" through the ordinary close; storing moves no stock for
    // it. The receivables window opens the counter in the mode "DO_CONTAS" with ValorContas; the
    // close turns it into "OPERACAO_CONFIRMADA" once the sale is stored, and "Voltar" ends the
    // counter with Cancel.
    bool RecebimentoContasTef = false;
    QPushButton* btnRecebecontaTef = nullptr; // "Receber contas - TEF"
    QFrame* pnlTefContas = nullptr;           // the counter's own charge ("INTERNO")
    QLineEdit* edtvalorTEF = nullptr;
    QPushButton* btnOkTef = nullptr;
    QPushButton* btnCancelTef = nullptr;
    // Starts a charge of the amount in the mode given: the item sold and the payment panel open.
    void lanca_venda_recebe_TEF(const QString& modo, const vk::Decimal& valor);
    void btnRecebecontaTefClick();
    void btnOkTefClick();
    void btnCancelTefClick();
private:
    void criaCobrancaContas();
    // "Voltar" during a charge: the charge is dropped and the counter reset.
    void encerraCobrancaContas();
    // The NFC-e number taken for a sale that will not be emitted goes back to the series.
    void devolveNumeroNfce();
    // Every NFC-e number taken is in the sale log ("NFCE_TOMADO <series> <number>") until it is
    // given back ("NFCE_DEVOLVIDO"); at the opening, a number a stopped run took and neither used
    // (no stored sale, no document the emitter authorised, cancelled or voided) nor gave back is
    // given back, so the next sale takes it and no number is skipped.
    void registraNumeroNfce(const QString& evento, int serie, int numero);
    void devolveNumerosNfcePerdidos();
public:

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void criaPainelPagamento();
    void criaPainelCrediario();
    void posicionaPainelPagamento();
    bool formaPrazo() const; // the first form is "VENDA A PRAZO" (by text or item 5)
    QString configEstacaoPagamento(const QString& coluna) const;
    void ofereceCredito(int codigo);
    void ligaEventosPainel();
    QWidget* campoDoEvento(QObject* o) const;
    bool eventoDoPainel(QObject* o, QEvent* e);
    void saiDoCampo(QWidget* campo, int tecla);
    void focaProximo(QWidget* campo);
    void foca(QWidget* campo);
    void preparaPainel();
    void preencheCaixaGeral();
    void mostraPlanoContas(const QString& chave);
    void saiDaForma(QComboBox* box, bool primeira);
    bool formaReconhecida(const QString& texto, bool primeira) const;
    void abreCrediario();
    // A credit sale's instalments shown, generated on the desk's terms (by the cashier when they
    // are adjusted by hand, chkParcelas), ready to be closed or changed: for the credit sale
    // whose customer was accepted, or closed before they were shown.
    void mostraParcelas();
    bool carregaClienteDoPainel(int codigo, bool comVerificacoes);
    void zeraPainelPagamento();
    void atualizaSubtotal();
    QHash<QWidget*, void (TfrmFrenteBD::*)()> m_saidas;
    QList<QWidget*> m_ordemPainel, m_ordemCrediario;
    QWidget* m_conteudoPagamento = nullptr;
    bool m_painelPreparado = false;
    bool m_formaDigitada[2] = {false, false}; // typed, not chosen from the list
    bool m_jurosLidos = false;
    bool m_saidaPorTecla = false;
    bool m_focoDecidido = false;
    int m_linhasAoAbrir = 0;
    // The customer's and the forms' fields of the panel write into the sale as they change.
    void ligaPainelAVenda();

public:
    // ---- reimpressao: reprint of a stored sale ----
    // "Reimpressão de Cupons": the sales chosen in the coupon search printed again as the
    // workstation's printer allows: sold again on a receipt printer (stored again on a fiscal
    // one), their graphic coupons, the stored NFC-e printed again or a receipt sale emitted as a
    // new NFC-e, or several sales joined into one new sale closed at the counter. A reprint moves
    // no stock and makes no titles, desk or cash-book entries: the stored sales made them.
    struct ChaveCupom {
        int cupom = 0, caixa = 0;
        QDate data;
    };
    QPushButton* btnReimprimir = nullptr;
    // The coupon search ("cupom_fiscal_Multi"); unset, the program's search window.
    static std::function<QString()> buscaCupomReimpressao;
    void btnReimprimirClick();
    // The approximate-tax line of the footer, from ImpostoFederal and ImpostoEstadual.
    QString linhaTributos() const;
    bool CarregaItensCupomGravado(const ChaveCupom& chave);
    void CarregaCamposCupomGravado();
    // The loaded sale's items into cdsAgrupado (to print) and tblItensPacote (to store and, on
    // the NFC-e printer, with their NFC-e tax data), its amounts into the reprint's sums.
    // A joined sale numbers its items anew.
    void MontaNFCeDoCupomGravado(bool numeraItens = false);
    // Prints the items of cdsAgrupado on a new receipt. One sale: the stored number, date and
    // time, closed and (fiscal printer) stored again, then the counter is reset. A joined sale:
    // no number, and the receipt stays open for its close. False when the receipt failed.
    bool ReimprimeItensCupom(bool vendaJunta = false);
    bool GravaCupomReimpressao(const QString& tipo, int numero, int caixa, const QDate& data);
    // Graphic printers (21, 22): the graphic coupon of each chosen sale.
    void reimprimeGrafico(int modelo, const QStringList& chaves);
    // Several sales (not on the graphic printers) joined into one new sale, left on the counter
    // with its payment panel open.
    void reimprimeVendasJuntas(const QStringList& chaves);
    // One sale on the NFC-e printer: the stored NFC-e printed again (authorised first when it
    // was not), a receipt sale ("MAT") emitted and stored as a new NFC-e.
    void reimprimeNfce();
    // The reprint's sums over the loaded sales.
    vk::Decimal TotalProdutosReimpressao, SubtotalReimpressao, PagoReimpressao;
private:
    void criaAgrupado();
    void avisoNfceReimpressao(const QString& texto); // the wait window; empty puts it back
    QString operadorReimpressao() const;             // the stored sale's salesperson's name
    bool m_avisoNfceLargo = false;                   // the wait window is widened for the NFC-e
    QVariantMap m_cupomReimpresso;             // the loaded header row
    QList<QVariantMap> m_itensReimpressos;     // its items, in item order

public:

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void criaControles();
    void criaMenu();
    void FormClose();
    void leConfiguracoesCriacao();
    QString config(const QString& chave) const;
    bool marcado(const QString& chave) const;
    QString estacao(const QString& coluna) const;
    void mostraStatus(const QString& texto);
    void mostraLinha();
    void atualizaDisplays();
    void focaMercadorias();
    bool pesquisa(const QString& coluna, const QString& valor, bool grade);
    QVariant valorProduto(const QString& coluna) const;
    int buscaProdutos(const QStringList& argumentos);
    bool abreCupom();
    void somaItem();
    bool estoquePermite(const vk::Decimal& quantidade, bool avisaMinimo);
    bool dadosNfceDoItem();
    // The NFC-e tax data of the current item row, from the product last looked up; answers the
    // item check's problems (empty: the item may be sold).
    QString preencheNfceDoItem();
    int casasUnitario() const;
    bool senhaElimCupom(const QString& titulo, bool item);
    void leLinhaDasEdicoes();
    void carregaCliente(int codigo);
    QVariantMap cliente(int codigo) const;
    int modeloImpressora() const;
    void saiDoCampoDeBusca(QLineEdit* campo);
    void saiDoPainelItem(bool enter);

    Contexto m_ctx;
    LogTemporario m_log;
    std::unique_ptr<TLibTimerBal> m_balancaPropria;
    TLibTimerBal* m_balanca = nullptr;
    QLabel* m_status = nullptr;
    QMenuBar* m_menu = nullptr;
    QAction* m_acaoPagamento = nullptr;
    QAction* m_acaoDireto = nullptr;
public:
    QAction* m_acaoConfig2 = nullptr; // "Configurações do aplicativo" (" - frente 2" on the second desk)

private:
    QAction* m_tabelas[3] = {};
    QWidget* panTexto = nullptr;
    QLabel* lblSerial = nullptr;
    QLabel* lblplano = nullptr;
    QLabel* lblnumero = nullptr;
    bool m_balancaLigada = false;
    QElapsedTimer m_pesoLidoEm; // when the scale last gave a weight
    bool m_fechado = false;
    bool m_erroEtiqueta = false;
    int m_modeloEstacao = 0; // CONFIG.MOD_IMP_F of the workstation's row

    // ---- impressora e caixa (frmFrenteBD_estacao.cpp) ----
    // Opens the desk's printer as its row says now, keeping what the front end said of it in
    // `avisos` (told by the caller, once). True when it answers.
    bool abreImpressoraDaEstacao(QStringList& avisos);
    // The one message of a printer that cannot be used: which printer, why, where to change it.
    QString textoImpressoraInutil(const QStringList& avisos) const;
    // The document kind and the direct-port flag of the model in force.
    void aplicaModeloImpressora();
    // Before a receipt opens: the printer opened again when the settings changed it or it did not
    // answer before; false (told once) when it still cannot be used.
    bool impressoraParaCupom();
    // A sale is made only while a desk it posts to is open (the kind GravaHistorico_ posts to);
    // false, told, when none is.
    bool caixaParaVenda();
    // The desk's settings window; a model or port changed there is used from the next receipt on.
    void configuraEstacao();
    bool m_impressoraPronta = false; // the printer answered at its last opening
    bool m_reabreImpressora = false; // the settings changed while a receipt was open
    mutable QHash<QString, QString> m_configuracoes;
    QList<vk::frente::Lote> m_lotesLinha;
    QList<vk::db::MemTable::Bookmark> m_linhasDoPacote; // rows the packages brought, not printed yet

    // ---- fechamento ----
    QString textoCanonicoForma(const QComboBox* box, bool primeira) const;
    bool caminhoCartao() const;
    // What every close path prepares after the checks: the footer texts and the texts the
    // receipt is closed with. False when a check of the preparation stopped the close.
    struct TextosFechamento {
        QString pago, devido, forma, forma2, acrescimo, desconto;
        vk::Decimal pago1, pago2;
    };
    bool preparaFechamento(bool jaFechado, TextosFechamento& t);
    void fechaVendaCaminhoSimples();
    void fechaVendaCaminhoTef();
    // The payment undone after the close failed: the document cancelled (a closed one always,
    // an open one on the dial kind or when the cashier agrees), a stored sale reversed, the
    // counter reset. False when the cashier kept the receipt open.
    bool cancelaVendaTef(bool sitef, int modelo, bool documentoFechado, bool gravada);
    void imprimeNfce(const QString& texto, const QStringList& pagamentos, bool copia);
    bool emiteNfce(QString& cupom, const QString& textoEntrega);
    bool imprimeNfceAutorizada(QString& cupom);
    void AvisoAberturaTexto(const QString& texto);
    void imprimeDocumentosPosVenda();
    QList<int> pacotesDaVenda() const;
    bool gravaVendaFechada(vk::frente::VendaFechada& venda, QString& cupomGravado);
    // Runs `grava` (which writes the packages off with the sale) and the customer registered at
    // the counter in one operation, ended by `confirma` (the commit); the error told when nothing
    // was kept.
    QString armazenaVenda(const std::function<bool(QString&)>& grava, QString& cupom,
                          const std::function<bool()>& confirma);
    bool cupomJaGravado(const vk::frente::VendaFechada& venda, const QString& numero, const QString& idRegistro) const;
    int estadoNfceInterrompida(const QString& cnpj, int numero, int serie);
    void registraVendaNoLog(const QString& numero);
    void registraNoLog(const QString& evento, const QString& valor);
    QString tituloTrocoAmigo() const;
    int codigoVendedorFechamento() const;
    std::unique_ptr<Operacao> m_operacaoVenda;
    QString m_erroGravacao, m_mensagemCredito, m_idVendaLog;
    vk::frente::VendaFechada m_vendaGravada; // the sale storing took last (its customer for the registration)
};

// The counter's scale form, created once by the program and kept for the run.
extern TLibTimerBal* LibTimerBal;
