// Billing goods on approval: 8 approvals of 60 items billed together through
// vk::condicional::fatura (the desk entry, the cash-book posting or the "Venda a Prazo" titles,
// the stock of every item with its log, the package marks, in one operation over the databases
// it touches), against the raw statements that billing issues (its writes as the statement hook
// records them, and the reads each stock move makes), each prepared once and committed together
// in two phases as the billing must be. Prints the times and the ratio (at most 1.3).
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/TransacaoCurta.h>
#include <data/dtmReceber.h>
#include <platform/db/TwoPhase.h>
#include <sales/orders/Condicional.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kPacotes = 8;
constexpr int kItens = 60;
constexpr int kCliente = 7;

struct Comando {
    QString banco, sql;
    QVariantMap valores;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    for (int i = 1; i <= kItens; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, QTD_EST, VLR_VEN, VLR_VEN_2, VLR_VEN_3, "
                                                    "PRO_ATIVO, UNI_MER, TEM_GRADE, DEP_MER) VALUES (%1, '%2', 'PRODUTO %1', 'PRODUTO %1', 1000000, 10, 9, 8, "
                                                    "'T', 'UN', 'F', 1)").arg(i).arg(barras(i)));
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, COM_DEP) VALUES (1, 'GERAL', 0)"));
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'VENDEDOR', 2)"));
    execBench(aplicativo.mainDb,
              QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, VEN_VIS, "
                             "VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, VEN_OUT, VLR_PAG, EST_PAG, "
                             "VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (1, 'A', CURRENT_DATE, CURRENT_DATE, '08:00', 'BENCH', 0, 0, 0, 0, "
                             "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    exigeGravado(aplicativo.dtmCommit(), "bench_faturamento_condicional");
    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq")), caixaPath = bancos.dir.filePath(QStringLiteral("caixa.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath}}) {
        vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
        q.ExecSQL();
    }
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_faturamento_condicional");
    TdtmReceber receber(*bancos.pathIB);
    TdtmCaixaVKQ caixaLivro(*bancos.pathIB);
    dtmReceber = &receber;
    dtmCaixaVKQ = &caixaLivro;
    receber.dtmConectBanco(true);
    caixaLivro.dtmConectBanco(true);
    // The cash book on: the cash sales' account 1.1.1 and money account 5.
    for (const auto& [chave, valor] : {std::pair{"chkLib_Lanc_no_Caixa", "SIM"}, {"chkLib_Lanc_Cx_Geral", "SIM"}, {"chk4CaixaGeral", "SIM"},
                                      {"pc_Venda_Vista", "1.1.1"}, {"pc_Ven_Din", "5"}})
        bancos.config->Grava_Valor_Referencia(QLatin1String(chave), QLatin1String(valor));
    exigeGravado(aplicativo.dtmCommit(), "bench_faturamento_condicional");
    {
        TransacaoCurta dados(caixaLivro, "dados do benchmark");
        caixaLivro.INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "11", "NOM_CON", "VENDAS", "TIP_CON", "D", "COD_N1", "1", "COD_N2", "1",
                                                          "COD_N3", "1", "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        exigeGravado(caixaLivro.dtmGestaoCommit(), "bench_faturamento_condicional");
    }
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    const Contexto ctx = Contexto::doPrograma();

    // The approvals: enough groups of 8 for every timed round and the untimed first one.
    const auto aprovacoes = [&] {
        for (int p = 0; p < kPacotes; ++p) {
            vk::condicional::Documento d;
            d.registraCliente = false;
            d.cabecalho.cliente = kCliente;
            d.cabecalho.vendedor = 1;
            d.cabecalho.nome = QStringLiteral("CLIENTE");
            d.cabecalho.data = QDate::currentDate();
            for (int i = 1; i <= kItens; ++i) {
                vk::pacote::Item it;
                it.numero = i;
                it.produto = i;
                it.apelido = QStringLiteral("PRODUTO %1").arg(i);
                it.quantidade = vk::Decimal(1);
                it.unitario = it.subtotal = vk::Decimal(10);
                it.tabela = 1;
                d.itens << it;
                d.cabecalho.produtos += it.subtotal;
            }
            d.cabecalho.subtotal = d.cabecalho.pago = d.cabecalho.produtos;
            exigeGravado(vk::condicional::grava(ctx, funcoes, d), "bench_faturamento_condicional");
        }
    };
    const auto fechamento = [](const QString& forma, const vk::condicional::Selecao& s) {
        vk::condicional::Fechamento f;
        f.forma = forma;
        f.subtotal = s.valor;
        f.parcelas = 3;
        f.dias = 30;
        f.titulo = s.lista.left(18);
        return f;
    };
    // One billing of the customer's open approvals (all marked: the first 8 are taken), with the
    // statements it issued when `comandos` is given.
    const auto fatura = [&](const QString& forma, std::vector<Comando>* comandos) {
        aprovacoes();
        auto lista = vk::condicional::pacotesAbertos(aplicativo, kCliente);
        for (auto& l : lista) l.marcado = true;
        const vk::condicional::Selecao s = vk::condicional::seleciona(aplicativo, lista);
        if (comandos)
            vk::db::setStatementHook([comandos](const QString& b, const QString& sql, const QVariantMap& v) { comandos->push_back({b, sql, v}); });
        QElapsedTimer t;
        t.start();
        exigeGravado(vk::condicional::fatura(ctx, funcoes, lista, s, fechamento(forma, s), kCliente, QStringLiteral("CLIENTE"), QDate::currentDate()),
                     "bench_faturamento_condicional");
        const qint64 ns = t.nsecsElapsed();
        vk::db::setStatementHook({});
        return ns;
    };
    // The same statements raw: each distinct text prepared once, the values bound, one
    // two-phase commit of the databases they wrote. The reads a stock move makes go with each
    // product update: the queued moves waiting, the product married to it (for the update and
    // for the log), whether it keeps stock at all, and the two settings it reads (company stock,
    // row lock); and each package's items are read.
    const std::map<QString, std::pair<vk::db::Database*, vk::db::Transaction*>> bancosPorLocal{
        {aplicativo.mainDb.params().database, {&aplicativo.mainDb, &aplicativo.mainTx}},
        {receber.mainDb.params().database, {&receber.mainDb, &receber.mainTx}},
        {caixaLivro.mainDb.params().database, {&caixaLivro.mainDb, &caixaLivro.mainTx}}};
    const auto cru = [&](const std::vector<Comando>& comandos) {
        QElapsedTimer t;
        t.start();
        QHash<QString, std::shared_ptr<vk::db::Query>> preparados;
        std::vector<vk::db::Transaction*> participantes;
        const auto le = [&](const QString& sql, const QVariantMap& v) {
            auto& q = preparados[sql];
            if (!q) {
                q = std::make_shared<vk::db::Query>(aplicativo.mainDb, &aplicativo.mainTx);
                q->setSql(sql);
            }
            q->setParams(v);
            for (q->Open(); !q->Eof(); q->Next()) {
            }
            q->Close();
        };
        for (const Comando& c : comandos) {
            if (c.sql.startsWith(QLatin1String("UPDATE ITENSPACOTE")))
                le(QStringLiteral("SELECT COD_MER, ID_GRADE, GRADE, QTD_VEN FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY NRO_ITEM"),
                   {{QStringLiteral("n"), c.valores.value(QStringLiteral("N"))}});
            if (c.sql.startsWith(QLatin1String("UPDATE Mercadorias"))) {
                const QVariantMap cod{{QStringLiteral("c"), c.valores.value(QStringLiteral("COD"))}};
                le(QStringLiteral("SELECT RDB$DB_KEY AS CHAVE, COD_MER, COMANDOMEMO, CONDICAO FROM LOG_AT_ESTOQUE WHERE Cod_Mer > 0 and Status = 0"), {});
                for (int vez = 0; vez < 2; ++vez)
                    le(QStringLiteral("Select cod_pro_cas from mercadorias where cod_pro_cas > 0 and cod_red = :c"), cod);
                le(QStringLiteral("SELECT Pro_Servico, Pro_Est FROM mercadorias WHERE cod_red = :c"), cod);
                for (const char* chave : {"CHKCTRL_X_ESTOQUE", "BLOCKRECNOMERCADORIA"})
                    le(QStringLiteral("SELECT Campo_Valor FROM Config_Geral WHERE Campo_Ref = :ref"), {{QStringLiteral("ref"), QLatin1String(chave)}});
            }
            const auto b = bancosPorLocal.find(c.banco);
            if (b == bancosPorLocal.end()) continue;
            auto& q = preparados[c.banco + QLatin1Char('\n') + c.sql];
            if (!q) {
                q = std::make_shared<vk::db::Query>(*b->second.first, b->second.second);
                q->setSql(c.sql);
            }
            q->setParams(c.valores);
            q->ExecSQL();
            if (std::find(participantes.begin(), participantes.end(), b->second.second) == participantes.end()) participantes.push_back(b->second.second);
        }
        vk::db::commitTogether(participantes);
        return t.nsecsElapsed();
    };

    int resultado = 0;
    for (const QString forma : {QStringLiteral("Dinheiro"), QStringLiteral("Venda a Prazo")}) {
        // One untimed round of each prepares the statements; then the two alternate, so that
        // both meet tables of the same size and the same load of the machine.
        std::vector<Comando> primeiro;
        fatura(forma, &primeiro);
        // BENCH_LISTA=1 lists the distinct statements the billing issued, with their counts.
        if (qEnvironmentVariableIsSet("BENCH_LISTA")) {
            std::map<QString, int> n;
            for (const Comando& c : primeiro) ++n[c.sql.left(150)];
            for (const auto& [sql, k] : n) std::printf("%5d %s\n", k, qPrintable(sql));
        }
        cru(primeiro);
        std::vector<qint64> tFatura, tCru;
        std::size_t comandos = 0;
        for (int rodada = 0; rodada < 15; ++rodada) {
            std::vector<Comando> vistos;
            tFatura.push_back(fatura(forma, &vistos));
            comandos = vistos.size();
            tCru.push_back(cru(vistos));
        }
        const double faturamento = mediana(tFatura), raw = mediana(tCru);
        std::printf("fatura (%s):%*s %d approvals of %d items, %zu statements in %.3f s\n", qPrintable(forma), int(14 - forma.size()), "", kPacotes, kItens,
                    comandos, faturamento / 1e9);
        std::printf("raw statements:%*s %d approvals of %d items in %.3f s\n", 11, "", kPacotes, kItens, raw / 1e9);
        std::printf("ratio billing / raw:       %.2f\n", faturamento / raw);
        if (faturamento / raw > 1.3) resultado = 2;
    }
    frmFuncoesAplicativo = nullptr;
    dtmReceber = nullptr;
    dtmCaixaVKQ = nullptr;
    return resultado;
}
