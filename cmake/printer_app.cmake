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

add_executable(koprax-printer-app ${KOPRAX_PRINTER_APP_MAIN_SOURCE} ${KOPRAX_PRINTER_APP_SOURCES})
target_include_directories(koprax-printer-app PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(koprax-printer-app PRIVATE KOPRAX_VERSION="${PROJECT_VERSION}")
target_link_libraries(koprax-printer-app PRIVATE PkgConfig::PAPPL JPEG::JPEG PNG::PNG)
install(TARGETS koprax-printer-app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
