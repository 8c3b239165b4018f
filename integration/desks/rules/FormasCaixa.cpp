#include "FormasCaixa.h"

#include "data/RecordApi.h"
#include "platform/db/Query.h"

namespace vk::caixas {

const QVector<FormaPadrao>& FormasPadrao()
{
    static const QVector<FormaPadrao> f = {{"00", "Dinheiro", "1"}, {"01", "Cheque", "2"},       {"02", "Cartao Credito", "0"},
                                           {"03", "Venda a Prazo", "3"}, {"04", "Ticket", "0"}, {"05", "Outros", "0"},
                                           {"06", "Cheque Pre", "0"}};
    return f;
}

const QVector<FormaComutavel>& FormasComutaveis()
{
    static const QVector<FormaComutavel> f = {
        {"11", "TEF - VISA / MASTER", "Ativar TEF - Visa / Master", "Desativar TEF - Visa / Master"},
        {"12", "TEF - BANRISUL", "Ativar TEF - Banrisul", "Desativar TEF - Banrisul"},
        {"13", "TEF - SITEF", "Ativar TEF - Sitef", "Desativar TEF - Sitef"},
        {"14", "DIGITAR - CLIENTE", "Ativar digitação de cliente no cx", "Desativar digitação de cliente no cx"},
    };
    return f;
}

namespace {

bool existe(RecordApi& api, int caixa, const QString& codigo)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select count(*) from MER_FORMAS where COD_FOR = :f and NRO_CAI = :c"));
    q.setParam(QStringLiteral("f"), codigo);
    q.setParam(QStringLiteral("c"), caixa);
    q.Open();
    const bool tem = q.Fields(0).AsInteger() > 0;
    q.Close();
    return tem;
}

void insere(RecordApi& api, int caixa, const QString& codigo, const QVariant& nome, const QVariant& tipo)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("insert into MER_FORMAS (CONTROL, NRO_CAI, COD_FOR, NOM_FOR, TIPO, LOAD_CHQ, PRAZO) "
                            "select coalesce(max(CONTROL), 0) + 1, :c, :f, :n, :t, 'F', 0 from MER_FORMAS"));
    q.setParam(QStringLiteral("c"), caixa);
    q.setParam(QStringLiteral("f"), codigo);
    q.setParam(QStringLiteral("n"), nome);
    q.setParam(QStringLiteral("t"), tipo);
    q.ExecSQL();
}

} // namespace

void AtivaFormaPgto(RecordApi& principal, const QString& codigo, int nroCaixa)
{
    if (existe(principal, nroCaixa, codigo)) return;
    for (const FormaPadrao& f : FormasPadrao())
        if (codigo == QLatin1String(f.codigo)) {
            insere(principal, nroCaixa, codigo, QString::fromUtf8(f.nome), QString::fromLatin1(f.tipo));
            return;
        }
    insere(principal, nroCaixa, codigo, QVariant(), QVariant());
}

void AtivaDesativaForma(RecordApi& principal, int nroCaixa, const QString& codigo, const QString& nome, const QString& acao)
{
    if (acao == QLatin1String("ATIVA")) {
        if (!existe(principal, nroCaixa, codigo)) insere(principal, nroCaixa, codigo, nome, QStringLiteral("0"));
        return;
    }
    vk::db::Query q(principal.mainDb, &principal.mainTx);
    q.setSql(QStringLiteral("delete from MER_FORMAS where COD_FOR = :f and NRO_CAI = :c"));
    q.setParam(QStringLiteral("f"), codigo);
    q.setParam(QStringLiteral("c"), nroCaixa);
    q.ExecSQL();
}

} // namespace vk::caixas
