#include "SubCadastrosProduto.h"

#include "base/frmfuncvkq.h"
#include "core/rules/BeneficioFiscal.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"

namespace vk::produto {

using vk::db::FieldType;

const QStringList& cstsComBeneficio()
{
    static const QStringList csts{"02", "10", "15", "20", "30", "40", "41", "50", "51", "53", "60", "61", "70", "90"};
    return csts;
}

void criaTabelaCbenef(vk::db::MemTable& t)
{
    t.Close();
    t.clearFields();
    t.addField(QStringLiteral("cod_mer"), FieldType::Integer);
    t.addField(QStringLiteral("cst"), FieldType::Integer);
    t.addField(QStringLiteral("cBenef_nfe"), FieldType::String, 10);
    t.addField(QStringLiteral("cBenef_nfce"), FieldType::String, 10);
    t.addField(QStringLiteral("load1"), FieldType::Boolean);
    t.addField(QStringLiteral("load2"), FieldType::Boolean);
    t.CreateDataSet();
}

void carregaCbenef(TdtmAplicativo* api, int codigo, vk::db::MemTable& t)
{
    criaTabelaCbenef(t);
    const QString cod = QString::number(codigo);
    for (const QString& cst : cstsComBeneficio()) {
        QString nfe, nfce;
        if (api) {
            nfe = vk::core::cBenefDoProduto(*api, cod, cst, QStringLiteral("nfe"), QStringLiteral("NAO"));
            nfce = vk::core::cBenefDoProduto(*api, cod, cst, QStringLiteral("nfce"), QStringLiteral("NAO"));
        }
        t.AppendRecord({codigo, cst.toInt(), nfe, nfce, false, false});
    }
    t.First();
}

void gravaCbenef(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    t.CheckBrowseMode();
    api.DeleteRegistro(QStringLiteral("MERCADORIA_X_CBENEF"), QStringLiteral("cod_mer = :c"), {{QStringLiteral("c"), codigo}});
    const QString cod = QString::number(codigo);
    for (int i = 0; i < t.rowCount(); ++i) {
        const QString nfe = t.valueAt(i, t.fieldIndex(QStringLiteral("cBenef_nfe"))).toString().trimmed();
        const QString nfce = t.valueAt(i, t.fieldIndex(QStringLiteral("cBenef_nfce"))).toString().trimmed();
        if (nfe.isEmpty() && nfce.isEmpty())
            continue;
        api.INSERTFILE(QStringLiteral("MERCADORIA_X_CBENEF"),
                       {QStringLiteral("Cod_mer"), cod, QStringLiteral("cod_cst"),
                        QString::number(t.valueAt(i, t.fieldIndex(QStringLiteral("cst"))).toInt()),
                        QStringLiteral("cBenef_nfe"), nfe, QStringLiteral("cBenef_nfce"), nfce});
    }
}

void criaTabelaSimilar(vk::db::MemTable& t)
{
    t.Close();
    t.clearFields();
    t.addField(QStringLiteral("cod_mer"), FieldType::Integer);
    t.addField(QStringLiteral("nome_Mer"), FieldType::String, 60);
    t.CreateDataSet();
    t.setIndexFieldNames(QStringLiteral("nome_Mer"));
}

void carregaSimilares(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    criaTabelaSimilar(t);
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select COD_PRO_SIM, NOM_MER from SIMILARES where COD_PRO_ORI = :c"));
    q.setParam(QStringLiteral("c"), codigo);
    for (q.Open(); !q.Eof(); q.Next())
        t.AppendRecord({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    t.First();
}

void carregaSimilaresInversos(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    t.Close();
    t.clearFields();
    t.addField(QStringLiteral("COD_PRO_ORI"), FieldType::Integer);
    t.addField(QStringLiteral("COD_BAR"), FieldType::String, 30);
    t.addField(QStringLiteral("REF_MER"), FieldType::String, 30);
    t.addField(QStringLiteral("NOM_MER"), FieldType::String, 60);
    t.CreateDataSet();
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select S.COD_PRO_ORI, M.COD_BAR, M.REF_MER, M.NOM_MER from SIMILARES S "
                            "join MERCADORIAS M on M.COD_RED = S.COD_PRO_ORI where S.COD_PRO_SIM = :c order by M.NOM_MER"));
    q.setParam(QStringLiteral("c"), codigo);
    for (q.Open(); !q.Eof(); q.Next())
        t.AppendRecord({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()});
    t.First();
}

void gravaSimilares(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    t.CheckBrowseMode();
    api.DeleteRegistro(QStringLiteral("SIMILARES"), QStringLiteral("cod_pro_ori = :c"), {{QStringLiteral("c"), codigo}});
    const QString cod = QString::number(codigo);
    for (int i = 0; i < t.rowCount(); ++i) {
        const int similar = t.valueAt(i, t.fieldIndex(QStringLiteral("cod_mer"))).toInt();
        if (similar <= 0)
            continue;
        api.INSERTFILE(QStringLiteral("SIMILARES"),
                       {QStringLiteral("Cod_pro_ori"), cod, QStringLiteral("cod_pro_sim"), QString::number(similar),
                        QStringLiteral("nom_mer"), t.valueAt(i, t.fieldIndex(QStringLiteral("nome_Mer"))).toString().left(50)});
    }
}

vk::Decimal percentual(const vk::Decimal& parte, const vk::Decimal& base)
{
    return base.isZero() ? vk::Decimal() : (parte * 100).divide(base, 10);
}

CustoCompra custoCompra(const vk::Decimal& unitario, const vk::Decimal& freteNota, const vk::Decimal& produtosNota,
                        const vk::Decimal& ipiItem, const vk::Decimal& stItem, const vk::Decimal& subtotalItem,
                        const vk::Decimal& seguroNota, const vk::Decimal& outrasNota)
{
    CustoCompra c;
    c.frete = percentual(freteNota, produtosNota);
    c.ipi = ipiItem;
    c.substituicao = percentual(stItem, subtotalItem);
    c.outros = percentual(seguroNota + outrasNota, produtosNota);
    c.total = unitario + PorCento(unitario, c.frete + c.ipi + c.substituicao + c.outros);
    return c;
}

void criaTabelaConsultaCompras(vk::db::MemTable& t)
{
    t.Close();
    t.clearFields();
    t.addField(QStringLiteral("Fornecedor"), FieldType::String, 50);
    t.addField(QStringLiteral("CNPJ"), FieldType::String, 18);
    t.addField(QStringLiteral("nro_not"), FieldType::Integer);
    t.addField(QStringLiteral("DATA_EMI"), FieldType::Date);
    t.addField(QStringLiteral("QTD_MER"), FieldType::Float);
    t.addField(QStringLiteral("VLR_UNI"), FieldType::Float);
    t.addField(QStringLiteral("p_frete"), FieldType::Float);
    t.addField(QStringLiteral("p_ipi"), FieldType::Float);
    t.addField(QStringLiteral("p_st"), FieldType::Float);
    t.addField(QStringLiteral("p_outros"), FieldType::Float);
    t.addField(QStringLiteral("total"), FieldType::Float);
    t.CreateDataSet();
}

void carregaConsultaCompras(TdtmAplicativo& api, int codigo, vk::db::MemTable& t)
{
    criaTabelaConsultaCompras(t);
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select F.NOME, F.CNPJ, I.NRO_NOT, C.DATA_EMI, I.QTD_MER, I.VLR_UNI, C.VLR_FRE, C.VLR_PRO, "
                            "I.P_IPI, I.VLR_ICMS_ST, I.SUB_TOT, C.VLR_SEG, C.VLR_OUT from ITENSCOMPRA I "
                            "join COMPRAS C on C.COD_FOR = I.COD_FOR and C.NRO_NOT = I.NRO_NOT and C.INTEGRADOR = I.INTEGRADOR "
                            "left join FORNECEDORES F on F.CODIGO = C.COD_FOR "
                            "where I.COD_MER = :c order by C.DATA_EMI desc"));
    q.setParam(QStringLiteral("c"), codigo);
    for (q.Open(); !q.Eof(); q.Next()) {
        const auto n = [&](int i) { return q.Fields(i).AsDecimal(); };
        const CustoCompra c = custoCompra(n(5), n(6), n(7), n(8), n(9), n(10), n(11), n(12));
        t.AppendRecord({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsInteger(), q.Fields(3).value(),
                        n(4), n(5), c.frete, c.ipi, c.substituicao, c.outros, c.total});
    }
    t.First();
}

} // namespace vk::produto
