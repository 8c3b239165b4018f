#pragma once
// The Bematech fiscal printer driver (model 1) over BEMAFI32, which in mode "NFCE" also drives
// the Bematech non-fiscal receipt printer of the NFC-e receipts (model 232) over MP2032.
//
// Every analysed library call keeps its code in iRetorno and goes through Analisa_iRetorno: the
// library's own codes and then the printer's status bytes (ACK, ST1, ST2) are told through the
// front end's warning, and the printing operations answer 0 = success, 1 = failure. The return
// code and status bytes belong to the printer, not to one form: they are shared by every instance.
// Questions to the operator (the card-payment close's retries) go through the modal door.
#include "devices/frontend/Impressora.h"

class TLibFiscal;

namespace vk::dispositivos {
struct BemaFI32;
struct MP2032;
}

class TLibmp40fi300 : public vk::dispositivos::TLibImpressora {
public:
    explicit TLibmp40fi300(TLibFiscal& front);

    int InitComm(const QString& porta, const QString& modo = QString()) override;
    void EndComm(const QString& modo = QString()) override;
    int AvancaLinha(int linhas) override;
    int CancelaItem(const QString& item, const QString& texto) override;
    int RelatorioECF(const QString& operador, const QString& tipo) override;
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom& c) override;
    int SaleItem(const vk::dispositivos::ItemVenda& i) override;
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override;
    int CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto) override;
    int AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero) override;
    int UsaCupomVinculado(const QString& texto) override;
    int FechaCupomVinculado() override;
    int PagaParcial(const QString& valor, const QString& forma, bool iniciaFechamento);
    void StatusECF(int tipo, QString& saida) override;
    void StatusImpressora(QString& saida) override;
    void PrintCheque(const QString& banco, const QString& valor, const QString& favorecido, const QString& cidade,
                     const QString& data);
    int HorarioVerao(bool liga) override;
    int OpenCash() override;
    int SuprimentoCaixa(const QString& valor, const QString& tipo) override;
    int ImpressoraEstaAtiva_TEF() override;
    int Fim_de_Papel_TEF() override;
    int Testa_Fim_De_Papel_E_Ativa_Bematech();
    void Travar_Teclado_TEF(bool trava) override;
    int FechaDireto_TEF(const vk::dispositivos::FechamentoCupom& f) override;
    int AbreRelatorioGerencial() override;
    int RelatorioGerencial(const QString& texto) override;
    int FechaRelatorioGerencial() override;
    int RecebimentoNF_TEF(const QString& valor, const QString& forma);
    void ADDTotalizadorNF_TEF();
    static QString NomedoErro(int erro);
    // The closing message with its "CNPJ/CPF:" line rebuilt and moved first.
    static QString trocaLinhaCpf(const QString& mensagem);
    int ComandoTX(const QString& tipo, const QString& texto, const QString& alinhamento) override;
    int ComandoTX_bema(const QString& tipo, const QString& texto, const QString& alinhamento)
    { return ComandoTX(tipo, texto, alinhamento); }
    int AbreRelatorioGerencial_NFC_e(const QString& porta) override;
    int RelatorioGerencial_NFC_e(const QString& texto) override;
    int FechaRelatorioGerencial_NFC_e() override;
    int Reset2500();
    void brnRestClick();

    // 0 = no error; 1 = the code or the status bytes told an error (and it was shown).
    int Analisa_iRetorno();

    QString PortaNFCe;
    bool PortaAberta = false;
    bool RelatorioAberto = false;
    QString edtporta = QStringLiteral("com1"); // the port of the reset

    // The printer's state, shared by every instance of this driver.
    struct Estado {
        int iRetorno = 0;
        int ACK = 0, ST1 = 0, ST2 = 0;
        bool ModeloMFD = false;
        bool ModeloMP4000 = false;
    };
    static Estado& estado();

protected:
    TLibmp40fi300(TLibFiscal& front, Estado& estado);
    // Stores the code of an analysed call.
    int guarda(int codigo) { m_st.iRetorno = codigo; return codigo; }
    // The library when it loaded; otherwise the reason is told once and nullptr answered.
    vk::dispositivos::BemaFI32* bema();
    vk::dispositivos::MP2032* mp();
    int Retorno_Impressora(); // decodes the status bytes; 1 when they tell an error
    // Adjustment type ("A"/"D") and value of a closing.
    static void ajusteDoFechamento(const vk::dispositivos::FechamentoCupom& f, QString& tipo, QString& valor);
    static QString mensagemComForma(const QString& forma, const QString& mensagem);
    // "DINHEIRO" in any case is the printer's "Dinheiro".
    static QString formaDinheiro(const QString& forma);
    // The payment form the closing records: also "Venda a Prazo" when the flag says so.
    static QString formaDoFechamento(const vk::dispositivos::FechamentoCupom& f);
    bool perguntaRepetir(const QString& pergunta);

    TLibFiscal& m_front;
    Estado& m_st;
};
