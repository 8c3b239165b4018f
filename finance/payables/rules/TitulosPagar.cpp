/*
 * Stores what happens to payable titles: entry, payment, change, re-generation, deletion and
 * reversal, and reads a payee's credits and balances. Each writer runs its work as a lambda inside
 * emOperacao, where returning a text undoes everything done so far and returning an empty one goes
 * on to the commit. The work first checks or locks the rows it depends on, then moves data between
 * CONTASAPAGAR, the open parcels, and CONTASPAGAS, the payments, and posts the history and
 * cash-book entries the case calls for. An open parcel is addressed by COD_BARRAS, a whole title
 * by COD_FOR with NRO_TIT.
 */
#include "TitulosPagar.h"

#include "OperacaoPagar.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmPagar.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

#include <optional>

namespace vk::pagar {

namespace {

using namespace interno;

// The open parcel, read again and locked in this operation's transaction: null when another
// workstation holds it, deleted it or changed its balance since the window showed it.
std::optional<Linha> parcelaTravada(RecordApi& m, int codBarras, const vk::Decimal& saldoVisto)
{
    // The row lock lasts until the transaction ends, so the balance compared here still holds when
    // the caller writes. A lock conflict is answered like a changed balance, because the user must
    // look the parcel up again in both cases; any other error goes on to emOperacao.
    try {
        const QList<Linha> l = le(m, QStringLiteral("SELECT * FROM CONTASAPAGAR WHERE COD_BARRAS = :c WITH LOCK"), p({{"c", codBarras}}));
        if (l.size() != 1) return std::nullopt;
        if (l.first().value(QStringLiteral("VLR_SALDO")).value<vk::Decimal>() != saldoVisto) return std::nullopt;
        return l.first();
    } catch (const vk::db::DbError& e) {
        if (e.isLockConflict()) return std::nullopt;
        throw;
    }
}

void lancaHistorico(TfrmFuncoesAplicativo& f, int tipo, const vk::Decimal& valor, const QString& historico, const Caixa& caixa)
{
    // caixa.lanca is not looked at here: the callers decide whether an entry is due, and only the
    // desk number is passed on.
    f.GravaHistorico_(tipo, valor, historico, QString(), false, false, 0, caixa.numero);
}

} // namespace

Beneficiario leBeneficiario(RecordApi& a, int codigo)
{
    Beneficiario b;
    const QVariantMap l = a.primeiraLinha(QStringLiteral("CAD_CONTAS_PAGAR"), QStringLiteral("COD_CAD = :c"), {{QStringLiteral("c"), codigo}});
    // An unknown code answers a Beneficiario with nothing filled in; codigo is set only once the
    // row is found.
    if (l.isEmpty()) return b;
    b.codigo = codigo;
    b.nome = l.value(QStringLiteral("NOME_CAD")).toString();
    b.origem = l.value(QStringLiteral("ORIG_CAD")).toString();
    b.cnpjCpf = l.value(QStringLiteral("CNPJ_CPF")).toString();
    b.codCtb = l.value(QStringLiteral("COD_CTB")).toString();
    b.codCadFor = l.value(QStringLiteral("COD_CAD_FOR")).toInt();
    return b;
}

bool tituloExiste(RecordApi& a, int codFor, const QString& numero)
{
    const QVariantMap params{{QStringLiteral("f"), codFor}, {QStringLiteral("t"), numero}};
    // Both tables are searched because a settled parcel leaves CONTASAPAGAR: a title paid in full
    // is found only in CONTASPAGAS, and its number is still taken for that payee.
    return !a.primeiraLinha(QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"), params, {}, QStringLiteral("COD_FOR")).isEmpty()
           || !a.primeiraLinha(QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"), params, {}, QStringLiteral("COD_FOR")).isEmpty();
}

vk::Gravacao gravaTitulo(const Contexto& ctx, TfrmFuncoesAplicativo& f, const Titulo& t, bool baixaDireta, const Caixa& caixa,
                         const QString& planoPagamento, int contaDinheiro)
{
    // Each parcel becomes either an open row, through INSERTCONTA, or, with baixaDireta, a payment
    // made on the emission date that never passes through CONTASAPAGAR.
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& a = op.aplicativo();
        // Checked before the first write and within the same operation, so a number already used
        // by this payee is refused before any parcel is stored.
        if (tituloExiste(a, t.beneficiario.codigo, t.numero)) return kMsgTituloExiste;
        const QString bol = t.boletoRecebido ? QStringLiteral("T") : QStringLiteral("F");
        const QString porInd = t.codIndice > 0 ? QStringLiteral("T") : QStringLiteral("F");
        const QString nome = t.beneficiario.nome;
        for (const Parcela& par : t.parcelas) {
            if (!baixaDireta) {
                op.contexto().modPagar().INSERTCONTA(op, t.beneficiario.codigo, t.codIndice, par.numero, t.totalParcelas, t.nroNota, t.numero,
                                                     t.obs, nome, t.planoConta, t.beneficiario.tipoTitulo(), bol, porInd, t.emissao,
                                                     par.vencimento, par.valor, t.valor, t.taxaDia, t.empresa, t.tipoLigacao, t.codLigacao,
                                                     t.compMes, t.compAno);
                continue;
            }
            // A payment normally takes over the barcode of its open parcel; here there was none,
            // so a number is drawn from the generator.
            const int codBarras = a.BuscaGerador(QStringLiteral("GERA_CODIGO_BARRAS_PAGAR"));
            // The row is written as settled in full: parcel value, amount paid and balance all
            // hold par.valor. Interest, discount and computed interest are 0, so valorRestaurado
            // on these figures gives par.valor back. Texts are cut to the lengths given here
            // before they are stored.
            TdtmPagar::insereLinha(a, QStringLiteral("CONTASPAGAS"), {
                {QStringLiteral("COD_FOR"), t.beneficiario.codigo},
                {QStringLiteral("COD_IND"), t.codIndice},
                {QStringLiteral("NRO_TIT"), t.numero.left(20)},
                {QStringLiteral("NRO_PAR"), par.numero},
                {QStringLiteral("NRO_NOTA"), t.nroNota},
                {QStringLiteral("DATA_EMI"), t.emissao},
                {QStringLiteral("DATA_VEN"), par.vencimento},
                {QStringLiteral("DATA_PAG"), t.emissao},
                {QStringLiteral("VLR_PAR"), par.valor},
                {QStringLiteral("VLR_PAG"), par.valor},
                {QStringLiteral("VLR_SALDO"), par.valor},
                {QStringLiteral("OBS_TIT"), t.obs.isEmpty() ? QVariant() : QVariant(t.obs.left(50))},
                {QStringLiteral("OBS_PAG"), t.obs.isEmpty() ? QStringLiteral("Baixa automatica") : t.obs.left(50)},
                {QStringLiteral("BOL_REC"), bol},
                {QStringLiteral("VLR_POR_IND"), porInd},
                {QStringLiteral("TIP_TIT"), t.beneficiario.tipoTitulo()},
                {QStringLiteral("NOM_FOR"), nome.left(50)},
                {QStringLiteral("VLR_TIT"), t.valor},
                {QStringLiteral("TOT_PAR"), t.totalParcelas},
                {QStringLiteral("TAX_JDIA"), t.taxaDia},
                {QStringLiteral("VLR_JDIA"), par.jurosDia},
                {QStringLiteral("VLR_JUROS"), vk::Decimal(0)},
                {QStringLiteral("VLR_DESC"), vk::Decimal(0)},
                {QStringLiteral("VLR_JURO_CALC"), vk::Decimal(0)},
                {QStringLiteral("PLANO_CONTA"), t.planoConta},
                {QStringLiteral("COD_EMP"), t.empresa.toInt()},
                {QStringLiteral("COD_BARRAS"), codBarras},
            });
            const QString historico = QStringLiteral("Pag. %1 / %2 - %3").arg(t.numero).arg(par.numero).arg(nome);
            // caixa.lanca governs the history entry only; the cash book gets its posting for each
            // parcel either way.
            if (caixa.lanca) lancaHistorico(f, 21, par.valor, historico, caixa);
            f.LancaCaixaGeral(op, planoPagamento, historico, par.valor, t.emissao, contaDinheiro);
        }
        // The account used becomes the payee's account, on the payee's own record and on the
        // supplier record linked by codCadFor. An invalid account, or the one already held, leaves
        // both as they are.
        if (TfrmFuncoesAplicativo::PlanoContasValido(t.planoConta) && t.planoConta != t.beneficiario.codCtb) {
            executa(a, QStringLiteral("UPDATE CAD_CONTAS_PAGAR SET COD_CTB = :c WHERE COD_CAD = :f"),
                    p({{"c", t.planoConta}, {"f", t.beneficiario.codigo}}));
            executa(a, QStringLiteral("UPDATE FORNECEDORES SET COD_CTB = :c WHERE CODIGO = :f"),
                    p({{"c", t.planoConta}, {"f", t.beneficiario.codCadFor}}));
        }
        return {};
    });
}

QList<Credito> creditosDoFornecedor(RecordApi& a, int codFor)
{
    QList<Credito> c;
    // consomeCreditos spends the list in the order given, so the sorting here is what makes the
    // oldest credit go first; COD_CRE settles the order of credits of the same day. Spent credits
    // stay in the table with 0 and are filtered out.
    for (const Linha& l : le(a, QStringLiteral("SELECT COD_CRE, VLR_CRE FROM CREDITO_FORNECEDOR WHERE COD_FOR = :f AND VLR_CRE > 0 "
                                               "ORDER BY DATA_EMI, COD_CRE"),
                             p({{"f", codFor}})))
        c.append({inteiro(l, "COD_CRE"), dec(l, "VLR_CRE")});
    return c;
}

vk::Gravacao pagaParcela(const Contexto& ctx, TfrmFuncoesAplicativo& f, const Pagamento& pg)
{
    // The order matters: the open row is locked and compared, the payment checked, the credits
    // spent, the row copied to CONTASPAGAS, and only then is the open row reduced or deleted. The
    // entries come last because they need the credit used, the interest and the discount worked
    // out before.
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& a = op.aplicativo();
        const std::optional<Linha> par = parcelaTravada(a, pg.codBarras, pg.saldoVisto);
        if (!par) return kMsgParcelaMudou;
        const Linha& l = *par;
        const bool indexado = texto(l, "VLR_POR_IND") == QLatin1String("T");
        const vk::Decimal desconto = std::max(vk::Decimal(0), pg.desconto);
        // The checks are repeated against the locked row, whose VLR_POR_IND decides whether a
        // partial payment is allowed. The account is passed as found, so only the amount, the
        // index rule and the date can refuse here.
        const QList<Recusa> recusas = conferePagamento({pg.pago, desconto, pg.devido, indexado, true, pg.data});
        if (!recusas.isEmpty()) return recusas.first().mensagem;
        const vk::Decimal saldo = dec(l, "VLR_SALDO");
        // Interest is what was paid above the stored balance: 105 paid on a balance of 100 records
        // 5, while 50 paid on it records 0, even if interest was due.
        const vk::Decimal juros = jurosPagos(pg.pago, saldo, indexado);
        const int codFor = inteiro(l, "COD_FOR");
        const QString nome = texto(l, "NOM_FOR");

        vk::Decimal creditoUsado;
        if (pg.usarCreditos) {
            // The credits cover the amount paid, not the amount due. The answer holds new
            // balances, not amounts to subtract, so each changed credit is set once and the others
            // are not touched.
            const UsoCreditos uso = consomeCreditos(creditosDoFornecedor(a, codFor), pg.pago);
            for (const Credito& c : uso.novosSaldos)
                executa(a, QStringLiteral("UPDATE CREDITO_FORNECEDOR SET VLR_CRE = :v WHERE COD_FOR = :f AND COD_CRE = :c"),
                        p({{"v", c.saldo}, {"f", codFor}, {"c", c.codigo}}));
            creditoUsado = uso.usado;
        }

        // The payment keeps the identity of the open parcel, COD_BARRAS included, so several
        // partial payments of one parcel share its barcode. VLR_SALDO holds the amount paid here,
        // not what remains open. The credit used, the interest paid, the discount and the computed
        // interest are recorded apart because a reversal cannot work them out from the amount paid
        // alone.
        TdtmPagar::insereLinha(a, QStringLiteral("CONTASPAGAS"), {
            {QStringLiteral("COD_FOR"), codFor},
            {QStringLiteral("COD_IND"), l.value(QStringLiteral("COD_IND"))},
            {QStringLiteral("COD_EMP"), l.value(QStringLiteral("COD_EMP"))},
            {QStringLiteral("VLR_POR_IND"), l.value(QStringLiteral("VLR_POR_IND"))},
            {QStringLiteral("BOL_REC"), l.value(QStringLiteral("BOL_REC"))},
            {QStringLiteral("TIP_TIT"), l.value(QStringLiteral("TIP_TIT"))},
            {QStringLiteral("NRO_TIT"), l.value(QStringLiteral("NRO_TIT"))},
            {QStringLiteral("TIPO_LIG_QEL"), l.value(QStringLiteral("TIPO_LIG_QEL"))},
            {QStringLiteral("NRO_PAR"), inteiro(l, "NRO_PAR")},
            {QStringLiteral("NRO_NOTA"), inteiro(l, "NRO_NOTA")},
            {QStringLiteral("TOT_PAR"), inteiro(l, "TOT_PAR")},
            {QStringLiteral("COD_BARRAS"), inteiro(l, "COD_BARRAS")},
            {QStringLiteral("COD_LIG_QEL"), inteiro(l, "COD_LIG_QEL")},
            {QStringLiteral("COMP_MES"), inteiro(l, "COMP_MES")},
            {QStringLiteral("COMP_ANO"), inteiro(l, "COMP_ANO")},
            {QStringLiteral("COD_CON_BAN"), pg.contaDinheiro},
            {QStringLiteral("DATA_EMI"), l.value(QStringLiteral("DATA_EMI"))},
            {QStringLiteral("DATA_VEN"), l.value(QStringLiteral("DATA_VEN"))},
            {QStringLiteral("DATA_PAG"), pg.data},
            {QStringLiteral("VLR_PAR"), l.value(QStringLiteral("VLR_PAR"))},
            {QStringLiteral("VLR_TIT"), l.value(QStringLiteral("VLR_TIT"))},
            {QStringLiteral("TAX_JDIA"), l.value(QStringLiteral("TAX_JDIA"))},
            {QStringLiteral("VLR_JDIA"), l.value(QStringLiteral("VLR_JDIA"))},
            {QStringLiteral("VLR_PAG"), pg.pago},
            {QStringLiteral("VLR_SALDO"), pg.pago},
            {QStringLiteral("OBS_TIT"), texto(l, "OBS_TIT").isEmpty() ? QVariant() : QVariant(texto(l, "OBS_TIT").left(50))},
            {QStringLiteral("OBS_PAG"), pg.historico.isEmpty() ? QVariant() : QVariant(pg.historico.left(50))},
            {QStringLiteral("PLANO_CONTA"), pg.planoConta},
            {QStringLiteral("NOM_FOR"), nome.left(50)},
            {QStringLiteral("VLR_CRE_UTIL"), creditoUsado},
            {QStringLiteral("VLR_JUROS"), juros},
            {QStringLiteral("VLR_DESC"), desconto},
            {QStringLiteral("VLR_JURO_CALC"), pg.jurosCalculado},
        });

        const QString cauda = QStringLiteral("%1 / %2 - %3").arg(texto(l, "NRO_TIT")).arg(inteiro(l, "NRO_PAR")).arg(nome);
        const QString historico = QStringLiteral("Pag. ") + cauda;
        // What is not paid nor discounted stays open, whether or not the rest was looked at.
        const vk::Decimal resto = valorRestante(pg.devido, pg.pago, desconto);
        // With 105 due, 50 paid and 5 of discount, 50 stays open, unpaid interest included. The
        // due date therefore moves up to a later payment date, or the days already charged would
        // bear interest again; a payment before the due date leaves that date alone.
        if (resto > 0) {
            const QDate venc = l.value(QStringLiteral("DATA_VEN")).toDate();
            executa(a, QStringLiteral("UPDATE CONTASAPAGAR SET VLR_SALDO = :r, DATA_VEN = :d WHERE COD_BARRAS = :c"),
                    p({{"r", resto}, {"d", pg.data > venc ? pg.data : venc}, {"c", pg.codBarras}}));
        } else {
            // Paid and discounted amounts cover what was due, so the parcel now exists only as its
            // payment.
            executa(a, QStringLiteral("DELETE FROM CONTASAPAGAR WHERE COD_BARRAS = :c"), p({{"c", pg.codBarras}}));
        }

        // The part covered by credit moves no money, so it gets a history entry of its own, kind
        // 24, and stays out of the cash book. Paying 150 with 120 of credit posts 30 there; a
        // payment fully covered by credit posts nothing.
        if (creditoUsado > 0) {
            lancaHistorico(f, 24, creditoUsado, QStringLiteral("Baixa de crédito de ") + nome, pg.caixa);
            const vk::Decimal emDinheiro = ArredondaCasas(2, pg.pago - creditoUsado);
            if (emDinheiro > 0) f.LancaCaixaGeral(op, pg.planoConta, historico, emDinheiro, pg.data, pg.contaDinheiro);
        } else {
            f.LancaCaixaGeral(op, pg.planoConta, historico, pg.pago, pg.data, pg.contaDinheiro);
        }
        if (pg.caixa.lanca) {
            // The history takes the payment whole, credit included, and splits it: 105 with 5 of
            // interest gives an entry of 100 and one of 5, which add up to the amount paid. The
            // discount is a separate entry of kind 9, since it was never paid.
            if (juros > 0) {
                lancaHistorico(f, 21, ArredondaCasas(2, pg.pago - juros), historico, pg.caixa);
                lancaHistorico(f, 21, juros, QStringLiteral("Juro de parc.C.P. ") + cauda, pg.caixa);
            } else {
                lancaHistorico(f, 21, pg.pago, historico, pg.caixa);
            }
            if (desconto > 0) lancaHistorico(f, 9, desconto, QStringLiteral("Desc. Parc.C.P. ") + cauda, pg.caixa);
        }
        return {};
    });
}

vk::Gravacao regeneraTitulo(const Contexto& ctx, const Titulo& t, const QString& numeroAnterior)
{
    // Replaces the open parcels of a title by a new set, possibly under a new number. It works by
    // deleting and inserting, so whatever the new parcels must inherit is read from the old rows
    // first.
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& a = op.aplicativo();
        const int codFor = t.beneficiario.codigo;
        const QVariantMap titulo = p({{"f", codFor}, {"t", numeroAnterior}});
        // One payment is enough to refuse: the payment rows carry the old number and parcel
        // numbers, which the new parcels would no longer match.
        if (!le(a, QStringLiteral("SELECT FIRST 1 COD_FOR FROM CONTASPAGAS WHERE COD_FOR = :f AND NRO_TIT = :t"), titulo).isEmpty())
            return kMsgTituloComBaixas;
        const QList<Linha> antigas =
            le(a, QStringLiteral("SELECT * FROM CONTASAPAGAR WHERE COD_FOR = :f AND NRO_TIT = :t ORDER BY NRO_PAR WITH LOCK"), titulo);
        // Neither payments nor open parcels means the title was removed or renumbered since it was
        // shown.
        if (antigas.isEmpty()) return kMsgParcelaMudou;
        // Tested only for a changed number, as the title would otherwise find its own parcels and
        // refuse itself.
        if (t.numero != numeroAnterior && tituloExiste(a, codFor, t.numero)) return kMsgTituloExiste;
        const Linha& primeira = antigas.first();
        // Index and account come from the first old parcel and the company from the last; what `t`
        // carries for these three is not used.
        const int indice = inteiro(primeira, "COD_IND");
        const QString plano = texto(primeira, "PLANO_CONTA");
        const QString empresa = QString::number(inteiro(antigas.last(), "COD_EMP"));
        // The invoice number and origin link stay: purchase notes find their parcels by them.
        const int nroNota = t.nroNota != 0 ? t.nroNota : inteiro(primeira, "NRO_NOTA");
        const QString tipoLig = texto(primeira, "TIPO_LIG_QEL");
        const int codLig = inteiro(primeira, "COD_LIG_QEL");
        // The old rows go before the new ones are written, because both sets can have the same
        // title number and this delete goes by number. A failure further on brings them back with
        // the rest of the operation.
        executa(a, QStringLiteral("DELETE FROM CONTASAPAGAR WHERE COD_FOR = :f AND NRO_TIT = :t"), titulo);
        const QString bol = t.boletoRecebido ? QStringLiteral("T") : QStringLiteral("F");
        const QString porInd = indice >= 1 ? QStringLiteral("T") : QStringLiteral("F");
        for (const Parcela& par : t.parcelas)
            op.contexto().modPagar().INSERTCONTA(op, codFor, indice, par.numero, t.totalParcelas, nroNota, t.numero, t.obs,
                                                 t.beneficiario.nome, plano, t.beneficiario.tipoTitulo(), bol, porInd, t.emissao,
                                                 par.vencimento, par.valor, t.valor, t.taxaDia, empresa, tipoLig, codLig, t.compMes,
                                                 t.compAno);
        return {};
    });
}

vk::Gravacao alteraParcela(const Contexto& ctx, int codBarras, const QDate& vencimento, const QString& obs, bool boleto)
{
    // Changes the due date, the note and the slip flag of one open parcel. No amount is touched,
    // so the balance is not compared as it is for a payment; the parcel only has to exist and be
    // free.
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& a = op.aplicativo();
        try {
            if (le(a, QStringLiteral("SELECT COD_BARRAS FROM CONTASAPAGAR WHERE COD_BARRAS = :c WITH LOCK"), p({{"c", codBarras}})).isEmpty())
                return kMsgParcelaMudou;
        } catch (const vk::db::DbError& e) {
            if (e.isLockConflict()) return kMsgParcelaMudou;
            throw;
        }
        // The note is not cut to length here. A text the column cannot hold is refused before the
        // update, and emOperacao answers the message that names the field.
        vk::db::checkValues(a.mainDb, QStringLiteral("CONTASAPAGAR"), {{QStringLiteral("OBS_TIT"), obs}});
        // An empty note is stored as NULL, as in the other writes of OBS_TIT.
        executa(a, QStringLiteral("UPDATE CONTASAPAGAR SET DATA_VEN = :d, OBS_TIT = :o, BOL_REC = :b WHERE COD_BARRAS = :c"),
                p({{"d", vencimento}, {"o", obs.isEmpty() ? QVariant() : QVariant(obs)}, {"b", boleto ? QStringLiteral("T") : QStringLiteral("F")},
                   {"c", codBarras}}));
        return {};
    });
}

vk::Gravacao excluiParcela(const Contexto& ctx, TfrmFuncoesAplicativo& f, int codBarras, const vk::Decimal& saldoVisto, const Caixa& caixa)
{
    // Removes one open parcel and takes its share out of the title's totals, which are repeated on
    // each row of the title.
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& a = op.aplicativo();
        const std::optional<Linha> par = parcelaTravada(a, codBarras, saldoVisto);
        if (!par) return kMsgParcelaMudou;
        const Linha& l = *par;
        const int codFor = inteiro(l, "COD_FOR");
        const QString nro = texto(l, "NRO_TIT");
        const int nroPar = inteiro(l, "NRO_PAR");
        const QVariantMap titulo = p({{"f", codFor}, {"t", nro}});
        // A partly paid parcel still has a row in CONTASPAGAS, so it goes on counting as a parcel
        // of the title after its open part is deleted.
        const bool temPagamento =
            !le(a, QStringLiteral("SELECT FIRST 1 COD_FOR FROM CONTASPAGAS WHERE COD_FOR = :f AND NRO_TIT = :t AND NRO_PAR = :n"),
                p({{"f", codFor}, {"t", nro}, {"n", nroPar}}))
                 .isEmpty();
        // Only the open balance leaves the title. For 300 in 3 parcels, deleting an unpaid one of
        // 100 gives 200 in 2; deleting one with 40 already paid and 60 open gives 240, still in 3.
        const vk::Decimal valorTitulo = dec(l, "VLR_TIT") - dec(l, "VLR_SALDO");
        const int total = temPagamento ? inteiro(l, "TOT_PAR") : inteiro(l, "TOT_PAR") - 1;
        QVariantMap set = titulo;
        set.insert(QStringLiteral("v"), valorTitulo);
        set.insert(QStringLiteral("n"), total);
        // Open and paid rows get the same new totals, so that both tables agree on the title.
        executa(a, QStringLiteral("UPDATE CONTASAPAGAR SET VLR_TIT = :v, TOT_PAR = :n WHERE COD_FOR = :f AND NRO_TIT = :t"), set);
        executa(a, QStringLiteral("UPDATE CONTASPAGAS SET VLR_TIT = :v, TOT_PAR = :n WHERE COD_FOR = :f AND NRO_TIT = :t"), set);
        executa(a, QStringLiteral("DELETE FROM CONTASAPAGAR WHERE COD_BARRAS = :c"), p({{"c", codBarras}}));
        if (caixa.lanca)
            lancaHistorico(f, 9, dec(l, "VLR_SALDO"),
                           QStringLiteral("Excl.Parc.C.P. %1 / %2 - %3").arg(nro).arg(nroPar).arg(texto(l, "NOM_FOR")), caixa);
        return {};
    });
}

vk::Gravacao estornaTitulo(const Contexto& ctx, TfrmFuncoesAplicativo& f, int codFor, const QString& numero, const QString& nomeFor,
                           const Caixa& caixa)
{
    // Undoes a title that has no payment yet: its open parcels are deleted and, when the desk
    // takes entries, one history entry records their sum.
    return emOperacao(ctx, [&](Operacao& op) -> QString {
        TdtmAplicativo& a = op.aplicativo();
        const QVariantMap titulo = p({{"f", codFor}, {"t", numero}});
        if (!le(a, QStringLiteral("SELECT FIRST 1 COD_FOR FROM CONTASPAGAS WHERE COD_FOR = :f AND NRO_TIT = :t"), titulo).isEmpty())
            return kMsgTituloPago;
        // The parcels are read under lock before the delete, since their values are needed for the
        // entry and are gone afterwards. With no payment made, the parcel value is the amount to
        // reverse.
        const QList<Linha> parcelas =
            le(a, QStringLiteral("SELECT VLR_PAR FROM CONTASAPAGAR WHERE COD_FOR = :f AND NRO_TIT = :t WITH LOCK"), titulo);
        // The title was deleted, or given another number, after it was shown.
        if (parcelas.isEmpty()) return kMsgParcelaMudou;
        vk::Decimal total;
        for (const Linha& l : parcelas) total += dec(l, "VLR_PAR");
        executa(a, QStringLiteral("DELETE FROM CONTASAPAGAR WHERE COD_FOR = :f AND NRO_TIT = :t"), titulo);
        if (caixa.lanca) lancaHistorico(f, 9, total, QStringLiteral("Est.tit.C.P. %1 - %2").arg(numero, nomeFor), caixa);
        return {};
    });
}

Saldos saldosDoFornecedor(RecordApi& a, TfrmFuncoesAplicativo& f, int codFor, const QDate& hoje)
{
    // Only reads, outside any operation and without locks, so the figures are for display and a
    // payment compares the balance again for itself.
    Saldos s;
    const QList<Linha> abertas =
        le(a, QStringLiteral("SELECT VLR_SALDO, COD_IND, DATA_VEN, TAX_JDIA FROM CONTASAPAGAR WHERE COD_FOR = :f"), p({{"f", codFor}}));
    for (const Linha& l : abertas) {
        // Parcels may be held in index units; each is converted to money before it is added, so
        // that the totals have one unit.
        const vk::Decimal valor = f.Pagar_ValorPorInd(inteiro(l, "COD_IND"), dec(l, "VLR_SALDO"));
        const QDate venc = l.value(QStringLiteral("DATA_VEN")).toDate();
        s.total += valor;
        // A parcel due today still counts as not overdue. Each parcel falls on one side only, so
        // total is aVencer plus vencido.
        if (venc >= hoje) {
            s.aVencer += valor;
        } else {
            s.vencido += valor;
            // Adds the overdue amount with its interest, not the interest alone, compounded at the
            // parcel's own daily rate. The interest itself is vencidoComJuros less vencido.
            s.vencidoComJuros += CalculaJuros(true, valor, int(venc.daysTo(hoje)), dec(l, "TAX_JDIA"));
        }
    }
    // Credits are summed apart and not taken off the debt totals.
    for (const Credito& c : creditosDoFornecedor(a, codFor)) s.creditos += c.saldo;
    return s;
}

} // namespace vk::pagar
