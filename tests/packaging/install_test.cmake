# Installs the build into a fresh prefix outside the tree and checks what a desktop and a player
# meet there: the game, its content, the menu entry, the icons, the metainfo, and a run of the
# installed game from another folder. Run by CTest:
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P install_test.cmake
foreach(variable BUILD_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "install test: ${variable} is not set")
  endif()
endforeach()

set(prefix ${WORK_DIR}/prefix)
set(elsewhere ${WORK_DIR}/elsewhere)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install test: cmake --install failed (${status}):\n${output}")
endif()

set(expected
  bin/vortex
  share/vortex-city/content/game.json
  share/vortex-city/content/hud.json
  share/vortex-city/content/props.json
  share/vortex-city/content/movers.json
  share/vortex-city/content/models/models.json
  share/vortex-city/content/models/human_1.vox
  share/vortex-city/content/achievements.json
  share/vortex-city/content/rewards.json
  share/vortex-city/content/ads.json
  share/vortex-city/content/worlds/downtown.bytes
  share/vortex-city/content/worlds/downtown.levels.json
  share/applications/city.vortex.game.desktop
  share/metainfo/city.vortex.game.metainfo.xml)
foreach(size 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/city.vortex.game.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "install test: ${file} is missing from the prefix")
  endif()
endforeach()
if(EXISTS ${prefix}/share/vortex-city/content/cities)
  message(FATAL_ERROR "install test: the city recipes were installed; the generated worlds are what the game reads")
endif()

# The icons are PNG pictures of their size: the width and height of the IHDR chunk.
foreach(size 48 64 128 256 512)
  file(READ ${prefix}/share/icons/hicolor/${size}x${size}/apps/city.vortex.game.png header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 dimensions)
  math(EXPR width_hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" width_hex "${width_hex}")
  string(LENGTH "${width_hex}" digits)
  math(EXPR padding "8 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  string(TOLOWER "${zeros}${width_hex}" side)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${side}${side}")
    message(FATAL_ERROR "install test: the ${size} icon is not a ${size}x${size} PNG (${header})")
  endif()
endforeach()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --explain
    ${prefix}/share/metainfo/city.vortex.game.metainfo.xml
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "install test: the metainfo is not valid:\n${output}")
  endif()
else()
  message(STATUS "install test: appstreamcli not found, the metainfo was not validated")
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/city.vortex.game.desktop
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "install test: the desktop entry is not valid:\n${output}")
  endif()
endif()

# The installed game, started from a folder that is neither the prefix nor the tree, finds its
# content and plays; its saves and logs go where it is told.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_STATE_HOME=${WORK_DIR}/state
    ${prefix}/bin/vortex --headless --frames 200 --data-dir ${WORK_DIR}/data
  WORKING_DIRECTORY ${elsewhere}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install test: the installed game failed (${status}):\n${output}")
endif()
if(NOT output MATCHES "quit after 200 frames")
  message(FATAL_ERROR "install test: the installed game did not play its 200 frames:\n${output}")
endif()
if(NOT EXISTS ${WORK_DIR}/state/vortex-city/vortex.log)
  message(FATAL_ERROR "install test: the installed game wrote no log file")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "install test: installed into a prefix and played from ${elsewhere}")
