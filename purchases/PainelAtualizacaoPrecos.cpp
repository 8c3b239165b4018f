/*
 * Runs the price review of a stored purchase note on two copies of the same rows: m_linhas holds
 * the figures that are worked on, and cdsAtualizacao is the table the grid shows. Each table row
 * carries in LINHA its index in m_linhas, so the grid can be sorted without losing the link. A
 * typed cell goes through celulaMudou into m_linhas and the computed cells come back by
 * mostraLinha; the suggestion buttons change m_linhas as a whole and mostraLinhas rewrites the
 * table. carrega must come first, as it fills both copies and shows the review controls. A
 * successful store then leads to estagioImpressao, where editing is off and the report and the
 * labels read the same rows.
 */
#include "PainelAtualizacaoPrecos.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <platform/db/DbError.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>
#include <registers/labels/mrgEtiquetas.h>
#include <registers/labels/rules/FilaEtiquetas.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::compras::LinhaAtualizacao;

namespace {

// The sale prices, their margins and suggestions, in the order of the three prices.
const char* const kPreco[3] = {"vlr_atu", "VLR_PRA", "vlr_min"};
// Index k means the same price in kPreco, kLucro and kSugerido, and in the preco, lucro and
// sugerido arrays of a line; reordering one list alone would pair a price with another price's
// margin.
const char* const kLucro[3] = {"LUCRO", "lucro2", "lucro3"};
const char* const kSugerido[3] = {"PrecoSug", "precoSug2", "precoSug3"};
// This index is separate from the price index: 0 is vlrCom, 1 vlrComA and 2 vlrCustoMed.
// mostraLinhas and celulaMudou both rely on that order.
const char* const kCompra[3] = {"vlr_com", "vlr_comA", "vlr_custo_med"};

// The grid's three cell colours: what names the product, what the store worked out, what is typed.
const QColor kCorProduto(232, 236, 244);
const QColor kCorCalculado(255, 250, 220);
const QColor kCorEditavel(Qt::white);

// Gives the position of a field in one of the lists above, or -1 when it is not there, which
// callers use to tell what kind of column was typed. The case is ignored because the field names
// are written in mixed case.
int qual(const char* const lista[3], const QString& campo)
{
    // For example, "lucro2" looked up in kLucro gives 1, and in kPreco gives -1.
    for (int k = 0; k < 3; ++k)
        if (campo.compare(QLatin1String(lista[k]), Qt::CaseInsensitive) == 0) return k;
    return -1;
}

// Rounds to three places so that the report's "changed" test ignores differences further down.
Decimal r3(const Decimal& v) { return ArredondaCasas(3, v); }

} // namespace

// Builds the controls, then the table's fields, then the grid over them, and connects the signals
// last, so that the defaults set on the way do not reach the handlers. The widgets are children of
// the panel, which deletes them.
PainelAtualizacaoPrecos::PainelAtualizacaoPrecos(const Contexto& ctx, QWidget* parent) : QFrame(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("pnlAtualizacao"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    v->addLayout(barra);
    // The buttons stand on the bar in the order of these calls. The review and print buttons share
    // it, and the stage decides which of them are visible.
    auto botao = [this, barra](const char* nome, const QString& texto) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(b);
        return b;
    };
    btnProcessoVlrSugestivo = botao("btnProcessoVlrSugestivo", QString::fromUtf8("Aplicar sugestão de valores"));
    btnPrintlog = botao("btnPrintlog", QString::fromUtf8("Preços alterados de venda"));
    btnRecalculaVlrSugestivo = botao("btnRecalculaVlrSugestivo", QStringLiteral("Recalcular valor sugerido"));
    btnEtiqueta = botao("btnEtiqueta", QStringLiteral("Imprimir as etiquetas"));
    btnGravaAtualizados = botao("btnGravaAtualizados", QStringLiteral("Gravar valores atualizados"));
    // Radio buttons exclude each other within their parent, so the choice of price to update and
    // the report filter, in two group boxes, stay independent.
    auto radio = [this](QGroupBox* g, QHBoxLayout* l, const char* nome, const QString& texto) {
        auto* r = new QRadioButton(texto, g);
        r->setObjectName(QLatin1String(nome));
        l->addWidget(r);
        return r;
    };
    grpAtualiza = new QGroupBox(this);
    grpAtualiza->setObjectName(QStringLiteral("grpAtualiza"));
    auto* la = new QHBoxLayout(grpAtualiza);
    la->setContentsMargins(4, 0, 4, 0);
    vl1 = radio(grpAtualiza, la, "vl1", QStringLiteral("Atualiza valor de venda"));
    vl2 = radio(grpAtualiza, la, "vl2", QStringLiteral("Atualiza valor de venda 2"));
    vl3 = radio(grpAtualiza, la, "vl3", QString::fromUtf8("Atualiza valor mínimo"));
    rdTodos = radio(grpAtualiza, la, "rdTodos", QStringLiteral("Todos os valores"));
    // The default agrees with the fallback in btnProcessoVlrSugestivoClick, where no other button
    // checked means price 0.
    vl1->setChecked(true);
    auto* escolhas = new QHBoxLayout;
    v->addLayout(escolhas);
    escolhas->addWidget(grpAtualiza);
    grpPrecos = new QGroupBox(this);
    grpPrecos->setObjectName(QStringLiteral("grpPrecos"));
    auto* lp = new QHBoxLayout(grpPrecos);
    lp->setContentsMargins(4, 0, 4, 0);
    rdTodosP = radio(grpPrecos, lp, "rdTodosP", QString::fromUtf8("Mostrar todos os preços"));
    rdAlterados = radio(grpPrecos, lp, "rdAlterados", QString::fromUtf8("Mostrar preços alterados"));
    rdTodosP->setChecked(true);
    escolhas->addWidget(grpPrecos);
    barra->addStretch(1);
    lblOrdem = new QLabel(QStringLiteral("Localizar por:"), this);
    lblOrdem->setObjectName(QStringLiteral("lblOrdem"));
    edtOrdem_lista = new QComboBox(this);
    edtOrdem_lista->setObjectName(QStringLiteral("edtOrdem_lista"));
    // The order of the entries counts: index 0 sorts by COD_MER and index 1 by NOM_MER, in
    // edtOrdem_listaClick and in carrega.
    edtOrdem_lista->addItems({QString::fromUtf8("Código de produto"), QStringLiteral("Nome do produto")});
    lblOrdem->setBuddy(edtOrdem_lista);
    barra->addWidget(lblOrdem);
    barra->addWidget(edtOrdem_lista);
    chkPermiteAlterarCompra = new QCheckBox(QString::fromUtf8("Permitir alteração de valores de compra / compra + enc / custo médio"), this);
    chkPermiteAlterarCompra->setObjectName(QStringLiteral("chkPermiteAlterarCompra"));
    escolhas->addWidget(chkPermiteAlterarCompra);
    escolhas->addStretch(1);

    using vk::db::FieldType;
    // The row's index in m_linhas. It has no grid column, so the user neither sees nor edits it,
    // and it stays right whatever the sort order.
    cdsAtualizacao.addField(QStringLiteral("LINHA"), FieldType::Integer);
    cdsAtualizacao.addField(QStringLiteral("COD_MER"), FieldType::Integer);
    cdsAtualizacao.addField(QStringLiteral("NOM_MER"), FieldType::String, 80);
    cdsAtualizacao.addField(QStringLiteral("cod_bar"), FieldType::String, 20);
    cdsAtualizacao.addField(QStringLiteral("Quantidade"), FieldType::Numeric, 18, 3);
    cdsAtualizacao.addField(QStringLiteral("Qtd_est"), FieldType::Numeric, 18, 3);
    // Purchase values are kept with six decimals and prices and margins with four, more than the
    // grid's format shows.
    for (const char* c : kCompra) cdsAtualizacao.addField(QLatin1String(c), FieldType::Numeric, 18, 6);
    for (int k = 0; k < 3; ++k) {
        cdsAtualizacao.addField(QLatin1String(kPreco[k]), FieldType::Numeric, 18, 4);
        cdsAtualizacao.addField(QLatin1String(kLucro[k]), FieldType::Numeric, 18, 4);
        cdsAtualizacao.addField(QLatin1String(kSugerido[k]), FieldType::Numeric, 18, 4);
    }
    cdsAtualizacao.addField(QStringLiteral("Vlr_com_alt"), FieldType::String, 30);
    cdsAtualizacao.addField(QStringLiteral("Tributos_Atual"), FieldType::String, 70);
    // The fields must be declared before this call, and the table must exist before the grid is
    // attached to it.
    cdsAtualizacao.CreateDataSet();

    gridAtualizacao = new vk::ui::ItemGrid(this);
    gridAtualizacao->setObjectName(QStringLiteral("gridAtualizacao"));
    gridAtualizacao->setDataSet(&cdsAtualizacao);
    // The sale prices are captioned with the names the settings give them.
    QString nomes[3] = {QStringLiteral("Venda"), QStringLiteral("Prazo Cor."), QString::fromUtf8("Mínimo")};
    if (m_ctx.config)
        for (int k = 0; k < 3; ++k) {
            // The setting names count from 1 while the arrays count from 0, so k = 0 reads
            // "edtVenda1". A blank setting leaves the default caption.
            const QString n = m_ctx.config->Busca_Valor_Referencia(QStringLiteral("edtVenda%1").arg(k + 1)).trimmed();
            if (!n.isEmpty()) nomes[k] = n;
        }
    using Coluna = vk::ui::DataGrid::Column;
    // The boolean is the read-only flag. The three purchase columns start locked, and
    // colunasEditaveis opens them later.
    QList<Coluna> colunas{{QStringLiteral("Codigo"), QStringLiteral("COD_MER"), 60, true, kCorProduto},
                          {QStringLiteral("Mercadoria"), QStringLiteral("NOM_MER"), 230, true, kCorProduto},
                          {QStringLiteral("Barras"), QStringLiteral("cod_bar"), 110, true, kCorProduto},
                          {QStringLiteral("Qtde"), QStringLiteral("Quantidade"), 60, true, kCorProduto},
                          {QStringLiteral("Estoque"), QStringLiteral("Qtd_est"), 85, true, kCorProduto},
                          {QStringLiteral("Vlr compra"), QStringLiteral("vlr_com"), 80, true, kCorCalculado},
                          {QStringLiteral("Compra + enc."), QStringLiteral("vlr_comA"), 100, true, kCorCalculado},
                          {QString::fromUtf8("Custo médio"), QStringLiteral("vlr_custo_med"), 85, true, kCorCalculado}};
    // Each price adds three columns side by side: price, margin and suggestion. With the default
    // names, k = 1 gives "Prazo Cor.", "Margem 2" and "Sg.Prazo Cor."; the suggestion is read-only
    // because it is only taken over by the button.
    for (int k = 0; k < 3; ++k) {
        colunas << Coluna{nomes[k], QLatin1String(kPreco[k]), 80, false, kCorEditavel}
                << Coluna{k == 0 ? QStringLiteral("Margem") : QStringLiteral("Margem %1").arg(k + 1), QLatin1String(kLucro[k]), 70, false,
                          kCorEditavel}
                << Coluna{QStringLiteral("Sg.") + nomes[k], QLatin1String(kSugerido[k]), 80, true, kCorCalculado};
    }
    colunas << Coluna{QStringLiteral("Compra"), QStringLiteral("Vlr_com_alt"), 170, true, kCorProduto}
            << Coluna{QStringLiteral("Tributos atuais"), QStringLiteral("Tributos_Atual"), 420, true, kCorProduto};
    gridAtualizacao->setGridColumns(colunas);
    // Decimals shown per field, keyed by the name in upper case: three for quantities and purchase
    // values, two for prices, margins and suggestions.
    QHash<QString, int> casas{{QStringLiteral("QUANTIDADE"), 3}, {QStringLiteral("QTD_EST"), 3}};
    for (const char* c : kCompra) casas.insert(QString::fromLatin1(c).toUpper(), 3);
    for (int k = 0; k < 3; ++k)
        for (const char* c : {kPreco[k], kLucro[k], kSugerido[k]}) casas.insert(QString::fromLatin1(c).toUpper(), 2);
    gridAtualizacao->setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), casas);
    v->addWidget(gridAtualizacao, 1);

    connect(gridAtualizacao, &vk::ui::ItemGrid::cellChanged, this, &PainelAtualizacaoPrecos::celulaMudou);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex in carrega
    // does not sort the table a second time.
    connect(edtOrdem_lista, &QComboBox::activated, this, [this] { edtOrdem_listaClick(); });
    connect(chkPermiteAlterarCompra, &QCheckBox::toggled, this, [this] { colunasEditaveis(); });
    connect(btnProcessoVlrSugestivo, &QToolButton::clicked, this, &PainelAtualizacaoPrecos::btnProcessoVlrSugestivoClick);
    connect(btnRecalculaVlrSugestivo, &QToolButton::clicked, this, &PainelAtualizacaoPrecos::btnRecalculaVlrSugestivoClick);
    connect(btnGravaAtualizados, &QToolButton::clicked, this, &PainelAtualizacaoPrecos::btnGravaAtualizadosClick);
    connect(btnPrintlog, &QToolButton::clicked, this, &PainelAtualizacaoPrecos::btnPrintlogClick);
    connect(btnEtiqueta, &QToolButton::clicked, this, &PainelAtualizacaoPrecos::btnEtiquetaClick);
}

PainelAtualizacaoPrecos::~PainelAtualizacaoPrecos() = default;

// Without a dialog service in the context the text is dropped silently, so callers must not count
// on the user having seen it.
void PainelAtualizacaoPrecos::aviso(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

// Replaces everything from an earlier note and returns the panel to the review stage. The order
// matters: m_linhas is set first, then one table row per line with its identifying fields, and
// mostraLinhas adds the values.
void PainelAtualizacaoPrecos::carrega(const QList<LinhaAtualizacao>& linhas, const QString& empresa)
{
    // Off until the rows are complete, so that a price reported meanwhile would be stored as it
    // is, without moving its margin.
    GradeLiberada = false;
    m_linhas = linhas;
    m_empresa = empresa;
    m_gravados = false;
    // Keeps the grid from following each Append; the controls come back once the final order is
    // set.
    cdsAtualizacao.DisableControls();
    cdsAtualizacao.EmptyDataSet();
    cdsAtualizacao.setIndexFieldNames(QStringLiteral("COD_MER"));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const LinhaAtualizacao& l = m_linhas[i];
        cdsAtualizacao.Append();
        // The table sorts the rows as they arrive, so their position soon differs from i. This
        // field is what leads back to m_linhas[i].
        cdsAtualizacao.FieldByName(QStringLiteral("LINHA")).setValue(i);
        cdsAtualizacao.FieldByName(QStringLiteral("COD_MER")).setValue(l.codMer);
        cdsAtualizacao.FieldByName(QStringLiteral("NOM_MER")).setValue(l.nomMer);
        cdsAtualizacao.FieldByName(QStringLiteral("cod_bar")).setValue(l.codBar);
        cdsAtualizacao.FieldByName(QStringLiteral("Quantidade")).setValue(QVariant::fromValue(l.quantidade));
        cdsAtualizacao.FieldByName(QStringLiteral("Qtd_est")).setValue(QVariant::fromValue(l.qtdEst));
        cdsAtualizacao.FieldByName(QStringLiteral("Tributos_Atual")).setValue(l.tributosAtual);
        cdsAtualizacao.Post();
    }
    cdsAtualizacao.setIndexFieldNames(QStringLiteral("NOM_MER"));
    cdsAtualizacao.EnableControls();
    mostraLinhas();
    cdsAtualizacao.First();
    // Only makes the list show "Nome do produto", matching the NOM_MER order set above.
    edtOrdem_lista->setCurrentIndex(1);
    // The review stage: the print's controls wait for the prices to be stored.
    for (QWidget* w : std::initializer_list<QWidget*>{btnProcessoVlrSugestivo, btnRecalculaVlrSugestivo, btnGravaAtualizados, grpAtualiza,
                                                      chkPermiteAlterarCompra})
        w->setVisible(true);
    // The exact reverse of estagioImpressao; a control added to one stage must be handled in both
    // methods.
    for (QWidget* w : std::initializer_list<QWidget*>{btnPrintlog, btnEtiqueta, grpPrecos}) w->setVisible(false);
    chkPermiteAlterarCompra->setChecked(false);
    // Called explicitly because setChecked sends no toggled signal when the box was already
    // unchecked, as on the first load.
    colunasEditaveis();
    gridAtualizacao->dataSetModel().setEditable(true);
    GradeLiberada = true;
}

// Translates a grid row, whose position depends on the sort order, into an index of m_linhas. A
// missing or out-of-range LINHA gives -1, which callers treat as a row to leave alone.
int PainelAtualizacaoPrecos::linhaDaGrade(int row) const
{
    const QVariant v = gridAtualizacao->dataSetModel().value(row, QStringLiteral("LINHA"));
    const int i = v.isNull() ? -1 : v.toInt();
    return i >= 0 && i < m_linhas.size() ? i : -1;
}

void PainelAtualizacaoPrecos::mostraLinhas()
{
    vk::ui::ItemGrid& g = *gridAtualizacao;
    // A row still being edited is closed before the cursor starts to move through the table.
    if (g.dataSetModel().editingRow() >= 0) g.postRow();
    // While this is set celulaMudou returns at once, so values copied out of m_linhas are not
    // taken for typed ones.
    m_mostrando = true;
    const vk::db::MemTable::Bookmark b = cdsAtualizacao.bookmark();
    cdsAtualizacao.DisableControls();
    // The loop writes none of the fields the table is sorted by (COD_MER or NOM_MER), so rows keep
    // their place and the walk meets each of them once.
    for (cdsAtualizacao.First(); !cdsAtualizacao.Eof(); cdsAtualizacao.Next()) {
        const int i = cdsAtualizacao.FieldByName(QStringLiteral("LINHA")).AsInteger();
        if (i < 0 || i >= m_linhas.size()) continue;
        const LinhaAtualizacao& l = m_linhas[i];
        cdsAtualizacao.Edit();
        // Must list the values in the order of kCompra, since both are read with the same k.
        const Decimal compra[3] = {l.vlrCom, l.vlrComA, l.vlrCustoMed};
        for (int k = 0; k < 3; ++k) {
            cdsAtualizacao.FieldByName(QLatin1String(kCompra[k])).setValue(QVariant::fromValue(compra[k]));
            cdsAtualizacao.FieldByName(QLatin1String(kPreco[k])).setValue(QVariant::fromValue(l.preco[k]));
            cdsAtualizacao.FieldByName(QLatin1String(kLucro[k])).setValue(QVariant::fromValue(l.lucro[k]));
            cdsAtualizacao.FieldByName(QLatin1String(kSugerido[k])).setValue(QVariant::fromValue(l.sugerido[k]));
        }
        cdsAtualizacao.FieldByName(QStringLiteral("Vlr_com_alt")).setValue(l.vlrComAlt);
        cdsAtualizacao.Post();
    }
    // Returns the cursor to the row the user was on.
    if (b) cdsAtualizacao.gotoBookmark(b);
    cdsAtualizacao.EnableControls();
    m_mostrando = false;
}

// One row's computed cells, written through the grid while the row is in edit.
void PainelAtualizacaoPrecos::mostraLinha(int row)
{
    // The price itself is not rewritten here, only what follows from it: the three margins and the
    // three suggestions.
    const int i = linhaDaGrade(row);
    if (i < 0) return;
    const LinhaAtualizacao& l = m_linhas[i];
    vk::ui::DataSetModel& m = gridAtualizacao->dataSetModel();
    const QList<vk::ui::GridColumn> cols = m.columns();
    // Finds the column by field name, as the grid's column order is not that of the arrays, and
    // does nothing when the field has no column.
    auto poe = [&](const char* campo, const Decimal& valor) {
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].fieldName.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                const Decimal atual = vk::decimalOf(m.value(row, cols[c].fieldName)).value_or(Decimal());
                // Writing only on a difference leaves equal cells untouched and stops a loop,
                // should the write be reported back to celulaMudou, which calls mostraLinha again.
                if (atual != valor) m.setData(m.index(row, c), QVariant::fromValue(valor), Qt::EditRole);
                return;
            }
    };
    for (int k = 0; k < 3; ++k) {
        poe(kLucro[k], l.lucro[k]);
        poe(kSugerido[k], l.sugerido[k]);
    }
}

// A retyped price moves its margin (cdsAtualizacaoBeforePost); a retyped margin or purchase
// value is only kept until the suggestions are recomputed.
void PainelAtualizacaoPrecos::celulaMudou(int row, const QString& campo)
{
    // The change comes from mostraLinhas and not from the user.
    if (m_mostrando) return;
    const int i = linhaDaGrade(row);
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (i < 0 || !f) return;
    LinhaAtualizacao& l = m_linhas[i];
    const QVariant digitado = gridAtualizacao->dataSetModel().value(row, campo);
    vk::ui::DataSetModel& m = gridAtualizacao->dataSetModel();
    if (digitado.isNull()) {
        // An emptied cell is no price of 0: the value it held comes back.
        const int kp = qual(kPreco, campo), kl = qual(kLucro, campo), kc = qual(kCompra, campo);
        // At most one of the three indexes is 0 or more. Emptying "lucro2", for instance, gives kl
        // = 1 and brings back l.lucro[1]; m_linhas was not touched, so it still holds the former
        // value.
        const Decimal antes = kp >= 0 ? l.preco[kp] : kl >= 0 ? l.lucro[kl] : kc == 0 ? l.vlrCom : kc == 1 ? l.vlrComA : l.vlrCustoMed;
        const QList<vk::ui::GridColumn> cols = m.columns();
        for (int c = 0; c < cols.size(); ++c)
            if (cols[c].fieldName.compare(campo, Qt::CaseInsensitive) == 0) m.setData(m.index(row, c), QVariant::fromValue(antes), Qt::EditRole);
        // Nothing changed in the line, so there is no margin to work out again.
        return;
    }
    const Decimal v = vk::decimalOf(digitado).value_or(Decimal());
    if (const int k = qual(kPreco, campo); k >= 0) {
        // editaPreco receives the whole line because the margin moves with the price; with
        // GradeLiberada off only the price is stored.
        if (GradeLiberada) vk::compras::editaPreco(l, *f, k, v);
        else l.preco[k] = v;
    } else if (const int k = qual(kLucro, campo); k >= 0) {
        l.lucro[k] = v;
    } else if (const int k = qual(kCompra, campo); k >= 0) {
        (k == 0 ? l.vlrCom : k == 1 ? l.vlrComA : l.vlrCustoMed) = v;
    }
    // Brings a margin changed by editaPreco into the grid while the row is still open.
    mostraLinha(row);
}

// The purchase and cost columns are typed only with "Permitir alteração ..." checked.
void PainelAtualizacaoPrecos::colunasEditaveis()
{
    vk::ui::DataSetModel& m = gridAtualizacao->dataSetModel();
    const bool permite = chkPermiteAlterarCompra->isChecked();
    for (int c = 0; c < m.columnCount(); ++c) {
        // Works on a copy of the column, so the changes take effect only through setColumn below.
        vk::ui::GridColumn col = m.column(c);
        if (qual(kCompra, col.fieldName) < 0) continue;
        col.readOnly = !permite;
        // The colour follows the lock: white tells the user that the cell can be typed in.
        col.color = permite ? kCorEditavel : kCorCalculado;
        m.setColumn(c, col);
    }
}

void PainelAtualizacaoPrecos::gridAtualizacaoEnter()
{
    GradeLiberada = true;
}

void PainelAtualizacaoPrecos::edtOrdem_listaClick()
{
    // If the open row cannot be posted the sort is given up, since reordering would move the row
    // away under the edit.
    if (gridAtualizacao->dataSetModel().editingRow() >= 0 && !gridAtualizacao->postRow()) return;
    cdsAtualizacao.setIndexFieldNames(edtOrdem_lista->currentIndex() == 0 ? QStringLiteral("COD_MER") : QStringLiteral("NOM_MER"));
}

void PainelAtualizacaoPrecos::btnProcessoVlrSugestivoClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // The open row is posted first so that its typed values are in m_linhas when the suggestions
    // are applied; if that fails, nothing is changed.
    if (!f || (gridAtualizacao->dataSetModel().editingRow() >= 0 && !gridAtualizacao->postRow())) return;
    GradeLiberada = true;
    // -1 stands for all three prices, otherwise the value is the index in kPreco: vl3 checked
    // gives 2, the minimum price.
    const int qualPreco = rdTodos->isChecked() ? -1 : vl2->isChecked() ? 1 : vl3->isChecked() ? 2 : 0;
    vk::compras::aplicaSugestao(m_linhas, *f, qualPreco);
    // aplicaSugestao changes only m_linhas, so the table has to be filled again.
    mostraLinhas();
}

void PainelAtualizacaoPrecos::btnRecalculaVlrSugestivoClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f || (gridAtualizacao->dataSetModel().editingRow() >= 0 && !gridAtualizacao->postRow())) return;
    // Stays off until the new figures are in the grid, so that rewriting them cannot set off the
    // margin calculation for typed prices.
    GradeLiberada = false;
    // Starts from the margins and purchase values that celulaMudou kept in m_linhas, which is why
    // the open row had to be posted before.
    vk::compras::recalculaSugestao(m_linhas, *f);
    mostraLinhas();
    GradeLiberada = true;
}

void PainelAtualizacaoPrecos::btnGravaAtualizadosClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!u || !f) return;
    // Without this the last value typed could be missing from what is stored.
    if (gridAtualizacao->dataSetModel().editingRow() >= 0 && !gridAtualizacao->postRow()) return;
    if (!u->Confirma(QStringLiteral("Gravar valores atualizados para o cadastro de produtos?"), QStringLiteral("Pergunta"), 12)) return;
    // The check box is passed on because the purchase and cost values may have been changed only
    // while it was checked.
    const vk::Gravacao g = vk::compras::gravaPrecos(m_ctx, *f, m_linhas, chkPermiteAlterarCompra->isChecked(), m_empresa);
    if (!g) {
        aviso(g.motivo()); // nothing kept: the prices stay to be stored again
        return;
    }
    // Set only after a successful store; precosGravados reports it to the opener until the next
    // carrega.
    m_gravados = true;
    estagioImpressao();
}

// The print stage: the changed prices' report and the labels take the places of the review's
// controls; the grid shows what was stored.
void PainelAtualizacaoPrecos::estagioImpressao()
{
    for (QWidget* w : std::initializer_list<QWidget*>{btnProcessoVlrSugestivo, btnRecalculaVlrSugestivo, btnGravaAtualizados, grpAtualiza,
                                                      chkPermiteAlterarCompra})
        w->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnPrintlog, btnEtiqueta, grpPrecos}) w->setVisible(true);
    // rdp is assigned from outside after construction, so it is tested when the stage begins and
    // not in the constructor.
    btnPrintlog->setEnabled(rdp != nullptr);
    // The prices are already stored; from here on typing would make the grid differ from the
    // register.
    gridAtualizacao->dataSetModel().setEditable(false);
    btnPrintlog->setFocus();
}

void PainelAtualizacaoPrecos::btnPrintlogClick()
{
    if (!rdp) return;
    TfrmRdp& r = *rdp;
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    auto valor = [&](const Decimal& v) { return vk::ui::formatNumber(v, 2, formato); };
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    r.RDPAbrir(true, 6, 135, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    int linha = 0;
    auto titulo = [&] {
        r.RDPCabecalho(QString::fromUtf8("Produtos com preços alterados"));
        r.RDPAjustaLinha(1, QString::fromUtf8("Código de Barra"), E);
        r.RDPAjustaLinha(20, QStringLiteral("Mercadoria"), E);
        r.RDPAjustaLinha(80, QStringLiteral("Valor compra"), D);
        r.RDPAjustaLinha(100, QStringLiteral("custo atualizado"), D);
        r.RDPAjustaLinha(120, QStringLiteral("Valor anterior"), D);
        r.RDPAjustaLinha(135, QStringLiteral("Valor novo"), D);
        r.RDPPrintAjuste(6);
        // The dashes are as wide as the last column's position, 135.
        r.RDPLinha(7, 1, false, E, QString(135, QLatin1Char('-')));
        linha = 8;
    };
    titulo();
    const vk::db::MemTable::Bookmark b = cdsAtualizacao.bookmark();
    cdsAtualizacao.DisableControls();
    // Follows the table's current order, so the report comes out sorted as the grid is.
    for (cdsAtualizacao.First(); !cdsAtualizacao.Eof(); cdsAtualizacao.Next()) {
        const int i = cdsAtualizacao.FieldByName(QStringLiteral("LINHA")).AsInteger();
        if (i < 0 || i >= m_linhas.size()) continue;
        const LinhaAtualizacao& l = m_linhas[i];
        if (rdAlterados->isChecked() && r3(l.precoAnt[0]) == r3(l.preco[0])) continue;
        // A page ends at its last body line, before the footer.
        if (linha > r.UltimaLinha) {
            r.RDPRodape();
            titulo();
        }
        // The positions and alignment letters repeat those in titulo; change them together or the
        // values leave their headings.
        r.RDPAjustaLinha(1, l.codBar, E);
        r.RDPAjustaLinha(20, l.nomMer, E);
        r.RDPAjustaLinha(80, valor(l.vlrCom), D);
        r.RDPAjustaLinha(100, valor(l.vlrComA), D);
        r.RDPAjustaLinha(120, valor(l.precoAnt[0]), D);
        r.RDPAjustaLinha(135, valor(l.preco[0]), D);
        // The increment comes after the print, so linha is the next free line at the page test.
        r.RDPPrintAjuste(linha++);
    }
    if (b) cdsAtualizacao.gotoBookmark(b);
    cdsAtualizacao.EnableControls();
    // Closes the last page, which the loop leaves open; a report with no items still gets its head
    // and footer.
    r.RDPRodape();
    r.RDPFechar();
}

// The label queue with the note's products at their new prices, then the label form (or the
// outside label program, which reads the queue itself).
void PainelAtualizacaoPrecos::btnEtiquetaClick()
{
    std::vector<vk::etiquetas::LinhaFila> fila;
    // Reads by row number and not by cursor, so the grid's current row does not move and no
    // bookmark is needed.
    for (int row = 0; row < cdsAtualizacao.rowCount(); ++row) {
        const int i = linhaDaGrade(row);
        // Rows without a product code get no label.
        if (i < 0 || m_linhas[i].codMer <= 0) continue;
        const LinhaAtualizacao& l = m_linhas[i];
        // The stock comes before the price and the note's quantity after it. Both are quantities,
        // so swapping them would go unnoticed by the compiler. The price is the first sale price.
        fila.push_back({l.codMer, l.codBar, l.nomMer, l.qtdEst, l.preco[0], l.quantidade, QString(), QDate()});
    }
    try {
        Operacao op(m_ctx);
        vk::etiquetas::preparaFila(op.aplicativo(), fila);
        // The label form reads a stored queue, so it is not opened when the store did not succeed.
        if (!Tger_uteis::gravou(op)) return;
    } catch (const vk::etiquetas::FilaEmUso& e) {
        // The queue is in use; the exception brings the text for the user, and the panel stays as
        // it is for another try.
        aviso(e.mensagem());
        return;
    } catch (const vk::db::DbError&) {
        Tger_uteis::mostraFalhaGravacao(QString());
        return;
    }
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // True means the outside program has taken over, so the form below is not opened as well.
    if (u && u->Etiqueta_acesso_direto()) return;
    TmrgEtiquetas etiquetas(m_ctx, this);
    vk::ui::execModal(etiquetas);
}
