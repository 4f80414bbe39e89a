# Runs the converter in each of its modes on INPUT and fails on any error.
file(MAKE_DIRECTORY "${OUT}")
foreach(args
    "kwi;${INPUT};${OUT}/stripes.kwi"
    "kwi;${INPUT};${OUT}/stripes8.kwi;--block;8"
    "kwj;${INPUT};${OUT}/stripes.kwj;--alpha;${INPUT}"
    "kwj;${OUT}/tinted.kwj;--alpha;${INPUT};--tint;FFFF8000")
  execute_process(COMMAND "${TOOL}" ${args} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "kwimage ${args} failed: ${result}")
  endif()
endforeach()
execute_process(COMMAND "${TOOL}" kwi "${INPUT}" "${OUT}/bad.kwi" --block 99 RESULT_VARIABLE result)
if(result EQUAL 0)
  message(FATAL_ERROR "kwimage accepted a block size larger than the image")
endif()
