# Install layout, desktop integration and the Debian package.
#
# The programs look for their product files beside the executable first and
# then in ../share/pointrix, so an installed tree works at any prefix.
include(GNUInstallDirs)

set(POINTRIX_APP_ID io.pointrix.Pointrix)
set(POINTRIX_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/data/packaging)
set(POINTRIX_PACKAGING_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)
set(POINTRIX_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/pointrix)
# Debian names the folder after the package, not the project.
set(POINTRIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/pointrix)
# Right for the package (prefix /usr); udev does not look below every
# prefix, so other installs copy the rule to /etc/udev/rules.d (README).
set(POINTRIX_UDEV_RULES_DIR lib/udev/rules.d CACHE STRING
    "Where the udev rule goes, relative to the install prefix")
set(POINTRIX_UDEV_RULES ${POINTRIX_PACKAGING_BUILD_DIR}/69-pointrix.rules)
set(POINTRIX_METAINFO ${POINTRIX_PACKAGING_BUILD_DIR}/${POINTRIX_APP_ID}.metainfo.xml)

# Product data folders that appear later re-run the configure step.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data)

# The catalog names the mice the udev rule opens up.
set(POINTRIX_PRODUCT_CONFIG ${CMAKE_SOURCE_DIR}/data/config.xml)
if(NOT EXISTS ${POINTRIX_PRODUCT_CONFIG})
    message(FATAL_ERROR "Pointrix: ${POINTRIX_PRODUCT_CONFIG} is missing")
endif()

# --- Programs ---------------------------------------------------------------
install(TARGETS pointrixctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The network helper is private to the programs, which look for it in ../lib/pointrix
# (not the multiarch libdir: the path is fixed relative to the executable).
install(TARGETS pointrix-http RUNTIME DESTINATION lib/pointrix)
if(TARGET pointrix)
    install(TARGETS pointrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# --- Product data -----------------------------------------------------------
install(FILES ${POINTRIX_PRODUCT_CONFIG} DESTINATION ${POINTRIX_SHARE_DIR})
# The program reads language/<id>.lan only; what the files are made from
# stays in the source tree.
file(GLOB _pointrix_language_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/language/*.lan)
if(_pointrix_language_files)
    install(FILES ${_pointrix_language_files} DESTINATION ${POINTRIX_SHARE_DIR}/language)
endif()
foreach(_pointrix_folder device skin update)
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/data/${_pointrix_folder})
        install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/${_pointrix_folder}
                DESTINATION ${POINTRIX_SHARE_DIR}
                PATTERN "*~" EXCLUDE PATTERN ".*" EXCLUDE)
    endif()
endforeach()

# The window's session-bus interfaces, where D-Bus tools look for them.
file(GLOB _pointrix_bus_interfaces CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/dbus/*.xml)
if(TARGET pointrix AND _pointrix_bus_interfaces)
    install(FILES ${_pointrix_bus_interfaces}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/dbus-1/interfaces)
endif()

# --- Generated files: udev rule, metainfo, compressed manuals ---------------
add_custom_command(
    OUTPUT ${POINTRIX_UDEV_RULES} ${POINTRIX_METAINFO}
    COMMAND ${CMAKE_COMMAND}
            -DCONFIG=${POINTRIX_PRODUCT_CONFIG}
            -DTEMPLATE=${POINTRIX_PACKAGING_DIR}/udev/69-pointrix.rules.in
            -DOUTPUT=${POINTRIX_UDEV_RULES}
            -DMETAINFO_TEMPLATE=${POINTRIX_PACKAGING_DIR}/${POINTRIX_APP_ID}.metainfo.xml.in
            -DMETAINFO_OUTPUT=${POINTRIX_METAINFO}
            -P ${CMAKE_SOURCE_DIR}/scripts/gen-udev-rules.cmake
    DEPENDS ${POINTRIX_PRODUCT_CONFIG}
            ${POINTRIX_PACKAGING_DIR}/udev/69-pointrix.rules.in
            ${POINTRIX_PACKAGING_DIR}/${POINTRIX_APP_ID}.metainfo.xml.in
            ${CMAKE_SOURCE_DIR}/scripts/gen-udev-rules.cmake
    COMMENT "Generating the udev rule and metainfo from config.xml"
    VERBATIM)

# Debian wants manuals and changelogs compressed, without a time stamp.
find_program(POINTRIX_GZIP gzip)
set(_pointrix_compressed "")
configure_file(${POINTRIX_PACKAGING_DIR}/debian/changelog.in
               ${POINTRIX_PACKAGING_BUILD_DIR}/changelog @ONLY)
# pointrixctl's manual is printed by the tool from its own command table.
set(POINTRIX_CTL_MANUAL ${POINTRIX_PACKAGING_BUILD_DIR}/man/pointrixctl.1)
add_custom_command(
    OUTPUT ${POINTRIX_CTL_MANUAL}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${POINTRIX_PACKAGING_BUILD_DIR}/man
    COMMAND sh -c "\"$1\" --manual-page \"$2\" > \"$3.tmp\" && mv \"$3.tmp\" \"$3\"" sh
            $<TARGET_FILE:pointrixctl> ${POINTRIX_PACKAGING_DIR}/man/pointrixctl.1.in
            ${POINTRIX_CTL_MANUAL}
    DEPENDS pointrixctl ${POINTRIX_PACKAGING_DIR}/man/pointrixctl.1.in
    COMMENT "Printing pointrixctl's manual from its command table"
    VERBATIM)
set(_pointrix_manuals pointrixctl.1)
set(_pointrix_manual_pointrixctl.1 ${POINTRIX_CTL_MANUAL})
if(TARGET pointrix)
    list(APPEND _pointrix_manuals pointrix.1)
    set(_pointrix_manual_pointrix.1 ${POINTRIX_PACKAGING_DIR}/man/pointrix.1)
endif()
if(POINTRIX_GZIP)
    foreach(_pointrix_page ${_pointrix_manuals})
        set(_pointrix_page_source ${_pointrix_manual_${_pointrix_page}})
        set(_pointrix_page_target ${POINTRIX_PACKAGING_BUILD_DIR}/man/${_pointrix_page}.gz)
        add_custom_command(
            OUTPUT ${_pointrix_page_target}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${POINTRIX_PACKAGING_BUILD_DIR}/man
            COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh
                    ${POINTRIX_GZIP} ${_pointrix_page_source} ${_pointrix_page_target}
            DEPENDS ${_pointrix_page_source}
            VERBATIM)
        list(APPEND _pointrix_compressed ${_pointrix_page_target})
    endforeach()
    set(_pointrix_changelog ${POINTRIX_PACKAGING_BUILD_DIR}/changelog.gz)
    add_custom_command(
        OUTPUT ${_pointrix_changelog}
        COMMAND sh -c "\"$1\" -9nc \"$2\" > \"$3\"" sh ${POINTRIX_GZIP}
                ${POINTRIX_PACKAGING_BUILD_DIR}/changelog ${_pointrix_changelog}
        DEPENDS ${POINTRIX_PACKAGING_BUILD_DIR}/changelog
        VERBATIM)
    list(APPEND _pointrix_compressed ${_pointrix_changelog})
endif()

add_custom_target(pointrix_packaging_files ALL
    DEPENDS ${POINTRIX_UDEV_RULES} ${POINTRIX_METAINFO} ${POINTRIX_CTL_MANUAL}
            ${_pointrix_compressed})

install(FILES ${POINTRIX_UDEV_RULES} DESTINATION ${POINTRIX_UDEV_RULES_DIR})
if(POINTRIX_GZIP)
    foreach(_pointrix_page ${_pointrix_manuals})
        install(FILES ${POINTRIX_PACKAGING_BUILD_DIR}/man/${_pointrix_page}.gz
                DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
    install(FILES ${POINTRIX_PACKAGING_BUILD_DIR}/changelog.gz
            DESTINATION ${POINTRIX_DOC_DIR})
else()
    foreach(_pointrix_page ${_pointrix_manuals})
        install(FILES ${_pointrix_manual_${_pointrix_page}}
                DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
    install(FILES ${POINTRIX_PACKAGING_BUILD_DIR}/changelog DESTINATION ${POINTRIX_DOC_DIR})
endif()
install(FILES ${POINTRIX_PACKAGING_DIR}/debian/copyright DESTINATION ${POINTRIX_DOC_DIR})
install(FILES ${POINTRIX_PACKAGING_DIR}/bash-completion/pointrixctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# --- Desktop integration (only with the desktop program) --------------------
# Icons: data/skin/pointrix*.svg is the scalable one; each square
# pointrix*.png goes to the size its own header states.
function(pointrix_png_size file out)
    set(${out} "" PARENT_SCOPE)
    file(READ ${file} header LIMIT 24 HEX)
    if(NOT header MATCHES "^89504e470d0a1a0a........49484452(........)(........)")
        return()
    endif()
    math(EXPR width "0x${CMAKE_MATCH_1}")
    math(EXPR height "0x${CMAKE_MATCH_2}")
    if(width EQUAL height)
        set(${out} ${width} PARENT_SCOPE)
    endif()
endfunction()

if(TARGET pointrix)
    install(FILES ${POINTRIX_PACKAGING_DIR}/${POINTRIX_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${POINTRIX_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    set(_pointrix_icon_root ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    file(GLOB _pointrix_svg_icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/skin/pointrix*.svg)
    set(_pointrix_scalable "")
    if(EXISTS ${CMAKE_SOURCE_DIR}/data/skin/pointrix.svg)
        set(_pointrix_scalable ${CMAKE_SOURCE_DIR}/data/skin/pointrix.svg)
    elseif(_pointrix_svg_icons)
        list(SORT _pointrix_svg_icons)
        list(GET _pointrix_svg_icons 0 _pointrix_scalable)
    endif()
    if(_pointrix_scalable)
        install(FILES ${_pointrix_scalable} DESTINATION ${_pointrix_icon_root}/scalable/apps
                RENAME ${POINTRIX_APP_ID}.svg)
    endif()
    file(GLOB _pointrix_png_icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/skin/pointrix*.png)
    list(SORT _pointrix_png_icons)
    set(_pointrix_sizes_done "")
    foreach(_pointrix_png ${_pointrix_png_icons})
        pointrix_png_size(${_pointrix_png} _pointrix_size)
        if(_pointrix_size MATCHES "^(16|22|24|32|48|64|96|128|256|512)$"
           AND NOT _pointrix_size IN_LIST _pointrix_sizes_done)
            install(FILES ${_pointrix_png}
                    DESTINATION ${_pointrix_icon_root}/${_pointrix_size}x${_pointrix_size}/apps
                    RENAME ${POINTRIX_APP_ID}.png)
            list(APPEND _pointrix_sizes_done ${_pointrix_size})
        endif()
    endforeach()
endif()

# --- Debian package ---------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pointrix)
set(CPACK_PACKAGE_VENDOR "The Pointrix developers")
set(CPACK_PACKAGE_CONTACT "The Pointrix developers <team@pointrix.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure a family of gaming mice")
# Lines of at most 80 characters: the control file shows them as written.
if(TARGET pointrix)
    set(_pointrix_description_tail
        "The package holds the desktop program pointrix, the command-line tool\n"
        "pointrixctl and a udev rule that lets the user logged in at the seat open\n"
        "the supported mice without root.")
else()
    set(_pointrix_description_tail
        "The package holds the command-line tool pointrixctl and a udev rule that\n"
        "lets the user logged in at the seat open the supported mice without root.")
endif()
set(CPACK_PACKAGE_DESCRIPTION
    "Pointrix configures wired and wireless gaming mice of the Pointrix family:\n"
    "button functions, DPI stages with colours, report rate, lift-off distance,\n"
    "sensor and power options, lighting, macros and profiles. Settings are kept\n"
    "per profile in a local database and sent to the mouse over its HID command\n"
    "protocol.\n"
    "\n"
    ${_pointrix_description_tail})
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pointrix.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt libraries only recommend the display plug-ins the window needs.
if(TARGET pointrix)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${POINTRIX_PACKAGING_DIR}/debian/postinst ${POINTRIX_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
