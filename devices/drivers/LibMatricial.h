#pragma once
// The dot-matrix printers. TLibMatricial (models 12 and 13) keeps the sold items and prints a
// whole page-style receipt of 135 condensed columns at the closing: the text file
// "PED<serial>.TXT" is written and its print job ("PRN<serial>.BAT") copies it to the port;
// model 13 prints a second copy once the first is sent. The counter fills the footer lines
// (customer, document, address, instalments, observations) before the closing.
// TLibMatricialEscala (16, 21, 22) prints nothing: those sales are printed after they are
// stored (21 and 22 as the graphic coupon).
#include "devices/drivers/frmPrint.h"
#include "devices/frontend/Impressora.h"

#include <platform/db/Decimal.h>

#include <vector>

class TLibFiscal;

class TLibMatricial : public vk::dispositivos::TLibImpressora {
public:
    explicit TLibMatricial(TLibFiscal& front);

    int InitComm(const QString& porta, const QString& modo = QString()) override;
    void EndComm(const QString& modo = QString()) override;
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom& c) override;
    int SaleItem(const vk::dispositivos::ItemVenda& i) override;
    int CancelaItem(const QString& item, const QString& texto) override;
    int RelatorioECF(const QString& operador, const QString& tipo) override;
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override;
    void StatusECF(int tipo, QString& saida) override;

    void AbreTxt();
    void FechaTxt();
    bool PrintTxt(); // sends the text file through the print job
    void Ejeta(int linhas);
    void FechaParcial();
    void Imprimeitem();

    struct Item {
        QString cod_item;
        int nro_item = 0;
        QString desc_item;
        vk::Decimal Quant;
        QString Unid;
        vk::Decimal Unitario, Total;
        QString Compl;
    };
    std::vector<Item> tblItens;

    QString ArquivoLote, ArquivoTexto;
    bool ArquivoAberto = false;
    int NumeroCupom = 0;
    bool OcultaCabecalho = false;
    bool DataHoraDigitada = false;
    int LinhaAtual = 0;
    // Filled by the counter before the closing.
    QString LinhaCliente, LinhaDocumento, LinhaEndereco, LinhaCidadeFone, LinhaObs1, LinhaObs2;
    QString Vencimentos1, Vencimentos2, Vencimentos3, Vencimentos4, LinhaNroCupom, TextoItens;
    QString RotuloAcrescimo;
    QString NomeVendedor; // the salesperson of the header (empty: the current row of the register)

private:
    void linha(const QString& texto);
    void bytes(const QByteArray& b);
    void linhasEmpresa(bool continuacao, const QString& hora);
    QString vendedor() const;

    TLibFiscal& m_front;
    TfrmPrint m_print;
    QFile m_arquivo;
    bool m_falhou = false;
};

class TLibMatricialEscala : public vk::dispositivos::TLibImpressora {
public:
    int InitComm(const QString&, const QString& = QString()) override { return 1; }
    int SayCabecalho(const vk::dispositivos::CabecalhoCupom&) override { return 1; }
    int SaleItem(const vk::dispositivos::ItemVenda&) override { return 0; }
    int CancelaItem(const QString&, const QString&) override { return 0; }
    int RelatorioECF(const QString&, const QString&) override { return 0; }
    int FechaDireto(const vk::dispositivos::FechamentoCupom& f) override
    {
        Fechamento = f; // kept only
        return 0;
    }
    void StatusECF(int tipo, QString& saida) override;

    vk::dispositivos::FechamentoCupom Fechamento;
};
