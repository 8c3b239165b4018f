#include "frmNFE_2G.h"

#include "ColunasGrade.h"
#include "JanelaEmissor.h"

#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TfrmNFE_2G* frmNFE_2G = nullptr;


TfrmNFE_2G::TfrmNFE_2G(TdtmNFE& nfe, vk::nfe::RegistroDocumento& registro, vk::nfe::RelogioNfe& relogio, TabelasIbge* ibge,
                       QWidget* parent)
    : QDialog(parent), m_emissor(std::make_unique<vk::nfe::EmissorNfe>(nfe, registro, relogio, ibge))
{
    setObjectName(QStringLiteral("frmNFE_2G"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletronica - 3G"));
    resize(1000, 600);
    auto* raiz = new QVBoxLayout(this);

    pnlTopo = new QFrame(this);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    pnlTopo->setFixedHeight(44);
    btnSair = new QPushButton(QStringLiteral("Fechar"), pnlTopo);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    btnSair->setGeometry(6, 6, 90, 32);
    // The heading says what the run did only once it is done: empty and hidden before (a
    // message of the run may show first).
    lblConcluido = new QLabel(pnlTopo);
    lblConcluido->setObjectName(QStringLiteral("lblConcluido"));
    lblConcluido->setVisible(false);
    lblConcluido->setGeometry(110, 6, 500, 32);
    QFont f = lblConcluido->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblConcluido->setFont(f);
    btnRestartEmissor = new QPushButton(QStringLiteral("Reiniciar emissor"), pnlTopo);
    btnRestartEmissor->setObjectName(QStringLiteral("btnRestartEmissor"));
    btnRestartEmissor->setToolTip(QString::fromUtf8("Reinicia o programa emissor de documentos fiscais"));
    raiz->addWidget(pnlTopo);

    using C = vk::ui::DataGrid::Column;
    const QList<C> enviadas{vk::nfe::coluna(QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOTA"), 80),
                            vk::nfe::coluna(QStringLiteral("S"), QStringLiteral("SERIE_NOTA"), 30),
                            vk::nfe::coluna(QStringLiteral("Status"), QStringLiteral("DES_STATUS_NFE"), 150),
                            vk::nfe::coluna(QStringLiteral("Chave da NFE"), QStringLiteral("CHAVE_NFE"), 340),
                            vk::nfe::coluna(QStringLiteral("Retorno"), QStringLiteral("RESULTADO"), 60),
                            vk::nfe::coluna(QStringLiteral("Mensagem"), QStringLiteral("MENSAGEM"), 120),
                            vk::nfe::coluna(QStringLiteral("Mensagem do envio"), QStringLiteral("MENSAGEM_2"), 300)};
    QList<C> danfe = enviadas;
    danfe.append(vk::nfe::coluna(QStringLiteral("Mensagem de impressão"), QStringLiteral("MENSAGEM_3"), 300));
    const QList<C> impressa{vk::nfe::coluna(QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOTA"), 80),
                            vk::nfe::coluna(QStringLiteral("S"), QStringLiteral("SERIE_NOTA"), 30),
                            vk::nfe::coluna(QStringLiteral("Status"), QStringLiteral("DES_STATUS_NFE"), 190),
                            vk::nfe::coluna(QString::fromUtf8("Código do status"), QStringLiteral("STATUS_NFE"), 120),
                            vk::nfe::coluna(QStringLiteral("Chave da NFE"), QStringLiteral("CHAVE_NFE"), 340),
                            vk::nfe::coluna(QStringLiteral("Retorno"), QStringLiteral("RESULTADO"), 60),
                            vk::nfe::coluna(QStringLiteral("Email"), QStringLiteral("EMAIL_ENVIO"), 160),
                            vk::nfe::coluna(QStringLiteral("Mensagem"), QStringLiteral("MENSAGEM"), 120),
                            vk::nfe::coluna(QStringLiteral("Mensagem do email"), QStringLiteral("MENSAGEM_4"), 300)};
    auto* divisao = new QSplitter(Qt::Vertical, this);
    gridEnviadas = vk::nfe::gradeDoLote(divisao, "gridEnviadas", enviadas);
    gridDanfe = vk::nfe::gradeDoLote(divisao, "gridDanfe", danfe);
    gridImpressa = vk::nfe::gradeDoLote(divisao, "gridImpressa", impressa);
    divisao->addWidget(gridEnviadas);
    divisao->addWidget(gridDanfe);
    divisao->addWidget(gridImpressa);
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

    connect(btnSair, &QPushButton::clicked, this, &TfrmNFE_2G::btnSairClick);
    connect(btnRestartEmissor, &QPushButton::clicked, this, &TfrmNFE_2G::btnRestartEmissorClick);
    connect(Panel2, &QPushButton::clicked, this, &TfrmNFE_2G::Panel2Click);
    connect(gridEnviadas, &QAbstractItemView::doubleClicked, this, [this] { gridEnviadasDblClick(); });
    connect(gridDanfe, &QAbstractItemView::doubleClicked, this, [this] { gridDanfeDblClick(); });
    connect(gridImpressa, &QAbstractItemView::doubleClicked, this, [this] { gridImpressaDblClick(); });
    connect(TimerNota, &QTimer::timeout, this, &TfrmNFE_2G::TimerNotaTimer);
    connect(TimerDanfe, &QTimer::timeout, this, &TfrmNFE_2G::TimerDanfeTimer);
    connect(TimerEmail, &QTimer::timeout, this, &TfrmNFE_2G::TimerEmailTimer);
    connect(TimerFecha, &QTimer::timeout, this, &TfrmNFE_2G::TimerFechaTimer);

    m_emissor->aoMudar = [this] { sincroniza(); };
    m_emissor->aoFechar = [this] { accept(); };
}

TfrmNFE_2G::~TfrmNFE_2G()
{
    m_emissor->aoMudar = nullptr;
    m_emissor->aoFechar = nullptr;
    if (frmNFE_2G == this) frmNFE_2G = nullptr;
}

void TfrmNFE_2G::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The send runs once the window is on screen, as its activation.
    QTimer::singleShot(0, this, &TfrmNFE_2G::FormActivate);
}

void TfrmNFE_2G::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // As wide as its caption needs.
    const int largura = std::max(90, btnRestartEmissor->sizeHint().width());
    btnRestartEmissor->setGeometry(pnlTopo->width() - 50 - largura, 6, largura, 32);
    sincroniza();
}

void TfrmNFE_2G::FormActivate()
{
    if (m_ativando || !isVisible()) return;
    m_ativando = true;
    m_emissor->ativa();
    m_ativando = false;
    sincroniza();
}

void TfrmNFE_2G::sincroniza()
{
    for (vk::ui::DataGrid* g : {gridEnviadas, gridDanfe, gridImpressa}) g->refresh();
    lblConcluido->setText(m_emissor->lblConcluido);
    lblConcluido->setVisible(m_emissor->concluidoVisivel);
    if (m_emissor->painelVisivel) {
        if (m_emissor->painelCheio)
            pnlErro->setGeometry(rect().adjusted(6, pnlTopo->height() + 12, -6, -6));
        else
            pnlErro->setGeometry(144, 152, 321, 225);
        if (memoerro->toPlainText() != m_emissor->memoerro) memoerro->setPlainText(m_emissor->memoerro);
        pnlErro->raise();
    }
    pnlErro->setVisible(m_emissor->painelVisivel);
    vk::nfe::ligaTimer(TimerNota, m_emissor->timerNota);
    vk::nfe::ligaTimer(TimerDanfe, m_emissor->timerDanfe);
    vk::nfe::ligaTimer(TimerEmail, m_emissor->timerEmail);
    if (TimerFecha->interval() != m_emissor->intervaloFecha) TimerFecha->setInterval(m_emissor->intervaloFecha);
    vk::nfe::ligaTimer(TimerFecha, m_emissor->timerFecha);
}

void TfrmNFE_2G::TimerNotaTimer()
{
    m_emissor->TimerNotaTimer();
}

void TfrmNFE_2G::TimerDanfeTimer()
{
    m_emissor->TimerDanfeTimer();
}

void TfrmNFE_2G::TimerEmailTimer()
{
    m_emissor->TimerEmailTimer();
}

void TfrmNFE_2G::TimerFechaTimer()
{
    m_emissor->TimerFechaTimer();
    sincroniza();
}

void TfrmNFE_2G::Panel2Click()
{
    m_emissor->painelVisivel = false;
    sincroniza();
}

void TfrmNFE_2G::btnSairClick()
{
    accept();
}

void TfrmNFE_2G::done(int r)
{
    if (!m_emissor->podeFechar()) return;
    QDialog::done(r);
}
