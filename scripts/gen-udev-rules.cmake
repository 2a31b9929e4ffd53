# Builds the udev rules that let the logged-in user open the supported mice
# through hidraw: one line per USB identifier pair of the <mode> elements
# of config.xml's (first) <device> list, in file order, each pair once.
#
#   cmake -DCONFIG=<config.xml> -DTEMPLATE=<69-pointrix.rules.in>
#         -DOUTPUT=<69-pointrix.rules>
#         [-DMETAINFO_TEMPLATE=<metainfo.xml.in> -DMETAINFO_OUTPUT=<file>]
#         -P gen-udev-rules.cmake
#
# Identifiers are read the way the program reads them (base 16, as far as
# the leading hexadecimal digits reach), so a rule exists exactly for the
# devices the program recognises. An entry that reads as 0 or does not fit
# in 16 bits can never match a USB device and gets no rule.
# The metainfo file, when asked for, gets the same pairs as AppStream
# <modalias> entries, so software centres can offer the program for a
# plugged-in mouse.
cmake_minimum_required(VERSION 3.25)

foreach(var CONFIG TEMPLATE OUTPUT)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "gen-udev-rules: ${var} is not set")
    endif()
endforeach()
if(NOT EXISTS "${CONFIG}")
    message(FATAL_ERROR "gen-udev-rules: ${CONFIG} does not exist")
endif()

# UTF-16 files (with a byte order mark) are read through file(STRINGS),
# which converts them; everything else is read as it stands.
file(READ "${CONFIG}" bom LIMIT 2 HEX)
if(bom STREQUAL "fffe" OR bom STREQUAL "feff")
    if(bom STREQUAL "fffe")
        set(encoding UTF-16LE)
    else()
        set(encoding UTF-16BE)
    endif()
    file(STRINGS "${CONFIG}" lines ENCODING ${encoding})
    list(JOIN lines "\n" xml)
else()
    file(READ "${CONFIG}" xml)
endif()

# A commented-out entry must not open a device. XML forbids "--" inside a
# comment, which keeps this pattern from running past the comment's end.
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" xml "${xml}")
# A file that is not a catalog at all (a wrong path, an HTML error page)
# must stop the build rather than ship a rule file without the mice.
if(NOT xml MATCHES "<config[ \t\r\n>]")
    message(FATAL_ERROR "gen-udev-rules: ${CONFIG} has no <config> element")
endif()

# The elements become a CMake list: characters that split or group list
# items turn into a comma, which reads as the end of a hexadecimal number
# just as they do.
string(REGEX REPLACE "[][;\\]" "," xml "${xml}")

# Reads one attribute of an element's text; single or double quotes.
function(read_attribute element name out)
    set(value "")
    if(element MATCHES "[ \t\r\n]${name}[ \t\r\n]*=[ \t\r\n]*\"([^\"]*)\"")
        set(value "${CMAKE_MATCH_1}")
    elseif(element MATCHES "[ \t\r\n]${name}[ \t\r\n]*=[ \t\r\n]*'([^']*)'")
        set(value "${CMAKE_MATCH_1}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Hexadecimal text to four lower-case digits; empty when the value is 0 or
# wider than 16 bits.
function(usb_id text out)
    set(${out} "" PARENT_SCOPE)
    string(STRIP "${text}" text)
    string(REGEX REPLACE "^0[xX]" "" text "${text}")
    if(NOT text MATCHES "^([0-9a-fA-F]+)")
        return()
    endif()
    string(TOLOWER "${CMAKE_MATCH_1}" digits)
    string(REGEX REPLACE "^0+" "" digits "${digits}")
    string(LENGTH "${digits}" length)
    if(length EQUAL 0 OR length GREATER 4)
        return()
    endif()
    string(REPEAT "0" 4 zeros)
    math(EXPR pad "4 - ${length}")
    string(SUBSTRING "${zeros}" 0 ${pad} zeros)
    set(${out} "${zeros}${digits}" PARENT_SCOPE)
endfunction()

set(rules "")
set(modaliases "")
set(seen "")
set(skipped 0)
# The program takes its connections from the first <device> element only.
set(devices "")
if(xml MATCHES "<device([ \t\r\n][^>]*)?>")
    set(open_tag "${CMAKE_MATCH_0}")
    if(NOT open_tag MATCHES "/>$")
        string(FIND "${xml}" "${open_tag}" start)
        string(LENGTH "${open_tag}" length)
        math(EXPR start "${start} + ${length}")
        string(SUBSTRING "${xml}" ${start} -1 rest)
        string(FIND "${rest}" "</device>" end)
        if(end LESS 0)
            message(FATAL_ERROR "gen-udev-rules: ${CONFIG}: <device> is not closed")
        endif()
        string(SUBSTRING "${rest}" 0 ${end} devices)
    endif()
endif()
string(REGEX MATCHALL "<mode([ \t\r\n][^>]*)?/?>" elements "${devices}")
foreach(element IN LISTS elements)
    read_attribute("${element}" vid vid_text)
    read_attribute("${element}" pid pid_text)
    usb_id("${vid_text}" vid)
    usb_id("${pid_text}" pid)
    if(vid STREQUAL "" OR pid STREQUAL "")
        math(EXPR skipped "${skipped} + 1")
        continue()
    endif()
    if("${vid}:${pid}" IN_LIST seen)
        continue()
    endif()
    list(APPEND seen "${vid}:${pid}")
    string(APPEND rules "KERNEL==\"hidraw*\", ATTRS{idVendor}==\"${vid}\", "
                        "ATTRS{idProduct}==\"${pid}\", TAG+=\"uaccess\"\n")
    string(TOUPPER "${vid}" vid_upper)
    string(TOUPPER "${pid}" pid_upper)
    string(APPEND modaliases "    <modalias>usb:v${vid_upper}p${pid_upper}d*</modalias>\n")
endforeach()

if(skipped GREATER 0)
    message(WARNING "gen-udev-rules: ${skipped} <mode> entries of ${CONFIG} have no usable vid/pid")
endif()
if(seen STREQUAL "")
    message(WARNING "gen-udev-rules: ${CONFIG} lists no usable connection; the rules file is empty")
endif()

set(POINTRIX_UDEV_RULES "${rules}")
file(READ "${TEMPLATE}" template)
string(CONFIGURE "${template}" text @ONLY)
file(WRITE "${OUTPUT}.tmp" "${text}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
if(DEFINED METAINFO_OUTPUT AND NOT METAINFO_OUTPUT STREQUAL "")
    set(POINTRIX_PROVIDES "")
    if(NOT modaliases STREQUAL "")
        set(POINTRIX_PROVIDES "<provides>\n${modaliases}  </provides>")
    endif()
    file(READ "${METAINFO_TEMPLATE}" template)
    string(CONFIGURE "${template}" text @ONLY)
    file(WRITE "${METAINFO_OUTPUT}.tmp" "${text}")
    file(RENAME "${METAINFO_OUTPUT}.tmp" "${METAINFO_OUTPUT}")
endif()
