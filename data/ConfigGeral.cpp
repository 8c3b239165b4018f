#include "ConfigGeral.h"

#include "Auditoria.h"
#include "Operacao.h"
#include "dtmAplicativo.h"

#include <base/frmfuncvkq.h>
#include <platform/db/DbError.h>
#include <platform/os/Secrets.h>

#include <QThread>

ConfigGeralStore* configGeral = nullptr;

namespace {

const QString kTabela = QStringLiteral("Config_Geral");
// The width of CAMPO_REF: a longer key can name no row.
constexpr int kTamanhoChave = 20;
constexpr int kTentativasConflito = 100;

// One statement per key, whether the row exists or not; the value is stored as typed. It runs
// in the main module's working transaction, so a save of many keys is one transaction.
void gravaColuna(TdtmAplicativo& principal, const QString& name, const QString& coluna, const QString& valor)
{
    const QString key = name.left(kTamanhoChave).toUpper();
    vk::db::Query q(principal.mainDb);
    q.setSql(QStringLiteral("UPDATE OR INSERT INTO CONFIG_GERAL (CAMPO_REF, ") + coluna
             + QStringLiteral(") VALUES (:ref, :valor) MATCHING (CAMPO_REF)"));
    q.setParam(QStringLiteral("ref"), key);
    q.setParam(QStringLiteral("valor"), valor);
    // Another workstation writing the same key (every one writes its version at start) holds the
    // row until its commit, a moment later: the statement is tried again, up to about ten
    // seconds, before the conflict is handed up. A failed statement leaves nothing behind.
    for (int tentativa = 1;; ++tentativa) {
        try {
            q.ExecSQL();
            break;
        } catch (const vk::db::DbError& e) {
            if (!e.isLockConflict() || tentativa >= kTentativasConflito) throw;
            QThread::msleep(100);
        }
    }
    // The audit keeps the record API's insert form (field list, " Values ", quoted values), whose
    // values the audit masks for secret keys; the value is shown cleaned, so it splits right.
    if (principal.LogAtivo && GravaLog_Geral_DB)
        GravaLog_Geral_DB(QStringLiteral("UPDATE"), QStringLiteral("CONFIG_GERAL:Campo_Ref = :ref"),
                          QStringLiteral("CAMPO_REF,") + coluna + QStringLiteral("\r\n Values \r\n'") + key
                              + QStringLiteral("','") + RecordApi::limpaValor(valor) + QLatin1Char('\''),
                          false);
}

} // namespace

QString ConfigGeralStore::Busca_Valor_Referencia(const QString& name)
{
    const QString key = name.toUpper();
    const QVariantMap linha = linhaDaChave(key, QStringLiteral("Campo_Valor"));
    if (!linha.isEmpty()) return linha.value(QStringLiteral("CAMPO_VALOR")).toString();
    // Settings whose absence would stop cash postings get their default row on first read.
    if (key == QLatin1String("CHKLIB_LANC_CX_GERAL")) {
        Grava_Valor_Referencia(name, QStringLiteral("SIM"));
        return QStringLiteral("SIM");
    }
    if (key == QLatin1String("PC_REC_DIN") || key == QLatin1String("PC_PAG_DIN") || key == QLatin1String("PC_VEN_DIN")
        || key == QLatin1String("PC_FECHAM_DIN")) {
        Grava_Valor_Referencia(name, QStringLiteral("0"));
        return QStringLiteral("0");
    }
    return {};
}

void ConfigGeralStore::Grava_Valor_Referencia(const QString& name, const QString& value)
{
    gravaColuna(principal(), name, QStringLiteral("CAMPO_VALOR"), value.left(50));
}

QString ConfigGeralStore::Busca_Valor_ReferenciaMemo(const QString& name)
{
    return linhaDaChave(name.toUpper(), QStringLiteral("MEMO_CONTRATO")).value(QStringLiteral("MEMO_CONTRATO")).toString();
}

void ConfigGeralStore::Grava_Valor_ReferenciaMemo(const QString& name, const QString& text)
{
    gravaColuna(principal(), name, QStringLiteral("MEMO_CONTRATO"), text);
}

QString ConfigGeralStore::Valor_Click_menu(const QString& mode, const QString& key, const QString& value)
{
    const QString m = mode.toLower();
    const QString k = key.toLower();
    if (m == QLatin1String("salvar")) {
        Valor_Click_menu(QStringLiteral("zerar"), k, value);
        principal().INSERTFILE(kTabela, {QStringLiteral("Campo_Valor"), k, QStringLiteral("Campo_ref"), value});
        return QStringLiteral("0");
    }
    if (m == QLatin1String("buscar")) {
        const QVariantMap linha = principal().primeiraLinha(kTabela, QStringLiteral("Campo_valor = :chave"), {{QStringLiteral("chave"), k}},
                                                            QStringLiteral("Campo_ref"));
        return linha.isEmpty() ? QStringLiteral("0") : linha.value(QStringLiteral("CAMPO_REF")).toString();
    }
    if (m == QLatin1String("zerar")) {
        principal().DeleteRegistro(QStringLiteral("config_geral"), QStringLiteral("Campo_Valor = :chave"),
                                   {{QStringLiteral("chave"), k}});
        return QStringLiteral("0");
    }
    return {};
}

namespace {

int toCode(const QString& text)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + SoNumeros(text)).left(10).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

int ConfigGeralStore::Busca_Acesso_direto(const QString& key, const QString& value, const QString& mode)
{
    int n = 0;
    const QString m = mode.toLower();
    if (ContemTexto(QStringLiteral("Buscar"), m)) {
        n = toCode(Valor_Click_menu(QStringLiteral("buscar"), key, QString()));
        if (n == 0) {
            MenuAtual = MenuAtual.toLower();
            n = toCode(Valor_Click_menu(QStringLiteral("buscar"), MenuAtual + QLatin1Char('.') + key, QString()));
        }
        if (n == 0 && key == QLatin1String("acs_produtos") && campoProdutoAcessoDireto)
            n = toCode(campoProdutoAcessoDireto());
    }
    // Each write is a store of its own; inside a caller's operation it is part of it.
    if (ContemTexto(QStringLiteral("Salvar"), m)) {
        Operacao op({.aplicativo = &principal()});
        op.aplicativo();
        Valor_Click_menu(QStringLiteral("salvar"), key, value);
        op.commit().exige();
    }
    if (ContemTexto(QStringLiteral("Zerar"), m)) {
        Operacao op({.aplicativo = &principal()});
        op.aplicativo();
        Valor_Click_menu(QStringLiteral("zerar"), key, QString());
        Valor_Click_menu(QStringLiteral("zerar"), MenuAtual + QLatin1Char('.') + key, QString());
        op.commit().exige();
    }
    return n;
}

QString ConfigGeralStore::Trata_senha(const QString& text, const QString& mode)
{
    if (mode == QLatin1String("E")) return vk::os::encryptSecret(text);
    if (mode == QLatin1String("D")) return vk::os::decryptSecret(text).value_or(QString());
    return {};
}

double ConfigGeralStore::BuscaNumero(const QString& name) // double: counts and indexes
{
    bool ok = false;
    const double v = (QStringLiteral("0") + Busca_Valor_Referencia(name).trimmed()).toDouble(&ok); // double: a count
    return ok ? v : 0.0;
}

vk::Decimal ConfigGeralStore::BuscaValor(const QString& name)
{
    // Read as BuscaNumero reads it, so the two never disagree on a setting.
    return vk::Decimal::fromString(QStringLiteral("0") + Busca_Valor_Referencia(name).trimmed()).value_or(vk::Decimal());
}

bool ConfigGeralStore::BuscaSimNao(const QString& name)
{
    return TextoParaBooleano(Busca_Valor_Referencia(name));
}

void ConfigGeralStore::GravaTextoDuasChaves(const QString& key1, const QString& key2, const QString& text)
{
    Grava_Valor_Referencia(key1, text.mid(0, 50));
    Grava_Valor_Referencia(key2, text.mid(50, 50));
}

QString ConfigGeralStore::BuscaTextoDuasChaves(const QString& key1, const QString& key2)
{
    return Busca_Valor_Referencia(key1) + Busca_Valor_Referencia(key2);
}
