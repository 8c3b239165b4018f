#pragma once
// The supplier register (FORNECEDORES of the main database), read by purchases, payables,
// products and tax files. Every save keeps the supplier's payee (CAD_CONTAS_PAGAR) in the same
// operation; a supplier is deleted only when no purchase, product or payable of its payee names
// it; a supplier can be copied into the customer register.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class TdtmReceber;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
namespace vk::ui {
class RadioGroup;
}

class TfrmFornecedores_v2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the supplier module's tblFornecedores; the receivables module takes the
    // copies to customers.
    TfrmFornecedores_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber, vk::db::Table& tblFornecedores, QWidget* parent = nullptr);

    bool mostraPlanoContas = true; // the chart-of-accounts field; set before the first showing

    void btnIncluirClick() override;
    void edtTipoCliClick();
    // Shows the CPF edit for a physical supplier, the CNPJ edit otherwise.
    void Atualiza();
    // Document checks on leaving the edits: false keeps the focus (invalid check digits); a
    // document another supplier has only warns.
    bool edtCNPJExit();
    bool edtCPFExit();
    void edtCepExit();
    void btnBuscaCidadeClick();
    void btnBuscaPlanoClick();
    void btnSincronizaClick();
    void btnExportaCadastroClick();

    vk::ui::RadioGroup* edtTipoCli = nullptr;
    QComboBox* edtCategoriaF = nullptr;
    QCheckBox* chkProAtivo = nullptr;
    QLineEdit *edtNome = nullptr, *edtCep = nullptr, *edtCidade = nullptr, *edtUF = nullptr;
    QLineEdit *edtCNPJ = nullptr, *edtCPF = nullptr, *edtIE = nullptr, *edtPlano = nullptr;
    QLabel *lblCNPJ = nullptr, *lblCPF = nullptr;
    QFrame* pnlCaixaGeral = nullptr;
    QToolButton *btnBuscaCidade = nullptr, *btnBuscaPlano = nullptr;
    QToolButton *btnSincroniza = nullptr, *btnExportaCadastro = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void aoIncluir() override;
    void aoEditar() override;
    void validaCampos() override;
    void depoisDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void carregaGrupos();
    bool confereDocumento(QLineEdit* edit, const QString& tipo, const QString& coluna, const QString& aviso);
    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
