# vk_library(NAME SOURCES ... DEPS ...): one shared library per folder, named vk_<name>.
# Shared libraries keep a one-file change to relinking its own library (the programs that use it
# are not relinked: CMAKE_LINK_DEPENDS_NO_SHARED), and --no-undefined makes the linker refuse a
# library that calls a folder it does not list, so the build order is enforced by the build.
function(vk_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  # A folder whose first file is still to come is an interface library, so its users link it now.
  if(NOT A_SOURCES MATCHES "\\.cpp")
    add_library(vk_${name} INTERFACE)
    target_include_directories(vk_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(vk_${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(vk_${name} SHARED ${A_SOURCES})
  target_include_directories(vk_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vk_${name} PUBLIC ${A_DEPS})
  target_link_options(vk_${name} PRIVATE -Wl,--no-undefined)
  # The program loads about a hundred of these at its start: a call or a virtual table entry
  # that names a function of the same library is bound to it when the library is linked (no
  # library of ours replaces another's functions), so the loader looks up only what comes from
  # elsewhere.
  target_link_options(vk_${name} PRIVATE -Wl,-Bsymbolic-functions)
endfunction()

# vk_test(NAME SOURCES ... DEPS ...): one GoogleTest executable per tested folder, run by ctest in
# shards of about VK_TESTS_PER_SHARD tests, each shard one process (GoogleTest's own sharding):
# the program's start and the database engine's load are paid per shard, not per test. Every test
# still builds its own databases, so any test runs alone with --gtest_filter.
set(VK_TESTS_PER_SHARD 8 CACHE STRING "Tests run by one test process")

# The tests' own Firebird root: the system's files linked, and its configuration with a page
# cache of 256 pages. The engine's default (2,048 pages of 8 KB, 16 MB) is made at every attach
# of every database, and a test attaches five databases of 2 to 6 MB each: the cache's pages were
# about a third of a test process's page faults. The program keeps the system's root.
execute_process(COMMAND fb_config --confdir OUTPUT_VARIABLE VK_FIREBIRD_SYSTEM_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE vk_fb_config)
set(VK_TEST_FIREBIRD_ENV "")
if(vk_fb_config EQUAL 0 AND EXISTS "${VK_FIREBIRD_SYSTEM_ROOT}/firebird.conf")
  set(VK_TEST_FIREBIRD_ROOT ${CMAKE_BINARY_DIR}/tests/firebird)
  file(REMOVE_RECURSE ${VK_TEST_FIREBIRD_ROOT})
  file(MAKE_DIRECTORY ${VK_TEST_FIREBIRD_ROOT}/intl)
  file(GLOB vk_fb_entries RELATIVE ${VK_FIREBIRD_SYSTEM_ROOT} ${VK_FIREBIRD_SYSTEM_ROOT}/*)
  foreach(entry ${vk_fb_entries})
    if(NOT entry STREQUAL "firebird.conf" AND NOT entry STREQUAL "intl")
      file(CREATE_LINK ${VK_FIREBIRD_SYSTEM_ROOT}/${entry} ${VK_TEST_FIREBIRD_ROOT}/${entry} SYMBOLIC)
    endif()
  endforeach()
  # The engine does not load its character-set module through a linked folder: copied.
  file(GLOB vk_fb_intl RELATIVE ${VK_FIREBIRD_SYSTEM_ROOT}/intl ${VK_FIREBIRD_SYSTEM_ROOT}/intl/*)
  foreach(entry ${vk_fb_intl})
    file(REAL_PATH ${VK_FIREBIRD_SYSTEM_ROOT}/intl/${entry} vk_fb_real)
    file(COPY_FILE ${vk_fb_real} ${VK_TEST_FIREBIRD_ROOT}/intl/${entry})
  endforeach()
  file(READ ${VK_FIREBIRD_SYSTEM_ROOT}/firebird.conf vk_fb_conf)
  file(WRITE ${VK_TEST_FIREBIRD_ROOT}/firebird.conf "${vk_fb_conf}\nDefaultDbCachePages = 256\n")
  set(VK_TEST_FIREBIRD_ENV ";FIREBIRD=${VK_TEST_FIREBIRD_ROOT}")
endif()

# A folder that sets VK_SHARDS_IN_BLOCKS has each shard run consecutive tests (tests/support/
# test_main.cpp): for suites with a costly one-time set-up.
function(vk_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  # The engine's ICU look-up answered as the programs answer it (platform/db/icu): without it
  # every test process, and every child it starts again, tried some 470 library names at its
  # first attach.
  target_link_libraries(test_${name} PRIVATE -Wl,--push-state,--no-as-needed vk_platform_db_icu -Wl,--pop-state
                        vk_testsupport ${A_DEPS} GTest::gtest)
  # The number of shards follows the number of tests written in the sources.
  set(count 0)
  foreach(src ${A_SOURCES})
    file(STRINGS ${src} lines REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH lines n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shards "(${count} + ${VK_TESTS_PER_SHARD} - 1) / ${VK_TESTS_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  set(blocks "")
  if(VK_SHARDS_IN_BLOCKS)
    set(blocks ";VK_SHARDS_EM_BLOCOS=1")
  endif()
  foreach(i RANGE ${last})
    add_test(NAME ${name}/${i} COMMAND test_${name} --gtest_brief=1)
    set_tests_properties(${name}/${i} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}${blocks}${VK_TEST_FIREBIRD_ENV}")
  endforeach()
endfunction()

# vk_automoc_where_needed(): AUTOMOC left on only for the targets whose sources, or the headers
# beside them of the same name (the ones AUTOMOC itself looks at), declare a Qt object. A target
# without one otherwise pays, on every clean build, a step that starts CMake, has the compiler
# print its macros and reads every source, and a compile of an empty file. A class missed here
# does not link (its meta-object is undefined), so the rule cannot drop a moc silently.
function(vk_automoc_where_needed)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(automoc ${t} AUTOMOC)
      get_target_property(type ${t} TYPE)
      if(NOT automoc OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
        continue()
      endif()
      get_target_property(srcs ${t} SOURCES)
      get_target_property(srcdir ${t} SOURCE_DIR)
      set(needed OFF)
      foreach(s ${srcs})
        if(s MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${srcdir} NORMALIZE OUTPUT_VARIABLE s)
        cmake_path(REMOVE_EXTENSION s LAST_ONLY OUTPUT_VARIABLE base)
        foreach(f ${s} ${base}.h ${base}.hpp ${base}_p.h)
          if(EXISTS ${f})
            file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#include.*(moc_[^\"]*\\.cpp|\\.moc)[\">]")
            if(hits)
              set(needed ON)
              break()
            endif()
          endif()
        endforeach()
        if(needed)
          break()
        endif()
      endforeach()
      if(NOT needed)
        set_target_properties(${t} PROPERTIES AUTOMOC OFF)
      endif()
    endforeach()
  endwhile()
endfunction()
