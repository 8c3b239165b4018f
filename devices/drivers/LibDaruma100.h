#pragma once
// The Epson driver (named so by the system, despite the make): the Epson non-fiscal receipt
// printer of the NFC-e receipts (model 233) over InterfaceEpsonNF, whose text interface takes a
// tag markup. Its NFC-e port is opened per operation, or kept open from a management report's
// opening (or a paper test) to its closing. It shows no messages: failures come back as results.
// The Epson fiscal printer side (InterfaceEpson) is not built: no model selects it.
#include "devices/frontend/Impressora.h"

class TLibFiscal;

class TLibDaruma100 : public vk::dispositivos::TLibImpressora {
public:
    explicit TLibDaruma100(TLibFiscal& front);

    // Mode "NFCE" opens the NFC-e printer's port; the fiscal printer is not offered (0).
    int InitComm(const QString& porta, const QString& modo = QString()) override;
    void EndComm(const QString& modo = QString()) override;
    int ImpressoraEstaAtiva_TEF() override;
    int Fim_de_Papel_TEF() override;
    // "N" bold line, "n" normal line (alignment "C" centres), "qrc" QR code, "bar" Code 128,
    // "gui" cut, "gav" drawer; the library's result (non-zero = printed).
    int ComandoTX(const QString& tipo, const QString& texto, const QString& alinhamento) override;
    int ComandoTX_Epson(const QString& tipo, const QString& texto, const QString& alinhamento)
    { return ComandoTX(tipo, texto, alinhamento); }
    // The fiscal coupon is not offered on this printer: nothing is printed and failure answered.
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom&) override { return 0; }
    int SaleItem(const vk::dispositivos::ItemVenda&) override { return 1; }
    int CancelaItem(const QString&, const QString&) override { return 1; }
    int RelatorioECF(const QString&, const QString&) override { return 1; }
    int FechaDireto(const vk::dispositivos::FechamentoCupom&) override { return 1; }
    int AbreRelatorioGerencial_NFC_e(const QString& porta) override;
    int RelatorioGerencial_NFC_e(const QString& texto) override;
    int FechaRelatorioGerencial_NFC_e() override;

    QString PortaNFCe;
    bool PortaAberta = false;
    QString TextoTag;
    bool TemTexto = false;

private:
    TLibFiscal& m_front;
};
