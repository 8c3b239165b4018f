#pragma once
// Standard message boxes callable from any code (the header needs no widgets).
#include <QString>

// A message box with a Windows button set (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore,
// 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel) and icon kind (1 stop, 2 question, 3 warning,
// 4 information, anything else none). Answers the pressed button: "OK", "CANCELAR", "ANULAR",
// "REPETIR", "IGNORAR", "SIM" or "NAO"; an empty text when the box closed without one.
QString MensagemBotao(const QString& caption, const QString& text, int buttons, int iconKind);

// A Yes/No question titled "Confirmação"; true when Yes was pressed.
bool ConfirmaSimNao(const QString& question);
