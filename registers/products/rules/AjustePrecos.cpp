/*
 * Holds the rules of a price adjustment grid: the filter that picks the products, the percentage
 * and margin sums, the check of NFC-e tax codes and the events around posting a row. The first
 * groups are plain functions without state. EventosLinha follows one row: lembra keeps its stored
 * prices and stock, and posta compares the edited row with them, posts it and writes the logs and
 * the company stock. lembra therefore has to run on the row before its edits are posted.
 */
#include "AjustePrecos.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

using vk::Decimal;

namespace vk::ajuste {

namespace {

// Both arrays share one index: kPrecos[i] is the price whose margin is kMargens[i], and m_venda[i]
// holds its remembered value.
const char* const kPrecos[3] = {"VLR_VEN", "VLR_VEN_2", "VLR_VEN_3"};
const char* const kMargens[3] = {"LUCRO", "LUCRO2", "LUCRO3"};

QString data(const QDate& d)
{
    return literal(d.toString(QStringLiteral("dd/MM/yyyy")));
}

// A typed number as the filter takes it: its digits (none: 0, which names nothing).
QString numero(const QString& texto)
{
    // Eighteen digits fit a 64-bit integer whatever they are, so the conversion cannot overflow.
    // It also drops leading zeros: "0012" becomes 12.
    const QString d = SoNumeros(texto).left(18);
    return d.isEmpty() ? QStringLiteral("0") : QString::number(d.toLongLong());
}

} // namespace

// Doubling each quote keeps it inside the SQL text: D'AGUA becomes 'D''AGUA'. The signs % and _
// stay as typed, so in a Like they still work as wildcards.
QString literal(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString filtroSelecao(const Selecao& s)
{
    // Starting with a condition lets each later one begin with "and", whichever of them are
    // present.
    QString f = QStringLiteral("(Cod_Red>0) ");
    // Tests whether a department was given and not its value, so department 0 still filters. The
    // other optional choices work the same way.
    if (s.departamento)
        f += QStringLiteral(" and Dep_Mer=") + QString::number(*s.departamento);
    if (s.fornecedor)
        f += QStringLiteral(" and Cod_for=") + QString::number(*s.fornecedor);
    if (s.nomeInicio)
        f += QStringLiteral(" and Nom_Mer Like ") + literal(s.nomeInicio->toUpper() + QLatin1Char('%'));
    if (s.nomePalavras) {
        // Finds the words anywhere in the name but in the typed order: "tinta azul" becomes
        // '%TINTA%AZUL%', which matches TINTA ACRILICA AZUL and not AZUL TINTA.
        QString palavras = s.nomePalavras->trimmed().toUpper();
        palavras.replace(QLatin1Char(' '), QLatin1Char('%'));
        f += QStringLiteral(" and Nom_Mer Like ") + literal(QLatin1Char('%') + palavras + QLatin1Char('%'));
    }
    if (s.barras)
        f += QStringLiteral(" and Cod_Bar like ") + literal(*s.barras + QLatin1Char('%'));
    if (s.icmProg)
        f += QStringLiteral(" and Icm_Prog=") + literal(*s.icmProg);
    if (s.ncm)
        f += QStringLiteral(" and cod_ncm=") + numero(*s.ncm);
    if (s.codigo)
        f += QStringLiteral(" and Cod_Red=") + numero(*s.codigo);
    // Both ends of the period are included, here and for the last purchase.
    if (s.cadastro)
        f += QStringLiteral(" and Data_Cad>=") + data(s.cadastro->first) + QStringLiteral(" and  Data_Cad<=") + data(s.cadastro->second);
    if (s.ultimaCompra)
        f += QStringLiteral(" and data_ultCom>=") + data(s.ultimaCompra->first) + QStringLiteral(" and  data_ultCom<=") +
             data(s.ultimaCompra->second);
    // 0 keeps the active products and 1 the inactive ones; any other value adds no condition and
    // lists both.
    if (s.ativos == 0)
        f += QStringLiteral(" and pro_ativo='T'");
    else if (s.ativos == 1)
        f += QStringLiteral(" and pro_ativo='F'");
    return f;
}

Decimal ajustePercentual(const Decimal& valor, const Decimal& percentual, int casas)
{
    // The percentage is added first and the sum is what goes to the rounding.
    return ArredondaCasas(casas, valor + PorCento(valor, percentual));
}

// The percentage becomes a multiplier with four decimals: 12.5 gives 1.125 and -10 gives 0.9.
Decimal fatorCruzamento(const Decimal& percentual)
{
    // 1 is whole: rounding the quotient rounds the sum.
    return Decimal(1) + percentual.divide(Decimal(100), 4);
}

Decimal margemSimples(const Decimal& venda, const Decimal& custo)
{
    // Either value at zero or below gives a margin of 0, which also keeps the division away from a
    // zero cost.
    if (!(venda > Decimal()) || !(custo > Decimal()))
        return Decimal();
    // Multiplied by 100 before dividing, so the three decimals are those of the percentage. A sale
    // of 15 on a cost of 10 gives 1500 / 10 - 100 = 50.
    return (venda * Decimal(100)).divide(custo, 3) - Decimal(100);
}

// An empty answer means the pair is accepted; otherwise the text is the refusal to show. digitos
// leaves out the first character of the code and serves only the messages, while the decision
// rests on c.
QString recusaTributosNfce(const QString& cstNfce, const QString& cfopPc)
{
    const int c = TfrmFuncoesAplicativo::cst_do_Item(cstNfce);
    const QString digitos = SoNumeros(cstNfce.mid(1, 4));
    const QString k = SoNumeros(cfopPc);
    static const QList<int> permitidos{0, 20, 40, 41, 60, 90, 102, 103, 300, 400, 500, 900};
    static const QStringList vendas{QStringLiteral("5101"), QStringLiteral("5102"), QStringLiteral("5103"), QStringLiteral("5104"),
                                    QStringLiteral("5115")};
    static const QStringList substituicao{QStringLiteral("5403"), QStringLiteral("5405"), QStringLiteral("5656"),
                                          QStringLiteral("5667")};
    if (!permitidos.contains(c))
        return QStringLiteral("CST de ICMS ") + digitos + QString::fromUtf8(" não permitido para NFC-e");
    // Codes 60 and 500 go only with the CFOPs of the substituicao list and the other permitted
    // codes only with those of vendas. So 60 with 5405 passes, 60 with 5102 is refused and 0 with
    // 5102 passes.
    const bool st = c == 60 || c == 500;
    if ((st && !substituicao.contains(k)) || (!st && !vendas.contains(k)))
        return QStringLiteral("CST de ICMS ") + digitos + QStringLiteral(" com CFOP ") + k + QString::fromUtf8(" não permitido.");
    return QString();
}

// Pads with zeros to six digits and leaves longer codes whole: 123 gives 000123 and 1234567 stays
// as it is.
QString barrasDoCodigo(int codigo)
{
    const QString n = QString::number(codigo);
    return n.size() >= 6 ? n : n.rightJustified(6, QLatin1Char('0'));
}

EventosLinha::EventosLinha(const Contexto& ctx, vk::db::Table& tabela) : m_ctx(ctx), m_tabela(tabela) {}

void EventosLinha::lembra()
{
    // As stored: every post of the working set is committed at once, so the stored row is the
    // row as it was read.
    m_codigo = m_tabela.FieldByName(QStringLiteral("COD_RED")).AsInteger();
    vk::db::Query q(m_ctx.modAplicativo().mainDb);
    q.setSql(QStringLiteral("select vlr_ven, vlr_ven_2, vlr_ven_3, qtd_est from mercadorias where cod_red = :c"));
    q.setParam(QStringLiteral("c"), m_codigo);
    q.Open();
    // The select lists the prices in the order of kPrecos, with the stock last as field 3. When
    // the product has no stored row, all four are remembered as zero.
    for (int i = 0; i < 3; ++i)
        m_venda[i] = q.Eof() ? Decimal() : q.Fields(i).AsDecimal();
    m_estoque = q.Eof() ? Decimal() : q.Fields(3).AsDecimal();
}

void EventosLinha::antesDePostar()
{
    auto dec = [this](const char* c) { return m_tabela.FieldByName(QLatin1String(c)).AsDecimal(); };
    if (recalculaMargens && m_ctx.funcoesEmUso()) {
        for (int i = 0; i < 3; ++i) {
            const Decimal preco = dec(kPrecos[i]);
            // Only a price that differs from the remembered one gets a new margin, so a margin
            // typed beside an unchanged price is kept.
            if (preco == m_venda[i])
                continue;
            const Decimal margem = m_ctx.funcoesEmUso()->CalculaLucroInverso(dec("CUSTO_OPE"), dec("VLR_CUS"), dec("VLR_COM"), preco);
            // A calculated margin of zero is not written; the row keeps the margin it had.
            if (!margem.isZero())
                m_tabela.FieldByName(QLatin1String(kMargens[i])).setValue(margem);
        }
    }
    if (senhaEstoqueExigida && !estoqueAutorizado && dec("QTD_EST") != m_estoque) {
        // A granted password is remembered in estoqueAutorizado, so later rows do not ask again
        // while it stays set. With no password function assigned the change counts as refused.
        if (pedeSenhaEstoque && pedeSenhaEstoque())
            estoqueAutorizado = true;
        else
            m_tabela.FieldByName(QStringLiteral("QTD_EST")).setValue(m_estoque); // the rest of the row still goes
    }
}

bool EventosLinha::depoisDePostar()
{
    Operacao op(m_ctx);
    try {
        op.usa(m_ctx.modAplicativo());
        const Decimal venda = m_tabela.FieldByName(QStringLiteral("VLR_VEN")).AsDecimal();
        const Decimal estoque = m_tabela.FieldByName(QStringLiteral("QTD_EST")).AsDecimal();
        TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
        if (venda != m_venda[0])
            f.GravaLogPreco(m_codigo, QStringLiteral("Venda"), m_venda[0], venda);
        if (estoque != m_estoque) {
            // The log takes the size and the sign apart, the company stock takes the signed value.
            // From 10 to 7 the difference is -3: the log gets 3 with "-" and the company's stock
            // gets -3.
            const Decimal diferenca = estoque - m_estoque;
            f.GravaLogEstoque(m_codigo, QStringLiteral("Ajuste de Estoque"), 0, diferenca.abs(),
                              diferenca.sign() < 0 ? QStringLiteral("-") : QStringLiteral("+"), QDate::currentDate());
            // The company's stock moves with the product's, as every stock move does.
            if (f.Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque")) == QLatin1String("SIM"))
                f.Ajusta_Mercadoria_Est_Empresa(QString::number(m_codigo), f.Load_Cod_Empresa(), diferenca);
        }
        if (op.commit())
            return true;
        m_erro = op.erro();
    } catch (const std::exception& e) {
        m_erro = QString::fromUtf8(e.what());
    }
    return false;
}

bool EventosLinha::posta()
{
    // Before Post, because it may still change margins and stock in the row about to be written.
    antesDePostar();
    bool gravou = false;
    {
        // The block ends the operation before the working set is cancelled and refreshed below.
        Operacao op(m_ctx);
        try {
            op.usa(m_ctx.modAplicativo());
            m_tabela.Post();
            // The operation is committed only when the logs and the company stock went through as
            // well, so the row and its records stand or fall together.
            gravou = depoisDePostar() && op.commit();
            // Fills the message only when there is none, so the one left by depoisDePostar is not
            // overwritten.
            if (!gravou && m_erro.isEmpty())
                m_erro = op.erro();
        } catch (const std::exception& e) {
            m_erro = QString::fromUtf8(e.what());
        }
    }
    if (!gravou) {
        // Nothing of the product was kept: the working set shows it as stored again.
        if (m_tabela.State() != vk::db::DataSetState::Browse)
            m_tabela.Cancel();
        m_tabela.Refresh();
    }
    return gravou;
}

} // namespace vk::ajuste
