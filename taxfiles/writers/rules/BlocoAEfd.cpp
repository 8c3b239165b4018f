/*
 * Walks the staged establishments and their service documents, writes the block A lines and passes
 * each item's value and contribution bases on to the block M accumulators. LineA010 moves through
 * tblB_0140 and hands each establishment code to LineA100_A170_A110, which finds that
 * establishment's documents by a full pass over tblB_A100 and their items by key in tblB_A170. The
 * tables belong to the shared record sets, so cursors and index orders stay changed afterwards.
 * The consolidated cumulative flag only switches the writing off; the walk and the feeding stay
 * the same.
 */
#include "BlocoAEfd.h"

#include "AcumuladoresEfd.h"
#include "LinhaEfd.h"

#include <platform/db/MemTable.h>

namespace vk::efd {

namespace {
// These read the current row, so the value depends on where the table's cursor stands at the call.
QString s(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsString(); }
vk::Decimal v(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsDecimal(); }
QDate d(vk::db::MemTable& t, const char* campo) { return t.FieldByName(QLatin1String(campo)).AsDate(); }
} // namespace

void LineA010(vk::sped::EscritorEfd& e)
{
    vk::db::MemTable& est = e.registros.tblB_0140;
    for (est.First(); !est.Eof(); est.Next()) {
        if (!e.estado.cumulativoConsolidado) LinhaEfd(e, QStringLiteral("A010")).txt(cnpjSped(s(est, "cnpj")), 14).grava();
        LineA100_A170_A110(e, s(est, "cod_est"));
    }
}

void LineA100_A170_A110(vk::sped::EscritorEfd& e, const QString& codEst)
{
    vk::db::MemTable& doc = e.registros.tblB_A100;
    vk::db::MemTable& item = e.registros.tblB_A170;
    vk::db::MemTable& inf = e.registros.tblB_0450;
    // FindKey below needs this order, which also keeps the items of one document adjacent; an
    // order already in force is not set again.
    if (item.IndexFieldNames() != QLatin1String("num_doc_not;ser")) item.setIndexFieldNames(QStringLiteral("num_doc_not;ser"));
    if (inf.IndexFieldNames() != QLatin1String("cod_inf")) inf.setIndexFieldNames(QStringLiteral("cod_inf"));
    const bool escreve = !e.estado.cumulativoConsolidado;
    const QString conta = contaSped(e);
    for (doc.First(); !doc.Eof(); doc.Next()) {
        if (s(doc, "cod_est") != codEst) continue;
        const QDate emissao = d(doc, "dt_doc");
        // A document without a defined execution date declares its issue date in both fields.
        const QDate execucao = dataDefinida(d(doc, "dt_exec_serv")) ? d(doc, "dt_exec_serv") : emissao;
        if (escreve) {
            LinhaEfd(e, QStringLiteral("A100"))
                .txt(s(doc, "ind_oper"), 1).txt(s(doc, "ind_emit"), 1).txt(s(doc, "cod_part"), 60).txt(s(doc, "cod_sit"), 2)
                .txt(s(doc, "ser"), 10).txt(s(doc, "sub"), 10).txt(s(doc, "num_doc_not"), 60).txt(s(doc, "chv_nfe"), 60)
                .data(emissao).data(execucao).num(v(doc, "vlr_doc")).txt(s(doc, "ind_pgto"), 1).num(v(doc, "vlr_desc"))
                .num(v(doc, "vlr_bc_pis")).num(v(doc, "vlr_pis")).num(v(doc, "vlr_bc_cofins")).num(v(doc, "vlr_cofins"))
                .num(v(doc, "vlr_pis_ret")).num(v(doc, "vlr_cofins_ret")).num(v(doc, "vlr_iss"))
                .grava();
            const QString codInf = s(doc, "cod_inf");
            if (!codInf.isEmpty() && inf.FindKey({codInf}))
                LinhaEfd(e, QStringLiteral("A110")).txt(s(inf, "cod_inf"), 6).txt(s(inf, "txt"), 500).grava();
        }
        // Held outside the item loop so that it can compare each row and stop at the first other
        // number or series.
        const QString num = s(doc, "num_doc_not"), ser = s(doc, "ser");
        if (!item.FindKey({num, ser})) continue;
        for (; !item.Eof() && s(item, "num_doc_not") == num && s(item, "ser") == ser; item.Next()) {
            const vk::Decimal valor = v(item, "vl_item");
            if (escreve) {
                LinhaEfd(e, QStringLiteral("A170"))
                    .txt(s(item, "nItem"), 3).txt(s(item, "cod_item"), 60).txt(s(item, "desc_compl"), 60).num(valor)
                    .num(v(item, "vl_desc")).txt(s(item, "nat_bc_cred"), 2).txt(s(item, "ind_oriog_cred"), 1)
                    .txt(s(item, "cst_pis"), 2).num(v(item, "vl_bc_pis")).num(v(item, "aliq_pis")).num(v(item, "vl_pis"))
                    .txt(s(item, "cst_cofins"), 2).num(v(item, "vl_bc_cofins")).num(v(item, "aliq_cofins"))
                    .num(v(item, "vl_cofins")).fixo(conta).vazio()
                    .grava();
            }
            const QString codItem = s(item, "cod_item");
            // The full item value goes in twice, once per contribution, because the PIS and COFINS
            // situations are stored separately and may differ.
            Ajusta_M410_M810(e.registros, s(item, "cst_pis"), QStringLiteral("P"), codItem, valor, kNaturezaDoItem);
            Ajusta_M410_M810(e.registros, s(item, "cst_cofins"), QStringLiteral("C"), codItem, valor, kNaturezaDoItem);
            // The credit base is the item's PIS/COFINS base, under the nature the item names.
            const QString natureza = s(item, "nat_bc_cred").trimmed().isEmpty() ? QStringLiteral("13") : s(item, "nat_bc_cred");
            // A blank nature is 13 by now. Each contribution goes in with its own situation, base
            // and rate, while the nature is common to both.
            Ajusta_M105_M505(e.registros, s(item, "cst_pis"), natureza, QStringLiteral("P"), v(item, "vl_bc_pis"), e.parametros.cod_inc_trib,
                             v(item, "aliq_pis"));
            Ajusta_M105_M505(e.registros, s(item, "cst_cofins"), natureza, QStringLiteral("C"), v(item, "vl_bc_cofins"),
                             e.parametros.cod_inc_trib, v(item, "aliq_cofins"));
        }
    }
}

} // namespace vk::efd
