# Debian's hardening for every target of ours: stack protector, stack clash protection,
# control-flow protection, position-independent executables, full RELRO with immediate
# binding, and the fortified libc calls wherever the build is optimised (they need it, and
# they only get in the sanitizers' way).
option(POINTRIX_HARDEN "Build with Debian's hardening flags" ON)
include(CheckCXXCompilerFlag)

set(POINTRIX_FORTIFY OFF)
if(POINTRIX_HARDEN)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
    foreach(_flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "POINTRIX_HAS${_flag}" _var)
        check_cxx_compiler_flag(${_flag} ${_var})
        if(${_var})
            target_compile_options(pointrix_options INTERFACE ${_flag})
        endif()
    endforeach()
    target_link_options(pointrix_options INTERFACE -Wl,-z,relro -Wl,-z,now)
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
       AND NOT POINTRIX_SANITIZE AND NOT POINTRIX_FUZZ)
        set(POINTRIX_FORTIFY ON)
        target_compile_options(pointrix_options INTERFACE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    endif()
endif()
message(STATUS "Pointrix hardening: ${POINTRIX_HARDEN}, fortified calls: ${POINTRIX_FORTIFY}")
