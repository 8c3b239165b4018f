#pragma once
// The report forms of the general cash book: "Movimento de caixa" (the cash-book report,
// analytic or synthetic, and the current balance) and "Balancete gerencial do plano de contas"
// (the management trial balance, with or without the entries, and the monthly one). Both check
// the month, year and dates before anything runs and refuse "Conta" without an account.
#include <core/FileExcel.h>
#include <data/Contexto.h>
#include <finance/cashbook/rules/LivroCaixaRegras.h>

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TdtmCaixaVKQ;
class TfrmRdp;

// The frame both forms share: title bar, tool bar and quick menu put on at the first showing,
// the options below, Enter moving to the next control.
class JanelaLivroCaixa : public QDialog {
    Q_OBJECT
public:
    JanelaLivroCaixa(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, const QString& nomeForm, const QString& legenda,
                     QWidget* parent);

    QFrame* pnlPrincipal = nullptr;
    QFrame* pnlTolBarTitulo = nullptr;
    QFrame* tolBar = nullptr;
    QFrame* corpo = nullptr;
    QToolButton* btnSaida = nullptr;
    QToolButton* btnImprime = nullptr;

    // Common options.
    QComboBox* edtMes = nullptr; // the month: "01" .. "12" offered, typed text accepted
    QLineEdit* edtAno = nullptr;
    QCheckBox* chkData = nullptr;
    QLineEdit* edtData1 = nullptr;
    QLineEdit* edtData2 = nullptr;
    QCheckBox* chkconta = nullptr;
    QComboBox* ComboConta = nullptr;
    QCheckBox* chkDC = nullptr;
    QRadioButton* ComboD = nullptr;
    QRadioButton* ComboC = nullptr;
    QCheckBox* chkMultiContas = nullptr;

    // The chart search: single ("MultiSelect=Nao") or multiple choice; the program's unless
    // replaced. Answers the code, or the ",code;" list ("0": none).
    std::function<QString(bool multi)> buscaContas;

    void FormActivate();
    void chkcontaClick();
    void chkDataClick();
    void chkDCClick();
    void chkMultiContasClick();
    void btnSaidaClick() { accept(); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    virtual void depoisDeAtivar() {}
    virtual QList<std::pair<QString, QToolButton*>> botoesExtras() { return {}; }
    // The options read into the period and filters, or a message and nothing.
    bool lePeriodo(vk::livrocaixa::Periodo& p);
    std::optional<vk::livrocaixa::Conta> contaEscolhida(bool& recusada);
    QString tipoEscolhido() const;
    void carregaContas();
    void avisa(const QString& texto);
    QWidget* linha(QWidget* pai, const QList<QWidget*>& controles);

    Contexto m_ctx;
    TdtmCaixaVKQ& m_caixa;
    TfrmRdp& m_rdp;
    QString m_nomeForm;
    QString m_titulo;
    std::optional<QString> m_multi;
    bool m_primeiraAtivacao = true;
    QGroupBox* m_selecao = nullptr;
};

class TMrgMovCaixaGeral : public JanelaLivroCaixa {
    Q_OBJECT
public:
    TMrgMovCaixaGeral(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, QWidget* parent = nullptr);

    QRadioButton* chkAnalitico = nullptr;
    QRadioButton* chkSintetico = nullptr;
    QCheckBox* OrdemData = nullptr;
    QCheckBox* chkL1 = nullptr;
    QLineEdit* edtL1 = nullptr;
    QCheckBox* chkHisCom = nullptr;
    QToolButton* btnSaldo = nullptr;
    QLabel* lblSaldo = nullptr;

    void btnImprimeClick();
    void btnSaldoClick();
    void chkL1Click();

protected:
    QList<std::pair<QString, QToolButton*>> botoesExtras() override;
};

class TmrgBalanceteGerencial : public JanelaLivroCaixa {
    Q_OBJECT
public:
    TmrgBalanceteGerencial(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, QWidget* parent = nullptr);

    QRadioButton* chkBalancete = nullptr;
    QRadioButton* rdplano = nullptr;
    QRadioButton* rdBalMes = nullptr;
    QCheckBox* OrdemData = nullptr;
    QCheckBox* chkPM = nullptr;
    QComboBox* comboPM = nullptr; // typed text accepted: checked at the print
    QToolButton* btnExcel = nullptr;
    FileExcel excel;

    int niveis() const { return m_niveis; }
    void btnImprimeClick();
    void btnExcelClick();
    void chkPMClick();

protected:
    QList<std::pair<QString, QToolButton*>> botoesExtras() override;
    void depoisDeAtivar() override;

private:
    void imprime(bool exporta);
    int m_niveis = 0;
};
