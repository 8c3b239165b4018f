#include "EscritaNota.h"

#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>

#include <QStringList>
#include <vector>

namespace vk::notas {

namespace {

void escreve(Operacao& op, const QString& tabela, const LinhaNota& linha)
{
    // A decided operation takes no more work: what it would write would never be committed.
    if (op.encerrada()) throw vk::db::DbError(QStringLiteral("Operação já encerrada."));
    RecordApi& api = op.aplicativo();
    if (linha.valores() == Valores::Digitados) {
        QStringList pares;
        pares.reserve(linha.colunas().size() * 2);
        for (const auto& [coluna, valor] : linha.colunas()) pares << coluna << valor.toString();
        api.INSERTFILE(tabela, pares);
        return;
    }
    QStringList colunas, marcas;
    QVariantMap params;
    std::vector<std::pair<QString, QVariant>> checar;
    for (const auto& [coluna, valor] : linha.colunas()) {
        const QString nome = QStringLiteral("v%1").arg(colunas.size());
        colunas << RecordApi::checkName(coluna);
        marcas << QLatin1Char(':') + nome;
        params.insert(nome, valor);
        checar.emplace_back(coluna, valor);
    }
    vk::db::checkValues(api.mainDb, tabela, checar);
    vk::dados::executaSql(api,
                          QStringLiteral("Insert into ") + RecordApi::checkName(tabela) + QStringLiteral(" ( ") + colunas.join(QLatin1Char(',')) +
                              QStringLiteral(" ) Values ( ") + marcas.join(QLatin1Char(',')) + QStringLiteral(" )"),
                          params);
}

} // namespace

void escreveCabecalho(Operacao& op, const LinhaNota& cabecalho)
{
    escreve(op, QStringLiteral("NOTA_FISCAL"), cabecalho);
}

void escreveItem(Operacao& op, const LinhaNota& item)
{
    escreve(op, QStringLiteral("ITENS_NOTA"), item);
}

} // namespace vk::notas
