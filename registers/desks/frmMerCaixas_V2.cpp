/*
 * Registers the market's desks (MER_CAIXAS) and serves as the way into a desk's tax codes or
 * payment forms. The text given to the constructor picks one of three modes: the full register, or
 * a list with a single extra button that acts on the current row. In the full register,
 * montaRegistro builds two tabs over the same edit table, and some columns have a bound control on
 * the older tab and an unbound twin on the newer one. Signals keep the twins equal while typing,
 * and mostraEspelhos sets them when a record is opened. The newer tab also tests the desk's
 * databases and copies its DANFE records.
 */
#include "frmMerCaixas_V2.h"

#include "data/frmPathIB.h"

#include "registers/common/BarraCadastro.h"
#include "registers/desks/rules/CaixasPdv.h"
#include "core/Mensagens.h"
#include "base/frmfuncvkq.h"
#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "data/dtmNFE.h"
#include "data/dtmRetaguarda.h"
#include "frmMerTribCaixas_v2.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ModalDoor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolButton>

// Empty until some other part of the program assigns it. tiposExtras, btnEditarClick and
// btnFormasClick test it first, since calling an empty std::function throws.
std::function<void(QWidget*, const QString&)> TfrmMerCaixas_V2::abreFormasDoCaixa;

namespace {

// The text that stands in NRO_SERIE in place of a serial number when the desk is separated by
// CNPJ. It is compared without regard to case or outer blanks.
const QString kSeparaCnpj = QStringLiteral("SEPARA-CNPJ");

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Blanks around the text and its case do not matter, so " Tributos " gives Tributos. An empty or
// unknown text falls back to Caixa, the full register.
TfrmMerCaixas_V2::Modo modoDoTexto(const QString& modo)
{
    const QString m = modo.trimmed().toLower();
    if (m == QLatin1String("tributos"))
        return TfrmMerCaixas_V2::Modo::Tributos;
    if (m == QLatin1String("formaspgto"))
        return TfrmMerCaixas_V2::Modo::FormasPgto;
    return TfrmMerCaixas_V2::Modo::Caixa;
}

// The mode changes the title alone. Form key, query, key column and list columns are shared, so a
// change to any of them reaches all three modes.
TfrmCadastroPadrao::Parametros parametrosCaixas(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela, TfrmMerCaixas_V2::Modo modo)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMerCaixas");
    switch (modo) {
    case TfrmMerCaixas_V2::Modo::Tributos:
        p.titulo = QStringLiteral("Cadastro de tributos dos caixas PDV de mercado");
        break;
    case TfrmMerCaixas_V2::Modo::FormasPgto:
        p.titulo = QStringLiteral("Cadastro de formas de pagamento dos caixas PDV de mercado");
        break;
    default:
        p.titulo = QStringLiteral("Cadastro de caixa para PDV de mercado");
        break;
    }
    p.palavra = QStringLiteral("caixa");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    // Set in the copy held by the parameters, so the caller's context is untouched. The tax window
    // receives its context from these parameters later.
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select c.*, c.rdb$db_key chave_linha From MER_CAIXAS c"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  nro_cai")};
    p.campoChave = QStringLiteral("CONTROL");
    p.primeiroCampo = QStringLiteral("edtNroCai");
    p.perguntaSalvar = QStringLiteral("Confirma caixa ?");
    p.perguntaEliminar = QStringLiteral("Eliminar caixa?");
    p.colunas = {coluna(QStringLiteral("Caixa"), QStringLiteral("NRO_CAI"), 60),
                 coluna(QStringLiteral("Nome do caixa"), QStringLiteral("OPE_CAI"), 180),
                 coluna(QString::fromUtf8("Endereço do caixa"), QStringLiteral("DRIVE"), 360)};
    return p;
}

// The parent widget owns the edit, so nothing here deletes it. A width of 0, the default, leaves
// the minimum width as Qt sets it.
QLineEdit* edit(QWidget* pai, const char* nome, int largura = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0)
        e->setMinimumWidth(largura);
    return e;
}

QComboBox* lista(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

} // namespace

// Defined here, where dtmNFE.h has been included, because destroying m_nfeProprio needs the
// complete TdtmNFE type.
TfrmMerCaixas_V2::~TfrmMerCaixas_V2() = default;

// The mode text is converted twice because the base needs the title before m_modo is initialised;
// members are set only after the base constructor has run.
TfrmMerCaixas_V2::TfrmMerCaixas_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCaixas, const QString& modo, QWidget* parent)
    : TfrmCadastroPadrao(parametrosCaixas(ctx, aplicativo, tblCaixas, modoDoTexto(modo)), parent),
      m_aplicativo(aplicativo), m_modo(modoDoTexto(modo))
{
    // Both buttons are made in every mode, so botoesExtras never hands out an unset pointer. They
    // stay hidden until montaBotoesExtras moves the one of the current mode into the toolbar.
    btnTributos = new QToolButton(tolBar);
    btnTributos->setObjectName(QStringLiteral("btnTributos"));
    btnTributos->hide();
    btnFormas = new QToolButton(tolBar);
    btnFormas->setObjectName(QStringLiteral("btnFormas"));
    btnFormas->hide();
    connect(btnTributos, &QToolButton::clicked, this, &TfrmMerCaixas_V2::btnTributosClick);
    connect(btnFormas, &QToolButton::clicked, this, &TfrmMerCaixas_V2::btnFormasClick);
}

// Built once, on the first call: COM1 to COM9, LPT1 to LPT6 and F.TX, 16 entries. aoIncluir starts
// a new desk on COM1, so that text has to stay in the list.
const QStringList& TfrmMerCaixas_V2::portas()
{
    static const QStringList l = [] {
        QStringList p;
        for (int i = 1; i <= 9; ++i)
            p << QStringLiteral("COM%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            p << QStringLiteral("LPT%1").arg(i);
        p << QStringLiteral("F.TX");
        return p;
    }();
    return l;
}

// The entries are plain texts with no data behind them, and cmbAliasBase is bound without
// dadoDoCombo. Rewording an entry may therefore leave desks saved with the former text without a
// match.
const QStringList& TfrmMerCaixas_V2::modelosImpressora()
{
    static const QStringList l{QStringLiteral("00"),
                               QStringLiteral("0100 - Bematech 3.22 Matricial"),
                               QStringLiteral("0101 - Bematech MFD Termica"),
                               QStringLiteral("0400 - Daruma 1.21 Matricial"),
                               QStringLiteral("0401 - Daruma MFD Termica"),
                               QStringLiteral("0600 - Daruma N.F. Matricial"),
                               QStringLiteral("0601 - Daruma N.F. Termica"),
                               QStringLiteral("1701 - Logger 3.0 Termica"),
                               QStringLiteral("2001 - Daruma N.F. DR700")};
    return l;
}

// The order counts: the controls of both tabs are made first, then the seller list is filled, then
// the columns are bound and last the twins are connected. Binding or connecting earlier would use
// pointers not yet set.
void TfrmMerCaixas_V2::montaRegistro()
{
    auto* base = new QVBoxLayout(pnlRegistro);
    auto* topo = new QGridLayout;
    base->addLayout(topo);
    edtNroCai = edit(pnlRegistro, "edtNroCai");
    edtNroCai->setMaximumWidth(80);
    edtOpeCai = edit(pnlRegistro, "edtOpeCai", 180);
    edtNroCupom = edit(pnlRegistro, "edtNroCupom");
    edtNroCupom->setMaximumWidth(100);
    cmbVendedor = new QComboBox(pnlRegistro);
    cmbVendedor->setObjectName(QStringLiteral("cmbVendedor"));
    cmbVendedor->setMinimumWidth(260);
    btnVendedor = new QToolButton(pnlRegistro);
    btnVendedor->setObjectName(QStringLiteral("btnVendedor"));
    dialogos()->configuraImagemSpeed(btnVendedor, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar vendedor"));
    chkSelectt = new QCheckBox(QString::fromUtf8("Terminal de consulta de preços"), pnlRegistro);
    chkSelectt->setObjectName(QStringLiteral("chkSelectt"));
    auto* vendedor = new QHBoxLayout;
    vendedor->addWidget(cmbVendedor);
    vendedor->addWidget(btnVendedor);
    vendedor->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Caixa"), pnlRegistro), 0, 0);
    topo->addWidget(edtNroCai, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Nome do caixa"), pnlRegistro), 0, 2);
    topo->addWidget(edtOpeCai, 0, 3);
    topo->addWidget(new QLabel(QString::fromUtf8("Último cupom"), pnlRegistro), 0, 4);
    topo->addWidget(edtNroCupom, 0, 5);
    topo->addWidget(new QLabel(QStringLiteral("Vendedor vinculado"), pnlRegistro), 1, 0);
    topo->addLayout(vendedor, 1, 1, 1, 3);
    topo->addWidget(chkSelectt, 1, 4, 1, 2);
    topo->setColumnStretch(6, 1);

    pgcCaixa = new QTabWidget(pnlRegistro);
    pgcCaixa->setObjectName(QStringLiteral("pgcCaixa"));
    base->addWidget(pgcCaixa, 1);

    // The older desk program, fed through shared folders.
    auto* atual = new QWidget(pgcCaixa);
    atual->setObjectName(QStringLiteral("tabPdvAtual"));
    auto* la = new QGridLayout(atual);
    edtDrive = edit(atual, "edtDrive", 420);
    edtNroSerie = edit(atual, "edtNroSerie", 180);
    edtDriveServer = edit(atual, "edtDriveServer", 420);
    edtDriveBase = edit(atual, "edtDriveBase", 420);
    edtDriveTxt = edit(atual, "edtDriveTxt", 420);
    cmbPorta = lista(atual, "cmbPorta", portas());
    cmbAliasBase = lista(atual, "cmbAliasBase", modelosImpressora());
    // The row counter of the grid being filled. Both row helpers hold it by reference and move it
    // on by one per row.
    int r = 0;
    const auto linha = [&](const QString& rotulo, QWidget* w) {
        la->addWidget(new QLabel(rotulo, atual), r, 0);
        la->addWidget(w, r++, 1, Qt::AlignLeft);
    };
    linha(QString::fromUtf8("Endereço de rede para comunicação com o caixa (ex.: \\\\SERVIDOR\\CAIXA01\\)"), edtDrive);
    linha(QString::fromUtf8("Numero de série do caixa"), edtNroSerie);
    linha(QString::fromUtf8("Endereço do caixa no servidor"), edtDriveServer);
    linha(QString::fromUtf8("Endereço base do caixa no servidor"), edtDriveBase);
    linha(QString::fromUtf8("Endereço do caixa para atualizar mercadorias"), edtDriveTxt);
    linha(QStringLiteral("COM / ECF"), cmbPorta);
    linha(QStringLiteral("Modelo impressora fiscal"), cmbAliasBase);
    la->setRowStretch(r, 1);
    la->setColumnStretch(2, 1);
    pgcCaixa->addTab(atual, QString::fromUtf8("Configuração do PDV  - atual"));

    // The newer desk program, with a database of its own.
    auto* novo = new QWidget(pgcCaixa);
    novo->setObjectName(QStringLiteral("tabPdvNovo"));
    auto* ln = new QGridLayout(novo);
    chkAliasServer = new QCheckBox(QString::fromUtf8("Habilitar comunicação com VorlenPDV"), novo);
    chkAliasServer->setObjectName(QStringLiteral("chkAliasServer"));
    chkSeparaCnpj = new QCheckBox(QStringLiteral("Separar caixa por CNPJ"), novo);
    chkSeparaCnpj->setObjectName(QStringLiteral("chkSeparaCnpj"));
    edtCnpjCaixa = edit(novo, "edtCnpjCaixa", 180);
    edtPathCaixaV2 = edit(novo, "edtPathCaixaV2", 460);
    edtPathBdV2 = edit(novo, "edtPathBdV2", 460);
    edtPathBdDanfeV2 = edit(novo, "edtPathBdDanfeV2", 460);
    btnTestaconexao = new QPushButton(QString::fromUtf8("Testar conexão do banco de  dados ..."), novo);
    btnTestaconexao->setObjectName(QStringLiteral("btnTestaconexao"));
    // The newer tab has a grid of its own, so its rows start again at 0. From here on linha must
    // not be called: it shares this counter and would place its row in the older tab by the newer
    // tab's count.
    r = 0;
    // Both boxes share row 0, so only the second call advances the counter.
    ln->addWidget(chkAliasServer, r, 0, 1, 2);
    ln->addWidget(chkSeparaCnpj, r++, 2);
    const auto linhaNova = [&](const QString& rotulo, QWidget* w) {
        ln->addWidget(new QLabel(rotulo, novo), r, 0);
        ln->addWidget(w, r++, 1, 1, 2, Qt::AlignLeft);
    };
    linhaNova(QStringLiteral("CNPJ do caixa"), edtCnpjCaixa);
    linhaNova(QString::fromUtf8("Endereço de rede para comunicação com o caixa"), edtPathCaixaV2);
    linhaNova(QStringLiteral("Banco de dados do caixa (servidor:arquivo)"), edtPathBdV2);
    linhaNova(QStringLiteral("Banco de dados do DANFE do caixa (servidor:arquivo)"), edtPathBdDanfeV2);
    ln->addWidget(btnTestaconexao, r++, 1, Qt::AlignLeft);

    auto* copia = new QGroupBox(QStringLiteral("Copiar registro do DANFE_PDV"), novo);
    copia->setObjectName(QStringLiteral("grpCopiarDanfe"));
    auto* lc = new QHBoxLayout(copia);
    // Both dates start at today, so a copy made without touching them asks for the current day
    // alone.
    edtDataInicial = new QDateEdit(QDate::currentDate(), copia);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new QDateEdit(QDate::currentDate(), copia);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    for (QDateEdit* d : {edtDataInicial, edtDataFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    btnCopiarDanfe = new QPushButton(QStringLiteral("Copiar Registro do Danfe_PDV"), copia);
    btnCopiarDanfe->setObjectName(QStringLiteral("btnCopiarDanfe"));
    pgbCopiaDanfe = new QProgressBar(copia);
    pgbCopiaDanfe->setObjectName(QStringLiteral("pgbCopiaDanfe"));
    // The copy reports its progress as a position on this scale, and btnCopiarDanfeClick passes it
    // to the bar unchanged. A new range has to agree with the positions that copiaDanfeDoCaixa
    // sends.
    pgbCopiaDanfe->setRange(0, 500);
    pgbCopiaDanfe->setValue(0);
    lc->addWidget(new QLabel(QStringLiteral("Data Inicial"), copia));
    lc->addWidget(edtDataInicial);
    lc->addWidget(new QLabel(QStringLiteral("Data Final"), copia));
    lc->addWidget(edtDataFinal);
    lc->addWidget(btnCopiarDanfe);
    lc->addWidget(pgbCopiaDanfe, 1);
    ln->addWidget(copia, r++, 0, 1, 3);
    ln->setRowStretch(r, 1);
    ln->setColumnStretch(3, 1);
    pgcCaixa->addTab(novo, QString::fromUtf8("Configuração do novo PDV - VorlenPDV"));

    // Filled before the combo is bound, so the codes are already there to be matched against
    // COD_VEN.
    carregaVendedores();
    vinculos().vincula(edtNroCai, QStringLiteral("NRO_CAI"));
    vinculos().vincula(edtOpeCai, QStringLiteral("OPE_CAI"), true);
    vinculos().vincula(edtNroCupom, QStringLiteral("NRO_CUPOM"));
    // The combo shows names, but COD_VEN holds the code kept as each item's data; this option
    // makes the binding use the data.
    vk::ui::DataBinding::Opcoes porCodigo;
    porCodigo.dadoDoCombo = true;
    vinculos().vincula(cmbVendedor, QStringLiteral("COD_VEN"), porCodigo);
    vinculos().vincula(chkSelectt, QStringLiteral("SELECTT"));
    vinculos().vincula(edtDrive, QStringLiteral("DRIVE"));
    vinculos().vincula(edtNroSerie, QStringLiteral("NRO_SERIE"));
    vinculos().vincula(edtDriveServer, QStringLiteral("DRIVESERVER"));
    vinculos().vincula(edtDriveBase, QStringLiteral("DRIVEBASE"));
    vinculos().vincula(edtDriveTxt, QStringLiteral("DRIVETXT"));
    vinculos().vincula(cmbPorta, QStringLiteral("PORTA"));
    vinculos().vincula(cmbAliasBase, QStringLiteral("ALIAS_BASE"));
    // ALIAS_SERVER is a text column: these are the two texts that stand for the ticked and the
    // unticked box.
    vk::ui::DataBinding::Opcoes habilita;
    habilita.marcado = QStringLiteral("HABIL-VORLENPDV");
    habilita.desmarcado = QStringLiteral("False");
    vinculos().vincula(chkAliasServer, QStringLiteral("ALIAS_SERVER"), habilita);
    vinculos().vincula(edtPathCaixaV2, QStringLiteral("PATH_CAIXA_V2"));
    vinculos().vincula(edtPathBdV2, QStringLiteral("PATH_BD_V2"));
    vinculos().vincula(edtPathBdDanfeV2, QStringLiteral("PATH_BD_DANFE_V2"));

    // One column, two controls: the serial edit and the "separate by CNPJ" box both hold
    // NRO_SERIE, the folder edit and the desk's CNPJ both DRIVETXT. The older tab's edits are
    // the bound ones; the newer tab shows and changes them.
    connect(edtNroSerie, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setChecked emits toggled when the state changes; the blocker keeps this update silent,
        // as it only mirrors the text.
        const QSignalBlocker b(chkSeparaCnpj);
        chkSeparaCnpj->setChecked(t.trimmed().compare(kSeparaCnpj, Qt::CaseInsensitive) == 0);
    });
    // Listens to clicked, which setChecked does not emit, so the handler above cannot start a
    // loop. Ticking replaces any serial number in the edit with the marker; unticking writes NAO
    // and does not bring that number back.
    connect(chkSeparaCnpj, &QCheckBox::clicked, this,
            [this](bool marcado) { edtNroSerie->setText(marcado ? kSeparaCnpj : QStringLiteral("NAO")); });
    // The comparison ends the echo between the two edits. Typing in edtCnpjCaixa sets edtDriveTxt,
    // whose signal comes back here, finds equal texts and stops; a second setText would throw the
    // cursor to the end while the user is still typing.
    connect(edtDriveTxt, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (edtCnpjCaixa->text() != t)
            edtCnpjCaixa->setText(t);
    });
    connect(edtCnpjCaixa, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (edtDriveTxt->text() != t)
            edtDriveTxt->setText(t);
    });

    connect(btnVendedor, &QToolButton::clicked, this, &TfrmMerCaixas_V2::btnVendedorClick);
    connect(btnTestaconexao, &QPushButton::clicked, this, &TfrmMerCaixas_V2::btnTestaconexaoClick);
    connect(btnCopiarDanfe, &QPushButton::clicked, this, &TfrmMerCaixas_V2::btnCopiarDanfeClick);
}

// Rebuilds the list and keeps the selection by code, not by position, since a new name can shift
// the order. If the code is no longer there, findData gives -1 and the combo is left with nothing
// selected.
void TfrmMerCaixas_V2::carregaVendedores()
{
    // Read before clear(), which drops the items together with their data.
    const QVariant atual = cmbVendedor->currentData();
    cmbVendedor->clear();
    vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
    q.setSql(QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN"));
    // The code is stored as text, so a search with findData has to pass text as well: "12" and not
    // the number 12.
    for (q.Open(); !q.Eof(); q.Next())
        cmbVendedor->addItem(q.Fields(1).AsString(), q.Fields(0).AsString());
    q.Close();
    cmbVendedor->setCurrentIndex(cmbVendedor->findData(atual));
}

void TfrmMerCaixas_V2::montaBotoesExtras()
{
    // The full register keeps the standard toolbar, and neither extra button is shown in it.
    if (m_modo == Modo::Caixa)
        return;
    // The list and one button: the desk's tax codes or its payment forms.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(btnIncluir), static_cast<QAbstractButton*>(btnEditar),
                               static_cast<QAbstractButton*>(btnEliminar), static_cast<QAbstractButton*>(btnSalvar),
                               static_cast<QAbstractButton*>(btnCancelar)})
        vk::produto::escondeBotaoBarra(b);
    vk::produto::escondeSeparadorBarra(tolBar, 4);
    vk::produto::escondeSeparadorBarra(tolBar, 6);
    // One of the two buttons is placed, never both, which is why they can share the same position.
    if (m_modo == Modo::Tributos)
        vk::produto::moveBotaoBarra(QStringLiteral("Calculadora"), QStringLiteral("Tributacao do caixa"), btnTributos, 2, tolBar);
    else
        vk::produto::moveBotaoBarra(QStringLiteral("Dinheiro"), QStringLiteral("Formas de pagamento do caixa"), btnFormas, 2,
                                    tolBar);
}

// The order is tied to tiposExtras: the first state there belongs to btnTributos and the second to
// btnFormas. A button added here needs its state at the same place in that list.
QList<QAbstractButton*> TfrmMerCaixas_V2::botoesExtras() const
{
    return {btnTributos, btnFormas};
}

QStringList TfrmMerCaixas_V2::tiposExtras() const
{
    // The payment forms of a desk belong to the desk exchange: usable once it is there.
    return {QStringLiteral("Habilitado"), abreFormasDoCaixa ? QStringLiteral("Habilitado") : QStringLiteral("Desabilitado")};
}

void TfrmMerCaixas_V2::depoisDeAtivar()
{
    vk::produto::escondePesquisaRapida(tolBar);
}

// The zero in NRO_CAI is the value validaCampos refuses, so a new desk cannot keep it unnoticed.
// PODEENVIAR has no control in this window, so for a new desk its value is set here and nowhere
// else in this class.
void TfrmMerCaixas_V2::aoIncluir()
{
    vk::db::Table& t = *m_p.tabela;
    t.FieldByName(QStringLiteral("NRO_CAI")).setValue(0);
    t.FieldByName(QStringLiteral("NRO_CUPOM")).setValue(0);
    t.FieldByName(QStringLiteral("PORTA")).setValue(QStringLiteral("COM1"));
    t.FieldByName(QStringLiteral("SELECTT")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("PODEENVIAR")).setValue(QStringLiteral("T"));
    t.FieldByName(QStringLiteral("COD_VEN")).setValue(0);
    pgcCaixa->setCurrentIndex(0);
    // Comes after the table has its starting values, since the twins are read from the table.
    mostraEspelhos();
}

void TfrmMerCaixas_V2::aoEditar()
{
    carregaVendedores(); // a seller registered since the window opened
    pgcCaixa->setCurrentIndex(0);
    mostraEspelhos();
}

// Loads the unbound controls of the newer tab from the table itself, so they are right whether or
// not the bound edits sent a textChanged.
void TfrmMerCaixas_V2::mostraEspelhos()
{
    vk::db::Table& t = *m_p.tabela;
    // Without the blocker, setting the text would run the twin handler and write into the bound
    // edtDriveTxt while the record is only being shown. The box needs none, because its handler
    // listens to clicked.
    const QSignalBlocker b(edtCnpjCaixa);
    // Limits typing to the size of DRIVETXT, as the text ends up in that column. A size of 0 or
    // less counts as unknown and gives 32767, the usual limit of a QLineEdit.
    edtCnpjCaixa->setMaxLength(t.textSize(QStringLiteral("DRIVETXT")) > 0 ? t.textSize(QStringLiteral("DRIVETXT")) : 32767);
    edtCnpjCaixa->setText(t.FieldByName(QStringLiteral("DRIVETXT")).AsString());
    chkSeparaCnpj->setChecked(t.FieldByName(QStringLiteral("NRO_SERIE")).AsString().trimmed().compare(kSeparaCnpj, Qt::CaseInsensitive) == 0);
}

void TfrmMerCaixas_V2::validaCampos()
{
    vk::db::Table& t = *m_p.tabela;
    if (t.FieldByName(QStringLiteral("NRO_CAI")).AsInteger() == 0)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Numero do caixa deve ser informado"));
    if (t.FieldByName(QStringLiteral("OPE_CAI")).AsString().trimmed().isEmpty())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Nome do caixa deve ser informado"));
}

// Takes the desk number from the list's current row, not from the edit table, and gives 0 when no
// row is current. It is NRO_CAI, which is a different column from the record key CONTROL.
int TfrmMerCaixas_V2::nroCaixaAtual() const
{
    const int r = grid->dataSetModel().currentRow();
    return r < 0 ? 0 : grid->dataSetModel().value(r, QStringLiteral("NRO_CAI")).toInt();
}

// In the two list modes a request to edit opens the desk's tax codes or payment forms, and the
// record itself is never put into editing. Without an installed payment-forms function the request
// does nothing.
void TfrmMerCaixas_V2::btnEditarClick()
{
    switch (m_modo) {
    case Modo::Tributos:
        btnTributosClick();
        break;
    case Modo::FormasPgto:
        if (abreFormasDoCaixa)
            btnFormasClick();
        break;
    default:
        TfrmCadastroPadrao::btnEditarClick();
        break;
    }
}

void TfrmMerCaixas_V2::btnTributosClick()
{
    // The test of dtmRetaguarda has to come before the next statement, which dereferences it to
    // reach the tax table.
    if (modo() != 1 || chaveAtual() <= 0 || !dtmRetaguarda)
        return;
    // A local object, so the window and what it owns go away when this function ends. The desk is
    // passed by its number as text, not by its key.
    TfrmMerTribCaixas_v2 f(parametros().contexto, m_aplicativo, *dtmRetaguarda->tblTributacao, QString::number(nroCaixaAtual()), this);
    // Laid where this register lies, over the main window's client area.
    f.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    f.setGeometry(geometry());
    vk::ui::execModal(f);
}

void TfrmMerCaixas_V2::btnFormasClick()
{
    if (modo() != 1 || chaveAtual() <= 0 || !abreFormasDoCaixa)
        return;
    abreFormasDoCaixa(this, QString::number(nroCaixaAtual()));
}

// A code of 0 or less, as an empty answer converts to, changes nothing. A seller registered after
// the list was loaded is not found at first, so the list is read again and searched once more; if
// the code is still absent, the selection stays as it was.
void TfrmMerCaixas_V2::btnVendedorClick()
{
    const int codigo = dialogos()->Busca_dados_padrao({QStringLiteral("Vendedor")}).toInt();
    if (codigo <= 0)
        return;
    int i = cmbVendedor->findData(QString::number(codigo));
    if (i < 0) {
        carregaVendedores();
        i = cmbVendedor->findData(QString::number(codigo));
    }
    if (i >= 0)
        cmbVendedor->setCurrentIndex(i);
}

// testaConexaoBanco answers with an empty text when the connection works. The two databases are
// tested apart, so a failure of the first does not keep the second from being tried.
void TfrmMerCaixas_V2::btnTestaconexaoClick()
{
    // The locations as typed, saved or not.
    vk::ui::ShowMessage(vk::produto::testaConexaoBanco(edtPathBdV2->text()).isEmpty()
                            ? QStringLiteral("Conexão OK... com banco de dados VORLENPDV")
                            : QString::fromUtf8("Erro na conexão... com banco de dados VORLENPDV"));
    vk::ui::ShowMessage(vk::produto::testaConexaoBanco(edtPathBdDanfeV2->text()).isEmpty()
                            ? QStringLiteral("Conexão OK... com banco de dados DANFE_PDV")
                            : QString::fromUtf8("Erro na conexão... com banco de dados DANFE_PDV"));
}

void TfrmMerCaixas_V2::btnCopiarDanfeClick()
{
    if (!ConfirmaSimNao(QStringLiteral("Copiar Registros de DANFE do caixa?")))
        return;
    // The fiscal database is reached only for the copy: a program that has not opened it yet
    // opens it for the window's length.
    TdtmNFE* nfe = m_nfeProprio ? m_nfeProprio.get() : parametros().contexto.atual(&Contexto::nfe);
    // Reached when neither a module made by an earlier copy nor one in the context exists. The new
    // one is kept in m_nfeProprio, so the next copy uses it again instead of opening another.
    if (!nfe) {
        m_nfeProprio = std::make_unique<TdtmNFE>(*frmPathIB);
        nfe = m_nfeProprio.get();
    }
    // Clears what an earlier copy left on the bar.
    pgbCopiaDanfe->setValue(0);
    // The source is the location as typed in the edit, so a change not yet saved already counts
    // for the copy.
    const vk::produto::CopiaDanfe r = vk::produto::copiaDanfeDoCaixa(
        edtPathBdDanfeV2->text(), edtDataInicial->date(), edtDataFinal->date(), *nfe, [this](int posicao) {
            pgbCopiaDanfe->setValue(posicao);
            // Memory is released at the start and at 250, half of the bar's range, and not at each
            // position reported.
            if (posicao == 250 || posicao == 0)
                LiberaMemoria();
        });
    LiberaMemoria();
    // Tested first, because the other two outcomes make sense only once the desk's database was
    // reached. The last branch is a copy that connected and then stopped, the one case where the
    // error and the number of records copied are shown.
    if (!r.conectou)
        vk::ui::ShowMessage(QString::fromUtf8("Erro na conexão... com banco de dados DANFE_PDV"));
    else if (r.ok())
        vk::ui::ShowMessage(QString::fromUtf8("Conexão OK... com banco de dados DANFE_PDV"));
    else
        vk::ui::ShowMessage(QString::fromUtf8("Cópia dos registros do DANFE_PDV interrompida: %1\r\n"
                                              "Registros copiados: %2. Os demais não foram gravados; a cópia pode ser repetida.")
                                .arg(r.erro)
                                .arg(r.copiados));
}
