#include "RelatoriosReceber.h"
#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>
#include <platform/ui/NumberFormat.h>

using vk::Decimal;

namespace vk::relatorios::receber {

namespace {

// "R$ #,##0.00": the sign before the currency.
QString reais(const Decimal& v)
{
    return (v < Decimal() ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + valor(v.abs());
}

// The roll's "#0.00": no thousands separator.
QString rolo(const Decimal& v)
{
    QString t = valor(v);
    t.remove(vk::ui::regionalFormat().thousands);
    return t;
}

QString marcador(const Decimal& saldo)
{
    return saldo >= Decimal() ? QStringLiteral(" Cre.") : QStringLiteral(" Dev.");
}

QString periodo(const OpcoesExtrato& o)
{
    return QString::fromUtf8("Período: ") + data(o.de) + QStringLiteral(" a ") + data(o.ate);
}

bool abreExtrato(Molde& m, const QString& titulo, const OpcoesExtrato& o, const QDate& hoje)
{
    m.largura = 135;
    return m.abre(135, titulo,
                  {AjustaLargura(periodo(o), 135, false),
                   m.linhaTitulo({{5, QStringLiteral("Data"), E},
                                  {17, QStringLiteral("QP"), E},
                                  {21, QStringLiteral("NP"), E},
                                  {25, QString::fromUtf8("Título"), E},
                                  {45, QStringLiteral("Historico"), E},
                                  {104, QStringLiteral("Debito"), D},
                                  {119, QStringLiteral("Credito"), D},
                                  {134, QStringLiteral("Saldo"), D}}),
                   QString(135, QLatin1Char('-'))},
                  hoje);
}

void cabecalhoCliente(Molde& m, const Cliente& c, const Decimal& anterior)
{
    m.TestaEnd(3);
    m.em(1, QStringLiteral("Cliente: "));
    m.em(12, n(c.codigo));
    m.em(20, c.nome);
    m.em(65, QStringLiteral("   Telefone: ") + c.fone1);
    m.imprime();
    m.em(75, QStringLiteral("Saldo anterior:"));
    m.ate(134, QStringLiteral("R$ ") + valor(anterior.abs()) + marcador(anterior));
    m.imprime();
}

void saldoAteAData(Molde& m, const OpcoesExtrato& o, const Decimal& saldo)
{
    m.TestaEnd(1);
    m.em(75, QString::fromUtf8("Saldo até a data: ") + data(o.ate));
    m.ate(134, valor(saldo.abs()) + marcador(saldo));
    m.imprime();
    m.regua();
}

// One movement of the statement: a title issued or an instalment received.
struct Movimento {
    const TituloExtrato* titulo = nullptr;
    const Recebimento* recebimento = nullptr;
};

// Titles and receipts merged by date, the titles of a day before its receipts.
QList<Movimento> movimentos(const QList<TituloExtrato>& t, const QList<Recebimento>& r)
{
    QList<Movimento> m;
    qsizetype i = 0, j = 0;
    while (i < t.size() || j < r.size()) {
        if (j >= r.size() || (i < t.size() && t[i].emissao <= r[j].pagamento))
            m << Movimento{&t[i++], nullptr};
        else
            m << Movimento{nullptr, &r[j++]};
    }
    return m;
}

// What a run of the statement reads, once for all customers.
struct DadosExtrato {
    QList<Cliente> clientes;
    QHash<int, QList<TituloExtrato>> titulos;
    QHash<int, QList<Recebimento>> recebimentos;
    QHash<int, Decimal> anteriores;
    QHash<int, QList<Credito>> creditos;
};

DadosExtrato le(Leitura l, const OpcoesExtrato& o)
{
    return {clientes(l, o.clientes), titulosDoPeriodo(l, o.clientes, o.de, o.ate, o.empresa),
            recebimentosDoPeriodo(l, o.clientes, o.de, o.ate, o.empresa), saldosAnteriores(l, o.clientes, o.de), creditos(l, o.clientes)};
}

} // namespace

bool imprimeExtrato(Molde& m, Leitura l, const OpcoesExtrato& o, const QDate& hoje)
{
    const DadosExtrato d = le(l, o);
    if (!abreExtrato(m, QStringLiteral("Extrato de clientes"), o, hoje))
        return false;
    for (const Cliente& c : d.clientes) {
        m.passo();
        const QList<Movimento> lista = movimentos(d.titulos.value(c.codigo), d.recebimentos.value(c.codigo));
        // A customer without movement in the range is left out, whatever its balance.
        if (lista.isEmpty())
            continue;
        Decimal saldo = d.anteriores.value(c.codigo);
        cabecalhoCliente(m, c, saldo);
        const QList<Credito> creditosDoCliente = d.creditos.value(c.codigo);
        const Decimal creditos = somaCreditos(creditosDoCliente);
        for (const Movimento& x : lista) {
            if (const TituloExtrato* t = x.titulo) {
                saldo -= t->valor;
                m.TestaEnd(1);
                m.em(5, data(t->emissao));
                m.em(17, n(t->totPar));
                m.em(25, t->nroTit);
                m.em(45, QStringLiteral("Titulo conforme venda"));
                m.ate(104, reais(t->valor));
                m.ate(134, reais(saldo));
                m.imprime();
                continue;
            }
            const Recebimento& r = *x.recebimento;
            saldo += r.pago;
            auto inicio = [&] {
                m.TestaEnd(1);
                m.em(5, data(r.pagamento));
                m.em(21, n(r.nroPar));
                m.em(25, r.nroTit);
            };
            if (r.juroCalculado > Decimal()) {
                saldo -= r.juroCalculado;
                inicio();
                m.em(45, QStringLiteral("Juros sobre parcela"));
                m.ate(104, reais(r.juroCalculado));
                m.ate(134, reais(saldo));
                m.imprime();
            }
            if (r.desconto > Decimal()) {
                saldo += r.desconto;
                inicio();
                m.em(45, QStringLiteral("Desconto sobre parcela"));
                m.ate(119, reais(r.desconto));
                m.ate(134, reais(saldo));
                m.imprime();
            }
            inicio();
            m.em(45, QStringLiteral("Pagamento de Parcela"));
            m.ate(119, reais(r.pago));
            m.ate(134, reais(saldo));
            m.imprime();
        }
        saldoAteAData(m, o, saldo);
        if (creditos > Decimal()) {
            m.TestaEnd(6);
            m.em(1, QString::fromUtf8("Créditos"));
            m.imprime();
            linhasDeCredito(m, creditosDoCliente, false);
        }
        if (!creditos.isZero()) {
            // Net of the credits: the signed balance plus the credits, marked by its own sign.
            const Decimal liquido = saldo + creditos;
            m.TestaEnd(3);
            m.ate(135, QStringLiteral("Total Creditos: ") + valor(creditos));
            m.imprime();
            m.ate(100, QString::fromUtf8("Saldo no período: "));
            m.ate(135, valor(liquido.abs()) + marcador(liquido));
            m.imprime();
            m.regua();
        }
    }
    m.fecha();
    return true;
}

void imprimeExtratoRolo(Molde& m, Leitura l, const OpcoesExtrato& o, const EmpresaRolo& empresa, const EnvioRolo& envia, const QDate& hoje)
{
    const DadosExtrato d = le(l, o);
    const QString mais = QStringLiteral("+"), igual = QStringLiteral("="), regua = QStringLiteral("L");
    envia({{QStringLiteral("05"), QStringLiteral("Extrato de clientes"), mais, QStringLiteral("C")}});
    envia({{QStringLiteral("05"), QStringLiteral(" Empresa: ") + empresa.nome, mais, E}});
    envia({{QStringLiteral("05"), QStringLiteral("Endereco: ") + empresa.endereco, igual, E},
           {QStringLiteral("580"), QStringLiteral(" ") + data(hoje), mais, D}});
    envia({{QStringLiteral("05"), QStringLiteral("  Cidade: ") + empresa.cidadeUf, igual, E}, {QStringLiteral("580"), QStringLiteral("P.N.: 1"), mais, D}});
    envia({{QStringLiteral("05"), periodo(o), regua, E}});
    envia({{QStringLiteral("05"), QStringLiteral("Data"), igual, E},
           {QStringLiteral("120"), QStringLiteral("Titulo"), igual, E},
           {QStringLiteral("320"), QStringLiteral("Parcela"), igual, E},
           {QStringLiteral("460"), QStringLiteral("Valor"), igual, D},
           {QStringLiteral("580"), QStringLiteral("Saldo"), mais, D}});
    envia({{QStringLiteral("05"), QStringLiteral("."), regua, E}});
    for (const Cliente& c : d.clientes) {
        m.passo();
        const QList<Movimento> lista = movimentos(d.titulos.value(c.codigo), d.recebimentos.value(c.codigo));
        if (lista.isEmpty())
            continue;
        const Decimal anterior = d.anteriores.value(c.codigo);
        Decimal saldo = anterior, compras, recebido;
        envia({{QStringLiteral("05"), QStringLiteral("Cliente: ") + n(c.codigo) + QLatin1Char('-') + c.nome, mais, E}});
        envia({{QStringLiteral("400"), QStringLiteral("Saldo anterior:"), igual, D}, {QStringLiteral("580"), rolo(anterior.abs()) + marcador(anterior), mais, D}});
        for (const Movimento& x : lista) {
            if (const TituloExtrato* t = x.titulo) {
                saldo -= t->valor;
                compras += t->valor;
                envia({{QStringLiteral("05"), data(t->emissao), igual, E},
                       {QStringLiteral("120"), t->nroTit, igual, E},
                       {QStringLiteral("460"), rolo(t->valor), igual, D},
                       {QStringLiteral("580"), rolo(saldo), mais, D}});
                continue;
            }
            const Recebimento& r = *x.recebimento;
            // The interest and the discount move the balance; the roll shows the payment only.
            saldo += r.pago - r.juroCalculado + r.desconto;
            recebido += r.pago;
            envia({{QStringLiteral("05"), data(r.pagamento), igual, E},
                   {QStringLiteral("120"), r.nroTit, igual, E},
                   {QStringLiteral("300"), QStringLiteral("Pgto= ") + n(r.nroPar), igual, E},
                   {QStringLiteral("460"), QStringLiteral("- ") + rolo(r.pago), igual, D},
                   {QStringLiteral("580"), rolo(saldo), mais, D}});
        }
        const QString marca = marcador(saldo);
        envia({{QStringLiteral("120"), QStringLiteral("Total de compras:"), igual, E}, {QStringLiteral("520"), rolo(compras), mais, D}});
        envia({{QStringLiteral("120"), QStringLiteral("Total recebido:"), igual, E}, {QStringLiteral("520"), rolo(recebido), mais, D}});
        if (!anterior.isZero())
            envia({{QStringLiteral("05"), QStringLiteral("Saldo anterior a data: ") + data(o.de), igual, E},
                   {QStringLiteral("520"), rolo(anterior), mais, D}});
        envia({{QStringLiteral("05"), QStringLiteral("Total a pagar em: ") + data(o.ate), igual, E},
               {QStringLiteral("520"), rolo(saldo.abs()), igual, D},
               {QStringLiteral("580"), marca, mais, D}});
        if (c.limite > Decimal()) {
            // What is still available: the limit less what is owed (nothing owed when in credit).
            const Decimal devido = saldo < Decimal() ? -saldo : Decimal();
            envia({{QStringLiteral("120"), QStringLiteral("Limite Total do Cliente:"), igual, E}, {QStringLiteral("520"), rolo(c.limite), mais, D}});
            envia({{QStringLiteral("120"), QStringLiteral("Limite disponivel:"), igual, E}, {QStringLiteral("520"), rolo(c.limite - devido), mais, D}});
        }
        envia({{QStringLiteral("05"), QStringLiteral("."), regua, E}});
        const QList<Credito> creditosDoCliente = d.creditos.value(c.codigo);
        const Decimal creditos = somaCreditos(creditosDoCliente);
        if (creditos > Decimal()) {
            envia({{QStringLiteral("05"), QString::fromUtf8("Créditos"), mais, E}});
            envia({{QStringLiteral("05"), QStringLiteral("Data"), igual, E},
                   {QStringLiteral("100"), QString::fromUtf8("Histórico"), igual, E},
                   {QStringLiteral("580"), QString::fromUtf8("Valor crédito"), mais, D}});
            for (const Credito& x : creditosDoCliente)
                if (x.valor > Decimal())
                    envia({{QStringLiteral("05"), data(x.data), igual, E}, {QStringLiteral("100"), x.obs, igual, E}, {QStringLiteral("580"), rolo(x.valor), mais, D}});
        }
        if (!creditos.isZero()) {
            const Decimal liquido = saldo + creditos;
            envia({{QStringLiteral("05"), QStringLiteral("Total Creditos: ") + valor(creditos), igual, E},
                   {QStringLiteral("580"), QString::fromUtf8("Saldo no período: ") + rolo(liquido.abs()) + marcador(liquido), mais, D}});
            envia({{QStringLiteral("05"), QStringLiteral("."), regua, E}});
        }
    }
}

bool imprimeExtratoJuros(Molde& m, Leitura l, const OpcoesExtrato& o, const QDate& hoje)
{
    const QList<Cliente> lista = clientes(l, o.clientes);
    const QHash<int, QList<Recebimento>> recebimentos = recebimentosDoPeriodo(l, o.clientes, o.de, o.ate, o.empresa);
    if (!abreExtrato(m, QStringLiteral("Extrato de clientes"), o, hoje))
        return false;
    Decimal cobrado, calculado;
    for (const Cliente& c : lista) {
        m.passo();
        bool impresso = false;
        for (const Recebimento& r : recebimentos.value(c.codigo)) {
            if (!impresso) {
                m.TestaEnd(1);
                m.em(1, QStringLiteral("Cliente: "));
                m.em(12, n(c.codigo));
                m.imprime();
                impresso = true;
            }
            if (r.juro != r.juroCalculado) {
                m.TestaEnd(1);
                m.ate(104, reais(r.juro));
                m.ate(134, reais(r.juroCalculado));
                m.imprime();
                calculado += r.juroCalculado;
                cobrado += r.juro;
            }
        }
    }
    m.TestaEnd(1);
    m.ate(104, valor(cobrado));
    m.ate(134, valor(calculado));
    m.imprime();
    m.fecha();
    return true;
}

bool imprimeExtratoCreditos(Molde& m, Leitura l, const OpcoesExtrato& o, const QDate& hoje)
{
    const QList<Cliente> lista = clientes(l, o.clientes);
    const QHash<int, QList<MovimentoCredito>> movimentos = movimentosDeCredito(l, o.clientes, o.de, o.ate);
    const QHash<int, Decimal> anteriores = saldosDeCreditoAnteriores(l, o.clientes, o.de);
    m.largura = 135;
    if (!m.abre(135, QString::fromUtf8("Extrato de créditos de clientes"),
                {AjustaLargura(periodo(o), 135, false),
                 m.linhaTitulo({{1, QStringLiteral("Data"), E},
                                {30, QString::fromUtf8("Título"), E},
                                {45, QStringLiteral("Historico"), E},
                                {95, QStringLiteral("Status"), E},
                                {125, QStringLiteral("Valor"), D},
                                {128, QString::fromUtf8("Operação"), E}}),
                 QString(135, QLatin1Char('-'))},
                hoje))
        return false;
    for (const Cliente& c : lista) {
        m.passo();
        const QList<MovimentoCredito> linhas = movimentos.value(c.codigo);
        if (linhas.isEmpty())
            continue;
        Decimal saldo = anteriores.value(c.codigo);
        cabecalhoCliente(m, c, saldo);
        for (const MovimentoCredito& x : linhas) {
            saldo = x.operacao == QLatin1String("-") ? saldo - x.valor : saldo + x.valor;
            m.TestaEnd(1);
            m.em(1, data(x.data));
            m.em(30, x.titulo);
            m.em(45, x.historico);
            m.em(95, x.status);
            m.ate(125, reais(x.valor));
            m.em(128, x.operacao);
            m.imprime();
        }
        saldoAteAData(m, o, saldo);
    }
    m.fecha();
    return true;
}

bool imprimeExtratoLimites(Molde& m, Leitura l, const FiltroClientes& fc, const QDate& hoje)
{
    const QList<Cliente> lista = clientes(l, fc);
    const QHash<int, SaldoLimite> saldos = saldosAbertos(l, fc, hoje);
    m.largura = 135;
    if (!m.abre(135, QString::fromUtf8("Extrato dos limites de créditos de clientes"),
                {QString(135, QLatin1Char(' ')),
                 m.linhaTitulo({{5, QStringLiteral("Cliente"), E},
                                {70, QStringLiteral("em Atraso"), D},
                                {85, QStringLiteral("em Dia"), D},
                                {100, QStringLiteral("Saldo Total"), D},
                                {120, QStringLiteral("Limite Credito"), D},
                                {135, QStringLiteral("R$ Disponivel"), D}}),
                 QString(135, QLatin1Char('-'))},
                hoje))
        return false;
    for (const Cliente& c : lista) {
        m.passo();
        if (c.limite <= Decimal())
            continue;
        const SaldoLimite s = saldos.value(c.codigo);
        const Decimal total = s.atraso + s.emDia;
        m.TestaEnd(1);
        m.em(5, n(c.codigo));
        m.em(11, c.nome);
        m.ate(70, rolo(s.atraso));
        m.ate(85, rolo(s.emDia));
        m.ate(100, rolo(total));
        m.ate(120, rolo(c.limite));
        m.ate(135, rolo(c.limite - total));
        m.imprime();
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::receber
