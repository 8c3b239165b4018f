#pragma once
// Two more Bematech drivers. TLibMp20Fi212 drives the MP-20 FI II (model 3) by sending the
// printer's own commands, framed ESC "|" command "|" ESC, through MP20FI32; a refused command is
// explained from the status bytes, one warning per set bit. TLibMp2100 drives the MP-2100
// (model 15) through BEMAFI32 as the MP-40 FI driver does, reduced: no complement, unit or item
// discount, no customer line, every receipt text in one call; its status bytes are its own.
#include "devices/drivers/Libmp40fi300.h"

class TLibMp20Fi212 : public vk::dispositivos::TLibImpressora {
public:
    explicit TLibMp20Fi212(TLibFiscal& front);

    int InitComm(const QString& porta, const QString& modo = QString()) override;
    void EndComm(const QString& modo = QString()) override;
    int CancelaItem(const QString& item, const QString& texto) override;
    int HorarioVerao(bool liga) override;
    int RelatorioECF(const QString& operador, const QString& tipo) override;
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom& c) override;
    int SaleItem(const vk::dispositivos::ItemVenda& i) override;
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override;
    void StatusECF(int tipo, QString& saida) override;
    void StatusImpressora(QString& saida) override;
    int OpenCash() override;
    // 0 = the printer took the command; 1 = refused (explained by LeStatus) or not sent.
    int EnviaComando(const QString& comando);
    void LeStatus();
    bool CupomAberto();

private:
    TLibFiscal& m_front;
};

class TLibMp2100 : public TLibmp40fi300 {
public:
    explicit TLibMp2100(TLibFiscal& front);
    static Estado& estado();

    int InitComm(const QString& porta, const QString& modo = QString()) override;
    void EndComm(const QString& modo = QString()) override;
    int RelatorioECF(const QString& operador, const QString& tipo) override;
    int SaleItem(const vk::dispositivos::ItemVenda& i) override;
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override;
    int CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto) override;
    int AbreCupomVinculado(const QString& forma, const QString& valor, const QString& numero) override;
    int UsaCupomVinculado(const QString& texto) override;
    int FechaCupomVinculado() override;
    int SuprimentoCaixa(const QString& valor, const QString& tipo) override;
    int RelatorioGerencial(const QString& texto) override;
    int FechaRelatorioGerencial() override;
    int IniciaModoTef();
};
