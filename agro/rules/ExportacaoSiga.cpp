#include "ExportacaoSiga.h"

#include "CamposLidos.h"

#include "ReceituarioProduto.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::agro {

namespace {

QDate dataDe(const QString& s) { return QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy")); }

} // namespace

QString nomeArquivoSiga(const QString& prefixo, const QString& documento, const QDate& fimPeriodo, const QDateTime& agora)
{
    return prefixo + soDigitos(documento) + QLatin1Char('_') + fimPeriodo.addDays(2).toString(QStringLiteral("ddMMyyyy")) +
           agora.toString(QStringLiteral("HHmmss")) + QStringLiteral(".csv");
}

QString textoSiga(const QString& texto, int tamanho)
{
    return campoSiga(texto).left(tamanho);
}

std::optional<QString> serieArtSiga(const QString& serieArt, const QDate& data)
{
    const QString s = serieArt.trimmed();
    if (s.startsWith(QLatin1String("BR"))) return s;
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (!ok || n < 0) return std::nullopt;
    return QStringLiteral("BR") + data.toString(QStringLiteral("yyyyMM")) + PreencheZeros(n, 5);
}

QList<ReceitaListada> receitasDoPeriodo(RecordApi& api, int codTec, const QDate& inicio, const QDate& fim)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("SELECT R.NRO_REC, R.NRO_NOTA, R.DATA_OPE, R.COD_CLI, R.NRO_ART, R.SERIE_ART, R.COD_LOGR, R.NOM_CLI, R.REC_ENVIADA "
                            "FROM RECEITA R JOIN TECNICOAGRICOLA T ON T.COD_TEC = R.COD_TEC "
                            "WHERE R.DATA_OPE >= :i AND R.DATA_OPE <= :f AND R.COD_TEC = :t ORDER BY R.DATA_OPE DESC, R.NRO_REC DESC"));
    q.setParams({{QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}, {QStringLiteral("t"), codTec}});
    q.Open();
    QList<ReceitaListada> r;
    for (; !q.Eof(); q.Next()) {
        const QVariantMap l = RecordApi::linhaAtual(q);
        ReceitaListada x;
        x.nroRec = l.value(QStringLiteral("NRO_REC")).toInt();
        x.nroNota = l.value(QStringLiteral("NRO_NOTA")).toInt();
        x.dataOpe = l.value(QStringLiteral("DATA_OPE")).toDate();
        x.codCli = l.value(QStringLiteral("COD_CLI")).toInt();
        x.nroArt = l.value(QStringLiteral("NRO_ART")).toInt();
        x.serieArt = campoTexto(l, "SERIE_ART");
        x.codLogr = l.value(QStringLiteral("COD_LOGR")).toInt();
        x.nomCli = campoTexto(l, "NOM_CLI");
        x.enviada = campoTexto(l, "REC_ENVIADA") == QLatin1String("T");
        r << x;
    }
    q.Close();
    return r;
}

ArquivoReceitas montaArquivoReceitas(RecordApi& api, RecordApi* receber, const BuscaIbge& ibge, const QString& cnpjEmpresa,
                                     const QString& cpfTecnico, const QDate& inicio, const QDate& fim,
                                     const QList<ReceitaListada>& receitas, const QSet<int>& unidadesArea)
{
    ArquivoReceitas a;
    QStringList corpo;
    for (const ReceitaListada& r : receitas) {
        if (r.nroArt <= 0) continue; // without an ART number it is not sent
        const std::optional<QString> serie = serieArtSiga(r.serieArt, r.dataOpe);
        if (!serie) {
            a.recusa = QString::fromUtf8("Receita %1: a série da ART \"%2\" não começa com BR nem é um número.").arg(r.nroRec).arg(r.serieArt);
            a.linhas.clear();
            return a;
        }
        vk::db::Query q(api.mainDb, &api.mainTx);
        q.setSql(QStringLiteral("SELECT I.QTD_REC, I.AREA_TRATAR, I.NOM_MER, I.MODALIDADE, I.OBS_1, I.OBS_2, I.OBS_3, I.COD_PRO_MAPA, I.COD_DIAG, "
                                "I.COD_CULT, I.COD_UNI_A, I.COD_UNI_V, P.EPOC_APLI, P.CARENCIA, P.OBS1, P.OBS2, P.OBS3, P.OBS4, P.QTD_P_HEC, "
                                "P.ORIENTACAO FROM ITENSRECEITA I JOIN RECEITUARIO P ON P.COD_MER = I.COD_MER WHERE I.NRO_REC = :n"));
        q.setParam(QStringLiteral("n"), r.nroRec);
        q.Open();
        QList<QVariantMap> itens;
        for (; !q.Eof(); q.Next()) itens << RecordApi::linhaAtual(q);
        q.Close();

        const ParticipanteLivro c = participanteCliente(receber, r.codCli, ibge);
        corpo << QStringList{soDigitos(cpfTecnico),
                             codigoArt(r.dataOpe, r.nroArt),
                             *serie,
                             c.tipo,
                             campoSiga(c.documento),
                             textoSiga(c.nome, 50),
                             c.ibge,
                             QString::number(r.codLogr),
                             textoSiga(c.endereco, 50),
                             QStringLiteral("0"),
                             QString(),
                             campoSiga(c.bairro),
                             campoSiga(c.cep),
                             dataBr(r.dataOpe),
                             QString::number(itens.size())}
                     .join(QLatin1Char(';'));
        for (const QVariantMap& i : itens) {
            const QString inicioCritica = QStringLiteral("Produto: ") + campoTexto(i, "COD_PRO_MAPA") + QStringLiteral(" - ") + campoTexto(i, "NOM_MER");
            const int uniA = i.value(QStringLiteral("COD_UNI_A")).toInt();
            bool recusado = false;
            if (!unidadesArea.contains(uniA)) {
                a.criticas << inicioCritica + QStringLiteral(": unidade de área não localizada");
                recusado = true;
            }
            if (campoTexto(i, "EPOC_APLI").isEmpty()) {
                a.criticas << inicioCritica + QStringLiteral(": época de aplicação não informada");
                recusado = true;
            }
            if (recusado) continue;
            const QString obs = QStringList{campoTexto(i, "OBS1"), campoTexto(i, "OBS2"), campoTexto(i, "OBS3"), campoTexto(i, "OBS4"), campoTexto(i, "OBS_1"), campoTexto(i, "OBS_2"), campoTexto(i, "OBS_3")}.join(
                QLatin1Char(' '));
            corpo << QStringList{QString::number(i.value(QStringLiteral("COD_CULT")).toInt()),
                                 campoSiga(campoTexto(i, "COD_PRO_MAPA")),
                                 QString::number(i.value(QStringLiteral("COD_DIAG")).toInt()),
                                 campoDecimal(i, "QTD_P_HEC").toShortString(),
                                 QString::number(uniA),
                                 textoSiga(campoTexto(i, "EPOC_APLI"), 60),
                                 campoDecimal(i, "AREA_TRATAR").toShortString(),
                                 QString::number(uniA),
                                 campoDecimal(i, "QTD_REC").toShortString(),
                                 QString::number(i.value(QStringLiteral("COD_UNI_V")).toInt()),
                                 textoSiga(campoTexto(i, "CARENCIA"), 50),
                                 textoSiga(campoTexto(i, "MODALIDADE"), 40),
                                 textoSiga(textoOrientacao(i.value(QStringLiteral("ORIENTACAO"))), 400),
                                 textoSiga(obs, 400)}
                         .join(QLatin1Char(';'));
        }
        ++a.exportadas;
    }
    a.linhas << QStringList{soDigitos(cnpjEmpresa), dataBr(inicio), dataBr(fim), QString::number(a.exportadas)}.join(QLatin1Char(';'));
    a.linhas << corpo;
    return a;
}

vk::Gravacao marcaReceitasEnviadas(const Contexto& ctx, const QList<int>& nroRecs, const QDate& inicio, const QDate& fim)
{
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        vk::db::Query q(api.mainDb, &api.mainTx);
        q.setSql(QStringLiteral("UPDATE RECEITA SET REC_ENVIADA = 'T' WHERE NRO_REC = :n"));
        for (const int n : nroRecs) {
            q.setParam(QStringLiteral("n"), n);
            q.ExecSQL();
        }
        ConfigGeralStore& s = ctx.configuracao();
        s.Grava_Valor_Referencia(QStringLiteral("rec_data_env1"), dataBr(inicio));
        s.Grava_Valor_Referencia(QStringLiteral("rec_data_env2"), dataBr(fim));
        return op.commit();
    } catch (const vk::db::DbError& e) {
        return vk::Gravacao::falha(textoParaUsuario(e));
    }
}

LivroSiga leLivroTemporario(const QStringList& linhas)
{
    LivroSiga l;
    if (linhas.isEmpty()) return l;
    const QStringList cab = linhas.first().split(QLatin1Char(';'));
    l.gerado = dataDe(cab.value(0));
    l.inicio = dataDe(cab.value(1));
    l.fim = dataDe(cab.value(2));
    l.valido = l.gerado.isValid() && l.inicio.isValid() && l.fim.isValid();
    for (int n = 1; n < linhas.size(); ++n) {
        const QString& linha = linhas.at(n);
        if (linha.isEmpty()) continue;
        const QStringList campos = linha.split(QLatin1Char(';'));
        if (campos.first().size() >= 10) {
            ProdutoSiga p;
            p.linha = n + 1;
            p.campos = campos;
            p.texto = campos.mid(0, 8).join(QLatin1Char(';'));
            p.movimentos = campos.value(8).toInt();
            l.produtos << p;
            continue;
        }
        if (l.produtos.isEmpty()) continue; // a movement before any product belongs to none
        ProdutoSiga& p = l.produtos.last();
        const int corte = int(linha.lastIndexOf(QLatin1Char(';')));
        const QString texto = linha.left(corte);
        const vk::Decimal qtd = vk::Decimal::fromString(linha.mid(corte + 1)).value_or(vk::Decimal());
        auto it = std::find_if(p.linhasMovimento.begin(), p.linhasMovimento.end(), [&](const auto& m) { return m.first == texto; });
        if (it != p.linhasMovimento.end()) {
            it->second += qtd;
            --p.movimentos;
        } else {
            p.linhasMovimento.append({texto, qtd});
        }
    }
    return l;
}

QStringList linhasArquivoLivro(const LivroSiga& livro)
{
    // Products of equal text merge into the first of them: counts summed, movements moved.
    QList<ProdutoSiga> produtos;
    for (const ProdutoSiga& p : livro.produtos) {
        auto it = std::find_if(produtos.begin(), produtos.end(), [&](const ProdutoSiga& q) { return q.texto == p.texto; });
        if (it == produtos.end()) {
            produtos << p;
            continue;
        }
        it->movimentos += p.movimentos;
        it->linhasMovimento << p.linhasMovimento;
    }
    QStringList r;
    for (ProdutoSiga& p : produtos) {
        const QStringList& c = p.campos;
        r << QStringList{c.value(0), soDigitos(c.value(1)), c.value(2), c.value(3), c.value(5), c.value(6), c.value(7), QString::number(p.movimentos)}
                 .join(QLatin1Char(';'));
        std::stable_sort(p.linhasMovimento.begin(), p.linhasMovimento.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [texto, qtd] : p.linhasMovimento) r << texto + QLatin1Char(';') + qtd.toShortString();
    }
    return r;
}

} // namespace vk::agro
