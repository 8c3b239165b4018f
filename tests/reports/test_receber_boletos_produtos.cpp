// The open slips list (one line per slip of an open instalment, the bank filter), the collection
// letters read back from their PDF (days from today, rate, interest and corrected balance, the
// customer's totals, the letter chosen), the register's credit authorisation page, and the
// receivables by product (shares worked out by hand, a quantity once per document, a product
// twice in one coupon, cash coupons never read).
#include "tests/reports/ReceberFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/CartasCobranca.h>
#include <data/SqlDireto.h>
#include <data/dtmGerencia.h>

#include <platform/report/PageRenderer.h>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

class ReceberBoletosTest : public ReceberFixture {
protected:
    int chave(const char* titulo)
    {
        return rec(QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER WHERE NRO_TIT = :t"), {{QStringLiteral("t"), QLatin1String(titulo)}}).toInt();
    }
    void boleto(int chave, int banco, const char* nosso, const char* valor)
    {
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOSSONUMERO, VALORBOLETO) VALUES (:k, 1, :b, :n, :v)"),
            {{QStringLiteral("k"), chave}, {QStringLiteral("b"), banco}, {QStringLiteral("n"), QLatin1String(nosso)}, {QStringLiteral("v"), QLatin1String(valor)}});
    }
    // The lines of a PDF's text, blanks folded.
    QStringList textoPdf(const vk::report::Document& doc)
    {
        const QString arquivo = folder() + QStringLiteral("/cartas.pdf");
        EXPECT_TRUE(vk::report::writePdf(doc, arquivo));
        QStringList r;
        for (const QString& l : pdfText(arquivo).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                r << l.simplified();
        return r;
    }
    void cupom(int numero, const char* tipo, const char* total, int cliente = 1, const char* nome = "ANA")
    {
        sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, NOM_CLI, COD_CLI, VLR_PRO, TIP_VEN, COD_VEN) "
                           "VALUES (:n, 1, :d, :nc, :c, :t, :tp, 1)"),
            {{QStringLiteral("n"), numero}, {QStringLiteral("d"), QDate(2024, 3, 1)}, {QStringLiteral("nc"), QLatin1String(nome)},
             {QStringLiteral("c"), cliente}, {QStringLiteral("t"), QLatin1String(total)}, {QStringLiteral("tp"), QLatin1String(tipo)}});
    }
    void item(int cupom, int produto, const char* qtd, const char* subtotal)
    {
        sql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, COD_CLI) "
                           "VALUES (:n, 1, :d, :p, :q, :s, :s, 1)"),
            {{QStringLiteral("n"), cupom}, {QStringLiteral("d"), QDate(2024, 3, 1)}, {QStringLiteral("p"), produto}, {QStringLiteral("q"), QLatin1String(qtd)},
             {QStringLiteral("s"), QLatin1String(subtotal)}});
    }
    void parcelaDe(const char* tipo, int numero, int caixa, const char* titulo, int par, const char* valor, const QDate& ven = QDate(2024, 4, 1))
    {
        Parcela p;
        p.titulo = QLatin1String(titulo);
        p.parcela = par;
        p.vencimento = ven;
        p.saldo = QLatin1String(valor);
        p.tipo = QLatin1String(tipo);
        p.numero = numero;
        p.caixa = caixa;
        parcela(p);
    }
};

} // namespace

TEST_F(ReceberBoletosTest, OneLinePerSlipOfAnOpenInstalmentAndTheBankFilter)
{
    cliente(1, QStringLiteral("ANA"), {{QStringLiteral("FANTASIA"), QStringLiteral("LOJA DA ANA")}});
    grava();
    Parcela p;
    p.vencimento = QDate(2024, 4, 10);
    p.saldo = QStringLiteral("100.00");
    parcela(p);
    p.titulo = QStringLiteral("T2"); // no slip
    parcela(p);
    boleto(chave("T1"), 748, "000123", "100.00");
    boleto(chave("T1"), 1, "000124", "100.00");
    boleto(99999, 748, "000125", "70.00"); // its instalment was received
    gravaTudo();
    auto linha = [](int banco, const char* nosso) {
        return QString(Linha().e(1, "1 ANA").e(40, "LOJA DA ANA").e(65, QString::number(banco)).e(72, QLatin1String(nosso)).e(95, "02/01/2024").e(110, "10/04/2024").d(135, "100,00"));
    };
    const auto todos = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeBoletosEmAberto(m, leituraReceber(), {}, {}, std::nullopt, QDate(2024, 3, 31));
    });
    EXPECT_EQ(txt(corpo(todos.value(0), 7)), txt({linha(748, "000123"), linha(1, "000124"), regua(), Linha().d(135, "Total: 200,00")}));
    const auto sicredi = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeBoletosEmAberto(m, leituraReceber(), {}, {}, 748, QDate(2024, 3, 31));
    });
    EXPECT_EQ(txt(corpo(sicredi.value(0), 7)), txt({linha(748, "000123"), regua(), Linha().d(135, "Total: 100,00")}));
}

// The letter's heading comes from the company loaded at login: its town without the state, which
// prints apart.
TEST_F(ReceberBoletosTest, TheLettersCompanyIsReadFromTheLoadedCompany)
{
    vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET ENDERECO = 'AV BRASIL 1', CIDADEUF = 'IJUI - RS', UF = 'RS', "
                                                    "CEP = '98700-000' WHERE CODIGO = 1"));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    gerencia->CarregaEmpresas(1);
    const EmpresaCarta e = empresaDaGerencia(gerencia.get());
    EXPECT_EQ(e.endereco, QStringLiteral("AV BRASIL 1"));
    EXPECT_EQ(e.cidade, QStringLiteral("IJUI"));
    EXPECT_EQ(e.uf, QStringLiteral("RS"));
    EXPECT_EQ(e.cep, QStringLiteral("98700-000"));
}

TEST_F(ReceberBoletosTest, LetterListsDaysRateInterestAndTheCustomersTotals)
{
    const QDate hoje(2024, 3, 31);
    cliente(1, QStringLiteral("ANA"), {{QStringLiteral("ENDERECO"), QStringLiteral("RUA DAS FLORES 10")}});
    cliente(2, QStringLiteral("BETO"));
    grava();
    rec(QStringLiteral("INSERT INTO CONFIG (CODIGO, CARTA1, CARTA2, CARTA3) VALUES (1, 'PRIMEIRA CARTA', 'SEGUNDA CARTA', "
                       "'PREZADO CLIENTE, CONSTAM EM NOSSOS REGISTROS AS PARCELAS ABAIXO.')"));
    Parcela p;
    p.vencimento = hoje.addDays(-10);
    p.saldo = QStringLiteral("100.00");
    p.taxa = QStringLiteral("1");
    parcela(p);
    p.titulo = QStringLiteral("T2");
    p.vencimento = hoje.addDays(5);
    p.saldo = QStringLiteral("50.00");
    parcela(p);
    gravaTudo();
    OpcoesCartas o;
    o.juros = Juros::Simples;
    TqrpCartas cartas(leituraReceber(), EmpresaCarta{QStringLiteral("LOJA CENTRAL"), QStringLiteral("AV BRASIL 1")});
    const vk::report::Document doc = cartas.prnModeloG(o, hoje);
    ASSERT_EQ(doc.pageCount(), 2); // one page per customer, BETO without instalments too
    const QStringList t = textoPdf(doc);
    EXPECT_TRUE(t.contains(QStringLiteral("LOJA CENTRAL")));
    EXPECT_TRUE(t.contains(QStringLiteral("Para: ANA")));
    EXPECT_TRUE(t.contains(QStringLiteral("PREZADO CLIENTE, CONSTAM EM NOSSOS REGISTROS AS PARCELAS ABAIXO.")));
    EXPECT_FALSE(t.contains(QStringLiteral("PRIMEIRA CARTA")));
    EXPECT_TRUE(t.contains(QStringLiteral("PARCELAS EM ATRASO")));
    EXPECT_TRUE(t.contains(QStringLiteral("T1 1 02/01/2024 21/03/2024 10 100,00 1,00 10,00 110,00"))) << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("T2 1 02/01/2024 05/04/2024 50,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("T o t a i s ---> 150,00 10,00 110,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("T o t a i s ---> 0,00 0,00 0,00")));
    // "Não calcular": the days and the rate shown, no interest; the first letter.
    o.juros = Juros::Nenhum;
    o.carta = 1;
    const QStringList n = textoPdf(cartas.prnModeloG(o, hoje));
    EXPECT_TRUE(n.contains(QStringLiteral("T1 1 02/01/2024 21/03/2024 10 100,00 1,00 0,00 100,00")));
    EXPECT_TRUE(n.contains(QStringLiteral("PRIMEIRA CARTA")));
    // The register's credit authorisation: its text on one page.
    const QStringList a = textoPdf(TqrpCartas::prnModeloAuto_credito(QStringLiteral("AUTORIZO O CREDITO DE ANA")));
    EXPECT_TRUE(a.contains(QStringLiteral("AUTORIZO O CREDITO DE ANA")));
}

TEST_F(ReceberBoletosTest, ProductSharesQuantitiesOnceAndTheProductTwiceInOneCoupon)
{
    cliente(1, QStringLiteral("ANA"));
    produto(10, "ARROZ", "789", "7", "5", "12.5");
    produto(11, "FEIJAO", "790", "0", "1", "2");
    cupom(100, "P", "1000.00");
    item(100, 10, "2", "250.00");
    cupom(101, "P", "99.99");
    item(101, 10, "1", "20.00");
    item(101, 10, "2", "13.33");
    cupom(102, "V", "10.00"); // a cash sale
    item(102, 10, "1", "10.00");
    cupom(103, "P", "0");
    item(103, 10, "1", "0");
    grava();
    for (int i = 1; i <= 3; ++i)
        parcelaDe("CF", 100, 1, "C100", i, "300.00");
    parcelaDe("CF", 101, 1, "C101", 1, "100.00");
    parcelaDe("CF", 102, 1, "C102", 1, "10.00");
    parcelaDe("CF", 103, 1, "C103", 1, "40.00");
    gravaTudo();
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        imprimePorProdutos(m, leituraReceber(), leituraAplicativo(), {}, QDate(2024, 3, 31));
    });
    auto mov = [](const char* parcela, const char* rateio, const char* qtd, int nota) {
        Linha l;
        l.e(5, "01/03/2024").e(20, "ANA").d(65, QLatin1String(parcela)).d(77, QLatin1String(rateio)).d(90, "5,00");
        if (qtd)
            l.d(100, QLatin1String(qtd));
        return QString(l.d(110, QString::number(nota)).e(113, "01/04/2024"));
    };
    // 300,00 x 250,00 / 1.000,00 = 75,00 three times; 100,00 x 33,33 / 99,99 = 33,33; a zero total: 0,00.
    EXPECT_EQ(txt(corpo(pg.value(0))),
              txt({regua(), Linha().e(3, "Produto: 10 - ARROZ").d(105, "7").d(115, "12,50").d(125, "0,00").d(135, "0,00"),
                   mov("300,00", "75,00", "2", 100), mov("300,00", "75,00", nullptr, 100), mov("300,00", "75,00", nullptr, 100),
                   mov("100,00", "33,33", "3", 101), mov("40,00", "0,00", "1", 103),
                   Linha().d(60, "Total de rateio do produto: ").d(77, "258,33").d(100, "6"), QString(), Linha().d(60, "Total: ").d(77, "258,33")}));
    // Only a product without instalments: the headings and nothing else.
    FiltroPorProdutos f;
    f.nome = QStringLiteral("FEIJAO");
    const auto vazio = paginas([&] {
        Molde m(rdp, nullptr);
        imprimePorProdutos(m, leituraReceber(), leituraAplicativo(), f, QDate(2024, 3, 31));
    });
    EXPECT_TRUE(corpo(vazio.value(0)).isEmpty());
    EXPECT_EQ(rateio(vk::Decimal::parse(QStringLiteral("300")), vk::Decimal::parse(QStringLiteral("250")), vk::Decimal::parse(QStringLiteral("1000"))),
              vk::Decimal::parse(QStringLiteral("75.00")));
}
