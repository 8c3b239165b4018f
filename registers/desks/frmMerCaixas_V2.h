#pragma once
// The register of the shop's separate desks (MER_CAIXAS of the main database): where each desk
// is reached and how it is set up, for the older desk program fed through shared folders and
// the newer one with a database of its own. Three menu items open it in a mode each: the full
// register ("Caixa"), the list with the desk's printer tax codes ("Tributos") and the list with
// the desk's payment forms ("FormasPgto").
#include "registers/common/frmCadastroPadrao.h"

#include <functional>
#include <memory>

class TdtmAplicativo;
class TdtmNFE;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TfrmMerCaixas_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the desk module's tblCaixas; the mode is compared without case.
    TfrmMerCaixas_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCaixas, const QString& modo, QWidget* parent = nullptr);
    ~TfrmMerCaixas_V2() override;

    enum class Modo { Caixa, Tributos, FormasPgto };
    Modo modoCaixa() const { return m_modo; }

    // The payment forms of one desk (the desk exchange's window), shown laid over the given
    // window and given the desk number as text. Set by the exchange; while unset the button is
    // disabled.
    static std::function<void(QWidget* sobre, const QString& nroCaixa)> abreFormasDoCaixa;

    static const QStringList& portas();
    static const QStringList& modelosImpressora();

    void btnEditarClick() override; // a double-click runs the button the mode shows
    void btnTributosClick();
    void btnFormasClick();
    void btnVendedorClick();
    void btnTestaconexaoClick();
    void btnCopiarDanfeClick();

    QToolButton* btnTributos = nullptr;
    QToolButton* btnFormas = nullptr;

    QLineEdit* edtNroCai = nullptr;
    QLineEdit* edtOpeCai = nullptr;
    QLineEdit* edtNroCupom = nullptr;
    QComboBox* cmbVendedor = nullptr;
    QToolButton* btnVendedor = nullptr;
    QCheckBox* chkSelectt = nullptr;
    QTabWidget* pgcCaixa = nullptr;
    // The older desk program.
    QLineEdit* edtDrive = nullptr;
    QLineEdit* edtNroSerie = nullptr;
    QLineEdit* edtDriveServer = nullptr;
    QLineEdit* edtDriveBase = nullptr;
    QLineEdit* edtDriveTxt = nullptr;
    QComboBox* cmbPorta = nullptr;
    QComboBox* cmbAliasBase = nullptr;
    // The newer desk program.
    QCheckBox* chkAliasServer = nullptr;
    QCheckBox* chkSeparaCnpj = nullptr; // NRO_SERIE, as the older tab's serial edit holds it
    QLineEdit* edtCnpjCaixa = nullptr;  // DRIVETXT, as the older tab's folder edit holds it
    QLineEdit* edtPathCaixaV2 = nullptr;
    QLineEdit* edtPathBdV2 = nullptr;
    QLineEdit* edtPathBdDanfeV2 = nullptr;
    QPushButton* btnTestaconexao = nullptr;
    QDateEdit* edtDataInicial = nullptr;
    QDateEdit* edtDataFinal = nullptr;
    QPushButton* btnCopiarDanfe = nullptr;
    QProgressBar* pgbCopiaDanfe = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void aoIncluir() override;
    void aoEditar() override;
    void validaCampos() override;
    void depoisDeAtivar() override;

private:
    void carregaVendedores();
    void mostraEspelhos();
    int nroCaixaAtual() const;
    TdtmAplicativo& m_aplicativo;
    Modo m_modo;
    std::unique_ptr<TdtmNFE> m_nfeProprio;
};
