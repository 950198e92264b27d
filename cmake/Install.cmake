# Where `cmake --install` puts the program and its desktop integration (the Debian package,
# debian/, installs the same): the window program, the simulated unit (for workshops and
# developers), the desktop entry, icons, AppStream metainfo, the file types, the manual
# pages, the shell completion and the user guide.

include(GNUInstallDirs)

set(_linux ${PROJECT_SOURCE_DIR}/resources/linux)
set(_icons ${PROJECT_SOURCE_DIR}/resources/icons)

if(TARGET tavrin)
  install(TARGETS tavrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET tavrin-unit-sim)
  install(TARGETS tavrin-unit-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${_linux}/tavrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_linux}/example.korvelan.tavrin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_linux}/tavrin-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tavrin.xml)
install(FILES ${_icons}/tavrin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${_icons}/tavrin-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tavrin.png)
endforeach()
# bash-completion loads a command's completion from a file of the command's name.
foreach(command tavrin tavrin-unit-sim)
  install(FILES ${_linux}/tavrin.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${command})
endforeach()

# The manual pages; the Debian package (debian/) compresses them and adds the changelog
# and the copyright.
install(FILES ${_linux}/tavrin.1 ${_linux}/tavrin-unit-sim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The user guide the window shows on F1 (it looks in ../share/tavrin/guide beside bin).
install(DIRECTORY ${CMAKE_BINARY_DIR}/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrin/guide)
