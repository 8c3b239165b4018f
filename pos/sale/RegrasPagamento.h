#pragma once
// What the counter's payment panel decides without widgets: surcharge against discount, the
// subtotal, the change of one or two payment forms, the document kind of a CPF/CNPJ by its
// digits, the bounds of a change donation, the instalments of a credit sale (values, due dates,
// interest) and the checks of their sum. Amounts are exact and rounded to 2 decimals where the
// rule says (R2 below: half to even, as ArredondaCasas).
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk::frente {

// ---- Surcharge, discount and subtotal ----
// Surcharge and discount net against each other: the larger keeps the difference, the other
// becomes 0; equal, both become 0.
struct AcrescimoDesconto {
    vk::Decimal acrescimo;
    vk::Decimal desconto;
};
AcrescimoDesconto compensaAcrescimoDesconto(const vk::Decimal& acrescimo, const vk::Decimal& desconto);
// R2(surcharge + total + freight - discount).
vk::Decimal subtotalPagamento(const vk::Decimal& acrescimo, const vk::Decimal& total, const vk::Decimal& frete,
                              const vk::Decimal& desconto);
// A percent of the total as an amount, R2 (a surcharge or a discount typed as a percent).
vk::Decimal valorDoPercentual(const vk::Decimal& percentual, const vk::Decimal& total);
// An amount as a percent of the total, R2; 0 for a total of 0.
vk::Decimal percentualDoValor(const vk::Decimal& valor, const vk::Decimal& total);

// ---- Change ----
// One form: the change of what was paid, or nothing when the payment does not cover the
// amount due (compared at 2 decimals).
std::optional<vk::Decimal> trocoUmaForma(const vk::Decimal& aPagar, const vk::Decimal& pago);
// Two forms, after the first amount: the second amount that completes the amount due, or
// nothing when the first covers it.
std::optional<vk::Decimal> completaSegundaForma(const vk::Decimal& aPagar, const vk::Decimal& primeiro);
// Two forms, after the second amount.
struct TrocoDuasFormas {
    enum Situacao {
        Falta,         // the two do not cover the amount due: back to the first amount
        Troco,         // change computed
        TrocoMaiorQueForma // the change exceeds one of the amounts: warn and clear one
    } situacao = Falta;
    vk::Decimal troco;
    bool limpaSegunda = false; // TrocoMaiorQueForma: clear the second (else the first)
};
TrocoDuasFormas trocoDuasFormas(const vk::Decimal& aPagar, const vk::Decimal& primeiro, const vk::Decimal& segundo);
inline const char* const kMsgTrocoMaiorQueForma = "O valor do troco não pode ser maior que uma das formas de pagamento";
// The split of the subtotal over two amounts when the panel is recomputed: a sum above the
// subtotal takes the excess from the first amount (all on the first when nothing is left for
// it); a sum of 0 puts everything on the first.
QPair<vk::Decimal, vk::Decimal> ajustaDuasFormas(const vk::Decimal& subtotal, const vk::Decimal& primeiro, const vk::Decimal& segundo);

// ---- Customer document ----
enum class TipoDocumento { Nenhum, Cpf, Cnpj };
// By the count of digits: fewer than 2 not validated, 2 to 11 a CPF, 12 or more a CNPJ.
TipoDocumento tipoPorDigitos(const QString& texto);
// The register's form of a typed CPF (11 digits) or CNPJ (14 digits), with the column it is
// searched in ("cpf" / "cnpj"); any other count of digits searches nothing (empty).
struct DocumentoBusca {
    QString coluna;
    QString valor;
};
DocumentoBusca documentoParaBusca(const QString& texto);

// ---- Change donation ----
// A donation stands when it is not negative and, both rounded by the rule of five, not above
// the change.
bool doacaoValida(const vk::Decimal& maximo, const vk::Decimal& valor);
inline const char* const kMsgTrocoInvalido = "Valor do troco invalido";

// ---- Instalments ----
struct Parcela {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};
struct TermosParcelas {
    vk::Decimal valorTitulo; // the amount of the credit, down payment included
    vk::Decimal entrada;
    int vezes = 0;
    int periodo = 30;        // days between instalments; 30 is one calendar month
    std::optional<vk::Decimal> jurosPercentual; // interest on the financed amount (table)
    int diaVencimento = 0;   // the customer's due day (0: none)
    QDate base;              // the printer's date
};
struct ParcelasGeradas {
    vk::Decimal valorTitulo; // down payment + financed amount (with interest)
    vk::Decimal financiado;
    QList<Parcela> parcelas;
};
// The instalments of a credit sale: R2(financed / count) each, the rounding difference on the
// last; numbered from 2 when a down payment takes number 1. A count below 1 gives no
// instalments (nothing to divide).
ParcelasGeradas geraParcelas(const TermosParcelas& termos);
// The first due date's base with the customer's due day: that day in the base's month; in
// February a day above 28 is the 28th (leap years too), in another shorter month its last day.
QDate baseDoDiaVencimento(const QDate& base, int dia);
// The due date after `anterior` (the base for the first instalment): one calendar month later
// (monthly: a due day, or a period of 30), else `periodo` days later. Month by month, a day the
// month lacks falls on its last day and stays there: 31/01 gives 28/02, 28/03, 28/04.
QDate vencimentoDaParcela(const QDate& anterior, int periodo, bool mensal);
// The printer's date text: "dd/mm/yyyy" (or "dd/mm/yy"), or six digits ddmmyy. No date (a
// printer that answers none, or text that is not a date) is today.
QDate dataDaImpressora(const QString& texto, const QDate& hoje);
// The interest percent of the settings' interest table (instalments, percent) for a count of
// instalments: the first row of that count, or nothing.
std::optional<vk::Decimal> jurosDaTabela(const QList<QPair<int, vk::Decimal>>& tabela, int vezes);

// The check of the instalments against the financed amount (title - down payment, R2): rows
// due before today, the running sum, and what the last row must take to close the sum.
struct SomaParcelas {
    vk::Decimal soma;
    vk::Decimal diferenca; // financed - sum (added to the last row to repair it)
    QList<int> vencidas;   // instalment numbers due before today
    bool fecha = false;    // the sum equals the financed amount
};
SomaParcelas verificaSoma(const QList<Parcela>& parcelas, const vk::Decimal& valorTitulo, const vk::Decimal& entrada,
                          const QDate& hoje);
// The instalment lines of the closing check, each followed by CRLF (sums by the rule of five).
QString linhasVerificacaoParcelas(const QList<Parcela>& parcelas, const vk::Decimal& valorTitulo, const vk::Decimal& entrada,
                                  int codCliente, const QDate& hoje);

} // namespace vk::frente
