#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace vk::ui {

RadioGroup::RadioGroup(const QString& titulo, QWidget* parent)
    : QGroupBox(titulo, parent), m_grupo(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_grupo->setExclusive(true);
    m_layout->setContentsMargins(6, 2, 6, 2);
    m_layout->setVerticalSpacing(0);
    connect(m_grupo, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado)
            emit escolhaMudou();
    });
}

void RadioGroup::setItens(const QList<QPair<QString, QString>>& itens, int colunas)
{
    for (QAbstractButton* b : m_grupo->buttons()) {
        m_grupo->removeButton(b);
        delete b;
    }
    m_itens = itens;
    colunas = qMax(1, colunas);
    const int linhas = (int(itens.size()) + colunas - 1) / colunas;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i].first, this);
        b->setObjectName(objectName() + QStringLiteral("_") + QString::number(i));
        m_grupo->addButton(b, i);
        // Filled down each column first, as a radio group of the forms lays its items.
        m_layout->addWidget(b, i % linhas, i / linhas);
    }
}

int RadioGroup::count() const
{
    return int(m_itens.size());
}

int RadioGroup::currentIndex() const
{
    return m_grupo->checkedId();
}

void RadioGroup::setCurrentIndex(int indice)
{
    if (QAbstractButton* b = m_grupo->button(indice)) {
        b->setChecked(true);
        return;
    }
    // No choice: an exclusive group cannot be unticked while exclusive.
    if (QAbstractButton* marcado = m_grupo->checkedButton()) {
        m_grupo->setExclusive(false);
        marcado->setChecked(false);
        m_grupo->setExclusive(true);
    }
}

QString RadioGroup::valor() const
{
    const int i = currentIndex();
    return i >= 0 && i < m_itens.size() ? m_itens[i].second : QString();
}

void RadioGroup::setValor(const QString& valor)
{
    int achado = -1;
    for (int i = 0; i < m_itens.size() && achado < 0; ++i)
        if (m_itens[i].second.compare(valor.trimmed(), Qt::CaseInsensitive) == 0)
            achado = i;
    setCurrentIndex(achado);
}

QAbstractButton* RadioGroup::botao(int indice) const
{
    return m_grupo->button(indice);
}

} // namespace vk::ui
