// Saving the general configuration: every catalogued key written through the settings store
// (as the form's save does, one transaction, one commit) against the raw UPDATE OR INSERT
// prepared once, on the same database; prints the median time of one save of each and their
// ratio. The first save of each side inserts the rows; the later ones update them.
#include "BancosBench.h"

#include <data/ConfigCatalogo.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRodadas = 15;

struct Chave {
    QString nome;
    bool longo;
};

// What one save writes: the value typed, different at each round.
QString valor(const Chave& c, int rodada)
{
    return QStringLiteral("a@x.com, b@y.com %1").arg(rodada) + (c.longo ? QStringLiteral("\r\nlinha 2") : QString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    TdtmAplicativo& aplicativo = *bancos.aplicativo;

    std::vector<Chave> chaves;
    for (const vk::config::ChaveConfig& c : vk::config::catalogo()) {
        if (c.gravacao == vk::config::Gravacao::Nenhuma || c.gravacao == vk::config::Gravacao::DuasChaves) continue;
        chaves.push_back({c.chave, c.longo});
    }

    // The raw side writes its own copy of the keys ("R" + key), so both sides insert first.
    std::vector<qint64> loja, raw;
    QElapsedTimer t;
    for (int r = 0; r < kRodadas; ++r) {
        t.restart();
        for (const Chave& c : chaves) {
            if (c.longo) bancos.config->Grava_Valor_ReferenciaMemo(c.nome, valor(c, r));
            else bancos.config->Grava_Valor_Referencia(c.nome, valor(c, r));
        }
        exigeGravado(aplicativo.dtmCommit(), "bench_config");
        loja.push_back(t.nsecsElapsed());
    }

    vk::db::Query curto(aplicativo.mainDb), longo(aplicativo.mainDb);
    curto.setSql(QStringLiteral("UPDATE OR INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) VALUES (:r, :v) MATCHING (CAMPO_REF)"));
    longo.setSql(QStringLiteral("UPDATE OR INSERT INTO CONFIG_GERAL (CAMPO_REF, MEMO_CONTRATO) VALUES (:r, :v) MATCHING (CAMPO_REF)"));
    curto.Prepare();
    longo.Prepare();
    for (int r = 0; r < kRodadas; ++r) {
        t.restart();
        for (const Chave& c : chaves) {
            vk::db::Query& q = c.longo ? longo : curto;
            q.setParam(QStringLiteral("r"), (QStringLiteral("R") + c.nome).left(20).toUpper());
            q.setParam(QStringLiteral("v"), c.longo ? valor(c, r) : valor(c, r).left(50));
            q.ExecSQL();
        }
        exigeGravado(aplicativo.mainTx.commitRetaining(), "bench_config");
        raw.push_back(t.nsecsElapsed());
    }

    const double ml = mediana(loja), mr = mediana(raw);
    std::printf("settings store save of %d keys: median %.2f ms (%d saves)\n", int(chaves.size()), ml / 1e6, kRodadas);
    std::printf("raw UPDATE OR INSERT per key:  median %.2f ms\n", mr / 1e6);
    std::printf("ratio store / raw: %.2f\n", mr > 0 ? ml / mr : 0.0);
    return 0;
}
