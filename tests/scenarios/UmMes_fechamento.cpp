// The month's close: the day's desk closed with its report, the program closed with its backups
// and started again, and the month's state read back from the databases. Every check is an
// invariant of what is stored (stock against its log, titles against their payments, the desks
// against their entries, the cash book against the money movements, document numbers), so it
// holds whichever documents the month stored.
#include "UmMes.h"

#include "tests/support/ReportFiles.h"

#include <finance/receivables/RecebimentoRegras.h>
#include <shell/frmPrincipal.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <cmath>

namespace vk::test {

namespace {

constexpr double kCentavo = 0.005;

// DANFENFE.STATUS_NFE of a document that needs nothing more: authorised (confirmed, sent to
// print, printed), cancelled, or its number voided.
bool estadoFinal(int status) { return status >= 2 && status <= 7; }

QString centavos(double v) { return QString::number(v, 'f', 2); }

// A cash-book entry's history as the posting wrote it (the first 40 characters, then the next 40).
QString historicoLancado(const QString& historico) { return historico.left(80); }

struct Parcela {
    double valor = 0;            // the parcel's value
    bool aberta = false;         // an open row holds it
    double saldo = 0;            // the open row's balance
    double baixado = 0;          // what its payments took off it
    double pagoMaisDesconto = 0; // what its payments paid and discounted
    int pagamentos = 0;
    bool comJuros = false;       // a payment recorded interest
    bool peloBanco = false;      // settled by a bank return, which pays what the bank collected
    QString nome;
};

} // namespace

void UmMes::passo7_FechamentoDoMes()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QString livro = QStringLiteral("CAIXAVKQ.VKQ");
    const QString danfe = QStringLiteral("Danfe.vkq");
    const auto n = [](const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); };
    const auto t = [](const QVariant& v) { return v.toString().trimmed(); };

    // --- the day's desk closed, as the owner closes it -----------------------------------
    const bool caixaAberto = numeroCaixa > 0
        && valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA WHERE NRO_CAI = :c AND DATA_FE IS NULL"), {{QStringLiteral("c"), numeroCaixa}}).toInt() == 1;
    if (caixaAberto) {
        const QString pdf = QDir(pastaFotos()).filePath(QStringLiteral("mes7_fechamento_caixa.pdf"));
        QFile::remove(pdf);
        abreJanela(QStringLiteral("Consultaefechamento1"), [&](QDialog& j) {
            // The list starts on the oldest desk: the owner picks the day's.
            auto* grade = j.findChild<QTableView*>(QStringLiteral("gridCaixa"));
            ASSERT_NE(grade, nullptr);
            const int c = coluna(grade, QStringLiteral("Caixa"));
            ASSERT_GE(c, 0);
            int linha = -1;
            for (int r = 0; r < grade->model()->rowCount(); ++r)
                if (grade->model()->index(r, c).data().toInt() == numeroCaixa) linha = r;
            ASSERT_GE(linha, 0) << "desk " << numeroCaixa << " not listed";
            clicaCelula(grade, linha, c);
            ASSERT_FALSE(HasFatalFailure());
            foto(j, QStringLiteral("mes7_fechamento_caixa"));
            clica(j, QStringLiteral("btnEditar"));
            dialogs.expect(QStringLiteral("Confirma fechamento do caixa ?")).click(QStringLiteral("Confirma"));
            esperaPreviaEmPdf(QStringLiteral("mes7_relatorio_caixa"), pdf);
            clica(j, QStringLiteral("btnSalvar"));
            clica(j, QStringLiteral("btnVoltar"));
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QFile::exists(pdf));
        const auto fechado = linhasSql(app, QStringLiteral("SELECT VLR_FEC, DATA_FE FROM MOVCAIXA WHERE NRO_CAI = :c"), {{QStringLiteral("c"), numeroCaixa}});
        ASSERT_EQ(fechado.size(), 1);
        EXPECT_FALSE(fechado[0][1].isNull()) << "the desk was not closed";
        const QString valor = centavos(n(fechado[0][0])).replace(QLatin1Char('.'), QLatin1Char(','));
        const QString relatorio = pdfText(pdf);
        EXPECT_TRUE(relatorio.contains(QRegularExpression(QStringLiteral("Saldo de caixa\\s+") + QRegularExpression::escape(valor))))
            << relatorio.toStdString();
    }

    // --- the program closed with its backups and started again ----------------------------
    encerraPrograma();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(programa->copia().ok) << programa->copia().erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(programa->copia().copias.size(), 5);
    for (const QString& c : programa->copia().copias) {
        EXPECT_TRUE(QFileInfo(c).lastModified().date() == QDate::currentDate()) << c.toStdString();
        EXPECT_GT(QFileInfo(c).size(), 0) << c.toStdString();
    }
    programa.reset();
    if (comProgramaFechado) comProgramaFechado();
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    foto(*frmPrincipal, QStringLiteral("mes7_reinicio"));

    // --- stock: every product's stock is what its log adds up to ---------------------------
    {
        const auto produtos = linhasSql(app, QStringLiteral("SELECT M.COD_RED, M.NOM_MER, M.QTD_EST, "
                                                            "(SELECT COALESCE(SUM(CASE WHEN L.OPER = '+' THEN L.QTD_EST_LOG ELSE -L.QTD_EST_LOG END), 0) "
                                                            " FROM LOGESTOQUE L WHERE L.COD_MER = M.COD_RED), "
                                                            "(SELECT COUNT(*) FROM LOGESTOQUE L WHERE L.COD_MER = M.COD_RED) "
                                                            "FROM MERCADORIAS M ORDER BY M.COD_RED"));
        ASSERT_FALSE(produtos.isEmpty());
        for (const auto& p : produtos) {
            if (n(p[2]) == 0 && p[4].toInt() == 0) continue; // never moved
            EXPECT_NEAR(n(p[2]), n(p[3]), 0.0005) << "stock of product " << p[0].toInt() << " " << t(p[1]).toStdString()
                                                  << " is not what its log adds up to";
        }
        // Each stored coupon's items left the stock under its number, and a cancelled coupon's
        // came back: per coupon and product, the log's sale lines net to the stored items.
        QHash<QString, double> vendido, registrado;
        for (const auto& i : linhasSql(app, QStringLiteral("SELECT I.NRO_CUPOM, I.COD_MER, SUM(I.QTD_VEN) FROM ITENSCUPOM I "
                                                           "JOIN CUPOM_FISCAL C ON C.NRO_CUPOM = I.NRO_CUPOM AND C.NRO_CX = I.NRO_CX "
                                                           "GROUP BY I.NRO_CUPOM, I.COD_MER")))
            vendido[QStringLiteral("%1/%2").arg(i[0].toInt()).arg(i[1].toInt())] += n(i[2]);
        for (const auto& l : linhasSql(app, QStringLiteral("SELECT CAST(NRO_DOC AS INTEGER), COD_MER, "
                                                           "SUM(CASE WHEN OPER = '-' THEN QTD_EST_LOG ELSE -QTD_EST_LOG END) FROM LOGESTOQUE "
                                                           "WHERE HIS_LOG STARTING WITH 'CFV.' OR HIS_LOG STARTING WITH 'Excl. CFV.' "
                                                           "GROUP BY 1, 2")))
            registrado[QStringLiteral("%1/%2").arg(l[0].toInt()).arg(l[1].toInt())] += n(l[2]);
        // (a coupon whose sale moves no stock, as a service order's billing, has no log lines)
        QSet<QString> cuponsNoLog;
        for (auto it = registrado.cbegin(); it != registrado.cend(); ++it) cuponsNoLog.insert(it.key().section(QLatin1Char('/'), 0, 0));
        QSet<QString> chaves(vendido.keyBegin(), vendido.keyEnd());
        for (auto it = registrado.cbegin(); it != registrado.cend(); ++it) chaves.insert(it.key());
        for (const QString& k : chaves)
            if (cuponsNoLog.contains(k.section(QLatin1Char('/'), 0, 0))) {
                EXPECT_NEAR(registrado.value(k), vendido.value(k), 0.0005) << "coupon/product " << k.toStdString() << ": the stock log and the stored items differ";
            }
    }

    // --- payables: every parcel's balance is its value less what its payments took off ----
    // A payment takes off what it paid and discounted less the interest it settled (the larger
    // of the interest paid and the one computed, as its reversal gives back).
    {
        QMap<QString, Parcela> parcelas;
        const auto chave = [&](const QVariantList& l) { return QStringLiteral("%1|%2|%3").arg(l[0].toInt()).arg(t(l[1])).arg(l[2].toInt()); };
        for (const auto& l : linhasSql(app, QStringLiteral("SELECT COD_FOR, NRO_TIT, NRO_PAR, VLR_PAR, VLR_SALDO, NOM_FOR FROM CONTASAPAGAR"))) {
            Parcela& p = parcelas[chave(l)];
            EXPECT_FALSE(p.aberta) << "payable " << chave(l).toStdString() << " open twice";
            p.aberta = true;
            p.valor = n(l[3]);
            p.saldo = n(l[4]);
            p.nome = t(l[5]);
            EXPECT_GT(p.saldo, 0) << "payable " << chave(l).toStdString() << " open with nothing to pay";
        }
        for (const auto& l : linhasSql(app, QStringLiteral("SELECT COD_FOR, NRO_TIT, NRO_PAR, VLR_PAR, VLR_PAG, VLR_DESC, VLR_JUROS, VLR_JURO_CALC "
                                                           "FROM CONTASPAGAS"))) {
            Parcela& p = parcelas[chave(l)];
            if (!p.aberta) p.valor = n(l[3]);
            EXPECT_NEAR(n(l[3]), p.valor, kCentavo) << "payable " << chave(l).toStdString() << ": a payment of another value";
            EXPECT_GT(n(l[4]), 0) << "payable " << chave(l).toStdString() << ": a payment of nothing";
            p.baixado += n(l[4]) + n(l[5]) - std::max(n(l[6]), n(l[7]));
            ++p.pagamentos;
        }
        for (auto it = parcelas.cbegin(); it != parcelas.cend(); ++it) {
            const Parcela& p = it.value();
            const double devido = p.aberta ? p.saldo : 0;
            EXPECT_NEAR(p.valor - p.baixado, devido, kCentavo)
                << "payable " << it.key().toStdString() << ": value " << p.valor << ", paid off " << p.baixado << ", open " << devido;
        }
    }

    // --- receivables: every instalment's balance against its receipts ----------------------
    // A receipt lowers the balance by what it paid and discounted, less the interest it took
    // (a late partial receipt may leave interest in the balance: never more than it paid off).
    {
        QMap<QString, Parcela> parcelas;
        const auto chave = [&](const QVariantList& l) { return QStringLiteral("%1|%2|%3").arg(l[0].toInt()).arg(t(l[1])).arg(l[2].toInt()); };
        QSet<int> chavesAbertas;
        for (const auto& l : linhasSql(receber, QStringLiteral("SELECT COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, VLR_SALDO, COD_BARRAS FROM CONTASARECEBER"))) {
            Parcela& p = parcelas[chave(l)];
            EXPECT_FALSE(p.aberta) << "instalment " << chave(l).toStdString() << " open twice";
            p.aberta = true;
            p.valor = n(l[3]);
            p.saldo = n(l[4]);
            EXPECT_GT(p.saldo, 0) << "instalment " << chave(l).toStdString() << " open with nothing to receive";
            EXPECT_GT(l[5].toInt(), 0) << "instalment " << chave(l).toStdString() << " without its key";
            EXPECT_FALSE(chavesAbertas.contains(l[5].toInt())) << "two open instalments with the key " << l[5].toInt();
            chavesAbertas.insert(l[5].toInt());
        }
        for (const auto& l : linhasSql(receber, QStringLiteral("SELECT COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, VLR_PAG, VLR_DESC, VLR_JURO, VLR_JURO_CALC, "
                                                               "FORMA_PAG FROM CONTASRECEBIDAS"))) {
            Parcela& p = parcelas[chave(l)];
            if (!p.aberta && p.pagamentos == 0) p.valor = n(l[3]);
            EXPECT_GT(n(l[4]), 0) << "instalment " << chave(l).toStdString() << ": a receipt of nothing";
            p.pagoMaisDesconto += n(l[4]) + n(l[5]);
            p.comJuros = p.comJuros || n(l[6]) > 0 || n(l[7]) > 0;
            // The return's receipt keeps the interest the bank declares (else the title's own
            // figure): what it paid over the value is that.
            p.peloBanco = p.peloBanco || t(l[8]) == QLatin1String(vk::receber::kFormaRetorno);
            ++p.pagamentos;
        }
        for (auto it = parcelas.cbegin(); it != parcelas.cend(); ++it) {
            const Parcela& p = it.value();
            const std::string k = it.key().toStdString();
            if (p.pagamentos == 0) {
                EXPECT_NEAR(p.saldo, p.valor, kCentavo) << "instalment " << k << " lost part of its balance without a receipt";
            } else if (p.aberta) {
                // What is open is at least what no receipt paid off.
                EXPECT_GE(p.saldo + kCentavo, p.valor - p.pagoMaisDesconto) << "instalment " << k << " lowered by more than was received";
                EXPECT_LT(p.saldo, p.valor + (p.comJuros ? p.valor : 0) + kCentavo) << "instalment " << k;
                if (!p.comJuros) {
                    EXPECT_NEAR(p.saldo, p.valor - p.pagoMaisDesconto, kCentavo) << "instalment " << k << ": open balance and receipts differ";
                }
            } else {
                // Settled: what was received and discounted covers the instalment.
                EXPECT_GE(p.pagoMaisDesconto + kCentavo, p.valor) << "instalment " << k << " settled by less than its value";
                if (!p.comJuros && !p.peloBanco) {
                    EXPECT_NEAR(p.pagoMaisDesconto, p.valor, kCentavo) << "instalment " << k << " settled by another amount";
                }
            }
        }
    }

    // --- the desks: each desk's totals are its entries; a closed one ends at its float plus
    // entries less withdrawals -----------------------------------------------------------------
    {
        const auto caixas = linhasSql(app, QStringLiteral("SELECT M.NRO_CAI, M.VLR_ABE, M.VLR_ENT, M.VLR_SAI, M.VLR_FEC, M.DATA_FE, "
                                                          "(SELECT COALESCE(SUM(H.VLR_ENT), 0) - COALESCE(SUM(H.VLR_SAI), 0) FROM HISTORICOCAIXA H "
                                                          " WHERE H.NRO_CAI = M.NRO_CAI) FROM MOVCAIXA M"));
        EXPECT_FALSE(caixas.isEmpty());
        for (const auto& c : caixas) {
            const int nro = c[0].toInt();
            EXPECT_NEAR(n(c[2]) - n(c[3]), n(c[6]), kCentavo) << "desk " << nro << ": its totals and its entries differ";
            if (!c[5].isNull()) {
                EXPECT_NEAR(n(c[4]), n(c[1]) + n(c[2]) - n(c[3]), kCentavo) << "desk " << nro << " closed at another amount";
            }
        }
        const int abertos = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MOVCAIXA WHERE DATA_FE IS NULL")).toInt();
        if (caixaAberto) {
            EXPECT_EQ(abertos, 0) << "a desk left open at the month's close";
        }
    }

    // --- the cash book --------------------------------------------------------------------
    {
        // Every entry is on an account of the chart, with its type, levels, month and year.
        const auto lancamentos = linhasSql(livro, QStringLiteral("SELECT M.NRO_MOV, M.CONTA, M.TIPO, M.DATA, M.MES, M.ANO, M.VALOR, "
                                                                 "COALESCE(M.HISTORICO, '') || COALESCE(M.HISTORICO2, ''), C.TIP_CON, C.COD_CON, "
                                                                 "CASE WHEN M.COD_N1 = C.COD_N1 AND M.COD_N2 = C.COD_N2 AND M.COD_N3 = C.COD_N3 "
                                                                 "AND M.COD_N4 = C.COD_N4 AND M.COD_N5 = C.COD_N5 AND M.COD_N6 = C.COD_N6 THEN 1 ELSE 0 END "
                                                                 "FROM MOV_CAIXA M LEFT JOIN CONTASC C ON C.COD_CON = M.CONTA"));
        QSet<int> numeros;
        for (const auto& l : lancamentos) {
            const int nro = l[0].toInt();
            EXPECT_FALSE(numeros.contains(nro)) << "cash-book entry number " << nro << " twice";
            numeros.insert(nro);
            EXPECT_FALSE(l[9].isNull()) << "cash-book entry " << nro << " on account " << t(l[1]).toStdString() << ", not in the chart";
            if (!l[9].isNull()) {
                EXPECT_EQ(t(l[2]), t(l[8])) << "cash-book entry " << nro << " of another type than its account";
                EXPECT_EQ(l[10].toInt(), 1) << "cash-book entry " << nro << " filed under other levels than its account's";
            }
            const QDate d = l[3].toDate();
            EXPECT_EQ(l[4].toInt(), d.month()) << "cash-book entry " << nro;
            EXPECT_EQ(l[5].toInt(), d.year()) << "cash-book entry " << nro;
            EXPECT_GT(n(l[6]), 0) << "cash-book entry " << nro << " of nothing";
        }

        // The program's postings by their history and amount: each money movement has one, its
        // reversal one more; what a movement's rows, less their reversals, leave must be there.
        QHash<QString, int> postados;
        for (const auto& l : lancamentos) postados[t(l[7]) + QLatin1Char('|') + centavos(n(l[6]))] += 1;
        const auto comPrefixo = [&](const QString& prefixo) {
            QHash<QString, int> e;
            if (prefixo.isEmpty()) return e;
            for (auto it = postados.cbegin(); it != postados.cend(); ++it)
                if (it.key().startsWith(prefixo)) e[it.key().mid(prefixo.size())] += it.value();
            return e;
        };
        const bool livroLigado =
            valorSql(app, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'CHK4CAIXAGERAL'")).toString() == QLatin1String("SIM");

        // A kind of movement against its postings (keys: the history after its prefix and the
        // amount): every posting of the kind is a stored movement or a reversed one; with the
        // book on, every movement of a kind the book receives has its posting (a kind none of
        // whose movements reached it was kept out by its window's choice), and without
        // reversals each day's postings add up to the day's movements.
        const auto confere = [&](const char* tipo, const QString& prefixo, const QString& prefixoEstorno, const QHash<QString, int>& movimentos,
                                 const QHash<QString, double>& porDia) {
            const QHash<QString, int> estornados = comPrefixo(prefixoEstorno);
            const QHash<QString, int> lancados = comPrefixo(prefixo);
            int comLancamento = 0, semLancamento = 0;
            for (auto it = movimentos.cbegin(); it != movimentos.cend(); ++it) {
                const int vivos = lancados.value(it.key()) - estornados.value(it.key());
                comLancamento += std::max(0, std::min(it.value(), vivos));
                semLancamento += std::max(0, it.value() - vivos);
            }
            for (auto it = lancados.cbegin(); it != lancados.cend(); ++it) {
                EXPECT_LE(it.value() - estornados.value(it.key()), movimentos.value(it.key()))
                    << tipo << " posted to the cash book without its stored movement: " << (prefixo + it.key()).toStdString();
            }
            if (!livroLigado) {
                EXPECT_TRUE(lancados.isEmpty()) << tipo << " posted while the shop keeps no cash book";
            }
            if (!livroLigado || comLancamento == 0) return;
            EXPECT_EQ(semLancamento, 0) << tipo << ": " << semLancamento << " stored movements without their cash-book posting";
            if (!estornados.isEmpty()) return;
            QHash<QString, double> postadoNoDia;
            for (const auto& l : lancamentos) {
                const QString h = t(l[7]);
                if (h.startsWith(prefixo) && movimentos.contains(h.mid(prefixo.size()) + QLatin1Char('|') + centavos(n(l[6]))))
                    postadoNoDia[l[3].toDate().toString(Qt::ISODate)] += n(l[6]);
            }
            QSet<QString> dias(porDia.keyBegin(), porDia.keyEnd());
            for (auto it = postadoNoDia.cbegin(); it != postadoNoDia.cend(); ++it) dias.insert(it.key());
            for (const QString& d : dias) {
                EXPECT_NEAR(postadoNoDia.value(d), porDia.value(d), kCentavo) << tipo << " of " << d.toStdString() << ": the day's postings and movements differ";
            }
        };

        // Payments: "Pag. <title> / <parcel> - <payee>", what was not paid with credits.
        QHash<QString, int> pagamentos;
        QHash<QString, double> pagosNoDia;
        for (const auto& l : linhasSql(app, QStringLiteral("SELECT NRO_TIT, NRO_PAR, NOM_FOR, VLR_PAG, VLR_CRE_UTIL, DATA_PAG FROM CONTASPAGAS"))) {
            const double dinheiro = n(l[3]) - n(l[4]);
            if (dinheiro <= 0) continue;
            const QString h = historicoLancado(QStringLiteral("Pag. %1 / %2 - %3").arg(t(l[0])).arg(l[1].toInt()).arg(t(l[2])));
            pagamentos[h.mid(5) + QLatin1Char('|') + centavos(dinheiro)] += 1;
            pagosNoDia[l[5].toDate().toString(Qt::ISODate)] += dinheiro;
        }
        confere("payments", QStringLiteral("Pag. "), QStringLiteral("Est.Pagamento. "), pagamentos, pagosNoDia);

        // Receipts one by one: "Rec. <title> / <parcel> - <customer>", what was not paid with
        // credits; those settled by the bank's return file: "Bx Tit.p/Ret.Arq. <title> <customer>".
        // A receipt of several instalments at once is one posting for all of them.
        QHash<QString, int> recebimentos, retornos;
        QHash<QString, double> recebidosNoDia, retornadosNoDia;
        double agrupados = 0;
        for (const auto& l : linhasSql(receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, NOM_CLI, VLR_PAG, VLR_CRE_UTIL, DATA_PAG, OBS_PAG FROM CONTASRECEBIDAS"))) {
            const double dinheiro = n(l[3]) - n(l[4]);
            if (dinheiro <= 0) continue;
            const QString dia = l[5].toDate().toString(Qt::ISODate);
            if (t(l[6]) == QLatin1String("Baixa por Retorno de Arquivos de Boletos")) {
                const QString h = historicoLancado(QStringLiteral("Bx Tit.p/Ret.Arq. ") + t(l[0]) + QLatin1Char(' ') + t(l[2]));
                retornos[h.mid(18) + QLatin1Char('|') + centavos(n(l[3]))] += 1;
                retornadosNoDia[dia] += n(l[3]);
                continue;
            }
            const QString h = historicoLancado(QStringLiteral("Rec. %1 / %2 - %3").arg(t(l[0])).arg(l[1].toInt()).arg(t(l[2])));
            if (!postados.contains(h + QLatin1Char('|') + centavos(dinheiro)) && !comPrefixo(QStringLiteral("Rec. Agrupado de ")).isEmpty()) {
                agrupados += dinheiro;
                continue;
            }
            recebimentos[h.mid(5) + QLatin1Char('|') + centavos(dinheiro)] += 1;
            recebidosNoDia[dia] += dinheiro;
        }
        // (the grouped postings are kept out of the single receipts' count)
        for (auto it = postados.begin(); it != postados.end();)
            it = it.key().startsWith(QLatin1String("Rec. Agrupado de ")) ? postados.erase(it) : std::next(it);
        confere("receipts", QStringLiteral("Rec. "), QStringLiteral("Est.Cred. "), recebimentos, recebidosNoDia);
        confere("bank return settlements", QStringLiteral("Bx Tit.p/Ret.Arq. "), QString(), retornos, retornadosNoDia);
        if (livroLigado && comPrefixo(QStringLiteral("Est.Cred. ")).isEmpty()) {
            double postadoAgrupado = 0;
            for (const auto& l : lancamentos)
                if (t(l[7]).startsWith(QLatin1String("Rec. Agrupado de "))) postadoAgrupado += n(l[6]);
            EXPECT_NEAR(postadoAgrupado, agrupados, kCentavo) << "grouped receipts and their cash-book postings differ";
        }
    }

    // --- NF-e and NFC-e: numbers per model, branch and series without a gap or a repeat, and
    // every document in a final state ------------------------------------------------------------
    {
        const auto notas = linhasSql(danfe, QStringLiteral("SELECT MODELO_NF, COALESCE(COD_FILIAL, 0), COALESCE(SERIE_NOTA, ''), NRO_NOTA, STATUS_NFE "
                                                           "FROM DANFENFE ORDER BY 1, 2, 3, 4"));
        EXPECT_FALSE(notas.isEmpty());
        QString serieAnterior;
        int anterior = 0;
        for (const auto& l : notas) {
            const QString serie = QStringLiteral("model %1 branch %2 series %3").arg(l[0].toInt()).arg(l[1].toInt()).arg(t(l[2]));
            const int numero = l[3].toInt();
            if (serie == serieAnterior) {
                EXPECT_NE(numero, anterior) << serie.toStdString() << ": number " << numero << " twice";
                EXPECT_LE(numero, anterior + 1) << serie.toStdString() << ": the numbers jump from " << anterior << " to " << numero;
            }
            serieAnterior = serie;
            anterior = numero;
            EXPECT_TRUE(estadoFinal(l[4].toInt())) << serie.toStdString() << " number " << numero << " left in state " << l[4].toInt();
        }
    }

    // --- bank slips: one slip per instalment, its key the instalment's, each nosso número
    // once per bank --------------------------------------------------------------------------------
    {
        const auto boletos = linhasSql(receber, QStringLiteral("SELECT B.CHAVEBOLETO, B.NRO_BANCO, B.NOSSONUMERO, B.COD_CLI, B.NRO_TIT, B.NRO_PAR, B.VALORBOLETO, "
                                                               "(SELECT COUNT(*) FROM CONTASARECEBER R WHERE R.COD_BARRAS = B.CHAVEBOLETO AND R.COD_CLI = B.COD_CLI "
                                                               "  AND R.NRO_TIT = B.NRO_TIT AND R.NRO_PAR = B.NRO_PAR), "
                                                               "(SELECT COUNT(*) FROM CONTASRECEBIDAS R WHERE R.COD_BARRAS = B.CHAVEBOLETO AND R.COD_CLI = B.COD_CLI "
                                                               "  AND R.NRO_TIT = B.NRO_TIT AND R.NRO_PAR = B.NRO_PAR), "
                                                               "(SELECT MIN(R.VLR_PAR) FROM CONTASARECEBER R WHERE R.COD_BARRAS = B.CHAVEBOLETO) "
                                                               "FROM BOLETOS B"));
        QSet<int> chaves;
        QSet<QString> nossosNumeros;
        for (const auto& b : boletos) {
            const int chave = b[0].toInt();
            EXPECT_GT(chave, 0) << "a slip without its key";
            EXPECT_FALSE(chaves.contains(chave)) << "slip key " << chave << " twice";
            chaves.insert(chave);
            const QString nn = QStringLiteral("%1|%2").arg(b[1].toInt()).arg(t(b[2]));
            EXPECT_FALSE(t(b[2]).isEmpty()) << "slip " << chave << " without its nosso número";
            EXPECT_FALSE(nossosNumeros.contains(nn)) << "nosso número " << nn.toStdString() << " twice";
            nossosNumeros.insert(nn);
            // The slip's instalment is stored, open or received, under the slip's key.
            EXPECT_GE(b[7].toInt() + b[8].toInt(), 1) << "slip " << chave << " of customer " << b[3].toInt() << " title " << t(b[4]).toStdString()
                                                      << "/" << b[5].toInt() << " without its instalment";
            if (b[7].toInt() == 1) {
                EXPECT_GE(n(b[6]) + kCentavo, n(b[9])) << "slip " << chave << " for less than its open instalment";
            }
        }
    }
}

} // namespace vk::test
