# Writes the example list into a script of the page (cmake -DIN=... -DOUT=... -P ...), so that
# "Try the example" works from a file:// address too, where a page may not fetch a file.
file(READ "${IN}" bytes HEX)
get_filename_component(name "${IN}" NAME)
file(WRITE "${OUT}" "// ${name}, as hexadecimal bytes (made by the build).\nvar eptExample = {name: '${name}', hex: '${bytes}'};\n")
