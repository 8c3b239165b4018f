#pragma once
// The reversal invoice of an authorised NF-e ("Nota fiscal - Estorno"), the rules without
// widgets: the refusals (a model that is not an NF-e, no number, a state outside 2 to 5, a source
// already reversed by a reversal of purpose 3 or 4, a reversal itself), the distinct item CFOPs
// the dialog offers for their inverse, and the store in ONE operation over the main and
// receivables databases: the new invoice of the opposite direction (header, observation with
// the source's key, the reference, its items with the inverse CFOPs, complements and sold
// batches), the goods and batches back, the source's titles and flex rows gone. The list then
// issues it at once. The source invoice's own rows do not change.
#include "rules/RegistroNota.h"

#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class TdtmAplicativo;
class TfrmFuncoesAplicativo;

namespace vk::notas {

inline const QString kMsgModeloNaoEletronico = QString::fromUtf8("Modelo de Nota fiscal não é eletronica.");
inline const QString kMsgNumeroZero = QStringLiteral("Número da NFE = 0");
inline const QString kMsgStatusEstorno = QString::fromUtf8("Status de NFE não autorizada para emitir nota de estorno.");
inline const QString kMsgJaEstornada = QStringLiteral("Esta NFE já foi emitida nota de estorno.");
inline const QString kMsgEhEstorno = QString::fromUtf8("Esta NFE é uma nota de estorno.");
inline const QString kMsgEstornoCancelado = QString::fromUtf8("Operação cancelada pelo usuário");

// Before the console is asked: the model and the number (empty: may go on).
QString motivoSemEstornoModelo(int modelo, int nroNota);
// With the console's state: a state outside 2 to 5, a source already reversed (a reversal of
// purpose 3 or 4 made from it) and a reversal itself (either purpose) are refused (empty: may go on).
QString motivoSemEstorno(TdtmAplicativo& api, const IdNota& id, int estado);

// The distinct item natures of the invoice with their CFOP, in item order (cod_nat, cfop).
QList<QPair<int, QString>> cfopsDaNota(TdtmAplicativo& api, const IdNota& id);

// What the dialog chose.
struct Estorno {
    int natureza = 0;
    QString cfopNatureza;
    QDate data;
    int finalidade = 3; // 3 adjustment, 4 return
    QString justificativa;
    QString chave; // the source's access key
    // By the item's nature code (COD_CFOP_ITEM): the inverse CFOP text and nature code.
    QHash<int, QPair<QString, int>> inversos;
};

struct [[nodiscard]] EstornoGravado : vk::Gravacao {
    int nroVen = 0;
};
EstornoGravado GravaEstorno(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const IdNota& fonte, const Estorno& e);

} // namespace vk::notas
