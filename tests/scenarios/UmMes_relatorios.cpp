// The month's reports (see UmMes_relatorios.h): each window found by its menu item, its period
// typed as the owner types it (the month's first day to today), printed to PDF and, where the
// window has "Excel", exported; the totals read back from the PDF's text and the sheet's cells
// against a query over the month's rows written here from what each report is said to show.
#include "UmMes_relatorios.h"

#include "tests/support/ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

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
