#include "ImpressaoReceita.h"

#include "CamposLidos.h"

#include "Receituario.h"
#include "ReceituarioProduto.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::agro {

namespace {


// A memo's lines as its box counts them: a last line break opens no line.
int linhasDoTexto(const QString& texto)
{
    QString s = texto;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (s.endsWith(QLatin1Char('\n'))) s.chop(1);
    if (s.isEmpty()) return 0;
    return int(s.count(QLatin1Char('\n'))) + 1;
}

// One row per prescription line whose product has prescription data, the database's order.
const char* const kConsulta =
    "SELECT R.NRO_REC, R.DATA_OPE, R.SERIE_ART, R.COD_CLI, R.NRO_NOTA, R.NRO_ART, R.COD_TEC, R.NOM_CLI, "
    "I.CULTURA, I.NOM_MER, I.COD_MER, I.QTD_REC, I.AREA_TRATAR, I.COD_UNI_A, I.DIAGNOSTICO_I, I.OBS_1, I.OBS_2, I.OBS_3, "
    "P.DIAGNOSTICO, P.DOSAGEM, P.CARENCIA, P.EPOC_APLI, P.EPOC_APLIC2, P.EPOC_APLIC3, P.EQUIPAMENTO, P.FITOTOXIDADE, "
    "P.TOXIDADE, P.MODALIDADE AS MODALIDADE_PRODUTO, P.ORIENTACAO, P.OBSERVACAO, P.OBS1, P.OBS2, P.OBS3, P.OBS4 "
    "FROM RECEITA R JOIN ITENSRECEITA I ON I.NRO_REC = R.NRO_REC JOIN RECEITUARIO P ON P.COD_MER = I.COD_MER "
    "WHERE R.NRO_REC = :n";

} // namespace

QString numeroReceitaImpresso(const QString& serieArt, int nroArt)
{
    if (serieArt.left(2).toUpper() == QLatin1String("BR")) return serieArt.left(8) + QStringLiteral("RA") + PreencheZeros(nroArt, 6);
    return QString::number(nroArt);
}

QString tituloProfissao(const QString& tipProf)
{
    if (tipProf == QLatin1String("E")) return QString::fromUtf8("Engenheiro Agronômo:");
    if (tipProf == QLatin1String("T")) return QString::fromUtf8("Técnico Agricola:");
    return QString::fromUtf8("Responsável Técnico:");
}

QString tituloRegistro(const QString& tipProf)
{
    return tipProf == QLatin1String("E") ? QString::fromUtf8("CREA Nº:") : QString::fromUtf8("CFTA Nº:");
}

QString rotuloVinculo(const QString& textoArtTrt, const QString& proprio)
{
    if (textoArtTrt.isEmpty()) return proprio;
    return QString::fromUtf8("Vinculada à ") + textoArtTrt + QString::fromUtf8(" nº :");
}

int pontosCaixaTexto(const QString& texto) { return linhasDoTexto(texto) > 4 ? 4 : 6; }

QString diagnosticoImpresso(bool doisDiagnosticos, const QString& diagnosticoLinha, const QString& diagnosticoProduto)
{
    if (doisDiagnosticos) {
        if (diagnosticoProduto.isEmpty()) return diagnosticoLinha;
        return diagnosticoLinha + QStringLiteral(" - ") + diagnosticoProduto;
    }
    return diagnosticoLinha.isEmpty() ? diagnosticoProduto : diagnosticoLinha;
}

ReceitaImpressa leReceitaImpressa(const Contexto& ctx, int nroRec, bool doisDiagnosticos, const QString& textoArtTrt,
                                  const QMap<int, QString>& unidadesArea)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    ReceitaImpressa r;
    const ConfigReceita cfg = leConfigReceitaOnde(api, QStringLiteral("ART_ATUAL > 0"));
    r.modelo = cfg.modeloRec.trimmed();
    r.serieArt2 = cfg.serieArt2;
    r.logo = cfg.logoRec.trimmed();
    r.rotuloVinculo01 = rotuloVinculo(textoArtTrt, QString::fromUtf8("Vinculada à TRT nº :"));
    r.rotuloVinculo02 = rotuloVinculo(textoArtTrt, QString::fromUtf8("Vinculada à ART nº :"));

    QList<QVariantMap> linhas;
    {
        vk::db::Query q(api.mainDb, &api.mainTx);
        q.setSql(QLatin1String(kConsulta));
        q.setParam(QStringLiteral("n"), nroRec);
        q.Open();
        for (; !q.Eof(); q.Next()) linhas << RecordApi::linhaAtual(q); // every row read, three print
        q.Close();
    }
    const QVariantMap cab = linhas.value(0);
    const QVariantMap tec = api.primeiraLinha(QStringLiteral("TECNICOAGRICOLA"), QStringLiteral("COD_TEC = :c"),
                                              {{QStringLiteral("c"), cab.value(QStringLiteral("COD_TEC")).toInt()}});
    const QString tip = campoTexto(tec, "TIP_PROF");
    r.tituloProfissao = tituloProfissao(tip);
    r.tituloRegistro = tituloRegistro(tip);
    r.nomeTec = campoTexto(tec, "NOM_TEC");
    r.registroTec = campoTexto(tec, "CREA_TEC");
    r.cpfTec = campoTexto(tec, "CPF_TEC");
    r.enderecoTec = campoTexto(tec, "END_TEC");
    r.cidadeTec = tec.isEmpty() ? QString() : campoTexto(tec, "CID_TEC") + QLatin1Char(' ') + campoTexto(tec, "UF_TEC");

    TdtmGerencia* g = ctx.atual(&Contexto::gerencia);
    if (g && g->tblEmpresa.Active() && !g->tblEmpresa.IsEmpty()) {
        const auto e = [g](const char* c) { return g->tblEmpresa.FieldByName(QLatin1String(c)).AsString().trimmed(); };
        r.empNome = e("NOME");
        r.empEndereco = e("ENDERECO");
        r.empBairro = e("BAIRRO");
        r.empCidadeUf = e("CIDADEUF");
        r.empCep = e("CEP");
        r.empCnpj = e("CNPJ");
        r.empIe = e("IE");
        r.empFone = e("FONE1");
        r.empEmail = e("EMAIEL");
        r.empFax = e("FAX");
    }
    if (cab.isEmpty()) return r; // no line with prescription data: the fixed texts only

    r.numero = numeroReceitaImpresso(campoTexto(cab, "SERIE_ART"), cab.value(QStringLiteral("NRO_ART")).toInt());
    r.serieArt = campoTexto(cab, "SERIE_ART");
    r.nroNota = QString::number(cab.value(QStringLiteral("NRO_NOTA")).toInt());
    const QDate data = cab.value(QStringLiteral("DATA_OPE")).toDate();
    r.linhaData = r.empCidadeUf + (data.isValid() ? DataPorExtenso(QString(), data) : QString());

    TdtmReceber* receber = ctx.atual(&Contexto::receber);
    if (receber) {
        const QVariantMap c = receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                                     {{QStringLiteral("c"), cab.value(QStringLiteral("COD_CLI")).toInt()}},
                                                     QStringLiteral("NOME, ENDERECO, BAIRRO, CIDADE"));
        if (!c.isEmpty()) {
            r.clienteNome = campoTexto(c, "NOME");
            r.clienteLocal = campoTexto(c, "ENDERECO") + QStringLiteral(" / ") + campoTexto(c, "BAIRRO");
            r.clienteMunicipio = campoTexto(c, "CIDADE");
        }
    }

    for (int i = 0; i < qMin(3, int(linhas.size())); ++i) {
        const QVariantMap& l = linhas.at(i);
        LinhaReceitaImpressa p;
        p.cultura = campoTexto(l, "CULTURA");
        p.area = campoDecimal(l, "AREA_TRATAR");
        const int uni = l.value(QStringLiteral("COD_UNI_A")).toInt();
        p.unidadeArea = unidadesArea.contains(uni) ? unidadesArea.value(uni) : QStringLiteral("hectares");
        p.diagnosticoLinha = campoTexto(l, "DIAGNOSTICO_I");
        p.diagnostico = diagnosticoImpresso(doisDiagnosticos, p.diagnosticoLinha, campoTexto(l, "DIAGNOSTICO"));
        p.produto = campoTexto(l, "NOM_MER");
        p.quantidade = campoDecimal(l, "QTD_REC");
        p.unidadeVenda = campoTexto(api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                             {{QStringLiteral("c"), l.value(QStringLiteral("COD_MER")).toInt()}}, QStringLiteral("UNI_MER")),
                           "UNI_MER");
        p.dosagem = campoTexto(l, "DOSAGEM");
        p.carencia = campoTexto(l, "CARENCIA");
        p.epoca1 = campoTexto(l, "EPOC_APLI");
        p.epoca2 = campoTexto(l, "EPOC_APLIC2");
        p.epoca3 = campoTexto(l, "EPOC_APLIC3");
        p.equipamento = campoTexto(l, "EQUIPAMENTO");
        p.fitotoxidade = campoTexto(l, "FITOTOXIDADE");
        p.toxidade = campoTexto(l, "TOXIDADE");
        p.modalidade = campoTexto(l, "MODALIDADE_PRODUTO");
        p.orientacao = textoOrientacao(l.value(QStringLiteral("ORIENTACAO")));
        p.observacao = l.value(QStringLiteral("OBSERVACAO")).toString();
        p.obsProduto = {campoTexto(l, "OBS1"), campoTexto(l, "OBS2"), campoTexto(l, "OBS3"), campoTexto(l, "OBS4")};
        p.obsLinha = {campoTexto(l, "OBS_1"), campoTexto(l, "OBS_2"), campoTexto(l, "OBS_3")};
        r.linhas << p;
    }
    return r;
}

} // namespace vk::agro
