// The login's answer time for a wrong password, an unknown name and a name the database cannot
// hold: each costs one password-hash check of the same parameters, so the three times must be
// alike. The machine is shared, and other work only ever adds time to a try: the cases are
// tried in turns (one of each per round, the order turning every round, so a busy moment falls
// on all of them alike), many rounds, and each case is taken at its median and at its fastest
// try. Prints both, in milliseconds, and the largest ratio between the cases' medians (what a
// caller timing many tries would see; a fastest try is one lucky moment of the machine, so its
// ratio is printed beside it only).
#include "BancosBench.h"

#include <shell/Usuarios.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

struct Caso {
    const char* nome;
    QString usuario, senha;
    std::vector<double> tempos; // milliseconds, one per round
};

double minimo(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double medianaDe(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double maiorRazao(const std::array<double, 3>& t)
{
    const auto [menor, maior] = std::minmax_element(t.begin(), t.end());
    return *menor > 0 ? *maior / *menor : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench b;
    Usuarios u(*b.gerencia);
    u.inclui(QStringLiteral("caixa"), QStringLiteral("caixa123"), 2, false);
    Usuarios::preparaConferencia(); // as the login window does when it opens
    std::array<Caso, 3> casos{{{"wrong password", QStringLiteral("caixa"), QStringLiteral("errada"), {}},
                               {"unknown name", QStringLiteral("ninguem"), QStringLiteral("errada"), {}},
                               {"name outside Windows-1252", QString::fromUtf8("caixaΩ"), QStringLiteral("errada"), {}}}};
    // One try of each first, untimed: the first reads of the user table warm up alike.
    for (Caso& c : casos)
        if (u.confere(c.usuario, c.senha)) std::fprintf(stderr, "unexpected login\n");
    constexpr int kRodadas = 30;
    QElapsedTimer relogio;
    for (int rodada = 0; rodada < kRodadas; ++rodada)
        for (std::size_t k = 0; k < casos.size(); ++k) {
            Caso& c = casos[(rodada + k) % casos.size()];
            relogio.start();
            if (u.confere(c.usuario, c.senha)) std::fprintf(stderr, "unexpected login\n");
            c.tempos.push_back(relogio.nsecsElapsed() / 1e6);
        }
    std::array<double, 3> melhores{}, medianas{};
    for (std::size_t k = 0; k < casos.size(); ++k) {
        melhores[k] = minimo(casos[k].tempos);
        medianas[k] = medianaDe(casos[k].tempos);
        std::printf("%s: %.1f ms fastest, %.1f ms median (%d rounds)\n", casos[k].nome, melhores[k], medianas[k], kRodadas);
    }
    std::printf("largest ratio: %.2f (medians); fastest tries %.2f\n", maiorRazao(medianas), maiorRazao(melhores));
    return 0;
}
