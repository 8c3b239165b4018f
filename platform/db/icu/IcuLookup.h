// The embedded engine's look-up of the ICU libraries, answered in the folder of the ICU the
// program already has (see IcuLookup.cpp).
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace vk::db::icu {

// The path the engine's request for an ICU library by bare name ("libicuuc.so.72",
// "libicui18n.so.7_2") is opened at: the same name in the folder of the loaded ICU common
// library `loadedIcuUc` (a full path). Empty when the name is no such request or no ICU is loaded:
// the request is opened as it was asked.
std::string libraryPath(const char* requested, const std::string& loadedIcuUc);

// The full path of the ICU common library loaded in this process (the one Qt links), or empty.
std::string loadedIcuUc();

// The ICU common library the engine's requests are answered beside: the one loaded in this
// process; in a process that has none (gbak), a file "libicuuc.so.<n>" in the folder the build
// found ICU in, when there is one; otherwise empty (the requests go as asked).
std::string referenceIcuUc();

// The full path of this library when the process runs with it (its dlopen is the one every
// library calls), for a program the process starts (gbak) to preload it; otherwise empty. Inline:
// a library asks without linking it.
inline std::string activeLibraryFile()
{
    Dl_info info {};
    void* const abre = dlsym(RTLD_DEFAULT, "dlopen");
    if (!abre || !dladdr(abre, &info) || !info.dli_fname || info.dli_fname[0] != '/') return {};
    const char* const base = std::strrchr(info.dli_fname, '/') + 1;
    if (std::strcmp(base, "libvk_platform_db_icu.so") != 0) return {};
    return info.dli_fname;
}

// The preload list (LD_PRELOAD) for a program this process starts that loads the engine (gbak,
// gfix): this library ahead of `antes` while the process runs with it, so the program's search
// for ICU gets the same answer; else `antes` as it was. A path with a blank or a colon is left
// out: the list is split at them.
inline std::string preloadList(const std::string& antes)
{
    const std::string esta = activeLibraryFile();
    if (esta.empty() || esta.find_first_of(" :") != std::string::npos) return antes;
    return antes.empty() ? esta : esta + ':' + antes;
}

} // namespace vk::db::icu
