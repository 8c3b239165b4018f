/*
 * Gathers a service order from the database into one DadosRecibo, composes two receipts from it as
 * markup text, and parses the receipt's printer settings. dadosRecibo does the reading and leaves
 * descricaoAcrescimo and linhasEject at their defaults; the composers touch no database and work
 * from that struct alone. Each composer appends its body lines in print order to its own Marcacao,
 * and junta puts the company head or the logo in front as the last step.
 */
#include "ReciboOrdem.h"

#include <data/RecordApi.h>
#include <platform/db/Decimal.h>
#include <platform/db/Query.h>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

using vk::Decimal;

namespace vk::os {

namespace {

QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
Decimal dec(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(Decimal()); }
// A value that is no date is not dropped: its own trimmed text is shown.
QString data(const QVariantMap& m, const char* c)
{
    const QVariant v = m.value(QLatin1String(c));
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString().trimmed();
}
// "#0.00" and "#,##0.00" with the comma.
QString valor(const Decimal& v)
{
    return v.round(2, vk::Rounding::HalfAwayFromZero).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}
// The sign is taken off before grouping because the loop counts digits from the right end: with
// it, "-123456" would come out as "-.123.456". For 1234567.89 the dots go in at 4 and then at 1,
// giving "1.234.567,89".
QString valorMilhar(const Decimal& v)
{
    QString s = v.round(2, vk::Rounding::HalfAwayFromZero).toString();
    const bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo) s.remove(0, 1);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = s.left(ponto), fracao = s.mid(ponto + 1);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + fracao;
}
QString quantidade(const Decimal& v) { return v.toShortString().replace(QLatin1Char('.'), QLatin1Char(',')); }

class Marcacao {
public:
    void operator()(const char* pos, const QString& texto, const char* cmd, const char* al)
    {
        linhas << QLatin1String(pos) + QLatin1Char('^') + texto + QLatin1Char('^') + QLatin1String(cmd) + QLatin1Char('^') +
                      QLatin1String(al);
    }
    QStringList linhas;
};

// Any TIPOCLI other than "J", that of a missing customer included, takes the Cpf line.
void documentoCliente(Marcacao& l, const DadosRecibo& d)
{
    if (txt(d.cliente, "TIPOCLI") == QLatin1String("J")) l("05", QStringLiteral("Cnpj: ") + txt(d.cliente, "CNPJ"), "+", "E");
    else l("05", QStringLiteral("Cpf: ") + txt(d.cliente, "CPF"), "+", "E");
    l("05", QStringLiteral("Fone: ") + txt(d.cliente, "FONE1") + QStringLiteral(" - ") + txt(d.cliente, "CELULAR"), "+", "E");
}

void cabecalhoOrdem(Marcacao& l, const DadosRecibo& d, const QString& titulo)
{
    const QVariantMap& o = d.ordem;
    l("05", titulo, "L", "C");
    l("05", QStringLiteral("Data: ") + data(o, "DATA_ORD") + QStringLiteral(" as ") + txt(o, "HORA_ABE"), "=", "E");
    l("580", QString::fromUtf8("Nº Ordem: ") + txt(o, "COD_ORD"), "L", "D");
}

void rodape(Marcacao& l, int linhas)
{
    for (int i = 0; i < linhas; ++i) l("05", QString(8, QLatin1Char(' ')), "+", "E");
}

QString junta(const QStringList& cabeca, const Marcacao& corpo) { return (cabeca + corpo.linhas).join(QStringLiteral("\r\n")); }

} // namespace

// Padding runs on the decoded text, so it counts characters and not bytes: "3 - Pronta" gets
// twelve blanks, while "5 - Garantia andamento" already fills the 22. A status outside 1 to 6
// gives 22 blanks.
QString textoStatusOrdem(int status)
{
    static const char* const nomes[] = {"1 - Orçamento", "2 - Em serviço", "3 - Pronta", "4 - Faturada", "5 - Garantia andamento",
                                        "6 - Garantia pronta"};
    const QString t = status >= 1 && status <= 6 ? QString::fromUtf8(nomes[status - 1]) : QString();
    return t.leftJustified(22, QLatin1Char(' '));
}

// Everything but the customer is read through m. The order comes first because the later reads
// take their keys from its row; without that row only the kind is set.
DadosRecibo dadosRecibo(RecordApi& m, RecordApi& clientes, int ordem, bool mecanica)
{
    DadosRecibo d;
    d.mecanica = mecanica;
    const QVariantMap n{{QStringLiteral("n"), ordem}};
    d.ordem = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), n);
    if (d.ordem.isEmpty()) return d;
    d.statusTexto = textoStatusOrdem(d.ordem.value(QStringLiteral("STATUS_ORD")).toInt());
    // An inactive customer is treated as not found: the receipts still show the name, which they
    // take from the order's NOM_CLI, with blank document and address.
    d.cliente = clientes.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                       {{QStringLiteral("c"), d.ordem.value(QStringLiteral("COD_CLI"))}});
    const auto nome = [&](const char* coluna) {
        return m.primeiraLinha(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC = :c"), {{QStringLiteral("c"), d.ordem.value(QLatin1String(coluna)).toInt()}},
                               QStringLiteral("NOM_MEC"))
            .value(QStringLiteral("NOM_MEC"))
            .toString()
            .trimmed();
    };
    d.recebeu = nome("QUEM_REC");
    d.concluiu = nome("QUEM_CON");
    // COD_VEI is used here as the key of the customer's product. In the workshop kind these fields
    // stay empty and the receipts print the order's vehicle columns.
    if (!mecanica) {
        const QVariantMap p = m.primeiraLinha(QStringLiteral("PRODUTOS_CLI"), QStringLiteral("COD_PRO = :p"),
                                              {{QStringLiteral("p"), d.ordem.value(QStringLiteral("COD_VEI")).toInt()}});
        d.revendedor = txt(p, "REVENDEDOR");
        d.notaCompra = txt(p, "NRO_NOTA");
        d.dataCompra = data(p, "DATA_COM");
        if (const int v = d.ordem.value(QStringLiteral("COD_VEI_EMP")).toInt(); v > 0)
            d.veiculoEmpresa = txt(m.primeiraLinha(QStringLiteral("VEICULOS"), QStringLiteral("COD_VEI = :v"), {{QStringLiteral("v"), v}},
                                                   QStringLiteral("DESC_VEI")),
                                   "DESC_VEI");
    }
    // The left join keeps an item that has no MERCADORIAS row: its name then comes empty, but its
    // quantity and values still print.
    vk::db::Query q(m.mainDb,
                    QStringLiteral("SELECT m.NOM_MER, i.QTD_ORD, i.VLR_UNI, i.SUB_TOTAL, i.COD_MER, m.COD_BAR, m.UNI_MER, m.COD_NCM, "
                                   "i.COMPL_MERCA, i.COD_MEC, i.DATA_LAN FROM ITENS_ORDEM i "
                                   "LEFT JOIN MERCADORIAS m ON i.COD_MER = m.COD_RED WHERE i.COD_ORD = :n"),
                    n, &m.mainTx);
    // Fields are read by position, so a column added to or moved in the SELECT needs its index
    // changed here. Quantities and prices are kept as decimal text, which dec turns back into
    // numbers when the receipt is composed.
    for (q.Open(); !q.Eof(); q.Next())
        d.produtos << QVariantMap{{QStringLiteral("NOM_MER"), q.Fields(0).AsString()},
                                  {QStringLiteral("QTD_ORD"), q.Fields(1).AsDecimal().toString()},
                                  {QStringLiteral("VLR_UNI"), q.Fields(2).AsDecimal().toString()},
                                  {QStringLiteral("SUB_TOTAL"), q.Fields(3).AsDecimal().toString()},
                                  {QStringLiteral("COD_MER"), q.Fields(4).AsString()},
                                  {QStringLiteral("COD_BAR"), q.Fields(5).AsString()},
                                  {QStringLiteral("UNI_MER"), q.Fields(6).AsString()},
                                  {QStringLiteral("COD_NCM"), q.Fields(7).AsString()},
                                  {QStringLiteral("COMPL_MERCA"), q.Fields(8).AsString()},
                                  {QStringLiteral("COD_MEC"), q.Fields(9).AsString()},
                                  {QStringLiteral("DATA_LAN"), q.Fields(10).value()}};
    q.Close();
    for (const QVariantMap& f : m.linhas(QStringLiteral("MECANICO"), QStringLiteral("1 = 1"), {}, {}, QStringLiteral("COD_MEC, NOM_MEC")))
        d.nomes.insert(f.value(QStringLiteral("COD_MEC")).toInt(), f.value(QStringLiteral("NOM_MEC")).toString().trimmed());
    d.servicos = m.linhas(QStringLiteral("SERVICO_ORDEM"), QStringLiteral("COD_ORD = :n"), n);
    return d;
}

// "\r\n" stands first in the pattern so that a Windows line end counts as one break. The cut
// ignores word limits: a line of 130 characters gives pieces of 56, 56 and 18.
QStringList pedacos56(const QString& texto)
{
    QStringList r;
    for (QString linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (linha.trimmed().isEmpty()) continue;
        for (qsizetype i = 0; i < linha.size(); i += 56) r << linha.mid(i, 56);
    }
    return r;
}

// The leading zero makes an empty setting a valid 0 and spoils a signed one: "3" reads as "03",
// which is 3, while "-2" becomes "0-2", fails to convert and gives 0.
int linhasEjectRecibo(const QString& ajuste)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + ajuste.trimmed()).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// Digits are gathered across other characters, but only within the cut: "10 - A" becomes "10 -"
// and gives 10.
int modeloRecibo(const QString& ajuste)
{
    QString digitos;
    for (QChar c : ajuste.left(4))
        if (c.isDigit()) digitos += c;
    return digitos.toInt();
}

// modelo is both input and output: "LPT1^10" gives port LPT1 and model 10, while "LPT1^" or a text
// without "^" leaves the caller's model as it was.
void saidaRecibo(const QString& saida, int& modelo, QString& porta)
{
    const qsizetype i = saida.indexOf(QLatin1Char('^'));
    porta = i < 0 ? saida : saida.left(i);
    if (i >= 0) {
        const int m = saida.mid(i + 1).trimmed().toInt();
        if (m > 0) modelo = m;
    }
}

QStringList cabecalhoRecibo(const EmpresaRecibo& e, int modelo, const QString& logo)
{
    Marcacao l;
    // The picture replaces the company lines altogether, so name, address and CNPJ are not written
    // with it. Model 10 without a logo falls through to the text head.
    if (modelo == 10 && !logo.isEmpty()) {
        l.linhas << QStringLiteral("01^") + logo + QStringLiteral("^I^");
        return l.linhas;
    }
    l("05", e.nome, "L", "C");
    l("05", e.endereco + QLatin1Char(' ') + e.bairro, "+", "C");
    l("05", e.cidadeUf + QStringLiteral(" - ") + e.cep + QStringLiteral("  ") + e.fone, "+", "C");
    l("05", QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("  IE: ") + e.ie, "+", "C");
    return l.linhas;
}

QString marcacaoReciboOrdem(const DadosRecibo& d, const EmpresaRecibo& e, int modelo, const QString& logo)
{
    const QVariantMap& o = d.ordem;
    const int status = o.value(QStringLiteral("STATUS_ORD")).toInt();
    Marcacao l;
    cabecalhoOrdem(l, d, status == 1 ? QString::fromUtf8("Orçamento") : QString::fromUtf8("Ordem de serviço"));
    l("05", QStringLiteral("Data prevista: ") + data(o, "DATA_PREV_SERV"), "=", "E");
    // textoStatusOrdem pads to 22 characters; on this right-aligned line the trailing blanks would
    // push the text away from the edge.
    QString st = d.statusTexto;
    while (st.endsWith(QLatin1Char(' '))) st.chop(1);
    l("580", QStringLiteral("Status: ") + st, "+", "D");
    l("05", QStringLiteral("Cliente: ") + txt(o, "NOM_CLI"), "+", "E");
    documentoCliente(l, d);
    l("05", QStringLiteral("Endereco: ") + txt(d.cliente, "ENDERECO"), "+", "E");
    l("05", QStringLiteral("Bairro: ") + txt(d.cliente, "BAIRRO"), "+", "E");
    l("05", QStringLiteral("Cidade: ") + txt(d.cliente, "CIDADE") + QLatin1Char(' ') + txt(d.cliente, "UF"), "+", "E");
    if (d.mecanica) {
        l("05", QString::fromUtf8("Veículo: ") + txt(o, "NOM_VEI"), "L", "E");
        l("05", QStringLiteral("Placa: ") + txt(o, "PLA_VEI"), "+", "E");
        l("05", QStringLiteral("Km: ") + txt(o, "KM_VEI"), "+", "E");
        l("05", QStringLiteral("Frota: ") + txt(o, "FROTA_VEI"), "+", "E");
    } else {
        l("05", QStringLiteral("Produto: ") + txt(o, "NOM_VEI"), "L", "E");
        l("05", QStringLiteral("Marca: ") + txt(o, "MARCA"), "+", "E");
        l("05", QStringLiteral("Modelo: ") + txt(o, "MODELO"), "+", "E");
        l("05", QStringLiteral("Serie: ") + txt(o, "NRO_SERIE"), "+", "E");
        l("05", QStringLiteral("Revendedor: ") + d.revendedor, "+", "E");
        l("05", QStringLiteral("Nota: ") + d.notaCompra, "+", "E");
        l("05", QStringLiteral("Compra: ") + d.dataCompra, "+", "E");
    }
    l("05", QStringLiteral("Quem recebeu: ") + d.recebeu, "+", "E");
    l("05", QStringLiteral("Quem concluiu: ") + d.concluiu, "+", "E");
    // Column heads for both tables, at the positions their rows use below. The 07 FONTE line at
    // the end is matched by the 08 one written after each table's last row, so the two have to
    // stay a pair.
    const auto titulos = [&] {
        l("05", QString::fromUtf8("Descrição"), "=", "E");
        l("340", QStringLiteral("Qtde. Un."), "=", "D");
        l("460", QStringLiteral("Vl.Unit"), "=", "D");
        l("580", QStringLiteral("Vl.Total"), "L", "D");
        l.linhas << QStringLiteral("07^Normal^FONTE^");
    };
    if (!d.produtos.isEmpty()) {
        titulos();
        for (const QVariantMap& p : d.produtos) {
            l("05", txt(p, "NOM_MER"), "+", "E");
            l("340", quantidade(dec(p, "QTD_ORD")), "=", "D");
            l("460", valor(dec(p, "VLR_UNI")), "=", "D");
            l("580", valor(dec(p, "SUB_TOTAL")), "+", "D");
        }
        l.linhas << QStringLiteral("08^Normal^FONTE^");
    }
    if (!d.servicos.isEmpty()) {
        titulos();
        // Extra lines first, then the services, each in the order read.
        for (const QVariantMap& s : d.servicos) {
            if (s.value(QStringLiteral("TIP_SER")).toInt() != 2) continue;
            l("05", txt(s, "DES_SER"), "+", "D");
            l("340", quantidade(dec(s, "QTD_SER")), "=", "D");
            l("460", valor(dec(s, "VLR_UNI")), "=", "D");
            l("580", valor(dec(s, "SUB_TOT")), "+", "D");
        }
        // Services show no quantity or unit price. A TIP_SER other than 1 or 2 is printed by
        // neither loop.
        for (const QVariantMap& s : d.servicos) {
            if (s.value(QStringLiteral("TIP_SER")).toInt() != 1) continue;
            l("05", txt(s, "DES_SER"), "=", "E");
            l("580", valor(dec(s, "SUB_TOT")), "+", "D");
        }
        l.linhas << QStringLiteral("08^Normal^FONTE^");
    }
    const QString laudo = o.value(QStringLiteral("LAUDO_ORD")).toString();
    if (!laudo.trimmed().isEmpty()) {
        l("05", QString::fromUtf8("Laudo de conclusão"), "L", "C");
        for (const QString& p : pedacos56(laudo)) l("05", p, "+", "E");
    }
    l("05", QStringLiteral("."), "L", "E");
    const struct {
        const char* coluna;
        const char* rotulo;
    } totais[] = {{"TOT_MER", "Total de produtos: "}, {"TOT_DIV", "Total de diversos: "}, {"TOT_SER", "Total de serviços: "}};
    for (const auto& t : totais) {
        const Decimal v = dec(o, t.coluna);
        if (v > Decimal()) l("580", QString::fromUtf8(t.rotulo) + valorMilhar(v), "+", "D");
    }
    // One signed column holds both cases: 12.5 prints under the surcharge caption as 12,50, -12.5
    // as "Desconto: 12,50" with the sign turned, and 0 prints neither line.
    const Decimal acre = dec(o, "DESC_ACRE");
    if (acre > Decimal()) l("580", d.descricaoAcrescimo + QLatin1Char(' ') + valorMilhar(acre), "+", "D");
    else if (acre < Decimal()) l("580", QStringLiteral("Desconto: ") + valorMilhar(-acre), "+", "D");
    const QString total = QStringLiteral("Total: ") + valorMilhar(dec(o, "TOT_ORD"));
    // Once billed, the total follows the payment caption and MEMO_FORMA_PAG comes after it in
    // pieces; in any other status the total stands alone.
    if (status == 4) {
        l("05", QStringLiteral("Formas de pagamento:"), "=", "E");
        l("580", total, "+", "D");
        for (const QString& p : pedacos56(o.value(QStringLiteral("MEMO_FORMA_PAG")).toString())) l("05", p, "+", "E");
    } else {
        l("580", total, "+", "D");
    }
    l("05", QStringLiteral("."), "+", "E");
    l("05", QStringLiteral("."), "+", "E");
    rodape(l, d.linhasEject);
    return junta(cabecalhoRecibo(e, modelo, logo), l);
}

// Built like the order receipt but without prices, address or employees. The status is not read,
// so the title is the same for every order.
QString marcacaoAutorizacao(const DadosRecibo& d, const EmpresaRecibo& e, int modelo, const QString& logo)
{
    const QVariantMap& o = d.ordem;
    Marcacao l;
    cabecalhoOrdem(l, d, QString::fromUtf8("Autorização de serviço"));
    l("05", QStringLiteral("Data prevista: ") + data(o, "DATA_PREV_SERV"), "+", "E");
    l("05", QStringLiteral("Cliente: ") + txt(o, "NOM_CLI"), "+", "E");
    documentoCliente(l, d);
    if (d.mecanica) {
        l("05", QString::fromUtf8("Veículo: ") + txt(o, "NOM_VEI"), "+", "E");
        l("05", QStringLiteral("Placa: ") + txt(o, "PLA_VEI"), "+", "E");
    } else {
        l("05", QStringLiteral("Produto: ") + txt(o, "NOM_VEI"), "+", "E");
        l("05", QStringLiteral("Marca: ") + txt(o, "MARCA"), "+", "E");
        l("05", QStringLiteral("Modelo: ") + txt(o, "MODELO"), "+", "E");
    }
    // The work comes from the order's own DES_SER text, not from the SERVICO_ORDEM lines that the
    // order receipt prints.
    const QString servicos = o.value(QStringLiteral("DES_SER")).toString();
    if (!servicos.trimmed().isEmpty()) {
        l("05", QString::fromUtf8("SERVIÇOS A EFETUAR"), "L", "C");
        for (const QString& p : pedacos56(servicos)) l("05", p, "+", "E");
    }
    l("05", QStringLiteral("."), "L", "E");
    rodape(l, d.linhasEject);
    return junta(cabecalhoRecibo(e, modelo, logo), l);
}

} // namespace vk::os
