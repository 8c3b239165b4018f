#include "core/Mensagens.h"

#include "platform/ui/ModalDoor.h"

#include <QMessageBox>

QString MensagemBotao(const QString& caption, const QString& text, int buttons, int iconKind)
{
    QMessageBox::StandardButtons conjunto;
    switch (buttons) {
    case 1: conjunto = QMessageBox::Ok | QMessageBox::Cancel; break;
    case 2: conjunto = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case 3: conjunto = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case 4: conjunto = QMessageBox::Yes | QMessageBox::No; break;
    case 5: conjunto = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: conjunto = QMessageBox::Ok; break;
    }
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    switch (iconKind) {
    case 1: icone = QMessageBox::Critical; break;
    case 2: icone = QMessageBox::Question; break;
    case 3: icone = QMessageBox::Warning; break;
    case 4: icone = QMessageBox::Information; break;
    default: break;
    }
    QMessageBox box(icone, caption, text, conjunto);
    vk::ui::localizeButtons(box);
    switch (vk::ui::execModal(box)) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("CANCELAR");
    case QMessageBox::Abort: return QStringLiteral("ANULAR");
    case QMessageBox::Retry: return QStringLiteral("REPETIR");
    case QMessageBox::Ignore: return QStringLiteral("IGNORAR");
    case QMessageBox::Yes: return QStringLiteral("SIM");
    case QMessageBox::No: return QStringLiteral("NAO");
    default: return QString();
    }
}

bool ConfirmaSimNao(const QString& question)
{
    return vk::ui::AskYesNo(question, QStringLiteral("Confirmação"));
}
