/*
 * Turns stored packages, coupons, purchases, deliveries and service orders into plain structs that
 * an invoice can be filled from. Search answers are first parsed into keys, a key then selects the
 * source's head row, and its detail rows become ItemImportado values in stored order. Packages,
 * coupons and purchases answer nullopt without a head row, an order answers with encontrada false,
 * and a delivery simply comes back with no items. The readers keep no state between calls, so they
 * can run in any order once the key is known. OrigemImportada holds what must outlive a read:
 * limpa resets it for the next invoice and aplica copies the source numbers into the record to be
 * stored.
 */
#include "ImportacaoNota.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <platform/db/Query.h>
#include <sales/invoices/GravacaoNota.h>
#include <sales/invoices/rules/TributosItem.h>

#include <QRegularExpression>

#include <algorithm>

using vk::Decimal;

namespace vk::notas {

namespace {

// When decimalOf yields no value the amount becomes Decimal(), so callers cannot tell an
// unreadable amount from a stored zero.
Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }
// A column absent from the map gives an empty text and no error, so every name read through these
// helpers must also stand in the query's column list.
QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
Decimal dec(const QVariantMap& m, const char* c) { return dec(m.value(QLatin1String(c))); }
// Missing or non-numeric values give 0, which the readers below treat as "no code" or "no link".
int inteiro(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toInt(); }
Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }

// A whole number above 0, or 0.
int numeroPositivo(const QString& texto)
{
    // toInt clears ok for empty text, letters, decimals and numbers too large for an int, so all
    // of these end as 0 just like "0" and "-3". Callers can then test one value for every kind of
    // bad input.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The order of the formats settles ambiguous dates: "05/04/2024" fits the first one and is 5
// April. The month-first format is reached only when the day-first one fails, as with
// "04/25/2024". Text that fits none gives an invalid QDate, which callers must test.
QDate dataDe(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "MM/dd/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

// The columns of a query's current row by name (upper case).
QVariantMap linha(const vk::db::Query& q) { return RecordApi::linhaAtual(q); }

} // namespace

// Rows are matched by product code alone. A merged row passes on only its quantity and amount;
// grade, discount, complement, taxes and CFOP stay those of the first row with that product.
int acrescentaItem(QList<ItemImportado>& itens, const ItemImportado& l, bool junta)
{
    if (junta)
        for (int i = 0; i < itens.size(); ++i) {
            ItemImportado& it = itens[i];
            if (it.codMer != l.codMer) continue;
            it.quantidade = it.quantidade + l.quantidade;
            it.subtotal = it.subtotal + l.subtotal;
            // The price is recomputed from the totals so that it agrees with the merged amount: 2
            // units for 20.00 plus 1 unit for 11.00 give 3 units, 31.00 and a price of 10.33. If
            // the quantities cancel out to zero there is nothing to divide by, so the former price
            // stays.
            it.unitario = it.quantidade.isZero() ? it.unitario : r2(it.subtotal.divide(it.quantidade, 10));
            return i;
        }
    itens << l;
    return int(itens.size()) - 1;
}

// "12^1;x;0;7" gives 12 and 7. Order is kept and a number that comes twice is listed twice.
QList<int> numerosDaResposta(const QString& resposta)
{
    QList<int> r;
    for (const QString& parte : resposta.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const int n = numeroPositivo(parte.section(QLatin1Char('^'), 0, 0))) r << n;
    return r;
}

QList<ChaveCupom> cuponsDaResposta(const QString& resposta)
{
    QList<ChaveCupom> r;
    for (const QString& parte : resposta.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList c = parte.split(QLatin1Char('^'));
        // value() answers an empty text for an index past the end, so a triple with missing parts
        // reads as zeros and an invalid date, and the test below drops it.
        ChaveCupom k{numeroPositivo(c.value(0)), numeroPositivo(c.value(1)), dataDe(c.value(2))};
        if (k.numero > 0 && k.caixa > 0 && k.data.isValid()) r << k;
    }
    return r;
}

std::optional<ChaveCompra> compraDaResposta(const QString& resposta)
{
    // Only the first answer is read, even when several are separated by ";". The series is trimmed
    // before it is cut to five characters, so leading blanks do not use up its length, and an
    // empty series is accepted.
    const QStringList c = resposta.section(QLatin1Char(';'), 0, 0).split(QLatin1Char('^'));
    ChaveCompra k{numeroPositivo(c.value(0)), c.value(1).trimmed().left(5), numeroPositivo(c.value(2))};
    if (k.numero <= 0 || k.fornecedor <= 0) return std::nullopt;
    return k;
}

// ---- packages ----

QString linhaPagamentoPacote(const QString& nroTit, const QString& dias, const QString& atual)
{
    const QString d = SoNumeros(nroTit);
    bool ok = false;
    const int n = d.toInt(&ok);
    // A title number with no digits cannot be converted and is handled like an unlisted code: the
    // caller's text comes back unchanged.
    if (!ok) return atual;
    if (n == 1) return QStringLiteral("Cheque p/ ") + dias + QStringLiteral(" dias");
    if (n == 2) return QStringLiteral("Boleto p/ ") + dias + QStringLiteral(" dias");
    if (n == 3) return QStringLiteral("A Vista");
    return atual;
}

std::optional<PacoteImportado> lePacote(TdtmAplicativo& api, int numero)
{
    const QVariantMap p = api.primeiraLinha(QStringLiteral("PACOTEVENDA"), QStringLiteral("NRO_PACOTE = :n"), {{QStringLiteral("n"), numero}},
                                            QStringLiteral("NRO_PACOTE, DATA_PCTE, COD_CLI, COD_VEN, COM_VEN, VLR_ACR, VLR_DES, SUB_TOT, TIP_VEN, "
                                                           "NRO_OPE_LINK, LINHA_OBS1, LINHA_OBS2, OBS1, OBS2, NRO_TIT, COD_TRA"));
    if (p.isEmpty()) return std::nullopt;
    PacoteImportado r;
    r.numero = numero;
    r.data = p.value(QStringLiteral("DATA_PCTE")).toDate();
    r.cliente = inteiro(p, "COD_CLI");
    r.vendedor = inteiro(p, "COD_VEN");
    r.comissao = dec(p, "COM_VEN");
    r.acrescimo = dec(p, "VLR_ACR");
    r.desconto = dec(p, "VLR_DES");
    r.subtotal = dec(p, "SUB_TOT");
    const bool deOrdem = txt(p, "TIP_VEN") == QLatin1String("OS");
    r.gravaEstoque = !deOrdem;
    // The order number is taken only when the package is marked "OS" and the link is above 0;
    // otherwise ordemServico stays 0, meaning no linked order.
    if (deOrdem && inteiro(p, "NRO_OPE_LINK") > 0) r.ordemServico = inteiro(p, "NRO_OPE_LINK");
    r.linhaObs1 = txt(p, "LINHA_OBS1");
    // LINHA_OBS2 supplies the number of days inside the payment text: code 1 with "30" gives
    // "Cheque p/ 30 dias". As the fallback passed is empty, a code other than 1, 2 or 3 leaves
    // this line blank.
    r.linhaObs2 = linhaPagamentoPacote(txt(p, "NRO_TIT"), txt(p, "LINHA_OBS2"), QString());
    r.linhaObs3 = txt(p, "OBS2");
    r.linhaObs5 = txt(p, "OBS1");
    r.transportador = inteiro(p, "COD_TRA");
    return r;
}

QList<ItemImportado> itensPacote(TdtmAplicativo& api, int numero, bool descontoImpresso, bool descontoEmValor)
{
    QList<ItemImportado> r;
    for (const QVariantMap& l : api.linhas(QStringLiteral("ITENSPACOTE"), QStringLiteral("NRO_PACOTE = :n"), {{QStringLiteral("n"), numero}},
                                           QStringLiteral("NRO_ITEM"),
                                           QStringLiteral("COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, NRO_TAB, GRADE, ID_GRADE, VLR_DESC, COPLEMENTO"))) {
        ItemImportado i;
        i.codMer = inteiro(l, "COD_MER");
        i.quantidade = dec(l, "QTD_VEN");
        i.unitario = dec(l, "VLR_UNI");
        i.subtotal = dec(l, "SUB_TOT");
        i.nroTab = txt(l, "NRO_TAB");
        i.grade = txt(l, "GRADE");
        i.idGrade = inteiro(l, "ID_GRADE");
        const Decimal desconto = dec(l, "VLR_DESC");
        // With the discount shown, price and discount are restated from the gross amount while the
        // subtotal stays net. A subtotal of 180.00, discount of 20.00 and quantity of 4 give a
        // gross of 200.00 and a price of 50.00. A zero quantity skips this, keeping the stored
        // price and a discount of zero.
        if (descontoImpresso && !i.quantidade.isZero()) {
            const Decimal bruto = i.subtotal + desconto;
            // pDesc changes meaning with the mode: it holds the amount (20.00 in that case) when
            // descontoEmValor is set and the percentage (10.00) otherwise. Whoever reads it must
            // know which mode was used.
            if (descontoEmValor) i.pDesc = desconto;
            else i.pDesc = bruto.isZero() ? Decimal() : r2((desconto * Decimal(100)).divide(bruto, 10));
            i.unitario = r2(bruto.divide(i.quantidade, 10));
        }
        i.complemento = txt(l, "COPLEMENTO").left(48);
        r << i;
    }
    return r;
}

QList<ParcelaImportada> parcelasPacote(TdtmAplicativo& api, int numero, const Decimal& totalPacote)
{
    QList<ParcelaImportada> r;
    // The order by instalment number matters to intervaloParcelas, which takes the last two
    // entries as the latest ones.
    const QList<QVariantMap> ls = api.linhas(QStringLiteral("PARCELAS_TMP"), QStringLiteral("NRO_DOC = :n AND TIPO_DOC = 'PACOTE'"),
                                             {{QStringLiteral("n"), numero}}, QStringLiteral("NRO_PAR, DATA_VENC"),
                                             QStringLiteral("NRO_PAR, DATA_VENC, VLR_PAR"));
    for (const QVariantMap& l : ls) {
        const Decimal v = dec(l, "VLR_PAR");
        // The share uses the count of all rows, including those that have their own value: a total
        // of 300.00 with three rows gives 100.00 to each row without one. Negative values are
        // replaced too. The loop only runs when there are rows, so the divisor is never zero.
        r.append({inteiro(l, "NRO_PAR"), l.value(QStringLiteral("DATA_VENC")).toDate(),
                  v > Decimal() ? v : r2(totalPacote.divide(Decimal(qint64(ls.size())), 10))});
    }
    return r;
}

// Due dates of 10 January and 10 February give 31. A single instalment is measured from the
// package date. An empty list or an invalid date gives 0, and the result is negative when the last
// date comes before the previous one.
int intervaloParcelas(const QList<ParcelaImportada>& parcelas, const QDate& dataPacote)
{
    if (parcelas.isEmpty()) return 0;
    const QDate ultima = parcelas.last().vencimento;
    const QDate antes = parcelas.size() > 1 ? parcelas.at(parcelas.size() - 2).vencimento : dataPacote;
    if (!ultima.isValid() || !antes.isValid()) return 0;
    return int(antes.daysTo(ultima));
}

QVariantMap transportador(TdtmAplicativo& api, int codigo)
{
    // Code 0 means that no carrier was chosen, so the table is not queried.
    if (codigo <= 0) return {};
    const QVariantMap t = api.primeiraLinha(QStringLiteral("TRANSPORTADORES"), QStringLiteral("COD_TRA = :c"), {{QStringLiteral("c"), codigo}},
                                            QStringLiteral("COD_TRA, NOME_TRA, PLA_VEI, UF_VEI, END_TRA, CNPJ_TRA, IE_TRA, UF_TRA, CID_TRA"));
    if (t.isEmpty()) return {};
    // The map is rebuilt so that texts arrive trimmed and the code as an int, whatever types the
    // row had.
    return {{QStringLiteral("COD_TRA"), inteiro(t, "COD_TRA")}, {QStringLiteral("NOME_TRA"), txt(t, "NOME_TRA")},
            {QStringLiteral("PLA_VEI"), txt(t, "PLA_VEI")},     {QStringLiteral("UF_VEI"), txt(t, "UF_VEI")},
            {QStringLiteral("END_TRA"), txt(t, "END_TRA")},     {QStringLiteral("CNPJ_TRA"), txt(t, "CNPJ_TRA")},
            {QStringLiteral("IE_TRA"), txt(t, "IE_TRA")},       {QStringLiteral("UF_TRA"), txt(t, "UF_TRA")},
            {QStringLiteral("CID_TRA"), txt(t, "CID_TRA")}};
}

// ---- coupons ----

QString cfopComPonto(const QString& digitos)
{
    // Reducing to digits first lets an already dotted "5.102" come back in the same form.
    const QString d = SoNumeros(digitos);
    if (d.size() != 4) return {};
    return d.left(1) + QLatin1Char('.') + d.mid(1, 3);
}

int naturezaDoCfop(TdtmAplicativo& api, const QString& cfop)
{
    // Several natures may share a CFOP; the ordering makes the one with the lowest COD_NAT win
    // each time. The text must have the dotted form used in the table, such as "5.102". With no
    // row the missing value converts to 0.
    return api.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("CFOP = :c"), {{QStringLiteral("c"), cfop}}, QStringLiteral("COD_NAT"),
                             QStringLiteral("COD_NAT"))
        .value(QStringLiteral("COD_NAT"))
        .toInt();
}

std::optional<QPair<int, QString>> naturezaCupomNaoFiscal(TdtmAplicativo& api)
{
    // A result of 0 makes the condition false, so the next CFOP is tried; 5.405 is looked up only
    // when 5.102 has no nature.
    for (const char* cfop : {"5.102", "5.405"})
        if (const int n = naturezaDoCfop(api, QLatin1String(cfop))) return QPair<int, QString>{n, QLatin1String(cfop)};
    // The last resort takes the lowest-coded nature that begins with 5 and returns its own CFOP,
    // so the caller must use the returned text and not assume one of the two above.
    const QVariantMap l = api.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("CFOP LIKE '5%'"), {}, QStringLiteral("COD_NAT, CFOP"),
                                            QStringLiteral("COD_NAT"));
    if (l.isEmpty()) return std::nullopt;
    return QPair<int, QString>{inteiro(l, "COD_NAT"), txt(l, "CFOP")};
}

QString cfopCupomNaoFiscal(const QString& cst, bool simples)
{
    // The item's code without origin decides between the ST sale and the normal one.
    const int codigo = Cst_int_sem_origem(cst, simples ? QStringLiteral("S") : QStringLiteral("N"));
    // 60 is the normal regime's code for ICMS already collected by substitution and 500 its
    // Simples Nacional counterpart. "060" therefore leads to 5.405 and "000" to 5.102.
    return codigo == 60 || codigo == 500 ? QStringLiteral("5.405") : QStringLiteral("5.102");
}

std::optional<CupomImportado> leCupom(TdtmAplicativo& api, const ChaveCupom& k, bool cstIsento,
                                      bool cfopPelaNatureza)
{
    // Number, desk and date together identify a coupon. The head and its items name these columns
    // alike, so one condition and one set of values serve both queries.
    const QVariantMap chave{{QStringLiteral("n"), k.numero}, {QStringLiteral("x"), k.caixa}, {QStringLiteral("d"), k.data}};
    const QString onde = QStringLiteral("NRO_CUPOM = :n AND NRO_CX = :x AND DATA_CUPOM = :d");
    const QVariantMap c = api.primeiraLinha(QStringLiteral("CUPOM_FISCAL"), onde, chave, QStringLiteral("COD_CLI, COD_VEN, MODELO_ECF"));
    if (c.isEmpty()) return std::nullopt;
    CupomImportado r;
    r.chave = k;
    r.cliente = inteiro(c, "COD_CLI");
    r.vendedor = inteiro(c, "COD_VEN");
    // Upper case is needed because the model is compared with exact texts below.
    r.modelo = txt(c, "MODELO_ECF").toUpper();
    const bool nfce = r.modelo == QLatin1String("NFC-E");
    const bool naoFiscal = r.modelo == QLatin1String("MAT");
    for (const QVariantMap& l : api.linhas(QStringLiteral("ITENSCUPOM"), onde, chave, QStringLiteral("NRO_ITEM"),
                                           QStringLiteral("COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, GRADE, ID_GRADE, ALIQ_ICMS, ALIQ_ICMS_ST, "
                                                          "CST_ICMS, CFOP_NFCE, COMPL_ADC"))) {
        ItemImportado i;
        i.codMer = inteiro(l, "COD_MER");
        i.quantidade = dec(l, "QTD_VEN");
        i.unitario = dec(l, "VLR_UNI");
        i.subtotal = dec(l, "SUB_TOT");
        i.grade = txt(l, "GRADE");
        i.idGrade = inteiro(l, "ID_GRADE");
        i.complemento = txt(l, "COMPL_ADC").left(48);
        // Only this branch fills the tax fields. For other models, or in the exempt mode,
        // tributosDoCupom stays false and the rates stay at their defaults, so a reader must check
        // the flag before using them.
        if (nfce && !cstIsento) {
            i.tributosDoCupom = true;
            i.pIcms = dec(l, "ALIQ_ICMS");
            i.pIcmsSt = dec(l, "ALIQ_ICMS_ST");
            i.cst = txt(l, "CST_ICMS");
            i.cfop = cfopComPonto(txt(l, "CFOP_NFCE"));
        } else if (naoFiscal && !cfopPelaNatureza) {
            // Only a flag is set because the item's code is not read here; the CFOP has to be
            // worked out later, once that code is loaded.
            i.cfopPeloCst = true;
        }
        r.itens << i;
    }
    // An invoice already made of this NFC-e.
    const QVariantMap link = api.primeiraLinha(QStringLiteral("LINK_OPERACAO"),
                                               QStringLiteral("RECEB_NRO_OPE = :n AND RECEB_COD_CLI = :x AND RECEB_OPER = 'CUPOM FISCAL - NFCE'"),
                                               {{QStringLiteral("n"), k.numero}, {QStringLiteral("x"), k.caixa}},
                                               QStringLiteral("MANDA_NRO_OPE, MANDA_COD_CLI"));
    if (!link.isEmpty()) {
        const QVariantMap nf = api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND COD_CLI = :c"),
                                                 {{QStringLiteral("v"), inteiro(link, "MANDA_NRO_OPE")}, {QStringLiteral("c"), inteiro(link, "MANDA_COD_CLI")}},
                                                 QStringLiteral("NRO_NOTA"));
        // The message is set whenever a link exists, even if the invoice row is not found and its
        // number stays blank. A non-empty jaFaturado is therefore the sign that the coupon was
        // already used.
        r.jaFaturado = QStringLiteral("Cupom NFC-e: ") + QString::number(k.numero) + QStringLiteral(" emitido em NFE: ") + txt(nf, "NRO_NOTA");
    }
    return r;
}

QString selecaoCupons(const QList<TituloOrigem>& titulos, QChar a)
{
    const auto condicao = [a](const TituloOrigem& t) {
        return QStringLiteral("(") + a + QStringLiteral(".cod_cli  = ") + QString::number(t.cliente) + QStringLiteral(" and ") + a +
               QStringLiteral(".tipo_op   = 'CF' and ") + a + QStringLiteral(".numero_op = ") + QString::number(t.numero) + QStringLiteral(" and ") +
               a + QStringLiteral(".numero_cx = ") + QString::number(t.caixa) + QStringLiteral(") ");
    };
    // A single title needs no outer parentheses; several are wrapped so that their "or" stays
    // grouped when the text is joined to other conditions.
    if (titulos.size() == 1) return condicao(titulos.first());
    QString s = QStringLiteral("( ");
    for (int i = 0; i < titulos.size(); ++i) {
        // No blanks are added here because each condition already ends in one, giving ") or(".
        if (i > 0) s += QStringLiteral("or");
        s += condicao(titulos.at(i));
    }
    return s + QStringLiteral(") ");
}

QList<ParcelaOrigem> parcelasDaOrigem(TdtmReceber& rec, const QList<TituloOrigem>& titulos)
{
    QList<ParcelaOrigem> r;
    for (const TituloOrigem& t : titulos) {
        QVariantMap p{{QStringLiteral("c"), t.cliente}, {QStringLiteral("t"), t.tipoOp}, {QStringLiteral("n"), t.numero}};
        QString onde = QStringLiteral("COD_CLI = :c AND TIPO_OP = :t AND NUMERO_OP = :n");
        // Only a negative desk drops the filter. Desk 0 is still matched as a real value.
        if (t.caixa >= 0) {
            onde += QStringLiteral(" AND NUMERO_CX = :x");
            p.insert(QStringLiteral("x"), t.caixa);
        }
        // A title's instalments can be split between the open and the received table, so both are
        // read for each title. The name comes from this fixed list, since a table name cannot be a
        // bound value.
        for (const char* tabela : {"CONTASARECEBER", "CONTASRECEBIDAS"})
            for (const QVariantMap& l : rec.linhas(QLatin1String(tabela), onde, p, QString(), QStringLiteral("NRO_PAR, DATA_VEN, VLR_PAR")))
                r.append({inteiro(l, "NRO_PAR"), l.value(QStringLiteral("DATA_VEN")).toDate(), dec(l, "VLR_PAR")});
    }
    // The stable sort keeps the reading order among equal due dates: titles as given, and within a
    // title the open instalments before the received ones.
    std::stable_sort(r.begin(), r.end(), [](const ParcelaOrigem& x, const ParcelaOrigem& y) { return x.vencimento < y.vencimento; });
    return r;
}

QString chaveNfce(TdtmNFE& nfe, const QString& cnpj, int numero, int caixa)
{
    QString valor;
    const QString chave = vk::nfe::Numero_do_Status(nfe, cnpj, QStringLiteral("CHAVE_NFE"), valor, 65, {numero, caixa}).trimmed();
    // The lookup's "0" is treated as no key and turned into an empty text, so callers have one
    // case to test.
    return chave == QLatin1String("0") ? QString() : chave;
}

bool cstIsentoValido(const QString& cst, bool simples)
{
    static const QStringList normal{"00", "02", "10", "15", "20", "30", "40", "41", "50", "51", "53", "60", "61", "70", "90"};
    static const QStringList csosn{"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    const QString c = cst.trimmed();
    // The first digit is the origin, 0 to 8, and the rest is compared with the regime's list.
    // "060" passes in the normal regime and "0500" under the Simples Nacional, while "900" fails
    // because 9 is not an origin.
    static const QRegularExpression digitos(QStringLiteral("^[0-8][0-9]+$"));
    if (!digitos.match(c).hasMatch()) return false;
    if (simples) return c.size() == 4 && csosn.contains(c.mid(1));
    return c.size() == 3 && normal.contains(c.mid(1));
}

// ---- purchases ----

std::optional<CompraImportada> leCompra(TdtmAplicativo& api, const ChaveCompra& k)
{
    const QVariantMap p{{QStringLiteral("n"), k.numero}, {QStringLiteral("f"), k.fornecedor}, {QStringLiteral("s"), k.serie}};
    // The series is part of the key, so an empty series only finds a purchase stored with an empty
    // one.
    const QVariantMap c = api.primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("NRO_NOT = :n AND COD_FOR = :f AND SERIE = :s"), p,
                                            QStringLiteral("CHAVE_NFE"), QStringLiteral("COD_FOR"));
    if (c.isEmpty()) return std::nullopt;
    CompraImportada r;
    r.chave = k;
    r.chaveNfe = txt(c, "CHAVE_NFE");
    // In purchase links RECEB_COD_CLI carries the supplier code. The match is by number and
    // supplier, without the series, and only the existence of a row counts.
    r.jaFaturada = !api.primeiraLinha(QStringLiteral("LINK_OPERACAO"), QStringLiteral("RECEB_OPER = 'COMPRA' AND RECEB_NRO_OPE = :n AND RECEB_COD_CLI = :f"),
                                      {{QStringLiteral("n"), k.numero}, {QStringLiteral("f"), k.fornecedor}}, QStringLiteral("MANDA_NRO_OPE"))
                        .isEmpty();
    // The inner join leaves out items whose product is not in MERCADORIAS, so the list can be
    // shorter than the stored purchase. Ordering by CONTROL fixes the item sequence.
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT I.COD_MER, I.QTD_TOTAL, I.VLR_UNI, I.SUB_TOT, I.QTD_MER, I.GRADE, I.ID_GRADE "
                                   "FROM ITENSCOMPRA I JOIN MERCADORIAS M ON I.COD_MER = M.COD_RED "
                                   "WHERE I.COD_FOR = :f AND I.NRO_NOT = :n AND I.SERIE = :s ORDER BY I.CONTROL"),
                    p);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QVariantMap l = linha(q);
        ItemImportado i;
        i.codMer = inteiro(l, "COD_MER");
        i.quantidade = dec(l, "QTD_MER");
        i.unitario = dec(l, "VLR_UNI");
        i.subtotal = dec(l, "SUB_TOT");
        i.grade = txt(l, "GRADE");
        i.idGrade = inteiro(l, "ID_GRADE");
        r.itens << i;
    }
    return r;
}

// ---- deliveries ----

EntregaImportada leEntrega(TdtmAplicativo& api, int numero)
{
    EntregaImportada r;
    r.numero = numero;
    const QVariantMap e{{QStringLiteral("e"), numero}};
    // The customer comes from the first coupon row returned, and the query sets no order among
    // several. When the delivery has no coupon the customer stays 0.
    vk::db::Query c(api.mainDb,
                    QStringLiteral("SELECT C.COD_CLI FROM CUPOM_FISCAL C JOIN ITENS_ENTREGA E ON E.NRO_CUPOM = C.NRO_CUPOM AND E.NRO_CX = C.NRO_CX "
                                   "AND E.DATA_CUPOM = C.DATA_CUPOM WHERE E.NRO_ENT = :e"),
                    e);
    c.Open();
    if (!c.Eof()) r.cliente = c.Fields(0).AsInteger();
    // The full coupon key plus the item number ties each delivered row to its own coupon item;
    // without the item number every row would repeat once per item of the coupon. Rows lacking a
    // product or a coupon item are left out.
    vk::db::Query q(api.mainDb,
                    QStringLiteral("SELECT I.COD_MER, I.QTD_ENT, I.SUB_TOT, I.VLR_VEN, IC.GRADE, IC.ID_GRADE, IC.CFOP_NFCE "
                                   "FROM ITENS_ENTREGA I JOIN MERCADORIAS M ON I.COD_MER = M.COD_RED "
                                   "JOIN ITENSCUPOM IC ON IC.NRO_CUPOM = I.NRO_CUPOM AND IC.NRO_CX = I.NRO_CX AND IC.NRO_ITEM = I.NRO_ITEM "
                                   "AND IC.DATA_CUPOM = I.DATA_CUPOM WHERE I.NRO_ENT = :e ORDER BY I.NRO_ITEM"),
                    e);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QVariantMap l = linha(q);
        ItemImportado i;
        i.codMer = inteiro(l, "COD_MER");
        i.quantidade = dec(l, "QTD_ENT");
        i.unitario = dec(l, "VLR_VEN");
        i.subtotal = dec(l, "SUB_TOT");
        i.grade = txt(l, "GRADE");
        i.idGrade = inteiro(l, "ID_GRADE");
        r.itens << i;
        // Each row overwrites the type, so the last item decides. It stays empty when the delivery
        // has no rows, which differs from "MAT".
        r.tipo = txt(l, "CFOP_NFCE").isEmpty() ? QStringLiteral("MAT") : QStringLiteral("NFC-E");
    }
    return r;
}

// ---- service orders ----

OrdemImportada leOrdem(TdtmAplicativo& api, int numero, bool semServicos)
{
    OrdemImportada r;
    r.numero = numero;
    const QVariantMap o = api.primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), numero}},
                                            QStringLiteral("COD_CLI"));
    // An unknown order returns before its links and items are read. Callers must test encontrada,
    // since an order without items also has an empty list.
    if (o.isEmpty()) return r;
    r.encontrada = true;
    r.cliente = inteiro(o, "COD_CLI");
    // Here RECEB_COD_CLI is the order's real customer, so this check has to come after the
    // customer is read.
    r.jaFaturada = !api.primeiraLinha(QStringLiteral("LINK_OPERACAO"),
                                      QStringLiteral("RECEB_OPER = 'ORDEM SERVICO' AND RECEB_NRO_OPE = :n AND RECEB_COD_CLI = :c"),
                                      {{QStringLiteral("n"), numero}, {QStringLiteral("c"), r.cliente}}, QStringLiteral("MANDA_NRO_OPE"))
                        .isEmpty();
    for (const QVariantMap& l : api.linhas(QStringLiteral("ITENS_ORDEM"), QStringLiteral("COD_ORD = :n"), {{QStringLiteral("n"), numero}},
                                           QStringLiteral("CONTROL"), QStringLiteral("COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL"))) {
        const int produto = inteiro(l, "COD_MER");
        // The product is looked up only when services are to be left out, which spares one query
        // per item otherwise. A product that is not found gives an empty mark and its item is
        // kept.
        if (semServicos &&
            txt(api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :p"), {{QStringLiteral("p"), produto}},
                                  QStringLiteral("PRO_SERVICO")),
                "PRO_SERVICO") == QLatin1String("T"))
            continue;
        ItemImportado i;
        i.codMer = produto;
        i.quantidade = dec(l, "QTD_ORD");
        i.unitario = dec(l, "VLR_UNI");
        i.subtotal = dec(l, "SUB_TOTAL");
        r.itens << i;
    }
    return r;
}

QString notaDasOrdens(const QList<int>& ordens)
{
    QString s = QStringLiteral("Ordens de servico: ");
    for (int i = 0; i < ordens.size(); ++i) {
        s += QStringLiteral(" ") + QString::number(ordens.at(i)) + QStringLiteral(" / ");
        // The index starts at 0, so i + 1 is the count written so far: twelve orders get one
        // break, after the tenth, and the last two follow on a new line.
        if ((i + 1) % 10 == 0) s += QLatin1Char('\n');
    }
    return s;
}

// ---- what the window remembers ----

void OrigemImportada::limpa()
{
    // These three are saved first because the assignment below resets the whole struct. A field
    // added later is cleared by default, and one that must survive has to be saved and restored
    // here as well.
    const bool pedido = veioDePedido, entregasAntes = veioDeEntregas;
    const QString isento = cstIsento;
    *this = OrigemImportada{};
    veioDePedido = pedido;
    veioDeEntregas = entregasAntes;
    cstIsento = isento;
}

void OrigemImportada::aplica(NotaParaGravar& n) const
{
    // These fields are overwritten even when empty, so sources left in the target by an earlier
    // import do not remain. The coupon number, desk, titles and selection texts are not passed on
    // here.
    n.pacotes = pacotes;
    n.entregas = entregas;
    n.ordens = ordens;
    n.compraNota = compraNota;
    n.compraFornecedor = compraFornecedor;
    n.tipoFonte = tipoFonte;
}

} // namespace vk::notas
