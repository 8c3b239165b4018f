// The commission forecast: instalments of one due date in one group, a date whose balances sum
// to 0 or less joining the next, the running balance, the period's totals; lines written by hand
// from the rule; the period required, a single bad date refused by name, the state filter.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaPrevisaoComissao.h>

#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// Report lines shown as text when a comparison fails.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Read once at start-up, and the offsets below all count from it. kEmi has to stay after it, since
// objects in one file are initialised in the order they are written.
const QDate kHoje = QDate::currentDate();
const QDate kEmi = kHoje.addDays(-20);
QString dt(const QDate& d)
{
    return d.toString(u("dd/MM/yyyy"));
}

// Stores four instalments at fixed distances from today, then compares the report's whole body
// with lines built from the same offsets, so the expected text moves along with the calendar.
class PrevisaoComissaoTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF) VALUES (31, 'MERCADO CENTRAL', 'A', 'PR')"));
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF) VALUES (32, 'PADARIA SOL', 'A', 'SC')"));
        // Day +2: 100,00 at 2 % and 50,00 at 5 %. Day +5: a credit of -10,00 joins day +7's 40,00.
        parcela(31, "MERCADO CENTRAL", "T1", 1, 2, "100", "2");
        parcela(32, "PADARIA SOL", "T2", 1, 2, "50", "5");
        parcela(31, "MERCADO CENTRAL", "T3", 1, 5, "-10", "1");
        parcela(31, "MERCADO CENTRAL", "T3", 2, 7, "40", "0");
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Writes one open instalment due dias days from today. The single :s value fills both the
    // balance and the instalment amount, so nothing counts as partly paid; taxa is the commission
    // percentage.
    void parcela(int cli, const char* nome, const char* tit, int par, int dias, const char* saldo, const char* taxa)
    {
        rec(u("INSERT INTO CONTASARECEBER (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, COMISSAO, COD_VEN, COD_EMP) "
              "VALUES (:c, :n, :t, :p, :e, :v, :s, :s, :x, 7, 0)"),
            {{"c", cli}, {"n", u(nome)}, {"t", u(tit)}, {"p", par}, {"e", kEmi}, {"v", kHoje.addDays(dias)}, {"s", QLatin1String(saldo)},
             {"x", QLatin1String(taxa)}});
    }
    QStringList corpo(const OpcoesPrevisaoComissao& o)
    {
        // Reconnects before each print, so the report reads through a connection opened after
        // SetUp committed the instalments.
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
        return corpoRelatorio(paginas([&] {
            Molde m(rdp, nullptr);
            imprimePrevisaoComissao(m, Base{receber->dtbReceberMrg, &receber->ibtReceberMrg}, o);
        }));
    }
    // Gives the period twice, as dates for the filter and as text for the report; the two must
    // stay equal, or the printed period would not be the one filtered.
    static OpcoesPrevisaoComissao periodo()
    {
        OpcoesPrevisaoComissao o;
        o.filtro.vencimento = {kHoje, kHoje.addDays(30)};
        o.de = dt(kHoje);
        o.ate = dt(kHoje.addDays(30));
        return o;
    }
    // acum is the running balance after this line, carried from group to group; the issue date is
    // the same kEmi for all instalments.
    static QString linha(const char* cli, const char* nome, const char* tit, const char* par, int dias, const char* saldo, const char* acum,
                         const char* taxa, const char* com)
    {
        return Linha().e(1, u(cli)).e(7, u(nome)).e(50, u(tit)).e(70, u(par)).e(75, dt(kEmi)).e(90, dt(kHoje.addDays(dias))).d(115, u(saldo))
            .d(134, u(acum)).d(145, u(taxa)).d(160, u(com)).texto();
    }
    // An empty acum leaves the running-balance column blank, as the detailed report expects, where
    // each instalment line already shows it.
    static QString total(int dias, const char* saldo, const char* com, const char* acum = "")
    {
        Linha l;
        l.d(95, u("Total na data: ") + dt(kHoje.addDays(dias))).d(115, u(saldo));
        if (*acum)
            l.d(134, u(acum));
        return l.d(160, u(com)).texto();
    }
};

// Day +2 closes at 150,00 with 2,00 + 2,50 = 4,50 of commission. Day +5 sums to -10, so its group
// stays open and takes in day +7: the heading keeps the +5 date, while the total carries +7 and
// 30,00. The running balance goes 100, 150, 140, 180, and the commission ends at 4,50 - 0,10 =
// 4,40.
TEST_F(PrevisaoComissaoTest, GroupsByDueDateAndADateNotAboveZeroJoinsTheNext)
{
    const QString regua(160, QLatin1Char('-'));
    const QStringList esperado{
        Linha().e(5, u("Data: ") + dt(kHoje.addDays(2))).texto(),
        linha("31", "MERCADO CENTRAL", "T1", "01", 2, "100,00", "100,00", "2,00", "2,00"),
        linha("32", "PADARIA SOL", "T2", "01", 2, "50,00", "150,00", "5,00", "2,50"),
        total(2, "150,00", "4,50"),
        regua,
        Linha().e(5, u("Data: ") + dt(kHoje.addDays(5))).texto(),
        linha("31", "MERCADO CENTRAL", "T3", "01", 5, "-10,00", "140,00", "1,00", "-0,10"),
        linha("31", "MERCADO CENTRAL", "T3", "02", 7, "40,00", "180,00", "0,00", "0,00"),
        total(7, "30,00", "-0,10"),
        regua,
        Linha().d(95, u("Total entre as datas: ") + dt(kHoje) + u(" a ") + dt(kHoje.addDays(30))).d(135, u("180,00")).d(160, u("4,40")).texto(),
    };
    EXPECT_EQ(corpo(periodo()), esperado);

    // Totals only, for PR: the SC customer's 50,00 drops out, so day +2 falls to 100,00 and 2,00.
    // Each group shrinks to one line that starts with the first date and ends with the last. The
    // final figures are 100 + 30 = 130,00 and 2,00 - 0,10 = 1,90.
    OpcoesPrevisaoComissao o = periodo();
    o.totalizador = true;
    o.filtro.uf = u("PR");
    EXPECT_EQ(corpo(o), (QStringList{Linha().e(5, u("Data: ") + dt(kHoje.addDays(2))).d(95, u("Total na data: ") + dt(kHoje.addDays(2))).d(115, u("100,00"))
                                         .d(134, u("100,00")).d(160, u("2,00")).texto(),
                                     Linha().e(5, u("Data: ") + dt(kHoje.addDays(5))).d(95, u("Total na data: ") + dt(kHoje.addDays(7))).d(115, u("30,00"))
                                         .d(134, u("130,00")).d(160, u("-0,10")).texto(),
                                     Linha().d(95, u("Total entre as datas: ") + dt(kHoje) + u(" a ") + dt(kHoje.addDays(30))).d(135, u("130,00"))
                                         .d(160, u("1,90")).texto()}));
}

TEST_F(PrevisaoComissaoTest, ThePeriodIsRequiredAndEachBadDateRefusedByName)
{
    auto w = std::make_unique<TMrgPrevisaodeRecebimentoComissao>(contexto(), rdp, *aplicativo, *receber);
    w->show();
    EXPECT_EQ(w->windowTitle(), u("Previsão de recebimentos de comissão"));
    // The window opens with today and the next 30 days, the same period that periodo() gives, so
    // the final print can be checked against the same seeded groups.
    EXPECT_EQ(w->edtData1->text(), dt(kHoje));
    EXPECT_EQ(w->edtData2->text(), dt(kHoje.addDays(30)));
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgPrevisaodeRecebimentoComissao.png")));
    struct Caso {
        const char *d1, *d2, *mensagem;
    };
    // Two blank fields ask for the period, and a field holding only the mask's slashes counts as
    // blank. Once either field has content, a blank or invalid one is refused as "Vencimento"
    // instead.
    for (const Caso& c : {Caso{"", "", "É preciso informar o período"}, {"  /  /    ", "  /  /    ", "É preciso informar o período"},
                          {"", "31/12/2026", "Vencimento"}, {"31/02/2026", "31/12/2026", "Vencimento"}, {"01/12/2026", "amanhã", "Vencimento"}}) {
        SCOPED_TRACE(std::string(c.d1) + " " + c.d2);
        w->edtData1->setText(u(c.d1));
        w->edtData2->setText(u(c.d2));
        dialogs.expect(u(c.mensagem)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // Valid dates go back first, otherwise the last bad date would be refused before the state is
    // looked at.
    w->edtData1->setText(dt(kHoje));
    w->edtData2->setText(dt(kHoje.addDays(30)));
    w->chkEstado->setChecked(true);
    // Index -1 leaves the combo with no state chosen while its box is ticked, which must be
    // refused and not read as all states.
    w->edtEstado->setCurrentIndex(-1);
    dialogs.expect(u("Estado do cliente")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    w->chkEstado->setChecked(false);
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    // 150,00 and 4,50 need both customers, PR and SC, so this line also shows that the unticked
    // state box no longer filters.
    EXPECT_TRUE(corpoRelatorio(p).contains(total(2, "150,00", "4,50")));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/previsao_comissao.png")));
}

} // namespace
