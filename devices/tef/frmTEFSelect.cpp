/*
 * Offers the cashier the TEF kinds that are switched on, shows the instalment and waiting panels,
 * and owns the windows that talk to the managers. Construction builds the widgets and then runs
 * FormCreate, which turns the application settings into the flags that ligado answers from. A
 * caller picks a panel with habilitaPainel, and closing the dialog with OK, Enter or the window's
 * close button stores the checked kind in TipoTEF through FormClose. Paygo works through TfrmTEF,
 * while the other three kinds share one TfrmTEFSitef. The payment windows call back here for the
 * receipt header and the printer port.
 */
#include "devices/tef/frmTEFSelect.h"

#include "devices/tef/Tef.h"
#include "devices/tef/frmTEF.h"
#include "devices/tef/frmTEFSitef.h"

#include <data/dtmAplicativo.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmTEFSelect* frmTEFSelect = nullptr;

namespace {
const char* const kCabecalhoNfce = "C:\\DriveVKQ\\Cab_Nfce.txt";
}

TfrmTEFSelect::TfrmTEFSelect(const Contexto& contexto, TLibFiscal& lib, QWidget* parent)
    : QDialog(parent), m_ctx(contexto), m_lib(lib)
{
    setObjectName(QStringLiteral("frmTEFSelect"));
    setWindowTitle(QStringLiteral("TEF"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    imgTopo = new QLabel(QStringLiteral("Pagamento com cartão"), this);
    imgTopo->setObjectName(QStringLiteral("imgTopo"));
    imgTopo->setAlignment(Qt::AlignCenter);
    imgTopo->setMinimumHeight(60);
    imgTopo->setStyleSheet(QStringLiteral("background: #1f4e79; color: white; font-size: 16pt; font-weight: bold;"));
    layout->addWidget(imgTopo);

    auto painel = [this, layout](const char* nome) {
        auto* p = new QWidget(this);
        p->setObjectName(QLatin1String(nome));
        p->hide();
        layout->addWidget(p, 1);
        return p;
    };
    // Adds the button to the owner's existing layout, so each panel must be given its QVBoxLayout
    // before the first call.
    auto radio = [](QWidget* dono, const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), dono);
        r->setObjectName(QLatin1String(nome));
        dono->layout()->addWidget(r);
        return r;
    };

    pnlBandeira = painel("pnlBandeira");
    new QVBoxLayout(pnlBandeira);
    chkVisa = radio(pnlBandeira, "chkVisa", "TEF - Paygo");
    chkTEF_MP = radio(pnlBandeira, "chkTEF_MP", "TEF - Mercado Pago");
    chkSitef = radio(pnlBandeira, "chkSitef", "SITEF");
    chkTef_Pos = radio(pnlBandeira, "chkTef_Pos", "TEF - Smart");
    static_cast<QVBoxLayout*>(pnlBandeira->layout())->addStretch();

    pnlMP = painel("pnlMP");
    new QVBoxLayout(pnlMP);
    auto* lblPar = new QLabel(QStringLiteral("Número de parcelas"), pnlMP);
    lblPar->setObjectName(QStringLiteral("lblParMP"));
    pnlMP->layout()->addWidget(lblPar);
    edtParMP = new QSpinBox(pnlMP);
    edtParMP->setObjectName(QStringLiteral("edtParMP"));
    edtParMP->setRange(0, 60);
    pnlMP->layout()->addWidget(edtParMP);
    // Radio buttons exclude each other per parent, so this pair does not disturb the kind checked
    // in pnlBandeira.
    rdParLoja = radio(pnlMP, "rdParLoja", "Parcela pela loja");
    rdParComprador = radio(pnlMP, "rdParComprador", "Parcela pelo comprador");
    rdParLoja->setChecked(true);
    static_cast<QVBoxLayout*>(pnlMP->layout())->addStretch();

    pnlAguarde = painel("pnlAguarde");
    new QVBoxLayout(pnlAguarde);
    lblAguarde = new QLabel(QStringLiteral("Aguardando processamento do TEF..."), pnlAguarde);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setAlignment(Qt::AlignCenter);
    lblAguarde->setWordWrap(true);
    lblAguarde->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
    pnlAguarde->layout()->addWidget(lblAguarde);

    pnlBotoes = new QWidget(this);
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    auto* barra = new QHBoxLayout(pnlBotoes);
    barra->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), pnlBotoes);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // An auto-default button with the focus would take Enter itself, before keyPressEvent could
    // handle it.
    btnOk->setAutoDefault(false);
    barra->addWidget(btnOk);
    layout->addWidget(pnlBotoes);
    connect(btnOk, &QPushButton::clicked, this, &TfrmTEFSelect::btnOkClick);

    // Must stay last: it hides the panels and sets up the radio buttons created above.
    FormCreate();
}

TfrmTEFSelect::~TfrmTEFSelect()
{
    // The globals are cleared only when they point at this dialog's own objects, and before the
    // owning members are destroyed.
    if (frmTEF == m_tef.get()) frmTEF = nullptr;
    if (frmTEFSitef == m_sitef.get()) frmTEFSitef = nullptr;
    if (frmTEFSelect == this) frmTEFSelect = nullptr;
}

bool TfrmTEFSelect::ligado(const QString& tipo) const
{
    const QString t = tipo.toUpper();
    if (t == QLatin1String(vk::tef::kPaygo)) return TefPaygoLigado;
    if (t == QLatin1String(vk::tef::kSitef)) return TefSitefLigado;
    if (t == QLatin1String(vk::tef::kMercadoPago)) return TefMPLigado;
    if (t == QLatin1String(vk::tef::kPos)) return TefPosLigado;
    return false;
}

// Can run again: counts and flags start from zero, and a payment window is made only when it does
// not exist yet. The preselection tests isHidden because isVisible is false for every button while
// its panel is hidden.
void TfrmTEFSelect::FormCreate()
{
    QtdeTEF = 0;
    pnlBandeira->hide();
    pnlMP->hide();
    pnlAguarde->hide();
    TefPaygoLigado = TefSitefLigado = TefMPLigado = TefPosLigado = false;
    TipoTEF.clear();

    const TdtmAplicativo* a = m_ctx.aplicativo;
    // With no application data no kind is on and one copy is printed; the short-circuit also keeps
    // the table below from reading a null pointer.
    const bool emUso = a && a->TefHabilitado;
    NumViasCupom = a ? a->TefNumViasCupom : 1;
    PortaImpressora = vk::dispositivos::colunaDaEstacao(m_ctx, QStringLiteral("PORTA_COM"));

    struct Tipo {
        const char* nome;
        bool ligado;
        QRadioButton* botao;
        bool* flag;
    };
    const Tipo tipos[] = {
        {vk::tef::kPaygo, emUso && a->TefVisaMaster, chkVisa, &TefPaygoLigado},
        {vk::tef::kMercadoPago, emUso && a->TefFormaChq, chkTEF_MP, &TefMPLigado},
        {vk::tef::kPos, emUso && a->TefFormaCrt, chkTef_Pos, &TefPosLigado},
        {vk::tef::kSitef, emUso && a->TefSitef, chkSitef, &TefSitefLigado},
    };
    // The kind in use is the last one on in this order.
    for (const Tipo& t : tipos) {
        t.botao->setVisible(t.ligado);
        if (!t.ligado) continue;
        // Each kind that is on overwrites the one before. With Paygo, TEF_POS and SITEF on,
        // QtdeTEF ends at 3 and TipoTEF at SITEF, while the preselected button is chkTef_Pos,
        // which FormClose stores if the cashier changes nothing.
        TipoTEF = QLatin1String(t.nome);
        ++QtdeTEF;
        *t.flag = true;
        if (t.botao == chkVisa) {
            if (!m_tef) m_tef = std::make_unique<TfrmTEF>(*this, m_lib);
            frmTEF = m_tef.get();
        } else {
            if (!m_sitef) m_sitef = std::make_unique<TfrmTEFSitef>(*this, m_lib);
            frmTEFSitef = m_sitef.get();
        }
    }
    // The buttons form one group: the last one checked in this order is the preselection.
    for (QRadioButton* b : {chkVisa, chkSitef, chkTEF_MP, chkTef_Pos})
        if (!b->isHidden()) b->setChecked(true);
}

// Only the text before the first semicolon counts, in any case: "aguardar_tef;x" selects the
// waiting panel. An unknown name leaves all three panels hidden with OK showing. Apart from the
// waiting panel, this only prepares the window and the caller has to open it.
void TfrmTEFSelect::habilitaPainel(const QString& nome)
{
    const QString painel = nome.section(QLatin1Char(';'), 0, 0).toUpper();
    const bool aguarde = painel == QLatin1String("AGUARDAR_TEF");
    // The size is set before the move because the centring uses the new width and height.
    resize(400, aguarde ? 250 : 400);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    pnlBandeira->hide();
    pnlMP->hide();
    pnlAguarde->hide();
    btnOk->show();
    if (painel == QLatin1String("MERCADO_PAGO")) {
        pnlMP->show();
        edtParMP->setValue(1);
    } else if (aguarde) {
        pnlAguarde->show();
        btnOk->hide();
        // Shown, not modal: the caller blocks while it waits and the window only paints.
        setModal(false);
        show();
        // repaint draws at once; update would wait for an event loop that the blocked caller is
        // not running.
        repaint();
        pnlAguarde->repaint();
    } else if (painel == QLatin1String("SELECIONA_BANDEIRA")) {
        pnlBandeira->show();
    }
}

// Hides the window without going through done, so TipoTEF keeps its value.
void TfrmTEFSelect::escondeAguarde()
{
    if (pnlAguarde->isVisible() || isVisible()) hide();
    pnlAguarde->hide();
}

bool TfrmTEFSelect::ImpressoraHabilitada_TEF(int modelo)
{
    const ModeloImpressora m = modeloDoCodigo(modelo);
    if (m == ModeloImpressora::BematechFiscal || m == ModeloImpressora::DarumaFiscal || m == ModeloImpressora::Nfce) return true;
    vk::ui::ShowMessage(QString::fromUtf8(kMsgImpressoraSemTef));
    return false;
}

// Builds the lines put above a card receipt: the first line of the file, any later line containing
// "CNPJ:", then 48 dashes. From "LOJA", "Rua 1", "CNPJ: 1" the street line is dropped. For another
// printer model or an unreadable file the result is empty, without even the dashes.
QString TfrmTEFSelect::Retorna_cabecalho_NFC_e(int modelo) const
{
    if (modeloDoCodigo(modelo) != ModeloImpressora::Nfce) return {};
    QFile f(vk::os::localPath(QString::fromLatin1(kCabecalhoNfce)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The NFC-e receipt writes the file in Latin-1.
    QString texto = QString::fromLatin1(f.readAll());
    // Line ends are unified first, so files with CR LF or bare LF split alike and no CR is doubled
    // when CR LF is added back.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    QString r;
    for (int i = 0; i < linhas.size(); ++i)
        if (i == 0 || linhas[i].contains(QLatin1String("CNPJ:"), Qt::CaseInsensitive)) r += linhas[i] + QStringLiteral("\r\n");
    return r + QString(48, QLatin1Char('-')) + QStringLiteral("\r\n");
}

int TfrmTEFSelect::InitCom(const QString& porta)
{
    return m_lib.Fiscal_InitComm(porta, 0);
}

// When no button is checked, as when no kind is on, TipoTEF stays as it was.
void TfrmTEFSelect::FormClose()
{
    if (chkVisa->isChecked()) TipoTEF = QLatin1String(vk::tef::kPaygo);
    else if (chkSitef->isChecked()) TipoTEF = QLatin1String(vk::tef::kSitef);
    else if (chkTEF_MP->isChecked()) TipoTEF = QLatin1String(vk::tef::kMercadoPago);
    else if (chkTef_Pos->isChecked()) TipoTEF = QLatin1String(vk::tef::kPos);
}

// Both accept and reject end here, so the choice is stored before a modal caller gets control
// back.
void TfrmTEFSelect::done(int resultado)
{
    FormClose();
    QDialog::done(resultado);
}

void TfrmTEFSelect::closeEvent(QCloseEvent* evento)
{
    // The base class may reject a visible dialog and so reach done as well; storing the same
    // choice twice changes nothing.
    FormClose();
    QDialog::closeEvent(evento);
}

void TfrmTEFSelect::keyPressEvent(QKeyEvent* evento)
{
    // Enter closes the window; the kind is still the checked one.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Enter gives the Rejected result and OK gives Accepted, yet both store the kind, so a
        // caller cannot read Rejected as "no kind chosen".
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfrmTEFSelect::btnOkClick()
{
    accept();
}
