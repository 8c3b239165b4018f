// The counter's pre-sales: loading one package or several into a sale, keeping a cancelled sale
// as a package, deleting a sold one, and the comanda counter.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>
#include <pos/sale/GravacoesFrente.h>

#include <core/Mensagens.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/Query.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <pos/sale/CupomGravado.h>
#include <core/rules/FaturamentoDaOrdem.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using vk::Decimal;

namespace {

// The payment form a package row names by its code (for_cod); 8 is the "other" form.
QString textoDaForma(const Contexto& ctx, int codigo)
{
    static const char* const textos[] = {"", "Dinheiro", "Cheque", "Venda a Prazo", "Cheque Pre", "Cartao Credito", "Cartao Debito", "Ticket"};
    // The position in the table is the code itself, hence the empty entry at 0: code 1 gives
    // Dinheiro and code 3 gives Venda a Prazo.
    if (codigo == 8) {
        QString nome;
        if (ctx.funcoesEmUso()) ctx.funcoesEmUso()->Nome_forma_Cx_outros(nome);
        // The configured name is used when there is one; otherwise the form is called Outros.
        return nome.isEmpty() ? QStringLiteral("Outros") : nome;
    }
    // The range check keeps the index inside the table. An unknown code gives an empty text.
    return codigo >= 1 && codigo <= 7 ? QLatin1String(textos[codigo]) : QString();
}

} // namespace

// Puts a registered customer on the panel and, if the registration has a discount, reprices the
// package rows with it. An unknown code changes nothing, so what the panel showed before stays.
void TfrmFrenteBD::carregaCliente(int codigo)
{
    const QVariantMap c = cliente(codigo);
    if (c.isEmpty()) return;
    edtCod->setText(c.value(QStringLiteral("CODIGO")).toString());
    edtCliente->setText(c.value(QStringLiteral("NOME")).toString());
    edtCpf->setText(c.value(QStringLiteral("TIPOCLI")).toString() != QLatin1String("F") ? c.value(QStringLiteral("CNPJ")).toString()
                                                                                        : c.value(QStringLiteral("CPF")).toString());
    edtend->setText(c.value(QStringLiteral("ENDERECO")).toString());
    // The city is cut to 30 characters before the postal code is joined to it, so a long name does
    // not push the code out.
    edtEnd2->setText(c.value(QStringLiteral("CIDADE")).toString().left(30) + QStringLiteral("/ ") + c.value(QStringLiteral("CEP")).toString());
    const Decimal desconto = Decimal::fromDouble(c.value(QStringLiteral("DESCONTO")).toDouble());
    if (desconto > 0) {
        // The sale must learn of the customer first: AtualizaTotaisPacote returns without doing
        // anything unless there is a discount and a suggested customer code.
        m_venda.sugereCliente(codigo, desconto);
        lblDesconto->setText(QStringLiteral("Cliente com desconto de: ") + desconto.toShortString() + QStringLiteral(" %"));
        AtualizaTotaisPacote();
    }
}

// Leads a load from the choice of package to the printed items: the number is found through the
// comanda or the search, refused orders are turned away, rows and header values are loaded, stock
// is tested, and only then are the rows printed. Leaving early, up to the refusal of a billed
// order, does not touch the item list.
void TfrmFrenteBD::btnBuscaPacoteClick()
{
    if (edtVendedor->currentData().toInt() <= 0) {
        vk::ui::ShowMessage(QStringLiteral("Informe o vendedor"));
        return;
    }
    PermiteItensRepetidos = marcado(QStringLiteral("chkPermiteitens"));
    // What an earlier load left is cleared before the choice, so that giving up the search does
    // not leave the old package number in force.
    VendaDePacote = false;
    NroPacoteCarregado = 0;
    NroComanda = 0;
    QString lista;
    if (marcado(QStringLiteral("chkComanda")) && m_ctx.dialogosEmUso() && m_ctx.aplicativo) {
        QString v;
        m_ctx.dialogosEmUso()->coletar_dados_digitados(QStringLiteral("V_Int"), QStringLiteral("Número da Comanda"), v);
        // The part before the first dot is kept, so an answer of 12.00 is read as 12 and not as
        // 1200.
        const int comanda = SoNumeros(v.section(QLatin1Char('.'), 0, 0)).toInt();
        if (comanda > 0) {
            const vk::frente::Consulta consulta = vk::frente::consultaPacoteDaComanda(m_ctx.aplicativo->mainDb, comanda);
            vk::db::Query& q = *consulta;
            q.Open();
            // When the comanda has no package the number stays 0, and the search below is offered
            // instead.
            if (!q.Eof()) NroPacoteCarregado = q.FieldByName(QStringLiteral("NRO_PACOTE")).AsInteger();
        }
    }
    if (NroPacoteCarregado <= 0 && m_ctx.dialogosEmUso()) {
        lista = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Pacote_venda")});
        // The search answers with one number or with a list split by semicolons. For 101;102 the
        // first, 101, is kept here just to pass the test below; the loading works from the whole
        // list.
        NroPacoteCarregado = lista.contains(QLatin1Char(';')) ? lista.section(QLatin1Char(';'), 0, 0).toInt() : lista.toInt();
    }
    if (NroPacoteCarregado <= 0) return;
    // A service order's package is not rung up once the order is billed: its money was taken.
    if (m_ctx.aplicativo) {
        const QStringList pacotes = lista.contains(QLatin1Char(';')) ? lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                                                     : QStringList{QString::number(NroPacoteCarregado)};
        // One refused package turns away the whole choice, before any row has been loaded.
        for (const QString& p : pacotes)
            if (const QString recusa = vk::notas::recusaPacoteDaOrdem(*m_ctx.aplicativo, p.trimmed().toInt()); !recusa.isEmpty()) {
                vk::ui::ShowMessage(recusa);
                NroPacoteCarregado = 0;
                return;
            }
    }
    // Stays set through loading, testing and printing, and is cleared on the last line, which both
    // outcomes reach.
    CarregandoPacote = true;
    if (!CupomAberto) m_venda.defineTotal(Decimal()); // items already on an open receipt keep their total
    if (tblItensPacote.State() != vk::db::DataSetState::Browse) tblItensPacote.Cancel();
    if (lista.contains(QLatin1Char(';'))) {
        CarregaPacoteVenda(lista);
        // This marker takes the place of a single package number when a list was loaded; the same
        // value goes to both logs.
        VariosPacotes = -99999;
        if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->GravaLog_Geral(QStringLiteral("PCT A"), QStringLiteral("-99999"), false);
        insertLog_Tmp(QStringLiteral("PCT A -99999"));
    } else {
        const int pacote = NroPacoteCarregado;
        if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->GravaLog_Geral(QStringLiteral("PCT I"), QString::number(pacote), false);
        insertLog_Tmp(QStringLiteral("PCT I ") + QString::number(pacote));
        const QVariantMap cab = vk::frente::linhaPacote(*m_ctx.aplicativo, pacote);
        NroComanda = cab.value(QStringLiteral("NRO_COMANDA")).toInt();
        // With NAO the rows are not merged, and they keep the item numbers they have in the
        // package.
        VendeItensDoPacote(QStringLiteral("ADD"), QStringLiteral("NAO"), pacote);
        // Called after the rows are in the list, and its result is weighed against the header's
        // subtotal below.
        const Decimal r = trata_desconto_pro_grupo_qtd_VKQ();
        const auto d = [&](const char* c) { return Decimal::fromDouble(cab.value(QLatin1String(c)).toDouble()); };
        if (edtVendedor->findData(cab.value(QStringLiteral("COD_VEN")).toInt()) >= 0)
            edtVendedor->setCurrentIndex(edtVendedor->findData(cab.value(QStringLiteral("COD_VEN")).toInt()));
        // Both sides are rounded to two places, so a difference in further decimals does not
        // count. If the header says 100.00 and the recalculation gives 95.00, the sale is due at
        // 95.00; with equal values, or a result of zero, the header's own figures are used.
        if (r > 0 && ArredondaCasas(2, r) != ArredondaCasas(2, d("SUB_TOT"))) {
            m_venda.defineDevido(r, r);
            mostraValor(edtVlrPago1, r);
        } else {
            m_venda.defineDevido(d("SUB_TOT"), d("VLR_PRO"));
            mostraValor(edtVlrPago1, d("VLR_PAG"));
        }
        m_venda.defineTroco(d("VLR_TRO"));
        mostraValor(edtVlrAc, d("VLR_ACR"));
        mostraValor(edtVlrDes, d("VLR_DES"));
        TipoVenda = cab.value(QStringLiteral("TIP_VEN")).toString();
        // Freight is written only when the package has some; otherwise the field keeps what it
        // showed.
        if (d("VLR_FRETE") > 0) mostraValor(edtFrete, d("VLR_FRETE"));
        edtObs1->setText(cab.value(QStringLiteral("OBS1")).toString());
        edtObs2->setText(cab.value(QStringLiteral("OBS2")).toString());
        // Runs after the header's amounts because the payment rows, when there are any, replace
        // the first amount shown above.
        CarregaFormasPagamentoPacote(pacote);
        const int cod = cab.value(QStringLiteral("COD_CLI")).toInt();
        if (!cliente(cod).isEmpty()) {
            // Comes after the amounts and payment forms on purpose: a customer's discount
            // recalculates the amount due and the payments, and setting the header's values later
            // would undo it.
            carregaCliente(cod);
        } else {
            // A buyer who is not registered gets code 0 and the name, document and address typed
            // into the package.
            edtCod->setText(QStringLiteral("0"));
            edtCliente->setText(cab.value(QStringLiteral("NOM_CLI")).toString());
            edtCpf->setText(cab.value(QStringLiteral("CPF_CLI")).toString());
            edtend->setText(cab.value(QStringLiteral("END_CLI")).toString());
            edtEnd2->setText(cab.value(QStringLiteral("LINHA_OBS3")).toString());
            m_venda.cliente().fantasia.clear();
        }
    }
    // Stock is checked before anything of the packages is printed: a refusal leaves the printer
    // as it was.
    if (VendeItensDoPacote(QStringLiteral("TESTA_SENHA_ESTOQUE"), QString(), 0)) {
        // The receipt's totals are what it prints (the customer's discount included).
        if (!CupomAberto) m_venda.zeraTotais();
        // The rows go out only after the stock test has passed for the whole load. Each one
        // printed adds itself to the totals.
        VendeItensDoPacote(QStringLiteral("PRINT"), QString(), 0);
        VistaPrazo1Click();
    } else {
        // The bookmarks must not outlive the refused load: a list that is not empty tells
        // AtualizaTotaisPacote that there are rows still to print.
        m_linhasDoPacote.clear();
        // A receipt already open for this sale (items sold before the packages) is cancelled
        // with it.
        if (CupomAberto && LibFiscal) LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
        // Cleared only after the test above, which needs it to know whether there is a receipt to
        // cancel.
        CupomAberto = false;
        ZeraComponentes();
        ZeraVendas();
        focaMercadorias();
    }
    CarregandoPacote = false;
}

// Three steps share this method and the list m_linhasDoPacote: ADD records the bookmarks of the
// rows it brings, TESTA_SENHA_ESTOQUE goes through them, and PRINT empties the list and sells the
// rows. Only ADD uses the other two arguments. False comes only from the stock test; PRINT returns
// true even when an item was not sold, and tells the operator through the status line.
bool TfrmFrenteBD::VendeItensDoPacote(const QString& modo, const QString& juntar, int pacote)
{
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    if (modo == QLatin1String("TESTA_SENHA_ESTOQUE")) {
        // With both stock options off there is nothing to test, and the load goes on.
        if (!marcado(QStringLiteral("chkEstoque")) && !marcado(QStringLiteral("chkBloquearVendaNeg"))) return true;
        for (const vk::db::MemTable::Bookmark b : m_linhasDoPacote) {
            // A bookmark whose row can no longer be found is passed over.
            if (!tblItensPacote.gotoBookmark(b)) continue;
            // Makes the row's product the current one before its quantity is judged.
            pesquisa(QStringLiteral("Cod_Red"), campo("cod_mer").AsString(), false);
            if (!estoquePermite(campo("qtd_ven").AsDecimal(), false)) return false;
        }
        return true;
    }
    if (modo == QLatin1String("PRINT")) {
        // Only the rows the packages brought are printed, in their item order.
        tblItensPacote.setIndexFieldNames(QStringLiteral("Nro_Item"));
        // The rows are gathered before the first is printed, because printing rewrites Nro_Item,
        // the field the list is sorted by at this point; a walk over the sorted table could then
        // skip or repeat rows.
        QList<vk::db::MemTable::Bookmark> linhas;
        for (tblItensPacote.First(); !tblItensPacote.Eof(); tblItensPacote.Next())
            if (m_linhasDoPacote.contains(tblItensPacote.bookmark())) linhas << tblItensPacote.bookmark();
        tblItensPacote.setIndexFieldNames(QString());
        // From here on the rows count as printed, so a later customer discount in
        // AtualizaTotaisPacote covers the whole item list.
        m_linhasDoPacote.clear();
        for (const vk::db::MemTable::Bookmark b : linhas) {
            if (!tblItensPacote.gotoBookmark(b)) continue;
            pesquisa(QStringLiteral("Cod_Red"), campo("cod_mer").AsString(), false);
            // The receipt is opened by the first row that needs it. If it does not open, the loop
            // ends and the remaining rows stay unprinted.
            if (!CupomAberto && !abreCupom()) {
                mostraStatus(QStringLiteral("Venda não concluída"));
                break;
            }
            CupomAberto = true;
            tblItensPacote.Edit();
            // The receipt numbers its items in the order they are printed.
            campo("Nro_Item").setAsInteger(NroItem);
            if (VendeItem()) {
                // Both values are taken while the row is still being edited, after VendeItem has
                // had its chance to change them.
                const Decimal sub = campo("sub_tot").AsDecimal(), qtd = campo("qtd_ven").AsDecimal();
                tblItensPacote.Post();
                // The number advances only after a sale. If item 4 fails, the next row is tried as
                // number 4, so the receipt has no gap.
                ++NroItem;
                m_venda.contaItem(qtd, sub);
                atualizaDisplays();
                mostraStatus(QStringLiteral("Pronto"));
            } else {
                tblItensPacote.Post();
                mostraStatus(QStringLiteral("Venda não concluída"));
            }
        }
        // The grid is refreshed once, after all the changes to the rows.
        Produtos->dataSetModel().refresh();
        return true;
    }
    // "ADD": the package's items into the item list (a row being typed is dropped).
    if (tblItensPacote.State() != vk::db::DataSetState::Browse) tblItensPacote.Cancel();
    VendaDePacote = true;
    // Serial and lot options both cause the complement to be read further down.
    const bool serial = marcado(QStringLiteral("chkSerial")) || marcado(QStringLiteral("chkLoteCompra"));
    const bool porGrade = marcado(QStringLiteral("chkGradePro"));
    const vk::frente::Consulta consulta = vk::frente::consultaItensPacote(m_ctx.aplicativo->mainDb, pacote);
    vk::db::Query& itens = *consulta;
    for (itens.Open(); !itens.Eof(); itens.Next()) {
        const auto f = [&](const char* c) { return itens.FieldByName(QLatin1String(c)); };
        const int produto = f("COD_MER").AsInteger();
        // The product is looked up before the row is built, since valorProduto below reads the
        // unit, name and bar code from this search.
        pesquisa(QStringLiteral("Cod_Red"), QString::number(produto), false);
        bool junta = false;
        // Rows are joined only when several packages are loaded and repeated items are not
        // allowed.
        if (juntar == QLatin1String("SIM") && !PermiteItensRepetidos) {
            // Stops on the first row with the same product; when grades are in use, the grade text
            // and its id must match too. The cursor is left on that row for the merge below.
            for (tblItensPacote.First(); !tblItensPacote.Eof(); tblItensPacote.Next())
                if (campo("cod_mer").AsInteger() == produto &&
                    (!porGrade || (campo("grade").AsString() == f("GRADE").AsString() && campo("id_Grade").AsInteger() == f("ID_GRADE").AsInteger()))) {
                    junta = true;
                    break;
                }
        }
        if (junta) {
            const vk::db::MemTable::Bookmark linha = tblItensPacote.bookmark();
            tblItensPacote.Edit();
            // Quantities and subtotals are added, and the unit price is derived from them. A row
            // of 2 for 20.00 joined by 3 for 24.00 becomes 5 for 44.00, at 8.80 each.
            const Decimal qtd = campo("qtd_ven").AsDecimal() + f("QTD_VEN").AsDecimal();
            const Decimal sub = campo("sub_tot").AsDecimal() + f("SUB_TOT").AsDecimal();
            campo("qtd_ven").setAsDecimal(qtd);
            campo("sub_tot").setAsDecimal(sub);
            // The test avoids a division by zero. As the price is rounded, quantity times price
            // may differ from the subtotal by cents, so the stored subtotal is the figure to rely
            // on.
            campo("vlr_uni").setAsDecimal(qtd == 0 ? Decimal() : sub.divide(qtd, 2));
            tblItensPacote.Post();
            // A row fed by several packages is listed once; listed twice, it would take the
            // customer's discount twice.
            if (!m_linhasDoPacote.contains(linha)) m_linhasDoPacote << linha;
            continue;
        }
        tblItensPacote.Append();
        campo("qtd_ven").setAsDecimal(f("QTD_VEN").AsDecimal());
        campo("vlr_uni").setAsDecimal(f("VLR_UNI").AsDecimal());
        campo("sub_tot").setAsDecimal(f("SUB_TOT").AsDecimal());
        // With SIM the count runs on across the packages: one with items 1 and 2 followed by one
        // with items 1 to 3 gives 1 to 5 when nothing is merged. Otherwise the package's number is
        // kept.
        campo("Nro_Item").setAsInteger(juntar == QLatin1String("SIM") ? ++NroItemPacote : f("NRO_ITEM").AsInteger());
        campo("Nro_Pacote").setAsInteger(pacote);
        campo("Ape_Mer").setAsString(f("APE_MER").AsString());
        campo("cod_mer").setAsInteger(produto);
        campo("cod_cli").setAsInteger(f("COD_CLI").AsInteger());
        campo("cod_ven").setAsInteger(f("COD_VEN").AsInteger());
        campo("grade").setAsString(f("GRADE").AsString());
        campo("id_Grade").setAsInteger(f("ID_GRADE").AsInteger());
        campo("aliquota").setAsString(f("ALIQUOTA").AsString());
        campo("nro_Tab").setAsInteger(f("NRO_TAB").AsInteger());
        // Unit, name and bar code come from the product's registration, not from the package row.
        campo("uni_mer").setAsString(valorProduto(QStringLiteral("uni_mer")).toString());
        campo("nom_mer").setAsString(valorProduto(QStringLiteral("NOM_MER")).toString());
        campo("cod_bar").setAsString(valorProduto(QStringLiteral("Cod_bar")).toString().left(15));
        campo("integrador").setAsInteger(0);
        // Both reference prices start from the package's price and are set before the quantity
        // promotion is looked up.
        campo("vlr_uni_orig").setAsDecimal(f("VLR_UNI").AsDecimal());
        campo("vlr_uni_arm_qtd").setAsDecimal(f("VLR_UNI").AsDecimal());
        busca_promocao_quantidade(produto);
        campo("F6").setValue(false);
        if (serial) {
            const QString complemento = f("COPLEMENTO").AsString();
            // The complement has fixed positions: text in the first 48 characters, then F6 in the
            // next two when the switch is on. Grava_o_pacote writes the same layout.
            campo("serialnumber").setAsString(complemento.left(48).trimmed().left(30));
            campo("F6").setValue(complemento.mid(48, 2) == QLatin1String("F6"));
        }
        tblItensPacote.Post();
        // The row just appended is the last one (the grid may have moved the cursor meanwhile).
        tblItensPacote.Last();
        // The bookmark is what the stock test, the discount and the printing later use to find
        // this row.
        m_linhasDoPacote << tblItensPacote.bookmark();
    }
    return true;
}

// Loads a list of packages as one sale. Rows are merged or renumbered and the amounts due are
// added up, while for single-valued data such as sale type, payment form, seller and customer the
// last package with a usable value prevails. The customer and group discounts are worked out once,
// after the loop.
void TfrmFrenteBD::CarregaPacoteVenda(const QString& lista)
{
    PacotesCarregados.clear();
    // Restarted for each list, so the first row added gets number 1.
    NroItemPacote = 0;
    m_venda.defineDevido(Decimal(), Decimal());
    for (QLineEdit* e : {edtCod, edtCliente, edtCpf, edtend, edtEnd2}) e->clear();
    m_venda.cliente().fantasia.clear();
    int clienteDosPacotes = 0;
    for (const QString& parte : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int pacote = parte.trimmed().toInt();
        // Text that is not a number converts to 0 and is skipped here.
        if (pacote <= 0) continue;
        VendaDePacote = true;
        // Each number is followed by the separator, the last one too: 101;102 becomes 101^102^.
        PacotesCarregados += QString::number(pacote) + QLatin1Char('^');
        const QVariantMap cab = vk::frente::linhaPacote(*m_ctx.aplicativo, pacote);
        const int forma = comboForma->findText(cab.value(QStringLiteral("FORMA_PAG")).toString(), Qt::MatchFixedString);
        if (forma >= 0) comboForma->setCurrentIndex(forma);
        TipoVenda = cab.value(QStringLiteral("TIP_VEN")).toString();
        VendeItensDoPacote(QStringLiteral("ADD"), QStringLiteral("SIM"), pacote);
        const int vendedor = edtVendedor->findData(cab.value(QStringLiteral("COD_VEN")).toInt());
        if (vendedor >= 0) edtVendedor->setCurrentIndex(vendedor);
        m_venda.somaDevido(Decimal::fromDouble(cab.value(QStringLiteral("SUB_TOT")).toDouble()),
                           Decimal::fromDouble(cab.value(QStringLiteral("VLR_PRO")).toDouble()));
        // The first observation that is not empty stays; later packages do not overwrite it.
        if (edtObs1->text().isEmpty()) edtObs1->setText(cab.value(QStringLiteral("OBS1")).toString());
        if (edtObs2->text().isEmpty()) edtObs2->setText(cab.value(QStringLiteral("OBS2")).toString());
        // Written on each turn from the running total, so after the last package it shows the sum
        // of them all. Surcharge, discount and change start from zero, since the headers' own
        // values are not combined.
        mostraValor(edtVlrPago1, TotalFechamento);
        m_venda.defineTroco(Decimal());
        mostraValor(edtVlrAc, Decimal());
        mostraValor(edtVlrDes, Decimal());
        const int cod = cab.value(QStringLiteral("COD_CLI")).toInt();
        // Only a registered customer is remembered, so a later package without one does not erase
        // it.
        if (!cliente(cod).isEmpty()) clienteDosPacotes = cod;
    }
    // Called when the rows of all the packages are in the list, so that a discount reaches each of
    // them and not just those of one package.
    if (clienteDosPacotes > 0) carregaCliente(clienteDosPacotes);
    const Decimal r = trata_desconto_pro_grupo_qtd_VKQ();
    if (r > 0 && ArredondaCasas(2, ValorAPagar) != ArredondaCasas(2, r)) {
        // A recalculated value that differs at two decimals replaces the sum of the headers, and
        // the first payment follows it.
        m_venda.defineDevido(r, r);
        mostraValor(edtVlrPago1, r);
    }
}

// Applies the customer's discount to the rows, then brings the amount due and the payments into
// line. The new price is worked out from the row's present vlr_uni and written back there, so
// another call on the same rows starts from the price already reduced.
void TfrmFrenteBD::AtualizaTotaisPacote()
{
    if (!(m_venda.cliente().desconto > 0) || CodClienteSugerido <= 0) return;
    tblItensPacote.CheckBrowseMode();
    // The rows the packages brought (all rows once they are printed) take the discount.
    const bool naoImpressos = !m_linhasDoPacote.isEmpty();
    // A working copy: adding all the rows here, once they are printed, must not fill the member
    // list again.
    QList<vk::db::MemTable::Bookmark> linhas = m_linhasDoPacote;
    if (!naoImpressos)
        for (tblItensPacote.First(); !tblItensPacote.Eof(); tblItensPacote.Next()) linhas << tblItensPacote.bookmark();
    Decimal descontos, anteriores;
    for (const vk::db::MemTable::Bookmark b : linhas) {
        if (!tblItensPacote.gotoBookmark(b)) continue;
        auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
        const Decimal antes = campo("sub_tot").AsDecimal();
        const Decimal preco = m_venda.precoComDesconto(campo("vlr_uni").AsDecimal());
        // The subtotal is rebuilt from the reduced price. For 3 units whose price goes from 10.00
        // to 9.00, it falls from 30.00 to 27.00 and 3.00 is added to the discounts.
        const Decimal sub = ArredondaCasas(2, campo("qtd_ven").AsDecimal() * preco);
        tblItensPacote.Edit();
        campo("vlr_uni").setAsDecimal(preco);
        campo("sub_tot").setAsDecimal(sub);
        tblItensPacote.Post();
        descontos = ArredondaCasas(2, descontos + (antes - sub));
        anteriores += antes;
    }
    // Old subtotals minus discounts: 30.00 less 3.00 leaves 27.00 due.
    m_venda.defineDevido(anteriores - descontos, anteriores - descontos);
    // Rows not printed yet add to the receipt's total as they print.
    if (!naoImpressos) m_venda.defineTotal(TotalFechamento);
    if (valorDe(edtVlrPago2) > 0) {
        // The first payment keeps its amount and the second takes the rest. With 90.00 due and
        // 50.00 in the first, the second becomes 40.00; with 100.00 in the first, the rest would
        // be -10.00, so the first drops to 90.00 and the second to zero.
        Decimal primeiro = valorDe(edtVlrPago1), segundo = TotalFechamento - primeiro;
        if (segundo < 0) {
            primeiro += segundo;
            segundo = Decimal();
        }
        mostraValor(edtVlrPago1, primeiro);
        mostraValor(edtVlrPago2, segundo);
    } else {
        mostraValor(edtVlrPago1, TotalFechamento);
    }
    atualizaDisplays();
}

// Shows the package's payments on the panel's two fields. Code 3, the sale on credit, takes the
// first field wherever it stands among the rows: cash of 50.00 followed by credit of 150.00 is
// shown as credit first and cash second.
void TfrmFrenteBD::CarregaFormasPagamentoPacote(int pacote)
{
    const vk::frente::Consulta consulta = vk::frente::consultaFormasPacote(m_ctx.aplicativo->mainDb, pacote);
    vk::db::Query& q = *consulta;
    struct Linha {
        int forma;
        Decimal valor;
    };
    QList<Linha> linhas;
    for (q.Open(); !q.Eof(); q.Next())
        linhas << Linha{q.FieldByName(QStringLiteral("FOR_COD")).AsInteger(), q.FieldByName(QStringLiteral("VLR_PAGO")).AsDecimal()};
    // Without payment rows, the amount taken from the header stays on the panel.
    if (linhas.isEmpty()) return;
    const bool segunda = marcado(QStringLiteral("chkSegunda_forma_pag"));
    const auto prazo = std::find_if(linhas.begin(), linhas.end(), [](const Linha& l) { return l.forma == 3; });
    const auto outra = std::find_if(linhas.begin(), linhas.end(), [](const Linha& l) { return l.forma != 3; });
    const auto poe = [this](QComboBox* combo, int forma, bool) {
        // A form whose text is not in the combo leaves its selection alone; the caller still shows
        // the amount.
        const int item = combo->findText(textoDaForma(m_ctx, forma), Qt::MatchFixedString);
        if (item >= 0) combo->setCurrentIndex(item);
    };
    if (prazo != linhas.end()) {
        poe(comboForma, 3, true);
        mostraValor(edtVlrPago1, prazo->valor);
        // The second field is filled only when the second-form option is on.
        if (segunda && outra != linhas.end()) {
            poe(comboForma2, outra->forma, false);
            mostraValor(edtVlrPago2, outra->valor);
        }
    } else if (outra != linhas.end()) {
        poe(comboForma, outra->forma, true);
        mostraValor(edtVlrPago1, outra->valor);
        // No row has code 3 in this branch, so the second payment is simply the row that follows;
        // further ones are not shown.
        const auto proxima = std::next(outra);
        if (segunda && proxima != linhas.end() && proxima->forma >= 1) {
            poe(comboForma2, proxima->forma, false);
            mostraValor(edtVlrPago2, proxima->valor);
        }
    }
}

// Stores the item list as a new package. The items go first because the header needs their total
// and price table, and both are written under one operation, so false is returned with the error
// shown if the commit fails.
bool TfrmFrenteBD::Grava_o_pacote()
{
    if (!m_ctx.aplicativo || !m_ctx.funcoesEmUso()) return false;
    tblItensPacote.CheckBrowseMode();
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    const int pacote = m_ctx.aplicativo->BuscaGerador(QStringLiteral("GERA_CODIGO_PACOTE"));
    // An empty or non-numeric code becomes 0, which is handled below as a customer without
    // registration.
    const int codCliente = edtCod->text().toInt();
    const int vendedor = edtVendedor->currentData().toInt();
    Operacao op(m_ctx);
    vk::db::Database& db = op.aplicativo().mainDb;
    Decimal total;
    int tabela = 0;
    for (tblItensPacote.First(); !tblItensPacote.Eof(); tblItensPacote.Next()) {
        // Rows lacking a product, price, quantity or subtotal above zero are neither saved nor
        // counted in the total.
        if (!(campo("cod_mer").AsInteger() > 0 && campo("vlr_uni").AsDecimal() > 0 && campo("qtd_ven").AsDecimal() > 0 &&
              campo("sub_tot").AsDecimal() > 0))
            continue;
        // Characters 49 and 50 of the complement keep the "print only the complement" switch.
        QString complemento = campo("serialnumber").AsString().left(48).replace(QLatin1Char(','), QLatin1Char('.'));
        // Padding to 48 characters keeps the switch in its fixed place: a complement of 3
        // characters gets 45 blanks before F6. Without it, the loading would not find the switch.
        if (campo("F6").AsBoolean()) complemento = complemento.leftJustified(48, QLatin1Char(' ')) + QStringLiteral("F6");
        vk::frente::ItemPacoteGravar i;
        i.pacote = pacote;
        i.item = campo("Nro_Item").AsInteger();
        i.produto = campo("cod_mer").AsInteger();
        i.apelido = RemoveAcentos(campo("Ape_Mer").AsString()).left(30);
        i.grade = campo("grade").AsString().left(30);
        i.idGrade = campo("id_Grade").AsInteger();
        i.cliente = codCliente;
        i.vendedor = vendedor;
        i.unitario = campo("vlr_uni").AsDecimal();
        i.subtotal = campo("sub_tot").AsDecimal();
        i.quantidade = campo("qtd_ven").AsDecimal();
        i.data = QDate::currentDate();
        i.complemento = complemento.left(50);
        i.aliquota = campo("aliquota").AsString();
        i.tabela = campo("nro_Tab").AsInteger();
        vk::frente::GravaItemPacote(db, i);
        total += campo("sub_tot").AsDecimal();
        // The header receives the price table of the last row saved.
        tabela = campo("nro_Tab").AsInteger();
    }
    QString fone = QStringLiteral("0");
    if (codCliente > 0) fone = cliente(codCliente).value(QStringLiteral("FONE1")).toString();
    const auto texto50 = [](const QString& t) { return RemoveAcentos(t).left(50); };
    // Name, address and document come from the sale's customer, while the code was read from the
    // panel above.
    const vk::frente::ClienteVenda& c = m_venda.cliente();
    vk::frente::PacoteGravar p;
    p.pacote = pacote;
    p.data = QDate::currentDate();
    p.empresa = m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt();
    p.cliente = codCliente;
    p.vendedor = vendedor;
    p.total = total;
    p.nome = texto50(c.nome);
    p.endereco = texto50(c.endereco);
    p.cidade = texto50(c.cidade);
    p.fone = texto50(fone);
    p.cpf = c.documento.left(18);
    p.operador = edtVendedor->currentText().left(30);
    p.tabela = tabela;
    vk::frente::GravaCabecalhoPacote(db, p);
    if (!op.commit()) {
        vk::ui::ShowMessage(op.erro());
        return false;
    }
    vk::ui::ShowMessage(QStringLiteral("Pre-venda gravada."));
    return true;
}

// With no package to write off the answer is an empty text; otherwise it is whatever the shared
// rule returns, passed on unchanged.
QString TfrmFrenteBD::BaixaPacote(int cupom, int pacote)
{
    if (pacote <= 0 || !m_ctx.aplicativo) return {};
    insertLog_Tmp(QStringLiteral("BX PCT ") + QString::number(pacote));
    return vk::frente::BaixaPacote(*m_ctx.aplicativo, m_ctx.funcoesEmUso(), cupom, pacote, QDate::currentDate());
}

void TfrmFrenteBD::Inicializarcom0zeronmerodecomanda1Click()
{
    if (!ConfirmaSimNao(QStringLiteral("Deseja inicializar com o controle de comanda?")) || !m_ctx.dialogosEmUso() || !m_ctx.config) return;
    QString v;
    m_ctx.dialogosEmUso()->coletar_dados_digitados(QStringLiteral("V_Int"), QStringLiteral("Informe o número inicial:"), v);
    // Blank input or text without a number gives 0, which leads to the second question.
    const int n = SoNumeros(v.section(QLatin1Char('.'), 0, 0)).toInt();
    if (n <= 0) {
        if (!ConfirmaSimNao(QStringLiteral("Deseja inicializar com 0 (zero)?"))) return;
    }
    // The counter's start is a setting of the main database.
    Operacao op(m_ctx);
    // Called for its effect alone: it brings the main database into the operation before the
    // setting is written, so that the commit below covers it.
    if (m_ctx.aplicativo) op.aplicativo();
    m_ctx.config->Grava_Valor_Referencia(QStringLiteral("edtnroComanda"), QString::number(qMax(n, 0)));
    if (!op.commit()) {
        vk::ui::ShowMessage(op.erro());
        return;
    }
    vk::ui::ShowMessage(QStringLiteral("Inicializado com ") + QString::number(qMax(n, 0)));
}
