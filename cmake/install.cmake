# Where an installation puts the programs, their manual pages, the drawing
# and the templates. The release files (scripts/dist.sh) are staged from it.

install(TARGETS zorbi-gen zorbi-check zorbi-show zorbi-class DESTINATION bin)
install(FILES
  ${PROJECT_SOURCE_DIR}/man/zorbi-gen.1
  ${PROJECT_SOURCE_DIR}/man/zorbi-check.1
  ${PROJECT_SOURCE_DIR}/man/zorbi-show.1
  ${PROJECT_SOURCE_DIR}/man/zorbi-class.1
  DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/illustration/capacitor.svg DESTINATION share/zorbi)
# The sample templates: a teacher copies and edits them.
foreach(variant 1 2 3)
  install(FILES ${PROJECT_SOURCE_DIR}/templates/zorbi_z${variant}.txt DESTINATION share/zorbi)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/templates/roster_sample.csv DESTINATION share/zorbi)
