# cmake -DIN=page.1 -DOUT=FILE -DVERSION=1.0.0 -DDATE=YYYY-MM-DD -P EptManPage.cmake
# Writes the man page with the build's date and version in its .TH line.
file(READ ${IN} page)
string(REGEX REPLACE "^(\\.TH [^ ]+ [0-9]+) \"[^\"]*\" \"([a-z-]+) [^\"]*\"" "\\1 \"${DATE}\" \"\\2 ${VERSION}\""
       page "${page}")
file(WRITE ${OUT} "${page}")
