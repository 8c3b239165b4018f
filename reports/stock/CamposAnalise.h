#pragma once
// The typed fields the sales and purchase analyses share, read before a run: the period (two
// dates, the end not before the start) and the code range. A value that does not read gives
// the field to focus and the message naming it.
#include <reports/stock/rules/MovimentoPeriodo.h>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace vk::relatorios::estoque {

struct Recusa {
    QWidget* campo = nullptr;
    QString texto;
};

// `rotulo` names the period in the message ("Periodo de processamento").
std::optional<Recusa> lePeriodo(QLineEdit* de, QLineEdit* ate, const QString& rotulo, Periodo& p);
std::optional<Recusa> leCodigos(QLineEdit* de, QLineEdit* ate, std::optional<std::pair<int, int>>& codigos);
// A list filter that is on needs an entry chosen: "<caption>: escolha <oQue> da lista."
std::optional<Recusa> leEscolha(QCheckBox* filtro, QComboBox* lista, const char* oQue);

// The departments of a department model in their order (by code, else by name and code): those
// of the sector when one is chosen, narrowed to the chosen ones when there is a choice.
QList<QPair<int, QString>> departamentosDoModelo(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<QString>& setor,
                                                 const std::optional<QList<int>>& escolhidos, bool porCodigo);

} // namespace vk::relatorios::estoque
