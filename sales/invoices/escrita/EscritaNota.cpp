/*
 * Stores a complete sales invoice inside an operation the caller has opened. The checks of
 * confereNaAutoridade come first and only read; then the header, reference and item rows all pass
 * through escreve, which picks the insert by how the row's values are held. Stock, titles, cheques
 * and postings follow through the business library and the receivables module. A failure at any
 * step leaves as an exception, and committing or undoing stays with the caller.
 */
#include "EscritaNota.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/rules/RecusasNota.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>

#include <QStringList>
#include <vector>

namespace vk::notas {

namespace {

void escreve(Operacao& op, const QString& tabela, const LinhaNota& linha)
{
    // A decided operation takes no more work: what it would write would never be committed.
    if (op.encerrada()) throw vk::db::DbError(QStringLiteral("Operação já encerrada."));
    RecordApi& api = op.aplicativo();
    if (linha.valores() == Valores::Digitados) {
        // Column and value alternate in one flat list, so each column must be followed by its own
        // text. A null turns into empty text here, which is why rows that must keep their nulls
        // use Exatos.
        QStringList pares;
        pares.reserve(linha.colunas().size() * 2);
        for (const auto& [coluna, valor] : linha.colunas()) pares << coluna << valor.toString();
        api.INSERTFILE(tabela, pares);
        return;
    }
    QStringList colunas, marcas;
    QVariantMap params;
    std::vector<std::pair<QString, QVariant>> checar;
    for (const auto& [coluna, valor] : linha.colunas()) {
        // The name takes the count before the column is added, so columns A and B give ( A,B )
        // Values ( :v0,:v1 ). Names become part of the statement text and pass through checkName,
        // while values are only bound.
        const QString nome = QStringLiteral("v%1").arg(colunas.size());
        colunas << RecordApi::checkName(coluna);
        marcas << QLatin1Char(':') + nome;
        params.insert(nome, valor);
        checar.emplace_back(coluna, valor);
    }
    // Checked before the insert and under the real column names, not v0 or v1, so that a refusal
    // can name the field.
    vk::db::checkValues(api.mainDb, tabela, checar);
    vk::dados::executaSql(api,
                          QStringLiteral("Insert into ") + RecordApi::checkName(tabela) + QStringLiteral(" ( ") + colunas.join(QLatin1Char(',')) +
                              QStringLiteral(" ) Values ( ") + marcas.join(QLatin1Char(',')) + QStringLiteral(" )"),
                          params);
}

// A column's value in a row, its name in any case (the last one given wins).
QVariant valorDa(const LinhaNota& linha, const char* coluna)
{
    // A column the row does not have gives an invalid QVariant, which reads as null and as empty
    // text, so callers treat absent and null alike.
    QVariant v;
    for (const auto& [c, valor] : linha.colunas())
        if (c.compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0) v = valor;
    return v;
}

int inteiroDa(const LinhaNota& linha, const char* coluna)
{
    // Nine digits at most, since 999999999 still fits an int while ten digits may not. Text
    // without digits gives 0.
    return SoNumeros(valorDa(linha, coluna).toString()).left(9).toInt();
}

} // namespace

// Stops at the first group that fails, in the order purpose, item CFOPs, customer abroad. It
// writes no rows, so a path may call it before it starts writing; escreveNota calls it again by
// itself.
void confereNaAutoridade(Operacao& op, const NotaInteira& nota)
{
    const LinhaNota& cab = nota.cabecalho;
    const QVariant fin = valorDa(cab, "FINALIDADE_NFE");
    // An absent, null or blank purpose counts as 1, but a written "0" stays 0.
    const int finalidade = fin.isNull() || fin.toString().trimmed().isEmpty() ? 1 : inteiroDa(cab, "FINALIDADE_NFE");
    // A reference names its document by its key or its number.
    int referencias = 0;
    // A reference row with a blank key and no number above zero is not counted, so an empty row
    // cannot meet the need for a referenced document.
    for (const LinhaNota& r : nota.referencias)
        if (!valorDa(r, "CHAVE_NREF").toString().trimmed().isEmpty() || inteiroDa(r, "NRO_N_C_REF") > 0) ++referencias;
    if (const QString m = verificaReferenciaDaFinalidade(finalidade, referencias); !m.isEmpty())
        throw vk::db::ValueRefused(m, QStringLiteral("NOTA_FISCAL"), QStringLiteral("FINALIDADE_NFE"));
    const QString cfop = valorDa(cab, "CFOP_NAT").toString();
    QList<CfopDoItem> cfops;
    for (const LinhaNota& it : nota.itens) cfops.append({inteiroDa(it, "COD_MER"), QString(), valorDa(it, "CFOP_ITEM").toString()});
    // The messages for the items are joined into one refusal, a line each, so the user sees them
    // together instead of one per attempt.
    if (const QStringList m = verificaCfopsDosItens(cfop, cfops); !m.isEmpty())
        throw vk::db::ValueRefused(m.join(QLatin1Char('\n')), QStringLiteral("ITENS_NOTA"), QStringLiteral("CFOP_ITEM"));
    const QString c = SoNumeros(cfop);
    // Only these CFOPs need the customer's country; other invoices pass the check without touching
    // the receivables module.
    if (c.startsWith(QLatin1Char('3')) || c.startsWith(QLatin1Char('7'))) {
        // The customer's country as the path's own work sees it, without joining the receivables
        // database to the operation when the path keeps it out.
        TdtmReceber* emUso = op.contexto().atual(&Contexto::receber);
        RecordApi& receber = emUso ? static_cast<RecordApi&>(*emUso) : static_cast<RecordApi&>(op.receber());
        if (const QString m = verificaClienteExterior(receber, cfop, inteiroDa(cab, "COD_CLI")); !m.isEmpty())
            throw vk::db::ValueRefused(m, QStringLiteral("NOTA_FISCAL"), QStringLiteral("COD_CLI"));
    }
}

// Goes straight to the insert, as escreveItem does: neither runs confereNaAutoridade, so a path
// that writes row by row has to call it itself.
void escreveCabecalho(Operacao& op, const LinhaNota& cabecalho)
{
    escreve(op, QStringLiteral("NOTA_FISCAL"), cabecalho);
}

void escreveItem(Operacao& op, const LinhaNota& item)
{
    escreve(op, QStringLiteral("ITENS_NOTA"), item);
}

void escreveNota(Operacao& op, TfrmFuncoesAplicativo& funcoes, const NotaInteira& nota)
{
    confereNaAutoridade(op, nota);
    escreveCabecalho(op, nota.cabecalho);
    for (const LinhaNota& ref : nota.referencias) escreve(op, QStringLiteral("NOTAFISCAL_REF"), ref);
    for (const LinhaNota& item : nota.itens) escreveItem(op, item);
    {
        // The items' stock moves as one batch: the stock settings, the queue of moves that waited
        // and each product's shared stock and kind are read once for the invoice, not per item.
        TfrmFuncoesAplicativo::LoteEstoque lote(funcoes);
        // The whole product list goes to the batch before the first move, so its shared reads are
        // done ahead of the loop. The batch object must live until the last move, and the braces
        // end it before the titles are written.
        QList<int> produtos;
        produtos.reserve(nota.estoque.size());
        for (const vk::frente::MovimentoItem& m : nota.estoque) produtos << m.produto;
        lote.conhece(produtos);
        for (const vk::frente::MovimentoItem& m : nota.estoque) vk::frente::MovimentaEstoqueItem(funcoes, m);
    }
    for (const TituloNota& t : nota.titulos) {
        const QString nf = QStringLiteral("NF"), zero = QStringLiteral("0");
        // A received title passes its emission date for all three dates and its instalment value
        // twice, as the amount due and the amount paid: an instalment of 100 is stored as 100 paid
        // in full. Its vencimento is not used; only an open title passes it on. The arguments are
        // positional, so their order matters.
        if (t.recebido)
            op.receber().INSERTCONTAPAGA(t.cliente, t.vendedor, t.parcela, t.totalParcelas, 0, 0, zero, t.numero, t.observacao, t.nomeCliente,
                                         t.observacaoPagamento, t.emissao, t.emissao, t.emissao, t.valor, t.valorTitulo, t.jurosDia, t.valor,
                                         vk::Decimal(), vk::Decimal(), vk::Decimal(), t.comissao, vk::Decimal(), nf, t.numeroOperacao, zero,
                                         t.empresa, t.planoConta, QString());
        else
            op.receber().INSERTCONTA(t.cliente, t.vendedor, t.parcela, t.totalParcelas, QStringLiteral("F"), t.numero, t.observacao, t.nomeCliente,
                                     t.emissao, t.vencimento, t.valor, t.valorTitulo, t.jurosDia, t.comissao, nf, t.numeroOperacao, zero,
                                     t.empresa, t.planoConta);
    }
    const ChequesNota& ch = nota.cheques;
    // Without cheques the other fields of ChequesNota are ignored, so a path with none can leave
    // it at its defaults.
    if (!ch.cheques.isEmpty())
        vk::frente::gravaChequesDoDocumento(op.receber(), ch.cheques, ch.numero, QStringLiteral("NF"), ch.cliente, ch.vendedor, ch.nomeCliente,
                                            ch.historico, ch.emissao);
    for (const LancamentoCaixaNota& l : nota.caixa) funcoes.GravaHistorico_(l.tipo, l.valor, l.historico, l.forma, false, false, 0, 0);
    // The cash-book movement is handed the operation itself, unlike the desk entry above, which
    // goes through funcoes alone.
    for (const LancamentoLivroNota& l : nota.livro) funcoes.LancaCaixaGeral(op, l.conta, l.historico, l.valor, l.data, l.contaDinheiro);
}

} // namespace vk::notas
