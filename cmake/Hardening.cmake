# The hardening Debian gives its packages (what `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives on Debian 12): a stack protector, the C library's checked calls
# (_FORTIFY_SOURCE), format checks, a position-independent executable, and relocations made
# read-only before the program runs (relro, bindnow). The format check stays a warning: a
# user's build never stops on one (TAMBORIL_WERROR makes it an error in the test builds).
# Only for Linux (ELF) builds; sanitizer and fuzz builds keep their instrumentation alone.
option(TAMBORIL_HARDENING "Build with the hardening flags of Debian's packages" ON)

if(TAMBORIL_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT TAMBORIL_SANITIZE
   AND NOT TAMBORIL_BUILD_FUZZ AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Wformat-security)
  # The checked calls need the optimiser; without it the C library only warns.
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
