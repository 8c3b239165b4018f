/*
 * Stores, checks and deletes receivable titles by running queries and inserts through the caller's
 * `Operacao`. An open instalment is a row of CONTASARECEBER and a received one a row of
 * CONTASRECEBIDAS, and customer plus title number ties the rows of one title together in both. The
 * check functions answer lists of messages or verdicts and write nothing to the database, while
 * the store and delete functions look at the rows again themselves and throw `DbError` when these
 * no longer fit. Every delete reads what it needs before removing rows, because the cheque and the
 * desk entry are handled afterwards from that copy.
 */
#include "TitulosManuais.h"

#include "RecebimentoRegras.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>

namespace vk::receber {

namespace {

QString texto(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
int inteiro(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toInt(); }
// A null or unreadable amount counts as zero, so sums and subtractions over rows go on without a
// test at each call.
vk::Decimal valor(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(vk::Decimal()); }
vk::Decimal r2(const vk::Decimal& v) { return ArredondaCasas(2, v); }
const vk::Decimal kZero;
// Needs both `:c` and `:t` bound; `chaveTitulo` supplies exactly these two. A statement that
// appends more conditions has to bind its own names besides them.
const QString kDoTitulo = QStringLiteral("COD_CLI = :c AND NRO_TIT = :t");

QVariantMap chaveTitulo(int cliente, const QString& titulo) { return {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}}; }

// A row another workstation holds fails at once, with the text the clerk knows.
template <typename F>
void naoSegura(F&& f)
{
    try {
        f();
    } catch (const vk::db::DbError& e) {
        // Only a lock conflict gets the clerk's text. Any other database error is rethrown
        // unchanged, so its own message reaches the caller.
        if (e.isLockConflict()) throw vk::db::DbError(QString::fromUtf8(kParcelaEmOutroTerminal));
        throw;
    }
}

} // namespace

// An empty list means the instalments may be generated. The range test further down leaves out
// zero, so a count of 0 yields one message, "não informado", while -1 or 1000 yields only
// "inválido".
QStringList rejeicoesGeracao(const vk::Decimal& valorTitulo, int parcelas, int periodo)
{
    QStringList l;
    if (valorTitulo == kZero) l << QStringLiteral("Valor do título não informado.");
    if (parcelas == 0) l << QStringLiteral("Número de parcelas não informado.");
    if (periodo <= 0) l << QStringLiteral("Periodicidade de parcelas inválido.");
    // More instalments than a title can hold, or a negative count, generate nothing.
    if (parcelas < 0 || parcelas > 999) l << QStringLiteral("Número de parcelas inválido.");
    return l;
}

// Messages pile up so the clerk sees them together, except that missing instalments end the check
// early: the sum, the dates and the correction of the last item all need a filled list.
QStringList rejeicoesTituloManual(TituloManual& t)
{
    QStringList l;
    if (t.cliente <= 0) l << QStringLiteral("Cliente não informado.");
    if (t.vendedor <= 0) l << QStringLiteral("Vendedor não informado.");
    if (t.titulo.trimmed().isEmpty()) l << QStringLiteral("Título não informado.");
    if (!t.parcelasGeradas || t.lista.isEmpty()) {
        l << QStringLiteral("As parcelas ainda não foram geradas.");
        return l;
    }
    vk::Decimal soma;
    bool invalida = false;
    for (const ParcelaTitulo& p : t.lista) {
        if (p.valor <= kZero) invalida = true;
        soma += p.valor;
    }
    if (invalida) l << QStringLiteral("Parcela com valor inválido.");
    // A due date that cannot be read would store an instalment that never falls due.
    for (const ParcelaTitulo& p : t.lista)
        if (!p.vencimento.isValid()) {
            l << QStringLiteral("Data de vencimento inválida.");
            break;
        }
    if (t.lista.size() != t.parcelas) l << QStringLiteral("Número de parcelas esta diferente do informado.");
    // Both sides are rounded to two decimals first, so a difference beyond the cents does not
    // refuse the title.
    if (r2(t.valor) != r2(soma)) {
        l << QStringLiteral("Soma das parcelas é diferente do valor do título.");
        // The last instalment absorbs the difference. For a title of 100.00 split into 3 x 33.33
        // the sum is 99.99, so the last becomes 33.33 - (99.99 - 100.00) = 33.34. The message is
        // still returned, so this save is refused and the next one finds matching sums.
        t.lista.last().valor = r2(t.lista.last().valor - (r2(soma) - r2(t.valor)));
    }
    return l;
}

// The number is cut to 20 characters just as `gravaTituloManual` cuts it before storing; without
// the cut a longer number would never match its stored form.
bool tituloExiste(TdtmReceber& receber, int cliente, const QString& titulo)
{
    const QVariantMap chave = chaveTitulo(cliente, titulo.left(20));
    return !receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), kDoTitulo, chave).isEmpty()
        || !receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), kDoTitulo, chave).isEmpty();
}

int gravaTituloManual(Operacao& op, TfrmFuncoesAplicativo& funcoes, const TituloManual& t)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    const QString titulo = t.titulo.trimmed().left(20);
    // Checked again inside the operation: another workstation may have stored it meanwhile.
    if (tituloExiste(receber, t.cliente, titulo)) throw vk::db::DbError(QStringLiteral("Este título já existe."));
    int abertas = 0;
    for (const ParcelaTitulo& p : t.lista) {
        // An open title only needs its instalment rows. The rest of the loop body is for direct
        // settlement, where each instalment also takes a key from the generator, a desk entry and,
        // unless switched off, a cash-book posting dated with the issue date.
        if (!t.baixaDireta) {
            receber.INSERTCONTA(t.cliente, t.vendedor, p.numero, t.parcelas, QStringLiteral("F"), titulo, t.obs.left(50),
                                t.nomeCliente.left(50), t.emissao, p.vencimento, p.valor, t.valor, t.taxaDia, t.comissao,
                                QStringLiteral("CR"), QStringLiteral("0"), QStringLiteral("0"), t.empresa, t.planoContas);
            ++abertas;
            continue;
        }
        const int chave = receber.BuscaGerador(QStringLiteral("GERA_CODIGO_BARRAS"));
        receber.INSERTCONTAPAGA(t.cliente, t.vendedor, p.numero, t.parcelas, chave, 0, QStringLiteral("0"), titulo, t.obs.left(50),
                                t.nomeCliente.left(50), QStringLiteral("Pagamento realizado automaticamente"), t.emissao, p.vencimento,
                                t.emissao, p.valor, t.valor, t.taxaDia, p.valor, kZero, kZero, kZero, t.comissao, kZero, QString(),
                                QStringLiteral("0"), QStringLiteral("0"), t.empresa, t.planoContas, QString());
        const QString historico = QStringLiteral("Rec. ") + titulo + QStringLiteral(" / ") + QString::number(p.numero)
            + QStringLiteral(" - ") + t.nomeCliente;
        funcoes.CodPlanoContas = t.vendedor;
        funcoes.GravaHistorico_(7, p.valor, historico, QString(), false, false, 0, 0);
        if (!t.naoLancaCaixaGeral)
            funcoes.LancaCaixaGeral(op, funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Rec_Cli")), historico, p.valor, t.emissao,
                                    funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Rec_din")).trimmed().toInt());
    }
    return abertas;
}

// An empty list means the title may go with nothing to tell. A received instalment settles the
// matter at once, before any slip is tested.
QList<Veredicto> testesExclusaoTitulo(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, const QString& titulo, int cliente)
{
    const QVariantMap chave = chaveTitulo(cliente, titulo);
    if (!receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), kDoTitulo, chave).isEmpty())
        return {Veredicto::recusa(QStringLiteral("Título com parcelas ja baixadas."))};
    QList<Veredicto> l;
    for (const QVariantMap& p : receber.linhas(QStringLiteral("CONTASARECEBER"), kDoTitulo, chave)) {
        const Veredicto v = funcoes.Testa_boleto_vinculado(receber, QString::number(inteiro(p, "COD_BARRAS")));
        // A verdict of `Segue` has nothing to tell and is dropped. Others are kept for the clerk,
        // and the first one that is not `livre()` ends the loop.
        if (v.tipo == Veredicto::Tipo::Segue) continue;
        l << v;
        if (!v.livre()) break;
    }
    return l;
}

void excluiParcela(Operacao& op, TfrmFuncoesAplicativo& funcoes, int codBarras, int caixa, const QString& nomeCliente)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    const QVariantMap p = receber.primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :cb"),
                                                {{QStringLiteral("cb"), codBarras}});
    if (p.isEmpty()) throw vk::db::DbError(QStringLiteral("Parcela não localizada: eliminada em outro terminal."));
    const int cliente = inteiro(p, "COD_CLI");
    const QString titulo = texto(p, "NRO_TIT");
    const int nro = inteiro(p, "NRO_PAR");
    const vk::Decimal saldo = valor(p, "VLR_SALDO");
    // Received rows with the same instalment number mean this one was partly paid. It then still
    // counts in the title, as its received part remains.
    const bool parcial = !receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), kDoTitulo + QStringLiteral(" AND NRO_PAR = :p"),
                                                {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}, {QStringLiteral("p"), nro}})
                               .isEmpty();
    // Title of 300.00 in 3 instalments: deleting an untouched one of 100.00 leaves 200.00 and 2.
    // If 40.00 of it had been received, the balance is 60.00, so the title becomes 240.00 and the
    // count stays 3.
    const QVariantMap novos{{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo},
                            {QStringLiteral("v"), valor(p, "VLR_TIT") - saldo},
                            {QStringLiteral("n"), parcial ? inteiro(p, "TOT_PAR") : inteiro(p, "TOT_PAR") - 1}};
    naoSegura([&] {
        // Takes the same condition as the delete below and runs first, while the row still matches
        // it.
        pedeBaixaDosBoletos(receber, QStringLiteral("COD_BARRAS = :cb"), {{QStringLiteral("cb"), codBarras}});
        receber.DeleteRegistro(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :cb"), {{QStringLiteral("cb"), codBarras}});
        for (const char* tabela : {"CONTASARECEBER", "CONTASRECEBIDAS"})
            vk::dados::executaSql(receber, QStringLiteral("UPDATE %1 SET VLR_TIT = :v, TOT_PAR = :n WHERE ").arg(QLatin1String(tabela))
                                               + kDoTitulo,
                                  novos);
    });
    if (texto(p, "TIPO_OP").toUpper() == QLatin1String("CHEQUE"))
        receber.DeleteRegistro(QStringLiteral("CHEQUES"), QStringLiteral("COD_CHEQUE = :c"), {{QStringLiteral("c"), inteiro(p, "NUMERO_OP")}});
    funcoes.GravaHistorico_(9, saldo,
                            QStringLiteral("Excl.Parc. ") + titulo + QStringLiteral(" / ") + QString::number(nro) + QStringLiteral(" - ")
                                + nomeCliente,
                            QString(), texto(p, "CHEQUES") == QLatin1String("2"), false, 0, caixa);
}

void excluiTitulo(Operacao& op, TfrmFuncoesAplicativo& funcoes, int cliente, const QString& titulo, int caixa, const QString& nomeCliente)
{
    TdtmReceber& receber = op.receber();
    op.aplicativo();
    const QVariantMap chave = chaveTitulo(cliente, titulo);
    if (!receber.primeiraLinha(QStringLiteral("CONTASRECEBIDAS"), kDoTitulo, chave).isEmpty())
        throw vk::db::DbError(QStringLiteral("Título com parcelas ja baixadas."));
    const QList<QVariantMap> linhas = receber.linhas(QStringLiteral("CONTASARECEBER"), kDoTitulo, chave, QStringLiteral("NRO_PAR"));
    // Past this test the list has at least one row, which `linhas.first()` relies on further down.
    if (linhas.isEmpty()) throw vk::db::DbError(QStringLiteral("Título não localizado: eliminado em outro terminal."));
    vk::Decimal soma;
    for (const QVariantMap& p : linhas) soma += valor(p, "VLR_PAR");
    naoSegura([&] {
        pedeBaixaDosBoletos(receber, kDoTitulo, chave);
        receber.DeleteRegistro(QStringLiteral("CONTASARECEBER"), kDoTitulo, chave);
    });
    const QVariantMap& p = linhas.first();
    if (texto(p, "TIPO_OP").toUpper() == QLatin1String("CHEQUE"))
        receber.DeleteRegistro(QStringLiteral("CHEQUES"), QStringLiteral("COD_CHEQUE = :c"), {{QStringLiteral("c"), inteiro(p, "NUMERO_OP")}});
    funcoes.GravaHistorico_(9, soma, QStringLiteral("Est.Tit. ") + titulo + QStringLiteral(" - ") + nomeCliente, QString(),
                            texto(p, "CHEQUES") == QLatin1String("2"), false, 0, caixa);
}

// `saldo` always equals `aVencer` plus `vencido`, since each row goes into exactly one of the two.
// Credits are reported beside the debt and not subtracted from it.
ResumoDevedor resumoDevedor(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, int cliente, const QDate& hoje)
{
    ResumoDevedor r;
    for (const QVariantMap& p : receber.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cliente}})) {
        const vk::Decimal saldo = valor(p, "VLR_SALDO");
        const QDate venc = p.value(QStringLiteral("DATA_VEN")).toDate();
        r.saldo += saldo;
        // An instalment due on the given day is not overdue yet. With `hoje` on the 10th, one due
        // on the 10th goes to `aVencer`, and one due on the 7th is overdue with 3 days of
        // interest.
        if (venc >= hoje) {
            r.aVencer += saldo;
            continue;
        }
        r.vencido += saldo;
        r.vencidoComJuros += CalculaJuros(true, saldo, static_cast<int>(venc.daysTo(hoje)), valor(p, "TAX_JDIA"));
    }
    r.creditos = funcoes.SomarCreditosCliente(receber, QString::number(cliente));
    return r;
}

} // namespace vk::receber
