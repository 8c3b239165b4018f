#include "BibliotecaCaixas.h"

#include <core/negocio/frmFuncoesAplicativo.h>

QString BibliotecaCaixas::codEmpresa() { return m_funcoes.Load_Cod_Empresa(); }

void BibliotecaCaixas::baixaMercadoria(int produto, const QDate& data, const vk::Decimal& quantidade, int cupom,
                                       const vk::caixas::MovimentoEstoque* estoque)
{
    m_funcoes.EstoqueProducao(produto, QStringLiteral("-"), quantidade);
    if (estoque)
        m_funcoes.Ajusta_Mercadoria(produto,
                                    {QStringLiteral("Data_UltVen"), estoque->data.toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("="),
                                     QStringLiteral("qtd_est"), estoque->quantidade.toString(), QStringLiteral("-")},
                                    m_funcoes.Load_Cod_Empresa());
    m_funcoes.GravaLogEstoque(produto, QStringLiteral("CFV de caixa mercado"), cupom, quantidade, QStringLiteral("-"), data);
}

bool BibliotecaCaixas::movimentoPorCupom() { return !m_funcoes.logAtivo() && !m_funcoes.verEstoqueNoLog(); }

std::shared_ptr<void> BibliotecaCaixas::loteDoCupom(const QList<int>& produtos)
{
    auto lote = std::make_shared<TfrmFuncoesAplicativo::LoteEstoque>(m_funcoes);
    lote->conhece(produtos);
    return lote;
}

bool BibliotecaCaixas::lancaCaixaGeral(Operacao& op, const QString& conta, const QString& historico, const vk::Decimal& valor,
                                       const QDate& data, int contaDinheiro)
{
    return m_funcoes.LancaCaixaGeral(op, conta, historico, valor, data, contaDinheiro);
}
