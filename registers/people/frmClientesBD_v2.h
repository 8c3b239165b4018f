#pragma once
// The customer register (CLIENTES of the receivables database): a three-page record whose
// layout follows the customer type (person, company, farmer), CPF/CNPJ checks with duplicate
// warnings, a supervisor password on the credit fields and the refresh of the customer's copy
// (CLIENTESTMP of the main database) in the same operation as the save. In the vehicles mode
// the same list opens the vehicles of the chosen customer. Other screens open it on a customer
// through the direct-access key "acs_clientes".
#include "registers/common/frmCadastroPadrao.h"

#include <functional>

class TdtmAplicativo;
class TdtmReceber;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
namespace vk::ui {
class RadioGroup;
class RecordPanelBuilder;
} // namespace vk::ui

class TFrmClientesBD_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the customer module's tblClientesIB (receivables database).
    TFrmClientesBD_v2(const Contexto& ctx, TdtmReceber& receber, TdtmAplicativo& aplicativo, vk::db::Table& tblClientesIB,
                      QWidget* parent = nullptr);
    ~TFrmClientesBD_v2() override;
    // The customer groups read again (after the group register was opened from this window),
    // keeping the group of the record in hand.
    Q_INVOKABLE void atualizaListas();

    // "clientes" (the register) or "Veiculos_de_clientes" (the list the vehicles are opened
    // from); set before the first showing.
    QString Modo = QStringLiteral("clientes");
    bool mostraNotaFiscal = true; // the "Imprimir nota fiscal" box; the menu hides it
    bool modoVeiculos() const { return Modo.toLower() == QLatin1String("veiculos_de_clientes"); }

    // Forms of later subsystems, set by their owners; while unset their buttons are disabled.
    // (the paid-accounts history is TfrmClientesSaldoContas_V2::abreContasJaPagas)
    static inline std::function<void()> abreBloqueioClientes;                            // quick-menu option 1001
    static inline std::function<void(const QString& texto)> imprimeCartaCredito;         // credit letter preview

    void btnEditarClick() override;
    void btnIncluirClick() override;
    void Atualiza();          // the layout of the customer type
    void edtTipoCliClick();   // the chosen type into TIPOCLI
    bool edtCPFExit();        // check digits and duplicates of the CPF or CNPJ; false keeps the focus
    bool edtCPFConjExit();    // check digits of the spouse's CPF
    void edtNomeFEnter();
    void edtNomeFExit();      // warns of a name another customer has
    bool Testacartao();       // true when another customer has the loyalty card
    void campoCreditoEnter(QWidget* edit);
    bool campoCreditoExit(QWidget* edit); // false: the password was refused and the value restored
    void edtDataCadFEnter();
    void edtCepFExit();
    void btnBuscaCidadeClick();
    void btnbuscaPaisClick();
    void btnIsentoClick();
    void btnBuscaPlanoClick();
    void btnBuscaTabelaPrecosClick();
    void btnConsultaSaldoClick();
    void btnConsultaContasPagasClick();
    void btnPrintAutCreditoClick();
    void btnPastaDocsClick();
    void btnEditVeiculosClick();
    void menuRapidoClick(int opcao);
    // The credit letter of the list's current customer (the template of setting MEMOCREDITO).
    QString textoCartaCredito();
    // The folder of the customer's auxiliary documents, created when missing.
    QString pastaDocumentos();

    QTabWidget* tabCadastro = nullptr;
    vk::ui::RadioGroup* edtTipoCli = nullptr;
    QLabel* edtCodigo = nullptr;
    QLineEdit *edtNomeF = nullptr, *edtFantasia = nullptr, *edtCepF = nullptr, *edtCidade = nullptr, *edtUF = nullptr;
    QLineEdit *edtPais = nullptr, *edtCPF = nullptr, *edtCNPJ = nullptr, *edtRGIE = nullptr, *edtIe = nullptr;
    QLineEdit *edtPlano = nullptr, *edtLimiteF = nullptr, *edtSenha = nullptr, *edtcartao = nullptr;
    QLineEdit *edtTabPreco = nullptr, *edtsalConj = nullptr, *edtCPFConj = nullptr, *edtConta = nullptr;
    QLabel *lblCPF = nullptr, *lblRGIE = nullptr, *lblie = nullptr, *lblcartao = nullptr;
    QComboBox *edtCategoriaF = nullptr, *edtVend = nullptr, *edtCreditoF = nullptr, *edtDia = nullptr;
    QComboBox* edtModAplicacao = nullptr;
    QDateEdit* edtDataCadF = nullptr;
    QCheckBox *chkClienteAtivo = nullptr, *chkPalm = nullptr, *chkRevenda = nullptr, *chkCarta = nullptr;
    QCheckBox *chkAtocoop = nullptr, *chkNotaFiscal = nullptr;
    QPlainTextEdit* edtObservacao = nullptr;
    QToolButton *btnBuscaCidade = nullptr, *btnbuscaPais = nullptr, *btnBuscaPlano = nullptr;
    QToolButton *btnBuscaTabelaPrecos = nullptr, *btnIsento = nullptr, *btnPastaDocs = nullptr;
    QToolButton *btnConsultaSaldo = nullptr, *btnConsultaContasPagas = nullptr, *btnPrintAutCredito = nullptr;
    QToolButton* btnEditVeiculos = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void aoIncluir() override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeGravar(Operacao& op) override;
    void aoMudarModo(int modo) override;
    void depoisDeAtivar() override;
    void eliminaRegistro(Operacao& op, int chave) override;
    bool podeEliminar(int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* pagina(const QString& titulo);
    QVariantMap linhaAtual() const; // the list's current customer
    void mostraSalarioConjuge();

    TdtmReceber& m_receber;
    TdtmAplicativo& m_aplicativo;
    std::unique_ptr<vk::ui::RecordPanelBuilder> m_painel;
    std::unique_ptr<vk::db::Query> m_vendedores;
    bool m_senhaCredito = false;   // chkSenhaPadrao
    bool m_testaDuplicado = true;  // off with chkCli_permite_cnpj
    int m_codigoNome = -1;         // the row whose name the name edit was entered on
    QString m_valorCredito;        // a credit field's value when it was entered
};
