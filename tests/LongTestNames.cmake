# The longest tests (about ten times any other under the sanitizers), each with the test folder whose program
# holds it. They read gigabytes through external tools, or pass the most entries a vault holds through the
# built tool. With them, the tests that bound their own process's peak memory: run after another test in
# one process, they would count that test's peak. And the sweep that moves every line of every golden.
set(nuvra_long_tests
    Interop:ZipInterop.SlowToolsAcceptZip64BySize
    Interop:ZipInterop.SlowZip64ThresholdOfTheDeclaredSize
    FileService:VaultArchiveRoundTripTest.AFullSizeStagedTreeSurvivesTheWholeRoad
    Vault:NuvraBenchReadTest.TheMostEntriesAVaultHoldsRoundTrip
    Interop:ZipInterop.ToolsAcceptZip64ByEntryCount
    Metadata:ScrubWorkerIsolationTest.HostileDocumentsAreAnsweredWithinTheLimits
    Views:GoldenMovesTest.EveryStraightLineOfEveryGoldenMovedAWholePixelFails)
