/*
 * Translates a purchase between the NotaCompra held in memory and the rows of its tables. One
 * group of functions builds column maps from the note, the other turns rows back into its structs,
 * and leNota uses the second group to load a stored purchase. Both directions must agree on column
 * names, T/F flags, the situation digit and the placeholder order date, so a change on one side
 * needs its match on the other. Header, items, lots and serials are tied together by supplier,
 * note number and integrador, which the built rows take from the header.
 */
#include "NotaCompra.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>

namespace vk::compras {

namespace {

// linhaCompras writes this date for a missing order date and dia() turns it back into no date, so
// both must use the same constant.
const QDate kDataVazia(1899, 12, 30); // how an empty order date is stored

// The readers below compare with "T" alone, so an empty or unknown flag reads as false.
QString tf(bool b)
{
    return b ? QStringLiteral("T") : QStringLiteral("F");
}

// A text column: null (left out) when empty, else its first `tamanho` characters.
QVariant texto(const QString& s, int tamanho)
{
    return s.isEmpty() ? QVariant() : QVariant(s.left(tamanho));
}

// An invalid date becomes null, which leaves the column to its default.
QVariant data(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Columns of a row in upper case, so a caller's row in any case reads alike.
QVariantMap maiusculas(const QVariantMap& l)
{
    QVariantMap m;
    for (auto it = l.cbegin(); it != l.cend(); ++it) m.insert(it.key().toUpper(), it.value());
    return m;
}

// A missing or null column gives zero; a value decimalOf does not take is tried again as text.
vk::Decimal dec(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QLatin1String(coluna));
    if (v.isNull()) return {};
    if (const auto d = vk::decimalOf(v)) return *d;
    return vk::Decimal::parse(v.toString());
}

// Trimming keeps padding in a column from breaking the comparisons with "T", "P" and the lot type
// digits.
QString txt(const QVariantMap& l, const char* coluna)
{
    return l.value(QLatin1String(coluna)).toString().trimmed();
}

// A missing, null or non-numeric column gives 0, so the caller cannot tell it from a stored 0.
int num(const QVariantMap& l, const char* coluna)
{
    return l.value(QLatin1String(coluna)).toInt();
}

// Accepts a column that arrives as a date or as a date with time. The placeholder 30/12/1899 comes
// back as an invalid date, the same as a missing column.
QDate dia(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QLatin1String(coluna));
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d == kDataVazia ? QDate() : d;
}

} // namespace

// The leading digit of each text is what gets stored, so it must stay the first character. The
// first entry is also the fallback of situacaoDoDigito, so its position matters.
const QStringList& situacoesDocumento()
{
    static const QStringList s{QStringLiteral("0 - Doc. regular"), QString::fromUtf8("1 - Doc. regular extemporâneo"),
                               QStringLiteral("6 - Doc. fiscal complementar"),
                               QString::fromUtf8("7 - Doc. fiscal complementar extemporâneo"),
                               QStringLiteral("8 - Doc. fiscal emitido c/ base em Regime Especial")};
    return s;
}

// Only the first character after trimming counts: "6 - Doc. fiscal complementar" gives 6, while
// empty text or text starting with a letter gives 0. The limit of 128 is there because isDigit
// also accepts the digits of other scripts.
int digitoSituacao(const QString& situacao)
{
    const QString t = situacao.trimmed();
    return !t.isEmpty() && t.at(0).isDigit() && t.at(0).unicode() < 128 ? t.at(0).digitValue() : 0;
}

// Searches by the digit of each text, not by list position: 6 is found in the third entry. A digit
// without an entry, such as 3, gives the regular document.
QString situacaoDoDigito(int digito)
{
    for (const QString& s : situacoesDocumento())
        if (digitoSituacao(s) == digito) return s;
    return situacoesDocumento().first();
}

// A blank series is stored as "UN" and a longer one is cut to 5 characters. Header and item rows
// both go through here, so their SERIE values agree.
QString serieGravada(const QString& serie)
{
    const QString s = serie.trimmed();
    return s.isEmpty() ? QStringLiteral("UN") : s.left(5);
}

// Quantity bought times the multiplier, in own units: 2.5 boxes of 12 give 30. linhasItens stores
// this product instead of the item's own qtdTotal field, so the stored total follows from the
// stored factors.
vk::Decimal qtdTotal(const vk::Decimal& qtdMer, const vk::Decimal& multi)
{
    return ArredondaCasas(3, qtdMer * multi);
}

// Empty texts and most invalid dates go out as null, while numbers go out even when 0. The order
// date is the exception: it gets the placeholder instead of null.
QVariantMap linhaCompras(const NotaCompra& nota)
{
    const CabecalhoCompra& c = nota.cab;
    // Trimmed first, so a key made of spaces counts as none. E_NFE is derived from this key and
    // not from the header's nfe field, which is ignored here.
    const QString chave = c.chaveNfe.trimmed();
    return {
        {QStringLiteral("COD_FOR"), c.codFor},
        {QStringLiteral("NRO_NOT"), c.nroNot},
        {QStringLiteral("SERIE"), serieGravada(c.serie)},
        {QStringLiteral("E_NFE"), tf(!chave.isEmpty())},
        {QStringLiteral("TIPO_COMPRA"), c.lancaParcelas ? QStringLiteral("P") : QStringLiteral("V")},
        {QStringLiteral("CHAVE_NFE"), texto(chave, 50)},
        {QStringLiteral("COD_NAT"), c.codNat},
        {QStringLiteral("COD_EMP"), c.codEmp},
        {QStringLiteral("DATA_EMI"), data(c.dataEmi)},
        {QStringLiteral("DATA_ENT"), data(c.dataEnt)},
        {QStringLiteral("DATA_PED"), c.dataPedC.isValid() ? c.dataPedC : kDataVazia},
        {QStringLiteral("INTEGRADOR"), c.integrador},
        {QStringLiteral("VLR_FATURA"), c.vlrFatura},
        {QStringLiteral("VLR_PRO"), c.vlrPro},
        {QStringLiteral("VLR_TOT"), c.vlrTot},
        {QStringLiteral("BASE_ICMS"), c.baseIcms},
        {QStringLiteral("VLR_ICMS"), c.vlrIcms},
        {QStringLiteral("BASE_ICMS_S"), c.baseIcmsS},
        {QStringLiteral("VLR_ICMS_S"), c.vlrIcmsS},
        {QStringLiteral("VLR_FRE"), c.vlrFre},
        {QStringLiteral("VLR_SEG"), c.vlrSeg},
        {QStringLiteral("VLR_OUT"), c.vlrOut},
        {QStringLiteral("VLR_IPI"), c.vlrIpi},
        {QStringLiteral("VLR_PIS"), c.vlrPis},
        {QStringLiteral("DIF_ICMS"), c.difIcms},
        {QStringLiteral("VLR_COFINS"), c.vlrCofins},
        {QStringLiteral("ENTRADA_PEDIDO"), tf(c.pedido)},
        {QStringLiteral("VLR_EXTRA"), c.vlrExtra},
        {QStringLiteral("COD_TRA"), c.codTra},
        {QStringLiteral("NOME_TRA"), texto(c.nomeTra, 50)},
        {QStringLiteral("END_TRA"), texto(c.endTra, 40)},
        {QStringLiteral("CID_TRA"), texto(c.cidTra, 40)},
        {QStringLiteral("UF_TRA"), texto(c.ufTra, 2)},
        {QStringLiteral("IE_TRA"), texto(c.ieTra, 20)},
        {QStringLiteral("NOME_RESP"), texto(c.nomResp, 30)},
        {QStringLiteral("CONFERE"), c.confere},
        {QStringLiteral("CNPJ_TRA"), texto(c.cnpjTra, 20)},
        {QStringLiteral("NOTA_IMOBIL"), tf(c.imobilizado)},
        {QStringLiteral("SITUACAO_DOC"), digitoSituacao(c.situacao)},
        {QStringLiteral("VLR_DES"), c.vlrDes},
    };
}

// Builds a header from an NF-e access key alone, for a purchase whose items are not known. The
// total stands for both the products and the note, and the one date for both issue and entry.
QVariantMap linhaCompraDaChave(int codFor, const QString& chave, const QString& evento, const QDate& data, const vk::Decimal& valor)
{
    // In the 44-digit key the series takes 3 digits from offset 22 and the number 9 from offset
    // 25, so "000012345" becomes note 12345. Nine digits fit an int, but a key too short to reach
    // them gives 0. The number also serves as INTEGRADOR, while the series keeps its leading
    // zeros.
    const int numero = chave.mid(25, 9).toInt();
    const QVariant quando = data.isValid() ? QVariant(data) : QVariant();
    return {
        {QStringLiteral("COD_FOR"), codFor},
        {QStringLiteral("NRO_NOT"), numero},
        {QStringLiteral("SERIE"), chave.mid(22, 3)},
        {QStringLiteral("INTEGRADOR"), numero},
        {QStringLiteral("E_NFE"), QStringLiteral("T")},
        {QStringLiteral("TIPO_COMPRA"), QStringLiteral("V")},
        {QStringLiteral("CHAVE_NFE"), chave},
        {QStringLiteral("MANIFESTO"), evento},
        {QStringLiteral("COD_EMP"), 1},
        {QStringLiteral("DATA_EMI"), quando},
        {QStringLiteral("DATA_ENT"), quando},
        {QStringLiteral("VLR_PRO"), QVariant::fromValue(valor)},
        {QStringLiteral("VLR_TOT"), QVariant::fromValue(valor)},
        {QStringLiteral("SITUACAO_DOC"), 0},
    };
}

QList<QVariantMap> linhasItens(const NotaCompra& nota, bool quatroCasas)
{
    QList<QVariantMap> r;
    for (const ItemCompra& i : nota.itens) {
        r.push_back({
            {QStringLiteral("COD_FOR"), nota.cab.codFor},
            {QStringLiteral("CONTROL"), 0},
            {QStringLiteral("NRO_NOT"), nota.cab.nroNot},
            {QStringLiteral("SERIE"), serieGravada(nota.cab.serie)},
            {QStringLiteral("NRO_ITEM"), i.nroItem},
            {QStringLiteral("INTEGRADOR"), nota.cab.integrador},
            {QStringLiteral("COD_MER"), i.codMer},
            {QStringLiteral("QTD_MER"), i.qtdMer},
            {QStringLiteral("MULTI"), i.multi},
            {QStringLiteral("QTD_TOTAL"), qtdTotal(i.qtdMer, i.multi)},
            {QStringLiteral("VLR_UNI"), ArredondaCasas(3, i.vlrUni)},
            {QStringLiteral("SUB_TOT"), i.subTot},
            {QStringLiteral("P_ICMS"), i.pIcms},
            {QStringLiteral("DIFAL_ICMS"), i.difalIcms},
            {QStringLiteral("P_IPI"), i.pIpi},
            {QStringLiteral("VLR_IPI"), i.vlrIpi},
            {QStringLiteral("DESCONTO"), i.desconto},
            {QStringLiteral("VLR_COM_4"), quatroCasas ? i.vlrUni : vk::Decimal()},
            {QStringLiteral("CFOP_ITEM"), texto(i.cfop, 5)},
            {QStringLiteral("CST_ITEM"), texto(i.cstItem, 5)},
            {QStringLiteral("GRADE"), texto(i.grade, 30)},
            {QStringLiteral("ID_GRADE"), i.idGrade},
            {QStringLiteral("TIPO_PC"), texto(i.tipoPc, 25)},
            {QStringLiteral("ALIQ_PIS"), i.aliqPis},
            {QStringLiteral("ALIQ_COFINS"), i.aliqCofins},
            {QStringLiteral("VLR_PIS"), i.vlrPis},
            {QStringLiteral("VLR_COFINS"), i.vlrCofins},
            {QStringLiteral("BC_ICMS"), i.bcIcms},
            {QStringLiteral("BC_ICMS_ST"), i.bcIcmsSt},
            {QStringLiteral("VLR_ICMS"), i.vlrIcms},
            {QStringLiteral("VLR_ICMS_ST"), i.vlrIcmsSt},
            {QStringLiteral("P_ICMS_ST"), i.pIcmsSt},
            {QStringLiteral("P_MVA"), i.pMva},
            {QStringLiteral("PST"), i.pSt},
            {QStringLiteral("VBCSTRET"), i.vbcIcmsStRet},
            {QStringLiteral("VICMSSTRET"), i.vlrIcmStRet},
            {QStringLiteral("COD_NCM"), texto(i.ncm, 8)},
        });
    }
    return r;
}

// A new lot starts with its whole quantity available, so QTD_DISP equals QTD_LOTE. TIPO_OPE "C"
// must stay as it is, because leNota selects lots by it. Of the type text only the first character
// is kept: "1 = Generico" is stored as "1". The key columns here are named NRO_NOTA and
// INTEGRADORC, unlike those of the items.
QList<QVariantMap> linhasLotes(const NotaCompra& nota)
{
    QList<QVariantMap> r;
    for (const LoteCompra& l : nota.lotes)
        r.push_back({
            {QStringLiteral("COD_MER"), l.codMer},
            {QStringLiteral("DATA_COMPRA"), data(nota.cab.dataEmi)},
            {QStringLiteral("DATA_VAL"), data(l.dataVal)},
            {QStringLiteral("DATA_FAB"), data(l.dataFab)},
            {QStringLiteral("QTD_LOTE"), l.qtdLote},
            {QStringLiteral("QTD_DISP"), l.qtdLote},
            {QStringLiteral("NRO_LOTE"), texto(l.nroLote, 20)},
            {QStringLiteral("NRO_NOTA"), nota.cab.nroNot},
            {QStringLiteral("NRO_ITEM"), l.nroItem},
            {QStringLiteral("TIPO_OPE"), QStringLiteral("C")},
            {QStringLiteral("TP_PROD"), texto(l.tpProd, 1)},
            {QStringLiteral("COD_FOR"), nota.cab.codFor},
            {QStringLiteral("INTEGRADORC"), nota.cab.integrador},
        });
    return r;
}

// The purchase item goes to NRO_ITEM_C; NRO_ITEM is a separate column that starts at 0, together
// with the client, coupon and VLR_VEN columns. CONTROL carries the value the serial was read with,
// and the purchase date is the note's issue date.
QList<QVariantMap> linhasSeriais(const NotaCompra& nota)
{
    QList<QVariantMap> r;
    for (const SerialCompra& s : nota.seriais)
        r.push_back({
            {QStringLiteral("CONTROL"), s.control},
            {QStringLiteral("SERIALNUMBER"), texto(s.serial, 30)},
            {QStringLiteral("COD_MER"), s.codMer},
            {QStringLiteral("NRO_ITEM_C"), s.nroItem},
            {QStringLiteral("COD_FOR"), nota.cab.codFor},
            {QStringLiteral("NRO_NOT"), nota.cab.nroNot},
            {QStringLiteral("INTEGRADORC"), nota.cab.integrador},
            {QStringLiteral("VLR_COM"), s.vlrCom},
            {QStringLiteral("DATA_COMPRA"), data(nota.cab.dataEmi)},
            {QStringLiteral("ATIVO"), QStringLiteral("T")},
            {QStringLiteral("COD_CLI"), 0},
            {QStringLiteral("COD_VEN"), 0},
            {QStringLiteral("NRO_CUPOM"), 0},
            {QStringLiteral("NRO_CX"), 0},
            {QStringLiteral("NRO_ITEM"), 0},
            {QStringLiteral("VLR_VEN"), vk::Decimal()},
        });
    return r;
}

// An instalment row holds the note number as NRO_PED, but neither supplier nor integrador, so it
// cannot be selected by the full key used for the other rows.
QList<QVariantMap> linhasParcelas(const NotaCompra& nota)
{
    QList<QVariantMap> r;
    for (const ParcelaCompra& p : nota.parcelas)
        r.push_back({{QStringLiteral("NRO_PED"), nota.cab.nroNot},
                     {QStringLiteral("NRO_PAR"), p.nroPar},
                     {QStringLiteral("DAT_VEN"), data(p.datVen)},
                     {QStringLiteral("VLR_PAR"), p.vlrPar}});
    return r;
}

// The inverse of linhaCompras. A partial row is accepted: absent columns become 0, empty text or
// an invalid date, with no error raised.
CabecalhoCompra cabecalhoDaLinha(const QVariantMap& linha)
{
    const QVariantMap l = maiusculas(linha);
    CabecalhoCompra c;
    c.codFor = num(l, "COD_FOR");
    c.nroNot = num(l, "NRO_NOT");
    c.serie = txt(l, "SERIE");
    c.chaveNfe = txt(l, "CHAVE_NFE");
    c.nfe = txt(l, "E_NFE") == QLatin1String("T");
    // Any value other than "P", an empty one included, means that no instalments are launched.
    c.lancaParcelas = txt(l, "TIPO_COMPRA") == QLatin1String("P");
    c.codNat = num(l, "COD_NAT");
    c.codEmp = num(l, "COD_EMP");
    c.dataEmi = dia(l, "DATA_EMI");
    c.dataEnt = dia(l, "DATA_ENT");
    c.dataPedC = dia(l, "DATA_PED");
    c.integrador = num(l, "INTEGRADOR");
    c.vlrFatura = dec(l, "VLR_FATURA");
    c.vlrPro = dec(l, "VLR_PRO");
    c.vlrTot = dec(l, "VLR_TOT");
    c.baseIcms = dec(l, "BASE_ICMS");
    c.vlrIcms = dec(l, "VLR_ICMS");
    c.baseIcmsS = dec(l, "BASE_ICMS_S");
    c.vlrIcmsS = dec(l, "VLR_ICMS_S");
    c.vlrFre = dec(l, "VLR_FRE");
    c.vlrSeg = dec(l, "VLR_SEG");
    c.vlrOut = dec(l, "VLR_OUT");
    c.vlrIpi = dec(l, "VLR_IPI");
    c.vlrPis = dec(l, "VLR_PIS");
    c.difIcms = dec(l, "DIF_ICMS");
    c.vlrCofins = dec(l, "VLR_COFINS");
    c.pedido = txt(l, "ENTRADA_PEDIDO") == QLatin1String("T");
    c.vlrExtra = dec(l, "VLR_EXTRA");
    c.codTra = num(l, "COD_TRA");
    c.nomeTra = txt(l, "NOME_TRA");
    c.endTra = txt(l, "END_TRA");
    c.cidTra = txt(l, "CID_TRA");
    c.ufTra = txt(l, "UF_TRA");
    c.ieTra = txt(l, "IE_TRA");
    c.nomResp = txt(l, "NOME_RESP");
    c.confere = num(l, "CONFERE");
    c.cnpjTra = txt(l, "CNPJ_TRA");
    c.imobilizado = txt(l, "NOTA_IMOBIL") == QLatin1String("T");
    // Going through the digit gives one of the texts of situacoesDocumento, even for a row without
    // this column, which reads as 0.
    c.situacao = situacaoDoDigito(num(l, "SITUACAO_DOC"));
    c.vlrDes = dec(l, "VLR_DES");
    c.manifesto = txt(l, "MANIFESTO");
    return c;
}

// The inverse of linhasItens for one row. QTD_TOTAL is taken as stored and not recalculated from
// its factors.
ItemCompra itemDaLinha(const QVariantMap& linha)
{
    const QVariantMap l = maiusculas(linha);
    ItemCompra i;
    i.nroItem = num(l, "NRO_ITEM");
    i.codMer = num(l, "COD_MER");
    i.qtdMer = dec(l, "QTD_MER");
    i.multi = dec(l, "MULTI");
    i.qtdTotal = dec(l, "QTD_TOTAL");
    // With four decimals the unit value is whole in VLR_COM_4 only.
    const vk::Decimal com4 = dec(l, "VLR_COM_4");
    // A zero or missing VLR_COM_4 falls back to VLR_UNI: 1.235 and 1.2346 read as 1.2346, but
    // 1.235 and 0 read as 1.235.
    i.vlrUni = com4.isZero() ? dec(l, "VLR_UNI") : com4;
    i.subTot = dec(l, "SUB_TOT");
    i.pIcms = dec(l, "P_ICMS");
    i.difalIcms = dec(l, "DIFAL_ICMS");
    i.pIpi = dec(l, "P_IPI");
    i.vlrIpi = dec(l, "VLR_IPI");
    i.desconto = dec(l, "DESCONTO");
    i.cfop = txt(l, "CFOP_ITEM");
    i.cstItem = txt(l, "CST_ITEM");
    i.grade = txt(l, "GRADE");
    i.idGrade = num(l, "ID_GRADE");
    i.tipoPc = txt(l, "TIPO_PC");
    i.aliqPis = dec(l, "ALIQ_PIS");
    i.aliqCofins = dec(l, "ALIQ_COFINS");
    i.vlrPis = dec(l, "VLR_PIS");
    i.vlrCofins = dec(l, "VLR_COFINS");
    i.bcIcms = dec(l, "BC_ICMS");
    i.bcIcmsSt = dec(l, "BC_ICMS_ST");
    i.vlrIcms = dec(l, "VLR_ICMS");
    i.vlrIcmsSt = dec(l, "VLR_ICMS_ST");
    i.pIcmsSt = dec(l, "P_ICMS_ST");
    i.pMva = dec(l, "P_MVA");
    i.pSt = dec(l, "PST");
    i.vbcIcmsStRet = dec(l, "VBCSTRET");
    i.vlrIcmStRet = dec(l, "VICMSSTRET");
    i.ncm = txt(l, "COD_NCM");
    // linhasItens writes no COD_CEST, so this is filled only when the row handed in has that
    // column.
    i.codCest = txt(l, "COD_CEST");
    return i;
}

LoteCompra loteDaLinha(const QVariantMap& linha)
{
    const QVariantMap l = maiusculas(linha);
    LoteCompra r;
    r.codMer = num(l, "COD_MER");
    r.nroItem = num(l, "NRO_ITEM");
    r.nroLote = txt(l, "NRO_LOTE");
    r.dataFab = dia(l, "DATA_FAB");
    r.dataVal = dia(l, "DATA_VAL");
    r.qtdLote = dec(l, "QTD_LOTE");
    const QString tp = txt(l, "TP_PROD");
    // Restores the full text from the stored digit. The texts must match those of
    // tiposProdutoLote, and anything other than 1 or 2, an empty column included, becomes "0 =
    // Similar".
    r.tpProd = tp == QLatin1String("1")   ? QStringLiteral("1 = Generico")
               : tp == QLatin1String("2") ? QStringLiteral("2 = Etico ou de Marca")
                                          : QStringLiteral("0 = Similar");
    return r;
}

SerialCompra serialDaLinha(const QVariantMap& linha)
{
    const QVariantMap l = maiusculas(linha);
    SerialCompra s;
    s.control = num(l, "CONTROL");
    s.serial = txt(l, "SERIALNUMBER");
    s.codMer = num(l, "COD_MER");
    // This must read NRO_ITEM_C: linhasSeriais puts 0 in NRO_ITEM, so reading that one would
    // detach the serial from its purchase item.
    s.nroItem = num(l, "NRO_ITEM_C");
    s.vlrCom = dec(l, "VLR_COM");
    return s;
}

ParcelaCompra parcelaDaLinha(const QVariantMap& linha)
{
    const QVariantMap l = maiusculas(linha);
    // Filled by position, so the order here must follow the fields of ParcelaCompra.
    return {num(l, "NRO_PAR"), dia(l, "DAT_VEN"), dec(l, "VLR_PAR")};
}

// Loads the header first and then its items, lots and serials with the same three key values. The
// instalments are not read, so parcelas stays as a new NotaCompra has it.
NotaCompra leNota(RecordApi& api, const IdCompra& id)
{
    NotaCompra n;
    const QVariantMap chave{{QStringLiteral("f"), id.codFor}, {QStringLiteral("n"), id.nroNot}, {QStringLiteral("i"), id.integrador}};
    const QVariantMap cab = api.primeiraLinha(QStringLiteral("COMPRAS"),
                                              QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADOR = :i"), chave);
    // Without a header the note returns as constructed and the other tables are not queried; the
    // caller has to recognise that no purchase was found.
    if (cab.isEmpty()) return n;
    n.cab = cabecalhoDaLinha(cab);
    for (const QVariantMap& l : api.linhas(QStringLiteral("ITENSCOMPRA"),
                                           QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADOR = :i"), chave,
                                           QStringLiteral("NRO_ITEM")))
        n.itens.push_back(itemDaLinha(l));
    // The filter on TIPO_OPE limits the rows to the kind linhasLotes writes. Sorting by ID_COD
    // within the item gives its lots a fixed order at each reading.
    for (const QVariantMap& l : api.linhas(QStringLiteral("LOTES_COMPRA"),
                                           QStringLiteral("COD_FOR = :f AND NRO_NOTA = :n AND INTEGRADORC = :i AND TIPO_OPE = 'C'"),
                                           chave, QStringLiteral("NRO_ITEM, ID_COD")))
        n.lotes.push_back(loteDaLinha(l));
    for (const QVariantMap& l : api.linhas(QStringLiteral("SERIALNUMBER"),
                                           QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND INTEGRADORC = :i"), chave,
                                           QStringLiteral("NRO_ITEM_C, CONTROL")))
        n.seriais.push_back(serialDaLinha(l));
    return n;
}

// Looks by supplier, number and series, leaving integrador out, so a purchase stored under another
// integrador still counts. The series is compared as given: the caller must pass it in its stored
// form, which for a blank series is "UN" and not an empty text.
bool notaJaGravada(RecordApi& api, int codFor, int nroNot, const QString& serie)
{
    return !api.primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("COD_FOR = :f AND NRO_NOT = :n AND SERIE = :s"),
                              {{QStringLiteral("f"), codFor}, {QStringLiteral("n"), nroNot}, {QStringLiteral("s"), serie}},
                              QStringLiteral("NRO_NOT"))
                .isEmpty();
}

} // namespace vk::compras
