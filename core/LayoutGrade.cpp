#include "LayoutGrade.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/os/Machine.h>

#include <QHash>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

QString chaveLayoutGrade(const QString& janela)
{
    return (janela + QLatin1Char('_') + vk::os::volumeSerial(QStringLiteral("C:\\")).trimmed()).left(50);
}

void nomeiaColunas(QTableWidget* grade, const QStringList& campos)
{
    for (int c = 0; c < grade->columnCount() && c < campos.size(); ++c)
        if (QTableWidgetItem* h = grade->horizontalHeaderItem(c)) h->setData(Qt::UserRole, campos[c]);
}

void carregaLayoutGrade(const Contexto& ctx, QTableWidget* grade, const QString& janela)
{
    if (!ctx.atual(&Contexto::aplicativo)) return;
    const QVariantMap l = ctx.modAplicativo().primeiraLinha(QStringLiteral("MENU_GRID_RAPIDO_ORDEM"), QStringLiteral("NOME_FORM = :k"),
                                                            {{QStringLiteral("k"), chaveLayoutGrade(janela)}}, QStringLiteral("SCRIPT_TMP"));
    if (l.isEmpty()) return;
    grade->setProperty("layoutGuardado", true);
    QHash<QString, int> porCampo;
    for (int c = 0; c < grade->columnCount(); ++c)
        if (const QTableWidgetItem* h = grade->horizontalHeaderItem(c)) porCampo.insert(h->data(Qt::UserRole).toString(), c);
    QHeaderView* cab = grade->horizontalHeader();
    int visual = 0;
    for (const QString& linha : l.value(QStringLiteral("SCRIPT_TMP")).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList partes = linha.trimmed().split(QLatin1Char('^'));
        const auto it = porCampo.constFind(partes.value(0));
        if (it == porCampo.cend()) continue; // a column the grid no longer has
        bool ok = false;
        const int largura = partes.value(1).toInt(&ok);
        if (ok && largura >= 10 && largura <= 2000) grade->setColumnWidth(*it, largura);
        cab->moveSection(cab->visualIndex(*it), std::min(visual++, grade->columnCount() - 1));
    }
}

bool gravaLayoutGrade(const Contexto& ctx, QTableWidget* grade, const QString& janela)
{
    if (!ctx.atual(&Contexto::aplicativo)) return false;
    QStringList linhas;
    const QHeaderView* cab = grade->horizontalHeader();
    for (int v = 0; v < grade->columnCount(); ++v) {
        const int c = cab->logicalIndex(v);
        if (const QTableWidgetItem* h = grade->horizontalHeaderItem(c))
            linhas << h->data(Qt::UserRole).toString() + QLatin1Char('^') + QString::number(grade->columnWidth(c));
    }
    const QVariantMap k{{QStringLiteral("k"), chaveLayoutGrade(janela)}, {QStringLiteral("l"), linhas.join(QLatin1Char('\n'))}};
    Operacao op(ctx);
    TdtmAplicativo& a = op.aplicativo();
    vk::db::Query apaga(a.mainDb, QStringLiteral("DELETE FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM = :k"), {{QStringLiteral("k"), k.value(QStringLiteral("k"))}},
                        &a.mainTx);
    apaga.ExecSQL();
    vk::db::Query poe(a.mainDb, QStringLiteral("INSERT INTO MENU_GRID_RAPIDO_ORDEM (NOME_FORM, SCRIPT_2, SCRIPT_TMP) VALUES (:k, 'e_grade', :l)"), k,
                      &a.mainTx);
    poe.ExecSQL();
    return bool(op.commit());
}
