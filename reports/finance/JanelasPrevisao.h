/*
 * Declares three report windows that share one pattern from JanelaRelatorio: the constructor
 * builds the controls, padroes writes the default dates, and executa turns the controls into
 * options and prints. The controls are public so that other code can set and read them by name;
 * they belong to their Qt parents, so nobody should delete them through these pointers. The
 * windows keep a reference to the receivables module and take their readings from it, so it must
 * outlive them.
 */
#pragma once
// The receivables ledger and forecast windows: "Diário auxiliar" (the receivables day by day,
// dressed), "Previsão de recebimentos" (the open instalments day by due
// day, dressed, with its spreadsheet) and "Previsão de recebimento por períodos" (by periods of
// days typed one a line), a plain window (no title bar, no quick menu) whose start date is today
// at every activation. Every typed value is read before anything runs.
#include <reports/common/JanelaRelatorio.h>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class TdtmReceber;

// Requires both ends of its period and refuses an end before the start. It has no sheet: executa
// ignores its argument.
class TMrgDiarioAuxiliar : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgDiarioAuxiliar(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton* ModeloRelatorio = nullptr;
    QRadioButton* ModeloTotalizador = nullptr;
    QLineEdit* EdtDataIn = nullptr;
    QLineEdit* EdtDataFim = nullptr;
    QCheckBox* chkCod = nullptr;
    QLineEdit* edtCod = nullptr;
    QCheckBox* chkAtivoInativo = nullptr;
    QRadioButton* rdAtivo = nullptr;
    QRadioButton* rdInativo = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    // Borrowed, not owned; a reference, so it cannot be null or be pointed at another module
    // later.
    TdtmReceber& m_receber;
};

class TMrgPrevisaodeRecebimento1 : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgPrevisaodeRecebimento1(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent = nullptr);

    QRadioButton* rdData = nullptr;
    QRadioButton* rdTitulo = nullptr;
    QRadioButton* rdNomeCli = nullptr;
    QRadioButton* ModeloRelatorio = nullptr;
    QRadioButton* ModeloTotalizador = nullptr;
    // The required due period. The similarly named edtDataIn and edtDataFim of this class hold the
    // optional issue dates, whereas in the ledger window names like those hold the main period.
    QLineEdit* edtData1 = nullptr;
    QLineEdit* edtData2 = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QToolButton* btnCliente = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* ChkDataEmi = nullptr;
    QLineEdit* edtDataIn = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QCheckBox* ChkValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QCheckBox* chkCaixa = nullptr;
    QRadioButton* chkOp1 = nullptr;
    QRadioButton* chkOp2 = nullptr;
    QCheckBox* chkCod = nullptr;
    QLineEdit* edtCod = nullptr;
    QCheckBox* chkAtivoInativo = nullptr;
    QRadioButton* rdAtivo = nullptr;
    QRadioButton* rdInativo = nullptr;
    QCheckBox* chkBoletos = nullptr;
    QRadioButton* rdEmitidos = nullptr;
    QRadioButton* rdNaoEmitidos = nullptr;
    QCheckBox* chkEstado = nullptr;
    QComboBox* edtEstado = nullptr;
    QCheckBox* chkFone = nullptr;

protected:
    // The one executa of the three that uses its argument, to choose between sheet and no sheet.
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmReceber& m_receber;
};

class TmrgPrevisaoRecebimentos2 : public JanelaRelatorio {
    Q_OBJECT
public:
    TmrgPrevisaoRecebimentos2(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent = nullptr);

    // References to the base class's own pointers, not copies, so they follow the base if it ever
    // assigns another button. They add no button of their own.
    QToolButton*& BtnSair = btnSair;
    QToolButton*& SpeedButton1 = btnImprimir;
    QRadioButton* rdData = nullptr;
    QRadioButton* rdRel = nullptr;
    QRadioButton* rdTotal = nullptr;
    QLineEdit* EdtDataIn = nullptr;
    // One number of days per line. A bad line stops the run and is named by its position, counted
    // from one.
    QPlainTextEdit* edtMemo1 = nullptr;
    QCheckBox* chkAtivoInativo = nullptr;
    QGroupBox* rdAtivoInativo = nullptr;
    QRadioButton* rdAtivo = nullptr;
    QRadioButton* rdInativo = nullptr;
    QCheckBox* ChkNome = nullptr;
    QLineEdit* EdtNome = nullptr;
    QToolButton* btnCliente = nullptr;
    QCheckBox* ChkNumeroTit = nullptr;
    QLineEdit* EdtNumeroTit = nullptr;
    QCheckBox* ChkValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QCheckBox* chkValorIgual = nullptr;
    QLineEdit* edtValorIgual = nullptr;
    QCheckBox* chkCod = nullptr;
    QLineEdit* edtCod = nullptr;
    QCheckBox* chkCaixa = nullptr;
    QRadioButton* chkOp1 = nullptr;
    QRadioButton* chkOp2 = nullptr;
    QCheckBox* chkFone = nullptr;

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmReceber& m_receber;
};
