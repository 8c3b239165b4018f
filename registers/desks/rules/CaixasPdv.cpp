#include "CaixasPdv.h"

#include "data/Operacao.h"
#include "data/RecordApi.h"
#include "data/SqlDireto.h"
#include "data/dtmAplicativo.h"
#include "data/dtmNFE.h"
#include "data/frmPathIB.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QStringList>
#include <optional>

namespace vk::produto {

namespace {

// The fiscal-document state columns a desk's DANFENFE row carries over, in the desk's order.
const char* const kColunasDanfe[] = {"NRO_NOTA",     "SERIE_NOTA",  "CHAVE_NFE",   "STATUS_NFE",     "DES_STATUS_NFE",
                                     "EMAIL_ENVIO",  "MENSAGEM",    "RECIBO",      "NROLOTE",        "NPROTOCOLO",
                                     "DATA_ENVIO",   "TIMER_ENVIO", "NRO_ALEAT_ENVIO", "MENSAGEM_2", "RESULTADO",
                                     "MENSAGEM_3",   "MENSAGEM_4",  "EMAIL_TRANSP", "COD_FILIAL",    "MEMO_RESP",
                                     "VAR_TESTE",    "MODELO_NF",   "NPROTOCOLONFSE"};
// A note is the same note in both databases by these.
const char* const kChaveDanfe[] = {"NRO_NOTA", "SERIE_NOTA", "MODELO_NF", "COD_FILIAL"};
constexpr int kLoteCommit = 500;

void conecta(vk::db::Database& db, const QString& local)
{
    if (local.trimmed().isEmpty())
        throw vk::db::DbError(QStringLiteral("Local do banco de dados não informado"));
    db.connect(parametrosConexao(NomeBancoFirebird(local.trimmed())));
}

} // namespace

int criaTributosPadraoDoCaixa(RecordApi& principal, int nroCaixa)
{
    int proximo = principal.BuscaUltimo(QStringLiteral("COD_TRI"), QStringLiteral("MER_TRIBUTACAO"));
    int criados = 0;
    for (int codigo = 1; codigo <= 19; ++codigo) {
        const QString pro = QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0'));
        if (vk::dados::inteiroSql(principal, QStringLiteral("select count(*) from MER_TRIBUTACAO where Nro_cai = :c and Pro_Icm = :p"),
                                  {{QStringLiteral("c"), nroCaixa}, {QStringLiteral("p"), pro}}) > 0)
            continue;
        QString nome;
        switch (codigo) {
        case 16: nome = QString::fromUtf8("SUBSTITUIÇÃO TRIBUTÁRIA"); break;
        case 17: nome = QString::fromUtf8("ISENÇÃO"); break;
        case 18: nome = QString::fromUtf8("NÃO TRIBUTADAS"); break;
        case 19: nome = QString::fromUtf8("ISS - SERVIÇOS"); break;
        default: break;
        }
        vk::dados::executaSql(principal,
                              QStringLiteral("insert into MER_TRIBUTACAO (COD_TRI, NRO_CAI, PRO_ICM, ALI_ICM, SUB_INV, HABIL, NOM_TRI) "
                                             "values (:k, :c, :p, 0, 0, :h, :n)"),
                              {{QStringLiteral("k"), proximo++},
                               {QStringLiteral("c"), nroCaixa},
                               {QStringLiteral("p"), pro},
                               {QStringLiteral("h"), codigo >= 16 ? QStringLiteral("T") : QStringLiteral("F")},
                               {QStringLiteral("n"), nome}});
        ++criados;
    }
    return criados;
}

QString testaConexaoBanco(const QString& local)
{
    try {
        vk::db::Database db;
        conecta(db, local);
        vk::db::Transaction tx(db, vk::db::TxMode::ReadCommitted);
        tx.start();
        if (!tx.commit()) throw vk::db::DbError(QStringLiteral("Banco de dados não respondeu."));
        db.disconnect();
        return {};
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what()).trimmed();
        return erro.isEmpty() ? QStringLiteral("erro desconhecido") : erro;
    }
}

CopiaDanfe copiaDanfeDoCaixa(const QString& localDanfeCaixa, const QDate& inicio, const QDate& fim, TdtmNFE& nfe,
                             const std::function<void(int posicao)>& progresso)
{
    CopiaDanfe r;
    vk::db::Database caixa;
    try {
        conecta(caixa, localDanfeCaixa);
    } catch (const std::exception& e) {
        r.erro = QString::fromUtf8(e.what()).trimmed();
        return r;
    }
    r.conectou = true;

    // Every value reaches the fiscal database bound in its own type, as the desk stored it.
    QStringList sets, colunas, marcas, chave;
    for (const char* c : kColunasDanfe) {
        sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
        colunas << QLatin1String(c);
        marcas << QStringLiteral(":%1").arg(QLatin1String(c));
    }
    for (const char* c : kChaveDanfe)
        chave << QStringLiteral("%1 is not distinct from :%1").arg(QLatin1String(c));
    const QString atualiza = QStringLiteral("update DANFENFE set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where ")
                             + chave.join(QStringLiteral(" and "));
    const QString insere = QStringLiteral("insert into DANFENFE (") + colunas.join(QLatin1Char(',')) + QStringLiteral(") values (")
                           + marcas.join(QLatin1Char(',')) + QLatin1Char(')');

    int pendentes = 0;
    try {
        nfe.dtmConectBanco(true);
        // Each batch of rows is one operation on the fiscal database.
        std::optional<Operacao> lote;
        auto abreLote = [&] {
            lote.emplace(Contexto{.nfe = &nfe});
            lote->nfe();
        };
        abreLote();
        vk::db::Transaction tx(caixa, vk::db::TxMode::ReadCommitted);
        vk::db::Query le(caixa, &tx);
        le.setSql(QStringLiteral("select * from DANFENFE where data_envio >= :ini and data_envio <= :fim"));
        le.setParam(QStringLiteral("ini"), inicio);
        le.setParam(QStringLiteral("fim"), fim);
        vk::db::Query grava(nfe.mainDb, &nfe.mainTx);
        int posicao = 0;
        for (le.Open(); !le.Eof(); le.Next()) {
            ++r.lidos;
            if (progresso)
                progresso(++posicao);
            QVariantMap valores;
            for (const char* c : kColunasDanfe)
                valores.insert(QLatin1String(c), le.FieldByName(QLatin1String(c)).value());
            vk::dados::preparaSql(grava, atualiza, valores);
            grava.ExecSQL();
            if (grava.RowsAffected() == 0) {
                vk::dados::preparaSql(grava, insere, valores);
                grava.ExecSQL();
            }
            ++pendentes;
            if (posicao == kLoteCommit) {
                if (!lote->commit())
                    throw vk::db::DbError(QStringLiteral("gravação no banco de dados de notas fiscais não efetuada"));
                abreLote();
                r.copiados += pendentes;
                pendentes = 0;
                posicao = 0;
                if (progresso)
                    progresso(0);
            }
        }
        le.Close();
        if (!tx.commit()) throw vk::db::DbError(QStringLiteral("Banco de dados não respondeu."));
        if (!lote->commit())
            throw vk::db::DbError(QStringLiteral("gravação no banco de dados de notas fiscais não efetuada"));
        r.copiados += pendentes;
    } catch (const std::exception& e) {
        r.erro = QString::fromUtf8(e.what()).trimmed();
        if (r.erro.isEmpty())
            r.erro = QStringLiteral("erro desconhecido");
        // What was not committed goes back; the rows of earlier commits stay (a new run
        // writes them over).
        try {
            nfe.mainTx.rollbackRetaining();
        } catch (const std::exception&) {
        }
    }
    try {
        caixa.disconnect();
    } catch (const std::exception&) {
    }
    return r;
}

} // namespace vk::produto
