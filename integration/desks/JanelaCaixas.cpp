#include "JanelaCaixas.h"

#include "registers/common/CriaControle.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <platform/ui/Align.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using vk::ui::Align;

JanelaCaixas::JanelaCaixas(const Contexto& ctx, const QString& nome, int nBarras, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(nome);
    resize(760, 560);
    pnlPrincipal = criaControle<QFrame>(this, QStringLiteral("pnlPrincipal"));
    pnlTolBarTitulo = criaControle<QFrame>(pnlPrincipal, QStringLiteral("pnlTolBarTitulo"));
    tolBar = criaControle<QFrame>(pnlPrincipal, QStringLiteral("tolBar"));
    btnVoltar = criaControle<QToolButton>(tolBar, QStringLiteral("btnVoltar"));
    btnVoltar->setText(QStringLiteral("Voltar"));
    btnAtualiza = criaControle<QToolButton>(tolBar, QStringLiteral("btnAtualiza"));
    btnAtualiza->setText(QStringLiteral("Executar"));
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    vk::ui::setAlign(tolBar, Align::Top);

    auto* corpo = criaControle<QFrame>(pnlPrincipal, QStringLiteral("pnlCorpo"));
    vk::ui::setAlign(corpo, Align::Client);
    auto* v = new QVBoxLayout(corpo);
    lstCaixas = criaControle<QListWidget>(corpo, QStringLiteral("lstCaixas"));
    v->addWidget(lstCaixas, 1);
    lblStatus = criaControle<QLabel>(corpo, QStringLiteral("lblStatus"));
    lblStatus->setText(QStringLiteral("Status"));
    lblStatus->setWordWrap(true); // what to set up, when nothing is listed, reads whole
    v->addWidget(lblStatus);
    for (int i = 0; i < nBarras; ++i) {
        auto* b = criaControle<QProgressBar>(corpo, QStringLiteral("ProgressBar%1").arg(i + 1));
        b->setMaximum(0);
        b->setValue(0);
        b->setRange(0, 1);
        barras << b;
        v->addWidget(b);
    }
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    btnCancelar = criaControle<QPushButton>(corpo, QStringLiteral("btnCancelar"));
    btnCancelar->setText(QStringLiteral("Cancelar"));
    btnCancelar->setEnabled(false);
    linha->addWidget(btnCancelar);
    v->addLayout(linha);

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnCancelar, &QPushButton::clicked, this, &JanelaCaixas::cancela);
}

void JanelaCaixas::veste(const QString& titulo, const QString& figura, const QString& dica)
{
    btnAtualiza->setToolTip(dica);
    if (Tger_uteis* dialogos = m_ctx.dialogosEmUso()) {
        dialogos->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, titulo);
        dialogos->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 1);
        dialogos->configuraImagemSpeed(btnAtualiza, figura, dica);
    }
    // The run button beside "Voltar" on the tool bar, whatever the dress placed.
    btnAtualiza->setGeometry(btnVoltar->geometry().right() + 4, btnVoltar->y(), qMax(btnVoltar->width(), 80), qMax(btnVoltar->height(), 40));
    lstCaixas->setFocus();
}

void JanelaCaixas::adicionaLinha(const QString& texto, bool marcadaInicial)
{
    auto* item = new QListWidgetItem(texto, lstCaixas);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(marcadaInicial ? Qt::Checked : Qt::Unchecked);
}

bool JanelaCaixas::marcada(int linha) const { return lstCaixas->item(linha)->checkState() == Qt::Checked; }

void JanelaCaixas::marca(int linha, bool sim, const QString& acrescimo)
{
    QListWidgetItem* item = lstCaixas->item(linha);
    item->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
    if (!acrescimo.isEmpty()) item->setText(item->text() + acrescimo);
}

void JanelaCaixas::status(const QString& texto)
{
    lblStatus->setText(texto);
    QApplication::processEvents();
}

void JanelaCaixas::ajustaBarra(int barra, int tipo, int valor)
{
    if (barra < 0 || barra >= barras.size()) return;
    QProgressBar* b = barras[barra];
    if (tipo == 1) {
        b->setRange(0, 1);
        b->setValue(0);
    } else if (tipo == 2) {
        b->setRange(0, qMax(valor, 1));
        b->setValue(0);
    } else if (tipo == 3) {
        b->setValue(qMin(b->value() + 1, b->maximum()));
    }
    QApplication::processEvents(); // "Cancelar" is read between steps
}

void JanelaCaixas::mensagem(const QString& texto)
{
    if (Tger_uteis* dialogos = m_ctx.dialogosEmUso())
        dialogos->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else
        vk::ui::ShowMessage(texto);
}

void JanelaCaixas::inicia(int maximo)
{
    m_rodando = true;
    m_cancelar = false;
    btnAtualiza->setEnabled(false);
    btnVoltar->setEnabled(false);
    btnCancelar->setEnabled(true);
    ajustaBarra(0, 2, maximo);
}

void JanelaCaixas::termina()
{
    status(QStringLiteral("Status"));
    for (int i = 0; i < barras.size(); ++i) ajustaBarra(i, 1);
    btnCancelar->setEnabled(false);
    btnVoltar->setEnabled(true);
    btnAtualiza->setEnabled(true);
    m_rodando = false;
}

bool JanelaCaixas::percorre(const std::function<QString(int, QStringList&)>& trata)
{
    for (int i = 0; i < lstCaixas->count(); ++i) {
        if (m_cancelar) return true;
        if (marcada(i)) {
            QStringList mensagens;
            const QString feito = trata(i, mensagens);
            if (!feito.isEmpty()) marca(i, false, feito);
            for (const QString& m : mensagens) mensagem(m);
        }
        ajustaBarra(0, 3);
    }
    return false;
}

vk::caixas::OpcoesBase JanelaCaixas::opcoesBase(bool enviaSemValor, bool abertura) const
{
    vk::caixas::OpcoesBase opcoes;
    opcoes.enviaSemValor = enviaSemValor;
    opcoes.abertura = abertura;
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso())
        opcoes.impostoAproximado = [f](const QString& ncm) { return f->CalulaImpostoNota(ncm, vk::Decimal(100)); };
    return opcoes;
}

void JanelaCaixas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_ativado) {
        m_ativado = true;
        FormActivate();
        // A window with no desk to list tells why on its status line at once.
        if (lstCaixas->count() == 0) status(semCaixas());
    }
}

QString JanelaCaixas::ondeCadastrar(bool modeloNovo)
{
    return QString::fromUtf8("Os caixas são cadastrados em Cadastros > Caixas > Cadastro de caixas, com o endereço de rede de "
                             "cada caixa na aba \"%1\".")
        .arg(modeloNovo ? QString::fromUtf8("Configuração do novo PDV - VorlenPDV") : QString::fromUtf8("Configuração do PDV  - atual"));
}

bool JanelaCaixas::listaVazia()
{
    if (lstCaixas->count() > 0) return false;
    mensagem(semCaixas());
    return true;
}

void JanelaCaixas::keyPressEvent(QKeyEvent* e)
{
    // Escape stops a run rather than leaving the window in the middle of it.
    if (e->key() == Qt::Key_Escape && m_rodando) {
        cancela();
        return;
    }
    QDialog::keyPressEvent(e);
}
