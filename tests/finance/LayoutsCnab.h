#pragma once
// The banks' public layouts packaged in tests/finance/layouts (copied beside the test program
// as layouts_cnab/): each record's fields with their name, positions and picture.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

namespace vk::test::cnab {

struct CampoLayout {
    QString nome;
    int inicio = 0, fim = 0;
    bool numerico = false;
    int largura() const { return fim - inicio + 1; }
};
using Layout = std::map<QString, std::vector<CampoLayout>>;

// The records of one part of a layout file ("remessa" or "retorno"), by name ("header_arquivo",
// "segmento_p", "segmento_1"...), each its fields in order. `arquivo` is relative to layouts_cnab/.
inline Layout leLayout(const QString& arquivo, const char* parte = "remessa")
{
    QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/layouts_cnab/") + arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    Layout registros;
    std::vector<std::pair<int, QString>> pilha; // indentation, key
    static const QRegularExpression chave(QStringLiteral("^( *)([A-Za-z0-9_]+):\\s*$"));
    static const QRegularExpression pos(QStringLiteral("^( *)pos:\\s*\\[\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\]"));
    static const QRegularExpression picture(QStringLiteral("^( *)picture:\\s*'([9X])"));
    const QString cabeca = QLatin1String(parte) + QLatin1Char(':');
    bool naParte = false;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString l : linhas) {
        l.remove(QLatin1Char('\r'));
        if (l.trimmed().startsWith(QLatin1Char('#')) || l.trimmed().isEmpty()) continue;
        if (!l.startsWith(QLatin1Char(' '))) naParte = l.startsWith(cabeca);
        if (!naParte) continue;
        if (const auto m = chave.match(l); m.hasMatch()) {
            const int ind = int(m.captured(1).size());
            while (!pilha.empty() && pilha.back().first >= ind) pilha.pop_back();
            pilha.emplace_back(ind, m.captured(2));
            continue;
        }
        if (pilha.size() < 2) continue;
        auto& campos = registros[pilha[pilha.size() - 2].second];
        if (const auto m = pos.match(l); m.hasMatch()) {
            campos.push_back({pilha.back().second, m.captured(2).toInt(), m.captured(3).toInt(), false});
        } else if (const auto m2 = picture.match(l); m2.hasMatch() && !campos.empty() && campos.back().nome == pilha.back().second) {
            campos.back().numerico = m2.captured(2) == QLatin1String("9");
        }
    }
    return registros;
}

} // namespace vk::test::cnab
