/*
 * Deletes a service order and undoes what its billing posted. The payment memo is parsed into
 * forms, estornosDoFaturamento turns these into a list of reversing entries without touching the
 * database itself, and lancaEstornos posts the list. The texts and kinds come from a
 * TextosEstorno, so the same calculation serves two kinds of reversal. Callers go through
 * perguntasExclusao first, as it tests the order's lock and ExcluiOrdem does not. ExcluiOrdem then
 * returns stock, reverses money and removes rows, committing only at the end.
 */
#include "ExclusaoOrdem.h"
#include "ListaOrdens.h"
#include "OrdemServico.h"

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

#include <QRegularExpression>

#include <algorithm>

namespace vk::os {

using vk::Decimal;

QList<FormaFaturada> formasFaturadas(const QString& memo)
{
    QList<FormaFaturada> l;
    for (const QString& linha : memo.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        const QString nome = linha.left(igual).trimmed();
        // Only the first equals sign separates, and a decimal comma is accepted: "DINHEIRO  =
        // 60,00" gives DINHEIRO and 60.00. A line with no name or an unreadable value is dropped
        // without an error.
        const auto valor = Decimal::fromString(linha.mid(igual + 1).trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
        if (nome.isEmpty() || !valor) continue;
        l << FormaFaturada{nome, *valor};
    }
    return l;
}

TextosEstorno TextosEstorno::exclusao()
{
    TextosEstorno t;
    // The order of this list matters: estornosDoFaturamento walks it and lets each received form
    // take from what the earlier ones left. The final false on the on-credit entry keeps the
    // form's name out of its desk entry.
    t.formas = {
        {QStringLiteral("VENDA A PRAZO"), {6, QStringLiteral("Est.OS.Venda Prazo "), QStringLiteral("OS.Venda a prazo "), false}},
        {QStringLiteral("DINHEIRO"), {5, QStringLiteral("Est.OS.Vista "), QStringLiteral("Est OS.Dinheiro ")}},
        {QStringLiteral("CHEQUE"), {14, QStringLiteral("Est.OS.Venda Cheque "), QStringLiteral("Est OS.Cheque ")}},
        // The closing posts a pre-dated cheque as kind 11; its reversal is 15.
        {QStringLiteral("CHEQUE PRE"), {15, QStringLiteral("Est.OS.Venda Cheque "), QStringLiteral("Est OS.Cheque Pre ")}},
        {QStringLiteral("TICKET"), {16, QStringLiteral("Est.OS.Venda Ticket "), QStringLiteral("Est OS.TICKET  ")}},
        {QStringLiteral("CARTAO CREDITO"), {19, QString::fromUtf8("Est.OS.Venda Cartão Credito "), QStringLiteral("Est OS.Cartao Credito ")}},
        {QStringLiteral("CARTAO DEBITO"), {26, QString::fromUtf8("Est.OS.Venda Cartão Débito "), QStringLiteral("Est OS.Cartao Debito ")}},
        {QStringLiteral("OUTROS"), {17, QStringLiteral("Est.OS.Venda Outros "), QStringLiteral("Est OS.Cartao Outros ")}},
    };
    t.cartaoCredito = QString::fromUtf8("Est.Venda Cartão Crédito ");
    t.cartaoDebito = QString::fromUtf8("Est.Venda Cartão Débito ");
    t.cartaoLivro = QString::fromUtf8("OS.Cartão ");
    t.nomeCartaoDoCadastro = true;
    return t;
}

TextosEstorno TextosEstorno::estornoFaturamento()
{
    TextosEstorno t;
    t.formas = {
        {QStringLiteral("VENDA A PRAZO"), {6, QStringLiteral("est.Prazo "), QStringLiteral("Est.Venda a prazo "), false}},
        {QStringLiteral("DINHEIRO"), {5, QStringLiteral("Est.Vista "), QStringLiteral("Est.Dinheiro ")}},
        {QStringLiteral("CHEQUE"), {14, QStringLiteral("Est.Cheque "), QStringLiteral("Est.cheque ")}},
        {QStringLiteral("CHEQUE PRE"), {15, QString::fromUtf8("Est.Cheque_Pré "), QStringLiteral("Est.cheque pre ")}},
        {QStringLiteral("TICKET"), {16, QStringLiteral("Est.Ticket "), QStringLiteral("Est.Ticket ")}},
        {QStringLiteral("CARTAO CREDITO"), {19, QStringLiteral("Est.Cartao Credito "), QStringLiteral("Est.Cartao credito ")}},
        {QStringLiteral("CARTAO DEBITO"), {26, QStringLiteral("Est.Cartao Debito "), QStringLiteral("est.Cartao debito")}},
        {QStringLiteral("OUTROS"), {17, QStringLiteral("Est.Outros "), QStringLiteral("Est.outros")}},
    };
    t.cartaoCredito = QStringLiteral("Est.V.Credito ");
    t.cartaoDebito = QStringLiteral("Est.V.Debito ");
    // With no prefix, the cash-book text of a card line starts directly with the card's name, here
    // taken from the memo line and not from the register.
    t.cartaoLivro = QString();
    t.nomeCartaoDoCadastro = false;
    return t;
}

QList<LancamentoEstorno> estornosDoFaturamento(const QString& memo, const Decimal& totalOrdem, int ordem, const QString& cliente,
                                               const TextosEstorno& textos, bool cartoes, const BuscaCartao& buscaCartao)
{
    const QList<FormaFaturada> formas = formasFaturadas(memo);
    auto valorDe = [&](const QString& nome) {
        // The first line with this name and a positive value wins; a repeated form is not added
        // up. A form that is absent counts as zero and so posts nothing.
        for (const FormaFaturada& f : formas)
            if (f.nome.compare(nome, Qt::CaseInsensitive) == 0 && f.valor > Decimal()) return f.valor;
        return Decimal();
    };
    const QString fim = QString::number(ordem) + QStringLiteral("  ") + cliente;
    QList<LancamentoEstorno> l;
    auto lanca = [&](const QString& nome, const TextoEstorno& t, const Decimal& v) {
        l << LancamentoEstorno{t.tipo, t.passaForma ? nome : QString(), 0, v, t.prefixoCaixa + fim, t.prefixoLivro + fim};
    };
    const Decimal prazo = valorDe(QStringLiteral("VENDA A PRAZO"));
    // With a total of 100.00, 30.00 on credit and 80.00 in cash, resto is 70.00 and cash reverses
    // 70.00; the other 10.00 was change. If the on-credit value exceeds the total, resto is
    // negative and no received form or card line is posted.
    Decimal resto = totalOrdem - prazo;
    for (const auto& [nome, t] : textos.formas) {
        if (nome == QLatin1String("VENDA A PRAZO")) {
            if (prazo > Decimal()) lanca(nome, t, prazo);
            continue;
        }
        // Each form takes at most what is left, as the closing spread it.
        const Decimal v = std::min(valorDe(nome), resto);
        resto -= v;
        if (v > Decimal()) lanca(nome, t, v);
    }
    // The fixed forms are complete at this point; without the card setting or a lookup function,
    // whatever is left in resto stays unposted.
    if (!cartoes || !buscaCartao) return l;
    for (const FormaFaturada& f : formas) {
        // A card-type line is recognised by its hyphen: "7-LOJA" gives code 7 and name LOJA. Fixed
        // forms have no hyphen, so they are not taken twice.
        const int traco = f.nome.indexOf(QLatin1Char('-'));
        if (traco < 0) continue;
        const int codigo = TfrmFuncoesAplicativo::soNumero(f.nome.left(traco)).toInt();
        if (codigo <= 0 || !(f.valor > Decimal()) || !(resto > Decimal())) continue;
        const CartaoTipo c = buscaCartao(codigo);
        if (c.tipo.isNull()) continue; // no such card type
        // The closing posted a card type only the part of the total the forms before it left.
        const Decimal v = std::min(f.valor, resto);
        resto -= v;
        const QString nome = textos.nomeCartaoDoCadastro ? c.nome.left(15) : f.nome.mid(traco + 1).trimmed();
        // As the closing posted it: a debit card as debit, any other as credit.
        const bool debito = c.tipo.trimmed().toUpper() == QLatin1String("D");
        // Kinds 26 and 19 are those of the fixed debit and credit forms, but here the card code
        // goes along. With the deletion's texts, a credit card LOJA on order 125 of CLIENTE gives
        // the desk text "Est.Venda Cartão Crédito LOJA 125  CLIENTE".
        l << LancamentoEstorno{debito ? 26 : 19, nome, codigo, v,
                               (debito ? textos.cartaoDebito : textos.cartaoCredito) + nome + QLatin1Char(' ') + fim,
                               textos.cartaoLivro + nome + fim};
    }
    return l;
}

void lancaEstornos(Operacao& op, TfrmFuncoesAplicativo& funcoes, const QList<LancamentoEstorno>& lancamentos, const QString& conta,
                   int contaDinheiro, const QDate& data)
{
    for (const LancamentoEstorno& e : lancamentos) {
        // Each item makes two entries of the same value, one on the desk and one in the cash book,
        // so the two stay in step. The date is passed only to the cash-book entry.
        funcoes.GravaHistorico_(e.tipo, e.valor, e.historicoCaixa, e.forma, false, false, e.cartao, 0);
        funcoes.LancaCaixaGeral(op, conta, e.historicoLivro, e.valor, data, contaDinheiro);
    }
}

CartaoTipo cartaoDoCadastro(TdtmAplicativo& m, int codigo)
{
    const QVariantMap c = m.primeiraLinha(QStringLiteral("CARTAO_CREDITO"), QStringLiteral("COD_CAR = :c"), {{QStringLiteral("c"), codigo}},
                                          QStringLiteral("TIPO_CAR, NOM_CAR"));
    if (c.isEmpty()) return {};
    // A null kind means "no such card" to estornosDoFaturamento. A registered card whose TIPO_CAR
    // is null therefore returns an empty but non-null text, and its line is still reversed, as
    // credit.
    return {c.value(QStringLiteral("TIPO_CAR")).toString().isNull() ? QStringLiteral("") : c.value(QStringLiteral("TIPO_CAR")).toString(),
            c.value(QStringLiteral("NOM_CAR")).toString()};
}

// ---- deletion ----

namespace {

bool ligado(const Contexto& ctx, const char* chave)
{
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    // Without a loaded configuration the setting counts as off.
    return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave)));
}

QString ajuste(const Contexto& ctx, const char* chave)
{
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}

// "0" followed by the digits of a money-account setting, as a number.
int contaDinheiro(const QString& valor)
{
    // Punctuation is dropped, so "1.01" becomes 101; a setting without digits gives account 0.
    return (QStringLiteral("0") + TfrmFuncoesAplicativo::soNumero(valor)).toInt();
}

} // namespace

// The checks run from hardest to mildest, and a refusal is returned alone, without the questions
// gathered so far. A missing order gives an empty list, with nothing to refuse or ask; ExcluiOrdem
// then reports that it was not found. A billed order gets two questions, the warning first and the
// confirmation second.
QList<Veredicto> perguntasExclusao(const Contexto& ctx, int ordem, bool bloqueioProprio)
{
    TdtmAplicativo& m = ctx.modAplicativo();
    const QVariantMap h = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), ordem}},
                                          QStringLiteral("STATUS_ORD, COD_CLI"));
    if (h.isEmpty()) return {};
    if (!bloqueioProprio && ordemBloqueada(m, ordem)) return {Veredicto::recusa(vk::notas::kOrdemEmUso)};
    if (vk::notas::ordemJaFaturada(m, ordem, h.value(QStringLiteral("COD_CLI")).toInt())) return {Veredicto::recusa(kOrdemEmNota)};
    QList<Veredicto> l;
    if (h.value(QStringLiteral("STATUS_ORD")).toInt() == Faturada) {
        // Only "SIM", in any case and with blanks around it, blocks the deletion; an absent
        // setting leaves it to the question.
        if (ajuste(ctx, "chkBloqOSFaturada").trimmed().toUpper() == QLatin1String("SIM")) return {Veredicto::recusa(kBloqueioFaturada)};
        l << Veredicto::pergunta(kJaFaturada);
    }
    l << Veredicto::pergunta(kExcluirOrdem);
    return l;
}

QString mensagemExcluida(int ordem)
{
    return QString::fromUtf8("Ordem de seriviço nr. ") + QString::number(ordem) + QStringLiteral(" eliminada com sucesso.");
}

vk::Gravacao ExcluiOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int ordem)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const QVariantMap p{{QStringLiteral("n"), ordem}};
        // The whole header row is read up front, because the stock, money and title steps need its
        // fields and the row itself is deleted at the end.
        const QVariantMap h = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), p);
        if (h.isEmpty()) return vk::Gravacao::falha(QString::fromUtf8("Ordem de serviço não encontrada."));
        const int status = h.value(QStringLiteral("STATUS_ORD")).toInt();
        const int cliente = h.value(QStringLiteral("COD_CLI")).toInt();
        // Asked again inside the operation, since an invoice may have been issued while the user
        // was answering the questions.
        if (vk::notas::ordemJaFaturada(m, ordem, cliente)) return vk::Gravacao::falha(kOrdemEmNota);
        const QString nome = h.value(QStringLiteral("NOM_CLI")).toString();
        const QDate dataOrdem = h.value(QStringLiteral("DATA_ORD")).toDate();
        // Both fields must match their markers. A null in either one compares unequal, so the
        // order counts as unmarked and no stock is returned.
        const bool marcada = decimalOf(h.value(QStringLiteral("COD_MEC3"))) == Decimal(kMarcaMec3) &&
                             decimalOf(h.value(QStringLiteral("VLR_MEC3"))) == Decimal(kMarcaVlr3);
        // Stock back: only what an order with the marker took out.
        if (status > 1 && marcada) {
            const QString empresa = funcoes.Load_Cod_Empresa();
            for (const QVariantMap& l : m.linhas(QStringLiteral("ITENS_ORDEM"), QStringLiteral("COD_ORD = :n"), p, {}, QStringLiteral("COD_MER, QTD_ORD"))) {
                const int produto = l.value(QStringLiteral("COD_MER")).toInt();
                const Decimal q = decimalOf(l.value(QStringLiteral("QTD_ORD"))).value_or(Decimal());
                // Lines without a product code and lines with a null or zero quantity move no
                // stock. For the others, production stock, qtd_est and the stock log all receive
                // the same quantity.
                if (produto <= 0 || q.isZero()) continue;
                funcoes.EstoqueProducao(produto, QStringLiteral("+"), q);
                funcoes.Ajusta_Mercadoria(produto, {QStringLiteral("qtd_est"), q.toString(), QStringLiteral("+")}, empresa);
                funcoes.GravaLogEstoque(produto, QStringLiteral("Excl. OS. ") + nome, ordem, q, QStringLiteral("+"), QDate::currentDate());
            }
        }
        if (status == Faturada) {
            // Money: what the billing posted, taken back.
            const QString memo = h.value(QStringLiteral("MEMO_FORMA_PAG")).toString();
            const Decimal total = decimalOf(h.value(QStringLiteral("TOT_ORD"))).value_or(Decimal());
            // The lookup reads the card register through this operation's own module, and it is
            // called only while the list is being built, so capturing m by reference is enough.
            QList<LancamentoEstorno> l = estornosDoFaturamento(memo, total, ordem, nome, TextosEstorno::exclusao(), ligado(ctx, "chkCartaocredito"),
                                                               [&m](int c) { return cartaoDoCadastro(m, c); });
            const QString conta = ajuste(ctx, "pc_Est_Venda_Vista");
            const int dinheiro = contaDinheiro(ajuste(ctx, "pc_Ven_din"));
            // The cash-book entries of the card lines (as the closing) carry no kind of their own.
            lancaEstornos(op, funcoes, l, conta, dinheiro, dataOrdem);
            // The presence of an on-credit line is enough here, even with a zero value; what
            // counts next is whether the customer has already paid anything on the order.
            bool prazo = false;
            for (const FormaFaturada& f : formasFaturadas(memo))
                if (f.nome.compare(QStringLiteral("VENDA A PRAZO"), Qt::CaseInsensitive) == 0) prazo = true;
            TdtmReceber& rec = op.receber();
            if (prazo) {
                // Payments received on the order's titles are summed before the title deletions
                // below, while their rows are still there to be read.
                vk::db::Query q(rec.mainDb,
                                QStringLiteral("SELECT SUM(VLR_PAG) FROM CONTASRECEBIDAS WHERE COD_CLI = :c AND TIPO_OP = 'OS' AND NUMERO_OP = :n"),
                                {{QStringLiteral("c"), cliente}, {QStringLiteral("n"), ordem}}, &rec.mainTx);
                q.Open();
                const Decimal pago = q.Fields(0).AsDecimal();
                q.Close();
                if (pago > Decimal()) {
                    const QString hist = QStringLiteral("Est.Rec.OS. ") + QString::number(ordem) + QStringLiteral("  ") + nome;
                    // Money received later is a separate reversal of kind 8, without form or card.
                    // It uses the accounts of customer receipts, not those of the sale, and the
                    // same text for desk and book.
                    lancaEstornos(op, funcoes, {LancamentoEstorno{8, QString(), 0, pago, hist, hist}}, ajuste(ctx, "pc_Est_Rec_Cli"),
                                  contaDinheiro(ajuste(ctx, "pc_Rec_din")), dataOrdem);
                }
            }
            const QString titulo = h.value(QStringLiteral("NRO_TIT")).toString().trimmed();
            // Titles linked by number are removed only when the order has one. The next call goes
            // by order number and the "OS" type, and runs for every billed order.
            if (!titulo.isEmpty()) rec.Delete_Conta_Cheque_Boleto(cliente, 0, 0, titulo, QString(), QStringLiteral("LINK_TITULO"));
            rec.Delete_Conta_Cheque_Boleto(cliente, ordem, 0, QString(), QStringLiteral("OS"), QStringLiteral("CHEQUE"));
        }
        // Items and services go before the order row they refer to. The table name cannot be a
        // bound parameter, so it comes from this fixed list, while the order number is bound.
        for (const char* t : {"ITENS_ORDEM", "SERVICO_ORDEM", "ORDEM_SERVICO"}) {
            vk::db::Query d(m.mainDb, QStringLiteral("DELETE FROM %1 WHERE COD_ORD = :n").arg(QLatin1String(t)), p, &m.mainTx);
            d.ExecSQL();
        }
        // The lock is released in the same operation as the deletion, before the commit, so no
        // lock row is left behind for an order that is gone.
        vk::notas::liberaOrdem(op, ordem);
        return op.commit();
    } catch (const vk::db::DbError& e) {
        // A database error in any step ends here without reaching the commit, and the message
        // carries the database's own text.
        return vk::Gravacao::falha(QString::fromUtf8("A ordem de serviço não foi excluída: ") + e.message());
    }
}

} // namespace vk::os
