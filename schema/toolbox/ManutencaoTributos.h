#pragma once
// Toolbox jobs on the tax codes of products and coupon items: the NFC-e ICMS profile of every
// product from its fiscal-printer rate code (also run once by the schema upgrade), the tax
// columns of coupon items rewritten from the products' profiles, and the NCM and CEST reloads
// of the upgrade run by hand.
//
// Every job runs as TarefaManutencao says (the bar given is its progress bar) and answers true
// when its work was committed; false when the question was declined (nothing written) or when it
// failed (rolled back, and the failure was shown).
#include <QDate>
#include <QString>

#include <functional>

#include <platform/db/Decimal.h>

class QProgressBar;

namespace vk::toolbox {


// The NFC-e profile a fiscal-printer rate code asks of the tax profile finder: the CST and
// ICMS rate handed to it, or none (`valido` false) for a rate code up to 15 with no rate.
struct PerfilNfce {
    bool valido = false;
    QString cst;
    vk::Decimal icms;
};
// codProg: the ALIQUOTAS code (up to 15 ICMS rates, 16 and above special codes);
// regimeNormal: the company's tax regime is the normal one (CONFIGNFE COD_REG_TRIB 3).
PerfilNfce perfilNfceDoCodigoFiscal(int codProg, const vk::Decimal& aliquota, bool regimeNormal);
// The profile products end with when their rate code gave none: "040" (normal) or "0103".
PerfilNfce perfilNfcePadrao(bool regimeNormal);

// "Ajusta Tributos de NFCE": asks "Ajustar tributos para NFCE ?" first, then AjustaTribNfce.
bool btnAjustaTribNfce(QProgressBar* barra = nullptr);
// Gives every product `cod_tri_Nfce` from its `icm_prog`, without a question (the schema upgrade
// runs it this way); ends with "Ok Tributos NFCE".
bool AjustaTribNfce(QProgressBar* barra = nullptr);

// "Ajusta Tributos de NFCE - no cupom": rewrites the tax columns of the coupon items of the
// period (both days included) from the NFC-e and PIS/COFINS profiles of their products.
// `mostraProduto` receives the code of the product being worked on (the form's label).
bool AjustaTribNfceCupom(const QDate& inicio, const QDate& fim, QProgressBar* barra = nullptr,
                         const std::function<void(int codigo)>& mostraProduto = {});

// The four buttons over the reference loads of the schema upgrade. `pastaPrograma` is where the
// reference files are read (the program folder when empty).
bool ReimportarNcm2016(const QString& pastaPrograma = {});
bool ProcessarNcmInvalido2017(const QString& pastaPrograma = {});
bool ReimportarNcm2017(const QString& pastaPrograma = {});
bool ProcessarCest2018(const QString& pastaPrograma = {});

// Sets the schema upgrade's hook `ajustaTribNfce` to AjustaTribNfce (called at start-up).
void registraGanchoAjustaTribNfce();

} // namespace vk::toolbox
