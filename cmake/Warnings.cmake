# Applied to every target of ours through vc_warnings; third-party headers come in as SYSTEM.
add_library(vc_warnings INTERFACE)
target_compile_options(vc_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
# The player's build (release) never stops on a warning: a compiler newer than ours may warn
# about sound code, and a player should not be left without a game for it. The developers'
# presets (debug, clang-debug, clang-release) and CI keep warnings as errors.
if(VC_WARNINGS_AS_ERRORS STREQUAL CMAKE_CXX_COMPILER_ID OR
   (NOT VC_WARNINGS_AS_ERRORS MATCHES "^(GNU|Clang)$" AND VC_WARNINGS_AS_ERRORS))
  target_compile_options(vc_warnings INTERFACE -Werror)
endif()
