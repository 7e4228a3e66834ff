# Read by CTest once the test programs' tests are known. The longest tests (about ten times any other
# under the sanitizers) start first, so that a run on few cores does not end waiting for one of them; on a
# busy two-core machine the 4 GiB one needs more than the usual ten minutes.
set(nuvra_long_tests
    ZipInterop.SlowToolsAcceptZip64BySize
    ZipInterop.SlowZip64ThresholdOfTheDeclaredSize
    VaultArchiveRoundTripTest.AFullSizeStagedTreeSurvivesTheWholeRoad
    ZipInterop.ToolsAcceptZip64ByEntryCount)
set_tests_properties(${nuvra_long_tests} PROPERTIES COST 1000 TIMEOUT 1500)
