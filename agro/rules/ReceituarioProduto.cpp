#include "ReceituarioProduto.h"

#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Decimal.h>
#include <platform/db/Query.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QRegularExpression>

namespace vk::agro {

namespace {

const QStringList kNumeros = {QStringLiteral("EST_INI"), QStringLiteral("QTD_P_HEC"), QStringLiteral("QTD_VOL_EMB")};
const QStringList kCodigos = {QStringLiteral("COD_MER"),   QStringLiteral("COD_DIAG"),  QStringLiteral("COD_CULT"),
                              QStringLiteral("COD_UNI_A"), QStringLiteral("COD_UNI_V"), QStringLiteral("COD_UNI_E")};
// Stored as bytes (BLOB SUB_TYPE 0): its text in the shop's code page.
const QString kOrientacao = QStringLiteral("ORIENTACAO");

bool numero(const QString& c) { return kNumeros.contains(c); }
bool codigo(const QString& c) { return kCodigos.contains(c); }

QByteArray paraBytes(const QString& s)
{
    QStringEncoder cp1252("windows-1252");
    return cp1252(s);
}

// A value read from the row, in the copy's form.
QVariant doBanco(const QString& campo, const QVariant& v)
{
    if (numero(campo)) return vk::decimalOf(v).value_or(vk::Decimal());
    if (codigo(campo)) return v.toInt();
    if (campo == kOrientacao) return textoOrientacao(v);
    return v.isNull() ? QString() : v.toString();
}

// The value the store binds: texts cleaned as the record API cleans them.
QVariant paraBanco(const QString& campo, const QVariant& v)
{
    if (numero(campo)) return vk::decimalOf(v).value_or(vk::Decimal());
    if (codigo(campo)) return v.toInt();
    const QString t = RecordApi::limpaValor(v.toString());
    if (campo == kOrientacao) return paraBytes(t);
    return t;
}

bool vazio(const QString& campo, const QVariant& v) { return !numero(campo) && !codigo(campo) && v.toString().isEmpty(); }

vk::Gravacao falhaDe(const vk::db::DbError& e) { return vk::Gravacao::falha(textoParaUsuario(e)); }

} // namespace

QString textoOrientacao(const QVariant& v)
{
    if (v.typeId() != QMetaType::QByteArray) return v.isNull() ? QString() : v.toString();
    QStringDecoder cp1252("windows-1252");
    return cp1252(v.toByteArray());
}

const QStringList& camposReceituario()
{
    static const QStringList c = {
        "COD_MER",     "NOM_MER",      "DIAGNOSTICO", "DOSAGEM",     "CARENCIA",   "EPOC_APLI",   "EQUIPAMENTO", "FITOTOXIDADE",
        "TOXIDADE",    "PRINC_ATIVO",  "FORMULACAO",  "CONCENTRACAO", "OBS1",      "OBS2",        "OBS3",        "OBS4",
        "CAMPOADD1",   "CAMPOADD2",    "CAMPOADD3",   "CAMPOADD4",   "EST_INI",    "MODALIDADE",  "QTD_P_HEC",   "CULTURA",
        "ORIENTACAO",  "OBSERVACAO",   "DESCRICAO",   "IMPRIME",     "EPOC_APLIC2", "EPOC_APLIC3", "CLASSE",      "COD_PRO_MAPA",
        "COD_DIAG",    "COD_CULT",     "COD_UNI_A",   "COD_UNI_V",   "QTD_VOL_EMB", "COD_UNI_E",   "MULTI_VOL"};
    return c;
}

DadosReceituario carregaReceituario(RecordApi& api, int codMer)
{
    DadosReceituario d;
    const QVariantMap r = api.primeiraLinha(QStringLiteral("RECEITUARIO"), QStringLiteral("COD_MER = :c"), {{QStringLiteral("c"), codMer}},
                                            camposReceituario().join(QStringLiteral(", ")));
    for (const QString& c : camposReceituario()) d.poe(c, doBanco(c, r.value(c)));
    if (!r.isEmpty()) {
        d.existe = true;
        return d;
    }
    const QVariantMap m = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codMer}},
                                            QStringLiteral("NOM_MER, QTD_EST"));
    d.poe(QStringLiteral("COD_MER"), codMer);
    d.poe(QStringLiteral("NOM_MER"), m.value(QStringLiteral("NOM_MER")).toString());
    d.poe(QStringLiteral("EST_INI"), vk::decimalOf(m.value(QStringLiteral("QTD_EST"))).value_or(vk::Decimal()));
    d.poe(QStringLiteral("IMPRIME"), QStringLiteral("T"));
    d.poe(QStringLiteral("MULTI_VOL"), QStringLiteral("T"));
    return d;
}

vk::Gravacao gravaReceituario(const Contexto& ctx, int codMer, const DadosReceituario& d)
{
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        QStringList campos;
        QVariantMap valores;
        for (const QString& c : camposReceituario()) {
            const QVariant v = c == QLatin1String("COD_MER") ? QVariant(codMer) : d.valor(c);
            if (!d.existe && vazio(c, v)) continue; // a new row keeps the column's default
            campos << c;
            valores.insert(c, paraBanco(c, v));
        }
        vk::db::Query q(api.mainDb, &api.mainTx);
        if (d.existe) {
            QStringList sets;
            for (const QString& c : campos) sets << c + QStringLiteral(" = :") + c;
            q.setSql(QStringLiteral("UPDATE RECEITUARIO SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE COD_MER = :chave"));
            q.setParam(QStringLiteral("chave"), codMer);
        } else {
            q.setSql(QStringLiteral("INSERT INTO RECEITUARIO (") + campos.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:")
                     + campos.join(QStringLiteral(", :")) + QStringLiteral(")"));
        }
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) q.setParam(it.key(), it.value());
        q.ExecSQL();
        return op.commit();
    } catch (const vk::db::DbError& e) {
        return falhaDe(e);
    }
}

vk::Gravacao eliminaReceituario(const Contexto& ctx, int codMer)
{
    try {
        Operacao op(ctx);
        op.aplicativo().DeleteRegistro(QStringLiteral("RECEITUARIO"), QStringLiteral("COD_MER = :c"), {{QStringLiteral("c"), codMer}});
        return op.commit();
    } catch (const vk::db::DbError& e) {
        return falhaDe(e);
    }
}

void copiaReceituario(RecordApi& api, int origem, const QString& modeloRec, DadosReceituario& destino)
{
    const DadosReceituario o = carregaReceituario(api, origem);
    QStringList copiados = {"CLASSE",       "CULTURA",     "DIAGNOSTICO", "DOSAGEM",   "CARENCIA",  "EPOC_APLI",    "EPOC_APLIC2",
                            "EPOC_APLIC3",  "EQUIPAMENTO", "FITOTOXIDADE", "TOXIDADE", "PRINC_ATIVO", "FORMULACAO", "CONCENTRACAO",
                            "CAMPOADD1",    "CAMPOADD2",   "CAMPOADD3",   "CAMPOADD4", "IMPRIME",   "COD_PRO_MAPA", "COD_DIAG",
                            "COD_CULT",     "COD_UNI_A",   "COD_UNI_V",   "COD_UNI_E", "QTD_VOL_EMB", "MODALIDADE"};
    if (modeloRec == QLatin1String("00")) copiados << QStringList{"OBS1", "OBS2", "OBS3", "OBS4"};
    else copiados << QStringList{"ORIENTACAO", "OBSERVACAO"};
    // A source without data copies empty values: what carregaReceituario gives a new row
    // besides the name and stock is not the source's.
    for (const QString& c : copiados) {
        QVariant v = o.existe ? o.valor(c) : QVariant();
        if (!o.existe) v = numero(c) ? QVariant(vk::Decimal()) : codigo(c) ? QVariant(0) : QVariant(QString());
        destino.poe(c, v);
    }
    destino.poe(QStringLiteral("MULTI_VOL"), QStringLiteral("T"));
}

QList<ProdutoMapa> listaMapa(const QString& memo)
{
    QList<ProdutoMapa> l;
    for (const QString& linha : memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)) {
        const QString cod = linha.section(QLatin1Char(';'), 1, 1).remove(QLatin1Char('\t')).trimmed();
        if (cod.isEmpty()) continue;
        l << ProdutoMapa{cod, linha.section(QLatin1Char(';'), 0, 0)};
    }
    return l;
}

QString buscaCodigoMapa(const QList<ProdutoMapa>& lista, const QString& texto)
{
    if (texto.isEmpty()) return {};
    for (const ProdutoMapa& p : lista)
        if (p.codigo == texto) return p.codigo;
    auto digitos = [](const QString& s) {
        QString d;
        for (QChar c : s)
            if (c.isDigit()) d += c;
        return (QStringLiteral("0") + d).toLongLong();
    };
    const qint64 n = digitos(texto);
    if (n <= 0) return {};
    for (const ProdutoMapa& p : lista)
        if (digitos(p.codigo) == n) return p.codigo;
    return {};
}

vk::Gravacao adicionaCodigoMapa(const Contexto& ctx, const QString& codigo, const QString& descricao)
{
    try {
        Operacao op(ctx);
        op.aplicativo();
        ConfigGeralStore& s = ctx.configuracao();
        QString memo = s.Busca_Valor_ReferenciaMemo(QStringLiteral("memoProdutoMapa"));
        for (const ProdutoMapa& p : listaMapa(memo))
            if (p.codigo == codigo.trimmed()) return vk::Gravacao::falha(kMapaRepetido);
        if (codigo.trimmed().isEmpty() || descricao.trimmed().isEmpty()) return vk::Gravacao::falha(kMapaVazio);
        if (!memo.isEmpty() && !memo.endsWith(QLatin1Char('\n'))) memo += QStringLiteral("\r\n");
        memo += descricao + QLatin1Char(';') + codigo.trimmed();
        memo.replace(QLatin1Char('\''), QLatin1Char(' '));
        s.Grava_Valor_ReferenciaMemo(QStringLiteral("memoProdutoMapa"), memo);
        return op.commit();
    } catch (const vk::db::DbError& e) {
        return falhaDe(e);
    }
}

} // namespace vk::agro
