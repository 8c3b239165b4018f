// Fiscal-printer coupons and Z reductions of an EFD ICMS/IPI run: the coupons of every printer,
// day by day, reconciled with the day's Z reduction (the recorded one, whose totals win and to
// which the items are scaled), or with one built from the coupons and numbered from the nearest
// recorded reduction.
#include "ColetaSped.h"

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/writers/rules/EscritorEfd.h>

#include <vector>

using vk::Decimal;
using vk::db::MemTable;
using vk::db::Query;

namespace vk::sped {

namespace {

// Serves both ways: percentages are divided by it, and totalDoCodigo multiplies a rate by it to
// get the four digits of a total's code.
const Decimal kCem = Decimal::fromUnits(100, 0);

// Two-place rounding of the money totals. The factor and the scaled amounts of
// AjustaDiferenca_RDZ_na_data go through r5 instead, so the two are not interchangeable.
Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }
Decimal r5(int casas, const Decimal& v) { return ArredondaCasasRegra5(casas, v); }

int numero(const QString& texto)
{
    // Reads a code by its digits, so "01" gives 1, and a text without digits gives 0.
    const QString d = SoNumeros(texto);
    // Nine digits at most, because 999999999 still fits an int while ten digits might not.
    return d.isEmpty() ? 0 : d.left(9).toInt();
}

// The ICMS situation of a coupon item by its rate and rate code.
QString cstIcmsCupom(const Decimal& aliquota, int codProg)
{
    // The order matters: a positive rate decides before the code is looked at, so code 16 with a
    // rate above zero is "000", not "060". Code 18, code 0 and unknown codes without a rate all
    // end as "041".
    if (aliquota > Decimal()) return QStringLiteral("000");
    if (codProg == 16) return QStringLiteral("060");
    if (codProg == 17) return QStringLiteral("040");
    return QStringLiteral("041");
}

// A coupon CFOP as the EFD accepts it for a consumer sale: substituted items 5405 (or 5656,
// 5667), the others 5101 to 5104 or 5115, anything else the common one.
QString cfopCupom(const QString& cfop, const QString& cstIcms)
{
    if (cstIcms == QLatin1String("060"))
        return QStringList{QStringLiteral("5405"), QStringLiteral("5656"), QStringLiteral("5667")}.contains(cfop)
                   ? cfop
                   : QStringLiteral("5405");
    static const QStringList ok{QStringLiteral("5101"), QStringLiteral("5102"), QStringLiteral("5103"),
                                QStringLiteral("5104"), QStringLiteral("5115")};
    // A product with 5405 whose coupon item is not "060" therefore goes out as 5102, and so does
    // one with no CFOP at all.
    return ok.contains(cfop) ? cfop : QStringLiteral("5102");
}

// The buyer's CPF or CNPJ of a coupon: only a number whose check digits hold; empty otherwise.
QString cpfCnpjCupom(const QString& texto)
{
    const QString d = SoNumeros(texto);
    // Drops empty texts and fillers such as "00000000000", whose first nine digits give zero,
    // before any check digit is looked at.
    if (d.left(9).toLongLong() < 1) return QString();
    // The length picks the check: up to 11 digits is tested as a CPF, 12 or more as a CNPJ.
    if (d.size() < 12) return ValidaCpfCnpj(d.leftJustified(11, QLatin1Char('0')), QStringLiteral("F"), false) ? d : QString();
    return ValidaCpfCnpj(d.leftJustified(14, QLatin1Char('0')), QStringLiteral("J"), false) ? d : QString();
}

// A partial total's code and description; false for a rate code that has none (above 18).
bool totalDoCodigo(int codProg, const Decimal& aliquota, bool simulada, QString& cod, QString& descr)
{
    // The rate goes into the code in hundredths, padded to four digits: 18 gives "T1800" and "ICMS
    // A 18 %", 7 gives "T0700". Two codes with the same rate therefore share the same total code
    // and differ only by COD_PROG.
    if (codProg >= 1 && codProg <= 15) {
        cod = QStringLiteral("T") + PreencheZeros((aliquota * kCem).round(0).toInt64(), 4);
        descr = QStringLiteral("ICMS A ") + aliquota.normalized().toShortString() + QStringLiteral(" %");
        return true;
    }
    switch (codProg) {
    case 16: cod = QStringLiteral("F1"); descr = QString::fromUtf8("SUBSTITUIÇÃO TRIBUTÁRIA"); return true;
    case 17: cod = QStringLiteral("I1"); descr = QStringLiteral("ISENTAS"); return true;
    case 18:
        cod = QStringLiteral("N1");
        // The accent depends on the origin of the reduction: only one built from the coupons gets
        // the accented text.
        descr = simulada ? QString::fromUtf8("NÃO INCIDENCIA") : QStringLiteral("NAO INCIDENCIA");
        return true;
    // cod and descr stay untouched here, so a caller must test the result before using them. Code
    // 0, which numero gives for an empty text, also ends here.
    default: return false;
    }
}

// Text form of the day's key. It is the cod_aut_rdz that ties a reduction to its totals, coupons
// and items in the staging tables.
QString chaveTexto(int chave) { return QString::number(chave); }

} // namespace

// One row of the coupon query. subTot, qtd and icmProgV belong to the item; vlrPro, subTotCf,
// nomCli and cpfCli belong to the coupon and so repeat on each of its items.
struct ColetaSped::LinhaCupom {
    int codMer = 0, nroCupom = 0, depMer = 0, codNatRec = 0;
    QDate data;
    Decimal subTot, aliqPis, aliqCofins, qtd, vlrPro, subTotCf;
    QString pcEcf, cfopEcf, nomMer, codBar, uniMer, ncm, icmProgV, icmProg, nomCli, cpfCli;
};

// Running sums of the printer's day being read. A new date replaces the whole object and carries
// over only the printer and the next key, so a field added here starts afresh each day.
struct ColetaSped::DiaCupom {
    int caixa = 0;
    int chave = 1;
    QDate data;
    // cupom is the coupon now open; maiorCupom is the highest number of the day, which a simulated
    // reduction takes as its final counter.
    int cupom = 0, maiorCupom = 0;
    // pis, cofins and bruto add up unrounded and are rounded when the day is closed. somaArred is
    // rounded at each item and is what gets compared with the recorded net sales.
    Decimal pis, cofins, bruto, somaArred, desconto;
    // The coupon being read.
    Decimal pisCupom, cofinsCupom, somaCupom, descontoCupom;
    // Overwritten by each item, so fechaCupom sees the values of the coupon's last row.
    QString nomCli, cpfCli;
    struct Aliquota {
        Decimal aliq, acum;
    };
    std::map<int, Aliquota> aliquotas; // the day's rate codes, each with its running sum
};

void ColetaSped::etapaTexto(const QString& texto)
{
    if (etapa) etapa(texto);
}

// The callback, when set, takes the place of the dialog. With neither of them the message is
// dropped and the run goes on.
void ColetaSped::avisa(const QString& texto)
{
    if (mensagem) {
        mensagem(texto);
        return;
    }
    if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

Decimal ColetaSped::aliquotaDoCodigo(int codProg)
{
    // A flag of its own, rather than a test for an empty map, keeps a table without usable rows
    // from being queried again for each item.
    if (!m_aliquotasLidas) {
        // Codes are texts ("01", "F1"...): read once and matched by their number.
        auto q = principal(QStringLiteral("SELECT COD_PROG, ALIQUOTA FROM ALIQUOTAS"));
        for (; !q->Eof(); q->Next()) {
            const QString c = q->FieldByName(QStringLiteral("COD_PROG")).AsString().trimmed();
            bool ok = false;
            const int n = c.toInt(&ok);
            // "01" is stored under 1, while "F1" fails the conversion and is left out. If two
            // texts give the same number, such as "1" and "01", the first row read wins.
            if (ok && !m_aliquotas.count(n)) m_aliquotas[n] = q->FieldByName(QStringLiteral("ALIQUOTA")).AsDecimal();
        }
        m_aliquotasLidas = true;
    }
    const auto it = m_aliquotas.find(codProg);
    // An unknown code counts as rate zero, which leaves cstIcmsCupom to decide by the code alone.
    return it == m_aliquotas.end() ? Decimal() : it->second;
}

QString ColetaSped::tipoDoDepartamento(int departamento)
{
    const QString* lido = tipoItemDoDepartamento(departamento);
    const QString t = lido ? lido->left(2) : QString();
    // No type, or one shorter than two characters, becomes "99"; a longer one is cut to its first
    // two characters.
    return t.size() == 2 ? t : QStringLiteral("99");
}

// Adds one partial total under the reduction's key. It does not look for an existing row, so a
// second call for the same code leaves two totals. Discounts and cancellations come with codProg
// 0.
void ColetaSped::ADDTotal_RDZ(const QString& chave, int codProg, int nrTot, const QString& codTotPar, const QString& descrTot,
                              const Decimal& valor)
{
    MemTable& t = m_escritor.registros.tbl_Ecf_Rdz_Tot;
    t.Append();
    t.FieldByName(QStringLiteral("cod_aut_rdz")).setAsString(chave);
    t.FieldByName(QStringLiteral("cod_tot_par")).setAsString(codTotPar);
    t.FieldByName(QStringLiteral("vlr_acum_tot")).setAsDecimal(r2(valor));
    t.FieldByName(QStringLiteral("nr_tot")).setAsInteger(nrTot);
    t.FieldByName(QStringLiteral("descr_tot")).setAsString(descrTot);
    t.FieldByName(QStringLiteral("COD_PROG")).setAsString(QString::number(codProg));
    t.Post();
}

// Derives bases and taxes from vl_item on the current record. The caller must have called Edit and
// set vl_item first, and must Post afterwards; this method does neither.
void ColetaSped::RecalculaItemCupom()
{
    MemTable& t = m_escritor.registros.tbl_Ecf_Itens_CF;
    const Decimal item = t.FieldByName(QStringLiteral("vl_item")).AsDecimal();
    const auto imposto = [&](const char* aliq, const char* base, const char* valor) {
        const Decimal a = t.FieldByName(QLatin1String(aliq)).AsDecimal();
        // The base follows the item only where there is a rate. With rate zero the old base stays,
        // and the product below still gives zero tax. An item of 50.00 at 18 gets base 50.00 and
        // ICMS 9.00.
        if (a > Decimal()) t.FieldByName(QLatin1String(base)).setAsDecimal(item);
        t.FieldByName(QLatin1String(valor)).setAsDecimal((t.FieldByName(QLatin1String(base)).AsDecimal() * a).divide(kCem, 10));
    };
    imposto("aliq_icms", "vl_bc_icms", "vl_icms");
    imposto("aliq_pis", "vl_bc_pis", "vl_pis");
    imposto("aliq_cofins", "vl_bc_cofins", "vl_cofins");
}

// Brings the day's items of one rate code to the total recorded in the Z reduction: each item is
// multiplied by recorded over summed, then the first one absorbs the rounding. It takes the summed
// value from m_diaAtual, so it works only while that day is still open.
void ColetaSped::AjustaDiferenca_RDZ_na_data(const QString& chave, int codAliq, bool difere, const Decimal& valor)
{
    if (!difere) return;
    // Without an open day the iterator is just a default one. The next line tests m_diaAtual
    // first, so that iterator is never compared.
    const auto it = m_diaAtual ? m_diaAtual->aliquotas.find(codAliq) : decltype(m_diaAtual->aliquotas.end()){};
    if (!m_diaAtual || it == m_diaAtual->aliquotas.end()) return;
    const Decimal acum = it->second.acum;
    // A sum above zero is needed for the division below, and equal totals need no scaling.
    if (!(acum > Decimal()) || acum == valor) return;
    etapaTexto(QStringLiteral("Ajusta Reducao Z"));
    // Recorded 100.00 against 99.00 in coupons gives 1.01010101, kept to eight places.
    const Decimal fator = r5(8, valor.divide(acum, 12, vk::Rounding::TowardZero));
    MemTable& t = m_escritor.registros.tbl_Ecf_Itens_CF;
    const QString prog = QString::number(codAliq);
    t.setIndexFieldNames(QString());
    // The positions are collected before anything is changed, so the edits do not take place
    // during the scan, and the first item stays at hand for the remainder.
    std::vector<MemTable::Bookmark> itens;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName(QStringLiteral("cod_aut_rdz")).AsString() == chave
            && t.FieldByName(QStringLiteral("cod_icms_prog")).AsString() == prog)
            itens.push_back(t.bookmark());
    if (itens.empty()) return;
    Decimal soma;
    for (const auto b : itens) {
        t.gotoBookmark(b);
        passo();
        t.Edit();
        t.FieldByName(QStringLiteral("vl_item")).setAsDecimal(r5(2, t.FieldByName(QStringLiteral("vl_item")).AsDecimal() * fator));
        RecalculaItemCupom();
        t.Post();
        // Adds up the amounts as stored, after rounding, so that the comparison below sees the
        // real remainder.
        soma = r5(2, soma + t.FieldByName(QStringLiteral("vl_item")).AsDecimal());
    }
    // Three items of 33.00 scaled by 1.01010101 become 33.33 each, 99.99 in all. Against a
    // recorded 100.00 the difference is -0.01, and the first item ends at 33.34.
    if (r2(valor) != r2(soma)) {
        // What the scaling leaves over goes to the first item.
        t.gotoBookmark(itens.front());
        t.Edit();
        t.FieldByName(QStringLiteral("vl_item")).setAsDecimal(r5(2, t.FieldByName(QStringLiteral("vl_item")).AsDecimal() - (soma - valor)));
        // The first item's amount has changed once more, so its bases and taxes have to be derived
        // again.
        RecalculaItemCupom();
        t.Post();
    }
}

// Works printer by printer: reads its coupon rows, stages day items and coupon items row by row,
// and closes a coupon or a day when the next row belongs to another. The result is false when a
// day lacks its recorded reduction; the remaining printers are still processed.
bool ColetaSped::Dados_de_Cupom_Fiscal_EFD_Express()
{
    etapaTexto(QStringLiteral("Cupom Fiscal"));
    RegistrosSped& r = m_escritor.registros;
    r.tbl_Ecf_Rdz_Itens.setIndexFieldNames(QStringLiteral("cod_aut_rdz;cod_orig_mer"));
    bool resultado = true;
    // Runs on across printers, so no two days share a key. Opening a day adds one first, so the
    // first day gets 2; if the first printer has three days they are 2, 3 and 4, and the next
    // printer starts at 5.
    int chave = 1;
    auto impressoras = principal(QStringLiteral("SELECT ECF_CX, ECF_MOD, ECF_FAB FROM EFD_PC_ECF ORDER BY ECF_CX"));
    struct Impressora {
        int caixa;
        QString modelo, serie;
    };
    // Kept in memory because the printers are gone through a second time at the end, to number the
    // simulated reductions.
    std::vector<Impressora> lista;
    for (; !impressoras->Eof(); impressoras->Next())
        lista.push_back({impressoras->FieldByName(QStringLiteral("ECF_CX")).AsInteger(),
                         impressoras->FieldByName(QStringLiteral("ECF_MOD")).AsString(),
                         impressoras->FieldByName(QStringLiteral("ECF_FAB")).AsString()});
    for (const Impressora& imp : lista) {
        // The period, the model, the desk and the company are bound values.
        QString sql = QStringLiteral(
            "SELECT i.COD_MER, i.SUB_TOT, t.PC_ECF, t.CFOP_ECF, c.DATA_CUPOM, c.NRO_CUPOM, t.ALIQ_PIS_V, t.ALIQ_COFINS_V, "
            "i.QTD_VEN, m.NOM_MER, m.COD_BAR, m.UNI_MER, m.COD_NCM, i.ALIQUOTA AS ICM_PROG_V, m.ICM_PROG, m.DEP_MER, "
            "c.NOM_CLI, c.CPF_CLI, m.COD_NAT_REC, c.VLR_PRO, c.SUB_TOT AS SUB_TOT_CF "
            "FROM CUPOM_FISCAL c JOIN ITENSCUPOM i ON i.NRO_CUPOM = c.NRO_CUPOM AND i.NRO_CX = c.NRO_CX "
            "AND i.DATA_CUPOM = c.DATA_CUPOM JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER "
            "LEFT JOIN TRIBUTOS_PC t ON t.COD_TRIB = m.COD_TRI_PC "
            "WHERE c.DATA_CUPOM BETWEEN :ini AND :fim AND c.SUB_TOT > 0 AND c.MODELO_ECF = 'MFD' AND c.NRO_CX = :cx");
        QVariantMap p{{QStringLiteral("ini"), m_vars.inicio}, {QStringLiteral("fim"), m_vars.fim},
                      {QStringLiteral("cx"), imp.caixa}};
        // A company of zero or less means no filter, so the coupons of all companies are taken.
        if (m_vars.empresa > 0) {
            sql += QStringLiteral(" AND c.COD_EMP = :emp");
            p.insert(QStringLiteral("emp"), m_vars.empresa);
        }
        // The loop below depends on this order: it closes coupons and days by comparing
        // neighbouring rows, so rows of one coupon or day must stand together.
        auto q = principal(sql + QStringLiteral(" ORDER BY c.DATA_CUPOM, c.NRO_CUPOM, i.NRO_ITEM"), p);
        // The rows are buffered because the loop looks ahead at row k + 1 to know whether the
        // current one is the last of its coupon or day.
        std::vector<LinhaCupom> linhas;
        for (; !q->Eof(); q->Next()) {
            const auto f = [&](const char* n) { return q->FieldByName(QLatin1String(n)); };
            LinhaCupom l;
            l.codMer = f("COD_MER").AsInteger();
            l.subTot = f("SUB_TOT").AsDecimal();
            l.pcEcf = f("PC_ECF").AsString();
            l.cfopEcf = f("CFOP_ECF").AsString();
            l.data = f("DATA_CUPOM").AsDate();
            l.nroCupom = f("NRO_CUPOM").AsInteger();
            l.aliqPis = f("ALIQ_PIS_V").AsDecimal();
            l.aliqCofins = f("ALIQ_COFINS_V").AsDecimal();
            l.qtd = f("QTD_VEN").AsDecimal();
            l.nomMer = f("NOM_MER").AsString();
            l.codBar = f("COD_BAR").AsString();
            l.uniMer = f("UNI_MER").AsString();
            l.ncm = f("COD_NCM").AsString();
            l.icmProgV = f("ICM_PROG_V").AsString();
            l.icmProg = f("ICM_PROG").AsString();
            l.depMer = f("DEP_MER").AsInteger();
            l.nomCli = f("NOM_CLI").AsString();
            l.cpfCli = f("CPF_CLI").AsString();
            l.codNatRec = f("COD_NAT_REC").AsInteger();
            l.vlrPro = f("VLR_PRO").AsDecimal();
            l.subTotCf = f("SUB_TOT_CF").AsDecimal();
            linhas.push_back(l);
        }
        // A printer without coupons in the period gets no equipment row either, and leaves the key
        // as it was.
        if (linhas.empty()) continue;
        r.tbl_Ecf_Equipamento.Append();
        r.tbl_Ecf_Equipamento.FieldByName(QStringLiteral("cod_mod")).setAsString(QStringLiteral("2D"));
        r.tbl_Ecf_Equipamento.FieldByName(QStringLiteral("ecf_mod")).setAsString(imp.modelo);
        r.tbl_Ecf_Equipamento.FieldByName(QStringLiteral("ecf_fab")).setAsString(imp.serie.left(20));
        r.tbl_Ecf_Equipamento.FieldByName(QStringLiteral("ecf_cx")).setAsInteger(imp.caixa);
        r.tbl_Ecf_Equipamento.Post();

        DiaCupom dia;
        dia.caixa = imp.caixa;
        dia.chave = chave;
        // AjustaDiferenca_RDZ_na_data reads the day's sums through this pointer. It points at a
        // local object, hence the reset to null before the object goes out of scope.
        m_diaAtual = &dia;
        for (size_t k = 0; k < linhas.size(); ++k) {
            const LinhaCupom& l = linhas[k];
            passo();
            // dia starts with a null date, so the first row also comes through here and opens the
            // first day.
            if (l.data != dia.data) {
                const int c = dia.chave + 1;
                // Assigned in place, not created anew, so m_diaAtual goes on pointing at the
                // current day.
                dia = DiaCupom();
                dia.caixa = imp.caixa;
                dia.chave = c;
                dia.data = l.data;
            }
            if (l.nroCupom != dia.cupom) {
                dia.cupom = l.nroCupom;
                // Only the taxes are cleared here; the coupon's sum and discount are cleared by
                // fechaCupom.
                dia.pisCupom = dia.cofinsCupom = Decimal();
            }
            dia.maiorCupom = std::max(dia.maiorCupom, l.nroCupom);
            // The setting chooses between the rate code now in the product record and the one
            // stored with the coupon item.
            const int codProg = numero(m_vars.UsaTribProduto ? l.icmProg : l.icmProgV);
            const QString ch = chaveTexto(dia.chave);
            const QString codOrig = codigoItem(l.codMer);
            MemTable& ri = r.tbl_Ecf_Rdz_Itens;
            // The index must list the fields in the order in which FindKey receives the values.
            ri.setIndexFieldNames(QStringLiteral("cod_aut_rdz;cod_orig_mer"));
            const auto fri = [&](const char* n) { return ri.FieldByName(QLatin1String(n)); };
            // One row per product and day. The first sale fixes the description, rate code and
            // rates; later sales add quantities, values and taxes to it.
            if (ri.FindKey({ch, codOrig})) {
                ri.Edit();
            } else {
                ri.Append();
                fri("cod_aut_rdz").setAsString(ch);
                fri("cod_orig_mer").setAsString(codOrig);
                fri("cod_nat_rec").setAsInteger(l.codNatRec);
                fri("descr_item").setAsString(l.nomMer);
                fri("cod_barra").setAsString(l.codBar);
                fri("unid").setAsString(l.uniMer);
                fri("cod_ncm").setAsString(l.ncm);
                fri("cod_prog").setAsString(QString::number(codProg));
                fri("aliq_icms").setAsDecimal(aliquotaDoCodigo(codProg));
                fri("tipo_item").setAsString(tipoDoDepartamento(l.depMer));
                for (const char* z : {"qtd_item", "vl_item", "vl_pis", "vl_cofins", "vl_bc_pis", "vl_bc_cofins"})
                    fri(z).setAsDecimal(Decimal());
                fri("aliq_pis").setAsDecimal(l.aliqPis);
                fri("aliq_cofins").setAsDecimal(l.aliqCofins);
            }
            // Kept to ten places so that rounding waits for the totals: 12.50 at 1.65 gives
            // 0.20625, not 0.21.
            const Decimal pisItem = (l.subTot * l.aliqPis).divide(kCem, 10);
            const Decimal cofinsItem = (l.subTot * l.aliqCofins).divide(kCem, 10);
            dia.pis += pisItem;
            dia.cofins += cofinsItem;
            dia.bruto += l.subTot;
            dia.pisCupom += pisItem;
            dia.cofinsCupom += cofinsItem;
            dia.somaCupom = r2(dia.somaCupom + l.subTot);
            // Assigned, not added, at each item, so the value after the last one counts. With
            // products of 100.00, a coupon total of 90.00 and items of 60.00 and 30.00, it is
            // 40.00 after the first and 10.00 after the second.
            if (l.vlrPro > l.subTotCf) dia.descontoCupom = r2(l.vlrPro - dia.somaCupom);
            dia.cpfCli = l.cpfCli;
            dia.nomCli = l.nomCli;

            const Decimal aliqIcms = fri("aliq_icms").AsDecimal();
            fri("qtd_item").setAsDecimal(fri("qtd_item").AsDecimal() + l.qtd);
            fri("vl_item").setAsDecimal(fri("vl_item").AsDecimal() + l.subTot);
            fri("vl_pis").setAsDecimal(fri("vl_pis").AsDecimal() + pisItem);
            fri("vl_cofins").setAsDecimal(fri("vl_cofins").AsDecimal() + cofinsItem);
            // Only the first two characters of PC_ECF are used, and a product without a tax row
            // ends with 0.
            fri("cst_pis").setAsInteger(numero(l.pcEcf.left(2)));
            fri("cst_cofins").setAsInteger(numero(l.pcEcf.left(2)));
            const QString cfop = SoNumeros(l.cfopEcf);
            // The nature keeps the CFOP as the product has it; the item the one the EFD accepts.
            Gera_Codigo_Natureza(cfop.toInt(), cfop, true, QStringLiteral("F"));
            const QString cst = cstIcmsCupom(aliqIcms, codProg);
            // Stored here as a number, so "060" becomes 60; the coupon item further down keeps the
            // three-character text.
            fri("cst_icms").setAsInteger(cst.toInt());
            fri("cfop").setAsInteger(cfopCupom(cfop, cst).toInt());
            // The bases take in only sales with a positive rate, so they can be smaller than
            // vl_item.
            if (l.aliqPis > Decimal()) fri("vl_bc_pis").setAsDecimal(fri("vl_bc_pis").AsDecimal() + l.subTot);
            if (l.aliqCofins > Decimal()) fri("vl_bc_cofins").setAsDecimal(fri("vl_bc_cofins").AsDecimal() + l.subTot);
            const QString tipoItem = fri("tipo_item").AsString();
            ri.Post();

            // One row per coupon line, with no merging of repeated products. These are the rows
            // AjustaDiferenca_RDZ_na_data scales and fechaDiaGravado adds up again.
            MemTable& it = r.tbl_Ecf_Itens_CF;
            it.Append();
            const auto fit = [&](const char* n) { return it.FieldByName(QLatin1String(n)); };
            fit("cod_aut_rdz").setAsString(ch);
            fit("cod_orig_mer").setAsString(codOrig);
            fit("num_doc").setAsInteger(l.nroCupom);
            fit("cod_nat_rec").setAsInteger(l.codNatRec);
            fit("desc_item").setAsString(l.nomMer);
            fit("cod_barra").setAsString(l.codBar);
            fit("unid").setAsString(l.uniMer);
            fit("cod_ncm").setAsString(l.ncm);
            fit("cst_icms").setAsString(cst);
            fit("cfop").setAsString(cfopCupom(cfop, cst));
            fit("tipo_item").setAsString(tipoItem);
            fit("aliq_icms").setAsDecimal(aliqIcms);
            const bool tributado = aliqIcms > Decimal();
            // The ICMS is rounded to cents right here, while the PIS and COFINS of the item keep
            // their ten places.
            fit("vl_icms").setAsDecimal(tributado ? r2((aliqIcms * l.subTot).divide(kCem, 10)) : Decimal());
            fit("vl_bc_icms").setAsDecimal(tributado ? l.subTot : Decimal());
            fit("qtd_item").setAsDecimal(l.qtd);
            fit("vl_item").setAsDecimal(l.subTot);
            fit("vl_pis").setAsDecimal(pisItem);
            fit("vl_cofins").setAsDecimal(cofinsItem);
            fit("cst_pis").setAsInteger(numero(l.pcEcf.left(2)));
            fit("cst_cofins").setAsInteger(numero(l.pcEcf.left(2)));
            fit("aliq_pis").setAsDecimal(l.aliqPis);
            fit("aliq_cofins").setAsDecimal(l.aliqCofins);
            fit("vl_bc_pis").setAsDecimal(l.aliqPis > Decimal() ? l.subTot : Decimal());
            fit("vl_bc_cofins").setAsDecimal(l.aliqCofins > Decimal() ? l.subTot : Decimal());
            // Must be written in the same form AjustaDiferenca_RDZ_na_data builds, the plain
            // number as text, since it picks the items by comparing it.
            fit("cod_icms_prog").setAsString(QString::number(codProg));
            it.Post();

            auto& a = dia.aliquotas[codProg];
            // Both values at zero mean the entry has just been created, so the first item of a
            // rate code sets the day's rate for it.
            if (a.acum.isZero() && a.aliq.isZero()) a.aliq = aliqIcms;
            a.acum = r2(a.acum + l.subTot);
            dia.somaArred = r2(dia.somaArred + l.subTot);

            const bool ultimo = k + 1 == linhas.size();
            // The coupon has to be closed before the day: fechaDiaGravado rewrites the coupon
            // rows, and fechaDiaSimulado needs the discount that fechaCupom adds to the day.
            if (ultimo || linhas[k + 1].nroCupom != l.nroCupom) fechaCupom(dia);
            if (ultimo || linhas[k + 1].data != l.data) {
                // Recorded reductions are required only in a fiscal run without simulation; in the
                // other cases the day's reduction is built from the coupons.
                if (m_vars.GeraFiscal && !m_vars.RdzSimulada) {
                    if (!fechaDiaGravado(dia, imp.serie)) {
                        resultado = false;
                        // Leaves only this printer's rows. What was staged for it so far stays in
                        // the tables.
                        break;
                    }
                } else {
                    fechaDiaSimulado(dia);
                }
            }
        }
        chave = dia.chave;
        m_diaAtual = nullptr;
    }
    // Done after the whole period is staged, because the numbering needs the first and last dates
    // of a printer and the gross sales of the days between.
    if (m_vars.GeraFiscal && m_vars.RdzSimulada)
        for (const Impressora& imp : lista) numeraReducoesSimuladas(imp.caixa, imp.serie);
    return resultado;
}

// Writes the coupon's row from the running sums, hands its discount to the day and clears sum and
// discount. Skipping this for one coupon would carry its amount into the next.
void ColetaSped::fechaCupom(DiaCupom& dia)
{
    MemTable& t = m_escritor.registros.tbl_Ecf_CupomF;
    t.Append();
    const auto f = [&](const char* n) { return t.FieldByName(QLatin1String(n)); };
    f("cod_aut_rdz").setAsString(chaveTexto(dia.chave));
    f("cod_mod").setAsString(QStringLiteral("2D"));
    f("cod_sit").setAsString(QStringLiteral("00"));
    f("num_doc").setAsInteger(dia.cupom);
    f("dt_doc").setValue(dia.data);
    f("vl_doc").setAsDecimal(r2(dia.somaCupom));
    f("vl_pis").setAsDecimal(r2(dia.pisCupom));
    f("vl_cofins").setAsDecimal(r2(dia.cofinsCupom));
    f("nom_adq").setAsString(dia.nomCli);
    f("cpf_cnpj").setAsString(cpfCnpjCupom(dia.cpfCli));
    t.Post();
    dia.desconto += dia.descontoCupom;
    dia.descontoCupom = Decimal();
    dia.somaCupom = Decimal();
}

// The reductions of one printer, found through its serial number. condicao is put at the very end,
// so it must begin with AND and may close with an ORDER BY; without one the rows come in no set
// order. The name cx is taken and cannot be used in params.
std::unique_ptr<Query> ColetaSped::reducoesGravadas(int caixa, const QString& condicao, const QVariantMap& params)
{
    QVariantMap p = params;
    p.insert(QStringLiteral("cx"), caixa);
    return principal(QStringLiteral("SELECT r.* FROM REDUCAOZ r LEFT JOIN EFD_PC_ECF e ON e.ECF_FAB = r.NRO_SERIE "
                                    "WHERE r.NRO_ORDEM >= 0 AND e.ECF_CX = :cx ")
                         + condicao,
                     p);
}

// Stages the day with the figures of its recorded reduction, scales the items to its partial
// totals and rewrites the coupons from the scaled items. Without a recorded row it warns and
// returns false before staging anything.
bool ColetaSped::fechaDiaGravado(DiaCupom& dia, const QString& serie)
{
    auto z = reducoesGravadas(dia.caixa, QStringLiteral("AND r.DATA = :d"), {{QStringLiteral("d"), dia.data}});
    if (z->Eof()) {
        avisa(QString::fromUtf8("Falta lançamento da redução Z para ECF ") + serie + QStringLiteral("\n\r")
              + QStringLiteral("para da Data de: ") + dia.data.toString(QStringLiteral("dd/MM/yyyy")));
        return false;
    }
    const auto f = [&](const char* n) { return z->FieldByName(QLatin1String(n)); };
    const QString ch = chaveTexto(dia.chave);
    MemTable& t = m_escritor.registros.tbl_Ecf_Rdz;
    t.Append();
    t.FieldByName(QStringLiteral("simulada")).setValue(false);
    t.FieldByName(QStringLiteral("cod_aut_rdz")).setAsString(ch);
    t.FieldByName(QStringLiteral("nro_cx")).setAsInteger(dia.caixa);
    t.FieldByName(QStringLiteral("dt_doc")).setValue(dia.data);
    t.FieldByName(QStringLiteral("cro")).setAsInteger(f("CON_REIN").AsInteger());
    t.FieldByName(QStringLiteral("crz")).setAsInteger(f("NRO_RDZ").AsInteger());
    t.FieldByName(QStringLiteral("coo_fin")).setAsInteger(f("NRO_COO_FIM").AsInteger());
    // PIS and COFINS are the sums from the coupons; the counters and sales values around them come
    // from the recorded row.
    t.FieldByName(QStringLiteral("vl_pis")).setAsDecimal(r2(dia.pis));
    t.FieldByName(QStringLiteral("vl_cofins")).setAsDecimal(r2(dia.cofins));
    t.FieldByName(QStringLiteral("vl_brt")).setAsDecimal(f("VLR_VEN_BRU").AsDecimal());
    t.FieldByName(QStringLiteral("vl_liquido")).setAsDecimal(f("VLR_VEN_LIQ").AsDecimal());
    t.FieldByName(QStringLiteral("gt_fin")).setAsDecimal(f("VLR_TOT_GER").AsDecimal());
    if (f("VLR_DESC").AsDecimal() > Decimal())
        ADDTotal_RDZ(ch, 0, 1, QStringLiteral("DT"), QStringLiteral("Desconto - ICMS"), f("VLR_DESC").AsDecimal());
    if (f("VLR_CANCEL").AsDecimal() > Decimal())
        ADDTotal_RDZ(ch, 0, 1, QStringLiteral("Can-T"), QStringLiteral("Cancelamento - ICMS"), f("VLR_CANCEL").AsDecimal());
    t.Post();

    // One decision for the whole day: if the net sales agree to the cent, no rate code is scaled,
    // even where single partial totals differ.
    const bool difere = r2(f("VLR_VEN_LIQ").AsDecimal()) != r2(dia.somaArred);
    for (int i = 1; i <= 10; ++i) {
        // Builds the column suffix: 1 gives "01", so VLR_T01 and ALI_T01, up to 10. The same
        // number serves as the rate code.
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const Decimal v = z->FieldByName(QStringLiteral("VLR_T") + n).AsDecimal();
        // A partial total of zero gets no row, and the items of that code are left as they are.
        if (!(v > Decimal())) continue;
        QString cod, descr;
        // The result can be ignored because codes 1 to 10 always have a total, as do 16 to 18
        // below.
        totalDoCodigo(i, z->FieldByName(QStringLiteral("ALI_T") + n).AsDecimal(), false, cod, descr);
        ADDTotal_RDZ(ch, i, 1, cod, descr, v);
        AjustaDiferenca_RDZ_na_data(ch, i, difere, v);
    }
    const std::pair<int, const char*> outros[] = {{16, "VLR_SUBST"}, {17, "VLR_ISENTA"}, {18, "VLR_NAOTRIB"}};
    for (const auto& [codigo, coluna] : outros) {
        const Decimal v = f(coluna).AsDecimal();
        if (!(v > Decimal())) continue;
        QString cod, descr;
        totalDoCodigo(codigo, Decimal(), false, cod, descr);
        ADDTotal_RDZ(ch, codigo, 1, cod, descr, v);
        AjustaDiferenca_RDZ_na_data(ch, codigo, difere, v);
    }

    // The coupons follow their (scaled) items.
    MemTable& itens = m_escritor.registros.tbl_Ecf_Itens_CF;
    MemTable& cupons = m_escritor.registros.tbl_Ecf_CupomF;
    struct Soma {
        Decimal item, pis, cofins;
    };
    // Summed per coupon first and written back afterwards, so each coupon is edited once, however
    // many items it has.
    std::map<int, Soma> somas;
    itens.setIndexFieldNames(QStringLiteral("cod_aut_rdz;num_doc"));
    for (itens.First(); !itens.Eof(); itens.Next()) {
        if (itens.FieldByName(QStringLiteral("cod_aut_rdz")).AsString() != ch) continue;
        Soma& s = somas[itens.FieldByName(QStringLiteral("num_doc")).AsInteger()];
        s.item = r2(s.item + itens.FieldByName(QStringLiteral("vl_item")).AsDecimal());
        s.pis = r2(s.pis + itens.FieldByName(QStringLiteral("vl_pis")).AsDecimal());
        s.cofins = r2(s.cofins + itens.FieldByName(QStringLiteral("vl_cofins")).AsDecimal());
    }
    cupons.setIndexFieldNames(QStringLiteral("cod_aut_rdz;num_doc"));
    for (const auto& [doc, s] : somas) {
        // The key is the day's key plus the coupon number, in the order of the index just set.
        if (!cupons.FindKey({ch, doc})) continue;
        cupons.Edit();
        cupons.FieldByName(QStringLiteral("vl_doc")).setAsDecimal(s.item);
        cupons.FieldByName(QStringLiteral("vl_pis")).setAsDecimal(s.pis);
        cupons.FieldByName(QStringLiteral("vl_cofins")).setAsDecimal(s.cofins);
        cupons.Post();
    }
    return true;
}

// Builds the day's reduction from the coupons alone. Its counters are provisional until
// numeraReducoesSimuladas finds a recorded reduction to count from; otherwise they stay.
void ColetaSped::fechaDiaSimulado(DiaCupom& dia)
{
    const QString ch = chaveTexto(dia.chave);
    MemTable& t = m_escritor.registros.tbl_Ecf_Rdz;
    t.Append();
    t.FieldByName(QStringLiteral("simulada")).setValue(true);
    t.FieldByName(QStringLiteral("cod_aut_rdz")).setAsString(ch);
    t.FieldByName(QStringLiteral("nro_cx")).setAsInteger(dia.caixa);
    t.FieldByName(QStringLiteral("dt_doc")).setValue(dia.data);
    t.FieldByName(QStringLiteral("cro")).setAsInteger(1);
    // Days since 1 January 2000, so that each date has its own growing number: 31 January 2000
    // gives 30.
    t.FieldByName(QStringLiteral("crz")).setAsInteger(int(QDate(2000, 1, 1).daysTo(dia.data)));
    t.FieldByName(QStringLiteral("coo_fin")).setAsInteger(dia.maiorCupom);
    t.FieldByName(QStringLiteral("vl_pis")).setAsDecimal(r2(dia.pis));
    t.FieldByName(QStringLiteral("vl_cofins")).setAsDecimal(r2(dia.cofins));
    // The items are net of the discount, so it is added back: items of 90.00 with a discount of
    // 10.00 give a gross of 100.00.
    const Decimal bruto = r2(dia.bruto + dia.desconto);
    t.FieldByName(QStringLiteral("gt_fin")).setAsDecimal(bruto);
    t.FieldByName(QStringLiteral("vl_brt")).setAsDecimal(bruto);
    // Left null when there is no discount; numeraReducoesSimuladas then stores a null in the
    // database too, not a zero.
    if (dia.desconto > Decimal()) t.FieldByName(QStringLiteral("vlr_desc")).setAsDecimal(dia.desconto);
    t.Post();
    if (dia.desconto > Decimal()) ADDTotal_RDZ(ch, 0, 1, QStringLiteral("DT"), QStringLiteral("Desconto - ICMS"), dia.desconto);
    for (const auto& [codigo, a] : dia.aliquotas) {
        QString cod, descr;
        // A rate code without a total of its own (above 18) gets none.
        if (totalDoCodigo(codigo, a.aliq, true, cod, descr)) ADDTotal_RDZ(ch, codigo, 1, cod, descr, a.acum);
    }
}

// Replaces the provisional counters and grand totals of one printer by counting forwards and
// backwards from a recorded reduction, then stores the reductions whose dates have none. The days
// must all be staged first.
void ColetaSped::numeraReducoesSimuladas(int caixa, const QString& serie)
{
    MemTable& t = m_escritor.registros.tbl_Ecf_Rdz;
    // The date order makes front and back the first and last day, and lets the counters go up or
    // down one by one.
    t.setIndexFieldNames(QStringLiteral("dt_doc"));
    std::vector<MemTable::Bookmark> rdz;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName(QStringLiteral("nro_cx")).AsInteger() == caixa) rdz.push_back(t.bookmark());
    if (rdz.empty()) return;
    // Moves the table to the bookmark as a side effect. brutoEntre relies on this when it reads
    // vl_brt right after calling it.
    const auto data = [&](MemTable::Bookmark b) {
        t.gotoBookmark(b);
        return t.FieldByName(QStringLiteral("dt_doc")).AsDate();
    };
    const QDate primeira = data(rdz.front()), ultima = data(rdz.back());
    int inicio = 0, cro = 0;
    Decimal gt;
    QDate gravada, ancora;
    // First choice: a reduction recorded within the staged dates. Its own date keeps its number,
    // later days count up from it and earlier ones count down.
    auto z = reducoesGravadas(caixa, QStringLiteral("AND r.DATA >= :a AND r.DATA <= :b"),
                              {{QStringLiteral("a"), primeira}, {QStringLiteral("b"), ultima}});
    bool achou = !z->Eof();
    if (achou) {
        inicio = z->FieldByName(QStringLiteral("NRO_RDZ")).AsInteger();
        gravada = ancora = z->FieldByName(QStringLiteral("DATA")).AsDate();
    } else {
        // Otherwise the latest one of the 31 days before the first staged date. The first staged
        // day then takes the number after it, and counting only goes forwards.
        z = reducoesGravadas(caixa, QStringLiteral("AND r.DATA >= :a AND r.DATA < :b ORDER BY r.DATA DESC"),
                             {{QStringLiteral("a"), primeira.addDays(-31)}, {QStringLiteral("b"), primeira}});
        achou = !z->Eof();
        if (achou) {
            inicio = z->FieldByName(QStringLiteral("NRO_RDZ")).AsInteger() + 1;
            gravada = z->FieldByName(QStringLiteral("DATA")).AsDate();
            ancora = primeira;
        }
    }
    // With nothing to count from, the staged rows keep their provisional counters and nothing is
    // stored.
    if (!achou) {
        avisa(QString::fromUtf8("Sera necessário lançar uma REDUÇÂO Z do período para o caixa ") + QString::number(caixa));
        return;
    }
    // z is whichever of the two queries found a row; its restart counter is used for all the
    // numbered days.
    cro = z->FieldByName(QStringLiteral("CON_REIN")).AsInteger();
    gt = z->FieldByName(QStringLiteral("VLR_TOT_GER")).AsDecimal();
    if (inicio < 1) return;
    // The gross sales of the staged reductions dated after `de` up to and including `ate`.
    const auto brutoEntre = [&](const QDate& de, const QDate& ate) {
        // The start date is left out and the end date counted, because a grand total already
        // includes the sales of its own day.
        Decimal s;
        for (const auto b : rdz) {
            const QDate d = data(b);
            if (d > de && d <= ate) s += t.FieldByName(QStringLiteral("vl_brt")).AsDecimal();
        }
        return s;
    };
    const auto numera = [&](MemTable::Bookmark b, int crz, const Decimal& gtFin) {
        t.gotoBookmark(b);
        t.Edit();
        // Clearing this marks the row as numbered: the backward pass skips it, and the storing
        // loop takes only such rows.
        t.FieldByName(QStringLiteral("simulada")).setValue(false);
        t.FieldByName(QStringLiteral("cro")).setAsInteger(cro);
        t.FieldByName(QStringLiteral("crz")).setAsInteger(crz);
        t.FieldByName(QStringLiteral("gt_fin")).setAsDecimal(gtFin);
        t.Post();
    };
    const auto simulada = [&](MemTable::Bookmark b) {
        t.gotoBookmark(b);
        return t.FieldByName(QStringLiteral("simulada")).AsBoolean();
    };
    int contador = inicio;
    for (const auto b : rdz) {
        const QDate d = data(b);
        if (!simulada(b) || d < ancora) continue;
        // With number 120 and a total of 5000.00 recorded on day 10, day 10 gets 120 and 5000.00,
        // and day 11 with sales of 300.00 gets 121 and 5300.00. Days without a staged reduction
        // use up no number.
        numera(b, contador++, gt + brutoEntre(gravada, d));
    }
    contador = inicio - 1;
    for (auto it = rdz.rbegin(); it != rdz.rend(); ++it) {
        const QDate d = data(*it);
        if (!simulada(*it)) continue;
        // The way back subtracts the sales after each day. If day 10 sold 200.00 and its total is
        // 5000.00, day 9 gets number 119 and 4800.00; if day 9 sold 100.00, day 8 gets 118 and
        // 4700.00.
        numera(*it, contador--, gt - brutoEntre(d, gravada));
    }
    // Stored back, each in its own commit, only for the dates the printer has no row of yet: a
    // run stopped half-way stores the rest next time.
    TdtmAplicativo& a = m_ctx.modAplicativo();
    for (const auto b : rdz) {
        const QDate d = data(b);
        if (simulada(b)) continue;
        if (!reducoesGravadas(caixa, QStringLiteral("AND r.DATA = :d"), {{QStringLiteral("d"), d}})->Eof()) continue;
        t.gotoBookmark(b);
        const Decimal bruto = t.FieldByName(QStringLiteral("vl_brt")).AsDecimal();
        const Decimal desc = t.FieldByName(QStringLiteral("vlr_desc")).AsDecimal();
        // The printer's desk number goes into NRO_ORDEM, and the net sales are the gross less the
        // discount, so 100.00 with 10.00 off is stored as 90.00.
        Query ins(a.dtbAplicativo,
                  QStringLiteral("INSERT INTO REDUCAOZ (NRO_SERIE, NRO_ORDEM, DATA, MODELO, NRO_COO_FIM, NRO_RDZ, CON_REIN, "
                                 "VLR_VEN_BRU, VLR_TOT_GER, VLR_DESC, VLR_VEN_LIQ) "
                                 "VALUES (:s, :o, :d, '2D', :coo, :rdz, :cro, :bru, :gt, :desc, :liq)"),
                  {{QStringLiteral("s"), serie.left(20)}, {QStringLiteral("o"), caixa}, {QStringLiteral("d"), d},
                   {QStringLiteral("coo"), t.FieldByName(QStringLiteral("coo_fin")).AsInteger()},
                   {QStringLiteral("rdz"), t.FieldByName(QStringLiteral("crz")).AsInteger()},
                   {QStringLiteral("cro"), t.FieldByName(QStringLiteral("cro")).AsInteger()},
                   {QStringLiteral("bru"), bruto}, {QStringLiteral("gt"), t.FieldByName(QStringLiteral("gt_fin")).AsDecimal()},
                   {QStringLiteral("desc"), t.FieldByName(QStringLiteral("vlr_desc")).IsNull() ? QVariant() : QVariant(desc)},
                   {QStringLiteral("liq"), bruto - desc}},
                  &a.ibtAplicativo);
        ins.ExecSQL();
        a.dtmCommit().exige();
    }
}

// Hands each distinct product of the staged coupon items once to Gera_Codigo_Item_Merca. It must
// run after the coupons have been staged, since it reads only that table.
void ColetaSped::Grava_dados_dos_itens_de_cupom()
{
    MemTable& t = m_escritor.registros.tbl_Ecf_Itens_CF;
    // Sorting by product code puts equal codes together, so comparing with the previous one is
    // enough to skip repeats.
    t.setIndexFieldNames(QStringLiteral("cod_orig_mer"));
    QString anterior;
    // Needed because anterior starts empty: a first row with an empty code would otherwise pass
    // for a repeat.
    bool primeiro = true;
    for (t.First(); !t.Eof(); t.Next()) {
        passo();
        const QString cod = t.FieldByName(QStringLiteral("cod_orig_mer")).AsString();
        if (!primeiro && cod == anterior) continue;
        primeiro = false;
        anterior = cod;
        // Takes off the offset when the setting is on: with an offset of 100000, item 100123 is
        // product 123.
        const qint64 codMer = cod.toLongLong() - (m_vars.IncCodMer ? m_vars.CodMerInc : 0);
        // The position is restored after the call, so the scan goes on from this row even if the
        // call moves the table.
        const auto b = t.bookmark();
        Gera_Codigo_Item_Merca(int(codMer), true, Decimal(), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("F"), true);
        t.gotoBookmark(b);
    }
}

} // namespace vk::sped
