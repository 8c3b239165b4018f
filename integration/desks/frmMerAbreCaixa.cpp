#include "frmMerAbreCaixa.h"

#include "integration/desks/rules/AberturaCaixas.h"

#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>

#include <QListWidget>
#include <QToolButton>
#include <QThread>

TfrmMerAbreCaixa::TfrmMerAbreCaixa(const Contexto& ctx, QWidget* parent)
    : JanelaCaixas(ctx, QStringLiteral("frmMerAbreCaixa"), 2, parent)
{
    setWindowTitle(QStringLiteral("Abertura dos caixas"));
    connect(btnAtualiza, &QToolButton::clicked, this, &TfrmMerAbreCaixa::btnAtualizaClick);
}

void TfrmMerAbreCaixa::FormActivate()
{
    m_caixas = vk::caixas::CaixasParaAbrir(m_ctx.modAplicativo());
    for (const vk::caixas::Caixa& c : m_caixas) adicionaLinha(c.linhaDaLista(), true);
    veste(QStringLiteral("Abertura dos caixas"), QStringLiteral("ico-export.bmp"), QStringLiteral("Realizar abertura dos caixas selecionados"));
}

QString TfrmMerAbreCaixa::semCaixas() const
{
    return QString::fromUtf8("Nenhum caixa fechado para abrir. ") + ondeCadastrar(false);
}

void TfrmMerAbreCaixa::btnAtualizaClick()
{
    if (listaVazia() || m_caixas.isEmpty()) return;
    inicia(m_caixas.size());
    vk::caixas::Andamento andamento;
    andamento.status = [this](const QString& s) { status(s); };
    andamento.barra = [this](int tipo, int valor) { ajustaBarra(1, tipo, valor); };
    bool gerouBase = m_baseGerada;
    if (!m_baseGerada) {
        // The desks share one base folder: the first ticked desk that names one holds it. A
        // desk registered without folders (the back office's own counter) cannot, and building
        // there would leave the ticked desks without their files.
        QString pastaBase;
        for (int i = 0; i < m_caixas.size() && pastaBase.isEmpty(); ++i)
            if (marcada(i)) pastaBase = m_caixas[i].pastaBase;
        if (!pastaBase.isEmpty()) {
            const QStringList erros = vk::caixas::PreparaBase(m_ctx, pastaBase, opcoesBase(false, true), andamento);
            if (!erros.isEmpty()) {
                // No desk opens on files that are not all there; the next run builds them again.
                termina();
                mensagem((erros + QStringList{vk::caixas::kMsgBaseIncompleta}).join(QLatin1Char('\n')));
                return;
            }
            gerouBase = true;
        }
    }
    const bool parou = percorre([&](int i, QStringList& mensagens) {
        const vk::caixas::Caixa& c = m_caixas[i];
        const vk::caixas::AberturaDoCaixa r = vk::caixas::AbreCaixa(m_ctx, c, andamento);
        mensagens = r.mensagens;
        if (r.estado != vk::caixas::AberturaDoCaixa::Aberto) return QString();
        return c.terminal() ? QStringLiteral("   ( Terminal de Consulta Aberto )") : QStringLiteral("   ( Caixa Aberto )");
    });
    QThread::msleep(1000);
    m_baseGerada = gerouBase;
    termina();
    if (parou) mensagem(QString::fromUtf8("Abertura interrompida: os caixas já marcados como abertos estão prontos; os demais continuam fechados."));
}

void TfrmMerAbreCaixa::Abre(const Contexto& ctx)
{
    ctx.modAplicativo().dtmConectBanco(true);
    TfrmMerAbreCaixa form(ctx);
    vk::ui::execModal(form);
}
