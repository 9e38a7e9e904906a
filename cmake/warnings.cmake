# Warnings for the project's own code (Qt, GoogleTest and the other libraries come in
# as system headers and stay quiet). CI turns them into errors with NUVARI_WERROR;
# a user's build only shows them, so a newer compiler's new warning never stops it.
option(NUVARI_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(-Wall -Wextra -Wshadow)
if(NUVARI_WERROR)
  add_compile_options(-Werror)
endif()
