#pragma once
// The rules of the tax-code registers that need no window: the ICMS/IPI codes (TRIBUTOS_ICM) by
// kind and tax regime, the PIS/COFINS codes (TRIBUTOS_PC), the fiscal-printer rate positions
// (ALIQUOTAS) and the per-state rows of an ICMS code (TRIBUTOS_ICM_UF). Nothing here commits.
#include <platform/db/Decimal.h>

#include <QList>
#include <QString>
#include <QStringList>

class TdtmAplicativo;

namespace vk::tributos {

inline constexpr const char* kMsgAliqIssqn = "Alíquota de ISSQN não informada.";
inline constexpr const char* kMsgCstIcms = "CST não informado";
inline constexpr const char* kMsgAliqIpi = "Alíquota de IPI inválida.";
inline constexpr const char* kMsgBaseIcms = "Alíquota de base de ICMS inválida.";
inline constexpr const char* kMsgIcms = "Alíquota de ICMS deve ser informada.";
inline constexpr const char* kMsgIcmsFe = "Alíquota de ICMS fora do estado deve ser informada.";
inline constexpr const char* kMsgMva = "Alíquota de MVA deve ser informada.";
inline constexpr const char* kMsgIcmsSt = "Alíquota de ICMS - ST deve ser informada.";
inline constexpr const char* kMsgVinculoIcms =
    "Tributo não podera ser eliminado, pois há vinculos com mercadorias ou link de tributos";
inline constexpr const char* kMsgVinculoPc = "Tributo não podera ser eliminado, pois há vinculos com mercadorias";
inline constexpr const char* kMsgPcEcf = "PC Ecf não informado";
inline constexpr const char* kMsgCfopEcf = "CFOP Ecf não informado";

// The figures of an ICMS/IPI code the save rules read and correct.
struct TributoIcms {
    QString tipo; // "NFE", "NFCE" or "LINK"
    QString cst;
    bool issqn = false;
    vk::Decimal baseIcms, icmsV, icmsVFe, mva, icmsSt, ipi;
    QString descricao;
};

// What a save decides: the rejected-field lines, and the code as it is stored when the save
// passes (fields the rules zero, the default description when none was typed). The window
// writes `gravado` into the row only once the save passed, so a refused save keeps what the
// user typed.
struct DecisaoIcms {
    QStringList rejeitados;
    TributoIcms gravado;
};
DecisaoIcms regraTributoIcms(const TributoIcms& t, bool regimeNormal);

// The situation of a CST: regime normal, the two digits after the origin ("060" gives 60);
// Simples Nacional, the three after it ("0201" gives 201).
int situacaoRegimeNormal(const QString& cst);
int situacaoSimples(const QString& cst);

// A number of a tax code as its descriptions write it: 18, 61.11, 7.6.
QString textoNumero(const vk::Decimal& v);

// ---- PIS/COFINS ----
struct TributoPc {
    QString pcEcf;
    QString cfopEcf; // the CFOP list's item text as chosen, or the stored CFOP
    vk::Decimal aliqPis, aliqCofins;
    QString descricao;
};
struct DecisaoPc {
    QStringList rejeitados;
    TributoPc gravado; // rates zeroed by the situation, description, situation cut to 25, CFOP "5.102"
};
// `tamanhoDescricao`: the characters the description column holds.
DecisaoPc regraTributoPc(const TributoPc& t, int tamanhoDescricao);

// The CFOP of a list item: its first five characters, their digits, as "5.102".
QString cfopDoItem(const QString& item);

// ---- Fiscal-printer positions ----
// The fixed names of the special positions 16 to 19 (empty for a rate position).
QString nomePosicaoEspecial(int posicao);
// The name a rate position (01 to 15) takes from its rate: "ICMS 18 %", empty for a rate of 0.
QString nomePosicaoPorAliquota(const vk::Decimal& aliquota);
// Creates the positions "01" to "19" the table lacks (existing rows are left as they are);
// answers how many were created. No commit.
int criaPosicoesAliquotas(TdtmAplicativo& api);

// ---- Per-state rows of an ICMS code ----
struct LinhaUf {
    QString uf;
    vk::Decimal icms; // a rate, or for a link the linked code
};
// The rate table of a code for an origin state: its rows deleted, then one row per state.
void gravaTabelaIcmsUf(TdtmAplicativo& api, int codigo, const QString& origem, const QList<LinhaUf>& linhas);
void eliminaTabelaIcmsUf(TdtmAplicativo& api, int codigo, const QString& origem);
// The link rows of a code: its rows deleted, then one per state with a linked code above 0.
void gravaLinksIcmsUf(TdtmAplicativo& api, int codigo, const QList<LinhaUf>& linhas);
void eliminaLinkIcmsUf(TdtmAplicativo& api, int codigo, const QString& uf, int linkado);
// The delete guards of an ICMS code: true when a product names it or a link row names it or
// starts from it.
bool icmsTemVinculos(TdtmAplicativo& api, int codigo);
// The per-state rate rows of a deleted code, so a later code taking the same number (the
// highest plus one) does not inherit them.
void eliminaTabelasDoTributo(TdtmAplicativo& api, int codigo);

} // namespace vk::tributos
