/*
 * Reads open instalments from the database into TituloCarne rows and turns the marked ones into
 * printable lines, printer bytes, duplicata fields or a count. The three title queries share one
 * SELECT in le and differ in their condition and in whether the rows come back marked. They return
 * rows by customer name, while linhasRecibo starts a new header whenever customer or title changes
 * and does not sort, so ordena has to run before it. carneRecibo then adds the model's bar-code
 * commands, the feed and the cut to those lines. No state is kept between calls; the database and
 * transaction come from the TdtmReceber passed in.
 */
#include "Carnes.h"

#include <base/ValorPorExtenso.h>
#include <base/frmfuncvkq.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::carne {

namespace {

const QByteArray kFimLinha("\r\n");

// The sign is taken off before the dots go in, otherwise -123456 would come out as "-.123.456".
// Dots are inserted from the right so that earlier positions stay valid: "1234567.50" gets one at
// 4, then at 1, and ends as "1.234.567,50".
QString dinheiro(const vk::Decimal& v)
{
    // "#,##0.00" as the receipts print it: dot for thousands, comma for cents.
    const QString s = v.round(2).toString();
    const bool negativo = s.startsWith(QLatin1Char('-'));
    QString inteiro = s.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-'));
    const QString cents = s.section(QLatin1Char('.'), 1, 1);
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + cents;
}

QString taxa(const vk::Decimal& v)
{
    return v.round(3).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QByteArray texto(const QString& s) { return RemoveAcentos(s).toLatin1(); }

QVariantMap params(std::initializer_list<std::pair<const char*, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(QLatin1String(k), v);
    return m;
}

// Column names are looked up in the SELECT of le, so a column read here has to be listed there
// too. A value that decimalOf cannot give becomes zero, which linhasRecibo later takes as "no
// daily interest in money".
TituloCarne daLinha(const vk::db::Query& q, bool marcado)
{
    const auto v = [&](const char* c) { return q.value(q.fieldIndex(QLatin1String(c))); };
    const auto d = [&](const char* c) { return vk::decimalOf(v(c)).value_or(vk::Decimal()); };
    TituloCarne t;
    t.codCli = v("COD_CLI").toInt();
    t.nomCli = v("NOM_CLI").toString().trimmed();
    t.cidade = v("CIDADE").toString().trimmed();
    t.emissao = v("DATA_EMI").toDate();
    t.titulo = v("NRO_TIT").toString().trimmed();
    t.parcela = v("NRO_PAR").toInt();
    t.vencimento = v("DATA_VEN").toDate();
    t.vlrPar = d("VLR_PAR");
    t.marcado = marcado;
    t.obs = v("OBS_TIT").toString().trimmed();
    t.jurosDia = d("VLR_JDIA");
    t.codBarras = v("COD_BARRAS").toLongLong();
    t.taxaJuro = d("TAX_JDIA");
    t.codVen = v("COD_VEN").toInt();
    t.codEmp = v("COD_EMP").toInt();
    t.totPar = v("TOT_PAR").toInt();
    return t;
}

// The text in onde goes into the statement as it stands, so it may hold only fixed SQL with named
// parameters; the values travel in p. The inner join leaves out an instalment whose customer code
// has no row in CLIENTES.
QList<TituloCarne> le(TdtmReceber& receber, const QString& onde, const QVariantMap& p, bool marcado)
{
    vk::db::Query q(receber.mainDb, &receber.mainTx);
    q.setSql(QStringLiteral("SELECT C.COD_CLI, C.COD_VEN, C.NOM_CLI, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR, C.DATA_VEN, C.VLR_PAR, C.COD_EMP, "
                            "C.OBS_TIT, C.VLR_JDIA, C.TAX_JDIA, C.COD_BARRAS, C.TOT_PAR, CL.CIDADE "
                            "FROM CONTASARECEBER C JOIN CLIENTES CL ON C.COD_CLI = CL.CODIGO WHERE ")
             + onde + QStringLiteral(" ORDER BY CL.NOME, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR"));
    q.setParams(p);
    q.Open();
    QList<TituloCarne> l;
    for (; !q.Eof(); q.Next()) l << daLinha(q, marcado);
    q.Close();
    return l;
}

} // namespace

QString textoValor(const vk::Decimal& v) { return dinheiro(v); }

LinhaDuplicata linhaDuplicata(const TituloCarne& t, const EmpresaDuplicata& e, const SacadoDuplicata& s)
{
    LinhaDuplicata d;
    d.empresa = e.nome;
    d.endEmpresa = e.endereco;
    d.cidadeEmpresa = QStringLiteral("CEP: ") + e.cep + QLatin1Char(' ') + e.cidadeUf;
    d.cnpj = QStringLiteral("Cnpj: ") + e.cnpj;
    d.ieEmpresa = QStringLiteral("IE: ") + e.ie;
    d.codCli = t.codCli;
    // The customer record's name wins; the name stored with the instalment is used only when the
    // record gives none.
    d.nomCli = s.nome.isEmpty() ? t.nomCli : s.nome;
    d.emissao = t.emissao;
    d.vencimento = t.vencimento;
    d.parcela = t.parcela;
    d.vlrPar = t.vlrPar;
    d.titulo = t.titulo;
    d.endCli = s.endereco + QStringLiteral(" CEP: ") + s.cep;
    d.cidCli = s.cidade + QStringLiteral(" / ") + s.uf;
    d.praca = e.cidadeUf;
    d.taxaJuro = t.jurosDia;
    const bool juridica = s.tipoCli.trimmed().toUpper() == QLatin1String("J");
    d.cnpjCli = juridica ? s.cnpj : s.cpf;
    d.ieCli = juridica ? s.ie : s.identidade;
    const QString extenso = ValorPorExtenso(t.vlrPar);
    // The cut is by character count and can fall inside a word: 75 characters give 60 on the first
    // line and 15 on the second, and whatever lies past 140 is not printed.
    d.vlrExt = extenso.left(60);
    d.vlrExt2 = extenso.mid(60, 80);
    return d;
}

// The "0" in front makes an empty setting parse as 0 and leaves numbers unchanged: "4 - X" is cut
// to "4 ", trimmed and read as "04", giving 4. Two characters that are not a number also give 0.
int modeloCarne(const QString& s) { return (QStringLiteral("0") + s.left(2).trimmed()).toInt(); }

// Text that is not a number, a negative number and 0 itself all end as 7, so the setting cannot
// switch the feed off.
int linhasAvanco(const QString& s)
{
    const int n = (QStringLiteral("0") + s.trimmed()).toInt();
    return n <= 0 ? 7 : n;
}

bool modeloDePorta(int modelo) { return modelo == 11 || modelo == 20 || modelo == 26; }

QByteArray comandoBarras(int modelo, qint64 chave)
{
    // A negative key is sent as 0, since a minus sign is no digit for the bar code.
    QByteArray digitos = QByteArray::number(chave < 0 ? 0 : chave);
    QByteArray b;
    switch (modelo) {
    case 20:
        // Interleaved 2 of 5 encodes digits in pairs: 12345 goes out as 012345. The NUL at the end
        // of the command marks where the digits stop.
        if (digitos.size() % 2) digitos.prepend('0');
        b = QByteArray("\x1d" "k", 2) + char(5) + digitos + QByteArray(1, '\0');
        break;
    case 26:
        // Padding to six already leaves an even count, so the next step only touches longer keys:
        // 123 becomes 000123, while 1234567 becomes 01234567.
        if (digitos.size() < 6) digitos = digitos.rightJustified(6, '0');
        if (digitos.size() % 2) digitos.prepend('0'); // Interleaved 2 of 5 here too
        b = QByteArray("\x1dh90", 4) + kFimLinha + QByteArray("\x1d" "k", 2) + char(5) + digitos + QByteArray(1, '\0');
        break;
    default: // 11
        // The escape byte and the letter b are separate literals because b is a hex digit and
        // would otherwise be read as part of the escape. The digits go without padding here.
        b = QByteArray("\x1b" "b", 2) + char(6) + char(3) + 'd' + char(1) + digitos + QByteArray(1, '\0');
        break;
    }
    return b;
}

bool modeloTexto(int modelo) { return modelo == 14 || modelo == 19 || modelo == 22; }

// Models 6 and 21 are in none of the three groups, so a caller has to handle them by number.
bool modeloGrafico(int modelo)
{
    static const QList<int> lista{4, 8, 10, 12, 13, 16, 17, 18, 23, 24, 25, 27, 28};
    return lista.contains(modelo);
}

void ordena(QList<TituloCarne>& titulos)
{
    // Titles compare as text, so "10" comes before "9"; what matters to the callers is that rows
    // of one customer and title end up next to each other.
    std::stable_sort(titulos.begin(), titulos.end(), [](const TituloCarne& a, const TituloCarne& b) {
        if (a.codCli != b.codCli) return a.codCli < b.codCli;
        if (a.titulo != b.titulo) return a.titulo < b.titulo;
        return a.parcela < b.parcela;
    });
}

QList<LinhaRecibo> linhasRecibo(const QList<TituloCarne>& titulos, const LojaCarne& loja, const std::function<ClienteCarne(int)>& cliente,
                                const std::function<std::optional<vk::Decimal>(int, const QString&)>& entrada)
{
    QList<LinhaRecibo> out;
    const auto linha = [&](const QString& s) { out << LinhaRecibo{LinhaRecibo::Texto, s, 0}; };
    const auto largura = [&](const QString& s) { linha(AjustaLargura(s, 48, true)); };
    int cliAnterior = -1;
    QString titAnterior;
    for (const TituloCarne& t : titulos) {
        // Unmarked rows are skipped before the comparison with the previous one, so an unmarked
        // instalment in the middle of a title does not cause a second header.
        if (!t.marcado) continue;
        // Two marked instalments of title A followed by one of title B for the same customer give
        // two headers, and cliente is asked twice. Rows that are not grouped would repeat headers.
        if (t.codCli != cliAnterior || t.titulo != titAnterior) {
            cliAnterior = t.codCli;
            titAnterior = t.titulo;
            const ClienteCarne c = cliente(t.codCli);
            largura(loja.nome);
            largura(loja.endereco);
            largura(loja.cidadeUf);
            largura(QStringLiteral("CNPJ: ") + loja.cnpj + QStringLiteral("    / IE: ") + loja.ie);
            linha(QString(48, QLatin1Char('-')));
            largura(QStringLiteral(" Cliente: ") + QString::number(c.codigo) + QStringLiteral(" - ") + c.nome);
            largura(QStringLiteral("Endereco: ") + c.endereco);
            largura(QStringLiteral("  Bairro: ") + c.bairro);
            largura(QStringLiteral("  Cidade: ") + c.cidade + QLatin1Char('/') + c.uf + QStringLiteral("  ") + c.cep);
            linha(c.tipoCli.trimmed().toUpper() != QLatin1String("J") ? QStringLiteral("     CPF: ") + c.cpf
                                                                       : QStringLiteral("    CNPJ: ") + c.cnpj);
            // An empty entrada function is allowed and simply leaves the entry line out, as does
            // an answer without a value. The cliente function has no such check and must be
            // callable.
            if (entrada)
                if (const auto e = entrada(t.codCli, t.titulo))
                    out << LinhaRecibo{LinhaRecibo::Entrada, QStringLiteral("    Entrada:   N.P.: 1  Valor $: ") + e->round(2).toString(), 0};
        }
        linha(QStringLiteral("    Titulo: ") + t.titulo + QStringLiteral("  N.P.: ") + QString::number(t.parcela) + QStringLiteral("  Valor $: ")
              + dinheiro(t.vlrPar));
        const QString venc = t.vencimento.toString(QStringLiteral("dd/MM/yyyy"));
        // Interest in money takes precedence; the percentage, with up to three decimals, is
        // printed only when the daily amount is zero or less.
        if (t.jurosDia > vk::Decimal())
            linha(QStringLiteral("Vencimento: ") + venc + QStringLiteral("   Juros ao Dia $: ") + dinheiro(t.jurosDia));
        else
            linha(QStringLiteral("Vencimento: ") + venc + QStringLiteral("   Juros ao Dia : ") + taxa(t.taxaJuro) + QStringLiteral(" %"));
        // The text holds the key with negatives shown as 0, while chave keeps the raw value;
        // comandoBarras does its own clamping.
        out << LinhaRecibo{LinhaRecibo::Barras, QString::number(t.codBarras < 0 ? 0 : t.codBarras), t.codBarras};
    }
    return out;
}

QByteArray carneRecibo(int modelo, const QList<TituloCarne>& titulos, const LojaCarne& loja, const std::function<ClienteCarne(int)>& cliente,
                       const std::function<std::optional<vk::Decimal>(int, const QString&)>& entrada, int avanco)
{
    const QList<LinhaRecibo> linhas = linhasRecibo(titulos, loja, cliente, entrada);
    // Leaving here keeps the closing dashes, the feed and the cut from reaching the printer when
    // nothing is marked.
    if (linhas.isEmpty()) return {};
    QByteArray out;
    const auto linha = [&](const QString& s) { out += texto(s) + kFimLinha; };
    for (const LinhaRecibo& l : linhas) {
        // Bar-code commands are appended as raw bytes, because they contain control codes and a
        // NUL that must not pass through the accent removal and text conversion.
        if (l.tipo == LinhaRecibo::Barras) out += comandoBarras(modelo, l.chave) + kFimLinha;
        else linha(l.texto);
    }
    linha(QString(48, QLatin1Char('-')));
    for (int i = 0; i < avanco; ++i) linha(QStringLiteral(".") + QString(40, QLatin1Char(' ')));
    out += QByteArray("\x1bm", 2);
    return out;
}

// The list is taken by value, so sorting it leaves the caller's order alone. Three marked
// instalments of a title with two already received give 3 open and 2 paid: the received ones are
// queried at the first row only, otherwise they would count three times.
ContagemCarnes contaCarnes(TdtmReceber& receber, QList<TituloCarne> titulos)
{
    ordena(titulos);
    ContagemCarnes c;
    const TituloCarne* anterior = nullptr;
    for (const TituloCarne& t : titulos) {
        if (!t.marcado) continue;
        ++c.abertos;
        if (!anterior || anterior->codCli != t.codCli || anterior->titulo != t.titulo || anterior->codEmp != t.codEmp
            || anterior->emissao != t.emissao) {
            vk::db::Query q(receber.mainDb, &receber.mainTx);
            q.setSql(QStringLiteral("SELECT COUNT(COD_CLI) FROM CONTASRECEBIDAS WHERE COD_CLI = :c AND COD_EMP = :e AND NRO_TIT = :t "
                                    "AND DATA_EMI = :d"));
            q.setParams(params({{"c", t.codCli}, {"e", t.codEmp}, {"t", t.titulo}, {"d", t.emissao}}));
            q.Open();
            c.pagos += q.value(0).toInt();
            q.Close();
        }
        // Points into the local list, which therefore must not be changed inside the loop.
        anterior = &t;
    }
    return c;
}

QStringList textosContagem(const ContagemCarnes& c)
{
    return {QStringLiteral("Em aberto: ") + QString::number(c.abertos), QStringLiteral("    Pagos: ") + QString::number(c.pagos),
            QStringLiteral("    Total: ") + QString::number(c.abertos + c.pagos)};
}

QStringList rejeicoesFiltro(const FiltroReimpressao& f, bool datasValidas)
{
    QStringList l;
    bool ok = true;
    // At most one date message is given, and the order is compared only once both dates are known
    // to be valid.
    if (!datasValidas || (f.emissaoDe && !f.emissaoDe->isValid()) || (f.emissaoAte && !f.emissaoAte->isValid()))
        l << QStringLiteral("Data de emissão inválida.");
    else if (f.emissaoDe && f.emissaoAte && *f.emissaoDe > *f.emissaoAte)
        l << QStringLiteral("Data inicial maior que a data final.");
    // The comma operator runs the conversion first, so ok is set before it is tested. An empty
    // text, "12a" and "-3" are refused; 0 passes.
    if (f.empresa && (f.empresa->trimmed().toInt(&ok), !ok || f.empresa->trimmed().toInt() < 0))
        l << QStringLiteral("Empresa inválida.");
    if (f.codigoCliente && (f.codigoCliente->trimmed().toInt(&ok), !ok || f.codigoCliente->trimmed().toInt() < 0))
        l << QStringLiteral("Código do cliente inválido.");
    return l;
}

// Codes are converted here without a check, and text that is not a number would select code 0, so
// rejeicoesFiltro has to come first. Starting from "1 = 1" lets every condition begin with AND.
QList<TituloCarne> titulosReimpressao(TdtmReceber& receber, const FiltroReimpressao& f)
{
    // Every typed value is bound, never written into the statement.
    QString onde = QStringLiteral("1 = 1");
    QVariantMap p;
    if (f.cliente) {
        onde += QStringLiteral(" AND C.COD_CLI = :cli");
        p.insert(QStringLiteral("cli"), *f.cliente);
    }
    if (f.titulo) {
        onde += QStringLiteral(" AND C.NRO_TIT STARTING WITH :tit");
        p.insert(QStringLiteral("tit"), *f.titulo);
    }
    // The range applies only when both ends are given, and both days are included.
    if (f.emissaoDe && f.emissaoAte) {
        onde += QStringLiteral(" AND C.DATA_EMI >= :de AND C.DATA_EMI <= :ate");
        p.insert(QStringLiteral("de"), *f.emissaoDe);
        p.insert(QStringLiteral("ate"), *f.emissaoAte);
    }
    if (f.empresa) {
        onde += QStringLiteral(" AND C.COD_EMP = :emp");
        p.insert(QStringLiteral("emp"), f.empresa->trimmed().toInt());
    }
    // This has its own parameter name because it can be combined with f.cliente; two different
    // codes then select nothing.
    if (f.codigoCliente) {
        onde += QStringLiteral(" AND C.COD_CLI = :cod");
        p.insert(QStringLiteral("cod"), f.codigoCliente->trimmed().toInt());
    }
    if (f.credito) {
        onde += QStringLiteral(" AND CL.CREDITO = :cre");
        p.insert(QStringLiteral("cre"), QString(*f.credito));
    }
    if (f.ativo) {
        onde += QStringLiteral(" AND CL.ATIVO = :atv");
        p.insert(QStringLiteral("atv"), QString(*f.ativo));
    }
    return le(receber, onde, p, false);
}

QList<TituloCarne> titulosDaVenda(TdtmReceber& receber, int cliente, int cupom, int caixa)
{
    return le(receber, QStringLiteral("C.COD_CLI = :c AND C.TIPO_OP = 'CF' AND C.NUMERO_OP = :n AND C.NUMERO_CX = :x"),
              params({{"c", cliente}, {"n", cupom}, {"x", caixa}}), true);
}

// The title must match exactly here, unlike the prefix match of the reprint filter: "12" does not
// bring in "120".
QList<TituloCarne> titulosDoTitulo(TdtmReceber& receber, int cliente, const QString& titulo)
{
    return le(receber, QStringLiteral("C.COD_CLI = :c AND C.NRO_TIT = :t"), params({{"c", cliente}, {"t", titulo}}), true);
}

} // namespace vk::carne
