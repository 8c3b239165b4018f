/*
 * Builds the customer query from the chosen filters, reads its rows, and derives from them the
 * birthday rows and the last movement of each customer. `consultaClientes` gives text and
 * parameters together, and `leClientes` reads the result by column position, so the two must
 * change together. `linhasAniversario` works in memory on customers already read, while
 * `ultimosMovimentos` runs a query of its own for each kind of document. The credit texts are
 * shared by the printed pages and the sheet.
 */
#include "ConsultaClientes.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::relatorios::cadastros {

namespace {

// Values for the parameters that `diasDe` names with the same prefix: "an" gives `and1`, `and2`
// and `anm`. Different prefixes let the birthday and registration filters live in one query
// without clashing.
QVariantMap dias(const DiasDoMes& d, const QString& prefixo)
{
    return {{prefixo + QStringLiteral("d1"), d.dia1}, {prefixo + QStringLiteral("d2"), d.dia2}, {prefixo + QStringLiteral("m"), d.mes}};
}

QString diasDe(const QString& coluna, const QString& prefixo)
{
    return QStringLiteral("((extract(day from %1) >= :%2d1) and (extract(day from %1) <= :%2d2) and (extract(month from %1) = :%2m))")
        .arg(coluna, prefixo);
}

// A stored date that is missing, or the empty date some stores wrote.
QDate dataOuNada(vk::db::Query& q, int i)
{
    // Both cases come back as an invalid `QDate`, so callers have only `isValid` to test.
    if (q.Fields(i).IsNull())
        return {};
    const QDate d = q.Fields(i).AsDate();
    return d == QDate(1899, 12, 30) ? QDate() : d;
}

} // namespace

// Each filter present writes its condition and its parameters into a line of its own; an absent
// one leaves the line blank and restricts nothing. The inner join leaves out customers whose
// category is not in CATCLIENTES.
ConsultaRelatorio consultaClientes(const FiltroClientes& f, OrdemClientes ordem, GrupoClientes grupo, bool ultimaCompraNosDocumentos)
{
    QStringList l{
        QStringLiteral("select c.CATEGORIA, c.CELULAR, c.CEP, c.CIDADE, c.CNPJ, c.EMAIL2,"),
        QStringLiteral("c.CODIGO, c.CONJUGE, c.CONTATO, c.CPF, c.CREDITO, c.FONER2,"),
        QStringLiteral("c.DATA_CAD, c.DATA_CONJ, c.DATA_NASC, c.EMAIL, c.EMPRESA,"),
        QStringLiteral("c.ENDERECO, c.FANTASIA, c.FAX1, c.FAX2, c.BAIRRO, c.SALARIO,"),
        QStringLiteral("c.FONE1, c.FONE2, c.FONER1, c.IDENTIDADE, c.IE, c.DESCONTO,"),
        QStringLiteral("c.LIMITE, c.MAE, c.NATURALIDADE, c.NOME, c.NOM_EMP, c.PAI, c.OBS_CLI,"),
        QStringLiteral("c.COD_VEN, c.PROFISSAO, c.UF, c.TIPOCLI, ct.CATEGORIA as CATEGORIA1, ct.CONTROL,"),
        QStringLiteral("c.IMPRIME_CARTA, c.ATIVO"),
        QStringLiteral("from CLIENTES c, CATCLIENTES ct"),
        QStringLiteral("where (c.CATEGORIA = ct.CONTROL)"),
    };
    // The ten fixed lines are padded to 36 so that the places used below, 12 to 26 for the filters
    // and 35 for the order, already exist.
    while (l.size() < 36)
        l << QString();
    ConsultaRelatorio c(l);
    if (f.codigos)
        c.linha(12, QStringLiteral("AND c.CODIGO >= :cod1 AND c.CODIGO <= :cod2"),
                {{QStringLiteral("cod1"), f.codigos->first}, {QStringLiteral("cod2"), f.codigos->second}});
    // STARTING WITH compares the beginning of the name, and the value goes as a parameter, so a %
    // or _ typed by the user is taken literally.
    if (f.nome)
        c.linha(13, QStringLiteral("AND c.NOME STARTING WITH :nome"), {{QStringLiteral("nome"), *f.nome}});
    if (f.fantasia)
        c.linha(14, QStringLiteral("AND c.FANTASIA STARTING WITH :fan"), {{QStringLiteral("fan"), *f.fantasia}});
    if (f.cidade)
        c.linha(15, QStringLiteral("AND c.CIDADE STARTING WITH :cid"), {{QStringLiteral("cid"), *f.cidade}});
    if (f.cadastro)
        c.linha(16, QStringLiteral("AND c.DATA_CAD >= :cad1 AND c.DATA_CAD <= :cad2"),
                {{QStringLiteral("cad1"), f.cadastro->first}, {QStringLiteral("cad2"), f.cadastro->second}});
    if (f.categoria)
        c.linha(17, QStringLiteral("AND c.CATEGORIA = :cat"), {{QStringLiteral("cat"), *f.categoria}});
    if (f.vendedor)
        c.linha(18, QStringLiteral("AND c.COD_VEN = :ven"), {{QStringLiteral("ven"), *f.vendedor}});
    if (f.credito)
        c.linha(19, QStringLiteral("AND (c.CREDITO = :cred)"), {{QStringLiteral("cred"), QString::number(*f.credito)}});
    if (f.tipo)
        c.linha(20, QStringLiteral("AND (c.TIPOCLI = :tipo)"), {{QStringLiteral("tipo"), QString(*f.tipo)}});
    if (f.limite)
        c.linha(21, QStringLiteral("AND (c.LIMITE >= :lim)"), {{QStringLiteral("lim"), QVariant::fromValue(*f.limite)}});
    // With `ultimaCompraNosDocumentos` the period is not tested against DATA_SPC;
    // `ultimosMovimentos` can apply it to the documents themselves.
    if (f.ultimaCompra && !ultimaCompraNosDocumentos)
        c.linha(22, QStringLiteral("AND c.DATA_SPC >= :spc1 AND c.DATA_SPC <= :spc2"),
                {{QStringLiteral("spc1"), f.ultimaCompra->first}, {QStringLiteral("spc2"), f.ultimaCompra->second}});
    // Three states: unset brings all customers, true those marked "A", false those marked "I".
    if (f.ativos)
        c.linha(23, QStringLiteral("AND (c.ATIVO = :ativo)"), {{QStringLiteral("ativo"), *f.ativos ? QStringLiteral("A") : QStringLiteral("I")}});
    // The customer's and the spouse's birthdays share one set of parameters, and the outer
    // parentheses keep the `or` from undoing the other filters.
    if (f.aniversario)
        c.linha(24, QStringLiteral("AND (") + diasDe(QStringLiteral("c.DATA_NASC"), QStringLiteral("an")) + QStringLiteral(" or ") +
                        diasDe(QStringLiteral("c.DATA_CONJ"), QStringLiteral("an")) + QStringLiteral(")"),
                dias(*f.aniversario, QStringLiteral("an")));
    if (f.diasCadastro)
        c.linha(25, QStringLiteral("AND ") + diasDe(QStringLiteral("c.DATA_CAD"), QStringLiteral("dc")), dias(*f.diasCadastro, QStringLiteral("dc")));
    if (f.uf)
        c.linha(26, QStringLiteral("AND c.UF = :uf"), {{QStringLiteral("uf"), *f.uf}});
    const QString chave = ordem == OrdemClientes::Nome ? QStringLiteral("c.NOME") : QStringLiteral("c.CODIGO");
    // The group comes before the chosen key. For categories, CONTROL separates two with the same
    // name and gives the sequence `leCategorias` also follows.
    c.linha(35, grupo == GrupoClientes::Categoria ? QStringLiteral("order by ct.CATEGORIA, ct.CONTROL, ") + chave
                : grupo == GrupoClientes::Cidade  ? QStringLiteral("order by c.CIDADE, ") + chave
                                                  : QStringLiteral("order by ") + chave);
    return c;
}

// The numbers are positions in the select of `consultaClientes`, from 0 to 43; a column inserted
// there shifts every index after it. Some selected columns, such as 16 and 25, are not read.
std::vector<Cliente> leClientes(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c)
{
    std::vector<Cliente> v;
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        Cliente x;
        auto s = [&q](int i) { return q.Fields(i).AsString(); };
        x.categoria = q.Fields(0).AsInteger();
        x.celular = s(1);
        x.cep = s(2);
        x.cidade = s(3);
        x.cnpj = s(4);
        x.email2 = s(5);
        x.codigo = q.Fields(6).AsInteger();
        x.conjuge = s(7);
        x.contato = s(8);
        x.cpf = s(9);
        // Trimmed because this code is compared exactly with "1" to "4"; a padded value would fall
        // through to "Sem restrição". The same holds for the type, letter and active marks below.
        x.credito = s(10).trimmed();
        x.foner2 = s(11);
        x.cadastro = dataOuNada(q, 12);
        x.nascimentoConjuge = dataOuNada(q, 13);
        x.nascimento = dataOuNada(q, 14);
        x.email = s(15);
        x.endereco = s(17);
        x.fantasia = s(18);
        x.fax1 = s(19);
        x.fax2 = s(20);
        x.bairro = s(21);
        x.salario = q.Fields(22).AsDecimal();
        x.fone1 = s(23);
        x.fone2 = s(24);
        x.identidade = s(26);
        x.ie = s(27);
        x.desconto = q.Fields(28).AsDecimal();
        x.limite = q.Fields(29).AsDecimal();
        x.mae = s(30);
        x.nome = s(32);
        x.nomEmp = s(33);
        x.pai = s(34);
        x.observacoes = s(35);
        x.uf = s(38);
        x.tipo = s(39).trimmed();
        x.nomeCategoria = s(40);
        x.imprimeCarta = s(42).trimmed();
        x.ativo = s(43).trimmed();
        v.push_back(std::move(x));
    }
    return v;
}

std::vector<std::pair<int, QString>> leCategorias(vk::db::Database& db, vk::db::Transaction* tr)
{
    std::vector<std::pair<int, QString>> v;
    vk::db::Query q(db, QStringLiteral("select CONTROL, CATEGORIA from CATCLIENTES order by CATEGORIA, CONTROL"), {}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        v.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    return v;
}

// Any other value, the empty one included, reads as "Sem restrição".
QString textoCredito(const QString& credito)
{
    if (credito == QLatin1String("1"))
        return QStringLiteral("Liberado");
    if (credito == QLatin1String("2"))
        return QStringLiteral("Restrito");
    if (credito == QLatin1String("3"))
        return QStringLiteral("Bloqueado");
    if (credito == QLatin1String("4"))
        return QStringLiteral("Negativado");
    return QString::fromUtf8("Sem restrição");
}

// Unlike the printed text, an unknown code gives an empty cell. "2" has one character, so `n` is 2
// and the text is "2 - Restrito"; "", "12" and "x" leave `n` at -1, and "7" is out of range.
QString textoCreditoPlanilha(const QString& credito)
{
    static const char* const textos[] = {"1 - Liberado", "2 - Restrito", "3 - Bloqueado", "4 - Negativado", "5 - Sem Restricoes"};
    const int n = credito.size() == 1 ? credito.at(0).digitValue() : -1;
    return n >= 1 && n <= 5 ? QString::fromLatin1(textos[n - 1]) : QString();
}

// Reads the digits at positions 0-1 and 3-4, so the text must start as dd/mm: "25/12/1990" gives
// 25 and 12. The leading "0" makes a part without digits come out as 0 instead of failing to
// convert.
std::pair<int, int> diaMesCasamento(const QString& texto)
{
    auto digitos = [&texto](int de) {
        QString d = QStringLiteral("0");
        for (int i = de; i < de + 2 && i < texto.size(); ++i)
            if (texto.at(i).isDigit())
                d += texto.at(i);
        return d.toInt();
    };
    return {digitos(0), digitos(3)};
}

std::vector<LinhaAniversario> linhasAniversario(const std::vector<Cliente>& clientes, const std::optional<DiasDoMes>& dias,
                                                bool aniversariantes, bool casamentos, OrdemAniversario ordem)
{
    std::vector<LinhaAniversario> v;
    // Adds no row without a valid date. The texts are cut to the widths of the report, and month
    // and day are kept apart for sorting.
    auto linha = [&v](const Cliente& c, const QString& nome, const QDate& d) {
        if (!d.isValid())
            return;
        v.push_back({c.codigo, nome.left(40), c.foner2.left(20), c.fone1.left(20), c.celular.left(20), c.uf.left(2), c.cidade.left(30), d,
                     d.month(), d.day()});
    };
    for (const Cliente& c : clientes) {
        const bool conjuge = !c.conjuge.trimmed().isEmpty();
        // Without a period, or with neither kind of date asked for, nothing is filtered: customer
        // and spouse each get a row if their birth date is valid.
        if (!dias || (!aniversariantes && !casamentos)) {
            linha(c, c.nome, c.nascimento);
            if (conjuge)
                linha(c, c.conjuge, c.nascimentoConjuge);
            continue;
        }
        const bool nasceu = aniversariantes && c.nascimento.isValid() && dias->contem(c.nascimento.day(), c.nascimento.month());
        bool casou = false;
        // The wedding date is kept as text in `foner2`, so its day and month are taken from the
        // characters.
        if (casamentos && !c.foner2.trimmed().isEmpty()) {
            const auto [dia, mes] = diaMesCasamento(c.foner2);
            casou = dias->contem(dia, mes);
        }
        // A customer matching on both dates still gets a single row. It carries the birth date
        // even when the wedding matched.
        if (nasceu || casou)
            linha(c, c.nome, c.nascimento);
        // The spouse is judged by their own birth date; a matching wedding does not add this row.
        if (aniversariantes && conjuge && c.nascimentoConjuge.isValid() &&
            dias->contem(c.nascimentoConjuge.day(), c.nascimentoConjuge.month()))
            linha(c, c.conjuge, c.nascimentoConjuge);
    }
    // The three orders must give the same tuple type, so unused places hold constants. By month
    // and day, 3 March gives (3, 3, ...) and comes before 10 March, (3, 10, ...).
    auto chave = [ordem](const LinhaAniversario& a) {
        return ordem == OrdemAniversario::MesDiaNome ? std::make_tuple(a.mes, a.dia, a.nome, a.codigo)
               : ordem == OrdemAniversario::Nome     ? std::make_tuple(0, 0, a.nome, a.codigo)
                                                     : std::make_tuple(a.codigo, 0, QString(), 0);
    };
    // By code, a customer and the spouse have equal keys; the stable sort keeps the customer's row
    // first, as it was added.
    std::stable_sort(v.begin(), v.end(), [&chave](const LinhaAniversario& a, const LinhaAniversario& b) { return chave(a) < chave(b); });
    return v;
}

namespace {

struct FonteMovimento {
    const char* tipo;
    const char* tabela;
    const char* coluna;
    const char* condicao;
};
// PACOTEVENDA appears twice, split by FORMA_PAG. The order here is also the order of the movements
// within each customer.
const FonteMovimento kFontes[] = {
    {"Condicional", "PACOTEVENDA", "DATA_PCTE", "FORMA_PAG = 'Condicional'"},
    {"Venda", "PACOTEVENDA", "DATA_PCTE", "FORMA_PAG = 'Venda'"},
    {"Nota Fiscal", "NOTA_FISCAL", "DATA_EMI", nullptr},
    {"Cupom Fiscal", "CUPOM_FISCAL", "DATA_CUPOM", nullptr},
    {"Ordem Servico", "ORDEM_SERVICO", "DATA_ORD", nullptr},
};

} // namespace

// Pairs each kind with its query. "Nota Fiscal" without a period gives `select COD_CLI,
// max(DATA_EMI) from NOTA_FISCAL where COD_CLI is not null group by COD_CLI`. Only with
// `comPeriodo` are `:d1` and `:d2` present, and the caller must then supply both.
std::vector<std::pair<QString, QString>> consultasMovimentos(bool comPeriodo)
{
    std::vector<std::pair<QString, QString>> v;
    for (const FonteMovimento& f : kFontes) {
        QStringList condicoes{QStringLiteral("COD_CLI is not null")};
        if (f.condicao)
            condicoes << QString::fromLatin1(f.condicao);
        if (comPeriodo)
            condicoes << QStringLiteral("%1 >= :d1 and %1 <= :d2").arg(QLatin1String(f.coluna));
        v.emplace_back(QString::fromLatin1(f.tipo), QStringLiteral("select COD_CLI, max(%1) from %2 where %3 group by COD_CLI")
                                                        .arg(QLatin1String(f.coluna), QLatin1String(f.tabela), condicoes.join(QStringLiteral(" and "))));
    }
    return v;
}

std::map<int, std::vector<Movimento>> ultimosMovimentos(vk::db::Database& db, vk::db::Transaction* tr,
                                                        const std::optional<std::pair<QDate, QDate>>& periodo)
{
    std::map<int, std::vector<Movimento>> m;
    // Stays empty without a period, in step with the queries, which then have no parameters.
    QVariantMap p;
    if (periodo)
        p = {{QStringLiteral("d1"), periodo->first}, {QStringLiteral("d2"), periodo->second}};
    for (const auto& [tipo, sql] : consultasMovimentos(periodo.has_value())) {
        vk::db::Query q(db, sql, p, tr);
        // The maximum is null when none of the customer's documents of that kind has a date; such
        // a row is skipped. A customer with no dated document therefore has no entry in the map.
        for (q.Open(); !q.Eof(); q.Next())
            if (!q.Fields(1).IsNull())
                m[q.Fields(0).AsInteger()].push_back({tipo, q.Fields(1).AsDate()});
    }
    return m;
}

} // namespace vk::relatorios::cadastros
