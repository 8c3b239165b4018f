#pragma once
// "CTE - Conhecimento de transporte eletrônico", the CT-e report: the conference of the CT-e
// (model 57 only, an MDF-e is never listed) with their parties, types, values and optionally their
// instalments, the cancelled and voided CT-e from DANFECTE, and the salespeople's commissions.
// Each ticked filter writes its clause into its fixed line of the statement with its values
// bound; an unticked one leaves its line empty. Text report of 160 columns (95 for the cancelled
// model); the spreadsheet run writes a heading row and one row per CT-e. No widget.
#include <platform/db/Decimal.h>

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
struct Contexto;

namespace vk::cte {

enum class ModeloRelatorioCte { Conferencia, Cancelados, Comissoes };

struct FiltrosRelatorioCte {
    std::optional<int> cliente;                  // chkCliente1: in any of the four roles
    std::optional<int> vendedor;                 // chkVendedor1
    std::optional<int> motorista;                // chkMotorista
    std::optional<int> veiculo;                  // chkVeiculo
    std::optional<std::pair<int, int>> numero;   // chkNumero: the internal code
    std::optional<int> empresa;                  // chkCod1
    std::optional<std::pair<QDate, QDate>> datas; // chkDataEmi (also the cancelled model's sending date)
    std::optional<QString> cfop;                 // chkCfop: digits
    std::optional<int> tipoServico, tipoCte, forma, tomador, quem;
    bool porData = false; // rdDataEmis; else rdNroNota
    bool parcelas = false; // chkParcelas
};

// The statements' lines (fixed text and the filter lines at their numbers) and the values bound.
// `vendedorDaVez` fills line 9 (the commission model's salesperson).
QStringList linhasCte(const FiltrosRelatorioCte& f, std::optional<int> vendedorDaVez, QVariantMap& p);
QStringList linhasVendedores(const FiltrosRelatorioCte& f, QVariantMap& p);
QStringList linhasCanceladas(const FiltrosRelatorioCte& f, QVariantMap& p);

// R2(rate × total / 100), ties to the even cent.
vk::Decimal comissaoCte(const vk::Decimal& taxa, const vk::Decimal& total);

// One spreadsheet row as (value, kind) pairs: kind "A" text, "N" number, "D" date.
using LinhaPlanilhaCte = std::function<void(const QStringList&)>;

// Reads the CT-e on the report connection of the main database (the customers on the
// receivables database, the cancelled on the fiscal one) and writes the model into an open-and-
// close run of the text report (preview). With a sheet the conference and commission models write
// their rows instead and the text report is aborted at the end; the cancelled model has no sheet.
// `passo` is called once per CT-e (the progress bar).
void imprimeRelatorioCte(TfrmRdp& r, const Contexto& ctx, ModeloRelatorioCte modelo, const FiltrosRelatorioCte& f, const QDate& hoje,
                         const LinhaPlanilhaCte& planilha = {}, const std::function<void()>& passo = {});

} // namespace vk::cte
