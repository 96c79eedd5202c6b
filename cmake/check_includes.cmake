# cmake -DFILES=<file;file...> -DSTAMP=<file> -P check_includes.cmake
# Fails, naming each file and line, where a source includes a header through "../": such an
# include finds a header of another layer beside the file, past the layer folders that keep a
# layer from including one above it (ept_layers). A header goes by "<layer>/<file>.h".
set(faults "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(APPEND faults "${file}: ${line}: include the header as \"<layer>/<file>.h\"\n")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "a header included through \"../\":\n${faults}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
