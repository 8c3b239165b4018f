// The small program the update's tests put in a program folder and replace: it starts as the
// back office does (the update's start-up call before anything else) and prints its version.
// Built as version 1.0 and 2.0, and as 3.0 whose self-check fails. "--reinicia <program>" hands
// over to that program as the update's restart does. With $VORLEN_TESTE_SAIDA each start and
// end is also written to that file.
#include "integration/update/rules/TrocaPrograma.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {
void anota(const QByteArray& linha)
{
    QFile f(qEnvironmentVariable("VORLEN_TESTE_SAIDA"));
    if (!f.fileName().isEmpty() && f.open(QIODevice::Append)) f.write(linha + '\n');
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto inicio = vk::atualizacao::inicioDoPrograma(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    if (inicio.encerra) {
        if (!inicio.mensagem.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(inicio.mensagem));
#ifdef VK_AUTOTESTE_FALHA
        if (inicio.mensagem.isEmpty()) return 1;
#endif
        return inicio.codigo;
    }
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--reinicia")) {
        vk::atualizacao::reiniciaPrograma(args.at(2));
        const int rc = app.exec();
        anota(QByteArrayLiteral("encerrada ") + VK_VERSAO);
        return rc;
    }
    anota(QByteArrayLiteral("versao ") + VK_VERSAO);
    std::printf("versao %s\n", VK_VERSAO);
    return 0;
}
