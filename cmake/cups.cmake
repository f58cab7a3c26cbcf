# koprax-cups (the print server's filter) and the printer descriptions of
# the 9-pin and 24-pin printers.
#
# Installed relative to the prefix: the filter in lib/cups/filter, the
# descriptions in share/ppd/koprax. A distribution whose spooler looks
# elsewhere sets KOPRAX_CUPS_SYSTEM_PATHS=ON (the paths the installed libcups
# was built with, from cups-config) or the two directories themselves.
find_path(CUPS_INCLUDE_DIR cups/cups.h REQUIRED)
find_library(CUPS_LIBRARY cups REQUIRED)

option(KOPRAX_CUPS_SYSTEM_PATHS "Install the filter and printer descriptions where the system's spooler looks" OFF)
set(KOPRAX_CUPS_FILTER_DIR "lib/cups/filter" CACHE STRING
  "Where koprax-cups is installed (relative: under the prefix)")
set(KOPRAX_CUPS_PPD_DIR "share/ppd/koprax" CACHE STRING
  "Where the printer descriptions are installed (relative: under the prefix)")
if(KOPRAX_CUPS_SYSTEM_PATHS)
  find_program(CUPS_CONFIG cups-config REQUIRED)
  execute_process(COMMAND ${CUPS_CONFIG} --serverbin OUTPUT_VARIABLE cups_serverbin
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(KOPRAX_CUPS_FILTER_DIR "${cups_serverbin}/filter")
  set(KOPRAX_CUPS_PPD_DIR "/usr/share/ppd/koprax")
endif()

# The engine without the menu: the filter has a front end of its own.
add_executable(koprax-cups ${KOPRAX_CUPS_MAIN_SOURCE} ${KOPRAX_CUPS_SOURCES}
  ${KOPRAX_CUPS_BACKEND_SOURCES} $<TARGET_OBJECTS:koprax_engine>)
target_include_directories(koprax-cups PRIVATE ${CMAKE_SOURCE_DIR} ${CUPS_INCLUDE_DIR})
target_link_libraries(koprax-cups PRIVATE ${CUPS_LIBRARY} koprax_linux PkgConfig::UTF8PROC)
# The printer description reader is marked deprecated in libcups; it is the
# one way a filter reads its description's defaults.
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/cups/cups_filter.cpp PROPERTIES
  COMPILE_OPTIONS -Wno-deprecated-declarations)
install(TARGETS koprax-cups RUNTIME DESTINATION ${KOPRAX_CUPS_FILTER_DIR})

# One template, one description per print head; made in the build tree,
# where the tests use them, and installed from there.
foreach(PINS 9 24)
  configure_file(${CMAKE_SOURCE_DIR}/cups/koprax.ppd.in ${CMAKE_BINARY_DIR}/ppd/koprax-${PINS}pin.ppd @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/ppd/koprax-${PINS}pin.ppd DESTINATION ${KOPRAX_CUPS_PPD_DIR})
endforeach()

# Its manual page, section 8 beside the spooler's own.
configure_file(${CMAKE_SOURCE_DIR}/man/koprax-cups.8.in ${CMAKE_BINARY_DIR}/man/koprax-cups.8 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/man/koprax-cups.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
