#pragma once
// The sales order form ("Pedido de venda"): the counter item entry over a package, the comanda
// under which several batches of items gather in one package, the close through the counter
// payment dialog, the store of the order (package, items, payment rows and an automatically
// registered customer in one operation), the pre-sale ticket, the number message and the
// question to print the order.
#include "EntradaItensPacote.h"
#include "ImpressorPacote.h"

#include <core/rules/PacoteVenda.h>

#include <memory>

class Tfrm_PDV_Fechamento;

class TfrmPacoteBD_V2 : public TEntradaItensPacote {
    Q_OBJECT
public:
    explicit TfrmPacoteBD_V2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmPacoteBD_V2() override;

    void FormActivate();
    void ZeraComponentes();
    void ler_Comanda();
    void Fecharpagamento1Click() override;
    bool testar_desconto_dos_itens();
    // Stores the order or appends the batch to its comanda's package; false (nothing kept,
    // the order still on screen) when the store failed.
    bool Grava_o_pacote();
    // The item rows of the current batch as the package record stores them.
    QList<vk::pacote::Item> InsereItens() const;

    Tfrm_PDV_Fechamento* fechamento() const { return m_fechamento.get(); }
    TImpressorPacote& impressor() { return m_impressor; }

    int Comanda = 0;                  // 0 not asked, -1 not used or asked, above 0 the number
    bool ComandaLocalizada = false;
    int NroPacoteComanda = 0;
    int UltimoPacote = 0;             // the number of the last order stored

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Tfrm_PDV_Fechamento> m_fechamento;
    TImpressorPacote m_impressor;
    bool m_primeira = true;
};
