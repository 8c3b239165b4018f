/*
 * Joins the two extras lists, sales areas first.
 */
#include "ConfigAreas.h"

namespace vk::config {

const std::vector<ExtrasArea>& extrasDasAreas() {
    // Built on the first call; later calls share it.
    static const std::vector<ExtrasArea> todas = [] {
        auto v = extrasVendas();
        auto g = extrasGerais();
        v.insert(v.end(), g.begin(), g.end());
        return v;
    }();
    return todas;
}

} // namespace vk::config
