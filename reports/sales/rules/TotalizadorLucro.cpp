#include "TotalizadorLucro.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::vendas {

SecaoLucro lucroCupons(vk::db::Database& db, vk::db::Transaction* tr, const QDate& de, const QDate& ate, BaseCusto base,
                       const std::function<void()>& passo)
{
    SecaoLucro s;
    vk::db::Query q(db,
                    QStringLiteral("SELECT I.QTD_VEN, I.SUB_TOT, I.VLR_CUS, I.VLR_COM, M.CUSTO_OPE, M.VLR_COM, M.VLR_CUS "
                                   "FROM ITENSCUPOM I, MERCADORIAS M WHERE (I.COD_MER = M.COD_RED) "
                                   "AND (I.DATA_CUPOM >= :d1) AND (I.DATA_CUPOM <= :d2)"),
                    {{QStringLiteral("d1"), de}, {QStringLiteral("d2"), ate}}, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        if (passo)
            passo();
        CustosItem c;
        c.quantidade = q.Fields(0).AsDecimal();
        c.custoItem = q.Fields(2).AsDecimal();
        c.compraItem = q.Fields(3).AsDecimal();
        c.custoOriginal = q.Fields(4).AsDecimal();
        c.compraCadastro = q.Fields(5).AsDecimal();
        c.custoMedio = q.Fields(6).AsDecimal();
        s.vendas += q.Fields(1).AsDecimal();
        s.custos += custoDoItem(base, false, c);
        ++s.itens;
    }
    return s;
}

SecaoLucro lucroNotas(vk::db::Database& db, vk::db::Transaction* tr, const QDate& de, const QDate& ate, BaseCusto base)
{
    const QString preco = base == BaseCusto::Medio ? QStringLiteral("M.VLR_CUS") : base == BaseCusto::Original ? QStringLiteral("M.CUSTO_OPE")
                                                                                                              : QStringLiteral("M.VLR_COM");
    vk::db::Query q(db,
                    QStringLiteral("SELECT SUM(I.SUB_TOT), SUM(I.QTD_TOTAL * ") + preco +
                        QStringLiteral(") FROM ITENS_NOTA I, NOTA_FISCAL N, MERCADORIAS M WHERE I.NRO_VEN = N.NRO_VEN AND "
                                       "I.INTEGRADOR = N.INTEGRADOR AND I.COD_MER = M.COD_RED AND (N.DATA_EMI >= :d1) AND (N.DATA_EMI <= :d2)"),
                    {{QStringLiteral("d1"), de}, {QStringLiteral("d2"), ate}}, tr);
    q.Open();
    SecaoLucro s;
    if (!q.Eof()) {
        s.vendas = q.Fields(0).AsDecimal();
        s.custos = q.Fields(1).AsDecimal();
    }
    return s;
}

} // namespace vk::relatorios::vendas
