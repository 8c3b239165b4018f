/*
 * Hands out internal barcodes from numbered counters held in the settings. The counter's number is
 * padded to the configured width and checked against mercadorias until a free code turns up, and
 * the number after it is then stored. The caller gets the code only once that commit has
 * succeeded.
 */
#include "CodigoBarrasInterno.h"

#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace vk::produto {

namespace {

QString chave(int sequencia)
{
    return QStringLiteral("edtB%1").arg(sequencia);
}

qint64 numeroDe(ConfigGeralStore* config, int sequencia)
{
    // Without a store, or with a text that is not a number, the result is 0, so an unset sequence
    // starts at 0.
    return config ? config->Busca_Valor_Referencia(chave(sequencia)).trimmed().toLongLong() : 0;
}

} // namespace

int sequenciasCodigoBarras(ConfigGeralStore* config)
{
    const int n = config ? int(config->BuscaNumero(QStringLiteral("edtNCodBar"))) : 0;
    // A setting of 7 counts as 4 and a negative one as 0.
    return std::clamp(n, 0, 4);
}

int larguraCodigoBarras(ConfigGeralStore* config)
{
    const int n = config ? int(config->BuscaNumero(QStringLiteral("edtTamCodBar"))) : 0;
    return n <= 0 ? 4 : n;
}

QStringList listaSequencias(ConfigGeralStore* config)
{
    QStringList l;
    for (int i = 1; i <= sequenciasCodigoBarras(config); ++i)
        l << QStringLiteral("Código %1 = ").arg(i) + config->Busca_Valor_Referencia(chave(i)).trimmed();
    return l;
}

QString codigoBarrasDoNumero(qint64 numero, int largura)
{
    return QString::number(numero).rightJustified(largura, QLatin1Char('0'));
}

QString proximoCodigoBarras(ConfigGeralStore* config, TdtmAplicativo& api, int sequencia)
{
    if (sequencia < 1 || sequencia > 4 || !config)
        return {};
    const int largura = larguraCodigoBarras(config);
    qint64 numero = numeroDe(config, sequencia);
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select count(*) from mercadorias where cod_bar = :b"));
    QString codigo;
    for (;;) {
        codigo = codigoBarrasDoNumero(numero, largura);
        q.setParam(QStringLiteral("b"), codigo);
        q.Open();
        const bool usado = q.Fields(0).AsInteger() > 0;
        q.Close();
        if (!usado)
            break;
        // With width 4, a counter at 41 and products already using 0041 and 0042, the loop stops
        // at 0043 and 44 is stored.
        ++numero;
    }
    Contexto modulos;
    modulos.aplicativo = &api;
    Operacao op(modulos);
    op.aplicativo();
    config->Grava_Valor_Referencia(QStringLiteral("EdtB%1").arg(sequencia), QString::number(numero + 1));
    op.commit().exige();
    return codigo;
}

} // namespace vk::produto
