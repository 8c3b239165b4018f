/*
 * Turns print settings and stored rows into the button names, texts and item rows needed to print
 * a service order. The model setting picks a family first; the text and graphic panels then take
 * their buttons from the order's status. Button names link the steps: a text button is translated
 * to the kept model and back, and a graphic button decides the job headers, so a name must be
 * spelled alike wherever it is compared. The functions that read the database do so through the
 * RecordApi handed to them, and no result is kept from one call to the next.
 */
#include "ImpressaoOrdem.h"

#include <data/RecordApi.h>
#include <platform/db/Query.h>

#include <QMap>
#include <QRegularExpression>

namespace vk::os {

using vk::Decimal;

namespace {

const QString kAssist = QStringLiteral("ASSISTENCIA");

// "#,##0.00" with the country's separators: 1.234,56.
QString milhar(const Decimal& valor)
{
    // Rounding comes before the sign is read, so -0.004 becomes zero and gets no minus. The digits
    // are taken from abs() because a minus would upset the grouping: "-123" has four characters
    // and would receive a point right after the sign.
    const Decimal v = valor.round(2, vk::Rounding::HalfAwayFromZero);
    QString s = v.abs().toString();
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = s.left(ponto), fracao = s.mid(ponto + 1);
    // Works from right to left, so an inserted point never shifts a position still to be visited.
    // 1234567 has 7 digits: points go in at 4 and then at 1, giving 1.234.567. With three digits
    // or fewer i starts at 0 or below and nothing is inserted.
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (v.sign() < 0 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + fracao;
}

Decimal dec(const QVariant& v)
{
    // Where decimalOf yields no number a default Decimal stands in, so the sums and formatting
    // below need no separate case for it.
    return decimalOf(v).value_or(Decimal());
}

} // namespace

// The setting is trimmed and upper-cased first, so " modo grafico " still gives Grafico, while
// modeloOS has to equal ASSISTENCIA exactly. "MODO FORM MOD 02" is the one setting for which
// modeloOS counts: with another model it falls through to Texto, as an empty or unknown setting
// does.
Familia familiaDoModelo(const QString& modeloImpressao, const QString& modeloOS)
{
    const QString m = modeloImpressao.trimmed().toUpper();
    if (m == QLatin1String("MODO FORM MOD 01")) return Familia::Form01;
    if (m == QLatin1String("MODO GRAFICO") || m == QLatin1String("MODO FORM MOD 03") || m == QLatin1String("MODO FORM MOD 04"))
        return Familia::Grafico;
    if (m == QLatin1String("MODO FORM MOD 02") && modeloOS == kAssist) return Familia::Nenhuma;
    return Familia::Texto;
}

// The three names are the ones familiaDoModelo sends to Grafico, so true here implies Grafico
// there. The reverse does not hold, because a model other than ASSISTENCIA is turned away first. A
// new graphic setting has to be added in both functions.
bool familiaComLayout(const QString& modeloImpressao, const QString& modeloOS)
{
    const QString m = modeloImpressao.trimmed().toUpper();
    if (modeloOS != kAssist) return false;
    return m == QLatin1String("MODO GRAFICO") || m == QLatin1String("MODO FORM MOD 03") || m == QLatin1String("MODO FORM MOD 04");
}

// Status 1 brings the quotation buttons; other values, 0 included, bring the order buttons. The
// selected button is the 135 one, never its 95 twin. Letter case matters in these names:
// "ModeloOrdem95" begins with a capital, and modeloPrintDoBotao looks it up as spelled.
EscolhasPainel escolhasTexto(int status, const QString& modeloPrintOS)
{
    EscolhasPainel e;
    e.visiveis = {QStringLiteral("modeloAutorizacao"), QStringLiteral("rdModoCupom3"), QStringLiteral("rdOsModoCupom3")};
    if (status == 1) {
        e.visiveis << QStringLiteral("modeloOrcamento") << QStringLiteral("modeloOrcamento95");
        e.selecionado = QStringLiteral("modeloOrcamento");
    } else {
        e.visiveis << QStringLiteral("modeloOrdem") << QStringLiteral("ModeloOrdem95");
        e.selecionado = QStringLiteral("modeloOrdem");
    }
    (void)modeloPrintOS; // selected first, then overridden by the status (the last choice wins)
    return e;
}

// The selected name must also be among the visible ones, so both conditions on the status have to
// change together. cabecalhosDoJob compares against these same names.
EscolhasPainel escolhasGrafico(int status)
{
    EscolhasPainel e;
    e.visiveis = {QStringLiteral("modWinAut"), QStringLiteral("rdModoCupom2"), QStringLiteral("rdOsModoCupom2")};
    e.visiveis << (status == 1 ? QStringLiteral("modWinOrc") : QStringLiteral("modWinOs"));
    e.selecionado = status == 1 ? QStringLiteral("modWinOrc") : QStringLiteral("modWinOs");
    return e;
}

// The lookup is case-sensitive, and a name outside the map gives an empty string. That is what the
// coupon buttons rdModoCupom3 and rdOsModoCupom3 get, although the text panel shows them.
QString modeloPrintDoBotao(const QString& botao)
{
    static const QMap<QString, QString> m{{QStringLiteral("modeloOrdem"), QStringLiteral("OS135")},
                                          {QStringLiteral("modeloOrcamento"), QStringLiteral("ORC135")},
                                          {QStringLiteral("ModeloOrdem95"), QStringLiteral("OSC95")},
                                          {QStringLiteral("modeloOrcamento95"), QStringLiteral("ORC95")},
                                          {QStringLiteral("modeloAutorizacao"), QStringLiteral("autmec")}};
    return m.value(botao);
}

// Inverts modeloPrintDoBotao by trying its buttons in turn, so the pairs are written down once.
// "OSC95" fails on the first two buttons and returns "ModeloOrdem95". A button added to the map
// must be added to this list too, or its model will not be found; an empty or unknown model gives
// an empty name.
QString botaoDoModeloPrint(const QString& modelo)
{
    for (const QString& b : {QStringLiteral("modeloOrdem"), QStringLiteral("modeloOrcamento"), QStringLiteral("ModeloOrdem95"),
                             QStringLiteral("modeloOrcamento95"), QStringLiteral("modeloAutorizacao")})
        if (modeloPrintDoBotao(b) == modelo) return b;
    return {};
}

// The minus follows the currency sign: -1234.56 gives "R$ -1.234,56".
QString moedaReal(const Decimal& v)
{
    return QStringLiteral("R$ ") + milhar(v);
}

// The pieces are built first, keyed by instalment number, and then laid out in rows, so the order
// of the input list does not matter. If a number occurs twice the later entry replaces the earlier
// one.
QString textoParcelas(const QList<Parcela>& parcelas, const Entrada& entrada)
{
    QString texto;
    QMap<int, QString> pecas;
    for (const Parcela& p : parcelas) {
        // Numbers outside 1 to 12 have no place in the three rows. One digit with four spaces and
        // two digits with three both take 5 characters, so a piece is 5 + 12 + 1 + 12 + 2 = 32
        // wide. leftJustified pads but does not cut: "R$ 123.456,78" has 13 characters and pushes
        // the rest of its row one place to the right.
        if (p.numero >= 1 && p.numero <= 12)
            pecas[p.numero] = QString::number(p.numero) + (p.numero <= 9 ? QStringLiteral("    ") : QStringLiteral("   ")) +
                              p.vencimento.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(12, QLatin1Char(' ')) + QLatin1Char(' ') +
                              moedaReal(p.valor).leftJustified(12, QLatin1Char(' ')) + QStringLiteral("  ");
    }
    // Without instalments the text stays empty, even if a down payment exists.
    if (parcelas.isEmpty()) return texto;
    if (entrada.existe)
        texto = QStringLiteral("Entarda: ") + entrada.data.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(12, QLatin1Char(' ')) +
                QStringLiteral("  ") + moedaReal(entrada.valor).leftJustified(12, QLatin1Char(' '));
    const QString quebra = QStringLiteral("\n\r");
    // A missing number yields an empty piece, so later ones in the row move left instead of
    // leaving a hole.
    for (int i = 1; i <= 4; ++i) texto += pecas.value(i);
    texto += quebra;
    // Instalment 5 decides whether the second row and its break are written, and instalment 9
    // likewise decides the third row.
    if (pecas.contains(5)) {
        for (int i = 5; i <= 8; ++i) texto += pecas.value(i);
        texto += quebra;
    }
    if (pecas.contains(9))
        for (int i = 9; i <= 12; ++i) texto += pecas.value(i);
    return texto;
}

QList<Parcela> parcelasDoTitulo(RecordApi& receber, int cliente, const QString& titulo)
{
    QList<Parcela> l;
    // A blank title returns before the database is asked. The trimming serves this test alone; the
    // query receives the title as it was passed.
    if (titulo.trimmed().isEmpty()) return l;
    for (const QVariantMap& r : receber.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c AND NRO_TIT = :t"),
                                               {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}}, QStringLiteral("NRO_PAR"),
                                               QStringLiteral("NRO_PAR, DATA_VEN, VLR_PAR")))
        l << Parcela{r.value(QStringLiteral("NRO_PAR")).toInt(), r.value(QStringLiteral("DATA_VEN")).toDate(), dec(r.value(QStringLiteral("VLR_PAR")))};
    return l;
}

Entrada entradaDoTitulo(RecordApi& receber, int cliente, const QString& titulo)
{
    const QVariantMap r = receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("COD_CLI = :c AND NRO_TIT = :t AND NRO_PAR = 1"),
                                                {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}}, QStringLiteral("VLR_PAG, DATA_PAG"));
    // A found row is what sets existe, not the amount, so a received instalment of zero still
    // counts as a down payment.
    if (r.isEmpty()) return {};
    return {true, r.value(QStringLiteral("DATA_PAG")).toDate(), dec(r.value(QStringLiteral("VLR_PAG")))};
}

QString emailsDoCliente(RecordApi& receber, int cliente)
{
    const QVariantMap r = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), cliente}},
                                                QStringLiteral("EMAIL, EMAIL2"));
    const QString e1 = r.value(QStringLiteral("EMAIL")).toString().trimmed(), e2 = r.value(QStringLiteral("EMAIL2")).toString().trimmed();
    if (!e1.isEmpty() && !e2.isEmpty()) return e1 + QLatin1Char(';') + e2;
    // At most one address is filled here. With neither filled, or with no active customer found,
    // the result is an empty string.
    return e2.isEmpty() ? e1 : e2;
}

// For order 12 of the assistance model with a quotation header this gives
// "OS=12^MODELO=ASSISTENCIA^CABECALHO=ORCAMENTO".
QString instrucaoDoJob(int ordem, const QString& modeloOS, const QString& cabecalho)
{
    return QStringLiteral("OS=") + QString::number(ordem) + QStringLiteral("^MODELO=") + modeloOS + QStringLiteral("^CABECALHO=") + cabecalho;
}

// The operation is compared without regard to case, the button name exactly. "OS_PRINT" with
// modWinOs and expedicao gives ORDEM_SERVICO and ORDEM_SERVICO_EXPEDICAO; another operation gives
// ORDEM_SERVICO alone. The authorisation returns early, so it gets no dispatch twin. An empty list
// means there is no job to hand over, as for the coupon buttons.
QStringList cabecalhosDoJob(const QString& operacao, const QString& botaoGrafico, bool expedicao)
{
    const QString op = operacao.toLower();
    QString base;
    if (botaoGrafico == QLatin1String("modWinOrc")) base = QStringLiteral("ORCAMENTO");
    else if (botaoGrafico == QLatin1String("modWinOs")) base = QStringLiteral("ORDEM_SERVICO");
    else if (botaoGrafico == QLatin1String("modWinAut") && op == QLatin1String("os_print")) return {QStringLiteral("AUTORICAO_MECANICO")};
    if (base.isEmpty()) return {};
    if (op == QLatin1String("os_print") && expedicao) return {base, base + QStringLiteral("_EXPEDICAO")};
    return {base};
}

QList<LinhaItem> itensDoLayout(RecordApi& m, int ordem, const AjustesImpressao& a)
{
    QList<LinhaItem> l;
    const QVariantMap p{{QStringLiteral("n"), ordem}};
    const QVariantMap h = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), p);
    // An unknown order gives an empty list, whereas a found one yields at least the "Serviços a
    // efetuar" row.
    if (h.isEmpty()) return l;
    // Rules are ordinary rows filled with underscores. This one spans the six columns and opens a
    // section; regraSub fills only the subtotal column and stands above a total.
    const LinhaItem regra{QString(30, QLatin1Char('_')), QString(10, QLatin1Char('_')), QString(90, QLatin1Char('_')),
                          QString(20, QLatin1Char('_')), QString(20, QLatin1Char('_')), QString(20, QLatin1Char('_'))};
    const LinhaItem regraSub{{}, {}, {}, {}, {}, QString(20, QLatin1Char('_'))};
    if (a.recFezConc) {
        auto mecanico = [&](const char* coluna, const char* rotulo) {
            const int cod = h.value(QLatin1String(coluna)).toInt();
            // An empty code reads as 0 and adds no row. A positive code missing from MECANICO
            // still adds its row, with the name left empty.
            if (cod <= 0) return;
            const QString nome = m.primeiraLinha(QStringLiteral("MECANICO"), QStringLiteral("COD_MEC = :c"), {{QStringLiteral("c"), cod}},
                                                 QStringLiteral("NOM_MEC"))
                                     .value(QStringLiteral("NOM_MEC"))
                                     .toString();
            l << LinhaItem{QString::fromUtf8(rotulo), {}, nome, {}, {}, {}};
        };
        mecanico("QUEM_REC", "Quem recebeu:");
        mecanico("QUEM_FEZ", "Quem fez:");
        mecanico("QUEM_CON", "Quem concluiu:");
        // This column holds the name itself, so it needs no lookup in MECANICO.
        const QString retirou = h.value(QStringLiteral("QUEM_RETIROU")).toString();
        if (!retirou.isEmpty()) l << LinhaItem{QStringLiteral("Quem retirou:"), {}, retirou, {}, {}, {}};
    }
    auto linhasDe = [](const QString& texto) {
        // "\r\n" comes first in the pattern so that a Windows line end splits once, not twice.
        // "a\r\nb\r\n" splits into a, b and an empty tail, which is then dropped; blank lines
        // inside the text stay. An empty text splits into one empty part and so ends as an empty
        // list, which is how a missing report loses its heading below.
        QStringList r = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
        return r;
    };
    l << LinhaItem{QString::fromUtf8("Serviços a efetuar"), {}, {}, {}, {}, {}};
    for (const QString& s : linhasDe(h.value(QStringLiteral("DES_SER")).toString())) l << LinhaItem{{}, {}, s, {}, {}, {}};
    const QStringList laudo = linhasDe(h.value(QStringLiteral("LAUDO_ORD")).toString());
    if (!laudo.isEmpty()) {
        l << LinhaItem{QStringLiteral("Laudo conclusivo"), {}, {}, {}, {}, {}};
        for (const QString& s : laudo) l << LinhaItem{{}, {}, s, {}, {}, {}};
    }
    // Products: a line whose product is gone from the register is left out here.
    {
        // The fields are read by position further down, 0 for COD_MER to 8 for SUB_TOTAL, so a
        // change to the column order here must be carried through to those reads.
        vk::db::Query q(m.mainDb,
                        QStringLiteral("SELECT i.COD_MER, m.COD_BAR, m.COD_NCM, m.NOM_MER, m.UNI_MER, i.COMPL_MERCA, i.QTD_ORD, i.VLR_UNI, i.SUB_TOTAL "
                                       "FROM ITENS_ORDEM i JOIN MERCADORIAS m ON i.COD_MER = m.COD_RED WHERE i.COD_ORD = :n ORDER BY m.NOM_MER"),
                        p, &m.mainTx);
        Decimal soma;
        bool algum = false;
        for (q.Open(); !q.Eof(); q.Next()) {
            // The rule and heading wait for the first row, so an order without products shows
            // neither them nor a total.
            if (!algum) {
                l << regra << LinhaItem{QStringLiteral("Produtos"), QStringLiteral("NCM"), QString::fromUtf8("Descrição"), QStringLiteral("Quantidade"),
                                        QString::fromUtf8("Valor unitário"), QStringLiteral("Subtotal")};
                algum = true;
            }
            const QString complemento = q.Fields(5).AsString();
            // The complement replaces the name only if the setting is on and the complement is
            // filled; otherwise it follows the name.
            const QString desc = a.somenteComplemento && !complemento.isEmpty() ? complemento : q.Fields(3).AsString() + QLatin1Char(' ') + complemento;
            l << LinhaItem{q.Fields(0).AsString() + QStringLiteral(" - ") + q.Fields(1).AsString(),
                           QString::number(q.Fields(2).AsDecimal().toInt64()), desc,
                           q.Fields(6).AsDecimal().toShortString() + QStringLiteral("   ") + q.Fields(4).AsString(), milhar(q.Fields(7).AsDecimal()),
                           milhar(q.Fields(8).AsDecimal())};
            // The unrounded subtotals are added up and milhar rounds the sum once, so the total
            // can differ by a cent from the sum of the printed figures.
            soma += q.Fields(8).AsDecimal();
        }
        if (algum) l << regraSub << LinhaItem{{}, {}, {}, {}, QStringLiteral("Total produtos"), milhar(soma)};
    }
    // TIP_SER 1 holds services and 2 the extra lines. Both share the rule, the sum and the total
    // row, but services leave quantity and unit price empty. A type without rows is skipped
    // together with its heading.
    for (int tipo : {1, 2}) {
        const QList<QVariantMap> rs = m.linhas(QStringLiteral("SERVICO_ORDEM"), QStringLiteral("COD_ORD = :n AND TIP_SER = :t"),
                                               {{QStringLiteral("n"), ordem}, {QStringLiteral("t"), tipo}}, QStringLiteral("DES_SER"));
        if (rs.isEmpty()) continue;
        l << regra;
        if (tipo == 1)
            l << LinhaItem{QString::fromUtf8("Serviços"), {}, QString::fromUtf8("Descrição"), {}, {}, QStringLiteral("Subtotal")};
        else
            l << LinhaItem{QStringLiteral("Itens diversos"), {}, QString::fromUtf8("Descrição"), QStringLiteral("Quantidade"),
                           QString::fromUtf8("Valor unitário"), QStringLiteral("Subtotal")};
        Decimal soma;
        for (const QVariantMap& r : rs) {
            const Decimal sub = dec(r.value(QStringLiteral("SUB_TOT")));
            soma += sub;
            if (tipo == 1)
                l << LinhaItem{{}, {}, r.value(QStringLiteral("DES_SER")).toString(), {}, {}, milhar(sub)};
            else
                l << LinhaItem{{}, {}, r.value(QStringLiteral("DES_SER")).toString(),
                               dec(r.value(QStringLiteral("QTD_SER"))).toShortString() + QStringLiteral("   ") + r.value(QStringLiteral("UNI_SER")).toString(),
                               milhar(dec(r.value(QStringLiteral("VLR_UNI")))), milhar(sub)};
        }
        l << regraSub << LinhaItem{{}, {}, {}, {}, tipo == 1 ? QString::fromUtf8("Total serviços") : QStringLiteral("Total diversos"), milhar(soma)};
    }
    return l;
}

} // namespace vk::os
