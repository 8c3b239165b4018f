/*
 * Looks up a product's tax-benefit code in MERCADORIA_X_CBENEF through RecordApi and, on request,
 * checks its end date. Unusable arguments return before the database is touched, and a standard
 * exception also ends in an empty code, so callers cannot tell a failure from a missing code.
 */
#include "BeneficioFiscal.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <platform/db/Query.h>

#include <QDate>

namespace vk::core {

QString cBenefDoProduto(RecordApi& api, const QString& codigo, const QString& cst, const QString& documento,
                        const QString& validade)
{
    QString cBenef;
    const QString doc = documento.toLower();
    if (cst.size() > 3 || (doc != QLatin1String("nfe") && doc != QLatin1String("nfce"))) return cBenef;
    // The origin digit is dropped: "060" becomes "60" and is searched as the number 60, while "00"
    // gives 0 and returns empty below.
    const QString s = cst.size() == 3 ? cst.mid(1) : cst;
    bool ok = false;
    const int situacao = s.toInt(&ok);
    if (!ok || situacao <= 0) return cBenef;
    try {
        const QString coluna = QStringLiteral("cBenef_") + doc;
        const auto q = api.abreSelecao(QStringLiteral("MERCADORIA_X_CBENEF"), QStringLiteral("Cod_mer = :mer and cod_cst = :cst"),
                                       {{QStringLiteral("mer"), QStringLiteral("0") + codigo}, {QStringLiteral("cst"), situacao}}, {}, coluna);
        if (!q->Eof()) cBenef = q->Fields(0).AsString();
        if (validade.toUpper() == QLatin1String("SIM") && !cBenef.isEmpty()) {
            // The end date is looked up by cBenef_NFE for both document kinds and read as text
            // from cBenef_NFCE. The code still holds on that last day.
            const auto v = api.abreSelecao(QStringLiteral("MERCADORIA_X_CBENEF"), QStringLiteral("Cod_mer = -100 and cod_cst = 999 and cBenef_NFE = :cb"),
                                           {{QStringLiteral("cb"), cBenef}}, {}, QStringLiteral("cBenef_NFCE"));
            if (!v->Eof()) {
                const auto fim = vk::core::strToDate(v->Fields(0).AsString());
                if (fim && QDate::currentDate() > *fim) cBenef = QStringLiteral("SEM CBENEF");
            }
        }
    } catch (const std::exception&) {
        cBenef.clear();
    }
    return cBenef;
}

} // namespace vk::core
