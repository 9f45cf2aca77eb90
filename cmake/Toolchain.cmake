# Compiler launcher, warnings and sanitizer switches shared by every target.

find_program(TW_CCACHE ccache)
if(TW_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${TW_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${TW_CCACHE}")
endif()

option(TW_SANITIZE "Build with a sanitizer: address, thread or empty" "")
set(TW_SANITIZE "" CACHE STRING "address, thread, or empty")
if(TW_SANITIZE)
    add_compile_options(-fsanitize=${TW_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${TW_SANITIZE})
endif()

# Warnings for our own code only; JUCE's module sources get JUCE's own flags.
add_library(tw_warnings INTERFACE)
target_compile_options(tw_warnings INTERFACE -Wall -Wextra -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
