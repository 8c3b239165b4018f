// The bank context of each bank and wallet, read from its settings. What the banks read alike
// (distribution, acceptance and interest; the protest instruction by each bank's codes; the
// assignor's kind) is read by one routine. T(k) is the setting's
// text, I(k) "0" + the text as an integer (a text that is no integer ends the choice),
// ID(k) "0" + its digits, R(k, f, n) the integer part of the number times f in n digits.
#include "ContextoBanco.h"

#include "ConfigBoletos.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Decimal.h>

namespace vk::boletos {

// A number outside the ten also answers false, so false alone does not tell a bank-level bank from
// an unknown one; carregaContextoBanco therefore checks the prefix first.
bool porCarteira(int banco)
{
    switch (bancoNormalizado(banco)) {
    case Caixa:
    case Bradesco:
    case HSBC:
    case Santander:
    case Cressol:
    case Sicredi:
    case Sicoob: return true;
    default: return false;
    }
}

int bancoNormalizado(int banco) { return banco == CressolCompensacao ? int(Cressol) : banco; }

// The result ends with the underscore, so a caller only adds the setting's suffix: 104 and "AG"
// make CEF_AG. The empty result doubles as the test for an unknown bank in carregaContextoBanco
// and GeraBoletos.
QString prefixoDoBanco(int banco)
{
    switch (bancoNormalizado(banco)) {
    case BancoDoBrasil: return QStringLiteral("BB_");
    case Santander: return QStringLiteral("SANT_");
    case Banrisul: return QStringLiteral("BAN_");
    case Caixa: return QStringLiteral("CEF_");
    case Bradesco: return QStringLiteral("BRD_");
    case Itau: return QStringLiteral("IT_");
    case HSBC: return QStringLiteral("HSBC_");
    case Sicredi: return QStringLiteral("SC_");
    case Sicoob: return QStringLiteral("SICB_");
    case Cressol: return QStringLiteral("CRS_");
    }
    return {};
}

namespace {

// A setting that should be a number and is not: the choice ends with its message.
struct NaoNumero {
    QString chave, valor;
};

// Ties one bank's prefix and, where settings are per wallet, one wallet to the settings, so the
// loaders below name suffixes only. It keeps a reference to the settings object and must not
// outlive it.
class Leitor {
public:
    Leitor(TfrmConfigBoletos& config, const QString& prefixo, const QString& carteira, bool deCarteira)
        : m_config(config), m_prefixo(prefixo), m_carteira(carteira), m_deCarteira(deCarteira)
    {
    }
    QString T(const char* sufixo) const
    {
        const QString k = m_prefixo + QLatin1String(sufixo);
        return m_deCarteira ? m_config.Busca_Valor_Referencia_Carteira(m_carteira, k) : m_config.Busca_Valor_Referencia(k);
    }
    // Only the exact text "SIM" counts as yes; a missing setting or another spelling reads as no.
    bool Y(const char* sufixo) const { return T(sufixo) == QLatin1String("SIM"); }
    // Strict reading: "12" becomes "012" and then 12, an empty text becomes 0, and "12-3" throws.
    // The limit of 18 counts the added zero, so up to 17 typed digits pass and the result fits a
    // qint64.
    qint64 I(const char* sufixo) const
    {
        const QString t = T(sufixo);
        const QString d = QStringLiteral("0") + t;
        bool ok = d.size() <= 18;
        // isDigit also accepts digits of other scripts, hence the test for the ASCII range.
        for (const QChar c : d) ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok) throw NaoNumero{m_prefixo + QLatin1String(sufixo), t};
        return d.toLongLong();
    }
    static qint64 IDde(const QString& texto)
    {
        // Lenient reading that does not throw: whatever is no digit is dropped, so "1234-5"
        // becomes 12345, and a text without digits gives 0. Keeping the last 18 digits stops the
        // conversion from overflowing.
        const QString d = SoNumeros(texto).right(18);
        return (QStringLiteral("0") + d).toLongLong();
    }
    qint64 ID(const char* sufixo) const { return IDde(T(sufixo)); }
    QString D(const char* sufixo) const { return SoNumeros(T(sufixo)); }
    // R(k, f, n): a rate kept as its decimal text, times f, truncated, in n digits.
    QString R(const char* sufixo, int fator, int n) const
    {
        const QString t = T(sufixo);
        const auto v = vk::Decimal::fromString(QStringLiteral("0") + t);
        // Outer blanks and a sign are tested on the text itself, because the zero put in front
        // moves them away from the start of what is parsed.
        if (!v || t.trimmed() != t || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
            throw NaoNumero{m_prefixo + QLatin1String(sufixo), t};
        // Truncated, not rounded: 1.259 with factor 100 is 125.9, kept as 125, and 13 digits make
        // it 0000000000125.
        const qint64 inteiro = (*v * vk::Decimal(fator)).toInt64(vk::Rounding::TowardZero);
        return PreencheZeros(inteiro, n);
    }

private:
    TfrmConfigBoletos& m_config;
    QString m_prefixo, m_carteira;
    bool m_deCarteira;
};

QString Z(qint64 n, int largura) { return PreencheZeros(n, largura); }

// Distribution, acceptance and interest, read alike by most banks.
void comum(ContextoBanco& c, const Leitor& l)
{
    // Banrisul and Sicredi do not use this routine, because their distribution codes differ; a
    // change here reaches the other eight banks.
    c.Distribuicao = l.T("DISTRIB") == QLatin1String("BANCO") ? QStringLiteral("1") : QStringLiteral("2");
    c.Aceite = l.Y("AT") ? QStringLiteral("A") : QStringLiteral("N");
    c.Juros_Campo = l.R("JA", 100, 13);
}

// The protest instruction when PA is "SIM" (with DP days) and when it is not, each bank with its
// own codes; the indicator only where the bank's layout has one.
struct RegraProtesto {
    // The rules are written as positional lists, such as {"06", "00", "2", "1"}, so the order of
    // these fields matters to the loaders.
    const char *sim, *nao;
    const char *indicadorSim = nullptr, *indicadorNao = nullptr;
    const char* diasNao = "00";
};

// DP is read only when PA is "SIM", so in this routine a DP that is no number ends the choice only
// then. Without indicadorSim the context's Protesto_Indicador is not touched, and indicadorNao is
// ignored.
void protesto(ContextoBanco& c, const Leitor& l, const RegraProtesto& r)
{
    const bool sim = l.Y("PA");
    c.Protesto_Codigo = QLatin1String(sim ? r.sim : r.nao);
    c.Protesto_Dias = sim ? Z(l.I("DP"), 2) : QString::fromLatin1(r.diasNao);
    if (r.indicadorSim) c.Protesto_Indicador = QLatin1String(sim ? r.indicadorSim : r.indicadorNao);
}

// The assignor's kind, "J" unless set.
void tipoCedente(ContextoBanco& c, const Leitor& l)
{
    c.Tipo_Cedente = l.T("TIPOCLIENTE");
    if (c.Tipo_Cedente.isEmpty()) c.Tipo_Cedente = QStringLiteral("J");
}

void Brasil(ContextoBanco& c, const Leitor& l)
{
    comum(c, l);
    c.Tipo_Carteira_BB = Z(l.I("TIPOCART"), 1);
    protesto(c, l, {"2", "3"});
    c.Nome_Cedente = l.T("NOME");
    // Six zeros in front and a cut from the right give a fixed six characters, check character
    // included: "1234-5" becomes 00000012345 and then 012345.
    QString ag = QStringLiteral("000000") + l.T("AG");
    ag.remove(QLatin1Char('-'));
    c.Agencia_Txt = ag.right(6);
    // The agency number without its check character (the 4- and 6-digit agreements' free field).
    c.Agencia = Leitor::IDde(TextoAntesDe(l.T("AG"), QLatin1Char('-')));
    const QString cc = l.T("CC");
    c.Conta = Leitor::IDde(TextoAntesDe(cc, QLatin1Char('-')));
    // Needs Conta, set just above: its 12 digits are followed by the check character from after
    // the dash, so account 12345 with check 6 gives 0000000123456.
    c.Conta_Txt = Z(c.Conta, 12) + TextoAntesDe(TextoDepoisDe(cc, QLatin1Char('-')), QLatin1Char('-'));
    c.Convenio_BB = l.T("CODCONVBANCO");
    c.Carteira_BB = l.T("NCARTEIRA");
    c.Variacao_BB = l.T("VARIACAO_CRT");
    c.Cnpj_Cedente = l.D("CNPJ");
}

// The trailing underscore keeps the name apart from the enumerator Banrisul, which the switch in
// carregaContextoBanco uses; Itau_ follows the same rule. CC and AG are read strictly here, so a
// dash in either ends the choice, whereas Itau_ drops it.
void Banrisul_(ContextoBanco& c, const Leitor& l)
{
    c.Tipo_Carteira = l.T("TIPOCART");
    if (c.Tipo_Carteira.isEmpty()) c.Tipo_Carteira = QStringLiteral("1");
    c.Distribuicao = l.T("DISTRIB") == QLatin1String("BANCO") ? QStringLiteral("06") : QStringLiteral("08");
    // One decimal is kept in three digits: a fine of 2.55 times 10 is 25.5, written as 025.
    c.Multa_Campo = l.R("MA", 10, 3);
    c.Aceite = l.Y("AT") ? QStringLiteral("A") : QStringLiteral("N");
    protesto(c, l, {"09", "23", nullptr, nullptr, "  "});
    // The rate is the monthly one and the field has 12 digits, unlike the 13 that comum writes.
    c.Juros_Campo = l.R("JA_MES", 100, 12);
    c.Nome_Cedente = l.T("NOME");
    c.Codigo_Cedente = l.T("CC_FB");
    c.Conta = l.I("CC");
    c.Agencia = l.I("AG");
    c.Cnpj_Cedente = l.D("CNPJ");
    c.Codigo_Office = l.T("COD_OFFICE_BANK");
    c.Cnab_Banrisul = int(l.ID("CNAB"));
    // A missing or digitless CNAB reads as 0, which stands for the default layout; by the same
    // rule Itaú falls back to 240 and Santander to 400.
    if (c.Cnab_Banrisul == 0) c.Cnab_Banrisul = 400;
}

void Itau_(ContextoBanco& c, const Leitor& l)
{
    comum(c, l);
    c.Multa_Campo = l.R("MA", 100, 15);
    const QString pa = l.T("PA");
    // "SIM" and "SIM1" share code 1, while "SIM2" gives code 2, which BuscaInstrucoesBoleto later
    // words as working days instead of calendar days. With another value DP is not read.
    if (pa == QLatin1String("SIM") || pa == QLatin1String("SIM1") || pa == QLatin1String("SIM2")) {
        c.Protesto_Codigo = pa == QLatin1String("SIM2") ? QStringLiteral("2") : QStringLiteral("1");
        c.Protesto_Dias = Z(l.I("DP"), 2);
    } else {
        c.Protesto_Codigo = QStringLiteral("3");
        c.Protesto_Dias = QStringLiteral("00");
    }
    c.Sacador_Nome = l.T("SACAVAL");
    c.Sacador_Cnpj = l.T("SAC_CNPJ");
    c.Sacador_Rua = l.T("SACRUA");
    c.Sacador_Bairro = l.T("SACBAIRRO");
    c.Sacador_Cidade = l.T("SACCIDADE");
    c.Sacador_Uf = l.T("SACUF");
    c.Sacador_Cep = l.T("SACCEP");
    c.Nome_Cedente = l.T("NOME");
    c.Agencia = l.ID("AG");
    c.Conta = l.ID("CC");
    c.Agencia_DV = l.ID("AG_DV");
    c.Tipo_Carteira_Itau = l.T("TIPO_CRT_SR");
    c.Cnpj_Cedente = l.D("CNPJ");
    c.Cnab_Itau = int(l.ID("CNAB"));
    if (c.Cnab_Itau == 0) c.Cnab_Itau = 240;
}

void LoadSicredi(ContextoBanco& c, const Leitor& l)
{
    // Kept as typed: BuscaInstrucoesBoleto compares it with "DIAS CORRIDOS" to word the protest
    // line.
    c.Forma_Protesto = l.T("F_D_P");
    c.Codigo_Cobranca = QStringLiteral("A");
    c.Tipo_Juros = l.T("TJ") == QLatin1String("VALOR") ? QStringLiteral("A") : QStringLiteral("B");
    // One setting decides both codes, so distribution and posting cannot disagree.
    const bool postar = l.T("PT") == QLatin1String("POSTAR");
    c.Distribuicao = postar ? QStringLiteral("S") : QStringLiteral("N");
    c.Postagem = postar ? QStringLiteral("A") : QStringLiteral("B");
    c.Multa_Campo = l.R("MA", 100, 4);
    c.Aceite = l.Y("AT") ? QStringLiteral("S") : QStringLiteral("N");
    protesto(c, l, {"06", "00"});
    if (l.Y("NEGATIVA")) {
        c.Negativacao_Codigo = QStringLiteral("06");
        c.Negativacao_Dias = Z(l.I("D_NEG"), 2);
    } else {
        c.Negativacao_Codigo = QStringLiteral("00");
        c.Negativacao_Dias = QStringLiteral("00");
    }
    c.Juros_Campo = l.R("JA", 100, 13);
    c.Conta = l.I("CC");
    c.Posto = l.I("PO");
    c.Agencia = l.I("AG");
    // A person's CPF has 11 digits; three zeros in front bring it to the 14 of a CNPJ.
    c.Cnpj_Cedente = (l.T("TIPOCLIENTE") == QLatin1String("F") ? QStringLiteral("000") : QString()) + l.D("CNPJ");
}

// LoadCressol runs this routine too, with its own CRS_ keys, so a setting added here is also
// looked up for Cressol.
void LoadBradesco(ContextoBanco& c, const Leitor& l)
{
    comum(c, l);
    protesto(c, l, {"06", "00"});
    c.Nome_Cedente = l.T("NOME");
    c.Agencia = l.ID("AG");
    c.Agencia_DV = l.ID("AG_DV");
    c.Conta = l.ID("CC");
    c.Conta_DV = l.ID("CC_DV");
    c.Codigo_Empresa = l.T("COD_EMP");
    c.Tipo_Carteira_Brd = l.T("TIPO_CRT_SR");
    c.Cnpj_Cedente = l.D("CNPJ");
    tipoCedente(c, l);
}

void LoadCressol(ContextoBanco& c, const Leitor& l)
{
    c.Layout_Cressol = l.T("LAYOUT") == QLatin1String("CRESOL") ? QStringLiteral("CRESOL") : QStringLiteral("BRADESCO");
    // Saved because LoadBradesco overwrites it; the fixed check digit and wallet type further down
    // must likewise come after that call.
    const QString empresa = c.Codigo_Empresa; // Bradesco's own
    LoadBradesco(c, l);
    c.Codigo_Empresa = empresa;
    c.Convenio = l.T("CONVENIO");
    // Only the CRESOL layout needs a number, so only there can CONVENIO end the choice: "123"
    // becomes 0000123.
    if (c.Layout_Cressol == QLatin1String("CRESOL")) c.Convenio = Z(l.I("CONVENIO"), 7);
    c.Agencia_DV = 0;
    c.Tipo_Carteira_Brd = QStringLiteral("09");
}

void LoadSicoob(ContextoBanco& c, const Leitor& l)
{
    comum(c, l);
    // Set first so that "NAO" ends with no days; "SIM" and "NEG" replace it with DP.
    c.Protesto_Dias = QStringLiteral("00");
    const QString pa = l.T("PA");
    if (pa == QLatin1String("SIM")) {
        c.Protesto_Codigo = QStringLiteral("1");
        c.Protesto_Dias = Z(l.I("DP"), 2);
    } else if (pa == QLatin1String("NAO")) {
        c.Protesto_Codigo = QStringLiteral("3");
    } else if (pa == QLatin1String("NEG")) {
        c.Protesto_Codigo = QStringLiteral("8");
        c.Protesto_Dias = Z(l.I("DP"), 2);
    }
    c.Multa_Campo = l.R("MA", 100, 15);
    c.Convenio = l.T("CONVENIO");
    c.Nome_Cedente = l.T("NOME");
    c.Codigo_Beneficiario = l.T("CD_BENEFICIARIO");
    c.Tipo_Carteira_Sicoob = l.T("TIPO_CRT");
    c.Agencia = l.ID("AG");
    c.Agencia_DV = 0;
    c.Conta = l.ID("CC");
    c.Conta_DV = l.ID("CC_DV");
    c.Cnpj_Cedente = l.D("CNPJ");
    tipoCedente(c, l);
    c.Modalidade = QStringLiteral("01");
}

void LoadCEF(ContextoBanco& c, const Leitor& l)
{
    comum(c, l);
    protesto(c, l, {"1", "3", "2", "1"});
    // Caixa also counts the days in three digits: those of the protest, or of the return.
    c.Protesto_Dias3 = l.Y("PA") ? QStringLiteral("000") : Z(l.I("DP"), 3);
    c.Tipo_Pessoa_Cef = TextoParaBooleano(l.T("TP_CPF")) ? QStringLiteral("F") : QStringLiteral("J");
    c.Layout_Cef = l.T("LAYOUT_COB");
    if (c.Layout_Cef.isEmpty()) c.Layout_Cef = QStringLiteral("SICOB");
    // Only SICOB takes the assignor's code and the wallet type from the settings; another layout
    // has the fixed type CR.
    if (c.Layout_Cef == QLatin1String("SICOB")) {
        c.Codigo_Cedente = l.T("CC_FB");
        c.Conta = l.ID("CC");
        c.Tipo_Carteira_Cef = l.T("TIPO_CRT_SR");
    } else {
        c.Conta = l.ID("CC");
        c.Tipo_Carteira_Cef = QStringLiteral("CR");
    }
    c.Multa_Campo = l.R("MA", 100, 15);
    c.Nome_Cedente = l.T("NOME");
    c.Agencia = l.ID("AG");
    c.Agencia_DV = l.ID("AG_DV");
    c.Cnpj_Cedente = l.D("CNPJ");
}

void LoadHSBC(ContextoBanco& c, const Leitor& l)
{
    comum(c, l);
    protesto(c, l, {"77", "00", "2", "1"});
    c.Nome_Cedente = l.T("NOME");
    c.Agencia = l.ID("AG");
    c.Conta_Txt_HSBC = l.T("CC");
    c.Cnpj_Cedente = l.D("CNPJ");
    c.Faixa_NN = l.T("NRO_NN");
    c.Multa_Campo = l.R("MA", 100, 15);
}

void LoadSantander(ContextoBanco& c, const Leitor& l)
{
    comum(c, l);
    protesto(c, l, {"06", "00", "2", "1"});
    c.Nome_Cedente = l.T("NOME");
    // Only the first four characters count, so a check character after them is left out: "1234-5"
    // gives 1234.
    c.Agencia = Leitor::IDde(l.T("AG").left(4));
    c.Conta_Corrente_Txt = l.T("CC");
    c.Conta_Digitos = l.D("CTA");
    // A CTA of "12345-67" has the digits 1234567 and ends in 67.
    c.Conta_Final = c.Conta_Digitos.right(2);
    c.Codigo_Transmissao = l.T("COD_TRA");
    c.Tipo_Carteira_Sant = l.T("TIPOCART");
    if (c.Tipo_Carteira_Sant.isEmpty()) c.Tipo_Carteira_Sant = QStringLiteral("1");
    c.Cnab_Santander = int(l.ID("CNAB"));
    if (c.Cnab_Santander == 0) c.Cnab_Santander = 400;
    c.Cnpj_Cedente = l.D("CNPJ");
    c.Multa_Campo = l.R("MA", 100, 4);
}

// Expects a normalised number, since 133 has no case here. The text is UTF-8, as Itaú needs, so
// the caller converts it with fromUtf8.
const char* rotuloDoBanco(int banco)
{
    switch (banco) {
    case BancoDoBrasil: return "Banco do Brasil";
    case Banrisul: return "Banrisul";
    case Itau: return "Itaú";
    case Caixa: return "Caixa Economica Federal";
    case Bradesco: return "Bradesco";
    case HSBC: return "HSBC";
    case Santander: return "Santander";
    case Cressol: return "Cressol";
    case Sicredi: return "Sicredi";
    case Sicoob: return "Sicoob";
    }
    return "";
}

} // namespace

QString carregaContextoBanco(ContextoBanco& ctx, TfrmConfigBoletos& config, int banco, const QString& carteira,
                             const QString& nomeCarteira, const AbreRemessa& abreRemessa)
{
    banco = bancoNormalizado(banco);
    const QString prefixo = prefixoDoBanco(banco);
    if (prefixo.isEmpty()) return QStringLiteral("Banco não selecionado");
    const bool deCarteira = porCarteira(banco);
    // The fields are filled on a copy: a choice that ends half-way leaves the context as it was.
    ContextoBanco c = ctx;
    const Leitor l(config, prefixo, carteira, deCarteira);
    try {
        switch (banco) {
        case BancoDoBrasil: Brasil(c, l); break;
        case Banrisul: Banrisul_(c, l); break;
        case Itau: Itau_(c, l); break;
        case Sicredi: LoadSicredi(c, l); break;
        case Bradesco: LoadBradesco(c, l); break;
        case Cressol: LoadCressol(c, l); break;
        case Sicoob: LoadSicoob(c, l); break;
        case Caixa: LoadCEF(c, l); break;
        case HSBC: LoadHSBC(c, l); break;
        case Santander: LoadSantander(c, l); break;
        }
    } catch (const NaoNumero& e) {
        // Both texts go in through one arg call, so a percent mark inside the stored value is not
        // taken for a placeholder.
        return QStringLiteral("A configuração %1 deve ser um número, e não \"%2\". Corrija-a na configuração de boletos.")
            .arg(e.chave, e.valor);
    }
    // The normalised number is stored, so a choice of 133 is Cressol for the code that later
    // compares this field.
    c.Banco_Selecionado = banco;
    if (deCarteira) {
        c.Carteira = carteira;
        c.Carteira_Num = carteira.toInt();
        c.nomeCarteira = nomeCarteira;
        c.lblBancoSelecionado = QString::fromUtf8(rotuloDoBanco(banco)) + QStringLiteral(" - ") + nomeCarteira;
    } else {
        c.lblBancoSelecionado = QString::fromUtf8(rotuloDoBanco(banco));
    }
    // The copy is taken over before the remittance is opened, because abreRemessa sets its fields
    // in ctx itself; in the reverse order they would be overwritten.
    ctx = c;
    if (abreRemessa) abreRemessa(ctx);
    return {};
}

} // namespace vk::boletos
