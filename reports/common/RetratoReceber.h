#pragma once
// The receivables' report connection read as of now, like `novoRetrato` for the main one: a
// run that also reads customers or titles takes both snapshots (connected when it is not).
class TdtmReceber;

namespace vk::relatorios {

void novoRetrato(TdtmReceber& receber);

} // namespace vk::relatorios
