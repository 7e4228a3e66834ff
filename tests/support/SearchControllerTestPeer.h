#pragma once

// Tests put the open vault's search state in place through this, as its flows would, without the views
// or the tests writing a property by name.

#include "Engine/OpenVault/SearchController.h"
#include "support/TestPeerWriter.h"

namespace nuvra {

struct SearchControllerTestPeer {
    NUVRA_TEST_PEER_WRITER(SearchController, QString, setSearchText)
    NUVRA_TEST_PEER_WRITER(SearchController, PreviewSearchScope, setPreviewSearchScopeState)
    NUVRA_TEST_PEER_WRITER(SearchController, TextMap, setContentSearchMatches)
    NUVRA_TEST_PEER_WRITER(SearchController, bool, setIsContentSearchRunning)
    NUVRA_TEST_PEER_WRITER(SearchController, std::optional<ArchiveTextIndexSnapshot>, setActiveTextIndexSnapshot)
    NUVRA_TEST_PEER_WRITER(SearchController, bool, setIsTextIndexBuilding)
};

}  // namespace nuvra
