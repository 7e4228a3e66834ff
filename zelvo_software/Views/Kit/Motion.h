#pragma once

#include <QEasingCurve>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace nuvra {

class SettingsStore;

// The window's transitions. Each is one eased change of a region; the table in Motion.cpp holds their
// durations and curves.
enum class MotionKind {
    workspaceSwitch,  // a vault opens or closes
    summaryCard,      // the last operation's card appears, changes or goes
    lockCover,        // the inactivity lock comes or goes
    wizardPage,       // the creation wizard changes page
    dropZoneTarget,   // a drag enters or leaves the empty drop zone
};

struct MotionCurve {
    int durationMs;
    QEasingCurve::Type easing;
};

MotionCurve motionCurve(MotionKind kind);

// The user's "show animations" choice; on when unset or when there is no store.
bool animationsEnabled(const SettingsStore* settings);

// Eases a change of `region`: built before the change, it keeps a picture of the region as it was; when
// it goes out of scope, after the change, it lays that picture over the region and fades it out, so the
// new look comes in over the curve of `kind`. The region's widgets take their new state at once and stay
// usable during the fade (the picture lets input through). With animations off, or while the region is
// not on screen, it does nothing. The running fade is a child of `region` named kMotionFadeName.
class CrossFade {
public:
    CrossFade(QWidget* region, MotionKind kind, bool enabled);
    ~CrossFade();
    CrossFade(const CrossFade&) = delete;
    CrossFade& operator=(const CrossFade&) = delete;
    // Forgets the picture: nothing is laid over the region (its owner is going away).
    void discard() { m_before = QPixmap(); }

private:
    QPointer<QWidget> m_region;
    MotionKind m_kind;
    QPixmap m_before;
};

inline constexpr const char* kMotionFadeName = "motion.fade";

// Ends every fade running in `root` or below it at once, as a still picture of the window needs.
void settleMotion(QWidget& root);

}  // namespace nuvra
