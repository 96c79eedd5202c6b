# cmake -DOUT=FILE -DTITLE=TEXT -DPARTS=a;b -DNOTICES=DIR -P EptNotices.cmake
# Writes a THIRD-PARTY-NOTICES file: TITLE, then each notice DIR/<part>.txt in turn. The release
# archives and the packages take theirs from here, each with the parts of what it contains.
set(text "${TITLE}\n")
foreach(part IN LISTS PARTS)
  file(READ ${NOTICES}/${part}.txt notice)
  string(APPEND text "\n--------------------------------------------------------------------------------\n\n"
         "${notice}")
endforeach()
file(WRITE ${OUT} "${text}")
