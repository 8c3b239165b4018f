#pragma once
// The raw materials of composite products out on approval: a formula row of PRODUTOCOMPOSTO
// (COD_COMP the composite, COD_RED the raw material) stands for QTD_FORMULA units of the
// composite using QTD_COMP of the raw material. One routine works out, per raw material, what
// the open approvals take (the view CONSULTA_CONDICIONAL through every formula using it, plus
// the raw material's own approvals), the consumption of a quantity of the composite and the
// balance; each caller says whether its own consumption is among those approvals.
#include <platform/db/Decimal.h>

#include <QHash>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::condicional {

// 1 / QTD_FORMULA rounded to 8 decimals; 0 when the formula yields 0.
vk::Decimal fatorFormula(const vk::Decimal& qtdFormula);
// What `quantidade` units of the composite take of one raw material: QTD_COMP x quantity x
// factor, rounded to 3 decimals.
vk::Decimal consumoFormula(const vk::Decimal& qtdComp, const vk::Decimal& quantidade, const vk::Decimal& qtdFormula);

struct SaldoMateriaPrima {
    vk::Decimal estoque;   // QTD_EST
    vk::Decimal consumo;   // what this selection takes
    vk::Decimal outras;    // what the other open approvals take
    vk::Decimal pedido;    // EST_PED_COM
    vk::Decimal saldo;     // stock - consumption - others + orders, 2 decimals
};
// `emAprovacao` is the raw material's whole quantity on open approvals; when `descontaConsumo`
// and that is above 0, the selection's own consumption comes out of it.
SaldoMateriaPrima saldoMateriaPrima(const vk::Decimal& estoque, const vk::Decimal& pedido, const vk::Decimal& emAprovacao,
                                    const vk::Decimal& consumo, bool descontaConsumo);

// The quantity of each raw material on open approvals, each read once and kept for the run.
class AprovacoesMateriaPrima {
public:
    AprovacoesMateriaPrima(vk::db::Database& db, vk::db::Transaction* tr = nullptr) : m_db(db), m_tr(tr) {}
    vk::Decimal quantidade(int materiaPrima);

private:
    vk::Decimal emCondicional(int produto);
    vk::db::Database& m_db;
    vk::db::Transaction* m_tr;
    QHash<int, vk::Decimal> m_materias, m_produtos;
};

} // namespace vk::condicional
