/*
 * Chooses the settings row of the company that issues a document and reads values from that
 * document's DANFENFE row. A selection fixes the document kind first, then scans the settings
 * table by CNPJ and takes folder, CNPJ and branch from the matching row. The status readers make a
 * selection of their own, turn its branch into a bound row condition and fetch a single column.
 * The settings table's cursor is shared state: a scan moves it, and a selection without a CNPJ
 * reads wherever it stands.
 */
#include "EmitenteNfe.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/Field.h>
#include <platform/db/Table.h>

#include <QDir>
#include <QRegularExpression>

namespace vk::nfe {

namespace {

// An empty folder stays empty, so "not configured" never turns into the root folder "/".
QString comSeparador(const QString& pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\'))) return pasta;
    return pasta + QLatin1Char('/');
}

vk::db::Table& tabelaConfig(TdtmNFE& nfe)
{
    // The presence test stands first: tblConfigNFE() is asked only once the table is known to be
    // there.
    if (!nfe.tabela(QStringLiteral("ConfigNFE")) || !nfe.tblConfigNFE().Active())
        nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
    return nfe.tblConfigNFE();
}

} // namespace

void EmitenteNfe::AjustaCnpj_do_Emitente(TdtmNFE& nfe, const QString& cnpjTexto, const QString& modelo)
{
    const QString digitos = SoNumeros(cnpjTexto);
    const QString m = modelo.trimmed();
    // The comparison is exact and case-sensitive: "55", "0", an empty text and "cte" all end as
    // NFE. The kind is set before the scan, so it changes even when no row matches.
    tipoDocumento = m == QLatin1String("65")   ? QStringLiteral("NFCE")
                    : m == QLatin1String("99") ? QStringLiteral("NFSE")
                    : m == QLatin1String("CTE")  ? QStringLiteral("CTE")
                    : m == QLatin1String("MDFE") ? QStringLiteral("MDFE")
                                               : QStringLiteral("NFE");
    vk::db::Table& config = tabelaConfig(nfe);
    const bool transporte = tipoDocumento == QLatin1String("CTE") || tipoDocumento == QLatin1String("MDFE");
    // Reads the row under the cursor, so it must run while the scan still stands on the match.
    const auto seleciona = [&] {
        const QString coluna = tipoDocumento == QLatin1String("NFCE")   ? QStringLiteral("PATH_COMUNICACAO_NFC_E")
                               : tipoDocumento == QLatin1String("NFSE") ? QStringLiteral("PATH_COMUNICACAO_NFS_E")
                               : transporte                             ? QStringLiteral("PATH_COMUNICACAO_CTE")
                                                                        : QStringLiteral("PATH_COMUNICACAO");
        QString pasta = config.FieldByName(coluna).AsString().trimmed();
        // The transport documents have their own emitter folder; the invoices fall back to the NF-e's.
        if (pasta.isEmpty() && !transporte) pasta = config.FieldByName(QStringLiteral("PATH_COMUNICACAO")).AsString().trimmed();
        pastaComunicacao = comSeparador(pasta);
        cnpj = SoNumeros(config.FieldByName(QStringLiteral("CNPJ_EMI")).AsString());
        // For CNPJ digits 12345678000195 the branch is "000195"; fewer than nine digits give
        // nothing, hence the "0" below.
        codFilial = cnpj.mid(8, 6);
        if (codFilial.isEmpty()) codFilial = QStringLiteral("0");
    };
    // Comparing as numbers ignores leading zeros lost on either side. A text too long for 64 bits
    // converts to 0 and is handled like an empty CNPJ.
    if (digitos.toULongLong() > 0) {
        // Reset before the scan: without a match the branch ends as "0", while folder and CNPJ
        // keep their earlier values.
        codFilial = QStringLiteral("0");
        for (config.First(); !config.Eof(); config.Next()) {
            if (SoNumeros(config.FieldByName(QStringLiteral("CNPJ_EMI")).AsString()).toULongLong() == digitos.toULongLong()) {
                seleciona();
                return;
            }
        }
        return;
    }
    if (!config.IsEmpty()) seleciona();
}

void EmitenteNfe::ajustaPelaChave(TdtmNFE& nfe, const QString& chave)
{
    // Positions count from 0 here. An empty key yields empty texts, which select the current
    // settings row and the kind NFE.
    AjustaCnpj_do_Emitente(nfe, chave.mid(6, 14), chave.mid(20, 2));
}

QString Condicao_de_Teste(int numero, int modelo, const QString& serie, const QString& codFilial, QVariantMap& params)
{
    params.insert(QStringLiteral("nro_nota"), numero);
    params.insert(QStringLiteral("serie_nota"), serie);
    // Bound as a number, so branch "000195" is compared as 195; the series stays text.
    params.insert(QStringLiteral("cod_filial"), codFilial.toLongLong());
    QString where = QStringLiteral("NRO_NOTA = :nro_nota AND SERIE_NOTA = :serie_nota AND COD_FILIAL = :cod_filial");
    if (modelo > 0) {
        params.insert(QStringLiteral("modelo_nf"), modelo);
        where += QStringLiteral(" AND MODELO_NF = :modelo_nf");
    }
    return where;
}

// The result is also left in `valor`. A refused column name or a key that is not found returns
// `valor` as the caller set it, so give it a default before calling.
QString Numero_do_Status(TdtmNFE& nfe, const QString& cnpj, const QString& coluna, QString& valor, int modelo,
                         const QList<int>& documentos)
{
    EmitenteNfe emitente;
    emitente.AjustaCnpj_do_Emitente(nfe, cnpj, QString::number(modelo));
    // value() gives 0 for a missing entry, so a short list does not fail.
    const int numero = documentos.value(0);
    const int serie = documentos.value(1);
    const int marca = coluna.indexOf(QLatin1Char('^'));
    const QString nomeColuna = (marca >= 0 ? coluna.left(marca) : coluna).trimmed();
    // The column name goes into the statement: only a plain identifier is taken.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificador.match(nomeColuna).hasMatch()) return valor;

    QVariantMap params;
    const QString where = Condicao_de_Teste(numero, modelo, QString::number(serie), emitente.codFilial, params);
    const QVariantMap linha = nfe.primeiraLinha(QStringLiteral("DANFENFE"), where, params, nomeColuna);
    if (linha.isEmpty()) {
        valor = QStringLiteral("0");
        return valor;
    }
    const QString texto = vk::db::Field::textOf(linha.value(nomeColuna.toUpper()));
    if (marca < 0) {
        valor = texto;
        return valor;
    }
    const QString chave = coluna.mid(marca + 1).trimmed().toUpper();
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& l : linhas) {
        const int doisPontos = l.indexOf(QLatin1Char(':'));
        if (doisPontos < 0) continue;
        if (l.left(doisPontos).trimmed().toUpper() == chave) {
            // Cut at the first colon only and not trimmed: "Hora: 10:30" gives " 10:30".
            valor = l.mid(doisPontos + 1);
            return valor;
        }
    }
    return valor;
}

int statusDoDocumento(TdtmNFE& nfe, const QString& cnpj, int modelo, int numero, int serie)
{
    QString valor;
    // The leading "0" makes an empty status read as 0 and leaves "100" as 100; a text that is not
    // a number also gives 0.
    return (QStringLiteral("0") + Numero_do_Status(nfe, cnpj, QStringLiteral("STATUS_NFE"), valor, modelo, {numero, serie}))
        .toInt();
}

} // namespace vk::nfe
