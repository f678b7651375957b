# The city earns while the game is closed: one run plays and quits, a second run on the same store two
# hours later is offered the owed food and doubles it with a rewarded ad. The second run's output must
# hold the lines of expected.txt in that order (other lines may come between them: the city's texts
# belong to other rooms and change with them).
cmake_policy(SET CMP0007 NEW)
set(dir ${WORK}/offline-payout)
set(src ${CMAKE_CURRENT_LIST_DIR}/offline_payout)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${DRIVE} --store ${dir}/save.db --clock "2026-01-01 12:00:00" ${src}/first.drive
  RESULT_VARIABLE rc1 OUTPUT_VARIABLE out1 ERROR_VARIABLE err1)
execute_process(COMMAND ${DRIVE} --store ${dir}/save.db --clock "2026-01-01 14:01:00" ${src}/second.drive
  RESULT_VARIABLE rc2 OUTPUT_VARIABLE out ERROR_VARIABLE err2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
  message(FATAL_ERROR "driver failed: ${rc1} ${err1}${out1} / ${rc2} ${err2}\n${out}")
endif()
file(STRINGS ${src}/expected.txt expected_lines)
string(REPLACE "\n" ";" got_lines "${out}")
set(at 0)
list(LENGTH got_lines count)
foreach(want ${expected_lines})
  set(found FALSE)
  while(at LESS count)
    list(GET got_lines ${at} line)
    math(EXPR at "${at} + 1")
    if(line STREQUAL want)
      set(found TRUE)
      break()
    endif()
  endwhile()
  if(NOT found)
    message(FATAL_ERROR "missing, in order: \"${want}\"\n--- second run printed ---\n${out}\n--- stderr ---\n${err2}")
  endif()
endforeach()
