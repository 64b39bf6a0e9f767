# Applied to every target of ours through vc_warnings; third-party headers come in as SYSTEM.
add_library(vc_warnings INTERFACE)
target_compile_options(vc_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(VC_WARNINGS_AS_ERRORS)
  target_compile_options(vc_warnings INTERFACE -Werror)
endif()
