/*
 * Reads, writes and deletes resale tax rules in LinkValores, and builds the code lists against
 * which a resale situation's text is read back. chaveDe brings product, rate and situation to the
 * form of the key; leRegra, gravaRegra and eliminaRegra then find the row through one shared
 * condition and one set of bindings. The rule's values sit in columns named for other things, so
 * the reading and the writing function must keep the same mapping. Each list is built once, and
 * situacaoDoTexto accepts only codes found in them.
 */
#include "RegrasCstRevenda.h"

#include <base/frmfuncvkq.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>

namespace vk::regrascst {

namespace {

const QString kTabela = QStringLiteral("LinkValores");
// The key travels in borrowed columns: the product in V_ipi, its rate in P_IcmsC and its situation
// in v_compra. The fixed cod_mer keeps reads, updates and deletes off the table's other rows.
const QString kCondicao = QStringLiteral("cod_mer = -1000 and V_ipi = :produto and P_IcmsC = :aliquota and v_compra = :situacao");

// The names bound here must match the placeholders of kCondicao and of the insert in gravaRegra,
// which adds the rule's values to this same map.
QVariantMap parametros(const ChaveRegra& c)
{
    return {{QStringLiteral("produto"), c.produto}, {QStringLiteral("aliquota"), c.aliquota}, {QStringLiteral("situacao"), c.situacao}};
}

// The nine situations of one origin, with the origin's suffix; `proprios` gives an item its
// own ending where the list writes it otherwise.
QStringList origem(const QStringList& codigos, const QStringList& textos, const QString& sufixo,
                   const QHash<QString, QString>& proprios = {})
{
    // The two lists run in parallel, so textos needs an entry for each code. "000" with the suffix
    // "Nacional" gives "000 = tributado integral - Nacional"; an entry in proprios replaces
    // everything after the " = ".
    QStringList out;
    for (int i = 0; i < codigos.size(); ++i)
        out << codigos[i] + QStringLiteral(" = ") + proprios.value(codigos[i], textos[i] + QStringLiteral(" - ") + sufixo);
    return out;
}

QStringList comDigito(const QStringList& codigos, int posicao, QChar digito)
{
    QStringList out;
    // Each code is taken by value because replace changes the string in place; the caller's list
    // stays as it was. Position 0 with '1' turns "060" into "160".
    for (QString c : codigos)
        out << c.replace(posicao, 1, digito);
    return out;
}

} // namespace

int numeroSituacao(const QString& cst)
{
    // Cutting to four characters before taking the digits keeps a description out of the number:
    // "060 = ..." is cut to "060 " and gives 60.
    return (QStringLiteral("0") + SoNumeros(cst.left(4))).toInt();
}

ChaveRegra chaveDe(int produto, const QString& cst, const vk::Decimal& aliquota)
{
    ChaveRegra c;
    c.produto = produto;
    // The lookup compares the rate by equality, so reading and writing must round alike: 17.995
    // becomes 18.00 and meets the rule kept under 18.00.
    c.aliquota = aliquota.round(2, vk::Rounding::HalfAwayFromZero);
    c.situacao = numeroSituacao(cst);
    return c;
}

bool leRegra(TdtmAplicativo& api, const ChaveRegra& chave, Regra& regra)
{
    const auto q = api.abreSelecao(kTabela, kCondicao, parametros(chave));
    // With no row, regra keeps whatever the caller had in it, so its values count only after a
    // true result.
    if (q->Eof())
        return false;
    regra.aliquotaRevenda = q->FieldByName(QStringLiteral("V_FRETE")).AsDecimal();
    regra.icmsSt = q->FieldByName(QStringLiteral("V_ICMSV")).AsDecimal();
    regra.mva = q->FieldByName(QStringLiteral("P_ICMSV")).AsDecimal();
    regra.naturezaEstado = q->FieldByName(QStringLiteral("P_PIS")).AsInteger();
    regra.naturezaFora = q->FieldByName(QStringLiteral("V_PIS")).AsInteger();
    regra.situacaoRevenda = q->FieldByName(QStringLiteral("V_FRETE2")).AsInteger();
    return true;
}

void gravaRegra(TdtmAplicativo& api, const ChaveRegra& chave, const Regra& regra)
{
    QVariantMap v = parametros(chave);
    v.insert(QStringLiteral("v_frete"), regra.aliquotaRevenda);
    v.insert(QStringLiteral("v_frete2"), regra.situacaoRevenda);
    v.insert(QStringLiteral("p_pis"), regra.naturezaEstado);
    v.insert(QStringLiteral("v_pis"), regra.naturezaFora);
    v.insert(QStringLiteral("p_icmsv"), regra.mva);
    v.insert(QStringLiteral("v_icmsv"), regra.icmsSt);
    // The row is looked for first to choose between update and insert, so saving the same key
    // again changes its rule instead of adding another.
    if (!api.primeiraLinha(kTabela, kCondicao, parametros(chave), QStringLiteral("cod_mer")).isEmpty())
        api.UPDATEFILE(kTabela,
                       QStringLiteral("v_frete = :v_frete, v_frete2 = :v_frete2, p_pis = :p_pis, v_pis = :v_pis, "
                                      "p_icmsv = :p_icmsv, v_icmsv = :v_icmsv"),
                       kCondicao, v);
    else
        vk::dados::executaSql(api,
                              QStringLiteral("insert into LinkValores (cod_mer, V_ipi, P_IcmsC, v_compra, p_pis, v_pis, p_icmsv, "
                                             "v_icmsv, v_frete, v_frete2) values (-1000, :produto, :aliquota, :situacao, :p_pis, "
                                             ":v_pis, :p_icmsv, :v_icmsv, :v_frete, :v_frete2)"),
                              v);
}

void eliminaRegra(TdtmAplicativo& api, const ChaveRegra& chave)
{
    api.DeleteRegistro(kTabela, kCondicao, parametros(chave));
}

const QStringList& itensCst()
{
    static const QStringList itens = [] {
        const QStringList codigos{"000", "010", "020", "030", "040", "041", "050", "051", "060"};
        const QStringList textos{"tributado integral", "tributada c/ icms p/ subst.tributaria", "reducao de base de calculo",
                                 "isenta de icms c/ icms p/ subst.tributaria", "isenta", "nao tributada", "suspensao",
                                 "diferimento", "cobrado anterior por subs. tributaria"};
        // The same nine codes serve three origins told apart by the first digit: "010" becomes
        // "110" and "210". Codes 130 and 230 take their endings from the map because theirs use
        // the short "Estr.".
        return origem(codigos, textos, QStringLiteral("Nacional"))
               + origem(comDigito(codigos, 0, u'1'), textos, QStringLiteral("Estrangeira Importacao"),
                        {{"130", "isenta de icms c/ icms p/ subst.tributaria - Estr. Importacao"}})
               + origem(comDigito(codigos, 0, u'2'), textos, QStringLiteral("Estrangeira Mercado Interno"),
                        {{"230", "isenta de icms c/ icms p/ subst.tributaria - Estr. Mercado Interno"}});
    }();
    return itens;
}

const QStringList& itensCsosn()
{
    static const QStringList itens = [] {
        const QStringList codigos{"0101", "0102", "0103", "0300", "0400", "0201", "0202", "0203", "0500"};
        const QStringList textos{"c/ Permissao Credito", "s/ Permissao Credito", "Isenta de Icms", "Imune", "Nao Tributada",
                                 "c/ Permissao Credito c/ icms p/ subst.tributaria",
                                 "s/ Permissao Credito c/ icms p/ subst.tributaria",
                                 "Isenta de icms c/ icms p/ subst.tributaria", "cobrado anterior por subs. tributaria"};
        // The exceptions are looked up by the code after its digit was changed, so the one for the
        // base code "0201" is keyed "1201" in the second group and "2201" in the third.
        return origem(codigos, textos, QStringLiteral("Nacional"))
               + origem(comDigito(codigos, 0, u'1'), textos, QStringLiteral("Estrangeira Importacao"),
                        {{"1103", "Isenta de Icms  - Estrangeira Importacao"},
                         {"1400", "Nao Tributada  - Estrangeira Importacao"},
                         {"1201", "c/ Permissao Credito c/ icms p/ subst.tributaria - Estr. Importacao"},
                         {"1202", "s/ Permissao Credito c/ icms p/ subst.tributaria - Estr.Importacao"},
                         {"1203", "Isenta de icms c/ icms p/ subst.tributaria - Estr. Importacao"}})
               + origem(comDigito(codigos, 0, u'2'), textos, QStringLiteral("Estrangeira Mercado Interno"),
                        {{"2201", "c/ permissao credito c/ icms p/ subst.tributaria - Estr.Merc.Interno"},
                         {"2202", "s/ permissao credito c/ icms p/ subst.tributaria - Estr.Merc.Interno"},
                         {"2203", "Isenta de icms c/ icms p/ subst.tributaria - Estr.Merc.Interno"},
                         {"2500", "cobrado anterior por subs. tributaria - Estr. Mercado Interno"}});
    }();
    return itens;
}

QString textoSituacao(int situacao, bool simples)
{
    // The width pads with zeros and never cuts: 60 gives "060", or "0060" when simples is set.
    return QStringLiteral("%1").arg(situacao, simples ? 4 : 3, 10, QLatin1Char('0'));
}

int situacaoDoTexto(const QString& texto, bool simples)
{
    // A code stands for itself whatever the zeros before it ("102" is the CSOSN 0102), but only
    // a code of the regime's list is a situation the invoices can carry.
    const int largura = simples ? 4 : 3;
    // The cut comes before the trim, so a three-digit code followed by a space still reads at
    // width 4: "102 x" becomes "102 " and then "102".
    const QString codigo = texto.left(largura).trimmed();
    if (codigo.isEmpty())
        return -1;
    // toInt alone would accept a sign, as in "+10", so each character must be a digit first.
    for (QChar c : codigo)
        if (!c.isDigit())
            return -1;
    const int numero = codigo.toInt();
    // The item's own prefix is converted too, so 102 meets the item starting with "0102"; a number
    // such as 999 reaches the end of the list and gives -1.
    for (const QString& item : simples ? itensCsosn() : itensCst())
        if (item.left(largura).toInt() == numero)
            return numero;
    return -1;
}

} // namespace vk::regrascst
