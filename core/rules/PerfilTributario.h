#pragma once
// The ICMS tax-profile finder (TRIBUTOS_ICM of the main database): the profile of a kind, a CST
// and rates, created when missing. Used by the sales XML import and by the NFC-e tax jobs.
#include <platform/db/Decimal.h>

#include <QString>

class RecordApi;

namespace vk::toolbox {

// The profile a kind ("NFE" or "NFCE"), a CST and the given rates stand for. The CST's second
// and third characters decide which rates the profile keeps:
//   00, 10, 20 keep the ICMS rate; 10, 30, 60 keep the rate as ST rate and the MVA;
//   99 keeps the ICMS rate, becomes CST "090" and is an ISSQN profile (flag "T").
struct PerfilIcms {
    QString tipo;
    QString cst;
    vk::Decimal base = 100; // Base_Icms: 100 less the base reduction
    vk::Decimal icms;
    vk::Decimal icmsSt;
    vk::Decimal mva;
    vk::Decimal ipi;
    QString issqn = QStringLiteral("F");
    QString descricao() const; // "CST= 060 / Icms= 0 / Icms ST= 18", at most 40 characters
};
PerfilIcms perfilIcms(const QString& tipo, const QString& cst, const vk::Decimal& icms, const vk::Decimal& mva,
                      const vk::Decimal& ipi);

// `load_Trib_Icm`: the Cod_trib of the first TRIBUTOS_ICM row with the profile's kind, CST and
// rates; when there is none, a new profile (the highest code plus one) is inserted through the
// given module (the main data module) and its code returned. The insert is not committed: the
// caller's commit takes it with the rest of its work.
int load_Trib_Icm(RecordApi& banco, const QString& tipo, const QString& cst, const vk::Decimal& icms, const vk::Decimal& mva,
                  const vk::Decimal& ipi);

// Inserts the profile under the highest code plus one (not committed) and returns that code.
// The one way profiles are created, by the import, the tax jobs and the product register.
int inserePerfilIcms(RecordApi& banco, const PerfilIcms& perfil);

} // namespace vk::toolbox
