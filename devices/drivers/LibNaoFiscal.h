#pragma once
// The plain text receipt printer (models 2 and 6, and the card-linked receipts of the NFC-e
// receipt printers): a "Documento sem Valor Fiscal" receipt composed line by line and written
// to a port, a device or a print file by name. Each part of a receipt (header, each item,
// closing) is sent as it is written; on a print file the header starts the file and the later
// parts are appended, so the file holds the whole receipt. A port that does not open or a write
// that fails is told through the front end's warning and the operation answers failure.
#include "devices/frontend/Impressora.h"

#include <platform/report/TextOutput.h>

class TLibFiscal;

class TLibNaoFiscal : public vk::dispositivos::TLibImpressora {
public:
    explicit TLibNaoFiscal(TLibFiscal& front);

    int InitComm(const QString& porta, const QString& modo = QString()) override;
    void EndComm(const QString& modo = QString()) override;
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom& c) override;
    int SaleItem(const vk::dispositivos::ItemVenda& i) override;
    int CancelaItem(const QString& item, const QString& texto) override;
    int RelatorioECF(const QString& operador, const QString& tipo) override;
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override;
    void StatusECF(int tipo, QString& saida) override;
    int AvancaLinha(int linhas) override;
    int OpenCash() override;
    int OpenCash2() override;
    int CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto) override;

    // The output: started anew (header, a whole card-linked receipt) or continued.
    bool AbreTxt(bool novo = false);
    void FechaTxt();

    int NumeroCupom = 0;
    int NumeroItem = 0;
    bool OcultaCabecalho = false;
    bool DataHoraDigitada = false;
    bool ArquivoAberto = false;
    int LinhasEjecao = 0;       // blank lines before the cut (0 until the first InitComm)
    bool LayoutMP2500 = false;  // the narrow layout (42 columns)

private:
    void linha(const QString& texto);
    void escreve(const QByteArray& bytes);
    void gaveta();
    void reabre();
    void texto(const QString& t);
    int corta();
    int largura() const { return LayoutMP2500 ? 42 : 46; }
    int resultado() const { return m_falhou ? 1 : 0; }

    TLibFiscal& m_front;
    vk::report::PortOutput m_saida;
    bool m_falhou = false;
};
