// The login's answer time for a wrong password, an unknown name and a name the database cannot
// hold: each costs one password-hash check of the same parameters, so the three times must be
// alike (the median of several tries each, in milliseconds, and the largest ratio between them).
#include "BancosBench.h"

#include <shell/Usuarios.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double mediana(Usuarios& u, const QString& nome, const QString& senha, int vezes)
{
    std::vector<double> t;
    QElapsedTimer c;
    for (int i = 0; i < vezes; ++i) {
        c.start();
        if (u.confere(nome, senha)) std::fprintf(stderr, "unexpected login\n");
        t.push_back(c.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench b;
    Usuarios u(*b.gerencia);
    u.inclui(QStringLiteral("caixa"), QStringLiteral("caixa123"), 2, false);
    Usuarios::preparaConferencia(); // as the login window does when it opens
    constexpr int kVezes = 9;
    const double errada = mediana(u, QStringLiteral("caixa"), QStringLiteral("errada"), kVezes);
    const double desconhecido = mediana(u, QStringLiteral("ninguem"), QStringLiteral("errada"), kVezes);
    const double fora = mediana(u, QString::fromUtf8("caixaΩ"), QStringLiteral("errada"), kVezes);
    const double maior = std::max({errada, desconhecido, fora}), menor = std::min({errada, desconhecido, fora});
    std::printf("wrong password: %.1f ms\nunknown name: %.1f ms\nname outside Windows-1252: %.1f ms\n", errada, desconhecido, fora);
    std::printf("largest ratio: %.2f\n", menor > 0 ? maior / menor : 0.0);
    return 0;
}
