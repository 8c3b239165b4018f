/*
 * Turns the chosen report filters into SQL and returns the rows as plain structs. For the log
 * reports consultaProdutos builds a query of numbered lines; produtosDoLog runs it whole, while
 * the three log reads take its conditions and parameters and join them to a log table, so that
 * products and logs obey the same SQL filters. Their results are hashes keyed by product code, in
 * which a product without rows has no entry. linhasDeTroca stands apart, with its own query over
 * TROCAMERCADORIAS.
 */
#include "LeiturasEstoque.h"

#include <reports/common/rules/ConsultaRelatorio.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::estoque {

namespace {

QString digitos(const QString& t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

// The product query of the log reports: line 2 holds for every product, lines 3 to 17 are the
// filter lines, line 18 the order.
ConsultaRelatorio consultaProdutos(Log log, const FiltroProdutos& f, const QString& campos)
{
    QStringList linhas{QStringLiteral("select ") + campos, QStringLiteral(" from Mercadorias M"), QStringLiteral("Where (M.COD_Red>0)")};
    for (int i = 3; i <= 17; ++i)
        linhas << QString();
    linhas << QStringLiteral("order By M.COD_Red");
    ConsultaRelatorio c(linhas);
    if (f.codigos)
        c.linha(9, QStringLiteral(" AND M.cod_red>=:cod1 AND M.cod_red<=:cod2"),
                {{QStringLiteral("cod1"), f.codigos->first}, {QStringLiteral("cod2"), f.codigos->second}});
    // This range compares text, where "9" comes after "10"; produtosDoLog adds a numeric test on
    // top, so a product must pass both there. The log reads apply just this one and can return
    // codes that the product list leaves out.
    if (f.barras)
        c.linha(10, QStringLiteral(" AND M.COD_BAR >= :bar1 AND M.COD_BAR <= :bar2"),
                {{QStringLiteral("bar1"), f.barras->first}, {QStringLiteral("bar2"), f.barras->second}});
    // Upper-cased so that lower-case input finds names stored in capitals.
    if (f.nome)
        c.linha(12, QStringLiteral(" AND M.NOM_MER STARTING WITH :nome"), {{QStringLiteral("nome"), f.nome->toUpper()}});
    if (f.departamentos) {
        QVariantMap v;
        // Called before c.linha and not inside its arguments: it fills v, and the order in which
        // arguments are evaluated is not fixed.
        const QString cond = condicaoCodigos(QStringLiteral("m.dep_mer"), *f.departamentos, QStringLiteral("dep"), v);
        c.linha(13, QStringLiteral(" AND ") + cond, v);
    }
    if (f.fornecedor)
        c.linha(14, QStringLiteral(" AND M.COD_FOR = :for"), {{QStringLiteral("for"), *f.fornecedor}});
    if (f.subClasse)
        c.linha(log == Log::Precos ? 6 : 15, QStringLiteral("AND (M.sub_classe = :subc)"), {{QStringLiteral("subc"), *f.subClasse}});
    c.linha(18, f.ordemNome ? QStringLiteral("Order by M.NOM_MER") : QStringLiteral("Order by M.COD_RED"));
    return c;
}

// The products' conditions as a join's: the query's lines between its WHERE and its order.
QString condicoesProdutos(const ConsultaRelatorio& c)
{
    QStringList l;
    for (int i = 2; i < c.tamanho() - 1; ++i)
        l << c.linhaTexto(i);
    return l.join(QLatin1Char('\n'));
}

} // namespace

// Separators do not count: 789-1 reads as 7891. An upper limit without digits reads as 0, so at
// most the barcodes that read as 0 pass.
bool passaFaixaBarras(const QString& barras, const QString& de, const QString& ate)
{
    // The digits read as a number; a longer run of digits than fits compares by length first.
    auto numero = [](const QString& t) {
        QString d = digitos(t);
        // Stripped so that length reflects size, keeping one digit: 0789 becomes 789 and 000
        // becomes 0.
        while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
            d.remove(0, 1);
        return d.isEmpty() ? QStringLiteral("0") : d;
    };
    // Without leading zeros the longer number is the larger, and at equal length text order is
    // numeric order: 789 is below 1000. With no integer conversion, a long code cannot overflow.
    auto menorOuIgual = [](const QString& a, const QString& b) { return a.size() != b.size() ? a.size() < b.size() : a <= b; };
    const QString b = numero(barras);
    return menorOuIgual(numero(de), b) && menorOuIgual(b, numero(ate));
}

QList<Produto> produtosDoLog(vk::db::Database& db, vk::db::Transaction* tr, Log log, const FiltroProdutos& f)
{
    const ConsultaRelatorio c = consultaProdutos(log, f,
                                                 log == Log::Precos ? QStringLiteral("M.COD_BAR, M.COD_RED, M.NOM_MER,M.qtd_est,m.sub_classe")
                                                                    : QStringLiteral("M.COD_BAR, M.COD_RED, M.NOM_MER,M.QTD_EST"));
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    QList<Produto> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        // Fields are read by position: barcode is 0 and code is 1, the reverse of the struct's
        // order. The sub_classe selected for the price log is not read.
        Produto p{q.Fields(1).AsInteger(), q.Fields(0).AsString(), q.Fields(2).AsString(), q.Fields(3).AsDecimal()};
        if (f.barras && !passaFaixaBarras(p.barras, f.barras->first, f.barras->second))
            continue;
        r << std::move(p);
    }
    return r;
}

QHash<int, QList<AlteracaoPreco>> alteracoesDePreco(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutos& f, const QDate& de, const QDate& ate)
{
    // The column list given here is not run; the object serves for its conditions and parameters.
    const ConsultaRelatorio c = consultaProdutos(Log::Precos, f, QStringLiteral("M.COD_RED"));
    QVariantMap p = c.parametros();
    // The dates share one map with the filters' parameters, so :d1 and :d2 must differ from the
    // names used in consultaProdutos.
    p[QStringLiteral("d1")] = de;
    p[QStringLiteral("d2")] = ate;
    vk::db::Query q(db,
                    QStringLiteral("select L.COD_MER, L.DATA_ALT, L.VLR_VELHO, L.VLR_NOVO from Mercadorias M "
                                   "join LOGPRECOS L on L.COD_MER = M.COD_RED\n") +
                        condicoesProdutos(c) +
                        QStringLiteral("\n AND (L.COD_MER>0) AND (L.DATA_ALT >= :d1) AND (L.DATA_ALT <= :d2)\n"
                                       "order By L.COD_MER, L.DATA_ALT"),
                    p, tr);
    // The hash itself has no order, but rows arrive by date within a product, so appending keeps
    // each list ascending.
    QHash<int, QList<AlteracaoPreco>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] << AlteracaoPreco{q.Fields(1).AsDate(), q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal()};
    return r;
}

QHash<int, QList<MovimentoEstoque>> movimentosDeEstoque(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutos& f, const FiltroMovimentos& m,
                                                        const QDate& de, const QDate& ate)
{
    const ConsultaRelatorio c = consultaProdutos(Log::Estoque, f, QStringLiteral("M.COD_RED"));
    QVariantMap p = c.parametros();
    p[QStringLiteral("d1")] = de;
    p[QStringLiteral("d2")] = ate;
    // Each condition is added together with its parameter, so an unset filter leaves neither
    // behind.
    QString filtros;
    if (m.somenteAjuste) {
        filtros += QStringLiteral(" AND L.HIS_LOG = :ajuste");
        p[QStringLiteral("ajuste")] = QStringLiteral("Ajuste de Estoque");
    }
    if (m.usuario) {
        filtros += QStringLiteral(" AND L.usuario = :usuario");
        p[QStringLiteral("usuario")] = *m.usuario;
    }
    vk::db::Query q(db,
                    QStringLiteral("select L.COD_MER, L.DATA_ALT, L.NRO_DOC, L.OPER, L.HIS_LOG, L.QTD_EST_LOG, L.USUARIO from Mercadorias M "
                                   "join LOGESTOQUE L on L.COD_MER = M.COD_RED\n") +
                        condicoesProdutos(c) +
                        QStringLiteral("\n AND (L.COD_MER>0) AND (L.DATA_ALT >= :d1) AND (L.DATA_ALT <= :d2)") + filtros +
                        QStringLiteral("\norder By L.COD_MER, L.DATA_ALT"),
                    p, tr);
    QHash<int, QList<MovimentoEstoque>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] << MovimentoEstoque{q.Fields(1).AsDate(),   q.Fields(2).AsDecimal(), q.Fields(3).AsString(),
                                                       q.Fields(4).AsString(), q.Fields(5).AsDecimal(), q.Fields(6).AsString()};
    return r;
}

QHash<int, vk::Decimal> saldosAnteriores(vk::db::Database& db, vk::db::Transaction* tr, const FiltroProdutos& f, const QDate& de)
{
    // The sum stops strictly before d1, while movimentosDeEstoque starts at d1 itself, so with the
    // same date no movement counts in both. Earlier movements of + 10 and - 4 give 6.
    const ConsultaRelatorio c = consultaProdutos(Log::Estoque, f, QStringLiteral("M.COD_RED"));
    QVariantMap p = c.parametros();
    p[QStringLiteral("d1")] = de;
    vk::db::Query q(db,
                    QStringLiteral("select L.COD_MER, SUM(CASE L.OPER WHEN '+' THEN L.QTD_EST_LOG WHEN '-' THEN -L.QTD_EST_LOG ELSE 0 END) "
                                   "from Mercadorias M join LOGESTOQUE L on L.COD_MER = M.COD_RED\n") +
                        condicoesProdutos(c) + QStringLiteral("\n AND (L.COD_MER>0) AND (L.DATA_ALT < :d1)\ngroup by L.COD_MER"),
                    p, tr);
    QHash<int, vk::Decimal> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), q.Fields(1).AsDecimal());
    return r;
}

QList<LinhaTroca> linhasDeTroca(vk::db::Database& db, vk::db::Transaction* tr, Troca t, const FiltroTrocas& f)
{
    // Indexed by int(t), so the order must match the enum Troca.
    static const char* const operacoes[] = {"PERDAS", "TROCAS", "PRODUCAO"};
    QStringList linhas{QStringLiteral("select m.cod_red, m.nom_mer, t.data_troca, t.qtd_mer_dev, t.nom_mer_ent motivo, m.vlr_cus, "
                                      "m.vlr_ven, t.cod_troca, t.cod_mer_ent Emp_Bai, t.qtd_mer_ent Emp_Rec"),
                       QStringLiteral("from "),
                       QStringLiteral("   Mercadorias m, TROCAMERCADORIAS t"),
                       QStringLiteral("where"),
                       QStringLiteral("   m.cod_red = t.cod_mer_dev  and t.operacao = :operacao"),
                       QString(),
                       QStringLiteral(" ")};
    // Pads to 23 lines so that the slots used below, up to 19, exist.
    while (linhas.size() < 23)
        linhas << QString();
    ConsultaRelatorio c(linhas);
    // Sets the line to its own text again in order to attach the :operacao parameter.
    c.linha(4, linhas[4], {{QStringLiteral("operacao"), QLatin1String(operacoes[int(t)])}});
    if (f.periodo)
        c.linha(8, QStringLiteral(" and t.Data_Troca >= :d1 and t.Data_Troca <= :d2"),
                {{QStringLiteral("d1"), f.periodo->first}, {QStringLiteral("d2"), f.periodo->second}});
    if (f.produto)
        c.linha(9, QStringLiteral(" and m.Nom_Mer STARTING WITH :produto"), {{QStringLiteral("produto"), f.produto->toUpper()}});
    if (t == Troca::Perdas && f.motivo)
        c.linha(10, QStringLiteral(" and t.NOM_MER_ENT STARTING WITH :motivo"), {{QStringLiteral("motivo"), *f.motivo}});
    // The stored companies are whole numbers: "5" finds company 5.
    if (t == Troca::Trocas && f.empresaBaixa)
        c.linha(10, QStringLiteral(" and t.cod_mer_ent = :empbai"), {{QStringLiteral("empbai"), *f.empresaBaixa}});
    if (t == Troca::Trocas && f.empresaRecebe)
        c.linha(11, QStringLiteral(" and t.qtd_mer_ent = :emprec"), {{QStringLiteral("emprec"), *f.empresaRecebe}});
    if (t == Troca::Producao && f.departamento)
        c.linha(10, QStringLiteral("AND (M.Dep_MER = :dep )"), {{QStringLiteral("dep"), *f.departamento}});
    c.linha(19, f.ordemNome ? QStringLiteral("Order by m.Nom_Mer") : QStringLiteral("Order by m.Cod_red"));
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    QList<LinhaTroca> r;
    // Fields 8 and 9 fill the company members whatever the operation, though the filters treat
    // these columns as companies for transfers only.
    for (q.Open(); !q.Eof(); q.Next())
        r << LinhaTroca{q.Fields(0).AsInteger(), q.Fields(1).AsString(),  q.Fields(2).AsDate(),    q.Fields(3).AsDecimal(),
                        q.Fields(4).AsString(),  q.Fields(5).AsDecimal(), q.Fields(6).AsDecimal(), q.Fields(7).AsInteger(),
                        q.Fields(8).AsInteger(), q.Fields(9).AsInteger()};
    return r;
}

} // namespace vk::relatorios::estoque
