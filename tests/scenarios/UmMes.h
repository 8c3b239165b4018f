#pragma once
// A shop's month after its first day, driven through the program's windows as the first day is
// (see PrimeiroDia.h): the same program, peers, scripted dialogs and checks on the databases.
// Each step of the month has its source file (UmMes_<step>.cpp); each starts where the one
// before left the program, and its checks are computed from what is stored, so they hold
// whatever the steps before it added.
#include "PrimeiroDia.h"

#include <QDate>
#include <QTableView>

#include <functional>

class TfrmVendasBDv40_v2;

namespace vk::test {

class UmMes : public PrimeiroDia {
public:
    // The month starts where the first day (`primeiroDia()`) ends: its desk closed and the
    // program started again.
    // A working morning: the desk opened with its float.
    void abreCaixa() { passo4_AberturaCaixa(); }

    // The month's steps, each in its own source file.
    void passo1_Compras();                       // UmMes_compras.cpp: a supplier's NF-e XML entered
    // Step 1 in its parts: the natures, products and the supplier's file (its path given back);
    // the note entered from the file, stored (`aposGravar` called once the store returned),
    // checked, and refused when entered again; the refusal alone.
    void passo1_ArquivoDaCompra(QString& arquivo);
    void passo1_LancaCompra(const QString& arquivo, const std::function<void()>& aposGravar = {});
    void passo1_CompraRecusada(const QString& arquivo);
    void passo2_PedidoECondicional();            // UmMes_vendas.cpp: counter order, goods on approval
    void passo3_NotasFiscais();                  // UmMes_notas.cpp: NF-e invoices, deletion, reversal
    // Step 3 in its parts: the invoices' natures registered; in the open invoice list, the
    // company's counter order typed as an invoice (three monthly instalments) and stored
    // ("Confirmar nota fiscal"; `aposGravar` called once the store returned), its sale number
    // given back; a stored invoice issued from the list and authorised by the emitter.
    void passo3_Naturezas();
    int passo3_GravaNota(TfrmVendasBDv40_v2& lista, const std::function<void()>& aposGravar = {});
    void passo3_EmiteNota(TfrmVendasBDv40_v2& lista, int nroVen);
    void configuraBanco();                       // UmMes_banco.cpp: the bank and wallet of the slips
    void passo4_Boletos(int codigoCliente);      // UmMes_boletos.cpp: slips, remittance, return, receipt
    // Step 4 in its parts. The bank's return file: where it was written, the title it collects,
    // its customer, and what it tells of each of the title's three instalments (in order).
    struct RetornoDoBanco {
        struct Parcela {
            int chave = 0, numero = 0;
            double saldo = 0;
            QDate vencimento;
            QString nossoNumero; // empty while it has no slip
            int movimento = 0;   // the file's movement: 6 paid, 3 entry rejected
            QDate data;          // of the occurrence
            double pago = 0, encargos = 0;
            QString motivo;      // of a rejection
        };
        QString arquivo, titulo, nomeCliente;
        QList<Parcela> parcelas;
    };
    // The customer's slips issued and printed, the day's remittance written and checked.
    void passo4_EmiteBoletos(int codigoCliente);
    // The return file written from the bank's public layout: two slips paid, one late, the third rejected.
    void passo4_EscreveRetorno(int codigoCliente, RetornoDoBanco& retorno);
    // The return read and settled through its window: its rows checked, the count told
    // (`contagem`) and each row's settlement state (`baixas`); `aposBaixa` is called once the
    // settlement returned.
    void passo4_LeRetorno(int codigoCliente, const RetornoDoBanco& retorno, const QString& foto, const QString& contagem,
                          const QStringList& baixas, const std::function<void()>& aposBaixa = {});
    // The first reading settles the two paid slips, the second settles nothing.
    void passo4_BaixaDoRetorno(int codigoCliente, const RetornoDoBanco& retorno);
    // The third instalment paid at the receiving window, the customer's statement printed.
    void passo4_RecebimentoEExtrato(int codigoCliente, const RetornoDoBanco& retorno);
    void passo5_Oficina();                       // UmMes_oficina.cpp: a service order billed
    // Step 5's order on the fiscal documents from the invoice list: its part on a goods NF-e and
    // its labour (on a service product registered for it) on a service invoice.
    void faturaOrdemNasNotas(int ordem, int codCliente, int codPeca, double totalPecas, double valorServicos);
    void passo5_Transporte();                    // UmMes_transporte.cpp: CT-e and MDF-e
    void passo6_Pagamentos(int codigoFornecedor); // UmMes_pagamentos.cpp: payables, cash book
    void passo7_FechamentoDoMes();               // UmMes_fechamento.cpp: the month's state checked
    // The month in order from the first day to the transport (steps 1 to 5), and on to the
    // supplier's payments (step 6); the caller checks HasFatalFailure() after each.
    void mesAteTransporte();
    void mesAtePagamentos();
    // The whole month up to its close (steps 1 to 7), kept once per build while step 7 has the
    // program closed (`copiaGuardado` "mes_fechado"), then started again through the login as
    // step 7 does. The month's own test (`inteiro`) always works it whole.
    void mesFechado(bool inteiro = false);

protected:
    void SetUp() override;

    // --- grids -----------------------------------------------------------------------------
    // The column of a grid whose header reads `titulo` (-1 when none).
    static int coluna(QTableView* grade, const QString& titulo);
    // Clicks a cell (double-clicks it when `duplo`), as the user points at it.
    static void clicaCelula(QTableView* grade, int linha, int coluna, bool duplo = false);
    // Types into a cell: the cell clicked, its editor opened (F2), the text typed over what it
    // held and the editor left with a key (Enter by default).
    static void digitaCelula(QTableView* grade, int linha, int coluna, const QString& texto, int tecla = Qt::Key_Return);

    // The code of the month's `i`-th customer company (vendas::clientes(), found by its CNPJ).
    int codigoDaEmpresa(int i = 0);

    // --- the slips of step 4 -----------------------------------------------------------------
    // A title `titulo` of the first day's customer typed in "Lançar títulos": 300,00 in three
    // instalments 30 days apart, 0,100 interest a day; the window's picture `nomeFoto`.
    void lancaTituloDoCliente(const QString& titulo, const QString& nomeFoto);
    // The customer's latest title with open instalments: the one collected by slip.
    QString tituloDoBoleto(int codigoCliente);
    // Its open instalments, with their slips' nosso número.
    QList<RetornoDoBanco::Parcela> parcelasDoBoleto(int codigoCliente, const QString& titulo);
    // A bank setting as the slips read it.
    QString configBoleto(const char* chave);
    // What a settlement leaves, in one line: receipts, open balances, desk entries, cash-book
    // postings and paid slips.
    QString rastroDoRetorno(int codigoCliente, const QString& titulo);
    // The title's receipts: instalment, amount paid, day, interest, form.
    QList<QVariantList> recebidasDoBoleto(int codigoCliente, const QString& titulo);
};

} // namespace vk::test
