/*
 * Turns a counter sale held in plain values into the rows of an NFC-e record, and separately into
 * the text of the receipt's totals block. The fill posts the header with its recipient first, then
 * the usable items, then the payments, and finally reopens the header to write totals that are
 * known only after the items. While items are filled, two running sums collect the ICMS base and
 * value. Item and card checks add to one list of missing fields; the record is filled even so, and
 * the caller must look at that list before emitting.
 */
#include "NfceVenda.h"

#include <core/rules/RegistroDocumento.h>
#include <platform/db/Field.h>

#include <algorithm>

namespace vk::frente {

namespace {

using vk::Decimal;

// A half goes away from zero on both sides: 2.345 becomes 2.35 and -2.345 becomes -2.35 at two
// places.
Decimal arred(const Decimal& v, int casas)
{
    return v.round(casas, vk::Rounding::HalfAwayFromZero);
}

// "#0.00" (or "#0.0000") with the record's decimal point.
QString fmt(const Decimal& v, int casas = 2)
{
    return arred(v, casas).toString();
}

// rate x base / 100, before any rounding of the caller.
Decimal porCento(const Decimal& taxa, const Decimal& base)
{
    return (taxa * base).divide(Decimal(100), 10);
}

// "5.102" becomes "5102", so codes typed with or without points compare equal; a text without
// digits becomes empty.
QString soDigitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// Writes to the table's current row, so a row must already be open through Append, Edit or the
// record's own novaNota or novoItem.
void poe(vk::db::MemTable& t, const char* campo, const QVariant& valor)
{
    t.FieldByName(QLatin1String(campo)).setValue(valor);
}

// Compares with the exact texts tipoPagamentoNfce returns; changing a kind there means changing it
// here, or its rows lose their card data.
bool eCartao(const QString& tipo)
{
    return tipo == QLatin1String("pgt-nfce-CREDITO") || tipo == QLatin1String("pgt-nfce-DEBITO");
}

// The card data a card row carries; what is missing goes to the required-field list.
void anexaCartao(vk::db::MemTable& fatura, const PagamentoNfce& p, QStringList& faltando)
{
    // Replaces the "F" that every new payment row starts with, so this must run after the row is
    // opened and before it is posted.
    poe(fatura, "crt_vinc", QStringLiteral("T"));
    poe(fatura, "crt_cnpj", p.cnpjCredenciadora);
    poe(fatura, "crt_tBand", p.bandeira);
    poe(fatura, "crt_cAut", p.autorizacao);
    // An empty text, one that is not a number and "00" all convert to 0, so each counts as no
    // brand chosen.
    if (p.bandeira.trimmed().toInt() == 0) faltando << QStringLiteral("Bandeira não selecionada");
    if (p.autorizacao.trimmed().isEmpty()) faltando << QStringLiteral("Autorização não informada");
}

// Opens one item row, fills it and posts it. The tax groups share the base b, which starts as the
// subtotal and is lowered step by step, so the order of the blocks matters. baseIcms and valorIcms
// are added to, not set, because the header needs their sums over the items.
void preencheItem(vk::nfe::RegistroDocumento& r, const VendaNfce& v, const ItemNfce& it, int nroItem, const Decimal& percDesconto,
                  Decimal& baseIcms, Decimal& valorIcms, QStringList& faltando)
{
    vk::db::MemTable& t = r.tblItens;
    r.novoItem(v.chave);
    poe(t, "cod_pro", QString::number(it.codigo));
    poe(t, "cod_mer", it.codigo);
    if (!v.semCodigoBarras) poe(t, "cod_bar", it.codigoBarras);
    poe(t, "nro_item", nroItem);
    const QString nome = v.nomeCompleto ? it.nomeCompleto : it.nomeCurto;
    // The name, then the serial or lot and the grade when there are: no blank at either end
    // nor two in a row (the document refuses them).
    QStringList partes{nome.trimmed()};
    for (const QString& p : {v.serialOuLote ? it.serial.trimmed() : QString(), it.grade.trimmed()})
        if (!p.isEmpty()) partes << p;
    // Example: "CAMISA " with an empty serial and grade "M" gives "CAMISA M".
    poe(t, "nom_pro", partes.join(QLatin1Char(' ')));
    poe(t, "un_pro", it.unidade);
    poe(t, "qtd_pro", it.quantidade.normalized().toString());
    // The unit price keeps four decimals while the subtotal keeps two, so a price such as 5.8990
    // is not cut to cents.
    poe(t, "vlr_uni_pro", fmt(it.unitario, 4));
    poe(t, "sub_tot_pro", fmt(it.subtotal));
    poe(t, "cod_ncm", it.ncm);
    poe(t, "cod_CEST", it.cest);
    poe(t, "cBenef", it.cBenef);
    poe(t, "cfop_item", soDigitos(it.cfop));
    // Stays "0" for a service; a product overwrites it below with its own rate.
    poe(t, "icm_pro", QStringLiteral("0"));

    // The tax base carries the sale's discount; the printed subtotal keeps the item's own value.
    Decimal b = it.subtotal;
    // With a 10 percent discount, an item of 20.00 gets a base of 18.00, while sub_tot_pro above
    // still says 20.00.
    if (percDesconto > 0) b = arred(b - porCento(percDesconto, b), 2);

    if (!it.servico) {
        poe(t, "st_pro", it.cstIcms);
        poe(t, "icm_pro", fmt(it.aliqIcms));
        if (it.aliqIcms > 0) {
            // The first character of the CST text is skipped and the next two are compared, so
            // "020" and "120" both count as 20.
            if (it.cstIcms.mid(1, 2) == QLatin1String("20")) { // reduced base
                // aliqBcIcm is the share of the base that remains, and the row wants the part
                // taken off: with 60, a base of 100.00 becomes 60.00 and perc_red_icms is 40. b
                // itself changes, so the lines after this read the reduced value.
                b = arred(porCento(it.aliqBcIcm, b), 2);
                poe(t, "perc_red_icms", arred(Decimal(100) - it.aliqBcIcm, 2));
            }
            poe(t, "bc_icms", b);
            baseIcms += b;
            // Each item's tax is rounded before it is added, so the header total equals the sum of
            // the rounded item values.
            valorIcms += arred(porCento(it.aliqIcms, b), 2);
        } else if (it.aliqIcmSt > 0) {
            // CST 61 (fuel, single-phase): the substitution is a rate per unit of quantity.
            if (vk::nfe::RegistroDocumento::CST_do_Icms(it.cstIcms) == 61) {
                // The quantity takes the place of the money base: 10 units at 1.50 give a value of
                // 15.00, with no division by 100.
                poe(t, "bc_icms_s", it.quantidade);
                poe(t, "vlr_icms_St", arred(it.aliqIcmSt * it.quantidade, 2));
            } else {
                poe(t, "bc_icms_s", b);
                poe(t, "vlr_icms_St", arred(porCento(it.aliqIcmSt, b), 2));
            }
            // This holds a percentage, or an amount per unit when the CST is 61, so it can be read
            // only together with the CST.
            poe(t, "icm_pro_st", it.aliqIcmSt);
        }
    } else {
        // For a service the ICMS fields carry other things: aliqIcms is the ISS rate and cstIcms
        // the service list code. Nothing is added to the ICMS sums.
        poe(t, "iss_vbc", b);
        poe(t, "iss_aliq", it.aliqIcms);
        // The service list code as a number; a text that is none is 0.
        const QString lista = QString(QStringLiteral("0") + it.cstIcms).replace(QLatin1Char(','), QLatin1Char('.'));
        // The leading zero lets an empty text read as 0, and the comma is turned into a point:
        // "14,01" becomes "014.01", read as 14.01.
        poe(t, "iss_clisTserv", Decimal::fromString(lista).value_or(Decimal()));
    }

    // The PIS/COFINS group by the situation, as the layout takes it: 01 and 02 by rate, 04 to 09
    // not taxed, 49 to 99 other operations (base and rate as kept, 0 when none); a product
    // without its situation (0) is an other operation without tax (99). Any other situation
    // (03, 10 to 48) has no group at the counter: the emission is blocked.
    const int cst = it.cstPisCofins == 0 ? 99 : it.cstPisCofins;
    poe(t, "pis_cst", cst);
    poe(t, "cofins_cst", cst);
    const bool aliquota = cst == 1 || cst == 2;
    const bool outras = cst >= 49 && cst <= 99;
    if (aliquota || outras) {
        poe(t, "tipo_pis", outras ? QStringLiteral("PISOUTR") : QStringLiteral("PISALIQ"));
        poe(t, "tipo_cofins", outras ? QStringLiteral("COFINSOUTR") : QStringLiteral("COFINSALIQ"));
        poe(t, "pis_ppis", it.aliqPis);
        poe(t, "cofins_aliq", it.aliqCofins);
        poe(t, "pis_vbc", b);
        poe(t, "cofins_vbc", b);
    } else {
        // Situations without a group also pass through here, so the row is complete, but the test
        // at the end of this branch adds a message for them and that blocks the emission. The
        // message shows the situation with two digits, such as 03.
        poe(t, "tipo_pis", QStringLiteral("PISNT"));
        poe(t, "tipo_cofins", QStringLiteral("COFINSNT"));
        poe(t, "pis_ppis", Decimal());
        poe(t, "cofins_aliq", Decimal());
        poe(t, "pis_vbc", Decimal());
        poe(t, "cofins_vbc", Decimal());
        if (cst < 4 || cst > 9) faltando << QStringLiteral("CST de PIS/COFINS %1 do item %2 sem grupo na NFC-e").arg(cst, 2, 10, QLatin1Char('0')).arg(nroItem);
    }

    const QString cfop = soDigitos(it.cfop);
    // Compared after the points are removed, so "5.656" and "5656" both open the fuel data.
    if (cfop == QLatin1String("5656") || cfop == QLatin1String("5667")) {
        poe(t, "printAdc", true);
        poe(t, "adc10", QStringLiteral("123 VKQ E COMBUSTIVEL 123"));
        poe(t, "adc2", it.codAnp);
        poe(t, "adc5", v.ufEmitente);
        for (const char* c : {"adc6", "adc7", "adc8", "adc9"}) poe(t, c, QStringLiteral("0"));
        if (it.codAnp == QLatin1String("210203001")) { // liquefied petroleum gas
            // Unit and quantity go in together or not at all, as one means nothing without the
            // other. A quantity of 2 with a factor of 13 gives 26 in the tributable unit.
            if (it.indUniTrib > 0 && !it.uniTrib.trimmed().isEmpty()) {
                poe(t, "un_prod_trib", it.uniTrib.trimmed());
                poe(t, "qtd_pro_trib", arred(it.quantidade * it.indUniTrib, 4));
            }
            // Four figures are packed into one field, each after its own label and split by "^":
            // 61, 23, 16 and 5 give "GLP^LP=61^Nn=23^Ni=16^vPt=5". Labels and order are part of
            // the format.
            poe(t, "adc1", QStringLiteral("GLP^LP=") + it.pGLP.normalized().toString() + QStringLiteral("^Nn=") +
                               it.pGNn.normalized().toString() + QStringLiteral("^Ni=") + it.pGNi.normalized().toString() +
                               QStringLiteral("^vPt=") + it.vPart.normalized().toString());
        }
        if (!it.descAnp.isEmpty()) poe(t, "desc_anp", it.descAnp);
    } else {
        poe(t, "printAdc", false);
    }

    // Uses b as the blocks above left it: 2 percent of 18.00 is 0.36.
    if (it.aliqFcp > 0) {
        poe(t, "bc_fcp", b);
        poe(t, "pFcp", it.aliqFcp);
        poe(t, "vlr_fcp", arred(porCento(it.aliqFcp, b), 2));
    }
    // Closes the row opened by novoItem; every field of the item must be set before this.
    r.postaItem();
}

} // namespace

// Because the second combo lacks the credit sale at position 5, its later items sit one place
// earlier: position 7 of the first list is position 6 of the second. Those two positions become
// PIX only when the text contains "pix" in any case, and otherwise OUTROS.
QString tipoPagamentoNfce(int posicao, const QString& texto, bool segunda)
{
    const bool pix = texto.contains(QLatin1String("pix"), Qt::CaseInsensitive);
    const QString pixOuOutros = pix ? QStringLiteral("pgt-nfce-PIX") : QStringLiteral("pgt-nfce-OUTROS");
    // The two combos list the same forms, except that the second has no credit sale.
    switch (posicao) {
    case 0: return QStringLiteral("pgt-nfce-DINHEIRO");
    case 1: return QStringLiteral("pgt-nfce-CREDITO");
    case 2: return QStringLiteral("pgt-nfce-DEBITO");
    case 3:
    case 4: return QStringLiteral("pgt-nfce-CHEQUE");
    case 5: return segunda ? QStringLiteral("pgt-nfce-OUTROS") : QStringLiteral("pgt-nfce-CREDLOJA");
    case 6: return segunda ? pixOuOutros : QStringLiteral("pgt-nfce-OUTROS");
    case 7: return segunda ? QStringLiteral("pgt-nfce-CHEQUE") : pixOuOutros;
    case 8: return segunda ? QString() : QStringLiteral("pgt-nfce-CHEQUE");
    // Positions from 9 on in the first combo count as credit cards. A negative position, as Qt
    // gives when nothing is selected, has no kind in either combo.
    default: return posicao > 8 && !segunda ? QStringLiteral("pgt-nfce-CREDITO") : QString(); // card companies
    }
}

PreenchimentoNfce preencheRegistroNfce(vk::nfe::RegistroDocumento& r, const VendaNfce& v)
{
    PreenchimentoNfce resultado;
    // Set before any value is written, because the amounts below are stored as text with a point.
    r.SeparadorDecimal = QStringLiteral(".");
    r.OpenFile();
    vk::db::MemTable& n = r.tblNotas;
    r.novaNota(v.chave);
    poe(n, "finalidade_nfe", 1);
    poe(n, "nro_not", QString::number(v.numero));
    poe(n, "serie_not", QString::number(v.serie));
    poe(n, "sai_not", QStringLiteral("X"));
    poe(n, "Dat_emi_not", v.emissao.toString(QStringLiteral("dd/MM/yyyy")));
    // The whole text must match, apart from case; any other form of payment makes the operation a
    // plain "VENDA".
    poe(n, "nat_not", v.pagamento1.texto.toUpper() == QLatin1String("VENDA A PRAZO") ? QStringLiteral("VENDA A PRAZO")
                                                                                       : QStringLiteral("VENDA"));
    poe(n, "cfop_not", QStringLiteral("5.102"));
    poe(n, "cnpj_ent", QString());
    poe(n, "cnpj_emitente", v.cnpjEmitente);

    const DestinatarioNfce& d = v.destinatario;
    if (d.tipo == DestinatarioNfce::Tipo::Cadastrado) {
        // Both 0 and 1058 lead to the Brazilian branch. Any other positive code replaces state and
        // city with "EX" and "EXTERIOR", whatever the customer's own say.
        if (d.pais > 0 && d.pais != 1058) {
            poe(n, "cod_pais", (QStringLiteral("0") + QString::number(d.pais)).toInt());
            poe(n, "nome_pais", d.nomePais);
            poe(n, "uf_not", QStringLiteral("EX"));
            poe(n, "mun_not", QStringLiteral("EXTERIOR"));
        } else {
            poe(n, "cod_pais", 1058);
            poe(n, "nome_pais", QStringLiteral("BRASIL"));
            poe(n, "uf_not", d.uf);
            poe(n, "mun_not", d.cidade);
        }
        poe(n, "cnpj_not", d.documento);
        poe(n, "end_not", d.endereco);
        poe(n, "bai_not", d.bairro);
        poe(n, "cep_not", d.cep);
        poe(n, "fon_not", d.fone);
        poe(n, "nom_not", d.nome);
        if (!d.email.isEmpty()) poe(n, "email_NFE", d.email);
        if (!d.email2.isEmpty()) poe(n, "email_nfe_2", d.email2);
    } else if (d.tipo == DestinatarioNfce::Tipo::Avulso) {
        // A walk-in buyer gets only these four fields; with no recipient at all, none of the
        // recipient fields is written.
        poe(n, "mun_not", d.cidade);
        poe(n, "cnpj_not", d.documento);
        poe(n, "end_not", d.endereco);
        poe(n, "nom_not", d.nome);
    }
    poe(n, "Modelo", 65);
    // The header is stored without its totals here and opened again after the payments.
    n.Post();

    Decimal percDesconto;
    // The discount is spread over the items as a percentage: 5.00 off 50.00 is 10. The test on
    // totalVenda also prevents a division by zero.
    if (v.desconto > 0 && v.totalVenda > 0) percDesconto = (v.desconto * 100).divide(v.totalVenda, 6, vk::Rounding::HalfAwayFromZero);

    QList<ItemNfce> itens;
    // Rows without a code, or with a price, quantity or subtotal of zero or less, do not reach the
    // document.
    for (const ItemNfce& it : v.itens)
        if (it.codigo > 0 && it.unitario > 0 && it.quantidade > 0 && it.subtotal > 0) itens << it;
    // Rows with equal nroItem keep their order in the list. The numbers are then given afresh from
    // 1, so rows 1, 3 and 4 go out as 1, 2 and 3.
    std::stable_sort(itens.begin(), itens.end(), [](const ItemNfce& a, const ItemNfce& b) { return a.nroItem < b.nroItem; });
    Decimal baseIcms, valorIcms;
    int nroItem = 0;
    for (const ItemNfce& it : itens) preencheItem(r, v, it, ++nroItem, percDesconto, baseIcms, valorIcms, resultado.camposFaltando);

    // Payments: the first form, the second when it is used, the change.
    vk::db::MemTable& f = r.tblFatura;
    // What was paid beyond the cost: 50.00 given for 43.50 leaves 6.50.
    const Decimal troco = arred(v.pagamento1.valor + v.pagamento2.valor - v.subtotal, 2);
    // Leaves the new row open on purpose, so that card data can still be added; each caller must
    // post it.
    const auto linha = [&](const QString& tipo, const Decimal& valor) {
        f.Append();
        poe(f, "nota", v.chave);
        poe(f, "nro_fat", tipo);
        poe(f, "valor_fat", valor);
        poe(f, "crt_vinc", QStringLiteral("F"));
        // Paid at the sale: the document file dates every payment row.
        poe(f, "data", v.emissao);
    };
    const QString tipo1 = tipoPagamentoNfce(v.pagamento1.posicao, v.pagamento1.texto, false);
    linha(tipo1, v.pagamento1.valor);
    if (eCartao(tipo1) && v.dadosCartao) anexaCartao(f, v.pagamento1, resultado.camposFaltando);
    f.Post();
    if (v.segundaForma && v.pagamento2.valor > 0) {
        const QString tipo2 = tipoPagamentoNfce(v.pagamento2.posicao, v.pagamento2.texto, true);
        linha(tipo2, v.pagamento2.valor);
        // A second card answers for itself: without its own authorisation it is refused, never
        // sent with the first card's data.
        if (eCartao(tipo2) && v.dadosCartao) anexaCartao(f, v.pagamento2, resultado.camposFaltando);
        f.Post();
    }
    // An exact payment, or one below the cost, gets no change row.
    if (troco > 0) {
        linha(QStringLiteral("TROCO"), troco);
        f.Post();
    }

    // The header must still be the current row of its table, since Edit reopens that one.
    n.Edit();
    // The first total is the items before the discount, the second what the sale costs after
    // discount, surcharge and freight.
    poe(n, "vlr_tot_pro_not", fmt(v.totalVenda));
    poe(n, "vlr_total_not", fmt(v.subtotal));
    poe(n, "base_icm_not", fmt(baseIcms));
    poe(n, "vlr_icm_not", fmt(valorIcms));
    for (const char* c : {"base_icm_s_not", "vlr_imc_s_not", "vlr_fre_not", "vlr_seg_not", "vlr_ipi_not", "desc_porc_cota"})
        poe(n, c, QStringLiteral("0.00"));
    // Surcharge and freight share one field: 3.00 and 10.00 are written as 13.00.
    poe(n, "vlr_out_not", v.acrescimo > 0 || v.frete > 0 ? fmt(v.acrescimo + v.frete) : QStringLiteral("0.00"));
    poe(n, "vlr_desc_not", v.desconto > 0 ? fmt(v.desconto) : QStringLiteral("0.00"));
    poe(n, "t_fre_ct_not", QStringLiteral("9"));
    poe(n, "obs_Geral", v.observacao);
    n.Post();
    return resultado;
}

QStringList totaisImpressosNfce(const QString& forma1, const QString& forma2, const Decimal& acrescimo, const Decimal& desconto,
                                const Decimal& frete, const Decimal& subtotal, const Decimal& valor1, const Decimal& valor2,
                                const Decimal& troco, const Decimal& credito, bool segundaForma, QChar separadorDecimal)
{
    // fmt writes a point, which is swapped here for the sign the receipt uses: 1234.50 prints as
    // 1234,50, with no thousands separator.
    const auto valor = [&](const Decimal& d) {
        QString t = fmt(d);
        return t.replace(QLatin1Char('.'), separadorDecimal);
    };
    QStringList l;
    if (acrescimo > 0) l << QStringLiteral("Acréscimos +") << valor(acrescimo);
    if (desconto > 0) l << QStringLiteral("Desconto -") << valor(desconto);
    if (frete > 0) l << QStringLiteral("Frete +") << valor(frete);
    // The list is still empty when there is no surcharge, discount or freight, and then no total
    // line is printed. This test must therefore stay before the payment lines are added.
    if (!l.isEmpty()) l << QStringLiteral("Total =") << valor(subtotal);
    l << forma1 << valor(valor1);
    if (segundaForma && valor2 > 0) l << forma2 << valor(valor2);
    if (troco > 0) l << QStringLiteral("Troco") << valor(troco);
    // A credit adds two pairs, the credit itself and what remains: with a subtotal of 50.00 and a
    // credit of 20.00, "(-) 20,00" and then 30,00.
    if (credito > 0) l << QStringLiteral("Credito utilizado") << QStringLiteral("(-) ") + valor(credito)
                       << QStringLiteral("Total a Pagar = ") << valor(subtotal - credito);
    return l;
}

} // namespace vk::frente
