#pragma once
// The printer front end: the one set of receipt-printer operations (Fiscal_*) that the counter,
// the cash desk, TEF and every receipt of the system call. Each operation looks at the printer
// model in force and forwards to the driver of that printer (TLibImpressora), shaping the
// arguments as that driver expects; models without a device answer a fixed value.
//
// Model codes (CONFIG.MOD_IMP_F, or the code given to Fiscal_InitComm): 1 Bematech fiscal,
// 2 and 6 plain text printer, 3 MP-20 FI II, 4 Daruma fiscal, 12 dot-matrix (13: the same with
// two copies, routed as 12), 15 MP-2100, 16/21/22 dot-matrix second layout (21 and 22 print the
// graphic coupon after the sale), 19 non-fiscal receipt printer, 231..235 NFC-e receipt printer
// of make DARUMA, BEMATECH, EPSON, A4, SPOOLER (held as 23); any other code has no printer.
//
// Drivers are made by factories the drivers' folder installs (instalaDrivers), once per driver
// form on the first selection that needs it. A model whose driver is not installed opens
// nothing (Fiscal_InitComm answers 0) and its printing operations answer failure, so a print
// that did not happen is never reported as done.
//
// "Windows printers" are the system's print queues (CBImpressoras, read once at creation); a
// page printed on one is drawn on FolhaSpooler and sent to the current queue, or to the PDF
// file `arquivoImpressao` when it is set.
#include "devices/frontend/Impressora.h"
#include "devices/frontend/Marcacao.h"

#include <data/Contexto.h>
#include <base/ModelosImpressora.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class TLibFiscal {
public:
    using FabricaDriver = std::function<std::unique_ptr<vk::dispositivos::TLibImpressora>(TLibFiscal&)>;

    // The printer list is the system's queues unless one is given (tests).
    explicit TLibFiscal(const Contexto& contexto);
    TLibFiscal(const Contexto& contexto, const QStringList& impressoras);
    ~TLibFiscal();

    const Contexto& contexto() const { return m_ctx; }

    // Driver factories (devices/drivers installs the real ones; tests may install their own).
    void registraDriver(vk::dispositivos::FormaDriver forma, FabricaDriver fabrica);
    // The driver form, when created; nullptr before its first selection.
    vk::dispositivos::TLibImpressora* driver(vk::dispositivos::FormaDriver forma) const;
    bool criado(vk::dispositivos::FormaDriver forma) const { return driver(forma) != nullptr; }
    // The driver form, created now when it is installed and not yet made (the NFC-e receipt
    // talks to its make's driver directly); nullptr when the driver is not installed.
    vk::dispositivos::TLibImpressora* driverCriado(vk::dispositivos::FormaDriver forma) { return cria(forma); }

    // ---- selection and closing ----
    int Fiscal_InitComm(const QString& porta, int modelo);
    void Fiscal_EndComm();
    int Fiscal_SelecionaImpressora(const QString& nome);

    // ---- the receipt ----
    int Fiscal_SayCabecalho(int numero, int comanda, const QString& data, const QString& hora);
    int Fiscal_SaleItem(const QString& codigo, const QString& descricao, const QString& complemento,
                        const QString& inteiro, const QString& decimais, const QString& preco,
                        const QString& aliquota, const QString& unidade, int tresDecimais, int numeroItem);
    int Fiscal_CancelaItem(const QString& item, const QString& descricao);
    void Fiscal_CancelaCupom(const QString& operador, const QString& estado);
    int Fiscal_RelatorioECF(const QString& operador, const QString& tipo);
    int Fiscal_FechaDireto(const QString& pago, const QString& total, const QString& mensagem,
                           const QString& operador, const QString& forma, const QString& acrescimo,
                           const QString& desconto, const QString& livre1 = {}, const QString& livre2 = {},
                           bool indicador = false, const QString& segundaForma = {}, double segundoValor = 0,
                           double credito = 0);
    int Fiscal_FechaDireto_TEF(const QString& pago, const QString& total, const QString& mensagem,
                               const QString& operador, const QString& forma, const QString& acrescimo,
                               const QString& desconto);
    void Fiscal_AvancaLinha(int linhas);
    void Fiscal_GavetaGuilhotina();
    void Fiscal_OpenCash();
    void Fiscal_OpenCash2();
    void Fiscal_StatusECF(int tipo, QString& saida);
    void Fiscal_StatusImpressora(QString& saida);
    int Fiscal_HorarioVerao(bool liga);
    int Fiscal_SuprimentoCaixa(const QString& valor, const QString& tipo);
    int Fiscal_CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto);
    int Fiscal_AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero);
    int Fiscal_UsaCupomVinculado(const QString& texto);
    int Fiscal_FechaCupomVinculado();
    int Fiscal_AbreRelatorioGerencial();
    int Fiscal_RelatorioGerencial(const QString& texto, int tamanhoFonte = 0);
    int Fiscal_FechaRelatorioGerencial();
    int Fiscal_ImpressoraEstaAtiva_TEF();
    int Fiscal_Fim_de_Papel_TEF();
    void Fiscal_Travar_Teclado_TEF(bool trava);
    int Fiscal_RelatorioECF_TEF(const QString& operador, const QString& tipo);

    // ---- helpers ----
    void Fiscal_DadosCliente(const QString& texto);
    void Fiscal_AjustaNumeroCupom(const QString& numero, QString& saida) const;
    void Fiscal_AbreGavetaNFCe();

    // ---- the receipt markup's renderers ----
    // kind 1: text printer on a port; 10: page printer; 11, 12, 13: NFC-e library of make
    // DARUMA, BEMATECH, EPSON.
    void PrintMemo_em_Spooler_Serial(const QString& marcacao, const QString& impressora, int tipo);
    void PrintMemo_em_Spooler(const QString& marcacao);
    void PrintMemo_em_Serial(const QString& marcacao);
    void PrintMemo_em_Serial_dll_nfce(const QString& marcacao, const QString& tipo);
    // Keeps memoSpooler as the month's copy "memoSpooler.txt" under C:\DriveVKQ\TMP\AnoYYYY\MesM\.
    bool SavememoSpooler();

    // ---- state other parts read ----
    int Modelo = 0;             // the model selected last (231..235 as 23, 13 as 13)
    bool EmiteFiscal = true;    // the model emits a fiscal document (fiscal printer or NFC-e)
    QString MarcaNFCe;          // "DARUMA", "BEMATECH", "EPSON", "A4" or "SPOOLER"
    QString PortaNFCe;
    bool ImprimeComanda = false;
    QStringList CBImpressoras;  // the system's print queues
    int impressoraAtual = -1;   // index in CBImpressoras of the current page printer
    QString memoSpooler;        // the markup being printed on a page printer
    QString arquivoImpressao;   // when set, pages go to this PDF file instead of the queue

    int ModeloCorrente = 0;     // the code every operation dispatches on
    bool Variante13 = false;
    // The codes above and the make by their names (ModelosImpressora.h).
    ModeloImpressora modelo() const { return modeloDoCodigo(Modelo); }
    ModeloImpressora modeloCorrente() const { return modeloDoCodigo(ModeloCorrente); }
    MarcaNfce marcaNfce() const { return marcaDoTexto(MarcaNFCe); }
    QString GavetaImpNF;
    QString ClienteNome, ClienteDocumento, ClienteEndereco;

    bool PaginaAberta() const { return m_folha.aberta(); }
    vk::dispositivos::FolhaSpooler& folha() { return m_folha; }
    // The last document sent to a page printer (tests, previews).
    const vk::report::Document& ultimoDocumento() const { return m_ultimo; }
    // Why the last page could not be printed (empty after a good print).
    const QString& erroImpressao() const { return m_erroImpressao; }

    // Warnings of the front end and its drivers, set by its creator (the shell's
    // MensagemAtencao; tests record). Unset, a warning is not shown.
    std::function<void(const QString&)> mensagem;
    void avisa(const QString& texto) const;

    // Begins and ends a page document on the current page printer (drivers and renderers).
    void comecaPagina();
    void terminaPagina();

private:
    vk::dispositivos::TLibImpressora* cria(vk::dispositivos::FormaDriver forma);
    vk::dispositivos::TLibImpressora* driverDoModelo() const;
    vk::dispositivos::TLibImpressora* naoFiscal() const;
    int semDriver() const;
    bool fiscalComVinculado() const;
    vk::dispositivos::FormaDriver formaNfce() const;
    int verificaTef(bool papel);
    QString configuracao(const QString& chave) const;
    bool marcado(const QString& chave) const;
    int abreNfce(const QString& porta);

    Contexto m_ctx;
    std::map<vk::dispositivos::FormaDriver, FabricaDriver> m_fabricas;
    std::map<vk::dispositivos::FormaDriver, std::unique_ptr<vk::dispositivos::TLibImpressora>> m_drivers;
    vk::dispositivos::FolhaSpooler m_folha;
    vk::report::Document m_ultimo;
    QString m_erroImpressao;
};

namespace vk::dispositivos {
// A column of this workstation's CONFIG row (keyed by the volume serial of drive C:), or of the
// default row (eight blanks) when the workstation has none; `coluna` is the program's own name.
QString colunaDaEstacao(const Contexto& ctx, const QString& coluna);
} // namespace vk::dispositivos

// The program's front end, created by the shell at its first activation (and by tests).
extern TLibFiscal* LibFiscal;
