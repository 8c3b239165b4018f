#include "purchases/ExclusaoCompra.h"
#include "purchases/rules/GravacaoCompra.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/VezGerador.h>
#include <data/dtmAplicativo.h>
#include <data/dtmPagar.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QSet>

namespace vk::compras {

using vk::Decimal;

namespace {

Decimal dec(const QVariantMap& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? Decimal() : v.value<Decimal>();
}

struct NaoEncontrada {};

class Exclusao {
public:
    Exclusao(Operacao& op, TfrmFuncoesAplicativo& f, const IdCompra& id, const OpcoesExclusao& o)
        : op(op), api(op.aplicativo()), f(f), id(id), o(o), chave{{QStringLiteral("f"), id.codFor}, {QStringLiteral("n"), id.nroNot},
                                                               {QStringLiteral("i"), id.integrador}}
    {
    }
    void exclui();

private:
    void marca(const QString& m)
    {
        if (o.marca) o.marca(m);
    }
    void retiraItem(const ItemCompra& it);
    void alinhaLotes(int codMer);

    Operacao& op;
    TdtmAplicativo& api;
    TfrmFuncoesAplicativo& f;
    const IdCompra id;
    const OpcoesExclusao& o;
    const QVariantMap chave;
    NotaCompra n;
    QString nomeFornecedor, empresa;
    // Each product's stock without what the note brought: its average cost after the delete.
    QMap<int, vk::precos::SaldoCusto> saldos;
};

// The product without what the item brought: stock, grid stock, and the average cost of the
// stock the note leaves (its items' landed values gone with their quantities, as storing
// entered them). A note for fixed assets moved no stock: only its cost goes.
void Exclusao::retiraItem(const ItemCompra& it)
{
    const QVariantMap p = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), it.codMer}},
                                            QStringLiteral("VLR_CUS, VLR_VEN, LUCRO"));
    const Decimal vlrCus = dec(p, "VLR_CUS"), vlrVen = dec(p, "VLR_VEN");
    QStringList t;
    const auto poe = [&t](const QString& col, const QString& v, const char* sinal) { t << col << v << QLatin1String(sinal); };
    const QString qtd = it.qtdTotal.toString();
    if (!n.cab.imobilizado) {
        if (!n.cab.pedido) poe(QStringLiteral("qtd_est_2"), qtd, "-");
        poe(QStringLiteral("qtd_est"), qtd, "-");
    }
    if (!o.naoAlterarCusto) {
        const Decimal custo = saldos.value(it.codMer).custo().value_or(Decimal());
        // Nothing left at a cost: the stored cost stays, and so do its letters.
        const Decimal fica = custo > 0 ? custo : vlrCus;
        if (custo > 0) poe(QStringLiteral("Vlr_Cus"), custo.toString(), "=");
        poe(QStringLiteral("ValorLetras"), f.ConverteRL(ArredondaCasas(3, fica).toString()), "=");
        if (vlrVen > 0 && fica > 0 && dec(p, "LUCRO").isZero())
            poe(QStringLiteral("Lucro"), ArredondaCasas(3, DivisaoSegura(vlrVen * Decimal(100), fica, 6) - Decimal(100)).toString(), "=");
    }
    // The purchase costs go back to those of the product's latest purchase left.
    t << custosDaUltimaCompra(api, it.codMer, id);
    if (!t.isEmpty()) f.Ajusta_Mercadoria(it.codMer, t, empresa);
    if (n.cab.imobilizado) return;
    f.Ajusta_Mercadoria_Est_Grade(QString::number(it.codMer), it.grade, Decimal() - it.qtdTotal, it.idGrade);
    f.GravaLogEstoque(it.codMer, QStringLiteral("Excl. NC. de ") + nomeFornecedor, n.cab.nroNot, it.qtdTotal, QStringLiteral("-"), n.cab.dataEnt);
}

// The stock of a product with lots follows the sum of its lots.
void Exclusao::alinhaLotes(int codMer)
{
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT (SELECT SUM(L.QTD_DISP) FROM LOTES_COMPRA L WHERE L.TIPO_OPE = 'C' AND L.COD_MER = M.COD_RED), "
                                   "M.QTD_EST FROM MERCADORIAS M WHERE M.COD_RED = :m"),
                    {{QStringLiteral("m"), codMer}});
    q.Open();
    if (q.Eof()) return;
    const Decimal soma = q.Fields(0).IsNull() ? Decimal() : q.Fields(0).AsDecimal();
    const Decimal estoque = q.Fields(1).IsNull() ? Decimal() : q.Fields(1).AsDecimal();
    q.Close();
    if (soma == estoque) return;
    const bool mais = soma > estoque;
    const Decimal dif = ArredondaCasas(3, mais ? soma - estoque : estoque - soma);
    const QString sinal = mais ? QStringLiteral("+") : QStringLiteral("-");
    f.GravaLogEstoque(codMer, QStringLiteral("Ajuste de Lotes"), n.cab.nroNot, dif, sinal, QDate::currentDate());
    f.Ajusta_Mercadoria(codMer, {QStringLiteral("qtd_est"), dif.toString(), sinal, QStringLiteral("qtd_est_2"), dif.toString(), sinal}, empresa);
}

void Exclusao::exclui()
{
    // Under the turn of the stores: a note being stored again elsewhere waits for this one.
    aguardaVezGerador(api.mainDb, api.mainTx);
    n = leNota(api, id);
    if (n.cab.codFor == 0) throw NaoEncontrada{};
    marca(QStringLiteral("cab"));
    empresa = QStringLiteral("0") + QString::number(n.cab.codEmp);
    nomeFornecedor = api.primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), n.cab.codFor}},
                                       QStringLiteral("NOME"))
                         .value(QStringLiteral("NOME"))
                         .toString()
                         .trimmed();
    // Only the note's own open titles; the paid instalments stay in CONTASPAGAS.
    TdtmPagar* pagar = op.contexto().pagar ? op.contexto().pagar : dtmPagar;
    const int favorecido = pagar->CriarCadastro_Contas_Pagar(n.cab.codFor, 0, 0, 0, false);
    api.DeleteRegistro(QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"),
                       {{QStringLiteral("f"), favorecido},
                        {QStringLiteral("t"), (QString::number(n.cab.nroNot) + QLatin1Char(' ') + serieGravada(n.cab.serie)).left(20)}});
    marca(QStringLiteral("parcelas"));
    const bool tinhaLotes = !n.lotes.isEmpty();
    // Only the products whose lots the note held follow their lots: another item's stock is no lot's.
    QSet<int> comLotes;
    for (const LoteCompra& l : n.lotes) comLotes.insert(l.codMer);
    if (tinhaLotes)
        api.DeleteRegistro(QStringLiteral("LOTES_COMPRA"), QStringLiteral("COD_FOR = :f AND NRO_NOTA = :n AND TIPO_OPE = 'C' AND INTEGRADORC = :i"),
                           chave);
    marca(QStringLiteral("lotes"));
    saldos = saldosSemNota(api, n);
    QSet<int> alinhados;
    for (int i = 0; i < n.itens.size(); ++i) {
        const ItemCompra& it = n.itens[i];
        retiraItem(it);
        if (!n.cab.imobilizado && comLotes.contains(it.codMer) && !alinhados.contains(it.codMer)) {
            alinhados.insert(it.codMer);
            alinhaLotes(it.codMer);
        }
        marca(QStringLiteral("item ") + QString::number(i + 1));
    }
    if (!n.cab.imobilizado) {
        // A unit still in stock goes; a sold one keeps its row without its purchase.
        api.DeleteRegistro(QStringLiteral("SERIALNUMBER"), QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADORC = :i AND ATIVO = 'T'"), chave);
        vk::db::Query q(api.mainDb, &api.mainTx);
        q.setSql(QStringLiteral("UPDATE SERIALNUMBER SET COD_FOR = 0, NRO_NOT = 0, VLR_COM = 0, INTEGRADORC = 0 "
                                "WHERE COD_FOR = :f AND NRO_NOT = :n AND INTEGRADORC = :i"));
        q.setParams(chave);
        q.ExecSQL();
        marca(QStringLiteral("seriais"));
    }
    api.DeleteRegistro(QStringLiteral("ITENSCOMPRA"), QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADOR = :i"), chave);
    api.DeleteRegistro(QStringLiteral("COMPRAS"), QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADOR = :i"), chave);
    marca(QStringLiteral("fim"));
}

} // namespace

vk::Gravacao ExcluiCompra(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const IdCompra& id, const OpcoesExclusao& o)
{
    try {
        Operacao op(ctx);
        Exclusao(op, funcoes, id, o).exclui();
        return op.commit();
    } catch (const NaoEncontrada&) {
        return vk::Gravacao::falha(kMsgNotaNaoEncontrada);
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    }
}

} // namespace vk::compras
