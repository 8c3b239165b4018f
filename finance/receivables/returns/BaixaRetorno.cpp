/*
 * Settles in the receivables the ticked rows of a return file already read. baixaRetorno works on
 * a copy of the rows, hands each payable one to baixaPorRetorno inside one Operacao, and notes on
 * the copy how each row ended. The copy replaces leitura.linhas only after the commit held, so a
 * refused commit or a database error leaves the reading as it was, with a count of zero and the
 * reason in mensagem. The two text functions word the partial-payment question and its amounts.
 */
#include "BaixaRetorno.h"

#include "finance/receivables/RecebimentoRegras.h"

#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <platform/db/DbError.h>

namespace vk::retorno {

QString valorTexto(const vk::Decimal& v) { return v.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')); }

QString textoPagamentoInferior(const LinhaRetorno& l, const vk::Decimal& valorParcela)
{
    // The line with rebate and discount appears only when their sum is above zero, so the user
    // sees why the amount paid is lower.
    return QStringLiteral("O Boleto de: ") + l.nomeCli + QStringLiteral("\r\ntem o valor de pagamento inferior ao valor do boleto\r\n") +
           QStringLiteral("Nosso numero: ") + l.nossoNumero + QStringLiteral("\r\nValor Pago: ") + valorTexto(l.vlrPago) +
           (l.abatimento + l.desconto > vk::Decimal() ? QStringLiteral("\r\nAbatimento e desconto: ") + valorTexto(l.abatimento + l.desconto) : QString()) +
           QStringLiteral("\r\nValor do boleto: ") + valorTexto(valorParcela) +
           QStringLiteral("\r\n\r\nDeseja baixar parcialmente o valor do boleto ?");
}

ResultadoBaixa baixaRetorno(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Leitura& leitura, const OpcoesBaixa& o)
{
    ResultadoBaixa res;
    const int banco = numeroDoBanco(leitura.banco);
    QList<LinhaRetorno> linhas = leitura.linhas; // written back only when the commit held
    if (!leitura.ok() || banco == 0) {
        res.mensagem = QStringLiteral("Nenhum título localizado para baixar.");
        return res;
    }
    try {
        Operacao op(ctx);
        vk::receber::ConsultasBaixaRetorno consultas(op.receber());
        for (LinhaRetorno& l : linhas) {
            // The occurrence test looks at the code alone, and write-off codes such as 9 are in
            // some banks' lists; the amount test keeps those without money out.
            if (!l.selecionada || !ocorrenciaDeBaixa(leitura.banco, l) || l.vlrPago <= vk::Decimal()) continue;
            if (l.baixaTmp != QLatin1String("Nao")) continue; // settled in this window already
            vk::receber::BaixaRetorno b;
            b.banco = banco;
            b.nossoNumero = l.nossoNumero;
            b.chaveBoleto = l.chaveBoleto;
            b.data = l.dataPagto;
            b.pago = l.vlrPago;
            b.abatimento = l.abatimento;
            b.desconto = l.desconto;
            b.juros = l.juros;
            b.contaBanco = o.contaBanco;
            b.planoContas = o.planoContas;
            b.caixaGeral = o.caixaGeral;
            b.nomeCliente = l.nomeCli;
            b.consultas = &consultas;
            // The callback holds references to this row and to the options, so b must not outlive
            // this turn of the loop.
            if (o.baixaParcial) b.baixaParcial = [&](const QVariantMap& t) { return o.baixaParcial(l, t); };
            const vk::receber::ResultadoBaixaRetorno r = vk::receber::baixaPorRetorno(op, funcoes, b);
            switch (r.estado) {
            case vk::receber::EstadoBaixaRetorno::Total:
            case vk::receber::EstadoBaixaRetorno::Parcial:
                l.baixaTmp = r.estado == vk::receber::EstadoBaixaRetorno::Total ? QStringLiteral("Total") : QStringLiteral("Parcial");
                l.vlrParcela = r.saldo;
                l.vlrRest = r.restante;
                ++res.baixados;
                break;
            case vk::receber::EstadoBaixaRetorno::BaixadoAntes:
                l.baixaTmp = QStringLiteral("Ja baixado");
                break;
            // In the other states the row keeps its "Nao" and can be tried again by a later call.
            default:
                break;
            }
        }
        const vk::Gravacao g = op.commit();
        if (!g) {
            res.gravou = false;
            res.baixados = 0;
            res.mensagem = g.motivo();
            return res;
        }
    } catch (const vk::db::DbError& e) {
        res.gravou = false;
        res.baixados = 0;
        res.mensagem = textoParaUsuario(e);
        return res;
    }
    // From here the new states are visible to the caller, and the "Nao" test above skips these
    // rows next time.
    leitura.linhas = linhas;
    res.mensagem = res.baixados == 0 ? QStringLiteral("Nenhum título localizado para baixar.")
                                     : QStringLiteral("Foram baixados %1 títulos").arg(res.baixados);
    return res;
}

} // namespace vk::retorno
