#pragma once
// The installation's databases held open by the test while the program runs: one idle
// connection to each file of a folder, no transaction, no statement. The embedded engine shuts a
// database down when its last connection closes (its page cache unmapped) and opens it again
// on the next: a window that connects to a database the program does not hold, or a check
// that reads the files through a connection of its own, paid that each time: half of a menu
// walk's processor time, a quarter of a scenario's. Held, a connection costs only itself. Let go
// before the program backs up or closes, and before another process opens the files (the
// engine keeps a file for one process).
#include <data/dtmAplicativo.h>
#include <platform/db/Database.h>

#include <QDirIterator>
#include <QString>

#include <memory>
#include <vector>

namespace vk::test {

class BancosAbertos {
public:
    BancosAbertos() = default;
    explicit BancosAbertos(const QString& pasta) { abre(pasta); }
    ~BancosAbertos() { fecha(); }
    BancosAbertos(const BancosAbertos&) = delete;
    BancosAbertos& operator=(const BancosAbertos&) = delete;

    // Every database file (*.vkq, any case) of the folder.
    void abre(const QString& pasta)
    {
        fecha();
        QDirIterator it(pasta, {QStringLiteral("*.vkq"), QStringLiteral("*.VKQ")}, QDir::Files);
        while (it.hasNext()) {
            auto db = std::make_unique<vk::db::Database>();
            try {
                db->attach(parametrosConexao(it.next()));
            } catch (const std::exception&) {
                continue; // a file that is no database here is the program's to tell
            }
            m_bancos.push_back(std::move(db));
        }
    }
    void fecha()
    {
        for (auto& db : m_bancos) db->disconnect();
        m_bancos.clear();
    }

private:
    std::vector<std::unique_ptr<vk::db::Database>> m_bancos;
};

} // namespace vk::test
