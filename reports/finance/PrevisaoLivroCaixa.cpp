/*
 * Prints a cash book forecast: the opening balance of the cash book followed by receivable and
 * payable titles due in a period, set against the accounts of the chart. btnImprimeClick reads the
 * filters, opens both report connections, calls imprime and closes them again. imprime loads the
 * titles into maps keyed by chart code, then prints either one summed line per account or one line
 * per title by due date. Both layouts end with the same debit, credit and balance lines.
 */
#include "PrevisaoLivroCaixa.h"

#include <reports/common/MoldeRelatorio.h>

#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

using vk::Decimal;
using namespace vk::relatorios;

namespace vk::relatorios::previsaocaixa {

namespace {

// Marks for the title block: E goes with the columns filled through em, D with those filled
// through ate. This D has nothing to do with the account type "D", which is compared as its own
// literal below.
const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// In the summed case `saldo` holds the sum for a code, and date and name stay empty.
struct Titulo {
    QDate vencimento;
    QString nome;
    Decimal saldo;
};

// The open titles due in the period by chart code: with `nomes` each title (a payable only when
// its payee is registered), else one summed row per code.
QMap<QString, std::vector<Titulo>> titulos(vk::db::Database& db, vk::db::Transaction* tx, bool pagar, bool nomes, const QDate& de,
                                           const QDate& ate)
{
    // Only the table name is put into the text, chosen between two fixed names; the period is
    // bound as parameters, and both of its ends are included.
    QString sql;
    if (!nomes)
        sql = QStringLiteral("select c.PLANO_CONTA, sum(c.VLR_SALDO) from %1 c where c.DATA_VEN >= :de and c.DATA_VEN <= :ate "
                             "group by c.PLANO_CONTA")
                  .arg(pagar ? QStringLiteral("CONTASAPAGAR") : QStringLiteral("CONTASARECEBER"));
    else if (pagar)
        sql = QStringLiteral("select c.PLANO_CONTA, c.VLR_SALDO, c.DATA_VEN, cd.NOME_CAD from CONTASAPAGAR c join CAD_CONTAS_PAGAR cd "
                             "on c.COD_FOR = cd.COD_CAD where c.DATA_VEN >= :de and c.DATA_VEN <= :ate order by c.DATA_VEN");
    else
        sql = QStringLiteral("select c.PLANO_CONTA, c.VLR_SALDO, c.DATA_VEN, c.NOM_CLI from CONTASARECEBER c "
                             "where c.DATA_VEN >= :de and c.DATA_VEN <= :ate order by c.DATA_VEN");
    vk::db::Query q(db, tx);
    q.setSql(sql);
    q.setParams({{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
    q.Open();
    QMap<QString, std::vector<Titulo>> r;
    for (; !q.Eof(); q.Next()) {
        // A null balance counts as zero. The code is trimmed to meet the trimmed `ctb` it is
        // looked up by, so codes that differ only in trailing blanks fall under one key and are
        // added up when printed.
        const Decimal v = vk::decimalOf(q.value(1)).value_or(Decimal());
        r[q.value(0).toString().trimmed()].push_back(
            nomes ? Titulo{q.value(2).toDate(), q.value(3).toString().trimmed(), v} : Titulo{QDate(), QString(), v});
    }
    q.Close();
    return r;
}

QString linhaPeriodo(const vk::livrocaixa::Periodo& p)
{
    if (p.porData)
        return QStringLiteral("Periodo de: ") + p.data1 + QStringLiteral(" a ") + p.data2;
    return QStringLiteral("Mes: ") + p.mes + QStringLiteral(" / Ano: ") + p.ano;
}

} // namespace

void imprime(Molde& m, TdtmCaixaVKQ& caixa, const Bancos& b, const Opcoes& o, const QDate& hoje)
{
    const QDate de = o.periodo.inicio();
    // For a month the end is its last day, taken from the length of the month `de` falls in:
    // February 2024 has 29 days, so the period ends on 29/02/2024.
    const QDate ate = o.periodo.porData ? o.periodo.ate : QDate(o.periodo.a, o.periodo.m, de.daysInMonth());
    // The chart's accounts that pass the filters.
    std::vector<vk::livrocaixa::Conta> contas;
    for (const auto& c : vk::livrocaixa::planoDeContas(caixa))
        if (c.codigo > 0 && (!o.conta || c.codigo == *o.conta) && (o.tipo.isEmpty() || c.tipo.trimmed() == o.tipo) &&
            vk::livrocaixa::passaMulti(o.multi, c.codigo))
            contas.push_back(c);
    const Decimal anterior = vk::livrocaixa::saldoAnterior(caixa, de);
    const auto receber = titulos(b.receber, b.txReceber, false, !o.sintetico, de, ate);
    const auto pagar = titulos(b.aplicativo, b.txAplicativo, true, !o.sintetico, de, ate);
    // Finds an account's titles: type "C" looks among the receivables, "D" among the payables, and
    // other types have none. The pointer leads into the maps above, which stay unchanged until the
    // report ends; null means nothing due.
    auto doTipo = [&](const vk::livrocaixa::Conta& c) -> const std::vector<Titulo>* {
        const QString t = c.tipo.trimmed();
        const auto& fonte = t == QLatin1String("C") ? receber : pagar;
        if (t != QLatin1String("C") && t != QLatin1String("D"))
            return nullptr;
        const auto it = fonte.constFind(c.ctb.trimmed());
        return it == fonte.cend() ? nullptr : &*it;
    };
    const bool sint = o.sintetico;
    const int larg = sint ? 80 : 135;
    m.largura = larg;
    QStringList titulo = sint ? m.blocoTitulo({{5, QStringLiteral("Conta"), E}, {64, QString::fromUtf8("Saldo débito"), D},
                                               {79, QString::fromUtf8("Saldo crédito"), D}})
                              : m.blocoTitulo({{1, QString::fromUtf8("Data de lançamento"), E},
                                               {22, QStringLiteral("Conta"), E},
                                               {55, QString::fromUtf8("Histórico"), E},
                                               {110, QStringLiteral("Valor a débito"), D},
                                               {130, QString::fromUtf8("Valor a crédito"), D}});
    titulo << linhaPeriodo(o.periodo);
    if (!m.abre(larg, sint ? QString::fromUtf8("Livro caixa/sintético") : QString::fromUtf8("Livro caixa/analítico"), titulo, hoje))
        return;
    // These repeat the heading columns above, and the rows below use 64, 79, 110 and 130 directly.
    // Moving a column means changing all three places.
    const int colD = sint ? 64 : 110, colC = sint ? 79 : 130, colT = sint ? 25 : 55;
    Decimal debito, credito;
    m.em(colT, QStringLiteral("S A L D O    A N T E R I O R"));
    // A positive opening balance starts the credit sum. Zero or a negative one goes to the debit
    // side without its sign: -250 prints as 250 and `debito` starts at 250.
    if (anterior > Decimal()) {
        m.ate(colC, valor(anterior));
        credito = anterior;
    } else {
        m.ate(colD, valor(anterior.abs()));
        debito = anterior.abs();
    }
    m.imprime();
    Decimal saldo = anterior;
    if (sint) {
        // Orders the lines by the three levels of the account number, then by name.
        std::stable_sort(contas.begin(), contas.end(), [](const auto& a, const auto& c) {
            return std::tie(a.n[0], a.n[1], a.n[2], a.nome) < std::tie(c.n[0], c.n[1], c.n[2], c.nome);
        });
        for (const auto& c : contas) {
            m.passo();
            Decimal soma;
            if (const auto* l = doTipo(c))
                for (const Titulo& t : *l)
                    soma += t.saldo;
            // Accounts without titles, or whose titles cancel out, print no line. Since doTipo
            // gives nothing for other types, only "C" and "D" get past this point.
            if (soma.isZero())
                continue;
            m.TestaEnd(1);
            m.em(2, vk::livrocaixa::rotuloSintetico(c));
            if (c.tipo.trimmed() != QLatin1String("D")) {
                m.ate(79, valor(soma));
                credito += soma;
                saldo += soma;
            } else {
                m.ate(64, valor(soma));
                debito += soma;
                saldo -= soma;
            }
            m.imprime();
        }
    } else {
        struct Linha {
            QDate data;
            QString conta, historico;
            bool credito;
            Decimal valor;
        };
        std::vector<Linha> linhas;
        for (const auto& c : contas) {
            m.passo();
            if (const auto* l = doTipo(c))
                for (const Titulo& t : *l)
                    linhas.push_back({t.vencimento, c.nome, t.nome, c.tipo.trimmed() != QLatin1String("D"), t.saldo});
        }
        // The lines were gathered account by account; this puts them in due date order across
        // accounts. Lines of the same day keep the order of the accounts.
        std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& c) { return a.data < c.data; });
        for (const Linha& l : linhas) {
            m.passo();
            m.TestaEnd(1);
            m.em(1, data(l.data));
            // From column 22, 31 characters end at column 52, clear of the title name at 55.
            m.em(22, l.conta.left(31));
            m.em(55, l.historico);
            m.ate(l.credito ? 130 : 110, valor(l.valor));
            (l.credito ? credito : debito) += l.valor;
            m.imprime();
        }
        // The opening balance is already in one of the two sums, so it must not be added again.
        // With 100 before, 50 in and 30 out, 150 - 30 gives 120, the same as the running balance
        // of the summed layout.
        saldo = credito - debito;
    }
    m.TestaEnd(3);
    m.regua();
    if (!sint)
        m.em(55, QStringLiteral("Subtotal"));
    // Both sums include the opening balance.
    m.ate(colD, valor(debito));
    m.ate(colC, valor(credito));
    m.imprime();
    m.branco();
    m.em(colT, sint ? QString::fromUtf8("Saldo até esta data:  ") : QString::fromUtf8("Saldo até esta data:"));
    // A negative balance moves to the debit column and keeps its sign, unlike the opening balance.
    m.ate(saldo >= Decimal() ? colC : colD, valor(saldo));
    m.imprime();
    m.em(colT, QString::fromUtf8("Total do período:"));
    // Taking the opening balance off leaves the movement of the period alone: 120 - 100 gives 20.
    m.ate(colC, valor((saldo - anterior).round(2)));
    m.imprime();
    m.fecha();
}

} // namespace vk::relatorios::previsaocaixa

TmrgMovCaixaGeralPrevisao::TmrgMovCaixaGeralPrevisao(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, TdtmAplicativo& aplicativo,
                                                     TdtmReceber& receber, QWidget* parent)
    : TMrgMovCaixaGeral(ctx, caixa, rdp, parent), m_aplicativo(aplicativo), m_receber(receber)
{
    setWindowTitle(QString::fromUtf8("Movimento de caixa - Previsao de Lançamentos"));
    m_nomeForm = QStringLiteral("mrgMovCaixaGeralPrevisao");
    m_titulo = QString::fromUtf8("Relatório de movimento de caixa geral - Previsão de lançamentos");
    // The forecast has no history filter.
    for (QWidget* w : {static_cast<QWidget*>(chkL1), static_cast<QWidget*>(edtL1), static_cast<QWidget*>(chkHisCom)})
        w->hide();
    // The base constructor has already run; this drops whatever it connected from this signal to
    // the window, so that a click starts only the forecast.
    disconnect(btnImprime, &QToolButton::clicked, this, nullptr);
    connect(btnImprime, &QToolButton::clicked, this, &TmrgMovCaixaGeralPrevisao::btnImprimeClick);
}

void TmrgMovCaixaGeralPrevisao::btnImprimeClick()
{
    previsaocaixa::Opcoes o;
    if (!lePeriodo(o.periodo))
        return;
    // An empty result can mean "no account filter" or "the choice was refused"; the flag tells
    // them apart, and only a refusal stops the run.
    bool recusada = false;
    const auto conta = contaEscolhida(recusada);
    if (recusada)
        return;
    if (conta)
        o.conta = conta->codigo;
    o.sintetico = chkSintetico->isChecked();
    o.tipo = tipoEscolhido();
    // The set of accounts may still be held in m_multi after the box is unticked, so it is passed
    // on only while the box is ticked.
    o.multi = chkMultiContas->isChecked() ? m_multi : std::nullopt;
    // The report connections only while the report is built.
    m_aplicativo.dtmConectBancoMrg(true);
    m_receber.dtmConectBancoMrg(true);
    // The Molde lives inside the block, so it is gone before the connections close. An exception
    // is logged with its detail, the user gets a general message, and both connections are still
    // closed below.
    try {
        Molde m(m_rdp, nullptr);
        previsaocaixa::imprime(m, m_caixa, {m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg, m_aplicativo.dtbAplicativoMrg,
                                             &m_aplicativo.ibtAplicativoMrg},
                               o);
    } catch (const std::exception& e) {
        qWarning().noquote() << "previsao do livro caixa" << QString::fromUtf8(e.what());
        avisa(QString::fromUtf8("Não foi possível ler os dados do relatório. Tente novamente; se repetir, chame o suporte."));
    }
    m_aplicativo.dtmConectBancoMrg(false);
    m_receber.dtmConectBancoMrg(false);
}
