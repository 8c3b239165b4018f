#pragma once
// The receipt form: the callers fill the payer, value, date, history lines and whether the
// shop pays or receives, and btnImprimirClick prints the receipt (btnPrintDeclaracaoClick the
// debt declaration the customer signs for what is left unpaid) in the model of the setting
// edtMod_ReciboCaixa with the copies of edtViasRecibo: text reports (1 and 5: 80 columns,
// 2: 135 columns, previewed; 4: the 55-column roll; 3 and 6 on an "lpt" port: 40 columns sent
// to the port), the receipt-printer markup (3 and 6 on any other port), a management report
// of the fiscal printer (7) and a page with the shop's picture (8). A model number it does not
// know prints no receipt.
#include "JanelaCaixa.h"

#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QStringList>

class QDateEdit;
class TLibNaoFiscalDR700;
class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmRecibos_v2 : public JanelaCaixa {
public:
    explicit TfrmRecibos_v2(const Contexto& ctx, QWidget* parent = nullptr);

    QLineEdit* edtCliente;
    QLineEdit* edtValor;
    QDateEdit* edtData;
    QLineEdit* edtH1;
    QLineEdit* edtH2;
    vk::ui::RadioGroup* edtCxa; // 0 "Pagamento", 1 "Recebimento"

    int CodigoCliente = 0;
    int CodigoCadastro = 0;
    bool ReciboCaixa = false; // the cash-desk receipt: its own title, no payer block
    QString TextoAdicional;
    vk::Decimal ValorCreditos; // customer credits taken off the value (markup and fiscal models)
    int NumeroVias = 0;        // copies, read from the settings at each print
    // The markup (model 6) or the text (model 7) of one copy, kept while the copies print.
    QStringList memotmpImpressao;

    // The model number of the settings ("0" + its first two characters).
    int modelo() const;
    void btnImprimirClick();
    void btnPrintDeclaracaoClick();
    // The page of the picture model, as it was last previewed.
    const vk::report::Document& paginaRecibo() const { return m_pagina; }

private:
    // The payer's contact lines, the copies and the output port.
    void preparaImpressao();
    void ModeloRDPrint1(int largura);
    // Mode 3: 40 columns straight to the port, each copy; mode 4: the 55-column roll, once.
    void ModeloRDPrint3(int modo);
    void ModeloRDPrint4();
    void ModeloRDPrint7();
    void ModeloRDPrint8();
    void ModeloRDPrint_Declaracao1();
    void ModeloRDPrint_Declaracao4();
    // Markup output: the kind of print (10 a Windows printer matching the port, else 1) and the
    // receipt's heading (the logo, or the company's four lines).
    int tipoSaidaMarcacao() const;
    void cabecalhoMarcacao(TLibNaoFiscalDR700& dr, int tipo);
    void imprimeMarcacao(TLibNaoFiscalDR700& dr, int tipo);
    // Lines 4 to 9 of the 80- and 135-column reports: the company, the time and a rule.
    void cabecalhoTexto(bool largo);
    QString localEData() const;
    Contexto m_ctx;
    QString m_linhaFone, m_linhaEndereco, m_linhaCidade;
    QString m_porta;
    vk::report::Document m_pagina;
};
