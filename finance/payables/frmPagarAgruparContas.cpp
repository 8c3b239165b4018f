/*
 * Lets the user mark open parcels of one payee and replace them with a new grouped title. Choosing
 * a payee takes a hold on it and loads its parcels into m_linhas, which keeps marks and interest.
 * The grid is only a view of that list: mostra rebuilds it through the boleto filter and records
 * in m_mostradas which parcel each row stands for. Marking and interest change m_linhas and then
 * call mostra, which ends by recomputing the totals. Confirming gathers the marked parcels that
 * are shown, has them checked, and lets go of the hold while the grouping runs.
 */
#include "frmPagarAgruparContas.h"

#include "CamposPagar.h"

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::pagar;

namespace {

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(x, y, largura, 30);
    return b;
}

// Radio buttons exclude each other within one parent. The three list filters belong to the window
// and the two interest modes to the panel, so each group keeps its own choice.
QRadioButton* opcao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    r->setGeometry(x, y, largura, 24);
    return r;
}

} // namespace

// Builds the widgets only; payees and parcels are read when the window is first shown.
TfrmPagarAgruparContas::TfrmPagarAgruparContas(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_reserva(ctx.modAplicativo())
{
    setObjectName(QStringLiteral("frmPagarAgruparContas"));
    setWindowTitle(QStringLiteral("Agrupar contas a pagar"));
    resize(1180, 640);
    using vk::db::FieldType;
    // This order is the order of the values mostra appends, so a new field has to go into both
    // places.
    tblContasPagar.addField(QStringLiteral("NRO_TIT"), FieldType::String, 20);
    tblContasPagar.addField(QStringLiteral("NRO_PAR"), FieldType::Integer);
    tblContasPagar.addField(QStringLiteral("DATA_EMI"), FieldType::Date);
    tblContasPagar.addField(QStringLiteral("DATA_VEN"), FieldType::Date);
    tblContasPagar.addField(QStringLiteral("VLR_PAR"), FieldType::Numeric, 18, 2);
    tblContasPagar.addField(QStringLiteral("VLR_SALDO"), FieldType::Numeric, 18, 2);
    tblContasPagar.addField(QStringLiteral("TOT_PAR"), FieldType::Integer);
    tblContasPagar.addField(QStringLiteral("VLR_JUROS"), FieldType::Numeric, 18, 2);
    tblContasPagar.addField(QStringLiteral("TAX_JDIA"), FieldType::Numeric, 18, 4);
    tblContasPagar.addField(QStringLiteral("BOLETO"), FieldType::String, 20);
    tblContasPagar.addField(QStringLiteral("SELECBOL"), FieldType::String, 10);
    tblContasPagar.CreateDataSet();

    rotulo(this, QStringLiteral("Cadastro de contas"), 8, 8, 150);
    edtCadastro = caixaBeneficiario(this, "edtCadastro", 160, 8, 350);
    // One choice can send both signals, once on picking and once on leaving the box;
    // edtCadastroClick ignores the repeat.
    connect(edtCadastro, &QComboBox::activated, this, &TfrmPagarAgruparContas::edtCadastroClick);
    connect(edtCadastro->lineEdit(), &QLineEdit::editingFinished, this, &TfrmPagarAgruparContas::edtCadastroClick);
    lblOrigem = rotulo(this, QString(), 520, 8, 400);
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    btnSair = new QToolButton(this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Sair"));
    btnSair->setToolTip(QStringLiteral("Fechar Janela"));
    btnSair->setGeometry(1090, 8, 80, 28);
    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);

    rdTodos = opcao(this, "rdTodos", QStringLiteral("Ver todos"), 160, 40, 110);
    rdNaoRecebidos = opcao(this, "rdNaoRecebidos", QStringLiteral("Ver boletos não recebidos"), 280, 40, 200);
    rdRecebidos = opcao(this, "rdRecebidos", QStringLiteral("Ver boletos já recebidos"), 490, 40, 200);
    // Checked before the connections below, so mostra does not run while the grid and labels it
    // uses have yet to be created.
    rdTodos->setChecked(true);
    // A switch of filter toggles two buttons, one off and one on. Acting only on the one going on
    // redraws the list once.
    for (QRadioButton* r : {rdTodos, rdNaoRecebidos, rdRecebidos})
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (ligado) mostra();
        });
    MarcaTodos = botao(this, "MarcaTodos", QStringLiteral("Marcar todos"), 760, 38, 130);
    DesmarcaTodos = botao(this, "DesmarcaTodos", QStringLiteral("Desmarcar todos"), 900, 38, 130);
    connect(MarcaTodos, &QPushButton::clicked, this, &TfrmPagarAgruparContas::MarcaTodosClick);
    connect(DesmarcaTodos, &QPushButton::clicked, this, &TfrmPagarAgruparContas::DesmarcaTodosClick);

    DBGrid1 = new vk::ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 74, 1164, 250);
    DBGrid1->setDataSet(&tblContasPagar);
    DBGrid1->setGridColumns({{QStringLiteral("Título"), QStringLiteral("NRO_TIT"), 140, true, {}},
                             {QStringLiteral("Nº Parcela"), QStringLiteral("NRO_PAR"), 75, true, {}},
                             {QStringLiteral("Emissão"), QStringLiteral("DATA_EMI"), 90, true, {}},
                             {QStringLiteral("Vencimento"), QStringLiteral("DATA_VEN"), 90, true, {}},
                             {QStringLiteral("Valor parcela"), QStringLiteral("VLR_PAR"), 110, true, {}},
                             {QStringLiteral("Valor saldo"), QStringLiteral("VLR_SALDO"), 110, true, {}},
                             {QStringLiteral("Parcelas"), QStringLiteral("TOT_PAR"), 65, true, {}},
                             {QStringLiteral("Valor de juros"), QStringLiteral("VLR_JUROS"), 110, true, {}},
                             {QStringLiteral("% Juro"), QStringLiteral("TAX_JDIA"), 75, true, {}},
                             {QStringLiteral("Boleto"), QStringLiteral("BOLETO"), 105, true, {}},
                             {QStringLiteral("Agrupar parcela"), QStringLiteral("SELECBOL"), 110, true, {}}});
    DBGrid1->dataSetModel().setNumberFormat(vk::ui::regionalFormat());
    // Lets eventFilter catch the space bar before the grid handles it.
    DBGrid1->installEventFilter(this);
    DBGrid1->setToolTip(QStringLiteral("Espaço ou clique em \"Agrupar parcela\" marca ou desmarca a parcela"));
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // Columns count from 0, so 10 is the eleventh, "Agrupar parcela". Inserting a column
        // before it means changing this number.
        if (i.column() == 10) marcaAtual();
    });

    LBLSALDO = rotulo(this, QString(), 8, 330, 380);
    LBLSALDO->setObjectName(QStringLiteral("LBLSALDO"));
    lblCreditos = rotulo(this, QString(), 400, 330, 380);
    lblCreditos->setObjectName(QStringLiteral("lblCreditos"));
    LBLGRUPO = rotulo(this, QString(), 8, 356, 380);
    LBLGRUPO->setObjectName(QStringLiteral("LBLGRUPO"));
    lbljuro = rotulo(this, QString(), 400, 356, 380);
    lbljuro->setObjectName(QStringLiteral("lbljuro"));

    painelAgrupar = new QFrame(this);
    painelAgrupar->setObjectName(QStringLiteral("painelAgrupar"));
    painelAgrupar->setFrameShape(QFrame::StyledPanel);
    painelAgrupar->setGeometry(8, 390, 1164, 240);
    QWidget* pa = painelAgrupar;
    rotulo(pa, QStringLiteral("Data de emissão"), 10, 10, 150);
    edtDataEmi = campoData(pa, "edtDataEmi", 170, 10);
    rotulo(pa, QStringLiteral("Parcelas"), 10, 40, 150);
    edtParcelas = campoInteiro(pa, "edtParcelas", 170, 40, 60, 1, 360);
    rotulo(pa, QStringLiteral("Título"), 10, 70, 150);
    edtTitulo = campoTexto(pa, "edtTitulo", 170, 70, 220, 20);
    // Keeps the title in capitals and restores the cursor, which setText would send to the end.
    connect(edtTitulo, &QLineEdit::textEdited, edtTitulo, [this](const QString& s) {
        const int pos = edtTitulo->cursorPosition();
        edtTitulo->setText(s.toUpper());
        edtTitulo->setCursorPosition(pos);
    });
    rotulo(pa, QStringLiteral("Data do vencimento"), 10, 100, 150);
    edtDataVenc = campoData(pa, "edtDataVenc", 170, 100);
    rotulo(pa, QStringLiteral("Valor do título"), 10, 130, 150);
    EDTVLRTIT = campoValor(pa, "EDTVLRTIT", 170, 130, 140);
    // The value always comes from the marked parcels, so it cannot be typed, and without focus the
    // Enter and Tab order passes it by.
    EDTVLRTIT->setReadOnly(true);
    EDTVLRTIT->setFocusPolicy(Qt::NoFocus);
    rotulo(pa, QStringLiteral("Taxa de juro ao dia"), 420, 10, 150);
    // Four decimals, as many as the TAX_JDIA column holds.
    edtJuro2 = campoValor(pa, "edtJuro2", 580, 10, 90, 4);
    jrcap2 = opcao(pa, "jrcap2", QStringLiteral("Juro capitalizado"), 420, 40, 160);
    jnCap2 = opcao(pa, "jnCap2", QStringLiteral("Juro não capitalizado"), 590, 40, 180);
    jrcap2->setChecked(true);
    // Switching the mode recalculates at once. clicked answers only to the user, so the setChecked
    // above starts no calculation.
    connect(jrcap2, &QRadioButton::clicked, this, &TfrmPagarAgruparContas::caljurosClick);
    connect(jnCap2, &QRadioButton::clicked, this, &TfrmPagarAgruparContas::caljurosClick);
    caljuros = botao(pa, "caljuros", QStringLiteral("Calcular juros"), 420, 70, 160);
    connect(caljuros, &QPushButton::clicked, this, &TfrmPagarAgruparContas::caljurosClick);
    btnconfirmaagrupa = botao(pa, "btnconfirmaagrupa", QStringLiteral("Confirma agrupamento de contas"), 420, 130, 260);
    connect(btnconfirmaagrupa, &QPushButton::clicked, this, &TfrmPagarAgruparContas::btnconfirmaagrupaClick);
}

// The member table and lists are destroyed before the base class deletes the child widgets, so the
// widgets must not call back into this object by then.
TfrmPagarAgruparContas::~TfrmPagarAgruparContas()
{
    // The boxes' last focus-out comes while the window goes: it reaches none of its tables.
    for (QObject* o : findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
}

TfrmFuncoesAplicativo& TfrmPagarAgruparContas::funcoes() const { return *m_ctx.funcoesEmUso(); }

// Loads the data on the first show only. The flag is raised before FormActivate, which may open a
// message, so a further show event cannot start a second load.
void TfrmPagarAgruparContas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_ativada) {
        m_ativada = true;
        FormActivate();
    }
}

// Enter moves on to the next field, unless the payee list is open or a button has the focus; there
// it keeps its usual meaning.
void TfrmPagarAgruparContas::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !edtCadastro->view()->isVisible()
        && !qobject_cast<QPushButton*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmPagarAgruparContas::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        marcaAtual();
        // The key is consumed here, so the grid does not also apply its own handling of the space
        // bar to the selection.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmPagarAgruparContas::FormActivate()
{
    carregaBeneficiarios(edtCadastro, m_ctx.modAplicativo());
    edtCadastroClick();
    // edtCadastroClick can return before it reaches the panel, so the panel's starting values are
    // set here in any case.
    painelAgruparEnter();
    edtCadastro->setFocus();
}

// Loads everything that depends on the payee: hold, parcels, debt, credits and the panel's
// defaults. Marks and interest live only in m_linhas, so changing payee discards them.
void TfrmPagarAgruparContas::edtCadastroClick()
{
    const int cod = beneficiarioEscolhido(edtCadastro);
    if (cod == m_escolhido) return; // the same choice again (Enter, then leaving the box): its marks stay
    // Stored before any message can appear: the message takes the focus from the box, which
    // signals again, and that second call must find the same code and leave.
    m_escolhido = cod;
    // m_mostradas still refers to the old list until mostra rebuilds it, so each path from here on
    // has to reach mostra.
    m_linhas.clear();
    m_devedor = 0;
    const Beneficiario b = leBeneficiario(m_ctx.modAplicativo(), cod);
    lblOrigem->setText(b.codigo ? b.origem + QStringLiteral("   ") + b.cnpjCpf : QString());
    // Another payee releases the one held; a payee another workstation holds is not taken.
    if (!m_reserva.toma(cod)) {
        // The list is already empty, so this clears the grid and the grouped totals as well.
        // Nothing of a payee held elsewhere is shown.
        mostra();
        LBLSALDO->setText(QStringLiteral("SALDO DEVEDOR: R$ ") + textoValor(vk::Decimal(0)));
        lblCreditos->clear();
        MensagemAtencao(kMsgClienteEmOutroTerminal);
        return;
    }
    if (cod > 0) {
        // The oldest due dates come first, and mostra keeps this order in the grid.
        for (const QVariantMap& r : m_ctx.modAplicativo().linhas(QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR = :f"),
                                                                 {{QStringLiteral("f"), cod}}, QStringLiteral("COD_FOR, DATA_VEN, NRO_TIT, NRO_PAR"))) {
            Linha l;
            l.codBarras = r.value(QStringLiteral("COD_BARRAS")).toInt();
            l.nroTit = r.value(QStringLiteral("NRO_TIT")).toString();
            l.nroPar = r.value(QStringLiteral("NRO_PAR")).toInt();
            l.totPar = r.value(QStringLiteral("TOT_PAR")).toInt();
            l.codInd = r.value(QStringLiteral("COD_IND")).toInt();
            l.bolRec = r.value(QStringLiteral("BOL_REC")).toString();
            l.emissao = r.value(QStringLiteral("DATA_EMI")).toDate();
            l.vencimento = r.value(QStringLiteral("DATA_VEN")).toDate();
            l.vlrPar = r.value(QStringLiteral("VLR_PAR")).value<vk::Decimal>();
            l.saldo = r.value(QStringLiteral("VLR_SALDO")).value<vk::Decimal>();
            l.taxa = r.value(QStringLiteral("TAX_JDIA")).value<vk::Decimal>();
            // The balance converted by the parcel's index is what the debt and the grouped total
            // add up. The grid's "Valor saldo" column shows the balance as stored.
            l.valorDinheiro = funcoes().Pagar_ValorPorInd(l.codInd, l.saldo);
            m_devedor += l.valorDinheiro;
            m_linhas.append(l);
        }
    }
    // Credits are shown for information only; they are not taken off the debt or the grouped
    // value.
    vk::Decimal creditos;
    for (const Credito& c : creditosDoFornecedor(m_ctx.modAplicativo(), cod)) creditos += c.saldo;
    LBLSALDO->setText(QStringLiteral("SALDO DEVEDOR: R$ ") + textoValor(m_devedor));
    lblCreditos->setText(QStringLiteral("Créditos acumulados: R$ ") + textoValor(creditos));
    // mostra comes before the panel, because the panel displays the m_agrupado that mostra has
    // just recomputed.
    mostra();
    painelAgruparEnter();
}

bool TfrmPagarAgruparContas::mostrada(const Linha& l) const
{
    if (rdNaoRecebidos->isChecked()) return l.bolRec == QLatin1String("F");
    if (rdRecebidos->isChecked()) return l.bolRec == QLatin1String("T");
    return true;
}

// Turns the grid row into an index of m_linhas, or -1 when there is no valid row. If the filter
// left parcels 1, 4 and 5, row 2 stands for parcel 5.
int TfrmPagarAgruparContas::linhaAtual() const
{
    const int r = DBGrid1->currentRecordRow();
    return r >= 0 && r < m_mostradas.size() ? m_mostradas.at(r) : -1;
}

// Rebuilds the grid from m_linhas and keeps the user on the same parcel where possible. Has to be
// called after each change to marks, interest or filter.
void TfrmPagarAgruparContas::mostra()
{
    // Read before m_mostradas is cleared, since it is translated through that list.
    const int atual = linhaAtual();
    m_mostradas.clear();
    tblContasPagar.EmptyDataSet();
    int linha = -1;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Linha& l = m_linhas.at(i);
        if (!mostrada(l)) continue;
        // The size before the append is the row this parcel is about to get. With parcel 4 current
        // and parcels 1, 4 and 5 passing the filter, the new row is 1.
        if (i == atual) linha = m_mostradas.size();
        m_mostradas.append(i);
        tblContasPagar.AppendRecord({l.nroTit, l.nroPar, l.emissao, l.vencimento, QVariant::fromValue(l.vlrPar), QVariant::fromValue(l.saldo),
                                     l.totPar, QVariant::fromValue(l.juros), QVariant::fromValue(l.taxa),
                                     l.bolRec == QLatin1String("T") ? QStringLiteral("Recebido") : QStringLiteral("Não Recebido"),
                                     l.marcada ? QStringLiteral("Sim") : QStringLiteral("Não")});
    }
    tblContasPagar.First();
    // A current parcel that the filter now hides gives way to the first row.
    DBGrid1->setCurrentRecordRow(m_mostradas.isEmpty() ? -1 : (linha >= 0 ? linha : 0));
    totaliza();
}

// A marked parcel hidden by the filter keeps its mark and counts again as soon as it is shown, so
// switching the filter can change the total.
void TfrmPagarAgruparContas::totaliza()
{
    // Only the marked parcels shown are grouped, so only they are counted.
    m_agrupado = 0;
    m_juros = 0;
    for (int i : m_mostradas) {
        const Linha& l = m_linhas.at(i);
        if (!l.marcada) continue;
        // Two marked parcels of 100,00 with 2,50 interest and 50,00 with none give 152,50 grouped,
        // of which 2,50 is interest.
        m_agrupado += l.valorDinheiro + l.juros;
        m_juros += l.juros;
    }
    // Rounded once, after the sum. This same figure goes to the label, to the value edit and into
    // the grouping request, so the three agree.
    m_agrupado = ArredondaCasas(2, m_agrupado);
    LBLGRUPO->setText(QStringLiteral("SALDO AGRUPADO: R$ ") + textoValor(m_agrupado));
    lbljuro->setText(QStringLiteral("Valor de Juros: R$ ") + textoValor(m_juros));
    mostraValor(EDTVLRTIT, m_agrupado);
}

void TfrmPagarAgruparContas::marcaAtual()
{
    const int i = linhaAtual();
    if (i < 0) return;
    Linha& l = m_linhas[i];
    l.marcada = !l.marcada;
    // An unmarked parcel carries no interest. Marked again, it starts from zero until the interest
    // is calculated once more.
    if (!l.marcada) l.juros = 0;
    mostra();
}

// Marks only the parcels the filter shows, and clears the interest even of those already marked,
// so it has to be calculated again.
void TfrmPagarAgruparContas::MarcaTodosClick()
{
    for (int i : m_mostradas) {
        m_linhas[i].marcada = true;
        m_linhas[i].juros = 0;
    }
    // Called after the loop, not inside it, because mostra rebuilds the m_mostradas being walked.
    mostra();
}

// Parcels hidden by the filter keep their marks and interest.
void TfrmPagarAgruparContas::DesmarcaTodosClick()
{
    for (int i : m_mostradas) {
        m_linhas[i].marcada = false;
        m_linhas[i].juros = 0;
    }
    mostra();
}

// Works out the interest of each marked parcel shown, up to the new due date. The result replaces
// the earlier one, so calculating twice does not add it twice. A change of rate or due date
// reaches the parcels only when this runs, through the button or a click on an interest mode.
void TfrmPagarAgruparContas::caljurosClick()
{
    const vk::Decimal taxa = valorDe(edtJuro2);
    const bool composto = jrcap2->isChecked();
    for (int i : m_mostradas) {
        Linha& l = m_linhas[i];
        if (!l.marcada) continue;
        // The grid then shows the rate used in the calculation in place of the one stored with the
        // parcel.
        l.taxa = taxa;
        // An index-linked parcel never takes interest here.
        l.juros = jurosAgrupamento(l.saldo, l.vencimento, edtDataVenc->date(), taxa, composto, l.codInd > 0);
    }
    mostra();
}

// Sets the panel back to its defaults: today for both dates, one parcel and a zero rate.
void TfrmPagarAgruparContas::painelAgruparEnter()
{
    edtDataVenc->setDate(QDate::currentDate());
    edtDataEmi->setDate(QDate::currentDate());
    edtParcelas->setText(QStringLiteral("1"));
    // The name comes from the payee held, not from the text in the box.
    const QString nome = leBeneficiario(m_ctx.modAplicativo(), m_reserva.codFor()).nome;
    // The edit takes 20 characters. "T.A. " uses 5, the date 10 and the space 1, which leaves 4
    // for the payee's name. The issue date must be set before this line.
    edtTitulo->setText((QStringLiteral("T.A. ") + edtDataEmi->date().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + nome).left(20));
    mostraValor(EDTVLRTIT, m_agrupado);
    mostraValor(edtJuro2, vk::Decimal(0), 4);
}

// Looks only among the rows shown, so a parcel hidden by the filter gives false and the current
// row stays where it was.
bool TfrmPagarAgruparContas::vaiParaParcela(const QString& titulo, int parcela)
{
    for (int r = 0; r < m_mostradas.size(); ++r) {
        const Linha& l = m_linhas.at(m_mostradas.at(r));
        if (l.nroTit == titulo && l.nroPar == parcela) {
            DBGrid1->setCurrentRecordRow(r);
            return true;
        }
    }
    return false;
}

void TfrmPagarAgruparContas::btnconfirmaagrupaClick()
{
    ForcaSeparadorPonto();
    Agrupamento g;
    // The payee held is the one whose parcels are listed, whatever text the box shows at this
    // moment.
    g.codFor = m_reserva.codFor();
    // Takes the same parcels totaliza counted, marked and shown, so the list matches m_agrupado.
    for (int i : m_mostradas) {
        const Linha& l = m_linhas.at(i);
        if (l.marcada) g.parcelas.append({l.codBarras, l.saldo, l.juros});
    }
    const int atual = linhaAtual();
    // The parcel under the cursor is passed as the model, whether marked or not; 0 when there is
    // no current row.
    g.modelo = atual >= 0 ? m_linhas.at(atual).codBarras : 0;
    g.numero = edtTitulo->text();
    g.emissao = edtDataEmi->date();
    g.vencimento = edtDataVenc->date();
    g.nParcelas = inteiroDe(edtParcelas);
    g.taxaDia = valorDe(edtJuro2);
    g.valor = m_agrupado;
    // A result here is a refusal, with its message and the object name of the field concerned. The
    // names given to the widgets in the constructor must therefore match those the check returns.
    if (const auto r = confereAgrupamento(m_ctx.modAplicativo(), g)) {
        MensagemAtencao(r->mensagem);
        // A field that takes no focus, such as the grouped value, is left alone after the message.
        if (auto* w = findChild<QWidget*>(r->campo); w && w->focusPolicy() != Qt::NoFocus) w->setFocus();
        return;
    }
    MensagemAtencao(kMsgAvisoAgrupamento);
    if (!ConfirmaSimNao(QStringLiteral("Confirma agrupamento de títulos ?"))) return;
    // This workstation's hold lets go for the grouping, which locks the parcels itself, and is
    // taken again afterwards.
    m_reserva.libera();
    // From here the payee is taken from g, since the hold that knew it has been released.
    const vk::Gravacao gr = agrupaParcelas(m_ctx, funcoes(), g);
    if (!gr) {
        if (gr.motivo() == QString::fromUtf8(kMsgTransacaoNaoEfetuada)) Tger_uteis::mostraFalhaGravacao(gr.motivo());
        else MensagemAtencao(gr.motivo());
        // Nothing was kept: the marks stay to be confirmed again, while the payee is still ours.
        if (m_reserva.toma(g.codFor)) return;
    }
    // No choice gives -1, so edtCadastroClick does not take this for a repeat and loads the list
    // again. This is reached after a successful grouping, and also after a failed one when the
    // hold could not be regained.
    m_escolhido = -1;
    edtCadastroClick(); // the payee taken up again: marks and interest start afresh
}
