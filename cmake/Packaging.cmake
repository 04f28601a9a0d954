# A .deb of the three programs and the demo port, depending on Debian's Qt 6
# runtime, FreeSans, DejaVu Sans (the chart's) and a CJK font, and recommending
# Qt's Wayland plugin for a native window in a Wayland session.
include(GNUInstallDirs)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quillmont")
set(CPACK_PACKAGE_VENDOR "Quillmont developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Serial-port terminal with a calculator, waveform chart and byte sums")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-window desktop tool for one serial port: it sends text as\n"
    "characters or hexadecimal byte pairs, shows each received block as\n"
    "characters or hexadecimal digits and as a waveform chart, and has a\n"
    "calculator and byte sums of the send and receive areas. Three programs:\n"
    "quillmont16 (16-bit samples in the chart), quillmont8 (8-bit samples) and\n"
    "quillmontlite (no chart); and quillmont-vport, a pretend serial device on a\n"
    "pseudo-terminal for trying them without a board.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Quillmont developers <dev@quillmont.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from dpkg-shlibdeps; these are loaded at run time only.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-freefont-ttf, fonts-dejavu-core, fonts-wqy-microhei | fonts-noto-cjk")
# qt6-wayland: without it a Wayland session runs the programs through
# Xwayland. libcanberra-pulse: the bell's sound goes through libcanberra's
# pulse driver, a module loaded at run time; without it the X bell stands in.
# The theme's bell sound comes with libcanberra0 itself (it depends on
# sound-theme-freedesktop).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libcanberra-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)

# What Debian wants beside the files: copyright and a compressed changelog.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
execute_process(COMMAND date -u -R -d "${QUILL_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE QUILL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(cmake/deb/changelog.in ${PROJECT_BINARY_DIR}/deb/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/deb/changelog.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/deb/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/deb/changelog
  VERBATIM)
add_custom_target(deb_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/deb/changelog.gz)
install(FILES cmake/deb/copyright ${PROJECT_BINARY_DIR}/deb/changelog.gz DESTINATION ${doc_dir})
include(CPack)
