#include "LeiturasMercadorias.h"

#include "LeiturasEstoque.h"

#include <reports/common/rules/ConsultaRelatorio.h>

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::mercadorias {

namespace {

using V = QVariantMap;

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

void periodo(ConsultaRelatorio& c, int n, const char* coluna, const char* nome, const std::optional<std::pair<QDate, QDate>>& p)
{
    if (!p)
        return;
    const QString a = QLatin1String(nome) + QLatin1Char('1');
    const QString b = QLatin1String(nome) + QLatin1Char('2');
    c.linha(n, QStringLiteral(" AND (%1>=:%2) AND (%1<=:%3)").arg(QLatin1String(coluna), a, b), {{a, p->first}, {b, p->second}});
}

} // namespace

ConsultaRelatorio consultaMercadorias(const FiltroMercadorias& f)
{
    QStringList l{
        t("select m.lucro,m.lucro2,m.lucro3, m.Vlr_ven_4,m.cod_nat_rec,"),
        t("M.COD_RED,M.NOM_MER,M.REF_MER,M.COD_BAR,M.DEP_MER,"),
        t("M.VLR_VEN,M.VLR_VEN_2,M.VLR_VEN_3,M.QTD_EST, M.Sub_Classe,"),
        t("M.QTD_EST_2,M.QTD_MIN,M.COD_FOR,M.UNI_MER,M.PRO_ATIVO,"),
        t("M.VLR_CUS,M.VLR_COM,M.VALORLETRAS,M.LOC_MER,M.DATA_VALIDADE,"),
        t("M.ICM_PROG,M.DATA_ULTCOM,DATA_ULTVEN,M.GARANTIA,"),
        t("M.COD_ANT,M.APE_CUP,M.CLAS_FISC,M.SIT_TRIB,M.DIF_ICM, m.cod_tri_nfce,"),
        t("M.ALIQ_ICMS,M.COD_TRI_PC, M.COD_NCM, M.DATA_CAD, M.ICM_PROG ,M.CUSTO_OPE, M.COD_TRI_ICM,M.QTD_EST_MAX"),
        t("from MERCADORIAS M where( M.COD_RED>0)"),
    };
    while (l.size() < 61)
        l << QString();
    ConsultaRelatorio c(l);
    if (f.codigos)
        c.linha(9, t("AND (M.cod_red>=:cod1)AND (M.cod_red<=:cod2)"), {{t("cod1"), f.codigos->first}, {t("cod2"), f.codigos->second}});
    if (f.barrasInicio)
        c.linha(10, t("AND (M.COD_BAR STARTING WITH :barras)"), {{t("barras"), *f.barrasInicio}});
    if (f.barrasDiferente)
        c.linha(11, t("AND (M.COD_BAR <> :diferente)"), {{t("diferente"), *f.barrasDiferente}});
    if (f.nome)
        c.linha(12, t("AND (M.NOM_MER STARTING WITH :nome)"), {{t("nome"), *f.nome}});
    if (f.departamentos) {
        V v;
        c.linha(13, t("AND ") + condicaoCodigos(t("m.dep_mer"), *f.departamentos, t("dep"), v), v);
    }
    if (f.fornecedor)
        c.linha(14, t("AND (M.COD_FOR =:fornecedor )"), {{t("fornecedor"), *f.fornecedor}});
    if (f.referencia)
        c.linha(15, t("AND (M.Ref_Mer STARTING WITH :referencia)"), {{t("referencia"), *f.referencia}});
    if (f.localizacao)
        c.linha(16, t("And (M.Loc_Mer STARTING WITH :localizacao)"), {{t("localizacao"), *f.localizacao}});
    if (f.produtoEstoque)
        c.linha(17, *f.produtoEstoque ? t("AND (M.Pro_Est ='T')") : t("AND (M.Pro_Est ='F')"));
    if (f.ncmZero)
        c.linha(18, t("and (M.COD_NCM=0)"));
    if (f.ncmMaior)
        c.linha(19, t("and (M.COD_NCM>0)"));
    if (f.estoqueNegativo)
        c.linha(20, t("and (M.Qtd_Est<0)"));
    if (f.estoque2Positivo)
        c.linha(21, t("and (M.Qtd_Est_2>0)"));
    if (f.estoque2Zero)
        c.linha(22, t("and (M.Qtd_Est_2=0)"));
    if (f.estoque2Negativo)
        c.linha(23, t("and (M.Qtd_Est_2<0)"));
    if (f.vendaPositiva)
        c.linha(24, t("and (M.Vlr_Ven>0)"));
    if (f.vendaZero)
        c.linha(25, t("and (M.Vlr_Ven=0)"));
    if (f.estoquePositivo)
        c.linha(26, t("and (M.Qtd_Est>0)"));
    if (f.estoqueZero)
        c.linha(27, t("and (M.Qtd_Est=0)"));
    if (f.pisCofins)
        c.linha(31, t("AND (M.COD_TRI_PC=:pis )"), {{t("pis"), *f.pisCofins}});
    periodo(c, 32, "M.Data_CAD", "cad", f.dataCadastro);
    if (f.minimo)
        c.linha(33, t("AND (M.qtd_Est <= M.Qtd_Min)"));
    if (f.icmsEcf)
        c.linha(34, t("and (M.Icm_Prog=:icmprog)"), {{t("icmprog"), *f.icmsEcf}});
    if (f.ativos)
        c.linha(35, *f.ativos ? t("AND (M.Pro_ATIVO ='T')") : t("AND (M.Pro_ATIVO ='F')"));
    if (f.icmsNfce)
        c.linha(36, t("AND m.COD_TRI_NFCE=:nfce"), {{t("nfce"), *f.icmsNfce}});
    if (f.grade)
        c.linha(37, *f.grade ? t("AND (M.TEM_GRADE ='T')") : t("AND (M.TEM_GRADE ='F')"));
    if (f.maximo)
        c.linha(38, t("AND (M.qtd_Est >= M.Qtd_Est_max)"));
    periodo(c, 40, "M.data_validade", "val", f.validade);
    if (f.pisCofinsFonte)
        c.linha(41, t(" and M.pis_cofins_fonte='T'"));
    if (f.balanca)
        c.linha(42, t(" and M.pro_balanca='T'"));
    if (f.fornecedores) {
        V v;
        c.linha(43, t("AND ") + condicaoCodigos(t("m.cod_for"), *f.fornecedores, t("for"), v), v);
    }
    periodo(c, 44, "M.data_ultVen", "ultven", f.ultimaVenda);
    if (f.venda2Positiva)
        c.linha(45, t(" and (M.Vlr_Ven_2>0)"));
    if (f.icmsNfe)
        c.linha(46, t("AND m.COD_TRI_ICM=:nfe"), {{t("nfe"), *f.icmsNfe}});
    if (f.custoZero)
        c.linha(47, t(" and (M.VLR_CUS=0)"));
    // CONTAINING compares without case and takes "%" and "_" as letters.
    if (f.nomeQualquer)
        c.linha(48, t(" and ( m.nom_mer CONTAINING :nome3)"), {{t("nome3"), *f.nomeQualquer}});
    switch (f.ordem) {
    case Ordem::UltimaCompra: c.linha(60, t("Order by M.DATA_ULTCOM")); break;
    case Ordem::NaturezaReceita: c.linha(60, t("Order by M.COD_NAT_REC")); break;
    case Ordem::Ncm: c.linha(60, t("Order by M.COD_NCM")); break;
    case Ordem::CodigoBarras: c.linha(60, t("Order by M.COD_BAR")); break;
    case Ordem::CodigoReduzido: c.linha(60, t("Order by M.COD_RED")); break;
    case Ordem::Nome: c.linha(60, t("Order by M.NOM_MER")); break;
    case Ordem::Referencia: c.linha(60, t("Order by M.REF_MER")); break;
    }
    return c;
}

bool codigoGerado(const QString& barras)
{
    const qsizetype n = SoNumeros(barras).size();
    return n >= 1 && n <= 6;
}

TesteRegistro preparaTeste(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f, std::function<bool(int)> noSetor)
{
    TesteRegistro r;
    if (f.departamentoComposto) {
        vk::db::Query q(db, t("select cod_dep\nfrom departamentos\nwhere cod_dep>0\n and Nom_dep STARTING WITH :nomedep"),
                        {{t("nomedep"), *f.departamentoComposto}}, tr);
        for (q.Open(); !q.Eof(); q.Next())
            r.departamentosCompostos << q.Fields(0).AsInteger();
    }
    if (f.setor) {
        // One question per department, whatever the number of products.
        auto cache = std::make_shared<QHash<int, bool>>();
        r.noSetor = [cache, noSetor = std::move(noSetor)](int dep) {
            auto it = cache->constFind(dep);
            if (it != cache->cend())
                return *it;
            const bool b = noSetor && noSetor(dep);
            cache->insert(dep, b);
            return b;
        };
    }
    return r;
}

bool passaRegistro(const Mercadoria& m, const FiltroMercadorias& f, const TesteRegistro& t, bool setorPorProduto)
{
    if (f.codigosGerados && !codigoGerado(m.barras))
        return false;
    if (f.faixaBarras && !estoque::passaFaixaBarras(m.barras, f.faixaBarras->first, f.faixaBarras->second))
        return false;
    if (f.departamentoComposto && !t.departamentosCompostos.contains(m.departamento))
        return false;
    if (f.setor && setorPorProduto && !(t.noSetor && t.noSetor(m.departamento)))
        return false;
    return true;
}

QList<Mercadoria> mercadorias(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f)
{
    const ConsultaRelatorio c = consultaMercadorias(f);
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    q.Open();
    auto campo = [&](const char* nome) { return q.fieldIndex(QLatin1String(nome)); };
    const int iCod = campo("COD_RED"), iNome = campo("NOM_MER"), iRef = campo("REF_MER"), iBar = campo("COD_BAR"), iDep = campo("DEP_MER"),
              iVen = campo("VLR_VEN"), iVen2 = campo("VLR_VEN_2"), iVen3 = campo("VLR_VEN_3"), iVen4 = campo("VLR_VEN_4"),
              iEst = campo("QTD_EST"), iEst2 = campo("QTD_EST_2"), iMin = campo("QTD_MIN"), iMax = campo("QTD_EST_MAX"),
              iFor = campo("COD_FOR"), iUni = campo("UNI_MER"), iCus = campo("VLR_CUS"), iCom = campo("VLR_COM"),
              iLet = campo("VALORLETRAS"), iLoc = campo("LOC_MER"), iVal = campo("DATA_VALIDADE"), iIcm = campo("ICM_PROG"),
              iUltC = campo("DATA_ULTCOM"), iUltV = campo("DATA_ULTVEN"), iGar = campo("GARANTIA"), iAnt = campo("COD_ANT"),
              iApe = campo("APE_CUP"), iCla = campo("CLAS_FISC"), iSit = campo("SIT_TRIB"), iNfce = campo("COD_TRI_NFCE"),
              iAli = campo("ALIQ_ICMS"), iPc = campo("COD_TRI_PC"), iNcm = campo("COD_NCM"), iCad = campo("DATA_CAD"),
              iOpe = campo("CUSTO_OPE"), iTriIcm = campo("COD_TRI_ICM"), iLuc = campo("LUCRO"), iLuc2 = campo("LUCRO2"),
              iLuc3 = campo("LUCRO3"), iNat = campo("COD_NAT_REC"), iSub = campo("SUB_CLASSE");
    QList<Mercadoria> r;
    for (; !q.Eof(); q.Next()) {
        Mercadoria m;
        m.codigo = q.Fields(iCod).AsInteger();
        m.nome = q.Fields(iNome).AsString();
        m.referencia = q.Fields(iRef).AsString();
        m.barras = q.Fields(iBar).AsString();
        m.departamento = q.Fields(iDep).AsInteger();
        m.venda = q.Fields(iVen).AsDecimal();
        m.venda2 = q.Fields(iVen2).AsDecimal();
        m.venda3 = q.Fields(iVen3).AsDecimal();
        m.venda4 = q.Fields(iVen4).AsDecimal();
        m.estoque = q.Fields(iEst).AsDecimal();
        m.estoque2 = q.Fields(iEst2).AsDecimal();
        m.minimo = q.Fields(iMin).AsDecimal();
        m.maximo = q.Fields(iMax).AsDecimal();
        m.fornecedor = q.Fields(iFor).AsInteger();
        m.unidade = q.Fields(iUni).AsString();
        m.custo = q.Fields(iCus).AsDecimal();
        m.compra = q.Fields(iCom).AsDecimal();
        m.valorLetras = q.Fields(iLet).AsString();
        m.localizacao = q.Fields(iLoc).AsString();
        m.validade = q.Fields(iVal).AsDate();
        m.icmProg = q.Fields(iIcm).AsString();
        m.ultimaCompra = q.Fields(iUltC).AsDate();
        m.ultimaVenda = q.Fields(iUltV).AsDate();
        m.garantia = q.Fields(iGar).AsInteger();
        m.codAnterior = q.Fields(iAnt).AsString();
        m.apelido = q.Fields(iApe).AsString();
        m.classeFiscal = q.Fields(iCla).AsString();
        m.sitTrib = q.Fields(iSit).AsString();
        m.triNfce = q.Fields(iNfce).AsInteger();
        m.aliquotaIcms = q.Fields(iAli).AsDecimal();
        m.triPc = q.Fields(iPc).AsInteger();
        m.ncm = q.Fields(iNcm).AsInteger();
        m.cadastro = q.Fields(iCad).AsDate();
        m.custoOperacional = q.Fields(iOpe).AsDecimal();
        m.triIcm = q.Fields(iTriIcm).AsInteger();
        m.lucro = q.Fields(iLuc).AsDecimal();
        m.lucro2 = q.Fields(iLuc2).AsDecimal();
        m.lucro3 = q.Fields(iLuc3).AsDecimal();
        m.naturezaReceita = q.Fields(iNat).AsInteger();
        m.subClasse = q.Fields(iSub).AsString();
        r << std::move(m);
    }
    return r;
}

QList<Departamento> departamentos(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f)
{
    QString sql = t("select COD_DEP, NOM_DEP from DEPARTAMENTOS where (1=1)");
    V v;
    if (f.departamentos)
        sql += t(" and ") + condicaoCodigos(t("cod_dep"), *f.departamentos, t("dep"), v);
    if (f.setor) {
        sql += t(" and NOM_SETOR = :setor");
        v[t("setor")] = *f.setor;
    }
    sql += f.ordem == Ordem::CodigoReduzido ? t(" order by COD_DEP") : t(" order by NOM_DEP");
    vk::db::Query q(db, sql, v, tr);
    QList<Departamento> r;
    for (q.Open(); !q.Eof(); q.Next())
        r << Departamento{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
    return r;
}

EstoquesEmpresa estoquesEmpresa(vk::db::Database& db, vk::db::Transaction* tr, std::optional<int> empresa)
{
    V v;
    QString sql = t("select COD_MER, COD_EMP, QTD_EST from ESTOQUE_EMPRESA");
    if (empresa) {
        sql += t(" where COD_EMP = :emp");
        v[t("emp")] = *empresa;
    }
    sql += t(" order by COD_MER, COD_EMP");
    vk::db::Query q(db, sql, v, tr);
    EstoquesEmpresa r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()].append({q.Fields(1).AsInteger(), q.Fields(2).AsDecimal()});
    return r;
}

UltimasCompras::UltimasCompras(vk::db::Database& db, vk::db::Transaction* tr) : m_q(std::make_unique<vk::db::Query>(db, tr))
{
    m_q->setSql(t("Select first 3 i.qtd_total, c.data_ent, i.cod_mer"));
    m_q->addLine(t("from itenscompra i , compras c"));
    m_q->addLine(t("where i.integrador = c.integrador and"));
    m_q->addLine(t("          i.cod_for= c.cod_for and"));
    m_q->addLine(t("         i.nro_not = c.nro_not and"));
    m_q->addLine(t("          i.cod_mer=:cod_red"));
    m_q->addLine(t("order by c.data_ent desc "));
}

UltimasCompras::~UltimasCompras() = default;

QList<Compra> UltimasCompras::de(int produto)
{
    m_q->Close();
    m_q->setParam(t("cod_red"), produto);
    QList<Compra> r;
    for (m_q->Open(); !m_q->Eof(); m_q->Next())
        r << Compra{m_q->Fields(0).AsDecimal(), m_q->Fields(1).AsDate()};
    m_q->Close();
    return r;
}

RegrasSped regrasSped(vk::db::Database& db, vk::db::Transaction* tr)
{
    RegrasSped r;
    vk::db::Query i(db,
                    t("select COD_TRIB, CST, ICMS_V, BASE_ICMS, MVA, ICMS_ST, IPI, CST_IPI, CST_IPI_C, CST_IPI_NT_V, CST_IPI_NT_C "
                      "from TRIBUTOS_ICM where COD_TRIB>0"),
                    {}, tr);
    for (i.Open(); !i.Eof(); i.Next())
        r.icms.insert(i.Fields(0).AsInteger(), RegraIcms{i.Fields(1).AsString(), i.Fields(7).AsString(), i.Fields(8).AsString(),
                                                         i.Fields(9).AsString(), i.Fields(10).AsString(), i.Fields(2).AsDecimal(),
                                                         i.Fields(3).AsDecimal(), i.Fields(4).AsDecimal(), i.Fields(5).AsDecimal(),
                                                         i.Fields(6).AsDecimal()});
    vk::db::Query p(db, t("select COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V from TRIBUTOS_PC where COD_TRIB>0"), {}, tr);
    for (p.Open(); !p.Eof(); p.Next())
        r.pisCofins.insert(p.Fields(0).AsInteger(),
                           RegraPisCofins{p.Fields(1).AsString(), p.Fields(2).AsString(), p.Fields(3).AsDecimal(), p.Fields(4).AsDecimal()});
    return r;
}

} // namespace vk::relatorios::mercadorias
