#pragma once
// "Conta bancárias": the statement of the shop's money accounts (CONTAS_DINHEIRO) for a month or
// a date range, each account opening with its previous balance, or the list of the accounts with
// their current balances. Everything is read from the cash book: the entries of the period in
// one read, the previous and the current balances in one grouped read; nothing is written.
#include <reports/common/JanelaRelatorio.h>

#include <finance/cashbook/rules/LivroCaixaRegras.h>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TdtmCaixaVKQ;

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::bancos {

struct OpcoesExtrato {
    bool saldos = false;             // "Saldos das contas" in place of "Extrato"
    vk::livrocaixa::Periodo periodo; // checked by vk::livrocaixa::confere
    std::optional<int> conta;        // "Conta bancária": one account only
    bool historicoComplementar = false;
};

// The chosen model printed through the frame (opened here with its width).
void imprimeExtratoBancos(Molde& m, TdtmCaixaVKQ& caixa, const OpcoesExtrato& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::bancos

class TmrgMovBanco : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgMovBanco(const Contexto& ctx, TfrmRdp& rdp, TdtmCaixaVKQ& caixa, QWidget* parent = nullptr);

    QRadioButton* ModeloExtrato = nullptr;
    QRadioButton* ModeloSaldo = nullptr;
    QRadioButton* OrdemData = nullptr;
    QCheckBox* chkconta = nullptr;
    QComboBox* ComboConta = nullptr;
    QComboBox* edtMes = nullptr;
    QLineEdit* edtAno = nullptr;
    QCheckBox* chkData = nullptr;
    QLineEdit* edtData1 = nullptr;
    QLineEdit* edtData2 = nullptr;
    QCheckBox* chkHisCom = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmCaixaVKQ& m_caixa;
};
