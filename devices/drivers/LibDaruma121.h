#pragma once
// The Daruma printer driver over DarumaFramework: the fiscal printer (library product "ECF",
// model 4) and the non-fiscal DUAL printer of the NFC-e receipts (model 231). The library keeps
// its settings under keys the driver writes; at the end of every use its start product goes back
// to "FS345". Fiscal operations lock the printer's keyboard; every analysis unlocks it and, on a
// failure, tells the library's own explanation with its error and warning numbers.
#include "devices/frontend/Impressora.h"

#include <functional>

class TLibFiscal;

namespace vk::dispositivos {
struct DarumaFramework;
}

class TLibDaruma121 : public vk::dispositivos::TLibImpressora {
public:
    explicit TLibDaruma121(TLibFiscal& front);

    // Mode "NFCE" prepares and looks for the DUAL printer; any other mode opens the fiscal printer.
    int InitComm(const QString& porta, const QString& modo = QString()) override;
    // "NFCE" closes the library's port; "START" gives the library back to the fiscal printer;
    // no mode does both.
    void EndComm(const QString& modo = QString()) override;
    void DesativaConfiguracao();
    int CancelaItem(const QString& item, const QString& texto) override;
    int RelatorioECF(const QString& operador, const QString& tipo) override;
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom& c) override;
    int SaleItem(const vk::dispositivos::ItemVenda& i) override;
    int ret_decimal_unitario();
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override;
    int FechaDireto_TEF(const vk::dispositivos::FechamentoCupom& f) override;
    int CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto) override;
    int AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero) override;
    int UsaCupomVinculado(const QString& texto) override;
    int FechaCupomVinculado() override;
    void StatusECF(int tipo, QString& saida) override;
    int HorarioVerao(bool liga) override;
    int OpenCash() override;
    int OpenCashNFCe() override;
    int SuprimentoCaixa(const QString& valor, const QString& tipo) override;
    int AbreRelatorioGerencial() override;
    int RelatorioGerencial(const QString& texto) override;
    int FechaRelatorioGerencial() override;
    int AbreRelatorioGerencial_NFC_e(const QString& porta) override;
    int RelatorioGerencial_NFC_e(const QString& texto) override;
    int FechaRelatorioGerencial_NFC_e() override;
    // "txt" plain text, "bar" a Code 39 barcode, "gui" the cut; the library's result.
    int iImprimirTexto_DUAL(const QString& texto, const QString& tipo);
    // The renderers' raw printing: "n"/"N" text, "bar", "gui", "gav".
    int ComandoTX(const QString& tipo, const QString& texto, const QString& alinhamento) override;
    int ImpressoraEstaAtiva_TEF() override;
    int Fim_de_Papel_TEF() override;
    int Testa_Fim_De_Papel_E_Ativa_Daruma121();
    void Travar_Teclado_TEF(bool trava) override;
    void Set_Focus_TEF(const QString& titulo);
    void Daruma_Analisa_Retorno(int codigo);

    int DecimaisUnitario = 3;
    bool RelatorioAberto = false;
    QString NumeroErro, NumeroAviso, Interpretacao; // of the last analysis
    int iRetorno = 0;   // the last fiscal call (1 = success)
    int iRetornoNF = 0; // the last call of a non-fiscal document

private:
    vk::dispositivos::DarumaFramework* lib();
    int analisado(int codigo);
    bool perguntaRepetir();
    // Repeats a call until the library answers 1, asking the operator after each refusal.
    bool repete(const std::function<int()>& chamada, int esperaMs);

    TLibFiscal& m_front;
};
