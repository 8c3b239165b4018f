/*
 * Lets the user rewrite one title's parcels: the form is filled from the payee's CONTASAPAGAR
 * rows, the list is corrected in the grid or generated anew, and confirming hands everything to
 * regeneraTitulo. carregaTitulo has to run and return true before the dialog is shown, because it
 * sets the payee and the old title number that confirming uses. tblParcelas is the meeting point:
 * loading and generating fill it, the grid edits it and confirming reads it back.
 */
#include "frmPagarGerarTitulosAlteracao.h"

#include "CamposPagar.h"

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ItemGrid.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

using namespace vk::pagar;

// Builds the window in code. GeraParcelasClick finds the field to focus by its object name, so
// renaming a widget here would silently lose that focus.
TfrmPagarGerarTitulosAlteracao::TfrmPagarGerarTitulosAlteracao(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmPagarGerarTitulosAlteracao"));
    setWindowTitle(QStringLiteral("Alteração de títulos a pagar"));
    resize(900, 560);
    QWidget* t = this;
    btnSair = new QToolButton(t);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Sair"));
    btnSair->setToolTip(QStringLiteral("Fechar Janela"));
    btnSair->setGeometry(800, 6, 90, 28);
    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);

    rotulo(t, QStringLiteral("Cadastro de contas"), 12, 40);
    edtCadastro = caixaBeneficiario(t, "edtCadastro", 170, 40, 380);
    // The payee is fixed for this dialog: the box only displays it, and confirming takes
    // m_beneficiario, not the box's selection.
    edtCadastro->setEnabled(false);
    lblOrigem = rotulo(t, QString(), 570, 40, 320);
    rotulo(t, QStringLiteral("Observação"), 12, 70);
    edtObs = campoTexto(t, "edtObs", 170, 70, 380, 50);
    rotulo(t, QStringLiteral("Nº do título"), 570, 70, 100);
    edtTit = campoTexto(t, "edtTit", 680, 70, 180, 20);
    // setText sends the cursor to the end, so its position is saved and put back; otherwise typing
    // in the middle of the number would jump. textEdited reacts only to the user's typing, so this
    // setText does not call the handler again.
    connect(edtTit, &QLineEdit::textEdited, edtTit, [this](const QString& s) {
        const int pos = edtTit->cursorPosition();
        edtTit->setText(s.toUpper());
        edtTit->setCursorPosition(pos);
    });
    rotulo(t, QStringLiteral("Nº da nota"), 12, 100);
    edtnroNota = campoInteiro(t, "edtnroNota", 170, 100, 120, 0, 999999999);
    rotulo(t, QStringLiteral("Valor do título"), 300, 100, 128);
    edtVTit = campoValor(t, "edtVTit", 432, 100, 120);
    rotulo(t, QStringLiteral("Emissão"), 570, 100, 100);
    edtEmis = campoData(t, "edtEmis", 680, 100);
    connect(edtEmis, &QDateEdit::editingFinished, this, &TfrmPagarGerarTitulosAlteracao::edtEmisExit);
    rotulo(t, QStringLiteral("Competência (mês/ano)"), 12, 130, 155);
    edtCompMes = campoInteiro(t, "edtCompMes", 170, 130, 50, 0, 12);
    edtCompAno = campoInteiro(t, "edtCompAno", 230, 130, 60, 0, 9999);
    rotulo(t, QStringLiteral("Periodicidade (dias)"), 300, 130, 128);
    edtPeriod = campoInteiro(t, "edtPeriod", 432, 130, 60, 0, 3650);
    rotulo(t, QStringLiteral("Nº de parcelas"), 12, 160);
    edtPar = campoInteiro(t, "edtPar", 170, 160, 60, 0, 360);
    rotulo(t, QStringLiteral("Juro ao dia (%)"), 300, 160, 128);
    edtJD = campoValor(t, "edtJD", 432, 160, 80, 3);
    chkboleto = new QCheckBox(QStringLiteral("Boleto de pagamento já recebido"), t);
    chkboleto->setObjectName(QStringLiteral("chkboleto"));
    chkboleto->setGeometry(570, 160, 240, 24);
    GeraParcelas = new QPushButton(QStringLiteral("Gerar parcelas"), t);
    GeraParcelas->setObjectName(QStringLiteral("GeraParcelas"));
    GeraParcelas->setGeometry(170, 196, 160, 32);
    connect(GeraParcelas, &QPushButton::clicked, this, &TfrmPagarGerarTitulosAlteracao::GeraParcelasClick);

    // The table gets its fields before the grid is built on it.
    criaTabelaParcelas(tblParcelas);
    gridParcelas = gradeParcelas(t, tblParcelas);
    gridParcelas->setGeometry(170, 240, 480, 250);
    btnConfirma = new QPushButton(QStringLiteral("Confirma conta"), t);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setGeometry(680, 420, 160, 32);
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmPagarGerarTitulosAlteracao::btnConfirmaClick);
    btnCancela = new QPushButton(QStringLiteral("Cancelar"), t);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnCancela->setGeometry(680, 458, 160, 32);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmPagarGerarTitulosAlteracao::~TfrmPagarGerarTitulosAlteracao() = default;

// Enter walks to the next field. It is not passed on, because QDialog would answer it by clicking
// the default button.
void TfrmPagarGerarTitulosAlteracao::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmPagarGerarTitulosAlteracao::carregaTitulo(int codFor, const QString& numero)
{
    TdtmAplicativo& a = m_ctx.modAplicativo();
    // Ordered by parcel number, so the lowest open parcel supplies the header fields below and the
    // list comes out in parcel order.
    const QList<QVariantMap> linhas = a.linhas(QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"),
                                               {{QStringLiteral("f"), codFor}, {QStringLiteral("t"), numero}}, QStringLiteral("NRO_PAR"));
    if (linhas.isEmpty()) return false;
    m_beneficiario = leBeneficiario(a, codFor);
    // Kept apart from edtTit, since the user may retype the number; regeneraTitulo receives both
    // the new number and this one.
    m_tituloAnterior = numero;
    carregaBeneficiarios(edtCadastro, a);
    if (edtCadastro->findData(codFor) < 0) edtCadastro->addItem(m_beneficiario.nome, codFor); // an inactive payee still shows
    escolheBeneficiario(edtCadastro, codFor);
    lblOrigem->setText(m_beneficiario.origem);
    const QVariantMap& p = linhas.first();
    edtObs->setText(p.value(QStringLiteral("OBS_TIT")).toString());
    edtTit->setText(numero);
    // The invoice number is kept with the title (a purchase note finds its parcels by it).
    edtnroNota->setText(QString::number(p.value(QStringLiteral("NRO_NOTA")).toInt()));
    mostraValor(edtVTit, p.value(QStringLiteral("VLR_TIT")).value<vk::Decimal>());
    edtEmis->setDate(p.value(QStringLiteral("DATA_EMI")).toDate());
    edtPar->setText(QString::number(p.value(QStringLiteral("TOT_PAR")).toInt()));
    mostraValor(edtJD, p.value(QStringLiteral("TAX_JDIA")).value<vk::Decimal>(), 3);
    // The interval is not read from the row. It starts at 30 days and matters only if the parcels
    // are generated again.
    edtPeriod->setText(QStringLiteral("30"));
    chkboleto->setChecked(p.value(QStringLiteral("BOL_REC")).toString() == QLatin1String("T"));
    edtCompMes->setText(QString::number(p.value(QStringLiteral("COMP_MES")).toInt()));
    edtCompAno->setText(QString::number(p.value(QStringLiteral("COMP_ANO")).toInt()));
    // The stored parcels are shown as they are, not recalculated, so uneven values or due dates
    // corrected earlier survive unless the user generates the list again.
    QList<Parcela> parcelas;
    for (const QVariantMap& l : linhas)
        parcelas.append({l.value(QStringLiteral("NRO_PAR")).toInt(), l.value(QStringLiteral("VLR_PAR")).value<vk::Decimal>(),
                         l.value(QStringLiteral("DATA_VEN")).toDate(), l.value(QStringLiteral("VLR_JDIA")).value<vk::Decimal>()});
    preencheParcelas(tblParcelas, parcelas);
    return true;
}

// The competence follows the issue date: 15/03/2024 gives month 3 and year 2024. Leaving the date
// field also runs this, so a different competence has to be typed after the date.
void TfrmPagarGerarTitulosAlteracao::edtEmisExit()
{
    edtCompMes->setText(QString::number(edtEmis->date().month()));
    edtCompAno->setText(QString::number(edtEmis->date().year()));
}

void TfrmPagarGerarTitulosAlteracao::GeraParcelasClick()
{
    ForcaSeparadorPonto();
    Geracao g;
    g.valorTitulo = valorDe(edtVTit);
    g.parcelas = inteiroDe(edtPar);
    g.periodo = inteiroDe(edtPeriod);
    g.taxaDia = valorDe(edtJD);
    // The messages are shown one after another, and the focus goes to the field of the first
    // refusal; the parcel list is left untouched.
    const QList<Recusa> recusas = confereGeracao(g, QStringLiteral("invalido"));
    if (!recusas.isEmpty()) {
        for (const Recusa& r : recusas) MensagemAtencao(r.mensagem);
        if (auto* w = findChild<QWidget*>(recusas.first().campo)) w->setFocus();
        return;
    }
    preencheParcelas(tblParcelas, geraParcelasAlteracao(g, edtEmis->date()));
    // Puts the cursor on the second column of the first parcel, ready for corrections.
    gridParcelas->setCurrentIndex(gridParcelas->dataSetModel().index(0, 1));
    gridParcelas->setFocus();
}

// Works in a fixed order: post the grid row, check the header, check the sum, then save. Each
// failed step returns with the dialog still open.
void TfrmPagarGerarTitulosAlteracao::btnConfirmaClick()
{
    ForcaSeparadorPonto();
    // The row still being edited must reach tblParcelas before leParcelas reads it; if it is not
    // accepted, confirming stops here.
    if (!gridParcelas->postRow()) return;
    QStringList falhas;
    if (!m_beneficiario.codigo) falhas << QStringLiteral("Cadastro de conta não informado.");
    if (edtTit->text().trimmed().isEmpty()) falhas << QStringLiteral("Titulo não informado.");
    for (const QString& f : falhas) MensagemAtencao(f);
    if (!falhas.isEmpty()) return;
    const QList<Parcela> parcelas = leParcelas(tblParcelas);
    if (parcelas.isEmpty()) return;
    const ConferenciaSoma soma = confereSoma(parcelas, valorDe(edtVTit));
    if (!soma.ok) {
        MensagemAtencao(soma.mensagem);
        // The corrected value is only written into the last parcel of the list. Nothing is saved
        // in this pass: the user sees the change and has to confirm again.
        if (soma.corrigida) {
            tblParcelas.Last();
            tblParcelas.Edit();
            tblParcelas.FieldByName(QStringLiteral("Vlr_Par")).setValue(QVariant::fromValue(soma.ultimaCorrigida));
            tblParcelas.Post();
        }
        return;
    }
    Titulo t;
    t.beneficiario = m_beneficiario;
    t.numero = edtTit->text().trimmed();
    t.nroNota = inteiroDe(edtnroNota);
    t.obs = edtObs->text();
    t.valor = valorDe(edtVTit);
    t.emissao = edtEmis->date();
    t.compMes = inteiroDe(edtCompMes);
    t.compAno = inteiroDe(edtCompAno);
    t.totalParcelas = inteiroDe(edtPar);
    t.taxaDia = valorDe(edtJD);
    t.boletoRecebido = chkboleto->isChecked();
    t.parcelas = parcelas;
    // Takes the new title together with the number it was loaded under, which differ when the user
    // renamed the title.
    const vk::Gravacao g = regeneraTitulo(m_ctx, t, m_tituloAnterior);
    if (!g) {
        // The form stays open with what was typed; OK only once the parcels are kept.
        if (g.motivo() == QString::fromUtf8(kMsgTransacaoNaoEfetuada)) Tger_uteis::mostraFalhaGravacao(g.motivo());
        else MensagemAtencao(g.motivo());
        return;
    }
    accept();
}
