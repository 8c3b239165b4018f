#pragma once
// The jobs the main window runs at its first activation, once per calendar day for the whole
// installation: the monthly offer to block overdue customers, the SPED inventory reminder,
// the expiry of loyalty points, the posting of recurring payables and the deletion of log
// rows older than 90 days. A job whose feature is not installed is skipped and reported as
// disabled; features install theirs with RegistraTarefaDia.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class ConfigGeralStore;
class TdtmAplicativo;

// The names of the jobs, in the order they run.
inline const QString kTarefaBloqueioMensal = QStringLiteral("Bloqueio mensal de clientes");
inline const QString kTarefaInventarioSped = QStringLiteral("Lembrete do inventário SPED");
inline const QString kTarefaPontosFidelidade = QStringLiteral("Expiração de pontos de fidelidade");
inline const QString kTarefaContasRecorrentes = QStringLiteral("Lançamento de contas a pagar recorrentes");
inline const QString kTarefaLimpaLog = QStringLiteral("Exclusão de logs com mais de 90 dias");

// Installs (or, with an empty function, removes) the job of a feature.
void RegistraTarefaDia(const QString& nome, std::function<void(const QDate& hoje)> tarefa);

// The settings key that keeps the day the jobs last ran ("dd/MM/yyyy").
inline const QString kChaveTarefasDia = QStringLiteral("EXE_TAREFAS_DIA");

struct ResultadoTarefas {
    bool executou = false;   // false: they had already run today
    QStringList executadas;
    QStringList desativadas; // features not installed
};

// Runs the day's jobs unless they already ran on `hoje`. The log purge deletes LOG_GERAL rows
// dated before hoje - 90 in the main database and commits.
ResultadoTarefas ExecutaTarefasDoDia(ConfigGeralStore& config, TdtmAplicativo& principal, const QDate& hoje);

// The monthly blocking offer, run by the blocking job when the blocking window is installed:
// when chkBloqMes is on and Exe_Bloq_Automatico is before the first day of hoje's month, asks
// "Deseja realizar o bloqueio de contas dos clientes?", runs `janela` on "Confirma" and keeps
// the first day of the month in Exe_Bloq_Automatico. True when the question was asked.
bool OfereceBloqueioMensal(ConfigGeralStore& config, const QDate& hoje, const std::function<void()>& janela);
