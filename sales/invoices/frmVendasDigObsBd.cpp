/*
 * Builds a dialog that edits the extra data of one invoice item, with one panel per kind of data:
 * extra lines, vehicle, batches, serial numbers, fuel and reversal. The constructor builds the
 * panels hidden; pnlVisible then loads the item's values and shows the panels its flags ask for,
 * and the Confirm handlers take those panels as the list of what to check and store. The batch,
 * serial and reversal grids share one in-memory table, tblDados, which has to hold rows of the
 * kind being shown. Item fields are read through texto and written through escreve, while batch
 * quantities and inverse CFOPs stay in tblDados for the caller to read after the dialog is
 * accepted.
 */
#include "frmVendasDigObsBd.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>
#include <sales/invoices/rules/ItensDialogoNota.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using vk::Decimal;
using vk::db::FieldType;

namespace {

void aviso(const QString& t) { vk::ui::ShowMessage(t, QStringLiteral("Mensagem")); }

// Adding items to an empty combo selects the first one, so the order of itens decides the default.
// cbTpop, for example, starts on code 1 because "0 - Outros" is listed last.
QComboBox* lista(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

// The code a list item stands for: the text before " - ".
QString codigoDoItem(const QComboBox* c) { return c->currentText().section(QStringLiteral(" - "), 0, 0).trimmed(); }
// Codes are compared as text, so "6" does not match "06 - Automovel" while "06" does. When nothing
// matches, the current choice stays, which for a fresh combo is its first item.
void escolheCodigo(QComboBox* c, const QString& codigo)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).section(QStringLiteral(" - "), 0, 0).trimmed() == codigo.trimmed()) {
            c->setCurrentIndex(i);
            return;
        }
}

// Panels start hidden and take no room in the layout until pnlVisible shows them. The hidden state
// also carries meaning: btnConfirmarClick skips a panel that is not visible.
QFrame* painel(QWidget* pai, const char* nome)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    f->setVisible(false);
    return f;
}

} // namespace

// The order of the steps matters: tblDados gets its fields before the grids are attached to it,
// and the event filter goes on last because it can reach just the widgets that already exist. The
// item may be null; texto then gives empty strings and escreve does nothing.
TfrmVendasDigObsBd::TfrmVendasDigObsBd(const Contexto& ctx, vk::db::MemTable* item, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_item(item), m_formato(TfrmCadastroPadrao::formatoNumeros())
{
    setObjectName(QStringLiteral("frmVendasDigObsBd"));
    resize(760, 520);
    const FieldType S = FieldType::String, I = FieldType::Integer, N = FieldType::Numeric, D = FieldType::Date;
    // One set of columns serves three grids: batches use NLote, QtdLote, QTD_MER and the two
    // dates; serial numbers use nro_serie and Data_fab; the reversal uses the cod_nat and cfop
    // pairs. The two numbers after the type are size and scale, so 18, 3 keeps three decimals, as
    // the batch grid displays.
    for (const auto& [nome, tipo, tam, esc] : std::initializer_list<std::tuple<const char*, FieldType, int, int>>{
             {"COD_MER", I, 0, 0}, {"QTD_MER", N, 18, 3}, {"NLote", S, 20, 0}, {"QtdLote", N, 18, 3}, {"Data_fab", D, 0, 0},
             {"Data_val", D, 0, 0}, {"tp_prod", S, 1, 0}, {"nro_serie", S, 30, 0}, {"cod_nat", I, 0, 0}, {"cfop", S, 5, 0},
             {"cod_nat_i", I, 0, 0}, {"cfop_i", S, 5, 0}, {"id_cod", I, 0, 0}})
        tblDados.addField(QLatin1String(nome), tipo, tam, esc);
    tblDados.CreateDataSet();

    auto* v = new QVBoxLayout(this);
    montaAdicionais();
    montaVeiculo();
    montaLotes();
    montaSerial();
    montaCombustivel();
    montaEstorno();
    // Each panel gets the same stretch, and since hidden widgets are left out of the layout, a
    // panel shown alone fills the whole area above the buttons.
    for (QFrame* p : {pnlAdicionais, pnlVeiculo, pnlLotes, pnlSerial, pnlCombustivel, pnlEstorno}) v->addWidget(p, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnConfirmarSerial = new QPushButton(QStringLiteral("Confirmar Serial Selecionado"), this);
    btnConfirmarSerial->setObjectName(QStringLiteral("btnConfirmarSerial"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnConfirmarSerial, btnConfirmar, btnCancelar}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them. Enter is meant to walk through the fields here.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // pnlVisible brings this button up when the serial list is shown.
    btnConfirmarSerial->setVisible(false);
    v->addLayout(botoes);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmVendasDigObsBd::btnConfirmarClick);
    connect(btnConfirmarSerial, &QPushButton::clicked, this, &TfrmVendasDigObsBd::btnConfirmarSerialClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // findChildren searches the whole tree, so fields inside the panels are covered too.
    // QPlainTextEdit is absent from the test, which is what lets memos insert line breaks. A field
    // created after this loop would not get the Enter handling.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QDateEdit*>(w))
            w->installEventFilter(this);
}

TfrmVendasDigObsBd::~TfrmVendasDigObsBd() = default;

// Watches the fields registered by the constructor. Returning true swallows the key; other events
// go on to QDialog.
bool TfrmVendasDigObsBd::eventFilter(QObject* obj, QEvent* ev)
{
    // Enter moves to the next field (memos keep their Enter).
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        auto* combo = qobject_cast<QComboBox*>(obj);
        // While a combo's drop-down is open, Enter is left alone so that it can pick the
        // highlighted entry instead of leaving the field.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(combo && combo->view() && combo->view()->isVisible())) {
            focusNextChild();
            // Swallowing the key keeps it from reaching the dialog, whose own Enter handling looks
            // for a default button to press.
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// Ten single-line fields and one memo occupy the same grid cells; pnlVisible hides the fields when
// the memo is wanted. The panel therefore serves both the additional notes and the typed serial
// numbers, and both end up in the item's ADC1 to ADC10.
void TfrmVendasDigObsBd::montaAdicionais()
{
    pnlAdicionais = painel(this, "pnlAdicionais");
    auto* g = new QGridLayout(pnlAdicionais);
    lblTituloAdicionais = new QLabel(QString::fromUtf8("Observações adicionais do item"), pnlAdicionais);
    lblTituloAdicionais->setObjectName(QStringLiteral("lblTituloAdicionais"));
    g->addWidget(lblTituloAdicionais, 0, 0, 1, 2);
    // The list index is one less than the column number: edtAdc[0] is the field named edtAdc1 and
    // holds ADC1, edtAdc[9] holds ADC10. The limit of 50 characters is repeated by
    // poeLinhasAdicionais and btnConfirmarClick when they cut text.
    for (int i = 0; i < 10; ++i) {
        auto* e = new QLineEdit(pnlAdicionais);
        e->setObjectName(QStringLiteral("edtAdc%1").arg(i + 1));
        e->setMaxLength(50);
        e->setMinimumWidth(420);
        g->addWidget(e, i + 1, 0, 1, 2);
        edtAdc << e;
    }
    memoSerial = new QPlainTextEdit(pnlAdicionais);
    memoSerial->setObjectName(QStringLiteral("memoSerial"));
    memoSerial->setVisible(false);
    // Starts at row 1 and spans ten rows, exactly the cells of the ten line fields.
    g->addWidget(memoSerial, 1, 0, 10, 2);
    btnComplemento = new QPushButton(QStringLiteral("Complemento de Item"), pnlAdicionais);
    btnComplemento->setObjectName(QStringLiteral("btnComplemento"));
    btnComplementoProduto = new QPushButton(QStringLiteral("Complemento adicional do produto"), pnlAdicionais);
    btnComplementoProduto->setObjectName(QStringLiteral("btnComplementoProduto"));
    for (QPushButton* b : {btnComplemento, btnComplementoProduto}) b->setAutoDefault(false);
    g->addWidget(btnComplemento, 11, 0);
    g->addWidget(btnComplementoProduto, 11, 1);
    connect(btnComplemento, &QPushButton::clicked, this, &TfrmVendasDigObsBd::btnComplementoClick);
    connect(btnComplementoProduto, &QPushButton::clicked, this, &TfrmVendasDigObsBd::btnComplementoProdutoClick);
}

// Combo entries must keep the form "code - description": codigoDoItem stores the part before " - "
// and escolheCodigo searches by it. Descriptions can change freely, but changing a code changes
// what is written to the item.
void TfrmVendasDigObsBd::montaVeiculo()
{
    pnlVeiculo = painel(this, "pnlVeiculo");
    auto* g = new QGridLayout(pnlVeiculo);
    cbTpop = lista(pnlVeiculo, "cbTpop",
                   {QString::fromUtf8("1 - Venda Concessionária"), QStringLiteral("2 - Faturamento Direto Consumidor Final"),
                    QStringLiteral("3 - Venda Direta p/ Grandes Consumidores"), QStringLiteral("0 - Outros")});
    cbCondVeic = lista(pnlVeiculo, "cbCondVeic", {QStringLiteral("1 - Acabado"), QStringLiteral("2 - Inacabado"), QStringLiteral("3 - Semi-acabado")});
    cbEspVeic = lista(pnlVeiculo, "cbEspVeic",
                      {QStringLiteral("1 - Passageiro"), QStringLiteral("2 - Carga"), QStringLiteral("3 - Misto"), QStringLiteral("4 - Corrida"),
                       QStringLiteral("5 - Tracao"), QStringLiteral("6 - Especial")});
    cbTpRest = lista(pnlVeiculo, "cbTpRest",
                     {QStringLiteral("0 - Nao ha"), QString::fromUtf8("1 - Alienação Fiduciária"), QStringLiteral("2 - Arrendamento Mercantil"),
                      QStringLiteral("3 - Reseva de Dominio"), QStringLiteral("4 - Penhor de Veiculo"), QStringLiteral("9 - Outras")});
    // These codes are two digits with a leading zero, and the zero is part of the stored value:
    // choosing "02 - Gasolina" writes "02".
    cbTpComb = lista(pnlVeiculo, "cbTpComb",
                     {QStringLiteral("01 - Alcool"), QStringLiteral("02 - Gasolina"), QStringLiteral("03 - Diesel"), QStringLiteral("04 - Gasogenio"),
                      QStringLiteral("05 - Gas Metano"), QStringLiteral("06 - Eletrico / Fonte Interna"), QStringLiteral("07 - Eletrico / Fonte Externa"),
                      QStringLiteral("08 - Gasolina / Gas Natural Combustivel"), QStringLiteral("09 - Alcool / Gas Natural Combustivel"),
                      QStringLiteral("10 - Diesel / Gas Natural Combustivel"), QString::fromUtf8("11 - Vide Campo Observação"),
                      QStringLiteral("12 - Alcool / Gas Natural Veicular"), QStringLiteral("13 - Gasolina / Gas Natural Veicular"),
                      QStringLiteral("14 - Diesel / Gas Natural Veicular"), QStringLiteral("15 - Gas Natural Veicular"),
                      QStringLiteral("16 - Alccol / Gasolina"), QStringLiteral("17 - Gasolina / Alcool / Gas Natural Veicular"),
                      QStringLiteral("18 - Gasolina / Eletrico")});
    // The codes have gaps, so the position in the list cannot stand in for the code: the eighth
    // entry, index 7, is code 10.
    cbTpVeic = lista(pnlVeiculo, "cbTpVeic",
                     {QStringLiteral("02 - Ciclomotor"), QStringLiteral("03 - Motoneta"), QStringLiteral("04 - Motociclo"), QStringLiteral("05 - Triciclo"),
                      QStringLiteral("06 - Automovel"), QStringLiteral("07 - Micro-Onibus"), QStringLiteral("08 - Onibus"), QStringLiteral("10 - Reboque"),
                      QStringLiteral("13 - Caminhonete"), QStringLiteral("14 - Caminhao"), QStringLiteral("17 - C.Trator"), QStringLiteral("22 - Esp / Onibus"),
                      QStringLiteral("23 - Misto / Cam"), QStringLiteral("24 - Carga / Cam")});
    cbCorDenatran = lista(pnlVeiculo, "cbCorDenatran",
                          {QStringLiteral("01 - Amarelo"), QStringLiteral("02 - Azul"), QStringLiteral("03 - Bege"), QStringLiteral("04 - Branca"),
                           QStringLiteral("05 - Cinza"), QStringLiteral("06 - Dourada"), QStringLiteral("07 - Grena"), QStringLiteral("08 - Laranja"),
                           QStringLiteral("09 - Marrom"), QStringLiteral("10 - Prata"), QStringLiteral("11 - Preta"), QStringLiteral("12 - Rosa"),
                           QStringLiteral("13 - Roxa"), QStringLiteral("14 - Verde"), QStringLiteral("15 - Vermelha"), QStringLiteral("16 - Fantasia")});
    // Describes one text field of the vehicle panel. coluna is used three times: as the item's
    // column name, as the key in edtVeiculo and as the end of the widget's object name. Renaming
    // it therefore changes where the value is loaded from and saved to.
    struct Campo {
        const char* coluna;
        const char* rotulo;
        int tamanho;
        // When true the field gets a number validator, and btnConfirmarClick later takes the
        // presence of that validator as the sign to parse the text as a number.
        bool numero;
    };
    // A new row here is enough to have the field created, loaded and saved, provided the item has
    // a column of that name. Fields such as pot and cilin are marked as text, so they are stored
    // as typed, apart from outer blanks.
    const Campo campos[] = {{"chassi", "Chassi", 17, false},
                            {"ccor", "Cor (código da montadora)", 4, false},
                            {"xCor", "Descrição da cor", 40, false},
                            {"pot", "Potência (CV)", 4, false},
                            {"cilin", "Cilindradas", 4, false},
                            {"pesoL", "Peso líquido", 9, true},
                            {"pesob", "Peso bruto", 9, true},
                            {"nSerie", "Número de série", 9, false},
                            {"nMotor", "Número do motor", 21, false},
                            {"cmt", "Capacidade máxima de tração", 9, true},
                            {"dist", "Distância entre eixos", 4, true},
                            {"anomod", "Ano modelo", 4, true},
                            {"anofab", "Ano de fabricação", 4, true},
                            {"tpPint", "Tipo de pintura", 1, false},
                            {"cmod", "Código do modelo", 6, true},
                            {"lota", "Lotação", 3, true}};
    int linha = 0, coluna = 0;
    // Places label and field pairs two to a row. The first call uses grid columns 0 and 1 of row
    // 0, the second columns 2 and 3, and the third starts row 1. The order of the calls is thus
    // the order on screen.
    const auto poe = [&](const QString& rotulo, QWidget* w) {
        g->addWidget(new QLabel(rotulo, pnlVeiculo), linha, coluna * 2);
        g->addWidget(w, linha, coluna * 2 + 1);
        if (++coluna == 2) {
            coluna = 0;
            ++linha;
        }
    };
    poe(QString::fromUtf8("Tipo de operação"), cbTpop);
    for (const Campo& c : campos) {
        auto* e = new QLineEdit(pnlVeiculo);
        e->setObjectName(QStringLiteral("edt_") + QLatin1String(c.coluna));
        e->setMaxLength(c.tamanho);
        if (c.numero) e->setValidator(new vk::ui::NumberValidator(e, m_formato, FieldType::Numeric, false));
        // Keyed by column name, so carregaItem and btnConfirmarClick can loop over the map without
        // knowing the individual fields.
        edtVeiculo.insert(QLatin1String(c.coluna), e);
        poe(QString::fromUtf8(c.rotulo), e);
    }
    poe(QStringLiteral("Combustível"), cbTpComb);
    poe(QStringLiteral("Tipo de veículo"), cbTpVeic);
    poe(QStringLiteral("Espécie"), cbEspVeic);
    poe(QString::fromUtf8("Condição do veículo"), cbCondVeic);
    poe(QStringLiteral("Cor DENATRAN"), cbCorDenatran);
    poe(QString::fromUtf8("Restrição"), cbTpRest);
    chkVin = new QCheckBox(QStringLiteral("Chassi Remarcado"), pnlVeiculo);
    chkVin->setObjectName(QStringLiteral("chkVin"));
    // The check box carries its own caption, so the label beside it stays empty.
    poe(QString(), chkVin);
}

// Each row is one batch: QtdLote tells how much is available and QTD_MER takes how much of it goes
// on the invoice. btnConfirmarClick compares the two and checks the quantities against the item's
// limit.
void TfrmVendasDigObsBd::montaLotes()
{
    pnlLotes = painel(this, "pnlLotes");
    auto* v = new QVBoxLayout(pnlLotes);
    grdLotes = new vk::ui::ItemGrid(pnlLotes);
    grdLotes->setObjectName(QStringLiteral("grdLotes"));
    grdLotes->setDataSet(&tblDados);
    grdLotes->setGridColumns({{QStringLiteral("Lote"), QStringLiteral("NLote"), 140, true, {}},
                              {QString::fromUtf8("Fabricação"), QStringLiteral("Data_fab"), 100, true, {}},
                              {QStringLiteral("Validade"), QStringLiteral("Data_val"), 100, true, {}},
                              {QString::fromUtf8("Disponível"), QStringLiteral("QtdLote"), 110, true, {}},
                              {QStringLiteral("Quantidade Nota"), QStringLiteral("QTD_MER"), 130, false, {}}});
    // A list of batches takes no new rows.
    grdLotes->setAllowInsert(false);
    grdLotes->setAllowDelete(false);
    // Three decimals match the scale given to both fields when tblDados was created.
    grdLotes->setNumberFormat(m_formato, {{QStringLiteral("QtdLote"), 3}, {QStringLiteral("QTD_MER"), 3}});
    v->addWidget(grdLotes);
}

// The choice is made by the current record: btnConfirmarSerialClick reads nro_serie from wherever
// tblDados is positioned. The purchase date shown here is held in Data_fab, the column the batch
// grid uses for the manufacturing date.
void TfrmVendasDigObsBd::montaSerial()
{
    pnlSerial = painel(this, "pnlSerial");
    auto* v = new QVBoxLayout(pnlSerial);
    grdSerial = new vk::ui::DataGrid(pnlSerial);
    grdSerial->setObjectName(QStringLiteral("grdSerial"));
    grdSerial->setDataSet(&tblDados);
    grdSerial->setGridColumns({{QString::fromUtf8("Número serial"), QStringLiteral("nro_serie"), 300, true, {}},
                               {QStringLiteral("Data da compra"), QStringLiteral("Data_fab"), 120, true, {}}});
    // Rows are there to be picked, so no click or key opens a cell editor.
    grdSerial->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grdSerial);
}

void TfrmVendasDigObsBd::montaCombustivel()
{
    pnlCombustivel = painel(this, "pnlCombustivel");
    auto* f = new QFormLayout(pnlCombustivel);
    edtCodAnp = new QLineEdit(pnlCombustivel);
    edtCodAnp->setObjectName(QStringLiteral("edtCodAnp"));
    edtCodAnp->setMaxLength(10);
    edtCodif = new QLineEdit(pnlCombustivel);
    edtCodif->setObjectName(QStringLiteral("edtCodif"));
    edtCodif->setMaxLength(21);
    edtQtdTempCons = new QLineEdit(pnlCombustivel);
    edtQtdTempCons->setObjectName(QStringLiteral("edtQtdTempCons"));
    // The validator uses the same m_formato that carregaItem formats with and btnConfirmarClick
    // parses with, so the separators agree in the three places.
    edtQtdTempCons->setValidator(new vk::ui::NumberValidator(edtQtdTempCons, m_formato, FieldType::Numeric, false));
    edtUfCons = new QLineEdit(pnlCombustivel);
    edtUfCons->setObjectName(QStringLiteral("edtUfCons"));
    edtUfCons->setMaxLength(2);
    f->addRow(QString::fromUtf8("Código da ANP"), edtCodAnp);
    f->addRow(QStringLiteral("Registro CODIF"), edtCodif);
    f->addRow(QStringLiteral("Quantidade na temperatura ambiente"), edtQtdTempCons);
    f->addRow(QStringLiteral("Sigla do estado de consumo"), edtUfCons);
}

// Both operation-nature combos stay empty here, because their contents depend on digitoCfop;
// pnlVisible fills them through naturezas. Below the grid sits pnlInverso, a small editor that a
// double click opens to change the inverse CFOP of the current row.
void TfrmVendasDigObsBd::montaEstorno()
{
    pnlEstorno = painel(this, "pnlEstorno");
    auto* g = new QGridLayout(pnlEstorno);
    cbNatureza = new QComboBox(pnlEstorno);
    cbNatureza->setObjectName(QStringLiteral("cbNatureza"));
    cbNatureza->setMinimumWidth(380);
    edtDataEstorno = new QDateEdit(QDate::currentDate(), pnlEstorno);
    edtDataEstorno->setObjectName(QStringLiteral("edtDataEstorno"));
    edtDataEstorno->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataEstorno->setCalendarPopup(true);
    cbFinalidade = lista(pnlEstorno, "cbFinalidade", {QStringLiteral("3 - Ajuste"), QString::fromUtf8("4 - Devolução")});
    memoJustificativa = new QPlainTextEdit(pnlEstorno);
    memoJustificativa->setObjectName(QStringLiteral("memoJustificativa"));
    memoJustificativa->setMaximumHeight(70);
    g->addWidget(new QLabel(QString::fromUtf8("Natureza de operação"), pnlEstorno), 0, 0);
    g->addWidget(cbNatureza, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data do estorno"), pnlEstorno), 1, 0);
    g->addWidget(edtDataEstorno, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Finalidade da NFE"), pnlEstorno), 1, 2);
    g->addWidget(cbFinalidade, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Justificativa"), pnlEstorno), 2, 0);
    g->addWidget(memoJustificativa, 2, 1, 1, 3);
    grdEstorno = new vk::ui::DataGrid(pnlEstorno);
    grdEstorno->setObjectName(QStringLiteral("grdEstorno"));
    grdEstorno->setDataSet(&tblDados);
    grdEstorno->setGridColumns({{QStringLiteral("CFOP"), QStringLiteral("cfop"), 80, true, {}},
                                {QStringLiteral("CFOP inverso"), QStringLiteral("cfop_i"), 100, true, {}}});
    // The cells are not edited in place, which leaves the double click free to open pnlInverso.
    grdEstorno->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdEstorno->setToolTip(QStringLiteral("de 2 cliques para alterar cfop inverso"));
    g->addWidget(new QLabel(QStringLiteral("de 2 cliques para alterar cfop inverso"), pnlEstorno), 3, 0, 1, 4);
    g->addWidget(grdEstorno, 4, 0, 1, 4);
    pnlInverso = new QFrame(pnlEstorno);
    pnlInverso->setObjectName(QStringLiteral("pnlInverso"));
    auto* h = new QHBoxLayout(pnlInverso);
    lblCfopLinha = new QLabel(pnlInverso);
    lblCfopLinha->setObjectName(QStringLiteral("lblCfopLinha"));
    cbNatInversa = new QComboBox(pnlInverso);
    cbNatInversa->setObjectName(QStringLiteral("cbNatInversa"));
    cbNatInversa->setMinimumWidth(300);
    btnConfirmaInverso = new QPushButton(QStringLiteral("Confirmar CFOP"), pnlInverso);
    btnConfirmaInverso->setObjectName(QStringLiteral("btnConfirmaInverso"));
    btnCancelaInverso = new QPushButton(QStringLiteral("Retornar"), pnlInverso);
    btnCancelaInverso->setObjectName(QStringLiteral("btnCancelaInverso"));
    // The casts give the braced list a single element type; with mixed pointer classes the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(lblCfopLinha), static_cast<QWidget*>(cbNatInversa), static_cast<QWidget*>(btnConfirmaInverso),
                       static_cast<QWidget*>(btnCancelaInverso)})
        h->addWidget(w);
    pnlInverso->setVisible(false);
    g->addWidget(pnlInverso, 5, 0, 1, 4);
    connect(grdEstorno, &QAbstractItemView::doubleClicked, this, &TfrmVendasDigObsBd::grdEstornoDuploClique);
    connect(btnConfirmaInverso, &QPushButton::clicked, this, &TfrmVendasDigObsBd::btnConfirmaInversoClick);
    // Going back closes the editor without touching tblDados, so the row keeps its earlier inverse
    // CFOP.
    connect(btnCancelaInverso, &QPushButton::clicked, this, [this] {
        pnlInverso->setVisible(false);
        grdEstorno->setFocus();
    });
}

// Refills a combo with the natures that satisfy onde, which must contain the :d parameter. Each
// entry shows "CFOP - name" and carries COD_NAT as its data. digitoCfop has to be set beforehand:
// with the digit 5, :d becomes "5%" and matches CFOPs that begin with 5.
void TfrmVendasDigObsBd::naturezas(QComboBox* c, const QString& onde)
{
    c->clear();
    // The blank first entry carries 0, meaning that no nature is chosen. It is also what
    // grdEstornoDuploClique falls back to when a row's code is not in the list.
    c->addItem(QString(), 0);
    // The digit is a parameter: nothing typed reaches the statement's text.
    const QString digito = QString(digitoCfop) + QLatin1Char('%');
    for (const QVariantMap& n : m_ctx.modAplicativo().linhas(QStringLiteral("NATUREZA"), onde, {{QStringLiteral("d"), digito}},
                                                          QStringLiteral("CFOP"), QStringLiteral("COD_NAT, NOM_NAT, CFOP")))
        c->addItem(n.value(QStringLiteral("CFOP")).toString().trimmed() + QStringLiteral(" - ") + n.value(QStringLiteral("NOM_NAT")).toString().trimmed(),
                   n.value(QStringLiteral("COD_NAT")));
}

QString TfrmVendasDigObsBd::texto(const QString& campo) const
{
    return m_item ? m_item->FieldByName(campo).AsString() : QString();
}

// Sets one field of the item and respects the state it finds. In Browse it opens the record,
// writes and posts at once; if the caller is already editing or inserting, the record is left
// open, and posting or cancelling remains the caller's decision.
void TfrmVendasDigObsBd::escreve(const QString& campo, const QVariant& valor)
{
    if (!m_item) return;
    // Remembered before Edit(), since that call takes the table out of Browse and the test could
    // not be repeated afterwards.
    const bool navegando = m_item->State() == vk::db::DataSetState::Browse;
    if (navegando) m_item->Edit();
    m_item->FieldByName(campo).setValue(valor);
    if (navegando) m_item->Post();
}

// Copies the item's values into the widgets of the panels, whether or not they will be shown. The
// reversal fields and memoSerial are not filled from the item.
void TfrmVendasDigObsBd::carregaItem()
{
    // An empty table in Browse has no record to read. An empty table in another state is let
    // through, as when the item's first record is still being inserted.
    if (!m_item || !m_item->Active() || (m_item->IsEmpty() && m_item->State() == vk::db::DataSetState::Browse)) return;
    for (int i = 0; i < 10; ++i) edtAdc[i]->setText(texto(QStringLiteral("ADC%1").arg(i + 1)));
    escolheCodigo(cbTpop, texto(QStringLiteral("tpop")));
    escolheCodigo(cbCondVeic, texto(QStringLiteral("condVeic")));
    escolheCodigo(cbEspVeic, texto(QStringLiteral("espVeic")));
    escolheCodigo(cbTpRest, texto(QStringLiteral("tpRest")));
    escolheCodigo(cbTpComb, texto(QStringLiteral("tpComb")));
    escolheCodigo(cbTpVeic, texto(QStringLiteral("tpVeic")));
    escolheCodigo(cbCorDenatran, texto(QStringLiteral("ccordenatran")));
    // A value of exactly "0" is shown as a blank field. For numeric fields the way back matches:
    // blank text does not parse, and btnConfirmarClick then stores a default Decimal.
    for (auto it = edtVeiculo.begin(); it != edtVeiculo.end(); ++it) {
        const QString t = texto(it.key());
        it.value()->setText(t == QLatin1String("0") ? QString() : t);
    }
    // Just the letter R ticks the box; any other value, blank included, leaves it clear. Saving
    // writes R or N.
    chkVin->setChecked(texto(QStringLiteral("vin")) == QLatin1String("R"));
    edtCodAnp->setText(texto(QStringLiteral("Cod_ANP")));
    edtCodif->setText(texto(QStringLiteral("Registro_CODIF")));
    edtQtdTempCons->setText(vk::ui::formatNumber(m_item->FieldByName(QStringLiteral("Qtd_temp_cons")).AsDecimal(), 4, m_formato));
    edtUfCons->setText(texto(QStringLiteral("Sigla_uf_cons")));
}

// Prepares the dialog for one use and should run before it is shown, after tblDados, digitoCfop
// and limiteQuantidade have been set as needed. Several flags may be combined; the chain at the
// end then decides which panel gives the title and the focus.
void TfrmVendasDigObsBd::pnlVisible(bool adicionais, bool serialMemo, bool veiculo, bool lotes, bool serialLista, bool combustivel, bool estorno)
{
    carregaItem();
    // serialMemo has no panel of its own: it borrows this one and swaps the ten fields for the
    // memo further down.
    pnlAdicionais->setVisible(adicionais || serialMemo);
    pnlVeiculo->setVisible(veiculo);
    pnlLotes->setVisible(lotes);
    pnlSerial->setVisible(serialLista);
    pnlCombustivel->setVisible(combustivel);
    pnlEstorno->setVisible(estorno);
    btnConfirmarSerial->setVisible(serialLista);
    // With the serial list alone, the general Confirm button disappears and the serial button
    // takes its place. If batches are shown along with the list, for example, both buttons are
    // available.
    btnConfirmar->setVisible(!serialLista || lotes || veiculo || adicionais || combustivel || estorno);
    // The memo takes precedence: when serialMemo and adicionais are both true, the ten fields are
    // hidden and the setting in the other branch is not consulted.
    if (serialMemo) {
        for (QLineEdit* e : edtAdc) e->setVisible(false);
        memoSerial->setVisible(true);
        lblTituloAdicionais->setText(QString::fromUtf8("Número Serial dos Produtos"));
        btnComplemento->setVisible(false);
        btnComplementoProduto->setVisible(false);
    } else if (adicionais) {
        ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
        // When chkLoteCompra is on, the tenth line is hidden but stays in use: carregaItem has
        // loaded ADC10 into it and btnConfirmarClick writes its text back with the others.
        if (c && TextoParaBooleano(c->Busca_Valor_Referencia(QStringLiteral("chkLoteCompra")))) edtAdc[9]->setVisible(false);
    }
    // digitoCfop is overwritten with its inverse, so a second call with estorno would invert it
    // again. The inversion has to come before both naturezas calls, which read the field.
    if (estorno) {
        // The reversal's direction: the caller's first digit inverted.
        digitoCfop = vk::notas::inverteDigitoCfop(digitoCfop);
        // The invoice's own nature is limited to active ones whose name starts with "999 -". The
        // combo for the rows accepts any active nature with the inverted digit.
        naturezas(cbNatureza, QStringLiteral("NOM_NAT LIKE '999 -%' AND CFOP LIKE :d AND NAT_ATIVA = 'T'"));
        naturezas(cbNatInversa, QStringLiteral("CFOP LIKE :d AND NAT_ATIVA = 'T'"));
    }
    // The title and the first field of the panel shown.
    if (lotes) {
        // The tests run in a fixed order, batches first and reversal last, so with batches and
        // vehicle both shown the title and focus belong to the batches.
        setWindowTitle(QStringLiteral("Dados do lote do produto"));
        grdLotes->setFocus();
    } else if (veiculo) {
        setWindowTitle(QStringLiteral("Dados do veiculo"));
        cbTpop->setFocus();
    } else if (serialMemo || serialLista) {
        setWindowTitle(QString::fromUtf8("Número serial "));
        if (serialLista) grdSerial->setFocus();
    } else if (combustivel) {
        setWindowTitle(QString::fromUtf8("Informações especificas para combustível"));
        edtCodAnp->setFocus();
    } else if (adicionais) {
        setWindowTitle(QString::fromUtf8("Observações adicionais do item"));
        edtAdc[0]->setFocus();
    } else if (estorno) {
        setWindowTitle(QStringLiteral("Estorno de nota fiscal"));
        cbNatureza->setFocus();
    }
}

// Spreads a text over the ten fields, one line each, cut at 50 characters; lines after the tenth
// are dropped. Fields beyond the last line keep what they had: a text of three lines replaces
// edtAdc[0] to edtAdc[2] and leaves the other seven alone. An empty text changes nothing.
void TfrmVendasDigObsBd::poeLinhasAdicionais(const QString& texto)
{
    // "\r\n" comes first in the pattern so that a Windows line end counts as one break; otherwise
    // "A\r\nB" would give a blank line between A and B. Blank lines at the end are removed next,
    // while those in the middle stay and clear their field.
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    for (int i = 0; i < linhas.size() && i < 10; ++i) edtAdc[i]->setText(linhas.at(i).left(50));
}

// Lets the user pick a standard text from the search dialog and puts its HIS_NOTA into the line
// fields.
void TfrmVendasDigObsBd::btnComplementoClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const int codigo = u ? u->Busca_dados_padrao({QStringLiteral("Historico")}).toInt() : 0;
    // The code is 0 when there is no dialog helper or the answer is not a number; the fields are
    // then left as they are.
    if (codigo <= 0) return;
    poeLinhasAdicionais(m_ctx.modAplicativo()
                            .primeiraLinha(QStringLiteral("HISTORICOS"), QStringLiteral("COD_HIS = :c"), {{QStringLiteral("c"), codigo}}, QStringLiteral("HIS_NOTA"))
                            .value(QStringLiteral("HIS_NOTA"))
                            .toString());
}

// Takes the text from the product's own record instead of asking: the item's COD_MER is looked up
// as COD_RED in MERCADORIAS. Without an item or with a code of zero or less, nothing happens.
void TfrmVendasDigObsBd::btnComplementoProdutoClick()
{
    const int codigo = m_item ? m_item->FieldByName(QStringLiteral("COD_MER")).AsInteger() : 0;
    if (codigo <= 0) return;
    poeLinhasAdicionais(m_ctx.modAplicativo()
                            .primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}}, QStringLiteral("HIS_ADC"))
                            .value(QStringLiteral("HIS_ADC"))
                            .toString());
}

// Opens the inverse CFOP editor for the current row, with its present nature already selected.
void TfrmVendasDigObsBd::grdEstornoDuploClique()
{
    if (tblDados.IsEmpty()) return;
    lblCfopLinha->setText(tblDados.FieldByName(QStringLiteral("cfop")).AsString());
    // findData gives -1 when the code is not listed; qMax turns that into index 0, the blank
    // entry, rather than leaving the combo with no selection.
    cbNatInversa->setCurrentIndex(qMax(0, cbNatInversa->findData(tblDados.FieldByName(QStringLiteral("cod_nat_i")).AsInteger())));
    pnlInverso->setVisible(true);
    cbNatInversa->setFocus();
}

// Stores the chosen nature in the current row of tblDados, keeping cod_nat_i and cfop_i in step.
// The editor edits no row of its own, so the current record must still be the one that was
// double-clicked.
void TfrmVendasDigObsBd::btnConfirmaInversoClick()
{
    if (tblDados.IsEmpty()) return;
    const int nat = cbNatInversa->currentData().toInt();
    tblDados.Edit();
    tblDados.FieldByName(QStringLiteral("cod_nat_i")).setValue(nat);
    // The CFOP is cut from the entry's text: "5102 - ABC" gives "5102". left(5) matches the size
    // of the field, and the blank entry, whose code is 0, clears the CFOP.
    tblDados.FieldByName(QStringLiteral("cfop_i")).setValue(nat > 0 ? cbNatInversa->currentText().section(QStringLiteral(" - "), 0, 0).left(5) : QString());
    tblDados.Post();
    pnlInverso->setVisible(false);
    grdEstorno->setFocus();
}

// Finds the first row whose cod_nat equals codNat and returns its inverse: the nature's code if
// modo is "COD" in any letter case, otherwise the CFOP. With a row of cod_nat 12, cod_nat_i 40 and
// cfop_i 1202, "cod" gives "40" and another mode gives "1202". No matching row, or a blank value,
// gives "0", so callers do not receive an empty string.
QString TfrmVendasDigObsBd::buscaCfopInverso(int codNat, const QString& modo)
{
    for (int r = 0; r < tblDados.rowCount(); ++r) {
        if (tblDados.valueAt(r, tblDados.fieldIndex(QStringLiteral("cod_nat"))).toInt() != codNat) continue;
        const QString v = modo.compare(QLatin1String("COD"), Qt::CaseInsensitive) == 0
                              ? tblDados.valueAt(r, tblDados.fieldIndex(QStringLiteral("cod_nat_i"))).toString()
                              : tblDados.valueAt(r, tblDados.fieldIndex(QStringLiteral("cfop_i"))).toString();
        return v.trimmed().isEmpty() ? QStringLiteral("0") : v.trimmed();
    }
    return QStringLiteral("0");
}

// Closes the dialog directly, without the checks of btnConfirmarClick. With an empty list the
// item's nro_serie is set to blank.
void TfrmVendasDigObsBd::btnConfirmarSerialClick()
{
    // The number chosen (none when the list is empty).
    const QString numero = tblDados.IsEmpty() ? QString() : tblDados.FieldByName(QStringLiteral("nro_serie")).AsString();
    escreve(QStringLiteral("nro_serie"), numero);
    accept();
}

// Goes through the visible panels one by one. A panel that fails its check shows its message and
// returns, which keeps the dialog open; accept() is reached when none of them refuses. Vehicle and
// fuel values go to the item after their own panel has passed.
void TfrmVendasDigObsBd::btnConfirmarClick()
{
    // isVisibleTo(this) asks whether the panel would be visible within the dialog, so the answer
    // does not depend on the dialog itself being on screen.
    if (pnlLotes->isVisibleTo(this)) {
        // A quantity still being typed has to reach tblDados before the rows are read. If the row
        // cannot be posted, the confirmation stops here.
        if (!grdLotes->postRow()) return;
        QList<vk::notas::LoteDisponivel> lotes;
        QList<Decimal> qtds;
        // The two lists run in parallel: position r in both belongs to row r of tblDados. Values
        // that cannot be read as numbers count as a default Decimal.
        for (int r = 0; r < tblDados.rowCount(); ++r) {
            const auto val = [&](const char* c) { return tblDados.valueAt(r, tblDados.fieldIndex(QLatin1String(c))); };
            lotes.append({val("NLote").toString(), vk::decimalOf(val("QtdLote")).value_or(Decimal()), {}, {}, {}, 0});
            qtds << vk::decimalOf(val("QTD_MER")).value_or(Decimal());
        }
        // A limit set by the caller wins over the item's own quantity: with limiteQuantidade at 5
        // and QTD_MER at 8, the batches are checked against 5.
        const Decimal limite = limiteQuantidade.value_or(m_item ? m_item->FieldByName(QStringLiteral("QTD_MER")).AsDecimal() : Decimal());
        const vk::notas::ChecagemLotes c = vk::notas::confereLotes(lotes, qtds, limite);
        // The message and the verdict are separate: a warning may be shown while ok is true, and
        // the confirmation then goes on.
        if (!c.aviso.isEmpty()) aviso(c.aviso);
        if (!c.ok) return;
    }
    if (pnlVeiculo->isVisibleTo(this)) {
        // The keys are the item's column names, so the same map feeds the completeness check and
        // the loop that writes the fields.
        QVariantMap v{{QStringLiteral("tpop"), codigoDoItem(cbTpop)},       {QStringLiteral("condVeic"), codigoDoItem(cbCondVeic)},
                      {QStringLiteral("espVeic"), codigoDoItem(cbEspVeic)}, {QStringLiteral("tpRest"), codigoDoItem(cbTpRest)},
                      {QStringLiteral("tpComb"), codigoDoItem(cbTpComb)},   {QStringLiteral("tpVeic"), codigoDoItem(cbTpVeic)},
                      {QStringLiteral("ccordenatran"), codigoDoItem(cbCorDenatran)}};
        for (auto it = edtVeiculo.begin(); it != edtVeiculo.end(); ++it) {
            QString t = it.value()->text().trimmed();
            // Turns the text from the user's number format into the Decimal's own text form, which
            // vk::decimalOf can read again for the two year fields below.
            if (it.value()->validator()) t = vk::ui::parseDecimal(t, m_formato).value_or(Decimal()).toString();
            v.insert(it.key(), t);
        }
        if (!vk::notas::veiculoCompleto(v)) {
            aviso(vk::notas::kVeiculoObrigatorio);
            cbTpop->setFocus();
            return;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            // The two years are handed over as whole numbers, so the text 2024 is written as the
            // integer 2024. The remaining values are passed on as text.
            const bool inteiro = it.key() == QLatin1String("anomod") || it.key() == QLatin1String("anofab");
            escreve(it.key(), inteiro ? QVariant(vk::decimalOf(it.value()).value_or(Decimal()).round(0).toInt64()) : it.value());
        }
        // Written apart from the map because it comes from a check box and plays no part in the
        // completeness check.
        escreve(QStringLiteral("vin"), chkVin->isChecked() ? QStringLiteral("R") : QStringLiteral("N"));
    }
    if (pnlCombustivel->isVisibleTo(this)) {
        if (!vk::notas::combustivelCompleto(edtCodAnp->text(), edtUfCons->text())) {
            aviso(vk::notas::kCombustivelObrigatorio);
            edtCodAnp->setFocus();
            return;
        }
        escreve(QStringLiteral("Cod_ANP"), edtCodAnp->text().trimmed());
        escreve(QStringLiteral("Registro_CODIF"), edtCodif->text().trimmed());
        escreve(QStringLiteral("Qtd_temp_cons"), QVariant::fromValue(vk::ui::parseDecimal(edtQtdTempCons->text(), m_formato).value_or(Decimal())));
        // The state is stored in capitals: "sp" is written as "SP".
        escreve(QStringLiteral("Sigla_uf_cons"), edtUfCons->text().trimmed().toUpper());
    }
    if (pnlAdicionais->isVisibleTo(this)) {
        // The memo's lines must be moved into the ten fields first, because the loop below reads
        // the fields and not the memo.
        if (memoSerial->isVisibleTo(this)) poeLinhasAdicionais(memoSerial->toPlainText());
        for (int i = 0; i < 10; ++i) escreve(QStringLiteral("ADC%1").arg(i + 1), edtAdc[i]->text().left(50));
    }
    if (pnlEstorno->isVisibleTo(this)) {
        // Pairs each row's CFOP with the inverse nature chosen for it; a row without a choice goes
        // in with code 0.
        QList<vk::notas::LinhaEstorno> linhas;
        for (int r = 0; r < tblDados.rowCount(); ++r)
            linhas.append({tblDados.valueAt(r, tblDados.fieldIndex(QStringLiteral("cfop"))).toString(),
                           tblDados.valueAt(r, tblDados.fieldIndex(QStringLiteral("cod_nat_i"))).toInt()});
        // The nature, the justification and the rows are checked together, so the user sees each
        // problem in turn before being sent back to the dialog. The reversal panel writes nothing
        // to the item here.
        const QStringList falhas = vk::notas::confereEstorno(cbNatureza->currentData().toInt(), memoJustificativa->toPlainText(), linhas);
        for (const QString& f : falhas) aviso(f);
        if (!falhas.isEmpty()) return;
    }
    accept();
}
