# The whole program, started as its user starts it: its own X display with a notification
# area, a fresh working directory, a private TMPDIR. Included from app/CMakeLists.txt.
if(ALMANAQUIA_TESTS AND NOT ALMANAQUIA_CORE_ONLY)
  find_program(ALMANAQUIA_PYTHON3 python3 REQUIRED)
  add_test(NAME whole_program
           COMMAND ${ALMANAQUIA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/WholeProgramTest.py
                   --program $<TARGET_FILE:almanaquia>
                   --archive ${CMAKE_BINARY_DIR}/run/AgBiblioteca.kor
                   --screenshots ${CMAKE_BINARY_DIR}/screenshots)
  # Exit code 77: a tool the test needs (Xvfb, trayer, xdotool, ImageMagick, xev) is missing.
  set_tests_properties(whole_program PROPERTIES
    LABELS program
    TIMEOUT 300
    RUN_SERIAL TRUE
    SKIP_RETURN_CODE 77
    ENVIRONMENT "TZ=America/Sao_Paulo;LC_ALL=C.UTF-8")
endif()
