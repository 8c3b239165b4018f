#include "TarefasDoDia.h"
#include "TarefasDoPrograma.h"

#include "MenuPrincipal.h"
#include "ModuloReceber.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmPagar.h>
#include <data/dtmReceber.h>
#include <finance/receivables/PontosFidelidade.h>
#include <platform/db/EngineError.h>
#include <platform/ui/ModalDoor.h>
#include <platform/db/Query.h>

#include <QDebug>
#include <QMap>

#include <memory>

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

QString LembreteInventarioSped(ConfigGeralStore& config, TdtmAplicativo& principal, const QDate& hoje)
{
    if (!config.BuscaSimNao(QStringLiteral("s_p_c_Habilitado")) || hoje.month() > 2) return {};
    const int ano = hoje.year() - 1;
    vk::db::Query q(principal.mainDb);
    q.setSql(QStringLiteral("SELECT COALESCE(SUM(SUB_TOT), 0) AS TOTAL FROM MERCADORIAS_INVENTARIO WHERE ANO_INV = :a"));
    q.setParam(QStringLiteral("a"), ano);
    q.Open();
    if (q.FieldByName(QStringLiteral("TOTAL")).AsDecimal() > vk::Decimal()) return {};
    return QString::fromUtf8("O inventário do estoque de 31/12/%1 ainda não foi gravado, e o SPED fiscal de fevereiro o leva no "
                             "bloco H.\r\nImprima o inventário em Relatórios > Estoque > Livro de inventário - produtos, com a data "
                             "de 31/12/%1, e grave-o quando o programa perguntar.")
        .arg(ano);
}

void InstalaTarefasDoDia()
{
    RegistraTarefaDia(kTarefaInventarioSped, [](const QDate& hoje) {
        if (!configGeral || !dtmAplicativo) return;
        const QString lembrete = LembreteInventarioSped(*configGeral, *dtmAplicativo, hoje);
        if (!lembrete.isEmpty()) vk::ui::ShowMessage(lembrete, QString::fromUtf8("Atenção"));
    });
    RegistraTarefaDia(kTarefaPontosFidelidade, [](const QDate& hoje) {
        if (!configGeral || !dtmAplicativo) return;
        const int prazo = int(configGeral->BuscaNumero(QStringLiteral("edtPrazopontos")));
        if (prazo <= 0) return; // the points never expire
        // The points live in the receivables database: its module for the job's length.
        auto receberProprio = receberDaJanela();
        if (!dtmReceber) return;
        dtmReceber->dtmConectBanco(true);
        Operacao op(Contexto::doPrograma());
        vk::receber::expiraPontos(op, prazo, hoje);
        op.commit().exige();
    });
    RegistraTarefaDia(kTarefaContasRecorrentes, [](const QDate& hoje) {
        if (!dtmAplicativo || !configGeral) return;
        std::unique_ptr<TdtmPagar> pagarProprio;
        if (!dtmPagar) pagarProprio = std::make_unique<TdtmPagar>();
        dtmPagar->LancarContasFixas_do_Pagar(hoje);
    });
}

void RemoveTarefasDoDia()
{
    for (const QString& nome : {kTarefaInventarioSped, kTarefaPontosFidelidade, kTarefaContasRecorrentes}) RegistraTarefaDia(nome, {});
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
        // A job that fails is told and the others still run; the start goes on.
        try {
            it.value()(hoje);
            r.executadas << nome;
        } catch (const std::exception& e) {
            const auto* erro = dynamic_cast<const vk::db::DbError*>(&e);
            qWarning().noquote() << "Tarefa do dia com erro:" << nome << QString::fromUtf8(e.what())
                                 << (erro ? vk::db::engineText(*erro) : QString());
            // The user reads the database's message (Portuguese); anything else stays in the log.
            vk::ui::ShowMessage(QString::fromUtf8("A tarefa do dia \"%1\" não terminou%2\r\nNada dela foi gravado; ela será feita de "
                                                  "novo na primeira abertura de amanhã.")
                                    .arg(nome, erro ? QStringLiteral(": ") + erro->message() : QStringLiteral(".")),
                                QString::fromUtf8("Atenção"));
        }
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
