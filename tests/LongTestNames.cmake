# The longest tests (about ten times any other under the sanitizers), each with the layer whose program
# holds it. They read gigabytes through external tools as well.
set(nuvra_long_tests
    FileService:ZipInterop.SlowToolsAcceptZip64BySize
    FileService:ZipInterop.SlowZip64ThresholdOfTheDeclaredSize
    FileService:VaultArchiveRoundTripTest.AFullSizeStagedTreeSurvivesTheWholeRoad
    FileService:ZipInterop.ToolsAcceptZip64ByEntryCount)
