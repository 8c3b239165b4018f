#pragma once
// The one-value adjustment dialog of the purchases. AjustaPainel(key) prepares it for one use;
// the caller sets the starting values, shows it modally and reads it after result 1 (Confirmar).
// Built now for the recipient's manifestation on a supplier's NF-e ("CIENCIA_XML_EDIT" for a
// stored note, its values read-only; "CIENCIA_XML_NEW" for a note not stored yet, typed, taken
// from the supplier search or read from the NF-e XML file).
#include "purchases/ImportacaoXmlCompra.h"

#include <data/Contexto.h>

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolButton;

class TFrmCompras_V2_Lancar_Xml_Ajustes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCompras_V2_Lancar_Xml_Ajustes(const Contexto& ctx, QWidget* parent = nullptr);
    ~TFrmCompras_V2_Lancar_Xml_Ajustes() override;

    void AjustaPainel(const QString& chave);
    void btnOkClick();
    void btnCancelClick();
    void btnxmlClick();
    void btnBuscaForClick();

    // The item panels ("PC", "CFOP", "CSTITEM", "P_ICMS", "DIFAL_ICMS") of the XML import: the
    // current item shown, the starting values set from it (the natures offered for "CFOP").
    QString RegimeTributario = QStringLiteral("1-SIMPLES");
    void mostraItem(const vk::compras::ItemXmlCompra& item, const QList<vk::compras::NaturezaCompra>& naturezas = {});
    void edtPisExit();
    void ChkCstIsentoClick();
    // Results after 1: the rate typed (P_ICMS, DIFAL_ICMS); the CST chosen; the nature chosen
    // (0: none) with its CFOP; the PIS/COFINS situation and rates; the panel's "para todos".
    vk::Decimal taxa() const;
    QString cstEscolhido() const;
    int naturezaEscolhida() const;
    QString cfopEscolhido() const;
    QString tipoPcEscolhido() const;
    vk::Decimal aliqPis() const;
    vk::Decimal aliqCofins() const;
    bool paraTodos() const;
    QFrame *pnlPC, *pnlCFOP, *pnlCstItem, *pnlICMS;
    QLabel *lblItem, *lblCFOPTroca, *lblIcms, *lblCstAtual, *lblVlrPis, *lblVlrCofins;
    QComboBox *ComboPC, *edtCFOPAlt, *edtCstItem;
    QLineEdit *edtPis, *edtCofins, *edtPIcms;
    QCheckBox *chkTodosPC, *chkTodosIcms, *chkTodosCst, *ChkCstIsento, *chkTodosCfop;

    // "PLANOCONTAS": a bank account (the first by name after AjustaPainel) and a chart-of-accounts
    // account found by btnPlano; the caller may preset CodPlanoContas after AjustaPainel.
    int CodPlanoContas = 0;
    int contaBanco() const; // COD_CON chosen, 0: none
    void btnPlanoClick();
    QFrame* pnlCaixaGeral;
    QComboBox* edtContaBanco;
    QLineEdit* edtPlanoContas;
    QToolButton* btnPlano;
    QLabel* lblPlanocontas;

    // The chosen manifestation (0 to 3) and its choice.
    int ciencia() const;
    void setCiencia(int i);

    // The XML file chosen for btnxml (a file dialog; tests replace it). Empty: none chosen.
    std::function<QString()> escolheArquivo;

    QFrame *pnlTolBarTitulo, *tolBar, *PnlCiencia_operacao;
    QToolButton *btnSair, *btnOk, *btnCancel, *btnxml, *btnBuscaFor;
    QLineEdit *edtFornecedor, *edtnota, *edtChave, *edtDatanota, *edtValorNota, *edtJustifica;
    QButtonGroup* edtCiencia;
    QRadioButton* cienciaItens[4];

protected:
    void showEvent(QShowEvent* e) override;

private:
    Contexto m_ctx;
    QFrame* m_base;
    QString m_chave;
    vk::compras::ItemXmlCompra m_item;
    vk::Decimal numero(const QLineEdit* e) const;
    bool m_primeiraVez = true;
};
