#pragma once
// The small "Aguarde ..." window shown, without being modal, around long loads. Callers may
// move it, widen it and its panel and change the label's text before showing it.
#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;

class TfrmAvisoAbertura : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAvisoAbertura(QWidget* parent = nullptr);

    QFrame* pnlAviso;
    QLabel* imgAviso;
    QLabel* lbltexto;
    QProgressBar* pbAviso;
};

extern TfrmAvisoAbertura* frmAvisoAbertura;
