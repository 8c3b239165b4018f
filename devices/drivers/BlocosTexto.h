#pragma once
// Texts the makers' libraries take a few lines at a time: card-linked receipts and management
// reports go in blocks of three lines, the NFC-e printer's management report in blocks of ten.
#include <QString>

#include <functional>

namespace vk::dispositivos {

// Walks the text into blocks of `linhas` line feeds and sends each; the first send that fails
// stops the walk. A last block without its full count of lines is sent too. 0 when every send
// succeeded, 1 otherwise.
int enviaEmBlocos(const QString& texto, int linhas, const std::function<bool(const QString&)>& envia);

// The same for the NFC-e printers, whose raw printing adds its own line end: each block loses
// one trailing line feed and then one trailing carriage return before it is sent.
int enviaEmBlocosNfce(const QString& texto, int linhas, const std::function<bool(const QString&)>& envia);

} // namespace vk::dispositivos
