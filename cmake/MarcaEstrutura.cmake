# Writes the structure marker header: a hash of every source file of the structure work (the
# schema steps and description, the installation defaults, the lists they seed, the fiscal
# database's chain). A changed source gives a new marker, so every database runs its structure
# work once more; the header is rewritten only when the marker changes.
#   -DSAIDA=<header> -DRAIZ=<source root> -DFONTES=<file|file|...>
string(REPLACE "|" ";" fontes "${FONTES}")
list(SORT fontes)
set(tudo "")
foreach(f IN LISTS fontes)
  file(SHA256 "${f}" h)
  file(RELATIVE_PATH r "${RAIZ}" "${f}")
  string(APPEND tudo "${r} ${h}\n")
endforeach()
string(SHA256 marca "${tudo}")
string(SUBSTRING "${marca}" 0 16 marca)
set(texto "#pragma once\n// Written by the build (cmake/MarcaEstrutura.cmake): do not edit.\n#define VK_MARCA_FONTES_ESTRUTURA \"${marca}\"\n")
set(anterior "")
if(EXISTS "${SAIDA}")
  file(READ "${SAIDA}" anterior)
endif()
if(NOT anterior STREQUAL texto)
  file(WRITE "${SAIDA}" "${texto}")
endif()
