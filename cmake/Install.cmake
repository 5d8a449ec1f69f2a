# Installing Scenolux like any desktop program, and its Debian package.
#
#   cmake --install build/release [--prefix DIR]   the program, its pictures, the examples,
#                                                   the manual page, the desktop entry, the
#                                                   icons and the scene-file type (default
#                                                   prefix /usr/local)
#   cmake --workflow --preset package              build/package/scenolux_<version>_<arch>.deb
#
# scripts/check-install.sh checks an installation (it runs as the test InstallTree) and
# scripts/check-package.sh the Debian package.

set(CMAKE_INSTALL_DOCDIR share/doc/scenolux CACHE PATH "Documentation (DOCDIR)")
include(GNUInstallDirs)

set(SCENOLUX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/scenolux)
set(SCENOLUX_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/scenolux)
set(SCENOLUX_VERSION ${PROJECT_VERSION})

# The program looks for its pictures in the data folder as seen from its own folder, so
# that an installation moved as a whole (or unpacked elsewhere) still finds them.
file(RELATIVE_PATH data_from_program ${CMAKE_INSTALL_FULL_BINDIR} ${SCENOLUX_DATA_DIR})
target_compile_definitions(scenolux_app PRIVATE SCENOLUX_DATA_FROM_BIN="${data_from_program}")
# Its modules (video, dialogs) likewise.
set(SCENOLUX_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/scenolux)
set(SCENOLUX_MODULE_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/scenolux)
file(RELATIVE_PATH SCENOLUX_MODULES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${SCENOLUX_MODULE_DIR})
target_compile_definitions(scenolux_platform PRIVATE SCENOLUX_MODULES_FROM_BIN="${SCENOLUX_MODULES_FROM_BIN}")


# The icon theme's sizes, drawn from the program's own icon by iconSizes.
set(icon_sizes 16 22 24 32 48 64 128)
set(icon_folder ${PROJECT_BINARY_DIR}/icons/hicolor)
add_executable(iconSizes ${PROJECT_SOURCE_DIR}/tools/iconSizes.cpp)
target_compile_options(iconSizes PRIVATE ${SCENOLUX_WARNINGS})
target_link_libraries(iconSizes PRIVATE scenolux_imagefile)
set(icon_files "")
foreach(size ${icon_sizes})
  list(APPEND icon_files ${icon_folder}/${size}x${size}/apps/scenolux.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND iconSizes ${PROJECT_SOURCE_DIR}/resources/scenolux.bmp ${icon_folder} ${icon_sizes}
  DEPENDS iconSizes ${PROJECT_SOURCE_DIR}/resources/scenolux.bmp
  COMMENT "Drawing the icon in the sizes of the icon theme"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${icon_files})

install(TARGETS scenolux RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${SCENOLUX_MODULES} LIBRARY DESTINATION ${SCENOLUX_INSTALL_MODULEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/Play.bmp ${PROJECT_SOURCE_DIR}/resources/Pause.bmp
  ${PROJECT_SOURCE_DIR}/resources/scenolux.bmp DESTINATION ${SCENOLUX_INSTALL_DATADIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${SCENOLUX_INSTALL_DATADIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/docs/scene-language.md ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/resources/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual page and the desktop entry name the folders of the installation, made when
# it is: `cmake --install --prefix DIR` gets DIR's.
install(CODE "
  set(SCENOLUX_SOURCE [[${PROJECT_SOURCE_DIR}]])
  set(SCENOLUX_WORK [[${PROJECT_BINARY_DIR}]])
  set(SCENOLUX_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(SCENOLUX_DATADIR [[${CMAKE_INSTALL_DATADIR}]])
  set(SCENOLUX_DOCDIR [[${CMAKE_INSTALL_DOCDIR}]])
  set(SCENOLUX_LIBDIR [[${CMAKE_INSTALL_LIBDIR}]])
  set(SCENOLUX_MANDIR [[${CMAKE_INSTALL_MANDIR}]])
  set(SCENOLUX_VERSION [[${SCENOLUX_VERSION}]])
  set(SCENOLUX_MODULES_FROM_BIN [[${SCENOLUX_MODULES_FROM_BIN}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/InstallNamedFiles.cmake]])
")
install(FILES ${PROJECT_SOURCE_DIR}/resources/scenolux-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME scenolux.xml)
foreach(size ${icon_sizes})
  install(FILES ${icon_folder}/${size}x${size}/apps/scenolux.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

if(SCENOLUX_TESTS)
  # Installs into a temporary folder and runs the installed program from there.
  add_test(NAME InstallTree COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(InstallTree PROPERTIES LABELS install RESOURCE_LOCK screen
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The Debian package. Its dependencies are the packages of the libraries the program
# links (dpkg-shlibdeps), the OpenGL drivers it loads at run time, and Xvfb for
# drawing without a display.
set(CPACK_PACKAGE_NAME scenolux)
set(CPACK_PACKAGE_VENDOR "Scenolux")
set(CPACK_PACKAGE_CONTACT "Scenolux developers <scenolux@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D scenes in OpenGL for learning computer graphics")
set(CPACK_PACKAGE_DESCRIPTION "Scenolux reads scene files with a camera, lights, shapes, surface
shaders and key-frame animation and draws them with OpenGL: in a window, where
the animation plays and the camera follows the mouse, or without one into
pictures.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xvfb, fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
