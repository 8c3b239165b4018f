/*
 * Loads the SPED settings into one ConfigEfd, checks them and writes them back. leConfigEfd walks
 * the two key lists and fills in defaults for empty values, in memory alone. gravaConfigEfd walks
 * the same lists, but first runs validaConfigEfd and returns its message as a failure, so nothing
 * is written from refused input. The key lists are therefore the shared contract: a key outside
 * them is neither loaded nor saved, apart from the folder, the e-mail and the derived output type,
 * which are handled by name.
 */
#include "ConfigEfdPisCofins.h"

#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <taxfiles/writers/rules/AuxiliaresEfd.h>

#include <QRegularExpression>

namespace vk::efd {

namespace {

// These keys are read through BuscaSimNao and normalised to "SIM" or "NAO". A new check box or
// radio key must be added here as well as to chavesConfigEfd; listed only there, it would be
// loaded as raw text, and any stored form other than "SIM" would show as clear.
const QStringList kMarcaveis = {
    QStringLiteral("s_p_c_Tem_End_Ctb"),    QStringLiteral("s_p_c_Habilitado"),   QStringLiteral("s_p_c_chkSpedFiscal"),
    QStringLiteral("s_p_c_chkPostoComb"),   QStringLiteral("s_p_c_chkInc_cod_Mer"), QStringLiteral("s_p_c_chkSobreFile"),
    QStringLiteral("s_p_c_chkG_Cr_Icm_ST"), QStringLiteral("s_p_c_chkSaidaEFD"),  QStringLiteral("s_p_c_chkSaidaPVA"),
    QStringLiteral("s_p_c_chk_rdzSimul"),   QStringLiteral("s_p_c_chk_usa_trib_p"), QStringLiteral("s_p_c_chkGeraBlocoK"),
    QStringLiteral("IcmsStJunho"),          QStringLiteral("IcmsStMarco"),        QStringLiteral("IcmsStNenhum"),
    QStringLiteral("icmsFimSt"),
};

QString digitos(const QString& s) { return SoNumeros(s); }

// Nine digits at most, so a later toInt cannot overflow: 999999999 fits in a 32-bit int, while ten
// digits might not. Empty text and a lone "-" are refused, and surrounding blanks are ignored.
bool inteiro(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,9}$"));
    return re.match(s.trimmed()).hasMatch();
}

QString campo(const QString& legenda) { return QStringLiteral("O campo \"") + legenda + QStringLiteral("\" "); }

} // namespace

// Built once, on the first call, and shared by reading and saving. gravaConfigEfd writes all the
// keys listed here, so whoever fills a ConfigEfd must supply them all: one left out of the map is
// saved as empty text.
const QStringList& chavesConfigEfd()
{
    static const QStringList chaves = [] {
        QStringList l;
        for (const char* c : {"s_p_c_nomeCtb", "s_p_c_CpfCtb", "s_p_c_CrcCtb", "s_p_c_CnpjCtb", "s_p_c_CepCtb", "s_p_c_EndCtb",
                              "s_p_c_NroCtb", "s_p_c_ComplCtb", "s_p_c_BairroCtb", "s_p_c_foneCtb", "s_p_c_FaxCtb", "s_p_c_CodMunCtb",
                              "s_p_c_Tem_End_Ctb", "s_p_c_Habilitado", "s_p_c_Ind_Nat_PJ", "s_p_c_Ind_ativ", "s_p_c_cod_inc_trib",
                              "s_p_c_ind_aprop_cred", "s_p_c_cod_tipo_contr", "s_p_c_cod_Ind_c_Escr", "s_p_c_Perfil",
                              "s_p_c_chkSpedFiscal", "s_p_c_chkPostoComb", "s_p_c_chkInc_cod_Mer", "s_p_c_Cod_Mer_Inc",
                              "s_p_c_chkSobreFile", "s_p_c_chkG_Cr_Icm_ST", "s_p_c_chkSaidaEFD", "s_p_c_chkSaidaPVA",
                              "s_p_c_chk_rdzSimul", "s_p_c_chk_usa_trib_p", "s_p_c_chkGeraBlocoK", "s_p_c_Versao_PC",
                              "s_p_c_Versao_Fiscal", "IcmsStJunho", "IcmsStMarco", "IcmsStNenhum", "icmsFimSt", "s_p_c_Ctb_NCC",
                              "s_p_c_Ctb_TC", "s_p_c_Ctb_NC", "s_p_c_Ctb_CC", "s_p_c_Ctb_NmC", "s_p_c_Ctb_NCC_PC", "s_p_c_Ctb_TC_PC",
                              "s_p_c_Ctb_NC_PC", "s_p_c_Ctb_CC_PC", "s_p_c_Ctb_NmC_PC", "s_p_c_Ctb_DATA_PC",
                              "s_p_c_CodRecIcms", "s_p_c_CodRecSt", "s_p_c_DiaVencIcms"})
            l << QLatin1String(c);
        return l;
    }();
    return chaves;
}

const QStringList& memosConfigEfd()
{
    static const QStringList memos = {QStringLiteral("s_p_c_ExcecaoCFOP_PC"), QStringLiteral("s_p_c_ExcluiBC_C190"),
                                      QStringLiteral("s_p_c_Nao_gera_PC"), QStringLiteral("s_p_c_cfop_X_E115")};
    return memos;
}

bool chaveMarcavel(const QString& chave) { return kMarcaveis.contains(chave); }

ConfigEfd leConfigEfd(const Contexto& ctx, const QDate& hoje)
{
    ConfigGeralStore& store = ctx.configuracao();
    ConfigEfd c;
    // Check and radio keys end up as exactly "SIM" or "NAO", which is what ConfigEfd::marcado
    // compares with. Other keys keep the stored text untouched, blanks included.
    for (const QString& k : chavesConfigEfd())
        c.chaves[k] = chaveMarcavel(k) ? (store.BuscaSimNao(k) ? QStringLiteral("SIM") : QStringLiteral("NAO"))
                                       : store.Busca_Valor_Referencia(k);
    for (const QString& k : memosConfigEfd())
        c.memos[k] = store.Busca_Valor_ReferenciaMemo(k);
    c.pasta = store.BuscaTextoDuasChaves(QStringLiteral("s_p_c_PathFile1"), QStringLiteral("s_p_c_PathFile2"));
    c.email = store.BuscaTextoDuasChaves(QStringLiteral("s_p_c_EmailCtb1"), QStringLiteral("s_p_c_EmailCtb2"));
    // A new installation declares the layouts in force for the current period; the authority
    // no longer takes the older ones. A stored version is kept as it is.
    if (c.chaves[QStringLiteral("s_p_c_Cod_Mer_Inc")].trimmed().isEmpty())
        c.chaves[QStringLiteral("s_p_c_Cod_Mer_Inc")] = QStringLiteral("0");
    // The version lookup works on the first day of the month: 17 March 2024 becomes 1 March 2024,
    // so the day of opening does not change the default.
    const QDate periodo(hoje.year(), hoje.month(), 1);
    if (c.chaves[QStringLiteral("s_p_c_Versao_PC")].trimmed().isEmpty())
        c.chaves[QStringLiteral("s_p_c_Versao_PC")] = versaoContribuicoesVigente(periodo);
    if (c.chaves[QStringLiteral("s_p_c_Versao_Fiscal")].trimmed().isEmpty())
        c.chaves[QStringLiteral("s_p_c_Versao_Fiscal")] = versaoFiscalVigente(periodo);
    // The condition "1=1" selects all rows, since the table holds nothing but the current list of
    // printers, which gravaConfigEfd replaces as a whole.
    for (const QVariantMap& l : ctx.modAplicativo().linhas(QStringLiteral("EFD_PC_ECF"), QStringLiteral("1=1"), {},
                                                          QStringLiteral("ECF_CX")))
        c.impressoras.push_back({l.value(QStringLiteral("ECF_CX")).toString(), l.value(QStringLiteral("ECF_MOD")).toString(),
                                 l.value(QStringLiteral("ECF_FAB")).toString()});
    return c;
}

// Looks at the first character of the combo text alone: "1 - ( L. Real ) ..." gives "02", while "2
// - ( L. Pres ) ..." and an empty choice both give "01".
QString tipoDeSaida(const QString& incidencia)
{
    return incidencia.startsWith(QLatin1Char('1')) ? QStringLiteral("02") : QStringLiteral("01");
}

// Stops at the first refusal, so the order of the checks decides which message the user sees when
// several fields are wrong. Most fields may stay empty; the two layout versions may not.
QString validaConfigEfd(const ConfigEfd& c)
{
    // Emptiness is judged on the digits, so a box holding just its mask's separators counts as not
    // filled in. The validity check still receives the text as typed.
    const QString cpf = digitos(c.valor("s_p_c_CpfCtb"));
    if (!cpf.isEmpty() && !vk::ident::cpfValido(c.valor("s_p_c_CpfCtb")))
        return campo(QStringLiteral("CPF")) + QStringLiteral("não contém um CPF válido (confira os dígitos).");
    // Emptiness is not judged on the digits here, because the window's mask also accepts letters
    // in the first twelve positions of a CNPJ.
    const QString cnpj = vk::ident::semPontuacao(c.valor("s_p_c_CnpjCtb"));
    if (!cnpj.isEmpty() && !vk::ident::cnpjValido(c.valor("s_p_c_CnpjCtb")))
        return campo(QStringLiteral("CNPJ do escritório")) + QStringLiteral("não contém um CNPJ válido (confira os dígitos).");
    const QString cep = c.valor("s_p_c_CepCtb");
    // The second comparison catches stray characters that a digit count would miss: "01310-100x"
    // has eight digits but is refused because of the "x".
    if (!digitos(cep).isEmpty() && (digitos(cep).size() != 8 || vk::ident::semPontuacao(cep) != digitos(cep)))
        return campo(QStringLiteral("Cep")) + QStringLiteral("deve ter 8 dígitos.");
    const QString mun = c.valor("s_p_c_CodMunCtb").trimmed();
    if (!mun.isEmpty() && (mun.size() != 7 || digitos(mun) != mun))
        return campo(QStringLiteral("Código município")) + QStringLiteral("deve ter 7 dígitos (código IBGE).");
    const QString email = c.email.trimmed();
    if (email.size() > kTamanhoDuasChaves)
        return campo(QStringLiteral("Email")) + QStringLiteral("aceita até %1 caracteres.").arg(kTamanhoDuasChaves);
    if (c.pasta.trimmed().size() > kTamanhoDuasChaves)
        return campo(QStringLiteral("Endereço de gravação do arquivo")) + QStringLiteral("aceita até %1 caracteres.").arg(kTamanhoDuasChaves);
    const struct {
        const char* chave;
        const char* legenda;
    } versoes[] = {{"s_p_c_Versao_PC", "Versão de layout Sped Contribuições"}, {"s_p_c_Versao_Fiscal", "Versão de layout Sped Fiscal"}};
    for (const auto& v : versoes) {
        const QString t = c.valor(v.chave).trimmed();
        // An empty version fails too, as its size is 0. "6" is refused and "006" accepted: the
        // leading zeros are part of the value.
        if (t.size() != 3 || digitos(t) != t)
            return campo(QString::fromUtf8(v.legenda)) + QStringLiteral("deve ter 3 dígitos (exemplo: 006).");
    }
    // The increment is tested only while its box is checked; with the box clear, gravaConfigEfd
    // stores "0" whatever was typed. A negative number such as "-5" passes.
    if (c.marcado("s_p_c_chkInc_cod_Mer") && !inteiro(c.valor("s_p_c_Cod_Mer_Inc")))
        return campo(QStringLiteral("Incremento de código do produto")) + QStringLiteral("deve ser um número inteiro.");
    const QString data = c.valor("s_p_c_Ctb_DATA_PC").trimmed();
    // A date without digits is an untouched mask and passes. Otherwise it must exist in the
    // calendar, so 31/02/2024 is refused.
    if (!digitos(data).isEmpty() && !QDate::fromString(data, QStringLiteral("dd/MM/yyyy")).isValid())
        return campo(QStringLiteral("Data de inclusao da Conta")) + QStringLiteral("não contém uma data válida (dd/mm/aaaa).");
    // The state's revenue codes of the obligations (E116, E250): letters, digits, "-", "." or "/".
    const struct {
        const char* chave;
        const char* legenda;
    } receitas[] = {{"s_p_c_CodRecIcms", "Código de receita do ICMS próprio"}, {"s_p_c_CodRecSt", "Código de receita do ICMS-ST do estado"}};
    for (const auto& r : receitas) {
        // Static, so the pattern is compiled once and serves both codes. The lower bound 0 lets an
        // empty code through.
        static const QRegularExpression codigo(QStringLiteral("^[0-9A-Za-z./-]{0,%1}$").arg(kTamanhoCodigoReceita));
        if (!codigo.match(c.valor(r.chave).trimmed()).hasMatch())
            return campo(QString::fromUtf8(r.legenda))
                   + QStringLiteral("aceita até %1 letras, dígitos, \"-\", \".\" ou \"/\".").arg(kTamanhoCodigoReceita);
    }
    const QString dia = c.valor("s_p_c_DiaVencIcms").trimmed();
    // inteiro runs before toInt, so text that is not a number never reaches the range test. "05"
    // passes as 5; "0" and "32" are refused.
    if (!dia.isEmpty() && (!inteiro(dia) || dia.toInt() < 1 || dia.toInt() > 31))
        return campo(QString::fromUtf8("Dia de vencimento do ICMS próprio")) + QStringLiteral("deve ser um dia do mês, de 1 a 31.");
    for (int i = 0; i < c.impressoras.size(); ++i) {
        const ImpressoraEcf& e = c.impressoras[i];
        const QString linha = QStringLiteral(" na linha %1 das impressoras fiscais ").arg(i + 1);
        // The same test as in gravaConfigEfd, and the two must stay alike: a row skipped here but
        // kept there would be saved unchecked. Skipped rows still count in the row number of the
        // message, which therefore matches the row in the grid.
        if (e.numero.trimmed().isEmpty() || e.modelo.trimmed().isEmpty() || e.serie.trimmed().isEmpty())
            continue; // dropped on save
        if (!inteiro(e.numero) || e.numero.trimmed().toInt() < 0)
            return QStringLiteral("O campo \"Número da ECF\"") + linha + QStringLiteral("deve ser um número inteiro.");
        if (e.modelo.trimmed().size() > kTamanhoModeloEcf)
            return QStringLiteral("O campo \"Modelo da ECF\"") + linha + QStringLiteral("aceita até %1 caracteres.").arg(kTamanhoModeloEcf);
        if (e.serie.trimmed().size() > kTamanhoSerieEcf)
            return QStringLiteral("O campo \"Número de série\"") + linha + QStringLiteral("aceita até %1 caracteres.").arg(kTamanhoSerieEcf);
    }
    return QString();
}

vk::Gravacao gravaConfigEfd(const Contexto& ctx, const ConfigEfd& c)
{
    // Checked before the operation is opened, so a refusal leaves the store and the table as they
    // were, even for a caller that did not validate first.
    const QString erro = validaConfigEfd(c);
    if (!erro.isEmpty())
        return vk::Gravacao::falha(erro);
    Operacao op(ctx);
    TdtmAplicativo& ap = op.aplicativo();
    ConfigGeralStore& store = ctx.configuracao();
    for (const QString& k : chavesConfigEfd()) {
        // QMap::value gives empty text for an absent key, so an incomplete ConfigEfd blanks the
        // stored setting instead of leaving it alone.
        QString v = c.chaves.value(k);
        if (k == QLatin1String("s_p_c_Cod_Mer_Inc"))
            v = c.marcado("s_p_c_chkInc_cod_Mer") ? v.trimmed() : QStringLiteral("0");
        else if (k == QLatin1String("s_p_c_Versao_PC") || k == QLatin1String("s_p_c_Versao_Fiscal"))
            v = v.trimmed();
        store.Grava_Valor_Referencia(k, v);
    }
    // Derived again on each save, from the same incidence that was just stored, so the two cannot
    // drift apart.
    store.Grava_Valor_Referencia(QStringLiteral("s_p_c_Tipo_de_Saida"), tipoDeSaida(c.valor("s_p_c_cod_inc_trib")));
    // Trimmed as in validaConfigEfd, so the length that was checked is the length that is stored.
    store.GravaTextoDuasChaves(QStringLiteral("s_p_c_PathFile1"), QStringLiteral("s_p_c_PathFile2"), c.pasta.trimmed());
    store.GravaTextoDuasChaves(QStringLiteral("s_p_c_EmailCtb1"), QStringLiteral("s_p_c_EmailCtb2"), c.email.trimmed());
    for (const QString& k : memosConfigEfd())
        store.Grava_Valor_ReferenciaMemo(k, c.memos.value(k));
    // The list is deleted and inserted anew, which covers changed, removed and added printers
    // without matching old rows to new ones. The delete and the inserts belong to the same
    // operation.
    ap.DeleteRegistro(QStringLiteral("EFD_PC_ECF"), QStringLiteral("1=1"));
    for (const ImpressoraEcf& e : c.impressoras) {
        if (e.numero.trimmed().isEmpty() || e.modelo.trimmed().isEmpty() || e.serie.trimmed().isEmpty())
            continue;
        // Passing the number through toInt drops blanks and leading zeros: " 007 " is stored as
        // "7".
        ap.INSERTFILE(QStringLiteral("EFD_PC_ECF"),
                      {QStringLiteral("ECF_CX"), QString::number(e.numero.trimmed().toInt()), QStringLiteral("ECF_MOD"),
                       e.modelo.trimmed().toUpper(), QStringLiteral("ECF_FAB"), e.serie.trimmed().toUpper()});
    }
    // The outcome of the commit is the result, so the caller must test it before telling the user
    // that the settings were saved.
    return op.commit();
}

} // namespace vk::efd
