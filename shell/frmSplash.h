#pragma once
// The splash shown while the program starts: the program's name and version.
#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    QLabel* lblPrograma;
    QLabel* lblVersao;
    // The main window's caption: program and version.
    QString tituloPrincipal() const;
};
