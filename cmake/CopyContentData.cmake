# Mirrors the loader's data files into the build's content folder: content/data/** as they are,
# and the other content folders (maps/, characters/, items/ ...) beside them; art/ stays out.
file(REMOVE_RECURSE ${DST})
file(MAKE_DIRECTORY ${DST})
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.json)
foreach(f ${files})
  if(f MATCHES "^art/")
    continue()
  endif()
  string(REGEX REPLACE "^data/" "" rel "${f}")
  get_filename_component(dir "${DST}/${rel}" DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  configure_file(${SRC}/${f} ${DST}/${rel} COPYONLY)
endforeach()
