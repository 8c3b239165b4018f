/*
 * Edits one print layout in memory and writes it back as a whole. The constructor builds a report
 * panel and a label panel whose grids share the table tblFormat; the first show runs FormActivate,
 * which seeds missing rows, reads the size row and the fields, and shows the panel that fits the
 * layout code. Cell edits and clicks on the print flag change only tblFormat. Confirming copies it
 * into CampoLayout records and hands them to confirmaLayout within an Operacao, while leaving by
 * the other button drops the edits.
 */
#include "frmFormatMrgIB.h"

#include "registers/common/rules/LayoutsRelatorio.h"

#include "CriaControle.h"

#include <core/ger_uteis.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/ui/Align.h>
#include <platform/ui/ItemGrid.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using vk::etiquetas::CampoLayout;
using vk::etiquetas::kLayoutEtiquetaArgox;
using vk::ui::Align;

// Builds the controls for both kinds of layout whatever the code, so the other methods can use
// either panel without testing pointers. The control pointers have no initial value in the header
// and must be set here. Nothing is read from the database yet; m_api is a reference to the
// context's module, which must outlive the dialog.
TfrmFormatMrgIB::TfrmFormatMrgIB(const Contexto& ctx, int codigo, int codigoTamanho, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_api(ctx.modAplicativo()), m_codigo(codigo), m_codigoTamanho(codigoTamanho)
{
    setObjectName(QStringLiteral("frmFormatMrgIB"));
    setWindowTitle(QString::fromUtf8("Configuração do Relatório"));
    resize(900, 600);
    pnlPrincipal = criaControle<QFrame>(this, QStringLiteral("pnlPrincipal"));
    pnlTolBarTitulo = criaControle<QFrame>(pnlPrincipal, QStringLiteral("pnlTolBarTitulo"));
    tolBar = criaControle<QFrame>(pnlPrincipal, QStringLiteral("tolBar"));
    btnSair = criaControle<QToolButton>(tolBar, QStringLiteral("btnSair"));
    btnConfirma = criaControle<QToolButton>(tolBar, QStringLiteral("btnConfirma"));
    // The panels take their places now, so the title bar is drawn at the window's width.
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    vk::ui::setAlign(tolBar, Align::Top);

    pnlRelatorio = criaControle<QFrame>(pnlPrincipal, QStringLiteral("pnlRelatorio"));
    grpTamanho = criaControle<QGroupBox>(pnlRelatorio, QStringLiteral("grpTamanho"));
    grpTamanho->setTitle(QString::fromUtf8("Tamanho do Relatório"));
    grpTamanho->setFixedHeight(48);
    // The group is exclusive by default, so at most one width is checked. None is checked when the
    // stored size is not one of the four.
    auto* grupo = new QButtonGroup(this);
    int x = 10;
    // The tuples hold the addresses of the member pointers, so the loop fills rd80 to rd160
    // itself. With x growing by 120 the buttons stand at 10, 130, 250 and 370.
    for (auto [rd, nome, texto] : {std::tuple{&rd80, "rd80", "80 Colunas"}, std::tuple{&rd95, "rd95", "95 Colunas"},
                                   std::tuple{&rd135, "rd135", "135 Colunas"}, std::tuple{&rd160, "rd160", "160 Colunas"}}) {
        *rd = criaControle<QRadioButton>(grpTamanho, nome);
        (*rd)->setText(QString::fromLatin1(texto));
        (*rd)->setGeometry(x, 20, 110, 22);
        grupo->addButton(*rd);
        x += 120;
    }
    vk::ui::setAlign(grpTamanho, Align::Top);
    gridRelatorio = criaControle<vk::ui::ItemGrid>(pnlRelatorio, QStringLiteral("gridRelatorio"));
    vk::ui::setAlign(gridRelatorio, Align::Client);

    pnlEtiqueta = criaControle<QFrame>(pnlPrincipal, QStringLiteral("pnlEtiqueta"));
    auto* topo = criaControle<QFrame>(pnlEtiqueta, QStringLiteral("pnlEtiquetaTopo"));
    topo->setFixedHeight(110);
    auto* lblColunas = new QLabel(QStringLiteral("Colunas"), topo);
    lblColunas->setGeometry(10, 8, 160, 20);
    edtColunas = criaControle<QSpinBox>(topo, QStringLiteral("edtColunas"));
    // QSpinBox clamps what it is given: a stored count of 25 would show as 20, and 20 is what
    // confirming would write. The width below behaves the same way, with 999 as its limit.
    edtColunas->setRange(0, 20);
    edtColunas->setGeometry(10, 28, 80, 24);
    auto* lblLargura = new QLabel(QStringLiteral("Largura da Etiqueta ( mm )"), topo);
    lblLargura->setGeometry(10, 56, 200, 20);
    edtLargura = criaControle<QSpinBox>(topo, QStringLiteral("edtLargura"));
    edtLargura->setRange(0, 999);
    edtLargura->setGeometry(10, 76, 80, 24);
    auto* ajuda1 = new QLabel(QStringLiteral("Tam / Alt\npara o cod.barras    = altura das barras\npara outros campos = largura do texto"), topo);
    ajuda1->setGeometry(240, 8, 300, 60);
    auto* ajuda2 = new QLabel(QString::fromUtf8("Valores Validos\nFonte = 1 / 2 / 3 / 4\nModelo CB = A / a / D / T\n"
                                                "    ( minusculo, não imprime os números )\n    ( T = texto livre do campo CB )"),
                              topo);
    ajuda2->setGeometry(560, 8, 320, 96);
    vk::ui::setAlign(topo, Align::Top);
    gridEtiqueta = criaControle<vk::ui::ItemGrid>(pnlEtiqueta, QStringLiteral("gridEtiqueta"));
    vk::ui::setAlign(gridEtiqueta, Align::Client);

    vk::ui::setAlign(pnlRelatorio, Align::Client);
    vk::ui::setAlign(pnlEtiqueta, Align::Client);
    using vk::db::FieldType;
    // FormActivate appends its records by position, so this order must match the value list there.
    // The lengths 30 and 50 agree with the cuts confirmaLayout makes when it writes titles, names
    // and bar code models.
    tblFormat.addField(QStringLiteral("TITULO"), FieldType::String, 30);
    tblFormat.addField(QStringLiteral("NOME"), FieldType::String, 30);
    tblFormat.addField(QStringLiteral("ORDEM"), FieldType::Integer);
    tblFormat.addField(QStringLiteral("TAMANHO"), FieldType::Integer);
    tblFormat.addField(QStringLiteral("FONTE"), FieldType::Integer);
    tblFormat.addField(QStringLiteral("LINHA"), FieldType::Integer);
    tblFormat.addField(QStringLiteral("COLUNA"), FieldType::Integer);
    tblFormat.addField(QStringLiteral("MODELOCB"), FieldType::String, 50);
    tblFormat.addField(QStringLiteral("IMPRIMIR"), FieldType::String, 1);
    tblFormat.CreateDataSet();

    // The print flag drawn as a tick; the field's name in the not-OK colour, the rest in the OK one.
    const auto desenha = [](vk::ui::DataGrid& grid, QPainter& p, const QRect& r, const QModelIndex& i, bool selecionada) {
        // The field name comes from the model, not from the column number, so one painter serves
        // both grids although their columns differ.
        const QString campo = grid.dataSetModel().data(i, vk::ui::DataSetModel::FieldNameRole).toString();
        if (!selecionada)
            p.fillRect(r, campo == QLatin1String("NOME") ? QColor(0xFF, 0x80, 0x80) : QColor(0x80, 0xFF, 0x80));
        if (campo == QLatin1String("IMPRIMIR")) {
            if (!selecionada)
                p.fillRect(r, QColor(0x80, 0xFF, 0x80));
            // The raw value is compared, not the displayed text: "T" draws the tick and anything
            // else leaves the cell blank.
            p.drawText(r, Qt::AlignCenter, i.data(vk::ui::DataSetModel::RawValueRole).toString() == QLatin1String("T") ? QString::fromUtf8("✔") : QString());
        } else if (!selecionada)
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, i.data().toString());
    };
    // Both grids look at the same table, so an edit made through one is an edit of the single set
    // of rows. Inserting and deleting are off because the rows come from the seeded layout, not
    // from the user.
    for (vk::ui::ItemGrid* g : {gridRelatorio, gridEtiqueta}) {
        g->setDataSet(&tblFormat);
        g->setAllowInsert(false);
        g->setAllowDelete(false);
        g->setOnDrawColumnCell(desenha);
        // The column is recognised by its field name, since Imprimir stands fifth in one grid and
        // sixth in the other. Clicks elsewhere do nothing here.
        connect(g, &QAbstractItemView::clicked, this, [this, g](const QModelIndex& i) {
            if (g->dataSetModel().data(i, vk::ui::DataSetModel::FieldNameRole).toString() == QLatin1String("IMPRIMIR"))
                viraImprimir(i.row());
        });
    }
    // The same TIT_CAMPO value gets a heading by layout code: 3, 6 and 7 show "Linha de
    // Impressao", 41 shows "Coluna de Visualizacao", and others, such as 1, show "Título".
    const QString titulo = codigo == 3 || codigo == 6 || codigo == 7 ? QStringLiteral("Linha de Impressao")
                           : codigo == 41                           ? QStringLiteral("Coluna de Visualizacao")
                                                                    : QString::fromUtf8("Título");
    gridRelatorio->setGridColumns({{QStringLiteral("Campo"), QStringLiteral("NOME"), 220, true, QColor()},
                                   {titulo, QStringLiteral("TITULO"), 220, false, QColor()},
                                   {QStringLiteral("Ordem"), QStringLiteral("ORDEM"), 70, false, QColor()},
                                   {QStringLiteral("Tamanho"), QStringLiteral("TAMANHO"), 70, false, QColor()},
                                   {QStringLiteral("Imprimir"), QStringLiteral("IMPRIMIR"), 70, true, QColor()}});
    gridEtiqueta->setGridColumns({{QStringLiteral("Campo"), QStringLiteral("NOME"), 200, true, QColor()},
                                  {QStringLiteral("Texto Livre"), QStringLiteral("TITULO"), 180, false, QColor()},
                                  {QStringLiteral("Linha ( mm )"), QStringLiteral("LINHA"), 80, false, QColor()},
                                  {QStringLiteral("Coluna ( mm )"), QStringLiteral("COLUNA"), 85, false, QColor()},
                                  {QStringLiteral("Tam/Alt"), QStringLiteral("TAMANHO"), 65, false, QColor()},
                                  {QStringLiteral("Imprimir"), QStringLiteral("IMPRIMIR"), 65, true, QColor()},
                                  {QStringLiteral("Fonte"), QStringLiteral("FONTE"), 55, false, QColor()},
                                  {QStringLiteral("Mod. CB"), QStringLiteral("MODELOCB"), 65, false, QColor()}});
    // Rejecting writes nothing, so changes still in tblFormat are lost with the dialog.
    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnConfirma, &QToolButton::clicked, this, &TfrmFormatMrgIB::btnConfirmaClick);
}

void TfrmFormatMrgIB::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_ativado)
        FormActivate();
}

// Runs once; a second load would replace edits not yet confirmed. The order matters: seeding comes
// before the reads, so a layout opened for the first time already has its size row and fields.
void TfrmFormatMrgIB::FormActivate()
{
    if (m_ativado)
        return;
    m_ativado = true;
    // Without a dialogs object the bars stay unconfigured, but the layout is still loaded and can
    // be edited.
    if (Tger_uteis* dialogos = m_ctx.dialogosEmUso()) {
        dialogos->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 1);
        dialogos->configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 1);
        dialogos->configuraBotoesSpeed(QStringLiteral("Confirmar"), QString::fromUtf8("configuração de relatório"), btnConfirma, 2, tolBar, 1);
        dialogos->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QString::fromUtf8("Configuração de relatórios"));
    }
    // Rows seeded here are kept even when the user leaves with "Voltar".
    {
        // The seeding has its own operation, committed before the reads below and apart from the
        // one btnConfirmaClick opens later.
        Operacao op({.aplicativo = &m_api});
        vk::etiquetas::semeiaLayout(op.aplicativo(), m_codigo, m_codigoTamanho);
        op.commit().exige();
    }
    // ORD_IMP of the size row holds the number of columns for the Argox label, and TAM_IMP its
    // width. A freshly seeded label gives 30 and 1, shown as width 30 and one column; a fresh
    // report gives 135 and 0, and the 0 goes unused.
    const auto [tamanho, ordem] = vk::etiquetas::leTamanho(m_api, m_codigoTamanho);
    const bool argox = m_codigo == kLayoutEtiquetaArgox;
    if (argox) {
        edtColunas->setValue(ordem);
        edtLargura->setValue(tamanho);
    } else {
        rd80->setChecked(tamanho == 80);
        rd95->setChecked(tamanho == 95);
        rd135->setChecked(tamanho == 135);
        rd160->setChecked(tamanho == 160);
    }
    // Codes 6 and 7 offer no choice of width. The radio buttons are still set above, so confirming
    // passes the stored width back when it is one of the four.
    grpTamanho->setVisible(m_codigo != 6 && m_codigo != 7);
    tblFormat.CreateDataSet();
    // The title goes first here although CampoLayout begins with the name, because the values
    // follow the order of the addField calls. The print flag becomes "T" or "F", the form the
    // painter and viraImprimir compare with.
    for (const CampoLayout& c : vk::etiquetas::carregaLayout(m_api, m_codigo))
        tblFormat.AppendRecord({c.titulo, c.nome, c.ordem, c.tamanho, c.fonte, c.linha, c.coluna, c.modeloBarras,
                                c.imprimir ? QStringLiteral("T") : QStringLiteral("F")});
    tblFormat.First();
    pnlEtiqueta->setVisible(argox);
    pnlRelatorio->setVisible(!argox);
    (argox ? gridEtiqueta : gridRelatorio)->dataSetModel().refresh();
}

// Posts the visible grid's pending edit before moving the table, as moving the cursor first could
// take the edit away from its record. If the post is refused, the flag stays as it was.
void TfrmFormatMrgIB::viraImprimir(int linha)
{
    vk::ui::ItemGrid* g = m_codigo == kLayoutEtiquetaArgox ? gridEtiqueta : gridRelatorio;
    if (!g->postRow())
        return;
    // Grid rows count from 0 and record numbers from 1, so a click on row 0 goes to record 1.
    tblFormat.setRecNo(linha + 1);
    tblFormat.Edit();
    // Anything other than "T", an empty value included, turns into "T".
    tblFormat.FieldByName(QStringLiteral("IMPRIMIR")).setValue(tblFormat.FieldByName(QStringLiteral("IMPRIMIR")).AsString() == QLatin1String("T")
                                                                   ? QStringLiteral("F")
                                                                   : QStringLiteral("T"));
    tblFormat.Post();
}

// Collects the table's rows, works out the width and rewrites the layout in one operation. The
// dialog closes only when gravou reports success; otherwise it stays open with the edits still in
// tblFormat.
void TfrmFormatMrgIB::btnConfirmaClick()
{
    // An edit still open in a cell is not in the table yet, so it has to be posted before the rows
    // are read. A refused post stops the confirmation before anything is written.
    if (!gridRelatorio->postRow() || !gridEtiqueta->postRow())
        return;
    std::vector<CampoLayout> campos;
    for (tblFormat.First(); !tblFormat.Eof(); tblFormat.Next()) {
        auto f = [this](const char* n) { return tblFormat.FieldByName(QLatin1String(n)); };
        // Filled by position in the order CampoLayout declares its members: name, title, order,
        // size, font, line, column, model, flag. Reordering that struct would mix up values
        // without a compile error where the types agree.
        campos.push_back({f("NOME").AsString(), f("TITULO").AsString(), f("ORDEM").AsInteger(), f("TAMANHO").AsInteger(),
                          f("FONTE").AsInteger(), f("LINHA").AsInteger(), f("COLUNA").AsInteger(), f("MODELOCB").AsString(),
                          f("IMPRIMIR").AsString() == QLatin1String("T")});
    }
    const bool argox = m_codigo == kLayoutEtiquetaArgox;
    // For a report the checked button gives the width; with none checked the result is 0, which
    // confirmaLayout takes as "keep the stored one". The column count is passed for reports too,
    // but is used just for the Argox label.
    const int largura = argox ? edtLargura->value()
                        : rd80->isChecked() ? 80 : rd95->isChecked() ? 95 : rd135->isChecked() ? 135 : rd160->isChecked() ? 160 : 0;
    Contexto ctx;
    ctx.aplicativo = &m_api;
    Operacao op(ctx);
    vk::etiquetas::confirmaLayout(op.aplicativo(), m_codigo, m_codigoTamanho, campos, largura, edtColunas->value());
    if (!Tger_uteis::gravou(op))
        return;
    accept();
}
