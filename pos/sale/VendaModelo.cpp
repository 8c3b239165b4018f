/*
 * Keeps one sale in memory: two tables for items and instalments, and small structs for totals,
 * payment, customer and cards. Items feed the running totals, but the payment starts from the base
 * handed to iniciaPagamento or defineDevido, not from the totals by itself. Adjustments must be
 * settled into the amount due before the paid amounts are given, because change is worked out
 * against aPagar. The arithmetic is left to the payment rules, whose results are stored here. At
 * closing, preencheVendaFechada copies the state into a VendaFechada, and novaVenda resets it for
 * the next sale.
 */
#include "VendaModelo.h"

#include "GravacaoVenda.h"

#include <base/frmfuncvkq.h>

using vk::Decimal;
using FT = vk::db::FieldType;

// Rebuilds a table from nothing, so rows it held are gone. The order matters: close, replace the
// field list, create the data set from that list, then open it.
void recriaTabela(vk::db::MemTable& t, std::initializer_list<CampoTabela> campos)
{
    t.Close();
    t.clearFields();
    for (const CampoTabela& c : campos) t.addField(QLatin1String(c.nome), c.tipo, c.tamanho, c.escala);
    t.CreateDataSet();
    t.Open();
}

namespace vk::frente {

namespace {

// The item list of a sale: what the receipt prints and storing writes, with each item's NFC-e
// tax data.
void criaItens(vk::db::MemTable& t)
{
    // Fields are looked up by these names in vende, cancela and preencheVendaFechada, so a rename
    // has to be made there too. Strings give a size and Numeric columns a scale: quantities and
    // unit prices keep 3 decimals, sub_tot 2.
    recriaTabela(t, {
        {"Control", FT::Integer, 0, 0},    {"Nro_Pacote", FT::Integer, 0, 0}, {"Ape_Mer", FT::String, 30, 0},
        {"Nro_Item", FT::Integer, 0, 0},   {"cod_cli", FT::Integer, 0, 0},    {"cod_ven", FT::Integer, 0, 0},
        {"qtd_ven", FT::Numeric, 0, 3},    {"vlr_uni", FT::Numeric, 0, 3},    {"sub_tot", FT::Numeric, 0, 2},
        {"integrador", FT::Integer, 0, 0}, {"aliquota", FT::String, 2, 0},    {"serialnumber", FT::String, 30, 0},
        {"planoFone", FT::String, 25, 0},  {"numerofone", FT::String, 20, 0}, {"F6", FT::Boolean, 0, 0},
        {"nro_Tab", FT::Integer, 0, 0},    {"uni_mer", FT::String, 5, 0},     {"grade", FT::String, 30, 0},
        {"tipo_flex", FT::String, 1, 0},   {"cod_mer", FT::Integer, 0, 0},    {"Pro_A", FT::String, 1, 0},
        {"Ato_c", FT::String, 1, 0},       {"data_fab", FT::Date, 0, 0},      {"data_val", FT::Date, 0, 0},
        {"nro_lote", FT::String, 20, 0},   {"cod_ncm", FT::String, 8, 0},     {"cst_PC", FT::Integer, 0, 0},
        {"aliq_pis", FT::Numeric, 0, 4},   {"aliq_cofins", FT::Numeric, 0, 4}, {"cod_bar", FT::String, 15, 0},
        {"cfop_vda", FT::String, 5, 0},    {"aliq_icms", FT::Numeric, 0, 4},  {"e_servic", FT::String, 1, 0},
        {"cst_icms", FT::String, 7, 0},    {"nom_mer", FT::String, 70, 0},    {"id_Grade", FT::Integer, 0, 0},
        {"cod_cest", FT::Integer, 0, 0},   {"vlr_uni_orig", FT::Numeric, 0, 3}, {"aliq_icm_st", FT::Numeric, 0, 4},
        {"aliqFcp", FT::Numeric, 0, 4},    {"Aliq_bc_icm", FT::Numeric, 0, 4}, {"cBenef", FT::String, 10, 0},
        {"qtd_desconto", FT::Numeric, 0, 3}, {"vlr_uni_qtd", FT::Numeric, 0, 3}, {"vlr_uni_arm_qtd", FT::Numeric, 0, 3},
        // Every lot a quantity was spread over ("lot^manufactured^expiry^quantity;..."), so the
        // storing of the sale moves each one.
        {"lotes", FT::Memo, 0, 0},
    });
}

Decimal r2(const Decimal& v)
{
    return ArredondaCasas(2, v);
}

} // namespace

VendaModelo::VendaModelo()
{
    criaItens(m_itens);
    // The column order is part of the contract: parcela() appends its rows by position, not by
    // name.
    recriaTabela(m_parcelas, {
        {"control", FT::Integer, 0, 0},
        {"nro_par", FT::Integer, 0, 0},
        {"dtv_par", FT::Date, 0, 0},
        {"vlr_Par", FT::Numeric, 0, 2},
        {"txj_dia", FT::Numeric, 0, 4},
    });
}

// Drops the rows only; the running totals stay as they were until zeraTotais or novaVenda.
void VendaModelo::limpaItens()
{
    criaItens(m_itens);
}

Decimal VendaModelo::totalDoItem(const Decimal& quantidade, const Decimal& preco, bool regraDoCinco)
{
    // The flag picks the rounding. ArredondaCasas sends a half to the even digit, so 3 x 1.335 =
    // 4.005 becomes 4.00.
    return regraDoCinco ? ArredondaCasasRegra5(2, quantidade * preco) : ArredondaCasas(2, quantidade * preco);
}

void VendaModelo::confirmaItem()
{
    // Expects a row being inserted with sub_tot and qtd_ven already filled. Both are read before
    // Post, so the totals do not depend on where posting leaves the cursor. Call it once per new
    // row: posting an existing row through here would count it again.
    const Decimal total = m_itens.FieldByName(QStringLiteral("sub_tot")).AsDecimal();
    const Decimal quantidade = m_itens.FieldByName(QStringLiteral("qtd_ven")).AsDecimal();
    m_itens.Post();
    m_totais.total = r2(m_totais.total + total);
    m_totais.itens += 1;
    m_totais.quantidades += quantidade;
}

void VendaModelo::vende(int numero, int produto, const QString& descricao, const Decimal& quantidade, const Decimal& preco,
                        bool regraDoCinco)
{
    // The row stays pending until confirmaItem posts it and adds it to the totals, so every field
    // has to be set before that call.
    m_itens.Append();
    m_itens.FieldByName(QStringLiteral("Nro_Item")).setAsInteger(numero);
    m_itens.FieldByName(QStringLiteral("cod_mer")).setAsInteger(produto);
    // Cut to the 30 characters of the Ape_Mer column.
    m_itens.FieldByName(QStringLiteral("Ape_Mer")).setAsString(descricao.left(30));
    m_itens.FieldByName(QStringLiteral("qtd_ven")).setAsDecimal(quantidade);
    m_itens.FieldByName(QStringLiteral("vlr_uni")).setAsDecimal(preco);
    // The original price starts equal to the price sold.
    m_itens.FieldByName(QStringLiteral("vlr_uni_orig")).setAsDecimal(preco);
    m_itens.FieldByName(QStringLiteral("sub_tot")).setAsDecimal(totalDoItem(quantidade, preco, regraDoCinco));
    confirmaItem();
}

// The reverse of confirmaItem for the totals alone; the row itself is removed by cancelaAtual.
void VendaModelo::tira(const Decimal& quantidade, const Decimal& total)
{
    m_totais.total = r2(m_totais.total - total);
    m_totais.quantidades -= quantidade;
    m_totais.itens -= 1;
}

void VendaModelo::cancelaAtual()
{
    // With no current row there is nothing to subtract or delete.
    if (m_itens.IsEmpty()) return;
    // The amounts are taken out of the totals before Delete, since afterwards the current row is
    // no longer this one.
    tira(m_itens.FieldByName(QStringLiteral("qtd_ven")).AsDecimal(), m_itens.FieldByName(QStringLiteral("sub_tot")).AsDecimal());
    m_itens.Delete();
}

bool VendaModelo::cancela(int numero)
{
    // A row still being typed is abandoned before the search. It had not been through
    // confirmaItem, so the totals need no correction.
    if (m_itens.State() != vk::db::MemTable::DataSetState::Browse) m_itens.Cancel();
    for (m_itens.First(); !m_itens.Eof(); m_itens.Next()) {
        if (m_itens.FieldByName(QStringLiteral("Nro_Item")).AsInteger() != numero) continue;
        cancelaAtual();
        // Leaves right after the deletion, so the loop does not step on from a cursor that Delete
        // has moved. Only the first row with the number is cancelled.
        return true;
    }
    return false;
}

void VendaModelo::zeraContagem()
{
    // The sold amount is kept; zeraTotais clears that as well.
    m_totais.itens = m_totais.quantidades = Decimal();
}

void VendaModelo::zeraTotais()
{
    m_totais.total = Decimal();
    zeraContagem();
}

void VendaModelo::contaItem(const Decimal& quantidade, const std::optional<Decimal>& total)
{
    // Counts an item without touching the table. With no total given, only the quantity and the
    // item count grow and the amount stays.
    if (total) m_totais.total = r2(m_totais.total + *total);
    m_totais.quantidades += quantidade;
    m_totais.itens += 1;
}

void VendaModelo::defineTotal(const Decimal& total)
{
    m_totais.total = total;
}

void VendaModelo::zeraTributos()
{
    m_totais.tributoFederal = m_totais.tributoEstadual = m_totais.tributoTotal = Decimal();
}

void VendaModelo::defineDevido(const Decimal& aPagar, const Decimal& base)
{
    // Sets the amount due directly, past the adjustments. A later recalculaSubtotal replaces
    // aPagar with the figure worked out from the base, surcharge, freight and discount.
    m_pagamento.aPagar = aPagar;
    m_pagamento.base = base;
}

void VendaModelo::somaDevido(const Decimal& aPagar, const Decimal& base)
{
    m_pagamento.aPagar += aPagar;
    m_pagamento.base += base;
}

void VendaModelo::defineTroco(const Decimal& troco)
{
    m_pagamento.troco = troco;
}

void VendaModelo::defineSubtotal(const Decimal& subtotal)
{
    m_pagamento.subtotal = subtotal;
}

void VendaModelo::somaTributos(const Decimal& federal, const Decimal& estadual)
{
    m_totais.tributoFederal += federal;
    m_totais.tributoEstadual += estadual;
    // Recomputed from the two sums instead of accumulated, so it cannot drift from them.
    m_totais.tributoTotal = m_totais.tributoFederal + m_totais.tributoEstadual;
}

void VendaModelo::iniciaPagamento(const Decimal& base)
{
    // Surcharge, discount and freight already held are kept and enter the new subtotal: a base of
    // 100 with a surcharge of 5 gives 105.
    m_pagamento.base = base;
    recalculaSubtotal();
}

void VendaModelo::acrescimoPercentual(const Decimal& percentual)
{
    // A percent of 0 or less leaves the earlier amount alone. Only the surcharge changes here; the
    // subtotal and the amount due follow at the next recalculation, for instance in
    // compensaAjustes. The discount below works the same way.
    if (percentual > 0) m_pagamento.acrescimo = valorDoPercentual(percentual, m_pagamento.base);
}

void VendaModelo::descontoPercentual(const Decimal& percentual)
{
    if (percentual > 0) m_pagamento.desconto = valorDoPercentual(percentual, m_pagamento.base);
}

void VendaModelo::defineAjustes(const Decimal& acrescimo, const Decimal& desconto, const Decimal& frete)
{
    m_pagamento.acrescimo = acrescimo;
    m_pagamento.desconto = desconto;
    m_pagamento.frete = frete;
    recalculaSubtotal();
}

bool VendaModelo::descontoExcede(const Decimal& maximoPercentual) const
{
    // A maximum of 0 or less means no limit. On a base of 200 with a maximum of 10 percent, a
    // discount of 20.00 is within it and 20.01 exceeds it.
    return maximoPercentual > 0 && r2(m_pagamento.desconto) > valorDoPercentual(maximoPercentual, m_pagamento.base);
}

Decimal VendaModelo::compensaAjustes()
{
    // With a base of 200, a surcharge of 5 and a discount of 15, the discount becomes 10, the
    // subtotal without freight 190, and the percent returned is 5. When the surcharge is the
    // larger the result is 0.
    const AcrescimoDesconto liquido = compensaAcrescimoDesconto(m_pagamento.acrescimo, m_pagamento.desconto);
    m_pagamento.acrescimo = liquido.acrescimo;
    m_pagamento.desconto = liquido.desconto;
    recalculaSubtotal();
    return percentualDoValor(liquido.desconto, m_pagamento.base);
}

const Decimal& VendaModelo::recalculaSubtotal()
{
    m_pagamento.subtotal = subtotalPagamento(m_pagamento.acrescimo, m_pagamento.base, m_pagamento.frete, m_pagamento.desconto);
    // The amount due always follows the subtotal here, overwriting a value put in by defineDevido
    // or somaDevido. The reference returned is to the member, so it shows later changes too.
    m_pagamento.aPagar = m_pagamento.subtotal;
    return m_pagamento.subtotal;
}

ResultadoPagamento VendaModelo::pagaUmaForma(const Decimal& pago)
{
    m_pagamento.pago1 = pago;
    // Clears a second amount left from an earlier attempt with two forms, so that it does not
    // reach the closed sale.
    m_pagamento.pago2 = Decimal();
    const std::optional<Decimal> troco = trocoUmaForma(m_pagamento.aPagar, pago);
    m_pagamento.troco = troco.value_or(Decimal());
    return {troco ? SituacaoPagamento::Pago : SituacaoPagamento::Falta, false};
}

std::optional<Decimal> VendaModelo::completaSegunda(const Decimal& primeiro)
{
    m_pagamento.pago1 = primeiro;
    m_pagamento.troco = Decimal();
    const std::optional<Decimal> segundo = completaSegundaForma(m_pagamento.aPagar, primeiro);
    // With 80 due and 50 given first, the second amount becomes 30. When the first covers
    // everything, nothing is returned and pago2 is not written.
    if (segundo) m_pagamento.pago2 = *segundo;
    return segundo;
}

ResultadoPagamento VendaModelo::pagaDuasFormas(const Decimal& primeiro, const Decimal& segundo)
{
    m_pagamento.pago1 = primeiro;
    m_pagamento.pago2 = segundo;
    const TrocoDuasFormas t = trocoDuasFormas(m_pagamento.aPagar, primeiro, segundo);
    // Change is kept only when the payment is accepted. The two amounts stay recorded even when it
    // is refused.
    m_pagamento.troco = t.situacao == TrocoDuasFormas::Troco ? t.troco : Decimal();
    switch (t.situacao) {
    case TrocoDuasFormas::Troco:
        return {SituacaoPagamento::Pago, false};
    case TrocoDuasFormas::TrocoMaiorQueForma:
        return {SituacaoPagamento::TrocoMaiorQueForma, t.limpaSegunda};
    case TrocoDuasFormas::Falta:
        break;
    }
    return {};
}

QPair<Decimal, Decimal> VendaModelo::ajustaFormas(const Decimal& primeiro, const Decimal& segundo)
{
    // A new split makes the earlier change meaningless, so it goes back to 0 until the payment is
    // worked out again. The split is made against the subtotal, not aPagar.
    m_pagamento.troco = Decimal();
    const QPair<Decimal, Decimal> p = ajustaDuasFormas(m_pagamento.subtotal, primeiro, segundo);
    m_pagamento.pago1 = p.first;
    m_pagamento.pago2 = p.second;
    return p;
}

void VendaModelo::defineCliente(int codigo, const Decimal& creditoDisponivel)
{
    m_cliente.codigo = codigo;
    m_cliente.creditoDisponivel = r2(creditoDisponivel);
    // Credit is never spent by merely choosing a customer: usaCredito has to be called afterwards.
    m_cliente.creditoUsar = Decimal();
}

void VendaModelo::usaCredito()
{
    m_cliente.creditoUsar = m_cliente.creditoDisponivel;
}

Decimal VendaModelo::creditoAplicado() const
{
    if (!(m_cliente.creditoUsar > 0)) return Decimal();
    // The smaller of the two, so credit does not exceed the sale: 50 of credit applies 30 to an
    // amount due of 30, and 50 to one of 80. The amount due itself is not reduced here.
    return m_cliente.creditoUsar < m_pagamento.aPagar ? m_cliente.creditoUsar : m_pagamento.aPagar;
}

void VendaModelo::carregaCliente(const QVariantMap& c)
{
    const auto texto = [&c](const char* coluna) { return c.value(QLatin1String(coluna)).toString(); };
    m_cliente.registro = c;
    // Loading a record drops any credit, so defineCliente has to come after this call for its
    // credit to remain.
    m_cliente.creditoDisponivel = m_cliente.creditoUsar = Decimal();
    // A column absent from the map reads as empty text, which gives code 0.
    m_cliente.codigo = texto("CODIGO").trimmed().toInt();
    m_cliente.nome = texto("NOME").left(40);
    // Type "J" takes the CNPJ; any other value, an empty one included, takes the CPF.
    m_cliente.documento = texto("TIPOCLI") == QLatin1String("J") ? texto("CNPJ") : texto("CPF");
    m_cliente.endereco = texto("ENDERECO").left(40);
    m_cliente.fone = texto("FONE1");
    m_cliente.cidade = texto("CIDADE").left(30) + QStringLiteral(" - ") + texto("CEP");
    m_cliente.fantasia = texto("FANTASIA");
    m_cliente.bairro = texto("BAIRRO");
}

void VendaModelo::limpaCliente()
{
    // The suggested customer and its discount are left in place; zeraPagamento is what resets the
    // whole struct.
    m_cliente.codigo = 0;
    m_cliente.nome.clear();
    m_cliente.documento.clear();
    m_cliente.endereco.clear();
    m_cliente.cidade.clear();
    m_cliente.registro.clear();
    m_cliente.fone.clear();
    m_cliente.creditoDisponivel = m_cliente.creditoUsar = Decimal();
}

bool VendaModelo::sugereCliente(int codigo, const Decimal& desconto)
{
    // A discount of 0 or less withdraws an earlier suggestion. The code of the sale's customer is
    // not touched, only the suggested one.
    const bool com = desconto > 0;
    m_cliente.desconto = com ? desconto : Decimal();
    m_cliente.sugerido = com ? codigo : 0;
    return com;
}

Decimal VendaModelo::precoComDesconto(const Decimal& preco) const
{
    if (!(m_cliente.desconto > 0) || !(preco > 0)) return preco;
    // A price of 19.90 with 5 percent off gives 18.905, which rounds to the even cent, 18.90.
    // Without a discount, or for a price not above 0, the price comes back unrounded.
    return r2(preco - (preco * m_cliente.desconto).divide(100, 6));
}

void VendaModelo::zeraCartoes()
{
    for (int i = 0; i < 3; ++i) {
        // The brand and CNPJ slots are reset to the text "0", not to empty text as the
        // authorisations are.
        m_cartoes.bandeiras[i] = QStringLiteral("0");
        m_cartoes.cnpjs[i] = QStringLiteral("0");
        m_cartoes.autorizacoes[i].clear();
    }
}

void VendaModelo::preencheVendaFechada(VendaFechada& v)
{
    const PagamentoVenda& pagamento = m_pagamento;
    v.TotalFechamento = pagamento.base;
    v.ValorAPagar = pagamento.aPagar;
    v.Troco = pagamento.troco;
    v.Acrescimo = pagamento.acrescimo;
    v.Frete = pagamento.frete;
    v.Desconto = pagamento.desconto;
    v.ValorPago1 = pagamento.pago1;
    v.ValorPago2 = pagamento.pago2;
    v.Forma = pagamento.forma1;
    v.Forma2 = pagamento.forma2;
    v.IndiceForma = pagamento.indice1;
    v.IndiceForma2 = pagamento.indice2;
    v.CodCartaoForma = pagamento.cartao.codigo;
    v.TipoCartaoForma = pagamento.cartao.tipo;
    v.NomeCartaoForma = pagamento.cartao.nome;
    const ClienteVenda& cliente = m_cliente;
    v.CodCliente = cliente.codigo;
    v.NomeCliente = cliente.nome;
    v.EnderecoCliente = cliente.endereco;
    v.CidadeCliente = cliente.cidade;
    v.CpfCliente = cliente.documento;
    // This is the credit chosen for use, not the figure that creditoAplicado limits to the amount
    // due.
    v.CreditoUsar = cliente.creditoUsar;
    vk::db::MemTable& tblParcelaTMP = m_parcelas;
    // Emptying the lists first lets the same VendaFechada be filled again without duplicate rows.
    // Both loops move the tables' cursors to the end, so a caller must not count on its current
    // row afterwards.
    v.Parcelas.clear();
    for (tblParcelaTMP.First(); !tblParcelaTMP.Eof(); tblParcelaTMP.Next()) {
        vk::frente::ParcelaVenda p;
        p.nro_par = tblParcelaTMP.FieldByName(QStringLiteral("nro_par")).AsInteger();
        p.dtv_par = tblParcelaTMP.FieldByName(QStringLiteral("dtv_par")).AsDate();
        p.vlr_Par = tblParcelaTMP.FieldByName(QStringLiteral("vlr_Par")).AsDecimal();
        p.txj_dia = tblParcelaTMP.FieldByName(QStringLiteral("txj_dia")).AsDecimal();
        v.Parcelas << p;
    }
    vk::db::MemTable& itens = m_itens;
    v.Itens.clear();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // Reads from whichever row the cursor is on, so one lambda serves the whole row. A new
        // column in criaItens reaches the closed sale only if it is copied in this loop.
        auto campo = [&itens](const char* nome) { return itens.FieldByName(QLatin1String(nome)); };
        vk::frente::ItemVendido i;
        i.Nro_Item = campo("Nro_Item").AsInteger();
        i.Ato_c = campo("Ato_c").AsString();
        i.cod_mer = campo("cod_mer").AsInteger();
        i.qtd_ven = campo("qtd_ven").AsDecimal();
        i.vlr_uni = campo("vlr_uni").AsDecimal();
        i.sub_tot = campo("sub_tot").AsDecimal();
        i.aliquota = campo("aliquota").AsString();
        i.grade = campo("grade").AsString();
        i.id_Grade = campo("id_Grade").AsInteger();
        i.serialnumber = campo("serialnumber").AsString();
        i.planoFone = campo("planoFone").AsString();
        i.numerofone = campo("numerofone").AsString();
        i.cfop_vda = campo("cfop_vda").AsString();
        i.cst_PC = campo("cst_PC").AsInteger();
        i.cst_icms = campo("cst_icms").AsString();
        i.aliq_pis = campo("aliq_pis").AsDecimal();
        i.aliq_cofins = campo("aliq_cofins").AsDecimal();
        i.aliq_icms = campo("aliq_icms").AsDecimal();
        i.aliq_icm_st = campo("aliq_icm_st").AsDecimal();
        i.aliqFcp = campo("aliqFcp").AsDecimal();
        i.e_servic = campo("e_servic").AsString();
        i.nro_Tab = campo("nro_Tab").AsInteger();
        i.nro_lote = campo("nro_lote").AsString();
        i.data_fab = campo("data_fab").AsDate();
        i.data_val = campo("data_val").AsDate();
        i.lotes = campo("lotes").AsString();
        v.Itens << i;
    }
}

ParcelasGeradas VendaModelo::parcela(const TermosParcelas& termos)
{
    const ParcelasGeradas g = geraParcelas(termos);
    // The earlier plan is always discarded, so a count of instalments below 1 leaves the table
    // empty. The nulls in each record below stand for control and txj_dia, which the generated
    // plan does not fill.
    m_parcelas.EmptyDataSet();
    for (const Parcela& p : g.parcelas) m_parcelas.AppendRecord({QVariant(), p.numero, p.vencimento, p.valor, QVariant()});
    m_parcelas.First();
    return g;
}

QList<Parcela> VendaModelo::parcelas()
{
    // Settles a row still being edited, so that the list holds what was typed. The walk then
    // leaves the cursor at the end.
    m_parcelas.CheckBrowseMode();
    QList<Parcela> lista;
    for (m_parcelas.First(); !m_parcelas.Eof(); m_parcelas.Next())
        lista.append({m_parcelas.FieldByName(QStringLiteral("nro_par")).AsInteger(), m_parcelas.FieldByName(QStringLiteral("dtv_par")).AsDate(),
                      m_parcelas.FieldByName(QStringLiteral("vlr_Par")).AsDecimal()});
    return lista;
}

SomaParcelas VendaModelo::verificaParcelas(const Decimal& valorTitulo, const Decimal& entrada, const QDate& hoje)
{
    // Checks the rows now in the table, so values changed by hand since parcela() are the ones
    // summed.
    return verificaSoma(parcelas(), valorTitulo, entrada, hoje);
}

void VendaModelo::corrigeUltimaParcela(const Decimal& diferenca)
{
    if (m_parcelas.IsEmpty()) return;
    m_parcelas.Last();
    m_parcelas.Edit();
    vk::db::Field valor = m_parcelas.FieldByName(QStringLiteral("vlr_Par"));
    // Meant for the diferenca of verificaParcelas: three rows of 33.33 against 100 give 0.01, and
    // the last becomes 33.34. A negative difference lowers it.
    valor.setAsDecimal(r2(valor.AsDecimal() + diferenca));
    m_parcelas.Post();
}

void VendaModelo::zeraPagamento()
{
    // Whole structs are replaced, so forms, card data, the customer and the suggested discount all
    // return to their defaults. Items and totals survive, which allows the payment to be started
    // over for the same sale.
    m_pagamento = PagamentoVenda();
    m_cliente = ClienteVenda();
    m_cartoes = CartoesVenda();
    m_parcelas.EmptyDataSet();
}

void VendaModelo::novaVenda()
{
    limpaItens();
    m_totais = TotaisVenda();
    zeraPagamento();
    // The discount struct is reset here because zeraPagamento does not cover it.
    m_desconto = DescontoVenda();
}

} // namespace vk::frente
