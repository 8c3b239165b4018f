/*
 * Prints the supplier-credit statement by reading everything first and laying it out afterwards.
 * The chosen payees come from one query on the report connection; the earlier balances and the
 * movements come from three more on the main connection and are kept in hashes keyed by supplier
 * code. The final loop follows the payee list, which therefore sets the order of the report, while
 * the hashes are only looked up. Each payee's balance starts from its earlier total and is carried
 * through its movements to the closing line.
 */
#include "RelatorioExtratoCreditos.h"

#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QVariantMap>

namespace vk::pagar::relatorio {

namespace {

// The value is kept as read, without a sign; entrada alone decides whether it is added to the
// balance or taken from it.
struct Movimento {
    QDate data;
    QString titulo, historico, status;
    bool entrada = true; // "+"
    vk::Decimal valor;
};

// Runs one query to its end and hands it to f once per row, already placed on that row. f should
// only read fields: a Next inside it would make the loop skip rows.
template <class F>
void percorre(vk::db::Database& db, vk::db::Transaction& tx, const QString& sql, const QVariantMap& p, F&& f)
{
    vk::db::Query q(db, &tx);
    q.setSql(sql);
    q.setParams(p);
    q.Open();
    while (!q.Eof()) {
        f(q);
        q.Next();
    }
    q.Close();
}

QVariant campo(vk::db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome)).value();
}

// When decimalOf yields no value the amount counts as zero, so the sums need no test of their own.
vk::Decimal dinheiro(vk::db::Query& q, const char* nome)
{
    return vk::decimalOf(campo(q, nome)).value_or(vk::Decimal());
}

// "#,##0.00" + " Cre." for 0 or more, the absolute value + " Dev." below 0.
QString saldoTexto(const vk::Decimal& s, const QString& prefixo)
{
    return s < vk::Decimal() ? prefixo + valor(-s) + QStringLiteral(" Dev.") : prefixo + valor(s) + QStringLiteral(" Cre.");
}

} // namespace

void imprimeExtratoCreditos(TfrmRdp& r, TdtmAplicativo& a, const OpcoesExtratoCreditos& o, QProgressBar* progresso, const QDate& hoje)
{
    novoRetrato(a);
    // The payees, on the report connection.
    QVariantMap p;
    const QString sql = selecaoContas(o.codigo, o.nome, o.cidade, o.cadastro, o.ordemCodigo, p);
    struct Conta {
        int cod = 0;
        QString nome, orig, fone1, fone2;
    };
    QList<Conta> contas;
    percorre(a.dtbAplicativoMrg, a.ibtAplicativoMrg, sql, p, [&](vk::db::Query& q) {
        contas << Conta{campo(q, "COD_CAD").toInt(), campo(q, "NOME_CAD").toString().trimmed(), campo(q, "ORIG_CAD").toString().trimmed(),
                        campo(q, "FONE1_CAD").toString().trimmed(), campo(q, "FONE2_CAD").toString().trimmed()};
    });

    // The balances before the period and the movements of the period, each in one read for all
    // payees, on the main connection.
    const QVariantMap periodo{{QStringLiteral("ini"), o.inicio}, {QStringLiteral("fim"), o.fim}};
    // Balance before the period by supplier code: credits granted minus credit used in payments.
    // With 500.00 granted and 120.00 used earlier, the supplier starts at 380.00. Both sums stop
    // short of :ini because the movements begin on that very day, which would otherwise count
    // twice.
    QHash<int, vk::Decimal> anterior;
    percorre(a.dtbAplicativo, a.ibtAplicativo,
             QStringLiteral("SELECT COD_FOR, SUM(VLR_ORIGINAL) AS S FROM CREDITO_FORNECEDOR WHERE VLR_ORIGINAL > 0 AND DATA_EMI < :ini "
                            "GROUP BY COD_FOR"),
             {{QStringLiteral("ini"), o.inicio}}, [&](vk::db::Query& q) { anterior[campo(q, "COD_FOR").toInt()] += dinheiro(q, "S"); });
    percorre(a.dtbAplicativo, a.ibtAplicativo,
             QStringLiteral("SELECT COD_FOR, SUM(VLR_CRE_UTIL) AS S FROM CONTASPAGAS WHERE VLR_CRE_UTIL > 0 AND DATA_PAG < :ini "
                            "GROUP BY COD_FOR"),
             {{QStringLiteral("ini"), o.inicio}}, [&](vk::db::Query& q) { anterior[campo(q, "COD_FOR").toInt()] -= dinheiro(q, "S"); });
    QHash<int, QList<Movimento>> movimentos;
    // The order is date, then ENTRADA descending, then title, so on one day a grant comes before a
    // use and the running balance does not dip merely through row order. Rows arrive with the
    // suppliers mixed; appending each to its supplier's list keeps that order.
    percorre(a.dtbAplicativo, a.ibtAplicativo,
             QStringLiteral("SELECT COD_FOR, DATA_PAG AS DATA, NRO_TIT AS TITULO, VLR_CRE_UTIL AS VALOR, OBS_PAG AS HISTORICO, "
                            "CAST('Pagamento' AS VARCHAR(10)) AS STATUS, 0 AS ENTRADA FROM CONTASPAGAS "
                            "WHERE VLR_CRE_UTIL > 0 AND DATA_PAG >= :ini AND DATA_PAG <= :fim "
                            "UNION ALL SELECT COD_FOR, DATA_EMI, CAST(' ' AS VARCHAR(20)), VLR_ORIGINAL, OBS_CRE, "
                            "CAST('Lancamento' AS VARCHAR(10)), 1 FROM CREDITO_FORNECEDOR "
                            "WHERE VLR_ORIGINAL > 0 AND DATA_EMI >= :ini AND DATA_EMI <= :fim ORDER BY 2, 7 DESC, 3"),
             periodo, [&](vk::db::Query& q) {
                 movimentos[campo(q, "COD_FOR").toInt()] << Movimento{campo(q, "DATA").toDate(), campo(q, "TITULO").toString().trimmed(),
                                                                        campo(q, "HISTORICO").toString().trimmed(),
                                                                        campo(q, "STATUS").toString().trimmed(),
                                                                        campo(q, "ENTRADA").toInt() == 1, dinheiro(q, "VALOR")};
             });

    Molde m(r, nullptr, progresso);
    m.largura = 135;
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    // Captions marked E start at their column and those marked D end at it, like em and ate in the
    // lines below; a column moved here has to move there too.
    const QStringList titulos{
        QString::fromUtf8("Período: ") + data(o.inicio) + QStringLiteral(" a ") + data(o.fim),
        m.linhaTitulo({{1, QStringLiteral("Data"), E},
                       {30, QString::fromUtf8("Título"), E},
                       {45, QStringLiteral("Historico"), E},
                       {95, QStringLiteral("Status"), E},
                       {125, QStringLiteral("Valor"), D},
                       {128, QString::fromUtf8("Operação"), E},
                       {133, QStringLiteral("Bol"), E}}),
        QString(135, QLatin1Char('-'))};
    m.abre(135, QString::fromUtf8("Extrato de créditos de fornecedores"), titulos, hoje);
    for (const Conta& c : contas) {
        const auto it = movimentos.constFind(c.cod);
        // Tested before the earlier balance is looked up, so a payee with credit left but no
        // movement in the period is not printed either.
        if (it == movimentos.cend() || it->isEmpty())
            continue;
        // Gives zero for a payee with no credit granted or used before the period.
        vk::Decimal saldo = anterior.value(c.cod);
        m.TestaEnd(3);
        m.em(1, QString::number(c.cod));
        m.em(7, c.nome);
        m.em(48, QStringLiteral("Telefone: ") + c.fone1 + QStringLiteral(" / ") + c.fone2);
        m.em(90, c.orig);
        m.imprime();
        m.em(75, QStringLiteral("Saldo anterior:"));
        m.ate(134, saldoTexto(saldo, QStringLiteral("R$ ")));
        m.imprime();
        for (const Movimento& mv : *it) {
            m.passo();
            // From 380.00, a grant of 100.00 gives 480.00 and a use of 150.00 then leaves 330.00.
            saldo += mv.entrada ? mv.valor : -mv.valor;
            m.TestaEnd(1);
            m.em(1, data(mv.data));
            m.em(30, mv.titulo);
            m.em(45, mv.historico);
            m.em(95, mv.status);
            m.ate(125, QStringLiteral("R$ ") + valor(mv.valor));
            m.em(128, mv.entrada ? QStringLiteral("+") : QStringLiteral("-"));
            m.imprime();
        }
        m.TestaEnd(2);
        m.em(75, QString::fromUtf8("Saldo até a data: ") + data(o.fim));
        m.ate(134, saldoTexto(saldo, QString()));
        m.imprime();
        m.regua();
    }
    m.fecha();
}

} // namespace vk::pagar::relatorio
