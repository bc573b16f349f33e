# Warning flags and sanitizers for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
                    -Wimplicit-fallthrough)
if(ALMANAQUIA_WERROR)
  add_compile_options(-Werror)
endif()

if(ALMANAQUIA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Version text shown in captions and reports.
add_compile_definitions(ALMANAQUIA_VERSION="${PROJECT_VERSION}")
