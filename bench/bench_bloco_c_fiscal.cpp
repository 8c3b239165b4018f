// Block C of EFD ICMS/IPI in store mode: a month of 2,000 own NF-e of 10 items each through
// vk::efd::LineC100_C170_C110Fc (the lines kept in EFDCONSOLIDA, the per-document C190 staging
// and its grouping query, the block 9 log), against the raw statements that writer issues
// (recorded by the statement and read hooks and replayed on the same database, one commit at the
// end). The staged record sets are filled before each timed run. Prints wall-clock times (best and
// median), processor times (median) and the ratios.
#include "BancosBench.h"
#include "ReplayBruto.h"

#include <data/dtmNFE.h>
#include <taxfiles/sped/rules/dtmSped.h>
#include <taxfiles/writers/rules/BlocoCFiscalEfd.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kNotas = 2000, kItens = 10;

void preenche(vk::sped::EscritorEfd& e)
{
    vk::db::MemTable &c100 = e.registros.tblB_C100, &c170 = e.registros.tblB_C170;
    const auto campo = [](vk::db::MemTable& t, const char* n, const QVariant& v) { t.FieldByName(QLatin1String(n)).setValue(v); };
    for (int n = 1; n <= kNotas; ++n) {
        c100.Append();
        for (const auto& [k, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"ind_oper", "1"}, {"ind_emit", "0"}, {"cod_part", QString::number(n % 50)}, {"cod_mod", "55"}, {"cod_sit", "00"},
                 {"ser", "1"}, {"num_doc_not", n}, {"control", n}, {"dt_doc", QDate(2026, 11, 1 + n % 28)},
                 {"chv_nfe", QStringLiteral("4326111122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'))},
                 {"vl_doc", vk::Decimal(kItens * 10)}, {"vl_merc", vk::Decimal(kItens * 10)}, {"vl_bc_icms", vk::Decimal(kItens * 10)},
                 {"vl_icms", vk::Decimal(kItens * 10 * 17 / 100)}})
            campo(c100, k, v);
        c100.Post();
        for (int i = 1; i <= kItens; ++i) {
            c170.Append();
            for (const auto& [k, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                     {"num_doc_not", n}, {"ser", "1"}, {"control", n}, {"cod_item", QString::number(i)}, {"qtd", 1}, {"unid", "UN"},
                     {"cst_icms", i % 3 ? "000" : "060"}, {"cfop", i % 3 ? "5102" : "5405"}, {"vl_item", vk::Decimal(10)},
                     {"vl_bc_icms", vk::Decimal(i % 3 ? 10 : 0)}, {"aliq_icms", vk::Decimal(i % 3 ? 17 : 0)},
                     {"vl_icms", vk::Decimal::fromString(i % 3 ? "1.70" : "0").value()}})
                campo(c170, k, v);
            c170.Post();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BancosBench bancos;
    const QString danfePath = bancos.dir.filePath(QStringLiteral("danfe.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Danfe, parametrosConexao(danfePath));
    vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBAPLDANFE', 1, '', :p)"),
                    {{QStringLiteral("p"), danfePath}});
    q.ExecSQL();
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_bloco_c_fiscal");
    TdtmNFE nfe(*bancos.pathIB);
    TdtmSped sped(nfe);
    vk::sped::EscritorEfd e(sped);
    e.parametros.DataInicial = QDate(2026, 11, 1);
    e.parametros.DataFinal = QDate(2026, 11, 30);

    const auto prepara = [&] {
        e.Open_File();
        exigeGravado(sped.dtmSpedCommit(), "bench_bloco_c_fiscal");
        preenche(e);
        e.contador(QStringLiteral("C")) = 1;
    };
    const auto escreve = [&] {
        vk::efd::EstadoFiscal estado;
        e.estado.creditoIcmsSt = true;
        vk::efd::LineC100_C170_C110Fc(e, estado, false);
        exigeGravado(sped.dtmSpedCommit(), "bench_bloco_c_fiscal");
    };
    vk::bench::ReplayBruto bruto;
    prepara();
    bruto.grava(true);
    escreve();
    bruto.para();
    bruto.conexao(danfePath, nfe.dtbNFE, [&] { return sped.dtmSpedCommit(); });

    vk::bench::Rodadas escritor, todos;
    for (int rodada = 0; rodada < 5; ++rodada) {
        prepara();
        QElapsedTimer t;
        t.start();
        const qint64 c0 = vk::bench::cpuNs();
        escreve();
        escritor.soma(t.nsecsElapsed(), vk::bench::cpuNs() - c0);
        prepara();
        todos.soma(bruto.repete(vk::bench::semMaquinaria));
    }
    e.Close_File();
    std::printf("%zu statements recorded\n", bruto.comandos().size());
    vk::bench::imprime("block C of 2,000 notes of 10 items in store mode", escritor);
    vk::bench::imprime("every raw statement it issues, its queries fetched as it read them", todos, &escritor);
    return 0;
}
