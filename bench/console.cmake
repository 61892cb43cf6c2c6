# calvoracon's workloads beside bare loops of the same steps: ns per innermost step and their ratio.
add_executable(console_bench console_bench.cpp)
target_link_libraries(console_bench PRIVATE calvoracon_core benchmark::benchmark)
# Like the workloads, the bare loops round every floating-point step on its own.
target_compile_options(console_bench PRIVATE -ffp-contract=off)
set_target_properties(console_bench PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
