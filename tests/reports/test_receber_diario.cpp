// "Diário auxiliar": the receivables day by day (payments before titles, a day total only with
// credits or debits, a title once a day per customer), the range total against sums the test writes in
// SQL, "Totalizador", one-day ranges, the window's bad input and its pictures at 1366x768.
#include "tests/reports/ReceberFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/DiarioAuxiliar.h>
#include <reports/finance/JanelasPrevisao.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

QDate d(int dia, int mes = 3)
{
    return QDate(2024, mes, dia);
}

class ReceberDiarioTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        cliente(1, QStringLiteral("ANA"));
        cliente(2, QStringLiteral("BETO"), {{QStringLiteral("ATIVO"), QStringLiteral("I")}});
        cliente(3, QStringLiteral("O'REILLY"));
        grava();
        // 05/03: a payment of 100,00 (a title of February) and a title of 250,00.
        recebida(pago(1, "T0", 1, d(1, 2), d(5), "100.00", "100.00"));
        parcela(titulo(1, "T5", 1, d(5), "250.00", "250.00", 1));
        // 10/03: a payment of 0,00 with a discount of 5,00 only.
        Recebida z = pago(1, "T0", 2, d(1, 2), d(10), "100.00", "0.00");
        z.desconto = QStringLiteral("5.00");
        recebida(z);
        // 12/03: a title of 300,00 in two instalments, one received on 20/03 and one open.
        parcela(titulo(1, "T6", 2, d(12), "300.00", "150.00", 2));
        Recebida r6 = pago(1, "T6", 1, d(12), d(20), "300.00", "150.00");
        r6.totalParcelas = 2;
        recebida(r6);
        // 15/03: one number for two customers, and an inactive customer's title.
        parcela(titulo(1, "X1", 1, d(15), "100.00", "100.00", 1));
        parcela(titulo(3, "X1", 1, d(15), "40.00", "40.00", 1));
        parcela(titulo(2, "B1", 1, d(15), "70.00", "70.00", 1));
        gravaTudo();
    }
    static Parcela titulo(int cli, const char* nro, int par, const QDate& emissao, const char* valorTitulo, const char* saldo, int total)
    {
        Parcela p;
        p.cliente = cli;
        p.titulo = QLatin1String(nro);
        p.parcela = par;
        p.emissao = emissao;
        p.vencimento = emissao.addDays(30);
        p.valorTitulo = QLatin1String(valorTitulo);
        p.saldo = QLatin1String(saldo);
        p.totalParcelas = total;
        return p;
    }
    static Recebida pago(int cli, const char* nro, int par, const QDate& emissao, const QDate& pagamento, const char* valorTitulo, const char* valor)
    {
        Recebida r;
        r.cliente = cli;
        r.titulo = QLatin1String(nro);
        r.parcela = par;
        r.emissao = emissao;
        r.pagamento = pagamento;
        r.valorTitulo = QLatin1String(valorTitulo);
        r.pago = QLatin1String(valor);
        return r;
    }
    vk::Decimal umValor(const QString& sql, const QDate& de, const QDate& ate)
    {
        vk::db::Query q(receber->dtbReceberMrg, sql, {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}}, &receber->ibtReceberMrg);
        q.Open();
        return q.Fields(0).AsDecimal();
    }
    // The range line from sums the test writes: payments and discounts by payment date, each
    // title (customer, number) of the range once at its value, active customers only.
    QString linhaDoPeriodo(const QDate& de, const QDate& ate)
    {
        const vk::Decimal cre = umValor(QStringLiteral("SELECT COALESCE(SUM(R.VLR_PAG), 0) FROM CONTASRECEBIDAS R JOIN CLIENTES CL ON CL.CODIGO = R.COD_CLI "
                                                       "WHERE CL.ATIVO = 'A' AND R.DATA_PAG BETWEEN :de AND :ate"), de, ate);
        const vk::Decimal desc = umValor(QStringLiteral("SELECT COALESCE(SUM(R.VLR_DESC), 0) FROM CONTASRECEBIDAS R JOIN CLIENTES CL ON CL.CODIGO = R.COD_CLI "
                                                        "WHERE CL.ATIVO = 'A' AND R.DATA_PAG BETWEEN :de AND :ate"), de, ate);
        const vk::Decimal deb = umValor(QStringLiteral("SELECT COALESCE(SUM(T.VLR_TIT), 0) FROM (SELECT DISTINCT X.COD_CLI, X.NRO_TIT, X.VLR_TIT FROM "
                                                       "(SELECT COD_CLI, NRO_TIT, VLR_TIT, DATA_EMI FROM CONTASARECEBER UNION ALL "
                                                       "SELECT COD_CLI, NRO_TIT, VLR_TIT, DATA_EMI FROM CONTASRECEBIDAS) X WHERE X.DATA_EMI BETWEEN :de AND :ate) T "
                                                       "JOIN CLIENTES CL ON CL.CODIGO = T.COD_CLI WHERE CL.ATIVO = 'A'"), de, ate);
        const QString saldo = cre >= deb ? vk::relatorios::valor(cre - deb) + QStringLiteral(" C") : vk::relatorios::valor(deb - cre) + QStringLiteral(" D");
        return Linha().d(50, QStringLiteral("Total nas datas ") + data(de) + QStringLiteral(" a ") + data(ate)).d(65, QStringLiteral("Desc ") + vk::relatorios::valor(desc))
            .d(85, QStringLiteral("Credor ") + vk::relatorios::valor(cre)).d(110, QStringLiteral("Devedor ") + vk::relatorios::valor(deb)).d(133, QStringLiteral("Saldo ") + saldo);
    }
    QList<QStringList> imprime(const QDate& de, const QDate& ate, bool totalizador = false)
    {
        OpcoesDiario o;
        o.filtro.de = de;
        o.filtro.ate = ate;
        o.filtro.ativo = QStringLiteral("A");
        o.totalizador = totalizador;
        return paginas([&] {
            Molde m(rdp, nullptr);
            EXPECT_TRUE(imprimeDiarioAuxiliar(m, leituraReceber(), o, d(31)));
        });
    }
    static QString dia(const char* t) { return Linha().e(1, QStringLiteral(" Dia: ") + QLatin1String(t)); }
    static QString linha(int cli, const char* nome, const char* tit, const char* par, const char* v, bool pagamento)
    {
        return Linha().e(1, QString::number(cli)).e(10, QLatin1String(nome)).e(53, QLatin1String(tit)).e(75, QLatin1String(par))
            .d(95, QLatin1String(v) + (pagamento ? QStringLiteral(" C") : QStringLiteral(" D")))
            .e(102, pagamento ? QStringLiteral("Pagamento de parcela") : s("Emissao de título"));
    }
    static QString total(const char* t, const char* desc, const char* cre, const char* deb, const char* saldo)
    {
        return Linha().d(50, QStringLiteral("Total do dia ") + QLatin1String(t)).d(65, QStringLiteral("Desc. ") + QLatin1String(desc))
            .d(85, QStringLiteral("Credor ") + QLatin1String(cre)).d(110, QStringLiteral("Devedor ") + QLatin1String(deb))
            .d(133, QStringLiteral("Saldo ") + QLatin1String(saldo));
    }
    static QString pasta()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/receber_1366x768");
        QDir().mkpath(p);
        return p;
    }
};

} // namespace

TEST_F(ReceberDiarioTest, PaymentsBeforeTitlesADayLineOnlyWithMovement)
{
    const auto pg = imprime(d(1), d(31));
    ASSERT_EQ(pg.size(), 1);
    EXPECT_EQ(pg[0].value(0).trimmed(), s("Diário auxiliar"));
    EXPECT_EQ(pg[0].value(5), QString(Linha().d(135, "  Periodo de: 01/03/2024 a 31/03/2024  ")));
    EXPECT_EQ(pg[0].value(6), QString(Linha().e(1, "Cliente").e(53, s("Título")).e(75, "Parcela").d(95, "Valor").e(102, "Historico")));
    const QStringList esperado{
        dia("05/03/2024"), linha(1, "ANA", "T0", "01", "100,00", true), linha(1, "ANA", "T5", "01", "250,00", false),
        total("05/03/2024", "0,00", "100,00", "250,00", "150,00 D"), regua(),
        dia("10/03/2024"), linha(1, "ANA", "T0", "02", "0,00", true),
        dia("12/03/2024"), linha(1, "ANA", "T6", "02", "300,00", false), total("12/03/2024", "0,00", "0,00", "300,00", "300,00 D"), regua(),
        dia("15/03/2024"), linha(1, "ANA", "X1", "01", "100,00", false), linha(3, "O'REILLY", "X1", "01", "40,00", false),
        total("15/03/2024", "0,00", "0,00", "140,00", "140,00 D"), regua(),
        dia("20/03/2024"), linha(1, "ANA", "T6", "01", "150,00", true), total("20/03/2024", "0,00", "150,00", "0,00", "150,00 C"), regua(),
        linhaDoPeriodo(d(1), d(31)),
    };
    EXPECT_EQ(txt(corpo(pg[0])), txt(esperado));
    EXPECT_EQ(esperado.last(), QString(Linha().d(50, "Total nas datas 01/03/2024 a 31/03/2024").d(65, "Desc 5,00").d(85, "Credor 250,00")
                                           .d(110, "Devedor 690,00").d(133, "Saldo 440,00 D")));
}

TEST_F(ReceberDiarioTest, TotalizerAndOneDayRanges)
{
    auto pg = imprime(d(1), d(31), true);
    EXPECT_EQ(txt(corpo(pg[0])), txt({total("05/03/2024", "0,00", "100,00", "250,00", "150,00 D"),
                                      total("12/03/2024", "0,00", "0,00", "300,00", "300,00 D"),
                                      total("15/03/2024", "0,00", "0,00", "140,00", "140,00 D"),
                                      total("20/03/2024", "0,00", "150,00", "0,00", "150,00 C"), "", regua(), linhaDoPeriodo(d(1), d(31))}));
    pg = imprime(d(5), d(5));
    EXPECT_EQ(txt(corpo(pg[0])), txt({dia("05/03/2024"), linha(1, "ANA", "T0", "01", "100,00", true), linha(1, "ANA", "T5", "01", "250,00", false),
                                      total("05/03/2024", "0,00", "100,00", "250,00", "150,00 D"), regua(), linhaDoPeriodo(d(5), d(5))}));
    // The zero payment's day: its line but no day total, its discount in the range total.
    pg = imprime(d(10), d(10));
    EXPECT_EQ(txt(corpo(pg[0])), txt({dia("10/03/2024"), linha(1, "ANA", "T0", "02", "0,00", true), linhaDoPeriodo(d(10), d(10))}));
    EXPECT_TRUE(corpo(pg[0]).last().contains(QLatin1String("Desc 5,00")));
}

TEST_F(ReceberDiarioTest, TheWindowRefusesBadRangesAndShowsItsPage)
{
    TMrgDiarioAuxiliar w(contexto(), rdp, *receber);
    w.resize(1366 - 16, 768 - 38);
    w.show();
    EXPECT_EQ(w.EdtDataIn->text(), QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(w.EdtDataFim->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/diario_auxiliar.png")));
    for (QToolButton* b : {w.btnImprimir, w.btnSair})
        EXPECT_TRUE(w.rect().contains(b->mapTo(&w, b->rect().bottomRight())));
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"start empty", [&] { w.EdtDataIn->setText(QString()); }, "Data inicial"},
        {"end 30/02", [&] { w.EdtDataFim->setText(QStringLiteral("30/02/2024")); }, "Data final"},
        {"start after end", [&] { w.EdtDataIn->setText(QStringLiteral("01/04/2024")); }, "anterior à data inicial"},
        {"company 1a", [&] { w.chkCod->setChecked(true); w.edtCod->setText(QStringLiteral("1a")); }, "Código da empresa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w.chkCod->setChecked(false);
        w.EdtDataIn->setText(QStringLiteral("01/03/2024"));
        w.EdtDataFim->setText(QStringLiteral("31/03/2024"));
        c.prepara();
        QStringList sqls;
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w.btnImprimirClick();
        vk::db::setReadHook({});
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(sqls.isEmpty()) << sqls.join(QLatin1Char('\n')).toStdString();
    }
    w.chkCod->setChecked(false);
    w.EdtDataIn->setText(QStringLiteral("01/03/2024"));
    w.EdtDataFim->setText(QStringLiteral("31/03/2024"));
    QStringList p;
    dialogs.inspect([&](QDialog&) {
               p = paginasDe(rdp).value(0);
               EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta() + QStringLiteral("/pagina_diario_auxiliar.png")));
           })
        .reject();
    w.btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(corpo(p).last(), linhaDoPeriodo(d(1), d(31)));
    // Company 2 holds nothing.
    w.chkCod->setChecked(true);
    w.edtCod->setText(QStringLiteral("2"));
    dialogs.inspect([&](QDialog&) { p = paginasDe(rdp).value(0); }).reject();
    w.btnImprimirClick();
    EXPECT_TRUE(corpo(p).last().contains(QLatin1String("Saldo 0,00 C"))) << txt(corpo(p));
    EXPECT_EQ(corpo(p).size(), 1);
}
