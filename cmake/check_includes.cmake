# cmake -DFILES=<file;file...> [-DROOT=<folder>] -DSTAMP=<file> -P check_includes.cmake
# Fails, naming each file and line, where a source includes a header through "../", or a header
# of a layer above its own. A header goes by "<layer>/<file>.h"; a source's layer is its first
# folder below ROOT (the project's folder unless given), and web/tests/ is the page's tests.
#
# The layers, each on those below it: the core (model/, nibble/ on model/, table/ on both),
# which takes bytes and gives bytes and opens no file; io/, the file layer, on the core; the
# command line (cli/) and the window (ui/) on io/; the page (web/) on the core alone, as the
# browser reads its files. The tests' helpers (tests/support/), the benchmarks and the fuzz
# targets are no layer of the program: any source may include the first, and they any layer.
#
# The layer folders of the build (ept_layers) keep a target from finding a header of a layer it
# does not link; this check holds the layers in their order whatever a target links, and an
# include through "../" would get past both.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  get_filename_component(ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
set(ept_layers_checked model nibble table io cli ui web)
set(ept_model_takes model)
set(ept_nibble_takes model nibble)
set(ept_table_takes model nibble table)
set(ept_io_takes model nibble table io)
set(ept_cli_takes model nibble table io cli)
set(ept_ui_takes model nibble table io ui)
set(ept_web_takes model nibble table web)

# The number of the first line of `file` that reads `text`, into `out`.
function(ept_line_number file text out)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" at)
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks count)
  math(EXPR number "${count} + 1")
  set(${out} ${number} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(file IN LISTS FILES)
  file(RELATIVE_PATH relative "${ROOT}" "${file}")
  string(REGEX REPLACE "/.*" "" layer "${relative}")
  if(relative MATCHES "^web/tests/" OR NOT layer IN_LIST ept_layers_checked)
    set(layer "")
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    set(why "")
    if(line MATCHES "[\"<][^\">]*\\.\\./")
      set(why "include the header as \"<layer>/<file>.h\"")
    elseif(layer AND line MATCHES "\"([a-z]+)/[^\"]*\"")
      set(included "${CMAKE_MATCH_1}")
      if(included IN_LIST ept_layers_checked AND NOT included IN_LIST ept_${layer}_takes)
        set(why "${layer}/ includes no header of ${included}/, a layer above it")
      endif()
    endif()
    if(why)
      ept_line_number("${file}" "${line}" number)
      string(STRIP "${line}" line)
      string(APPEND faults "${file}:${number}: ${line}: ${why}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  # One line a fault, as it stands (an error's text would be wrapped).
  message(NOTICE "${faults}")
  message(FATAL_ERROR "a header included through \"../\" or from a layer above (listed above)")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
