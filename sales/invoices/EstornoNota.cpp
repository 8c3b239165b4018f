/*
 * Builds the reversal of an NF-e invoice: a new invoice in the opposite direction with the
 * source's values, while what the source posted is taken back. The two motivo functions return a
 * reason, or an empty text when the reversal may go on, and cfopsDaNota lists the codes for which
 * the caller must supply inverses. GravaEstorno then writes everything between opening one
 * Operacao and committing it. It does not repeat the checks, so they must have been run before.
 * The new sale number is returned only after a successful commit.
 */
#include "EstornoNota.h"

#include "EmissaoNota.h"
#include "ExclusaoNota.h"
#include "GravacaoNota.h"

#include <core/rules/NfePendente.h>
#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <platform/db/Query.h>
#include <sales/invoices/escrita/EscritaNota.h>

namespace vk::notas {

using vk::Decimal;

namespace {

// A null or unreadable value counts as 0, so sums and comparisons below need no test of their own.
Decimal decDe(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }
// Goes through Decimal, so it too gives 0 for a null column.
int intDe(const QVariant& v) { return int(decDe(v).toInt64()); }
// Trimmed, so that padding in a fixed-width column does not spoil the comparisons with literals.
QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
void executa(vk::db::Database& db, const QString& sql, const QVariantMap& p) { vk::db::Query(db, sql, p).ExecSQL(); }

// The item columns copied as they are.
const QStringList kColunasItem = {
    QStringLiteral("COD_MER"), QStringLiteral("CONTROL"), QStringLiteral("CST_ITEM"), QStringLiteral("BASE_MVA_ITEM"), QStringLiteral("NRO_TAB"),
    QStringLiteral("COD_CLI"), QStringLiteral("COD_SER"), QStringLiteral("QTD_MER"), QStringLiteral("MULTI"), QStringLiteral("QTD_TOTAL"),
    QStringLiteral("VLR_UNI"), QStringLiteral("SUB_TOT"), QStringLiteral("BASE_ICMS_ST"), QStringLiteral("VLR_ICMS_ST"), QStringLiteral("BASE_ICMS"),
    QStringLiteral("VLR_ICMS"), QStringLiteral("VLR_IPI"), QStringLiteral("P_ICMS"), QStringLiteral("P_ICMS_ST"), QStringLiteral("P_IPI"),
    QStringLiteral("P_BASE_ICM"), QStringLiteral("P_DESC"), QStringLiteral("P_MVA"), QStringLiteral("VLR_DESC"), QStringLiteral("TIPO_NOTA"),
    QStringLiteral("GRADE"), QStringLiteral("LINHA_LIVRE1"), QStringLiteral("LINHA_LIVRE2"), QStringLiteral("LINHA_LIVRE3"), QStringLiteral("TIPO_ITEM"),
    QStringLiteral("NRO_ITEM")};

} // namespace

// The model is tested first, so an invoice of another model gets that reason even when it has no
// number either.
QString motivoSemEstornoModelo(int modelo, int nroNota)
{
    if (!modeloNfe(modelo)) return kMsgModeloNaoEletronico;
    if (nroNota < 1) return kMsgNumeroZero;
    return {};
}

// A reversal is recognised by what GravaEstorno writes: the source's sale number in INTEGRADOR,
// purpose 3 or 4 and the text "OUTRAS OPERACOES". If 940 reverses 812, asking about 812 finds 940
// and answers that it is reversed already. An invoice that cannot be read gets the same message as
// a state outside 2 to 5.
QString motivoSemEstorno(TdtmAplicativo& api, const IdNota& id, int estado)
{
    if (estado < 2 || estado > 5) return kMsgStatusEstorno;
    const QVariantMap c = cabecalhoNota(api, id.nroVen, id.integrador);
    if (c.isEmpty()) return kMsgStatusEstorno;
    const int cliente = intDe(c.value(QStringLiteral("COD_CLI")));
    // A reversal of either purpose made from it: reversed already.
    if (!api.primeiraLinha(QStringLiteral("NOTA_FISCAL"),
                           QStringLiteral("INTEGRADOR = :v AND COD_CLI = :c AND FINALIDADE_NFE IN (3, 4) AND NROTITULO = 'OUTRAS OPERACOES'"),
                           {{QStringLiteral("v"), id.nroVen}, {QStringLiteral("c"), cliente}}, QStringLiteral("NRO_VEN"))
             .isEmpty())
        return kMsgJaEstornada;
    // A reversal (of either purpose) of an invoice still there is not reversed again.
    const int finalidade = intDe(c.value(QStringLiteral("FINALIDADE_NFE")));
    // The opposite direction: for 940 its own INTEGRADOR, 812, is looked up as a sale number. If
    // 812 has since been deleted, 940 is not refused here.
    if ((finalidade == 3 || finalidade == 4) && txt(c, "NROTITULO") == QLatin1String("OUTRAS OPERACOES") &&
        !api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND COD_CLI = :c"),
                           {{QStringLiteral("v"), intDe(c.value(QStringLiteral("INTEGRADOR")))}, {QStringLiteral("c"), cliente}},
                           QStringLiteral("NRO_VEN"))
             .isEmpty())
        return kMsgEhEstorno;
    return {};
}

// One pair per code, in the order of first appearance and with the text of the first item that has
// it: items with codes 10, 12 and 10 give two pairs. The codes are the keys by which GravaEstorno
// looks up the inverses.
QList<QPair<int, QString>> cfopsDaNota(TdtmAplicativo& api, const IdNota& id)
{
    QList<QPair<int, QString>> r;
    for (const QVariantMap& i : itensNota(api, id)) {
        const int nat = intDe(i.value(QStringLiteral("COD_CFOP_ITEM")));
        bool tem = false;
        for (const auto& p : r) tem = tem || p.first == nat;
        if (!tem) r.append({nat, txt(i, "CFOP_ITEM")});
    }
    return r;
}

// Reads the source, gathers the new invoice while walking the items, writes it, and only then
// removes the source's postings and titles. The new sale number is taken early because the rows of
// the reversal carry it. `fonte` names the source throughout, and the source's invoice row itself
// is not deleted here.
EstornoGravado GravaEstorno(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const IdNota& fonte, const Estorno& e)
{
    EstornoGravado r;
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        vk::db::Database& db = api.mainDb;
        const QVariantMap c = cabecalhoNota(api, fonte.nroVen, fonte.integrador);
        if (c.isEmpty()) {
            // Assigns only the Gravacao part of the result, so nroVen keeps its initial value and
            // no sale number is reported with a failure.
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(kMsgStatusEstorno);
            return r;
        }
        const int cliente = intDe(c.value(QStringLiteral("COD_CLI")));
        const int nv = api.BuscaGerador(QStringLiteral("GERA_CODIGO_NOTA_FISCAL"));
        // The direction is turned round: "E" becomes "S", and whatever else is stored becomes "E".
        const QString tipo = txt(c, "TIPO_NOTA") == QLatin1String("E") ? QStringLiteral("S") : QStringLiteral("E");
        // In this table both NRO_NOTA and NRO_VEN hold the sale number, and the insert below keeps
        // to that. If the source has no such row, the carrier and name fields are simply empty.
        const QVariantMap obs = api.primeiraLinha(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_NOTA = :v AND NRO_VEN = :v AND COD_CLI = :c"),
                                                  {{QStringLiteral("v"), fonte.nroVen}, {QStringLiteral("c"), cliente}});
        // The header: the source's values as stored, the reversal's own where it differs.
        const auto copia = [](const QVariantMap& fonteLinha, LinhaNota& linha, const QStringList& colunas) {
            // A column the source row lacks yields an invalid QVariant rather than an error, so a
            // misspelt name here would go unnoticed.
            for (const QString& col : colunas) linha.com(col, fonteLinha.value(col));
        };
        LinhaNota cab(Valores::Exatos);
        // INTEGRADOR takes the source's sale number, not its integrator. This link is what
        // motivoSemEstorno searches to refuse a second reversal.
        cab.com(QStringLiteral("NRO_VEN"), nv).com(QStringLiteral("INTEGRADOR"), c.value(QStringLiteral("NRO_VEN")));
        copia(c, cab, {QStringLiteral("COD_CLI")});
        // Emission and exit both take the reversal's date. Number 0 and NOTA_IMP "F" leave it as
        // an invoice still to be issued, for which the numbering rules draw a number.
        cab.com(QStringLiteral("DATA_EMI"), e.data)
            .com(QStringLiteral("DATA_SAI"), e.data)
            .com(QStringLiteral("HORA_SAI"), QStringLiteral("00:00:00"))
            .com(QStringLiteral("NRO_NOTA"), 0)
            .com(QStringLiteral("NOTA_IMP"), QStringLiteral("F"));
        copia(c, cab, {QStringLiteral("SERIE_NFE")});
        cab.com(QStringLiteral("TIPO_NOTA"), tipo)
            .com(QStringLiteral("TIPO_IMP_NOTA"), QStringLiteral("0"))
            .com(QStringLiteral("MAN_RET"), QStringLiteral("0"))
            .com(QStringLiteral("COD_NAT"), e.natureza)
            .com(QStringLiteral("CFOP_NAT"), e.cfopNatureza.left(10));
        // Amounts are copied with their sign unchanged; the reversal is expressed by TIPO_NOTA and
        // the CFOPs, not by negative values.
        copia(c, cab, {QStringLiteral("VLR_PRO"), QStringLiteral("VLR_TOTAL"), QStringLiteral("COD_VEN"), QStringLiteral("COD_SER")});
        // Part of the mark by which motivoSemEstorno knows a reversal. Another text here would let
        // the same source be reversed twice.
        cab.com(QStringLiteral("NROTITULO"), QStringLiteral("OUTRAS OPERACOES"));
        copia(c, cab,
              {QStringLiteral("BASE_ICMS_S"), QStringLiteral("VLR_ICMS_S"), QStringLiteral("BASE_ICMS"), QStringLiteral("VLR_ICMS"), QStringLiteral("VLR_IPI"),
               QStringLiteral("VLR_FRE"), QStringLiteral("VLR_SEG"), QStringLiteral("VLR_OUT"), QStringLiteral("VLR_DES"), QStringLiteral("VLR_SER"),
               QStringLiteral("ALIQ_ISS"), QStringLiteral("ALIQ_ICMS"), QStringLiteral("COD_TRA"), QStringLiteral("NOM_TRA")});
        // Must be 3 or 4, the purposes motivoSemEstorno looks for.
        cab.com(QStringLiteral("FINALIDADE_NFE"), e.finalidade);
        copia(c, cab, {QStringLiteral("GRAVA_ESTOQUE"), QStringLiteral("GRAVA_ESTOQUE_2")});
        cab.com(QStringLiteral("NRO_MAN"), 0).com(QStringLiteral("TIPO_NREF"), QStringLiteral("REFNFE")).com(QStringLiteral("NRO_N_C_REF"), 0);
        copia(c, cab, {QStringLiteral("COD_EMP")});
        cab.com(QStringLiteral("VLR_ENTRADA"), 0);
        // Header, references, stock movements and items are gathered here and written together by
        // escreveNota. The note text, the items' additional information and the batches are
        // inserted directly along the way.
        NotaInteira escrita;
        escrita.cabecalho = cab;
        // The text names the source by fiscal number, emission date and access key, followed by
        // the justification, one per line with "\r\n" endings.
        const QString texto = QStringLiteral("Nota fiscal de estorno no prazo legal\r\nconforme NFE Nr.: ") + QString::number(intDe(c.value(QStringLiteral("NRO_NOTA")))) +
                              QStringLiteral(" do dia : ") + c.value(QStringLiteral("DATA_EMI")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral("\r\nChave NFE Nr.: ") + e.chave + QStringLiteral("\r\nJustificativa: ") + e.justificativa +
                              QStringLiteral("\r\n");
        // :nv fills both number columns, in line with how the source's row was found. The customer
        // and seller names are cut to 50 characters.
        executa(db,
                QStringLiteral("INSERT INTO OBSCORPONOTA (COD_CLI, NRO_NOTA, NRO_VEN, OBS_GERAL, COD_TRA, NOM_TRA, END_TRA, CID_TRA, UF_TRA, FRE_CTA, "
                               "PLA_VEI, UF_VEI, CNPJ_CPF_TRA, IE_TRA, MARCA, ESPECIE, QUANTIDADE, NUMERO, NOM_CLI, NOM_VEN, PESO_BRUTO, PESO_LIQUIDO) "
                               "VALUES (:c, :nv, :nv, :t, :ct, :nt, :et, :cit, :uft, :fre, :pla, :ufv, :cnpj, :ie, :marca, :esp, :qtd, :num, :ncli, "
                               ":nven, :pb, :pl)"),
                {{QStringLiteral("c"), cliente},
                 {QStringLiteral("nv"), nv},
                 {QStringLiteral("t"), texto},
                 {QStringLiteral("ct"), obs.value(QStringLiteral("COD_TRA"))},
                 {QStringLiteral("nt"), obs.value(QStringLiteral("NOM_TRA"))},
                 {QStringLiteral("et"), obs.value(QStringLiteral("END_TRA"))},
                 {QStringLiteral("cit"), obs.value(QStringLiteral("CID_TRA"))},
                 {QStringLiteral("uft"), obs.value(QStringLiteral("UF_TRA"))},
                 {QStringLiteral("fre"), obs.value(QStringLiteral("FRE_CTA"))},
                 {QStringLiteral("pla"), obs.value(QStringLiteral("PLA_VEI"))},
                 {QStringLiteral("ufv"), obs.value(QStringLiteral("UF_VEI"))},
                 {QStringLiteral("cnpj"), obs.value(QStringLiteral("CNPJ_CPF_TRA"))},
                 {QStringLiteral("ie"), obs.value(QStringLiteral("IE_TRA"))},
                 {QStringLiteral("marca"), obs.value(QStringLiteral("MARCA"))},
                 {QStringLiteral("esp"), obs.value(QStringLiteral("ESPECIE"))},
                 {QStringLiteral("qtd"), obs.value(QStringLiteral("QUANTIDADE"))},
                 {QStringLiteral("num"), obs.value(QStringLiteral("NUMERO"))},
                 {QStringLiteral("ncli"), obs.value(QStringLiteral("NOM_CLI")).toString().left(50)},
                 {QStringLiteral("nven"), obs.value(QStringLiteral("NOM_VEN")).toString().left(50)},
                 {QStringLiteral("pb"), obs.value(QStringLiteral("PESO_BRUTO"))},
                 {QStringLiteral("pl"), obs.value(QStringLiteral("PESO_LIQUIDO"))}});
        // NRO_VEN and INTEGRADOR repeat the pair in the header, which is how leNotaParaEmitir
        // counts references, so the reversal is read with exactly this one. The key is cut to 44
        // characters, the length of an access key.
        escrita.referencias << LinhaNota{{{QStringLiteral("NRO_VEN"), nv},
                                          {QStringLiteral("INTEGRADOR"), fonte.nroVen},
                                          {QStringLiteral("TIPO_NREF"), QStringLiteral("REFNFE")},
                                          {QStringLiteral("NRO_N_C_REF"), 0},
                                          {QStringLiteral("CHAVE_NREF"), e.chave.left(44)}},
                                         Valores::Exatos};

        // The goods back in the source's company, and the items with their inverse CFOPs.
        EstoqueNota est;
        est.gravaEstoque = txt(c, "GRAVA_ESTOQUE") == QLatin1String("T");
        // True when either flag of the source is set, so the first flag implies the second.
        est.gravaEstoque2 = est.gravaEstoque || txt(c, "GRAVA_ESTOQUE_2") == QLatin1String("T");
        // This is the source's direction, not that of the reversal in `tipo`; the two are
        // opposites.
        est.entrada = txt(c, "TIPO_NOTA") == QLatin1String("E");
        // The company code gets a leading zero whatever its length: 1 becomes "01" and 12 becomes
        // "012".
        est.empresa = QStringLiteral("0") + QString::number(intDe(c.value(QStringLiteral("COD_EMP"))));
        est.cliente = obs.value(QStringLiteral("NOM_CLI")).toString().trimmed();
        const QDate emissao = c.value(QStringLiteral("DATA_EMI")).toDate();
        // The goods its service orders took out come back by the orders, not by the invoice.
        if (est.gravaEstoque)
            est.dasOrdens = vk::vendas::estoqueDasOrdens(api, vk::vendas::ordensDaNota(api, fonte.nroVen, intDe(c.value(QStringLiteral("COD_CLI")))));
        for (const QVariantMap& it : itensNota(api, fonte)) {
            const int produto = intDe(it.value(QStringLiteral("COD_MER")));
            const int item = intDe(it.value(QStringLiteral("NRO_ITEM")));
            // Described by the source's item, emission date and sale number, since it is the
            // source's movement that is taken back.
            escrita.estoque << movimentosDaNota(est, produto, intDe(it.value(QStringLiteral("ID_GRADE"))), decDe(it.value(QStringLiteral("QTD_TOTAL"))),
                                                emissao, txt(it, "GRADE"), txt(it, "CFOP_ITEM"), fonte.nroVen, true);
            // A code missing from the map gives an empty CFOP and code 0 without an error, so the
            // caller must supply an inverse for each pair cfopsDaNota returned.
            const QPair<QString, int> inv = e.inversos.value(intDe(it.value(QStringLiteral("COD_CFOP_ITEM"))));
            LinhaNota linha(Valores::Exatos);
            // As in the header, INTEGRADOR receives the source's sale number. The CFOP text is cut
            // to 5 characters here, against 10 in the header.
            linha.com(QStringLiteral("NRO_VEN"), nv)
                .com(QStringLiteral("INTEGRADOR"), it.value(QStringLiteral("NRO_VEN")))
                .com(QStringLiteral("CFOP_ITEM"), inv.first.left(5))
                .com(QStringLiteral("COD_CFOP_ITEM"), inv.second)
                .com(QStringLiteral("NRO_NOT"), 0);
            // The columns set just above are absent from kColunasItem. Adding one of them to the
            // list would bring the source's value in again, such as the CFOP that was just
            // inverted.
            copia(it, linha, kColunasItem);
            escrita.itens << linha;
            // Copied inside the database by a SELECT on the source's key, with the new sale number
            // put in. An item without additional information selects no row, so nothing is
            // inserted and nothing fails.
            executa(db,
                    QStringLiteral("INSERT INTO INFO_ADC_ITEM (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, ADC_ITEM1, ADC_ITEM2, ADC_ITEM3, ADC_ITEM4, ADC_ITEM5, "
                                   "ADC_ITEM6, ADC_ITEM7, ADC_ITEM8, ADC_ITEM9, ADC_ITEM10) SELECT :nv, NRO_VEN, CONTROL, COD_MER, ADC_ITEM1, "
                                   "ADC_ITEM2, ADC_ITEM3, ADC_ITEM4, ADC_ITEM5, ADC_ITEM6, ADC_ITEM7, ADC_ITEM8, ADC_ITEM9, ADC_ITEM10 FROM "
                                   "INFO_ADC_ITEM WHERE NRO_VEN = :fv AND INTEGRADOR = :fi AND CONTROL = :ctl AND COD_MER = :p"),
                    {{QStringLiteral("nv"), nv},
                     {QStringLiteral("fv"), fonte.nroVen},
                     {QStringLiteral("fi"), fonte.integrador},
                     {QStringLiteral("ctl"), intDe(it.value(QStringLiteral("CONTROL")))},
                     {QStringLiteral("p"), produto}});
            // Its sold batches: copied to the reversal, their quantity back to the purchase batch.
            const QVariantMap pl{{QStringLiteral("fv"), fonte.nroVen}, {QStringLiteral("fi"), fonte.integrador}, {QStringLiteral("p"), produto},
                                 {QStringLiteral("item"), item}, {QStringLiteral("c"), intDe(it.value(QStringLiteral("COD_CLI")))}};
            // The list is complete before the loop starts, so the rows inserted into the same
            // table below are not visited.
            for (const QVariantMap& l : api.linhas(QStringLiteral("LOTES_COMPRA"),
                                                   QStringLiteral("NRO_NOTA = :fv AND INTEGRADORC = :fi AND COD_MER = :p AND NRO_ITEM = :item AND "
                                                                  "COD_FOR = :c AND TIPO_OPE = 'V'"),
                                                   pl)) {
                // ID_COD_O points to the row a batch came from. If purchase row 50 was sold in row
                // 70, the copy for the reversal points to 70, while the update below follows row
                // 70's own ID_COD_O back to 50.
                executa(db,
                        QStringLiteral("INSERT INTO LOTES_COMPRA (INTEGRADORC, NRO_NOTA, NRO_LOTE, NRO_ITEM, TIPO_OPE, ID_COD_O, COD_MER, COD_FOR, TP_PROD, "
                                       "DATA_FAB, DATA_VAL, DATA_COMPRA, QTD_LOTE) VALUES (:fv, :nv, :l, :item, 'V', :ido, :p, :c, :tp, :fab, :val, "
                                       ":dc, :q)"),
                        {{QStringLiteral("fv"), fonte.nroVen},
                         {QStringLiteral("nv"), nv},
                         {QStringLiteral("l"), l.value(QStringLiteral("NRO_LOTE"))},
                         {QStringLiteral("item"), item},
                         {QStringLiteral("ido"), intDe(l.value(QStringLiteral("ID_COD")))},
                         {QStringLiteral("p"), produto},
                         {QStringLiteral("c"), l.value(QStringLiteral("COD_FOR"))},
                         {QStringLiteral("tp"), l.value(QStringLiteral("TP_PROD"))},
                         {QStringLiteral("fab"), l.value(QStringLiteral("DATA_FAB"))},
                         {QStringLiteral("val"), l.value(QStringLiteral("DATA_VAL"))},
                         {QStringLiteral("dc"), l.value(QStringLiteral("DATA_COMPRA"))},
                         {QStringLiteral("q"), QVariant::fromValue(decDe(l.value(QStringLiteral("QTD_LOTE"))))}});
                // The quantity is added in the statement itself: with 7 available and 3 sold, the
                // purchase batch has 10 again. IS NOT DISTINCT FROM also matches two null
                // manufacturing dates, which "=" would not, and those batches would not get their
                // quantity back.
                executa(db,
                        QStringLiteral("UPDATE LOTES_COMPRA SET QTD_DISP = QTD_DISP + :q WHERE ID_COD = :id AND COD_MER = :p AND "
                                       "DATA_FAB IS NOT DISTINCT FROM :f AND TIPO_OPE = 'C' AND NRO_LOTE = :l"),
                        {{QStringLiteral("q"), QVariant::fromValue(decDe(l.value(QStringLiteral("QTD_LOTE"))))},
                         {QStringLiteral("id"), intDe(l.value(QStringLiteral("ID_COD_O")))},
                         {QStringLiteral("p"), produto},
                         {QStringLiteral("f"), l.value(QStringLiteral("DATA_FAB"))},
                         {QStringLiteral("l"), l.value(QStringLiteral("NRO_LOTE"))}});
            }
        }

        // Has to follow the loop, since only then are the items and stock movements complete.
        escreveNota(op, funcoes, escrita);

        // What the source posted at the desk and in the cash book goes back with its titles, as
        // its deletion takes it back: a reversed sale is counted nowhere.
        if (const std::optional<NotaParaExcluir> lida = leNotaParaExcluir(api, fonte)) estornaLancamentosDaNota(ctx, op, funcoes, *lida);
        // The source's titles (its instalments under the sale or the fiscal number, what was
        // received of them) and its flex rows go.
        TdtmReceber& rec = op.receber();
        // Runs after estornaLancamentosDaNota, so the titles are still there while the postings
        // are taken back. Both tables are cleared, by the source's customer and sale number, so
        // received instalments go as well as open ones.
        for (const char* t : {"CONTASARECEBER", "CONTASRECEBIDAS"})
            rec.DeleteRegistro(QLatin1String(t), QStringLiteral("COD_CLI = :c AND TIPO_OP = 'NF' AND NUMERO_OP = :v"),
                               {{QStringLiteral("c"), cliente}, {QStringLiteral("v"), fonte.nroVen}});
        // Its titles gone, it bills its service orders no more: they are billed again by whoever
        // bills them next, once.
        devolveOrdensDaNota(api, fonte.nroVen, cliente, txt(c, "NROTITULO"));
        // NRO_CX is matched with the source's integrator here, so both parts of its key are needed
        // to find the rows.
        api.DeleteRegistro(QStringLiteral("MOV_SALDO_FLEX"), QStringLiteral("NRO_VENDA = :v AND NRO_CX = :i"),
                           {{QStringLiteral("v"), fonte.nroVen}, {QStringLiteral("i"), fonte.integrador}});
        // A refused commit is returned as a value and does not reach the catch below, so it needs
        // its own exit.
        const vk::Gravacao g = op.commit();
        if (!g) {
            static_cast<vk::Gravacao&>(r) = g;
            return r;
        }
        // Set only now, so a caller never receives the number of a reversal that was not stored.
        r.nroVen = nv;
    } catch (const vk::db::DbError& err) {
        // Only database errors become a message for the user; other exceptions pass on to the
        // caller.
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(textoParaUsuario(err));
    }
    return r;
}

} // namespace vk::notas
