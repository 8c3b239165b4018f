/*
 * Enters, writes off and deletes customer credits inside an operation that the caller opens and
 * commits. The two changes to an existing credit follow one path: touch the row, read its balance
 * again in the same transaction, throw if it no longer fits, then change it and write the desk
 * line. The caller must drop the operation when something throws, so that credit and desk line
 * stay in step.
 */
#include "CreditosRegras.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <optional>

namespace vk::receber {

namespace {

const vk::Decimal kZero;

// Runs in the receivables transaction and leaves the commit to the caller.
void executa(TdtmReceber& r, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(r.mainDb, sql, p, &r.mainTx);
    q.ExecSQL();
}

// The credit's balance as this transaction sees it; empty when the row is gone.
std::optional<vk::Decimal> saldoAtual(TdtmReceber& r, int codCre, int* cliente = nullptr)
{
    // cliente is written only when the row exists, so the caller must test the result before using
    // it.
    vk::db::Query q(r.mainDb, QStringLiteral("SELECT COD_CLI, VALOR_CRE FROM CREDITOS WHERE COD_CRE = :c"), {{QStringLiteral("c"), codCre}},
                    &r.mainTx);
    q.Open();
    if (q.Eof()) return std::nullopt;
    if (cliente) *cliente = q.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
    return q.FieldByName(QStringLiteral("VALOR_CRE")).AsDecimal();
}

} // namespace

QStringList rejeicoesCredito(const NovoCredito& c)
{
    QStringList l;
    if (c.cliente <= 0) l << QString::fromUtf8("cliente não informado.");
    // Refuses zero as well as negative amounts.
    if (!(c.valor > kZero)) l << QString::fromUtf8("valor do crédito não informado.");
    return l;
}

// Does not check the credit itself; run rejeicoesCredito first.
int lancaCredito(Operacao& op, TfrmFuncoesAplicativo& funcoes, const NovoCredito& c)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo(); // the desk line
    // The code is drawn before the insert because it is both the row's key and the answer.
    const int codigo = receber.BuscaGerador(QStringLiteral("GERA_CODIGO_CREDITO"));
    // The parameter v feeds both amount columns, so they start out equal. The note is cut after
    // the change to capitals, since capitals can lengthen a text ("ß" becomes "SS") and 50
    // characters is the limit kept here.
    executa(receber,
            QStringLiteral("INSERT INTO CREDITOS (COD_CRE, COD_CLI, DATA_EMI, VALOR_CRE, VLR_ORIGINAL, OBS_CRE) "
                           "VALUES (:cod, :cli, :data, :v, :v, :obs)"),
            {{QStringLiteral("cod"), codigo},
             {QStringLiteral("cli"), c.cliente},
             {QStringLiteral("data"), c.data},
             {QStringLiteral("v"), c.valor},
             {QStringLiteral("obs"), c.obs.toUpper().left(50)}});
    funcoes.GravaHistorico_(1, c.valor, QString::fromUtf8("Entrada de crédito de ") + c.nomeCliente, QString(), false, false, 0, 0);
    return codigo;
}

SaldoCredito saldoCredito(TdtmReceber& receber, int codCre)
{
    SaldoCredito s;
    const auto saldo = saldoAtual(receber, codCre, &s.cliente);
    // Returns a fresh structure, so codigo 0 tells the caller that the credit is gone.
    if (!saldo) return {};
    s.codigo = codCre;
    s.saldo = *saldo;
    // Uses the customer that saldoAtual just filled in. The sum includes this credit's own
    // balance.
    vk::db::Query q(receber.mainDb, QStringLiteral("SELECT SUM(VALOR_CRE) AS SOMA FROM CREDITOS WHERE COD_CLI = :c"),
                    {{QStringLiteral("c"), s.cliente}}, &receber.mainTx);
    q.Open();
    s.totalCliente = q.FieldByName(QStringLiteral("SOMA")).AsDecimal();
    return s;
}

QStringList rejeicoesBaixa(const vk::Decimal& valor, const vk::Decimal& saldo)
{
    // For a balance of 100.00, an amount of 100.00 passes while 0 and 100.01 are refused.
    // baixaCredito applies the same test to the balance it reads again.
    if (!(valor > kZero) || valor > saldo) return {QString::fromUtf8("valor informado não e válido.")};
    return {};
}

void baixaCredito(Operacao& op, TfrmFuncoesAplicativo& funcoes, int codCre, const vk::Decimal& valor, const QString& nomeCliente)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    // The row is changed first, so a workstation spending it at once waits or fails here.
    executa(receber, QStringLiteral("UPDATE CREDITOS SET OBS_CRE = OBS_CRE WHERE COD_CRE = :c"), {{QStringLiteral("c"), codCre}});
    const auto saldo = saldoAtual(receber, codCre);
    if (!saldo) throw vk::db::DbError(QString::fromUtf8(kCreditoNaoEncontrado));
    if (!rejeicoesBaixa(valor, *saldo).isEmpty()) throw vk::db::DbError(QString::fromUtf8(kSaldoCreditoMudou));
    // Writing off the whole balance sets both columns to 0 even if they differed, and the row
    // stays. A part is taken off both: 30.00 from 100.00 and 100.00 leaves 70.00 in each.
    if (valor == *saldo)
        executa(receber, QStringLiteral("UPDATE CREDITOS SET VALOR_CRE = 0, VLR_ORIGINAL = 0 WHERE COD_CRE = :c"), {{QStringLiteral("c"), codCre}});
    else
        executa(receber, QStringLiteral("UPDATE CREDITOS SET VALOR_CRE = VALOR_CRE - :v, VLR_ORIGINAL = VLR_ORIGINAL - :v WHERE COD_CRE = :c"),
                {{QStringLiteral("c"), codCre}, {QStringLiteral("v"), valor}});
    // The customer is named once: the desk text is not the panel's "Cliente: " label.
    funcoes.GravaHistorico_(23, valor, QString::fromUtf8("Baixa de crédito de ") + nomeCliente, QString(), false, false, 0, 0);
}

void eliminaCredito(Operacao& op, TfrmFuncoesAplicativo& funcoes, int codCre, const QString& nomeCliente)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    // Touches the row without changing it, as baixaCredito does, so the balance read next is the
    // one being deleted.
    executa(receber, QStringLiteral("UPDATE CREDITOS SET OBS_CRE = OBS_CRE WHERE COD_CRE = :c"), {{QStringLiteral("c"), codCre}});
    const auto saldo = saldoAtual(receber, codCre);
    if (!saldo) throw vk::db::DbError(QString::fromUtf8(kCreditoNaoEncontrado));
    executa(receber, QStringLiteral("DELETE FROM CREDITOS WHERE COD_CRE = :c"), {{QStringLiteral("c"), codCre}});
    // The balance was read before the delete because the row can no longer supply it here.
    funcoes.GravaHistorico_(2, *saldo, QString::fromUtf8("Eliminar crédito de ") + nomeCliente, QString(), false, false, 0, 0);
}

} // namespace vk::receber
