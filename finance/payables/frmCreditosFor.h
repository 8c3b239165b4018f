#pragma once
// "Créditos do fornecedor": the credits payees hold with the shop. Page "Cadastrar créditos"
// enters, browses, changes and deletes credits; page "Baixar créditos" shows a payee's credit
// balance and writes a credit off in full or in part. Each save, deletion and write-off is one
// operation (EstornoCreditosPagar.h).
#include "finance/payables/rules/TitulosPagar.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
namespace vk::ui {
class DataGrid;
}

class TfrmCreditosFor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCreditosFor(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmCreditosFor() override;

    void FormActivate();
    void btnNewClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnCancelClick();
    void PageControl1Change();
    void edtCadastro2Click(); // the payee's credits and balance
    void rdBaixaClick();      // "Baixar total" fills the value
    void btnokClick();        // confirms the write-off
    bool editando() const { return m_estado != Estado::Navegando; }
    // Goes to the payee's credit of that balance on the second page.
    bool vaiParaCredito(const vk::Decimal& saldo);

    QTabWidget* PageControl1;
    // "Cadastrar créditos"
    vk::db::MemTable TBLCreditos_for;
    vk::ui::DataGrid* gridCadastro;
    QComboBox* edtCadastro;
    QDateEdit* edtData;
    QLineEdit *edtcRED, *edtOBS;
    QPushButton *btnNew, *btnDelete, *btnSave, *btnCancel, *btnFirst, *btnPrior, *btnNext, *btnLast;
    // "Baixar créditos"
    vk::db::MemTable tblCreditos;
    vk::ui::DataGrid* gridCreditos;
    QComboBox* edtCadastro2;
    QLabel *lblOrigem2, *LBLSALDO;
    QLineEdit* edtValor;
    QRadioButton *rdParcial, *rdTotal;
    QPushButton* btnok;
    QToolButton* btnSair;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    enum class Estado { Navegando, Incluindo, Editando };
    void recarregaCadastro(int codigo = 0);
    void mostraAtual();
    void ajustaBotoes();
    void alterado();
    void vaiPara(int linha);
    int linhaAtual() const;
    bool mostraFalha(const vk::Gravacao& g);
    TfrmFuncoesAplicativo& funcoes() const;

    Contexto m_ctx;
    bool m_ativada = false;
    bool m_carregando = false;
    Estado m_estado = Estado::Navegando;
};
