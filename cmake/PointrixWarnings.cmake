# Every target of ours links pointrix_options: warnings, sanitizers, C++20.
add_library(pointrix_options INTERFACE)
target_compile_features(pointrix_options INTERFACE cxx_std_20)
target_compile_options(pointrix_options INTERFACE -Wall -Wextra -Wpedantic)
if(POINTRIX_WERROR)
    target_compile_options(pointrix_options INTERFACE -Werror)
endif()
if(POINTRIX_SANITIZE)
    set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_compile_options(pointrix_options INTERFACE ${_san})
    target_link_options(pointrix_options INTERFACE ${_san})
endif()
if(POINTRIX_FUZZ)
    # Every library carries coverage instrumentation and the sanitizers, so the fuzz targets
    # see the branches of the code they drive and catch out-of-bounds and undefined behaviour.
    set(_fuzz_san -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                  -fno-omit-frame-pointer)
    target_compile_options(pointrix_options INTERFACE ${_fuzz_san})
    target_link_options(pointrix_options INTERFACE -fsanitize=address,undefined)
endif()
