#pragma once
// The non-fiscal receipt printer (model 19, and the form every NFC-e selection also creates).
// A receipt is printed in two ways at once: plain text lines written straight to a port (a
// serial or parallel port, a device, or a print file) and lines of the receipt markup kept in
// memoSpooler, which are drawn on a page printer when the port text names one of the system's
// print queues ("Windows-printer mode"). It is also where every receipt of the system composes
// its markup (add_Memo_em_Spooler).
//
// A port that cannot be opened makes InitComm answer 0, and a write that fails makes the
// operation answer failure (SayCabecalho 0, the others 1), so no receipt is reported as printed
// when it was not.
#include "devices/frontend/Impressora.h"

#include <platform/report/TextOutput.h>

#include <QStringList>

class TLibFiscal;

class TLibNaoFiscalDR700 : public vk::dispositivos::TLibImpressora {
public:
    explicit TLibNaoFiscalDR700(TLibFiscal& front);

    int InitComm(const QString& porta, const QString& modo = QString()) override;
    void EndComm(const QString& modo = QString()) override;
    bool AbreTxt();
    void FechaTxt();
    void PrintTxt(const QString& texto) override;
    void PrintTxt2(const QString& texto);

    int SayCabecalho(const vk::dispositivos::CabecalhoCupom& c) override;
    int SaleItem(const vk::dispositivos::ItemVenda& i) override;
    int CancelaItem(const QString& item, const QString& texto) override;
    int RelatorioECF(const QString& operador, const QString& tipo) override;
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override;
    void StatusECF(int tipo, QString& saida) override;
    int AvancaLinha(int linhas) override;
    int OpenCash() override;
    int OpenCash2() override;
    void Gav_Guilhotina() override;
    int CupomVinculado(const QString& forma, const QString& valor, const QString& numero, const QString& texto) override;
    int AbreRelatorioGerencial() override;
    int RelatorioGerencial(const QString& texto) override;

    // Appends groups of four values (position, text, command, alignment) as markup lines;
    // a first value "clear" (any case) empties the markup instead.
    void add_Memo_em_Spooler(const QStringList& valores);

    QStringList memoSpooler;
    bool ModoSpooler = false;
    bool PortaAberta = false;
    int NumeroCupom = 0;
    int NumeroAnterior = 0;
    int ContadorItens = 0;
    bool OcultarCabecalho = false;
    bool DataHoraDigitada = false;

private:
    void escreve(const QByteArray& bytes);
    void marca(const QString& pos, const QString& texto, const QString& cmd, const QString& alinhamento);
    int resultado() const { return m_falhou ? 1 : 0; }
    void imprimeNaFolha();

    TLibFiscal& m_front;
    vk::report::PortOutput m_porta;
    bool m_falhou = false;
};
