# Script: copies the folders and files of FROM into TO, replacing whole each folder of TO that FROM also has, so that a
# file renamed or dropped in FROM goes from TO as well. What else TO holds stays.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${FROM} ${FROM}/*)
foreach(entry IN LISTS entries)
  file(REMOVE_RECURSE ${TO}/${entry})
endforeach()
file(COPY ${FROM}/ DESTINATION ${TO})
