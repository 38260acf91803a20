# The Windows client: its version information, and the runtime laid next to it in dist/ (the
# folder the installer packs). Qt 6.4 has no cross-built deployment tool, so what the program
# needs from Qt and the compiler is listed here, once.

# Files from the cross-built Qt, relative to its prefix. Plugins keep their folder under
# plugins/, where qt.conf points Qt.
set(B2B_WIN_QT_RUNTIME
    bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Network.dll
    plugins/platforms/qwindows.dll
    plugins/styles/qwindowsvistastyle.dll
    plugins/imageformats/qgif.dll plugins/imageformats/qjpeg.dll plugins/imageformats/qico.dll
    plugins/tls/qschannelbackend.dll)
# The tests add the test library and the screenless platform (this Qt builds "minimal", not
# "offscreen", for Windows).
set(B2B_WIN_QT_TEST_RUNTIME bin/Qt6Test.dll plugins/platforms/qminimal.dll)
# The compiler's own runtime (posix threads).
set(B2B_WIN_MINGW_RUNTIME libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
# Qt's Turkish texts for its dialogs; the .qm files are the same on every platform.
set(B2B_WIN_TRANSLATIONS qtbase_tr.qm qt_tr.qm)
set(B2B_WIN_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH "Folder of Qt's .qm files")

get_target_property(_b2b_qtcore Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _b2b_qtcore)
    get_target_property(_b2b_qtcore Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_b2b_qt_prefix "${_b2b_qtcore}" DIRECTORY)
get_filename_component(B2B_WIN_QT_PREFIX "${_b2b_qt_prefix}" DIRECTORY)

# The compiler's DLLs are found where the compiler looks for its libraries.
set(_b2b_mingw_files)
foreach(dll IN LISTS B2B_WIN_MINGW_RUNTIME)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_found}")
        find_file(_found_${dll} ${dll} PATHS /usr/${CMAKE_LIBRARY_ARCHITECTURE}/lib
                  /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
        set(_found "${_found_${dll}}")
    endif()
    if(NOT EXISTS "${_found}")
        message(FATAL_ERROR "MinGW runtime ${dll} not found")
    endif()
    list(APPEND _b2b_mingw_files "${_found}")
endforeach()

# b2b_windows_deploy(<custom target> <folder> <Qt files relative to the prefix>...)
# Copies the runtime into <folder> each time <custom target> is built.
function(b2b_windows_deploy target folder)
    set(commands)
    foreach(file IN LISTS ARGN)
        get_filename_component(sub "${file}" DIRECTORY)
        if(sub STREQUAL "bin")
            set(dest "${folder}")
        else()
            set(dest "${folder}/${sub}")
        endif()
        get_filename_component(name "${file}" NAME)
        # Debug symbols are half of each file; the installer carries none.
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory "${dest}"
             COMMAND ${CMAKE_COMMAND} -E copy "${B2B_WIN_QT_PREFIX}/${file}" "${dest}/"
             COMMAND ${CMAKE_STRIP} --strip-unneeded "${dest}/${name}")
    endforeach()
    foreach(file IN LISTS _b2b_mingw_files)
        get_filename_component(name "${file}" NAME)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${folder}/"
             COMMAND ${CMAKE_STRIP} --strip-unneeded "${folder}/${name}")
    endforeach()
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}/translations")
    foreach(qm IN LISTS B2B_WIN_TRANSLATIONS)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
             "${B2B_WIN_TRANSLATIONS_DIR}/${qm}" "${folder}/translations/")
    endforeach()
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
         "${PROJECT_SOURCE_DIR}/windows/qt.conf" "${folder}/")
    add_custom_target(${target} ${commands} VERBATIM)
endfunction()

# The program: a window program (no console), with its version in the file's version
# information, which Windows shows and the installer's uninstall entry repeats.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${CMAKE_BINARY_DIR}/dorvena-b2b.rc @ONLY)
target_sources(dorvena-b2b PRIVATE ${CMAKE_BINARY_DIR}/dorvena-b2b.rc)
set_target_properties(dorvena-b2b PROPERTIES WIN32_EXECUTABLE ON)

set(B2B_WIN_DIST ${CMAKE_BINARY_DIR}/dist)
b2b_windows_deploy(b2b_windows_runtime ${B2B_WIN_DIST} ${B2B_WIN_QT_RUNTIME})
add_dependencies(b2b_windows_runtime dorvena-b2b)
add_custom_command(TARGET b2b_windows_runtime POST_BUILD
    COMMAND ${CMAKE_STRIP} -o ${B2B_WIN_DIST}/dorvena-b2b.exe $<TARGET_FILE:dorvena-b2b>
    VERBATIM)
