# Pads the reader program INPUT with zero bytes to exactly SIZE bytes as
# OUTPUT. Fails when INPUT is larger than SIZE: every EXE database starts
# with exactly SIZE bytes of reader, so a larger reader cannot be used.
file(SIZE ${INPUT} input_size)
if(input_size GREATER SIZE)
  math(EXPR over "${input_size} - ${SIZE}")
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR
    "The reader program ${INPUT} is ${input_size} bytes, ${over} bytes more than the "
    "reader image size of ${SIZE} bytes that every EXE database is built on. Make the "
    "reader smaller; the image size cannot grow without changing every EXE database.")
endif()
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
set(temp ${OUTPUT}.tmp)
file(COPY_FILE ${INPUT} ${temp})
execute_process(COMMAND truncate -s ${SIZE} ${temp} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${temp})
  message(FATAL_ERROR "Could not pad ${temp} to ${SIZE} bytes.")
endif()
file(RENAME ${temp} ${OUTPUT})
