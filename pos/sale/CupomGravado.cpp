/*
 * Reads a stored counter sale back and turns its header row into a new sale that can be stored as
 * a reprint. leCupomGravado fetches header and items, two small readers supply the instalments and
 * the salesperson's name, and copiaDoCupom maps the header's columns to the sale's fields.
 * BaixaPacote is the writing part: it runs inside the caller's operation, which must drop its work
 * when a reason comes back.
 */
#include "pos/sale/CupomGravado.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/rules/PacoteVenda.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <core/rules/FaturamentoDaOrdem.h>

namespace vk::frente {

namespace {

QString texto(const QVariantMap& linha, const char* coluna)
{
    // Column names are upper-cased because the rows are keyed that way, so "forma_pag" finds
    // FORMA_PAG; a column that is absent gives an empty text.
    return linha.value(QString::fromLatin1(coluna).toUpper()).toString().trimmed();
}

vk::Decimal valor(const QVariantMap& linha, const char* coluna)
{
    // An amount that cannot be read as a decimal counts as zero.
    return vk::decimalOf(linha.value(QString::fromLatin1(coluna).toUpper())).value_or(vk::Decimal());
}

} // namespace

CupomGravado leCupomGravado(TdtmAplicativo& api, int cupom, int caixa, const QDate& data)
{
    CupomGravado c;
    // Without a date the key is incomplete: the empty result reads as not found and no query runs.
    if (!data.isValid()) return c;
    const QVariantMap chave{{QStringLiteral("n"), cupom}, {QStringLiteral("c"), caixa}, {QStringLiteral("d"), data}};
    c.cabecalho = api.primeiraLinha(QStringLiteral("CUPOM_FISCAL"), QStringLiteral("NRO_CUPOM = :n and NRO_CX = :c and DATA_CUPOM = :d"), chave);
    // The join on the product code brings back the items whose product is still in Mercadorias.
    vk::db::Query q(api.mainDb,
                    QStringLiteral("select i.nro_item, i.cod_mer, i.vlr_uni, i.sub_tot, i.compl_adc, i.qtd_ven,\n"
                                   "       i.aliquota, m.cod_bar, m.nom_mer, m.uni_mer, i.grade,m.ref_mer, m.cod_ncm, i.id_grade, i.vlr_uni_o\n"
                                   "from ITENSCUPOM i, Mercadorias m\n"
                                   "where i.nro_cupom = :n\n"
                                   "  and i.nro_cx    = :c\n"
                                   "  and i.data_cupom= :d\n"
                                   "  and i.cod_mer   = m.cod_red\n"
                                   "order by i.Nro_Item"),
                    chave);
    for (q.Open(); !q.Eof(); q.Next()) c.itens << RecordApi::linhaAtual(q);
    return c;
}

QList<QVariantMap> parcelasDoCupom(TdtmReceber& receber, int cliente, const QVariant& cupom, const QVariant& caixa)
{
    return receber.linhas(QStringLiteral("ContasAReceber"), QStringLiteral("cod_cli = :c and tipo_op = 'CF' and numero_op = :n and numero_cx = :x"),
                          {{QStringLiteral("c"), cliente}, {QStringLiteral("n"), cupom}, {QStringLiteral("x"), caixa}}, QStringLiteral("nro_par"),
                          QStringLiteral("nro_par,data_ven,vlr_par"));
}

QString nomeDoVendedor(TdtmAplicativo& api, const QVariant& codigo)
{
    return api.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"), {{QStringLiteral("v"), codigo}}, QStringLiteral("NOM_VEN"))
        .value(QStringLiteral("NOM_VEN"))
        .toString();
}

VendaFechada copiaDoCupom(const QVariantMap& c, const QString& tipoDocumento, int numero, int caixa, const QDate& data)
{
    VendaFechada v;
    // The number, desk and date of the copy are handed in as a typed number is.
    v.chkPermiteDigCupom = QStringLiteral("1");
    v.NumeroCupom = QString::number(numero);
    v.CaixaImpressora = QString::number(caixa);
    v.DataDigitada = data;
    v.TipoDocumento = tipoDocumento;
    v.ModoReimpressao = true;
    v.TabelaPreco.clear();
    v.NroComanda = c.value(QStringLiteral("NRO_COMANDA")).toInt();
    v.TotalFechamento = v.ValorAPagar = valor(c, "sub_tot");
    v.Troco = valor(c, "vlr_tro");
    v.ValorPago2 = valor(c, "vlr_pag2");
    // VLR_PAG holds both payments together, so the first is what remains: 100 paid with 40 in the
    // second form gives 60. ValorPago2 must be set before.
    v.ValorPago1 = valor(c, "vlr_pag") - v.ValorPago2;
    v.Forma = texto(c, "forma_pag");
    v.Forma2 = texto(c, "forma_pag2");
    // When the copy is stored, this kind overrides the one worked out from the payment form, so a
    // copy keeps "P", "V" or "OS".
    v.TipoVendaDoOriginal = texto(c, "tip_ven");
    v.CodCliente = c.value(QStringLiteral("COD_CLI")).toInt();
    v.CodVendedor = c.value(QStringLiteral("COD_VEN")).toInt();
    v.NomeCliente = texto(c, "nom_cli");
    v.CpfCliente = texto(c, "cpf_cli");
    v.EnderecoCliente = texto(c, "end_cli");
    v.CidadeCliente = texto(c, "cid_cli");
    v.Obs1 = texto(c, "obs_1");
    v.Obs2 = texto(c, "obs_2");
    return v;
}

QString BaixaPacote(TdtmAplicativo& api, TfrmFuncoesAplicativo* funcoes, int cupom, int pacote, const QDate& data)
{
    // No package is not a refusal: the empty text lets the sale go on.
    if (pacote <= 0) return {};
    // The order is read through the package: billed before the package goes.
    if (const QString recusa = vk::notas::faturaOrdemNoCupom(api, pacote, cupom, data); !recusa.isEmpty()) return recusa;
    // Logged after the refusal test, so a refused package leaves no such entry.
    if (funcoes) funcoes->GravaLog_Geral(QStringLiteral("BX PCT"), QString::number(pacote), false);
    vk::pacote::apagaPacote(api, pacote);
    return {};
}

} // namespace vk::frente
