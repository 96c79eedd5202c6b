# Warnings for the project's own targets; a clean build has none.
function(ept_warnings target)
  target_compile_options(${target} PRIVATE
    "$<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall;-Wextra;-Wpedantic>"
    $<$<CXX_COMPILER_ID:MSVC>:/W4>)
endfunction()

# How a command-line program is linked. The C++ run-time linked in halves the start-up; the C
# library stays shared, for the fault shim that the robustness tests preload. The sanitizers
# bring their own run-time. Unused sections are left out. The program stays
# position-independent: linking it at a fixed address saved about 0.1 ms of relocations, not
# worth giving up address randomisation in a tool that reads files from anywhere. On Windows
# everything is linked in (the threads library too), so that eptable.exe needs no DLL beside
# it.
function(ept_command_line_link target)
  if(NOT EPT_SANITIZE AND NOT EPT_BUILD_FUZZ)
    set(gnu $<CXX_COMPILER_ID:GNU,Clang>)
    target_link_options(${target} PRIVATE
      "$<${gnu}:-static-libstdc++;-static-libgcc;-Wl,-O1,--gc-sections>"
      $<$<AND:${gnu},$<PLATFORM_ID:Windows>>:-static>)
  endif()
endfunction()

# ept_library(name SOURCES... [DEPS libs...]): a static library of the core.
function(ept_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  ept_warnings(${name})
endfunction()

# ept_test(name SOURCES... [DEPS libs...]): one GoogleTest executable, registered with CTest.
function(ept_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    EPT_SHARED_DATA_DIR="${EPT_SHARED_DATA_DIR}")
  ept_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "EPT_SHARED_DATA_DIR=${EPT_SHARED_DATA_DIR}")
endfunction()
