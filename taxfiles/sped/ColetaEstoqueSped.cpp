// The stock an EFD ICMS/IPI run declares, as the inventory book recorded it in
// MERCADORIAS_INVENTARIO (the kinds of rows told apart by the year column): the stock inventory
// with its reason (block H), the ICMS-ST stock of the regime change with its credit, and the
// monthly block K positions.
#include "ColetaSped.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>
#include <taxfiles/writers/rules/EscritorEfd.h>

using vk::Decimal;
using vk::db::MemTable;
using vk::db::Query;

namespace vk::sped {

namespace {

// The divisor that turns a percentage into a fraction, and also the base percentage written for a
// product whose ICMS rule holds zero.
const Decimal kCem = Decimal::fromUnits(100, 0);

// An ICMS rule of tax substitution: "x60..." or "x500".
bool cstDeSubstituicao(const QString& cst) { return cst.mid(1, 2) == QLatin1String("60") || cst.mid(1, 3) == QLatin1String("500"); }

} // namespace

// Opens the inventory rows of one stored year and month and returns the query on its first row.
// Year and month are matched exactly as they stand in the table, so the caller picks the kind of
// rows through the year it passes. Rows whose SUB_TOT is zero or negative are left out, and the
// inner join drops a row whose product is no longer in MERCADORIAS.
std::unique_ptr<Query> ColetaSped::linhasInventario(int ano, int mes)
{
    QString sql = QStringLiteral("SELECT i.*, m.DEP_MER FROM MERCADORIAS_INVENTARIO i JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER "
                                 "WHERE i.SUB_TOT > 0 AND i.ANO_INV = :a AND i.MES_INV = :m");
    QVariantMap p{{QStringLiteral("a"), ano}, {QStringLiteral("m"), mes}};
    // The company filter is added only for a company number above zero; otherwise the rows of
    // every company are read.
    if (m_vars.empresa > 0) {
        sql += QStringLiteral(" AND i.COD_EMP = :emp");
        p.insert(QStringLiteral("emp"), m_vars.empresa);
    }
    return principal(sql + QStringLiteral(" ORDER BY m.COD_RED"), p);
}

// Adds one tblInventario row for each inventory row of the month. The reason is read first because
// it goes on each of those rows and helps decide whether the tax columns are filled. Mind the
// argument order: month then year here, year then month in linhasInventario. A month without rows
// adds nothing and gives no warning.
void ColetaSped::Dados_Inventario_Efd_Express(int mes, int ano)
{
    etapaTexto(QStringLiteral("Inventario"));
    // The reason sits in a marker row of the same table: the year and the product code both hold
    // the negated year, and QTD_EST holds the reason. For 2023 the select looks for ANO_INV =
    // -2023 and COD_MER = -2023 with the real month.
    QString sqlMotivo = QStringLiteral("SELECT QTD_EST FROM MERCADORIAS_INVENTARIO WHERE ANO_INV = :a AND COD_MER = :a AND MES_INV = :m");
    QVariantMap p{{QStringLiteral("a"), -ano}, {QStringLiteral("m"), mes}};
    if (m_vars.empresa > 0) {
        sqlMotivo += QStringLiteral(" AND COD_EMP = :emp");
        p.insert(QStringLiteral("emp"), m_vars.empresa);
    }
    auto qm = principal(sqlMotivo, p);
    const int motivo = qm->Eof() ? 0 : int(qm->FieldByName(QStringLiteral("QTD_EST")).AsDecimal().toInt64());
    // The tax columns are filled from reason 2 upwards, or for any reason when the InventarioH020
    // parameter asks for them. Without a marker row the reason is 0, so the parameter alone
    // decides.
    const bool detalhe = motivo >= 2 || m_escritor.parametros.InventarioH020;
    MemTable& t = m_escritor.registros.tblInventario;
    MemTable& t0200 = m_escritor.registros.tblB_0200;
    for (auto q = linhasInventario(ano, mes); !q->Eof(); q->Next()) {
        passo();
        const int codMer = q->FieldByName(QStringLiteral("COD_MER")).AsInteger();
        // This call registers the item in 0200, so it has to come before the lookup below, which
        // takes the name and the type from that row. The answer is the code and the unit in one
        // text, such as "57^UN".
        const QString cod = Gera_Codigo_Item_Merca(codMer, false, Decimal(), QStringLiteral("F"), QStringLiteral("F"),
                                                   QStringLiteral("F"), true);
        const QString codItem = cod.section(QLatin1Char('^'), 0, 0);
        t0200.setIndexFieldNames(QStringLiteral("cod_item"));
        const bool temItem = t0200.FindKey({codItem});
        t.Append();
        t.FieldByName(QStringLiteral("cod_item")).setAsString(codItem);
        t.FieldByName(QStringLiteral("unidade")).setAsString(cod.section(QLatin1Char('^'), 1));
        t.FieldByName(QStringLiteral("qtd")).setAsDecimal(q->FieldByName(QStringLiteral("QTD_EST")).AsDecimal());
        t.FieldByName(QStringLiteral("vl_uni")).setAsDecimal(q->FieldByName(QStringLiteral("VLR_UNI")).AsDecimal());
        t.FieldByName(QStringLiteral("vl_item")).setAsDecimal(q->FieldByName(QStringLiteral("SUB_TOT")).AsDecimal());
        t.FieldByName(QStringLiteral("nom_mer")).setAsString(temItem ? t0200.FieldByName(QStringLiteral("desc_item")).AsString() : QString());
        t.FieldByName(QStringLiteral("tipo_item")).setAsInteger(temItem ? t0200.FieldByName(QStringLiteral("tipo_item")).AsInteger() : 0);
        t.FieldByName(QStringLiteral("Motivo")).setAsInteger(motivo);
        // The inventory is of the book's month: its last day.
        t.FieldByName(QStringLiteral("dt_inv")).setValue(QDate(ano, mes, 1).addMonths(1).addDays(-1));
        if (detalhe) {
            // The left join keeps a product that has no ICMS rule: its CST then comes out empty
            // and its base percentage becomes 100 below.
            auto r = principal(QStringLiteral("SELECT t.BASE_ICMS, t.CST, t.ICMS_V FROM MERCADORIAS m "
                                              "LEFT JOIN TRIBUTOS_ICM t ON t.COD_TRIB = m.COD_TRI_ICM WHERE m.COD_RED = :c"),
                               {{QStringLiteral("c"), codMer}});
            const Decimal base = r->FieldByName(QStringLiteral("BASE_ICMS")).AsDecimal();
            // Zero is written as the full base: a rule with 0 gives 100, a rule with 70 stays 70.
            t.FieldByName(QStringLiteral("Perc_BC_Icms")).setAsDecimal(base.isZero() ? kCem : base);
            t.FieldByName(QStringLiteral("CST")).setAsString(r->FieldByName(QStringLiteral("CST")).AsString().left(3));
            t.FieldByName(QStringLiteral("aliq_icms")).setAsDecimal(r->FieldByName(QStringLiteral("ICMS_V")).AsDecimal());
        }
        t.Post();
    }
}

// Both arguments are ignored, since the rows are chosen by the regime settings and not by the
// month of the run. A product is declared only with a positive quantity, a positive retained base
// and a tax rule that marks it as under substitution.
void ColetaSped::Dados_Inventario_ST(int, int)
{
    etapaTexto(QStringLiteral("Inventario ST"));
    // The ICMS-ST stock rows of the regime's start or end; with no setting on, both kinds (and
    // never the stock inventories or block K rows of other years).
    QString periodo;
    // The tests run in this order, so IcmsStMarco wins when more than one setting is on.
    if (m_vars.IcmsStMarco)
        periodo = QStringLiteral("inv.MES_INV = 3 AND inv.ANO_INV = 1019");
    else if (m_vars.IcmsStJunho || m_vars.IcmsFimSt)
        periodo = QStringLiteral("inv.MES_INV = 1 AND inv.ANO_INV = 1020");
    else
        periodo = QStringLiteral("((inv.MES_INV = 3 AND inv.ANO_INV = 1019) OR (inv.MES_INV = 1 AND inv.ANO_INV = 1020))");
    auto q = principal(QStringLiteral("SELECT m.COD_RED, m.BASE_ICM_ST_RET, m.ICM_PROG, inv.QTD_EST, inv.VLR_UNI, "
                                      "t1.ICMS_ST AS ICMST_NFE, t1.CST AS CST_NFE, t2.ICMS_ST AS ICMST_NFCE, t2.CST AS CST_NFCE "
                                      "FROM MERCADORIAS m JOIN MERCADORIAS_INVENTARIO inv ON inv.COD_MER = m.COD_RED "
                                      "LEFT JOIN TRIBUTOS_ICM t1 ON t1.COD_TRIB = m.COD_TRI_ICM "
                                      "LEFT JOIN TRIBUTOS_ICM t2 ON t2.COD_TRIB = m.COD_TRI_NFCE WHERE ")
                       + periodo + QStringLiteral(" ORDER BY m.COD_RED"));
    if (q->Eof()) {
        avisa(QString::fromUtf8("Não ha registros para o Inventario ST no período"));
        return;
    }
    MemTable& t = m_escritor.registros.tblInventarioIcmST;
    const Decimal padrao = Decimal::fromUnits(18, 0);
    for (; !q->Eof(); q->Next()) {
        passo();
        const Decimal qtd = q->FieldByName(QStringLiteral("QTD_EST")).AsDecimal();
        if (!(qtd > Decimal()) || !(q->FieldByName(QStringLiteral("BASE_ICM_ST_RET")).AsDecimal() > Decimal())) continue;
        QString cst;
        Decimal aliq;
        const QString cstNfce = q->FieldByName(QStringLiteral("CST_NFCE")).AsString();
        const QString cstNfe = q->FieldByName(QStringLiteral("CST_NFE")).AsString();
        // The NFC-e rule is asked before the NF-e rule, and the product's ICM_PROG of 16 is the
        // last resort, with CST 060 and 18 %. A product that meets none of the three is skipped.
        if (cstDeSubstituicao(cstNfce)) {
            cst = cstNfce;
            aliq = q->FieldByName(QStringLiteral("ICMST_NFCE")).AsDecimal();
        } else if (cstDeSubstituicao(cstNfe)) {
            cst = cstNfe;
            aliq = q->FieldByName(QStringLiteral("ICMST_NFE")).AsDecimal();
        } else if (q->FieldByName(QStringLiteral("ICM_PROG")).AsString().trimmed() == QLatin1String("16")) {
            cst = QStringLiteral("060");
            aliq = padrao;
        } else {
            continue;
        }
        // A substitution rule without a rate of its own takes the 18 % default, so the credit
        // below is not zero for want of a rate.
        if (aliq.isZero()) aliq = padrao;
        // Passing the rate makes the 0200 row of the item carry it as well, in place of the
        // product's ordinary ICMS rate.
        const QString cod = Gera_Codigo_Item_Merca(q->FieldByName(QStringLiteral("COD_RED")).AsInteger(), false, aliq,
                                                   QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F"), true);
        const Decimal custo = q->FieldByName(QStringLiteral("VLR_UNI")).AsDecimal();
        // The item value is rounded first and the credit is taken from the rounded value: 10 units
        // at 3.335 give 33.35, and 18 % of that is 6.003, written as 6.00.
        const Decimal item = ArredondaCasas(2, qtd * custo);
        t.Append();
        t.FieldByName(QStringLiteral("cod_item")).setAsString(cod.section(QLatin1Char('^'), 0, 0));
        t.FieldByName(QStringLiteral("unidade")).setAsString(cod.section(QLatin1Char('^'), 1));
        t.FieldByName(QStringLiteral("qtd")).setAsDecimal(qtd);
        t.FieldByName(QStringLiteral("vlr_custo")).setAsDecimal(custo);
        t.FieldByName(QStringLiteral("vl_item")).setAsDecimal(item);
        t.FieldByName(QStringLiteral("aliq_icm")).setAsDecimal(aliq);
        t.FieldByName(QStringLiteral("vlr_cred")).setAsDecimal(ArredondaCasas(2, (item * aliq).divide(kCem, 10)));
        t.FieldByName(QStringLiteral("cst")).setAsString(cst);
        t.Post();
    }
}

// Uses the same rows as the stock inventory, narrowed to the item types block K accepts, and adds
// one tblBlocoK row for each. An empty month warns and leaves the table as it was.
void ColetaSped::Dados_Bloco_K(int mes, int ano2)
{
    etapaTexto(QStringLiteral("Bloco K"));
    auto q = linhasInventario(ano2, mes);
    if (q->Eof()) {
        avisa(QString::fromUtf8("Não ha registros para o Bloco K no período"));
        return;
    }
    MemTable& t = m_escritor.registros.tblBlocoK;
    MemTable& t0200 = m_escritor.registros.tblB_0200;
    for (; !q->Eof(); q->Next()) {
        passo();
        // Goods for resale, materials, products in process, finished, by-products, intermediate
        // products and other inputs; never use and consumption (07), fixed assets or services.
        const int tipo = Busca_Tipo_de_Item(q->FieldByName(QStringLiteral("DEP_MER")).AsInteger());
        // The type comes from the product's department. An unknown department answers 0, so its
        // products are kept as goods for resale.
        if (!((tipo >= 0 && tipo <= 6) || tipo == 10)) continue;
        const QString codItem = Gera_Codigo_Item_Merca(q->FieldByName(QStringLiteral("COD_MER")).AsInteger(), false, Decimal(),
                                                       QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F"), true)
                                    .section(QLatin1Char('^'), 0, 0);
        t0200.setIndexFieldNames(QStringLiteral("cod_item"));
        const bool temItem = t0200.FindKey({codItem});
        t.Append();
        // This table takes the code as a number, unlike the text used in 0200, so the lookup above
        // is done with the text form.
        t.FieldByName(QStringLiteral("cod_item")).setValue(codItem.toLongLong());
        t.FieldByName(QStringLiteral("nom_mer")).setAsString(temItem ? t0200.FieldByName(QStringLiteral("desc_item")).AsString() : QString());
        t.FieldByName(QStringLiteral("tipo_item")).setAsInteger(temItem ? t0200.FieldByName(QStringLiteral("tipo_item")).AsInteger() : tipo);
        t.FieldByName(QStringLiteral("qtd")).setAsDecimal(q->FieldByName(QStringLiteral("QTD_EST")).AsDecimal());
        t.FieldByName(QStringLiteral("ind_est")).setAsInteger(0);
        t.Post();
    }
}

} // namespace vk::sped
