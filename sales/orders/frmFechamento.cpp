/*
 * Collects how a billing is paid and hands it back as a Fechamento. The caller runs prepara before
 * showing; from then on recalcula turns the total and the two percentages into m_ajuste, and the
 * sub-total, the change and the result are all taken from there. btnConfirmarClick recalculates,
 * checks the terms and ends with 1, after which the caller reads fechamento() from the fields
 * while the dialog still exists. The event filter makes Enter walk through the fields.
 */
#include "frmFechamento.h"

#include <core/Uteis.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vk::Decimal;

namespace {

QString reais(const Decimal& v) { return QStringLiteral("R$ ") + vk::ui::formatNumber(v, 2, vk::ui::regionalFormat()); }

} // namespace

TfrmFechamento::TfrmFechamento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFechamento"));
    setWindowTitle(QStringLiteral("Fechamento"));
    auto* g = new QGridLayout(this);
    int linha = 0;
    // Each call takes the next grid row through the shared linha counter. The label is returned so
    // that the rows of a sale on terms can be hidden together with their fields.
    const auto rotulo = [&](const QString& texto, QWidget* w, QWidget* w2 = nullptr) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(w);
        g->addWidget(l, linha, 0);
        g->addWidget(w, linha, 1);
        if (w2) g->addWidget(w2, linha, 2);
        ++linha;
        return l;
    };
    const auto numeroEdit = [&](const char* nome, vk::db::FieldType tipo = vk::db::FieldType::Numeric) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new vk::ui::NumberValidator(e, vk::ui::regionalFormat(), tipo, false));
        e->setMaxLength(15);
        // Needed for Enter to move on from the field and, in edtValorPago, for the sub-total to be
        // filled in on focus.
        e->installEventFilter(this);
        return e;
    };
    const auto rotuloValor = [&](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblTotal = rotuloValor("lblTotal");
    rotulo(QStringLiteral("Total da Venda"), lblTotal);
    edtPercAcrescimo = numeroEdit("edtPercAcrescimo");
    edtAcrescimo = numeroEdit("edtAcrescimo");
    rotulo(QStringLiteral("Acréscimo"), edtPercAcrescimo, edtAcrescimo);
    edtPercDesconto = numeroEdit("edtPercDesconto");
    edtDesconto = numeroEdit("edtDesconto");
    rotulo(QStringLiteral("Desconto"), edtPercDesconto, edtDesconto);
    // These two amounts are results of recalcula. NoFocus also makes Tab and the Enter walk pass
    // over them.
    for (QLineEdit* e : {edtAcrescimo, edtDesconto}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    lblSubTotal = rotuloValor("lblSubTotal");
    rotulo(QStringLiteral("Sub_Total"), lblSubTotal);
    edtValorPago = numeroEdit("edtValorPago");
    rotulo(QStringLiteral("Valor Pago"), edtValorPago);
    lblTroco = rotuloValor("lblTroco");
    rotulo(QStringLiteral("Troco"), lblTroco);
    cmbForma = new QComboBox(this);
    cmbForma->setObjectName(QStringLiteral("cmbForma"));
    cmbForma->addItems(vk::condicional::formasFechamento());
    cmbForma->installEventFilter(this);
    rotulo(QStringLiteral("Forma de Pagamento"), cmbForma);
    lblCliente = new QLabel(this);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    rotulo(QStringLiteral("Cliente:"), lblCliente);
    edtEmissao = new QDateEdit(this);
    edtEmissao->setObjectName(QStringLiteral("edtEmissao"));
    edtEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtEmissao->setCalendarPopup(true);
    rotulo(QStringLiteral("Data de emissão"), edtEmissao);
    edtParcelas = numeroEdit("edtParcelas", vk::db::FieldType::Integer);
    // Takes the place of the validator set by numeroEdit and limits the count to 0 to 99; edtDias
    // does the same up to 999.
    edtParcelas->setValidator(new QIntValidator(0, 99, edtParcelas));
    edtParcelas->setMaxLength(2);
    edtJuros = numeroEdit("edtJuros");
    edtDias = numeroEdit("edtDias", vk::db::FieldType::Integer);
    edtDias->setValidator(new QIntValidator(0, 999, edtDias));
    edtDias->setMaxLength(3);
    edtTitulo = new QLineEdit(this);
    edtTitulo->setObjectName(QStringLiteral("edtTitulo"));
    edtTitulo->setMaxLength(18); // "CF" + the title fills the title column (20)
    edtTitulo->installEventFilter(this);
    linhasPrazo << rotulo(QStringLiteral("Parcelas:"), edtParcelas) << edtParcelas;
    linhasPrazo << rotulo(QStringLiteral("Juros ao Dia"), edtJuros) << edtJuros;
    linhasPrazo << rotulo(QStringLiteral("Vencimentos em:                       Dias"), edtDias) << edtDias;
    linhasPrazo << rotulo(QStringLiteral("Título:"), edtTitulo) << edtTitulo;
    for (QWidget* w : linhasPrazo) w->hide();
    auto* botoes = new QHBoxLayout;
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar "), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnConfirmar, btnCancelar}) b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    // Row 100 lies below every row that linha reaches, and empty grid rows take no height.
    g->addLayout(botoes, 100, 0, 1, 3);
    g->setColumnMinimumWidth(1, 180);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmFechamento::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(2); });
    for (QLineEdit* e : {edtPercAcrescimo, edtPercDesconto}) connect(e, &QLineEdit::editingFinished, this, &TfrmFechamento::recalcula);
    connect(edtValorPago, &QLineEdit::editingFinished, this, &TfrmFechamento::edtValorPagoExit);
    connect(cmbForma, &QComboBox::currentIndexChanged, this, &TfrmFechamento::cmbFormaExit);
}

void TfrmFechamento::prepara(const Decimal& total, const QString& cliente, const QString& lista, const QDate& emissao)
{
    TotalVenda = total;
    ListaPacotes = lista;
    lblCliente->setText(cliente);
    // The title starts as the package list cut to the field's limit: a list of 25 characters keeps
    // its first 18.
    edtTitulo->setText(lista.left(edtTitulo->maxLength()));
    edtEmissao->setDate(emissao.isValid() ? emissao : QDate::currentDate());
    for (QLineEdit* e : {edtPercAcrescimo, edtPercDesconto, edtJuros}) e->setText(vk::ui::formatNumber(Decimal(), 2, vk::ui::regionalFormat()));
    for (QLineEdit* e : {edtParcelas, edtDias}) e->setText(QStringLiteral("0"));
    lblTotal->setText(reais(total));
    // The order matters: recalcula fills m_ajuste, the amount paid then starts on that sub-total,
    // and the change is worked out from both.
    recalcula();
    edtValorPago->setText(vk::ui::formatNumber(m_ajuste.subtotal, 2, vk::ui::regionalFormat()));
    edtValorPagoExit();
}

void TfrmFechamento::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs when the dialog is shown, so a payment form picked between prepara and the showing is
    // lost. If it changes the index, cmbFormaExit sets the rows accordingly.
    cmbForma->setCurrentIndex(0); // "Dinheiro"
    edtPercAcrescimo->setFocus();
}

Decimal TfrmFechamento::numero(QLineEdit* e) const
{
    // Blank or unreadable text counts as zero.
    return vk::ui::parseDecimal(e->text(), vk::ui::regionalFormat()).value_or(Decimal());
}

void TfrmFechamento::recalcula()
{
    // m_ajuste is replaced as a whole, so sub-total, addition and discount always come from the
    // same pair of percentages. The change is not touched here; edtValorPagoExit refreshes it.
    m_ajuste = vk::condicional::ajusta(TotalVenda, numero(edtPercAcrescimo), numero(edtPercDesconto));
    edtAcrescimo->setText(vk::ui::formatNumber(m_ajuste.acrescimo, 2, vk::ui::regionalFormat()));
    edtDesconto->setText(vk::ui::formatNumber(m_ajuste.desconto, 2, vk::ui::regionalFormat()));
    lblSubTotal->setText(reais(m_ajuste.subtotal));
}

// Runs each time the field gets the focus and replaces what was typed there, so an adjustment made
// meanwhile is picked up.
void TfrmFechamento::edtValorPagoEnter() { edtValorPago->setText(vk::ui::formatNumber(m_ajuste.subtotal, 2, vk::ui::regionalFormat())); }

// With a sub-total of 95.00, 100.00 paid shows 5.00 and 90.00 paid shows -5.00; a short payment is
// displayed, not refused.
void TfrmFechamento::edtValorPagoExit() { lblTroco->setText(reais(numero(edtValorPago) - m_ajuste.subtotal)); }

void TfrmFechamento::cmbFormaExit()
{
    // The comparison rests on the text of the list entry, so renaming that entry means changing it
    // here and in btnConfirmarClick.
    const bool prazo = cmbForma->currentText().toUpper() == QLatin1String("VENDA A PRAZO");
    for (QWidget* w : linhasPrazo) w->setVisible(prazo);
    adjustSize();
}

vk::condicional::Fechamento TfrmFechamento::fechamento() const
{
    vk::condicional::Fechamento f;
    f.forma = cmbForma->currentText();
    // Taken from m_ajuste and not from the percentage fields, so it is as recent as the last
    // recalcula.
    f.subtotal = m_ajuste.subtotal;
    f.parcelas = edtParcelas->text().toInt();
    f.dias = edtDias->text().toInt();
    f.jurosDia = numero(edtJuros);
    f.titulo = edtTitulo->text();
    f.emissao = edtEmissao->date();
    return f;
}

void TfrmFechamento::btnConfirmarClick()
{
    btnConfirmar->setEnabled(false);
    // A percentage still being edited may not have raised editingFinished, so the sub-total is
    // worked out again before it is checked and returned.
    recalcula();
    QString aviso;
    if (numero(edtValorPago) <= Decimal()) aviso = QStringLiteral("Informe o valor pago");
    else aviso = vk::condicional::confereFechamento(fechamento());
    btnConfirmar->setEnabled(true);
    if (!aviso.isEmpty()) {
        // Tied to the opening words of a message from confereFechamento: when they match, the term
        // rows are brought in line with the payment form before the warning appears.
        if (aviso.startsWith(QStringLiteral("Informe o Número"))) cmbFormaExit();
        MensagemAtencao(aviso);
        return;
    }
    // Set only once the checks have passed; a refused or cancelled closing leaves it as it was.
    TipoPagamento = cmbForma->currentText().toUpper() == QLatin1String("VENDA A PRAZO") ? QStringLiteral("P") : QStringLiteral("V");
    done(1);
}

bool TfrmFechamento::eventFilter(QObject* o, QEvent* e)
{
    // Does not return here, so the field still handles its own focus event.
    if (e->type() == QEvent::FocusIn && o == edtValorPago) edtValorPagoEnter();
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Returning true swallows the key and keeps the focus in place, so Enter can't leave
            // the instalments at the 0 set by prepara. The days below follow the same rule.
            if (o == edtParcelas && edtParcelas->text().toInt() <= 0) {
                MensagemAtencao(QStringLiteral("Informe o número de parcelas"));
                return true;
            }
            if (o == edtDias && edtDias->text().toInt() <= 0) {
                MensagemAtencao(QStringLiteral("Informe o período de Vencimento"));
                return true;
            }
            if (o == cmbForma) {
                cmbFormaExit();
                // The title is visible only while the term rows are shown, so this test also tells
                // whether the sale is on terms.
                if (edtTitulo->isVisible()) edtTitulo->setFocus();
                else btnConfirmar->setFocus();
                return true;
            }
            // Follows the tab order and skips hidden or NoFocus fields.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
