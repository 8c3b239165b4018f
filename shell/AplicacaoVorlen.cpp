#include "AplicacaoVorlen.h"

#include <core/Mensagens.h>
#include <platform/ui/TextGuard.h>

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

AplicacaoVorlen::AplicacaoVorlen(int& argc, char** argv) : QApplication(argc, argv)
{
    vk::ui::installTextGuard(); // every text box takes only what the databases hold
    auto* qt = new QTranslator(this);
    if (carregaTraducaoQt(*qt)) installTranslator(qt);
}

bool carregaTraducaoQt(QTranslator& t)
{
    return t.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool ExecutaProtegido(const std::function<void()>& trabalho)
{
    try {
        trabalho();
        return true;
    } catch (const std::exception& e) {
        MensagemBotao(QStringLiteral("Erro de sistema"), QString::fromUtf8(e.what()), 0, 1);
    } catch (...) {
        MensagemBotao(QStringLiteral("Erro de sistema"), QStringLiteral("Erro desconhecido."), 0, 1);
    }
    return false;
}

bool AplicacaoVorlen::notify(QObject* receiver, QEvent* event)
{
    bool r = false;
    ExecutaProtegido([&] { r = QApplication::notify(receiver, event); });
    return r;
}
