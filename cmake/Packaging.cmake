# A .deb of the three programs, depending on Debian's Qt 6 runtime, FreeSans and a CJK font.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quillmont")
set(CPACK_PACKAGE_VENDOR "Quillmont developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Serial-port terminal with a calculator, waveform chart and byte sums")
set(CPACK_PACKAGE_CONTACT "Quillmont developers <dev@quillmont.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6charts6 (>= 6.4), qt6-qpa-plugins, fonts-freefont-ttf, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
