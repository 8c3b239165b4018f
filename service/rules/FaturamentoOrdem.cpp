/*
 * Posts a service order's billing, takes it back, and stores the invoice number of a billed order.
 * Each of these opens one Operacao, works through the database modules it hands out and ends in
 * its commit, so an early return or a DbError leaves before anything is committed. Billing and
 * reversal first lock the order's row and decide from the status stored there, not from the
 * caller's copy. The billing turns the closing into entries and titles, and the reversal works
 * back from the payment memo and total which that billing stored in the row.
 */
#include "FaturamentoOrdem.h"
#include "ExclusaoOrdem.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <sales/invoices/rules/RegistroNota.h>

namespace vk::os {

using vk::Decimal;

namespace {

// An absent configuration store reads as an empty string, so callers get text in either case and
// need no null test.
QString ajuste(const Contexto& ctx, const char* chave)
{
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}

bool ligado(const Contexto& ctx, const char* chave)
{
    return TextoParaBooleano(ajuste(ctx, chave));
}

// The leading "0" gives toInt a digit to read when soNumero leaves nothing, so a blank setting
// becomes account 0. It does not alter a real number: "12" becomes "012", which still reads as 12
// in base 10.
int contaDinheiro(const QString& valor)
{
    return (QStringLiteral("0") + TfrmFuncoesAplicativo::soNumero(valor)).toInt();
}

// The statement runs in the module's own transaction, so it stands or falls with the rest of the
// operation. A DbError is not handled here; it travels up to the catch of the calling operation.
void executa(TdtmAplicativo& m, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(m.mainDb, sql, p, &m.mainTx);
    q.ExecSQL();
}

// The order's row, read under its lock: a second terminal waits here for the first one's
// work and then finds it (or is refused by the engine); empty when there is no such order.
QVariantMap ordemTravada(TdtmAplicativo& m, int codOrdem)
{
    const QVariantMap p{{QStringLiteral("n"), codOrdem}};
    // Setting the column to itself changes no data but makes the engine take the row. It has to
    // come before the read below, or the status could change between reading it and acting on it.
    executa(m, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = STATUS_ORD WHERE COD_ORD = :n"), p);
    return m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), p);
}

// Shown for any DbError caught below, in place of the engine's own text.
const QString kNaoGravada = QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente.");

} // namespace

// Checks the order, then locks it, saves the header with the billing columns, posts the closing,
// saves the lines and commits. The order is changed along the way because the save routines read
// their state from it; a failure after that puts the copy back. On success it is left matching
// what was stored.
OrdemFaturada FaturaOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Ordem& ordem, const Fechamento* f)
{
    OrdemFaturada r;
    // Assigns only the Gravacao part of the result, so figures already put in r stay there after a
    // failure. They count only when the result reports success.
    auto falha = [&r](const QString& m) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(m);
        return r;
    };
    // A new order has no stored row to lock, and the titles are inserted under the customer's
    // code.
    if (ordem.nova || ordem.cab.codCli <= 0) return falha(kNaoFaturavel);
    const QString falta = podeGravar(ordem);
    if (!falta.isEmpty()) return falha(falta);
    // Runs before the totals and before the copy, so the sums see the adjusted lines and a failed
    // billing gives back the adjusted order.
    ajustaSubTotal(ordem);
    const Totais t = somaOrdem(ordem);
    Ordem copia = ordem;
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const QVariantMap h = ordemTravada(m, ordem.codOrdem);
        if (h.isEmpty()) return falha(kNaoFaturavel);
        const int status = h.value(QStringLiteral("STATUS_ORD")).toInt();
        // Statuses above Faturada are refused too, with the general message. Only Faturada itself
        // leads to the question of who billed the order, as that decides which message the user
        // gets.
        if (status >= Faturada) {
            ordem = copia;
            // Billed by an invoice that took its money: the workshop's billing would take it twice.
            if (status == Faturada) switch (vk::notas::faturamentoDaOrdem(m, ordem.codOrdem)) {
                case vk::notas::FaturamentoDaOrdem::EmNota: return falha(kFaturadaEmNota);
                case vk::notas::FaturamentoDaOrdem::NoCupom: return falha(kFaturadaNoCupom);
                default: break;
                }
            return falha(kNaoFaturavel);
        }
        // Stock moves from what is stored, whatever the screen loaded.
        ordem.statusCarregado = status;
        // A missing third mechanic or value counts as zero.
        ordem.mec3Carregado = decimalOf(h.value(QStringLiteral("COD_MEC3"))).value_or(Decimal());
        ordem.vlr3Carregado = decimalOf(h.value(QStringLiteral("VLR_MEC3"))).value_or(Decimal());
        // Together with statusCarregado this gives the two ends of the stock movement: from the
        // stored status to billed.
        ordem.statusGravar = Faturada;
        // A closing date already present is kept; only a missing one becomes today.
        if (!ordem.cab.dataFechamento.isValid()) ordem.cab.dataFechamento = QDate::currentDate();
        const AjustesOrdem ajustes = AjustesOrdem::doContexto(ctx);
        const QDate hoje = QDate::currentDate();
        // The lines alone, before any addition or discount; both DESC_ACRE and TOT_ORD are worked
        // out from this figure.
        const Decimal linhas = t.produtos + t.servicos + t.diversos;
        // The billing's columns go with the header in one UPDATE of what changed.
        QVariantMap faturamento{{QStringLiteral("STATUS_ORD"), int(Faturada)}, {QStringLiteral("DATA_FAT"), hoje}};
        Decimal prazo;
        if (f) {
            // Net addition (positive) or discount (negative), taken as a difference. With lines of
            // 150 and a closing of 150 less 10, the subtotal is 140, so this is -10 and TOT_ORD
            // becomes 140 again.
            r.descAcre = subTotal(*f) - linhas;
            r.memo = memoFormas(*f);
            prazo = valorDaForma(*f, kVendaAPrazo);
            // A title number exists only when something is on credit; otherwise NRO_TIT is stored
            // empty.
            if (prazo > Decimal()) r.titulo = (QStringLiteral("OS.") + QString::number(ordem.codOrdem)).left(20);
            faturamento.insert(QStringLiteral("DESC_ACRE"), r.descAcre);
            faturamento.insert(QStringLiteral("NRO_TIT"), r.titulo);
            // The fixed form names have at most 14 characters and fit whole; a card row's "code -
            // name" may be cut.
            faturamento.insert(QStringLiteral("FORMA_PAG"), primeiraForma(*f).left(15));
            faturamento.insert(QStringLiteral("MEMO_FORMA_PAG"), r.memo);
        } else {
            // Without a closing the header's own value counts. The title and payment columns stay
            // out of the map, but TOT_ORD is still written.
            r.descAcre = ordem.cab.descAcre;
        }
        faturamento.insert(QStringLiteral("TOT_ORD"), linhas + r.descAcre);
        OrdemGravada g;
        GravaOrdemServico(op, funcoes, ordem, ajustes, t, g, faturamento, &h);
        if (f) {
            const QString nome = ordem.cab.nomeCliente;
            // Desk and cash-book entries.
            for (const Lancamento& l : lancamentosDoFechamento(*f, ordem.codOrdem, nome)) {
                // Each posting goes out twice with the same value: to the cash desk with its kind
                // and form, and to the cash book with its plan and account.
                funcoes.GravaHistorico_(l.tipo, l.valor, l.historicoCaixa, l.forma, false, false, l.cartao, 0);
                funcoes.LancaCaixaGeral(op, l.plano, l.historicoLivro, l.valor, hoje, l.codBan);
            }
            // Titles and the down payment.
            if (prazo > Decimal()) {
                const Parcelamento& p = f->parcelamento;
                TdtmReceber& rec = op.receber();
                const QString& titulo = r.titulo;
                // The down payment counts as a part of its own. Three instalments with a down
                // payment give 4: the down payment is number 1 and the instalments are 2 to 4, as
                // geraParcelas numbers them.
                const int totPar = p.vezes + (p.entrada.isZero() ? 0 : 1);
                const QString empresa = funcoes.Load_Cod_Empresa();
                const QString numero = QString::number(ordem.codOrdem);
                for (const Parcela& x : p.parcelas)
                    rec.INSERTCONTA(ordem.cab.codCli, f->vendedor, x.numero, totPar, QStringLiteral("F"), titulo, QString(), nome,
                                    ordem.cab.dataEntrada, x.vencimento, x.valor, prazo, p.taxa, f->comissaoVendedor, QStringLiteral("OS"), numero,
                                    QStringLiteral("0"), empresa, QString());
                // The down payment is stored as a title already paid, with its amount as both
                // value and payment and the entry date in all three dates. The money received then
                // gets its own desk entry, kind 7, and a cash-book entry.
                if (p.entrada > Decimal()) {
                    const QDate d = ordem.cab.dataEntrada;
                    rec.INSERTCONTAPAGA(ordem.cab.codCli, f->vendedor, 1, totPar, 0, 0, QStringLiteral("0"), titulo, QString(), nome, QString(), d, d, d,
                                        p.entrada, prazo, p.taxa, p.entrada, {}, {}, {}, f->comissaoVendedor, {}, QStringLiteral("OS"), numero,
                                        QStringLiteral("0"), empresa, QString(), QString());
                    const QString hist = QStringLiteral("Rec. ") + titulo + QStringLiteral(" / 1 -") + nome;
                    funcoes.GravaHistorico_(7, p.entrada, hist, QString(), false, false, 0, 0);
                    funcoes.LancaCaixaGeral(op, f->planoRecCli, hist, p.entrada, hoje, f->contaRecDin);
                }
            }
            // The pre-dated cheques entered in the closing, for this order.
            if (f->lancaChequePre && vk::frente::somaCheques(f->cheques) > Decimal())
                vk::frente::gravaChequesDoDocumento(op.receber(), f->cheques, ordem.codOrdem, QStringLiteral("OS"), ordem.cab.codCli, f->vendedor,
                                                    nome);
        }
        GravaItens(op, funcoes, ordem);
        GravaDiversos_Servicos(op, ordem, ajustes);
        funcoes.GravaLog_Geral(QStringLiteral("O.S.Fatura"), QString::number(ordem.codOrdem), false);
        // Nothing above is final until this succeeds. A refused commit arrives as a result and not
        // as an exception, so the order is restored here as well as in the catch.
        const vk::Gravacao c = op.commit();
        if (!c) {
            ordem = copia;
            static_cast<vk::Gravacao&>(r) = c;
            return r;
        }
    } catch (const vk::db::DbError&) {
        ordem = copia;
        return falha(kNaoGravada);
    }
    r.totOrd = t.produtos + t.servicos + t.diversos + r.descAcre;
    // The order in memory now starts from the billed status, so a later save does not take the old
    // status as its starting point.
    ordem.statusCarregado = Faturada;
    ordem.mec3Carregado = Decimal(kMarcaMec3);
    ordem.vlr3Carregado = Decimal(kMarcaVlr3);
    ordem.cab.descAcre = r.descAcre;
    return r;
}

// Works from the stored row alone, so no loaded order is needed. The row's payment data is read
// before the status changes, and the received total before the titles are deleted.
vk::Gravacao EstornaFaturamento(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codOrdem)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const QVariantMap h = ordemTravada(m, codOrdem);
        if (h.isEmpty() || h.value(QStringLiteral("STATUS_ORD")).toInt() != Faturada) return vk::Gravacao::falha(kNaoFaturada);
        const int cliente = h.value(QStringLiteral("COD_CLI")).toInt();
        // An invoice billed it (it took the money), or names the workshop's billing: that billing
        // stands while the invoice does.
        const vk::notas::FaturamentoDaOrdem quem = vk::notas::faturamentoDaOrdem(m, codOrdem);
        if (quem == vk::notas::FaturamentoDaOrdem::EmNota || vk::notas::ordemJaFaturada(m, codOrdem, cliente))
            return vk::Gravacao::falha(kEstornoEmNota);
        // The coupon took the money: its cancellation at the counter gives the order back.
        if (quem == vk::notas::FaturamentoDaOrdem::NoCupom) return vk::Gravacao::falha(kEstornoNoCupom);
        const QString nome = h.value(QStringLiteral("NOM_CLI")).toString();
        // The text memoFormas built at billing time; the reversing entries are derived from it and
        // from the stored total.
        const QString memo = h.value(QStringLiteral("MEMO_FORMA_PAG")).toString();
        const Decimal total = decimalOf(h.value(QStringLiteral("TOT_ORD"))).value_or(Decimal());
        // The billing date goes back to none (the order reads as never billed).
        executa(m, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 3, DATA_FAT = NULL WHERE COD_ORD = :n"), {{QStringLiteral("n"), codOrdem}});
        const QDate hoje = QDate::currentDate();
        // The card lookup is passed in as a function that reads through this operation's module.
        const QList<LancamentoEstorno> l = estornosDoFaturamento(memo, total, codOrdem, nome, TextosEstorno::estornoFaturamento(),
                                                                 ligado(ctx, "chkCartaocredito"), [&m](int c) { return cartaoDoCadastro(m, c); });
        lancaEstornos(op, funcoes, l, ajuste(ctx, "pc_Est_Venda_Vista"), contaDinheiro(ajuste(ctx, "pc_Ven_din")), hoje);
        TdtmReceber& rec = op.receber();
        // What was received on credit (the down payment) comes back too.
        vk::db::Query q(rec.mainDb, QStringLiteral("SELECT SUM(VLR_PAG) FROM CONTASRECEBIDAS WHERE COD_CLI = :c AND TIPO_OP = 'OS' AND NUMERO_OP = :n"),
                        {{QStringLiteral("c"), cliente}, {QStringLiteral("n"), codOrdem}}, &rec.mainTx);
        // SUM without grouping returns one row even when nothing matches, so the field can be read
        // without testing for a row. This must run before the deletions below, which remove the
        // received titles it adds up.
        q.Open();
        const Decimal pago = q.Fields(0).AsDecimal();
        q.Close();
        if (pago > Decimal()) {
            const QString hist = QStringLiteral("Est.Rec.OS. ") + QString::number(codOrdem) + QStringLiteral("  ") + nome;
            // Kind 8 is the counterpart of the kind 7 entry made for the down payment. The same
            // text serves the desk and the cash book.
            lancaEstornos(op, funcoes, {LancamentoEstorno{8, QString(), 0, pago, hist, hist}}, ajuste(ctx, "pc_Est_Rec_Cli"),
                          contaDinheiro(ajuste(ctx, "pc_Rec_din")), hoje);
        }
        // The two calls share customer, order and "OS" and differ only in the last argument; both
        // are part of the reversal.
        rec.Delete_Conta_Cheque_Boleto(cliente, codOrdem, 0, QString(), QStringLiteral("OS"), QStringLiteral("CHEQUE"));
        rec.Delete_Conta_Cheque_Boleto(cliente, codOrdem, 0, QString(), QStringLiteral("OS"), QStringLiteral("LINK_OPERACAO"));
        vk::notas::liberaOrdem(op, codOrdem);
        funcoes.GravaLog_Geral(QStringLiteral("O.S.EstFat"), QString::number(codOrdem), false);
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(kNaoGravada);
    }
}

// The status test sits in the UPDATE itself, so no separate read or lock is needed. An order in
// another status matches no row and keeps the number it has.
vk::Gravacao GravaNumeroNota(const Contexto& ctx, int codOrdem, int nota)
{
    try {
        Operacao op(ctx);
        executa(op.aplicativo(), QStringLiteral("UPDATE ORDEM_SERVICO SET NRO_NOTA = :nf WHERE COD_ORD = :n AND STATUS_ORD = 4"),
                {{QStringLiteral("nf"), nota}, {QStringLiteral("n"), codOrdem}});
        vk::notas::liberaOrdem(op, codOrdem);
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(kNaoGravada);
    }
}

} // namespace vk::os
