/*
 * Runs a maintenance job over one or more database modules and turns its failures into one kind of
 * message. The static functions describe each module as a Conexao, opening a temporary one where
 * the global is empty. executa() connects them in order, enlists them in a single Operacao, runs
 * the work and commits. A missing module, a failed connection, a standard exception or a refused
 * commit ends in a message and false. The work calls iniciaProgresso() and passo(), whose count
 * lives in the object.
 */
#include "TarefaManutencao.h"

#include "SenhaManutencao.h"

#include <core/Mensagens.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>

#include <QCoreApplication>
#include <QProgressBar>

namespace vk::toolbox {

bool (*mensagemAtencaoHook)(const QString& texto) = nullptr;

bool MensagemAtencao(const QString& texto)
{
    // The caller gets the hook's answer. Without a hook the plain box offers no choice, so the
    // answer is true.
    if (mensagemAtencaoHook) return mensagemAtencaoHook(texto);
    vk::ui::ShowMessage(texto);
    return true;
}

namespace {

// A module of the program, or one opened for the job when the program has none. Opening only
// locates the database (through the PATHIB locations); executa() connects it.
template <typename Modulo>
TarefaManutencao::Conexao conexao(Modulo*& global, const char* banco, const std::function<void(Modulo&)>& conecta)
{
    TarefaManutencao::Conexao c;
    c.banco = QString::fromUtf8(banco);
    std::shared_ptr<Modulo> proprio;
    if (!global) {
        if (!frmPathIB) return c; // no locations to find the database by
        try {
            proprio = std::make_shared<Modulo>(*frmPathIB);
        } catch (const std::exception&) {
            return c;
        }
        // The constructor must have put the new module in the global. If it did not, c goes back
        // with a null modulo, which executa() reports as a database that is not open.
        if (global != proprio.get()) return c;
        c.proprio = proprio;
    }
    Modulo* m = global;
    c.modulo = m;
    c.local = m->PathBanco;
    // m is a plain pointer, so the module must outlive this function object; for a temporary
    // module c.proprio sees to that.
    c.conecta = [m, conecta] { conecta(*m); };
    return c;
}

} // namespace

TarefaManutencao::Conexao TarefaManutencao::aplicativo()
{
    TarefaManutencao::Conexao c;
    c.banco = QStringLiteral("principal");
    if (!dtmAplicativo) return c;
    c.modulo = dtmAplicativo;
    c.local = dtmAplicativo->PathBanco;
    // Nothing to connect here: having the main module is enough for executa() to go on.
    c.conecta = [] {};
    return c;
}

TarefaManutencao::Conexao TarefaManutencao::receber()
{
    return conexao<TdtmReceber>(dtmReceber, "do contas a receber", [](TdtmReceber& m) { m.dtmConectBanco(true); });
}

TarefaManutencao::Conexao TarefaManutencao::caixa()
{
    return conexao<TdtmCaixaVKQ>(dtmCaixaVKQ, "do caixa", [](TdtmCaixaVKQ& m) { m.dtmConectBanco(true); });
}

TarefaManutencao::Conexao TarefaManutencao::nfe()
{
    return conexao<TdtmNFE>(dtmNFE, "dos documentos fiscais (NF-e)", [](TdtmNFE& m) { m.dtmConectBanco(true); });
}

QString TarefaManutencao::mensagemBancoNaoAberto(const QString& banco, const QString& local)
{
    QString texto = QStringLiteral("O banco de dados ") + banco + QStringLiteral(" não está aberto.");
    // A blank location drops its line from the text.
    if (!local.trimmed().isEmpty()) texto += QStringLiteral("\r\nLocal configurado: ") + local;
    return texto + QStringLiteral("\r\nConfira a localização dos bancos de dados (menu Gerência, "
                                  "\"Localização dos bancos de dados\") e tente novamente.");
}

TarefaManutencao::TarefaManutencao(QProgressBar* barra) : m_barra(barra) {}

bool TarefaManutencao::pergunta(const QString& texto) const
{
    return ConfirmaSimNao(texto);
}

bool TarefaManutencao::confereSenhaManutencao() const
{
    // A refused password ends here, before the second question is asked.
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
    // Every database is reached before anything is written.
    for (const Conexao& c : m_conexoes) {
        bool aberto = c.modulo != nullptr;
        if (aberto) {
            try {
                if (c.conecta) c.conecta();
            } catch (const std::exception&) {
                aberto = false;
            }
        }
        if (!aberto) {
            const QString texto = mensagemBancoNaoAberto(c.banco, c.local);
            m_conexoes.clear();
            vk::ui::ShowMessage(mensagemFalha(texto));
            return false;
        }
    }
    // The job is one operation over its modules: all its databases keep its work, or none does.
    QString erro;
    bool falhou = false;
    {
        // The inner block ends op before the failure message opens, so the operation is not held
        // while the user reads it.
        Operacao op(Contexto{});
        try {
            for (const Conexao& c : m_conexoes) op.usa(*c.modulo);
            trabalho(*this);
            if (!op.commit()) {
                falhou = true;
                erro = op.erro();
            }
        } catch (const vk::db::DbError& e) {
            // DbError comes before the general handler so that its own message() supplies the
            // text.
            falhou = true;
            erro = e.message();
        } catch (const std::exception& e) {
            falhou = true;
            erro = QString::fromUtf8(e.what());
        }
    }
    if (falhou) {
        if (m_barra) m_barra->setValue(0);
        vk::ui::ShowMessage(mensagemFalha(erro));
        return false;
    }
    return true;
}

void TarefaManutencao::iniciaProgresso(int maximo)
{
    m_voltou = false;
    // Zero or a negative maximum falls back to 500, so passo() has a usable limit.
    m_maximo = maximo > 0 ? maximo : 500;
    m_valor = 0;
    if (!m_barra) return;
    m_barra->setMaximum(m_maximo);
    m_barra->setValue(0);
}

void TarefaManutencao::passo()
{
    m_voltou = false;
    // With a maximum of 500, the 499th step shows 499, the 500th goes back to 0 and sets m_voltou,
    // and the 501st clears it. The count runs even without a bar.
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
