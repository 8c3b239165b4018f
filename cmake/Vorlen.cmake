# vk_library(NAME SOURCES ... DEPS ...): one library target per folder, named vk_<name>.
function(vk_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  # A folder whose first file is still to come is an interface library, so its users link it now.
  if(NOT A_SOURCES MATCHES "\\.cpp")
    add_library(vk_${name} INTERFACE)
    target_include_directories(vk_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(vk_${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(vk_${name} STATIC ${A_SOURCES})
  target_include_directories(vk_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vk_${name} PUBLIC ${A_DEPS})
endfunction()

# vk_test(NAME SOURCES ... DEPS ...): one GoogleTest executable per tested folder.
function(vk_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  target_link_libraries(test_${name} PRIVATE vk_testsupport ${A_DEPS} GTest::gtest)
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
