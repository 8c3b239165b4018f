#pragma once
// The salesperson register (VENDEDORES of the main database), whose sellers every sale, order,
// receivable and commission names. In its second mode (the commission policy) it is a read-only
// list from which a seller's commission lists by product and by customer are opened. Every save
// keeps the seller's payee (CAD_CONTAS_PAGAR) in the same operation, and a seller is deleted only
// when nothing in the main, receivables or payables data names it.
#include "registers/common/frmCadastroPadrao.h"

class TdtmAplicativo;
class TdtmReceber;
class QCheckBox;
class QLabel;
class QLineEdit;

class TfrmVendedoresBD_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the seller module's tblVendedoresIB; the receivables module is read by
    // the delete guards.
    TfrmVendedoresBD_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber, vk::db::Table& tblVendedoresIB,
                        QWidget* parent = nullptr);
    ~TfrmVendedoresBD_V2() override;

    bool politicaComissao = false;   // the commission-policy mode; set before the first showing
    bool mostraPlanoContas = true;   // the chart-of-accounts field

    void btnEditarClick() override;
    void btnVoltarClick() override;
    void btnIncluirClick() override;
    bool edtCPFExit();
    void edtCepExit();
    void btnBuscaCidadeClick();
    void btnBuscaPlanoClick();
    void btnSincronizaClick();
    void btnConsultaSldFlexClick();
    // Opens the seller's commission list of a kind ("PRO" products, "CLI" customers).
    void abreComissao(const QString& tipo);

    QLineEdit *EdtNome = nullptr, *edtCep = nullptr, *edtCPF = nullptr, *edtCidade = nullptr, *edtUF = nullptr;
    QLineEdit* edtPlano = nullptr;
    QCheckBox* chkPalm = nullptr;
    QFrame* pnlCaixaGeral = nullptr;
    QToolButton *btnBuscaCidade = nullptr, *btnBuscaPlano = nullptr;
    QToolButton *btnSincroniza = nullptr, *btnConsultaSldFlex = nullptr;
    QToolButton *btnPoliticacomissao = nullptr, *btnPoliticacomissaoCli = nullptr;
    QFrame* pnlFlex = nullptr;
    vk::ui::DataGrid* gridFlex = nullptr;
    QLabel *lblVendedor = nullptr, *lblSaldo = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void aoIncluir() override;
    void depoisDeGravar(Operacao& op) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;
    void eliminaRegistro(Operacao& op, int chave) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void fechaJanela();
    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
    std::unique_ptr<vk::db::Query> m_qryFlex;
    bool m_fechou = false;
};
