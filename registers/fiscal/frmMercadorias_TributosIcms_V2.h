#pragma once
// The ICMS / IPI / ISSQN tax codes (TRIBUTOS_ICM of the main database) products name for NF-e and
// NFC-e sales, and per code (TRIBUTOS_ICM_UF) its ICMS rates by origin and destination state or
// its links to other codes by the customer's state. What a code must hold depends on its kind
// and on the company's tax regime (CONFIGNFE of the fiscal database).
#include "registers/common/frmCadastroPadrao.h"

#include "platform/db/MemTable.h"

class TdtmAplicativo;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
namespace vk::ui {
class ItemGrid;
class RadioGroup;
} // namespace vk::ui

class TfrmMercadorias_TributosIcms_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is TDtmMercadorias' tblTributosIcm; `regimeNormal`: the company's tax
    // regime is the normal one (code 3), else Simples Nacional.
    TfrmMercadorias_TributosIcms_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTributosIcm, bool regimeNormal,
                                    QWidget* parent = nullptr);

    void btnIncluirClick() override { incluiTipo(QStringLiteral("NFE")); }
    void btnIncluirNfeClick() { incluiTipo(QStringLiteral("NFE")); }
    void btnIncluirNfceClick() { incluiTipo(QStringLiteral("NFCE")); }
    void btnIncluirLinkClick() { incluiTipo(QStringLiteral("LINK")); }
    void AjustaTipoNFE_NFCE(const QString& tipo);
    void edtPautaClick();
    void edtIssQNClick();
    void edtCSTExit();
    // The per-state panel: the rate table of the code being edited, or the links of the list's code.
    void btnConfigUfClick();
    void btnLinktributoClick();
    void btnCarregarClick();
    void btnConfirmaTabClick();
    void btnEliminatabClick();
    void btnMaisUfClick();
    void btnvolt2Click();
    bool painelUfAberto() const;
    vk::db::MemTable& listaUf() { return m_listaUf; }

    QToolButton* btnIncluirNfce = nullptr;
    QToolButton* btnIncluirLink = nullptr;
    QToolButton* btnLinktributo = nullptr;
    QToolButton* btnConfigUf = nullptr;
    QLabel* lblCodigo = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QComboBox* edtCST = nullptr;
    QLineEdit* edtIcmsV = nullptr;
    QLineEdit* edtIcmsVFe = nullptr;
    QLineEdit* edtBaseIcms = nullptr;
    QLineEdit* edtMva = nullptr;
    QLineEdit* edtIcmsSt = nullptr;
    QLineEdit* edtPautaInc = nullptr;
    QLineEdit* edtIpi = nullptr;
    QLineEdit* edtEnqIpi = nullptr;
    QComboBox* edtCstIpi = nullptr;
    QComboBox* edtCstIpiC = nullptr;
    QComboBox* edtCstIpiNtV = nullptr;
    QComboBox* edtCstIpiNtC = nullptr;
    QLineEdit* edtFcp = nullptr;
    QCheckBox* edtPauta = nullptr;
    QCheckBox* edtIssQN = nullptr;
    QCheckBox* edtRotIpi = nullptr;
    vk::ui::RadioGroup* rdTipoLnk = nullptr;

    // The per-state panel.
    QFrame* pnlIcms = nullptr;
    QFrame* tolBar2 = nullptr;
    QToolButton* btnvolt2 = nullptr;
    QToolButton* btnEliminatab = nullptr;
    QToolButton* btnConfirmaTab = nullptr;
    QToolButton* btncancelarTab = nullptr;
    QLabel* lblUf = nullptr;
    QComboBox* edtUf = nullptr;
    QToolButton* btnCarregar = nullptr;
    vk::ui::ItemGrid* gridicmsUf = nullptr;
    vk::ui::DataGrid* gridIcmsUfLink = nullptr;
    QLabel* lblTributosIcms = nullptr;
    QComboBox* edtributosIcms = nullptr;
    QToolButton* btnMaisUf = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void aoIncluir() override;
    void aoEditar() override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;
    void aoMudarModo(int modo) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;

private:
    void incluiTipo(const QString& tipo);
    void mostraLinha(QWidget* campo, bool mostra);
    void mostraPainelUf(bool mostra, bool links);
    void preencheEstados();
    bool icmsPorUf() const;
    QString tipoAtual() const;

    TdtmAplicativo& m_aplicativo;
    bool m_regimeNormal;
    QString m_tipoIncluir;
    QFormLayout* m_form = nullptr;
    QLabel* m_lblIcmsV = nullptr;
    QLabel* m_lblMva = nullptr;
    QLabel* m_lblIcmsSt = nullptr;
    vk::db::MemTable m_listaUf;
    QString m_processo; // "processo1" rate table, "processo2" links
    int m_codigoUf = 0;
    // What a passed save stores: the rules' corrections, written into the row only then.
    QList<std::pair<QString, QVariant>> m_correcoes;
};
