/*
 * Drives the typing of one CT-e: it builds a tabbed window, keeps the notes and the units in two
 * in-memory tables, and hands the result to the `vk::cte` functions that calculate, validate and
 * save it. The window is either locked or in an entry; including a CT-e resets the fields and
 * unlocks the tabs, while confirming or cancelling locks them again and closes the dialog.
 * `cteDaTela` is the meeting point: it turns the screen into one `CteDigitado`, used both to
 * recalculate the amounts shown and to save, so both work from the same figures. It reads the
 * notes and units from the tables, so rows still being typed in the grids have to be posted before
 * saving. The lists are loaded once, at the first showing or the first entry.
 */
#include "frmCteDig.h"

#include <platform/ui/DataBinding.h>
#include <base/frmfuncvkq.h>
#include <core/DialogosArquivo.h>
#include <core/frmBuscaCidades.h>
#include <core/rules/XmlNfeLeitor.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/Query.h>
#include <platform/ui/DataSetModel.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QIntValidator>
#include <QAbstractItemView>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::db::FieldType;

namespace {

// The natures of transport, by their CFOP's digits.
const char* const kCfopsTransporte[] = {"1206", "2206", "3206", "5206", "5351", "5352", "5353", "5354", "5355", "5356", "5357", "5359",
                                        "5360", "5601", "5602", "5603", "5605", "5606", "5932", "5949", "6206", "6351", "6352", "6353",
                                        "6354", "6355", "6356", "6357", "6359", "6360", "6603", "6932", "6949", "7206", "7358", "7949"};

// Each item carries its code as item data, so a code need not equal its position: in the CST list
// code 20 sits at index 1. Read the choice back with `codigo`, not with the index.
void enche(QComboBox* cb, std::initializer_list<std::pair<int, const char*>> itens)
{
    for (const auto& [cod, texto] : itens)
        cb->addItem(QString::fromUtf8(texto), cod);
}

// Selects by code. `findData` answers -1 for a code the list does not hold, which leaves the combo
// with nothing selected instead of keeping the earlier choice.
void escolhe(QComboBox* cb, const QVariant& dado)
{
    cb->setCurrentIndex(cb->findData(dado));
}

// Nothing selected reads as 0. In the lists loaded from the database that stands for "not chosen";
// in the fixed lists 0 is also a real code, such as "0 - Remetente".
int codigo(const QComboBox* cb)
{
    return cb->currentIndex() < 0 ? 0 : cb->currentData().toInt();
}

// Fills a list from a select of code and name.
void encheDe(QComboBox* cb, vk::db::Database& db, vk::db::Transaction& tx, const QString& sql)
{
    cb->clear();
    // The select must give the code in its first column and the caption in its second; they are
    // read by position, so swapping them in the SQL swaps them in the list.
    vk::db::Query q(db, sql, {}, &tx);
    q.Open();
    while (!q.Eof()) {
        cb->addItem(q.Fields(1).AsString(), q.Fields(0).AsInteger());
        q.Next();
    }
    q.Close();
    // Qt selects the first item added to an empty combo. Clearing that keeps the first client or
    // seller from being taken as if the user had chosen it.
    cb->setCurrentIndex(-1);
}

// Strips every separator: "5.351" gives "5351", and a text without digits gives an empty string.
// It is used on CFOPs and access keys, which may be typed or stored with dots or spaces.
QString digitos(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit()) out += c;
    return out;
}

} // namespace

// The order matters: `montaJanela` binds the grids to the two tables, so these get their fields
// first, and the locking call needs the buttons and tabs already made. The database is not touched
// here; the lists wait for `FormActivate`.
TfrmCteDig::TfrmCteDig(const Contexto& ctx, int regime, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_regime(regime), m_formato(TfrmCadastroPadrao::formatoNumeros())
{
    setObjectName(QStringLiteral("frmCteDig"));
    setWindowTitle(QString::fromUtf8("Digitação de conhecimento de transporte eletrônico - CTe"));
    const FieldType S = FieldType::String, I = FieldType::Integer, N = FieldType::Numeric, D = FieldType::Date;
    // Each entry is name, type, size and decimal places. The grid columns, the row check,
    // `leXmlNota` and `cteDaTela` look these fields up by the same text, so a rename here has to
    // be made in all of them; the compiler will not catch a mismatch.
    for (const auto& [nome, tipo, tam, esc] : std::initializer_list<std::tuple<const char*, FieldType, int, int>>{
             {"modelo", I, 0, 0}, {"nro_nota", I, 0, 0}, {"serie", I, 0, 0}, {"data_emi", D, 0, 0}, {"cfop", S, 5, 0}, {"chavenfe", S, 44, 0},
             {"nPeso", N, 18, 4}, {"vProd", N, 15, 2}, {"vTot", N, 15, 2}, {"vbc", N, 15, 2}, {"vIcms", N, 15, 2}, {"vbcSt", N, 15, 2},
             {"vicmst", N, 15, 2}})
        tblItens.addField(QLatin1String(nome), tipo, tam, esc);
    tblItens.CreateDataSet();
    tblUnidade.addField(QStringLiteral("cod_unidade"), I);
    tblUnidade.addField(QStringLiteral("desc_unidade"), S, 20);
    tblUnidade.addField(QStringLiteral("qtd_unidade"), N, 18, 4);
    tblUnidade.CreateDataSet();
    montaJanela();
    Habilita_desabilita_painel(1);
}

TfrmCteDig::~TfrmCteDig() = default;

// Builds the controls tab by tab, placing them with small local helpers in the order they are
// written. Moving a `poe` call therefore moves the control on screen and shifts those after it.
// The ICMS controls are hidden at the end, when all of them have their place in the layout.
void TfrmCteDig::montaJanela()
{
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    // Takes the member pointer by reference and fills it, so each button member is valid from its
    // own call on; the `connect` calls below depend on that.
    auto botao = [this, barra](QToolButton*& b, const char* nome, const char* texto) {
        b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(b);
    };
    botao(btnSair, "btnSair", "Voltar");
    botao(btnIncluirCte, "btnIncluirCte", "Incluir CTE");
    botao(btnConfirmaCte, "btnConfirmaCte", "Confirmar CTE");
    botao(btnCancelaCte, "btnCancelaCte", "Cancelar CTE");
    barra->addStretch();
    v->addLayout(barra);
    connect(btnSair, &QToolButton::clicked, this, [this] { reject(); });
    connect(btnIncluirCte, &QToolButton::clicked, this, &TfrmCteDig::btnIncluirCteClick);
    connect(btnConfirmaCte, &QToolButton::clicked, this, [this] { btnConfirmaCteClick(); });
    connect(btnCancelaCte, &QToolButton::clicked, this, &TfrmCteDig::btnCancelaCteClick);

    pgcCte = new QTabWidget(this);
    pgcCte->setObjectName(QStringLiteral("pgcCte"));
    v->addWidget(pgcCte, 1);
    // Running position within a tab. `linha` is the next grid row and `coluna` the half of it, 0
    // or 1; each half uses two layout columns, one for the caption and one for the control.
    struct Aba {
        QWidget* w;
        QGridLayout* g;
        int linha = 0, coluna = 0;
    };
    auto aba = [this](const char* titulo) {
        Aba a;
        a.w = new QWidget;
        a.g = new QGridLayout(a.w);
        // Columns 1 and 3 hold the controls, so the spare width goes to them and the captions keep
        // their natural size.
        a.g->setColumnStretch(1, 1);
        a.g->setColumnStretch(3, 1);
        pgcCte->addTab(a.w, QString::fromUtf8(titulo));
        return a;
    };
    // Caption and control in the next place of a two-column tab (a wide one takes the line).
    auto poe = [](Aba& a, const char* legenda, QWidget* c, const char* nome, bool largo = false) {
        c->setObjectName(QLatin1String(nome));
        // A wide control cannot start in the right half. With `linha` 1 and `coluna` 1 it moves to
        // row 2, column 0, and the right half of row 1 stays empty.
        if (largo && a.coluna == 1) {
            ++a.linha;
            a.coluna = 0;
        }
        a.g->addWidget(new QLabel(QString::fromUtf8(legenda)), a.linha, a.coluna * 2);
        // For `coluna` 1 the caption lands in layout column 2 and the control in column 3. A wide
        // control starts in column 1 and spans three, covering columns 1 to 3.
        a.g->addWidget(c, a.linha, a.coluna * 2 + 1, 1, largo ? 3 : 1);
        // A wide control, or one in the right half, completes the row, so the next control starts
        // a new one; otherwise the right half of the same row comes next.
        if (largo || a.coluna == 1) {
            ++a.linha;
            a.coluna = 0;
        } else {
            a.coluna = 1;
        }
        return c;
    };
    auto numero = [this]() {
        auto* e = new QLineEdit;
        e->setAlignment(Qt::AlignRight);
        // Amounts take digits and the separators only: no sign, no letters.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]{0,20}")), e));
        // Every field made here recalculates the whole document when its edit ends, by Enter or by
        // leaving it. `editingFinished` does not fire on `setText`, so `CalculaValores` can write
        // into these same fields without calling itself again.
        connect(e, &QLineEdit::editingFinished, this, &TfrmCteDig::CalculaValores);
        return e;
    };
    auto data = [] {
        auto* d = new QDateEdit;
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    auto maiusculas = [](QLineEdit* e, int max) {
        e->setMaxLength(max);
        vk::ui::keepUpperCase(e);
        return e;
    };

    // Data.
    Aba d = aba("Dados");
    poe(d, "Natureza da operação", edtNat = new QComboBox, "edtNat");
    poe(d, "CFOP", EDTCFOP = new QLineEdit, "EDTCFOP");
    EDTCFOP->setReadOnly(true);
    poe(d, "Data de emissão", edtDtEmis = data(), "edtDtEmis");
    poe(d, "Hora da saída", edtHoraSai = new QLineEdit, "edtHoraSai");
    // With this mask `text()` keeps the colons, so an hour left blank reads as "::" and not as an
    // empty string.
    edtHoraSai->setInputMask(QStringLiteral("99:99:99"));
    poe(d, "Tipo do serviço", edtTpServ = new QComboBox, "edtTpServ");
    poe(d, "Tipo de CTE", edtTpCte = new QComboBox, "edtTpCte");
    poe(d, "Chave do CTE referenciado", edtCteRef = new QLineEdit, "edtCteRef", true);
    // Leaves room for a 44-digit access key typed in groups of four, which adds ten separators;
    // `cteDaTela` keeps only the digits.
    edtCteRef->setMaxLength(54);
    {
        auto* l = new QWidget;
        auto* h = new QHBoxLayout(l);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edtUfIni = new QLineEdit);
        h->addWidget(edtCidIni = new QLineEdit, 1);
        h->addWidget(btnBuscaCidadeini = new QToolButton);
        edtUfIni->setObjectName(QStringLiteral("edtUfIni"));
        edtCidIni->setObjectName(QStringLiteral("edtCidIni"));
        btnBuscaCidadeini->setObjectName(QStringLiteral("btnBuscaCidadeini"));
        poe(d, "Local do iníco da prestação do serviço", l, "pnlCidadeIni", true);
        auto* f = new QWidget;
        auto* hf = new QHBoxLayout(f);
        hf->setContentsMargins(0, 0, 0, 0);
        hf->addWidget(edtUfFim = new QLineEdit);
        hf->addWidget(edtCidFim = new QLineEdit, 1);
        hf->addWidget(btnBuscaCidadeFim = new QToolButton);
        edtUfFim->setObjectName(QStringLiteral("edtUfFim"));
        edtCidFim->setObjectName(QStringLiteral("edtCidFim"));
        btnBuscaCidadeFim->setObjectName(QStringLiteral("btnBuscaCidadeFim"));
        poe(d, "Local do término da prestação do serviço", f, "pnlCidadeFim", true);
        // City and state are filled by `escolheCidade` from the city search, not typed, so the
        // pair comes from a single choice.
        for (QLineEdit* e : {edtUfIni, edtCidIni, edtUfFim, edtCidFim}) e->setReadOnly(true);
        for (QLineEdit* e : {edtUfIni, edtUfFim}) e->setMaximumWidth(40);
        btnBuscaCidadeini->setToolTip(QStringLiteral("Localizar cidade de inicio"));
        btnBuscaCidadeFim->setToolTip(QStringLiteral("Localizar cidade final"));
        // One handler serves both buttons, with the flag telling which end of the trip it fills.
        // The flag is copied into the lambda because the loop variable is gone by the time of the
        // click.
        for (auto [b, inicio] : {std::pair{btnBuscaCidadeini, true}, {btnBuscaCidadeFim, false}})
            connect(b, &QToolButton::clicked, this, [this, inicio = inicio] {
                const auto c = TfrmBuscaCidades::escolheCidade(this, inicio ? edtCidIni->text() : edtCidFim->text(),
                                                               inicio ? edtUfIni->text() : edtUfFim->text());
                // Leaving the search without a choice keeps the city already shown.
                if (c) escolheCidade(inicio, c->cidade, c->uf);
            });
    }
    poe(d, "Data prevista da entrega", edtDataPrevista = data(), "edtDataPrevista");
    poe(d, "Tomador", edtTomador = new QComboBox, "edtTomador");
    poe(d, "Vendedor", edtVendedor = new QComboBox, "edtVendedor");
    poe(d, "Comissão", edtComissao = numero(), "edtComissao");
    poe(d, "Email para enviar o CTE", maiusculas(edtEMailcte = new QLineEdit, 140), "edtEMailcte", true);
    // This drops every receiver of `textEdited` on the field, not just the one for upper case. A
    // handler added for this signal has to be connected after this line.
    edtEMailcte->disconnect(edtEMailcte, &QLineEdit::textEdited, nullptr, nullptr); // addresses keep their case
    d.g->setRowStretch(d.linha + 1, 1);
    enche(edtTpServ, {{0, "0 - Normal"}, {1, "1 - Subcontratação"}, {2, "2 - Redespacho"}, {3, "3 - Redespacho intermediário"}});
    enche(edtTpCte, {{0, "0 - CT-e Normal"}, {1, "1 - CT-e de complemento de valores"}, {2, "2 - CT-e de anulação de débito"},
                     {3, "3 - CT-e substituto do CT-e anulado"}});
    enche(edtTomador, {{0, "0 - Remetente"}, {1, "1 - Expedidor"}, {2, "2 - Recebedor"}, {3, "3 - Destinatário"}});
    // `activated` fires for a choice made by the user and not for `setCurrentIndex`, so resetting
    // the lists for a new entry runs no lookup of the CFOP or the commission.
    connect(edtNat, &QComboBox::activated, this, &TfrmCteDig::edtNatClick);
    connect(edtVendedor, &QComboBox::activated, this, &TfrmCteDig::edtVendedorClick);

    // Parties.
    Aba p = aba("Remetente / Destinatário / Expedidor / Recebedor");
    poe(p, "Remetente", edtRemetente = new QComboBox, "edtRemetente", true);
    poe(p, "Destinatário", edtDestinatario = new QComboBox, "edtDestinatario", true);
    poe(p, "", chkComExpedido = new QCheckBox(QStringLiteral("Com Expedidor")), "chkComExpedido", true);
    poe(p, "Expedidor", edtExpedidor = new QComboBox, "edtExpedidor", true);
    poe(p, "", chkcomRecbedor = new QCheckBox(QStringLiteral("Com Recebedor")), "chkcomRecbedor", true);
    poe(p, "Recebedor", edtRecebedor = new QComboBox, "edtRecebedor", true);
    p.g->setRowStretch(p.linha + 1, 1);
    // The check boxes start unchecked and `toggled` fires only on a change, so the two lists must
    // be disabled by hand to match them at the start.
    edtExpedidor->setEnabled(false);
    edtRecebedor->setEnabled(false);
    connect(chkComExpedido, &QCheckBox::toggled, edtExpedidor, &QWidget::setEnabled);
    connect(chkcomRecbedor, &QCheckBox::toggled, edtRecebedor, &QWidget::setEnabled);

    // Notes and units.
    Aba n = aba("Notas Fiscais / Volumes / Unidades");
    poe(n, "Produto predominante da carga", maiusculas(edtProdPredo = new QLineEdit, 60), "edtProdPredo");
    poe(n, "Outras características da carga", maiusculas(edtOutrasCAr = new QLineEdit, 30), "edtOutrasCAr");
    poe(n, "Valor total das mercadorias", edtVlrTotMercad = numero(), "edtVlrTotMercad");
    edtVlrTotMercad->setReadOnly(true);
    btnxml = new QToolButton;
    btnxml->setText(QStringLiteral("XML"));
    btnxml->setToolTip(QStringLiteral("Localizar arquivo XML"));
    poe(n, "", btnxml, "btnxml");
    connect(btnxml, &QToolButton::clicked, this, [this] {
        const QString arquivo = vk::core::escolheArquivoXml(this);
        if (!arquivo.isEmpty()) leXmlNota(arquivo);
    });
    // The grid below takes the full width and must start on a fresh row. The four controls above
    // already fill rows 0 and 1, so this acts only if their number becomes odd.
    if (n.coluna == 1) {
        ++n.linha;
        n.coluna = 0;
    }
    gridNotas = new vk::ui::ItemGrid;
    gridNotas->setDataSet(&tblItens);
    gridNotas->setGridColumns({{QStringLiteral("Modelo"), QStringLiteral("modelo"), 60, false, {}},
                               {QStringLiteral("Nota Fiscal"), QStringLiteral("nro_nota"), 80, false, {}},
                               {QString::fromUtf8("Série"), QStringLiteral("serie"), 50, false, {}},
                               {QStringLiteral("Data"), QStringLiteral("data_emi"), 90, false, {}},
                               {QStringLiteral("Cfop"), QStringLiteral("cfop"), 55, false, {}},
                               {QStringLiteral("Chave NFE"), QStringLiteral("chavenfe"), 330, false, {}},
                               {QStringLiteral("Peso"), QStringLiteral("nPeso"), 80, false, {}},
                               {QStringLiteral("Total Produtos"), QStringLiteral("vProd"), 100, false, {}},
                               {QStringLiteral("Total Nota"), QStringLiteral("vTot"), 100, false, {}},
                               {QStringLiteral("Base Icms"), QStringLiteral("vbc"), 90, false, {}},
                               {QStringLiteral("Valor Icms"), QStringLiteral("vIcms"), 90, false, {}},
                               {QStringLiteral("Base Icms ST"), QStringLiteral("vbcSt"), 90, false, {}},
                               {QStringLiteral("Valor Icms ST"), QStringLiteral("vicmst"), 90, false, {}}});
    gridNotas->setAllowInsert(true);
    gridNotas->setAllowDelete(true);
    gridNotas->setDeleteQuestion(QStringLiteral("Eliminar nota ?"));
    gridNotas->setNumberFormat(m_formato, {{QStringLiteral("nPeso"), 4}});
    // The answer is the message that refuses the cell, and an empty string accepts it. A blank
    // model is refused while 0 is accepted, hence the separate null test: `toInt` alone would read
    // both as 0.
    gridNotas->setCellValidator(QStringLiteral("modelo"), [](int, const QVariant& v) {
        const int m = v.toInt();
        return v.isNull() || (m != 55 && m != 1 && m != 4 && m != 0) ? QStringLiteral("Modelo: 55, 1, 4 ou 0") : QString();
    });
    // Each model has its own required fields; the key of an NF-e is checked by its digits.
    gridNotas->setRowCheck([this](int row) {
        // Read through the grid: the row being typed holds its typing there.
        auto campo = [&](const char* f) { return gridNotas->dataSetModel().value(row, QLatin1String(f)); };
        // Picks which set of rules applies: 55 checks the key alone, 0 asks for a number and a
        // total, and the remaining models, 1 and 4, go through the full list.
        const int modelo = campo("modelo").toInt();
        QStringList m;
        if (modelo == 55) {
            const QString r = vk::nfe::Verifica_Chave_NFE(digitos(campo("chavenfe").toString()), QString(), QString(), QString(), QStringLiteral("\r\n"));
            // Any answer other than "OK" is taken as the text to show. It is trimmed because the
            // messages are joined with their own line breaks below.
            if (r != QLatin1String("OK")) m << r.trimmed();
        } else if (modelo == 0) {
            if (campo("nro_nota").toInt() < 1) m << QString::fromUtf8("Número da declaraca não informado");
            if (vk::decimalOf(campo("vTot")).value_or(Decimal()) <= Decimal()) m << QString::fromUtf8("Valor da declaracao não informado");
        } else {
            // All failures are gathered before answering, so the user sees them together. Series 0
            // passes, while the number must be at least 1 and both amounts above zero; an amount
            // left blank counts as zero and is refused.
            if (campo("nro_nota").toInt() < 1) m << QString::fromUtf8("Número da nota não informado");
            if (campo("serie").toInt() < 0) m << QString::fromUtf8("Série da nota inválido");
            if (campo("cfop").toString().trimmed().isEmpty()) m << QString::fromUtf8("CFOP não informado");
            if (vk::decimalOf(campo("vProd")).value_or(Decimal()) <= Decimal()) m << QString::fromUtf8("Valor dos produtos não informado");
            if (vk::decimalOf(campo("vTot")).value_or(Decimal()) <= Decimal()) m << QString::fromUtf8("Valor total da nota não informado");
        }
        return m.isEmpty() ? QString() : QStringLiteral("Campos rejeitados:\n") + m.join(QLatin1Char('\n'));
    });
    // The goods value is the notes' total: it follows every note posted or deleted.
    connect(gridNotas, &vk::ui::ItemGrid::cellChanged, this, &TfrmCteDig::somaMercadorias);
    connect(gridNotas, &vk::ui::ItemGrid::rowPosted, this, &TfrmCteDig::somaMercadorias);
    connect(gridNotas, &vk::ui::ItemGrid::rowDeleted, this, &TfrmCteDig::somaMercadorias);
    n.g->addWidget(gridNotas, n.linha++, 0, 1, 4);
    gridUnidade = new vk::ui::ItemGrid;
    gridUnidade->setDataSet(&tblUnidade);
    gridUnidade->setGridColumns({{QString::fromUtf8("Código"), QStringLiteral("cod_unidade"), 70, false, {}},
                                 {QString::fromUtf8("Descrição"), QStringLiteral("desc_unidade"), 260, false, {}},
                                 {QStringLiteral("Quantidade"), QStringLiteral("qtd_unidade"), 110, false, {}}});
    gridUnidade->setAllowInsert(true);
    gridUnidade->setAllowDelete(true);
    gridUnidade->setDeleteQuestion(QStringLiteral("Eliminar unidade ?"));
    gridUnidade->setNumberFormat(m_formato, {{QStringLiteral("qtd_unidade"), 4}});
    // Blank is tested apart from the range, as it would otherwise read as 0, which is a valid unit
    // code.
    gridUnidade->setCellValidator(QStringLiteral("cod_unidade"), [](int, const QVariant& v) {
        return v.isNull() || v.toInt() < 0 || v.toInt() > 5 ? QString::fromUtf8("Código da unidade: 0 a 5") : QString();
    });
    // The same contract as the notes' check: an empty answer accepts the row. A unit needs a
    // description that is not just spaces and a quantity above zero, so 0.0001 passes and a blank
    // does not.
    gridUnidade->setRowCheck([this](int row) {
        auto campo = [&](const char* f) { return gridUnidade->dataSetModel().value(row, QLatin1String(f)); };
        QStringList m;
        if (campo("desc_unidade").toString().trimmed().isEmpty())
            m << QString::fromUtf8("Descrição não informada");
        if (vk::decimalOf(campo("qtd_unidade")).value_or(Decimal()) <= Decimal())
            m << QString::fromUtf8("Quantidade não informada");
        return m.isEmpty() ? QString() : QStringLiteral("Campos rejeitados:\n") + m.join(QLatin1Char('\n'));
    });
    n.g->addWidget(gridUnidade, n.linha++, 0, 1, 4);
    // `linha` has moved past both grids: the notes went to row 2 and the units to row 3, leaving
    // it at 4. The two rows share the spare height 3 to 2 in favour of the notes.
    n.g->setRowStretch(n.linha - 2, 3);
    n.g->setRowStretch(n.linha - 1, 2);

    // Values.
    Aba va = aba("Valores do CTE");
    poe(va, "Valor frete", edtValorFrete = numero(), "edtValorFrete");
    poe(va, "Valor do seguro", edtValorSeguro = numero(), "edtValorSeguro");
    poe(va, "Valor de outros", edtValorOutros = numero(), "edtValorOutros");
    poe(va, "Frete / Peso / Volume", edtFretePeso = numero(), "edtFretePeso");
    poe(va, "Valor SEC/CAT", edtValorSecCat = numero(), "edtValorSecCat");
    poe(va, "Valor despacho", edtValorDespacho = numero(), "edtValorDespacho");
    poe(va, "Valor pedágio", edtValorPedagio = numero(), "edtValorPedagio");
    poe(va, "Valor desconto", edtValorDesconto = numero(), "edtValorDesconto");
    poe(va, "Valor total prestação de serviço", edtValorTotalServico = numero(), "edtValorTotalServico");
    poe(va, "Valor a receber", edtValorReceber = numero(), "edtValorReceber");
    // Written by `CalculaValores` from the calculated total; it is never read back from the
    // screen, so typing here would have no effect on what is saved.
    edtValorTotalServico->setReadOnly(true);
    poe(va, "CST", edtcst = new QComboBox, "edtcst");
    enche(edtcst, {{0, "000  = Tributado integral"}, {20, "020  = Reducao de base de cálculo"}, {40, "040  = Isenta"}, {41, "041  = nao tributada"},
                   {51, "051  = diferimento"}, {60, "060  = cobrado anterior por subs. tributaria"}, {90, "090  = Outros"}});
    connect(edtcst, &QComboBox::activated, this, &TfrmCteDig::CalculaValores);
    poe(va, "% Base de Icms", edtValorBaseIcms = numero(), "edtValorBaseIcms");
    poe(va, "Base de ICMS", edtBaseIcm = numero(), "edtBaseIcm");
    poe(va, "% de ICMS", edtAliqIcms = numero(), "edtAliqIcms");
    poe(va, "Valor do ICMS", edtValorIcm = numero(), "edtValorIcm");
    edtBaseIcm->setReadOnly(true);
    edtValorIcm->setReadOnly(true);
    poe(va, "Forma de pagamento", edtFormaPgto = new QComboBox, "edtFormaPgto");
    poe(va, "Quem paga", edtQuemPaga = new QComboBox, "edtQuemPaga");
    enche(edtFormaPgto, {{0, "0 - CIF - pago"}, {1, "1 - FOB - a pagar"}, {2, "2 - Outros"}});
    enche(edtQuemPaga, {{0, "0 - Remetente"}, {1, "1 - Destinatário"}});
    connect(edtFormaPgto, &QComboBox::activated, this, &TfrmCteDig::edtFormaPgtoClick);
    pnlReceber = new QFrame;
    pnlReceber->setObjectName(QStringLiteral("pnlReceber"));
    {
        auto* h = new QHBoxLayout(pnlReceber);
        h->addWidget(new QLabel(QString::fromUtf8("Data do 1º vencimento")));
        h->addWidget(edtDataVenc = data());
        edtDataVenc->setObjectName(QStringLiteral("edtDataVenc"));
        h->addWidget(new QLabel(QString::fromUtf8("Nº de parcelas")));
        h->addWidget(edtVezes = new QLineEdit);
        edtVezes->setObjectName(QStringLiteral("edtVezes"));
        // An empty field is still possible while the validator is active, as Qt treats it as an
        // unfinished value; `cteDaTela` then reads 0 instalments.
        edtVezes->setValidator(new QIntValidator(1, 99, edtVezes));
        h->addStretch();
    }
    pnlCaixa = new QFrame;
    pnlCaixa->setObjectName(QStringLiteral("pnlCaixa"));
    {
        auto* h = new QHBoxLayout(pnlCaixa);
        h->addWidget(new QLabel(QStringLiteral("Plano de contas")));
        h->addWidget(edtPlanoContas = new QLineEdit(QStringLiteral("00.000.000.000.000.000")));
        edtPlanoContas->setObjectName(QStringLiteral("edtPlanoContas"));
        edtPlanoContas->setReadOnly(true);
        edtPlanoContas->setMinimumWidth(200);
        h->addWidget(lblNomePlano = new QLabel);
        h->addWidget(new QLabel(QString::fromUtf8("Conta bancária")));
        h->addWidget(pc_Rec_Din = new QComboBox, 1);
        pc_Rec_Din->setObjectName(QStringLiteral("pc_Rec_Din"));
    }
    // The row is advanced before placing because "Quem paga" occupies the left half of the current
    // one. Here `linha` goes from 8 to 9 for this panel and to 10 for the next, and the stretch
    // goes to row 11. `edtFormaPgtoClick` shows one of the two at most.
    va.g->addWidget(pnlReceber, ++va.linha, 0, 1, 4);
    va.g->addWidget(pnlCaixa, ++va.linha, 0, 1, 4);
    va.g->setRowStretch(va.linha + 1, 1);

    // Insurance and vehicles.
    Aba s = aba("Seguro / Veiculos");
    poe(s, "Responsável pelo seguro", edtRespSeguro = new QComboBox, "edtRespSeguro");
    enche(edtRespSeguro, {{0, "0 - Remetente"}, {1, "1 - Expedidor"}, {2, "2 - Recebedor"}, {3, "3 - Destinatário"}, {4, "4 - Emitente do CTE"},
                          {5, "5 - Tomador de serviço"}});
    poe(s, "Nome da Seguradora", maiusculas(edtNomeSeg = new QLineEdit, 30), "edtNomeSeg");
    poe(s, "Nº da Apólice", maiusculas(edtNApol = new QLineEdit, 20), "edtNApol");
    poe(s, "Valor do Seguro", edtVlrApol = numero(), "edtVlrApol");
    poe(s, "Veículo 1", edtVeic1 = new QComboBox, "edtVeic1");
    poe(s, "Veículo 2", edtVeic2 = new QComboBox, "edtVeic2");
    poe(s, "Veículo 3", edtVeic3 = new QComboBox, "edtVeic3");
    poe(s, "Veículo 4", edtVeic4 = new QComboBox, "edtVeic4");
    poe(s, "Motorista", edtMotorista = new QComboBox, "edtMotorista");
    s.g->setRowStretch(s.linha + 1, 1);

    // Complements.
    Aba c = aba("Complementos");
    poe(c, "Caracteristica adicionais do transporte", maiusculas(edtAdcTrans = new QLineEdit, 15), "edtAdcTrans");
    poe(c, "Caracteristica adicionais do serviço", maiusculas(edtAdcServ = new QLineEdit, 30), "edtAdcServ");
    poe(c, "Funcionário", maiusculas(edtNomFunc = new QLineEdit, 20), "edtNomFunc");
    poe(c, "Município de origem para efeito do cálculo do frete", maiusculas(edtCidOriCalc = new QLineEdit, 40), "edtCidOriCalc", true);
    poe(c, "Município de destino para efeito do cálculo do frete", maiusculas(edtCidDestCalc = new QLineEdit, 40), "edtCidDestCalc", true);
    poe(c, "", chkRetira = new QCheckBox(QString::fromUtf8("Recebedor retira no aeroporto, filial, porto ou estação de destino")), "chkRetira", true);
    poe(c, "Detalhes da retirada", maiusculas(edtDetRetirada = new QLineEdit, 100), "edtDetRetirada", true);
    poe(c, "Observações gerais", edtObs = new QPlainTextEdit, "edtObs", true);
    // The memo is wide, so placing it already moved `linha` on; its own row is the one before, and
    // that row takes the spare height.
    c.g->setRowStretch(c.linha - 1, 1);

    // Only the normal regime shows the ICMS fields.
    const bool normal = m_regime == 3;
    for (QWidget* w : {static_cast<QWidget*>(edtcst), static_cast<QWidget*>(edtValorBaseIcms), static_cast<QWidget*>(edtBaseIcm),
                       static_cast<QWidget*>(edtAliqIcms), static_cast<QWidget*>(edtValorIcm)}) {
        w->setVisible(normal);
        // The captions have no member of their own, so each is found from its control: it sits one
        // column to the left in the same row. The CST list in column 1 leads to the caption in
        // column 0, the base percentage in column 3 to the one in column 2.
        const int i = va.g->indexOf(w);
        int r, col, rs, cs;
        va.g->getItemPosition(i, &r, &col, &rs, &cs);
        if (QLayoutItem* l = va.g->itemAtPosition(r, col - 1); l && l->widget()) l->widget()->setVisible(normal);
    }
}

// Fills the lists from the database. Each list ends with nothing selected, so it must run before
// the fields are reset or set for an entry, never during one.
void TfrmCteDig::carregaListas()
{
    TdtmAplicativo& a = m_ctx.modAplicativo();
    a.dtmConectBanco(true);
    QStringList cfops;
    // Each CFOP goes in twice, plain and with a dot after its first digit, such as '5351' and
    // '5.351', so a nature is found whichever way its CFOP is stored.
    for (const char* c : kCfopsTransporte) cfops << QStringLiteral("'%1'").arg(QLatin1String(c)) << QStringLiteral("'%1.%2'").arg(QLatin1String(c, 1), QLatin1String(c + 1));
    // The list's CFOPs are the program's own constants.
    encheDe(edtNat, a.mainDb, a.mainTx,
            QStringLiteral("SELECT COD_NAT, NOM_NAT FROM NATUREZA WHERE NAT_ATIVA = 'T' AND CFOP IN (%1) ORDER BY CFOP").arg(cfops.join(QLatin1Char(','))));
    encheDe(edtVendedor, a.mainDb, a.mainTx, QStringLiteral("SELECT COD_VEN, NOM_VEN FROM VENDEDORES ORDER BY NOM_VEN"));
    encheDe(edtMotorista, a.mainDb, a.mainTx, QStringLiteral("SELECT COD_MEC, NOM_MEC FROM MECANICO ORDER BY NOM_MEC"));
    // `COALESCE` keeps a vehicle without a state in the list with a readable caption, since
    // joining a null with `||` makes the whole text null.
    for (QComboBox* cb : {edtVeic1, edtVeic2, edtVeic3, edtVeic4})
        encheDe(cb, a.mainDb, a.mainTx,
                QStringLiteral("SELECT V.COD_VEI, V.PLA_VEI || ' - ' || V.DESC_VEI || ' - ' || COALESCE(V.UF_VEI, '') FROM VEICULOS V "
                               "WHERE V.COD_CLI = 0 ORDER BY V.DESC_VEI"));
    TdtmReceber& r = m_ctx.modReceber();
    r.dtmConectBanco(true);
    for (QComboBox* cb : {edtRemetente, edtDestinatario, edtExpedidor, edtRecebedor})
        encheDe(cb, r.mainDb, r.mainTx, QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES WHERE ATIVO = 'A' ORDER BY NOME"));
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // Without the settings object the flag is false, which keeps the cash panel hidden and stops
    // `cteDaTela` from asking for a cash entry.
    m_livroCaixa = f && TextoParaBooleano(f->Busca_Valor_Referencia(QStringLiteral("chkLib_Lanc_Cx_Geral")));
    if (m_livroCaixa && f) {
        TdtmCaixaVKQ& cx = m_ctx.modCaixa();
        cx.dtmConectBanco(true);
        encheDe(pc_Rec_Din, cx.mainDb, cx.mainTx, QStringLiteral("SELECT COD_CON, NOM_CON FROM CONTAS_DINHEIRO ORDER BY NOM_CON"));
        edtPlanoContas->setText(f->Busca_Valor_Referencia(QStringLiteral("pc_Venda_Vista")));
        QString nome;
        f->PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome);
        lblNomePlano->setText(nome);
        // The leading "0" makes a setting without digits read as 0 and changes no other value:
        // "012" still converts to 12. If no account has that code, nothing is selected.
        escolhe(pc_Rec_Din, (QStringLiteral("0") + TfrmFuncoesAplicativo::soNumero(f->Busca_Valor_Referencia(QStringLiteral("pc_Ven_din")))).toInt());
    }
}

// Qt calls this at each showing, so the work that must happen once is guarded inside
// `FormActivate`.
void TfrmCteDig::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Runs its body once per window, whichever comes first, the showing or an entry started from code.
// The flag is set before loading, so a second call arriving while the lists load returns at once
// instead of filling them again.
void TfrmCteDig::FormActivate()
{
    if (m_ativado) return;
    m_ativado = true;
    carregaListas();
    pgcCte->setCurrentIndex(0);
}

// Mode 2 is an entry; any other value, 1 in this code, locks the window. "Voltar" is disabled
// during an entry, so the user leaves it by confirming or cancelling. `btnConfirmaCte` being
// enabled also serves as the "entry open" flag in `btnConfirmaCteClick` and `keyPressEvent`.
void TfrmCteDig::Habilita_desabilita_painel(int modo)
{
    const bool edita = modo == 2;
    btnIncluirCte->setEnabled(!edita);
    btnSair->setEnabled(!edita);
    btnConfirmaCte->setEnabled(edita);
    btnCancelaCte->setEnabled(edita);
    pgcCte->setEnabled(edita);
}

// Starts an entry by putting the fields in a known state before the user types. A control added to
// the window needs its reset here too, or it will carry its value over from the entry before.
void TfrmCteDig::btnIncluirCteClick()
{
    // The lists have to be loaded before the resets below, because loading clears each one and its
    // selection. When the window has already been shown this does nothing.
    FormActivate();
    Habilita_desabilita_painel(2);
    pgcCte->setCurrentIndex(0);
    tblItens.CreateDataSet();
    tblUnidade.CreateDataSet();
    edtVezes->setText(QStringLiteral("1"));
    // These have no sensible default, so they start unselected and read as 0 until chosen.
    for (QComboBox* cb : {edtNat, edtVendedor, edtMotorista, edtRemetente, edtDestinatario, edtExpedidor, edtRecebedor, edtVeic1, edtVeic2,
                          edtVeic3, edtVeic4})
        cb->setCurrentIndex(-1);
    // These start on their first item, which has code 0 in each of them: normal service, normal
    // CT-e, sender as `edtTomador`, CST 000, CIF, sender pays.
    for (QComboBox* cb : {edtTpServ, edtTpCte, edtTomador, edtcst, edtFormaPgto, edtQuemPaga}) cb->setCurrentIndex(0);
    for (QLineEdit* e : {EDTCFOP, edtCteRef, edtUfIni, edtCidIni, edtUfFim, edtCidFim, edtEMailcte, edtProdPredo, edtOutrasCAr, edtAdcTrans,
                         edtAdcServ, edtNomFunc, edtCidOriCalc, edtCidDestCalc, edtDetRetirada})
        e->clear();
    for (QLineEdit* e : {edtComissao, edtVlrTotMercad, edtValorFrete, edtValorSeguro, edtValorOutros, edtValorSecCat, edtValorDespacho,
                         edtValorPedagio, edtValorDesconto, edtValorTotalServico, edtValorReceber, edtBaseIcm, edtAliqIcms, edtValorIcm})
        mostra(e, Decimal());
    // This amount is shown with four decimals, so it is reset apart from the group above.
    // `CalculaValores` does not rewrite it.
    mostra(edtFretePeso, Decimal(), 4);
    // Starts at 100 percent instead of zero, so the ICMS base is not reduced unless the user
    // lowers it.
    mostra(edtValorBaseIcms, Decimal(100));
    // Unchecking also disables the two lists through their `toggled` connections when the boxes
    // were checked.
    chkComExpedido->setChecked(false);
    chkcomRecbedor->setChecked(false);
    chkRetira->setChecked(false);
    edtObs->clear();
    const QDate hoje = QDate::currentDate();
    edtDtEmis->setDate(hoje);
    edtDataPrevista->setDate(hoje.addDays(1));
    edtHoraSai->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    // The insurance of the last CT-e is proposed.
    vk::cte::CteDigitado seguro;
    // The structure is a temporary: only its four insurance fields are copied to the screen, and
    // the rest of it is dropped.
    vk::cte::seguroProposto(m_ctx.modAplicativo(), seguro);
    escolhe(edtRespSeguro, seguro.respSeguro);
    edtNomeSeg->setText(seguro.nomeSeg);
    edtNApol->setText(seguro.nApol);
    mostra(edtVlrApol, seguro.vlrApol);
    // Comes after the resets because it recalculates from the fields as they now stand and picks
    // the payment panel from the form just set. Called earlier, it would show totals of the
    // previous entry.
    edtFormaPgtoClick();
    edtNat->setFocus();
}

// Nothing is saved or cleared here; the values typed stay in the controls until the next entry
// resets them. Locking first enables "Voltar" again, should the window be reopened.
void TfrmCteDig::btnCancelaCteClick()
{
    Habilita_desabilita_painel(1);
    reject();
}

// A blank or unreadable text counts as zero, so callers cannot tell "not typed" from a typed 0.
// Text is parsed with the same `m_formato` that `mostra` writes with; the two have to stay paired
// or values would change on each recalculation.
Decimal TfrmCteDig::valor(QLineEdit* e) const
{
    return vk::ui::parseDecimal(e->text(), m_formato).value_or(Decimal());
}

void TfrmCteDig::mostra(QLineEdit* e, const Decimal& v, int casas)
{
    e->setText(vk::ui::formatNumber(v, casas, m_formato));
}

void TfrmCteDig::somaMercadorias()
{
    // Read through the grid: the note being typed (or read from a file) counts at once.
    Decimal soma;
    const vk::ui::DataSetModel& m = gridNotas->dataSetModel();
    for (int r = 0; r < m.rowCount(); ++r) soma += vk::decimalOf(m.value(r, QStringLiteral("vTot"))).value_or(Decimal());
    mostra(edtVlrTotMercad, soma);
}

// Recalculates by a full round trip: the screen is read into a structure, the `vk::cte` functions
// work on it, and the results are written back. It can run at any moment of an entry, as
// incomplete fields just read as zero.
void TfrmCteDig::CalculaValores()
{
    vk::cte::CteDigitado c = cteDaTela();
    mostra(edtValorTotalServico, c.vlrTotServ);
    // With payment form 2 the amount to receive belongs to the user, so the field opens for typing
    // and is not overwritten. With the others it is locked and shows the calculated amount.
    edtValorReceber->setReadOnly(c.formaPag != 2);
    if (c.formaPag != 2) mostra(edtValorReceber, c.vlrARec);
    mostra(edtBaseIcm, c.vlrBcIcms);
    mostra(edtValorIcm, c.vlrIcms);
    // The two rates are typed by the user yet are written back as well, so the screen shows the
    // values the ICMS was left with after the calculation.
    mostra(edtAliqIcms, c.aliqIcms);
    mostra(edtValorBaseIcms, c.aliqBaseIcms);
}

// Recalculates first, because the form decides whether the amount to receive is typed or
// calculated, then shows the panel that goes with it. Form 2 shows neither, and form 0 shows the
// cash panel only when the setting read in `carregaListas` allows it.
void TfrmCteDig::edtFormaPgtoClick()
{
    CalculaValores();
    const int forma = codigo(edtFormaPgto);
    pnlReceber->setVisible(forma == 1);
    pnlCaixa->setVisible(forma == 0 && m_livroCaixa);
    // Choosing form 1 sets the first due date again each time, replacing one typed before: an
    // emission on 10/01 proposes 09/02. A later change of the emission date does not move it.
    if (forma == 1) edtDataVenc->setDate(edtDtEmis->date().addDays(30));
}

// Brings the CFOP of the nature chosen, digits only, so a stored "5.351" shows as "5351". An
// answer without a CFOP clears the field rather than leaving that of the previous nature. The code
// goes in as a bound parameter, not as SQL text.
void TfrmCteDig::edtNatClick()
{
    const QVariantMap n = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :c"),
                                                               {{QStringLiteral("c"), codigo(edtNat)}});
    EDTCFOP->setText(digitos(n.value(QStringLiteral("CFOP")).toString()).left(5));
}

// Proposes the seller's commission, replacing what the field held; the user can still change it
// afterwards. A missing or unreadable commission shows as zero.
void TfrmCteDig::edtVendedorClick()
{
    const QVariantMap v = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :c"),
                                                               {{QStringLiteral("c"), codigo(edtVendedor)}});
    mostra(edtComissao, vk::decimalOf(v.value(QStringLiteral("COM_VEN"))).value_or(Decimal()));
}

// Sets the two fields of one end of the trip together, cutting the city to 50 characters and the
// state to 2.
void TfrmCteDig::escolheCidade(bool inicio, const QString& cidade, const QString& uf)
{
    (inicio ? edtCidIni : edtCidFim)->setText(cidade.left(50));
    (inicio ? edtUfIni : edtUfFim)->setText(uf.left(2));
}

void TfrmCteDig::leXmlNota(const QString& caminho)
{
    XmlNfe x;
    // The file is read in full before the grid is touched, so a file that cannot be read shows its
    // message and leaves the notes as they were.
    try {
        x = XML_LerArquivo(caminho);
    } catch (const XmlNfeErro& e) {
        if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->Confirma(e.mensagem(), QStringLiteral("Aviso"), 3);
        return;
    }
    // No note being typed: a new one, as the grid starts it.
    if (tblItens.State() == vk::db::DataSetState::Browse && !gridNotas->appendRow()) return;
    // Written through the grid's row, as typing would, so its checks and post see them.
    vk::ui::DataSetModel& modelo = gridNotas->dataSetModel();
    const int linha = modelo.editingRow();
    const QList<vk::ui::GridColumn> colunas = modelo.columns();
    // Finds the column by field name, ignoring case, so the columns can be reordered freely. A
    // name with no column writes nothing and gives no error, so check the spelling when adding
    // one.
    auto poe = [&](const char* campo, const QVariant& v) {
        for (int c = 0; c < colunas.size(); ++c)
            if (colunas[c].fieldName.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) modelo.setData(modelo.index(linha, c), v);
    };
    auto dec = [](const QString& t) { return QVariant(XML_Valor(t)); };
    // The model is fixed because the file read is an NF-e. The weight is not among the values
    // copied and is left for the user. The row stays open for editing and is posted later, when
    // the row check looks at it.
    poe("modelo", 55);
    poe("cfop", digitos(x.Xml_CFOP).left(5));
    poe("nro_nota", x.Xml_nNF.toInt());
    poe("serie", x.Xml_serie.toInt());
    // A date in another format gives an invalid `QDate`, not an error.
    poe("data_emi", QDate::fromString(x.Xml_dEmi, QStringLiteral("dd/MM/yyyy")));
    poe("chavenfe", x.Xml_Chave);
    poe("vProd", dec(x.Xml_vProd));
    poe("vTot", dec(x.Xml_vNF));
    poe("vbc", dec(x.Xml_vBC));
    poe("vIcms", dec(x.Xml_vICMS));
    poe("vbcSt", dec(x.Xml_vBCST));
    poe("vicmst", dec(x.Xml_vST));
    // Proposed only while the field is blank, so the product of the first note read is kept when
    // others follow. The text is cut to 60, the limit the field has for typing.
    if (edtProdPredo->text().trimmed().isEmpty()) edtProdPredo->setText(x.Xml_xProd.left(60).toUpper());
    // The goods value follows the note read, as it follows a note typed.
    somaMercadorias();
}

// Builds the document from the controls and tables, then runs the calculations on it, so the
// caller gets totals that match the inputs. It changes nothing on the screen. A new field has to
// be copied here, or it will be neither calculated nor saved.
vk::cte::CteDigitado TfrmCteDig::cteDaTela()
{
    vk::cte::CteDigitado c;
    c.codNat = codigo(edtNat);
    c.cfop = EDTCFOP->text();
    c.dataEmi = edtDtEmis->date();
    c.dataPrev = edtDataPrevista->date();
    c.horaEmi = edtHoraSai->text();
    c.tipoServ = codigo(edtTpServ);
    c.tipoCte = codigo(edtTpCte);
    c.tomador = codigo(edtTomador);
    c.formaPag = codigo(edtFormaPgto);
    c.quemPaga = codigo(edtQuemPaga);
    c.cteRef = digitos(edtCteRef->text());
    c.ufIni = edtUfIni->text();
    c.cidIni = edtCidIni->text();
    c.ufFim = edtUfFim->text();
    c.cidFim = edtCidFim->text();
    c.codRemet = codigo(edtRemetente);
    c.nomeRemet = edtRemetente->currentText();
    c.codDesti = codigo(edtDestinatario);
    c.nomeDesti = edtDestinatario->currentText();
    c.comExpedidor = chkComExpedido->isChecked();
    c.codExped = codigo(edtExpedidor);
    c.comRecebedor = chkcomRecbedor->isChecked();
    c.codReceb = codigo(edtRecebedor);
    c.codMotor = codigo(edtMotorista);
    c.codVen = codigo(edtVendedor);
    c.comVen = valor(edtComissao);
    c.emailCte = edtEMailcte->text();
    c.prodPredom = edtProdPredo->text();
    c.outrasCarac = edtOutrasCAr->text();
    // Takes the total as shown rather than adding the notes again, which is why confirming calls
    // `somaMercadorias` first.
    c.vlrTotMerc = valor(edtVlrTotMercad);
    c.vlrPesFrt = valor(edtFretePeso);
    c.vlrFre = valor(edtValorFrete);
    c.vlrSeg = valor(edtValorSeguro);
    c.vlrOut = valor(edtValorOutros);
    c.vlrSecCat = valor(edtValorSecCat);
    c.vlrDesp = valor(edtValorDespacho);
    c.vlrPedg = valor(edtValorPedagio);
    c.vlrDesc = valor(edtValorDesconto);
    c.vlrARec = valor(edtValorReceber);
    c.cstIcms = codigo(edtcst);
    c.aliqBaseIcms = valor(edtValorBaseIcms);
    c.aliqIcms = valor(edtAliqIcms);
    int i = 0;
    // The position in the list is the slot in the array: "Veículo 3" goes to index 2. An
    // unselected one gives 0 and keeps its slot, so the others do not shift.
    for (QComboBox* cb : {edtVeic1, edtVeic2, edtVeic3, edtVeic4}) c.veiculos[i++] = codigo(cb);
    c.nomeSeg = edtNomeSeg->text();
    c.nApol = edtNApol->text();
    c.vlrApol = valor(edtVlrApol);
    c.respSeguro = codigo(edtRespSeguro);
    c.adcTrans = edtAdcTrans->text();
    c.adcServ = edtAdcServ->text();
    c.nomFunc = edtNomFunc->text();
    c.cidOriCalcFre = edtCidOriCalc->text();
    c.cidDestCalcFre = edtCidDestCalc->text();
    c.retiraNoDestino = chkRetira->isChecked();
    c.detRetirada = edtDetRetirada->text();
    c.obs = edtObs->toPlainText();
    // Unlike the row checks, this reads the tables and not the grid, so typing in a row not yet
    // posted is missing from the result.
    auto campo = [](vk::db::MemTable& t, int r, const char* f) { return t.valueAt(r, t.fieldIndex(QLatin1String(f))); };
    auto dec = [&](vk::db::MemTable& t, int r, const char* f) { return vk::decimalOf(campo(t, r, f)).value_or(Decimal()); };
    for (int r = 0; r < tblItens.RecordCount(); ++r) {
        vk::cte::NotaCte n;
        n.modelo = campo(tblItens, r, "modelo").toInt();
        n.numero = campo(tblItens, r, "nro_nota").toInt();
        n.serie = campo(tblItens, r, "serie").toInt();
        n.data = campo(tblItens, r, "data_emi").toDate();
        // CFOP and key are reduced to digits, so a key typed in groups reaches the validation in
        // the same form as one read from a file.
        n.cfop = digitos(campo(tblItens, r, "cfop").toString());
        n.chave = digitos(campo(tblItens, r, "chavenfe").toString());
        n.peso = dec(tblItens, r, "nPeso");
        n.vprod = dec(tblItens, r, "vProd");
        n.vtot = dec(tblItens, r, "vTot");
        n.vbc = dec(tblItens, r, "vbc");
        n.vicms = dec(tblItens, r, "vIcms");
        n.vbcSt = dec(tblItens, r, "vbcSt");
        n.vicmsSt = dec(tblItens, r, "vicmst");
        c.notas << n;
    }
    for (int r = 0; r < tblUnidade.RecordCount(); ++r)
        c.unidades << vk::cte::UnidadeCte{campo(tblUnidade, r, "cod_unidade").toInt(), campo(tblUnidade, r, "desc_unidade").toString(),
                                          dec(tblUnidade, r, "qtd_unidade")};
    c.primeiroVencimento = edtDataVenc->date();
    c.vezes = edtVezes->text().toInt();
    // `isHidden` tells whether the panel itself was hidden by `edtFormaPgtoClick`. `isVisible`
    // would not do: it is also false while another tab is in front, and the cash entry would be
    // lost depending on the tab open at the time.
    c.lancaCaixaGeral = !pnlCaixa->isHidden() && c.formaPag == 0;
    c.planoContas = edtPlanoContas->text();
    c.contaDinheiro = codigo(pc_Rec_Din);
    // The order is fixed: the total comes first, then with form 2 the typed amount to receive is
    // put back over whatever `calculaTotal` left there, and the ICMS is calculated last, on the
    // finished totals.
    vk::cte::calculaTotal(c);
    if (c.formaPag == 2) c.vlrARec = valor(edtValorReceber);
    vk::cte::calculaIcms(c);
    return c;
}

// Answers true only when the CT-e was saved and the dialog accepted. Each earlier way out leaves
// the entry open with its values, so the user can correct it and confirm again.
bool TfrmCteDig::btnConfirmaCteClick()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // Guards calls made from code: without the dialogs, the settings or an open entry, nothing
    // happens and nothing is shown.
    if (!d || !f || !btnConfirmaCte->isEnabled()) return false;
    // Closes the rows still being typed, which sends them through their checks and into the tables
    // `cteDaTela` reads. A refused note stops here before the units are tried, and without this
    // step the last row typed would be left out.
    if (!gridNotas->postRow() || !gridUnidade->postRow()) return false;
    somaMercadorias();
    if (!d->Confirma(QStringLiteral("Confirma CTe ?"), QStringLiteral("Pergunta"), 12)) return false;
    vk::cte::CteDigitado c = cteDaTela();
    // The message list is used in three steps: "Limpar" empties it, "Montar" adds one message per
    // failure, and "Testar" decides whether to go on. Without the first step, failures from an
    // earlier attempt would still count.
    d->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // The CT-e is the logged-in company's (the window offers no company list).
    for (const QString& m : vk::cte::validaCte(c, false)) d->MensagemObrigatorio(QStringLiteral("Montar"), m);
    // Saving goes on only if this answers true; the series is looked up and the record written
    // after it, so a rejected document reaches neither.
    if (!d->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return false;
    const QString empresa = f->Load_Cod_Empresa();
    const int serie = f->Load_Numero_NF(QStringLiteral("CAPTURASERIECTE"), QStringLiteral("S"), empresa.toInt(), 0);
    // The last argument uses the same test, regime 3, that shows the ICMS fields in `montaJanela`;
    // change the two together.
    const vk::cte::CteGravado g = vk::cte::GravaCte(m_ctx, *f, c, serie, empresa, m_regime == 3);
    if (!g) {
        d->Confirma(g.motivo(), QStringLiteral("Aviso"), 3);
        return false; // what was typed stays
    }
    // Kept before `accept`, so that whoever opened the dialog finds the new code once it has
    // closed.
    m_codigo = g.codigo;
    Habilita_desabilita_painel(1);
    accept();
    return true;
}

// Reached when the focused control leaves the key unhandled. Keys other than Enter and the blocked
// Escape go on to `QDialog` with their usual meaning.
void TfrmCteDig::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control, except in the memo, an open list and the grids.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* w = focusWidget();
        auto* cb = qobject_cast<QComboBox*>(w);
        // In the memo Enter breaks the line, and in an open list it picks the item, so moving the
        // focus would take that away. A closed combo does move on, which is why the visibility of
        // its list is tested and not just its type.
        if (!qobject_cast<QPlainTextEdit*>(w) && !(cb && cb->view() && cb->view()->isVisible()) && !qobject_cast<vk::ui::ItemGrid*>(w)) {
            // Leaving an amount field this way also ends its edit, so the totals are up to date by
            // the time the next control has the focus.
            focusNextChild();
            return;
        }
    }
    // `QDialog` answers Escape by rejecting, which would close the window in the middle of an
    // entry. With no entry open, the key keeps that effect.
    if (e->key() == Qt::Key_Escape && btnConfirmaCte->isEnabled()) return; // Cancelar CTE leaves an entry
    QDialog::keyPressEvent(e);
}
