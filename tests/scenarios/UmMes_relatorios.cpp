// The month's reports (see UmMes_relatorios.h): each window found by its menu item, its period
// typed as the owner types it (the month's first day to today), printed to PDF and, where the
// window has "Excel", exported; the totals read back from the PDF's text and the sheet's cells
// against a query over the month's rows written here from what each report is said to show.
#include "UmMes_relatorios.h"

#include "tests/support/ReportFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>

#include <cmath>

namespace vk::test {

namespace {

const QString kApp = QStringLiteral("Aplicativo.vkq");
const QString kReceber = QStringLiteral("RECEBER.VKQ");

// An amount as the reports write it, "-1.234,56", in cents.
const QRegularExpression kValorBr(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d(?!\\d)"));

qint64 centavosBr(QString t)
{
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return std::llround(t.toDouble() * 100);
}

qint64 centavosSql(const QVariant& v)
{
    return std::llround(v.toDouble() * 100);
}

// Cents written the Brazilian way, so a failure reads as the report does.
QString br(qint64 c)
{
    QString inteiro = QString::number(std::llabs(c) / 100);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (c < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + QStringLiteral("%1").arg(std::llabs(c) % 100, 2, 10, QLatin1Char('0'));
}

// The amounts on the first line of the text holding `rotulo`, after it.
QList<qint64> valoresApos(const QString& texto, const QString& rotulo)
{
    QList<qint64> r;
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        const qsizetype i = l.indexOf(rotulo);
        if (i < 0) continue;
        for (auto it = kValorBr.globalMatch(l, i + rotulo.size()); it.hasNext();) r << centavosBr(it.next().captured());
        break;
    }
    return r;
}

// The sum of a sheet column's numbers in rows `primeira` to `ultima`, in cents.
qint64 somaColuna(const QMap<QString, QString>& celulas, QChar coluna, int primeira = 2, int ultima = 1 << 30)
{
    qint64 soma = 0;
    for (auto it = celulas.cbegin(); it != celulas.cend(); ++it) {
        static const QRegularExpression ref(QStringLiteral("^([A-Z])(\\d+)$"));
        const auto m = ref.match(it.key());
        if (m.hasMatch() && m.captured(1) == QString(coluna) && m.captured(2).toInt() >= primeira && m.captured(2).toInt() <= ultima
            && it.value().startsWith(QLatin1Char('#')))
            soma += std::llround(it.value().mid(1).toDouble() * 100);
    }
    return soma;
}

// The row of a sheet whose first cell reads `texto` (0 when none).
int linhaDaPlanilha(const QMap<QString, QString>& celulas, const QString& texto)
{
    for (auto it = celulas.cbegin(); it != celulas.cend(); ++it)
        if (it.key().startsWith(QLatin1Char('A')) && it.value() == texto) return it.key().mid(1).toInt();
    return 0;
}

QString dataBr(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString UmMesRelatorios::imprimeEmPdf(QDialog& janela, const QString& nome)
{
    const QString pdf = QDir(pastaFotos()).filePath(nome + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    esperaPreviaEmPdf(nome + QStringLiteral("_previa"), pdf);
    clica(janela, QStringLiteral("btnImprimir"));
    EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    return QFile::exists(pdf) ? pdfText(pdf) : QString();
}

QMap<QString, QString> UmMesRelatorios::exportaPlanilha(QDialog& janela, const QString& nome)
{
    const QString arquivo = QDir(pastaFotos()).filePath(nome + QStringLiteral(".xlsx"));
    QFile::remove(arquivo);
    esperaJanela(QStringLiteral("Salvar para Microsoft Excel"), [arquivo](QDialog& escolha) {
        auto* campoNome = escolha.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(campoNome, nullptr);
        digita(campoNome, arquivo, Qt::Key_Return);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    clica(janela, QStringLiteral("btnExcel"));
    EXPECT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    return QFile::exists(arquivo) ? sheetCells(arquivo) : QMap<QString, QString>();
}

void UmMesRelatorios::passo8_Relatorios()
{
    relatorioLogEstoque();
    relatorioContasAReceber();
    relatorioCupons();
    relatorioFluxoDeCaixa();
    relatorioExtratoBancario();
    indicadores();
    livroInventario();
    curvaABC();
    relatorioNotas();
    relatorioComissaoVendas();
    extratoClientes();
    relatorioComissaoDepartamentos();
    relatorioComissaoOperacoes();
    relatorioComissaoReceber();
}

// "Log estoque": each product moved in the month closes on its stock by the log, which is the
// sum of every row of its log up to today ("+" adds, any other letter takes off).
void UmMesRelatorios::relatorioLogEstoque()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    abreJanela(QStringLiteral("LOGESTOQUE1"), [&](QDialog& j) {
        digita(j, QStringLiteral("edtData1"), dataBr(inicio));
        digita(j, QStringLiteral("edtData2"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_log_estoque"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_log_estoque"));
        clica(j, QStringLiteral("btnSair"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const auto linhas = linhasSql(kApp,
                                  QStringLiteral("SELECT COD_MER, SUM(CASE WHEN OPER = '+' THEN QTD_EST_LOG ELSE -QTD_EST_LOG END) FROM LOGESTOQUE "
                                                 "WHERE DATA_ALT <= :ate AND COD_MER IN (SELECT COD_MER FROM LOGESTOQUE WHERE DATA_ALT BETWEEN :de AND :ate) "
                                                 "GROUP BY COD_MER"),
                                  {{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}});
    ASSERT_FALSE(linhas.isEmpty()) << "the month moved no stock";
    // Each product's block: "Mercadoria: code / ..." up to its "Estoque LOG: quantity".
    QMap<int, double> doRelatorio;
    static const QRegularExpression bloco(QStringLiteral("Mercadoria:\\s*(\\d+)\\s*/[\\s\\S]*?Estoque LOG:\\s*(-?[\\d.]*\\d(?:,\\d+)?)"));
    for (auto it = bloco.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        QString q = m.captured(2);
        q.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        doRelatorio.insert(m.captured(1).toInt(), q.toDouble());
    }
    EXPECT_EQ(doRelatorio.size(), linhas.size()) << texto.toStdString();
    for (const QVariantList& l : linhas) {
        const int codigo = l[0].toInt();
        ASSERT_TRUE(doRelatorio.contains(codigo)) << "product " << codigo << " missing\n" << texto.toStdString();
        EXPECT_NEAR(doRelatorio.value(codigo), l[1].toDouble(), 0.0005) << "product " << codigo;
    }
}

// "Contas a receber": what customers owe is each open instalment's value less what was received
// of it; the report's total without interest, and the sheet's "Vencer" and "Vencido" columns.
void UmMesRelatorios::relatorioContasAReceber()
{
    QString texto;
    QMap<QString, QString> planilha;
    abreJanela(QStringLiteral("POSIODASCONTAS1"), [&](QDialog& j) {
        foto(j, QStringLiteral("mes8_contas_receber"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_contas_receber"));
        planilha = exportaPlanilha(j, QStringLiteral("mes8_contas_receber"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const qint64 aberto = centavosSql(valorSql(
        kReceber, QStringLiteral("SELECT COALESCE(SUM(c.VLR_PAR - COALESCE((SELECT SUM(r.VLR_PAG - COALESCE(r.VLR_JURO, 0) + COALESCE(r.VLR_DESC, 0)) "
                                 "FROM CONTASRECEBIDAS r WHERE r.COD_CLI = c.COD_CLI AND r.NRO_TIT = c.NRO_TIT AND r.NRO_PAR = c.NRO_PAR), 0)), 0) "
                                 "FROM CONTASARECEBER c JOIN CLIENTES cl ON cl.CODIGO = c.COD_CLI WHERE cl.CODIGO > 0")));
    ASSERT_GT(aberto, 0) << "the month left nothing open";
    const auto total = valoresApos(texto, QStringLiteral("TOTAL SEM JUROS:"));
    ASSERT_EQ(total.size(), 1) << texto.toStdString();
    EXPECT_EQ(br(total[0]), br(aberto)) << texto.toStdString();
    EXPECT_EQ(planilha.value(QStringLiteral("F1")), QStringLiteral("Vencer"));
    EXPECT_EQ(br(somaColuna(planilha, u'F') + somaColuna(planilha, u'G')), br(aberto));
}

// "Cupom Fiscal", the coupons' conference of the month: the billed coupons' totals.
void UmMesRelatorios::relatorioCupons()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    QMap<QString, QString> planilha;
    abreJanela(QStringLiteral("CUPOMFISCAL1"), [&](QDialog& j) {
        clica(j, QStringLiteral("chkDataEmi"));
        digita(j, QStringLiteral("edtData1"), dataBr(inicio));
        digita(j, QStringLiteral("edtData2"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_cupons"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_cupons"));
        planilha = exportaPlanilha(j, QStringLiteral("mes8_cupons"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const auto soma = linhasSql(kApp,
                                QStringLiteral("SELECT COUNT(*), COALESCE(SUM(SUB_TOT), 0) FROM CUPOM_FISCAL WHERE NRO_CUPOM > 0 "
                                               "AND DATA_CUPOM BETWEEN :de AND :ate AND BAIXA_ESTOQUE = 'T'"),
                                {{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}});
    ASSERT_EQ(soma.size(), 1);
    ASSERT_GT(soma[0][0].toInt(), 0) << "the month sold no coupon";
    const qint64 total = centavosSql(soma[0][1]);
    const auto linha = valoresApos(texto, QString::fromUtf8("Total de conferência:"));
    ASSERT_EQ(linha.size(), 2) << texto.toStdString();
    EXPECT_EQ(br(linha[1]), br(total)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Nº de vendas: %1").arg(soma[0][0].toInt()))) << texto.toStdString();
    EXPECT_EQ(planilha.value(QStringLiteral("K1")), QStringLiteral("Valor total"));
    EXPECT_EQ(br(somaColuna(planilha, u'K')), br(total));
}

// "Fluxo de caixa", payments and receipts made: the month's receipts of customers and payments
// of payables, day by day, and their totals.
void UmMesRelatorios::relatorioFluxoDeCaixa()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    QMap<QString, QString> planilha;
    abreJanela(QStringLiteral("FLUXODECAIXA2"), [&](QDialog& j) {
        clica(j, QStringLiteral("ModeloRelatorio"));
        digita(j, QStringLiteral("edtDataIn"), dataBr(inicio));
        digita(j, QStringLiteral("edtDataFim"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_fluxo_caixa"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_fluxo_caixa"));
        planilha = exportaPlanilha(j, QStringLiteral("mes8_fluxo_caixa"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const QVariantMap faixa{{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}};
    const qint64 recebido = centavosSql(valorSql(kReceber,
                                                 QStringLiteral("SELECT COALESCE(SUM(r.VLR_PAG), 0) FROM CONTASRECEBIDAS r JOIN CLIENTES cl "
                                                                "ON cl.CODIGO = r.COD_CLI WHERE r.DATA_PAG BETWEEN :de AND :ate"),
                                                 faixa));
    const qint64 pago =
        centavosSql(valorSql(kApp, QStringLiteral("SELECT COALESCE(SUM(VLR_PAG), 0) FROM CONTASPAGAS WHERE DATA_PAG BETWEEN :de AND :ate"), faixa));
    ASSERT_GT(recebido + pago, 0) << "the month received and paid nothing";
    // The totals' line closes the report under its last rule: paid, received, final balance.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    QList<qint64> totais;
    for (qsizetype i = linhas.size() - 1; i > 0 && totais.isEmpty(); --i)
        if (linhas[i - 1].trimmed().startsWith(QStringLiteral("-----")))
            for (auto it = kValorBr.globalMatch(linhas[i]); it.hasNext();) totais << centavosBr(it.next().captured());
    ASSERT_EQ(totais.size(), 3) << texto.toStdString();
    EXPECT_EQ(br(totais[0]), br(pago)) << texto.toStdString();
    EXPECT_EQ(br(totais[1]), br(recebido)) << texto.toStdString();
    EXPECT_EQ(br(totais[2]), br(recebido - pago)) << texto.toStdString();
    const int total = linhaDaPlanilha(planilha, QStringLiteral("Total final"));
    ASSERT_GT(total, 0);
    EXPECT_EQ(br(somaColuna(planilha, u'B', total, total)), br(pago));
    EXPECT_EQ(br(somaColuna(planilha, u'C', total, total)), br(recebido));
    // The days' rows add up to the totals.
    EXPECT_EQ(br(somaColuna(planilha, u'B', 2, total - 1)), br(pago));
    EXPECT_EQ(br(somaColuna(planilha, u'C', 2, total - 1)), br(recebido));
}

// "Extrato de contas bancárias" of the month: the money accounts' entries of the month, credits
// less debits, and each account's balance at the month's end (its limit, what came in less
// what went out).
void UmMesRelatorios::relatorioExtratoBancario()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1), fim = inicio.addMonths(1).addDays(-1);
    QString texto;
    abreJanela(QStringLiteral("CONTADEBANCOS1"), [&](QDialog& j) {
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtAno"))->text(), QString::number(hoje.year()));
        clica(j, QStringLiteral("ModeloExtrato"));
        foto(j, QStringLiteral("mes8_extrato_bancos"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_extrato_bancos"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const QString livro = QStringLiteral("CAIXAVKQ.VKQ");
    const QVariantMap mes{{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), fim}};
    const QString movidas = QStringLiteral("SELECT DISTINCT m.CONTA_DIN FROM MOV_CAIXA m WHERE m.DATA BETWEEN :de AND :ate");
    const qint64 movimento = centavosSql(valorSql(livro,
                                                  QStringLiteral("SELECT COALESCE(SUM(CASE WHEN m.TIPO = 'D' THEN -m.VALOR ELSE m.VALOR END), 0) "
                                                                 "FROM MOV_CAIXA m JOIN CONTAS_DINHEIRO c ON c.COD_CON = m.CONTA_DIN "
                                                                 "WHERE c.COD_CON > 0 AND m.DATA BETWEEN :de AND :ate"),
                                                  mes));
    const qint64 saldo = centavosSql(valorSql(
        livro,
        QStringLiteral("SELECT COALESCE(SUM(c.LIMITE), 0) + COALESCE((SELECT SUM(CASE WHEN m.TIPO = 'D' THEN -m.VALOR ELSE m.VALOR END) FROM MOV_CAIXA m "
                       "WHERE m.DATA <= :ate AND m.CONTA_DIN IN (") + movidas + QStringLiteral(")), 0) FROM CONTAS_DINHEIRO c WHERE c.COD_CON > 0 AND c.COD_CON IN (") +
            movidas + QStringLiteral(")"),
        mes));
    const int contas = valorSql(livro, QStringLiteral("SELECT COUNT(DISTINCT m.CONTA_DIN) FROM MOV_CAIXA m JOIN CONTAS_DINHEIRO c ON c.COD_CON = m.CONTA_DIN "
                                                      "WHERE c.COD_CON > 0 AND m.DATA BETWEEN :de AND :ate"),
                               mes)
                           .toInt();
    ASSERT_GT(contas, 0) << "no money account moved in the month";
    const auto periodo = valoresApos(texto, QStringLiteral("Total de movimento no periodo"));
    ASSERT_EQ(periodo.size(), 1) << texto.toStdString();
    EXPECT_EQ(br(periodo[0]), br(movimento)) << texto.toStdString();
    const auto atual = valoresApos(texto, QStringLiteral("Total Saldo atual"));
    ASSERT_EQ(atual.size(), 1) << texto.toStdString();
    EXPECT_EQ(br(atual[0]), br(saldo)) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("Sub total")), contas) << texto.toStdString();
}

// "Indicadores": what the customers owe, in total, due and overdue: the open instalments of the
// active customers, each its value less what was received of it.
void UmMesRelatorios::indicadores()
{
    QMap<QString, QString> figuras;
    abreJanela(QStringLiteral("INFORMATIVOVORLEN1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnProcesso"));
        for (const char* nome : {"lblCR_TR", "lblCR_Dia", "lblCR_Atraso"}) {
            auto* l = campo<QLabel>(j, QLatin1String(nome));
            if (l) figuras.insert(QLatin1String(nome), l->text());
        }
        foto(j, QStringLiteral("mes8_indicadores"));
        clica(j, QStringLiteral("btnSair"));
    });
    ASSERT_EQ(figuras.size(), 3);
    const QVariantMap hoje{{QStringLiteral("hoje"), QDate::currentDate()}};
    const auto aberto = [this](const QString& condicao, const QVariantMap& p) {
        return centavosSql(valorSql(
            kReceber,
            QStringLiteral("SELECT COALESCE(SUM(c.VLR_PAR - COALESCE((SELECT SUM(r.VLR_PAG - COALESCE(r.VLR_JURO, 0) + COALESCE(r.VLR_DESC, 0)) "
                           "FROM CONTASRECEBIDAS r WHERE r.COD_CLI = c.COD_CLI AND r.NRO_TIT = c.NRO_TIT AND r.NRO_PAR = c.NRO_PAR), 0)), 0) "
                           "FROM CONTASARECEBER c JOIN CLIENTES cl ON cl.CODIGO = c.COD_CLI WHERE cl.ATIVO = 'A'") + condicao,
            p));
    };
    EXPECT_EQ(figuras.value(QStringLiteral("lblCR_TR")), br(aberto(QString(), {})));
    EXPECT_EQ(figuras.value(QStringLiteral("lblCR_Dia")), br(aberto(QStringLiteral(" AND c.DATA_VEN >= :hoje"), hoje)));
    EXPECT_EQ(figuras.value(QStringLiteral("lblCR_Atraso")), br(aberto(QStringLiteral(" AND c.DATA_VEN < :hoje"), hoje)));
}

} // namespace vk::test

namespace vk::test {

namespace {

// The rows of a report's text whose first word is a product's code: the code and the amounts
// of the line, in cents.
QMap<int, QList<qint64>> linhasPorCodigo(const QString& texto)
{
    QMap<int, QList<qint64>> r;
    static const QRegularExpression inicio(QStringLiteral("^\\s{0,2}(\\d+)\\s"));
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        const auto m = inicio.match(l);
        if (!m.hasMatch()) continue;
        QList<qint64> valores;
        for (auto it = kValorBr.globalMatch(l); it.hasNext();) valores << centavosBr(it.next().captured());
        if (!valores.isEmpty()) r.insert(m.captured(1).toInt(), valores);
    }
    return r;
}

// An amount in cents rounded to the cent, half to even, as money is rounded.
qint64 centavosPar(long double centavos)
{
    const long double baixo = std::floor(centavos);
    if (std::fabs(centavos - baixo - 0.5L) < 1e-6L) return static_cast<qint64>(baixo) + (static_cast<qint64>(baixo) % 2 == 0 ? 0 : 1);
    return std::llround(centavos);
}

} // namespace

void UmMesRelatorios::marca(QDialog& j, const char* nome)
{
    auto* c = j.findChild<QCheckBox*>(QLatin1String(nome));
    ASSERT_NE(c, nullptr) << nome;
    if (!c->isChecked()) clica(c);
}

// "Livro de inventário - produtos", by taxation at average cost: each product of the book is
// its stock by the stock log (every "+" added, every other letter taken off) times its average
// cost (none yet: its purchase value, else its original purchase value), rounded to the cent (half to even); products whose value is not above 0 are not printed. The book
// lists the active products whose NFC-e tax code names a tax row.
void UmMesRelatorios::livroInventario()
{
    QString texto;
    QMap<QString, QString> planilha;
    abreJanela(QStringLiteral("LIVRODEINVENTRIOPRODUTOS1"), [&](QDialog& j) {
        clica(j, QStringLiteral("rdProduto"));
        clica(j, QStringLiteral("rdInventario"));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtDL"))->text(), dataBr(QDate::currentDate()));
        foto(j, QStringLiteral("mes8_livro_inventario"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_livro_inventario"));
        planilha = exportaPlanilha(j, QStringLiteral("mes8_livro_inventario"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const auto linhas = linhasSql(kApp, QStringLiteral("SELECT m.COD_RED, COALESCE(NULLIF(m.VLR_CUS, 0), NULLIF(m.VLR_COM, 0), m.CUSTO_OPE, 0), COALESCE((SELECT SUM(CASE WHEN l.OPER = '+' THEN l.QTD_EST_LOG ELSE -l.QTD_EST_LOG END) "
                                                       "FROM LOGESTOQUE l WHERE l.COD_MER = m.COD_RED), 0) FROM MERCADORIAS m "
                                                       "WHERE m.COD_RED > 0 AND m.PRO_ATIVO = 'T' AND EXISTS (SELECT 1 FROM TRIBUTOS_ICM t WHERE t.COD_TRIB = m.COD_TRI_NFCE)"));
    QMap<int, qint64> esperado;
    qint64 total = 0;
    for (const QVariantList& l : linhas) {
        const qint64 v = centavosPar(static_cast<long double>(l[1].toDouble()) * l[2].toDouble() * 100.0L);
        if (v <= 0) continue;
        esperado.insert(l[0].toInt(), v);
        total += v;
    }
    ASSERT_FALSE(esperado.isEmpty()) << "no product of the book has stock at a cost";
    const auto doLivro = linhasPorCodigo(texto);
    EXPECT_EQ(doLivro.keys(), esperado.keys()) << texto.toStdString();
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        // The stock's value is the line's last amount (a weighed stock shows its quantity as one too).
        EXPECT_EQ(br(doLivro.value(it.key()).isEmpty() ? -1 : doLivro.value(it.key()).last()), br(*it))
            << "product " << it.key() << "\n" << texto.toStdString();
    const auto soma = valoresApos(texto, QStringLiteral("Total do inventario"));
    ASSERT_EQ(soma.size(), 1) << texto.toStdString();
    EXPECT_EQ(br(soma[0]), br(total));
    EXPECT_EQ(planilha.value(QStringLiteral("H1")), QStringLiteral("Valor do estoque"));
    EXPECT_EQ(br(somaColuna(planilha, u'H')), br(total));
}

// "Curva ABC de vendas" of the month, coupons and invoices: each product's sales are the
// sum of its coupon items and invoice items of the period, whatever the document's state;
// the products ranked by their share, the largest first.
void UmMesRelatorios::curvaABC()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    abreJanela(QStringLiteral("CURVAABC1"), [&](QDialog& j) {
        digita(j, QStringLiteral("edtData1"), dataBr(inicio));
        digita(j, QStringLiteral("edtData2"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_curva_abc"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_curva_abc"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const auto linhas = linhasSql(kApp, QStringLiteral("SELECT p, SUM(v) FROM (SELECT i.COD_MER p, i.SUB_TOT v FROM ITENSCUPOM i WHERE i.NRO_CUPOM > 0 "
                                                       "AND i.DATA_CUPOM BETWEEN :de AND :ate UNION ALL SELECT i.COD_MER, i.SUB_TOT FROM ITENS_NOTA i "
                                                       "JOIN NOTA_FISCAL n ON n.NRO_VEN = i.NRO_VEN AND n.COD_CLI = i.COD_CLI WHERE i.NRO_VEN > 0 "
                                                       "AND n.DATA_EMI BETWEEN :de AND :ate) GROUP BY p ORDER BY 2 DESC, 1"),
                                      {{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}});
    ASSERT_FALSE(linhas.isEmpty()) << "the month sold nothing";
    qint64 total = 0;
    for (const QVariantList& l : linhas) total += centavosSql(l[1]);
    // The product lines, in the order printed: code and sales total (the fourth amount).
    QList<int> ordem;
    QMap<int, qint64> vendas;
    QMap<int, QString> classes;
    static const QRegularExpression linha(QStringLiteral("^\\s{0,2}(\\d+)\\s.*\\s(-?\\d+,\\d\\d)\\s+(?:[\\d.]+,\\d\\d %\\s+)?-?[\\d.]+,\\d\\d %\\s+([ABC])\\s*$"));
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        const auto m = linha.match(l);
        if (!m.hasMatch()) continue;
        ordem << m.captured(1).toInt();
        vendas.insert(m.captured(1).toInt(), centavosBr(m.captured(2)));
        classes.insert(m.captured(1).toInt(), m.captured(3));
    }
    ASSERT_EQ(ordem.size(), linhas.size()) << texto.toStdString();
    // The classes: the shares (in hundredths of a per cent, rounded) added up from the largest;
    // "A" up to 80 % (and always the first), "B" up to 95 %, "C" after.
    qint64 acumulado = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const int produto = linhas[i][0].toInt();
        EXPECT_EQ(ordem[i], produto) << "rank " << i + 1 << "\n" << texto.toStdString();
        EXPECT_EQ(br(vendas.value(produto)), br(centavosSql(linhas[i][1]))) << "product " << produto;
        acumulado += centavosPar(static_cast<long double>(centavosSql(linhas[i][1])) * 10000.0L / total);
        const QString classe = i == 0 || acumulado <= 8000 ? QStringLiteral("A") : acumulado <= 9500 ? QStringLiteral("B") : QStringLiteral("C");
        EXPECT_EQ(classes.value(produto), classe) << "product " << produto << "\n" << texto.toStdString();
    }
    const auto final_ = valoresApos(texto, QStringLiteral("Total final:"));
    ASSERT_EQ(final_.size(), 2) << texto.toStdString();
    EXPECT_EQ(br(final_[1]), br(total)) << texto.toStdString();
}

// "Nota fiscal", the invoices' conference of the month: every invoice issued in the month with
// its body row, its products' value and its total.
void UmMesRelatorios::relatorioNotas()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    QMap<QString, QString> planilha;
    abreJanela(QStringLiteral("NOTAFISCAL1"), [&](QDialog& j) {
        clica(j, QStringLiteral("rdConfNotas"));
        marca(j, "chkDataEmi");
        digita(j, QStringLiteral("edtData1"), dataBr(inicio));
        digita(j, QStringLiteral("edtData2"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_notas"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_notas"));
        planilha = exportaPlanilha(j, QStringLiteral("mes8_notas"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    // Every invoice of the month; one that is no sale yet (an NF-e the emitter never authorised,
    // a service invoice never sent) is listed, marked, and summed apart from the totals.
    const auto notas = linhasSql(kApp, QStringLiteral("SELECT n.NRO_NOTA, n.NOTA_IMP, COALESCE(n.E_NFSE, 'F'), n.VLR_PRO, n.VLR_TOTAL FROM NOTA_FISCAL n "
                                                      "WHERE n.DATA_EMI BETWEEN :de AND :ate AND EXISTS (SELECT 1 FROM OBSCORPONOTA o "
                                                      "WHERE o.NRO_VEN = n.NRO_VEN AND o.NRO_NOTA = n.NRO_VEN AND o.COD_CLI = n.COD_CLI)"),
                                 {{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}});
    ASSERT_GT(notas.size(), 0) << "the month issued no invoice";
    QSet<int> autorizadas;
    for (const QVariantList& l : linhasSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT DISTINCT NRO_NOTA FROM DANFENFE WHERE MODELO_NF = 55 AND STATUS_NFE >= 2")))
        autorizadas.insert(l[0].toInt());
    qint64 produtos = 0, total = 0, produtosFora = 0, totalFora = 0;
    for (const QVariantList& l : notas) {
        const bool servico = l[2].toString().trimmed() == QLatin1String("T"), emitida = l[1].toString().trimmed() == QLatin1String("T");
        const bool pendente = servico ? !emitida : !emitida && !autorizadas.contains(l[0].toInt());
        (pendente ? produtosFora : produtos) += centavosSql(l[3]);
        (pendente ? totalFora : total) += centavosSql(l[4]);
    }
    const auto linha = valoresApos(texto, QString::fromUtf8("Total de conferência:"));
    ASSERT_EQ(linha.size(), 2) << texto.toStdString();
    EXPECT_EQ(br(linha[0]), br(produtos)) << texto.toStdString();
    EXPECT_EQ(br(linha[1]), br(total)) << texto.toStdString();
    if (produtosFora != 0 || totalFora != 0) {
        const auto fora = valoresApos(texto, QString::fromUtf8("NF-e não autorizadas (fora dos totais):"));
        ASSERT_EQ(fora.size(), 2) << texto.toStdString();
        EXPECT_EQ(br(fora[0]), br(produtosFora)) << texto.toStdString();
        EXPECT_EQ(br(fora[1]), br(totalFora)) << texto.toStdString();
    }
    EXPECT_EQ(planilha.value(QStringLiteral("E1")), QStringLiteral("Valor total"));
    EXPECT_EQ(linhaDaPlanilha(planilha, QString()), 0);
    // The sheet lists every invoice, those apart marked in their name.
    EXPECT_EQ(br(somaColuna(planilha, u'D')), br(produtos + produtosFora));
    EXPECT_EQ(br(somaColuna(planilha, u'E')), br(total + totalFora));
}

// "Comissão de vendas" by the rules: every item of the salespeople's coupons, invoiced orders,
// goods on approval and invoices of the month rated by its product's commission (any rate but 0), else its salesperson's (above
// 0); an invoice item without either takes the invoice's own rate; each item's commission
// rounded to the cent.
void UmMesRelatorios::relatorioComissaoVendas()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    ASSERT_EQ(valorSql(kApp, QStringLiteral("SELECT COUNT(*) FROM COMISSAOPRO")).toInt(), 0) << "the month set no salesperson's own rule";
    // The owner gives the salesperson her rate, 2,5 %, in her register before the report.
    abreJanela(QStringLiteral("CADASTRO2"), [&](QDialog& j) {
        // Her row of the list, pointed at, then "Editar".
        auto* lista = j.findChild<QTableView*>();
        ASSERT_NE(lista, nullptr);
        int linha = -1;
        for (int r = 0; r < lista->model()->rowCount() && linha < 0; ++r)
            for (int c = 0; c < lista->model()->columnCount(); ++c)
                if (lista->model()->index(r, c).data().toString().trimmed() == QStringLiteral("ANA PAULA")) linha = r;
        ASSERT_GE(linha, 0) << "the salesperson is not listed";
        clicaCelula(lista, linha, 0);
        clica(j, QStringLiteral("btnEditar"));
        ASSERT_EQ(campo<QLineEdit>(j, QStringLiteral("EdtNome"))->text(), QStringLiteral("ANA PAULA"));
        digita(j, QStringLiteral("edtCOM_VEN"), QStringLiteral("2,5"));
        foto(j, QStringLiteral("mes8_vendedor_comissao"));
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(valorSql(kApp, QStringLiteral("SELECT COM_VEN FROM VENDEDORES WHERE NOM_VEN = 'ANA PAULA'")).toDouble(), 2.5);
    QString texto;
    abreJanela(QStringLiteral("MOVIMENTAOGERAL1"), [&](QDialog& j) {
        clica(j, QStringLiteral("rdCom_Indv"));
        marca(j, "chkData");
        digita(j, QStringLiteral("edtData1"), dataBr(inicio));
        digita(j, QStringLiteral("edtData2"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_comissao_vendas"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_comissao_vendas"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const QString taxa = QStringLiteral("CASE WHEN m.COMISSAO <> 0 THEN m.COMISSAO WHEN v.COM_VEN > 0 THEN v.COM_VEN ELSE %1 END");
    const auto itens = linhasSql(
        kApp,
        QStringLiteral("SELECT i.SUB_TOT, ") + taxa.arg(QStringLiteral("0")) +
            QStringLiteral(" FROM CUPOM_FISCAL c JOIN ITENSCUPOM i ON i.NRO_CUPOM = c.NRO_CUPOM AND i.NRO_CX = c.NRO_CX AND i.DATA_CUPOM = c.DATA_CUPOM "
                           "JOIN VENDEDORES v ON v.COD_VEN = c.COD_VEN LEFT JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER "
                           "WHERE c.COD_VEN > 0 AND c.NRO_CUPOM > 0 AND c.BAIXA_ESTOQUE = 'T' AND c.DATA_CUPOM BETWEEN :de AND :ate "
                           "UNION ALL SELECT i.SUB_TOT, ") +
            taxa.arg(QStringLiteral("0")) +
            QStringLiteral(" FROM PACOTEVENDA p JOIN ITENSPACOTE i ON i.NRO_PACOTE = p.NRO_PACOTE JOIN VENDEDORES v ON v.COD_VEN = p.COD_VEN "
                           "LEFT JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER WHERE p.COD_VEN > 0 AND p.DATA_PCTE BETWEEN :de AND :ate "
                           "AND ((p.TIP_VEN = 'F' AND p.FORMA_PAG LIKE 'Venda%') OR (p.TIP_VEN = '+' AND p.FORMA_PAG = 'Condicional')) "
                           "UNION ALL SELECT i.SUB_TOT, ") +
            taxa.arg(QStringLiteral("COALESCE(n.PERC_COM, 0)")) +
            QStringLiteral(" FROM NOTA_FISCAL n JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN AND i.COD_CLI = n.COD_CLI JOIN VENDEDORES v ON v.COD_VEN = n.COD_VEN "
                           "LEFT JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER WHERE n.COD_VEN > 0 AND n.NRO_VEN > 0 AND n.NRO_CF <= 0 "
                           "AND n.NROTITULO <> 'OUTRAS OPERACOES' AND n.DATA_EMI BETWEEN :de AND :ate"),
        {{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}});
    ASSERT_FALSE(itens.isEmpty()) << "no salesperson sold in the month";
    qint64 comissao = 0;
    for (const QVariantList& i : itens) comissao += centavosPar(static_cast<long double>(centavosSql(i[0])) * i[1].toDouble() / 100.0L);
    const auto final_ = valoresApos(texto, QString::fromUtf8("Total final das comissões:"));
    ASSERT_FALSE(final_.isEmpty()) << texto.toStdString();
    ASSERT_GT(comissao, 0) << "the month's sales earned no commission";
    EXPECT_EQ(br(final_.last()), br(comissao)) << texto.toStdString();
    // Quantities in the user's separators: the meat sold by weight reads 1,25.
    static const QRegularExpression pontoDecimal(QStringLiteral("\\s\\d+\\.\\d{1,2}\\s"));
    EXPECT_FALSE(texto.contains(pontoDecimal)) << texto.toStdString();
}

// "Extrato de clientes" of the month, active customers as the window first offers: for each
// customer with a title issued or an instalment received in the month, the balance at the
// month's end is what the customer paid up to then (less the interest charged, plus the
// discounts given) less every title issued to them.
void UmMesRelatorios::extratoClientes()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    abreJanela(QStringLiteral("EXTRATODECLIENTES2"), [&](QDialog& j) {
        clica(j, QStringLiteral("rdRelatorio"));
        digita(j, QStringLiteral("EdtDataIn"), dataBr(inicio));
        digita(j, QStringLiteral("EdtDataFim"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_extrato_clientes"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_extrato_clientes"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const QString titulos = QStringLiteral("(SELECT COD_CLI, NRO_TIT, VLR_TIT, DATA_EMI FROM CONTASARECEBER UNION SELECT COD_CLI, NRO_TIT, VLR_TIT, DATA_EMI FROM CONTASRECEBIDAS)");
    const auto linhas = linhasSql(
        kReceber,
        QStringLiteral("SELECT cl.CODIGO, COALESCE((SELECT SUM(r.VLR_PAG - COALESCE(r.VLR_JURO_CALC, 0) + COALESCE(r.VLR_DESC, 0)) FROM CONTASRECEBIDAS r "
                       "WHERE r.COD_CLI = cl.CODIGO AND r.DATA_PAG <= :ate), 0) - COALESCE((SELECT SUM(t.VLR_TIT) FROM ") + titulos +
            QStringLiteral(" t WHERE t.COD_CLI = cl.CODIGO AND t.DATA_EMI <= :ate), 0) FROM CLIENTES cl WHERE cl.CODIGO > 0 AND cl.ATIVO = 'A' AND "
                           "(EXISTS (SELECT 1 FROM ") + titulos +
            QStringLiteral(" t WHERE t.COD_CLI = cl.CODIGO AND t.DATA_EMI BETWEEN :de AND :ate) OR EXISTS (SELECT 1 FROM CONTASRECEBIDAS r "
                           "WHERE r.COD_CLI = cl.CODIGO AND r.DATA_PAG BETWEEN :de AND :ate)) ORDER BY cl.CODIGO"),
        {{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}});
    ASSERT_FALSE(linhas.isEmpty()) << "no customer moved in the month";
    // Each customer's block: "Cliente: code name" up to its "Saldo até a data: dd/mm/yyyy x Dev." line.
    QMap<int, qint64> doExtrato;
    static const QRegularExpression bloco(QString::fromUtf8("Cliente:\\s+(\\d+)[\\s\\S]*?Saldo até a data:\\s*\\S+\\s+([\\d.]+,\\d\\d)\\s*(Cre|Dev)\\."));
    for (auto it = bloco.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const qint64 v = centavosBr(m.captured(2));
        doExtrato.insert(m.captured(1).toInt(), m.captured(3) == QStringLiteral("Dev") ? -v : v);
    }
    EXPECT_EQ(doExtrato.size(), linhas.size()) << texto.toStdString();
    for (const QVariantList& l : linhas) {
        const int cliente = l[0].toInt();
        ASSERT_TRUE(doExtrato.contains(cliente)) << "customer " << cliente << " missing\n" << texto.toStdString();
        const qint64 saldo = centavosSql(l[1]);
        // A balance of nothing reads as a credit.
        EXPECT_EQ(br(doExtrato.value(cliente)), br(saldo)) << "customer " << cliente << "\n" << texto.toStdString();
    }
}

namespace {

// The amounts of a line of a report printed without thousands' separators ("#0.00"), in cents.
QList<qint64> valoresSimples(const QString& linha)
{
    static const QRegularExpression valor(QStringLiteral("(?<![\\d/.,])-?\\d+,\\d\\d(?!\\d)"));
    QList<qint64> r;
    for (auto it = valor.globalMatch(linha); it.hasNext();) r << centavosBr(it.next().captured());
    return r;
}

// The salespeople's blocks of a commission report: the lines from each "Vendedor: code - name"
// up to the next one, by code.
QMap<int, QStringList> blocosPorVendedor(const QString& texto)
{
    QMap<int, QStringList> r;
    static const QRegularExpression cabecalho(QStringLiteral("Vendedor:\\s*(\\d+)\\s+-"));
    int atual = 0;
    for (const QString& l : texto.split(QLatin1Char('\n'))) {
        const auto m = cabecalho.match(l);
        if (m.hasMatch()) atual = m.captured(1).toInt();
        if (atual > 0) r[atual] << l;
    }
    return r;
}

} // namespace

// "Comissão por departamentos", each document of the month: every coupon, invoiced order or
// approval and invoice (all but "OUTRAS OPERACOES") of a salesperson, whatever its state, sells
// its header's total (an invoice its products' value); each of its items whose product has a
// department earns its rate: the salesperson's own rate for the product, else the product's,
// else its department's (each above 0), else the salesperson's; each item's commission rounded
// to the cent.
void UmMesRelatorios::relatorioComissaoDepartamentos()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    abreJanela(QStringLiteral("COMISSOPORDEPARTAMENTOS1"), [&](QDialog& j) {
        marca(j, "chkData");
        digita(j, QStringLiteral("edtData1"), dataBr(inicio));
        digita(j, QStringLiteral("edtData2"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_comissao_departamentos"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_comissao_departamentos"));
        clica(j, QStringLiteral("btnSair"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const QVariantMap faixa{{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}};
    const QString pacotes = QStringLiteral("((p.TIP_VEN = 'F' AND p.FORMA_PAG LIKE 'Venda%') OR (p.TIP_VEN = '+' AND p.FORMA_PAG = 'Condicional'))");
    const qint64 vendas = centavosSql(valorSql(
        kApp,
        QStringLiteral("SELECT COALESCE((SELECT SUM(c.SUB_TOT) FROM CUPOM_FISCAL c JOIN VENDEDORES v ON v.COD_VEN = c.COD_VEN WHERE v.COD_VEN > 0 "
                       "AND c.NRO_CUPOM > 0 AND c.DATA_CUPOM BETWEEN :de AND :ate), 0) + COALESCE((SELECT SUM(p.SUB_TOT) FROM PACOTEVENDA p "
                       "JOIN VENDEDORES v ON v.COD_VEN = p.COD_VEN WHERE v.COD_VEN > 0 AND p.NRO_PACOTE > 0 AND p.DATA_PCTE BETWEEN :de AND :ate AND ") +
            pacotes +
            QStringLiteral("), 0) + COALESCE((SELECT SUM(n.VLR_PRO) FROM NOTA_FISCAL n JOIN VENDEDORES v ON v.COD_VEN = n.COD_VEN WHERE v.COD_VEN > 0 "
                           "AND n.NRO_VEN > 0 AND n.NROTITULO <> 'OUTRAS OPERACOES' AND n.DATA_EMI BETWEEN :de AND :ate), 0) FROM RDB$DATABASE"),
        faixa));
    const QString taxa = QStringLiteral(
        "CASE WHEN (SELECT MAX(cp.COM_VEN) FROM COMISSAOPRO cp WHERE cp.COD_VEN = v.COD_VEN AND cp.COD_MER = i.COD_MER) > 0 "
        "THEN (SELECT MAX(cp.COM_VEN) FROM COMISSAOPRO cp WHERE cp.COD_VEN = v.COD_VEN AND cp.COD_MER = i.COD_MER) "
        "WHEN m.COMISSAO > 0 THEN m.COMISSAO WHEN d.COM_DEP > 0 THEN d.COM_DEP ELSE COALESCE(v.COM_VEN, 0) END");
    const QString produto = QStringLiteral(" JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER JOIN DEPARTAMENTOS d ON d.COD_DEP = m.DEP_MER ");
    const auto itens = linhasSql(
        kApp,
        QStringLiteral("SELECT i.SUB_TOT, ") + taxa +
            QStringLiteral(" FROM CUPOM_FISCAL c JOIN VENDEDORES v ON v.COD_VEN = c.COD_VEN JOIN ITENSCUPOM i ON i.NRO_CUPOM = c.NRO_CUPOM "
                           "AND i.NRO_CX = c.NRO_CX AND i.DATA_CUPOM = c.DATA_CUPOM") +
            produto +
            QStringLiteral("WHERE v.COD_VEN > 0 AND c.NRO_CUPOM > 0 AND c.DATA_CUPOM BETWEEN :de AND :ate UNION ALL SELECT i.SUB_TOT, ") + taxa +
            QStringLiteral(" FROM PACOTEVENDA p JOIN VENDEDORES v ON v.COD_VEN = p.COD_VEN JOIN ITENSPACOTE i ON i.NRO_PACOTE = p.NRO_PACOTE") + produto +
            QStringLiteral("WHERE v.COD_VEN > 0 AND p.NRO_PACOTE > 0 AND p.DATA_PCTE BETWEEN :de AND :ate AND ") + pacotes +
            QStringLiteral(" UNION ALL SELECT i.SUB_TOT, ") + taxa +
            QStringLiteral(" FROM NOTA_FISCAL n JOIN VENDEDORES v ON v.COD_VEN = n.COD_VEN JOIN ITENS_NOTA i ON i.NRO_VEN = n.NRO_VEN "
                           "AND i.INTEGRADOR = n.INTEGRADOR") +
            produto +
            QStringLiteral("WHERE v.COD_VEN > 0 AND n.NRO_VEN > 0 AND n.NROTITULO <> 'OUTRAS OPERACOES' AND n.DATA_EMI BETWEEN :de AND :ate"),
        faixa);
    ASSERT_FALSE(itens.isEmpty()) << "no salesperson sold in the month";
    qint64 comissao = 0;
    for (const QVariantList& i : itens) comissao += centavosPar(static_cast<long double>(centavosSql(i[0])) * i[1].toDouble() / 100.0L);
    ASSERT_GT(comissao, 0) << "the month's sales earned no commission";
    const auto final_ = valoresApos(texto, QString::fromUtf8("Total final das comissões:"));
    ASSERT_EQ(final_.size(), 2) << texto.toStdString();
    EXPECT_EQ(br(final_[0]), br(vendas)) << texto.toStdString();
    EXPECT_EQ(br(final_[1]), br(comissao)) << texto.toStdString();
    // Each salesperson's line of totals adds up to the report's.
    qint64 somaVendas = 0, somaComissoes = 0;
    for (const QStringList& bloco : blocosPorVendedor(texto))
        for (const QString& l : bloco)
            if (l.contains(QString::fromUtf8("Total comissão vendedor:"))) {
                const auto v = valoresApos(l, QString::fromUtf8("Total comissão vendedor:"));
                ASSERT_EQ(v.size(), 2) << l.toStdString();
                somaVendas += v[0];
                somaComissoes += v[1];
            }
    EXPECT_EQ(br(somaVendas), br(vendas));
    EXPECT_EQ(br(somaComissoes), br(comissao));
}

// "Comissão de operações": the owner gives the salesperson her rates by kind of operation
// (2 % on every invoice nature, 1,5 % on cash coupons, 1 % on receipts), then prints the month.
// For each salesperson, over the month: each nature's invoices, their total less their down
// payments (listed when above 0); the invoices' down payments; the receipts less every down
// payment; the cash coupons, the coupons' down payments and the instalment coupons less those;
// each base times the salesperson's rate for its operation, rounded to the cent.
void UmMesRelatorios::relatorioComissaoOperacoes()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    const int ana = valorSql(kApp, QStringLiteral("SELECT COD_VEN FROM VENDEDORES WHERE NOM_VEN = 'ANA PAULA'")).toInt();
    ASSERT_GT(ana, 0) << "the salesperson is not registered";
    QString texto;
    abreJanela(QStringLiteral("COMISSODEOPERAES1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnConfigUf"));
        escolhe(j, QStringLiteral("edtVend"), QStringLiteral("ANA PAULA"));
        auto* dados = campo<QWidget>(j, QStringLiteral("PanDados"));
        ASSERT_NE(dados, nullptr);
        if (!dados->isVisible()) clica(j, QStringLiteral("btnCarregar"));
        ASSERT_TRUE(dados->isVisible());
        auto* grade = campo<QTableWidget>(j, QStringLiteral("gridicm"));
        ASSERT_NE(grade, nullptr);
        ASSERT_GT(grade->rowCount(), 5);
        for (int r = 0; r < grade->rowCount(); ++r) {
            const QString operacao = grade->item(r, 0)->text();
            const QString taxa = operacao.contains(QStringLiteral(" - ")) ? QStringLiteral("2,00")
                                 : operacao == QStringLiteral("Cupom Fiscal a Vista") ? QStringLiteral("1,50")
                                 : operacao == QStringLiteral("Recebimentos")         ? QStringLiteral("1,00")
                                                                                      : QString();
            if (taxa.isEmpty()) continue;
            // The rate typed in its cell, as the user does: the cell chosen, its text replaced.
            grade->setCurrentCell(r, 1);
            grade->editItem(grade->item(r, 1));
            // The cell's own editor: one closed before may still be a child of the grid.
            auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(grade->model()->index(r, 1)));
            ASSERT_NE(editor, nullptr) << "no editor on " << operacao.toStdString();
            digita(editor, taxa, Qt::Key_Return);
        }
        foto(j, QStringLiteral("mes8_comissao_operacoes_taxas"));
        dialogs.expect(QStringLiteral("Confirmar?")).click(QStringLiteral("Sim"));
        clica(j, QStringLiteral("btnConfirma"));
        EXPECT_FALSE(dados->isVisible()) << "the rates were not saved";
        clica(j, QStringLiteral("btnRet"));
        marca(j, "chkData");
        digita(j, QStringLiteral("edtData1"), dataBr(inicio));
        digita(j, QStringLiteral("edtData2"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_comissao_operacoes"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_comissao_operacoes"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(texto.isEmpty());
    ASSERT_GT(valorSql(kApp, QStringLiteral("SELECT COUNT(*) FROM CONTROLE_COMISSAOOPE WHERE COD_VEN = :v AND COMISSAO > 0"), {{QStringLiteral("v"), ana}})
                  .toInt(),
              0);
    const QVariantMap faixa{{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}};
    const auto taxaDe = [&](int ven, const QString& operacao) {
        return valorSql(kApp, QStringLiteral("SELECT MAX(COMISSAO) FROM CONTROLE_COMISSAOOPE WHERE COD_VEN = :v AND TRIM(OPERACAO) = :o"),
                        {{QStringLiteral("v"), ven}, {QStringLiteral("o"), operacao}})
            .toDouble();
    };
    // A line as the report prints it: label, base and commission, the amounts the Brazilian way.
    const auto linha = [&](int ven, const QString& rotulo, qint64 base, const QString& operacao) {
        return rotulo + QLatin1Char('|') + br(base) + QLatin1Char('|') + br(centavosPar(static_cast<long double>(base) * taxaDe(ven, operacao) / 100.0L));
    };
    const auto soma = [&](const QString& sql, const QVariantMap& extra, const QString& arquivo = kApp) {
        QVariantMap p = faixa;
        p.insert(extra);
        return centavosSql(valorSql(arquivo, sql, p));
    };
    const auto blocos = blocosPorVendedor(texto);
    const auto vendedores = linhasSql(kApp, QStringLiteral("SELECT COD_VEN FROM VENDEDORES WHERE COD_VEN > 0 ORDER BY COD_VEN"));
    ASSERT_FALSE(vendedores.isEmpty());
    EXPECT_EQ(blocos.size(), vendedores.size()) << texto.toStdString();
    qint64 comissaoDaAna = 0;
    for (const QVariantList& v : vendedores) {
        const int ven = v[0].toInt();
        const QVariantMap dele{{QStringLiteral("v"), ven}};
        QStringList esperado;
        qint64 entradasNotas = 0;
        const auto naturezas = linhasSql(kApp, QStringLiteral("SELECT COD_NAT, NOM_NAT, TRIM(CFOP) FROM NATUREZA WHERE COD_NAT > 0 ORDER BY NOM_NAT, COD_NAT"));
        for (const QVariantList& n : naturezas) {
            QVariantMap p = dele;
            p.insert(QStringLiteral("n"), n[0]);
            const QString notas = QStringLiteral(" FROM NOTA_FISCAL WHERE COD_VEN = :v AND COD_NAT = :n AND DATA_EMI BETWEEN :de AND :ate");
            const qint64 total = soma(QStringLiteral("SELECT COALESCE(SUM(VLR_TOTAL), 0)") + notas, p);
            const qint64 entradas = soma(QStringLiteral("SELECT COALESCE(SUM(VLR_ENTRADA), 0)") + notas + QStringLiteral(" AND VLR_ENTRADA > 0"), p);
            entradasNotas += entradas;
            if (total - entradas > 0)
                esperado << linha(ven, (n[1].toString().left(25) + QStringLiteral(" cfop:") + n[2].toString()).simplified(), total - entradas,
                                  QStringLiteral("NT - ") + n[2].toString());
        }
        const QString cupons = QStringLiteral(" FROM CUPOM_FISCAL WHERE COD_VEN = :v AND DATA_CUPOM BETWEEN :de AND :ate");
        const qint64 vista = soma(QStringLiteral("SELECT COALESCE(SUM(SUB_TOT), 0)") + cupons + QStringLiteral(" AND TIP_VEN = 'V'"), dele);
        const qint64 prazo = soma(QStringLiteral("SELECT COALESCE(SUM(SUB_TOT), 0)") + cupons + QStringLiteral(" AND TIP_VEN = 'P'"), dele);
        const qint64 entradasCupons = soma(QStringLiteral("SELECT COALESCE(SUM(VLR_ENTRADA), 0)") + cupons + QStringLiteral(" AND VLR_ENTRADA > 0"), dele);
        const qint64 recebido =
            soma(QStringLiteral("SELECT COALESCE(SUM(VLR_PAG), 0) FROM CONTASRECEBIDAS WHERE COD_VEN = :v AND DATA_PAG BETWEEN :de AND :ate"), dele, kReceber);
        esperado << linha(ven, QStringLiteral("ENTRADAS"), entradasNotas, QStringLiteral("NFE"))
                 << linha(ven, QStringLiteral("RECEBIMENTOS"), recebido - (entradasNotas + entradasCupons), QStringLiteral("REC"))
                 << linha(ven, QStringLiteral("A Vista"), vista, QStringLiteral("CFV"))
                 << linha(ven, QStringLiteral("ENTRADAS"), entradasCupons, QStringLiteral("CFE"))
                 << linha(ven, QStringLiteral("A Prazo"), prazo - entradasCupons, QStringLiteral("CFP"));
        // The block's lines with two amounts: the label before them, the spaces closed.
        QStringList impresso;
        for (const QString& l : blocos.value(ven)) {
            const auto valores = valoresApos(l, QString());
            if (valores.size() != 2) continue;
            const QString rotulo = l.left(l.indexOf(kValorBr)).simplified();
            impresso << rotulo + QLatin1Char('|') + br(valores[0]) + QLatin1Char('|') + br(valores[1]);
            if (ven == ana) comissaoDaAna += valores[1];
        }
        EXPECT_EQ(impresso, esperado) << "salesperson " << ven << "\n" << texto.toStdString();
    }
    EXPECT_GT(comissaoDaAna, 0) << "her rates earned nothing in the month\n" << texto.toStdString();
}

// "Comissao de vendedores p/ contas a receber", by payment, the month's payments of the active
// customers: each received instalment of a salesperson earns the title's own rate on what was
// paid, rounded to the cent; the salesperson's total and the final total add the rounded
// commissions. Amounts print without thousands' separators.
void UmMesRelatorios::relatorioComissaoReceber()
{
    const QDate hoje = QDate::currentDate(), inicio(hoje.year(), hoje.month(), 1);
    QString texto;
    abreJanela(QStringLiteral("COMISSAODEVENDEDORESPCONTAS1"), [&](QDialog& j) {
        auto* ativos = campo<QCheckBox>(j, QStringLiteral("chkAtivoInativo"));
        ASSERT_NE(ativos, nullptr);
        EXPECT_TRUE(ativos->isChecked()); // the active customers, as the window first offers
        marca(j, "chkDtPag");
        digita(j, QStringLiteral("edtDataIn"), dataBr(inicio));
        digita(j, QStringLiteral("edtDataFim"), dataBr(hoje));
        foto(j, QStringLiteral("mes8_comissao_receber"));
        texto = imprimeEmPdf(j, QStringLiteral("mes8_comissao_receber"));
        clica(j, QStringLiteral("BtnSair"));
    });
    ASSERT_FALSE(texto.isEmpty());
    const auto pagos = linhasSql(kReceber,
                                 QStringLiteral("SELECT c.COD_VEN, c.VLR_PAG, COALESCE(c.COMISSAO, 0) FROM CONTASRECEBIDAS c JOIN CLIENTES cl ON cl.CODIGO = c.COD_CLI "
                                                "WHERE cl.ATIVO = 'A' AND c.DATA_PAG BETWEEN :de AND :ate"),
                                 {{QStringLiteral("de"), inicio}, {QStringLiteral("ate"), hoje}});
    QMap<int, QString> nomes;
    for (const QVariantList& v : linhasSql(kApp, QStringLiteral("SELECT COD_VEN, NOM_VEN FROM VENDEDORES WHERE COD_VEN > 0"))) nomes.insert(v[0].toInt(), v[1].toString());
    QMap<int, qint64> pagoPor, comissaoPor;
    qint64 geral = 0;
    for (const QVariantList& p : pagos) {
        const int ven = p[0].toInt();
        if (!nomes.contains(ven)) continue;
        const qint64 pago = centavosSql(p[1]), c = centavosPar(static_cast<long double>(pago) * p[2].toDouble() / 100.0L);
        pagoPor[ven] += pago;
        comissaoPor[ven] += c;
        geral += c;
    }
    // The month's receipts need not name a salesperson: then the report lists nobody.
    const auto blocos = blocosPorVendedor(texto);
    EXPECT_EQ(blocos.keys(), pagoPor.keys()) << texto.toStdString();
    for (auto it = pagoPor.cbegin(); it != pagoPor.cend(); ++it) {
        // The detail lines (a payment date and three amounts: paid, rate, commission) and the total.
        qint64 pago = 0, comissao = 0, total = -1;
        static const QRegularExpression data(QStringLiteral("\\d\\d/\\d\\d/\\d{4}"));
        for (const QString& l : blocos.value(it.key())) {
            const auto v = valoresSimples(l);
            if (v.size() == 3 && l.contains(data)) {
                pago += v[0];
                comissao += v[2];
            } else if (l.contains(QStringLiteral("Total: ") + nomes.value(it.key())) && v.size() == 1) {
                total = v[0];
            }
        }
        EXPECT_EQ(br(pago), br(*it)) << "salesperson " << it.key() << "\n" << texto.toStdString();
        EXPECT_EQ(br(comissao), br(comissaoPor.value(it.key()))) << "salesperson " << it.key();
        EXPECT_EQ(br(total), br(comissaoPor.value(it.key()))) << "salesperson " << it.key() << "\n" << texto.toStdString();
    }
    // The final total only when the month's commissions came above nothing.
    QList<qint64> final_;
    for (const QString& l : texto.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("Totalizador final:"))) final_ = valoresSimples(l);
    if (geral > 0) {
        ASSERT_EQ(final_.size(), 1) << texto.toStdString();
        EXPECT_EQ(br(final_[0]), br(geral));
    } else {
        EXPECT_TRUE(final_.isEmpty()) << texto.toStdString();
    }
}


} // namespace vk::test
