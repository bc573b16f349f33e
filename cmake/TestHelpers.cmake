# almanaquia_core_test(NAME SOURCES... LIBS ...): a GoogleTest program of core code.
function(almanaquia_core_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ALMANAQUIA_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  include(GoogleTest)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." PROPERTIES LABELS core ENVIRONMENT "TZ=America/Sao_Paulo"
                       DISCOVERY_TIMEOUT 60)
endfunction()

# almanaquia_qt_test(NAME SOURCES... LIBS ...): a QtTest program of window code, run offscreen.
function(almanaquia_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ALMANAQUIA_TESTS OR ALMANAQUIA_CORE_ONLY)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;TZ=America/Sao_Paulo;LC_ALL=C.UTF-8")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
  file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# almanaquia_accessibility_test(NAME SCRIPT): a whole-program check over AT-SPI. SCRIPT
# (beside the calling CMakeLists.txt) starts the real program on a private X display and
# accessibility bus through tests/accessibility_harness.py, and reports 77, a skip, where the
# machine cannot start Xvfb, a session bus or the accessibility bus.
#
# It needs a Python that can load pyatspi (Debian's python3-pyatspi is built for the system
# Python, which a user's own python3 earlier on PATH may not be).
function(almanaquia_accessibility_test name script)
  if(NOT ALMANAQUIA_TESTS OR ALMANAQUIA_CORE_ONLY)
    return()
  endif()
  find_program(ALMANAQUIA_ATSPI_PYTHON NAMES python3 HINTS /usr/bin
               DOC "Python with pyatspi, for the accessibility checks")
  if(NOT ALMANAQUIA_ATSPI_PYTHON)
    message(STATUS "No python3: the accessibility check ${name} is not registered")
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${ALMANAQUIA_ATSPI_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/${script}
                   $<TARGET_FILE:almanaquia> ${CMAKE_BINARY_DIR}/run/AgBiblioteca.kor)
  set_tests_properties(${name} PROPERTIES
    LABELS program
    RUN_SERIAL TRUE
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "TZ=America/Sao_Paulo")
endfunction()
