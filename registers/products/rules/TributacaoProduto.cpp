#include "TributacaoProduto.h"

#include <base/frmfuncvkq.h>

#include <algorithm>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <core/rules/PerfilTributario.h>

namespace vk::produto {

using vk::dados::executaSql;
using vk::dados::valorSql;

QString textoCest(qint64 codigo)
{
    if (codigo <= 0)
        return {};
    const QString d = QStringLiteral("%1").arg(codigo, 7, 10, QLatin1Char('0')).right(7);
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 2);
}

QString textoCest(const QString& texto)
{
    return textoCest(SoNumeros(texto).left(18).toLongLong());
}

QString textoNcm(qint64 ncm)
{
    if (ncm <= 0)
        return {};
    return QStringLiteral("%1").arg(ncm, kDigitosNcm, 10, QLatin1Char('0'));
}

QString textoNcm(const QString& texto)
{
    return textoNcm(SoNumeros(texto).left(18).toLongLong());
}

bool criaPerfilNaCompra(ConfigGeralStore* config)
{
    return config && config->BuscaSimNao(QStringLiteral("chkAutoCadCst_Compra"));
}

int load_Trib_Icm(Operacao& op, const QString& tipo, const QString& cst, const vk::Decimal& reducao,
                  const vk::Decimal& mva, const vk::Decimal& icmsSt, const vk::Decimal& icms, bool podeCriar)
{
    TdtmAplicativo& api = op.aplicativo();
    const vk::Decimal base = ArredondaCasas(2, vk::Decimal(100) - reducao);
    const bool nfe = tipo == QLatin1String("NFE");
    QString sql = QStringLiteral("Select cod_trib from Tributos_Icm where tipo_imp = :tipo and cst = :cst and icms_v = :icms "
                                 "and base_icms = :base and icms_st = :st");
    QVariantMap p{{QStringLiteral("tipo"), tipo}, {QStringLiteral("cst"), cst}, {QStringLiteral("icms"), icms},
                  {QStringLiteral("base"), base}, {QStringLiteral("st"), icmsSt}};
    if (nfe) {
        sql += QStringLiteral(" and mva = :mva");
        p.insert(QStringLiteral("mva"), mva);
    }
    const int achado = valorSql(api, sql + QStringLiteral(" order by cod_trib"), p).toInt();
    if (achado > 0 || !podeCriar)
        return achado;

    vk::toolbox::PerfilIcms perfil;
    perfil.tipo = tipo;
    perfil.cst = cst;
    perfil.base = base;
    perfil.icms = icms;
    perfil.mva = mva;
    perfil.icmsSt = icmsSt;
    return vk::toolbox::inserePerfilIcms(api, perfil);
}

int load_Trib_PC(Operacao& op, const QString& cst, const QString& cfop)
{
    TdtmAplicativo& api = op.aplicativo();
    const int achado =
        valorSql(api, QStringLiteral("Select cod_trib from Tributos_pc where cfop_ecf = :cfop and pc_ecf like :cst order by cod_trib"),
                 {{QStringLiteral("cfop"), cfop}, {QStringLiteral("cst"), cst + QLatin1Char('%')}})
            .toInt();
    if (achado > 0)
        return achado;
    const int codigo = api.BuscaUltimo(QStringLiteral("cod_trib"), QStringLiteral("Tributos_pc"));
    executaSql(api,
               QStringLiteral("insert into Tributos_pc (Cod_Trib, Desc_Trib, PC_ECF, cfop_ecf, pc_compra, aliq_pis_v, aliq_pis_C, "
                              "aliq_cofins_v, aliq_cofins_c) values (:cod, :descr, :pc, :cfop, '50 = ', 0, 0, 0, 0)"),
               {{QStringLiteral("cod"), codigo},
                {QStringLiteral("descr"), (QStringLiteral("ECF= ") + cst + QStringLiteral(" / CFOP= ") + cfop).left(40)},
                {QStringLiteral("pc"), cst + QStringLiteral(" = ")},
                {QStringLiteral("cfop"), cfop}});
    return codigo;
}

void add_cBenef(Operacao& op, const QString& cBenef, const QString& cstItem, int produto)
{
    const QString codigo = cBenef.trimmed();
    if (codigo.isEmpty())
        return;
    TdtmAplicativo& api = op.aplicativo();
    // The CST without its origin digit; the table keeps it as a number.
    const int cst = SoNumeros(cstItem.mid(1)).toInt();
    const QVariantMap p{{QStringLiteral("m"), produto}, {QStringLiteral("c"), cst}, {QStringLiteral("b"), codigo}};
    if (valorSql(api, QStringLiteral("Select count(*) n from MERCADORIA_X_CBENEF where cod_mer = :m and cod_cst = :c"),
                 {{QStringLiteral("m"), produto}, {QStringLiteral("c"), cst}})
            .toInt() > 0) {
        api.UPDATEFILE(QStringLiteral("MERCADORIA_X_CBENEF"), QStringLiteral("cbenef_nfe = :b, cbenef_nfce = :b"),
                       QStringLiteral("cod_mer = :m and cod_cst = :c"), p);
    } else {
        executaSql(api, QStringLiteral("insert into MERCADORIA_X_CBENEF (cod_mer, cod_cst, cbenef_nfe, cbenef_nfce) values (:m, :c, :b, :b)"),
                   p);
    }
}

QString cestDoNcm(TdtmAplicativo& api, qint64 ncm)
{
    if (ncm <= 0)
        return {};
    const QVariant cest = valorSql(
        api, QStringLiteral("Select first 1 cod_cest from cest where cod_ncm_in <= :n and cod_ncm_fim >= :n and ano_cest = '2018'"),
        {{QStringLiteral("n"), ncm}});
    return cest.isNull() ? QString() : textoCest(cest.toString());
}

bool ncmConhecido(TdtmAplicativo& api, qint64 ncm)
{
    return valorSql(api, QStringLiteral("Select count(*) n from NCM where cod_ncm = :n"), {{QStringLiteral("n"), ncm}}).toInt() > 0;
}

PerfilCompra perfilDaCompra(const QString& cstItem, bool regimeNormal, const vk::Decimal& icmsItem,
                            const vk::Decimal& icmsStItem, const vk::Decimal& reducaoItem)
{
    const int n = SoNumeros(cstItem.mid(1, 3)).toInt();
    PerfilCompra p;
    p.cfop = QStringLiteral("5.102");
    switch (n) {
    case 10: case 30: case 60: case 70: case 201: case 202: case 203: case 500:
        p.icmProg = QStringLiteral("16");
        p.cstPerfil = regimeNormal ? QStringLiteral("060") : QStringLiteral("0500");
        p.cfop = QStringLiteral("5.405");
        p.icmsSt = icmsStItem.isZero() ? vk::Decimal(18) : icmsStItem;
        break;
    case 40: case 103:
        p.icmProg = QStringLiteral("17");
        p.cstPerfil = regimeNormal ? QStringLiteral("040") : QStringLiteral("0103");
        break;
    case 41: case 50: case 51: case 300: case 400:
        p.icmProg = QStringLiteral("18");
        p.cstPerfil = regimeNormal ? QStringLiteral("041") : QStringLiteral("0400");
        break;
    default:
        p.icmProg = QStringLiteral("01");
        if (regimeNormal) {
            p.cstPerfil = n == 20 ? QStringLiteral("020") : QStringLiteral("000");
            p.icms = icmsItem.isZero() ? vk::Decimal(18) : icmsItem;
            p.reducao = reducaoItem;
        } else {
            p.cstPerfil = QStringLiteral("0102");
        }
        break;
    }
    return p;
}

int perfilPisCofinsDaCompra(TdtmAplicativo& api, const QString& cfop, const vk::Decimal& aliquotaPis)
{
    vk::db::Query q(api.dtbAplicativo, &api.ibtAplicativo);
    q.setSql(QStringLiteral("Select cod_trib, cfop_ecf, pc_ecf from TRIBUTOS_PC order by desc_trib"));
    q.Open();
    int codigo = 0;
    for (; !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("cfop_ecf")).AsString() != cfop)
            continue;
        const int cst = SoNumeros(q.FieldByName(QStringLiteral("pc_ecf")).AsString().left(3)).toInt();
        if ((aliquotaPis > 0 && cst <= 2) || (aliquotaPis <= 0 && cst > 2)) {
            codigo = q.FieldByName(QStringLiteral("cod_trib")).AsInteger();
            break;
        }
    }
    q.Close();
    return codigo;
}

QStringList rejeitadosNfce(const ProdutoNfce& p)
{
    QStringList r;
    if (p.tributoNfce == 0)
        r << QStringLiteral("Tributos de ICMS para NFCE deve ser informado!");
    const QString cfop = SoNumeros(p.cfopEcf);
    const int nCfop = cfop.toInt();
    auto em = [](int v, std::initializer_list<int> lista) { return std::find(lista.begin(), lista.end(), v) != lista.end(); };
    if (!em(nCfop, {5101, 5102, 5103, 5104, 5115, 5403, 5405, 5656, 5667, 5949, 5933}))
        r << QStringLiteral("CFOP ") + cfop + QString::fromUtf8(" Inválido para NFCE.");
    if (!p.servico) {
        const QString cst = SoNumeros(p.cstNfce.mid(1));
        const int n = cst.toInt();
        const QString combinacao = QStringLiteral("CST de ICMS ") + cst + QStringLiteral(" com CFOP ") + cfop + QString::fromUtf8(" não permitido.");
        if (!em(n, {0, 20, 40, 41, 60, 61, 90, 102, 103, 300, 400, 500, 900}))
            r << QStringLiteral("CST de ICMS ") + cst + QString::fromUtf8(" não permitido para NFC-e");
        else if (em(n, {0, 20, 40, 41, 90, 102, 103, 300, 400, 900}) && !em(nCfop, {5101, 5102, 5103, 5104, 5115, 5949}))
            r << combinacao;
        else if (em(n, {60, 500}) && !em(nCfop, {5403, 5405, 5656, 5667}))
            r << combinacao;
    } else {
        if (!p.temListaServico)
            r << QString::fromUtf8("Código da lista de serviços não informado.");
        if (p.aliquotaIss <= 0)
            r << QString::fromUtf8("Alíquota de ISS-QN não informada.");
        if (nCfop != 5933)
            r << QStringLiteral("CFOP ") + cfop + QString::fromUtf8(" Inválido para serviço.");
    }
    return r;
}

} // namespace vk::produto
