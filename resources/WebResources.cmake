# The browser build's lighter copies of the images and sounds, for a phone's first visit:
# the images as palette PNGs (pngquant; stb_image and every browser read them), the sounds
# in mono at lower bit rates. They land in ${CMAKE_BINARY_DIR}/web-resources under the
# same names, and tools/web/build-site.mjs takes them in place of the desktop's files.
# Target corvanta_web_resources (built by ./play.sh --web); the desktop never uses them.
find_program(PNGQUANT pngquant)
set(CORVANTA_WEB_SMALL_DIR ${CMAKE_BINARY_DIR}/web-resources)
if(NOT PNGQUANT)
  add_custom_target(corvanta_web_resources
    COMMAND ${CMAKE_COMMAND} -E echo "pngquant is needed for the browser build: run scripts/install-deps.sh --web"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()
file(MAKE_DIRECTORY ${CORVANTA_WEB_SMALL_DIR})
set(web_outputs "")

# Kept exact: the ramp stretched over the whole screen (a palette would band it) and the
# one white pixel; both are a few bytes.
set(web_exact_images gradient.png whitepixel.png)
foreach(png ${png_outputs})
  get_filename_component(name ${png} NAME)
  if(name IN_LIST web_exact_images)
    continue()
  endif()
  set(small ${CORVANTA_WEB_SMALL_DIR}/${name})
  add_custom_command(OUTPUT ${small}
    COMMAND ${PNGQUANT} --quality 0-85 --speed 1 --strip --force --output ${small} ${png}
    DEPENDS ${png}
    COMMENT "Quantising ${name} for the browser"
    VERBATIM)
  list(APPEND web_outputs ${small})
endforeach()

# The music streams beside the game (variable bit rate, mono); the effects are short.
foreach(wav ${wav_outputs})
  get_filename_component(name ${wav} NAME_WE)
  set(small ${CORVANTA_WEB_SMALL_DIR}/${name}.mp3)
  if(name MATCHES "bgm")
    set(rate -V 6)
  else()
    set(rate -b 48)
  endif()
  add_custom_command(OUTPUT ${small}
    COMMAND ${LAME} --quiet --noreplaygain -m m ${rate} ${wav} ${small}
    DEPENDS ${wav}
    COMMENT "Encoding ${name}.mp3 for the browser"
    VERBATIM)
  list(APPEND web_outputs ${small})
endforeach()

add_custom_target(corvanta_web_resources DEPENDS ${web_outputs})
