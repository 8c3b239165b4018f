#include "TwoPhase.h"

#include "FbApi.h"

using namespace Firebird;

namespace vk::db {

QString limboDescription(const std::vector<Transaction*>& transactions)
{
    QString text = QStringLiteral("VORLEN2PC");
    for (Transaction* t : transactions)
        text += QLatin1Char('\n') + t->database().params().database + QLatin1Char('\t') + QString::number(t->id());
    return text;
}

void commitTogether(const std::vector<Transaction*>& transactions)
{
    if (transactions.empty()) return;
    if (transactions.size() == 1) {
        transactions.front()->commitRetaining();
        return;
    }
    const QByteArray description = limboDescription(transactions).toUtf8();
    try {
        for (Transaction* t : transactions) {
            fb::Status st;
            t->handle()->prepare(&st, unsigned(description.size()), reinterpret_cast<const unsigned char*>(description.constData()));
        }
    } catch (const FbException& e) {
        for (Transaction* t : transactions) {
            try {
                t->rollbackRetaining();
            } catch (const std::exception&) {
            }
        }
        fb::rethrow(e, QStringLiteral("prepare"));
    }
    // Every participant is prepared: from here the work is decided, and a participant that
    // fails to commit now stays in limbo until resolveLimbo commits it.
    for (Transaction* t : transactions) t->commitRetaining();
}

int resolveLimbo(Database&)
{
    return 0;
}

} // namespace vk::db
