# What the Windows programs need beside them at run time, copied into the
# build's bin folder (so that the programs and tests run there, under Wine
# too) and installed with the programs:
# - the MinGW-w64 runtime DLLs (C++ library, GCC support, threads), one copy
#   shared by the programs and Qt;
# - Qt's DLLs and the plugins Qt loads from the program's folder: the windows
#   and offscreen platforms, the native Windows style, and the icon format;
# - Qt's Japanese translation of its own dialogs (translations/qtbase_ja.qm).
# Qt is linked as DLLs, which the user may replace with a build of their own.

set(TENZU_RUNTIME_FILES)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "The MinGW-w64 runtime ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND TENZU_RUNTIME_FILES "${found}")
endforeach()

set(TENZU_RUNTIME_COMMANDS)
foreach(file ${TENZU_RUNTIME_FILES})
  list(APPEND TENZU_RUNTIME_COMMANDS COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${CMAKE_BINARY_DIR}/bin/)
endforeach()
install(FILES ${TENZU_RUNTIME_FILES} DESTINATION .)

if(TARGET Qt6::Gui)
  set(TENZU_QT_LIBRARIES Qt6::Core Qt6::Gui)
  if(TARGET Qt6::Widgets)
    list(APPEND TENZU_QT_LIBRARIES Qt6::Widgets)
  endif()
  # Plugin targets and the folder each is loaded from.
  set(TENZU_QT_PLUGINS
    Qt6::QWindowsIntegrationPlugin platforms
    Qt6::QOffscreenIntegrationPlugin platforms
    Qt6::QWindowsVistaStylePlugin styles
    Qt6::QICOPlugin imageformats)
  foreach(library ${TENZU_QT_LIBRARIES})
    list(APPEND TENZU_RUNTIME_COMMANDS
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${library}> ${CMAKE_BINARY_DIR}/bin/)
    install(FILES $<TARGET_FILE:${library}> DESTINATION .)
  endforeach()
  # The test library is for the tests only: beside them, never installed.
  if(TENZU_BUILD_TESTS)
    find_package(Qt6 COMPONENTS Test QUIET)
  endif()
  if(TARGET Qt6::Test)
    list(APPEND TENZU_RUNTIME_COMMANDS
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::Test> ${CMAKE_BINARY_DIR}/bin/)
  endif()
  while(TENZU_QT_PLUGINS)
    list(POP_FRONT TENZU_QT_PLUGINS plugin folder)
    if(NOT TARGET ${plugin})
      message(FATAL_ERROR "This Qt for Windows has no ${plugin}")
    endif()
    list(APPEND TENZU_RUNTIME_COMMANDS
         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${CMAKE_BINARY_DIR}/bin/${folder}/)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
  endwhile()
  # Qt's own texts in Japanese: the same file on every platform, from the
  # build machine's Qt translations.
  find_file(TENZU_QT_JA_TRANSLATION qtbase_ja.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(TENZU_QT_JA_TRANSLATION)
    list(APPEND TENZU_RUNTIME_COMMANDS
         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/translations
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TENZU_QT_JA_TRANSLATION} ${CMAKE_BINARY_DIR}/bin/translations/)
    install(FILES ${TENZU_QT_JA_TRANSLATION} DESTINATION translations)
  endif()
endif()

add_custom_target(windows_runtime ALL ${TENZU_RUNTIME_COMMANDS}
                  COMMENT "Copying the Windows run-time DLLs beside the programs")
# Every program is built after them, so tests never start without them.
add_dependencies(tenzu-cli windows_runtime)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/tenzu.ico DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.txt DESTINATION .)
# The full texts of the GNU licences the notices name, from the build machine.
foreach(licence LGPL-3 GPL-3)
  install(FILES /usr/share/common-licenses/${licence} DESTINATION licenses RENAME ${licence}.txt)
endforeach()
