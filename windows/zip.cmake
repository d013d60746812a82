# Makes the Windows zip OUTPUT of the files named in FILES, which lie in FOLDER in the current
# folder, with the zip program ZIP. Every entry bears the time that SOURCE_DATE_EPOCH gives, or
# else the release's (2026-12-20 12:00 UTC), read in UTC, and mode 0644, and the zip holds no
# other times, owners or extra fields (-X), so that the same source makes the same zip.
set(time 1797768000)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(time $ENV{SOURCE_DATE_EPOCH})
endif()
set(ENV{TZ} UTC)
set(entries "")
foreach(file ${FILES})
  list(APPEND entries "${FOLDER}/${file}")
endforeach()
file(CHMOD ${entries} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND touch -d @${time} ${entries} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${ZIP} -X -q "${OUTPUT}" ${entries} COMMAND_ERROR_IS_FATAL ANY)
