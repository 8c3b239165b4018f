#pragma once
// What each path of making an invoice moved besides its own rows (stock log and quantities,
// titles, cheques, desk entries, cash book), every column, as stored before the paths shared
// one writer of the whole invoice: a change of any byte, for any path and payment, shows here.
#include "LinhasCompletas.h"

#include <QHash>

#include <gtest/gtest.h>

namespace vk::test {

const QHash<QString, QString>& movimentosReferencia();

inline void confereMovimentos(const QString& chave, RecordApi& aplicativo, RecordApi& receber, RecordApi* caixa)
{
    const QString atual = movimentosDaNota(aplicativo, receber, caixa);
    ASSERT_TRUE(movimentosReferencia().contains(chave)) << chave.toStdString();
    EXPECT_EQ(atual.toStdString(), movimentosReferencia().value(chave).toStdString()) << chave.toStdString();
}

} // namespace vk::test
