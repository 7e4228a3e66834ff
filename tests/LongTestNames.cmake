# The longest tests (about ten times any other under the sanitizers), each with the test folder whose program
# holds it. They read gigabytes through external tools, or pass the most entries a vault holds through the
# built tool.
set(nuvra_long_tests
    Interop:ZipInterop.SlowToolsAcceptZip64BySize
    Interop:ZipInterop.SlowZip64ThresholdOfTheDeclaredSize
    FileService:VaultArchiveRoundTripTest.AFullSizeStagedTreeSurvivesTheWholeRoad
    Vault:NuvraBenchReadTest.TheMostEntriesAVaultHoldsRoundTrip
    Interop:ZipInterop.ToolsAcceptZip64ByEntryCount)
