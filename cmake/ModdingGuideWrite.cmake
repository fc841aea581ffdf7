# Script mode (cmake -P), run by the modding_guide target: fills docs/modding-guide.md.in
# (GUIDE_IN) with LAUNCHER_VERSION, the text of docs/formats.md (FORMATS, without the parts
# that point into the source tree) and the generated option reference (REFERENCE), into
# GUIDE_OUT.
file(READ ${FORMATS} LAUNCHER_FORMATS_TEXT)
# The guide ships without the source tree: the parts that point into it ("<!-- repository
# only -->" to "<!-- end repository only -->") are dropped, and the parts written for the
# release alone ("<!-- guide only" to "end guide only -->", comments in the repository) are shown.
set(repository_start "<!-- repository only -->\n")
set(repository_end "<!-- end repository only -->\n")
string(FIND "${LAUNCHER_FORMATS_TEXT}" "${repository_start}" start)
while(NOT start EQUAL -1)
  string(SUBSTRING "${LAUNCHER_FORMATS_TEXT}" ${start} -1 rest)
  string(FIND "${rest}" "${repository_end}" length)
  if(length EQUAL -1)
    message(FATAL_ERROR "${FORMATS}: \"<!-- repository only -->\" without its end")
  endif()
  string(LENGTH "${repository_end}" end_length)
  math(EXPR after "${start} + ${length} + ${end_length}")
  string(SUBSTRING "${LAUNCHER_FORMATS_TEXT}" 0 ${start} before_text)
  string(SUBSTRING "${LAUNCHER_FORMATS_TEXT}" ${after} -1 after_text)
  set(LAUNCHER_FORMATS_TEXT "${before_text}${after_text}")
  string(FIND "${LAUNCHER_FORMATS_TEXT}" "${repository_start}" start)
endwhile()
string(REPLACE "<!-- guide only\n" "" LAUNCHER_FORMATS_TEXT "${LAUNCHER_FORMATS_TEXT}")
string(REPLACE "end guide only -->\n" "" LAUNCHER_FORMATS_TEXT "${LAUNCHER_FORMATS_TEXT}")
file(READ ${REFERENCE} LAUNCHER_OPTION_REFERENCE)
configure_file(${GUIDE_IN} ${GUIDE_OUT} @ONLY)
