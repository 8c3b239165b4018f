#pragma once
// The printed reports of the general cash book, through the text report: the cash book
// (analytic: every entry of the period; synthetic: one line per account) and the management
// trial balance (the chart as a tree with its roll-ups and shares, with or without the entries,
// or one column per month), the trial balances also as a spreadsheet with the same content.
// Every figure comes from vk::livrocaixa (one grouped read per sum); the totals printed are
// the sums of the values printed. The period is checked before these are called.
#include <finance/cashbook/rules/LivroCaixaRegras.h>

class FileExcel;
class TdtmCaixaVKQ;
class TfrmRdp;

namespace vk::livrocaixa {

struct OpcoesLivro {
    bool sintetico = false;
    bool historicoComplementar = false;
    Periodo periodo;
    Filtros filtros;
};

// Opens the report (preview), prints the model and closes it.
void imprimeLivroCaixa(TfrmRdp& r, TdtmCaixaVKQ& caixa, const OpcoesLivro& o, const QDate& hoje = QDate::currentDate());

struct OpcoesBalancete {
    enum class Modelo { Balancete, ComMovimento, PorMes };
    Modelo modelo = Modelo::Balancete;
    Periodo periodo;
    int niveis = 0;
    std::optional<Conta> conta;   // "Conta": the account and its subtree
    QString tipo;                 // "D" or "C": only level-1 accounts of that type
    std::optional<QString> multi; // "Selecionar multi contas"
    int meses = 1;                // "Balancete por mês": 1 to 12
};

// Prints the trial balance; with `excel` the same content goes to the sheet (opened, written and
// closed here) and the text report is dropped.
void imprimeBalancete(TfrmRdp& r, TdtmCaixaVKQ& caixa, const OpcoesBalancete& o, FileExcel* excel = nullptr,
                      const QDate& hoje = QDate::currentDate());

// The amount as the reports print it ("#,##0.00" in the user's separators: 1.234,50; -17,50).
QString valorRelatorio(const vk::Decimal& v);

} // namespace vk::livrocaixa
