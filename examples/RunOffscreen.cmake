# cmake -DPROGRAM=example -DPICTURE=out.png -P RunOffscreen.cmake
# Runs an example offscreen for 60 frames; fails unless it exits with 0 and writes a PNG.
file(REMOVE ${PICTURE})
execute_process(COMMAND ${PROGRAM} --offscreen --frames 60 --screenshot ${PICTURE}
  RESULT_VARIABLE code TIMEOUT 50)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${code}")
endif()
if(NOT EXISTS ${PICTURE})
  message(FATAL_ERROR "${PROGRAM} wrote no ${PICTURE}")
endif()
file(READ ${PICTURE} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${PICTURE} is not a PNG")
endif()
