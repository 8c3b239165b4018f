/*
 * Reverses payments to suppliers and keeps the credits a supplier has. Each writing function runs
 * in one operation: it locks the row again, compares it with what the user saw, and refuses with a
 * text if it changed or is held elsewhere. estornaPagamento reopens the parcel, gives back the
 * credit used, deletes the payment and posts the reversal in the history and the general book. New
 * credits, from a reversal or typed in, take their code from proximoCredito.
 */
#include "EstornoCreditosPagar.h"

#include "OperacaoPagar.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/VezGerador.h>
#include <data/dtmAplicativo.h>
#include <data/dtmPagar.h>

#include <optional>

namespace vk::pagar {

using namespace interno;

namespace {

void lanca(TfrmFuncoesAplicativo& f, int tipo, const vk::Decimal& valor, const QString& historico, int caixa)
{
    f.GravaHistorico_(tipo, valor, historico, QString(), false, false, 0, caixa);
}

// A row read again and locked in the operation's transaction; null when it is gone or held.
std::optional<Linha> travada(RecordApi& a, const QString& sql, const QVariantMap& params)
{
    try {
        const QList<Linha> l = le(a, sql, params);
        // Callers treat null as a changed record, so a missing row and a locked one end in the
        // same message.
        if (l.size() != 1) return std::nullopt;
        return l.first();
    } catch (const vk::db::DbError& e) {
        if (e.isLockConflict()) return std::nullopt;
        throw;
    }
}

} // namespace

// CHAVE_LINHA is the row's RDB$DB_KEY, by which estornaPagamento finds the exact payment. It is
// needed because one parcel may have several payments with the same payee, title and number.
QList<QVariantMap> pagamentosDoFornecedor(RecordApi& a, int codFor, bool ordemPagamento)
{
    return le(a,
              QStringLiteral("SELECT RDB$DB_KEY AS CHAVE_LINHA, P.* FROM CONTASPAGAS P WHERE P.COD_FOR = :f ORDER BY ")
                  + (ordemPagamento ? QStringLiteral("P.DATA_PAG, P.NRO_TIT, P.NRO_PAR") : QStringLiteral("P.DATA_VEN, P.NRO_TIT, P.NRO_PAR, P.DATA_PAG")),
              p({{"f", codFor}}));
}

// The wait for the turn comes before MAX is read, so that two workstations do not compute the same
// code. With no credits the result is 1; with 41 as the highest it is 42. The insert belongs in
// the same operation.
int proximoCredito(Operacao& op)
{
    TdtmAplicativo& a = op.aplicativo();
    aguardaVezGerador(a.mainDb, a.mainTx);
    return le(a, QStringLiteral("SELECT COALESCE(MAX(COD_CRE), 0) + 1 AS N FROM CREDITO_FORNECEDOR"), {}).first().value(QStringLiteral("N")).toInt();
}

vk::Gravacao estornaPagamento(const Contexto& ctx, TfrmFuncoesAplicativo& f, const Estorno& e)
{
    return emOperacao(
        ctx,
        [&](Operacao& op) -> QString {
            TdtmAplicativo& a = op.aplicativo();
            const std::optional<Linha> pag =
                travada(a, QStringLiteral("SELECT * FROM CONTASPAGAS WHERE RDB$DB_KEY = :k WITH LOCK"), p({{"k", e.linha}}));
            // A row key alone does not prove that this is still the payment shown, as the database
            // may reuse it after a delete. Payee, title, parcel and amount must therefore match
            // too.
            if (!pag || inteiro(*pag, "COD_FOR") != e.codFor || texto(*pag, "NRO_TIT") != e.numero || inteiro(*pag, "NRO_PAR") != e.parcela
                || dec(*pag, "VLR_PAG") != e.pago)
                return kMsgPagamentoMudou;
            const Linha& l = *pag;
            const vk::Decimal restaurado = valorRestaurado(dec(l, "VLR_PAG"), dec(l, "VLR_DESC"), dec(l, "VLR_JUROS"), dec(l, "VLR_JURO_CALC"));
            const QString nome = texto(l, "NOM_FOR");
            const QVariantMap chave = p({{"f", e.codFor}, {"t", e.numero}, {"n", e.parcela}});
            std::optional<Linha> aberta;
            // The open parcel is locked before its balance changes. No row means that the parcel
            // was settled and has to be written again.
            try {
                const QList<Linha> l2 = le(a, QStringLiteral("SELECT COD_BARRAS, DATA_VEN FROM CONTASAPAGAR WHERE COD_FOR = :f AND NRO_TIT = :t "
                                                             "AND NRO_PAR = :n WITH LOCK"),
                                           chave);
                if (!l2.isEmpty()) aberta = l2.first();
            } catch (const vk::db::DbError& err) {
                if (err.isLockConflict()) return kMsgParcelaMudou; // another workstation holds it
                throw;
            }
            if (!aberta) {
                // Settled by this payment: written again with what this reversal restores, so a
                // parcel settled by several payments ends at its balance once each is reversed.
                op.contexto().modPagar().INSERTCONTA(
                    op, e.codFor, inteiro(l, "COD_IND"), e.parcela, inteiro(l, "TOT_PAR"), inteiro(l, "NRO_NOTA"), e.numero, texto(l, "OBS_TIT"),
                    nome, texto(l, "PLANO_CONTA"), texto(l, "TIP_TIT"), texto(l, "BOL_REC"), texto(l, "VLR_POR_IND"),
                    l.value(QStringLiteral("DATA_EMI")).toDate(), l.value(QStringLiteral("DATA_VEN")).toDate(), dec(l, "VLR_PAR"), dec(l, "VLR_TIT"),
                    dec(l, "TAX_JDIA"), QString::number(inteiro(l, "COD_EMP")), texto(l, "TIPO_LIG_QEL"), inteiro(l, "COD_LIG_QEL"),
                    inteiro(l, "COMP_MES"), inteiro(l, "COMP_ANO"));
                // INSERTCONTA receives the full parcel value, so a smaller restored amount needs
                // its own balance. Take a parcel of 300.00 settled by 100.00 and then 200.00: if
                // reversing the second restores 200.00, the row returns with that balance, and
                // reversing the first adds 100.00 to reach 300.00.
                if (restaurado != dec(l, "VLR_PAR")) {
                    QVariantMap s = chave;
                    s.insert(QStringLiteral("r"), restaurado);
                    executa(a, QStringLiteral("UPDATE CONTASAPAGAR SET VLR_SALDO = :r WHERE COD_FOR = :f AND NRO_TIT = :t AND NRO_PAR = :n"), s);
                }
            } else {
                // A partial payment made late moved the due date to its date: it goes back.
                const QDate venc = l.value(QStringLiteral("DATA_VEN")).toDate();
                const QDate vencAberta = aberta->value(QStringLiteral("DATA_VEN")).toDate();
                // The earlier of the two dates wins. If the payment row has the 10th and the open
                // parcel was moved to the 25th, the 10th returns; an open parcel that is already
                // earlier keeps its date.
                executa(a, QStringLiteral("UPDATE CONTASAPAGAR SET VLR_SALDO = VLR_SALDO + :r, DATA_VEN = :d WHERE COD_BARRAS = :c"),
                        p({{"r", restaurado}, {"d", venc >= vencAberta ? vencAberta : venc}, {"c", aberta->value(QStringLiteral("COD_BARRAS"))}}));
            }
            const vk::Decimal credito = dec(l, "VLR_CRE_UTIL");
            // Credit spent in the payment comes back as a new credit row, not by raising an old
            // one. Its history entry is written whatever e.caixa.lanca says.
            if (credito > 0) {
                TdtmPagar::insereLinha(a, QStringLiteral("CREDITO_FORNECEDOR"), {
                    {QStringLiteral("COD_CRE"), proximoCredito(op)},
                    {QStringLiteral("COD_FOR"), e.codFor},
                    {QStringLiteral("DATA_EMI"), l.value(QStringLiteral("DATA_EMI"))},
                    {QStringLiteral("VLR_CRE"), credito},
                    {QStringLiteral("VLR_ORIGINAL"), vk::Decimal(0)},
                    {QStringLiteral("OBS_CRE"), QStringLiteral("Estorno de parcela %1/%2").arg(e.numero).arg(e.parcela).left(50)},
                });
                lanca(f, 23, credito, QStringLiteral("Estorno de crédito de ") + nome, e.caixa.numero);
            }
            // Exactly one row must go. Any other count refuses the reversal, so that a parcel is
            // not reopened while its payment stays.
            if (a.DeleteRegistroLinha(QStringLiteral("CONTASPAGAS"), e.linha, QStringLiteral("COD_FOR = :f AND NRO_TIT = :t AND NRO_PAR = :n"), chave) != 1)
                return kMsgPagamentoMudou;
            const QString historico = QStringLiteral("Est.Pagamento. %1 / %2 - %3").arg(e.numero).arg(e.parcela).arg(nome);
            // The history takes the whole amount paid, credit included, while the general book
            // below takes only the money part. A payment of 500.00 with 120.00 in credit gives
            // 500.00 here and 380.00 there.
            if (e.caixa.lanca) lanca(f, 22, dec(l, "VLR_PAG"), historico, e.caixa.numero);
            // The book gets back what the payment posted: the part not covered by credits.
            const vk::Decimal emDinheiro = dec(l, "VLR_PAG") - credito;
            const int contaBanco = inteiro(l, "COD_CON_BAN");
            // The counter-account is the bank account stored with the payment, or the pc_Pag_din
            // reference when there is none. A reference that is not a number becomes 0.
            const int conta = contaBanco > 0 ? contaBanco : f.Busca_Valor_Referencia(QStringLiteral("pc_Pag_din")).trimmed().toInt();
            // A payment covered entirely by credit moved no money, so nothing is posted in the
            // book.
            if (emDinheiro > 0)
                f.LancaCaixaGeral(op, f.Busca_Valor_Referencia(QStringLiteral("pc_Est_Pag_For")), historico, emDinheiro, e.hoje, conta);
            return {};
        },
        kMsgPagamentoMudou);
}

vk::Gravacao gravaCredito(const Contexto& ctx, const CreditoFornecedor& c, int* novo)
{
    if (c.codFor <= 0) return vk::Gravacao::falha(kMsgCadastroNaoInformado);
    if (c.valor <= 0) return vk::Gravacao::falha(kMsgValorNaoInformado);
    // The lambda captures this copy by reference: a new credit's code is set inside the operation
    // and read after it. A code above zero means an existing credit is being edited.
    int codigo = c.codigo;
    const vk::Gravacao g = emOperacao(
        ctx,
        [&](Operacao& op) -> QString {
            TdtmAplicativo& a = op.aplicativo();
            // One set of values serves both the update and the insert, which add only the code. An
            // empty note is stored as null.
            const QVariantMap valores = p({{"f", c.codFor}, {"d", c.data}, {"v", c.valor}, {"o", c.obs.isEmpty() ? QVariant() : QVariant(c.obs)}});
            vk::db::checkValues(a.mainDb, QStringLiteral("CREDITO_FORNECEDOR"), {{QStringLiteral("OBS_CRE"), c.obs}, {QStringLiteral("VLR_CRE"), QVariant::fromValue(c.valor)}});
            if (codigo > 0) {
                // The row is locked for its existence alone. Unlike the delete and the write-off,
                // the edit compares no earlier balance, so the typed values replace whatever is
                // there.
                if (!travada(a, QStringLiteral("SELECT COD_CRE FROM CREDITO_FORNECEDOR WHERE COD_CRE = :c WITH LOCK"), p({{"c", codigo}})))
                    return kMsgCreditoMudou;
                QVariantMap s = valores;
                s.insert(QStringLiteral("c"), codigo);
                executa(a, QStringLiteral("UPDATE CREDITO_FORNECEDOR SET COD_FOR = :f, DATA_EMI = :d, VLR_CRE = :v, VLR_ORIGINAL = :v, OBS_CRE = :o "
                                          "WHERE COD_CRE = :c"),
                        s);
                return {};
            }
            codigo = proximoCredito(op);
            QVariantMap s = valores;
            s.insert(QStringLiteral("c"), codigo);
            executa(a, QStringLiteral("INSERT INTO CREDITO_FORNECEDOR (COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL, OBS_CRE) "
                                      "VALUES (:c, :f, :d, :v, :v, :o)"),
                    s);
            return {};
        },
        kMsgCreditoMudou);
    // The caller's variable is touched only on success; after an edit it receives the code it
    // already had.
    if (g && novo) *novo = codigo;
    return g;
}

vk::Gravacao excluiCredito(const Contexto& ctx, int codigo, const vk::Decimal& saldoVisto)
{
    return emOperacao(
        ctx,
        [&](Operacao& op) -> QString {
            TdtmAplicativo& a = op.aplicativo();
            const auto l = travada(a, QStringLiteral("SELECT VLR_CRE FROM CREDITO_FORNECEDOR WHERE COD_CRE = :c WITH LOCK"), p({{"c", codigo}}));
            // A balance that differs from the one shown means the credit was used or edited
            // meanwhile, so it is not deleted.
            if (!l || dec(*l, "VLR_CRE") != saldoVisto) return kMsgCreditoMudou;
            executa(a, QStringLiteral("DELETE FROM CREDITO_FORNECEDOR WHERE COD_CRE = :c"), p({{"c", codigo}}));
            return {};
        },
        kMsgCreditoMudou);
}

// Writes off a credit in full or in part, under the same balance check as the delete. From 200.00,
// a partial write-off of 50.00 leaves 150.00, while a total one ignores valor and removes the row.
vk::Gravacao baixaCredito(const Contexto& ctx, TfrmFuncoesAplicativo& f, int codigo, const vk::Decimal& saldoVisto, const vk::Decimal& valor,
                          bool total)
{
    return emOperacao(
        ctx,
        [&](Operacao& op) -> QString {
            TdtmAplicativo& a = op.aplicativo();
            const auto l = travada(a, QStringLiteral("SELECT COD_FOR, VLR_CRE FROM CREDITO_FORNECEDOR WHERE COD_CRE = :c WITH LOCK"), p({{"c", codigo}}));
            if (!l || dec(*l, "VLR_CRE") != saldoVisto) return kMsgCreditoMudou;
            const vk::Decimal saldo = dec(*l, "VLR_CRE");
            // Tested against the locked balance rather than the window's, so the limit holds until
            // the operation ends.
            if (QString r = confereBaixaCredito(total, valor, saldo); !r.isEmpty()) return r;
            const vk::Decimal baixado = total ? saldo : valor;
            if (total)
                executa(a, QStringLiteral("DELETE FROM CREDITO_FORNECEDOR WHERE COD_CRE = :c"), p({{"c", codigo}}));
            else
                executa(a, QStringLiteral("UPDATE CREDITO_FORNECEDOR SET VLR_CRE = VLR_CRE - :v, VLR_ORIGINAL = VLR_ORIGINAL - :v WHERE COD_CRE = :c"),
                        p({{"v", valor}, {"c", codigo}}));
            // The payee comes from the locked row, since the caller passes only the credit's code.
            // The history takes the amount really written off: the whole balance when total,
            // otherwise valor.
            const Beneficiario b = leBeneficiario(a, inteiro(*l, "COD_FOR"));
            lanca(f, 23, baixado, QStringLiteral("Baixa de crédito de ") + b.nome, 0);
            return {};
        },
        kMsgCreditoMudou);
}

} // namespace vk::pagar
