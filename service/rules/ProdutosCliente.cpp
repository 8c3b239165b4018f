/*
 * Reads, stores and deletes the products registered to a customer. Both readers build their result
 * through daLinha, and a codPro of 0 means "not stored" throughout: it is what a failed lookup
 * returns and what makes the save insert instead of update. The two writers each open their own
 * Operacao and turn a database error into a failed Gravacao, so callers test the result.
 */
#include "ProdutosCliente.h"

#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::os {

namespace {

// Null columns become 0, empty text or an invalid date, which the save turns back into null for
// DATA_COM.
ProdutoCliente daLinha(const QVariantMap& r)
{
    ProdutoCliente p;
    p.codPro = r.value(QStringLiteral("COD_PRO")).toInt();
    p.codCli = r.value(QStringLiteral("COD_CLI")).toInt();
    p.nome = r.value(QStringLiteral("NOM_PRO")).toString();
    p.marca = r.value(QStringLiteral("MARCA")).toString();
    p.modelo = r.value(QStringLiteral("MODELO")).toString();
    p.serie = r.value(QStringLiteral("NRO_SERIE")).toString();
    p.nota = decimalOf(r.value(QStringLiteral("NRO_NOTA"))).value_or(vk::Decimal());
    p.revendedor = r.value(QStringLiteral("REVENDEDOR")).toString();
    p.dataCompra = r.value(QStringLiteral("DATA_COM")).toDate();
    p.fabricante = r.value(QStringLiteral("NRO_FABR")).toString();
    p.ni = r.value(QStringLiteral("NRO_NI")).toString();
    p.pnc = r.value(QStringLiteral("PNC")).toString();
    return p;
}

} // namespace

// The code is the second sort key, so products with the same name keep a steady order.
QList<ProdutoCliente> produtosDoCliente(RecordApi& m, int cliente)
{
    QList<ProdutoCliente> l;
    for (const QVariantMap& r : m.linhas(QStringLiteral("PRODUTOS_CLI"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cliente}},
                                         QStringLiteral("NOM_PRO, COD_PRO")))
        l << daLinha(r);
    return l;
}

ProdutoCliente produtoCliente(RecordApi& m, int codPro)
{
    // Zero or a negative code means no product, and the database is not asked.
    if (codPro <= 0) return {};
    const QVariantMap r = m.primeiraLinha(QStringLiteral("PRODUTOS_CLI"), QStringLiteral("COD_PRO = :p"), {{QStringLiteral("p"), codPro}});
    return r.isEmpty() ? ProdutoCliente{} : daLinha(r);
}

// The code decides the statement: codPro 0 draws a new code and inserts, codPro 57 updates row 57.
vk::Gravacao gravaProdutoCliente(const Contexto& ctx, ProdutoCliente& p)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const bool novo = p.codPro <= 0;
        const int codigo = novo ? m.BuscaGerador(QStringLiteral("GERA_CODIGO_PRODUTOS_CLI")) : p.codPro;
        // One map serves both statements because each of them uses all of these names; a parameter
        // added to one must be added to the other. Texts are cut here, the brand and serial number
        // at 30 characters and the others at 50.
        const QVariantMap v{{QStringLiteral("p"), codigo}, {QStringLiteral("c"), p.codCli}, {QStringLiteral("nome"), p.nome.left(50)},
                            {QStringLiteral("marca"), p.marca.left(30)}, {QStringLiteral("modelo"), p.modelo.left(50)},
                            {QStringLiteral("serie"), p.serie.left(30)}, {QStringLiteral("nota"), p.nota},
                            {QStringLiteral("rev"), p.revendedor.left(50)},
                            {QStringLiteral("data"), p.dataCompra.isValid() ? QVariant(p.dataCompra) : QVariant()},
                            {QStringLiteral("fab"), p.fabricante.left(50)}, {QStringLiteral("ni"), p.ni.left(50)}, {QStringLiteral("pnc"), p.pnc.left(50)}};
        // The UPDATE looks for the customer as well as the code and does not set COD_CLI, so a
        // save cannot move a product to another customer.
        vk::db::Query q(m.mainDb,
                        novo ? QStringLiteral("INSERT INTO PRODUTOS_CLI (COD_PRO, COD_CLI, NOM_PRO, MARCA, MODELO, NRO_SERIE, NRO_NOTA, REVENDEDOR, DATA_COM, "
                                              "NRO_FABR, NRO_NI, PNC) VALUES (:p, :c, :nome, :marca, :modelo, :serie, :nota, :rev, :data, :fab, :ni, :pnc)")
                             : QStringLiteral("UPDATE PRODUTOS_CLI SET NOM_PRO = :nome, MARCA = :marca, MODELO = :modelo, NRO_SERIE = :serie, "
                                              "NRO_NOTA = :nota, REVENDEDOR = :rev, DATA_COM = :data, NRO_FABR = :fab, NRO_NI = :ni, PNC = :pnc "
                                              "WHERE COD_PRO = :p AND COD_CLI = :c"),
                        v, &m.mainTx);
        q.ExecSQL();
        const vk::Gravacao g = op.commit();
        // The caller's product gets its code only after the commit held. After a failure it still
        // has codPro 0, so a second try inserts again with a newly drawn code.
        if (g && novo) p.codPro = codigo;
        return g;
    } catch (const vk::db::DbError& e) {
        return vk::Gravacao::falha(QStringLiteral("O produto não foi gravado: ") + e.message());
    }
}

// Deletes by code alone, without looking at the customer; a code that matches no row is not an
// error for the DELETE.
vk::Gravacao excluiProdutoCliente(const Contexto& ctx, int codPro)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        vk::db::Query q(m.mainDb, QStringLiteral("DELETE FROM PRODUTOS_CLI WHERE COD_PRO = :p"), {{QStringLiteral("p"), codPro}}, &m.mainTx);
        q.ExecSQL();
        return op.commit();
    } catch (const vk::db::DbError& e) {
        return vk::Gravacao::falha(QStringLiteral("O produto não foi excluído: ") + e.message());
    }
}

} // namespace vk::os
