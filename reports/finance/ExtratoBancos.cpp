#include "ExtratoBancos.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/db/Query.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QVBoxLayout>

using vk::Decimal;
using namespace vk::relatorios;

namespace vk::relatorios::bancos {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

vk::db::Query& abre(vk::db::Query& q, const QString& sql, const QVariantMap& params = {})
{
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    return q;
}

Decimal dinheiro(const QVariant& v)
{
    return vk::decimalOf(v).value_or(Decimal());
}

struct ContaDinheiro {
    int codigo = 0;
    QString nome, banco, numero;
    Decimal limite;
};

// The money accounts (code above 0) by name, or the one chosen.
std::vector<ContaDinheiro> contas(TdtmCaixaVKQ& caixa, const std::optional<int>& conta)
{
    vk::db::Query q(caixa.dtbCaixaVKQ, &caixa.ibtCaixaVKQ);
    QVariantMap p;
    QString sql = QStringLiteral("select C.COD_CON, C.NOM_CON, C.NOM_BANCO, C.LIMITE, C.NRO_CONTA from CONTAS_DINHEIRO C where C.COD_CON > 0");
    if (conta) {
        sql += QStringLiteral(" AND C.COD_CON = :conta");
        p.insert(QStringLiteral("conta"), *conta);
    }
    std::vector<ContaDinheiro> r;
    for (abre(q, sql + QStringLiteral(" ORDER BY C.NOM_CON, C.COD_CON"), p); !q.Eof(); q.Next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(), q.value(4).toString().trimmed(),
                     dinheiro(q.value(3))});
    q.Close();
    return r;
}

// Credits − debits per money account in one grouped read: entries dated before `antes`, or all
// of them; entries of another TIPO count in neither.
QMap<int, Decimal> saldos(TdtmCaixaVKQ& caixa, const std::optional<QDate>& antes)
{
    vk::db::Query q(caixa.dtbCaixaVKQ, &caixa.ibtCaixaVKQ);
    QVariantMap p;
    QString sql = QStringLiteral("select m.CONTA_DIN, m.TIPO, sum(m.VALOR) from MOV_CAIXA m where m.TIPO in ('C', 'D')");
    if (antes) {
        sql += QStringLiteral(" and m.DATA < :antes");
        p.insert(QStringLiteral("antes"), *antes);
    }
    QMap<int, Decimal> r;
    for (abre(q, sql + QStringLiteral(" group by m.CONTA_DIN, m.TIPO"), p); !q.Eof(); q.Next()) {
        const Decimal v = dinheiro(q.value(2));
        r[q.value(0).toInt()] += q.value(1).toString() == QLatin1String("C") ? v : -v;
    }
    q.Close();
    return r;
}

struct Lancamento {
    QDate data;
    QString historico, historico2, historico3, tipo;
    Decimal valor;
};

// The entries of the period by money account, in date order (one read).
QMap<int, std::vector<Lancamento>> lancamentos(TdtmCaixaVKQ& caixa, const vk::livrocaixa::Periodo& periodo)
{
    vk::db::Query q(caixa.dtbCaixaVKQ, &caixa.ibtCaixaVKQ);
    QVariantMap p;
    const QString sql = QStringLiteral("select m.CONTA_DIN, m.DATA, m.HISTORICO, m.HISTORICO2, m.HISTORICO3, m.VALOR, m.TIPO from MOV_CAIXA m "
                                       "where m.CONTA_DIN > 0") +
                        vk::livrocaixa::condicaoPeriodo(periodo, p) + QStringLiteral(" ORDER BY m.CONTA_DIN, m.DATA, m.NRO_MOV");
    QMap<int, std::vector<Lancamento>> r;
    for (abre(q, sql, p); !q.Eof(); q.Next())
        r[q.value(0).toInt()].push_back({q.value(1).toDate(), q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                                         q.value(4).toString().trimmed(), q.value(6).toString().trimmed(), dinheiro(q.value(5))});
    q.Close();
    return r;
}

bool abreModelo(Molde& m, bool saldos, const QDate& hoje)
{
    if (saldos) {
        m.largura = 95;
        return m.abre(95, QString::fromUtf8("Saldo de contas bancárias"),
                      m.blocoTitulo({{1, QStringLiteral("Nome da conta"), E},
                                     {35, QStringLiteral("Numero conta"), E},
                                     {55, QStringLiteral("Nome banco"), E},
                                     {95, QStringLiteral("Saldo atual conta"), D}}),
                      hoje);
    }
    m.largura = 135;
    return m.abre(135, QString::fromUtf8("Extrato de contas bancárias"),
                  m.blocoTitulo({{1, QString::fromUtf8("Lançamento"), E},
                                 {15, QString::fromUtf8("Histórico"), E},
                                 {120, QString::fromUtf8("Valor débito"), D},
                                 {135, QString::fromUtf8("Valor crédito"), D}}),
                  hoje);
}

void imprimeSaldos(Molde& m, TdtmCaixaVKQ& caixa, const OpcoesExtrato& o)
{
    const QMap<int, Decimal> movimento = saldos(caixa, std::nullopt);
    Decimal total;
    for (const ContaDinheiro& c : contas(caixa, o.conta)) {
        m.passo();
        // The limit counts as money the account can spend.
        const Decimal saldo = c.limite + movimento.value(c.codigo);
        total += saldo;
        m.TestaEnd(1);
        m.em(1, c.nome);
        m.em(35, c.numero);
        m.em(55, c.banco);
        m.ate(95, valor(saldo));
        m.imprime();
    }
    if (!total.isZero()) {
        m.TestaEnd(2);
        m.regua();
        m.ate(95, QStringLiteral("Resultado final: ") + valor(total));
        m.imprime();
    }
}

void imprimeExtrato(Molde& m, TdtmCaixaVKQ& caixa, const OpcoesExtrato& o)
{
    const QDate inicio = o.periodo.inicio();
    const std::vector<ContaDinheiro> lista = contas(caixa, o.conta);
    const QMap<int, Decimal> anteriores = saldos(caixa, inicio);
    const QMap<int, std::vector<Lancamento>> movimento = lancamentos(caixa, o.periodo);
    Decimal totalDebito, totalCredito, movimentoPeriodo;
    for (const ContaDinheiro& c : lista) {
        m.passo();
        const auto it = movimento.constFind(c.codigo);
        // An account without entries in the period prints nothing, its previous balance in no total.
        if (it == movimento.cend() || it->empty())
            continue;
        Decimal debito, credito;
        const Decimal anterior = anteriores.value(c.codigo).round(2) + c.limite;
        m.TestaEnd(2);
        m.em(5, QStringLiteral("Conta: ") + c.nome);
        m.em(35, QStringLiteral("Nro.: ") + c.numero);
        m.imprime();
        m.em(90, QStringLiteral("Saldo anterior"));
        if (anterior > Decimal()) {
            m.ate(135, valor(anterior));
            credito = anterior;
        } else {
            m.ate(120, valor(anterior.abs()));
            debito = anterior.abs();
        }
        m.imprime();
        totalDebito += debito;
        totalCredito += credito;
        for (const Lancamento& l : *it) {
            m.passo();
            m.TestaEnd(1);
            m.em(1, data(l.data));
            m.em(15, AjustaLargura(l.historico, 40, true));
            if (o.historicoComplementar) {
                m.em(60, AjustaLargura(l.historico2, 28, true));
                m.em(89, AjustaLargura(l.historico3, 28, true));
            }
            // Anything but a debit is money in.
            if (l.tipo == QLatin1String("D")) {
                m.ate(120, valor(l.valor));
                debito += l.valor;
                totalDebito += l.valor;
                movimentoPeriodo -= l.valor;
            } else {
                m.ate(135, valor(l.valor));
                credito += l.valor;
                totalCredito += l.valor;
                movimentoPeriodo += l.valor;
            }
            m.imprime();
        }
        if (!debito.isZero() || !credito.isZero()) {
            m.TestaEnd(5);
            m.ate(135, QString(40, QLatin1Char('-')));
            m.imprime();
            m.ate(100, QStringLiteral("Sub total"));
            m.ate(120, valor(debito));
            m.ate(135, valor(credito));
            m.imprime();
            m.branco();
            const Decimal atual = credito - debito;
            if (atual > Decimal()) {
                m.ate(100, QStringLiteral("Saldo atual "));
                m.ate(135, valor(atual));
            } else {
                m.em(90, QStringLiteral("Saldo atual "));
                m.ate(120, valor(atual.abs()));
            }
            m.imprime();
            m.regua();
        }
    }
    if (!totalDebito.isZero() || !totalCredito.isZero()) {
        m.TestaEnd(3);
        m.ate(100, QStringLiteral("Total geral"));
        m.ate(120, valor(totalDebito));
        m.ate(135, valor(totalCredito));
        m.imprime();
        m.ate(100, QStringLiteral("Total de movimento no periodo"));
        m.ate(120, valor(movimentoPeriodo));
        m.imprime();
        const Decimal saldo = totalCredito - totalDebito;
        m.ate(100, QStringLiteral("Total Saldo atual"));
        m.ate(saldo >= Decimal() ? 135 : 120, valor(saldo));
        m.imprime();
    }
}

} // namespace

void imprimeExtratoBancos(Molde& m, TdtmCaixaVKQ& caixa, const OpcoesExtrato& o, const QDate& hoje)
{
    caixa.dtmConectBanco(true);
    if (!abreModelo(m, o.saldos, hoje))
        return;
    if (o.saldos)
        imprimeSaldos(m, caixa, o);
    else
        imprimeExtrato(m, caixa, o);
    m.fecha();
}

} // namespace vk::relatorios::bancos

// ---- the window ----

TmrgMovBanco::TmrgMovBanco(const Contexto& ctx, TfrmRdp& rdp, TdtmCaixaVKQ& caixa, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgMovBanco"), QString::fromUtf8("Conta bancárias"), false, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de contas bancárias")),
      m_caixa(caixa)
{
    QWidget* area = corpo->parentWidget();
    ModeloExtrato = opcao(area, "ModeloExtrato", QStringLiteral("Extrato"));
    ModeloSaldo = opcao(area, "ModeloSaldo", QStringLiteral("Saldos das contas"));
    OrdemData = opcao(area, "OrdemData", QString::fromUtf8("Data de lançamento"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(area, QString::fromUtf8("Modelo de impressão"), {ModeloExtrato, ModeloSaldo}));
    topo->addWidget(grupo(area, QStringLiteral("Ordem de Listagem"), {OrdemData}));
    topo->addStretch();
    corpo->addLayout(topo);

    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), area);
    auto* v = new QVBoxLayout(selecao);
    m_caixa.dtmConectBanco(true);
    ComboConta = lista(selecao, "ComboConta",
                       itens(m_caixa.dtbCaixaVKQ, QStringLiteral("select COD_CON, NOM_CON from CONTAS_DINHEIRO where COD_CON > 0 order by NOM_CON")));
    chkconta = filtro(selecao, "chkconta", QString::fromUtf8("Conta bancária"), {ComboConta});
    v->addWidget(emLinha(selecao, {chkconta, ComboConta}));

    edtMes = new QComboBox(selecao);
    edtMes->setObjectName(QStringLiteral("edtMes"));
    edtMes->setEditable(true);
    for (int i = 1; i <= 12; ++i)
        edtMes->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    edtMes->setFixedWidth(60);
    edtAno = edita(selecao, "edtAno", 60, 4);
    v->addWidget(emLinha(selecao, {new QLabel(QString::fromUtf8("Mês"), selecao), edtMes, new QLabel(QStringLiteral("Ano"), selecao), edtAno}));

    edtData1 = edita(selecao, "edtData1", 100, 10);
    edtData2 = edita(selecao, "edtData2", 100, 10);
    chkData = filtro(selecao, "chkData", QStringLiteral("Periodo"), {edtData1, edtData2});
    v->addWidget(emLinha(selecao, {chkData, edtData1, new QLabel(QStringLiteral("a"), selecao), edtData2}));

    chkHisCom = new QCheckBox(QString::fromUtf8("Imprimir histórico complementar"), selecao);
    chkHisCom->setObjectName(QStringLiteral("chkHisCom"));
    v->addWidget(chkHisCom);
    corpo->addWidget(selecao);
    corpo->addStretch();
}

void TmrgMovBanco::padroes()
{
    // Once: the month and year chosen survive a closed preview.
    const QDate hoje = QDate::currentDate();
    edtMes->setCurrentText(QString::number(hoje.month()));
    edtAno->setText(QString::number(hoje.year()));
}

void TmrgMovBanco::executa(bool)
{
    bancos::OpcoesExtrato o;
    o.saldos = ModeloSaldo->isChecked();
    o.historicoComplementar = chkHisCom->isChecked();
    if (chkconta->isChecked()) {
        if (ComboConta->currentIndex() < 0)
            return avisa(QString::fromUtf8("Conta bancária: escolha a conta."));
        o.conta = ComboConta->currentData().toInt();
    }
    if (!o.saldos) {
        o.periodo.porData = chkData->isChecked();
        o.periodo.mes = edtMes->currentText();
        o.periodo.ano = edtAno->text();
        o.periodo.data1 = edtData1->text();
        o.periodo.data2 = edtData2->text();
        if (const auto erro = vk::livrocaixa::confere(o.periodo))
            return avisa(*erro);
    }
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    bancos::imprimeExtratoBancos(m, m_caixa, o);
}
