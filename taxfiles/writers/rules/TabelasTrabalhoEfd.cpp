#include "TabelasTrabalhoEfd.h"

#include "AuxiliaresEfd.h"

#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>

namespace vk::efd {

namespace {

bool existeTabela(TdtmNFE& nfe, const QString& tabela)
{
    return !nfe.primeiraLinha(QStringLiteral("RDB$RELATIONS"),
                              QStringLiteral("RDB$VIEW_BLR is NULL and COALESCE(RDB$SYSTEM_FLAG, 0) = 0 and RDB$RELATION_NAME = :t"),
                              {{QStringLiteral("t"), tabela}})
                .isEmpty();
}

bool existeCampo(TdtmNFE& nfe, const QString& tabela, const QString& campo)
{
    return !nfe.primeiraLinha(QStringLiteral("RDB$RELATION_FIELDS"), QStringLiteral("RDB$FIELD_NAME = :c and RDB$RELATION_NAME = :t"),
                              {{QStringLiteral("c"), campo}, {QStringLiteral("t"), tabela}})
                .isEmpty();
}

// A structure statement in a transaction of its own: the work pending is kept first, and the
// working transaction is ended so no table it touched stays in use.
bool ddl(TdtmNFE& nfe, const QString& sql)
{
    try {
        {
            Operacao op(Contexto::daNfe(nfe));
            op.nfe();
            if (!op.commit())
                return false;
        }
        nfe.qryprocesso.clearSql();
        nfe.SelectFile(QStringLiteral("CLOSE"), QString(), QString());
        if (nfe.ibtNFE.commit())
            nfe.ibtNFE.start();
        nfe.dtbNFE.executeImmediate(sql);
        return true;
    } catch (const vk::db::DbError&) {
        return false;
    }
}

} // namespace

int CreateTableTmp(TdtmNFE& nfe)
{
    // Structure work ends the working transaction: never inside a caller's operation.
    if (Operacao::aberta())
        throw vk::db::DbError(QStringLiteral("As tabelas do SPED não são preparadas dentro de uma operação em andamento."));
    struct Passo {
        const char* tabela;
        const char* campo; // nullptr: the table itself
        const char* sql;
    };
    static const Passo passos[] = {
        {"EFDCONSOLIDA", nullptr, "Create Table EFDCONSOLIDA ( Chave  varChar(10), Line   BLOB SUB_TYPE 0 SEGMENT SIZE 80 )"},
        {"EFDPC170", "SER_DOC", "Alter table EFDPC170 add cod_mod_doc  varChar(10), add ser_doc      varChar(10)"},
        {"EFDPC170", "NUM_DOC", "Alter Table EFDPC170 add control_nt integer, add num_doc    integer"},
        {"BLOCO_491_495", "COD_EST", "Alter table BLOCO_491_495 add cod_est  varChar(20) Default 1"},
        {"EFDCONSOLIDA", "N_REG", "Alter table EFDCONSOLIDA add n_reg  integer Default 0"},
        {"EFDPC491495", "COD_EST", "Alter table EFDPC491495 add cod_est  varChar(20) Default 1"},
        {"EFDPC170", "COD_EST", "Alter table EFDPC170 add cod_est  varChar(20)"},
        {"UNIDADE_MEDIDA", nullptr, "Create Table UNIDADE_MEDIDA ( Ape_uni  varChar(10), Nom_uni  varChar(30))"},
    };
    int feitos = 0;
    for (const Passo& p : passos) {
        const QString tabela = QLatin1String(p.tabela);
        // A column of a table the database lacks is not added: its table is made whole elsewhere.
        const bool falta = p.campo ? existeTabela(nfe, tabela) && !existeCampo(nfe, tabela, QLatin1String(p.campo))
                                   : !existeTabela(nfe, tabela);
        if (falta && ddl(nfe, QLatin1String(p.sql)))
            ++feitos;
    }
    return feitos;
}

QString NomeDaUnidade(TdtmNFE& nfe, const QString& unid, const PerguntaUnidade& pergunta)
{
    const QString apelido = unid.left(10);
    const QVariantMap linha = nfe.primeiraLinha(QStringLiteral("UNIDADE_MEDIDA"), QStringLiteral("APE_UNI = :a"),
                                                {{QStringLiteral("a"), apelido}}, QStringLiteral("NOM_UNI"));
    if (!linha.isEmpty())
        return linha.value(QStringLiteral("NOM_UNI")).toString();
    QString nome;
    while (nome.trimmed().isEmpty()) {
        const std::optional<QString> r = pergunta ? pergunta(QStringLiteral("Apelido: ") + apelido) : std::nullopt;
        if (!r)
            throw GeracaoCancelada();
        nome = *r;
    }
    nfe.INSERTFILE(QStringLiteral("Unidade_MEdida"), {QStringLiteral("Ape_uni"), apelido, QStringLiteral("Nom_uni"), nome.left(30)});
    return nome;
}

} // namespace vk::efd
