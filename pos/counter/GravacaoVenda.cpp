/*
 * Turns a closed sale into one compact JSON text and back. paraJson passes an Escrita to the
 * campos templates and deJson passes a Leitura, so one field list drives both directions, while
 * parcels, cheques and items travel as nested arrays through the two list helpers. Reading fills a
 * local sale that reaches the caller only once the whole text has been converted.
 */
#include "pos/counter/GravacaoVenda.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vk::frente {

namespace {

// Each field is named once: the same list writes and reads the JSON text.
struct Escrita {
    QJsonObject o;
    void campo(const char* n, const QString& v) { o.insert(QLatin1String(n), v); }
    void campo(const char* n, int v) { o.insert(QLatin1String(n), v); }
    void campo(const char* n, bool v) { o.insert(QLatin1String(n), v); }
    // Decimals travel as text because a JSON number is held as a double, which would not keep
    // every decimal value exactly.
    void campo(const char* n, const vk::Decimal& v) { o.insert(QLatin1String(n), v.toString()); }
    // An invalid date is written as an empty text, which reads back as an invalid date, so "no
    // date" survives the round trip.
    void campo(const char* n, const QDate& v) { o.insert(QLatin1String(n), v.isValid() ? v.toString(Qt::ISODate) : QString()); }
};

struct Leitura {
    QJsonObject o;
    void campo(const char* n, QString& v) const
    {
        // A key missing from the text leaves the member as it was, so a text written before a
        // field was added still loads with that field's initial value.
        if (o.contains(QLatin1String(n))) v = o.value(QLatin1String(n)).toString();
    }
    void campo(const char* n, int& v) const
    {
        // toInt gives 0 for a value that is not a whole number, such as the text "3", so a present
        // key of the wrong type overwrites the member with 0.
        if (o.contains(QLatin1String(n))) v = o.value(QLatin1String(n)).toInt();
    }
    void campo(const char* n, bool& v) const
    {
        if (o.contains(QLatin1String(n))) v = o.value(QLatin1String(n)).toBool();
    }
    void campo(const char* n, vk::Decimal& v) const
    {
        const QString t = o.value(QLatin1String(n)).toString();
        // Unlike the other types, an empty text counts as missing here and keeps the member's
        // value. A parse that throws DecimalError is caught in deJson, which then refuses the
        // whole sale.
        if (!t.isEmpty()) v = vk::Decimal::parse(t);
    }
    void campo(const char* n, QDate& v) const
    {
        if (o.contains(QLatin1String(n))) v = QDate::fromString(o.value(QLatin1String(n)).toString(), Qt::ISODate);
    }
};

// The member's own name becomes the JSON key, so renaming a member changes the format: texts
// stored under the old key would load without that field and without an error.
#define VK_CAMPO(x) v.campo(#x, r.x)

// The unnamed pointer only selects the overload for a type and is always passed null. R is deduced
// separately, so it can be const when writing and mutable when reading.
template <typename V, typename R> void campos(V& v, R& r, ItemVendido*)
{
    VK_CAMPO(Nro_Item); VK_CAMPO(Ato_c); VK_CAMPO(cod_mer); VK_CAMPO(qtd_ven); VK_CAMPO(vlr_uni); VK_CAMPO(sub_tot);
    VK_CAMPO(aliquota); VK_CAMPO(grade); VK_CAMPO(id_Grade); VK_CAMPO(serialnumber); VK_CAMPO(planoFone);
    VK_CAMPO(numerofone); VK_CAMPO(cfop_vda); VK_CAMPO(cst_PC); VK_CAMPO(cst_icms); VK_CAMPO(aliq_pis);
    VK_CAMPO(aliq_cofins); VK_CAMPO(aliq_icms); VK_CAMPO(aliq_icm_st); VK_CAMPO(aliqFcp); VK_CAMPO(e_servic);
    VK_CAMPO(nro_Tab); VK_CAMPO(nro_lote); VK_CAMPO(data_fab); VK_CAMPO(data_val); VK_CAMPO(lotes);
}

template <typename V, typename R> void campos(V& v, R& r, ParcelaVenda*)
{
    VK_CAMPO(nro_par); VK_CAMPO(dtv_par); VK_CAMPO(vlr_Par); VK_CAMPO(txj_dia);
}

template <typename V, typename R> void campos(V& v, R& r, ChequeVenda*)
{
    VK_CAMPO(Banco); VK_CAMPO(Agencia); VK_CAMPO(Cheque); VK_CAMPO(Data_Ven); VK_CAMPO(vlr_che); VK_CAMPO(Conta);
    VK_CAMPO(Emitente);
}

// Parcelas, Cheques and Itens are not in this list because campo has no overload for lists;
// paraJson and deJson handle them by hand. A new plain member must be added here or it is silently
// lost in the round trip.
template <typename V, typename R> void campos(V& v, R& r, VendaFechada*)
{
    VK_CAMPO(NumeroCupom); VK_CAMPO(DataDigitada); VK_CAMPO(DataImpressora); VK_CAMPO(CaixaImpressora);
    VK_CAMPO(ModeloImpressora); VK_CAMPO(EmiteFiscal); VK_CAMPO(NumeroNfce); VK_CAMPO(SerieNfce);
    VK_CAMPO(TotalFechamento); VK_CAMPO(ValorAPagar); VK_CAMPO(Troco); VK_CAMPO(ValorTrocoAmigo); VK_CAMPO(TituloTroco);
    VK_CAMPO(Acrescimo); VK_CAMPO(Frete); VK_CAMPO(Desconto); VK_CAMPO(Entrada); VK_CAMPO(ValorPago1);
    VK_CAMPO(ValorPago2); VK_CAMPO(Forma); VK_CAMPO(Forma2); VK_CAMPO(IndiceForma); VK_CAMPO(IndiceForma2);
    VK_CAMPO(CodCartaoForma); VK_CAMPO(TipoCartaoForma); VK_CAMPO(NomeCartaoForma);
    VK_CAMPO(CodCliente); VK_CAMPO(NomeCliente); VK_CAMPO(EnderecoCliente); VK_CAMPO(CidadeCliente);
    VK_CAMPO(CpfCliente); VK_CAMPO(CodVendedor); VK_CAMPO(NomeVendedor); VK_CAMPO(Obs1); VK_CAMPO(Obs2);
    VK_CAMPO(Placa); VK_CAMPO(PlacaVisivel);
    VK_CAMPO(TipoDocumento); VK_CAMPO(NroComanda); VK_CAMPO(TabelaPreco); VK_CAMPO(SegundoCaixa);
    VK_CAMPO(PendenteEntrega); VK_CAMPO(BaixarEstoqueVisivel); VK_CAMPO(BaixarEstoque); VK_CAMPO(ReceberCartao);
    VK_CAMPO(NroPacoteCarregado); VK_CAMPO(OrigemPacote); VK_CAMPO(UsuarioLogado);
    VK_CAMPO(chkVlrFlex); VK_CAMPO(chkLoteCompra); VK_CAMPO(chkParcelas); VK_CAMPO(chkPendente);
    VK_CAMPO(chkSegunda_forma_pag); VK_CAMPO(chkPermiteDigCupom); VK_CAMPO(chkLancaChqPre);
    VK_CAMPO(chkLib_Lanc_Cx_Geral); VK_CAMPO(chkLancaCx_V_Prazo); VK_CAMPO(Pc_Venda_Prazo); VK_CAMPO(ControleC);
    VK_CAMPO(CasasVenda); VK_CAMPO(NomeFormaOutros);
    VK_CAMPO(ValorTitulo); VK_CAMPO(Vezes); VK_CAMPO(Periodo); VK_CAMPO(TaxaJD); VK_CAMPO(PlanoContas);
    VK_CAMPO(ContaDinheiro);
    VK_CAMPO(CreditoUsar); VK_CAMPO(ModoReimpressao); VK_CAMPO(TitulosSemBaixa);
}

#undef VK_CAMPO

template <typename T> QJsonArray listaParaJson(const QList<T>& lista)
{
    QJsonArray a;
    for (const T& x : lista) {
        Escrita e;
        campos(e, x, static_cast<T*>(nullptr));
        a.append(e.o);
    }
    return a;
}

// The array order is kept. A value that is missing or not an array gives an empty list, and an
// element that is not an object still adds an item, with no field read into it.
template <typename T> QList<T> listaDeJson(const QJsonValue& valor)
{
    QList<T> lista;
    for (const QJsonValue& x : valor.toArray()) {
        T item;
        const Leitura l{x.toObject()};
        campos(l, item, static_cast<T*>(nullptr));
        lista.append(item);
    }
    return lista;
}

} // namespace

QString VendaFechada::paraJson() const
{
    Escrita e;
    campos(e, *this, static_cast<VendaFechada*>(nullptr));
    // These three keys must match the ones deJson looks up; Itens is also the key by which it
    // recognises a sale.
    e.o.insert(QStringLiteral("Parcelas"), listaParaJson(Parcelas));
    e.o.insert(QStringLiteral("Cheques"), listaParaJson(Cheques));
    e.o.insert(QStringLiteral("Itens"), listaParaJson(Itens));
    return QString::fromUtf8(QJsonDocument(e.o).toJson(QJsonDocument::Compact));
}

bool VendaFechada::deJson(const QString& texto, VendaFechada& venda, QString* erro)
{
    QJsonParseError falha{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &falha);
    // Only the presence of Itens is required, so a sale with an empty item array is accepted. A
    // text like {"Forma":"x"} parses without error but is refused as not being a sale, while
    // broken JSON reports the parser's own message.
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("Itens"))) {
        if (erro) *erro = falha.error != QJsonParseError::NoError ? falha.errorString() : QStringLiteral("não é uma venda");
        return false;
    }
    VendaFechada v;
    try {
        const Leitura l{doc.object()};
        campos(l, v, static_cast<VendaFechada*>(nullptr));
        v.Parcelas = listaDeJson<ParcelaVenda>(l.o.value(QStringLiteral("Parcelas")));
        v.Cheques = listaDeJson<ChequeVenda>(l.o.value(QStringLiteral("Cheques")));
        v.Itens = listaDeJson<ItemVendido>(l.o.value(QStringLiteral("Itens")));
    } catch (const vk::DecimalError& e) {
        if (erro) *erro = e.message();
        return false;
    }
    // Reached only when no decimal was refused, so on false the caller's sale is still exactly
    // what it was before the call.
    venda = std::move(v);
    return true;
}

VendaGravada GravaVenda(const Contexto&, TfrmFuncoesAplicativo&, VendaFechada&, const GanchosGravacao&)
{
    VendaGravada r;
    r.erro = QStringLiteral("Gravação da venda indisponível.");
    return r;
}

void MovimentaEstoqueItem(TfrmFuncoesAplicativo&, const MovimentoItem&) {}

} // namespace vk::frente
