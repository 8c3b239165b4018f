/*
 * Asks for a card brand and an authorisation code and leaves the result in three public strings.
 * The brands are read from MER_BAND_CRT into the combo and, row for row, into m_bandeiras, so the
 * combo's index finds the code and CNPJ. Showing the dialog runs FormActivate, which loads what is
 * still missing and resets the results; btnConfirmaClick fills them just before accepting. Keys
 * arrive through eventFilter for the four controls and keyPressEvent for the dialog, and both ask
 * teclaDeSaida first.
 */
#include "frmPdvLerDadosCartao.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

TFrm_pdv_ler_dados_cartao::TFrm_pdv_ler_dados_cartao(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frm_pdv_ler_dados_cartao"));
    setWindowTitle(QStringLiteral("Selecione a Bandeira do cartão utilizado"));
    auto* g = new QGridLayout(this);
    imgSobre = new QLabel(this);
    imgSobre->setObjectName(QStringLiteral("imgSobre"));
    ImgDegrade = new QLabel(this);
    ImgDegrade->setObjectName(QStringLiteral("ImgDegrade"));
    ImgDegrade->setScaledContents(true);
    ImgDegrade->setFixedHeight(8);
    edtcombo = new QComboBox(this);
    edtcombo->setObjectName(QStringLiteral("edtcombo"));
    edtcombo->setMinimumWidth(340);
    edtAutorizacao = new QLineEdit(this);
    edtAutorizacao->setObjectName(QStringLiteral("edtAutorizacao"));
    auto* lblBandeira = new QLabel(QStringLiteral("Bandeira do Cartão"), this);
    lblBandeira->setBuddy(edtcombo);
    auto* lblAutorizacao = new QLabel(QStringLiteral("Autorização"), this);
    lblAutorizacao->setBuddy(edtAutorizacao);
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    g->addWidget(imgSobre, 0, 0, 1, 2);
    g->addWidget(ImgDegrade, 1, 0, 1, 2);
    g->addWidget(lblBandeira, 2, 0, 1, 2);
    g->addWidget(edtcombo, 3, 0, 1, 2);
    g->addWidget(lblAutorizacao, 4, 0, 1, 2);
    g->addWidget(edtAutorizacao, 5, 0, 1, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {btnConfirma, btnCancela}) {
        // With auto-default off, QDialog doesn't pick a button to press when an Enter from a field
        // reaches it.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    g->addLayout(botoes, 6, 0, 1, 2);
    // The filter sees keys before the control does, so F10 and Esc leave the prompt whichever of
    // the four has the focus. The casts give the list one element type.
    for (QWidget* w : {static_cast<QWidget*>(edtcombo), static_cast<QWidget*>(edtAutorizacao), static_cast<QWidget*>(btnConfirma),
                       static_cast<QWidget*>(btnCancela)})
        w->installEventFilter(this);
    // The shared modal dress changes the window's flags, which hides a shown window: it is put
    // on before the first showing, and the prompt keeps its caption.
    if (m_ctx.dialogosEmUso()) m_ctx.dialogosEmUso()->ConfiguraPadraoModal(this, false);
    setWindowTitle(QStringLiteral("Selecione a Bandeira do cartão utilizado"));
    connect(btnConfirma, &QPushButton::clicked, this, &TFrm_pdv_ler_dados_cartao::btnConfirmaClick);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_pdv_ler_dados_cartao::abreBandeiras()
{
    // The combo and m_bandeiras are emptied together because btnConfirmaClick uses the position in
    // one as the index into the other.
    edtcombo->clear();
    m_bandeiras.clear();
    // With no data module the list stays empty and m_bandeirasAbertas stays false, so FormActivate
    // tries again at a later showing. Until then confirming is refused for want of a brand.
    if (!m_ctx.aplicativo) return;
    vk::db::Query q(m_ctx.aplicativo->mainDb, QStringLiteral("Select * from  MER_BAND_CRT\norder by desc_band"), {});
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // Each row adds one entry here and one to the combo; skipping a row in only one of them
        // would pair a brand with another's CNPJ. The combo's COD_ID isn't what the result uses:
        // Bandeira comes from COD_BAND.
        m_bandeiras.append({q.FieldByName(QStringLiteral("COD_BAND")).AsInteger(), q.FieldByName(QStringLiteral("CNPJ_BAND")).AsString()});
        edtcombo->addItem(q.FieldByName(QStringLiteral("DESC_COMBO")).AsString(), q.FieldByName(QStringLiteral("COD_ID")).AsInteger());
    }
    // Set after the loop, so an empty brand table also counts as loaded and isn't queried at each
    // showing.
    m_bandeirasAbertas = true;
}

void TFrm_pdv_ler_dados_cartao::FormActivate()
{
    // Pictures, fonts and the brand list are set up once, on the first showing, and kept while the
    // dialog object lives.
    if (m_primeiraAtivacao) {
        // The file names are joined straight onto this path, so it has to end with a separator. A
        // missing picture just leaves its label empty.
        const QString pasta = m_ctx.dialogosEmUso() ? m_ctx.dialogosEmUso()->pastaImagens() : Tger_uteis::pastaImagensPadrao();
        if (QFile::exists(pasta + QStringLiteral("sobre.bmp"))) imgSobre->setPixmap(QPixmap(pasta + QStringLiteral("sobre.bmp")));
        if (QFile::exists(pasta + QStringLiteral("degradesobre.bmp"))) ImgDegrade->setPixmap(QPixmap(pasta + QStringLiteral("degradesobre.bmp")));
        if (m_ctx.dialogosEmUso()) {
            m_ctx.dialogosEmUso()->ConfiguraFonte_TDBLookupComboBox({edtcombo}, 12, QStringLiteral("config"));
            m_ctx.dialogosEmUso()->ConfiguraFonte_TEdit({edtAutorizacao}, 12);
        }
        abreBandeiras();
        // Qt selects the first item when an empty combo is filled. Index -1 undoes that, so the
        // first brand isn't taken without a choice.
        edtcombo->setCurrentIndex(-1);
        m_primeiraAtivacao = false;
    }
    // True only when an earlier load returned before reading the table.
    if (!m_bandeirasAbertas) abreBandeiras();
    // Every showing starts clean: a second card of the same sale never inherits the first's data.
    Bandeira = QStringLiteral("0");
    CnpjCredenciadora.clear();
    Autorizacao.clear();
    edtAutorizacao->clear();
    edtcombo->setFocus();
}

void TFrm_pdv_ler_dados_cartao::btnConfirmaClick()
{
    const int i = edtcombo->currentIndex();
    // The upper bound also protects the access to m_bandeiras[i] further down.
    const bool semBandeira = i < 0 || i >= m_bandeiras.size();
    // Trimming serves this test alone: three blanks count as missing, but a code typed with a
    // leading space keeps it in Autorizacao.
    const bool semAutorizacao = edtAutorizacao->text().trimmed().isEmpty();
    if (m_ctx.dialogosEmUso()) {
        // The calls go in a fixed order: LIMPAR, one MONTAR for each missing field, then TESTAR,
        // whose false result keeps the prompt open.
        m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("LIMPAR"), QString());
        if (semBandeira) m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("MONTAR"), QStringLiteral("Bandeira não selecionada"));
        if (semAutorizacao) m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("MONTAR"), QStringLiteral("Autorização não informada"));
        if (!m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("TESTAR"), QStringLiteral("Campos não informados:"))) return;
    }
    // Holds the rule without a dialog service too: then no message appears, but the prompt still
    // doesn't close with a field missing.
    if (semBandeira || semAutorizacao) return;
    Bandeira = QString::number(m_bandeiras[i].codigo);
    // The register may keep the CNPJ masked; the NFC-e takes its digits.
    CnpjCredenciadora = SoNumeros(m_bandeiras[i].cnpj);
    Autorizacao = edtAutorizacao->text();
    accept();
}

void TFrm_pdv_ler_dados_cartao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

bool TFrm_pdv_ler_dados_cartao::teclaDeSaida(QKeyEvent* e)
{
    const int k = e->key();
    // Ctrl+F10 and Ctrl+Esc are left alone. The true result tells both callers that the key is
    // used up and must go no further.
    if ((k == Qt::Key_F10 || k == Qt::Key_Escape) && !(e->modifiers() & Qt::ControlModifier)) {
        reject();
        return true;
    }
    return false;
}

void TFrm_pdv_ler_dados_cartao::keyPressEvent(QKeyEvent* e)
{
    // Reached by keys that no filtered control has consumed.
    if (!teclaDeSaida(e)) QDialog::keyPressEvent(e);
}

bool TFrm_pdv_ler_dados_cartao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (teclaDeSaida(k)) return true;
        // Tab is only noted, with its character code 9, and goes on to Qt, which moves the focus.
        // Enter is noted as 13 and consumed below.
        if (k->key() == Qt::Key_Tab) UltimaTecla = 9;
        // Enter moves to the next control, except on a button, where it presses it.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(o)) {
            // Recorded before the focus moves, so code run by the focus change already finds the
            // new value.
            UltimaTecla = 13;
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
