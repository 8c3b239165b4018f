#pragma once
// The please-wait notice shown while data modules open their tables. Acts on the shell's
// frmAvisoAbertura when it exists and does nothing otherwise (batch jobs, tests).

// Shows the notice and paints it before returning.
void AvisoAberturaMostra();
// Hides the notice.
void AvisoAberturaEsconde();
