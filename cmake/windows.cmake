# The 64-bit Windows build, cross-compiled with MinGW-w64 (scripts/windows.sh):
# the game, its tests and its bench, linked statically against the libraries
# cross-built into NIMBLETINT_WINDOWS_PREFIX. The archives come from the Linux
# build named by NIMBLETINT_LINUX_BUILD, whose content tools made them.
if(NOT NIMBLETINT_WINDOWS_PREFIX OR NOT NIMBLETINT_LINUX_BUILD)
    message(FATAL_ERROR "The Windows build needs NIMBLETINT_WINDOWS_PREFIX and NIMBLETINT_LINUX_BUILD")
endif()
enable_language(RC)
set(ENV{PKG_CONFIG_LIBDIR} ${NIMBLETINT_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng16)
# Static libraries bring the system libraries they call.
target_link_libraries(PkgConfig::SDL INTERFACE user32 gdi32 winmm dxguid)
target_link_libraries(PkgConfig::PNG INTERFACE ${NIMBLETINT_WINDOWS_PREFIX}/lib/libz.a)
# The WinMain that starts SDL programs.
set(SDL_MAIN_LIBRARY ${NIMBLETINT_WINDOWS_PREFIX}/lib/libSDLmain.a)
# Nothing but system DLLs beside the exe.
add_link_options(-static -static-libgcc -static-libstdc++)

set(NIMBLETINT_DATA_DIR ${NIMBLETINT_LINUX_BUILD}/data)
set(NIMBLETINT_BOOK ${NIMBLETINT_LINUX_BUILD}/nimbletint-colouring-pages.pdf)
set(NIMBLETINT_ICON ${CMAKE_BINARY_DIR}/nimbletint.ico)
set(NIMBLETINT_WINDOWS_RESOURCES ${CMAKE_BINARY_DIR}/nimbletint.rc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/nimbletint.rc.in
    ${NIMBLETINT_WINDOWS_RESOURCES} @ONLY)
# The icon at the sizes Windows shows, from the ones the content tool drew.
set(ICON_SIZES 16 32 48 64 128 256)
set(ICON_PNGS)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND ICON_PNGS ${NIMBLETINT_LINUX_BUILD}/icons/hicolor/${size}x${size}/apps/nimbletint.png)
endforeach()
add_custom_command(OUTPUT ${NIMBLETINT_ICON}
    COMMAND convert ${ICON_PNGS} ${NIMBLETINT_ICON}
    DEPENDS ${ICON_PNGS}
    COMMENT "The Windows icon"
    VERBATIM)
add_custom_target(windows_icon DEPENDS ${NIMBLETINT_ICON})

add_subdirectory(src)
add_dependencies(nimbletint windows_icon)
set_source_files_properties(${NIMBLETINT_WINDOWS_RESOURCES} PROPERTIES
    OBJECT_DEPENDS ${NIMBLETINT_ICON})
add_subdirectory(tools/writers)
add_subdirectory(packaging/windows)

if(NIMBLETINT_TESTS)
    enable_testing()
    add_subdirectory(tests/windows)
endif()
if(NIMBLETINT_BENCH)
    add_subdirectory(bench)
endif()
