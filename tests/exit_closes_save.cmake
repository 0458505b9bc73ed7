# A run that ends leaves the saved state closed: SQLite removes its -wal and -shm files only when
# the last connection closes, so either one left behind means the store was never closed.
# Usage: cmake -DGAME=... -DSAVE_DIR=... -P exit_closes_save.cmake
file(REMOVE_RECURSE ${SAVE_DIR})
execute_process(COMMAND ${GAME} --save-dir ${SAVE_DIR} --headless --scene OyunYedek --frames 2
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game ended with ${rc}")
endif()
if(NOT EXISTS ${SAVE_DIR}/prefs.db)
  message(FATAL_ERROR "no prefs.db written in ${SAVE_DIR}")
endif()
foreach(left prefs.db-wal prefs.db-shm)
  if(EXISTS ${SAVE_DIR}/${left})
    message(FATAL_ERROR "${left} left behind: the saved state was not closed at the end of the run")
  endif()
endforeach()
