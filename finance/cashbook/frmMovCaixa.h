#pragma once
// "Movimento de caixa": the entries of the general cash book (MOV_CAIXA of the cash-book
// database), the hand entries and the postings other screens made, listed newest first joined
// to the chart. An entry takes an account of the chart's last level; its side, month, year and
// six level codes are copied from the account and the date at the save, which is one operation
// on the cash-book database. The delete asks the supervisor password when the setting says so.
#include "registers/common/frmCadastroPadrao.h"

#include <finance/cashbook/rules/LivroCaixaRegras.h>

#include <QDate>
#include <QMap>

#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
class TdtmCaixaVKQ;

class TfrmMovCaixa : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    // The edit table is the cash-book module's MOV_CAIXA table (keyword MOVCAIXA).
    TfrmMovCaixa(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tblMovCaixa, QWidget* parent = nullptr);
    ~TfrmMovCaixa() override;

    void btnIncluirClick() override;
    void btnEditarClick() override;
    void btnEliminarClick() override;
    void btnBuscaPlanoClick();   // the chart search: only while an entry is added or edited
    void edtcontaExit();         // the account's side; a warning when its level takes no entries

    // The date a new entry starts with: today, then the date of the entry saved last here.
    QDate dataLembrada() const { return m_dataLembrada; }
    int niveis() const { return m_niveis; }
    // The chart search in single choice; the program's unless replaced. Answers the code ("0":
    // none chosen).
    std::function<QString()> buscaConta;

    QLineEdit* edtcodigo = nullptr;
    QComboBox* edtconta = nullptr;
    QLineEdit* edtDC = nullptr;
    QLineEdit* edtPlano = nullptr;
    QToolButton* btnBuscaPlano = nullptr;
    QComboBox* pc_Rec_Din = nullptr;
    QDateEdit* edtData = nullptr;
    QLineEdit* edtValor = nullptr;
    std::array<QLineEdit*, 5> edtHistorico{}; // edtHistorico1 .. edtHistorico5

protected:
    void montaRegistro() override;
    void aoIncluir() override;
    void validaCampos() override;
    void antesDeGravar(Operacao& op) override;
    void depoisDeSalvar(int chave) override;
    void depoisDeAtivar() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void carregaListas();
    void mostraConta();                 // edtDC and edtPlano follow the account chosen
    int contaEscolhida() const;
    std::optional<vk::livrocaixa::Conta> conta(int codigo) const;
    void escolheConta(int codigo);

    TdtmCaixaVKQ& m_caixa;
    QMap<int, vk::livrocaixa::Conta> m_contas;
    QDate m_dataLembrada = QDate::currentDate();
    QDate m_dataSalva;
    int m_niveis = 0;
    bool m_senhaAoEliminar = false;
    QString m_senhaGuardada; // enciphered, as stored
    bool m_avisando = false;
};
