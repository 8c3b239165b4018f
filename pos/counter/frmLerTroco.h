#pragma once
// The change donation prompt: the amount of the change given to a charity programme, the change
// itself being the most that can be given.
#include <platform/db/Decimal.h>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmLerTroco : public QDialog {
    Q_OBJECT
public:
    TfrmLerTroco(const QString& titulo, const QString& programa, const QString& rotulo, const vk::Decimal& troco, QWidget* parent = nullptr);

    // The donation typed (0 on Cancel); the prompt is created and freed at each use. The form
    // the business library's change-donation hook takes.
    static vk::Decimal doacao(const QString& titulo, const QString& rotulo, const QString& programa, const vk::Decimal& troco);

    vk::Decimal valor() const;
    void btnOkClick();

    QLabel* lblNome3 = nullptr;
    QLabel* lblcod1 = nullptr;
    QLineEdit* edtTroco = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancela = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    vk::Decimal m_maximo;
};
