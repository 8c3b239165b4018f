#include "CamposAnalise.h"

#include <reports/common/rules/ValoresDigitados.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace vk::relatorios::estoque {

std::optional<Recusa> lePeriodo(QLineEdit* de, QLineEdit* ate, const QString& rotulo, Periodo& p)
{
    const auto d1 = dataDigitada(de->text());
    if (!d1)
        return Recusa{de, rotulo + QString::fromUtf8(": informe a data inicial no formato dd/mm/aaaa.")};
    const auto d2 = dataDigitada(ate->text());
    if (!d2)
        return Recusa{ate, rotulo + QString::fromUtf8(": informe a data final no formato dd/mm/aaaa.")};
    if (*d2 < *d1)
        return Recusa{ate, rotulo + QString::fromUtf8(": a data final é anterior à inicial.")};
    p = {*d1, *d2};
    return std::nullopt;
}

std::optional<Recusa> leCodigos(QLineEdit* de, QLineEdit* ate, std::optional<std::pair<int, int>>& codigos)
{
    const auto c1 = inteiroDigitado(de->text());
    if (!c1)
        return Recusa{de, QString::fromUtf8("Código reduzido: informe o código inicial em números inteiros.")};
    const auto c2 = inteiroDigitado(ate->text());
    if (!c2)
        return Recusa{ate, QString::fromUtf8("Código reduzido: informe o código final em números inteiros.")};
    codigos = std::make_pair(*c1, *c2);
    return std::nullopt;
}

std::optional<Recusa> leEscolha(QCheckBox* filtro, QComboBox* lista, const char* oQue)
{
    if (!filtro->isChecked() || (lista->currentIndex() >= 0 && !lista->currentText().isEmpty()))
        return std::nullopt;
    return Recusa{lista, filtro->text() + QString::fromUtf8(": escolha ") + QString::fromUtf8(oQue) + QString::fromUtf8(" da lista.")};
}

QList<QPair<int, QString>> departamentosDoModelo(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<QString>& setor,
                                                 const std::optional<QList<int>>& escolhidos, bool porCodigo)
{
    const QHash<int, QString> nomes = nomesDepartamentos(db, tr);
    QList<int> codigos = setor ? departamentosDoSetor(db, tr, *setor) : nomes.keys();
    if (escolhidos) {
        QList<int> d;
        for (int c : codigos)
            if (escolhidos->contains(c))
                d << c;
        codigos = d;
    }
    std::sort(codigos.begin(), codigos.end(), [&](int a, int b) {
        if (porCodigo)
            return a < b;
        return nomes.value(a) != nomes.value(b) ? nomes.value(a) < nomes.value(b) : a < b;
    });
    QList<QPair<int, QString>> r;
    for (int c : codigos)
        r << qMakePair(c, nomes.value(c));
    return r;
}

} // namespace vk::relatorios::estoque
