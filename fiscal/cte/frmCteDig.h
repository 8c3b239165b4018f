#pragma once
// The CT-e entry: one transport service typed on six tabs (data, parties, notes and units,
// values, insurance and vehicles, complements) and stored once through vk::cte::GravaCte. The
// window never opens a stored CT-e: each save is a new one. A failed save keeps what was typed.
#include "GravacaoCte.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace vk::ui {
class ItemGrid;
}

class TfrmCteDig : public QDialog {
    Q_OBJECT
public:
    // `regime`: the emitter's tax regime (3 normal: the CST and ICMS fields are shown, else the
    // CT-e is stored with CST 103).
    TfrmCteDig(const Contexto& ctx, int regime, QWidget* parent = nullptr);
    ~TfrmCteDig() override;

    void FormActivate();
    void btnIncluirCteClick();
    // Checks and stores; true when stored (the window then closes with OK).
    bool btnConfirmaCteClick();
    void btnCancelaCteClick();
    // Totals and ICMS of what is typed now.
    void CalculaValores();
    void edtFormaPgtoClick();
    void edtNatClick();
    void edtVendedorClick();
    // The city search's choice for the start (or the end) of the service.
    void escolheCidade(bool inicio, const QString& cidade, const QString& uf);
    // Fills the note being typed (a new one when none) from an NF-e file; nothing is posted. A
    // file that cannot be read is told and changes nothing.
    void leXmlNota(const QString& caminho);
    // The CT-e as the controls hold it.
    vk::cte::CteDigitado cteDaTela();
    int codigoGravado() const { return m_codigo; }

    QToolButton *btnIncluirCte, *btnConfirmaCte, *btnCancelaCte, *btnSair;
    QTabWidget* pgcCte;
    QComboBox *edtNat, *edtTpServ, *edtTpCte, *edtVendedor, *edtTomador;
    QLineEdit *EDTCFOP, *edtHoraSai, *edtCteRef, *edtUfIni, *edtCidIni, *edtUfFim, *edtCidFim, *edtComissao, *edtEMailcte;
    QDateEdit *edtDtEmis, *edtDataPrevista;
    QToolButton *btnBuscaCidadeini, *btnBuscaCidadeFim;
    QComboBox *edtRemetente, *edtDestinatario, *edtExpedidor, *edtRecebedor;
    QCheckBox *chkComExpedido, *chkcomRecbedor;
    QLineEdit *edtProdPredo, *edtOutrasCAr, *edtVlrTotMercad;
    vk::ui::ItemGrid *gridNotas, *gridUnidade;
    QToolButton* btnxml;
    vk::db::MemTable tblItens, tblUnidade;
    QLineEdit *edtValorFrete, *edtValorSeguro, *edtValorOutros, *edtFretePeso, *edtValorSecCat, *edtValorDespacho, *edtValorPedagio,
        *edtValorDesconto, *edtValorTotalServico, *edtValorReceber;
    QComboBox* edtcst;
    QLineEdit *edtValorBaseIcms, *edtBaseIcm, *edtAliqIcms, *edtValorIcm;
    QComboBox *edtFormaPgto, *edtQuemPaga;
    QFrame *pnlReceber, *pnlCaixa;
    QDateEdit* edtDataVenc;
    QLineEdit *edtVezes, *edtPlanoContas;
    QLabel* lblNomePlano;
    QComboBox* pc_Rec_Din;
    QComboBox *edtVeic1, *edtVeic2, *edtVeic3, *edtVeic4, *edtMotorista, *edtRespSeguro;
    QLineEdit *edtNomeSeg, *edtVlrApol, *edtNApol;
    QLineEdit *edtAdcTrans, *edtAdcServ, *edtNomFunc, *edtCidOriCalc, *edtCidDestCalc, *edtDetRetirada;
    QCheckBox* chkRetira;
    QPlainTextEdit* edtObs;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void montaJanela();
    void carregaListas();
    void Habilita_desabilita_painel(int modo);
    vk::Decimal valor(QLineEdit* e) const;
    void mostra(QLineEdit* e, const vk::Decimal& v, int casas = 2);
    void somaMercadorias();

    Contexto m_ctx;
    int m_regime;
    bool m_livroCaixa = false;
    bool m_ativado = false;
    int m_codigo = 0;
    vk::ui::NumberFormat m_formato;
};
