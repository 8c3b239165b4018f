#pragma once
// The please-wait notice shown while data modules open their tables. Acts on the shell's
// frmAvisoAbertura when the form exists (it sets the hook) and does nothing otherwise
// (batch jobs, tests).
#include <functional>

// Shows the notice and paints it before returning.
void AvisoAberturaMostra();
// Hides the notice.
void AvisoAberturaEsconde();

// Set by the notice's form when it is created: true shows it, false hides it.
extern std::function<void(bool mostra)> avisoAberturaHook;
