# Installation and the Debian package.
#
# The program looks for karvelin.dat and the picture folder beside its own
# executable, so the programs and their data share one folder, /opt/karvelin, with
# links on the PATH. The install tree is laid out from the file system root: by
# default `cmake --install` installs into the running system; stage it elsewhere
# with `--prefix <folder>` or DESTDIR.

# A build tree configured before this layout existed holds CMake's /usr/local.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT
   OR (NOT KARVELIN_INSTALL_ROOT_SET AND CMAKE_INSTALL_PREFIX STREQUAL "/usr/local"))
    set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Root of the installed tree" FORCE)
endif()
set(KARVELIN_INSTALL_ROOT_SET ON CACHE INTERNAL "The install prefix has been defaulted once")

set(KARVELIN_INSTALL_DIR "opt/karvelin")
set(KARVELIN_APP_ID "org.karvelin.karvelin")

# A build without the window (KARVELIN_BUILD_UI=OFF) installs the tool alone.
set(installedPrograms)
foreach(program IN ITEMS karvelin karvelin-cli)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION "${KARVELIN_INSTALL_DIR}")
        list(APPEND installedPrograms ${program})
    endif()
endforeach()

install(FILES "${PROJECT_SOURCE_DIR}/data/karvelin.dat" DESTINATION "${KARVELIN_INSTALL_DIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/data/"
    DESTINATION "${KARVELIN_INSTALL_DIR}/data"
    FILES_MATCHING PATTERN "*.gif")

# Relative links, so a staged tree stays correct wherever it is unpacked. The
# programs resolve their own path through the link to find their data.
foreach(program IN LISTS installedPrograms)
    install(CODE "
        set(linkDir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin\")
        file(MAKE_DIRECTORY \"\${linkDir}\")
        message(STATUS \"Linking: \${linkDir}/${program}\")
        file(CREATE_LINK \"../../${KARVELIN_INSTALL_DIR}/${program}\" \"\${linkDir}/${program}\" SYMBOLIC)
    ")
endforeach()

if(TARGET karvelin)
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/${KARVELIN_APP_ID}.desktop"
        DESTINATION usr/share/applications)
    configure_file("${PROJECT_SOURCE_DIR}/packaging/${KARVELIN_APP_ID}.metainfo.xml.in"
        "${CMAKE_CURRENT_BINARY_DIR}/${KARVELIN_APP_ID}.metainfo.xml" @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${KARVELIN_APP_ID}.metainfo.xml"
        DESTINATION usr/share/metainfo)
    foreach(size IN ITEMS 64x64 256x256)
        install(FILES "${PROJECT_SOURCE_DIR}/packaging/icons/${size}/karvelin.png"
            DESTINATION "usr/share/icons/hicolor/${size}/apps")
    endforeach()
endif()

# Debian package: scripts/package.sh builds it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvelin)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Karvelin developers")
set(CPACK_PACKAGE_CONTACT "Karvelin developers <karvelin@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pet-fusion calculator for an online role-playing game")
set(CPACK_PACKAGE_DESCRIPTION "Pick a main pet and one or two sub pets: the calculator predicts the fused
pet, lists the pets that could be the missing parent of a wanted fused pet,
and computes the stats of the pet egg and of the pet that hatches from it
after a plan of medicines. The window is in Simplified Chinese.

Includes karvelin-cli, the same calculations on the command line, and a demo
data set with pictures.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)
# The Qt libraries and the rest come from the programs' own links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET karvelin)
    # The window's texts are Chinese: without a CJK font they show as boxes, and
    # without Qt's own translations the standard buttons and menus speak English.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei, qt6-translations-l10n")
endif()
include(CPack)
