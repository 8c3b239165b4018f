// The secret decoder on any stored text: it answers (a text or none) and never crashes, and
// any text sealed opens whole.
#include "platform/os/Secrets.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("VORLEN_SECRET_KEY", QByteArray(64, '7'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)vk::os::decryptSecret(texto);
    const QString selado = vk::os::encryptSecret(texto);
    const std::optional<QString> volta = vk::os::decryptSecret(selado);
    if (!volta || *volta != texto)
        std::abort();
    return 0;
}
