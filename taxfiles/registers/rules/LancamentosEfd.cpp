/*
 * Decides what the registers of freight, utility, communication and depreciation entries offer in
 * their lists, compute, refuse and write. A Lancamento value selects the table, the lists, the
 * columns and the checks. preencheNovo fills a new row, the entra functions derive amounts from
 * what was keyed, and gravaLancamento runs confereLancamento, opens the operation, calls
 * completaLancamento, posts and commits. These steps pass their amounts to each other through the
 * fields of the one row they receive. List columns hold the displayed text with its code in front,
 * so the checks read leading characters and a list text must keep its code first.
 */
#include "LancamentosEfd.h"

#include <base/frmfuncvkq.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <QHash>

namespace vk::efd {

namespace {

// The messages and list texts hold accented letters, so they are decoded as UTF-8; decoding them
// as Latin-1 would show two wrong characters for each accented one.
QString u(const char* s) { return QString::fromUtf8(s); }

QStringList lista(std::initializer_list<const char*> itens)
{
    QStringList l;
    for (const char* i : itens) l << QString::fromUtf8(i);
    return l;
}

// Built once, on the first call, and handed out by reference. The first two characters of each
// item are the code that numeroCst and codigoDe read; the two blank items at the end let the
// column be left without a CST.
const QStringList& cstPisCofins()
{
    static const QStringList l = lista({"50 = D.C. Excl Rec Trib Mercado Interno", "51 = D.C. Excl Rec Nao Trib Mercado Interno",
                                        "52 = D.C. Excl Rec Exportacao", "60 = C.Pres. Aquis Excl Rec Trib Mercado Interno",
                                        "61 = C.Pres. Aquis Excl Rec Nao Trib Mercado Interno",
                                        "62 = C.Pres. Aquis Excl Rec Trib Mercado Interno", "70 = Aquis sem Direito a Credito",
                                        "71 = Aquis com Isencao", "72 = Aquis com Suspensao", "73 = Aquis a Aliquota Zero",
                                        "74 = Aquis sem Incidencia da Contribuicao", "75 = Aquis por Subst Trib.",
                                        "98 = Outras Entradas", "99 = ( outras operacoes )", "", " "});
    return l;
}

// The eleven national items are written out; those of origins 1 and 2 are generated from the two
// parallel arrays, which gives 33 items in all. The code fills the first three characters, the
// width codigoDe cuts for CST_ICMS.
const QStringList& cstIcms()
{
    static const QStringList l = [] {
        QStringList r = lista({"000  = Tributado integral - Nacional", "010  = Tributada c/ ICMS p/ subst.tributaria - Nacional",
                               "020  = Reducao de base de cálculo - Nacional",
                               "030  = Isenta de icms c/ icms p/ subst.tributária - Nacional", "040  = Isenta - Nacional",
                               "041  = nao tributada - Nacional", "050  = suspensao - Nacional", "051  = diferimento - Nacional",
                               "060  = cobrado anterior por subs. tributaria - Nacional",
                               "070  = red. base de calculo e cobrado ant. por subs. tributaria - Nacional", "090  =  Outros"});
        const char* const situacoes[] = {"tributado integral", "tributada c/ icms p/ subst.tributaria", "reducao de base de calculo",
                                         "isenta de icms c/ icms p/ subst.tributaria", "isenta", "nao tributada", "suspensao",
                                         "diferimento", "cobrado anterior por subs. tributaria",
                                         "red. base de calculo e cobrado ant. por subs. tributaria"};
        // Runs parallel to the array of descriptions: position i here is the number of description
        // i there. Both must keep the same length and order, and the loop bound of 10 must follow
        // them.
        const int codigos[] = {0, 10, 20, 30, 40, 41, 50, 51, 60, 70};
        for (int origem : {1, 2}) {
            for (int i = 0; i < 10; ++i) {
                QString fim = origem == 1 ? u(" - Estrangeira Importacao") : u(" - Estrangeira Mercado Interno");
                // Situation 30 takes a shorter origin suffix than the other nine.
                if (codigos[i] == 30) fim = origem == 1 ? u(" - Estr. Importacao") : u(" - Estr. Mercado Interno");
                // The origin is the hundreds digit: origin 2 with situation 41 gives 241, so the
                // item reads "241  = nao tributada - Estrangeira Mercado Interno". Padding to
                // three digits keeps the code width fixed. The descriptions are read as Latin-1,
                // so an accented letter added to the array would come out garbled.
                r << QStringLiteral("%1  = ").arg(origem * 100 + codigos[i], 3, 10, QLatin1Char('0')) + QLatin1String(situacoes[i]) + fim;
            }
            // Situation 90 stays out of the arrays because its text carries no origin suffix; it
            // closes each origin's block as 190 and 290.
            r << QStringLiteral("%1  =  Outros").arg(origem * 100 + 90);
        }
        return r;
    }();
    return l;
}

// Both variants are built once. The shorter one is derived from the full list, so a change to a
// text reaches both.
const QStringList& situacoes(bool comComplementares)
{
    static const QStringList todas = lista({"00 - Documento Regular", "01 - Escrituração Extemporânea de Documento Regular",
                                            "02 - Documento Cancelado", "03 - Escrituração Extemporânea de Documento Cancelado",
                                            "06 - Documento  Fiscal Complementar",
                                            "07 - Escrituração Extemporânea de Documento Complementar",
                                            "08 - Documento  Fiscal Emitido com Base em Regime Especial ou Noma Específica"});
    static const QStringList semComplementares = [] {
        QStringList r = todas;
        // Positions 5 and 4 are the items "07" and "06". The higher one goes first; removing 4
        // first would shift "07" down and the second call would then drop "08". What remains is
        // 00, 01, 02, 03 and 08.
        r.removeAt(5);
        r.removeAt(4);
        return r;
    }();
    return comComplementares ? todas : semComplementares;
}

// Column names are plain ASCII, hence the Latin-1 view. f gives the field for reading or writing,
// d its value as an exact decimal, so that amounts don't pass through floating point.
vk::db::Field f(vk::db::Table& t, const char* nome) { return t.FieldByName(QLatin1String(nome)); }
vk::Decimal d(vk::db::Table& t, const char* nome) { return f(t, nome).AsDecimal(); }

// The PIS/COFINS CST as the number formed by "0" and its first two characters (0 when they are
// no number).
int numeroCst(const QString& cst)
{
    // "50 = D.C. Excl..." becomes "050" and gives 50. The leading "0" makes an empty or blank CST
    // read as 0, while letters fail the conversion and give -1. Both results lie outside the
    // ranges that completaLancamento tests, so such a row gets no PIS or COFINS amount.
    bool ok = false;
    const int n = (QStringLiteral("0") + cst.left(2).trimmed()).toInt(&ok);
    return ok ? n : -1;
}

// The depreciation table names its PIS/COFINS base differently from the other three. The regime
// check and the tax computation both ask here, so they work on the same column.
QString campoBase(Lancamento l) { return l == Lancamento::Imobilizados ? QStringLiteral("VLR_BC_PC") : QStringLiteral("VL_BC_PC"); }

} // namespace

// Imobilizados leaves the switch and takes the final return, which gives the function a result on
// every path. A new enum value without its own case would also end up on EFDPC_F120.
QString tabelaDe(Lancamento l)
{
    switch (l) {
    case Lancamento::Fretes: return QStringLiteral("EFDPC_D100");
    case Lancamento::Luz: return QStringLiteral("EFDPC_C500");
    case Lancamento::Comunicacao: return QStringLiteral("EFDPC_D500");
    case Lancamento::Imobilizados: break;
    }
    return QStringLiteral("EFDPC_F120");
}

bool temParticipante(Lancamento l) { return l != Lancamento::Imobilizados; }

// The column name is matched without regard to case. CST_PC is answered first because the four
// registers share it; the depreciation columns come next and return early, so the document columns
// below concern only the other three. A column without a fixed list on that register gives an
// empty list.
QStringList itensLista(Lancamento l, const QString& coluna)
{
    const QString c = coluna.toUpper();
    if (c == QLatin1String("CST_PC")) return cstPisCofins();
    if (l == Lancamento::Imobilizados) {
        if (c == QLatin1String("NAT_BC_CRED"))
            return lista({"09 - Crédito com base no encargos de depreciação", "11 - Crédito com base nos encargos de amotização"});
        if (c == QLatin1String("IDE_BEM_IMO"))
            return lista({"01 - Edificações e benfeitorias em imóveis próprios", "02 - Edificações e benfeitorias em imóveis de terceiros",
                          "03 - Instalações", "04 - Máquinas", "05 - Equipamentos", "06 - Veículos", "99 - Outros", " "});
        if (c == QLatin1String("IND_ORIG_CRED"))
            return lista({"0 - Aquisição no mercado interno", "1 - Aquisição no mercado externo (Importação) ", "", ""});
        if (c == QLatin1String("IND_UTIL_BEM_IMO"))
            return lista({"1 - Produção de bens destinados a venda", "2 - Prestação de serviços", "3 - Locação a terceiros", "9 - Outros"});
        return {};
    }
    if (c == QLatin1String("IND_EMIT")) return lista({"0 - Emissão Própria", "1 - Emissão por Terceiros"});
    if (c == QLatin1String("CST_ICMS")) return cstIcms();
    // Communication bills are offered the list without the complementary documents, codes 06 and
    // 07.
    if (c == QLatin1String("COD_SIT")) return situacoes(l != Lancamento::Comunicacao);
    if (c == QLatin1String("COD_MOD")) {
        if (l == Lancamento::Fretes)
            return lista({"08 - Conhecimento de transporte rodoviario de cargas", "09 - Conhecimento de transporte aquaviario de cargas",
                          "10 - Conhecimento de transporte aereo de cargas", "11 - Conhecimento de transporte ferroviario de cargas",
                          "57 - Conhecimento de transporte eletrônico - CT-e"});
        if (l == Lancamento::Luz)
            return lista({"06 - Nota Fiscal/Conta de Energia Elétrica", "28 - Nota Fiscal/Conta de Fornecimento de Gás Canalizado",
                          "29 - Nota Fiscal/Conta De Fornecimento D'água Canalizada"});
        return lista({"21 - Nota Fiscal de Serviço de Comunicação", "22 - Nota Fiscal de Serviço de Telecomunicação"});
    }
    if (l == Lancamento::Fretes) {
        if (c == QLatin1String("IND_FRT"))
            return lista({"0 - Por conta do emitente", "1 - Por conta do destinatario/remetente", "2 - Por conta de tereceiros",
                          "9 - Sem cobrança de frete"});
        if (c == QLatin1String("IND_NAT_FRT"))
            return lista({"0 - Operações de venda, com ônus suportado pelo estabelecimento vendedor;",
                          "1 - Operações de venda, com ônus suportado pelo adquirente;",
                          "2 - Operações de compra (bens para revenda, matéria-prima e outros produtos, geradores de Crédito);",
                          "3 - Operações de compra (bens para revenda, matéria-prima e outros produtos, não geradores de Crédito);",
                          "4 - Transferência de produtos acabados entre estabelecimentos da pessoa jurídica;",
                          "5 - Transferência de produtos em elaboração entre estabelecimentos da pessoa jurídica;", "9 - Outras"});
    }
    if (l == Lancamento::Luz) {
        if (c == QLatin1String("COD_CONS"))
            return lista({"01 - Comercial", "02 - Consumo Próprio", "03 - Iluminação Pública", "04 - Industrial", "05 - Poder Público",
                          "06 - Residencial", "07 - Rural", "08 - Serviço Público", "99 - Consumo de agua"});
        if (c == QLatin1String("TP_LIGACAO")) return lista({"1 - Monofásico", "2 - Bifásico", "3 - Trifásico"});
        if (c == QLatin1String("COD_GRUPO_TENSAO"))
            return lista({"01 - A1   - Alta Tensão (230 KV ou mais)", "02 - A2   - Alta Tensão (88 KV a 138 KV)",
                          "03 - A3   - Alta Tensão (69 KV)", "04 - A3a - Alta Tensão (30 KV a 44KV)",
                          "05 - A4   - Alta Tensão (2.3 KV a 25KV)", "06 - AS   - Alta Tensão Subterrâneo 06",
                          "07 - B1   - Residencial  07", "08 - B1   - Residencial Baixa Renda 08", "09 - B2   - Rural  09",
                          "10 - B2   - Cooperativa de Eletrificação Rural", "11 - B2   - Serviço Público de Irrigação",
                          "12 - B3   - Demais Classes", "13 - B3a - Iluminação Pública  - rede de distribuição",
                          "14 - B4b - Iluminação Pública  - bulbo de lâmpada"});
    }
    if (l == Lancamento::Comunicacao && c == QLatin1String("TP_ASSINANTE"))
        return lista({"1 - Comercial/Industrial", "2 - Poder Público", "3 - Residencial/ Pessoa física", "4 - Público",
                      "5 - Semi Público", "6 - Outros"});
    return {};
}

// Works on characters, not bytes. With the limit of 20, "3 - Residencial/ Pessoa física" is kept
// as "3 - Residencial/ Pes"; the code in front is untouched, so codigoDe still finds it. A
// comparison between a stored value and a list item has to cut the item the same way first.
QString textoDaLista(const QString& coluna, const QString& texto)
{
    const QString c = coluna.toUpper();
    return texto.left(c == QLatin1String("TP_LIGACAO") || c == QLatin1String("TP_ASSINANTE") ? 20 : 50);
}

QString codigoDe(const QString& coluna, const QString& texto)
{
    // Widths of the leading codes by column. A column absent from this table gets width 0 and so
    // an empty code, which means that a new list column needs its entry here as well as its items
    // in itensLista. For example, CST_ICMS with "241  = nao tributada..." gives "241".
    static const QHash<QString, int> larguras{
        {QStringLiteral("IND_EMIT"), 1},      {QStringLiteral("IND_FRT"), 1},          {QStringLiteral("IND_NAT_FRT"), 1},
        {QStringLiteral("TP_LIGACAO"), 1},    {QStringLiteral("TP_ASSINANTE"), 1},     {QStringLiteral("IND_ORIG_CRED"), 1},
        {QStringLiteral("IND_UTIL_BEM_IMO"), 1}, {QStringLiteral("COD_MOD"), 2},       {QStringLiteral("COD_SIT"), 2},
        {QStringLiteral("CST_PC"), 2},        {QStringLiteral("COD_CONS"), 2},         {QStringLiteral("COD_GRUPO_TENSAO"), 2},
        {QStringLiteral("NAT_BC_CRED"), 2},   {QStringLiteral("IDE_BEM_IMO"), 2},      {QStringLiteral("CST_ICMS"), 3},
        {QStringLiteral("COD_NAT_REC"), 1}};
    return texto.left(larguras.value(coluna.toUpper(), 0));
}

// Only the first character of the setting counts. Handing back the previous name lets a caller
// keep what it already shows when the setting is neither 1 nor 2.
QString nomeRegime(const QString& regime, const QString& anterior)
{
    if (regime.startsWith(QLatin1Char('1'))) return QStringLiteral("Lucro Real");
    if (regime.startsWith(QLatin1Char('2'))) return QStringLiteral("Lucro Presumido");
    return anterior;
}

// Expects a row already open for writing, since it only sets fields and neither appends nor posts.
// The number of the document comes from the caller and is ignored for depreciation entries, whose
// table is not given a COD_DOC here.
void preencheNovo(Lancamento l, vk::db::Table& t, const QString& regime, const QDate& hoje, int codDoc)
{
    // Defaults pass through the same cut as any list text, so they fit the column width;
    // TP_LIGACAO and TP_ASSINANTE are held to 20 characters, the others to 50.
    const auto primeiro = [&](const char* coluna, const char* texto) {
        f(t, coluna).setValue(textoDaLista(QLatin1String(coluna), QString::fromUtf8(texto)));
    };
    const auto zeros = [&](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas) f(t, c).setValue(vk::Decimal(0));
    };
    // Depreciation is keyed by month and year, so this branch sets no document date, participant
    // or ICMS field.
    if (l == Lancamento::Imobilizados) {
        f(t, "MES_REF").setValue(hoje.month());
        f(t, "ANO_REF").setValue(hoje.year());
        primeiro("NAT_BC_CRED", "09 - Crédito com base no encargos de depreciação");
        primeiro("IDE_BEM_IMO", "01 - Edificações e benfeitorias em imóveis próprios");
        primeiro("IND_ORIG_CRED", "0 - Aquisição no mercado interno");
        primeiro("IND_UTIL_BEM_IMO", "1 - Produção de bens destinados a venda");
        zeros({"VLR_OPER_DEP", "PARC_OPER_NAO_BC", "VLR_BC_PC", "VL_PIS", "VL_COFINS"});
    } else {
        f(t, "COD_DOC").setValue(codDoc);
        // Zero in the supplier, the document number, the total and, further down, the two cities
        // is what confereLancamento takes as "not informed". A fresh row is therefore refused
        // until the user fills them in.
        f(t, "COD_PART").setValue(0);
        f(t, "NRO_DOC").setValue(0);
        primeiro("IND_EMIT", "1 - Emissão por Terceiros");
        primeiro("COD_SIT", "00 - Documento Regular");
        primeiro("CST_ICMS", "000");
        f(t, "DT_DOC").setValue(hoje);
        f(t, "ALIQ_ICMS").setValue(vk::Decimal(0));
        zeros({"VL_DOC", "VL_DESC", "VL_BC_ICMS", "VL_ICMS", "VL_BC_PC", "VL_PIS", "VL_COFINS", "VL_NT_ICMS"});
        if (l == Lancamento::Fretes) {
            f(t, "TIPO_DOC").setValue(QStringLiteral("FRETE"));
            primeiro("COD_MOD", "57 - Conhecimento de Transporte Eletrônico - CT-e");
            // The entry date starts equal to the document date, which the date check accepts, as
            // it refuses only an earlier entry.
            f(t, "DT_A_P").setValue(hoje);
            f(t, "TP_CTE").setValue(0);
            primeiro("IND_FRT", "1 - Por conta do Emitente");
            primeiro("IND_NAT_FRT", "9 - Outras");
            primeiro("COD_NAT_REC", "0 - Operações de venda, com ônus suportado pelo estabelecimento vendedor");
            f(t, "COD_MUN_O").setValue(0);
            f(t, "COD_MUN_D").setValue(0);
            zeros({"VL_SERV"});
        } else if (l == Lancamento::Luz) {
            primeiro("COD_MOD", "06 - Nota Fiscal/Conta de Energia Elétrica");
            primeiro("COD_CONS", "01 - Comercial");
            primeiro("TP_LIGACAO", "3 - Trifásico");
            primeiro("COD_GRUPO_TENSAO", "01 - A1   - Alta Tensão (230 KV ou mais)");
            f(t, "DT_E_S").setValue(hoje);
            zeros({"VL_FORN", "VL_SERV_NT", "VL_DA"});
        } else {
            primeiro("COD_MOD", "21 - Nota Fiscal de Serviço de Comunicação");
            primeiro("TP_ASSINANTE", "1 - Comercial/Industrial");
            f(t, "DT_A_P").setValue(hoje);
            zeros({"VL_SERV", "VL_SERV_NT", "VL_TERC", "VL_DA"});
        }
    }
    // Shared by both branches: every register has a PIS/COFINS CST and rates.
    primeiro("CST_PC", "50 = D.C. Excl Rec Trib Mercado Interno");
    if (regime.startsWith(QLatin1Char('1'))) {
        // The units are hundredths: 165 with 2 places is 1.65 and 760 is 7.60, stored exactly.
        // With a regime that starts with neither 1 nor 2, the two rates are not touched.
        f(t, "ALIQ_PIS").setValue(vk::Decimal::fromUnits(165, 2));
        f(t, "ALIQ_COFINS").setValue(vk::Decimal::fromUnits(760, 2));
    } else if (regime.startsWith(QLatin1Char('2'))) {
        f(t, "ALIQ_PIS").setValue(vk::Decimal::fromUnits(65, 2));
        f(t, "ALIQ_COFINS").setValue(vk::Decimal::fromUnits(300, 2));
    }
}

// These functions each write one field from others already on the row, so order matters: VL_SERV
// feeds VL_NT_ICMS and the PIS/COFINS base. With VL_DOC 100 and VL_DESC 10, VL_SERV becomes 90.
// Changing VL_DOC later does not refresh it until this runs again.
void entraValorServico(vk::db::Table& t) { f(t, "VL_SERV").setValue(d(t, "VL_DOC") - d(t, "VL_DESC")); }
// With VL_SERV 90 and an ICMS base of 60 this gives 30. Nothing limits the result, so a base above
// the service value gives a negative amount.
void entraNaoTributado(vk::db::Table& t) { f(t, "VL_NT_ICMS").setValue(d(t, "VL_SERV") - d(t, "VL_BC_ICMS")); }
// On utility bills VL_FORN takes the place VL_SERV has on the others as source of the PIS/COFINS
// base; the discount is not subtracted here.
void entraValorFornecido(vk::db::Table& t) { f(t, "VL_FORN").setValue(d(t, "VL_DOC")); }

// A base of 250.00 at 12 gives 30.00. A zero or negative rate writes 0, which also clears an
// amount left from an earlier rate; confereLancamento is what refuses the negative rate itself.
void entraValorIcms(vk::db::Table& t)
{
    const vk::Decimal aliq = d(t, "ALIQ_ICMS");
    f(t, "VL_ICMS").setValue(aliq > 0 ? ArredondaCasas(2, PorCento(d(t, "VL_BC_ICMS"), aliq)) : vk::Decimal(0));
}

// Reads the value computed by the previous steps, so VL_SERV or VL_FORN must be up to date first.
// For depreciation the part outside the base is taken off: 1000 less 200 gives 800.
void entraBasePisCofins(Lancamento l, vk::db::Table& t)
{
    switch (l) {
    case Lancamento::Fretes:
    case Lancamento::Comunicacao: f(t, "VL_BC_PC").setValue(d(t, "VL_SERV")); break;
    case Lancamento::Luz: f(t, "VL_BC_PC").setValue(d(t, "VL_FORN")); break;
    case Lancamento::Imobilizados: f(t, "VLR_BC_PC").setValue(d(t, "VLR_OPER_DEP") - d(t, "PARC_OPER_NAO_BC")); break;
    }
}

// Stops at the first failure and returns its message, so the order of the tests is the order in
// which the user meets them. It only reads the row; an empty result means that the save may go on.
QString confereLancamento(Lancamento l, vk::db::Table& t, const QString& regime, const QString& cnpjFornecedor,
                          const VerificaChave& verificaChave)
{
    const QString cst = f(t, "CST_PC").AsString();
    const QString regimeCod = regime.left(1);
    // Kept as a lambda because two paths need it at different points of their order, and it must
    // run only when the earlier tests have passed. The base column depends on the register. For a
    // regime outside 1 and 2 the name is empty, so the message ends without one.
    const auto regimeOk = [&] {
        bool ok = false;
        try {
            ok = ValidaCstPisCofins(cst, regimeCod, d(t, campoBase(l).toLatin1().constData()), d(t, "ALIQ_PIS"), d(t, "ALIQ_COFINS"));
        } catch (const std::exception&) {
            ok = true; // an empty CST is no CST of a regime: the check passes as for any other
        }
        return ok ? QString()
                  : u("Confira as informações de CST ou Aliquota de PIS/Cofins, estão invalidas para o regime ") + nomeRegime(regime);
    };
    // Depreciation rows have no supplier, document number or dates; this branch returns before
    // those columns are looked up in the table.
    if (l == Lancamento::Imobilizados) {
        const int mes = f(t, "MES_REF").AsInteger();
        const int ano = f(t, "ANO_REF").AsInteger();
        // Zero is tested apart from the range so that a month left blank gets its own message; the
        // next test then catches negatives and values above 12. The year follows the same pattern.
        if (mes == 0) return u("Mês deve ser informado!");
        if (mes < 1 || mes > 12) return u("Mês inválido: informe de 1 a 12!");
        if (ano == 0) return u("Ano deve ser informado!");
        if (ano < 1000 || ano > 9999) return u("Ano inválido: informe o ano com quatro dígitos!");
        if (d(t, "VLR_OPER_DEP") == 0) return u("Valor da depreciação deve ser informado!");
        if (d(t, "PARC_OPER_NAO_BC") < 0) return u("valor excluso da depreciação invalido!");
        return regimeOk();
    }
    if (f(t, "COD_PART").AsInteger() == 0) return u("Fornecedor deve ser informado!");
    if (l == Lancamento::Comunicacao && f(t, "IND_EMIT").AsString().trimmed().isEmpty())
        return u("Indicador de emitente deve ser informado!");
    if (f(t, "NRO_DOC").AsInteger() == 0) return u("Número Documento Fiscal deve ser informado!");
    // Decided by the stored model text, so only freight rows whose COD_MOD begins with 57 need an
    // access key. The other freight models skip both key tests.
    const bool cte = l == Lancamento::Fretes && f(t, "COD_MOD").AsString().startsWith(QLatin1String("57"));
    if (cte && f(t, "CHV_CTE").AsString().trimmed().isEmpty()) return u("Chave CTE deve ser informado!");
    const QDate doc = f(t, "DT_DOC").AsDate();
    // Utility bills keep the entry date in DT_E_S, the other two document registers in DT_A_P.
    const QDate entrada = f(t, l == Lancamento::Luz ? "DT_E_S" : "DT_A_P").AsDate();
    if (!doc.isValid()) return u("Data Documento deve ser informada!");
    if (!entrada.isValid()) return u("Data Aquisição deve ser informada!");
    // Both dates are known to be valid by now, which the comparison needs. Entry on the day of the
    // document passes.
    if (entrada < doc) return u("Data de Aquisição menor que data do documento!");
    if (d(t, "VL_DOC") == 0) return u("Valor Total deve ser informado!");
    if (l == Lancamento::Luz && d(t, "VL_FORN") == 0) return u("Valor Fornecido/Consumido deve ser informado!");
    if (QString m = regimeOk(); !m.isEmpty()) return m;
    if (d(t, "ALIQ_ICMS") < 0) return u("Aliquota de ICMS invalida!");
    // Only the first digit is tested: "1353" gives 1 and passes, "5102" gives 5 and is refused.
    // The added "0" turns an empty CFOP into 0, and a letter also ends as 0 because the conversion
    // fails; both are refused.
    const int cfop = (QStringLiteral("0") + f(t, "CFOP").AsString().left(1)).toInt();
    if (cfop < 1 || cfop > 3) return u("CFOP Invalido para operaçao de credito!");
    if (cte) {
        // Runs after the number and the date have been tested, since the key is compared with
        // them. The key goes in as digits only, without the punctuation a user may paste. Without
        // a check function the answer counts as OK.
        const QString r = verificaChave ? verificaChave(SoNumeros(f(t, "CHV_CTE").AsString()), f(t, "NRO_DOC").AsString(),
                                                        doc.toString(QStringLiteral("dd/MM/yyyy")), cnpjFornecedor, QStringLiteral("\r\n"))
                                        : QStringLiteral("OK");
        // Any answer but OK, in whatever case, is the message itself; trimming removes the line
        // break that the separator may leave at its end.
        if (r.toUpper() != QLatin1String("OK")) return r.trimmed();
    }
    if (l == Lancamento::Fretes) {
        if (f(t, "COD_MUN_O").AsInteger() == 0) return u("Cidade origem não informada!");
        if (f(t, "COD_MUN_D").AsInteger() == 0) return u("Cidade destino não informada!");
    }
    return {};
}

// Must run after the checks and before the post, because it changes fields of the row being saved.
// gravaLancamento calls it with the operation already open, so that the participant's own row
// belongs to the same save.
void completaLancamento(Lancamento l, vk::db::Table& t, TdtmSped& sped, vk::db::Query* participantes)
{
    // Connection type and voltage group describe electricity, model 06. Gas (28) and water (29)
    // bills would otherwise keep the electricity defaults that preencheNovo put there.
    if (l == Lancamento::Luz && !f(t, "COD_MOD").AsString().startsWith(QLatin1String("06"))) {
        f(t, "TP_LIGACAO").setValue(QString());
        f(t, "COD_GRUPO_TENSAO").setValue(QString());
    }
    if (temParticipante(l) && participantes)
        f(t, "CNPJ_PART").setValue(sped.Ajusta_CNPJ_Participante(*participantes, f(t, "COD_PART").value()));
    // Stores the key in the same digits-only form that the check received.
    if (l == Lancamento::Fretes) f(t, "CHV_CTE").setValue(SoNumeros(f(t, "CHV_CTE").AsString()));
    // Cleared first, so that changing an existing row to a CST without credit, such as 73, doesn't
    // leave the amounts of its former CST behind.
    f(t, "VL_PIS").setValue(vk::Decimal(0));
    f(t, "VL_COFINS").setValue(vk::Decimal(0));
    const int cst = numeroCst(f(t, "CST_PC").AsString());
    // With CST 50, a base of 1000.00 and rates 1.65 and 7.60, the row gets 16.50 and 76.00. Each
    // tax is rounded on its own.
    if ((cst >= 50 && cst <= 66) || (cst >= 98 && cst <= 99)) {
        // The temporary byte array behind the name lives until the end of this statement, long
        // enough for the lookup. Keeping the pointer in a variable for later use would leave it
        // dangling.
        const vk::Decimal base = d(t, campoBase(l).toLatin1().constData());
        f(t, "VL_PIS").setValue(ArredondaCasas(2, PorCento(base, d(t, "ALIQ_PIS"))));
        f(t, "VL_COFINS").setValue(ArredondaCasas(2, PorCento(base, d(t, "ALIQ_COFINS"))));
    }
}

// Walks the query from its first row and compares codes as text, so "012" does not match "12". It
// opens a closed query and moves the cursor: to the supplier found, or to the end. A supplier with
// no CNPJ gives the same empty result as an unknown code.
QString cnpjDoFornecedor(vk::db::Query& participantes, const QVariant& codPart)
{
    if (!participantes.Active()) participantes.Open();
    const QString codigo = codPart.toString();
    for (participantes.First(); !participantes.Eof(); participantes.Next())
        if (participantes.FieldByName(QStringLiteral("cod_part")).AsString() == codigo)
            return SoNumeros(participantes.FieldByName(QStringLiteral("cnpj")).AsString());
    return {};
}

vk::Gravacao gravaLancamento(const Contexto& ctx, Lancamento l, vk::db::Table& t, TdtmSped& sped,
                             vk::db::Query* participantes, const QString& regime, const VerificaChave& verificaChave)
{
    // Looked up before the checks because the access key is compared with it. It stays empty for
    // depreciation and when no supplier query is given.
    const QString cnpj = participantes && temParticipante(l) ? cnpjDoFornecedor(*participantes, f(t, "COD_PART").value()) : QString();
    // A refusal returns before the operation exists, and the row is neither posted nor cancelled,
    // so the user's values remain for correction.
    if (const QString m = confereLancamento(l, t, regime, cnpj, verificaChave); !m.isEmpty()) return vk::Gravacao::falha(m);
    Operacao op(ctx);
    // The fiscal database joins the operation before the first write, which completaLancamento may
    // already make for the participant.
    op.usa(sped.nfe());
    completaLancamento(l, t, sped, participantes);
    // Posting comes after the completion, so the cleaned key, CNPJ_PART and the two tax amounts go
    // out with the row; the commit's result is the answer to the caller.
    t.Post();
    return op.commit();
}

} // namespace vk::efd
