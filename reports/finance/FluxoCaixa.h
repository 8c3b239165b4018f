#pragma once
// "Fluxo de caixa": the shop's cash flow over a date range from the payables (main database) and
// the receivables (receivables database): what was paid and received, what falls due, or both
// side by side, day by day or as a tree of accounts (receipts by punctuality and customer,
// payments by kind of payee and payee), from an opening cash balance proposed from the cash book.
// Every run reads the report connections the menu item opened, each table once; nothing is
// written. Payables held in an index count at their balance in the index's value.
#include <reports/common/JanelaRelatorio.h>

#include <platform/db/Decimal.h>

#include <QDate>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TdtmAplicativo;
class TdtmCaixaVKQ;
class TdtmReceber;

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::fluxo {

enum class Modelo { Efetuados, Previsao, Agrupado };

struct Opcoes {
    Modelo modelo = Modelo::Efetuados;
    bool porContas = false;                // "Fluxo por contas"
    QDate de, ate;                         // both inclusive
    std::optional<vk::Decimal> saldoCaixa; // "Saldo do caixa" ticked: the opening balance
    std::optional<QString> ativo;          // the customers' ATIVO ("A" or "I")
    bool historico = false;                // the forecast's title lines under each day
};

struct Bancos {
    vk::db::Database& aplicativo;
    vk::db::Transaction* txAplicativo;
    vk::db::Database& receber;
    vk::db::Transaction* txReceber;
};

// The chosen report printed through the frame (opened here with its width).
void imprime(Molde& m, const Bancos& b, const Opcoes& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::fluxo

class TMrgCaixa_FluxodeCaixa : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgCaixa_FluxodeCaixa(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, TdtmCaixaVKQ& caixa,
                           QWidget* parent = nullptr);

    QRadioButton* ModeloRelatorio = nullptr;
    QRadioButton* rdAFaturar = nullptr;
    QRadioButton* ModeloAgrupado = nullptr;
    QRadioButton* rdFlxData = nullptr;
    QRadioButton* rdFlxConta = nullptr;
    QRadioButton* rdData = nullptr;
    QLineEdit* edtDataIn = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QCheckBox* ChkValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QCheckBox* chkAtivoInativo = nullptr;
    QGroupBox* rdAtivoInativo = nullptr;
    QRadioButton* rdAtivo = nullptr;
    QRadioButton* rdInativo = nullptr;
    QCheckBox* chkHistorico = nullptr;

    // "Imprimir Histórico" only with the flow by days of a forecast.
    void Func_ativa();

protected:
    void executa(bool planilha) override;
    void padroes() override;

private:
    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
    TdtmCaixaVKQ& m_caixa;
};
