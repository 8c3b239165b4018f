#include "AtualizacaoNovoPdv.h"

#include "ArquivosCaixa.h"

#include "base/frmfuncvkq.h"

#include "data/ConfigGeral.h"
#include "data/Contexto.h"
#include "data/dtmAplicativo.h"
#include "data/dtmConfig.h"
#include "data/dtmGerencia.h"
#include "data/dtmNFE.h"
#include "data/dtmReceber.h"
#include "platform/db/Query.h"

namespace vk::caixas {

QString ValorPdv(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    for (const QChar c : {QChar(u'\''), QChar(u'"'), QChar(u'^'), QChar(u'\r'), QChar(u'\n')}) v.replace(c, QLatin1Char(' '));
    return v;
}

QString GravaBlocoAtualizacaoPdv(const QString& tabela, const QString& chave, const ParesPdv& pares)
{
    QStringList partes;
    for (const auto& [campo, valor] : pares)
        if (!valor.isEmpty()) partes << campo + QLatin1Char('=') + ValorPdv(valor);
    if (partes.isEmpty()) return {};
    return QStringLiteral("File=") + tabela + QLatin1Char('^') + chave + QLatin1Char('^') + partes.join(QLatin1Char('^'));
}

namespace {

// The first row whose CNPJ column's digits equal `cnpj`; the last row when none does.
QVariantMap linhaDoCnpj(RecordApi& api, const QString& tabela, const QString& coluna, const QString& cnpj, const QString& ordem)
{
    QVariantMap ultima;
    for (const QVariantMap& l : api.linhas(tabela, QStringLiteral("1 = 1"), {}, ordem)) {
        ultima = l;
        if (SoNumeros(l.value(coluna).toString()) == cnpj) return l;
    }
    return ultima;
}

QString t(const QVariantMap& m, const char* coluna) { return m.value(QLatin1String(coluna)).toString().trimmed(); }

} // namespace

DadosNovoPdv DadosDoNovoPdv(const Contexto& ctx, const Caixa& caixa)
{
    DadosNovoPdv d;
    TdtmAplicativo& app = ctx.modAplicativo();
    TdtmNFE& nfe = ctx.modNfe();
    nfe.dtmConectBanco(true);
    d.pathDanfe = nfe.mainDb.params().database;
    d.pathReceber = ctx.modReceber().mainDb.params().database;
    d.pathVorlen = app.mainDb.params().database;
    if (TdtmConfig* c = ctx.configLoja; c && c->tblConfig.Active() && !c->tblConfig.IsEmpty())
        d.taxaJurosDia = c->tblConfig.FieldByName(QStringLiteral("TAXA_JD")).AsDecimal();
    d.codVen = caixa.codVen;
    d.viasTef = app.TefHabilitado ? app.TefNumViasCupom : 1;
    ConfigGeralStore& cfg = ctx.configuracao();
    const auto ajuste = [&](const char* k) { return cfg.Busca_Valor_Referencia(QLatin1String(k)); };
    d.senhaLiberacao = ajuste("edtSenhaMer_FC");
    d.senhaCancelaCupom = ajuste("edtSenhaMer_Canc_Cp");
    d.senhaCancelaItem = ajuste("edtSenhaMer_Canc_It");
    d.ajustaPrecoInv = cfg.BuscaSimNao(QStringLiteral("chk_ajusta_preco_inv"));
    d.cartaoFidelidade = cfg.BuscaSimNao(QStringLiteral("chkcartao_fid"));
    d.informarDadosCliente = cfg.BuscaSimNao(QStringLiteral("chkinformardadoscli"));
    d.pontos = ajuste("edtPontos").trimmed();
    d.reais = ajuste("edtReais").trimmed();
    d.valorAcimaDe = cfg.BuscaValor(QStringLiteral("edtValoracimade")).normalized().toString();
    d.tamCodBarBal = ajuste("edtTamCodBarBal");
    d.aliqPis = ajuste("ALIQ_PIS");
    d.aliqCofins = ajuste("ALIQ_COFINS");
    TdtmGerencia& ger = ctx.modGerencia();
    if (caixa.nroSerie.trimmed() == kSeparaCnpj) {
        const QString cnpj = SoNumeros(caixa.driveTxt);
        d.empresa = linhaDoCnpj(ger, QStringLiteral("EMPRESA"), QStringLiteral("CNPJ"), cnpj, QStringLiteral("CODIGO"));
        d.configNfe = linhaDoCnpj(nfe, QStringLiteral("CONFIGNFE"), QStringLiteral("CNPJ_EMI"), cnpj, QString());
    } else {
        d.empresa = ger.primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), ger.CodigoEmpresa()}});
        const QList<QVariantMap> cfgs = nfe.linhas(QStringLiteral("CONFIGNFE"), QStringLiteral("1 = 1"));
        if (!cfgs.isEmpty()) d.configNfe = cfgs.first();
    }
    return d;
}

namespace {

struct FormaNovoPdv {
    const char *cod, *nom, *parcela, *tipConta, *prazo, *cfVinc, *fazCopia, *link, *tecDir, *temTef, *nomEcf;
    bool prazoAntes; // the row carries for_prazo_venc before for_tip_conta
};

// nullptr: the row does not write that pair.
const FormaNovoPdv kFormas[] = {
    {"1", "Dinheiro", "N", "", "0", "N", "N", "Dinheiro", "1", "N", nullptr, false},
    {"2", "Cheque", "N", "", "0", "N", "N", "Cheque", "2", "N", nullptr, false},
    {"3", "Venda a Prazo", "S", "R", "30", "S", "S", "Venda a Prazo", "3", "N", nullptr, true},
    {"4", "Cheque Pre", "S", "C", "30", "N", "N", "Cheque Pre", nullptr, "N", nullptr, false},
    {"5", "Cartao Credito", "N", "", "0", "N", "N", "Cartao Credito", nullptr, nullptr, nullptr, true},
    {"6", "Cartao Debito", "N", "", "0", "N", "N", "Cartao Debito", nullptr, nullptr, nullptr, true},
    {"7", "Ticket", "N", "", "0", "N", "N", "Ticket", nullptr, "N", nullptr, false},
    {"8", "Outros", "N", "", "0", "N", "N", "Outros", nullptr, "N", nullptr, false},
    {"17", "PIX", "N", "", "0", "N", "N", "Dinheiro", nullptr, nullptr, "Outros", false},
};

struct CreditoNovoPdv {
    const char *cod, *nom, *lib, *aviso, *blo, *snh, *avisoObs, *avisoSaldo;
};

const CreditoNovoPdv kCreditos[] = {
    {"1", "Liberado", "T", "F", "F", "F", "F", "F"},
    {"2", "Restrito", "T", "T", "F", "F", "T", "F"},
    {"3", "Bloqueado", "T", "T", "T", "T", "T", "T"},
    {"4", "Negativado SPC", "F", "T", "T", "F", "T", "T"},
    {"5", "Sem Restrição", "T", "F", "F", "F", "F", "F"},
};

QString simNao(bool b) { return b ? QStringLiteral("SIM") : QStringLiteral("NAO"); }

} // namespace

QStringList LinhasAtualizacao(const DadosNovoPdv& d)
{
    QStringList linhas;
    const auto poe = [&](const QString& l) { if (!l.isEmpty()) linhas << l; };
    const auto ajuste = [&](const QString& chave, const ParesPdv& valores) {
        const QString k = chave.toUpper();
        ParesPdv pares{{QStringLiteral("CAMPO_REF"), k}};
        pares << valores;
        poe(GravaBlocoAtualizacaoPdv(QStringLiteral("CONFIG_GERAL"), QStringLiteral("CAMPO_REF='") + k + QLatin1Char('\''), pares));
    };
    const auto um = [&](const char* chave, const char* campo, const QString& valor) {
        ajuste(QLatin1String(chave), {{QLatin1String(campo), valor}});
    };
    um("EDT_PATH_BD_DANFE", "CAMPO_VALOR", d.pathDanfe);
    um("EDT_PATH_BD_RECEBER", "CAMPO_VALOR", d.pathReceber);
    um("EDT_PATH_BD_VORLEN", "CAMPO_VALOR", d.pathVorlen);
    um("TAXA_JURO_AO_DIA", "CAMPO_float", QStringLiteral("0") + d.taxaJurosDia.normalized().toString());
    um("CODIGO_DO_VENDEDOR", "CAMPO_Integer", QString::number(d.codVen));
    um("NUMERO VIAS TEF", "CAMPO_Integer", QString::number(d.viasTef));

    for (int n = 1; n <= 2; ++n) {
        const QString pdv = QString::number(n);
        for (const FormaNovoPdv& f : kFormas) {
            const QString cod = QLatin1String(f.cod);
            ParesPdv p{{QStringLiteral("for_cod"), cod}, {QStringLiteral("for_cod_pdv"), pdv}};
            const auto par = [&](const char* campo, const char* valor) {
                if (valor) p << QPair<QString, QString>(QLatin1String(campo), QString::fromUtf8(valor));
            };
            par("for_nom", f.nom);
            par("for_parcela", f.parcela);
            if (f.prazoAntes) par("for_prazo_venc", f.prazo);
            par("for_tip_conta", f.tipConta);
            if (!f.prazoAntes) par("for_prazo_venc", f.prazo);
            par("for_cf_vinc", f.cfVinc);
            par("for_faz_copia_cf", f.fazCopia);
            par("for_link_vorlen", f.link);
            par("for_tec_dir", f.tecDir);
            par("for_tem_TEF", f.temTef);
            par("for_nom_ecf", f.nomEcf);
            poe(GravaBlocoAtualizacaoPdv(QStringLiteral("formaPagamento"),
                                         QStringLiteral("for_cod=%1 and for_cod_pdv=%2").arg(cod, pdv), p));
        }
        // The desk's card forms are always removed.
        for (const char* cod : {"10", "11", "12", "13"})
            poe(GravaBlocoAtualizacaoPdv(QStringLiteral("DELETE-formaPagamento"),
                                         QStringLiteral("for_cod=%1 and for_cod_pdv=%2").arg(QLatin1String(cod), pdv),
                                         {{QStringLiteral("for_cod"), QLatin1String(cod)}}));
    }
    for (const CreditoNovoPdv& c : kCreditos)
        poe(GravaBlocoAtualizacaoPdv(QStringLiteral("PESSOACREDITO"), QStringLiteral("cre_cod=") + QLatin1String(c.cod),
                                     {{QStringLiteral("cre_cod"), QLatin1String(c.cod)},
                                      {QStringLiteral("cre_nom"), QString::fromUtf8(c.nom)},
                                      {QStringLiteral("cre_vd_lib"), QLatin1String(c.lib)},
                                      {QStringLiteral("cre_vd_aviso"), QLatin1String(c.aviso)},
                                      {QStringLiteral("cre_vd_blo"), QLatin1String(c.blo)},
                                      {QStringLiteral("cre_vd_snh"), QLatin1String(c.snh)},
                                      {QStringLiteral("cre_aviso_obs_cad"), QLatin1String(c.avisoObs)},
                                      {QStringLiteral("cre_aviso_saldo"), QLatin1String(c.avisoSaldo)}}));
    um("SENHA_LIBERACAO", "CAMPO_VALOR", d.senhaLiberacao);
    um("SENHA_CANCELA_CF", "CAMPO_VALOR", d.senhaCancelaCupom);
    um("SENHA_CANCELA_ITEM_CF", "CAMPO_VALOR", d.senhaCancelaItem);
    um("CHK_AJUSTA_PRECO_INV", "CAMPO_Valor", simNao(d.ajustaPrecoInv));

    const QVariantMap& e = d.empresa;
    const QVariantMap& n = d.configNfe;
    bool ok = false;
    const int tam = d.tamCodBarBal.trimmed().toInt(&ok);
    um("CODIGO_DA_EMPRESA", "CAMPO_Integer", QStringLiteral("0") + t(e, "CODIGO"));
    um("CLIENTE CARTAO", "CAMPO_Integer", QStringLiteral("10"));
    um("TEM_CARTAO_FIDELIDADE", "CAMPO_Valor", simNao(d.cartaoFidelidade));
    um("PONTOS_CARTAO_FIDELIDADE", "CAMPO_Float", QStringLiteral("0") + d.pontos);
    um("VALOR_CARTAO_FIDELIDADE", "CAMPO_Float", QStringLiteral("0") + d.reais);
    um("TEM_VALOR_ACIMA_DE", "CAMPO_Valor", simNao(d.informarDadosCliente));
    um("VALOR_ACIMA_DE", "CAMPO_Float", d.informarDadosCliente ? QStringLiteral("0") + d.valorAcimaDe : QStringLiteral("0"));
    um("EDTTAMANHO_CODIGO_ETI_BAL", "CAMPO_INTEGER", ok && tam >= 4 && tam <= 6 ? QString::number(tam) : QStringLiteral("4"));
    um("EDTCABRAZAO", "CAMPO_VALOR", t(e, "NOME"));
    um("EDTCABFANTASIA", "CAMPO_VALOR", t(e, "NOME"));
    um("EDTCABEND", "CAMPO_VALOR", t(e, "ENDERECO"));
    um("EDTCABBAIRRO", "CAMPO_VALOR", t(e, "BAIRRO"));
    um("EDTCABCIDADE", "CAMPO_VALOR", t(e, "NOME_CID"));
    um("EDTCABUF", "CAMPO_VALOR", t(e, "UF"));
    um("EDTCABCEP", "CAMPO_VALOR", t(e, "CEP"));
    um("EDTCABFONE", "CAMPO_VALOR", t(e, "FONE1"));
    um("EDTCABCNPJ", "CAMPO_VALOR", t(e, "CNPJ"));
    um("EDTCABIE", "CAMPO_VALOR", t(e, "IE"));
    const bool simples = n.value(QStringLiteral("COD_REG_TRIB")).toInt() == 1;
    ajuste(QStringLiteral("NFCE_EDTREGIME"), {{QStringLiteral("CAMPO_VALOR"), simples ? QStringLiteral("1 - Simples nacional") : QStringLiteral("3 - Regime normal")},
                                              {QStringLiteral("CAMPO_INTEGER"), simples ? QStringLiteral("1") : QStringLiteral("3")}});
    um("NFCE_EDTALIQUOTAPIS", "CAMPO_FLOAT", d.aliqPis);
    um("NFCE_EDTALIQUOTACOFINS", "CAMPO_FLOAT", d.aliqCofins);
    const std::pair<const char*, const char*> emitente[] = {
        {"NFCE_EDTRAZAO", "NOM_EMI"}, {"NFCE_EDTFANT", "FAN_EMI"},   {"NFCE_EDTEND", "END_EMI"},   {"NFCE_EDTNRO", "NRO_END_EMI"},
        {"NFCE_EDTCOMPL", "COMPL_EMI"}, {"NFCE_EDTBAIRRO", "BAI_EMI"}, {"NFCE_EDTCIDADE", "MUN_EMI"}};
    for (const auto& [chave, coluna] : emitente) um(chave, "CAMPO_VALOR", t(n, coluna));
    um("NFCE_EDTCIDADE_COD", "CAMPO_INTEGER", t(n, "COD_MUN_EMI"));
    um("NFCE_EDTUF", "CAMPO_VALOR", t(n, "UF_EMI"));
    um("NFCE_EDTUF_COD", "CAMPO_INTEGER", t(n, "COD_UF_EMI"));
    um("NFCE_EDTCEP", "CAMPO_VALOR", t(n, "CEP_EMI"));
    um("NFCE_EDTPAIS", "CAMPO_VALOR", QStringLiteral("BRASIL"));
    um("NFCE_EDTPAIS_COD", "CAMPO_INTEGER", QStringLiteral("1058"));
    um("NFCE_EDTFONE", "CAMPO_VALOR", t(n, "FONE_EMI"));
    um("NFCE_EDTCNPJ", "CAMPO_VALOR", t(n, "CNPJ_EMI"));
    um("NFCE_EDTIE", "CAMPO_VALOR", t(n, "IE_EMI"));
    um("NFCE_EDTIM", "CAMPO_VALOR", t(n, "IM_EMI"));
    um("NFCE_CNAE_EMI", "CAMPO_VALOR", t(n, "CNAE_EMI"));
    const QString emissor = t(n, "PATH_BD_EMISSOR_NFE");
    if (emissor.isEmpty())
        poe(GravaBlocoAtualizacaoPdv(QStringLiteral("DELETE-CONFIG_GERAL"), QStringLiteral("CAMPO_REF='NFCE_PATH_BD_EMISSOR_NFE'"),
                                     {{QStringLiteral("CAMPO_REF"), QStringLiteral("NFCE_PATH_BD_EMISSOR_NFE")}}));
    else
        um("NFCE_PATH_BD_EMISSOR_NFE", "CAMPO_VALOR", emissor);
    const QString nfce = t(n, "PATH_COMUNICACAO_NFC_E");
    um("NFCE_EDTPATHNFCE", "CAMPO_VALOR", nfce.size() >= 3 ? nfce : t(n, "PATH_COMUNICACAO"));
    um("NFCE_EDTHOMOLAGACAO", "CAMPO_VALOR", simNao(n.value(QStringLiteral("NRO_COPIAS2")).toInt() == 100));
    return linhas;
}

QStringList CreateTxtNewPdv(const Contexto& ctx, const Caixa& caixa, const QString& pasta)
{
    QStringList erros;
    QString erro;
    if (!GravaTextoCaixa(pasta, QStringLiteral("AtualizarDados.txt"), {QStringLiteral("Realizar a atualizacao de dados")}, &erro)) erros << erro;
    if (!GravaTextoCaixa(pasta, QStringLiteral("Atualizacao.txt"), LinhasAtualizacao(DadosDoNovoPdv(ctx, caixa)), &erro, true)) erros << erro;
    return erros;
}

} // namespace vk::caixas
