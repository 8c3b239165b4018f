// The entry window's import tool bar: a new invoice from sale packages, stored coupons, a
// purchase, deliveries or service orders. The reads are vk::notas (ImportacaoNota.h); here the
// answers fill the header, the items (each loaded as a chosen product, its taxes computed), the
// notes and the payment page, and what the store needs is remembered in `importacao`.
#include "frmVendasDigBDv40.h"

#include <base/frmfuncvkq.h>
#include <core/DialogosArquivo.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <sales/invoices/rules/TributosItem.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

using vk::Decimal;
using namespace vk::notas;

namespace {

void avisa(const QString& t) { vk::ui::ShowMessage(t, QStringLiteral("Mensagem")); }

} // namespace

// The raw answer is text, and each import button parses it for itself. A buscaDocumento hook, when
// one is set, answers in place of the dialog. With neither a hook nor a dialog object the answer
// is "0".
QString TfrmVendasDigBDv40::busca(const QString& tipo)
{
    if (buscaDocumento) return buscaDocumento(tipo);
    Tger_uteis* u = m_ctx.dialogosEmUso();
    return u ? u->Busca_dados_padrao({tipo}) : QStringLiteral("0");
}

// The imports call this after their questions and refusals, so giving up leaves the invoice on
// screen as it was. What an import restricts (coupons hide the stock box, service orders lock it)
// must come after this call, which shows and enables the box again.
void TfrmVendasDigBDv40::comecaImportacao(const QString& origem, bool gravaEstoque)
{
    // The new invoice comes before anything else is written, because the lines below edit the
    // header record it begins.
    btnIncluirClick();
    m_origem = origem;
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("GRAVA_ESTOQUE")).setValue(gravaEstoque);
    tblNota.Post();
    chkGravaEstoque->setChecked(gravaEstoque);
    chkGravaEstoque->setVisible(true);
    chkGravaEstoque->setEnabled(true);
}

// A code of 0 or less leaves that part of the header alone, so the coupon import can give the
// customer and the seller in separate calls. The method edits and posts tblNota itself, so callers
// post their own header changes first.
void TfrmVendasDigBDv40::poeCabecalho(int cliente, int vendedor)
{
    if (cliente > 0) {
        const int i = edtCliente->findData(cliente);
        // findData answers -1 for a customer not on the list, and qMax turns that into entry 0.
        // COD_CLI is written after edtClienteExit so that the document's code is the last one
        // stored.
        edtCliente->setCurrentIndex(qMax(0, i));
        edtClienteExit();
        // An inactive customer is not on the list; the header keeps the document's.
        tblNota.Edit();
        tblNota.FieldByName(QStringLiteral("COD_CLI")).setValue(cliente);
        tblNota.Post();
    }
    if (vendedor > 0) {
        edtVendedor->setCurrentIndex(qMax(0, edtVendedor->findData(vendedor)));
        edtVendedorExit();
    }
}

// The item row must already be in insert or edit, because its fields are set here without an Edit
// or a Post; importaItem calls this before posting. Setting cfop_ok makes AjustaCfop pass over the
// row later, so a change of the header's nature doesn't replace this CFOP.
void TfrmVendasDigBDv40::AjustaCfopItemCupom(const QString& cfop)
{
    const int natureza = vk::notas::naturezaDoCfop(api(), cfop);
    tblItens.FieldByName(QStringLiteral("cfop_ok")).setValue(true);
    tblItens.FieldByName(QStringLiteral("cfop")).setValue(cfop);
    tblItens.FieldByName(QStringLiteral("cod_cfop")).setValue(natureza);
    // Only an empty header nature is filled, and only from a CFOP that has a nature. With items of
    // CFOP 5102 and then 5405, the header takes the nature of 5102, and the second item changes
    // nothing but its own row.
    if (tblNota.FieldByName(QStringLiteral("COD_NAT")).AsInteger() > 0 || natureza <= 0) return;
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("COD_NAT")).setValue(natureza);
    tblNota.FieldByName(QStringLiteral("CFOP_NAT")).setValue(cfop);
    tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).setValue(vk::notas::tipoNotaDoCfop(cfop));
    tblNota.Post();
    edtNat->setCurrentIndex(qMax(0, edtNat->findData(natureza)));
    lblCfopNat->setText(cfop);
}

// The steps for a new row are ordered. The product's data comes first, since
// BuscaDadosdaMercadoria overwrites the grid, the complement and the taxes; then come the source's
// own values, then the CFOP, and last the calculation over the finished row.
void TfrmVendasDigBDv40::importaItem(const ItemImportado& l, bool junta)
{
    const auto poe = [this](const char* campo, const QVariant& v) { tblItens.FieldByName(QLatin1String(campo)).setValue(v); };
    const auto dv = [](const Decimal& v) { return QVariant::fromValue(v); };
    // The deferral sums start afresh for each item, so nothing carries over from one imported item
    // to the next.
    vk::notas::SomasDiferimento somas;
    // A product already on the invoice takes the row (chkPermiteitens off).
    if (junta && tblItens.Locate(QStringLiteral("COD_MER"), {l.codMer})) {
        tblItens.Edit();
        const Decimal qtd = dec(QStringLiteral("QTD_MER")) + l.quantidade;
        const Decimal sub = dec(QStringLiteral("SUB_TOT")) + l.subtotal;
        poe("QTD_MER", dv(qtd));
        poe("SUB_TOT", dv(sub));
        // The merged unit price is the new total over the new quantity, to two places: a row of 2
        // for 20.00 joined by 1 for 13.00 gives 3 for 33.00, so 11.00 each. With a quantity of
        // zero there is nothing to divide by, and the old price stays.
        if (!qtd.isZero()) poe("VLR_UNI", dv(ArredondaCasas(2, sub.divide(qtd, 10))));
        vk::notas::ItemTributos i = itemTributos();
        vk::notas::CalculaTributos(i, cabecalhoTributos(), somas);
        gravaTributos(i);
        tblItens.Post();
        return;
    }
    // ADDItem does nothing while a row is in insert or edit. The Post that ends both paths of this
    // method is what lets the next item get a row of its own.
    ADDItem();
    poe("COD_MER", l.codMer);
    poe("QTD_MER", dv(l.quantidade));
    poe("VLR_UNI", dv(l.unitario));
    poe("SUB_TOT", dv(l.subtotal));
    if (!l.nroTab.isEmpty()) poe("NRO_TAB", l.nroTab.left(5));
    // The product's data and taxes as for a chosen product; a product gone keeps the row's values.
    BuscaDadosdaMercadoria(false);
    // The grid comes from the source document; BuscaDadosdaMercadoria was told not to read the
    // last grid look-up and has just blanked these two fields.
    poe("Grade", l.grade.left(30));
    poe("id_grade", l.idGrade);
    poe("P_DESC", dv(l.pDesc));
    poe("VLR_DESC", dv(Decimal()));
    poe("COD_SER", 0);
    poe("TIPO_ITEM", QStringLiteral("N"));
    poe("TIPO_NOTA", tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString());
    poe("NRO_VEN", tblNota.FieldByName(QStringLiteral("NRO_VEN")).AsInteger());
    poe("COD_CLI", tblNota.FieldByName(QStringLiteral("COD_CLI")).AsInteger());
    poe("INTEGRADOR", m_integrador);
    poe("fcp_ler", dv(tblNota.FieldByName(QStringLiteral("ALIQ_FCP")).AsDecimal()));
    // An empty complement leaves the one loaded from the product's registration.
    if (!l.complemento.isEmpty()) poe("LINHA_LIVRE1", l.complemento.left(48));
    // The coupon's rates and CST replace what the product's rules loaded, so the calculation below
    // works with what the coupon carried.
    if (l.tributosDoCupom) {
        poe("P_ICMS", dv(l.pIcms));
        poe("p_icms_st", dv(l.pIcmsSt));
        poe("cst", l.cst.left(15));
    }
    // A CFOP from the source wins. Failing that, one can be derived from the row's CST, which by
    // now is the coupon's when tributosDoCupom is set. With neither, the CFOP loaded with the
    // product's taxes stays.
    if (!l.cfop.isEmpty()) AjustaCfopItemCupom(l.cfop);
    else if (l.cfopPeloCst) AjustaCfopItemCupom(cfopCupomNaoFiscal(tblItens.FieldByName(QStringLiteral("cst")).AsString(), m_simples));
    vk::notas::ItemTributos i = itemTributos();
    vk::notas::CalculaTributos(i, cabecalhoTributos(), somas);
    gravaTributos(i);
    tblItens.Post();
    // tblProdutos holds one entry per product however many rows it has; TestaProduto searches it
    // to warn of a product entered again.
    if (!tblProdutos.Locate(QStringLiteral("Cod_pro"), {l.codMer})) {
        tblProdutos.Append();
        tblProdutos.FieldByName(QStringLiteral("Cod_pro")).setValue(l.codMer);
        tblProdutos.Post();
    }
}

// Rewrites the whole grid from parcelasOrigem, so an empty list clears it. Each cell item passes
// to the table, which deletes the one it replaces.
void TfrmVendasDigBDv40::mostraParcelasOrigem()
{
    auto* t = pnlOutras->findChild<QTableWidget*>(QStringLiteral("grdParcelasOrigem"));
    if (!t) return;
    t->setRowCount(int(parcelasOrigem.size()));
    for (int r = 0; r < parcelasOrigem.size(); ++r) {
        const ParcelaOrigem& p = parcelasOrigem.at(r);
        t->setItem(r, 0, new QTableWidgetItem(QString::number(p.numero)));
        t->setItem(r, 1, new QTableWidgetItem(p.vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        auto* v = new QTableWidgetItem(vk::ui::formatNumber(p.valor, 2, m_formato));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, 2, v);
    }
}

// ---- packages ----

void TfrmVendasDigBDv40::edtBuscaPacoteClick()
{
    const QList<int> pacotes = numerosDaResposta(busca(QStringLiteral("Pacote_venda")));
    if (pacotes.isEmpty()) return;
    // Every package must exist and be of one customer: one invoice is one customer's.
    QList<PacoteImportado> lidos;
    // A number for which lePacote answers nothing is dropped, and the rest go on.
    for (int n : pacotes)
        if (std::optional<PacoteImportado> p = lePacote(api(), n)) lidos << *p;
    if (lidos.isEmpty()) return;
    for (const PacoteImportado& p : lidos)
        if (p.cliente != lidos.first().cliente) {
            avisa(kPacotesClientesDiferentes);
            return;
        }
    // With several packages, the surcharge, discount, commission, note lines, customer and seller
    // of the first one stand for the invoice.
    const PacoteImportado& p = lidos.first();
    comecaImportacao(QStringLiteral("PACOTE"), p.gravaEstoque);
    importacao.veioDePedido = true;
    if (p.ordemServico > 0) importacao.ordens = {p.ordemServico};
    tblNota.Edit();
    const auto cab = [this](const char* campo, const QVariant& v) { tblNota.FieldByName(QLatin1String(campo)).setValue(v); };
    cab("VLR_OUT", QVariant::fromValue(p.acrescimo));
    cab("VLR_DES", QVariant::fromValue(p.desconto));
    cab("PERC_COM", QVariant::fromValue(p.comissao));
    cab("LINHA_OBS1", p.linhaObs1);
    cab("LINHA_OBS2", p.linhaObs2);
    cab("LINHA_OBS3", p.linhaObs3);
    cab("LINHA_OBS5", p.linhaObs5);
    tblNota.Post();
    memoObs->setPlainText(QStringList{p.linhaObs1, p.linhaObs2, p.linhaObs3, p.linhaObs5}.join(QLatin1Char('\n')));
    poeCabecalho(p.cliente, p.vendedor);
    edtComissao->setText(vk::ui::formatNumber(p.comissao, 2, m_formato));

    // chkPermiteitens allows a product on several rows, so merging is its opposite.
    const bool junta = !TextoParaBooleano(config(QStringLiteral("chkPermiteitens")));
    const bool descImpresso = liga(QStringLiteral("chkPrint_desc_NFE")), descValor = liga(QStringLiteral("chkDescItemValor"));
    if (lidos.size() > 1) {
        // Several packages: their items; no carrier and no instalments.
        for (const PacoteImportado& k : lidos) {
            importacao.pacotes << k.numero;
            for (const ItemImportado& i : itensPacote(api(), k.numero, descImpresso, descValor)) importaItem(i, junta);
        }
    } else {
        importacao.pacotes = {p.numero};
        for (const ItemImportado& i : itensPacote(api(), p.numero, descImpresso, descValor)) importaItem(i, junta);
        const QVariantMap t = transportador(api(), p.transportador);
        if (!t.isEmpty()) {
            tblNota.Edit();
            // The map's keys are the header's own field names, so the carrier is copied without
            // naming the columns here.
            for (auto it = t.begin(); it != t.end(); ++it) tblNota.FieldByName(it.key()).setValue(it.value());
            tblNota.Post();
            mostraTransporte();
        }
        const QList<ParcelaImportada> parcelas = parcelasPacote(api(), p.numero, p.subtotal);
        if (!parcelas.isEmpty()) {
            // The instalments already there are removed so that the package's own are the only
            // rows. A package without instalments leaves the payment page untouched.
            tblParcelas.EmptyDataSet();
            rdAPrazo->setChecked(true);
            escolheForma(FormaPagamento::APrazo);
            edtParcelas->setText(QString::number(parcelas.size()));
            edtPeriodicidade->setText(QString::number(intervaloParcelas(parcelas, p.data)));
            for (const ParcelaImportada& k : parcelas) {
                tblParcelas.Append();
                tblParcelas.FieldByName(QStringLiteral("NRO_PED")).setValue(tblNota.FieldByName(QStringLiteral("NRO_NOT")).AsInteger());
                tblParcelas.FieldByName(QStringLiteral("NRO_PAR")).setValue(k.numero);
                tblParcelas.FieldByName(QStringLiteral("DAT_VEN")).setValue(k.vencimento);
                tblParcelas.FieldByName(QStringLiteral("VLR_PAR")).setValue(k.valor);
                tblParcelas.Post();
            }
            tblParcelas.First();
        }
    }
    tblItens.First();
    mostraItem();
    edtNat->setFocus();
}

// ---- coupons ----

void TfrmVendasDigBDv40::btnBuscaCupClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u) u->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    const QList<ChaveCupom> cupons = cuponsDaResposta(busca(QStringLiteral("cupom_fiscal_Multi")));
    if (cupons.isEmpty()) return;
    // The exempt-products mode, with a CST of the company's regime.
    if (vk::ui::AskYesNo(kPerguntaIsento, QStringLiteral("Pergunta"))) {
        bool ok = false;
        const QString cst = vk::core::pedeTexto(kTituloCstIsento, QStringLiteral("CST"), m_simples ? QStringLiteral("0900") : QStringLiteral("090"), &ok)
                                .trimmed();
        if (!ok) return;
        if (!cstIsentoValido(cst, m_simples)) {
            avisa(kCstIsentoInvalido);
            return;
        }
        importacao.cstIsento = cst;
    } else {
        // Cleared because the item tax load reads cstIsento: one left from an earlier coupon
        // import would be applied to these items.
        importacao.cstIsento.clear();
    }
    QList<CupomImportado> lidos;
    for (const ChaveCupom& k : cupons)
        if (std::optional<CupomImportado> c = leCupom(api(), k, !importacao.cstIsento.isEmpty(), liga(QStringLiteral("chkNatOpe")))) lidos << *c;
    if (lidos.isEmpty()) return;
    comecaImportacao(QStringLiteral("CUPOM"), false);
    // The coupon already moved the stock.
    chkGravaEstoque->setVisible(false);
    const bool junta = !TextoParaBooleano(config(QStringLiteral("chkPermiteitens")));
    QStringList jaFaturados;
    for (const CupomImportado& c : lidos) {
        if (!c.jaFaturado.isEmpty()) jaFaturados << c.jaFaturado;
        // These three keep just the last coupon's data; titulos gathers every coupon, and the
        // selections and instalments are built from it after the loop.
        importacao.tipoFonte = c.modelo;
        importacao.cupom = c.chave.numero;
        importacao.caixa = c.chave.caixa;
        importacao.titulos.append({c.cliente, QStringLiteral("CF"), c.chave.numero, c.chave.caixa});
        if (c.modelo == QLatin1String("MFD") || c.modelo == QLatin1String("NFC-E")) {
            QString chave;
            if (c.modelo == QLatin1String("NFC-E")) {
                TdtmNFE* nfe = m_ctx.atual(&Contexto::nfe);
                TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
                const QString cnpj = f ? f->Load_CNPJ_Empresa(tblNota.FieldByName(QStringLiteral("COD_EMP")).AsInteger()) : QString();
                if (nfe) chave = chaveNfce(*nfe, cnpj, c.chave.numero, c.chave.caixa);
            }
            const int tipo = c.modelo == QLatin1String("MFD") ? 4 : 1;
            // The change handler runs only when the type differs, so a second coupon of the same
            // kind just adds its reference row.
            if (cbTipoReferencia->currentIndex() != tipo) {
                cbTipoReferencia->setCurrentIndex(tipo);
                cbTipoReferenciaChange(tipo);
            }
            tblRef.Append();
            if (tipo == 4) {
                tblRef.FieldByName(QStringLiteral("Nro_N_C_Ref")).setValue(c.chave.numero);
                tblRef.FieldByName(QStringLiteral("Ser_ref")).setValue(QString::number(c.chave.caixa));
            } else {
                tblRef.FieldByName(QStringLiteral("chave_Ref")).setValue(chave);
            }
            tblRef.Post();
        }
        (rbConsumidor)->setChecked(true);
        tblNota.Edit();
        tblNota.FieldByName(QStringLiteral("IND_FINAL")).setValue(QStringLiteral("Consumo"));
        tblNota.Post();
        // The first coupon that names a customer gives it to the header, and likewise the seller;
        // later coupons don't replace them.
        if (tblNota.FieldByName(QStringLiteral("COD_CLI")).AsInteger() <= 0 && c.cliente > 0) poeCabecalho(c.cliente, 0);
        if (tblNota.FieldByName(QStringLiteral("COD_VEN")).AsInteger() <= 0 && c.vendedor > 0) poeCabecalho(0, c.vendedor);
        // Done before the items: with COD_NAT filled here, AjustaCfopItemCupom leaves the header's
        // nature alone.
        if (c.modelo == QLatin1String("MAT"))
            if (const auto nat = naturezaCupomNaoFiscal(api())) {
                tblNota.Edit();
                tblNota.FieldByName(QStringLiteral("COD_NAT")).setValue(nat->first);
                tblNota.FieldByName(QStringLiteral("CFOP_NAT")).setValue(nat->second);
                tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).setValue(vk::notas::tipoNotaDoCfop(nat->second));
                tblNota.Post();
                edtNat->setCurrentIndex(qMax(0, edtNat->findData(nat->first)));
                lblCfopNat->setText(nat->second);
            }
        for (const ItemImportado& i : c.itens) importaItem(i, junta);
    }
    importacao.selecaoA = selecaoCupons(importacao.titulos, QLatin1Char('a'));
    importacao.selecaoB = selecaoCupons(importacao.titulos, QLatin1Char('b'));
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) parcelasOrigem = parcelasDaOrigem(*r, importacao.titulos);
    mostraParcelasOrigem();
    tblItens.First();
    mostraItem();
    if (u && !jaFaturados.isEmpty()) {
        for (const QString& j : jaFaturados) u->MensagemObrigatorio(QStringLiteral("Montar"), j);
        u->MensagemObrigatorio(QStringLiteral("Testar"), kCuponsJaFaturados);
    }
    edtNat->setFocus();
}

// ---- a purchase returned ----

void TfrmVendasDigBDv40::btnBuscaCompraClick()
{
    const std::optional<ChaveCompra> k = compraDaResposta(busca(QStringLiteral("Compras")));
    if (!k) return;
    const std::optional<CompraImportada> c = leCompra(api(), *k);
    if (!c) return;
    if (c->jaFaturada && !vk::ui::AskYesNo(kPerguntaCompraFaturada, QStringLiteral("Pergunta"))) return;
    comecaImportacao(QStringLiteral("COMPRA"), true);
    importacao.veioDePedido = true;
    importacao.compraNota = k->numero;
    importacao.compraFornecedor = k->fornecedor;
    if (!c->chaveNfe.isEmpty()) {
        cbTipoReferencia->setCurrentIndex(1);
        cbTipoReferenciaChange(1);
        tblRef.Append();
        tblRef.FieldByName(QStringLiteral("chave_Ref")).setValue(c->chaveNfe.left(44));
        tblRef.Post();
    }
    // Rows aren't merged here: a product bought on two lines goes back on two lines.
    for (const ItemImportado& i : c->itens) importaItem(i, false);
    tblItens.First();
    mostraItem();
    edtNat->setFocus();
}

// ---- deliveries ----

void TfrmVendasDigBDv40::btnBuscaEntClick()
{
    const QList<int> entregas = numerosDaResposta(busca(QStringLiteral("Entrega_de_pedido")));
    QList<EntregaImportada> lidas;
    // An empty answer leaves lidas empty, and none_of is true for an empty list, so that case
    // returns below as well.
    for (int n : entregas) lidas << leEntrega(api(), n);
    // Deliveries with nothing delivered begin no invoice.
    if (std::none_of(lidas.cbegin(), lidas.cend(), [](const EntregaImportada& e) { return !e.itens.isEmpty(); })) return;
    comecaImportacao(QStringLiteral("ENTREGA"), false);
    importacao.veioDeEntregas = true;
    importacao.veioDePedido = true;
    for (const EntregaImportada& e : lidas) {
        const int n = e.numero;
        if (tblNota.FieldByName(QStringLiteral("COD_CLI")).AsInteger() <= 0 && e.cliente > 0) poeCabecalho(e.cliente, 0);
        // A delivery with no items is still recorded here when another one in the list has some.
        importacao.entregas << n;
        for (const ItemImportado& i : e.itens) importaItem(i, false);
        if (!e.tipo.isEmpty()) importacao.tipoFonte = e.tipo;
    }
    tblItens.First();
    mostraItem();
    edtNat->setFocus();
}

// ---- service orders ----

void TfrmVendasDigBDv40::btnBuscaOSClick()
{
    const QList<int> numeros = numerosDaResposta(busca(QStringLiteral("Ordem_servico_multi")));
    if (numeros.isEmpty()) return;
    const bool semServicos = TextoParaBooleano(config(QStringLiteral("chkNfse_numerama")));
    QList<OrdemImportada> ordens;
    for (int n : numeros) {
        OrdemImportada o = leOrdem(api(), n, semServicos);
        if (o.encontrada) ordens << o;
    }
    if (ordens.isEmpty()) return;
    for (const OrdemImportada& o : ordens)
        if (o.cliente != ordens.first().cliente) {
            avisa(kOrdensClientesDiferentes);
            return;
        }
    // An order's goods are billed once, on one NF-e.
    QList<int> numerosLidos;
    for (const OrdemImportada& o : ordens) numerosLidos << o.numero;
    // An empty refusal means that the orders may be billed. The question is put before the new
    // invoice begins, and only for the orders that were found.
    if (const QString recusa = recusaOrdensNaNota(api(), numerosLidos, FaturaDaOrdem::Mercadorias); !recusa.isEmpty()) {
        avisa(recusa);
        return;
    }
    // The orders' goods left the stock with the orders; what is added to the invoice leaves with it.
    comecaImportacao(QStringLiteral("OS"), true);
    chkGravaEstoque->setEnabled(false);
    rdOutro->setChecked(true);
    escolheForma(FormaPagamento::Outras);
    poeCabecalho(ordens.first().cliente, 0);
    QList<int> lista;
    for (const OrdemImportada& o : ordens) lista << o.numero;
    importacao.ordens = lista;
    // One order: its own instalments are listed; several: none.
    if (ordens.size() == 1) importacao.titulos.append({ordens.first().cliente, QStringLiteral("OS"), ordens.first().numero, -1});
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) parcelasOrigem = parcelasDaOrigem(*r, importacao.titulos);
    mostraParcelasOrigem();
    memoObs->setPlainText(ordens.size() == 1 ? QStringLiteral("Ordem de servico: ") + QString::number(ordens.first().numero) : notaDasOrdens(lista));
    for (const OrdemImportada& o : ordens)
        for (const ItemImportado& i : o.itens) importaItem(i, false);
    tblItens.First();
    mostraItem();
    edtNat->setFocus();
}
