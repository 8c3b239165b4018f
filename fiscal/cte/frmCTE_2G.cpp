/*
 * Runs a batch of CT-e through an emitter object and shows its progress in three stacked grids.
 * PrintCte opens the window modally, showing it queues FormActivate, and that starts the sending;
 * four timers then hand control back to the emitter. The emitter holds the state: it calls aoMudar
 * when something changes, and sincroniza copies its flags, texts and timer settings to the
 * widgets. It ends the run through aoFechar, which accepts the dialog, and done closes the
 * emitter.
 */
#include "frmCTE_2G.h"

#include <data/dtmNFE.h>
#include <fiscal/nfe/ColunasGrade.h>
#include <fiscal/nfe/ConfiguracaoNfe.h>
#include <fiscal/nfe/JanelaEmissor.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/frmListPrint.h>
#include <platform/ui/ModalDoor.h>

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The six common columns come first and the caller's follow, so gridEnviadas ends with seven and
// gridImpressa with eight. A change here reaches all three grids.
QList<vk::ui::DataGrid::Column> colunas(std::initializer_list<vk::ui::DataGrid::Column> mensagens)
{
    using vk::nfe::coluna;
    QList<vk::ui::DataGrid::Column> c{coluna(QStringLiteral("CTE"), QStringLiteral("NRO_CTE"), 80),
                                      coluna(QStringLiteral("S"), QStringLiteral("SERIE_CTE"), 30),
                                      coluna(QStringLiteral("Status"), QStringLiteral("DES_STATUS_CTE"), 170),
                                      coluna(QStringLiteral("Chave do CTE"), QStringLiteral("CHAVE_CTE"), 340),
                                      coluna(QStringLiteral("Retorno"), QStringLiteral("RESULTADO"), 60),
                                      coluna(QStringLiteral("Mensagem"), QStringLiteral("MENSAGEM"), 120)};
    c.append(mensagens);
    return c;
}

} // namespace

TfrmCTE_2G::TfrmCTE_2G(TdtmNFE& nfe, vk::nfe::RegistroDocumento& registro, vk::nfe::RelogioNfe& relogio,
                       const QString& pastaPrograma, QWidget* parent)
    : QDialog(parent),
      m_emissor(std::make_unique<vk::cte::EmissorTransporte>(nfe, registro, relogio, pastaPrograma)),
      m_comandos(std::make_unique<vk::cte::ComandosTransporte>(*m_emissor))
{
    m_comandos->ligaComandos();
    // The list is built from the settings row's printers once a run; the copies typed stay.
    m_comandos->mostraListaImpressoras = [this] {
        TdtmNFE& n = m_emissor->nfe();
        // Building needs the settings table open and on a row; otherwise the window opens with
        // what the module already holds.
        if (!n.ListPrintMontada && n.tblConfigNFE().Active() && !n.tblConfigNFE().Eof())
            vk::nfe::CreatListPrint(n, n.tblConfigNFE().FieldByName(QStringLiteral("LIST_PRINT")).AsString());
        // Made at the first request and kept for later ones. Although it has this window as
        // parent, the member is destroyed before the base class deletes its children, so it is
        // freed once.
        if (!m_listaImpressoras) m_listaImpressoras = std::make_unique<TfrmListPrint>(n, this);
        vk::ui::execModal(*m_listaImpressoras);
    };
    setObjectName(QStringLiteral("frmCTE_2G"));
    setWindowTitle(QString::fromUtf8("Conhecimento de Transporte Eletrônico "));
    resize(1000, 600);
    auto* raiz = new QVBoxLayout(this);

    pnlTopo = new QFrame(this);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    pnlTopo->setFixedHeight(44);
    btnSair = new QPushButton(QStringLiteral("Fechar"), pnlTopo);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    btnSair->setGeometry(6, 6, 90, 32);
    lblConcluido = new QLabel(pnlTopo);
    lblConcluido->setObjectName(QStringLiteral("lblConcluido"));
    lblConcluido->setGeometry(110, 6, 560, 32);
    QFont f = lblConcluido->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblConcluido->setFont(f);
    lblConcluido->hide();
    raiz->addWidget(pnlTopo);

    using vk::nfe::coluna;
    auto* divisao = new QSplitter(Qt::Vertical, this);
    gridEnviadas = vk::nfe::gradeDoLote(divisao, "gridEnviadas", colunas({coluna(QStringLiteral("Mensagem do envio"), QStringLiteral("MENSAGEM_2"), 300)}));
    gridDanfe = vk::nfe::gradeDoLote(divisao, "gridDanfe", colunas({coluna(QString::fromUtf8("Mensagem de impressão"), QStringLiteral("MENSAGEM_3"), 300)}));
    gridImpressa = vk::nfe::gradeDoLote(divisao, "gridImpressa", colunas({coluna(QStringLiteral("Email"), QStringLiteral("EMAIL_ENVIO"), 160),
                                                            coluna(QStringLiteral("Mensagem do email"), QStringLiteral("MENSAGEM_4"), 300)}));
    for (vk::ui::DataGrid* g : {gridEnviadas, gridDanfe, gridImpressa}) divisao->addWidget(g);
    raiz->addWidget(divisao, 1);
    gridEnviadas->setDataSet(&m_emissor->qryEnviadas);
    gridDanfe->setDataSet(&m_emissor->qryDanfe);
    gridImpressa->setDataSet(&m_emissor->qryImpressa);

    // The message panel, over the grids.
    pnlErro = vk::nfe::painelDeMensagens(this, memoerro, Panel2);
    const vk::nfe::TimersEmissor timers = vk::nfe::timersDoEmissor(this);
    TimerNota = timers.nota;
    TimerDanfe = timers.danfe;
    TimerEmail = timers.email;
    TimerFecha = timers.fecha;

    // The connections must follow the panel and timer helpers above, which supply Panel2 and the
    // four timers.
    connect(btnSair, &QPushButton::clicked, this, &TfrmCTE_2G::btnSairClick);
    connect(Panel2, &QPushButton::clicked, this, &TfrmCTE_2G::Panel2Click);
    connect(gridEnviadas, &QAbstractItemView::doubleClicked, this, [this] { gridEnviadasDblClick(); });
    connect(gridDanfe, &QAbstractItemView::doubleClicked, this, [this] { gridDanfeDblClick(); });
    connect(gridImpressa, &QAbstractItemView::doubleClicked, this, [this] { gridImpressaDblClick(); });
    connect(TimerNota, &QTimer::timeout, this, [this] { m_emissor->TimerNotaTimer(); });
    connect(TimerDanfe, &QTimer::timeout, this, [this] { m_emissor->TimerDanfeTimer(); });
    connect(TimerEmail, &QTimer::timeout, this, [this] { m_emissor->TimerEmailTimer(); });
    // Unlike the other three timer handlers, this one refreshes the window itself and does not
    // rely on aoMudar.
    connect(TimerFecha, &QTimer::timeout, this, [this] {
        m_emissor->TimerFechaTimer();
        sincroniza();
    });

    m_emissor->aoMudar = [this] { sincroniza(); };
    m_emissor->aoFechar = [this] { accept(); };
}

TfrmCTE_2G::~TfrmCTE_2G()
{
    // The emitter is destroyed after this body ends, so both callbacks are dropped first; they
    // capture this window, which is already being torn down.
    m_emissor->aoMudar = nullptr;
    m_emissor->aoFechar = nullptr;
}

int TfrmCTE_2G::PrintCte()
{
    vk::db::MemTable& notas = m_emissor->registro().tblNotas;
    // With no documents the window is not shown and the result is 0, the same value as
    // QDialog::Rejected.
    if (notas.IsEmpty()) return notas.RecordCount();
    return vk::ui::execModal(*this);
}

void TfrmCTE_2G::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The batch's work starts once the window is on screen, as its activation.
    QTimer::singleShot(0, this, &TfrmCTE_2G::FormActivate);
}

void TfrmCTE_2G::resizeEvent(QResizeEvent* e)
{
    // The message panel is sized from the window, so it is laid out again here.
    QDialog::resizeEvent(e);
    sincroniza();
}

void TfrmCTE_2G::FormActivate()
{
    // The call is queued, so the window may be hidden again by the time it runs. The flag stops a
    // second activation from overlapping this one; it is cleared at the end, so a later showing
    // activates again.
    if (m_ativando || !isVisible()) return;
    m_ativando = true;
    m_emissor->ativa();
    // The activation sends the record's documents; the timers then follow their replies.
    m_comandos->CteEletronico();
    // Reopened after the sending, so that the grids read the rows as it left them.
    m_emissor->reabreGrades();
    m_ativando = false;
    sincroniza();
}

void TfrmCTE_2G::sincroniza()
{
    for (vk::ui::DataGrid* g : {gridEnviadas, gridDanfe, gridImpressa}) g->refresh();
    lblConcluido->setText(m_emissor->lblConcluido);
    lblConcluido->setVisible(m_emissor->concluidoVisivel);
    if (m_emissor->painelVisivel) {
        // Keeps 16 pixels free at the right and 18 at the bottom. At 1000 x 600 the panel has its
        // full 520 x 300; at 600 x 400 it shrinks to 440 x 230.
        pnlErro->setGeometry(144, 152, qMin(520, width() - 160), qMin(300, height() - 170));
        // Setting the text resets the cursor and scrolling, so an unchanged message is left alone.
        if (memoerro->toPlainText() != m_emissor->memoerro) memoerro->setPlainText(m_emissor->memoerro);
        pnlErro->raise();
    }
    pnlErro->setVisible(m_emissor->painelVisivel);
    vk::nfe::ligaTimer(TimerNota, m_emissor->timerNota);
    vk::nfe::ligaTimer(TimerDanfe, m_emissor->timerDanfe);
    vk::nfe::ligaTimer(TimerEmail, m_emissor->timerEmail);
    // QTimer restarts its count when the interval is set while running; doing so at every refresh
    // could keep postponing the tick.
    if (TimerFecha->interval() != m_emissor->intervaloFecha) TimerFecha->setInterval(m_emissor->intervaloFecha);
    vk::nfe::ligaTimer(TimerFecha, m_emissor->timerFecha);
}

void TfrmCTE_2G::done(int r)
{
    // Accepting and rejecting both pass through here, so the emitter is closed whichever way the
    // dialog ends, before the base class hides it.
    m_emissor->fecha();
    QDialog::done(r);
}
