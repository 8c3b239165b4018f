// Prices, margins, discounts and commissions of the business library: reads the settings and
// rows, and leaves the arithmetic to vk::precos.
#include "frmFuncoesAplicativo.h"

#include <core/rules/Precos.h>
#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmVendedores.h>

namespace {

// Works out profit, discount releases, commission, promotional price and indexed values from the
// store's settings and the database rows. DescontoVenda answers a list of releases built by
// `liberacao`: an empty list lets the price pass, and each entry names the password that can
// release it. The commission search runs through PesquisaMercadoria and so moves the shared
// product query, while the other reads use queries of their own. Pagar_Promocao also leaves its
// outcome in PromocaoAplicada, and Pagar_Valor_por_Indice_SQL puts each open balance through
// Pagar_ValorPorInd before adding it up.
vk::precos::ParametrosMargem parametrosMargem(const Contexto& ctx)
{
    return vk::precos::parametrosDaLoja(ctx);
}

} // namespace

vk::Decimal TfrmFuncoesAplicativo::CalculaLucro(const vk::Decimal& custoOperacional, const vk::Decimal& custo,
                                                const vk::Decimal& compra, const vk::Decimal& margem)
{
    // The three costs go in as operational, cost, purchase. They share one type, so swapping two
    // of them would compile and give a different profit.
    return vk::precos::CalculaLucro({custoOperacional, custo, compra}, margem, parametrosMargem(m_ctx));
}

vk::Decimal TfrmFuncoesAplicativo::CalculaLucroInverso(const vk::Decimal& custoOperacional, const vk::Decimal& custo,
                                                       const vk::Decimal& compra, const vk::Decimal& preco)
{
    // Same costs, order and settings as CalculaLucro, but starting from a price where that one
    // starts from a margin. The two must read the same settings to stay inverses of each other.
    return vk::precos::CalculaLucroInverso({custoOperacional, custo, compra}, preco, parametrosMargem(m_ctx));
}

// A release of a price by the supervisor's password kept under `chaveSenha`. A kept password
// that does not decipher refuses the price: it must never pass.
vk::precos::Liberacao TfrmFuncoesAplicativo::liberacao(const QString& aviso, const QString& tituloSenha, const QString& chaveSenha)
{
    const QString guardada = Busca_Valor_Referencia(chaveSenha);
    // Without the configuration nothing can be deciphered and the text stays empty, which the next
    // line turns into a refusal whenever a password is kept.
    const QString senha = m_ctx.config ? m_ctx.config->Trata_senha(guardada, QStringLiteral("D")) : QString();
    // The last field marks a password that is kept but came out empty. With nothing kept, or only
    // blanks, it is false: that means no password was set, not a damaged one.
    return {aviso, tituloSenha, chaveSenha, senha.isEmpty() && !guardada.trimmed().isEmpty()};
}

QList<vk::precos::Liberacao> TfrmFuncoesAplicativo::DescontoVenda(int codigo, const QString& nome, const vk::Decimal& listaPreco,
                                                                  const vk::Decimal& precoCobrado)
{
    const QString paraMercadoria = QStringLiteral("\r\npara a mercadoria: ") + nome;
    // Without the configuration the percentage is zero, so the discount branch is skipped and the
    // two checks below it decide.
    const vk::Decimal percentual = m_ctx.config ? m_ctx.config->BuscaValor(QStringLiteral("edtPercDesc")) : vk::Decimal();
    // With the discount password on, the discount limit alone decides.
    if (chaveLigada(QStringLiteral("chkSenhaDesconto")) && percentual > 0) {
        // No discount can be measured against a zero list price. The price passes here, without
        // reaching the checks further down.
        if (listaPreco.isZero()) return {};
        // A price equal to the minimum still passes.
        if (precoCobrado >= vk::precos::precoMinimoDesconto(listaPreco, percentual)) return {};
        return {liberacao(QStringLiteral("Valor de venda menor que o desconto permitido") + paraMercadoria,
                          QStringLiteral("Senha para Desconto"), QStringLiteral("edtSenhaDesconto"))};
    }
    QList<vk::precos::Liberacao> liberacoes;
    // Both sides are cut to three decimals before comparing, so 10.0004 against 10.0001 asks for
    // nothing, while 10.001 against 10.000 asks for the password.
    if (chaveLigada(QStringLiteral("chkSenhaVlrVdaCupom")) && listaPreco > 0 && ArredondaCasas(3, listaPreco) > ArredondaCasas(3, precoCobrado))
        liberacoes.append(liberacao(QString::fromUtf8("Valor de venda não permitido desconto: ") + nome,
                                    QStringLiteral("Senha para Valor de venda"), QStringLiteral("edtSenhaVlrVdaCupom")));
    // Independent of the check above: a price under both the list and the minimum needs two
    // releases, in this order.
    if (chaveLigada(QStringLiteral("chkSenhaVdBaixoMin"))) {
        vk::db::Query q(aplicativo().mainDb, QStringLiteral("SELECT VLR_VEN_3 FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), codigo}});
        q.Open();
        // A product that is not found counts as having no minimum, and a minimum of zero is not
        // checked.
        const vk::Decimal minimo = q.Eof() ? vk::Decimal() : q.FieldByName(QStringLiteral("VLR_VEN_3")).AsDecimal();
        if (minimo > 0 && ArredondaCasas(3, precoCobrado) < ArredondaCasas(3, minimo))
            liberacoes.append(liberacao(QString::fromUtf8("Valor de venda menor que o valor mínimo permitido") + paraMercadoria,
                                        QString::fromUtf8("Senha para Valor mínimo de venda"), QStringLiteral("edtSenhaVdBaixoMin")));
    }
    return liberacoes;
}

// Looks for a rate from the most specific to the most general: this seller with this product, then
// the product, then the seller. A later source is read only while the earlier ones gave nothing
// above zero, so a product rate of 2.5 leaves the seller's own unread.
vk::Decimal TfrmFuncoesAplicativo::Calcular_valor_da_comissao(int vendedor, int produto, const vk::Decimal& valor)
{
    vk::Decimal taxaVendedorProduto;
    {
        vk::db::Query q(aplicativo().mainDb, QStringLiteral("SELECT COM_VEN FROM COMISSAOPRO C WHERE C.COD_VEN = :v AND C.COD_MER = :m"),
                        {{QStringLiteral("v"), vendedor}, {QStringLiteral("m"), produto}});
        q.Open();
        if (!q.Eof()) taxaVendedorProduto = q.FieldByName(QStringLiteral("COM_VEN")).AsDecimal();
    }

    vk::Decimal taxaProduto, taxaVendedor;
    if (taxaVendedorProduto <= 0) {
        QVariant r;
        // The search leaves the product as the current row and its match count in `r`. The second
        // call, in "Valores" mode, overwrites `r` with the COMISSAO of that row, so the two calls
        // must stay in this order with no other product search between them.
        PesquisaMercadoria(QStringLiteral("COD_RED"), QString::number(produto), r, {}, QStringLiteral("COMISSAO"));
        PesquisaMercadoria(QStringLiteral("COMISSAO"), QString(), r, {}, QStringLiteral("Valores"));
        taxaProduto = vk::decimalOf(r).value_or(vk::Decimal());
    }
    TdtmVendedores* const vendedores = emUso(&Contexto::vendedores);
    // With no sellers module in use, the seller's rate stays at zero.
    if (taxaVendedorProduto <= 0 && taxaProduto <= 0 && vendedores) {
        vendedores->SelectVendedor(QString::number(vendedor));
        if (!vendedores->qryVendedor.Eof())
            taxaVendedor = vendedores->qryVendedor.FieldByName(QStringLiteral("COM_VEN")).AsDecimal();
        vendedores->qryVendedor.Close();
    }
    return vk::precos::valorComissao(valor, vk::precos::taxaComissao(taxaVendedorProduto, taxaProduto, taxaVendedor));
}

vk::Decimal TfrmFuncoesAplicativo::Pagar_Promocao(int produto, const vk::Decimal& preco)
{
    // Cleared before the early return below, so the flag of a product priced earlier does not
    // survive into this one.
    PromocaoAplicada = false;
    vk::db::Query q(aplicativo().mainDb,
                    QStringLiteral("SELECT VLR_PROMO, CTRL_PER_PROMO, DATA_INI_PROMO, DATA_FIM_PROMO FROM MERCADORIAS "
                                   "WHERE COD_RED = :c AND VLR_PROMO > 0"),
                    {{QStringLiteral("c"), produto}});
    q.Open();
    // No row means an unknown product or one without a promotional price; either way the price
    // comes back as given.
    if (q.Eof()) return preco;
    bool aplicada = false;
    const vk::Decimal r = vk::precos::precoPromocional(
        preco, q.FieldByName(QStringLiteral("VLR_PROMO")).AsDecimal(), q.FieldByName(QStringLiteral("CTRL_PER_PROMO")).AsString(),
        q.FieldByName(QStringLiteral("DATA_INI_PROMO")).AsDate(), q.FieldByName(QStringLiteral("DATA_FIM_PROMO")).AsDate(),
        QDate::currentDate(), aplicada);
    PromocaoAplicada = aplicada;
    return r;
}

vk::Decimal TfrmFuncoesAplicativo::Pagar_ValorPorInd(int indice, const vk::Decimal& valor)
{
    // A code of zero or less means no index: the value is returned without a query.
    if (indice <= 0) return valor;
    vk::db::Query q(aplicativo().mainDb, QStringLiteral("SELECT VLR_IND FROM INDICES WHERE COD_IND = :i"), {{QStringLiteral("i"), indice}});
    q.Open();
    // Whether the index was found goes separately from its value, so the rule can tell a missing
    // index from one worth zero.
    return vk::precos::valorPorIndice(indice, !q.Eof(), q.Eof() ? vk::Decimal() : q.FieldByName(QStringLiteral("VLR_IND")).AsDecimal(),
                                      valor);
}

// `condicao` becomes part of the statement as written and may use the alias C; the values it names
// are bound from `params`.
vk::Decimal TfrmFuncoesAplicativo::Pagar_Valor_por_Indice_SQL(const QString& condicao, const QVariantMap& params)
{
    vk::db::Query q(aplicativo().mainDb);
    q.setSql(QStringLiteral("Select Vlr_Saldo,cod_ind from ContasAPagar C"));
    q.addLine(QStringLiteral("Where ") + condicao);
    q.setParams(params);
    // Rounded to cents after each addition, not once at the end: three balances of 0.004 total
    // 0.00 here, where rounding their sum would give 0.01.
    vk::Decimal total;
    for (q.Open(); !q.Eof(); q.Next())
        total = ArredondaCasas(2, total + Pagar_ValorPorInd(q.FieldByName(QStringLiteral("cod_ind")).AsInteger(),
                                                             q.FieldByName(QStringLiteral("Vlr_Saldo")).AsDecimal()));
    return total;
}
