#pragma once
// The prescription reference lists of the business library (cultures, diagnoses, units, street
// types, MAPA products) as the prescription windows show them: loaded into look-up boxes, and
// the lists the prescription lines are checked with.
#include "agro/rules/Receituario.h"

#include <QMap>
#include <QString>

class QComboBox;
class TfrmFuncoesAplicativo;

namespace vk::agro {

// Fills a box with a list of the library ("REC_CULTURA", "REC_DIAGNOSTICO", "REC_UNIDADE_A",
// "REC_UNIDADE_V", "REC_UNIDADE_E", "REC_LOGRADOURO", "REC_PRODUTO_MAPA"), loaded first: each
// item shows the name and holds the code; an empty first item holds 0 (or "").
void encheLista(TfrmFuncoesAplicativo& f, const QString& tipo, QComboBox* box);
// Chooses a box's item by its code (the empty one when none holds it).
void escolheCodigo(QComboBox* box, const QVariant& codigo);
// The common name of a diagnosis of the loaded list (empty when none).
QString nomeComumDiagnostico(TfrmFuncoesAplicativo& f, int codigo);
// A numbered list of the library by code: the names ("REC_UNIDADE_A", "REC_UNIDADE_E"...), loaded.
QMap<int, QString> nomesDaLista(TfrmFuncoesAplicativo& f, const QString& tipo);
// The lists the lines are checked with, loaded.
ListasReceita listasReceita(TfrmFuncoesAplicativo& f);

} // namespace vk::agro
