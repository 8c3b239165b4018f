// The small program the update's tests put in a program folder and replace: it starts as the
// back office does (the update's start-up call before anything else) and prints its version.
// Built as version 1.0 and 2.0, and as 3.0 whose self-check fails.
#include "integration/update/rules/TrocaPrograma.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (vk::atualizacao::inicioDoPrograma(QCoreApplication::arguments(), QCoreApplication::applicationDirPath())) {
#ifdef VK_AUTOTESTE_FALHA
        return 1;
#else
        return 0;
#endif
    }
    std::printf("versao %s\n", VK_VERSAO);
    return 0;
}
