/*
 * Prints a commission or profit report mechanic by mechanic in the model chosen, and hands rows to
 * a sheet when a callback is given. The linhas functions turn the filters into SQL lines plus
 * bound values, consulta runs them and returns the rows, and imprimeComissao loops over the
 * mechanics, formats the rows and adds up the totals. Relatorio carries the line counter through
 * all of it: room has to be asked for with TestaEnd before a row's columns are set, since a page
 * change prints a heading of its own. The printing calls are made for a sheet too; only the ending
 * differs.
 */
#include "RelatorioComissao.h"

#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Decimal.h>
#include <platform/db/Query.h>

namespace vk::os {

namespace {

// kE and kD go to the print calls as alignment; kA and kN go to the sheet, one after each cell's
// text, with kN on the cells that numero formats.
const QString kE = QStringLiteral("E");
const QString kD = QStringLiteral("D");
const QString kA = QStringLiteral("A");
const QString kN = QStringLiteral("N");

// A value that decimalOf cannot turn into a number counts as zero, so callers add and compare
// without a test of their own.
vk::Decimal dec(const QVariantMap& l, const char* c)
{
    return decimalOf(l.value(QLatin1String(c))).value_or(vk::Decimal());
}

QString texto(const QVariantMap& l, const char* c)
{
    return l.value(QLatin1String(c)).toString().trimmed();
}

QString data(const QVariantMap& l, const char* c)
{
    const QDate d = l.value(QLatin1String(c)).toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The one rounding behind both valor and numero, so paper and sheet agree: 2.345 becomes 2.35 and
// -2.345 becomes -2.35.
vk::Decimal r2(const vk::Decimal& v)
{
    return v.round(2, vk::Rounding::HalfAwayFromZero);
}

// "#,##0.00" with the program's separators: 1.234,56
QString valor(const vk::Decimal& d)
{
    // The sign is read from the rounded value and put back at the end, so -0.004 prints as 0,00
    // and the grouping loop sees digits only. A text with one decimal or none is filled up: 1234.5
    // becomes 1.234,50.
    const vk::Decimal v = r2(d);
    QString inteiro = v.abs().toString();
    const qsizetype ponto = inteiro.indexOf(QLatin1Char('.'));
    const QString fracao = ponto >= 0 ? inteiro.mid(ponto + 1) : QStringLiteral("00");
    inteiro = ponto >= 0 ? inteiro.left(ponto) : inteiro;
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (v < vk::Decimal() ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + fracao.leftJustified(2, QLatin1Char('0')).left(2);
}

QString reais(const vk::Decimal& v)
{
    return QStringLiteral("R$ ") + valor(v);
}

// A number as the sheet reads it: "1234.56".
QString numero(const vk::Decimal& v)
{
    return r2(v).toString();
}

// A range clause with its two values bound.
QString faixa(const QString& coluna, const QString& nome, const QVariant& a, const QVariant& b, QVariantMap& p)
{
    // Both ends are included. With nome "ord" the parameters are :ord1 and :ord2, so each
    // different range in a statement needs a name of its own.
    p.insert(nome + QLatin1Char('1'), a);
    p.insert(nome + QLatin1Char('2'), b);
    return QStringLiteral("and (") + coluna + QStringLiteral(" >= :") + nome + QStringLiteral("1) and (") + coluna + QStringLiteral(" <= :") + nome +
           QStringLiteral("2)");
}

// The result is read whole and the query closed before returning, so the caller can run further
// queries while it walks the rows. Names are put in upper case, which is why the alias SubTotal is
// read back as SUBTOTAL.
QList<QVariantMap> consulta(TdtmAplicativo& m, const QStringList& linhas, const QVariantMap& p)
{
    vk::db::Query q(m.reportDb, linhas.join(QLatin1Char('\n')), p, &m.reportTx);
    QList<QVariantMap> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap row;
        for (int i = 0; i < q.FieldCount(); ++i) row.insert(q.Fields(i).name().toUpper(), q.Fields(i).value());
        rows << row;
    }
    q.Close();
    return rows;
}

// The page state of one run. It holds references to the printer and the callback, so it must not
// outlive the arguments of imprimeComissao.
struct Relatorio {
    TfrmRdp& r;
    ModeloComissao modelo;
    bool assistencia;
    const LinhaPlanilha& planilha;
    int linha = 6;

    // The same figure opens the printer and sizes the full rule, so the column positions of a
    // model have to stay inside it.
    int largura() const { return modelo == ModeloComissao::Relatorio || modelo == ModeloComissao::Totalizador ? 80 : 135; }
    QString regua() const { return QString(largura(), QLatin1Char('-')); }
    QString pessoa() const { return assistencia ? QString::fromUtf8("Técnico") : QString::fromUtf8("Mecânico"); }
    void grava(const QStringList& l) const
    {
        if (planilha) planilha(l);
    }
    void imprime() { r.RDPPrintAjuste(linha++); }
    void reguaCheia() { r.RDPLinha(linha++, 1, false, kE, regua()); }

    // Runs once at the start and again from TestaEnd at each page change, putting the line counter
    // back to the top. The plate column belongs to the workshop kind and is left out of the
    // sheet's rows in every model.
    void titulo()
    {
        linha = 6;
        const bool placa = !assistencia;
        switch (modelo) {
        case ModeloComissao::Relatorio:
        case ModeloComissao::Totalizador:
            r.RDPCabecalho_U(assistencia ? QString::fromUtf8("Serviços de Técnicos") : QString::fromUtf8("Serviços de Mecânico"));
            if (placa && modelo == ModeloComissao::Relatorio) r.RDPAjustaLinha(22, QStringLiteral("Placa"), kE);
            r.RDPAjustaLinha(10, QStringLiteral("Nro.Ordem"), kD);
            r.RDPAjustaLinha(13, QStringLiteral("Emissao"), kE);
            r.RDPAjustaLinha(35, QStringLiteral("Cliente"), kE);
            imprime();
            if (modelo == ModeloComissao::Relatorio)
                grava({QStringLiteral("Mecanico"), kA, QStringLiteral("Nro.Ordem"), kA, QStringLiteral("Emissao"), kA, QStringLiteral("Cliente"), kA,
                       QStringLiteral("Total"), kA});
            else grava({QStringLiteral("Mecanico"), kA, QStringLiteral("Total"), kA});
            return;
        case ModeloComissao::Mercadorias:
        case ModeloComissao::MaoDeObra:
        case ModeloComissao::Departamentos:
            r.RDPCabecalho_U(QString::fromUtf8("Comissão de ") + pessoa());
            break;
        case ModeloComissao::Lucratividade:
            r.RDPCabecalho_U(QStringLiteral("Lucratividade de ") + pessoa());
            break;
        }
        const QString comissao = QString::fromUtf8("Comissão");
        if (modelo == ModeloComissao::Departamentos) {
            r.RDPAjustaLinha(15, QStringLiteral("Departamento"), kE);
            r.RDPAjustaLinha(110, QStringLiteral("Valor"), kD);
            r.RDPAjustaLinha(134, comissao, kD);
            imprime();
            reguaCheia();
            grava({QStringLiteral("Mecanico"), kA, QStringLiteral("Departamento"), kA, QStringLiteral("Valor"), kA, comissao, kA});
            return;
        }
        if (placa) r.RDPAjustaLinha(25, QStringLiteral("Placa"), kE);
        r.RDPAjustaLinha(10, QStringLiteral("Nro.Ordem"), kD);
        // Products, labour and profit share one layout and differ in captions. Positions 10, 13,
        // 25 and 40 are repeated by the rows in imprimeComissao, so both places have to change
        // together.
        const bool servico = modelo == ModeloComissao::MaoDeObra;
        const QString emissao = servico ? QStringLiteral("Data") : QStringLiteral("Emissao");
        const QString descricao = servico ? QString::fromUtf8("Descrição")
                                  : modelo == ModeloComissao::Lucratividade ? QStringLiteral("Produto / Servico")
                                                                            : QStringLiteral("Produto");
        const QString subtotal = servico ? QString::fromUtf8("Valor Mão de Obra") : QStringLiteral("Sub Total");
        r.RDPAjustaLinha(13, emissao, kE);
        r.RDPAjustaLinha(40, descricao, kE);
        // Profit has no rate or commission, so its value takes position 134, which the other two
        // models give to the commission.
        if (modelo == ModeloComissao::Lucratividade) {
            r.RDPAjustaLinha(134, subtotal, kD);
            imprime();
            reguaCheia();
            grava({QString::fromUtf8("Mecânico"), kA, QStringLiteral("Nro.Ordem"), kA, emissao, kA, descricao, kA, subtotal, kA});
            return;
        }
        r.RDPAjustaLinha(110, subtotal, kD);
        r.RDPAjustaLinha(120, QStringLiteral("%"), kD);
        r.RDPAjustaLinha(134, comissao, kD);
        imprime();
        reguaCheia();
        grava({QString::fromUtf8("Mecânico"), kA, QStringLiteral("Nro.Ordem"), kA, emissao, kA, descricao, kA, subtotal, kA, QStringLiteral("%"), kA,
               comissao, kA});
    }
    // A new page when the next n lines do not fit above line 63.
    void TestaEnd(int n)
    {
        if (linha > 63 - n) {
            r.RDPRodape();
            titulo();
        }
    }
    // The mechanic's line of the 135-column models, then a rule of 80.
    void PrintMec(const QVariantMap& mec)
    {
        TestaEnd(3);
        r.RDPLinha(linha++, 1, false, kE, pessoa() + QStringLiteral(": ") + texto(mec, "COD_MEC") + QLatin1Char(' ') + texto(mec, "NOM_MEC"));
        r.RDPLinha(linha++, 1, false, kE, QString(80, QLatin1Char('-')));
    }
};

// Builds a statement as numbered slots: fixed text goes in at its index and the others stay empty
// for filters, which keeps those between "where" and "order by". An unused slot ends up as a blank
// line in the SQL. Each index must be below n.
QStringList linhasVazias(int n, std::initializer_list<std::pair<int, QString>> fixas)
{
    QStringList l(n);
    for (const auto& [i, t] : fixas) l[i] = t;
    return l;
}

// The caller chooses the slots and columns, while the names ord and dat are fixed. A filter that
// is not set adds neither clause nor value, so text and parameters stay in step.
void datasEOrdens(QStringList& l, int linhaOrdem, const QString& colOrdem, int linhaData, const QString& colData, const FiltrosComissao& f,
                  QVariantMap& p)
{
    if (f.ordens) l[linhaOrdem] = faixa(colOrdem, QStringLiteral("ord"), f.ordens->first, f.ordens->second, p);
    if (f.datas) l[linhaData] = faixa(colData, QStringLiteral("dat"), f.datas->first, f.datas->second, p);
}

} // namespace

// The outer parentheses keep the alternatives together, since "and" binds tighter than "or":
// statuses 2 and 3 give " and ((Status_ord=2) or (Status_ord=3))". An empty list gives no clause
// and so lets every status through.
QString clausulaStatus(const QList<int>& status, const QString& coluna)
{
    if (status.isEmpty()) return QString();
    QStringList partes;
    for (int s : status) partes << QStringLiteral("(%1=%2)").arg(coluna).arg(s);
    return QStringLiteral(" and (") + partes.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// The single-mechanic filter acts on this list alone; the models' own queries then run just for
// the mechanics it returns.
QStringList linhasMecanicos(const FiltrosComissao& f, QVariantMap& p)
{
    QStringList l = linhasVazias(11, {{0, QStringLiteral("select  * from MECANICO")}, {1, QStringLiteral("where (cod_mec>0)")}});
    if (f.mecanico) {
        l[4] = QStringLiteral("and (Cod_Mec = :mec)");
        p.insert(QStringLiteral("mec"), *f.mecanico);
    }
    l[10] = f.porNome ? QStringLiteral("order by NOM_MEC") : QStringLiteral("order by COD_MEC");
    return l;
}

// An order is found when the mechanic stands in any of its five places. :cod_mec is left for
// linhasDe to bind. The date range is compared with the order's own date, unlike in the item and
// service queries.
QStringList linhasOrdens(const FiltrosComissao& f, QVariantMap& p)
{
    QStringList l = linhasVazias(10, {{0, QStringLiteral("select * from ordem_servico")},
                                      {1, QStringLiteral("where ((cod_mec1=:cod_mec) or (cod_mec2=:cod_mec) or ")},
                                      {2, QStringLiteral("(cod_mec3=:cod_mec) or (cod_mec4=:cod_mec) or")},
                                      {3, QStringLiteral("(cod_mec5=:cod_mec))")},
                                      {9, QStringLiteral("order by cod_ord")}});
    datasEOrdens(l, 5, QStringLiteral("Cod_Ord"), 6, QStringLiteral("Data_Ord"), f, p);
    if (f.status) l[7] = clausulaStatus(*f.status, QStringLiteral("Status_ord"));
    return l;
}

// The date range applies to the item's DATA_LAN, while the status comes from its order. The inner
// joins drop an item whose product or order row is missing.
QStringList linhasItens(const FiltrosComissao& f, QVariantMap& p)
{
    QStringList l = linhasVazias(
        11, {{0, QStringLiteral("select i.CONTROL, i.COD_ORD, i.COD_MER, i.QTD_ORD, i.VLR_UNI, i.SUB_TOTAL, i.DATA_LAN, i.COD_MEC, i.COM_MEC,")},
             {1, QStringLiteral(" m.nom_mer, m.dep_mer, o.status_ord, o.pla_vei")},
             {2, QStringLiteral(" from ITENS_ORDEM i join mercadorias m on i.cod_mer = m.cod_red join ORDEM_SERVICO O on o.cod_ord= i.cod_ord")},
             {3, QStringLiteral("where (i.cod_mec=:cod_mec)")},
             {10, QStringLiteral("order by i.cod_ord")}});
    datasEOrdens(l, 6, QStringLiteral("i.Cod_Ord"), 7, QStringLiteral("i.Data_lan"), f, p);
    if (f.produtos) l[8] = faixa(QStringLiteral("i.Cod_mer"), QStringLiteral("mer"), f.produtos->first, f.produtos->second, p);
    if (f.status) l[9] = clausulaStatus(*f.status, QStringLiteral("o.Status_ord"));
    return l;
}

// The product range is not applied to services, so in the profit model it narrows the products
// alone.
QStringList linhasServicos(const FiltrosComissao& f, QVariantMap& p)
{
    QStringList l = linhasVazias(10, {{0, QStringLiteral("select s.*, o.status_ord, o.pla_vei")},
                                      {1, QStringLiteral(" from SERVICO_ORDEM s, ordem_servico o")},
                                      {2, QStringLiteral("where (s.cod_mec=:cod_mec) and (s.cod_ord = o.cod_ord)")},
                                      {9, QStringLiteral("order by s.cod_ord")}});
    datasEOrdens(l, 5, QStringLiteral("s.Cod_Ord"), 6, QStringLiteral("s.Data_lan"), f, p);
    if (f.status) l[8] = clausulaStatus(*f.status, QStringLiteral("o.Status_ord"));
    return l;
}

QStringList linhasDepartamentos(const FiltrosComissao& f, int mecanico, QVariantMap& p)
{
    // Two sums, each a subquery with its own filter lines (7 to 10 and 19 to 22).
    QStringList l = linhasVazias(26, {{0, QStringLiteral("select d.cod_dep, d.nom_dep,")},
                                      {1, QStringLiteral(" (select sum(i.com_mec * i.sub_total / 100)")},
                                      {2, QStringLiteral("  from ITENS_ORDEM i, mercadorias m")},
                                      {3, QStringLiteral("  where (i.cod_mer = m.cod_red) and (m.dep_mer = d.cod_dep)")},
                                      {11, QStringLiteral(" ) as VlrComissao,")},
                                      {13, QStringLiteral(" (select sum(i.sub_total)")},
                                      {14, QStringLiteral("  from ITENS_ORDEM i, mercadorias m")},
                                      {15, QStringLiteral("  where (i.cod_mer = m.cod_red) and (m.dep_mer = d.cod_dep)")},
                                      {23, QStringLiteral(" ) as SubTotal")},
                                      {24, QStringLiteral("from Departamentos D")},
                                      {25, QStringLiteral("Order by d.Nom_dep")}});
    // Bound here, unlike the :cod_mec of the other statements, because this one does not go
    // through linhasDe. One value serves both subqueries.
    p.insert(QStringLiteral("mec"), mecanico);
    // Both sums must carry the same filters, or the commission and the value printed side by side
    // would cover different items. The second pass binds the same names to the same values, which
    // leaves the map unchanged.
    for (int base : {7, 19}) {
        l[base] = QStringLiteral("AND (I.cod_mec = :mec)");
        datasEOrdens(l, base + 1, QStringLiteral("i.Cod_Ord"), base + 2, QStringLiteral("i.Data_lan"), f, p);
        if (f.produtos) l[base + 3] = faixa(QStringLiteral("i.Cod_mer"), QStringLiteral("mer"), f.produtos->first, f.produtos->second, p);
    }
    return l;
}

// The mechanics are read once, and their order is the order of the report's blocks. The printer
// has to be opened before the first heading, and the footer comes after the final totals.
void imprimeComissao(TfrmRdp& r, TdtmAplicativo& m, ModeloComissao modelo, const FiltrosComissao& filtros, bool assistencia, const QDate& hoje,
                     const LinhaPlanilha& planilha)
{
    FiltrosComissao f = filtros;
    if (modelo == ModeloComissao::Departamentos) f.status.reset(); // the model has no status filter
    m.dtmConectBancoMrg(true);
    QVariantMap pm;
    const QList<QVariantMap> mecanicos = consulta(m, linhasMecanicos(f, pm), pm);
    Relatorio rel{r, modelo, assistencia, planilha};
    r.RDPAbrir(true, 6, rel.largura(), 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    rel.titulo();
    const bool placa = !assistencia;
    // What these hold depends on the model: final is the commission, or the orders' value in the
    // two order models; finalSub is the value the commission is taken on, or the products in the
    // profit model, where finalServ takes the services.
    vk::Decimal final, finalSub, finalServ;
    // Each call starts with an empty map and binds :cod_mec after the builder has added its
    // ranges, so nothing carries over from one mechanic to the next.
    auto linhasDe = [&](QStringList (*linhas)(const FiltrosComissao&, QVariantMap&), const QVariantMap& mec) {
        QVariantMap p;
        const QStringList l = linhas(f, p);
        p.insert(QStringLiteral("cod_mec"), mec.value(QStringLiteral("COD_MEC")));
        return consulta(m, l, p);
    };

    for (const QVariantMap& mec : mecanicos) {
        const QString nome = texto(mec, "NOM_MEC");
        switch (modelo) {
        case ModeloComissao::Relatorio:
        case ModeloComissao::Totalizador: {
            const bool relatorio = modelo == ModeloComissao::Relatorio;
            const vk::Decimal codigo = dec(mec, "COD_MEC");
            vk::Decimal total;
            bool primeira = true;
            for (const QVariantMap& o : linhasDe(&linhasOrdens, mec)) {
                // Every slot the mechanic fills counts.
                vk::Decimal v;
                // A mechanic in slots 1 and 3 with 50 and 30 gets 80 for the order. An empty slot
                // reads as 0 and cannot match, as the listed codes are above 0.
                for (int s = 1; s <= 5; ++s) {
                    const QByteArray c = "COD_MEC" + QByteArray::number(s), vl = "VLR_MEC" + QByteArray::number(s);
                    if (dec(o, c.constData()) == codigo) v = v + dec(o, vl.constData());
                }
                // Tested before the name is printed, so a mechanic whose orders are all worth
                // nothing leaves no trace on the report.
                if (!(v > vk::Decimal())) continue;
                if (primeira) {
                    primeira = false;
                    rel.TestaEnd(3);
                    if (relatorio) r.RDPLinha(rel.linha++, 1, false, kE, QString(80, QLatin1Char('-')));
                    r.RDPLinha(rel.linha++, 1, false, kE, QStringLiteral("->  ") + rel.pessoa() + QStringLiteral(": ") + texto(mec, "COD_MEC") + QLatin1Char(' ') + nome);
                }
                if (relatorio) {
                    rel.TestaEnd(1);
                    r.RDPAjustaLinha(7, texto(o, "COD_ORD"), kD);
                    r.RDPAjustaLinha(10, data(o, "DATA_ORD"), kE);
                    if (placa) r.RDPAjustaLinha(22, texto(o, "PLA_VEI"), kE);
                    r.RDPAjustaLinha(35, texto(o, "NOM_CLI"), kE);
                    r.RDPAjustaLinha(79, valor(v), kD);
                    rel.imprime();
                    rel.grava({nome, kA, texto(o, "COD_ORD"), kA, data(o, "DATA_ORD"), kA, texto(o, "NOM_CLI"), kA, numero(v), kN});
                }
                total = total + v;
                final = final + v;
            }
            if (total > vk::Decimal()) {
                rel.TestaEnd(3);
                if (relatorio) {
                    r.RDPAjustaLinha(79, QString(30, QLatin1Char('-')), kD);
                    rel.imprime();
                    r.RDPAjustaLinha(79, QStringLiteral("Total: ") + valor(total), kD);
                    rel.imprime();
                } else rel.grava({nome, kA, numero(total), kN});
            }
            break;
        }
        case ModeloComissao::Mercadorias:
        case ModeloComissao::MaoDeObra: {
            const bool servico = modelo == ModeloComissao::MaoDeObra;
            const QList<QVariantMap> linhas = servico ? linhasDe(&linhasServicos, mec) : linhasDe(&linhasItens, mec);
            if (linhas.isEmpty()) break;
            rel.PrintMec(mec);
            vk::Decimal sub, com;
            for (const QVariantMap& i : linhas) {
                const vk::Decimal st = dec(i, servico ? "SUB_TOT" : "SUB_TOTAL");
                // The rate is a percentage and each line is rounded on its own: 2.5 on 33.33 is
                // 0.83325, kept as 0.83. The totals add these rounded amounts, so they match the
                // printed column.
                const vk::Decimal c = (dec(i, "COM_MEC") * st).divide(vk::Decimal(100), 2, vk::Rounding::HalfAwayFromZero);
                const QString descricao = servico ? texto(i, "DES_SER") : texto(i, "COD_MER") + QLatin1Char(' ') + texto(i, "NOM_MER");
                rel.TestaEnd(2);
                r.RDPAjustaLinha(10, texto(i, "COD_ORD"), kD);
                r.RDPAjustaLinha(13, data(i, "DATA_LAN"), kE);
                if (placa) r.RDPAjustaLinha(25, texto(i, "PLA_VEI"), kE);
                r.RDPAjustaLinha(40, descricao, kE);
                r.RDPAjustaLinha(110, reais(st), kD);
                r.RDPAjustaLinha(120, valor(dec(i, "COM_MEC")), kD);
                r.RDPAjustaLinha(134, reais(c), kD);
                rel.imprime();
                rel.grava({nome, kA, texto(i, "COD_ORD"), kA, data(i, "DATA_LAN"), kA, servico ? descricao : texto(i, "NOM_MER"), kA, numero(st), kN,
                           numero(dec(i, "COM_MEC")), kN, numero(c), kN});
                sub = sub + st;
                com = com + c;
            }
            rel.TestaEnd(2);
            r.RDPAjustaLinha(90, QString::fromUtf8("Total Comissão:"), kD);
            r.RDPAjustaLinha(110, reais(sub), kD);
            r.RDPAjustaLinha(134, reais(com), kD);
            rel.imprime();
            rel.reguaCheia();
            finalSub = finalSub + sub;
            final = final + com;
            break;
        }
        case ModeloComissao::Departamentos: {
            QVariantMap p;
            const QStringList l = linhasDepartamentos(f, mec.value(QStringLiteral("COD_MEC")).toInt(), p);
            vk::Decimal sub, com;
            bool algum = false;
            for (const QVariantMap& d : consulta(m, l, p)) {
                const vk::Decimal st = dec(d, "SUBTOTAL");
                if (!(st > vk::Decimal())) continue;
                // The database's sum of the unrounded commissions.
                const vk::Decimal c = dec(d, "VLRCOMISSAO");
                // The name waits for the first department with a value above zero; a mechanic
                // without one is not printed at all.
                if (!algum) rel.PrintMec(mec);
                algum = true;
                rel.TestaEnd(2);
                r.RDPAjustaLinha(15, texto(d, "COD_DEP"), kD);
                r.RDPAjustaLinha(20, texto(d, "NOM_DEP"), kE);
                r.RDPAjustaLinha(110, reais(st), kD);
                r.RDPAjustaLinha(134, reais(c), kD);
                rel.imprime();
                rel.grava({nome, kA, texto(d, "COD_DEP") + QLatin1Char(' ') + texto(d, "NOM_DEP"), kA, numero(st), kN, numero(c), kN});
                sub = sub + st;
                // Sums of unrounded amounts can differ by cents from the per-line models: two
                // items of 0.83325 in one department make 1.6665, shown as 1,67, where Mercadorias
                // adds 0.83 twice and shows 1,66.
                com = com + c;
            }
            if (!algum) break;
            rel.TestaEnd(3);
            r.RDPAjustaLinha(20, QString::fromUtf8("Total técnico: "), kE);
            r.RDPAjustaLinha(110, reais(sub), kD);
            r.RDPAjustaLinha(134, reais(com), kD);
            rel.imprime();
            rel.reguaCheia();
            finalSub = finalSub + sub;
            final = final + com;
            break;
        }
        case ModeloComissao::Lucratividade: {
            const QList<QVariantMap> itens = linhasDe(&linhasItens, mec);
            const QList<QVariantMap> servicos = linhasDe(&linhasServicos, mec);
            // Both lists are read first so that the name is printed once, and only when either has
            // rows.
            if (itens.isEmpty() && servicos.isEmpty()) break;
            rel.PrintMec(mec);
            vk::Decimal prod, serv;
            // Prints one row and hands back its value, so products and services share a layout
            // while the loops below keep their sums apart.
            auto linha = [&](const QVariantMap& i, bool servico) {
                const vk::Decimal st = dec(i, servico ? "SUB_TOT" : "SUB_TOTAL");
                const QString descricao = servico ? texto(i, "DES_SER") : texto(i, "COD_MER") + QLatin1Char(' ') + texto(i, "NOM_MER");
                rel.TestaEnd(2);
                r.RDPAjustaLinha(10, texto(i, "COD_ORD"), kD);
                r.RDPAjustaLinha(13, data(i, "DATA_LAN"), kE);
                if (placa) r.RDPAjustaLinha(25, texto(i, "PLA_VEI"), kE);
                r.RDPAjustaLinha(40, descricao, kE);
                r.RDPAjustaLinha(134, reais(st), kD);
                rel.imprime();
                rel.grava({nome, kA, texto(i, "COD_ORD"), kA, data(i, "DATA_LAN"), kA, servico ? descricao : texto(i, "NOM_MER"), kA, numero(st), kN});
                return st;
            };
            for (const QVariantMap& i : itens) prod = prod + linha(i, false);
            for (const QVariantMap& s : servicos) serv = serv + linha(s, true);
            rel.TestaEnd(2);
            r.RDPAjustaLinha(80, QStringLiteral("Total:"), kD);
            r.RDPAjustaLinha(100, QStringLiteral("Serv.: ") + valor(serv), kD);
            r.RDPAjustaLinha(120, QStringLiteral("Prod.: ") + valor(prod), kD);
            r.RDPAjustaLinha(134, valor(serv + prod), kD);
            rel.imprime();
            rel.reguaCheia();
            // The sheet row keeps the heading's five columns: name blank, captions in the text
            // cells, and only the combined sum as a number.
            rel.grava({QString(), kA, QStringLiteral("Total:"), kA, QStringLiteral("Serv.: ") + valor(serv), kA, QStringLiteral("Prod.: ") + valor(prod), kA,
                       numero(serv + prod), kN});
            finalServ = finalServ + serv;
            finalSub = finalSub + prod;
            break;
        }
        }
    }

    // Grand totals after the last mechanic. The two order models print theirs only above zero; the
    // others print the row even when it is all zeros.
    switch (modelo) {
    case ModeloComissao::Relatorio:
    case ModeloComissao::Totalizador:
        if (final > vk::Decimal()) {
            rel.TestaEnd(2);
            ++rel.linha;
            r.RDPAjustaLinha(79, QStringLiteral("Total Final: ") + valor(final), kD);
            rel.imprime();
        }
        break;
    case ModeloComissao::Mercadorias:
    case ModeloComissao::MaoDeObra:
        rel.TestaEnd(2);
        r.RDPAjustaLinha(90, QString::fromUtf8("Total Final das Comissões:"), kD);
        r.RDPAjustaLinha(110, valor(finalSub), kD);
        r.RDPAjustaLinha(134, reais(final), kD);
        rel.imprime();
        break;
    case ModeloComissao::Departamentos:
        rel.TestaEnd(2);
        r.RDPAjustaLinha(20, QStringLiteral("Total Final: "), kE);
        r.RDPAjustaLinha(110, reais(finalSub), kD);
        r.RDPAjustaLinha(134, reais(final), kD);
        rel.imprime();
        break;
    case ModeloComissao::Lucratividade:
        rel.TestaEnd(2);
        r.RDPAjustaLinha(80, QStringLiteral("Total Final:"), kD);
        r.RDPAjustaLinha(100, QStringLiteral("Serv.: ") + valor(finalServ), kD);
        r.RDPAjustaLinha(120, QStringLiteral("Prod.: ") + valor(finalSub), kD);
        r.RDPAjustaLinha(134, valor(finalServ + finalSub), kD);
        rel.imprime();
        // Of the grand totals only this one goes to the sheet.
        rel.grava({QString(), kA, QStringLiteral("Total Final:"), kA, QStringLiteral("Serv.: ") + valor(finalServ), kA,
                   QStringLiteral("Prod.: ") + valor(finalSub), kA, numero(finalServ + finalSub), kN});
        break;
    }
    r.RDPRodape();
    // For a sheet the rows have already gone out through the callback, so the print run ends with
    // RDPAborta; on paper RDPFechar ends it.
    if (planilha) r.RDPAborta();
    else r.RDPFechar();
}

} // namespace vk::os
