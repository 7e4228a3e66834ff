#pragma once

// Tests put the open vault's state in place through this, as its flows would, without the views or the
// tests writing a property by name.

#include <functional>
#include <utility>

#include "Engine/OpenVault/OpenVaultController.h"
#include "support/TestPeerWriter.h"

namespace nuvra {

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

}  // namespace nuvra
