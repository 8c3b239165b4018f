// Prices, margins, discounts and commissions of the business library: reads the settings and
// rows, and leaves the arithmetic to vk::precos.
#include "frmFuncoesAplicativo.h"

#include <core/Precos.h>
#include <core/base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmVendedores.h>

namespace {

vk::precos::ParametrosMargem parametrosMargem()
{
    vk::precos::ParametrosMargem p;
    if (configGeral) {
        p.valorUsado = int(configGeral->BuscaNumero(QStringLiteral("edtMerValorUsado")));
        p.lucroOrdem = int(configGeral->BuscaNumero(QStringLiteral("edtMerLucroOrdem")));
        p.custoFixo = configGeral->BuscaValor(QStringLiteral("edtMerCustoFixo"));
    }
    p.casasVenda = dtmAplicativo ? dtmAplicativo->CasasDecimaisVenda : 2;
    return p;
}

bool ligado(const char* chave)
{
    return configGeral && TextoParaBooleano(configGeral->Busca_Valor_Referencia(QLatin1String(chave)));
}

void mensagem(const QString& texto)
{
    if (ger_uteis) ger_uteis->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

} // namespace

vk::Decimal TfrmFuncoesAplicativo::CalculaLucro(const vk::Decimal& custoOperacional, const vk::Decimal& custo,
                                                const vk::Decimal& compra, const vk::Decimal& margem)
{
    return vk::precos::CalculaLucro({custoOperacional, custo, compra}, margem, parametrosMargem());
}

vk::Decimal TfrmFuncoesAplicativo::CalculaLucroInverso(const vk::Decimal& custoOperacional, const vk::Decimal& custo,
                                                       const vk::Decimal& compra, const vk::Decimal& preco)
{
    return vk::precos::CalculaLucroInverso({custoOperacional, custo, compra}, preco, parametrosMargem());
}

// The supervisor's password for a price: the stored password deciphered, asked for with the
// caller's text. A stored password that does not decipher refuses (it must never pass).
bool TfrmFuncoesAplicativo::senhaDaVenda(const QString& texto, const QString& chaveSenha)
{
    const QString guardada = Busca_Valor_Referencia(chaveSenha);
    const QString senha = configGeral ? configGeral->Trata_senha(guardada, QStringLiteral("D")) : QString();
    if (senha.isEmpty() && !guardada.trimmed().isEmpty()) return false;
    return ger_uteis && ger_uteis->pede_senha(texto, senha, QStringLiteral("OQUE_ENTRA"));
}

bool TfrmFuncoesAplicativo::DescontoVenda(int codigo, const QString& nome, const vk::Decimal& listaPreco,
                                          const vk::Decimal& precoCobrado)
{
    const QString paraMercadoria = QStringLiteral("\r\npara a mercadoria: ") + nome;
    const vk::Decimal percentual = configGeral ? configGeral->BuscaValor(QStringLiteral("edtPercDesc")) : vk::Decimal();
    // With the discount password on, the discount limit alone decides.
    if (ligado("chkSenhaDesconto") && percentual > 0) {
        if (listaPreco.isZero()) return true;
        if (precoCobrado >= vk::precos::precoMinimoDesconto(listaPreco, percentual)) return true;
        mensagem(QStringLiteral("Valor de venda menor que o desconto permitido") + paraMercadoria);
        return senhaDaVenda(QStringLiteral("Senha para Desconto"), QStringLiteral("edtSenhaDesconto"));
    }
    if (ligado("chkSenhaVlrVdaCupom") && listaPreco > 0 && ArredondaCasas(3, listaPreco) > ArredondaCasas(3, precoCobrado)) {
        mensagem(QString::fromUtf8("Valor de venda não permitido desconto: ") + nome);
        if (!senhaDaVenda(QStringLiteral("Senha para Valor de venda"), QStringLiteral("edtSenhaVlrVdaCupom"))) return false;
    }
    if (ligado("chkSenhaVdBaixoMin")) {
        m_qry->setSql(QStringLiteral("SELECT VLR_VEN_3 FROM MERCADORIAS WHERE COD_RED = :c"));
        m_qry->setParam(QStringLiteral("c"), codigo);
        m_qry->Open();
        const vk::Decimal minimo = m_qry->Eof() ? vk::Decimal() : m_qry->FieldByName(QStringLiteral("VLR_VEN_3")).AsDecimal();
        m_qry->Close();
        if (minimo > 0 && ArredondaCasas(3, precoCobrado) < ArredondaCasas(3, minimo)) {
            mensagem(QString::fromUtf8("Valor de venda menor que o valor mínimo permitido") + paraMercadoria);
            return senhaDaVenda(QString::fromUtf8("Senha para Valor mínimo de venda"), QStringLiteral("edtSenhaVdBaixoMin"));
        }
    }
    return true;
}

vk::Decimal TfrmFuncoesAplicativo::Calcular_valor_da_comissao(int vendedor, int produto, const vk::Decimal& valor)
{
    m_qry->setSql(QStringLiteral("SELECT COM_VEN FROM COMISSAOPRO C WHERE C.COD_VEN = :v AND C.COD_MER = :m"));
    m_qry->setParam(QStringLiteral("v"), vendedor);
    m_qry->setParam(QStringLiteral("m"), produto);
    m_qry->Open();
    const vk::Decimal taxaVendedorProduto = m_qry->Eof() ? vk::Decimal() : m_qry->FieldByName(QStringLiteral("COM_VEN")).AsDecimal();
    m_qry->Close();

    vk::Decimal taxaProduto, taxaVendedor;
    if (taxaVendedorProduto <= 0) {
        QVariant r;
        PesquisaMercadoria(QStringLiteral("COD_RED"), QString::number(produto), r, {}, QStringLiteral("COMISSAO"));
        PesquisaMercadoria(QStringLiteral("COMISSAO"), QString(), r, {}, QStringLiteral("Valores"));
        taxaProduto = vk::decimalOf(r).value_or(vk::Decimal());
    }
    if (taxaVendedorProduto <= 0 && taxaProduto <= 0 && dtmVendedores) {
        dtmVendedores->SelectVendedor(QString::number(vendedor));
        if (!dtmVendedores->qryVendedor.Eof())
            taxaVendedor = dtmVendedores->qryVendedor.FieldByName(QStringLiteral("COM_VEN")).AsDecimal();
        dtmVendedores->qryVendedor.Close();
    }
    return vk::precos::valorComissao(valor, vk::precos::taxaComissao(taxaVendedorProduto, taxaProduto, taxaVendedor));
}

vk::Decimal TfrmFuncoesAplicativo::Pagar_Promocao(int produto, const vk::Decimal& preco)
{
    PromocaoAplicada = false;
    m_qry->setSql(QStringLiteral("SELECT VLR_PROMO, CTRL_PER_PROMO, DATA_INI_PROMO, DATA_FIM_PROMO FROM MERCADORIAS "
                                 "WHERE COD_RED = :c AND VLR_PROMO > 0"));
    m_qry->setParam(QStringLiteral("c"), produto);
    m_qry->Open();
    if (m_qry->Eof()) {
        m_qry->Close();
        return preco;
    }
    bool aplicada = false;
    const vk::Decimal r = vk::precos::precoPromocional(
        preco, m_qry->FieldByName(QStringLiteral("VLR_PROMO")).AsDecimal(), m_qry->FieldByName(QStringLiteral("CTRL_PER_PROMO")).AsString(),
        m_qry->FieldByName(QStringLiteral("DATA_INI_PROMO")).AsDate(), m_qry->FieldByName(QStringLiteral("DATA_FIM_PROMO")).AsDate(),
        QDate::currentDate(), aplicada);
    m_qry->Close();
    PromocaoAplicada = aplicada;
    return r;
}

vk::Decimal TfrmFuncoesAplicativo::Pagar_ValorPorInd(int indice, const vk::Decimal& valor)
{
    if (indice <= 0) return valor;
    vk::db::Query q(dtmAplicativo->mainDb);
    q.setSql(QStringLiteral("SELECT VLR_IND FROM INDICES WHERE COD_IND = :i"));
    q.setParam(QStringLiteral("i"), indice);
    q.Open();
    return vk::precos::valorPorIndice(indice, !q.Eof(), q.Eof() ? vk::Decimal() : q.FieldByName(QStringLiteral("VLR_IND")).AsDecimal(),
                                      valor);
}

vk::Decimal TfrmFuncoesAplicativo::Pagar_Valor_por_Indice_SQL(const QString& condicao, const QVariantMap& params)
{
    vk::db::Query q(dtmAplicativo->mainDb);
    q.setSql(QStringLiteral("Select Vlr_Saldo,cod_ind from ContasAPagar C"));
    q.addLine(QStringLiteral("Where ") + condicao);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    vk::Decimal total;
    for (q.Open(); !q.Eof(); q.Next())
        total = ArredondaCasas(2, total + Pagar_ValorPorInd(q.FieldByName(QStringLiteral("cod_ind")).AsInteger(),
                                                             q.FieldByName(QStringLiteral("Vlr_Saldo")).AsDecimal()));
    return total;
}
