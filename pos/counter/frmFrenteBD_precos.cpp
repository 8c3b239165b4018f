// The counter's prices: the price table, grid and promotional prices, the quantity promotion
// over the sale, a typed unit price and the customer search.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>

using vk::Decimal;

namespace {

// A null value, or a column absent from the map, counts as zero, which callers then treat as "no
// price" or "no discount".
Decimal dec(const QVariant& v)
{
    return v.isNull() ? Decimal() : Decimal::fromDouble(v.toDouble());
}

} // namespace

// Prices the item being typed: the grid price when asked for and not zero, else the chosen table's
// price with its promotion applied. The result also stays in PrecoTabela, which edtUnitarioExit
// restores for an unsupported price and uses as the base when judging discounts.
Decimal TfrmFrenteBD::PegaPreco(bool grade)
{
    PrecoTabela = Decimal();
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    const int codigo = campo("cod_mer").AsInteger();
    // Reset for each item, since the grid price path below does not consult the promotion and
    // would otherwise keep the previous item's flag.
    if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->PromocaoAplicada = false;
    // The product's picture, when one is installed; a missing or unreadable file shows none.
    fotoProduto->clear();
    const QString foto = valorProduto(QStringLiteral("Foto_Produto")).toString().trimmed();
    if (!foto.isEmpty()) {
        const QPixmap imagem(vk::os::programFolder() + QStringLiteral("Fotos/") + foto);
        if (!imagem.isNull()) fotoProduto->setPixmap(imagem.scaled(fotoProduto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The first character of the label selects the table: a text beginning with "2" reads
    // VLR_Ven_2.
    TabelaPreco = lblpreco->text().left(1);
    Decimal preco = grade ? dec(valorProduto(QStringLiteral("VLR_GRADE"))) : Decimal();
    // A null or zero VLR_GRADE falls back to the table price. A grid price that is used skips both
    // promotions and leaves tipo_flex as it was.
    if (!grade || preco == 0) {
        if (TabelaPreco == QLatin1String("1")) {
            preco = dec(valorProduto(QStringLiteral("VLR_Ven")));
            campo("tipo_flex").setAsString(QStringLiteral("1"));
        } else if (TabelaPreco == QLatin1String("2")) {
            preco = dec(valorProduto(QStringLiteral("VLR_Ven_2")));
            campo("tipo_flex").setAsString(QStringLiteral("2"));
        } else {
            // Table 3 is also the fallback for any other label, an empty one included.
            preco = dec(valorProduto(QStringLiteral("VLR_Ven_3")));
            campo("tipo_flex").setAsString(QStringLiteral("3"));
        }
        if (m_ctx.funcoesEmUso()) preco = m_ctx.funcoesEmUso()->Pagar_Promocao(codigo, preco);
        busca_promocao_quantidade(codigo);
    }
    // Stored after the promotion, so a later discount is measured from the promotional price and
    // not from the plain table price.
    PrecoTabela = preco;
    return preco;
}

// Copies the product's quantity promotion, its unit price and quantity, into the row without
// changing the price now charged; trata_desconto_pro_grupo_qtd_VKQ later works over the whole
// table. The row must be in edit or insert, as fields cannot be written while browsing. Without a
// promotion both fields stay untouched.
void TfrmFrenteBD::busca_promocao_quantidade(int codigo)
{
    if (!m_ctx.aplicativo || tblItensPacote.State() == vk::db::DataSetState::Browse) return;
    const vk::frente::Consulta consulta = vk::frente::consultaPromocaoQuantidade(m_ctx.aplicativo->mainDb, codigo);
    vk::db::Query& q = *consulta;
    q.Open();
    if (q.Eof()) return;
    tblItensPacote.FieldByName(QStringLiteral("vlr_uni_qtd")).setAsDecimal(q.FieldByName(QStringLiteral("VLR_PROMO")).AsDecimal());
    tblItensPacote.FieldByName(QStringLiteral("qtd_desconto")).setAsDecimal(q.FieldByName(QStringLiteral("QTD_PROM")).AsDecimal());
}

Decimal TfrmFrenteBD::trata_desconto_pro_grupo_qtd_VKQ()
{
    // A row being typed is not part of the sale yet.
    if (tblItensPacote.State() == vk::db::DataSetState::Insert) tblItensPacote.Cancel();
    else tblItensPacote.CheckBrowseMode();
    // Runs over the whole item table, so the pending row has to be settled first; the grid is
    // refreshed afterwards to show what the rows hold now.
    const Decimal total = vk::frente::promocaoQuantidade(tblItensPacote);
    Produtos->dataSetModel().refresh();
    return total;
}

// Checks the typed unit price and derives the row's subtotal from it. False means that no row was
// being edited or that the price was not accepted as typed.
bool TfrmFrenteBD::edtUnitarioExit()
{
    auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
    if (tblItensPacote.State() == vk::db::DataSetState::Browse) return false;
    // Rounded before any test, so the checks, the stored price and the subtotal share one value:
    // with two places, 9.996 becomes 10.00.
    Decimal preco = campo("vlr_uni").AsDecimal().round(casasUnitario());
    bool aceito = true;
    if (preco > 1000000) {
        // A price the receipt cannot carry goes back to the table price: it is never kept.
        vk::ui::ShowMessage(QStringLiteral("Valor unitário não suportado."));
        preco = PrecoTabela;
        edtUnitario->setFocus();
        // Processing goes on with the table price, so the row still gets a matching subtotal, but
        // the caller is told that the typed value was refused.
        aceito = false;
    }
    campo("vlr_uni").setAsDecimal(preco);
    if (!ImpressoraDireta && preco < 0) {
        vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgUnitarioInvalido));
        edtUnitario->setFocus();
        edtUnitario->selectAll();
        return false;
    }
    // With the direct printer a zero or negative price is no error: the row is set to zero and the
    // discount check is skipped.
    if (ImpressoraDireta && !(preco > 0)) {
        campo("sub_tot").setAsDecimal(Decimal());
        campo("vlr_uni").setAsDecimal(Decimal());
        mostraLinha();
        return aceito;
    }
    // Asked before the subtotal is written, so a refused price leaves sub_tot as it was.
    if (m_ctx.funcoesEmUso() && m_ctx.dialogosEmUso() &&
        !m_ctx.dialogosEmUso()->liberaPreco(m_ctx.funcoesEmUso()->DescontoVenda(campo("cod_mer").AsInteger(), campo("nom_mer").AsString(), PrecoTabela, preco))) {
        edtUnitario->setFocus();
        return false;
    }
    const Decimal qtd = campo("qtd_ven").AsDecimal();
    // The product is rounded, not the price again: 3 units at 2.335 make 7.005 before rounding. A
    // non-fiscal receipt uses its own rounding rule.
    campo("sub_tot").setAsDecimal(CupomNaoFiscal ? ArredondaCasasRegra5(2, qtd * preco) : ArredondaCasas(2, qtd * preco));
    mostraLinha();
    if (marcado(QStringLiteral("chkAltsubtotal"))) {
        edtSubTotal->setReadOnly(false);
        edtSubTotal->setFocus();
    } else {
        // Zero is refused only here; with the option above, the cashier goes on to type the
        // subtotal. The message is skipped when the price limit has already given one.
        if (preco == 0) {
            if (aceito) vk::ui::ShowMessage(QString::fromUtf8(vk::frente::kMsgUnitarioInvalido));
            edtUnitario->setFocus();
            aceito = false;
        }
        edtSubTotal->setReadOnly(true);
    }
    // Remembers that an item carries a discount; btnLockClick then does not apply the customer's
    // own percentage to the sale.
    m_venda.regraDesconto().noItem = !lblDesconto->text().isEmpty();
    return aceito;
}

QVariantMap TfrmFrenteBD::cliente(int codigo) const
{
    if (!m_ctx.receber || codigo <= 0) return {};
    return vk::frente::linhaClienteAtivo(*m_ctx.receber, codigo);
}

void TfrmFrenteBD::btnLockClick()
{
    const int codigo = m_ctx.dialogosEmUso() ? m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt() : 0;
    // Cleared before the result is looked at, so a cancelled search does not keep the previous
    // customer's trade name and district.
    m_venda.cliente().fantasia.clear();
    m_venda.cliente().bairroPesquisa.clear();
    if (codigo <= 0) return;
    const QVariantMap c = cliente(codigo);
    if (c.isEmpty()) return;
    edtCod->setText(c.value(QStringLiteral("CODIGO")).toString());
    edtCliente->setText(c.value(QStringLiteral("NOME")).toString());
    m_venda.cliente().fantasia = c.value(QStringLiteral("FANTASIA")).toString();
    m_venda.cliente().bairroPesquisa = c.value(QStringLiteral("BAIRRO")).toString();
    // Only an explicit "F" turns this off; an empty or missing value counts as on.
    m_venda.cliente().atoCooperativo = c.value(QStringLiteral("ATO_COOP")).toString() != QLatin1String("F");
    const int vendedor = c.value(QStringLiteral("COD_VEN")).toInt();
    if (vendedor > 0) {
        if (vendedor != edtVendedor->currentData().toInt()) vk::ui::ShowMessage(QStringLiteral("Vendedor alterado."));
        // Both boxes: the sale is stored with the payment panel's salesperson.
        edtVendedor->setCurrentIndex(qMax(0, edtVendedor->findData(vendedor)));
        // findData gives -1 for a salesperson not in the list, and qMax turns that into the first
        // entry.
        edtVend->setCurrentIndex(qMax(0, edtVend->findData(vendedor)));
    }
    const Decimal desconto = dec(c.value(QStringLiteral("DESCONTO")));
    // The customer's discount becomes the sale's percentage; on the open payment panel its
    // handlers recompute the amount due (closed, the panel has no total to take it from yet).
    if (lblDesconto->text().isEmpty() && desconto > 0 && !m_venda.regraDesconto().noItem) {
        // The percentage replaces any discount typed before; the fixed amount goes to zero so that
        // the two do not add up.
        mostraValor(edtDes, desconto);
        mostraValor(edtVlrDes, Decimal());
        if (PanelFec->isVisible()) {
            edtDesExit();
            edtVlrDesExit();
        }
    }
    // The customer-code exit loads the customer (document, address, credit, limit).
    UltimaTecla = 13;
    edtCodExit();
}

// Applies the sale's percentage to each item and asks for its release, stopping at the first
// refusal. With neither discount field above zero there is nothing to ask.
bool TfrmFrenteBD::testar_desconto_dos_itens()
{
    if (!(valorDe(edtDes) > 0) && !(valorDe(edtVlrDes) > 0)) return true;
    bool ok = true;
    tblItensPacote.CheckBrowseMode();
    for (tblItensPacote.First(); !tblItensPacote.Eof() && ok; tblItensPacote.Next()) {
        auto campo = [this](const char* nome) { return tblItensPacote.FieldByName(QLatin1String(nome)); };
        const Decimal preco = campo("vlr_uni").AsDecimal();
        // Unit price after the percentage, with the discount itself rounded first: 10% on 20.00
        // takes off 2.00 and leaves 18.00.
        const Decimal com = ArredondaCasas(2, preco - ArredondaCasas(2, (valorDe(edtDes) * preco).divide(100, 6)));
        // Judged against the original price, so earlier reductions count too: an item lowered from
        // 50.00 to 45.00, with 10% on the sale, is judged as 50.00 sold at 40.50.
        ok = m_ctx.funcoesEmUso() && m_ctx.dialogosEmUso() &&
             m_ctx.dialogosEmUso()->liberaPreco(m_ctx.funcoesEmUso()->DescontoVenda(campo("cod_mer").AsInteger(), campo("nom_mer").AsString(),
                                                                         campo("vlr_uni_orig").AsDecimal(), com));
    }
    return ok;
}
