# Script mode (cmake -P), run by the modding_guide target: fills docs/modding-guide.md.in
# (GUIDE_IN) with LAUNCHER_VERSION, the text of docs/formats.md (FORMATS) and the generated
# option reference (REFERENCE), into GUIDE_OUT.
file(READ ${FORMATS} LAUNCHER_FORMATS_TEXT)
file(READ ${REFERENCE} LAUNCHER_OPTION_REFERENCE)
configure_file(${GUIDE_IN} ${GUIDE_OUT} @ONLY)
