#pragma once
// The composite-product check of an approval as a text report of 135 columns: each item, each
// of its components with stock, this package, the other open approvals, what is on order and
// the balance, and at the end the components that run short, once each, by name.
class ConfigGeralStore;
class RecordApi;
class TfrmRdp;

namespace vk::condicional {

void imprimeComposto(TfrmRdp& r, RecordApi& api, ConfigGeralStore* config, int pacote, bool preview = true);

} // namespace vk::condicional
