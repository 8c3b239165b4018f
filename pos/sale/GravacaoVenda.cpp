/*
 * Stores a closed sale in one database operation and turns a sale to JSON text and back.
 * GravaVenda opens the operation and hands it to a Gravador, which settles number, date and desk,
 * refuses a key already stored, then writes the header, the items with their stock moves, and the
 * customer, receivables and cash-desk records. Its steps share running totals and the result
 * record, so their order matters: the credit used goes into the header, and the item totals feed
 * the flex balance and the commission. Packages, the NFC-e number and the caller's hook follow
 * before the commit.
 */
#include "pos/sale/GravacaoVenda.h"

#include "pos/sale/ChequesDocumento.h"
#include "pos/sale/CupomGravado.h"

#include <base/ModelosImpressora.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/ComissoesItens.h>
#include <core/negocio/NumerosTomados.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/LeituraPorCodigos.h>
#include <data/Operacao.h>
#include <data/VezGerador.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/os/Registry.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <optional>

namespace vk::frente {

namespace {

// Each field is named once: the same list writes and reads the JSON text.
struct Escrita {
    QJsonObject o;
    void campo(const char* n, const QString& v) { o.insert(QLatin1String(n), v); }
    void campo(const char* n, int v) { o.insert(QLatin1String(n), v); }
    void campo(const char* n, bool v) { o.insert(QLatin1String(n), v); }
    // Amounts travel as text, so a decimal such as 0.10 does not pass through the binary floating
    // point of a JSON number.
    void campo(const char* n, const vk::Decimal& v) { o.insert(QLatin1String(n), v.toString()); }
    void campo(const char* n, const QDate& v) { o.insert(QLatin1String(n), v.isValid() ? v.toString(Qt::ISODate) : QString()); }
};

// Reads the names back with the same overloads as the writer. A name absent from the text leaves
// the field as it was, so a sale saved without some field keeps that field's default.
struct Leitura {
    QJsonObject o;
    void campo(const char* n, QString& v) const
    {
        if (o.contains(QLatin1String(n))) v = o.value(QLatin1String(n)).toString();
    }
    void campo(const char* n, int& v) const
    {
        if (o.contains(QLatin1String(n))) v = o.value(QLatin1String(n)).toInt();
    }
    void campo(const char* n, bool& v) const
    {
        if (o.contains(QLatin1String(n))) v = o.value(QLatin1String(n)).toBool();
    }
    void campo(const char* n, vk::Decimal& v) const
    {
        const QString t = o.value(QLatin1String(n)).toString();
        // An absent name and an empty text both keep the present amount; a text that is no decimal
        // raises DecimalError, which deJson turns into its error.
        if (!t.isEmpty()) v = vk::Decimal::parse(t);
    }
    void campo(const char* n, QDate& v) const
    {
        if (o.contains(QLatin1String(n))) v = QDate::fromString(o.value(QLatin1String(n)).toString(), Qt::ISODate);
    }
};

// The member's own name becomes the JSON key, so renaming a member in the struct changes the
// stored format: texts saved under the old name would then read back as the default.
#define VK_CAMPO(x) v.campo(#x, r.x)

// One template serves both directions: with a writer and a const record the fields are saved, with
// a reader and a mutable record they are filled. The last parameter is an unused null pointer
// whose type picks the overload for the record.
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

template <typename V, typename R> void campos(V& v, R& r, ChequeDigitado*)
{
    VK_CAMPO(banco); VK_CAMPO(agencia); VK_CAMPO(cheque); VK_CAMPO(vencimento); VK_CAMPO(valor); VK_CAMPO(conta);
    VK_CAMPO(emitente);
}

// Holds the plain fields; Parcelas, Cheques and Itens are lists and are handled by paraJson and
// deJson. A new member must be named here to survive the round trip, and its type needs a campo
// overload in both structs.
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
    VK_CAMPO(CreditoUsar); VK_CAMPO(ModoReimpressao); VK_CAMPO(TitulosSemBaixa); VK_CAMPO(ImportadaXml); VK_CAMPO(Hora);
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

template <typename T> QList<T> listaDeJson(const QJsonValue& valor)
{
    QList<T> lista;
    for (const QJsonValue& x : valor.toArray()) {
        // A fresh item per element: names missing from one object fall back to defaults and not to
        // the values of the element before.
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
    e.o.insert(QStringLiteral("Parcelas"), listaParaJson(Parcelas));
    e.o.insert(QStringLiteral("Cheques"), listaParaJson(Cheques));
    e.o.insert(QStringLiteral("Itens"), listaParaJson(Itens));
    return QString::fromUtf8(QJsonDocument(e.o).toJson(QJsonDocument::Compact));
}

// Reads a saved sale into a local copy and moves it to the caller after the last list has been
// read. On false, venda is as it was, and erro, when given, holds the reason.
bool VendaFechada::deJson(const QString& texto, VendaFechada& venda, QString* erro)
{
    QJsonParseError falha{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &falha);
    // Itens is the mark of a sale: an empty list passes, a missing one does not. The parser
    // reports no error for valid JSON that is something else, such as [] or {}, hence the separate
    // text.
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("Itens"))) {
        if (erro) *erro = falha.error != QJsonParseError::NoError ? falha.errorString() : QStringLiteral("não é uma venda");
        return false;
    }
    VendaFechada v;
    try {
        const Leitura l{doc.object()};
        campos(l, v, static_cast<VendaFechada*>(nullptr));
        v.Parcelas = listaDeJson<ParcelaVenda>(l.o.value(QStringLiteral("Parcelas")));
        v.Cheques = listaDeJson<ChequeDigitado>(l.o.value(QStringLiteral("Cheques")));
        v.Itens = listaDeJson<ItemVendido>(l.o.value(QStringLiteral("Itens")));
    } catch (const vk::DecimalError& e) {
        if (erro) *erro = e.message();
        return false;
    }
    venda = std::move(v);
    return true;
}

namespace {

using vk::Decimal;

// Puts a zero before the number: 15 becomes "015" and 0 becomes "00", so the text handed to insere
// is not empty.
QString zl(qint64 n) { return QStringLiteral("0") + QString::number(n); }
QString mda(const QDate& d) { return FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), d); }
QString dec(const Decimal& v) { return v.toString(); }
Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }
// Keeps the digits and at most nine of them, so the result fits an int: 999999999 is below
// 2147483647. A text without digits gives 0.
int inteiro(const QString& texto) { return SoNumeros(texto).left(9).toInt(); }

// The printer's date (six digits, day, month, year); a printer that answers no date gives today.
QDate dataDaImpressora(const QString& texto)
{
    const QString d = SoNumeros(texto);
    if (d.size() >= 6) {
        // The text "150324" gives 15 March 2024: day from positions 0-1, month from 2-3, year from
        // 4-5 added to 2000. Digits after the sixth are ignored, and an impossible date such as
        // "310224" falls through to today.
        const QDate data(2000 + d.mid(4, 2).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
        if (data.isValid()) return data;
    }
    return QDate::currentDate();
}

// A coupon key (number, desk, date) already stored: the sale is refused whole.
class VendaJaGravada : public vk::db::DbError {
public:
    using vk::db::DbError::DbError;
};

VendaGravada falha(VendaGravada r, const QString& motivo, const QString& causa)
{
    // Assigns the base part of the result alone. What the run had already put into r, such as
    // NumeroCupom or CupomJaGravado, stays for the caller to read beside the reason.
    static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(motivo);
    r.Causa = causa;
    return r;
}

void gravaChequesDaVenda(TdtmReceber& receber, const VendaFechada& v, int cupom)
{
    gravaChequesDoDocumento(receber, v.Cheques, cupom, QStringLiteral("CF"), v.CodCliente, v.CodVendedor, v.NomeCliente);
}

bool modeloNumeraPorGerador(int modelo)
{
    return ehUmDosModelos(modelo, {ModeloImpressora::MatricialLayout2, ModeloImpressora::CupomGrafico, ModeloImpressora::CupomGraficoExpedicao});
}

// What one run of storing works with: the sale, its number and date, and the running totals.
class Gravador {
public:
    // Keeps references to what it is given, so the operation, the sale, the hooks and the result
    // must outlive it. The sale is not const: CreditoUsar is rewritten while storing.
    Gravador(Operacao& op, TfrmFuncoesAplicativo& funcoes, VendaFechada& venda, const GanchosGravacao& ganchos, VendaGravada& r)
        : op(op), api(op.aplicativo()), funcoes(funcoes), v(venda), g(ganchos), r(r)
    {
    }
    void grava();

private:
    // Header and items only: a reprint (its sales made the rest when stored) and a sale read
    // from its file (sold elsewhere).
    bool soCupomEItens() const { return v.ModoReimpressao || v.ImportadaXml; }
    // A row of the sale. The counter's texts are cleaned as every row of the main module is; a
    // file's texts are stored as the file holds them. Empty values keep the column's default.
    void insere(const QString& tabela, const QStringList& pares)
    {
        if (!v.ImportadaXml) {
            api.INSERTFILE(tabela, pares);
            return;
        }
        QStringList usados;
        // Steps over the list two at a time; {"A", "1", "B", ""} leaves just A and 1. The test on
        // i + 1 keeps a last name without a value from being read past the end.
        for (qsizetype i = 0; i + 1 < pares.size(); i += 2)
            if (!pares[i + 1].isEmpty()) usados << pares[i] << pares[i + 1];
        api.INSERTFILE_LOG(tabela, usados);
    }
    void marca(const QString& texto)
    {
        if (g.marca) g.marca(texto);
    }
    void numeroDataCaixa();
    void atributos();
    void creditoDoCliente();
    void cabecalho();
    void itens();
    void item(const ItemVendido& it, const Decimal& percentual);
    // The PIS/COFINS situation: the counter keeps its number, a file its two digits ("01").
    QString cstPc(const ItemVendido& it) const
    {
        return v.ImportadaXml ? QString::number(it.cst_PC).rightJustified(2, QLatin1Char('0')) : QString::number(it.cst_PC);
    }
    void serial(const ItemVendido& it);
    void lotes(const ItemVendido& it);
    void cliente();
    void saldoFlex();
    void cheques();
    void receber();
    void caixa();
    void auditoria();
    void mensagemCredito();
    // A cash-desk entry of the sale (desk 0: the open desk of the kind).
    void historico(int tipo, const Decimal& valor, const QString& texto, const QString& forma = {})
    {
        funcoes.GravaHistorico_(tipo, valor, texto, forma, v.SegundoCaixa, false, 0, 0);
    }
    // The entry of a payment form by its text (upper case); false when the text names none.
    bool historicoDaForma(const QString& formaMaiuscula, const QString& formaTexto, const Decimal& valor);
    void caixaGeral(const QString& conta, const QString& texto, const Decimal& valor, int contaDinheiro)
    {
        funcoes.LancaCaixaGeral(op, conta, texto, valor, r.DataVenda, contaDinheiro);
    }
    TdtmReceber& rec()
    {
        r.ReceberPendente = true;
        return op.receber();
    }

    Operacao& op;
    TdtmAplicativo& api;
    TfrmFuncoesAplicativo& funcoes;
    VendaFechada& v;
    const GanchosGravacao& g;
    VendaGravada& r;

    int cupom = 0;
    QString n;      // the coupon number's text
    QString forma1; // the first form as stored (a card company's kind)
    QString entrega, empresa;
    // Filled item by item: the sale at list prices, read by saldoFlex, and the commission amount,
    // which receber turns into a percentage.
    Decimal totalLista, totalComissao;
    // What the first and second payment forms contribute once change is taken off; caixa sets them
    // and auditoria reads valor2.
    Decimal valor1, valor2;
    struct PrecosProduto {
        Decimal lista[3]; // VLR_VEN, VLR_VEN_2, VLR_VEN_3
        Decimal compra, custo;
    };
    QHash<int, PrecosProduto> precos;
    // Optional because it can be built only when the salesperson and the product codes are known,
    // in itens; item dereferences it without a test.
    std::optional<vk::precos::ComissoesItens> comissoes;
    bool caixaFeito = false;
};

// Settles the coupon key. The mode's first character chooses: "1" takes the typed number and typed
// date, "2" the generator and typed date, "3" the number handed in and the printer's date, and
// anything else the generator and the printer's date. It must run first, since the key test, the
// texts and the rows are built from cupom, n and r.DataVenda. For a printer model that does not
// number by generator, the number handed in is used in those modes too.
void Gravador::numeroDataCaixa()
{
    const QString modo = v.chkPermiteDigCupom.trimmed().left(1);
    const int entregue = inteiro(v.NumeroCupom);
    const auto doGerador = [&] {
        return modeloNumeraPorGerador(v.ModeloImpressora) ? api.BuscaGerador(QStringLiteral("GERA_CODIGO_CUPOM_NF")) : entregue;
    };
    const QDate digitada = v.DataDigitada.isValid() ? v.DataDigitada : QDate::currentDate();
    if (modo == QLatin1String("1")) {
        cupom = entregue;
        r.DataVenda = digitada;
    } else if (modo == QLatin1String("2")) {
        cupom = doGerador();
        r.DataVenda = digitada;
    } else if (modo == QLatin1String("3")) {
        cupom = entregue;
        r.DataVenda = dataDaImpressora(v.DataImpressora);
    } else {
        cupom = doGerador();
        r.DataVenda = dataDaImpressora(v.DataImpressora);
    }
    r.NroCaixa = inteiro(v.CaixaImpressora);
    // An NFC-e replaces both number and desk: number 1234 of series 2 is stored as coupon 1234 of
    // desk 2. The date chosen above stays.
    if (v.NumeroNfce > 0) {
        cupom = v.NumeroNfce;
        r.NroCaixa = v.SerieNfce;
    }
    n = QString::number(cupom);
    r.NumeroCupom = n;
    r.DataVendaTexto = r.DataVenda.toString(QStringLiteral("dd/MM/yyyy"));
}

// Works out the attributes the later steps branch on. For TipoVenda the later assignment wins: a
// sale on credit is "P" and others "V", a loaded service-order package makes it "OS", and the kind
// of an original sale overrides them all.
void Gravador::atributos()
{
    forma1 = v.Forma;
    // With a card company as the form, the stored text is the card's kind; v.Forma keeps its own
    // text for the cash-desk step.
    if (v.CodCartaoForma > 0)
        forma1 = v.TipoCartaoForma == QLatin1String("D") ? QStringLiteral("CARTAO DEBITO") : QStringLiteral("CARTAO CREDITO");
    r.TipoVenda = v.Forma.toUpper() == QLatin1String("VENDA A PRAZO") || v.IndiceForma == 5 ? QStringLiteral("P") : QStringLiteral("V");
    if (v.NroPacoteCarregado > 0 && v.OrigemPacote.trimmed().toUpper() == QLatin1String("OS")) r.TipoVenda = QStringLiteral("OS");
    if (!v.TipoVendaDoOriginal.isEmpty()) r.TipoVenda = v.TipoVendaDoOriginal;
    r.Hora = v.Hora.isEmpty() ? QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) : v.Hora;
    entrega = v.chkPendente && v.PendenteEntrega ? QStringLiteral("T") : QStringLiteral("F");
    // When the question about lowering stock was not shown, its answer is ignored and stock is
    // lowered; when shown, the answer decides.
    r.BaixaEstoque = !v.BaixarEstoqueVisivel || v.BaixarEstoque;
    // A receivables charge by card, a reprint (its sales lowered their stock when stored) and a
    // sale read from its file (its stock was not lowered here).
    if (v.ReceberCartao || soCupomEItens()) r.BaixaEstoque = false;
    empresa = funcoes.Load_Cod_Empresa();
}

void Gravador::creditoDoCliente()
{
    const bool aPrazo = r.TipoVenda == QLatin1String("P");
    // On a credit sale, customer credit can pay just the part covered by the second form; without
    // one there is nothing to apply it to. The amount is then cleared, so the header stores zero
    // and mensagemCredito stays silent.
    if (!(v.CreditoUsar > 0) || v.CodCliente <= 0 || (aPrazo && !(v.ValorPago2 > 0))) {
        v.CreditoUsar = Decimal();
        return;
    }
    const Decimal limite = aPrazo ? v.ValorPago2 : v.ValorAPagar;
    // The amount the call returns replaces the amount asked for. cabecalho writes it to
    // VLR_CRE_USADO and mensagemCredito shows it, so this step has to come before both.
    v.CreditoUsar = r2(funcoes.BaixaCreditosCliente(rec(), QString::number(v.CodCliente), v.CreditoUsar, limite));
    historico(23, v.CreditoUsar, QStringLiteral("Baixa de crédito de ") + v.NomeCliente);
}

void Gravador::cabecalho()
{
    QString endereco = v.EnderecoCliente.toUpper().left(50);
    // A sale of the second desk is marked by a star in the 50th character of the address: the text
    // is cut or padded to 49 first, so "RUA A" gets 44 blanks and then the star.
    if (v.SegundoCaixa) endereco = endereco.left(49).leftJustified(49, QLatin1Char(' ')) + QLatin1Char('*');
    // VLR_PAG stores both payments added up and VLR_PAG2 the second alone, the split copiaDoCupom
    // relies on when it reads the row back.
    insere(QStringLiteral("Cupom_Fiscal"), {
        QStringLiteral("NRO_CUPOM"), zl(cupom),
        QStringLiteral("NRO_CX"), zl(r.NroCaixa),
        QStringLiteral("DATA_CUPOM"), mda(r.DataVenda),
        QStringLiteral("HORA"), r.Hora,
        QStringLiteral("cod_emp"), empresa,
        QStringLiteral("COD_CLI"), zl(v.CodCliente),
        QStringLiteral("COD_VEN"), zl(v.CodVendedor),
        QStringLiteral("VLR_PRO"), dec(v.TotalFechamento),
        QStringLiteral("VLR_ACR"), dec(v.Acrescimo),
        QStringLiteral("VLR_FRETE"), dec(v.Frete),
        QStringLiteral("VLR_DES"), dec(v.Desconto),
        QStringLiteral("VLR_ENTRADA"), dec(v.Entrada),
        QStringLiteral("SUB_TOT"), dec(v.ValorAPagar),
        QStringLiteral("VLR_PAG"), dec(v.ValorPago1 + v.ValorPago2),
        QStringLiteral("VLR_PAG2"), dec(v.ValorPago2),
        QStringLiteral("VLR_TRO"), dec(v.Troco),
        QStringLiteral("vlr_troco_amigo"), dec(v.ValorTrocoAmigo),
        QStringLiteral("TIP_VEN"), r.TipoVenda,
        QStringLiteral("NOM_CLI"), v.NomeCliente.toUpper().left(50),
        QStringLiteral("END_CLI"), endereco,
        QStringLiteral("CPF_CLI"), v.CpfCliente.left(18),
        QStringLiteral("OPERADOR"), v.NomeVendedor.left(30),
        QStringLiteral("CID_CLI"), v.CidadeCliente.left(30),
        QStringLiteral("COD_FORMA"), QStringLiteral("0"),
        QStringLiteral("FORMA_PAG"), forma1.left(15),
        QStringLiteral("FORMA_PAG2"), v.Forma2.left(15),
        QStringLiteral("PED_BON"), QString::number(v.CodCartaoForma),
        QStringLiteral("Pla_Vei"), v.PlacaVisivel ? v.Placa.left(10) : QString(),
        QStringLiteral("Modelo_Ecf"), v.TipoDocumento,
        QStringLiteral("BAIXA_ESTOQUE"), r.BaixaEstoque ? QStringLiteral("T") : QStringLiteral("F"),
        QStringLiteral("Entrega_Pendente"), entrega,
        QStringLiteral("OBS_1"), v.Obs1.toUpper().left(50),
        QStringLiteral("OBS_2"), v.Obs2.toUpper().left(50),
        QStringLiteral("VLR_CRE_USADO"), dec(v.CreditoUsar),
        QStringLiteral("Nro_comanda"), zl(v.NroComanda),
        QStringLiteral("NRO_TAB"), QStringLiteral("0") + v.TabelaPreco.trimmed().left(1),
    });
}

void Gravador::itens()
{
    // The sale's overall discount (positive) or surcharge (negative) as a percentage.
    Decimal percentual;
    if (!v.Acrescimo.isZero() || !v.Desconto.isZero()) {
        // Example with a total of 200: a discount of 20 leaves 180, which is 90 percent, so
        // percentual is 10; a surcharge of 10 gives 210, or 105 percent, and percentual is -5.
        // Freight takes no part. A total of zero leaves the percentage at zero and avoids the
        // division.
        const Decimal total = r2(v.Acrescimo + v.TotalFechamento - v.Desconto);
        if (!v.TotalFechamento.isZero()) {
            const Decimal parte = ArredondaCasas(6, (total * 100).divide(v.TotalFechamento, 8));
            percentual = ArredondaCasas(6, Decimal(100) - parte);
        }
    }
    marca(QStringLiteral("8 / ") + n);
    // The items' stock moves as one batch: the stock settings, the queue of moves that waited
    // and each product's shared stock and kind are read once for the sale, not per item.
    TfrmFuncoesAplicativo::LoteEstoque lote(funcoes);
    QList<int> produtos;
    produtos.reserve(v.Itens.size());
    for (const ItemVendido& it : v.Itens) produtos << it.cod_mer;
    lote.conhece(produtos);
    // The products' prices and costs and the salesperson's commission rates, read together for
    // the sale: a stock move changes neither.
    static const QString sqlPrecos =
        QStringLiteral("SELECT COD_RED, VLR_VEN, VLR_VEN_2, VLR_VEN_3, VLR_COM, VLR_CUS FROM MERCADORIAS WHERE COD_RED %1");
    // Fills precos keyed by product code; an amount that cannot be read counts as zero. A code
    // without a row gets no entry, which item handles.
    vk::dados::lePorCodigos(api.mainDb, &api.mainTx, sqlPrecos, {}, produtos, [this](vk::db::Query& q) {
        const auto valor = [&q](int i) { return vk::decimalOf(q.value(i)).value_or(Decimal()); };
        PrecosProduto& p = precos[q.value(0).toInt()];
        for (int i = 0; i < 3; ++i) p.lista[i] = valor(1 + i);
        p.compra = valor(4);
        p.custo = valor(5);
    });
    comissoes.emplace(funcoes, v.CodVendedor, produtos);
    for (const ItemVendido& it : v.Itens) {
        // The counter's list may hold a row not filled in; a file's items are all stored.
        if (!v.ImportadaXml && (it.cod_mer <= 0 || !(it.vlr_uni > 0) || !(it.qtd_ven > 0) || !(it.sub_tot > 0))) continue;
        item(it, percentual);
    }
}

void Gravador::item(const ItemVendido& it, const Decimal& percentual)
{
    Decimal unitario = it.vlr_uni, subtotal = it.sub_tot;
    if (!percentual.isZero()) {
        // The unit price is rounded first and the subtotal taken from it, so quantity times price
        // matches the row. With 10 percent and two decimals, 9.99 becomes 8.99 and 100 units give
        // 899.00, where discounting the old subtotal would give 899.10.
        unitario = ArredondaCasas(v.CasasVenda, it.vlr_uni - PorCento(it.vlr_uni, percentual));
        subtotal = r2(it.qtd_ven * unitario);
    }
    marca(QStringLiteral("8.1 / ") + percentual.toShortString() + QLatin1Char('=') + unitario.toShortString() + QLatin1Char('=')
          + subtotal.toShortString());

    // The stock: a service order's sale and a sale that keeps the stock on a fiscal printer move
    // the secondary stocks only; without the stock lowered and without a fiscal printer, nothing.
    marca(QStringLiteral("8.2..") + QString::number(it.cod_mer));
    const bool os = r.TipoVenda == QLatin1String("OS");
    if (!soCupomEItens() && (os || r.BaixaEstoque || v.EmiteFiscal)) {
        MovimentoItem m;
        m.produto = it.cod_mer;
        m.documento = cupom;
        // True for a service order and for a sale that keeps the main stock: MovimentaEstoqueItem
        // then leaves out qtd_est, the last sale date and the stock log.
        m.soSegundoEstoque = os || !r.BaixaEstoque;
        m.grade = it.grade;
        m.data = r.DataVenda;
        m.quantidade = it.qtd_ven;
        m.idGrade = it.id_Grade;
        m.emiteFiscal = v.EmiteFiscal;
        m.pendente = v.chkPendente && v.PendenteEntrega;
        m.historico = QStringLiteral("CFV. ") + v.NomeCliente;
        MovimentaEstoqueItem(funcoes, m);
    }
    marca(QStringLiteral("8.2.1"));

    // A product no longer in the register sells at no list price, purchase price or cost.
    const PrecosProduto produto = precos.value(it.cod_mer);
    // Table 1 reads VLR_VEN and 2 reads VLR_VEN_2; any other number, 0 included, reads VLR_VEN_3.
    const Decimal lista = produto.lista[it.nro_Tab == 1 ? 0 : it.nro_Tab == 2 ? 1 : 2];
    totalLista = r2(totalLista + r2(lista * it.qtd_ven));
    const Decimal vlrCom = produto.compra;
    const Decimal vlrCus = produto.custo;
    marca(QStringLiteral("8.2.2"));

    totalComissao += comissoes->valor(it.cod_mer, subtotal);
    marca(QStringLiteral("8.3"));

    // VLR_UNI is the price after the sale's percentage and VLR_UNI_O the one before it. On a
    // pending delivery QTD_PEND starts at the full quantity, otherwise at 0.
    insere(QStringLiteral("ItensCupom"), {
        QStringLiteral("NRO_CUPOM"), zl(cupom),
        QStringLiteral("NRO_CX"), zl(r.NroCaixa),
        QStringLiteral("NRO_ITEM"), zl(it.Nro_Item),
        QStringLiteral("ATO_COOP"), it.Ato_c,
        QStringLiteral("COD_MER"), zl(it.cod_mer),
        QStringLiteral("VLR_COM"), dec(vlrCom),
        QStringLiteral("VLR_CUS"), dec(vlrCus),
        QStringLiteral("COD_CLI"), zl(v.CodCliente),
        QStringLiteral("COD_VEN"), zl(v.CodVendedor),
        QStringLiteral("COD_FORMA"), QStringLiteral("0"),
        QStringLiteral("VLR_UNI"), dec(unitario),
        QStringLiteral("VLR_UNI_O"), dec(it.vlr_uni),
        QStringLiteral("SUB_TOT"), dec(subtotal),
        QStringLiteral("QTD_VEN"), dec(it.qtd_ven),
        QStringLiteral("ALIQUOTA"), it.aliquota.left(2),
        QStringLiteral("DATA_CUPOM"), mda(r.DataVenda),
        QStringLiteral("HORA"), r.Hora,
        QStringLiteral("QTD_PEND"), entrega == QLatin1String("T") ? dec(it.qtd_ven) : QStringLiteral("0"),
        QStringLiteral("GRADE"), it.grade.left(30),
        QStringLiteral("Id_GRADE"), zl(it.id_Grade),
        QStringLiteral("COMPL_ADC"), QString(it.serialnumber).replace(QLatin1Char(','), QLatin1Char('.')).left(50),
        QStringLiteral("cfop_nfce"), it.cfop_vda.left(5),
        QStringLiteral("cst_Pc"), cstPc(it),
        QStringLiteral("cst_Icms"), it.cst_icms.left(5),
        QStringLiteral("aliq_Pis"), dec(it.aliq_pis),
        QStringLiteral("aliq_cofins"), dec(it.aliq_cofins),
        QStringLiteral("aliq_icms"), dec(it.aliq_icms),
        QStringLiteral("Aliq_icms_st"), dec(it.aliq_icm_st),
        QStringLiteral("aliq_fcp"), dec(it.aliqFcp),
        QStringLiteral("e_servico"), it.e_servic,
        QStringLiteral("NRO_TAB"), zl(it.nro_Tab),
    });
    marca(QStringLiteral("8.4"));

    if (!it.serialnumber.trimmed().isEmpty() && !soCupomEItens()) {
        serial(it);
        if (v.chkLoteCompra) lotes(it);
    }
    marca(QStringLiteral("8.5"));
}

// Marks a serial number as sold. A row found for the same serial and product is updated; otherwise
// a new one is inserted, with the columns of the sale shared by both routes through venda.
void Gravador::serial(const ItemVendido& it)
{
    const QString texto = it.serialnumber.trimmed();
    const QVariantMap chave{{QStringLiteral("s"), texto}, {QStringLiteral("m"), it.cod_mer}};
    const QString onde = QStringLiteral("SERIALNUMBER = :s and COD_MER = :m");
    const QVariantMap achado = api.primeiraLinha(QStringLiteral("SERIALNUMBER"), onde, chave, QStringLiteral("CONTROL, PLANO_CEL, VLR_COM"));
    const QStringList venda{
        QStringLiteral("Data_Venda"), mda(r.DataVenda),
        QStringLiteral("Ativo"), QStringLiteral("F"),
        QStringLiteral("Numero_cel"), it.numerofone,
        QStringLiteral("COD_CLI"), zl(v.CodCliente),
        QStringLiteral("COD_VEN"), zl(v.CodVendedor),
        QStringLiteral("NRO_CUPOM"), zl(cupom),
        QStringLiteral("NRO_CX"), zl(r.NroCaixa),
        QStringLiteral("NRO_ITEM"), zl(it.Nro_Item),
        QStringLiteral("VLR_VEN"), dec(it.vlr_uni),
    };
    if (!achado.isEmpty()) {
        // An imported row keeps its IMPORTACAO mark; other rows take the plan of the item sold.
        const QString plano = achado.value(QStringLiteral("PLANO_CEL")).toString().trimmed() == QLatin1String("IMPORTACAO")
                                  ? QStringLiteral("IMPORTACAO")
                                  : it.planoFone;
        Decimal vlrCom = vk::decimalOf(achado.value(QStringLiteral("VLR_COM"))).value_or(Decimal());
        // A purchase value already on the serial wins; the product's VLR_COM fills in when it is
        // zero or unreadable.
        if (vlrCom.isZero())
            vlrCom = vk::decimalOf(api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :m"), chave, QStringLiteral("VLR_COM"))
                                       .value(QStringLiteral("VLR_COM")))
                         .value_or(Decimal());
        QVariantMap p = chave;
        p.insert(QStringLiteral("ctl"), achado.value(QStringLiteral("CONTROL")));
        api.UPDATEFILE_Matriz(QStringLiteral("SERIALNUMBER"), QStringLiteral("CONTROL = :ctl and ") + onde,
                              venda + QStringList{QStringLiteral("plano_cel"), plano, QStringLiteral("VLR_COM"), dec(vlrCom)}, p);
        return;
    }
    // The sale holds the GERADOR turn, so no other workstation takes the same Control meanwhile.
    const int controle = api.BuscaUltimo(QStringLiteral("Control"), QStringLiteral("SERIALNUMBER"));
    api.INSERTFILE(QStringLiteral("SERIALNUMBER"), QStringList{
        QStringLiteral("Control"), zl(controle),
        QStringLiteral("SerialNumber"), texto,
        QStringLiteral("COD_MER"), zl(it.cod_mer),
        QStringLiteral("COD_FOR"), QStringLiteral("0"),
        QStringLiteral("NRO_NOT"), QStringLiteral("0"),
        QStringLiteral("INTEGRADORC"), QStringLiteral("0"),
        QStringLiteral("VLR_COM"), QStringLiteral("0"),
    } + venda);
}

// The lots text holds entries split by ';', each with number, manufacture date, expiry date and
// quantity split by '^'. In "L1^2024-01-10^2025-01-10^3;L2^^^2" the second lot has no dates and a
// quantity of 2.
void Gravador::lotes(const ItemVendido& it)
{
    struct Parte {
        QString numero;
        QDate fabricacao, validade;
        Decimal quantidade;
    };
    QList<Parte> partes;
    for (const QString& l : it.lotes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList c = l.split(QLatin1Char('^'));
        // value(3) gives an empty text when the entry is short, so reading it ahead of the size
        // test does not go out of range; a short entry or a quantity not above zero is skipped.
        const auto qtd = Decimal::fromString(c.value(3));
        if (c.size() < 4 || !qtd || !(*qtd > 0)) continue;
        partes.append({c[0], QDate::fromString(c[1], Qt::ISODate), QDate::fromString(c[2], Qt::ISODate), *qtd});
    }
    // With no usable entry, the item's own lot fields count as a single lot for the full quantity.
    if (partes.isEmpty()) partes.append({it.nro_lote, it.data_fab, it.data_val, it.qtd_ven});
    for (const Parte& p : partes) {
        api.INSERTFILE(QStringLiteral("LOTES_COMPRA"), {
            QStringLiteral("IntegradorC"), zl(r.NroCaixa),
            QStringLiteral("Nro_Nota"), zl(cupom),
            QStringLiteral("Nro_Lote"), p.numero.left(20),
            QStringLiteral("Nro_item"), zl(it.Nro_Item),
            QStringLiteral("Tipo_ope"), QStringLiteral("V"),
            QStringLiteral("Cod_mer"), zl(it.cod_mer),
            QStringLiteral("cod_for"), zl(v.CodCliente),
            QStringLiteral("data_val"), p.validade.isValid() ? mda(p.validade) : QString(),
            QStringLiteral("DATA_FAB"), p.fabricacao.isValid() ? mda(p.fabricacao) : QString(),
            QStringLiteral("Data_compra"), mda(r.DataVenda),
            QStringLiteral("qtd_lote"), dec(p.quantidade),
        });
        // Besides the sale row of kind V, the purchase rows of kind C for the same product, lot
        // and manufacture date lose the quantity sold.
        QVariantMap params{{QStringLiteral("q"), p.quantidade}, {QStringLiteral("m"), it.cod_mer}, {QStringLiteral("l"), p.numero}};
        QString onde = QStringLiteral("COD_MER = :m and Tipo_ope = 'C' and NRO_LOTE = :l and ");
        if (p.fabricacao.isValid()) {
            onde += QStringLiteral("DATA_FAB = :f");
            params.insert(QStringLiteral("f"), p.fabricacao);
        } else {
            // SQL's = matches no row against null, so a lot without a manufacture date needs its
            // own test.
            onde += QStringLiteral("DATA_FAB is null");
        }
        api.UPDATEFILE(QStringLiteral("LOTES_COMPRA"), QStringLiteral("qtd_DISP = qtd_DISP - :q"), onde, params);
    }
}

void Gravador::cliente()
{
    if (v.CodCliente <= 0) return;
    TdtmReceber& receber = rec();
    funcoes.GravaCartao_Fidel(receber, v.CodCliente, cupom, r.NroCaixa, r.DataVenda, v.ValorAPagar);
    try {
        receber.UPDATEFILE(QStringLiteral("CLIENTES"), QStringLiteral("Data_spc = :d"), QStringLiteral("codigo = :c"),
                           {{QStringLiteral("d"), r.DataVenda}, {QStringLiteral("c"), v.CodCliente}});
    } catch (const vk::db::DbError&) {
        // the date of the last purchase is informative: a failure does not stop the sale
    }
}

void Gravador::saldoFlex()
{
    // Compares the goods total before the overall discount with the same goods at list price: 110
    // against a list of 100 gives 10, and 95 gives -5. totalLista is complete only after itens.
    const Decimal saldo = r2(v.TotalFechamento - totalLista);
    if (!v.chkVlrFlex || saldo.isZero()) return;
    api.INSERTFILE(QStringLiteral("MOV_Saldo_Flex"), {
        QStringLiteral("COD_MOV"), zl(api.BuscaGerador(QStringLiteral("GERA_COD_MOV_SALDO_FLEX"))),
        QStringLiteral("NRO_VENDA"), zl(cupom),
        QStringLiteral("NRO_CX"), zl(r.NroCaixa),
        QStringLiteral("DATA"), mda(r.DataVenda),
        QStringLiteral("Historico"), QStringLiteral("Cupom Fiscal - Nr.") + n + QStringLiteral(" Cx.") + QString::number(r.NroCaixa),
        QStringLiteral("COD_ven"), zl(v.CodVendedor),
        QStringLiteral("COD_Cli"), zl(v.CodCliente),
        QStringLiteral("VLR_Venda"), dec(v.TotalFechamento),
        QStringLiteral("VLR_Venda_Orig"), dec(totalLista),
        QStringLiteral("VLR_Saldo_flex"), dec(saldo),
    });
}

void Gravador::cheques()
{
    const QString pre = QStringLiteral("CHEQUE PRE");
    if (!v.chkLancaChqPre || (v.Forma.toUpper() != pre && v.Forma2.toUpper() != pre)) return;
    gravaChequesDaVenda(rec(), v, cupom);
}

void Gravador::receber()
{
    // Titles are made for a sale on credit that lowers stock, or that asks for them without it
    // through TitulosSemBaixa.
    if (r.TipoVenda != QLatin1String("P") || soCupomEItens() || !(r.BaixaEstoque || v.TitulosSemBaixa)) return;
    const QString titulo = n + QStringLiteral(" - ") + QString::number(r.NroCaixa);
    r.NumeroTitulo = titulo;
    r.ClienteTitulo = v.CodCliente;
    // The commission amount as a percentage of the amount payable: 5 on 200 gives 2.5. The zero
    // test also keeps the division from failing.
    const Decimal comissao =
        totalComissao.isZero() || v.ValorAPagar.isZero() ? Decimal() : r2((totalComissao * 100).divide(v.ValorAPagar, 8));
    // The title's number and customer are already in the result at this point, so they are
    // reported even when no titles are written here.
    if (v.ControleC != 1) return;
    const QString marcaCheques = v.SegundoCaixa ? QStringLiteral("2") : QStringLiteral("F");
    const int vezes = int(v.Vezes.round(0, vk::Rounding::TowardZero).units());
    const QString caixaTexto = zl(r.NroCaixa);
    TdtmReceber& receber = rec();
    const auto titulo1 = [&](int parcela, int total, const QDate& vencimento, const Decimal& valor) {
        receber.INSERTCONTA(v.CodCliente, v.CodVendedor, parcela, total, marcaCheques, titulo, QString(), v.NomeCliente, r.DataVenda,
                            vencimento, valor, v.ValorTitulo, v.TaxaJD, comissao, QStringLiteral("CF"), n, caixaTexto, empresa,
                            v.PlanoContas);
    };
    if (v.chkParcelas) {
        const int total = v.Entrada.isZero() ? vezes : vezes + 1;
        for (const ParcelaVenda& p : v.Parcelas) titulo1(p.nro_par, total, p.dtv_par, p.vlr_Par);
    } else if (vezes > 0) {
        const bool comEntrada = v.Entrada > 0;
        // A title of 100 with 10 down in three parts leaves 90: three instalments of 30, numbered
        // 2 to 4 of 4, the entry being number 1.
        const Decimal base = comEntrada ? r2(v.ValorTitulo - v.Entrada) : v.ValorTitulo;
        const int total = comEntrada ? vezes + 1 : vezes;
        const int deslocamento = comEntrada ? 1 : 0;
        const Decimal parcela = r2(base.divide(v.Vezes, 8));
        Decimal resto = base;
        for (int i = 1; i <= vezes; ++i) {
            const int numero = i + deslocamento;
            // The due date printed with the instalment (its generated row); the period only
            // when the row is missing.
            QDate vencimento = r.DataVenda.addDays(qint64(i) * v.Periodo);
            for (const ParcelaVenda& p : v.Parcelas)
                if (p.nro_par == numero && p.dtv_par.isValid()) vencimento = p.dtv_par;
            // The last instalment takes what is left, so rounding does not lose cents: 100 in
            // three gives 33.33, 33.33 and 33.34.
            titulo1(numero, total, vencimento, i == vezes ? resto : parcela);
            resto = r2(resto - parcela);
        }
    }
    if (v.chkLib_Lanc_Cx_Geral && v.chkLancaCx_V_Prazo)
        caixaGeral(v.Pc_Venda_Prazo, QStringLiteral("Venda ") + n + QStringLiteral("  ") + v.NomeCliente, v.ValorAPagar, 0);
    // The entry is stored as already paid, as instalment 1 of vezes + 1, dated on the day of the
    // sale, and also goes to the cash desk as kind 7.
    if (v.Entrada > 0 && !v.ModoReimpressao) {
        receber.INSERTCONTAPAGA(v.CodCliente, v.CodVendedor, 1, vezes + 1, 0, v.ContaDinheiro,
                                v.SegundoCaixa ? QStringLiteral("2") : QStringLiteral("0"), titulo, QString(), v.NomeCliente, QString(),
                                r.DataVenda, r.DataVenda, r.DataVenda, v.Entrada, v.ValorTitulo, v.TaxaJD, v.Entrada, Decimal(), Decimal(),
                                Decimal(), comissao, Decimal(), QStringLiteral("CF"), n, QString::number(r.NroCaixa), empresa,
                                v.PlanoContas, QString());
        const QString texto = QStringLiteral("Rec. ENTRADA ") + n + QStringLiteral(" / 1 -") + v.NomeCliente;
        historico(7, v.Entrada, texto);
        if (v.chkLib_Lanc_Cx_Geral) caixaGeral(v.PlanoContas, texto, v.Entrada, v.ContaDinheiro);
    }
}

// Matches the upper-cased form to its kind of desk entry and passes the original text along with
// it. The name of the other form is compared only when it is set, or an empty form text would
// match an empty name. A false result means no entry was written.
bool Gravador::historicoDaForma(const QString& f, const QString& formaTexto, const Decimal& valor)
{
    const QString c = QStringLiteral(" ") + n + QStringLiteral("  ") + v.NomeCliente;
    if (f == QLatin1String("DINHEIRO")) historico(3, valor, QStringLiteral("V.Vista") + c, formaTexto);
    else if (f == QLatin1String("CHEQUE")) historico(10, valor, QStringLiteral("V.Cheque") + c, formaTexto);
    else if (f == QLatin1String("CHEQUE PRE")) historico(11, valor, QStringLiteral("V.Cheque_Pré") + c, formaTexto);
    else if (f == QLatin1String("TICKET")) historico(12, valor, QStringLiteral("V.Ticket") + c, formaTexto);
    else if (!v.NomeFormaOutros.isEmpty() && f == v.NomeFormaOutros.toUpper())
        historico(13, valor, QStringLiteral("V.") + v.NomeFormaOutros + c, formaTexto);
    else if (f == QLatin1String("CARTAO CREDITO")) historico(18, valor, QStringLiteral("V.Cartão Crédito") + c, formaTexto);
    else if (f == QLatin1String("CARTAO DEBITO")) historico(25, valor, QStringLiteral("V.Cartão Débito") + c, formaTexto);
    else return false;
    return true;
}

void Gravador::caixa()
{
    // A sale that leaves the stock alone makes no desk entries here, which covers card charges, as
    // atributos clears BaixaEstoque for them.
    if (!r.BaixaEstoque || soCupomEItens()) return;
    caixaFeito = true;
    const QString f1 = forma1.toUpper(), f2 = v.Forma2.toUpper();
    if (v.chkSegunda_forma_pag && v.ValorPago2 > 0) {
        valor1 = v.ValorPago1;
        valor2 = v.ValorPago2;
        // Change comes out of the cash form first.
        const Decimal excesso = r2(valor1 + valor2 - v.ValorAPagar);
        // Payable 100, paid 60 by card and 50 in cash: the excess of 10 comes off the cash,
        // leaving 60 and 40. With no cash form, a sale on credit loses it from the second form,
        // and otherwise the larger share gives it up, the first on a tie.
        if (excesso > 0) {
            if (f2 == QLatin1String("DINHEIRO")) valor2 = r2(valor2 - excesso);
            else if (f1 == QLatin1String("DINHEIRO")) valor1 = r2(valor1 - excesso);
            else if (f1 == QLatin1String("VENDA A PRAZO")) valor2 = r2(valor2 - excesso);
            else if (valor1 >= valor2) valor1 = r2(valor1 - excesso);
            else valor2 = r2(valor2 - excesso);
        }
    } else {
        // With a single form the amount payable is booked, not the amount handed over, so change
        // does not show up at the desk.
        valor1 = v.ValorAPagar;
        valor2 = Decimal();
    }
    const QString venda = QStringLiteral("Venda ") + n + QStringLiteral("  ") + v.NomeCliente;
    if (valor2 > 0) {
        historicoDaForma(f2, v.Forma2, valor2);
        if (v.chkLib_Lanc_Cx_Geral) caixaGeral(v.PlanoContas, venda, valor2, v.ContaDinheiro);
    }
    if (v.ValorTrocoAmigo > 0)
        historico(101, v.ValorTrocoAmigo, v.TituloTroco + QStringLiteral(": ") + n + QStringLiteral("  ") + v.NomeCliente);
    const QString c = QStringLiteral(" ") + n + QStringLiteral("  ") + v.NomeCliente;
    // The second form is booked by now, so the first share alone goes in as credit. The return
    // also keeps that share out of the general cash; receber has its own entry there for credit
    // sales.
    if (r.TipoVenda == QLatin1String("P")) {
        historico(4, valor1, QStringLiteral("V.Prazo") + c);
        return;
    }
    if (r.TipoVenda == QLatin1String("OS")) {
        historico(9, valor1, QStringLiteral("V.OS") + c);
        return;
    }
    // The cards by the form's own text: a card company's first form (stored as "CARTAO ...")
    // gets the company's entry below instead.
    const QString f = v.Forma.toUpper();
    if (f1 == QLatin1String("CARTAO CREDITO") || f1 == QLatin1String("CARTAO DEBITO")) {
        // When the form's own text is the plain card name, it is booked here; a form carrying
        // another text had its kind set in atributos and is booked below.
        if (f == f1) historicoDaForma(f, v.Forma, valor1);
    } else {
        historicoDaForma(f1, forma1, valor1);
    }
    // A card company as first form: its own share only, when a second form paid the rest.
    if (v.CodCartaoForma > 0) {
        const bool debito = v.TipoCartaoForma == QLatin1String("D");
        funcoes.GravaHistorico_(debito ? 25 : 18, valor1,
                                (debito ? QStringLiteral("V.Debito ") : QStringLiteral("V.Credito ")) + v.NomeCartaoForma + c,
                                v.NomeCartaoForma, false, false, v.CodCartaoForma, 0);
    }
    if (v.chkLib_Lanc_Cx_Geral) caixaGeral(v.PlanoContas, venda, valor1, v.ContaDinheiro);
}

void Gravador::auditoria()
{
    // A cash sale paid in one form reads "F_Rei=F..Bx_Es=T..Tp_vd=V..forma=DINHEIRO|". The parts
    // after the stock flag appear when caixa ran.
    QString log = (v.ModoReimpressao ? QStringLiteral("F_Rei=T..Bx_Es=") : QStringLiteral("F_Rei=F..Bx_Es="))
                  + (r.BaixaEstoque ? QStringLiteral("T") : QStringLiteral("F"));
    if (caixaFeito) {
        log += QStringLiteral("..Tp_vd=") + r.TipoVenda;
        if (valor2 > 0) log += QStringLiteral("..forma=") + v.Forma2 + QLatin1Char('|');
        if (r.TipoVenda == QLatin1String("V")) log += QStringLiteral("..forma=") + forma1 + QLatin1Char('|');
    }
    funcoes.GravaLog_Geral(QStringLiteral("G_C_F"), n + QStringLiteral("...") + log, false);
    if (g.logTemporario) g.logTemporario(QStringLiteral("G_C_F") + n + QStringLiteral("...") + log);
}

void Gravador::mensagemCredito()
{
    // Relies on creditoDoCliente having replaced or cleared CreditoUsar; the same tests decide
    // here which amount the credit was set against.
    if (!(v.CreditoUsar > 0) || v.CodCliente <= 0) return;
    const bool aPrazo = r.TipoVenda == QLatin1String("P");
    if (aPrazo && !(v.ValorPago2 > 0)) return;
    const Decimal referencia = aPrazo ? v.ValorPago2 : v.ValorAPagar;
    r.ReceberPendente = true;
    // "#0.00": two decimals, no grouping, the decimal separator the user reads (the regional
    // setting, a comma when unset).
    const QString regional = vk::os::registryReadString(QStringLiteral("Control Panel\\International"), QStringLiteral("sDecimal")).trimmed();
    // A regional text that is longer than one character, empty or a digit is not usable as a
    // separator, and the comma stands in.
    const QChar separador = regional.size() == 1 && !regional[0].isDigit() ? regional[0] : QLatin1Char(',');
    const auto fmt = [separador](const Decimal& x) {
        return x.round(2, vk::Rounding::HalfAwayFromZero).toString().replace(QLatin1Char('.'), separador);
    };
    r.MensagemCredito = QStringLiteral("Valor total da compra: ") + fmt(referencia) + QStringLiteral("\r\nValor de crédito utilizado: ")
                        + fmt(v.CreditoUsar);
    // A purchase of 100 with 30 of credit adds a balance of 70; when the credit covers it, the
    // line is left out.
    if (referencia > v.CreditoUsar)
        r.MensagemCredito += QStringLiteral("\r\nSaldo para cobrança: ") + fmt(referencia - v.CreditoUsar);
}

void Gravador::grava()
{
    numeroDataCaixa();
    marca(QStringLiteral("71 / ") + n);
    // Workstations store one sale at a time (the GERADOR turn, held until the commit), so the
    // key check below and the serial numbers' Control see every other sale already stored.
    aguardaVezGerador(api.mainDb, api.mainTx);
    // Has to follow the wait for the turn: tested earlier, two workstations could both find the
    // key free. Throwing here leaves before the header or an item of this sale is written.
    if (!api.primeiraLinha(QStringLiteral("CUPOM_FISCAL"), QStringLiteral("NRO_CUPOM = :n and NRO_CX = :c and DATA_CUPOM = :d"),
                           {{QStringLiteral("n"), cupom}, {QStringLiteral("c"), r.NroCaixa}, {QStringLiteral("d"), r.DataVenda}},
                           QStringLiteral("NRO_CUPOM"))
             .isEmpty())
        throw VendaJaGravada(QStringLiteral("Cupom %1 do caixa %2 de %3 já está gravado; a venda não foi gravada outra vez.")
                                 .arg(n, QString::number(r.NroCaixa), r.DataVendaTexto));
    atributos();
    marca(QStringLiteral("72") + n);
    // A reprint joins sales stored before: their credits, points, flex balance, cheques,
    // titles and desk entries were made then, so only the coupon and its items are stored; a
    // sale read from its file made none of them here.
    const bool reimpressao = soCupomEItens();
    // A copy may carry a credit amount; cleared, it is neither taken again nor stored in the
    // header.
    if (reimpressao) v.CreditoUsar = Decimal();
    else creditoDoCliente();
    cabecalho();
    if (v.CodVendedor > 0 && !v.UsuarioLogado.isEmpty() && op.contexto().config)
        op.contexto().config->Grava_Valor_Referencia(QStringLiteral("PDV*V") + v.UsuarioLogado, QString::number(v.CodVendedor));
    marca(QStringLiteral("73") + QString::number(r.NroCaixa));
    // saldoFlex and receber read the totals this call builds up, so it cannot move below them.
    itens();
    marca(QStringLiteral("9 / ") + n);
    if (!reimpressao) {
        cliente();
        saldoFlex();
    }
    marca(QStringLiteral("10 / ") + n);
    if (!reimpressao) cheques();
    marca(QStringLiteral("11 / ") + n);
    receber();
    marca(QStringLiteral("12 / ") + n);
    caixa();
    auditoria();
    marca(QStringLiteral("14 / ") + n);
    mensagemCredito();
}

} // namespace

VendaGravada GravaVenda(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, VendaFechada& venda, const GanchosGravacao& ganchos)
{
    VendaGravada r;
    try {
        Operacao op(ctx);
        Gravador(op, funcoes, venda, ganchos, r).grava();
        // The packages the sale sold go in the same operation: a sale is never stored with its
        // package left to be sold again.
        for (int pacote : venda.Pacotes) {
            if (pacote <= 0) continue;
            if (ganchos.logTemporario) ganchos.logTemporario(QStringLiteral("BX PCT ") + QString::number(pacote));
            // A refusal returns ahead of the commit, so the sale just written is not committed
            // either.
            if (const QString recusa = BaixaPacote(op.aplicativo(), &funcoes, r.NumeroCupom.toInt(), pacote, r.DataVenda); !recusa.isEmpty())
                return falha(r, recusa, recusa);
        }
        // The sale holds its NFC-e number in the same unit of work: no longer drawn-and-open.
        if (venda.NumeroNfce > 0)
            vk::numeros::retem(op.aplicativo(), funcoes, QStringLiteral("NFCE"), venda.NumeroNfce, funcoes.Load_Cod_Empresa().toInt(),
                               venda.SerieNfce);
        // The hook runs in the still open operation with the final result, so what it writes
        // through op is committed with the sale.
        if (ganchos.antesDoCommit) ganchos.antesDoCommit(op, r);
        if (ganchos.marca) ganchos.marca(QStringLiteral("15 / ") + r.NumeroCupom);
        if (!op.commit()) return falha(r, op.erro(), op.erro());
    } catch (const VendaJaGravada& e) {
        // This handler has to stay above the one for DbError, its base class, which would
        // otherwise catch the exception and leave the flag unset.
        r.CupomJaGravado = true;
        return falha(r, e.message(), e.message());
    } catch (const vk::db::DbError& e) {
        return falha(r, QStringLiteral("A venda não foi gravada: ") + e.message(), e.message());
    } catch (const std::exception& e) {
        return falha(r, QStringLiteral("A venda não foi gravada: ") + QString::fromUtf8(e.what()), QString::fromUtf8(e.what()));
    }
    // Reset once the commit has succeeded; after a failure the sale keeps its mode, so another try
    // stores it the same way.
    venda.ModoReimpressao = false;
    return r;
}

// Applies one item's movement to the stock columns. Changes are gathered as triples of column,
// value and operator and sent in one call, so "qtd_est", "3", "-" takes three units from the main
// stock.
void MovimentaEstoqueItem(TfrmFuncoesAplicativo& funcoes, const MovimentoItem& m)
{
    const QString qtd = m.quantidade.toString();
    const QString sinal = m.entrada ? QStringLiteral("+") : QStringLiteral("-");
    const QString empresa = m.empresa.isEmpty() ? funcoes.Load_Cod_Empresa() : m.empresa;
    if (m.apenasQtdEst2) {
        funcoes.Ajusta_Mercadoria(m.produto, {QStringLiteral("qtd_est_2"), qtd, sinal}, empresa);
        return;
    }
    funcoes.EstoqueProducao(m.produto, sinal, m.quantidade);
    QStringList triplas;
    if (m.emiteFiscal) triplas << QStringLiteral("qtd_est_2") << qtd << sinal;
    // Goods sold but not yet delivered add to the pending stock, so the operator is + here and not
    // sinal.
    if (m.pendente) triplas << QStringLiteral("Qtd_est_pend") << qtd << QStringLiteral("+");
    if (!m.soSegundoEstoque) {
        triplas << QStringLiteral("qtd_est") << qtd << sinal;
        // The operator = sets the column; an entry of goods leaves the last sale date alone.
        if (!m.entrada) triplas << QStringLiteral("Data_UltVen") << m.data.toString(QStringLiteral("MM/dd/yyyy")) << QStringLiteral("=");
    }
    funcoes.Ajusta_Mercadoria(m.produto, triplas, empresa);
    if (!m.soSegundoEstoque)
        funcoes.GravaLogEstoque(m.produto, m.historico, m.documento, m.quantidade, sinal, m.data);
    // This call takes a signed quantity and no operator: selling 3 passes -3, an entry of 3 passes
    // 3.
    funcoes.Ajusta_Mercadoria_Est_Grade(QString::number(m.produto), m.grade, m.entrada ? m.quantidade : Decimal() - m.quantidade, m.idGrade);
}


} // namespace vk::frente
