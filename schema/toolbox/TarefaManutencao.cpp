#include "TarefaManutencao.h"

#include "SenhaManutencao.h"

#include <core/base/Mensagens.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>

#include <QCoreApplication>
#include <QProgressBar>

namespace vk::toolbox {

bool (*mensagemAtencaoHook)(const QString& texto) = nullptr;

bool MensagemAtencao(const QString& texto)
{
    if (mensagemAtencaoHook) return mensagemAtencaoHook(texto);
    vk::ui::ShowMessage(texto);
    return true;
}

// A module that is not open gives a connection without module: executa() then reports the job
// as failed before it starts.
TarefaManutencao::Conexao TarefaManutencao::aplicativo()
{
    if (!dtmAplicativo) return {nullptr, {}, QStringLiteral("dtmAplicativo")};
    return {dtmAplicativo, [] { return dtmAplicativo->dtmCommit(); }, {}};
}

TarefaManutencao::Conexao TarefaManutencao::receber()
{
    if (!dtmReceber) return {nullptr, {}, QStringLiteral("dtmReceber")};
    return {dtmReceber, [] { return dtmReceber->dtmReceberCommit(); }, {}};
}

TarefaManutencao::Conexao TarefaManutencao::caixa()
{
    if (!dtmCaixaVKQ) return {nullptr, {}, QStringLiteral("dtmCaixaVKQ")};
    return {dtmCaixaVKQ, [] { return dtmCaixaVKQ->dtmGestaoCommit(); }, {}};
}

TarefaManutencao::Conexao TarefaManutencao::nfe()
{
    if (!dtmNFE) return {nullptr, {}, QStringLiteral("dtmNFE")};
    return {dtmNFE, [] { return dtmNFE->dtmNFECommit(); }, {}};
}

TarefaManutencao::TarefaManutencao(QProgressBar* barra) : m_barra(barra) {}

bool TarefaManutencao::pergunta(const QString& texto) const
{
    return ConfirmaSimNao(texto);
}

bool TarefaManutencao::confereSenhaManutencao() const
{
    if (!pedeSenhaManutencao()) return false;
    return ConfirmaSimNao(QStringLiteral("Tem certeza ?"));
}

QString TarefaManutencao::mensagemFalha(const QString& erro)
{
    return QStringLiteral("Processo não Concluído...\r\n") + erro;
}

bool TarefaManutencao::executa(std::initializer_list<Conexao> conexoes,
                               const std::function<void(TarefaManutencao&)>& trabalho)
{
    m_conexoes.assign(conexoes.begin(), conexoes.end());
    for (const Conexao& c : m_conexoes) {
        if (!c.modulo) {
            m_conexoes.clear();
            vk::ui::ShowMessage(mensagemFalha(QStringLiteral("Módulo de dados não aberto: ") + c.nome));
            return false;
        }
    }
    auto desfaz = [this] {
        for (const Conexao& c : m_conexoes) {
            try {
                c.modulo->mainTx.rollbackRetaining();
            } catch (const std::exception&) {
                // A connection that broke has nothing left to undo.
            }
        }
    };
    QString erro;
    bool falhou = false;
    try {
        trabalho(*this);
    } catch (const vk::db::DbError& e) {
        falhou = true;
        erro = e.message();
    } catch (const std::exception& e) {
        falhou = true;
        erro = QString::fromUtf8(e.what());
    }
    if (falhou) {
        desfaz();
        if (m_barra) m_barra->setValue(0);
        vk::ui::ShowMessage(mensagemFalha(erro));
        return false;
    }
    // The module's commit convention rolls back and tells the user when its commit fails.
    for (const Conexao& c : m_conexoes) {
        if (!c.commit()) {
            desfaz();
            return false;
        }
    }
    return true;
}

void TarefaManutencao::commit()
{
    for (const Conexao& c : m_conexoes) {
        if (!c.commit()) throw vk::db::DbError(QStringLiteral("A gravação parcial não foi efetuada."));
    }
}

void TarefaManutencao::iniciaProgresso(int maximo)
{
    m_voltou = false;
    m_maximo = maximo > 0 ? maximo : 500;
    m_valor = 0;
    if (!m_barra) return;
    m_barra->setMaximum(m_maximo);
    m_barra->setValue(0);
}

void TarefaManutencao::passo()
{
    m_voltou = false;
    if (++m_valor >= m_maximo) {
        m_valor = 0;
        m_voltou = true;
    }
    if (!m_barra) return;
    m_barra->setValue(m_valor);
    // Long jobs keep the window painted; user input waits until the job ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vk::toolbox
