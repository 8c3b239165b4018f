#pragma once
// The QR picture of a page-printer print of the NFC-e lives only during the print, in the data
// folder's C:\DriveVKQ: named by the document and by the process that prints it, so a counter's
// opening can remove what a stopped program left without touching another desk's print under
// way on the same machine.
#include <QString>

namespace vk::nfce {

// "C:\DriveVKQ\qrCodevkq<number>-<pid>.bmp".
QString arquivoQrTemporario(int numero);
// Removes the QR pictures of processes that no longer run, and those of the older naming
// ("qrCodevkq<number>.bmp"); answers how many.
int limpaQrParados();

} // namespace vk::nfce
