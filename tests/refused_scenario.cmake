# Plays a scenario that must be refused: the player must exit with a failure (not crash, not pass)
# and say why. Run as cmake -DPLAYER=... -DSCENARIO=... -DREASON=... -P refused_scenario.cmake
execute_process(COMMAND ${PLAYER} --headless --scenario ${SCENARIO}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result MATCHES "^[12]$")
  message(FATAL_ERROR "expected a refusal (exit 1 or 2), got '${result}'\n${out}${err}")
endif()
string(FIND "${out}" "${REASON}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the report does not say '${REASON}':\n${out}${err}")
endif()
