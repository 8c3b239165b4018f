/*
 * Builds the dialog that filters instalments for reprinting and runs the filter. The constructor
 * pairs each condition with a check box that enables its inputs, and filtro() copies into a
 * FiltroReimpressao just the conditions whose box is ticked. btnImprimirClick() has
 * rejeicoesFiltro() judge that filter first; a refused one is told to the user and no query runs.
 * An accepted one goes to titulosReimpressao(), and the titles found are kept in m_selecionados
 * and loaded into a modal TfrmSelecionarboletos.
 */
#include "frmImprissaoboletos.h"

#include "frmSelecionarboletos.h"

#include <core/ger_uteis.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace vk::carne;

TfrmImprissaoboletos::TfrmImprissaoboletos(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmImprissaoboletos"));
    setWindowTitle(QString::fromUtf8("Imprimir carnês"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const auto caixa = [&](const QString& texto, const char* nome, int linha) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        g->addWidget(c, linha, 0);
        return c;
    };
    chkNome = caixa(QStringLiteral("Nome do cliente"), "chkNome", 0);
    edtCliente = new QComboBox(this);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setMinimumWidth(320);
    g->addWidget(edtCliente, 0, 1, 1, 3);
    chkTitulo = caixa(QString::fromUtf8("Número do título"), "chkTitulo", 1);
    edtTitulo = new QLineEdit(this);
    edtTitulo->setObjectName(QStringLiteral("edtTitulo"));
    edtTitulo->setMaxLength(20);
    g->addWidget(edtTitulo, 1, 1);
    chkData = caixa(QString::fromUtf8("Data de emissão"), "chkData", 2);
    edtDataIni = new QDateEdit(QDate::currentDate(), this);
    edtDataIni->setObjectName(QStringLiteral("edtDataIni"));
    edtDataFim = new QDateEdit(QDate::currentDate(), this);
    edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
    for (QDateEdit* d : {edtDataIni, edtDataFim}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    g->addWidget(edtDataIni, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), this), 2, 2, Qt::AlignCenter);
    g->addWidget(edtDataFim, 2, 3);
    chkEmpresa = caixa(QStringLiteral("Empresa"), "chkEmpresa", 3);
    edtEmpresa = new QLineEdit(QStringLiteral("0"), this);
    edtEmpresa->setObjectName(QStringLiteral("edtEmpresa"));
    // Typing is held to 0 to 999999, but QIntValidator counts an empty text as unfinished and not
    // as wrong, so the box can still be empty when filtro() reads it.
    edtEmpresa->setValidator(new QIntValidator(0, 999999, edtEmpresa));
    g->addWidget(edtEmpresa, 3, 1);
    chkCodigo = caixa(QString::fromUtf8("Código do cliente"), "chkCodigo", 4);
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setValidator(new QIntValidator(0, 999999999, edtCodigo));
    g->addWidget(edtCodigo, 4, 1);
    chkCredito = caixa(QString::fromUtf8("Crédito de cliente"), "chkCredito", 5);
    edtCredito = new QComboBox(this);
    edtCredito->setObjectName(QStringLiteral("edtCredito"));
    // The first character of each item is the code filtro() hands on, so "2 - Restrito" gives '2';
    // an added item must begin with its one-character code.
    edtCredito->addItems({QStringLiteral("1 - Liberado"), QStringLiteral("2 - Restrito"), QStringLiteral("3 - Bloqueado"),
                          QStringLiteral("4 - Negativado")});
    g->addWidget(edtCredito, 5, 1);
    chkAtivo = caixa(QStringLiteral("Cliente Ativo / Inativo"), "chkAtivo", 6);
    rdAtivo = new QRadioButton(QStringLiteral("Ativo"), this);
    rdAtivo->setObjectName(QStringLiteral("rdAtivo"));
    rdInativo = new QRadioButton(QStringLiteral("Inativo"), this);
    rdInativo->setObjectName(QStringLiteral("rdInativo"));
    rdAtivo->setChecked(true);
    g->addWidget(rdAtivo, 6, 1);
    g->addWidget(rdInativo, 6, 2);
    g->addWidget(new QLabel(QStringLiteral("Ordem: Nome"), this), 7, 0);
    v->addLayout(g);
    auto* b = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setToolTip(QString::fromUtf8("Imprimir Relatório"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    b->addStretch();
    b->addWidget(btnImprimir);
    b->addWidget(btnSair);
    v->addLayout(b);
    // Each box enables its inputs and hands them the focus; they start disabled.
    const auto liga = [this](QCheckBox* c, std::initializer_list<QWidget*> campos) {
        for (QWidget* w : campos) w->setEnabled(false);
        // The handler outlives this call while the array behind an initializer_list does not, so
        // the widgets are copied into a QList for the lambda to keep.
        const QList<QWidget*> lista(campos);
        connect(c, &QCheckBox::toggled, this, [lista](bool on) {
            for (QWidget* w : lista) w->setEnabled(on);
            if (on) lista.first()->setFocus();
        });
    };
    liga(chkNome, {edtCliente});
    liga(chkTitulo, {edtTitulo});
    liga(chkData, {edtDataIni, edtDataFim});
    liga(chkEmpresa, {edtEmpresa});
    liga(chkCodigo, {edtCodigo});
    liga(chkCredito, {edtCredito});
    liga(chkAtivo, {rdAtivo, rdInativo});
    // Ticked only after liga() has connected it, so that the toggled signal enables the two radio
    // buttons; ticked earlier, the box would be on with both disabled. The dialog thus opens
    // filtering on active customers.
    chkAtivo->setChecked(true);
    // The customer code travels as item data and is what filtro() reads back, so equal names stay
    // distinct. The list is read once, here, and does not follow later changes to the table.
    for (const QVariantMap& c : m_ctx.modReceber().linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"),
                                                          QStringLiteral("CODIGO, NOME")))
        edtCliente->addItem(c.value(QStringLiteral("NOME")).toString().trimmed(), c.value(QStringLiteral("CODIGO")).toInt());
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
}

// Conditions left unticked keep the defaults of FiltroReimpressao, whatever their inputs hold.
FiltroReimpressao TfrmImprissaoboletos::filtro() const
{
    FiltroReimpressao f;
    // An empty customer list has index -1 and gives 0, a code the list itself cannot hold because
    // it is loaded with CODIGO > 0.
    if (chkNome->isChecked()) f.cliente = edtCliente->currentIndex() < 0 ? 0 : edtCliente->currentData().toInt();
    if (chkTitulo->isChecked()) f.titulo = edtTitulo->text().trimmed();
    if (chkData->isChecked()) {
        f.emissaoDe = edtDataIni->date();
        f.emissaoAte = edtDataFim->date();
    }
    if (chkEmpresa->isChecked()) f.empresa = edtEmpresa->text();
    if (chkCodigo->isChecked()) f.codigoCliente = edtCodigo->text();
    if (chkCredito->isChecked()) f.credito = edtCredito->currentText().at(0);
    if (chkAtivo->isChecked()) f.ativo = rdInativo->isChecked() ? QLatin1Char('I') : QLatin1Char('A');
    return f;
}

// Returns true once the window has been shown, even if the filter found no title. A refusal
// returns before m_selecionados is touched, so selecionados() still gives the previous run's
// titles.
bool TfrmImprissaoboletos::btnImprimirClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    const FiltroReimpressao f = filtro();
    const QStringList rejeicoes = rejeicoesFiltro(f, true);
    if (!rejeicoes.isEmpty()) {
        g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
        for (const QString& r : rejeicoes) g.MensagemObrigatorio(QStringLiteral("Montar"), r);
        g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return false;
    }
    m_selecionados = titulosReimpressao(m_ctx.modReceber(), f);
    TfrmSelecionarboletos s(m_ctx, this);
    s.chkPrintEntrada->setChecked(false);
    // The window works on its own copy of the list, so marks set there do not come back to
    // m_selecionados. Loading has to precede execModal(), which returns only when the window is
    // closed.
    s.carrega(m_selecionados);
    vk::ui::execModal(s);
    return true;
}
