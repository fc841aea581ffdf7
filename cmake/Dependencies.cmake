# Third-party dependencies, all installed by scripts/setup-deps.sh and never copied into the
# repository: threads, zlib, minizip's unzip API, Boost headers and GoogleTest.
find_package(Threads REQUIRED)

if(WIN32)
  # MinGW zlib comes from libz-mingw-w64-dev inside the toolchain's sysroot.
  find_library(LAUNCHER_ZLIB NAMES libz.a z REQUIRED)
  add_library(launcher_zlib INTERFACE)
  target_link_libraries(launcher_zlib INTERFACE ${LAUNCHER_ZLIB})

  # minizip: compiled from Debian's zlib source package, fetched by the setup script.
  set(LAUNCHER_MINIZIP_DIR ${CMAKE_SOURCE_DIR}/third_party/zlib-src/current/contrib/minizip)
  if(NOT EXISTS ${LAUNCHER_MINIZIP_DIR}/unzip.c)
    message(FATAL_ERROR "minizip sources missing at ${LAUNCHER_MINIZIP_DIR}; run scripts/setup-deps.sh")
  endif()
  # Expose the headers as <minizip/unzip.h>, as the native package does.
  set(minizip_include ${CMAKE_BINARY_DIR}/minizip-include)
  file(MAKE_DIRECTORY ${minizip_include}/minizip)
  foreach(header unzip.h ioapi.h zip.h)
    configure_file(${LAUNCHER_MINIZIP_DIR}/${header} ${minizip_include}/minizip/${header} COPYONLY)
  endforeach()
  add_library(launcher_minizip STATIC ${LAUNCHER_MINIZIP_DIR}/unzip.c ${LAUNCHER_MINIZIP_DIR}/ioapi.c
                                      ${LAUNCHER_MINIZIP_DIR}/zip.c)
  target_include_directories(launcher_minizip SYSTEM PUBLIC ${minizip_include} PRIVATE ${minizip_include}/minizip)
  target_compile_options(launcher_minizip PRIVATE -w)
  target_link_libraries(launcher_minizip PUBLIC launcher_zlib)

  # Boost headers through a folder that holds only the boost tree, never /usr/include itself.
  set(boost_include ${CMAKE_BINARY_DIR}/boost-include)
  file(MAKE_DIRECTORY ${boost_include})
  if(NOT EXISTS ${boost_include}/boost)
    file(CREATE_LINK /usr/include/boost ${boost_include}/boost SYMBOLIC)
  endif()
  add_library(launcher_boost INTERFACE)
  target_include_directories(launcher_boost SYSTEM INTERFACE ${boost_include})

  if(LAUNCHER_BUILD_TESTS)
    # GoogleTest built for the target from the sources Debian ships.
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(t gtest gtest_main gmock gmock_main)
      target_compile_options(${t} PRIVATE -w)
    endforeach()
    foreach(t gtest gtest_main gmock)
      if(NOT TARGET GTest::${t})
        add_library(GTest::${t} ALIAS ${t})
      endif()
    endforeach()
  endif()

  # Wine runs the test binaries quietly, with no Mono or Gecko install prompt.
  set(LAUNCHER_TEST_ENV "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
else()
  find_package(ZLIB REQUIRED)
  add_library(launcher_zlib INTERFACE)
  target_link_libraries(launcher_zlib INTERFACE ZLIB::ZLIB)

  find_library(LAUNCHER_MINIZIP_LIB NAMES minizip REQUIRED)
  find_path(LAUNCHER_MINIZIP_INCLUDE minizip/unzip.h REQUIRED)
  add_library(launcher_minizip INTERFACE)
  target_include_directories(launcher_minizip SYSTEM INTERFACE ${LAUNCHER_MINIZIP_INCLUDE})
  target_link_libraries(launcher_minizip INTERFACE ${LAUNCHER_MINIZIP_LIB} launcher_zlib)

  find_package(Boost REQUIRED)
  add_library(launcher_boost INTERFACE)
  target_link_libraries(launcher_boost INTERFACE Boost::boost)

  if(LAUNCHER_BUILD_TESTS)
    find_package(GTest REQUIRED)
  endif()
  set(LAUNCHER_TEST_ENV "")
endif()
