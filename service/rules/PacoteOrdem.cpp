/*
 * Turns a stored service order into a sale package in two steps. perguntasPacote reads the order
 * and answers with a refusal or with the questions to put to the user; GeraPacote then writes the
 * package header, its items and the number on the order. The second step repeats none of the first
 * one's checks except that the order exists, so the verdicts must be settled before it is called.
 * Its reads and writes share the main transaction of one Operacao, and the result carries a number
 * only when the commit held.
 */
#include "PacoteOrdem.h"
#include "ListaOrdens.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <base/frmfuncvkq.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <sales/invoices/rules/RegistroNota.h>

namespace vk::os {

using vk::Decimal;

// A refusal is returned alone, before any question is collected. An order at status 3 with
// NRO_PACOTE 120 and no invoice gives two questions: the one naming package 120, then
// kGerarPacote.
QList<Veredicto> perguntasPacote(const Contexto& ctx, int ordem, bool bloqueioProprio)
{
    TdtmAplicativo& m = ctx.modAplicativo();
    const QVariantMap h = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), ordem}},
                                          QStringLiteral("STATUS_ORD, NRO_PACOTE, COD_CLI"));
    if (h.isEmpty()) return {};
    // A null STATUS_ORD reads as 0 and is refused like a quotation (1).
    if (h.value(QStringLiteral("STATUS_ORD")).toInt() < 2) return {Veredicto::recusa(kPacoteOrcamento)};
    // A caller that holds the edit lock itself passes true, otherwise its own lock would refuse
    // it.
    if (!bloqueioProprio && ordemBloqueada(m, ordem)) return {Veredicto::recusa(vk::notas::kOrdemEmUso)};
    QList<Veredicto> l;
    // Null reads as 0, so an order that never had a package skips this question.
    const int pacote = h.value(QStringLiteral("NRO_PACOTE")).toInt();
    if (pacote > 0)
        l << Veredicto::pergunta(QString::fromUtf8("Pacote de venda já emitido com o nr. ") +
                                 QString::number(pacote) + QStringLiteral("\nDeseja gerar novo pacote?"));
    if (vk::notas::ordemJaFaturada(m, ordem, h.value(QStringLiteral("COD_CLI")).toInt()))
        l << Veredicto::pergunta(QString::fromUtf8("Ordem de servico com Nota fiscal já emitida. \nDeseja continuar ?"));
    // Added for each order that gets this far, so an empty list can only mean that the order was
    // not found.
    l << Veredicto::pergunta(kGerarPacote);
    return l;
}

// `numero` is 0 on each failure returned here: it is not yet drawn when the order is missing, and
// is reset when the commit or a statement fails.
PacoteGerado GeraPacote(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int ordem)
{
    PacoteGerado r;
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const QVariantMap p{{QStringLiteral("n"), ordem}};
        const QVariantMap h = m.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), p);
        if (h.isEmpty()) {
            // The cast assigns only the Gravacao part of the result; `numero` is left as it is and
            // has to be handled apart.
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(QString::fromUtf8("Ordem de serviço não encontrada."));
            return r;
        }
        const int cliente = h.value(QStringLiteral("COD_CLI")).toInt();
        const QDate data = h.value(QStringLiteral("DATA_ORD")).toDate();
        // A null total counts as zero. This one value fills VLR_PRO, SUB_TOT and VLR_PAG, while
        // the addition, discount and change columns get a fixed 0, so the order's own discount or
        // addition does not reach the package.
        const Decimal produtos = decimalOf(h.value(QStringLiteral("TOT_MER"))).value_or(Decimal());
        // The package's salesperson: the first active one.
        vk::db::Query v(m.mainDb, QStringLiteral("SELECT FIRST 1 COD_VEN FROM VENDEDORES WHERE VEN_ATIVO = 'T'"), {}, &m.mainTx);
        v.Open();
        // With no active salesperson the package is still made, with COD_VEN 0.
        const int vendedor = v.Eof() ? 0 : v.Fields(0).AsInteger();
        v.Close();
        r.numero = m.BuscaGerador(QStringLiteral("GERA_CODIGO_PACOTE"));
        // NRO_OPE_LINK takes the order number, which ties the package back to its order; the
        // update further down stores the link the other way. An invalid order date goes in as
        // null.
        vk::db::Query cab(m.mainDb,
                          QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, DATA_PCTE, COD_PLA, COD_CLI, COD_VEN, INTEGRADOR, VLR_PRO, "
                                         "SUB_TOT, VLR_PAG, VLR_ACR, VLR_DES, VLR_TRO, COD_OPERACAO, COD_FORMA, TIP_VEN, FORMA_PAG, NOM_CLI, "
                                         "CONDICIONAL, SELECT_PLA, NOTA_PED_IMP, NRO_TAB, NRO_OPE_LINK) VALUES (:p, 0, :d, 0, :c, :v, 0, :t, :t, "
                                         ":t, 0, 0, 0, 1, 0, 'OS', 'Pacote', :nome, 'F', 'F', 'F', 1, :n)"),
                          {{QStringLiteral("p"), r.numero}, {QStringLiteral("d"), data.isValid() ? QVariant(data) : QVariant()},
                           {QStringLiteral("c"), cliente}, {QStringLiteral("v"), vendedor}, {QStringLiteral("t"), produtos},
                           {QStringLiteral("nome"), RemoveAcentos(h.value(QStringLiteral("NOM_CLI")).toString()).left(50)},
                           {QStringLiteral("n"), ordem}},
                          &m.mainTx);
        cab.ExecSQL();
        // One query object serves all the lines; only its parameters change on each pass.
        vk::db::Query item(m.mainDb,
                           QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, NRO_CX, NRO_ITEM, COD_MER, APE_MER, COD_CLI, COD_VEN, INTEGRADOR, "
                                          "VLR_UNI, SUB_TOT, DATA_PCTE, QTD_VEN, COPLEMENTO, ALIQUOTA, NRO_TAB) VALUES (:p, 0, :i, :m, :ape, :c, "
                                          ":v, 0, :u, :s, :d, :q, :cpl, :aliq, 1)"),
                           {}, &m.mainTx);
        int nro = 0;
        // RDB$DB_KEY is Firebird's internal row position, so the items are numbered in the order
        // the lines are stored, not by product code.
        for (const QVariantMap& l : m.linhas(QStringLiteral("ITENS_ORDEM"), QStringLiteral("COD_ORD = :n"), p, QStringLiteral("RDB$DB_KEY"))) {
            const int produto = l.value(QStringLiteral("COD_MER")).toInt();
            QVariant achou;
            // This search by code must come first: the two "Valores" calls below pass no key and
            // read their field from the product found here.
            funcoes.PesquisaMercadoria(QStringLiteral("cod_red"), QString::number(produto), achou, {QStringLiteral("N"), QStringLiteral("N")},
                                       QStringLiteral("APE_CUP, ICM_PROG"));
            QVariant ape, aliquota;
            // A product that is not found does not stop the package: its item is written with no
            // short name and no rate.
            if (achou.toInt() > 0) {
                funcoes.PesquisaMercadoria(QStringLiteral("Ape_cup"), QString(), ape, {}, QStringLiteral("Valores"));
                funcoes.PesquisaMercadoria(QStringLiteral("icm_prog"), QString(), aliquota, {}, QStringLiteral("Valores"));
            }
            // The counter rises before use, so three lines become items 1, 2 and 3. Unit price and
            // subtotal are copied as the order stored them, not worked out again.
            item.setParams({{QStringLiteral("p"), r.numero}, {QStringLiteral("i"), ++nro}, {QStringLiteral("m"), produto},
                            {QStringLiteral("ape"), RemoveAcentos(ape.toString()).left(30)}, {QStringLiteral("c"), cliente},
                            {QStringLiteral("v"), vendedor}, {QStringLiteral("u"), l.value(QStringLiteral("VLR_UNI"))},
                            {QStringLiteral("s"), l.value(QStringLiteral("SUB_TOTAL"))}, {QStringLiteral("d"), data.isValid() ? QVariant(data) : QVariant()},
                            {QStringLiteral("q"), l.value(QStringLiteral("QTD_ORD"))},
                            {QStringLiteral("cpl"), RemoveAcentos(l.value(QStringLiteral("COMPL_MERCA")).toString()).left(50)},
                            {QStringLiteral("aliq"), aliquota.toString().left(2)}});
            item.ExecSQL();
        }
        // Replaces any earlier package number on the order; the rows of that earlier package are
        // not touched. perguntasPacote reads this column the next time.
        vk::db::Query o(m.mainDb, QStringLiteral("UPDATE ORDEM_SERVICO SET NRO_PACOTE = :p WHERE COD_ORD = :n"),
                        {{QStringLiteral("p"), r.numero}, {QStringLiteral("n"), ordem}}, &m.mainTx);
        o.ExecSQL();
        static_cast<vk::Gravacao&>(r) = op.commit();
        // A commit can fail without throwing, and the number drawn then belongs to no stored
        // package.
        if (!r) r.numero = 0;
    } catch (const vk::db::DbError& e) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(QStringLiteral("O pacote de venda não foi gerado: ") + e.message());
        r.numero = 0;
    }
    return r;
}

} // namespace vk::os
