#pragma once
// The splash shown while the program starts: the program's name and version, and during the
// first start the step under way with its progress (the databases take some seconds).
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    QLabel* lblPrograma;
    QLabel* lblVersao;
    QLabel* lblEtapa;
    QProgressBar* pbEtapa;
    // Shows step `feito` of `total` with its text and paints it at once.
    void mostraEtapa(int feito, int total, const QString& texto);
    // The main window's caption: program and version.
    QString tituloPrincipal() const;
};
