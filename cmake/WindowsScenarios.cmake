# The menu commands' scenario tables (tests/commands) as a Windows test
# program: the same rows as on Linux, each step run through
# talvero-batch.exe on the machine's drives C: and A: (see
# tests/commands/win32/StationPorts.h); run under Wine by
# tests/scripts/wine-scenarios.sh.
set(SCENARIO_TESTS ${CMAKE_SOURCE_DIR}/tests/commands)
add_executable(test_scenarios
  ${SCENARIO_TESTS}/archive/ArchiveRows.cpp
  ${SCENARIO_TESTS}/archive/CarryOnScenarios.cpp
  ${SCENARIO_TESTS}/archive/ComponentErrorScenarios.cpp
  ${SCENARIO_TESTS}/archive/SaveScenarios.cpp
  ${SCENARIO_TESTS}/archive/SavedMarkHarness.cpp
  ${SCENARIO_TESTS}/archive/SavedMarkScenarios.cpp
  ${SCENARIO_TESTS}/archive/ZipMonthArchiveScenarios.cpp
  ${SCENARIO_TESTS}/check/CheckCopiesScenarios.cpp
  ${SCENARIO_TESTS}/cleanup/CleanupScenarios.cpp
  ${SCENARIO_TESTS}/cleanup/RemoveMonthZipsScenarios.cpp
  ${SCENARIO_TESTS}/register/RegisterScenarios.cpp
  ${SCENARIO_TESTS}/restore/RestoreScenarios.cpp
  ${SCENARIO_TESTS}/ScenarioRunner.cpp
  ${SCENARIO_TESTS}/ScenarioStation.cpp
  ${SCENARIO_TESTS}/DriverWay.cpp
  ${SCENARIO_TESTS}/win32/DeepStationScenarios.cpp
  ${SCENARIO_TESTS}/win32/Win32Station.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/DialogLines.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/ExpectedRun.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/SavedMarkCheck.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TempDir.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/win32/ArchiveHolds.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/win32/HostCheck.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/win32/Subprocess.cpp)
target_include_directories(test_scenarios PRIVATE ${TALVERO_ROOT_test_support} ${SCENARIO_TESTS} ${SCENARIO_TESTS}/win32)
# The register's, the check's and the restore's rows read what the register recorded.
target_link_libraries(test_scenarios PRIVATE talvero_rules talvero_register talvero_headless talvero_sample_files ZLIB::ZLIB GTest::gtest GTest::gtest_main
                      ole32 shell32 shlwapi uuid)
add_dependencies(test_scenarios talvero-batch zipdll)
