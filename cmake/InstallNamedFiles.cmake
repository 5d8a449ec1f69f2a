# Run by `cmake --install` (and by cpack) at install time: the manual page and the desktop
# entry name the folders of the installation being made, which `--prefix` may have moved
# from the prefix the build was configured for. Besides CMAKE_INSTALL_PREFIX (set by the
# install script), the caller sets:
#   SCENOLUX_SOURCE, SCENOLUX_WORK      the source folder, a build folder to write into
#   SCENOLUX_BINDIR, SCENOLUX_DATADIR, SCENOLUX_DOCDIR, SCENOLUX_LIBDIR, SCENOLUX_MANDIR
#                                       GNUInstallDirs' folders, relative to the prefix or absolute
#   SCENOLUX_VERSION, SCENOLUX_MODULES_FROM_BIN
# The manual page and the changelog are installed compressed, as Debian packages have them.

function(scenolux_full_path out dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  cmake_path(SET dir NORMALIZE "${dir}")
  string(REGEX REPLACE "(.)/$" "\\1" dir "${dir}")
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

scenolux_full_path(bin_dir "${SCENOLUX_BINDIR}")
scenolux_full_path(data_root "${SCENOLUX_DATADIR}")
scenolux_full_path(SCENOLUX_DOC_DIR "${SCENOLUX_DOCDIR}")
scenolux_full_path(lib_dir "${SCENOLUX_LIBDIR}")
scenolux_full_path(man_dir "${SCENOLUX_MANDIR}")
set(SCENOLUX_DATA_DIR "${data_root}/scenolux")
set(SCENOLUX_MODULE_DIR "${lib_dir}/scenolux")
set(SCENOLUX_PROGRAM "${bin_dir}/scenolux")
# The icon theme is found by name where the desktop looks by default; elsewhere the entry
# names the picture itself.
if(data_root STREQUAL "/usr/share" OR data_root STREQUAL "/usr/local/share")
  set(SCENOLUX_ICON scenolux)
else()
  set(SCENOLUX_ICON "${data_root}/icons/hicolor/48x48/apps/scenolux.png")
endif()

# In the manual page a folder is text for roff: its hyphens are hyphens, not places to
# break a word, and it may be broken after every slash, so that a long prefix still fits
# the line.
function(scenolux_roff_path variable)
  set(text "${${variable}}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE "/" "/\\:" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

set(work "${SCENOLUX_WORK}/installed")
file(MAKE_DIRECTORY "${work}")
block()
  foreach(folder SCENOLUX_DATA_DIR SCENOLUX_DOC_DIR SCENOLUX_MODULE_DIR SCENOLUX_MODULES_FROM_BIN)
    scenolux_roff_path(${folder})
  endforeach()
  configure_file("${SCENOLUX_SOURCE}/docs/scenolux.1" "${work}/scenolux.1" @ONLY)
endblock()
execute_process(COMMAND gzip -9 -n -c "${work}/scenolux.1" OUTPUT_FILE "${work}/scenolux.1.gz"
  RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "Compressing the manual page failed: ${gzip_status}")
endif()
configure_file("${SCENOLUX_SOURCE}/resources/scenolux.desktop" "${work}/scenolux.desktop" @ONLY)
execute_process(COMMAND gzip -9 -n -c "${SCENOLUX_SOURCE}/resources/changelog" OUTPUT_FILE "${work}/changelog.gz"
  RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "Compressing the changelog failed: ${gzip_status}")
endif()

file(INSTALL "${work}/scenolux.1.gz" DESTINATION "${man_dir}/man1" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${work}/changelog.gz" DESTINATION "${SCENOLUX_DOC_DIR}"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL "${work}/scenolux.desktop" DESTINATION "${data_root}/applications"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
