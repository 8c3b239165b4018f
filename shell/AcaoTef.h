#pragma once
// Card payments (TEF) in the main window: the kind selector made at the first activation
// right after the printer front end, the pending payments resolved at that activation, the
// two menu items of the administrative TEF functions, and the selector rebuilt when the TEF
// settings change. Everything registered here is taken back by encerraTef.
void registraTef();
void encerraTef();

inline const char* const kMsgTefNaoInstalado = "Módulo TEF não instalado.";
