#pragma once
// "Gerar títulos a receber": a receivable title typed by hand (an old debt, a service billed by
// hand, an agreement): the value split into instalments with due dates, adjusted one by one in
// the grid and stored in one operation, as open instalments or, with "Realizar baixa direta",
// as received ones with their desk entries and cash-book postings.
#include "JanelaReceber.h"

#include <finance/receivables/TitulosManuais.h>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TfrmReceber_GerarTitulos : public JanelaCaixa {
public:
    explicit TfrmReceber_GerarTitulos(const Contexto& ctx, QWidget* parent = nullptr);

    void btnIncluirClick();
    void btnCancelarClick();
    void btnGeraParcelasClick();
    void btnSalvarClick();
    void edtClienteClick();
    // The value typed is weighed against the customer's credit; false sends the clerk back.
    bool edtVTitExit();
    void edtVendExit();
    // "Imprimir carnês": the reprint filter.
    void btnCarnesClick();
    // The booklet of a title just stored: its open instalments, marked, in the configured model.
    void PrintBoletos(int cliente, const QString& titulo);
    // The instalments as the grid shows them.
    QList<vk::receber::ParcelaTitulo> listaDaGrade() const;
    bool editando() const;

    QComboBox *edtCliente, *edtVend;
    QLineEdit *edtObs, *edtTit, *edtVTit, *edtPar, *edtJD, *edtPeriod, *edtComissao, *edtPlanoContas;
    QDateEdit* edtEmis;
    QLabel *lblPlano, *lblComissao;
    QFrame *PainelTitulo, *PainelParcelas, *pnlCaixaGeral;
    QCheckBox* chkBaixa;
    QTableWidget* gridParcelas;
    QToolButton *btnVoltar, *btnIncluir, *btnSalvar, *btnCancelar, *btnCarnes, *btnGeraParcelas;

protected:
    void FormActivate() override;

private:
    void zeraDados();
    void AtivaPainel(bool habilitado, bool parcelasVisiveis);
    void Habilita_desabilita_painel(int modo);
    void mostraLista(const QList<vk::receber::ParcelaTitulo>& lista);
    Contexto m_ctx;
    bool m_naoLancaCaixaGeral = false;
};
