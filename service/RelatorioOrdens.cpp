/*
 * Builds two text reports, one of service orders and one of the products used in them, and can
 * feed the same figures to a spreadsheet callback. A builder turns the filters into a list of SQL
 * lines with fixed positions and fills a parameter map; consulta joins and runs them and returns
 * the rows as maps. The print functions place cells at fixed columns on the TfrmRdp and let Pagina
 * track the next line and break pages. Each run calls dtmConectBancoMrg before its first statement
 * and RDPAbrir before printing, and ends with RDPRodape, then RDPAborta if a spreadsheet callback
 * was given or RDPFechar if not.
 */
#include "RelatorioOrdens.h"

#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Decimal.h>
#include <platform/db/Query.h>

#include <QRegularExpression>

namespace vk::os {

namespace {

// Two sets of marks share this block. kE and kD tell RDPAjustaLinha how to align a cell; kA, kN
// and kDt follow each value in a spreadsheet row and give its kind: text, number or date. kD and
// kDt hold the same letter but belong to different sets, so don't merge them.
const QString kE = QStringLiteral("E");
const QString kD = QStringLiteral("D");
const QString kA = QStringLiteral("A");
const QString kN = QStringLiteral("N");
const QString kDt = QStringLiteral("D");

// A column that is missing, or whose value decimalOf can't turn into a number, counts as zero, so
// sums and cells need no check of their own.
vk::Decimal dec(const QVariantMap& l, const char* c)
{
    return decimalOf(l.value(QLatin1String(c))).value_or(vk::Decimal());
}

// The key must be the column name in capitals, as consulta stores it. The map lookup is
// case-sensitive, and an unknown name gives an empty text instead of an error.
QString texto(const QVariantMap& l, const char* c)
{
    return l.value(QLatin1String(c)).toString().trimmed();
}

// An invalid date gives an empty text, so a column without a date leaves a blank cell.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString data(const QVariantMap& l, const char* c)
{
    return data(l.value(QLatin1String(c)).toDate());
}

// "#,##0.00" (or as many decimals as asked) with the program's separators: 1.234,56
QString valor(const vk::Decimal& d, int casas = 2)
{
    // Round first and take the sign from the rounded value: -0.004 with two decimals becomes zero
    // and prints as 0,00, without a minus.
    const vk::Decimal v = d.round(casas, vk::Rounding::HalfAwayFromZero);
    QString inteiro = v.abs().toString();
    const qsizetype ponto = inteiro.indexOf(QLatin1Char('.'));
    QString fracao = ponto >= 0 ? inteiro.mid(ponto + 1) : QString();
    inteiro = ponto >= 0 ? inteiro.left(ponto) : inteiro;
    // Points go in from the right, so an insertion doesn't move the places still to come. For
    // 1234567 the size is 7: i = 4 gives 1234.567, then i = 1 gives 1.234.567. The test i > 0
    // keeps a point from leading a number such as 123.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    QString s = (v < vk::Decimal() ? QStringLiteral("-") : QString()) + inteiro;
    // A short fraction is filled with zeros on the right: 7.5 has the fraction 5, which becomes 50
    // and prints as 7,50.
    if (casas > 0) s += QLatin1Char(',') + fracao.leftJustified(casas, QLatin1Char('0')).left(casas);
    return s;
}

// A plain number: no thousands, the decimals it has (1,5).
QString simples(const vk::Decimal& v)
{
    return v.normalized().toShortString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// The form for spreadsheet cells: rounded like valor, but with the decimal's own point and no
// thousands separators.
QString numero(const vk::Decimal& v, int casas = 2)
{
    return v.round(casas, vk::Rounding::HalfAwayFromZero).toString();
}

// Reads the whole result into memory and closes the query before returning, so callers can run
// further statements while they loop over the rows. The parameters in p must match the names used
// in the lines.
QList<QVariantMap> consulta(TdtmAplicativo& m, const QStringList& linhas, const QVariantMap& p)
{
    vk::db::Query q(m.reportDb, linhas.join(QLatin1Char('\n')), p, &m.reportTx);
    QList<QVariantMap> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap row;
        // Names are stored in capitals whatever case the statement uses. Two columns with the same
        // name would share one key and the later one would win.
        for (int i = 0; i < q.FieldCount(); ++i) row.insert(q.Fields(i).name().toUpper(), q.Fields(i).value());
        rows << row;
    }
    q.Close();
    return rows;
}

// Gives a range condition with both ends included and adds its two parameters: nome "ord" on
// Cod_Ord yields "and (Cod_Ord >= :ord1) and (Cod_Ord <= :ord2)". The column is pasted into the
// text, so pass only fixed names; the values travel as parameters. nome must be unique within a
// statement, because insert replaces an earlier value of the same name.
QString faixa(const QString& coluna, const QString& nome, const QVariant& a, const QVariant& b, QVariantMap& p)
{
    p.insert(nome + QLatin1Char('1'), a);
    p.insert(nome + QLatin1Char('2'), b);
    return QStringLiteral("and (") + coluna + QStringLiteral(" >= :") + nome + QStringLiteral("1) and (") + coluna + QStringLiteral(" <= :") + nome +
           QStringLiteral("2)");
}

// One comparison with one parameter, as in "and (O.Pla_Vei like :pla)". With like, the value is
// used as it comes: no wildcard is added here, so the match is partial only if the value itself
// holds one.
QString igual(const QString& coluna, const QString& op, const QString& nome, const QVariant& v, QVariantMap& p)
{
    p.insert(nome, v);
    return QStringLiteral("and (") + coluna + QLatin1Char(' ') + op + QStringLiteral(" :") + nome + QLatin1Char(')');
}

// The filters both tabs share, into their lines: `o` the order table's prefix ("" or "O."),
// `l` the line of each filter.
struct LinhasComuns {
    // Filled by position from a brace list, so the field order here must agree with the lists in
    // linhasRelatorioOrdens and filtrosProduto. Each number must lie inside the statement's list
    // and differ from the others, or one filter would overwrite another and silently widen the
    // result.
    int cliente, numeros, datas, status, placa, descricao, empresa, fechamento, ficha, quemRec, quemFez, quemCon, analise, faturamento;
};

// A filter that isn't set leaves its line empty, which becomes a harmless blank line in the joined
// SQL. The fragments built by faixa and igual start with "and", so the caller must already have a
// where with a condition above them.
void comuns(QStringList& l, const FiltrosOrdemComum& f, const QString& o, const LinhasComuns& n, QVariantMap& p)
{
    // The prefix is needed when the statement joins Itens_ordem and Ordem_servico: Cod_Ord is in
    // both tables, and without "O." the name would be ambiguous.
    auto c = [&o](const char* col) { return o + QLatin1String(col); };
    if (f.cliente) l[n.cliente] = igual(c("Cod_Cli"), QStringLiteral("="), QStringLiteral("cli"), *f.cliente, p);
    if (f.numeros) l[n.numeros] = faixa(c("Cod_Ord"), QStringLiteral("ord"), f.numeros->first, f.numeros->second, p);
    if (f.datas) l[n.datas] = faixa(c("Data_Ord"), QStringLiteral("emi"), f.datas->first, f.datas->second, p);
    if (f.status) l[n.status] = clausulaStatus(*f.status, o.isEmpty() ? QStringLiteral("Status_ord") : QStringLiteral("o.Status_ord"));
    if (f.placa) l[n.placa] = igual(c("Pla_Vei"), QStringLiteral("like"), QStringLiteral("pla"), f.placa->toUpper(), p);
    if (f.descricao) l[n.descricao] = igual(c("Des_ord"), QStringLiteral("like"), QStringLiteral("des"), f.descricao->toUpper(), p);
    if (f.empresa) l[n.empresa] = igual(c("cod_emp"), QStringLiteral("="), QStringLiteral("emp"), *f.empresa, p);
    if (f.fechamento) l[n.fechamento] = faixa(c("Data_Fec"), QStringLiteral("fec"), f.fechamento->first, f.fechamento->second, p);
    if (f.ficha) l[n.ficha] = igual(c("Cod_ficha"), QStringLiteral("="), QStringLiteral("fic"), *f.ficha, p);
    if (f.quemRec) l[n.quemRec] = igual(c("QUEM_REC"), QStringLiteral("="), QStringLiteral("rec"), *f.quemRec, p);
    if (f.quemFez) l[n.quemFez] = igual(c("QUEM_FEZ"), QStringLiteral("="), QStringLiteral("fez"), *f.quemFez, p);
    if (f.quemCon) l[n.quemCon] = igual(c("QUEM_CON"), QStringLiteral("="), QStringLiteral("con"), *f.quemCon, p);
    if (f.analise) l[n.analise] = igual(c("Status_analise"), QStringLiteral("="), QStringLiteral("ana"), f.analise->toUpper(), p);
    if (f.faturamento) l[n.faturamento] = faixa(c("Data_fat"), QStringLiteral("fat"), f.faturamento->first, f.faturamento->second, p);
}

// The range must be set, because it is read without a check; the callers test the filter first.
QString periodo(const FaixaData& f)
{
    return data(f->first) + QStringLiteral(" a ") + data(f->second);
}

// The report filter is applied in code, row by row, and not in the SQL. A text of blanks alone
// counts as none. The statement has to select LAUDO_ORD, or every row would look as if it had
// none.
bool temLaudo(const QVariantMap& o)
{
    return !o.value(QStringLiteral("LAUDO_ORD")).toString().trimmed().isEmpty();
}

QString textoStatus(int s)
{
    // The empty entry at index 0 lets the status number serve directly as the index: 2 gives
    // Andamento. Numbers outside 1 to 6 give an empty text.
    static const char* const t[] = {"", "Orcamento", "Andamento", "Pronto", "Faturada", "Garantia andamento", "Garantia pronto"};
    return s >= 1 && s <= 6 ? QString::fromLatin1(t[s]) : QString();
}

// The page's lines and its break, with the heading handed in.
struct Pagina {
    TfrmRdp& r;
    int largura;
    std::function<void()> titulo;
    // The next free line of the page. It moves on with imprime and regua, and the heading sets it
    // back to 6.
    int linha = 6;
    void imprime() { r.RDPPrintAjuste(linha++); }
    void regua() { r.RDPLinha(linha++, 1, false, kE, QString(largura, QLatin1Char('-'))); }
    void TestaEnd(int n)
    {
        if (linha > 63 - n) {
            r.RDPRodape();
            titulo();
        }
    }
};

} // namespace

// The list has 23 fixed places, and p receives the parameters of the filters that are set. The
// places must keep SQL order: select, where, filters, then order by.
QStringList linhasRelatorioOrdens(const FiltrosOrdens& f, QVariantMap& p)
{
    QStringList l(23);
    l[0] = QStringLiteral("select * from ordem_servico");
    // This condition gives the filters a where to follow, and it also leaves out orders without a
    // positive client number.
    l[1] = QStringLiteral("where (cod_cli>0)");
    // Place 15 is skipped here because the next line uses it for previsao, a filter only this
    // report has.
    comuns(l, f, QString(), {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}, p);
    if (f.previsao) l[15] = faixa(QStringLiteral("Data_Prev_Serv"), QStringLiteral("pre"), f.previsao->first, f.previsao->second, p);
    l[20] = f.ordem == FiltrosOrdens::Ordem::Numero    ? QStringLiteral("order by COD_ORD")
            : f.ordem == FiltrosOrdens::Ordem::Cliente ? QStringLiteral("order by COD_CLI")
                                                       : QStringLiteral("order by DATA_ORD");
    return l;
}

namespace {

// Puts the product report's filters into the sixteen places from base to base + 15. Offsets 7 and
// 12 are left out of the common list for the product and launch ranges below. With base 3 they
// fill 3 to 18, with base 13 they fill 13 to 28; the order by must stay after that.
void filtrosProduto(QStringList& l, int base, const FiltrosProdutos& f, QVariantMap& p)
{
    comuns(l, f, QStringLiteral("O."), {base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 8, base + 9, base + 14, base + 10,
                                        base + 11, base + 13, base + 15},
           p);
    if (f.produtos) l[base + 7] = faixa(QStringLiteral("I.Cod_Mer"), QStringLiteral("mer"), f.produtos->first, f.produtos->second, p);
    if (f.lancamento) l[base + 12] = faixa(QStringLiteral("i.Data_lan"), QStringLiteral("lan"), f.lancamento->first, f.lancamento->second, p);
}

} // namespace

// The item lines of one product, with the same order and item filters as linhasProdutos. The two
// must stay in step: a filter applied in only one of them would list products without lines, or
// lines outside the choice. LAUDO_ORD is selected so that temLaudo can test each line.
QStringList linhasItensProduto(const FiltrosProdutos& f, int produto, QVariantMap& p)
{
    QStringList l(26);
    l[0] = QStringLiteral("select I.COD_ORD, I.COD_MER, I.QTD_ORD, I.VLR_UNI, I.SUB_TOTAL, I.DATA_LAN, O.DES_ORD, O.PLA_VEI, O.NOM_CLI, O.DATA_ORD, "
                          "O.LAUDO_ORD from Itens_ordem I, Ordem_servico O");
    l[1] = QStringLiteral("where  (I.cod_ord = O.cod_ord) ");
    l[2] = QStringLiteral(" and Cod_mer = :produto");
    p.insert(QStringLiteral("produto"), produto);
    filtrosProduto(l, 3, f, p);
    // Each product's lines by product and launch date, whatever filters are on.
    l[19] = QStringLiteral("order by I.COD_MER, I.data_lan, I.COD_ORD");
    return l;
}

// The products that have at least one item line passing the filters. The join yields a product
// once per item line, and distinct brings it back to one row. departamento narrows the list to one
// department for the grouped report; without it the chosen departments come together.
QStringList linhasProdutos(const FiltrosProdutos& f, std::optional<int> departamento, QVariantMap& p)
{
    QStringList l(38);
    l[0] = QStringLiteral("Select distinct m.Cod_Red, m.Cod_Bar, m.Nom_Mer, m.Dep_Mer,");
    l[1] = QStringLiteral("           m.Icm_Prog, m.Uni_Mer, m.Vlr_com, m.Vlr_Cus,m.custo_ope");
    l[2] = QStringLiteral("from mercadorias m, Itens_ordem I, Ordem_servico O");
    l[3] = QStringLiteral("where (m.cod_red=i.cod_mer) and (I.cod_ord = O.cod_ord) ");
    // A list that isn't set means no filter, while a list that is set but empty must find nothing.
    // It becomes (1=0), since "in ()" is not valid SQL. Two departments give "m.dep_mer in (:dep0,
    // :dep1)", with one parameter each.
    if (f.departamentos) {
        QStringList nomes;
        for (int i = 0; i < f.departamentos->size(); ++i) {
            const QString n = QStringLiteral("dep%1").arg(i);
            nomes << QLatin1Char(':') + n;
            p.insert(n, f.departamentos->at(i));
        }
        l[5] = nomes.isEmpty() ? QStringLiteral(" and (1=0)") : QStringLiteral(" and m.dep_mer in (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (f.nome) {
        l[6] = QStringLiteral(" and m.Nom_Mer like :nome");
        // Matches names that begin with the text: "filtro" is sent as FILTRO%.
        p.insert(QStringLiteral("nome"), f.nome->toUpper() + QLatin1Char('%'));
    }
    if (departamento) {
        l[10] = QStringLiteral(" and m.Dep_mer = :departamento");
        p.insert(QStringLiteral("departamento"), *departamento);
    }
    filtrosProduto(l, 13, f, p);
    // With select distinct, the order column has to be in the select list, so a new choice here
    // needs its column there too.
    l[35] = f.ordem == FiltrosProdutos::Ordem::CodBar   ? QStringLiteral("order by  m.Cod_Bar")
            : f.ordem == FiltrosProdutos::Ordem::CodRed ? QStringLiteral("order by  m.Cod_Red")
                                                        : QStringLiteral("order by  m.Nom_Mer");
    return l;
}

// Prints the orders with their totals and, if asked, the lines of each order. planilha and avanca
// may be empty: the first receives the rows as value and kind pairs, the second is called once per
// printed order and once per detail line.
void imprimeOrdens(TfrmRdp& r, TdtmAplicativo& m, const FiltrosOrdens& f, bool mecanica, const QDate& hoje, const LinhaPlanilha& planilha,
                   const Progresso& avanca)
{
    auto grava = [&](const QStringList& l) {
        if (planilha) planilha(l);
    };
    auto passo = [&] {
        if (avanca) avanca();
    };
    m.dtmConectBancoMrg(true);
    QVariantMap par;
    // The builder fills par while the arguments are being evaluated. This works in whatever order
    // that happens, because consulta takes par by reference and reads it only once it runs.
    const QList<QVariantMap> ordens = consulta(m, linhasRelatorioOrdens(f, par), par);
    r.RDPAbrir(true, 6, 160, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    const bool periodos = f.datas || f.fechamento || f.quemCon || f.previsao;
    if (periodos) {
        grava({f.datas ? QStringLiteral("Abertura: ") + periodo(f.datas) : QString(), kA,
               f.fechamento ? QStringLiteral("Fechamento: ") + periodo(f.fechamento) : QString(), kA,
               f.previsao ? QStringLiteral("Atendimento: ") + periodo(f.previsao) : QString(), kA,
               f.quemCon ? QStringLiteral("Quem concluiu: ") + f.nomeQuemCon : QString(), kA});
    }
    QStringList titulos;
    // Sixteen titles, each followed by its kind. The row written for each order below must keep
    // the same sixteen columns in the same order.
    for (const char* t : {"Ordem", "Descrição", "Placa", "Cliente", "Data", "Itens", "Diversos", "Serviços", "Desc/acre", "Ordem", "Status", "Fechameto",
                          "Orçamento", "Previsão", "Nota Fiscal", "Ficha"})
        titulos << QString::fromUtf8(t) << kA;
    grava(titulos);
    // The heading is assigned after construction because it captures pg itself. Until then titulo
    // is empty, and calling it would throw, so nothing may test for a page break before the
    // assignment.
    Pagina pg{r, 160, {}};
    pg.titulo = [&] {
        r.RDPCabecalho(f.comItens ? QString::fromUtf8("Relatorio de ordem de serviço com itens") : QString::fromUtf8("Relatorio de ordem de serviço"));
        pg.linha = 6;
        if (periodos) {
            if (f.datas) r.RDPAjustaLinha(10, QStringLiteral("Abertura: ") + periodo(f.datas), kE);
            if (f.fechamento) r.RDPAjustaLinha(50, QStringLiteral("Fechamento: ") + periodo(f.fechamento), kE);
            if (f.previsao) r.RDPAjustaLinha(90, QStringLiteral("Atendimento: ") + periodo(f.previsao), kE);
            // The name of who concluded is printed only with imprimeNome, whereas the spreadsheet
            // row above gets it whenever that filter is set.
            if (f.quemCon && f.imprimeNome) r.RDPAjustaLinha(130, QStringLiteral("Quem concluiu: ") + f.nomeQuemCon, kE);
            pg.imprime();
        }
        // These positions and alignments are repeated where the orders are printed, so move a
        // column in both places.
        r.RDPAjustaLinha(1, QStringLiteral("Ordem"), kE);
        if (mecanica) r.RDPAjustaLinha(23, QStringLiteral("Placa"), kE);
        r.RDPAjustaLinha(35, QStringLiteral("Cliente"), kE);
        r.RDPAjustaLinha(70, QStringLiteral("Data OS"), kE);
        r.RDPAjustaLinha(91, QStringLiteral("Itens"), kD);
        r.RDPAjustaLinha(101, QStringLiteral("Diversos"), kD);
        r.RDPAjustaLinha(111, QString::fromUtf8("Serviços"), kD);
        r.RDPAjustaLinha(121, QStringLiteral("Desc/acre"), kD);
        r.RDPAjustaLinha(135, QStringLiteral("Ordem"), kD);
        r.RDPAjustaLinha(140, QStringLiteral("Status"), kE);
        pg.imprime();
        if (f.dadosVeiculo) {
            const std::pair<int, const char*> t[] = {{5, "Veiculo"}, {30, "Cor"}, {50, "Chassi"}, {70, "Motor"}, {80, "Frota"}, {95, "Modelo"},
                                                     {110, "Combustivel"}, {130, "KM"}};
            for (const auto& [c, s] : t) r.RDPAjustaLinha(c, QLatin1String(s), kE);
            pg.imprime();
        }
        if (f.cabecalhoEstendido) {
            const std::pair<int, const char*> t[] = {{1, "Fechameto"}, {13, "Orçamento"}, {25, "Previsão"}, {38, "Nota Fiscal"}, {51, "Ficha"}};
            for (const auto& [c, s] : t) r.RDPAjustaLinha(c, QString::fromUtf8(s), kE);
            pg.imprime();
        }
        pg.regua();
    };
    pg.titulo();

    // Indexed by status number, 0 to 6. The closing block shows only 1 to 6.
    int contagem[7] = {};
    int impressas = 0;
    vk::Decimal produtos, diversos, servicos, acrescimos;
    // Lines to keep together for one order. The four are the rule above it, its own line, the
    // blank line and the "Serviço a efetuar" title; the two optional lines add one each. With both
    // on, n is 6 and a new page starts when linha is past 57.
    const int n = 4 + (f.cabecalhoEstendido ? 1 : 0) + (f.dadosVeiculo ? 1 : 0);
    for (const QVariantMap& o : ordens) {
        // The grand totals take every order of the statement.
        produtos = produtos + dec(o, "TOT_MER");
        diversos = diversos + dec(o, "TOT_DIV");
        servicos = servicos + dec(o, "TOT_SER");
        acrescimos = acrescimos + dec(o, "DESC_ACRE");
        // Orders skipped here are also missing from impressas and contagem, which count only what
        // is printed.
        if (f.laudo && !temLaudo(o)) continue;
        passo();
        ++impressas;
        const int status = o.value(QStringLiteral("STATUS_ORD")).toInt();
        const QString st = textoStatus(status);
        grava({texto(o, "COD_ORD"), kA, texto(o, "DES_ORD"), kA, texto(o, "PLA_VEI"), kA, texto(o, "NOM_CLI"), kA, data(o, "DATA_ORD"), kDt,
               numero(dec(o, "TOT_MER")), kN, numero(dec(o, "TOT_DIV")), kN, numero(dec(o, "TOT_SER")), kN, numero(dec(o, "DESC_ACRE")), kN,
               numero(dec(o, "TOT_ORD")), kN, st, kA, data(o, "DATA_FEC"), kDt, data(o, "DATA_VENC"), kDt, data(o, "DATA_PREV_SERV"), kDt,
               texto(o, "NRO_NOTA"), kA, texto(o, "COD_FICHA"), kA});
        pg.TestaEnd(n);
        if (f.servicoEfetuar && !f.comItens) pg.regua();
        r.RDPAjustaLinha(1, texto(o, "COD_ORD") + QStringLiteral(" - ") + texto(o, "DES_ORD"), kE);
        if (mecanica) r.RDPAjustaLinha(23, texto(o, "PLA_VEI"), kE);
        r.RDPAjustaLinha(35, texto(o, "NOM_CLI"), kE);
        r.RDPAjustaLinha(70, data(o, "DATA_ORD"), kE);
        r.RDPAjustaLinha(91, valor(dec(o, "TOT_MER")), kD);
        r.RDPAjustaLinha(101, valor(dec(o, "TOT_DIV")), kD);
        r.RDPAjustaLinha(111, valor(dec(o, "TOT_SER")), kD);
        r.RDPAjustaLinha(121, valor(dec(o, "DESC_ACRE")), kD);
        r.RDPAjustaLinha(135, valor(dec(o, "TOT_ORD")), kD);
        r.RDPAjustaLinha(140, st, kE);
        pg.imprime();
        // The status comes straight from the row, so the test keeps an unexpected number from
        // writing outside the array. Such an order is still printed, with an empty status.
        if (status >= 0 && status <= 6) ++contagem[status];
        if (f.dadosVeiculo) {
            // Only the first line of the text, cut to 25 characters, goes into the cell. The
            // pattern tries \r\n first so that a Windows line end counts as one break and not two.
            // split returns at least one piece, even for an empty text.
            const QString acessorios = o.value(QStringLiteral("ACESS_ORD")).toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))).value(0).left(25);
            // Values meet their headings by position, not by name: NRO_SERIE goes under Cor, the
            // first line of ACESS_ORD under Chassi, QUEM_LEVOU under Motor and MARCA under
            // Combustivel.
            const std::pair<int, QString> t[] = {{5, texto(o, "NOM_VEI")}, {30, texto(o, "NRO_SERIE")}, {50, acessorios},
                                                 {70, texto(o, "QUEM_LEVOU")}, {80, texto(o, "FROTA_VEI")}, {95, texto(o, "MODELO")},
                                                 {110, texto(o, "MARCA")}, {130, simples(dec(o, "KM_VEI"))}};
            for (const auto& [c, s] : t) r.RDPAjustaLinha(c, s, kE);
            pg.imprime();
        }
        if (f.cabecalhoEstendido) {
            const std::pair<int, QString> t[] = {{1, data(o, "DATA_FEC")}, {13, data(o, "DATA_VENC")}, {25, data(o, "DATA_PREV_SERV")},
                                                 {38, texto(o, "NRO_NOTA")}, {51, texto(o, "COD_FICHA")}};
            for (const auto& [c, s] : t) r.RDPAjustaLinha(c, s, kE);
            pg.imprime();
        }
        const QString aEfetuar = o.value(QStringLiteral("DES_SER")).toString();
        if (f.servicoEfetuar && !f.comItens && !aEfetuar.trimmed().isEmpty()) {
            // Leaves one blank line. This line and the title are already counted in n; the text
            // lines that follow have no fixed number, so each tests the page itself.
            ++pg.linha;
            r.RDPLinha(pg.linha++, 1, false, kE, QStringLiteral("Serviço a efetuar"));
            for (const QString& l : aEfetuar.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
                pg.TestaEnd(1);
                r.RDPAjustaLinha(5, l, kE);
                pg.imprime();
            }
        }
        if ((f.cabecalhoEstendido || f.dadosVeiculo) && !f.comItens) pg.regua();
        if (!f.comItens) continue;

        // The order number is the only parameter, and the three detail statements below share it.
        QVariantMap po{{QStringLiteral("cod_ord"), o.value(QStringLiteral("COD_ORD"))}};
        // The join with Mercadorias supplies the bar code and name, and it leaves out item lines
        // whose product isn't in that table.
        const QList<QVariantMap> itens = consulta(m,
            {QStringLiteral("select i.CONTROL, i.COD_ORD, i.COD_MER, i.QTD_ORD, i.VLR_UNI,      i.SUB_TOTAL, i.DATA_LAN, m.cod_bar, m.nom_mer"),
             QStringLiteral("from Itens_ordem i, Mercadorias m"), QStringLiteral("where (i.cod_ord =:cod_ord)  "),
             QStringLiteral("  and (i.cod_mer = m.cod_red )"), QStringLiteral("order by i.control")}, po);
        // Service lines and sundry products share one table and differ by tip_ser: 2 prints under
        // "Produtos diversos", 1 under "Descricao do serviço". Both lists come in launch order.
        auto servicosDo = [&](int tipo) {
            return consulta(m, {QStringLiteral("select * from servico_ordem"),
                                QStringLiteral("where (cod_ord =:cod_ord) and (tip_ser=%1)").arg(tipo), QStringLiteral("order by data_lan")}, po);
        };
        const QList<QVariantMap> extras = servicosDo(2), servs = servicosDo(1);
        for (int k = 0; k < itens.size(); ++k) {
            const QVariantMap& i = itens[k];
            // The heading comes with the first row, so an order without items prints none. The two
            // lists below work the same way.
            if (k == 0) {
                grava({QStringLiteral("Produto"), kA, QStringLiteral("Nome"), kA, QStringLiteral("Lancamento"), kA, QStringLiteral("Quantidade"), kA,
                       QString::fromUtf8("Valor unitário"), kA, QStringLiteral("Subtotal"), kA});
                pg.TestaEnd(1);
                r.RDPAjustaLinha(1, QStringLiteral("Produto"), kE);
                r.RDPAjustaLinha(72, QStringLiteral("Lancamento"), kE);
                r.RDPAjustaLinha(95, QStringLiteral("Quantidade"), kD);
                r.RDPAjustaLinha(115, QString::fromUtf8("Valor unitário"), kD);
                r.RDPAjustaLinha(135, QStringLiteral("Subtotal"), kD);
                pg.imprime();
            }
            passo();
            pg.TestaEnd(1);
            r.RDPAjustaLinha(3, texto(i, "COD_BAR"), kE);
            r.RDPAjustaLinha(21, texto(i, "NOM_MER"), kE);
            r.RDPAjustaLinha(72, data(i, "DATA_LAN"), kE);
            r.RDPAjustaLinha(92, simples(dec(i, "QTD_ORD")), kD);
            r.RDPAjustaLinha(112, valor(dec(i, "VLR_UNI")), kD);
            r.RDPAjustaLinha(135, valor(dec(i, "SUB_TOTAL")), kD);
            pg.imprime();
            grava({texto(i, "COD_BAR"), kA, texto(i, "NOM_MER"), kA, data(i, "DATA_LAN"), kDt, dec(i, "QTD_ORD").normalized().toString(), kN,
                   numero(dec(i, "VLR_UNI")), kN, numero(dec(i, "SUB_TOTAL")), kN});
        }
        for (int k = 0; k < extras.size(); ++k) {
            const QVariantMap& s = extras[k];
            if (k == 0) {
                // The empty first cell keeps the name, date, quantity, price and subtotal in the
                // same spreadsheet columns as the items above.
                grava({QString(), kA, QStringLiteral("Produtos diversos"), kA, QStringLiteral("Lancamento"), kA, QStringLiteral("Quantidade"), kA,
                       QString::fromUtf8("Valor unitário"), kA, QStringLiteral("Subtotal"), kA});
                // Asks for two lines so that the heading isn't left alone at the foot of a page
                // without its first row.
                pg.TestaEnd(2);
                r.RDPAjustaLinha(10, QStringLiteral("Produtos diversos"), kE);
                pg.imprime();
            }
            passo();
            pg.TestaEnd(1);
            r.RDPAjustaLinha(15, texto(s, "DES_SER"), kE);
            r.RDPAjustaLinha(72, data(s, "DATA_LAN"), kE);
            r.RDPAjustaLinha(92, simples(dec(s, "QTD_SER")), kD);
            r.RDPAjustaLinha(94, texto(s, "UNI_SER"), kE);
            r.RDPAjustaLinha(112, valor(dec(s, "VLR_UNI")), kD);
            r.RDPAjustaLinha(135, valor(dec(s, "SUB_TOT")), kD);
            pg.imprime();
            grava({QString(), kA, texto(s, "DES_SER"), kA, data(s, "DATA_LAN"), kDt, dec(s, "QTD_SER").normalized().toString(), kN,
                   numero(dec(s, "VLR_UNI")), kN, numero(dec(s, "SUB_TOT")), kN});
        }
        for (int k = 0; k < servs.size(); ++k) {
            const QVariantMap& s = servs[k];
            if (k == 0) {
                // Services have only a text and a subtotal; the three empty cells keep the
                // subtotal in the sixth column, below those of the items.
                grava({QString(), kA, QString::fromUtf8("Descricao do serviço"), kA, QString(), kA, QString(), kA, QString(), kA, QStringLiteral("Subtotal"), kA});
                pg.TestaEnd(2);
                r.RDPAjustaLinha(35, QString::fromUtf8("Descricao do serviço"), kE);
                pg.imprime();
            }
            passo();
            pg.TestaEnd(1);
            r.RDPAjustaLinha(40, texto(s, "DES_SER"), kE);
            r.RDPAjustaLinha(135, valor(dec(s, "SUB_TOT")), kD);
            pg.imprime();
            grava({QString(), kA, texto(s, "DES_SER"), kA, QString(), kA, QString(), kA, QString(), kA, numero(dec(s, "SUB_TOT")), kN});
        }
        pg.regua();
        grava({QString(), kA});
    }

    pg.TestaEnd(5);
    pg.regua();
    // Gives an empty text when no order has the status, and the cell is then not placed. Three
    // orders with status 1 give "Orcamento: 3".
    auto contado = [&](int s) { return contagem[s] > 0 ? textoStatus(s) + QStringLiteral(": ") + QString::number(contagem[s]) : QString(); };
    // Each closing line carries two status counts and one total. They share a line only for
    // layout: the counts of 1 and 2 have no tie to the product total beside them.
    const std::tuple<int, int, const char*, vk::Decimal> linhas[] = {
        {1, 2, "Total do produto: ", produtos}, {3, 4, "Total de diversos: ", diversos}, {5, 6, "Total de serviços: ", servicos}};
    for (const auto& [a, b, rotulo, v] : linhas) {
        if (!contado(a).isEmpty()) r.RDPAjustaLinha(60, contado(a), kD);
        if (!contado(b).isEmpty()) r.RDPAjustaLinha(80, contado(b), kD);
        r.RDPAjustaLinha(110, QString::fromUtf8(rotulo), kD);
        r.RDPAjustaLinha(135, valor(v), kD);
        pg.imprime();
    }
    if (!acrescimos.isZero()) {
        r.RDPAjustaLinha(110, QString::fromUtf8("Acréscimo / desconto: "), kD);
        r.RDPAjustaLinha(135, valor(acrescimos), kD);
        pg.imprime();
    }
    r.RDPAjustaLinha(95, QString(40, QLatin1Char('-')), kE);
    pg.imprime();
    // The total adds up the four sums and does not read TOT_ORD. DESC_ACRE is added with its sign,
    // so a discount lowers the total only when it is negative: 100 + 20 + 50 - 10 gives 160.
    const vk::Decimal total = produtos + diversos + servicos + acrescimos;
    r.RDPAjustaLinha(80, QStringLiteral("Total de OS: ") + QString::number(impressas), kD);
    r.RDPAjustaLinha(110, QStringLiteral("Total: "), kD);
    r.RDPAjustaLinha(135, valor(total), kD);
    pg.imprime();
    pg.regua();
    const std::pair<const char*, vk::Decimal> fim[] = {
        {"Total do produto:", produtos}, {"Total de diversos:", diversos}, {"Total de serviços:", servicos}, {"Total:", total}};
    for (const auto& [rotulo, v] : fim) {
        QStringList l;
        // Eight empty cells put the label in the ninth column and the number in the tenth, the one
        // that holds TOT_ORD in the order rows.
        for (int i = 0; i < 8; ++i) l << QString() << kA;
        grava(l << QString::fromUtf8(rotulo) << kA << numero(v) << kN);
    }
    r.RDPRodape();
    if (planilha) r.RDPAborta();
    else r.RDPFechar();
}

// Prints the items by product in one of two forms: each order line with a total per product, or
// one totalled line per product. Either form can be grouped by department. The lambda produto does
// the work for one product, and the two branches after it only decide which products it gets.
void imprimeProdutos(TfrmRdp& r, TdtmAplicativo& m, const FiltrosProdutos& f, bool mecanica, const QDate& hoje, const LinhaPlanilha& planilha,
                     const Progresso& avanca)
{
    auto grava = [&](const QStringList& l) {
        if (planilha) planilha(l);
    };
    auto passo = [&] {
        if (avanca) avanca();
    };
    // Decides whether the printed lines carry cost and percentage. The spreadsheet rows keep those
    // columns in either case, filled with zeros when there is no cost to compare.
    const bool comparar = f.custo != FiltrosProdutos::Custo::Nenhum;
    const bool mov = !f.totalizador;
    m.dtmConectBancoMrg(true);
    r.RDPAbrir(true, 6, 135, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    if (f.datas || f.fechamento || f.quemCon)
        grava({f.datas ? QStringLiteral("Abertura: ") + periodo(f.datas) : QString(), kA,
               f.fechamento ? QStringLiteral("Fechamento: ") + periodo(f.fechamento) : QString(), kA,
               f.quemCon ? QStringLiteral("Quem concluiu: ") + f.nomeQuemCon : QString(), kA});
    QStringList tit;
    // Eleven columns for the movement form and seven for the totals; the rows that produto writes
    // must match the list of their form.
    const QList<const char*> t = mov ? QList<const char*>{"Código", "Produto", "Ordem", "Placa", "Cliente", "Data", "Quantidade", "Unitário", "Custo",
                                                          "Sub total", "% Diferença"}
                                     : QList<const char*>{"Código", "Produto", "Quantidade", "Média unitário", "Custo", "Sub total", "% Diferença"};
    for (const char* s : t) tit << QString::fromUtf8(s) << kA;
    grava(tit);
    Pagina pg{r, 135, {}};
    pg.titulo = [&] {
        r.RDPCabecalho(f.porDepartamento ? (mov ? QStringLiteral("Relatório de movimento por itens / departamento ")
                                                : QStringLiteral("Totalizador por itens /departamento "))
                                         : (mov ? QStringLiteral("Relatório de novimento por itens ") : QStringLiteral("Totalizador por itens ")));
        pg.linha = 6;
        if (f.datas || f.fechamento || f.quemCon) {
            if (f.datas) r.RDPAjustaLinha(15, QStringLiteral("Abertura: ") + periodo(f.datas), kE);
            if (f.fechamento) r.RDPAjustaLinha(50, QStringLiteral("Fechamento: ") + periodo(f.fechamento), kE);
            if (f.quemCon && f.imprimeNome) r.RDPAjustaLinha(90, QStringLiteral("Quem concluiu: ") + f.nomeQuemCon, kE);
            pg.imprime();
        }
        r.RDPAjustaLinha(1, QString::fromUtf8("Código"), kE);
        r.RDPAjustaLinha(30, QStringLiteral("Produto"), kE);
        if (!mov) {
            r.RDPAjustaLinha(80, QStringLiteral("Qtd"), kD);
            r.RDPAjustaLinha(100, QString::fromUtf8("Média unitário"), kD);
            if (comparar) r.RDPAjustaLinha(110, QStringLiteral("Custo"), kD);
            r.RDPAjustaLinha(122, QStringLiteral("Subtotal"), kD);
            r.RDPAjustaLinha(135, QStringLiteral("% Dif."), kD);
        }
        pg.imprime();
        // The movement form needs a second heading line, because product lines and order lines
        // alternate below it with different columns.
        if (mov) {
            r.RDPAjustaLinha(1, QStringLiteral("Ordem"), kE);
            if (mecanica) r.RDPAjustaLinha(20, QStringLiteral("Placa"), kE);
            r.RDPAjustaLinha(35, QStringLiteral("Cliente"), kE);
            r.RDPAjustaLinha(73, QStringLiteral("Data"), kE);
            r.RDPAjustaLinha(88, QStringLiteral("Qtd"), kD);
            r.RDPAjustaLinha(100, QString::fromUtf8("Unitário"), kD);
            if (comparar) r.RDPAjustaLinha(110, QStringLiteral("Custo"), kD);
            r.RDPAjustaLinha(122, QStringLiteral("Subtotal"), kD);
            r.RDPAjustaLinha(135, QStringLiteral("% Dif."), kD);
            pg.imprime();
        }
        pg.regua();
    };
    pg.titulo();

    // The difference as a percentage of the cost: a subtotal of 150 against a cost of 120 gives 30
    // * 100 / 120 = 25. A zero cost gives 0, which avoids a division by zero.
    auto diferenca = [](const vk::Decimal& sub, const vk::Decimal& custo) {
        if (custo.isZero() || (sub - custo).isZero()) return vk::Decimal();
        return ((sub - custo) * vk::Decimal(100)).divide(custo, 4, vk::Rounding::HalfAwayFromZero);
    };
    auto pct = [](const vk::Decimal& d) { return valor(d, 1) + QLatin1Char('%'); };
    // The product column that supplies the unit cost. The last case also takes Nenhum, but then
    // comparar is false and the column is never read.
    const char* colCusto = f.custo == FiltrosProdutos::Custo::Medio ? "VLR_CUS" : f.custo == FiltrosProdutos::Custo::Original ? "CUSTO_OPE" : "VLR_COM";
    vk::Decimal qtdFim, subFim, custoFim;

    // One product's lines and total; its subtotal (0: nothing counted). `antes` runs before
    // its first counted line.
    auto produto = [&](const QVariantMap& pr, const std::function<void()>& antes) -> std::pair<vk::Decimal, vk::Decimal> {
        passo();
        QVariantMap p;
        const QStringList l = linhasItensProduto(f, pr.value(QStringLiteral("COD_RED")).toInt(), p);
        // Counts the lines that pass the LAUDO_ORD test. The product list knows nothing of that
        // test, so a product may end up with none, and its title therefore has to wait for the
        // first counted line.
        int contadas = 0;
        vk::Decimal qtd, sub, custo;
        const vk::Decimal unitario = comparar ? dec(pr, colCusto) : vk::Decimal();
        for (const QVariantMap& i : consulta(m, l, p)) {
            if (f.laudo && !temLaudo(i)) continue;
            passo();
            if (contadas++ == 0) {
                if (antes) antes();
                if (mov) {
                    pg.TestaEnd(1);
                    r.RDPAjustaLinha(1, texto(pr, "COD_RED"), kE);
                    r.RDPAjustaLinha(7, texto(pr, "COD_BAR"), kE);
                    r.RDPAjustaLinha(30, texto(pr, "NOM_MER"), kE);
                    pg.imprime();
                }
            }
            const vk::Decimal q = dec(i, "QTD_ORD"), st = dec(i, "SUB_TOTAL");
            // The cost is rounded line by line and then summed, so the product's cost is the sum
            // of the costs printed: 3 at 1.235 is 3.705 and counts as 3.71. Multiplying the total
            // quantity instead could differ by cents.
            const vk::Decimal c = comparar ? q.multiply(unitario, 2, vk::Rounding::HalfAwayFromZero) : vk::Decimal();
            if (mov) {
                pg.TestaEnd(1);
                r.RDPAjustaLinha(1, texto(i, "COD_ORD") + QStringLiteral(" - ") + texto(i, "DES_ORD"), kE);
                if (mecanica) r.RDPAjustaLinha(23, texto(i, "PLA_VEI"), kD);
                r.RDPAjustaLinha(35, texto(i, "NOM_CLI"), kE);
                if (!data(i, "DATA_ORD").isEmpty()) r.RDPAjustaLinha(73, data(i, "DATA_ORD"), kE);
                r.RDPAjustaLinha(88, simples(q), kD);
                r.RDPAjustaLinha(100, valor(dec(i, "VLR_UNI"), 3), kD);
                if (comparar) {
                    r.RDPAjustaLinha(110, valor(c), kD);
                    r.RDPAjustaLinha(135, pct(diferenca(st, c)), kD);
                }
                r.RDPAjustaLinha(122, valor(st), kD);
                pg.imprime();
                grava({texto(pr, "COD_RED"), kA, texto(pr, "NOM_MER"), kA, texto(i, "COD_ORD"), kA, texto(i, "PLA_VEI"), kA, texto(i, "NOM_CLI"), kA,
                       data(i, "DATA_ORD"), kDt, q.normalized().toString(), kN, numero(dec(i, "VLR_UNI"), 3), kN, numero(c), kN, numero(st), kN,
                       numero(diferenca(st, c), 1), kN});
            }
            qtd = qtd + q;
            sub = sub + st;
            custo = custo + c;
        }
        // Nothing counted means nothing printed: the pair returned holds two zeros, and the final
        // totals below stay as they were.
        if (contadas == 0) return {};
        // With a single line a total would only repeat it, so a rule closes the product. From two
        // lines on, the total is printed.
        if (mov && contadas == 1) {
            pg.regua();
            if (!f.porDepartamento) grava({QString(), kA});
        } else if (mov) {
            pg.TestaEnd(2);
            r.RDPAjustaLinha(80, QStringLiteral("Total movimento p/ item:"), kD);
            r.RDPAjustaLinha(88, simples(qtd), kD);
            if (comparar) {
                r.RDPAjustaLinha(110, valor(custo), kD);
                r.RDPAjustaLinha(135, pct(diferenca(sub, custo)), kD);
            }
            r.RDPAjustaLinha(122, valor(sub), kD);
            pg.imprime();
            pg.regua();
            grava({QString(), kA, QStringLiteral("Total movimento p/ item:"), kA, QString(), kA, QString(), kA, QString(), kA, QString(), kA,
                   qtd.normalized().toString(), kN, QString(), kA, numero(custo), kN, numero(sub), kN, numero(diferenca(sub, custo), 1), kN});
            grava({QString(), kA});
        } else {
            // The average price weighted by quantity, not the mean of the prices: 2 at 10 and 1 at
            // 13 give 33 / 3 = 11. A zero quantity gives 0 instead of a division by zero.
            const vk::Decimal media = qtd.isZero() || sub.isZero() ? vk::Decimal() : sub.divide(qtd, 3, vk::Rounding::HalfAwayFromZero);
            pg.TestaEnd(1);
            r.RDPAjustaLinha(1, texto(pr, "COD_RED"), kE);
            r.RDPAjustaLinha(7, texto(pr, "COD_BAR"), kE);
            r.RDPAjustaLinha(30, texto(pr, "NOM_MER"), kE);
            r.RDPAjustaLinha(80, simples(qtd), kD);
            r.RDPAjustaLinha(100, valor(media, 3), kD);
            if (comparar) r.RDPAjustaLinha(110, valor(custo), kD);
            r.RDPAjustaLinha(122, valor(sub), kD);
            if (comparar) r.RDPAjustaLinha(135, pct(diferenca(sub, custo)), kD);
            pg.imprime();
            grava({texto(pr, "COD_RED"), kA, texto(pr, "NOM_MER"), kA, qtd.normalized().toString(), kN, numero(media, 3), kN, numero(custo), kN,
                   numero(sub), kN, numero(diferenca(sub, custo), 1), kN});
        }
        // The final totals grow here, inside the lambda, for both forms and with or without
        // departments. The callers must not add the returned pair to them again.
        qtdFim = qtdFim + qtd;
        subFim = subFim + sub;
        custoFim = custoFim + custo;
        return {sub, custo};
    };

    if (!f.porDepartamento) {
        QVariantMap p;
        for (const QVariantMap& pr : consulta(m, linhasProdutos(f, std::nullopt, p), p)) produto(pr, {});
    } else {
        QVariantMap pd;
        // The (1=1) is there so that the optional filter can start with "and". This mode goes
        // through the rows of DEPARTAMENTOS, so a product whose department has no row there is not
        // printed or totalled.
        QStringList ld{QStringLiteral("select COD_DEP, NOM_DEP from DEPARTAMENTOS where (1=1)")};
        if (f.departamentos) {
            QStringList nomes;
            for (int i = 0; i < f.departamentos->size(); ++i) {
                nomes << QStringLiteral(":d%1").arg(i);
                pd.insert(QStringLiteral("d%1").arg(i), f.departamentos->at(i));
            }
            ld << (nomes.isEmpty() ? QStringLiteral(" and (1=0)") : QStringLiteral(" and COD_DEP in (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        ld << (f.ordem == FiltrosProdutos::Ordem::CodRed ? QStringLiteral("order by COD_DEP") : QStringLiteral("order by NOM_DEP"));
        for (const QVariantMap& d : consulta(m, ld, pd)) {
            passo();
            const QString nome = texto(d, "COD_DEP") + QStringLiteral(" - ") + texto(d, "NOM_DEP");
            bool grupo = false;
            // Handed to produto for every product of the department, but it prints the title only
            // once. A department without counted lines therefore gets no title.
            auto abre = [&] {
                if (grupo) return;
                grupo = true;
                // Four lines: the title, its underline, the first product's line and its first
                // order line, so a title doesn't end a page alone.
                pg.TestaEnd(4);
                const QString g = QStringLiteral("Departamento: ") + nome;
                r.RDPAjustaLinha(5, g, kE);
                pg.imprime();
                r.RDPAjustaLinha(5, QString(g.size() + 2, QLatin1Char('-')), kE);
                pg.imprime();
                grava({g, kA});
            };
            QVariantMap p;
            vk::Decimal sub, custo;
            // The department of the loop is added to the other filters, so each pass lists only
            // its own products.
            for (const QVariantMap& pr : consulta(m, linhasProdutos(f, d.value(QStringLiteral("COD_DEP")).toInt(), p), p)) {
                const auto [s, c] = produto(pr, abre);
                sub = sub + s;
                custo = custo + c;
            }
            // Skips the total of a department where nothing was counted, and also where the
            // subtotal is zero or negative. The products printed in it are already in the final
            // totals.
            if (!(sub > vk::Decimal())) continue;
            pg.TestaEnd(2);
            r.RDPAjustaLinha(100, QStringLiteral("Total do departamento: ") + nome, kD);
            // With a cost to compare, the total takes two printed lines: label, cost and
            // percentage first, then the subtotal below. That is why two lines are asked for
            // above.
            if (comparar) {
                r.RDPAjustaLinha(110, valor(custo), kD);
                r.RDPAjustaLinha(135, pct(diferenca(sub, custo)), kD);
                pg.imprime();
            }
            r.RDPAjustaLinha(122, valor(sub), kD);
            pg.imprime();
            QStringList l{QStringLiteral("Total do departamento: ") + nome, kA};
            for (int i = 0; i < (mov ? 7 : 3); ++i) l << QString() << kA;
            grava(l << numero(sub) << kN << numero(diferenca(sub, custo), 1) << kN);
            grava({QString(), kA});
        }
    }

    pg.TestaEnd(2);
    // In the movement form produto closes each product with a rule; the totals form prints none,
    // so the blank line and the rule are added here.
    if (!mov) {
        ++pg.linha;
        pg.regua();
    }
    r.RDPAjustaLinha(80, QStringLiteral("Total final dos movimentos:"), kD);
    // The quantity is rounded to a whole number in print, so 1234.5 shows as 1.235; the
    // spreadsheet row keeps its decimals.
    r.RDPAjustaLinha(105, QStringLiteral("Qtd: ") + valor(qtdFim, 0), kD);
    r.RDPAjustaLinha(122, valor(subFim), kD);
    pg.imprime();
    if (comparar) {
        r.RDPAjustaLinha(110, valor(custoFim), kD);
        r.RDPAjustaLinha(135, pct(diferenca(subFim, custoFim)), kD);
        pg.imprime();
        // Subtotal minus cost as an amount, positive when the items brought in more than they
        // cost; the line above gives the same difference as a percentage.
        r.RDPAjustaLinha(122, QString::fromUtf8("Diferença de valores: ") + valor(subFim - custoFim), kD);
        pg.imprime();
    }
    grava({QStringLiteral("Total final dos movimentos:"), kA, QString(), kA, QString(), kA, QString(), kA, QString(), kA, QString(), kA,
           qtdFim.normalized().toString(), kN, QString(), kA, numero(custoFim), kN, numero(subFim), kN, numero(diferenca(subFim, custoFim), 1), kN});
    r.RDPRodape();
    if (planilha) r.RDPAborta();
    else r.RDPFechar();
}

} // namespace vk::os
