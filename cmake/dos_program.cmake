# The MS-DOS program, VORNEL.EXE, from the `vornel` target linked as an ELF file by
# cmake/dos.ld: objcopy takes the header, the code and the data out as the file DOS loads.
target_sources(vornel PRIVATE src/platform/dos_start.S src/platform/dos_runtime.cpp)
target_link_options(vornel PRIVATE -Wl,-T,${PROJECT_SOURCE_DIR}/cmake/dos.ld -Wl,-Map,vornel.map)
set_target_properties(vornel PROPERTIES OUTPUT_NAME vornel.elf LINK_DEPENDS
                      ${PROJECT_SOURCE_DIR}/cmake/dos.ld)
find_program(VORNEL_OBJCOPY NAMES objcopy llvm-objcopy REQUIRED)
set(VORNEL_DOS_PROGRAM ${CMAKE_BINARY_DIR}/VORNEL.EXE)
add_custom_command(TARGET vornel POST_BUILD
  COMMAND ${VORNEL_OBJCOPY} -O binary $<TARGET_FILE:vornel> ${VORNEL_DOS_PROGRAM}
  BYPRODUCTS ${VORNEL_DOS_PROGRAM}
  COMMENT "The DOS program ${VORNEL_DOS_PROGRAM}"
  VERBATIM)

# The table of cases in DOSBox, headless (tests/dos/dosbox_table.sh), with SCREEN.COM, a .COM
# at offset 100h that keeps the screen for the table to read.
set(VORNEL_SCREEN_DUMP ${CMAKE_BINARY_DIR}/SCREEN.COM)
add_custom_command(OUTPUT ${VORNEL_SCREEN_DUMP}
  COMMAND ${CMAKE_ASM_COMPILER} -m16 -nostdlib -static -fuse-ld=bfd -Wl,-Ttext=0x100
          -Wl,--oformat=binary -Wl,--build-id=none -o ${VORNEL_SCREEN_DUMP}
          ${PROJECT_SOURCE_DIR}/tests/dos/screen_dump.S
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/dos/screen_dump.S
  COMMENT "The screen dump SCREEN.COM"
  VERBATIM)
add_custom_target(screen_dump ALL DEPENDS ${VORNEL_SCREEN_DUMP})
enable_testing()
add_test(NAME dosbox_table
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/dos/dosbox_table.sh ${VORNEL_DOS_PROGRAM}
                 ${VORNEL_SCREEN_DUMP} ${PROJECT_SOURCE_DIR}/README.md
                 ${CMAKE_BINARY_DIR}/dosbox-table)
set_tests_properties(dosbox_table PROPERTIES TIMEOUT 240)

# The zip for DOS users (`cmake --build --preset dos --target dos_zip`): VORNEL.EXE, README.TXT
# and LICENSE.TXT, 8.3 names, the texts in ASCII with CR LF line ends.
set(VORNEL_DOS_ZIP_FOLDER ${CMAKE_BINARY_DIR}/dos-zip)
configure_file(${PROJECT_SOURCE_DIR}/docs/dos_readme.txt ${VORNEL_DOS_ZIP_FOLDER}/README.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${VORNEL_DOS_ZIP_FOLDER}/LICENSE.TXT @ONLY NEWLINE_STYLE CRLF)
set(VORNEL_DOS_ZIP ${CMAKE_BINARY_DIR}/vornel-${PROJECT_VERSION}-dos.zip)
add_custom_target(dos_zip
  COMMAND ${CMAKE_COMMAND} -E copy ${VORNEL_DOS_PROGRAM} ${VORNEL_DOS_ZIP_FOLDER}/VORNEL.EXE
  COMMAND ${CMAKE_COMMAND} -E rm -f ${VORNEL_DOS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${VORNEL_DOS_ZIP_FOLDER} ${CMAKE_COMMAND} -E tar cf
          ${VORNEL_DOS_ZIP} --format=zip VORNEL.EXE README.TXT LICENSE.TXT
  DEPENDS vornel
  BYPRODUCTS ${VORNEL_DOS_ZIP}
  COMMENT "The DOS zip ${VORNEL_DOS_ZIP}"
  VERBATIM)
