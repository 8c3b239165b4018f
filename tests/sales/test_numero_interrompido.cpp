// The number of an invoice issue whose process is killed (SIGKILL): this test program runs again
// as a child that numbers a stored instalment invoice (the draw in its own short transaction,
// then the number and the titles' renaming over the main and receivables databases) and stops
// itself after a statement or at a step of the two-phase commit. The next start ends the
// numbers left open: every number the counter handed out is held by an invoice or given back,
// nothing is left drawn-and-open or in limbo, and the databases check clean.
#include "NotaFixture.h"

#include <core/negocio/NumerosTomados.h>
#include <data/dtmNFE.h>
#include <platform/db/TwoPhase.h>
#include <sales/invoices/EmissaoNota.h>
#include <tests/support/ProcessoFilho.h>

#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <ostream>

namespace {

using namespace vk::notas;
using vk::Decimal;
using vk::db::TwoPhaseStep;

struct Parada {
    const char* nome;
    const char* comando; // dies after the n-th statement starting so (none: a two-phase step or a count)
    int vez;             // which run of it; with no statement, the n-th statement of the issue (0: a two-phase step)
    TwoPhaseStep passo;
    std::size_t participante;
    bool numerada;       // the invoice holds its number after the restart
};

void PrintTo(const Parada& p, std::ostream* os)
{
    *os << p.nome;
}

void para(const char* nome)
{
    std::printf("PARADA %s\n", nome);
    std::fflush(stdout);
    std::raise(SIGKILL);
}

// The statements that change data, in order: the draw (counter, drawn row), the invoice's
// number, the titles' renaming, then the two-phase commit.
const Parada kParadas[] = {
    {"DepoisDoSorteioAntesDoCommit", "INSERT INTO NUMERO_TOMADO", 1, TwoPhaseStep::Commit, 0, false},
    {"DepoisDoNumeroNaNota", "UPDATE NOTA_FISCAL", 1, TwoPhaseStep::Commit, 0, false},
    {"NoPrepare", nullptr, 0, TwoPhaseStep::Prepare, 1, false},
    {"PreparadoSemCommit", nullptr, 0, TwoPhaseStep::Commit, 0, true},
    {"EntreOsCommits", nullptr, 0, TwoPhaseStep::Commit, 1, true},
    {"NumComandoAoAcaso", nullptr, -1, TwoPhaseStep::Commit, 0, false},
};

class NumeroInterrompido : public vk::test::NotaFixture, public ::testing::WithParamInterface<Parada> {
protected:
    int grava()
    {
        NotaParaGravar n = notaDoTeste();
        n.forma = FormaPagamento::APrazo;
        n.entrada = Decimal(10);
        n.parcelasDigitadas = 2;
        n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
        const NotaGravada g = NotaFixture::grava(n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        return g.nroVen;
    }
    NotaParaEmitir le(int nroVen)
    {
        const int integrador = valor(QStringLiteral("SELECT INTEGRADOR FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt();
        return leNotaParaEmitir(*aplicativo, nroVen, integrador, 7).value_or(NotaParaEmitir{});
    }
};

TEST_P(NumeroInterrompido, EveryNumberHeldOrGivenBack)
{
    Parada p = GetParam();
    financeiroLigado();
    // Number 1 is issued before; the invoice killed in its issue would take 2.
    const int primeira = grava();
    NotaParaEmitir n1 = le(primeira);
    ASSERT_TRUE(numeraNota(contexto(), *funcoes, n1, numeracaoDaEmissao(n1, 7, true)));
    const int v = grava();
    QString vez = QString::number(p.vez);
    if (p.vez < 0) {
        // The draw and the store change data in 6 statements and a few more for the titles.
        const quint32 semente = QRandomGenerator::global()->generate();
        vez = QString::number(1 + int(semente % 8));
        std::printf("statement %s\n", qPrintable(vez));
    }
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(QStringLiteral("NumeroFilho.*"),
                                                              {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                                               {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)},
                                                               {QStringLiteral("VORLEN_TESTE_VEZ"), vez},
                                                               {QStringLiteral("VORLEN_TESTE_NOTA"), QString::number(v)}});
    const bool morreu = fim.morto && fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome));
    if (p.vez >= 0) ASSERT_TRUE(morreu) << fim.saida.toStdString();
    // The next start: limbo ended at the connection, then the numbers left open.
    reabreModulos();
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    nfe->dtmConectBanco(true);
    (void)vk::numeros::resolveAbertos(*aplicativo, nfe.get());
    EXPECT_EQ(conta(QStringLiteral("NUMERO_TOMADO")), 0);
    const int contador = valor(QStringLiteral("SELECT NRO_NOTA FROM NUMERO_NF WHERE TIPO_NOTA = 'NFE'")).toInt();
    const int numero = valor(QStringLiteral("SELECT NRO_NOTA FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}}).toInt();
    if (p.vez >= 0) EXPECT_EQ(numero, p.numerada ? 2 : 0);
    for (int k = 1; k <= contador; ++k)
        EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_NOTA = %1").arg(k)) +
                      conta(QStringLiteral("NFE_REPOSITORIO"), QStringLiteral("NRO_NF = %1 AND TIPO_NOTA = 'NFE'").arg(k)),
                  1)
            << "number " << k << " of " << contador;
    // The titles were renamed with the number or not at all.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE OBS_TIT = :o"),
                  {{QStringLiteral("o"), QStringLiteral("Par Ref a venda: %1 - NFE: 2").arg(v)}})
                  .toInt(),
              numero == 2 ? 2 : 0);
    EXPECT_TRUE(vk::db::limboTransactions(aplicativo->mainDb).empty());
    EXPECT_TRUE(vk::db::limboTransactions(receber->mainDb).empty());
    for (vk::db::Database* db : {&aplicativo->mainDb, &receber->mainDb}) {
        QString relatorio;
        EXPECT_TRUE(vk::db::validateDatabase(db->params(), &relatorio)) << relatorio.toStdString();
    }
    // Issued again: the invoice takes the lowest number free, and none is left open.
    NotaParaEmitir de_novo = le(v);
    ASSERT_TRUE(numeraNota(contexto(), *funcoes, de_novo, numeracaoDaEmissao(de_novo, 7, true)));
    EXPECT_EQ(de_novo.nroNota, 2);
    EXPECT_EQ(conta(QStringLiteral("NUMERO_TOMADO")), 0);
}

INSTANTIATE_TEST_SUITE_P(Paradas, NumeroInterrompido, ::testing::ValuesIn(kParadas),
                         [](const ::testing::TestParamInfo<Parada>& info) { return std::string(info.param.nome); });

class NumeroFilho : public vk::test::SoComoFilho<vk::test::NotaFixture> {};

TEST_F(NumeroFilho, StopsAtThePointItIsGiven)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const Parada* achada = nullptr;
    for (const Parada& k : kParadas)
        if (nome == QLatin1String(k.nome)) achada = &k;
    ASSERT_NE(achada, nullptr);
    const Parada p = *achada;
    const int vez = qEnvironmentVariableIntValue("VORLEN_TESTE_VEZ");
    receber->dtmConectBanco(true);
    caixaVKQ->dtmConectBanco(true);
    const int v = qEnvironmentVariableIntValue("VORLEN_TESTE_NOTA");
    const int integrador = valor(QStringLiteral("SELECT INTEGRADOR FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}}).toInt();
    NotaParaEmitir n = leNotaParaEmitir(*aplicativo, v, integrador, 7).value_or(NotaParaEmitir{});
    int visto = 0;
    if (p.comando || p.vez != 0)
        vk::db::setStatementHook([&visto, p, vez](const QString&, const QString& sql, const QVariantMap&) {
            if (p.comando && !sql.trimmed().startsWith(QLatin1String(p.comando), Qt::CaseInsensitive)) return;
            if (++visto == vez) para(p.nome);
        });
    else
        vk::db::setTwoPhaseHook([p](TwoPhaseStep passo, std::size_t participante) {
            if (passo == p.passo && participante == p.participante) para(p.nome);
        });
    const vk::Gravacao g = numeraNota(contexto(), *funcoes, n, numeracaoDaEmissao(n, 7, true));
    vk::db::setStatementHook({});
    vk::db::setTwoPhaseHook({});
    std::printf("the issue went through without stopping: %s\n", qPrintable(g.motivo()));
}

} // namespace
