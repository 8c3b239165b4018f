/*
 * Maintenance jobs that post past sales and receipts to the cash desk and put stored accounts,
 * stock and coupon items in order. Each job runs its work as a lambda inside TarefaManutencao,
 * naming the data modules it needs, and shows its closing message only when that run answers true.
 * Inside, the rows to treat are first read into a list and the query is closed; the writes follow
 * in a second loop that moves the progress bar. The jobs that alter stored rows ask for
 * confirmation first, and a refusal returns false just as a failed run does.
 */
#include "ManutencaoCaixa.h"

#include "TarefaManutencao.h"

#include <core/Mensagens.h>
#include <base/frmfuncvkq.h>
#include <core/rules/PlanoContas.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <cmath>

namespace vk::toolbox {

using namespace vk::literals;

namespace {

// Picks one row by Firebird's internal row key, for rows that are to be changed exactly as they
// were read. By default such a key is only good within the transaction that read it, so each job
// reads its keys afresh and none are kept between runs.
const QString kEstaLinha = QStringLiteral("RDB$DB_KEY = :chave");

// The desk postings go through the business library.
TfrmFuncoesAplicativo& biblioteca()
{
    if (!frmFuncoesAplicativo) throw vk::db::DbError(QStringLiteral("Biblioteca do aplicativo não criada"));
    return *frmFuncoesAplicativo;
}

// Coupons with a discount or surcharge are looked at from this day on (older coupons were
// stored with their items already adjusted).
const QDate kInicioDescontoCupom(2011, 4, 1);

} // namespace

// Translates a coupon's payment form into the desk's posting type and the text of the posting,
// with t as the tail of that text. Case is ignored, but otherwise the whole name must match, so
// the card forms are found only when spelled without accents. "Dinheiro" with t "123  Maria" gives
// type 3 and "V.Vista 123  Maria". A form that matches nothing gives the empty result, which the
// caller recognises by type 0.
LancamentoCupom lancamentoDoCupom(const QString& formaPagamento, const QString& nomeOutros, const QString& t)
{
    const QString forma = formaPagamento.toUpper();
    if (forma == QLatin1String("VENDA A PRAZO")) return {4, QStringLiteral("V.Prazo ") + t};
    if (forma == QLatin1String("DINHEIRO")) return {3, QStringLiteral("V.Vista ") + t};
    if (forma == QLatin1String("CHEQUE")) return {10, QStringLiteral("V.Cheque ") + t};
    if (forma == QLatin1String("CHEQUE PRE")) return {11, QStringLiteral("V.Cheque_Pré ") + t};
    if (forma == QLatin1String("TICKET")) return {12, QStringLiteral("V.Ticket ") + t};
    // The name of this form is configurable. The empty check keeps a coupon without a payment form
    // from matching a name that was never set. The position matters: the fixed forms above win
    // over an equal name, while this name wins over the card forms below.
    if (!nomeOutros.isEmpty() && forma == nomeOutros.toUpper()) return {13, QStringLiteral("V.") + nomeOutros + QLatin1Char(' ') + t};
    if (forma == QLatin1String("CARTAO CREDITO")) return {18, QStringLiteral("V.Cartão Crédito ") + t};
    if (forma == QLatin1String("CARTAO DEBITO")) return {25, QStringLiteral("V.Cartão Débito ") + t};
    return {};
}

// Posts the coupons numbered from primeiro to ultimo, both included, and dated desde or later. The
// amount posted is the coupon's sub_tot. With primeiro greater than ultimo nothing is selected and
// the job still ends with "Ok".
bool LancaCupomNoCaixa(int primeiro, int ultimo, const QDate& desde, QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao& t) {
        QString outros;
        // Read once before the loop, since the same name serves every coupon.
        biblioteca().Nome_forma_Cx_outros(outros);
        struct Cupom {
            int numero;
            QString forma, cliente;
            vk::Decimal total;
        };
        // The coupons are gathered first so that this select is closed before the library starts
        // posting.
        QList<Cupom> cupons;
        vk::db::Query q(dtmAplicativo->mainDb);
        q.setSql(QStringLiteral("Select nro_cupom, forma_pag, nom_cli, sub_tot from cupom_fiscal "));
        q.addLine(QStringLiteral("where data_cupom >= :desde"));
        q.addLine(QStringLiteral("and   nro_cupom >= :primeiro"));
        q.addLine(QStringLiteral("and   nro_cupom <= :ultimo"));
        q.addLine(QStringLiteral("order by data_cupom"));
        q.setParam(QStringLiteral("desde"), desde);
        q.setParam(QStringLiteral("primeiro"), primeiro);
        q.setParam(QStringLiteral("ultimo"), ultimo);
        for (q.Open(); !q.Eof(); q.Next())
            cupons.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsDecimal()});
        q.Close();

        t.iniciaProgresso();
        for (const Cupom& c : cupons) {
            t.passo();
            const QString texto = QString::number(c.numero) + QStringLiteral("  ") + c.cliente;
            const LancamentoCupom l = lancamentoDoCupom(c.forma, outros, texto);
            if (l.tipo == 0) continue; // a payment the desk does not know is not posted
            biblioteca().GravaHistorico_(l.tipo, c.total, l.historico, c.forma.toUpper(), false, false, 0, 0);
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Ok"));
    return ok;
}

// Posts received instalments to the desk, chosen by id_cod_rec from primeiro to ultimo, both
// included, and paid on desde or later. It needs two modules because the rows come from the
// receivables database while the posting goes through the business library. Title 55, instalment 2
// of Maria is posted as "Rec. 55 / 2 - Maria".
bool LancaRecebidasNoCaixa(int primeiro, int ultimo, const QDate& desde, QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo(), TarefaManutencao::receber()}, [&](TarefaManutencao& t) {
        struct Recebida {
            QString historico;
            vk::Decimal valor;
        };
        QList<Recebida> recebidas;
        vk::db::Query q(dtmReceber->mainDb);
        q.setSql(QStringLiteral("Select nro_tit, nro_par, nom_cli, vlr_pag from contasRecebidas "));
        q.addLine(QStringLiteral("where data_pag >= :desde"));
        q.addLine(QStringLiteral("and   id_cod_rec >= :primeiro"));
        q.addLine(QStringLiteral("and   id_cod_rec <= :ultimo"));
        q.addLine(QStringLiteral("order by id_cod_rec "));
        q.setParam(QStringLiteral("desde"), desde);
        q.setParam(QStringLiteral("primeiro"), primeiro);
        q.setParam(QStringLiteral("ultimo"), ultimo);
        for (q.Open(); !q.Eof(); q.Next())
            recebidas.append({QStringLiteral("Rec. ") + q.Fields(0).AsString() + QStringLiteral(" / ") + q.Fields(1).AsString()
                                  + QStringLiteral(" - ") + q.Fields(2).AsString(),
                              q.Fields(3).AsDecimal()});
        q.Close();

        t.iniciaProgresso();
        for (const Recebida& r : recebidas) {
            t.passo();
            // Every receipt is posted with the same type 7 and the form "Dinheiro"; the select
            // above brings no payment form to choose by.
            biblioteca().GravaHistorico_(7, r.valor, r.historico, QStringLiteral("Dinheiro"), false, false, 0, 0);
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Ok"));
    return ok;
}

// Only passes the six levels on; the format is decided by the shared chart of accounts rule.
QString codigoContaPontuado(int n1, int n2, int n3, int n4, int n5, int n6)
{
    return vk::core::codigoContaPontuado({n1, n2, n3, n4, n5, n6});
}

// Rebuilds the accounting code of every account from its six level numbers, then copies those
// levels into the cash movements of that account. The account table is the source and the
// movements follow it, so levels stored in a movement are overwritten.
bool AjustaCodigoCtb(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Ajustar codigo contabil"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::caixa()}, [](TarefaManutencao& t) {
        TdtmCaixaVKQ& c = *dtmCaixaVKQ;
        c.dtmConectBanco(true);
        struct Conta {
            QVariant chave;
            int codigo;
            int n[6];
        };
        QList<Conta> contas;
        vk::db::Query q(c.mainDb);
        q.setSql(QStringLiteral("Select RDB$DB_KEY, cod_con, cod_n1, cod_n2, cod_n3, cod_n4, cod_n5, cod_n6 from CONTASC"));
        for (q.Open(); !q.Eof(); q.Next()) {
            Conta conta{q.value(0), q.Fields(1).AsInteger(), {}};
            // Relies on the column order of the select: cod_n1 to cod_n6 are fields 2 to 7, after
            // the row key and cod_con.
            for (int i = 0; i < 6; ++i) conta.n[i] = q.Fields(2 + i).AsInteger();
            contas.append(conta);
        }
        q.Close();

        t.iniciaProgresso();
        for (const Conta& conta : contas) {
            t.passo();
            const int* n = conta.n;
            c.UPDATEFILE(QStringLiteral("CONTASC"), QStringLiteral("COD_CTB = :ctb"), kEstaLinha,
                         {{QStringLiteral("ctb"), codigoContaPontuado(n[0], n[1], n[2], n[3], n[4], n[5])},
                          {QStringLiteral("chave"), conta.chave}});
            // Movements are found by the account's cod_con, so one statement updates all movements
            // of the account, and an account without movements changes no row.
            c.UPDATEFILE(QStringLiteral("MOV_CAIXA"),
                         QStringLiteral(" cod_n1 = :n1, cod_n2 = :n2, cod_n3 = :n3, cod_n4 = :n4, cod_n5 = :n5, cod_n6 = :n6"),
                         QStringLiteral("conta = :conta"),
                         {{QStringLiteral("n1"), n[0]}, {QStringLiteral("n2"), n[1]}, {QStringLiteral("n3"), n[2]},
                          {QStringLiteral("n4"), n[3]}, {QStringLiteral("n5"), n[4]}, {QStringLiteral("n6"), n[5]},
                          {QStringLiteral("conta"), conta.codigo}});
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Processo Concluido"));
    return ok;
}

// Takes the items of invoices still marked 'F' in grava_estoque_2, issued on inicio or later, out
// of the second stock quantity, and then marks those invoices 'T'. The mark is what keeps an
// invoice from being deducted again: a second run no longer selects it.
bool AjustaNfeEstoque2(const QDate& inicio, QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Ajustar notas M.A.  ?"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao& t) {
        TdtmAplicativo& m = *dtmAplicativo;
        struct Nota {
            QVariant chave;
            int venda, cliente;
        };
        QList<Nota> notas;
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("Select RDB$DB_KEY, nro_ven, cod_cli from nota_fiscal"));
        q.addLine(QStringLiteral("where grava_estoque_2 = 'F' and data_emi >= :inicio"));
        q.setParam(QStringLiteral("inicio"), inicio);
        for (q.Open(); !q.Eof(); q.Next()) notas.append({q.value(0), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()});
        q.Close();

        t.iniciaProgresso();
        for (const Nota& n : notas) {
            t.passo();
            const QVariantMap nota{{QStringLiteral("v"), n.venda}, {QStringLiteral("c"), n.cliente}};
            struct Item {
                int produto;
                vk::Decimal quantidade;
            };
            QList<Item> itens;
            // The items belong to the invoice by sale number and customer together, so both are
            // bound. The query object is the one used for the invoices and has to be closed before
            // each reuse.
            m.SelectFileQry(q, QStringLiteral("itens_nota"), QStringLiteral("nro_ven = :v and cod_cli = :c"),
                            QStringLiteral("cod_mer, qtd_total"), nota);
            for (; !q.Eof(); q.Next()) itens.append({q.Fields(0).AsInteger(), q.Fields(1).AsDecimal()});
            q.Close();
            // The subtraction is done by the database on the current value, so a product that
            // appears on several lines or invoices goes down each time: 10 with items of 3 and 2
            // ends at 5.
            for (const Item& i : itens)
                m.UPDATEFILE(QStringLiteral("mercadorias"), QStringLiteral("qtd_est_2 = qtd_est_2 - :q"), QStringLiteral("cod_red = :p"),
                             {{QStringLiteral("q"), i.quantidade}, {QStringLiteral("p"), i.produto}});
            // Set once per invoice, after its items, and also for an invoice without items, which
            // is then not selected again.
            m.UPDATEFILE(QStringLiteral("nota_fiscal"), QStringLiteral("grava_estoque_2 = 'T'"), kEstaLinha,
                         {{QStringLiteral("chave"), n.chave}});
        }
    });
    // The closing message is shown in the question box; its answer means nothing.
    if (ok) ConfirmaSimNao(QStringLiteral("OK - feito Ajustar notas M.A."));
    return ok;
}

// Spreads a coupon's discount or surcharge over its items, so that they add up to the coupon's
// total. Only coupons with a discount or surcharge, from the start day on, are looked at, and
// among them only those whose items differ from the total.
bool AjustaDescontoCupom(QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Fazer Ajuste de Valores ?"))) return false;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [](TarefaManutencao& t) {
        TdtmAplicativo& m = *dtmAplicativo;
        struct Cupom {
            int numero, caixa;
            QDate data;
            vk::Decimal total, produtos;
        };
        QList<Cupom> cupons;
        vk::db::Query q(m.mainDb);
        m.SelectFileQry(q, QStringLiteral("cupom_fiscal"), QStringLiteral("(vlr_des > 0 or vlr_Acr > 0) and data_cupom >= :d"),
                        QStringLiteral("nro_cupom, nro_cx, data_cupom, sub_tot, vlr_pro"),
                        {{QStringLiteral("d"), kInicioDescontoCupom}});
        for (; !q.Eof(); q.Next())
            cupons.append({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsDate(), q.Fields(3).AsDecimal(),
                           q.Fields(4).AsDecimal()});
        q.Close();

        // A coupon is identified by number, till and day together. The same condition serves the
        // sum and the update, so both work on the same items and both need n, x and d bound.
        const QString doCupom = QStringLiteral("nro_cupom = :n and nro_cx = :x and data_cupom = :d");
        t.iniciaProgresso();
        for (const Cupom& c : cupons) {
            t.passo();
            const QVariantMap chave{{QStringLiteral("n"), c.numero}, {QStringLiteral("x"), c.caixa}, {QStringLiteral("d"), c.data}};
            m.SelectFileQry(q, QStringLiteral("itenscupom"), doCupom, QStringLiteral("Sum(Sub_tot) soma"), chave);
            const vk::Decimal soma = ArredondaCasas(3, q.Fields(0).AsDecimal());
            q.Close();
            const vk::Decimal total = ArredondaCasas(3, c.total);
            // Differences up to 0.05, that amount included, count as rounding and are left alone.
            // Against a total of 100.000, items adding up to 99.950 stay as they are and 99.940
            // are adjusted. Coupons whose items already match the total are passed over here too.
            if ((soma - total).abs() <= 0.05_dec) continue;
            // Without the products' value there is nothing to take the factor from.
            const vk::Decimal produtos = ArredondaCasas(3, c.produtos);
            if (produtos.isZero()) continue;
            // The coupon's total over its products' value, to six decimals (half to even).
            const vk::Decimal fator = total.divide(produtos, 6);
            // The update needs the coupon's three key values and the factor as well, so the factor
            // is added to a copy of the key.
            QVariantMap params = chave;
            params.insert(QStringLiteral("f"), fator);
            // Unit price and subtotal take the same factor, which keeps them in proportion. With
            // products of 100.000 and a total of 90.000 the factor is 0.900000, and an item of
            // 20.00 becomes 18.00; a total of 110.000 gives 1.100000 and raises it to 22.00.
            m.UPDATEFILE(QStringLiteral("itenscupom"), QStringLiteral(" vlr_uni = vlr_uni * :f, sub_tot = sub_tot * :f"), doCupom,
                         params);
        }
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("ok ajuste"));
    return ok;
}

// Removes repeated coupon item rows between the two dates, both included. Rows count as repeated
// when number, till, item number and product are all equal; the first of each group stays and the
// others go, so three equal rows lead to two deletions.
bool ProcessaItensCupom(const QDate& inicio, const QDate& fim, QProgressBar* barra)
{
    TarefaManutencao tarefa(barra);
    if (!tarefa.pergunta(QStringLiteral("Confirma ajuste de cupons?"))) return false;
    int eliminados = 0;
    const bool ok = tarefa.executa({TarefaManutencao::aplicativo()}, [&](TarefaManutencao& t) {
        TdtmAplicativo& m = *dtmAplicativo;
        QList<QVariant> repetidos;
        vk::db::Query q(m.mainDb);
        q.setSql(QStringLiteral("Select RDB$DB_KEY, NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER from ITENSCUPOM"));
        q.addLine(QStringLiteral("where data_cupom >= :ini and data_cupom <= :fim"));
        // Equal rows must come one after the other, because each row is compared only with the one
        // before it.
        q.addLine(QStringLiteral("order by NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER"));
        q.setParam(QStringLiteral("ini"), inicio);
        q.setParam(QStringLiteral("fim"), fim);
        QVariantList anterior;
        for (q.Open(); !q.Eof(); q.Next()) {
            const QVariantList atual{q.value(1), q.value(2), q.value(3), q.value(4)};
            // The first row has no predecessor and is never a repeat. Since the previous row is
            // replaced on every turn, the second and third of three equal rows are both caught.
            if (!anterior.isEmpty() && atual == anterior) repetidos.append(q.value(0));
            anterior = atual;
        }
        q.Close();

        t.iniciaProgresso();
        for (const QVariant& chave : repetidos) {
            t.passo();
            // Repeated rows have the same values in the compared columns, so only the row key can
            // delete one and leave its twin.
            m.DeleteRegistro(QStringLiteral("ITENSCUPOM"), kEstaLinha, {{QStringLiteral("chave"), chave}});
        }
        // Counts the keys gathered, one per deleted row, and is set after the last deletion. The
        // message reads it only when the run succeeded, and shows 0 when nothing was repeated.
        eliminados = int(repetidos.size());
    });
    if (ok) vk::ui::ShowMessage(QStringLiteral("Foram eliminados %1 registros").arg(eliminados));
    return ok;
}

} // namespace vk::toolbox
