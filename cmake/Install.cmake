# `cmake --install <build> --prefix P`: the program, its library and modules
# in P/lib/ridgeback; the data disc and the run folder's shipped files in
# P/share/ridgeback; in P/bin a launcher that gives each user a working
# folder of his own; a desktop entry and the icon in the theme's sizes.
# The shipped files are taken from the run folder as the build wrote them,
# without the program's own outputs there (settings, prints, web pages).
set(RIDGEBACK_INSTALL_LIB lib/ridgeback)
set(RIDGEBACK_INSTALL_SHARE share/ridgeback)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ridgeback.sh.in ${CMAKE_BINARY_DIR}/install/ridgeback @ONLY)

install(PROGRAMS ${CMAKE_BINARY_DIR}/install/ridgeback DESTINATION bin)
# The desktop entry names the launcher where it was installed.
install(CODE "set(RIDGEBACK_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/bin/ridgeback\")
configure_file(\"${CMAKE_CURRENT_LIST_DIR}/ridgeback.desktop.in\" \"${CMAKE_BINARY_DIR}/install/ridgeback.desktop\" @ONLY)
file(INSTALL \"${CMAKE_BINARY_DIR}/install/ridgeback.desktop\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")")
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)

install(PROGRAMS ${RIDGEBACK_RUN_DIR}/vosk DESTINATION ${RIDGEBACK_INSTALL_LIB})
install(FILES ${RIDGEBACK_RUN_DIR}/vosk.res DESTINATION ${RIDGEBACK_INSTALL_LIB})
# The modules: every shared object the build put beside the program.
install(CODE "file(GLOB ridgeback_modules \"${RIDGEBACK_RUN_DIR}/*.so\")
file(INSTALL \${ridgeback_modules} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${RIDGEBACK_INSTALL_LIB}\")")
install(DIRECTORY ${RIDGEBACK_DATA_DIR}/ DESTINATION ${RIDGEBACK_INSTALL_SHARE}/data)
install(DIRECTORY ${RIDGEBACK_RUN_DIR}/ DESTINATION ${RIDGEBACK_INSTALL_SHARE}/run
        PATTERN "data" EXCLUDE
        PATTERN "*.so" EXCLUDE
        PATTERN "vosk" EXCLUDE
        PATTERN "vosk.res" EXCLUDE
        PATTERN "dlgview" EXCLUDE
        PATTERN "reqview" EXCLUDE
        PATTERN "Setup.ini" EXCLUDE
        REGEX "/printout/.+" EXCLUDE
        REGEX "/webpages/[^/]+\\.htm$" EXCLUDE)
