# Writes FILE.gz beside every file of the page's folder (FOLDER) that changed since its copy was
# made (its time is later), for the app server to send to browsers that take gzip.
file(GLOB files ${FOLDER}/*)
foreach(file ${files})
  if(file MATCHES "\\.gz$" OR IS_DIRECTORY ${file})
    continue()
  endif()
  if(EXISTS ${file}.gz AND NOT ${file} IS_NEWER_THAN ${file}.gz)
    continue()
  endif()
  execute_process(COMMAND gzip -9 -k -f -n ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
  # gzip gives its copy the file's time; a later time tells that the copy is up to date.
  file(TOUCH_NOCREATE ${file}.gz)
endforeach()
