/*
 * Loads the IBGE state, city and country lists from text files into in-memory tables and answers
 * code look-ups over them. Both loads go through linhasArquivoReferencia for decoding and
 * splitting, and the Active state of a table keeps a second call from loading it again.
 * CreateFileEstadoCidade also fills a hash keyed by state letters and normalised city name, which
 * BuscaCidade_IBGE reads after asking for the load itself. State letters and codes come from the
 * fixed list in TfrmFuncoesAplicativo, so BuscaEstado works before a file is read.
 */
#include "core/negocio/TabelasIbge.h"

#include "base/frmfuncvkq.h"
#include "core/negocio/frmFuncoesAplicativo.h"

#include <data/dtmClientes.h>
#include <data/dtmNFE.h>
#include <platform/os/Drives.h>

#include <QFile>
#include <QSet>
#include <QStringDecoder>

TabelasIbge* tabelasIbge = nullptr;

// The reference files come from Windows: UTF-8 when they read as such, else Windows-1252.
QStringList linhasArquivoReferencia(const QString& caminho, bool* achou)
{
    QFile f(caminho);
    *achou = f.open(QIODevice::ReadOnly);
    if (!*achou)
        return {};
    const QByteArray bruto = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bruto);
    // hasError is known once the whole file has been decoded, so the raw bytes are kept and
    // decoded again from the start. Latin-1 stands in when Qt has no windows-1252 codec.
    if (utf8.hasError()) {
        QStringDecoder w1252("windows-1252");
        texto = w1252.isValid() ? QString(w1252(bruto)) : QString::fromLatin1(bruto);
    }
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace {

QString arquivo(const QString& nome) { return vk::os::localPath(vk::os::programFolder() + nome); }

} // namespace

TabelasIbge::TabelasIbge()
{
    using vk::db::FieldType;
    tblEstados.addField(QStringLiteral("Estado"), FieldType::Integer);
    tblEstados.addField(QStringLiteral("Nome"), FieldType::String, 40);
    tblEstados.addField(QStringLiteral("UF"), FieldType::String, 2);
    tblCidades.addField(QStringLiteral("Estado"), FieldType::Integer);
    tblCidades.addField(QStringLiteral("Cidade"), FieldType::String, 60);
    tblCidades.addField(QStringLiteral("cod_ibge"), FieldType::Integer);
    tblCidades.addField(QStringLiteral("uf"), FieldType::String, 2);
    tblPaises.addField(QStringLiteral("cod_pais"), FieldType::Integer);
    tblPaises.addField(QStringLiteral("nome_pais"), FieldType::String, 60);
}

QString TabelasIbge::BuscaEstado(int estado)
{
    return TfrmFuncoesAplicativo::ufDoCodigoIbge(estado);
}

QString TabelasIbge::BuscaEstado(int estado, const QString& uf)
{
    if (estado > 0) return BuscaEstado(estado);
    const int codigo = TfrmFuncoesAplicativo::codigoIbgeUf(uf);
    // codigoIbgeUf trims and raises case, so the code is turned back into letters and compared
    // with the input: "rs" finds 43, 43 gives "RS", and the mismatch answers "0".
    return QString::number(codigo > 0 && BuscaEstado(codigo) == uf ? codigo : 0);
}

Veredicto TabelasIbge::CreateFileEstadoCidade()
{
    if (tblEstados.Active())
        return Veredicto::segue();
    m_codigoCidade.clear();
    // The tables are created before the file is opened, so after a missing file they count as
    // loaded and a later call passes without a refusal.
    tblEstados.CreateDataSet();
    tblCidades.CreateDataSet();
    bool achou = false;
    const QStringList linhas = linhasArquivoReferencia(arquivo(QStringLiteral("Tabela_Cidades_IBGE.txt")), &achou);
    if (!achou) {
        return Veredicto::recusa(QString::fromUtf8("Tabela de cidades não localizada"));
    }
    QSet<int> estados;
    tblEstados.DisableControls();
    tblCidades.DisableControls();
    for (const QString& linha : linhas) {
        const QStringList p = linha.split(QLatin1Char(';'));
        // A usable line has state code, state name, city code and city name, as in "43;Rio Grande
        // do Sul;4314902;Porto Alegre", which ends up under the key "RS|PORTO ALEGRE" with
        // 4314902.
        if (p.size() < 4)
            continue;
        const int estado = p[0].trimmed().toInt();
        const QString uf = BuscaEstado(estado);
        // The state repeats on each of its city lines; the set lets it into tblEstados on the
        // first one.
        if (!estados.contains(estado)) {
            estados.insert(estado);
            tblEstados.AppendRecord({estado, p[1].trimmed(), uf});
        }
        const QString cidade = RemoveAcentos(p[3].trimmed()).toUpper();
        const int codigo = p[2].trimmed().toInt();
        tblCidades.AppendRecord({estado, cidade, codigo, uf});
        // A city of an unknown state number stays in the table but gets no key, since "|CITY"
        // would match a search made with an empty state.
        if (!uf.isEmpty())
            m_codigoCidade.insert(uf + QLatin1Char('|') + cidade, codigo);
    }
    tblEstados.First();
    tblCidades.First();
    tblEstados.EnableControls();
    tblCidades.EnableControls();
    return Veredicto::segue();
}

Veredicto TabelasIbge::CreateFilePais()
{
    if (tblPaises.Active())
        return Veredicto::segue();
    tblPaises.CreateDataSet();
    bool achou = false;
    const QStringList linhas = linhasArquivoReferencia(arquivo(QStringLiteral("tabela_de_paises.txt")), &achou);
    if (!achou) {
        return Veredicto::recusa(QString::fromUtf8("Tabela de paises não localizada"));
    }
    tblPaises.DisableControls();
    for (const QString& linha : linhas) {
        const int codigo = SoNumeros(linha.section(QLatin1Char('\t'), 0, 0)).toInt();
        // Headings and other lines without a number in the first tab column give 0 and are
        // dropped.
        if (codigo == 0)
            continue;
        tblPaises.AppendRecord({codigo, RemoveAcentos(linha.section(QLatin1Char('\t'), 1).trimmed()).toUpper()});
    }
    tblPaises.setIndexFieldNames(QStringLiteral("Nome_Pais"));
    tblPaises.First();
    tblPaises.EnableControls();
    return Veredicto::segue();
}

QString TabelasIbge::BuscaCidade_IBGE(const QString& cidade, const QString& uf, const QString& cep)
{
    CreateFileEstadoCidade();
    // The list keeps names in capitals without accents: a typed "São Paulo" is "SAO PAULO".
    const QString estado = uf.trimmed().toUpper();
    // The name goes through the same trim, accent removal and capitals as at loading; if the two
    // differ, the keys stop matching. With no list loaded the hash is empty and each look-up gives
    // 0.
    auto codigoDe = [&](const QString& nome) {
        return m_codigoCidade.value(estado + QLatin1Char('|') + RemoveAcentos(nome.trimmed()).toUpper(), 0);
    };
    if (const int codigo = codigoDe(cidade); codigo > 0)
        return QString::number(codigo);
    // The postal-code table may name the city differently from what was typed.
    if (dtmNFE && !cep.trimmed().isEmpty()) {
        const auto linhas = dtmNFE->linhas(QStringLiteral("CEP"), QStringLiteral("cep_10 = :cep and uf_cid = :uf"),
                                           {{QStringLiteral("cep"), cep}, {QStringLiteral("uf"), estado}}, {},
                                           QStringLiteral("nom_cid"));
        for (const QVariantMap& l : linhas)
            if (const int codigo = codigoDe(l.value(QStringLiteral("NOM_CID")).toString()); codigo > 0)
                return QString::number(codigo);
    }
    return QStringLiteral("0");
}

void instalaBuscaCidadeIbge(TabelasIbge& tabelas)
{
    // The function keeps a reference, not a copy, so the tables object must outlive the installed
    // look-up.
    BuscaCidade_IBGE = [&tabelas](const QString& cidade, const QString& uf, const QString& cep) {
        return tabelas.BuscaCidade_IBGE(cidade, uf, cep);
    };
}
