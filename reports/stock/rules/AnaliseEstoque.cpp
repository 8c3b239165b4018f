#include "AnaliseEstoque.h"

#include <base/frmfuncvkq.h>
#include <reports/stock/rules/LeiturasEstoque.h>
#include <reports/stock/rules/LeiturasMercadorias.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::estoque {

using vk::Decimal;

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

Decimal dec(const vk::db::Field& f)
{
    return f.IsNull() ? Decimal(0) : f.AsDecimal();
}

Decimal r3(const Decimal& v)
{
    return ArredondaCasas(3, v);
}

} // namespace

QList<LinhaAnalise> linhasAnalise(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const FiltroAnalise& f)
{
    QVariantMap par;
    QString w;
    const auto prefixo = [&](const char* coluna, const std::optional<QString>& v, const char* nome) {
        if (v) {
            w += t(" and M.%1 like :%2").arg(t(coluna), t(nome));
            par[t(nome)] = *v + t("%");
        }
    };
    if (f.codigos) {
        w += t(" and M.COD_RED>=:cod1 and M.COD_RED<=:cod2");
        par[t("cod1")] = f.codigos->first;
        par[t("cod2")] = f.codigos->second;
    }
    prefixo("COD_BAR", f.barras, "barras");
    if (f.diferente) {
        w += t(" and M.COD_BAR<>:diferente");
        par[t("diferente")] = *f.diferente;
    }
    prefixo("NOM_MER", f.nome, "nome");
    if (f.departamentos)
        w += condicaoDepartamentos(*f.departamentos, t("M.DEP_MER"), par);
    if (f.fornecedor) {
        w += t(" and M.COD_FOR=:fornecedor");
        par[t("fornecedor")] = *f.fornecedor;
    }
    prefixo("REF_MER", f.referencia, "ref");
    prefixo("LOC_MER", f.localizacao, "loc");
    if (f.deEstoque)
        w += *f.deEstoque ? t(" and M.PRO_EST='T'") : t(" and M.PRO_EST='F'");
    if (f.ativos)
        w += *f.ativos ? t(" and M.PRO_ATIVO='T'") : t(" and M.PRO_ATIVO='F'");
    if (f.pisCofins) {
        w += t(" and M.COD_TRI_PC=:pc");
        par[t("pc")] = f.pisCofins->first;
    }
    if (f.abaixoDoMinimo)
        w += t(" and M.QTD_EST<M.QTD_MIN");
    if (f.icms) {
        w += t(" and M.ICM_PROG=:icms");
        par[t("icms")] = *f.icms;
    }
    if (f.subClasse) {
        w += t(" and M.SUB_CLASSE=:sub");
        par[t("sub")] = *f.subClasse;
    }
    if (f.vendaPositiva)
        w += t(" and M.VLR_VEN>0");
    if (f.vendaZero)
        w += t(" and M.VLR_VEN=0");
    if (f.departamentoComposto) {
        w += t(" and M.DEP_MER in (select COD_DEP from DEPARTAMENTOS where COD_DEP>0 and NOM_DEP starting with :nomedep)");
        par[t("nomedep")] = *f.departamentoComposto;
    }
    const QString ordem = f.ordem == OrdemAnalise::Barras   ? t(" order by M.COD_BAR, M.COD_RED")
                          : f.ordem == OrdemAnalise::Nome   ? t(" order by M.NOM_MER, M.COD_RED")
                          : f.ordem == OrdemAnalise::Referencia ? t(" order by M.REF_MER, M.COD_RED")
                                                                : t(" order by M.COD_RED");

    // The documents of the period and those after it, by kind, in one grouped read each.
    SelecaoProdutos s;
    s.codigos = f.codigos;
    const Periodo depois{p.ate.addDays(1), QDate(9999, 12, 31)};
    const MovimentoPorProduto cupons = movimentoCupons(db, tr, p, s), cuponsDepois = movimentoCupons(db, tr, depois, s);
    const MovimentoPorProduto notas = movimentoNotasVenda(db, tr, p, s, false), notasDepois = movimentoNotasVenda(db, tr, depois, s, false);
    const MovimentoPorProduto compras = movimentoCompras(db, tr, p, s), comprasDepois = movimentoCompras(db, tr, depois, s);
    const MovimentoPorProduto ajustes = movimentoAjustes(db, tr, p, s), ajustesDepois = movimentoAjustes(db, tr, depois, s);
    const MovimentoPorProduto fiscais = movimentoCuponsFiscais(db, tr, p, s), fiscaisDepois = movimentoCuponsFiscais(db, tr, depois, s);
    const MovimentoPorProduto numeradas = movimentoNotasVenda(db, tr, p, s, true), numeradasDepois = movimentoNotasVenda(db, tr, depois, s, true);
    const MovimentoPorProduto semPedido = movimentoCompras(db, tr, p, s, true), semPedidoDepois = movimentoCompras(db, tr, depois, s, true);
    const auto q3 = [](const MovimentoPorProduto& m, int c) { return r3(m.value(c).quantidade); };

    QList<LinhaAnalise> r;
    vk::db::Query q(db,
                    t("select M.COD_RED, M.COD_BAR, M.REF_MER, M.NOM_MER, M.DEP_MER, M.QTD_EST, M.QTD_EST_2, M.QTD_MIN, M.TRIB_PIS_COFINS "
                      "from MERCADORIAS M where M.COD_RED>0") +
                        w + ordem,
                    par, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        // The record test: the stock under the minimum and the product's PIS/COFINS text.
        if (f.abaixoDoMinimo && !(dec(q.Fields(5)) < dec(q.Fields(7))))
            continue;
        if (f.codigosGerados && !mercadorias::codigoGerado(q.Fields(1).AsString()))
            continue;
        if (f.pisCofins && q.Fields(8).AsString() != f.pisCofins->second)
            continue;
        if (f.faixaBarras && !passaFaixaBarras(q.Fields(1).AsString(), f.faixaBarras->first, f.faixaBarras->second))
            continue;
        LinhaAnalise l;
        const int c = q.Fields(0).AsInteger();
        l.codigo = c;
        l.barras = q.Fields(1).AsString();
        l.referencia = q.Fields(2).AsString();
        l.nome = q.Fields(3).AsString();
        l.departamento = q.Fields(4).AsInteger();
        FigurasEstoque& tot = l.total;
        tot.estoque = r3(dec(q.Fields(5)) + q3(cuponsDepois, c) + q3(notasDepois, c) - q3(comprasDepois, c) - q3(ajustesDepois, c));
        tot.ajustes = q3(ajustes, c);
        tot.vendas = r3(q3(cupons, c) + q3(notas, c));
        tot.compras = q3(compras, c);
        tot.saldo = r3(tot.estoque + tot.vendas - tot.compras - tot.ajustes);
        FigurasEstoque& n = l.fiscal;
        n.estoque = r3(dec(q.Fields(6)) + q3(fiscaisDepois, c) + q3(numeradasDepois, c) - q3(semPedidoDepois, c));
        n.vendas = r3(q3(fiscais, c) + q3(numeradas, c));
        n.compras = q3(semPedido, c);
        n.saldo = r3(n.estoque + n.vendas - n.compras);
        l.diferenca = r3(tot.estoque - n.estoque);
        r << l;
    }
    return r;
}

} // namespace vk::relatorios::estoque
