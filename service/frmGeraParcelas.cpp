/*
 * Collects the terms for an amount on credit and turns them into instalments that can be edited.
 * prepara sets the amount, title and issue date; leCampos parses the fields into `parcelamento`,
 * geraParcelas builds the list from it and mostraGrade draws it. Edits in the grid are only text
 * until leGrade copies them back, so adjusting and confirming both run leCampos, leGrade and
 * verificaSomaParcelas in that order. The dialog is accepted only when all three pass, and the
 * result is then read from `parcelamento`.
 */
#include "frmGeraParcelas.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using vk::Decimal;
using namespace vk::os;

namespace {

const QString kValorInvalido = QString::fromUtf8("Valor inválido.");
const QString kDataInvalida = QString::fromUtf8("Data inválida.");
// Used both to write and to parse dates, in the field and in the grid, so the two directions
// cannot drift apart; the input mask has to keep the same shape.
const QString kDataFormato = QStringLiteral("dd/MM/yyyy");

QString mostra(const Decimal& v)
{
    return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat());
}

// A blank field counts as zero, so an empty down payment means none. Text that cannot be parsed
// gives no value, which leCampos refuses.
std::optional<Decimal> le(const QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return Decimal();
    return vk::ui::parseDecimal(t, vk::ui::regionalFormat());
}

} // namespace

TfrmGeraParcelas::TfrmGeraParcelas(Contexto ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("frmGeraParcelas"));
    setWindowTitle(QStringLiteral("Parcelas do Contas a Receber"));
    auto* campos = new QGridLayout;
    auto edit = [&](const char* nome, const QString& rotulo, int linha, int coluna) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->installEventFilter(this);
        campos->addWidget(new QLabel(rotulo, this), linha, coluna);
        campos->addWidget(e, linha, coluna + 1);
        return e;
    };
    edtValorTit = edit("edtValorTit", QString::fromUtf8("Valor do título"), 0, 0);
    edtValorTit->setReadOnly(true);
    edtEntrada = edit("edtEntrada", QStringLiteral("Entrada"), 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Valor parcelado"), this), 2, 0);
    Parcelado = new QLabel(QStringLiteral("0,00"), this);
    Parcelado->setObjectName(QStringLiteral("Parcelado"));
    campos->addWidget(Parcelado, 2, 1);
    edtVezes = edit("edtVezes", QStringLiteral("Parcelas"), 3, 0);
    edtPeriodo = edit("edtPeriodo", QString::fromUtf8("Periodo médio (Dias)"), 4, 0);
    edtTaxaJD = edit("edtTaxaJD", QStringLiteral("Taxa juro ao dia (%)"), 5, 0);
    edtTitulo = edit("edtTitulo", QString::fromUtf8("Número do título"), 6, 0);
    edtTitulo->setMaxLength(20);
    edtDataEmissao = edit("edtDataEmissao", QString::fromUtf8("Data de emissão"), 7, 0);
    // The mask checks digits and not the calendar: 31/02/2024 can be typed and is refused later by
    // leCampos.
    edtDataEmissao->setInputMask(QStringLiteral("99/99/9999;_"));
    btnGeraPar = new QPushButton(QStringLiteral("Gera parcela"), this);
    btnGeraPar->setObjectName(QStringLiteral("btnGeraPar"));
    confPar = new QPushButton(QStringLiteral("Ajustar valores de parcelas"), this);
    confPar->setObjectName(QStringLiteral("confPar"));
    campos->addWidget(btnGeraPar, 8, 0, 1, 2);
    campos->addWidget(confPar, 9, 0, 1, 2);

    dbgParcelas = new QTableWidget(0, 3, this);
    dbgParcelas->setObjectName(QStringLiteral("dbgParcelas"));
    dbgParcelas->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor da parcela")});
    dbgParcelas->verticalHeader()->hide();
    dbgParcelas->horizontalHeader()->setStretchLastSection(true);
    dbgParcelas->setMinimumWidth(340);

    btnConfirmaAzul = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmaAzul->setObjectName(QStringLiteral("btnConfirmaAzul"));
    btnCancelaAzul = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelaAzul->setObjectName(QStringLiteral("btnCancelaAzul"));
    btnConfirmaAzul->setAutoDefault(false);
    btnCancelaAzul->setAutoDefault(false);
    btnGeraPar->setAutoDefault(false);
    confPar->setAutoDefault(false);

    auto* topo = new QHBoxLayout;
    topo->addLayout(campos);
    topo->addWidget(dbgParcelas, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirmaAzul);
    botoes->addWidget(btnCancelaAzul);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(botoes);
    resize(720, 380);

    // These defaults are set here and not in prepara, so changed terms survive when the same
    // dialog is opened again.
    edtPeriodo->setText(QStringLiteral("30"));
    edtVezes->setText(QStringLiteral("1"));
    edtEntrada->setText(mostra(Decimal()));
    edtTaxaJD->setText(mostra(Decimal()));
    connect(btnGeraPar, &QPushButton::clicked, this, [this] { btnGeraParClick(); });
    connect(confPar, &QPushButton::clicked, this, [this] { confParClick(); });
    connect(btnConfirmaAzul, &QPushButton::clicked, this, [this] { btnConfirmaAzulClick(); });
    connect(btnCancelaAzul, &QPushButton::clicked, this, &QDialog::reject);
    // Only a preview of the amount left: 500 with 120 down shows 380,00. It checks no range and
    // stores nothing; that waits for leCampos.
    connect(edtEntrada, &QLineEdit::editingFinished, this, [this] {
        const auto e = le(edtEntrada);
        if (e) Parcelado->setText(mostra(parcelamento.valorTitulo - *e));
    });
}

void TfrmGeraParcelas::prepara(const Decimal& valorTitulo, const QString& titulo, const QDate& emissao)
{
    parcelamento.valorTitulo = valorTitulo;
    edtValorTit->setText(mostra(valorTitulo));
    edtTitulo->setText(titulo);
    // An order without a valid closing date is issued today.
    edtDataEmissao->setText((emissao.isValid() ? emissao : QDate::currentDate()).toString(kDataFormato));
    // The down payment may remain from an earlier opening, so the amount left is worked out from
    // it again; unreadable text counts as zero here.
    const auto e = le(edtEntrada);
    Parcelado->setText(mostra(valorTitulo - e.value_or(Decimal())));
    edtEntrada->setFocus();
}

void TfrmGeraParcelas::avisa(const QString& texto, QWidget* foco)
{
    if (m_ctx.dialogos) m_ctx.dialogos->Confirma(texto, QString::fromUtf8("Atenção"), 3);
    if (foco) foco->setFocus();
}

// Parses and checks the fields in turn, stopping at the first bad one with the focus on it.
// `parcelamento` is written only at the end, so a refused field leaves the earlier terms whole.
bool TfrmGeraParcelas::leCampos()
{
    const auto entrada = le(edtEntrada);
    // Something must be left to split: for a title of 500, a down payment of 499,99 passes and 500
    // is refused.
    if (!entrada || *entrada < Decimal() || *entrada >= parcelamento.valorTitulo) {
        avisa(kValorInvalido, edtEntrada);
        return false;
    }
    // The count is a whole number of instalments.
    bool ok = false;
    const int vezes = edtVezes->text().trimmed().toInt(&ok);
    // Zero passes here, and the upper limit is 360. toInt sets ok on each call, so the same
    // variable serves for the period below.
    if (!ok || vezes < 0 || vezes > 360) {
        avisa(kInformeParcelas, edtVezes);
        return false;
    }
    const int periodo = edtPeriodo->text().trimmed().toInt(&ok);
    if (!ok || periodo < 0 || periodo > 3650) {
        avisa(kInformeParcelas, edtPeriodo);
        return false;
    }
    const auto taxa = le(edtTaxaJD);
    if (!taxa || *taxa < Decimal() || *taxa > Decimal(100)) {
        avisa(kValorInvalido, edtTaxaJD);
        return false;
    }
    const QDate emissao = QDate::fromString(edtDataEmissao->text(), kDataFormato);
    if (!emissao.isValid()) {
        avisa(kDataInvalida, edtDataEmissao);
        return false;
    }
    parcelamento.entrada = entrada->round(2);
    parcelamento.vezes = vezes;
    parcelamento.periodo = periodo;
    parcelamento.taxa = *taxa;
    parcelamento.titulo = edtTitulo->text().trimmed();
    parcelamento.emissao = emissao;
    Parcelado->setText(mostra(valorParcelado(parcelamento)));
    return true;
}

// Copies due dates and amounts from the grid back into the list by row number. It stops at the
// first bad cell and makes it current; rows above it are already stored by then, so callers must
// not go on after false.
bool TfrmGeraParcelas::leGrade()
{
    for (int i = 0; i < dbgParcelas->rowCount() && i < parcelamento.parcelas.size(); ++i) {
        // The item pointers exist because rows are added only by mostraGrade, which fills each
        // cell.
        const QDate d = QDate::fromString(dbgParcelas->item(i, 1)->text().trimmed(), kDataFormato);
        if (!d.isValid()) {
            avisa(kDataInvalida, dbgParcelas);
            dbgParcelas->setCurrentCell(i, 1);
            return false;
        }
        const auto v = vk::ui::parseDecimal(dbgParcelas->item(i, 2)->text().trimmed(), vk::ui::regionalFormat());
        if (!v || *v < Decimal()) {
            avisa(kValorInvalido, dbgParcelas);
            dbgParcelas->setCurrentCell(i, 2);
            return false;
        }
        Parcela& p = parcelamento.parcelas[i];
        p.vencimento = d;
        p.valor = v->round(2);
        // The daily interest depends on the amount, so it is worked out again from the edited
        // value; with a rate of 0 it is left as it was.
        if (parcelamento.taxa > Decimal()) p.jurosDia = ArredondaCasas(2, PorCento(p.valor, parcelamento.taxa));
    }
    return true;
}

// Rebuilds the grid from the list, dropping any text that leGrade has not stored. The number is
// read-only, while due date and amount can be edited.
void TfrmGeraParcelas::mostraGrade()
{
    dbgParcelas->setRowCount(int(parcelamento.parcelas.size()));
    for (int i = 0; i < parcelamento.parcelas.size(); ++i) {
        const Parcela& p = parcelamento.parcelas[i];
        auto* n = new QTableWidgetItem(QString::number(p.numero));
        n->setFlags(n->flags() & ~Qt::ItemIsEditable);
        dbgParcelas->setItem(i, 0, n);
        dbgParcelas->setItem(i, 1, new QTableWidgetItem(p.vencimento.toString(kDataFormato)));
        dbgParcelas->setItem(i, 2, new QTableWidgetItem(mostra(p.valor)));
    }
}

// Generating again throws away the edited instalments, so it asks first when a list exists;
// without dialogos it goes ahead unasked. On a refusal or a bad field the old list stays.
bool TfrmGeraParcelas::btnGeraParClick()
{
    if (!parcelamento.parcelas.isEmpty() && m_ctx.dialogos &&
        !m_ctx.dialogos->Confirma(QStringLiteral("Parcelas geradas...\nDeseja gerar novamente ?"), QString::fromUtf8("Atenção"), 12))
        return false;
    // Must come before geraParcelas, which works from the terms stored in `parcelamento`.
    if (!leCampos()) return false;
    parcelamento.parcelas = geraParcelas(parcelamento);
    mostraGrade();
    btnConfirmaAzul->setFocus();
    return true;
}

// Applies and checks the edited grid without closing the dialog; when the sum is accepted nothing
// else happens on screen.
void TfrmGeraParcelas::confParClick()
{
    if (!leCampos() || !leGrade()) return;
    QString m;
    if (!verificaSomaParcelas(parcelamento, &m)) {
        // Redrawn before the message, so the operator sees the amounts now held in the list while
        // reading it.
        mostraGrade();
        avisa(m, dbgParcelas);
    }
}

void TfrmGeraParcelas::btnConfirmaAzulClick()
{
    m_ultimaTecla = 0;
    // The grid is read again here, so edits count even if the adjust button was not pressed. With
    // no instalments generated leGrade has nothing to read, and the sum check decides.
    if (!leCampos() || !leGrade()) return;
    QString m;
    if (!verificaSomaParcelas(parcelamento, &m)) {
        mostraGrade();
        avisa(m, dbgParcelas);
        return;
    }
    accept();
}

bool TfrmGeraParcelas::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Tab) m_ultimaTecla = 9;
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            m_ultimaTecla = 13;
            // Enter in the rate field generates the instalments at once, passing over title and
            // issue date. No focus move follows, because btnGeraParClick sends it to the confirm
            // button or to the refused field.
            if (o == edtTaxaJD) {
                btnGeraParClick();
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
