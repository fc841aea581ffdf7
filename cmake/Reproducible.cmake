# Reproducible Windows builds: two builds of one commit in different folders give the same
# bytes. The linker writes no link time into the PE header, and the compiler writes no source
# or build folder into the code (__FILE__ in asserts, file symbols), only paths relative to them.
if(WIN32)
  # The build folder may lie inside the source folder; the option given last is tried first.
  add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>")
  add_link_options(LINKER:--no-insert-timestamp)
endif()

# Stripping a PE file on install (`cmake --install --strip`, the package) writes a new PE
# timestamp unless SOURCE_DATE_EPOCH is set; 0 keeps the linker's empty one. Set before any
# install rule of a subdirectory runs.
if(WIN32)
  install(CODE "set(ENV{SOURCE_DATE_EPOCH} 0)")
endif()
