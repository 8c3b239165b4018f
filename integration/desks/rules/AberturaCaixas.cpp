#include "AberturaCaixas.h"

#include "base/frmfuncvkq.h"
#include "data/RecordApi.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>

namespace vk::caixas {

bool CopiaPadrao(const QString& origem, const QString& nome, const QString& destino, QStringList* erros)
{
    const QString prefixo = nome + QLatin1Char('.');
    const QFileInfoList destinoAtual = QDir(destino).entryInfoList(QDir::Files | QDir::Hidden);
    bool ok = true;
    for (const QFileInfo& f : QDir(origem).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!f.fileName().startsWith(prefixo, Qt::CaseInsensitive) || f.isSymLink() || !f.isFile()) continue;
        QString alvo = QDir(destino).filePath(f.fileName());
        for (const QFileInfo& d : destinoAtual)
            if (d.fileName().compare(f.fileName(), Qt::CaseInsensitive) == 0) { alvo = d.filePath(); break; }
        if (!CopiaArquivo(f.filePath(), alvo)) {
            ok = false;
            if (erros) *erros << QStringLiteral("Não foi possível copiar %1 para %2.").arg(f.filePath(), destino);
        }
    }
    return ok;
}

QVector<QString> MapaTributos(RecordApi& principal, int nroCaixa)
{
    QVector<QString> mapa(15, QStringLiteral("  "));
    vk::db::Query aliq(principal.mainDb, &principal.mainTx);
    aliq.setSql(QStringLiteral("select first 1 ALIQUOTA from ALIQUOTAS where COD_PROG = :c"));
    vk::db::Query trib(principal.mainDb, &principal.mainTx);
    trib.setSql(QStringLiteral("select PRO_ICM, ALI_ICM from MER_TRIBUTACAO where NRO_CAI = :n order by PRO_ICM"));
    trib.setParam(QStringLiteral("n"), nroCaixa);
    trib.Open();
    QList<QPair<QString, vk::Decimal>> doCaixa;
    for (; !trib.Eof(); trib.Next()) doCaixa.append({trib.Fields(0).AsString(), trib.Fields(1).AsDecimal()});
    trib.Close();
    for (int i = 0; i < 15; ++i) {
        const QString codigo = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        aliq.setParam(QStringLiteral("c"), codigo);
        aliq.Open();
        const vk::Decimal taxa = aliq.Eof() ? vk::Decimal() : aliq.Fields(0).AsDecimal();
        aliq.Close();
        if (taxa.sign() <= 0) {
            mapa[i] = codigo;
            continue;
        }
        for (const auto& [pro, ali] : doCaixa)
            if (ali == taxa) { mapa[i] = pro; break; }
    }
    return mapa;
}

QString CodigoDoCaixa(const QVector<QString>& mapa, const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (ok && n > 15) return codigo;
    for (int i = 0; i < mapa.size(); ++i)
        if (QString::number(i + 1).rightJustified(2, QLatin1Char('0')) == codigo) return mapa[i];
    return codigo;
}

QString LoadForma(RecordApi& principal, int nroCaixa, const QString& tipo, bool* gravaCheque)
{
    vk::db::Query q(principal.mainDb, &principal.mainTx);
    q.setSql(QStringLiteral("select first 1 COD_FOR, LOAD_CHQ from MER_FORMAS where NRO_CAI = :n and TIPO = :t order by CONTROL"));
    q.setParam(QStringLiteral("n"), nroCaixa);
    q.setParam(QStringLiteral("t"), tipo);
    q.Open();
    const QString codigo = q.Eof() ? QString() : q.Fields(0).AsString();
    if (gravaCheque) *gravaCheque = !q.Eof() && q.Fields(1).AsString() == QLatin1String("T");
    q.Close();
    return codigo;
}

} // namespace vk::caixas
