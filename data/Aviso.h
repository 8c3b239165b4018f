#pragma once
// The data layer shows nothing: a notice for the user (a product another workstation is
// editing, the month's payables posted, a location missing for this company, the workstation
// settings that did not open) goes to this hook, which the program sets at start to its
// message box. Unset (batch jobs), a notice is dropped.
#include <QString>
#include <functional>

namespace vk::dados {

// Set by the program block (and by tests); taken back when the program closes.
extern std::function<void(const QString& texto)> avisoHook;

// Hands the text to the hook, if one is set.
void avisa(const QString& texto);

} // namespace vk::dados
