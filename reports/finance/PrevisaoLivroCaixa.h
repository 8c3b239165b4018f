#pragma once
// "Movimento de caixa - Previsao de Lançamentos": the cash book as it will be. The balance
// before the period, then the open receivables and payables due in it, attached to the chart's
// accounts by the title's PLANO_CONTA (= COD_CTB): one line per title in due-date order
// (analytic) or one line per account with the sum of its titles (synthetic). Revenue accounts
// ("C") draw on the receivables, expense accounts ("D") on the payables, at their stored open
// balances. The titles are read in one read (or one grouped read) per database.
#include <finance/cashbook/MrgLivroCaixa.h>

class TdtmAplicativo;
class TdtmReceber;

namespace vk::relatorios {
class Molde;
}
namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::previsaocaixa {

struct Opcoes {
    bool sintetico = false;
    vk::livrocaixa::Periodo periodo; // checked; a month runs to its last day
    std::optional<int> conta;
    QString tipo; // "D" or "C"; empty: both
    std::optional<QString> multi;
};

struct Bancos {
    vk::db::Database& receber;
    vk::db::Transaction* txReceber;
    vk::db::Database& aplicativo;
    vk::db::Transaction* txAplicativo;
};

void imprime(Molde& m, TdtmCaixaVKQ& caixa, const Bancos& b, const Opcoes& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::previsaocaixa

// The cash-book report's window with the forecast's print: no history filter.
class TmrgMovCaixaGeralPrevisao : public TMrgMovCaixaGeral {
    Q_OBJECT
public:
    TmrgMovCaixaGeralPrevisao(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber,
                              QWidget* parent = nullptr);
    void btnImprimeClick();

private:
    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
};
