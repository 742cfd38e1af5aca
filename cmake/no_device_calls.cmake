# Fails when an object of LIBRARY refers to a device or sound entry point:
# the controls' polls and the host's keyboard, joystick and mouse, the sound
# effects' player and the host's wave player. Run as
#   cmake -DNM=<nm> -DLIBRARY=<archive> -P no_device_calls.cmake
execute_process(COMMAND ${NM} -C -u ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR symbols STREQUAL "")
  message(FATAL_ERROR "${NM} could not list the symbols of ${LIBRARY}")
endif()
set(entry_points
  # the controls' polls, and what clears or sets them with a keyboard read
  "ReadControls\\(" "ReadSideInputs\\(" "ClearControls\\(" "InitControls\\(" "WaitButtonRelease\\("
  "SetSideController\\(" "PopMouseEvent\\(" "AnyKeyOrButton\\("
  # the host's devices
  "vm_getkey" "vm_keypressed" "vm_keystatus" "vm_keyjoy" "readJoy" "readJoyDelta" "checkJoy"
  "mouse_x$" "mouse_y$" "mouse_button"
  # the sound effects and the wave player
  "SOUND::" "GameSound$" "WaveVolumeForStep" "InitSound\\(" "PlayWave" "StopWave\\(" "PauseWave\\("
  "IsWavePlaying\\(" "SetWavePan\\(" "SetWaveVolume\\(" "SetSoundVolume\\(")
string(REPLACE "\n" ";" lines "${symbols}")
set(member "")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^(.*\\.o):$")
    set(member "${CMAKE_MATCH_1}")
    continue()
  endif()
  string(REGEX REPLACE "^ *U +" "" name "${line}")
  foreach(entry IN LISTS entry_points)
    if(name MATCHES "^${entry}")
      string(APPEND found "\n  ${member}: ${name}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${LIBRARY} calls a device or sound entry point:${found}")
endif()
message(STATUS "${LIBRARY}: no device or sound call")
