/*
 * One dialog serves several small edits, and a text key decides which: the manifestation of a
 * supplier's note, the PIS/COFINS, CFOP, CST, ICMS or DIFAL of one imported item, or the choice of
 * a bank account and a chart account. The constructor builds every panel, AjustaPainel shows the
 * one for the key and keeps the key, and for item keys mostraItem then loads the item. That order
 * matters, because mostraItem, showEvent and paraTodos all read the stored key. Nothing is saved
 * here: the caller runs the dialog, tests for result 1 and reads the choices through the
 * accessors.
 */
#include "frmCompras_V2_Lancar_Xml_Ajustes.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <core/rules/XmlNfeLeitor.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmGerencia.h>
#include <platform/ui/Align.h>
#include <platform/ui/NumberFormat.h>

#include <core/DialogosArquivo.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The frame belongs to its parent and is placed by vk::ui alignment, not by a Qt layout. Several
// panels below are Client children of the same base, which works because AjustaPainel leaves at
// most one of them visible.
QFrame* painel(QWidget* pai, const char* nome, vk::ui::Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

// A supplier name types in upper case.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place through the reference and accepts any input, so the field shows
    // capitals without ever refusing a key.
    State validate(QString& t, int&) const override
    {
        t = t.toUpper();
        return Acceptable;
    }
};

} // namespace

// Builds all panels once, whatever the key will be. Only the item and account panels are hidden at
// the end, so until AjustaPainel runs the dialog stands on the manifestation panel. The widgets
// are owned through their Qt parents.
TFrmCompras_V2_Lancar_Xml_Ajustes::TFrmCompras_V2_Lancar_Xml_Ajustes(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmCompras_V2_Lancar_Xml_Ajustes"));
    setWindowTitle(QStringLiteral("Ajustes"));
    resize(640, 380);
    m_base = painel(this, "pnlBase", vk::ui::Align::Client);
    QFrame* base = m_base;
    pnlTolBarTitulo = painel(base, "pnlTolBarTitulo", vk::ui::Align::Top);
    tolBar = painel(base, "tolBar", vk::ui::Align::Top);
    tolBar->resize(tolBar->width(), 30);
    auto botao = [](QWidget* pai, const char* nome) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnSair = botao(tolBar, "btnSair");
    btnOk = botao(tolBar, "btnOk");
    btnCancel = botao(tolBar, "btnCancel");
    PnlCiencia_operacao = painel(base, "PnlCiencia_operacao", vk::ui::Align::Client);
    auto* g = new QGridLayout(PnlCiencia_operacao);
    // One label and field per grid row. The default span of one column keeps column 2 free, where
    // the rows of the supplier and of the NF-e key put their search buttons.
    auto campo = [&](const char* nome, const QString& rotulo, int linha, int vao = 1) {
        auto* e = new QLineEdit(PnlCiencia_operacao);
        e->setObjectName(QLatin1String(nome));
        auto* l = new QLabel(rotulo, PnlCiencia_operacao);
        l->setBuddy(e);
        g->addWidget(l, linha, 0);
        g->addWidget(e, linha, 1, 1, vao);
        return e;
    };
    edtFornecedor = campo("edtFornecedor", QStringLiteral("Fornecedor:"), 0);
    edtFornecedor->setMaxLength(50);
    edtFornecedor->setValidator(new Maiusculas(edtFornecedor));
    btnBuscaFor = botao(PnlCiencia_operacao, "btnBuscaFor");
    btnBuscaFor->setText(QStringLiteral("..."));
    btnBuscaFor->setToolTip(QStringLiteral("Localizar fornecedor"));
    g->addWidget(btnBuscaFor, 0, 2);
    edtnota = campo("edtnota", QStringLiteral("Nota Fiscal:"), 1);
    edtnota->setMaxLength(20);
    edtChave = campo("edtChave", QStringLiteral("Chave da NFE:"), 2);
    // Digits only, 44 at most. The lower bound of 0 lets the key be typed gradually and also lets
    // it stay empty.
    edtChave->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,44}")), edtChave));
    btnxml = botao(PnlCiencia_operacao, "btnxml");
    btnxml->setText(QStringLiteral("..."));
    btnxml->setToolTip(QStringLiteral("Localizar arquivo XML"));
    g->addWidget(btnxml, 2, 2);
    edtDatanota = campo("edtDatanota", QStringLiteral("Data:"), 3);
    // The mask has the same dd/MM/yyyy shape as the date AjustaPainel writes into the field.
    edtDatanota->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDatanota->setMaximumWidth(110);
    edtValorNota = campo("edtValorNota", QStringLiteral("Valor total:"), 4);
    edtValorNota->setValidator(new vk::ui::NumberValidator(edtValorNota, vk::ui::regionalFormat(), vk::db::FieldType::Numeric, false));
    edtValorNota->setAlignment(Qt::AlignRight);
    edtValorNota->setMaximumWidth(140);
    edtJustifica = campo("edtJustifica", QStringLiteral("Justificativa:"), 5);
    edtJustifica->setMaxLength(255);
    auto* grupo = new QGroupBox(QString::fromUtf8("Manifestação"), PnlCiencia_operacao);
    grupo->setObjectName(QStringLiteral("grpCiencia"));
    auto* vg = new QVBoxLayout(grupo);
    edtCiencia = new QButtonGroup(this);
    const QString textos[4] = {QString::fromUtf8("1 - Ciência da operação"), QString::fromUtf8("2 - Confirmação da operação"),
                               QString::fromUtf8("3 - Desconhecimento da operação"), QString::fromUtf8("4 - Operação não realizada")};
    // The button ids run from 0 to 3 while the captions are numbered 1 to 4: choosing "3 -
    // Desconhecimento da operação" makes ciencia() return 2.
    for (int i = 0; i < 4; ++i) {
        cienciaItens[i] = new QRadioButton(textos[i], grupo);
        cienciaItens[i]->setObjectName(QStringLiteral("edtCiencia%1").arg(i));
        edtCiencia->addButton(cienciaItens[i], i);
        vg->addWidget(cienciaItens[i]);
    }
    // One option is checked from the start. The group is exclusive, so from then on the user can
    // change the choice but not clear it.
    cienciaItens[0]->setChecked(true);
    g->addWidget(grupo, 6, 0, 1, 3);
    g->setColumnStretch(1, 1);
    // The empty row 7 takes the spare height and keeps the fields together at the top. The item
    // panels do the same with their last row.
    g->setRowStretch(7, 1);
    // ---- the item panels of the XML import ----
    lblItem = new QLabel(base);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    lblItem->setWordWrap(true);
    vk::ui::setAlign(lblItem, vk::ui::Align::Top);
    // Room for the two lines of text that mostraItem writes: own product above, supplier's product
    // below.
    lblItem->resize(lblItem->width(), 48);
    // Rate fields take text in the regional format, the same one numero() parses and mostraItem
    // writes.
    auto numeroEdit = [](QWidget* pai, const char* nome) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        e->setValidator(new vk::ui::NumberValidator(e, vk::ui::regionalFormat(), vk::db::FieldType::Numeric, false));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        return e;
    };
    auto todos = [](QWidget* pai, const char* nome) {
        auto* c = new QCheckBox(QStringLiteral("Gravar p/ todos os itens"), pai);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    pnlPC = painel(base, "pnlPC", vk::ui::Align::Client);
    {
        auto* gp = new QGridLayout(pnlPC);
        ComboPC = new QComboBox(pnlPC);
        ComboPC->setObjectName(QStringLiteral("ComboPC"));
        gp->addWidget(new QLabel(QStringLiteral("Tipo de PIS/COFINS:"), pnlPC), 0, 0);
        gp->addWidget(ComboPC, 0, 1, 1, 3);
        edtPis = numeroEdit(pnlPC, "edtPis");
        edtCofins = numeroEdit(pnlPC, "edtCofins");
        gp->addWidget(new QLabel(QStringLiteral("% PIS:"), pnlPC), 1, 0);
        gp->addWidget(edtPis, 1, 1);
        gp->addWidget(new QLabel(QStringLiteral("% COFINS:"), pnlPC), 1, 2);
        gp->addWidget(edtCofins, 1, 3);
        lblVlrPis = new QLabel(pnlPC);
        lblVlrCofins = new QLabel(pnlPC);
        gp->addWidget(new QLabel(QStringLiteral("Valor do PIS:"), pnlPC), 2, 0);
        gp->addWidget(lblVlrPis, 2, 1);
        gp->addWidget(new QLabel(QStringLiteral("Valor COFINS:"), pnlPC), 2, 2);
        gp->addWidget(lblVlrCofins, 2, 3);
        chkTodosPC = todos(pnlPC, "chkTodosPC");
        gp->addWidget(chkTodosPC, 3, 0, 1, 4);
        gp->setRowStretch(4, 1);
        gp->setColumnStretch(3, 1);
        // editingFinished comes on Enter or when the field loses focus, so the two values are
        // recalculated per finished rate and not per keystroke. Both fields share one handler,
        // which recalculates both.
        connect(edtPis, &QLineEdit::editingFinished, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::edtPisExit);
        connect(edtCofins, &QLineEdit::editingFinished, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::edtPisExit);
    }
    pnlCFOP = painel(base, "pnlCFOP", vk::ui::Align::Client);
    {
        auto* gc = new QGridLayout(pnlCFOP);
        lblCFOPTroca = new QLabel(QStringLiteral("CFOP atual 0.000:"), pnlCFOP);
        edtCFOPAlt = new QComboBox(pnlCFOP);
        edtCFOPAlt->setObjectName(QStringLiteral("edtCFOPAlt"));
        gc->addWidget(lblCFOPTroca, 0, 0);
        gc->addWidget(edtCFOPAlt, 0, 1);
        chkTodosCfop = todos(pnlCFOP, "chkTodosCfop");
        chkTodosCfop->setChecked(true);
        gc->addWidget(chkTodosCfop, 1, 0, 1, 2);
        gc->setRowStretch(2, 1);
        gc->setColumnStretch(1, 1);
    }
    pnlCstItem = painel(base, "pnlCstItem", vk::ui::Align::Client);
    {
        auto* gs = new QGridLayout(pnlCstItem);
        lblCstAtual = new QLabel(pnlCstItem);
        gs->addWidget(new QLabel(QStringLiteral("CST atual do item:"), pnlCstItem), 0, 0);
        gs->addWidget(lblCstAtual, 0, 1);
        edtCstItem = new QComboBox(pnlCstItem);
        edtCstItem->setObjectName(QStringLiteral("edtCstItem"));
        gs->addWidget(new QLabel(QStringLiteral("CST novo do item:"), pnlCstItem), 1, 0);
        gs->addWidget(edtCstItem, 1, 1);
        chkTodosCst = todos(pnlCstItem, "chkTodosCst");
        ChkCstIsento = new QCheckBox(QStringLiteral("Alterar para CST de ICMS isento."), pnlCstItem);
        ChkCstIsento->setObjectName(QStringLiteral("ChkCstIsento"));
        gs->addWidget(chkTodosCst, 2, 0, 1, 2);
        gs->addWidget(ChkCstIsento, 3, 0, 1, 2);
        gs->setRowStretch(4, 1);
        gs->setColumnStretch(1, 1);
        connect(ChkCstIsento, &QCheckBox::toggled, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::ChkCstIsentoClick);
    }
    pnlICMS = painel(base, "pnlICMS", vk::ui::Align::Client);
    {
        auto* gi = new QGridLayout(pnlICMS);
        lblIcms = new QLabel(QStringLiteral("Aliquota de ICMS / Credito de SN"), pnlICMS);
        edtPIcms = numeroEdit(pnlICMS, "edtPIcms");
        gi->addWidget(lblIcms, 0, 0);
        gi->addWidget(edtPIcms, 0, 1);
        chkTodosIcms = todos(pnlICMS, "chkTodosIcms");
        gi->addWidget(chkTodosIcms, 1, 0, 1, 2);
        gi->setRowStretch(2, 1);
        gi->setColumnStretch(2, 1);
    }
    pnlCaixaGeral = painel(base, "pnlCaixaGeral", vk::ui::Align::Client);
    {
        auto* gc = new QGridLayout(pnlCaixaGeral);
        edtContaBanco = new QComboBox(pnlCaixaGeral);
        edtContaBanco->setObjectName(QStringLiteral("edtContaBanco"));
        edtPlanoContas = new QLineEdit(pnlCaixaGeral);
        edtPlanoContas->setObjectName(QStringLiteral("edtPlanoContas"));
        edtPlanoContas->setReadOnly(true);
        btnPlano = new QToolButton(pnlCaixaGeral);
        btnPlano->setObjectName(QStringLiteral("btnPlano"));
        btnPlano->setText(QStringLiteral("..."));
        btnPlano->setToolTip(QStringLiteral("Localizar plano de contas"));
        lblPlanocontas = new QLabel(QStringLiteral("......."), pnlCaixaGeral);
        lblPlanocontas->setObjectName(QStringLiteral("lblPlanocontas"));
        gc->addWidget(new QLabel(QStringLiteral("Conta bancaria"), pnlCaixaGeral), 0, 0);
        gc->addWidget(edtContaBanco, 0, 1, 1, 2);
        gc->addWidget(new QLabel(QStringLiteral("Plano de contas"), pnlCaixaGeral), 1, 0);
        gc->addWidget(edtPlanoContas, 1, 1);
        gc->addWidget(btnPlano, 1, 2);
        gc->addWidget(lblPlanocontas, 2, 1, 1, 2);
        gc->setRowStretch(3, 1);
        gc->setColumnStretch(1, 1);
        connect(btnPlano, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnPlanoClick);
    }
    // Hidden explicitly because a child widget otherwise appears together with its parent when the
    // dialog is shown.
    for (QFrame* f : {pnlPC, pnlCFOP, pnlCstItem, pnlICMS, pnlCaixaGeral}) f->hide();
    lblItem->hide();

    // The default file dialog. It is a replaceable function so that btnxmlClick can run without a
    // window; an empty name from it means that nothing was chosen.
    escolheArquivo = [this] {
        return vk::core::escolheArquivoAbrir(QString(), QString(), QStringLiteral("XML|*.xml|Todos|*.*"), this);
    };
    // Leaving by btnSair counts as a cancel, with the same result 2.
    connect(btnSair, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnCancelClick);
    connect(btnCancel, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnCancelClick);
    connect(btnOk, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnOkClick);
    connect(btnxml, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnxmlClick);
    connect(btnBuscaFor, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Xml_Ajustes::btnBuscaForClick);
}

TFrmCompras_V2_Lancar_Xml_Ajustes::~TFrmCompras_V2_Lancar_Xml_Ajustes() = default;

// Shows the panel that belongs to the key and prepares its fields. Call it before mostraItem,
// which picks the rate by the stored key, and before the first show, when the title is chosen. A
// key that matches no panel leaves them all hidden.
void TFrmCompras_V2_Lancar_Xml_Ajustes::AjustaPainel(const QString& chave)
{
    m_chave = chave;
    const bool ciencia = chave == QLatin1String("CIENCIA_XML_EDIT") || chave == QLatin1String("CIENCIA_XML_NEW");
    PnlCiencia_operacao->setVisible(ciencia);
    pnlPC->setVisible(chave == QLatin1String("PC"));
    pnlCFOP->setVisible(chave == QLatin1String("CFOP"));
    pnlCstItem->setVisible(chave == QLatin1String("CSTITEM"));
    // One rate field serves both keys; mostraItem loads pIcms or difalIcms into it according to
    // the key.
    pnlICMS->setVisible(chave == QLatin1String("P_ICMS") || chave == QLatin1String("DIFAL_ICMS"));
    // isVisibleTo(this) tells whether a panel would be visible once the dialog is. Plain
    // isVisible() would be false for all of them here, as this normally runs before the dialog is
    // shown. The account panel is left out because it concerns no item.
    lblItem->setVisible(!ciencia && (pnlPC->isVisibleTo(this) || pnlCFOP->isVisibleTo(this) || pnlCstItem->isVisibleTo(this) ||
                                     pnlICMS->isVisibleTo(this)));
    if (chave == QLatin1String("DIFAL_ICMS")) lblIcms->setText(QStringLiteral("Aliquota de DIFAL ( % final )"));
    pnlCaixaGeral->setVisible(chave == QLatin1String("PLANOCONTAS"));
    if (chave == QLatin1String("PLANOCONTAS")) {
        // The bank accounts by name, the first one chosen; no chart account until one is searched.
        CodPlanoContas = 0;
        // Emptied first, so that calling this again does not list the accounts twice.
        edtContaBanco->clear();
        if (m_ctx.caixa) {
            m_ctx.caixa->dtmConectBanco(true);
            // Only accounts with a positive code are offered. The code travels as item data, and
            // contaBanco() returns it.
            for (const QVariantMap& c : m_ctx.caixa->linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON > 0"), {},
                                                           QStringLiteral("NOM_CON"), QStringLiteral("COD_CON,NOM_CON")))
                edtContaBanco->addItem(c.value(QStringLiteral("NOM_CON")).toString(), c.value(QStringLiteral("COD_CON")).toInt());
        }
        // With no accounts the index is -1, which contaBanco() reports as 0.
        edtContaBanco->setCurrentIndex(edtContaBanco->count() > 0 ? 0 : -1);
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->configuraImagemSpeed(btnPlano, QStringLiteral("ico-search.bmp"), btnPlano->toolTip());
        // The rest prepares the manifestation fields, which this key does not show.
        return;
    }
    if (!ciencia) return;
    const bool nova = chave == QLatin1String("CIENCIA_XML_NEW");
    // With CIENCIA_XML_NEW the user enters the note's data by hand, by search or from a file. With
    // CIENCIA_XML_EDIT the note's fields are locked and only the manifestation option and the
    // justification can be changed.
    for (QLineEdit* e : {edtFornecedor, edtChave, edtnota, edtDatanota, edtValorNota}) e->setReadOnly(!nova);
    edtJustifica->setReadOnly(false);
    btnxml->setVisible(nova);
    btnBuscaFor->setVisible(nova);
    // Today's date goes in for both manifestation keys, so a caller that wants to show a note's
    // own date must set it after this call.
    edtDatanota->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        u->configuraImagemSpeed(btnxml, QStringLiteral("ico-search.bmp"), btnxml->toolTip());
        u->configuraImagemSpeed(btnBuscaFor, QStringLiteral("ico-search.bmp"), btnBuscaFor->toolTip());
    }
}

// Finishes the dialog on its first show, when the key is known: toolbar buttons, title, alignment
// and focus.
void TFrmCompras_V2_Lancar_Xml_Ajustes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can receive several show events; without this guard the toolbar and title would be
    // built again each time.
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        // The title and hint of the key's panel.
        QString titulo = QString::fromUtf8("Manifestação de ciência do XML de compra"), dica = QString::fromUtf8("manifestação");
        if (m_chave == QLatin1String("PC")) titulo = QString::fromUtf8("Alteração de PIS/COFINS do item"), dica = QStringLiteral("ajuste de PC");
        else if (m_chave == QLatin1String("CFOP")) titulo = QString::fromUtf8("Alteração de CFOP do item"), dica = QStringLiteral("ajuste de CFOP");
        else if (m_chave == QLatin1String("CSTITEM")) titulo = QString::fromUtf8("Alteração de CST do item"), dica = QStringLiteral("ajuste de CST");
        else if (m_chave == QLatin1String("P_ICMS")) titulo = QString::fromUtf8("Alteração de ICMS do item"), dica = QStringLiteral("ajuste de ICMS");
        else if (m_chave == QLatin1String("DIFAL_ICMS"))
            titulo = QString::fromUtf8("Alteração de Difal de ICMS do item"), dica = QStringLiteral("ajuste de DIFAL");
        else if (m_chave == QLatin1String("PLANOCONTAS"))
            titulo = QStringLiteral("Cadastro de plano de contas"), dica = QStringLiteral("plano de contas");
        // Both buttons get the hint of the key's panel, so title and hints must be settled before
        // this point.
        u->configuraBotoesSpeed(QStringLiteral("Confirmar"), dica, btnOk, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Cancelar"), dica, btnCancel, 3, tolBar, 0);
        u->Criar_Tol_Bar_titulo(m_base, pnlTolBarTitulo, tolBar, titulo);
    }
    // Runs after the toolbar and title are set up and the key's panel is chosen, so that the
    // alignment counts the widgets as they now stand.
    vk::ui::realign(this);
    // The focus goes to the first input of the visible panel. For a manifestation that is the
    // supplier when it can be typed, or the justification when the note's fields are locked.
    if (pnlPC->isVisibleTo(this)) ComboPC->setFocus();
    else if (pnlCFOP->isVisibleTo(this)) edtCFOPAlt->setFocus();
    else if (pnlCstItem->isVisibleTo(this)) edtCstItem->setFocus();
    else if (pnlICMS->isVisibleTo(this)) edtPIcms->setFocus();
    else if (pnlCaixaGeral->isVisibleTo(this)) edtContaBanco->setFocus();
    else (edtFornecedor->isReadOnly() ? static_cast<QWidget*>(edtJustifica) : edtFornecedor)->setFocus();
}

// Index of the chosen option, 0 to 3. QButtonGroup gives -1 when no button is checked, and that is
// returned as 0.
int TFrmCompras_V2_Lancar_Xml_Ajustes::ciencia() const
{
    return std::max(0, edtCiencia->checkedId());
}

// An index outside 0 to 3 is ignored and the present choice stays.
void TFrmCompras_V2_Lancar_Xml_Ajustes::setCiencia(int i)
{
    if (i >= 0 && i < 4) cienciaItens[i]->setChecked(true);
}

// Ends the modal loop with 1. The dialog object still exists then, so the caller can read the
// accessors.
void TFrmCompras_V2_Lancar_Xml_Ajustes::btnOkClick()
{
    done(1);
}

// Ends with 2, while Qt's own QDialog::reject gives 0. A caller should therefore test for 1 and
// not for "different from 2".
void TFrmCompras_V2_Lancar_Xml_Ajustes::btnCancelClick()
{
    done(2);
}

// The supplier's note read from its XML file: a recipient other than the company asks first.
void TFrmCompras_V2_Lancar_Xml_Ajustes::btnxmlClick()
{
    // No function set and no file chosen are treated alike: nothing changes.
    const QString arquivo = escolheArquivo ? escolheArquivo() : QString();
    if (arquivo.isEmpty()) return;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    XmlNfe nota;
    // The file is read in full before any field is touched, so a file that fails to parse leaves
    // the form as it was, with the reader's message shown when there is a dialog helper.
    try {
        nota = XML_LerArquivo(arquivo);
    } catch (const XmlNfeErro& e) {
        if (u) u->Confirma(e.mensagem(), QStringLiteral("Mensagem"), 3);
        return;
    }
    // Stays empty without m_ctx.gerencia, and a note that carries a recipient CNPJ then counts as
    // addressed to someone else.
    QString empresa;
    if (m_ctx.gerencia)
        empresa = SoNumeros(m_ctx.gerencia->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"),
                                                          {{QStringLiteral("c"), m_ctx.gerencia->CodigoEmpresa()}}, QStringLiteral("CNPJ"))
                                .value(QStringLiteral("CNPJ"))
                                .toString());
    // Both CNPJs go through SoNumeros so that they are compared in the same form.
    const QString destino = SoNumeros(nota.dest.CNPJ);
    // Without a dialog helper the question cannot be asked, and a differing CNPJ ends the import
    // just as a "no" does.
    if (destino != empresa &&
        !(u && u->Confirma(QString::fromUtf8("O CNPJ do destinatário da nota e diferente do CNPJ da empresa. Deseja continuar ?"),
                           QStringLiteral("Pergunta"), 12)))
        return;
    // Cut to 50 and put in upper case to keep the limits the field applies to typed names. From
    // here on the note's values replace whatever the fields held.
    edtFornecedor->setText(nota.emitente.xNome.toUpper().left(50));
    edtnota->setText(nota.Xml_nNF);
    edtDatanota->setText(nota.Xml_dEmi);
    // The amount goes through a number so that it appears with 2 decimals in the regional format
    // the field's validator works with, not as written in the XML.
    edtValorNota->setText(vk::ui::formatNumber(XML_Valor(nota.Xml_vNF), 2, vk::ui::regionalFormat()));
    edtChave->setText(nota.Xml_Chave);
}

// Only the name is taken over; the supplier's code is not kept. A cancelled search yields text
// that converts to 0 and leaves the field alone, and so does a code with no row in FORNECEDORES.
void TFrmCompras_V2_Lancar_Xml_Ajustes::btnBuscaForClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    const int codigo = u->Busca_dados_padrao({QStringLiteral("Fornecedor")}).trimmed().toInt();
    if (codigo <= 0) return;
    const QVariantMap f = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO = :c"),
                                                              {{QStringLiteral("c"), codigo}}, QStringLiteral("NOME"));
    if (!f.isEmpty()) edtFornecedor->setText(f.value(QStringLiteral("NOME")).toString().trimmed().toUpper());
}

// ---- the item panels ----

vk::Decimal TFrmCompras_V2_Lancar_Xml_Ajustes::numero(const QLineEdit* e) const
{
    // Empty or unreadable text becomes a default Decimal instead of an error, so callers get a
    // usable number even from a field that was cleared.
    const std::optional<vk::Decimal> v = vk::ui::parseDecimal(e->text(), vk::ui::regionalFormat());
    return v ? *v : vk::Decimal();
}

// Loads the item into all four item panels, whatever the key, so each accessor starts from the
// item's own data. Where the PIS/COFINS or CST list lacks the item's value, that value is added,
// so opening and confirming does not swap it for another.
void TFrmCompras_V2_Lancar_Xml_Ajustes::mostraItem(const vk::compras::ItemXmlCompra& l, const QList<vk::compras::NaturezaCompra>& naturezas)
{
    // The copy is kept because edtPisExit and ChkCstIsentoClick work from it later; it must be set
    // before the edtPisExit call below.
    m_item = l;
    const vk::compras::ItemCompra& it = l.item;
    // An item not yet linked has codMer 0, and its own product part stays blank.
    lblItem->setText(QStringLiteral("Produto VORLEN: ") + (it.codMer ? QString::number(it.codMer) + QStringLiteral(" - ") + it.nomeMerca : QString()) +
                     QStringLiteral("   ") + l.codBar + QStringLiteral("\nProduto fornecedor: ") + l.nomeFor);
    auto f = [](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat()); };
    // PIS/COFINS situations of the federal list, "01 = ..." (the code first).
    ComboPC->clear();
    // Each memo line is split at "^": part 1 is the code, and part 2 up to the end is the
    // description, so a further "^" stays in the text. "x^01^Texto" becomes the entry "01 Texto"
    // with data "01". Lines without a code are skipped.
    if (m_ctx.config)
        for (const QString& linha : m_ctx.config->Busca_Valor_ReferenciaMemo(QStringLiteral("MemoCstPc2")).split(QLatin1Char('\n'))) {
            const QString cod = linha.section(QLatin1Char('^'), 1, 1).trimmed();
            if (cod.isEmpty()) continue;
            ComboPC->addItem(cod.rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ') + linha.section(QLatin1Char('^'), 2).trimmed(), cod);
        }
    // The item stores the situation as text with its code in the first two characters, the shape
    // tipoPcEscolhido() hands back.
    const int pc = ComboPC->findData(it.tipoPc.left(2).trimmed());
    // A situation missing from the list goes in at position 0, and since pc is -1 the max below
    // selects exactly that entry. An item with no situation starts on the first entry of the list.
    if (pc < 0 && !it.tipoPc.isEmpty()) ComboPC->insertItem(0, it.tipoPc, it.tipoPc.left(2));
    ComboPC->setCurrentIndex(std::max(0, pc));
    edtPis->setText(f(it.aliqPis));
    edtCofins->setText(f(it.aliqCofins));
    // Called by hand because setText does not raise editingFinished; the value labels would
    // otherwise still show the previous item or nothing.
    edtPisExit();
    // Natures: the choice starts on the row's nature when its CFOP is one of entry.
    edtCFOPAlt->clear();
    // cfopEscolhido() cuts the text at this first " - ", so the separator here and there must stay
    // the same.
    for (const vk::compras::NaturezaCompra& n : naturezas) edtCFOPAlt->addItem(n.cfop + QStringLiteral(" - ") + n.nome, n.codNat);
    // An item at "1.102" starts on the nature with its cfopCod. One still at the supplier's
    // "5.102" starts with no choice, and naturezaEscolhida() then returns 0 and cfopEscolhido() an
    // empty text.
    const QString d = it.cfop.left(1);
    edtCFOPAlt->setCurrentIndex(d == QLatin1String("1") || d == QLatin1String("2") || d == QLatin1String("3") ? edtCFOPAlt->findData(it.cfopCod) : -1);
    lblCFOPTroca->setText(QStringLiteral("CFOP atual ") + it.cfop + QLatin1Char(':'));
    // ICMS CSTs and Simples CSOSNs with the item's origin.
    edtCstItem->clear();
    // create_table_Cst fills the shared tblCST, so it must run before the loop. Without this
    // helper the list holds only the item's own CST, added below.
    if (TfrmFuncoesAplicativo* fa = m_ctx.funcoesEmUso()) {
        fa->create_table_Cst(QStringLiteral("CST_RN+CST_SIMPLES"));
        vk::db::MemTable& t = fa->tblCST;
        for (t.First(); !t.Eof(); t.Next())
            edtCstItem->addItem(t.FieldByName(QStringLiteral("des_cst")).AsString(), t.FieldByName(QStringLiteral("cod_cst")).AsString().trimmed());
    }
    // Ensures that the findData on the next line succeeds, even for a CST outside the list.
    if (edtCstItem->findData(it.cstItem) < 0) edtCstItem->insertItem(0, it.cstItem, it.cstItem);
    edtCstItem->setCurrentIndex(edtCstItem->findData(it.cstItem));
    lblCstAtual->setText(it.cstItem);
    // Depends on the key set by AjustaPainel: called before it, a DIFAL adjustment would open with
    // the ICMS rate.
    edtPIcms->setText(f(m_chave == QLatin1String("DIFAL_ICMS") ? it.difalIcms : it.pIcms));
}

// The values on the item value, as the rates are left.
void TFrmCompras_V2_Lancar_Xml_Ajustes::edtPisExit()
{
    const vk::Decimal sub = m_item.item.subTot;
    auto f = [](const vk::Decimal& v) { return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat()); };
    // Rate times item value over 100, rounded to cents only at the end: 1.65 on 123.45 gives
    // 203.6925, then 2.036925, shown as 2.04. These labels are for display; the accessors hand out
    // the rates.
    lblVlrPis->setText(f(ArredondaCasas(2, DivisaoSegura(numero(edtPis) * sub, vk::Decimal(100), 6))));
    lblVlrCofins->setText(f(ArredondaCasas(2, DivisaoSegura(numero(edtCofins) * sub, vk::Decimal(100), 6))));
}

// Ticking selects the exempt CST that corresponds to the item's CST under RegimeTributario, which
// must be set by then. Clearing goes back to the item's own CST, replacing any other choice made
// meanwhile. Both start from m_item and not from the current choice, so repeated clicks do not
// build on each other.
void TFrmCompras_V2_Lancar_Xml_Ajustes::ChkCstIsentoClick()
{
    const QString cst = ChkCstIsento->isChecked() ? vk::compras::cstIsento(m_item.item.cstItem, RegimeTributario) : m_item.item.cstItem;
    // The exempt CST may not be in the list; it is added so that it can be selected.
    if (edtCstItem->findData(cst) < 0) edtCstItem->addItem(cst, cst);
    edtCstItem->setCurrentIndex(edtCstItem->findData(cst));
}

// The ICMS rate or the final DIFAL rate, depending on the key the dialog was opened with.
vk::Decimal TFrmCompras_V2_Lancar_Xml_Ajustes::taxa() const { return numero(edtPIcms); }
// The code held as item data, not the description shown.
QString TFrmCompras_V2_Lancar_Xml_Ajustes::cstEscolhido() const { return edtCstItem->currentData().toString(); }
// The nature's codNat; 0 means that none was chosen.
int TFrmCompras_V2_Lancar_Xml_Ajustes::naturezaEscolhida() const { return edtCFOPAlt->currentIndex() < 0 ? 0 : edtCFOPAlt->currentData().toInt(); }
// The part before the first " - ": "1.102 - COMPRA - X" gives "1.102". Empty when no nature is
// chosen.
QString TFrmCompras_V2_Lancar_Xml_Ajustes::cfopEscolhido() const { return edtCFOPAlt->currentText().section(QStringLiteral(" - "), 0, 0).trimmed(); }
// The whole entry, code first, as in "01 Texto", and not only the code.
QString TFrmCompras_V2_Lancar_Xml_Ajustes::tipoPcEscolhido() const { return ComboPC->currentText(); }
vk::Decimal TFrmCompras_V2_Lancar_Xml_Ajustes::aliqPis() const { return numero(edtPis); }
vk::Decimal TFrmCompras_V2_Lancar_Xml_Ajustes::aliqCofins() const { return numero(edtCofins); }

// Reads the box of the key's own panel. P_ICMS and DIFAL_ICMS share the last one, and any other
// key falls through to it too.
bool TFrmCompras_V2_Lancar_Xml_Ajustes::paraTodos() const
{
    if (m_chave == QLatin1String("PC")) return chkTodosPC->isChecked();
    if (m_chave == QLatin1String("CFOP")) return chkTodosCfop->isChecked();
    if (m_chave == QLatin1String("CSTITEM")) return chkTodosCst->isChecked();
    return chkTodosIcms->isChecked();
}

// Code of the selected account, or 0 when the list is empty or nothing is selected.
int TFrmCompras_V2_Lancar_Xml_Ajustes::contaBanco() const
{
    return edtContaBanco->currentIndex() >= 0 ? edtContaBanco->currentData().toInt() : 0;
}

// Lets the user search for the chart account. Giving up the search keeps the account chosen
// before, if any, because the three assignments come after the check.
void TFrmCompras_V2_Lancar_Xml_Ajustes::btnPlanoClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    const int cod = u->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QStringLiteral("C"), QStringLiteral("MultiSelect=Nao")}).toInt();
    if (cod <= 0) return;
    // The search returns only the code; the name and plan are read from the helper's own fields,
    // so this must happen before another search uses the same helper.
    lblPlanocontas->setText(u->ContaNome);
    edtPlanoContas->setText(u->ContaPlano);
    // The caller takes the account from this member; 0, set by AjustaPainel, means that none was
    // chosen.
    CodPlanoContas = cod;
}
