#include "EscritaNota.h"

#include <core/negocio/frmFuncoesAplicativo.h>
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
        const QString nome = QStringLiteral("v%1").arg(colunas.size());
        colunas << RecordApi::checkName(coluna);
        marcas << QLatin1Char(':') + nome;
        params.insert(nome, valor);
        checar.emplace_back(coluna, valor);
    }
    vk::db::checkValues(api.mainDb, tabela, checar);
    vk::dados::executaSql(api,
                          QStringLiteral("Insert into ") + RecordApi::checkName(tabela) + QStringLiteral(" ( ") + colunas.join(QLatin1Char(',')) +
                              QStringLiteral(" ) Values ( ") + marcas.join(QLatin1Char(',')) + QStringLiteral(" )"),
                          params);
}

} // namespace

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
    escreveCabecalho(op, nota.cabecalho);
    for (const LinhaNota& item : nota.itens) escreveItem(op, item);
    {
        // The items' stock moves as one batch: the stock settings, the queue of moves that waited
        // and each product's shared stock and kind are read once for the invoice, not per item.
        TfrmFuncoesAplicativo::LoteEstoque lote(funcoes);
        QList<int> produtos;
        produtos.reserve(nota.estoque.size());
        for (const vk::frente::MovimentoItem& m : nota.estoque) produtos << m.produto;
        lote.conhece(produtos);
        for (const vk::frente::MovimentoItem& m : nota.estoque) vk::frente::MovimentaEstoqueItem(funcoes, m);
    }
    for (const TituloNota& t : nota.titulos) {
        const QString nf = QStringLiteral("NF"), zero = QStringLiteral("0");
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
    if (!ch.cheques.isEmpty())
        vk::frente::gravaChequesDoDocumento(op.receber(), ch.cheques, ch.numero, QStringLiteral("NF"), ch.cliente, ch.vendedor, ch.nomeCliente,
                                            ch.historico, ch.emissao);
    for (const LancamentoCaixaNota& l : nota.caixa) funcoes.GravaHistorico_(l.tipo, l.valor, l.historico, l.forma, false, false, 0, 0);
    for (const LancamentoLivroNota& l : nota.livro) funcoes.LancaCaixaGeral(op, l.conta, l.historico, l.valor, l.data, l.contaDinheiro);
}

} // namespace vk::notas
