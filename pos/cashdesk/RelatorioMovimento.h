#pragma once
// The cash desk movement report ("Relatório de movimento de caixa") over a period: the desk
// totals (with the averages of the period and of the previous month in the average model),
// the entries per day or the entries per desk, as a text report in preview.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <functional>

class TfrmRdp;
class TdtmAplicativo;

namespace vk::caixa {

enum class ModeloMovimento { Relatorio, PorData, PorCaixa, PorMedia };

struct FiltroMovimento {
    bool porData = false;
    QDate inicio, fim;
    bool porOperador = false;
    QString operador;     // as typed: compared as the start of the desk's operator, wildcards taken literally
    bool somenteF2 = false; // only manual entries and withdrawals in the entry listings
    ModeloMovimento modelo = ModeloMovimento::Relatorio;
};

// `progresso` (when given) hears the number of desks printed so far out of the total.
void ImprimeMovimento(TfrmRdp& rdp, TdtmAplicativo& api, const FiltroMovimento& f, const QString& nomeOutros,
                      const std::function<void(int feitos, int total)>& progresso = {});

// An amount or a quantity as the desk reports print it, with the user's separators ("1.234,50").
QString textoRelatorio(const vk::Decimal& v, int casas = 2);
// A quantity as a number reads, with the user's separators and no zeros after its last digit:
// 50 is "50", 1.5 is "1,5" ("50,000" would read as fifty thousand to some).
QString textoQuantidade(const vk::Decimal& v);

// The LIKE pattern of a typed text that must match as the start of a value: the wildcards and
// the escape character of the text are escaped with "\".
QString padraoInicio(const QString& texto);

} // namespace vk::caixa
