#pragma once
// The open parcels of one payee. In payment mode ("Pagar contas") the grid's current parcel is
// paid: at its balance, with interest for late payment (simple or compounded), a discount, in
// part (the rest stays open) or partly with the payee's supplier credits. In maintenance mode
// ("Estorno de Titulos / Parcelas") a parcel or a whole title without payments is deleted. In
// both, a parcel's due date, observation and slip flag are changed, or a title without paid
// parcels is re-generated (TfrmPagarGerarTitulosAlteracao).
#include "finance/payables/rules/TitulosPagar.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace vk::ui {
class DataGrid;
}

class TfrmPagarReceberContas : public QDialog {
    Q_OBJECT
public:
    // `manutencao`: the maintenance mode of "Estornar contas".
    TfrmPagarReceberContas(const Contexto& ctx, bool manutencao, QWidget* parent = nullptr);
    ~TfrmPagarReceberContas() override;

    void FormActivate();
    void edtCadastroClick();   // the payee's parcels and balance labels
    void edtTituloExit();      // quick title search
    void tomaParcela();        // the grid's current parcel into the payment panel
    void edtjuroExit();
    void edtDataExit();
    void edtDescExit();
    void atualizaRestante();
    void btnConfirmaClick();
    void SpeedButton1Click();
    void btnAlteraParcelaClick();
    void btnConfirmaAlterarClick();
    void btnCancelaAlterarClick();
    void btnDelParcelaClick();
    void btnDelTituloClick();

    bool manutencao() const { return m_manutencao; }
    vk::Decimal valorDevido() const { return m_devido; }
    vk::Decimal jurosCalculado() const { return m_jurosCalc; }
    vk::Decimal creditos() const { return m_creditos; }
    // The grid's current parcel (empty when none).
    QVariantMap parcelaAtual();
    // Goes to the parcel of a title and number.
    bool vaiParaParcela(const QString& titulo, int parcela);

    vk::db::MemTable tblContasPagar;
    QFrame *pnlTopo, *Pancx, *pnlConfirma, *pnlCaixaGeral, *PanVencimento, *pnlSaldos;
    QComboBox *edtCadastro, *edtCX, *pc_Pag_Din;
    QLabel *lblOrigem, *lblSaldo, *lblAvencer, *lblCreditos, *lblVencidoSJ, *lblVencidoCJ, *lblPlano, *lblPar;
    QLineEdit *edtTitulo, *edtHis, *edtPago, *edtjuro, *edtDesc, *edtRest, *edtPlanoContas, *edtObs;
    QDateEdit *edtData, *edtEmis;
    QRadioButton *JrCap, *jnCap, *rdVencimento, *rdTodosDados;
    QCheckBox* chkBoleto;
    QToolButton *btnAlteraParcela, *btnDelParcela, *btnDelTitulo, *btnSair, *SpeedButton1;
    QPushButton *btnConfirma, *btnConfirmaAlterar, *btnCancelaAlterar;
    vk::ui::DataGrid* gridParcelas;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montaJanela();
    void recarrega(int codBarras = 0);
    void saldos();
    vk::pagar::Caixa caixa() const;
    QString config(const QString& chave) const;
    TfrmFuncoesAplicativo& funcoes() const;
    bool mostraFalha(const vk::Gravacao& g);

    Contexto m_ctx;
    bool m_manutencao = false;
    bool m_ativada = false;
    bool m_lancaCaixa = false;
    bool m_caixaGeral = false;
    bool m_escolheCaixa = false;
    vk::Decimal m_devido, m_jurosCalc, m_creditos;
};
