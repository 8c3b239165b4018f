#include "frmMerAbreCaixa.h"

#include "integration/desks/rules/AberturaCaixas.h"

#include <core/frmFuncoesAplicativo.h>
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

void TfrmMerAbreCaixa::btnAtualizaClick()
{
    if (m_caixas.isEmpty()) return;
    inicia(m_caixas.size());
    vk::caixas::Andamento andamento;
    andamento.status = [this](const QString& s) { status(s); };
    andamento.barra = [this](int tipo, int valor) { ajustaBarra(1, tipo, valor); };
    if (!m_baseGerada) {
        vk::caixas::OpcoesBase opcoes;
        opcoes.enviaSemValor = false;
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso())
            opcoes.impostoAproximado = [f](const QString& ncm) { return f->CalulaImpostoNota(ncm, vk::Decimal(100)); };
        const QStringList erros = vk::caixas::PreparaBase(m_ctx, m_caixas.first().pastaBase, opcoes, andamento);
        if (!erros.isEmpty()) mensagem(erros.join(QLatin1Char('\n')));
    }
    bool parou = false;
    for (int i = 0; i < m_caixas.size(); ++i) {
        if (m_cancelar) {
            parou = true;
            break;
        }
        if (marcada(i)) {
            const vk::caixas::Caixa& c = m_caixas[i];
            const vk::caixas::AberturaDoCaixa r = vk::caixas::AbreCaixa(m_ctx, c, andamento);
            if (r.estado == vk::caixas::AberturaDoCaixa::Aberto)
                marca(i, false, c.terminal() ? QStringLiteral("   ( Terminal de Consulta Aberto )") : QStringLiteral("   ( Caixa Aberto )"));
            for (const QString& m : r.mensagens) mensagem(m);
        }
        ajustaBarra(0, 3);
    }
    QThread::msleep(1000);
    m_baseGerada = true;
    termina();
    if (parou) mensagem(QString::fromUtf8("Abertura interrompida: os caixas já marcados como abertos estão prontos; os demais continuam fechados."));
}

void TfrmMerAbreCaixa::Abre(const Contexto& ctx)
{
    ctx.modAplicativo().dtmConectBanco(true);
    TfrmMerAbreCaixa form(ctx);
    vk::ui::execModal(form);
}
