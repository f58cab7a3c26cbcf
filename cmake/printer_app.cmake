# koprax-printer-app: the printers as driverless IPP printers, on the
# printer application framework (libpappl).
pkg_check_modules(PAPPL REQUIRED IMPORTED_TARGET pappl)
# Pictures are decoded here, to be widened for the head's dots.
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)

file(GLOB KOPRAX_PRINTER_APP_SOURCES CONFIGURE_DEPENDS ${KOPRAX_TOP}/app/printer_app/*.cpp)
set(KOPRAX_PRINTER_APP_MAIN_SOURCE ${KOPRAX_TOP}/app/printer_app/main.cpp)
list(REMOVE_ITEM KOPRAX_PRINTER_APP_SOURCES ${KOPRAX_PRINTER_APP_MAIN_SOURCE})
# The bit-image encoder alone, without the framework, for its tests.
set(KOPRAX_BIT_IMAGE_SOURCES ${KOPRAX_TOP}/app/printer_app/bit_image.cpp)

# Text jobs run the print server's job (app/cups/) on a backend of their
# own (platform/printer_app/), which also tells the job's text code: the
# engine without the platform's reading of the environment.
file(GLOB KOPRAX_PRINTER_APP_BACKEND_SOURCES CONFIGURE_DEPENDS ${KOPRAX_TOP}/platform/printer_app/*.cpp)
list(APPEND KOPRAX_PRINTER_APP_BACKEND_SOURCES ${KOPRAX_TOP}/platform/cups/no_terminal.cpp)

add_executable(koprax-printer-app ${KOPRAX_PRINTER_APP_MAIN_SOURCE} ${KOPRAX_PRINTER_APP_SOURCES}
  ${KOPRAX_PRINTER_APP_BACKEND_SOURCES} ${KOPRAX_CUPS_SOURCES}
  $<FILTER:$<TARGET_OBJECTS:koprax_engine>,EXCLUDE,platform/environment\\.cpp>)
target_include_directories(koprax-printer-app PRIVATE ${CMAKE_SOURCE_DIR} ${CUPS_INCLUDE_DIR})
target_compile_definitions(koprax-printer-app PRIVATE KOPRAX_VERSION="${PROJECT_VERSION}")
target_link_libraries(koprax-printer-app PRIVATE PkgConfig::PAPPL JPEG::JPEG PNG::PNG
  ${CUPS_LIBRARY} koprax_linux PkgConfig::UTF8PROC)
# The framework's job threads and held jobs' reasons are mended by
# taking the place of two of its own functions (framework_mends.cpp): the
# program gives them to the dynamic linker, which the 1.x series reaches
# them through.
if(PAPPL_VERSION VERSION_GREATER_EQUAL 2)
  message(FATAL_ERROR "koprax-printer-app is made for the 1.x printer application framework, not ${PAPPL_VERSION}")
endif()
target_link_options(koprax-printer-app PRIVATE
  LINKER:--export-dynamic-symbol=_papplJobProcess
  LINKER:--export-dynamic-symbol=_papplJobCopyStateNoLock)
target_link_libraries(koprax-printer-app PRIVATE ${CMAKE_DL_LIBS})
install(TARGETS koprax-printer-app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Its manual page, section 8 beside the filter's.
configure_file(${CMAKE_SOURCE_DIR}/man/koprax-printer-app.8.in ${CMAKE_BINARY_DIR}/man/koprax-printer-app.8 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/man/koprax-printer-app.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)

# The systemd unit, installed beside the programs: the server for the
# whole network, its state under /var/lib (a service has no home).
set(KOPRAX_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING
  "Where the systemd unit is installed (relative: under the prefix)")
configure_file(${CMAKE_SOURCE_DIR}/systemd/koprax-printer-app.service.in
  ${CMAKE_BINARY_DIR}/systemd/koprax-printer-app.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/systemd/koprax-printer-app.service DESTINATION ${KOPRAX_SYSTEMD_UNIT_DIR})
