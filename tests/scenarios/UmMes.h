#pragma once
// A shop's month after its first day, driven through the program's windows as the first day is
// (see PrimeiroDia.h): the same program, peers, scripted dialogs and checks on the databases.
// Each step of the month has its source file (UmMes_<step>.cpp); each starts where the one
// before left the program, and its checks are computed from what is stored, so they hold
// whatever the steps before it added.
#include "PrimeiroDia.h"

#include <QTableView>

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
    void passo5_Oficina();                       // UmMes_oficina.cpp: a service order billed
    void passo5_Transporte();                    // UmMes_transporte.cpp: CT-e and MDF-e
    void passo6_Pagamentos(int codigoFornecedor); // UmMes_pagamentos.cpp: payables, cash book
    void passo7_FechamentoDoMes();               // UmMes_fechamento.cpp: the month's state checked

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
};

} // namespace vk::test
