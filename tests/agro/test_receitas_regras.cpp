// The prescription rules and stores: the area to treat, the walk from the invoice's items to the
// lines and its checks, the save's checks, and the prescription's store (its rows column by
// column, the number range, write-off only, a refused commit, two workstations, the delete).
#include "agro/rules/Receituario.h"

#include "tests/agro/AgroFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ProcessoFilho.h"

#include <platform/db/Query.h>

#include <csignal>
#include <cstdio>

#include <data/Operacao.h>

#include <gtest/gtest.h>

#include <QThread>
#include <thread>

using namespace vk::test;
using vk::Decimal;

namespace {

Decimal d(const char* t) { return Decimal::parse(QLatin1String(t)); }

TEST(ReceitasRegras, TheAreaIsTheQuantityOverTheDoseToOneDecimalTiesToEven)
{
    const struct {
        const char *qtd, *dose, *area;
    } casos[] = {{"10", "2.5", "4.0"}, {"10", "3", "3.3"}, {"0.25", "1", "0.2"}, {"0.35", "1", "0.4"}, {"10", "0", "0"}, {"7", "0.0000", "0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.qtd) + " / " + c.dose);
        EXPECT_EQ(vk::agro::areaATratar(d(c.qtd), d(c.dose)), d(c.area));
    }
}

vk::agro::ListasReceita listas()
{
    vk::agro::ListasReceita l;
    l.diagnosticos = {{5, QStringLiteral("FERRUGEM")}};
    l.culturas = {{10, QStringLiteral("SOJA")}};
    l.unidadesArea = {195};
    l.unidadesVenda = {101};
    return l;
}

vk::agro::ItemNotaReceita item(int codigo, bool gera, bool temDados = true)
{
    vk::agro::ItemNotaReceita i;
    i.codMer = codigo;
    i.nomMer = QStringLiteral("P%1").arg(codigo);
    i.gera = gera;
    i.temCadRec = temDados;
    i.qtdMer = 10;
    i.qtdPHec = d("2.5");
    i.codProMapa = QStringLiteral("08506");
    i.codDiag = 5;
    i.codCult = 10;
    i.codUniA = 195;
    i.codUniV = 101;
    return i;
}

TEST(ReceitasRegras, TheWalkStopsOnTooManyLinesAndLeavesOutItemsWithoutData)
{
    using vk::agro::kItensDemais;
    using vk::agro::kSemItens;
    const struct {
        const char* caso;
        QList<vk::agro::ItemNotaReceita> itens;
        int nroItens;
        QString mensagem;
        int linhas;
    } casos[] = {
        {"three ticked, two allowed: the third ends it", {item(1, true), item(2, true), item(3, true)}, 2, kItensDemais, 3},
        {"none allowed: the first ends it", {item(1, true), item(2, true)}, 0, kItensDemais, 1},
        {"an unticked item with data does not count", {item(1, true), item(2, false)}, 1, QString(), 1},
        {"a ticked item without data is left out", {item(1, true), item(2, true, false)}, 1, QString(), 1},
        // No line: the message says why, and where the missing data is registered.
        {"alone it leaves no line", {item(2, true, false)}, 5, kSemItens + QString::fromUtf8(": nenhum produto da nota tem cadastro de receita"), 0},
        {"an invoice without items", {}, 5, kSemItens + QString::fromUtf8(": a nota escolhida não tem itens."), 0},
        {"items with data, none ticked", {item(1, false), item(2, false)}, 5, kSemItens + QString::fromUtf8(": nenhum item está marcado em \"Gera receita\""), 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const vk::agro::MontagemLinhas m = vk::agro::montaLinhas(c.itens, c.nroItens, listas());
        EXPECT_TRUE(c.mensagem.isEmpty() ? m.mensagem.isEmpty() : m.mensagem.startsWith(c.mensagem)) << m.mensagem.toStdString();
        EXPECT_TRUE(m.rejeitados.isEmpty());
        EXPECT_EQ(m.linhas.size(), c.linhas);
    }
    const vk::agro::MontagemLinhas m = vk::agro::montaLinhas({item(1, true)}, 1, listas());
    ASSERT_EQ(m.linhas.size(), 1);
    EXPECT_EQ(m.linhas[0].areaTra, d("4.0"));
    EXPECT_EQ(m.linhas[0].diagnostico, QStringLiteral("FERRUGEM"));
    EXPECT_EQ(m.linhas[0].cultura, QStringLiteral("SOJA"));
}

TEST(ReceitasRegras, EachMissingCodeRefusesTheLineWithItsMessage)
{
    const struct {
        const char* caso;
        std::function<void(vk::agro::ItemNotaReceita&)> muda;
        QStringList mensagens;
    } casos[] = {
        {"MAPA", [](auto& i) { i.codProMapa.clear(); }, {QStringLiteral("Produto P1 esta sem o codigo do produto MAPA")}},
        {"diagnosis", [](auto& i) { i.codDiag = 0; }, {QString::fromUtf8("Produto P1 esta sem o codigo de diagnóstico")}},
        {"culture", [](auto& i) { i.codCult = 0; }, {QStringLiteral("Produto P1 esta sem o codigo de cultura")}},
        {"area unit", [](auto& i) { i.codUniA = 0; }, {QString::fromUtf8("Produto P1 esta sem o codigo de unidade de área")}},
        {"unknown area unit", [](auto& i) { i.codUniA = 101; }, {QString::fromUtf8("Produto P1 unidade de área não localizada")}},
        {"sale unit", [](auto& i) { i.codUniV = 0; }, {QStringLiteral("Produto P1 esta sem o codigo de unidade de venda")}},
        {"unknown sale unit", [](auto& i) { i.codUniV = 195; }, {QStringLiteral("Produto P1 unidade de venda não localizada")}},
        {"all of them",
         [](auto& i) {
             i.codProMapa = QStringLiteral("  ");
             i.codDiag = i.codCult = i.codUniA = i.codUniV = 0;
         },
         {QStringLiteral("Produto P1 esta sem o codigo do produto MAPA"), QString::fromUtf8("Produto P1 esta sem o codigo de diagnóstico"),
          QStringLiteral("Produto P1 esta sem o codigo de cultura"), QString::fromUtf8("Produto P1 esta sem o codigo de unidade de área"),
          QStringLiteral("Produto P1 esta sem o codigo de unidade de venda")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        vk::agro::ItemNotaReceita i = item(1, true);
        c.muda(i);
        // A refused line stops the walk before the next item.
        const vk::agro::MontagemLinhas m = vk::agro::montaLinhas({i, item(2, true)}, 5, listas());
        EXPECT_EQ(m.rejeitados, c.mensagens);
        EXPECT_EQ(m.linhas.size(), 1);
    }
}

TEST(ReceitasRegras, TheTechnicianIsAskedForOnlyOnceTheRangeAndTheDatePassed)
{
    vk::agro::ReceitaParaGravar r;
    vk::agro::LinhaReceita l;
    l.areaTra = 0;
    r.linhas = {l};
    const QString semArt = vk::agro::kSemNumeroArt, semData = QString::fromUtf8("Data não informada"),
                  semTec = QString::fromUtf8("Técnico não informado"), semArea = QString::fromUtf8("Area a tratar não informada");
    EXPECT_EQ(vk::agro::conferenciaReceita(r, 11, 10), (QStringList{semArt, semData, semArea}));
    r.data = QDate(2026, 12, 15);
    EXPECT_EQ(vk::agro::conferenciaReceita(r, 11, 10), (QStringList{semArt, semArea}));
    EXPECT_EQ(vk::agro::conferenciaReceita(r, 10, 10), (QStringList{semTec, semArea}));
    r.codTec = 3;
    r.linhas[0].areaTra = d("0.1");
    EXPECT_TRUE(vk::agro::conferenciaReceita(r, 10, 10).isEmpty());
    EXPECT_EQ(vk::agro::avisoFaixaArt(10, 10), vk::agro::kUltimoNumeroArt);
    EXPECT_EQ(vk::agro::avisoFaixaArt(11, 10), vk::agro::kSemNumeroArt);
    EXPECT_TRUE(vk::agro::avisoFaixaArt(9, 10).isEmpty());
}

class ReceitasGravacao : public AgroFixture {
protected:
    vk::agro::ReceitaParaGravar receita(bool baixa = false)
    {
        vk::agro::ReceitaParaGravar r;
        r.nroVenNota = 40;
        r.nroNota = 0;
        r.data = QDate(2026, 12, 15);
        r.codCli = 7;
        r.nomCli = QStringLiteral("SITIO BOA VISTA");
        r.codTec = 3;
        r.codLogr = 2;
        r.somenteBaixa = baixa;
        vk::agro::LinhaReceita l;
        l.codMer = 11;
        l.nomMer = QStringLiteral("HERBICIDA X 1L");
        l.codCli = 7;
        l.qtdRec = d("10");
        l.areaTra = d("3.3");
        l.obs1 = QStringLiteral("APLICAR CEDO");
        l.codProMapa = QStringLiteral("08506");
        l.codDiag = 5;
        l.codCult = 10;
        l.codUniA = 195;
        l.codUniV = 101;
        l.cultura = QStringLiteral("SOJA");
        l.diagnostico = QStringLiteral("FERRUGEM");
        r.linhas = {l, l};
        r.linhas[1].codMer = 12;
        return r;
    }
    int artAtual() { return valor(QStringLiteral("SELECT ART_ATUAL FROM CONFIGRECEITA")).toInt(); }
};

TEST_F(ReceitasGravacao, APrescriptionIsStoredWholeAndTakesTheNextNumberOfTheRange)
{
    config(2, 100, 200, 150);
    const vk::agro::ResultadoReceita r = vk::agro::gravaReceita(contexto(), receita());
    ASSERT_TRUE(r.gravada()) << r.gravacao.motivo().toStdString();
    EXPECT_EQ(r.nroArt, 150);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_REC, NRO_VEN_NOTA, NRO_NOTA, DATA_OPE, COD_CLI, NRO_ART, SERIE_ART, COD_TEC, NOM_CLI, "
                                    "REC_ENVIADA, COD_LOGR FROM RECEITA")),
              QStringList{QStringLiteral("%1|40|0|15/12/2026|7|150|TRT-77|3|SITIO BOA VISTA|F|2").arg(r.nroRec)});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, COD_CLI, DATA_OPE, COD_TEC, QTD_REC, CULTURA, AREA_TRATAR, NOM_MER, MODALIDADE, OBS_1, "
                                    "COD_PRO_MAPA, COD_CULT, COD_DIAG, COD_UNI_A, COD_UNI_V, DIAGNOSTICO_I FROM ITENSRECEITA "
                                    "WHERE NRO_REC = %1 ORDER BY COD_MER")
                         .arg(r.nroRec)),
              (QStringList{QStringLiteral("11|7|15/12/2026|3|10|SOJA|3.3|HERBICIDA X 1L||APLICAR CEDO|08506|10|5|195|101|FERRUGEM"),
                           QStringLiteral("12|7|15/12/2026|3|10|SOJA|3.3|HERBICIDA X 1L||APLICAR CEDO|08506|10|5|195|101|FERRUGEM")}));
    EXPECT_EQ(artAtual(), 151);
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("cod_tipo_logra")), QStringLiteral("2"));
}

TEST_F(ReceitasGravacao, TheLastNumberIsUsedOnceAndWriteOffOnlyTakesNone)
{
    config(2, 1, 10, 10);
    const vk::agro::ResultadoReceita ultima = vk::agro::gravaReceita(contexto(), receita());
    ASSERT_TRUE(ultima.gravada());
    EXPECT_EQ(ultima.nroArt, 10);
    EXPECT_EQ(artAtual(), 11);
    // The range is exhausted: refused, write-off only included, and nothing written.
    for (bool baixa : {false, true}) {
        const vk::agro::ResultadoReceita r = vk::agro::gravaReceita(contexto(), receita(baixa));
        EXPECT_FALSE(r.gravada());
        EXPECT_EQ(r.rejeitados, QStringList{vk::agro::kSemNumeroArt});
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA")).toInt(), 1);
    config(2, 1, 10, 5);
    const vk::agro::ResultadoReceita baixa = vk::agro::gravaReceita(contexto(), receita(true));
    ASSERT_TRUE(baixa.gravada());
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_ART FROM RECEITA WHERE NRO_REC = :r"), {{QStringLiteral("r"), baixa.nroRec}}).toInt(), 0);
    EXPECT_EQ(artAtual(), 5);
}

TEST_F(ReceitasGravacao, ARefusedCommitKeepsNoRowAndNoNumberAndTheDeleteTakesBothTables)
{
    config(2, 1, 10, 4);
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    const vk::agro::ResultadoReceita falha = vk::agro::gravaReceita(contexto(), receita());
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_FALSE(falha.gravada());
    EXPECT_EQ(falha.gravacao.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSRECEITA")).toInt(), 0);
    EXPECT_EQ(artAtual(), 4);

    const vk::agro::ResultadoReceita r = vk::agro::gravaReceita(contexto(), receita());
    ASSERT_TRUE(r.gravada());
    ASSERT_TRUE(vk::agro::eliminaReceita(contexto(), r.nroRec));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSRECEITA")).toInt(), 0);
    // The number is not given back: the next prescription takes the next one.
    const vk::agro::ResultadoReceita depois = vk::agro::gravaReceita(contexto(), receita());
    ASSERT_TRUE(depois.gravada());
    EXPECT_EQ(depois.nroArt, 5);
    EXPECT_GT(depois.nroRec, r.nroRec);
}

TEST_F(ReceitasGravacao, TwoWorkstationsSavingTogetherGetConsecutiveNumbers)
{
    config(2, 1, 10, 3);
    criaEstacao2();
    // The second workstation holds the settings row in an open save (its lock taken, its
    // number read): the first one's save waits, then reads the number the second one left.
    Contexto c2 = contexto();
    c2.aplicativo = aplicativo2.get();
    Operacao op(c2);
    const vk::agro::ResultadoReceita segunda = vk::agro::gravaReceita(c2, receita());
    ASSERT_TRUE(segunda.gravada());
    EXPECT_EQ(segunda.nroArt, 3);
    vk::agro::ResultadoReceita primeira;
    std::thread estacao1([&] { primeira = vk::agro::gravaReceita(contexto(), receita()); });
    QThread::msleep(400);
    ASSERT_TRUE(op.commit());
    estacao1.join();
    ASSERT_TRUE(primeira.gravada()) << primeira.gravacao.motivo().toStdString();
    EXPECT_EQ(primeira.nroArt, 4);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ART FROM RECEITA ORDER BY NRO_ART")), (QStringList{"3", "4"}));
    EXPECT_EQ(artAtual(), 5);
}

TEST_F(ReceitasGravacao, TheInvoiceNumberIsStoredBackOnlyWhenTheInvoiceIsFound)
{
    config(2, 1, 10, 1);
    nota(40, 0, 7, QStringLiteral("SITIO BOA VISTA"), {});
    const vk::agro::ResultadoReceita r = vk::agro::gravaReceita(contexto(), receita());
    ASSERT_TRUE(r.gravada());
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 512 WHERE NRO_VEN = 40"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    int numero = 0;
    ASSERT_TRUE(vk::agro::gravaNumeroNota(contexto(), 40, 7, r.nroRec, &numero));
    EXPECT_EQ(numero, 512);
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA FROM RECEITA")).toInt(), 512);
    ASSERT_TRUE(vk::agro::gravaNumeroNota(contexto(), 40, 8, r.nroRec, &numero)); // another customer's: not found
    EXPECT_EQ(numero, -1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA FROM RECEITA")).toInt(), 512);
}

} // namespace

namespace {

// A save killed (SIGKILL) at a step of it or right after its commit: the next start finds the
// prescription whole, with its number advanced, or absent with the number as it was.
class ReceitaInterrompida : public ReceitasGravacao, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReceitaInterrompida, ThePrescriptionIsWholeOrAbsentAtTheNextStart)
{
    config(2, 1, 10, 6);
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ReceitaFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(GetParam())}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(GetParam()))) << fim.saida.toStdString();
    reabreModulos();
    const int receitas = valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA")).toInt();
    const int itens = valor(QStringLiteral("SELECT COUNT(*) FROM ITENSRECEITA")).toInt();
    if (receitas == 0) {
        EXPECT_EQ(itens, 0);
        EXPECT_EQ(artAtual(), 6);
    } else {
        EXPECT_EQ(receitas, 1);
        EXPECT_EQ(itens, 2);
        EXPECT_EQ(artAtual(), 7);
    }
    EXPECT_EQ(receitas == 1, QLatin1String(GetParam()) == QLatin1String("depois"));
    const vk::agro::ResultadoReceita r = vk::agro::gravaReceita(contexto(), receita());
    ASSERT_TRUE(r.gravada());
    EXPECT_EQ(r.nroArt, 6 + receitas);
}

const char* const kPontosReceita[] = {"cabecalho", "item 2", "numero", "depois"};

INSTANTIATE_TEST_SUITE_P(Marcas, ReceitaInterrompida, ::testing::ValuesIn(kPontosReceita),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return QString::fromLatin1(i.param).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });

class ReceitaFilho : public vk::test::SoComoFilho<ReceitasGravacao> {};

TEST_F(ReceitaFilho, SavesAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    const auto morre = [ponto] {
        std::printf("MORREU %s\n", qPrintable(ponto));
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    int itens = 0;
    vk::db::setStatementHook([&](const QString&, const QString& s, const QVariantMap&) {
        if (s.startsWith(QLatin1String("INSERT INTO RECEITA ")) && ponto == QLatin1String("cabecalho")) morre();
        if (s.startsWith(QLatin1String("INSERT INTO ITENSRECEITA")) && ++itens == 2 && ponto == QLatin1String("item 2")) morre();
        if (s.startsWith(QLatin1String("UPDATE CONFIGRECEITA SET ART_ATUAL = :a")) && ponto == QLatin1String("numero")) morre();
    });
    const vk::agro::ResultadoReceita r = vk::agro::gravaReceita(contexto(), receita());
    vk::db::setStatementHook({});
    if (r.gravada() && ponto == QLatin1String("depois")) morre();
    ADD_FAILURE() << "the save ended without stopping at " << ponto.toStdString();
}

} // namespace
