#pragma once

// Tests put the open vault's and its search's state in place through these, as the engine's flows would,
// without the views or the tests writing a property by name.

#include "Engine/OpenVault/OpenVaultController.h"

namespace nuvra {

#define NUVRA_TEST_PEER_WRITER(Controller, Type, setter) \
    static void setter(Controller& controller, const Type& value) { controller.setter(value); }

struct OpenVaultControllerTestPeer {
    NUVRA_TEST_PEER_WRITER(OpenVaultController, bool, setIsPreviewMode)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, QList<ArchiveItem>, setFilteredPreviewItems)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, std::optional<QString>, setCurrentFolderPath)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, QList<ArchiveTreeNode>, setArchiveTree)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, QString, setLoadedArchiveName)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, std::optional<QString>, setLoadedSecurityHint)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, std::optional<ArchiveMetadata>, setArchiveMetadata)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, bool, setIsArchiveEncrypted)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, std::optional<QString>, setArchiveWarningMessage)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, std::optional<QString>, setActiveArchiveURL)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, std::optional<CompressionLevel>, setDetectedCompressionLevel)
    NUVRA_TEST_PEER_WRITER(OpenVaultController, bool, setIsHiddenVolumeActive)
};

struct SearchControllerTestPeer {
    NUVRA_TEST_PEER_WRITER(SearchController, QString, setSearchText)
    NUVRA_TEST_PEER_WRITER(SearchController, PreviewSearchScope, setPreviewSearchScopeState)
    NUVRA_TEST_PEER_WRITER(SearchController, TextMap, setContentSearchMatches)
    NUVRA_TEST_PEER_WRITER(SearchController, bool, setIsContentSearchRunning)
    NUVRA_TEST_PEER_WRITER(SearchController, std::optional<ArchiveTextIndexSnapshot>, setActiveTextIndexSnapshot)
    NUVRA_TEST_PEER_WRITER(SearchController, bool, setIsTextIndexBuilding)
};

#undef NUVRA_TEST_PEER_WRITER

}  // namespace nuvra
