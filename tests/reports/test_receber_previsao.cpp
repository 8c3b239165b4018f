// "Previsão de recebimento por períodos": the periods cut from the start date and the memo's day
// counts (never overlapping), the page checked line by line, its totals against sums the test
// writes in SQL, the "Totalizador" over a page, the window's bad input and its pictures at
// 1366x768 (receber_1366x768/*.png beside the test program), the page read back from its PDF.
#include "tests/reports/ReceberFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/JanelasPrevisao.h>
#include <reports/finance/PrevisaoReceber.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

const QDate kInicio(2024, 3, 1);

QDate d(int dia, int mes)
{
    return QDate(2024, mes, dia);
}

class ReceberPrevisaoTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        cliente(1, QStringLiteral("ANA"), {{QStringLiteral("FONE1"), QStringLiteral("(51) 5555-1234")}});
        cliente(2, QStringLiteral("BETO"), {{QStringLiteral("ATIVO"), QStringLiteral("I")}});
        cliente(3, QStringLiteral("O'REILLY"));
        grava();
        // Before the start, the first day, the last day of 30 (partly received: balance 20,00),
        // the first day of 60, an inactive customer's, and one after the last period.
        poe(1, "T0", 1, d(29, 2), "10.00", "10.00");
        poe(1, "T1", 2, d(1, 3), "100.00", "100.00");
        poe(3, "T3", 1, d(30, 3), "50.50", "20.00");
        poe(1, "T2", 1, d(31, 3), "200.00", "200.00");
        poe(2, "B1", 1, d(5, 4), "70.00", "70.00");
        poe(3, "T4", 1, d(30, 5), "80.00", "80.00");
        gravaTudo();
    }
    void poe(int cli, const char* titulo, int par, const QDate& venc, const char* valorPar, const char* saldo)
    {
        Parcela p;
        p.cliente = cli;
        p.titulo = QLatin1String(titulo);
        p.parcela = par;
        p.vencimento = venc;
        p.parcelaValor = QLatin1String(valorPar);
        p.saldo = QLatin1String(saldo);
        parcela(p);
        // The title carries its customer's name, as the receivables store writes it.
        rec(QStringLiteral("UPDATE CONTASARECEBER C SET NOM_CLI = (SELECT NOME FROM CLIENTES WHERE CODIGO = C.COD_CLI)"));
    }
    // The sum of VLR_PAR of the active customers' instalments due from `de` to `ate` passing
    // `filtro`, written from the report's definition.
    vk::Decimal somaSql(const QDate& de, const QDate& ate, const QString& filtro = {})
    {
        vk::db::Query q(receber->dtbReceberMrg,
                        QStringLiteral("SELECT COALESCE(SUM(C.VLR_PAR), 0) FROM CONTASARECEBER C, CLIENTES CL WHERE C.COD_CLI = CL.CODIGO "
                                       "AND CL.ATIVO = 'A' AND C.DATA_VEN BETWEEN :de AND :ate ") + filtro,
                        {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}}, &receber->ibtReceberMrg);
        q.Open();
        return q.Fields(0).AsDecimal();
    }
    OpcoesPrevisaoPeriodos opcoes(const QStringList& linhas)
    {
        OpcoesPrevisaoPeriodos o;
        o.inicio = kInicio;
        o.linhas = linhas;
        o.filtro.clientes.ativo = QStringLiteral("A");
        return o;
    }
    QList<QStringList> imprime(const OpcoesPrevisaoPeriodos& o)
    {
        return paginas([&] {
            Molde m(rdp, nullptr);
            EXPECT_TRUE(imprimePrevisaoPeriodos(m, leituraReceber(), o, kInicio));
        });
    }
    static QString totalFinal(const vk::Decimal& v) { return Linha().d(133, QStringLiteral("Total Final    R$ ") + vk::relatorios::valor(v)); }
    static QString pasta()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/receber_1366x768");
        QDir().mkpath(p);
        return p;
    }
};

} // namespace

TEST(PeriodosDeApuracao, PeriodsFollowEachOtherAndNeverOverlap)
{
    struct P {
        int dias;
        QDate de, ate;
    };
    const struct {
        const char* caso;
        QStringList linhas;
        QList<P> esperado;
        int recusada;
    } casos[] = {
        {"30, 60, 90", {"30", "60", "90"}, {{30, d(1, 3), d(30, 3)}, {60, d(31, 3), d(29, 4)}, {90, d(30, 4), d(29, 5)}}, -1},
        {"empty memo", {}, {}, -1},
        {"empty and letters repeat the count: empty periods",
         {"30", "", "abc", "60"},
         {{30, d(1, 3), d(30, 3)}, {30, d(31, 3), d(30, 3)}, {30, d(31, 3), d(30, 3)}, {60, d(31, 3), d(29, 4)}},
         -1},
        {"0 and below open nothing", {"0", "-5", "30"}, {{30, d(1, 3), d(30, 3)}}, -1},
        {"a smaller count is empty and the next starts after the furthest end",
         {"30", "20", "60"},
         {{30, d(1, 3), d(30, 3)}, {20, d(31, 3), d(20, 3)}, {60, d(31, 3), d(29, 4)}},
         -1},
        {"blanks around a count", {" 45 "}, {{45, d(1, 3), d(14, 4)}}, -1},
        {"1 day", {"1", "2"}, {{1, d(1, 3), d(1, 3)}, {2, d(2, 3), d(2, 3)}}, -1},
        {"30 dias refused", {"30", "60 dias", "90"}, {}, 1},
        {"3O refused", {"3O"}, {}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Periodos r = periodosDeApuracao(kInicio, c.linhas);
        EXPECT_EQ(r.recusada, c.recusada);
        ASSERT_EQ(r.lista.size(), c.esperado.size());
        for (qsizetype i = 0; i < r.lista.size(); ++i) {
            EXPECT_EQ(r.lista[i].dias, c.esperado[i].dias) << i;
            EXPECT_EQ(r.lista[i].de, c.esperado[i].de) << i;
            EXPECT_EQ(r.lista[i].ate, c.esperado[i].ate) << i;
        }
    }
}

TEST_F(ReceberPrevisaoTest, ThePeriodsOfThirtySixtyNinetyWithTheirTotals)
{
    const auto pg = imprime(opcoes({"30", "60", "90"}));
    ASSERT_EQ(pg.size(), 1);
    EXPECT_EQ(pg[0].value(0).trimmed(), s("Projeção de Vendas a Prazo"));
    EXPECT_EQ(pg[0].value(5), QString(Linha().d(133, "A Partir da Data de 01/03/2024 Em/30/60/90 Dias")));
    EXPECT_EQ(pg[0].value(6), QString(Linha().e(10, "Cliente").e(60, s("Título")).e(80, "Vencimento").e(129, "Valor")));
    EXPECT_EQ(pg[0].value(7), regua());
    const QStringList esperado{
        "",
        Linha().e(5, "Em  30  Dias"),
        Linha().e(1, "1").e(10, "ANA").e(60, "T1").e(80, "01/03/2024").d(134, "100,00"),
        Linha().e(1, "3").e(10, "O'REILLY").e(60, "T3").e(80, "30/03/2024").d(134, "50,50"),
        Linha().d(133, "Total em  30  Dias  R$ 150,50"),
        "",
        Linha().e(5, "Em  60  Dias"),
        Linha().e(1, "1").e(10, "ANA").e(60, "T2").e(80, "31/03/2024").d(134, "200,00"),
        Linha().d(133, "Total em  60  Dias  R$ 200,00"),
        regua(),
        totalFinal(vk::Decimal::parse(QStringLiteral("350.50"))),
    };
    EXPECT_EQ(txt(corpo(pg[0])), txt(esperado));
    EXPECT_EQ(vk::Decimal::parse(QStringLiteral("150.50")), somaSql(d(1, 3), d(30, 3)));
    EXPECT_EQ(vk::Decimal::parse(QStringLiteral("350.50")), somaSql(d(1, 3), d(29, 5)));
}

TEST_F(ReceberPrevisaoTest, FinalTotalsAgainstTheSqlSumOverTheUnionOfThePeriods)
{
    const auto dec = [](const char* v) { return vk::Decimal::parse(QLatin1String(v)); };
    const struct {
        const char* caso;
        QStringList linhas;
        std::function<void(OpcoesPrevisaoPeriodos&)> ajusta;
        QDate ate;       // the union of the periods is kInicio .. ate
        QString filtro;  // the test's own SQL for the same selection
    } casos[] = {
        {"30, 20, 60: 20 empty, 60 from 31/03", {"30", "20", "60"}, {}, d(29, 4), {}},
        {"empty memo", {}, {}, QDate(), {}},
        {"0 skipped", {"0", "60"}, {}, d(29, 4), {}},
        {"above 50 compares the balance, sums the instalment", {"30", "60"}, [&](auto& o) { o.filtro.acimaDe = dec("50"); }, d(29, 4),
         QStringLiteral("AND C.VLR_SALDO >= 50")},
        {"both value filters", {"30", "60"}, [&](auto& o) { o.filtro.acimaDe = dec("50"); o.filtro.igualA = dec("200"); }, d(29, 4),
         QStringLiteral("AND C.VLR_SALDO >= 50 AND C.VLR_SALDO = 200")},
        {"register name start", {"90"}, [&](auto& o) { o.filtro.clientes.nome = QStringLiteral("O'R"); }, d(29, 5),
         QStringLiteral("AND CL.NOME STARTING WITH 'O''R'")},
        {"title number", {"90"}, [&](auto& o) { o.filtro.numeroTitulo = QStringLiteral("T2"); }, d(29, 5), QStringLiteral("AND C.NRO_TIT = 'T2'")},
        {"company 1", {"90"}, [&](auto& o) { o.filtro.titulos.empresa = 1; }, d(29, 5), QStringLiteral("AND C.COD_EMP = 1")},
        {"company 2", {"90"}, [&](auto& o) { o.filtro.titulos.empresa = 2; }, d(29, 5), QStringLiteral("AND C.COD_EMP = 2")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        OpcoesPrevisaoPeriodos o = opcoes(c.linhas);
        if (c.ajusta)
            c.ajusta(o);
        const auto pg = imprime(o);
        ASSERT_FALSE(pg.isEmpty());
        const vk::Decimal esperado = c.ate.isValid() ? somaSql(kInicio, c.ate, c.filtro) : vk::Decimal();
        EXPECT_EQ(corpo(pg.last()).value(corpo(pg.last()).size() - 1), totalFinal(esperado));
        const QString tudo = txt(corpo(pg[0])).c_str();
        EXPECT_FALSE(tudo.contains(QLatin1String("Em  20"))) << tudo.toStdString();
    }
    // The inactive customers' instalments with "Inativo".
    OpcoesPrevisaoPeriodos o = opcoes({"60"});
    o.filtro.clientes.ativo = QStringLiteral("I");
    const auto pg = imprime(o);
    EXPECT_TRUE(txt(corpo(pg[0])).find("BETO") != std::string::npos);
    EXPECT_EQ(corpo(pg[0]).last(), totalFinal(vk::Decimal::parse(QStringLiteral("70.00"))));
}

TEST_F(ReceberPrevisaoTest, ThePhoneColumnAndTheTotalizerOverAPage)
{
    OpcoesPrevisaoPeriodos o = opcoes({"30"});
    o.fone = true;
    auto pg = imprime(o);
    EXPECT_EQ(corpo(pg[0]).value(2), QString(Linha().e(1, "1").e(10, "ANA").e(42, "(51) 5555-1234").e(60, "T1").e(80, "01/03/2024").d(134, "100,00")));

    // One instalment a day for 70 days and one period a day: 70 total lines break the page.
    for (int i = 0; i < 70; ++i)
        poe(1, "D", i + 1, kInicio.addDays(i), "1.00", "1.00");
    gravaTudo();
    QStringList linhas;
    for (int i = 1; i <= 70; ++i)
        linhas << QString::number(i);
    o = opcoes(linhas);
    o.totalizador = true;
    pg = imprime(o);
    ASSERT_EQ(pg.size(), 2);
    int totais = 0;
    for (const QStringList& p : pg) {
        EXPECT_LE(p.size(), 67);
        for (const QString& l : corpo(p))
            totais += l.contains(QLatin1String("Total em  ")) ? 1 : 0;
        EXPECT_TRUE(p.value(6).contains(QLatin1String("Cliente")));
    }
    EXPECT_EQ(totais, 70);
    EXPECT_EQ(corpo(pg[0]).value(0), QString(Linha().d(133, "Total em  1  Dias  R$ 101,00")));
    EXPECT_EQ(corpo(pg.last()).last(), totalFinal(somaSql(kInicio, d(9, 5))));
}

TEST_F(ReceberPrevisaoTest, TheWindowRefusesBadInputNamingItsBoxAndShowsItsPages)
{
    TmrgPrevisaoRecebimentos2 w(contexto(), rdp, *receber);
    w.resize(1366 - 16, 768 - 38);
    w.show();
    EXPECT_EQ(w.EdtDataIn->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(w.rdRel->isChecked());
    EXPECT_TRUE(w.chkAtivoInativo->isChecked());
    EXPECT_EQ(w.edtCod->text(), QStringLiteral("0"));
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("SpeedButton1")), w.btnImprimir);
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"start empty", [&] { w.EdtDataIn->setText(QString()); }, "Data Inicial de Apuração"},
        {"start 31/02", [&] { w.EdtDataIn->setText(QStringLiteral("31/02/2024")); }, "Data Inicial de Apuração"},
        {"30 dias", [&] { w.edtMemo1->setPlainText(QStringLiteral("15\n30 dias")); }, "a linha 2 (\"30 dias\")"},
        {"above abc", [&] { w.ChkValor->setChecked(true); w.edtValor->setText(QStringLiteral("abc")); }, "Parcelas acima de"},
        {"equal quote", [&] { w.chkValorIgual->setChecked(true); w.edtValorIgual->setText(QStringLiteral("1' OR '1'='1")); },
         "Parcelas c/ valor = a..."},
        {"company 1.5", [&] { w.chkCod->setChecked(true); w.edtCod->setText(QStringLiteral("1.5")); }, "Código da empresa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w.findChildren<QCheckBox*>())
            k->setChecked(false);
        w.EdtDataIn->setText(QStringLiteral("01/03/2024"));
        w.edtMemo1->setPlainText(QStringLiteral("30\n60"));
        c.prepara();
        QStringList sqls;
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w.btnImprimirClick();
        vk::db::setReadHook({});
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(sqls.isEmpty()) << sqls.join(QLatin1Char('\n')).toStdString();
    }

    // A typed name reaches the database bound; the page as the user sees it, in the preview and
    // in its PDF.
    for (QCheckBox* k : w.findChildren<QCheckBox*>())
        k->setChecked(false);
    w.chkAtivoInativo->setChecked(true);
    w.ChkNome->setChecked(true);
    w.EdtNome->setText(QStringLiteral("O'REILLY"));
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/previsao_por_periodos.png")));
    for (QToolButton* b : {w.btnImprimir, w.btnSair})
        EXPECT_TRUE(w.rect().contains(b->mapTo(&w, b->rect().bottomRight())));
    w.EdtDataIn->setText(QStringLiteral("01/03/2024"));
    w.edtMemo1->setPlainText(QStringLiteral("30\n60\n90\n"));
    QStringList sqls;
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("previsao.pdf"));
    dialogs.inspect([&](QDialog&) {
               EXPECT_TRUE(vk::report::writePdf(rdp.documento(), pdf));
               EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta() + QStringLiteral("/pagina_previsao_por_periodos.png")));
           })
        .reject();
    w.btnImprimirClick();
    vk::db::setReadHook({});
    EXPECT_EQ(dialogs.pending(), 0);
    for (const QString& s : sqls)
        EXPECT_FALSE(s.contains(QLatin1String("REILLY"))) << s.toStdString();
    // The PDF's text as words: its layout does not keep every blank.
    const QString texto = pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Projeção de Vendas a Prazo"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("A Partir da Data de 01/03/2024 Em/30/60/90 Dias"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("3 O'REILLY T3 30/03/2024 50,50 Total em 30 Dias R$ 50,50"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total Final R$ 50,50"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("ANA")));
    EXPECT_FALSE(rdp.aberto());
}
