/*
 * Fills a document record with one stored invoice: it reads the header, customer, items and
 * related tables, converts and cuts the values to the record's fields, and builds the invoice's
 * notes. PrintNotaM7 does this in a fixed order, since later steps overwrite earlier values and
 * use sums gathered in the item loop. The header row is opened first and posted last, while item
 * rows are opened and posted one by one in between. opcoesDaLista turns stored settings into the
 * options PrintNotaM7 takes, and obs_Corpo adds the note rows, told apart by their key.
 */
#include "PreenchimentoNota.h"

#include "DuplicatasNota.h"
#include "rules/AliquotasItem.h"
#include "rules/TotaisNota.h"
#include "rules/TributosImportacao.h"

#include <base/Rateio.h>
#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/LinhasLidas.h>
#include <platform/db/Query.h>

#include <QHash>
#include <QPair>
#include <QRegularExpression>

#include <map>
#include <tuple>

namespace vk::notas {

using vk::Decimal;

namespace {

bool liga(ConfigGeralStore* c, const char* chave) { return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave))); }
// A missing store gives empty text, which the numeric settings below turn into zero.
QString cfg(ConfigGeralStore* c, const char* chave) { return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString(); }

// A row's values by upper-case column: a row read alone, or a row of a many-row read.
struct Linha {
    // With lidas set, values come from row linha of that read and v stays empty; otherwise they
    // come from v. The read is only pointed to, so it must outlive this object. Fields are filled
    // by position: Linha{map} for a row read alone, Linha{{}, &read, k} for row k of a larger
    // read.
    QVariantMap v;
    const LinhasLidas* lidas = nullptr;
    int linha = -1;
    // The map lookup is exact, so column names must be in upper case. A missing key gives an
    // invalid QVariant, which the helpers below turn into empty text, zero or an invalid date.
    QVariant valor(const char* c) const { return lidas ? lidas->valor(linha, c) : v.value(QLatin1String(c)); }
    QString t(const char* c) const { return valor(c).toString().trimmed(); }
    int i(const char* c) const { return valor(c).toInt(); }
    // A value that decimalOf cannot convert counts as zero, so the sums and comparisons below
    // cannot tell a missing number from a stored zero.
    Decimal d(const char* c) const { return vk::decimalOf(valor(c)).value_or(Decimal()); }
    QDate data(const char* c) const { return valor(c).toDate(); }
};

// "#0.00" and the like, with the decimal point.
QString fmt(const Decimal& d, int casas = 2) { return d.round(casas).toString(); }
// Unlike fmt, this sets no fixed number of decimals. The icm_pro text it makes is also part of the
// key for the totals by CFOP, so changing the format changes how items are grouped.
QString numero(const Decimal& d) { return d.normalized().toString(); }
QString digitos(const QString& t) { return SoNumeros(t); }
QVariant dv(const Decimal& d) { return QVariant::fromValue(d); }

// Writes to the table's current row, so a row must have been opened before with novaNota, novoItem
// or Append, and it must be posted afterwards.
void poe(vk::db::MemTable& t, const char* campo, const QVariant& valor) { t.FieldByName(QLatin1String(campo)).setValue(valor); }

// What the documents whose access keys the invoice references carried, by product.
QHash<int, vk::notas::TributosReferenciados> documentosReferenciados(TdtmAplicativo& api, int nroVen, int integrador)
{
    // Only references of type REFNFE are collected; other kinds of reference add no quantities for
    // a return.
    QStringList chaves;
    for (const QVariantMap& l : api.linhas(QStringLiteral("NOTAFISCAL_REF"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i AND TIPO_NREF = 'REFNFE'"),
                                           {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}}, QStringLiteral("CHAVE_NREF"),
                                           QStringLiteral("CHAVE_NREF")))
        chaves << l.value(QStringLiteral("CHAVE_NREF")).toString();
    return vk::notas::tributosReferenciados(api, chaves);
}

} // namespace

OpcoesPreenchimento opcoesDaLista(ConfigGeralStore& config)
{
    OpcoesPreenchimento o;
    o.mostrarPedido = liga(&config, "chkMostrarPedido");
    o.semCodBarras = liga(&config, "chkPrintCean_Nfe");
    o.loteCompra = liga(&config, "chkLoteCompra");
    o.descontoImpresso = liga(&config, "chkPrint_desc_NFE");
    o.documentosNaObs = liga(&config, "ChkPrintDocReferenc");
    o.stNoItem = liga(&config, "ChkPrintSTnoItem");
    o.rotuloLote = config.Busca_Valor_Referencia(QStringLiteral("edtLoteRotulo")).trimmed();
    // The cut to two characters comes before the digits are taken, so a setting that starts with
    // "2 " gives 02 and then 2, and an empty one gives 0. Only 0 to 3 have a case in PrintNotaM7;
    // with another number the import amounts keep the values written before the switch.
    o.importacao = (QStringLiteral("0") + digitos(config.Busca_Valor_Referencia(QStringLiteral("edtNota_I_E_TC")).left(2))).toInt();
    o.icmsNoTotalImportacao = vk::importacao::icmsNoTotal(config.Busca_Valor_ReferenciaMemo(QStringLiteral("edtNota_I_E_Tot_Nota")));
    o.baseIIImportacao = vk::importacao::opcaoAjuste(config.Busca_Valor_Referencia(QStringLiteral("edtNota_I_E_BC_II")));
    return o;
}

// The key decides what a note belongs to: nroVen for the invoice itself, chaveObsItem for one of
// its items, chaveObsImportacao for an item's import data. Empty text adds no row.
void obs_Corpo(vk::nfe::RegistroDocumento& reg, int chave, const QString& texto)
{
    if (texto.isEmpty()) return;
    reg.tblObsCorpo.Append();
    poe(reg.tblObsCorpo, "nota", chave);
    // Text past 70 characters is lost, not carried over to a second row, so long notes must be
    // split by the caller.
    poe(reg.tblObsCorpo, "observacao", texto.left(70));
    reg.tblObsCorpo.Post();
}

// Returns false only when the invoice is not found, before anything is added to reg. An invoice
// without items still gets its header and returns true. Most texts are cut with left to the length
// given beside each field.
bool PrintNotaM7(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, vk::nfe::RegistroDocumento& reg, const OpcoesPreenchimento& o, int nroVen,
                 int integrador, int codCli)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    // May be null; liga and cfg cope with that, so read settings through them and not through c
    // directly.
    ConfigGeralStore* c = ctx.atual(&Contexto::config);
    // 1. The fill's own settings and accumulators.
    const bool porCodBarras = liga(c, "chkPrintCodBar_NFE"), porReferencia = liga(c, "chkPrintRef_Nfe"), totCfop = liga(c, "chk_Tot_Cfop_Adc"),
               credIcm = liga(c, "chkPrint_CredIcm_nfe"), bcPcFrete = liga(c, "chkBC_PC_adcFrete"),
               msgIr = cfg(c, "chk_msg_IR_Posto").trimmed() == QLatin1String("SIM");
    // The digits are read as hundredths, so 2,50 becomes 0250 and then 2.50. A setting written as
    // plain 3 therefore means 0.03, not 3.
    const Decimal aliqCred = Decimal((QStringLiteral("0") + digitos(cfg(c, "ALIQ_CRED_ICMS"))).toLongLong()).divide(Decimal(100), 2);
    const QString aliqPis = cfg(c, "ALIQ_PIS").trimmed(), aliqCofins = cfg(c, "ALIQ_COFINS").trimmed();
    // Gathered in the item loop and used after it: irRetido in the closing note, baseDiferida in
    // the header's ICMS base, and the two credit sums in the credit message.
    Decimal irRetido, baseDiferida, baseCredito, valorCredito;
    // Totals by CFOP, CST and rate, in that order.
    struct TotCfop {
        Decimal vlrPro, bcIcms, vlrIcms, bcSt, vlrSt;
    };
    // The map sorts its keys as text, and the lines of the general observation come out in that
    // order: a rate of 12 comes before 7.
    std::map<std::tuple<QString, QString, QString>, TotCfop> totais;

    const Linha n{api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i AND COD_CLI = :c"),
                                    {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}, {QStringLiteral("c"), codCli}})};
    // This test must stay ahead of novaNota, or an unknown invoice would leave an empty header row
    // in the record.
    if (n.v.isEmpty()) return false;
    // The one bound value serves both conditions, so the row must carry nroVen as NRO_VEN and as
    // NRO_NOTA. Without such a row the notes and transport fields below come out empty or zero.
    const Linha obs{api.primeiraLinha(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_VEN = :v AND NRO_NOTA = :v AND COD_CLI = :c"),
                                      {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codCli}})};
    const Linha nat{api.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :n"), {{QStringLiteral("n"), n.i("COD_NAT")}})};
    TdtmReceber* rec = ctx.atual(&Contexto::receber);
    // Also used for the delivery party of an EX invoice. Without the receivables module it returns
    // an empty row, so the customer fields are blank and filling goes on. The connection is
    // requested before each read.
    const auto cliente = [rec](int codigo) {
        if (!rec) return Linha{};
        rec->dtmConectBanco(true);
        return Linha{rec->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}})};
    };
    const Linha cli = cliente(codCli);
    const QString impExp = n.t("NOTA_IMP_EXP");
    const bool nfse = n.t("E_NFSE") == QLatin1String("T");
    // Decides for the whole invoice which of the two ICMS field layouts the items use.
    const bool credito = n.i("COD_SER") == 2;

    // 2. Header.
    reg.novaNota(nroVen);
    // This row stays open through the whole function: the item loop also writes to it, and it is
    // posted on the last lines.
    vk::db::MemTable& h = reg.tblNotas;
    poe(h, "finalidade_nfe", n.i("FINALIDADE_NFE"));
    poe(h, "nro_not", QString::number(n.i("NRO_NOTA")));
    // A service invoice is marked by series and model 99; every other one is model 55 with its
    // stored series.
    poe(h, "serie_not", nfse ? QStringLiteral("99") : QString::number(n.i("SERIE_NFE")));
    poe(h, "Modelo", nfse ? 99 : 55);
    if (nfse) poe(h, "cid_prest_servico", n.i("NRO_PEDIDO"));
    // The mark goes into one of two fields, so TIPO_NOTA other than S counts as an entry.
    poe(h, n.t("TIPO_NOTA") == QLatin1String("S") ? "sai_not" : "ent_not", QStringLiteral("X"));
    if (n.t("NROTITULO") != QLatin1String("VENDA A VISTA") && n.t("NROTITULO") != QLatin1String("VENDA A PRAZO"))
        poe(h, "desc_porc_out", QStringLiteral("OUTROS"));
    poe(h, "indFinal", n.t("IND_FINAL"));
    if (o.mostrarPedido) poe(h, "nro_pedido", n.t("NROPEDIDO_STR"));
    poe(h, "nat_not", nat.t("NOM_NAT").left(50));
    poe(h, "cfop_not", n.t("CFOP_NAT"));
    poe(h, "nom_not", cli.t("NOME").left(75));
    poe(h, "email_NFE", cli.t("EMAIL").left(60));
    poe(h, "email_nfe_2", cli.t("EMAIL2").left(100));
    if (n.i("COD_TRA") > 0)
        poe(h, "email_tra",
            api.primeiraLinha(QStringLiteral("TRANSPORTADORES"), QStringLiteral("COD_TRA = :t"), {{QStringLiteral("t"), n.i("COD_TRA")}}, QStringLiteral("EMAIL_TRA"))
                .value(QStringLiteral("EMAIL_TRA"))
                .toString()
                .trimmed()
                .left(60));
    poe(h, "cnpj_emitente", funcoes.Load_CNPJ_Empresa(n.i("COD_EMP")));
    // For codes 1058 and 0 the country fields are left alone here; an IE invoice writes them
    // further down whatever the code is.
    if (cli.i("COD_PAIS") != 1058 && cli.i("COD_PAIS") != 0) {
        poe(h, "cod_pais", cli.i("COD_PAIS"));
        poe(h, "nome_pais", cli.t("NOME_PAIS").left(40));
    }
    const QString tipoCli = cli.t("TIPOCLI");
    // Only type J takes the CNPJ column. Type A, which can count as registered below, still takes
    // CPF here.
    poe(h, "cnpj_not", tipoCli == QLatin1String("J") ? cli.t("CNPJ") : cli.t("CPF"));
    poe(h, "Dat_emi_not", n.data("DATA_EMI").toString(QStringLiteral("dd/MM/yyyy")));
    poe(h, "dat_sai_not", n.data("DATA_SAI").toString(QStringLiteral("dd/MM/yyyy")));
    poe(h, "hora_sai_not", n.t("HORA_SAI").left(10));
    poe(h, "end_not", cli.t("ENDERECO").left(50));
    poe(h, "bai_not", cli.t("BAIRRO").left(30));
    poe(h, "cep_not", cli.t("CEP").left(15));
    poe(h, "mun_not", cli.t("CIDADE").left(35));
    poe(h, "fon_not", cli.t("FONE1").left(25));
    poe(h, "uf_not", cli.t("UF").left(8));
    // A company without a registration number is no contributor, as a person: "ISENTO" (the
    // document then names it indIEDest 9 out of the state, and the console's check passes).
    const bool inscrita = (tipoCli == QLatin1String("J") || tipoCli == QLatin1String("A")) && !digitos(cli.t("IE")).isEmpty();
    poe(h, "IE_not", inscrita ? cli.t("IE") : QStringLiteral("ISENTO"));
    poe(h, "cnpj_ent", QString());
    if (impExp == QLatin1String("IE")) {
        poe(h, "cod_pais", cli.i("COD_PAIS"));
        poe(h, "nome_pais", cli.t("NOME_PAIS").left(40));
        const QString resp = n.t("NOME_RESP");
        // NOME_RESP holds two numbers parted by a caret on these invoices: 1^2 gives 1 here and 2
        // in the next field. A missing part becomes 0 through the added zero.
        poe(h, "tpViaTransporte", (QStringLiteral("0") + digitos(resp.section(QLatin1Char('^'), 0, 0))).toInt());
        poe(h, "tpIntermedio", (QStringLiteral("0") + digitos(resp.section(QLatin1Char('^'), 1, 1))).toInt());
        poe(h, "desc_senar", QStringLiteral("IE"));
    } else if (impExp == QLatin1String("EX")) {
        poe(h, "desc_senar", QStringLiteral("EX"));
        // COD_EXPORT is looked up among the customers, and that customer's address becomes the
        // delivery address.
        const Linha e = cliente(n.i("COD_EXPORT"));
        poe(h, "cnpj_ent", e.t("CNPJ"));
        poe(h, "end_ent", e.t("ENDERECO").left(60));
        poe(h, "bai_ent", e.t("BAIRRO").left(60));
        poe(h, "cid_ent", e.t("CIDADE").left(40));
        poe(h, "uf_ent", e.t("UF").left(2));
        poe(h, "cep_ent", e.t("CEP").left(10));
    }
    // HIST1 to HIST6 become note rows of the invoice; HIST7 to HIST11 go to da_obs1 to da_obs5
    // near the end. The temporary byte array lives until the full call ends, so the pointer passed
    // to t stays valid.
    for (int k = 1; k <= 6; ++k) obs_Corpo(reg, nroVen, obs.t(QStringLiteral("HIST%1").arg(k).toLatin1().constData()));
    NotaEmitida emitida{nroVen, codCli, n.i("NRO_NOTA"), n.i("NRO_CF"), n.i("NRO_CF_CX"), n.t("NROTITULO"), n.t("TIPO_NREF"), n.d("VLR_TOTAL")};
    // Without the receivables module no instalments are filled, and the rest of the invoice is
    // still built.
    if (rec) Gerar_fatura_nfe(reg, api, *rec, emitida);

    // 3. Items, in their entry order.
    const LinhasLidas itens = LinhasLidas::de(api, QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"),
                                              {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}}, QStringLiteral("CONTROL, NRO_ITEM"));
    // The invoice's products and item complements in one read each, its tax rules and natures
    // once per code: a 500-item invoice is not a thousand and more single-row selects.
    const QVariantMap chaveItens{{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}};
    // Product values in the loop come only from the columns listed here; a new use of m needs its
    // column added to the list.
    const LinhasLidas produtos = LinhasLidas::de(
        api, QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED IN (SELECT COD_MER FROM ITENS_NOTA WHERE NRO_VEN = :v AND INTEGRADOR = :i)"),
        chaveItens, {},
        QStringLiteral("COD_RED, NOM_MER, UNI_MER, UNI_TRIB, IND_UNI_TRIB, COD_BAR, REF_MER, COD_NCM, COD_CEST, COD_TRI_ICM, "
                       "COD_LIST_SERV, PRO_SERVICO, IND_IMPORT, C_UF_ORIG, P_ORIGEM, ALIQ_IR, PGLP, PGNN, PGNI, VPART, P_BIO_COMB"));
    // Should a code occur twice, the later row replaces the earlier one. A code not found maps to
    // -1 in the loop.
    QHash<int, int> produtoPorCodigo; // code -> row
    for (int k = 0; k < produtos.size(); ++k) produtoPorCodigo.insert(produtos.valor(k, "COD_RED").toInt(), k);
    QHash<QPair<int, int>, QVariantMap> complementos;
    // The key is built before the row is moved into the hash, as the moved map can no longer be
    // read. For a repeated CONTROL and COD_MER pair the first row is kept.
    for (QVariantMap& cv : api.linhas(QStringLiteral("INFO_ADC_ITEM"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"), chaveItens)) {
        const QPair<int, int> k{cv.value(QStringLiteral("CONTROL")).toInt(), cv.value(QStringLiteral("COD_MER")).toInt()};
        if (!complementos.contains(k)) complementos.insert(k, std::move(cv));
    }
    // Filled on first use. An empty result is stored too, so a code without a row is not queried
    // again.
    QHash<int, QVariantMap> regras, naturezasPc;
    // The reference points into the hash and a later insert may move its contents, so callers copy
    // the map into a Linha at once.
    const auto regra = [&](int codigo) -> const QVariantMap& {
        auto r = regras.find(codigo);
        if (r == regras.end())
            r = regras.insert(codigo, api.primeiraLinha(QStringLiteral("TRIBUTOS_ICM"), QStringLiteral("COD_TRIB = :t"), {{QStringLiteral("t"), codigo}}));
        return *r;
    };
    const auto naturezaPc = [&](int codigo) -> const QVariantMap& {
        auto r = naturezasPc.find(codigo);
        if (r == naturezasPc.end())
            r = naturezasPc.insert(codigo, api.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :n"), {{QStringLiteral("n"), codigo}},
                                                             QStringLiteral("TIPO_PC, PC_ISENTO")));
        return *r;
    };
    // A return names the documents it returns goods of (purchases, or the shop's own sale): their
    // quantities, by product, give each item's share of the goods returned.
    QHash<int, vk::notas::TributosReferenciados> devolvidos;
    // Stays empty for other purposes, and then no item gets pDevol.
    if (n.i("FINALIDADE_NFE") == 4) devolvidos = documentosReferenciados(api, nroVen, integrador);
    // Each item's share of the freight, insurance and other expenses, as the entry put them in
    // its bases (an import's items carry their own).
    QList<DespesasItem> despesas;
    // For an IE invoice the list stays empty, and the size test in the loop then leaves these
    // three fields to the import step.
    if (impExp != QLatin1String("IE")) {
        QList<Decimal> valores;
        for (int k = 0; k < itens.size(); ++k) valores << Linha{{}, &itens, k}.d("SUB_TOT");
        despesas = rateiaDespesas(valores, n.d("VLR_FRE"), n.d("VLR_SEG"), n.d("VLR_OUT"));
    }
    // The PIS and COFINS bases' shares of the header's expenses (less its discount) or of its
    // own base, to the cent and adding up to the header's.
    QList<Decimal> valoresPc;
    for (int k = 0; k < itens.size(); ++k) valoresPc << Linha{{}, &itens, k}.d("SUB_TOT");
    // The shared amount can be negative: freight 10, insurance 0 and other 5 less a discount of 20
    // give -5, which lowers the items' bases.
    const QList<Decimal> partesPcDespesas =
        RateiaCentavos(n.d("VLR_FRE") + n.d("VLR_SEG") + n.d("VLR_OUT") - n.d("VLR_DES"), valoresPc);
    // Element k belongs to item k, so valoresPc has to follow the order of itens. The result is
    // used only when VLR_BC_PC is above zero and chkBC_PC_adcFrete is off.
    const QList<Decimal> partesPcBase = RateiaCentavos(n.d("VLR_BC_PC"), valoresPc);
    // Numbers the items 1, 2, 3 in reading order and is part of the keys of their notes. The
    // stored NRO_ITEM may differ and is used only to find lots.
    int item = 0;
    for (int k = 0; k < itens.size(); ++k) {
        const Linha it{{}, &itens, k};
        const Linha m{{}, &produtos, produtoPorCodigo.value(it.i("COD_MER"), -1)};
        // Copies the cached rule, so reading the next one cannot disturb it. The rule comes from
        // the product's COD_TRI_ICM, not from the item.
        const Linha tri{regra(m.i("COD_TRI_ICM"))};
        ++item;
        // From here to postaItem the t row is the current item, and later steps may overwrite what
        // earlier ones wrote to it.
        reg.novoItem(nroVen);
        vk::db::MemTable& t = reg.tblItens;
        poe(t, "cod_pro", QString::number(it.i("COD_MER")));
        poe(t, "cod_mer", it.i("COD_MER"));
        poe(t, "nro_item", item);
        poe(t, "item_pedido", it.i("ITEM_PEDIDO"));
        // Ten characters with the leading zero leave at most nine digits, so the largest value,
        // 999999999, still fits an int. The nine-character cuts further down work the same way.
        poe(t, "cod_CEST", (QStringLiteral("0") + digitos(m.t("COD_CEST"))).left(10).toInt());
        if (!o.semCodBarras) poe(t, "cod_bar", m.t("COD_BAR").left(30));
        // The last match wins: the reference replaces the bar code, and the bar code replaces the
        // internal code. cod_mer always keeps the internal code.
        if (porCodBarras && !m.t("COD_BAR").isEmpty()) poe(t, "cod_pro", m.t("COD_BAR"));
        if (porReferencia && !m.t("REF_MER").isEmpty()) poe(t, "cod_pro", m.t("REF_MER"));
        const QString ncm = m.t("COD_NCM");
        if (!ncm.isEmpty()) {
            const qint64 v = digitos(ncm).toLongLong();
            // The length of the stored text picks the padding: one or two characters give two
            // digits, so 0 becomes 00, and longer ones give eight, so 1012100 becomes 01012100.
            poe(t, "cod_ncm", QStringLiteral("%1").arg(v, ncm.size() < 3 ? 2 : 8, 10, QLatin1Char('0')));
        }
        const QString livre = it.t("LINHA_LIVRE1");
        // Free text stands alone when the item's COD_SER is not zero; otherwise it follows the
        // product name. The cut to 120 applies to the joined text.
        poe(t, "nom_pro", (livre.isEmpty() ? m.t("NOM_MER") : it.i("COD_SER") != 0 ? livre : m.t("NOM_MER") + QLatin1Char(' ') + livre).left(120));
        poe(t, "un_pro", m.t("UNI_MER").left(6));
        poe(t, "qtd_pro", numero(it.d("QTD_MER")));
        // Prices: the gross price and the discount, or the net unit price.
        if (it.d("P_DESC").isZero()) {
            poe(t, "vlr_uni_pro", fmt(it.d("VLR_UNI"), 4));
            poe(t, "sub_tot_pro", fmt(it.d("SUB_TOT")));
        } else if (o.descontoImpresso) {
            // The subtotal is stored after the discount, so the discount is added back: 90.00 with
            // 10.00 off goes out as 100.00 and a discount of 10.00.
            poe(t, "vlr_uni_pro", fmt(it.d("VLR_UNI"), 4));
            poe(t, "vlr_desconto", dv(it.d("VLR_DESC")));
            poe(t, "sub_tot_pro", fmt(it.d("SUB_TOT") + it.d("VLR_DESC")));
        } else {
            // The discount is hidden in the unit price: 90.00 over 4 units gives 22.5000. A zero
            // quantity or subtotal gives 0.0000 and avoids a division by zero.
            const Decimal q = it.d("QTD_TOTAL"), s = it.d("SUB_TOT");
            poe(t, "vlr_uni_pro", fmt(q.isZero() || s.isZero() ? Decimal() : s.divide(q, 4), 4));
            poe(t, "sub_tot_pro", fmt(s));
        }
        // ICMS.
        if (credito) {
            // This layout uses the adc fields for tax data: adc1 takes the CST, adc2 the ICMS
            // value and adc3 a free line, while st_pro is fixed at 098. A stored complement
            // overwrites all of the adc fields further down.
            poe(t, "adc3", it.t("LINHA_LIVRE3"));
            poe(t, "st_pro", QStringLiteral("098"));
            poe(t, "adc1", it.t("CST_ITEM"));
            poe(t, "printAdc", false);
            poe(t, "icm_pro", numero(it.d("P_ICMS")));
            poe(t, "bc_icms", dv(it.d("BASE_ICMS")));
            poe(t, "adc2", numero(it.d("VLR_ICMS")));
            poe(t, "perc_adc_icms_subts", dv(it.d("P_MVA")));
            poe(t, "icm_pro_st", dv(it.d("P_ICMS_ST")));
            poe(t, "bc_icms_s", dv(it.d("BASE_ICMS_ST")));
            poe(t, "vlr_icms_St", dv(it.d("VLR_ICMS_ST")));
        } else {
            poe(t, "icm_pro", numero(it.d("P_ICMS")));
            poe(t, "bc_icms", dv(it.d("BASE_ICMS")));
            // The stored figure is the part of the base that is taxed and the field wants the part
            // taken off, so 60 becomes 40.
            poe(t, "perc_red_icms", dv(Decimal(100) - it.d("P_BASE_ICM")));
            poe(t, "perc_adc_icms_subts", dv(it.d("BASE_MVA_ITEM")));
            poe(t, "bc_icms_s", dv(it.d("BASE_ICMS_ST")));
            poe(t, "icm_pro_st", dv(it.d("P_ICMS_ST")));
            poe(t, "vlr_icms_St", dv(it.d("VLR_ICMS_ST")));
            poe(t, "st_pro", it.t("CST_ITEM").left(5));
        }
        poe(t, "cf_pro", tri.t("ST_PAUTA").left(6));
        // Income tax withheld.
        if (m.d("ALIQ_IR") > Decimal()) irRetido = irRetido + (it.d("SUB_TOT") * m.d("ALIQ_IR")).divide(Decimal(100), 2);
        if (m.t("PRO_SERVICO") == QLatin1String("T")) {
            // Services take their ISS rate from the ICMS_V column of the product's tax rule, with
            // the item's net subtotal as the base.
            poe(t, "iss_vbc", dv(it.d("SUB_TOT")));
            poe(t, "iss_aliq", dv(tri.d("ICMS_V")));
            poe(t, "iss_clisTserv", dv(vk::decimalOf(digitos(m.t("COD_LIST_SERV"))).value_or(Decimal())));
        }
        QString cBenef;
        // Reads st_pro back from the row, so it must follow the ICMS block; with COD_SER 2 on the
        // invoice that value is 098, not the item's CST.
        funcoes.Busca_cBenef_Mercadorias(QString::number(it.i("COD_MER")), t.FieldByName(QStringLiteral("st_pro")).AsString(), QStringLiteral("SIM"),
                                         QStringLiteral("Nfe"), cBenef);
        poe(t, "cBenef", cBenef.left(10));
        if (m.d("IND_UNI_TRIB") > Decimal() && !m.t("UNI_TRIB").isEmpty()) {
            // The taxed quantity is the sold one times the factor, rounded to four decimals: 3
            // units with a factor of 12 give 36. Both fields stay unset without a factor above
            // zero and a unit.
            poe(t, "un_prod_trib", m.t("UNI_TRIB").left(15));
            poe(t, "qtd_pro_trib", dv((it.d("QTD_MER") * m.d("IND_UNI_TRIB")).round(4)));
        }
        poe(t, "cfop_item", it.t("CFOP_ITEM").left(5));
        if (k < despesas.size()) {
            poe(t, "vlr_frete", dv(despesas[k].frete));
            poe(t, "vlr_seguro", dv(despesas[k].seguro));
            poe(t, "vlr_outras", dv(despesas[k].outras));
        }
        const int codigo = TfrmFuncoesAplicativo::cst_do_Item(it.t("CST_ITEM"));
        if (codigo == 90 || codigo == 51 || codigo == 900) {
            // Here Aliq_Cred_Icms receives the ICMS value, while codes 101 and 201 put the credit
            // rate in the same field.
            poe(t, "Aliq_Cred_Icms", dv(it.d("VLR_ICMS")));
            // Code 51 without ICMS is written as fully deferred: the rule's rate, the subtotal as
            // base and 100 as the deferred percentage.
            if (codigo == 51 && it.d("VLR_ICMS").isZero()) {
                poe(t, "icm_pro", numero(tri.d("ICMS_V")));
                poe(t, "bc_icms", dv(it.d("SUB_TOT")));
                poe(t, "pIcmsDif", dv(Decimal(100)));
                // The header's stored base is raised by this sum after the loop, so that it covers
                // the bases written to these items.
                baseDiferida = baseDiferida + it.d("SUB_TOT");
            }
        } else if (codigo == 101 || codigo == 201) {
            poe(t, "Aliq_Cred_Icms", dv(aliqCred));
            baseCredito = (baseCredito + it.d("SUB_TOT")).round(2);
            // With a rate of 2.50, a subtotal of 150.00 adds 3.75, rounded to cents for each item.
            // The sums feed the credit message and are not written to the header's totals.
            valorCredito = valorCredito + (it.d("SUB_TOT") * aliqCred).divide(Decimal(100), 2);
        } else if (codigo == 2 || codigo == 53 || codigo == 61) {
            // These codes tax by quantity, so the usual ICMS fields are cleared and the ST fields
            // carry the calculation: 100 units at 1.25 each give 125.00.
            poe(t, "perc_adc_icms_subts", dv(Decimal()));
            poe(t, "icm_pro", QStringLiteral("0"));
            poe(t, "bc_icms", dv(Decimal()));
            poe(t, "perc_red_icms", dv(Decimal()));
            // Needed because the COD_SER 2 layout has already put 098 here.
            poe(t, "st_pro", it.t("CST_ITEM").left(5));
            poe(t, "bc_icms_s", dv(it.d("QTD_MER")));
            poe(t, "icm_pro_st", dv(it.d("P_ICMS_MONO")));
            poe(t, "vlr_icms_St", dv((it.d("P_ICMS_MONO") * it.d("QTD_MER")).round(2)));
        }
        // PIS and COFINS by the item's nature (else the invoice's).
        const int natItem = it.i("COD_CFOP_ITEM") >= 1 ? it.i("COD_CFOP_ITEM") : n.i("COD_NAT");
        const Linha natPc{naturezaPc(natItem)};
        // Two parts divided by a caret: A^01 gives PISA and COFINSA as the types and 1 as the CST
        // of both taxes. If the second part has no digits, the CST is 0.
        const QString tipoPc = natPc.t("TIPO_PC");
        poe(t, "tipo_pis", QStringLiteral("PIS") + tipoPc.section(QLatin1Char('^'), 0, 0));
        poe(t, "tipo_cofins", QStringLiteral("COFINS") + tipoPc.section(QLatin1Char('^'), 0, 0));
        const int cstPc = digitos(tipoPc.section(QLatin1Char('^'), 1, 1)).toInt();
        poe(t, "pis_cst", cstPc);
        poe(t, "cofins_cst", dv(Decimal(cstPc)));
        // The first source that applies wins: subtotal plus a share of the expenses when the
        // setting is on, then a share of the header's base, then the item's stored base, then the
        // plain subtotal.
        Decimal basePc;
        if (bcPcFrete)
            basePc = it.d("SUB_TOT") + partesPcDespesas.value(k);
        else if (n.d("VLR_BC_PC") > Decimal()) basePc = partesPcBase.value(k);
        else if (it.d("BASE_PC") > Decimal()) basePc = it.d("BASE_PC");
        else basePc = it.d("SUB_TOT");
        // An exempt nature zeroes the bases and rates but leaves the CST and the type texts as
        // written above.
        const bool isento = natPc.t("PC_ISENTO") == QLatin1String("T");
        poe(t, "pis_vbc", dv(isento ? Decimal() : basePc));
        poe(t, "cofins_vbc", dv(isento ? Decimal() : basePc));
        poe(t, "pis_ppis", dv(isento ? Decimal() : vk::decimalOf(aliqPis).value_or(Decimal())));
        poe(t, "cofins_aliq", dv(isento ? Decimal() : vk::decimalOf(aliqCofins).value_or(Decimal())));
        // IPI.
        const bool saida = n.t("TIPO_NOTA") == QLatin1String("S");
        poe(t, "ipi_aliq", dv(it.d("P_IPI")));
        // The percentage is written only for products found in the referenced documents with a
        // quantity above zero; other items leave the field unset.
        if (const auto d = devolvidos.constFind(it.i("COD_MER")); d != devolvidos.constEnd() && d->quantidade > Decimal())
            poe(t, "pDevol", dv(vk::notas::percentualDevolvido(it.d("QTD_MER"), *d)));
        poe(t, "ipi_vlr", dv(it.d("VLR_IPI")));
        poe(t, "ipi_cEnq", (QStringLiteral("0") + digitos(tri.t("ENQ_IPI"))).left(9).toInt());
        // Outgoing invoices use the rule's CST_IPI and incoming ones CST_IPI_C.
        poe(t, "cst_IPI", (QStringLiteral("0") + digitos(tri.t(saida ? "CST_IPI" : "CST_IPI_C"))).left(9).toInt());
        if (it.d("VLR_IPI").isZero()) {
            // This goes to the header, not the item, and is never cleared: a single item without
            // IPI whose rule has ROT_IPI_IST set marks the whole invoice.
            if (tri.t("ROT_IPI_IST") == QLatin1String("T")) poe(h, "desc_porc_senar", QStringLiteral("IPI_IS"));
            // Replaces the code written just above by the rule's code for items without IPI, again
            // by direction.
            poe(t, "cst_IPI", (QStringLiteral("0") + digitos(tri.t(saida ? "CST_IPI_NT_V" : "CST_IPI_NT_C"))).left(9).toInt());
        }
        // The item's complement.
        poe(t, "printAdc", false);
        const Linha adc{complementos.value({it.i("CONTROL"), it.i("COD_MER")})};
        // A complement replaces adc1 to adc10 as a group, even with empty texts, so values the
        // COD_SER 2 layout put there are lost. The inner k hides the item index inside the loop
        // only.
        if (!adc.v.isEmpty()) {
            poe(t, "printAdc", true);
            for (int k = 1; k <= 10; ++k)
                poe(t, QStringLiteral("adc%1").arg(k).toLatin1().constData(), adc.t(QStringLiteral("ADC_ITEM%1").arg(k).toLatin1().constData()).left(50));
        }
        // adc10 of the complement works as a tag that says what the other adc fields hold: fuel
        // data or sold lots. It has to be read after the complement is copied.
        const QString marca = t.FieldByName(QStringLiteral("adc10")).AsString().trimmed();
        if (marca == QLatin1String("123 VKQ E COMBUSTIVEL 123")) {
            // For fuel the code comes from adc2 of the complement, and its description is looked
            // up in TABELA_ANP by the digits, at most nine.
            const QString anp = t.FieldByName(QStringLiteral("adc2")).AsString().trimmed();
            poe(t, "desc_anp",
                api.primeiraLinha(QStringLiteral("TABELA_ANP"), QStringLiteral("COD_ANP = :a"), {{QStringLiteral("a"), digitos(anp).left(9).toLongLong()}},
                                  QStringLiteral("DESC_ANP"))
                    .value(QStringLiteral("DESC_ANP"))
                    .toString()
                    .trimmed()
                    .left(100));
            // These four fields come from the product and replace what the complement brought;
            // adc2 stays, since it holds the code.
            poe(t, "adc6", QStringLiteral("0") + m.t("C_UF_ORIG"));
            poe(t, "adc7", m.t("IND_IMPORT"));
            poe(t, "adc8", numero(m.d("P_ORIGEM")));
            poe(t, "adc9", numero(m.d("P_BIO_COMB")));
            // Only this code gets the composition text, with its parts divided by carets. The text
            // is cut at 50 as a whole, so long percentages can cost the last part.
            if (anp == QLatin1String("210203001"))
                poe(t, "adc1", (QStringLiteral("GLP^LP=") + numero(m.d("PGLP")) + QStringLiteral("^Nn=") + numero(m.d("PGNN")) + QStringLiteral("^Ni=") +
                                numero(m.d("PGNI")) + QStringLiteral("^vPt=") + numero(m.d("VPART")))
                                   .left(50));
        }
        // Lots need both the option and the tag. They are found by the stored NRO_ITEM and go to
        // their own table while the item row is still open.
        if (o.loteCompra && marca == QLatin1String("123 VKQ [LOTES VENDA] 123"))
            for (const QVariantMap& lv : api.linhas(QStringLiteral("LOTES_COMPRA"),
                                                    QStringLiteral("NRO_NOTA = :v AND INTEGRADORC = :i AND COD_MER = :p AND NRO_ITEM = :n AND TIPO_OPE = 'V'"),
                                                    {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}, {QStringLiteral("p"), it.i("COD_MER")},
                                                     {QStringLiteral("n"), it.i("NRO_ITEM")}})) {
                const Linha l{lv};
                reg.tblLotesMed.Append();
                poe(reg.tblLotesMed, "nota", l.i("NRO_NOTA"));
                poe(reg.tblLotesMed, "cod_mer", l.i("COD_MER"));
                poe(reg.tblLotesMed, "nro_item", l.i("NRO_ITEM"));
                poe(reg.tblLotesMed, "nLote", l.t("NRO_LOTE"));
                poe(reg.tblLotesMed, "qLote", dv(l.d("QTD_LOTE")));
                poe(reg.tblLotesMed, "dFab", l.data("DATA_FAB"));
                poe(reg.tblLotesMed, "dVal", l.data("DATA_VAL"));
                // The item's unit price is used for each of its lots, as it is not read from the
                // lot row.
                poe(reg.tblLotesMed, "vpmc", dv(it.d("VLR_UNI")));
                poe(reg.tblLotesMed, "tipo_lote", o.rotuloLote == QLatin1String("[RASTRO]") ? QStringLiteral("[RASTRO]") : QStringLiteral("[MED]"));
                reg.tblLotesMed.Post();
            }
        // Runs after the general steps on purpose: it replaces their freight, insurance and PIS
        // and COFINS values with those stored on the import item. Moved earlier, it would be
        // overwritten.
        if (impExp == QLatin1String("IE")) {
            poe(t, "printAdc", true);
            // Each serial number becomes a note of this item, found by product and invoice;
            // printAdc is switched on even if there are none.
            for (const QVariantMap& s : api.linhas(QStringLiteral("SERIALNUMBER"), QStringLiteral("PLANO_CEL = 'IMPORTACAO' AND COD_MER = :p AND NRO_NOT = :v"),
                                                   {{QStringLiteral("p"), it.i("COD_MER")}, {QStringLiteral("v"), nroVen}}, {}, QStringLiteral("SERIALNUMBER")))
                obs_Corpo(reg, chaveObsItem(nroVen, item), s.value(QStringLiteral("SERIALNUMBER")).toString().trimmed());
            const Decimal pis = it.d("VLR_PIS"), cofins = it.d("VLR_COFINS"), ii = it.d("VLR_II"), adu = it.d("VLR_DESP_ADU"), frete = it.d("VLR_FRETE"),
                          seguro = it.d("VLR_SEGURO");
            poe(t, "vlr_frete", dv(frete));
            poe(t, "vlr_seguro", dv(seguro));
            poe(t, "pis_vbc", dv(it.d("BASE_PC")));
            poe(t, "cofins_vbc", dv(it.d("BASE_PC")));
            poe(t, "pis_ppis", dv(it.d("P_PIS")));
            poe(t, "cofins_aliq", dv(it.d("P_COFINS")));
            poe(t, "vlr_ii", dv(ii));
            poe(t, "vlr_desp_adu", dv(adu));
            // The duty and the IPI go out on the bases they were computed on, whatever the
            // printed products value holds: the duty's by the shop's setting from the stored
            // values, the IPI's as stored with the item.
            vk::importacao::ItemImportacao calculo;
            calculo.subtotal = it.d("SUB_TOT");
            calculo.frete = frete;
            calculo.seguro = seguro;
            calculo.despAdu = adu;
            calculo.pII = it.d("P_II");
            vk::importacao::Ajustes ajustes;
            ajustes.baseII = o.baseIIImportacao;
            poe(t, "ii_vbc", dv(vk::importacao::baseImpostoImportacao(calculo, ajustes)));
            // Left unset when no base was stored.
            if (it.d("BASE_IPI") > Decimal()) poe(t, "ipi_vbc", dv(it.d("BASE_IPI")));
            const Decimal s = it.d("SUB_TOT");
            // The import's ICMS the shop's total counts is an expense the NF-e's total adds.
            const Decimal icms = o.icmsNoTotalImportacao ? it.d("VLR_ICMS") : Decimal();
            // The option says which amounts go into the product value and which into other
            // expenses. With subtotal 1000, duty 100, PIS, COFINS and customs costs 130 together,
            // freight 50, insurance 10 and no ICMS, the product value and expenses are: 0 gives
            // 1100 and 130, 1 gives 1000 and 230, 2 gives 1160 and 130, 3 gives 1060 and 130.
            switch (o.importacao) {
            case 0: poe(t, "vlr_outras", dv(pis + cofins + adu + icms)); poe(t, "sub_tot_pro", fmt(s + ii)); break;
            case 1: poe(t, "vlr_outras", dv(pis + cofins + adu + ii + icms)); poe(t, "sub_tot_pro", fmt(s)); break;
            case 2: poe(t, "vlr_outras", dv(pis + cofins + adu + icms)); poe(t, "sub_tot_pro", fmt(s + ii + frete + seguro)); break;
            case 3: poe(t, "vlr_outras", dv(pis + cofins + adu + icms)); poe(t, "sub_tot_pro", fmt(s + frete + seguro)); break;
            default: break;
            }
            // A key of its own keeps the import data apart from the item's printed notes.
            const int chave = chaveObsImportacao(nroVen, item);
            // The four rows are name=value texts divided by carets, and obs_Corpo cuts each at 70
            // characters, so a longer value can push the last ones out. Passing all values to one
            // arg call keeps a percent sign inside a value from being taken as a placeholder.
            obs_Corpo(reg, chave, QStringLiteral("ndi=%1^ddi=%2^dDes=%3^nAdc=%4^nSeq=%5")
                                      .arg(n.t("NRO_DI"), n.data("DATA_DI").toString(QStringLiteral("dd/MM/yyyy")),
                                           n.data("DATA_DESEMB").toString(QStringLiteral("dd/MM/yyyy")), it.t("NRO_ADICAO"), it.t("NRO_SEQUENCIA")));
            obs_Corpo(reg, chave, QStringLiteral("Ld=%1^uf=%2").arg(n.t("LOCAL_DESEMB"), n.t("UF_DESEMB")));
            obs_Corpo(reg, chave, QStringLiteral("cExp=") + n.t("COD_EXPORT"));
            obs_Corpo(reg, chave, QStringLiteral("cFab=") + it.t("CFE_FAB_COD_FOR"));
        }
        // Poverty fund and DIFAL.
        if (n.t("E_NOTA_DIFAL") != QLatin1String("T")) {
            poe(t, "pFcp", dv(it.d("ALIQ_FCP")));
            poe(t, "pFcpSt", dv(it.d("ALIQ_FCP_ST")));
            // The rate for tax already withheld takes the same source as the ST rate.
            poe(t, "pFcpRet", dv(it.d("ALIQ_FCP_ST")));
            poe(t, "bc_fcp", dv(it.d("BC_FCP")));
            poe(t, "bc_fcp_st", dv(it.d("BC_FCP_ST")));
            poe(t, "vlr_fcp", dv(it.d("VLR_FCP")));
            poe(t, "vlr_fcp_st", dv(it.d("VLR_FCP_ST")));
        } else if (it.d("ICMS_INTER") > Decimal() && it.d("ICMS_UF_DEST") > Decimal()) {
            // An invoice marked E_NOTA_DIFAL gets these three rates instead of the fund fields
            // above, and only if both ICMS rates are above zero; otherwise the item gets neither
            // set.
            poe(t, "icmsInter", dv(it.d("ICMS_INTER")));
            poe(t, "icmsUfDest", dv(it.d("ICMS_UF_DEST")));
            poe(t, "fcpUfDest", dv(it.d("ALIQ_FCP")));
        }
        // Gives a note such as Bc.ST= 150.00 a 18.00% Vlr.ST= 9.00 under the item's key.
        if (it.d("VLR_ICMS_ST") > Decimal() && o.stNoItem) {
            poe(t, "printAdc", true);
            obs_Corpo(reg, chaveObsItem(nroVen, item),
                      QStringLiteral("Bc.ST= %1 a %2% Vlr.ST= %3").arg(fmt(it.d("BASE_ICMS_ST")), fmt(it.d("P_ICMS_ST")), fmt(it.d("VLR_ICMS_ST"))));
        }
        // Taken as copies while the item row is still open, and after all overrides, so the totals
        // are grouped by what the item finally shows and not by the stored columns.
        const QString cfopItem = t.FieldByName(QStringLiteral("cfop_item")).AsString(), stPro = t.FieldByName(QStringLiteral("st_pro")).AsString(),
                      icmPro = t.FieldByName(QStringLiteral("icm_pro")).AsString();
        reg.postaItem();
        if (totCfop) {
            // Creates a zeroed entry the first time a combination turns up.
            TotCfop& tc = totais[{cfopItem, stPro, icmPro}];
            tc.vlrPro = tc.vlrPro + it.d("SUB_TOT");
            // An item without ICMS adds its value to vlrPro but no base, so the printed base
            // covers only taxed items. The ST pair below follows the same rule.
            if (it.d("VLR_ICMS") > Decimal()) {
                tc.vlrIcms = tc.vlrIcms + it.d("VLR_ICMS");
                tc.bcIcms = tc.bcIcms + it.d("BASE_ICMS");
            }
            if (it.d("VLR_ICMS_ST") > Decimal()) {
                tc.vlrSt = tc.vlrSt + it.d("VLR_ICMS_ST");
                tc.bcSt = tc.bcSt + it.d("BASE_ICMS_ST");
            }
        }
    }

    // 4. Totals, transport and observations.
    poe(h, "base_icm_not", fmt(n.d("BASE_ICMS") + baseDiferida));
    poe(h, "vlr_icm_not", fmt(n.d("VLR_ICMS")));
    poe(h, "base_icm_s_not", fmt(n.d("BASE_ICMS_S")));
    poe(h, "vlr_imc_s_not", fmt(n.d("VLR_ICMS_S")));
    poe(h, "vlr_tot_pro_not", fmt(n.d("VLR_PRO")));
    poe(h, "vlr_fre_not", fmt(n.d("VLR_FRE")));
    poe(h, "vlr_seg_not", fmt(n.d("VLR_SEG")));
    if (n.d("ALIQ_ICMS") > Decimal()) poe(h, "desc_porc_cota", fmt(n.d("ALIQ_ICMS")).left(6));
    poe(h, "vlr_out_not", fmt(n.d("VLR_OUT")));
    poe(h, "vlr_ipi_not", fmt(n.d("VLR_IPI")));
    poe(h, "vlr_desc_not", fmt(n.d("VLR_DES")));
    poe(h, "vlr_total_not", fmt(n.d("VLR_TOTAL")));
    if (impExp == QLatin1String("IE") || impExp == QLatin1String("EX")) {
        // The header repeats the items' split with its own stored sums, so a change to one switch
        // needs the same change in the other. EX invoices pass here too, but the ICMS is added for
        // IE only.
        const Decimal out = n.d("VLR_OUT") + (impExp == QLatin1String("IE") && o.icmsNoTotalImportacao ? n.d("VLR_ICMS") : Decimal()),
                      cof = n.d("VLR_COFINS"), pis = n.d("VLR_PIS"), ii = n.d("VLR_II"), pro = n.d("VLR_PRO");
        switch (o.importacao) {
        // These writes replace vlr_out_not and vlr_tot_pro_not set above; an option outside 0 to 3
        // keeps the plain sums.
        case 0: poe(h, "vlr_out_not", fmt(out + cof + pis)); poe(h, "vlr_tot_pro_not", fmt(pro + ii)); break;
        case 1: poe(h, "vlr_out_not", fmt(out + cof + ii + pis)); poe(h, "vlr_tot_pro_not", fmt(pro)); break;
        case 2: poe(h, "vlr_tot_pro_not", fmt(pro + ii + n.d("VLR_FRE") + n.d("VLR_SEG"))); poe(h, "vlr_out_not", fmt(out + cof + pis)); break;
        case 3: poe(h, "vlr_tot_pro_not", fmt(pro + n.d("VLR_FRE") + n.d("VLR_SEG"))); poe(h, "vlr_out_not", fmt(out + cof + pis)); break;
        default: break;
        }
        // Two header fields carry import amounts here: desc_comerc the duty and desp_staxa the
        // AFRMM value.
        poe(h, "desc_comerc", fmt(ii).left(13));
        poe(h, "desp_staxa", fmt(n.d("VLR_AFRMM")).left(12));
    }
    // Transport data comes from the observation row, not from the invoice row. A service invoice
    // overwrites several of these fields further down.
    poe(h, "t_nom_not", obs.t("NOM_TRA").left(55));
    poe(h, "t_fre_ct_not", obs.t("FRE_CTA").left(1));
    poe(h, "t_pla_vei_not", obs.t("PLA_VEI").left(14));
    poe(h, "t_uf_vei_not", obs.t("UF_VEI").left(3));
    poe(h, "t_cnpj_not", obs.t("CNPJ_CPF_TRA"));
    poe(h, "t_end_not", obs.t("END_TRA").left(55));
    poe(h, "t_mun_not", obs.t("CID_TRA").left(30));
    poe(h, "t_uf_mun_not", obs.t("UF_TRA").left(3));
    poe(h, "t_ie_not", obs.t("IE_TRA"));
    poe(h, "t_qtd_not", numero(obs.d("QUANTIDADE")).left(25));
    poe(h, "t_esp_not", obs.t("ESPECIE"));
    poe(h, "t_marca_not", obs.t("MARCA").left(18));
    poe(h, "t_num_not", numero(obs.d("NUMERO")).left(18));
    poe(h, "t_pes_bru_not", numero(obs.d("PESO_BRUTO")).left(12));
    poe(h, "t_pes_liq_not", numero(obs.d("PESO_LIQUIDO")).left(12));
    // Shifted by six because HIST1 to HIST6 were already used as note rows.
    for (int k = 1; k <= 5; ++k) poe(h, QStringLiteral("da_obs%1").arg(k).toLatin1().constData(), obs.t(QStringLiteral("HIST%1").arg(k + 6).toLatin1().constData()).left(60));

    // The general observation.
    const QString crlf = QStringLiteral("\r\n");
    QString mensagem;
    // Needs the setting and at least one item with code 101 or 201 that yielded a credit.
    if (credIcm && valorCredito > Decimal()) {
        for (int k = 1; k <= 3; ++k) {
            // Each line is joined from two settings before the placeholders are replaced, so a
            // placeholder may even span both halves. An empty line still adds a line break.
            QString linha = cfg(c, QStringLiteral("edtMsnCrd%1_1").arg(k).toLatin1().constData()) + cfg(c, QStringLiteral("edtMsnCrd%1_2").arg(k).toLatin1().constData());
            linha.replace(QStringLiteral("<ALIQ_CRE>"), fmt(aliqCred), Qt::CaseInsensitive);
            linha.replace(QStringLiteral("<BASE_ICMS>"), fmt(baseCredito), Qt::CaseInsensitive);
            linha.replace(QStringLiteral("<VALOR_ICMS>"), fmt(valorCredito), Qt::CaseInsensitive);
            mensagem += linha + crlf;
        }
    }
    // Without a seller code the name is empty, but the label is still printed.
    const QString vendedor = n.i("COD_VEN") > 0 ? api.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"), {{QStringLiteral("v"), n.i("COD_VEN")}},
                                                                    QStringLiteral("NOM_VEN"))
                                                      .value(QStringLiteral("NOM_VEN"))
                                                      .toString()
                                                      .trimmed()
                                                : QString();
    const QString forma = n.t("NROTITULO");
    QString pagamento;
    // The accented spelling goes through fromUtf8 because QLatin1String would read its two-byte
    // letter as two characters. Forms not listed here are left to Nome_forma_Cx_outros, which
    // receives pagamento still empty.
    if (forma == QString::fromUtf8("DEPÓSITO BANCARIO") || forma == QLatin1String("DEPOSITO BANCARIO")) pagamento = QStringLiteral("Deposito bancario");
    else if (forma == QLatin1String("CHEQUE")) pagamento = QStringLiteral("Cheque");
    else if (forma == QLatin1String("CHEQUE PRE")) pagamento = QStringLiteral("Cheque Pre");
    else if (forma == QLatin1String("VENDA A VISTA")) pagamento = QStringLiteral("Venda a vista");
    else if (forma == QLatin1String("VENDA A PRAZO")) pagamento = QStringLiteral("Venda a prazo");
    else if (forma == QLatin1String("CREDITO")) pagamento = QStringLiteral("Venda cartao credito");
    else if (forma == QLatin1String("DEBITO")) pagamento = QStringLiteral("Venda cartao debito");
    else funcoes.Nome_forma_Cx_outros(pagamento);
    // OBS_GERAL is taken from the map directly because t would trim its spaces and line breaks.
    QString geral = obs.v.value(QStringLiteral("OBS_GERAL")).toString() + crlf + mensagem + QStringLiteral(" Vendedor: ") + vendedor + crlf +
                    QStringLiteral("Forma de pagamento: ") + pagamento;
    // Agronomic prescriptions: their text after the stored observation replaces what was built.
    QString receitas;
    for (const QVariantMap& rv : api.linhas(QStringLiteral("RECEITA"), QStringLiteral("NRO_VEN_NOTA = :v AND COD_CLI = :c"),
                                            {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), codCli}})) {
        const Linha r{rv};
        // The number is padded to six digits, so 123 prints as 000123 after the first eight
        // characters of SERIE_ART and RA.
        receitas += crlf + QStringLiteral("Numero do Receituario Agronomico: ") + r.t("SERIE_ART").left(8) + QStringLiteral("RA") +
                    QStringLiteral("%1").arg(r.i("NRO_ART"), 6, 10, QLatin1Char('0')) + QStringLiteral(" / Vinculada a TRT: ") + r.t("SERIE_ART");
    }
    // This drops the credit message, seller and payment form. Totals, references and the income
    // tax note are added below and so are kept.
    if (!receitas.isEmpty()) geral = obs.v.value(QStringLiteral("OBS_GERAL")).toString() + receitas;
    if (totCfop)
        for (const auto& [chave, tc] : totais) {
            geral += crlf + QStringLiteral("Cfop = ") + std::get<0>(chave) + QStringLiteral(" CST = ") + std::get<1>(chave) + QStringLiteral(" ICMS = ") +
                     std::get<2>(chave) + QStringLiteral(" %") + QStringLiteral("  V.P = ") + fmt(tc.vlrPro);
            // A combination without ICMS or without ST leaves out that part of its line.
            if (tc.vlrIcms > Decimal()) geral += QStringLiteral("  B.C.= ") + fmt(tc.bcIcms) + QStringLiteral("  V.I.= ") + fmt(tc.vlrIcms);
            if (tc.vlrSt > Decimal()) geral += QStringLiteral("  B.C.ST= ") + fmt(tc.bcSt) + QStringLiteral("  V.I.ST= ") + fmt(tc.vlrSt);
        }
    // The header's TIPO_NREF only says that there are references; the rows themselves are read
    // from NOTAFISCAL_REF.
    if (!n.t("TIPO_NREF").isEmpty()) {
        poe(h, "nfp_ref", 1);
        poe(h, "ser_nfp_ref", QStringLiteral("MEMO"));
        // linhas is the stored form, one record a line, and mostra is the readable form for the
        // observation.
        QString linhas, mostra;
        int eletronicos = 0, outros = 0;
        for (const QVariantMap& rv : api.linhas(QStringLiteral("NOTAFISCAL_REF"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"),
                                                {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), integrador}})) {
            const Linha r{rv};
            const QString tipo = r.t("TIPO_NREF"), chaveRef = r.t("CHAVE_NREF"), num = QString::number(r.i("NRO_N_C_REF")), serie = r.t("SERIE_NREF");
            if (tipo == QLatin1String("REFNFE") || tipo == QLatin1String("REFCTE")) {
                // Each record ends in a caret: type, key and 0 here; type, number and series for
                // the other kinds.
                linhas += tipo + QLatin1Char('^') + chaveRef + QStringLiteral("^0^") + crlf;
                // Characters 21 and 22 of an access key hold the document model, and 65 is the
                // consumer invoice (NFC-e).
                mostra += tipo == QLatin1String("REFCTE") ? QStringLiteral("CTE: ") + chaveRef + QStringLiteral("   ")
                          : chaveRef.mid(20, 2) == QLatin1String("65") ? QStringLiteral("Nfce: ") + chaveRef + QStringLiteral("  ")
                                                                        : QStringLiteral("Nfe: ") + chaveRef + QStringLiteral("   ");
                // Keys are long, so the readable text breaks after every second one.
                if (++eletronicos >= 2) {
                    mostra += crlf;
                    eletronicos = 0;
                }
            } else if (tipo == QLatin1String("REFECF") || tipo == QLatin1String("REFNFP")) {
                linhas += tipo + QLatin1Char('^') + num + QLatin1Char('^') + serie + QLatin1Char('^') + crlf;
                const bool ecf = tipo == QLatin1String("REFECF");
                mostra += (ecf ? QStringLiteral("C.F.: ") : QStringLiteral("N.F.P.: ")) + num + QLatin1Char('-') + serie + QStringLiteral("   ");
                // The counter rises before the test, so a line breaks after the seventh REFECF or
                // the fourth REFNFP. Both kinds share the counter, while electronic documents have
                // their own.
                if (++outros > (ecf ? 6 : 3)) {
                    mostra += crlf;
                    outros = 0;
                }
            }
        }
        poe(h, "notas_refer", linhas.toUtf8());
        if (o.documentosNaObs) geral += crlf + mostra;
    }
    if (nfse) {
        // From here on a service invoice reuses transport fields for tax values as name=value
        // texts, so this block must come after the transport fields are filled.
        poe(h, "t_esp_not", n.t("ESPECIE").startsWith(QLatin1Char('1')) || obs.t("ESPECIE").startsWith(QLatin1Char('1')) ? QStringLiteral("1") : QStringLiteral("0"));
        // Some values come from columns that mean something else on goods invoices, such as VLR_II
        // for vIr here and VLR_AFRMM for vInss below. The text is cut at 55, so long amounts can
        // lose the last part.
        poe(h, "t_nom_not", QStringLiteral("vPis=%1:vCofins=%2:vIr=%3:").arg(numero(n.d("VLR_PIS")), numero(n.d("VLR_COFINS")), numero(n.d("VLR_II"))).left(55));
        poe(h, "t_end_not", QStringLiteral("vIss=%1:aIss=%2:vInss=%3:").arg(numero(n.d("VLR_SER")), numero(n.d("ALIQ_ISS")), numero(n.d("VLR_AFRMM"))).left(55));
        poe(h, "t_mun_not", (QStringLiteral("vCsll=") + numero(n.d("VLR_CRE_TARVEX")) + QLatin1Char(':')).left(30));
        poe(h, "t_marca_not", (QStringLiteral("natTrib=") + n.t("COD_EXPORT") + QLatin1Char('^')).left(18));
        // Goes back to the stored observation alone and discards everything built above, totals
        // and references included.
        geral = obs.v.value(QStringLiteral("OBS_GERAL")).toString();
    }
    // Comes after the service reset, so the withheld tax is named on service invoices too.
    if (msgIr && irRetido > Decimal()) {
        // The shop's own lead text gets R$ and the amount added; without one the default wording
        // is used.
        const QString lead = cfg(c, "edt_text_IR").trimmed();
        geral += crlf + (lead.isEmpty() ? QStringLiteral("Imposto de Renda Retido: R$ ") : lead + QStringLiteral(" R$ ")) + fmt(irRetido);
    }
    poe(h, "obs_Geral", geral);
    // Ends the row opened by novaNota; header fields must be written before this point.
    h.Post();
    return true;
}

} // namespace vk::notas
