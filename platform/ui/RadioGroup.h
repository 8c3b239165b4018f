#pragma once
// A radio group bound to one field: a framed box of choices, each with the value it stores
// ("1 - Débito" stores "D"). Data-aware through DataBinding like a combo box; with no choice
// made the stored value is left as it is.
#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;

namespace vk::ui {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& titulo, QWidget* parent = nullptr);

    // The choices as (caption, stored value), laid out in the given number of columns.
    void setItens(const QList<QPair<QString, QString>>& itens, int colunas = 1);
    int count() const;
    // The chosen item, -1 for none.
    int currentIndex() const;
    void setCurrentIndex(int indice);
    // The stored value of the chosen item, empty for none.
    QString valor() const;
    // Chooses the item of a value; a value no item has leaves none chosen.
    void setValor(const QString& valor);
    QAbstractButton* botao(int indice) const;

signals:
    void escolhaMudou();

private:
    QButtonGroup* m_grupo;
    QGridLayout* m_layout;
    QList<QPair<QString, QString>> m_itens;
};

} // namespace vk::ui
