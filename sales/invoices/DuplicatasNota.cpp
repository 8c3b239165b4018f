/*
 * Turns a stored invoice into its billing data: it finds the instalments in the two receivables
 * tables, rewrites the titles' number and note, and fills the NF-e record's duplicates and payment
 * row. condicaoParcelas picks one condition with its bound values, parcelasDaNota runs it over
 * open and received titles, and Gerar_fatura_nfe uses that list for "OUTRAS OPERACOES" but reads a
 * credit sale's open titles directly. The trimmed payment text steers the branches. The reading
 * functions open the receivables connection themselves, while UpdateContasAreceber writes inside
 * the caller's Operacao and leaves the commit to it.
 */
#include "DuplicatasNota.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

namespace vk::notas {

using vk::Decimal;

// The named texts must match exactly, in capitals, while PIX is looked for anywhere in the text
// and in any case. So "Pix loja" gives 17, but "venda a vista" in small letters falls through to
// 99.
int formaPagamentoNfe(const QString& nroTitulo)
{
    const QString t = nroTitulo.trimmed();
    if (t == QLatin1String("VENDA A PRAZO")) return 5;
    if (t == QLatin1String("VENDA A VISTA")) return 1;
    if (t == QLatin1String("CHEQUE") || t == QLatin1String("CHEQUE PRE")) return 2;
    if (t == QLatin1String("CREDITO")) return 3;
    if (t == QLatin1String("DEBITO")) return 4;
    if (t == QLatin1String("OUTRAS OPERACOES")) return 99;
    if (t.contains(QLatin1String("PIX"), Qt::CaseInsensitive)) return 17;
    return 99;
}

// Multiplies before dividing, so only the final result is rounded: an item of 50.00 in products of
// 200.00 takes 500.00 / 200.00 = 2.50 of a 10.00 freight. Shares are rounded one by one and need
// not add up to the amount: 10.00 over three equal items gives 3.33 each, 9.99 in all.
Decimal RateioFrete(const Decimal& valorItem, const Decimal& valorProdutos, const Decimal& valor)
{
    if (valorItem.isZero() || valorProdutos.isZero()) return Decimal();
    return (valor * valorItem).divide(valorProdutos, 2);
}

namespace {

// The condition on a receivables table (its alias) and its values, by the rule that applies last.
struct Condicao {
    // Matches no row until a rule applies. The empty value map beside it is what parcelasDaNota
    // tests.
    QString texto = QStringLiteral("(1=2)");
    QVariantMap valores;
};

// Each rule overwrites the one before, so the order of the ifs is their priority. A "VENDA A
// PRAZO" invoice with nroCf 120 ends with the coupon's condition, and its 'NF' titles are not
// read. "OUTRAS OPERACOES" without a usable link keeps the coupon rule, if that one applied.
Condicao condicaoParcelas(TdtmAplicativo& api, const NotaEmitida& n)
{
    Condicao c;
    // Replaces text and values together, so no value of an overridden rule stays bound without its
    // placeholder.
    const auto regra = [&c](const QString& texto, const QVariantMap& valores) {
        c.texto = texto;
        c.valores = valores;
    };
    if (n.nroTitulo.trimmed() == QLatin1String("VENDA A PRAZO"))
        regra(QStringLiteral("(t.cod_cli = :cli and t.tipo_op = 'NF' and t.numero_op = :ven and t.numero_op > 0)"),
              {{QStringLiteral("cli"), n.codCli}, {QStringLiteral("ven"), n.nroVen}});
    if (n.nroCf > 0)
        regra(QStringLiteral("(t.cod_cli = :cli and t.tipo_op = 'CF' and t.numero_op = :cf and t.numero_cx = :cx and t.numero_op > 0)"),
              {{QStringLiteral("cli"), n.codCli}, {QStringLiteral("cf"), n.nroCf}, {QStringLiteral("cx"), n.nroCfCx}});
    if (n.nroTitulo.trimmed() == QLatin1String("OUTRAS OPERACOES")) {
        const QList<QVariantMap> links =
            api.linhas(QStringLiteral("LINK_OPERACAO"), QStringLiteral("MANDA_OPER = 'NOTA FISCAL' AND MANDA_NRO_OPE = :v AND MANDA_COD_CLI = :c"),
                       {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("c"), n.codCli}}, {}, QStringLiteral("RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI"));
        if (!links.isEmpty()) {
            // The first link's kind chooses the rule. A service order takes its number from that
            // link alone; coupons get one condition per link.
            const QString oper = links.first().value(QStringLiteral("RECEB_OPER")).toString().trimmed();
            if (oper == QLatin1String("ORDEM SERVICO")) {
                regra(QStringLiteral("(t.cod_cli = :cli and t.tipo_op = 'OS' and t.numero_op = :os and t.numero_op > 0)"),
                      {{QStringLiteral("cli"), n.codCli}, {QStringLiteral("os"), links.first().value(QStringLiteral("RECEB_NRO_OPE")).toInt()}});
            } else if (oper == QLatin1String("CUPOM FISCAL - NFCE") || oper == QLatin1String("CUPOM FISCAL - MFD")) {
                QStringList partes;
                QVariantMap valores{{QStringLiteral("cli"), n.codCli}};
                for (int i = 0; i < links.size(); ++i) {
                    // Values are bound by name, so each link needs its own pair: two links give
                    // :o0, :x0 and :o1, :x1, joined by "or", while :cli is shared.
                    partes << QStringLiteral("(t.cod_cli = :cli and t.tipo_op = 'CF' and t.numero_op = :o%1 and t.numero_cx = :x%1)").arg(i);
                    valores.insert(QStringLiteral("o%1").arg(i), links.at(i).value(QStringLiteral("RECEB_NRO_OPE")).toInt());
                    // For a coupon link this column is compared with numero_cx, not with the
                    // customer.
                    valores.insert(QStringLiteral("x%1").arg(i), links.at(i).value(QStringLiteral("RECEB_COD_CLI")).toInt());
                }
                regra(QStringLiteral("( ") + partes.join(QStringLiteral(" or ")) + QStringLiteral(" )"), valores);
            }
        }
    }
    return c;
}

} // namespace

// The same condition is applied to open and received titles under different aliases. Both halves
// use the same placeholder names, so one value map serves them.
QList<ParcelaNota> parcelasDaNota(TdtmAplicativo& api, TdtmReceber& receber, const NotaEmitida& n)
{
    const Condicao c = condicaoParcelas(api, n);
    QList<ParcelaNota> r;
    // No rule applied: returns before the receivables connection is opened.
    if (c.valores.isEmpty()) return r;
    QString b = c.texto;
    // Plain replacement works because "t." occurs in the condition texts only as the alias. A new
    // rule with a column or literal ending in "t" before a dot would be rewritten too.
    b.replace(QStringLiteral("t."), QStringLiteral("b."));
    QString a = c.texto;
    a.replace(QStringLiteral("t."), QStringLiteral("a."));
    receber.dtmConectBanco(true);
    vk::db::Query q(receber.mainDb,
                    QStringLiteral("Select t.nro_par, t.data_ven, t.vlr_par from ( Select a.nro_par, a.data_ven, a.vlr_par from contasaReceber a "
                                   "where %1 union Select b.nro_par, b.data_ven, b.vlr_par from contasRecebidas b where %2 ) T order by t.data_ven")
                        .arg(a, b),
                    c.valores, &receber.mainTx);
    for (q.Open(); !q.Eof(); q.Next())
        r.append({q.FieldByName(QStringLiteral("NRO_PAR")).AsInteger(), q.FieldByName(QStringLiteral("DATA_VEN")).AsDate(),
                  q.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()});
    return r;
}

bool UpdateContasAreceber(Operacao& op, const NotaEmitida& n, int referencias)
{
    const QString forma = n.nroTitulo.trimmed();
    // With a reference kind the number of references alone decides; without one, the payment text
    // does. "VENDA A VISTA" with a kind and one reference goes on, while "VENDA A PRAZO" with a
    // kind and two references stops.
    const bool segue = !n.tipoNref.trimmed().isEmpty() ? referencias <= 1
                                                        : forma == QLatin1String("VENDA A PRAZO") || forma == QLatin1String("OUTRAS OPERACOES");
    if (!segue) return false;
    // The coupon's titles only when the invoice came from one: with 0 the condition would take
    // the customer's other "CF" titles (a billed approval's).
    QString onde = QStringLiteral("(NUMERO_OP = :ven AND NUMERO_CX = 0 AND COD_CLI = :cli AND TIPO_OP = 'NF')");
    QVariantMap valores{{QStringLiteral("ven"), n.nroVen}, {QStringLiteral("cli"), n.codCli}};
    if (n.nroCf > 0) {
        // Works without outer brackets because the WHERE holds nothing else. An AND added after it
        // would bind to this last part only.
        onde += QStringLiteral(" OR (NUMERO_OP = :cf AND COD_CLI = :cli AND NUMERO_CX = :cx AND TIPO_OP = 'CF')");
        valores.insert(QStringLiteral("cf"), n.nroCf);
        valores.insert(QStringLiteral("cx"), n.nroCfCx);
    }
    TdtmReceber& r = op.receber();
    valores.insert(QStringLiteral("tit"), QString::number(n.nroNota).left(20));
    // Sale 812 with fiscal number 4501 gives the title "4501" and the note "Par Ref a venda: 812 -
    // NFE: 4501".
    valores.insert(QStringLiteral("obs"), QStringLiteral("Par Ref a venda: %1 - NFE: %2").arg(n.nroVen).arg(n.nroNota).left(50));
    bool mudou = false;
    for (const char* tabela : {"CONTASARECEBER", "CONTASRECEBIDAS"}) {
        vk::db::Query u(r.mainDb, QStringLiteral("UPDATE %1 SET NRO_TIT = :tit, OBS_TIT = :obs WHERE ").arg(QLatin1String(tabela)) + onde, valores,
                        &r.mainTx);
        u.ExecSQL();
        // The update has already run here, so the short circuit skips only the row count, not the
        // second table.
        mudou = mudou || u.RowsAffected() > 0;
    }
    return mudou;
}

// Appends the duplicates in due-date order and then one payment row, which is written even when no
// duplicate was.
void Gerar_fatura_nfe(vk::nfe::RegistroDocumento& reg, TdtmAplicativo& api, TdtmReceber& receber, const NotaEmitida& n, int numeroSubstituto,
                      const QDate& hoje)
{
    // With prefix 4501, instalment 2 becomes "4501-2".
    const QString prefixo = QString::number(numeroSubstituto > 0 ? numeroSubstituto : n.nroNota);
    const auto duplicata = [&](const QDate& vencimento, int parcela, const Decimal& valor) {
        reg.tblFatura.Append();
        reg.tblFatura.FieldByName(QStringLiteral("nota")).setValue(n.nroVen);
        reg.tblFatura.FieldByName(QStringLiteral("data")).setValue(vencimento);
        reg.tblFatura.FieldByName(QStringLiteral("nro_fat")).setValue(prefixo + QLatin1Char('-') + QString::number(parcela));
        reg.tblFatura.FieldByName(QStringLiteral("valor_fat")).setValue(valor.toDouble());
        reg.tblFatura.Post();
    };
    const QString forma = n.nroTitulo.trimmed();
    if (forma == QLatin1String("VENDA A PRAZO")) {
        receber.dtmConectBanco(true);
        for (const QVariantMap& p : receber.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("NUMERO_OP = :v AND COD_CLI = :c AND TIPO_OP = 'NF'"),
                                                   {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("c"), n.codCli}}, QStringLiteral("DATA_VEN"),
                                                   QStringLiteral("DATA_VEN, NRO_PAR, VLR_PAR")))
            duplicata(p.value(QStringLiteral("DATA_VEN")).toDate(), p.value(QStringLiteral("NRO_PAR")).toInt(),
                      vk::decimalOf(p.value(QStringLiteral("VLR_PAR"))).value_or(Decimal()));
    } else if (forma == QLatin1String("OUTRAS OPERACOES")) {
        const QList<ParcelaNota> parcelas = parcelasDaNota(api, receber, n);
        // Instalments due today count as future ones. The sum stays in Decimal, and only the
        // record's fields receive doubles.
        Decimal futuras;
        for (const ParcelaNota& p : parcelas)
            if (p.vencimento >= hoje) futuras = ArredondaCasas(2, futuras + p.valor);
        // Three instalments of 33.33 add up to 99.99, which matches a total of 100.00 less one
        // cent; 99.98 would list no duplicate. Past instalments are left out of the sum but are
        // listed when it matches.
        const Decimal s = ArredondaCasas(3, futuras), t = ArredondaCasas(3, n.vlrTotal), centavo = Decimal::parse(QStringLiteral("0.01"));
        if (t == s || t == s + centavo || t == s - centavo)
            for (const ParcelaNota& p : parcelas) duplicata(p.vencimento, p.numero, p.valor);
    }
    reg.tblPagamentos.Append();
    reg.tblPagamentos.FieldByName(QStringLiteral("nota")).setValue(n.nroVen);
    reg.tblPagamentos.FieldByName(QStringLiteral("valor_troco")).setValue(0.0);
    reg.tblPagamentos.FieldByName(QStringLiteral("valor_pago")).setValue(n.vlrTotal.toDouble());
    reg.tblPagamentos.FieldByName(QStringLiteral("for_pag")).setValue(formaPagamentoNfe(n.nroTitulo));
    reg.tblPagamentos.Post();
}

} // namespace vk::notas
