#include "ConfigCatalogo.h"

namespace vk::config {

std::vector<ChaveConfig> catalogoForm() { return {}; }

const std::vector<ChaveConfig>& catalogo() {
    static const std::vector<ChaveConfig> todas = [] {
        std::vector<ChaveConfig> v;
        for (auto parte : {catalogoTEF, catalogoClientes, catalogoContratoReserva, catalogoOpcCx,
                           catalogoOS, catalogoCondicional, catalogoNotaFiscal, catalogoMercadorias,
                           catalogoMercado, catalogoCupomFiscal, catalogoSenha, catalogoPacoteVenda,
                           catalogoContaReceber, catalogoDiversos, catalogoForm}) {
            auto p = parte();
            v.insert(v.end(), p.begin(), p.end());
        }
        return v;
    }();
    return todas;
}

std::vector<const ChaveConfig*> chavesDaArea(const QString& area) {
    std::vector<const ChaveConfig*> r;
    for (const auto& c : catalogo())
        if (c.area == area) r.push_back(&c);
    return r;
}

const ChaveConfig* chave(const QString& nome) {
    for (const auto& c : catalogo())
        if (c.chave.compare(nome, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

} // namespace vk::config
