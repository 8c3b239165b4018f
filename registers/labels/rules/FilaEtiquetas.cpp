/*
 * Reserves and refills the label queue, then turns its rows into label counts and formatted text.
 * preparaFila calls reservaFila first, so rows are deleted and inserted only while the lock row is
 * held. That lock lives in the module's main transaction, so a commit or rollback there gives it
 * up. The other readers keep no state: a query row becomes a map with upper-case keys, from which
 * texts and amounts are taken.
 */
#include "FilaEtiquetas.h"

#include <base/frmfuncvkq.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QRegularExpression>

namespace vk::etiquetas {

using vk::dados::executaSql;

FilaEmUso::FilaEmUso() : std::runtime_error("fila de etiquetas em uso") {}

QString FilaEmUso::mensagem() const
{
    return QString::fromUtf8("A fila de etiquetas está em uso em outra estação (emissão de etiquetas aberta). "
                             "Aguarde o término da impressão e tente novamente.");
}

bool reservaFila(TdtmAplicativo& api)
{
    const QVariantMap chave{{QStringLiteral("k"), QString::fromLatin1(kChaveReservaFila)}};
    {
        // The row is made once and committed apart, so every workstation locks the same row.
        vk::db::Transaction curta(api.mainDb);
        curta.start();
        vk::db::Query q(api.mainDb, &curta);
        // rdb$database holds exactly one row, so the select offers one row to insert, or none once
        // the key exists.
        q.setSql(QStringLiteral("insert into CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) select :k, 'T' from rdb$database "
                                "where not exists (select 1 from CONFIG_GERAL where CAMPO_REF = :k)"));
        q.setParams(chave);
        try {
            q.ExecSQL();
            if (!curta.commit()) throw vk::db::DbError(QStringLiteral("fila de etiquetas não gravada"));
        } catch (const vk::db::DbError&) {
            curta.rollback(); // another workstation is making it: its lock is tried below
        }
    }
    vk::db::Query trava(api.mainDb, &api.mainTx);
    trava.setSql(QStringLiteral("select CAMPO_REF from CONFIG_GERAL where CAMPO_REF = :k with lock"));
    trava.setParams(chave);
    try {
        trava.Open();
        // Firebird locks the rows of a "with lock" select as they are fetched, so the result is
        // read to its end.
        while (!trava.Eof())
            trava.Next();
        trava.Close();
    } catch (const vk::db::DbError& e) {
        // Only a lock conflict means a busy queue; another database error goes up to the caller.
        if (e.isLockConflict())
            return false;
        throw;
    }
    return true;
}

// A busy queue throws before the deletes, with both tables untouched. If an insert fails, the
// caller has to roll back.
void preparaFila(TdtmAplicativo& api, const std::vector<LinhaFila>& linhas)
{
    if (!reservaFila(api))
        throw FilaEmUso();
    executaSql(api, QStringLiteral("delete from ETIQUETAMRG"));
    executaSql(api, QStringLiteral("delete from ETIQUETAREAD"));
    vk::db::Query ins(api.mainDb, &api.mainTx);
    ins.setSql(QStringLiteral("insert into ETIQUETAREAD (CODIGO, BARRAS, NOME, ESTOQUE, VLR_VEN, QUANTIDADE, NRO_LOTE, VAL_LOTE) "
                              "values (:c, :b, :n, :e, :v, :q, :l, :d)"));
    for (const LinhaFila& l : linhas) {
        // The insert rules of the queue: empty texts stay null, quotes become blanks.
        auto texto = [](const QString& s, int tamanho) {
            // Each quote is swapped for one blank, so the text stays within the limit. A text of
            // just one quote becomes a blank, not null.
            QString t = s.left(tamanho);
            t.replace(QLatin1Char('\''), QLatin1Char(' ')).replace(QLatin1Char('"'), QLatin1Char(' '));
            return t.isEmpty() ? QVariant() : QVariant(t);
        };
        ins.setParams({{QStringLiteral("c"), l.codigo},
                       {QStringLiteral("b"), texto(l.barras, 30)},
                       {QStringLiteral("n"), texto(l.nome, 70)},
                       {QStringLiteral("e"), l.estoque},
                       {QStringLiteral("v"), l.venda},
                       {QStringLiteral("q"), l.quantidade},
                       {QStringLiteral("l"), texto(l.lote, 20)},
                       {QStringLiteral("d"), l.validade.isValid() ? QVariant(l.validade) : QVariant()}});
        ins.ExecSQL();
    }
}

int importaQuantidadeEstoque(TdtmAplicativo& api)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    // Rows with zero, negative or null stock keep their quantity and are not counted in the
    // result.
    q.setSql(QStringLiteral("update ETIQUETAREAD set QUANTIDADE = ESTOQUE where ESTOQUE > 0"));
    q.ExecSQL();
    return int(q.RowsAffected());
}

int etiquetasFolha(const vk::Decimal& quantidade)
{
    return quantidade.sign() > 0 ? int(quantidade.toInt64(vk::Rounding::TowardZero)) : 0;
}

int etiquetasArgox(const vk::Decimal& quantidade)
{
    // Zero and negative quantities give no label; 0.5 also gives none, and 1.5 gives two.
    return quantidade.sign() > 0 ? int(quantidade.round(0, vk::Rounding::HalfEven).toInt64()) : 0;
}

QString formata(const QString& padrao, const vk::Decimal& valor)
{
    // The pattern: a literal prefix, then the digits' mask ("#,##0.00").
    const int inicio = padrao.indexOf(QRegularExpression(QStringLiteral("[#0]")));
    const QString prefixo = inicio < 0 ? padrao : padrao.left(inicio);
    const QString mascara = inicio < 0 ? QString() : padrao.mid(inicio);
    const int ponto = mascara.indexOf(QLatin1Char('.'));
    const int casas = ponto < 0 ? 0 : int(mascara.size() - ponto - 1);
    const bool milhar = mascara.contains(QLatin1Char(','));
    const vk::Decimal r = valor.round(casas, vk::Rounding::HalfAwayFromZero);
    QString texto = r.abs().toString();
    // Relies on the rounded value keeping its decimals as text, trailing zeros included, because
    // the point is searched for here.
    QString inteira = casas > 0 ? texto.left(texto.indexOf(QLatin1Char('.'))) : texto;
    const QString fracao = casas > 0 ? texto.mid(texto.indexOf(QLatin1Char('.'))) : QString();
    if (milhar)
        for (int i = int(inteira.size()) - 3; i > 0; i -= 3)
            inteira.insert(i, QLatin1Char(','));
    // The sign is taken after rounding, so -0.004 with two decimals prints 0.00 without a minus.
    // It stands after the prefix.
    return prefixo + (r.sign() < 0 ? QStringLiteral("-") : QString()) + inteira + fracao;
}

QVariantMap linhaDaConsulta(vk::db::Query& q)
{
    // Keys are upper case because the readers below look names up exactly. Of two columns with the
    // same name, the later one stays.
    QVariantMap m;
    for (int i = 0; i < q.FieldCount(); ++i)
        m.insert(q.fieldDef(i).name.toUpper(), q.value(i));
    return m;
}

QString textoDe(const QVariantMap& linha, const char* campo)
{
    const QVariant v = linha.value(QLatin1String(campo));
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == QMetaType::QDate)
        return vk::core::dateToStr(v.toDate());
    return v.toString().trimmed();
}

vk::Decimal decimalDe(const QVariantMap& linha, const char* campo)
{
    const QVariant v = linha.value(QLatin1String(campo));
    return v.isValid() && !v.isNull() ? v.value<vk::Decimal>() : vk::Decimal();
}

} // namespace vk::etiquetas
