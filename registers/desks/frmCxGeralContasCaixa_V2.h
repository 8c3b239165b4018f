#pragma once
// The chart of accounts of the general cash book (CONTASC of the cash-book database): accounts
// of up to six levels, credit or debit, each named by its dotted code (COD_CTB). A new account
// of level 2 takes the next code under its group; one of level 3 to 6 takes the next code under
// the parent chosen in the parent list. Accounts with entries or with accounts under them are
// kept.
#include "registers/common/frmCadastroPadrao.h"

#include <core/rules/PlanoContas.h>

#include <array>

class TdtmCaixaVKQ;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TfrmCxGeralContasCaixa_V2 : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the cash-book module's CONTASC table (tblContasCaixa).
    TfrmCxGeralContasCaixa_V2(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tblContasCaixa, QWidget* parent = nullptr);
    ~TfrmCxGeralContasCaixa_V2() override;

    void btnEditarClick() override;
    void btnIncluirClick() override;
    void edtTipoLancaExit();           // the group of the chosen type becomes the account's level-1 code
    void edtnivelChange();             // the codes of the chosen level
    void btnOkSelecionadaClick();      // the chosen parent's codes and the next code under it
    void btnCancelar2Click();          // leaves the parent list, nothing taken
    void chkHabilClick();              // free typing of the six codes
    void btnBuscaPlanoClick();         // the chart search; the list moves to the chosen account
    void Habilita_painel_Insert(bool mostra);

    int niveis() const { return m_niveis; }
    // The colour of a row of a level in the list (levels that take entries in the zebra green).
    QColor corDoNivel(int nivel) const;

    QLabel* edtCod = nullptr;
    QLineEdit* edtConta = nullptr;
    QGroupBox* edtTipoLanca = nullptr;
    QRadioButton* rbCredito = nullptr;
    QRadioButton* rbDebito = nullptr;
    QFrame* pnlNivel = nullptr;
    QComboBox* edtnivel = nullptr;
    std::array<QLineEdit*, 6> edtn{}; // edtn1 .. edtn6
    QCheckBox* chkHabil = nullptr;
    QToolButton* btnBuscaPlano = nullptr;

    QFrame* pnlInsert = nullptr;
    QFrame* tolBar2 = nullptr;
    QToolButton* btnOkSelecionada = nullptr;
    QToolButton* btnCancelar2 = nullptr;
    vk::ui::DataGrid* gridConta2 = nullptr;
    vk::db::Query* qryN2 = nullptr;

protected:
    void montaRegistro() override;
    void montaBotoesExtras() override;
    QList<QAbstractButton*> botoesExtras() const override;
    QStringList tiposExtras() const override;
    void aoIncluir() override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeSalvar(int chave) override;
    void aoMudarModo(int modo) override;
    void depoisDeAtivar() override;
    bool podeEliminar(int chave) override;

private:
    QString tipoEscolhido() const; // "C" or "D"
    void mostraTipo();
    void poeCodigo(int nivel, int valor); // level 1 to 6, in the row and its edit
    int codigoNaTela(int nivel) const;
    vk::core::NiveisConta codigosNaTela() const;
    vk::core::NiveisConta codigosDaLinha(int linha) const; // of the list's row
    void fechaJanela();

    TdtmCaixaVKQ& m_caixa;
    std::unique_ptr<vk::db::Query> m_qryN2;
    int m_niveis = 0;
    int m_nivelNovo = 1;    // the level of the next new account: that of the last one saved
    int m_grupoCredito = 1; // the level-1 code of the last credit / debit account saved
    int m_grupoDebito = 2;
    int m_nivelEscolhido = 0; // the level whose parent the list is choosing
    bool m_fechou = false;
};
