# The installed game: the program, its assets, a menu entry, icons and AppStream metainfo; and
# the Debian package built from the same install (cpack -G DEB).
include(GNUInstallDirs)

# The icons are the game's logo drawn by its own renderer at build time, not files kept in git.
add_executable(gen_icon "${PROJECT_SOURCE_DIR}/tools/gen_icon.cpp")
target_link_libraries(gen_icon PRIVATE td_game PkgConfig::SDL2)
td_warnings(gen_icon)
set(TD_ICON_DIR "${PROJECT_BINARY_DIR}/icons")
set(TD_ICON_SIZES 64 128 256)
set(icon_files "")
foreach(size IN LISTS TD_ICON_SIZES)
  list(APPEND icon_files "${TD_ICON_DIR}/${size}x${size}/tumbledown.png")
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:gen_icon> "${TD_ICON_DIR}"
  DEPENDS gen_icon
  COMMENT "Drawing the desktop icons")
add_custom_target(td_icons ALL DEPENDS ${icon_files})

configure_file("${PROJECT_SOURCE_DIR}/packaging/org.tumbledown.game.metainfo.xml.in"
               "${PROJECT_BINARY_DIR}/org.tumbledown.game.metainfo.xml" @ONLY)

# The program looks for its assets in <prefix>/share/tumbledown beside its own <prefix>/bin.
install(TARGETS tumbledown RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/tumbledown)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/org.tumbledown.game.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_BINARY_DIR}/org.tumbledown.game.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS TD_ICON_SIZES)
  install(FILES "${TD_ICON_DIR}/${size}x${size}/tumbledown.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME org.tumbledown.game.png)
endforeach()

set(CPACK_PACKAGE_NAME tumbledown)
set(CPACK_PACKAGE_VENDOR "The Tumbledown developers")
set(CPACK_PACKAGE_CONTACT "The Tumbledown developers <tumbledown@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 2D ragdoll game: shove the stick figure and watch it tumble")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries it links name their packages (dpkg-shlibdeps); the font is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
