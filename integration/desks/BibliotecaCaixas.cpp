#include "BibliotecaCaixas.h"

#include <core/negocio/frmFuncoesAplicativo.h>

QString BibliotecaCaixas::codEmpresa() { return m_funcoes.Load_Cod_Empresa(); }

void BibliotecaCaixas::baixaMercadoria(int produto, const QDate& data, const vk::Decimal& quantidade, int cupom)
{
    m_funcoes.EstoqueProducao(produto, QStringLiteral("-"), quantidade);
    m_funcoes.Ajusta_Mercadoria(produto,
                                {QStringLiteral("Data_UltVen"), data.toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("="),
                                 QStringLiteral("qtd_est"), quantidade.toString(), QStringLiteral("-")},
                                m_funcoes.Load_Cod_Empresa());
    m_funcoes.GravaLogEstoque(produto, QStringLiteral("CFV de caixa mercado"), cupom, quantidade, QStringLiteral("-"), data);
}

bool BibliotecaCaixas::lancaCaixaGeral(Operacao& op, const QString& conta, const QString& historico, const vk::Decimal& valor,
                                       const QDate& data, int contaDinheiro)
{
    return m_funcoes.LancaCaixaGeral(op, conta, historico, valor, data, contaDinheiro);
}
