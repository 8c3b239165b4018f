#include "LivroAgrotoxicos.h"

#include "CamposLidos.h"

#include <base/Windows1252.h>
#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>

#include <QFileInfo>
#include <QSaveFile>

namespace vk::agro {

namespace {


QList<QVariantMap> consulta(vk::db::Database& db, vk::db::Transaction& tx, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(db, &tx);
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    QList<QVariantMap> r;
    for (; !q.Eof(); q.Next()) r << RecordApi::linhaAtual(q);
    q.Close();
    return r;
}

vk::Decimal soma(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    const QList<QVariantMap> l = consulta(api.mainDb, api.mainTx, sql, params);
    return l.isEmpty() ? vk::Decimal() : campoDecimal(l.first(), "S");
}

ParticipanteLivro fornecedor(RecordApi& api, int codigo, const BuscaIbge& ibge)
{
    const QVariantMap f = api.primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}},
                                            QStringLiteral("NOME, CNPJ, ENDERECO, BAIRRO, NOM_CIDADE, UF_CIDADE, CEP"));
    ParticipanteLivro p;
    p.tipo = QStringLiteral("PJ");
    p.documento = soDigitos(campoTexto(f, "CNPJ"));
    p.nome = campoTexto(f, "NOME");
    p.endereco = campoTexto(f, "ENDERECO");
    p.logradouro = codigoLogradouro(p.endereco);
    p.bairro = campoTexto(f, "BAIRRO");
    p.cep = soDigitos(campoTexto(f, "CEP"));
    p.cidade = campoTexto(f, "NOM_CIDADE");
    p.ibge = ibge ? ibge(p.cidade, campoTexto(f, "UF_CIDADE"), campoTexto(f, "CEP")) : QStringLiteral("0");
    if (p.ibge.isEmpty()) p.ibge = QStringLiteral("0");
    return p;
}

} // namespace

QString cnpjDaEmpresa(const Contexto& ctx)
{
    TdtmGerencia* g = ctx.atual(&Contexto::gerencia);
    if (!g || !g->tblEmpresa.Active() || g->tblEmpresa.IsEmpty()) return {};
    return g->tblEmpresa.FieldByName(QStringLiteral("CNPJ")).AsString();
}

QString soDigitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

ParticipanteLivro participanteCliente(RecordApi* receber, int codigo, const BuscaIbge& ibge)
{
    QVariantMap c;
    if (receber)
        c = receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), codigo}},
                                   QStringLiteral("NOME, CNPJ, CPF, TIPOCLI, ENDERECO, BAIRRO, CIDADE, UF, CEP"));
    ParticipanteLivro p;
    const QString tipo = campoTexto(c, "TIPOCLI");
    const bool fisica = tipo == QLatin1String("F") || tipo == QLatin1String("A");
    p.tipo = fisica ? QStringLiteral("PF") : QStringLiteral("PJ");
    p.documento = soDigitos(fisica ? campoTexto(c, "CPF") : campoTexto(c, "CNPJ"));
    p.nome = campoTexto(c, "NOME");
    p.endereco = campoTexto(c, "ENDERECO");
    p.logradouro = codigoLogradouro(p.endereco);
    p.bairro = campoTexto(c, "BAIRRO");
    p.cep = soDigitos(campoTexto(c, "CEP"));
    p.cidade = campoTexto(c, "CIDADE");
    p.ibge = c.isEmpty() || !ibge ? QStringLiteral("0") : ibge(p.cidade, campoTexto(c, "UF"), campoTexto(c, "CEP"));
    if (p.ibge.isEmpty()) p.ibge = QStringLiteral("0");
    return p;
}

QString codigoLogradouro(const QString& endereco)
{
    const QString e = endereco.toUpper();
    if (e.contains(QLatin1String("AV"))) return QStringLiteral("05");
    if (e.contains(QLatin1String("RUA"))) return QStringLiteral("34");
    if (e.contains(QLatin1String("CAP"))) return QStringLiteral("49");
    if (e.contains(QLatin1String("LINHA"))) return QStringLiteral("46");
    return QStringLiteral("01");
}

vk::Decimal quantidadeInformada(const vk::Decimal& quantidade, const vk::Decimal& volume, const QString& unidade, bool multiVolume)
{
    if (!multiVolume || volume <= vk::Decimal()) return quantidade;
    const QString u = unidade.trimmed().toLower();
    if (u == QLatin1String("l") || u == QLatin1String("kg")) return quantidade.divide(volume, 3);
    if (u == QLatin1String("g") || u == QLatin1String("ml")) return quantidade.multiply(1000, 12).divide(volume, 3);
    return quantidade;
}

QString codigoArt(const QDate& data, int nroArt)
{
    return QStringLiteral("BR") + data.toString(QStringLiteral("yyyyMM")) + QStringLiteral("RA") + PreencheZeros(qMax(0, nroArt), 6);
}

QList<ProdutoLivro> produtosDoLivro(TdtmAplicativo& api, const FiltroLivro& f)
{
    QString sql = QStringLiteral(
        "SELECT R.COD_MER, R.NOM_MER, R.PRINC_ATIVO, R.FORMULACAO, R.CONCENTRACAO, R.CLASSE, R.COD_PRO_MAPA, R.EST_INI, R.QTD_VOL_EMB, "
        "R.COD_UNI_E, R.MULTI_VOL, (SELECT FIRST 1 M.UNI_MER FROM MERCADORIAS M WHERE M.COD_RED = R.COD_MER) AS UNI_MER "
        "FROM RECEITUARIO R WHERE R.COD_MER > 0 AND R.IMPRIME = 'T'");
    QVariantMap p;
    if (f.porCodigo) {
        sql += QStringLiteral(" AND R.COD_MER >= :ci AND R.COD_MER <= :cf");
        p.insert(QStringLiteral("ci"), f.codigoIni);
        p.insert(QStringLiteral("cf"), f.codigoFin);
    }
    if (f.porNome) {
        sql += QStringLiteral(" AND R.NOM_MER STARTING WITH :n");
        p.insert(QStringLiteral("n"), f.nome);
    }
    sql += f.ordemNome ? QStringLiteral(" ORDER BY R.NOM_MER") : QStringLiteral(" ORDER BY R.COD_MER");
    if (!api.dtbAplicativoMrg.connected()) api.dtmConectBancoMrg(true);
    QList<ProdutoLivro> r;
    for (const QVariantMap& l : consulta(api.reportDb, api.reportTx, sql, p)) {
        ProdutoLivro x;
        x.codMer = l.value(QStringLiteral("COD_MER")).toInt();
        x.nomMer = campoTexto(l, "NOM_MER");
        x.princAtivo = campoTexto(l, "PRINC_ATIVO");
        x.formulacao = campoTexto(l, "FORMULACAO");
        x.concentracao = campoTexto(l, "CONCENTRACAO");
        x.classe = campoTexto(l, "CLASSE");
        x.codProMapa = campoTexto(l, "COD_PRO_MAPA");
        x.estIni = campoDecimal(l, "EST_INI");
        x.volumeEmbalagem = campoDecimal(l, "QTD_VOL_EMB");
        x.codUniE = l.value(QStringLiteral("COD_UNI_E")).toInt();
        x.multiVolume = campoTexto(l, "MULTI_VOL") == QLatin1String("T");
        x.uniMer = campoTexto(l, "UNI_MER");
        r << x;
    }
    return r;
}

vk::Decimal saldoAnterior(RecordApi& api, const ProdutoLivro& p, const QDate& inicio)
{
    const QVariantMap k{{QStringLiteral("c"), p.codMer}, {QStringLiteral("d"), inicio}};
    vk::Decimal s = p.estIni;
    s -= soma(api, QStringLiteral("SELECT SUM(I.QTD_REC) AS S FROM ITENSRECEITA I JOIN RECEITA R ON R.NRO_REC = I.NRO_REC "
                                  "WHERE I.COD_MER = :c AND R.DATA_OPE < :d"),
              k);
    s += soma(api, QStringLiteral("SELECT SUM(I.QTD_TOTAL) AS S FROM ITENSCOMPRA I JOIN COMPRAS C ON C.COD_FOR = I.COD_FOR AND "
                                  "C.NRO_NOT = I.NRO_NOT AND C.SERIE = I.SERIE AND C.INTEGRADOR = I.INTEGRADOR "
                                  "WHERE I.COD_MER = :c AND C.DATA_EMI < :d AND C.ENTRADA_PEDIDO = 'F' AND C.NOTA_IMOBIL = 'F'"),
              k);
    s += soma(api, QStringLiteral("SELECT SUM(I.QTD_TOTAL) AS S FROM ITENS_NOTA I JOIN NOTA_FISCAL N ON N.NRO_VEN = I.NRO_VEN AND "
                                  "N.INTEGRADOR = I.INTEGRADOR WHERE I.COD_MER = :c AND N.DATA_EMI < :d AND N.TIPO_NOTA = 'E' AND N.NOTA_IMP = 'T'"),
              k);
    return tresCasas(s);
}

MovimentosLivro movimentosDoLivro(TdtmAplicativo& api, RecordApi* receber, int codMer, const QDate& inicio, const QDate& fim, const BuscaIbge& ibge)
{
    const QVariantMap k{{QStringLiteral("c"), codMer}, {QStringLiteral("i"), inicio}, {QStringLiteral("f"), fim}};
    if (!api.dtbAplicativoMrg.connected()) api.dtmConectBancoMrg(true);
    MovimentosLivro r;
    const QString sql = QStringLiteral(
        "SELECT I.QTD_TOTAL AS QTD, C.COD_FOR AS PART, CAST(C.NRO_NOT AS VARCHAR(20)) AS DOC, C.SERIE AS SERIE, C.DATA_EMI AS DATA_EMI, "
        "C.TIPO_COMPRA AS TIPO FROM ITENSCOMPRA I JOIN COMPRAS C ON C.COD_FOR = I.COD_FOR AND C.NRO_NOT = I.NRO_NOT AND C.SERIE = I.SERIE "
        "AND C.INTEGRADOR = I.INTEGRADOR WHERE C.NOTA_IMOBIL = 'F' AND C.DATA_EMI >= :i AND C.DATA_EMI <= :f AND I.COD_MER = :c "
        "UNION ALL "
        "SELECT I.QTD_TOTAL, N.COD_CLI, CAST(N.NRO_NOTA AS VARCHAR(20)), N.SERIE_NFE, N.DATA_EMI, N.TIPO_NOTA FROM ITENS_NOTA I "
        "JOIN NOTA_FISCAL N ON N.NRO_VEN = I.NRO_VEN AND N.INTEGRADOR = I.INTEGRADOR WHERE N.TIPO_NOTA = 'E' AND N.NOTA_IMP = 'T' "
        "AND N.DATA_EMI >= :i AND N.DATA_EMI <= :f AND I.COD_MER = :c ORDER BY 5");
    for (const QVariantMap& l : consulta(api.reportDb, api.reportTx, sql, k)) {
        MovimentoLivro m;
        m.quantidade = campoDecimal(l, "QTD");
        m.documento = campoTexto(l, "DOC");
        m.serie = campoTexto(l, "SERIE");
        m.data = l.value(QStringLiteral("DATA_EMI")).toDate();
        const int part = l.value(QStringLiteral("PART")).toInt();
        m.participante = campoTexto(l, "TIPO") == QLatin1String("E") ? participanteCliente(receber, part, ibge) : fornecedor(api, part, ibge);
        r.entradas << m;
    }
    const QString sqlRec = QStringLiteral(
        "SELECT I.QTD_REC, R.COD_CLI, R.DATA_OPE, R.NRO_NOTA, R.NRO_ART, R.NOM_CLI, R.COD_LOGR FROM ITENSRECEITA I "
        "JOIN RECEITA R ON R.NRO_REC = I.NRO_REC WHERE I.COD_MER = :c AND R.DATA_OPE >= :i AND R.DATA_OPE <= :f ORDER BY R.DATA_OPE");
    for (const QVariantMap& l : consulta(api.reportDb, api.reportTx, sqlRec, k)) {
        MovimentoLivro m;
        m.saida = true;
        m.quantidade = campoDecimal(l, "QTD_REC");
        const int nota = l.value(QStringLiteral("NRO_NOTA")).toInt();
        const int cli = l.value(QStringLiteral("COD_CLI")).toInt();
        m.documento = QString::number(nota);
        m.serie = campoTexto(api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_NOTA = :n AND COD_CLI = :c"),
                                      {{QStringLiteral("n"), nota}, {QStringLiteral("c"), cli}}, QStringLiteral("SERIE_NFE")),
                    "SERIE_NFE");
        if (m.serie.isEmpty()) m.serie = QStringLiteral("0");
        m.data = l.value(QStringLiteral("DATA_OPE")).toDate();
        m.nroArt = l.value(QStringLiteral("NRO_ART")).toInt();
        m.nomCli = campoTexto(l, "NOM_CLI");
        m.participante = participanteCliente(receber, cli, ibge);
        m.participante.logradouro = QString::number(l.value(QStringLiteral("COD_LOGR")).toInt());
        r.saidas << m;
    }
    return r;
}

QString campoSiga(const QString& texto)
{
    QString s = texto;
    for (QChar& c : s)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(';')) c = QLatin1Char(' ');
    return s;
}

QString linhaCabecalhoTemporario(const QDate& hoje, const QDate& inicio, const QDate& fim)
{
    return QStringList{dataBr(hoje), dataBr(inicio), dataBr(fim)}.join(QLatin1Char(';'));
}

QString linhaProdutoTemporario(const QString& cnpj, const QString& regSaa, const ProdutoLivro& p, const QString& nomeUnidade,
                               const QDate& inicio, const QDate& fim, int movimentos)
{
    return QStringList{soDigitos(cnpj), campoSiga(regSaa), campoSiga(p.codProMapa), p.volumeEmbalagem.toShortString(), campoSiga(nomeUnidade),
                       QString::number(p.codUniE), dataBr(inicio), dataBr(fim), QString::number(movimentos), campoSiga(p.nomMer)}
        .join(QLatin1Char(';'));
}

QString linhaMovimentoTemporario(const MovimentoLivro& m, const vk::Decimal& quantidade)
{
    const ParticipanteLivro& p = m.participante;
    return QStringList{campoSiga(m.documento),
                       campoSiga(m.serie),
                       dataBr(m.data),
                       p.tipo,
                       campoSiga(p.documento),
                       campoSiga(p.nome),
                       campoSiga(p.logradouro),
                       campoSiga(p.endereco.left(50)),
                       QStringLiteral("0"),
                       QString(),
                       campoSiga(p.bairro),
                       campoSiga(p.cep),
                       p.ibge,
                       p.ibge.left(2),
                       m.saida ? QStringLiteral("S") : QStringLiteral("E"),
                       m.saida ? codigoArt(m.data, m.nroArt) : QString(),
                       quantidade.toShortString()}
        .join(QLatin1Char(';'));
}

QStringList criticasProduto(const ProdutoLivro& p)
{
    const QString base = QStringLiteral("Produto: ") + QString::number(p.codMer) + QStringLiteral(" - ") + p.nomMer + QStringLiteral(" Cod.MAPA: ")
                         + p.codProMapa;
    QStringList r;
    if (p.volumeEmbalagem.isZero()) r << base + QStringLiteral(" = sem quantidade de volume informado");
    if (p.codProMapa.isEmpty()) r << base + QStringLiteral(" = sem codigo MAPA informado");
    if (p.codUniE == 0) r << base + QStringLiteral(" = sem unidade de embalagem informada.");
    return r;
}

bool gravaArquivoWindows1252(const QString& caminho, const QStringList& linhas, QString* erro)
{
    QByteArray bytes;
    for (const QString& l : linhas) {
        QString s = l;
        if (!vk::texto::emWindows1252(s))
            for (QChar& c : s)
                if (!vk::texto::emWindows1252(QStringView(&c, 1))) c = QLatin1Char('?');
        bytes += vk::texto::emWindows1252(s).value_or(QByteArray());
        bytes += "\r\n";
    }
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (erro) *erro = QString::fromUtf8("Não foi possível gravar o arquivo %1.").arg(QFileInfo(caminho).fileName());
        return false;
    }
    return true;
}

} // namespace vk::agro
