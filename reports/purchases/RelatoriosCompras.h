#pragma once
// The pages of the purchase report, composed through the shared frame: the note conference
// (with or without items, SPED values and instalments), the items by product or by department
// (movement or totaliser), the lots, the PIS/COFINS CST totaliser by CFOP and the analysis by
// supplier. Money and quantities are vk::Decimal; every total is the sum of the values read.
#include <reports/purchases/rules/ConsultaCompras.h>

#include <functional>

class TfrmRdp;

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::compras {

// Where a report reads: a connection and the transaction of its snapshot.
struct Base {
    vk::db::Database& db;
    vk::db::Transaction* tr = nullptr;
};

struct OpcoesNotas {
    FiltroNotas filtro;
    bool itens = false;     // "Conferência de notas c/ itens"
    bool sped = false;      // "Imprimir valores SPED PIS/COFINS/ICMS"
    bool parcelas = false;  // "Imprimir parcelas"
};

// The payee code of a supplier (its payee row created or refreshed by the payables service).
using Favorecido = std::function<int(int fornecedor)>;

// Each answers false when the run did not open (the sheet not chosen); a cancelled run throws
// RelatorioCancelado from the frame's progress step.
bool imprimeNotas(Molde& m, TfrmRdp& r, Base b, const OpcoesNotas& o, const Favorecido& favorecido, const QDate& hoje = QDate::currentDate());

enum class TipoItens { Movimento, Totalizador };

struct OpcoesItens {
    FiltroProdutos filtro;
    TipoItens tipo = TipoItens::Movimento;
    bool porDepartamento = false;
};

// `noSetor` answers whether a department is in the chosen sector (asked once per department);
// with "Por departamento" the sector narrows the departments instead.
bool imprimeItens(Molde& m, TfrmRdp& r, Base b, const OpcoesItens& o, const std::function<bool(int)>& noSetor,
                  const QDate& hoje = QDate::currentDate());
bool imprimeLotes(Molde& m, Base b, const FiltroProdutos& f, const QDate& hoje = QDate::currentDate());

// A row of the PIS/COFINS code list: the code and its line.
struct SituacaoPc {
    int codigo = 0;
    QString descricao;
};
// The entry codes in the list's order.
bool imprimeTotaisCst(Molde& m, TfrmRdp& r, Base b, const FiltroProdutos& f, const QList<SituacaoPc>& entradas,
                      const QDate& hoje = QDate::currentDate());
bool imprimeFornecedores(Molde& m, Base b, const FiltroFornecedores& f, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::compras
