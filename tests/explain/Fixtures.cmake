# The explanation tests' executables, assembled by nasm into build/tests/explain-fixtures/:
# a .COM, an MZ program, and hand-made NE, PE and LE files.
find_program(NASM_EXECUTABLE nasm REQUIRED)
set(_fixture_dir ${CMAKE_BINARY_DIR}/tests/explain-fixtures)
set(_fixtures year.com.asm:YEAR.COM year.exe.asm:YEAR.EXE year.ne.asm:YEARNE.EXE year.pe.asm:YEARPE.EXE
  year.le.asm:YEARLE.VXD)
set(_outputs)
foreach(_entry ${_fixtures})
  string(REPLACE ":" ";" _parts ${_entry})
  list(GET _parts 0 _source)
  list(GET _parts 1 _name)
  add_custom_command(OUTPUT ${_fixture_dir}/${_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_fixture_dir}
    COMMAND ${NASM_EXECUTABLE} -f bin -w+all -o ${_fixture_dir}/${_name} ${CMAKE_CURRENT_SOURCE_DIR}/explain/fixtures/${_source}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/explain/fixtures/${_source}
    VERBATIM)
  list(APPEND _outputs ${_fixture_dir}/${_name})
endforeach()
add_custom_target(explain_fixtures DEPENDS ${_outputs})
add_dependencies(test_explain explain_fixtures)
target_compile_definitions(test_explain PRIVATE TOLVANE_EXPLAIN_FIXTURES="${_fixture_dir}")
