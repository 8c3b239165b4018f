#pragma once
// The statement of "Relatório funcionários" over MECANICO: each ticked filter writes its clause
// into its fixed line with its values bound; an unticked one leaves its line empty.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>

class TdtmAplicativo;

namespace vk::os {

struct FiltrosFuncionarios {
    std::optional<std::pair<int, int>> codigos; // chkNro
    std::optional<int> funcionario;             // chkNMecanico
    // chkData .. chkData5: admission, admission exam, dismissal exam, medical evaluation, next evaluation.
    std::optional<std::pair<QDate, QDate>> datas[5];
    bool porNome = true; // rdnome; false: ordCodigo
};

// The statement's lines (the fixed text, the filter lines 4 to 10, the order on line 15) and
// the values they bind.
QStringList linhasFuncionarios(const FiltrosFuncionarios& f, QVariantMap& parametros);

// The rows of the statement, read on the report connection of the main database.
QList<QVariantMap> funcionarios(TdtmAplicativo& m, const FiltrosFuncionarios& f);

} // namespace vk::os
