# The program's sources in lists by folder, for the programs, the tests and
# the fuzz build alike (KOPRAX_TOP: the source tree).
#   KOPRAX_CORE_SOURCES   every subsystem, and the platform layer above the
#                         system, without the program's entry: the engine
#                         and the menu together
#   KOPRAX_ENGINE_SOURCES settings, the platform layer, the print job and
#                         Convert, and the state every run starts from: all
#                         the print server's filter takes
#   KOPRAX_MENU_SOURCES   the menu and the two run modes of koprax
#   KOPRAX_LINUX_SOURCES  the Linux backend: platform/linux/
#   KOPRAX_CUPS_SOURCES, KOPRAX_CUPS_BACKEND_SOURCES
#                         the print server's filter (app/cups/, without its
#                         entry) and its backend (platform/cups/); libcups
# The program links both. The tests and the fuzz targets link the core with
# their own backend first, and the Linux backend as a library after it, so
# that only the parts they do not stand in for (the files) come from it.
file(GLOB KOPRAX_CORE_SOURCES CONFIGURE_DEPENDS
  ${KOPRAX_TOP}/settings/*.cpp
  ${KOPRAX_TOP}/platform/*.cpp
  ${KOPRAX_TOP}/print/*.cpp
  ${KOPRAX_TOP}/convert/*.cpp
  ${KOPRAX_TOP}/menu/*.cpp
  ${KOPRAX_TOP}/app/*.cpp)
set(KOPRAX_MAIN_SOURCE ${KOPRAX_TOP}/app/main.cpp)
list(REMOVE_ITEM KOPRAX_CORE_SOURCES ${KOPRAX_MAIN_SOURCE})
file(GLOB KOPRAX_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${KOPRAX_TOP}/settings/*.cpp
  ${KOPRAX_TOP}/platform/*.cpp
  ${KOPRAX_TOP}/print/*.cpp
  ${KOPRAX_TOP}/convert/*.cpp
  ${KOPRAX_TOP}/app/state.cpp)
set(KOPRAX_MENU_SOURCES ${KOPRAX_CORE_SOURCES})
list(REMOVE_ITEM KOPRAX_MENU_SOURCES ${KOPRAX_ENGINE_SOURCES})
file(GLOB KOPRAX_LINUX_SOURCES CONFIGURE_DEPENDS ${KOPRAX_TOP}/platform/linux/*.cpp)
file(GLOB KOPRAX_CUPS_SOURCES CONFIGURE_DEPENDS ${KOPRAX_TOP}/app/cups/*.cpp)
set(KOPRAX_CUPS_MAIN_SOURCE ${KOPRAX_TOP}/app/cups/cups_main.cpp)
list(REMOVE_ITEM KOPRAX_CUPS_SOURCES ${KOPRAX_CUPS_MAIN_SOURCE})
file(GLOB KOPRAX_CUPS_BACKEND_SOURCES CONFIGURE_DEPENDS ${KOPRAX_TOP}/platform/cups/*.cpp)
