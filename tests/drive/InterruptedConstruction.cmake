# A construction the player paid for survives quitting during its 3 s: one run upgrades the farm and
# quits while the site is up, a second run on the same store finds it still owed and completes it
# 3 s after the city opens. Each run's output must equal its expected file.
set(dir ${WORK}/interrupted-construction)
set(src ${CMAKE_CURRENT_LIST_DIR}/interrupted_construction)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
foreach(run first second)
  execute_process(COMMAND ${DRIVE} --store ${dir}/save.db ${src}/${run}.drive
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${run} run: merlon-drive exited with ${rc}\nstderr:\n${err}\nstdout:\n${out}")
  endif()
  file(READ ${src}/${run}.expected expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${run} run differs\n--- got ---\n${out}\n--- expected ---\n${expected}\n--- stderr ---\n${err}")
  endif()
endforeach()
