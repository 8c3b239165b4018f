#include "RelatoriosCupom.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>

using vk::Decimal;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");
const QString A = QStringLiteral("A");
const QString N = QStringLiteral("N");

using Titulos = QList<std::tuple<int, QString, QString>>;

QString zeros(int v, int casas)
{
    return QStringLiteral("%1").arg(v, casas, 10, QLatin1Char('0'));
}

// "#0.00": two decimals in the user's separator, no thousands.
QString media(const Decimal& v)
{
    return decimais(v, 2, false);
}

QString tresCasas(const Decimal& v)
{
    return decimais(v, 3);
}

QString inteiro(int v)
{
    return QString::number(v);
}

// The surcharge or the discount: only the surcharge when both.
QString acrescimoOuDesconto(const Cupom& c)
{
    if (c.acrescimo > Decimal())
        return valor(c.acrescimo) + QStringLiteral(" A");
    if (c.desconto > Decimal())
        return valor(c.desconto) + QStringLiteral(" D");
    return QStringLiteral(" ");
}

Decimal acrescimoOuDescontoPlanilha(const Cupom& c)
{
    if (c.acrescimo > Decimal())
        return c.acrescimo;
    if (c.desconto > Decimal())
        return -c.desconto;
    return {};
}

// The title lines: the period on its own line when there is one, the heading lines and a rule.
QStringList blocoComPeriodo(Molde& m, const QString& periodo, const QList<Titulos>& cabecalhos)
{
    QStringList l;
    if (!periodo.isEmpty())
        l << m.linhaTitulo({{1, periodo, E}});
    for (const Titulos& t : cabecalhos)
        l << m.linhaTitulo(t);
    l << QString(m.largura, QLatin1Char('-'));
    return l;
}

Titulos cabecalhoCupons(Conferencia c, const QString& tituloTroco)
{
    Titulos t{{1, QStringLiteral("Cupom"), E},          {10, QStringLiteral("Cx/Ven"), E},
              {19, QString::fromUtf8("Emissão"), E},   {33, QStringLiteral("Cliente"), E},
              {68, QStringLiteral("Forma pagamento"), E}, {98, QStringLiteral("Valor produtos"), D}};
    switch (c) {
    case Conferencia::Frete:
        t.append({110, QStringLiteral("Valor frete"), D});
        break;
    case Conferencia::Creditos:
        t.append({110, QStringLiteral("Creditos"), D});
        break;
    case Conferencia::TrocoAmigo:
        t.append({120, tituloTroco, D});
        break;
    case Conferencia::Cupons:
    case Conferencia::Itens:
        t.append({100, QStringLiteral("Placa"), E});
        break;
    case Conferencia::Pendentes:
        break;
    }
    if (c != Conferencia::TrocoAmigo)
        t.append({123, QString::fromUtf8("Acrés./desc."), D});
    t.append({135, QStringLiteral("Valor total"), D});
    return t;
}

struct Conferidos {
    Decimal produtos, total, extra;
    int cupons = 0;
    Decimal quantidade; // the items' quantities, rounded to 3
};

void totalConfere(Molde& m, Conferencia c, const Conferidos& s)
{
    const bool itens = s.quantidade > Decimal();
    const bool creditos = c == Conferencia::Creditos;
    m.TestaEnd(itens && creditos ? 4 : (itens || creditos) ? 3 : 2);
    m.branco();
    m.ate(45, QString::fromUtf8("Total de conferência:"));
    m.ate(98, valor(s.produtos));
    if (c == Conferencia::Frete || c == Conferencia::TrocoAmigo)
        m.ate(110, valor(s.extra));
    m.ate(135, valor(s.total));
    m.imprime();
    m.ate(45, QStringLiteral("Ticket venda média:"));
    const Decimal mediaVenda = DivisaoSegura(s.total, Decimal::fromUnits(s.cupons, 0), 2);
    m.ate(98, QString::fromUtf8("Nº de vendas: ") + inteiro(s.cupons) + QString::fromUtf8("     /     Média: ") + media(mediaVenda));
    m.imprime();
    if (itens) {
        m.ate(63, QStringLiteral("Soma Quantidade total de todos os itens:"));
        m.ate(95, curto(s.quantidade));
        m.imprime();
    }
    if (creditos) {
        m.ate(90, QStringLiteral("Soma de credito e valor total descontado:"));
        m.ate(110, valor(s.extra));
        m.ate(135, valor(s.total - s.extra));
        m.imprime();
    }
}

QString textoPagamento(const Cupom& c, bool segundaForma)
{
    if (segundaForma && c.pagamento2 > Decimal())
        return c.forma + QLatin1Char('/') + c.forma2;
    return c.forma;
}

// One coupon of the conferences without items.
void linhaCupom(Molde& m, Conferencia conf, const Cupom& c, bool segundaForma)
{
    m.TestaEnd(3);
    m.em(1, inteiro(c.numero));
    m.em(19, data(c.data));
    m.ate(34, inteiro(c.cliente));
    m.em(36, c.nome);
    m.ate(11, zeros(c.caixa, 2));
    m.em(12, QLatin1Char('/') + zeros(c.vendedor, 3));
    const QString pagamento = textoPagamento(c, segundaForma);
    m.em(68, pagamento);
    m.ate(98, valor(c.produtos));
    const Decimal extra = conf == Conferencia::Creditos ? c.credito : conf == Conferencia::TrocoAmigo ? c.trocoAmigo : c.frete;
    if (conf == Conferencia::Cupons)
        m.em(100, c.placa);
    else
        m.ate(110, valor(extra));
    if (conf != Conferencia::TrocoAmigo)
        m.ate(123, acrescimoOuDesconto(c));
    m.ate(135, valor(c.total));
    m.imprime();
    if (!m.planilha())
        return;
    m.texto(inteiro(c.numero));
    m.texto(inteiro(c.caixa));
    m.texto(inteiro(c.vendedor));
    m.texto(data(c.data));
    m.celula(inteiro(c.cliente), N);
    m.texto(c.nome);
    m.texto(pagamento);
    m.numero(c.produtos);
    if (conf == Conferencia::Cupons)
        m.texto(c.placa);
    else
        m.numero(extra);
    m.numero(acrescimoOuDescontoPlanilha(c));
    m.numero(c.total);
    m.gravaLinha();
}

void linhaCupomItens(Molde& m, Conferencia conf, const Cupom& c, bool segundaForma)
{
    m.TestaEnd(3);
    m.em(1, inteiro(c.numero));
    m.ate(11, zeros(c.caixa, 2));
    m.em(12, QLatin1Char('/') + zeros(c.vendedor, 3));
    m.em(19, data(c.data));
    m.ate(34, inteiro(c.cliente));
    m.em(36, c.nome);
    if (segundaForma && c.pagamento2 > Decimal())
        m.ate(88, QLatin1Char(' ') + c.forma + QLatin1Char('/') + c.forma2);
    else
        m.em(75, c.forma);
    m.ate(98, QLatin1Char(' ') + valor(c.produtos));
    if (conf == Conferencia::Itens)
        m.em(100, c.placa);
    m.ate(118, acrescimoOuDesconto(c));
    m.ate(133, valor(c.total));
    m.imprime();
}

void linhaItem(Molde& m, Conferencia conf, const Cupom& c, const ItemCupom& i, bool complemento, Decimal& quantidade)
{
    m.TestaEnd(1);
    m.ate(10, inteiro(i.codigo));
    m.em(13, i.barras);
    m.em(30, i.referencia);
    QString produto;
    QString produtoPlanilha;
    if (complemento) {
        produto = AjustaLargura(i.nome, 25, true) + QStringLiteral(" - ") + AjustaLargura(i.complemento, 15, true);
        produtoPlanilha = produto;
        m.em(45, produto);
    } else if (i.grade.isEmpty()) {
        produto = AjustaLargura(i.nome, 35, true);
        produtoPlanilha = i.nome;
        m.em(48, produto);
    } else {
        produto = i.nome + QStringLiteral(" /Grd: ") + i.grade;
        produtoPlanilha = produto;
        m.em(48, produto);
        // A long grid text leaves the quantities to the next line.
        if (produto.size() > 55) {
            m.imprime();
            m.TestaEnd(1);
        }
    }
    if (conf == Conferencia::Pendentes)
        m.ate(85, curto(i.pendente));
    m.ate(95, curto(i.quantidade));
    quantidade = ArredondaCasas(3, quantidade + i.quantidade);
    m.em(97, i.unidade);
    m.ate(113, tresCasas(i.unitario));
    m.ate(128, valor(i.subtotal));
    m.em(130, QStringLiteral("Tab: ") + inteiro(i.tabela));
    m.imprime();
    if (!m.planilha())
        return;
    m.texto(inteiro(c.numero));
    m.celula(inteiro(c.caixa), N);
    m.celula(inteiro(c.vendedor), N);
    m.texto(data(c.data));
    m.celula(inteiro(c.cliente), N);
    m.texto(c.nome);
    m.texto(c.forma);
    m.numero(c.produtos);
    m.texto(c.placa);
    m.numero(acrescimoOuDescontoPlanilha(c));
    m.numero(c.total);
    m.texto(inteiro(i.codigo));
    m.texto(i.barras);
    m.texto(i.referencia);
    m.texto(produtoPlanilha);
    if (conf == Conferencia::Pendentes)
        m.celula(i.pendente.round(3).toShortString(), N);
    else
        m.texto(QString());
    m.celula(i.quantidade.round(3).toShortString(), N);
    m.texto(i.unidade);
    m.celula(i.unitario.round(3).toString(), N);
    m.numero(i.subtotal);
    m.texto(inteiro(i.tabela));
    m.gravaLinha();
}

} // namespace

bool imprimeConferencia(Molde& m, Base b, Conferencia conf, const OpcoesCupom& o, const TesteCategoria& teste, const QDate& hoje)
{
    const bool comItens = conf == Conferencia::Itens || conf == Conferencia::Pendentes;
    const bool segunda = o.filtro.segundaForma;
    m.largura = 135;
    QList<Titulos> cabecalhos{cabecalhoCupons(conf, o.tituloTroco)};
    if (conf == Conferencia::Pendentes)
        cabecalhos << Titulos{{10, QStringLiteral("Produto"), E},
                              {85, QStringLiteral("Qtd pendente"), D},
                              {95, QStringLiteral("Qtd venda"), D},
                              {113, QString::fromUtf8("unitário"), D},
                              {128, QStringLiteral("Sub total"), D}};
    const QString titulo = conf == Conferencia::Cupons ? QString::fromUtf8("Relatório de conferência de cupons")
                                                       : QString::fromUtf8("Relatório de conferência de cupons com itens");
    // The frame opens the sheet first; its heading row follows the title block.
    if (!m.abre(135, titulo, blocoComPeriodo(m, o.periodo, cabecalhos), hoje))
        return false;
    const QString tituloExtra = conf == Conferencia::Frete      ? QStringLiteral("Valor frete")
                                : conf == Conferencia::TrocoAmigo ? o.tituloTroco
                                : conf == Conferencia::Creditos   ? QStringLiteral("Creditos")
                                : conf == Conferencia::Pendentes  ? QString()
                                                                  : QStringLiteral("Placa");
    if (m.planilha()) {
        QStringList cab{QStringLiteral("Cupom"), QStringLiteral("caixa"), QStringLiteral("Vendedor"), QString::fromUtf8("Emissão"),
                        QStringLiteral("Cliente"), QStringLiteral("Nome"), QStringLiteral("Forma pagamento"), QStringLiteral("Valor produtos"),
                        tituloExtra, QString::fromUtf8("Acrés./desc."), QStringLiteral("Valor total")};
        if (comItens)
            cab << QStringLiteral("Cod Reduzido") << QStringLiteral("Barras") << QStringLiteral("Referencia") << QStringLiteral("Produto")
                << (conf == Conferencia::Pendentes ? QStringLiteral("Quantidade Pendente") : QString()) << QStringLiteral("Quantidade")
                << QStringLiteral("Unidade") << QString::fromUtf8("Unitário") << QStringLiteral("subtotal") << QStringLiteral("Tabela");
        for (const QString& t : cab)
            m.texto(t);
        m.gravaLinha();
    }
    Conferidos s;
    if (!comItens) {
        const ClausulaModelo clausula = conf == Conferencia::Frete        ? ClausulaModelo::ComFrete
                                        : conf == Conferencia::TrocoAmigo ? ClausulaModelo::ComTrocoAmigo
                                                                          : ClausulaModelo::Nenhuma;
        percorreCupons(b.db, b.tr, consultaCupons(o.filtro, clausula), [&](const Cupom& c) {
            m.passo();
            if (!teste.passa(c.cliente))
                return;
            linhaCupom(m, conf, c, segunda);
            s.produtos += c.produtos;
            s.total += c.total;
            ++s.cupons;
            s.extra += conf == Conferencia::TrocoAmigo ? c.trocoAmigo : conf == Conferencia::Creditos ? c.credito : c.frete;
        });
    } else {
        const std::optional<bool> pendentes = conf == Conferencia::Pendentes ? std::optional<bool>(o.entregues) : std::nullopt;
        std::optional<Cupom> ultimo;
        percorreItens(b.db, b.tr, consultaItensCupons(o.filtro, pendentes), [&](const Cupom& c, const ItemCupom& i) {
            m.passo();
            if (!teste.passa(c.cliente))
                return;
            if (!ultimo || !ultimo->mesmo(c)) {
                if (ultimo)
                    m.regua();
                linhaCupomItens(m, conf, c, segunda);
                ultimo = c;
                s.produtos += c.produtos;
                s.total += c.total;
                ++s.cupons;
            }
            linhaItem(m, conf, c, i, o.complemento, s.quantidade);
        });
    }
    totalConfere(m, conf, s);
    m.fecha();
    return true;
}

namespace {

// The running values of the totals by date, hour and month.
class Totais {
public:
    Totais(Molde* m, Totalizador t, const OpcoesCupom& o) : m(m), t(t), o(o) {}

    void roda(const QList<CuponsSomados>& cupons, const TesteCategoria& teste)
    {
        if (cupons.isEmpty()) {
            fim();
            return;
        }
        dataAtual = cupons.first().data;
        mes = dataAtual.month();
        ano = dataAtual.year();
        bool novaData = true;
        for (qsizetype i = 0; i < cupons.size(); ++i) {
            if (m)
                m->passo();
            const CuponsSomados& c = cupons[i];
            if (teste.passa(c.cliente)) {
                dataAtual = c.data;
                mes = c.data.month();
                ano = c.data.year();
                horaAtual = hora(c);
                quantos += c.quantos;
                dia.soma(c);
                somaHora += c.total;
                if (t != Totalizador::DataHora) {
                    reparteCupom(formasMes, c.forma, c.forma2, c.total, c.pagamento2, o.filtro.segundaForma, o.nomeOutros);
                    reparteCupom(formasPeriodo, c.forma, c.forma2, c.total, c.pagamento2, o.filtro.segundaForma, o.nomeOutros);
                }
            }
            const bool acabou = i + 1 == cupons.size();
            const CuponsSomados& atual = acabou ? c : cupons[i + 1];
            if (t == Totalizador::DataHora) {
                if (novaData && m) {
                    m->TestaEnd(1);
                    m->em(5, QStringLiteral("Data: ") + data(dataAtual));
                    m->imprime();
                }
                if (acabou || hora(atual) != horaAtual) {
                    fechaHora();
                    horaAtual = hora(atual);
                }
                novaData = false;
            }
            if (acabou || atual.data != dataAtual) {
                periodo.soma(dia);
                doMes.soma(dia);
                if (somaHora > Decimal() && (t == Totalizador::DataHora || !m))
                    fechaHora();
                linhaData();
                dataAtual = atual.data;
                dia = {};
                novaData = true;
            }
            if (t != Totalizador::DataHora && (acabou || atual.data.month() != mes || atual.data.year() != ano)) {
                blocoMes();
                doMes = {};
                formasMes = {};
            }
        }
        fim();
    }

    QList<HoraValor> tabela;

private:
    struct Somas {
        Decimal produtos, desconto, total;
        void soma(const CuponsSomados& c)
        {
            produtos += c.produtos;
            desconto += c.desconto;
            total += c.total;
        }
        void soma(const Somas& s)
        {
            produtos += s.produtos;
            desconto += s.desconto;
            total += s.total;
        }
    };

    static QString hora(const CuponsSomados& c) { return c.hora.isValid() ? c.hora.toString(QStringLiteral("HH")) : QString(); }

    void fechaHora()
    {
        tabela << HoraValor{horaAtual, somaHora};
        if (m) {
            m->TestaEnd(1);
            const QString texto = horaAtual + QStringLiteral(":00 as ") + horaAtual + QStringLiteral(":59");
            m->ate(115, texto);
            m->ate(130, valor(somaHora));
            m->imprime();
            if (m->planilha()) {
                for (int i = 0; i < 4; ++i)
                    m->texto(QString());
                m->texto(texto);
                m->numero(somaHora);
                m->gravaLinha();
            }
        }
        somaHora = {};
    }

    void linhaData()
    {
        if (!m)
            return;
        if (t != Totalizador::DataMes) {
            m->TestaEnd(2);
            m->em(10, QStringLiteral("Total na Data: ") + data(dataAtual));
            m->ate(92, valor(dia.produtos));
            m->ate(115, valor(dia.desconto));
            m->ate(135, valor(dia.total));
            m->imprime();
            if (t == Totalizador::DataHora)
                m->regua();
        }
        if (m->planilha()) {
            m->texto(data(dataAtual));
            m->numero(dia.produtos);
            m->numero(dia.desconto);
            m->numero(dia.total);
            m->gravaLinha();
        }
    }

    void linhasFormas(const Formas& f, bool planilhaPeriodo)
    {
        m->ate(35, QStringLiteral("Total dinheiro: ") + valor(f.dinheiro));
        m->ate(70, QStringLiteral("Total a prazo: ") + valor(f.prazo));
        m->ate(105, QStringLiteral("Total cheque: ") + valor(f.cheque));
        m->ate(135, QStringLiteral("Total cheq_pre: ") + valor(f.chequePre));
        m->imprime();
        m->ate(70, QString::fromUtf8("Total cartão: ") + valor(f.cartao) + QStringLiteral(" / a Credito: ") + valor(f.cartaoCredito) +
                       QStringLiteral(" / a Debito: ") + valor(f.cartaoDebito));
        m->ate(105, QStringLiteral("Total ticket: ") + valor(f.ticket));
        m->ate(135, QStringLiteral("Total ") + o.nomeOutros + QStringLiteral(": ") + valor(f.outros));
        m->imprime();
        if (!m->planilha())
            return;
        auto linha = [&](const QString& rotulo, const Decimal& v) {
            for (int i = 0; i < 4; ++i)
                m->texto(QString());
            m->texto(rotulo);
            m->numero(v);
            m->gravaLinha();
        };
        const QString p = planilhaPeriodo ? QStringLiteral("Total ") : QString();
        linha(planilhaPeriodo ? QStringLiteral("Total dinheiro") : QStringLiteral("Dinheiro"), f.dinheiro);
        linha(planilhaPeriodo ? QStringLiteral("Total a prazo") : QStringLiteral("A prazo"), f.prazo);
        linha(planilhaPeriodo ? QStringLiteral("Total cheque") : QStringLiteral("Cheque"), f.cheque);
        linha(planilhaPeriodo ? QStringLiteral("Total cheq_pre") : QStringLiteral("Cheq_pre"), f.chequePre);
        m->texto(QString::fromUtf8("Total cartão"));
        m->numero(f.cartao);
        m->texto(QStringLiteral("a Credito"));
        m->numero(f.cartaoCredito);
        m->texto(QStringLiteral("a Debito"));
        m->numero(f.cartaoDebito);
        m->gravaLinha();
        linha(planilhaPeriodo ? QStringLiteral("Total ticket") : QStringLiteral("Ticket"), f.ticket);
        linha(p + o.nomeOutros, f.outros);
    }

    void blocoMes()
    {
        if (!m)
            return;
        m->TestaEnd(6);
        m->branco();
        m->em(10, QString::fromUtf8("Total do mês: ") + NomeDoMes(mes) + QLatin1Char('/') + QString::number(ano));
        m->ate(92, valor(doMes.produtos));
        m->ate(115, valor(doMes.desconto));
        m->ate(135, valor(doMes.total));
        m->imprime();
        m->branco();
        linhasFormas(formasMes, false);
        m->regua();
    }

    void fim()
    {
        if (!m)
            return;
        if (t != Totalizador::DataHora) {
            m->TestaEnd(2);
            if (m->planilha()) {
                for (int i = 0; i < 6; ++i)
                    m->texto(QString());
                m->gravaLinha();
            }
            linhasFormas(formasPeriodo, true);
        }
        m->TestaEnd(2);
        const Decimal mediaVenda = DivisaoSegura(periodo.total, Decimal::fromUnits(quantos, 0), 2);
        m->ate(75, QString::fromUtf8("Nº de vendas: ") + QString::number(quantos) + QString::fromUtf8("   /   Média: ") + media(mediaVenda));
        m->branco();
        m->ate(10, QStringLiteral("Total datas:"));
        m->ate(95, valor(periodo.produtos));
        m->ate(115, valor(periodo.desconto));
        m->ate(135, valor(periodo.total));
        m->imprime();
        if (t == Totalizador::DataHora) {
            m->TestaEnd(1);
            m->ate(110, QStringLiteral("Total por horas: "));
            m->imprime();
            for (const HoraValor& h : somasPorHora(tabela)) {
                m->TestaEnd(1);
                m->ate(110, h.hora + QStringLiteral(":00 as ") + h.hora + QStringLiteral(":59"));
                m->ate(135, valor(h.valor));
                m->imprime();
            }
        }
    }

    Molde* m;
    Totalizador t;
    const OpcoesCupom& o;
    QDate dataAtual;
    int mes = 0;
    int ano = 0;
    QString horaAtual;
    int quantos = 0;
    Somas dia, doMes, periodo;
    Decimal somaHora;
    Formas formasMes, formasPeriodo;
};

} // namespace

QList<HoraValor> imprimeTotais(Molde* m, Base b, Totalizador t, const OpcoesCupom& o, const TesteCategoria& teste, const QDate& hoje)
{
    if (m) {
        m->largura = 135;
        if (!m->abre(135, QStringLiteral("Totalizador por data"),
                     blocoComPeriodo(*m, o.periodo,
                                     {Titulos{{10, QStringLiteral("Data"), E},
                                              {95, QStringLiteral("Valor produtos"), D},
                                              {115, QStringLiteral("Valor desconto"), D},
                                              {135, QStringLiteral("Valor total"), D}}}),
                     hoje))
            return {};
        if (m->planilha()) {
            for (const QString& c : {QStringLiteral("Data"), QStringLiteral("Valor produtos"), QStringLiteral("Valor desconto"),
                                     QStringLiteral("Valor total"),
                                     t == Totalizador::DataHora ? QStringLiteral("Hora") : QStringLiteral("Forma de Pagamento"),
                                     QStringLiteral("Total")})
                m->texto(c);
            m->gravaLinha();
        }
    }
    QList<CuponsSomados> cupons;
    percorreSomasCupons(b.db, b.tr, consultaSomasCupons(o.filtro, t == Totalizador::DataHora, teste.ligado()),
                        [&](const CuponsSomados& c) { cupons << c; });
    Totais totais(m, t, o);
    totais.roda(cupons, teste);
    if (m)
        m->fecha();
    return totais.tabela;
}

bool imprimeCanceladas(Molde& m, Base nfe, Base principal, const ConferenciaCanceladas& c,
                       const std::optional<std::pair<QDate, QDate>>& periodo, const QDate& hoje)
{
    const QList<DocumentoCancelado> docs = documentosCancelados(nfe.db, nfe.tr, principal.db, principal.tr, c, periodo);
    m.largura = 160;
    if (!m.abre(160, c.titulo,
                m.blocoTitulo({{1, QString::fromUtf8("Nota  série"), E},
                               {20, QStringLiteral("Status"), E},
                               {37, QStringLiteral("Data"), E},
                               {50, c.rotuloChave, E},
                               {100, QStringLiteral("Cliente"), E},
                               {145, QStringLiteral("Valor Produto"), D},
                               {160, QStringLiteral("Valor total"), D}}),
                hoje))
        return false;
    Decimal produtos, total;
    for (const DocumentoCancelado& d : docs) {
        m.passo();
        m.TestaEnd(2);
        m.em(1, inteiro(d.numero));
        m.em(7, d.serie);
        m.em(20, textoEstado(d.numero, d.estado));
        m.em(37, data(d.envio));
        m.em(50, d.chave);
        m.em(100, d.cliente.left(30));
        m.ate(145, valor(d.produtos));
        m.ate(160, valor(d.total));
        m.imprime();
        produtos += d.produtos;
        total += d.total;
    }
    m.TestaEnd(2);
    m.regua();
    m.ate(145, valor(produtos));
    m.ate(160, valor(total));
    m.imprime();
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas
