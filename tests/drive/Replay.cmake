# Records a driver script's run (--record-input), plays the recording back on a fresh store (--replay)
# and checks that both end with the same store, key for key. A recording whose frames were tampered
# with must then be caught by the replay's hashes, not pass by luck.
set(recording ${WORK}/${NAME}.input)
set(script ${WORK}/${NAME}.replay.drive)
file(READ ${SCRIPT} body)
# The recorded run ends by printing its store; a script that quits has already had its last frame.
if(body MATCHES "\nquit[ \t]*(#[^\n]*)?\n*$")
  message(FATAL_ERROR "${SCRIPT} quits: the replay test needs a script that does not")
endif()
file(WRITE ${script} "${body}\nstore dump\n")
execute_process(COMMAND ${DRIVE} --record-input ${recording} ${script}
                OUTPUT_VARIABLE recorded ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recorded run exited with ${rc}\n${err}")
endif()
string(REGEX MATCH "[^\n]*\n$" recordedDump "${recorded}")

execute_process(COMMAND ${DRIVE} --replay ${recording}
                OUTPUT_VARIABLE replayed ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay exited with ${rc}\n${err}")
endif()
string(REGEX MATCH "[^\n]*\n$" replayedDump "${replayed}")
if(NOT replayedDump STREQUAL recordedDump)
  message(FATAL_ERROR "the replay ends with another store\nrecorded: ${recordedDump}\nreplayed: ${replayedDump}")
endif()
if(NOT replayed MATCHES "^replayed [1-9][0-9]* frames\n")
  message(FATAL_ERROR "the replay does not say how many frames it played:\n${replayed}")
endif()

# The presses left out: the game parts from the recording, and the replay says by which frame.
file(READ ${recording} text)
string(REGEX REPLACE "\npress [^\n]*" "" tampered "${text}")
if(tampered STREQUAL text)
  message(FATAL_ERROR "no press in the recording of ${SCRIPT}")
endif()
file(WRITE ${WORK}/${NAME}.tampered.input "${tampered}")
execute_process(COMMAND ${DRIVE} --replay ${WORK}/${NAME}.tampered.input
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT err MATCHES "parted from the recording by frame [0-9]+")
  message(FATAL_ERROR "a recording with its presses left out replayed as if whole (exit ${rc})\n${err}")
endif()
