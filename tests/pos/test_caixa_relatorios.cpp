// The desk movement report over a period (its four models, the manual-entries filter, the
// operator filter bound with its wildcards taken literally) and the desk receipts with their
// desk posting; the amount in words the receipts print.
#include "CaixaFixture.h"

#include <pos/cashdesk/rules/CaixaRegras.h>
#include <pos/cashdesk/MrgMovCaixa.h>
#include <pos/cashdesk/RelatorioMovimento.h>
#include <base/ValorPorExtenso.h>
#include <pos/cashdesk/frmRecibosCx_V2.h>
#include <platform/ui/RadioGroup.h>
#include <tests/support/ReportFiles.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

namespace {

using namespace vk::literals;
using vk::caixa::ModeloMovimento;

class MovimentoTest : public vk::test::CaixaFixture {
protected:
    QString imprime(const vk::caixa::FiltroMovimento& f)
    {
        preview();
        vk::caixa::ImprimeMovimento(rdp, *aplicativo, f, QStringLiteral("Outros"));
        return relatorio();
    }
    static vk::caixa::FiltroMovimento periodo(ModeloMovimento m, const QDate& de, const QDate& ate)
    {
        vk::caixa::FiltroMovimento f;
        f.modelo = m;
        f.porData = true;
        f.inicio = de;
        f.fim = ate;
        return f;
    }
};

TEST_F(MovimentoTest, TheAverageModelComparesJanuaryWithDecemberOfTheYearBefore)
{
    caixa(1, QStringLiteral("F"), 300, QDate(2025, 12, 5));
    caixa(2, QStringLiteral("F"), 600, QDate(2025, 12, 20));
    caixa(3, QStringLiteral("F"), 150, QDate(2026, 1, 3));
    const QString r = imprime(periodo(ModeloMovimento::PorMedia, QDate(2026, 1, 1), QDate(2026, 1, 31)));
    EXPECT_TRUE(r.contains(QStringLiteral("Media mes anterior:  Dezembro de 2025"))) << r.toStdString();
    // The period's sum, its 15-day average and December's sum divided by 30.
    EXPECT_TRUE(r.contains(QStringLiteral("150,00"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("10,00"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("30,00"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("900,00"))); // December is outside the period
}

TEST_F(MovimentoTest, PerDayTotalsTheManualEntriesFilterAndADeskWithoutEntries)
{
    const QDate d(2026, 2, 10);
    caixa(1, QStringLiteral("F"), 0, d);
    caixa(2, QStringLiteral("F"), 0, d); // the day's last desk has no entries
    caixa(3, QStringLiteral("F"), 0, d.addDays(1));
    lanca(1, 3, 80, QStringLiteral("V.Vista 10  JOSE"));
    lanca(1, 2, 15, QStringLiteral("PAGTO MOTOBOY"));
    lanca(1, 1, 5, QStringLiteral("TROCO"));
    lanca(3, 4, 40, QStringLiteral("V.Prazo 11  ANA"));
    const QString todos = imprime(periodo(ModeloMovimento::PorData, d, d.addDays(1)));
    EXPECT_TRUE(todos.contains(QStringLiteral("V.Vista 10  JOSE"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("Total na data: 10/02/2026     70,00"))) << todos.toStdString();
    // The next day has only a sale on credit, which is not summed.
    EXPECT_TRUE(todos.contains(QStringLiteral("Total na data: 11/02/2026     0,00"))) << todos.toStdString();
    EXPECT_TRUE(todos.contains(QStringLiteral("Total final do periodo:10/02/2026 a 11/02/2026"))) << todos.toStdString();

    auto f = periodo(ModeloMovimento::PorData, d, d.addDays(1));
    f.somenteF2 = true;
    const QString f2 = imprime(f);
    EXPECT_FALSE(f2.contains(QStringLiteral("V.Vista"))) << f2.toStdString();
    EXPECT_TRUE(f2.contains(QStringLiteral("PAGTO MOTOBOY")));
    EXPECT_TRUE(f2.contains(QStringLiteral("Total na data: 10/02/2026     -10,00"))) << f2.toStdString();
    EXPECT_FALSE(f2.contains(QStringLiteral("Total na data: 11/02/2026"))); // no entries of F2 that day

    // Per desk: a desk without entries prints nothing, not even its data lines.
    const QString porCaixa = imprime(periodo(ModeloMovimento::PorCaixa, d, d));
    EXPECT_EQ(porCaixa.count(QStringLiteral("Total do cx:")), 1) << porCaixa.toStdString();
    EXPECT_TRUE(porCaixa.contains(QStringLiteral("Total do cx: 70,00"))) << porCaixa.toStdString();
}

TEST_F(MovimentoTest, TheOperatorFilterIsTheStartOfTheNameTakenLiterally)
{
    caixa(1, QStringLiteral("F"), 101, QDate(2026, 2, 1), QStringLiteral("D'AVILA"));
    caixa(2, QStringLiteral("F"), 202, QDate(2026, 2, 1), QStringLiteral("DAVI"));
    caixa(3, QStringLiteral("F"), 404, QDate(2026, 2, 1), QStringLiteral("100% ANA"));
    caixa(4, QStringLiteral("F"), 808, QDate(2026, 2, 1), QStringLiteral("1000 ANA"));
    struct Caso {
        const char* digitado;
        QStringList aparecem;
    } casos[] = {
        {"d'a", {QStringLiteral("101,00")}},
        {"D", {QStringLiteral("101,00"), QStringLiteral("202,00")}},
        {"100%", {QStringLiteral("404,00")}},
        {"_", {}},
        {"' OR 1=1 --", {}},
    };
    for (const Caso& c : casos) {
        vk::caixa::FiltroMovimento f;
        f.porOperador = true;
        f.operador = QString::fromUtf8(c.digitado);
        const QString r = imprime(f);
        for (const char* v : {"101,00", "202,00", "404,00", "808,00"})
            EXPECT_EQ(r.contains(QLatin1String(v)), c.aparecem.contains(QLatin1String(v))) << c.digitado << " " << v << "\n" << r.toStdString();
    }
    EXPECT_EQ(vk::caixa::padraoInicio(QStringLiteral("A_B%C\\")), QStringLiteral("A\\_B\\%C\\\\%"));
}

TEST_F(MovimentoTest, TheWindowPrintsTheChosenModelToAPdf)
{
    caixa(1, QStringLiteral("F"), 50, QDate(2026, 2, 1));
    TMrgMovCaixa w(contexto());
    w.show();
    w.chkData->setChecked(true);
    EXPECT_TRUE(w.edtData1->isEnabled());
    w.edtData1->setDate(QDate(2026, 2, 1));
    w.edtData2->setDate(QDate(2026, 2, 28));
    w.rgModelo->setCurrentIndex(0);
    preview();
    w.BtnImprimeClick();
    EXPECT_EQ(w.pbProgresso->value(), 1); // one step per desk
    EXPECT_EQ(w.pbProgresso->maximum(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("mov.pdf"));
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    const QString t = vk::test::pdfText(pdf);
    EXPECT_TRUE(t.contains(QString::fromUtf8("Relatório de movimento de caixa"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("50,00"))) << t.toStdString();
}

class RecibosTest : public vk::test::CaixaFixture {
protected:
    std::unique_ptr<TfrmRecibosCx_V2> janela()
    {
        auto f = std::make_unique<TfrmRecibosCx_V2>(contexto());
        f->show();
        return f;
    }
};

TEST_F(RecibosTest, AReceiptAndAPaymentPostedOnTheDesk)
{
    ajuste(QStringLiteral("edtMod_ReciboCaixa"), QStringLiteral("01 - Modelo A4"));
    caixa(1, QStringLiteral("A"), 0);
    auto f = janela();
    const QString longo = QStringLiteral("REFERENTE AO CONSERTO DA BICICLETA ARO 29");
    for (int indice : {1, 0}) {
        f->edtCliente->setText(QStringLiteral("JOAO PEREIRA"));
        f->edtValor->setText(QStringLiteral("25,00"));
        f->edtH1->setText(longo);
        f->edtH2->setText(QStringLiteral("PAGO NO BALCAO"));
        f->edtCxa->setCurrentIndex(indice);
        f->chkCxa->setChecked(true);
        preview();
        f->btnPrintClick();
        const QString r = relatorio();
        EXPECT_TRUE(r.contains(QStringLiteral("Vinte e Cinco Reais *"))) << r.toStdString();
        EXPECT_TRUE(r.contains(indice == 1 ? QStringLiteral("Recebi(emos) de JOAO PEREIRA") : QStringLiteral("Recebi(emos) de "))) << r.toStdString();
        EXPECT_TRUE(f->edtCliente->text().isEmpty());
    }
    EXPECT_EQ(dec(desk(1, "VLR_ENT")), QStringLiteral("25.00"));
    EXPECT_EQ(dec(desk(1, "VLR_SAI")), QStringLiteral("25.00"));
    // The posted history is cut to the 60 characters of the entry.
    const QString historico = QStringLiteral("Recibo JOAO PEREIRA ") + longo + QStringLiteral(" PAGO NO BALCAO");
    EXPECT_EQ(valor(QStringLiteral("SELECT FIRST 1 HIS_CAI FROM HISTORICOCAIXA WHERE TIP_LAN = 1")).toString(), historico.left(60));
    f->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/caixa_recibos.png"));
}

TEST_F(RecibosTest, APostingWithNoOpenDeskIsRefusedBeforeThePrintAndKeepsTheFields)
{
    ajuste(QStringLiteral("edtMod_ReciboCaixa"), QStringLiteral("01 - Modelo A4"));
    auto f = janela();
    f->edtCliente->setText(QStringLiteral("JOAO"));
    f->edtValor->setText(QStringLiteral("25,00"));
    f->chkCxa->setChecked(true);
    dialogs.expect(QString::fromUtf8(vk::caixa::kSemCaixaAberto)).click(QStringLiteral("Fechar"));
    f->btnPrintClick();
    EXPECT_EQ(f->edtCliente->text(), QStringLiteral("JOAO"));
    EXPECT_EQ(f->edtValor->text(), QStringLiteral("25,00"));
    EXPECT_FALSE(rdp.aberto());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 0);
}

TEST(ValorPorExtenso, AmountsInWords)
{
    struct Caso {
        vk::Decimal v;
        const char* texto;
    } casos[] = {
        {0, ""},
        {0.01_dec, "Um Centavo"},
        {0.50_dec, "Cinquenta Centavos"},
        {1, "Um Real"},
        {1.01_dec, "Um Real, e Um Centavo"},
        {12.34_dec, "Doze Reais, e Trinta e Quatro Centavos"},
        {21, "Vinte e Um Reais"},
        {100, "Cem Reais"},
        {110, "Cento e Dez Reais"},
        {1000, "Um Mil Reais"},
        {1100, "Um Mil e Cem Reais"},
        {1150, "Um Mil Cento e Cinquenta Reais"},
        {2024, "Dois Mil Vinte e Quatro Reais"},
        {1000000, "Um Milhao Reais"},
        {2003000, "Dois Milhoes ,Tres Mil Reais"},
        {1100000, "Um Milhao ,e Cem Mil Reais"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValorPorExtenso(c.v), QString::fromUtf8(c.texto)) << c.v.toString().toStdString();
}

} // namespace
