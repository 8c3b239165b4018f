/*
 * Lets the user enter or edit one item of a purchase note in a modal form. LoadDadosDoItem fills
 * the boxes from an ItemCompra, and item() builds the edited one from them. In between the boxes
 * themselves hold the numbers: valores() reads them into a ValoresItem, the rules of TotaisCompra
 * work on that, and the results are written back. A product look-up leaves its row inside the
 * shared frmFuncoesAplicativo, so carregaDaPesquisa has to follow a successful pesquisa at once.
 * eventFilter drives the rest: Enter starts look-ups and moves on, gaining or losing the focus
 * starts calculations, and TestaSaida decides whether the dialog may close as accepted.
 */
#include "frmCompras_V2_Lancar_Item.h"

#include <purchases/rules/TotaisCompra.h>

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/ValueCheck.h>
#include <platform/ui/Align.h>
#include <platform/ui/NumberFormat.h>
#include <registers/products/rules/TributacaoProduto.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

using vk::Decimal;
using namespace vk::compras;

namespace {

const QString kChaveForm = QStringLiteral("frmComprasLancarItem");
// The product columns the dialog's look-ups read.
const QString kColunas = QStringLiteral("Cod_Red,Cod_bar,Vlr_com,Custo_ope,Nom_Mer,vlr_cus,cBenef,Uni_mer,QTD_EST,Ref_mer,COD_NCM, "
                                        "pro_ativo,cod_cest,Vlr_Ven,Vlr_Ven_2,Vlr_Ven_3,lucro,lucro2,lucro3,vlr_COM_4");

// The frame belongs to its parent widget, which deletes it. Its alignment is recorded here and
// laid out later by the realign calls of showEvent.
QFrame* painel(QWidget* pai, const char* nome, vk::ui::Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

// A null value gives an empty text, so callers can test with isEmpty().
QString texto(const QVariant& v)
{
    return v.toString().trimmed();
}

} // namespace

// Tab order in Qt is the order of creation, and no setTabOrder call changes it here. Since Enter
// moves on with focusNextChild, creating a box earlier or later changes the path the user takes
// through the form.
TFrmCompras_V2_Lancar_Item::TFrmCompras_V2_Lancar_Item(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmCompras_V2_Lancar_Item"));
    setWindowTitle(QString::fromUtf8("Digitar ítem da nota de compra"));
    resize(940, 520);
    m_base = painel(this, "pnlBase", vk::ui::Align::Client);
    m_titulo = painel(m_base, "pnlTolBarTitulo", vk::ui::Align::Top);
    m_barra = painel(m_base, "tolBar", vk::ui::Align::Top);
    m_barra->resize(m_barra->width(), 30);
    m_corpo = painel(m_base, "pnlCorpo", vk::ui::Align::Client);
    // The buttons start without text or icon; showEvent dresses them through configuraBotoesSpeed
    // when Tger_uteis is at hand.
    auto botao = [this](const char* nome) {
        auto* b = new QToolButton(m_barra);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnSair = botao("btnSair");
    btnConfPC2 = botao("btnConfPC2");
    btnCancelaPc2 = botao("btnCancelaPc2");

    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    // The event filter is what ties a box to the look-ups, the calculations and the Enter key. A
    // box created without it would be passed over by eventFilter.
    auto edit = [this](QWidget* pai, const char* nome, int largura) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        e->setMinimumWidth(largura);
        e->installEventFilter(this);
        return e;
    };
    auto numero = [&](QWidget* pai, const char* nome) {
        QLineEdit* e = edit(pai, nome, 90);
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(18);
        // A minus sign is taken as typed, so a negative value is refused by name, never made positive.
        e->setValidator(new vk::ui::NumberValidator(e, formato, vk::db::FieldType::Numeric, true));
        return e;
    };
    auto* g = new QGridLayout(m_corpo);
    g->setContentsMargins(10, 8, 10, 8);
    g->setVerticalSpacing(2);
    // The caption is named after its box, as in "lbledtPIcms" for edtPIcms. mostraCamposIcms and
    // numerosRecusados find it by that name, so the box needs its object name before this is
    // called.
    auto rotulo = [this](QWidget* pai, const QString& t, QWidget* dono) {
        auto* l = new QLabel(t, pai);
        l->setBuddy(dono);
        if (dono) l->setObjectName(QStringLiteral("lbl") + dono->objectName());
        return l;
    };
    // The product codes (a new item only).
    pnlCodigos = new QFrame(m_corpo);
    pnlCodigos->setObjectName(QStringLiteral("pnlCodigos"));
    auto* gc = new QGridLayout(pnlCodigos);
    gc->setContentsMargins(0, 0, 0, 0);
    gc->setVerticalSpacing(2);
    edtCodBar = edit(pnlCodigos, "edtCodBar", 200);
    edtCodBar->setMaxLength(60);
    edtReferencia = edit(pnlCodigos, "edtReferencia", 150);
    edtReferencia->setMaxLength(30);
    edtCodRed = edit(pnlCodigos, "edtCodRed", 90);
    edtCodRed->setMaxLength(9);
    // Nine digits reach 999999999 at most, which fits an int, so the toInt() calls on this box
    // cannot overflow. An empty box reads as 0, meaning no product.
    edtCodRed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtCodRed));
    btnProdutos = new QToolButton(pnlCodigos);
    btnProdutos->setObjectName(QStringLiteral("btnProdutos"));
    btnProdutos->setText(QStringLiteral("..."));
    btnProdutos->setToolTip(QStringLiteral("Localizar produto"));
    lblNomeMer = new QLabel(pnlCodigos);
    lblNomeMer->setObjectName(QStringLiteral("lblNomeMer"));
    gc->addWidget(rotulo(pnlCodigos, QString::fromUtf8("Cód.Barras / Nome"), edtCodBar), 0, 0);
    gc->addWidget(rotulo(pnlCodigos, QString::fromUtf8("Referência"), edtReferencia), 0, 1);
    gc->addWidget(rotulo(pnlCodigos, QString::fromUtf8("Cód.Reduzido"), edtCodRed), 0, 2);
    gc->addWidget(edtCodBar, 1, 0);
    gc->addWidget(edtReferencia, 1, 1);
    gc->addWidget(edtCodRed, 1, 2);
    gc->addWidget(btnProdutos, 1, 3);
    gc->addWidget(lblNomeMer, 1, 4);
    gc->setColumnStretch(4, 1);
    g->addWidget(pnlCodigos, 0, 0, 1, 6);

    lblNomeMer2 = new QLabel(m_corpo);
    lblNomeMer2->setObjectName(QStringLiteral("lblNomeMer2"));
    QFont negrito = lblNomeMer2->font();
    negrito.setBold(true);
    lblNomeMer2->setFont(negrito);
    g->addWidget(lblNomeMer2, 1, 0, 1, 4);
    lblunidade = new QLabel(m_corpo);
    lblunidade->setObjectName(QStringLiteral("lblunidade"));
    g->addWidget(lblunidade, 1, 4, 1, 2);

    // Each value: its caption above it, in a grid of six columns.
    int linha = 2;
    // Takes linha by reference, so a call places its pair on the line current at that moment.
    auto par = [&](int coluna, const QString& t, QWidget* w, int vaoColunas = 1) {
        g->addWidget(rotulo(m_corpo, t, w), linha, coluna, 1, vaoColunas);
        g->addWidget(w, linha + 1, coluna, 1, vaoColunas);
    };
    edtNcm = edit(m_corpo, "edtNcm", 90);
    edtNcm->setMaxLength(8);
    edtNcm->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), edtNcm));
    edtCest = edit(m_corpo, "edtCest", 90);
    edtCest->setMaxLength(10);
    edtCest->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edtCest));
    edtGrade = edit(m_corpo, "edtGrade", 150);
    // The grid comes from the product or the item, not from typing. Without a focus policy Enter
    // and Tab step over it.
    edtGrade->setReadOnly(true);
    edtGrade->setFocusPolicy(Qt::NoFocus);
    par(0, QString::fromUtf8("Código NCM:"), edtNcm);
    par(1, QString::fromUtf8("Código CEST:"), edtCest);
    par(2, QStringLiteral("Grade"), edtGrade, 2);
    // Picks up the caption that par() has just put in column 2. It must run before linha moves on,
    // or the position would belong to another line.
    lblGrade = qobject_cast<QLabel*>(g->itemAtPosition(linha, 2)->widget());
    linha += 2;
    edtQtd = numero(m_corpo, "edtQtd");
    edtMulti = numero(m_corpo, "edtMulti");
    edtQtdTotal = numero(m_corpo, "edtQtdTotal");
    // A calculated box: edtMultiExit fills it, and the focus skips it.
    edtQtdTotal->setReadOnly(true);
    edtQtdTotal->setFocusPolicy(Qt::NoFocus);
    edtUnit = numero(m_corpo, "edtUnit");
    edtDesc = numero(m_corpo, "edtDesc");
    edtSub = numero(m_corpo, "edtSub");
    par(0, QStringLiteral("Quantidade"), edtQtd);
    par(1, QStringLiteral("Multiplicador ( X )"), edtMulti);
    par(2, QStringLiteral("Quantidade total:"), edtQtdTotal);
    par(3, QString::fromUtf8("Valor unitário"), edtUnit);
    par(4, QStringLiteral("Desconto %"), edtDesc);
    par(5, QStringLiteral("Subtotal"), edtSub);
    linha += 2;
    edtCstItem = new QComboBox(m_corpo);
    edtCstItem->setObjectName(QStringLiteral("edtCstItem"));
    edtCstItem->installEventFilter(this);
    edtCstItem->setMinimumWidth(300);
    // Sizes the list by a fixed number of characters, so a long CST description does not widen the
    // whole dialog.
    edtCstItem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    edtCstItem->setMinimumContentsLength(30);
    edtPIcms = numero(m_corpo, "edtPIcms");
    edtVlrIcms = numero(m_corpo, "edtVlrIcms");
    edtmva = numero(m_corpo, "edtmva");
    edtIcmsSt = numero(m_corpo, "edtIcmsSt");
    par(0, QStringLiteral("CST / CSOSN do ICMS"), edtCstItem, 2);
    par(2, QStringLiteral("% ICMS"), edtPIcms);
    par(3, QStringLiteral("Valor do ICMS"), edtVlrIcms);
    par(4, QStringLiteral("% Base de MVA ( p/ ST )"), edtmva);
    par(5, QStringLiteral("% ICMS- ST"), edtIcmsSt);
    linha += 2;
    edtBCStRet = numero(m_corpo, "edtBCStRet");
    edtIcmStRet = numero(m_corpo, "edtIcmStRet");
    edtvlrStRet = numero(m_corpo, "edtvlrStRet");
    edtPIpi = numero(m_corpo, "edtPIpi");
    combocfop = new QComboBox(m_corpo);
    combocfop->setObjectName(QStringLiteral("combocfop"));
    combocfop->installEventFilter(this);
    lblNatureza = new QLabel(m_corpo);
    lblNatureza->setObjectName(QStringLiteral("lblNatureza"));
    par(0, QStringLiteral("BC ICMS ST Ret"), edtBCStRet);
    par(1, QStringLiteral("% Ret"), edtIcmStRet);
    par(2, QStringLiteral("Valor ICMS ST Ret"), edtvlrStRet);
    par(3, QStringLiteral("CFOP"), combocfop);
    // Sits on the row of the boxes, right after the CFOP list, and shows the name of the chosen
    // entry.
    g->addWidget(lblNatureza, linha + 1, 4, 1, 2);
    linha += 2;
    par(0, QStringLiteral("% IPI"), edtPIpi);
    linha += 2;
    // PIS/COFINS, when credits apply.
    PanPis = new QFrame(m_corpo);
    PanPis->setObjectName(QStringLiteral("PanPis"));
    auto* gp = new QGridLayout(PanPis);
    gp->setContentsMargins(0, 0, 0, 0);
    gp->setVerticalSpacing(2);
    edtComboPC = new QComboBox(PanPis);
    edtComboPC->setObjectName(QStringLiteral("edtComboPC"));
    edtComboPC->installEventFilter(this);
    edtComboPC->setMinimumWidth(300);
    edtComboPC->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    edtComboPC->setMinimumContentsLength(30);
    edtPPIs = numero(PanPis, "edtPPIs");
    edtPCofins = numero(PanPis, "edtPCofins");
    gp->addWidget(rotulo(PanPis, QStringLiteral("Tipo de PIS/COFINS"), edtComboPC), 0, 0);
    gp->addWidget(rotulo(PanPis, QStringLiteral("% PIS"), edtPPIs), 0, 1);
    gp->addWidget(rotulo(PanPis, QStringLiteral("% COFINS"), edtPCofins), 0, 2);
    gp->addWidget(edtComboPC, 1, 0);
    gp->addWidget(edtPPIs, 1, 1);
    gp->addWidget(edtPCofins, 1, 2);
    gp->setColumnStretch(3, 1);
    g->addWidget(PanPis, linha, 0, 1, 6);
    // With the panel on row 12, the empty row 13 takes the spare height and keeps the lines above
    // close together.
    g->setRowStretch(linha + 1, 1);
    for (int c = 0; c < 6; ++c) g->setColumnStretch(c, 1);

    // The ICMS-ST retained earlier: its value from its base and rate.
    connect(btnConfPC2, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Item::btnConfPC2Click);
    connect(btnCancelaPc2, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Item::btnCancelaPc2Click);
    // Leaving with the exit button and cancelling are the same act: both reject the dialog.
    connect(btnSair, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Item::btnCancelaPc2Click);
    connect(btnProdutos, &QToolButton::clicked, this, &TFrmCompras_V2_Lancar_Item::btnProdutosClick);
    // The index of the list is used directly in m_naturezas, so both must have the same entries in
    // the same order, as filtraNaturezas leaves them. With nothing chosen the index is -1 and the
    // name is emptied.
    connect(combocfop, &QComboBox::currentIndexChanged, this, [this](int i) {
        lblNatureza->setText(i >= 0 && i < m_naturezas.size() ? m_naturezas[i].nome : QString());
    });

    // The code lists of the business library.
    if (frmFuncoesAplicativo) {
        // Without the shared object the lists stay empty, and the escolhe... methods then find
        // nothing to select.
        TfrmFuncoesAplicativo& f = *frmFuncoesAplicativo;
        f.create_table_Cst(QStringLiteral("CST_RN+CST_SIMPLES"));
        // The description is what the user sees; the code goes along as item data, which
        // escolheCst searches and valores() reads.
        for (f.tblCST.First(); !f.tblCST.Eof(); f.tblCST.Next())
            edtCstItem->addItem(f.tblCST.FieldByName(QStringLiteral("des_cst")).AsString(), f.tblCST.FieldByName(QStringLiteral("cod_cst")).AsString());
        // Entry 0 is blank and stands for no type chosen. escolhePisCofins falls back to it and
        // starts its search at 1.
        edtComboPC->addItem(QString());
        // The shop's list of situations; a new installation has only the federal list that ships
        // with the program ("CRED^50^ = ( ... )"), read as "50 = ( ... )".
        f.create_table_Cst(QStringLiteral("CST_PC"));
        // Must be read before the second call, because both lists are read through the same
        // tblCstPC. Afterwards it still tells how the descriptions are written.
        const bool federal = f.tblCstPC.IsEmpty();
        if (federal) f.create_table_Cst(QStringLiteral("CST_PC2"));
        for (f.tblCstPC.First(); !f.tblCstPC.Eof(); f.tblCstPC.Next()) {
            const QString flag = f.tblCstPC.FieldByName(QStringLiteral("strFlag")).AsString();
            // A purchase is offered just the situations flagged ENTRADA or OUTRAS.
            if (flag != QLatin1String("ENTRADA") && flag != QLatin1String("OUTRAS")) continue;
            const QString d = f.tblCstPC.FieldByName(QStringLiteral("desc_cst")).AsString();
            // Code 50 with "CRED^50^ = ( ... )" becomes "50" + " = " + "( ... )", and code 1 would
            // start with "01". The padding to two digits matters because escolhePisCofins compares
            // the first two characters.
            edtComboPC->addItem(federal ? QStringLiteral("%1").arg(f.tblCstPC.FieldByName(QStringLiteral("cod_cst")).AsInteger(), 2, 10, QLatin1Char('0')) +
                                              QStringLiteral(" = ") + d.section(QStringLiteral("= "), 1).trimmed()
                                        : d);
        }
    }
    if (m_ctx.config) {
        // The grid box and its caption are shown or hidden together by this setting; without a
        // configuration they stay as created.
        const bool grade = TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QStringLiteral("chkGradePro")));
        edtGrade->setVisible(grade);
        lblGrade->setVisible(grade);
        m_spedFiscal = TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QStringLiteral("s_p_c_chkSpedFiscal")));
    }
    // Gives the CFOP list a first content; LoadDadosDoItem filters it again by the CFOP of its
    // item.
    filtraNaturezas(QString());
}

void TFrmCompras_V2_Lancar_Item::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The toolbar, title and quick menu are built at the first showing alone, or a second one
    // would set them up again. The focus further down is set at every showing.
    if (m_primeiraAtivacao) {
        m_primeiraAtivacao = false;
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, m_barra, 0);
            u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, m_barra, 0);
            u->configuraBotoesSpeed(QStringLiteral("Salvar"), QStringLiteral("item"), btnConfPC2, 2, m_barra, 0);
            u->configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("item"), btnCancelaPc2, 3, m_barra, 0);
            u->Criar_Tol_Bar_titulo(m_base, m_titulo, m_barra, QStringLiteral("Incluir item da nota de compra"));
            u->CriarMenuRapido(this, kChaveForm);
            u->configuraImagemSpeed(btnProdutos, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar produto"));
        }
        // Runs after the toolbar and title are set up, so that the panels are placed with their
        // final sizes.
        vk::ui::realign(this);
        vk::ui::realign(m_base);
    }
    // The code boxes are visible for a new item only, so an existing one starts at the NCM.
    QLineEdit* foco = m_novo ? edtCodBar : edtNcm;
    // The zero timer waits until the show event is over, so Qt's own initial focus does not win.
    // With the box as context, the call is dropped if the box is gone by then.
    QTimer::singleShot(0, foco, [foco] { foco->setFocus(); });
}

// ---- values ----

vk::Decimal TFrmCompras_V2_Lancar_Item::valor(QLineEdit* e) const
{
    // An empty or unreadable text counts as zero. That suits the running calculations, but it
    // hides typing errors, which is why TestaSaida asks ilegiveis() first.
    return vk::ui::parseDecimal(e->text(), vk::ui::regionalFormat()).value_or(Decimal());
}

// What is shown is also what valores() reads back later, so decimals cut here are lost to the
// calculations that follow.
void TFrmCompras_V2_Lancar_Item::mostra(QLineEdit* e, const vk::Decimal& v, int casas)
{
    e->setText(vk::ui::formatNumber(v, casas, vk::ui::regionalFormat()));
}

// The values at their columns' scales, rounded half to even: quantities 3, the unit value 3 (4
// with four decimals), rates 2 (MVA, PIS and COFINS 4), amounts 2.
vk::compras::ValoresItem TFrmCompras_V2_Lancar_Item::valores() const
{
    // The box is rounded on reading too, since the user may type more decimals than the column
    // holds.
    auto a = [this](QLineEdit* e, int casas) { return ArredondaCasas(casas, valor(e)); };
    ValoresItem v;
    v.codMer = edtCodRed->text().trimmed().toInt();
    v.ativo = m_ativo;
    v.qtd = a(edtQtd, 3);
    v.multi = a(edtMulti, 3);
    v.qtdTotal = a(edtQtdTotal, 3);
    v.vlrUni = a(edtUnit, casasUnitario());
    v.descontoPerc = a(edtDesc, 2);
    v.subTot = a(edtSub, 2);
    v.cst = edtCstItem->currentData().toString();
    v.pIcms = a(edtPIcms, 2);
    v.vlrIcms = a(edtVlrIcms, 2);
    v.pMva = a(edtmva, 4);
    v.pIcmsSt = a(edtIcmsSt, 2);
    v.pIpi = a(edtPIpi, 2);
    // The IPI amount has no box. It travels in m_vlrIpi, set by mostraValores and read here, so a
    // calculated amount survives until item() takes it.
    v.vlrIpi = m_vlrIpi;
    v.bcStRet = a(edtBCStRet, 2);
    v.pStRet = a(edtIcmStRet, 2);
    v.vlrStRet = a(edtvlrStRet, 2);
    // The panel setting and the fiscal flag go along with the numbers, so the rules get them from
    // the ValoresItem and need no access to the dialog.
    v.painelPis = MostraPisCofins;
    v.tipoPc = edtComboPC->currentText();
    v.pPis = a(edtPPIs, 4);
    v.pCofins = a(edtPCofins, 4);
    v.spedFiscal = m_spedFiscal;
    return v;
}

// Writes back the numbers and the IPI amount, but not the product code, the CST, the PIS/COFINS
// type or the three retained ST values. A caller that changes one of those has to show it itself,
// as LoadDadosDoItem does.
void TFrmCompras_V2_Lancar_Item::mostraValores(const vk::compras::ValoresItem& v)
{
    mostra(edtQtd, v.qtd, 3);
    mostra(edtMulti, v.multi, 3);
    mostra(edtQtdTotal, v.qtdTotal, 3);
    mostra(edtUnit, v.vlrUni, casasUnitario());
    mostra(edtDesc, v.descontoPerc, 2);
    mostra(edtSub, v.subTot, 2);
    mostra(edtPIcms, v.pIcms, 2);
    mostra(edtVlrIcms, v.vlrIcms, 2);
    mostra(edtmva, v.pMva, 4);
    mostra(edtIcmsSt, v.pIcmsSt, 2);
    mostra(edtPIpi, v.pIpi, 2);
    mostra(edtPPIs, v.pPis, 4);
    mostra(edtPCofins, v.pCofins, 4);
    m_vlrIpi = v.vlrIpi;
}

// Starts from the item that was loaded, so fields without a box here keep their values. Everything
// else is taken from the boxes, rounded as in valores().
vk::compras::ItemCompra TFrmCompras_V2_Lancar_Item::item() const
{
    ItemCompra i = m_item;
    const ValoresItem v = valores();
    i.codMer = v.codMer;
    i.nomeMerca = lblNomeMer->text(); // no column of the item holds it: kept whole
    i.qtdMer = v.qtd;
    i.qtdTotal = v.qtdTotal;
    i.multi = v.multi;
    i.vlrIpi = m_vlrIpi;
    i.ncm = edtNcm->text().trimmed();
    i.codCest = edtCest->text().trimmed();
    i.subTot = v.subTot;
    i.pIcms = v.pIcms;
    i.pIpi = v.pIpi;
    i.vlrUni = v.vlrUni;
    i.vlrIcms = v.vlrIcms;
    i.desconto = v.descontoPerc;
    // The text and the code come from the same entry. With none selected they are an empty text
    // and 0.
    i.cfop = combocfop->currentText();
    i.cfopCod = combocfop->currentData().toInt();
    i.tipoPc = v.tipoPc;
    i.aliqPis = v.pPis;
    i.aliqCofins = v.pCofins;
    i.pMva = v.pMva;
    i.pIcmsSt = v.pIcmsSt;
    i.grade = edtGrade->text().trimmed();
    i.idGrade = m_idGrade;
    i.uniMer = lblunidade->text().trimmed();
    i.refMer = edtReferencia->text().trimmed();
    i.cstItem = v.cst;
    i.vbcIcmsStRet = v.bcStRet;
    i.pSt = v.pStRet;
    i.vlrIcmStRet = v.vlrStRet;
    return i;
}

// ---- loading ----

void TFrmCompras_V2_Lancar_Item::filtraNaturezas(const QString& cfop)
{
    // Only the first digit of the CFOP selects the list: 1102 asks for the entries of "1". The
    // combo is refilled from m_naturezas right after, which keeps their indexes equal.
    m_naturezas = naturezasDeEntrada(m_ctx.modAplicativo(), SoNumeros(cfop).left(1));
    // Filling an empty combo selects its first entry and would signal it. The signals are held
    // back, so the label is cleared by hand at the end.
    const QSignalBlocker b(combocfop);
    combocfop->clear();
    for (const NaturezaCompra& n : m_naturezas) combocfop->addItem(n.cfop, n.codNat);
    // Undoes the automatic choice of the first entry, so that a CFOP is chosen deliberately.
    combocfop->setCurrentIndex(-1);
    lblNatureza->clear();
}

void TFrmCompras_V2_Lancar_Item::escolheNatureza(int codNat)
{
    // A code that is not in the filtered list gives -1, which leaves the list with nothing
    // selected.
    combocfop->setCurrentIndex(combocfop->findData(codNat));
}

void TFrmCompras_V2_Lancar_Item::escolheCst(const QString& cst)
{
    // Searches the item data, not the visible description. An unknown code clears the selection.
    edtCstItem->setCurrentIndex(edtCstItem->findData(cst.trimmed()));
}

void TFrmCompras_V2_Lancar_Item::escolhePisCofins(const QString& doisPrimeiros)
{
    // Accepts a bare code or a whole description: "98" and "98 = ( ... )" both look for an entry
    // that starts with "98". The first match wins; with no match, or an empty text, the blank
    // entry stays.
    edtComboPC->setCurrentIndex(0);
    const QString d = doisPrimeiros.left(2);
    if (d.isEmpty()) return;
    for (int i = 1; i < edtComboPC->count(); ++i)
        if (edtComboPC->itemText(i).left(2) == d) {
            edtComboPC->setCurrentIndex(i);
            return;
        }
}

// Order matters here: the product is loaded first, and the item's own values are written over it.
// The NCM and CEST stored with the item therefore win over those now in the product register.
// MostraPisCofins must already be set, as the panel is shown or hidden only here.
void TFrmCompras_V2_Lancar_Item::LoadDadosDoItem(bool novo, const vk::compras::ItemCompra& item)
{
    m_novo = novo;
    m_item = item;
    // Taken as active until a product says otherwise, so an item without a product does not raise
    // the question about inactive ones.
    m_ativo = true;
    m_idGrade = item.idGrade;
    // Clears the prices of an earlier product, which edtUnitEnter would otherwise offer again if
    // the look-up below finds nothing.
    m_vlrCom4 = m_custoOpe = Decimal();
    for (QLineEdit* e : {edtCodBar, edtReferencia, edtCodRed}) e->clear();
    lblNomeMer->clear();
    lblNomeMer2->clear();
    lblunidade->clear();
    // Uses the two steps directly instead of carregaProduto, which would replace the item's price
    // and taxes with the defaults of the product.
    if (item.codMer > 0 && pesquisa(QStringLiteral("Cod_Red"), QString::number(item.codMer))) carregaDaPesquisa();
    // Written again because the look-up may have failed: the item keeps its code even when the
    // product is not found.
    edtCodRed->setText(item.codMer > 0 ? QString::number(item.codMer) : QString());
    // Must come before escolheNatureza, which searches the list filled here.
    filtraNaturezas(item.cfop);
    // Holds just the fields mostraValores writes; the retained ST values are shown one by one
    // below it.
    ValoresItem v;
    v.qtd = item.qtdMer;
    v.multi = item.multi;
    v.qtdTotal = item.qtdTotal;
    v.vlrUni = item.vlrUni;
    v.descontoPerc = item.desconto;
    v.subTot = item.subTot;
    v.pIcms = item.pIcms;
    v.vlrIcms = item.vlrIcms;
    v.pIpi = item.pIpi;
    v.vlrIpi = item.vlrIpi;
    v.pPis = item.aliqPis;
    v.pCofins = item.aliqCofins;
    v.pIcmsSt = item.pIcmsSt;
    v.pMva = item.pMva;
    mostraValores(v);
    mostra(edtBCStRet, item.vbcIcmsStRet, 2);
    mostra(edtIcmStRet, item.pSt, 2);
    mostra(edtvlrStRet, item.vlrIcmStRet, 2);
    edtNcm->setText(item.ncm);
    edtCest->setText(item.codCest);
    edtGrade->setText(item.grade);
    escolheNatureza(item.cfopCod);
    escolheCst(item.cstItem);
    escolhePisCofins(item.tipoPc);
    pnlCodigos->setVisible(novo);
    PanPis->setVisible(MostraPisCofins);
    // Comes after escolheCst, because the visible boxes follow from the selected CST.
    mostraCamposIcms();
}

bool TFrmCompras_V2_Lancar_Item::pesquisa(const QString& coluna, const QString& valorBuscado)
{
    // A text the databases cannot hold (an emoji) names no product.
    if (!frmFuncoesAplicativo || valorBuscado.trimmed().isEmpty() || !vk::db::fitsWindows1252(valorBuscado)) return false;
    // Stays empty if the search sets no count, and then reads as 0, not found. Several matches
    // count as found too.
    QVariant achados;
    frmFuncoesAplicativo->PesquisaMercadoria(coluna, valorBuscado.trimmed(), achados, {QStringLiteral("S"), QStringLiteral("S")}, kColunas);
    return achados.toInt() >= 1;
}

// The product the look-up found: codes, name, unit, grid, values, NCM and CEST.
void TFrmCompras_V2_Lancar_Item::carregaDaPesquisa()
{
    // Used without a null test: pesquisa returns false when the object is missing, so a successful
    // pesquisa is the precondition of this method.
    TfrmFuncoesAplicativo& f = *frmFuncoesAplicativo;
    // With "Valores" in place of the column list, the same function returns one column of the row
    // found by the last search. Another search in between would change what is read.
    auto v = [&f](const char* coluna) {
        QVariant r;
        f.PesquisaMercadoria(QLatin1String(coluna), QString(), r, {}, QStringLiteral("Valores"));
        return r;
    };
    // Only "T", in either case, means active; an empty column counts as inactive, and TestaSaida
    // will then ask.
    m_ativo = texto(v("Pro_Ativo")).toUpper() == QLatin1String("T");
    edtCodBar->setText(texto(v("Cod_bar")));
    edtReferencia->setText(texto(v("Ref_mer")));
    const int codigo = v("Cod_Red").toInt();
    edtCodRed->setText(QString::number(codigo));
    lblNomeMer->setText(texto(v("nom_mer")));
    lblunidade->setText(texto(v("Uni_mer")));
    edtGrade->setText(texto(v("Grade")));
    m_idGrade = v("Id_Grade").toInt();
    // A price that is null or unreadable becomes zero.
    m_vlrCom4 = vk::decimalOf(v("vlr_COM_4")).value_or(Decimal());
    m_custoOpe = vk::decimalOf(v("Custo_ope")).value_or(Decimal());
    m_cBenef = texto(v("cBenef"));
    edtNcm->setText(vk::produto::textoNcm(texto(v("COD_NCM")))); // none: empty, never "0"
    edtCest->setText(SoNumeros(texto(v("cod_cest"))).left(10));
    // Bar code 789, code 12 and name ARROZ give "789 - 12 = ARROZ".
    lblNomeMer2->setText(edtCodBar->text() + QStringLiteral(" - ") + QString::number(codigo) + QStringLiteral(" = ") + lblNomeMer->text());
}

vk::Decimal TFrmCompras_V2_Lancar_Item::valorDoProduto() const
{
    // The four-decimal setting chooses another price column, not just another rounding.
    return QuatroCasas ? m_vlrCom4 : m_custoOpe;
}

bool TFrmCompras_V2_Lancar_Item::carregaProduto(int codigo)
{
    // On a code of zero or less, or one not found, the boxes are left untouched and the caller
    // decides what to do.
    if (codigo <= 0 || !pesquisa(QStringLiteral("Cod_Red"), QString::number(codigo))) return false;
    aplicaProduto();
    return true;
}

// Fills a form in layers, each over the one before: the register, then the tax rule, then the last
// purchase. Moving ultimaCompra up would let the general defaults replace the values actually used
// last time. Needs a successful pesquisa just before it.
void TFrmCompras_V2_Lancar_Item::aplicaProduto()
{
    carregaDaPesquisa();
    const int codigo = edtCodRed->text().toInt();
    mostra(edtUnit, valorDoProduto(), casasUnitario());
    // The product's ICMS rule gives the IPI rate and the CST.
    QVariant ipi, cst;
    // The call with the product code comes first; the next two ask by name for single values of
    // that rule.
    frmFuncoesAplicativo->LoadTributos(QString::number(codigo), QStringLiteral("C"), ipi);
    frmFuncoesAplicativo->LoadTributos(QStringLiteral("Ipi"), QStringLiteral("D"), ipi);
    frmFuncoesAplicativo->LoadTributos(QStringLiteral("cst"), QStringLiteral("D"), cst);
    mostra(edtPIpi, Decimal::fromDouble(ipi.toDouble()), 2);
    // A rule without a CST leaves the present choice alone.
    if (!cst.toString().trimmed().isEmpty()) escolheCst(cst.toString());
    // 98 is offered only where no type is chosen yet, and ultimaCompra may still replace it.
    if (edtComboPC->currentText().isEmpty()) escolhePisCofins(QStringLiteral("98"));
    ultimaCompra();
    mostraCamposIcms();
    // Delayed until the Enter that started the look-up has been handled; eventFilter relies on
    // this and does not move the focus itself.
    QTimer::singleShot(0, edtQtd, [this] { edtQtd->setFocus(); });
}

// The taxes of the product's last purchase: this supplier's, else any supplier's.
void TFrmCompras_V2_Lancar_Item::ultimaCompra()
{
    // The namespace is needed: the bare name would find this method instead of the rule. With no
    // earlier purchase, what aplicaProduto has shown so far stands.
    const auto u = vk::compras::ultimaCompra(m_ctx.modAplicativo(), CodFornecedor, edtCodRed->text().toInt());
    if (!u) return;
    escolheCst(u->cstIcms);
    mostra(edtPIcms, u->pIcm, 2);
    mostra(edtmva, u->pMva, 4);
    mostra(edtIcmsSt, u->pIcmSt, 2);
    mostra(edtPIpi, u->pIpi, 2);
    // The result is an index into m_naturezas and so into the combo as well. A negative one keeps
    // the CFOP already chosen.
    const int n = naturezaDaUltimaCompra(m_naturezas, *u);
    if (n >= 0) combocfop->setCurrentIndex(n);
    escolhePisCofins(u->cstPc);
    mostra(edtPPIs, u->pPis, 4);
    mostra(edtPCofins, u->pCofins, 4);
}

// ---- finding the product ----

void TFrmCompras_V2_Lancar_Item::procura(QLineEdit* campo, const QString& coluna, const QString& campoBusca)
{
    // Tries the typed text as an exact value of the column first, and opens the product search
    // with that text only if it fails. An empty box does nothing, and neither does a search that
    // ends without a choice.
    const QString t = campo->text().trimmed();
    if (t.isEmpty()) return;
    if (pesquisa(coluna, t)) {
        aplicaProduto();
        return;
    }
    if (!frmFuncoesAplicativo) return;
    const int escolhido = buscaProdutos(frmFuncoesAplicativo->contexto(), {QStringLiteral("PRODUTO"), campoBusca, t});
    if (escolhido > 0) carregaProduto(escolhido);
}

void TFrmCompras_V2_Lancar_Item::edtCodBarExit()
{
    // The box takes a bar code or a name: what is not found as Cod_bar is searched in nom_mer.
    procura(edtCodBar, QStringLiteral("Cod_bar"), QStringLiteral("nom_mer"));
}

void TFrmCompras_V2_Lancar_Item::edtReferenciaExit()
{
    procura(edtReferencia, QStringLiteral("Ref_mer"), QStringLiteral("Ref_mer"));
}

void TFrmCompras_V2_Lancar_Item::edtCodRedExit()
{
    // A found code ends here. An unknown one is reported and then leads to the product search, as
    // an empty or zero code does directly.
    const int codigo = edtCodRed->text().trimmed().toInt();
    if (codigo > 0) {
        if (carregaProduto(codigo)) return;
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(QString::fromUtf8("Produto não localizado"), QStringLiteral("Mensagem"), 3);
    }
    btnProdutosClick();
}

void TFrmCompras_V2_Lancar_Item::btnProdutosClick()
{
    const int escolhido = frmFuncoesAplicativo ? buscaProdutos(frmFuncoesAplicativo->contexto(), {QStringLiteral("PRODUTO")}) : 0;
    if (escolhido > 0 && carregaProduto(escolhido)) return;
    // Zero is what the rest of the dialog reads as no product: edtUnitEnter offers no price for it
    // and TestaSaida does not ask about an inactive one.
    edtCodRed->setText(QStringLiteral("0"));
    edtCodRed->setFocus();
}

// ---- the fields ----

void TFrmCompras_V2_Lancar_Item::mostraCamposIcms()
{
    // Hides each box together with its caption. The text of a hidden box is kept, and valores()
    // goes on reading it.
    const CamposIcms c = camposIcmsDoCst(cstDoItem(edtCstItem->currentData().toString()));
    auto mostraCom = [this](QWidget* w, bool v) {
        w->setVisible(v);
        if (auto* l = findChild<QLabel*>(QStringLiteral("lbl") + w->objectName())) l->setVisible(v);
    };
    mostraCom(edtPIcms, c.icms);
    mostraCom(edtVlrIcms, c.icms);
    mostraCom(edtmva, c.st);
    mostraCom(edtIcmsSt, c.st);
}

void TFrmCompras_V2_Lancar_Item::edtCstItemExit()
{
    // Must run first, because the next box is chosen by what is visible after it.
    mostraCamposIcms();
    QWidget* proximo = edtPIcms->isVisible() ? static_cast<QWidget*>(edtPIcms)
                       : edtmva->isVisible() ? static_cast<QWidget*>(edtmva)
                                             : static_cast<QWidget*>(combocfop);
    // This runs while the focus is still leaving the list, so the new target is set once that
    // change is complete.
    QTimer::singleShot(0, proximo, [proximo] { proximo->setFocus(); });
}

void TFrmCompras_V2_Lancar_Item::edtMultiExit()
{
    // Just the total is shown again; the boxes the user typed in keep their text as it is.
    ValoresItem v = valores();
    calculaQtdTotal(v);
    mostra(edtQtdTotal, v.qtdTotal, 3);
}

void TFrmCompras_V2_Lancar_Item::edtUnitEnter()
{
    // The offered price is for new items; on an existing one it would overwrite the price stored
    // with it.
    if (!m_novo) return;
    const Decimal multi = valor(edtMulti);
    // Without a positive multiplier the offered price would be zero or negative, so the user is
    // sent back to fill it in.
    if (multi <= Decimal()) {
        QTimer::singleShot(0, edtMulti, [this] { edtMulti->setFocus(); });
        return;
    }
    // The product's price is per single unit and the item's per package: 2.50 with a multiplier of
    // 12 offers 30.00.
    if (edtCodRed->text().toInt() > 0) mostra(edtUnit, multi * valorDoProduto(), casasUnitario());
}

void TFrmCompras_V2_Lancar_Item::edtSubEnter()
{
    // Recalculated on entering, so it follows any change of quantity, price or discount made
    // before.
    ValoresItem v = valores();
    calculaSubTotal(v);
    mostra(edtSub, v.subTot, 2);
}

void TFrmCompras_V2_Lancar_Item::edtSubExit()
{
    ValoresItem v = valores();
    // The reverse path, for a user who knows only the total: with no unit price, price and
    // discount are worked out from the subtotal. A price already given is left alone.
    if (!v.vlrUni.isZero()) return;
    unitarioDoSubTotal(v);
    mostra(edtDesc, v.descontoPerc, 2);
    mostra(edtUnit, v.vlrUni, 4);
}

void TFrmCompras_V2_Lancar_Item::edtVlrIcmsEnter()
{
    // Calculated on entering the box, so the user can still correct the amount before leaving it.
    ValoresItem v = valores();
    calculaValorIcms(v);
    mostra(edtVlrIcms, v.vlrIcms, 2);
}

void TFrmCompras_V2_Lancar_Item::edtvlrStRetEnter()
{
    // Follows the retained base and rate typed in the two boxes before it.
    mostra(edtvlrStRet, valorStRetido(valores()), 2);
}

QStringList vk::compras::numerosRecusados(const QWidget& dono, const QList<QLineEdit*>& caixas)
{
    // Gives one message for each box that is refused; empty boxes and zeros pass. "-5" under the
    // caption "Desconto %" yields: O campo "Desconto %" não aceita valor negativo: "-5".
    QStringList r;
    for (QLineEdit* e : caixas) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) continue;
        // A box without a caption is named by its object name, so the message still points to it.
        const auto* l = dono.findChild<QLabel*>(QStringLiteral("lbl") + e->objectName());
        QString nome = l ? l->text().trimmed() : e->objectName();
        if (nome.endsWith(QLatin1Char(':'))) nome.chop(1);
        const std::optional<vk::Decimal> v = vk::ui::parseDecimal(t, vk::ui::regionalFormat());
        // Both texts go into one arg call, which replaces them in a single pass. A percent sign in
        // a caption or in the typed text is thus not taken for a marker.
        if (!v) r << QString::fromUtf8("O campo \"%1\" deve ser um número: \"%2\" não é um número.").arg(nome, t);
        else if (*v < Decimal()) r << QString::fromUtf8("O campo \"%1\" não aceita valor negativo: \"%2\".").arg(nome, t);
    }
    return r;
}

QStringList TFrmCompras_V2_Lancar_Item::ilegiveis() const
{
    // The total quantity is left out because it is calculated and cannot be typed. Boxes hidden at
    // the moment are checked as well.
    return vk::compras::numerosRecusados(*this, {edtQtd, edtMulti, edtUnit, edtDesc, edtSub, edtPIcms, edtVlrIcms, edtmva, edtIcmsSt, edtBCStRet,
                                                 edtIcmStRet, edtvlrStRet, edtPIpi, edtPPIs, edtPCofins});
}

bool TFrmCompras_V2_Lancar_Item::TestaSaida()
{
    // Checked before any rule, because valores() would turn an unreadable text into zero and let
    // it pass as a number.
    const QStringList ilegivel = ilegiveis();
    ValoresItem v = valores();
    // True from the start for an active product, so the question comes up just for an inactive one
    // that has a code.
    bool aceitaInativo = v.ativo;
    if (ilegivel.isEmpty() && !v.ativo && v.codMer > 0) aceitaInativo = ConfirmaSimNao(kMsgProdutoInativo);
    // The namespace selects the rule, not this method again. It is skipped while a box is refused,
    // and the refused lines become the result.
    Confirmacao r = ilegivel.isEmpty() ? vk::compras::TestaSaida(v, aceitaInativo) : Confirmacao{ilegivel, false};
    // Shows the values as the rule left them. After a refused box this is skipped, so the typed
    // text stays there to be corrected.
    if (ilegivel.isEmpty()) mostraValores(v);
    if (r.aceito) return true;
    edtNcm->setFocus();
    if (!r.rejeitados.isEmpty()) {
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            // The message is built in steps: clear, add one line per rejection, then close with
            // the heading.
            u->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
            for (const QString& l : r.rejeitados) u->MensagemObrigatorio(QStringLiteral("Montar"), l);
            u->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        }
    }
    return false;
}

void TFrmCompras_V2_Lancar_Item::btnConfPC2Click()
{
    // The boxes keep their values after accepting, so item() can still be read then.
    if (TestaSaida()) accept();
}

void TFrmCompras_V2_Lancar_Item::btnCancelaPc2Click()
{
    reject();
}

// ---- the keyboard ----

void TFrmCompras_V2_Lancar_Item::keyPressEvent(QKeyEvent* e)
{
    // Receives the keys that the boxes and lists have not used up. Enter stops here, since QDialog
    // would answer it by pressing a default button.
    const int k = e->key();
    // Remembers the key as 13 for Enter, 9 for Tab and 0 for others; eventFilter does the same.
    m_ultimaTecla = k == Qt::Key_Return || k == Qt::Key_Enter ? 13 : k == Qt::Key_Tab ? 9 : 0;
    if (m_ultimaTecla == 13) {
        focusNextChild(); // Enter moves on as Tab does
        return;
    }
    // Escape goes this way to QDialog, which rejects the dialog.
    QDialog::keyPressEvent(e);
}

bool TFrmCompras_V2_Lancar_Item::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // Sees the key before the box does, so returning true keeps Enter from reaching the box or
        // keyPressEvent and moving the focus twice.
        const int k = static_cast<QKeyEvent*>(e)->key();
        m_ultimaTecla = k == Qt::Key_Return || k == Qt::Key_Enter ? 13 : k == Qt::Key_Tab ? 9 : 0;
        if (m_ultimaTecla == 13) {
            auto* combo = qobject_cast<QComboBox*>(o);
            if (combo && combo->view()->isVisible()) return false; // an open list takes its Enter
            // The look-ups run when their field is left with Enter, never with Tab.
            if (o == edtCodBar) edtCodBarExit();
            else if (o == edtReferencia) edtReferenciaExit();
            else if (o == edtCodRed) edtCodRedExit();
            else if (o == edtPCofins || (o == edtPIpi && !PanPis->isVisible())) {
                // The last box of the form confirms the item: % COFINS when its panel is visible,
                // otherwise % IPI.
                btnConfPC2Click();
                return true;
            }
            if (o == edtCodBar || o == edtReferencia || o == edtCodRed) {
                // The code box tells whether a product is there. Without one the focus goes on to
                // the next box.
                if (edtCodRed->text().toInt() <= 0) focusNextChild();
                return true; // a product found puts the focus on the quantity itself
            }
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // The filter runs before the box handles the event, so the new value is in place when the
        // box selects its text.
        if (o == edtUnit) edtUnitEnter();
        else if (o == edtSub) edtSubEnter();
        else if (o == edtVlrIcms) edtVlrIcmsEnter();
        else if (o == edtvlrStRet) edtvlrStRetEnter();
    } else if (e->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // focusNextChild gives the Tab reason too, so Enter counts as keyboard. A mouse click or a
        // change of window does not, and so is not held back by the checks below.
        const bool teclado = razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason;
        if (o == edtMulti || o == edtQtd) edtMultiExit(); // the total quantity shown follows both
        else if (o == edtCstItem && teclado) edtCstItemExit();
        else if (o == edtCstItem) mostraCamposIcms();
        else if (o == edtSub) edtSubExit();
        // Values that may not stay as they are keep the focus.
        if (teclado && ((o == edtQtd && valor(edtQtd) <= Decimal()) || (o == edtUnit && valor(edtUnit) < Decimal()) ||
                        (o == edtSub && valor(edtSub) <= Decimal()))) {
            // Quantity and subtotal must be above zero, while the unit price may be zero because
            // edtSubExit can derive it. An emptied quantity reads as 0, so Tab brings the user
            // back to it.
            auto* w = static_cast<QWidget*>(o);
            // Waits until the running focus change is over; set at once, the focus would still go
            // to the next box.
            QTimer::singleShot(0, w, [w] { w->setFocus(); });
        }
    }
    // Passes the event on, so the box still does its own work after the calculations.
    return QDialog::eventFilter(o, e);
}
