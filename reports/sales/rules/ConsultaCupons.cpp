#include "ConsultaCupons.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::vendas {

namespace {

const QString kCamposCupom = QStringLiteral(
    "C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, C.HORA, C.COD_CLI, C.COD_VEN, C.NOM_CLI, C.FORMA_PAG, C.FORMA_PAG2, C.PLA_VEI, "
    "C.VLR_PRO, C.SUB_TOT, C.VLR_ACR, C.VLR_DES, C.VLR_FRETE, C.VLR_CRE_USADO, C.VLR_TROCO_AMIGO, C.VLR_PAG2");

QString tipoVenda(int item)
{
    return item == 0 ? QStringLiteral("V") : item == 1 ? QStringLiteral("P") : QStringLiteral("OS");
}

} // namespace

QString clausulaFormaPagamento(const QString& digitada, bool segundaForma, const QString& sufixo, QVariantMap& v)
{
    const QString forma = digitada.trimmed().toUpper();
    const bool cartao = forma == QLatin1String("CARTAO");
    const QString p1 = QStringLiteral("forma") + sufixo;
    const QString p2 = QStringLiteral("formab") + sufixo;
    QString c1, c2;
    if (cartao) {
        c1 = QStringLiteral("Upper(C.FORMA_Pag) like '%CARTAO%'");
        c2 = QStringLiteral("Upper(C.FORMA_Pag2) like '%CARTAO%'");
    } else {
        c1 = QStringLiteral("Upper(C.FORMA_Pag) = :") + p1;
        c2 = QStringLiteral("Upper(C.FORMA_Pag2) = :") + p2;
        v[p1] = forma;
    }
    if (!segundaForma)
        return QStringLiteral("AND (") + c1 + QLatin1Char(')');
    if (!cartao)
        v[p2] = forma;
    return QStringLiteral("AND ((") + c1 + QStringLiteral(") or (") + c2 + QStringLiteral(" and C.vlr_pag2>0 ))");
}

namespace {

QString clausulaForma(const FiltroCupons& f, const QString& sufixo, QVariantMap& v)
{
    return clausulaFormaPagamento(*f.forma, f.segundaForma, sufixo, v);
}

ConsultaRelatorio cabecalhos(const FiltroCupons& f, ClausulaModelo modelo, const QString& ordem)
{
    QStringList l{QStringLiteral("SELECT ") + kCamposCupom + QStringLiteral(" FROM CUPOM_FISCAL C"), QStringLiteral("WHERE (C.NRO_CUPOM>0)")};
    while (l.size() < 39)
        l << QString();
    ConsultaRelatorio c(l);
    if (f.semCliente)
        c.linha(4, QStringLiteral("AND (C.COD_CLI = 0)"));
    if (f.cliente)
        c.linha(5, QStringLiteral("AND (C.COD_CLI = :cli)"), {{QStringLiteral("cli"), *f.cliente}});
    if (f.numeros)
        c.linha(6, QStringLiteral(" AND C.Nro_Cupom>=:nro1 AND C.Nro_Cupom<=:nro2"),
                {{QStringLiteral("nro1"), f.numeros->first}, {QStringLiteral("nro2"), f.numeros->second}});
    if (f.caixa)
        c.linha(7, QStringLiteral("AND (C.Nro_CX=:cx)"), {{QStringLiteral("cx"), *f.caixa}});
    if (f.forma) {
        QVariantMap v;
        const QString cl = clausulaForma(f, QString(), v);
        c.linha(8, cl, v);
    }
    if (f.datas)
        c.linha(9, QStringLiteral("AND (C.Data_CUPOM>=:d1) AND (C.Data_CUPOM<=:d2)"),
                {{QStringLiteral("d1"), f.datas->first}, {QStringLiteral("d2"), f.datas->second}});
    if (f.tipoVenda)
        c.linha(10, QStringLiteral("AND (C.Tip_Ven = :tip)"), {{QStringLiteral("tip"), tipoVenda(*f.tipoVenda)}});
    if (f.vendedor)
        c.linha(11, QStringLiteral("AND C.COD_VEN = :ven"), {{QStringLiteral("ven"), *f.vendedor}});
    if (f.empresa)
        c.linha(12, QStringLiteral(" AND C.COD_Emp = :emp"), {{QStringLiteral("emp"), *f.empresa}});
    if (f.horas)
        c.linha(13, QStringLiteral(" AND C.Hora>=:h1 AND C.Hora<=:h2"), {{QStringLiteral("h1"), f.horas->first}, {QStringLiteral("h2"), f.horas->second}});
    if (modelo == ClausulaModelo::ComFrete)
        c.linha(14, QStringLiteral("AND (C.vlr_frete > 0)"));
    else if (modelo == ClausulaModelo::ComTrocoAmigo)
        c.linha(14, QStringLiteral("AND (C.vlr_troco_amigo > 0)"));
    if (f.faturados)
        c.linha(15, QStringLiteral(" and (C.baixa_estoque = :bx)"), {{QStringLiteral("bx"), *f.faturados ? QStringLiteral("T") : QStringLiteral("F")}});
    if (f.placa)
        c.linha(16, QStringLiteral("AND (C.pla_vei STARTING WITH :placa)"), {{QStringLiteral("placa"), *f.placa}});
    if (f.comPlaca)
        c.linha(17, QStringLiteral("AND (C.pla_vei <>'')"));
    if (f.modelo)
        c.linha(18, QStringLiteral("AND (C.Modelo_ecf = :mod)"), {{QStringLiteral("mod"), *f.modelo}});
    c.linha(20, ordem);
    return c;
}

QString ordemCabecalhos(OrdemCupons o)
{
    switch (o) {
    case OrdemCupons::Numero:
        return QStringLiteral("Order by C.NRO_CUPOM");
    case OrdemCupons::CodigoCliente:
        return QStringLiteral("Order by C.COD_CLI");
    case OrdemCupons::NomeCliente:
        return QStringLiteral("Order by C.NOM_Cli");
    case OrdemCupons::Data:
        break;
    }
    return QStringLiteral("Order by C.DATA_CUPOM");
}

Cupom leCupom(vk::db::Query& q, int i)
{
    Cupom c;
    c.numero = q.Fields(i + 0).AsInteger();
    c.caixa = q.Fields(i + 1).AsInteger();
    c.data = q.Fields(i + 2).AsDate();
    c.hora = q.Fields(i + 3).AsTime();
    c.cliente = q.Fields(i + 4).AsInteger();
    c.vendedor = q.Fields(i + 5).AsInteger();
    c.nome = q.Fields(i + 6).AsString();
    c.forma = q.Fields(i + 7).AsString();
    c.forma2 = q.Fields(i + 8).AsString();
    c.placa = q.Fields(i + 9).AsString();
    c.produtos = q.Fields(i + 10).AsDecimal();
    c.total = q.Fields(i + 11).AsDecimal();
    c.acrescimo = q.Fields(i + 12).AsDecimal();
    c.desconto = q.Fields(i + 13).AsDecimal();
    c.frete = q.Fields(i + 14).AsDecimal();
    c.credito = q.Fields(i + 15).AsDecimal();
    c.trocoAmigo = q.Fields(i + 16).AsDecimal();
    c.pagamento2 = q.Fields(i + 17).AsDecimal();
    return c;
}

} // namespace

std::optional<QString> modeloDoTipoDocumento(const QString& texto)
{
    if (texto == QLatin1String("Cupom Fiscal"))
        return QStringLiteral("MFD");
    if (texto == QLatin1String("NFC-e"))
        return QStringLiteral("NFC-E");
    if (texto == QLatin1String("Vendas"))
        return QStringLiteral("MAT");
    return std::nullopt;
}

ConsultaRelatorio consultaCupons(const FiltroCupons& f, ClausulaModelo modelo)
{
    return cabecalhos(f, modelo, ordemCabecalhos(f.ordem));
}

ConsultaRelatorio consultaSomasCupons(const FiltroCupons& f, bool porHora, bool porCliente)
{
    // The grouped columns first, in the order of the rows; the sums after them.
    const QString hora = porHora ? QStringLiteral("EXTRACT(HOUR FROM C.HORA)") : QStringLiteral("CAST(NULL AS INTEGER)");
    const QString cliente = porCliente ? QStringLiteral("C.COD_CLI") : QStringLiteral("0");
    const QString formas = porHora ? QStringLiteral("CAST('' AS VARCHAR(1)), CAST('' AS VARCHAR(1)), 0")
                                   : QStringLiteral("C.FORMA_PAG, C.FORMA_PAG2, IIF(C.VLR_PAG2 > 0, 1, 0)");
    ConsultaRelatorio c = cabecalhos(f, ClausulaModelo::Nenhuma, QStringLiteral("ORDER BY 1, 2"));
    c.linha(0, QStringLiteral("SELECT C.DATA_CUPOM, ") + hora + QStringLiteral(", ") + cliente + QStringLiteral(", ") + formas +
                   QStringLiteral(", COUNT(*), SUM(C.VLR_PRO), SUM(C.VLR_DES), SUM(C.SUB_TOT), SUM(C.VLR_PAG2) FROM CUPOM_FISCAL C"));
    c.linha(19, QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6"));
    return c;
}

ConsultaRelatorio consultaItensCupons(const FiltroCupons& f, std::optional<bool> entregues)
{
    QStringList l{QStringLiteral("SELECT ") + kCamposCupom + QLatin1Char(','),
                  QStringLiteral("I.COD_MER, I.QTD_VEN, I.VLR_UNI, I.SUB_TOT AS SUB_TOT1, I.COMPL_ADC, I.Nro_tab, I.QTD_PEND, I.GRADE,"),
                  QStringLiteral("M.COD_BAR, M.NOM_MER, M.UNI_MER, M.REF_MER"),
                  QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                  QStringLiteral("FROM CUPOM_FISCAL C, ITENSCUPOM I, MERCADORIAS M"),
                  QString(),
                  QStringLiteral("WHERE (C.NRO_CUPOM = I.NRO_CUPOM) AND"),
                  QStringLiteral("               (C.NRO_CX= I.NRO_CX)  AND"),
                  QStringLiteral("               (C.DATA_CUPOM = I.DATA_CUPOM) AND"),
                  QStringLiteral("               (I.COD_MER = M.COD_RED)")};
    while (l.size() < 43)
        l << QString();
    ConsultaRelatorio c(l);
    // The header query's lines, moved to their places in this one.
    const ConsultaRelatorio h = cabecalhos(f, ClausulaModelo::Nenhuma, QString());
    const std::pair<int, int> lugares[] = {{4, 16}, {5, 17}, {6, 18}, {7, 19}, {8, 20}, {9, 21}, {10, 22}, {11, 24},
                                           {12, 25}, {13, 26}, {16, 28}, {17, 29}, {15, 30}, {18, 32}};
    const QVariantMap valores = h.parametros();
    for (const auto& [de, para] : lugares) {
        const QString texto = h.linhaTexto(de);
        QVariantMap v;
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            if (texto.contains(QLatin1Char(':') + it.key()))
                v.insert(it.key(), it.value());
        c.linha(para, texto, v);
    }
    if (entregues)
        c.linha(27, QStringLiteral("AND (C.ENTREGA_PENDENTE = :pend)"), {{QStringLiteral("pend"), *entregues ? QStringLiteral("E") : QStringLiteral("T")}});
    if (f.atoCooperativo)
        c.linha(31, QStringLiteral("AND (I.Ato_coop ='T')"));
    // The lines of one coupon stay together: its header prints once.
    switch (f.ordem) {
    case OrdemCupons::Numero:
        c.linha(35, QStringLiteral("Order by C.NRO_CUPOM,C.NRO_CX,C.DATA_CUPOM"));
        break;
    case OrdemCupons::CodigoCliente:
        c.linha(35, QStringLiteral("Order by C.COD_CLI,C.NRO_CUPOM,C.NRO_CX,C.DATA_CUPOM"));
        break;
    case OrdemCupons::NomeCliente:
        c.linha(35, QStringLiteral("Order by C.NOM_CLI,C.NRO_CUPOM,C.NRO_CX,C.DATA_CUPOM"));
        break;
    case OrdemCupons::Data:
        c.linha(35, QStringLiteral("Order by C.DATA_CUPOM,C.NRO_CUPOM,C.NRO_CX"));
        break;
    }
    return c;
}

void percorreCupons(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Cupom&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next())
        f(leCupom(q, 0));
}

void percorreSomasCupons(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                         const std::function<void(const CuponsSomados&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        CuponsSomados s;
        s.data = q.Fields(0).AsDate();
        if (!q.Fields(1).IsNull())
            s.hora = QTime(q.Fields(1).AsInteger(), 0);
        s.cliente = q.Fields(2).AsInteger();
        s.forma = q.Fields(3).AsString();
        s.forma2 = q.Fields(4).AsString();
        s.quantos = q.Fields(6).AsInteger();
        s.produtos = q.Fields(7).AsDecimal();
        s.desconto = q.Fields(8).AsDecimal();
        s.total = q.Fields(9).AsDecimal();
        s.pagamento2 = q.Fields(10).AsDecimal();
        f(s);
    }
}

void percorreItens(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                   const std::function<void(const Cupom&, const ItemCupom&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const Cupom cupom = leCupom(q, 0);
        ItemCupom i;
        i.codigo = q.Fields(18).AsInteger();
        i.quantidade = q.Fields(19).AsDecimal();
        i.unitario = q.Fields(20).AsDecimal();
        i.subtotal = q.Fields(21).AsDecimal();
        i.complemento = q.Fields(22).AsString();
        i.tabela = q.Fields(23).AsInteger();
        i.pendente = q.Fields(24).AsDecimal();
        i.grade = q.Fields(25).AsString();
        i.barras = q.Fields(26).AsString();
        i.nome = q.Fields(27).AsString();
        i.unidade = q.Fields(28).AsString();
        i.referencia = q.Fields(29).AsString();
        f(cupom, i);
    }
}

TesteCategoria::TesteCategoria(vk::db::Database& receber, vk::db::Transaction* tr, int categoria) : m_ligado(true)
{
    // A customer not in the register has category 0: for category 0 the read keeps the
    // customers of every other category, and those fail.
    m_fora = categoria == 0;
    vk::db::Query q(receber,
                    m_fora ? QStringLiteral("select CODIGO from CLIENTES where COALESCE(CATEGORIA, 0) <> :cat")
                           : QStringLiteral("select CODIGO from CLIENTES where CATEGORIA = :cat"),
                    {{QStringLiteral("cat"), categoria}}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        m_clientes.insert(q.Fields(0).AsInteger());
}

} // namespace vk::relatorios::vendas
