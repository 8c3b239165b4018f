#pragma once
// Goods on approval ("Condicional") and, in its second mode, goods a customer brings back
// ("Devolução de produtos"): the counter item entry over a package, the close through the
// counter payment dialog, the required fields, the store of the document (package, items,
// stock, the return's credit, the flex row, the payment rows and an automatically registered
// customer in one operation), then the print questions and the composite-product report.
#include "EntradaItensPacote.h"
#include "ImpressorPacote.h"

#include <sales/orders/Condicional.h>

#include <memory>

class QCheckBox;
class Tfrm_PDV_Fechamento;
class TfrmRdp;

class TfrmCondicionalBD_V2 : public TEntradaItensPacote {
    Q_OBJECT
public:
    // `devolucao` is the mode the menu item chooses, fixed for the form's life.
    TfrmCondicionalBD_V2(const Contexto& ctx, bool devolucao, QWidget* parent = nullptr);
    ~TfrmCondicionalBD_V2() override;

    void FormActivate();
    void ZeraComponentes();
    void Fecharpagamento1Click() override;
    // The rejected required fields of the document the dialog closed; empty when it may be stored.
    QStringList podeGravar_condicional() const;
    // Stores the document; false (nothing kept, the document still on screen) when it failed.
    bool Grava_condicional();
    // The document printed on the model of its kind ("Condicional" or "Devolucao").
    void Print_Documento_Condicional(int numero, const QString& flagValores, const QString& tipo);
    // The composite-product check of the package as a text report (preview on).
    void PrintCondicional_Produto_Composto(int numero);

    Tfrm_PDV_Fechamento* fechamento() const { return m_fechamento.get(); }
    TImpressorPacote& impressor() { return m_impressor; }
    bool devolucao() const { return m_devolucao; }

    QCheckBox* chkOrcamen = nullptr;        // "Orçamento"
    QCheckBox* chkValor = nullptr;          // "Não imprimir valor"
    QCheckBox* chk_cond_Faturado = nullptr; // "Faturar venda condicional ?"
    QLabel* Et_titulo_do_condicional = nullptr;
    int UltimoPacote = 0;                   // the number of the last document stored
    TfrmRdp* relatorio = nullptr;           // the text report of the composite check (default: the program's)

protected:
    void showEvent(QShowEvent* e) override;

private:
    vk::condicional::Documento documento() const;

    std::unique_ptr<Tfrm_PDV_Fechamento> m_fechamento;
    TImpressorPacote m_impressor;
    bool m_devolucao = false;
    bool m_primeira = true;
    bool m_semCredito = false; // chkCred_devolucao
};
