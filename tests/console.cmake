# Tests of calvoracon: its engine in-process, and the real program end to end.
calvora_test(console_generator_test SOURCES console_generator_test.cpp LIBS calvoracon_core)
calvora_test(console_workloads_test SOURCES console_workloads_test.cpp LIBS calvoracon_core)
calvora_test(console_list_file_test SOURCES console_list_file_test.cpp LIBS calvoracon_core)
calvora_test(console_dialogue_test SOURCES console_dialogue_test.cpp LIBS calvoracon_core)
target_compile_definitions(console_dialogue_test PRIVATE CALVORACON_PATH="$<TARGET_FILE:calvoracon>")
add_dependencies(console_dialogue_test calvoracon)
calvora_test(console_dialogue_settings_test SOURCES console_dialogue_settings_test.cpp LIBS calvoracon_core)
set_target_properties(console_dialogue_settings_test PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

set_target_properties(console_generator_test console_workloads_test console_list_file_test console_dialogue_test
                      PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
