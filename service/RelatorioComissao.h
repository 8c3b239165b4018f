#pragma once
// "Comissão de mecanicos": the labour amounts, commissions and revenue of each mechanic (or
// technician) over the service orders, in the text report (80 columns for the first two models,
// 135 for the others) or as spreadsheet rows. Each ticked filter writes its clause into its fixed
// line of the statement with its values bound; an unticked one leaves its line empty. No widget.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class TdtmAplicativo;
class TfrmRdp;

namespace vk::os {

enum class ModeloComissao { Relatorio, Totalizador, Mercadorias, MaoDeObra, Departamentos, Lucratividade };

struct FiltrosComissao {
    std::optional<std::pair<QDate, QDate>> datas;  // chkData
    std::optional<std::pair<int, int>> ordens;     // chkNro
    std::optional<int> mecanico;                   // chkNMecanico
    std::optional<std::pair<int, int>> produtos;   // chkProd
    std::optional<QList<int>> status;              // chkStatus: the ticked statuses (none: no clause)
    bool porNome = true;                           // rdnome; false: ordCodigo
};

// The statements' lines (fixed text and the filter lines at their numbers) and the values bound.
QStringList linhasMecanicos(const FiltrosComissao& f, QVariantMap& p);
QStringList linhasOrdens(const FiltrosComissao& f, QVariantMap& p);
QStringList linhasItens(const FiltrosComissao& f, QVariantMap& p);
QStringList linhasServicos(const FiltrosComissao& f, QVariantMap& p);
QStringList linhasDepartamentos(const FiltrosComissao& f, int mecanico, QVariantMap& p);
// The status clause on a column: " and ((col=1) or (col=4))"; nothing for no status.
QString clausulaStatus(const QList<int>& status, const QString& coluna);

// One spreadsheet row as (value, kind) pairs: kind "A" text, "N" number.
using LinhaPlanilha = std::function<void(const QStringList&)>;

// Reads on the report connection of the main database and writes the model into an open-and-
// close run of the text report (preview). With a sheet the same run writes its rows instead and
// the text report is aborted at the end. `assistencia`: technicians, no plate column.
void imprimeComissao(TfrmRdp& r, TdtmAplicativo& m, ModeloComissao modelo, const FiltrosComissao& f, bool assistencia,
                     const QDate& hoje, const LinhaPlanilha& planilha = {});

} // namespace vk::os
