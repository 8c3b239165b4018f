// The counter's items: look-up by barcode, label, reference or code, the item fields, F7 and F8,
// selling an item onto the receipt, cancelling it (F5), F6, the drawer (F2) and the stock move of
// a stored item.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>
#include <pos/sale/GravacaoVenda.h>

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using vk::Decimal;

namespace {

// Null database values become zero, so the price and stock sums below never have to test for null
// themselves.
Decimal dec(const QVariant& v)
{
    return v.isNull() ? Decimal() : Decimal::fromDouble(v.toDouble());
}

} // namespace

// Opens the product search through the functions in use and returns the code it gives. Zero stands
// for no product: it comes back when no functions are set and when the database fails, so callers
// go on only with a code above zero.
int TfrmFrenteBD::buscaProdutos(const QStringList& argumentos)
{
    if (!m_ctx.funcoesEmUso()) return 0;
    // A search that fails is told in the cashier's words (the engine's text goes to the
    // temporary log) and leaves the sale as it was.
    try {
        return ::buscaProdutos(m_ctx.funcoesEmUso()->contexto(), argumentos);
    } catch (const vk::db::DbError& e) {
        insertLog_Tmp(QStringLiteral("erro consulta de produtos: ") + QString::fromUtf8(e.what()));
        vk::ui::ShowMessage(QStringLiteral("A consulta de produtos não pôde ser aberta. Tente novamente."));
        return 0;
    }
}

// Reads one column through the same PesquisaMercadoria that does the searching, with an empty
// search value and the "Valores" option. The methods here call it after pesquisa has found a
// product; without functions in use it returns a null value, which dec turns into zero.
QVariant TfrmFrenteBD::valorProduto(const QString& coluna) const
{
    QVariant v;
    if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->PesquisaMercadoria(coluna, QString(), v, {}, QStringLiteral("Valores"));
    return v;
}

// Searches for a product by one column and succeeds only when exactly one is reported, so a search
// that ends in none or in several counts as not found. The flag grade sends "S" or "N" in both
// option places.
bool TfrmFrenteBD::pesquisa(const QString& coluna, const QString& valor, bool grade)
{
    if (!m_ctx.funcoesEmUso()) return false;
    QVariant achados;
    const QString opcao = grade ? QStringLiteral("S") : QStringLiteral("N");
    m_ctx.funcoesEmUso()->PesquisaMercadoria(coluna, valor, achados, {opcao, opcao}, ColunasProduto);
    return achados.toInt() == 1;
}

// Gets the counter ready for the next item. A new row is appended only when the dataset is at rest
// and the cancel panel is closed, so calling it again while a row is being filled keeps that row
// and its quantity.
void TfrmFrenteBD::ADDItem()
{
    ProntoParaComando = true;
    EnterAvanca = true;
    lblEstoque->clear();
    LBLESTOQUE2->clear();
    if (tblItensPacote.State() == vk::db::DataSetState::Browse && !PainelExclusao) {
        tblItensPacote.Append();
        // One unit is the starting quantity; a scale label or Quantidade1Click may replace it
        // before the product is loaded, and LoadDadosMercadoria then works out the subtotal from
        // whatever stands here.
        tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).setAsDecimal(Decimal(1));
        tblItensPacote.FieldByName(QStringLiteral("integrador")).setAsInteger(IntegradorVenda);
        // A weight belongs to one item only, so a new row drops the earlier one. Quantidade1Click
        // depends on this and copies the weight before calling ADDItem.
        PesoBalanca = Decimal();
        lblF6->hide();
        m_lotesLinha.clear();
    }
}

// Every exit from a look-up field first makes sure there is a row to fill, because the searches
// write into it. The search itself runs only when the field was left with Enter (13) or Tab (9).
void TfrmFrenteBD::saiDoCampoDeBusca(QLineEdit* campo)
{
    ADDItem();
    if (UltimaTecla != 13 && UltimaTecla != 9) return;
    // The reduced code goes ahead of the empty-text test because BuscaReduzido has a use for an
    // empty field: it opens the product search with no filter.
    if (campo == edtReduzido) {
        BuscaReduzido();
        return;
    }
    if (campo->text().trimmed().isEmpty()) return;
    if (campo == edtMercadorias) BuscaNomeBarras();
    else BuscaReferencia();
}

// "Load": the item row from the product, then the sale at once when no field must be visited
// and the key was Enter.
static void carregaEVende(TfrmFrenteBD& f)
{
    // The order matters: nao_entrou_nos_gets judges the active flag and the price that the load
    // has just written to the row.
    f.LoadDadosMercadoria();
    if (f.ConsultaPrecos) return;
    // The field check comes before the key test, so the focus goes to a field that must be visited
    // after Tab as well; only Enter goes on to sell.
    if (f.nao_entrou_nos_gets() && f.UltimaTecla == 13) f.ImprimeMercadoria();
}

// Tries the text as a barcode, then as a scale label, and last as a product name in the search
// window. The first way that finds a product loads it and ends the look-up.
void TfrmFrenteBD::BuscaNomeBarras()
{
    const QString texto = edtMercadorias->text().trimmed();
    // MercadoriaBalanca only ever raises this flag, so it must be lowered here or an earlier label
    // error would stop this look-up too.
    m_erroEtiqueta = false;
    if (pesquisa(QStringLiteral("Cod_bar"), texto, true) || MercadoriaBalanca(texto)) {
        carregaEVende(*this);
        return;
    }
    // The label was recognised but faulty and the cashier has already been told, so the text is
    // not searched again as a product name.
    if (m_erroEtiqueta) {
        focaMercadorias();
        return;
    }
    const int codigo = buscaProdutos({QStringLiteral("PRODUTO"), QStringLiteral("nom_mer"), texto});
    if (codigo >= 1) {
        CodigoProduto = codigo;
        // The window gives only a code; searching by it makes that product the one whose columns
        // valorProduto reads during the load.
        if (pesquisa(QStringLiteral("Cod_Red"), QString::number(codigo), true)) {
            carregaEVende(*this);
            return;
        }
    }
    focaMercadorias();
}

// Takes an exact reference first and opens the product search on the same column when that fails.
// A search closed with no choice gives zero and leaves the row without a product.
void TfrmFrenteBD::BuscaReferencia()
{
    const QString texto = edtReferencia->text().trimmed();
    if (pesquisa(QStringLiteral("Ref_mer"), texto, true)) {
        carregaEVende(*this);
        return;
    }
    const int codigo = buscaProdutos({QStringLiteral("PRODUTO"), QStringLiteral("Ref_mer"), texto});
    if (codigo > 0 && pesquisa(QStringLiteral("Cod_Red"), QString::number(codigo), true)) carregaEVende(*this);
}

// A code above zero is looked up directly. An empty field, text that is no number, or a code that
// is not found leads to the unfiltered product search.
void TfrmFrenteBD::BuscaReduzido()
{
    const int valor = edtReduzido->text().toInt();
    int codigo = 0;
    if (valor > 0) {
        if (pesquisa(QStringLiteral("Cod_red"), QString::number(valor), true)) {
            carregaEVende(*this);
            // Cleared only after carregaEVende, which needs to see the Enter to sell. Left at 13,
            // it would make the next exit from a look-up field start another search.
            UltimaTecla = 0;
            edtReduzido->clear();
            return;
        }
        vk::ui::ShowMessage(QStringLiteral("Produto não localizado"));
    }
    codigo = buscaProdutos({QStringLiteral("PRODUTO")});
    if (codigo > 0 && pesquisa(QStringLiteral("Cod_Red"), QString::number(codigo), true)) {
        // The name is taken while the chosen product is still the current one, before the load and
        // a possible sale run.
        const QString nome = valorProduto(QStringLiteral("NOM_MER")).toString();
        carregaEVende(*this);
        // With no code typed, the fields show what was picked in the window; a code that was typed
        // and not found stays as the cashier wrote it.
        if (valor == 0) {
            edtMercadorias->setText(nome);
            edtReduzido->setText(QString::number(codigo));
        }
    }
    UltimaTecla = 0;
}

// Walks through the possible readings of a scale label in the order given and stops at the first
// whose code finds a product. False means either that no reading matched or that an error was
// told, and m_erroEtiqueta tells the two apart.
bool TfrmFrenteBD::MercadoriaBalanca(const QString& texto)
{
    const auto tentativas = vk::frente::tentativasEtiqueta(texto, config(QStringLiteral("chkVende_CB_Balanca")),
                                                            config(QStringLiteral("edtTamCodBarBal")));
    for (const vk::frente::TentativaEtiqueta& t : tentativas) {
        if (!t.erro.isEmpty()) {
            vk::ui::ShowMessage(t.erro);
            m_erroEtiqueta = true;
            return false;
        }
        // The search comes before the quantity because a label that carries a value needs the unit
        // price of the product just found.
        if (!pesquisa(QStringLiteral("Cod_bar"), t.codigo, false)) continue;
        if (!ConsultaPrecos) {
            // A label value is turned into a quantity with the product's VLR_Ven and written
            // before the load, so the subtotal comes out for that quantity. A reading without a
            // value keeps the quantity already in the row.
            if (t.valor)
                tblItensPacote.FieldByName(QStringLiteral("qtd_ven"))
                    .setAsDecimal(vk::frente::quantidadeDaEtiqueta(*t.valor, dec(valorProduto(QStringLiteral("VLR_Ven")))));
            edtMercadorias->setText(t.codigo);
        }
        return true;
    }
    return false;
}

// Copies the product found by the last search into the open row, works out price and subtotal and
// shows them. In price look-up it only fills the price panel and never touches the row, which may
// not be open then.
void TfrmFrenteBD::LoadDadosMercadoria()
{
    if (ConsultaPrecos) {
        txtMercadoria->setText(valorProduto(QStringLiteral("APE_CUP")).toString());
        txtPreco->setText(vk::ui::formatNumber(dec(valorProduto(QStringLiteral("VLR_Ven"))), 2, Produtos->dataSetModel().numberFormat()));
        focaMercadorias();
        return;
    }
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    const int codigo = valorProduto(QStringLiteral("Cod_red")).toInt();
    CodigoProduto = codigo;
    campo("cod_mer").setAsInteger(codigo);
    campo("Pro_A").setAsString(valorProduto(QStringLiteral("PRO_ATIVO")).toString());
    campo("Ato_c").setAsString(QStringLiteral("F"));
    // Only an explicit "F" switches this off; an empty column counts as true. VendeItem later
    // combines it with the customer's flag and the chkAto setting.
    ProdutoAtoCooperativo = valorProduto(QStringLiteral("ATO_COOP")).toString() != QLatin1String("F");
    // A grade counts only when the product is not marked "F" and the grade text is filled;
    // otherwise the row gets an empty grade and id 0, so nothing stays from a product loaded
    // earlier into the same row.
    const bool temGrade = valorProduto(QStringLiteral("TEM_GRADE")).toString() != QLatin1String("F") &&
                          !valorProduto(QStringLiteral("GRADE")).toString().isEmpty();
    campo("grade").setAsString(temGrade ? valorProduto(QStringLiteral("GRADE")).toString() : QString());
    campo("id_Grade").setAsInteger(temGrade ? valorProduto(QStringLiteral("ID_GRADE")).toInt() : 0);
    const Decimal tabela = PegaPreco(temGrade);
    Decimal preco = tabela;
    // The discounted price is the one sold. The table price is kept apart in vlr_uni_orig and
    // vlr_uni_arm_qtd, so the undiscounted value is not lost.
    preco = m_venda.precoComDesconto(preco);
    campo("vlr_uni").setAsDecimal(preco);
    campo("vlr_uni_orig").setAsDecimal(tabela);
    campo("vlr_uni_arm_qtd").setAsDecimal(tabela);
    const Decimal qtd = campo("qtd_ven").AsDecimal();
    // The rounding rule depends on the kind of receipt: quantity 3 at 1.335 gives 4.005 before
    // rounding, and the two functions settle the third decimal. ImprimeMercadoria works the total
    // out again with the same CupomNaoFiscal flag.
    campo("sub_tot").setAsDecimal(CupomNaoFiscal ? ArredondaCasasRegra5(2, qtd * preco) : ArredondaCasas(2, qtd * preco));
    campo("Ape_Mer").setAsString(valorProduto(QStringLiteral("APE_CUP")).toString());
    const bool promocao = m_ctx.funcoesEmUso() && m_ctx.funcoesEmUso()->PromocaoAplicada;
    // A promotion is stored as table 4. Otherwise the first character of the price label is the
    // table number: a label beginning with "2" stores 2, and one that begins with no digit stores
    // 0.
    campo("nro_Tab").setAsInteger(promocao ? 4 : lblpreco->text().left(1).toInt());
    campo("uni_mer").setAsString(valorProduto(QStringLiteral("uni_mer")).toString());
    campo("aliquota").setAsString(valorProduto(QStringLiteral("ICm_Prog")).toString());
    const vk::ui::NumberFormat& f = Produtos->dataSetModel().numberFormat();
    lblEstoque->setText(vk::ui::formatNumber(dec(valorProduto(QStringLiteral("QTD_EST"))), -1, f));
    LBLESTOQUE2->setText(vk::ui::formatNumber(dec(valorProduto(QStringLiteral("QTD_EST_2"))), -1, f));
    campo("nom_mer").setAsString(valorProduto(QStringLiteral("NOM_MER")).toString());
    mostraLinha();
    // This only warns. Whether an inactive product may be sold is decided by nao_entrou_nos_gets
    // through its own setting.
    if (campo("Pro_A").AsString() == QLatin1String("F")) vk::ui::ShowMessage(QStringLiteral("Produto inativo!"));
}

// Writes the row to the edit fields, the counterpart of leLinhaDasEdicoes. Both use the grid's
// number format, so what is shown here can be parsed back there.
void TfrmFrenteBD::mostraLinha()
{
    const vk::ui::NumberFormat& f = Produtos->dataSetModel().numberFormat();
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    edtQuantidade->setText(vk::ui::formatNumber(campo("qtd_ven").AsDecimal(), -1, f));
    edtUnitario->setText(vk::ui::formatNumber(campo("vlr_uni").AsDecimal(), casasUnitario(), f));
    edtSubTotal->setText(vk::ui::formatNumber(campo("sub_tot").AsDecimal(), 2, f));
    edtSerial->setText(campo("serialnumber").AsString());
    edtPlano->setText(campo("planoFone").AsString());
    edtNumero->setText(campo("numerofone").AsString());
}

// Brings what was typed back into the row before it is judged for sale. Text that does not parse
// as a number leaves the row's value as it was, and with the dataset in Browse there is no row to
// write to.
void TfrmFrenteBD::leLinhaDasEdicoes()
{
    if (tblItensPacote.State() == vk::db::DataSetState::Browse) return;
    const vk::ui::NumberFormat& f = Produtos->dataSetModel().numberFormat();
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    // Quantities keep three decimals, so 1.2504 is stored as 1.250.
    if (const auto q = vk::ui::parseDecimal(edtQuantidade->text(), f)) campo("qtd_ven").setAsDecimal(q->round(3));
    if (const auto v = vk::ui::parseDecimal(edtUnitario->text(), f)) campo("vlr_uni").setAsDecimal(*v);
    // The subtotal is taken from its field only while that field is unlocked, which
    // nao_entrou_nos_gets does under chkAltsubtotal; locked, it is display only.
    if (!edtSubTotal->isReadOnly())
        if (const auto s = vk::ui::parseDecimal(edtSubTotal->text(), f)) campo("sub_tot").setAsDecimal(s->round(2));
    campo("serialnumber").setAsString(edtSerial->text().left(30));
    campo("planoFone").setAsString(edtPlano->text().left(25));
    campo("numerofone").setAsString(edtNumero->text().left(20));
}

// Gives the decimals of the unit price, from 1 to 3. A setting of 2 gives 2, a setting of 5 is
// held to 3, and an empty, zero or negative one falls back to 3.
int TfrmFrenteBD::casasUnitario() const
{
    const int casas = config(QStringLiteral("edtMerDecVenda")).toInt();
    return casas > 0 ? qMin(casas, 3) : 3;
}

// Returns true when the item can be sold without stopping. Otherwise it moves the focus to the
// first field the settings or a missing price call for and returns false; the tests run in order,
// so only one field is visited.
bool TfrmFrenteBD::nao_entrou_nos_gets()
{
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    if (campo("Pro_A").AsString() == QLatin1String("F") && marcado(QStringLiteral("chk_block_inativo"))) {
        // The row was already filled by the load, so it is dropped here; the next ADDItem then
        // starts from a fresh one.
        tblItensPacote.Cancel();
        focaMercadorias();
        return false;
    }
    if (marcado(QStringLiteral("chkQtd"))) {
        if (ConsultaPrecos) edtMercadorias->setFocus();
        else edtQuantidade->setFocus();
        return false;
    }
    // A product without a price always stops at the unit price, whatever the settings say, because
    // ImprimeMercadoria would normally refuse it.
    if (campo("vlr_uni").AsDecimal() == 0) {
        edtUnitario->setFocus();
        return false;
    }
    if (marcado(QStringLiteral("chkSerial"))) {
        edtSerial->setFocus();
        return false;
    }
    if (marcado(QStringLiteral("chkPlano"))) {
        edtPlano->setFocus();
        return false;
    }
    if (marcado(QStringLiteral("chkAltsubtotal"))) {
        edtSubTotal->setReadOnly(false);
        edtSubTotal->setFocus();
        return false;
    }
    return true;
}

void TfrmFrenteBD::saiDoPainelItem(bool enter)
{
    if (enter) {
        auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
        const Decimal sub = campo("sub_tot").AsDecimal(), qtd = campo("qtd_ven").AsDecimal();
        if (marcado(QStringLiteral("chkAltsubtotal")) && sub > 0) {
            if (tblItensPacote.State() != vk::db::DataSetState::Browse)
                campo("vlr_uni").setAsDecimal(qtd == 0 ? Decimal() : sub.divide(qtd, casasUnitario()));
        } else {
            edtSubTotal->setReadOnly(true);
        }
        // ImprimeMercadoria sells only when the last key was Enter, so leaving the panel with
        // enter sets that key, whichever key was really pressed last.
        UltimaTecla = 13;
        ImprimeMercadoria();
    } else {
        mostraStatus(QStringLiteral("Pronto"));
        focaMercadorias();
    }
    edtReduzido->clear();
    edtReferencia->clear();
}

// Swaps the tax code through a text file on the station, only when the setting asks for it;
// otherwise the code passes unchanged.
QString TfrmFrenteBD::TrocaAliq_Icms(const QString& codigo)
{
    if (!marcado(QStringLiteral("chkaliquotas_ecf"))) return codigo;
    return vk::frente::trocaAliquota(QStringLiteral("c:\\DriveVKQ\\Trocaicms.txt"), codigo);
}

// Opens the receipt for the first item and returns true only when the printer accepted the header.
// A pending transaction, a till not ready for selling or a printer not ready for a receipt stops
// it before any number is used.
bool TfrmFrenteBD::abreCupom()
{
    if (verificaTransacaoPendente && verificaTransacaoPendente(QStringLiteral("TODOS"))) return false;
    if (!caixaParaVenda() || (LibFiscal && !impressoraParaCupom())) return false;
    ImpostoFederal = ImpostoEstadual = ImpostoTotal = 0;
    // An order number is made up only when none was given and both settings are on. The last
    // number is stored, so 41 in the settings gives 42 here and 42 is written back; an empty
    // setting starts at 1.
    if (NroComanda == 0 && marcado(QStringLiteral("chkComanda")) && marcado(QStringLiteral("chkComandaAut")) && m_ctx.config) {
        NroComanda = m_ctx.config->Busca_Valor_Referencia(QStringLiteral("edtnroComanda")).toInt() + 1;
        Operacao op(m_ctx);
        if (m_ctx.aplicativo) op.aplicativo();
        m_ctx.config->Grava_Valor_Referencia(QStringLiteral("edtnroComanda"), QString::number(NroComanda));
        // A number that could not be saved is told to the cashier, but the receipt still goes on
        // with it.
        if (!op.commit()) MensagemAtencao(op.erro());
    }
    insertLog_Tmp(QStringLiteral("\r\n------------abriu cupom ------------------------------------------"));
    if (!LibFiscal) return false;
    LibFiscal->ImprimeComanda = marcado(QStringLiteral("chkComanda"));
    // For the header a nonzero result is success, the opposite of Fiscal_SaleItem and
    // Fiscal_CancelaItem, where zero is.
    if (LibFiscal->Fiscal_SayCabecalho(0, NroComanda, QString(), QString()) != 0) return true;
    // A receipt another sale left open keeps this one from opening: it is cancelled only with
    // the cashier's consent and the password; otherwise nothing of this item is printed.
    if (!ConfirmaSimNao(QStringLiteral("Deseja cancelar cupom anterior?")) || !senhaElimCupom(QStringLiteral("Senha para eliminar cupom"), false))
        return false;
    LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
    LibFiscal->Fiscal_AvancaLinha(9);
    // The header is tried once more after the cancellation; a second failure refuses the item.
    return LibFiscal->Fiscal_SayCabecalho(0, NroComanda, QString(), QString()) != 0;
}

// Checks the open row and, if the last key was Enter, sells it: opens the receipt when needed,
// prints the item and adds it to the sale. Each refusal leaves the row open, so the cashier can
// correct it and try again.
bool TfrmFrenteBD::ImprimeMercadoria()
{
    // Held false while the item is judged and printed; every way out must set it back to true,
    // either directly or through termina.
    EnterAvanca = false;
    // The typed values must reach the row first, since the checks below look at the row and not at
    // the edit fields.
    leLinhaDasEdicoes();
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    const auto termina = [this] {
        EnterAvanca = true;
        focaMercadorias();
        return false;
    };
    if (tblItensPacote.State() == vk::db::DataSetState::Browse) return termina();
    // F8 asked for a weight the scale did not give: nothing goes as one unit in its place.
    if (SemPesoBalanca) {
        vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgBalancaSemPeso));
        return termina();
    }
    // An item is sold only with a quantity and a price above zero; a refusal is told, naming
    // the field it goes back to.
    if (!(campo("qtd_ven").AsDecimal() > 0)) {
        vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgQuantidadeInvalida));
        EnterAvanca = true;
        edtQuantidade->setFocus();
        edtQuantidade->selectAll();
        return false;
    }
    // With ImpressoraDireta a zero price or subtotal is let through; the quantity test above has
    // no such exception.
    if (!(campo("sub_tot").AsDecimal() > 0 && campo("vlr_uni").AsDecimal() > 0) && !ImpressoraDireta) {
        vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgUnitarioInvalido));
        EnterAvanca = true;
        edtUnitario->setFocus();
        edtUnitario->selectAll();
        return false;
    }
    // A receivables charge moves no stock, so its product's stock is not asked.
    if (!RecebimentoContasTef && !estoquePermite(campo("qtd_ven").AsDecimal(), true)) return termina();
    if (UltimaTecla == 13) {
        // F5, price look-up and the quantity command all return at once while this is false, so
        // none of them can change the row in the middle of printing.
        ProntoParaComando = false;
        const Decimal qtd = campo("qtd_ven").AsDecimal(), preco = campo("vlr_uni").AsDecimal();
        // The total is worked out again from the final quantity and price, because either may have
        // changed since LoadDadosMercadoria computed it.
        campo("sub_tot").setAsDecimal(vk::frente::VendaModelo::totalDoItem(qtd, preco, CupomNaoFiscal));
        // The number is given here but NroItem moves on only in somaItem, so an item that was
        // refused leaves no gap in the numbering.
        campo("Nro_Item").setAsInteger(NroItem);
        campo("F6").setValue(lblF6->isVisible());
        // The receipt is opened only for the first item; once CupomAberto is set, the short
        // circuit skips abreCupom.
        bool aberto = CupomAberto || abreCupom();
        if (aberto && VendeItem()) {
            somaItem();
            mostraStatus(QStringLiteral("Pronto"));
        } else {
            mostraStatus(QStringLiteral("Venda não concluída"));
        }
        ProntoParaComando = true;
    }
    EnterAvanca = true;
    focaMercadorias();
    return false;
}

// Takes the item into the sale once VendeItem has succeeded. It must not run after a failure, or
// the sale would hold an item the receipt does not.
void TfrmFrenteBD::somaItem()
{
    ++NroItem;
    CupomAberto = true;
    m_venda.confirmaItem();
    atualizaDisplays();
    Produtos->scrollToBottom();
}

// Decides whether the stock allows the quantity. The minimum stock notice never stops the sale;
// the blocking setting refuses outright, and only without it does the confirming setting get to
// ask.
bool TfrmFrenteBD::estoquePermite(const Decimal& qtd, bool avisaMinimo)
{
    const Decimal estoque = dec(valorProduto(QStringLiteral("QTD_EST")));
    if (avisaMinimo && m_ctx.funcoesEmUso() && m_ctx.dialogosEmUso())
        m_ctx.dialogosEmUso()->apresenta(m_ctx.funcoesEmUso()->EstoqueM(estoque, dec(valorProduto(QStringLiteral("QTD_MIN")))));
    // Selling down to exactly zero is allowed: with 5 in stock, 5 leaves 0 and passes, while 6
    // leaves -1 and is refused.
    if (marcado(QStringLiteral("chkBloquearVendaNeg")) && (estoque < 0 || estoque - qtd < 0)) {
        vk::ui::ShowMessage(QStringLiteral("Quantidade de estoque não disponível,\r\nvenda não permitida."));
        return false;
    }
    if (marcado(QStringLiteral("chkEstoque"))) {
        QString pergunta;
        if (estoque < 0) pergunta = QStringLiteral("Quantidade de estoque negativa.\r\nConfirmar ítem?");
        else if (estoque - qtd < 0) pergunta = QStringLiteral("Quantidade de estoque insuficiente para venda.\r\nConfirmar ítem?");
        if (!pergunta.isEmpty()) {
            if (!ConfirmaSimNao(pergunta)) return false;
            // Selling without stock takes the stock password of the settings.
            if (marcado(QStringLiteral("chkSenhaEstoqueVenda")) &&
                !(m_ctx.dialogosEmUso() && m_ctx.dialogosEmUso()->pede_senha(QStringLiteral("Senha para vender sem estoque"), config(QStringLiteral("edtSenhaEstoque")),
                                                     QStringLiteral("OQUE_ENTRA_CIFRADA")))) {
                edtQuantidade->setFocus();
                return false;
            }
        }
    }
    return true;
}

// Prepares the item's data and hands it to the printer or, for the Nfce model, to the invoice
// fields. True means the item counts as sold; it relies on Nro_Item, F6 and sub_tot, which
// ImprimeMercadoria has just written.
bool TfrmFrenteBD::VendeItem()
{
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    const int modelo = modeloImpressora();
    const Decimal qtd = campo("qtd_ven").AsDecimal();
    // Splits the quantity into the whole and decimal texts the printer call takes. No result means
    // this printer model cannot take the quantity, so the item is refused before anything is
    // printed.
    const auto partes = vk::frente::partesQuantidade(modelo, qtd);
    const QString descricao = campo("Ape_Mer").AsString();
    const QString codMer = campo("cod_mer").AsString();
    if (!partes) {
        vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgQtdNaoSuportada));
        insertLog_Tmp(QStringLiteral("erro Venda item /Cod:") + codMer + QStringLiteral(" /Desc:") + descricao +
                      QStringLiteral(" /Qtd:") + qtd.toString());
        return false;
    }
    const QString preco = vk::frente::precoMilesimos(campo("vlr_uni").AsDecimal());
    vk::frente::ProdutoImpresso p;
    p.codRed = campo("cod_mer").AsInteger();
    p.codBar = valorProduto(QStringLiteral("Cod_Bar")).toString();
    p.codBarGrade = valorProduto(QStringLiteral("COD_BAR_GRADE")).toString();
    p.refMer = valorProduto(QStringLiteral("REF_MER")).toString();
    // The setting's first two characters are read as a number, so a choice that begins with "03"
    // gives 3.
    const QString codigo = vk::frente::codigoImpresso(marcado(QStringLiteral("chkImprimeBarra")), config(QStringLiteral("comboCodigo")).left(2).toInt(),
                                                     m_modeloEstacao, p);
    const bool serial = marcado(QStringLiteral("chkSerial")) || marcado(QStringLiteral("chkLoteCompra"));
    // Joins serial number and grade with a space and trims the ends: "A1" and "M" give "A1 M", and
    // with both missing the text is empty.
    const QString complemento = ((serial ? campo("serialnumber").AsString() : QString()) + QLatin1Char(' ') + campo("grade").AsString()).trimmed();
    // With F6 on, the item goes to the printer with an empty description; otherwise it is cut to
    // 30 characters.
    const QString textoDescricao = campo("F6").AsBoolean() ? QString() : descricao.left(30);
    bool ato = false;
    QString aliquota = vk::frente::codigoAliquota(modelo, campo("aliquota").AsString(), dec(valorProduto(QStringLiteral("Aliq_icms"))),
                                                  marcado(QStringLiteral("chkAto")) && m_venda.cliente().atoCooperativo && ProdutoAtoCooperativo, ato);
    if (ato) campo("Ato_c").setAsString(QStringLiteral("T"));
    // The swap comes last, so the file has to list the codes as codigoAliquota returns them.
    aliquota = TrocaAliq_Icms(aliquota);
    const QString unidade = valorProduto(QStringLiteral("UNI_Mer")).toString();
    // Approximate taxes of the item.
    if (m_ctx.funcoesEmUso() && m_ctx.gerencia) {
        QString aliquotas;
        const vk::db::MemTable& empresa = m_ctx.gerencia->tblEmpresa;
        const QString uf = empresa.Active() && empresa.fieldIndex(QStringLiteral("UF")) >= 0 ? empresa.FieldByName(QStringLiteral("UF")).AsString() : QString();
        m_ctx.funcoesEmUso()->Busca_Aliq_ImpostoNota(valorProduto(QStringLiteral("Cod_Ncm")).toString(), uf, aliquotas);
        const double sub = campo("sub_tot").AsFloat();
        // One lookup by NCM and state serves both sums: the same rates are applied to the subtotal
        // once with "F" and once with "E".
        m_venda.somaTributos(TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(aliquotas, QStringLiteral("F"), Decimal::fromDouble(sub)),
                             TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(aliquotas, QStringLiteral("E"), Decimal::fromDouble(sub)));
    }
    campo("cod_bar").setAsString(codigo.left(15));
    bool vendido = false;
    // On this model nothing is printed item by item; the item counts as sold when its tax fields
    // pass the check. On the others the printer must answer zero, and without a printer library
    // the item stays unsold.
    if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) {
        vendido = dadosNfceDoItem();
    } else if (LibFiscal) {
        vendido = LibFiscal->Fiscal_SaleItem(codigo, textoDescricao, complemento, partes->inteiro, partes->decimais, preco, aliquota,
                                             unidade, 1, campo("Nro_Item").AsInteger()) == 0;
    }
    insertLog_Tmp((vendido ? QStringLiteral("Vendeu item /Cod:") : QStringLiteral("erro Venda item /Cod:")) + codigo +
                  QStringLiteral(" /Desc:") + textoDescricao + QStringLiteral(" /Qtd:") + partes->inteiro + QLatin1Char('.') +
                  partes->decimais + QStringLiteral(" /Unit:") + preco);
    return vendido;
}

// Shows the problems found under the product's code and name, so the cashier knows which record to
// have corrected, and refuses the item.
bool TfrmFrenteBD::dadosNfceDoItem()
{
    const QString problemas = preencheNfceDoItem();
    if (problemas.isEmpty()) return true;
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    vk::ui::ShowMessage(campo("cod_mer").AsString() + QLatin1Char('-') + campo("Ape_Mer").AsString() + QStringLiteral("\r\n") + problemas);
    return false;
}

// Fills the row's invoice fields from the product and its tax records and returns the problems
// found, or an empty text when there are none. Without the application's database only the
// defaults and the product's own codes are set.
QString TfrmFrenteBD::preencheNfceDoItem()
{
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    // Going through a number drops leading zeros, so they are padded back to eight digits:
    // "0101.21.00" becomes 1012100 and then "01012100".
    campo("cod_ncm").setAsString(PreencheZeros(SoNumeros(valorProduto(QStringLiteral("Cod_NCM")).toString()).toLongLong(), 8));
    campo("cod_cest").setAsInteger(SoNumeros(valorProduto(QStringLiteral("Cod_Cest")).toString()).toLongLong());
    // These defaults stand when the tax record is missing: not a service, no ICMS rate, a full
    // base of 100 percent and no FCP.
    campo("e_servic").setAsString(QStringLiteral("F"));
    campo("aliq_icms").setAsDecimal(Decimal());
    campo("Aliq_bc_icm").setAsDecimal(Decimal(100));
    campo("aliqFcp").setAsDecimal(Decimal());
    if (m_ctx.aplicativo) {
        const vk::frente::Consulta consultaPc =
            vk::frente::consultaTributosPisCofins(m_ctx.aplicativo->mainDb, valorProduto(QStringLiteral("cod_tri_pc")).toInt());
        vk::db::Query& pc = *consultaPc;
        pc.Open();
        // Only the two leading characters count, so "01" gives 1; a missing record gives 0, which
        // takes no rates below.
        const int cst = SoNumeros(pc.Eof() ? QString() : pc.FieldByName(QStringLiteral("PC_ECF")).AsString().left(2)).toInt();
        campo("cst_PC").setAsInteger(cst);
        if (!pc.Eof()) campo("cfop_vda").setAsString(SoNumeros(pc.FieldByName(QStringLiteral("CFOP_ECF")).AsString()).left(5));
        // Just these three codes get PIS and COFINS rates; for the others both fields are left
        // untouched.
        if (cst == 1 || cst == 2 || cst == 49) {
            Decimal pis = pc.Eof() ? Decimal() : pc.FieldByName(QStringLiteral("ALIQ_PIS_V")).AsDecimal();
            Decimal cofins = pc.Eof() ? Decimal() : pc.FieldByName(QStringLiteral("ALIQ_COFINS_V")).AsDecimal();
            // A rate that is not above zero in the tax record falls back to the one in the
            // settings. That text may use a decimal comma, so "1,65" becomes "1.65" before
            // parsing, and unreadable text counts as zero.
            if (!(pis > 0)) pis = Decimal::fromString(config(QStringLiteral("ALIQ_PIS")).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(Decimal());
            if (!(cofins > 0)) cofins = Decimal::fromString(config(QStringLiteral("ALIQ_COFINS")).replace(QLatin1Char(','), QLatin1Char('.'))).value_or(Decimal());
            campo("aliq_pis").setAsDecimal(pis);
            campo("aliq_cofins").setAsDecimal(cofins);
        }
        const vk::frente::Consulta consultaIcm =
            vk::frente::consultaTributosIcms(m_ctx.aplicativo->mainDb, valorProduto(QStringLiteral("cod_tri_nfce")).toInt());
        vk::db::Query& icm = *consultaIcm;
        icm.Open();
        if (valorProduto(QStringLiteral("pro_servico")).toString() == QLatin1String("T")) {
            campo("e_servic").setAsString(QStringLiteral("T"));
            if (!icm.Eof()) campo("aliq_icms").setAsDecimal(icm.FieldByName(QStringLiteral("ICMS_V")).AsDecimal());
            // For a service the service list code takes the place of the CST in this field,
            // whether or not a tax record was found.
            campo("cst_icms").setAsString(valorProduto(QStringLiteral("cod_list_serv")).toString());
        } else if (!icm.Eof()) {
            const QString cst = icm.FieldByName(QStringLiteral("CST")).AsString();
            campo("cst_icms").setAsString(cst.left(7));
            campo("aliq_icms").setAsDecimal(icm.FieldByName(QStringLiteral("ICMS_V")).AsDecimal());
            campo("Aliq_bc_icm").setAsDecimal(icm.FieldByName(QStringLiteral("BASE_ICMS")).AsDecimal());
            // The first character is the origin of the goods and is skipped: "060" gives 60 and
            // "0500" gives 500, so both the two-digit and the three-digit codes can be compared.
            const int semOrigem = cst.mid(1, 4).toInt();
            if (semOrigem == 60 || semOrigem == 61 || semOrigem == 500) {
                // Under these codes the tax was already collected earlier by substitution, so the
                // item's own rate is cleared and the substitution rate is kept in its own field.
                campo("aliq_icms").setAsDecimal(Decimal());
                campo("aliq_icm_st").setAsDecimal(icm.FieldByName(QStringLiteral("ICMS_ST")).AsDecimal());
            }
        }
        if (!icm.Eof() && icm.FieldByName(QStringLiteral("ALIQ_FCP")).AsDecimal() > 0)
            campo("aliqFcp").setAsDecimal(icm.FieldByName(QStringLiteral("ALIQ_FCP")).AsDecimal());
        if (m_ctx.funcoesEmUso()) {
            QString cBenef;
            // Must follow the tax block above, because the benefit code is looked up by product
            // together with the cst_icms just stored.
            m_ctx.funcoesEmUso()->Busca_cBenef_Mercadorias(campo("cod_mer").AsString(), campo("cst_icms").AsString(), QStringLiteral("SIM"),
                                                           QStringLiteral("Nfce"), cBenef);
            campo("cBenef").setAsString(cBenef.left(10));
        }
    }
    // With no check installed, the item passes as having no problems.
    if (!testarCampoDosItens) return {};
    return testarCampoDosItens(campo("cst_icms").AsString(), campo("cst_PC").AsInteger(), campo("cfop_vda").AsString(), campo("cod_ncm").AsString(),
                               campo("uni_mer").AsString(), campo("e_servic").AsString(), campo("cod_cest").AsInteger(),
                               campo("aliq_icms").AsFloat(), campo("aliq_pis").AsFloat(), campo("aliq_cofins").AsFloat());
}

// Opens the panel for cancelling an item, after the password. The grid shows the sale's own
// dataset, so the row the cashier moves to is the one EliminarItemCupom will cancel.
void TfrmFrenteBD::CancelaItem1Click()
{
    if (!ProntoParaComando) return;
    if (!(TotalVenda > 0)) {
        vk::ui::ShowMessage(QStringLiteral("Não há itens para cancelar."));
        focaMercadorias();
        return;
    }
    if (!senhaElimCupom(QStringLiteral("Senha para eliminar item de cupom"), true)) return;
    mostraStatus(QStringLiteral("Cancelando item"));
    // A row still being filled has not been sold; it is dropped so that it neither shows up among
    // the items nor blocks moving through them.
    if (tblItensPacote.State() != vk::db::DataSetState::Browse) tblItensPacote.Cancel();
    tblItensPacote.First();
    // While this is true ADDItem appends nothing, so leaving a look-up field cannot put a new row
    // under the grid.
    PainelExclusao = true;
    pnlDeleteItem->setGeometry(150, 50, 560, 320);
    pnlDeleteItem->show();
    pnlDeleteItem->raise();
    gridDel->setDataSet(&tblItensPacote);
    gridDel->setFocus();
}

// Cancels the current row, first on the printer and then in the sale. If the printer refuses, the
// row and the totals stay as they are.
void TfrmFrenteBD::EliminarItemCupom()
{
    if (tblItensPacote.IsEmpty()) return;
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    const Decimal sub = campo("sub_tot").AsDecimal(), qtd = campo("qtd_ven").AsDecimal();
    if (m_ctx.funcoesEmUso())
        m_ctx.funcoesEmUso()->GravaLog_Geral(QStringLiteral("DEL_ITEM"), campo("cod_mer").AsString() + QStringLiteral(" - ") +
                                                                           campo("Ape_Mer").AsString() + QStringLiteral(" - qtd:") +
                                                                           qtd.toShortString() + QStringLiteral(" - vlr:") + sub.toString(),
                                             false);
    // The item leaves the sale only when the printer cancelled it: the receipt and the sale
    // must name the same items.
    const int r = LibFiscal ? LibFiscal->Fiscal_CancelaItem(PreencheZeros(campo("Nro_Item").AsInteger(), 3), campo("Ape_Mer").AsString())
                            : 1;
    if (r != 0) {
        vk::ui::ShowMessage(QStringLiteral("A impressora não cancelou o item; ele continua na venda."));
        mostraStatus(QStringLiteral("Pronto"));
        return;
    }
    // Logged before cancelaAtual, while the current row is still the cancelled item.
    insertLog_Tmp(QStringLiteral("Cancelou item /Cod:") + campo("cod_mer").AsString() + QStringLiteral(" /Item:") + campo("Nro_Item").AsString());
    m_venda.cancelaAtual();
    atualizaDisplays();
    mostraStatus(QStringLiteral("Pronto"));
}

// Switches the description off or on for the printed item. The label holds the state and the row
// gets a copy when one is open; ADDItem hides the label again, so the choice lasts for one item.
void TfrmFrenteBD::AtivoF61Click()
{
    lblF6->setVisible(!lblF6->isVisible());
    if (tblItensPacote.State() != vk::db::DataSetState::Browse) tblItensPacote.FieldByName(QStringLiteral("F6")).setValue(lblF6->isVisible());
}

// Opens the cash drawer by the route that fits the printer model: one call for the text models,
// the brand's command for Nfce and the general call for the rest.
void TfrmFrenteBD::AberturadaGaveta1Click()
{
    if (!LibFiscal) return;
    const int m = modeloImpressora();
    if (ehUmDosModelos(m, {ModeloImpressora::TextoPorta, ModeloImpressora::Texto})) {
        LibFiscal->Fiscal_OpenCash2();
    } else if (modeloDoCodigo(m) == ModeloImpressora::Nfce) {
        const QString marca = LibFiscal->MarcaNFCe.toLower();
        QString make;
        // The brand is matched by a name found anywhere in its text, ignoring case, and the first
        // match wins. With no match make stays empty and is still passed on.
        if (marca.contains(QLatin1String("daruma"))) make = QStringLiteral("DARUMA");
        else if (marca.contains(QLatin1String("bematech"))) make = QStringLiteral("BEMATECH");
        else if (marca.contains(QLatin1String("epson"))) make = QStringLiteral("EPSON");
        else if (marca.contains(QLatin1String("spooler"))) make = QStringLiteral("SPOOLER");
        if (comandoNfce) comandoNfce(make, QStringLiteral("gav"), LibFiscal->PortaNFCe);
        else LibFiscal->Fiscal_AbreGavetaNFCe();
    } else {
        LibFiscal->Fiscal_OpenCash();
    }
}

// Switches price look-up on and off. While it is on, a product found goes only to the panel and
// nothing is sold.
void TfrmFrenteBD::Produtos1Click()
{
    if (!ProntoParaComando) return;
    ConsultaPrecos = !ConsultaPrecos;
    if (ConsultaPrecos) {
        // The row ADDItem opened is dropped, so a sale left half filled does not continue behind
        // the panel.
        if (tblItensPacote.State() == vk::db::DataSetState::Insert) tblItensPacote.Cancel();
        PainelPrecos->setGeometry(-1, -2, width() + 2, 220);
        PainelPrecos->show();
        PainelPrecos->raise();
        mostraStatus(QStringLiteral("Consulta de preços"));
        txtMercadoria->clear();
        txtPreco->setText(vk::ui::formatNumber(Decimal(), 2, Produtos->dataSetModel().numberFormat()));
    } else {
        PainelPrecos->hide();
        mostraStatus(QStringLiteral("Pronto"));
        edtReferencia->clear();
        edtReduzido->clear();
        // Forgets the Enter used during the look-up, so leaving a field now does not start a
        // search by itself.
        UltimaTecla = 0;
    }
    focaMercadorias();
}

// Sets the quantity of the next item from the first source that has one: the scale's weight, a
// number typed in the product field, or a number in the reduced code field. With none of them and
// a scale connected, the missing weight is told.
void TfrmFrenteBD::Quantidade1Click()
{
    if (!ProntoParaComando) return;
    // The quantity shows in its field at once: the next look-up fills the same row.
    auto fixa = [this](const Decimal& q) {
        ADDItem();
        // ADDItem opens no row while the cancel panel is up, and then there is nowhere to put the
        // quantity.
        if (tblItensPacote.State() == vk::db::DataSetState::Browse) return;
        tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).setAsDecimal(q);
        // A real quantity lifts the block that ImprimeMercadoria puts on sales after a failed
        // weighing.
        SemPesoBalanca = false;
        mostraLinha();
    };
    if (PesoBalanca > 0) {
        // The copy is needed: fixa takes its value by reference and ADDItem clears PesoBalanca, so
        // passing the member itself would store zero.
        const Decimal peso = PesoBalanca;
        fixa(peso);
        PesoBalanca = Decimal();
        mostraStatus(QStringLiteral("Pronto"));
        focaMercadorias();
        return;
    }
    const vk::ui::NumberFormat& f = Produtos->dataSetModel().numberFormat();
    if (!edtMercadorias->text().trimmed().isEmpty()) {
        const auto q = vk::ui::parseDecimal(edtMercadorias->text().trimmed(), f);
        if (!q) {
            vk::ui::ShowMessage(vk::frente::mensagemConversao(edtMercadorias->text().trimmed()));
        } else {
            // Rounding comes before the checks, so 0.0004 becomes 0 and is refused as an invalid
            // quantity.
            const Decimal n = q->round(3);
            const int modelo = m_modeloEstacao;
            if (!(n > 0)) vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgQuantidadeInvalida));
            else if (n > vk::frente::kQuantidadeMaxima && !ehUmDosModelos(modelo, {ModeloImpressora::TextoPorta, ModeloImpressora::Texto, ModeloImpressora::Matricial})) vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgQtdNaoSuportada));
            else fixa(n);
        }
        focaMercadorias();
        return;
    }
    const int reduzido = edtReduzido->text().toInt();
    if (reduzido > 0) {
        if (reduzido > vk::frente::kQuantidadeMaxima) vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgQtdNaoSuportada));
        else fixa(Decimal(reduzido));
        edtReduzido->clear();
        focaMercadorias();
        return;
    }
    // The scale gave no weight (nothing, or garbage): said, so nothing is sold as one unit.
    if (m_balancaLigada) {
        // From here ImprimeMercadoria refuses to sell until a valid quantity has been set through
        // fixa.
        SemPesoBalanca = true;
        vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgBalancaSemPeso));
        focaMercadorias();
    }
}

// Spreads the row's quantity over the product's available lots, shows the shares and, once
// confirmed, keeps them in the row. Cancelling the window, or a product without lots, leaves the
// row as it was.
void TfrmFrenteBD::escolheLotes()
{
    if (tblItensPacote.State() == vk::db::DataSetState::Browse || !m_ctx.aplicativo) return;
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    QList<vk::frente::Lote> lotes;
    const vk::frente::Consulta consulta = vk::frente::consultaLotesDisponiveis(m_ctx.aplicativo->mainDb, campo("cod_mer").AsInteger());
    vk::db::Query& q = *consulta;
    for (q.Open(); !q.Eof(); q.Next())
        lotes << vk::frente::Lote{q.FieldByName(QStringLiteral("NRO_LOTE")).AsString(), q.FieldByName(QStringLiteral("DATA_FAB")).AsDate(),
                                  q.FieldByName(QStringLiteral("DATA_VAL")).AsDate(), q.FieldByName(QStringLiteral("TP_PROD")).AsString(),
                                  q.FieldByName(QStringLiteral("QTD_DISP")).AsDecimal(), Decimal()};
    if (lotes.isEmpty()) return;
    // The lots were read with a share of zero; this fills in how much of the quantity each one
    // gives.
    vk::frente::distribuiLotes(lotes, campo("qtd_ven").AsDecimal());

    // The lot panel of the item complement: the lots with the share each takes, to be confirmed.
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmVendasDigObsBd"));
    d.setWindowTitle(QStringLiteral("Lotes do produto"));
    auto* l = new QVBoxLayout(&d);
    auto* t = new QTableWidget(int(lotes.size()), 4, &d);
    t->setObjectName(QStringLiteral("tblItensLote"));
    t->setHorizontalHeaderLabels({QStringLiteral("Lote"), QStringLiteral("Validade"), QStringLiteral("Disponível"), QStringLiteral("Quantidade")});
    const vk::ui::NumberFormat& f = Produtos->dataSetModel().numberFormat();
    for (int i = 0; i < lotes.size(); ++i) {
        t->setItem(i, 0, new QTableWidgetItem(lotes[i].numero));
        t->setItem(i, 1, new QTableWidgetItem(lotes[i].validade.toString(QStringLiteral("dd/MM/yyyy"))));
        t->setItem(i, 2, new QTableWidgetItem(vk::ui::formatNumber(lotes[i].disponivel, -1, f)));
        t->setItem(i, 3, new QTableWidgetItem(vk::ui::formatNumber(lotes[i].quantidade, -1, f)));
    }
    l->addWidget(t);
    auto* b = new QDialogButtonBox(&d);
    b->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    b->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(b);
    if (vk::ui::execModal(d) != QDialog::Accepted) return;
    // Every lot taken is kept with the item, so the sale moves each one.
    QStringList guardados;
    const vk::frente::Lote* primeiro = nullptr;
    for (const vk::frente::Lote& lote : lotes) {
        // Lots that give nothing are left out, so the stored list names only those the sale must
        // move.
        if (!(lote.quantidade > 0)) continue;
        // Points into lotes, so the list must not change until the fields below are filled.
        if (!primeiro) primeiro = &lote;
        // Each lot is stored as number^made^expiry^quantity and the lots are joined with ";", with
        // dates in ISO form. Whoever reads the field must split it in the same order.
        guardados << QStringList{lote.numero, lote.fabricacao.toString(Qt::ISODate), lote.validade.toString(Qt::ISODate),
                                 lote.quantidade.toString()}
                         .join(QLatin1Char('^'));
    }
    if (!primeiro) return;
    // The edit field is set as well as the row because leLinhaDasEdicoes copies it back into
    // serialnumber at the sale and would otherwise undo the choice.
    edtSerial->setText(vk::frente::textoLotes(lotes).left(30));
    campo("serialnumber").setAsString(edtSerial->text());
    // The single lot fields hold only the first lot used; the full split is in lotes.
    campo("nro_lote").setAsString(primeiro->numero.left(20));
    campo("data_fab").setValue(primeiro->fabricacao);
    campo("data_val").setValue(primeiro->validade);
    campo("lotes").setAsString(guardados.join(QLatin1Char(';')));
}

// Gathers the stock move of a stored item, adds what only the counter knows (fiscal printing,
// pending delivery, customer) and passes it on. Without functions in use no stock is moved.
void TfrmFrenteBD::LoadMercadoria(int produto, int documento, bool soSegundoEstoque, const QString& grade, const QDate& data,
                                  const Decimal& quantidade, int idGrade)
{
    if (!m_ctx.funcoesEmUso()) return;
    vk::frente::MovimentoItem m;
    m.produto = produto;
    m.documento = documento;
    m.soSegundoEstoque = soSegundoEstoque;
    m.grade = grade;
    m.data = data;
    m.quantidade = quantidade;
    m.idGrade = idGrade;
    m.emiteFiscal = LibFiscal && LibFiscal->EmiteFiscal;
    // The check box counts only when the setting enables pending delivery, so a mark left in it
    // has no effect otherwise.
    m.pendente = marcado(QStringLiteral("chkPendente")) && chkPendenteEntrega->isChecked();
    m.historico = QStringLiteral("CFV. ") + edtCliente->text();
    vk::frente::MovimentaEstoqueItem(*m_ctx.funcoesEmUso(), m);
}
