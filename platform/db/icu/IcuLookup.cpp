// The embedded Firebird engine finds ICU by trying every version name from 4.0 to 79.19 in
// turn ("libicuuc.so.4", "libicuuc.so.4_19", "libicuuc.so.419", ...) until one loads: on a
// system with ICU 72 that is some 470 failing dlopen calls by bare name. Each walks the library
// folders and maps and unmaps the loader's cache; the unmapping stops every processor running
// the program's threads to flush its address cache, so on a busy machine the look-up alone took
// half a second of the start. Neither firebird.conf nor fbintl.conf names the conversion
// library's version, so the program answers the look-up itself: this library, linked into the
// programs ahead of the C library, defines dlopen; a bare ICU library name is opened by its full
// path in the folder of the ICU the program already loaded (Qt's). The version that loaded before
// loads now, at the same step of the engine's search; each name that is not there fails at one
// file look-up. Every other request goes to the C library unchanged. gbak starts the same engine
// and makes the same search at every backup: the backup preloads this library into it, and there,
// with no ICU loaded yet, the folder is the one the build found ICU in.
#include "IcuLookup.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace vk::db::icu {

namespace {

bool comeca(const char* texto, const char* prefixo) { return std::strncmp(texto, prefixo, std::strlen(prefixo)) == 0; }

bool ehIcuUc(const char* base)
{
    return comeca(base, "libicuuc.so.") && base[12] >= '0' && base[12] <= '9';
}

int achaIcu(dl_phdr_info* info, size_t, void* dado)
{
    const char* nome = info->dlpi_name;
    if (!nome || !*nome) return 0;
    const char* base = std::strrchr(nome, '/');
    if (!base || !ehIcuUc(base + 1)) return 0;
    *static_cast<std::string*>(dado) = nome;
    return 1;
}

} // namespace

std::string libraryPath(const char* requested, const std::string& loadedIcuUc)
{
    if (!requested || std::strchr(requested, '/')) return {};
    if (!comeca(requested, "libicuuc.so.") && !comeca(requested, "libicui18n.so.")) return {};
    const std::string::size_type barra = loadedIcuUc.rfind('/');
    if (barra == std::string::npos) return {};
    return loadedIcuUc.substr(0, barra + 1) + requested;
}

std::string loadedIcuUc()
{
    std::string caminho;
    dl_iterate_phdr(achaIcu, &caminho);
    return caminho;
}

std::string referenceIcuUc()
{
    std::string icu = loadedIcuUc();
    if (!icu.empty()) return icu;
#ifdef VK_ICU_PASTA
    if (DIR* pasta = opendir(VK_ICU_PASTA)) {
        while (const dirent* e = readdir(pasta))
            if (ehIcuUc(e->d_name)) {
                icu = std::string(VK_ICU_PASTA) + '/' + e->d_name;
                break;
            }
        closedir(pasta);
    }
#endif
    return icu;
}

} // namespace vk::db::icu

extern "C" void* dlopen(const char* file, int mode) noexcept
{
    using Abre = void* (*)(const char*, int);
    static const Abre original = reinterpret_cast<Abre>(dlsym(RTLD_NEXT, "dlopen"));
    if (file && (std::strncmp(file, "libicu", 6) == 0)) {
        // Read at the first ICU request: Qt's ICU is loaded with the program, before the engine.
        static const std::string icu = vk::db::icu::referenceIcuUc();
        const std::string caminho = vk::db::icu::libraryPath(file, icu);
        if (!caminho.empty()) return original(caminho.c_str(), mode);
    }
    return original(file, mode);
}
