/*
 * Kills a month's step in a child test process at a chosen point, then starts the program again on
 * what the child left stored. The parent closes its program, hands the child the data folder and
 * the point's name through the environment, and restarts only after the child reported dying
 * there. The child looks the name up, arms a database hook before the step and calls the plain
 * stop after it, so the kind of point decides which one kills it.
 */
#include "UmMesInterrompido.h"

#include <tests/support/ProcessoFilho.h>

#include <memory>

namespace vk::test {

bool ehComando(const QString& sql, const char* comando)
{
    const QString s = sql.trimmed().simplified();
    const QLatin1String c(comando);
    if (!s.startsWith(c, Qt::CaseInsensitive)) return false;
    // The name must end here, so "INSERT INTO MOV" does not match "INSERT INTO MOV_CAIXA".
    return s.size() == c.size() || !(s.at(c.size()).isLetterOrNumber() || s.at(c.size()) == QLatin1Char('_'));
}

void UmMesInterrompido::interrompeNoFilho(const QString& filtro, const PontoDeParada& p, const QMap<QString, QString>& ambiente,
                                          int segundos)
{
    encerraPrograma();
    ASSERT_FALSE(HasFatalFailure());
    // Destroyed before the child opens the same databases.
    programa.reset();

    QMap<QString, QString> doFilho = ambiente;
    doFilho.insert(QStringLiteral("VORLEN_TESTE_BANCOS"), folder());
    doFilho.insert(QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(p.nome));
    const FimDoFilho fim = rodaTesteFilho(filtro, doFilho, segundos);
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(p.nome))) << fim.saida.toStdString();

    iniciaPrograma(false);
}

const PontoDeParada* UmMesInterrompido::pontoDoPai(std::span<const PontoDeParada> pontos)
{
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    for (const PontoDeParada& p : pontos)
        if (nome == QLatin1String(p.nome)) return &p;
    return nullptr;
}

void UmMesInterrompido::armaParada(const PontoDeParada& p, const char* inicio)
{
    if (p.comando) {
        // Shared, because the hook outlives this call.
        auto armada = std::make_shared<bool>(inicio == nullptr);
        auto vezes = std::make_shared<int>(0);
        vk::db::setStatementHook([p, inicio, armada, vezes](const QString&, const QString& sql, const QVariantMap&) {
            if (inicio && ehComando(sql, inicio)) *armada = true;
            // Counts matching runs only once armed.
            if (*armada && ehComando(sql, p.comando) && ++*vezes == p.vez) paradaDoTeste(p.nome);
        });
    }
    if (p.emCommit)
        vk::db::setTwoPhaseHook([p](vk::db::TwoPhaseStep passo, std::size_t participante) {
            if (passo == vk::db::TwoPhaseStep::Committed && participante == 0) paradaDoTeste(p.nome);
        });
}

void UmMesInterrompido::paraAoRetornar(const PontoDeParada& p)
{
    if (!p.comando && !p.emCommit) paradaDoTeste(p.nome);
}

} // namespace vk::test
