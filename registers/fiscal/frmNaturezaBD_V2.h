#pragma once
// The natures of operation's register (NATUREZA of the main database): a new nature starts from
// a CFOP chosen in the CFOP list, and saving checks the PIS/COFINS situation against the
// direction of the CFOP. Other screens open it on a nature through the direct-access key
// "acs_natureza".
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TfrmNaturezaBD_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is TdtmNatureza's tblNaturezaIB, on the main database.
    TfrmNaturezaBD_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblNaturezaIB, QWidget* parent = nullptr);
    ~TfrmNaturezaBD_V2() override;

    void btnIncluirClick() override;
    void btnOkNewClick();     // Confirmar of the CFOP list: the new nature of the chosen CFOP
    void btnCancelNewClick(); // leaves the CFOP list, nothing appended
    void pgcCfopChange();     // the list shows the entry or the exit CFOPs

    QLabel* lblCodigo = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtCfop = nullptr;
    QComboBox* edtTipoPC = nullptr; // the PIS/COFINS situation lines, keyed by their CST
    QCheckBox* chkAtiva = nullptr;
    QCheckBox* chkAtualizarCompra = nullptr;
    QComboBox* edtModCalcPC = nullptr;
    QCheckBox* chkPcIsento = nullptr;

    // The CFOP list shown by Incluir.
    QFrame* pnlNewCfop = nullptr;
    QFrame* tolBarNewCfop = nullptr;
    QToolButton* btnOkNew = nullptr;
    QToolButton* btnCancelNew = nullptr;
    vk::ui::DBSearchEdit* edtPesqCfop = nullptr;
    vk::ui::DBSearchEdit* edtPesquisaDesc = nullptr;
    QTabWidget* pgcCfop = nullptr; // "CFOP de entrada", "CFOP de saida"
    vk::ui::DataGrid* gridCfop_E = nullptr;
    vk::ui::DataGrid* gridCfop_S = nullptr;

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void validaCampos() override;
    void aoMudarModo(int modo) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostraEscolhaCfop(bool mostra);
    vk::ui::DataGrid* gridCfopAtual() const;
    void fechaJanela();
    void liberaListaCfop();

    TdtmAplicativo& m_aplicativo;
    QString m_cfopEscolhido, m_descricaoEscolhida;
    bool m_fechou = false;
};
