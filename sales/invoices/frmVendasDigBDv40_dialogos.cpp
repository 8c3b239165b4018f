// The item dialogs of the sales invoice entry (batches, serial numbers, fuel, vehicle, additional
// data, the ICMS-credit item) and the closing page's observations and referenced documents.
#include "frmDig_Item.h"
#include "frmVendasDigBDv40.h"
#include "frmVendasDigObsBd.h"

#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <platform/db/DbError.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <sales/invoices/rules/ItensDialogoNota.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using vk::Decimal;

namespace {

void aviso(const QString& t) { vk::ui::ShowMessage(t, QStringLiteral("Mensagem")); }

} // namespace

// Sets one field of the current item whether or not its row is open. While browsing, it opens the
// row, writes and posts at once. When an edit or insert is already under way it only writes, so
// the value is kept or dropped together with the rest of that row.
void TfrmVendasDigBDv40::poeNoItem(const QString& campo, const QVariant& valor)
{
    // Read before Edit, because Edit changes the state. Without the saved flag, the last line
    // could not tell its own edit from one the user has open, and would post a half-filled item.
    const bool navegando = tblItens.State() == vk::db::DataSetState::Browse;
    if (navegando) tblItens.Edit();
    tblItens.FieldByName(campo).setValue(valor);
    if (navegando) tblItens.Post();
}

// ---- batches ----

void TfrmVendasDigBDv40::btnConsultarLoteClick()
{
    // An item still being typed counts even when the list has no rows yet. Only an empty list with
    // nothing in edit leaves no item to flag.
    if (!itemEmEdicao() && tblItens.IsEmpty()) return;
    poeNoItem(QStringLiteral("e_lote"), true);
    chkLotes->setChecked(true);
    EditarLotes();
}

// Fills the dialog's own table with the product's available batches and a proposed quantity for
// each, then turns the accepted quantities into rows of tblLotes. Those rows belong to an item
// through the pair control and COD_MER, so the same product on another item keeps its own batches.
void TfrmVendasDigBDv40::EditarLotes()
{
    if (!tblItens.Active() || (!itemEmEdicao() && tblItens.IsEmpty())) return;
    if (!tblItens.FieldByName(QStringLiteral("e_lote")).AsBoolean()) return;
    const int produto = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    const int controle = tblItens.FieldByName(QStringLiteral("control")).AsInteger();
    const Decimal quantidade = tblItens.FieldByName(QStringLiteral("QTD_MER")).AsDecimal();
    // The purchase batches with stock, earliest expiry first.
    QList<vk::notas::LoteDisponivel> lotes;
    for (const QVariantMap& l : api().linhas(QStringLiteral("LOTES_COMPRA"), QStringLiteral("QTD_DISP > 0 AND TIPO_OPE = 'C' AND COD_MER = :p"),
                                             {{QStringLiteral("p"), produto}}, QStringLiteral("DATA_VAL"),
                                             QStringLiteral("NRO_LOTE, QTD_DISP, DATA_FAB, DATA_VAL, TP_PROD, ID_COD")))
        lotes.append({l.value(QStringLiteral("NRO_LOTE")).toString().trimmed(), vk::decimalOf(l.value(QStringLiteral("QTD_DISP"))).value_or(Decimal()),
                      l.value(QStringLiteral("DATA_FAB")).toDate(), l.value(QStringLiteral("DATA_VAL")).toDate(),
                      l.value(QStringLiteral("TP_PROD")).toString().trimmed(), l.value(QStringLiteral("ID_COD")).toInt()});
    // Collects what was chosen earlier for this same item, so that propoeLotes can take it into
    // account when the dialog is opened again. The rows are read by index, without stepping
    // through tblLotes with First and Next.
    QList<vk::notas::LoteEscolhido> anteriores;
    for (int r = 0; r < tblLotes.rowCount(); ++r) {
        const auto val = [&](const char* c) { return tblLotes.valueAt(r, tblLotes.fieldIndex(QLatin1String(c))); };
        if (val("control").toInt() == controle && val("COD_MER").toInt() == produto)
            anteriores.append({val("NLote").toString().trimmed(), val("Data_fab").toDate(), vk::decimalOf(val("QtdLote")).value_or(Decimal())});
    }
    const QList<Decimal> propostas = vk::notas::propoeLotes(lotes, quantidade, anteriores);
    TfrmVendasDigObsBd d(m_ctx, &tblItens, this);
    for (int i = 0; i < lotes.size(); ++i) {
        const vk::notas::LoteDisponivel& l = lotes.at(i);
        d.tblDados.Append();
        const auto poe = [&d](const char* c, const QVariant& v) { d.tblDados.FieldByName(QLatin1String(c)).setValue(v); };
        poe("COD_MER", produto);
        poe("NLote", l.lote);
        // In the dialog QtdLote is the stock available and QTD_MER the quantity to take. The two
        // mean the same only later, in tblLotes.
        poe("QtdLote", QVariant::fromValue(l.disponivel));
        // value(i) gives a default Decimal if the proposals are fewer than the batches, where
        // at(i) would go out of range.
        poe("QTD_MER", QVariant::fromValue(propostas.value(i)));
        poe("Data_fab", l.fabricacao);
        poe("Data_val", l.validade);
        poe("tp_prod", l.tpProd);
        poe("id_cod", l.idCod);
        d.tblDados.Post();
    }
    // The appends leave the last batch current, so the cursor goes back to the one that expires
    // first.
    d.tblDados.First();
    // The seven flags choose the panel the shared dialog shows. In this code the first is used for
    // additional data, the third for the vehicle, the fourth for batches, the fifth for serial
    // numbers and the sixth for fuel.
    d.pnlVisible(false, false, false, true, false, false, false);
    if (vk::ui::execModal(d) == QDialog::Accepted) {
        // The item's batches again: one row per batch with a quantity taken.
        for (tblLotes.First(); !tblLotes.Eof();) {
            // Next is called only when nothing was deleted. After Delete the following row becomes
            // the current one, and a further Next would skip it and could leave an old batch
            // behind.
            if (tblLotes.FieldByName(QStringLiteral("control")).AsInteger() == controle && tblLotes.FieldByName(QStringLiteral("COD_MER")).AsInteger() == produto)
                tblLotes.Delete();
            else
                tblLotes.Next();
        }
        QString ultimo;
        for (d.tblDados.First(); !d.tblDados.Eof(); d.tblDados.Next()) {
            const Decimal q = d.tblDados.FieldByName(QStringLiteral("QTD_MER")).AsDecimal();
            // Batches from which nothing is taken get no row. With an item of 10 and quantities of
            // 6, 4 and 0, two rows are written, and the second one's number ends up in ultimo.
            if (q <= Decimal()) continue;
            tblLotes.Append();
            tblLotes.FieldByName(QStringLiteral("control")).setValue(controle);
            tblLotes.FieldByName(QStringLiteral("COD_MER")).setValue(produto);
            for (const char* c : {"NLote", "Data_fab", "Data_val", "tp_prod", "id_cod"})
                tblLotes.FieldByName(QLatin1String(c)).setValue(d.tblDados.FieldByName(QLatin1String(c)).value());
            // Both columns receive the quantity taken, not the stock that the dialog's QtdLote
            // showed.
            tblLotes.FieldByName(QStringLiteral("QtdLote")).setValue(QVariant::fromValue(q));
            tblLotes.FieldByName(QStringLiteral("QTD_MER")).setValue(QVariant::fromValue(q));
            tblLotes.Post();
            ultimo = d.tblDados.FieldByName(QStringLiteral("NLote")).AsString();
        }
        // The item's free line keeps only the last batch used, cut to 50 characters. It is
        // rewritten on each acceptance, so a choice with no quantities also replaces the earlier
        // number.
        poeNoItem(QStringLiteral("LINHA_LIVRE2"), ultimo.left(50));
    } else {
        // The field and the checkbox are set separately, so both have to be cleared for the screen
        // to agree with the item.
        poeNoItem(QStringLiteral("e_lote"), false);
        chkLotes->setChecked(false);
    }
    edtCfopItem->setFocus(Qt::OtherFocusReason);
}

// ---- serial numbers ----

void TfrmVendasDigBDv40::EditarNroSerial()
{
    // Lists the product's active serial numbers, oldest purchase first, and lets the user pick
    // one. After an acceptance this method writes nothing to the item. The dialog is handed
    // tblItens, and the only writing here is the clearing done on cancel.
    if (!tblItens.Active() || (!itemEmEdicao() && tblItens.IsEmpty())) return;
    if (!tblItens.FieldByName(QStringLiteral("e_serial")).AsBoolean()) return;
    const int produto = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    const QString atual = tblItens.FieldByName(QStringLiteral("nro_serie")).AsString().trimmed();
    TfrmVendasDigObsBd d(m_ctx, &tblItens, this);
    for (const QVariantMap& s : api().linhas(QStringLiteral("SERIALNUMBER"), QStringLiteral("COD_MER = :p AND ATIVO = 'T'"), {{QStringLiteral("p"), produto}},
                                             QStringLiteral("DATA_COMPRA"), QStringLiteral("SERIALNUMBER, DATA_COMPRA"))) {
        d.tblDados.Append();
        d.tblDados.FieldByName(QStringLiteral("COD_MER")).setValue(produto);
        d.tblDados.FieldByName(QStringLiteral("nro_serie")).setValue(s.value(QStringLiteral("SERIALNUMBER")).toString().trimmed());
        d.tblDados.FieldByName(QStringLiteral("Data_fab")).setValue(s.value(QStringLiteral("DATA_COMPRA")));
        d.tblDados.Post();
    }
    d.tblDados.First();
    // Opens the list on the serial the item already has. An item without one starts at the oldest
    // purchase.
    if (!atual.isEmpty()) d.tblDados.Locate(QStringLiteral("nro_serie"), {atual});
    d.pnlVisible(false, false, false, false, true, false, false);
    if (vk::ui::execModal(d) != QDialog::Accepted) {
        // Cancelling drops the serial itself as well as the flag, including one that was chosen on
        // an earlier visit.
        poeNoItem(QStringLiteral("e_serial"), false);
        poeNoItem(QStringLiteral("nro_serie"), QString());
        chkSerial->setChecked(false);
    }
    edtCfopItem->setFocus(Qt::OtherFocusReason);
}

// ---- fuel ----

void TfrmVendasDigBDv40::edt_e_combustivelExit()
{
    // Prepares the fuel fields of the item, shows them in the dialog and, once accepted, remembers
    // the ANP code for the product in DE_PARA. The next item with that product and no code of its
    // own then starts with the remembered one.
    if (!tblItens.Active() || (!itemEmEdicao() && tblItens.IsEmpty())) return;
    if (!tblItens.FieldByName(QStringLiteral("e_combustivel")).AsBoolean()) return;
    const int produto = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
    const QVariantMap p{{QStringLiteral("p"), produto}};
    // The remembered row has supplier 0 and the product's code on both sides. The lookup, the
    // existence test and the update share this condition, and the insert below writes the same
    // three keys. Changing one of them alone would make the others miss the row.
    const QString onde = QStringLiteral("COD_FOR = 0 AND COD_MER_FOR = :p AND COD_MER_VORLEN = :p");
    // The ANP code remembered for the product when the item has none.
    const QString anp = tblItens.FieldByName(QStringLiteral("Cod_ANP")).AsString().trimmed();
    // A code of "0" counts as not filled in, just like a blank one. Any other code on the item
    // wins over the remembered one.
    if (anp.isEmpty() || anp == QLatin1String("0")) {
        const QVariantMap lembrado = api().primeiraLinha(QStringLiteral("DE_PARA"), onde, p, QStringLiteral("COD_MER_FOR_STR"));
        if (!lembrado.isEmpty()) poeNoItem(QStringLiteral("Cod_ANP"), lembrado.value(QStringLiteral("COD_MER_FOR_STR")).toString().trimmed().left(10));
    }
    // The state of consumption and the quantity are written before the dialog opens, so it starts
    // from the customer's state and the item's quantity. This happens on every visit and replaces
    // values entered there before.
    poeNoItem(QStringLiteral("Sigla_uf_cons"), clienteNota().uf.left(2));
    poeNoItem(QStringLiteral("Qtd_temp_cons"), QVariant::fromValue(tblItens.FieldByName(QStringLiteral("QTD_MER")).AsDecimal()));
    TfrmVendasDigObsBd d(m_ctx, &tblItens, this);
    d.pnlVisible(false, false, false, false, false, true, false);
    if (vk::ui::execModal(d) != QDialog::Accepted) {
        poeNoItem(QStringLiteral("e_combustivel"), false);
        chkCombustivel->setChecked(false);
    } else {
        // Accepting the fuel data unticks the additional data. The vehicle dialog does the same.
        poeNoItem(QStringLiteral("chkItem"), false);
        chkDadosAdc->setChecked(false);
        // The quantity is kept with four decimals, so 12.34567 typed in the dialog becomes
        // 12.3457.
        poeNoItem(QStringLiteral("Qtd_temp_cons"), QVariant::fromValue(tblItens.FieldByName(QStringLiteral("Qtd_temp_cons")).AsDecimal().round(4)));
        // The code is remembered for the product: the row kept for it, else a new one (a
        // product sold again never gets a second row).
        const QString codigo = tblItens.FieldByName(QStringLiteral("Cod_ANP")).AsString().trimmed();
        // The test for an existing row and the write that depends on it run in the same operation,
        // which gravou then completes.
        Operacao op(m_ctx);
        try {
            TdtmAplicativo& a = op.aplicativo();
            if (a.primeiraLinha(QStringLiteral("DE_PARA"), onde, p, QStringLiteral("COD_FOR")).isEmpty())
                a.INSERTFILE(QStringLiteral("DE_PARA"), {QStringLiteral("COD_FOR"), QStringLiteral("0"), QStringLiteral("COD_MER_FOR"), QString::number(produto),
                                                         QStringLiteral("COD_MER_FOR_STR"), codigo, QStringLiteral("COD_MER_VORLEN"),
                                                         QString::number(produto)});
            else
                a.UPDATEFILE(QStringLiteral("DE_PARA"), QStringLiteral("COD_MER_FOR_STR = :a"), onde, {{QStringLiteral("p"), produto}, {QStringLiteral("a"), codigo}});
            Tger_uteis::gravou(op);
        } catch (const vk::db::DbError&) {
            // A failure here concerns only the remembered code. The fields already written to the
            // item stay, and the user can go on with it.
            Tger_uteis::mostraFalhaGravacao(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
        }
    }
    edtCfopItem->setFocus(Qt::OtherFocusReason);
}

// ---- vehicle and additional data ----

void TfrmVendasDigBDv40::chkVeiculoExit()
{
    // Runs on leaving the checkbox and opens the vehicle panel only if the item is flagged.
    // Acceptance keeps the flag and unticks the additional data, while cancelling removes the
    // flag.
    if (!tblItens.Active() || (!itemEmEdicao() && tblItens.IsEmpty())) return;
    if (!tblItens.FieldByName(QStringLiteral("e_veiculo")).AsBoolean()) return;
    TfrmVendasDigObsBd d(m_ctx, &tblItens, this);
    d.pnlVisible(false, false, true, false, false, false, false);
    if (vk::ui::execModal(d) != QDialog::Accepted) {
        poeNoItem(QStringLiteral("e_veiculo"), false);
        chkVeiculo->setChecked(false);
    } else {
        poeNoItem(QStringLiteral("chkItem"), false);
        chkDadosAdc->setChecked(false);
    }
    edtCfopItem->setFocus(Qt::OtherFocusReason);
}

// Opens the ten additional lines of the item, with the first one proposed from LINHA_LIVRE1 when
// it is blank. A first line already typed is never replaced by the proposal.
void TfrmVendasDigBDv40::chkDadosAdcExit()
{
    if (!tblItens.Active() || (!itemEmEdicao() && tblItens.IsEmpty())) return;
    if (!tblItens.FieldByName(QStringLiteral("chkItem")).AsBoolean()) return;
    // The item's complement is the first line.
    if (tblItens.FieldByName(QStringLiteral("ADC1")).AsString().trimmed().isEmpty())
        poeNoItem(QStringLiteral("ADC1"), tblItens.FieldByName(QStringLiteral("LINHA_LIVRE1")).AsString().left(50));
    TfrmVendasDigObsBd d(m_ctx, &tblItens, this);
    d.pnlVisible(true, false, false, false, false, false, false);
    if (vk::ui::execModal(d) != QDialog::Accepted) {
        // Cancelling empties all ten lines, ADC1 to ADC10, so neither the proposed first line nor
        // text from an earlier visit stays on an item whose flag is off. Only this path moves the
        // focus, to the unit price.
        for (int i = 1; i <= 10; ++i) poeNoItem(QStringLiteral("ADC%1").arg(i), QString());
        poeNoItem(QStringLiteral("chkItem"), false);
        chkDadosAdc->setChecked(false);
        edtVlrUni->setFocus(Qt::OtherFocusReason);
    }
}

// ---- the ICMS-credit item ----

void TfrmVendasDigBDv40::creditoIcms()
{
    // Builds an invoice whose single dialog supplies both the item and the header totals. The
    // screen is first put into the credit mode, then ADDItem opens the item row, and only then is
    // the dialog shown. Both ways of giving up therefore have to cancel that row before returning.
    btnIncluirClick();
    m_origem = QStringLiteral("CREDITO_ICMS");
    chkCombustivel->setVisible(false);
    chkGravaEstoque->setChecked(false);
    chkGravaEstoque->setVisible(false);
    for (QRadioButton* r : {rdAVista, rdAPrazo, rdDeposito, rdCheque}) r->setVisible(false);
    rdOutro->setChecked(true);
    escolheForma(vk::notas::FormaPagamento::Outras);
    cbFinalidade->setVisible(false);
    if (QLabel* l = findChild<QLabel*>(QStringLiteral("lblFinalidade"))) l->setVisible(false);
    ADDItem();
    TfrmDig_Item d(m_ctx, this);
    if (vk::ui::execModal(d) != QDialog::Accepted) {
        btnCancelarItemClick();
        return;
    }
    TfrmDig_Item::Credito c;
    // Fields that cannot be read are treated like a cancelled dialog, since c would not hold
    // values fit to be written.
    if (!d.leCampos(c)) {
        btnCancelarItemClick();
        return;
    }
    // Unlike poeNoItem, this neither opens nor posts the row. It relies on the edit begun by
    // ADDItem, which lasts until the Post near the end, so the item is saved once with all its
    // values.
    const auto poe = [this](const char* campo, const QVariant& v) { tblItens.FieldByName(QLatin1String(campo)).setValue(v); };
    const auto dv = [](const Decimal& v) { return QVariant::fromValue(v); };
    poe("COD_MER", c.codigo);
    poe("nome_Mercadoria", c.nome.left(50));
    poe("uni_Mer", QStringLiteral("UN"));
    poe("QTD_MER", dv(c.quantidade));
    poe("VLR_UNI", dv(c.unitario));
    poe("SUB_TOT", dv(c.subtotal));
    poe("LINHA_LIVRE3", c.totaliza ? QStringLiteral("TOTALIZA") : QString());
    poe("INTEGRADOR", m_integrador);
    poe("TIPO_ITEM", QStringLiteral("N"));
    poe("TIPO_NOTA", tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString());
    // Decides only the products total. With a subtotal of 100, VLR_PRO is 100 when the item totals
    // and zero when it does not, while VLR_TOTAL below includes the 100 in both cases.
    const Decimal produtos = c.totaliza ? c.subtotal : Decimal();
    tblNota.Edit();
    const auto cab = [this](const char* campo, const QVariant& v) { tblNota.FieldByName(QLatin1String(campo)).setValue(v); };
    cab("VLR_PRO", dv(produtos));
    // The credit is either ICMS or IPI. Each branch fills only its own tax columns in the item and
    // repeats them in the header, because the one item is the whole invoice.
    if (!c.ipi) {
        poe("VLR_ICMS", dv(c.vlrIcms));
        poe("BASE_ICMS", dv(c.baseIcms));
        poe("P_ICMS", dv(c.pIcms));
        poe("cst", c.cst);
        poe("base_icms_st", dv(c.baseIcmsSt));
        poe("vlr_icms_st", dv(c.vlrIcmsSt));
        poe("base_mva", dv(c.mva));
        poe("p_icms_st", dv(c.pIcmsSt));
        poe("NRO_TAB", QStringLiteral("1"));
        poe("P_BASE_ICM", dv(Decimal(100)));
        // Only the ST value is added to the total, as the plain ICMS is not charged on top. A
        // subtotal of 1000 with ICMS of 180 and ST of 50 gives 1050.
        cab("VLR_TOTAL", dv(c.subtotal + c.vlrIcmsSt));
        cab("VLR_ICMS", dv(c.vlrIcms));
        cab("BASE_ICMS", dv(c.baseIcms));
        cab("BASE_ICMS_S", dv(c.baseIcmsSt));
        cab("VLR_ICMS_S", dv(c.vlrIcmsSt));
    } else {
        poe("VLR_IPI", dv(c.vlrIpi));
        poe("P_IPI", dv(c.pIpi));
        // The dialog's cst is used only in the ICMS branch. Here the code is fixed, with four
        // digits under m_simples and three otherwise.
        poe("cst", m_simples ? QStringLiteral("0900") : QStringLiteral("090"));
        // IPI is charged on top of the subtotal, so a subtotal of 1000 with IPI of 50 gives 1050.
        cab("VLR_TOTAL", dv(c.subtotal + c.vlrIpi));
        cab("VLR_IPI", dv(c.vlrIpi));
    }
    cab("GRAVA_ESTOQUE", false);
    cab("COD_SER", 2);
    cab("NRO_TIT", c.finalidade);
    tblNota.Post();
    tblItens.Post();
    // The purpose counts from 1 and the list from 0, so 1 selects the first entry and 4 the
    // fourth. Values outside that range fall on the nearest end instead of leaving nothing
    // selected.
    cbFinalidade->setCurrentIndex(qBound(0, c.finalidade - 1, 3));
    mostraItem();
    pgcNota->setCurrentWidget(tabCabecalho);
    edtNat->setFocus();
}

// ---- the typed number and the references ----

bool TfrmVendasDigBDv40::TestaSerie()
{
    // The typed number is checked first, and only when the user chose to type it. A refusal there
    // ends the test before the references are looked at.
    if (chkDigitarNumero->isChecked() && !edtNroNotaExit()) return false;
    // The row being typed in the grid has to reach tblRef before the loop reads it, or the last
    // reference would go unchecked. A row the grid refuses stops the test.
    if (grdReferencias && !grdReferencias->postRow()) return false;
    QList<vk::notas::DocumentoReferenciado> refs;
    for (int r = 0; r < tblRef.rowCount(); ++r)
        refs.append({tblRef.valueAt(r, tblRef.fieldIndex(QStringLiteral("Nro_N_C_Ref"))).toInt(),
                     tblRef.valueAt(r, tblRef.fieldIndex(QStringLiteral("Ser_ref"))).toString(),
                     tblRef.valueAt(r, tblRef.fieldIndex(QStringLiteral("chave_Ref"))).toString()});
    const QStringList falhas = vk::notas::verificaReferencias(tipoReferencia(), refs);
    // Each failure gets its own message, so the user learns of all of them in one attempt. One is
    // enough for the method to return false.
    for (const QString& f : falhas) aviso(f);
    return falhas.isEmpty();
}

// ---- observations ----

void TfrmVendasDigBDv40::montaObservacoes(QWidget* aba)
{
    auto* v = new QVBoxLayout(aba);
    auto* h = new QHBoxLayout;
    btnHistorico = new QPushButton(QString::fromUtf8("Histórico nota fiscal"), aba);
    btnHistorico->setObjectName(QStringLiteral("btnHistorico"));
    // The button takes no focus from a click or from Tab, so the cursor stays in the field where
    // the user was.
    btnHistorico->setFocusPolicy(Qt::NoFocus);
    chkAdicionarObs = new QCheckBox(QString::fromUtf8("Adicionar às observações já existentes"), aba);
    chkAdicionarObs->setObjectName(QStringLiteral("chkAdicionarObs"));
    h->addWidget(btnHistorico);
    h->addWidget(chkAdicionarObs);
    h->addStretch();
    v->addLayout(h);
    memoObs = new QPlainTextEdit(aba);
    memoObs->setObjectName(QStringLiteral("memoObs"));
    v->addWidget(memoObs, 1);
    connect(btnHistorico, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnHistoricoClick);
}

void TfrmVendasDigBDv40::btnHistoricoClick()
{
    // With no dialogs in use, or nothing chosen in the search, the code becomes 0, which
    // adicionaHistorico ignores.
    Tger_uteis* u = m_ctx.dialogosEmUso();
    adicionaHistorico(u ? u->Busca_dados_padrao({QStringLiteral("Historico")}).toInt() : 0);
}

void TfrmVendasDigBDv40::adicionaHistorico(int codigo)
{
    if (codigo <= 0) return;
    const QVariantMap h = api().primeiraLinha(QStringLiteral("HISTORICOS"), QStringLiteral("COD_HIS = :c"), {{QStringLiteral("c"), codigo}},
                                              QStringLiteral("HIS_NOTA"));
    if (h.isEmpty()) return; // a code with no text changes nothing
    const QString texto = h.value(QStringLiteral("HIS_NOTA")).toString();
    // The deferral's lines stay; otherwise the text is replaced, or added after an empty line.
    const bool diferimento = chkDiferimento->isChecked() && vk::ui::parseDecimal(edtPDiferimento->text(), m_formato).value_or(Decimal()) > Decimal();
    // With the deferral ticked and a percentage above zero, the new text simply goes below what is
    // there, whatever chkAdicionarObs says. A percentage that cannot be read counts as zero, so
    // the checkbox then decides.
    if (!diferimento) {
        if (chkAdicionarObs->isChecked()) memoObs->appendPlainText(QString());
        else memoObs->clear();
    }
    memoObs->appendPlainText(texto);
}

// ---- referenced documents ----

void TfrmVendasDigBDv40::montaReferencias(QWidget* aba)
{
    auto* v = new QVBoxLayout(aba);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Tipo de documento"), aba));
    cbTipoReferencia = new QComboBox(aba);
    cbTipoReferencia->setObjectName(QStringLiteral("cbTipoReferencia"));
    // The order matters: tipoReferencia and cbTipoReferenciaChange both work from the index, so a
    // new kind has to be added at the same position in all three places.
    cbTipoReferencia->addItems({QStringLiteral("Nenhum"), QString::fromUtf8("NFE - Nota eletrônica"), QString::fromUtf8("CTE - Nota transporte eletrônico"),
                                QStringLiteral("NFP - Nota de produtor rural"), QStringLiteral("ECF - Cupom fiscal")});
    h->addWidget(cbTipoReferencia);
    btnEliminarReferencia = new QPushButton(QString::fromUtf8("Eliminar referência"), aba);
    btnEliminarReferencia->setObjectName(QStringLiteral("btnEliminarReferencia"));
    btnEliminarReferencia->setFocusPolicy(Qt::NoFocus);
    h->addWidget(btnEliminarReferencia);
    h->addStretch();
    v->addLayout(h);
    grdReferencias = new vk::ui::ItemGrid(aba);
    grdReferencias->setObjectName(QStringLiteral("grdReferencias"));
    grdReferencias->setDataSet(&tblRef);
    grdReferencias->setAllowInsert(true);
    grdReferencias->setAllowDelete(true);
    // A key is digits and the capitals of an alphanumeric CNPJ; a number and a series are what
    // their columns hold.
    grdReferencias->setCellValidator(QStringLiteral("chave_Ref"), [](int, const QVariant& valor) {
        // A blank key passes, because the loop has nothing to reject. Small letters, dots and
        // inner spaces are refused. The length is not tested here.
        const QString t = valor.toString().trimmed();
        for (const QChar c : t)
            if (!c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) return QString::fromUtf8("Chave da NFE inválida.");
        return QString();
    });
    // The list starts at "Nenhum", which has no columns to fill in, so the grid appears only once
    // a kind is chosen.
    grdReferencias->setVisible(false);
    v->addWidget(grdReferencias, 1);
    // Connected last on purpose. Adding the entries moves the index from -1 to 0, and the handler
    // uses grdReferencias, which does not exist at that point.
    connect(cbTipoReferencia, &QComboBox::currentIndexChanged, this, &TfrmVendasDigBDv40::cbTipoReferenciaChange);
    connect(btnEliminarReferencia, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnEliminarReferenciaClick);
}

// Gives the word that verificaReferencias receives for the chosen kind. Before the page is built,
// or with no entry selected (index -1), the answer is "Nenhum".
QString TfrmVendasDigBDv40::tipoReferencia() const
{
    static const char* const palavras[] = {"Nenhum", "NFE", "CTE", "NFP", "ECF"};
    const int i = cbTipoReferencia ? cbTipoReferencia->currentIndex() : 0;
    return QLatin1String(palavras[qBound(0, i, 4)]);
}

// The row being typed is cancelled before the table is emptied, so that a reference of the old
// kind cannot come back under the new columns. References already entered are lost with the
// change.
void TfrmVendasDigBDv40::cbTipoReferenciaChange(int indice)
{
    // A new kind starts an empty list with the columns of that kind.
    grdReferencias->cancelRow();
    tblRef.EmptyDataSet();
    switch (indice) {
    case 1:
        grdReferencias->setGridColumns({{QString::fromUtf8("Chave da nota eletrônica"), QStringLiteral("chave_Ref"), 380, false, {}}});
        break;
    case 2:
        grdReferencias->setGridColumns({{QString::fromUtf8("Chave de conhecimento eletrônico"), QStringLiteral("chave_Ref"), 380, false, {}}});
        break;
    case 3:
        // This kind and the next share the same two columns of tblRef. Ser_ref holds a series here
        // and the ECF's order number there, so its meaning depends on the kind selected.
        grdReferencias->setGridColumns({{QStringLiteral("Nota fiscal de produtor"), QStringLiteral("Nro_N_C_Ref"), 160, false, {}},
                                        {QString::fromUtf8("Série da nota"), QStringLiteral("Ser_ref"), 100, false, {}}});
        break;
    case 4:
        grdReferencias->setGridColumns({{QString::fromUtf8("Número do cupom fiscal"), QStringLiteral("Nro_N_C_Ref"), 160, false, {}},
                                        {QString::fromUtf8("Número de ordem da ECF"), QStringLiteral("Ser_ref"), 160, false, {}}});
        break;
    // Without a kind the old columns stay in place, unseen, because the line after the switch
    // hides the grid.
    default:
        break;
    }
    grdReferencias->setVisible(indice > 0);
}

void TfrmVendasDigBDv40::btnEliminarReferenciaClick()
{
    if (tblRef.IsEmpty()) return;
    grdReferencias->cancelRow();
    // Asked again because cancelling may have removed the only row, one that was being inserted
    // and never posted. There is then nothing left to delete.
    if (!tblRef.IsEmpty()) tblRef.Delete();
}

// ---- transport and volumes ----

namespace {

// One entry describes a header column together with its edit box. The same table drives the
// building, the showing and the reading of the page, so a new entry is picked up by all three.
struct CampoTransporte {
    const char* coluna;
    const char* rotulo;
    int tamanho; // 0: a number (its decimals below)
    // Used only when the value is shown. Reading it back does not round to this number of
    // decimals.
    int decimais;
};
const CampoTransporte kCamposTransporte[] = {
    {"NOME_TRA", "Transportador", 50, 0},   {"END_TRA", "Endereço", 50, 0},       {"CID_TRA", "Cidade", 40, 0},
    {"UF_TRA", "UF", 2, 0},                 {"CNPJ_TRA", "CNPJ / CPF", 20, 0},    {"IE_TRA", "Inscrição estadual", 20, 0},
    {"PLA_VEI", "Placa do veículo", 10, 0}, {"UF_VEI", "UF da placa", 2, 0},      {"QUANTIDADE", "Quantidade", 0, 2},
    {"ESPECIE", "Espécie", 20, 0},          {"MARCA", "Marca", 20, 0},            {"NUMERO", "Numeração", 0, 0},
    {"PESO_BRUTO", "Peso bruto", 0, 3},     {"PESO_LIQUIDO", "Peso líquido", 0, 3},
};

} // namespace

void TfrmVendasDigBDv40::montaTransporte(QWidget* aba)
{
    auto* g = new QGridLayout(aba);
    btnLocalizarTransportador = new QPushButton(QStringLiteral("Localizar transportador"), aba);
    btnLocalizarTransportador->setObjectName(QStringLiteral("btnLocalizarTransportador"));
    btnLocalizarTransportador->setFocusPolicy(Qt::NoFocus);
    g->addWidget(btnLocalizarTransportador, 0, 0, 1, 2, Qt::AlignLeft);
    int linha = 1, coluna = 0;
    // Places label and field side by side, two pairs to a row, starting at row 1 below the button.
    // The first two pairs fill row 1, and the third opens row 2 on the left.
    const auto poe = [&](const QString& rotulo, QWidget* w) {
        g->addWidget(new QLabel(rotulo, aba), linha, coluna * 2);
        g->addWidget(w, linha, coluna * 2 + 1);
        if (++coluna == 2) {
            coluna = 0;
            ++linha;
        }
    };
    for (const CampoTransporte& c : kCamposTransporte) {
        auto* e = new QLineEdit(aba);
        e->setObjectName(QStringLiteral("edt_") + QLatin1String(c.coluna));
        if (c.tamanho > 0) e->setMaxLength(c.tamanho);
        else {
            e->setValidator(new vk::ui::NumberValidator(e, m_formato, vk::db::FieldType::Numeric, false));
            e->setAlignment(Qt::AlignRight);
        }
        e->setMinimumWidth(c.tamanho > 20 ? 360 : 160);
        // The column name is the key by which the other methods find the box again.
        edtTransporte.insert(QLatin1String(c.coluna), e);
        poe(QString::fromUtf8(c.rotulo), e);
        // The freight list is not in the table, so it is slipped in after the plate's state. That
        // is the eighth field and closes row 4, so the list opens row 5 and the quantity follows
        // to its right.
        if (QLatin1String(c.coluna) == QLatin1String("UF_VEI")) {
            cbFreteConta = new QComboBox(aba);
            cbFreteConta->setObjectName(QStringLiteral("cbFreteConta"));
            // The digit before the first space is the code stored in FRE_CTA. The codes jump from
            // 5 to 9, so the position in the list cannot stand in for them.
            cbFreteConta->addItems({QStringLiteral("1 - Remetente - CIF"), QString::fromUtf8("2 - Destinatário - FOB"), QStringLiteral("3 - Terceiro"),
                                    QStringLiteral("4 - Proprio remetente"), QString::fromUtf8("5 - Proprio destinatário"), QStringLiteral("9 - Sem frete")});
            poe(QStringLiteral("Frete por conta"), cbFreteConta);
        }
    }
    // The row below the last one used takes up the spare height, which keeps the fields together
    // at the top. Column 4, to the right of both pairs, does the same for the width.
    g->setRowStretch(linha + 1, 1);
    g->setColumnStretch(4, 1);
    connect(btnLocalizarTransportador, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnLocalizarTransportadorClick);
}

void TfrmVendasDigBDv40::mostraTransporte()
{
    for (const CampoTransporte& c : kCamposTransporte) {
        QLineEdit* e = edtTransporte.value(QLatin1String(c.coluna));
        const vk::db::Field f = tblNota.FieldByName(QLatin1String(c.coluna));
        e->setText(c.tamanho > 0 ? f.AsString() : vk::ui::formatNumber(f.AsDecimal(), c.decimais, m_formato));
    }
    const QString frete = tblNota.FieldByName(QStringLiteral("FRE_CTA")).AsString().trimmed();
    // The space after the code makes the whole code match, so "1" finds "1 - Remetente - CIF". A
    // code that is not in the list leaves the selection as it was.
    for (int i = 0; i < cbFreteConta->count(); ++i)
        if (cbFreteConta->itemText(i).startsWith(frete + QLatin1Char(' '))) cbFreteConta->setCurrentIndex(i);
}

bool TfrmVendasDigBDv40::leTransporte()
{
    // Without a header row there is nothing to store, and that does not hold up the closing.
    if (tblNota.IsEmpty()) return true;
    tblNota.Edit();
    for (const CampoTransporte& c : kCamposTransporte) {
        QLineEdit* e = edtTransporte.value(QLatin1String(c.coluna));
        if (c.tamanho > 0) {
            tblNota.FieldByName(QLatin1String(c.coluna)).setValue(e->text().trimmed().left(c.tamanho));
            continue;
        }
        const QString t = e->text().trimmed();
        // A blank number is taken as zero. Text that cannot be read as a number, or a negative
        // value, is refused below.
        const std::optional<Decimal> d = t.isEmpty() ? std::optional<Decimal>(Decimal()) : vk::ui::parseDecimal(t, m_formato);
        if (!d || *d < Decimal()) {
            // Cancel drops the columns already set in this pass, so a wrong weight at the end does
            // not leave the carrier half saved. The page is then brought forward and the focus put
            // on the box at fault.
            tblNota.Cancel();
            aviso(QString::fromUtf8("Valor inválido: ") + t);
            pgcFechamento->setCurrentIndex(1);
            e->setFocus();
            return false;
        }
        tblNota.FieldByName(QLatin1String(c.coluna)).setValue(QVariant::fromValue(*d));
    }
    // Takes the text before the first space, so "9 - Sem frete" is stored as "9". mostraTransporte
    // makes the reverse match.
    tblNota.FieldByName(QStringLiteral("FRE_CTA")).setValue(cbFreteConta->currentText().section(QLatin1Char(' '), 0, 0));
    tblNota.Post();
    return true;
}

void TfrmVendasDigBDv40::btnLocalizarTransportadorClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const int codigo = u ? u->Busca_dados_padrao({QStringLiteral("Transportador")}).toInt() : 0;
    if (codigo <= 0) return;
    const QVariantMap t = api().primeiraLinha(QStringLiteral("TRANSPORTADORES"), QStringLiteral("COD_TRA = :c"), {{QStringLiteral("c"), codigo}},
                                              QStringLiteral("COD_TRA, NOME_TRA, PLA_VEI, UF_VEI, END_TRA, CNPJ_TRA, IE_TRA, UF_TRA, CID_TRA"));
    if (t.isEmpty()) return;
    // Only the carrier's code goes straight to the header, as it has no box on the page. The other
    // data fills the boxes, where the user can still change it, and reaches tblNota through
    // leTransporte.
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("COD_TRA")).setValue(codigo);
    tblNota.Post();
    // Each of these names must also be in kCamposTransporte. A name without a box would make the
    // lookup return a null pointer.
    for (const char* c : {"NOME_TRA", "PLA_VEI", "UF_VEI", "END_TRA", "CNPJ_TRA", "IE_TRA", "UF_TRA", "CID_TRA"})
        edtTransporte.value(QLatin1String(c))->setText(t.value(QLatin1String(c)).toString().trimmed());
}
