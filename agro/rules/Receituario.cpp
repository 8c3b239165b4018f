#include "Receituario.h"

#include <data/ChavesCadastro.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QThread>

namespace vk::agro {

namespace {

constexpr int kTentativasBloqueio = 100;

QString texto(const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)).toString(); }
int inteiro(const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)).toInt(); }
vk::Decimal decimal(const QVariantMap& l, const char* c)
{
    return vk::decimalOf(l.value(QLatin1String(c))).value_or(vk::Decimal());
}

ConfigReceita daLinha(const QVariantMap& l)
{
    ConfigReceita c;
    c.nroItens = inteiro(l, "NRO_ITENS");
    c.serieArt = texto(l, "SERIE_ART");
    c.artIni = inteiro(l, "ART_INI");
    c.artFin = inteiro(l, "ART_FIN");
    c.artAtual = inteiro(l, "ART_ATUAL");
    c.regSaa = texto(l, "REG_SAA");
    c.serieArt2 = texto(l, "SERIE_ART2");
    c.modeloRec = texto(l, "MODELO_REC");
    c.logoRec = texto(l, "LOGO_REC");
    return c;
}

// Runs a statement bound on the main module's working transaction.
void executa(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(sql);
    q.setParams(params);
    q.ExecSQL();
}

// A store's failure as the user reads it (never the engine's text).
vk::Gravacao falhaDe(const vk::db::DbError& e) { return vk::Gravacao::falha(textoParaUsuario(e)); }

} // namespace

ConfigReceita leConfigReceita(RecordApi& api)
{
    return leConfigReceitaOnde(api, QStringLiteral("1=1"));
}

ConfigReceita leConfigReceitaOnde(RecordApi& api, const QString& condicao)
{
    return daLinha(api.primeiraLinha(QStringLiteral("CONFIGRECEITA"), condicao));
}

QString avisoFaixaArt(int artAtual, int artFin)
{
    if (artAtual == artFin) return kUltimoNumeroArt;
    if (artFin < artAtual) return kSemNumeroArt;
    return {};
}

void carregaDadosReceituario(RecordApi& api, ItemNotaReceita& item)
{
    const QVariantMap r = api.primeiraLinha(QStringLiteral("RECEITUARIO"), QStringLiteral("COD_MER = :c"), {{QStringLiteral("c"), item.codMer}},
                                            QStringLiteral("QTD_P_HEC, CULTURA, COD_PRO_MAPA, COD_DIAG, COD_CULT, COD_UNI_A, COD_UNI_V"));
    item.temCadRec = !r.isEmpty();
    item.qtdPHec = decimal(r, "QTD_P_HEC");
    item.cultura = texto(r, "CULTURA");
    item.codProMapa = texto(r, "COD_PRO_MAPA");
    item.codDiag = inteiro(r, "COD_DIAG");
    item.codCult = inteiro(r, "COD_CULT");
    item.codUniA = inteiro(r, "COD_UNI_A");
    item.codUniV = inteiro(r, "COD_UNI_V");
}

QList<ItemNotaReceita> itensDaNota(RecordApi& api, int nroVen, int integrador, int nroNota, int codCli)
{
    QList<ItemNotaReceita> itens;
    const QList<QVariantMap> linhas =
        api.linhas(QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v and INTEGRADOR = :i"),
                   {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}}, QStringLiteral("CONTROL"),
                   QStringLiteral("COD_MER, QTD_MER, SUB_TOT"));
    for (const QVariantMap& l : linhas) {
        ItemNotaReceita it;
        it.codMer = inteiro(l, "COD_MER");
        it.codCli = codCli;
        it.qtdMer = decimal(l, "QTD_MER");
        it.subTot = decimal(l, "SUB_TOT");
        // A product missing from the register gives an empty name.
        it.nomMer = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), it.codMer}},
                                      QStringLiteral("NOM_MER"))
                        .value(QStringLiteral("NOM_MER"))
                        .toString()
                        .left(40);
        carregaDadosReceituario(api, it);
        vk::db::Query q(api.mainDb, &api.mainTx);
        q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM RECEITA r JOIN ITENSRECEITA i ON i.NRO_REC = r.NRO_REC "
                                "WHERE i.COD_MER = :m AND (r.NRO_NOTA = :n OR r.NRO_VEN_NOTA = :v)"));
        q.setParam(QStringLiteral("m"), it.codMer);
        q.setParam(QStringLiteral("n"), nroNota);
        q.setParam(QStringLiteral("v"), nroVen);
        q.Open();
        it.imprimiu = !q.Eof();
        q.Close();
        itens << it;
    }
    return itens;
}

vk::Decimal areaATratar(const vk::Decimal& quantidade, const vk::Decimal& dosePorHectare)
{
    if (dosePorHectare.sign() <= 0) return vk::Decimal().round(1);
    return quantidade.divide(dosePorHectare, 1, vk::Rounding::HalfEven);
}

QStringList conferenciaLinha(const LinhaReceita& l, const ListasReceita& listas)
{
    const QString p = QStringLiteral("Produto ") + l.nomMer;
    QStringList m;
    if (l.codProMapa.trimmed().isEmpty()) m << p + QStringLiteral(" esta sem o codigo do produto MAPA");
    if (l.codDiag == 0) m << p + QString::fromUtf8(" esta sem o codigo de diagnóstico");
    if (l.codCult == 0) m << p + QStringLiteral(" esta sem o codigo de cultura");
    if (l.codUniA == 0) m << p + QString::fromUtf8(" esta sem o codigo de unidade de área");
    else if (!listas.unidadesArea.contains(l.codUniA)) m << p + QString::fromUtf8(" unidade de área não localizada");
    if (l.codUniV == 0) m << p + QStringLiteral(" esta sem o codigo de unidade de venda");
    else if (!listas.unidadesVenda.contains(l.codUniV)) m << p + QStringLiteral(" unidade de venda não localizada");
    return m;
}

namespace {

// kSemItens with its reason: the invoice has no items, none of its products has prescription
// data, or none is ticked to generate one.
QString semItensPorque(const QList<ItemNotaReceita>& itens)
{
    bool comCadastro = false;
    for (const ItemNotaReceita& it : itens) comCadastro = comCadastro || it.temCadRec;
    if (itens.isEmpty()) return kSemItens + QString::fromUtf8(": a nota escolhida não tem itens.");
    if (!comCadastro)
        return kSemItens + QString::fromUtf8(": nenhum produto da nota tem cadastro de receita. Cadastre a receita do produto em "
                                             "Cadastros > Receituário agronômico > Cadastro de receituário (ou em \"Ajustar cadastro do "
                                             "receituário\") e escolha a nota de novo.");
    return kSemItens + QString::fromUtf8(": nenhum item está marcado em \"Gera receita\". Marque os itens da receita na lista.");
}

} // namespace

MontagemLinhas montaLinhas(const QList<ItemNotaReceita>& itens, int nroItens, const ListasReceita& listas)
{
    MontagemLinhas r;
    for (const ItemNotaReceita& it : itens) {
        if (!it.temCadRec) continue;
        if (it.gera) {
            LinhaReceita l;
            l.codMer = it.codMer;
            l.nomMer = it.nomMer;
            l.codCli = it.codCli;
            l.qtdRec = it.qtdMer;
            l.cultura = listas.culturas.value(it.codCult, it.cultura);
            l.codProMapa = it.codProMapa;
            l.codDiag = it.codDiag;
            l.codCult = it.codCult;
            l.codUniA = it.codUniA;
            l.codUniV = it.codUniV;
            l.diagnostico = listas.diagnosticos.value(it.codDiag);
            l.areaTra = areaATratar(it.qtdMer, it.qtdPHec);
            r.linhas << l;
            r.rejeitados = conferenciaLinha(l, listas);
            if (!r.rejeitados.isEmpty()) return r;
        }
        if (r.linhas.size() > nroItens) {
            r.mensagem = kItensDemais;
            return r;
        }
    }
    if (r.linhas.isEmpty()) r.mensagem = semItensPorque(itens);
    return r;
}

QStringList conferenciaReceita(const ReceitaParaGravar& r, int artAtual, int artFin)
{
    QStringList m;
    if (artFin < artAtual) m << kSemNumeroArt;
    if (!r.data.isValid()) m << QString::fromUtf8("Data não informada");
    // The technician is asked for only once the range and the date passed.
    if (m.isEmpty() && r.codTec <= 0) m << QString::fromUtf8("Técnico não informado");
    for (const LinhaReceita& l : r.linhas)
        if (l.areaTra.isZero()) {
            m << QString::fromUtf8("Area a tratar não informada");
            break;
        }
    return m;
}

ResultadoReceita gravaReceita(const Contexto& ctx, const ReceitaParaGravar& r)
{
    ResultadoReceita res;
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        // The settings row is locked before its number is read: a second workstation's save
        // waits here for the first one's commit (tried again for a few seconds), and then reads
        // the number that one left, so two prescriptions never share a number.
        for (int tentativa = 1;; ++tentativa) {
            try {
                executa(api, QStringLiteral("UPDATE CONFIGRECEITA SET ART_ATUAL = ART_ATUAL"), {});
                break;
            } catch (const vk::db::DbError& e) {
                if (!e.isLockConflict()) throw;
                if (tentativa >= kTentativasBloqueio) {
                    res.gravacao = vk::Gravacao::falha(QString::fromUtf8(
                        "Outra estação está gravando uma receita: o número de ART não pôde ser reservado, tente novamente."));
                    return res;
                }
                QThread::msleep(100);
            }
        }
        const ConfigReceita cfg = leConfigReceita(api);
        if (cfg.artFin < cfg.artAtual) {
            res.rejeitados << kSemNumeroArt;
            return res;
        }
        res.nroRec = vk::dados::proximaChaveLivre(api, QStringLiteral("GERA_CODIGO_RECEITA"), QStringLiteral("RECEITA"),
                                                  QStringLiteral("NRO_REC"));
        res.nroArt = r.somenteBaixa ? 0 : cfg.artAtual;
        executa(api,
                QStringLiteral("INSERT INTO RECEITA (NRO_VEN_NOTA, NRO_REC, NRO_NOTA, DATA_OPE, COD_CLI, NRO_ART, SERIE_ART, COD_TEC, "
                               "NOM_CLI, REC_ENVIADA, COD_LOGR) VALUES (:v, :r, :n, :d, :c, :a, :s, :t, :nome, 'F', :l)"),
                {{QStringLiteral("v"), r.nroVenNota}, {QStringLiteral("r"), res.nroRec}, {QStringLiteral("n"), r.nroNota},
                 {QStringLiteral("d"), r.data}, {QStringLiteral("c"), r.codCli}, {QStringLiteral("a"), res.nroArt},
                 {QStringLiteral("s"), cfg.serieArt}, {QStringLiteral("t"), r.codTec}, {QStringLiteral("nome"), r.nomCli.left(50)},
                 {QStringLiteral("l"), r.codLogr}});
        for (const LinhaReceita& l : r.linhas)
            executa(api,
                    QStringLiteral("INSERT INTO ITENSRECEITA (NRO_REC, COD_MER, COD_CLI, DATA_OPE, COD_TEC, QTD_REC, CULTURA, AREA_TRATAR, "
                                   "NOM_MER, MODALIDADE, OBS_1, OBS_2, OBS_3, COD_PRO_MAPA, COD_CULT, COD_DIAG, COD_UNI_A, COD_UNI_V, "
                                   "DIAGNOSTICO_I) VALUES (:r, :m, :c, :d, :t, :q, :cul, :a, :nome, :mod, :o1, :o2, :o3, :mapa, :cc, :cd, "
                                   ":ua, :uv, :diag)"),
                    {{QStringLiteral("r"), res.nroRec}, {QStringLiteral("m"), l.codMer}, {QStringLiteral("c"), r.codCli},
                     {QStringLiteral("d"), r.data}, {QStringLiteral("t"), r.codTec}, {QStringLiteral("q"), l.qtdRec.round(2)},
                     {QStringLiteral("cul"), l.cultura.left(30)}, {QStringLiteral("a"), l.areaTra.round(2)},
                     {QStringLiteral("nome"), l.nomMer.left(50)}, {QStringLiteral("mod"), l.modalidade.left(40)},
                     {QStringLiteral("o1"), l.obs1.left(50)}, {QStringLiteral("o2"), l.obs2.left(50)}, {QStringLiteral("o3"), l.obs3.left(50)},
                     {QStringLiteral("mapa"), l.codProMapa.left(20)}, {QStringLiteral("cc"), l.codCult}, {QStringLiteral("cd"), l.codDiag},
                     {QStringLiteral("ua"), l.codUniA}, {QStringLiteral("uv"), l.codUniV}, {QStringLiteral("diag"), l.diagnostico.left(80)}});
        if (!r.somenteBaixa)
            executa(api, QStringLiteral("UPDATE CONFIGRECEITA SET ART_ATUAL = :a"), {{QStringLiteral("a"), cfg.artAtual + 1}});
        ctx.configuracao().Grava_Valor_Referencia(QStringLiteral("cod_tipo_logra"), QString::number(r.codLogr));
        res.gravacao = op.commit();
    } catch (const vk::db::DbError& e) {
        res.gravacao = falhaDe(e);
    }
    if (!res.gravada()) {
        res.nroRec = 0;
        res.nroArt = 0;
    }
    return res;
}

vk::Gravacao eliminaReceita(const Contexto& ctx, int nroRec)
{
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        const QVariantMap p{{QStringLiteral("r"), nroRec}};
        api.DeleteRegistro(QStringLiteral("RECEITA"), QStringLiteral("NRO_REC = :r"), p);
        api.DeleteRegistro(QStringLiteral("ITENSRECEITA"), QStringLiteral("NRO_REC = :r"), p);
        return op.commit();
    } catch (const vk::db::DbError& e) {
        return falhaDe(e);
    }
}

vk::Gravacao gravaNumeroNota(const Contexto& ctx, int nroVenNota, int codCli, int nroRec, int* numero)
{
    if (numero) *numero = -1;
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        const QVariantMap nota = api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v and COD_CLI = :c"),
                                                   {{QStringLiteral("v"), nroVenNota}, {QStringLiteral("c"), codCli}},
                                                   QStringLiteral("NRO_VEN, NRO_NOTA"), QStringLiteral("NRO_VEN"));
        if (nota.isEmpty()) return {};
        const int n = inteiro(nota, "NRO_NOTA");
        executa(api, QStringLiteral("UPDATE RECEITA SET NRO_NOTA = :n WHERE NRO_VEN_NOTA = :v AND COD_CLI = :c AND NRO_REC = :r"),
                {{QStringLiteral("n"), n}, {QStringLiteral("v"), nroVenNota}, {QStringLiteral("c"), codCli}, {QStringLiteral("r"), nroRec}});
        vk::Gravacao g = op.commit();
        if (g && numero) *numero = n;
        return g;
    } catch (const vk::db::DbError& e) {
        return falhaDe(e);
    }
}

AjustesReceita leAjustesReceita(const Contexto& ctx)
{
    ConfigGeralStore& s = ctx.configuracao();
    AjustesReceita a;
    a.pastaSiga = s.Busca_Valor_ReferenciaMemo(QStringLiteral("edtPathSiga_rec"));
    a.doisDiagnosticos = s.Busca_Valor_Referencia(QStringLiteral("Receita_2_Diagnostic")) == QLatin1String("SIM");
    a.textoArtTrt = s.Busca_Valor_Referencia(QStringLiteral("Rec_text_Art_trt"));
    return a;
}

vk::Gravacao gravaConfigReceita(const Contexto& ctx, const ConfigReceita& c, const AjustesReceita& a)
{
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        const QVariantMap p{{QStringLiteral("i"), c.nroItens},       {QStringLiteral("s"), c.serieArt.left(20)},
                            {QStringLiteral("ai"), c.artIni},        {QStringLiteral("af"), c.artFin},
                            {QStringLiteral("aa"), c.artAtual},      {QStringLiteral("saa"), c.regSaa.left(30)},
                            {QStringLiteral("s2"), c.serieArt2.left(10)}, {QStringLiteral("m"), c.modeloRec.left(2)},
                            {QStringLiteral("l"), c.logoRec.left(100)}};
        vk::db::Query q(api.mainDb, &api.mainTx);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM CONFIGRECEITA"));
        q.Open();
        const bool vazia = q.Fields(0).AsInteger() == 0;
        q.Close();
        executa(api,
                vazia ? QStringLiteral("INSERT INTO CONFIGRECEITA (NRO_ITENS, SERIE_ART, ART_INI, ART_FIN, ART_ATUAL, REG_SAA, SERIE_ART2, "
                                       "MODELO_REC, LOGO_REC) VALUES (:i, :s, :ai, :af, :aa, :saa, :s2, :m, :l)")
                      : QStringLiteral("UPDATE CONFIGRECEITA SET NRO_ITENS = :i, SERIE_ART = :s, ART_INI = :ai, ART_FIN = :af, "
                                       "ART_ATUAL = :aa, REG_SAA = :saa, SERIE_ART2 = :s2, MODELO_REC = :m, LOGO_REC = :l"),
                p);
        ConfigGeralStore& s = ctx.configuracao();
        s.Grava_Valor_ReferenciaMemo(QStringLiteral("edtPathSiga_rec"), a.pastaSiga);
        s.Grava_Valor_Referencia(QStringLiteral("Receita_2_Diagnostic"), a.doisDiagnosticos ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        s.Grava_Valor_Referencia(QStringLiteral("Rec_text_Art_trt"), a.textoArtTrt);
        return op.commit();
    } catch (const vk::db::DbError& e) {
        return falhaDe(e);
    }
}

QString modeloDoTexto(const QString& texto) { return texto.left(2); }

} // namespace vk::agro
