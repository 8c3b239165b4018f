#pragma once
// The end of a dataset, announced to whoever shows it. A grid model watches the dataset it
// reads and lets go of it when the dataset is destroyed, so a form may destroy its tables and
// queries in any order with its grids. A dataset holds one as its last member: the watchers
// are called while the dataset's other members still exist.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vk::db {

class DataSetLifetime {
public:
    DataSetLifetime() = default;
    DataSetLifetime(const DataSetLifetime&) = delete;
    DataSetLifetime& operator=(const DataSetLifetime&) = delete;
    ~DataSetLifetime()
    {
        // Each watcher once; one may forget others (or watch again) while it runs.
        while (!m_watchers.empty()) {
            auto watcher = std::move(m_watchers.back());
            m_watchers.pop_back();
            watcher.second();
        }
    }

    // Calls onEnd when the dataset is destroyed; the id given stops it (forget).
    int watch(std::function<void()> onEnd)
    {
        m_watchers.emplace_back(m_next, std::move(onEnd));
        return m_next++;
    }
    void forget(int id)
    {
        std::erase_if(m_watchers, [id](const auto& w) { return w.first == id; });
    }

private:
    std::vector<std::pair<int, std::function<void()>>> m_watchers;
    int m_next = 1;
};

} // namespace vk::db
