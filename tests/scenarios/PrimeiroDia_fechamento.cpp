// Step 7 of the first day: the desk closed with its report, the program closed with its backup
// and started again, and the day's state read back from the databases. The checks hold whatever
// the day sold: every expectation is computed from the stored sales.
#include "PrimeiroDia.h"

#include "tests/support/ReportFiles.h"

#include <shell/frmPrincipal.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace vk::test {

namespace {

// DANFENFE.STATUS_NFE of an NFC-e printed after its authorisation, and of one cancelled.
constexpr int kNfceImpressa = 5;
constexpr int kNfceCancelada = 6;

} // namespace

void PrimeiroDia::passo7_FechamentoEReinicio()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString pdf = QDir(pastaFotos()).filePath(QStringLiteral("passo7_fechamento_caixa.pdf"));
    QFile::remove(pdf);

    // The owner closes the desk; its report is previewed and kept as a PDF.
    abreJanela(QStringLiteral("Consultaefechamento1"), [&](QDialog& j) {
        foto(j, QStringLiteral("passo7_fechamento_caixa"));
        clica(j, QStringLiteral("btnEditar"));
        dialogs.expect(QStringLiteral("Confirma fechamento do caixa ?")).click(QStringLiteral("Confirma"));
        esperaPreviaEmPdf(QStringLiteral("passo7_relatorio_caixa"), pdf);
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_TRUE(QFile::exists(pdf));
    const QString relatorio = pdfText(pdf);

    // The program is closed with its backup, and started again.
    encerraPrograma();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(programa->copia().ok) << programa->copia().erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(programa->copia().copias.size(), 5);
    for (const QString& c : programa->copia().copias) EXPECT_GT(QFileInfo(c).size(), 0) << c.toStdString();
    programa.reset();
    if (comProgramaFechado) comProgramaFechado();
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    foto(*frmPrincipal, QStringLiteral("passo7_reinicio"));

    // --- what was sold ---------------------------------------------------------------------
    const auto cupons = linhasSql(app, QStringLiteral("SELECT NRO_CUPOM, NRO_CX, SUB_TOT, COD_CLI, FORMA_PAG FROM CUPOM_FISCAL ORDER BY NRO_CUPOM"));
    ASSERT_FALSE(cupons.isEmpty());
    double vendido = 0;
    for (const auto& c : cupons) {
        const double itens = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(SUB_TOT), 0) FROM ITENSCUPOM WHERE NRO_CUPOM = :n AND NRO_CX = :c"),
                                      {{QStringLiteral("n"), c[0]}, {QStringLiteral("c"), c[1]}})
                                 .toDouble();
        EXPECT_NEAR(itens, c[2].toDouble(), 0.005) << "coupon " << c[0].toInt();
        vendido += c[2].toDouble();
    }

    // Stock: the opening stock less what the stored coupons hold, and a log line for each move.
    for (const Produto& p : produtos()) {
        const auto l = linhasSql(app, QStringLiteral("SELECT COD_RED, QTD_EST, VLR_VEN FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), p.barras}});
        ASSERT_EQ(l.size(), 1);
        const QVariant codigo = l[0][0];
        const double saida = valorSql(app, QStringLiteral("SELECT COALESCE(SUM(QTD_VEN), 0) FROM ITENSCUPOM WHERE COD_MER = :m"),
                                      {{QStringLiteral("m"), codigo}})
                                 .toDouble();
        EXPECT_NEAR(l[0][1].toDouble(), p.estoque.toDouble() - saida, 0.0005) << p.nome.toStdString();
        // The log: the opening stock in, each sale out, each reversal back in; it adds up to the stock.
        const auto log = linhasSql(app, QStringLiteral("SELECT OPER, QTD_EST_LOG FROM LOGESTOQUE WHERE COD_MER = :m"), {{QStringLiteral("m"), codigo}});
        double somaLog = 0;
        int saidas = 0;
        for (const auto& r : log) {
            const bool entrada = r[0].toString().trimmed() == QLatin1String("+");
            somaLog += entrada ? r[1].toDouble() : -r[1].toDouble();
            if (!entrada) ++saidas;
        }
        EXPECT_NEAR(somaLog, l[0][1].toDouble(), 0.0005) << p.nome.toStdString();
        const int linhasVendidas = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM WHERE COD_MER = :m"), {{QStringLiteral("m"), codigo}}).toInt();
        EXPECT_GE(saidas, linhasVendidas) << p.nome.toStdString();
        // The price log holds the price the register computed, as the product's last price.
        const auto precos = linhasSql(app, QStringLiteral("SELECT VLR_NOVO FROM LOGPRECOS WHERE COD_MER = :m AND QUAL_VALOR = 'Venda' ORDER BY DATA_ALT, HORA_STR"),
                                      {{QStringLiteral("m"), codigo}});
        ASSERT_FALSE(precos.isEmpty()) << p.nome.toStdString();
        EXPECT_NEAR(precos.last()[0].toDouble(), l[0][2].toDouble(), 0.005) << p.nome.toStdString();
    }

    // Titles: the credit sales' instalments add up to their coupons.
    const auto titulos = linhasSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT NUMERO_OP, NUMERO_CX, SUM(VLR_PAR), COUNT(*) FROM CONTASARECEBER "
                                                                                 "WHERE TIPO_OP = 'CF' GROUP BY NUMERO_OP, NUMERO_CX"));
    EXPECT_FALSE(titulos.isEmpty());
    for (const auto& t : titulos) {
        const auto c = std::find_if(cupons.begin(), cupons.end(), [&](const QVariantList& c) { return c[0].toInt() == t[0].toInt(); });
        ASSERT_NE(c, cupons.end()) << "titles of coupon " << t[0].toInt() << " without a stored sale";
        EXPECT_NEAR(t[2].toDouble(), (*c)[2].toDouble(), 0.005);
        EXPECT_EQ(t[3].toInt(), 3);
    }

    // The desk: closed, its closing amount its float plus entries less withdrawals, its entries
    // those of its history; the report shows the closing amount.
    const auto caixa = linhasSql(app, QStringLiteral("SELECT VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC, DATA_FE FROM MOVCAIXA WHERE NRO_CAI = :c"),
                                 {{QStringLiteral("c"), numeroCaixa}});
    ASSERT_EQ(caixa.size(), 1);
    EXPECT_FALSE(caixa[0][4].isNull());
    EXPECT_NEAR(caixa[0][3].toDouble(), caixa[0][0].toDouble() + caixa[0][1].toDouble() - caixa[0][2].toDouble(), 0.005);
    const auto historico = linhasSql(app, QStringLiteral("SELECT COALESCE(SUM(VLR_ENT), 0), COALESCE(SUM(VLR_SAI), 0) FROM HISTORICOCAIXA WHERE NRO_CAI = :c"),
                                     {{QStringLiteral("c"), numeroCaixa}});
    EXPECT_NEAR(historico[0][0].toDouble() - historico[0][1].toDouble(), caixa[0][1].toDouble() - caixa[0][2].toDouble(), 0.005);
    const auto valor = [](double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); };
    EXPECT_TRUE(relatorio.contains(QStringLiteral("Movimento de caixa"))) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains(QRegularExpression(QStringLiteral("Saldo de caixa\\s+") + QRegularExpression::escape(valor(caixa[0][3].toDouble())))))
        << relatorio.toStdString();
    // The day's sales total is what the stored coupons hold; each is a line of the report.
    EXPECT_TRUE(relatorio.contains(QRegularExpression(QStringLiteral("Total\\s+") + QRegularExpression::escape(valor(vendido)) + QStringLiteral("\\n"))))
        << relatorio.toStdString();
    // A sale paid in two forms is one line per form: its lines add up to the coupon.
    const QRegularExpression linhaVenda(QStringLiteral("^\\s*V\\.[^.|]*?\\s(\\d+)\\b[^\\n]*?(\\d{1,3}(?:\\.\\d{3})*,\\d\\d)\\s*\\|"),
                                        QRegularExpression::MultilineOption);
    for (const auto& c : cupons) {
        double soma = 0;
        for (auto it = linhaVenda.globalMatch(relatorio); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1).toInt() == c[0].toInt())
                soma += m.captured(2).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        }
        EXPECT_NEAR(soma, c[2].toDouble(), 0.005) << "coupon " << c[0].toInt() << "\n" << relatorio.toStdString();
    }

    // The cash book: the shop keeps none (its settings say so), and no sale posted to it.
    const bool livroCaixa = valorSql(app, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'CHK4CAIXAGERAL'")).toString() == QLatin1String("SIM");
    const int lancamentos = valorSql(QStringLiteral("CAIXAVKQ.VKQ"), QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")).toInt();
    if (!livroCaixa) {
        EXPECT_EQ(lancamentos, 0);
    }

    // NFC-e: every stored coupon authorised and printed, the rest cancelled; the numbers run from
    // one without a gap or a repeat.
    const auto notas = linhasSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT NRO_NOTA, STATUS_NFE FROM DANFENFE WHERE MODELO_NF = 65 ORDER BY NRO_NOTA"));
    QSet<int> armazenados;
    for (const auto& c : cupons) armazenados.insert(c[0].toInt());
    for (int i = 0; i < notas.size(); ++i) {
        const int numero = notas[i][0].toInt();
        EXPECT_EQ(numero, i + 1) << "NFC-e numbers with a gap or a repeat";
        EXPECT_EQ(notas[i][1].toInt(), armazenados.contains(numero) ? kNfceImpressa : kNfceCancelada) << "NFC-e " << numero;
    }
    EXPECT_EQ(notas.size(), cupons.size() + 1); // the cancelled sale keeps its number
    for (const auto& c : cupons)
        EXPECT_TRUE(std::any_of(notas.begin(), notas.end(), [&](const QVariantList& n) { return n[0].toInt() == c[0].toInt(); }))
            << "coupon " << c[0].toInt() << " without its NFC-e";
}

} // namespace vk::test
