#include "AtualizacaoCaixas.h"

#include "platform/dbf/DbfTable.h"

namespace vk::caixas {

AtualizacaoDoCaixa AtualizacaoDosCaixas::atualiza(const Caixa& caixa)
{
    return caixa.modeloNovo() ? modeloNovo(caixa) : primeiroTipo(caixa);
}

AtualizacaoDoCaixa AtualizacaoDosCaixas::primeiroTipo(const Caixa& caixa)
{
    AtualizacaoDoCaixa r;
    if (caixa.pasta.isEmpty() || vk::dbf::findNoCase(caixa.pasta, QStringLiteral("FluxoCx.txt")).isEmpty()) {
        r.mensagens << kMsgCaixaInalcancavel;
        return r;
    }
    if (!m_primeiroTipoGravado) {
        m_andamento.mostra(QStringLiteral("Preparando cadastro de mercadorias"));
        r.mensagens << CreateTxtMercadoria(ProdutosParaCaixa(m_ctx, m_opcoes.enviaSemValor), caixa.pastaBase, m_opcoes, false);
        m_andamento.mostra(QStringLiteral("Preparando cadastro de clientes"));
        OpcoesBase semCartao = m_opcoes;
        semCartao.abertura = false;
        r.mensagens << CreateTxtCliente(ClientesParaCaixa(m_ctx, m_opcoes.hoje), caixa.pastaBase, semCartao, false);
    }
    m_andamento.mostra(QStringLiteral("Transferindo cadastro de Produtos"));
    // Written once per run, whatever the copies below do.
    m_primeiroTipoGravado = true;
    for (const char* nome : {"Mercadorias.txt", "Clientes.txt", "ImpostoMer.txt", "SenhaCli.txt"}) {
        if (!CopiaUm(caixa.pastaBase, QLatin1String(nome), caixa.pasta, QLatin1String(nome))) {
            r.mensagens << QString::fromUtf8("Não foi possível copiar %1 para %2.").arg(caixa.pastaBase + QLatin1String(nome), caixa.pasta);
            return r;
        }
    }
    r.transferido = r.mensagens.isEmpty();
    return r;
}

AtualizacaoDoCaixa AtualizacaoDosCaixas::modeloNovo(const Caixa& caixa)
{
    AtualizacaoDoCaixa r;
    // A desk with its own company gets files of that company, and the next desk of the current
    // company gets them written again.
    const QString de = caixa.nroSerie.trimmed() == kSeparaCnpj ? QStringLiteral("CNPJ ") + caixa.driveTxt : QString();
    if (!m_novoGravado || de != m_novoDe || !de.isEmpty()) {
        m_andamento.mostra(QStringLiteral("Preparando cadastro de mercadorias"));
        r.mensagens << CreateTxtNewPdv(m_ctx, caixa, m_pastaPrograma);
        m_novoGravado = true;
        m_novoDe = de;
    }
    for (const char* nome : {"AtualizarDados.txt", "Atualizacao.txt"}) {
        if (caixa.pastaModeloNovo.isEmpty() || !CopiaUm(m_pastaPrograma, QLatin1String(nome), caixa.pastaModeloNovo, QLatin1String(nome))) {
            r.mensagens << QString::fromUtf8("Não foi possível copiar %1 para %2.").arg(m_pastaPrograma + QLatin1String(nome), caixa.pastaModeloNovo);
            return r;
        }
    }
    r.transferido = r.mensagens.isEmpty();
    return r;
}

} // namespace vk::caixas
