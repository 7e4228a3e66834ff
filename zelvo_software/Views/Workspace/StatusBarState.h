#pragma once

#include <QString>
#include <optional>

#include "Models/StagingSizeSummary.h"

namespace nuvra {

class CreationController;
class OpenVaultController;
class OperationController;

// The engine's values the status bar reads.
struct StatusBarInputs {
    QString statusMessage;
    bool isProcessing = false;
    std::optional<double> progressValue;
    std::optional<QString> progressDetail;
    std::optional<QString> archiveWarningMessage;
    bool isPreviewMode = false;
    bool hasStagedItems = false;  // the main staging list only
    StagingSizeSummary stagingSizeSummary;

    static StatusBarInputs fromControllers(const OperationController& operations, const OpenVaultController& openVault,
                                           const CreationController& creation);
};

// What the status bar shows: the status row, and while an operation runs the progress block.
struct StatusBarState {
    QString symbol;
    QString status;                  // looked up
    std::optional<QString> warning;  // looked up; absent: no capsule
    std::optional<QString> sizeText;
    bool showsProgress = false;
    std::optional<QString> detail;    // looked up; absent: the block holds only the bar
    std::optional<double> fraction;   // absent: the bar is indeterminate

    friend bool operator==(const StatusBarState&, const StatusBarState&) = default;
};

StatusBarState makeStatusBarState(const StatusBarInputs& inputs);

}  // namespace nuvra
