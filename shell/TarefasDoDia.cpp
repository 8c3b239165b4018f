#include "TarefasDoDia.h"

#include "MenuPrincipal.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <QDebug>
#include <QMap>

namespace {

QMap<QString, std::function<void(const QDate&)>>& registradas()
{
    static QMap<QString, std::function<void(const QDate&)>> m;
    return m;
}

// The blocking offer opens the window of the menu item "Bloqueio de clientes".
const QString kItemBloqueio = QStringLiteral("Bloqueiodeclientes1");

} // namespace

void RegistraTarefaDia(const QString& nome, std::function<void(const QDate& hoje)> tarefa)
{
    if (tarefa) registradas().insert(nome, std::move(tarefa));
    else registradas().remove(nome);
}

bool OfereceBloqueioMensal(ConfigGeralStore& config, const QDate& hoje, const std::function<void()>& janela)
{
    if (!config.BuscaSimNao(QStringLiteral("chkBloqMes"))) return false;
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    const auto ultima = vk::core::strToDate(config.Busca_Valor_Referencia(QStringLiteral("Exe_Bloq_Automatico")));
    if (ultima && *ultima >= inicioMes) return false;
    const bool confirma = ger_uteis
        && ger_uteis->Confirma(QStringLiteral("Deseja realizar o bloqueio de contas dos clientes?"), QStringLiteral("Confirmação"), 12);
    if (confirma && janela) janela();
    config.Grava_Valor_Referencia(QStringLiteral("Exe_Bloq_Automatico"), vk::core::dateToStr(inicioMes));
    return true;
}

ResultadoTarefas ExecutaTarefasDoDia(ConfigGeralStore& config, TdtmAplicativo& principal, const QDate& hoje)
{
    ResultadoTarefas r;
    const QString marca = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    if (config.Busca_Valor_Referencia(kChaveTarefasDia) == marca) return r;
    // Marked first: a job that fails is not retried at every start of the same day.
    {
        Operacao op({.aplicativo = &principal});
        op.aplicativo();
        config.Grava_Valor_Referencia(kChaveTarefasDia, marca);
        Tger_uteis::gravou(op);
    }
    r.executou = true;

    auto externa = [&](const QString& nome) {
        auto it = registradas().constFind(nome);
        if (it == registradas().constEnd()) {
            r.desativadas << nome;
            qInfo().noquote() << "Tarefa do dia desativada (função não instalada):" << nome;
            return;
        }
        it.value()(hoje);
        r.executadas << nome;
    };

    if (const AcaoMenu* janela = acaoMenu(kItemBloqueio)) {
        OfereceBloqueioMensal(config, hoje, *janela);
        r.executadas << kTarefaBloqueioMensal;
    } else {
        externa(kTarefaBloqueioMensal);
    }
    externa(kTarefaInventarioSped);
    externa(kTarefaPontosFidelidade);
    externa(kTarefaContasRecorrentes);

    Operacao op({.aplicativo = &principal});
    op.aplicativo();
    vk::db::Query q(principal.mainDb);
    q.setSql(QStringLiteral("DELETE FROM LOG_GERAL WHERE DATA < :d"));
    q.setParam(QStringLiteral("d"), hoje.addDays(-90));
    q.ExecSQL();
    Tger_uteis::gravou(op);
    r.executadas << kTarefaLimpaLog;
    return r;
}
