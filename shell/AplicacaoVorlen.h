#pragma once
// The application object of the program. It holds the program-wide error handler: an exception
// that no form caught is shown in a message box with its own text, caption "Erro de sistema"
// and an OK button; the handler that raised it ends there and the message loop goes on.
#include <QApplication>
#include <functional>

class QTranslator;

class AplicacaoVorlen : public QApplication {
public:
    AplicacaoVorlen(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs the work; an exception it lets out is shown as "Erro de sistema". False when one did.
bool ExecutaProtegido(const std::function<void()>& trabalho);

// Qt's own dialogs (file choice, colours, standard buttons) in the shop's language: Qt's
// Brazilian Portuguese catalogue, installed by the application at start. False when missing.
bool carregaTraducaoQt(QTranslator& t);
