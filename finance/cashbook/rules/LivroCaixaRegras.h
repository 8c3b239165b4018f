#pragma once
// What the general cash book decides without windows: the chart of accounts read as a tree,
// the checks of a hand entry and the columns the save copies from its account, the period of
// a report (checked before anything runs), the previous and the current balance, and the
// figures of the cash-book report and of the trial balances. Every sum is read per account in
// one grouped statement, never per entry; money is exact (vk::Decimal).
#include <platform/db/Decimal.h>

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>
#include <vector>

class ConfigGeralStore;
class TdtmCaixaVKQ;

namespace vk::livrocaixa {

// The statements the cash book's reads have run in this process (for the benchmark).
int comandosExecutados();

// The chart's number of levels: the setting edtNroNiveisCaixa read after a "0", so an empty
// setting is 0 and no account takes entries.
int niveisDoPlano(ConfigGeralStore* config);

// One account of CONTASC.
struct Conta {
    int codigo = 0;
    QString nome;
    QString tipo; // TIP_CON: "C" credit, anything else debit
    QString ctb;  // COD_CTB
    int nivel = 0;
    std::array<int, 6> n{}; // COD_N1 .. COD_N6
    bool credito() const { return tipo.trimmed() == QLatin1String("C"); }
};

Conta contaDaLinha(const QVariantMap& linha);
std::optional<Conta> contaDoPlano(TdtmCaixaVKQ& caixa, int codigo);
// The whole chart, ordered by its six codes.
std::vector<Conta> planoDeContas(TdtmCaixaVKQ& caixa);

// ---- Hand entries ----

inline const char* const kMsgNivel = "Nível da conta selecionada não é válido...";
inline const char* const kMsgHistorico = "O histórico deve ser informado.";
inline const char* const kMsgValor = "O Valor do lançamento não informado";
inline const char* const kMsgConta = "Conta não informada ";

// The reasons an entry is refused, in the order the window lists them under "Campos
// rejeitados:": the account's level, the history, the amount, the account.
QStringList rejeicoesDoLancamento(const std::optional<Conta>& conta, int niveis, const QString& historico,
                                  const std::optional<vk::Decimal>& valor, int codigoConta);
// The columns a save takes from the account and the date: TIPO, MES, ANO, COD_N1 .. COD_N6.
QVariantMap colunasDoLancamento(const Conta& conta, const QDate& data);

// ---- The period of a report ----

struct Periodo {
    bool porData = false;
    QString mes, ano;       // as typed (used when porData is off)
    QString data1, data2;   // dd/mm/yyyy as typed (used when porData is on)
    // Filled by confere():
    int m = 0, a = 0;
    QDate de, ate;
    // The first day the report covers: the previous balance ends the day before.
    QDate inicio() const { return porData ? de : QDate(a, m, 1); }
    // The selection line of the report headers.
    QString texto(const QString& prefixoData) const;
};

// Checks and reads the month and year, or the dates, as typed; the message when they are no
// month (1 to 12), no year (1900 to 9999) or no date, or when the range runs backwards.
std::optional<QString> confere(Periodo& p);

// The period's condition on MOV_CAIXA (alias m): by month and year (MES, ANO) or by DATA, with
// its parameters added to `params`.
QString condicaoPeriodo(const Periodo& p, QVariantMap& params);

// Credits − debits of every entry dated before `inicio`, whatever its account (rounded to 2).
vk::Decimal saldoAnterior(TdtmCaixaVKQ& caixa, const QDate& inicio);
// Credits − debits of the whole cash book (rounded to 2).
vk::Decimal saldoAtual(TdtmCaixaVKQ& caixa);

// The multi-account selection: ",code;" for each account chosen in the search; "0" (a
// cancelled search) selects none. Without a selection every account passes.
bool passaMulti(const std::optional<QString>& selecao, int codigo);

// ---- The cash-book report ----

struct Filtros {
    int conta = 0;              // "Conta receita/despesas": one account (0: all)
    QString tipo;               // "D" or "C" (empty: both)
    QString historico;          // a prefix of the first history line (empty: none)
    std::optional<QString> multi;
};

struct LancamentoLivro {
    QDate data;
    int conta = 0;
    QString nomeConta;
    QString tipo;
    vk::Decimal valor;
    QString historico[5];
};

// The filters' typed text checked before anything runs: a history prefix with a character the
// cash book cannot hold (the database is Windows-1252) is refused with a message.
std::optional<QString> confere(const Filtros& f);

// The analytic model's entries of the period, in date order, joined to the chart (an entry of an
// account no longer in the chart is left out).
std::vector<LancamentoLivro> lancamentosDoPeriodo(TdtmCaixaVKQ& caixa, const Periodo& p, const Filtros& f);

struct SomaConta {
    Conta conta;
    vk::Decimal soma;
};
// The synthetic model: the sum of each chart account's entries of the period, accounts ordered by
// their first three codes and name; accounts whose sum is 0 are left out. One grouped read.
std::vector<SomaConta> somasDoPeriodo(TdtmCaixaVKQ& caixa, const Periodo& p, const Filtros& f);
// Every entry of the period by account code, in date order (the trial balance's entries).
QMap<int, std::vector<LancamentoLivro>> lancamentosPorConta(TdtmCaixaVKQ& caixa, const Periodo& p);

// ---- The trial balances ----

// The sum of VALOR per account code over the period, whatever TIPO (one grouped read).
QMap<int, vk::Decimal> somasPorConta(TdtmCaixaVKQ& caixa, const Periodo& p);
// The sums per account for each month of a span of n months from (m0, y0): slot i for month i.
QMap<int, std::array<vk::Decimal, 12>> somasPorMes(TdtmCaixaVKQ& caixa, int m0, int y0, int n);
// The month and year of column i of a span from (m0, y0).
std::pair<int, int> mesDaColuna(int m0, int y0, int i);

// Whether account c is a descendant of a for the roll-up: same first code, another level, and
// the same codes where a's codes 2 to 5 are not 0.
bool descendente(const Conta& a, const Conta& c);
// total × 100 / parte-de, 0 when either is 0, rounded to 2 (ties to even).
vk::Decimal participacao(const vk::Decimal& parte, const vk::Decimal& todo);

// The chart as the trial balance walks it.
class ArvorePlano {
public:
    explicit ArvorePlano(std::vector<Conta> contas);
    const std::vector<Conta>& contas() const { return m_contas; }
    // Level-1 accounts: credit ("C") before debit ("D"), then by code. `tipo` "D" or "C" keeps
    // only that type.
    std::vector<const Conta*> nivel1(const QString& tipo) const;
    // The accounts of level L+1 under `pai`, by code.
    std::vector<const Conta*> filhos(const Conta& pai) const;
    // The condition of "Conta" on level `nivel`: true when the account may print at that level.
    static bool passaConta(const Conta& c, const std::optional<Conta>& escolhida);
    // Own value and descendants value from per-account sums.
    vk::Decimal descendentes(const Conta& a, const QMap<int, vk::Decimal>& somas) const;
    std::array<vk::Decimal, 12> descendentesPorMes(const Conta& a, const QMap<int, std::array<vk::Decimal, 12>>& somas) const;

private:
    std::vector<Conta> m_contas;
};

// The label of an account in the trial balances: its path as plain numbers joined by "." (three
// parts up to level 3, then as many as its level) and, when `nome`, " - " and its name.
QString rotuloConta(const Conta& c, bool nome = true);
// The synthetic label: 01.002.003 - NAME (the first three codes, zero-filled 2, 3, 3).
QString rotuloSintetico(const Conta& c);

} // namespace vk::livrocaixa
