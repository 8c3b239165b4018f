/*
 * Gets the PDF of a transport document from the emitter and passes it to the caller's opener.
 * Open_PDF_CTE_MDFE sets the engine up for the document's type and company, puts a folder check in
 * front of the engine's PDF opener, sends the request when one is wanted, polls for the reply and
 * puts the earlier opener back. Model 58 selects the MDF-e path and other models the CT-e path.
 */
#include "PdfTransporte.h"

#include "ComandosTransporte.h"
#include "EncenacaoCte.h"

#include <data/dtmNFE.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/Field.h>
#include <platform/db/Table.h>

namespace vk::cte {

namespace {

// Returns at the first successful read, otherwise warns and gives SemResposta after 100 tries,
// which is 100 x 500 ms or about 50 seconds of waiting.
int coletaPdf(EmissorTransporte& e, const QList<int>& d, const std::function<void(const QString&)>& aviso)
{
    const bool mdfe = d.value(2) == 58;
    for (int i = 0; i < 100; ++i) {
        const int r = mdfe ? e.ColetaRetorno_MDFe(QStringLiteral("OpenPdfMdfe"), d.value(0), d.value(1), d.value(2))
                           : e.ColetaRetorno(QStringLiteral("OpenPdfCte"), d.value(0), d.value(1), d.value(2));
        if (r == Sucesso) {
            if (e.painelVisivel) { // the file named was not there or not allowed
                aviso(e.memoerro);
                // The message has just gone to the caller, so the flag and text are cleared; left
                // set, the next successful collection would report it again.
                e.painelVisivel = false;
                e.memoerro.clear();
            }
            return r;
        }
        e.relogio().espera(500);
    }
    aviso(QString::fromUtf8("Arquivo de retorno não localizado"));
    return SemResposta;
}

} // namespace

bool Open_PDF_CTE_MDFE(EmissorTransporte& e, ComandosTransporte& cmd, const QString& acao, const QString& cnpj, const QList<int>& documento,
                       const std::function<void(const QString&)>& aviso, const std::function<bool(const QString&)>& abre)
{
    if (documento.size() < 3) return false;
    TdtmNFE& nfe = e.nfe();
    nfe.dtmConectBanco(true);
    if (!nfe.tblConfigNFE().Active()) nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
    e.TipoDocumento = documento[2] == 58 ? QStringLiteral("MDFE") : QStringLiteral("CTE");
    e.AjustaCnpj_do_Emitente(cnpj);
    // Only a PDF inside the emitter's folders is opened.
    const QString pastaPdf = nfe.tblConfigNFE().Eof() ? QString() : nfe.tblConfigNFE().FieldByName(QStringLiteral("PATH_BD_PDF_NFE")).AsString().trimmed();
    const QStringList pastas{pastaPdf, e.PastaComunicacao};
    // The replacement below captures locals and parameters by reference, so the earlier opener has
    // to be restored before this function returns.
    const auto abrePdfAnterior = e.abrePdf;
    e.abrePdf = [&](const QString& arquivo) { return pdfDentroDasPastas(arquivo, pastas) && abre(arquivo); };
    // Any other action takes the asking branch, where a number of zero or less sends nothing and
    // polls nothing.
    if (acao.compare(QLatin1String("COLETAR_RETORNO"), Qt::CaseInsensitive) == 0) {
        coletaPdf(e, documento, aviso);
    } else if (documento[0] > 0) {
        const QVariantMap l = e.linhaDanfe(e.RetornaCondicaoCte(documento[0], documento[1], documento[2], e.CodFilial));
        const QString chave = vk::db::Field::textOf(l.value(QStringLiteral("CHAVE_CTE"))).trimmed();
        if (l.isEmpty()) {
            aviso(QString::fromUtf8("Nota fiscal não localizada no arquivo de DANFES"));
        } else if (chave.size() != 44 || vk::nfe::Verifica_Chave_NFE(chave, QString(), QString(), QString(), QStringLiteral("\r\n")) != QLatin1String("OK")) {
            // The key goes into the emitter's command: one that does not check is not sent.
            aviso(QString::fromUtf8("Chave do documento inválida, o PDF não foi pedido ao emissor."));
        } else {
            cmd.EnviarPathPDF(chave);
            coletaPdf(e, documento, aviso);
        }
    }
    e.abrePdf = abrePdfAnterior;
    return false;
}

} // namespace vk::cte
