# Warnings for the project's own targets; a clean build has none, and with EPT_WERROR (as CI
# builds) a warning fails the build.
function(ept_warnings target)
  set(gnu $<CXX_COMPILER_ID:GNU,Clang,AppleClang>)
  target_compile_options(${target} PRIVATE
    "$<${gnu}:-Wall;-Wextra;-Wpedantic;-Wshadow;-Wconversion;-Wold-style-cast;-Woverloaded-virtual>"
    $<$<CXX_COMPILER_ID:MSVC>:/W4>)
  # Under -Wconversion clang also warns of every change of sign, which g++ leaves alone; the
  # warnings held to are g++'s, so that the clang builds (fuzzers, ThreadSanitizer) agree.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang,AppleClang>:-Wno-sign-conversion>)
  if(EPT_WERROR)
    target_compile_options(${target} PRIVATE $<${gnu}:-Werror> $<$<CXX_COMPILER_ID:MSVC>:/WX>)
  endif()
endfunction()

# How a command-line program is linked. The C++ run-time linked in halves the start-up; the C
# library stays shared, for the fault shim that the robustness tests preload. On Linux only the
# shared libraries that the program calls are loaded (--as-needed): the maths library, which
# the compiler names on every link and the core does not call, is not loaded at each start.
# The sanitizers bring their own run-time. Unused sections are left out. The program stays
# position-independent: linking it at a fixed address saved about 0.1 ms of relocations, not
# worth giving up address randomisation in a tool that reads files from anywhere. On Windows
# everything is linked in (the threads library too), so that eptable.exe needs no DLL beside
# it.
function(ept_command_line_link target)
  if(NOT EPT_SANITIZE AND NOT EPT_BUILD_FUZZ)
    set(gnu $<CXX_COMPILER_ID:GNU,Clang>)
    # Windows: no DLL beyond Windows' own, no symbols, and no link time in the PE header, so
    # that the same tree links the same eptable.exe.
    target_link_options(${target} PRIVATE
      "$<${gnu}:-static-libstdc++;-static-libgcc;-Wl,-O1,--gc-sections>"
      "$<$<AND:${gnu},$<PLATFORM_ID:Windows>>:-static;-s;-Wl,--no-insert-timestamp>"
      "$<$<AND:${gnu},$<BOOL:${EPT_STATIC}>>:-static>"
      "$<$<AND:${gnu},$<PLATFORM_ID:Linux>>:-Wl,--as-needed>")
  endif()
endfunction()

# A layer's headers (model, nibble, table, io, cli, ui, web, tests, bench, fuzz) are included as
# "<layer>/<file>.h" through a folder of the build tree that holds a link to that layer alone,
# so that a target sees the layers it links and no other: a core file that includes io/, cli/,
# ui/ or web/ does not build (and cmake/check_includes.cmake refuses it whatever is linked).
function(ept_layer_dir layer out)
  set(dir ${PROJECT_BINARY_DIR}/layers/${layer})
  if(NOT IS_SYMLINK ${dir}/${layer})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${dir}/${layer} SYMBOLIC)
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# ept_layers(target PUBLIC|PRIVATE layers...): `target` includes the headers of the layers.
function(ept_layers target scope)
  foreach(layer ${ARGN})
    ept_layer_dir(${layer} dir)
    target_include_directories(${target} ${scope} ${dir})
  endforeach()
endfunction()

# The layer of the folder being configured: its first folder below the project's.
function(ept_current_layer out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${relative}")
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# ept_library(name SOURCES... [DEPS libs...]): a static library of one layer, which exports that
# layer's headers and, through DEPS, those of the layers it builds on.
function(ept_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  ept_current_layer(layer)
  ept_layers(${name} PUBLIC ${layer})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  ept_warnings(${name})
endfunction()

# ept_test(name SOURCES... [DEPS libs...]): one GoogleTest executable, registered with CTest.
function(ept_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ept_current_layer(layer)
  ept_layers(${name} PRIVATE ${layer})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    EPT_SHARED_DATA_DIR="${EPT_SHARED_DATA_DIR}")
  ept_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "EPT_SHARED_DATA_DIR=${EPT_SHARED_DATA_DIR}")
endfunction()
