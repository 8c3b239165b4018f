#pragma once
// The tax codes of a product, without windows: the ICMS/IPI and PIS/COFINS profiles that plain
// tax figures stand for (found, or created), the tax-benefit code per CST, the CEST that an NCM
// falls in, the profiles a purchase item gives a new product, and the NFC-e consistency rules
// checked at save. Values read from outside (XML items, typed codes) reach SQL only as
// parameters.
#include <platform/db/Decimal.h>

#include <QString>
#include <QStringList>

class ConfigGeralStore;
class Operacao;
class TdtmAplicativo;

namespace vk::produto {

// The CEST text form: the code zero-filled to 7 digits as "NN.NNN.NN"; empty for 0.
QString textoCest(qint64 codigo);
// The same from a text (only its digits count).
QString textoCest(const QString& texto);

// These read and write the main database through the caller's operation and never commit:
// the caller's commit keeps the profiles with whatever else it stores.
//
// `load_Trib_Icm`: the Cod_Trib of the TRIBUTOS_ICM profile of the kind ("NFE" or "NFCE") with
// the CST and rates given (the base is 100 minus the reduction; the MVA counts for NF-e only).
// When there is none and `podeCriar` (setting chkAutoCadCst_Compra), the profile is created
// under the highest code plus one; otherwise 0.
int load_Trib_Icm(Operacao& op, const QString& tipo, const QString& cst, const vk::Decimal& reducao,
                  const vk::Decimal& mva, const vk::Decimal& icmsSt, const vk::Decimal& icms, bool podeCriar);
// Whether the shop lets purchases create profiles (setting chkAutoCadCst_Compra).
bool criaPerfilNaCompra(ConfigGeralStore* config);

// `load_Trib_PC`: the Cod_Trib of the TRIBUTOS_PC profile of the CFOP whose PC_ECF begins with
// the CST; created when there is none.
int load_Trib_PC(Operacao& op, const QString& cst, const QString& cfop);

// `add_cBenef`: the product's tax-benefit code for the CST of an item (origin digit first).
// Nothing for an empty code.
void add_cBenef(Operacao& op, const QString& cBenef, const QString& cstItem, int produto);

// An NCM has eight digits, leading zeros included ("01012100"); the product and NCM tables keep
// it as a number, so every text of it (edits, grids, searches, files, other tables' text
// columns) is made by textoNcm.
constexpr int kDigitosNcm = 8;
// The NCM's text form: zero-filled to eight digits; empty for 0 or less.
QString textoNcm(qint64 ncm);
// The same from a text (only its digits count): "1012100" and "0101.21.00" give "01012100".
QString textoNcm(const QString& texto);

// The CEST (text form) of the first 2018 CEST row whose NCM range covers the NCM; empty when none.
QString cestDoNcm(TdtmAplicativo& api, qint64 ncm);
// Whether the NCM table knows the code.
bool ncmConhecido(TdtmAplicativo& api, qint64 ncm);

// What a purchase item's CST (origin digit followed by the CST or CSOSN) gives a new product.
struct PerfilCompra {
    QString icmProg;   // fiscal-printer rate code
    QString cstPerfil; // CST of the ICMS profile
    QString cfop;      // CFOP of the PIS/COFINS profile
    vk::Decimal icms;
    vk::Decimal icmsSt;
    vk::Decimal reducao;
};
PerfilCompra perfilDaCompra(const QString& cstItem, bool regimeNormal, const vk::Decimal& icmsItem,
                            const vk::Decimal& icmsStItem, const vk::Decimal& reducaoItem);
// The first PIS/COFINS profile (in description order) of the CFOP whose CST number is 2 or less
// when the item pays PIS, above 2 otherwise; 0 when none.
int perfilPisCofinsDaCompra(TdtmAplicativo& api, const QString& cfop, const vk::Decimal& aliquotaPis);

// The NFC-e rules at save. `cfopEcf` is the CFOP_ECF of the product's PIS/COFINS profile,
// `cstNfce` the CST of its NFC-e profile and `aliquotaIss` that profile's ICMS_V.
struct ProdutoNfce {
    int tributoNfce = 0;
    QString cfopEcf;
    QString cstNfce;
    bool servico = false;
    bool temListaServico = false;
    vk::Decimal aliquotaIss;
};
QStringList rejeitadosNfce(const ProdutoNfce& p);

} // namespace vk::produto
