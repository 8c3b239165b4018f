#pragma once
// What the receivables report windows share when they lay out and fill their filters: a label
// and its controls on one line of a grid, the 27 federal units for "Estado do cliente" and the
// name of the active customer a search chose.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

class TdtmReceber;
struct Contexto;

namespace vk::relatorios::receber {

struct Grade {
    QGridLayout* g;
    QWidget* pai = nullptr;
    int l = 0;
    void linha(QWidget* rotulo, const QList<QWidget*>& campos)
    {
        g->addWidget(rotulo, l, 0);
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* c : campos)
            h->addWidget(c);
        h->addStretch();
        g->addLayout(h, l++, 1);
    }
};

// The messages of a refused box, naming it.
inline QString msgData(const QString& filtro)
{
    return filtro + QString::fromUtf8(": informe datas válidas no formato dd/mm/aaaa.");
}
inline QString msgValor(const QString& filtro)
{
    return filtro + QString::fromUtf8(": informe um valor em números (ex.: 1.234,50).");
}
inline QString msgInteiro(const QString& filtro)
{
    return filtro + QString::fromUtf8(": informe um número inteiro.");
}

// The federal units by their letters, as (code, name) rows of a look-up list.
QList<QPair<QVariant, QString>> estados();
// The name of an active customer, empty when there is none of that code.
QString nomeDeClienteAtivo(TdtmReceber& receber, int codigo);
// The receivables report connection (connected when it is not) with a fresh snapshot: a run
// reads the state of now.
struct Leitura;
Leitura retratoNovo(TdtmReceber& receber);
// The company the roll's heading names: the management's company record.
struct EmpresaRolo;
EmpresaRolo empresaDoRolo(const Contexto& ctx);

} // namespace vk::relatorios::receber
