#include "ConsultaPacotes.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::vendas {

namespace {

// Writes the filters from line `l` on (pedidos, customer, salesperson, numbers, dates, billing,
// operation, carrier), one line each.
void filtros(ConsultaRelatorio& c, const FiltroPacotes& f, int l)
{
    c.linha(l, QStringLiteral("AND (P.CONDICIONAL = :cond)"), {{QStringLiteral("cond"), f.pedidos ? QStringLiteral("F") : QStringLiteral("T")}});
    if (f.cliente)
        c.linha(l + 1, QStringLiteral("AND (P.COD_CLI = :cli)"), {{QStringLiteral("cli"), *f.cliente}});
    if (f.vendedor)
        c.linha(l + 2, QStringLiteral("AND (P.COD_VEN = :ven)"), {{QStringLiteral("ven"), *f.vendedor}});
    if (f.numeros)
        c.linha(l + 3, QStringLiteral("AND (P.NRO_PACOTE >= :nro1) AND (P.NRO_PACOTE <= :nro2)"),
                {{QStringLiteral("nro1"), f.numeros->first}, {QStringLiteral("nro2"), f.numeros->second}});
    if (f.datas)
        c.linha(l + 4, QStringLiteral("AND (P.DATA_PCTE >= :d1) AND (P.DATA_PCTE <= :d2)"),
                {{QStringLiteral("d1"), f.datas->first}, {QStringLiteral("d2"), f.datas->second}});
    if (f.faturamento)
        c.linha(l + 5, *f.faturamento == 0 ? QStringLiteral("AND (P.TIP_VEN = 'F')") : QStringLiteral("AND ((P.TIP_VEN = '+') or (P.TIP_VEN = '-'))"));
    if (f.operacao) {
        const QString forma = *f.operacao == 0   ? QStringLiteral("Venda")
                              : *f.operacao == 1 ? QString::fromUtf8("Devolução")
                                                 : QStringLiteral("Condicional");
        c.linha(l + 6, QStringLiteral("AND (P.FORMA_PAG STARTING WITH :forma)"), {{QStringLiteral("forma"), forma}});
    }
    if (f.transportador)
        c.linha(l + 7, QStringLiteral("AND (P.COD_TRA = :tra)"), {{QStringLiteral("tra"), *f.transportador}});
}

QStringList vazias(QStringList l)
{
    while (l.size() < 34)
        l << QString();
    return l;
}

Pacote lePacote(vk::db::Query& q, bool itens)
{
    Pacote p;
    p.numero = q.Fields(0).AsInteger();
    p.operador = q.Fields(1).AsString();
    if (!q.Fields(2).IsNull() || itens)
        p.cliente = q.Fields(2).AsInteger();
    p.nome = q.Fields(3).AsString();
    p.produtos = q.Fields(4).AsDecimal();
    p.total = q.Fields(5).AsDecimal();
    p.forma = q.Fields(6).AsString();
    p.data = q.Fields(7).AsDate();
    p.obs1 = q.Fields(8).AsString();
    p.obs2 = q.Fields(9).AsString();
    return p;
}

const QString kCamposPacote = QStringLiteral("P.NRO_PACOTE, P.OPERADOR, P.COD_CLI, P.NOM_CLI, P.VLR_PRO, P.SUB_TOT, P.FORMA_PAG, P.DATA_PCTE, P.OBS1, P.OBS2");

} // namespace

bool Pacote::devolucao() const
{
    return forma.left(6) == QLatin1String("Devolu");
}

QString Pacote::marca() const
{
    return devolucao() ? QStringLiteral(" D") : QLatin1Char(' ') + forma.left(1);
}

ConsultaRelatorio consultaPacotes(const FiltroPacotes& f)
{
    ConsultaRelatorio c(vazias({QStringLiteral("SELECT ") + kCamposPacote, QString(), QStringLiteral("FROM PACOTEVENDA P"),
                                QStringLiteral("WHERE (P.NRO_PACOTE > 0)")}));
    filtros(c, f, 5);
    c.linha(18, f.ordem == OrdemPacotes::Data ? QStringLiteral("ORDER BY P.DATA_PCTE, P.NRO_PACOTE") : QStringLiteral("ORDER BY P.NRO_PACOTE"));
    return c;
}

ConsultaRelatorio consultaPacotesItens(const FiltroPacotes& f)
{
    ConsultaRelatorio c(vazias({QStringLiteral("SELECT ") + kCamposPacote + QLatin1Char(','),
                                QStringLiteral("I.COD_MER, I.VLR_UNI, I.SUB_TOT, I.QTD_VEN, I.COPLEMENTO,"),
                                QStringLiteral("M.COD_BAR, M.NOM_MER, M.REF_MER, M.UNI_MER, M.APLICACAO, M.APLICACAO2"),
                                QStringLiteral("FROM PACOTEVENDA P, ITENSPACOTE I, MERCADORIAS M"),
                                QStringLiteral("WHERE (P.NRO_PACOTE = I.NRO_PACOTE) AND"), QStringLiteral("(I.COD_MER = M.COD_RED)")}));
    filtros(c, f, 8);
    // The package's items stay together whatever the order.
    c.linha(18, f.ordem == OrdemPacotes::Data       ? QStringLiteral("ORDER BY P.DATA_PCTE, P.NRO_PACOTE")
                : f.ordem == OrdemPacotes::Numero ? QStringLiteral("ORDER BY P.NRO_PACOTE")
                                                  : QStringLiteral("ORDER BY P.NRO_PACOTE, M.REF_MER"));
    return c;
}

void percorrePacotes(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Pacote&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next())
        f(lePacote(q, false));
}

void percorrePacotesItens(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                          const std::function<void(const Pacote&, const ItemPacote&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const Pacote p = lePacote(q, true);
        ItemPacote i;
        i.codigo = q.Fields(10).AsInteger();
        i.unitario = q.Fields(11).AsDecimal();
        i.subtotal = q.Fields(12).AsDecimal();
        i.quantidade = q.Fields(13).AsDecimal();
        i.complemento = q.Fields(14).AsString();
        i.barras = q.Fields(15).AsString();
        i.nome = q.Fields(16).AsString();
        i.referencia = q.Fields(17).AsString();
        i.unidade = q.Fields(18).AsString();
        i.aplicacao = q.Fields(19).AsString();
        i.aplicacao2 = q.Fields(20).AsString();
        f(p, i);
    }
}

} // namespace vk::relatorios::vendas
